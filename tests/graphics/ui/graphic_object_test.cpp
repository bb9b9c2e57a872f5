// The object tree: geometry, words and their redraws, routing, modal stops,
// activation, drag and drop, and destruction while referenced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ui/graphic_object.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/hover_set.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;

namespace {

TEST(Geometry, SizeAndCentringCodes) {
  Harness h(800, 600);
  Box* b = h.Add(new Box("b"));
  Point pos{kCentreCode, kCentreCode};
  Size size{-1, -1};
  // The -1 sizes come out as 200 by 38, and the centring codes put that box at (800 - 200) / 2 =
  // 300 and (600 - 38) / 2 = 281.
  b->SetRect(&pos, &size, true, true);
  EXPECT_EQ(b->GetRect(), (Rect{300, 281, 500, 319}));
  EXPECT_EQ(b->GetClientRect(), b->GetRect());
  EXPECT_EQ(b->GetScreenRect(), b->GetRect());

  // A child's screen rectangles follow its parent; a moved parent moves
  // them; client and handle keep their offsets unless reset.
  Box* child = new Box("child");
  b->AddChild(child);
  child->At(10, 5, 30, 15);
  // Client coordinates are relative to the parent, like the rectangle itself. On screen both get
  // the parent's origin added: 300 + 10 = 310 for the rectangle and 300 + 12 = 312 for the client
  // area.
  child->SetClientRect(Rect{12, 6, 28, 14});
  EXPECT_EQ(child->GetScreenRect(), (Rect{310, 286, 330, 296}));
  EXPECT_EQ(child->GetScreenClientRect(), (Rect{312, 287, 328, 295}));
  // The client area keeps its inset of 2 and 1 through the move, so it starts at 20 + 2 = 22 and
  // 10 + 1 = 11.
  child->MoveTo(20, 10, false, true);
  EXPECT_EQ(child->GetRect(), (Rect{20, 10, 40, 20}));
  EXPECT_EQ(child->GetClientRect(), (Rect{22, 11, 38, 19}));
  EXPECT_EQ(child->GetHandleRect(), child->GetRect());
  // This brings the parent to the origin, so once the tree is recalculated the child's screen
  // rectangle equals its parent-relative one.
  b->MoveBy(-300, -281);
  h.Root()->RecalcTree();
  EXPECT_EQ(child->GetScreenRect(), (Rect{20, 10, 40, 20}));
  EXPECT_TRUE(child->HitTest(20, 10));
  // Right edges are exclusive: the child covers x from 20 to 39, so 20 hits and 40 misses.
  EXPECT_FALSE(child->HitTest(40, 10));
}

TEST(Geometry, MoveToTheSamePlaceAddsNothing) {
  Harness h;
  Box* b = h.Add((new Box("b"))->At(10, 10, 20, 20));
  h.Settle();
  b->MoveTo(10, 10, true, true);
  EXPECT_EQ(LiveDirtyCount(), 0);
  // Both the place left and the place reached need a redraw. The two areas overlap but neither
  // encloses the other, so they stay separate entries in the dirty list.
  b->MoveTo(15, 10, true, true);
  EXPECT_TRUE(HasLiveDirty(Rect{10, 10, 20, 20}));
  EXPECT_TRUE(HasLiveDirty(Rect{15, 10, 25, 20}));
}

TEST(Geometry, ClipToSelfNarrowsHitsAndDrawing) {
  Harness h(100, 100);
  Box* frame = h.Add((new Box("frame", 0x1000))->At(10, 10, 50, 50));
  frame->AddStyle(kStyleClipToSelf);
  Box* child = new Box("child", 0x2000);
  frame->AddChild(child);
  // On screen the child spans 40 to 70 while the frame ends at 50. Only 40 to 49 is left of it, so
  // (45, 45) hits and shows its colour, while (55, 55) does neither although it lies in the
  // child's rectangle.
  child->At(30, 30, 60, 60);  // reaches out of the frame
  h.Settle();
  h.Root()->RecalcTree();
  EXPECT_TRUE(child->HitTest(45, 45));
  EXPECT_FALSE(child->HitTest(55, 55));
  EXPECT_EQ(h.Pixel(45, 45), 0x2000);
  EXPECT_EQ(h.Pixel(55, 55), 0);
}

TEST(Words, HidingAndShowingMarkAreas) {
  Harness h;
  Box* b = h.Add((new Box("b"))->At(10, 10, 30, 30));
  Box* c = new Box("c");
  b->AddChild(c);
  c->At(40, 0, 50, 10);  // outside its parent's area
  h.Settle();
  // Hiding the parent must also mark the child, whose screen area (10 + 40 = 50 to 60 across) lies
  // apart from the parent's and would otherwise keep its old pixels.
  b->RemoveState(kStateVisible);
  std::vector<DirtyRect> live = LiveDirty();
  ASSERT_FALSE(live.empty());
  EXPECT_TRUE(HasLiveDirty(Rect{10, 10, 30, 30}));
  EXPECT_TRUE(HasLiveDirty(Rect{50, 10, 60, 20}));
  for (const DirtyRect& e : live) {
    EXPECT_EQ(e.flags, kDirtyClearBackground);
    EXPECT_EQ(e.owner, nullptr);
  }
  // Settling empties the list, so the entries checked next can only come from showing the object
  // again.
  h.Settle();
  b->AddState(kStateVisible);
  EXPECT_TRUE(HasLiveDirty(Rect{10, 10, 30, 30}));
  EXPECT_TRUE(HasLiveDirty(Rect{50, 10, 60, 20}));
  h.Settle();
  // Setting bits already set changes nothing.
  b->AddState(kStateVisible);
  EXPECT_EQ(LiveDirtyCount(), 0);
  // Owner-only style: the object marks itself with itself as owner.
  b->AddStyle(kStyleOwnerOnly | kStyleNoClear);
  // Two style bits set in one call leave a single entry.
  ASSERT_EQ(LiveDirtyCount(), 1);
  EXPECT_EQ(LiveDirty()[0].flags, kDirtyOwnerOnly);
  EXPECT_EQ(LiveDirty()[0].owner, b);
}

TEST(Words, NotifyBitsAreTakenOnce) {
  Box b;
  b.NotifyClicked();
  // A click sets more than kNotifyClicked. Taking that one bit returns and clears it alone, so
  // 0x1020000 stays behind and shows up again when all bits are taken below.
  EXPECT_EQ(b.GetNotify(), 0x1020001u);
  EXPECT_EQ(b.TakeNotify(kNotifyClicked), 1u);
  EXPECT_EQ(b.TakeNotify(kNotifyClicked), 0u);
  b.NotifyHighlighted();
  b.NotifyChanged();
  EXPECT_EQ(b.TakeNotify(~0u), 0x1020000u | 0x2000020u | 0x8010002u);
  EXPECT_EQ(b.GetNotify(), 0u);
}

// Three top-level boxes A (front), B, C (back); A has children A1 (front)
// and A2. Every box takes mouse and keys; none handles the event.
class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A newly added child goes to the front of its siblings, so the boxes are added from back to
    // front: C before A, and A2 before A1.
    c = h.Add((new Box("C", 0, &log))->At(0, 0, 100, 100));
    b = h.Add((new Box("B", 0, &log))->At(0, 0, 100, 100));
    a = h.Add((new Box("A", 0, &log))->At(0, 0, 100, 100));
    a2 = new Box("A2", 0, &log);
    a->AddChild(a2);
    a2->At(0, 0, 50, 50);
    a1 = new Box("A1", 0, &log);
    a->AddChild(a1);
    a1->At(0, 0, 50, 50);
    log.clear();
  }
  // The log is declared before the harness and so is destroyed after it; the boxes hold a pointer
  // to it for as long as the harness lives.
  std::vector<std::string> log;
  Harness h;
  Box *a, *a1, *a2, *b, *c;
};

