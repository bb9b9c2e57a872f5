/*
 * Exercises an in-memory display, the arithmetic of refresh times and a scaling pixel copy. The
 * display tests take a display from a ScriptedDisplaySystem, create surfaces through Make and read
 * results back by casting to MemorySurface. The same system object sets the desktop size, records
 * commits, loses surfaces and injects failures, so settings must be in place before the call they
 * are meant to affect. The later tests call plain functions with fixed numbers and need no
 * display.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/headless_display.h"
#include "platform/display/pixel_copy.h"
#include "support/scripted_display_system.h"

using test_support::ScriptedDisplaySystem;

namespace platform {
namespace {

// Uses EXPECT, since ASSERT cannot return from a function with a result. A failed creation is
// therefore reported but the test goes on with whatever s holds.
std::unique_ptr<Surface> Make(Display& d, SurfaceKind kind, int w = 0, int h = 0) {
  SurfaceRequest r;
  r.kind = kind;
  r.width = w;
  r.height = h;
  std::unique_ptr<Surface> s;
  EXPECT_EQ(d.CreateSurface(r, &s), DisplayStatus::kOk);
  return s;
}

TEST(MemoryDisplay, BlitClipsToBothSurfaces) {
  ScriptedDisplaySystem sys;
  sys.desktopWidth = 20;
  sys.desktopHeight = 10;
  auto display = sys.CreateDisplay(nullptr);
  auto front = Make(*display, SurfaceKind::kPrimary);
  auto back = Make(*display, SurfaceKind::kOffscreen, 8, 8);
  EXPECT_EQ(front->Format().greenMask, 0x7E0u);
  // Eight pixels of two bytes need 16 bytes; a row may be padded beyond that.
  EXPECT_GE(back->Pitch(), 16);
  ASSERT_EQ(back->Fill(DisplayRect{0, 0, 8, 8}, 0xABCD), DisplayStatus::kOk);
  // Partly outside the front surface and partly outside the source.
  ASSERT_EQ(front->Blit(DisplayRect{16, 6, 24, 14}, back.get(), DisplayRect{0, 0, 8, 8}), DisplayStatus::kOk);
  auto* f = static_cast<MemorySurface*>(front.get());
  // On the 20 x 10 front only x 16..19 and y 6..9 of the target remain, so (19, 9) is the last
  // pixel written and (15, 6) lies just left of the block.
  EXPECT_EQ(f->PixelAt(16, 6), 0xABCDu);
  EXPECT_EQ(f->PixelAt(19, 9), 0xABCDu);
  EXPECT_EQ(f->PixelAt(15, 6), 0u);
  // Cutting four pixels off the source's left and top must cut the target equally, leaving 0..3 on
  // both sides. Right and bottom edges are exclusive, so (4, 0) stays untouched.
  ASSERT_EQ(front->Blit(DisplayRect{-4, -4, 4, 4}, back.get(), DisplayRect{-4, -4, 4, 4}), DisplayStatus::kOk);
  EXPECT_EQ(f->PixelAt(0, 0), 0xABCDu);
  EXPECT_EQ(f->PixelAt(4, 0), 0u);
  // Different sizes are refused.
  EXPECT_EQ(front->Blit(DisplayRect{0, 0, 2, 2}, back.get(), DisplayRect{0, 0, 3, 3}), DisplayStatus::kFailed);
  front->Commit();
  EXPECT_EQ(sys.commits, 1);
  EXPECT_EQ(sys.lastCommitted.size(), 2u);
}

TEST(MemoryDisplay, FlipSwapsAndLostSurfacesRestoreEmpty) {
  ScriptedDisplaySystem sys;
  auto display = sys.CreateDisplay(nullptr);
  ASSERT_EQ(display->SetCooperativeLevel(nullptr, CooperativeLevel::kExclusiveFullScreen), DisplayStatus::kOk);
  ASSERT_EQ(display->SetMode(640, 480, 16), DisplayStatus::kOk);
  EXPECT_EQ(display->SetMode(641, 480, 16), DisplayStatus::kFailed);  // not in the list
  // No size is given here: the chain takes its width from the mode set above.
  auto chain = Make(*display, SurfaceKind::kFlipChain);
  EXPECT_EQ(chain->Width(), 640);
  Surface* back = chain->AttachedBack();
  ASSERT_NE(back, nullptr);
  back->Fill(DisplayRect{0, 0, 640, 480}, 7);
  // The Surface pointers stay valid across the flip and only the contents change places: the 7
  // filled through back is now read through chain.
  ASSERT_EQ(chain->Flip(), DisplayStatus::kOk);
  EXPECT_EQ(static_cast<MemorySurface*>(chain.get())->PixelAt(5, 5), 7u);
  EXPECT_EQ(static_cast<MemorySurface*>(back)->PixelAt(5, 5), 0u);

  sys.LoseAllSurfaces();
  void* p = nullptr;
  int32_t pitch = 0;
  EXPECT_EQ(back->Lock(&p, &pitch), DisplayStatus::kSurfaceLost);
  EXPECT_EQ(chain->Flip(), DisplayStatus::kSurfaceLost);
  // Restoring makes the surface usable again but does not bring back its picture: the 7 is gone
  // and must be redrawn.
  EXPECT_EQ(chain->Restore(), DisplayStatus::kOk);
  EXPECT_EQ(static_cast<MemorySurface*>(chain.get())->PixelAt(5, 5), 0u);
}

TEST(MemoryDisplay, InjectedFailuresCountDown) {
  ScriptedDisplaySystem sys;
  // Two failures after one skipped call: call 1 succeeds, 2 and 3 fail, 4 succeeds.
  sys.Fail(DisplayOp::kCreateDisplay, DisplayStatus::kFailed, 2, 1);
  EXPECT_NE(sys.CreateDisplay(nullptr), nullptr);  // skipped
  EXPECT_EQ(sys.CreateDisplay(nullptr), nullptr);
  EXPECT_EQ(sys.CreateDisplay(nullptr), nullptr);
  EXPECT_NE(sys.CreateDisplay(nullptr), nullptr);  // used up
  auto display = sys.CreateDisplay(nullptr);
  std::unique_ptr<Palette> pal;
  ASSERT_EQ(display->CreatePalette(nullptr, &pal), DisplayStatus::kOk);
  PaletteEntry e[4] = {};
  // Entries 254..257 would run past the 256 of a palette, while 252..255 just fit.
  EXPECT_EQ(pal->SetEntries(254, 4, e), DisplayStatus::kFailed);
  EXPECT_EQ(pal->SetEntries(252, 4, e), DisplayStatus::kOk);
}

}  // namespace
TEST(VerticalBlank, RatesTheDisplayCannotHaveCountAsSixtyHertz) {
  struct Case {
    int hz;
    int64_t period;
  };
  // Periods are rounded to the nearest microsecond: 1000000 / 60 = 16666.7 gives 16667, and
  // 1000000 / 144 = 6944.4 gives 6944.
  for (Case c : {Case{60, 16667}, Case{75, 13333}, Case{144, 6944}, Case{30, 33333}, Case{0, 16667},
                 Case{-5, 16667}, Case{1, 16667}, Case{100000, 16667}}) {
    EXPECT_EQ(RefreshPeriodUs(c.hz), c.period) << c.hz;
  }
}

TEST(VerticalBlank, TheNextRefreshComesStrictlyAfterNow) {
  const int64_t p = 16667;
  EXPECT_EQ(NextRefreshUs(0, 0, p), p);
  EXPECT_EQ(NextRefreshUs(1, 0, p), p);
  EXPECT_EQ(NextRefreshUs(p, 0, p), 2 * p);
  // Refreshes fall at epoch + k * period. Here 999000 / 16667 is 59.9, so the 60th is next.
  EXPECT_EQ(NextRefreshUs(1000000, 1000, p), 1000 + 60 * p);
  // An epoch after now still gives the refresh that follows now.
  EXPECT_EQ(NextRefreshUs(100, 1000, p), 1000);
  // Now is itself a refresh, one period before the epoch, so the answer is the following one.
  EXPECT_EQ(NextRefreshUs(1000 - p, 1000, p), 1000);
  // With a zero period there is no grid to step along, and now comes back unchanged.
  EXPECT_EQ(NextRefreshUs(5, 5, 0), 5);
}

// Long rows go eight pixels a step where the machine allows; every scale
// must give what the one-pixel rule gives.
TEST(PixelCopy, LongRowsMatchThePixelByPixelRuleAtEveryScale) {
  // 21 is two steps of eight plus five pixels, so both the wide path and the leftover are checked.
  const int w = 21, h = 3;
  std::vector<uint16_t> src(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i * 40503u + 7);
  for (int scale : {1, 2, 3}) {
    const int dw = w * scale, dh = h * scale;
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh, 0);
    ASSERT_TRUE(CopyScaled(reinterpret_cast<const uint8_t*>(src.data()), w * 2, PixelLayout::kRgb565,
                           reinterpret_cast<uint8_t*>(out.data()), dw * 4, PixelLayout::kXrgb8888, w, h, scale));
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        const uint32_t p = src[static_cast<size_t>(y / scale) * w + x / scale];
        const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        // The top bits are repeated in the freed low bits, so full stays full: 31 becomes 248 | 7
        // = 255, and 0 stays 0.
        const uint32_t want = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        ASSERT_EQ(out[static_cast<size_t>(y) * dw + x], want) << scale << " " << x << "," << y;
      }
    }
  }
}

TEST(PixelCopy, SixteenBitPicturesWidenToFullRangeColoursAndRepeatByTheScale) {
  // Two pixels of 5-6-5: full white and a dark blue-green.
  const uint16_t src[4] = {0xFFFF, static_cast<uint16_t>(1 << 5 | 2), 0, 0};
  uint32_t out[4 * 4] = {};
  // Pitches are in bytes, sizes in source pixels. The 2 x 1 block at scale 2 fills out[0..7], two
  // rows of four.
  ASSERT_TRUE(CopyScaled(reinterpret_cast<const uint8_t*>(src), 8, PixelLayout::kRgb565,
                         reinterpret_cast<uint8_t*>(out), 16, PixelLayout::kXrgb8888, 2, 1, 2));
  const uint32_t white = 0xFFFFFFFFu;
  const uint32_t dark = 0xFF000000u | (4u << 8) | 16u;  // green 1 -> 4, blue 2 -> 16
  EXPECT_EQ(out[0], white);
  EXPECT_EQ(out[1], white);
  EXPECT_EQ(out[2], dark);
  EXPECT_EQ(out[3], dark);
  EXPECT_EQ(out[4], white);  // the repeated row
  EXPECT_EQ(out[7], dark);
  EXPECT_EQ(out[8], 0u);  // nothing past the block
  // 5-5-5 into 32-bit; the same layout copied; pairs that are not converted.
  const uint16_t red555 = 0x7C00;
  uint32_t one = 0;
  ASSERT_TRUE(CopyScaled(reinterpret_cast<const uint8_t*>(&red555), 2, PixelLayout::kRgb555,
                         reinterpret_cast<uint8_t*>(&one), 4, PixelLayout::kXrgb8888, 1, 1, 1));
  EXPECT_EQ(one, 0xFFFF0000u);
  uint16_t copy[2] = {};
  ASSERT_TRUE(CopyScaled(reinterpret_cast<const uint8_t*>(src), 8, PixelLayout::kRgb565,
                         reinterpret_cast<uint8_t*>(copy), 4, PixelLayout::kRgb565, 2, 1, 1));
  EXPECT_EQ(copy[0], src[0]);
  EXPECT_EQ(copy[1], src[1]);
  EXPECT_FALSE(CopyScaled(reinterpret_cast<const uint8_t*>(src), 8, PixelLayout::kRgb565,
                          reinterpret_cast<uint8_t*>(copy), 4, PixelLayout::kRgb555, 1, 1, 1));
  EXPECT_FALSE(CopyScaled(reinterpret_cast<const uint8_t*>(out), 16, PixelLayout::kXrgb8888,
                          reinterpret_cast<uint8_t*>(copy), 4, PixelLayout::kRgb565, 1, 1, 1));
  EXPECT_FALSE(CopyScaled(reinterpret_cast<const uint8_t*>(src), 8, PixelLayout::kOther,
                          reinterpret_cast<uint8_t*>(out), 16, PixelLayout::kXrgb8888, 1, 1, 1));
}

}  // namespace platform
