// The front end's game table: the one place that knows every game. The
// story mode and the free-play hub ask it for a game's screen by game index,
// already set up for one attempt, and run it through the screen protocol:
//
//   auto attempt = GetGameScreens().MakeAttempt(game, setup);
//   Screen& s = attempt->GetScreen();
//   s.Load();
//   s.startDelayUs = GameStartDelayUs(game);
//   int r = s.Run();           // -1 home, -2 lost, > 0 won
//   int points = s.GetPoints();
//   s.Unload();
//   attempt->AfterUnload();    // a 3D game forgets its world here
//   ... try-again or win screen ...
//   attempt.reset();           // the game screen is destroyed last
//
// MakeAttempt gives the screen its starting points (SetPoints), then its
// level (LoadLevel(level - 1) for Drive and Air, the level field for the 2D
// games; Air also gets the pilot) and its retry flag, in that order.
//
// A game whose screen is not part of the program yet is a "not yet" screen
// on that game's layer with one Back button, which returns as the game's
// home button does (Run gives -1), so nothing is scored, saved or unlocked.
// Tests install their own table of recording doubles.
#pragma once

#include <memory>

class Screen;

// Game indices, as the save data and the story order them.
enum GameIndex : int {
  kGameDrive = 0,
  kGamePipe = 1,
  kGameBalloon = 2,
  kGameRoof = 3,
  kGameAir = 4,
};
constexpr int kGameCount = 5;

struct GameSetup {
  int level = 1;             // 1-3
  int startPoints = 0;       // the story's running score, 0 in free play
  bool retry = false;        // false on the first attempt of a selection
  bool heroIsPilot = true;   // Air only: the hero flies (false: the companion)
};

// One attempt's game screen. It lives until the caller destroys it, after
// the try-again or win screen that follows the game.
class GameAttempt {
 public:
  virtual ~GameAttempt() = default;
  virtual Screen& GetScreen() = 0;
  // Right after Unload. The 3D games forget their world, which the
  // application owns and deletes when it leaves 3D mode.
  virtual void AfterUnload() {}
};

// The Air pilot choice of a free-play flow. It stays until the end of the
// flow, so its voice lines stay loaded across retries.
class PilotChoice {
 public:
  virtual ~PilotChoice() = default;
  // Loads, runs and unloads the pilot pop-up: 1 the hero flies, 2 the
  // companion.
  virtual int Choose() = 0;
};

class GameScreens {
 public:
  virtual ~GameScreens() = default;
  virtual std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) = 0;
  virtual std::unique_ptr<PilotChoice> MakePilotChoice() = 0;
};

// The installed table; the program's own unless a test installed one.
GameScreens& GetGameScreens();
// Null goes back to the program's own. The caller keeps ownership.
void InstallGameScreens(GameScreens* screens);

// Facts about the games that both flows use. Indexes outside 0-4 give
// false, 0, "" and -1.
bool IsGame3D(int game);
// 2,000,000 before a 2D game (whose Start waits it), 0 before a 3D game.
int GameStartDelayUs(int game);
const char* GameName(int game);
// The game screen's display layer.
int GameLayer(int game);
