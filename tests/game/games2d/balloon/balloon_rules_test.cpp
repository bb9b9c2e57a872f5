// The Balloon rules: balloons and their air, hits and their gates, falling
// objects, rugs and pigeons, fans, bees, fireflies and the steering.
#include <cmath>

#include "balloon_fixture.h"
#include "core/random.h"
#include "graphics/resources/animation.h"

namespace {

using namespace balloon_fixture;
using S = BalloonScreen;

constexpr int32_t kBalloon = 2, kHazard = 3, kBee = 5, kFalling = 6, kGlow = 8, kFan = 9, kFirefly = 10;

class BalloonRules : public BalloonTest {
 protected:
  // Steps the engine (animations) and then the one behaviour.
  template <class F>
  void Run(int updates, F behaviour) {
    for (int i = 0; i < updates; ++i) {
      h.Step(1);
      behaviour();
    }
  }
  const Animation* Picture(LevelPictureObject* b, int k) {
    SharedRef<Animation> p;
    b->GetPicture(&p, k);
    return p.Get();
  }
  // Places the hazard's box over the held balloon's.
  void OverBalloon(TileObject* o) {
    const Rect b = S::BalloonBox(*s->heldBalloon);
    o->SetPosition(static_cast<float>((b.left + b.right) / 2), static_cast<float>(b.top + 20));
  }
};

// --- balloons ---------------------------------------------------------------------------

TEST_F(BalloonRules, HeldBalloonPaysPointsAndHealthEachUpdate) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  s->heldBalloon->points = 20.0f;
  s->heldBalloon->health = 0.5f;
  s->health = 100.0f;
  for (int i = 0; i < 7; ++i) s->UpdateBalloons();
  EXPECT_EQ(s->points, 7.0f);
  EXPECT_EQ(s->health, 103.5f);
  s->heldBalloon->points = -20.0f;
  s->heldBalloon->health = 0.0f;
  s->UpdateBalloons();
  EXPECT_EQ(s->points, 7.0f);
  EXPECT_EQ(s->health, 103.5f);
}

