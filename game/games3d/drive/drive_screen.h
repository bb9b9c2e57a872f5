// DriveScreen: the screen of the Drive game on the 3D screen frame. It
// builds the Drive world of the chosen level (read from its level file, or
// generated when the file does not open or is refused), loads the Drive
// sounds with the car's and the baseballs' loops ready but silent, plays
// the Drive theme and shows the Drive help page on the player's first
// Drive game. The countdown runs from the first update, even while the car
// stands still.
#pragma once

#include "game/games3d/screen3d/screen3d.h"

class DriveWorld;

class DriveScreen : public Screen3D {
 public:
  // Save-data index of the game (its completion word).
  static constexpr int kGameIndex = 0;
  static constexpr int kMusicTheme = 7;
  static constexpr const char* kLevelFiles[kLevelCount] = {
      "Art\\Drive\\Levels\\Level 1.lvl", "Art\\Drive\\Levels\\Level 2.lvl",
      "Art\\Drive\\Levels\\Level 3.lvl"};
  static constexpr const char* kIntroLines[2] = {"Sounds\\Drive\\Voice\\Drive_intro1_VO.wav",
                                                 "Sounds\\Drive\\Voice\\Drive_intro2_VO.wav"};
  static constexpr int kEffectCount = 21;
  static const char* const kEffects[kEffectCount];
  static constexpr int kCommentCount = 15;
  static const char* const kComments[kCommentCount];
  // The car's engine loop and the rolling baseballs' loop: loaded here,
  // started and stopped by the car and the balls.
  static constexpr int kLoopCount = 2;
  static const char* const kLoops[kLoopCount];

  DriveScreen();
  ~DriveScreen() override;

  void UnloadSounds() override;

 protected:
  // A fresh world for BuildWorld (tests make one that notes its deletion).
  virtual DriveWorld* NewWorld();
  World3D* BuildWorld(File* levelFile, int level) override;
  const char* LevelFile(int level) const override;
  const char* HealthIconPicture() const override { return kHealthPicture; }
  void LoadSounds() override;
  int MusicTheme() const override { return kMusicTheme; }
  int GameIndex() const override { return kGameIndex; }
  const char* IntroLine(bool first) const override { return kIntroLines[first ? 0 : 1]; }
  // From the first update on.
  bool ClockStartsNow() override { return true; }
};
