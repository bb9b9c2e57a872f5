// The player's plane in the Air game: it flies forward along z over five
// lanes and three heights, steered with the arrow keys; it collects fruit
// and balloons, takes health flowers and turbo boosters, is hit by what the
// falcon drops, can be carried off by the falcon, and ends the level by
// crashing or by reaching the end of the track. It also decides when the
// pilot comments the play.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/games3d/air/air_sprite.h"
#include "game/games3d/voice_comments.h"
#include "graphics/resources/animation.h"

// The comment schedule (VoiceComments) decides when the pilot speaks.
class AirPlane : public AirSprite, public VoiceComments {
 public:
  static constexpr int kAnimationCount = 11;
  enum Pose : int32_t {
    kIdle = 0,
    kUp = 1,
    kUpLeft = 2,
    kUpRight = 3,
    kLeft = 4,
    kRight = 5,
    kDown = 6,
    kDownLeft = 7,
    kDownRight = 8,
    kCrash = 9,
    kFinish = 10,
  };
  // The pose files; "%s" is the pilot: "WenPlan" for the hero, "VrlPlan"
  // for the companion.
  static const char* const kAnimationFiles[kAnimationCount];
  static constexpr float kLanes[5] = {-1.25f, -0.625f, 0.0f, 0.625f, 1.25f};
  static constexpr float kHeights[3] = {5.9921751f, 6.2851439f, 6.5781126f};
  static constexpr float kStartSpeed = 0.25f;
  static constexpr float kReferenceSpeed = 0.3125f;
  static constexpr float kMaxStep = 0.078125f;
  static constexpr float kMaxClimb = 0.0390625f;
  // Health drained each update the falcon holds the plane, and what counts
  // as drained: subtracting 1/30 in float leaves a residue of a few
  // millionths where a whole number of updates empties the health, so
  // what is left below a thousandth is taken as nothing.
  static constexpr float kGrabDrain = 1.0f / 30.0f;
  static constexpr float kDrainedBelow = 0.001f;
  static constexpr int32_t kHitGrace = 45;
  static constexpr int32_t kTurboShake = 12;
  // The level ends this far before the end of the track.
  static constexpr float kFinishDistance = 70.0f;

  static constexpr const char* kFlySound = "Sounds\\Air\\SFX\\air_plane_fly.wav";
  static constexpr const char* kSputterSound = "Sounds\\Air\\SFX\\air_plane_sputterland.wav";
  static constexpr const char* kLoseSound = "Sounds\\Gen\\gen_you_lose.wav";
  static constexpr const char* kVictorySound = "Sounds\\Air\\SFX\\air_Wen_victory.wav";

  AirPlane();
  ~AirPlane() override;

  // Loads the pilot's 11 poses and starts the level: health 10 - 3 x level,
  // the middle lane at the middle height, z 0, speed 0.25.
  void Setup(bool companion, int level);
  void Update(World3D* world) override;
  // The current frame, unscaled, at the projected point; blinks while hits
  // are ignored.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;

  float GetHealthRatio() const { return health / maxHealth; }
  float GetSpeed() const { return speed; }
  int GetPoints() const { return points; }
  void SetPoints(int p) { points = p; }
  // Camera shake for this update, asked once per update: the turbo frames
  // counting down, else 1 while held by the falcon.
  int StepShake();
  // The falcon takes (true) or lets go of the plane.
  void SetGrabbed(bool g);
  bool IsGrabbed() const { return grabbed; }

  // --- internal steps, public for the world and for tests ---
  void AddHealth(float amount, GameObject* pickup, World3D* world);
  void AddPoints(int n, GameObject* pickup, World3D* world);
  void PopBalloon(int n, GameObject* balloon, World3D* world);
  void Hit(float damage, World3D* world);
  void UpdateCrash(World3D* world);
  void UpdateFinish(World3D* world);
  void UpdateComments();

  int32_t animationIndex = kIdle;
  float referenceSpeed = kReferenceSpeed;
  float health = 1.0f;
  float maxHealth = 1.0f;
  int32_t turboFrames = 0;
  int32_t points = 0;
  float dx = 0.0f;
  float dy = 0.0f;
  float speed = 0.0f;
  int32_t targetLane = 1;
  int32_t targetHeight = 1;
  int32_t hitGrace = 0;
  bool grabbed = false;
  bool companionPilot = false;
  SharedRef<Animation> animations[kAnimationCount];

 private:
  void Steer();
  void ChoosePose();
  void HandleCollision(World3D* world, const Vec3& p);
};