// Air 240: still whole after 240 updates, deflating (sound, picture 1) in
// the 241st, removed when picture 1 shows its last frame; the hero falls.
TEST_F(BalloonRules, HeldBalloonDeflatesInThe241stUpdate) {
  Park(Level(400, 7000, {Balloon(400, 6996, 4.0f, 240)}));
  LevelPictureObject* b = s->heldBalloon;
  ASSERT_EQ(b->lifeLeft, 240);
  for (int i = 0; i < 240; ++i) s->UpdateBalloons();
  EXPECT_EQ(b->lifeLeft, 0);
  EXPECT_NE(b->animation.Get(), Picture(b, 1));
  h.ClearSoundCalls();
  s->UpdateBalloons();
  EXPECT_EQ(b->lifeLeft, -1);
  EXPECT_EQ(b->animation.Get(), Picture(b, 1));
  int removedAfter = 0;
  while (S::IndexOf(Layer(), b) >= 0 && removedAfter < 20) {
    h.Step(1);
    s->UpdateBalloons();
    ++removedAfter;
  }
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_balloon_deflate"), 1);
  EXPECT_EQ(PlaysOf("ball_balloon_pop"), 1);  // the hero was idle
  EXPECT_EQ(removedAfter, 7);                 // the deflate picture's 8 frames
  EXPECT_EQ(s->heldBalloon, nullptr);
  EXPECT_FALSE(s->holdingBalloon);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

TEST_F(BalloonRules, WinFreezesBalloonsAndTheSwarmKeepsTheAir) {
  Park(Level(400, 7000, {Balloon(400, 6996, 4.0f, 100), Balloon(300, 6000)}));
  LevelPictureObject* held = s->heldBalloon;
  LevelPictureObject* free = Find<LevelPictureObject>(kBalloon, 1);
  free->active = false;
  free->SetVelocity(0, -1.0f);
  held->points = 20.0f;
  s->winCountdown = 60;
  s->UpdateBalloons();
  EXPECT_EQ(held->lifeLeft, 100);
  EXPECT_EQ(s->points, 0.0f);
  EXPECT_EQ(free->GetVelocityY(), -1.0f);
  s->winCountdown = 0;
  s->gameEnding = true;
  s->UpdateBalloons();
  EXPECT_EQ(held->lifeLeft, 100);
  EXPECT_EQ(s->points, 1.0f);
  EXPECT_FLOAT_EQ(free->GetVelocityY(), -1.2f);
}

// A let-go balloon rises faster each update by 0.05 x lift, without a
// limit, deflates silently when its air runs out and leaves after it.
TEST_F(BalloonRules, LetGoBalloonRisesDeflatesAndLeaves) {
  Park(Level(400, 7000, {Balloon(400, 6996, 6.0f, 3)}));
  LevelPictureObject* b = s->heldBalloon;
  s->ReleaseBalloon();
  const float y0 = b->GetY();
  h.ClearSoundCalls();
  for (int i = 0; i < 4; ++i) s->UpdateBalloons();
  EXPECT_FLOAT_EQ(b->GetVelocityY(), -1.2f);
  EXPECT_FLOAT_EQ(b->GetY(), y0 - 0.3f - 0.6f - 0.9f - 1.2f);
  EXPECT_EQ(b->animation.Get(), Picture(b, 1));
  int updates = 0;
  Run(20, [&] {
    if (S::IndexOf(Layer(), b) >= 0) {
      ++updates;
      s->UpdateBalloons();
    }
  });
  EXPECT_EQ(S::IndexOf(Layer(), b), -1);
  EXPECT_EQ(PlaysOf("ball_balloon_deflate"), 0);
}

// A popped balloon rises and leaves when its popping picture has shown its
// last frame.
TEST_F(BalloonRules, PoppedBalloonLeavesAfterItsPicture) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kPot, 400, 6000, 100000)}));
  LevelPictureObject* b = s->heldBalloon;
  auto* pot = Find<LevelItem>(kFalling);
  pot->active = false;
  OverBalloon(pot);
  pot->SetVelocity(0, -1.6f);
  s->UpdateFallingObjects();
  ASSERT_EQ(b->animation.Get(), Picture(b, 2));
  int updates = 0;
  while (S::IndexOf(Layer(), b) >= 0 && updates < 20) {
    h.Step(1);
    s->UpdateBalloons();
    ++updates;
  }
  EXPECT_EQ(updates, 5);  // the popping picture's 6 frames
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

// --- hits ------------------------------------------------------------------------------------

struct GateCase {
  int hurt;
  bool ending;
  bool hit;
};

class BalloonGates : public BalloonRules, public ::testing::WithParamInterface<GateCase> {};

TEST_P(BalloonGates, FallingObjectPopsTheBalloonOnlyWithTheGatesOpen) {
  const GateCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kPot, 400, 6000, 100000)}));
  auto* pot = Find<LevelItem>(kFalling);
  pot->active = false;
  OverBalloon(pot);
  pot->SetVelocity(0, -1.6f);  // holds still in this update
  LevelPictureObject* b = s->heldBalloon;
  s->hurtFrames = c.hurt;
  s->gameEnding = c.ending;
  s->UpdateFallingObjects();
  EXPECT_EQ(s->heldBalloon == nullptr, c.hit);
  if (c.hit) {
    EXPECT_FALSE(b->active);
    EXPECT_EQ(b->animation.Get(), Picture(b, 2));
    EXPECT_EQ(b->lifeLeft, -1);
    EXPECT_EQ(s->hurtFrames, 30);
    EXPECT_EQ(s->health, 270.0f);
    EXPECT_TRUE(s->negativeCommentPending);
  } else {
    EXPECT_EQ(s->health, 300.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Gates, BalloonGates,
                         ::testing::Values(GateCase{0, false, true}, GateCase{1, false, false},
                                           GateCase{0, true, false}));

// While he hangs from a balloon only the balloon can be hit; without one a
// falling object hits the hero.
TEST_F(BalloonRules, HazardsHitTheBalloonBoxOrTheHero) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kPot, 400, 6000, 100000)}));
  auto* pot = Find<LevelItem>(kFalling);
  pot->active = false;
  pot->SetPosition(Hero().GetX(), Hero().GetY() + 30);  // on the hero, under the balloon
  pot->SetVelocity(0, -1.6f);
  s->UpdateFallingObjects();
  EXPECT_NE(s->heldBalloon, nullptr);
  EXPECT_EQ(s->health, 300.0f);
  s->ReleaseBalloon();
  pot->SetPosition(Hero().GetX(), Hero().GetY() + 30);
  pot->SetVelocity(0, -1.6f);
  s->UpdateFallingObjects();
  EXPECT_EQ(s->health, 270.0f);
  EXPECT_EQ(s->hurtFrames, 30);
}

