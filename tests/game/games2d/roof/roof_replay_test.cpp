// Whole plays of the demo levels on the demo data, with fixed input scripts
// and the harness's fixed random seed; a lost play; the first play's help
// page; the picture after Load; and two games in one program run, which
// share the falcon's timing, the jump's origin and the help hint's timer.
#include "game/shell/save_data.h"
#include "roof_fixture.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

using namespace roof_fixture;

class RoofDemo : public RoofTest {
 protected:
  RoofDemo() : RoofTest(Demo()) {}
};

struct ReplayCase {
  int level;
  // Sounds the play must have made: what the hero met on the way.
  std::vector<const char*> met;
};

class RoofDemoLevels : public RoofDemo, public ::testing::WithParamInterface<ReplayCase> {};

// Each script rolls right, ducks while the falcon may strike, stops in an
// updraft to rise, and stops at the plane: the ten parts, the plane, the
// win with the full time bonus, and not one strike.
TEST_P(RoofDemoLevels, ScriptCollectsTheTenPartsAndThePlane) {
  const ReplayCase& c = GetParam();
  const roof_scripts::LevelScript& script = roof_scripts::Winning(c.level);
  Play(c.level);
  const int end = Replay(script.keys, script.updates + 100);
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(points, script.points);
  EXPECT_EQ(partsAtEnd, S::kPlaneComplete);
  EXPECT_EQ(healthAtEnd, 300.0f);
  EXPECT_NEAR(end, script.updates, 5);
  EXPECT_EQ(PlaysOf("roof_wen_victory"), 1);
  EXPECT_EQ(PlaysOf("roof_planepart_throb"), 11);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 0);
  for (const char* sound : c.met) EXPECT_GE(PlaysOf(sound), 1) << sound;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, RoofDemoLevels,
    ::testing::Values(ReplayCase{1, {"roof_trampoline", "roof_crane", "roof_elevator", "roof_falcon_chirp", "roof_falcon_swoop"}},
                      ReplayCase{2, {"roof_trampoline", "roof_crane", "roof_elevator", "roof_falcon_chirp"}},
                      ReplayCase{3, {"roof_trampoline", "roof_crane", "roof_elevator", "roof_falcon_chirp"}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return "Level" + std::to_string(info.param.level); });

class RoofLost : public RoofTest {};

// Rolling into a rotten fruit that takes all his health: the fall, the
// lose sound, and 2.5 seconds later the game ends as lost.
TEST_F(RoofLost, HealthGoneEndsTheGameSeventySixUpdatesLater) {
  Write(Flat(400, {Item(RoofThing::kFlower, 600, 0, -300.0f)}));
  Play(1, false, 0);
  ASSERT_TRUE(WaitFirstUpdate());
  h.KeyDown(0x27);
  int lost = 0;
  int u = 1;
  while (!unloaded && u < 300) {
    h.Step(1);
    ++u;
    if (!lost && s && s->health <= 0.0f) lost = u;
  }
  ASSERT_TRUE(unloaded);
  ASSERT_GT(lost, 0);
  EXPECT_EQ(u - lost, 76);
  EXPECT_EQ(result, -2);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 1);
}

// A player who never played Roof: the help page first; Play on it starts
// the game with the completion word 1 saved, after 250,000 microseconds.
TEST_F(RoofDemo, FirstPlayShowsHelpAndSavesTheWord) {
  Play(1, false, 2000000, 0);
  ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == 18; }, 100));
  h.Step(40);  // the page's own start
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("HelpRoofPlay");
  ASSERT_TRUE(play.Valid());
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == 16; }, 30));
  int n = 0;
  while (s && s->firstUpdate && n < 200) {
    h.Step(1);
    ++n;
  }
  EXPECT_GE(n, 6);
  EXPECT_LE(n, 10);
  const std::vector<uint8_t> profile = h.FileBytes("Data/Tester.dat");
  ASSERT_EQ(profile.size(), static_cast<size_t>(SaveData::kProfileFileSize));
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 3], 1);
  EXPECT_EQ(h.App().saveData.completion[3], 1);
  EXPECT_GE(PlaysOf("roof_music_theme"), 1);
}

