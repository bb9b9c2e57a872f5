// AirScreen: the screen of the Air game on the 3D screen frame. It builds
// the Air world of the chosen level (read from its level file, or generated
// when the file does not open or is refused) for the chosen pilot, loads
// the Air sounds with the engine sound running, plays the Air theme and
// shows the Air help page on the player's first Air game. The countdown
// starts once the plane moves.
#pragma once

#include "game/games3d/screen3d/screen3d.h"

class AirWorld;

class AirScreen : public Screen3D {
 public:
  // Save-data index of the game (its completion word).
  static constexpr int kGameIndex = 4;
  static constexpr int kMusicTheme = 4;
  static constexpr const char* kLevelFiles[kLevelCount] = {
      "Art\\Air\\Levels\\Level 1.lvl", "Art\\Air\\Levels\\Level 2.lvl",
      "Art\\Air\\Levels\\Level 3.lvl"};
  static constexpr const char* kCompanionHealthPicture = "Art\\Air\\UIHealthVireola.qva";
  static constexpr const char* kEngineSound = "Sounds\\Air\\SFX\\air_plane_fly.wav";
  static constexpr const char* kIntroLines[2] = {"Sounds\\Air\\Voice\\Air_intro1_VO.wav",
                                                 "Sounds\\Air\\Voice\\Air_intro2_VO.wav"};
  static constexpr int kEffectCount = 12;
  static const char* const kEffects[kEffectCount];
  static constexpr int kCommentCount = 14;
  static const char* const kComments[kCommentCount];

  AirScreen();
  ~AirScreen() override;

  // Level index 0..2 and who flies; the world goes to the application.
  void LoadLevel(int level, bool heroFlies);
  void UnloadSounds() override;

  // The hero (not the companion) flies the plane.
  bool heroIsPilot = true;

 protected:
  // A fresh world for BuildWorld (tests make one that notes its deletion).
  virtual AirWorld* NewWorld();
  World3D* BuildWorld(File* levelFile, int level) override;
  const char* LevelFile(int level) const override;
  const char* HealthIconPicture() const override;
  void LoadSounds() override;
  int MusicTheme() const override { return kMusicTheme; }
  int GameIndex() const override { return kGameIndex; }
  bool HelpHeroIsPilot() const override { return heroIsPilot; }
  const char* IntroLine(bool first) const override { return kIntroLines[first ? 0 : 1]; }
  // The countdown waits for the plane to move.
  bool ClockStartsNow() override;
};