// Two hazards on the balloon in one update: the first pops it, the second
// finds no balloon and the hero blinking.
TEST_F(BalloonRules, SecondHazardInTheSameUpdateFindsNothing) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kPot, 400, 6000, 100000),
                         Trigger(BalloonThing::kPot, 400, 5900, 100000)}));
  for (int i = 0; i < 2; ++i) {
    auto* pot = Find<LevelItem>(kFalling, i);
    pot->active = false;
    OverBalloon(pot);
    pot->SetVelocity(0, -1.6f);
  }
  s->UpdateFallingObjects();
  EXPECT_EQ(s->heldBalloon, nullptr);
  EXPECT_EQ(s->health, 270.0f);
}

// --- falling objects ---------------------------------------------------------------------------

struct FallCase {
  int32_t param2;
  float heroBelow;  // hero y - object y
  float heroSide;   // hero x - object x
  bool falls;
};

class BalloonFalling : public BalloonRules, public ::testing::WithParamInterface<FallCase> {};

TEST_P(BalloonFalling, FallsWhenTheHeroIsWithinParam2BelowWhereverHeIsSideways) {
  const FallCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kPot, 400, 5000, c.param2)}));
  auto* pot = Find<LevelItem>(kFalling);
  Hero().SetPosition(400 + c.heroSide, 5000 + c.heroBelow);
  h.ClearSoundCalls();
  s->UpdateFallingObjects();
  EXPECT_EQ(!pot->active, c.falls);
  EXPECT_EQ(pot->GetY(), 5000.0f);  // no move in the update it starts
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_flowerpot_falling"), c.falls ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Triggers, BalloonFalling,
                         ::testing::Values(FallCase{200, 199, 300, true}, FallCase{200, 200, 0, false},
                                           FallCase{0, 0, 0, false}, FallCase{0, -1, 0, true},
                                           FallCase{-50, -50, 0, false}, FallCase{-50, -51, 0, true}));

TEST_F(BalloonRules, FallingObjectAcceleratesTo16AndLeavesBelowTheLevel) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kCan, 100, 7700, 100000)}));
  auto* can = Find<LevelItem>(kFalling);
  h.ClearSoundCalls();
  s->UpdateFallingObjects();
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_paintcan_falling"), 1);  // 92 wide
  EXPECT_GE(can->animation->GetWidth(), 87);
  std::vector<float> speeds;
  for (int i = 0; i < 12 && S::IndexOf(Layer(), can) >= 0; ++i) {
    s->UpdateFallingObjects();
    speeds.push_back(can->GetVelocityY());
  }
  ASSERT_GE(speeds.size(), 11u);
  EXPECT_FLOAT_EQ(speeds[0], 1.6f);
  EXPECT_FLOAT_EQ(speeds[9], 16.0f);
  EXPECT_FLOAT_EQ(speeds[10], 16.0f);
  while (S::IndexOf(Layer(), can) >= 0) s->UpdateFallingObjects();
  EXPECT_EQ(S::IndexOf(Layer(), can), -1);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

// --- rugs and pigeons ------------------------------------------------------------------------------

struct FrameCase {
  BalloonThing::Kind kind;
  int frame;
  bool hit;
  bool rugSound;
};

class BalloonHazardFrames : public BalloonRules, public ::testing::WithParamInterface<FrameCase> {};

