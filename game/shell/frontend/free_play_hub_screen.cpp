/*
 * Shows a menu of five game buttons and carries a picked game through to its result before the
 * menu's own Update returns. Load creates the buttons and keeps pointers to them, Update polls
 * those pointers, and Unload clears them once the layer has destroyed the widgets. A click on a
 * game hands its index to PlayGame, which blocks while it runs the level pop-up, the pilot choice
 * for Air and a loop of attempts. The score and the won level are recorded only after a win.
 */
#include "game/shell/frontend/free_play_hub_screen.h"

#include <memory>

#include "game/shell/frontend/end_screens.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/level_popup.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/frontend/score_tables.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "sound/sound_database.h"

namespace {

constexpr int kSayPriority = 64;

enum Rollover : int {
  kHelpRollover = 0,
  kHomeRollover = 1,
  kAirRollover = 3,
  kBalloonRollover = 4,
  kDriveRollover = 5,
  kPipeRollover = 6,
  kRoofRollover = 7,
};

// A hub button, made only when it is not there yet; a game button gets its
// own roll-over sound.
void MakeButton(Screen& s, PushButton*& b, const char* stem, const char* rolloverSound) {
  // A second Load with no Unload in between finds the pointer set and adds nothing, so no button
  // is doubled on the layer.
  if (b) return;
  b = new PushButton();
  AddNamedImageButton(s, b, stem);
  if (!rolloverSound) return;
  if (SoundDatabase* db = GetSoundDatabase()) b->SetRolloverSound(db->GetSampleId(rolloverSound));
}

void StopHelpLine() {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(FreePlayHubScreen::kHelpLine);
}

}  // namespace

FreePlayHubScreen::FreePlayHubScreen() { layerId = layers::kFreePlayHub; }

FreePlayHubScreen::~FreePlayHubScreen() { FreePlayHubScreen::Unload(); }

void FreePlayHubScreen::Enter() { EnterMenuScreen(inputDelay); }

void FreePlayHubScreen::Load() {
  AddBackground(*this, "art\\Menu\\hub.qva");
  MakeButton(*this, driveButton, "art\\Menu\\hubdrive", "Sounds\\Gen\\free_drive_roll.wav");
  MakeButton(*this, pipeButton, "art\\Menu\\hubpipe", "Sounds\\Gen\\free_drain_roll.wav");
  MakeButton(*this, balloonButton, "art\\Menu\\hubball", "Sounds\\Gen\\free_ball_roll.wav");
  MakeButton(*this, roofButton, "art\\Menu\\hubroof", "Sounds\\Gen\\free_roof_roll.wav");
  MakeButton(*this, airButton, "art\\Menu\\hubair", "Sounds\\Gen\\free_air_roll.wav");
  MakeButton(*this, homeButton, "art\\Menu\\hubhome", nullptr);
  MakeButton(*this, helpButton, "art\\Menu\\mainhelp", nullptr);
  if (SoundDatabase* db = GetSoundDatabase()) {
    db->Load(kHelpLine, false, 0, 127, 64, -1, -1, -1);
    db->Load(kChooseLine, false, 0, 127, 64, -1, -1, -1);
  }
}

void FreePlayHubScreen::Unload() {
  Screen::Unload();
  // Every button died with the layer, the help button too; a later Load
  // makes new ones.
  homeButton = nullptr;
  driveButton = nullptr;
  pipeButton = nullptr;
  balloonButton = nullptr;
  roofButton = nullptr;
  airButton = nullptr;
  helpButton = nullptr;
  if (SoundDatabase* db = GetSoundDatabase()) {
    db->Unload(kHelpLine);
    db->Unload(kChooseLine);
  }
  UnloadPrompts();
}

