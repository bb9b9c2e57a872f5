// The Air screen on the 3D screen frame, on the running application with
// the demo data: a scripted world stands in for the Air world where the
// frame's own behaviour is clearer that way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/games3d/air/air_screen.h"
#include "game/games3d/air/air_test_support.h"
#include "game/games3d/world3d.h"
#include "game/harness/harness.h"
#include "game/shell/help_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"
#include "sound/sound_database.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/hud3d.h"

namespace {

using harness::Harness;

harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

// A world whose player the test drives.
class ScriptedWorld : public World3D {
 public:
  // The counter belongs to the test and must outlive the world, since it is read after the world
  // is gone.
  explicit ScriptedWorld(int* deletions) : deletions_(deletions) {}
  ~ScriptedWorld() override { ++*deletions_; }
  void Update() override {
    // Counted before the script runs, so a script sees 1 at the first update. The clock is noted
    // first as well, showing what the screen had set before this update.
    ++updates;
    clockSeen.push_back(clockSeconds);
    // A world without a script keeps its speed at 0 and never ends by itself; those tests leave
    // through the home button.
    if (script) script(*this);
  }
  float GetHealthRatio() override { return ratio; }
  Vec3* GetPlayerPosition(Vec3* out) override {
    *out = Vec3(0.0f, 6.0f, z);
    return out;
  }
  float GetPlayerSpeed() override { return speed; }
  int GetPoints() override { return points; }
  void SetPoints(int p) override { points = p; }

  std::function<void(ScriptedWorld&)> script;
  int updates = 0;
  std::vector<int> clockSeen;
  float ratio = 1.0f;
  float speed = 0.0f;
  float z = 0.0f;
  int points = 0;

 private:
  int* deletions_;
};

// Replaces just the making of the world, so loading, running and leaving are AirScreen's own code.
// The made pointer lets a test reach the world as soon as LoadLevel has built it.
class ScriptedAirScreen : public AirScreen {
 public:
  ScriptedAirScreen(ScriptedWorld** made, int* deletions) : made_(made), deletions_(deletions) {}

 protected:
  World3D* BuildWorld(File*, int level) override {
    auto* w = new ScriptedWorld(deletions_);
    // The level file is not read here, so the index has to be stored by hand for the tests that
    // check it.
    w->level = level;
    *made_ = w;
    return w;
  }

 private:
  ScriptedWorld** made_;
  int* deletions_;
};

struct Attempt {
  int startPoints = 0;
  int level = 0;
  bool hero = true;
  // True by default, which skips the spoken intro and its wait. Tests of the first start set it to
  // false.
  bool retry = true;
};

class AirScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.App().saveData.SetPlayerName("Ann");
    // Help already seen, unless a test says otherwise.
    h.App().saveData.completion[4] = 1;
  }

  // Runs one attempt of the scripted screen in the game thread.
  void StartScripted(Attempt a, std::function<void(ScriptedWorld&)> script = {}) {
    // The attempt and the script are captured by value because the body goes on running after this
    // function has returned.
    ASSERT_TRUE(h.Start([this, a, script] {
      ScriptedAirScreen s(&world, &deletions);
      // The points are set before LoadLevel, which has them ready for the world it builds.
      s.SetPoints(a.startPoints);
      s.LoadLevel(a.level, a.hero);
      // The world exists from LoadLevel on, so an update made inside LoadLevel runs without the
      // script but is still counted.
      world->script = script;
      s.retry = a.retry;
      screen = &s;
      s.Load();
      result = s.Run();
      points = s.GetPoints();
      s.Unload();
      // DetachWorld deletes the world, so the points are taken from the screen before this, and
      // the test's world pointer must not be used afterwards.
      s.DetachWorld();
      detachedWorld = s.world;
      // The screen is a local of the body, so the pointer is cleared before it would dangle; tests
      // check it for null before using it.
      screen = nullptr;
    }));
  }

  // The real screen with the Air world of the demo levels.
  void StartReal(Attempt a) {
    ASSERT_TRUE(h.Start([this, a] {
      AirScreen s;
      s.SetPoints(a.startPoints);
      s.LoadLevel(a.level, a.hero);
      s.retry = a.retry;
      realScreen = &s;
      s.Load();
      result = s.Run();
      points = s.GetPoints();
      s.Unload();
      s.DetachWorld();
      realScreen = nullptr;
    }));
  }

  bool RunUntilDone(int max = 3000) {
    return h.StepUntil([this] { return h.BodyDone(); }, max);
  }

  static std::vector<std::string> AllSounds() {
    std::vector<std::string> v = airtest::AirObjectSounds();
    v.push_back(AirScreen::kIntroLines[0]);
    v.push_back(AirScreen::kIntroLines[1]);
    return v;
  }

  // Counts how many of the listed sounds the database knows, which makes a sound left behind after
  // leaving show up as a number above 0.
  int Registered() {
    int n = 0;
    for (const std::string& s : AllSounds()) n += GetSoundDatabase()->FindRecord(s.c_str()) != 0;
    return n;
  }

  static void ClickAt(Harness& h, const wtbuild::Box& b) { h.Click(b.CentreX(), b.CentreY()); }

  Harness h{Demo()};
  ScriptedWorld* world = nullptr;
  ScriptedAirScreen* screen = nullptr;
  AirScreen* realScreen = nullptr;
  // A marker that is not null and is never dereferenced, so the later check for null proves that
  // DetachWorld cleared the screen's pointer.
  World3D* detachedWorld = reinterpret_cast<World3D*>(1);
  int deletions = 0;
  int result = 0;
  int points = -1;
};

