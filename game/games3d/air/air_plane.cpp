/*
 * Moves the plane one step per Update through one of three branches: crashing once health is gone,
 * finishing near the end of the track, or normal flight. In flight the keys pick a target lane and
 * height, the limited step towards them picks the pose, and the box at the next position is tested
 * for a collision before the plane moves there. Collisions change health, points or speed, and the
 * next Update reads these to choose its branch. Setup must run first, as it loads the pose
 * pictures that Update selects from.
 */
#include "game/games3d/air/air_plane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/random.h"
#include "game/games3d/air/air_drop.h"
#include "game/games3d/air/air_services.h"
#include "game/games3d/fruit.h"
#include "game/shell/screen.h"
#include "game/games3d/world3d.h"

namespace {

constexpr float kMiddleHeight = AirPlane::kHeights[1];
constexpr uint32_t kEndMask = SpriteObject::kAnimEndMask;

float Limit(float v, float bound) { return std::max(-bound, std::min(v, bound)); }

}  // namespace

// The order must follow the Pose enum, because a pose value is used directly as the index. Setup
// fills in the pilot name.
const char* const AirPlane::kAnimationFiles[kAnimationCount] = {
    "Art\\Air\\Air_%s_Idle_01.qva",    "Art\\Air\\Air_%s_Up_01.qva",
    "Art\\Air\\Air_%s_UpLeft_01.qva",  "Art\\Air\\Air_%s_UpRght_01.qva",
    "Art\\Air\\Air_%s_Left_01.qva",    "Art\\Air\\Air_%s_Rght_01.qva",
    "Art\\Air\\Air_%s_Dwn_01.qva",     "Art\\Air\\Air_%s_DwnLeft_01.qva",
    "Art\\Air\\Air_%s_DwnRght_01.qva", "Art\\Air\\Air_%s_EndGmF_01.qva",
    "Art\\Air\\Air_%s_EndGmS_01.qva",
};

AirPlane::AirPlane() = default;
AirPlane::~AirPlane() = default;

void AirPlane::Setup(bool companion, int level) {
  const char* pilot = companion ? "VrlPlan" : "WenPlan";
  for (int i = 0; i < kAnimationCount; ++i) {
    char path[96];
    std::snprintf(path, sizeof path, kAnimationFiles[i], pilot);
    animations[i] = LoadPicture(path);
  }
  companionPilot = companion;
  // Levels 0, 1 and 2 start with 10, 7 and 4 health.
  health = maxHealth = 10.0f - 3.0f * static_cast<float>(level);
  points = 0;
  speed = kStartSpeed;
  dx = dy = 0.0f;
  // Both targets match the starting position below, so without a key the first steps are zero and
  // the plane stays idle.
  targetLane = 2;
  targetHeight = 1;
  position = Vec3(0.0f, kMiddleHeight, 0.0f);
  boxMin = Vec3(-0.375f, -0.109375f, -0.125f);
  boxMax = Vec3(0.375f, 0.125f, 0.5f);
  hitGrace = 0;
  StartComments();
  animationIndex = kIdle;
}

// Reading the shake also uses it up: after a turbo, successive calls give 12, 11 and so on down to
// 1. A second call in the same update would shorten the shake. The turbo count hides the grab
// value until it runs out.
int AirPlane::StepShake() {
  if (turboFrames != 0) return turboFrames--;
  return grabbed ? 1 : 0;
}

void AirPlane::SetGrabbed(bool g) {
  grabbed = g;
  if (g) NoteBadEvent();
}

void AirPlane::Update(World3D* world) {
  AirSprite::Update(world);
  if (hitGrace != 0) --hitGrace;
  // Empty health is tested before the finish line, so a plane that has lost its health crashes
  // even when it is far enough to win.
  if (health <= 0.0f) {
    UpdateCrash(world);
  } else if (world && world->GetLength() - kFinishDistance <= position.z) {
    UpdateFinish(world);
  } else {
    UpdateComments();
    // A boost fades by 1/128 per update and is then held at the starting speed. One turbo taken at
    // 0.25 gives 0.640625, which needs about 120 updates to fade.
    if (speed > kStartSpeed) speed *= 0.9921875f;
    if (speed < kStartSpeed) speed = kStartSpeed;
    // While held, the plane ignores the keys and only moves forward. Draining 1/30 per update, a
    // full health of 10 lasts 300 updates; the crash branch takes over in the update after it is
    // empty.
    if (grabbed) {
      health -= kGrabDrain;
      dx = dy = 0.0f;
      if (health < kDrainedBelow) {
        health = 0.0f;
        air::StopSound(kFlySound);
        air::PlaySound(kSputterSound);
      }
    } else {
      Steer();
    }
    // The next position is fixed before collisions are handled, so a turbo hit now first moves the
    // plane faster in the next update.
    const Vec3 p(position.x + dx, position.y + dy, position.z + speed);
    ChoosePose();
    HandleCollision(world, p);
    // Obstacles and drops never stop the plane.
    position = p;
  }
  animation = animations[animationIndex];
  // Poses differ in length: a frame carried past the end of the new one
  // would show nothing.
  if (animation && animState.GetFrame() >= animation->GetFrameCount()) animState.SetFrame(0);
}

