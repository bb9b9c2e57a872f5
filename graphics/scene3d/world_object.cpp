/*
 * Supplies the do-nothing defaults of a 3-D world object and the three drawable kinds: a group, a
 * mesh lit by the device and a pre-lit model piece. Drawing runs through RenderAt: a group hands
 * its matrix to its children, and a mesh sets matrix and material in Prepare before its indexed
 * draw call. A MeshPart is filled by Read, may then be cut by SplitByVertexRange, and has its
 * triangles put in back-to-front order by ComputeDepth for a given matrix. Vertex and triangle
 * arrays sit behind shared handles, so a write through one copy shows in the others.
 */
#include "graphics/scene3d/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file.h"
#include "graphics/scene3d/material.h"
#include "core/le_fields.h"
#include "graphics/video/video_driver.h"

// ------------------------------------------------------------ WorldObject

WorldObject::~WorldObject() = default;
void WorldObject::Update(World3D*) {}
float* WorldObject::GetPosition(float* out) {
  if (out) out[0] = out[1] = out[2] = 0.0f;
  return out;
}
void WorldObject::SetPosition(const float*) {}
void WorldObject::Draw(const Matrix4*, PixelBuffer*, const Rect*) {}
bool WorldObject::Render(VideoDriver*) { return true; }
bool WorldObject::RenderAt(VideoDriver*, const Matrix4*) { return true; }
int WorldObject::GetType() { return 0; }
void WorldObject::SetType(int) {}
void WorldObject::Read(File*) {}
void WorldObject::Write(File*) {}
int WorldObject::Collide(const float*, const float*, const float*) { return 0; }
int WorldObject::GetCollisionKind() { return 0; }
void WorldObject::Deactivate() {}

// ------------------------------------------------------------- SceneGroup

SceneGroup::SceneGroup() { children.growBy = 8; }
SceneGroup::~SceneGroup() = default;

void SceneGroup::AddChild(WorldObject* child) {
  if (!child) return;
  SharedRef<WorldObject> ref(child);
  if (ref) children.SetAt(children.Count(), ref);
}

// Children get the same matrix unchanged, and their results are ignored, so one child answering
// false neither stops the rest nor reaches the caller.
bool SceneGroup::RenderAt(VideoDriver* driver, const Matrix4* world) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (children[i]) children[i]->RenderAt(driver, world);
  }
  return true;
}

// ------------------------------------------------------------ IndexedMesh

template <class V>
void IndexedMesh<V>::Prepare(VideoDriver* driver, const Matrix4* world) const {
  const Matrix4 identity;
  driver->SetWorldMatrix(world ? *world : identity);
  if (material) {
    material->Apply(driver, 0);
  } else {
    driver->SetMaterial(nullptr);
    driver->SetTexture(nullptr);
  }
}

// Prepare's body lives in this source file, so its code exists for these two vertex types alone; a
// mesh over another vertex type needs its own line here or it fails to link.
template class IndexedMesh<MeshVertex>;
template class IndexedMesh<Vertex3D>;

// ------------------------------------------------------------------- Mesh

Mesh::~Mesh() = default;

void Mesh::SetVertex(int i, const Vertex3D& v) {
  if (i < 0 || i >= vertexCount) return;
  MeshVertex& out = vertices[i];
  out.x = v.x;
  out.y = v.y;
  out.z = v.z;
  // The three words are copied bit for bit as floats; a numeric conversion would turn a stored
  // normal of 1.0 (0x3F800000) into 1065353216.
  std::memcpy(&out.nx, &v.reserved, 4);
  std::memcpy(&out.ny, &v.diffuse, 4);
  std::memcpy(&out.nz, &v.specular, 4);
  out.u = v.u;
  out.v = v.v;
}

void Mesh::SetVertex(int i, const MeshVertex& v) {
  if (i < 0 || i >= vertexCount) return;
  vertices[i] = v;
}

