/*
 * Holds the widget base class: a tree of rectangles that is moved, marked dirty, drawn and fed
 * input. A geometry change marks the old screen area, recomputes screen rectangles from the root
 * down, then marks the new area; DrawDirty later repaints from that list. In each sibling list the
 * head is topmost, so drawing and updating start at the tail while input and hit searches start at
 * the head. State bits decide who is shown and who gets events, and notify bits collect what
 * happened until TakeNotify removes them. Dragging spans two handlers: OnLButtonDown hands the
 * object to the GraphicsManager, and OnLButtonUp reads it back and settles the drop.
 */
#include "graphics/ui/graphic_object.h"

#include <cstdint>

#include "graphics/pixel_buffer.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/hover_set.h"
#include "graphics/video/dirty_rects.h"

namespace {

// A rectangle handed to the dirty list is clipped in place there; a copy
// keeps the object's own rectangles whole.
void AddPlainDirty(const Rect& r) {
  Rect copy = r;
  AddDirtyRect(&copy, true, false, nullptr, 0);
}

// Left and top are inside, right and bottom are not: a rectangle from 0 to 10 contains 0 and 9 but
// not 10. One with no width or height contains no point.
bool Contains(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Rect Moved(const Rect& r, int dx, int dy) {
  return Rect{WrapAdd(r.left, dx), WrapAdd(r.top, dy), WrapAdd(r.right, dx), WrapAdd(r.bottom, dy)};
}

// A clip of null means the whole coordinate range.
const Rect kNoClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

}  // namespace

GraphicObject::GraphicObject() {
  SetStyle(0);
  SetBehaviour(0);
  SetState(0);
}

GraphicObject::~GraphicObject() {
  while (firstChild) delete firstChild;  // each child unlinks itself
  Unlink();
  // MarkDirty hands this object to the dirty list as an owner, and DrawDirty follows that pointer,
  // so the entry must not outlive the object.
  ForgetDirtyRectOwner(this);
  HoverSet::ForgetTarget(this);
  if (GraphicsManager* gm = GraphicsManager::GetCurrent()) gm->ForgetObject(this);
}

// --- words -----------------------------------------------------------------

void GraphicObject::MarkDirty() {
  Rect r = screenRect;
  AddDirtyRect(&r, (style & kStyleNoClear) == 0, (style & kStyleOwnerOnly) != 0, this, 0);
}

void GraphicObject::SetStyle(uint32_t bits) {
  // Setting the same word again adds no dirty rectangle, so callers may repeat it freely.
  if (bits == style) return;
  style = bits;
  MarkDirty();
}

void GraphicObject::SetBehaviour(uint32_t bits) {
  if (bits == behaviour) return;
  behaviour = bits;
  MarkDirty();
}

void GraphicObject::SetState(uint32_t bits) {
  const uint32_t old = state;
  // The XOR leaves only the bits that change. A visibility change has to mark the whole subtree,
  // since the children appear or vanish with the object; other changes mark just this object.
  if ((old ^ bits) & kStateVisible) {
    if (bits & kStateVisible) {
      // InvalidateRects does nothing on a hidden object, so the visible bit must be set before the
      // call when showing.
      state = bits;
      InvalidateRects();
    } else {
      // When hiding, the order is reversed: the area is marked while the object still counts as
      // visible.
      InvalidateRects();
      state = bits;
    }
  } else if (old != bits) {
    state = bits;
    MarkDirty();
  }
}

void GraphicObject::AddState(uint32_t bits) {
  // Nothing happens unless at least one requested bit is new. This lets OnMouseMove add the
  // hovered bit on each move without a redraw each time.
  if ((state & bits) == bits) return;
  // Must be worked out before the bits are merged, because afterwards a newly shown object looks
  // the same as one that was visible all along.
  const bool shows = !(state & kStateVisible) && (bits & kStateVisible);
  state |= bits;
  if (shows) {
    InvalidateRects();
  } else {
    MarkDirty();
  }
}

void GraphicObject::RemoveState(uint32_t bits) {
  // Only bits that are really set count, so removing the active bit from an inactive object raises
  // no deactivated notice and marks nothing dirty.
  const uint32_t acting = state & bits;
  if (!acting) return;
  if (acting & kStateVisible) {
    AddPlainDirty(screenRect);
    InvalidateRects();
  } else {
    MarkDirty();
  }
  if (acting & kStateActive) notify |= kNotifyDeactivated;
  // Cleared last, because InvalidateRects above still needs to see the visible bit.
  state &= ~acting;
}

void GraphicObject::RemoveStateTree(uint32_t bits) {
  for (GraphicObject* s = this; s; s = s->next) {
    s->RemoveState(bits);
    if (s->firstChild) s->firstChild->RemoveStateTree(bits);
  }
}

uint32_t GraphicObject::TakeNotify(uint32_t mask) {
  // Reads and clears in one step, so each notice is delivered once. Bits outside the mask stay for
  // another reader: with bits 1 and 2 set, a mask of 1 returns 1 and leaves 2.
  const uint32_t taken = notify & mask;
  notify &= ~mask;
  return taken;
}

uint32_t GraphicObject::TakeEvents(uint32_t mask) {
  const uint32_t taken = events & mask;
  events &= ~mask;
  return taken;
}

void GraphicObject::NotifyClicked() { notify |= kNotifyClickSound | kNotifyClickedExtra | kNotifyClicked; }
void GraphicObject::NotifyHighlighted() { notify |= kNotifyRollOverSound | kNotifyHighlighted; }
void GraphicObject::NotifyChanged() { notify |= kNotifyChangeSound | kNotifyChangedExtra | kNotifyChanged; }

// --- geometry --------------------------------------------------------------

void GraphicObject::SetRect(const Point* pos, const Size* size, bool resetClient, bool resetHandle) {
  const Point p = pos ? *pos : Point{rect.left, rect.top};
  const Size s = size ? *size : Size{rect.Width(), rect.Height()};
  // The wrapping add keeps special codes intact. A centred left of INT32_MIN with width -1 gives a
  // right of INT32_MAX, and SetObjectRect subtracts them back to exactly -1.
  SetObjectRect(Rect{p.x, p.y, WrapAdd(p.x, s.width), WrapAdd(p.y, s.height)}, resetClient,
                resetHandle);
}

void GraphicObject::SetObjectRect(const Rect& r, bool resetClient, bool resetHandle) {
  // Marks the area being left, which has to happen before screenRect is recomputed further down.
  InvalidateRects();
  Rect n = r;
  int32_t w = WrapSub(n.right, n.left);
  int32_t h = WrapSub(n.bottom, n.top);
  // A width of -1 asks for the default of 200, and below a height of -1 asks for 38. Both are
  // resolved before centring, which needs the real size.
  if (w == -1) {
    w = 200;
    n.right = WrapAdd(n.left, w);
  }
  if (h == -1) {
    h = 38;
    n.bottom = WrapAdd(n.top, h);
  }
  // Centring needs a parent; without one the code stays a plain coordinate.
  if (parent && n.left == kCentreCode) {
    // Relative to the parent, so an object 200 wide in a parent 800 wide gets left 300 and right
    // 500. The 64-bit difference cannot overflow, and an object larger than its parent gets a
    // negative left.
    n.left = static_cast<int32_t>((static_cast<int64_t>(parent->Width()) - w) / 2);
    n.right = WrapAdd(n.left, w);
  }
  if (parent && n.top == kCentreCode) {
    n.top = static_cast<int32_t>((static_cast<int64_t>(parent->Height()) - h) / 2);
    n.bottom = WrapAdd(n.top, h);
  }
  rect = n;
  if (resetClient) clientRect = rect;
  if (resetHandle) handleRect = rect;
  // Refreshes the screen rectangles even for a hidden object, for which InvalidateTree returns at
  // once. For a visible one, InvalidateTree then places the children and marks the new area.
  RecalcUpward();
  InvalidateTree();
}

void GraphicObject::MoveTo(int x, int y, bool resetClient, bool resetHandle) {
  if (parent && x == kCentreCode) {
    x = static_cast<int32_t>((static_cast<int64_t>(parent->Width()) - Width()) / 2);
  }
  if (parent && y == kCentreCode) {
    y = static_cast<int32_t>((static_cast<int64_t>(parent->Height()) - Height()) / 2);
  }
  // This compares after the centring codes are resolved. An object already in place returns here,
  // so its client and handle rectangles stay as they are whatever the reset flags say.
  if (rect.left == x && rect.top == y) return;
  InvalidateRects();
  const int32_t dx = WrapSub(x, rect.left);
  const int32_t dy = WrapSub(y, rect.top);
  rect = Moved(rect, dx, dy);
  // Without a reset, the client and handle rectangles keep their offset from the object by moving
  // the same distance.
  clientRect = resetClient ? rect : Moved(clientRect, dx, dy);
  handleRect = resetHandle ? rect : Moved(handleRect, dx, dy);
  RecalcUpward();
  InvalidateTree();
}

void GraphicObject::MoveBy(int dx, int dy) {
  InvalidateRects();
  rect = Moved(rect, dx, dy);
  clientRect = Moved(clientRect, dx, dy);
  handleRect = Moved(handleRect, dx, dy);
  RecalcUpward();
  InvalidateTree();
}

void GraphicObject::SetClientRect(const Rect& r) {
  // The client area is marked twice, once where it was and once where it ends up after the
  // recalculation, so both places are redrawn.
  AddPlainDirty(screenClientRect);
  clientRect = r;
  RecalcUpward();
  AddPlainDirty(screenClientRect);
}

void GraphicObject::ResetClientRect() { clientRect = rect; }

// Turns parent-relative rectangles into screen ones. It reads the parent's screenRect and
// clipRect, so the parent must be up to date first; RecalcUpward and RecalcTree both work in that
// order.
void GraphicObject::RecalcRects() {
  if (parent) {
    PlaceAt(Point{parent->screenRect.left, parent->screenRect.top});
    clipRect = parent->clipRect;
    // Narrows the inherited clip to this object's client area. Descendants copy the result, and
    // HitTest then rejects points outside it.
    if (style & kStyleClipToSelf) clipRect.Intersect(clipRect, screenClientRect);
  } else {
    // A root's coordinates already are screen coordinates. Its clipRect is not derived here and
    // keeps the value it was given through SetClipRect.
    screenRect = rect;
    screenClientRect = clientRect;
  }
}

void GraphicObject::PlaceAt(const Point& origin) {
  screenRect = Moved(rect, origin.x, origin.y);
  screenClientRect = Moved(clientRect, origin.x, origin.y);
  screenHandleRect = Moved(handleRect, origin.x, origin.y);
}

// Shifts only the screen rectangles and leaves the parent-relative ones alone, so the placement is
// temporary: the next RecalcRects on an object with a parent overwrites it.
void GraphicObject::PlaceScreenRectsAt(const Point& topLeft) {
  const int32_t dx = WrapSub(topLeft.x, screenRect.left);
  const int32_t dy = WrapSub(topLeft.y, screenRect.top);
  screenRect = Moved(screenRect, dx, dy);
  screenClientRect = Moved(screenClientRect, dx, dy);
  screenHandleRect = Moved(screenHandleRect, dx, dy);
}

void GraphicObject::RecalcUpward() {
  // The recursion climbs to the root first and computes on the way back, so every ancestor is
  // fresh before its child reads it.
  if (parent) parent->RecalcUpward();
  RecalcRects();
}

void GraphicObject::RecalcTree() {
  // Siblings in a loop, depth by recursion: layers hold long sibling lists
  // and run on cooperative threads with bounded stacks.
  for (GraphicObject* s = this; s; s = s->next) {
    s->RecalcRects();
    if (s->firstChild) s->firstChild->RecalcTree();
  }
}

void GraphicObject::InvalidateTree() {
  // A hidden object ends the descent, so its descendants are neither recalculated nor marked.
  if (!IsVisible()) return;
  RecalcRects();
  AddPlainDirty(screenRect);
  for (GraphicObject* c = firstChild; c; c = c->next) c->InvalidateTree();
}

void GraphicObject::InvalidateRects() {
  if (!IsVisible()) return;
  AddPlainDirty(screenRect);
  for (GraphicObject* c = firstChild; c; c = c->next) c->InvalidateRects();
}

bool GraphicObject::HitTest(int x, int y) { return Contains(clipRect, x, y) && Contains(screenRect, x, y); }

// --- tree --------------------------------------------------------------------

GraphicObject* GraphicObject::GetRoot() {
  GraphicObject* o = this;
  while (o->parent) o = o->parent;
  return o;
}

bool GraphicObject::IsInTreeOf(const GraphicObject* root) const {
  for (const GraphicObject* o = this; o; o = o->parent) {
    if (o == root) return true;
  }
  return false;
}

bool GraphicObject::AddChild(GraphicObject* child) {
  // A null child, or one that would make the tree a cycle, is refused; a
  // child still linked elsewhere is taken out first so no list is shared.
  if (!child || IsInTreeOf(child)) return false;
  // The child may be this object's own child already; unlinking and adding it again moves it to
  // the front, which Activate relies on.
  if (child->parent || child->next || child->previous) child->Unlink();
  child->parent = this;
  child->previous = nullptr;
  child->next = firstChild;
  if (firstChild) firstChild->previous = child;
  firstChild = child;
  // Needed as well as the next call, because InvalidateTree skips a hidden child and would leave
  // its screen rectangles tied to its former place.
  child->RecalcRects();
  child->InvalidateTree();
  return true;
}

void GraphicObject::Unlink() {
  // An object without a previous sibling may be the head of its parent's list, so the parent's
  // firstChild is moved on instead. On an object that is linked nowhere, none of these steps does
  // anything.
  if (previous) {
    previous->next = next;
  } else if (parent && parent->firstChild == this) {
    parent->firstChild = next;
  }
  if (next) next->previous = previous;
  // Only an object with a parent marks its area here, so this must come before the parent pointer
  // is cleared.
  if (parent) AddPlainDirty(screenRect);
  next = nullptr;
  previous = nullptr;
  parent = nullptr;
}

GraphicObject* GraphicObject::FindObjectAt(int x, int y, GraphicObject* exclude, uint32_t styleMask,
                                           uint32_t behaviourMask) {
  // Front to back and children before their parent, as input is routed. A
  // hidden object hides its subtree: nothing of it is on screen to drop on.
  for (GraphicObject* s = this; s; s = s->next) {
    // Skipping the excluded object also skips its children, so a dragged object cannot be dropped
    // into itself.
    if (s == exclude || !s->IsVisible()) continue;
    if (s->firstChild) {
      if (GraphicObject* found = s->firstChild->FindObjectAt(x, y, exclude, styleMask, behaviourMask))
        return found;
    }
    // Every bit of a mask must be present, and a mask of 0 accepts any object.
    if ((s->style & styleMask) == styleMask && (s->behaviour & behaviourMask) == behaviourMask &&
        s->HitTest(x, y))
      return s;
  }
  return nullptr;
}

void GraphicObject::Reparent(int x, int y, GraphicObject* newParent) {
  if (!newParent) return;
  Unlink();
  // Runs while there is no parent, so x and y are taken as plain numbers, never as centring codes.
  // They are relative to the new parent, which AddChild then uses to work out the screen position.
  MoveTo(x, y, true, true);
  newParent->AddChild(this);
  Activate();
}

void GraphicObject::Activate() {
  if (state & kStateActive) return;
  // Clears the active bit throughout the tree before setting it here, so one object in the tree is
  // active at a time. The object that loses it gets a deactivated notice from RemoveState.
  GetRoot()->RemoveStateTree(kStateActive);
  notify |= kNotifyActivateSound | kNotifyActivated;
  AddState(kStateActive);
  // Brings the object and each of its ancestors to the front of their lists, so the whole branch
  // ends up topmost.
  for (GraphicObject* o = this; o->parent;) {
    // The parent is saved first because Unlink clears it, and both AddChild and the next step up
    // need it.
    GraphicObject* p = o->parent;
    if (p->firstChild != o) {
      o->Unlink();
      p->AddChild(o);
    }
    o = p;
  }
}

// --- updating ----------------------------------------------------------------

void GraphicObject::UpdateTree(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  // The bottom-most sibling first, every object before its children. The
  // sibling before is read before each update, so an update that brings
  // its object to the front does not cut the walk short.
  GraphicObject* last = this;
  while (last->next) last = last->next;
  for (GraphicObject* s = last; s;) {
    // The walk ends at the object it was called on, even if that one has earlier siblings.
    GraphicObject* before = s == this ? nullptr : s->previous;
    s->Update(elapsedUs, video, sound);
    if (s->firstChild) s->firstChild->UpdateTree(elapsedUs, video, sound);
    s = before;
  }
}

void GraphicObject::Update(int, VideoDriver*, SoundDriver*) {}

// Same order as UpdateTree, with the same early read of the previous sibling so that PostUpdate
// may relink its object.
void GraphicObject::PostUpdateTree(VideoDriver* video, SoundDriver* sound) {
  GraphicObject* last = this;
  while (last->next) last = last->next;
  for (GraphicObject* s = last; s;) {
    GraphicObject* before = s == this ? nullptr : s->previous;
    s->PostUpdate(video, sound);
    if (s->firstChild) s->firstChild->PostUpdateTree(video, sound);
    s = before;
  }
}

void GraphicObject::PostUpdate(VideoDriver*, SoundDriver*) {}

// --- drawing -----------------------------------------------------------------

void GraphicObject::Paint(PixelBuffer*, const Rect*, const Rect*) {}

void GraphicObject::DrawTree(PixelBuffer* buffer, const Rect* clip) {
  const Rect& c = clip ? *clip : kNoClip;
  Rect area;
  // Paint is skipped when nothing of the object lies in the clip, but the children are still drawn
  // below because they may reach outside their parent. The inner rectangle can be empty even when
  // Paint is called.
  if (area.Intersect(screenRect, c)) {
    Rect inner;
    inner.Intersect(screenClientRect, c);
    Paint(buffer, &area, &inner);
  }
  if (!firstChild) return;
  if (style & kStyleClipToSelf) {
    Rect own;
    // With the clip-to-self style the children can draw only within this object's screenRect; if
    // none of that is in the clip, the whole subtree is left out.
    if (own.Intersect(screenRect, c)) firstChild->DrawSiblings(buffer, &own);
  } else {
    firstChild->DrawSiblings(buffer, &c);
  }
}

void GraphicObject::DrawSiblings(PixelBuffer* buffer, const Rect* clip) {
  // Painter's order: the last sibling (bottom-most) first.
  GraphicObject* last = this;
  while (last->next) last = last->next;
  for (GraphicObject* s = last;; s = s->previous) {
    // DrawTree does not test visibility itself. The check here is what keeps a hidden object and
    // everything under it off the screen.
    if (s->IsVisible()) s->DrawTree(buffer, clip);
    if (s == this) break;
  }
}

// Redraws the owner and what lies above it: first the siblings in front of it, then, from the head
// of that list, the parent's previous sibling and onwards. If C is the last of A, B, C, it draws
// C, B, A and then moves up. Objects beneath the owner are not drawn.
void GraphicObject::DrawFromOwner(PixelBuffer* buffer, const Rect* clip) {
  GraphicObject* o = this;
  for (;;) {
    if (o->IsVisible()) o->DrawTree(buffer, clip);
    if (o->previous) {
      o = o->previous;
    } else if (o->parent && o->parent->previous) {
      o = o->parent->previous;
    } else {
      break;
    }
  }
}

void GraphicObject::DrawDirty(PixelBuffer* buffer, const Rect* clip, bool clearBackground) {
  const Rect& c = clip ? *clip : kNoClip;
  DirtyRect* entries = GetDirtyRects();
  for (int i = 0; i < DirtyRectCapacity(); ++i) {
    const DirtyRect& e = entries[i];
    // Entries with no frames left or with a delay still running are passed over. The array is
    // scanned to its full capacity, so live entries need not be packed together.
    if (e.framesLeft <= 0 || e.delay != 0) continue;
    Rect part;
    if (!part.Intersect(e.rect, c)) continue;
    const bool ownerOnly = (e.flags & kDirtyOwnerOnly) != 0;
    // Owner-only areas are not cleared: drawing from the owner upwards would not restore what lies
    // beneath it.
    if (clearBackground && (e.flags & kDirtyClearBackground) && !ownerOnly && buffer) {
      buffer->FillRect(e.rect, 0, &part);
    }
    // An owner that is not on this layer cannot redraw the area here; the
    // whole layer is drawn into it instead.
    if (ownerOnly && e.owner && e.owner->IsInTreeOf(this)) {
      e.owner->DrawFromOwner(buffer, &part);
    } else {
      DrawSiblings(buffer, &part);
    }
  }
}

void GraphicObject::DrawDragImage(PixelBuffer* buffer, const Rect* clip) {
  if (behaviour & kBehaviourDrawWhileDragged) {
    // The children are placed again from this object's current screenRect, so they follow it when
    // PlaceScreenRectsAt has moved it. The object itself is not recalculated, which would undo
    // that move.
    if (firstChild) firstChild->RecalcTree();
    DrawTree(buffer, clip);
    return;
  }
  if (!buffer) return;
  const uint32_t pixel = buffer->ColorToPixel(dragFrameColour);
  Rect r = screenRect;
  // Draws three nested frames, each one unit further in: a rectangle from 100 to 200 is followed
  // by 101 to 199 and 102 to 198.
  for (int i = 0; i < 3; ++i) {
    buffer->FrameRect(r, pixel, clip, static_cast<uint32_t>(dragFrameMode));
    r.Deflate(1);
  }
}

// --- input -------------------------------------------------------------------

// The walk every route shares: children first, then the object through its
// gate and handler, then (unless the object is modal) its later siblings.
template <class Gate, class Handler>
bool GraphicObject::Walk(GraphicObject* first, const Gate& gate, const Handler& handler) {
  for (GraphicObject* s = first; s;) {
    if (s->firstChild && Walk(s->firstChild, gate, handler)) return true;
    if (gate(s) && handler(s)) return true;
    // A modal object keeps input from the siblings behind it even when its gate refused the event.
    // The false return ends only this list; the caller one level up still tries the parent and
    // goes on from there.
    if (s->style & kStyleModal) return false;
    s = s->next;
  }
  return false;
}

namespace {

bool Enabled(uint32_t state) { return (state & kStateDisabled) == 0; }
bool KeyGate(uint32_t state) { return Enabled(state) && (state & kStateTakesKeys); }
bool ActiveKeyGate(uint32_t state) { return KeyGate(state) && (state & kStateActive); }
// Gates look only at the state word and do not test visibility or position. A handler that cares
// about those checks them itself, as OnMouseMove does.
bool MouseGate(uint32_t state) { return Enabled(state) && (state & kStateTakesMouse); }

}  // namespace

// Expands to the whole body of a route. The call is written with the route's own parameter names,
// which the lambda captures by reference; Walk finishes before they go out of scope.
#define WT_ROUTE(gateExpr, call)                                                   \
  return Walk(                                                                     \
      this, [&](GraphicObject* o) { return gateExpr(o->state); },                  \
      [&](GraphicObject* o) { return o->call; })

bool GraphicObject::RouteKeyDownToActive(int vk, int repeat, uint32_t keys) {
  WT_ROUTE(ActiveKeyGate, OnKeyDown(vk, repeat, keys));
}
bool GraphicObject::RouteKeyDown(int vk, int repeat, uint32_t keys) {
  WT_ROUTE(KeyGate, OnKeyDown(vk, repeat, keys));
}
bool GraphicObject::RouteKeyUpToActive(int vk, uint32_t keys) {
  WT_ROUTE(ActiveKeyGate, OnKeyUp(vk, keys));
}
bool GraphicObject::RouteKeyUp(int vk, uint32_t keys) { WT_ROUTE(KeyGate, OnKeyUp(vk, keys)); }
bool GraphicObject::RouteCharToActive(int ch, int repeat, uint32_t keys) {
  WT_ROUTE(ActiveKeyGate, OnChar(ch, repeat, keys));
}
bool GraphicObject::RouteChar(int ch, int repeat, uint32_t keys) {
  WT_ROUTE(KeyGate, OnChar(ch, repeat, keys));
}
bool GraphicObject::RouteMouseMove(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnMouseMove(x, y, keys));
}
bool GraphicObject::RouteMouseWheel(int delta, uint32_t keys) {
  // Written out because the wheel needs the mouse gate and the active bit together, while the
  // macro takes a single gate function.
  return Walk(
      this, [](GraphicObject* o) { return MouseGate(o->state) && (o->state & kStateActive); },
      [&](GraphicObject* o) { return o->OnMouseWheel(delta, keys); });
}
bool GraphicObject::RouteLButtonUp(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnLButtonUp(x, y, keys));
}
bool GraphicObject::RouteLButtonDblClk(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnLButtonDblClk(x, y, keys));
}
bool GraphicObject::RouteRButtonDown(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnRButtonDown(x, y, keys));
}
bool GraphicObject::RouteRButtonUp(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnRButtonUp(x, y, keys));
}
bool GraphicObject::RouteRButtonDblClk(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnRButtonDblClk(x, y, keys));
}
bool GraphicObject::RouteMButtonDown(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnMButtonDown(x, y, keys));
}
bool GraphicObject::RouteMButtonUp(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnMButtonUp(x, y, keys));
}
bool GraphicObject::RouteMButtonDblClk(int x, int y, uint32_t keys) {
  WT_ROUTE(MouseGate, OnMButtonDblClk(x, y, keys));
}

