// The free-play hub: until its own screen is part of the program it is an empty
// screen on its layer that returns to the main menu at its first update.
#pragma once

#include "game/shell/screen.h"

class FreePlayHubScreen : public Screen {
 public:
  FreePlayHubScreen() { layerId = layers::kFreePlayHub; }
  int Update() override { return -2; }
};
