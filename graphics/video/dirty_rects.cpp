/*
 * Keeps the screen areas to redraw in a fixed table of 32 entries, where an entry is live while
 * framesLeft is above zero. AddDirtyRect merges a new area with the entries it equals, encloses or
 * lies in, and otherwise takes a free slot; when there is none, CollapseDirtyRects folds
 * everything into one box. AgeDirtyRects counts the entries down and so frees them.
 */
#include "graphics/video/dirty_rects.h"

#include <algorithm>

DirtyRect g_dirty_rects[kDirtyRectCapacity];
const Rect g_dirty_bounds{0, 0, 1280, 1024};
const int g_dirty_base_frames = 1;

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// True when inner lies wholly inside outer (their overlap is inner).
bool Inside(const Rect& inner, const Rect& outer) {
  Rect overlap;
  overlap.Intersect(inner, outer);
  return SameRect(overlap, inner);
}

// Rect, flags and owner stay behind in a freed slot; they are overwritten when the slot is used
// again.
void Free(DirtyRect& e) {
  e.framesLeft = 0;
  e.delay = 0;
}

}  // namespace

void AddDirtyRect(Rect* r, bool clearBackground, bool ownerOnly, GraphicObject* owner, int extraFrames) {
  if (!r || r->Width() <= 0 || r->Height() <= 0) return;
  r->Intersect(*r, g_dirty_bounds);
  if (r->IsEmpty()) return;
  // With extraFrames 2 the area lives for 1 + 2 = 3 presents.
  const int life = g_dirty_base_frames + extraFrames;
  int delay = 0;
  int free = -1;
  for (int i = 0; i < kDirtyRectCapacity; ++i) {
    DirtyRect& e = g_dirty_rects[i];
    if (e.framesLeft <= 0) {
      free = i;
      continue;
    }
    if (SameRect(e.rect, *r)) {
      e.framesLeft = std::max(e.framesLeft, life);
      e.delay = std::max(e.delay, delay);
      if (clearBackground) e.flags |= kDirtyClearBackground;
      if ((e.flags & kDirtyOwnerOnly) && ownerOnly) {
        e.owner = owner;
      } else {
        // A plain redraw on either side wins, because it covers everything in the area.
        e.flags &= ~kDirtyOwnerOnly;
      }
      return;
    }
    if (Inside(e.rect, *r)) {
      e.rect = *r;
      e.framesLeft = life;
      e.delay = delay;
      e.flags = (clearBackground ? kDirtyClearBackground : 0) | (ownerOnly ? kDirtyOwnerOnly : 0);
      e.owner = owner;
      // Earlier entries need no check, since the first enclosed one already ended the outer loop
      // here.
      for (int j = i + 1; j < kDirtyRectCapacity; ++j) {
        DirtyRect& later = g_dirty_rects[j];
        if (later.framesLeft > 0 && Inside(later.rect, *r)) Free(later);
      }
      return;
    }
    if (Inside(*r, e.rect)) {
      // The enclosing entry lasts at least as long, so it already covers the request. If it has 1
      // present left and the new area needs 3, the new one waits 1 and then goes on for its
      // remaining 2.
      if (e.framesLeft >= life) return;
      delay = e.framesLeft;
    }
  }
  if (free < 0) {
    CollapseDirtyRects(*r, extraFrames);
    return;
  }
  DirtyRect& e = g_dirty_rects[free];
  e.rect = *r;
  e.flags = (clearBackground ? kDirtyClearBackground : 0) | (ownerOnly ? kDirtyOwnerOnly : 0);
  e.owner = owner;
  e.framesLeft = life;
  e.delay = delay;
}

void CollapseDirtyRects(const Rect& r, int extraFrames) {
  Rect box = r;
  for (DirtyRect& e : g_dirty_rects) {
    if (e.framesLeft <= 0) continue;
    box.left = std::min(box.left, e.rect.left);
    box.top = std::min(box.top, e.rect.top);
    box.right = std::max(box.right, e.rect.right);
    box.bottom = std::max(box.bottom, e.rect.bottom);
    Free(e);
  }
  // Written only after the loop, which reads and frees entry 0 like the others.
  DirtyRect& first = g_dirty_rects[0];
  first.rect = box;
  first.flags = kDirtyClearBackground;
  first.owner = nullptr;
  first.framesLeft = g_dirty_base_frames + extraFrames;
  first.delay = 0;
}

void AgeDirtyRects() {
  for (DirtyRect& e : g_dirty_rects) {
    if (e.framesLeft > 0) --e.framesLeft;
    if (e.delay > 0) --e.delay;
  }
}

int DirtyRectCapacity() { return kDirtyRectCapacity; }

DirtyRect* GetDirtyRects() { return g_dirty_rects; }

void ForgetDirtyRectOwner(const GraphicObject* owner) {
  // Entries without an owner would match null.
  if (!owner) return;
  for (DirtyRect& e : g_dirty_rects) {
    if (e.owner != owner) continue;
    e.owner = nullptr;
    e.flags &= ~kDirtyOwnerOnly;
  }
}

void ClearDirtyRects() {
  for (DirtyRect& e : g_dirty_rects) e = DirtyRect{};
}
