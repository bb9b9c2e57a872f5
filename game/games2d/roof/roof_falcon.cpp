// The falcon: circling far away with chirps, flying by with a swoop, or
// attacking from above the hero, whom its talons hurt unless he ducks.
#include <algorithm>
#include <climits>

#include "core/random.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/games2d/roof/roof_sounds.h"
#include "graphics/tiles/tile_world_view.h"

namespace {

using games2d::AnimationEnded;
using games2d::Pixel;
using games2d::PlaySound;

// Both offsets are taken from the camera's position, to the left and upward, so the distant falcon
// keeps its place in the view while the hero rolls on.
constexpr float kDistantOffset = 350.0f;
constexpr float kDistantFar = 400.0f;
constexpr float kGlideStep = 5.0f;
constexpr float kFlyBySpeed = 24.0f;
// StrikeHero puts this into hurtFrames, and state 5 strikes only while hurtFrames is 0, so one
// stall cannot take health on every update it lasts.
constexpr int32_t kHurtUpdates = 60;

// The talons' box of each stall frame, from the falcon's position.
struct Talon {
  int32_t a, b;
};
// The box starts a to the left of and b above the falcon and measures 64 by 48. With the falcon at
// the hero's x + 30, frame 0 covers x - 110 to x - 46 and misses his body of x - 20 to x + 20.
// Frame 2 covers x - 66 to x - 2 and reaches it.
constexpr Talon kTalons[6] = {{140, 42}, {118, 42}, {96, 36}, {72, 36}, {48, 36}, {34, 36}};

void Show(TileObject& o, bool shown) {
  if (shown) {
    o.flags |= kTileObjectVisible;
  } else {
    o.flags &= ~kTileObjectVisible;
  }
}

// Back to its corner between appearances, out of sight there.
void Park(TileObject& o) {
  o.SetPosition(0.0f, 0.0f);
  o.SetVelocity(0.0f, 0.0f);
  Show(o, false);
}

}  // namespace

// Takes one step an update through two modes that alternate: mode 0 circles far away, and mode 1
// either flies by (states 1 and 2) or attacks (states 3 to 6). State 0 means no appearance is
// running. It reads the camera before UpdateCamera moves it in the same update.
void RoofScreen::UpdateFalcon() {
  RoofCarryOver& carry = g_roof_carry_over;
  // The timer also runs during an appearance and while the hero is short of the line, so it can go
  // far below 0. The guard stops it before the subtraction would overflow.
  if (carry.falconTimer > INT32_MIN) carry.falconTimer -= 1;
  if (!hero || !tileView) return;
  const float hx = hero->GetX();
  const float hy = hero->GetY();
  // The line and the timer hold back only a new appearance. One already begun plays to its end,
  // even if the hero turns back.
  if (falconState == 0 && !(hx > kFalconLine && carry.falconTimer <= 0)) return;
  float camera[3];
  tileView->GetCamera(camera);
  const float cx = camera[0];
  const float cy = camera[1];
  const int32_t lvl = FalconLevel();

  if (falconMode == 0) {
    TileObject* d = distantFalcon.Get();
    if (d) {
      d->Invalidate();
      d->MarkDirty();
    }
    switch (falconState) {
      case 0:
        falconState = 1;
        break;
      case 1:
        carry.falconChirpsLeft = 0;
        if (d) {
          d->SetPosition(cx - kDistantOffset, cy - kDistantOffset);
          d->SetAnimation(distantFalconAnims[0], 0);
          Show(*d, true);
        }
        falconState = 2;
        break;
      case 2:
        carry.falconGlide += kGlideStep;
        if (d) d->SetPosition(cx - std::min(kDistantOffset + carry.falconGlide, kDistantFar), cy - kDistantOffset);
        // A missing sprite counts as an ended animation, so the states still move on without it.
        if (!d || AnimationEnded(*d)) {
          falconState = 3;
          // Gives 1 or 2, and two more chirps sound than are counted here: one now and one as
          // state 3 ends. A count of 1 is heard as three chirps.
          carry.falconChirpsLeft = (Rand() & 1) + 1;
          if (lvl == 3) carry.falconChirpsLeft = 1;
          if (d) d->SetAnimation(distantFalconAnims[1], 0);
          carry.falconGlide = 0.0f;
          PlaySound(roof::kFalconChirp);
        }
        break;
      case 3:
        if (d) d->SetPosition(cx - kDistantFar, cy - kDistantOffset);
        if (!d || AnimationEnded(*d)) {
          PlaySound(roof::kFalconChirp);
          if (carry.falconChirpsLeft != 0) {
            if (d) d->SetAnimation(distantFalconAnims[1], 0);
            carry.falconChirpsLeft -= 1;
          } else {
            falconState = 4;
            if (d) d->SetAnimation(distantFalconAnims[2], 0);
          }
        }
        break;
      case 4:
        carry.falconGlide += kGlideStep;
        if (d) d->SetPosition(cx - kDistantFar - carry.falconGlide, cy - kDistantOffset);
        if (!d || AnimationEnded(*d)) {
          falconState = 0;
          if (d) Park(*d);
          // The pause is 48 to 111 updates at level 1 and 16 to 37 at level 3. FalconLevel stays
          // within 1 to 3, so the divisor cannot be 0.
          carry.falconTimer = ((Rand() & 63) + 48) / lvl;
          carry.falconGlide = 0.0f;
          falconMode = 1;
        }
        break;
      default:
        break;
    }
    return;
  }

  // Drawn on every update of this mode though only state 0 uses it. Moving it into the test would
  // shift the random numbers that other code gets.
  const int r = Rand();
  if (falconState == 0) falconState = ((r & 1) != 0 || lvl == 3) ? 3 : 1;
  TileObject* d = distantFalcon.Get();
  TileObject* f = falcon.Get();
  switch (falconState) {
    case 1:
      carry.falconChirpsLeft = 0;
      if (d) {
        d->SetPosition(cx - 1000.0f, cy - 200.0f);
        d->SetAnimation(distantFalconAnims[3], 0);
        d->SetVelocity(kFlyBySpeed, 0.0f);
        Show(*d, true);
      }
      PlaySound(roof::kFalconSwoop);
      falconState = 2;
      break;
    case 2:
      if (d) d->ApplyVelocity();
      // From 1000 left of the camera to 300 right of it is 1300 pixels, about 54 updates at 24
      // each if the camera rests.
      if (!d || d->GetX() - cx > 300.0f) {
        falconState = 0;
        if (d) Park(*d);
        carry.falconTimer = (Rand() & 127) + 32;
        carry.falconGlide = 0.0f;
        falconMode = 0;
      }
      break;
    case 3:
      if (f) {
        f->SetPosition(hx + 30.0f, hy - 90.0f);
        f->SetAnimation(falconAttackAnims[0], 0);
        Show(*f, true);
      }
      falconState = 4;
      break;
    case 4:
      // Placed anew from the hero's position on each update, so he cannot outrun the attack.
      if (f) f->SetPosition(hx + 30.0f, hy - 90.0f);
      if (!f || AnimationEnded(*f)) {
        falconState = 5;
        if (f) f->SetAnimation(falconAttackAnims[1], 0);
      }
      break;
    case 5:
      if (f) f->SetPosition(hx + 30.0f, hy - 90.0f);
      // Tested before the animation changes below, because StrikeHero looks up the talons by the
      // frame of the stall animation.
      if (hurtFrames == 0) StrikeHero();
      if (!f || AnimationEnded(*f)) {
        falconState = 6;
        if (f) f->SetAnimation(falconAttackAnims[2], 0);
      }
      break;
    case 6:
      if (f) f->SetPosition(hx + 30.0f, hy - 90.0f);
      if (!f || AnimationEnded(*f)) {
        falconState = 0;
        if (f) {
          f->SetAnimation(falconAttackAnims[2], 0);
          Park(*f);
        }
        carry.falconTimer = ((Rand() & 127) + 32) / lvl;
        carry.falconGlide = 0.0f;
        falconMode = 0;
      }
      break;
    default:
      break;
  }
}

