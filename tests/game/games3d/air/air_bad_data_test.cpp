// The Air screen on data trees that are not as they should be: level files
// missing or refused, and no Air art or sound at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/games3d/air/air_screen.h"
#include "game/games3d/air/air_world.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "tools/wtbuild/air_demo.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/hud3d.h"
#include "tools/wtbuild/lvl.h"

namespace {

TEST(AirBadData, MissingAndRefusedLevelFilesGiveGeneratedLevelsThatPlayToTheEnd) {
  harness::Harness h;
  ASSERT_TRUE(wtbuild::WriteAirDemo(h.Root()));
  std::filesystem::remove(h.Root() / "art/air/levels/level 1.lvl");
  // Level 2 cut short in its sprite records; level 3 claims far more
  // sprites than it holds.
  wtbuild::Bytes cut = wtbuild::WriteLvl(wtbuild::AirDemoLevel(1));
  cut.resize(cut.size() - 10);
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/air/levels/level 2.lvl", cut));
  wtbuild::LvlLevel greedy = wtbuild::AirDemoLevel(2);
  greedy.spriteCount = 0x7FFFFFFF;
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/air/levels/level 3.lvl", wtbuild::WriteLvl(greedy)));
  int rows[3] = {0, 0, 0};
  bool ended[3] = {false, false, false};
  ASSERT_TRUE(h.Start([&] {
    for (int level = 0; level < 3; ++level) {
      AirScreen s;
      s.LoadLevel(level, true);
      rows[level] = s.world->rows;
      // Played without keys, every level ends one way or the other.
      for (int i = 0; i < 8000 && !s.world->IsWon() && !s.world->IsLost(); ++i) s.world->Update();
      ended[level] = s.world->IsWon() || s.world->IsLost();
      s.DetachWorld();
      GetApp()->RequestLeave3D();
    }
  }));
  ASSERT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 200));
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(rows[level], 150 + 4 * level);
    EXPECT_TRUE(ended[level]);
  }
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

// `gone`: a file of the shared HUD taken away as well ("" for none).
class AirBareData : public ::testing::TestWithParam<const char*> {};

TEST_P(AirBareData, WithoutAirArtOrSoundsTheGameRunsAndHomeEndsIt) {
  harness::Harness h;
  // Only the HUD the screens share: no level, no picture or sound of Air.
  ASSERT_TRUE(wtbuild::WriteHud3D(h.Root()));
  if (*GetParam()) {
    ASSERT_TRUE(std::filesystem::remove(h.Root() / GetParam()));
  }
  h.App().saveData.completion[4] = 1;
  int result = 0;
  ASSERT_TRUE(h.Start([&] {
    AirScreen s;
    s.SetPoints(0);
    s.LoadLevel(1, false);
    s.retry = false;
    s.Load();
    result = s.Run();
    s.Unload();
    s.DetachWorld();
  }));
  h.Step(200);
  EXPECT_FALSE(h.BodyDone());
  EXPECT_EQ(h.Picture().width, 640);
  const wtbuild::Box home = wtbuild::hud3d::kHome;
  h.Click(home.CentreX(), home.CentreY());
  ASSERT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 20));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(h.Picture().width, 800);
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

// Home without its highlighted picture still leads out of the game.
INSTANTIATE_TEST_SUITE_P(HudFiles, AirBareData, ::testing::Values("", "art/drive/uihomehigh.qva"));

}  // namespace
