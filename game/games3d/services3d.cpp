/*
 * Forwards the game objects' requests to the sound database, the application or the graphics
 * manager. Each call looks its service up afresh and keeps no pointer, so a service may come or go
 * between two calls.
 */
#include "game/games3d/services3d.h"

#include "game/shell/wendel_app.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace games3d {

void PlaySound(const char* name) {
  if (SoundDatabase* db = GetSoundDatabase()) db->Play(name);
}

void StopSound(const char* name) {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(name);
}

void Say(const char* name, int priority) {
  if (WendelApp* app = GetApp()) app->Say(name, priority);
}

bool IsKeyDown(int virtualKey) {
  GraphicsManager* gm = GetGraphicsManager();
  return gm && gm->IsKeyDown(virtualKey);
}

bool WasKeyPressed(int virtualKey) {
  GraphicsManager* gm = GetGraphicsManager();
  return gm && gm->WasKeyPressed(virtualKey);
}

}  // namespace games3d