// After Load the camera stands on the hero: his picture is at the middle
// of the view, over the roof, under the HUD.
TEST_F(RoofDemo, PictureAfterLoadShowsTheHeroAtX400) {
  Play(1);
  ASSERT_TRUE(h.StepUntil([this] { return s != nullptr && h.CurrentLayer() == 16; }, 30));
  h.Step(2);
  ASSERT_TRUE(s->firstUpdate);
  float camera[3];
  s->tileView->GetCamera(camera);
  EXPECT_EQ(camera[0], Hero().GetX());
  const harness::Frame f = h.Picture();
  const int y = static_cast<int>(Hero().GetY() - camera[1] + 300.0f);
  // The body's band above his legs is solid pose colour (Stand is teal).
  const uint16_t stand = harness::Rgb565(0, 140, 150);
  EXPECT_EQ(f.At(400, y - 40), stand);
  EXPECT_NE(f.At(340, y - 40), stand);
  EXPECT_NE(f.At(460, y - 40), stand);
  // The roof's bricks below him, the full health bar, the first part icon
  // faint and the points panel.
  EXPECT_EQ(f.At(360, 558), harness::Rgb565(60, 200, 60));
  EXPECT_EQ(f.At(700, 20), harness::Rgb565(250, 240, 200));
  EXPECT_NE(f.At(190, 40), harness::Rgb565(200, 60, 60));
  int bricks = 0;
  for (int x = 100; x < 700; ++x) bricks += f.At(x, y + 60) == harness::Rgb565(160, 80, 60);
  EXPECT_GT(bricks, 300);
}

// --- two games in one program run -------------------------------------------------------

class RoofTwoGames : public RoofTest {
 protected:
  void Begin(const RoofLevel& level) {
    Write(level);
    ASSERT_TRUE(h.Start([this] {
      for (int game = 0; game < 2; ++game) {
        RoofScreen screen;
        screen.level = 1;
        screen.Load();
        if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(screen.layerId);
        s = &screen;
        while (!next && !stop) harness::WaitUpdates(1);
        next = false;
        screen.Unload();
        s = nullptr;
        harness::WaitUpdates(1);
      }
      while (!stop) harness::WaitUpdates(1);
    }));
    ASSERT_TRUE(h.StepUntil([this] { return s != nullptr; }, 10));
  }
  void NextGame() {
    next = true;
    ASSERT_TRUE(h.StepUntil([this] { return s == nullptr; }, 5));
    ASSERT_TRUE(h.StepUntil([this] { return s != nullptr; }, 10));
  }
  bool next = false;
};

// The first game ends mid-jump, with the falcon gliding in and the help
// hint said: the second game's first jump rises at once with the old
// origin, its falcon glides in from further along, and the hint's timer
// goes on where it was.
TEST_F(RoofTwoGames, FalconJumpAndHintCarryOver) {
  Begin(Flat(2000, {}));
  Tick();  // the fidget; the falcon starts to circle
  s->heroState = S::kStanding;
  s->idleTimer = 1000;
  for (int i = 0; i < 4; ++i) Tick();
  ASSERT_EQ(s->falconState, 2);
  const float glide = g_roof_carry_over.falconGlide;
  EXPECT_GT(glide, 0.0f);
  // A jump from standing, latched, then the hint far along.
  h.KeyDown(0x20);
  Tick();
  h.KeyUp(0x20);
  Tick();
  ASSERT_EQ(s->heroState, S::kJumping);
  EXPECT_EQ(g_roof_carry_over.jumpOrigin, 1);
  const float hx = Hero().GetX();
  Place(12100, kFloor);
  s->UpdateHero();
  Place(hx, kFloor);
  const int32_t hint = g_roof_carry_over.helpHintTimer;
  EXPECT_EQ(hint, 449);
  const int32_t timer = g_roof_carry_over.falconTimer;
  const float glideNow = g_roof_carry_over.falconGlide;

  NextGame();
  EXPECT_EQ(g_roof_carry_over.jumpOrigin, 1);
  EXPECT_EQ(g_roof_carry_over.helpHintTimer, hint);
  EXPECT_EQ(g_roof_carry_over.falconGlide, glideNow);
  EXPECT_EQ(g_roof_carry_over.falconTimer, timer);
  EXPECT_EQ(s->falconState, 0);
  EXPECT_FALSE(s->helpHintGiven);
  // The falcon: its first appearance again circles, gliding on from where
  // the last one stopped.
  Tick();
  s->heroState = S::kStanding;
  s->idleTimer = 1000;
  Tick();
  Tick();
  ASSERT_EQ(s->falconState, 2);
  float camera[3];
  s->tileView->GetCamera(camera);
  EXPECT_EQ(s->distantFalcon->GetX(), camera[0] - std::min(350.0f + glideNow + 5.0f, 400.0f));
  // The jump: Space from standing rises in the next update, without the
  // start pose's wait.
  h.KeyDown(0x20);
  Tick();
  h.KeyUp(0x20);
  const float y = Hero().GetY();
  Tick();
  EXPECT_EQ(s->heroState, S::kJumping);
  EXPECT_TRUE(ShowsPose(S::kPoseJumpStart));
  EXPECT_NEAR(Hero().GetY() - y, -3.2f, 1e-3f);
}

}  // namespace
