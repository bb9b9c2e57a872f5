/*
 * Takes the DirectDraw video driver through start-up, drawing, presenting, palette fades, Reset
 * and Shutdown on a simulated display system, sys. The usual path is to configure sys, call Init
 * with a VideoInfo request, fill the back buffer through a lock or FillBack, present, and compare
 * pixels of the front surface that sys holds. Init and Reset write the mode they settled on back
 * into the request, so later calls work with the changed values. Faults are injected per operation
 * through sys.Fail and must be in place before the call that is meant to hit them.
 */
#include "graphics/video/direct_draw_video_driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/pixel_buffer.h"
#include "video_fixture.h"

namespace {

using platform::DisplayOp;
using platform::DisplayStatus;
using platform::MemorySurface;

class DirectDrawTest : public HeadlessVideoTest {
 protected:
  // Fills the back buffer with a pattern unique per pixel (16-bit).
  void DrawPattern(DirectDrawVideoDriver& d, VideoInfo* info) {
    // The lock comes first because the pattern is written straight into surface memory. A failing
    // ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(d.LockBack(info));
    PixelBuffer pb;
    ASSERT_TRUE(d.GetPixelBuffer(&pb));
    for (int y = 0; y < pb.height; ++y) {
      // The pitch is applied before the cast to 16-bit pixels, so each row starts at the right
      // place even when rows are longer in memory than pb.width pixels.
      auto* row = reinterpret_cast<uint16_t*>(pb.pixels + y * pb.pitch);
      for (int x = 0; x < pb.width; ++x) row[x] = Pattern(x, y);
    }
    ASSERT_TRUE(d.UnlockBack(info));
  }
  // The low bit is always set, so a copied pixel can never be 0, the value of an untouched front
  // pixel. At (10, 10) the sum 70 + 1310 = 1380 becomes 1381. Sums above 65535 wrap in the cast,
  // which leaves the low bit alone: (799, 599) gives 84063, stored as 18527.
  static uint16_t Pattern(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 131) | 1); }
  static uint32_t FrontAt(const MemorySurface* s, int x, int y) { return s->PixelAt(x, y); }
};

TEST_F(DirectDrawTest, WindowedRequestOnASixteenBitDesktop) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  info.windowStyle = 0xCF0000;
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(sys.messages.empty());
  EXPECT_EQ(sys.level, platform::CooperativeLevel::kNormal);
  EXPECT_EQ(sys.modeSwitches, 0);
  EXPECT_EQ(d.stateFlags & (kVideoStateNearestMode | kVideoStateFullScreen), 0u);
  EXPECT_EQ(d.stateFlags & kVideoStatePhaseMask, kVideoPhaseReady);
  EXPECT_EQ(info.stateFlags & kVideoStatePhaseMask, kVideoPhaseCreated);  // copied before the last phase
  EXPECT_NE(info.stateFlags & kVideoStateCleared, 0u);
  // Compared with the mask itself, since every bit in it has to be set; a non-zero test would
  // accept just one of them.
  EXPECT_EQ(d.stateFlags & kVideoStateSurfaces, kVideoStateSurfaces);
  EXPECT_EQ(info.formatCode, 8);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  EXPECT_EQ(sys.windowStyle, 0xCF0000u);
  EXPECT_EQ(sys.clientWidth, 800);
  EXPECT_TRUE(sys.windowVisible);
  EXPECT_FALSE(d.IsFullScreen());
  ASSERT_NE(sys.Primary(), nullptr);
  // In a window the primary surface is the whole desktop, so a clipper has to confine the copies
  // to the window.
  EXPECT_NE(sys.Primary()->AttachedClipper(), nullptr);
  EXPECT_EQ(d.GetPalette(), nullptr);  // no palette on a 16-bit display
  VideoCaps caps;
  EXPECT_TRUE(d.GetCaps(&caps));
  EXPECT_EQ(caps.caps, 0x702Fu);
}