bool Mesh::RenderAt(VideoDriver* driver, const Matrix4* world) {
  if (!driver) return true;
  Prepare(driver, world);
  if (triangleCount > 0 && vertices) {
    driver->DrawIndexed(vertices.Get(), vertexCount, IndexList(), triangleCount);
  }
  return true;
}

// --------------------------------------------------------------- MeshPart

MeshPart::~MeshPart() = default;

void MeshPart::SetVertex(int i, const Vertex3D& v) {
  if (i < 0 || i >= vertexCount) return;
  vertices[i] = v;
}

bool MeshPart::Read(File* stream, MaterialLibrary* library, uint16_t count,
                    SharedRef<Vertex3D[]> shared) {
  char name[256];
  const bool named = ReadCString(stream, name, sizeof name);
  // Material, vertices and triangles are replaced before the first early return, so a record cut
  // short leaves a part with no triangles, and RenderAt issues no draw call for it.
  material = (named && library) ? library->Find(name) : nullptr;
  vertexCount = count;
  vertices = shared;
  triangles.Release();
  triangleCount = 0;
  if (!named || !le::U16(stream, &flags)) return false;
  uint16_t t = 0;
  if (!le::U16(stream, &t)) return false;
  // A triangle takes 8 bytes, three 16-bit indices and two bytes that are not used, so t = 100
  // needs 800 bytes; testing this first keeps a false count from sizing the buffer.
  if (!le::Fits(stream, t, 8)) return false;
  if (t == 0) return true;
  std::vector<uint8_t> bytes(static_cast<size_t>(t) * 8);
  if (!le::Bytes(stream, bytes.data(), static_cast<int>(bytes.size()))) return false;
  triangles.Reset(new TriangleIndices[t]);
  if (!triangles) return false;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < t; ++i) {
    const uint8_t* b = bytes.data() + 8 * static_cast<size_t>(i);
    TriangleIndices tri;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      tri.index[k] = le::GetU16(b + 2 * k);
      if (tri.index[k] >= count) inside = false;
    }
    // A triangle naming a vertex the object does not have is dropped here,
    // before the depth sort, the split or the device could reach past the
    // vertex array.
    if (inside) triangles[kept++] = tri;
  }
  triangleCount = kept;
  if (kept == 0) triangles.Release();
  return true;
}

void MeshPart::ComputeDepth(const Matrix4* m) {
  const Matrix4 identity;
  const Matrix4& mm = m ? *m : identity;
  depth = 0.0f;
  if (vertexCount == 0 || !vertices) return;
  std::vector<float> z(vertexCount);
  double sum = 0.0;
  for (uint16_t i = 0; i < vertexCount; ++i) {
    float p[3];
    const Vertex3D& v = vertices[i];
    mm.TransformPoint(v.x, v.y, v.z, p);
    z[i] = p[2];
    sum += p[2];
  }
  depth = static_cast<float>(sum / vertexCount);
  if (triangleCount < 2 || !triangles) return;

  struct Keyed {
    float farthest;
    float mean;
    TriangleIndices tri;
  };
  std::vector<Keyed> keyed(triangleCount);
  for (uint16_t i = 0; i < triangleCount; ++i) {
    const TriangleIndices& t = triangles[i];
    float zs[3];
    // SetTriangle stores indices unchecked, so one past the vertices counts as depth 0 here
    // instead of reading beyond z.
    for (int k = 0; k < 3; ++k) zs[k] = t.index[k] < vertexCount ? z[t.index[k]] : 0.0f;
    float farthest = zs[0];
    if (zs[1] > farthest) farthest = zs[1];
    if (zs[2] > farthest) farthest = zs[2];
    keyed[i] = {farthest, (zs[0] + zs[1] + zs[2]) * 0.33333334f, t};
  }
  // Farthest first; equal keys keep their order. This is the order that
  // exchanging neighbours pass after pass ends in, found in n log n steps.
  // Keys that are not numbers go last so that the ordering stays strict.
  for (Keyed& k : keyed) {
    if (std::isnan(k.farthest)) k.farthest = -std::numeric_limits<float>::infinity();
    if (std::isnan(k.mean)) k.mean = -std::numeric_limits<float>::infinity();
  }
  // Larger z is farther. Keys (farthest, mean) of (9, 4), (5, 5) and (9, 6) come out as (9, 6),
  // (9, 4), (5, 5).
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.farthest > b.farthest || (a.farthest == b.farthest && a.mean > b.mean);
  });
  // Writes into the triangle array in place, so copies of this part that share it see the new
  // order too.
  for (uint16_t i = 0; i < triangleCount; ++i) triangles[i] = keyed[i].tri;
}

