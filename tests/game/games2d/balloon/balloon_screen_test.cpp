// The Balloon screen: win and lose rules, the thresholds, the comments,
// the start sequence, the HUD's health bar, the hurt blink, unloading and
// levels without a hero.
#include <cstring>

#include "balloon_fixture.h"
#include "game/games2d/balloon/balloon_sounds.h"
#include "game/shell/save_data.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"
#include "sound/sound_database.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

using namespace balloon_fixture;
using S = BalloonScreen;

class BalloonScreenTest : public BalloonTest {
 protected:

  // The hero still, holding his balloon, at y.
  void HoldStillAt(float y) {
    Hero().SetPosition(400, y);
    Hero().SetVelocity(0, 0);
    s->heldBalloon->lift = 0.0f;
    s->heldBalloon->points = 0.0f;
  }
};

struct BonusCase {
  int secondsLeft;
  int bonus;
};

class BalloonWinBonus : public BalloonScreenTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BalloonWinBonus, PaysByTheClock) {
  const BonusCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();  // the first update starts the clock
  HoldStillAt(3599);
  s->clock->SetTime(0, c.secondsLeft / 60, c.secondsLeft % 60);
  const float before = s->points;
  h.ClearSoundCalls();
  Tick();
  EXPECT_EQ(s->points - before, static_cast<float>(c.bonus));
  EXPECT_EQ(s->winCountdown, 60);
  EXPECT_TRUE(s->gameEnding);
  EXPECT_FALSE(s->clock->IsRunning());
  SharedRef<Animation> lit;
  s->heldBalloon->GetPicture(&lit, 0);
  EXPECT_EQ(s->heldBalloon->animation.Get(), lit.Get());
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_wen_victory"), 1);
}

INSTANTIATE_TEST_SUITE_P(Clock, BalloonWinBonus,
                         ::testing::Values(BonusCase{61, 2000}, BonusCase{60, 1000}, BonusCase{31, 1000},
                                           BonusCase{30, 500}, BonusCase{1, 500}, BonusCase{0, 500}));

// The win needs the hero above 3600, holding a balloon and idle; then 60
// updates spent above 3200 win the game.
TEST_F(BalloonScreenTest, WinCountsOnlyUpdatesAbove3200) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();
  HoldStillAt(3599);
  // In an action (LungeLaunched goes on to LungeFalling) there is no win.
  s->heroState = S::kLungeLaunched;
  EXPECT_EQ(s->Update(), 0);
  EXPECT_EQ(s->winCountdown, 0);
  s->heroState = S::kIdle;
  EXPECT_EQ(s->Update(), 0);
  ASSERT_EQ(s->winCountdown, 60);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(s->Update(), 0);  // between 3200 and 3600
  EXPECT_EQ(s->winCountdown, 60);
  Hero().SetPosition(400, 3199);
  int result = 0;
  int updates = 0;
  while (result == 0 && updates < 100) {
    result = s->Update();
    ++updates;
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(updates, 60);
}

// Exactly 7892 starts the final fall (a hero left on the line would never
// move again); exactly 8192 has not fallen out; below it the game is lost.
TEST_F(BalloonScreenTest, ThresholdsAtTheBottom) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();
  s->ReleaseBalloon();
  Hero().SetPosition(400, 7892);
  Hero().SetVelocity(0, 0);
  EXPECT_EQ(s->Update(), 0);
  EXPECT_TRUE(s->gameEnding);
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[g_balloon_hero_facing * 30 + S::kEndGame].Get());
  EXPECT_EQ(Hero().GetY(), 7892.0f);  // the fall starts next update
  EXPECT_EQ(s->Update(), 0);
  EXPECT_EQ(Hero().GetY(), 7900.0f);
  Hero().SetPosition(400, 8192 - 8);
  EXPECT_EQ(s->Update(), 0);
  EXPECT_EQ(Hero().GetY(), 8192.0f);
  h.ClearSoundCalls();
  EXPECT_EQ(s->Update(), -3);
  h.Step(1);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 1);
}

TEST_F(BalloonScreenTest, HealthAtZeroLoses) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();
  s->heldBalloon->health = 0.0f;
  s->health = 0.5f;
  EXPECT_EQ(s->Update(), 0);
  s->health = 0.0f;
  EXPECT_EQ(s->Update(), -3);
}

