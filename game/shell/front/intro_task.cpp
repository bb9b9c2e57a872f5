#include "game/shell/front/intro_task.h"

#include <new>

#include "core/app/game_application.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

const char* const IntroTask::kPreloadedSounds[] = {
    "Sounds\\Gen\\Gen_Click.wav",
    "Sounds\\Gen\\Gen_Roll.wav",
    "Sounds\\Gen\\free_air_roll.wav",
    "Sounds\\Gen\\free_ball_roll.wav",
    "Sounds\\Gen\\free_drain_roll.wav",
    "Sounds\\Gen\\free_drive_roll.wav",
    "Sounds\\Gen\\free_roof_roll.wav",
    "Sounds\\Gen\\bonus_roll.wav",
    "Sounds\\Gen\\bonus_click.wav",
    "Sounds\\Gen\\gen_main_hub_click.wav",
    "Sounds\\Gen\\gen_main_hub_roll.wav",
    "Sounds\\Gen\\Gen_timeout1_VO.wav",
    "Sounds\\Gen\\Gen_timeout2_VO.wav",
    "Sounds\\Gen\\Gen_timeout3_VO.wav",
    "Sounds\\Gen\\Gen_timeout4_VO.wav",
};
const int IntroTask::kPreloadedSoundCount =
    static_cast<int>(sizeof kPreloadedSounds / sizeof kPreloadedSounds[0]);

IntroTask::IntroTask() = default;
IntroTask::~IntroTask() = default;

void IntroTask::Run() {
  // Ungrouped, so they stay loaded whatever the screens unload.
  if (SoundDatabase* db = GetSoundDatabase()) {
    for (const char* name : kPreloadedSounds) db->LoadUngrouped(name, false, 0, 127, 64, -1, -1, -1);
  }
  Thread::Yield(this, 250000);
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(1);
  // The screens of the game flow follow here; until then the program shows
  // the empty title layer until its window is closed.
  Thread::Yield(this, -1);
}

Thread* MakeIntroTask() { return new (std::nothrow) IntroTask(); }
