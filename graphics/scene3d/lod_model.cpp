/*
 * Loads a model as a grid of cells, indexed by level of detail and cell, and draws the one chosen
 * for the view. ReadChunks takes materials up to the model chunk; Read fills the grid, where cells
 * read their objects and objects their vertices, nodes and parts. Nodes point at matrices of nodes
 * read before them, so reading order is also the order of evaluation. SetMatrix works out depths
 * and draw orders for all cells, while RenderAt picks a level from the driver's matrices and draws
 * with the orders already there.
 */
#include "graphics/scene3d/lod_model.h"

#include <cmath>
#include <vector>

#include "core/file.h"
#include "graphics/scene3d/material.h"
#include "core/le_fields.h"
#include "graphics/video/video_driver.h"

namespace {
// The same value marks a vertex block inside a node record; only the place in the stream tells the
// two apart.
constexpr uint16_t kTagMaterial = 0x4C4D;  // "ML"
constexpr uint16_t kTagModel = 0x5543;     // "CU"
constexpr uint16_t kTagCell = 0x424F;      // "OB"
constexpr int kVertexBytes = 32;
// A part record holds at least an empty name, flags and a triangle count.
constexpr int kMinPartBytes = 5;
}  // namespace

// -------------------------------------------------------------- LodObject

LodObject::~LodObject() = default;

bool LodObject::Read(File* stream, MaterialLibrary* library, LodCell* cell, Matrix4* placement) {
  // All counts precede the data they describe: v vertices, n nodes, p parts. The two unused words
  // are read to keep the stream in step.
  uint32_t v = 0, n = 0, unused1 = 0, p = 0, unused2 = 0;
  if (!le::U32(stream, &v) || !le::U32(stream, &n) ||
      !le::U32(stream, &unused1) || !le::U32(stream, &p) ||
      !le::U32(stream, &unused2)) {
    return false;
  }
  // Parts index vertices with 16 bits; more could not be reached.
  if (v > 0xFFFF || !le::Fits(stream, v, kVertexBytes)) return false;
  SharedRef<Vertex3D[]> vertices;
  if (v > 0) {
    std::vector<uint8_t> block(static_cast<size_t>(v) * kVertexBytes);
    if (!le::Bytes(stream, block.data(), static_cast<int>(block.size()))) return false;
    vertices.Reset(new Vertex3D[v]);
    if (!vertices) return false;
    for (uint32_t i = 0; i < v; ++i) {
      // Bytes 16 to 23 of each record are passed over; the colours are set to constants below
      // instead.
      const uint8_t* b = block.data() + static_cast<size_t>(i) * kVertexBytes;
      Vertex3D& out = vertices[i];
      out.x = le::GetF32(b);
      out.y = le::GetF32(b + 4);
      out.z = le::GetF32(b + 8);
      out.reserved = le::GetU32(b + 12);
      out.u = le::GetF32(b + 24);
      out.v = le::GetF32(b + 28);
      // Models are drawn unshaded whatever colours the file holds.
      out.diffuse = 0xFFFFFFFFu;
      out.specular = 0xFF000000u;
    }
  }

  if (!le::Fits(stream, n, KeyframedObject::kMinRecordBytes)) return false;
  nodes.Release();
  nodeCount = 0;
  nodesRead = 0;
  if (n > 0) {
    // Allocated once at full size: later nodes keep the addresses of earlier nodes' matrices,
    // which a growing array would leave dangling.
    nodes.Reset(new KeyframedObject[n]);
    if (!nodes) return false;
    nodeCount = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
      if (!nodes[i].Read(stream, library, cell, placement, v)) return false;
      // Counts finished nodes only. While node 3 is being read this is 3, so nodes 0 to 2 can be
      // its parent but not node 3 itself.
      nodesRead = static_cast<int32_t>(i) + 1;
    }
  }

  if (!le::Fits(stream, p, kMinPartBytes)) return false;
  if (p > 0) {
    std::vector<MeshPart> parts(p);
    for (uint32_t i = 0; i < p; ++i) {
      if (!parts[i].Read(stream, library, static_cast<uint16_t>(v), vertices)) return false;
    }
    // Runs after the nodes are read because it needs their vertex ranges. Each node takes its own
    // pieces, and the whole parts are dropped on return.
    for (int32_t i = 0; i < nodeCount; ++i) {
      nodes[i].BuildParts(static_cast<int>(p), parts.data());
    }
  }
  return true;
}

void LodObject::Update() {
  depth = 0.0f;
  if (nodeCount <= 0 || !nodes) return;
  double sum = 0.0;
  for (int32_t i = 0; i < nodeCount; ++i) {
    nodes[i].Update();
    sum += nodes[i].GetDepth();
  }
  depth = static_cast<float>(sum / nodeCount);
}

