// The free-play hub, the level pop-up and the high-score screen on recording
// game doubles, and a whole replay from the main menu.

#include "game/shell/frontend/free_play_hub_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "game/shell/frontend/high_score_screen.h"
#include "game/shell/frontend/level_popup.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "sound/sound_database.h"
#include "tools/wtbuild/save_files.h"
#include "tools/wtbuild/wav.h"

using frontend_test::Box;
using frontend_test::Outcome;
using shell_harness::Harness;

namespace {

// These tests drive the free-play hub, the level pop-up and the high-score screen, mostly with
// recording games that return scripted outcomes in place of real play. A hub flow goes from a game
// click to the pop-up, the game, the try-again or win screen and back to the hub, and the tests
// follow it by the current layer and the idle prompt's kind. The screen runs inside the body given
// to h.Start, while the test steps updates and clicks from outside. Clicks need the input delay
// after each entry to have passed, and a test ends by leaving the screen so that the body can
// finish.
constexpr const char* kChooseLine = "sounds\\gen\\free_chooseclick_vo.wav";
constexpr const char* kLevelPrompt = "sounds\\gen\\gen_levintro_vo.wav";

// Counts the hub's entries and updates.
class WatchedHub : public FreePlayHubScreen {
 public:
  void Enter() override {
    ++entries;
    // Taken before the base Enter, so updates - updatesAtEntry is the number of hub updates begun
    // since the latest entry.
    updatesAtEntry = updates;
    FreePlayHubScreen::Enter();
  }
  int Update() override {
    ++updates;
    return FreePlayHubScreen::Update();
  }
  int entries = 0;
  int updates = 0;
  int updatesAtEntry = 0;
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend_test::WriteFrontEndArt(h.root);
    // The narrator's lines as they start, with the update they start in.
    h.afterUpdate = [this] {
      // A line is noted only when the speech changes. The same line said twice in a row counts
      // once, unless an update with no speech comes between, because lastSpeech is then emptied.
      const std::string now = h.App().currentSpeech;
      if (now != lastSpeech && !now.empty()) said.push_back({now, h.Updates()});
      lastSpeech = now;
    };
  }
  // Saves of the score tables so far: each goes through a temporary file.
  int ScoreSaves() {
    int n = 0;
    // Counts opens for writing of the temporary file, so a save shows here even when it leaves the
    // same scores behind.
    for (const harness::FileOpen& o : h.h.FileOpens()) n += o.path == "scores.dat.tmp" && o.mode == "wb";
    return n;
  }

  // Signs in Bob, runs the hub and steps `updates` updates (past the input
  // delay by default).
  void StartHub(int updates = 5) {
    // The body is still inside Run when StartHub returns, so it captures only the fixture and none
    // of this function's locals.
    ASSERT_TRUE(h.Start([this] {
      SaveData& s = h.App().saveData;
      s.ResetPlayer();
      s.SetPlayerName("Bob");
      WatchedHub hub;
      hub.Load();
      // The hub is a local of the body. The pointer is good only from here until it is cleared
      // after Unload, so tests must not use it once the hub has been left.
      this->hub = &hub;
      hubResult = hub.Run();
      hub.Unload();
      // Checked between Unload and the hub's destruction, while the members can still be read.
      unloaded = hub.homeButton == nullptr && hub.driveButton == nullptr && hub.pipeButton == nullptr &&
                 hub.balloonButton == nullptr && hub.roofButton == nullptr && hub.airButton == nullptr &&
                 hub.helpButton == nullptr;
      this->hub = nullptr;
    }));
    h.Step(updates);
    ASSERT_NE(hub, nullptr);
  }
  // Steps until the level pop-up is up, then picks the level.
  void ChooseLevel(const char* level) {
    // The pop-up sits on the hub's own layer, so the layer number cannot tell that it is up; its
    // idle prompt, kind 6, can. The limit of 80 covers the 49 updates between the game click and
    // the pop-up.
    ASSERT_GE(h.StepUntil([&] { return IdlePrompt::kind == 6; }, 80), 0);
    h.Step(2);
    h.ClickCentre(Box(level));
  }
  // Steps until the hub runs its own updates again after a flow, then
  // `settle` updates more (past the input delay by default).
  void WaitForHub(int settle = 4) {
    // Call this before the hub has come back: the count is taken now, and only a later entry ends
    // the wait. The layer alone would not do, since layer 9 is still current while the pop-up
    // shows.
    const int before = hub->entries;
    ASSERT_GE(h.StepUntil([&] { return hub->entries > before && h.CurrentLayer() == 9; }, 400), 0);
    h.Step(settle);
  }
  void GoHome() {
    // The hub must be past its input delay, or this click is dropped and Finish runs out of
    // updates.
    h.ClickCentre(Box("hubhome"));
    ASSERT_TRUE(h.Finish(20));
    EXPECT_EQ(hubResult, -1);
    EXPECT_TRUE(unloaded);
  }
  // The update in which a line started, -1 when it never did.
  int SaidAt(const std::string& line, size_t nth = 0) const {
    for (const auto& [text, update] : said) {
      // nth counts from 0 and goes down only on a matching line, as the text is compared first.
      // With nth 1 the first match is passed over and the second one's update is returned.
      if (text == line && nth-- == 0) return update;
    }
    return -1;
  }
  SaveData& Save() { return h.App().saveData; }

