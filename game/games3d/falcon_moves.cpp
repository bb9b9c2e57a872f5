#include "game/games3d/falcon_moves.h"

#include <algorithm>

namespace games3d {

float LimitForwardStep(float dz, float playerSpeed, float cap) {
  float step = dz;
  step = std::min(step, playerSpeed + 0.05f);
  step = std::min(step, cap);
  step = std::max(step, playerSpeed - 0.05f);
  step = std::max(step, -cap);
  return step;
}

float CarryBob(int frame) {
  static constexpr float kBob[13] = {0.009375f, 0.01875f,   0.028125f, 0.0375f,   0.0375f,
                                     0.028125f, 0.01875f,   0.009375f, 0.0f,      -0.009375f,
                                     -0.01875f, -0.028125f, -0.01875f};
  return frame >= 0 && frame < 13 ? kBob[frame] : 0.0f;
}

}  // namespace games3d
