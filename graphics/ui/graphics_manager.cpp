/*
 * Owns the 2-D screen state and hands time, pictures and input to whichever layer and hover set
 * are current. HandleMessage takes the events: it moves the mouse where that applies, updates the
 * key table, then routes to the current layer's tree. Draw and DrawDirty paint that layer and then
 * the hover highlight, while DrawOverlay paints the dragged object and the cursor and so belongs
 * after them. Init has to succeed before GetCurrent returns this manager, and roots made later on
 * demand take the screen size it read. Any step may find no current layer and then skips it.
 */
#include "graphics/ui/graphics_manager.h"

#include <algorithm>
#include <new>

#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/ui/hover_set.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"

GraphicsManager* g_graphics_manager = nullptr;

namespace {

// Engine event numbers the manager handles.
enum : int {
  kEventKeyDown = 256,
  kEventKeyUp = 257,
  kEventChar = 258,
  kEventMouseMove = 512,
  kEventLButtonDown = 513,
  kEventLButtonUp = 514,
  kEventLButtonDblClk = 515,
  kEventRButtonDown = 516,
  kEventRButtonUp = 517,
  kEventRButtonDblClk = 518,
  kEventMButtonDown = 519,
  kEventMButtonUp = 520,
  kEventMButtonDblClk = 521,
  kEventMouseWheel = 522,
};

// Checks layer and hover set indexes alike, which works because kLayerCount and kHoverSetCount are
// equal.
bool ValidIndex(int index) { return index >= 0 && index < GraphicsManager::kLayerCount; }
bool ValidKey(int vk) { return vk >= 0 && vk < 256; }

// The common key a left or right variant also presses and releases; 0 for
// none.
int CommonKey(int vk) {
  // For example, pressing 161 also presses 16, so GetModifierFlags needs to ask only about the
  // common code.
  switch (vk) {
    case 160: case 161: return 16;
    case 162: case 163: return 17;
    case 164: case 165: return 18;
    default: return 0;
  }
}

}  // namespace

GraphicsManager::GraphicsManager() = default;

GraphicsManager::~GraphicsManager() {
  // A manager that was never shut down still owns its layers and sets.
  for (int i = 0; i < kLayerCount; ++i) {
    // The slot is emptied before the delete, so an object destructor that calls back into the
    // manager does not find the dying root in the table.
    GraphicObject* root = layers[i];
    layers[i] = nullptr;
    if (root == currentLayer) currentLayer = nullptr;
    delete root;
  }
  for (int i = 0; i < kHoverSetCount; ++i) {
    HoverSet* set = hoverSets[i];
    hoverSets[i] = nullptr;
    delete set;
  }
  currentHoverSet = nullptr;
  dragObject = nullptr;
  // Another manager may have been installed by its own Init since; its pointer must survive this
  // one's destruction.
  if (g_graphics_manager == this) g_graphics_manager = nullptr;
  cursor.Release();
}

GraphicsManager* GraphicsManager::GetCurrent() { return g_graphics_manager; }

GraphicObject* GraphicsManager::MakeLayerRoot() {
  GraphicObject* root = new (std::nothrow) GraphicObject();
  // Nothing has been stored yet, so callers can leave their slot null and try again on a later
  // call.
  if (!root) return nullptr;
  root->SetState(kStateVisible);
  root->SetObjectRect(Rect{0, 0, screenWidth, screenHeight}, true, true);
  return root;
}

bool GraphicsManager::Init(void*, VideoDriver* driver) {
  // An existing layer 0 is kept, so Init can run again after a failure without leaking the root.
  if (!layers[0]) {
    layers[0] = new (std::nothrow) GraphicObject();
    if (!layers[0]) return false;
  }
  currentLayer = layers[0];
  paused = 0;
  savedLayer = 0;
  int32_t w = 0, h = 0;
  // On failure layer 0 exists and is current, but the global pointer has not been set, so
  // GetCurrent does not start to return this manager.
  if (!driver || !driver->GetWidth(&w) || !driver->GetHeight(&h)) return false;
  screenWidth = w;
  screenHeight = h;
  const Rect screen{0, 0, w, h};
  currentLayer->SetState(kStateVisible);
  currentLayer->SetObjectRect(screen, true, true);
  currentLayer->SetClipRect(screen);
  g_graphics_manager = this;
  return true;
}

