// The skateboard hero: the state handlers, gravity, the tile collision,
// the cranes' stop lines and the help hint near the end of the level.
#include <algorithm>

#include "core/random.h"
#include "game/games2d/level_object.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/games2d/roof/roof_sounds.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_layer.h"

namespace {

using games2d::KeyHeld;
using games2d::Pixel;
using games2d::PlaySound;

constexpr float kGravity = 1.6f;
// Below the 32 pixels of a cell on purpose of the collision, which tests only the row the feet
// arrive in: a faster fall could skip a whole row of floor.
constexpr float kMaxFall = 24.0f;
constexpr float kSkidDrag = 0.8f;
constexpr float kSkidStop = 0.9f;
constexpr int32_t kHelpHintGap = 450;

// A cell is solid when any of its attribute bits above the shift is set. Without a layer nothing
// is solid.
bool Solid(TileLayer* layer, int column, int row) {
  return layer && (*layer->CellAt(column, row) >> kCellAttributeShift) != 0;
}

}  // namespace

// The state's handler chooses a velocity, then gravity, tiles, elevators and cranes correct it in
// turn, and the single ApplyVelocity at the end moves him. A correction made after that would come
// an update late. The trampolines, cranes and elevators have already had their say earlier in
// Update.
void RoofScreen::UpdateHero() {
  if (!hero) return;
  hero->Invalidate();
  switch (heroState) {
    case kStanding: HeroStand(); break;
    case kRolling: HeroRoll(); break;
    case kJumping: HeroJump(); break;
    case kSkidding: HeroSkid(); break;
    case kFidgeting: HeroFidget(); break;
    case kRiding: HeroRide(); break;
    default: break;
  }

  RoofCarryOver& carry = g_roof_carry_over;
  // The first crossing gives the hint at once. Later ones need the counter to run out and then a 1
  // in 128 chance on each update.
  if (hero->GetX() > kHelpHintLine && partsMask < kAllParts) {
    if (!helpHintGiven) {
      helpHintGiven = true;
      games2d::Say(roof::kHelpHint, 64);
      carry.helpHintTimer = kHelpHintGap;
    } else if (carry.helpHintTimer <= 0 && (Rand() & 127) == 0) {
      games2d::Say(roof::kHelpHint, 64);
      carry.helpHintTimer = kHelpHintGap;
    }
    // Counted down however long the hero stays out there.
    if (carry.helpHintTimer > INT32_MIN) carry.helpHintTimer -= 1;
  }

  // Placed after the handler because boarding depends on the horizontal speed the handler has just
  // set.
  AutoCallElevators();
  if (games2d::KeyPressed(games2d::kKeyEnter)) CallElevators();

  // A rider gets his velocity from the crane or elevator. Gravity or a tile landing here would
  // pull him off its path.
  if (heroState != kRiding) {
    hero->AddVelocity(0.0f, kGravity);
    hero->SetVelocity(hero->GetVelocityX(), std::min(hero->GetVelocityY(), kMaxFall));
    CollideHeroWithTiles();
    // Comes after the tiles: a landing there leaves the vertical speed at 0, and the elevators
    // then pass him by.
    LandOnElevators();
    StopAtCranes();
  }
  hero->ApplyVelocity();
}

// A press of an arrow key from standing or fidgeting starts a roll.
static bool StartRoll(RoofScreen& s) {
  int32_t facing = -1;
  if (KeyHeld(games2d::kKeyLeft)) {
    facing = 0;
  } else if (KeyHeld(games2d::kKeyRight)) {
    facing = 1;
  }
  if (facing < 0) return false;
  PlaySound(roof::kSkate);
  // Marks the start pose as still playing. HeroRoll changes to the rolling pose when that
  // animation ends.
  s.heroPhase = 1;
  s.heroState = RoofScreen::kRolling;
  s.facing = facing;
  s.ShowPose(RoofScreen::kPoseStart);
  return true;
}

// No arrow key: he stands still.
static void StandStill(RoofScreen& s) {
  // The pose is set only on the change to standing. Setting it on each update would keep starting
  // the animation over.
  if (s.heroPhase != 0) {
    s.heroPhase = 0;
    s.ShowPose(RoofScreen::kPoseStand);
  }
  s.hero->SetVelocity(0.0f, s.hero->GetVelocityY());
}