  Harness h;
  frontend_test::RecordingGames games;
  // Null except while the body of StartHub is running the hub.
  WatchedHub* hub = nullptr;
  int hubResult = 0;
  bool unloaded = false;
  std::vector<std::pair<std::string, int>> said;
  std::string lastSpeech;
};

// Runs the same check after the first entry and after the re-entry from a game, as the delay has
// to start afresh each time.
TEST_F(HubTest, ClicksInTheFirstThreeUpdatesAfterEachEntryAreIgnored) {
  games.outcomes = {{-2, 0}, {-2, 0}};  // home from each game
  // One update only, because the default of five would already be past the delay that the first
  // round checks.
  StartHub(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int entries = hub->entries;
    // Lands in the hub's third update after the entry: dropped.
    ASSERT_GE(h.StepUntil([&] { return hub->updates - hub->updatesAtEntry == 2; }, 400), 0);
    h.ClickCentre(Box("hubpipe"));
    // A click that was taken would have said its line and brought up the pop-up well within 60
    // updates.
    h.Step(60);
    // Asks for the line of this round: in round 1 the line said in round 0 is entry 0, so entry 1
    // must still be missing.
    EXPECT_EQ(SaidAt(kChooseLine, static_cast<size_t>(round)), -1);
    EXPECT_EQ(games.records.size(), static_cast<size_t>(round));
    // Once the delay is over, the click starts the game's flow.
    h.ClickCentre(Box("hubpipe"));
    ChooseLevel("popleveleasy");
    // No settling here, since the next round has to begin inside the input delay of this entry.
    WaitForHub(0);
    EXPECT_EQ(hub->entries, entries + 1);
    ASSERT_EQ(games.records.size(), static_cast<size_t>(round + 1));
  }
  // The last round also ended without settling, so the delay must pass before the home click.
  h.Step(4);
  GoHome();
}

TEST_F(HubTest, ThePopupStartsFortyNineUpdatesAfterTheGameClick) {
  games.outcomes = {{-2, 0}};
  StartHub();
  h.ClickCentre(Box("hubroof"));
  ChooseLevel("poplevelhard");
  const int choose = SaidAt(kChooseLine);
  ASSERT_GE(choose, 0);
  // Both updates come from the afterUpdate hook, so the difference is exact and does not depend on
  // how far ChooseLevel stepped.
  EXPECT_EQ(SaidAt(kLevelPrompt), choose + 49);
  WaitForHub();
  ASSERT_EQ(games.records.size(), 1u);
  EXPECT_EQ(games.records[0]->game, kGameRoof);
  EXPECT_EQ(games.records[0]->setup.level, 3);
  GoHome();
}