#undef WT_ROUTE

// Unlike Walk, this tests the position before calling the handler and ignores what OnLButtonDown
// returns. The descent goes through the virtual call, so a first child that overrides the route
// takes over for its list.
bool GraphicObject::RouteLButtonDown(int x, int y, uint32_t keys) {
  // Once the hit test passes the press counts as handled.
  for (GraphicObject* s = this; s;) {
    if (s->firstChild && s->firstChild->RouteLButtonDown(x, y, keys)) return true;
    if (MouseGate(s->state) && s->HitTest(x, y)) {
      s->OnLButtonDown(x, y, keys);
      return true;
    }
    if (s->style & kStyleModal) return false;
    s = s->next;
  }
  return false;
}

// The default handlers return false, meaning not handled, so the walk goes on to the next
// candidate.
bool GraphicObject::OnKeyDown(int, int, uint32_t) { return false; }
bool GraphicObject::OnKeyUp(int, uint32_t) { return false; }
bool GraphicObject::OnChar(int, int, uint32_t) { return false; }
bool GraphicObject::OnMouseWheel(int, uint32_t) { return false; }
bool GraphicObject::OnLButtonDblClk(int, int, uint32_t) { return false; }
bool GraphicObject::OnRButtonDown(int, int, uint32_t) { return false; }
bool GraphicObject::OnRButtonUp(int, int, uint32_t) { return false; }
bool GraphicObject::OnRButtonDblClk(int, int, uint32_t) { return false; }
bool GraphicObject::OnMButtonDown(int, int, uint32_t) { return false; }
bool GraphicObject::OnMButtonUp(int, int, uint32_t) { return false; }
bool GraphicObject::OnMButtonDblClk(int, int, uint32_t) { return false; }
void GraphicObject::OnDropRejected(int, int) {}
void GraphicObject::Reserved31(int) {}

