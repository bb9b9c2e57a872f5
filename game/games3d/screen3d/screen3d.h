// Screen3D: the frame of the Air and Drive game screens. A game screen
// derives from it and names what differs between the games (the world it
// builds, its level files, health icon, sounds, music, help page and intro
// lines); the members, the HUD, Unload, SetPoints, GetPoints, DetachWorld,
// UpdatePointsText and the course of LoadLevel, Load, Enter, Start and
// Update are the frame's.
//
// The owner runs one attempt as the game table does:
//
//   screen.SetPoints(start);           // 0 in free play, the story score
//   screen.LoadLevel(level - 1);       // the world goes to the application
//   screen.retry = attemptAfterTheFirst;
//   screen.Load();                     // 3D mode, HUD, sounds
//   int r = screen.Run();              // -1 Home, -2 lost, 2 won
//   int points = screen.GetPoints();
//   screen.Unload();
//   screen.DetachWorld();
//
// Update's results: 0 go on, -1 after the in-game help (Run re-enters),
// -2 Home, -3 lost, 2 won. Every end code comes after RequestLeave3D has
// returned: the display is 2D again and the application has deleted the
// world (`world` keeps the old address until DetachWorld; nothing of the
// frame reads it after an end code).
//
// The HUD lives on layer 0 over the 640 x 380 view: a bottom panel on the
// layer, every other widget a child of it, each picture drawn with its
// anchor at screen point (0, 0), so the places come from the picture files.
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class Button;
class Clock;
class File;
class PushButton;
class World3D;

class Screen3D : public Screen {
 public:
  static constexpr int kLevelCount = 3;
  static constexpr int kIntroWaitUs = 2500000;
  static constexpr int kEndWaitUs = 1000000;
  static constexpr int kIntroPriority = 64;
  // The countdown's start: three minutes.
  static constexpr int kClockMinutes = 3;
  // Speed needle frames per world unit per update (9 from 0.35 on).
  static constexpr float kSpeedNeedleFactor = 25.714287f;
  static constexpr int kSpeedNeedleFrames = 10;
  static constexpr int kProgressNeedleFrames = 12;
  // The progress needle is full this far before the end of the track.
  static constexpr float kProgressEndMargin = 60.0f;

  // The HUD pictures and fonts both games use.
  static constexpr const char* kPanelPicture = "Art\\Drive\\UIBot.qva";
  static constexpr const char* kHomePicture = "Art\\Drive\\UIHome.qva";
  static constexpr const char* kHomeOverPicture = "Art\\Drive\\UIHomeHigh.qva";
  static constexpr const char* kHomeDownPicture = "Art\\Drive\\UIHomeDown.qva";
  static constexpr const char* kHelpPicture = "Art\\Drive\\UIhelp.qva";
  static constexpr const char* kHelpOverPicture = "Art\\Drive\\UIhelpHigh.qva";
  static constexpr const char* kHelpDownPicture = "Art\\Drive\\UIhelpDown.qva";
  static constexpr const char* kHealthPicture = "Art\\Drive\\UIHealth.qva";
  static constexpr const char* kHealthBarPicture = "Art\\Drive\\UIHealthBar.qva";
  static constexpr const char* kPointsPicture = "Art\\Drive\\UIPoints.qva";
  static constexpr const char* kTimerPicture = "Art\\Drive\\UITimer.qva";
  static constexpr const char* kSpeedNeedlePicture = "Art\\Drive\\UINeedle2_00.qva";
  static constexpr const char* kProgressNeedlePicture = "Art\\Drive\\UINeedle1_00.qva";
  static constexpr const char* kPointsTextPicture = "Art\\Drive\\UIPointsText.qva";
  static constexpr const char* kTimerTextPicture = "Art\\Drive\\UITimerText.qva";
  static constexpr const char* kPointsFont = "Art\\Drive\\UIFontBlue.qvf";
  static constexpr const char* kTimerFont = "Art\\Drive\\UIFont.qvf";

  // The sounds both games load first, in this order.
  static constexpr int kSharedSoundCount = 25;
  static const char* const kSharedSounds[kSharedSoundCount];

  Screen3D();
  // Unload, then the cursor is asked back.
  ~Screen3D() override;

  void Load() override;
  // Deletes the layer with the HUD; the idle reminder comes back and the
  // prompts are unloaded. May run twice.
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;
  int GetPoints() override;
  void SetPoints(int p) override;

  // Builds the world of a level index 0..2 (others are taken as the nearest
  // of them) behind the loading picture and hands it to the application.
  void LoadLevel(int level);
  void DetachWorld();
  // Shows the world's points when they changed.
  void UpdatePointsText();
  // Unloads every sound Load registered and the intro lines.
  virtual void UnloadSounds() = 0;

  // --- what the frame computes, for the screens and tests ---
  // Bar width for a health ratio: within 0..full.
  static int HealthBarWidth(float ratio, int full);
  // Bar frame once its width changed: 2 at a ratio of 0.25 or less, 1 at
  // 0.5 or less, else 0.
  static int HealthBarFrame(float ratio);
  static int SpeedNeedleFrame(float speed);
  // Track progress of z on a track of length L: 0..11, full from L - 60 on;
  // a track no longer than 60 shows 11 from z 0 on.
  static int ProgressNeedleFrame(float z, float length);

  // --- members, in the order of the game screens ---
  Button* bottomPanel = nullptr;
  Button* healthIcon = nullptr;
  Button* healthBar = nullptr;
  Button* pointsPanel = nullptr;
  Button* pointsText = nullptr;
  Button* timerPanel = nullptr;
  Button* speedNeedle = nullptr;
  Button* progressNeedle = nullptr;
  Clock* timerText = nullptr;
  bool clockStarted = false;
  // Set by the owner before Load: false on the first attempt.
  bool retry = false;
  PushButton* homeButton = nullptr;
  PushButton* helpButton = nullptr;
  // The level's world: the application owns it from LoadLevel on.
  World3D* world = nullptr;
  int32_t healthBarFullWidth = 0;
  // The starting points, then the world's points as last shown.
  int32_t points = 0;
  bool firstStart = true;

 protected:
  // --- what differs between the games ---
  // The game's world for a level, read from the open level file (null when
  // it does not open) or generated; never null.
  virtual World3D* BuildWorld(File* levelFile, int level) = 0;
  // The level file of a level index 0..2.
  virtual const char* LevelFile(int level) const = 0;
  virtual const char* HealthIconPicture() const = 0;
  // Registers the game's sounds (the shared set first).
  virtual void LoadSounds() = 0;
  virtual int MusicTheme() const = 0;
  // The game's save-data index (its completion word).
  virtual int GameIndex() const = 0;
  // Who flies, for the Air help page's pictures.
  virtual bool HelpHeroIsPilot() const { return true; }
  // The first or the second intro line.
  virtual const char* IntroLine(bool first) const = 0;
  // Whether the countdown starts in this update (it starts once).
  virtual bool ClockStartsNow() = 0;

  // Registers (not looped unless said) or unloads a list of sounds.
  static void LoadSoundList(const char* const* names, int count, bool loop = false);
  static void UnloadSoundList(const char* const* names, int count);

 private:
  void BuildHud();
  void UpdateHealthBar();
  void UpdateNeedles();
  // The way out of a won or lost game: the last picture stays a second,
  // then the sounds go and the display goes back to 2D.
  int EndGame(int result);
  int LeaveToHome();
  int ShowHelpPage();
};
