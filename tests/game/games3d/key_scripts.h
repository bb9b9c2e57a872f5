// The winning key scripts of the 3D games' demo levels, as pure functions of
// the update count, so the games' own replays and the whole-story replay
// send the same keys: each gives, for update n (0 = the first the script
// runs), the key to press and the key to let go (0 for none).
#pragma once

#include "game/games3d/services3d.h"

namespace key_scripts {

struct KeyStep {
  int down = 0;
  int up = 0;
};

using KeyScript = KeyStep (*)(int update);

// Drive level 1: Up held from the start down the clear lane.
inline KeyStep DriveLevelOne(int update) { return {update == 0 ? games3d::kKeyUp : 0, 0}; }

// Air level 1: Left and Right tapped in turn, one update down every six,
// which keeps the plane weaving through the fruit and past the trees.
inline KeyStep AirLevelOne(int update) {
  const int key = (update / 6) % 2 == 0 ? games3d::kKeyLeft : games3d::kKeyRight;
  if (update % 6 == 0) return {key, 0};
  if (update % 6 == 1) return {0, key};
  return {};
}

// Sends one update's keys through anything with KeyDown and KeyUp (the
// harness).
template <class Input>
void Send(Input& input, KeyScript script, int update) {
  const KeyStep step = script(update);
  if (step.down != 0) input.KeyDown(step.down);
  if (step.up != 0) input.KeyUp(step.up);
}

}  // namespace key_scripts
