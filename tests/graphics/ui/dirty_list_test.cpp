// The dirty-rectangle list: merging, full table, extra frames, delays and
// the redraw that reads it.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/video/dirty_rects.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;

namespace {

class DirtyList : public ::testing::Test {
 protected:
  void SetUp() override { ClearDirtyRects(); }
  void TearDown() override { ClearDirtyRects(); }
  static void Add(Rect r, int extra = 0, bool clear = true, bool ownerOnly = false,
                  GraphicObject* owner = nullptr) {
    AddDirtyRect(&r, clear, ownerOnly, owner, extra);
  }
  static const DirtyRect& At(int i) { return GetDirtyRects()[i]; }
};

TEST_F(DirtyList, MergingCases) {
  // The same rectangle twice: one entry with the longer life, in the last
  // free slot of the table.
  Add({10, 10, 20, 20});
  Add({10, 10, 20, 20}, 2);
  ASSERT_EQ(LiveDirtyCount(), 1);
  EXPECT_EQ(At(31).framesLeft, 3);
  EXPECT_EQ(At(31).rect, (Rect{10, 10, 20, 20}));

  // An enclosing rectangle replaces the first contained entry and frees the
  // second.
  ClearDirtyRects();
  Add({0, 0, 5, 5});   // slot 31
  Add({8, 8, 12, 12}); // slot 30
  Add({0, 0, 20, 20}, 0, false, true);
  ASSERT_EQ(LiveDirtyCount(), 1);
  EXPECT_EQ(At(30).rect, (Rect{0, 0, 20, 20}));
  EXPECT_EQ(At(30).flags, kDirtyOwnerOnly);
  EXPECT_EQ(At(31).framesLeft, 0);

  // Inside a live entry with at least the same life: nothing added.
  ClearDirtyRects();
  Add({0, 0, 100, 100}, 1);
  Add({10, 10, 20, 20});
  EXPECT_EQ(LiveDirtyCount(), 1);
  // Inside one with a shorter life: added, delayed until the enclosing one
  // has expired.
  Add({10, 10, 20, 20}, 2);
  ASSERT_EQ(LiveDirtyCount(), 2);
  EXPECT_EQ(At(30).framesLeft, 3);
  EXPECT_EQ(At(30).delay, 2);
}

TEST_F(DirtyList, RefreshKeepsOwnerOnlyOnlyWhenBothAsk) {
  Box a, b;
  Add({0, 0, 10, 10}, 0, false, true, &a);
  Add({0, 0, 10, 10}, 0, false, true, &b);
  EXPECT_EQ(At(31).flags, kDirtyOwnerOnly);
  EXPECT_EQ(At(31).owner, &b);
  Add({0, 0, 10, 10}, 0, true, false, &a);
  EXPECT_EQ(At(31).flags, kDirtyClearBackground);
  EXPECT_EQ(At(31).owner, &b);
  ClearDirtyRects();
}

TEST_F(DirtyList, ClipsToBoundsAndRejectsEmpty) {
  Rect r{1200, 1000, 1400, 1100};
  AddDirtyRect(&r, true, false, nullptr, 0);
  EXPECT_EQ(r, (Rect{1200, 1000, 1280, 1024}));
  EXPECT_TRUE(HasLiveDirty(Rect{1200, 1000, 1280, 1024}));
  Rect empty{5, 5, 5, 10}, inverted{10, 10, 0, 0}, outside{-50, -50, -10, -10};
  AddDirtyRect(&empty, true, false, nullptr, 0);
  AddDirtyRect(&inverted, true, false, nullptr, 0);
  AddDirtyRect(&outside, true, false, nullptr, 0);
  EXPECT_EQ(LiveDirtyCount(), 1);
  AddDirtyRect(nullptr, true, false, nullptr, 0);
}

TEST_F(DirtyList, FullTableCollapsesIntoEntryZero) {
  Box owner;
  for (int i = 0; i < 32; ++i) Add({i * 10, i * 5, i * 10 + 4, i * 5 + 4}, 0, false, true, &owner);
  ASSERT_EQ(LiveDirtyCount(), 32);
  Add({700, 600, 720, 610}, 1, false);
  ASSERT_EQ(LiveDirtyCount(), 1);
  EXPECT_EQ(At(0).rect, (Rect{0, 0, 720, 610}));
  EXPECT_EQ(At(0).flags, kDirtyClearBackground);
  EXPECT_EQ(At(0).owner, nullptr);
  EXPECT_EQ(At(0).framesLeft, 2);
  EXPECT_EQ(At(0).delay, 0);
}

TEST_F(DirtyList, AgeingLowersLifeAndDelay) {
  Add({0, 0, 100, 100}, 0);
  Add({10, 10, 20, 20}, 1);  // delayed by the enclosing entry's one frame
  ASSERT_EQ(At(30).framesLeft, 2);
  ASSERT_EQ(At(30).delay, 1);
  AgeDirtyRects();
  EXPECT_EQ(At(30).framesLeft, 1);
  EXPECT_EQ(At(30).delay, 0);
  EXPECT_EQ(At(31).framesLeft, 0);
  AgeDirtyRects();
  EXPECT_EQ(LiveDirtyCount(), 0);
  EXPECT_EQ(DirtyRectCapacity(), 32);
}

// The redraw reads the list: delayed entries wait, owner-only entries
// redraw their owner and what lies in front without clearing.
TEST(DirtyRedraw, DelaysClearsAndOwnerOnlyRedraws) {
  Harness h(100, 100);
  Box* back = h.Add((new Box("back", 0x1111))->At(0, 0, 100, 100));
  Box* mid = h.Add((new Box("mid", 0x2222))->At(10, 10, 60, 60));
  Box* front = h.Add((new Box("front", 0x3333))->At(40, 40, 90, 90));
  h.Settle();
  EXPECT_EQ(h.Pixel(5, 5), 0x1111);
  EXPECT_EQ(h.Pixel(20, 20), 0x2222);
  EXPECT_EQ(h.Pixel(50, 50), 0x3333);

  // Owner-only: only mid and front are drawn, nothing is cleared; a pixel
  // scribbled into the area where only back shows stays.
  h.FillBack(0x7777);
  back->paints = mid->paints = front->paints = 0;
  Rect r = mid->GetScreenRect();
  AddDirtyRect(&r, false, true, mid, 0);
  h.Picture();
  EXPECT_EQ(back->paints, 0);
  EXPECT_EQ(mid->paints, 1);
  EXPECT_EQ(front->paints, 1);
  EXPECT_EQ(h.Pixel(20, 20), 0x2222);
  EXPECT_EQ(h.Pixel(50, 50), 0x3333);
  EXPECT_EQ(h.Pixel(5, 5), 0x7777);

  // A delayed entry is not drawn until its delay has run out.
  ClearDirtyRects();
  Rect outer{0, 0, 100, 100}, inner{70, 0, 100, 30};
  AddDirtyRect(&outer, true, false, nullptr, 0);
  AddDirtyRect(&inner, true, false, nullptr, 1);
  h.FillBack(0x7777);
  h.Picture();  // the outer entry redraws everything
  EXPECT_EQ(h.Pixel(80, 10), 0x1111);
  h.FillBack(0x7777);
  h.Picture();  // now the inner one alone
  EXPECT_EQ(h.Pixel(80, 10), 0x1111);
  EXPECT_EQ(h.Pixel(50, 50), 0x7777);
  EXPECT_EQ(LiveDirtyCount(), 0);
}

TEST(DirtyRedraw, ClearsToBlackWhereNothingIsDrawn) {
  Harness h(64, 64);
  Box* b = h.Add((new Box("b", 0x4444))->At(8, 8, 24, 24));
  h.Settle();
  EXPECT_EQ(h.Pixel(10, 10), 0x4444);
  b->RemoveState(kStateVisible);
  h.Picture();
  EXPECT_EQ(h.Pixel(10, 10), 0);
}

}  // namespace
