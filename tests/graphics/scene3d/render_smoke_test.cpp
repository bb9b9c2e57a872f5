// A model file drawn through the software 3-D device: known pixels of the
// picture come out in the model's colours.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "graphics/pixel_buffer.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/video/direct3d_video_driver.h"
#include "platform/display/headless_display.h"
#include "support/scripted_display_system.h"
#include "scene_fixtures.h"

using namespace wtbuild;

namespace {

// Draws two boxes through the software device into a 640 x 480, 16-bit picture and compares twelve
// single pixels with their expected 5-6-5 values. The display system has to be installed before
// the driver starts, and the models are loaded against one shared material library. The same video
// info serves the driver's start, the depth clear and each later lock of the back buffer.
class RenderSmoke : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDisplaySystem(&sys); }
  // Releases users before what they use: models, then their library, then the driver. The display
  // system is unhooked last, while the member it points to still exists.
  void TearDown() override {
    redModel.reset();
    texModel.reset();
    library.reset();
    driver.reset();
    platform::SetDisplaySystem(nullptr);
  }

  // Copies the two bytes out while the buffer is locked. A failed lock is reported but does not
  // stop the read, because EXPECT carries on.
  uint16_t Pixel(int x, int y) {
    EXPECT_TRUE(driver->LockBack(&info));
    PixelBuffer pb;
    EXPECT_TRUE(driver->GetPixelBuffer(&pb));
    uint16_t v = 0;
    std::memcpy(&v, pb.PixelAddress(x, y), 2);
    driver->UnlockBack(&info);
    return v;
  }

  test_support::ScriptedDisplaySystem sys;
  VideoInfo info;
  std::unique_ptr<Direct3DVideoDriver> driver;
  std::unique_ptr<MaterialLibrary> library;
  std::unique_ptr<LodModel> redModel, texModel;
};

// Keeps the top 5, 6 and 5 bits of the channels: (255, 255, 0) gives 0xFFE0.
uint16_t Rgb565(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

}  // namespace

TEST_F(RenderSmoke, ModelsDrawInTheirMaterialAndTextureColours) {
  info.width = 640;
  info.height = 480;
  info.bitsPerPixel = 16;
  info.requestFlags = kVideo3DSurfaces | kVideoSystemMemory | kVideoZBuffer;
  driver = std::make_unique<Direct3DVideoDriver>();
  ASSERT_TRUE(driver->Init(&info));
  // The view is shorter than the picture, so its centre is (320, 190) and rows from 380 down lie
  // outside it.
  const Rect view{0, 0, 640, 380};
  ASSERT_TRUE(driver->SetViewport(&view));
  driver->SetProjection(1.0f, 55.0f);
  driver->SetViewMatrix(Matrix4());

  // A red box, and a box with a 2 x 2 texture of four colours.
  ModelFile3dm red = MakeBoxModel3dm("red", {1, 0, 0, 1}, 0.5f);
  ModelFile3dm tex = MakeBoxModel3dm("quad", {1, 1, 1, 1}, 0.5f);
  Texture3dm t;
  t.kind = 2;
  t.width = t.height = 2;
  t.palette.resize(256);
  t.palette[1] = {0, 0, 255};
  t.palette[2] = {0, 255, 0};
  t.palette[3] = {255, 255, 0};
  t.palette[4] = {255, 0, 255};
  // Indices run row by row: blue and green above, yellow and magenta below.
  t.pixels = {{1, 2, 3, 4}};
  tex.materials[0].textured = true;
  tex.materials[0].textures = {t};
  library = std::make_unique<MaterialLibrary>();
  redModel = std::make_unique<LodModel>();
  texModel = std::make_unique<LodModel>();
  ASSERT_TRUE(redModel->LoadFromFile(scene_test::WriteTemp("red.3dm", WriteModel3dm(red)).c_str(),
                                     library.get(), nullptr));
  ASSERT_TRUE(texModel->LoadFromFile(scene_test::WriteTemp("tex.3dm", WriteModel3dm(tex)).c_str(),
                                     library.get(), nullptr));

  ASSERT_TRUE(driver->ClearZRect(&info, &view));
  ASSERT_TRUE(driver->BeginScene());
  driver->EnableZBuffer(true);
  Matrix4 left, right;
  left.Translate(-1.5f, 0, 6);
  right.Translate(1.5f, 0, 6);
  EXPECT_TRUE(redModel->RenderAt(driver.get(), &left));
  EXPECT_TRUE(texModel->RenderAt(driver.get(), &right));
  ASSERT_TRUE(driver->EndScene());

  // The front faces lie at depth 5.5: x from 320 + 640 x / 5.5, y from
  // 190 - 640 y / 5.5. Left box x 87..203, right box 436..552, both
  // y 132..248.
  struct Probe {
    // The red probes include points near two opposite corners, while the black ones sit a few
    // pixels outside the edges.
    int x, y;
    uint16_t expect;
  } probes[] = {
      {145, 190, Rgb565(255, 0, 0)},  {95, 140, Rgb565(255, 0, 0)},
      {198, 244, Rgb565(255, 0, 0)},  {465, 160, Rgb565(0, 0, 255)},
      {525, 160, Rgb565(0, 255, 0)},  {465, 220, Rgb565(255, 255, 0)},
      {525, 220, Rgb565(255, 0, 255)}, {320, 190, 0},
      {80, 190, 0},                    {145, 125, 0},
      {560, 190, 0},                   {320, 420, 0},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(Pixel(p.x, p.y), p.expect) << p.x << ", " << p.y;
  }
}
