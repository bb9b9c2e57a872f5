#include "game/shell/frontend/game_table.h"

#include "game/games3d/air/air_pilot_popup.h"
#include "game/games3d/air/air_screen.h"
#include "game/games2d/balloon/balloon_screen.h"
#include "game/games2d/pipe/pipe_screen.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/games3d/drive/drive_screen.h"
#include "game/shell/frontend/not_yet_screen.h"
#include "game/shell/screen.h"

namespace {

struct GameFacts {
  const char* name;
  bool is3D;
  int layer;
};

constexpr GameFacts kGames[kGameCount] = {
    {"Drive", true, layers::kGame3D},
    {"Pipe", false, layers::kPipe},
    {"Balloon", false, layers::kBalloon},
    {"Roof", false, layers::kRoof},
    {"Air", true, layers::kGame3D},
};

const GameFacts* Facts(int game) { return game >= 0 && game < kGameCount ? &kGames[game] : nullptr; }

// A slot whose game is not part of the program yet.
class NotYetAttempt : public GameAttempt {
 public:
  explicit NotYetAttempt(int game) : screen(game) {}
  Screen& GetScreen() override { return screen; }

 private:
  NotYetScreen screen;
};

// A 2D game's attempt: the starting points, the level and the retry flag,
// set before Load.
template <class GameScreen>
class TileGameAttempt : public GameAttempt {
 public:
  explicit TileGameAttempt(const GameSetup& setup) {
    screen.SetPoints(setup.startPoints);
    screen.level = setup.level;
    screen.isRetry = setup.retry;
  }
  Screen& GetScreen() override { return screen; }

 private:
  GameScreen screen;
};

// One attempt of Air: points, level and pilot, retry flag, in that order.
class AirAttempt : public GameAttempt {
 public:
  explicit AirAttempt(const GameSetup& setup) {
    screen.SetPoints(setup.startPoints);
    screen.LoadLevel(setup.level - 1, setup.heroIsPilot);
    screen.retry = setup.retry;
  }
  Screen& GetScreen() override { return screen; }
  void AfterUnload() override { screen.DetachWorld(); }

 private:
  AirScreen screen;
};

// The pilot pop-up lives as long as the choice, so its lines stay loaded
// across the attempts of a free-play run.
class AirPilotChoice : public PilotChoice {
 public:
  int Choose() override {
    popup.Load();
    const int r = popup.Run();
    popup.Unload();
    return r;
  }

 private:
  AirPilotPopup popup;
};

// One attempt of Drive: points, level, retry flag, in that order.
class DriveAttempt : public GameAttempt {
 public:
  explicit DriveAttempt(const GameSetup& setup) {
    screen.SetPoints(setup.startPoints);
    screen.LoadLevel(setup.level - 1);
    screen.retry = setup.retry;
  }
  Screen& GetScreen() override { return screen; }
  void AfterUnload() override { screen.DetachWorld(); }

 private:
  DriveScreen screen;
};

// A game's slot, once the game is part of the program, makes an attempt of
// its own as Drive and Air do (the 2D games set their level field instead
// of LoadLevel), and MakeAttempt returns it for the game's index.
class ProgramGameScreens : public GameScreens {
 public:
  std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) override {
    if (game == kGameDrive) return std::make_unique<DriveAttempt>(setup);
    if (game == kGameAir) return std::make_unique<AirAttempt>(setup);
    if (game == kGameBalloon) return std::make_unique<TileGameAttempt<BalloonScreen>>(setup);
    if (game == kGamePipe) return std::make_unique<TileGameAttempt<PipeScreen>>(setup);
    if (game == kGameRoof) return std::make_unique<TileGameAttempt<RoofScreen>>(setup);
    return std::make_unique<NotYetAttempt>(game);
  }
  std::unique_ptr<PilotChoice> MakePilotChoice() override {
    return std::make_unique<AirPilotChoice>();
  }
};

ProgramGameScreens g_program_games;
GameScreens* g_installed_games = nullptr;

}  // namespace

GameScreens& GetGameScreens() { return g_installed_games ? *g_installed_games : g_program_games; }

void InstallGameScreens(GameScreens* screens) { g_installed_games = screens; }

bool IsGame3D(int game) {
  const GameFacts* f = Facts(game);
  return f && f->is3D;
}

int GameStartDelayUs(int game) {
  const GameFacts* f = Facts(game);
  return f && !f->is3D ? 2000000 : 0;
}

const char* GameName(int game) {
  const GameFacts* f = Facts(game);
  return f ? f->name : "";
}

int GameLayer(int game) {
  const GameFacts* f = Facts(game);
  return f ? f->layer : -1;
}