void GraphicsManager::Shutdown() {
  if (mouseClipOn) SetMouseClip(nullptr);
  dragObject = nullptr;
  for (int i = 0; i < kLayerCount; ++i) {
    GraphicObject* root = layers[i];
    layers[i] = nullptr;
    // With the slots null after this, the destructor's own loops have nothing left to delete.
    delete root;
  }
  for (int i = 0; i < kHoverSetCount; ++i) {
    HoverSet* set = hoverSets[i];
    hoverSets[i] = nullptr;
    delete set;
  }
  currentHoverSet = nullptr;
  currentLayer = nullptr;
  cursor.Release();
  if (g_graphics_manager == this) g_graphics_manager = nullptr;
}

// Compares addresses and never looks inside the object, which lets a destructor call it when the
// object is already partly gone.
void GraphicsManager::ForgetObject(const GraphicObject* object) {
  if (!object) return;
  if (dragObject == object) {
    dragObject = nullptr;
    // A clip still on when the dragged object dies goes with it; otherwise the mouse would stay
    // confined after the drag has ended.
    if (mouseClipOn) SetMouseClip(nullptr);
  }
  if (currentLayer == object) currentLayer = nullptr;
  for (GraphicObject*& root : layers) {
    if (root == object) root = nullptr;
  }
}

// --- layers --------------------------------------------------------------------

void GraphicsManager::SelectLayer(int index) {
  if (!ValidIndex(index)) return;
  if (!layers[index]) {
    // The root is made on first use. If that fails, the layer that was current stays current.
    layers[index] = MakeLayerRoot();
    if (!layers[index]) return;
  }
  currentLayer = layers[index];
  // MakeLayerRoot sets no clip rectangle, so it is set here on each selection.
  currentLayer->SetClipRect(Rect{0, 0, screenWidth, screenHeight});
  Rect r = currentLayer->GetRect();
  // The whole root is marked, because the picture on screen still shows the layer that was current
  // before.
  AddDirtyRect(&r, true, false, nullptr, 0);
  // Replays the mouse at its present place, so the objects of the new layer learn that it is over
  // them without waiting for a real move.
  RefreshMouse();
}

bool GraphicsManager::AddToLayer(int index, GraphicObject* object) {
  if (!ValidIndex(index) || !object) return false;
  // Filling a layer makes its root if needed but does not select it, so a screen can be built
  // while another one is shown.
  if (!layers[index]) {
    layers[index] = MakeLayerRoot();
    if (!layers[index]) return false;
  }
  return layers[index]->AddChild(object);
}

bool GraphicsManager::AddToCurrentLayer(GraphicObject* object) {
  if (!currentLayer || !object) return false;
  return currentLayer->AddChild(object);
}

void GraphicsManager::DeleteLayer(int index) {
  if (!ValidIndex(index)) return;
  GraphicObject* root = layers[index];
  if (!root) return;
  // Deleting the current layer leaves none current. Updates, drawing and routing then do nothing
  // until SelectLayer is called.
  if (root == currentLayer) currentLayer = nullptr;
  layers[index] = nullptr;
  delete root;
}

void GraphicsManager::DeleteAllLayers() {
  for (int i = 0; i < kLayerCount; ++i) DeleteLayer(i);
  // Selecting layer 0 makes a new empty root, so the manager is left with a current layer unless
  // the allocation fails.
  SelectLayer(0);
}

int GraphicsManager::GetCurrentLayerIndex() {
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[i] == currentLayer) return i;
  }
  return -1;
}

GraphicObject* GraphicsManager::GetLayer(int index) { return ValidIndex(index) ? layers[index] : nullptr; }
GraphicObject* GraphicsManager::GetCurrentLayer() { return currentLayer; }

