// The interface of everything placed in a 3-D world, and the drawable scene
// classes built on it: SceneGroup (children drawn with one placement), Mesh
// (unlit vertices lit by the device) and MeshPart (pre-lit vertices, the
// pieces models are made of). Placements are row-vector matrices with the
// translation in row 3.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/geometry.h"
#include "core/shared_ref.h"

class File;
class Material;
class MaterialLibrary;
class PixelBuffer;
class VideoDriver;
class World3D;

class WorldObject {
 public:
  WorldObject() = default;
  virtual ~WorldObject();

  virtual void Update(World3D* world);
  // Writes (0, 0, 0) to out; returns out.
  virtual float* GetPosition(float* out);
  virtual void SetPosition(const float* xyz);
  // The 2-D pass of a 3-D world.
  virtual void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip);
  virtual bool Render(VideoDriver* driver);
  virtual bool RenderAt(VideoDriver* driver, const Matrix4* world);
  virtual int GetType();
  virtual void SetType(int type);
  virtual void Read(File* stream);
  virtual void Write(File* stream);
  virtual int Collide(const float* position, const float* boxMin, const float* boxMax);
  virtual int GetCollisionKind();
  virtual void Deactivate();
};

class SceneGroup : public WorldObject {
 public:
  SceneGroup();
  ~SceneGroup() override;

  // Takes ownership of child (null is ignored).
  void AddChild(WorldObject* child);
  bool RenderAt(VideoDriver* driver, const Matrix4* world) override;

  Array<SharedRef<WorldObject>> children;
};

// Three vertex indices; an array of them is the index list the driver takes.
struct TriangleIndices {
  uint16_t index[3] = {0, 0, 0};

  void Clear() { index[0] = index[1] = index[2] = 0; }
  uint16_t Get(int i) const { return (i >= 0 && i < 3) ? index[i] : 0; }
  void Set(int i, uint16_t value) {
    if (i >= 0 && i < 3) index[i] = value;
  }
};
static_assert(sizeof(TriangleIndices) == 6, "triangles are handed to the driver as index lists");

// What Mesh and MeshPart share: a material that the library owns, flags the
// file carries, and vertex and triangle arrays that copies share.
template <class V>
class IndexedMesh : public WorldObject {
 public:
  IndexedMesh() = default;
  IndexedMesh(const IndexedMesh& other) = default;
  IndexedMesh& operator=(const IndexedMesh& other) = default;
  ~IndexedMesh() override = default;

  // n outside 0..65535 leaves no vertices.
  void AllocateVertices(int n) {
    vertices.Release();
    vertexCount = 0;
    if (n <= 0 || n > 0xFFFF) return;
    vertices.Reset(new V[static_cast<size_t>(n)]());
    if (vertices) vertexCount = static_cast<uint16_t>(n);
  }
  void AllocateTriangles(int n) {
    triangles.Release();
    triangleCount = 0;
    if (n <= 0 || n > 0xFFFF) return;
    triangles.Reset(new TriangleIndices[static_cast<size_t>(n)]());
    if (triangles) triangleCount = static_cast<uint16_t>(n);
  }
  // Out-of-range positions are ignored.
  void SetTriangle(int i, uint16_t a, uint16_t b, uint16_t c) {
    if (i < 0 || i >= triangleCount) return;
    TriangleIndices& t = triangles[i];
    t.index[0] = a;
    t.index[1] = b;
    t.index[2] = c;
  }
  void SetMaterial(Material* m) { material = m; }
  Material* GetMaterial() const { return material; }
  V* GetVertices() const { return vertices.Get(); }
  TriangleIndices* GetTriangles() const { return triangles.Get(); }
  uint16_t GetVertexCount() const { return vertexCount; }
  uint16_t GetTriangleCount() const { return triangleCount; }
  const uint16_t* IndexList() const {
    return triangles ? &triangles.Get()->index[0] : nullptr;
  }

  Material* material = nullptr;  // owned by the material library
  uint16_t flags = 0;
  uint16_t vertexCount = 0;
  SharedRef<V[]> vertices;
  uint16_t triangleCount = 0;
  SharedRef<TriangleIndices[]> triangles;

 protected:
  // World matrix, then the material (or none), then the draw call.
  void Prepare(VideoDriver* driver, const Matrix4* world) const;
};

class Mesh : public IndexedMesh<MeshVertex> {
 public:
  Mesh() = default;
  ~Mesh() override;

  // The three words after the position carry the normal.
  void SetVertex(int i, const Vertex3D& v);
  void SetVertex(int i, const MeshVertex& v);
  bool RenderAt(VideoDriver* driver, const Matrix4* world) override;
};

class MeshPart : public IndexedMesh<Vertex3D> {
 public:
  MeshPart() = default;
  MeshPart(const MeshPart& other) = default;
  MeshPart& operator=(const MeshPart& other) = default;
  ~MeshPart() override;

  void SetVertex(int i, const Vertex3D& v);

  using WorldObject::Read;
  // The part record: material name, flags, triangles; the vertices come from
  // the caller and are shared. Triangles that name a vertex past
  // vertexCount are dropped. False when the record is cut short.
  bool Read(File* stream, MaterialLibrary* library, uint16_t vertexCount,
            SharedRef<Vertex3D[]> vertices);
  float GetDepth() const { return depth; }
  // Mean depth of the vertices under m, and the triangles sorted farthest
  // first.
  void ComputeDepth(const Matrix4* m);
  bool HasTriangleInRange(uint16_t low, uint16_t high) const;
  // out gets the triangles lying wholly in [low, high) with only the
  // vertices they use, renumbered from 0 in their old order.
  void SplitByVertexRange(MeshPart* out, uint16_t low, uint16_t high) const;
  bool RenderAt(VideoDriver* driver, const Matrix4* world) override;

  float depth = 0.0f;
};
