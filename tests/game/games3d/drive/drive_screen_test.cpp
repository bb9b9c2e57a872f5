// The Drive screen on the 3D screen frame, on the running application with
// the demo data: what Drive does differently from the frame (its world and
// level files, the countdown from the first update, theme 7, its help page
// and completion word, its 63 sounds and intro lines), and a data tree
// without the Drive game's files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/games3d/drive/drive_test_support.h"
#include "game/games3d/services3d.h"
#include "game/shell/help_screen.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/clock.h"
#include "sound/sound_database.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/game_art.h"
#include "tools/wtbuild/hud3d.h"

namespace {

using harness::Harness;

harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

// A Drive world that notes its deletion and runs a script after each of
// its updates.
class ScriptedDriveWorld : public art3d::DeletionCounted<DriveWorld> {
 public:
  using DeletionCounted::DeletionCounted;
  // The count goes up before the script runs, so a script that tests for updates == 100 acts once
  // the hundredth update is complete, and the world's next update is the first to see what it
  // changed.
  void Update() override {
    DriveWorld::Update();
    ++updates;
    if (script) script(*this);
  }
  std::function<void(ScriptedDriveWorld&)> script;
  int updates = 0;
};

// Puts a ScriptedDriveWorld where the screen would make a plain DriveWorld. The raw pointer goes
// out through made so that a test can reach the world, but the test does not own it. A null
// levelFile keeps the file that DriveScreen picks for the level.
class ScriptedDriveScreen : public DriveScreen {
 public:
  ScriptedDriveScreen(ScriptedDriveWorld** made, int* deletions, const char* levelFile = nullptr)
      : made_(made), deletions_(deletions), levelFile_(levelFile) {}

 protected:
  DriveWorld* NewWorld() override {
    auto* w = new ScriptedDriveWorld(deletions_);
    *made_ = w;
    return w;
  }
  const char* LevelFile(int level) const override {
    return levelFile_ ? levelFile_ : DriveScreen::LevelFile(level);
  }

 private:
  ScriptedDriveWorld** made_;
  int* deletions_;
  const char* levelFile_;
};

// One start of the screen. The level counts from 0, so 2 is the third level, and a levelFile that
// does not exist forces a generated street.
struct Attempt {
  int startPoints = 0;
  int level = 0;
  bool retry = true;
  const char* levelFile = nullptr;
};

class DriveScreenTest : public ::testing::Test {
 protected:
  explicit DriveScreenTest(harness::Options o = Demo()) : h(o) {}

  void SetUp() override {
    h.App().saveData.SetPlayerName("Ann");
    // Help already seen, unless a test says otherwise.
    h.App().saveData.completion[DriveScreen::kGameIndex] = 1;
  }

  // Gives the harness the whole life of one screen as its body. The lambda copies a and script
  // because the body goes on in later steps, after Start has returned and its parameters are gone.
  // LoadLevel must come before the script is set, as it makes the world. DetachWorld follows
  // Unload, and screen points at a local of the body, so it goes back to null before that local
  // ends.
  void Start(Attempt a, std::function<void(ScriptedDriveWorld&)> script = {}) {
    ASSERT_TRUE(h.Start([this, a, script] {
      ScriptedDriveScreen s(&world, &deletions, a.levelFile);
      s.SetPoints(a.startPoints);
      s.LoadLevel(a.level);
      if (world) world->script = script;
      s.retry = a.retry;
      screen = &s;
      s.Load();
      loaded = true;
      result = s.Run();
      points = s.GetPoints();
      s.Unload();
      s.DetachWorld();
      screen = nullptr;
    }));
  }

  // The step limit turns a game that does not end into a failed expectation instead of a hang.
  bool RunUntilDone(int max = 3000) {
    return h.StepUntil([this] { return h.BodyDone(); }, max);
  }

  // Asks the database for each name. The list also holds the two intro lines, which count only
  // while they are registered, so a fresh load gives 63 and a game that has said one of them gives
  // 64.
  int Registered() {
    int n = 0;
    for (const std::string& s : drivetest::DriveSounds()) n += GetSoundDatabase()->FindRecord(s.c_str()) != 0;
    return n;
  }

  static void ClickAt(Harness& h, const wtbuild::Box& b) { h.Click(b.CentreX(), b.CentreY()); }

