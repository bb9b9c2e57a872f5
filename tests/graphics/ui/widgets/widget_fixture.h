// Fonts and fixtures shared by the widget tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/graphics/ui/ui_harness.h"

namespace widgets_test {

using wtbuild::Rgba;

// Glyphs 32..125 ('~' has none, so the font refuses it); every visible glyph
// is a w x h box in the colour, the space is blank; advance w, lines h high.
inline wtbuild::QvfFont BoxFont(Rgba colour, int w = 4, int h = 4) {
  wtbuild::QvfFont f;
  const int glyphs = 126 - 32;
  f.charWidth = w;
  f.charHeight = h;
  f.flags = 0x201;
  f.styleOffsetY = {0};
  f.lineHeight = {h};
  f.glyphOffsetX.assign(glyphs, 0);
  f.advance.assign(glyphs, w);
  f.glyphs.resize(glyphs);
  for (int g = 0; g < glyphs; ++g) {
    wtbuild::QvaAnimation a;
    wtbuild::QvaFrame frame;
    if (g != 0) frame.cels.push_back(ui_harness::SolidCel(0, 0, w, h, colour));
    a.frames.push_back(frame);
    f.glyphs[g].name = "glyph" + std::to_string(g);
    f.glyphs[g].animation = wtbuild::WriteQva(a);
  }
  return f;
}

const Rgba kYellow{248, 248, 0, 255};
const Rgba kCyan{0, 248, 248, 255};
const Rgba kMagenta{248, 0, 248, 255};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ui_harness::FreshRoot("widgets");
    font_ = ui_harness::LoadFont(root_, "font.qvf", BoxFont(kYellow));
    overFont_ = ui_harness::LoadFont(root_, "over.qvf", BoxFont(kCyan));
    downFont_ = ui_harness::LoadFont(root_, "down.qvf", BoxFont(kMagenta));
  }
  std::filesystem::path root_;
  SharedRef<Font> font_, overFont_, downFont_;
};

}  // namespace widgets_test
