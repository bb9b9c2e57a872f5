/*
 * Drives the player's car from key presses to the won or lost level. Update picks one of three
 * courses: overheating when health is gone, the finish near the end of the track, or normal
 * driving. Normal driving changes the speed, then the height, then tries a new position that
 * Collide may correct before it is kept. The state chosen on the way selects the animation only at
 * the very end, and the hit code relies on that delay.
 */
#include "game/games3d/drive/drive_car.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "game/games3d/fruit.h"
#include "game/games3d/services3d.h"
#include "game/games3d/world3d.h"
#include "game/shell/screen.h"

namespace {

constexpr uint32_t kEndMask = SpriteObject::kAnimEndMask;
// The bounce off a solid object: back at least this fast, at most that.
constexpr float kSlowestBounce = -0.0390625f;
constexpr float kFastestBounce = -0.234375f;
// Speed added in each further update of contact, so that the car works itself free.
constexpr float kPushOut = 0.0025f;

}  // namespace

// The state value is the index into this table, and each set of steam pictures must stay three
// entries in a row, because Damage copies them by offset.
const char* const DriveCar::kAnimationFiles[kAnimationCount] = {
    "Art\\Drive\\Drive_car_idle.qva",
    "Art\\Drive\\Drive_Car_SpinOutL_01.qva",
    "Art\\Drive\\Drive_Car_UpRamp_01.qva",
    "Art\\Drive\\Drive_Car_InAir_01.qva",
    "Art\\Drive\\Drive_Car_Land_01.qva",
    "Art\\Drive\\Drive_Car_EndL_01.qva",
    "Art\\Drive\\Drive_Car_EndR_01.qva",
    "Art\\Drive\\Drive_CarSteam1_Right_01.qva",
    "Art\\Drive\\Drive_CarSteam2_Right_01.qva",
    "Art\\Drive\\Drive_CarSteam3_Right_01.qva",
    "Art\\Drive\\Drive_CarSteam1_Left_01.qva",
    "Art\\Drive\\Drive_CarSteam2_Left_01.qva",
    "Art\\Drive\\Drive_CarSteam3_Left_01.qva",
};

DriveCar::DriveCar() = default;

// The loop plays until it is stopped, so a car deleted while moving would leave it running.
DriveCar::~DriveCar() { games3d::StopSound(kLoopSound); }

// The argument is the level, not an object type. Full health is 10, 7 or 4 for levels 0, 1 and 2.
void DriveCar::SetupForType(int newLevel) {
  for (int i = 0; i < kAnimationCount; ++i) animations[i] = LoadPicture(kAnimationFiles[i]);
  StartComments();
  engineCounter = 0;
  state = kDriving;
  accelerationFactor = 0.01f;
  brakeFactor = 0.02f;
  topSpeed = kTopSpeed;
  health = maxHealth = 10.0f - 3.0f * static_cast<float>(newLevel);
  points = 0;
  finishCounter = 0;
  level = newLevel;
  steamStage = 0;
  steamNotify = 0;
  dx = 0.0f;
  verticalSpeed = 0.0f;
  speed = 0.0f;
  position = Vec3(0.0f, 0.0f, 0.5f);
  boxMin = Vec3(-0.1875f, 0.0f, 0.0f);
  boxMax = Vec3(0.1875f, 0.25f, 0.5f);
}

// Returns the count before lowering it: 3, 2, 1, then 0 from there on.
int DriveCar::StepShake() { return turboFrames != 0 ? turboFrames-- : 0; }

// Works on the current speed in either direction, so repeated calls add up.
void DriveCar::Slow() { speed *= kGumSlowing; }

float DriveCar::Gravity(World3D* world) const { return world ? world->GetGravity() : World3D::kGravity; }

// ------------------------------------------------------------------ update

