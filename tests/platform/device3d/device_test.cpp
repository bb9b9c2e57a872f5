/*
 * Exercises a software 3D device that draws into plain memory, then checks the result by reading
 * back pixels, depth values and the triangle counters. The usual path is to set up a Rig, register
 * a material or texture for a handle, put that handle in a device state, open a scene, draw and
 * close the scene. Refused calls return false and are expected to leave the earlier state in
 * place. In the Rig's standard view a point lands at x = 320 + 640 * X / Z and y = 190 - 640 * Y /
 * Z, so one unit at depth 5 covers 128 pixels; the pixel positions tested below follow from that.
 */
#include <cmath>
#include <limits>

#include "device3d_fixture.h"
#include "platform/device3d/raster.h"

using namespace device3d_test;
using platform::LightState;
using platform::RenderState;

// Create answers a bad target with null. A row of 64 16-bit pixels needs 128 bytes, which is why a
// pitch of 100 fails. The last case starts at an odd address, and its smaller size still fits in
// the memory, so the alignment is what gets it refused.
TEST(Device3D, RefusesTargetsItCannotDrawInto) {
  std::vector<uint16_t> mem(64 * 64);
  struct Case {
    void* pixels;
    int32_t w, h, pitch, code;
    bool ok;
  } cases[] = {
      {mem.data(), 64, 64, 128, 8, true},
      {mem.data(), 64, 64, 128, 4, true},  // palettised: accepted, draws nothing
      {nullptr, 64, 64, 128, 8, false},
      {mem.data(), 0, 64, 128, 8, false},
      {mem.data(), 64, -1, 128, 8, false},
      {mem.data(), 64, 64, 100, 8, false},  // pitch shorter than a row
      {mem.data(), 64, 64, 128, 6, false},  // 4-4-4-4 is not a display format
      {reinterpret_cast<uint8_t*>(mem.data()) + 1, 32, 32, 128, 8, false},
  };
  for (const Case& c : cases) {
    platform::RenderTarget t{c.pixels, c.w, c.h, c.pitch, c.code};
    EXPECT_EQ(platform::Device3D::Create(t) != nullptr, c.ok) << c.w << " " << c.code;
  }
}

TEST(Device3D, ReportsOnlyTheEmulationDescription) {
  std::vector<uint16_t> mem(16 * 16);
  platform::RenderTarget t{mem.data(), 16, 16, 32, 8};
  platform::DeviceCaps want;
  want.flags = platform::caps::kSoftwareDevice;
  want.textureCaps = platform::caps::kTexturePow2 | platform::caps::kTextureSquareOnly;
  // The capabilities passed to Create come back in the second description, while the first, for
  // hardware, has no flags set.
  auto dev = platform::Device3D::Create(t, want);
  platform::DeviceCaps hw, em;
  dev->GetCaps(&hw, &em);
  EXPECT_EQ(hw.flags, 0u);
  EXPECT_EQ(em.textureCaps, want.textureCaps);
  const platform::DeviceCaps def = platform::DefaultDeviceCaps();
  EXPECT_NE(def.flags, 0u);
  EXPECT_EQ(def.textureCaps, platform::caps::kTexturePow2);
  EXPECT_TRUE(def.filterCaps & platform::caps::kFilterNearest);
}

