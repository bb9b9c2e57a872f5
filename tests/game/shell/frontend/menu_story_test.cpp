// The main menu and the story mode on recording game doubles.

#include "game/shell/frontend/main_menu_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "game/shell/frontend/level_popup.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"

using frontend_test::Box;
using frontend_test::Outcome;
using shell_harness::Harness;

namespace {

// Seeds a player's story state, runs the real menu as the harness's game flow and clicks through
// stories in which doubles stand in for the games. The outcomes list scripts how games end, and
// the records tell with what setup they were started. A hook logs the movies by their flat colours
// and the changes of the music theme. Entry counts in a watching subclass show when a story has
// handed control back to the menu. A menu test finishes by quitting, since the flow's body stays
// in Run until then.
const frontend_test::ColourMovieFile kStoryMovies[] = {
    {"movies/drive_intro.bik", "Drive_Intro", {250, 0, 0, 255}},
    {"movies/drive_outro.bik", "Drive_Outro", {0, 250, 0, 255}},
    {"movies/drain_intro.bik", "Drain_Intro", {0, 0, 250, 255}},
    {"movies/drain_outro.bik", "Drain_Outro", {250, 250, 0, 255}},
    {"movies/ball_intro.bik", "Ball_Intro", {0, 250, 250, 255}},
    {"movies/ball_outro.bik", "Ball_Outro", {250, 0, 250, 255}},
    {"movies/roof_intro.bik", "Roof_Intro", {120, 0, 0, 255}},
    {"movies/roof_outro.bik", "Roof_Outro", {0, 120, 0, 255}},
    {"movies/air_intro.bik", "Air_Intro", {0, 0, 120, 255}},
    {"movies/air_outro.bik", "Air_Outro", {120, 120, 0, 255}},
};

// Two movies a stage in playing order, so stage 2 starts at the fifth, Ball_Intro.
const std::vector<std::string> kAllMovies = {"Drive_Intro", "Drive_Outro", "Drain_Intro", "Drain_Outro",
                                             "Ball_Intro",  "Ball_Outro",  "Roof_Intro",  "Roof_Outro",
                                             "Air_Intro",   "Air_Outro"};

// Counts the menu's updates and entries.
class WatchedMenu : public MainMenuScreen {
 public:
  void Enter() override {
    ++entries;
    // Taken before the base Enter, so updates - updatesAtEntry is the number of updates begun
    // since this entry.
    updatesAtEntry = updates;
    MainMenuScreen::Enter();
  }
  int Update() override {
    ++updates;
    return MainMenuScreen::Update();
  }
  int entries = 0;
  int updates = 0;
  int updatesAtEntry = 0;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend_test::WriteFrontEndArt(h.root);
    // A global outlives the test, so it is cleared here and again in TearDown.
    g_story_movies_only = false;
    h.afterUpdate = [this] {
      watch.Look(h);
      // Logs changes and drops the silence before the first theme: 0, 0, 1, 1, 0, 1 becomes 1, 0,
      // 1.
      if (h.App().musicTheme != 0 || !themes.empty()) {
        if (themes.empty() || themes.back() != h.App().musicTheme) themes.push_back(h.App().musicTheme);
      }
    };
  }
  void TearDown() override { g_story_movies_only = false; }

  void WriteStoryMovies() {
    for (const auto& m : kStoryMovies) {
      frontend_test::WriteColourMovie(h.root, m.file, m.colour, 2);
      watch.Add(m.name, m.colour);
    }
  }
  // Signs in `name` with the given story state, then runs the menu.
  void StartMenu(const char* name, int stage, int level, int score) {
    // The body can still be running when StartMenu has returned, so the arguments are captured by
    // value. The name is copied as a pointer, so its text has to live on, as a literal does.
    ASSERT_TRUE(h.Start([=, this] {
      SaveData& s = h.App().saveData;
      s.ResetPlayer();
      s.SetPlayerName(name);
      s.storyStage = stage;
      s.storyLevel = level;
      s.storyScore = score;
      WatchedMenu m;
      m.Load();
      menu = &m;
      menuResult = m.Run();
      m.Unload();
      menu = nullptr;
    }));
    // Five updates carry the menu past the three in which it ignores clicks.
    h.Step(5);
  }
  // Steps until the menu runs its own updates again after a story.
  void WaitForMenu(int limit = 3000) {
    // The count is taken at the call, so call this before the menu is entered again; a return that
    // has already happened would be missed and the wait would fail.
    const int before = menu->entries;
    ASSERT_GE(h.StepUntil([&] { return menu->entries > before && h.CurrentLayer() == 5; }, limit), 0);
    h.Step(5);
  }
  void ClickStoryAndChoose(const char* level) {
    h.ClickCentre(Box("mainstory"));
    // The pop-up comes up over the menu.
    ASSERT_GE(h.StepUntil([&] { return IdlePrompt::kind == 6; }, 50), 0);
    h.Step(2);
    h.ClickCentre(Box(level));
  }
  void Quit() {
    h.Step(4);  // past the input delay of a fresh entry
    h.ClickCentre(Box("mainquit"));
    h.Step(5);
    h.ClickCentre(Box("quityes"));
    ASSERT_TRUE(h.Finish(200));
    EXPECT_EQ(menuResult, -1);
  }
  SaveData& Save() { return h.App().saveData; }
  // The profile as saved on disk.
  SaveData Saved(const char* name) {
    // Reads the file, whereas Save gives the state in memory, so a check through this proves that
    // a save took place.
    SaveData s;
    EXPECT_TRUE(s.Load(name));
    return s;
  }