// A rug hits in frames 23-29 and shakes (its sound, no hit) at frame 6;
// pigeons peck in frames 4-10.
TEST_P(BalloonHazardFrames, HitsOnlyInItsFrames) {
  const FrameCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(c.kind, 400, 6930, 100)}));
  auto* hazard = Find<LevelItem>(kHazard);
  // The zone over the balloon box, whatever the art.
  const Rect b = S::BalloonBox(*s->heldBalloon);
  hazard->SetPosition(static_cast<float>(b.left), static_cast<float>(b.top));
  hazard->SetValueFloat(0, 0.0f);
  hazard->SetValueFloat(1, 20.0f);
  hazard->SetValueFloat(2, 0.0f);
  hazard->SetValueFloat(3, 20.0f);
  hazard->active = false;
  hazard->SetFrame(c.frame);
  h.ClearSoundCalls();
  s->UpdateAnimatedHazards();
  h.Step(1);
  EXPECT_EQ(s->heldBalloon == nullptr, c.hit);
  EXPECT_EQ(PlaysOf("ball_rug_shake"), c.rugSound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BalloonHazardFrames,
    ::testing::Values(FrameCase{BalloonThing::kRug, 6, false, true}, FrameCase{BalloonThing::kRug, 22, false, false},
                      FrameCase{BalloonThing::kRug, 23, true, false}, FrameCase{BalloonThing::kRug, 29, true, false},
                      FrameCase{BalloonThing::kRug, 30, false, false},
                      FrameCase{BalloonThing::kPigeons, 3, false, false},
                      FrameCase{BalloonThing::kPigeons, 4, true, false},
                      FrameCase{BalloonThing::kPigeons, 10, true, false},
                      FrameCase{BalloonThing::kPigeons, 11, false, false},
                      FrameCase{BalloonThing::kAntenna, 0, true, false}));

struct TriggerCase {
  BalloonThing::Kind kind;
  float dx, dy;  // hero minus hazard
  bool triggered;
};

class BalloonHazardTriggers : public BalloonRules, public ::testing::WithParamInterface<TriggerCase> {};

// Triggered with the hero below it (never level or above), closer than 1.5 x
// param2, and within 200 (rug) or 100 (pigeons) sideways.
TEST_P(BalloonHazardTriggers, WakeUpWhenTheHeroIsBelowAndNear) {
  const TriggerCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(c.kind, 400, 5000, 100)}));
  auto* hazard = Find<LevelItem>(kHazard);
  hazard->active = true;
  hazard->SetFrame(9);
  Hero().SetPosition(400 + c.dx, 5000 + c.dy);
  h.ClearSoundCalls();
  s->UpdateAnimatedHazards();
  EXPECT_EQ(!hazard->active, c.triggered);
  EXPECT_EQ(hazard->GetFrame(), c.triggered ? 0 : 9);
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_pigeons_pecking"), c.triggered && c.kind == BalloonThing::kPigeons ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, BalloonHazardTriggers,
    ::testing::Values(TriggerCase{BalloonThing::kRug, 199, 149, true}, TriggerCase{BalloonThing::kRug, 200, 100, false},
                      TriggerCase{BalloonThing::kRug, 0, 150, false}, TriggerCase{BalloonThing::kRug, 0, 0, false},
                      TriggerCase{BalloonThing::kRug, 0, -10, false},
                      TriggerCase{BalloonThing::kPigeons, 99, 1, true},
                      TriggerCase{BalloonThing::kPigeons, 100, 1, false}));

// A triggered rug or pigeon flock waits again at its animation's last
// frame; an antenna never waits.
TEST_F(BalloonRules, RugWaitsAgainAtItsLastFrame) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kRug, 100, 5000, 100)}));
  auto* rug = Find<LevelItem>(kHazard);
  rug->active = false;
  rug->SetFrame(0);
  int updates = 0;
  while (!rug->active && updates < 40) {
    h.Step(1);
    s->UpdateAnimatedHazards();
    ++updates;
  }
  EXPECT_EQ(updates, 31);  // 32 frames
}

// --- fans ----------------------------------------------------------------------------------------------