TEST_F(HubTest, GameButtonsAreAskedDriveAirBalloonRoofPipe) {
  games.outcomes = {{-2, 0}};
  StartHub();
  // Two clicks taken in one update: Air comes before Pipe, and the Pipe
  // click is dropped with the input delay of the re-entry.
  h.ClickCentre(Box("hubpipe"));
  h.ClickCentre(Box("hubair"));
  ChooseLevel("popleveleasy");
  WaitForHub();
  // Time enough for a Pipe click that had been kept to start its own flow.
  h.Step(60);
  ASSERT_EQ(games.records.size(), 1u);
  EXPECT_EQ(games.records[0]->game, kGameAir);
  GoHome();
}

TEST_F(HubTest, ThePilotIsAskedOncePerPressAndFliesEveryAttempt) {
  games.pilot = 2;  // the companion
  // The first press uses two outcomes, a loss (-3) and, after the retry, a win (1) with 300
  // points. The third, home (-2), is for the second press.
  games.outcomes = {{-3, 0}, {1, 300}, {-2, 0}};
  StartHub();
  h.ClickCentre(Box("hubair"));
  ChooseLevel("poplevelmed");
  // Lost: the try-again screen, then play again.
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 7; }, 60), 0);
  h.Step(3);
  h.ClickCentre(Box("quityes"));
  // Won: the win screen, then the hub.
  WaitForHub();
  ASSERT_EQ(games.records.size(), 2u);
  // Two games have been played but the pilot was asked once: the retry goes on with the first
  // answer.
  EXPECT_EQ(games.pilotChoices, 1);
  // The retry must keep the level and the pilot of the first attempt and start from zero points;
  // only its retry flag differs, as checked below.
  for (const auto& r : games.records) {
    EXPECT_EQ(r->game, kGameAir);
    EXPECT_FALSE(r->setup.heroIsPilot);
    EXPECT_EQ(r->setup.level, 2);
    EXPECT_EQ(r->setup.startPoints, 0);
    EXPECT_EQ(r->startDelayUs, 0);
    EXPECT_TRUE(r->detached);
    EXPECT_TRUE(r->destroyed);
  }
  EXPECT_FALSE(games.records[0]->setup.retry);
  EXPECT_TRUE(games.records[1]->setup.retry);
  // The companion's game counts like any other.
  EXPECT_EQ(Save().gameTopScores[kGameAir][0], 300);
  EXPECT_EQ(Save().topScores[0], 300);
  EXPECT_EQ(Save().completion[kGameAir], 4);

  // A new press asks again.
  h.ClickCentre(Box("hubair"));
  ChooseLevel("popleveleasy");
  WaitForHub();
  EXPECT_EQ(games.pilotChoices, 2);
  GoHome();
}

TEST_F(HubTest, LostRetriedAndWonRecordsTheWinAndSavesTwice) {
  // The lost attempt has points of its own, so a total carried into the retry would show: the
  // tables must hold 400, not 550.
  games.outcomes = {{-3, 150}, {1, 400}};
  StartHub();
  h.ClickCentre(Box("hubpipe"));
  ChooseLevel("poplevelmed");
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 7; }, 60), 0);
  h.Step(3);
  EXPECT_EQ(ScoreSaves(), 0) << "a lost game records nothing";
  h.ClickCentre(Box("quityes"));
  // The win screen shows for 151 updates before the hub comes back.
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 8; }, 20), 0);
  // Counting starts when layer 8 is first seen and ends when layer 9 is back, so up to three
  // updates are allowed on top of the 151 for the change of screens.
  const int winShown = h.Updates();
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 9; }, 200), 0);
  EXPECT_GE(h.Updates() - winShown, 151);
  EXPECT_LE(h.Updates() - winShown, 151 + 3);
  h.Step(4);

  ASSERT_EQ(games.records.size(), 2u);
  for (const auto& r : games.records) {
    EXPECT_EQ(r->game, kGamePipe);
    EXPECT_EQ(r->setup.level, 2);
    // Pipe games get a start delay of two seconds on the retry as well, while the Air games above
    // get none.
    EXPECT_EQ(r->startDelayUs, 2000000);
  }
  EXPECT_FALSE(games.records[0]->setup.retry);
  EXPECT_TRUE(games.records[1]->setup.retry);
  EXPECT_EQ(games.pilotChoices, 0);

  // The win as a whole opens the temporary score file twice; the lost attempt before it added
  // nothing.
  EXPECT_EQ(ScoreSaves(), 2);
  EXPECT_EQ(Save().bestPerGame[kGamePipe], 400);
  EXPECT_EQ(Save().bestOverall, 400);
  EXPECT_EQ(Save().completion[kGamePipe], 4);
  // Read back from disk, because the checks above see only the tables in memory.
  const wtbuild::ScoresFile scores = wtbuild::ReadScoresFile(frontend_test::ReadBytes(h.Path("scores.dat")));
  EXPECT_EQ(scores.gameTopScores[kGamePipe][0], 400);
  EXPECT_EQ(wtbuild::NameText(scores.gameTopNames[kGamePipe][0]), "Bob");
  EXPECT_EQ(scores.topScores[0], 400);
  EXPECT_EQ(wtbuild::NameText(scores.topNames[0]), "Bob");
  // The profile file is named after the player, so the name set in StartHub decides this path.
  const wtbuild::ProfileFile profile = wtbuild::ReadProfileFile(frontend_test::ReadBytes(h.Path("Data/Bob.dat")));
  EXPECT_EQ(profile.completion[kGamePipe], 4);
  EXPECT_EQ(profile.bestPerGame[kGamePipe], 400);
  EXPECT_EQ(profile.bestOverall, 400);
  GoHome();
}