TEST(Screen3DValues, NeedlesAndTheBar) {
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(0.0f), 0);
  // 0.25 is the plane's start speed. From 0.35 on the needle stays at its last frame, 9, which is
  // also where the boosted 0.9375 ends.
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(0.25f), 6);
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(0.35f), 9);
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(0.9375f), 9);
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(-1.0f), 0);
  // Converting NaN, or a float too large for an int, to an int is undefined in C++, so the
  // function has to deal with such values before it converts.
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(NAN), 0);
  EXPECT_EQ(Screen3D::SpeedNeedleFrame(1e30f), 9);
  // trunc(z x 11 / (L - 60)), 0..11.
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(0.0f, 800.0f), 0);
  // 370 x 11 / 740 is 5.5, cut to 5; 739 gives 10.98 and still shows 10.
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(370.0f, 800.0f), 5);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(739.0f, 800.0f), 10);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(740.0f, 800.0f), 11);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(2000.0f, 800.0f), 11);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(-5.0f, 800.0f), 0);
  // A track no longer than the margin: over as soon as the player is on it.
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(0.0f, 60.0f), 11);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(5.0f, 10.0f), 11);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(-1.0f, 10.0f), 0);
  EXPECT_EQ(Screen3D::ProgressNeedleFrame(NAN, 800.0f), 0);
  EXPECT_EQ(Screen3D::HealthBarWidth(1.0f, 150), 150);
  EXPECT_EQ(Screen3D::HealthBarWidth(0.5f, 150), 75);
  EXPECT_EQ(Screen3D::HealthBarWidth(0.7f, 150), 105);
  EXPECT_EQ(Screen3D::HealthBarWidth(2.0f, 150), 150);
  EXPECT_EQ(Screen3D::HealthBarWidth(-1.0f, 150), 0);
  EXPECT_EQ(Screen3D::HealthBarWidth(NAN, 150), 0);
  EXPECT_EQ(Screen3D::HealthBarFrame(1.0f), 0);
  EXPECT_EQ(Screen3D::HealthBarFrame(0.51f), 0);
  // The limits belong to the lower band: exactly 0.5 gives frame 1 and exactly 0.25 gives frame 2.
  EXPECT_EQ(Screen3D::HealthBarFrame(0.5f), 1);
  EXPECT_EQ(Screen3D::HealthBarFrame(0.26f), 1);
  EXPECT_EQ(Screen3D::HealthBarFrame(0.25f), 2);
  EXPECT_EQ(Screen3D::HealthBarFrame(0.0f), 2);
}

TEST_F(AirScreenTest, LostEndsWithMinusTwoInTwoDimensionsWithTheWorldDeletedOnce) {
  StartScripted({}, [](ScriptedWorld& w) {
    if (w.updates == 40) w.SetLost();
  });
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -2);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(h.App().GetWorld(), nullptr);
  EXPECT_EQ(detachedWorld, nullptr);
  EXPECT_EQ(h.Picture().width, 800);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(AirScreenTest, AWorldLostAndWonInOneUpdateWasLost) {
  StartScripted({}, [](ScriptedWorld& w) {
    if (w.updates == 10) {
      // Won is set first, so the result shows that a loss takes precedence and not merely that the
      // first flag counts.
      w.SetWon();
      w.SetLost();
    }
  });
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -2);
}

TEST_F(AirScreenTest, AWinGivesTwoWithTheFinalPointsAfterASecond) {
  int wonAt = 0;
  StartScripted({120, 0, true, true}, [&](ScriptedWorld& w) {
    if (w.updates == 20) {
      // Points added in the winning update itself must still reach the screen: 120 + 500 = 620.
      w.points += 500;
      w.SetWon();
      wonAt = h.Updates();
    }
  });
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, 2);
  EXPECT_EQ(points, 620);
  // The last picture stays a second, then one update and the switch.
  EXPECT_GE(h.Updates() - wonAt, 30);
  EXPECT_LE(h.Updates() - wonAt, 36);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(deletions, 1);
}