TEST_F(DirectDrawTest, WindowedRequestOnAThirtyTwoBitDesktop) {
  sys.desktopDepth = 32;
  {
    DirectDrawVideoDriver d;
    VideoInfo info = Windowed();
    ASSERT_TRUE(d.Init(&info));
    // The windowed 16-bit request does not match the 32-bit desktop, so Init turned it into a
    // full-screen one, switched the mode to 16 bits and wrote the flag back into the caller's
    // request.
    EXPECT_NE(info.requestFlags & kVideoFullScreen, 0u);
    EXPECT_EQ(sys.level, platform::CooperativeLevel::kExclusiveFullScreen);
    EXPECT_EQ(sys.currentMode.bitsPerPixel, 16);
    EXPECT_EQ(sys.windowStyle, 0x80080000u);
    EXPECT_EQ(sys.windowExStyle, 0x40000u);
    EXPECT_TRUE(d.IsFullScreen());
  }
  DirectDrawVideoDriver d;
  // With this flag the change to full screen is not allowed, so the same mismatch makes Init fail,
  // with the general text alone.
  VideoInfo info = Windowed(800, 600, 16, kVideoWindowMustFit);
  EXPECT_FALSE(d.Init(&info));
  EXPECT_EQ(Texts(), std::vector<std::string>{kInitBox});
  EXPECT_EQ(d.stateFlags, 0u);
}

TEST_F(DirectDrawTest, DesktopDepthAndFifteenBitDesktops) {
  sys.desktopDepth = 15;
  DirectDrawVideoDriver d;
  // A depth of -1 takes the desktop's depth. The 15-bit desktop is reported as 16 bits per pixel,
  // and formatCode is what tells it apart: 7 here, 8 on a true 16-bit desktop.
  VideoInfo info = Windowed(800, 600, -1);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_EQ(info.bitsPerPixel, 16);
  EXPECT_EQ(info.formatCode, 7);  // the window shows the desktop's 5-5-5 pixels
  EXPECT_FALSE(d.IsFullScreen());
}

TEST_F(DirectDrawTest, NearestModeChoice) {
  struct Case {
    // In the first row 800x600 drops out because its depth is 32, not 16. Of the rest, width 640
    // is 60 away from 700 and 1024 is 324 away, so 640x480 wins. In the second row 600 and 800 are
    // both 100 away with equal heights, and the mode listed first is kept. When no mode has the
    // wanted depth, the nearer depth wins: 8 is 8 away from 16, while 32 is 16 away.
    std::vector<platform::DisplayMode> modes;
    VideoInfo info;
    bool ok;
    // Left empty in rows where Init must fail; the loop skips the mode checks for those.
    platform::DisplayMode expected;
    std::vector<std::string> texts;
  } cases[] = {
      // depth first, then width, then height
      {{{1024, 768, 16}, {640, 480, 16}, {800, 600, 32}}, FullScreen(700, 500, 16, kVideoNearestMode), true,
       {640, 480, 16}, {}},
      {{{600, 500, 16}, {800, 500, 16}}, FullScreen(700, 500, 16, kVideoNearestMode), true, {600, 500, 16}, {}},
      {{{640, 480, 16}}, FullScreen(700, 500, 16), false, {}, {kNoModeBox, kInitBox}},
      // the list lacks the wanted depth altogether
      {{{800, 600, 32}}, Windowed(800, 600, 16), false, {}, {kNoModeBox, kInitBox}},
      {{{800, 600, 8}, {800, 600, 32}}, FullScreen(800, 600, 16, kVideoNearestMode), true, {800, 600, 8}, {}},
      // no modes at all: nothing is near
      {{}, FullScreen(800, 600, 16, kVideoNearestMode), false, {}, {kNoModeBox, kInitBox}},
      // windowed: only the depth has to be among the modes
      {{{640, 480, 16}}, Windowed(1000, 700, 16), true, {1000, 700, 16}, {}},
  };
  for (Case& c : cases) {
    sys.modes = c.modes;
    sys.messages.clear();
    DirectDrawVideoDriver d;
    VideoInfo info = c.info;
    EXPECT_EQ(d.Init(&info), c.ok) << c.info.width;
    EXPECT_EQ(Texts(), c.texts);
    if (!c.ok) continue;
    EXPECT_EQ(info.width, c.expected.width);
    EXPECT_EQ(info.height, c.expected.height);
    EXPECT_EQ(info.bitsPerPixel, c.expected.bitsPerPixel);
    // The nearest-mode flag must be set exactly when the result differs from the request in width,
    // height or depth. The windowed 1000x700 row counts as exact although no such mode is listed,
    // because a window keeps its own size.
    bool exact = c.expected.width == c.info.width && c.expected.height == c.info.height &&
                 c.expected.bitsPerPixel == c.info.bitsPerPixel;
    EXPECT_EQ((d.stateFlags & kVideoStateNearestMode) != 0, !exact);
    EXPECT_EQ(d.width, c.expected.width);
    EXPECT_GT(d.pitch, 0);
  }
}