// Returns false on purpose of the walk: the move must also reach the objects the pointer has left,
// so that they drop their hovered bit.
bool GraphicObject::OnMouseMove(int x, int y, uint32_t) {
  if (IsVisible() && HitTest(x, y)) {
    AddState(kStateHovered);
  } else {
    RemoveState(kStateHovered);
  }
  return false;
}

bool GraphicObject::OnLButtonDown(int x, int y, uint32_t) {
  Activate();
  // A press always activates, but a drag starts only if a drag behaviour is set and the press
  // falls in the handle rectangle.
  if (!(behaviour & (kBehaviourDragInParent | kBehaviourDragOverLayer)) ||
      !Contains(screenHandleRect, x, y))
    return true;
  // OnLButtonUp sets the visible bit again when the drag ends.
  if (behaviour & kBehaviourHideWhileDragged) RemoveState(kStateVisible);
  GraphicObject* bound = nullptr;
  // A drag inside the parent is bounded by the nearest ancestor that clips to itself. A drag over
  // the layer, or one with no such ancestor, is bounded by the root.
  if (!(behaviour & kBehaviourDragOverLayer)) {
    for (GraphicObject* a = parent; a; a = a->parent) {
      if (a->style & kStyleClipToSelf) {
        bound = a;
        break;
      }
    }
  }
  if (!bound) bound = GetRoot();
  GraphicsManager* gm = GraphicsManager::GetCurrent();
  if (gm) {
    gm->SetDragBounds(bound->screenRect);
    Rect clip = bound->screenRect;
    // The inset comes from the bounding object, not the dragged one. With the default of 2, bounds
    // from 0 to 800 confine the mouse to 2 to 798, while the drag bounds above stay full size.
    clip.Deflate(bound->dragInset);
    gm->SetMouseClip(&clip);
  }
  notify |= kNotifyDragStarted;
  if (gm) gm->SetDragObject(this);
  return true;
}

