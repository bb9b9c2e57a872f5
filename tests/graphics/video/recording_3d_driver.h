// A video driver that records the 3-D calls it gets, in order, for tests of
// the scene library and the 3D worlds: transforms, materials, textures and
// draws, scenes, depth-buffer switches and back-buffer locks. The back
// buffer is a 640 x 480 memory picture (16-bit 5-6-5) that describes itself
// only while locked, so sprite passes can draw into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "graphics/bitmap.h"
#include "graphics/pixel_buffer.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/video_driver.h"

namespace test3d {

// One recorded call; material and texture calls carry the handle (0 for
// null), draws the counts and their vertices, matrices the matrix.
// Tests may append calls of their own (objects that note when they draw).
struct Call {
  std::string what;
  uintptr_t handle = 0;
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  Matrix4 matrix;
  std::vector<uint16_t> indices;
  std::vector<Vertex3D> lit;
  std::vector<MeshVertex> unlit;
};

class Recording3DDriver : public VideoDriver {
 public:
  Recording3DDriver() : back(640, 480, kFormat565) {
    width = 640;
    height = 480;
    bitsPerPixel = 16;
    formatCode = kFormat565;
  }

  void SetWorldMatrix(const Matrix4& m) override {
    VideoDriver::SetWorldMatrix(m);
    Record("world").matrix = m;
  }
  void SetViewMatrix(const Matrix4& m) override {
    VideoDriver::SetViewMatrix(m);
    Record("view").matrix = m;
  }
  MaterialHandle* CreateMaterial(const ColorF* colour, float emissive, float shininess,
                                 TextureHandle* texture) override {
    ++materialsCreated;
    lastColour = colour ? *colour : ColorF();
    lastMaterialTexture = texture;
    (void)emissive;
    (void)shininess;
    if (failCreates) return nullptr;
    auto* h = new MaterialHandle;
    h->handle = ++nextHandle;
    return h;
  }
  void SetMaterial(MaterialHandle* m) override { Record("material").handle = m ? m->handle : 0; }
  TextureHandle* CreateTexture(Bitmap* picture, bool colourKey) override {
    ++texturesCreated;
    lastTexturePicture = picture;
    lastColourKey = colourKey;
    if (failCreates) return nullptr;
    auto* h = new TextureHandle;
    h->handle = ++nextHandle;
    return h;
  }
  void SetTexture(TextureHandle* t) override { Record("texture").handle = t ? t->handle : 0; }
  bool DrawIndexed(const void* vertices, int32_t vertexCount, const uint16_t* indices,
                   int32_t triangleCount) override {
    Call& c = Record("draw");
    c.vertexCount = vertexCount;
    c.triangleCount = triangleCount;
    c.indices.assign(indices, indices + 3 * triangleCount);
    const auto* v = static_cast<const MeshVertex*>(vertices);
    c.unlit.assign(v, v + vertexCount);
    return true;
  }
  bool DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount, const uint16_t* indices,
                      int32_t triangleCount) override {
    Call& c = Record("drawlit");
    c.vertexCount = vertexCount;
    c.triangleCount = triangleCount;
    c.indices.assign(indices, indices + 3 * triangleCount);
    c.lit.assign(vertices, vertices + vertexCount);
    return true;
  }
  bool BeginScene() override {
    Record("begin");
    return !failBeginScene;
  }
  bool EndScene() override {
    Record("end");
    return true;
  }
  void EnableZBuffer(bool on) override { Record(on ? "zon" : "zoff"); }
  bool LockBack(VideoInfo*) override {
    Record("lock");
    locked = !failLockBack;
    return locked;
  }
  bool UnlockBack(VideoInfo*) override {
    Record("unlock");
    locked = false;
    return true;
  }
  // The memory back buffer, described only while it is locked.
  bool GetSurfacePointer(void** out) override {
    if (!locked || !out) return false;
    *out = back.pixels;
    return true;
  }
  bool GetPitch(int32_t* out) override { return Describe(out, back.pitch); }
  bool GetWidth(int32_t* out) override { return Describe(out, back.width); }
  bool GetHeight(int32_t* out) override { return Describe(out, back.height); }
  bool GetBitsPerPixel(int32_t* out) override { return Describe(out, back.bitsPerPixel); }
  bool GetFormatCode(int32_t* out) override { return Describe(out, back.formatCode); }

  Call& Record(const std::string& what) {
    calls.emplace_back();
    calls.back().what = what;
    return calls.back();
  }
  // The call names in order, joined by spaces.
  std::string Names() const {
    std::string s;
    for (const Call& c : calls) {
      if (!s.empty()) s += ' ';
      s += c.what;
    }
    return s;
  }
  std::vector<const Call*> Draws() const {
    std::vector<const Call*> out;
    for (const Call& c : calls) {
      if (c.what == "draw" || c.what == "drawlit") out.push_back(&c);
    }
    return out;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }

  std::vector<Call> calls;
  int materialsCreated = 0;
  int texturesCreated = 0;
  uint32_t nextHandle = 0;
  bool failCreates = false;
  bool failBeginScene = false;
  bool failLockBack = false;
  bool locked = false;
  ColorF lastColour;
  TextureHandle* lastMaterialTexture = nullptr;
  Bitmap* lastTexturePicture = nullptr;
  bool lastColourKey = false;
  Bitmap back;

 private:
  bool Describe(int32_t* out, int32_t value) const {
    if (!locked || !out) return false;
    *out = value;
    return true;
  }
};

}  // namespace test3d
