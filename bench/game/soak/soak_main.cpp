// The soak program: the whole game on the headless harness for a long run of
// seeded random input (100,000 updates unless told otherwise), with progress
// every 10,000 updates and the figures at the end. Exit code 0 when every
// invariant held and the memory stayed flat.
//
//   soak [updates] [seed]
#include <cstdio>
#include <cstdlib>

#include "game/soak/soak.h"

int main(int argc, char** argv) {
  soak::Options o;
  o.updates = argc > 1 ? std::atoi(argv[1]) : 100000;
  o.seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  o.progressEvery = 10000;
  if (o.updates <= 0) {
    std::fprintf(stderr, "usage: soak [updates] [seed]\n");
    return 2;
  }
  const soak::Report r = soak::Run(o);
  std::fputs(soak::Describe(r).c_str(), stdout);
  // The leak check at exit ends the process without flushing.
  std::fflush(stdout);
  return r.failure.empty() && r.Flat() ? 0 : 1;
}
