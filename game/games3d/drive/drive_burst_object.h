// What the Drive falcon drops on the road ahead of the car: six water
// balloons, an oil can, a paint can and a rock (types 71 to 79). The object
// falls under the world's gravity and bursts once on the road into a flat
// splat the car can hit (a puddle, an oil or a paint stain) or, for the
// rock, vanishes and leaves a pothole.
#pragma once

#include "game/games3d/drive/drive_sprite.h"
#include "game/games3d/vec3.h"

class DriveBurstObject : public DriveSprite {
 public:
  // Spawn (and falling) and splat picture of each type, 71 first; the rock
  // falls with a picture of its own and has no splat.
  struct TypeArt {
    const char* spawn;
    const char* falling;
    const char* splat;
  };
  static const TypeArt kTypeArt[9];
  static constexpr const char* kWaterSound = "Sounds\\Drive\\SFX\\drive_waterball_splat.wav";
  static constexpr const char* kOilSound = "Sounds\\Drive\\SFX\\drive_oil_splat.wav";
  static constexpr const char* kPaintSound = "Sounds\\Drive\\SFX\\drive_paint_splat.wav";
  // How fast the picture shrinks with the height of the object's bottom:
  // gone 1.75 above the road (3.0 for paint).
  static constexpr float kShrinkPerUnit = 0.5714286f;
  static constexpr float kPaintShrinkPerUnit = 0.33333334f;

  DriveBurstObject() = default;
  ~DriveBurstObject() override;

  // Falls one update; on the road it bursts, once.
  void Update(World3D* world) override;
  // The sprite draw, smaller the higher the object's bottom is above the
  // road; nothing once that factor reaches 0.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // Kind 8 (paint 7), the box and the art of the type; the spawn picture.
  void SetupForType(int type) override;

  void SetVelocity(const Vec3& v) { velocity = v; }
  bool HasBurst() const { return burst; }

  Vec3 velocity;
  SharedRef<Animation> spawnAnimation;
  SharedRef<Animation> fallingAnimation;
  SharedRef<Animation> splatAnimation;
  // The burst happened. Without it a rock whose spawn picture is missing
  // (so that spawn and splat are both empty) would fall and burst again
  // every update, a new pothole each time.
  bool burst = false;

 private:
  void Burst(World3D* world);
};
