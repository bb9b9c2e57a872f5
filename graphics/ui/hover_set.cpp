/*
 * Shows a highlight over the object under the mouse. A set owns its entries and each entry owns
 * its highlight, while targets belong to others and may die first. For that reason all live sets
 * are chained through a static list, which ForgetTarget walks to clear pointers to a dying object.
 * Draw tests the entries afresh for each picture.
 */
#include "graphics/ui/hover_set.h"

#include <new>

#include "graphics/ui/graphic_object.h"
#include "graphics/video/dirty_rects.h"

namespace {

struct HoverNode : ListNode {
  HoverEntry* entry = nullptr;
};

}  // namespace

HoverSet* HoverSet::firstLive_ = nullptr;

HoverEntry::~HoverEntry() { delete highlight; }

bool HoverEntry::IsHit(const Point* mouse) const {
  // An entry whose target or highlight has been forgotten never hits, which is why Draw can use
  // both pointers without a check.
  if (!target || !highlight || !mouse) return false;
  if (!target->HitTest(mouse->x, mouse->y)) return false;
  if (flags & kHoverOff) return false;
  if ((flags & kHoverOnlyVisible) && !target->IsVisible()) return false;
  if (flags & kHoverOnlyEnabled) return (target->GetState() & kStateDisabled) == 0;
  return true;
}

void HoverEntry::Clear() {
  target = nullptr;
  delete highlight;
  highlight = nullptr;
}

HoverSet::HoverSet() {
  nextLive_ = firstLive_;
  if (firstLive_) firstLive_->prevLive_ = this;
  firstLive_ = this;
}

HoverSet::~HoverSet() {
  DeleteAllEntries();
  // The first set in the chain has no predecessor, so the static head moves on instead.
  if (prevLive_) {
    prevLive_->nextLive_ = nextLive_;
  } else {
    firstLive_ = nextLive_;
  }
  if (nextLive_) nextLive_->prevLive_ = prevLive_;
}

bool HoverSet::Add(HoverEntry* entry) {
  if (!entry) return false;
  HoverNode* node = new (std::nothrow) HoverNode();
  if (!node) return false;
  node->entry = entry;
  entries_.PushBack(node);
  return true;
}

void HoverSet::DeleteAllEntries() {
  while (ListNode* n = entries_.PopFront()) {
    HoverNode* node = static_cast<HoverNode*>(n);
    delete node->entry;  // destroys the highlight with it
    delete node;
  }
}

HoverEntry* HoverSet::EntryAt(int i) const {
  for (ListNode* n = entries_.Head(); n; n = List::Next(n)) {
    if (i-- == 0) return static_cast<HoverNode*>(n)->entry;
  }
  return nullptr;
}

void HoverSet::Draw(const Point* mouse, PixelBuffer* buffer, const Rect* clip) {
  HoverEntry* hit = nullptr;
  for (ListNode* n = entries_.Head(); n; n = List::Next(n)) {
    HoverEntry* e = static_cast<HoverNode*>(n)->entry;
    if (e && e->IsHit(mouse)) {
      hit = e;
      break;
    }
  }
  if (!hit) return;
  GraphicObject* h = hit->highlight;
  const Rect& t = hit->target->GetScreenRect();
  // Placed again at every draw, so the highlight follows a target that has moved.
  h->PlaceAt(Point{t.left, t.top});
  if (h->GetFirstChild()) h->GetFirstChild()->RecalcTree();
  h->DrawSiblings(buffer, clip);
  Rect r = h->GetScreenRect();
  AddDirtyRect(&r, true, false, nullptr, 1);
}

void HoverSet::ForgetTarget(const GraphicObject* object) {
  if (!object) return;
  // Covers sets that are not current too; an entry there would otherwise keep a dangling pointer
  // until its set is selected.
  for (HoverSet* s = firstLive_; s; s = s->nextLive_) {
    for (ListNode* n = s->entries_.Head(); n; n = List::Next(n)) {
      HoverEntry* e = static_cast<HoverNode*>(n)->entry;
      if (e && e->target == object) e->target = nullptr;
      // A highlight destroyed by someone else is no longer the entry's.
      if (e && e->highlight == object) e->highlight = nullptr;
    }
  }
}