// --- hover sets ------------------------------------------------------------------

HoverSet* GraphicsManager::EnsureHoverSet(int index) {
  if (!ValidIndex(index)) return nullptr;
  // An allocation that fails leaves the slot null, so the next call tries again; callers must
  // check the result.
  if (!hoverSets[index]) hoverSets[index] = new (std::nothrow) HoverSet();
  return hoverSets[index];
}

bool GraphicsManager::AddHoverEntry(HoverEntry* entry) {
  // With no set current the answer is false and the entry still belongs to the caller, as when Add
  // itself fails.
  return currentHoverSet ? currentHoverSet->Add(entry) : false;
}

bool GraphicsManager::AddHoverEntryTo(int index, HoverEntry* entry) {
  HoverSet* set = EnsureHoverSet(index);
  return set ? set->Add(entry) : false;
}

void GraphicsManager::SelectHoverSet(int index) {
  // A bad index or a failed allocation leaves the earlier set current.
  if (HoverSet* set = EnsureHoverSet(index)) currentHoverSet = set;
}

void GraphicsManager::DeleteHoverSet(int index) {
  if (!ValidIndex(index)) return;
  HoverSet* set = hoverSets[index];
  if (!set) return;
  // Cleared before the delete, so the drawing methods see null and skip the highlight instead of
  // using a destroyed set.
  if (set == currentHoverSet) currentHoverSet = nullptr;
  hoverSets[index] = nullptr;
  delete set;
}

void GraphicsManager::DeleteAllHoverSets() {
  for (int i = 0; i < kHoverSetCount; ++i) DeleteHoverSet(i);
  // Leaves a new empty set 0 current, so AddHoverEntry has somewhere to put entries afterwards.
  SelectHoverSet(0);
}

int GraphicsManager::GetCurrentHoverSetIndex() {
  for (int i = 0; i < kHoverSetCount; ++i) {
    if (hoverSets[i] == currentHoverSet) return i;
  }
  return -1;
}

HoverSet* GraphicsManager::GetHoverSet(int index) { return ValidIndex(index) ? hoverSets[index] : nullptr; }
HoverSet* GraphicsManager::GetCurrentHoverSet() { return currentHoverSet; }

// --- update and drawing ------------------------------------------------------------

void GraphicsManager::UpdateTree(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  if (cursor) {
    uint32_t dropped = 0;
    // Step takes an unsigned time. Without the clamp an elapsed time of -1 would turn into
    // 4294967295.
    cursorState.Step(static_cast<uint32_t>(std::max(elapsedUs, 0)), cursor.Get(), &dropped);
  }
  if (currentLayer) currentLayer->UpdateTree(elapsedUs, video, sound);
}

void GraphicsManager::PostUpdate(VideoDriver* video, SoundDriver* sound) {
  if (currentLayer) currentLayer->PostUpdateTree(video, sound);
}

bool GraphicsManager::TogglePause() {
  // The flag does not stop anything here: UpdateTree runs the current layer whether or not it is
  // set.
  paused = !paused;
  if (paused) {
    // With no layer current there is nothing to come back to: resuming then
    // leaves no layer current rather than making up an empty one.
    savedLayer = currentLayer ? GetCurrentLayerIndex() : -1;
  } else if (ValidIndex(savedLayer)) {
    // The layer was remembered by number, not by pointer, so it may have been deleted during the
    // pause; SelectLayer then makes an empty root in its place.
    SelectLayer(savedLayer);
  }
  return paused != 0;
}

namespace {

// The drawn area: the buffer within the root's rectangle within the clip.
bool LayerArea(const PixelBuffer& buffer, const GraphicObject* root, const Rect* clip, Rect* out) {
  // An 800 by 600 buffer with a root of the same size and a clip of 700, 500, 900, 700 gives the
  // area 700, 500, 800, 600. A null clip adds no limit, and out is written only when the result is
  // true.
  Rect area{0, 0, buffer.width, buffer.height};
  if (!area.Intersect(area, root->GetRect())) return false;
  if (clip && !area.Intersect(area, *clip)) return false;
  *out = area;
  return true;
}

}  // namespace

