/*
 * Flies the falcon that harasses the plane, as a state machine. Update calls the method of the
 * current state, and SetState does the work of entering a new one. From waiting, the falcon
 * approaches for a hover pass, a drop run or a swoop, and then returns to wait; a swoop first goes
 * through a miss, or through holding and releasing the plane. The states share one countdown,
 * which each uses for its own timing, and animationIndex doubles as the phase within a state.
 */
#include "game/games3d/air/air_falcon.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "game/games3d/air/air_services.h"
#include "game/games3d/falcon_moves.h"
#include "game/shell/screen.h"
#include "game/games3d/air/air_world.h"

namespace {

constexpr uint32_t kEndMask = SpriteObject::kAnimEndMask;

using games3d::PlayerPosition;
using games3d::PlayerSpeed;

// Moves v towards target by at most step.
float Approach(float v, float target, float step, float* moved = nullptr) {
  // The step is clamped on both sides, so the value lands on the target without overshooting: from
  // 2.8 towards 3 with step 0.5 it moves 0.2. The signed move is reported, and 0 means the target
  // was already reached.
  const float d = std::max(-step, std::min(target - v, step));
  if (moved) *moved = d;
  return v + d;
}

}  // namespace

// Looked up by animationIndex, so the rows must follow the order of the index constants. One swoop
// loop file appears twice, which gives the same picture two indexes and lets the code tell two
// phases apart.
const char* const AirFalcon::kAnimationFiles[kAnimationCount] = {
    "Art\\Air\\Air_Falcn_Gldnoob_01.qva",   "Art\\Air\\Air_Falcn_Flapwo_01.qva",
    "Art\\Air\\Air_Falcn_FlapGwo_01.qva",   "Art\\Air\\Air_Falcn_Glidewo_01.qva",
    "Art\\Air\\Air_Falcn_GlideDrp_01.qva",  "Art\\Air\\Air_Falcn_SwopLop1_01.qva",
    "Art\\Air\\Air_Falcn_SwopLop2_01.qva",  "Art\\Air\\Air_Falcn_SwopLop1_01.qva",
    "Art\\Air\\Air_Falcn_DwntoGrab_01.qva", "Art\\Air\\Air_Falcn_Miss_01.qva",
    "Art\\Air\\Air_Falcn_MissFlapP_01.qva", "Art\\Air\\Air_Falcn_Hold_01.qva",
    "Art\\Air\\Air_Falcn_RelsL_01.qva",     "Art\\Air\\Air_Falcn_RelsLopL_01.qva",
    "Art\\Air\\Air_Falcn_RelsR_01.qva",     "Art\\Air\\Air_Falcn_RelsLopR_01.qva",
};

AirFalcon::AirFalcon(AirWorld* world) : airWorld(world) {}

AirFalcon::~AirFalcon() = default;

// The argument is the level, not an object type. The fields are set directly rather than through
// SetState, and with the countdown at 0 and hoverPassNext true the first approach leads to a hover
// pass.
void AirFalcon::SetupForType(int newLevel) {
  for (int i = 0; i < kAnimationCount; ++i) animations[i] = LoadPicture(kAnimationFiles[i]);
  size = kSize;
  animationIndex = kGlide;
  position = Vec3(0.0f, kWaitingHeight, -1.0f);
  boxMin = Vec3(-0.1875f, 0.0f, -0.125f);
  boxMax = Vec3(0.1875f, 0.25f, 0.125f);
  state = kWaiting;
  hoverPassNext = true;
  countdown = 0;
  level = newLevel;
}

// Only records the choice; Update turns the index into the shown animation at its end.
void AirFalcon::StartAnimation(int32_t index) {
  animationIndex = index;
  animState.SetFrame(0);
}

void AirFalcon::SetPlaneGrabbed(bool grabbed) {
  if (airWorld) airWorld->SetPlaneGrabbed(grabbed);
}