// Picks the neighbouring lane or height from where the plane is, not from the previous target, so
// a held key moves on only once a lane is reached. With left held at x = 0.3 the target is lane 2
// (x = 0); at exactly 0 it becomes lane 1. A tapped key still completes its move, since targets
// persist: one lane takes 8 steps of 0.078125. With opposite keys held, down and right win because
// they are tested last.
void AirPlane::Steer() {
  const float x = position.x;
  const float y = position.y;
  if (air::IsKeyDown(air::kKeyUp)) targetHeight = y >= kMiddleHeight ? 2 : 1;
  if (air::IsKeyDown(air::kKeyDown)) targetHeight = y > kMiddleHeight ? 1 : 0;
  if (air::IsKeyDown(air::kKeyLeft)) {
    targetLane = x <= -0.625f ? 0 : x <= 0.0f ? 1 : x <= 0.625f ? 2 : 3;
  }
  if (air::IsKeyDown(air::kKeyRight)) {
    targetLane = x >= 0.625f ? 4 : x >= 0.0f ? 3 : x >= -0.625f ? 2 : 1;
  }
  // Heights and lanes are reached exactly: the last step is the float
  // difference to the table value.
  dx = Limit(kLanes[targetLane] - x, kMaxStep);
  dy = Limit(kHeights[targetHeight] - y, kMaxClimb);
}

void AirPlane::ChoosePose() {
  int32_t pose;
  if (dx == 0.0f) {
    pose = dy == 0.0f ? kIdle : dy < 0.0f ? kDown : kUp;
  } else if (dx < 0.0f) {
    pose = dy == 0.0f ? kLeft : dy < 0.0f ? kDownLeft : kUpLeft;
  } else {
    pose = dy == 0.0f ? kRight : dy < 0.0f ? kDownRight : kUpRight;
  }
  // Entering or leaving idle restarts the animation. Between two moving poses the frame carries on
  // while it is below 14: going from kLeft to kUpLeft at frame 9 continues at 9, at frame 14 it
  // starts over.
  if ((pose == kIdle) != (animationIndex == kIdle)) animState.SetFrame(0);
  if (pose != animationIndex && animState.GetFrame() >= 14) animState.SetFrame(0);
  animationIndex = pose;
}

void AirPlane::HandleCollision(World3D* world, const Vec3& p) {
  if (!world) return;
  GameObject* hit = world->FindCollision(&p, &boxMin, &boxMax);
  if (!hit) return;
  const int kind = hit->GetCollisionKind();
  // The drop splats even during the grace period, when Hit ignores the damage.
  if (kind == kCollideDropped) {
    if (auto* drop = dynamic_cast<AirDrop*>(hit)) drop->Splat();
    Hit(1.0f, world);
  } else if (kind == kCollideFullHealth) {
    air::PlaySound("Sounds\\Gen\\gen_health_powerup.wav");
    AddHealth(maxHealth, hit, world);
  } else if (kind == kCollideHealthBonus) {
    air::PlaySound("Sounds\\Gen\\gen_health_increase.wav");
    AddHealth(2.0f, hit, world);
  } else if (kind == kCollideTurbo) {
    // Returning before RemoveObject leaves the booster in the world while the plane is held.
    if (grabbed) return;
    speed += 1.25f * referenceSpeed;
    // The cap is 0.9375: a second turbo right after the first would otherwise reach about 1.03.
    speed = std::min(speed, 3.0f * referenceSpeed);
    turboFrames = kTurboShake;
    world->RemoveObject(hit);
    NoteGoodEvent(true);
    air::PlaySound("Sounds\\Air\\SFX\\air_turbo_throb.wav");
    world->TriggerFalcon(60);
  } else if (kind >= kCollideFruitFirst && kind <= kCollideFruitLast) {
    const auto& f = games3d::kFruitRewards[kind - kCollideFruitFirst];
    air::PlaySound(f.sound);
    AddPoints(f.points, hit, world);
  } else if (kind == kCollideBalloon) {
    air::PlaySound("Sounds\\Air\\SFX\\air_balloon_pop.wav");
    PopBalloon(0, hit, world);
  } else if (kind >= kCollideFruitBalloonFirst && kind <= kCollideFruitBalloonLast) {
    const auto& f = games3d::kFruitRewards[kind - kCollideFruitBalloonFirst];
    air::PlaySound("Sounds\\Air\\SFX\\air_balloon_pop.wav");
    air::PlaySound(f.sound);
    PopBalloon(f.points, hit, world);
  }
}

