// The Pipe creatures: leg lengths and turns, walls and gates, the jump
// frames that lift the hero clear, one sound per pass with draws only in
// hearing, damage once per 60 updates, the gate hold, the fly's wobble and
// the inchworm's switch turns.
#include "pipe_fixture.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

struct LegCase {
  int32_t type;
  int32_t param;
  int32_t leg;
};

class PipeLegs : public ::testing::TestWithParam<LegCase> {};

TEST_P(PipeLegs, LengthIn64BitsKeptInRange) {
  EXPECT_EQ(S::LegLength(GetParam().type, GetParam().param), GetParam().leg);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PipeLegs,
    ::testing::Values(LegCase{S::kTypeAnt, 30, 30}, LegCase{S::kTypeFly, 30, 30}, LegCase{S::kTypeInchworm, 30, 120},
                      LegCase{S::kTypeSpider, 1, 1}, LegCase{S::kTypeSpider, 30, 40}, LegCase{S::kTypeAnt, -5, 0},
                      LegCase{S::kTypeInchworm, 0x7FFFFFFF, 1000000}, LegCase{S::kTypeSpider, 0x7FFFFFFF, 1000000},
                      LegCase{S::kTypeInchworm, -0x7FFFFFFF, 0}, LegCase{S::kTypeAnt, 0, 0}));

TEST(PipeLegs, SixTimesForTheTurnedInchworm) {
  EXPECT_EQ(S::ScaledLeg(20, 6), 120);
  EXPECT_EQ(S::ScaledLeg(0x7FFFFFFF, 6), 1000000);
}

class PipeCreatures : public PipeTest {
 protected:
  void ParkWith(std::vector<PipeThing> things, float heroX = 100) {
    Park(Level(Room(), heroX, kStandY, std::move(things)));
    Place(heroX, kStandY);
    s->facing = 1;
  }
};

// A leg lasts its length plus one update, then the creature turns.
TEST_F(PipeCreatures, LegLastsItsLengthPlusOne) {
  ParkWith({Mover(K::kAnt, 500, kFloorY, 3, 0)});
  LevelItem* ant = Find(S::kTypeAnt);
  std::vector<float> vx;
  for (int i = 0; i < 9; ++i) {
    s->UpdateAnts();
    vx.push_back(ant->GetVelocityX());
  }
  EXPECT_EQ(vx, (std::vector<float>{2, 2, 2, 2, -2, -2, -2, -2, 2}));
  EXPECT_EQ(ant->GetX(), 500.0f + 2 * 4 - 2 * 4 + 2);
  EXPECT_EQ(ant->animation.Get(), S::Picture(pipe_game::kAntRight).Get());
}

// Both legs 0: vertical, reversing every update.
TEST_F(PipeCreatures, NoLegsStepsBackAndForth) {
  ParkWith({Mover(K::kInchworm, 500, 200, 0, 0)});
  LevelItem* worm = Find(S::kTypeInchworm);
  s->UpdateInchworms();
  EXPECT_EQ(worm->GetY(), 200.5f);
  s->UpdateInchworms();
  EXPECT_EQ(worm->GetY(), 200.0f);
  EXPECT_EQ(worm->animation.Get(), S::Picture(pipe_game::kInchUp).Get());
}

TEST_F(PipeCreatures, TurnsAtABugStopInTheFloor) {
  std::vector<std::string> rows = Room();
  rows[10][12] = 'W';
  Park(Level(rows, 100, kStandY, {Mover(K::kAnt, 363, kFloorY, 50, 0)}));
  LevelItem* ant = Find(S::kTypeAnt);
  s->UpdateAnts();
  // The new leg's right turn and the bounce cancel: it faces left.
  EXPECT_EQ(ant->GetVelocityX(), -2.0f);
  EXPECT_EQ(ant->GetX(), 361.0f);
}

struct GateBounceCase {
  const char* name;
  int32_t type;
  float x, vx;
  float gateX;
  bool bounces;
};

