// A 640 x 480 5-6-5 back buffer with a device set up the way the game's 3D
// mode uses it: a 640 x 380 view at the top, near 1 and far 55.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device3d/device3d.h"

namespace device3d_test {

constexpr uint16_t kBackground = 0x1234;
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

inline void Projection(float n, float f, float* m) {
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = n;
  m[5] = n;
  m[10] = f / (f - n);
  m[11] = 1.0f;
  m[14] = -(n * f) / (f - n);
}

inline uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(platform::NativePixel(8, static_cast<uint8_t>(r),
                                                     static_cast<uint8_t>(g),
                                                     static_cast<uint8_t>(b)));
}

// Palette entry i gets a 5-6-5 colour of its own.
inline platform::TexturePaletteEntry DistinctEntry(int i) {
  platform::TexturePaletteEntry e;
  e.red = static_cast<uint8_t>((i & 31) << 3);
  e.green = static_cast<uint8_t>(((i >> 5) & 7) << 5);
  e.blue = 0;
  return e;
}

struct Rig {
  std::vector<uint16_t> pixels;
  platform::RenderTarget target;
  std::unique_ptr<platform::Device3D> device;
  std::shared_ptr<platform::DepthBuffer3D> depth;
  std::vector<std::shared_ptr<platform::Material3D>> materials;

  explicit Rig(bool withDepth = true) : pixels(kWidth * kHeight, kBackground) {
    target.pixels = pixels.data();
    target.width = kWidth;
    target.height = kHeight;
    target.pitch = kWidth * 2;
    target.formatCode = 8;
    device = platform::Device3D::Create(target);
    if (!device) return;
    if (withDepth) {
      depth = platform::DepthBuffer3D::Create(kWidth, kHeight);
      device->AttachDepthBuffer(depth);
      device->SetRenderState(platform::RenderState::kZEnable, 1);
      device->SetRenderState(platform::RenderState::kZWriteEnable, 1);
    }
    device->SetRenderState(platform::RenderState::kColourKeyEnable, 1);
    device->SetLightState(platform::LightState::kAmbient, 0xFFFFFFFF);
    platform::ViewportDesc v;
    v.x = 0;
    v.y = 0;
    v.width = 640;
    v.height = 380;
    v.clipX = -0.5f;
    v.clipY = 0.296875f;
    v.clipWidth = 1.0f;
    v.clipHeight = 0.59375f;
    v.minZ = 0.0f;
    v.maxZ = 1.0f;
    device->SetViewport(v);
    float p[16];
    Projection(1.0f, 55.0f, p);
    device->SetTransform(platform::TransformState::kProjection, p);
  }

  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }

  void Fill(uint16_t v) { std::fill(pixels.begin(), pixels.end(), v); }

  int Count(uint16_t v) const {
    int n = 0;
    for (uint16_t p : pixels) n += p == v;
    return n;
  }

  // Sets an untextured material of the given colour.
  void UseColour(float r, float g, float b) {
    auto m = platform::Material3D::Create();
    platform::MaterialDesc d;
    d.diffuse = d.ambient = {r, g, b, 1.0f};
    m->SetDesc(d);
    materials.push_back(m);
    device->SetRenderState(platform::RenderState::kTextureHandle, 0);
    device->SetLightState(platform::LightState::kMaterial, device->RegisterMaterial(m));
  }

  // A quad of view-space corners top-left, top-right, bottom-left,
  // bottom-right (world and view are the identity), wound clockwise on the
  // screen as the game's quads are.
  bool Quad(const float tl[3], const float tr[3], const float bl[3], const float br[3],
            float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f,
            platform::VertexType type = platform::VertexType::kUnlit) {
    platform::UnlitVertex q[4] = {
        {tl[0], tl[1], tl[2], 0, 0, 0, u0, v0},
        {tr[0], tr[1], tr[2], 0, 0, 0, u1, v0},
        {bl[0], bl[1], bl[2], 0, 0, 0, u0, v1},
        {br[0], br[1], br[2], 0, 0, 0, u1, v1},
    };
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    return device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList, type, q, 4,
                                        kIndices, 6, 8);
  }

  // An upright rectangle facing the camera at view depth z.
  bool Rect(float left, float right, float top, float bottom, float z, float u0 = 0.0f,
            float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    const float tl[3] = {left, top, z}, tr[3] = {right, top, z};
    const float bl[3] = {left, bottom, z}, br[3] = {right, bottom, z};
    return Quad(tl, tr, bl, br, u0, v0, u1, v1);
  }
};

}  // namespace device3d_test
