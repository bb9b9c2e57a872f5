/*
 * Sets up the Drive game's world and its sounds for the shared 3D screen. A world comes from the
 * level file when that can be read and from the generator otherwise, so play does not depend on
 * the file. Loading and unloading work from the same path tables, and loops are stopped before
 * their sounds are unloaded.
 */
#include "game/games3d/drive/drive_screen.h"

#include "game/games3d/drive/drive_car.h"
#include "game/games3d/drive/drive_world.h"
#include "core/app/game_application.h"
#include "sound/sound_database.h"

// The header fixes the size at 21: a path added here needs kEffectCount raised, and a path removed
// without lowering it would leave a null entry for the loader.
const char* const DriveScreen::kEffects[kEffectCount] = {
    "Sounds\\Drive\\SFX\\drive_turbo_throb.wav",        "Sounds\\Drive\\SFX\\drive_Wen_victory.wav",
    "Sounds\\Drive\\SFX\\drive_objects_fall.wav",       "Sounds\\Drive\\SFX\\drive_car_skidoverheat.wav",
    "Sounds\\Drive\\SFX\\drive_waterball_splat.wav",    "Sounds\\Drive\\SFX\\drive_paint_splat.wav",
    "Sounds\\Drive\\SFX\\drive_oil_splat.wav",          "Sounds\\Drive\\SFX\\drive_car_beep.wav",
    "Sounds\\Drive\\SFX\\drive_car_pigeon_collide.wav", "Sounds\\Drive\\SFX\\drive_car_splat.wav",
    "Sounds\\Drive\\SFX\\drive_car_accel.wav",          "Sounds\\Drive\\SFX\\drive_car_start.wav",
    "Sounds\\Drive\\SFX\\drive_car_decel.wav",          "Sounds\\Drive\\SFX\\drive_falcon_chirp.wav",
    "Sounds\\Drive\\SFX\\drive_falcon_swoop.wav",       "Sounds\\Drive\\SFX\\drive_pigeons_pecking.wav",
    "Sounds\\Drive\\SFX\\drive_car_skid.wav",           "Sounds\\Drive\\SFX\\drive_car_land.wav",
    "Sounds\\Drive\\SFX\\drive_car_crack.wav",          "Sounds\\Drive\\SFX\\drive_gum_splat.wav",
    "Sounds\\Drive\\SFX\\drive_gum_stretch.wav",
};

const char* const DriveScreen::kComments[kCommentCount] = {
    "Sounds\\Drive\\Voice\\Drive_negcom01_VO.wav",     "Sounds\\Drive\\Voice\\Drive_negcom02_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_negcom03_VO.wav",     "Sounds\\Drive\\Voice\\Drive_negcom04_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_negcom05_VO.wav",     "Sounds\\Drive\\Voice\\Drive_neutralcom01_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_neutralcom02_VO.wav", "Sounds\\Drive\\Voice\\Drive_neutralcom03_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_neutralcom04_VO.wav", "Sounds\\Drive\\Voice\\Drive_neutralcom05_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_poscom01_VO.wav",     "Sounds\\Drive\\Voice\\Drive_poscom02_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_poscom03_VO.wav",     "Sounds\\Drive\\Voice\\Drive_poscom04_VO.wav",
    "Sounds\\Drive\\Voice\\Drive_poscom05_VO.wav",
};

// The second path repeats DriveBaseball::kRollSound, so the two must change together, or the balls
// would ask for a loop that was not loaded here.
const char* const DriveScreen::kLoops[kLoopCount] = {
    DriveCar::kLoopSound,
    "Sounds\\Drive\\SFX\\drive_baseballroll_loop.wav",
};

DriveScreen::DriveScreen() = default;

DriveScreen::~DriveScreen() = default;

DriveWorld* DriveScreen::NewWorld() { return new DriveWorld; }

World3D* DriveScreen::BuildWorld(File* levelFile, int level) {
  DriveWorld* w = NewWorld();
  if (levelFile) {
    if (w->ReadLevel(levelFile, level)) return w;
    // A file the reader refused: the street is generated as if the file
    // were missing.
    delete w;
    // A new world is needed because the refused read may have left the first one partly filled.
    w = NewWorld();
  }
  w->GenerateLevel(level);
  return w;
}

// The level indexes the table unchecked and must be 0 to 2, unlike in GenerateLevel, which clamps
// it.
const char* DriveScreen::LevelFile(int level) const { return kLevelFiles[level]; }

void DriveScreen::LoadSounds() {
  LoadSoundList(kSharedSounds, kSharedSoundCount);
  LoadSoundList(kEffects, kEffectCount);
  LoadSoundList(kComments, kCommentCount);
  LoadSoundList(kLoops, kLoopCount, true);
}

void DriveScreen::UnloadSounds() {
  SoundDatabase* db = GetSoundDatabase();
  if (db) db->Stop(DriveCar::kLoopSound);
  UnloadSoundList(kSharedSounds, kSharedSoundCount);
  UnloadSoundList(kEffects, kEffectCount);
  UnloadSoundList(kComments, kCommentCount);
  // Without a sound database there is nothing to stop, but the lists are still unloaded.
  if (db) {
    for (const char* loop : kLoops) db->Stop(loop);
  }
  UnloadSoundList(kLoops, kLoopCount);
  // The intro lines are not part of LoadSounds, yet they are released here with the rest.
  UnloadSoundList(kIntroLines, 2);
}
