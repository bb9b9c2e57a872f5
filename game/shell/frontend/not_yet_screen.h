// The screen a game's slot shows until the game is part of the program: the
// game's name, the words "is not built yet" and a Back button, on the
// game's own layer. Back ends it as a game's home button does (Run gives
// -1), so nothing is scored, saved or unlocked.
#pragma once

#include "game/shell/screen.h"

class Label;
class PushButton;

class NotYetScreen : public Screen {
 public:
  explicit NotYetScreen(int game);
  ~NotYetScreen() override;

  void Load() override;
  void Unload() override;
  int Update() override;

  int game;
  Label* message = nullptr;
  PushButton* backButton = nullptr;
};