void DriveCar::Update(World3D* world) {
  // Steps the animation first, so the states below see this update's end flag.
  DriveSprite::Update(world);
  UpdateEngineSound();
  if (steamStage == 1 && steamLayers[0]) steamState.Step(kStepUs, steamLayers[0].Get(), &steamNotify);
  // Tested before the finish, so a car without health loses even when it is past the finish
  // distance.
  if (health <= 0.0f) {
    UpdateOverheat(world);
  } else if (world && world->GetLength() - kFinishDistance <= position.z) {
    UpdateFinish(world);
  } else {
    UpdateComments();
    if (state == kLanding && (notify & kEndMask) != 0) {
      state = kDriving;
      animState.SetFrame(0);
    }
    // Coasting; rolling back slows down faster and stops at 0.
    speed *= kCoasting;
    dx = 0.0f;
    // The added constant is what ends the roll, as the factor alone would only approach 0: -0.0001
    // becomes about +0.00006, which is cut to 0.
    if (speed < 0.0f) speed = std::min(speed * 0.9895833f + 0.00015625f, 0.0f);
    // A spinning car only coasts: no throttle, brake or steering until the animation ends.
    if (state == kSpinOut) {
      if ((notify & kEndMask) != 0) {
        notify = 0;
        state = kDriving;
        animState.SetFrame(0);
      }
    } else {
      Steer();
    }
    // Must come before p is built, which takes the new height. Until Collide returns, position
    // still holds the old x and z, and Bump falls back on them.
    UpdateVertical(world);
    Vec3 p(position.x + dx, position.y, position.z + speed);
    // Keeps the whole box on the road, not just its middle: with an edge at -1.0 and boxMin.x =
    // -0.1875, x stops at -0.8125.
    if (world) p.x = std::max(world->GetMinX() - boxMin.x, std::min(p.x, world->GetMaxX() - boxMax.x));
    Collide(world, p);
    position = p;
  }
  // Set last, so a state changed anywhere above is shown in this same update.
  animation = animations[state];
}

// Runs before the speed changes, so it follows the speed of the last update. The first moving
// update plays the acceleration sound and the third starts the loop; coming to rest resets the
// count, so the stopping sound plays once.
void DriveCar::UpdateEngineSound() {
  if (speed != 0.0f) {
    const int32_t was = engineCounter++;
    if (was == 0) games3d::PlaySound(kAccelSound);
    if (was == 2) games3d::PlaySound(kLoopSound);
  } else if (engineCounter != 0) {
    engineCounter = 0;
    games3d::StopSound(kLoopSound);
    games3d::PlaySound(kDecelSound);
  }
}

void DriveCar::Steer() {
  if (games3d::IsKeyDown(games3d::kKeyUp)) {
    // Closes a hundredth of the gap each update, so the throttle alone never passes topSpeed. A
    // car made faster by a booster is left as it is.
    if (speed <= topSpeed) speed += (topSpeed - speed) * accelerationFactor;
    if (engineCounter == 0 && startSoundPending) {
      // Once for the life of the car.
      games3d::PlaySound(kStartSound);
      startSoundPending = false;
    }
  }
  if (games3d::IsKeyDown(games3d::kKeyDown)) {
    // Strongest near standstill; never past 0, so it never reverses.
    const float brake = (topSpeed - speed) * brakeFactor + 0.00125f;
    // Works towards 0 from both sides, so the brake also stops a car rolling back, and a standing
    // car stays at 0.
    speed = speed > 0.0f ? std::max(speed - brake, 0.0f) : std::min(speed + brake, 0.0f);
  }
  // The sine makes steering strongest at about 57 % of top speed, where f = 0.5 and the step is a
  // quarter of topSpeed. At full speed f = 0.875 gives about 0.096 of topSpeed, and the lower
  // limit leaves a standing car a tiny step.
  const float f = std::max(0.00125f, std::min(std::fabs(speed * 0.875f / topSpeed), 0.875f));
  const float step = std::sin(3.14f * f) * topSpeed * 0.25f;
  // Only on the ground.
  if (position.y < 0.1f) {
    if (games3d::IsKeyDown(games3d::kKeyLeft)) dx -= step;
    if (games3d::IsKeyDown(games3d::kKeyRight)) dx += step;
  }
}

