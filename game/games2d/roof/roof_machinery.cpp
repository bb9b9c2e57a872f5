// The machinery on the roofs: trampolines and updrafts that push the hero
// up, cranes that carry him sideways and elevators that carry him up and
// down, and the elevator platforms he lands on.
#include "game/games2d/level_object.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/games2d/roof/roof_sounds.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_layer.h"

namespace {

using games2d::BoxOf;
using games2d::PlaySound;

constexpr float kElevatorSpeed = 4.0f;
constexpr float kCraneSpeed = 4.5f;
// A carrying crane counts legFrames from 0 to 45, and the hero is let go in the update that finds
// 45.
constexpr int32_t kCraneTripUpdates = 46;
// At 4 pixels an update, 32 updates move the platform 128 pixels, which is four rows of tiles.
constexpr int32_t kElevatorTripUpdates = 32;

// Calls f for every level item of that type in the layer, last first.
template <class F>
void ForEachItem(TileLayer* layer, int32_t type, F f) {
  games2d::ForEachSpriteDown(layer, [&](int, TileObject* o) {
    if (o->type != type) return;
    if (auto* item = dynamic_cast<LevelItem*>(o)) f(*item);
  });
}

// An elevator's next trip goes down when exactly one of its parameters is
// set, else up.
float ElevatorSpeed(const LevelItem& e) {
  // param1 stays as it is and param2 flips after each trip, so the trips alternate between down
  // and up.
  return (e.param1 != 0) != (e.param2 != 0) ? kElevatorSpeed : -kElevatorSpeed;
}

// d is the hero's height above the updraft's bottom. Gravity adds 1.6 an update, so he rises
// slowly below 150, is balanced between 150 and 200 and sinks slowly above that: he ends up
// hovering. A change to kGravity needs these numbers changed with it.
float Updraft(float d) {
  if (d > 200.0f) return -1.5f;
  if (d > 150.0f) return -1.6f;
  if (d > 100.0f) return -1.65f;
  if (d > 50.0f) return -1.7f;
  return -1.8f;
}

// The push of a bouncing trampoline by its frame; 0 past the sixth.
float TrampolinePush(int frame) {
  static const float kPushes[6] = {-0.5f, -1.5f, -3.0f, -6.0f, -12.0f, -15.0f};
  return frame >= 0 && frame < 6 ? kPushes[frame] : 0.0f;
}

bool Between(float lo, float v, float hi) { return lo < v && v < hi; }

}  // namespace

// The range starts exactly where LandOnElevators sets him, 32 above the box's bottom. The caller
// must have checked that there is a hero.
bool RoofScreen::HeroOnBoard(const Rect& box) const {
  const float y = hero->GetY();
  const float bottom = static_cast<float>(box.bottom);
  return bottom - 32.0f <= y && y < bottom - 2.0f && hero->GetVelocityY() >= 0.0f && heroState != kJumping;
}

void RoofScreen::UpdateTrampolines() {
  // Cleared first, so it holds only if a trampoline pushes in this very update. HeroJump reads it
  // shortly after, in UpdateHero.
  trampolineBoost = false;
  if (!hero) return;
  ForEachItem(LayerAt(1), kTypeTrampoline, [&](LevelItem& t) {
    // A hidden updraft neither shows nor pushes until the parts are all collected.
    if (t.flags & kHiddenMark) {
      if (partsMask != kAllParts) return;
      t.flags &= ~kHiddenMark;
      t.flags |= kTileObjectVisible;
    }
    const Rect box = BoxOf(t);
    const float hx = hero->GetX();
    const float hy = hero->GetY();
    const float left = static_cast<float>(box.left);
    const float right = static_cast<float>(box.right);
    const float top = static_cast<float>(box.top);
    const float bottom = static_cast<float>(box.bottom);
    // A set param1 makes this a steady updraft; the others are trampolines that bounce by their
    // frames.
    if (t.param1 != 0) {
      t.SetDrawFlags(8);
      if (left > kHiddenUpdraftLine && partsMask != kAllParts) {
        t.flags &= ~kTileObjectVisible;
        t.flags |= kHiddenMark;
      }
      if (Between(left, hx, right) && Between(top, hy, bottom)) hero->AddVelocity(0.0f, Updraft(bottom - hy));
      return;
    }
    if (!Between(left, hx, right)) return;
    if (Between(top + 30.0f, hy, bottom)) {
      // The first touch gives a small push and starts the animation from frame 0. From the next
      // update on, the frame shown decides the push.
      if (!t.flag) {
        hero->AddVelocity(0.0f, -0.5f);
        t.SetFrame(0);
        t.flag = true;
        return;
      }
      const int frame = t.GetFrame();
      const float push = TrampolinePush(frame);
      if (push == 0.0f) return;
      if (frame == 3) PlaySound(roof::kTrampoline);
      hero->AddVelocity(0.0f, push);
      trampolineBoost = true;
    } else if (games2d::AnimationEnded(t)) {
      // Ready for another bounce only once the hero is above or below the trampoline, still within
      // its width, and the animation has run out.
      t.flag = false;
    }
  });
}