TEST_F(HubTest, GivingUpOrHomeFromAGameReturnsWithNothingSaved) {
  // Both games end with points, 150 and 90, so a score recorded by mistake would show in the
  // tables or as a file.
  games.outcomes = {{-3, 150}, {-2, 90}};
  StartHub();
  h.ClickCentre(Box("hubdrive"));
  ChooseLevel("popleveleasy");
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 7; }, 60), 0);
  h.Step(3);
  // Declining the try-again screen leads back to the hub, the same place the second game reaches
  // by going home.
  h.ClickCentre(Box("quitno"));
  WaitForHub();
  h.ClickCentre(Box("hubball"));
  ChooseLevel("poplevelhard");
  WaitForHub();
  ASSERT_EQ(games.records.size(), 2u);
  EXPECT_EQ(games.records[0]->game, kGameDrive);
  EXPECT_EQ(games.records[1]->game, kGameBalloon);
  EXPECT_FALSE(games.records[1]->setup.retry) << "a new press starts afresh";
  EXPECT_EQ(ScoreSaves(), 0);
  // The harness starts without a score file, so its absence shows that nothing was written in
  // either flow.
  EXPECT_FALSE(std::filesystem::exists(h.Path("scores.dat")));
  for (int g = 0; g < SaveData::kGames; ++g) EXPECT_EQ(Save().completion[g], 0) << g;
  GoHome();
}

TEST_F(HubTest, TheHelpButtonSaysItsLineAndGameButtonsRollOverWithTheirOwnSound) {
  // Both sounds get a real file, so the plain roll-over sound could be played too and its absence
  // below means something. They must be there before the hub starts.
  for (const char* sound : {"sounds/gen/free_drive_roll.wav", "sounds/gen/gen_roll.wav"})
    ASSERT_TRUE(wtbuild::WriteFile(h.root, sound, wtbuild::ToneWav({}, 500, 0.3, 0.1)));
  StartHub();
  h.ClickCentre(Box("mainhelp"));
  h.Step(3);
  EXPECT_GE(SaidAt("sounds\\gen\\free_helpclick_vo.wav"), 0);
  // Drops the sounds played so far, so that the list below holds only what the roll-over starts.
  h.h.ClearSoundCalls();
  const Rect drive = Box("hubdrive");
  h.MoveMouse(drive.left + 10, drive.top + 10);
  h.Step(3);
  const std::vector<std::string> plays = h.h.Plays();
  EXPECT_NE(std::find(plays.begin(), plays.end(), "sounds\\gen\\free_drive_roll.wav"), plays.end());
  EXPECT_EQ(std::find(plays.begin(), plays.end(), "sounds\\gen\\gen_roll.wav"), plays.end());
  EXPECT_GE(SaidAt("sounds\\gen\\free_driveroll_vo.wav"), 0);
  GoHome();
}

