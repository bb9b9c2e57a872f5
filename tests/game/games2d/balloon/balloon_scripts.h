// The winning key scripts of the three Balloon demo levels, shared by the
// game's own replays and the whole-story replay. A script's updates count
// from the game's first update (1).
#pragma once

#include <vector>

namespace balloon_scripts {

// A key event: before game update `update`, 's' presses Space, 'l' and 'r'
// hold Left and Right, 'L' and 'R' let go.
struct ReplayKey {
  int update;
  char what;
};

struct LevelScript {
  int level;
  std::vector<ReplayKey> keys;
  int points;   // what the play scores from 0
  int updates;  // about as many as the play takes
};

// Level 1 needs no input: its start balloon outlasts the climb. Level 2 is
// four lunges with dodges of a pot, a paint can and a rug; level 3 rises
// under a firefly swarm past three bees, catches a fresh balloon and dodges
// a last bee.
inline const LevelScript& Winning(int level) {
  static const LevelScript scripts[] = {
      {1, {}, 2610, 770},
      {2,
       {{2, 'r'}, {8, 'R'}, {271, 'l'}, {271, 's'}, {296, 'L'}, {337, 'l'}, {351, 'L'}, {562, 's'},
        {576, 'l'}, {586, 'L'}, {794, 'r'}, {812, 'R'}, {878, 's'}, {891, 'l'}, {903, 'L'}},
       3182, 1369},
      {3, {{571, 's'}, {584, 'l'}, {596, 'L'}, {865, 'r'}, {910, 'R'}}, 3067, 1236},
  };
  return scripts[level >= 1 && level <= 3 ? level - 1 : 0];
}

// Sends one event through anything with Key, KeyDown and KeyUp (the
// harness).
template <class Input>
void Send(Input& input, char what) {
  switch (what) {
    case 's': input.Key(0x20); break;
    case 'l': input.KeyDown(0x25); break;
    case 'L': input.KeyUp(0x25); break;
    case 'r': input.KeyDown(0x27); break;
    case 'R': input.KeyUp(0x27); break;
    default: break;
  }
}

// The events of a script due before update `update`.
template <class Input>
void SendDue(Input& input, const std::vector<ReplayKey>& keys, int update) {
  for (const ReplayKey& k : keys) {
    if (k.update == update) Send(input, k.what);
  }
}

}  // namespace balloon_scripts
