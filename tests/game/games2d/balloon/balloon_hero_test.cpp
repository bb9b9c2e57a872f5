// The Balloon hero: the action states and their timing, the catch windows,
// the nearest balloon, the idle physics, the edges and the camera.
#include <cmath>

#include "balloon_fixture.h"
#include "graphics/resources/animation.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tiles.h"

namespace {

using namespace balloon_fixture;
using S = BalloonScreen;

// A case's words as a test name.
std::string TestName(std::string n) {
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

class BalloonHero : public BalloonTest {
 protected:
  LevelPictureObject* BalloonAt(int nth) { return Find<LevelPictureObject>(2, nth); }
  // The hero's animation is at its last frame, as the engine's step says.
  void AtLastFrame() { Hero().animFlags |= kAnimLastFrame; }
  const Animation* Pose(int pose, int facing) { return s->heroAnimations[facing * 30 + pose].Get(); }
};

// One lunge from a steady climb to a balloon straight above: each state
// lasts until its animation shows its last frame (Lunge has 6 frames, so 5
// updates; LungeFall 10, LungeGrab 6), the swing sound starts it, the
// let-go balloon keeps the hero's vertical speed and the hero leaves with
// (vx + 4, vy - 3).
TEST_F(BalloonHero, LungeRunsThroughItsStatesInTime) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(400, 6858)}));
  for (int i = 0; i < 36; ++i) Tick();
  ASSERT_EQ(Hero().GetVelocityY(), -4.0f);
  LevelPictureObject* first = s->heldBalloon;
  LevelPictureObject* second = BalloonAt(0) == first ? BalloonAt(1) : BalloonAt(0);
  ASSERT_NE(second, nullptr);
  h.ClearSoundCalls();
  h.Key(0x20);
  std::vector<int> states;
  for (int i = 0; i < 24; ++i) {
    Tick();
    states.push_back(s->heroState);
    if (s->heroState == S::kLungeLaunched) {
      EXPECT_FALSE(first->active);
      // The hero's -4, then this update's pull of its own lift.
      EXPECT_FLOAT_EQ(first->GetVelocityY(), -4.0f - 0.05f * 4.0f);
      EXPECT_EQ(Hero().GetVelocityX(), 4.0f);
      EXPECT_EQ(Hero().GetVelocityY(), -7.0f);
      EXPECT_EQ(s->heldBalloon, nullptr);
    }
  }
  std::vector<int> expected;
  expected.insert(expected.end(), 5, S::kLunging);
  expected.insert(expected.end(), 1, S::kLungeLaunched);
  expected.insert(expected.end(), 8, S::kLungeFalling);
  expected.insert(expected.end(), 5, S::kGrabbing);
  expected.insert(expected.end(), 5, S::kIdle);
  EXPECT_EQ(states, expected);
  EXPECT_EQ(s->heldBalloon, second);
  EXPECT_TRUE(s->holdingBalloon);
  EXPECT_EQ(s->lungeTarget, nullptr);
  EXPECT_EQ(PlaysOf("ball_wendel_swing"), 1);
  EXPECT_EQ(PlaysOf("ball_balloon_pop"), 0);
  // The caught balloon sits just before the hero in the layer.
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex - 1), second);
}

struct CatchCase {
  const char* name;
  int state;           // LungeFalling or OpenGrabbing
  float tx, ty;        // the target's offset from the hero
  bool other;          // a second balloon at (ox, oy)
  float ox, oy;
  int next;            // the state after the decision
  int caught;          // 0 none, 1 the target, 2 the other balloon
};

class BalloonCatch : public BalloonHero, public ::testing::WithParamInterface<CatchCase> {};

