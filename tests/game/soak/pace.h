// The whole game on the headless harness at its own pace: one main-loop
// turn every 33,333 us of wall time (the turn's work, then a sleep to the
// next period), for a stretch of the menus and a stretch of each game. Each
// stretch reports the share of one core the process used (its CPU time
// over the wall time), the slowest update and the slowest picture; the run
// reports the peak resident set of the process.
//
// The menus stretch clicks the buttons of the front-end screens at random
// (never the ones that start a game, change the player or quit); each game
// stretch enters the game through free play and its pop-ups and plays it
// with the keys it uses, entering it again whenever it ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct PaceOptions {
  double secondsPerStretch = 60;
  uint32_t seed = 1;
};

struct Stretch {
  std::string name;  // "menus" or the game's name
  int updates = 0;
  int pictures = 0;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double CpuShare() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
  int64_t slowestUpdateUs = 0;
  int64_t slowestPictureUs = 0;
  // In a game stretch: the slowest update that loaded the game (its first
  // updates), apart from the slowest in play.
  int64_t slowestStartUs = 0;
  int entries = 0;  // times the game was entered
  int64_t totalUpdateUs = 0, totalPictureUs = 0;
};

struct PaceReport {
  std::vector<Stretch> stretches;
  int64_t peakResidentKiB = 0;
  std::string failure;  // a stretch that could not be reached
};

PaceReport Pace(const PaceOptions& options);
std::string Describe(const PaceReport& report);

}  // namespace soak