// Handles one object per update and may change p, the position the car is about to take.
void DriveCar::Collide(World3D* world, Vec3& p) {
  if (!world) return;
  GameObject* hit = world->FindCollision(&p, &boxMin, &boxMax);
  if (!hit) {
    // Contact ends only in an update that touches nothing, so leaning on a wall costs health once.
    inContact = false;
    return;
  }
  const int kind = hit->GetCollisionKind();
  switch (kind) {
    case kCollideSolid:
    case kCollideSolidTop:
      Bump(p, hit);
      break;
    case kCollideRamp:
      // The side of the ramp is a wall; its middle a slope.
      if (hit->Collide(&p, &boxMin, &boxMax) >= 0) {
        Bump(p, hit);
      } else {
        ClimbRamp(hit, p, world);
      }
      break;
    case kCollideHazard:
      // The hazard stays; every update of contact skids again and holds the
      // spin-out, but only the first costs health.
      games3d::PlaySound(kSkidSound);
      // Set before HitByObject, because Damage may replace it with an end state when health runs
      // out. HitByObject tests the animation, which does not show the spin yet, so the hit that
      // starts the spin still counts.
      state = kSpinOut;
      notify = 0;
      if (!inContact && speed >= 0.0f) {
        HitByObject(1.0f, world, hit);
        inContact = true;
      }
      break;
    case kCollideDropped:
      games3d::PlaySound(kSkidSound);
      state = kSpinOut;
      notify = 0;
      HitByObject(1.0f, world, hit);
      // Removed last, since HitByObject still reads its type.
      world->RemoveObject(hit);
      break;
    case kCollideFullHealth:
      games3d::PlaySound("Sounds\\Gen\\gen_health_powerup.wav");
      AddHealth(maxHealth, hit, world);
      break;
    case kCollideHealthBonus:
      games3d::PlaySound("Sounds\\Gen\\gen_health_increase.wav");
      AddHealth(2.0f, hit, world);
      break;
    case kCollideTurbo:
      // The boost is added to the current speed and capped, so boosters taken in a row cannot pass
      // kTurboSpeed.
      speed = std::min(speed + 1.25f * topSpeed, kTurboSpeed);
      turboFrames = kTurboShake;
      world->RemoveObject(hit);
      NoteGoodEvent(true);
      games3d::PlaySound(kTurboSound);
      world->TriggerFalcon(60);
      break;
    default:
      if (kind >= kCollideFruitFirst && kind <= kCollideFruitLast) {
        const games3d::FruitReward& f = games3d::kFruitRewards[kind - kCollideFruitFirst];
        games3d::PlaySound(f.sound);
        AddPoints(f.points, hit, world);
      }
      break;
  }
}

void DriveCar::Bump(Vec3& p, GameObject* object) {
  p = position;
  if (!inContact) {
    if (speed >= 0.0f) {
      speed = std::max(kFastestBounce, std::min(-0.75f * speed - 0.0025f, kSlowestBounce));
    } else {
      speed = 0.0025f - 0.75f * speed;
    }
    const int t = object ? object->GetType() : 0;
    const bool pigeon = t >= drive::kRandomPigeon && t <= drive::kPigeon3;
    games3d::PlaySound(pigeon ? kPigeonSound : kBeepSound);
    // Level 0 bumps are free; levels 1 and 2 cost 0.5 and 1 health.
    if (level >= 1) Damage(0.5f * static_cast<float>(level));
    inContact = true;
  } else {
    // Still against it: a little faster away, out of the object.
    if (speed > 0.0f) speed += kPushOut;
    if (speed < 0.0f) speed -= kPushOut;
    p.z += speed;
  }
}

