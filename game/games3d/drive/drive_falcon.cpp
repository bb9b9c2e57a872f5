/*
 * Moves a flying companion through repeating turns around the player: it waits behind, flies
 * ahead, then either hovers there or carries an object to drop, and returns. Each update runs the
 * base sprite update and then one handler for the current state. Handlers steer towards a spot
 * relative to the player and change state through SetState, which performs the entry actions. The
 * countdown is shared by the states, so its meaning depends on the current one.
 */
#include "game/games3d/drive/drive_falcon.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "game/games3d/falcon_moves.h"
#include "game/games3d/services3d.h"
#include "game/games3d/world3d.h"
#include "game/shell/screen.h"

namespace {

using games3d::PlayerPosition;
using games3d::PlayerSpeed;

}  // namespace

const char* const DriveFalcon::kAnimationFiles[kAnimationCount] = {
    "Art\\Drive\\Drive_Falcn_Gldnoob_01.qva", "Art\\Drive\\Drive_Falcn_Flapwo_01.qva",
    "Art\\Drive\\Drive_Falcn_FlpGwo_01.qva",  "Art\\Drive\\Drive_Falcn_Glidewo_01.qva",
    "Art\\Drive\\Drive_Falcn_GlideDrp_01.qva",
};

DriveFalcon::~DriveFalcon() = default;

void DriveFalcon::SetupForType(int newLevel) {
  for (int i = 0; i < kAnimationCount; ++i) animations[i] = LoadPicture(kAnimationFiles[i]);
  size = kSize;
  position = Vec3(0.0f, 2.0f, -1.0f);
  boxMin = Vec3(-0.1875f, 0.0f, -0.75f);
  boxMax = Vec3(0.1875f, 0.25f, 0.375f);
  // The starting state is assigned directly, without SetState. With the countdown at 0, the first
  // waiting update already asks for a hover approach, which begins on arrival at the waiting spot.
  animationIndex = kGlide;
  state = kWaiting;
  countdown = 0;
  hoverPassNext = true;
  level = newLevel;
}

void DriveFalcon::StartAnimation(int32_t index) {
  animationIndex = index;
  animState.SetFrame(0);
}

void DriveFalcon::SetState(int32_t next, World3D* world) {
  // UpdateWaiting passes kWaiting as its own next state, so without this return the glide would
  // restart while the falcon waits in place.
  if (next == state) return;
  state = next;
  notify = 0;
  switch (next) {
    case kWaiting:
      StartAnimation(kGlide);
      break;
    case kReturning:
    case kApproachHover:
      countdown = 0;
      StartAnimation(kGlide);
      break;
    case kApproachDrop: {
      StartAnimation(kFlapCarrying);
      // The factory makes a burst object of every drop type; anything else
      // it might give is not carried.
      GameObject* made = world ? world->CreateRandomDrop() : nullptr;
      auto* object = dynamic_cast<DriveBurstObject*>(made);
      if (!object) delete made;
      carried.reset(object);
      const int r = Rand() % 32;
      // Level 0 starts from 150 and level 2 from 90, plus a random part below 32. The drop run
      // inherits what is set here, because its own entry leaves the countdown alone.
      countdown = r + (5 - level) * 30;
      break;
    }
    case kHoverPass: {
      const int r = Rand() % 32;
      countdown = r + (3 - level) * 30;
      StartAnimation(kGlide);
      break;
    }
    case kDropRun:
      games3d::PlaySound(kSwoopSound);
      break;
    default:
      break;
  }
}

void DriveFalcon::SteerTowards(World3D* world, const Vec3& target) {
  const Vec3 d = target - position;
  // Far to the side, the falcon catches up faster.
  const float away = std::fabs(d.x);
  // The comparisons are strict, so exactly 1.25 still gives 2.5. On level 1, a distance of 0.8
  // gives factor 2 and a sideways limit of 0.028125 x 2 = 0.05625 per update.
  const float factor = away > 1.25f ? 3.0f : away > 1.0f ? 2.5f : away > 0.75f ? 2.0f : away > 0.5f ? 1.5f : 1.0f;
  const float xLimit = (0.01875f + 0.009375f * static_cast<float>(level)) * factor;
  const float xStep = std::max(-xLimit, std::min(d.x, xLimit));
  // Clamping the remaining distance lets the last step land exactly on the target. Descending from
  // 1.75 to 1.03125 takes at least 72 updates.
  const float yStep = std::max(-0.01f, std::min(d.y, 0.01f));
  const float zStep = games3d::LimitForwardStep(d.z, PlayerSpeed(world), kForwardCap);
  position += Vec3(xStep, yStep, zStep);
}

