// The bonus gallery: until its own screen is part of the program it is an empty
// screen on its layer that returns to the main menu at its first update.
#pragma once

#include "game/shell/screen.h"

class BonusGalleryScreen : public Screen {
 public:
  BonusGalleryScreen() { layerId = layers::kBonusGallery; }
  int Update() override { return -2; }
};
