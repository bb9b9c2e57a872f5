// The winning key scripts of the three Roof demo levels, shared by the
// game's own replays and the whole-story replay. A script's updates count
// from the game's first update (1).
#pragma once

#include <vector>

namespace roof_scripts {

// A key event: before game update `update`, 'r', 'l', 'd' and 's' press
// Right, Left, Down and Space and hold them, 'R', 'L', 'D' and 'S' let go;
// 'e' presses Enter once.
struct ReplayKey {
  int update;
  char what;
};

struct LevelScript {
  int level;
  std::vector<ReplayKey> keys;  // in update order
  int points;   // what the play scores from 0
  int updates;  // about as many as the play takes
};

// Each script rolls right, ducks while the falcon may strike, stops in an
// updraft to rise, and stops at the plane.
inline const LevelScript& Winning(int level) {
  static const LevelScript scripts[] = {
      {1, {{2, 'r'}, {96, 'd'}, {312, 'D'}, {453, 'd'}, {531, 'D'}, {609, 'd'}, {813, 'D'}, {814, 'R'}}, 4464, 836},
      {2, {{2, 'r'}, {96, 'd'}, {164, 'D'}, {219, 'd'}, {307, 'R'}, {349, 'D'}, {414, 'r'}, {528, 'd'},
        {572, 'D'}, {636, 'd'}, {687, 'D'}, {750, 'd'}, {922, 'R'}, {922, 'D'}}, 4964, 944},
      {3, {{2, 'r'}, {87, 'd'}, {137, 'D'}, {185, 'd'}, {225, 'D'}, {299, 'd'}, {330, 'D'}, {389, 'd'},
        {436, 'D'}, {514, 'd'}, {565, 'D'}, {618, 'd'}, {665, 'D'}, {737, 'd'}, {774, 'D'}, {849, 'R'},
        {851, 'd'}}, 5464, 871},
  };
  return scripts[level >= 1 && level <= 3 ? level - 1 : 0];
}

template <class Input>
void Send(Input& input, char what) {
  switch (what) {
    case 'r': input.KeyDown(0x27); break;
    case 'R': input.KeyUp(0x27); break;
    case 'l': input.KeyDown(0x25); break;
    case 'L': input.KeyUp(0x25); break;
    case 'd': input.KeyDown(0x28); break;
    case 'D': input.KeyUp(0x28); break;
    case 's': input.KeyDown(0x20); break;
    case 'S': input.KeyUp(0x20); break;
    case 'e': input.Key(0x0D); break;
    default: break;
  }
}

}  // namespace roof_scripts
