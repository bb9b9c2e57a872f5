// The graphics manager: layers, the key table, the mouse and its clip, the
// cursor and drag overlay, pause and resume, and its platform form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/hover_set.h"
#include "graphics/ui/win32_graphics_manager.h"
#include "platform/window/window.h"
#include "support/scripted_window_system.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;

namespace {

TEST(Layers, InitMakesLayerZeroCurrent) {
  Harness h(640, 480);
  ASSERT_TRUE(h.initialised);
  EXPECT_EQ(GraphicsManager::GetCurrent(), h.gm.get());
  GraphicObject* root = h.gm->GetCurrentLayer();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, h.gm->GetLayer(0));
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 0);
  EXPECT_TRUE(root->IsVisible());
  EXPECT_EQ(root->GetRect(), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(root->GetClipRect(), (Rect{0, 0, 640, 480}));
  // An explicit shutdown keeps the manager object itself alive, so its state afterwards can still
  // be read.
  h.gm->Shutdown();
  EXPECT_EQ(GraphicsManager::GetCurrent(), nullptr);
  EXPECT_EQ(h.gm->GetCurrentLayer(), nullptr);
}

TEST(Layers, InitFailsWithoutAScreenSize) {
  FakeVideoDriver video(0, 0);
  // The driver is made to fail when asked for its size. Init must then return false without
  // leaving the half-started manager registered as the current one.
  video.failSize = true;
  GraphicsManager gm;
  EXPECT_FALSE(gm.Init(nullptr, &video));
  EXPECT_EQ(GraphicsManager::GetCurrent(), nullptr);
  GraphicsManager other;
  EXPECT_FALSE(other.Init(nullptr, nullptr));
}

TEST(Layers, SelectUpdateAndDraw) {
  Harness h(100, 100);
  std::vector<std::string> log;
  h.Add((new Box("zero", 0x0F0F, &log))->At(0, 0, 50, 50));
  h.Settle();
  EXPECT_EQ(h.Pixel(10, 10), 0x0F0F);

  // Selecting an index that has no layer yet creates one: visible, empty, as large as the screen
  // and marked dirty over its full area.
  h.gm->SelectLayer(7);
  GraphicObject* seven = h.gm->GetCurrentLayer();
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 7);
  EXPECT_TRUE(seven->IsVisible());
  EXPECT_EQ(seven->GetRect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(seven->GetFirstChild(), nullptr);
  EXPECT_TRUE(HasLiveDirty(Rect{0, 0, 100, 100}));
  EXPECT_NE(h.gm->GetLayer(0)->GetFirstChild(), nullptr);  // layer 0 keeps its objects
  // The harness adds to the current layer, which is now layer 7.
  h.Add((new Box("seven", 0x7777, &log))->At(40, 40, 60, 60));
  h.Settle();
  EXPECT_EQ(h.Pixel(10, 10), 0);  // the whole new layer was drawn
  EXPECT_EQ(h.Pixel(50, 50), 0x7777);
  log.clear();
  // Only the current layer is updated, so the box in layer 0 logs nothing.
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"seven:Update"}));

  // Objects added to a layer that is not shown wait there.
  EXPECT_TRUE(h.gm->AddToLayer(9, (new Box("nine", 0x9999, &log))->At(0, 0, 10, 10)));
  EXPECT_NE(h.gm->GetLayer(9), nullptr);
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 7);
  h.gm->SelectLayer(0);
  h.Settle();
  EXPECT_EQ(h.Pixel(10, 10), 0x0F0F);
  // This point was covered by the box of layer 7 and lies outside the one in layer 0, so it must
  // have been cleared to black on the way back.
  EXPECT_EQ(h.Pixel(55, 55), 0);
  log.clear();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"zero:Update"}));

  // A full redraw draws the same.
  h.FillBack(0x1234);
  // The fill changes pixels without marking them dirty, so this shows that a full draw repaints
  // the layer without relying on the dirty list.
  h.gm->Draw(h.back, nullptr);
  EXPECT_EQ(h.Pixel(10, 10), 0x0F0F);
}

