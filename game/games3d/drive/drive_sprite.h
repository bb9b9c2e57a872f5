// The street objects of the Drive game. DriveSprite is the animated
// billboard of the sprite list (trees, light poles, bins, mail boxes,
// takeout boxes, cones, coffee cups, flowers, turbo boosters, fruit), and
// the Drive actors (car, falcon, pigeons, gum, baseballs, falling objects)
// derive from it. DriveObject is the base of the 3D model obstacles.
#pragma once

#include "game/games3d/game_object.h"
#include "game/games3d/sprite_object.h"

// The base of the Drive objects that are not sprites; it adds nothing.
// The Drive sprites stand on the sprite base the 3D games share instead,
// which gives them the same game object.
class DriveObject : public GameObject {
 public:
  ~DriveObject() override;
};

// Drive's type ids (rows of the world's object-type table).
namespace drive {
enum Type : int {
  kGround1 = 1,
  kGround2 = 2,
  kFirstBuilding = 16,
  kBuild7 = 23,
  kHouse = 24,
  kBuild6 = 22,
  kRandomPigeon = 32,
  kPigeon1 = 33,
  kPigeon2 = 34,
  kPigeon3 = 35,
  kTakeout = 36,
  kBox2 = 37,
  kCone = 38,
  kCoffee = 39,
  kLightPoleLeft = 40,
  kLightPoleRight = 41,
  kTrashBin = 42,
  kMailBoxLeft = 43,
  kMailBoxRight = 44,
  kTree1 = 45,
  kTree2 = 46,
  kTree3 = 47,
  kRedFlower = 48,
  kBlueFlower = 49,
  kTurboBoost = 50,
  kApple = 51,
  kWatermelon = 56,
  kBoxModel = 61,
  kCrack = 62,
  kPothole = 63,
  kRamp = 64,
  kPipe = 65,
  kCrackLeft = 66,
  kCrackRight = 67,
  kFirstDrop = 71,
  kLastBalloon = 76,
  kOil = 77,
  kPaint = 78,
  kRock = 79,
  kBaseball = 86,
  kGum = 87,
};
}  // namespace drive

class DriveSprite : public SpriteObject {
 public:
  // The art of a sprite type: its animation, the changes to the common box
  // and its size and collision kind.
  struct TypeArt {
    int type;
    const char* animation;
    float minX, maxX, maxY;  // 0, 0, 0: the common box
    float minZ;
    float size;
    int collisionKind;
  };
  static const TypeArt kTypeArt[];
  static const int kTypeArtCount;

  DriveSprite() = default;
  ~DriveSprite() override;

  // The common box (-0.125, 0, 0)..(0.125, 0.5, 0.25); types 36 to 56 get
  // their art, box, size and collision kind. Any other type keeps size
  // 2.25 and kind 2 and has no animation: it is never drawn.
  void SetupForType(int type) override;
};
