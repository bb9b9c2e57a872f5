#include <cmath>
#include <cstring>

#include "device3d_fixture.h"

using namespace device3d_test;
using platform::RenderState;

namespace {

// Bounding box of the pixels that differ from the background.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

Box Covered(const Rig& rig) {
  Box b;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (rig.At(x, y) == kBackground) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1);
      b.bottom = std::max(b.bottom, y + 1);
      ++b.count;
    }
  }
  return b;
}

std::shared_ptr<platform::Texture3D> MakeTexture(int w, int h, uint8_t (*index)(int, int)) {
  auto t = platform::Texture3D::Create(w, h);
  int32_t pitch = 0;
  uint8_t* p = t->Lock(&pitch);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p[y * pitch + x] = index(x, y);
  }
  t->Unlock();
  platform::TexturePaletteEntry pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = DistinctEntry(i);
  t->SetPalette(pal, 256);
  return t;
}

uint16_t EntryPixel(int i) {
  const auto e = DistinctEntry(i);
  return Rgb565(e.red, e.green, e.blue);
}

}  // namespace

TEST(Device3DRaster, ViewportMappingPlacesViewSpaceOnPixels) {
  // x = 320 + 640 x / w, y = 190 - 640 y / w: the square (-1..1) at depth 10
  // covers pixels 256..383 both ways round the centre (320, 190).
  struct Case {
    float left, right, top, bottom, z;
    int px0, px1, py0, py1;
  } cases[] = {
      {-1.0f, 1.0f, 1.0f, -1.0f, 10.0f, 256, 384, 126, 254},
      {0.0f, 0.5f, 0.25f, 0.0f, 4.0f, 320, 400, 150, 190},
      {-2.0f, -1.0f, 0.0f, -0.5f, 8.0f, 160, 240, 190, 230},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.UseColour(1, 1, 1);
    ASSERT_TRUE(rig.device->BeginScene());
    ASSERT_TRUE(rig.Rect(c.left, c.right, c.top, c.bottom, c.z));
    ASSERT_TRUE(rig.device->EndScene());
    const Box b = Covered(rig);
    EXPECT_EQ(b.left, c.px0);
    EXPECT_EQ(b.right, c.px1);
    EXPECT_EQ(b.top, c.py0);
    EXPECT_EQ(b.bottom, c.py1);
    EXPECT_EQ(b.count, (c.px1 - c.px0) * (c.py1 - c.py0));
    EXPECT_EQ(rig.At((c.px0 + c.px1) / 2, (c.py0 + c.py1) / 2), 0xFFFF);
  }
}

TEST(Device3DRaster, NothingIsWrittenOutsideTheView) {
  // A wall far wider and taller than the view, and a floor that runs under
  // the camera: both stop hard at the view's edges (y = 380 below).
  Rig rig;
  rig.UseColour(1, 0, 0);
  ASSERT_TRUE(rig.device->BeginScene());
  ASSERT_TRUE(rig.Rect(-100.0f, 100.0f, 100.0f, -100.0f, 5.0f));
  const float tl[3] = {-50, -1, 40}, tr[3] = {50, -1, 40};
  const float bl[3] = {-50, -1, -10}, br[3] = {50, -1, -10};
  ASSERT_TRUE(rig.Quad(tl, tr, bl, br));
  ASSERT_TRUE(rig.device->EndScene());
  const Box b = Covered(rig);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 640);
  EXPECT_EQ(b.bottom, 380);
  EXPECT_EQ(b.count, 640 * 380);
  for (int x = 0; x < kWidth; ++x) {
    EXPECT_EQ(rig.At(x, 379), Rgb565(255, 0, 0));
    EXPECT_EQ(rig.At(x, 380), kBackground);
  }
}

TEST(Device3DRaster, NearAndFarPlanesClip) {
  Rig rig;
  rig.UseColour(0, 1, 0);
  ASSERT_TRUE(rig.device->BeginScene());
  // A floor 1 below the eye from behind the camera to beyond the far plane:
  // the far cut lies at y = 190 + 640 / 55 = 201.6, the near cut (depth 1)
  // at y = 830, below the view.
  const float tl[3] = {-0.5f, -1, 200}, tr[3] = {0.5f, -1, 200};
  const float bl[3] = {-0.5f, -1, -20}, br[3] = {0.5f, -1, -20};
  ASSERT_TRUE(rig.Quad(tl, tr, bl, br));
  ASSERT_TRUE(rig.device->EndScene());
  const Box b = Covered(rig);
  EXPECT_EQ(b.top, 202);
  EXPECT_EQ(b.bottom, 380);
  EXPECT_EQ(rig.At(320, 201), kBackground);
  EXPECT_EQ(rig.At(320, 202), Rgb565(0, 255, 0));
  EXPECT_EQ(rig.At(320, 379), Rgb565(0, 255, 0));
  // At row 379 (depth 640 / 189.5) the floor is 1 wide: about 190 pixels.
  EXPECT_NEAR(b.right - b.left, 640.0 / (640.0 / 189.5), 2.0);
  // The far cut is horizontal: rows 202 and 203 are full across the strip.
  EXPECT_EQ(rig.At(b.left + (b.right - b.left) / 2, 202), Rgb565(0, 255, 0));
}