TEST_F(BalloonRules, FanLiftsTheHeldBalloonAndPlaysOnce) {
  Park(Level(400, 7000, {Balloon(400, 6996), Thing(BalloonThing::kFan, 400, 7100),
                         Thing(BalloonThing::kFan, 450, 7200)}));
  auto* fan = Find<LevelItem>(kFan);
  // The first fan's zone over the balloon, the second's far away.
  const Rect b = S::BalloonBox(*s->heldBalloon);
  fan->SetValueFloat(0, static_cast<float>(b.left) - fan->GetX());
  fan->SetValueFloat(1, 10.0f);
  fan->SetValueFloat(2, static_cast<float>(b.top) - fan->GetY());
  fan->SetValueFloat(3, 10.0f);
  Find<LevelItem>(kFan, 1)->SetValueFloat(1, 0.0f);
  s->hurtFrames = 5;
  s->gameEnding = true;  // no gates for fans
  h.ClearSoundCalls();
  for (int i = 0; i < 10; ++i) s->UpdateFans();
  EXPECT_FLOAT_EQ(s->heldBalloon->lift, 6.0f);
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_fan_blow"), 1);
  Hero().SetPosition(400, 3000);
  s->UpdateFans();
  EXPECT_FALSE(s->fanBlowPlaying);
  Hero().SetPosition(400, 7000);
  s->UpdateFans();
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_fan_blow"), 2);
}

// --- bees ------------------------------------------------------------------------------------------------

TEST_F(BalloonRules, BeeWakesDartsAndWanders) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kBee, 500, 6000, 150),
                         Trigger(BalloonThing::kBee, 400, 6000, 150)}));
  auto* right = Find<LevelItem>(kBee);    // the hero is to its left
  auto* below = Find<LevelItem>(kBee, 1);  // straight below it
  Hero().SetPosition(400, 6149);
  s->UpdateBees();
  EXPECT_FALSE(right->active);
  EXPECT_EQ(right->GetX(), 500.0f);  // waking is all it does
  s->UpdateBees();
  EXPECT_EQ(right->GetVelocityX(), -12.0f);
  EXPECT_FALSE(right->flag);
  EXPECT_EQ(below->GetVelocityX(), 12.0f);
  EXPECT_TRUE(below->flag);
  EXPECT_EQ(right->GetX(), 488.0f);
  // The first wander point comes one update after the dart, from three
  // draws of the game's generator in order; the speed stays until then.
  SeedRand(77);
  const int legs = Rand() % 64;
  const int ahead = Rand() % 128;
  const int up = Rand() % 256;
  SeedRand(77);
  s->hurtFrames = 1;  // keep the bees from stinging
  TileObject* before = Layer()->GetSprite(S::IndexOf(Layer(), below));
  ASSERT_EQ(before, below);
  const float x = below->GetX();
  const float y = below->GetY();
  s->UpdateBees();
  // The walk goes down the layer: the later bee (below) picks first.
  EXPECT_EQ(below->legFrames, legs);
  EXPECT_EQ(below->wobbleA, x + static_cast<float>(ahead));
  EXPECT_EQ(below->wobbleB, y - static_cast<float>(up));
  EXPECT_EQ(below->GetVelocityX(), 12.0f);
  EXPECT_EQ(below->GetVelocityY(), 0.0f);
}

TEST_F(BalloonRules, BeeLeavesWhenItsWanderPointIsFarOut) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kBee, 500, 3000, 150)}));
  auto* bee = Find<LevelItem>(kBee);
  bee->active = false;
  bee->SetVelocity(12, 0);
  bee->legFrames = 5;
  bee->wobbleA = 1201.0f;
  h.ClearSoundCalls();
  s->UpdateBees();
  EXPECT_EQ(Count(kBee), 0);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

// The buzz loops while a bee is within 500 pixels and stops when none is.
TEST_F(BalloonRules, BuzzFollowsTheNearestBee) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kBee, 400, 6400, -100000)}));
  h.ClearSoundCalls();
  s->UpdateBees();
  EXPECT_FALSE(s->beeBuzzPlaying);
  Hero().SetPosition(400, 6899);  // 499 away
  s->UpdateBees();
  s->UpdateBees();
  EXPECT_TRUE(s->beeBuzzPlaying);
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_nearsightbee_buzz"), 1);
  Hero().SetPosition(400, 6900);
  s->UpdateBees();
  EXPECT_FALSE(s->beeBuzzPlaying);
}