// Space from standing or fidgeting always jumps.
static void JumpFromStanding(RoofScreen& s) {
  if (!KeyHeld(games2d::kKeySpace)) return;
  PlaySound(roof::kJumpLand);
  s.heroState = RoofScreen::kJumping;
  s.ShowPose(RoofScreen::kPoseJumpStart);
  // HeroJump reads this as the jump's origin: 1 for a jump from standing, against the 0 that
  // HeroRoll leaves.
  s.heroPhase = 1;
  s.duckState = 0;
}

// Down held on the spot: the duck begins with its sound, then goes on.
static void Duck(RoofScreen& s) {
  if (s.duckState == 0) {
    PlaySound(roof::kHitsDeck);
    s.ShowPose(RoofScreen::kPoseDuck);
    s.duckState = 1;
  } else {
    s.duckState = 2;
  }
}

// The duck held at its fourth frame.
static void HoldDuck(RoofScreen& s) {
  if (s.duckState == 2 && s.hero->GetFrame() >= 4) s.hero->SetFrame(4);
}

void RoofScreen::HeroStand() {
  if (!StartRoll(*this)) StandStill(*this);
  // A landing leaves the vertical speed at 0, and this runs before the update's gravity is added,
  // so a whole pixel of speed here means he is off the ground.
  if (games2d::ToInt(hero->GetVelocityY()) != 0) {
    ShowPose(kPoseRoll);
    duckState = 0;
  } else if (KeyHeld(games2d::kKeyDown)) {
    // Counted up here and down below: the idle timer holds still.
    idleTimer += 1;
    Duck(*this);
  } else {
    duckState = 0;
  }
  if (idleTimer == 0) {
    ShowPose(kPoseFidget);
    heroState = kFidgeting;
    heroPhase = 0;
  } else {
    idleTimer -= 1;
  }
  JumpFromStanding(*this);
  HoldDuck(*this);
}

void RoofScreen::HeroFidget() {
  if (StartRoll(*this)) {
    // Up to 511 updates of standing pass before the next fidget.
    idleTimer = Rand() & 511;
  } else {
    StandStill(*this);
  }
  if (KeyHeld(games2d::kKeyDown)) {
    if (duckState == 0) {
      PlaySound(roof::kHitsDeck);
      ShowPose(kPoseDuck);
      duckState = 1;
      heroState = kStanding;
      idleTimer = Rand() & 511;
    } else {
      duckState = 2;
    }
  } else {
    duckState = 0;
  }
  if (games2d::AnimationEnded(*hero)) {
    idleTimer = Rand() & 511;
    heroState = kStanding;
    ShowPose(kPoseStand);
  }
  JumpFromStanding(*this);
}

// heroPhase tells which pose is running: 0 plain rolling, 1 a changeover (start, duck down or duck
// up), 2 ducked, 3 Down let go. A full duck goes 0, 1, 2, 3, then 1 again for the rise and back to
// 0. duckState tells the two changeovers apart, so it must be cleared together with the rise.
void RoofScreen::HeroRoll() {
  float v = 0.0f;
  if (KeyHeld(games2d::kKeyLeft)) {
    if (facing == 0) {
      v = -rollSpeed;
    } else {
      heroState = kSkidding;
      ShowPose(kPoseStop);
      PlaySound(roof::kSkid);
    }
  }
  if (KeyHeld(games2d::kKeyRight)) {
    if (facing == 1) {
      v = rollSpeed;
    } else {
      ShowPose(kPoseStop);
      heroState = kSkidding;
      PlaySound(roof::kSkid);
    }
  }
  if (v == 0.0f) {
    heroState = kSkidding;
    ShowPose(kPoseStop);
  }
  if (heroPhase != 0) {
    if (duckState != 0 && heroPhase == 3) {
      ShowPose(kPoseRollDuckUp);
      heroPhase = 1;
      duckState = 0;
    }
    if (duckState == 0 && games2d::AnimationEnded(*hero)) {
      ShowPose(kPoseRoll);
      heroPhase = 0;
    }
  }
  if (KeyHeld(games2d::kKeyDown)) {
    duckState = 1;
    if (heroPhase == 1 && games2d::AnimationEnded(*hero)) {
      ShowPose(kPoseRollDucked);
      heroPhase = 2;
    }
    if (heroPhase == 0) {
      PlaySound(roof::kHitsDeck);
      ShowPose(kPoseRollDuckDown);
      heroPhase = 1;
    }
  } else if (duckState != 0) {
    heroPhase = 3;
  }
  const float vy = hero->GetVelocityY();
  // Exactly 0 is what a landing leaves, so he can jump only from the ground and not while falling
  // or being pushed up.
  if (KeyHeld(games2d::kKeySpace) && vy == 0.0f) {
    PlaySound(roof::kJumpLand);
    heroState = kJumping;
    ShowPose(kPoseJumpStart);
    heroPhase = 0;
    duckState = 0;
  }
  hero->SetVelocity(v, vy);
}