TEST_F(DirectDrawTest, EveryInjectedFailureShowsItsText) {
  // Each row pairs an operation with a request that reaches it: flip chains need kVideoPageFlip,
  // palettes an 8-bit mode, depth buffers kVideoZBuffer. A failed kCreateDisplay shows just its
  // own text and a failed kQuery3D shows none; the remaining rows end with kInitBox.
  struct Case {
    DisplayOp op;
    VideoInfo info;
    std::vector<std::string> texts;
  } cases[] = {
      {DisplayOp::kCreateDisplay, Windowed(), {kCreateBox}},
      {DisplayOp::kQuery3D, Windowed(), {}},
      {DisplayOp::kEnumerateModes, Windowed(), {kInitBox}},
      {DisplayOp::kCooperativeLevel, Windowed(), {kModeRefusedBox, kInitBox}},
      {DisplayOp::kCooperativeLevel, FullScreen(), {kModeRefusedBox, kInitBox}},
      {DisplayOp::kSetMode, FullScreen(), {kModeRefusedBox, kInitBox}},
      {DisplayOp::kCreatePrimary, Windowed(), {kSurfacesBox, kInitBox}},
      {DisplayOp::kCreateOffscreen, Windowed(), {kSurfacesBox, kInitBox}},
      {DisplayOp::kCreateFlipChain, FullScreen(800, 600, 16, kVideoPageFlip), {kSurfacesBox, kInitBox}},
      {DisplayOp::kAttachedBack, FullScreen(800, 600, 16, kVideoPageFlip), {kFlipBackBox, kInitBox}},
      {DisplayOp::kCreateClipper, Windowed(), {kInitBox}},
      {DisplayOp::kClipperWindow, Windowed(), {kInitBox}},
      {DisplayOp::kSetClipper, Windowed(), {kInitBox}},
      {DisplayOp::kCreatePalette, FullScreen(800, 600, 8), {kInitBox}},
      {DisplayOp::kSetPalette, FullScreen(800, 600, 8), {kInitBox}},
      {DisplayOp::kCreateZBuffer, Windowed(800, 600, 16, kVideoZBuffer), {kInitBox}},
      {DisplayOp::kAttachDepth, Windowed(800, 600, 16, kVideoZBuffer), {kInitBox}},
  };
  for (Case& c : cases) {
    sys.ClearFaults();
    sys.messages.clear();
    sys.Fail(c.op);
    DirectDrawVideoDriver d;
    VideoInfo info = c.info;
    EXPECT_FALSE(d.Init(&info)) << static_cast<int>(c.op);
    EXPECT_EQ(Texts(), c.texts) << static_cast<int>(c.op);
    // A failed Init has to undo what it had already built. A depth buffer that cannot be attached,
    // for example, fails when the display and its surfaces already exist, and they must be gone
    // again here.
    EXPECT_EQ(d.stateFlags, 0u);
    EXPECT_EQ(d.directDraw, nullptr);
    EXPECT_EQ(d.primary, nullptr);
  }
}

TEST_F(DirectDrawTest, PresentCopiesExactlyTheLiveDirtyRectangles) {
  // The client area starts at (100, 40) on the desktop, so back-buffer pixel (10, 10) has to land
  // on front pixel (110, 50).
  sys.clientOriginX = 100;
  sys.clientOriginY = 40;
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  DrawPattern(d, &info);
  DirtyRect entries[4];
  entries[0].rect = {10, 10, 30, 20};
  entries[0].framesLeft = 1;
  // Clipped to the 800x600 back buffer this leaves {700, 500, 800, 600}, 100 by 100 pixels. Its
  // kDirtyOwnerOnly flag does not keep it from being copied.
  entries[1].rect = {700, 500, 900, 700};  // reaches past the back buffer
  entries[1].framesLeft = 2;
  entries[1].flags = kDirtyOwnerOnly;
  entries[2].rect = {300, 300, 310, 310};
  entries[2].framesLeft = 1;
  entries[2].delay = 1;  // waits
  entries[3].rect = {400, 300, 410, 310};
  entries[3].framesLeft = 0;  // free
  // The count covers all four slots, live or not; Present itself passes over the delayed and the
  // free entry. The last argument asks for a vertical blank wait, which happens once per call and
  // not once per rectangle.
  ASSERT_TRUE(d.Present(&info, 4, entries, true));
  EXPECT_EQ(sys.vblankWaits, 1);
  const MemorySurface* front = sys.Primary();
  auto inside = [](int x, int y) {
    return (x >= 10 && x < 30 && y >= 10 && y < 20) || (x >= 700 && x < 800 && y >= 500 && y < 600);
  };
  int copied = 0;
  // Walks the whole client area, so a copy outside the two live rectangles is caught as well as a
  // missing one inside them.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      uint32_t v = FrontAt(front, x + 100, y + 40);
      if (inside(x, y)) {
        ASSERT_EQ(v, Pattern(x, y)) << x << "," << y;
        ++copied;
      } else {
        ASSERT_EQ(v, 0u) << x << "," << y;
      }
    }
  }
  // 200 pixels from the first entry and 10000 from the clipped one, 10200 in all.
  EXPECT_EQ(copied, 20 * 10 + 100 * 100);
}

