/*
 * Builds the panel and its two picture buttons in Load, speaks the intro in Start, then is polled
 * through Update, which answers 0 until a button has been clicked. Load has to come first, since
 * Update hands both buttons to the rollover prompts and the click tests.
 */
#include "game/games3d/air/air_pilot_popup.h"

#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/button.h"
#include "sound/sound_database.h"

AirPilotPopup::AirPilotPopup() = default;

AirPilotPopup::~AirPilotPopup() {
  if (SoundDatabase* db = GetSoundDatabase()) {
    for (const char* line : kVoiceLines) db->Unload(line);
  }
  IdlePrompt::Enable();
}

void AirPilotPopup::Load() {
  MakePanel(LoadPicture(kPanelPicture));
  // The null checks on both buttons keep a repeated Load from adding a second pair over the first.
  if (!heroButton) {
    heroButton = new PushButton;
    AddNamedImageButton(*this, heroButton, kHeroButton);
  }
  if (!companionButton) {
    companionButton = new PushButton;
    AddNamedImageButton(*this, companionButton, kCompanionButton);
  }
  if (SoundDatabase* db = GetSoundDatabase()) {
    for (const char* line : kVoiceLines) db->Load(line, false, 0, 127, 64, -1, -1, -1);
  }
}

void AirPilotPopup::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kIntroKind);
  // Clicks made meanwhile stay with the buttons for the first Update.
  WaitMicroseconds(kPauseUs);
  IdlePrompt::EnableFor(kIntroKind);
}

// Blocks for 1.3 seconds before the result goes back, so the caller acts only after the pause.
int AirPilotPopup::Choose(int result) {
  if (WendelApp* app = GetApp()) app->Say(kClickLine, kClickPriority);
  WaitMicroseconds(kPauseUs);
  return result;
}

int AirPilotPopup::Update() {
  if (WendelApp* app = GetApp()) {
    app->PlayRolloverPrompt(heroButton, kHeroRollover);
    app->PlayRolloverPrompt(companionButton, kCompanionRollover);
  }
  // Both clicked before one update: the hero is asked first.
  if (WasClicked(heroButton)) return Choose(1);
  if (WasClicked(companionButton)) return Choose(2);
  return 0;
}
