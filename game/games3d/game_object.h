// The base of everything the Air and Drive games place in a World3D:
// scenery sprites, pick-ups, obstacles, models, the falcons' drops and the
// players. It gives the scene library's WorldObject a small fixed state (a
// type id, a collision kind, a position and a box), the box test every
// collision search uses and the 16-byte record level files store.
#pragma once

#include <cstdint>

#include "game/games3d/vec3.h"
#include "graphics/scene3d/world_object.h"

class File;
class PixelBuffer;
class VideoDriver;
class World3D;
struct Matrix4;
struct Rect;

// Collision kinds: what touching an object means to a player. Plain
// integers shared by every 3D object.
enum CollisionKind : int32_t {
  kCollideNone = 0,
  kCollideSolid = 2,
  kCollideSolidTop = 3,
  kCollideRamp = 4,
  kCollideHazard = 7,
  kCollideDropped = 8,
  kCollideFullHealth = 9,
  kCollideHealthBonus = 10,
  kCollideTurbo = 11,
  kCollideFruitFirst = 12,  // apple .. watermelon: 12-17
  kCollideFruitLast = 17,
  kCollideBalloon = 18,
  kCollideFruitBalloonFirst = 19,  // apple .. watermelon balloons: 19-24
  kCollideFruitBalloonLast = 24,
};

class GameObject : public WorldObject {
 public:
  // Bytes of the record Read and Write handle.
  static constexpr int kRecordBytes = 16;

  GameObject() = default;
  ~GameObject() override;

  // Once per update while the object is in a world's model or sprite list.
  void Update(World3D* world) override;
  // Copies the position out; returns out.
  float* GetPosition(float* out) override;
  Vec3* GetPosition(Vec3* out);
  void SetPosition(const float* xyz) override;
  void SetPosition(const Vec3* p);
  // The sprite pass of the world; nothing here.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // The model pass; draws nothing, true.
  bool Render(VideoDriver* driver) override;
  bool RenderAt(VideoDriver* driver, const Matrix4* placement) override;
  int GetType() override;
  void SetType(int t) override;
  // The level record: int32 type id, float32 x, y, z, least significant
  // byte first. Missing bytes read as zero; the level reader checks that
  // the whole record is present before it calls this.
  void Read(File* stream) override;
  void Write(File* stream) override;
  // Tests another box (position, minimum and maximum corners relative to
  // it) against this one: 0 no contact, 1 contact at a side band (or at
  // the top band of a kind-3 object), -1 contact in the middle.
  int Collide(const float* position, const float* boxMin, const float* boxMax) override;
  int Collide(const Vec3* position, const Vec3* boxMin, const Vec3* boxMax);
  int GetCollisionKind() override;
  // The object stops colliding; only SetupForType sets a kind again.
  void Deactivate() override;
  // Per-type art, box, size and collision kind; the factories call it right
  // after SetType with the same id.
  virtual void SetupForType(int t);

  // The box corners, relative to the position; return out.
  Vec3* GetBoxMin(Vec3* out) const;
  Vec3* GetBoxMax(Vec3* out) const;
  // Called last by every sprite and model Draw of the 3D games with its own
  // arguments; nothing happens here.
  void AfterDraw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip);

  int32_t type = 0;
  int32_t collisionKind = kCollideSolid;
  Vec3 position;
  Vec3 boxMin;
  Vec3 boxMax;
  // Width of the edge bands Collide uses.
  float tolerance = 0.0f;
};

// The 640 x 380 view of the 3D games, centred at (320, 190); one world unit
// at depth 1 spans 640 pixels.
constexpr int kView3DWidth = 640;
constexpr int kView3DHeight = 380;

// Projects a world point through viewProjection (the driver's view matrix
// times its projection matrix, row vectors). False when the point lies
// behind the near plane (w below 1, or not a finite number) or its pixel is
// not a number: out is then untouched. Also false, with out written, for a
// point not nearer than the far plane. outScale gets 1 / w, the factor
// sprites at that depth are scaled by (w itself when the point is behind).
// Pixel values are limited to +-1,000,000.
bool ProjectToScreen(const Vec3* point, const Matrix4* viewProjection, int out[2],
                     float* outScale);