TEST_F(DirectDrawTest, PresentFollowsTheDirtyListAcrossPictures) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  DrawPattern(d, &info);
  Rect big{0, 0, 40, 40};
  // The dirty list is separate from the driver: entries go in through AddDirtyRect, Present
  // receives the array with its full capacity, and AgeDirtyRects counts the entries down between
  // pictures.
  AddDirtyRect(&big, false, false, nullptr, 0);    // one picture
  Rect small{10, 10, 20, 20};
  AddDirtyRect(&small, false, false, nullptr, 1);  // two, the first covered by big
  const MemorySurface* front = sys.Primary();
  ASSERT_TRUE(d.Present(&info, DirtyRectCapacity(), GetDirtyRects(), false));
  EXPECT_EQ(FrontAt(front, 39, 39), Pattern(39, 39));
  EXPECT_EQ(FrontAt(front, 40, 39), 0u);
  // Ageing ends the one-picture entry big and uses up the delay of small, which becomes due in the
  // next picture.
  AgeDirtyRects();
  // Next picture: only the small entry is live and undelayed.
  ASSERT_TRUE(d.FillBack(&info, 0x0F0F));
  ASSERT_TRUE(d.Present(&info, DirtyRectCapacity(), GetDirtyRects(), false));
  // The new fill colour reveals what was copied this time: (15, 15) lies in small and changes,
  // while (5, 5) was covered by big alone and keeps the old pattern.
  EXPECT_EQ(FrontAt(front, 15, 15), 0x0F0Fu);
  EXPECT_EQ(FrontAt(front, 5, 5), Pattern(5, 5));
  // This ends small too, so the 0x7777 fill below must never reach the front.
  AgeDirtyRects();
  ASSERT_TRUE(d.FillBack(&info, 0x7777));
  ASSERT_TRUE(d.Present(&info, DirtyRectCapacity(), GetDirtyRects(), false));
  EXPECT_EQ(FrontAt(front, 15, 15), 0x0F0Fu);  // nothing left to copy
}

TEST_F(DirectDrawTest, PresentClipsToASmallerClientArea) {
  // Holds the simulated client area at 50x40; without it Init would resize the window to the
  // requested 800x600. It has to be set before Init.
  sys.fixedClientSize = true;
  sys.clientWidth = 50;
  sys.clientHeight = 40;
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  DrawPattern(d, &info);
  Rect all{0, 0, 800, 600};
  ASSERT_TRUE(d.PresentRect(&info, &all, false));
  const MemorySurface* front = sys.Primary();
  // Pixel (49, 39) is the last one inside the 50x40 client area; its neighbours to the right and
  // below must stay 0.
  EXPECT_EQ(FrontAt(front, 49, 39), Pattern(49, 39));
  EXPECT_EQ(FrontAt(front, 50, 39), 0u);
  EXPECT_EQ(FrontAt(front, 49, 40), 0u);

  // No client area at all: nothing is copied and nothing fails.
  sys.clientWidth = 0;
  sys.clientHeight = 0;
  // The front still shows the earlier pattern, so its value is saved and compared instead of being
  // expected to be 0.
  uint32_t before = FrontAt(front, 0, 0);
  EXPECT_TRUE(d.PresentAll(&info, false));
  EXPECT_EQ(FrontAt(front, 0, 0), before);
}