TEST(Device3DRaster, TrianglesBehindTheCameraOrBeyondFarDrawNothing) {
  Rig rig;
  rig.UseColour(1, 1, 1);
  ASSERT_TRUE(rig.device->BeginScene());
  ASSERT_TRUE(rig.Rect(-1, 1, 1, -1, -5.0f));
  ASSERT_TRUE(rig.Rect(-1, 1, 1, -1, 0.5f));  // in front of the near plane
  ASSERT_TRUE(rig.Rect(-1, 1, 1, -1, 60.0f));
  ASSERT_TRUE(rig.device->EndScene());
  EXPECT_EQ(rig.Count(kBackground), kWidth * kHeight);
  EXPECT_EQ(rig.device->Stats().clipped, 6u);
}

TEST(Device3DRaster, CounterClockwiseTrianglesAreCulled) {
  Rig rig;
  rig.UseColour(1, 1, 1);
  platform::UnlitVertex v[3] = {
      {-1, 1, 5, 0, 0, 0, 0, 0}, {1, 1, 5, 0, 0, 0, 0, 0}, {-1, -1, 5, 0, 0, 0, 0, 0}};
  const uint16_t cw[3] = {0, 1, 2};
  const uint16_t ccw[3] = {0, 2, 1};
  ASSERT_TRUE(rig.device->BeginScene());
  ASSERT_TRUE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                               platform::VertexType::kUnlit, v, 3, ccw, 3, 8));
  EXPECT_EQ(rig.Count(kBackground), kWidth * kHeight);
  EXPECT_EQ(rig.device->Stats().culled, 1u);
  ASSERT_TRUE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                               platform::VertexType::kUnlit, v, 3, cw, 3, 8));
  EXPECT_GT(kWidth * kHeight - rig.Count(kBackground), 5000);
  ASSERT_TRUE(rig.device->EndScene());
}

TEST(Device3DRaster, SharedEdgesLeaveNoGapAndNoOverlap) {
  // A fan of skewed triangles round an off-centre point: each pixel of the
  // hull is drawn by exactly one of them.
  const float cx = 0.137f, cy = -0.071f;
  constexpr int kSides = 11;
  platform::UnlitVertex v[kSides + 1];
  v[0] = {cx, cy, 3.0f, 0, 0, 0, 0, 0};
  for (int i = 0; i < kSides; ++i) {
    const double a = -2.0 * 3.14159265358979 * i / kSides;
    const float r = 0.8f + 0.13f * static_cast<float>(i % 3);
    v[i + 1] = {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                3.0f, 0, 0, 0, 0, 0};
  }
  std::vector<int> single(kSides);
  int sum = 0;
  for (int i = 0; i < kSides; ++i) {
    Rig rig;
    rig.UseColour(1, 1, 1);
    const uint16_t idx[3] = {0, static_cast<uint16_t>(i + 1),
                             static_cast<uint16_t>((i + 1) % kSides + 1)};
    rig.device->BeginScene();
    rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                     platform::VertexType::kUnlit, v, kSides + 1, idx, 3, 8);
    rig.device->EndScene();
    single[i] = kWidth * kHeight - rig.Count(kBackground);
    sum += single[i];
  }
  // All at once, each triangle in a colour of its own.
  Rig rig;
  rig.device->BeginScene();
  std::vector<int> own(kSides);
  for (int i = 0; i < kSides; ++i) {
    rig.UseColour(static_cast<float>(i + 1) / 16.0f, 0, 0);
    const uint16_t idx[3] = {0, static_cast<uint16_t>(i + 1),
                             static_cast<uint16_t>((i + 1) % kSides + 1)};
    rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                     platform::VertexType::kUnlit, v, kSides + 1, idx, 3, 8);
  }
  rig.device->EndScene();
  EXPECT_EQ(kWidth * kHeight - rig.Count(kBackground), sum);
  for (int i = 0; i < kSides; ++i) {
    const uint16_t c = Rgb565(static_cast<int>((i + 1) / 16.0f * 255.0f + 0.5f), 0, 0);
    EXPECT_EQ(rig.Count(c), single[i]) << i;
  }
  // No hole inside: every row of the hull is one run.
  for (int y = 0; y < kHeight; ++y) {
    int runs = 0;
    for (int x = 0; x < kWidth; ++x) {
      const bool in = rig.At(x, y) != kBackground;
      const bool before = x > 0 && rig.At(x - 1, y) != kBackground;
      runs += in && !before;
    }
    EXPECT_LE(runs, 1) << y;
  }
}

