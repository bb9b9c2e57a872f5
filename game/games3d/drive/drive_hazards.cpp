/*
 * Implements three road obstacles: a bird that stands, walks and pecks at random, gum that sticks
 * to the car, and a ball that rolls towards it. Each update runs the base sprite update first and
 * then the obstacle's own behaviour. The bird picks its next mode when a countdown or an animation
 * ends, while the gum and the ball react to the player's position. Rolling balls share one
 * counter, so that a single sound serves them all.
 */
#include "game/games3d/drive/drive_hazards.h"

#include <cstdio>

#include "core/file.h"
#include "core/random.h"
#include "game/games3d/falcon_moves.h"
#include "game/games3d/services3d.h"
#include "game/games3d/world3d.h"
#include "game/shell/screen.h"

namespace {

constexpr uint32_t kWalkOrPeckDone = kAnimLastFrame | kAnimFinished;

}  // namespace

// ------------------------------------------------------------------ pigeon

DrivePigeon::~DrivePigeon() = default;

void DrivePigeon::SetupForType(int t) {
  // The variant is the offset from kRandomPigeon: offsets 1 to 3 select a picture set, offset 0
  // draws one at random, and anything else falls back to 1.
  int variant = t - drive::kRandomPigeon;
  if (t == drive::kRandomPigeon) variant = 1 + Rand() % 3;
  if (variant < 1 || variant > 3) variant = 1;
  const char letters[2] = {'R', 'L'};
  for (int f = 0; f < 2; ++f) {
    char path[96];
    std::snprintf(path, sizeof path, kWalkFormat, variant, letters[f]);
    walkAnimations[f] = LoadPicture(path);
    std::snprintf(path, sizeof path, kPeckFormat, variant, letters[f]);
    peckAnimations[f] = LoadPicture(path);
  }
  // Must be set before Stand, which takes both the picture and the box from the facing.
  facing = (Rand() >> 2) & 1;
  boxMin.y = 0.0f;
  boxMax.y = 0.703125f;
  boxMin.z = -0.125f;
  boxMax.z = 0.125f;
  Stand();
}

void DrivePigeon::Read(File* stream) {
  GameObject::Read(stream);
  uint8_t b[4] = {0, 0, 0, 0};
  if (stream) stream->Read(b, 4, nullptr);
  // Assembled lowest byte first, matching Write on any host. With no stream the bytes stay zero
  // and the facing becomes 0; a stored 5 would become 1.
  const uint32_t raw = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  // The facing picks one of two pictures: only its lowest bit means
  // anything.
  facing = static_cast<int32_t>(raw & 1u);
}

void DrivePigeon::Write(File* stream) {
  GameObject::Write(stream);
  if (!stream) return;
  const uint32_t v = static_cast<uint32_t>(facing);
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  stream->Write(b, 4);
}

void DrivePigeon::SetBoxForFacing() {
  // The two boxes mirror each other and are both 0.5625 wide, reaching further to one side of the
  // position.
  if (facing == kFacingRight) {
    boxMin.x = -0.3515625f;
    boxMax.x = 0.2109375f;
  } else {
    boxMin.x = -0.2109375f;
    boxMax.x = 0.3515625f;
  }
}

void DrivePigeon::Stand() {
  mode = kStanding;
  animState.SetFrame(0);
  // The first frame of the walk shows a bird standing.
  animation = walkAnimations[facing & 1];
  // Gives 0 to 15. Update decrements before testing for a negative value, so 0 ends the stand on
  // the next update and 15 on the sixteenth.
  standingCountdown = Rand() & 15;
  notify = 0;
  SetBoxForFacing();
}

void DrivePigeon::Walk() {
  mode = kWalking;
  animState.SetFrame(0);
  animation = walkAnimations[facing & 1];
  notify = 0;
  SetBoxForFacing();
}

void DrivePigeon::Peck(World3D* world) {
  mode = kPecking;
  animState.SetFrame(0);
  animation = peckAnimations[facing & 1];
  notify = 0;
  // Covers the reach of both facings, so the box needs no mirroring while pecking.
  boxMin.x = -0.3515625f;
  boxMax.x = 0.3515625f;
  const float pz = games3d::PlayerPosition(world).z;
  // Heard only when the bird is ahead of the player and closer than kHearingDistance.
  if (pz < position.z && position.z < pz + kHearingDistance) games3d::PlaySound(kPeckSound);
}

