// Roll-over highlights: each entry pairs a target object on a layer with a
// highlight object drawn over the target while the mouse is on it. The
// highlights belong to no layer; the graphics manager draws the current
// set after the layer every picture.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/list.h"

class GraphicObject;
class PixelBuffer;

// Entry flags.
constexpr uint32_t kHoverOff = 1;
constexpr uint32_t kHoverOnlyVisible = 0x10000;
constexpr uint32_t kHoverOnlyEnabled = 0x20000;

struct HoverEntry {
  uint32_t flags = 0;
  GraphicObject* target = nullptr;     // not owned
  GraphicObject* highlight = nullptr;  // owned; its rect is relative to the target's top-left

  HoverEntry() = default;
  HoverEntry(GraphicObject* target_, GraphicObject* highlight_, uint32_t flags_ = 0)
      : flags(flags_), target(target_), highlight(highlight_) {}
  ~HoverEntry();
  HoverEntry(const HoverEntry&) = delete;
  HoverEntry& operator=(const HoverEntry&) = delete;

  bool IsHit(const Point* mouse) const;
  // Forgets the target and destroys the highlight.
  void Clear();
};

class HoverSet {
 public:
  HoverSet();
  virtual ~HoverSet();
  HoverSet(const HoverSet&) = delete;
  HoverSet& operator=(const HoverSet&) = delete;

  // Draws the highlight of the first entry (in order of addition) that the
  // mouse is on and marks its area for the next pictures.
  virtual void Draw(const Point* mouse, PixelBuffer* buffer, const Rect* clip);
  virtual void DeleteAllEntries();

  // Takes the entry; false (the entry stays the caller's) when no node can
  // be had.
  bool Add(HoverEntry* entry);
  int Count() const { return entries_.Count(); }
  // The i-th entry in order of addition, null past the end.
  HoverEntry* EntryAt(int i) const;

  // An object that goes away stops being a target in every live set.
  static void ForgetTarget(const GraphicObject* object);

 private:
  List entries_;
  // Every live set, so a dying object can be forgotten wherever it is used.
  HoverSet* prevLive_ = nullptr;
  HoverSet* nextLive_ = nullptr;
  static HoverSet* firstLive_;
};
