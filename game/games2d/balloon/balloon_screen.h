// BalloonScreen: the Balloon game. Wendel hangs from a balloon in a tall
// tile level (800 x 8192 pixels, y downward) and rises through it, lunging
// from balloon to balloon with Space and steering with the arrow keys,
// opening a parachute when he loses his balloon, past falling pots and
// paint cans, rugs, pigeons, bees and fans; fireflies protect him for a
// while. Above y 3600, holding a balloon and idle, the win starts; below
// y 7892 the final fall starts, and below 8192 (or without health) the game
// is lost. A clock counts down three minutes and sets the win bonus only.
//
// Update order, once per update: prompts and cursor; the first update starts
// the clock; comments; the hero (above y 7892); balloons, falling objects,
// bees, fireflies, animated hazards, fans, camera; the view redrawn; hurt
// blink; the final fall; lost; the win; Home; Help.
//
// Object types of the hero's layer: 2 balloon (LevelPictureObject), 3 rug,
// pigeons or constant hazard, 4 the hero, 5 bee, 6 falling pot or can, 8 a
// firefly's glow (made at run time), 9 fan, 10 firefly (LevelItems).
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "game/games2d/kit/tile_game_screen.h"

class Animation;
class LevelItem;
class LevelPictureObject;
class TileLayer;
class TileObject;

// The hero's facing (0 left, 1 right); it carries over from one Balloon
// play to the next.
extern int32_t g_balloon_hero_facing;

class BalloonScreen : public games2d::TileGameScreen {
 public:
  // Hero action states; only Idle is seen outside the hero's own code.
  enum HeroState : int32_t {
    kIdle = 0,
    kLungeRequested,
    kLunging,
    kLungeLaunched,
    kLungeFalling,
    kParachuteOpening,
    kGrabbing,
    kOpenGrabRequested,
    kOpenGrabbing,
    kOpenGrabHolding,
    kOpenMissing,
  };
  // Hero poses: index facing x 30 + pose.
  enum Pose : int {
    kRising = 0,
    kFallOpen,
    kFallPop,
    kLunge,
    kLungeFall,
    kLungeGrab,
    kLungeOpen,
    kGrabOpen,
    kOpenMiss,
    kEndGame,
    kPoseCount,
  };
  static constexpr int kSoundCount = 58;
  static constexpr float kWinLine = 3600.0f;
  static constexpr float kWinCountLine = 3200.0f;
  static constexpr float kFinalFallLine = 7892.0f;
  static constexpr float kBottomLine = 8192.0f;
  static constexpr int kWinCountdownUpdates = 60;

  BalloonScreen();
  ~BalloonScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  // --- the hero ---
  void UpdateHero();
  void UpdateHeroAction(int32_t& facingRef);
  // Index in the hero's layer of the nearest grabbable balloon, or -1.
  int FindNearestBalloon();
  // The balloon at index becomes the held balloon, just before the hero.
  void AttachBalloon(int index);
  void ReleaseBalloon();
  void UpdateCamera();

  // --- balloons and hazards ---
  void UpdateBalloons();
  void UpdateFallingObjects();
  void UpdateAnimatedHazards();
  void UpdateFans();
  void UpdateBees();
  void UpdateFireflies();
  void SteerToward(TileObject* object, float dx, float dy, float accel, float speed);
  void SteerAround(TileObject* object, float x, float y);

  // --- boxes and hits ---
  // The frame box shrunk by 8; empty without an animation.
  static Rect FrameBox(const TileObject& object);
  // The held balloon's box: its bottom is its anchor line; shrunk by 8.
  static Rect BalloonBox(const TileObject& balloon);
  // A type 3 or 9 object's zone from its first four values (float offsets).
  static Rect ZoneBox(const LevelItem& item);
  static bool Overlap(const Rect& a, const Rect& b);
  bool HitGatesOpen() const { return hurtFrames == 0 && !gameEnding; }

  // --- fields ---
  bool beeBuzzPlaying = false;
  bool fireflySwarmPlaying = false;
  bool fanBlowPlaying = false;
  bool holdingBalloon = true;
  float maxFallSpeed = 8.0f;
  int32_t fallPhase = 1;
  LevelPictureObject* lungeTarget = nullptr;
  LevelPictureObject* heldBalloon = nullptr;
  int32_t winCountdown = 0;
  bool gameEnding = false;
  Point circle[24];

 private:
  enum class Hazard { kFalling, kRug, kPigeons, kConstant, kBee };

  // Shows the pose of the current facing from frame 0.
  void ShowPose(int pose);
  // Shows the pose at the hero's current frame (frame 0 when that is past
  // the pose's frames), so a turn swaps L and R without a restart.
  void KeepPose(int pose);
  bool HeroReachedLastFrame() const;
  // The balloon at index (or, when sprites moved, the aimed-at balloon
  // wherever it is now) becomes the held balloon; the state becomes next.
  void Catch(int index, HeroState next);
  void LungePull(float x, float vx, float vy);
  void HitHeldBalloon(Hazard hazard);
  void HitHero(Hazard hazard);
  void SayHazardComment(Hazard hazard);
  // The balloon's picture k from frame 0.
  static void ShowPicture(LevelPictureObject* balloon, int k);
  void MakeGlow(const SharedRef<TileObject>& firefly, TileLayer* layer);
  void StartSwarm(int leaderIndex, TileLayer* layer);
  void StartFinalFall();

  // The glow pictures (left, right), fetched by Load.
  SharedRef<Animation> glows_[2];
};
