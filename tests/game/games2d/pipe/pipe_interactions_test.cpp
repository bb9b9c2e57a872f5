// What the Pipe hero meets: fruit and health, the plunger, clogs and their
// hint, plunging in its six phases, switches and gates, and the plunge of a
// level whose hero lies in another layer than its clogs.
#include "pipe_fixture.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

constexpr int kEnter = 0x0D;

class PipeMeets : public PipeTest {
 protected:
  // Steps the hero until his plunge phase (or state) changes; the new phase.
  int NextPhase(int maxUpdates = 30) {
    const int from = s->heroPhase;
    const int state = s->heroState;
    for (int i = 0; i < maxUpdates && s->heroPhase == from && s->heroState == state; ++i) HeroTick();
    return s->heroPhase;
  }
  void ParkWith(std::vector<PipeThing> things, float x = 300) {
    Park(Level(Room(), x, kStandY, std::move(things)));
    s->facing = 1;
    Place(x, kStandY);
  }
};

struct FruitCase {
  float points;
  const char* sound;  // null: none
};

class PipeFruit : public PipeMeets, public ::testing::WithParamInterface<FruitCase> {};

TEST_P(PipeFruit, SoundByPoints) {
  const FruitCase& c = GetParam();
  ParkWith({Pickup(300, kFloorY, c.points)});
  h.ClearSoundCalls();
  s->CheckPickups();
  h.Step(1);
  EXPECT_EQ(s->points, c.points);
  EXPECT_EQ(Count(S::kTypePickup), 0);
  int fruitPlays = 0;
  for (const char* f : {"cherry", "banana", "melon", "sberry", "apple", "grapes"}) {
    fruitPlays += PlaysOf(std::string("gen_") + f + "_getpoints");
  }
  if (c.sound) {
    EXPECT_EQ(PlaysOf(c.sound), 1) << c.points;
    EXPECT_EQ(fruitPlays, 1);
  } else {
    EXPECT_EQ(fruitPlays, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, PipeFruit,
                         ::testing::Values(FruitCase{100, "gen_cherry"}, FruitCase{99, "gen_banana"},
                                           FruitCase{75, "gen_banana"}, FruitCase{50, "gen_melon"},
                                           FruitCase{25, "gen_sberry"}, FruitCase{10, "gen_apple"},
                                           FruitCase{5, "gen_grapes"}, FruitCase{4, nullptr}));

struct HealthCase {
  float before, gain, after;
  bool powerUp;
  bool barShrunk;
};

class PipeHealth : public PipeMeets, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(PipeHealth, GainCapAndBar) {
  const HealthCase& c = GetParam();
  ParkWith({Pickup(300, kFloorY, 0, c.gain)});
  s->health = c.before;  // the bar still shows full health
  h.ClearSoundCalls();
  s->CheckPickups();
  h.Step(1);
  EXPECT_EQ(s->health, c.after);
  EXPECT_EQ(PlaysOf("gen_health_powerup"), c.powerUp ? 1 : 0);
  const int width = s->healthBarGood->GetRect().Width() + s->healthBarMedium->GetRect().Width() +
                    s->healthBarBad->GetRect().Width();
  EXPECT_EQ(width != 3 * 185, c.barShrunk);
}

INSTANTIATE_TEST_SUITE_P(Gain, PipeHealth,
                         ::testing::Values(HealthCase{100, 0.5f, 100.5f, true, false},
                                           HealthCase{100, -10, 90, false, true},
                                           HealthCase{390, 50, 400, true, false}));

TEST_F(PipeMeets, ASecondPlungerStaysInTheLevel) {
  PipeThing plunger = Thing(K::kPlunger, 300, kFloorY);
  ParkWith({plunger, plunger});
  s->CheckPickups();
  EXPECT_TRUE(s->hasPlunger);
  EXPECT_EQ(s->plungerIcon->GetDrawMode(), 0);
  EXPECT_EQ(Count(S::kTypePickup), 1);
  h.Step(1);
  EXPECT_EQ(PlaysOf("drain_wen_grabplunger"), 1);
}

TEST_F(PipeMeets, SidewaysPlungeRunsPhasesZeroTwoFourAndUsesThePlunger) {
  ParkWith({Thing(K::kClog, 340, kFloorY), Thing(K::kPlunger, 300, kFloorY)});
  s->CheckPickups();
  ASSERT_TRUE(s->hasPlunger);
  TileObject* clog = Find(S::kTypeClog);
  h.Key(kEnter);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kPlunging);
  EXPECT_EQ(s->heroPhase, 0);
  EXPECT_EQ(s->facing, 1);  // the clog is to his right
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[30 + S::kPlungeStart].Get());
  EXPECT_EQ(s->targetClog.Get(), clog);
  EXPECT_EQ(NextPhase(), 2);
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[30 + S::kPlungeMiddle].Get());
  EXPECT_EQ(clog->animation.Get(), S::Picture(pipe_game::kPlungedRight).Get());
  EXPECT_EQ(NextPhase(), 4);
  EXPECT_EQ(Count(S::kTypeClog), 0);
  EXPECT_TRUE(s->hasPlunger);
  NextPhase();
  EXPECT_EQ(s->heroState, S::kStanding);
  EXPECT_FALSE(s->hasPlunger);
  EXPECT_EQ(s->plungerIcon->GetDrawMode(), 8);
  h.Step(1);
  EXPECT_EQ(PlaysOf("drain_broc_plunge"), 1);
}

