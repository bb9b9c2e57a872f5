// The soak's short form: a few thousand updates of the whole game under
// random input, every invariant holding, and the memory flat.
#include "game/soak/soak.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/games2d/kit/tile_game_screen.h"
#include "game/games3d/screen3d/screen3d.h"
#include "game/harness/harness.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/screen.h"
#include "game/shell/wendel_app.h"
#include "game/soak/counting_heap.h"
#include "graphics/resources/resource_cache.h"
#include "graphics/ui/button.h"
#include "platform/display/memory_surface.h"

namespace {

TEST(Soak, AShortRunKeepsEveryInvariant) {
  soak::Options o;
  o.updates = 2500;
  o.seed = 7;
  const soak::Report r = soak::Run(o);
  std::printf("%s", soak::Describe(r).c_str());
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.updates, o.updates);
  EXPECT_TRUE(r.Flat());
  // The run got past the intro and the login.
  EXPECT_GE(r.layerEntries.count(layers::kMainMenu), 1u);
  EXPECT_LE(r.openFilesAtEnd, r.openFilesAtStart);
}

PushButton* HomeButtonOf(Screen* s) {
  if (auto* g = dynamic_cast<Screen3D*>(s)) return g->homeButton;
  if (auto* g = dynamic_cast<games2d::TileGameScreen*>(s)) return g->homeButton;
  return nullptr;
}

// What the soak leaves out of its measure is one of each, whatever the
// player does: a game played twice leaves the heap where its first play
// left it, and what the first play keeps is no more than the soak's
// measure allows for.
TEST(Soak, ASecondPlayOfAGameKeepsNoMoreThanTheFirst) {
  for (int game : {kGameDrive, kGameBalloon}) {
    SCOPED_TRACE(GameName(game));
    harness::Options o;
    o.demo = true;
    harness::Harness h(o);
    h.App().saveData.SetPlayerName("Ann");
    // Help already seen, so home is the only way out.
    for (int g = 0; g < kGameCount; ++g) h.App().saveData.completion[g] = 1;
    Screen* playing = nullptr;
    int plays = 0, measured = 0;
    ASSERT_TRUE(h.Start([&] {
      while (measured == 0) harness::WaitUpdates(1);
      for (int play = 0; play < 2; ++play) {
        std::unique_ptr<GameAttempt> attempt = GetGameScreens().MakeAttempt(game, GameSetup{});
        Screen& s = attempt->GetScreen();
        s.Load();
        playing = &s;
        s.Run();
        playing = nullptr;
        s.Unload();
        attempt->AfterUnload();
        attempt.reset();
        ++plays;
        while (measured <= plays) harness::WaitUpdates(1);
      }
    }));
    h.Step(2);
    // The heap as a whole (the animation cache emptied) and as the soak
    // measures it, before the first play and after each; the harness's
    // records go first, as the soak's do.
    std::vector<std::size_t> whole, measure, depthBuffers;
    auto take = [&] {
      h.ClearSoundCalls();
      h.ClearFileOpens();
      h.App().GetResourceCache().Clear();
      whole.push_back(counting_heap::Live());
      measure.push_back(soak::MenuHeap(h));
      depthBuffers.push_back(h.Display().Surfaces(platform::SurfaceKind::kZBuffer).size());
      ++measured;
    };
    take();
    for (int play = 1; play <= 2; ++play) {
      ASSERT_TRUE(h.StepUntil(
          [&] { return playing && HomeButtonOf(playing) && h.CurrentLayer() == GameLayer(game); }, 600));
      h.Step(30);
      ASSERT_TRUE(playing && HomeButtonOf(playing));
      const Rect r = HomeButtonOf(playing)->GetScreenRect();
      h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      ASSERT_TRUE(h.StepUntil([&] { return plays == play; }, 600));
      take();
    }
    h.Step(2);
    ASSERT_TRUE(h.BodyDone());
    constexpr std::size_t kSlack = 128 << 10, kSoakLimit = 1 << 20;
    EXPECT_LT(measure[1], measure[0] + kSoakLimit);
    EXPECT_LT(whole[2], whole[1] + kSlack);
    EXPECT_LT(measure[2], measure[1] + kSlack);
    const std::size_t depth = game == kGameDrive ? 1 : 0;
    EXPECT_EQ(depthBuffers, (std::vector<std::size_t>{0, depth, depth}));
  }
}

// The writes the soak lets pass are the save files' temporary files, by any
// spelling of the folder, for names that pass the player-name check.
TEST(Soak, OnlySaveFilesMayBeWritten) {
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"scores.dat.tmp", true},       {"Data\\Kim.dat.tmp", true},     {"data/kim.dat.tmp", true},
      {"Data\\K\xC3\xA9.dat.tmp", true}, {"scores.dat", false},       {"Data\\Kim.dat", false},
      {"Data\\..\\x.dat.tmp", false}, {"Data\\a\\b.dat.tmp", false},   {"Data\\.dat.tmp", false},
      {"art\\x.dat.tmp", false},      {"Data\\a\x01.dat.tmp", false},  {"Data\\K\xE9.dat.tmp", false},
      {"/tmp/x.dat.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(soak::AllowedWrite(c.path), c.allowed) << c.path;
}

}  // namespace