  Harness h;
  // Filled in by NewWorld and usable only while the screen's world lives; a deletions count of 1
  // means that it is gone.
  ScriptedDriveWorld* world = nullptr;
  DriveScreen* screen = nullptr;
  bool loaded = false;
  int deletions = 0;
  int result = 0;
  int points = -1;
};

TEST_F(DriveScreenTest, LoadRegistersTheSixtyThreeSoundsAndLeavesTheLoopsSilent) {
  Start({});
  // The body sets screen before it calls Load, so loaded is the flag to wait for: only then are
  // the sounds registered and ready to be counted.
  h.StepUntil([&] { return loaded; }, 30);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Registered(), 63);
  EXPECT_EQ(h.App().musicTheme, 7);
  h.Step(3);
  for (const std::string& p : h.Plays()) {
    EXPECT_EQ(p.find("_loop.wav"), std::string::npos) << p;
  }
  EXPECT_EQ(screen->healthIcon->GetAnimation().Get(), LoadPicture(Screen3D::kHealthPicture).Get());
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(deletions, 1);
}

TEST_F(DriveScreenTest, TheCountdownRunsFromTheFirstUpdateWhileTheCarStands) {
  Start({});
  h.Step(40);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->clockStarted);
  EXPECT_EQ(world->GetPlayerSpeed(), 0.0f);
  // The car has not moved, so the updates alone must have brought the timer below 180, and the
  // world must hold the same number of seconds as the text on show.
  EXPECT_LT(screen->timerText->TotalSeconds(), 180);
  EXPECT_EQ(world->clockSeconds, screen->timerText->TotalSeconds());
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(DriveScreenTest, EveryEndUnloadsEverySoundTheLoopsAndTheIntroLines) {
  // Each end gets a harness of its own, so that sounds played in the first game cannot pass for
  // those of the second. The value -2 is a lost game and 2 a won one.
  for (int end : {-2, 2}) {
    SCOPED_TRACE(end);
    Harness local{Demo()};
    local.App().saveData.SetPlayerName("Ann");
    local.App().saveData.completion[0] = 1;
    ScriptedDriveWorld* made = nullptr;
    int gone = 0, r = 0, registeredWhilePlaying = 0;
    ASSERT_TRUE(local.Start([&] {
      ScriptedDriveScreen s(&made, &gone);
      s.LoadLevel(0);
      made->script = [&](ScriptedDriveWorld& w) {
        if (w.updates == 100) {
          // The car's engine loop and a rolling ball's loop play.
          w.GetCar()->speed = 0.2f;
          const Vec3 p(0.0f, 0.0f, w.GetCar()->position.z + 30.0f);
          w.AddSpriteObject(86, &p);
        }
        // The sounds are counted 30 updates after the car and the ball were set going, while the
        // game still runs, and only then is the game ended.
        if (w.updates == 130) {
          registeredWhilePlaying = 0;
          for (const std::string& n : drivetest::DriveSounds()) {
            registeredWhilePlaying += GetSoundDatabase()->FindRecord(n.c_str()) != 0;
          }
          if (end == 2) w.SetWon();
          if (end == -2) w.SetLost();
        }
      };
      s.retry = false;
      s.Load();
      r = s.Run();
      s.Unload();
      s.DetachWorld();
    }));
    ASSERT_TRUE(local.StepUntil([&] { return local.BodyDone(); }, 600));
    EXPECT_EQ(r, end);
    // 63 and the intro line that was said.
    EXPECT_EQ(registeredWhilePlaying, 64);
    int left = 0;
    for (const std::string& n : drivetest::DriveSounds()) left += GetSoundDatabase()->FindRecord(n.c_str()) != 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(local.Picture().width, 800);
    bool loopPlayed = false;
    // Without a loop that really played, the check for sounds left behind would prove nothing
    // about loops.
    for (const std::string& p : local.Plays()) loopPlayed |= p == "sounds\\drive\\sfx\\drive_car_loop.wav";
    EXPECT_TRUE(loopPlayed);
    // This count is a global, so the ball added at update 100 must have been taken off it by the
    // time its world is gone.
    EXPECT_EQ(g_rolling_ball_count, 0);
  }
}

