// The world on the software 3-D device of the headless display, set up as
// the game's 3D mode is: the projection agrees with the device's pixels,
// and a picture stacks ground, models and sprites far to near.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "game/games3d/game_object.h"
#include "game/games3d/world3d.h"
#include "graphics/pixel_buffer.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/video/direct3d_video_driver.h"
#include "platform/display/headless_display.h"
#include "test_dirs.h"
#include "test_world.h"

using namespace world_test;

namespace {

constexpr wtbuild::Rgba kNearColour{0, 0, 255, 255};
constexpr wtbuild::Rgba kFarColour{255, 255, 0, 255};

class RealDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDisplaySystem(&sys);
    root = test_dirs::FreshDataRoot("games3d");
    ASSERT_TRUE(WriteTestArt(root, {{kSprite, kNearColour}, {kFarSprite, kFarColour}}));
    info.width = 640;
    info.height = 480;
    info.bitsPerPixel = 16;
    info.requestFlags = kVideo3DSurfaces | kVideoSystemMemory | kVideoZBuffer;
    driver = std::make_unique<Direct3DVideoDriver>();
    ASSERT_TRUE(driver->Init(&info));
    ASSERT_TRUE(driver->SetViewport(&World3D::kViewClip));
    driver->SetProjection(1.0f, 55.0f);
  }
  void TearDown() override {
    driver.reset();
    platform::SetDisplaySystem(nullptr);
  }

  // Clears the picture and the depth buffer as the application does
  // before the world renders.
  void ClearPicture() {
    ASSERT_TRUE(driver->ClearBack(&info));
    ASSERT_TRUE(driver->ClearZRect(&info, &World3D::kViewClip));
  }

  // The whole picture, copied out of the back buffer.
  void Snapshot() {
    ASSERT_TRUE(driver->LockBack(&info));
    PixelBuffer pb;
    ASSERT_TRUE(driver->GetPixelBuffer(&pb));
    view.assign(640 * 480, 0);
    for (int y = 0; y < 480; ++y) std::memcpy(&view[y * 640], pb.PixelAddress(0, y), 640 * 2);
    driver->UnlockBack(&info);
  }
  uint16_t Pixel(int x, int y) const { return view[y * 640 + x]; }

  // The box around every pixel of one value in the 3D view.
  Rect BoxOf(uint16_t value) const {
    Rect r{640, 380, 0, 0};
    for (int y = 0; y < 380; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (Pixel(x, y) != value) continue;
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
    }
    return r;
  }

  platform::HeadlessDisplaySystem sys;
  std::filesystem::path root;
  VideoInfo info;
  std::unique_ptr<Direct3DVideoDriver> driver;
  std::vector<uint16_t> view;
};

}  // namespace

TEST_F(RealDriverTest, ProjectionMatchesTheDevicesPixels) {
  TestWorld w;
  // A camera off the origin, as the games' cameras are.
  w.camera.Translate(-0.3f, -1.0f, -2.0f);
  const Vec3 at(1.0f, 1.5f, 8.0f);
  w.AddModelObject(kBoxModel, &at);
  ClearPicture();
  w.Render(driver.get(), &info);
  Snapshot();
  const Rect box = BoxOf(Rgb565(kModelColour));
  ASSERT_LT(box.left, box.right);

  // The picture of the box spans the projections of its eight corners.
  const Matrix4 m = World3D::ViewProjection(driver.get());
  Rect expect{640, 380, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(at.x + (i & 1 ? 0.5f : -0.5f), at.y + (i & 2 ? 1.0f : 0.0f),
                      at.z + (i & 4 ? 0.25f : -0.25f));
    int p[2];
    float scale;
    ASSERT_TRUE(ProjectToScreen(&corner, &m, p, &scale));
    expect.left = std::min(expect.left, p[0]);
    expect.top = std::min(expect.top, p[1]);
    expect.right = std::max(expect.right, p[0]);
    expect.bottom = std::max(expect.bottom, p[1]);
  }
  EXPECT_NEAR(box.left, expect.left, 1);
  EXPECT_NEAR(box.right - 1, expect.right, 1);
  EXPECT_NEAR(box.top, expect.top, 1);
  EXPECT_NEAR(box.bottom - 1, expect.bottom, 1);
}

TEST_F(RealDriverTest, GroundModelAndSpritesStackFarToNear) {
  TestWorld w;
  ASSERT_TRUE(w.NewGrid(3, 4, 4.0f, 4.0f));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) w.CellAt(r, c)->SetId(kGround);
  }
  w.CreateActors();
  w.camera.Translate(0, -1.0f, 0);
  // The box stands 7.75..8.25 deep; one sprite in front, one behind it.
  const Vec3 boxAt(0, 0, 8);
  w.AddModelObject(kBoxModel, &boxAt);
  const Vec3 nearAt(0.2f, 0.3f, 6);
  w.AddSpriteObject(kSprite, &nearAt);
  const Vec3 farAt(-0.5f, 0.5f, 10);
  GameObject* far = w.AddSpriteObject(kFarSprite, &farAt);
  static_cast<SpriteObject*>(far)->size = 6.0f;
  w.Update();
  ClearPicture();
  w.Render(driver.get(), &info);
  Snapshot();

  EXPECT_FALSE(w.IsBackLocked());
  // The ground below the horizon, around the objects.
  EXPECT_EQ(Pixel(100, 350), Rgb565(kGroundColour));
  EXPECT_EQ(Pixel(600, 300), Rgb565(kGroundColour));
  // Sky stays clear.
  EXPECT_EQ(Pixel(320, 100), 0);
  // The box, x 279..361, y 190..272 on its front face.
  EXPECT_EQ(Pixel(320, 200), Rgb565(kModelColour));
  // The nearer sprite (24 pixels square at x 329..353, y 240..264) covers
  // the box.
  EXPECT_EQ(Pixel(341, 252), Rgb565(kNearColour));
  // The farther sprite (38 pixels square at x 269..307, y 184..222) shows
  // left of the box and is hidden by it.
  EXPECT_EQ(Pixel(272, 210), Rgb565(kFarColour));
  EXPECT_EQ(Pixel(300, 210), Rgb565(kModelColour));
  // Nothing is drawn below the 3D view, where the ground would go on.
  for (int x = 0; x < 640; x += 8) EXPECT_EQ(Pixel(x, 381), 0) << x;
}
