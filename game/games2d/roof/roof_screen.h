// RoofScreen: the Roof game. Wendel skateboards along a row of roofs (a
// side-scrolling tile level), collects the ten parts of a model plane and
// brings them to the plane, picks up fruit and health, rides trampolines,
// updrafts, cranes and elevators, and ducks under a falcon. The game is won
// once the completed plane is reached and lost when health runs out; a
// clock counts down three minutes and sets only the win bonus.
//
// Update order, once per update: prompts and cursor; the first update
// starts the clock; comments; elevators, cranes, trampolines; the hero;
// pick-ups; the falcon; camera; the view redrawn; hurt blink; lost; Home;
// Help; the win and its countdown.
//
// View slots (slot 0 the nearest): the hero, his pick-ups and the attacking
// falcon in slot 2 (the hero's own layer, whose cells are the roofs: a cell
// with any attribute bit is solid); trampolines, updrafts and elevators in
// slot 1; cranes and the distant falcon in slot 3. Load fills slots 0-3
// that the map lacks with empty layers behind the others, so every pass
// has its layer.
//
// Object types: 1 fruit or health item, 4 the hero, 5 plane part (param1
// its bit, 0 the plane), 7 crane, 8 elevator, 9 trampoline (param1 0) or
// updraft.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "game/games2d/kit/tile_game_screen.h"

class Animation;
class LevelItem;
class TileLayer;
class TileObject;

// Values that live as long as the program: each Roof game takes them over
// from the one before.
struct RoofCarryOver {
  // Updates until the falcon may appear again.
  int32_t falconTimer = 0;
  // Loops the distant falcon still chirps.
  int32_t falconChirpsLeft = 0;
  // How far the distant falcon has glided to the left.
  float falconGlide = 0.0f;
  // 1 while a jump from standing is under way, 0 for one from rolling, -1
  // when none is latched.
  int32_t jumpOrigin = -1;
  // Updates until the help hint may be said again.
  int32_t helpHintTimer = 0;
};
extern RoofCarryOver g_roof_carry_over;

class RoofScreen : public games2d::TileGameScreen {
 public:
  enum HeroState : int32_t {
    kStanding = 0,
    kRolling = 1,
    kJumping = 2,
    kSkidding = 3,
    kFidgeting = 4,
    kRiding = 8,
  };
  // Hero poses: index facing x 30 + pose.
  enum Pose : int {
    kPoseRoll = 0,
    kPoseStand,
    kPoseStart,
    kPoseDuck,
    kPoseRollDuckDown,
    kPoseRollDucked,
    kPoseRollDuckUp,
    kPoseJumpStart,
    kPoseJumpAir,
    kPoseJumpLand,
    kPoseRollFall,
    kPoseStandFall,
    kPoseStop,
    kPoseFidget,
    kPoseCount,
  };
  static constexpr int32_t kTypeItem = 1;
  static constexpr int32_t kTypePart = 5;
  static constexpr int32_t kTypeCrane = 7;
  static constexpr int32_t kTypeElevator = 8;
  static constexpr int32_t kTypeTrampoline = 9;
  static constexpr int kPartCount = 10;
  static constexpr int32_t kAllParts = 1023;
  static constexpr int32_t kPlaneComplete = 1024;
  static constexpr int kWinCountdownUpdates = 30;
  static constexpr float kCameraRightLimit = 12300.0f;
  static constexpr float kCameraLeftLimit = 575.0f;
  static constexpr float kHelpHintLine = 12000.0f;
  static constexpr float kFalconLine = 1400.0f;
  static constexpr float kHiddenUpdraftLine = 10000.0f;
  // Flags bit of an updraft hidden until the plane is complete.
  static constexpr uint32_t kHiddenMark = 4;

  RoofScreen();
  ~RoofScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  // --- the hero ---
  void UpdateHero();
  void HeroStand();
  void HeroRoll();
  void HeroJump();
  void HeroSkid();
  void HeroFidget();
  void HeroRide();
  void CollideHeroWithTiles();
  void StopAtCranes();
  void UpdateCamera();

  // --- pick-ups ---
  void UpdatePickups();

  // --- machinery ---
  void UpdateTrampolines();
  void UpdateCranes();
  void CallElevators();
  void AutoCallElevators();
  void UpdateElevators();
  void LandOnElevators();

  // --- the falcon ---
  void UpdateFalcon();

  // --- looks ---
  // The level, clamped to 1-3, that the falcon's timers and damage use.
  int32_t FalconLevel() const;
  // Shows the pose of the current facing from frame 0.
  void ShowPose(int pose);
  // The hero's box as the pick-ups test it: shrunk by 8, its top 40 pixels
  // lower while ducking.
  Rect PickupBox() const;

  // --- fields ---
  Button* partIcons[kPartCount] = {};
  SharedRef<TileObject> falcon;
  SharedRef<Animation> falconAttackAnims[3];
  SharedRef<TileObject> distantFalcon;
  SharedRef<Animation> distantFalconAnims[4];
  int32_t duckState = 0;
  float rollSpeed = 16.0f;
  int32_t heroPhase = 0;
  bool trampolineBoost = false;
  int32_t falconState = 0;
  int32_t falconMode = 0;
  int32_t partsMask = 0;
  int32_t winCountdown = 0;
  int32_t idleTimer = 0;
  bool helpHintGiven = false;

 private:
  // Fills the view slots 0-3 the map left empty with empty layers behind
  // the others.
  void AddMissingLayers();
  void StrikeHero();
  void KnockHero(float push);
  void CollectItem(LevelItem& item, TileLayer* layer, int index);
  void TouchPart(LevelItem& part, TileLayer* layer, int index);
  // The elevator rows of the hero's x, y and speeds.
  bool HeroOnBoard(const Rect& box) const;
};