void DriveCar::ClimbRamp(GameObject* ramp, Vec3& p, World3D* world) {
  Vec3 m, M, r;
  ramp->GetBoxMin(&m);
  ramp->GetBoxMax(&M);
  ramp->GetPosition(&r);
  // Keeps a slow or rolling car moving up the slope instead of stalling on it.
  speed = std::max(speed, 0.01f);
  if (state != kUpRamp) {
    state = kUpRamp;
    animState.SetFrame(0);
  }
  const float length = M.z - m.z;
  // Guards the two divisions below; written this way it also catches a length that is not a
  // number.
  if (!(length > 0.0f)) return;
  // The share of the ramp already covered. For a ramp from z = 10 to 12 whose top is at 0.4, a car
  // at z = 11 gets t = 0.5 and height 0.2. A car already higher keeps its height.
  const float t = std::max((p.z - (r.z + m.z)) / length, 0.0f);
  p.y = std::max(p.y, (r.y + M.y) * t);
  // The car leaves the top with the slope's upward speed.
  verticalSpeed = Gravity(world) + speed * (M.y - m.y) / length;
}

void DriveCar::UpdateVertical(World3D* world) {
  verticalSpeed += 0.5f * Gravity(world);
  // Taken before the move, to tell a real landing from a standing car, which gravity pushes below
  // 0 every update and which must stay silent.
  const bool airborne = position.y > 0.0f;
  position.y += verticalSpeed;
  if (position.y <= 0.0f) {
    position.y = 0.0f;
    verticalSpeed = 0.0f;
    if (airborne) {
      games3d::PlaySound(kLandSound);
      // A spin-out goes on through the landing rather than being cut short by it.
      if (state != kSpinOut) {
        state = kLanding;
        animState.SetFrame(0);
      }
    }
  }
  if (position.y > 0.0f && airborne && state == kUpRamp && (notify & kEndMask) != 0) {
    state = kInAir;
    animState.SetFrame(0);
  }
  position.y = std::min(position.y, 0.5f);
}

// ---------------------------------------------------------- hits, health

void DriveCar::HitByObject(float damage, World3D*, GameObject* object) {
  // A spinning car takes no further hits.
  if (animation == animations[kSpinOut]) return;
  Damage(damage);
  // Without an object the type is 0, which matches none of the sounds below.
  const int t = object ? object->GetType() : 0;
  if (t == drive::kCrack || t == drive::kPothole || t == drive::kCrackLeft ||
      t == drive::kCrackRight || t == drive::kRock) {
    games3d::PlaySound(kCrackSound);
  } else if (t >= drive::kFirstDrop && t <= drive::kPaint) {
    games3d::PlaySound(kSplatSound);
  } else if (t == drive::kBaseball) {
    games3d::PlaySound(kBeepSound);
  }
}

void DriveCar::Damage(float amount) {
  // Sound and bad event come only when the whole number changes: 7 to 6.5 counts, 6.5 to 6 does
  // not.
  const int old = static_cast<int>(health);
  health -= amount;
  if (health <= 0.0f) {
    // The car turns away from the middle of the road and steams on the
    // other side.
    health = 0.0f;
    const bool left = position.x <= 0.0f;
    state = left ? kEndLeft : kEndRight;
    const int steam = left ? kSteamRight : kSteamLeft;
    for (int i = 0; i < 3; ++i) steamLayers[i] = animations[steam + i];
    steamNotify = 0;
    steamState.SetFrame(0);
    animState.SetFrame(0);
    return;
  }
  if (static_cast<int>(health) != old) {
    games3d::PlaySound(health < 0.35f * maxHealth ? "Sounds\\Gen\\gen_health_warning.wav"
                                                  : "Sounds\\Gen\\gen_health_decrease.wav");
    NoteBadEvent();
  }
}

// Health is capped at the maximum, so passing maxHealth as the amount fills it from any level.
void DriveCar::AddHealth(float amount, GameObject* pickup, World3D* world) {
  health = std::min(health + amount, maxHealth);
  NoteGoodEvent(true);
  if (world) world->RemoveObject(pickup);
}

void DriveCar::AddPoints(int n, GameObject* pickup, World3D* world) {
  points += n;
  NoteGoodEvent(false);
  if (world) world->RemoveObject(pickup);
}

// ------------------------------------------------------------- the ends

void DriveCar::BrakeToRest() {
  // Ends at exactly 0, which UpdateOverheat waits for; without this band the fixed step would
  // swing back and forth around 0.
  if (std::fabs(speed) <= 0.001f) {
    speed = 0.0f;
  } else {
    speed -= std::copysign(0.001f, speed);
  }
}

