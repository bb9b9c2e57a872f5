/*
 * Stateless steps of a falcon's flight: the caller passes in its position, countdown and animation
 * index and gets back a limited step, a new index or a verdict to act on. The drop run moves only
 * when an animation has ended, and the same index then decides how the carried object is placed.
 */
#include "game/games3d/falcon_moves.h"

#include <algorithm>
#include <cmath>

#include "game/games3d/sprite_object.h"

namespace games3d {

Vec3 PlayerPosition(World3D* world) {
  Vec3 p;
  if (world) world->GetPlayerPosition(&p);
  return p;
}

float PlayerSpeed(World3D* world) { return world ? world->GetPlayerSpeed() : 0.0f; }

// With dz 1, speed 0.5 and cap 0.2 the step goes 0.55, 0.2, then 0.45: keeping pace with the
// player beats the cap.
float LimitForwardStep(float dz, float playerSpeed, float cap) {
  float step = dz;
  step = std::min(step, playerSpeed + 0.05f);
  step = std::min(step, cap);
  step = std::max(step, playerSpeed - 0.05f);
  step = std::max(step, -cap);
  return step;
}

bool KeepUpAndArrive(Vec3& position, const Vec3& player, float targetZ) {
  position.z = std::max(position.z, player.z - 1.0f);
  return std::fabs(position.z - targetZ) < 0.01f;
}

// The countdown drops before the test, so a count of 98 waits for one call and 97 for none.
DropRun StepDropRun(SpriteObject& falcon, int32_t& countdown, int32_t& animationIndex, bool notAhead) {
  if (--countdown > 96) {
    falcon.notify = 0;
    return DropRun::kGoOn;
  }
  if (!falcon.AnimationEnded()) return DropRun::kGoOn;
  auto start = [&](int32_t index) {
    animationIndex = index;
    falcon.animState.SetFrame(0);
    falcon.notify = 0;
  };
  switch (animationIndex) {
    case kFlapCarrying:
      start(kFlapToGlideCarrying);
      return notAhead ? DropRun::kGiveUp : DropRun::kGoOn;
    case kFlapToGlideCarrying:
      start(kGlideCarrying);
      return DropRun::kGoOn;
    case kGlideCarrying:
      // The index stays put, so the caller must change it or the next call may ask for a release
      // again.
      return DropRun::kRelease;
    default:
      return DropRun::kGoOn;
  }
}

float CarryBob(int frame) {
  static constexpr float kBob[13] = {0.009375f, 0.01875f,   0.028125f, 0.0375f,   0.0375f,
                                     0.028125f, 0.01875f,   0.009375f, 0.0f,      -0.009375f,
                                     -0.01875f, -0.028125f, -0.01875f};
  return frame >= 0 && frame < 13 ? kBob[frame] : 0.0f;
}

bool CarriedPlace(const Vec3& falcon, int32_t animationIndex, int frame, Vec3* at) {
  *at = falcon;
  if (animationIndex == kFlapCarrying || animationIndex == kFlapToGlideCarrying) at->y += CarryBob(frame);
  // While gliding, frames 0 and 1 hide the object and 2 and 3 show it.
  return !(animationIndex == kGlideCarrying && (frame & 2) == 0);
}

}  // namespace games3d
