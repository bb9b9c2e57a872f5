// The Roof hero: the first fidget, rolling, stopping and skidding, ducking
// standing and rolling, the jumps and their boost, the transitions within
// one update, the tile collision, the cranes' stop lines and the help hint.
#include <set>

#include "roof_fixture.h"

namespace {

using namespace roof_fixture;

class RoofHero : public RoofTest {
 protected:
  // Parked on the flat test roof with the hero at (400, 415) and nothing
  // else, past his first fidget: standing, with time before the next one.
  void Standing(std::vector<RoofThing> things = {}, std::vector<RoofBuilding> more = {}) {
    Park(Flat(400, std::move(things), 120, std::move(more)));
    s->heroState = S::kStanding;
    s->idleTimer = 300;
    s->ShowPose(S::kPoseStand);
  }
  void Rolling(int facing = 1) {
    Standing();
    s->facing = facing;
    s->heroState = S::kRolling;
    s->heroPhase = 0;
    s->ShowPose(S::kPoseRoll);
  }
  // The hero's animation as the engine leaves it after its last frame.
  void AtLastFrame() { Hero().animFlags |= kAnimLastFrame; }
  // A fresh animation state: not ended.
  void Fresh() { Hero().animFlags = 0; }
};

TEST_F(RoofHero, FirstUpdateStartsTheFidget) {
  Park(Flat(400, {}));
  Tick();
  EXPECT_EQ(s->heroState, S::kFidgeting);
  EXPECT_TRUE(ShowsPose(S::kPoseFidget));
  EXPECT_EQ(Hero().GetFrame(), 0);
  // When it ends he stands, with the next fidget 0-511 updates away.
  AtLastFrame();
  s->UpdateHero();
  EXPECT_EQ(s->heroState, S::kStanding);
  EXPECT_TRUE(ShowsPose(S::kPoseStand));
  EXPECT_GE(s->idleTimer, 0);
  EXPECT_LE(s->idleTimer, 511);
}

TEST_F(RoofHero, RollsAtExactlySixteenFromTheFirstUpdateOfTheRoll) {
  Standing();
  h.KeyDown(0x27);
  Tick();
  ASSERT_EQ(s->heroState, S::kRolling);
  EXPECT_TRUE(ShowsPose(S::kPoseStart));
  EXPECT_EQ(PlaysOf("roof_wen_skate"), 0);  // carried out at the next engine update
  for (int i = 0; i < 6; ++i) {
    const float x = Hero().GetX();
    Tick();
    EXPECT_EQ(Hero().GetVelocityX(), 16.0f);
    EXPECT_EQ(Hero().GetX() - x, 16.0f) << i;
    EXPECT_EQ(s->heroState, S::kRolling);
  }
  EXPECT_EQ(PlaysOf("roof_wen_skate"), 1);
  // The start pose gives way to the roll.
  EXPECT_TRUE(ShowsPose(S::kPoseRoll));
  EXPECT_EQ(s->heroPhase, 0);
}

TEST_F(RoofHero, ReleaseStopsAtOnceAndTheStopPoseEndsStanding) {
  Rolling();
  h.KeyDown(0x27);
  Tick();
  h.KeyUp(0x27);
  const float x = Hero().GetX();
  Tick();
  EXPECT_EQ(s->heroState, S::kSkidding);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
  EXPECT_EQ(Hero().GetX(), x);
  EXPECT_TRUE(ShowsPose(S::kPoseStop));
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_skateboard_skid"), 0);
  ASSERT_TRUE(h.StepUntil([&] {
    s->Update();
    return s->heroState == S::kStanding;
  }, 20));
  EXPECT_TRUE(ShowsPose(S::kPoseStand));
  EXPECT_EQ(Hero().GetX(), x);
}

TEST_F(RoofHero, BothKeysHeldSkidByPointEightAPerUpdate) {
  Rolling();
  h.KeyDown(0x27);
  Tick();
  h.KeyDown(0x25);
  Tick();
  EXPECT_EQ(s->heroState, S::kSkidding);
  EXPECT_EQ(Hero().GetVelocityX(), 16.0f);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_skateboard_skid"), 1);
  float v = 16.0f;
  for (int i = 0; i < 2; ++i) {
    s->Update();
    v -= 0.8f;
    EXPECT_FLOAT_EQ(Hero().GetVelocityX(), v);
    h.Step(1);
  }
}

struct SkidCase {
  float vx;
  float after;
};
class RoofSkid : public RoofHero, public ::testing::WithParamInterface<SkidCase> {};

// Under 0.9 either way the skid stops dead.
TEST_P(RoofSkid, SlowsAndStopsBelowPointNine) {
  Standing();
  s->heroState = S::kSkidding;
  Place(400, kFloor, GetParam().vx, 0.0f);
  Fresh();
  s->HeroSkid();
  EXPECT_FLOAT_EQ(Hero().GetVelocityX(), GetParam().after);
  // The skid brakes harder downward too, while he still moves.
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), GetParam().vx != 0.0f ? 1.6f : 0.0f);
}
INSTANTIATE_TEST_SUITE_P(Speeds, RoofSkid,
                         ::testing::Values(SkidCase{1.8f, 1.0f}, SkidCase{1.6f, 0.0f}, SkidCase{-1.6f, 0.0f},
                                           SkidCase{-2.0f, -1.2f}, SkidCase{0.0f, 0.0f}));

