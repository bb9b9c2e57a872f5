// The road hazards of the Drive game that act on their own: pigeons that
// stand, walk across the road and peck (types 32 to 35; solid, the car
// bumps into them), chewing gum that sticks to the car and slows it (type
// 87; it never collides, it tests the car itself) and baseballs that line
// up with the car and roll towards it (type 86; the car spins out on them
// and they are gone).
#pragma once

#include <cstdint>

#include "game/games3d/drive/drive_sprite.h"

class DrivePigeon : public DriveSprite {
 public:
  enum Mode : int32_t { kStanding = 0, kWalking = 1, kPecking = 2 };
  enum Facing : int32_t { kFacingRight = 0, kFacingLeft = 1 };
  // The walk and peck pictures: variant (1-3), then R or L.
  static constexpr const char* kWalkFormat = "Art\\Drive\\Sprites\\Drive_Pigeon%d_Walk%c_01.qva";
  static constexpr const char* kPeckFormat = "Art\\Drive\\Sprites\\Drive_Pigeon%d_Peck%c_01.qva";
  static constexpr const char* kPeckSound = "Sounds\\Drive\\SFX\\drive_pigeons_pecking.wav";
  static constexpr float kWalkStep = 0.005f;
  // A pigeon this little ahead of the car is heard pecking.
  static constexpr float kHearingDistance = 35.0f;
  // The level record: the game object's, then the facing.
  static constexpr int kRecordBytes = GameObject::kRecordBytes + 4;

  DrivePigeon() = default;
  ~DrivePigeon() override;

  void Update(World3D* world) override;
  // The game object's record, then the facing, which replaces the random
  // one (the picture and the box follow it from the next change of mode).
  // Only its lowest bit counts: 0 right, 1 left.
  void Read(File* stream) override;
  void Write(File* stream) override;
  // Type 32 is a pigeon of a random variant (its type stays 32); 33 to 35
  // are variants 1 to 3. A random facing, then standing.
  void SetupForType(int type) override;

  void Stand();
  void Walk();
  void Peck(World3D* world);

  int32_t facing = kFacingRight;
  int32_t mode = kStanding;
  int32_t standingCountdown = 0;
  SharedRef<Animation> walkAnimations[2];
  SharedRef<Animation> peckAnimations[2];

 private:
  void SetBoxForFacing();
};

class DriveGum : public DriveSprite {
 public:
  enum Stretch : int32_t { kLying = 0, kStretchedLeft = 1, kStretchedRight = 2 };
  static const char* const kAnimationFiles[3];
  static constexpr const char* kSplatSound = "Sounds\\Drive\\SFX\\drive_gum_splat.wav";
  static constexpr const char* kStretchSound = "Sounds\\Drive\\SFX\\drive_gum_stretch.wav";

  DriveGum() = default;
  ~DriveGum() override;

  // Tests its box against the car's: every update of contact slows the
  // car.
  void Update(World3D* world) override;
  // Its box, no collision kind, the three pictures, lying.
  void SetupForType(int type) override;
  // The car touches it: the first time it stretches (to the left on the
  // left half of the road) with its sounds; every time the car is slowed.
  void Stick(World3D* world);

  int32_t stretch = kLying;
  SharedRef<Animation> animations[3];
};

// How many baseballs roll now; they share one rolling sound.
extern int g_rolling_ball_count;

class DriveBaseball : public DriveSprite {
 public:
  static constexpr const char* kAnimationFile = "Art\\Drive\\Sprites\\Drive_Baseball_Rolling_01.qva";
  static constexpr const char* kRollSound = "Sounds\\Drive\\SFX\\drive_baseballroll_loop.wav";
  static constexpr float kRollSpeed = 0.3125f;
  // Farther ahead than this the ball lines up with the car; nearer it
  // rolls, until it is this far behind the car.
  static constexpr float kLineUpDistance = 60.0f;
  static constexpr float kBehindDistance = 5.0f;

  DriveBaseball() = default;
  // A ball that rolls stops rolling.
  ~DriveBaseball() override;

  void Update(World3D* world) override;
  void SetupForType(int type) override;

  // Called every update; the count and the sound change only when the
  // ball starts or stops rolling.
  void StartRolling();
  void StopRolling();

  bool rolling = false;
};