// The decision at the end of a lunge (target within 40 x 40, else the
// nearest other within 30 x 30) and at frame 3 of a reach from the
// parachute (target within 50 x 50, else the nearest within 40 x 30).
TEST_P(BalloonCatch, DecidesByTheWindows) {
  const CatchCase& c = GetParam();
  std::vector<BalloonThing> things = {Balloon(400 + c.tx, 4500 + c.ty)};
  if (c.other) things.push_back(Balloon(400 + c.ox, 4500 + c.oy));
  // Every balloon is out of reach of the start, so Load attaches none.
  Park(Level(400, 7800, things));
  ASSERT_EQ(s->heldBalloon, nullptr);
  s->holdingBalloon = false;
  Hero().SetPosition(400, 4500);
  Hero().SetVelocity(0, 0);
  LevelPictureObject* target = nullptr;
  LevelPictureObject* other = nullptr;
  for (int i = 0; i < 2; ++i) {
    LevelPictureObject* b = BalloonAt(i);
    if (!b) continue;
    if (b->GetX() == 400 + c.tx && b->GetY() == 4500 + c.ty) {
      target = b;
    } else {
      other = b;
    }
  }
  ASSERT_NE(target, nullptr);
  s->lungeTarget = target;
  s->targetSpriteIndex = S::IndexOf(Layer(), target);
  s->heroState = c.state;
  if (c.state == S::kOpenGrabbing) {
    Hero().SetAnimation(s->heroAnimations[7], 3);
  } else {
    AtLastFrame();
  }
  s->UpdateHeroAction(g_balloon_hero_facing);
  EXPECT_EQ(s->heroState, c.next) << c.name;
  LevelPictureObject* want = c.caught == 1 ? target : (c.caught == 2 ? other : nullptr);
  EXPECT_EQ(s->heldBalloon, want) << c.name;
  EXPECT_EQ(s->holdingBalloon, want != nullptr) << c.name;
  EXPECT_EQ(s->lungeTarget, nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BalloonCatch,
    ::testing::Values(
        CatchCase{"lunge 39 x 39", S::kLungeFalling, 39, -39, false, 0, 0, S::kGrabbing, 1},
        CatchCase{"lunge 40 wide", S::kLungeFalling, 40, 0, false, 0, 0, S::kParachuteOpening, 0},
        CatchCase{"lunge 40 high", S::kLungeFalling, 0, -40, false, 0, 0, S::kParachuteOpening, 0},
        CatchCase{"lunge second chance 29", S::kLungeFalling, 45, -30, true, -29, 29, S::kGrabbing, 2},
        CatchCase{"lunge second chance 30", S::kLungeFalling, 45, -30, true, -30, 0, S::kParachuteOpening, 0},
        CatchCase{"reach 49 x 49", S::kOpenGrabbing, -49, -49, false, 0, 0, S::kOpenGrabHolding, 1},
        CatchCase{"reach 50 wide", S::kOpenGrabbing, 50, 0, false, 0, 0, S::kOpenMissing, 0},
        CatchCase{"reach second chance 39 x 29", S::kOpenGrabbing, 55, -30, true, 39, -29, S::kGrabbing, 2},
        CatchCase{"reach second chance 40", S::kOpenGrabbing, 55, -30, true, 40, 0, S::kOpenMissing, 0},
        CatchCase{"reach second chance 30 high", S::kOpenGrabbing, 55, -30, true, 0, -30, S::kOpenMissing, 0}),
    [](const ::testing::TestParamInfo<CatchCase>& info) { return TestName(info.param.name); });

// The caught balloon is the one aimed at even when its index went stale
// (a sprite came in before it since the lunge began).
TEST_F(BalloonHero, CatchFindsTheTargetWhereverItMoved) {
  Park(Level(400, 7800, {Balloon(420, 4500)}));
  ASSERT_EQ(s->heldBalloon, nullptr);
  s->holdingBalloon = false;
  Hero().SetPosition(400, 4500);
  LevelPictureObject* target = BalloonAt(0);
  s->lungeTarget = target;
  s->targetSpriteIndex = S::IndexOf(Layer(), target);
  SharedRef<TileObject> extra(new TileObject);
  extra->SetLayer(Layer());
  Layer()->InsertSprite(extra, 0);
  s->heroSpriteIndex += 1;
  s->heroState = S::kLungeFalling;
  AtLastFrame();
  s->UpdateHeroAction(g_balloon_hero_facing);
  EXPECT_EQ(s->heldBalloon, target);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex - 1), target);
}