int FreePlayHubScreen::Update() {
  // Comes before the first WasClicked, so that a click made during the delay is gone by the time
  // the code below looks for it.
  DropInputDuringDelay(inputDelay,
                       {homeButton, driveButton, pipeButton, balloonButton, roofButton, airButton, helpButton});
  WendelApp* app = GetApp();
  if (app) {
    app->PlayRolloverPrompt(homeButton, kHomeRollover);
    app->PlayRolloverPrompt(helpButton, kHelpRollover);
    app->PlayRolloverPrompt(driveButton, kDriveRollover);
    app->PlayRolloverPrompt(airButton, kAirRollover);
    app->PlayRolloverPrompt(balloonButton, kBalloonRollover);
    app->PlayRolloverPrompt(pipeButton, kPipeRollover);
    app->PlayRolloverPrompt(roofButton, kRoofRollover);
  }
  if (WasClicked(helpButton) && app) app->Say(kHelpLine, kSayPriority);
  // Built anew in each update because Load and Unload change the pointers. Each row pairs a button
  // with its game index, so the row order need not follow the index order.
  const struct {
    PushButton* button;
    int game;
  } games[] = {{driveButton, kGameDrive},
               {airButton, kGameAir},
               {balloonButton, kGameBalloon},
               {roofButton, kGameRoof},
               {pipeButton, kGamePipe}};
  for (const auto& g : games) {
    if (WasClicked(g.button)) {
      PlayGame(g.game);
      return -1;
    }
  }
  if (WasClicked(homeButton)) {
    StopHelpLine();
    return -2;
  }
  return 0;
}

// Asks for the level and the pilot once and reuses both for each retry; only the retry flag
// differs between attempts.
void FreePlayHubScreen::PlayGame(int game) {
  WendelApp* app = GetApp();
  // Comes first, or a help line still playing would overlap the choose line.
  StopHelpLine();
  if (app) app->Say(kChooseLine, kSayPriority);
  WaitMicroseconds(kChooseWaitUs);

  // Both pop-ups stay until the flow ends: the pilot choice keeps its voice
  // lines loaded across the attempts.
  LevelPopup levels;
  levels.Load();
  const int level = levels.Run();
  levels.Unload();

  std::unique_ptr<PilotChoice> pilot;
  bool heroIsPilot = true;
  if (game == kGameAir) {
    pilot = GetGameScreens().MakePilotChoice();
    // Only 1 puts the hero in the air; any other answer means the companion. For the other games
    // no choice is made and the flag stays true.
    heroIsPilot = pilot->Choose() == 1;
  }

  bool retry = false;
  for (;;) {
    GameSetup setup;
    setup.level = level;
    setup.startPoints = 0;
    setup.retry = retry;
    setup.heroIsPilot = heroIsPilot;
    // A new attempt for each round. It is declared before the try-again and win screens, so it is
    // destroyed after them when the round ends.
    std::unique_ptr<GameAttempt> attempt = GetGameScreens().MakeAttempt(game, setup);
    Screen& screen = attempt->GetScreen();
    screen.Load();
    // Set after Load and before Run: Balloon gets 2,000,000, Air gets 0.
    screen.startDelayUs = GameStartDelayUs(game);
    const int r = screen.Run();
    // Read while the game is still loaded; the win screen and the score tables need the value
    // after Unload.
    const int points = screen.GetPoints();
    screen.Unload();
    attempt->AfterUnload();
    // The first round has passed false; each later one passes true.
    retry = true;

    if (r == -2) {
      TryAgainScreen again;
      again.Load();
      // The 3D games leave the cursor hidden; the 2D ones ask for it back
      // themselves when they unload.
      if (IsGame3D(game) && app) app->RequestShowCursor();
      const int choice = again.Run();
      again.Unload();
      // A choice above 0 plays the same level again with the same pilot. Anything else goes back
      // to the hub with no score recorded for the loss.
      if (choice > 0) continue;
      return;
    }
    if (r > 0) {
      WinScreen win;
      win.points = points;
      win.Load();
      win.startDelayUs = WinScreen::kShowUs;
      win.Run();
      win.Unload();
      RecordFreePlayScore(points, game);
      if (app) {
        // ORed in so that levels won earlier keep their bits: winning level 2 after level 1 leaves
        // both marked. Save follows at once, before the hub is shown again.
        app->saveData.completion[game] |= LevelWonBit(level);
        app->saveData.Save();
      }
      return;
    }
    // The game's home button: back to the hub, nothing recorded.
    return;
  }
}
