// The story: the five games in the order Drive, Pipe, Balloon, Roof, Air,
// each between its intro and outro movie, run inside one update of the main
// menu.

#include <algorithm>

#include "game/shell/frontend/end_screens.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/level_popup.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/frontend/score_tables.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "sound/sound_database.h"

namespace {

struct Stage {
  int game;
  const char* introMovie;
  const char* outroMovie;
};

constexpr Stage kStages[] = {
    {kGameDrive, "Movies\\Drive_Intro.bik", "Movies\\Drive_Outro.bik"},
    {kGamePipe, "Movies\\Drain_Intro.bik", "Movies\\Drain_Outro.bik"},
    {kGameBalloon, "Movies\\Ball_Intro.bik", "Movies\\Ball_Outro.bik"},
    {kGameRoof, "Movies\\Roof_Intro.bik", "Movies\\Roof_Outro.bik"},
    {kGameAir, "Movies\\Air_Intro.bik", "Movies\\Air_Outro.bik"},
};
constexpr int kStageCount = 5;

// Idle reminders are off around every screen the story runs.
template <class S>
int RunQuietly(S& screen) {
  IdlePrompt::Disable();
  const int r = screen.Run();
  IdlePrompt::Disable();
  return r;
}

// What a saved story can resume: a stage 0-4, and while one of the games
// after the first is next, a level 1-3. Anything else (a damaged or foreign
// profile) would never play a stage again, or ask for a level that does not
// exist, so it starts a new story.
bool CanResume(const SaveData& save) {
  if (save.storyStage < 0 || save.storyStage >= kStageCount) return false;
  return save.storyStage == 0 || (save.storyLevel >= 1 && save.storyLevel <= 3);
}

}  // namespace

void MainMenuScreen::PlayStory() {
  WendelApp* app = GetApp();
  if (!app) return;
  SaveData& save = app->saveData;

  MovieScreen movies;
  IdlePrompt::Disable();
  movies.Load();
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(kHelpLine);
  int finalPoints = 0;

  if (!CanResume(save)) save.storyStage = 0;
  if (save.storyStage == 0) {
    LevelPopup popup;
    popup.Load();
    save.storyLevel = RunQuietly(popup);
    popup.Unload();
    save.storyScore = 0;
  }
  const int level = save.storyLevel;
  int running = save.storyScore;

  bool ended = false;
  for (int stage = 0; stage < kStageCount && !ended; ++stage) {
    if (save.storyStage != stage && !g_story_movies_only) continue;
    const Stage& st = kStages[stage];
    if (stage == 0) app->SetMusic(0);
    movies.PlayMovie(st.introMovie);
    RunQuietly(movies);

    bool retry = false;
    for (;;) {
      if (g_story_movies_only) break;
      GameSetup setup;
      setup.level = level;
      setup.startPoints = running;
      setup.retry = retry;
      setup.heroIsPilot = true;
      std::unique_ptr<GameAttempt> attempt = GetGameScreens().MakeAttempt(st.game, setup);
      Screen& game = attempt->GetScreen();
      game.Load();
      game.startDelayUs = GameStartDelayUs(st.game);
      const int r = RunQuietly(game);
      const int points = game.GetPoints();
      // A lost game still counts as the player's best in that game; Drive's
      // best is taken only from a win.
      if (stage >= 1) save.bestPerGame[st.game] = std::max(save.bestPerGame[st.game], points - running);
      game.Unload();
      attempt->AfterUnload();
      retry = true;

      if (r == -2) {
        TryAgainScreen again;
        again.Load();
        if (IsGame3D(st.game)) app->RequestShowCursor();
        const int choice = RunQuietly(again);
        again.Unload();
        if (choice > 0) continue;
        ended = true;
        break;
      }
      if (r > 0) {
        WinScreen win;
        win.points = points;
        win.Load();
        win.startDelayUs = WinScreen::kShowUs;
        RunQuietly(win);
        win.Unload();
        if (st.game == kGameDrive) save.bestPerGame[0] = std::max(save.bestPerGame[0], points - running);
        save.storyScore = points;
        running = points;
        save.bestOverall = std::max(save.bestOverall, points);
        save.storyStage = stage + 1 < kStageCount ? stage + 1 : 0;
        save.completion[st.game] |= LevelWonBit(level);
        if (st.game == kGameAir) save.storyLevel |= LevelWonBit(level);
        save.Save();
        if (st.game == kGameAir) finalPoints = points;
        break;
      }
      // The game's home button.
      ended = true;
      break;
    }
    if (ended) break;
    movies.PlayMovie(st.outroMovie);
    RunQuietly(movies);
  }

  if (!ended) {
    RecordStoryScore(finalPoints);
    IdlePrompt::Enable();
  }
}

void RecordStoryScore(int score) {
  WendelApp* app = GetApp();
  if (!app) return;
  SaveData& save = app->saveData;
  save.bestOverall = std::max(save.bestOverall, score);
  InsertScore(save, kOverallScores, score, save.PlayerName());
  save.Save();
}