void DrivePigeon::Update(World3D* world) {
  DriveSprite::Update(world);
  switch (mode) {
    case kStanding: {
      --standingCountdown;
      animState.SetFrame(0);
      if (standingCountdown < 0) {
        const int r = Rand() % 3;
        if (r == 0) {
          // Standing again draws a fresh countdown, so pauses can follow one another.
          Stand();
        } else if (r == 1) {
          Walk();
        } else {
          Peck(world);
        }
      }
      break;
    }
    case kWalking: {
      if ((notify & kWalkOrPeckDone) != 0) {
        // One random bit decides between standing and another walk cycle. The bird takes no step
        // in this update.
        if ((Rand() & 0x80) != 0) {
          Stand();
        } else {
          Walk();
        }
        break;
      }
      // Across the road; at its edge the bird turns (its picture keeps the
      // old facing until the next mode).
      const bool right = facing == kFacingRight;
      position.x += right ? kWalkStep : -kWalkStep;
      const float minX = world ? world->GetMinX() : -1.9375f;
      const float maxX = world ? world->GetMaxX() : 1.9375f;
      // Only the edge the bird is heading for turns it, so one already beyond the other edge can
      // walk back in. The crossing step is undone, leaving the bird where it began the update.
      if ((right && position.x > maxX) || (!right && position.x < minX)) {
        position.x += right ? -kWalkStep : kWalkStep;
        facing = right ? kFacingLeft : kFacingRight;
      }
      break;
    }
    case kPecking:
      if ((notify & kWalkOrPeckDone) != 0) Stand();
      break;
    default:
      break;
  }
}

// --------------------------------------------------------------------- gum

const char* const DriveGum::kAnimationFiles[3] = {
    "Art\\Drive\\Sprites\\Drive_Gum_Idle_01.qva",
    "Art\\Drive\\Sprites\\Drive_Gum_StretchL_01.qva",
    "Art\\Drive\\Sprites\\Drive_Gum_StretchR_01.qva",
};

DriveGum::~DriveGum() = default;

void DriveGum::SetupForType(int) {
  boxMin = Vec3(-0.0625f, 0.0f, 0.0f);
  boxMax = Vec3(0.0625f, 0.01562f, 0.0625f);
  collisionKind = kCollideNone;
  for (int i = 0; i < 3; ++i) animations[i] = LoadPicture(kAnimationFiles[i]);
  stretch = kLying;
  SetAnimation(animations[kLying]);
}

void DriveGum::Update(World3D* world) {
  DriveSprite::Update(world);
  if (world) {
    // No collision kind, so no search finds the gum: it asks its own box
    // about the car's, with a kind just for this test.
    Vec3 p, lo, hi;
    world->GetPlayerPosition(&p);
    world->GetPlayerBoxMin(&lo);
    world->GetPlayerBoxMax(&hi);
    collisionKind = 1;
    if (Collide(&p, &lo, &hi) != 0) Stick(world);
  }
  // Set after the contact test, so a stretch that begins now is shown at once.
  animation = animations[stretch];
  collisionKind = kCollideNone;
}

// Runs on every update in which the boxes touch. The picture and sounds change only on first
// contact, but the slowing is requested each time. A position of exactly 0 stretches left.
void DriveGum::Stick(World3D* world) {
  if (stretch == kLying) {
    stretch = position.x <= 0.0f ? kStretchedLeft : kStretchedRight;
    games3d::PlaySound(kSplatSound);
    games3d::PlaySound(kStretchSound);
  }
  if (world) world->SlowPlayer(0);
}

// ---------------------------------------------------------------- baseball

int g_rolling_ball_count = 0;

// A ball deleted while rolling must give up its place in the shared count, or the sound would
// never be stopped.
DriveBaseball::~DriveBaseball() { StopRolling(); }

void DriveBaseball::SetupForType(int) {
  boxMin = Vec3(-0.1875f, 0.0f, 0.0f);
  boxMax = Vec3(0.1875f, 0.375f, 0.25f);
  collisionKind = kCollideDropped;
  SetAnimation(LoadPicture(kAnimationFile));
}

void DriveBaseball::Update(World3D* world) {
  DriveSprite::Update(world);
  const Vec3 player = games3d::PlayerPosition(world);
  // Far ahead, the ball lines up with the car so that it comes straight
  // at it.
  if (position.z > player.z + kLineUpDistance) position.x = player.x;
  // Inside this range the ball no longer follows the car sideways, so the player can steer out of
  // its path. It rolls on past the car until kBehindDistance behind it.
  if (player.z - kBehindDistance < position.z && position.z < player.z + kLineUpDistance) {
    StartRolling();
    position.z -= kRollSpeed;
  } else {
    StopRolling();
  }
}

void DriveBaseball::StartRolling() {
  // Called on every rolling update; the flag makes each ball count once.
  if (rolling) return;
  rolling = true;
  if (++g_rolling_ball_count == 1) games3d::PlaySound(kRollSound);
}

void DriveBaseball::StopRolling() {
  if (!rolling) return;
  rolling = false;
  // With two balls rolling, the first to stop lowers the count to 1 and the sound goes on; the
  // second brings it to 0 and ends it.
  if (g_rolling_ball_count > 0 && --g_rolling_ball_count == 0) games3d::StopSound(kRollSound);
}
