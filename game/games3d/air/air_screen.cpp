/*
 * Supplies the Air game's parts to the shared 3D screen: the world, the level file, the health
 * icon and the sounds. The pilot choice is stored in LoadLevel and then decides both how the world
 * is built and which icon is shown. A world comes from the level file when that can be read and is
 * generated otherwise.
 */
#include "game/games3d/air/air_screen.h"

#include "core/app/game_application.h"
#include "game/games3d/air/air_world.h"
#include "sound/sound_database.h"

const char* const AirScreen::kEffects[kEffectCount] = {
    "Sounds\\Air\\SFX\\air_turbo_throb.wav",       "Sounds\\Air\\SFX\\air_balloon_pop.wav",
    "Sounds\\Air\\SFX\\air_Wen_victory.wav",       "Sounds\\Air\\SFX\\air_objects_fall.wav",
    "Sounds\\Air\\SFX\\air_marbles_hitplane.wav",  "Sounds\\Air\\SFX\\air_paint_splat.wav",
    "Sounds\\Air\\SFX\\air_pie_splat.wav",         "Sounds\\Air\\SFX\\air_waterball_splat.wav",
    "Sounds\\Air\\SFX\\air_plane_sputterland.wav", "Sounds\\Air\\SFX\\air_falcon_flap.wav",
    "Sounds\\Air\\SFX\\air_falcon_chirp.wav",      "Sounds\\Air\\SFX\\air_falcon_swoop.wav",
};

// AirPlane builds these names from a number, so its random ranges and this list must be changed
// together.
const char* const AirScreen::kComments[kCommentCount] = {
    "Sounds\\Air\\Voice\\Air_negcom01_VO.wav",     "Sounds\\Air\\Voice\\Air_negcom02_VO.wav",
    "Sounds\\Air\\Voice\\Air_negcom03_VO.wav",     "Sounds\\Air\\Voice\\Air_negcom04_VO.wav",
    "Sounds\\Air\\Voice\\Air_negcom05_VO.wav",     "Sounds\\Air\\Voice\\Air_neutralcom01_VO.wav",
    "Sounds\\Air\\Voice\\Air_neutralcom02_VO.wav", "Sounds\\Air\\Voice\\Air_neutralcom03_VO.wav",
    "Sounds\\Air\\Voice\\Air_neutralcom04_VO.wav", "Sounds\\Air\\Voice\\Air_neutralcom05_VO.wav",
    "Sounds\\Air\\Voice\\Air_poscom02_VO.wav",     "Sounds\\Air\\Voice\\Air_poscom03_VO.wav",
    "Sounds\\Air\\Voice\\Air_poscom04_VO.wav",     "Sounds\\Air\\Voice\\Air_poscom05_VO.wav",
};

AirScreen::AirScreen() = default;

AirScreen::~AirScreen() = default;

void AirScreen::LoadLevel(int level, bool heroFlies) {
  // Stored before the base class loads the level, because BuildWorld and HealthIconPicture read
  // it.
  heroIsPilot = heroFlies;
  Screen3D::LoadLevel(level);
}

AirWorld* AirScreen::NewWorld() { return new AirWorld; }

// Returns a newly allocated world that the caller receives. After a failed read a new one is
// created, so nothing half loaded reaches the generator.
World3D* AirScreen::BuildWorld(File* levelFile, int level) {
  AirWorld* w = NewWorld();
  if (levelFile) {
    if (w->LoadLevel(levelFile, level, heroIsPilot)) return w;
    // A file the reader refused: the level is generated as if it were
    // missing.
    delete w;
    w = NewWorld();
  }
  w->GenerateLevel(level, heroIsPilot);
  return w;
}

// The level is used as an index without a check, so it must lie within the table.
const char* AirScreen::LevelFile(int level) const { return kLevelFiles[level]; }

const char* AirScreen::HealthIconPicture() const {
  return heroIsPilot ? kHealthPicture : kCompanionHealthPicture;
}

void AirScreen::LoadSounds() {
  LoadSoundList(kSharedSounds, kSharedSoundCount);
  LoadSoundList(kEffects, kEffectCount);
  LoadSoundList(kComments, kCommentCount);
  LoadSoundList(&kEngineSound, 1, true);
  // The engine sound is started only after it has been loaded; UnloadSounds keeps the reverse
  // order and stops it before unloading.
  if (SoundDatabase* db = GetSoundDatabase()) db->Play(kEngineSound);
}

void AirScreen::UnloadSounds() {
  UnloadSoundList(kSharedSounds, kSharedSoundCount);
  UnloadSoundList(kEffects, kEffectCount);
  UnloadSoundList(kComments, kCommentCount);
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(kEngineSound);
  UnloadSoundList(&kEngineSound, 1);
  UnloadSoundList(kIntroLines, 2);
}

// The clock is held back while there is no world or the player's speed is exactly zero.
bool AirScreen::ClockStartsNow() { return world && world->GetPlayerSpeed() != 0.0f; }