TEST_F(AirScreenTest, HomeEndsAtOnceInTwoDimensions) {
  StartScripted({});
  h.Step(10);
  // The width tells the modes apart: 640 is the 3D game and 800 the front end in two dimensions.
  EXPECT_EQ(h.Picture().width, 640);
  EXPECT_EQ(h.CurrentLayer(), 0);
  ClickAt(h, wtbuild::hud3d::kHome);
  const int clickedAt = h.Updates();
  ASSERT_TRUE(RunUntilDone(20));
  EXPECT_EQ(result, -1);
  // Home skips the second of waiting that follows a win.
  EXPECT_LE(h.Updates() - clickedAt, 5);
  EXPECT_EQ(h.Picture().width, 800);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(deletions, 1);
}

TEST_F(AirScreenTest, TheClockShowsThreeMinutesUntilThePlayerMoves) {
  StartScripted({}, [](ScriptedWorld& w) {
    if (w.updates == 60) w.speed = 0.25f;
  });
  // Stops short of the world's 60th update, in which the script sets a speed.
  h.Step(55);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->clockStarted);
  EXPECT_STREQ(screen->timerText->GetTimeText(), "3:00");
  // The updates of LoadLevel and Start come before the screen's first.
  ASSERT_GT(world->clockSeen.size(), 10u);
  for (size_t i = 2; i < world->clockSeen.size(); ++i) EXPECT_EQ(world->clockSeen[i], 180) << i;
  h.Step(40);
  EXPECT_TRUE(screen->clockStarted);
  EXPECT_LT(screen->timerText->TotalSeconds(), 180);
  // About 35 updates have passed since the player moved, a little over one second, so the clock
  // has lost one or two.
  EXPECT_GE(screen->timerText->TotalSeconds(), 178);
  // The world is given the same seconds that the HUD shows, so a time bonus agrees with what the
  // player sees.
  EXPECT_EQ(world->clockSeen.back(), screen->timerText->TotalSeconds());
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(AirScreenTest, TheBarChangesOnlyWithItsWidthAndTheNeedlesFollow) {
  StartScripted({}, [](ScriptedWorld& w) {
    if (w.updates == 5) w.ratio = 0.5f;
    if (w.updates == 10) w.ratio = 0.25f;
    if (w.updates == 15) w.ratio = 0.8f;
    if (w.updates == 20) {
      w.speed = 0.35f;
      // Past the end of the track, where the progress needle has to stay at its last frame, 11.
      w.z = w.GetLength() + 10;
    }
  });
  h.Step(3);
  ASSERT_NE(screen, nullptr);
  Button* bar = screen->healthBar;
  const int full = screen->healthBarFullWidth;
  EXPECT_EQ(full, wtbuild::hud3d::kHealthBar.w);
  EXPECT_EQ(bar->Width(), full);
  EXPECT_EQ(bar->GetFrame(), 0);
  // The script changes the ratio at update 5. Waiting for one more update makes sure the screen
  // has read it.
  h.StepUntil([&] { return world->updates >= 6; });
  EXPECT_EQ(bar->Width(), 75);
  EXPECT_EQ(bar->GetFrame(), 1);
  h.StepUntil([&] { return world->updates >= 11; });
  EXPECT_EQ(bar->GetFrame(), 2);
  // 0.25 x 150 is 37.5, shown as 38: the width is rounded, not cut.
  EXPECT_EQ(bar->Width(), 38);
  h.StepUntil([&] { return world->updates >= 21; });
  EXPECT_EQ(bar->GetFrame(), 0);
  // The bar has to grow again as well: 0.8 x 150 is 120, and frame 0 returns.
  EXPECT_EQ(bar->Width(), 120);
  EXPECT_EQ(screen->speedNeedle->GetFrame(), 9);
  EXPECT_EQ(screen->progressNeedle->GetFrame(), 11);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(AirScreenTest, TheFirstGameShowsHelpSavesAndThenSpeaksTheIntro) {
  // Not yet seen, which brings up the help page; retry set to false is what allows the intro.
  h.App().saveData.completion[4] = 0;
  StartScripted({0, 0, true, false});
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 18; }, 60));
  // The intro must not be waiting while help is open, or it would be spoken over the page.
  EXPECT_EQ(h.App().pendingSpeech[0] == '\0' ||
                std::string(h.App().pendingSpeech).find("air_intro") == std::string::npos,
            true);
  // Taken with help open and compared after it closes, so it covers both the help page and the
  // wait during the intro.
  const int worldUpdates = world->updates;
  h.Step(40);
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("helpairPlayGame");
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 0; }, 30));
  EXPECT_EQ(h.App().saveData.completion[4], 1);
  const std::vector<uint8_t> profile = h.FileBytes("Data/Ann.dat");
  ASSERT_EQ(profile.size(), 312u);
  // The entries are four bytes each, so entry 4 starts 16 bytes in, and its lowest byte comes
  // first.
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 4], 1);
  // Then the intro line, and 2.5 seconds in which the world stands still.
  h.Step(2);
  const std::string said = h.App().currentSpeech;
  EXPECT_TRUE(said.find("air_intro1_vo") != std::string::npos ||
              said.find("air_intro2_vo") != std::string::npos)
      << said;
  EXPECT_EQ(world->updates, worldUpdates);
  // With the 2 updates above this makes 72, just short of the 75 in 2.5 seconds. The next 10 go
  // past the end of the wait.
  h.Step(70);
  EXPECT_EQ(world->updates, worldUpdates);
  h.Step(10);
  EXPECT_GT(world->updates, worldUpdates);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(AirScreenTest, ARetryShowsNoHelpAndSpeaksNoIntro) {
  StartScripted({0, 0, true, true});
  h.Step(5);
  EXPECT_EQ(h.CurrentLayer(), 0);
  EXPECT_GE(world->updates, 3);
  EXPECT_EQ(std::string(h.App().currentSpeech).find("air_intro"), std::string::npos);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(AirScreenTest, HelpGivesMinusOneAndComesBackWithoutASecondIntro) {
  StartScripted({0, 0, true, false});
  // The intro of the first start and its wait.
  h.Step(90);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->firstStart);
  ClickAt(h, wtbuild::hud3d::kHelp);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 18; }, 30));
  const int during = world->updates;
  h.Step(40);
  EXPECT_EQ(world->updates, during);
  // Forgets the first intro, so the loop below sees just what was played since help was closed.
  h.ClearSoundCalls();
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("helpairPlayGame");
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 0; }, 30));
  // Start moves the world on by one update as the screen comes back.
  EXPECT_EQ(world->updates, during + 1);
  h.Step(5);
  // Back in the game, still in 3D, the world going on.
  EXPECT_EQ(h.Picture().width, 640);
  EXPECT_GT(world->updates, during);
  for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
    EXPECT_EQ(c.name.find("air_intro"), std::string::npos);
  }
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(AirScreenTest, TheScreenPassesItsPointsToTheWorldAndShowsThem) {
  StartScripted({250, 1, false, true}, [](ScriptedWorld& w) {
    if (w.updates == 8) w.points += 75;
  });
  h.Step(12);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(world->level, 1);
  // 250 were handed to the world and 75 added there. The text and the screen's own count both have
  // to follow the world.
  EXPECT_STREQ(screen->pointsText->GetText(), "325");
  EXPECT_EQ(screen->points, 325);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(points, 325);
}