// A lunge without any free balloon: the state stays LungeFalling for one
// update with no target, and the next opens the parachute.
TEST_F(BalloonHero, LungeWithoutBalloonsOpensTheParachuteAnUpdateLater) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(420, 5000)}));
  s->lungeTarget = s->heldBalloon == BalloonAt(0) ? BalloonAt(1) : BalloonAt(0);
  s->lungeTarget->active = false;  // not grabbable any more
  s->ReleaseBalloon();
  s->heroState = S::kLungeFalling;
  AtLastFrame();
  s->UpdateHeroAction(g_balloon_hero_facing);
  EXPECT_EQ(s->heroState, S::kLungeFalling);
  EXPECT_EQ(s->lungeTarget, nullptr);
  s->UpdateHeroAction(g_balloon_hero_facing);
  EXPECT_EQ(s->heroState, S::kParachuteOpening);
}

// A reach whose GrabOpen has fewer than four frames still decides, at its
// last frame, and so does one whose frames pass faster than the updates.
TEST_F(BalloonHero, ReachDecidesWithoutAFrameThree) {
  Park(Level(400, 7000, {Balloon(400, 6000)}));
  s->ReleaseBalloon();
  wtbuild::QvaAnimation two;
  two.frames.push_back(wtbuild::BoxPicture({255, 0, 0, 255}, 8, 8).frames[0]);
  two.frames.push_back(wtbuild::BoxPicture({0, 255, 0, 255}, 8, 8).frames[0]);
  wtbuild::FitBounds(two);
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/short_reach.qva", wtbuild::WriteQva(two)));
  s->heroAnimations[7] = S::Picture("art\\short_reach.qva");
  s->heroAnimations[37] = s->heroAnimations[7];
  ASSERT_TRUE(s->heroAnimations[7]);
  s->heroState = S::kOpenGrabRequested;
  s->UpdateHeroAction(g_balloon_hero_facing);
  ASSERT_EQ(s->heroState, S::kOpenGrabbing);
  int updates = 0;
  while (s->heroState == S::kOpenGrabbing && updates < 20) {
    h.Step(1);
    s->UpdateHeroAction(g_balloon_hero_facing);
    ++updates;
  }
  EXPECT_EQ(s->heroState, S::kOpenMissing);
  EXPECT_LE(updates, 3);
}

// Space is used up whenever it is pressed: during an action, the swarm's
// protection or the win it does nothing and is not kept for later.
TEST_F(BalloonHero, SpaceDuringActionsOrEndingIsLost) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(300, 6900)}));
  for (int blocker = 0; blocker < 3; ++blocker) {
    SCOPED_TRACE(blocker);
    s->heroState = blocker == 0 ? S::kGrabbing : S::kIdle;
    s->gameEnding = blocker == 1;
    s->winCountdown = blocker == 2 ? 60 : 0;
    h.Key(0x20);
    h.Step(1);
    s->UpdateHero();
    EXPECT_NE(s->heroState, S::kLungeRequested);
    EXPECT_NE(s->heroState, S::kLunging);
    s->heroState = S::kIdle;
    s->gameEnding = false;
    s->winCountdown = 0;
    h.Step(1);
    s->UpdateHero();
    EXPECT_EQ(s->heroState, S::kIdle);
  }
}

// Space without a balloon reaches from the parachute and ends the fall
// animation's phase.
TEST_F(BalloonHero, SpaceWhileFallingReaches) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(600, 5000)}));
  s->ReleaseBalloon();
  s->UpdateHero();
  EXPECT_EQ(s->fallPhase, 2);
  h.Key(0x20);
  h.Step(1);
  s->UpdateHero();
  EXPECT_EQ(s->heroState, S::kOpenGrabbing);
  EXPECT_EQ(s->fallPhase, 0);
  EXPECT_EQ(Hero().animation.Get(), Pose(S::kGrabOpen, g_balloon_hero_facing));
}

struct IdleCase {
  const char* name;
  float x, vx;
  bool left, right;
  float wantVx;
};

class BalloonIdle : public BalloonHero, public ::testing::WithParamInterface<IdleCase> {};

