// Writers of the font forms "QVF99e" (glyph animations inline) and
// "QWF99e" (glyph animations in files of their own), and the maker of
// picture fonts from a TrueType face or from the builder's own block
// letters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"

namespace wtbuild {

struct QvfGlyph {
  // Empty: a character without a picture. In the file form the animation
  // file relative to the font's folder.
  std::string name;
  // The glyph's complete animation record ("QVA99b" or "QWA99b"), written
  // after the name in the inline form.
  Bytes animation;
};

struct QvfFont {
  int16_t tabWidth = 32;
  int32_t charWidth = 1;
  int32_t charHeight = 1;
  int32_t frameDuration = 33333;
  uint32_t flags = 0x201;
  // One entry a style.
  std::vector<int32_t> styleOffsetY;
  std::vector<int32_t> lineHeight;
  // style x glyphCount + glyph.
  std::vector<int32_t> glyphOffsetX;
  std::vector<int32_t> advance;
  std::vector<QvfGlyph> glyphs;

  int StyleCount() const { return static_cast<int>(lineHeight.size()); }
};

// Header fields are taken from the font; the style and glyph counts from
// the sizes of lineHeight and glyphs.
Bytes WriteQvf(const QvfFont& font);
Bytes WriteQwf(const QvfFont& font);

// A colour of a text style.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct FontRecipe {
  // A TrueType file rendered with FreeType; empty (or unreadable) draws the
  // builder's own block letters instead.
  std::string ttfPath;
  int pixelSize = 16;
  // One style a colour: frame s of every glyph is drawn in styleColours[s].
  std::vector<Rgb> styleColours = {{255, 255, 255}};
  // Characters 32 .. 32 + glyphCount - 1.
  int glyphCount = 95;
  // Image colour format of the glyph pictures: 2 (5-6-5) or 4 (32-bit).
  int colourFormat = 2;
};

// A made font: the font record (glyphs inline as "QVA99b") and, for the file
// form, each glyph animation as it is written next to the font.
struct MadeFont {
  QvfFont font;
  // glyphFiles[i] is the "QVA99b" file of glyph i (empty for no picture).
  std::vector<Bytes> glyphFiles;
};
MadeFont MakeFont(const FontRecipe& recipe);

// The font with its glyph animations named as files glyphFolder + "gNNN.qva"
// (glyphFolder relative to the font, with "\" separators and a trailing
// one), for the "QWF99e" form. The files are MadeFont::glyphFiles.
QvfFont AsFileForm(const MadeFont& made, const std::string& glyphFolder);
std::string GlyphFileName(int glyph);

}  // namespace wtbuild

namespace wtbuild {

// Writes the game's picture fonts below root ("art/font/...", lower case).
bool WriteDemoFonts(const std::filesystem::path& root);

}  // namespace wtbuild