void AirPlane::AddHealth(float amount, GameObject* pickup, World3D* world) {
  health = std::min(health + amount, maxHealth);
  NoteGoodEvent(true);
  if (world) world->RemoveObject(pickup);
}

void AirPlane::AddPoints(int n, GameObject* pickup, World3D* world) {
  points += n;
  NoteGoodEvent(false);
  if (world) world->RemoveObject(pickup);
}

void AirPlane::PopBalloon(int n, GameObject* balloon, World3D* world) {
  points += n;
  NoteGoodEvent(n != 0);
  if (world) world->TriggerFalcon(60);
  // The balloon stays in the world until its pop has played.
  if (balloon) balloon->Deactivate();
}

// The grace period starts with each hit that leaves health, but a sound plays only when the whole
// part of the health changes: 6.8 to 6.5 is silent, 6.4 to 5.4 is not. With a maximum of 10 the
// warning sound replaces the ordinary one below 3.5.
void AirPlane::Hit(float damage, World3D*) {
  if (hitGrace != 0) return;
  const int old = static_cast<int>(health);
  health -= damage;
  hitGrace = kHitGrace;
  if (health <= 0.0f) {
    // The crash starts at the next update, without a health sound.
    health = 0.0f;
    // Clearing the grace period keeps the crash from blinking.
    hitGrace = 0;
    return;
  }
  if (static_cast<int>(health) != old) {
    air::PlaySound(health < 0.35f * maxHealth ? "Sounds\\Gen\\gen_health_warning.wav"
                                              : "Sounds\\Gen\\gen_health_decrease.wav");
    NoteBadEvent();
  }
}

void AirPlane::UpdateCrash(World3D* world) {
  // Scaling alone would only approach zero, so a constant 0.001 is also taken off and the rest
  // snapped to 0. The loss below needs an exact zero; from 0.25 this takes roughly 70 updates.
  speed *= 0.96875f;
  if (std::fabs(speed) <= 0.001f) {
    speed = 0.0f;
  } else {
    speed -= std::copysign(0.001f, speed);
  }
  dy -= 0.00025f;
  position += Vec3(dx, dy, speed);
  if (speed == 0.0f && position.y < 6.4531126f && (notify & kEndMask) != 0 && world) {
    world->SetLost();
  }
  if (animationIndex != kCrash) {
    animationIndex = kCrash;
    animState.SetFrame(0);
    air::PlaySound(kLoseSound);
  }
}

void AirPlane::UpdateFinish(World3D* world) {
  if (world) world->TriggerFalcon(60);
  if (animationIndex != kFinish) {
    // Clears an end mark left by the flying pose, which could otherwise win the level before the
    // finish animation has played. This block runs once, so the time bonus is added once.
    notify = 0;
    animationIndex = kFinish;
    air::PlaySound(kVictorySound);
    if (world) points += world->TimeBonus();
  }
  dx = 0.0f;
  dy += 0.001f;
  position += Vec3(dx, dy, speed);
  if (position.y > 6.2421751f && (notify & kEndMask) != 0 && world) world->SetWon();
}

void AirPlane::UpdateComments() {
  const Line due = TakeDueLine();
  if (due == kNoLine) return;
  if (companionPilot) {
    // The companion does not talk; the clock and countdown still restart.
  } else if (due == kGoodLine) {
    const int r = Rand() % 12;
    air::Say(r < 8 ? NumberedLine("Sounds\\Gen\\Gen_aff%02d_VO.wav", r + 1).c_str()
                   : NumberedLine("Sounds\\Air\\Voice\\Air_poscom%02d_VO.wav", r - 6).c_str(),
             0);
  } else if (due == kBadLine) {
    const int r = Rand() % 11;
    air::Say(r < 6 ? NumberedLine("Sounds\\Gen\\Gen_lose%02d_VO.wav", r + 1).c_str()
                   : NumberedLine("Sounds\\Air\\Voice\\Air_negcom%02d_VO.wav", r - 5).c_str(),
             8);
  } else {
    const int r = Rand() % 5;
    air::Say(NumberedLine("Sounds\\Air\\Voice\\Air_neutralcom%02d_VO.wav", r + 1).c_str(), 0);
  }
  LineSaid();
}

void AirPlane::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  if (!animation) return;
  int p[2] = {0, 0};
  float scale = 0.0f;
  if (!ProjectToScreen(&position, viewProjection, p, &scale)) return;
  // Blinks while hits are ignored: 3 updates shown, 3 hidden. The plane
  // keeps its size whatever its depth.
  if (!(hitGrace != 0 && hitGrace % 6 > 2)) {
    animation->DrawFrame(animState.GetFrame(), p[0], p[1], target, clip);
  }
  // Runs in the hidden blink frames too, but not when the position cannot be projected.
  AfterDraw(viewProjection, target, clip);
}