void AirFalcon::SetState(int32_t next, World3D* world) {
  // Asking for the current state does nothing, so entry work runs once per visit. FlyTo relies on
  // this when UpdateWaiting passes kWaiting as the next state.
  if (next == state) return;
  state = next;
  // Drops an end mark left by the previous state's animation, which the new state could mistake
  // for its own.
  notify = 0;
  switch (next) {
    case kWaiting:
      StartAnimation(kGlide);
      break;
    case kReturning:
      // No animation is started, so the one in progress carries on during the flight back.
      countdown = 0;
      break;
    case kApproachHover:
      countdown = 0;
      StartAnimation(kGlide);
      break;
    case kApproachDrop: {
      StartAnimation(kFlapCarrying);
      // The factory makes a drop of every drop type; anything else it might
      // give is not carried.
      GameObject* made = world ? world->CreateRandomDrop() : nullptr;
      auto* drop = dynamic_cast<AirDrop*>(made);
      if (!drop) delete made;
      // The falcon owns the drop from here until it is released or discarded.
      carried.reset(drop);
      const int r = Rand() % 32;
      // Higher levels wait less: with r at 10, level 1 gives 130 updates and level 3 gives 70.
      countdown = r + (5 - level) * 30;
      break;
    }
    case kApproachSwoop: {
      StartAnimation(kSwoopLoop1);
      const int r = Rand() % 32;
      countdown = r + (5 - level) * 30;
      break;
    }
    case kHoverPass: {
      const int r = Rand() % 32;
      // A hover pass shortens with the level too: with r at 10 it lasts 70 updates on level 1 and
      // 10 on level 3.
      countdown = r + (3 - level) * 30;
      StartAnimation(kGlide);
      break;
    }
    case kDropRun:
      break;
    case kSwoop:
      air::PlaySound(kSwoopSound);
      break;
    case kMissed:
      air::PlaySound(kFlapSound);
      break;
    case kHolding:
      struggleCount = 0;
      // The longest hold. UpdateHolding can end it sooner, and it leaves through kReleasing, whose
      // entry lets the plane go again.
      countdown = 150;
      StartAnimation(kHold);
      SetPlaneGrabbed(true);
      break;
    case kReleasing:
      air::PlaySound(kFlapSound);
      SetPlaneGrabbed(false);
      StartAnimation(position.x < 0.0f ? kReleaseLeft : kReleaseRight);
      break;
    default:
      break;
  }
}

void AirFalcon::SteerTowards(World3D* world, const Vec3& target) {
  const Vec3 d = target - position;
  // The sideways limit is the level's handicap: 0.01875 per update on level 1 and 0.03125 on level
  // 3. The height changes by at most 0.01, and the forward step depends on the player's speed so
  // the falcon can keep pace.
  const float xLimit = 0.0125f + 0.00625f * static_cast<float>(level);
  const float xStep = std::max(-xLimit, std::min(d.x, xLimit));
  const float yStep = std::max(-0.01f, std::min(d.y, 0.01f));
  const float zStep = games3d::LimitForwardStep(d.z, PlayerSpeed(world), 0.3125f);
  position += Vec3(xStep, yStep, zStep);
}

// Steers to a spot relative to the player, recomputed on each call because the player moves, and
// changes state once the helper reports arrival.
void AirFalcon::FlyTo(float zOffset, float height, World3D* world, int32_t nextState) {
  const Vec3 player = PlayerPosition(world);
  const Vec3 target(player.x, height, player.z + zOffset);
  SteerTowards(world, target);
  if (games3d::KeepUpAndArrive(position, player, target.z)) SetState(nextState, world);
}

void AirFalcon::Update(World3D* world) {
  // A carried drop is not yet in the world's sprite list, so the falcon has to step its animation
  // here and draw it in Draw.
  if (carried) carried->StepAnimation();
  AirSprite::Update(world);
  switch (state) {
    case kWaiting:
      UpdateWaiting(world);
      break;
    case kReturning:
      FlyTo(-1.0f, kWaitingHeight, world, kWaiting);
      break;
    case kApproachHover:
      FlyTo(0.125f, kApproachHeight, world, kHoverPass);
      break;
    case kApproachDrop:
      FlyTo(0.125f, kApproachHeight, world, kDropRun);
      break;
    case kApproachSwoop:
      FlyTo(0.125f, kApproachHeight, world, kSwoop);
      break;
    case kHoverPass:
      UpdateHoverPass(world);
      break;
    case kDropRun:
      UpdateDropRun(world);
      break;
    case kSwoop:
      UpdateSwoop(world);
      break;
    case kMissed:
      UpdateMissed(world);
      break;
    case kHolding:
      UpdateHolding(world);
      break;
    case kReleasing:
      UpdateReleasing(world);
      break;
    default:
      break;
  }
  // Done after the state's method, so an animation started there is shown from this same update.
  animation = animations[animationIndex];
}

