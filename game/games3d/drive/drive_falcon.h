// The falcon of the Drive game: it follows the car from behind and above
// and, turn by turn, flies ahead of it for a harmless hover pass or carries
// an object ahead and drops it onto the road. A six-state machine driven by
// countdowns, by the car's position and speed and by the ends of its own
// animations; it never grabs the car, and it alternates strictly: hover
// pass, drop run, hover pass, drop run.
#pragma once

#include <cstdint>
#include <memory>

#include "game/games3d/drive/drive_burst_object.h"
#include "game/games3d/drive/drive_sprite.h"

class DriveFalcon : public DriveSprite {
 public:
  enum State : int32_t {
    kWaiting = 0,
    kReturning = 1,
    kApproachHover = 2,
    kApproachDrop = 3,
    kHoverPass = 4,
    kDropRun = 5,
  };
  enum Anim : int32_t {
    kGlide = 0,
    kFlapCarrying = 1,
    kFlapToGlideCarrying = 2,
    kGlideCarrying = 3,
    kGlideAfterDrop = 4,
  };
  static constexpr int kAnimationCount = 5;
  static const char* const kAnimationFiles[kAnimationCount];

  static constexpr float kWaitingHeight = 1.75f;
  static constexpr float kWaitingOffset = -1.0f;
  static constexpr float kApproachHeight = 1.03125f;
  static constexpr float kHoverHeight = 1.078125f;
  // Approach, hover pass and drop run are this far ahead of the car.
  static constexpr float kAheadOffset = 1.75f;
  static constexpr float kSize = 3.5f;
  static constexpr float kForwardCap = 0.335f;

  static constexpr const char* kChirpSound = "Sounds\\Drive\\SFX\\drive_falcon_chirp.wav";
  static constexpr const char* kSwoopSound = "Sounds\\Drive\\SFX\\drive_falcon_swoop.wav";
  static constexpr const char* kFallSound = "Sounds\\Drive\\SFX\\drive_objects_fall.wav";

  DriveFalcon() = default;
  // Deletes a carried object.
  ~DriveFalcon() override;

  void Update(World3D* world) override;
  // The sprite draw (never blinking), then the carried object under it.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // Takes the level (0..2): the five animations, waiting behind the car.
  void SetupForType(int level) override;
  // Back to waiting `delay` updates, from any state; an object carried on
  // a drop run is deleted once the falcon is back at its waiting spot.
  void Trigger(int delay);

  // --- internal steps, public for tests ---
  // Entry actions; nothing when the state is current already.
  void SetState(int32_t state, World3D* world);
  void SteerTowards(World3D* world, const Vec3& target);
  void FlyTo(float zOffset, float height, World3D* world, int32_t nextState);
  DriveBurstObject* GetCarried() const { return carried.get(); }

  std::unique_ptr<DriveBurstObject> carried;
  int32_t animationIndex = kGlide;
  int32_t level = 0;
  int32_t state = kWaiting;
  bool hoverPassNext = true;
  int32_t countdown = 0;
  SharedRef<Animation> animations[kAnimationCount];

 private:
  void StartAnimation(int32_t index);
  void UpdateWaiting(World3D* world);
  void UpdateHoverPass(World3D* world);
  void UpdateDropRun(World3D* world);
};
