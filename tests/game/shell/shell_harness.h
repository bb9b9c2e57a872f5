// The screen tests' view of the whole-engine harness: steps that report
// whether the program still runs and can watch the screen after every
// update, clicks by rectangle, the picture on the (memory) screen, and the
// fixture files the screens open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/ui_harness.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"

namespace shell_harness {

inline harness::Options Windowed() {
  harness::Options o;
  o.windowed = true;
  return o;
}

class Harness {
 public:
  Harness() : h(Windowed()), root(h.Root()) {}
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool Start(std::function<void()> body) { return h.Start(std::move(body)); }
  bool StartWith(WendelApp::IntroTaskMaker maker) { return h.StartWith(std::move(maker)); }

  // `count` updates, one at a time, each followed by afterUpdate. False once
  // the program has ended.
  bool Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      if (!h.Running()) return false;
      h.Step(1);
      if (afterUpdate) afterUpdate();
    }
    return h.Running();
  }
  // Updates until `done` holds: how many it took, or -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit) {
    for (int n = 0; n <= limit; ++n) {
      if (done()) return n;
      if (!Step()) return done() ? n : -1;
    }
    return -1;
  }
  // Until the body returned.
  bool Finish(int limit = 20000) { return StepUntil([this] { return h.BodyDone(); }, limit) >= 0; }
  bool Ended() const { return !h.Running(); }
  int Updates() const { return h.Updates(); }
  WendelApp& App() { return h.App(); }

  void MoveMouse(int x, int y) { h.Move(x, y); }
  void Click(int x, int y) { h.Click(x, y); }
  void ClickCentre(const Rect& r) { h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void Key(int vk) { h.Key(vk); }
  void Type(const std::string& text) { h.Type(text); }

  GraphicsManager* Graphics() const { return GetGraphicsManager(); }
  int CurrentLayer() { return h.CurrentLayer(); }
  // The picture on the memory screen at (x, y) (0 before the first one).
  uint32_t ScreenPixel(int x, int y) {
    platform::MemorySurface* s = h.Display().Primary();
    return s ? s->PixelAt(x, y) : 0;
  }
  bool CursorShown() const { return Graphics() && static_cast<bool>(Graphics()->GetCursorAnimation()); }
  std::filesystem::path Path(const std::string& relative) const { return root / relative; }

  harness::Harness h;
  std::filesystem::path root;
  // Called after every update that Step runs.
  std::function<void()> afterUpdate;
};

// --- fixture files ----------------------------------------------------------------

// A font of the builder's block letters with the given line height.
inline void WriteFont(const std::filesystem::path& root, const std::string& name, int lineHeight = 18,
                      wtbuild::Rgb colour = {255, 255, 255}) {
  wtbuild::FontRecipe recipe;
  recipe.pixelSize = 14;
  recipe.styleColours = {colour};
  wtbuild::MadeFont made = wtbuild::MakeFont(recipe);
  made.font.charHeight = lineHeight;
  for (int32_t& h : made.font.lineHeight) h = lineHeight;
  ASSERT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQvf(made.font))) << name;
}

// The three menu fonts every screen loads.
inline void WriteMenuFonts(const std::filesystem::path& root) {
  WriteFont(root, "art/font/menunormal15.qvf");
  WriteFont(root, "art/font/menuhigh15.qvf", 18, {255, 255, 0});
  WriteFont(root, "art/font/menupressed15.qvf", 18, {0, 255, 255});
}

// A one-cel picture: a filled rectangle placed by its own art at `r`.
inline void WritePicture(const std::filesystem::path& root, const std::string& name, const Rect& r,
                         wtbuild::Rgba colour) {
  wtbuild::QvaAnimation a = ui_harness::SolidAnimation(r.left, r.top, r.Width(), r.Height(), {colour}, 0);
  ASSERT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQva(a))) << name;
}

// The three looks of an image button at `r` ("stem.qva", "stemover.qva",
// "stemdown.qva"), each in its own colour.
inline void WriteButtonArt(const std::filesystem::path& root, const std::string& stem, const Rect& r,
                           wtbuild::Rgba colour = {40, 200, 40, 255}) {
  WritePicture(root, stem + ".qva", r, colour);
  WritePicture(root, stem + "over.qva", r, {colour.r, colour.g, 255, 255});
  WritePicture(root, stem + "down.qva", r, {255, colour.g, colour.b, 255});
}

}  // namespace shell_harness