void LodObject::Evaluate(const float* times) {
  for (int32_t i = 0; i < nodeCount && nodes; ++i) nodes[i].Evaluate(times);
}

bool LodObject::Render(const float* times, VideoDriver* driver) {
  for (int32_t i = 0; i < nodeCount && nodes; ++i) nodes[i].Render(times, driver);
  return true;
}

Matrix4* LodObject::GetNodeMatrix(int node) {
  if (node < 0 || node >= nodeCount || !nodes) return nullptr;
  return nodes[node].GetCurrentMatrix();
}

// ---------------------------------------------------------------- LodCell

LodCell::~LodCell() = default;

bool LodCell::Read(File* stream, MaterialLibrary* library, Matrix4* placement) {
  uint16_t k = 0;
  if (!le::U16(stream, &k)) return false;
  objects.Release();
  order.Release();
  objectCount = 0;
  objectsRead = 0;
  if (k == 0) return true;
  // Object counts and draw order entries are int16_t, so 0x7FFF is the most they can hold.
  if (k > 0x7FFF || !le::Fits(stream, k, LodObject::kMinRecordBytes)) return false;
  objects.Reset(new LodObject[k]);
  if (!objects) return false;
  objectCount = static_cast<int16_t>(k);
  for (uint16_t i = 0; i < k; ++i) {
    if (!objects[i].Read(stream, library, this, placement)) return false;
    objectsRead = i + 1;
  }
  return true;
}

Matrix4* LodCell::GetNodeMatrix(int object, int node) {
  // An index equal to objectsRead is let through because it is the object now being read. While
  // object 2 is read, objects 0 and 1 offer all their nodes, object 2 its finished ones, and
  // object 3 gives null.
  if (object < 0 || object >= objectCount || !objects || object > objectsRead) return nullptr;
  LodObject& o = objects[object];
  // The object being read offers only the nodes it has read.
  const int limit = object < objectsRead ? o.nodeCount : o.nodesRead;
  if (node < 0 || node >= limit) return nullptr;
  return o.GetNodeMatrix(node);
}

