// Level-of-detail models read from ".3dm" files: a grid of entries, one row
// per detail level, each entry a list of objects whose parts hang on
// key-framed nodes. The level drawn is chosen from the depth of the model's
// origin in front of the camera.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/scene3d/keyframed_object.h"
#include "graphics/scene3d/world_object.h"

class File;
class MaterialLibrary;
class VideoDriver;

class LodObject {
 public:
  // The five counts of an object record.
  static constexpr int kMinRecordBytes = 20;

  LodObject() = default;
  LodObject(const LodObject&) = delete;
  LodObject& operator=(const LodObject&) = delete;
  virtual ~LodObject();

  bool Read(File* stream, MaterialLibrary* library, LodCell* cell, Matrix4* placement);
  void Update();
  virtual bool Render(const float* times, VideoDriver* driver);
  Matrix4* GetNodeMatrix(int node);
  // Evaluates every node without drawing.
  void Evaluate(const float* times);

  float depth = 0.0f;
  int32_t nodeCount = 0;
  SharedRef<KeyframedObject[]> nodes;
  // Nodes read so far; later ones cannot be parents yet.
  int32_t nodesRead = 0;
};

class LodCell {
 public:
  LodCell() = default;
  LodCell(const LodCell& other) = default;
  LodCell& operator=(const LodCell& other) = default;
  virtual ~LodCell();

  bool Read(File* stream, MaterialLibrary* library, Matrix4* placement);
  void Update();
  bool Render(const float* times, VideoDriver* driver);
  // The current matrix of a node already read, else null.
  Matrix4* GetNodeMatrix(int object, int node);
  LodObject* GetObject(int i) const {
    return (i >= 0 && i < objectCount) ? &objects[i] : nullptr;
  }
  // Object index drawn at position i.
  int DrawOrder(int i) const { return order ? order[i] : i; }

  int16_t objectCount = 0;
  SharedRef<LodObject[]> objects;
  // The objects stay where they were read, so that node parents keep their
  // meaning; the draw order by depth is kept beside them.
  SharedRef<int16_t[]> order;
  int32_t objectsRead = 0;
};

class LodModel : public WorldObject {
 public:
  static constexpr int kMaxGrid = 127;

  LodModel();
  LodModel(const LodModel&) = delete;
  LodModel& operator=(const LodModel&) = delete;
  ~LodModel() override;

  bool LoadFromFile(const char* path, MaterialLibrary* library, File* stream);
  bool ReadChunks(File* stream, MaterialLibrary* library);
  using WorldObject::Read;
  bool Read(File* stream, MaterialLibrary* library);
  void AllocateGrid(int levels, int cellsPerLevel);
  LodCell* GetCell(int level, int cell);
  void SetCell(int level, int cell, const LodCell& value);
  void SetChosenLevel(int8_t level) { chosenLevel = level; }
  void SetChosenCell(int8_t cell) { chosenCell = cell; }
  virtual void ChooseLevel(const Matrix4* view, const Matrix4* projection);
  void SetMatrix(const Matrix4* m);
  bool RenderAt(VideoDriver* driver, const Matrix4* m) override;

  Matrix4 placement;
  SharedRef<LodCell[]> cells;
  float extra = 0.0f;
  uint8_t cellsPerLevel = 0;
  uint8_t levelCount = 0;
  int8_t chosenCell = 0;
  int8_t chosenLevel = 0;
  float times[KeyframedObject::kTimeChannels] = {0, 0, 0, 0, 0};
};