class PipeGateBounce : public PipeCreatures, public ::testing::WithParamInterface<GateBounceCase> {};

TEST_P(PipeGateBounce, ClosedGates) {
  const GateBounceCase& c = GetParam();
  ParkWith({Mover(static_cast<K>(c.type == S::kTypeAnt ? K::kAnt : K::kInchworm), c.x, kFloorY, 50, 0),
            Linked(K::kGate, c.gateX, kFloorY, 1)});
  LevelItem* creature = Find(c.type);
  creature->SetVelocity(c.vx, 0);
  EXPECT_EQ(s->BounceCreature(creature, S::ObjectBox(*creature)), c.bounces);
  EXPECT_EQ(creature->GetVelocityX(), c.bounces ? -c.vx : c.vx);
}

INSTANTIATE_TEST_SUITE_P(
    Speed, PipeGateBounce,
    ::testing::Values(
        // The worm's box is x +- 32, the gate's gx +- 32.
        GateBounceCase{"SlowRightAtTheGatesNearEdge", S::kTypeInchworm, 300, 0.5f, 310, true},
        GateBounceCase{"SlowRightPastTheNearEdge", S::kTypeInchworm, 320, 0.5f, 310, false},
        GateBounceCase{"SlowLeftAtTheGatesFarEdge", S::kTypeInchworm, 320, -0.5f, 310, true},
        GateBounceCase{"SlowLeftBeforeTheFarEdge", S::kTypeInchworm, 300, -0.5f, 310, false},
        GateBounceCase{"FastAlways", S::kTypeAnt, 320, 2.0f, 310, true},
        GateBounceCase{"NoOverlap", S::kTypeAnt, 200, 2.0f, 310, false}),
    [](const ::testing::TestParamInfo<GateBounceCase>& info) { return info.param.name; });

struct RaiseCase {
  int frame;
  bool jumping;
  bool touches;
};

class PipeJumpRaise : public PipeCreatures, public ::testing::WithParamInterface<RaiseCase> {};

// A box 19 to 34 pixels above his feet.
TEST_P(PipeJumpRaise, BottomRaisedByFrame) {
  ParkWith({}, 300);
  Hero().SetAnimation(s->heroAnimations[30 + S::kStandJump], GetParam().frame);
  s->heroState = GetParam().jumping ? S::kJumping : S::kStanding;
  EXPECT_EQ(s->CreatureTouchesHero(Rect{290, 285, 310, 300}, 0, 0, 0, 0), GetParam().touches);
}

INSTANTIATE_TEST_SUITE_P(Frames, PipeJumpRaise,
                         ::testing::Values(RaiseCase{4, true, true}, RaiseCase{5, true, true},
                                           RaiseCase{6, true, false}, RaiseCase{7, true, false},
                                           RaiseCase{10, true, false}, RaiseCase{11, true, false},
                                           RaiseCase{12, true, true}, RaiseCase{13, true, true},
                                           RaiseCase{7, false, true}));

// Frame 7: the bottom of his box 52 pixels above his feet.
TEST_F(PipeCreatures, FrameSevenClearsFiftyTwoPixels) {
  ParkWith({}, 300);
  Hero().SetAnimation(s->heroAnimations[30 + S::kStandJump], 7);
  s->heroState = S::kJumping;
  EXPECT_FALSE(s->CreatureTouchesHero(Rect{290, 267, 310, 290}, 0, 0, 0, 0));
  EXPECT_TRUE(s->CreatureTouchesHero(Rect{290, 266, 310, 290}, 0, 0, 0, 0));
}

struct DamageCase {
  K kind;
  int32_t type;
  float damage;
};