TEST_F(Routing, DeepestTopmostFirstParentAfterChildren) {
  a1->RemoveState(kStateVisible);  // visibility gates no route
  log.clear();
  // Siblings are tried front to back and a parent comes after its own children. As no box handles
  // the event, it travels on to C at the very back.
  h.Send(kRDownEvent, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"A1:RDown", "A2:RDown", "A:RDown", "B:RDown", "C:RDown"}));
  log.clear();
  // A box that handles the event still logs it, but the route ends there, so C is missing from the
  // second log.
  b->handlesMouse = true;
  h.Send(kRDownEvent, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"A1:RDown", "A2:RDown", "A:RDown", "B:RDown"}));
}

TEST_F(Routing, ModalStopsLaterSiblingsAndGatesHold) {
  // A modal object lets its own subtree and itself be tried, then ends the route before the
  // siblings behind it. The disabled A2 is passed over within that subtree.
  a->AddStyle(kStyleModal);
  a2->AddState(kStateDisabled);
  b->RemoveState(kStateTakesMouse);
  log.clear();
  h.Send(kRDownEvent, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"A1:RDown", "A:RDown"}));
  log.clear();
  h.KeyDown('K');
  // Nothing is active: only the any-object route runs, and stops at A.
  EXPECT_EQ(log, (std::vector<std::string>{"A1:KeyDown75", "A:KeyDown75"}));
}

