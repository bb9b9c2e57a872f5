// Roll-over highlights drawn over their targets.
#include <gtest/gtest.h>

#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/hover_set.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;

namespace {

// Checks which highlight is drawn for a mouse position, when an entry counts as hit, and what
// becomes of entries whose target is deleted. Each test starts from two overlapping boxes on a 100
// x 100 screen, with set 0 selected and the dirty list drained. It then adds entries, moves the
// mouse, makes a picture and reads back pixels or live dirty entries. The dirty counts mean
// something only because SetUp settles first.
class Hover : public ::testing::Test {
 protected:
  void SetUp() override {
    a = h.Add((new Box("a", 0x1111))->At(10, 10, 50, 50));
    b = h.Add((new Box("b", 0x2222))->At(30, 30, 70, 70));
    h.gm->SelectHoverSet(0);
    h.Settle();
  }
  // A highlight covering the middle of its target.
  static Box* Highlight(uint16_t pixel) { return (new Box("hl", pixel))->At(5, 5, 15, 15); }
  Harness h{100, 100};
  Box *a, *b;
};

TEST_F(Hover, HighlightDrawsOverItsTargetAndIsRestored) {
  h.gm->AddHoverEntry(new HoverEntry(a, Highlight(0xAAAA)));
  // The mouse is on a but outside the highlight, so it is the target that decides the hit.
  // Highlight coordinates are relative to the target: 10 + 5 puts its corner at (15, 15).
  h.Move(12, 12);
  h.Picture();
  EXPECT_TRUE(h.AllIn(Rect{15, 15, 25, 25}, 0xAAAA));
  EXPECT_EQ(h.Pixel(14, 14), 0x1111);
  bool found = false;
  for (const DirtyRect& e : LiveDirty()) {
    if (e.rect == Rect{15, 15, 25, 25}) {
      found = true;
      EXPECT_EQ(e.flags, kDirtyClearBackground);
      EXPECT_EQ(e.owner, nullptr);
      EXPECT_EQ(e.framesLeft, 1);  // two presents, one made
    }
  }
  // The checks in the loop run only on a match, so without this a missing entry would pass
  // unnoticed.
  EXPECT_TRUE(found);
  h.Move(90, 90);
  h.Picture();
  EXPECT_EQ(h.Pixel(20, 20), 0x1111);
  h.Settle();
  EXPECT_EQ(LiveDirtyCount(), 0);
}

TEST_F(Hover, FirstAddedWinsWhereTargetsOverlap) {
  h.gm->AddHoverEntry(new HoverEntry(a, Highlight(0xAAAA)));
  h.gm->AddHoverEntry(new HoverEntry(b, Highlight(0xBBBB)));
  h.Move(40, 40);  // on both
  h.Picture();
  EXPECT_TRUE(h.AllIn(Rect{15, 15, 25, 25}, 0xAAAA));
  EXPECT_EQ(h.CountIn(Rect{35, 35, 45, 45}, 0xBBBB), 0);
  h.Move(60, 60);  // on b alone
  h.Picture();
  EXPECT_TRUE(h.AllIn(Rect{35, 35, 45, 45}, 0xBBBB));
}

TEST_F(Hover, FlagsVisibilityAndEnabling) {
  HoverEntry* plain = new HoverEntry(a, Highlight(0xAAAA));
  h.gm->AddHoverEntry(plain);
  Point mouse{12, 12};
  a->RemoveState(kStateVisible);
  EXPECT_TRUE(plain->IsHit(&mouse));  // the hit test does not look at visibility
  plain->flags = kHoverOnlyVisible;
  EXPECT_FALSE(plain->IsHit(&mouse));
  // The flag is still kHoverOnlyVisible, so a visible but disabled target counts as hit.
  a->AddState(kStateVisible | kStateDisabled);
  EXPECT_TRUE(plain->IsHit(&mouse));
  plain->flags = kHoverOnlyEnabled;
  EXPECT_FALSE(plain->IsHit(&mouse));
  a->RemoveState(kStateDisabled);
  EXPECT_TRUE(plain->IsHit(&mouse));
  plain->flags = kHoverOff;
  EXPECT_FALSE(plain->IsHit(&mouse));
  Point away{90, 90};
  // Cleared so that the miss below comes from the position and not from kHoverOff.
  plain->flags = 0;
  EXPECT_FALSE(plain->IsHit(&away));
}

TEST_F(Hover, EmptySetsAndEntriesWithoutHighlightDrawNothing) {
  h.gm->AddHoverEntry(new HoverEntry(a, nullptr));
  h.Move(12, 12);
  h.Picture();
  EXPECT_EQ(LiveDirtyCount(), 0);
  h.gm->SelectHoverSet(5);
  EXPECT_EQ(h.gm->GetCurrentHoverSetIndex(), 5);
  h.Picture();
  EXPECT_EQ(LiveDirtyCount(), 0);
}

TEST_F(Hover, SetsAreNumberedAndDeleted) {
  EXPECT_TRUE(h.gm->AddHoverEntryTo(3, new HoverEntry(b, Highlight(0xBBBB))));
  ASSERT_NE(h.gm->GetHoverSet(3), nullptr);
  EXPECT_EQ(h.gm->GetHoverSet(3)->Count(), 1);
  // Adding to set 3 creates it without selecting it.
  EXPECT_EQ(h.gm->GetCurrentHoverSetIndex(), 0);
  h.gm->SelectHoverSet(3);
  h.gm->DeleteHoverSet(3);
  EXPECT_EQ(h.gm->GetCurrentHoverSet(), nullptr);
  h.gm->DeleteAllHoverSets();
  EXPECT_EQ(h.gm->GetCurrentHoverSetIndex(), 0);
  EXPECT_EQ(h.gm->GetCurrentHoverSet()->Count(), 0);
}

TEST_F(Hover, ATargetThatGoesAwayIsForgotten) {
  HoverEntry* entry = new HoverEntry(a, Highlight(0xAAAA));
  h.gm->AddHoverEntry(entry);
  delete a;
  EXPECT_EQ(entry->target, nullptr);
  h.Move(12, 12);
  h.Picture();
  // Deleting the layer with every target while the set lives on.
  h.gm->AddHoverEntry(new HoverEntry(b, Highlight(0xBBBB)));
  h.gm->DeleteLayer(0);
  h.gm->SelectLayer(0);
  h.Move(40, 40);
  h.Picture();
  // The set still holds the entry after its target and the layer are gone, so this pointer is
  // valid.
  entry->Clear();
  EXPECT_EQ(entry->highlight, nullptr);
}

}  // namespace