// --- steering ----------------------------------------------------------------------------------------------

struct SteerCase {
  float vx, vy, dx, dy, accel;
  float wantX, wantY;  // the velocity after
};

class BalloonSteer : public BalloonRules, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(BalloonSteer, TurnsTowardTheOffsetAtTheGivenSpeed) {
  const SteerCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  TileObject o;
  o.SetVelocity(c.vx, c.vy);
  s->SteerToward(&o, c.dx, c.dy, c.accel, 12.0f);
  EXPECT_NEAR(o.GetVelocityX(), c.wantX, 1e-4);
  EXPECT_NEAR(o.GetVelocityY(), c.wantY, 1e-4);
  EXPECT_FALSE(std::isnan(o.GetVelocityX()));
}

// (12, 0) toward (0, 3) with accel 5: the pull is (0, 3), giving (12, 3),
// rescaled to 12. Moving away from the offset turns the pull a quarter and
// damps the old speed by 0.8. A zero offset, or a pull that cancels the
// speed, keeps the velocity.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BalloonSteer,
    ::testing::Values(SteerCase{12, 0, 0, 3, 5, 12.0f * 12.0f / std::sqrt(153.0f), 12.0f * 3.0f / std::sqrt(153.0f)},
                      SteerCase{12, 0, 0, 100, 5, 12.0f * 12.0f / 13.0f, 12.0f * 5.0f / 13.0f},
                      // away: v (-10, 0), offset (10, 0): pull (5, 0) turns to (0, 5) (c = 0 >= 0)
                      SteerCase{-10, 0, 10, 0, 5, -8.0f * 12.0f / std::sqrt(89.0f), 5.0f * 12.0f / std::sqrt(89.0f)},
                      SteerCase{3, 4, 0, 0, 5, 3, 4},
                      SteerCase{0, 0, 5, 0, 0, 0, 0}));

// Near its centre (less than 75 away) a firefly snaps onto the nearest
// circle point ahead of it; when every point is behind its motion it keeps
// steering.
TEST_F(BalloonRules, SteerAroundSnapsOntoTheCircle) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  LevelItem fly;
  fly.SetPosition(400 - 74, 5000);
  fly.SetVelocity(1, 0);  // toward the centre: the near points are ahead
  s->SteerAround(&fly, 400, 5000);
  EXPECT_TRUE(fly.flag);
  EXPECT_EQ(fly.param1, 12);  // (-60, 0)
  EXPECT_EQ(fly.GetX(), 340.0f);
  EXPECT_EQ(fly.GetVelocityX(), 0.0f);
  LevelItem away;
  away.SetPosition(400 - 74, 5000);
  away.SetVelocity(-12, 0);  // every circle point lies behind
  s->SteerAround(&away, 400, 5000);
  EXPECT_FALSE(away.flag);
  EXPECT_NEAR(std::hypot(away.GetVelocityX(), away.GetVelocityY()), 12.0f, 1e-4);
  LevelItem far;
  far.SetPosition(400 - 75, 5000);
  far.SetVelocity(1, 0);
  s->SteerAround(&far, 400, 5000);
  EXPECT_FALSE(far.flag);
}

TEST_F(BalloonRules, CircleHasTheTwentyFourPoints) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  const Point want[24] = {{60, 0},    {57, 15},   {51, 30},   {42, 42},   {29, 51},   {15, 57},
                          {0, 60},    {-15, 57},  {-30, 51},  {-42, 42},  {-51, 29},  {-57, 15},
                          {-60, 0},   {-57, -15}, {-51, -30}, {-42, -42}, {-29, -51}, {-15, -57},
                          {0, -60},   {15, -57},  {30, -51},  {42, -42},  {51, -29},  {57, -15}};
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(s->circle[i].x, want[i].x) << i;
    EXPECT_EQ(s->circle[i].y, want[i].y) << i;
  }
}

