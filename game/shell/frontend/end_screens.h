// The three small question and result screens of the front end, each on a
// layer of its own and built from full-screen pictures whose art carries its
// own placement.
//
// QuitScreen asks whether to quit: Run gives 1 for yes (after the outro
// line has been heard) and -1 for no. TryAgainScreen follows a lost game:
// 1 plays the level again, -1 gives up. WinScreen follows a won game: the
// hero's success picture, a medal and the points for its start delay, then
// -1.
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class Button;
class Label;
class PushButton;

class QuitScreen : public Screen {
 public:
  static constexpr int kOutroWaitUs = 2000000;
  static constexpr const char* kOutroLine = "Sounds\\Gen\\Quit_outro_VO.wav";

  QuitScreen();
  ~QuitScreen() override;

  void Load() override;
  void Unload() override;
  void Start() override;
  int Update() override;

  PushButton* yesButton = nullptr;
  PushButton* noButton = nullptr;
};

class TryAgainScreen : public Screen {
 public:
  // Updates a hero picture stays before the next one.
  static constexpr int kPictureUpdates = 150;

  TryAgainScreen();
  ~TryAgainScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  int32_t frameCounter = 0;
  Button* heroPicture = nullptr;
  PushButton* yesButton = nullptr;
  PushButton* noButton = nullptr;

  // Which neutral picture comes next; kept across try-again screens so that
  // they go on alternating where the last one stopped.
  static bool idlePictureToggle;
};

class WinScreen : public Screen {
 public:
  static constexpr int kShowUs = 5000000;

  WinScreen();
  ~WinScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  int Update() override;

  Button* heroPicture = nullptr;
  Button* medal = nullptr;
  Label* pointsLabel = nullptr;
  // Set by the creator before Load.
  int32_t points = 0;
};

// A full-screen picture placed by its own art, added to the screen's layer.
void AddBackground(Screen& screen, const char* picture);
