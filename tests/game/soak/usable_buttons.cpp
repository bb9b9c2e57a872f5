/*
 * Walks the current layer's object tree for the buttons a click could reach, and answers by point
 * or by manifest name from that list. Each query walks the tree afresh, so its answer holds only
 * for the layer as it stands at the call.
 */
#include "game/soak/usable_buttons.h"

#include "game/harness/harness.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace soak {

std::vector<const GraphicObject*> UsableButtons(harness::Harness& h) {
  std::vector<const GraphicObject*> out;
  GraphicsManager* gm = h.App().GetGraphicsManagerObject();
  GraphicObject* root = gm ? gm->GetCurrentLayer() : nullptr;
  if (!root) return out;
  const Rect screen{0, 0, 800, 600};
  std::vector<const GraphicObject*> stack;
  for (const GraphicObject* c = root->GetFirstChild(); c; c = c->GetNext()) stack.push_back(c);
  while (!stack.empty()) {
    const GraphicObject* o = stack.back();
    stack.pop_back();
    // Skipped before its children are pushed, so a hidden parent hides its whole subtree.
    if (!o->IsVisible()) continue;
    // Pushed ahead of the button test, so a usable button inside a disabled or non-button parent
    // is still found.
    for (const GraphicObject* c = o->GetFirstChild(); c; c = c->GetNext()) stack.push_back(c);
    // A button that does not take the mouse (the 2D games' full-screen
    // tile view, the part icons) lets clicks through to what lies below.
    if ((o->GetState() & kStateDisabled) || !(o->GetState() & kStateTakesMouse) || !dynamic_cast<const Button*>(o)) {
      continue;
    }
    // Partly visible is enough: one spanning x 700 to 900 stays in, one starting at x 800 does
    // not.
    Rect on;
    on.Intersect(o->GetScreenRect(), screen);
    if (!on.IsEmpty()) out.push_back(o);
  }
  return out;
}

bool UsableButtonAt(harness::Harness& h, int x, int y) {
  for (const GraphicObject* b : UsableButtons(h)) {
    const Rect& r = b->GetScreenRect();
    // Right and bottom edges are exclusive: left 10, right 20 takes x 10 to 19.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

bool ShowsFrontButton(harness::Harness& h, std::string_view name) {
  const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(name);
  if (!e) return false;
  const wtbuild::Box& box = e->box;
  for (const GraphicObject* b : UsableButtons(h)) {
    const Rect& r = b->GetScreenRect();
    // Matched by exact rectangle, since the name serves only to look up the box.
    if (r.left == box.x && r.top == box.y && r.right == box.Right() && r.bottom == box.Bottom()) return true;
  }
  return false;
}

}  // namespace soak
