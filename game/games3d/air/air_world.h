// The World3D of the Air game: a track six cells wide over which the plane
// flies forward, trees along both sides, fruit, balloons, flowers and turbo
// boosters in five lanes at three heights, and the falcon. The world makes
// its plane, falcon and sky when its cells are in place, moves the camera
// with the plane, draws the ground a few rows ahead, then the plane and the
// falcon over everything, and can generate a level of its own.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/games3d/world3d.h"
#include "graphics/resources/animation.h"

class AirFalcon;
class AirPlane;
class File;

class AirWorld : public World3D {
 public:
  static constexpr int kTypeCount = 51;
  static const ObjectTypeEntry kTypeTable[kTypeCount];
  static constexpr const char* kGroundDirectory = "Art\\Air\\Ground\\";
  static constexpr const char* kModelDirectory = "Art\\Air\\Models\\";
  static constexpr const char* kSkyFile = "Art\\Air\\Sky\\Sky1.qva";
  // The generator's lanes and heights (pick-ups rest below the plane's
  // heights: their boxes reach up to it).
  static constexpr float kLanes[5] = {-1.25f, -0.625f, 0.0f, 0.625f, 1.25f};
  static constexpr float kHeights[3] = {5.8359251f, 6.1288939f, 6.4218626f};
  static constexpr int kGeneratedRows = 150;
  static constexpr int kColumns = 6;
  static constexpr float kCellSize = 10.0f;
  // The camera: above the track, 2.25 behind the plane, following it
  // sideways at this share of its offset.
  static constexpr float kCameraHeight = 6.5156126f;
  static constexpr float kCameraBack = 2.25f;
  static constexpr float kCameraFollow = 0.4375f;
  static constexpr float kDrawAhead = 50.5f;
  static constexpr float kDrawBehind = 0.5f;

  AirWorld();
  ~AirWorld() override;

  // The sky picture.
  void DrawBackground(PixelBuffer* target) override;
  // The ground rows two to six ahead of the plane (the nearest two without
  // the outer columns), without the depth test; then the ground list.
  void Draw3D(VideoDriver* driver) override;
  // The world's scene, then the plane and the falcon over everything.
  void DrawScene(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) override;
  // The objects, the plane, the camera and the draw window, the falcon.
  void Update() override;
  // Sky, plane and falcon for the level; every cell gets its object.
  void CreateActors() override;
  // Drops for types 36 to 48, sprites for everything else; never null.
  GameObject* CreateObject(int type) override;
  // A water balloon, a marble or the cream pie, evenly.
  int RandomDropType() override;
  float GetHealthRatio() override;
  Vec3* GetPlayerPosition(Vec3* out) override;
  Vec3* GetPlayerBoxMin(Vec3* out) override;
  Vec3* GetPlayerBoxMax(Vec3* out) override;
  float GetPlayerSpeed() override;
  int GetPoints() override;
  void SetPoints(int points) override;
  void TriggerFalcon(int delay) override;
  Vec3* GetFalconPosition(Vec3* out) override;

  // Keeps the pilot and reads the level file (World3D::ReadLevel); false
  // when the file breaks a rule.
  bool LoadLevel(File* f, int level, bool heroIsPilot);
  // A level of its own for a level index 0..2: 150 + 4 x level rows of
  // 10 x 10 cells, trees on both sides, fruit and balloons on the lanes
  // (none in the last 8 rows), flowers and boosters. Random draws are made
  // in the order written, each into its own local. False when the grid
  // cannot be made (a level index far out of range).
  bool GenerateLevel(int level, bool heroIsPilot);
  // A fruit type for the generator, or 0; harder levels give more fruit,
  // and more of the valuable ones.
  int RandomFruit();
  // The falcon takes (true) or lets go of the plane.
  void SetPlaneGrabbed(bool grabbed);

  AirPlane* GetPlane() const { return plane.Get(); }
  AirFalcon* GetFalcon() const { return falcon.Get(); }

  bool heroIsPilot = true;
  SharedRef<AirPlane> plane;
  SharedRef<AirFalcon> falcon;
  SharedRef<Animation> sky;

 private:
  void AddPickup(int type, float x, float y, float z);
};
