// What the falcon drops on the plane's path: six water balloons, six
// marbles and a cream pie (Air types 36 to 48). A drop falls under the
// world's gravity, splats on the ground or on the plane and stays in the
// world showing its splat.
#pragma once

#include "game/games3d/air/air_sprite.h"
#include "game/games3d/vec3.h"

class AirDrop : public AirSprite {
 public:
  static constexpr int kFirstType = 36;
  static constexpr int kLastWaterBalloon = 41;
  static constexpr int kFirstMarble = 42;
  static constexpr int kLastMarble = 47;
  static constexpr int kCreamPie = 48;
  static constexpr int kLastType = 48;
  static constexpr float kSize = 2.375f;
  // The plane's top height: drops above it are drawn smaller.
  static constexpr float kFullSizeHeight = 6.5781126f;
  static constexpr float kShrinkPerUnit = 1.5111111f;

  // Falling (spawn) and splat picture of each type, 36 first.
  struct TypeArt {
    const char* falling;
    const char* splat;
  };
  static const TypeArt kTypeArt[13];

  AirDrop() = default;
  ~AirDrop() override;

  // Falls one update; lands with its bottom on the ground.
  void Update(World3D* world) override;
  // The sprite draw, made smaller the higher the drop's bottom is above
  // the plane's top height; nothing once that factor reaches 0.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // Kind 8, size 2.375, the box and the art of the type.
  void SetupForType(int type) override;

  void SetVelocity(const Vec3& v) { velocity = v; }
  // The plane touched the drop: a small bounce, no more contact, the splat
  // and the type's sound.
  void Splat();

  Vec3 velocity;
  // Shown from creation until the first update.
  SharedRef<Animation> spawnAnimation;
  SharedRef<Animation> fallingAnimation;
  SharedRef<Animation> splatAnimation;
};
