// Test doubles and helpers for the scene library: a driver that records the
// 3-D calls it gets, and model files written to a private folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/model3d.h"

namespace scene_test {

// One recorded call; material and texture calls carry the handle (0 for
// null), draws the counts and the first vertex, world matrices the matrix.
struct Call {
  std::string what;
  uintptr_t handle = 0;
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  Matrix4 matrix;
  std::vector<uint16_t> indices;
  std::vector<Vertex3D> lit;
};

class RecordingDriver : public VideoDriver {
 public:
  void SetWorldMatrix(const Matrix4& m) override {
    VideoDriver::SetWorldMatrix(m);
    Call c;
    c.what = "world";
    c.matrix = m;
    calls.push_back(c);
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
  void SetMaterial(MaterialHandle* m) override {
    Call c;
    c.what = "material";
    c.handle = m ? m->handle : 0;
    calls.push_back(c);
  }
  TextureHandle* CreateTexture(Bitmap* picture, bool colourKey) override {
    ++texturesCreated;
    lastTexturePicture = picture;
    lastColourKey = colourKey;
    if (failCreates) return nullptr;
    auto* h = new TextureHandle;
    h->handle = ++nextHandle;
    return h;
  }
  void SetTexture(TextureHandle* t) override {
    Call c;
    c.what = "texture";
    c.handle = t ? t->handle : 0;
    calls.push_back(c);
  }
  bool DrawIndexed(const void*, int32_t vertexCount, const uint16_t* indices,
                   int32_t triangleCount) override {
    Call c;
    c.what = "draw";
    c.vertexCount = vertexCount;
    c.triangleCount = triangleCount;
    c.indices.assign(indices, indices + 3 * triangleCount);
    calls.push_back(c);
    return true;
  }
  bool DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount, const uint16_t* indices,
                      int32_t triangleCount) override {
    Call c;
    c.what = "drawlit";
    c.vertexCount = vertexCount;
    c.triangleCount = triangleCount;
    c.indices.assign(indices, indices + 3 * triangleCount);
    c.lit.assign(vertices, vertices + vertexCount);
    calls.push_back(c);
    return true;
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

  std::vector<Call> calls;
  int materialsCreated = 0;
  int texturesCreated = 0;
  uint32_t nextHandle = 0;
  bool failCreates = false;
  ColorF lastColour;
  TextureHandle* lastMaterialTexture = nullptr;
  Bitmap* lastTexturePicture = nullptr;
  bool lastColourKey = false;
};

inline std::filesystem::path TempFolder() {
  const char* base = std::getenv("WT_TEST_TMP");
  std::filesystem::path p =
      (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "scene3d";
  std::filesystem::create_directories(p);
  return p;
}

// Writes bytes to a file of the test folder and returns its path.
inline std::string WriteTemp(const std::string& name, const wtbuild::Bytes& bytes) {
  const std::filesystem::path p = TempFolder() / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return p.string();
}

// A file open for reading over the given bytes.
class BytesFile {
 public:
  BytesFile(const std::string& name, const wtbuild::Bytes& bytes) : path(WriteTemp(name, bytes)) {
    file.Open(path.c_str(), "rb");
  }
  File* operator->() { return &file; }
  File* get() { return &file; }
  std::string path;
  File file;
};

}  // namespace scene_test