TEST_F(DirectDrawTest, PageFlipping) {
  DirectDrawVideoDriver d;
  VideoInfo info = FullScreen(800, 600, 16, kVideoPageFlip);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(d.IsPageFlipping());
  EXPECT_NE(d.stateFlags & kVideoStatePageFlip, 0u);
  // When flipping, the back buffer comes from the flip chain attached to the primary, so the
  // driver holds none of its own.
  EXPECT_EQ(d.ownedBack, nullptr);
  DrawPattern(d, &info);
  // A flip shows the complete back buffer, so no dirty rectangles are needed.
  ASSERT_TRUE(d.Present(&info, 0, nullptr, false));
  EXPECT_EQ(FrontAt(sys.Primary(), 123, 45), Pattern(123, 45));
  // A refused flip is not reported as presented.
  sys.Fail(DisplayOp::kFlip, DisplayStatus::kFailed, 1);
  EXPECT_FALSE(d.Present(&info, 0, nullptr, false));

  // With a system-memory back buffer the rectangles are copied instead.
  DirectDrawVideoDriver s;
  d.Shutdown();
  VideoInfo sm = FullScreen(800, 600, 16, kVideoPageFlip | kVideoSystemMemory);
  ASSERT_TRUE(s.Init(&sm));
  EXPECT_FALSE(s.IsPageFlipping());
  // A system-memory back buffer is not part of a flip chain. The driver creates and owns it, and
  // IsPageFlipping is false even though the request had kVideoPageFlip.
  EXPECT_NE(s.ownedBack, nullptr);
  EXPECT_EQ(sys.Primary()->AttachedClipper(), nullptr);  // full screen: no clipper
}

TEST_F(DirectDrawTest, ResetToTheThreeDModeAndBackKeepsTheDisplay) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  // Kept to compare addresses after each Reset, which must replace the surfaces but go on using
  // the same display object.
  platform::Display* display = d.directDraw.get();
  info.requestFlags |= kVideo3DSurfaces | kVideoZBuffer;
  info.width = 640;
  info.height = 480;
  info.bitsPerPixel = 16;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_EQ(d.directDraw.get(), display);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(info.width, 640);
  EXPECT_NE(d.zBuffer, nullptr);
  EXPECT_NE(d.stateFlags & kVideoStateZBuffer, 0u);
  EXPECT_EQ(sys.clientWidth, 640);
  // The depth buffer works only when attached to the surface being drawn to, so creating it is not
  // enough.
  EXPECT_EQ(d.back->AttachedDepth(), d.zBuffer.get());
  Rect view{0, 0, 640, 380};
  EXPECT_TRUE(d.ClearZRect(&info, &view));
  EXPECT_EQ(d.stateFlags & kVideoStatePhaseMask, kVideoPhaseReady);

  info.requestFlags &= ~(kVideoPageFlip | kVideo3DSurfaces);
  // kVideoZBuffer is not cleared along with the other two flags, so this reset builds a depth
  // buffer again at the new size.
  info.requestFlags |= kVideoSystemMemory;
  info.width = 800;
  info.height = 600;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_EQ(d.directDraw.get(), display);
  EXPECT_EQ(d.width, 800);
  EXPECT_EQ(sys.clientWidth, 800);
  EXPECT_NE(d.zBuffer, nullptr);  // the depth request stays set

  // Without the depth request the next reset drops the depth buffer and its
  // state bit.
  info.requestFlags &= ~kVideoZBuffer;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_EQ(d.zBuffer, nullptr);
  EXPECT_EQ(d.stateFlags & kVideoStateZBuffer, 0u);
  EXPECT_EQ(info.stateFlags & kVideoStateZBuffer, 0u);
  EXPECT_FALSE(d.ClearZ(&info));

  // A reset that fails leaves the driver shut down, without a box of its own.
  sys.Fail(DisplayOp::kCreateOffscreen);
  EXPECT_FALSE(d.Reset(&info));
  EXPECT_EQ(d.stateFlags, 0u);
  // Init would add kInitBox after this text; Reset shows the cause alone.
  EXPECT_EQ(Texts(), std::vector<std::string>{kSurfacesBox});
  EXPECT_FALSE(d.LockBack(&info));
}