void LodCell::Update() {
  if (objectCount <= 0 || !objects) return;
  for (int i = 0; i < objectCount; ++i) objects[i].Update();
  // Indices are sorted instead of the objects, so the reading order that evaluation relies on
  // survives. Depths 5, 2, 9 give the order 1, 0, 2.
  order.Reset(new int16_t[static_cast<size_t>(objectCount)]);
  if (!order) return;
  for (int i = 0; i < objectCount; ++i) order[i] = static_cast<int16_t>(i);
  // Neighbour exchanges by ascending depth; equal depths keep their order.
  for (int pass = 0; pass < objectCount; ++pass) {
    bool exchanged = false;
    for (int j = 0; j + 1 < objectCount; ++j) {
      if (objects[order[j + 1]].depth < objects[order[j]].depth) {
        std::swap(order[j], order[j + 1]);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

bool LodCell::Render(const float* times, VideoDriver* driver) {
  if (objectCount <= 0 || !objects) return true;
  // Parents are evaluated before their children in reading order, even
  // where the draw order by depth puts a child's object first.
  for (int i = 0; i < objectCount; ++i) objects[i].Evaluate(times);
  for (int i = 0; i < objectCount; ++i) {
    // Each node evaluates itself again while drawing; as the parents already stand at the same
    // times, the result does not change.
    if (!objects[DrawOrder(i)].Render(times, driver)) return false;
  }
  return true;
}

// --------------------------------------------------------------- LodModel

LodModel::LodModel() = default;
LodModel::~LodModel() = default;

bool LodModel::LoadFromFile(const char* path, MaterialLibrary* library, File* stream) {
  if (!library) return false;
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return ReadChunks(f, library); });
}

bool LodModel::ReadChunks(File* stream, MaterialLibrary* library) {
  if (!stream || !library) return false;
  library->GetDefault();
  bool result = false;
  // Any number of materials may precede the model. The first other tag ends the loop, so nothing
  // after the model chunk is read, and the result stays false unless that chunk loads.
  for (;;) {
    uint16_t tag = 0;
    if (!le::U16(stream, &tag) || tag == 0) break;
    if (tag == kTagMaterial) {
      if (!library->ReadMaterial(stream)) break;
      continue;
    }
    if (tag == kTagModel) result = Read(stream, library);
    break;
  }
  // Closed on success and failure alike, so the caller cannot go on reading from the stream.
  stream->Close();
  return result;
}

bool LodModel::Read(File* stream, MaterialLibrary* library) {
  // Nodes without a parent node hold the address of placement, so changing it later moves the
  // whole model, and the model must not change its own address while its cells are in use.
  placement.SetIdentity();
  cells.Release();
  cellsPerLevel = levelCount = 0;
  chosenCell = chosenLevel = 0;
  uint16_t unused = 0, a = 0, b = 0;
  if (!le::U16(stream, &unused) || !le::U16(stream, &a) ||
      !le::U16(stream, &b) || !le::F32(stream, &extra)) {
    return false;
  }
  // The sizes are kept in bytes; a grid the fields cannot describe, or none
  // at all, is refused.
  if (a == 0 || b == 0 || a > kMaxGrid || b > kMaxGrid) return false;
  // Even an absent cell takes a two-byte tag, which sets the least size of the grid.
  if (!le::Fits(stream, int64_t{a} * b, 2)) return false;
  AllocateGrid(b, a);
  if (!cells) return false;
  // The file lists all levels of one cell before the next cell, while memory holds whole levels
  // together. With a = 3 and b = 2, the second entry read is level 1, cell 0, stored at index 3.
  for (int cell = 0; cell < a; ++cell) {
    for (int level = 0; level < b; ++level) {
      uint16_t tag = 0;
      if (!le::U16(stream, &tag)) return false;
      // Another tag stands for an empty cell: only its two bytes are consumed, and the cell draws
      // nothing.
      if (tag != kTagCell) continue;
      if (!GetCell(level, cell)->Read(stream, library, &placement)) return false;
    }
  }
  return true;
}

void LodModel::AllocateGrid(int levels, int perLevel) {
  cells.Release();
  levelCount = cellsPerLevel = 0;
  if (levels <= 0 || perLevel <= 0 || levels > kMaxGrid || perLevel > kMaxGrid) return;
  cells.Reset(new LodCell[static_cast<size_t>(levels) * perLevel]);
  if (!cells) return;
  // The sizes are set only once the array exists, so GetCell gives null after a failed allocation.
  levelCount = static_cast<uint8_t>(levels);
  cellsPerLevel = static_cast<uint8_t>(perLevel);
}

LodCell* LodModel::GetCell(int level, int cell) {
  if (!cells || level < 0 || level >= levelCount || cell < 0 || cell >= cellsPerLevel) {
    return nullptr;
  }
  return &cells[static_cast<ptrdiff_t>(cellsPerLevel) * level + cell];
}

void LodModel::SetCell(int level, int cell, const LodCell& value) {
  if (LodCell* entry = GetCell(level, cell)) *entry = value;
}

void LodModel::ChooseLevel(const Matrix4* view, const Matrix4* projection) {
  if (levelCount <= 1 || !view || !projection) {
    chosenLevel = 0;
    return;
  }
  const float* o = placement.Row(3);
  // d is the depth of the model's origin in view space; zp / w is that depth after projection.
  const double d = double(o[0]) * view->At(0, 2) + double(o[1]) * view->At(1, 2) +
                   double(o[2]) * view->At(2, 2) + view->At(3, 2);
  const double zp = d * projection->At(2, 2) + projection->At(3, 2);
  const double w = d * projection->At(2, 3) + projection->At(3, 3);
  int level = 0;
  // Too near or behind the viewer, or NaN: level 0. A projected depth of 1 or more lies at or past
  // the far plane and takes the last level.
  if (!(w > 1.0)) {
    level = 0;
  } else if (zp / w >= 1.0) {
    level = levelCount - 1;
  } else {
    // Levels follow d linearly. With 4 levels, d = 20 gives x of about 2.56, cut to 2, so level 1;
    // d = 50 gives about 0.4, cut to 0, so level 3.
    float x = (1.0f - static_cast<float>(d) * 0.018018018f) * static_cast<float>(levelCount);
    // Kept inside what an int holds before it is cut to a whole number.
    if (!(x > -1000.0f)) x = -1000.0f;
    if (x > 1000.0f) x = 1000.0f;
    level = levelCount - static_cast<int>(std::trunc(x)) - 1;
  }
  // Needed at both ends: with 4 levels, x = 4 gives -1 and x = -1000 gives 1003, which become 0
  // and 3.
  if (level < 0) level = 0;
  if (level > levelCount - 1) level = levelCount - 1;
  chosenLevel = static_cast<int8_t>(level);
}

void LodModel::SetMatrix(const Matrix4* m) {
  if (m) placement = *m;
  if (!cells) return;
  // Follows the new placement because depths depend on it. All levels are updated, since RenderAt
  // may choose any of them later.
  for (int i = 0; i < int{levelCount} * cellsPerLevel; ++i) cells[i].Update();
}

bool LodModel::RenderAt(VideoDriver* driver, const Matrix4* m) {
  // Moves the model without sorting again: the draw order stays that of the last SetMatrix.
  if (m) placement = *m;
  if (!driver) return true;
  Matrix4 view, projection;
  driver->GetViewMatrix(view);
  driver->GetProjectionMatrix(projection);
  ChooseLevel(&view, &projection);
  LodCell* entry = GetCell(chosenLevel, chosenCell);
  // A model without a grid draws nothing and still counts as success.
  if (!entry) return true;
  return entry->Render(times, driver);
}
