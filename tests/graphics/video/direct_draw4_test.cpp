/*
 * Runs the DirectDraw 4 video driver against a simulated display system, sys, and checks what the
 * driver reports as well as what sys recorded. A test sets devices or faults in sys first, since
 * Init is where they take effect, then passes a VideoInfo request to Init and looks at driver
 * fields, message texts and front-buffer pixels. Init and Reset also write results back into that
 * VideoInfo. Where one test uses two drivers, the first is shut down before the second starts,
 * because both work on the same sys.
 */
#include "graphics/video/direct_draw4_video_driver.h"

#include <gtest/gtest.h>

#include "video_fixture.h"

namespace {

using platform::DisplayOp;
using platform::DisplayStatus;

class DirectDraw4Test : public HeadlessVideoTest {};

TEST_F(DirectDraw4Test, DefaultStartUpUsesTheDefaultDevice) {
  DirectDraw4VideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  EXPECT_EQ(sys.enumerateDevicesCalls, 1);
  EXPECT_EQ(sys.displaysCreated, 1);  // no trial objects
  EXPECT_EQ(sys.lastDeviceIndex, -1);
  EXPECT_EQ(d.stateFlags & kVideoStatePhaseMask, kVideoPhaseCreated);  // no ready phase here
  EXPECT_NE(d.stateFlags & kVideoStateCleared, 0u);
  EXPECT_EQ(info.formatCode, 8);
  EXPECT_EQ(d.GetDirectDraw(), d.directDraw4);
  EXPECT_NE(d.GetDirectDraw(), nullptr);
  platform::SurfaceFormat f;
  EXPECT_TRUE(d.GetPixelFormat(&f));
  EXPECT_EQ(f.greenMask, 0x7E0u);
}

TEST_F(DirectDraw4Test, DeviceSearchTakesTheFirstUsableDevice) {
  sys.devices.clear();
  for (int i = 0; i < 3; ++i) {
    platform::DisplayDevice dev;
    dev.index = i;
    dev.primary = i == 0;
    dev.description = "screen " + std::to_string(i);
    sys.devices.push_back(dev);
  }
  // Device 0 is refused, so the search settles on index 1. Device 2 would work too but gets no
  // trial, which is why two creations are enough.
  sys.brokenDevices = {0};
  DirectDraw4VideoDriver d;
  VideoInfo info = Windowed(800, 600, 16, kVideoDeviceSearch);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_EQ(sys.lastDeviceIndex, 1);
  EXPECT_EQ(sys.displaysCreated, 2);  // one trial on device 1, then the display itself

  // Every device usable: the primary one, addressed as the default.
  sys.brokenDevices.clear();
  DirectDraw4VideoDriver e;
  d.Shutdown();
  ASSERT_TRUE(e.Init(&info));
  EXPECT_EQ(sys.lastDeviceIndex, -1);
}

TEST_F(DirectDraw4Test, FailuresAndTheirTexts) {
  // Texts are listed in the order they appear: the specific cause first, then the general
  // kInitBox. A failed device enumeration has no text of its own.
  struct Case {
    DisplayOp op;
    VideoInfo info;
    std::vector<std::string> texts;
  } cases[] = {
      {DisplayOp::kEnumerateDevices, Windowed(), {kInitBox}},
      {DisplayOp::kCreateDisplay, Windowed(), {kCreateBox, kInitBox}},
      {DisplayOp::kQueryVersion4, Windowed(), {kVersion4Box, kInitBox}},
      {DisplayOp::kCooperativeLevel, Windowed(), {kModeRefusedBox, kInitBox}},
      {DisplayOp::kSetMode, FullScreen(), {kModeRefusedBox, kInitBox}},
      {DisplayOp::kCreatePrimary, Windowed(), {kSurfacesBox, kInitBox}},
      {DisplayOp::kAttachedBack, FullScreen(800, 600, 16, kVideoPageFlip), {kFlipBackBox, kInitBox}},
  };
  for (Case& c : cases) {
    // sys outlives each round, so faults and messages of the previous case must go before the next
    // one is set up.
    sys.ClearFaults();
    sys.messages.clear();
    sys.Fail(c.op);
    DirectDraw4VideoDriver d;
    VideoInfo info = c.info;
    EXPECT_FALSE(d.Init(&info)) << static_cast<int>(c.op);
    EXPECT_EQ(Texts(), c.texts) << static_cast<int>(c.op);
    EXPECT_EQ(d.stateFlags, 0u);
    int32_t v = 1234;
    EXPECT_FALSE(d.GetWidth(&v));
    EXPECT_EQ(v, 1234);  // untouched
    EXPECT_FALSE(d.LockBack(&info));
    EXPECT_FALSE(d.UnlockBack(&info));
  }
}

TEST_F(DirectDraw4Test, NoThreeDSide) {
  DirectDraw4VideoDriver d;
  // Asking for depth and 3D surfaces does not make Init fail; the request is accepted and no depth
  // buffer is created.
  VideoInfo info = Windowed(640, 480, 16, kVideoZBuffer | kVideo3DSurfaces);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(sys.Surfaces(platform::SurfaceKind::kZBuffer).empty());
  EXPECT_FALSE(d.ClearZ(&info));
  EXPECT_FALSE(d.BeginScene());
  EXPECT_FALSE(d.DrawIndexed(nullptr, 0, nullptr, 0));
  EXPECT_FALSE(d.EndScene());
  Rect vp{0, 0, 640, 380};
  // The viewport call succeeds although the scene and drawing calls around it are refused.
  EXPECT_TRUE(d.SetViewport(&vp));
  EXPECT_EQ(d.CreateTexture(nullptr, true), nullptr);
  EXPECT_TRUE(sys.debugLines.empty());
}

TEST_F(DirectDraw4Test, ResetAndPresent) {
  DirectDraw4VideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  ASSERT_TRUE(d.FillBack(&info, 0xF800));
  // Right and bottom are exclusive, so this rectangle is the single pixel (5, 5) and (6, 5) must
  // stay 0.
  Rect r{5, 5, 6, 6};
  ASSERT_TRUE(d.PresentRect(&info, &r, false));
  EXPECT_EQ(sys.Primary()->PixelAt(5, 5), 0xF800u);
  EXPECT_EQ(sys.Primary()->PixelAt(6, 5), 0u);
  info.width = 640;
  info.height = 480;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(d.width, 640);
  // Fades count on this driver's own counter.
  VideoInfo full = FullScreen(800, 600, 8);
  DirectDraw4VideoDriver p;
  d.Shutdown();
  ASSERT_TRUE(p.Init(&full));
  Colour target[256];
  for (Colour& c : target) c = Colour{255, 255, 255, 255};
  ASSERT_TRUE(p.StartPaletteFade(target));
  p.UpdatePaletteFade(&full);
  EXPECT_EQ(g_dd4_fade_updates, 1);
  p.Shutdown();
  // The counter is a global that outlives the driver, so it is put back to 0 for later tests.
  g_dd4_fade_updates = 0;
}

}  // namespace