TEST_F(Routing, KeysGoToTheActiveObjectFirst) {
  c->Activate();
  log.clear();
  // An active object that handles the key ends the routing, so no other box sees it. 75 is the
  // character code of 'K'.
  c->handlesKeys = true;
  h.KeyDown('K');
  EXPECT_EQ(log, (std::vector<std::string>{"C:KeyDown75"}));
  log.clear();
  c->handlesKeys = false;
  h.Char('x');
  // The active route finds C, which does not handle it; then every key taker.
  EXPECT_EQ(log.front(), "C:Char120");
  // One call comes from the active route and five from the route over all key takers, so C sees
  // the same character twice when it doesn't handle it.
  EXPECT_EQ(log.size(), 1u + 5u);
  // The wheel goes to active mouse takers only.
  log.clear();
  h.Send(kWheelEvent, 0, 0, -120);
  EXPECT_EQ(log, (std::vector<std::string>{"C:Wheel-120"}));
}

TEST_F(Routing, PressGoesToTheTopmostHitAndActivates) {
  // Unlike the right button, a left press is given to one object only. B and C also contain the
  // point but log nothing, even though A does not handle the press.
  h.Press(70, 70);  // outside A1 and A2
  EXPECT_EQ(log, (std::vector<std::string>{"A:LDown"}));
  EXPECT_TRUE(a->GetState() & kStateActive);
  log.clear();
  h.Release(70, 70);
  h.Press(10, 10);
  // The log was not cleared after the release, so only its last entry is compared.
  EXPECT_EQ(log.back(), "A1:LDown");
  EXPECT_TRUE(a1->GetState() & kStateActive);
  EXPECT_FALSE(a->GetState() & kStateActive);
  // The notify bits wait on the object until they are taken, so the loss of activation can be read
  // from A after A1 has become active.
  EXPECT_EQ(a->TakeNotify(kNotifyDeactivated), kNotifyDeactivated);
  EXPECT_EQ(a1->TakeNotify(kNotifyActivated | kNotifyActivateSound), kNotifyActivated | kNotifyActivateSound);
}

