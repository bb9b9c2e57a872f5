// What the bonus gallery and the certificate list share: buttons with the
// bonus screens' own click and roll-over sounds, and a window of three
// frames, each holding its picture in a plain button that takes no input,
// so a click on the picture is the frame's.
#pragma once

#include "core/geometry.h"

class Button;
class PushButton;
class Screen;

// An image button (stem, stem + "over", stem + "down") with the bonus
// sounds.
void AddBonusButton(Screen& screen, PushButton*& button, const char* stem);
// The frames stem + "1", "2" and "3" (bonus buttons), then a holder in each,
// placed at `holder` inside its frame.
void AddFrames(Screen& screen, const char* stem, PushButton* (&frames)[3], Button* (&holders)[3], const Rect& holder);
// The home and help buttons of the bonus screens: roll-over prompts 1 and 0
// when the pointer enters them, and `helpLine` said once help is clicked.
void SayHomeAndHelpLines(PushButton* home, PushButton* help, const char* helpLine);
// The frames are tested for a click in turn, `onClick` running for each one
// clicked: the item (first + k) of the first clicked frame k whose item is
// below `items`, or -1.
int ClickedItem(PushButton* const (&frames)[3], int first, int items, void (*onClick)());
