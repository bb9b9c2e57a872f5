// The toolkit on the real surface driver over the memory display: pictures
// made as the application makes them reach the screen through the dirty
// list, and only the dirty areas are presented.
#include <gtest/gtest.h>

#include "graphics/pixel_buffer.h"
#include "graphics/ui/win32_graphics_manager.h"
#include "graphics/video/direct_draw_video_driver.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_info.h"
#include "platform/display/headless_display.h"
#include "support/scripted_display_system.h"
#include "platform/display/memory_surface.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;

namespace {

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDisplaySystem(&sys);
    ClearDirtyRects();
    info.width = 800;
    info.height = 600;
    info.bitsPerPixel = 16;
    ASSERT_TRUE(driver.Init(&info));
    ASSERT_TRUE(gm.Init(nullptr, &driver));
  }
  void TearDown() override {
    gm.Shutdown();
    driver.Shutdown();
    platform::SetDisplaySystem(nullptr);
    ClearDirtyRects();
  }
  // GameApplication's picture: lock, dirty redraw, overlay, unlock, present,
  // and the list ages after a good present.
  void Picture() {
    ASSERT_TRUE(driver.LockBack(&info));
    PixelBuffer buffer;
    ASSERT_TRUE(driver.GetPixelBuffer(&buffer));
    gm.DrawDirty(buffer, nullptr, true);
    gm.DrawOverlay(buffer, nullptr);
    ASSERT_TRUE(driver.UnlockBack(&info));
    ASSERT_TRUE(driver.Present(&info, DirtyRectCapacity(), GetDirtyRects(), false));
    AgeDirtyRects();
  }
  uint32_t Front(int x, int y) { return sys.Primary()->PixelAt(x, y); }

  test_support::ScriptedDisplaySystem sys;
  DirectDrawVideoDriver driver;
  VideoInfo info;
  Win32GraphicsManager gm;
};

TEST_F(Present, OnlyDirtyAreasReachTheScreen) {
  EXPECT_EQ(gm.GetScreenWidth(), 800);
  EXPECT_EQ(gm.GetScreenHeight(), 600);
  Box* b = new Box("b", 0x1234);
  gm.AddToCurrentLayer(b);
  b->At(100, 100, 140, 120);
  Picture();
  EXPECT_EQ(Front(100, 100), 0x1234u);
  EXPECT_EQ(Front(139, 119), 0x1234u);
  EXPECT_EQ(Front(140, 119), 0u);
  Picture();  // the second buffer gets the area too
  EXPECT_EQ(LiveDirtyCount(), 0);

  // A change outside any dirty area does not reach the screen: paint the
  // back buffer behind the toolkit's back, then move the box.
  ASSERT_TRUE(driver.LockBack(&info));
  PixelBuffer buffer;
  ASSERT_TRUE(driver.GetPixelBuffer(&buffer));
  buffer.FillRect(Rect{600, 400, 610, 410}, 0x7777, nullptr);
  ASSERT_TRUE(driver.UnlockBack(&info));
  b->MoveTo(300, 200, true, true);
  Picture();
  EXPECT_EQ(Front(300, 200), 0x1234u);
  EXPECT_EQ(Front(100, 100), 0u);
  EXPECT_EQ(Front(605, 405), 0u);
}

}  // namespace
