// Whole stories on the demo tree, as a child plays them: the real program
// flow from the first movie (skipped) through the login, story mode with
// every game of the program played by its winning script (a game not yet
// part of the program ends the story at its slot), the high scores, the
// gallery, the certificates and a print, to the credits and the program's
// end; then the same player signs in again in a new run and finds
// everything as it was. A second story loses a game, tries again and goes
// on.
//
// The saves are checked against files this test builds from the rules of the
// story, the score tables and the completion words, from the points each game
// reported, never against a recorded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/games2d/balloon/balloon_scripts.h"
#include "game/games2d/balloon/balloon_screen.h"
#include "game/games2d/kit/tile_game_screen.h"
#include "game/games2d/pipe/pipe_routes.h"
#include "game/games2d/pipe/pipe_screen.h"
#include "game/games2d/roof/roof_scripts.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/games3d/key_scripts.h"
#include "game/harness/harness.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/intro_task.h"
#include "game/shell/frontend/not_yet_screen.h"
#include "game/shell/save_data.h"
#include "game/shell/screen.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "demo_screens.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSpace = 0x20;
constexpr int kStoryLevel = 1;  // the easy level of the level pop-up

// --- the game table, watched ---------------------------------------------------

// The program's own game table with a note of every attempt: which game,
// how it was set up, the screen while it plays and the points it reported.
// The screens are the program's own; the watch only looks.
class WatchedGames : public GameScreens {
 public:
  struct Attempt {
    int game = -1;
    GameSetup setup;
    int points = -1;  // once unloaded
  };

  WatchedGames() : program_(GetGameScreens()) { InstallGameScreens(this); }
  ~WatchedGames() override { InstallGameScreens(nullptr); }

  std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) override {
    attempts.push_back({game, setup, -1});
    return std::make_unique<Watched>(program_.MakeAttempt(game, setup), this, attempts.size() - 1);
  }
  std::unique_ptr<PilotChoice> MakePilotChoice() override { return program_.MakePilotChoice(); }

  // The attempt's screen from the story's first look at it until Unload.
  Screen* playing = nullptr;
  std::vector<Attempt> attempts;

 private:
  class Watched : public GameAttempt {
   public:
    Watched(std::unique_ptr<GameAttempt> inner, WatchedGames* owner, size_t index)
        : inner_(std::move(inner)), owner_(owner), index_(index) {}
    Screen& GetScreen() override {
      Screen& s = inner_->GetScreen();
      if (owner_->attempts[index_].points < 0) owner_->playing = &s;
      return s;
    }
    void AfterUnload() override {
      // Before the 3D games forget their world.
      owner_->attempts[index_].points = inner_->GetScreen().GetPoints();
      owner_->playing = nullptr;
      inner_->AfterUnload();
    }

   private:
    std::unique_ptr<GameAttempt> inner_;
    WatchedGames* owner_;
    size_t index_;
  };

  GameScreens& program_;
};

// --- the save files as the rules make them ------------------------------------------

struct Entry {
  int32_t score = 0;
  std::string name;
};

// What a player's profile and the shared tables hold, kept apart from
// SaveData so the expected files come from the rules alone.
struct Saved {
  std::string name;
  int32_t storyLevel = 0, storyStage = 0, storyScore = 0, bestOverall = 0;
  std::array<int32_t, 5> completion{}, bestPerGame{};
  std::array<Entry, 10> top;
  std::array<std::array<Entry, 5>, 5> gameTop;
};

// A score goes to the first place holding a strictly smaller one; the rest
// move down a place and the last drops out.
void Insert(std::array<Entry, 10>& table, int32_t score, const std::string& name) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].score < score) {
      std::move_backward(table.begin() + static_cast<long>(i), table.end() - 1, table.end());
      table[i] = {score, name};
      return;
    }
  }
}

void PutI32(std::vector<uint8_t>& out, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(u >> (8 * b));
}
void PutName(std::vector<uint8_t>& out, size_t at, const std::string& name) {
  std::memcpy(out.data() + at, name.data(), std::min<size_t>(name.size(), SaveData::kNameSize - 1));
}