TEST_F(Routing, ActivationBringsObjectAndAncestorsToTheFront) {
  Box* c1 = new Box("C1", 0, &log);
  c->AddChild(c1);
  Box* c2 = new Box("C2", 0, &log);
  c->AddChild(c2);  // C's children: C2, C1
  a1->Activate();
  // C moves ahead of A and B, which keep their order between themselves, and within C the same
  // move puts C1 ahead of C2. The order of the root's children goes from A, B, C to C, A, B.
  c1->Activate();
  EXPECT_EQ(h.Root()->GetFirstChild(), c);
  EXPECT_EQ(c->GetNext(), a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(c->GetFirstChild(), c1);
  EXPECT_EQ(c1->GetNext(), c2);
  EXPECT_FALSE(a1->GetState() & kStateActive);
  EXPECT_EQ(a1->TakeNotify(kNotifyDeactivated), kNotifyDeactivated);
  EXPECT_EQ(c1->GetState() & kStateActive, kStateActive);
}

TEST(FindObjectAt, SkipsExcludedSubtreeAndHiddenObjects) {
  Harness h;
  Box* target = h.Add((new Box("t"))->At(0, 0, 100, 100));
  target->AddBehaviour(kBehaviourAcceptsDrops);
  Box* over = h.Add((new Box("o"))->At(0, 0, 100, 100));
  over->AddBehaviour(kBehaviourAcceptsDrops);
  GraphicObject* root = h.Root();
  EXPECT_EQ(root->FindObjectAt(5, 5, nullptr, 0, kBehaviourAcceptsDrops), over);
  // With the front object excluded, the search goes on to what lies beneath it. A dragged object
  // can be left out this way while looking for its drop target.
  EXPECT_EQ(root->FindObjectAt(5, 5, over, 0, kBehaviourAcceptsDrops), target);
  // This search skips hidden objects, whereas the event routes still reach them.
  over->RemoveState(kStateVisible);
  EXPECT_EQ(root->FindObjectAt(5, 5, nullptr, 0, kBehaviourAcceptsDrops), target);
  EXPECT_EQ(root->FindObjectAt(150, 5, nullptr, 0, kBehaviourAcceptsDrops), nullptr);
}

// --- drag and drop ---------------------------------------------------------------

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    area = h.Add((new Box("area", 0x1000, &log))->At(0, 0, 300, 200));
    area->AddStyle(kStyleClipToSelf);
    // The well is added after the area, so it lies in front of it and covers its lower right
    // corner. The area sits at the origin, which makes the piece's parent-relative and screen
    // coordinates equal.
    well = h.Add((new Box("well", 0x2000, &log))->At(200, 100, 300, 200));
    piece = new Box("piece", 0x3000, &log);
    area->AddChild(piece);
    piece->At(10, 10, 30, 30);
    h.Settle();
  }
  std::vector<std::string> log;
  Harness h{320, 240};
  Box *area, *well, *piece;
};

TEST_F(DragDrop, InParentMovesByTheDistanceAndClipsTheMouse) {
  piece->SetBehaviour(kBehaviourDragInParent);
  h.Move(15, 15);
  h.Press(15, 15);
  EXPECT_EQ(h.gm->GetDragObject(), piece);
  EXPECT_EQ(piece->TakeNotify(kNotifyDragStarted), kNotifyDragStarted);
  EXPECT_TRUE(h.gm->IsMouseClipOn());
  // The mouse clip is the bounding area drawn in by 2 on each side. Its right edge is exclusive,
  // so a move to 400 is held at 298 - 1 = 297.
  EXPECT_EQ(h.gm->GetMouseClip(), (Rect{2, 2, 298, 198}));
  EXPECT_EQ(h.gm->GetDragBounds(), (Rect{0, 0, 300, 200}));
  // The mouse is held inside the bounding object.
  h.Move(400, 100, kKeysLeftButton);
  Point m;
  h.gm->GetMousePos(&m);
  EXPECT_EQ(m.x, 297);
  h.Move(115, 65, kKeysLeftButton);
  // The piece was grabbed 5 pixels in from its corner, so it lands at 115 - 5 = 110 and 65 - 5 =
  // 60.
  h.Release(115, 65);
  EXPECT_EQ(piece->GetRect(), (Rect{110, 60, 130, 80}));
  // Among the bits under 0xF00 only kNotifyMoved may be set; the rest of the notify word is masked
  // out of the comparison.
  EXPECT_EQ(piece->TakeNotify(~0u) & 0xF00, kNotifyMoved);
  EXPECT_EQ(h.gm->GetDragObject(), nullptr);
  EXPECT_FALSE(h.gm->IsMouseClipOn());
}

TEST_F(DragDrop, OverTheLayerReparentsIntoADropTarget) {
  piece->SetBehaviour(kBehaviourDragInParent | kBehaviourDragOverLayer);
  well->AddBehaviour(kBehaviourAcceptsDrops);
  h.Move(15, 15);
  h.Press(15, 15);  // grab offset (-5, -5)
  h.Move(250, 150, kKeysLeftButton);
  // The dropped corner is at 250 - 5 = 245 and 150 - 5 = 145 on screen. Taking off the well's
  // origin (200, 100) gives 45 and 45 in the new parent, so the piece does not jump on screen.
  h.Release(250, 150);
  EXPECT_EQ(piece->GetParent(), well);
  EXPECT_EQ(piece->GetRect(), (Rect{45, 45, 65, 65}));
  h.Root()->RecalcTree();
  EXPECT_EQ(piece->GetScreenRect(), (Rect{245, 145, 265, 165}));
  EXPECT_EQ(piece->TakeNotify(kNotifyMoved | kNotifyDropRejected), kNotifyMoved);
  EXPECT_TRUE(piece->GetState() & kStateActive);
}