TEST_F(DirectDrawTest, LockingAndLostSurfaces) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(d.UnlockBack(&info));  // not locked: fine
  // Starts as a non-null value so that the check below can see the pointer being overwritten with
  // null while the buffer is unlocked.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_FALSE(d.GetSurfacePointer(&p));
  EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(d.LockBack(&info));
  // Locks do not nest: the second call succeeds without taking another lock, and the single
  // UnlockBack below is enough for FillBack to work again.
  EXPECT_TRUE(d.LockBack(&info));  // no second lock
  // Clearing and filling are refused while the back buffer is locked.
  EXPECT_FALSE(d.ClearBack(&info));
  EXPECT_FALSE(d.FillBack(&info, 5));
  ASSERT_TRUE(d.UnlockBack(&info));
  EXPECT_TRUE(d.FillBack(&info, 0x1234));
  EXPECT_EQ(sys.Surfaces(platform::SurfaceKind::kOffscreen)[0]->PixelAt(5, 5), 0x1234u);

  // A lost back buffer is restored and locked on the second try.
  sys.LoseAllSurfaces();
  ASSERT_TRUE(d.LockBack(&info));
  ASSERT_TRUE(d.UnlockBack(&info));
  // Locking the back buffer brought the primary back too, so the restore covers more than the
  // surface being locked.
  EXPECT_FALSE(sys.Primary()->IsLost());

  // Restore refused: the lock fails.
  sys.LoseAllSurfaces();
  sys.Fail(DisplayOp::kRestore, DisplayStatus::kFailed, 1);
  EXPECT_FALSE(d.LockBack(&info));
  // Present on lost surfaces returns the restore's result.
  Rect r{0, 0, 10, 10};
  sys.Fail(DisplayOp::kRestore, DisplayStatus::kFailed, 1);
  // The surfaces are still lost from the refused lock above. This restore is refused as well, and
  // the next call, with the fault used up, gets through.
  EXPECT_FALSE(d.PresentRect(&info, &r, false));
  EXPECT_TRUE(d.PresentRect(&info, &r, false));  // restored now
  EXPECT_FALSE(sys.Primary()->IsLost());

  // A refused lock is tried once more; a plain refusal of the copy fails.
  sys.Fail(DisplayOp::kLock, DisplayStatus::kFailed, 1);
  EXPECT_TRUE(d.LockBack(&info));
  EXPECT_TRUE(d.UnlockBack(&info));
  // Two refusals use up both tries. A single one, as above, is absorbed by the second try.
  sys.Fail(DisplayOp::kLock, DisplayStatus::kFailed, 2);
  EXPECT_FALSE(d.LockBack(&info));
  // Unlike a lock, a copy is not tried again, so one refusal is enough to fail the present.
  sys.Fail(DisplayOp::kBlit, DisplayStatus::kFailed, 1);
  EXPECT_FALSE(d.PresentRect(&info, &r, false));
}

TEST_F(DirectDrawTest, ClearFrontOnlyInTheForeground) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  ASSERT_TRUE(d.FillBack(&info, 0xFFFF));
  ASSERT_TRUE(d.PresentAll(&info, false));
  // Clearing the front writes directly to the screen, so the driver refuses it while another
  // program is in the foreground and leaves the pixels alone.
  sys.foreground = false;
  EXPECT_FALSE(d.ClearFront(&info));
  EXPECT_EQ(sys.Primary()->PixelAt(3, 3), 0xFFFFu);
  sys.foreground = true;
  Rect r{0, 0, 10, 10};
  EXPECT_TRUE(d.ClearFrontRect(&info, &r));
  EXPECT_EQ(sys.Primary()->PixelAt(3, 3), 0u);
  // The right edge is exclusive, so column 10 keeps the white from the earlier present.
  EXPECT_EQ(sys.Primary()->PixelAt(10, 3), 0xFFFFu);
}

