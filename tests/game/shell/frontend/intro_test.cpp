// The real game flow on the headless application: the intro's order, waits,
// music and idle reminders, and a whole run from the first movie to the end
// of the program.

#include "game/shell/frontend/intro_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "sound/sound_database.h"

using frontend_test::Box;
using shell_harness::Harness;

namespace {

// Runs the real intro task on the headless harness and judges it from the outside. The movies are
// clips of one flat colour, so a hook that runs after an update can tell from the screen which one
// is playing, and otherwise falls back to the number of the current layer. It collects phases with
// the music and reminder state at their start, which the tests compare with the expected flow
// after stepping, typing and clicking. WriteMovies has to come before the task starts.
const frontend_test::ColourMovieFile kIntroMovies[] = {
    {"movies/oakhaven.bik", "Oakhaven", {250, 0, 0, 255}},
    {"movies/lumenix.bik", "lumenix", {0, 250, 0, 255}},
    {"movies/wen-intro.bik", "WEN-intro", {0, 0, 250, 255}},
    {"movies/credits.bik", "credits", {250, 250, 0, 255}},
};

// What the screen showed, phase by phase.
struct Phase {
  std::string what;  // a movie's name, or "layer N"
  int music = 0;
  bool idle = false;
};

class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend_test::WriteFrontEndArt(h.root);
    g_story_movies_only = false;
    h.afterUpdate = [this] { Look(); };
  }
  void WriteMovies(int frames) {
    for (const auto& m : kIntroMovies) {
      frontend_test::WriteColourMovie(h.root, m.file, m.colour, frames);
      watch.Add(m.name, m.colour);
    }
  }
  // Samples the screen after an update. Updates before the graphics manager exists are not
  // counted, so layerOneAt and titleAddedAt count from the first update that has one.
  void Look() {
    GraphicsManager* gm = h.Graphics();
    if (!gm) return;
    ++updates;
    watch.Look(h);
    const int layer = gm->GetCurrentLayerIndex();
    lastLayer = layer;
    if (layer == 1 && layerOneAt < 0) layerOneAt = updates;
    if (titleAddedAt < 0 && gm->GetLayer(1) && gm->GetLayer(1)->GetFirstChild()) titleAddedAt = updates;
    if (h.ScreenPixel(10, 10) == ui_harness::Rgb565(250, 250, 0)) titleSeen = true;
    threads = GetThreadManager() ? GetThreadManager()->GetThreadCount() : -1;
    std::string what = watch.Showing();
    // Layer 19 without a recognised colour gives an empty name and is skipped, so blank updates
    // around a movie add no phase.
    if (what.empty() && layer != 19) what = "layer " + std::to_string(layer);
    if (what.empty()) return;
    const int music = h.App().musicTheme;
    if (phases.empty() || phases.back().what != what) phases.push_back(Phase{what, music, IdlePrompt::enabled});
    // Within a phase, the idle reminder must not change.
    if (phases.back().idle != IdlePrompt::enabled) phases.push_back(Phase{what + " (idle changed)", music, IdlePrompt::enabled});
  }
  bool Showing(const char* name) const { return watch.Showing() == name; }
  void SignIn(const char* name) {
    ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 4; }, 2000), 0);
    h.Step(2);
    h.Type(name);
    h.Key(0x0D);
    ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 5; }, 20), 0);
    h.Step(5);
  }
  void QuitFromMenu() {
    h.ClickCentre(Box("mainquit"));
    ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 6; }, 20), 0);
    h.Step(3);
    h.ClickCentre(Box("quityes"));
  }
  // The pointer goes into the vector and dies when the vector grows, so this is called after the
  // run has ended.
  const Phase* Find(const std::string& what) const {
    for (const Phase& p : phases)
      if (p.what == what) return &p;
    return nullptr;
  }

  Harness h;
  frontend_test::RecordingGames games;
  frontend_test::MovieWatch watch;
  std::vector<Phase> phases;
  int updates = 0;
  int lastLayer = -1;
  int layerOneAt = -1;
  int titleAddedAt = -1;
  int threads = -1;
  bool titleSeen = false;
};

