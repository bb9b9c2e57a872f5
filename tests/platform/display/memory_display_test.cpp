#include <gtest/gtest.h>

#include "platform/display/headless_display.h"
#include "support/scripted_display_system.h"

using test_support::ScriptedDisplaySystem;

namespace platform {
namespace {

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
  EXPECT_GE(back->Pitch(), 16);
  ASSERT_EQ(back->Fill(DisplayRect{0, 0, 8, 8}, 0xABCD), DisplayStatus::kOk);
  // Partly outside the front surface and partly outside the source.
  ASSERT_EQ(front->Blit(DisplayRect{16, 6, 24, 14}, back.get(), DisplayRect{0, 0, 8, 8}), DisplayStatus::kOk);
  auto* f = static_cast<MemorySurface*>(front.get());
  EXPECT_EQ(f->PixelAt(16, 6), 0xABCDu);
  EXPECT_EQ(f->PixelAt(19, 9), 0xABCDu);
  EXPECT_EQ(f->PixelAt(15, 6), 0u);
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
  auto chain = Make(*display, SurfaceKind::kFlipChain);
  EXPECT_EQ(chain->Width(), 640);
  Surface* back = chain->AttachedBack();
  ASSERT_NE(back, nullptr);
  back->Fill(DisplayRect{0, 0, 640, 480}, 7);
  ASSERT_EQ(chain->Flip(), DisplayStatus::kOk);
  EXPECT_EQ(static_cast<MemorySurface*>(chain.get())->PixelAt(5, 5), 7u);
  EXPECT_EQ(static_cast<MemorySurface*>(back)->PixelAt(5, 5), 0u);

  sys.LoseAllSurfaces();
  void* p = nullptr;
  int32_t pitch = 0;
  EXPECT_EQ(back->Lock(&p, &pitch), DisplayStatus::kSurfaceLost);
  EXPECT_EQ(chain->Flip(), DisplayStatus::kSurfaceLost);
  EXPECT_EQ(chain->Restore(), DisplayStatus::kOk);
  EXPECT_EQ(static_cast<MemorySurface*>(chain.get())->PixelAt(5, 5), 0u);
}

TEST(MemoryDisplay, InjectedFailuresCountDown) {
  ScriptedDisplaySystem sys;
  sys.Fail(DisplayOp::kCreateDisplay, DisplayStatus::kFailed, 2, 1);
  EXPECT_NE(sys.CreateDisplay(nullptr), nullptr);  // skipped
  EXPECT_EQ(sys.CreateDisplay(nullptr), nullptr);
  EXPECT_EQ(sys.CreateDisplay(nullptr), nullptr);
  EXPECT_NE(sys.CreateDisplay(nullptr), nullptr);  // used up
  auto display = sys.CreateDisplay(nullptr);
  std::unique_ptr<Palette> pal;
  ASSERT_EQ(display->CreatePalette(nullptr, &pal), DisplayStatus::kOk);
  PaletteEntry e[4] = {};
  EXPECT_EQ(pal->SetEntries(254, 4, e), DisplayStatus::kFailed);
  EXPECT_EQ(pal->SetEntries(252, 4, e), DisplayStatus::kOk);
}

}  // namespace
}  // namespace platform