// One idle update's horizontal speed: drag 0.4, the 5 cap, the 0.5 snap,
// the keys (Right wins) and the edges 48 and 752.
TEST_P(BalloonIdle, SideSpeed) {
  const IdleCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Hero().SetPosition(c.x, 7000);
  Hero().SetVelocity(c.vx, 0);
  if (c.left) h.KeyDown(0x25);
  if (c.right) h.KeyDown(0x27);
  h.Step(1);
  s->UpdateHero();
  EXPECT_FLOAT_EQ(Hero().GetVelocityX(), c.wantVx) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BalloonIdle,
    ::testing::Values(IdleCase{"drag", 400, 3.0f, false, false, 2.6f},
                      IdleCase{"drag left", 400, -3.0f, false, false, -2.6f},
                      IdleCase{"cap", 400, 7.0f, false, false, 5.0f},
                      IdleCase{"snap", 400, 0.8f, false, false, 0.0f},
                      IdleCase{"left key", 400, 0.0f, true, false, -5.0f},
                      IdleCase{"both keys go right", 400, 0.0f, true, true, 5.0f},
                      IdleCase{"left edge", 52, 0.0f, true, false, 0.0f},
                      IdleCase{"just inside the left edge", 53, 0.0f, true, false, -5.0f},
                      IdleCase{"right edge", 748, 0.0f, false, true, 0.0f},
                      IdleCase{"just inside the right edge", 747, 0.0f, false, true, 5.0f}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return TestName(info.param.name); });

TEST_F(BalloonHero, FacingFollowsTheSpeedAndSwapsThePoseInPlace) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  for (int i = 0; i < 3; ++i) Tick();
  const int frame = Hero().GetFrame();
  h.KeyDown(0x27);
  Tick();
  EXPECT_EQ(g_balloon_hero_facing, 1);
  EXPECT_EQ(Hero().animation.Get(), Pose(S::kRising, 1));
  // The frame carries over (the engine stepped the loop once since).
  EXPECT_EQ(Hero().GetFrame(), (frame + 1) % 4);
  h.KeyUp(0x27);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(g_balloon_hero_facing, 1);  // standing still keeps it
}

TEST_F(BalloonHero, FacingCarriesOverToTheNextPlay) {
  g_balloon_hero_facing = 1;
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();
  EXPECT_EQ(s->facing, 1);
  EXPECT_EQ(Hero().animation.Get(), Pose(S::kRising, 1));
}

// Lift sets the climb: an upward pull of 0.05 x lift and a top speed of
// lift; lift 0 holds him still; no balloon object climbs with 4.
TEST_F(BalloonHero, LiftSetsTheClimb) {
  Park(Level(400, 7000, {Balloon(400, 6996, 6.0f)}));
  for (int i = 0; i < 80; ++i) s->UpdateHero();
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), -6.0f);
  s->heldBalloon->lift = 0.0f;
  Hero().SetVelocity(0, 0);
  const float y = Hero().GetY();
  for (int i = 0; i < 10; ++i) s->UpdateHero();
  EXPECT_EQ(Hero().GetY(), y);
  s->heldBalloon = nullptr;  // holding, but no balloon object
  for (int i = 0; i < 40; ++i) s->UpdateHero();
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), -4.0f);
}

TEST_F(BalloonHero, LoadWithoutAFreeBalloonHoldsNothing) {
  Park(Level(400, 7000, {}));
  EXPECT_TRUE(s->holdingBalloon);
  EXPECT_EQ(s->heldBalloon, nullptr);
  for (int i = 0; i < 40; ++i) Tick();
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), -4.0f);
}

