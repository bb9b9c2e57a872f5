/*
 * Checks how the table of dirty rectangles merges, clips, collapses and ages its entries. The
 * table is shared by the whole program, so the fixture empties it around each test. Entries are
 * taken from the highest free index downwards, which is why the tests look at 31, 30 and 29. An
 * entry is live while its framesLeft is above zero, and a new one starts with the extra frames
 * plus one.
 */
#include "graphics/video/dirty_rects.h"

#include <gtest/gtest.h>

namespace {

class DirtyRectsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDirtyRects(); }
  void TearDown() override { ClearDirtyRects(); }

  static int LiveCount() {
    int n = 0;
    for (int i = 0; i < DirtyRectCapacity(); ++i) n += GetDirtyRects()[i].framesLeft > 0;
    return n;
  }
  // Takes the rectangle by value because AddDirtyRect clips it in place through the pointer.
  static void Add(Rect r, int extra = 0, bool clear = false) { AddDirtyRect(&r, clear, false, nullptr, extra); }
};

// Makes distinct non-null pointers for n above zero; the tests only compare them.
GraphicObject* FakeOwner(int n) { return reinterpret_cast<GraphicObject*>(static_cast<uintptr_t>(0x1000 * n)); }

TEST_F(DirtyRectsTest, SameRectangleTwiceKeepsOneEntryWithTheLongerLife) {
  Add({10, 10, 20, 20}, 1);
  Add({10, 10, 20, 20}, 0, true);
  ASSERT_EQ(LiveCount(), 1);
  const DirtyRect* e = nullptr;
  for (int i = 0; i < 32; ++i)
    if (GetDirtyRects()[i].framesLeft > 0) e = &GetDirtyRects()[i];
  EXPECT_EQ(e->framesLeft, 2);
  EXPECT_EQ(e->flags, kDirtyClearBackground);
}

TEST_F(DirtyRectsTest, OwnerOnlyStaysOnlyWhenBothAskForIt) {
  Rect r{0, 0, 5, 5};
  AddDirtyRect(&r, false, true, FakeOwner(1), 0);
  AddDirtyRect(&r, false, true, FakeOwner(2), 0);
  DirtyRect* e = &GetDirtyRects()[31];  // the last free entry is taken
  EXPECT_EQ(e->flags, kDirtyOwnerOnly);
  EXPECT_EQ(e->owner, FakeOwner(2));
  // One request without owner-only drops the flag for good, yet the stored owner stays the second
  // one.
  AddDirtyRect(&r, false, false, FakeOwner(3), 0);
  EXPECT_EQ(e->flags, 0u);
  EXPECT_EQ(e->owner, FakeOwner(2));
  ForgetDirtyRectOwner(FakeOwner(2));
  EXPECT_EQ(e->owner, nullptr);
}

TEST_F(DirtyRectsTest, EnclosingRectangleReplacesTheFirstAndFreesTheOthers) {
  Add({0, 0, 10, 10});
  Add({20, 20, 30, 30});
  Add({100, 100, 110, 110});
  Add({0, 0, 50, 50}, 2);
  EXPECT_EQ(LiveCount(), 2);
  // The walk meets {20, 20, 30, 30} (entry 30) first and frees entry 31.
  const DirtyRect& first = GetDirtyRects()[30];
  EXPECT_EQ(first.rect, (Rect{0, 0, 50, 50}));
  EXPECT_EQ(first.framesLeft, 3);
  EXPECT_EQ(GetDirtyRects()[31].framesLeft, 0);
  EXPECT_EQ(GetDirtyRects()[29].rect, (Rect{100, 100, 110, 110}));
}

TEST_F(DirtyRectsTest, RectangleInsideALiveEntry) {
  Add({0, 0, 100, 100}, 1);  // two presents
  Add({10, 10, 20, 20}, 0);  // nothing to add
  EXPECT_EQ(LiveCount(), 1);
  // Life 3 outlasts the enclosing entry's 2, so a separate entry is made whose delay equals those
  // 2 presents.
  Add({10, 10, 20, 20}, 2);  // lives longer: waits for the big one to expire
  ASSERT_EQ(LiveCount(), 2);
  const DirtyRect& inner = GetDirtyRects()[30];
  EXPECT_EQ(inner.rect, (Rect{10, 10, 20, 20}));
  EXPECT_EQ(inner.framesLeft, 3);
  EXPECT_EQ(inner.delay, 2);
}

TEST_F(DirtyRectsTest, RectanglesAreClippedToTheBoundsInPlace) {
  Rect r{-10, 1000, 50, 1100};
  AddDirtyRect(&r, false, false, nullptr, 0);
  EXPECT_EQ(r, (Rect{0, 1000, 50, 1024}));
  EXPECT_EQ(GetDirtyRects()[31].rect, r);
  // Nothing is left of this one after clipping, nor of the empty one below, so the live count
  // stays 1.
  Rect outside{1300, 0, 1400, 10};
  AddDirtyRect(&outside, false, false, nullptr, 0);
  Rect empty{5, 5, 5, 10};
  AddDirtyRect(&empty, false, false, nullptr, 0);
  EXPECT_EQ(LiveCount(), 1);
}

TEST_F(DirtyRectsTest, FullTableCollapsesIntoOneBoundingEntry) {
  for (int i = 0; i < 32; ++i) Add({i * 10, 0, i * 10 + 5, 5});
  EXPECT_EQ(LiveCount(), 32);
  // The 33rd rectangle finds no free entry. The union runs to 315 (31 * 10 + 5) and 510, and the
  // background flag is set though no caller asked for it.
  Add({0, 500, 10, 510}, 1);
  EXPECT_EQ(LiveCount(), 1);
  const DirtyRect& e = GetDirtyRects()[0];
  EXPECT_EQ(e.rect, (Rect{0, 0, 315, 510}));
  EXPECT_EQ(e.flags, kDirtyClearBackground);
  EXPECT_EQ(e.owner, nullptr);
  EXPECT_EQ(e.framesLeft, 2);
  EXPECT_EQ(e.delay, 0);
}

TEST_F(DirtyRectsTest, AgingLowersLifeAndDelay) {
  DirtyRect& e = GetDirtyRects()[4];
  e.rect = {0, 0, 1, 1};
  e.framesLeft = 2;
  e.delay = 1;
  AgeDirtyRects();
  EXPECT_EQ(e.framesLeft, 1);
  EXPECT_EQ(e.delay, 0);
  AgeDirtyRects();
  // The second of these calls finds framesLeft already 0 and must not take it below.
  AgeDirtyRects();
  EXPECT_EQ(e.framesLeft, 0);
  EXPECT_EQ(e.delay, 0);
}

}  // namespace