namespace {
// low is included and high is not: for 4 to 8, (4, 5, 7) passes and (4, 5, 8) fails. The
// vertexCount test lets callers index per-vertex arrays with a triangle that passed.
bool InRange(const TriangleIndices& t, uint16_t low, uint16_t high, uint16_t vertexCount) {
  for (uint16_t v : t.index) {
    if (v < low || v >= high || v >= vertexCount) return false;
  }
  return true;
}
}  // namespace

bool MeshPart::HasTriangleInRange(uint16_t low, uint16_t high) const {
  if (!triangles) return false;
  for (uint16_t i = 0; i < triangleCount; ++i) {
    if (InRange(triangles[i], low, high, vertexCount)) return true;
  }
  return false;
}

void MeshPart::SplitByVertexRange(MeshPart* out, uint16_t low, uint16_t high) const {
  if (!out) return;
  std::vector<TriangleIndices> kept;
  // -1 marks an unused vertex and 0 a used one, until the pass below replaces each 0 by a new
  // index. With vertices 2, 5 and 7 used, number[2], number[5] and number[7] become 0, 1 and 2.
  std::vector<int32_t> number(vertexCount, -1);
  if (triangles) {
    for (uint16_t i = 0; i < triangleCount; ++i) {
      if (!InRange(triangles[i], low, high, vertexCount)) continue;
      kept.push_back(triangles[i]);
      for (uint16_t v : triangles[i].index) number[v] = 0;
    }
  }
  int32_t used = 0;
  for (auto& n : number) {
    if (n == 0) n = used++;
  }
  SharedRef<Vertex3D[]> newVertices;
  SharedRef<TriangleIndices[]> newTriangles;
  if (used > 0) {
    newVertices.Reset(new Vertex3D[static_cast<size_t>(used)]);
    for (uint16_t v = 0; v < vertexCount && newVertices; ++v) {
      if (number[v] >= 0) newVertices[number[v]] = vertices[v];
    }
    newTriangles.Reset(new TriangleIndices[kept.size()]);
    for (size_t i = 0; i < kept.size() && newTriangles; ++i) {
      for (int k = 0; k < 3; ++k) {
        newTriangles[static_cast<ptrdiff_t>(i)].index[k] =
            static_cast<uint16_t>(number[kept[i].index[k]]);
      }
    }
  }
  // out is written after all the reading is done, so it may be this same part. If nothing
  // qualified or an array is missing, it gets the material and flags but no geometry.
  const bool ok = used > 0 && newVertices && newTriangles;
  out->material = material;
  out->flags = flags;
  out->vertices = ok ? newVertices : SharedRef<Vertex3D[]>();
  out->vertexCount = ok ? static_cast<uint16_t>(used) : 0;
  out->triangles = ok ? newTriangles : SharedRef<TriangleIndices[]>();
  out->triangleCount = ok ? static_cast<uint16_t>(kept.size()) : 0;
  out->depth = 0.0f;
}

bool MeshPart::RenderAt(VideoDriver* driver, const Matrix4* world) {
  if (!driver) return true;
  Prepare(driver, world);
  if (triangleCount > 0 && vertices) {
    driver->DrawIndexedLit(vertices.Get(), vertexCount, IndexList(), triangleCount);
  }
  return true;
}