  Harness h;
  frontend_test::RecordingGames games;
  frontend_test::MovieWatch watch;
  std::vector<int> themes;
  WatchedMenu* menu = nullptr;
  int menuResult = 0;
};

TEST_F(MenuTest, ClicksInTheFirstThreeUpdatesAfterEachEntryAreIgnored) {
  // StartMenu is not used here because its five steps would run past the updates under test.
  ASSERT_TRUE(h.Start([this] {
    WatchedMenu m;
    m.Load();
    menu = &m;
    menuResult = m.Run();
    m.Unload();
  }));
  h.Step(1);
  ASSERT_NE(menu, nullptr);
  for (int round = 0; round < 2; ++round) {
    const int entries = menu->entries;
    // Lands in the menu's third update after the entry: dropped.
    ASSERT_GE(h.StepUntil([&] { return menu->updates - menu->updatesAtEntry == 2; }, 20), 0);
    h.ClickCentre(Box("mainfree"));
    h.Step(3);
    EXPECT_EQ(menu->entries, entries) << round;
    // The fourth: taken. Home from the free-play hub enters the menu
    // again.
    h.ClickCentre(Box("mainfree"));
    ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 9; }, 5), 0);
    h.Step(4);
    h.ClickCentre(Box("hubhome"));
    // These steps must leave the menu short of its third update, or the next round's wait for
    // exactly 2 would miss it.
    h.Step(3);
    EXPECT_EQ(menu->entries, entries + 1) << round;
    EXPECT_EQ(h.CurrentLayer(), 5);
  }
  Quit();
}

TEST_F(MenuTest, APressOnTheBackgroundLeavesItBehindTheButtons) {
  StartMenu("Tess", 0, 0, 0);
  GraphicObject* layer = h.Graphics()->GetLayer(5);
  // Siblings run from front to back, so the last one is the background. A press that raised it
  // would leave another object at the end of the chain.
  GraphicObject* bottom = layer->GetFirstChild();
  while (bottom->GetNext()) bottom = bottom->GetNext();
  h.Click(50, 50);
  h.Step(2);
  GraphicObject* after = layer->GetFirstChild();
  while (after->GetNext()) after = after->GetNext();
  EXPECT_EQ(after, bottom);
  h.ClickCentre(Box("mainfree"));
  h.Step(3);
  EXPECT_EQ(h.CurrentLayer(), 9) << "the button still takes the click";
  const int entries = menu->entries;
  h.Step(2);
  h.ClickCentre(Box("hubhome"));
  h.Step(3);
  EXPECT_EQ(menu->entries, entries + 1);
  Quit();
}

TEST_F(MenuTest, F12TogglesTheMoviesOnlyModeAndTwiceLeavesItOff) {
  StartMenu("Tess", 0, 0, 0);
  h.Key(0x7B);
  h.Step(2);
  EXPECT_TRUE(g_story_movies_only);
  h.Key(0x7B);
  h.Step(2);
  EXPECT_FALSE(g_story_movies_only);
  Quit();
}

TEST_F(MenuTest, LoginButtonSavesTheProfileBeforeTheLoginScreen) {
  StartMenu("Tess", 3, 2, 321);
  // No file yet, so the one found later comes from the button and not from the setup.
  EXPECT_FALSE(std::filesystem::exists(h.Path("Data/Tess.dat")));
  h.ClickCentre(Box("mainlogin"));
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 4; }, 20), 0);
  EXPECT_EQ(Saved("Tess").storyScore, 321);
  h.ClickCentre(Box("loginname"));
  h.Type("Uma");
  h.Key(0x0D);
  WaitForMenu(50);
  EXPECT_STREQ(Save().PlayerName(), "Uma");
  Quit();
}

