// Model file reader: load, then what the worlds do with a model (place it,
// sort it, draw it at several depths) on a driver that only keeps matrices.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_folder.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/video_driver.h"

namespace {

// Hands out real handles and checks every index list against its vertices.
class CheckingDriver : public VideoDriver {
 public:
  MaterialHandle* CreateMaterial(const ColorF*, float, float, TextureHandle*) override {
    return new MaterialHandle;
  }
  TextureHandle* CreateTexture(Bitmap* picture, bool) override {
    if (!picture || !picture->pixels) __builtin_trap();
    return new TextureHandle;
  }
  bool DrawIndexed(const void*, int32_t vertexCount, const uint16_t* indices,
                   int32_t triangleCount) override {
    return Check(vertexCount, indices, triangleCount);
  }
  bool DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount, const uint16_t* indices,
                      int32_t triangleCount) override {
    for (int32_t i = 0; i < vertexCount; ++i) sink += vertices[i].x;
    return Check(vertexCount, indices, triangleCount);
  }
  bool Check(int32_t vertexCount, const uint16_t* indices, int32_t triangleCount) {
    for (int32_t i = 0; i < 3 * triangleCount; ++i) {
      if (indices[i] >= vertexCount) __builtin_trap();
    }
    return true;
  }
  float sink = 0;
};

const std::filesystem::path& Input() {
  static const std::filesystem::path path = fuzz_folder::Make("model3d") / "input.3dm";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_folder::WriteBytes(Input(), data, size)) return 0;

  MaterialLibrary library;
  LodModel model;
  const bool loaded = model.LoadFromFile(Input().c_str(), &library, nullptr);
  CheckingDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  if (loaded) {
    Matrix4 turn;
    turn.RotateYDegrees(15.0f);
    model.SetMatrix(&turn);
  }
  for (float z : {0.5f, 10.0f, 30.0f, 50.0f, 80.0f}) {
    Matrix4 at;
    at.Translate(0, 0, z);
    model.RenderAt(&driver, &at);
  }
  return 0;
}
