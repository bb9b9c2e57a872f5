// The process-wide list of screen areas that must be drawn again, and for
// how many presented pictures. Objects add their areas when they change; a
// picture redraws the live entries, the video driver presents them, and the
// list then ages by one picture.
#pragma once

#include <cstdint>

#include "core/geometry.h"

class GraphicObject;

// Entry flags.
constexpr uint32_t kDirtyClearBackground = 1;  // clear to black before redrawing
constexpr uint32_t kDirtyOwnerOnly = 2;        // redraw the owner and what lies in front of it

struct DirtyRect {
  Rect rect;                       // screen coordinates, right and bottom exclusive
  uint32_t flags = 0;
  GraphicObject* owner = nullptr;  // not owned; used only with kDirtyOwnerOnly
  int32_t framesLeft = 0;          // presents still to redraw for; 0 or less = free
  int32_t delay = 0;               // presents to wait while an enclosing entry covers it
};

constexpr int kDirtyRectCapacity = 32;

extern DirtyRect g_dirty_rects[kDirtyRectCapacity];
extern const Rect g_dirty_bounds;
extern const int g_dirty_base_frames;

// Adds an area that lives 1 + extraFrames presents. r is clipped in place to
// the bounds.
void AddDirtyRect(Rect* r, bool clearBackground, bool ownerOnly, GraphicObject* owner, int extraFrames);
// Frees every live entry and puts their bounding box (with r) in entry 0.
void CollapseDirtyRects(const Rect& r, int extraFrames);
// After a successful present: every live entry has one picture less to go.
void AgeDirtyRects();
int DirtyRectCapacity();
DirtyRect* GetDirtyRects();

// An object that goes away while owner-only entries still point at it: its
// entries become plain redraws of their area.
void ForgetDirtyRectOwner(const GraphicObject* owner);
// Frees every entry (a new screen, or a test starting afresh).
void ClearDirtyRects();