TEST(Device3DRaster, DepthTestLessOrEqualSwitchedPerDraw) {
  Rig rig;
  rig.device->BeginScene();
  rig.UseColour(1, 0, 0);
  rig.Rect(-1, 1, 1, -1, 5.0f);  // near, red
  rig.UseColour(0, 0, 1);
  rig.Rect(-4, 4, 4, -4, 10.0f);  // far, blue: hidden where red is
  EXPECT_EQ(rig.At(320, 190), Rgb565(255, 0, 0));
  EXPECT_EQ(rig.At(500, 190), Rgb565(0, 0, 255));
  // Equal depth passes.
  rig.UseColour(0, 1, 0);
  rig.Rect(-1, 1, 1, -1, 5.0f);
  EXPECT_EQ(rig.At(320, 190), Rgb565(0, 255, 0));
  const uint16_t zNear = rig.depth->At(320, 190);
  // Off: neither test nor write.
  rig.device->SetRenderState(RenderState::kZEnable, 0);
  rig.device->SetRenderState(RenderState::kZWriteEnable, 0);
  rig.UseColour(1, 1, 0);
  rig.Rect(-12, 12, 12, -12, 20.0f);
  EXPECT_EQ(rig.At(320, 190), Rgb565(255, 255, 0));
  EXPECT_EQ(rig.At(500, 190), Rgb565(255, 255, 0));
  EXPECT_EQ(rig.depth->At(320, 190), zNear);
  EXPECT_EQ(rig.depth->At(0, 0), 0xFFFF);
  // On again: the far yellow wall did not write depth, so blue at depth 10
  // still loses to the green square's depth at the centre but wins outside.
  rig.device->SetRenderState(RenderState::kZEnable, 1);
  rig.device->SetRenderState(RenderState::kZWriteEnable, 1);
  rig.UseColour(0, 0, 1);
  rig.Rect(-3, 3, 3, -3, 10.0f);
  EXPECT_EQ(rig.At(320, 190), Rgb565(255, 255, 0));
  EXPECT_EQ(rig.At(500, 190), Rgb565(0, 0, 255));
  rig.device->EndScene();
  // Depth grows with distance: depth 5 vs 10.
  EXPECT_LT(zNear, rig.depth->At(500, 190));
  // z / w of (55 / 54)(1 - 1 / 5).
  EXPECT_NEAR(zNear, 55.0 / 54.0 * (1.0 - 1.0 / 5.0) * 65535.0, 2.0);
}

TEST(Device3DRaster, DepthBufferIsClearedByRectangle) {
  Rig rig;
  rig.device->BeginScene();
  rig.UseColour(1, 1, 1);
  rig.Rect(-100, 100, 100, -100, 5.0f);
  rig.device->EndScene();
  EXPECT_LT(rig.depth->At(10, 10), 0xFFFF);
  const platform::PixelRect r{0, 0, 640, 380};
  EXPECT_TRUE(rig.device->ClearDepth(&r, 1));
  EXPECT_EQ(rig.depth->At(10, 10), 0xFFFF);
  EXPECT_EQ(rig.depth->At(639, 379), 0xFFFF);
}

TEST(Device3DRaster, FlatColourAndTexelColour) {
  Rig rig;
  rig.device->BeginScene();
  rig.UseColour(0.5f, 0.25f, 1.0f);
  rig.Rect(-1, 0, 1, -1, 5.0f);
  EXPECT_EQ(rig.At(300, 190), Rgb565(128, 64, 255));
  // A texture whose every texel is index 77: its palette colour, whatever
  // the material.
  auto tex = MakeTexture(8, 8, [](int, int) -> uint8_t { return 77; });
  rig.device->SetRenderState(RenderState::kTextureHandle, rig.device->RegisterTexture(tex));
  rig.Rect(0, 1, 1, -1, 5.0f);
  EXPECT_EQ(rig.At(340, 190), EntryPixel(77));
  // No material: white.
  rig.device->SetRenderState(RenderState::kTextureHandle, 0);
  rig.device->SetLightState(platform::LightState::kMaterial, 0);
  rig.Rect(-1, 1, -1, -2, 5.0f);
  EXPECT_EQ(rig.At(320, 330), 0xFFFF);
  rig.device->EndScene();
}