// Moves by the distance between press and release: from (100, 50) to (130, 45) is a move by (30,
// -5). The GraphicsManager must exist, which OnLButtonUp has checked before calling.
void GraphicObject::MoveWithinParent() {
  GraphicsManager* gm = GraphicsManager::GetCurrent();
  Point press, release;
  gm->GetPressPosition(&press);
  gm->GetReleasePosition(&release);
  MoveBy(WrapSub(release.x, press.x), WrapSub(release.y, press.y));
  notify |= kNotifyMoved;
}

bool GraphicObject::OnLButtonUp(int x, int y, uint32_t) {
  // Happens before the drag check, and the handler returns false at the end, so a release clears
  // the held bit on every object the walk reaches.
  RemoveState(kStateLeftHeld);
  GraphicsManager* gm = GraphicsManager::GetCurrent();
  if (!gm || gm->GetDragObject() != this) return false;
  gm->SetMouseClip(nullptr);
  AddState(kStateVisible);
  Point grab;
  gm->GetDragOffset(&grab);
  if (behaviour & kBehaviourDragOverLayer) {
    // The dragged object is excluded; otherwise it could be found under the pointer as its own
    // target.
    GraphicObject* target = GetRoot()->FindObjectAt(x, y, this, 0, kBehaviourAcceptsDrops);
    if (target && target == parent && (behaviour & kBehaviourDragInParent)) {
      MoveWithinParent();
    } else if (!target) {
      // A parent that does not accept drops still allows a move inside its own rectangle. Anywhere
      // else the drop is refused and the object keeps its position.
      if (parent && (behaviour & kBehaviourDragInParent) && Contains(parent->screenRect, x, y)) {
        MoveWithinParent();
      } else {
        OnDropRejected(WrapAdd(x, grab.x), WrapAdd(y, grab.y));
        notify |= kNotifyDropRejected;
      }
    } else {
      // Pointer plus grab offset gives the object's screen corner, and subtracting the target's
      // corner makes it parent-relative: 300 with an offset of -10 over a target at 200 gives 90.
      Reparent(WrapSub(WrapAdd(x, grab.x), target->screenRect.left),
               WrapSub(WrapAdd(y, grab.y), target->screenRect.top), target);
      notify |= kNotifyMoved;
    }
  } else {
    MoveWithinParent();
  }
  // Reached whether the object was moved, given a new parent or refused, so no outcome leaves it
  // registered as the drag object.
  gm->SetDragObject(nullptr);
  return false;
}
