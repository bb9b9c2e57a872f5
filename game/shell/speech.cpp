// Music, the narrator's voice lines and the idle reminder. One voice line
// plays at a time: the queue holds one waiting line and arbitrates by
// priority against the line last started, so the driver's own voice
// stealing never decides which line is heard.
#include <cstring>

#include "core/random.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/voice_tables.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"
#include "sound/sound_driver.h"

bool IdlePrompt::enabled = false;
int32_t IdlePrompt::idleFrames = 0;
int32_t IdlePrompt::kind = 0;

void IdlePrompt::Enable() {
  if (!enabled) {
    enabled = true;
    idleFrames = 0;
  }
  kind = 0;
}

void IdlePrompt::EnableFor(int k) {
  Enable();
  kind = k;
}

void IdlePrompt::Disable() {
  if (enabled) {
    enabled = false;
    idleFrames = 0;
  }
  kind = 0;
}

namespace {

// Loads a prompt as every prompt is loaded: once, not looped, at full volume.
void LoadPrompt(SoundDatabase* db, const char* path) {
  if (db) db->Load(path, false, 0, 127, 64, -1, -1, -1);
}

}  // namespace

void WendelApp::SetMusic(int theme) {
  if (theme == musicTheme) return;
  SoundDatabase* db = soundDatabase_;
  if (const MusicTheme* old = FindMusicTheme(musicTheme); old && db) {
    db->Stop(old->file);
    db->Unload(old->file);
  }
  if (const MusicTheme* next = FindMusicTheme(theme); next && db) {
    db->Load(next->file, next->looped, 0, 127, 64, -1, -1, -1);
    db->Play(next->file);
  }
  musicTheme = theme;
}

void WendelApp::Say(const char* path, int priority) {
  if (!path) return;
  if (pendingSpeech[0] && priority < pendingSpeechPriority) return;
  std::size_t n = 0;
  for (; n < kSpeechSize - 1 && path[n]; ++n) {
    const unsigned char c = static_cast<unsigned char>(path[n]);
    pendingSpeech[n] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  pendingSpeech[n] = '\0';
  pendingSpeechPriority = priority;
}

void WendelApp::ServiceSpeech() {
  if (!pendingSpeech[0]) return;
  SoundDatabase* db = soundDatabase_;
  if (!db) {
    pendingSpeech[0] = '\0';
    return;
  }
  const uint32_t current = currentSpeech[0] ? db->GetSampleId(currentSpeech) : 0;
  const uint32_t next = db->GetSampleId(pendingSpeech);
  if (current != 0 && soundDriver_ && soundDriver_->IsSoundPlaying(static_cast<int>(current))) {
    // A dropped line is gone for good, not delayed.
    if (next == current || pendingSpeechPriority < currentSpeechPriority) {
      pendingSpeech[0] = '\0';
      return;
    }
    soundDriver_->StopSound(static_cast<int>(current));
  }
  db->Play(pendingSpeech);
  std::memcpy(currentSpeech, pendingSpeech, kSpeechSize);
  currentSpeechPriority = pendingSpeechPriority;
  pendingSpeech[0] = '\0';
}

void WendelApp::StopSpeech() {
  if (!currentSpeech[0]) return;
  if (soundDatabase_) soundDatabase_->Stop(currentSpeech);
  currentSpeech[0] = '\0';
}

void WendelApp::PlayIntroPrompt(int kind) {
  if (kind < 0 || kind >= kIntroPromptKinds) return;
  if (introPromptPlayed[kind]) return;
  introPromptPlayed[kind] = true;
  if (const char* path = IntroPromptPath(kind)) {
    LoadPrompt(soundDatabase_, path);
    Say(path, kIntroPriority);
  }
  if (IntroPromptRepeats(kind)) introPromptPlayed[kind] = false;
}

void WendelApp::UnloadIntroPrompts() {
  StopSpeech();
  if (!soundDatabase_) return;
  for (int kind : kUnloadedIntroKinds) soundDatabase_->Unload(IntroPromptPath(kind));
}

void WendelApp::SayRollover(int index) {
  const char* path = RolloverPromptPath(index);
  if (!path) return;
  LoadPrompt(soundDatabase_, path);
  Say(path, kRolloverPriority);
}

void WendelApp::PlayRolloverPrompt(GraphicObject* object, int index) {
  if (!object || !RolloverPromptPath(index)) return;
  // Notify bit 32: the pointer has just entered the object.
  if (object->TakeNotify(32)) SayRollover(index);
}

void WendelApp::UnloadRolloverPrompts() {
  StopSpeech();
  if (!soundDatabase_) return;
  for (int i = 0; i < kRolloverPromptCount; ++i) soundDatabase_->Unload(RolloverPromptPath(i));
}

void WendelApp::UpdateIdlePrompt() {
  if (!IdlePrompt::enabled) return;
  // Only a held left button counts as activity; moving or typing does not.
  if (graphicsManager_ && graphicsManager_->IsKeyDownForward(1)) IdlePrompt::idleFrames = 0;
  if (++IdlePrompt::idleFrames <= IdlePrompt::kIdleLimit) return;
  switch (IdlePrompt::kind) {
    case 0:
      Say(IdleReminderPath(Rand() % kIdleReminderCount), kIdleReminderPriority);
      break;
    case 8:
      PlayIntroPrompt(8);
      break;
    default:
      if (Rand() % 2 == 0) {
        Say(IdleReminderPath(2), kIdleReminderPriority);
      } else {
        PlayIntroPrompt(IdlePrompt::kind);
      }
      break;
  }
  IdlePrompt::idleFrames = 0;
}