TEST_F(MenuTest, DecliningQuitReturnsToTheMenu) {
  StartMenu("Tess", 0, 0, 0);
  h.ClickCentre(Box("mainquit"));
  h.Step(5);
  EXPECT_EQ(h.CurrentLayer(), 6);
  h.ClickCentre(Box("quitno"));
  h.Step(3);
  EXPECT_EQ(h.CurrentLayer(), 5);
  EXPECT_EQ(menu->updates > 0, true);
  EXPECT_EQ(h.Graphics()->GetLayer(6), nullptr) << "the quit screen is gone";
  Quit();
}

TEST_F(MenuTest, StoryResumedAtStageTwoStartsWithTheBalloonIntroAndTheSavedScore) {
  WriteStoryMovies();
  games.outcomes = {Outcome{-2, 0}};  // the Balloon game's home button
  StartMenu("Tess", 2, 3, 500);
  // A plain click is enough: stage 2 with level 3 can be resumed, so no level question appears.
  h.ClickCentre(Box("mainstory"));
  WaitForMenu();
  // The game was left, not won, so the outro does not follow.
  EXPECT_EQ(watch.seen, (std::vector<std::string>{"Ball_Intro"}));
  ASSERT_EQ(games.records.size(), 1u);
  const frontend_test::AttemptRecord& r = *games.records[0];
  EXPECT_EQ(r.game, kGameBalloon);
  EXPECT_EQ(r.setup.level, 3);
  EXPECT_EQ(r.setup.startPoints, 500);
  EXPECT_FALSE(r.setup.retry);
  EXPECT_EQ(r.startDelayUs, 2000000);
  EXPECT_TRUE(r.loaded && r.unloaded && r.detached && r.destroyed);
  // The main theme played on through the movie.
  EXPECT_EQ(themes, (std::vector<int>{1}));
  EXPECT_EQ(Save().storyStage, 2);
  EXPECT_EQ(Save().storyScore, 500);
  Quit();
}

TEST_F(MenuTest, LostGamesRaiseTheBestOfEveryGameButDrive) {
  // Pipe lost with 100 points gained, then the retry declined.
  games.outcomes = {Outcome{-3, 100}};
  StartMenu("Tess", 1, 2, 200);
  h.ClickCentre(Box("mainstory"));
  // Layer 7 asks about a retry, with its yes and no buttons in the same places as on the quit
  // screen.
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 7; }, 200), 0);
  h.Step(3);
  h.ClickCentre(Box("quitno"));
  WaitForMenu();
  // The best takes the 100 gained in this game, not the 300 it would make with the story's 200,
  // and the story's own score stays.
  EXPECT_EQ(Save().bestPerGame[kGamePipe], 100);
  EXPECT_EQ(Save().storyStage, 1);
  EXPECT_EQ(Save().storyScore, 200);

  // Drive lost, retried, lost again and given up: nothing raised.
  games.outcomes.push_back(Outcome{-3, 300});
  games.outcomes.push_back(Outcome{-3, 300});
  Save().storyStage = 0;
  ClickStoryAndChoose("popleveleasy");
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 7; }, 200), 0);
  h.Step(3);
  h.ClickCentre(Box("quityes"));
  // Layer 7 can still be up right after the answer, so the third record is needed to tell the
  // second question from the first.
  ASSERT_GE(h.StepUntil([&] { return games.records.size() == 3 && h.CurrentLayer() == 7; }, 200), 0);
  h.Step(3);
  h.ClickCentre(Box("quitno"));
  WaitForMenu();
  EXPECT_EQ(Save().bestPerGame[kGameDrive], 0);
  ASSERT_EQ(games.records.size(), 3u);
  EXPECT_FALSE(games.records[1]->setup.retry);
  EXPECT_TRUE(games.records[2]->setup.retry);
  EXPECT_EQ(games.records[2]->setup.level, 1);
  EXPECT_EQ(games.records[1]->startDelayUs, 0);
  EXPECT_EQ(h.App().world, nullptr) << "the 3D double's world went with the 3D mode";
  Quit();
}

