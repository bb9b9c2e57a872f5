/*
 * Fills a game's layer with one line of text and a Back button, whose click makes Update return
 * -2. Load makes each only while its pointer is null, and Unload clears both pointers once the
 * layer is gone.
 */
#include "game/shell/frontend/not_yet_screen.h"

#include <string>

#include "game/shell/frontend/game_table.h"
#include "graphics/ui/button.h"

NotYetScreen::NotYetScreen(int game_) : game(game_) {
  // A negative answer from GameLayer falls back to layer 0.
  const int layer = GameLayer(game_);
  layerId = layer >= 0 ? layer : 0;
}

NotYetScreen::~NotYetScreen() { NotYetScreen::Unload(); }

void NotYetScreen::Load() {
  if (!message) {
    message = new Label();
    const Point at{100, 250};
    const Size size{600, 60};
    AddLabelAt(0, &at, &size, message);
    // Centred both ways, as the rest of the screen is.
    message->AddStyle(0xF);
    const std::string text = std::string(GameName(game)) + " is not built yet";
    // The length counts the closing zero, like the 5 given for the four letters of the button's
    // text below.
    message->SetText(text.c_str(), static_cast<int>(text.size()) + 1);
  }
  if (!backButton) {
    backButton = new PushButton();
    const Point at{340, 400};
    const Size size{120, 48};
    AddStyledTextButtonAt(0, &at, &size, backButton);
    backButton->SetText("Back", 5);
  }
}

void NotYetScreen::Unload() {
  Screen::Unload();
  message = nullptr;
  backButton = nullptr;
}

int NotYetScreen::Update() { return WasClicked(backButton) ? -2 : 0; }