// Runs through phases: 0 the start pose, 1 the lift, 2 to 14 a count of one an update, 15 the
// landing pose. The jump ends with the landing animation; whether he has reached the floor is left
// to the tile collision.
void RoofScreen::HeroJump() {
  int32_t& origin = g_roof_carry_over.jumpOrigin;
  // -1 marks a new jump. The phase he came with is kept as the origin, and heroPhase is then free
  // to count the jump's own steps.
  if (origin == -1) {
    origin = heroPhase;
    heroPhase = 0;
  }
  float v = hero->GetVelocityX();
  const float half = 0.5f * rollSpeed;
  // In the air an arrow key along his facing lifts a slow speed to half the roll's. A faster one
  // is kept.
  if (KeyHeld(games2d::kKeyLeft) && facing == 0 && v > -half) v = -half;
  if (KeyHeld(games2d::kKeyRight) && facing == 1 && v < half) v = half;

  if (games2d::AnimationEnded(*hero)) {
    if (heroPhase == 0) {
      heroPhase = 1;
      ShowPose(kPoseJumpAir);
    } else if (heroPhase == 1) {
      heroPhase = 2;
    } else if (heroPhase == 15) {
      if (origin != 0) {
        ShowPose(kPoseStand);
        heroState = kStanding;
      } else {
        ShowPose(kPoseRoll);
        heroState = kRolling;
      }
      origin = -1;
      heroPhase = 0;
    }
  }
  float vy = hero->GetVelocityY();
  if (heroPhase == 1) {
    const float k = origin != 0 ? 0.3f : 0.45f;
    const float u = -(k * rollSpeed);
    // Set afresh on each update of phase 1, so gravity cannot build up during the lift. With a
    // rollSpeed of 20 a jump from a roll rises at 9 and one from standing at 6. On a trampoline a
    // fifth of that is added to the speed he has instead.
    vy = trampolineBoost ? vy + 0.2f * u : u;
  }
  hero->SetVelocity(v, vy);
  if (heroPhase >= 2 && heroPhase < 15) {
    if (heroPhase == 14) ShowPose(kPoseJumpLand);
    heroPhase += 1;
  }
}

void RoofScreen::HeroSkid() {
  const float vx = hero->GetVelocityX();
  if (vx > 0.0f) {
    hero->AddVelocity(-kSkidDrag, kGravity);
  } else if (vx < 0.0f) {
    hero->AddVelocity(kSkidDrag, kGravity);
  }
  const float after = hero->GetVelocityX();
  if (after > -kSkidStop && after < kSkidStop) hero->SetVelocity(0.0f, hero->GetVelocityY());
  // The skid lasts as long as its animation. Any speed still left is dropped by StandStill on the
  // next update if no arrow key is held.
  if (games2d::AnimationEnded(*hero)) {
    ShowPose(kPoseStand);
    heroState = kStanding;
    heroPhase = 0;
    duckState = 0;
  }
}

// Offers no roll or jump: only the crane or elevator that carries him ends the ride, apart from
// the ducking and standing poses handled here.
void RoofScreen::HeroRide() {
  if (!KeyHeld(games2d::kKeyLeft) && !KeyHeld(games2d::kKeyRight) && heroPhase != 0) {
    heroPhase = 0;
    ShowPose(kPoseStand);
    hero->SetVelocity(0.0f, hero->GetVelocityY());
  }
  if (KeyHeld(games2d::kKeyDown)) {
    Duck(*this);
  } else {
    duckState = 0;
  }
  HoldDuck(*this);
}