// level is what the games get; storyLevel is what the finished story saves. In the rows below it
// equals level plus 1 << level: 1 + 2 = 3, 2 + 4 = 6 and 3 + 8 = 11.
struct WholeStory {
  const char* button;
  int level;
  int storyLevel;
};

class WholeStoryTest : public MenuTest, public ::testing::WithParamInterface<WholeStory> {};

TEST_P(WholeStoryTest, WinningEveryStageFinishesTheStory) {
  const WholeStory c = GetParam();
  WriteStoryMovies();
  // Every game won with 100 more points.
  StartMenu("Tess", 0, 0, 0);
  // 450 lies below the coming 500, so this entry has to move down one place and take its name
  // along.
  Save().topScores[0] = 450;
  Save().SetTopScoreName(0, "Old");
  ClickStoryAndChoose(c.button);
  WaitForMenu(4000);
  EXPECT_EQ(watch.seen, kAllMovies);
  ASSERT_EQ(games.records.size(), 5u);
  const int order[] = {kGameDrive, kGamePipe, kGameBalloon, kGameRoof, kGameAir};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(games.records[i]->game, order[i]);
    EXPECT_EQ(games.records[i]->setup.level, c.level);
    // The points carry over: the games start at 0, 100, 200, 300 and 400.
    EXPECT_EQ(games.records[i]->setup.startPoints, 100 * i);
    EXPECT_TRUE(games.records[i]->setup.heroIsPilot);
  }
  const SaveData saved = Saved("Tess");
  // A finished story goes back to stage 0, so the next one begins anew, while the score stays.
  EXPECT_EQ(saved.storyStage, 0);
  EXPECT_EQ(saved.storyLevel, c.storyLevel);
  EXPECT_EQ(saved.storyScore, 500);
  EXPECT_EQ(saved.bestOverall, 500);
  // One bit a level: easy gives 2, medium 4 and hard 8.
  for (int g = 0; g < 5; ++g) EXPECT_EQ(saved.completion[g], 1 << c.level) << g;
  EXPECT_EQ(saved.bestPerGame[kGameDrive], 100);
  EXPECT_EQ(saved.topScores[0], 500);
  EXPECT_STREQ(saved.topNames[0], "Tess");
  EXPECT_EQ(saved.topScores[1], 450);
  EXPECT_STREQ(saved.topNames[1], "Old");
  EXPECT_TRUE(IdlePrompt::enabled);
  // The music went off for the first movie and came back with the menu.
  ASSERT_GE(themes.size(), 2u);
  EXPECT_EQ(themes.front(), 1);
  EXPECT_EQ(themes[1], 0);
  EXPECT_EQ(themes.back(), 1);
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeStoryTest,
                         ::testing::Values(WholeStory{"popleveleasy", 1, 3}, WholeStory{"poplevelmed", 2, 6},
                                           WholeStory{"poplevelhard", 3, 11}));

TEST_F(MenuTest, MoviesOnlyAtStageThreePlaysTenMoviesAndChangesNothing) {
  WriteStoryMovies();
  StartMenu("Tess", 3, 2, 250);
  h.Key(0x7B);
  h.Step(2);
  // Stage 3 can be resumed, so no pop-up comes, yet the movies run from the very first and not
  // from Roof_Intro.
  h.ClickCentre(Box("mainstory"));
  WaitForMenu(3000);
  EXPECT_EQ(watch.seen, kAllMovies);
  EXPECT_TRUE(games.records.empty());
  const SaveData saved = Saved("Tess");
  EXPECT_EQ(saved.storyStage, 3);
  EXPECT_EQ(saved.storyLevel, 2);
  EXPECT_EQ(saved.storyScore, 250);
  EXPECT_EQ(saved.topScores[0], 0) << "the score 0 enters no table";
  Quit();
}

TEST_F(MenuTest, MoviesOnlyAtStageZeroStillAsksTheLevelAndSavesIt) {
  StartMenu("Tess", 0, 0, 40);
  h.Key(0x7B);
  h.Step(2);
  ClickStoryAndChoose("poplevelhard");
  WaitForMenu(3000);
  EXPECT_TRUE(games.records.empty());
  const SaveData saved = Saved("Tess");
  EXPECT_EQ(saved.storyStage, 0);
  // The chosen level itself is saved, without the addition that a won story makes, and the old
  // score of 40 is cleared.
  EXPECT_EQ(saved.storyLevel, 3);
  EXPECT_EQ(saved.storyScore, 0);
  Quit();
}

struct DamagedStory {
  int stage;
  int level;
};