// Each row is a state, a value and whether the device takes it. The texture handle 12345 is
// accepted though nothing was registered under it, since a handle is looked up when drawing and
// not when it is set.
TEST(Device3D, AcceptsOnlyTheStatesItHonours) {
  Rig rig;
  auto& d = *rig.device;
  struct Case {
    RenderState s;
    uint32_t value;
    bool ok;
  } cases[] = {
      {RenderState::kShadeMode, 1, true},         {RenderState::kShadeMode, 2, false},
      {RenderState::kTexturePerspective, 1, true}, {RenderState::kTexturePerspective, 0, false},
      {RenderState::kZFunc, 4, true},             {RenderState::kZFunc, 2, false},
      {RenderState::kTextureMapBlend, 1, true},   {RenderState::kTextureMapBlend, 4, false},
      {RenderState::kTextureMin, 3, true},        {RenderState::kTextureMag, 3, true},
      {RenderState::kTextureMag, 2, false},       {RenderState::kFillMode, 3, true},
      {RenderState::kFillMode, 2, false},         {RenderState::kDitherEnable, 0, true},
      {RenderState::kDitherEnable, 1, false},     {RenderState::kSpecularEnable, 0, true},
      {RenderState::kAntialias, 0, true},         {RenderState::kFogEnable, 0, true},
      {RenderState::kFogEnable, 1, false},        {RenderState::kFogColour, 0, true},
      {RenderState::kStippledAlpha, 1, true},     {RenderState::kMonoEnable, 1, true},
      {RenderState::kColourKeyEnable, 1, true},   {RenderState::kZEnable, 1, true},
      {RenderState::kZWriteEnable, 0, true},      {RenderState::kZEnable, 7, false},
      {RenderState::kTextureHandle, 12345, true},
  };
  for (const Case& c : cases) {
    const uint32_t before = d.GetRenderState(c.s);
    EXPECT_EQ(d.SetRenderState(c.s, c.value), c.ok) << static_cast<int>(c.s) << "=" << c.value;
    // A refused value must not be stored. Shade mode 1 is accepted, then 2 is refused, and reading
    // the state back still gives 1.
    EXPECT_EQ(d.GetRenderState(c.s), c.ok ? c.value : before);
  }
  EXPECT_TRUE(d.SetLightState(LightState::kColourModel, 1));
  EXPECT_FALSE(d.SetLightState(LightState::kColourModel, 2));
  EXPECT_TRUE(d.SetLightState(LightState::kAmbient, 0xFFFFFFFF));
  EXPECT_TRUE(d.SetLightState(LightState::kFogMode, 0));
  EXPECT_FALSE(d.SetLightState(LightState::kFogMode, 1));
  EXPECT_EQ(d.GetLightState(LightState::kAmbient), 0xFFFFFFFFu);
}

TEST(Device3D, ViewportRefusesEmptyOrBrokenWindows) {
  Rig rig;
  const platform::ViewportDesc good = rig.device->Viewport();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each entry starts as a copy of the working viewport and has one field spoiled, so a refusal
  // can only come from that field. NaN needs its own case because it compares false with
  // everything and slips past a plain "not positive" test.
  platform::ViewportDesc bad[6] = {good, good, good, good, good, good};
  bad[0].width = 0;
  bad[1].height = -3;
  bad[2].clipWidth = 0.0f;
  bad[3].clipHeight = nan;
  bad[4].clipY = std::numeric_limits<float>::infinity();
  bad[5].maxZ = 2.0f;
  for (const auto& v : bad) {
    EXPECT_FALSE(rig.device->SetViewport(v));
    EXPECT_EQ(rig.device->Viewport().width, 640);  // unchanged
  }
}

TEST(Device3D, ScenesDoNotNestAndDrawsNeedOne) {
  Rig rig;
  rig.UseColour(1, 1, 1);
  EXPECT_FALSE(rig.device->EndScene());
  // A draw outside a scene reports failure and leaves the whole buffer at the background colour.
  EXPECT_FALSE(rig.Rect(-1, 1, 1, -1, 5.0f));
  EXPECT_EQ(rig.Count(kBackground), kWidth * kHeight);
  EXPECT_TRUE(rig.device->BeginScene());
  EXPECT_FALSE(rig.device->BeginScene());
  EXPECT_FALSE(rig.device->SetTarget(rig.target));  // not while a scene is open
  EXPECT_TRUE(rig.Rect(-1, 1, 1, -1, 5.0f));
  EXPECT_TRUE(rig.device->EndScene());
  EXPECT_FALSE(rig.device->EndScene());
  EXPECT_TRUE(rig.device->SetTarget(rig.target));
}

TEST(Device3D, DrawWithoutViewportFails) {
  // Built without the Rig, which would set a viewport. The scene is opened so that the missing
  // viewport is the only reason left for the draw to fail.
  std::vector<uint16_t> mem(16 * 16);
  platform::RenderTarget t{mem.data(), 16, 16, 32, 8};
  auto dev = platform::Device3D::Create(t);
  platform::UnlitVertex v[3] = {};
  ASSERT_TRUE(dev->BeginScene());
  EXPECT_FALSE(dev->DrawPrimitive(platform::PrimitiveType::kTriangleList,
                                  platform::VertexType::kUnlit, v, 3, 8));
}