TEST(Layers, DeletingTheCurrentLayerLeavesNone) {
  Harness h(100, 100);
  std::vector<std::string> log;
  h.gm->SelectLayer(2);
  h.Add((new Box("two", 0x2222, &log))->At(0, 0, 50, 50));
  h.gm->DeleteLayer(2);
  EXPECT_EQ(h.gm->GetCurrentLayer(), nullptr);
  EXPECT_EQ(h.gm->GetLayer(2), nullptr);
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 1);  // the first empty slot
  log.clear();
  // With no current layer, updates, clicks, keys and both ways of drawing must all do nothing. The
  // log stays empty and the back buffer keeps the fill colour.
  h.Step();
  h.Click(10, 10);
  h.KeyDown(32);
  h.FillBack(0x5555);
  h.Picture();
  h.gm->Draw(h.back, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(h.Pixel(10, 10), 0x5555);
  Box orphan("orphan");
  // The refused box is left unlinked and remains the test's own, which matters here because it
  // lives on the stack.
  EXPECT_FALSE(h.gm->AddToCurrentLayer(&orphan));
  // Deleting all layers does not leave the manager without one: an empty layer 0 is there
  // afterwards and is current.
  h.gm->DeleteAllLayers();
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 0);
  EXPECT_EQ(h.gm->GetCurrentLayer()->GetFirstChild(), nullptr);
}

TEST(Layers, IndexesOutsideTheRangeAreIgnored) {
  Harness h;
  GraphicObject* current = h.gm->GetCurrentLayer();
  // Valid indexes run from 0 to 255 for layers and hover sets alike. The values sit just outside
  // both ends, and INT32_MIN is the extreme negative one.
  for (int bad : {-1, 256, 1000, INT32_MIN}) {
    h.gm->SelectLayer(bad);
    EXPECT_EQ(h.gm->GetCurrentLayer(), current);
    EXPECT_EQ(h.gm->GetLayer(bad), nullptr);
    h.gm->DeleteLayer(bad);
    Box b("b");
    EXPECT_FALSE(h.gm->AddToLayer(bad, &b));
    h.gm->SelectHoverSet(bad);
    h.gm->DeleteHoverSet(bad);
    EXPECT_EQ(h.gm->GetHoverSet(bad), nullptr);
    HoverEntry entry(nullptr, nullptr);
    EXPECT_FALSE(h.gm->AddHoverEntryTo(bad, &entry));
  }
  // None of the selections above may have made a hover set current.
  EXPECT_EQ(h.gm->GetCurrentHoverSet(), nullptr);
  HoverEntry entry(nullptr, nullptr);
  EXPECT_FALSE(h.gm->AddHoverEntry(&entry));  // no set is current
}

// --- key table ---------------------------------------------------------------------

TEST(Keys, PressLatchToggleAndMirroring) {
  Harness h;
  uint8_t* t = h.gm->KeyTable();
  h.KeyDown(160);  // left shift
  EXPECT_EQ(t[160], kKeyDown | kKeyPressedSinceAsked | kKeyToggled);
  // The left shift key is mirrored into the general shift entry, code 16, with the same bits.
  EXPECT_EQ(t[16], kKeyDown | kKeyPressedSinceAsked | kKeyToggled);
  EXPECT_TRUE(h.gm->IsKeyDown(16));
  // Asking clears the latch, so the second question about the same press gets no.
  EXPECT_TRUE(h.gm->WasKeyPressed(16));
  EXPECT_FALSE(h.gm->WasKeyPressed(16));
  // A repeat sets no latch and does not toggle again.
  h.KeyDown(160, 2);
  EXPECT_FALSE(h.gm->WasKeyPressed(16));
  EXPECT_TRUE(h.gm->IsKeyToggled(16));
  EXPECT_EQ(h.gm->GetModifierFlags(), kKeysShift);
  h.KeyUp(160);
  EXPECT_FALSE(h.gm->IsKeyDown(16));
  EXPECT_FALSE(h.gm->IsKeyDown(160));
  // The toggle bit flips on each fresh press and ignores repeats: on after the first press, still
  // on after the repeat, off after this one.
  h.KeyDown(160);
  EXPECT_FALSE(h.gm->IsKeyToggled(160));
  EXPECT_TRUE(h.gm->WasKeyPressedForward(160));
  EXPECT_TRUE(h.gm->IsKeyDownForward(160));
}

