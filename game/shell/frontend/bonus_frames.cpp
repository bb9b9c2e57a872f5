#include "game/shell/frontend/bonus_frames.h"

#include <string>

#include "core/app/game_application.h"
#include "game/shell/screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/button.h"
#include "sound/sound_database.h"

namespace {

constexpr const char* kBonusClick = "Sounds\\Gen\\bonus_click.wav";
constexpr const char* kBonusRoll = "Sounds\\Gen\\bonus_roll.wav";
constexpr int kHelpRollover = 0;
constexpr int kHomeRollover = 1;
// The screens' own lines: the narrator's second highest priority.
constexpr int kSayPriority = 64;

}  // namespace

void AddBonusButton(Screen& screen, PushButton*& button, const char* stem) {
  button = new PushButton();
  AddNamedImageButton(screen, button, stem);
  if (SoundDatabase* db = GetSoundDatabase()) {
    button->SetRolloverSound(db->GetSampleId(kBonusRoll));
    button->SetClickSound(db->GetSampleId(kBonusClick));
  }
}

void AddFrames(Screen& screen, const char* stem, PushButton* (&frames)[3], Button* (&holders)[3], const Rect& holder) {
  // A frame without its roll-over picture is placed by the picture it
  // shows (as every image button is), or its content would be drawn in the
  // screen's corner, over the background.
  for (int k = 0; k < 3; ++k) AddBonusButton(screen, frames[k], (std::string(stem) + std::to_string(k + 1)).c_str());
  for (int k = 0; k < 3; ++k) {
    holders[k] = new Button();
    frames[k]->AddChild(holders[k]);
    const Point at{holder.left, holder.top};
    const Size size{holder.Width(), holder.Height()};
    holders[k]->SetRect(&at, &size, true, true);
    // A frame with no picture at all has no place: its content stays away.
    if (frames[k]->GetRect().IsEmpty()) holders[k]->RemoveState(kStateVisible);
  }
}

void SayHomeAndHelpLines(PushButton* home, PushButton* help, const char* helpLine) {
  WendelApp* app = GetApp();
  if (app) {
    app->PlayRolloverPrompt(home, kHomeRollover);
    app->PlayRolloverPrompt(help, kHelpRollover);
  }
  if (WasClicked(help) && app) app->Say(helpLine, kSayPriority);
}

int ClickedItem(PushButton* const (&frames)[3], int first, int items, void (*onClick)()) {
  for (int k = 0; k < 3; ++k) {
    if (!WasClicked(frames[k])) continue;
    if (onClick) onClick();
    if (first + k < items) return first + k;
  }
  return -1;
}
