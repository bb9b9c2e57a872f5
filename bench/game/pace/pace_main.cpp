// The whole game at its own pace of 30 updates a second: a stretch of the
// menus and of each game (a minute each unless told otherwise), with the
// share of one core, the slowest update and picture of each stretch, and
// the peak resident set. Run it on an optimised build without sanitizers.
//
//   pace [seconds per stretch] [seed]
#include <cstdio>
#include <cstdlib>

#include "game/soak/pace.h"

int main(int argc, char** argv) {
  soak::PaceOptions o;
  if (argc > 1) o.secondsPerStretch = std::atof(argv[1]);
  if (argc > 2) o.seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (o.secondsPerStretch <= 0) {
    std::fprintf(stderr, "usage: pace [seconds per stretch] [seed]\n");
    return 2;
  }
  const soak::PaceReport r = soak::Pace(o);
  std::fputs(soak::Describe(r).c_str(), stdout);
  return r.failure.empty() ? 0 : 1;
}
