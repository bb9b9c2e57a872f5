// What the two falcons share of their flight: how fast they may close in
// along the track, how they keep up with the player, the chain of their
// drop run, and how the object a falcon carries hangs under it.
#pragma once

#include <cstdint>
#include <memory>

#include "game/games3d/vec3.h"
#include "game/games3d/world3d.h"

class SpriteObject;

namespace games3d {

// The player of a world; without a world at the origin, standing.
Vec3 PlayerPosition(World3D* world);
float PlayerSpeed(World3D* world);

// The z step towards a target dz away: first held within the player's
// speed +- 0.05, then within +-cap, each limit one after the other with
// the lower ones last. At turbo speed the lower bound passes the upper
// one, so the order decides (a clamp between the two would be undefined).
float LimitForwardStep(float dz, float playerSpeed, float cap);

// The end of a fly-to: the falcon never falls more than 1.0 behind the
// player; true once it is within 0.01 of targetZ along the track.
bool KeepUpAndArrive(Vec3& position, const Vec3& player, float targetZ);

// The falcons' animations of a drop run, numbered alike in both.
enum CarryAnimation : int32_t {
  kFlapCarrying = 1,
  kFlapToGlideCarrying = 2,
  kGlideCarrying = 3,
  kGlideAfterDrop = 4,
};

// The drop run's chain, after the falcon has steered: while the countdown
// (one down each update) is above 96 the falcon only waits (its notify
// word cleared); then the flapping with the object, the flap into a glide
// and the glide follow each other on their ends. What the falcon must do
// now: go on, give up (it was not ahead of the player when the flapping
// ended: the object would fall behind), or let the object go.
enum class DropRun { kGoOn, kGiveUp, kRelease };
DropRun StepDropRun(SpriteObject& falcon, int32_t& countdown, int32_t& animationIndex, bool notAhead);

// Where the carried object hangs (raised and lowered while the falcon
// flaps with it, 13 frames of bob) and whether it shows in this frame (it
// blinks while the falcon glides before the release).
bool CarriedPlace(const Vec3& falcon, int32_t animationIndex, int frame, Vec3* at);
// How much the carried object is raised on a frame of the flapping
// animations; other frames add nothing.
float CarryBob(int frame);

// The release: the object falls from `at` with the player's forward speed
// and belongs to the world's sprite list from then on (without a world it
// is deleted); the falcon holds nothing after. False when it held nothing.
template <class Object>
bool ReleaseCarried(std::unique_ptr<Object>& carried, const Vec3& at, World3D* world) {
  if (!carried) return false;
  carried->SetPosition(&at);
  carried->SetVelocity(Vec3(0.0f, 0.0f, PlayerSpeed(world)));
  if (world) {
    world->AddObject(carried.release());
  } else {
    carried.reset();
  }
  return true;
}

}  // namespace games3d