TEST_F(DragDrop, NoTargetOutsideTheParentIsRejected) {
  piece->SetBehaviour(kBehaviourDragInParent | kBehaviourDragOverLayer);
  h.Move(15, 15);
  h.Press(15, 15);
  // This point is outside both the area and the well. Dragging over the layer lets the mouse leave
  // the parent; a drag held in the parent would have stopped at 297.
  h.Move(310, 220, kKeysLeftButton);
  h.Release(310, 220);
  // The rejected position is the corner the piece would have had, mouse plus grab offset: 310 - 5
  // = 305 and 220 - 5 = 215. The piece itself keeps its old parent and rectangle.
  EXPECT_EQ(piece->rejectedAt.x, 305);
  EXPECT_EQ(piece->rejectedAt.y, 215);
  EXPECT_EQ(piece->TakeNotify(kNotifyMoved | kNotifyDropRejected), kNotifyDropRejected);
  EXPECT_EQ(piece->GetRect(), (Rect{10, 10, 30, 30}));
  EXPECT_EQ(piece->GetParent(), area);
  EXPECT_EQ(h.gm->GetDragObject(), nullptr);
}

TEST_F(DragDrop, HiddenWhileDraggedAndDrawnInTheOverlay) {
  piece->SetBehaviour(kBehaviourDragInParent | kBehaviourHideWhileDragged | kBehaviourDrawWhileDragged);
  h.Move(15, 15);
  h.Press(15, 15);
  EXPECT_FALSE(piece->IsVisible());
  h.Move(100, 100, kKeysLeftButton);
  h.Picture();
  // The image is at the mouse plus the grab offset; the place it left is
  // the area's colour again; its screen rectangle stays where it lies.
  EXPECT_TRUE(h.AllIn(Rect{95, 95, 115, 115}, 0x3000));
  EXPECT_EQ(h.Pixel(20, 20), 0x1000);
  EXPECT_EQ(piece->GetScreenRect(), (Rect{10, 10, 30, 30}));
  EXPECT_TRUE(HasLiveDirty(Rect{95, 95, 115, 115}));
  // The next pictures restore what the image covered once it moved on.
  h.Move(150, 100, kKeysLeftButton);
  h.Picture();
  h.Picture();
  EXPECT_EQ(h.Pixel(96, 96), 0x1000);
  EXPECT_TRUE(h.AllIn(Rect{145, 95, 165, 115}, 0x3000));
  h.Release(150, 100);
  EXPECT_TRUE(piece->IsVisible());
  // After the drop the picture must look the same, although the piece is now visible again and
  // drawn at its own place, 150 - 5 = 145 and 100 - 5 = 95.
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{145, 95, 165, 115}, 0x3000));
}

TEST_F(DragDrop, OutlineWhenNotDrawnWhileDragged) {
  piece->SetBehaviour(kBehaviourDragInParent);
  piece->SetDragFrameMode(0);
  piece->SetDragFrameColour(Colour{255, 255, 255, 255});
  h.Move(15, 15);
  h.Press(15, 15);
  h.Move(100, 100, kKeysLeftButton);
  h.Picture();
  // The outline begins at 100 - 5 = 95 and takes up pixels 95, 96 and 97. White is 0xFFFF in the
  // 16-bit format.
  EXPECT_EQ(h.Pixel(95, 95), 0xFFFF);
  EXPECT_EQ(h.Pixel(97, 97), 0xFFFF);
  EXPECT_EQ(h.Pixel(98, 98), 0x1000);  // inside the three rings
  h.Release(100, 100);
}

// --- destruction while referenced -----------------------------------------------