TEST(Keys, ModifierFlags) {
  struct Case {
    std::vector<int> keys;
    uint32_t flags;
  };
  const std::vector<Case> cases = {
      {{163}, kKeysControl},  {{165}, kKeysAlt},        {{20}, kKeysCapsLock},
      {{}, kKeysLeftButton},  {{}, kKeysRightButton},   {{}, kKeysMiddleButton},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A new harness for each case keeps keys and buttons held in one case out of the flags of the
    // next.
    Harness h;
    for (int k : cases[i].keys) h.KeyDown(k);
    if (cases[i].flags == kKeysLeftButton) h.Press(1, 1);
    if (cases[i].flags == kKeysRightButton) h.Send(kRDownEvent, 1, 1);
    if (cases[i].flags == kKeysMiddleButton) h.Send(kMDownEvent, 1, 1);
    EXPECT_EQ(h.gm->GetModifierFlags(), cases[i].flags) << i;
  }
  // Caps lock counts while toggled on, not while held.
  Harness h;
  h.KeyDown(20);
  h.KeyUp(20);
  EXPECT_EQ(h.gm->GetModifierFlags(), kKeysCapsLock);
  // The second press switches the toggle off, so the flag is gone even though the key is held down
  // at this moment.
  h.KeyDown(20);
  EXPECT_EQ(h.gm->GetModifierFlags(), 0u);
}

TEST(Keys, CodesOutsideTheTableAreIgnored) {
  Harness h;
  std::vector<std::string> log;
  Box* b = h.Add(new Box("b", 0, &log));
  for (int code : {256, 300, 0x7FFFFFFF, -1, INT32_MIN}) {
    h.KeyDown(code);
    h.KeyUp(code);
    EXPECT_FALSE(h.gm->IsKeyDown(code));
    EXPECT_FALSE(h.gm->WasKeyPressed(code));
    EXPECT_FALSE(h.gm->IsKeyToggled(code));
  }
  // Reading the whole table shows that no code outside it was wrapped or cut down to a valid
  // entry.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h.gm->KeyTable()[i], 0) << i;
  EXPECT_EQ(b->GetState() & kStateActive, 0u);
  // An event number the manager does not know is answered with 0.
  EXPECT_EQ(h.Send(12345, 1, 2, 3, 4), 0);
}

TEST(Keys, ReleasingTheLeftButtonStillRoutesTheMoveFirst) {
  Harness h;
  struct Watcher : Box {
    explicit Watcher(GraphicsManager* g) : Box("w"), gm(g) {}
    bool OnMouseMove(int x, int y, uint32_t k) override {
      // Each move overwrites the value, so after the release it holds what the table said during
      // the last move routed. Were the button's entry, code 1, cleared before that move, it would
      // be false.
      sawDown = gm->IsKeyDown(1);
      return Box::OnMouseMove(x, y, k);
    }
    GraphicsManager* gm;
    bool sawDown = false;
  };
  Watcher* w = new Watcher(h.gm.get());
  h.Add(w)->At(0, 0, 50, 50);
  h.Press(5, 5);
  h.Release(6, 6);
  EXPECT_TRUE(w->sawDown);
  EXPECT_FALSE(h.gm->IsKeyDown(1));
}

// --- mouse ----------------------------------------------------------------------------

TEST(Mouse, ClipClampsEveryMouseEvent) {
  Harness h;
  std::vector<std::string> log;
  Box* b = h.Add((new Box("b", 0, &log))->At(0, 0, 320, 240));
  (void)b;
  Rect clip{10, 20, 110, 120};
  h.gm->SetMouseClip(&clip);
  // The clip's right and bottom edges are exclusive: 120 becomes 110 - 1 = 109, and y = 50 is
  // inside and stays. In the release below, 0 is raised to 10 and 500 lowered to 119.
  h.Press(120, 50);
  Point p;
  h.gm->GetPressPosition(&p);
  EXPECT_EQ(p.x, 109);
  EXPECT_EQ(p.y, 50);
  h.Release(0, 500);
  h.gm->GetReleasePosition(&p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 119);
  // The wheel carries no position and moves nothing.
  h.Send(kWheelEvent, 300, 300, 120);
  h.gm->GetMousePos(&p);
  EXPECT_EQ(p.x, 10);
  h.gm->SetMouseClip(nullptr);
  h.Move(300, 5);
  h.gm->GetMousePos(&p);
  EXPECT_EQ(p.x, 300);
  // The keep code leaves a coordinate as it is.
  h.gm->SetMousePosition(kKeepCoordinate, 77);
  h.gm->GetMousePos(&p);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 77);
}