std::vector<uint8_t> ProfileBytes(const Saved& s) {
  std::vector<uint8_t> out(SaveData::kProfileFileSize, 0);
  PutName(out, SaveData::kProfileName, s.name);
  PutI32(out, SaveData::kProfileStoryLevel, s.storyLevel);
  PutI32(out, SaveData::kProfileStoryStage, s.storyStage);
  PutI32(out, SaveData::kProfileBestOverall, s.bestOverall);
  for (int g = 0; g < 5; ++g) {
    PutI32(out, SaveData::kProfileCompletion + 4 * g, s.completion[g]);
    PutI32(out, SaveData::kProfileBestPerGame + 4 * g, s.bestPerGame[g]);
  }
  PutI32(out, SaveData::kProfileStoryScore, s.storyScore);
  return out;
}

std::vector<uint8_t> ScoresBytes(const Saved& s) {
  std::vector<uint8_t> out(SaveData::kScoresFileSize, 0);
  for (int i = 0; i < 10; ++i) {
    PutI32(out, SaveData::kScoresTopScores + 4 * i, s.top[i].score);
    PutName(out, SaveData::kScoresTopNames + SaveData::kNameSize * i, s.top[i].name);
  }
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < 5; ++i) {
      PutI32(out, SaveData::kScoresGameTopScores + 4 * (5 * g + i), s.gameTop[g][i].score);
      PutName(out, SaveData::kScoresGameTopNames + SaveData::kNameSize * (5 * g + i), s.gameTop[g][i].name);
    }
  }
  return out;
}

