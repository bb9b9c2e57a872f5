// The animated billboards of the Air game: trees, fruit, flowers, turbo
// boosters and balloons, placed in the world's sprite list. The plane, the
// falcon and the drops derive from AirSprite as well.
#pragma once

#include "core/shared_ref.h"
#include "game/games3d/sprite_object.h"
#include "graphics/resources/animation.h"

// The base of every Air object. Every Air object is drawn as a sprite, so
// it stands on the sprite base the 3D games share; it adds nothing.
class AirObject : public SpriteObject {
 public:
  ~AirObject() override;
};

class AirSprite : public AirObject {
 public:
  // Air type ids of the sprites.
  static constexpr int kTreeSet1L = 6;
  static constexpr int kTreeSet1R = 7;
  static constexpr int kTreeSet2 = 8;
  static constexpr int kApple = 11;
  static constexpr int kWatermelon = 16;
  static constexpr int kRedFlower = 17;
  static constexpr int kBlueFlower = 18;
  static constexpr int kTurboBoost = 19;
  static constexpr int kFirstBalloon = 20;
  static constexpr int kLastBalloon = 31;

  // The art of a sprite type: idle and pop animation (null: none) and its
  // collision kind.
  struct TypeArt {
    int type;
    const char* animation;
    const char* pop;
    int collisionKind;
  };
  // Types 11 to 31; the trees are set up on their own.
  static const TypeArt kTypeArt[];
  static const int kTypeArtCount;
  static const char* const kTreeFiles[3];

  AirSprite() = default;
  ~AirSprite() override;

  // Steps the animation; once the pop animation shows its end, the sprite
  // has nothing left to show.
  void Update(World3D* world) override;
  // Stops colliding and shows the pop animation (none but for balloons,
  // so the others vanish at once). A second call while the pop plays does
  // not restart it.
  void Deactivate() override;
  // Box, art, size and collision kind of an Air sprite type. Trees draw
  // one random number for their size.
  void SetupForType(int type) override;

  // Played once when the object is taken.
  SharedRef<Animation> popAnimation;
};