// --- the level pop-up ----------------------------------------------------------------

struct LevelCase {
  const char* button;
  int result;
  const char* rollover;
};

TEST(LevelPopupLevels, EachButtonGivesItsLevelAndSaysItsRollOverLine) {
  const LevelCase cases[] = {
      {"popleveleasy", 1, "sounds\\gen\\gen_leveasyroll_vo.wav"},
      {"poplevelmed", 2, "sounds\\gen\\gen_levmedroll_vo.wav"},
      {"poplevelhard", 3, "sounds\\gen\\gen_levhardroll_vo.wav"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.button);
    // A new application for each case, so that the speech, the layers and the sound records of one
    // level cannot affect the next.
    Harness h;
    frontend_test::WriteFrontEndArt(h.root);
    int result = 0;
    LevelPopup* shown = nullptr;
    GraphicObject* hubLayer = nullptr;
    bool panelLeft = false;
    GraphicObject* layerAfterRun = nullptr;
    ASSERT_TRUE(h.Start([&] {
      // The pop-up goes onto whatever layer is current, so the body picks one first, as the hub
      // would have done.
      h.Graphics()->SelectLayer(9);
      hubLayer = h.Graphics()->GetCurrentLayer();
      LevelPopup p;
      p.Load();
      shown = &p;
      result = p.Run();
      // Read between Run and Unload: the panel must be off the layer as soon as Run ends, not only
      // once it is unloaded.
      panelLeft = p.panel->GetParent() == nullptr;
      layerAfterRun = h.Graphics()->GetCurrentLayer();
      p.Unload();
      shown = nullptr;
    }));
    h.Step(3);
    ASSERT_NE(shown, nullptr);
    // The panel covers the screen over the caller's layer, without the
    // text-button face or the clipping to itself.
    Button* panel = shown->panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), hubLayer);
    EXPECT_EQ(panel->GetRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(panel->GetStyle() & (0x20000u | 0x8490u), 0u);
    EXPECT_EQ(panel->GetStyle() & 0x2000000u, 0x2000000u) << "modal";
    EXPECT_TRUE(panel->GetAnimation() == LoadPicture("art\\Menu\\poplevel.qva"));
    for (Button* b : {static_cast<Button*>(shown->easyButton), static_cast<Button*>(shown->mediumButton),
                      static_cast<Button*>(shown->hardButton)}) {
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->GetParent(), panel);
      EXPECT_FALSE(b->GetState() & kStateDisabled);
    }
    EXPECT_EQ(std::string(h.App().currentSpeech), "sounds\\gen\\gen_levintro_vo.wav");
    EXPECT_EQ(IdlePrompt::kind, 6);
    const Rect box = Box(c.button);
    h.MoveMouse(box.left + 5, box.top + 5);
    h.Step(2);
    EXPECT_EQ(std::string(h.App().currentSpeech), c.rollover);
    h.ClickCentre(box);
    // The body has to end before the checks on the sound records, since the pop-up is destroyed
    // only when the body returns.
    ASSERT_TRUE(h.Finish(5));
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(panelLeft) << "the panel leaves the layer when Run ends";
    EXPECT_EQ(layerAfterRun, hubLayer);
    // The destructor freed the prompts and set the plain reminder back.
    EXPECT_EQ(GetSoundDatabase()->FindRecord("Sounds\\Gen\\Gen_levintro_VO.wav"), 0);
    EXPECT_EQ(GetSoundDatabase()->FindRecord(c.rollover), 0);
    EXPECT_EQ(IdlePrompt::kind, 0);
    EXPECT_TRUE(IdlePrompt::enabled);
  }
}

// --- the high-score screen -----------------------------------------------------------------