TEST(Device3DRaster, ColourKeyLeavesPixelAndDepth) {
  Rig rig;
  // Left half index 0 (transparent), right half index 9.
  auto tex = MakeTexture(16, 16, [](int x, int) -> uint8_t { return x < 8 ? 0 : 9; });
  tex->SetColourKey(0, 0);
  rig.device->BeginScene();
  rig.device->SetRenderState(RenderState::kTextureHandle, rig.device->RegisterTexture(tex));
  rig.Rect(-1, 1, 1, -1, 5.0f);  // pixels 192..447
  EXPECT_EQ(rig.At(250, 190), kBackground);
  EXPECT_EQ(rig.depth->At(250, 190), 0xFFFF);
  EXPECT_EQ(rig.At(400, 190), EntryPixel(9));
  EXPECT_LT(rig.depth->At(400, 190), 0xFFFF);
  // Without the key index 0 is drawn like any other.
  tex->ClearColourKey();
  rig.Rect(-1, 1, 1, -1, 5.0f);
  EXPECT_EQ(rig.At(250, 190), EntryPixel(0));
  rig.device->EndScene();
}

TEST(Device3DRaster, TextureCoordinatesWrap) {
  Rig rig;
  // Texel index = column: u 0..2 across 256 pixels shows the 8 columns twice.
  auto tex = MakeTexture(8, 8, [](int x, int) -> uint8_t { return static_cast<uint8_t>(x + 1); });
  rig.device->BeginScene();
  rig.device->SetRenderState(RenderState::kTextureHandle, rig.device->RegisterTexture(tex));
  rig.Rect(-1, 1, 1, -1, 5.0f, 0.0f, 0.0f, 2.0f, 2.0f);
  for (int i = 0; i < 16; ++i) {
    const int x = 192 + i * 16 + 8;
    EXPECT_EQ(rig.At(x, 190), EntryPixel(i % 8 + 1)) << i;
  }
  // Negative and large coordinates wrap the same way.
  rig.Rect(-1, 1, 1, -1, 5.0f, -3.0f, 0.0f, -1.0f, 2.0f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rig.At(192 + i * 16 + 8, 190), EntryPixel(i % 8 + 1)) << i;
  }
  rig.Rect(-1, 1, 1, -1, 5.0f, 1000.0f, 0.0f, 1002.0f, 2.0f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rig.At(192 + i * 16 + 8, 190), EntryPixel(i % 8 + 1)) << i;
  }
  rig.device->EndScene();
}

TEST(Device3DRaster, TexturedFloorMatchesExactPerspective) {
  // A floor quad 1 below the eye from depth 1.5 to 40, 64 x 64 texels with
  // four repeats: each pixel shows the texel that the exact ray through its
  // centre hits. Pixels whose exact texel coordinate lies within 1/100 of a
  // texel border, or whose centre lies within 1/100 pixel of the quad's
  // outline, are left out.
  Rig rig;
  auto tex = MakeTexture(64, 64, [](int x, int y) -> uint8_t {
    return static_cast<uint8_t>((x * 7 + y * 13) & 255);
  });
  const double x0 = -2.0, x1 = 2.0, z0 = 1.5, z1 = 40.0, fy = -1.0;
  const double reps = 4.0;
  rig.device->BeginScene();
  rig.device->SetRenderState(RenderState::kTextureHandle, rig.device->RegisterTexture(tex));
  const float tl[3] = {float(x0), float(fy), float(z1)}, tr[3] = {float(x1), float(fy), float(z1)};
  const float bl[3] = {float(x0), float(fy), float(z0)}, br[3] = {float(x1), float(fy), float(z0)};
  ASSERT_TRUE(rig.Quad(tl, tr, bl, br, 0.0f, 0.0f, float(reps), float(reps)));
  rig.device->EndScene();

  int compared = 0, wrong = 0;
  for (int py = 0; py < 380; ++py) {
    for (int px = 0; px < 640; ++px) {
      // Ray through the pixel centre: view direction (dx, dy, 1).
      const double dx = (px + 0.5 - 320.0) / 640.0;
      const double dy = (190.0 - (py + 0.5)) / 640.0;
      if (dy >= 0.0) continue;
      const double t = fy / dy;  // view depth where the ray meets the floor
      const double X = dx * t, Z = t;
      const double mx = 0.01 * t / 640.0, mz = 0.01 * t * t / 640.0;
      const bool inside = X > x0 + mx && X < x1 - mx && Z > z0 + mz && Z < z1 - mz;
      const bool outside = X < x0 - mx || X > x1 + mx || Z < z0 - mz || Z > z1 + mz;
      if (!inside) {
        if (outside) {
          EXPECT_EQ(rig.At(px, py), kBackground) << px << "," << py;
        }
        continue;
      }
      const double u = (X - x0) / (x1 - x0) * reps * 64.0;
      const double v = (z1 - Z) / (z1 - z0) * reps * 64.0;
      const double fu = u - std::floor(u), fv = v - std::floor(v);
      if (fu < 0.01 || fu > 0.99 || fv < 0.01 || fv > 0.99) continue;
      const int tx = static_cast<int>(std::floor(u)) & 63;
      const int ty = static_cast<int>(std::floor(v)) & 63;
      ++compared;
      if (rig.At(px, py) != EntryPixel((tx * 7 + ty * 13) & 255)) ++wrong;
    }
  }
  EXPECT_GT(compared, 40000);
  EXPECT_EQ(wrong, 0);
}

