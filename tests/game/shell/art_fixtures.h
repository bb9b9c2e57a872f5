// Small art and sound files for the front-end screen tests, written below a
// test's data root in the lower-case "/" form the data builder uses: solid
// pictures placed by their own art, the three looks of an image button,
// fonts of the builder's block letters, and voice lines as tones.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/geometry.h"
#include "graphics/ui/ui_harness.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/wav.h"

namespace art_fixtures {

// Game art is named with "\" and mixed case; files are written lower case
// with "/".
inline std::string OnDisk(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// A sound's name as the harness logs it: lower case, "\" kept.
inline std::string LogName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// A one-cel picture: a filled rectangle placed by its own art at `r`.
inline void WritePicture(const std::filesystem::path& root, const std::string& name, const Rect& r,
                         wtbuild::Rgba colour = {90, 90, 200, 255}) {
  const wtbuild::QvaAnimation a = ui_harness::SolidAnimation(r.left, r.top, r.Width(), r.Height(), {colour}, 0);
  ASSERT_TRUE(wtbuild::WriteFile(root, OnDisk(name), wtbuild::WriteQva(a))) << name;
}

// The three looks of an image button at `r`: stem + ".qva", "over.qva" and
// "down.qva", each in its own colour.
inline void WriteButtonArt(const std::filesystem::path& root, const std::string& stem, const Rect& r,
                           wtbuild::Rgba colour = {40, 200, 40, 255}) {
  WritePicture(root, stem + ".qva", r, colour);
  WritePicture(root, stem + "over.qva", r, {colour.r, colour.g, 255, 255});
  WritePicture(root, stem + "down.qva", r, {255, colour.g, colour.b, 255});
}

// A font of the builder's block letters with the given line height.
inline void WriteFont(const std::filesystem::path& root, const std::string& name, int lineHeight = 18) {
  wtbuild::FontRecipe recipe;
  recipe.pixelSize = 14;
  wtbuild::MadeFont made = wtbuild::MakeFont(recipe);
  made.font.charHeight = lineHeight;
  for (int32_t& h : made.font.lineHeight) h = lineHeight;
  ASSERT_TRUE(wtbuild::WriteFile(root, OnDisk(name), wtbuild::WriteQvf(made.font))) << name;
}

// The three menu fonts every screen loads.
inline void WriteMenuFonts(const std::filesystem::path& root) {
  WriteFont(root, "Art\\Font\\MenuNormal15.qvf");
  WriteFont(root, "Art\\Font\\MenuHigh15.qvf");
  WriteFont(root, "Art\\Font\\MenuPressed15.qvf");
}

// A voice line or effect: a tone of `seconds`, its pitch taken from the
// name so that lines differ.
inline void WriteTone(const std::filesystem::path& root, const std::string& name, double seconds = 0.5) {
  double freq = 300;
  for (unsigned char c : name) freq += c % 7;
  ASSERT_TRUE(wtbuild::WriteFile(root, OnDisk(name), wtbuild::ToneWav({}, freq, 0.3, seconds))) << name;
}

inline Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace art_fixtures
