// HelpScreen: the illustrated help page of one mini-game, on its own display
// layer (18). The page is a picture of the game with image buttons on the
// things the player meets; clicking one has the narrator explain it, and
// the play button closes the page. Every game opens its page the first time
// a player plays it (ShowHelpOnFirstPlay below does exactly that).
//
// Use it through the screen protocol, from the game's cooperative thread:
//
//   HelpScreen help;
//   help.gameId = HelpScreen::kPageDrive;   // which page
//   help.heroIsPilot = heroFlies;           // Air only: who is in the plane
//   help.Load();
//   help.Run();                             // -1 once play (or "Done") is clicked
//   help.Unload();                          // the voice lines, then the layer
//
// Load registers the 39 help voice lines and builds the page for `gameId`;
// a page id outside 1-5 has no picture and no items, only a "Done" text
// button at (8, 8)-(128, 48) that ends the page like the play button.
// Missing pictures or voice lines leave the buttons invisible or silent,
// but the page still runs and still ends.
//
// Start waits one update, refreshes the pointer, says the intro line and
// waits a second before the first Update, so clicks made meanwhile count
// then. Item lines are said at priority 64: a click while another item's
// line plays replaces it.
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class PushButton;
class Sprite;

class HelpScreen : public Screen {
 public:
  // Page ids (`gameId`); they number the games differently from the save
  // data.
  static constexpr int kPageAir = 1;
  static constexpr int kPageBalloon = 2;
  static constexpr int kPagePipe = 3;
  static constexpr int kPageDrive = 4;
  static constexpr int kPageRoof = 5;

  static constexpr int kItemSlots = 15;
  // Item slots Update looks at.
  static constexpr int kClickableSlots = 12;
  static constexpr int kVoiceLineCount = 39;
  static constexpr int kStartWaitUs = 1000000;
  static constexpr int kPlayRollover = 19;
  static constexpr int kPriority = 64;
  static constexpr const char* kIntroLine = "Sounds\\Help\\Gen_helpintro_VO.wav";
  static constexpr const char* kPlayClickLine = "Sounds\\Help\\Gen_helpplayclick_VO.wav";

  // The help voice lines, in the order Load registers and Unload frees them.
  static const char* const kVoiceLines[kVoiceLineCount];

  HelpScreen();
  // Unload again.
  ~HelpScreen() override;

  void Load() override;
  // The 39 voice lines, then the layer; the widget pointers are cleared.
  void Unload() override;
  void Start() override;
  // -2 (Run gives -1) when play was clicked; item clicks say their line.
  int Update() override;

  // The button that ends the page: the page's play button, or "Done".
  PushButton* playButton = nullptr;
  // Owned by the layer; 10 are used (11 on the Roof page).
  PushButton* itemButtons[kItemSlots] = {};
  // The voice line ("Sounds\Help\...") of each item button.
  const char* itemVoices[kItemSlots] = {};
  // Set by the creator before Load: kPageAir ... kPageRoof.
  int32_t gameId = 0;
  // Air page only: nonzero when the hero flies the plane, 0 when the
  // companion does.
  uint8_t heroIsPilot = 1;

 private:
  Sprite* picture_ = nullptr;
  bool voicesLoaded_ = false;
};

// The help page id of a game by its save-data index (0 Drive, 1 Pipe,
// 2 Balloon, 3 Roof, 4 Air); 0 for any other index.
int HelpPageOfGame(int game);

// What every game's Start does before its intro: the first time the player
// plays the game (its completion word is 0) its help page is shown, the
// word becomes 1 and the profile is saved. True when the page was shown.
// `heroIsPilot` chooses the Air page's pictures.
bool ShowHelpOnFirstPlay(int game, bool heroIsPilot = true);
