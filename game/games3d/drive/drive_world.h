// The World3D of the Drive game: a street four cells wide, buildings in the
// two outer columns and the road in the two inner ones, down which the car
// drives past scenery, obstacles, pigeons and pick-ups while the falcon
// drops balloons, oil and paint cans and rocks. The world makes its car,
// falcon and sky when its cells are in place, keeps the camera behind the
// car, draws the road, the buildings and the flat hazards a few rows ahead,
// then the falcon and the car over everything, builds road cells of its own
// (the road image with a yellow line and an edge strip), and can generate a
// street of its own.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/games3d/world3d.h"
#include "graphics/resources/animation.h"

class DriveCar;
class DriveFalcon;

class DriveWorld : public World3D {
 public:
  static constexpr int kTypeCount = 91;
  static const ObjectTypeEntry kTypeTable[kTypeCount];
  static constexpr const char* kGroundDirectory = "Art\\Drive\\Textures\\";
  static constexpr const char* kModelDirectory = "Art\\Drive\\Models\\";
  static constexpr const char* kSkyFile = "Art\\Drive\\Sky\\Sky1.qva";
  // The materials of a road cell's line and edge strip.
  static constexpr const char* kLineImage = "Yellow.qwi";
  static constexpr const char* kEdgeImage = "ground_2.qwi";
  static constexpr float kRoadEdge = 1.9375f;
  static constexpr int kColumns = 4;
  static constexpr int kGeneratedRows = 95;
  static constexpr float kCellWidth = 5.0f;
  static constexpr float kCellDepth = 10.0f;
  // The camera: above the road, behind the car, following it sideways at
  // this share of its offset (the offset counted up to +-10).
  static constexpr float kCameraHeight = 0.453125f;
  static constexpr float kCameraBack = 1.5625f;
  static constexpr float kCameraFollow = 0.6875f;
  static constexpr float kCameraReach = 10.0f;
  static constexpr float kDrawAhead = 50.5f;
  static constexpr float kDrawBehind = 2.0f;

  DriveWorld();
  ~DriveWorld() override;

  // The sky, scrolled against the car's offset and shaken with the camera.
  void DrawBackground(PixelBuffer* target) override;
  // From the car's row to six rows ahead: the road without the depth test,
  // the buildings with it, then the ground list (potholes, cracks) without.
  void Draw3D(VideoDriver* driver) override;
  // The world's scene, then the falcon and the car over everything.
  void DrawScene(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) override;
  // The objects, the car, the camera and the draw window, the falcon.
  void Update() override;
  // Sky, car and falcon for the level; every cell gets its object.
  void CreateActors() override;
  // Pigeons, model obstacles (with the model of their type), falling
  // objects, the baseball, the gum; a sprite for every other type (62 too:
  // an invisible solid one). Never null.
  GameObject* CreateObject(int type) override;
  // A balloon, the oil or the paint; from level index 1 on also the rock.
  int RandomDropType() override;
  float GetHealthRatio() override;
  Vec3* GetPlayerPosition(Vec3* out) override;
  Vec3* GetPlayerBoxMin(Vec3* out) override;
  Vec3* GetPlayerBoxMax(Vec3* out) override;
  float GetPlayerSpeed() override;
  int GetPoints() override;
  // The car's speed x 0.5625; the amount is not used.
  void SlowPlayer(int amount) override;
  void SetPoints(int points) override;
  void TriggerFalcon(int delay) override;
  Vec3* GetFalconPosition(Vec3* out) override;
  // A road cell: a group of three pre-lit parts, the image over most of
  // the cell, a yellow line near its right edge and a strip of
  // "ground_2.qwi" at the edge itself. Null when the cell's own image
  // fails; a missing line or edge image leaves only that part without a
  // material.
  WorldObject* LoadGroundImage(const char* dir, const char* name, float cellWidth,
                               float cellDepth) override;
  // A pigeon's record carries its facing.
  int LevelRecordBytes(int type) override;

  // A street of its own for a level index (taken as the nearest of 0..2):
  // 95 + 4 x level rows of 5 x 10 cells, buildings on both sides, scenery
  // along the sidewalks, obstacles, pick-ups and pigeons on the road, the
  // landmarks at the far end. Random draws are made in the order written,
  // each into its own local. False when the grid cannot be made.
  bool GenerateLevel(int level);
  // The generator's random choices: a sidewalk object for the left (0) or
  // right side, a road obstacle, a fruit; 0 for none.
  int RandomSideObject(int side);
  int RandomRoadObstacle();
  int RandomFruit();
  // x across the road for a fraction 0..1, inside the edges by 0.09375.
  float RoadX(float fraction) const;
  // Where the sky's frame is drawn for the camera: x within -80..0 against
  // the car's offset, y -34 at rest, both moving with the camera's shake.
  void SkyOrigin(int* x, int* y) const;

  DriveCar* GetCar() const { return car.Get(); }
  DriveFalcon* GetFalcon() const { return falcon.Get(); }

  SharedRef<DriveCar> car;
  SharedRef<DriveFalcon> falcon;
  SharedRef<Animation> sky;

 private:
  void AddSprite(int type, float x, float y, float z);
};
