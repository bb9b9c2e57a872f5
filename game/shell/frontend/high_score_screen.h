// HighScoreScreen: the overall top 10 of the shared score file, as SaveData
// holds it when the screen loads: one row a score over a full-screen
// picture, the name at the left and the score at the right of one
// 508 x 26 box at x = 174, rows 30 pixels apart from y = 204. The table
// ends at its first entry of 0 or less. The home button is the only way
// out (Run gives -1). The screen changes nothing.
#pragma once

#include "game/shell/screen.h"

class Label;
class PushButton;

class HighScoreScreen : public Screen {
 public:
  static constexpr int kRows = 10;
  static constexpr int kRowLeft = 174;
  static constexpr int kFirstRowTop = 204;
  static constexpr int kRowPitch = 30;
  static constexpr int kRowWidth = 508;
  static constexpr int kRowHeight = 26;
  static constexpr const char* kRowFont = "Art\\Font\\LoginFont2.qvf";

  HighScoreScreen();
  // Unload again.
  ~HighScoreScreen() override;

  void Load() override;
  // The layer with everything on it, then the prompts; the pointers cleared.
  void Unload() override;
  void Start() override;
  int Update() override;

  // Owned by the layer once added.
  PushButton* homeButton = nullptr;
  Label* nameLabels[kRows] = {};
  Label* scoreLabels[kRows] = {};
};
