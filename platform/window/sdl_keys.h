#pragma once
// How the SDL form turns SDL's keys and buttons into window messages. Kept
// free of SDL types so that it can be checked without a display.

#include <cstdint>
#include <vector>

#include "platform/window/window.h"

namespace platform {

struct KeyInfo {
  int virtualKey = 0;  // 0: no virtual key for this SDL key
  int scanCode = 0;
  bool extended = false;
};

// SDL's key code (SDL_Keycode) of a key named as SDL_GetKeyName names it.
std::int32_t SdlKeycodeFromName(const char* name);
KeyInfo TranslateSdlKey(std::int32_t sdlKeycode);
// The character a key sends besides its text, for the keys that type none
// (Return, Tab, Backspace, Esc); 0 for the others.
int ControlCharacterFor(int virtualKey);
// The mouse message of SDL button 1 (left), 2 (middle) or 3 (right); an even
// click count on a press is a double click. 0 for other buttons.
std::uint32_t MouseButtonMessage(int sdlButton, bool pressed, int clicks);
// The wheel message's delta for SDL's wheel steps: 120 a notch, away from
// the user positive, whatever way the system flips the axis.
int WheelDelta(int steps, bool flipped);
// UTF-8 text to single-byte character codes; code points above 255 are
// dropped.
std::vector<int> TextToCharacters(const char* utf8);

}  // namespace platform