// A hero just above the line still plays: his own update runs.
TEST_F(BalloonScreenTest, HeroAboveTheFinalLineStillPlays) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  Tick();
  Hero().SetPosition(400, 7891.5f);
  s->Update();
  EXPECT_FALSE(s->gameEnding);
  EXPECT_LT(Hero().GetY(), 7891.5f);
}

TEST_F(BalloonScreenTest, CommentRequestsAndTheirClock) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  // A commiseration replaces a pending praise; a praise waits behind one.
  s->commentClock = 0;
  s->RequestPositiveComment(true);
  EXPECT_TRUE(s->positiveCommentPending);
  EXPECT_GE(s->commentDelay, 15);
  EXPECT_LT(s->commentDelay, 30);
  s->RequestNegativeComment();
  EXPECT_TRUE(s->negativeCommentPending);
  EXPECT_FALSE(s->positiveCommentPending);
  EXPECT_EQ(s->commentDelay, 0);
  s->RequestPositiveComment(true);
  EXPECT_FALSE(s->positiveCommentPending);
  // The line comes when the gap allows, at the commiseration's priority.
  s->commentGap = 0;
  s->UpdateComments();
  EXPECT_EQ(h.App().pendingSpeechPriority, 8);
  EXPECT_EQ(s->commentClock, -105);
  EXPECT_EQ(s->commentGap, 90);
  EXPECT_GE(s->commentDelay, 300);
  EXPECT_LT(s->commentDelay, 600);
  // Refused in the update of the line and the 104 after it.
  for (int i = 0; i < 104; ++i) {
    s->UpdateComments();
    s->RequestNegativeComment();
    ASSERT_FALSE(s->negativeCommentPending) << i;
  }
  s->UpdateComments();
  s->RequestNegativeComment();
  EXPECT_TRUE(s->negativeCommentPending);
}

// Without force a praise is asked for one time in eight: (rand & 14) == 0.
TEST_F(BalloonScreenTest, UnforcedPraiseIsOneInEight) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  int taken = 0;
  for (int i = 0; i < 800; ++i) {
    s->commentClock = 0;
    s->negativeCommentPending = false;
    s->positiveCommentPending = false;
    s->RequestPositiveComment(false);
    taken += s->positiveCommentPending;
  }
  EXPECT_GT(taken, 60);
  EXPECT_LT(taken, 140);
}

// The tables: 13 praises without poscom05 (the swarm's own), 9
// commiserations without negcom01 and negcom02 (the bees' and the
// pigeons'), 5 neutral lines; every line is one of the game's sounds.
TEST_F(BalloonScreenTest, CommentTables) {
  const games2d::CommentTables& t = balloon::kComments;
  EXPECT_EQ(t.praise.count, 13);
  EXPECT_EQ(t.commiseration.count, 9);
  EXPECT_EQ(t.neutral.count, 5);
  EXPECT_EQ(t.praise.priority, 0);
  EXPECT_EQ(t.commiseration.priority, 8);
  EXPECT_EQ(t.neutral.priority, 0);
  auto known = [](const char* line) {
    for (const games2d::GameSound& g : balloon::kSounds) {
      if (strcasecmp(g.name, line) == 0) return true;
    }
    return false;
  };
  for (const games2d::CommentLines* kind : {&t.praise, &t.commiseration, &t.neutral}) {
    for (int i = 0; i < kind->count; ++i) {
      EXPECT_TRUE(known(kind->lines[i])) << kind->lines[i];
      EXPECT_EQ(strcasestr(kind->lines[i], "poscom05"), nullptr);
      EXPECT_EQ(strcasestr(kind->lines[i], "negcom01"), nullptr);
      EXPECT_EQ(strcasestr(kind->lines[i], "negcom02"), nullptr);
    }
  }
}

// A neutral line comes after 300 to 599 updates of nothing.
TEST_F(BalloonScreenTest, NeutralLineAfterTheDelay) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  const int delay = s->commentDelay;
  ASSERT_GE(delay, 300);
  ASSERT_LT(delay, 600);
  for (int i = 1; i < delay; ++i) s->UpdateComments();
  EXPECT_EQ(h.App().pendingSpeech[0], 0);
  s->UpdateComments();
  EXPECT_NE(strstr(h.App().pendingSpeech, "neutralcom"), nullptr);
}

class BalloonStart : public BalloonScreenTest {
 protected:
  // Updates from the end of Load to the first game update.
  int StartWait() {
    EXPECT_TRUE(h.StepUntil([this] { return s != nullptr; }, 20));
    int n = 0;
    while (s && s->firstUpdate && n < 200) {
      h.Step(1);
      ++n;
    }
    return n;
  }
};