TEST_F(RoofHero, DuckStandingHoldsAtFrameFourWithTheIdleTimerStill) {
  Standing();
  h.KeyDown(0x28);
  for (int i = 0; i < 10; ++i) {
    Tick();
    EXPECT_EQ(s->idleTimer, 300) << i;
  }
  EXPECT_TRUE(ShowsPose(S::kPoseDuck));
  EXPECT_EQ(s->duckState, 2);
  EXPECT_EQ(Hero().GetFrame(), 4);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_wen_hitsdeck"), 1);
  h.KeyUp(0x28);
  Tick();
  EXPECT_EQ(s->duckState, 0);
  EXPECT_EQ(s->idleTimer, 299);
}

TEST_F(RoofHero, DuckWhileRollingRunsDownDuckedUpAndRollsOn) {
  Rolling();
  h.KeyDown(0x27);
  h.KeyDown(0x28);
  std::vector<int> poses;
  auto note = [&] {
    for (int p = 0; p < S::kPoseCount; ++p) {
      if (ShowsPose(p) && (poses.empty() || poses.back() != p)) poses.push_back(p);
    }
  };
  for (int i = 0; i < 12; ++i) {
    Tick();
    note();
    EXPECT_EQ(s->heroState, S::kRolling);
    EXPECT_EQ(Hero().GetVelocityX(), 16.0f);
  }
  h.KeyUp(0x28);
  for (int i = 0; i < 12; ++i) {
    Tick();
    note();
  }
  EXPECT_EQ(poses, (std::vector<int>{S::kPoseRollDuckDown, S::kPoseRollDucked, S::kPoseRollDuckUp, S::kPoseRoll}));
  EXPECT_EQ(s->duckState, 0);
  EXPECT_EQ(s->heroPhase, 0);
  EXPECT_EQ(PlaysOf("roof_wen_hitsdeck"), 1);
}

struct JumpCase {
  const char* name;
  bool rolling;
  float net;  // per update while rising
};
class RoofJump : public RoofHero, public ::testing::WithParamInterface<JumpCase> {};