class PipeDamage : public PipeCreatures, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PipeDamage, OncePerSixtyUpdates) {
  const DamageCase& c = GetParam();
  ParkWith({Mover(c.kind, 300, c.kind == K::kFly ? 280.0f : kFloorY, 100, 0)}, 300);
  auto pass = [&] {
    switch (c.type) {
      case S::kTypeAnt: s->UpdateAnts(); break;
      case S::kTypeSpider: s->UpdateSpiders(); break;
      case S::kTypeInchworm: s->UpdateInchworms(); break;
      default: s->UpdateFlies(); break;
    }
  };
  pass();
  EXPECT_EQ(s->health, 400.0f - c.damage);
  EXPECT_EQ(s->hurtFrames, 60);
  EXPECT_TRUE(s->negativeCommentPending);
  pass();
  EXPECT_EQ(s->health, 400.0f - c.damage);
  s->hurtFrames = 0;
  pass();
  EXPECT_EQ(s->health, 400.0f - 2 * c.damage);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PipeDamage,
                         ::testing::Values(DamageCase{K::kAnt, S::kTypeAnt, 20}, DamageCase{K::kSpider, S::kTypeSpider, 40},
                                           DamageCase{K::kInchworm, S::kTypeInchworm, 20},
                                           DamageCase{K::kFly, S::kTypeFly, 20}));

// Two flies in hearing and one far away: two draws, and one buzz even when
// both draws would allow it.
TEST_F(PipeCreatures, OneSoundPerPassDrawsOnlyInHearing) {
  ParkWith({Mover(K::kFly, 500, 100, 50, 0), Mover(K::kFly, 600, 100, 50, 0), Mover(K::kFly, 900, 100, 50, 0)},
           300);
  uint32_t seed = 1;
  for (;; ++seed) {
    SeedRand(seed);
    const int a = Rand();
    const int b = Rand();
    const int c = Rand();
    if ((a & 31) == 0 && (b & 31) == 0 && a != b && c != a && c != b) break;
  }
  RandCounter draws;
  draws.Start(seed);
  h.ClearSoundCalls();
  s->UpdateFlies();
  EXPECT_EQ(draws.Count(), 2);
  h.Step(1);
  EXPECT_EQ(PlaysOf("drain_fly_buzz"), 1);
  // Out of hearing: no draw at all.
  for (int i = 0; i < 3; ++i) Find(S::kTypeFly, 0, i)->SetPosition(2000, 100);
  draws.Start(seed);
  s->UpdateFlies();
  EXPECT_EQ(draws.Count(), 0);
}

// Spiders and inchworms sound like ants, with passes of their own.
TEST_F(PipeCreatures, EachPassHasItsOwnAllowance) {
  ParkWith({Mover(K::kAnt, 500, kFloorY, 50, 0), Mover(K::kSpider, 550, 200, 0, 50)}, 300);
  uint32_t seed = 1;
  for (;; ++seed) {
    SeedRand(seed);
    const int a = Rand();
    const int b = Rand();
    if ((a & 63) == 0 && (b & 63) == 0 && a != b) break;
  }
  SeedRand(seed);
  h.ClearSoundCalls();
  s->UpdateAnts();
  s->UpdateSpiders();
  h.Step(1);
  EXPECT_EQ(PlaysOf("drain_ants_move"), 2);
  EXPECT_EQ(PlaysOf("drain_spider_move"), 0);
}

// A creature strictly inside a closed gate holds still, and the creatures
// of its kind below it in the layer wait too.
TEST_F(PipeCreatures, GateHoldEndsThePass) {
  ParkWith({Mover(K::kAnt, 700, kFloorY, 50, 0), Mover(K::kAnt, 400, 300, 50, 0), Linked(K::kGate, 400, kFloorY, 1)});
  LevelItem* lower = Find(S::kTypeAnt, 0, 0);
  LevelItem* held = Find(S::kTypeAnt, 0, 1);
  s->UpdateAnts();
  EXPECT_EQ(held->GetX(), 400.0f);
  EXPECT_EQ(lower->GetX(), 700.0f);
  EXPECT_EQ(lower->legFrames, 0);
  // Open, they move.
  s->ToggleGates(1);
  s->UpdateAnts();
  EXPECT_NE(held->GetX(), 400.0f);
  EXPECT_EQ(lower->GetX(), 702.0f);
}

