// Looking at the front end's screens on the whole-engine harness with the
// demo tree: clicks on the manifest's named buttons, waits until a screen's
// layer is current and its picture shows the screen's background, and the
// widgets that cover a named button's box on the current layer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace demo_screens {

inline void Click(harness::Harness& h, const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  ASSERT_TRUE(p.Valid()) << button;
  h.Click(p.x, p.y);
}

// The picture shows the screen's background colour at its sample point.
inline bool Shows(harness::Harness& h, const char* screen) {
  const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
  return bg && h.Picture().At(bg->sample.x, bg->sample.y) == harness::Rgb565(bg->colour.r, bg->colour.g, bg->colour.b);
}

// Updates until `layer` is current and the picture shows `screen`, then a
// few more (the menus drop clicks for three updates after each entry).
inline ::testing::AssertionResult WaitFor(harness::Harness& h, int layer, const char* screen, int maxUpdates = 300) {
  if (!h.StepUntil([&] { return h.CurrentLayer() == layer && Shows(h, screen); }, maxUpdates)) {
    return ::testing::AssertionFailure() << "no " << screen << " (layer " << h.CurrentLayer() << ")";
  }
  h.Step(4);
  return ::testing::AssertionSuccess();
}

// The top-level object of the current layer that covers exactly the named
// button's box.
inline Button* ButtonOnLayer(harness::Harness& h, const char* name) {
  const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(name);
  GraphicsManager* gm = h.App().GetGraphicsManagerObject();
  if (!e || !gm || !gm->GetCurrentLayer()) return nullptr;
  const Rect want{e->box.x, e->box.y, e->box.x + e->box.w, e->box.y + e->box.h};
  for (GraphicObject* o = gm->GetCurrentLayer()->GetFirstChild(); o; o = o->GetNext()) {
    auto* b = dynamic_cast<Button*>(o);
    if (b && b->GetScreenRect() == want) return b;
  }
  return nullptr;
}

// The picture holder of a frame.
inline Button* Holder(harness::Harness& h, const char* frame) {
  Button* f = ButtonOnLayer(h, frame);
  return f ? dynamic_cast<Button*>(f->GetFirstChild()) : nullptr;
}

inline bool Enabled(GraphicObject* o) { return o && !(o->GetState() & kStateDisabled); }

inline std::string Text(Label* l) {
  const char* t = l ? l->GetText() : nullptr;
  return t ? t : "";
}

}  // namespace demo_screens