// The rise lasts while the rising pose plays; the landing pose comes twelve
// updates after it ended, and the jump ends where it began.
TEST_P(RoofJump, RisesAndLandsOnTime) {
  const JumpCase& c = GetParam();
  if (c.rolling) {
    Rolling();
    h.KeyDown(0x27);
    Tick();
  } else {
    Standing();
  }
  h.KeyDown(0x20);
  Tick();
  h.KeyUp(0x20);
  ASSERT_EQ(s->heroState, S::kJumping);
  EXPECT_TRUE(ShowsPose(S::kPoseJumpStart));
  int riseEnded = -1, landing = -1, end = -1;
  std::vector<float> rises;
  for (int u = 0; u < 60 && end < 0; ++u) {
    const float y = Hero().GetY();
    const int phase = s->heroPhase;
    Tick();
    if (phase == 1 && s->heroPhase == 1) rises.push_back(Hero().GetY() - y);
    if (phase == 1 && s->heroPhase == 3) riseEnded = u;
    if (landing < 0 && ShowsPose(S::kPoseJumpLand)) landing = u;
    if (s->heroState != S::kJumping) end = u;
  }
  ASSERT_GE(rises.size(), 5u);
  for (float r : rises) EXPECT_NEAR(r, c.net, 1e-3f);
  ASSERT_GE(riseEnded, 0);
  EXPECT_EQ(landing - riseEnded, 12);
  ASSERT_GT(end, landing);
  EXPECT_EQ(s->heroState, c.rolling ? S::kRolling : S::kStanding);
  EXPECT_EQ(g_roof_carry_over.jumpOrigin, -1);
  EXPECT_EQ(Hero().GetY(), kFloor);
  EXPECT_EQ(PlaysOf("roof_wen_jumpland"), 1);
}
INSTANTIATE_TEST_SUITE_P(Kinds, RoofJump,
                         ::testing::Values(JumpCase{"FromStanding", false, -3.2f}, JumpCase{"WhileRolling", true, -5.6f}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

struct BoostCase {
  int32_t origin;
  float vy;
};
class RoofBoost : public RoofHero, public ::testing::WithParamInterface<BoostCase> {};

// A trampoline under a rising hero adds a fifth of the rise to his speed.
TEST_P(RoofBoost, AddsAFifthOfTheRise) {
  Standing();
  s->heroState = S::kJumping;
  s->heroPhase = 1;
  g_roof_carry_over.jumpOrigin = GetParam().origin;
  Place(400, 300, 0.0f, 0.0f);
  Fresh();
  s->trampolineBoost = true;
  s->HeroJump();
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), GetParam().vy);
  s->trampolineBoost = false;
  s->HeroJump();
  EXPECT_FLOAT_EQ(Hero().GetVelocityY(), GetParam().origin != 0 ? -4.8f : -7.2f);
}
INSTANTIATE_TEST_SUITE_P(Origins, RoofBoost, ::testing::Values(BoostCase{1, -0.96f}, BoostCase{0, -1.44f}));

TEST_F(RoofHero, RollingJumpNeedsExactlyNoFallSpeed) {
  Rolling();
  h.KeyDown(0x27);
  h.KeyDown(0x20);
  h.Step(1);
  Hero().SetVelocity(16.0f, 0.5f);
  s->HeroRoll();
  EXPECT_EQ(s->heroState, S::kRolling);
  Hero().SetVelocity(16.0f, 0.0f);
  s->HeroRoll();
  EXPECT_EQ(s->heroState, S::kJumping);
  // From standing Space always jumps, falling or not.
  s->heroState = S::kStanding;
  Hero().SetVelocity(0.0f, 3.0f);
  s->HeroStand();
  EXPECT_EQ(s->heroState, S::kJumping);
}

struct StepCase {
  const char* name;
  int32_t state;
  int32_t idleTimer;
  std::vector<int> keys;
  int32_t nextState;
  int pose;
  int32_t facing;
};
class RoofTransitions : public RoofHero, public ::testing::WithParamInterface<StepCase> {};