TEST_F(BalloonStart, FirstAttemptWaitsHalfTheDelayAndSaysAnIntro) {
  Write(Level(400, 7000, {Balloon(400, 6996)}));
  Play(1, false, 2000000);
  const int n = StartWait();
  EXPECT_GE(n, 30);
  EXPECT_LE(n, 33);
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_intro"), 1);
}

TEST_F(BalloonStart, RetryWaitsTheWholeDelayWithoutAnIntro) {
  Write(Level(400, 7000, {Balloon(400, 6996)}));
  Play(1, true, 2000000);
  const int n = StartWait();
  EXPECT_GE(n, 60);
  EXPECT_LE(n, 63);
  h.Step(1);
  EXPECT_EQ(PlaysOf("ball_intro"), 0);
}

// The help page needs its art: these run on the demo tree and its level 1.
class BalloonHelpDemo : public BalloonTest {
 protected:
  BalloonHelpDemo() : BalloonTest(Demo()) {}
  void ClickPlayOnThePage() {
    ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == 18; }, 100));
    h.Step(40);  // the page's own start
    const wtbuild::FrontPoint play = wtbuild::ButtonCentre("HelpBalloonPlay");
    ASSERT_TRUE(play.Valid());
    h.Click(play.x, play.y);
    ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == 15; }, 30));
  }
};

// A player who never played Balloon: the help page first; Play on it
// starts the game with the completion word 1 saved, after 250,000
// microseconds instead of the usual second.
TEST_F(BalloonHelpDemo, FirstPlayShowsHelpAndSavesTheWord) {
  Play(1, false, 2000000, 0);
  ClickPlayOnThePage();
  int n = 0;
  while (s && s->firstUpdate && n < 200) {
    h.Step(1);
    ++n;
  }
  EXPECT_GE(n, 6);
  EXPECT_LE(n, 10);
  const std::vector<uint8_t> profile = h.FileBytes("Data/Tester.dat");
  ASSERT_EQ(profile.size(), static_cast<size_t>(SaveData::kProfileFileSize));
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 2], 1);
  EXPECT_EQ(h.App().saveData.completion[2], 1);
}

// The help button shows the page and the game goes on where it was: no
// new delay and no intro line.
TEST_F(BalloonHelpDemo, HelpButtonDuringPlay) {
  Play(1, false, 0);
  ASSERT_TRUE(WaitFirstUpdate());
  h.Step(5);
  const float y = Hero().GetY();
  const Rect r = s->helpButton->GetScreenRect();
  h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ClickPlayOnThePage();
  h.ClearSoundCalls();
  h.Step(3);
  EXPECT_LT(Hero().GetY(), y);
  EXPECT_EQ(PlaysOf("ball_intro"), 0);
  EXPECT_EQ(h.CurrentLayer(), 15);
}

TEST_F(BalloonStart, HomeButtonEndsTheGame) {
  Write(Level(400, 7000, {Balloon(400, 6996)}));
  Play(1, false, 0);
  StartWait();
  const Rect r = s->homeButton->GetScreenRect();
  h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  h.StepUntil([this] { return unloaded; }, 10);
  EXPECT_EQ(result, -1);
}

// A Space press made before the game began is dropped at the first update.
TEST_F(BalloonStart, SpaceBeforeTheStartIsDropped) {
  Write(Level(400, 7000, {Balloon(400, 6996), Balloon(400, 6940)}));
  Play(1, false, 2000000);
  ASSERT_TRUE(h.StepUntil([this] { return s != nullptr; }, 20));
  h.Step(5);
  h.Key(0x20);
  StartWait();
  h.Step(2);
  EXPECT_EQ(s->heroState, S::kIdle);
}

struct BarCase {
  float health;
  int shown;  // 0 good, 1 medium, 2 bad, -1 none
  int width;
  bool warning;
};

class BalloonHealthBar : public BalloonScreenTest, public ::testing::WithParamInterface<BarCase> {};