void GraphicsManager::Draw(PixelBuffer& buffer, const Rect* clip) {
  if (!currentLayer) return;
  Rect area;
  if (!LayerArea(buffer, currentLayer, clip, &area)) return;
  currentLayer->RecalcTree();
  currentLayer->DrawSiblings(&buffer, &area);
  // The highlight comes after the layer, so it lies over its target.
  if (currentHoverSet) currentHoverSet->Draw(&mousePosition, &buffer, &area);
}

void GraphicsManager::DrawDirty(PixelBuffer& buffer, const Rect* clip, bool clearBackground) {
  if (!currentLayer) return;
  Rect area;
  if (!LayerArea(buffer, currentLayer, clip, &area)) return;
  currentLayer->RecalcTree();
  currentLayer->DrawDirty(&buffer, &area, clearBackground);
  // The highlight gets the full area, not just the dirty parts, since it is drawn anew for every
  // picture.
  if (currentHoverSet) currentHoverSet->Draw(&mousePosition, &buffer, &area);
}

void GraphicsManager::DrawOverlay(PixelBuffer& buffer, const Rect* clip) {
  if (dragObject) {
    GraphicObject* o = dragObject;
    // The offset was taken by SetDragObject, so the object keeps the same place relative to the
    // mouse that it had when the drag began.
    o->PlaceScreenRectsAt(Point{WrapAdd(mousePosition.x, dragOffset.x),
                                WrapAdd(mousePosition.y, dragOffset.y)});
    // A copy, because the intersection below would otherwise shrink the stored drag bounds for
    // later pictures.
    Rect bounds = dragBounds;
    if (!clip || bounds.Intersect(bounds, *clip)) o->DrawDragImage(&buffer, &bounds);
    Rect r = o->GetScreenRect();
    // Marks what the object covers now, so that the area is repainted once the object has moved
    // on.
    AddDirtyRect(&r, true, false, nullptr, 1);
    // Every child, not only the first: a child outside the first one's area
    // would otherwise leave a trail.
    for (GraphicObject* c = o->GetFirstChild(); c; c = c->GetNext()) c->InvalidateRects();
    o->RecalcRects();
  }
  if (cursor) {
    // Drawn after the dragged object, so the cursor stays on top of it.
    cursor->DrawFrameEx(cursorState.GetFrame(), mousePosition.x, mousePosition.y, &buffer, 0, clip);
    Rect r;
    GetCursorRect(&r);
    AddDirtyRect(&r, true, false, nullptr, 1);
  }
}

// --- cursor and drag state ------------------------------------------------------------

void GraphicsManager::SetCursorAnimation(SharedRef<Animation> animation) { cursor = animation; }

void GraphicsManager::ResetCursorAnimation(Animation* raw) { cursor.Reset(raw); }

Rect* GraphicsManager::GetCursorRect(Rect* out) const {
  if (!cursor) {
    *out = Rect{};
    return out;
  }
  // With the mouse at x 200, a bounds left of -5 and a width of 32, the rectangle runs from 195 to
  // 227.
  out->left = WrapAdd(mousePosition.x, cursor->BoundsLeft());
  out->top = WrapAdd(mousePosition.y, cursor->BoundsTop());
  out->right = WrapAdd(out->left, cursor->GetWidth());
  out->bottom = WrapAdd(out->top, cursor->GetHeight());
  return out;
}

void GraphicsManager::SetDragObject(GraphicObject* object) {
  dragObject = object;
  if (object) {
    const Rect& r = object->GetScreenRect();
    // An object whose left edge is at 100, picked up with the mouse at 110, gets the offset -10;
    // with the mouse at 150 it is drawn at 140. Passing null ends the drag and leaves the old
    // offset in place.
    dragOffset = Point{WrapSub(r.left, mousePosition.x), WrapSub(r.top, mousePosition.y)};
  }
}