// Other children's scores from earlier days, which the story's score must
// find its place among and leave as they were.
Saved EarlierScores() {
  Saved s;
  s.top[0] = {90000, "Ada"};
  s.top[1] = {2000, "Bo"};
  s.top[2] = {2000, "Cy"};
  s.top[3] = {10, "Di"};
  s.gameTop[1][0] = {300, "Bo"};
  s.gameTop[4][0] = {1200, "Ada"};
  s.gameTop[4][1] = {5, "Cy"};
  return s;
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The stills the gallery offers: the won-level bits 2, 4 and 8 of the story
// word and of each game's completion word.
int StillsOf(const Saved& s) {
  auto bits = [](int32_t w) { return ((w & 2) != 0) + ((w & 4) != 0) + ((w & 8) != 0); };
  int n = bits(s.storyLevel);
  for (int32_t c : s.completion) n += bits(c);
  return n;
}

// --- the stops of the story ---------------------------------------------------------------

class StoryRun;

// One game of the story in its order: its movies, its help page and the
// script that wins its level 1. A game without a script is not part of the
// program yet: the story meets its "not yet" screen there and ends.
struct Stop {
  int game;
  const char* introMovie;
  const char* outroMovie;
  const char* helpPage;    // the manifest's screen name
  const char* playButton;  // the page's play button
  const char* certificate;  // the manifest's certificate zoom screen
  void (*win)(StoryRun&);
};

void WinDrive(StoryRun& run);
void WinPipe(StoryRun& run);
void WinBalloon(StoryRun& run);
void WinRoof(StoryRun& run);
void WinAir(StoryRun& run);

const Stop kStops[] = {
    {kGameDrive, "Movies\\Drive_Intro.bik", "Movies\\Drive_Outro.bik", "help-drive", "HelpdaredevilStart",
     "certzoom-drive", WinDrive},
    {kGamePipe, "Movies\\Drain_Intro.bik", "Movies\\Drain_Outro.bik", "help-pipe", "HelpdrainPlay", "certzoom-pipe",
     WinPipe},
    {kGameBalloon, "Movies\\Ball_Intro.bik", "Movies\\Ball_Outro.bik", "help-balloon", "HelpBalloonPlay",
     "certzoom-ball", WinBalloon},
    {kGameRoof, "Movies\\Roof_Intro.bik", "Movies\\Roof_Outro.bik", "help-roof", "HelpRoofPlay", "certzoom-roof",
     WinRoof},
    {kGameAir, "Movies\\Air_Intro.bik", "Movies\\Air_Outro.bik", "help-air", "helpairPlayGame", "certzoom-air",
     WinAir},
};

// --- one run of the program ----------------------------------------------------------------

harness::Options DemoRun() {
  harness::Options o;
  o.demo = true;
  o.seed = 11;
  return o;
}

class StoryRun {
 public:
  StoryRun() : h(DemoRun()) {}

  // --- looking ---
  bool Shows(const char* screen) { return demo_screens::Shows(h, screen); }
  ::testing::AssertionResult WaitFor(int layer, const char* screen, int maxUpdates = 400) {
    return demo_screens::WaitFor(h, layer, screen, maxUpdates);
  }
  ::testing::AssertionResult WaitLayer(int layer, int maxUpdates = 400) {
    if (!h.StepUntil([&] { return h.CurrentLayer() == layer; }, maxUpdates)) {
      return ::testing::AssertionFailure() << "no layer " << layer << " (layer " << h.CurrentLayer() << ")";
    }
    return ::testing::AssertionSuccess();
  }
  void Click(const char* button) { demo_screens::Click(h, button); }
  void ClickCentre(const Rect& r) { h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  Button* ButtonOnLayer(const char* name) { return demo_screens::ButtonOnLayer(h, name); }
  Button* Holder(const char* frame) { return demo_screens::Holder(h, frame); }
  static bool Enabled(GraphicObject* o) { return demo_screens::Enabled(o); }
  static std::string Text(Label* l) { return demo_screens::Text(l); }

  // Movies the program opened, in order.
  std::vector<std::string> Movies() const {
    std::vector<std::string> v;
    for (const harness::FileOpen& f : h.FileOpens()) {
      if (f.opened && f.path.size() > 4 && f.path.compare(f.path.size() - 4, 4, ".bik") == 0) v.push_back(f.path);
    }
    return v;
  }
  // Waits for `movie` to play, then skips it with Space as a child does
  // (a key pressed before its picture is up does not count, so Space goes
  // again until the movie gives way).
  ::testing::AssertionResult SkipMovie(const std::string& movie) {
    size_t at = 0;
    if (!h.StepUntil(
            [&] {
              const std::vector<std::string> m = Movies();
              for (size_t i = movieCursor; i < m.size(); ++i) {
                if (m[i] == movie) {
                  at = i;
                  return h.CurrentLayer() == layers::kMovie;
                }
              }
              return false;
            },
            400)) {
      return ::testing::AssertionFailure() << movie << " did not play";
    }
    movieCursor = at + 1;
    for (int tries = 0; tries < 40; ++tries) {
      h.Key(kSpace);
      h.Step(3);
      if (h.CurrentLayer() != layers::kMovie || Movies().size() > movieCursor || !h.Running()) {
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << movie << " was not skipped";
  }

  // The opening movies skipped, then `name` typed into the login's name box
  // and signed in, up to the main menu.
  void SignIn(const char* name) {
    ASSERT_TRUE(h.StartWith(&MakeIntroTask));
    for (const char* movie : {"Movies\\Oakhaven.bik", "Movies\\lumenix.bik", "Movies\\WEN-intro.bik"}) {
      ASSERT_TRUE(SkipMovie(movie));
    }
    ASSERT_TRUE(WaitFor(layers::kLogin, "login"));
    h.Type(name);
    h.Step(2);
    Click("loginstart");
    ASSERT_TRUE(WaitFor(layers::kMainMenu, "main"));
  }

  // From the main menu: quit, the outro line, the credits (skipped), and
  // the program's end.
  void QuitToTheEnd() {
    Click("mainquit");
    ASSERT_TRUE(WaitFor(layers::kQuit, "quit"));
    Click("quityes");
    ASSERT_TRUE(SkipMovie("Movies\\credits.bik"));
    EXPECT_EQ(h.RunToEnd(400), 0);
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(h.PlayingVoices().empty());
  }

  // The story's game screen while it plays, as `T`.
  template <class T>
  T* Playing() {
    return dynamic_cast<T*>(games.playing);
  }

  // A 3D game's script, sent from its first update until the game ends;
  // the keys let go afterwards.
  void PlayKeys(key_scripts::KeyScript script, std::initializer_list<int> keys) {
    for (int u = 0; games.playing && u < 6000; ++u) {
      key_scripts::Send(h, script, u);
      h.Step(1);
    }
    for (int k : keys) h.KeyUp(k);
    EXPECT_EQ(games.playing, nullptr) << "the game did not end";
  }

  // Updates until the story's attempt of `game` is made.
  bool StepUntilPlaying(int game) {
    return h.StepUntil([&] { return games.playing && !games.attempts.empty() && games.attempts.back().game == game; },
                       400);
  }

  // Leaves the game of `stop` as soon as it lets the player: its help page
  // first, when this is its first play, then its home button; a game not
  // yet part of the program through its slot's Back.
  void Leave(const Stop& stop, Saved& expect) {
    if (auto* notYet = Playing<NotYetScreen>()) {
      ASSERT_TRUE(WaitLayer(GameLayer(stop.game)));
      h.Step(4);
      ASSERT_NE(notYet->backButton, nullptr);
      ClickCentre(notYet->backButton->GetScreenRect());
      ASSERT_TRUE(h.StepUntil([&] { return games.playing == nullptr; }, 100));
      return;
    }
    if (expect.completion[stop.game] == 0) {
      ASSERT_TRUE(WaitFor(layers::kHelp, stop.helpPage));
      expect.completion[stop.game] = 1;
      h.Step(36);
      Click(stop.playButton);
    }
    ASSERT_TRUE(WaitLayer(GameLayer(stop.game)));
    auto* game = Playing<games2d::TileGameScreen>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->homeButton, nullptr);
    h.Step(10);
    ClickCentre(game->homeButton->GetScreenRect());
    ASSERT_TRUE(h.StepUntil([&] { return games.playing == nullptr; }, 300));
  }

  WatchedGames games;
  harness::Harness h;
  size_t movieCursor = 0;
};

void WinDrive(StoryRun& run) { run.PlayKeys(key_scripts::DriveLevelOne, {games3d::kKeyUp}); }

void WinAir(StoryRun& run) {
  run.PlayKeys(key_scripts::AirLevelOne, {games3d::kKeyLeft, games3d::kKeyRight});
}

void WinPipe(StoryRun& run) {
  ASSERT_TRUE(run.h.StepUntil(
      [&] { return run.Playing<PipeScreen>() && run.h.CurrentLayer() == layers::kPipe; }, 300));
  EXPECT_TRUE(pipe_routes::WalkRoute(run.h, pipe_routes::RouteOne(), [&] { return run.Playing<PipeScreen>(); }));
}

void WinBalloon(StoryRun& run) {
  const balloon_scripts::LevelScript& script = balloon_scripts::Winning(kStoryLevel);
  ASSERT_TRUE(run.h.StepUntil(
      [&] { return run.Playing<BalloonScreen>() && !run.Playing<BalloonScreen>()->firstUpdate; }, 300));
  for (int u = 2; run.games.playing && u < script.updates + 300; ++u) {
    balloon_scripts::SendDue(run.h, script.keys, u);
    run.h.Step(1);
  }
  EXPECT_EQ(run.games.playing, nullptr) << "Balloon did not end";
}

void WinRoof(StoryRun& run) {
  const roof_scripts::LevelScript& script = roof_scripts::Winning(kStoryLevel);
  ASSERT_TRUE(run.h.StepUntil(
      [&] { return run.Playing<RoofScreen>() && !run.Playing<RoofScreen>()->firstUpdate; }, 300));
  size_t next = 0;
  for (int u = 2; run.games.playing && u < script.updates + 300; ++u) {
    while (next < script.keys.size() && script.keys[next].update <= u) {
      roof_scripts::Send(run.h, script.keys[next++].what);
    }
    run.h.Step(1);
  }
  for (int key : {0x27, 0x25, 0x28, 0x20}) run.h.KeyUp(key);
  EXPECT_EQ(run.games.playing, nullptr) << "Roof did not end";
}

// --- the story itself ------------------------------------------------------------------------

// The rules of a won game in the story: the player's best in it is what
// the game added, the running score becomes the story's, the next game is
// where the story resumes, and the game's word gains the level's bit (bit 0
// is the help page, seen on the first play).
void Won(Saved& s, int stage, int game, int running, int points) {
  s.bestPerGame[game] = std::max(s.bestPerGame[game], points - running);
  s.storyScore = points;
  s.bestOverall = std::max(s.bestOverall, points);
  s.storyStage = stage + 1 < 5 ? stage + 1 : 0;
  s.completion[game] |= 1 << kStoryLevel;
  if (game == kGameAir) s.storyLevel |= 1 << kStoryLevel;
}

TEST(StoryReplay, ANewPlayerPlaysTheWholeStoryAndFindsItAgain) {
  Saved expect = EarlierScores();
  expect.name = "Kim";
  int stopsWon = 0;
  bool storyFinished = false;
  std::vector<uint8_t> profile, scores;
  {
    StoryRun run;
    harness::Harness& h = run.h;
    WriteBytes(h.Root() / "scores.dat", ScoresBytes(expect));
    run.SignIn("Kim");
    if (HasFatalFailure()) return;
    // A new player: a profile of her own, nothing played yet.
    EXPECT_STREQ(h.App().saveData.PlayerName(), "Kim");
    for (int32_t word : h.App().saveData.completion) EXPECT_EQ(word, 0);

    // The story on the easy level.
    run.Click("mainstory");
    ASSERT_TRUE(h.StepUntil([&] { return run.Shows("poplevel"); }, 100));
    h.Step(4);
    run.Click("popleveleasy");
    expect.storyLevel = kStoryLevel;

    int running = 0;
    for (int stage = 0; stage < 5; ++stage) {
      const Stop& stop = kStops[stage];
      SCOPED_TRACE(GameName(stop.game));
      ASSERT_TRUE(run.SkipMovie(stop.introMovie));
      if (!stop.win) {
        // Not part of the program yet: its slot's Back ends the story here,
        // with nothing scored or saved.
        ASSERT_TRUE(run.StepUntilPlaying(stop.game));
        ASSERT_NE(run.Playing<NotYetScreen>(), nullptr);
        run.Leave(stop, expect);
        if (HasFatalFailure()) return;
        break;
      }
      // The first play of every game opens on its help page.
      ASSERT_TRUE(run.WaitFor(layers::kHelp, stop.helpPage));
      expect.completion[stop.game] = 1;
      h.Step(36);
      run.Click(stop.playButton);
      stop.win(run);
      if (HasFatalFailure()) return;
      ASSERT_FALSE(run.games.attempts.empty());
      const WatchedGames::Attempt& a = run.games.attempts.back();
      EXPECT_EQ(a.game, stop.game);
      EXPECT_EQ(a.setup.level, kStoryLevel);
      EXPECT_EQ(a.setup.startPoints, running);
      EXPECT_FALSE(a.setup.retry);
      EXPECT_GT(a.points, running);
      // The win screen, then the outro.
      ASSERT_TRUE(run.WaitFor(layers::kWin, "win"));
      Won(expect, stage, stop.game, running, a.points);
      running = a.points;
      ++stopsWon;
      ASSERT_TRUE(run.SkipMovie(stop.outroMovie));
      storyFinished = stage == 4;
    }
    // Every game played once, none twice.
    EXPECT_EQ(static_cast<int>(run.games.attempts.size()), stopsWon + (storyFinished ? 0 : 1));
    if (storyFinished) {
      expect.bestOverall = std::max(expect.bestOverall, running);
      Insert(expect.top, running, "Kim");
    }

    // Back in the menu: the high scores show the table as the rules fill it.
    ASSERT_TRUE(run.WaitFor(layers::kMainMenu, "main", 600));
    run.Click("mainhigh");
    ASSERT_TRUE(run.WaitFor(layers::kHighScore, "high"));
    {
      std::vector<std::vector<std::string>> rows(10);
      GraphicsManager* gm = h.App().GetGraphicsManagerObject();
      for (GraphicObject* o = gm->GetCurrentLayer()->GetFirstChild(); o; o = o->GetNext()) {
        auto* l = dynamic_cast<Label*>(o);
        if (!l || dynamic_cast<Button*>(o)) continue;
        const Rect r = l->GetScreenRect();
        const int row = (r.top - 204) / 30;
        if (r.top >= 204 && (r.top - 204) % 30 == 0 && row < 10) rows[row].push_back(StoryRun::Text(l));
      }
      for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (expect.top[i].score <= 0) {
          EXPECT_TRUE(rows[i].empty());
          continue;
        }
        std::vector<std::string> want{expect.top[i].name, std::to_string(expect.top[i].score)};
        std::sort(rows[i].begin(), rows[i].end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(rows[i], want);
      }
    }
    run.Click("hubhome");
    ASSERT_TRUE(run.WaitFor(layers::kMainMenu, "main"));

    // The gallery offers the stills the won levels unlock.
    run.Click("mainbonus");
    ASSERT_TRUE(run.WaitFor(layers::kBonusGallery, "bonus"));
    int stills = 0;
    for (const char* frame : {"bonusframe1", "bonusframe2", "bonusframe3"}) {
      Button* holder = run.Holder(frame);
      ASSERT_NE(holder, nullptr) << frame;
      stills += holder->GetAnimation() ? 1 : 0;
    }
    for (int page = 0; page < 18 && run.ButtonOnLayer("bonusnext")->IsVisible(); ++page) {
      run.Click("bonusnext");
      h.Step(3);
      ++stills;
    }
    EXPECT_EQ(stills, StillsOf(expect));

    // Every certificate earned, full size; the first one printed.
    run.Click("bonuscert");
    ASSERT_TRUE(run.WaitFor(layers::kCertificate, "cert"));
    int window = 0;
    int printed = 0;
    for (int g = 0; g < 5; ++g) {
      SCOPED_TRACE(GameName(g));
      const int want = std::min(g, 2);
      for (; window < want; ++window) {
        run.Click("bonusnext");
        h.Step(3);
      }
      const std::string frame = "cert" + std::to_string(g - window + 1);
      const bool earned = expect.completion[g] > 1;
      EXPECT_EQ(StoryRun::Enabled(run.ButtonOnLayer(frame.c_str())), earned);
      EXPECT_EQ(StoryRun::Text(run.Holder(frame.c_str())), earned ? "Kim" : "");
      if (!earned) continue;
      run.Click(frame.c_str());
      ASSERT_TRUE(run.WaitFor(layers::kCertificateZoom, kStops[g].certificate));
      if (printed == 0) {
        run.Click("CertZoomprint");
        h.Step(3);
        ++printed;
      }
      run.Click("CertZoomback");
      ASSERT_TRUE(run.WaitFor(layers::kCertificate, "cert"));
    }
    const auto& calls = h.Printer().log.calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startdoc Wendel Tales"), 1);
    EXPECT_EQ(h.Printer().log.w, 513);
    EXPECT_EQ(h.Printer().log.h, 764);
    run.Click("hubhome");
    ASSERT_TRUE(run.WaitFor(layers::kMainMenu, "main"));

    run.QuitToTheEnd();
    profile = h.FileBytes("Data/Kim.dat");
    scores = h.FileBytes("scores.dat");
  }
  // All five games won, the story finished and its score entered.
  EXPECT_EQ(stopsWon, 5);
  EXPECT_TRUE(storyFinished);
  EXPECT_EQ(profile, ProfileBytes(expect));
  EXPECT_EQ(scores, ScoresBytes(expect));

  // Another day: the same player signs in and finds it all as it was.
  StoryRun again;
  WriteBytes(again.h.Root() / "data" / "Kim.dat", profile);
  WriteBytes(again.h.Root() / "scores.dat", scores);
  again.SignIn("Kim");
  if (HasFatalFailure()) return;
  SaveData& read = again.h.App().saveData;
  EXPECT_STREQ(read.PlayerName(), "Kim");
  EXPECT_EQ(read.storyLevel, expect.storyLevel);
  EXPECT_EQ(read.storyStage, expect.storyStage);
  EXPECT_EQ(read.storyScore, expect.storyScore);
  EXPECT_EQ(read.bestOverall, expect.bestOverall);
  for (int g = 0; g < 5; ++g) {
    EXPECT_EQ(read.completion[g], expect.completion[g]) << g;
    EXPECT_EQ(read.bestPerGame[g], expect.bestPerGame[g]) << g;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(read.gameTopScores[g][i], expect.gameTop[g][i].score);
      EXPECT_EQ(std::string(read.GameScoreName(g, i)), expect.gameTop[g][i].name);
    }
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(read.topScores[i], expect.top[i].score) << i;
    EXPECT_EQ(std::string(read.TopScoreName(i)), expect.top[i].name) << i;
  }
  again.QuitToTheEnd();
  EXPECT_EQ(again.h.FileBytes("Data/Kim.dat"), ProfileBytes(expect));
  EXPECT_EQ(again.h.FileBytes("scores.dat"), ScoresBytes(expect));
}

// A story under way, resumed at Balloon: its first play lost by letting go
// of the balloon at once, the try-again screen's yes, the second play won,
// and the story goes on to the next game, which the player leaves.
TEST(StoryReplay, ALostGameIsTriedAgainAndTheStoryGoesOn) {
  constexpr int kResumed = 2;  // Balloon
  constexpr int kEarlier = 2500;
  Saved expect;
  expect.name = "Lou";
  expect.storyLevel = kStoryLevel;
  expect.storyStage = kResumed;
  expect.storyScore = kEarlier;
  expect.bestOverall = kEarlier;
  expect.completion = {3, 3, 0, 0, 0};
  expect.bestPerGame = {2000, 500, 0, 0, 0};
  StoryRun run;
  harness::Harness& h = run.h;
  WriteBytes(h.Root() / "data" / "Lou.dat", ProfileBytes(expect));
  run.SignIn("Lou");
  if (HasFatalFailure()) return;
  EXPECT_EQ(h.App().saveData.storyStage, kResumed);

  // No level to choose: the story goes on where it stopped.
  run.Click("mainstory");
  const Stop& stop = kStops[kResumed];
  ASSERT_TRUE(run.SkipMovie(stop.introMovie));
  ASSERT_TRUE(run.WaitFor(layers::kHelp, stop.helpPage));
  expect.completion[stop.game] = 1;
  h.Step(36);
  run.Click(stop.playButton);

  // Let go over nothing: the parachute, and the bottom of the level.
  ASSERT_TRUE(h.StepUntil(
      [&] { return run.Playing<BalloonScreen>() && !run.Playing<BalloonScreen>()->firstUpdate; }, 300));
  h.Key(kSpace);
  ASSERT_TRUE(h.StepUntil([&] { return run.games.playing == nullptr; }, 3000));
  ASSERT_TRUE(run.WaitFor(layers::kTryAgain, "tryagain"));
  ASSERT_EQ(run.games.attempts.size(), 1u);
  // A loss saves nothing (the file has only the help page's word), but
  // still counts as the best the player made in the game, saved with the
  // next win.
  EXPECT_EQ(h.FileBytes("Data/Lou.dat"), ProfileBytes(expect));
  expect.bestPerGame[stop.game] = std::max(0, run.games.attempts[0].points - kEarlier);
  EXPECT_EQ(h.App().saveData.bestPerGame[stop.game], expect.bestPerGame[stop.game]);

  // Yes: the same game again, from the same score, without its help page.
  run.Click("quityes");
  stop.win(run);
  if (HasFatalFailure()) return;
  ASSERT_EQ(run.games.attempts.size(), 2u);
  const WatchedGames::Attempt& again = run.games.attempts[1];
  EXPECT_EQ(again.game, stop.game);
  EXPECT_TRUE(again.setup.retry);
  EXPECT_EQ(again.setup.startPoints, kEarlier);
  EXPECT_GT(again.points, kEarlier);
  ASSERT_TRUE(run.WaitFor(layers::kWin, "win"));
  Won(expect, kResumed, stop.game, kEarlier, again.points);
  ASSERT_TRUE(run.SkipMovie(stop.outroMovie));

  // The story goes on to the next game; the player leaves it there.
  const Stop& next = kStops[kResumed + 1];
  ASSERT_TRUE(run.SkipMovie(next.introMovie));
  ASSERT_TRUE(run.StepUntilPlaying(next.game));
  run.Leave(next, expect);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(run.WaitFor(layers::kMainMenu, "main", 600));
  EXPECT_EQ(run.games.attempts.size(), 3u);
  run.QuitToTheEnd();
  EXPECT_EQ(h.FileBytes("Data/Lou.dat"), ProfileBytes(expect));
  EXPECT_EQ(h.FileBytes("scores.dat"), ScoresBytes(Saved{}));
}

}  // namespace