void AirFalcon::UpdateWaiting(World3D* world) {
  // Discards a drop still held when the run was broken off, for instance by Trigger.
  carried.reset();
  --countdown;
  int32_t next = kWaiting;
  // The countdown runs on below 0 while the falcon is still getting into place, so the choice
  // below may be made anew on several updates; the one made on arrival counts.
  if (countdown <= 0) {
    if (hoverPassNext) {
      next = kApproachHover;
    } else {
      // One bit of the random number decides between the two attacks.
      next = (Rand() & 0x20) != 0 ? kApproachDrop : kApproachSwoop;
    }
  }
  // The attack starts only once the falcon is at the waiting spot.
  FlyTo(-1.0f, kWaitingHeight, world, next);
}

void AirFalcon::UpdateHoverPass(World3D* world) {
  // The attacks set this back to true, so hover passes and attacks take turns.
  hoverPassNext = false;
  const Vec3 player = PlayerPosition(world);
  SteerTowards(world, Vec3(player.x, kHoverHeight, player.z + 0.125f));
  if (--countdown <= 0) {
    SetState(kReturning, world);
    air::PlaySound(kChirpSound);
  }
}

void AirFalcon::UpdateDropRun(World3D* world) {
  hoverPassNext = true;
  const Vec3 player = PlayerPosition(world);
  SteerTowards(world, Vec3(player.x, kApproachHeight, player.z + 0.125f));
  // The last argument is true when the falcon is less than 0.0125 ahead of the player, or behind.
  switch (games3d::StepDropRun(*this, countdown, animationIndex, player.z + 0.0125f > position.z)) {
    case games3d::DropRun::kGiveUp:
      // Not ahead of the plane: the drop would fall behind it.
      carried.reset();
      SetState(kReturning, world);
      break;
    case games3d::DropRun::kRelease:
      // From here on the world's sprite list owns the drop.
      if (games3d::ReleaseCarried(carried, position, world)) air::PlaySound(kFallSound);
      StartAnimation(kGlideAfterDrop);
      // Entering kReturning starts no animation, so the glide just started stays on.
      SetState(kReturning, world);
      break;
    case games3d::DropRun::kGoOn:
      break;
  }
}

void AirFalcon::UpdateSwoop(World3D* world) {
  hoverPassNext = true;
  const Vec3 player = PlayerPosition(world);
  const float grabY = player.y + kGrabOffset;
  // Until the dive the falcon keeps to hover height; only then does it aim at the grab height.
  SteerTowards(world, Vec3(player.x, animationIndex == kDive ? grabY : kHoverHeight,
                           player.z + 0.125f));
  --countdown;
  const bool ended = (notify & kEndMask) != 0;
  switch (animationIndex) {
    case kSwoopLoop1:
      // The first loop repeats until the falcon is less than 0.75 behind the player.
      if (ended && player.z - position.z < 0.75f) StartAnimation(kSwoopLoop2);
      break;
    case kSwoopLoop2:
      if (ended) StartAnimation(kSwoopBeforeDive);
      break;
    case kSwoopBeforeDive:
      // With fewer than 45 updates left a falcon that is not ahead gives up. Otherwise the dive
      // waits for a loop to end with the countdown below 16, so the change of picture falls on a
      // loop boundary and the countdown may pass 0.
      if (countdown < 45 && player.z + 0.0125f > position.z) {
        SetState(kReturning, world);
      } else if (countdown < 16 && ended) {
        StartAnimation(kDive);
        air::PlaySound(kSwoopSound);
      }
      break;
    case kDive: {
      float moved = 0.0f;
      // This comes on top of the 0.01 from SteerTowards, so the dive can cover about 0.088 per
      // update. The grab is decided once the height is reached or the dive animation ends,
      // whichever is first.
      position.y = Approach(position.y, grabY, 0.078125f, &moved);
      if (moved == 0.0f || ended) {
        // The window mixes the grab's height offset into the side test: it
        // reaches further to the falcon's left than to its right.
        const float side = player.x - position.x + kGrabOffset;
        if (side >= -0.25f && side <= 0.25f) {
          SetState(kHolding, world);
          StartAnimation(kHold);
        } else {
          SetState(kMissed, world);
          StartAnimation(kMiss);
        }
      }
      break;
    }
    default:
      break;
  }
  // Each end mark is used up here, so one loop's end cannot advance two phases.
  notify = 0;
}