// On a ladder, a clog below him: phases one, three, five, back to climbing.
TEST_F(PipeMeets, PlungeOnALadderRunsPhasesOneThreeFive) {
  std::vector<std::string> rows = Room();
  for (int r = 1; r <= 9; ++r) rows[r][10] = 'H';
  Park(Level(rows, 336, 200, {Thing(K::kClog, 336, 260)}));
  Place(336, 200, S::kClimbing);
  s->hasPlunger = true;
  h.Key(kEnter);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kPlunging);
  EXPECT_EQ(s->heroPhase, 1);
  EXPECT_EQ(s->facing, 1);  // the clog is lower: down
  EXPECT_EQ(NextPhase(), 3);
  EXPECT_EQ(NextPhase(), 5);
  EXPECT_EQ(Count(S::kTypeClog), 0);
  NextPhase();
  EXPECT_EQ(s->heroState, S::kClimbing);
  EXPECT_EQ(s->heroPhase, 0);
  EXPECT_FALSE(s->hasPlunger);
}

TEST_F(PipeMeets, NoPlungerNoPlunge) {
  ParkWith({Thing(K::kClog, 340, kFloorY)});
  h.Key(kEnter);
  HeroTick();
  EXPECT_NE(s->heroState, S::kPlunging);
  EXPECT_EQ(Count(S::kTypeClog), 1);
}

// Enter in mid-air beside a clog: he hangs where he is while he plunges.
TEST_F(PipeMeets, PlungeInMidAirHoldsHimStill) {
  ParkWith({Thing(K::kClog, 340, 200)});
  Place(300, 150);
  Hero().SetVelocity(0, 10);
  s->hasPlunger = true;
  h.Key(kEnter);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kPlunging);
  const float y = Hero().GetY();
  for (int i = 0; i < 5; ++i) HeroTick();
  EXPECT_EQ(Hero().GetY(), y);
  EXPECT_EQ(Hero().GetVelocityY(), 0.0f);
}

TEST_F(PipeMeets, SwitchTurnsBeforeThePlungeStarts) {
  ParkWith({Thing(K::kClog, 340, kFloorY), Linked(K::kSwitch, 290, kFloorY, 4), Linked(K::kGate, 600, kFloorY, 4)});
  s->hasPlunger = true;
  LevelItem* gate = Find(S::kTypeGate, 1);
  ASSERT_NE(gate, nullptr);
  h.Key(kEnter);
  HeroTick();
  EXPECT_EQ(gate->param1, 1);
  EXPECT_EQ(s->heroState, S::kPlunging);
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[30 + S::kPlungeStart].Get());
  h.Step(1);
  EXPECT_EQ(PlaysOf("drain_switch_flip"), 1);
  EXPECT_EQ(PlaysOf("drain_pathway_open"), 1);
}

TEST_F(PipeMeets, SecondSwitchPressClosesTheGates) {
  ParkWith({Linked(K::kSwitch, 300, kFloorY, 4), Linked(K::kGate, 600, kFloorY, 4), Linked(K::kGate, 700, kFloorY, 4),
            Linked(K::kGate, 800, kFloorY, 5)});
  EXPECT_TRUE(s->TurnSwitchInReach());
  EXPECT_EQ(Find(S::kTypeGate, 1, 0)->param1, 1);
  EXPECT_EQ(Find(S::kTypeGate, 1, 1)->param1, 1);
  EXPECT_EQ(Find(S::kTypeGate, 1, 2)->param1, 0);
  EXPECT_TRUE(s->TurnSwitchInReach());
  EXPECT_EQ(Find(S::kTypeGate, 1, 0)->param1, 0);
  EXPECT_EQ(Find(S::kTypeGate, 1, 1)->param1, 0);
}

// Two closed gates in his way: only the one met first (the last in the
// layer) pushes him out.
TEST_F(PipeMeets, OnlyTheFirstGateIsPushedOutOf) {
  ParkWith({Linked(K::kGate, 320, kFloorY, 1), Linked(K::kGate, 340, kFloorY, 1)});
  Hero().SetVelocity(4.5f, 0);
  s->CollideWithGates();
  EXPECT_EQ(Hero().GetX(), 296.0f);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
}