// Placed at y = c, a fly goes to c + 25 and swings between c - 25 and
// c + 25.
TEST_F(PipeCreatures, FlyWobblesTwentyFiveEachSide) {
  ParkWith({Mover(K::kFly, 500, 200, 1000, 0)}, 100);
  LevelItem* fly = Find(S::kTypeFly);
  float low = 200, high = 200;
  for (int i = 0; i < 200; ++i) {
    s->UpdateFlies();
    low = std::min(low, fly->GetY());
    high = std::max(high, fly->GetY());
    if (i == 24) {
      EXPECT_EQ(fly->GetY(), 225.0f);
    }
  }
  EXPECT_EQ(low, 175.0f);
  EXPECT_EQ(high, 225.0f);
  EXPECT_EQ(fly->GetX(), 500.0f + 3 * 200);
}

// An inchworm over a switch: it rears up, turns the switch at frame 18
// (its leg then 6 x param1), and walks on when the turn ends.
TEST_F(PipeCreatures, InchwormTurnsTheSwitchAtFrameEighteen) {
  ParkWith({Mover(K::kInchworm, 500, kFloorY, 20, 0), Linked(K::kSwitch, 500, kFloorY, 3),
            Linked(K::kGate, 800, kFloorY, 3)});
  LevelItem* worm = Find(S::kTypeInchworm);
  LevelItem* gate = Find(S::kTypeGate, 1);
  // Some way into a leg to the right.
  worm->legFrames = 10;
  worm->SetVelocity(0.5f, 0);
  s->UpdateInchworms();
  ASSERT_FALSE(worm->active);
  EXPECT_EQ(worm->animation.Get(), S::Picture(pipe_game::kInchTurnRight).Get());
  const float x = worm->GetX();
  while (worm->GetFrame() < 18) {
    h.Step(1);
    s->UpdateInchworms();
    EXPECT_EQ(worm->GetX(), x);
    if (worm->GetFrame() < 18) {
      EXPECT_EQ(gate->param1, 0);
    }
  }
  EXPECT_EQ(gate->param1, 1);
  EXPECT_EQ(worm->legFrames, 120);
  ASSERT_TRUE(h.StepUntil([&] {
    s->UpdateInchworms();
    return worm->active;
  }, 20));
  EXPECT_EQ(worm->animation.Get(), S::Picture(pipe_game::kInchRight).Get());
}

// It leaves the switch alone when a gate of its group would shut on the
// hero.
TEST_F(PipeCreatures, InchwormSparesAGateOnTheHero) {
  ParkWith({Mover(K::kInchworm, 500, kFloorY, 20, 0), Linked(K::kSwitch, 500, kFloorY, 3),
            Linked(K::kGate, 124, kFloorY, 3)},
           100);
  LevelItem* worm = Find(S::kTypeInchworm);
  s->UpdateInchworms();
  s->UpdateInchworms();
  EXPECT_TRUE(worm->active);
  const Rect probe{S::ObjectBox(*worm).left + 24, S::ObjectBox(*worm).top, S::ObjectBox(*worm).right - 24,
                   S::ObjectBox(*worm).bottom};
  EXPECT_FALSE(s->InchwormCanTurnSwitch(probe));
  Hero().SetPosition(300, kStandY);
  EXPECT_TRUE(s->InchwormCanTurnSwitch(probe));
}

// Creatures without a picture have empty boxes: they touch nothing and are
// never held in a gate; they still move.
TEST_F(PipeCreatures, WithoutArtTheyTouchNothing) {
  PipeThing ant = Mover(K::kAnt, 300, kFloorY, 50, 0);
  ant.noArt = true;
  ParkWith({ant, Linked(K::kGate, 300, kFloorY, 1)}, 300);
  LevelItem* a = Find(S::kTypeAnt);
  ASSERT_EQ(a->animation.Get(), nullptr);
  s->UpdateAnts();
  EXPECT_EQ(s->health, 400.0f);
  EXPECT_NE(a->GetX(), 300.0f);
}

}  // namespace