// One update of the handler; later steps override earlier ones.
TEST_P(RoofTransitions, WithinOneUpdate) {
  const StepCase& c = GetParam();
  Standing();
  s->heroState = c.state;
  s->idleTimer = c.idleTimer;
  s->ShowPose(c.state == S::kFidgeting ? S::kPoseFidget : S::kPoseStand);
  for (int k : c.keys) h.KeyDown(k);
  h.Step(1);
  Fresh();
  s->UpdateHero();
  EXPECT_EQ(s->heroState, c.nextState);
  EXPECT_EQ(s->facing, c.facing);
  EXPECT_TRUE(ShowsPose(c.pose));
}
INSTANTIATE_TEST_SUITE_P(
    Table, RoofTransitions,
    ::testing::Values(StepCase{"RightStartsARoll", 0, 50, {0x27}, 1, S::kPoseStart, 1},
                      StepCase{"LeftStartsARollLeft", 0, 50, {0x25}, 1, S::kPoseStart, 0},
                      StepCase{"SpaceWithLeftJumps", 0, 50, {0x25, 0x20}, 2, S::kPoseJumpStart, 0},
                      StepCase{"IdleTimerOutTurnsTheRollIntoAFidget", 0, 0, {0x27}, 4, S::kPoseFidget, 1},
                      StepCase{"NothingHeldCountsDown", 0, 50, {}, 0, S::kPoseStand, 1},
                      StepCase{"FidgetRolls", 4, 0, {0x25}, 1, S::kPoseStart, 0},
                      StepCase{"FidgetDucks", 4, 0, {0x28}, 0, S::kPoseDuck, 1},
                      StepCase{"FidgetJumps", 4, 0, {0x20}, 2, S::kPoseJumpStart, 1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// --- tiles and cranes -------------------------------------------------------------------

struct FloorCase {
  float y;
  float vy;
  float landsAt;  // NaN: still in the air
};
class RoofFloors : public RoofHero, public ::testing::WithParamInterface<FloorCase> {};

// The roof's top row is 13: he lands at 32 x 13 - 1 when this update's fall
// reaches it.
TEST_P(RoofFloors, LandOnTheTopRow) {
  const FloorCase& c = GetParam();
  Standing();
  Place(400, c.y, 0.0f, c.vy);
  s->CollideHeroWithTiles();
  if (std::isnan(c.landsAt)) {
    EXPECT_EQ(Hero().GetY(), c.y);
    EXPECT_EQ(Hero().GetVelocityY(), c.vy);
  } else {
    EXPECT_EQ(Hero().GetY(), c.landsAt);
    EXPECT_EQ(Hero().GetVelocityY(), 0.0f);
  }
}
INSTANTIATE_TEST_SUITE_P(Falls, RoofFloors,
                         ::testing::Values(FloorCase{410.0f, 6.6f, 415.0f}, FloorCase{380.0f, 24.0f, NAN},
                                           FloorCase{395.0f, 24.0f, 415.0f}, FloorCase{415.0f, 1.6f, 415.0f},
                                           FloorCase{300.0f, 1.6f, NAN}));

TEST_F(RoofHero, WallStopsTheRightEdgeOneBeforeItsColumn) {
  Standing({}, {RoofBuilding{20, 23, 5, true}});
  // Column 20 begins at x 640.
  Place(590, kFloor, 16.0f, 0.0f);
  s->CollideHeroWithTiles();
  EXPECT_EQ(Hero().GetX() + 36.0f, 32.0f * 20 - 1);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
  EXPECT_EQ(Hero().GetY(), kFloor);
  // Moving left into it, his left edge stays one pixel into his column.
  Place(810, kFloor, -16.0f, 0.0f);
  s->CollideHeroWithTiles();
  EXPECT_EQ(Hero().GetX() - 36.0f, 32.0f * 24 + 1);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
}

TEST_F(RoofHero, RisingIntoACellPutsHimOnTopAndNoCeilingStopsHim) {
  Standing({}, {RoofBuilding{20, 23, 5, true}});
  // Inside the tower, rising: his feet's row is solid.
  Place(700, 300, 0.0f, -3.4f);
  s->CollideHeroWithTiles();
  EXPECT_EQ(Hero().GetY(), 9 * 32 - 1.0f);
  // Above the level and outside the grid nothing is solid.
  for (const Point p : {Point{700, -200}, Point{-300, 415}, Point{20000, 415}}) {
    Place(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f, 5.0f);
    s->CollideHeroWithTiles();
    EXPECT_EQ(Hero().GetY(), static_cast<float>(p.y));
    EXPECT_EQ(Hero().GetVelocityY(), 5.0f);
  }
}

struct CraneStopCase {
  const char* name;
  int32_t side;
  float x;
  float vx;
  float y;
  float stopsAt;  // NaN: not stopped
};
class RoofCraneStops : public RoofHero, public ::testing::WithParamInterface<CraneStopCase> {};

// A crane at L = 1000 whose box is 400 wide and ends at B = 544.
TEST_P(RoofCraneStops, AtTheLine150Inside) {
  const CraneStopCase& c = GetParam();
  RoofThing crane = Thing(RoofThing::kCrane, 1000, 544);
  crane.param1 = c.side;
  Standing({crane});
  Place(c.x, c.y, c.vx, 2.0f);
  s->StopAtCranes();
  if (std::isnan(c.stopsAt)) {
    EXPECT_EQ(Hero().GetX(), c.x);
    EXPECT_EQ(Hero().GetVelocityX(), c.vx);
  } else {
    EXPECT_EQ(Hero().GetX(), c.stopsAt);
    EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
    EXPECT_EQ(Hero().GetVelocityY(), 2.0f);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Lines, RoofCraneStops,
    ::testing::Values(CraneStopCase{"RightwardStopsAtL148", 0, 1140, 16, kFloor, 1148},
                      CraneStopCase{"RightwardFromTheLine", 0, 1150, 16, kFloor, 1148},
                      CraneStopCase{"RightwardShort", 0, 1130, 16, kFloor, NAN},
                      CraneStopCase{"RightwardPast", 0, 1151, 16, kFloor, NAN},
                      CraneStopCase{"RightwardLow", 0, 1140, 16, 424.0f, NAN},
                      CraneStopCase{"LeftwardOnSideZero", 0, 1160, -16, kFloor, NAN},
                      CraneStopCase{"MirrorStopsAtR148", 1, 1260, -16, kFloor, 1252},
                      CraneStopCase{"MirrorRightward", 1, 1240, 16, kFloor, NAN}),
    [](const ::testing::TestParamInfo<CraneStopCase>& info) { return std::string(info.param.name); });

// --- the help hint ------------------------------------------------------------------

TEST_F(RoofHero, HelpHintFirstPastTwelveThousandThenAtRandomAfter450) {
  Standing();
  s->heroState = 99;  // no handler: only the hint and the falls matter
  std::vector<int> said;
  for (int u = 1; u <= 4000; ++u) {
    Place(12100, 100, 0.0f, 0.0f);
    s->UpdateHero();
    if (g_roof_carry_over.helpHintTimer == 449) said.push_back(u);
  }
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[0], 1);
  EXPECT_TRUE(s->helpHintGiven);
  for (size_t i = 1; i < said.size(); ++i) EXPECT_GE(said[i] - said[i - 1], 450) << i;
  // With every part found there is nothing to hint.
  s->partsMask = S::kAllParts;
  const int32_t timer = g_roof_carry_over.helpHintTimer;
  for (int u = 0; u < 600; ++u) s->UpdateHero();
  EXPECT_EQ(g_roof_carry_over.helpHintTimer, timer);
}

TEST_F(RoofHero, HelpHintIsSaid) {
  Standing();
  Place(12100, 100, 0.0f, 0.0f);
  s->UpdateHero();
  h.Step(2);
  bool said = false;
  for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
    said = said || c.name == "sounds\\roof\\voice\\roof_helpring_vo.wav";
  }
  EXPECT_TRUE(said);
  EXPECT_FALSE(std::isnan(Hero().GetY()));
}

}  // namespace