TEST(Mouse, HoverStateFollowsThePointerAndTheLayer) {
  Harness h;
  Box* b = h.Add((new Box("b"))->At(0, 0, 50, 50));
  h.Move(10, 10);
  EXPECT_TRUE(b->GetState() & kStateHovered);
  h.Move(60, 10);
  EXPECT_FALSE(b->GetState() & kStateHovered);
  h.gm->SelectLayer(1);
  Box* c = h.Add((new Box("c"))->At(50, 0, 80, 50));
  // The stored mouse position (60, 10) is inside the new box, but the box was added after the
  // layer was selected, so no mouse move has reached it yet.
  EXPECT_FALSE(c->GetState() & kStateHovered);
  h.gm->SelectLayer(1);  // selecting routes the stored position again
  EXPECT_TRUE(c->GetState() & kStateHovered);
}

TEST(Mouse, DoubleClickIsAPressThenADoubleClick) {
  Harness h;
  std::vector<std::string> log;
  Box* b = h.Add((new Box("b", 0, &log))->At(0, 0, 50, 50));
  (void)b;
  // A single double-click event reaches the object as two calls. Its press half also stores the
  // press position and marks the button as down.
  h.Send(kLDblClkEvent, 7, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"b:LDown", "b:LDbl"}));
  Point p;
  h.gm->GetPressPosition(&p);
  EXPECT_EQ(p.x, 7);
  EXPECT_TRUE(h.gm->IsKeyDown(1));
}

// --- cursor and overlay ------------------------------------------------------------

class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshRoot();
    // Two frames, the picture up and left of the anchor by (2, 1).
    cursor_ = LoadAnimation(root_, "art/mousecur.qva",
                            SolidAnimation(-2, -1, 4, 3, {{255, 0, 0, 255}, {0, 0, 255, 255}}));
  }
  std::filesystem::path root_;
  SharedRef<Animation> cursor_;
};

TEST_F(Cursor, DrawnAtTheMouseAndRestored) {
  Harness h(100, 100);
  h.Add((new Box("bg", 0x0841))->At(0, 0, 100, 100));
  h.Settle();
  h.gm->SetCursorAnimation(cursor_);
  h.Move(50, 40);
  Rect r;
  h.gm->GetCursorRect(&r);
  // The picture's offset of (-2, -1) is added to the mouse: 50 - 2 = 48 and 40 - 1 = 39, with a
  // size of 4 by 3.
  EXPECT_EQ(r, (Rect{48, 39, 52, 42}));
  h.Picture();
  const uint16_t red = Rgb565(255, 0, 0), blue = Rgb565(0, 0, 255);
  EXPECT_TRUE(h.AllIn(Rect{48, 39, 52, 42}, red));
  EXPECT_EQ(h.Pixel(47, 39), 0x0841);
  ASSERT_TRUE(HasLiveDirty(Rect{48, 39, 52, 42}));
  for (const DirtyRect& e : LiveDirty()) {
    // Other areas may be in the list as well, so the lifetime is checked only for the entry that
    // matches the cursor.
    if (e.rect == r) {
      EXPECT_EQ(e.framesLeft, 1);  // two presents, one already made
    }
  }
  // The animation steps with the updates.
  h.Step();
  h.Picture();
  EXPECT_TRUE(h.AllIn(Rect{48, 39, 52, 42}, blue));
  // Moved on: the old place is restored by the next pictures.
  h.Move(10, 10);
  h.Picture();
  EXPECT_EQ(h.Pixel(49, 40), 0x0841);
  EXPECT_TRUE(h.AllIn(Rect{8, 9, 12, 12}, blue));
  // Removed: it is no longer drawn, and where it was is still redrawn.
  h.gm->ResetCursorAnimation(nullptr);
  h.gm->GetCursorRect(&r);
  // Without an animation the cursor rectangle is empty, but the dirty entry for its last place is
  // still live and lets the next picture restore the background.
  EXPECT_EQ(r, Rect{});
  h.Picture();
  EXPECT_EQ(h.Pixel(9, 10), 0x0841);
  h.Settle();
  EXPECT_EQ(LiveDirtyCount(), 0);
}

// --- pause -------------------------------------------------------------------------------