// Runs once per update in place of normal driving, without steering or collisions. It first waits
// until the car stands still and has finished turning, then starts the steam, and reports the loss
// when the steam animation wraps.
void DriveCar::UpdateOverheat(World3D* world) {
  speed *= 0.96875f;
  // The falcon stays away.
  if (world) world->TriggerFalcon(600);
  BrakeToRest();
  dx = 0.0f;
  UpdateVertical(world);
  position.z += speed;
  if (speed != 0.0f || (notify & kEndMask) == 0) return;
  // Stopped and turned: the steam shows, and once it has gone round the
  // level is lost.
  if (steamStage == 0) {
    steamStage = 1;
    steamNotify = 0;
    games3d::PlaySound(kOverheatSound);
    games3d::PlaySound(kLoseSound);
  } else if ((steamNotify & kAnimWrapped) != 0) {
    steamStage = 0;
    steamNotify = 0;
    if (world) world->SetLost();
  }
}

void DriveCar::UpdateFinish(World3D* world) {
  if (world) world->TriggerFalcon(600);
  speed *= 0.96875f;
  // Above top speed both factors apply, so the car keeps about 0.909 of its speed per update
  // instead of 0.969.
  if (speed >= topSpeed) speed *= 0.9384765625f;
  BrakeToRest();
  dx = 0.0f;
  UpdateVertical(world);
  position.z += speed;
  ++finishCounter;
  // The counter makes the victory sound and the time bonus happen once, in the first update of the
  // finish.
  if (finishCounter == 1) {
    games3d::PlaySound(kVictorySound);
    if (world) points += world->TimeBonus();
  }
  if (finishCounter > kFinishUpdates && world) world->SetWon();
}

// ------------------------------------------------------------- comments

void DriveCar::UpdateComments() {
  // Returns before any random draw when no line is due. LineSaid is called only once a line has
  // gone to the narrator.
  const Line due = TakeDueLine();
  if (due == kNoLine) return;
  if (due == kGoodLine) {
    const int r = Rand() % 13;
    games3d::Say(r < 8 ? NumberedLine("Sounds\\Gen\\Gen_aff%02d_VO.wav", r + 1).c_str()
                       : NumberedLine("Sounds\\Drive\\Voice\\Drive_poscom%02d_VO.wav", r - 7).c_str(),
                 0);
  } else if (due == kBadLine) {
    const int r = Rand() % 11;
    games3d::Say(r < 6 ? NumberedLine("Sounds\\Gen\\Gen_lose%02d_VO.wav", r + 1).c_str()
                       : NumberedLine("Sounds\\Drive\\Voice\\Drive_negcom%02d_VO.wav", r - 5).c_str(),
                 8);
  } else {
    const int r = Rand() % 5;
    games3d::Say(NumberedLine("Sounds\\Drive\\Voice\\Drive_neutralcom%02d_VO.wav", r + 1).c_str(), 0);
  }
  LineSaid();
}

// ---------------------------------------------------------------- picture

void DriveCar::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  if (!animation) return;
  int p[2] = {0, 0};
  float scale = 0.0f;
  if (!ProjectToScreen(&position, viewProjection, p, &scale)) return;
  // Drawn before the car, so the car covers the steam where they overlap.
  if (steamStage == 1) {
    // All three layers at the first layer's frame; a shorter layer shows
    // nothing past its end. 75, 50 and 25 % of the background show through.
    const uint32_t modes[3] = {12, 8, 4};
    const int frame = steamState.GetFrame();
    for (int i = 0; i < 3; ++i) {
      if (steamLayers[i]) steamLayers[i]->DrawFrameEx(frame, p[0], p[1], target, modes[i], clip);
    }
  }
  const int frame = animState.GetFrame();
  // A spinning car flickers: it shows on odd frames only. The car keeps
  // its size whatever its depth.
  const bool spinning = animation == animations[kSpinOut];
  if (!spinning || (frame & 1) != 0) animation->DrawFrame(frame, p[0], p[1], target, clip);
  AfterDraw(viewProjection, target, clip);
}