class HighScoreTest : public ::testing::Test {
 protected:
  void SetUp() override { frontend_test::WriteFrontEndArt(h.root); }
  // Runs the screen over the given overall table (entry i held by "P<i>").
  void Show(const std::vector<int>& scores) {
    // The scores are captured by copy because the body is still running after Show has returned,
    // when the caller's temporary vector is gone.
    ASSERT_TRUE(h.Start([this, scores] {
      SaveData& s = h.App().saveData;
      for (int i = 0; i < SaveData::kTopCount; ++i) {
        // Places beyond the given scores are set to 0, which ends the list, so a test gets exactly
        // the rows it asks for.
        s.topScores[i] = i < static_cast<int>(scores.size()) ? scores[static_cast<size_t>(i)] : 0;
        s.SetTopScoreName(i, ("P" + std::to_string(i)).c_str());
      }
      HighScoreScreen screen;
      screen.Load();
      // Set after Load, so the labels exist whenever a test sees a pointer here; cleared before
      // the screen is destroyed.
      shown = &screen;
      result = screen.Run();
      screen.Unload();
      unloaded = screen.homeButton == nullptr && screen.nameLabels[0] == nullptr;
      shown = nullptr;
    }));
    h.Step(3);
    ASSERT_NE(shown, nullptr);
  }
  int Rows() const {
    int n = 0;
    // Counts the labels that were made. It needs the screen to be running, as it reads through
    // shown.
    for (int i = 0; i < HighScoreScreen::kRows; ++i) n += shown->nameLabels[i] != nullptr;
    return n;
  }
  void Leave() {
    h.ClickCentre(Box("hubhome"));
    ASSERT_TRUE(h.Finish(5));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(unloaded);
  }
  Harness h;
  HighScoreScreen* shown = nullptr;
  int result = 0;
  bool unloaded = false;
};