// --- input -------------------------------------------------------------------------------

void GraphicsManager::PressKey(int vk) {
  if (!ValidKey(vk)) return;
  auto press = [this](int k) {
    uint8_t& e = keyTable[k];
    // Only a change from up to down counts as a press. A first press turns 0 into 3 and, with the
    // down bit, 0x83; repeats while the key is held change nothing; release leaves 3; the next
    // press gives 0x82, with the toggle off again.
    if (!(e & kKeyDown)) e = static_cast<uint8_t>((e | kKeyPressedSinceAsked) ^ kKeyToggled);
    e |= kKeyDown;
  };
  press(vk);
  if (int common = CommonKey(vk)) press(common);
}

void GraphicsManager::ReleaseKey(int vk) {
  if (!ValidKey(vk)) return;
  // Only the down bit goes. The latch stays, so WasKeyPressed still reports a key that went down
  // and up between two questions.
  keyTable[vk] &= static_cast<uint8_t>(~kKeyDown);
  if (int common = CommonKey(vk)) keyTable[common] &= static_cast<uint8_t>(~kKeyDown);
}

bool GraphicsManager::IsKeyDown(int vk) { return ValidKey(vk) && (keyTable[vk] & kKeyDown); }

bool GraphicsManager::IsKeyToggled(int vk) { return ValidKey(vk) && (keyTable[vk] & kKeyToggled); }

bool GraphicsManager::WasKeyPressed(int vk) {
  if (!ValidKey(vk)) return false;
  const bool pressed = keyTable[vk] & kKeyPressedSinceAsked;
  // The latch is shared by all callers, so the first one to ask takes the press and the others get
  // false.
  keyTable[vk] &= static_cast<uint8_t>(~kKeyPressedSinceAsked);
  return pressed;
}

bool GraphicsManager::IsKeyDownForward(int vk) { return IsKeyDown(vk); }
bool GraphicsManager::WasKeyPressedForward(int vk) { return WasKeyPressed(vk); }

uint32_t GraphicsManager::GetModifierFlags() {
  // The mouse buttons live in the same table as codes 1, 2 and 4, put there by HandleMessage. Code
  // 16 and the left button held together give 4 | 1 = 5.
  uint32_t m = 0;
  if (IsKeyDown(16)) m |= kKeysShift;
  if (IsKeyDown(17)) m |= kKeysControl;
  if (IsKeyDown(18)) m |= kKeysAlt;
  if (IsKeyToggled(20)) m |= kKeysCapsLock;
  if (IsKeyDown(1)) m |= kKeysLeftButton;
  if (IsKeyDown(4)) m |= kKeysMiddleButton;
  if (IsKeyDown(2)) m |= kKeysRightButton;
  return m;
}

void GraphicsManager::RefreshKeyboard() {}

// Both coordinates are read and written: the caller gets back the position after clipping and
// should go on with that one.
void GraphicsManager::MoveMouse(int* x, int* y, uint32_t modifiers) {
  if (mouseClipOn) {
    // The right and bottom edges lie outside the clip, so a clip from 0 to 100 allows 0 to 99. The
    // max keeps the limit from falling below the left edge when the clip is empty.
    const int right = std::max(mouseClip.left, WrapSub(mouseClip.right, 1));
    const int bottom = std::max(mouseClip.top, WrapSub(mouseClip.bottom, 1));
    *x = std::min(std::max(*x, mouseClip.left), right);
    *y = std::min(std::max(*y, mouseClip.top), bottom);
  }
  // Stored before routing, because handlers may ask the manager for the position while they handle
  // the move.
  mousePosition = Point{*x, *y};
  if (currentLayer) currentLayer->RouteMouseMove(*x, *y, modifiers);
}

void GraphicsManager::SetMousePosition(int x, int y) {
  if (x != kKeepCoordinate) mousePosition.x = x;
  if (y != kKeepCoordinate) mousePosition.y = y;
  // Copies are passed because MoveMouse writes the clipped values back through the pointers and
  // then stores them itself.
  int mx = mousePosition.x, my = mousePosition.y;
  MoveMouse(&mx, &my, 0);
}

