// FreePlayHubScreen: free play. The player picks any of the five games from
// the hub, chooses its level in the level pop-up (and, for Air, who flies),
// and plays it as often as wanted: after a loss the try-again screen offers
// the level again, after a win the win screen shows the points, the score
// enters the tables and the level counts as won. The whole flow of a chosen
// game runs inside one Update, which then gives -1 so that Run re-enters
// the hub; the home button gives -2 (Run: -1, back to the main menu).
//
// Every entry drops all clicks for three updates, as the main menu does.
// The game screens come from the front end's game table (game_table.h).
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class PushButton;

class FreePlayHubScreen : public Screen {
 public:
  static constexpr const char* kHelpLine = "Sounds\\Gen\\Free_helpclick_VO.wav";
  static constexpr const char* kChooseLine = "Sounds\\Gen\\Free_chooseclick_VO.wav";
  // The choose line is heard before the level pop-up comes up.
  static constexpr int kChooseWaitUs = 1600000;

  FreePlayHubScreen();
  // Unload again.
  ~FreePlayHubScreen() override;

  void Load() override;
  // The layer, the two lines and the prompts; every button pointer cleared.
  void Unload() override;
  // As the main menu's: the main theme, and the input delay.
  void Enter() override;
  int Update() override;

  PushButton* homeButton = nullptr;
  PushButton* driveButton = nullptr;
  PushButton* pipeButton = nullptr;
  PushButton* balloonButton = nullptr;
  PushButton* roofButton = nullptr;
  PushButton* airButton = nullptr;
  PushButton* helpButton = nullptr;
  int32_t inputDelay = 0;

 private:
  // Level pop-up, pilot choice for Air, then the attempts, from the click
  // of a game button to the end of the game's flow.
  void PlayGame(int game);
};