TEST(Destruction, DraggedHoveredAndOwningObjectsLeaveNothingBehind) {
  Harness h;
  Box* dragged = h.Add((new Box("d", 0x1234))->At(10, 10, 40, 40));
  dragged->SetBehaviour(kBehaviourDragInParent);
  dragged->AddStyle(kStyleOwnerOnly);
  h.gm->SelectHoverSet(0);
  Box* highlight = new Box("hl", 0x5555);
  highlight->At(0, 0, 30, 30);
  h.gm->AddHoverEntry(new HoverEntry(dragged, highlight));
  h.Settle();
  dragged->MarkDirty();
  h.Move(20, 20);
  h.Press(20, 20);
  ASSERT_EQ(h.gm->GetDragObject(), dragged);
  // The object must really be dragged and own a live dirty entry before it is deleted, or the
  // checks after the deletion would pass without testing anything.
  bool owns = false;
  for (const DirtyRect& e : LiveDirty()) owns |= e.owner == dragged && (e.flags & kDirtyOwnerOnly);
  ASSERT_TRUE(owns);

  delete dragged;
  EXPECT_EQ(h.gm->GetDragObject(), nullptr);
  EXPECT_FALSE(h.gm->IsMouseClipOn());
  for (const DirtyRect& e : LiveDirty()) EXPECT_NE(e.owner, dragged);
  // The hover entry stays in its set with its target cleared; only the reference to the deleted
  // object goes.
  EXPECT_EQ(h.gm->GetCurrentHoverSet()->EntryAt(0)->target, nullptr);
  // Pictures, releases and moves after the loss touch nothing freed.
  h.Picture();
  h.Move(25, 25, kKeysLeftButton);
  h.Release(25, 25);
  h.Settle();
}

TEST(Destruction, DeletingTheLayerMidDrag) {
  Harness h;
  h.gm->SelectLayer(3);
  Box* b = new Box("b", 0x1234);
  h.gm->AddToLayer(3, b);
  b->At(0, 0, 20, 20);
  b->SetBehaviour(kBehaviourDragInParent | kBehaviourDrawWhileDragged);
  h.Move(5, 5);
  h.Press(5, 5);
  ASSERT_EQ(h.gm->GetDragObject(), b);
  // Deleting the layer takes the dragged object with it, so the drag must end as well. The picture
  // and the release that follow find neither a layer nor a drag object.
  h.gm->DeleteLayer(3);
  EXPECT_EQ(h.gm->GetDragObject(), nullptr);
  EXPECT_EQ(h.gm->GetCurrentLayer(), nullptr);
  h.Picture();
  h.Release(5, 5);
}

TEST(Tree, AddChildRefusesCyclesAndRelinksSafely) {
  Harness h;
  Box* a = h.Add(new Box("a"));
  Box* b = new Box("b");
  a->AddChild(b);
  // A child may not take in its own ancestor or itself, since walking such a tree would never end.
  // The refusal is reported by the return value, as it is for null.
  EXPECT_FALSE(b->AddChild(a));
  EXPECT_FALSE(a->AddChild(a));
  EXPECT_FALSE(a->AddChild(nullptr));
  // Adding a linked child elsewhere moves it instead of sharing lists.
  EXPECT_TRUE(h.Root()->AddChild(b));
  EXPECT_EQ(a->GetFirstChild(), nullptr);
  EXPECT_EQ(b->GetParent(), h.Root());
  // The moved child is placed in front of its former parent, like any newly added one.
  EXPECT_EQ(b->GetNext(), a);
}

// Long sibling lists are walked without deep recursion.
TEST(Tree, LongSiblingListsUpdateDrawAndRouteInOrder) {
  Harness h(200, 200);
  std::vector<std::string> log;
  for (int i = 0; i < 2000; ++i) {
    // Each box is painted in its own index as colour, so the pixel read below tells which one was
    // drawn last: 1999, the front one.
    Box* b = h.Add((new Box(std::to_string(i), static_cast<uint16_t>(i), nullptr))->At(0, 0, 10, 10));
    if (i < 2) b->log = &log;
  }
  h.Step();
  // Bottom-most first: box 0 was added first, so it lies at the back.
  EXPECT_EQ(log, (std::vector<std::string>{"0:Update", "1:Update"}));
  h.Settle();
  EXPECT_EQ(h.Pixel(5, 5), 1999);
  // No box handles the event, so the route runs along the whole list; the test only needs it to
  // come back.
  h.Send(kRDownEvent, 5, 5);
}

}  // namespace