TEST(Device3D, BadIndicesAndBadVerticesSkipOnlyTheirTriangles) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Rig rig;
  rig.UseColour(1, 1, 1);
  // 0-2: a good triangle on the left; 3-5 a good one on the right; 6 NaN,
  // 7 infinite, 8 a huge finite value.
  platform::UnlitVertex v[9] = {
      {-2, 1, 5, 0, 0, 0, 0, 0}, {-1, 1, 5, 0, 0, 0, 0, 0}, {-2, 0, 5, 0, 0, 0, 0, 0},
      {1, 1, 5, 0, 0, 0, 0, 0},  {2, 1, 5, 0, 0, 0, 0, 0},  {1, 0, 5, 0, 0, 0, 0, 0},
      {nan, 0, 5, 0, 0, 0, 0, 0}, {0, inf, 5, 0, 0, 0, 0, 0}, {0, 0, 3e38f, 0, 0, 0, 0, 0},
  };
  // Eight triangles, of which the first and the seventh are good. Index 9 is one past the nine
  // vertices and 65535 is the largest 16-bit index. The fourth to sixth triangles have valid
  // indices but use vertices 6, 7 and 8, whose values cannot be drawn.
  const uint16_t idx[] = {0, 1, 2,  0, 1, 9,  3, 4, 65535,  6, 1, 2,
                          0, 7, 2,  8, 1, 2,  3, 4, 5,      9, 9, 9};
  ASSERT_TRUE(rig.device->BeginScene());
  // The call succeeds although six triangles are dropped: bad data costs only the triangles that
  // use it, and the good one near the end is still drawn.
  EXPECT_TRUE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                               platform::VertexType::kUnlit, v, 9, idx, 24, 8));
  // Negative counts and missing arrays are refused outright.
  EXPECT_FALSE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                                platform::VertexType::kUnlit, v, -1, idx, 3, 8));
  EXPECT_FALSE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                                platform::VertexType::kUnlit, v, 9, nullptr, 3,
                                                8));
  EXPECT_FALSE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                                platform::VertexType::kUnlit, nullptr, 9, idx,
                                                3, 8));
  EXPECT_FALSE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                                static_cast<platform::VertexType>(3), v, 9, idx,
                                                3, 8));
  // Nothing to draw is not an error.
  EXPECT_TRUE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                               platform::VertexType::kUnlit, v, 0, idx, 0, 8));
  ASSERT_TRUE(rig.device->EndScene());
  EXPECT_EQ(rig.device->Stats().drawn, 2u);
  EXPECT_EQ(rig.device->Stats().invalid, 6u);
  // The left triangle has its corners at (64, 62), (192, 62) and (64, 190), the right one at (448,
  // 62), (576, 62) and (448, 190), so both sampled points lie just inside.
  EXPECT_EQ(rig.At(80, 80), 0xFFFF);
  EXPECT_EQ(rig.At(460, 80), 0xFFFF);
  // Only the two good triangles were drawn: 128 x 128 / 2 pixels each.
  const int drawn = kWidth * kHeight - rig.Count(kBackground);
  // The tolerance allows about one pixel per row along each of the two slanted edges.
  EXPECT_NEAR(drawn, 2 * 128 * 128 / 2, 2 * 128);
}

TEST(Device3D, DegenerateTrianglesDrawNothing) {
  Rig rig;
  rig.UseColour(1, 1, 1);
  platform::UnlitVertex v[4] = {{0, 0, 5, 0, 0, 0, 0, 0},
                                {1, 1, 5, 0, 0, 0, 0, 0},
                                {2, 2, 5, 0, 0, 0, 0, 0},
                                {0, 0, 5, 0, 0, 0, 0, 0}};
  // Three ways to have no area: points on one line, two different vertices at the same place, and
  // one index used three times. Their coordinates are valid, so they count as culled and not as
  // invalid.
  const uint16_t idx[] = {0, 1, 2, 0, 3, 1, 0, 0, 0};
  rig.device->BeginScene();
  EXPECT_TRUE(rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                               platform::VertexType::kLit, v, 4, idx, 9, 8));
  rig.device->EndScene();
  EXPECT_EQ(rig.Count(kBackground), kWidth * kHeight);
  EXPECT_EQ(rig.device->Stats().culled, 3u);
}