// The nearest balloon: squared distance, ties to the earlier sprite, the
// held balloon and let-go balloons left out, nothing from 10,000,000 on.
TEST_F(BalloonHero, NearestBalloon) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(430, 7040), Balloon(370, 6960), Balloon(400, 3837)}));
  const int n = s->FindNearestBalloon();
  ASSERT_GE(n, 0);
  TileObject* found = Layer()->GetSprite(n);
  // (430, 7040) and (370, 6960) are 50 away; the first in the layer wins.
  EXPECT_EQ(found->GetX(), 430.0f);
  static_cast<LevelPictureObject*>(found)->active = false;
  EXPECT_EQ(Layer()->GetSprite(s->FindNearestBalloon())->GetX(), 370.0f);
  static_cast<LevelPictureObject*>(Layer()->GetSprite(s->FindNearestBalloon()))->active = false;
  // 3163 pixels away is beyond the limit (10,000,000 squared); 3162 is not.
  Hero().SetPosition(400, 7000);
  EXPECT_EQ(s->FindNearestBalloon(), -1);
  Hero().SetPosition(400, 6999);
  EXPECT_GE(s->FindNearestBalloon(), 0);
}

TEST_F(BalloonHero, AttachMovesTheBalloonJustBeforeTheHero) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(500, 6900), Balloon(300, 6800)}));
  LevelPictureObject* last = BalloonAt(2);
  const int index = S::IndexOf(Layer(), last);
  ASSERT_GT(index, s->heroSpriteIndex);
  s->ReleaseBalloon();
  s->AttachBalloon(index);
  EXPECT_EQ(s->heldBalloon, last);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex - 1), last);
}

TEST_F(BalloonHero, ReleasePopsOnlyWhenIdle) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  LevelPictureObject* b = s->heldBalloon;
  Hero().SetVelocity(0, -3.0f);
  h.ClearSoundCalls();
  s->ReleaseBalloon();
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_balloon_pop"), 1);
  EXPECT_FALSE(b->active);
  EXPECT_EQ(b->GetVelocityY(), -3.0f);
  EXPECT_FALSE(s->holdingBalloon);
  s->ReleaseBalloon();  // nothing held: nothing happens
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_balloon_pop"), 1);
}

// The fall after losing the balloon: FallPop with the fall sound, the
// parachute sound at its frame 2, then FallOpen.
TEST_F(BalloonHero, FallAnimationAfterLosingTheBalloon) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  h.ClearSoundCalls();
  s->ReleaseBalloon();
  int fallOpenAt = -1;
  for (int i = 0; i < 12; ++i) {
    Tick();
    if (fallOpenAt < 0 && Hero().animation.Get() == Pose(S::kFallOpen, g_balloon_hero_facing)) fallOpenAt = i;
  }
  EXPECT_EQ(PlaysOf("ball_wendel_fall"), 1);
  EXPECT_GE(PlaysOf("ball_parachute_deploy"), 1);
  EXPECT_EQ(fallOpenAt, 5);  // FallPop shows its last of 6 frames
  EXPECT_LE(Hero().GetVelocityY(), 8.0f);
}

struct CameraCase {
  float cameraY, heroY, vy;
  float want;
};

class BalloonCamera : public BalloonHero, public ::testing::WithParamInterface<CameraCase> {};

// The camera follows with the hero's speed plus 2 while he is near it, his
// speed alone from 50 to 60 away, not at all beyond; never past 3200 going
// up nor 7872 going down.
TEST_P(BalloonCamera, FollowsVertically) {
  const CameraCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  float camera[3];
  s->tileView->GetCamera(camera);
  camera[1] = c.cameraY;
  s->tileView->SetCamera(camera);
  Hero().SetPosition(400, c.heroY);
  Hero().SetVelocity(0, c.vy);
  s->UpdateCamera();
  s->tileView->GetCamera(camera);
  EXPECT_FLOAT_EQ(camera[1], c.want);
}

INSTANTIATE_TEST_SUITE_P(Limits, BalloonCamera,
                         ::testing::Values(CameraCase{5000, 5000, -4, 4994}, CameraCase{5000, 5055, -4, 4996},
                                           CameraCase{5000, 5065, -4, 5000}, CameraCase{5000, 5000, 4, 5006},
                                           CameraCase{5000, 4945, 4, 5004}, CameraCase{5000, 4935, 4, 5000},
                                           CameraCase{3200, 3100, -4, 3200}, CameraCase{3201, 3201, -4, 3195},
                                           CameraCase{7872, 7900, 8, 7872}, CameraCase{7871, 7871, 8, 7881},
                                           CameraCase{5000, 5000, 0, 5000}));

}  // namespace