TEST_F(PipeMeets, OpenGatesDoNotBlock) {
  ParkWith({Linked(K::kGate, 340, kFloorY, 1, 1)});
  Hero().SetVelocity(4.5f, 0);
  s->CollideWithGates();
  EXPECT_EQ(Hero().GetX(), 300.0f);
  EXPECT_EQ(Hero().GetVelocityX(), 4.5f);
}

TEST_F(PipeMeets, ClogHintFirstTimeThenRarelyAfter150) {
  ParkWith({Thing(K::kClog, 360, kFloorY)});
  const std::string hint = "sounds\\pipe\\voice\\pipe_helpenter_vo.wav";
  h.App().pendingSpeech[0] = 0;
  s->CollideWithClogs();
  EXPECT_TRUE(s->helpHintGiven);
  EXPECT_EQ(g_pipe_hint_timer, 1);
  EXPECT_EQ(std::string(h.App().pendingSpeech), hint);
  EXPECT_EQ(h.App().pendingSpeechPriority, 32);
  h.App().pendingSpeech[0] = 0;
  for (int i = 0; i < 10; ++i) s->CollideWithClogs();
  EXPECT_EQ(g_pipe_hint_timer, 11);
  EXPECT_EQ(std::string(h.App().pendingSpeech), "");
  // Past 150 near-updates, a draw with rand() & 255 == 0 says it again.
  uint32_t seed = 1;
  for (;; ++seed) {
    SeedRand(seed);
    if ((Rand() & 255) == 0) break;
  }
  g_pipe_hint_timer = 151;
  SeedRand(seed);
  s->CollideWithClogs();
  EXPECT_EQ(g_pipe_hint_timer, 1);
  EXPECT_EQ(std::string(h.App().pendingSpeech), hint);
}

// The marker lies in slot 1, the clogs in slot 0. The clog that was found is
// the one animated and removed, even when a pick-up of the hero's layer
// goes mid-plunge; nothing else of either layer goes.
TEST_F(PipeMeets, LayerConflictRemovesTheFoundClog) {
  PipeLevel level = Level(Room(), 300, kStandY);
  PipeThing marker = level.things[0];
  marker.slot = 1;
  PipeThing before = Pickup(700, kFloorY, 25);
  before.slot = 1;
  PipeThing after = Pickup(800, kFloorY, 50);
  after.slot = 1;
  // Slot 0: a pick-up and two clogs; slot 1: a pick-up, the hero, a pick-up.
  level.things = {before, marker, after, Pickup(900, kFloorY, 10), Thing(K::kClog, 600, kFloorY),
                  Thing(K::kClog, 340, kFloorY)};
  Park(level);
  s->facing = 1;
  Place(300, kStandY);
  ASSERT_EQ(s->HeroLayer(), Layer(1));
  ASSERT_EQ(Count(S::kTypeClog, 0), 2);
  TileObject* far = Find<TileObject>(S::kTypeClog, 0, 0);
  TileObject* near = Find<TileObject>(S::kTypeClog, 0, 1);
  ASSERT_EQ(near->GetX(), 340.0f);
  s->hasPlunger = true;
  h.Key(kEnter);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kPlunging);
  EXPECT_EQ(s->targetClog.Get(), near);
  EXPECT_EQ(s->targetSpriteIndex, 2);
  // A pick-up of his layer collected mid-plunge.
  LevelItem* fruit = Find(S::kTypePickup, 1, 0);
  fruit->SetPosition(300, kFloorY);
  NextPhase();
  EXPECT_EQ(Count(S::kTypePickup, 1), 1);
  EXPECT_EQ(s->targetSpriteIndex, 2);
  EXPECT_EQ(near->animation.Get(), S::Picture(pipe_game::kPlungedRight).Get());
  NextPhase();
  EXPECT_EQ(Count(S::kTypeClog, 0), 1);
  EXPECT_EQ(Find<TileObject>(S::kTypeClog, 0, 0), far);
  EXPECT_EQ(Count(S::kTypePickup, 0), 1);
  EXPECT_EQ(Count(S::kTypePickup, 1), 1);
  ASSERT_EQ(Layer(1)->GetSprite(s->heroSpriteIndex), s->hero.Get());
  NextPhase();
  EXPECT_EQ(s->heroState, S::kStanding);
}

// The clog leaves its layer by other means mid-plunge: the plunge ends
// without it.
TEST_F(PipeMeets, ClogGoneMidPlungeEndsCleanly) {
  ParkWith({Thing(K::kClog, 340, kFloorY)});
  s->hasPlunger = true;
  h.Key(kEnter);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kPlunging);
  Layer(0)->RemoveSprite(S::IndexOf(Layer(0), s->targetClog.Get()));
  for (int i = 0; i < 60 && s->heroState == S::kPlunging; ++i) HeroTick();
  EXPECT_EQ(s->heroState, S::kStanding);
  EXPECT_FALSE(s->targetClog);
  EXPECT_EQ(Layer(0)->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

}  // namespace
