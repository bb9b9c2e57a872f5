// The player's toy car in the Drive game, driven with the arrow keys along
// the street: Up accelerates towards a top speed, Down brakes, Left and
// Right steer with a strength that depends on the speed. The car bounces
// off solid obstacles, spins out on potholes, cracks and splats, jumps from
// ramps, is slowed by gum, collects fruit, flowers and turbo boosters,
// overheats and stops when its health is gone, and ends the level at the
// end of the street. It also schedules the hero's comments.
#pragma once

#include <cstdint>

#include "game/games3d/drive/drive_sprite.h"
#include "game/games3d/voice_comments.h"
#include "graphics/resources/anim_state.h"

class DriveCar : public DriveSprite, public VoiceComments {
 public:
  // The states, which are also the indices of the car's animations.
  enum State : int32_t {
    kDriving = 0,
    kSpinOut = 1,
    kUpRamp = 2,
    kInAir = 3,
    kLanding = 4,
    kEndLeft = 5,
    kEndRight = 6,
  };
  static constexpr int kAnimationCount = 13;
  // 7-9: steam on the right, 10-12 on the left, layers 1 to 3.
  static constexpr int kSteamRight = 7;
  static constexpr int kSteamLeft = 10;
  static const char* const kAnimationFiles[kAnimationCount];

  static constexpr float kTopSpeed = 0.3125f;
  static constexpr float kTurboSpeed = 3.0f * kTopSpeed;
  static constexpr float kCoasting = 0.9947917f;
  static constexpr float kGumSlowing = 0.5625f;
  // The level ends this far before the end of the street.
  static constexpr float kFinishDistance = 70.0f;
  static constexpr int32_t kTurboShake = 12;
  // The 46th update of the finish wins.
  static constexpr int32_t kFinishUpdates = 45;

  static constexpr const char* kLoopSound = "Sounds\\Drive\\SFX\\drive_car_loop.wav";
  static constexpr const char* kAccelSound = "Sounds\\Drive\\SFX\\drive_car_accel.wav";
  static constexpr const char* kDecelSound = "Sounds\\Drive\\SFX\\drive_car_decel.wav";
  static constexpr const char* kStartSound = "Sounds\\Drive\\SFX\\drive_car_start.wav";
  static constexpr const char* kSkidSound = "Sounds\\Drive\\SFX\\drive_car_skid.wav";
  static constexpr const char* kCrackSound = "Sounds\\Drive\\SFX\\drive_car_crack.wav";
  static constexpr const char* kSplatSound = "Sounds\\Drive\\SFX\\drive_car_splat.wav";
  static constexpr const char* kBeepSound = "Sounds\\Drive\\SFX\\drive_car_beep.wav";
  static constexpr const char* kPigeonSound = "Sounds\\Drive\\SFX\\drive_car_pigeon_collide.wav";
  static constexpr const char* kLandSound = "Sounds\\Drive\\SFX\\drive_car_land.wav";
  static constexpr const char* kOverheatSound = "Sounds\\Drive\\SFX\\drive_car_skidoverheat.wav";
  static constexpr const char* kTurboSound = "Sounds\\Drive\\SFX\\drive_turbo_throb.wav";
  static constexpr const char* kVictorySound = "Sounds\\Drive\\SFX\\drive_Wen_victory.wav";
  static constexpr const char* kLoseSound = "Sounds\\Gen\\gen_you_lose.wav";

  DriveCar();
  // Stops the engine loop.
  ~DriveCar() override;

  void Update(World3D* world) override;
  // The steam layers (while the car steams), then the car's frame
  // unscaled at the projected point; it flickers while it spins out.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // Takes the level (0..2): the 13 animations, health 10 - 3 x level, at
  // rest at z 0.5 in the middle of the road.
  void SetupForType(int level) override;

  float GetHealthRatio() const { return health / maxHealth; }
  float GetSpeed() const { return speed; }
  int GetPoints() const { return points; }
  void SetPoints(int p) { points = p; }
  // Camera shake for this update, asked once per update: the turbo frames
  // counting down, else 0.
  int StepShake();
  // Gum: the speed x 0.5625.
  void Slow();

  // --- internal steps, public for the world and for tests ---
  void AddHealth(float amount, GameObject* pickup, World3D* world);
  void AddPoints(int n, GameObject* pickup, World3D* world);
  void Damage(float amount);
  void HitByObject(float damage, World3D* world, GameObject* object);
  // The car does not move this update and rolls back (or, already
  // rolling back, forward again).
  void Bump(Vec3& p, GameObject* object);
  void UpdateVertical(World3D* world);
  void UpdateOverheat(World3D* world);
  void UpdateFinish(World3D* world);
  void UpdateComments();

  int32_t engineCounter = 0;
  bool startSoundPending = true;
  int32_t state = kDriving;
  float accelerationFactor = 0.01f;
  float brakeFactor = 0.02f;
  float topSpeed = kTopSpeed;
  float health = 1.0f;
  float maxHealth = 1.0f;
  // The car touched a solid object or a hazard in the previous update.
  bool inContact = false;
  int32_t turboFrames = 0;
  int32_t points = 0;
  int32_t finishCounter = 0;
  int32_t level = 0;
  int32_t steamStage = 0;
  AnimState steamState;
  uint32_t steamNotify = 0;
  SharedRef<Animation> steamLayers[3];
  float dx = 0.0f;
  float verticalSpeed = 0.0f;
  // Forward step per update; negative after a bounce.
  float speed = 0.0f;
  SharedRef<Animation> animations[kAnimationCount];

 private:
  void UpdateEngineSound();
  void Steer();
  void Collide(World3D* world, Vec3& p);
  void ClimbRamp(GameObject* ramp, Vec3& p, World3D* world);
  // Moves the speed 0.001 towards 0; within 0.001 it is 0.
  void BrakeToRest();
  float Gravity(World3D* world) const;
};