void DriveFalcon::FlyTo(float zOffset, float height, World3D* world, int32_t nextState) {
  const Vec3 player = PlayerPosition(world);
  const Vec3 target(player.x, height, player.z + zOffset);
  SteerTowards(world, target);
  if (games3d::KeepUpAndArrive(position, player, target.z)) SetState(nextState, world);
}

void DriveFalcon::Update(World3D* world) {
  // While carried, the object is not yet owned by the world's sprite list, so the falcon advances
  // its animation.
  if (carried) carried->StepAnimation();
  DriveSprite::Update(world);
  switch (state) {
    case kWaiting:
      UpdateWaiting(world);
      break;
    case kReturning:
      FlyTo(kWaitingOffset, kWaitingHeight, world, kWaiting);
      break;
    case kApproachHover:
      FlyTo(kAheadOffset, kApproachHeight, world, kHoverPass);
      break;
    case kApproachDrop:
      FlyTo(kAheadOffset, kApproachHeight, world, kDropRun);
      break;
    case kHoverPass:
      UpdateHoverPass(world);
      break;
    case kDropRun:
      UpdateDropRun(world);
      break;
    default:
      break;
  }
  // Chosen after the state handler, so an animation started in this update takes effect in this
  // update.
  animation = animations[animationIndex];
}

void DriveFalcon::UpdateWaiting(World3D* world) {
  // What a turn sent back before its drop stays in the falcon's claws
  // only until here.
  carried.reset();
  // The count may run below zero while the falcon is still catching up, hence the test for zero or
  // less.
  --countdown;
  int32_t next = kWaiting;
  if (countdown <= 0) next = hoverPassNext ? kApproachHover : kApproachDrop;
  // The attack starts only once the falcon is at the waiting spot.
  FlyTo(kWaitingOffset, kWaitingHeight, world, next);
}

void DriveFalcon::UpdateHoverPass(World3D* world) {
  // The turn flips during the pass itself, not on approach, so an approach cut short by Trigger is
  // tried again next time.
  hoverPassNext = false;
  const Vec3 player = PlayerPosition(world);
  SteerTowards(world, Vec3(player.x, kHoverHeight, player.z + kAheadOffset));
  if (--countdown <= 0) {
    SetState(kReturning, world);
    games3d::PlaySound(kChirpSound);
  }
}

void DriveFalcon::UpdateDropRun(World3D* world) {
  hoverPassNext = true;
  const Vec3 player = PlayerPosition(world);
  SteerTowards(world, Vec3(player.x, kApproachHeight, player.z + kAheadOffset));
  // The last argument is true when the falcon is less than 0.0125 ahead of the player: with the
  // player at 10, a falcon at 10.01 counts as not ahead.
  switch (games3d::StepDropRun(*this, countdown, animationIndex, player.z + 0.0125f > position.z)) {
    case games3d::DropRun::kGiveUp:
      // Not ahead of the car: the object would fall behind it.
      carried.reset();
      SetState(kReturning, world);
      break;
    case games3d::DropRun::kRelease:
      // From here on the world's sprite list owns the object, and the
      // falcon holds nothing it could delete.
      if (games3d::ReleaseCarried(carried, position, world)) games3d::PlaySound(kFallSound);
      StartAnimation(kGlideAfterDrop);
      SetState(kReturning, world);
      break;
    case games3d::DropRun::kGoOn:
      break;
  }
}

void DriveFalcon::Trigger(int delay) {
  // The state change comes first because entering kReturning zeroes the countdown. That entry
  // never uses the world, so null is enough here.
  SetState(kReturning, nullptr);
  countdown = delay;
}

void DriveFalcon::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  DriveSprite::Draw(viewProjection, target, clip);
  if (!carried) return;
  Vec3 p;
  const bool shown = games3d::CarriedPlace(position, animationIndex, animState.GetFrame(), &p);
  // The place is updated even in blinked-out frames, so the object keeps following the falcon.
  carried->SetPosition(&p);
  // Gliding with the object, it blinks before the release.
  if (!shown) return;
  carried->Draw(viewProjection, target, clip);
}