TEST_F(DriveScreenTest, TheFirstDriveGameShowsTheDriveHelpPageAndSavesTheWord) {
  h.App().saveData.completion[DriveScreen::kGameIndex] = 0;
  // Another game's word does not count.
  h.App().saveData.completion[4] = 0;
  Start({0, 0, false});
  // Layer 18 is the help page and layer 0 the game. The intro line has to wait for the page to
  // close, so it must not be the current speech yet.
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 18; }, 60));
  EXPECT_EQ(std::string(h.App().currentSpeech).find("drive_intro"), std::string::npos);
  h.Step(40);
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("HelpdaredevilStart");
  ASSERT_TRUE(play.Valid());
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 0; }, 30));
  EXPECT_EQ(h.App().saveData.completion[DriveScreen::kGameIndex], 1);
  EXPECT_EQ(h.App().saveData.completion[4], 0);
  const std::vector<uint8_t> profile = h.FileBytes("Data/Ann.dat");
  ASSERT_EQ(profile.size(), 312u);
  // This byte comes from the file on disk, which shows that the word was saved and not just
  // changed in memory.
  EXPECT_EQ(profile[SaveData::kProfileCompletion], 1);
  h.Step(2);
  const std::string said = h.App().currentSpeech;
  EXPECT_TRUE(said.find("drive_intro1_vo") != std::string::npos ||
              said.find("drive_intro2_vo") != std::string::npos)
      << said;
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
}

TEST_F(DriveScreenTest, TheInGameHelpIsTheDrivePage) {
  Start({});
  h.Step(10);
  ClickAt(h, wtbuild::hud3d::kHelp);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 18; }, 30));
  const wtbuild::FrontEntry* page = wtbuild::ScreenBackground(wtbuild::HelpScreenName(4));
  ASSERT_NE(page, nullptr);
  h.Step(5);
  const harness::Frame f = h.Picture();
  // The frame holds 16-bit pixels, so the page's colour is packed into 5, 6 and 5 bits before the
  // two are compared.
  const uint16_t want = harness::Rgb565(page->colour.r, page->colour.g, page->colour.b);
  EXPECT_EQ(f.At(page->sample.x, page->sample.y), want);
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("HelpdaredevilStart");
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([&] { return h.CurrentLayer() == 0; }, 30));
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -1);
}

TEST_F(DriveScreenTest, AMissingLevelThreeIsGeneratedAndPlays) {
  Start({0, 2, true, "Art\\Drive\\Levels\\No such level.lvl"});
  h.KeyDown(games3d::kKeyUp);
  h.Step(60);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->level, 2);
  // The row count tells where the street came from: a generated one has 95 + 4 * 2 = 103 rows
  // here, while the demo file for the same level has 60 + 4 * 2 = 68.
  EXPECT_EQ(world->rows, 103);
  EXPECT_GT(world->GetPlayerSpeed(), 0.0f);
  Vec3 p;
  world->GetPlayerPosition(&p);
  EXPECT_GT(p.z, 0.6f);
  EXPECT_FLOAT_EQ(world->GetCar()->maxHealth, 4.0f);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(result, -1);
}

TEST_F(DriveScreenTest, TheDemoLevelsAreReadNotGenerated) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    Harness local{Demo()};
    local.App().saveData.completion[0] = 1;
    int rows = 0, stored = -1;
    ASSERT_TRUE(local.Start([&] {
      // LoadLevel alone makes and fills the world, so neither Load nor Run is called. The two
      // values are copied out before DetachWorld because the world is not to be used after it.
      DriveScreen s;
      s.LoadLevel(level);
      rows = s.world->rows;
      stored = s.world->level;
      s.DetachWorld();
    }));
    local.StepUntil([&] { return local.BodyDone(); }, 50);
    EXPECT_EQ(rows, 60 + 4 * level);
    EXPECT_EQ(stored, level);
  }
}

// A data tree with the HUD the 3D games share and nothing of the Drive
// game: the street is generated, nothing of it can be seen or heard, and
// Home still ends the game.
class DriveWithoutDataTest : public DriveScreenTest {
 protected:
  static harness::Options Empty() { return harness::Options{}; }
  // The options must go through the base constructor, since the harness is built there and SetUp
  // would come too late to leave out the demo data.
  DriveWithoutDataTest() : DriveScreenTest(Empty()) {}
  void SetUp() override {
    ASSERT_TRUE(wtbuild::WriteHud3D(h.Root()));
    DriveScreenTest::SetUp();
  }
};

TEST_F(DriveWithoutDataTest, TheGameRunsAndHomeEndsIt) {
  Start({0, 1, false});
  h.KeyDown(games3d::kKeyUp);
  h.Step(200);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->rows, 99);
  // With no picture in the data the sky stays null, and 200 updates and their drawing have to
  // manage without it.
  EXPECT_FALSE(world->sky);
  EXPECT_GT(world->GetPlayerSpeed(), 0.0f);
  h.KeyUp(games3d::kKeyUp);
  ClickAt(h, wtbuild::hud3d::kHome);
  ASSERT_TRUE(RunUntilDone(60));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(h.Picture().width, 800);
}

}  // namespace
