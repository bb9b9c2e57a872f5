// The nodes of a model object: each has a parent matrix (the model's
// placement or an earlier node's matrix), a rest matrix, time-stamped keys
// on one time channel, a range of the object's vertices and the parts cut
// from the object's mesh by that range.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/scene3d/world_object.h"

class File;
class LodCell;
class MaterialLibrary;
class VideoDriver;

struct Key {
  float time = 0.0f;
  Matrix4 matrix;
  float spin = 0.0f;  // radians per time unit about axis
  float axis[3] = {0, 0, 0};
  float scale[3] = {0, 0, 0};
  float scaleRate[3] = {0, 0, 0};
  float offset[3] = {0, 0, 0};
  float offsetRate[3] = {0, 0, 0};
  uint8_t flag = 0;

  static constexpr int kRecordBytes = 136;

  bool Read(File* stream);
  void Evaluate(float t, Matrix4* out, uint8_t* flagOut) const;
};

class KeyframedObject {
 public:
  static constexpr int kTimeChannels = 5;
  // The smallest node record: indices, matrix, words, no keys, end tag.
  static constexpr int kMinRecordBytes = 2 + 2 + 64 + 2 + 2 + 2 + 2 + 2;

  KeyframedObject() = default;
  KeyframedObject(const KeyframedObject&) = delete;
  KeyframedObject& operator=(const KeyframedObject&) = delete;
  virtual ~KeyframedObject();

  // The node record. vertexTotal is the object's vertex count; the vertex
  // range is kept inside it. False when the record is cut short.
  bool Read(File* stream, MaterialLibrary* library, LodCell* cell, Matrix4* placement,
            uint32_t vertexTotal = 0xFFFF);
  void BuildParts(int partCount, const MeshPart* parts);
  const Key* FindKey(float t) const;
  virtual bool Evaluate(const float* times);
  void Update();
  bool Render(const float* times, VideoDriver* driver);
  Matrix4* GetCurrentMatrix() { return &current; }
  float GetDepth() const { return depth; }

  const Matrix4* parent = nullptr;
  Matrix4 restMatrix;
  Matrix4 current;
  uint8_t keyFlag = 0;
  uint16_t value1 = 0;
  uint16_t value2 = 0;
  int16_t channel = 0;
  uint16_t vertexLow = 0xFFFF;
  uint16_t vertexHigh = 0;
  uint16_t partCount = 0;
  SharedRef<MeshPart[]> parts;
  int32_t keyCount = 0;
  SharedRef<Key[]> keys;
  float depth = 0.0f;
};