class DamagedStoryTest : public MenuTest, public ::testing::WithParamInterface<DamagedStory> {};

TEST_P(DamagedStoryTest, AStoryThatCannotResumeStartsAgainWithThePopup) {
  const DamagedStory c = GetParam();
  // Leaving the first game at once keeps the run to one record.
  games.outcomes = {Outcome{-2, 0}};
  StartMenu("Tess", c.stage, c.level, 900);
  ClickStoryAndChoose("poplevelmed");
  WaitForMenu();
  ASSERT_EQ(games.records.size(), 1u);
  EXPECT_EQ(games.records[0]->game, kGameDrive);
  EXPECT_EQ(games.records[0]->setup.level, 2);
  EXPECT_EQ(games.records[0]->setup.startPoints, 0);
  EXPECT_EQ(Save().storyStage, 0);
  EXPECT_EQ(Save().storyLevel, 2);
  Quit();
}

// Stages 7 and -1 are out of range, 40 and -1 are no levels, and level 0 is refused at stage 1.
INSTANTIATE_TEST_SUITE_P(Profiles, DamagedStoryTest,
                         ::testing::Values(DamagedStory{7, 2}, DamagedStory{-1, 2}, DamagedStory{2, 40},
                                           DamagedStory{3, -1}, DamagedStory{1, 0}));

TEST(RecordStoryScore, EqualScoresGoBelowAndZeroEntersNothing) {
  Harness h;
  shell_harness::WriteMenuFonts(h.root);
  std::filesystem::create_directories(h.root / "Data");
  ASSERT_TRUE(h.Start([&] {
    SaveData& s = h.App().saveData;
    s.SetPlayerName("New");
    for (int i = 0; i < 10; ++i) {
      s.topScores[i] = 1000 - 100 * i;  // 1000 ... 100
      s.SetTopScoreName(i, ("P" + std::to_string(i)).c_str());
    }
    // The table holds 1000 - 300 = 700 at place 3, so the equal newcomer goes to 4. Places 4 to 8
    // move down one, which takes P8's 200 to place 9 and pushes out P9's 100.
    RecordStoryScore(700);
    EXPECT_EQ(s.topScores[3], 700);
    EXPECT_STREQ(s.topNames[3], "P3");
    EXPECT_EQ(s.topScores[4], 700);
    EXPECT_STREQ(s.topNames[4], "New");
    EXPECT_EQ(s.topScores[9], 200) << "the last entry dropped out";
    EXPECT_STREQ(s.topNames[9], "P8");
    RecordStoryScore(0);
    EXPECT_EQ(s.topScores[9], 200);
    EXPECT_EQ(s.bestOverall, 700);
  }));
  ASSERT_TRUE(h.Finish(5));
  SaveData saved;
  // The body makes no save call of its own, so a profile on disk shows that recording the score
  // saved it.
  ASSERT_TRUE(saved.Load("New"));
  EXPECT_EQ(saved.topScores[4], 700);
}

TEST(LevelPopupTest, MaxLevelOneOffersOnlyEasy) {
  Harness h;
  frontend_test::WriteFrontEndArt(h.root);
  int result = 0;
  LevelPopup* shown = nullptr;
  ASSERT_TRUE(h.Start([&] {
    // No menu runs here, so its layer is selected by hand for the pop-up to open on.
    h.Graphics()->SelectLayer(5);
    LevelPopup p;
    p.maxLevel = 1;
    p.Load();
    shown = &p;
    result = p.Run();
    // Run has to take the panel off its parent itself, since this looks before Unload.
    EXPECT_EQ(p.panel->GetParent(), nullptr);
    p.Unload();
    shown = nullptr;
  }));
  h.Step(3);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->mediumButton->GetState() & kStateDisabled);
  EXPECT_TRUE(shown->hardButton->GetState() & kStateDisabled);
  // Comparing pointers works because LoadPicture gives the same animation for the same path.
  EXPECT_TRUE(shown->mediumButton->GetAnimation() == LoadPicture("art\\Menu\\poplevelmeddis.qva"));
  h.ClickCentre(Box("poplevelhard"));
  h.Step(3);
  h.ClickCentre(Box("poplevelmed"));
  h.Step(3);
  // Still 0, so neither disabled button ended Run.
  EXPECT_EQ(result, 0);
  h.ClickCentre(Box("popleveleasy"));
  ASSERT_TRUE(h.Finish(5));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(IdlePrompt::kind, 0) << "the pop-up's destructor sets the plain reminder back";
}

}  // namespace
