/*
 * Builds a read-only score table from the save data and waits for the home button. Load makes two
 * labels for each positive score, both over the same row box, and hands them to the layer. Unload
 * lets the layer destroy them and then clears the pointers, which is what allows a later Load to
 * build fresh rows.
 */
#include "game/shell/frontend/high_score_screen.h"

#include <cstdio>
#include <cstring>

#include "game/shell/frontend/end_screens.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/button.h"

namespace {

constexpr int kHighScorePromptKind = 2;
constexpr int kHomeRollover = 1;
// The label style's horizontal placement: 4 left (the AddLabel default),
// 8 right.
constexpr uint32_t kAlignLeftBit = 4;
constexpr uint32_t kAlignRightBit = 8;
constexpr int kTextInset = 4;

}  // namespace

HighScoreScreen::HighScoreScreen() { layerId = layers::kHighScore; }

HighScoreScreen::~HighScoreScreen() { HighScoreScreen::Unload(); }

void HighScoreScreen::Load() {
  AddBackground(*this, "art\\Menu\\high.qva");
  if (!homeButton) {
    homeButton = new PushButton();
    AddNamedImageButton(*this, homeButton, "art\\Menu\\hubhome");
  }
  WendelApp* app = GetApp();
  // Without the application there are no scores to show, but the home button already exists, so
  // the screen can still be left.
  if (!app) return;
  SaveData& save = app->saveData;
  const SharedRef<Font> font = LoadFont(kRowFont);
  const Size box{kRowWidth, kRowHeight};
  for (int i = 0; i < kRows && save.topScores[i] > 0; ++i) {
    // A row that already has its labels is left as it is, so its text changes only after an Unload
    // and a new Load.
    if (nameLabels[i]) continue;
    const Point at{kRowLeft, kFirstRowTop + kRowPitch * i};

    Label* name = nameLabels[i] = new Label();
    AddLabelAt(0, &at, &box, name);
    // Only the field's own 256 bytes, whether or not a NUL ends them.
    char text[SaveData::kNameSize];
    // Copies one byte less than the buffer holds and puts the NUL in the last place, so a name
    // that fills its whole field loses its final byte.
    std::memcpy(text, save.TopScoreName(i), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    name->SetText(text, 0);
    Rect client = name->GetClientRect();
    client.left += kTextInset;
    name->SetClientRect(client);
    name->SetFont(font);

    Label* score = scoreLabels[i] = new Label();
    AddLabelAt(0, &at, &box, score);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(save.topScores[i]));
    score->SetText(digits, 0);
    client = score->GetClientRect();
    client.right -= kTextInset;
    score->SetClientRect(client);
    // Swaps left for right and keeps the other style bits: a style of 5 becomes 1 when bit 4 is
    // cleared, then 9 when bit 8 is set.
    score->SetStyle((score->GetStyle() & ~kAlignLeftBit) | kAlignRightBit);
    score->SetFont(font);
  }
}

void HighScoreScreen::Unload() {
  // The labels and the button are destroyed here, so the pointers are cleared straight after and
  // Update cannot reach a dead widget.
  Screen::Unload();
  homeButton = nullptr;
  for (Label*& l : nameLabels) l = nullptr;
  for (Label*& l : scoreLabels) l = nullptr;
  UnloadPrompts();
}

void HighScoreScreen::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kHighScorePromptKind);
}

int HighScoreScreen::Update() {
  if (WendelApp* app = GetApp()) app->PlayRolloverPrompt(homeButton, kHomeRollover);
  if (homeButton && homeButton->TakeNotify(kNotifyClicked)) return -2;
  return 0;
}