TEST(Device3DRaster, DrawsIntoOtherFormats) {
  struct Case {
    int32_t code;
    int32_t bpp;
    uint32_t expected;  // the colour (255, 128, 0)
  } cases[] = {{7, 2, (31u << 10) | (16u << 5)},
               {8, 2, (31u << 11) | (32u << 5)},
               {9, 3, 0xFF8000u},
               {10, 3, 0x0080FFu},
               {11, 4, 0xFF8000u},
               {12, 4, 0x0080FFu}};
  for (const Case& c : cases) {
    constexpr int32_t kPitch = 64 * 4 + 16;
    std::vector<uint8_t> mem(kPitch * 48, 0);
    platform::RenderTarget t{mem.data(), 64, 48, kPitch, c.code};
    auto dev = platform::Device3D::Create(t);
    ASSERT_TRUE(dev) << c.code;
    platform::ViewportDesc v{0, 0, 64, 48, -0.5f, 0.375f, 1.0f, 0.75f, 0.0f, 1.0f};
    ASSERT_TRUE(dev->SetViewport(v));
    dev->SetLightState(platform::LightState::kAmbient, 0xFFFFFFFF);
    auto m = platform::Material3D::Create();
    platform::MaterialDesc d;
    d.ambient = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    m->SetDesc(d);
    dev->SetLightState(platform::LightState::kMaterial, dev->RegisterMaterial(m));
    platform::UnlitVertex q[3] = {
        {-10, 10, 1, 0, 0, 0, 0, 0}, {10, 10, 1, 0, 0, 0, 0, 0}, {-10, -10, 1, 0, 0, 0, 0, 0}};
    dev->BeginScene();
    ASSERT_TRUE(dev->DrawPrimitive(platform::PrimitiveType::kTriangleList,
                                   platform::VertexType::kUnlit, q, 3, 8));
    dev->EndScene();
    uint32_t got = 0;
    std::memcpy(&got, mem.data() + 2 * kPitch + c.bpp * 2, static_cast<size_t>(c.bpp));
    EXPECT_EQ(got, c.expected) << c.code;
    // The row's bytes past the last pixel stay untouched.
    EXPECT_EQ(mem[static_cast<size_t>(64 * c.bpp)], 0) << c.code;
  }
}

TEST(Device3DRaster, PaintersOrderAcrossScenesAndDirectWrites) {
  // Model, then a sprite written straight into the buffer between scenes,
  // then a nearer model: the sprite covers the first, the second covers both.
  Rig rig;
  rig.device->BeginScene();
  rig.UseColour(1, 0, 0);
  rig.Rect(-4, 4, 4, -4, 20.0f);
  rig.device->EndScene();
  for (int y = 150; y < 230; ++y) {
    for (int x = 280; x < 360; ++x) rig.pixels[y * kWidth + x] = 0x0F0F;
  }
  rig.device->BeginScene();
  rig.UseColour(0, 1, 0);
  rig.Rect(-0.1f, 0.1f, 0.1f, -0.1f, 4.0f);  // 32 x 32 round the centre
  rig.device->EndScene();
  EXPECT_EQ(rig.At(200, 190), Rgb565(255, 0, 0));
  EXPECT_EQ(rig.At(285, 155), 0x0F0F);
  EXPECT_EQ(rig.At(320, 190), Rgb565(0, 255, 0));
}