TEST_F(IntroTest, PlaysTheOpeningInOrderWithItsWaitsMusicAndReminders) {
  // Six frames at 15 a second last 0.4 seconds, so the movies run out without a key press.
  WriteMovies(6);
  ASSERT_TRUE(h.StartWith(&MakeIntroTask));
  h.Step(1);
  SoundDatabase* db = GetSoundDatabase();
  // Sounds take record numbers in table order from 1, so a sound loaded ahead of this table would
  // shift them.
  for (int i = 0; i < IntroTask::kPreloadedSoundCount; ++i)
    EXPECT_EQ(db->FindRecord(IntroTask::kPreloadedSounds[i]), i + 1) << IntroTask::kPreloadedSounds[i];
  SignIn("Ida");
  QuitFromMenu();
  EXPECT_GE(h.StepUntil([&] { return h.Ended(); }, 2000), 0);
  ASSERT_TRUE(h.Ended()) << "the program ends after the credits";

  // The first update preloads and waits 250,000 us (8 updates); the title
  // sprite follows 150,000 us (5 updates) later.
  EXPECT_EQ(layerOneAt, 1 + 8);
  // 1 + 8 + 5 puts the sprite at update 14. Eight updates for 250,000 us, and not seven, means an
  // update of at least 31,250 us and under 35,715.
  EXPECT_EQ(titleAddedAt, 1 + 8 + 5);
  EXPECT_EQ(watch.seen, (std::vector<std::string>{"Oakhaven", "lumenix", "WEN-intro", "credits"}));
  const Phase* oak = Find("Oakhaven");
  const Phase* lum = Find("lumenix");
  const Phase* wen = Find("WEN-intro");
  const Phase* login = Find("layer 4");
  const Phase* menu = Find("layer 5");
  const Phase* credits = Find("credits");
  ASSERT_TRUE(oak && lum && wen && login && menu && credits);
  EXPECT_EQ(oak->music, 0);
  EXPECT_EQ(lum->music, 0);
  EXPECT_EQ(wen->music, 1);
  EXPECT_FALSE(oak->idle);
  EXPECT_FALSE(lum->idle);
  EXPECT_FALSE(wen->idle);
  EXPECT_TRUE(login->idle);
  EXPECT_TRUE(menu->idle);
  EXPECT_FALSE(credits->idle);
  for (const Phase& p : phases) EXPECT_EQ(p.what.find("idle changed"), std::string::npos) << p.what;
  EXPECT_FALSE(titleSeen) << "the title picture is never on the screen";
  EXPECT_EQ(lastLayer, 1);
  EXPECT_EQ(threads, 0) << "the task's body returned";
}

TEST_F(IntroTest, AWholeRunFromTheFirstMovieToTheEnd) {
  WriteMovies(150);  // ten seconds each: they end only when skipped
  ASSERT_TRUE(h.StartWith(&MakeIntroTask));
  // Space skips a movie. Forty updates are far fewer than a ten-second clip needs, so a movie gone
  // by then was skipped.
  for (const char* movie : {"Oakhaven", "lumenix", "WEN-intro"}) {
    ASSERT_GE(h.StepUntil([&] { return Showing(movie); }, 100), 0) << movie;
    h.Key(0x20);
    ASSERT_GE(h.StepUntil([&] { return !Showing(movie); }, 40), 0) << movie << " was not skipped";
  }
  SignIn("Walt");
  // A whole story, every game won on the easy level.
  h.ClickCentre(Box("mainstory"));
  // The pop-up shares the menu's layer, so the reminder kind is what tells that it is up.
  ASSERT_GE(h.StepUntil([&] { return IdlePrompt::kind == 6; }, 50), 0);
  h.Step(2);
  h.ClickCentre(Box("popleveleasy"));
  // The menu's layer alone would also match before the first game; five records rule that out.
  ASSERT_GE(h.StepUntil([&] { return games.records.size() == 5 && h.CurrentLayer() == 5; }, 4000), 0);
  h.Step(5);
  QuitFromMenu();
  ASSERT_GE(h.StepUntil([&] { return Showing("credits"); }, 100), 0);
  h.Key(0x20);
  EXPECT_GE(h.StepUntil([&] { return h.Ended(); }, 100), 0);
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(threads, 0);
  EXPECT_EQ(lastLayer, 1);
  SaveData saved;
  ASSERT_TRUE(saved.Load("Walt"));
  // A finished easy story stores 3, not the chosen level 1; the score is five wins of 100.
  EXPECT_EQ(saved.storyLevel, 3);
  EXPECT_EQ(saved.storyScore, 500);
  EXPECT_EQ(saved.topScores[0], 500);
  EXPECT_EQ(watch.seen.back(), "credits");
}

TEST_F(IntroTest, WithoutMoviesTheFlowGoesStraightToTheLogin) {
  ASSERT_TRUE(h.StartWith(&MakeIntroTask));
  // Each missing movie ends at its screen's first update.
  const int took = h.StepUntil([&] { return h.CurrentLayer() == 4; }, 200);
  EXPECT_GT(took, 0);
  EXPECT_LT(took, 100);
  SignIn("Nemo");
  QuitFromMenu();
  EXPECT_GE(h.StepUntil([&] { return h.Ended(); }, 200), 0);
  EXPECT_TRUE(h.Ended());
}

}  // namespace