void RoofScreen::UpdateCranes() {
  if (!hero) return;
  ForEachItem(LayerAt(3), kTypeCrane, [&](LevelItem& crane) {
    if (crane.flag) {
      // Read before param1 flips below, so the last update of the trip still goes the old way.
      const float speed = crane.param1 == 0 ? kCraneSpeed : -kCraneSpeed;
      if (crane.legFrames == kCraneTripUpdates - 1) {
        crane.param1 ^= 1;
        crane.flag = false;
        heroState = kStanding;
      }
      crane.legFrames += 1;
      // Only the velocity is set; UpdateHero does the moving. With no vertical speed and no
      // gravity for a rider, he travels level.
      hero->SetVelocity(speed, 0.0f);
      return;
    }
    const Rect box = BoxOf(crane);
    const float hx = hero->GetX();
    const float left = static_cast<float>(box.left);
    const float right = static_cast<float>(box.right);
    bool take = false;
    if (crane.param1 != 0) {
      crane.PlayForward();
      take = Between(left, hx, right - 95.0f) && facing == 0 && heroState != kJumping;
      if (take) crane.PlayBackward();
    } else {
      crane.PlayBackward();
      // Mirror of the case above: he must face the way the crane will go and be more than 95
      // inside the edge he comes from. For a box from 0 to 400 that is an x between 95 and 400.
      take = Between(left + 95.0f, hx, right) && facing != 0 && heroState != kJumping;
      if (take) {
        crane.PlayForward();
        crane.SetFrame(0);
      }
    }
    if (!take) return;
    heroState = kRiding;
    hero->SetVelocity(0.0f, 0.0f);
    hero->SetAnimation(heroAnimations[facing * 30 + kPoseStand], -1);
    crane.flag = true;
    crane.legFrames = 0;
    PlaySound(roof::kCrane);
  });
}

// Clearing active is the whole call: UpdateElevators starts the trip when it next runs. An
// elevator already moving finishes its trip first and then goes again if the hero is still within
// its width.
void RoofScreen::CallElevators() {
  if (!hero) return;
  ForEachItem(LayerAt(1), kTypeElevator, [&](LevelItem& e) {
    const Rect box = BoxOf(e);
    if (!Between(static_cast<float>(box.left), hero->GetX(), static_cast<float>(box.right))) return;
    e.active = false;
    PlaySound(roof::kElevator);
  });
}

void RoofScreen::UpdateElevators() {
  if (!hero) return;
  ForEachItem(LayerAt(1), kTypeElevator, [&](LevelItem& e) {
    if (e.flag) {
      const float speed = ElevatorSpeed(e);
      if (heroState == kRiding) hero->SetVelocity(0.0f, speed);
      e.SetVelocity(0.0f, speed);
      if (e.legFrames == kElevatorTripUpdates - 1) {
        e.flag = false;
        // Turns the next trip around. The speed for this last step was taken before, so the
        // platform still completes it in the old direction.
        e.param2 ^= 1;
        // The rider stays where he is while the platform makes its last step.
        if (heroState == kRiding) {
          heroState = kStanding;
          hero->SetVelocity(0.0f, 0.0f);
        }
      }
      e.legFrames += 1;
      e.Invalidate();
      e.ApplyVelocity();
      return;
    }
    if (e.active) return;
    const Rect box = BoxOf(e);
    if (!Between(static_cast<float>(box.left), hero->GetX(), static_cast<float>(box.right))) return;
    // If he is not on board, the platform sets off without him, which is how it comes when called
    // from elsewhere.
    if (HeroOnBoard(box)) {
      heroState = kRiding;
      hero->SetVelocity(0.0f, 0.0f);
      hero->SetAnimation(heroAnimations[facing * 30 + kPoseStand], -1);
    }
    e.flag = true;
    e.legFrames = 0;
    // Uses up the call, so one call gives one trip.
    e.active = true;
  });
}

void RoofScreen::AutoCallElevators() {
  if (!hero) return;
  ForEachItem(LayerAt(1), kTypeElevator, [&](LevelItem& e) {
    if (!e.active || e.flag) return;
    const Rect box = BoxOf(e);
    const Animation* a = e.animation.Get();
    // Half the platform's width, or 0 without an animation. He has to be past the middle, on the
    // side he entered from.
    const float half = static_cast<float>((a ? a->GetWidth() : 0) / 2);
    const float left = static_cast<float>(box.left);
    const float right = static_cast<float>(box.right);
    const float x = hero->GetX();
    const float vx = hero->GetVelocityX();
    const bool below = hero->GetY() > static_cast<float>(box.bottom);
    const bool p1 = e.param1 != 0;
    const bool p2 = e.param2 != 0;
    // The hero rolls onto it leftward when param2 is set, else rightward.
    const bool boardingWay = p2 ? (vx < 0.0f && Between(left, x, right - half))
                                : (vx > 0.0f && Between(left + half, x, right));
    if (boardingWay) {
      if (HeroOnBoard(box)) CallElevators();
      return;
    }
    // Equal parameters mean the next trip goes up, which is no use to a hero standing below.
    if (p1 == p2 || !below || !Between(left, x, right)) return;
    // A hero below a platform that goes down next calls it toward him.
    if (p1 ? vx < 0.0f : vx > 0.0f) CallElevators();
  });
}

void RoofScreen::LandOnElevators() {
  if (!hero) return;
  const float x = hero->GetX();
  float y = hero->GetY();
  const float vx = hero->GetVelocityX();
  float vy = hero->GetVelocityY();
  ForEachItem(LayerAt(1), kTypeElevator, [&](LevelItem& e) {
    const Rect box = BoxOf(e);
    const float bottom = static_cast<float>(box.bottom);
    if (!Between(static_cast<float>(box.left), x, static_cast<float>(box.right))) return;
    if (!(y <= bottom && vy > 0.0f && y + vy > bottom - 32.0f)) return;
    // The local speed is cleared too, so another elevator later in the loop cannot move him again.
    vy = 0.0f;
    y = bottom - 32.0f;
    hero->SetVelocity(vx, 0.0f);
    hero->SetPosition(x, y);
  });
}