// --- fireflies ------------------------------------------------------------------------------------------------

class BalloonSwarm : public BalloonRules {
 protected:
  void SetUp() override {
    Park(Level(400, 7000, {Balloon(400, 6996, 4.0f, 50), [] {
                             BalloonThing f = Thing(BalloonThing::kFirefly, 430, 6990);
                             f.param1 = 20;
                             f.param2 = 20;
                             f.direction = 1;
                             return f;
                           }()}));
  }
};

// A swarm: the leader for 210 updates, eight followers for 217 ... 266,
// each with a glow of half translucency; nothing hurts for 210 updates and
// the balloon gets 240 updates of air, lit.
TEST_F(BalloonSwarm, StartsWithNineFirefliesAndTheirGlows) {
  auto* leader = Find<LevelItem>(kFirefly);
  h.ClearSoundCalls();
  s->UpdateFireflies();
  EXPECT_FALSE(leader->active);
  EXPECT_EQ(leader->legFrames, 210);
  EXPECT_TRUE(s->gameEnding);
  EXPECT_EQ(s->hurtFrames, 210);
  EXPECT_EQ(s->heldBalloon->lifeLeft, 240);
  SharedRef<Animation> lit;
  s->heldBalloon->GetPicture(&lit, 0);
  EXPECT_EQ(s->heldBalloon->animation.Get(), lit.Get());
  ASSERT_EQ(Count(kFirefly), 9);
  ASSERT_EQ(Count(kGlow), 9);
  for (int k = 0; k < 8; ++k) {
    auto* f = Find<LevelItem>(kFirefly, k + 1);
    EXPECT_EQ(f->legFrames, 217 + 7 * k);
    const float d = 200.0f + 32.0f * k;
    EXPECT_EQ(f->GetX(), leader->GetX() - (d - 100.0f)) << k;  // facing right: behind to the left
    EXPECT_EQ(f->GetY(), leader->GetY() - d) << k;
  }
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Find<LevelItem>(kGlow, k)->drawFlags, 8u);
  // The comment and the swarm sound (a firefly within 500).
  EXPECT_EQ(std::string(h.App().pendingSpeech), "sounds\\balloon\\voice\\ball_poscom05_vo.wav");
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_fireflies_swarm"), 1);
}

TEST_F(BalloonSwarm, NoSwarmDuringAnActionAFallOrAnotherSwarm) {
  auto* fly = Find<LevelItem>(kFirefly);
  s->heroState = S::kGrabbing;
  s->UpdateFireflies();
  EXPECT_TRUE(fly->active);
  s->heroState = S::kIdle;
  s->gameEnding = true;
  s->UpdateFireflies();
  EXPECT_TRUE(fly->active);
  s->gameEnding = false;
  s->ReleaseBalloon();
  s->UpdateFireflies();
  EXPECT_TRUE(fly->active);
}