TEST_F(AirScreenTest, LevelIndexesOutsideTheThreeLevelsAreTheNearest) {
  for (int level : {-40, 7}) {
    SCOPED_TRACE(level);
    Harness local{Demo()};
    local.App().saveData.completion[4] = 1;
    int seen = -1;
    int health = 0;
    ASSERT_TRUE(local.Start([&] {
      AirScreen s;
      // Neither Load nor Run is called: LoadLevel alone builds the world, and DetachWorld has to
      // be enough to remove it.
      s.LoadLevel(level, true);
      seen = s.world->level;
      health = static_cast<int>(s.world->GetHealthRatio() * 10);
      s.DetachWorld();
    }));
    local.StepUntil([&] { return local.BodyDone(); }, 50);
    // -40 becomes level 0 and 7 becomes level 2.
    EXPECT_EQ(seen, level < 0 ? 0 : 2);
    EXPECT_EQ(health, 10);
  }
}

TEST_F(AirScreenTest, TheRealScreenBuildsTheHudAndTheCompanionsIcon) {
  StartReal({0, 0, false, true});
  h.Step(10);
  ASSERT_NE(realScreen, nullptr);
  EXPECT_NE(realScreen->bottomPanel, nullptr);
  // Compares pointers, which relies on LoadPicture giving the same picture again for a path
  // already loaded.
  EXPECT_EQ(realScreen->healthIcon->GetAnimation().Get(),
            LoadPicture(AirScreen::kCompanionHealthPicture).Get());
  EXPECT_EQ(realScreen->healthBarFullWidth, wtbuild::hud3d::kHealthBar.w);
  EXPECT_EQ(Registered(), 52);
  EXPECT_EQ(h.Plays().size() > 0, true);
  bool engine = false;
  // Plays() gives names in lower case, so the path is written that way here.
  for (const std::string& p : h.Plays()) engine |= p == "sounds\\air\\sfx\\air_plane_fly.wav";
  EXPECT_TRUE(engine);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Registered(), 0);
}

}  // namespace
