// LevelPopup: the difficulty choice, a pop-up panel over the current layer
// with an easy, a medium and a hard button. Run gives the chosen level 1-3.
// Levels above maxLevel show their disabled pictures and cannot be chosen.
// The free-play hub and a new story open it.
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class PushButton;

class LevelPopup : public PopupScreen {
 public:
  LevelPopup();
  ~LevelPopup() override;

  void Load() override;
  void Start() override;
  int Update() override;

  PushButton* easyButton = nullptr;
  PushButton* mediumButton = nullptr;
  PushButton* hardButton = nullptr;
  int32_t maxLevel = 3;
};
