// The falcon of the Air game: a bird that waits behind and above the plane
// and, turn by turn, flies a harmless hover pass over it, carries a drop
// ahead and lets it fall in the plane's path, or swoops down to grab the
// plane and carry it off. An eleven-state machine driven by countdowns, by
// the plane's position and speed, and by the ends of its own animations.
//
// It sees the plane only through the world's player accessors; it takes
// and lets go of the plane through the Air world it was made for.
#pragma once

#include <cstdint>
#include <memory>

#include "core/shared_ref.h"
#include "game/games3d/air/air_drop.h"
#include "game/games3d/air/air_sprite.h"
#include "graphics/resources/animation.h"

class AirWorld;

class AirFalcon : public AirSprite {
 public:
  enum State : int32_t {
    kWaiting = 0,
    kReturning = 1,
    kApproachHover = 2,
    kApproachDrop = 3,
    kApproachSwoop = 4,
    kHoverPass = 5,
    kDropRun = 6,
    kSwoop = 7,
    kMissed = 8,
    kHolding = 9,
    kReleasing = 10,
  };
  enum Anim : int32_t {
    kGlide = 0,
    kFlapCarrying = 1,
    kFlapToGlideCarrying = 2,
    kGlideCarrying = 3,
    kGlideAfterDrop = 4,
    kSwoopLoop1 = 5,
    kSwoopLoop2 = 6,
    kSwoopBeforeDive = 7,
    kDive = 8,
    kMiss = 9,
    kMissFlap = 10,
    kHold = 11,
    kReleaseLeft = 12,
    kReleaseLoopLeft = 13,
    kReleaseRight = 14,
    kReleaseLoopRight = 15,
  };
  static constexpr int kAnimationCount = 16;
  static const char* const kAnimationFiles[kAnimationCount];

  static constexpr float kWaitingHeight = 7.5156126f;
  static constexpr float kApproachHeight = 7.0531125f;
  static constexpr float kHoverHeight = 6.8906126f;
  static constexpr float kRetreatHeight = 7.8906126f;
  static constexpr float kGrabOffset = 0.109375f;
  static constexpr float kSize = 2.375f;
  static constexpr const char* kSwoopSound = "Sounds\\Air\\SFX\\air_falcon_swoop.wav";
  static constexpr const char* kFlapSound = "Sounds\\Air\\SFX\\air_falcon_flap.wav";
  static constexpr const char* kChirpSound = "Sounds\\Air\\SFX\\air_falcon_chirp.wav";
  static constexpr const char* kFallSound = "Sounds\\Air\\SFX\\air_objects_fall.wav";

  // The falcon takes and lets go of the plane of `world` (may be null).
  explicit AirFalcon(AirWorld* world);
  ~AirFalcon() override;

  void Update(World3D* world) override;
  // The sprite draw (but for a blink that warns of the dive), then the
  // carried drop below the falcon.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // Takes the level (0..2): loads the 16 animations and starts waiting
  // behind the plane.
  void SetupForType(int level) override;
  // Sends the falcon back to wait `delay` updates (states 0 to 6), or makes
  // a dive miss; nothing while it misses, holds or releases.
  void Trigger(int delay, World3D* world);

  // --- internal steps, public for tests ---
  void SetState(int32_t state, World3D* world);
  void SteerTowards(World3D* world, const Vec3& target);
  void FlyTo(float zOffset, float height, World3D* world, int32_t nextState);
  AirDrop* GetCarried() const { return carried.get(); }

  AirWorld* airWorld;
  std::unique_ptr<AirDrop> carried;
  int32_t animationIndex = kGlide;
  int32_t level = 0;
  int32_t state = kWaiting;
  bool hoverPassNext = true;
  int32_t countdown = 0;
  int32_t struggleCount = 0;
  SharedRef<Animation> animations[kAnimationCount];

 private:
  void StartAnimation(int32_t index);
  void SetPlaneGrabbed(bool grabbed);
  void UpdateWaiting(World3D* world);
  void UpdateDropRun(World3D* world);
  void UpdateHoverPass(World3D* world);
  void UpdateSwoop(World3D* world);
  // The climb away after a miss or a release: towards (x, retreat height,
  // ahead of the plane), then back to returning.
  void Retreat(World3D* world, float targetX);
  void UpdateMissed(World3D* world);
  void UpdateHolding(World3D* world);
  void UpdateReleasing(World3D* world);
};
