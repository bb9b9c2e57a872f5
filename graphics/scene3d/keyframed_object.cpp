/*
 * Reads, poses and draws the nodes of a model object. Read takes the parent link, rest matrix,
 * keys and vertex range; BuildParts then cuts the node's parts by that range, so it has to follow
 * Read. Evaluate builds the current matrix from the key in force and the parent's matrix, which
 * must already be evaluated for the same times. Update sorts the parts by depth at time zero, and
 * Render draws them in that order.
 */
#include "graphics/scene3d/keyframed_object.h"

#include <algorithm>
#include <cmath>

#include "core/file.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "core/le_fields.h"

namespace {
constexpr uint16_t kTagVertexBlock = 0x4C4D;  // "ML"
}

// -------------------------------------------------------------------- Key

bool Key::Read(File* stream) {
  uint8_t b[kRecordBytes];
  if (!le::Bytes(stream, b, kRecordBytes)) return false;
  time = le::GetF32(b);
  for (int i = 0; i < 16; ++i) matrix.m[i] = le::GetF32(b + 4 + 4 * i);
  // The spin lies between axis and scale in the record, at byte 80, so scale starts at 84 and not
  // right after the axis. Bytes 133 to 135 are not used.
  for (int i = 0; i < 3; ++i) {
    axis[i] = le::GetF32(b + 68 + 4 * i);
    scale[i] = le::GetF32(b + 84 + 4 * i);
    scaleRate[i] = le::GetF32(b + 96 + 4 * i);
    offset[i] = le::GetF32(b + 108 + 4 * i);
    offsetRate[i] = le::GetF32(b + 120 + 4 * i);
  }
  spin = le::GetF32(b + 80);
  flag = b[132];
  return true;
}

void Key::Evaluate(float t, Matrix4* out, uint8_t* flagOut) const {
  // Each value is its start plus dt times its rate: a key at time 10 with scale 1 and rate 0.5
  // gives scale 2 at t = 12. Before its time a key holds its start values.
  float dt = t - time;
  if (!(dt >= 0.0f)) dt = 0.0f;  // also NaN
  if (out) {
    out->SetIdentity();
    out->ScaleRows(scale[0] + dt * scaleRate[0], scale[1] + dt * scaleRate[1],
                   scale[2] + dt * scaleRate[2]);
    out->MultiplyAffine(matrix);
    // A turn by 0 is the identity, and an axis without a length has no
    // direction to turn about: normalising it would fill the matrix with NaN.
    const float angle = dt * spin;
    // Squared in double, where even the largest float does not overflow, so the length is
    // non-finite only when the axis itself is.
    const double lengthSquared = double(axis[0]) * axis[0] + double(axis[1]) * axis[1] +
                                 double(axis[2]) * axis[2];
    if (angle != 0.0f && std::isfinite(angle) && lengthSquared > 0.0 &&
        std::isfinite(lengthSquared)) {
      out->RotateAxis(axis[0], axis[1], axis[2], angle);
    }
    out->Translate(offset[0] + dt * offsetRate[0], offset[1] + dt * offsetRate[1],
                   offset[2] + dt * offsetRate[2]);
  }
  if (flagOut) *flagOut = flag;
}

// -------------------------------------------------------- KeyframedObject

KeyframedObject::~KeyframedObject() = default;