TEST(Pause, ResumeSelectsTheSavedLayerAgain) {
  Harness h(100, 100);
  h.gm->SelectLayer(4);
  h.Add((new Box("four", 0x4444))->At(0, 0, 100, 100));
  h.Settle();
  // The toggle returns the new state: true when pausing, false when resuming.
  EXPECT_TRUE(h.gm->TogglePause());
  EXPECT_TRUE(h.gm->IsPaused());
  h.gm->SelectLayer(9);  // a pause screen
  h.Settle();
  EXPECT_EQ(h.Pixel(5, 5), 0);
  // Resuming goes back to layer 4, which was current when the pause began, whatever was selected
  // meanwhile. It marks the whole screen, since the pause screen has painted over it.
  EXPECT_FALSE(h.gm->TogglePause());
  EXPECT_EQ(h.gm->GetCurrentLayerIndex(), 4);
  EXPECT_TRUE(HasLiveDirty(Rect{0, 0, 100, 100}));
  h.Settle();
  EXPECT_EQ(h.Pixel(5, 5), 0x4444);
}

TEST(Pause, ResumeWithNoCurrentLayerLeavesNone) {
  Harness h;
  h.gm->DeleteLayer(0);
  ASSERT_EQ(h.gm->GetCurrentLayer(), nullptr);
  // With layer 0 deleted, the current index would name the first empty slot, 0. Selecting that on
  // resume would create an empty layer, so the checks below look for both the current layer and
  // slot 0 being absent.
  h.gm->TogglePause();
  h.gm->TogglePause();
  EXPECT_EQ(h.gm->GetCurrentLayer(), nullptr);
  EXPECT_EQ(h.gm->GetLayer(0), nullptr);
  h.Step();
  h.Picture();
}

// --- the platform form -----------------------------------------------------------------------

class PlatformManager : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ws = std::make_unique<test_support::ScriptedWindowSystem>();
    // The plain pointer is taken before ownership moves to the installed window system, so the
    // tests can still script it and read it back.
    ws_ = ws.get();
    // The keys must be set before a test builds its harness, because the manager reads the held
    // keys when it starts.
    ws_->keysDown = {platform::vk::kSpace, platform::vk::kLButton};
    ws_->keysToggled = {platform::vk::kCapital};
    platform::InstallWindowSystem(std::move(ws));
  }
  // A test's local harness is destroyed before this runs, so the manager shuts down while the
  // window system is still installed.
  void TearDown() override { platform::InstallWindowSystem(nullptr); }
  test_support::ScriptedWindowSystem* ws_ = nullptr;
};

TEST_F(PlatformManager, ReadsKeyboardAndMovesTheSystemPointer) {
  Harness h(200, 200, std::make_unique<Win32GraphicsManager>());
  ASSERT_TRUE(h.initialised);
  EXPECT_TRUE(h.gm->IsKeyDown(32));
  EXPECT_TRUE(h.gm->IsKeyDownForward(1));
  EXPECT_FALSE(h.gm->WasKeyPressed(32));  // held at start, not pressed
  EXPECT_TRUE(h.gm->IsKeyToggled(20));
  EXPECT_EQ(h.gm->GetModifierFlags(), kKeysCapsLock | kKeysLeftButton);
  // The toggle state is asked from the window system at each query and not kept from the start, so
  // clearing it there shows at once.
  ws_->keysToggled.clear();
  EXPECT_FALSE(h.gm->IsKeyToggled(20));

  Rect clip{10, 10, 60, 60};
  h.gm->SetMouseClip(&clip);
  EXPECT_TRUE(ws_->clipped);
  EXPECT_EQ(ws_->clip.right, 60);
  h.gm->SetMousePosition(100, kKeepCoordinate);
  // The system pointer receives the clamped position: 100 becomes 60 - 1 = 59. The kept coordinate
  // is held inside the clip too, at its top edge of 10.
  EXPECT_EQ(ws_->cursorX, 59);
  EXPECT_EQ(ws_->cursorY, 10);
  h.gm->SetMouseClip(nullptr);
  EXPECT_FALSE(ws_->clipped);

  // A drag confines the system pointer; the release frees it.
  Box* b = h.Add((new Box("b"))->At(0, 0, 40, 40));
  b->SetBehaviour(kBehaviourDragInParent);
  h.Press(20, 20);
  EXPECT_TRUE(ws_->clipped);
  // The clip is the layer's area drawn in by 2, the same margin as for a drag inside any parent
  // object.
  EXPECT_EQ(ws_->clip.left, 2);
  h.Release(30, 30);
  EXPECT_FALSE(ws_->clipped);
}

}  // namespace