TEST_F(DirectDrawTest, EightBitPaletteAndDeferredRanges) {
  DirectDrawVideoDriver d;
  VideoInfo info = FullScreen(800, 600, 8);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_EQ(info.formatCode, 4);
  ASSERT_NE(d.hardwareEntries, nullptr);
  // Samples both ends of the first and last ten entries, which Windows keeps for its system
  // colours. An explicit entry carries a hardware palette index in place of a colour, hence red
  // equal to i.
  for (int i : {0, 9, 246, 255}) {
    EXPECT_EQ(d.hardwareEntries[i].red, i);
    EXPECT_EQ(d.hardwareEntries[i].flags, platform::kPaletteExplicit);
  }
  EXPECT_EQ(d.hardwareEntries[10].flags, platform::kPaletteNoCollapse);
  // Entries 192 and 191 lie on either side of the point where the reserved flag starts.
  EXPECT_EQ(d.hardwareEntries[192].flags, platform::kPaletteNoCollapse | platform::kPaletteReserved);
  EXPECT_EQ(d.hardwareEntries[191].flags, platform::kPaletteNoCollapse);

  const auto* hw = sys.Primary()->AttachedPalette();
  ASSERT_NE(hw, nullptr);
  Colour c[3] = {{200, 1, 2, 255}, {201, 1, 2, 255}, {202, 1, 2, 255}};
  // Deferred changes are recorded and loaded by the next present. Just one range is remembered:
  // the second call replaces 5 to 7 with 100 to 101 and does not merge them.
  ASSERT_TRUE(d.SetPaletteDeferred(5, 3, c));
  ASSERT_TRUE(d.SetPaletteDeferred(100, 2, c));
  EXPECT_EQ(d.pendingFirst, 100);
  EXPECT_EQ(d.pendingCount, 2);
  ASSERT_TRUE(d.PresentAll(&info, false));
  EXPECT_FALSE(d.palettePending);
  EXPECT_EQ(hw->Entries()[100].red, 200);
  EXPECT_EQ(hw->Entries()[101].red, 201);
  EXPECT_NE(hw->Entries()[5].red, 200);  // only the last range is loaded

  // A refused load leaves the change waiting.
  sys.Fail(DisplayOp::kPaletteSetEntries, DisplayStatus::kFailed, 1);
  // SetPalette loads at once. When the load is refused the range stays pending, so the change is
  // not lost.
  EXPECT_FALSE(d.SetPalette(20, 1, c));
  EXPECT_TRUE(d.palettePending);
  EXPECT_TRUE(d.SetPalette(20, 1, c));
  EXPECT_FALSE(d.palettePending);
  EXPECT_EQ(hw->Entries()[20].red, 200);
  EXPECT_EQ(d.GetPalette()[20].red, 200);
}

TEST_F(DirectDrawTest, FadesStepOncePerUpdate) {
  DirectDrawVideoDriver d;
  VideoInfo info = FullScreen(800, 600, 8);
  ASSERT_TRUE(d.Init(&info));
  // Gives all 256 entries one colour and one target, so any single entry shows how far the fade
  // has come. The step is set before the fade starts.
  auto start = [&](Colour from, Colour to, int step, Colour* target) {
    d.FillPalette(0, 256, from);
    for (int i = 0; i < 256; ++i) target[i] = to;
    d.SetFadeStep(step);
    ASSERT_TRUE(d.StartPaletteFade(target));
  };
  auto run = [&] {
    int updates = 0;
    // The cap keeps a fade that never finishes from hanging the test.
    while (d.IsFading() && updates < 1000) {
      d.UpdatePaletteFade(&info);
      ++updates;
    }
    return updates;
  };
  Colour target[256];
  // Step 1 across 255: 255 moving updates and one that finds nothing to do.
  start(Colour{0, 0, 0, 255}, Colour{255, 0, 0, 17}, 1, target);
  EXPECT_EQ(run(), 256);
  EXPECT_EQ(d.GetPalette()[1].red, 255);
  EXPECT_EQ(d.GetPalette()[254].red, 255);
  EXPECT_EQ(d.GetPalette()[0].red, 0);    // never faded
  EXPECT_EQ(d.GetPalette()[255].red, 0);  // never faded
  // The next present loads the faded entries into the hardware palette.
  ASSERT_TRUE(d.PresentAll(&info, false));
  EXPECT_EQ(sys.Primary()->AttachedPalette()->Entries()[200].red, 255);
  EXPECT_EQ(sys.Primary()->AttachedPalette()->Entries()[255].red, 0);
  // The target alpha was 17, but only the colour bytes fade, so alpha stays at 255.
  EXPECT_EQ(d.currentPalette[7].alpha, 255);
  // The update counter is back at 0 once the fade has ended.
  EXPECT_EQ(g_dd_fade_updates, 0);
  // Entries 0 and 255 are left out of fades, so the range starts at 1 and holds 254 entries.
  EXPECT_EQ(d.pendingFirst, 1);
  EXPECT_EQ(d.pendingCount, 254);

  // Step 8 for 3: done in one update (plus the one that notices).
  start(Colour{10, 10, 10, 255}, Colour{13, 10, 10, 255}, 8, target);
  d.UpdatePaletteFade(&info);
  // A full step of 8 from 10 would reach 18; the move stops at the target, 13.
  EXPECT_EQ(d.currentPalette[50].red, 13);
  EXPECT_EQ(run(), 1);

  // The update limit ends a fade that cannot arrive: 255 / 8 + 2 = 33.
  start(Colour{0, 0, 0, 255}, Colour{255, 255, 255, 255}, 8, target);
  int n = 0;
  while (d.IsFading()) {
    d.UpdatePaletteFade(&info);
    ++n;
    target[1].red ^= 1;  // keeps something different every time
    // Takes back the move from 0 to 8 that the update just made. Entry 1 therefore never arrives,
    // while the other entries do, and only the update limit can end the loop.
    d.currentPalette[1].red = 0;
  }
  EXPECT_EQ(n, 33);

  // One step: each byte moves by at most the step.
  start(Colour{100, 100, 100, 255}, Colour{0, 110, 100, 255}, 8, target);
  d.UpdatePaletteFade(&info);
  // Red goes down from 100 to 92 and green up from 100 to 108, still 2 short of its target of 110.
  // The hardware entries follow in the same update, but reach the palette at the next present.
  EXPECT_EQ(d.currentPalette[9].red, 92);
  EXPECT_EQ(d.currentPalette[9].green, 108);
  EXPECT_EQ(d.hardwareEntries[9].red, 92);
  EXPECT_TRUE(d.palettePending);
}

