/*
 * Drives the Direct3D video driver on a scripted display system and checks device states, object
 * descriptions and pixels read back from the 16-bit back buffer. A test starts the driver, usually
 * sets the game's view, draws squares between BeginScene and EndScene, and then samples the
 * result. Scenes and back buffer locks exclude each other, so pixels can be read only after the
 * scene has ended. The display system's capabilities have to be set before the driver starts.
 * Texture and material handles may outlive the device that made them, and even the driver.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "graphics/bitmap.h"
#include "graphics/pixel_buffer.h"
#include "graphics/video/direct3d_video_driver.h"
#include "platform/display/headless_display.h"
#include "support/scripted_display_system.h"

using platform::LightState;
using platform::RenderState;

namespace {

// Holds the display system, the current mode and the driver. The driver works on the same info
// that the tests pass to the lock, fill and depth calls, so info has to follow each change of
// mode.
class Direct3DTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDisplaySystem(&sys); }
  void TearDown() override {
    // The driver goes while its display system is still installed; the system is then taken out
    // because sys dies with the fixture.
    driver.reset();
    platform::SetDisplaySystem(nullptr);
  }

  // The game's 3-D mode: 640 x 480 x 16 windowed, optionally with depth.
  static VideoInfo Mode3D(bool depth) {
    VideoInfo info;
    info.width = 640;
    info.height = 480;
    info.bitsPerPixel = 16;
    info.requestFlags = kVideo3DSurfaces | kVideoSystemMemory | (depth ? kVideoZBuffer : 0u);
    return info;
  }

  bool Start(bool depth = true) {
    info = Mode3D(depth);
    // The driver is new on each call, so a test can change sys.caps3D and start again. The
    // assignment builds the new driver before it deletes an old one; a test that loops resets the
    // pointer itself first.
    driver = std::make_unique<Direct3DVideoDriver>();
    return driver->Init(&info);
  }

  // The view the game sets after entering 3-D mode.
  void GameView() {
    // The view is 380 high, which puts its centre at (320, 190), the pixel most tests sample. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    const Rect view{0, 0, 640, 380};
    ASSERT_TRUE(driver->SetViewport(&view));
    driver->SetProjection(1.0f, 55.0f);
  }

  uint16_t Pixel(int x, int y) {
    // Locking fails while a scene is open, so call this after EndScene. The unlock matters as
    // much: a back buffer left locked would make the next BeginScene fail.
    EXPECT_TRUE(driver->LockBack(&info));
    PixelBuffer pb;
    EXPECT_TRUE(driver->GetPixelBuffer(&pb));
    uint16_t v = 0;
    std::memcpy(&v, pb.PixelAddress(x, y), 2);
    driver->UnlockBack(&info);
    return v;
  }

  // An upright square of side 2s facing the camera at depth z round (cx, cy).
  bool Square(float cx, float cy, float s, float z, bool lit = false) {
    // Corners are top left, top right, bottom left, bottom right. The triangles 0-1-2 and 2-1-3
    // share the diagonal and both run clockwise as the camera sees them.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    if (lit) {
      Vertex3D v[4];
      v[0].SetPosition(cx - s, cy + s, z);
      v[1].SetPosition(cx + s, cy + s, z);
      v[2].SetPosition(cx - s, cy - s, z);
      v[3].SetPosition(cx + s, cy - s, z);
      // Texture coordinates run from 0 to 1 rightwards and downwards; the ones not set here count
      // on the vertex starting at 0.
      v[1].u = v[3].u = 1.0f;
      v[2].v = v[3].v = 1.0f;
      return driver->DrawIndexedLit(v, 4, idx, 2);
    }
    MeshVertex v[4];
    v[0].SetPosition(cx - s, cy + s, z);
    v[1].SetPosition(cx + s, cy + s, z);
    v[2].SetPosition(cx - s, cy - s, z);
    v[3].SetPosition(cx + s, cy - s, z);
    v[1].SetUV(1, 0);
    v[2].SetUV(0, 1);
    v[3].SetUV(1, 1);
    return driver->DrawIndexed(v, 4, idx, 2);
  }

  test_support::ScriptedDisplaySystem sys;
  VideoInfo info;
  std::unique_ptr<Direct3DVideoDriver> driver;
};

uint16_t Rgb565(int r, int g, int b) {
  // Format 8 is the one the bitmaps here use for 5-6-5, so the result compares directly with what
  // Pixel returns.
  return static_cast<uint16_t>(platform::NativePixel(8, static_cast<uint8_t>(r),
                                                     static_cast<uint8_t>(g),
                                                     static_cast<uint8_t>(b)));
}

}  // namespace

TEST_F(Direct3DTest, StartUpReleaseAndResetWithAndWithoutDepth) {
  ASSERT_TRUE(Start(true));
  EXPECT_NE(driver->device, nullptr);
  EXPECT_NE(driver->viewport3D, nullptr);
  EXPECT_TRUE(driver->GetStateFlags() & kVideoState3DDevice);
  EXPECT_TRUE(driver->GetStateFlags() & kVideoStateZBuffer);
  EXPECT_TRUE(driver->zEnabled);
  EXPECT_TRUE(driver->device->HasDepth());
  EXPECT_EQ(driver->device->Viewport().width, 640);
  EXPECT_EQ(driver->device->Viewport().height, 480);
  // Depth goes off, on, off over the three cycles. As the start was with depth, each reset changes
  // the setting, and both directions are covered.
  for (int cycle = 0; cycle < 3; ++cycle) {
    const bool depth = cycle % 2 == 1;
    info = Mode3D(depth);
    ASSERT_TRUE(driver->Reset(&info)) << cycle;
    ASSERT_NE(driver->device, nullptr);
    EXPECT_TRUE(driver->GetStateFlags() & kVideoState3DDevice);
    EXPECT_EQ((driver->GetStateFlags() & kVideoStateZBuffer) != 0, depth);
    EXPECT_EQ(driver->zEnabled, depth);
    EXPECT_EQ(driver->device->GetRenderState(RenderState::kZEnable), depth ? 1u : 0u);
    EXPECT_EQ(driver->device->GetRenderState(RenderState::kZWriteEnable), depth ? 1u : 0u);
    EXPECT_EQ(driver->zBuffer != nullptr, depth);
    // The device can draw after every rebuild.
    GameView();
    ASSERT_TRUE(driver->BeginScene());
    // A square of half side 1 at depth 5 reaches 640 * 1 / 5 = 128 pixels from the centre. With no
    // material or texture set it comes out white.
    EXPECT_TRUE(Square(0, 0, 1, 5));
    ASSERT_TRUE(driver->EndScene());
    EXPECT_EQ(Pixel(320, 190), 0xFFFF);
  }
  // Releasing 3-D drops the device and viewport but leaves the driver standing; it is Shutdown
  // that clears the state flags.
  EXPECT_TRUE(driver->Release3D());
  EXPECT_EQ(driver->device, nullptr);
  EXPECT_EQ(driver->viewport3D, nullptr);
  EXPECT_FALSE(driver->BeginScene());
  EXPECT_TRUE(driver->Shutdown());
  EXPECT_EQ(driver->GetStateFlags(), 0u);
}

TEST_F(Direct3DTest, FixedStatesAreSetAtStartUp) {
  ASSERT_TRUE(Start(true));
  // This refers to the device itself, so it holds only until a reset or release replaces that
  // device.
  const platform::Device3D& d = *driver->device;
  struct Case {
    RenderState s;
    uint32_t v;
  } cases[] = {
      {RenderState::kShadeMode, 1},       {RenderState::kTexturePerspective, 1},
      {RenderState::kZEnable, 1},         {RenderState::kZWriteEnable, 1},
      {RenderState::kZFunc, 4},           {RenderState::kTextureMapBlend, 1},
      {RenderState::kTextureMin, 3},      {RenderState::kTextureMag, 3},
      {RenderState::kFillMode, 3},        {RenderState::kDitherEnable, 0},
      {RenderState::kSpecularEnable, 0},  {RenderState::kAntialias, 0},
      {RenderState::kFogEnable, 0},       {RenderState::kFogColour, 0},
      {RenderState::kStippledAlpha, 1},   {RenderState::kMonoEnable, 1},
      {RenderState::kColourKeyEnable, 1}, {RenderState::kTextureHandle, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(d.GetRenderState(c.s), c.v) << static_cast<int>(c.s);
  EXPECT_EQ(d.GetLightState(LightState::kColourModel), 1u);
  EXPECT_EQ(d.GetLightState(LightState::kAmbient), 0xFFFFFFFFu);
  EXPECT_EQ(d.GetLightState(LightState::kFogMode), 0u);
  EXPECT_FALSE(d.InScene());
}

TEST_F(Direct3DTest, CapabilityLinesFollowTheDevice) {
  // The driver reads the capabilities during Init, so they have to be in place before Start.
  sys.caps3D.textureCaps = platform::caps::kTexturePow2 | platform::caps::kTextureSquareOnly;
  sys.caps3D.filterCaps = platform::caps::kFilterNearest;
  sys.caps3D.rasterCaps = platform::caps::kRasterSubPixelX;
  ASSERT_TRUE(Start(false));
  EXPECT_EQ(driver->deviceDesc.textureCaps, sys.caps3D.textureCaps);
  // The whole list is compared, so order, line ends and the absence of further debug lines all
  // count.
  const std::vector<std::string> want = {
      "Only power of 2 texture sizes are supported.\n",
      "Only square texture sizes are supported.\n",
      "Nearest point texture filtering is supported\n",
      "Sub pixel x accuracy supported.\n",
  };
  EXPECT_EQ(sys.debugLines, want);
}

TEST_F(Direct3DTest, ZBufferSwitchSetsStatesOnlyOnChangeAndOnlyWithDepth) {
  ASSERT_TRUE(Start(false));
  EXPECT_FALSE(driver->zEnabled);
  // Without a depth buffer the driver remembers the wish in zEnabled but leaves both device states
  // at 0.
  driver->EnableZBuffer(true);
  EXPECT_TRUE(driver->zEnabled);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZEnable), 0u);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZWriteEnable), 0u);

  info = Mode3D(true);
  ASSERT_TRUE(driver->Reset(&info));
  ASSERT_TRUE(driver->zEnabled);
  // The same value sets nothing: a state changed behind the driver's back
  // stays as it is.
  driver->device->SetRenderState(RenderState::kZWriteEnable, 0);
  driver->EnableZBuffer(true);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZWriteEnable), 0u);
  // A real change reaches the device again, and switching back on restores the write state that
  // was cleared above.
  driver->EnableZBuffer(false);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZEnable), 0u);
  driver->EnableZBuffer(true);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZEnable), 1u);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kZWriteEnable), 1u);
}

TEST_F(Direct3DTest, ViewportMappingAndEmptyViewport) {
  ASSERT_TRUE(Start(true));
  struct Case {
    Rect r;
    float clipY, clipHeight;
  } cases[] = {{{0, 0, 640, 380}, 0.296875f, 0.59375f}, {{0, 0, 640, 480}, 0.375f, 0.75f}};
  // The clip volume is 1 wide and height / width high, centred on 0: 380 / 640 = 0.59375 with its
  // top at 0.296875, and 480 / 640 = 0.75 with its top at 0.375. One unit is thus 640 pixels both
  // ways, which keeps squares square.
  for (const Case& c : cases) {
    ASSERT_TRUE(driver->SetViewport(&c.r));
    const platform::ViewportDesc& v = driver->device->Viewport();
    EXPECT_EQ(v.x, c.r.left);
    EXPECT_EQ(v.width, c.r.right - c.r.left);
    EXPECT_EQ(v.height, c.r.bottom - c.r.top);
    EXPECT_FLOAT_EQ(v.clipX, -0.5f);
    EXPECT_FLOAT_EQ(v.clipWidth, 1.0f);
    EXPECT_FLOAT_EQ(v.clipY, c.clipY);
    EXPECT_FLOAT_EQ(v.clipHeight, c.clipHeight);
    EXPECT_FLOAT_EQ(v.minZ, 0.0f);
    EXPECT_FLOAT_EQ(v.maxZ, 1.0f);
  }
  // An empty viewport fails but the display stays up with its last view.
  const Rect empty{10, 10, 10, 50};
  const Rect inverted{0, 0, -640, 380};
  // Width 0, width -640 and a null rectangle are all refused without touching the device, so the
  // height stays 480 from the second case above.
  EXPECT_FALSE(driver->SetViewport(&empty));
  EXPECT_FALSE(driver->SetViewport(&inverted));
  EXPECT_FALSE(driver->SetViewport(nullptr));
  EXPECT_NE(driver->device, nullptr);
  EXPECT_TRUE(driver->GetStateFlags() & kVideoPhaseReady);
  EXPECT_EQ(driver->device->Viewport().height, 480);
  EXPECT_TRUE(driver->LockBack(&info));
  EXPECT_TRUE(driver->UnlockBack(&info));
}

TEST_F(Direct3DTest, TheGameViewPutsViewSpaceWhereSpritesGo) {
  // The sprites of the 3-D games are placed at x = 320 + 640 x / w and
  // y = 190 - 640 y / w; the models must land on the same pixels, and
  // nothing is drawn below the view.
  ASSERT_TRUE(Start(true));
  GameView();
  // A background that is neither black nor white shows exactly which pixels the white squares
  // cover.
  ASSERT_TRUE(driver->FillBack(&info, 0x1234));
  ASSERT_TRUE(driver->BeginScene());
  // With w = 4 the left edge is 320 + 640 * 0.25 / 4 = 360 and the top 190 - 640 * 0.5 / 4 = 110.
  // Right and bottom edges are exclusive, so 399 and 149 are the last pixels covered.
  EXPECT_TRUE(Square(0.375f, 0.375f, 0.125f, 4.0f));  // 360..400 x 110..150
  // The top lies at 190 + 640 * 1 / 4 = 350 and the bottom would be at 990; the viewport cuts it
  // after row 379.
  EXPECT_TRUE(Square(0.0f, -3.0f, 2.0f, 4.0f));       // runs past y = 380
  ASSERT_TRUE(driver->EndScene());
  EXPECT_EQ(Pixel(360, 110), 0xFFFF);
  EXPECT_EQ(Pixel(399, 149), 0xFFFF);
  EXPECT_EQ(Pixel(359, 110), 0x1234);
  EXPECT_EQ(Pixel(400, 130), 0x1234);
  EXPECT_EQ(Pixel(360, 109), 0x1234);
  EXPECT_EQ(Pixel(360, 150), 0x1234);
  EXPECT_EQ(Pixel(320, 379), 0xFFFF);
  EXPECT_EQ(Pixel(320, 380), 0x1234);
}

TEST_F(Direct3DTest, MaterialsAndTheirColours) {
  ASSERT_TRUE(Start(true));
  GameView();
  const ColorF red(1.0f, 0.0f, 0.0f, 0.5f);
  // The second argument scales the colour into the emissive part, alpha included: 1.0 * 0.5 = 0.5
  // and 0.5 * 0.5 = 0.25. The third gives the power, here 2.0 to 40.
  std::unique_ptr<MaterialHandle> plain(driver->CreateMaterial(&red, 0.5f, 2.0f, nullptr));
  ASSERT_TRUE(plain);
  const platform::MaterialDesc& d = plain->material->Desc();
  EXPECT_FLOAT_EQ(d.diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(d.diffuse.g, 0.0f);
  EXPECT_FLOAT_EQ(d.ambient.a, 0.5f);
  EXPECT_FLOAT_EQ(d.specular.r, 1.0f);
  EXPECT_FLOAT_EQ(d.specular.a, 0.5f);
  EXPECT_FLOAT_EQ(d.emissive.r, 0.5f);
  EXPECT_FLOAT_EQ(d.emissive.a, 0.25f);
  EXPECT_FLOAT_EQ(d.power, 40.0f);
  EXPECT_EQ(d.textureHandle, 0u);
  EXPECT_EQ(d.rampSize, 1u);

  // A textured material is white whatever its colour; the colour's alpha
  // survives in the specular alpha only.
  Bitmap pic(8, 8, 4);
  std::unique_ptr<TextureHandle> tex(driver->CreateTexture(&pic, false));
  ASSERT_TRUE(tex);
  std::unique_ptr<MaterialHandle> textured(driver->CreateMaterial(&red, 0.0f, 0.0f, tex.get()));
  const platform::MaterialDesc& t = textured->material->Desc();
  EXPECT_FLOAT_EQ(t.diffuse.g, 1.0f);
  EXPECT_FLOAT_EQ(t.ambient.a, 1.0f);
  EXPECT_FLOAT_EQ(t.specular.a, 0.5f);
  EXPECT_EQ(t.textureHandle, tex->handle);

  // Flat colour of an untextured draw; null material and texture give 0.
  const ColorF green(0.0f, 1.0f, 0.0f, 1.0f);
  std::unique_ptr<MaterialHandle> g(driver->CreateMaterial(&green, 0.0f, 0.0f, nullptr));
  driver->SetMaterial(g.get());
  // With no texture selected, the colour of the draw below comes from the material alone.
  driver->SetTexture(nullptr);
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 1, 5, true));
  ASSERT_TRUE(driver->EndScene());
  EXPECT_EQ(Pixel(320, 190), Rgb565(0, 255, 0));
  EXPECT_EQ(driver->device->GetLightState(LightState::kMaterial), g->handle);
  driver->SetTexture(tex.get());
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kTextureHandle), tex->handle);
  driver->SetMaterial(nullptr);
  driver->SetTexture(nullptr);
  EXPECT_EQ(driver->device->GetLightState(LightState::kMaterial), 0u);
  EXPECT_EQ(driver->device->GetRenderState(RenderState::kTextureHandle), 0u);
  EXPECT_EQ(driver->CreateMaterial(nullptr, 0, 0, nullptr), nullptr);
}

TEST_F(Direct3DTest, TextureSizeRulesForEveryCapabilityCombination) {
  struct Case {
    uint32_t caps;
    int w, h, wantW, wantH;
  } cases[] = {
      {0, 100, 20, 100, 20},
      {0, 5, 3, 8, 3},
      {platform::caps::kTexturePow2, 100, 20, 128, 32},
      {platform::caps::kTexturePow2, 5, 3, 8, 4},
      {platform::caps::kTexturePow2, 1, 1, 8, 2},
      {platform::caps::kTextureSquareOnly, 100, 20, 100, 100},
      {platform::caps::kTextureSquareOnly, 5, 3, 8, 8},
      {platform::caps::kTexturePow2 | platform::caps::kTextureSquareOnly, 100, 20, 128, 128},
      {platform::caps::kTexturePow2 | platform::caps::kTextureSquareOnly, 5, 3, 8, 8},
  };
  // Width is at least 8 under every rule, while height has no such minimum: 5 x 3 stays 3 high
  // without capabilities. Powers of two round up, 100 x 20 to 128 x 32, and a height of 1 becomes
  // 2. Square-only devices take the larger side for both, 100 x 100, and with both rules that side
  // is rounded as well, 128 x 128.
  for (const Case& c : cases) {
    sys.caps3D.textureCaps = c.caps;
    ASSERT_TRUE(Start(false));
    Bitmap pic(c.w, c.h, 4);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) pic.pixels[y * pic.pitch + x] = static_cast<uint8_t>(x);
    }
    std::unique_ptr<TextureHandle> t(driver->CreateTexture(&pic, false));
    ASSERT_TRUE(t) << c.caps << " " << c.w;
    // CreateTexture rescales the caller's bitmap itself, so the picture changes size along with
    // the texture.
    EXPECT_EQ(pic.width, c.wantW) << c.caps << " " << c.w << "x" << c.h;
    EXPECT_EQ(pic.height, c.wantH) << c.caps << " " << c.w << "x" << c.h;
    EXPECT_EQ(t->texture->Width(), c.wantW);
    EXPECT_EQ(t->texture->Height(), c.wantH);
    // The rows were copied: the first row of the (rescaled) picture.
    EXPECT_EQ(std::memcmp(t->texture->Texels(), pic.pixels, static_cast<size_t>(c.wantW)), 0);
    // The next pass needs a driver started with its own capabilities. The texture handle t is
    // destroyed only after this, at the end of the pass, so it outlives its driver.
    driver.reset();
  }
}

TEST_F(Direct3DTest, TexturePaletteColourKeyAndTexelColour) {
  ASSERT_TRUE(Start(true));
  GameView();
  Bitmap pic(8, 8, 4);
  std::memset(pic.pixels, 1, static_cast<size_t>(pic.pitch) * 8);
  for (int y = 0; y < 8; ++y) pic.pixels[y * pic.pitch] = 0;  // column 0 keyed
  std::unique_ptr<TextureHandle> ramp(driver->CreateTexture(&pic, true));
  ASSERT_TRUE(ramp);
  EXPECT_TRUE(ramp->texture->HasColourKey());
  // A picture without a palette gets a ramp: entry i is i * 8, i * 16, i * 32, each modulo 256.
  // Entry 8 has blue 256, which wraps to 0, and entry 32 wraps to black in all three.
  const auto& p = ramp->texture->Palette();
  EXPECT_EQ(p[1].red, 8);
  EXPECT_EQ(p[1].green, 16);
  EXPECT_EQ(p[1].blue, 32);
  EXPECT_EQ(p[8].red, 64);
  EXPECT_EQ(p[8].green, 128);
  EXPECT_EQ(p[8].blue, 0);
  EXPECT_EQ(p[32].red, 0);
  EXPECT_EQ(p[32].green, 0);
  EXPECT_EQ(p[32].blue, 0);

  // With the picture's own palette; index 1 is orange.
  Colour own[256];
  own[1] = Colour{255, 128, 0, 255};
  // The bitmap only borrows this array for the CreateTexture call. The pointer is taken back right
  // after, as own is destroyed before pic.
  pic.palette = own;
  std::unique_ptr<TextureHandle> pal(driver->CreateTexture(&pic, true));
  pic.palette = nullptr;
  ASSERT_TRUE(pal);
  EXPECT_EQ(pal->texture->Palette()[1].red, 255);
  ASSERT_TRUE(driver->FillBack(&info, 0x1234));
  driver->SetTexture(pal.get());
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 1, 5));  // 256 pixels: each texel 32 pixels
  ASSERT_TRUE(driver->EndScene());
  // The square covers x from 192 to 447, so the keyed column 0 is 192 to 223; 320 falls in column
  // 4, which has index 1.
  EXPECT_EQ(Pixel(200, 190), 0x1234);  // keyed column
  EXPECT_EQ(Pixel(320, 190), Rgb565(255, 128, 0));
}

TEST_F(Direct3DTest, BadPicturesMakeNoTexture) {
  ASSERT_TRUE(Start(true));
  Bitmap empty;
  Bitmap wide(16, 16, 8);  // 5-6-5, not palette indices
  EXPECT_EQ(driver->CreateTexture(nullptr, false), nullptr);
  EXPECT_EQ(driver->CreateTexture(&empty, false), nullptr);
  EXPECT_EQ(driver->CreateTexture(&wide, false), nullptr);
  // A refused picture keeps its size.
  EXPECT_EQ(wide.width, 16);
  driver->Release3D();
  Bitmap fine(8, 8, 4);
  EXPECT_EQ(driver->CreateTexture(&fine, false), nullptr);  // no device
  const ColorF white;
  EXPECT_EQ(driver->CreateMaterial(&white, 0, 0, nullptr), nullptr);
}

TEST_F(Direct3DTest, DrawsNeedAScene) {
  ASSERT_TRUE(Start(true));
  GameView();
  ASSERT_TRUE(driver->FillBack(&info, 0x1234));
  EXPECT_FALSE(Square(0, 0, 1, 5));
  EXPECT_FALSE(driver->EndScene());
  ASSERT_TRUE(driver->BeginScene());
  // A second begin is refused but leaves the first scene open, so the single EndScene below still
  // succeeds.
  EXPECT_FALSE(driver->BeginScene());
  // The back buffer is the scene's until it ends.
  EXPECT_FALSE(driver->LockBack(&info));
  EXPECT_TRUE(driver->EndScene());
  EXPECT_EQ(Pixel(320, 190), 0x1234);
  // A scene cannot start while the back buffer is locked for sprites.
  ASSERT_TRUE(driver->LockBack(&info));
  EXPECT_FALSE(driver->BeginScene());
  ASSERT_TRUE(driver->UnlockBack(&info));
  // Counts the device cannot take.
  MeshVertex v[3];
  const uint16_t idx[3] = {0, 1, 2};
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_FALSE(driver->DrawIndexed(v, 3, idx, -1));
  // Three indices a triangle would overflow a 32-bit count here; the driver has to refuse such a
  // number before it reads the index array.
  EXPECT_FALSE(driver->DrawIndexed(v, 3, idx, 0x7FFFFFFF));
  EXPECT_TRUE(driver->DrawIndexed(v, 3, idx, 1));  // degenerate: nothing drawn
  EXPECT_TRUE(driver->DrawTriangleList(v, 3));
  EXPECT_TRUE(driver->DrawTriangleStrip(v, 3));
  ASSERT_TRUE(driver->EndScene());
}

TEST_F(Direct3DTest, ScenesAndSpriteLocksAlternateInPaintersOrder) {
  // The worlds' depth-ordered pass: a far model, a sprite on the locked back
  // buffer, a nearer model, then sprites again, all in one picture.
  ASSERT_TRUE(Start(true));
  GameView();
  const Rect view{0, 0, 640, 380};
  driver->ClearZRect(&info, &view);
  const ColorF red(1, 0, 0, 1), blue(0, 0, 1, 1);
  std::unique_ptr<MaterialHandle> r(driver->CreateMaterial(&red, 0, 0, nullptr));
  std::unique_ptr<MaterialHandle> b(driver->CreateMaterial(&blue, 0, 0, nullptr));
  // Stands for a sprite blit: it takes and gives back the lock on its own, so it works only
  // between scenes. It writes colour only and leaves the depth as the models set it.
  auto sprite = [&](int x0, int y0, int x1, int y1, uint16_t c) {
    ASSERT_TRUE(driver->LockBack(&info));
    PixelBuffer pb;
    ASSERT_TRUE(driver->GetPixelBuffer(&pb));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) std::memcpy(pb.PixelAddress(x, y), &c, 2);
    }
    ASSERT_TRUE(driver->UnlockBack(&info));
  };
  ASSERT_TRUE(driver->BeginScene());
  driver->EnableZBuffer(true);
  driver->SetMaterial(r.get());
  EXPECT_TRUE(Square(0, 0, 4, 20));  // far red wall, 128 pixels each way
  ASSERT_TRUE(driver->EndScene());
  sprite(300, 170, 340, 210, 0x0F0F);  // covers the wall's middle
  ASSERT_TRUE(driver->BeginScene());
  driver->SetMaterial(b.get());
  // The patch reaches 640 * 0.05 / 2 = 16 pixels from the centre, x 304 to 335, inside the
  // sprite's 300 to 339. That leaves (302, 172) showing the sprite, while (320, 190) shows the
  // patch.
  EXPECT_TRUE(Square(0, 0, 0.05f, 2));  // a near blue patch over the sprite
  ASSERT_TRUE(driver->EndScene());
  sprite(0, 0, 8, 8, 0x7777);  // the nearest sprites last
  EXPECT_EQ(Pixel(200, 190), Rgb565(255, 0, 0));
  EXPECT_EQ(Pixel(302, 172), 0x0F0F);
  EXPECT_EQ(Pixel(320, 190), Rgb565(0, 0, 255));
  EXPECT_EQ(Pixel(4, 4), 0x7777);
}

TEST_F(Direct3DTest, HandlesMayBeDeletedAfterTheDeviceWasRebuilt) {
  ASSERT_TRUE(Start(true));
  GameView();
  Bitmap pic(16, 16, 4);
  std::memset(pic.pixels, 3, static_cast<size_t>(pic.pitch) * 16);
  // Plain pointers, because the moment of deletion is what this test is about.
  TextureHandle* tex = driver->CreateTexture(&pic, true);
  const ColorF c(0.2f, 0.4f, 0.6f, 1.0f);
  MaterialHandle* mat = driver->CreateMaterial(&c, 0, 0, tex);
  ASSERT_TRUE(tex && mat);
  driver->SetMaterial(mat);
  driver->SetTexture(tex);
  // Leaving 3-D mode resets the display before the world is deleted.
  VideoInfo twoD;
  twoD.width = 800;
  twoD.height = 600;
  twoD.bitsPerPixel = 16;
  twoD.requestFlags = kVideoSystemMemory | kVideoZBuffer;
  // The reset replaces the device while both handles are still selected and alive.
  ASSERT_TRUE(driver->Reset(&twoD));
  info = twoD;
  // The old handles mean nothing to the new device.
  driver->SetMaterial(mat);
  driver->SetTexture(tex);
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 1, 5));
  ASSERT_TRUE(driver->EndScene());
  delete mat;
  delete tex;
  // Drawing once more shows that the device kept no use of the deleted handles.
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 1, 5));
  ASSERT_TRUE(driver->EndScene());
  // And after the driver itself is gone.
  TextureHandle* late = driver->CreateTexture(&pic, false);
  ASSERT_TRUE(late);
  // The texture loses first its device and then its driver; deleting it afterwards must not reach
  // for either.
  driver->Shutdown();
  driver.reset();
  delete late;
}

TEST_F(Direct3DTest, DepthClearWorksOnTheDevicesDepth) {
  ASSERT_TRUE(Start(true));
  GameView();
  ASSERT_TRUE(driver->FillBack(&info, 0x1234));
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 1, 5));
  ASSERT_TRUE(driver->EndScene());
  // A farther square is hidden until the depth is cleared.
  const ColorF red(1, 0, 0, 1);
  std::unique_ptr<MaterialHandle> r(driver->CreateMaterial(&red, 0, 0, nullptr));
  driver->SetMaterial(r.get());
  ASSERT_TRUE(driver->BeginScene());
  // Twice the size at twice the distance covers the same pixels, 640 * 2 / 10 = 128 from the
  // centre, so only depth decides which square shows.
  EXPECT_TRUE(Square(0, 0, 2, 10));
  ASSERT_TRUE(driver->EndScene());
  EXPECT_EQ(Pixel(320, 190), 0xFFFF);
  const Rect view{0, 0, 640, 380};
  // The clear touches depth alone; the white square stays in the back buffer until the same red
  // square, now accepted, covers it.
  driver->ClearZRect(&info, &view);
  ASSERT_TRUE(driver->BeginScene());
  EXPECT_TRUE(Square(0, 0, 2, 10));
  ASSERT_TRUE(driver->EndScene());
  EXPECT_EQ(Pixel(320, 190), Rgb565(255, 0, 0));
}

TEST(Direct3DHelpers, SizeRuleAndRamp) {
  int32_t w = 0, h = 0;
  // 129 goes up to the next power of two, while 64 already is one and stays.
  TextureSizeFor(platform::caps::kTexturePow2, 129, 64, &w, &h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 64);
  TextureSizeFor(0, 3, 300, &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 300);
  // 255 * 8 = 2040, which is 248 modulo 256: the ramp wraps rather than stopping at 255.
  EXPECT_EQ(RampPaletteEntry(255).red, (255 * 8) % 256);
}