// A positive score after the end does not count: {500, 300, 0, 200} gives two rows although 200 is
// positive, and {-5, 900} gives none.
TEST(HighScoreRows, EndAtTheFirstEntryThatIsNotPositive) {
  struct Case {
    std::vector<int> scores;
    int rows;
  };
  const Case cases[] = {
      {{}, 0}, {{500, 300, 0, 200}, 2}, {{-5, 900}, 0}, {{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Harness run;
    frontend_test::WriteFrontEndArt(run.root);
    // -1 cannot be a real count, so a body that never got to counting fails even the case with no
    // rows.
    int rows = -1, objects = -1;
    ASSERT_TRUE(run.Start([&] {
      SaveData& s = run.App().saveData;
      for (int i = 0; i < SaveData::kTopCount; ++i)
        s.topScores[i] = i < static_cast<int>(c.scores.size()) ? c.scores[static_cast<size_t>(i)] : 0;
      HighScoreScreen hs;
      // Load alone makes the rows, so the screen is not run and no click is needed to leave it.
      hs.Load();
      rows = 0;
      for (Label* l : hs.nameLabels) rows += l != nullptr;
      for (int i = 0; i < rows; ++i) EXPECT_NE(hs.scoreLabels[i], nullptr);
      objects = 0;
      // Counts what is really on the layer, and so must come before Unload. Two rows give 2 + 2 *
      // 2 = 6 objects, ten give 22.
      for (GraphicObject* o = run.Graphics()->GetLayer(10)->GetFirstChild(); o; o = o->GetNext()) ++objects;
      hs.Unload();
    }));
    ASSERT_TRUE(run.Finish(3));
    EXPECT_EQ(rows, c.rows);
    // The picture, the home button and two labels a row.
    EXPECT_EQ(objects, 2 + 2 * c.rows);
  }
}

TEST_F(HighScoreTest, EachRowIsOneBoxWithTheNameLeftAndTheScoreRight) {
  Show({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
  ASSERT_EQ(Rows(), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Rows are 26 high and 30 apart: row 0 covers 204 to 230, and row 9 starts at 204 + 270 = 474
    // and ends at 500.
    const int y = 204 + 30 * i;
    Label* name = shown->nameLabels[i];
    Label* score = shown->scoreLabels[i];
    EXPECT_EQ(name->GetRect(), (Rect{174, y, 682, y + 26}));
    EXPECT_EQ(score->GetRect(), (Rect{174, y, 682, y + 26}));
    // The two labels share one box and differ only in the side that is set in by 4: the left for
    // the name, the right for the score.
    EXPECT_EQ(name->GetClientRect(), (Rect{178, y, 682, y + 26}));
    EXPECT_EQ(score->GetClientRect(), (Rect{174, y, 678, y + 26}));
    EXPECT_EQ(name->GetStyle() & 0xF, 1u | 2u | 4u) << "left, vertically centred";
    EXPECT_EQ(score->GetStyle() & 0xF, 1u | 2u | 8u) << "right, vertically centred";
    EXPECT_EQ(std::string(name->GetText()), "P" + std::to_string(i));
    EXPECT_EQ(std::string(score->GetText()), std::to_string(1000 - 100 * i));
    // The row font, not the menu font the label was made with.
    EXPECT_TRUE(name->GetFont() && !(name->GetFont() == shown->normalFonts[0]));
    EXPECT_TRUE(score->GetFont() == name->GetFont());
  }
  EXPECT_EQ(shown->nameLabels[9]->GetRect().bottom, 500);
  std::vector<std::string> fontOpens;
  for (const harness::FileOpen& o : h.h.FileOpens()) {
    if (o.path.find("LoginFont") != std::string::npos) fontOpens.push_back(o.path);
  }
  // One entry in the list means that the row font's file was opened once for all twenty labels.
  EXPECT_EQ(fontOpens, std::vector<std::string>{"Art\\Font\\LoginFont2.qvf"});
  Leave();
}

TEST_F(HighScoreTest, TheHomeRollOverSaysPromptOneAndTheIntroPlaysOncePerRun) {
  Show({500});
  // Checked before the mouse moves, because the home button's roll-over line then replaces the
  // intro as the current speech.
  EXPECT_EQ(std::string(h.App().currentSpeech), "sounds\\gen\\high_intro_vo.wav");
  const Rect home = Box("hubhome");
  h.MoveMouse(home.left + 5, home.top + 5);
  h.Step(2);
  EXPECT_EQ(std::string(h.App().currentSpeech), "sounds\\gen\\gen_homeroll_vo.wav");
  EXPECT_TRUE(h.App().introPromptPlayed[2]);
  Leave();
}

TEST_F(HighScoreTest, ANameWithoutItsEndShowsOnlyItsField) {
  ASSERT_TRUE(h.Start([this] {
    SaveData& s = h.App().saveData;
    s.topScores[0] = 10;
    // With no NUL, reading the name as a plain C string would run on past the field. The label
    // must stop at 255 characters.
    std::memset(s.topNames[0], 'A', SaveData::kNameSize);  // no NUL in the field
    s.topScores[1] = 0;
    // The next name is filled with another letter, so any text taken from beyond the first field
    // would show as Bs. Its score of 0 keeps it from getting a row itself.
    std::memset(s.topNames[1], 'B', SaveData::kNameSize);
    HighScoreScreen screen;
    screen.Load();
    ASSERT_NE(screen.nameLabels[0], nullptr);
    EXPECT_EQ(std::string(screen.nameLabels[0]->GetText()), std::string(255, 'A'));
    screen.Unload();
  }));
  ASSERT_TRUE(h.Finish(3));
}

// --- the whole flow from the main menu ------------------------------------------------------

TEST_F(HubTest, AReplayFromTheMainMenuRecordsAPipeWinAndShowsItInTheHighScores) {
  games.outcomes = {{1, 400}};
  int menuResult = 0;
  // This body starts at the main menu and not through StartHub, so the fixture's hub stays null
  // and WaitForHub and GoHome cannot be used. The flow is followed by layers: 5 the menu, 9 the
  // hub, 8 the win screen and 10 the high scores.
  ASSERT_TRUE(h.Start([&] {
    SaveData& s = h.App().saveData;
    s.ResetPlayer();
    s.SetPlayerName("Bob");
    // 900 and 100 lie on either side of the 400 to be won, so the new score must go in between and
    // move Cy down a place.
    s.topScores[0] = 900;
    s.SetTopScoreName(0, "Ann");
    s.topScores[1] = 100;
    s.SetTopScoreName(1, "Cy");
    MainMenuScreen menu;
    menu.Load();
    menuResult = menu.Run();
    menu.Unload();
  }));
  h.Step(5);
  h.ClickCentre(Box("mainfree"));
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 9; }, 10), 0);
  h.Step(4);
  h.ClickCentre(Box("hubpipe"));
  ChooseLevel("poplevelmed");
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 8; }, 20), 0);
  const int winShown = h.Updates();
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 9; }, 200), 0);
  const int winUpdates = h.Updates() - winShown;
  EXPECT_GE(winUpdates, 151);
  EXPECT_LE(winUpdates, 151 + 3);

  // Tables and files.
  EXPECT_EQ(Save().gameTopScores[kGamePipe][0], 400);
  EXPECT_EQ(Save().topScores[1], 400);
  EXPECT_EQ(std::string(Save().TopScoreName(1)), "Bob");
  EXPECT_EQ(std::string(Save().TopScoreName(2)), "Cy");
  EXPECT_EQ(Save().completion[kGamePipe], 4);
  const wtbuild::ScoresFile scores = wtbuild::ReadScoresFile(frontend_test::ReadBytes(h.Path("scores.dat")));
  EXPECT_EQ(scores.topScores[0], 900);
  EXPECT_EQ(scores.topScores[1], 400);
  EXPECT_EQ(scores.topScores[2], 100);
  EXPECT_EQ(wtbuild::NameText(scores.topNames[1]), "Bob");
  EXPECT_EQ(scores.gameTopScores[kGamePipe][0], 400);
  EXPECT_EQ(wtbuild::NameText(scores.gameTopNames[kGamePipe][0]), "Bob");
  const wtbuild::ProfileFile profile = wtbuild::ReadProfileFile(frontend_test::ReadBytes(h.Path("Data/Bob.dat")));
  EXPECT_EQ(wtbuild::NameText(profile.name), "Bob");
  EXPECT_EQ(profile.completion[kGamePipe], 4);
  EXPECT_EQ(profile.bestPerGame[kGamePipe], 400);
  EXPECT_EQ(profile.bestOverall, 400);

  // Home to the menu, then the high scores show the new row.
  h.Step(4);
  h.ClickCentre(Box("hubhome"));
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 5; }, 10), 0);
  h.Step(4);
  h.ClickCentre(Box("mainhigh"));
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 10; }, 10), 0);
  h.Step(3);
  std::vector<std::string> rows;
  for (GraphicObject* o = h.Graphics()->GetLayer(10)->GetFirstChild(); o; o = o->GetNext()) {
    auto* label = dynamic_cast<Label*>(o);
    // A Button is a Label too, so the home button is left out to keep only the texts of the rows.
    if (label && !dynamic_cast<Button*>(o) && label->GetText()) rows.push_back(label->GetText());
  }
  // Sorted so that the check does not depend on the order of the layer's objects. As strings, the
  // numbers come before the names.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"100", "400", "900", "Ann", "Bob", "Cy"}));
  // The second row's name is drawn: its box holds pixels of the text.
  int lit = 0;
  // A point in the same row, which covers 234 to 260, away from the name at its left end; it
  // stands for the bare background.
  const uint32_t background = h.ScreenPixel(600, 240);
  for (int x = 178; x < 260; ++x) {
    for (int y = 236; y < 258; ++y) lit += h.ScreenPixel(x, y) != background;
  }
  // The scan covers 82 by 22 pixels inside the row. More than 20 that differ show drawn text
  // without tying the test to the exact letter shapes.
  EXPECT_GT(lit, 20);
  h.ClickCentre(Box("hubhome"));
  ASSERT_GE(h.StepUntil([&] { return h.CurrentLayer() == 5; }, 10), 0);
  h.Step(4);
  h.ClickCentre(Box("mainquit"));
  h.Step(5);
  h.ClickCentre(Box("quityes"));
  // The limit leaves room for the goodbye, which holds the quit screen for 61 updates after Yes.
  ASSERT_TRUE(h.Finish(200));
  EXPECT_EQ(menuResult, -1);
}

}  // namespace