// The leader's count ending clears gameEnding (even during a win) and the
// glows go at the end of that update; the fireflies leave at (8, -12) and
// are removed past x 830.
TEST_F(BalloonSwarm, EndsWithTheLeaderAndTheyFlyAway) {
  auto* leader = Find<LevelItem>(kFirefly);
  s->UpdateFireflies();
  int updates = 1;
  while (s->gameEnding && updates < 400) {
    s->UpdateFireflies();
    ++updates;
  }
  EXPECT_EQ(updates, 212);  // 210 counted after the start, then the end
  EXPECT_EQ(Count(kGlow), 0);
  EXPECT_EQ(leader->GetVelocityX(), 8.0f);
  EXPECT_EQ(leader->GetVelocityY(), -12.0f);
  EXPECT_EQ(Count(kFirefly), 9);
  for (int i = 0; i < 200 && Count(kFirefly) > 0; ++i) s->UpdateFireflies();
  EXPECT_EQ(Count(kFirefly), 0);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

// The case the glow's counted handle is for: in one pass the old leader's
// count ends (clearing gameEnding) and a lower firefly starts a new swarm,
// so the old glows stay while their leader flies off and leaves the layer.
// The glow of a firefly that has left goes; nothing reads freed memory.
TEST_F(BalloonSwarm, GlowOfADepartedFireflyIsRemovedWhenANewSwarmKeepsTheGlows) {
  auto* oldLeader = Find<LevelItem>(kFirefly);
  s->UpdateFireflies();
  ASSERT_EQ(Count(kGlow), 9);
  // A waiting firefly before the old leader in the layer, next to the hero.
  SharedRef<TileObject> fresh(new LevelItem());
  auto* waiting = static_cast<LevelItem*>(fresh.Get());
  waiting->type = kFirefly;
  waiting->param1 = 20;
  waiting->param2 = 20;
  waiting->SetLayer(Layer());
  waiting->SetPosition(Hero().GetX() + 10, Hero().GetY());
  Layer()->InsertSprite(fresh, 0);
  s->heroSpriteIndex += 1;
  waiting->active = false;  // not yet
  oldLeader->legFrames = 0;
  oldLeader->flag = false;
  s->gameEnding = true;
  // This pass: the leader ends (gameEnding false), then the waiting one,
  // lower in the layer, starts a new swarm.
  waiting->active = true;
  s->UpdateFireflies();
  EXPECT_FALSE(waiting->active);
  EXPECT_TRUE(s->gameEnding);
  const int glowsWithBoth = Count(kGlow);
  EXPECT_EQ(glowsWithBoth, 18);
  // The old leader flies off the side and is removed.
  oldLeader->SetPosition(829, oldLeader->GetY());
  s->UpdateFireflies();
  s->UpdateFireflies();
  EXPECT_EQ(S::IndexOf(Layer(), oldLeader), -1);
  EXPECT_EQ(Count(kGlow), 17);
  for (int i = 0; i < Count(kGlow); ++i) {
    auto* glow = Find<LevelItem>(kGlow, i);
    EXPECT_NE(glow->followed.Get(), static_cast<TileObject*>(oldLeader));
  }
}

// Three times a huge trigger parameter is formed without overflow: such a
// firefly starts a swarm wherever the hero is.
TEST_F(BalloonRules, FireflyWithHugeTriggerParameters) {
  BalloonThing fly = Thing(BalloonThing::kFirefly, 700, 3000);
  fly.param1 = INT32_MAX;
  fly.param2 = INT32_MAX;
  Park(Level(400, 7000, {Balloon(400, 6996), fly}));
  s->UpdateFireflies();
  EXPECT_FALSE(Find<LevelItem>(kFirefly)->active);
  EXPECT_TRUE(s->gameEnding);
}

TEST_F(BalloonRules, GlowFromALevelFileIsRemoved) {
  BalloonThing glow = Thing(BalloonThing::kBee, 300, 5000);
  Park(Level(400, 7000, {Balloon(400, 6996), glow}));
  Find<LevelItem>(kBee)->type = kGlow;  // a type-8 object that follows nothing
  s->gameEnding = true;
  s->UpdateFireflies();
  EXPECT_EQ(Count(kGlow), 0);
}

// --- removal --------------------------------------------------------------------------------------------------------

TEST_F(BalloonRules, RemoveLevelSpriteKeepsTheIndicesOnTheirSprites) {
  Park(Level(400, 7000, {Balloon(400, 6996), Balloon(100, 5000), Balloon(200, 5000), Balloon(300, 5000)}));
  TileObject* target = Layer()->GetSprite(3);
  s->targetSpriteIndex = 3;
  s->ReleaseBalloon();  // the sprite before the hero may go
  const int hero = s->heroSpriteIndex;
  s->RemoveLevelSprite(Layer(), 4);  // above both: nothing changes
  EXPECT_EQ(s->heroSpriteIndex, hero);
  EXPECT_EQ(s->targetSpriteIndex, 3);
  s->RemoveLevelSprite(Layer(), 0);  // below both
  EXPECT_EQ(s->heroSpriteIndex, hero - 1);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  EXPECT_EQ(Layer()->GetSprite(s->targetSpriteIndex), target);
  s->RemoveLevelSprite(Layer(), s->targetSpriteIndex);  // the target itself
  EXPECT_EQ(s->targetSpriteIndex, 2);
}

}  // namespace