bool KeyframedObject::Read(File* stream, MaterialLibrary*, LodCell* cell, Matrix4* placement,
                           uint32_t vertexTotal) {
  int16_t parentObject = -1, parentNode = -1;
  if (!le::I16(stream, &parentObject) || !le::I16(stream, &parentNode)) {
    return false;
  }
  // The address is kept, not a copy, so each Evaluate sees the parent's latest pose. It stays
  // usable only while the placement or the parent node exists.
  parent = placement;
  if (parentObject >= 0 && parentNode >= 0 && cell) {
    // Only a node read earlier can be a parent: anything else would point
    // at a matrix that is not evaluated first or does not exist.
    if (const Matrix4* m = cell->GetNodeMatrix(parentObject, parentNode)) parent = m;
  }
  if (!le::Floats(stream, restMatrix.m, 16)) return false;
  uint16_t k = 0;
  if (!le::U16(stream, &value1) || !le::U16(stream, &value2) ||
      !le::I16(stream, &channel) || !le::U16(stream, &k)) {
    return false;
  }
  keys.Release();
  keyCount = 0;
  if (k > 0) {
    if (!le::Fits(stream, k, Key::kRecordBytes)) return false;
    keys.Reset(new Key[k]);
    if (!keys) return false;
    for (uint16_t i = 0; i < k; ++i) {
      if (!keys[i].Read(stream)) {
        keys.Release();
        return false;
      }
    }
    // Set only after all keys are read, so a record cut short leaves the node with no keys.
    keyCount = k;
  }
  // Vertex ranges are clamped to the object's vertices in wide arithmetic,
  // so negative or huge values from the file cannot wrap.
  int64_t low = 0xFFFF, high = 0;
  // The range spans all blocks, gaps included: blocks 10 + 5 and 30 + 10 give 10 to 40. Without a
  // block, low stays above high and BuildParts makes no parts. The tag that ends the list is
  // consumed.
  for (;;) {
    uint16_t tag = 0;
    if (!le::U16(stream, &tag)) return false;
    if (tag != kTagVertexBlock) break;
    char name[256];
    int32_t first = 0, count = 0;
    if (!ReadCString(stream, name, sizeof name) || !le::I32(stream, &first) ||
        !le::I32(stream, &count)) {
      return false;
    }
    const int64_t total = vertexTotal;
    const int64_t begin = std::clamp<int64_t>(first, 0, total);
    const int64_t end = std::clamp<int64_t>(int64_t{first} + count, 0, total);
    low = std::min(low, begin);
    high = std::max(high, end);
  }
  vertexLow = static_cast<uint16_t>(std::min<int64_t>(low, 0xFFFF));
  vertexHigh = static_cast<uint16_t>(std::min<int64_t>(high, 0xFFFF));
  return true;
}

void KeyframedObject::BuildParts(int count, const MeshPart* source) {
  parts.Release();
  partCount = 0;
  if (vertexLow >= vertexHigh || !source || count <= 0) return;
  // Counting first gives the array its exact size; both loops must use the same test or n would
  // miss the end.
  int matching = 0;
  for (int i = 0; i < count; ++i) {
    if (source[i].HasTriangleInRange(vertexLow, vertexHigh)) ++matching;
  }
  if (matching == 0 || matching > 0xFFFF) return;
  parts.Reset(new MeshPart[static_cast<size_t>(matching)]);
  if (!parts) return;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (source[i].HasTriangleInRange(vertexLow, vertexHigh)) {
      source[i].SplitByVertexRange(&parts[n++], vertexLow, vertexHigh);
    }
  }
  partCount = static_cast<uint16_t>(matching);
}

const Key* KeyframedObject::FindKey(float t) const {
  if (keyCount <= 0 || !keys) return nullptr;
  if (keyCount == 1) return &keys[0];
  // Finds the last key not later than t; the keys must be in ascending time. With times 0, 10, 20
  // and t = 12, mid is 1 and key 1 is returned at once; t = -1 drops high to 0 and gives the first
  // key, t = 25 raises low to 2 and gives the last.
  int low = 0, high = keyCount - 1;
  while (high > low) {
    const int mid = (low + high) / 2;
    if (keys[mid + 1].time > t) {
      if (keys[mid].time <= t) return &keys[mid];
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  if (high <= 0) return &keys[0];
  return &keys[std::min(low, keyCount - 1)];
}

bool KeyframedObject::Evaluate(const float* times) {
  // Null times or a channel outside 0 to 4 count as time 0.
  const float t = (times && channel >= 0 && channel < kTimeChannels) ? times[channel] : 0.0f;
  if (const Key* key = FindKey(t)) {
    key->Evaluate(t, &current, &keyFlag);
  } else {
    current = restMatrix;
  }
  if (parent) current.MultiplyAffine(*parent);
  return true;
}

void KeyframedObject::Update() {
  const float zero[kTimeChannels] = {0, 0, 0, 0, 0};
  Evaluate(zero);
  depth = 0.0f;
  if (partCount == 0 || !parts) return;
  double sum = 0.0;
  for (uint16_t i = 0; i < partCount; ++i) {
    parts[i].ComputeDepth(&current);
    sum += parts[i].GetDepth();
  }
  depth = static_cast<float>(sum / partCount);
  // Ascending depth, equal depths keeping their order. Depths 3, 1, 2 become 1, 2, 3 in the first
  // pass, and the second exchanges nothing and stops.
  for (int pass = 0; pass < partCount; ++pass) {
    bool exchanged = false;
    for (int j = 0; j + 1 < partCount; ++j) {
      if (parts[j + 1].GetDepth() < parts[j].GetDepth()) {
        MeshPart held = parts[j];
        parts[j] = parts[j + 1];
        parts[j + 1] = held;
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

bool KeyframedObject::Render(const float* times, VideoDriver* driver) {
  Evaluate(times);
  for (uint16_t i = 0; i < partCount && parts; ++i) parts[i].RenderAt(driver, &current);
  return true;
}