TEST(Device3D, StripsKeepOneWinding) {
  Rig rig;
  rig.UseColour(1, 1, 1);
  // Zig-zag bottom, top, bottom, top ...: every triangle faces the camera.
  platform::UnlitVertex v[6];
  // In a strip, each vertex after the second adds a triangle, and the vertex order flips from one
  // to the next. The device has to undo that flip; otherwise every second triangle would face away
  // and be culled. Six vertices give four triangles, all drawn.
  for (int i = 0; i < 6; ++i) {
    v[i] = {-1.5f + 0.5f * static_cast<float>(i), (i % 2 == 0) ? -1.0f : 1.0f, 5.0f, 0, 0, 0,
            0, 0};
  }
  rig.device->BeginScene();
  EXPECT_TRUE(rig.device->DrawPrimitive(platform::PrimitiveType::kTriangleStrip,
                                        platform::VertexType::kUnlit, v, 6, 8));
  rig.device->EndScene();
  EXPECT_EQ(rig.device->Stats().drawn, 4u);
  EXPECT_EQ(rig.device->Stats().culled, 0u);
}

// Textures and materials are shared objects, and a device knows them by number. Neither side may
// rely on the other living longer, so both orders of destruction are tried.
TEST(Device3D, TextureAndMaterialHandlesSurviveEitherSideGoingFirst) {
  auto tex = platform::Texture3D::Create(8, 8);
  auto mat = platform::Material3D::Create();
  platform::MaterialDesc d;
  d.ambient = {1.0f, 0.0f, 0.0f, 1.0f};
  mat->SetDesc(d);
  uint32_t oldTexture = 0, oldMaterial = 0;
  {
    Rig first;
    oldTexture = first.device->RegisterTexture(tex);
    oldMaterial = first.device->RegisterMaterial(mat);
    EXPECT_NE(oldTexture, 0u);
    EXPECT_EQ(first.device->RegisterTexture(tex), oldTexture);  // one handle per device
  }  // the device goes first: the objects stay usable
  Rig second;
  const uint32_t newTexture = second.device->RegisterTexture(tex);
  // A new device must not hand out the old number again, or a stale handle would pick up an
  // unrelated texture.
  EXPECT_NE(newTexture, oldTexture);
  // A stale handle on the new device draws as "no texture / no material":
  // white.
  second.device->BeginScene();
  second.device->SetRenderState(RenderState::kTextureHandle, oldTexture);
  second.device->SetLightState(LightState::kMaterial, oldMaterial);
  // The three rectangles lie at depths 5, 4 and 3. The Rig has depth testing on, so each must be
  // nearer than the last to replace its pixels.
  EXPECT_TRUE(second.Rect(-1, 1, 1, -1, 5.0f));
  EXPECT_EQ(second.At(320, 190), 0xFFFF);
  // The objects go first while the device still holds their handles.
  second.device->SetLightState(LightState::kMaterial, second.device->RegisterMaterial(mat));
  second.device->SetRenderState(RenderState::kTextureHandle, 0);
  EXPECT_TRUE(second.Rect(-1, 1, 1, -1, 4.0f));
  EXPECT_EQ(second.At(320, 190), Rgb565(255, 0, 0));
  second.device->SetRenderState(RenderState::kTextureHandle, newTexture);
  // These are the last owning references. The device does not keep the objects alive, so its
  // handles lead nowhere and the next draw is white again.
  tex.reset();
  mat.reset();
  EXPECT_TRUE(second.Rect(-1, 1, 1, -1, 3.0f));
  EXPECT_EQ(second.At(320, 190), 0xFFFF);
  second.device->EndScene();
}