// Looks at the cells the next step would enter and corrects position and velocity before the move.
// His feet are at y, he is 72 wide, and his head comes from the animation's bounds. UpdateHero and
// KnockHero both rely on it running before ApplyVelocity.
void RoofScreen::CollideHeroWithTiles() {
  if (!hero) return;
  TileLayer* layer = HeroLayer();
  float x = hero->GetX();
  float y = hero->GetY();
  float vx = hero->GetVelocityX();
  float vy = hero->GetVelocityY();
  const int32_t xi = Pixel(x);
  const int32_t yi = Pixel(y);
  const Animation* animation = hero->animation.Get();
  const int32_t left = xi - 36;
  const int32_t right = xi + 36;
  const int32_t top = yi + (animation ? animation->BoundsTop() : 0);
  // Divisions toward zero, as the cells are numbered.
  const int32_t cL = left / 32;
  const int32_t cR = right / 32;
  const int32_t rT = top / 32;
  const int32_t rN = (Pixel(vy) + yi) / 32;
  auto floorBelow = [&](int32_t a, int32_t b) { return Solid(layer, a, rN) || Solid(layer, b, rN); };
  auto land = [&] {
    // One pixel above the floor's row: for row 10 he stands at 319, which is still row 9. The next
    // update's gravity brings the feet back into row 10, so the floor is found again and he stays
    // put.
    y = static_cast<float>(rN * 32 - 1);
    vy = 0.0f;
  };
  if (vx == 0.0f) {
    if (floorBelow(cL, cR)) land();
  } else {
    const int32_t step = Pixel(vx);
    const int32_t cLn = (step + left) / 32;
    const int32_t cRn = (step + right) / 32;
    // The feet's row decides first, and the head's row is looked at only if that is solid. Solid
    // at the feet alone is a floor to land on; solid at both is a wall.
    if (!floorBelow(cLn, cRn)) {
      // Nothing in the way.
    } else if (!Solid(layer, cLn, rT) && !Solid(layer, cRn, rT)) {
      land();
    } else {
      if (vx > 0.0f) {
        // Puts his edge one pixel short of the wall. With right at 310 and a step of 12, column 10
        // starts at 320, so x grows by 9 and the edge stops at 319.
        x += static_cast<float>(cRn * 32 - right - 1);
      } else {
        x += static_cast<float>(cL * 32 - left + 1);
      }
      vx = 0.0f;
      // Uses the columns he is in now, since the sideways step has been cancelled.
      if (floorBelow(cL, cR)) land();
    }
  }
  hero->SetVelocity(vx, vy);
  hero->SetPosition(x, y);
}

void RoofScreen::StopAtCranes() {
  if (!hero) return;
  games2d::ForEachSpriteDown(LayerAt(3), [&](int, TileObject* o) {
    if (o->type != kTypeCrane) return;
    auto* crane = dynamic_cast<LevelItem*>(o);
    if (!crane) return;
    const Rect box = games2d::BoxOf(*crane);
    const float l = static_cast<float>(box.left);
    const float r = static_cast<float>(box.right);
    const float b = static_cast<float>(box.bottom);
    const float x = hero->GetX();
    const float y = hero->GetY();
    const float vx = hero->GetVelocityX();
    if (!(l < x && x < r && y < b - 120.0f)) return;
    if (crane->param1 == 0) {
      // The stop works only on the update that would cross the line, 150 inside the box. At l +
      // 140 with a speed of 20 he would reach l + 160, so he is set at l + 148, beyond the l + 95
      // from which UpdateCranes can take him.
      if (x <= l + 150.0f && vx > 0.0f && x + vx >= l + 150.0f) {
        hero->SetVelocity(0.0f, hero->GetVelocityY());
        hero->SetPosition(l + 148.0f, y);
      }
    } else if (x >= r - 150.0f && vx < 0.0f && x + vx <= r - 150.0f) {
      hero->SetVelocity(0.0f, hero->GetVelocityY());
      hero->SetPosition(r - 148.0f, y);
    }
  });
}