void RoofScreen::StrikeHero() {
  TileObject* f = falcon.Get();
  if (!f || !hero) return;
  const int frame = f->GetFrame();
  if (frame < 0 || frame > 5) return;
  const int32_t fx = Pixel(f->GetX());
  const int32_t fy = Pixel(f->GetY());
  const Rect talons{fx - kTalons[frame].a, fy - kTalons[frame].b, fx - kTalons[frame].a + 64,
                    fy - kTalons[frame].b + 48};
  const int32_t hx = Pixel(hero->GetX());
  const int32_t hy = Pixel(hero->GetY());
  // Ducking halves the body's height. The falcon is 90 above his feet, so from frame 2 on the
  // talons span 126 to 78 above them: they meet a body 120 tall and pass over one of 60.
  const Rect body{hx - 20, duckState != 0 ? hy - 60 : hy - 120, hx + 20, hy};
  Rect hit;
  if (!hit.Intersect(talons, body)) return;

  static const float kDamage[3] = {45.0f, 60.0f, 90.0f};
  // From a full 300 health, the hero is out after 7 hits at level 1, 5 at level 2 and 4 at level
  // 3.
  health -= kDamage[FalconLevel() - 1];
  RequestNegativeComment();
  UpdateHealthBar();
  hurtFrames = kHurtUpdates;

  if (heroState == kRiding) {
    const float vy = hero->GetVelocityY();
    KnockHero(5.0f);
    // The ride goes on: the push has moved him once, and the sideways speed it left is dropped
    // while the lift's vertical speed is kept.
    hero->SetVelocity(0.0f, vy);
  } else if (heroState == kJumping) {
    KnockHero(15.0f);
  } else {
    hero->SetAnimation(heroAnimations[facing * 30 + kPoseRoll], 0);
    heroState = kRolling;
    heroPhase = 0;
    KnockHero(30.0f);
  }
}

// The knock always pushes toward larger x. The tiles are tested before the
// move, as a step of the hero's own is, so a hero beside a wall stops at it
// instead of landing inside it; on open ground the move is the same.
void RoofScreen::KnockHero(float push) {
  // Set aside and zeroed for the knock, so that the collision and the move act sideways only. It
  // is put back at the end and the fall or rise continues.
  const float vy = hero->GetVelocityY();
  hero->SetVelocity(hero->GetVelocityX() + push, 0.0f);
  CollideHeroWithTiles();
  hero->ApplyVelocity();
  hero->SetVelocity(hero->GetVelocityX(), vy);
}