TEST(Device3D, EmptyOrOversizedTexturesAreRefused) {
  EXPECT_EQ(platform::Texture3D::Create(0, 8), nullptr);
  EXPECT_EQ(platform::Texture3D::Create(8, 0), nullptr);
  EXPECT_EQ(platform::Texture3D::Create(-4, 8), nullptr);
  // One past the largest allowed side is refused, while 1 x 1 below is the smallest texture
  // accepted.
  EXPECT_EQ(platform::Texture3D::Create(platform::Texture3D::kMaxSize + 1, 8), nullptr);
  EXPECT_NE(platform::Texture3D::Create(1, 1), nullptr);
  EXPECT_EQ(platform::DepthBuffer3D::Create(0, 0), nullptr);
}

TEST(Device3D, NonPowerOfTwoTexturesWrapToo) {
  Rig rig;
  auto tex = platform::Texture3D::Create(10, 3);
  int32_t pitch = 0;
  uint8_t* p = tex->Lock(&pitch);
  for (int y = 0; y < 3; ++y) {
    // Rows are pitch bytes apart, which need not equal the width. The values run from 1 to 30, and
    // each one selects its own palette colour, so a wrong column or row shows as a wrong colour.
    for (int x = 0; x < 10; ++x) p[y * pitch + x] = static_cast<uint8_t>(1 + x + 10 * y);
  }
  tex->Unlock();
  platform::TexturePaletteEntry pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = DistinctEntry(i);
  tex->SetPalette(pal, 256);
  rig.device->BeginScene();
  rig.device->SetRenderState(RenderState::kTextureHandle, rig.device->RegisterTexture(tex));
  // 320 pixels wide, u from -1 to 2: each texel is 320 / 30 pixels.
  rig.Rect(-1.25f, 1.25f, 1.0f, -1.0f, 5.0f, -1.0f, 0.0f, 2.0f, 1.0f);
  rig.device->EndScene();
  for (int i = 0; i < 30; ++i) {
    const int x = 160 + static_cast<int>((i + 0.5) * 320.0 / 30.0);
    const auto e = DistinctEntry(1 + i % 10);
    EXPECT_EQ(rig.At(x, 140), Rgb565(e.red, e.green, e.blue)) << i;
  }
}