void AirFalcon::Retreat(World3D* world, float targetX) {
  const Vec3 player = PlayerPosition(world);
  const Vec3 target(targetX, kRetreatHeight, player.z + 0.125f);
  position.y = Approach(position.y, target.y, 0.015625f);
  SteerTowards(world, target);
  position.z = std::max(position.z, player.z - 1.0f);
  if (std::fabs(position.z - target.z) < 0.01f && std::fabs(position.y - target.y) < 0.01f) {
    SetState(kReturning, world);
  }
}

void AirFalcon::UpdateMissed(World3D* world) {
  Retreat(world, PlayerPosition(world).x);
  // The miss picture plays once and then gives way to the flapping one.
  if (animationIndex == kMiss) {
    if ((notify & kEndMask) != 0) {
      StartAnimation(kMissFlap);
      air::PlaySound(kFlapSound);
    }
    notify = 0;
  }
}

void AirFalcon::UpdateHolding(World3D* world) {
  const Vec3 player = PlayerPosition(world);
  SteerTowards(world, Vec3(player.x, player.y + kGrabOffset, player.z + 0.125f));
  // Every arrow is asked each update, so each press counts once.
  for (int key : {air::kKeyLeft, air::kKeyRight, air::kKeyUp, air::kKeyDown}) {
    if (air::WasKeyPressed(key)) ++struggleCount;
  }
  --countdown;
  const float length = world ? world->GetLength() : 0.0f;
  const float ratio = world ? world->GetHealthRatio() : 1.0f;
  // Struggling is judged once, when the countdown stands at 60: fifteen presses within the first
  // 90 updates free the plane, and later ones change nothing. Otherwise the hold ends when the
  // countdown drops below 0, when health is gone, or within 70 units of the end of the course.
  if (countdown < 0 || (countdown == 60 && struggleCount >= 15) || ratio <= 0.0f ||
      length - 70.0f <= player.z) {
    SetState(kReleasing, world);
  }
}

void AirFalcon::UpdateReleasing(World3D* world) {
  // Flies off towards the side the falcon is already on, matching the left or right release
  // picture chosen on entry.
  Retreat(world, position.x < 0.0f ? -1.0f : 1.0f);
  const bool ended = (notify & kEndMask) != 0;
  if (animationIndex == kReleaseLeft) {
    if (ended) {
      StartAnimation(kReleaseLoopLeft);
      air::PlaySound(kFlapSound);
    }
    notify = 0;
  } else if (animationIndex == kReleaseRight) {
    if (ended) {
      StartAnimation(kReleaseLoopRight);
      air::PlaySound(kFlapSound);
    }
    notify = 0;
  }
}

void AirFalcon::Trigger(int delay, World3D* world) {
  // Depends on the numeric order of the states: those up to kDropRun are broken off.
  if (state <= kDropRun) {
    SetState(kReturning, world);
    // Must follow SetState, which zeroes the countdown on entering kReturning. The delay does not
    // run during the flight back; UpdateWaiting counts it down.
    countdown = delay;
  } else if (state == kSwoop) {
    if (animationIndex == kDive) {
      // A dive already under way ends as a miss, and the delay is not used.
      SetState(kMissed, world);
    } else {
      SetState(kReturning, world);
      countdown = delay;
    }
  }
}

void AirFalcon::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  // A blink before the dive warns the player.
  const bool blinkedOut =
      animationIndex == kSwoopBeforeDive && countdown < 60 && countdown % 6 > 3;
  // Below 60 the falcon is hidden for two updates in every six, those where the remainder is 4 or
  // 5: 59 and 58 are hidden, 57 to 54 are shown. Below 0 the remainder is not positive, so it
  // stays visible.
  if (!blinkedOut) AirSprite::Draw(viewProjection, target, clip);
  if (!carried) return;
  Vec3 p;
  // The drop's place follows the falcon's animation and frame, so it moves with the picture that
  // carries it.
  const bool shown = games3d::CarriedPlace(position, animationIndex, animState.GetFrame(), &p);
  carried->SetPosition(&p);
  // Gliding with the drop, it blinks before the release.
  if (!shown) return;
  carried->Draw(viewProjection, target, clip);
}