void GraphicsManager::RefreshMouse() {
  int mx = mousePosition.x, my = mousePosition.y;
  MoveMouse(&mx, &my, GetModifierFlags());
}

void GraphicsManager::SetMouseClip(const Rect* r) {
  // The rectangle is copied. The mouse is not moved here; the clip first takes effect at the next
  // MoveMouse.
  if (r) {
    mouseClipOn = 1;
    mouseClip = *r;
  } else {
    mouseClipOn = 0;
  }
}

// For mouse moves and buttons a and b are the position; for key and character events b is the code
// and a is passed along with it; c is used by the wheel alone.
int GraphicsManager::HandleMessage(int event, int a, int b, int c, int modifiers) {
  const uint32_t keys = static_cast<uint32_t>(modifiers);
  int x = a, y = b;
  // The range covers moves and all button events but ends before the wheel, so a wheel event does
  // not change the position. From here x and y are the clipped values.
  if (event >= kEventMouseMove && event <= kEventMButtonDblClk) MoveMouse(&x, &y, keys);
  // Read after MoveMouse, since a handler of the move may have selected another layer.
  GraphicObject* root = currentLayer;
  switch (event) {
    case kEventKeyDown:
      // The table is updated before routing, so a handler that asks about this key already sees it
      // down.
      PressKey(b);
      // The active object is asked first; the event goes through the whole tree only when it was
      // not taken there.
      if (root && !root->RouteKeyDownToActive(b, a, keys)) root->RouteKeyDown(b, a, keys);
      break;
    case kEventKeyUp:
      ReleaseKey(b);
      if (root && !root->RouteKeyUpToActive(b, keys)) root->RouteKeyUp(b, keys);
      break;
    case kEventChar:
      if (root && !root->RouteCharToActive(b, a, keys)) root->RouteChar(b, a, keys);
      break;
    case kEventLButtonDown:
      PressKey(1);
      pressPosition = Point{x, y};
      if (root) root->RouteLButtonDown(x, y, keys);
      break;
    case kEventLButtonUp:
      ReleaseKey(1);
      releasePosition = Point{x, y};
      if (root) root->RouteLButtonUp(x, y, keys);
      break;
    case kEventLButtonDblClk:
      // The second press of a double click is a press too: a drag it starts
      // measures its move from here.
      PressKey(1);
      pressPosition = Point{x, y};
      if (root) {
        root->RouteLButtonDown(x, y, keys);
        // The press may have changed the layer (a screen that ends on it).
        if (currentLayer) currentLayer->RouteLButtonDblClk(x, y, keys);
      }
      break;
    case kEventRButtonDown:
      PressKey(2);
      if (root) root->RouteRButtonDown(x, y, keys);
      break;
    case kEventRButtonUp:
      ReleaseKey(2);
      if (root) root->RouteRButtonUp(x, y, keys);
      break;
    case kEventRButtonDblClk:
      PressKey(2);
      if (root) {
        // As with the left button, the second press is delivered as a press first, and the double
        // click then goes to whichever layer is current after it.
        root->RouteRButtonDown(x, y, keys);
        if (currentLayer) currentLayer->RouteRButtonDblClk(x, y, keys);
      }
      break;
    case kEventMButtonDown:
      PressKey(4);
      if (root) root->RouteMButtonDown(x, y, keys);
      break;
    case kEventMButtonUp:
      ReleaseKey(4);
      if (root) root->RouteMButtonUp(x, y, keys);
      break;
    case kEventMButtonDblClk:
      PressKey(4);
      if (root) {
        root->RouteMButtonDown(x, y, keys);
        if (currentLayer) currentLayer->RouteMButtonDblClk(x, y, keys);
      }
      break;
    case kEventMouseWheel:
      if (root) root->RouteMouseWheel(c, keys);
      break;
    // A plain mouse move ends up here too: MoveMouse above has already done all its work.
    default:
      break;
  }
  return 0;
}