TEST(Device3D, PalettisedTargetDrawsNothingButSucceeds) {
  // One byte per pixel, filled with 7, so a write of another value into the buffer would be
  // noticed.
  std::vector<uint8_t> mem(32 * 32, 7);
  platform::RenderTarget t{mem.data(), 32, 32, 32, 4};
  auto dev = platform::Device3D::Create(t);
  ASSERT_TRUE(dev);
  platform::ViewportDesc v{0, 0, 32, 32, -0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
  ASSERT_TRUE(dev->SetViewport(v));
  platform::UnlitVertex q[3] = {
      {-1, 1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0}, {-1, -1, 1, 0, 0, 0, 0, 0}};
  dev->BeginScene();
  EXPECT_TRUE(dev->DrawPrimitive(platform::PrimitiveType::kTriangleList,
                                 platform::VertexType::kUnlit, q, 3, 8));
  dev->EndScene();
  for (uint8_t b : mem) EXPECT_EQ(b, 7);
}

TEST(Device3D, DepthBufferMustMatchTheTarget) {
  Rig rig(false);
  // The target is 640 x 480, so a smaller depth buffer is refused, and so is null. After both, the
  // device still has no depth and a depth clear fails.
  EXPECT_FALSE(rig.device->AttachDepthBuffer(platform::DepthBuffer3D::Create(320, 240)));
  EXPECT_FALSE(rig.device->AttachDepthBuffer(nullptr));
  EXPECT_FALSE(rig.device->HasDepth());
  const platform::PixelRect r{0, 0, 10, 10};
  EXPECT_FALSE(rig.device->ClearDepth(&r, 1));
  // Without a depth buffer the z states change nothing: later draws win.
  rig.device->SetRenderState(RenderState::kZEnable, 1);
  rig.device->BeginScene();
  rig.UseColour(1, 0, 0);
  rig.Rect(-1, 1, 1, -1, 5.0f);
  rig.UseColour(0, 0, 1);
  // Farther away than the red rectangle, so a working depth test would hide it. It shows because
  // there is nothing to compare with.
  rig.Rect(-1, 1, 1, -1, 20.0f);
  rig.device->EndScene();
  EXPECT_EQ(rig.At(320, 190), Rgb565(0, 0, 255));
}

TEST(Device3D, ViewportObjectSetsTheViewAndClearsDepth) {
  Rig rig;
  // This object holds no view of its own as far as the test can tell: what it sets is read back
  // from the device.
  platform::Viewport3D vp(rig.device.get());
  platform::ViewportDesc d = rig.device->Viewport();
  d.height = 100;
  // Dividing by 640 keeps the vertical scale equal to the horizontal one, where a clip width of 1
  // spans 640 pixels. Half the clip height as the top edge keeps the view centred on the axis.
  d.clipHeight = 100.0f / 640.0f;
  d.clipY = d.clipHeight / 2.0f;
  EXPECT_TRUE(vp.SetViewport2(d));
  EXPECT_EQ(rig.device->Viewport().height, 100);
  d.width = 0;
  EXPECT_FALSE(vp.SetViewport2(d));
  rig.device->BeginScene();
  rig.UseColour(1, 1, 1);
  // Far larger than the view, so the viewport does the cutting: row 99 is the last one painted and
  // row 100 stays background.
  rig.Rect(-100, 100, 100, -100, 5.0f);
  rig.device->EndScene();
  EXPECT_EQ(rig.At(10, 99), 0xFFFF);
  EXPECT_EQ(rig.At(10, 100), kBackground);
  const platform::PixelRect r{0, 0, 20, 20};
  // The rectangle's right and bottom edges are exclusive. Depth at (19, 19) returns to the far
  // value 0xFFFF, while (20, 20) keeps what the draw wrote.
  EXPECT_TRUE(vp.Clear(&r, 1, platform::Viewport3D::kClearDepth));
  EXPECT_EQ(rig.depth->At(19, 19), 0xFFFF);
  EXPECT_LT(rig.depth->At(20, 20), 0xFFFF);
}

TEST(Device3D, ForeignDepthMemoryIsUsedInPlace) {
  Rig rig(false);
  // Each row has 8 spare values after the visible 640, so the pitch is 1296 bytes. A device that
  // assumed tightly packed rows would write in the wrong places.
  std::vector<uint16_t> z(static_cast<size_t>(kWidth + 8) * kHeight, 0xFFFF);
  platform::DepthTarget t{z.data(), kWidth, kHeight, (kWidth + 8) * 2};
  ASSERT_TRUE(rig.device->SetDepthTarget(t));
  platform::DepthTarget narrow = t;
  narrow.pitch = kWidth;  // shorter than a row
  // 640 bytes hold only half a row of 16-bit values. The refusal leaves the earlier target
  // attached, as the depth written below shows.
  EXPECT_FALSE(rig.device->SetDepthTarget(narrow));
  rig.device->SetRenderState(RenderState::kZEnable, 1);
  rig.device->SetRenderState(RenderState::kZWriteEnable, 1);
  rig.device->BeginScene();
  EXPECT_FALSE(rig.device->SetDepthTarget(t));  // not inside a scene
  rig.UseColour(1, 1, 1);
  rig.Rect(-1, 1, 1, -1, 5.0f);
  rig.device->EndScene();
  // The rectangle covers the view's centre, so its depth must have arrived in the caller's own
  // memory, at row 190 with a step of 648 values.
  EXPECT_LT(z[static_cast<size_t>(190) * (kWidth + 8) + 320], 0xFFFF);
  EXPECT_EQ(z[static_cast<size_t>(190) * (kWidth + 8) + kWidth + 4], 0xFFFF);  // padding
}

TEST(Device3D, WrapOfOtherSizesIsExactOverTheTexelRange) {
  uint32_t seed = 1;
  for (uint32_t size = 1; size <= 4096; ++size) {
    // 2^32 divided by the size and rounded up, the factor that Wrap takes along with the size. For
    // size 10 it is 429,496,730.
    const uint64_t magic = ((uint64_t{1} << 32) + size - 1) / size;
    for (int k = 0; k < 64; ++k) {
      seed = seed * 1664525u + 1013904223u;
      // The first round for each size uses the largest texel number the rasteriser allows, where
      // rounding errors would weigh most. The others are 20-bit pseudo-random numbers, the same on
      // each run.
      const uint32_t n = k == 0 ? static_cast<uint32_t>(platform::raster::kMaxTexel) : seed >> 12;
      ASSERT_EQ(platform::raster::Wrap(n, size, magic), n % size) << n << " " << size;
    }
  }
}

TEST(Device3D, RandomGeometryNeverWritesOutsideTheView) {
  // Wild matrices, positions and texture coordinates, including NaN,
  // infinities, huge values and exact duplicates, into a small view in the
  // middle of the target: every pixel and depth value outside the view stays
  // as it was.
  Rig rig;
  // Only the pixel window changes. It covers columns 100 to 399 and rows 50 to 249, the same
  // bounds the final loop tests.
  platform::ViewportDesc v = rig.device->Viewport();
  v.x = 100;
  v.y = 50;
  v.width = 300;
  v.height = 200;
  ASSERT_TRUE(rig.device->SetViewport(v));
  auto tex = platform::Texture3D::Create(12, 8);
  tex->SetColourKey(0, 3);
  uint32_t seed = 99;
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence on
  // each run, so a failure can be repeated.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  auto value = [&]() -> float {
    const uint32_t r = next();
    // The low four bits choose the kind of number: 4 cases in 16 are extreme and the rest are
    // ordinary.
    switch (r % 16) {
      case 0:
        return std::numeric_limits<float>::quiet_NaN();
      case 1:
        return std::numeric_limits<float>::infinity() * ((r & 16) ? 1.0f : -1.0f);
      case 2:
        return ((r & 32) ? 1e30f : -1e30f) * static_cast<float>((r >> 8) % 7);
      case 3:
        return 1e-30f * static_cast<float>(r >> 20);
      default:
        // The upper 24 bits become a fraction from 0 up to but not including 1, which is then
        // moved to the range -20 to 20.
        return (static_cast<float>(r >> 8) / 16777216.0f - 0.5f) * 40.0f;
    }
  };
  rig.device->BeginScene();
  for (int draw = 0; draw < 400; ++draw) {
    float m[16];
    for (float& f : m) f = (next() % 4 == 0) ? value() : 0.0f;
    // Fixed after the random fill, so that the main axes keep their scale and part of the geometry
    // still reaches the view.
    m[0] = m[5] = 1.0f;
    m[10] = m[11] = 1.0f;
    // Only every third draw sets a new world matrix. The two after it reuse that one with fresh
    // vertices.
    if (draw % 3 == 0) rig.device->SetTransform(platform::TransformState::kWorld, m);
    rig.device->SetRenderState(RenderState::kTextureHandle,
                               (draw & 1) ? rig.device->RegisterTexture(tex) : 0);
    // Depth testing changes every two draws and texturing every draw, so four draws in a row cover
    // all the pairings.
    rig.device->SetRenderState(RenderState::kZEnable, (draw >> 1) & 1);
    platform::UnlitVertex verts[12];
    for (auto& vert : verts) {
      // The added 3 moves ordinary depths to between -17 and 23, putting points both behind and in
      // front of the viewer, so triangles cross the near plane.
      vert = {value(), value(), value() + 3.0f, 0, 0, 0, value(), value()};
      if (next() % 5 == 0) vert = verts[next() % 12];
    }
    uint16_t idx[30];
    // Gives 0 to 13 for 12 vertices, so 12 and 13 are out of range and exercise the index check as
    // well.
    for (auto& i : idx) i = static_cast<uint16_t>(next() % 14);
    rig.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                     platform::VertexType::kUnlit, verts, 12, idx, 30, 8);
  }
  rig.device->EndScene();
  int inside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= 100 && x < 400 && y >= 50 && y < 250;
      if (in) {
        // Counts changed pixels in the view. Without the checks at the end, a device that drew
        // nothing at all would also leave the outside untouched and pass.
        inside += rig.At(x, y) != kBackground;
        continue;
      }
      ASSERT_EQ(rig.At(x, y), kBackground) << x << "," << y;
      ASSERT_EQ(rig.depth->At(x, y), 0xFFFF) << x << "," << y;
    }
  }
  EXPECT_GT(inside, 0);
  // Requires both outcomes, so the run is known to have included rejected triangles as well as
  // drawn ones.
  EXPECT_GT(rig.device->Stats().invalid, 0u);
  EXPECT_GT(rig.device->Stats().drawn, 0u);
}
