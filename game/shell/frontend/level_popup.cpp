/*
 * Offers three level buttons on a panel and returns the number of the one clicked. Load decides
 * from maxLevel which buttons can be used, so the limit has to be set before it. Start turns to
 * this pop-up's own prompt kind, and the destructor unloads the prompts and enables idle prompts
 * in general again.
 */
#include "game/shell/frontend/level_popup.h"

#include <string>

#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"

namespace {

constexpr int kLevelPromptKind = 6;
constexpr int kEasyRollover = 8;
constexpr int kMediumRollover = 9;
constexpr int kHardRollover = 10;

// A level button: its three pictures while the level is offered, else the
// disabled picture for every look and no clicks.
PushButton* MakeLevelButton(PopupScreen& popup, const char* stem, bool offered) {
  auto* b = new PushButton();
  if (offered) {
    AddNamedImageButton(popup, b, stem);
  } else {
    const std::string disabled = std::string(stem) + "dis.qva";
    // All three looks get the same picture, so the button does not change under the cursor or when
    // pressed.
    popup.AddImageButton(b, LoadPicture(disabled.c_str()), LoadPicture(disabled.c_str()),
                         LoadPicture(disabled.c_str()));
    b->AddState(kStateDisabled);
  }
  return b;
}

}  // namespace

LevelPopup::LevelPopup() = default;

LevelPopup::~LevelPopup() {
  UnloadPrompts();
  IdlePrompt::Enable();
}

void LevelPopup::Load() {
  MakePanel(LoadPicture("art\\Menu\\poplevel.qva"));
  if (!easyButton) easyButton = MakeLevelButton(*this, "art\\Menu\\popleveleasy", true);
  // With maxLevel at 2, medium is offered and hard is disabled; the default of 3 offers both. Easy
  // is offered whatever the limit.
  if (!mediumButton) mediumButton = MakeLevelButton(*this, "art\\Menu\\poplevelmed", maxLevel > 1);
  if (!hardButton) hardButton = MakeLevelButton(*this, "art\\Menu\\poplevelhard", maxLevel > 2);
}

void LevelPopup::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kLevelPromptKind);
  IdlePrompt::EnableFor(kLevelPromptKind);
}

int LevelPopup::Update() {
  if (WendelApp* app = GetApp()) {
    app->PlayRolloverPrompt(easyButton, kEasyRollover);
    app->PlayRolloverPrompt(mediumButton, kMediumRollover);
    app->PlayRolloverPrompt(hardButton, kHardRollover);
  }
  // The value returned is the level itself, which the hub passes on unchanged in its game setup; 0
  // means no choice yet.
  if (WasClicked(easyButton)) return 1;
  if (WasClicked(mediumButton)) return 2;
  if (WasClicked(hardButton)) return 3;
  return 0;
}