TEST_F(DirectDrawTest, NoFadeWithoutAPalette) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  Colour target[256] = {};
  EXPECT_FALSE(d.StartPaletteFade(target));
  EXPECT_FALSE(d.IsFading());
  // With no fade running, the update must simply return.
  d.UpdatePaletteFade(&info);
  EXPECT_FALSE(d.SetPaletteDeferred(0, 1, target));
}

TEST_F(DirectDrawTest, DeviceCapabilitiesGoToTheDebugOutput) {
  // Init writes these lines, so the capability bits have to be set before it runs.
  sys.caps3D.textureCaps = 0x2 | 0x20;
  sys.caps3D.filterCaps = 0x1 | 0x10 | 0x20;
  sys.caps3D.rasterCaps = 0x40 | 0x8000;
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  std::vector<std::string> expected = {
      "Only power of 2 texture sizes are supported.\n",
      "Only square texture sizes are supported.\n",
      "Nearest point texture filtering is supported\n",
      "Interpolation between the mip maps, then bilinear texture filtering is supported\n",
      "Interpolation between the mip maps, then nearest point texture filtering is supported\n",
      "Sub pixel x accuracy supported.\n",
      "Device can perform hidden surface removal without a z buffer.\n",
  };
  // Compares the whole list, so order and count matter too: two texture lines, three filter lines,
  // then two raster lines.
  EXPECT_EQ(sys.debugLines, expected);
}

TEST_F(DirectDrawTest, TextHasNoDeviceContext) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed();
  ASSERT_TRUE(d.Init(&info));
  DeviceContextHandle dc = nullptr;
  // The simulated surfaces hand out no device context, and both text calls report failure for that
  // reason.
  EXPECT_FALSE(d.GetBackDC(&dc));
  EXPECT_FALSE(d.GetFrontDC(&dc));
  Colour white{255, 255, 255, 255};
  EXPECT_FALSE(d.DrawText(0, 0, "hello", &white, nullptr, nullptr));
  EXPECT_FALSE(d.DrawChar(0, 0, 'A', &white, nullptr, nullptr));
}

TEST_F(DirectDrawTest, ShutdownReleasesEverything) {
  DirectDrawVideoDriver d;
  VideoInfo info = Windowed(640, 480, 16, kVideoZBuffer);
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(d.Shutdown());
  EXPECT_EQ(d.stateFlags, 0u);
  // sys lists surfaces that still exist, so an empty list shows that the depth buffer was
  // released.
  EXPECT_TRUE(sys.Surfaces(platform::SurfaceKind::kZBuffer).empty());
  EXPECT_EQ(sys.Primary(), nullptr);
  EXPECT_FALSE(d.Present(&info, 0, nullptr, false));
}

}  // namespace