// Good above one half, medium above one quarter, bad (with the warning) at
// a quarter and below, none at 0; the shown width is 185 at most.
TEST_P(BalloonHealthBar, ChoosesAndSizes) {
  const BarCase& c = GetParam();
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  s->health = c.health;
  h.ClearSoundCalls();
  s->UpdateHealthBar();
  h.Step(1);
  Button* bars[3] = {s->healthBarGood, s->healthBarMedium, s->healthBarBad};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[i]->IsVisible(), i == c.shown) << i;
  if (c.shown >= 0) {
    EXPECT_EQ(bars[c.shown]->Width(), c.width);
    EXPECT_EQ(bars[c.shown]->GetRect().left, 342);
    EXPECT_EQ(bars[c.shown]->GetRect().top, 554);
  }
  EXPECT_EQ(PlaysOf("gen_health_warning"), c.warning ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, BalloonHealthBar,
                         ::testing::Values(BarCase{300, 0, 185, false}, BarCase{151, 0, 93, false},
                                           BarCase{150, 1, 92, false}, BarCase{76, 1, 46, false},
                                           BarCase{75, 2, 46, true}, BarCase{1, 2, 0, true},
                                           BarCase{0, -1, 0, false}, BarCase{-30, -1, 0, false},
                                           BarCase{900, 0, 185, false}, BarCase{3.0e38f, 0, 185, false}));

TEST_F(BalloonScreenTest, HurtBlinksEveryTwoUpdates) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  s->hurtFrames = 30;
  std::vector<uint32_t> flags;
  while (s->hurtFrames != 0) {
    s->UpdateHurtBlink();
    flags.push_back(Hero().drawFlags);
  }
  ASSERT_EQ(flags.size(), 30u);
  // See-through when the count before the step is 0 or 1 modulo 4, so
  // from 30: opaque, then see-through twice, opaque twice ...; opaque at
  // the end.
  const std::vector<uint32_t> start = {0, 8, 8, 0, 0, 8, 8};
  EXPECT_EQ(std::vector<uint32_t>(flags.begin(), flags.begin() + 7), start);
  EXPECT_EQ(flags[26], 8u);  // from 4
  EXPECT_EQ(flags[28], 0u);  // from 2
  EXPECT_EQ(flags[29], 0u);
}

TEST_F(BalloonScreenTest, PointsTruncateTowardZero) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  s->points = 123.9f;
  EXPECT_EQ(s->GetPoints(), 123);
  s->points = -4.5f;
  EXPECT_EQ(s->GetPoints(), -4);
  s->points = 1.0e30f;
  EXPECT_EQ(s->GetPoints(), INT32_MAX);
  s->SetPoints(77);
  s->UpdatePointsText();
  EXPECT_STREQ(s->pointsLabel->GetText(), "77");
}

// Unload releases the game's 58 sounds; a bee buzz that loops when the
// game ends leaves no voice playing.
TEST_F(BalloonScreenTest, UnloadReleasesTheSoundsAndSilencesTheBuzz) {
  Park(Level(400, 7000, {Balloon(400, 6996), Trigger(BalloonThing::kBee, 400, 6800, -100000)}));
  Tick();
  Tick();
  ASSERT_TRUE(s->beeBuzzPlaying);
  h.Step(2);
  ASSERT_FALSE(h.PlayingVoices().empty());
  h.ClearSoundCalls();
  stop = true;
  h.Step(3);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(h.SoundCalls(harness::SoundCall::Kind::Unload).size(), 58u);
  for (const std::string& v : h.PlayingVoices()) EXPECT_EQ(v.find("ball_nearsightbee_buzz"), std::string::npos) << v;
}

// A level without a marker, or a level number outside 1-3, still plays:
// the hero stands at the camera, on a layer of his own when the view has
// none.
TEST_F(BalloonScreenTest, LevelWithoutAHeroGetsOne) {
  BalloonLevel level = Level(300, 6000, {Balloon(300, 5996)});
  level.things.erase(level.things.begin());  // no marker
  Write(level);
  ASSERT_TRUE(h.Start([this] {
    for (int n : {1, 4}) {
      BalloonScreen screen;
      screen.level = n;
      screen.Load();
      s = &screen;
      EXPECT_TRUE(screen.hero);
      EXPECT_NE(screen.HeroLayer(), nullptr);
      if (screen.HeroLayer()) {
        EXPECT_EQ(screen.HeroLayer()->GetSprite(screen.heroSpriteIndex), screen.hero.Get());
      }
      for (int i = 0; i < 5; ++i) screen.Update();
      screen.Unload();
      s = nullptr;
    }
    unloaded = true;
  }));
  EXPECT_TRUE(h.StepUntil([this] { return unloaded; }, 50));
}

}  // namespace
