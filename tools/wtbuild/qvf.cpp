/*
 * Builds picture fonts and writes them with their glyph animations inline or named as separate
 * files. MakeFont renders one mask a character, colours it once for each style and packs the
 * results as the frames of one animation, so a style number is also a frame number. Both font
 * forms come from the same writer; AsFileForm first swaps the inline names for file paths.
 * WriteDemoFonts runs a table of recipes through these steps and stops at the first file that
 * cannot be written.
 */
#include "tools/wtbuild/qvf.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "tools/wtbuild/glyphs.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

namespace {

Bytes Write(const QvfFont& font, bool inline_) {
  const int styles = font.StyleCount();
  const int glyphs = static_cast<int>(font.glyphs.size());
  ByteWriter w;
  // Byte by byte: GCC 12 warns falsely about a block insert into the still
  // empty buffer here.
  for (char c : std::string_view(inline_ ? "QVF99e" : "QWF99e")) w.U8(static_cast<uint8_t>(c));
  w.I16(styles);
  w.I16(font.tabWidth);
  w.I32(font.charWidth);
  w.I32(font.charHeight);
  w.I32(font.frameDuration);
  w.I32(glyphs);
  w.U32(font.flags);
  // Writes exactly n entries whatever the vector holds: missing ones become 0 and surplus ones are
  // dropped, so the tables always match the style and glyph counts in the header.
  auto table = [&](const std::vector<int32_t>& t, size_t n) {
    for (size_t i = 0; i < n; ++i) w.I32(i < t.size() ? t[i] : 0);
  };
  table(font.styleOffsetY, styles);
  table(font.lineHeight, styles);
  table(font.glyphOffsetX, static_cast<size_t>(styles) * glyphs);
  table(font.advance, static_cast<size_t>(styles) * glyphs);
  for (const QvfGlyph& g : font.glyphs) {
    w.U16(static_cast<uint32_t>(g.name.size()));
    // A character without a name is only its length of 0. Its animation is left out even in the
    // inline form.
    if (g.name.empty()) continue;
    w.Text(g.name);
    w.U8(0);
    if (inline_) w.Append(g.animation);
  }
  return w.Take();
}

// A QWI98k record of the mask's opaque pixels (coverage of half or more) in
// one colour.
Bytes MaskToQwi(const GlyphMask& m, Rgb colour, int colourFormat) {
  Picture picture(m.width, m.height, Rgba{0, 0, 0, 0});
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      // There is no partial transparency: a coverage of 127 leaves the pixel clear, 128 makes it
      // fully opaque.
      if (m.coverage[static_cast<size_t>(y) * m.width + x] >= 128) {
        picture.At(x, y) = Rgba{colour.r, colour.g, colour.b, 255};
      }
    }
  }
  QwiOptions options;
  options.colourFormat = colourFormat;
  // Black is both the default key and the colour of some text styles, whose glyphs would vanish if
  // keying stayed on.
  options.keyTransparent = false;
  return WriteQwi(MakeQwi(picture, options));
}

}  // namespace

Bytes WriteQvf(const QvfFont& font) { return Write(font, true); }

Bytes WriteQwf(const QvfFont& font) { return Write(font, false); }

// The number is the glyph's index, not its character code: 'A' is 65 - 32 = 33 and gives
// "g033.qva".
std::string GlyphFileName(int glyph) {
  char name[16];
  std::snprintf(name, sizeof name, "g%03d.qva", glyph);
  return name;
}

MadeFont MakeFont(const FontRecipe& recipe) {
  GlyphFace face;
  // If the face cannot be rendered, the block letters fill the same structure, so the rest of the
  // function does not depend on which source was used.
  if (!RenderGlyphFace(recipe.ttfPath, recipe.pixelSize, recipe.glyphCount, &face)) {
    BlockGlyphFace(recipe.pixelSize, recipe.glyphCount, &face);
  }
  const int styles = static_cast<int>(recipe.styleColours.size());
  const int glyphs = recipe.glyphCount;

  MadeFont made;
  QvfFont& f = made.font;
  f.styleOffsetY.assign(static_cast<size_t>(styles), 0);
  f.lineHeight.assign(static_cast<size_t>(styles), face.lineHeight);
  // Flat tables, one style after the other: with 95 glyphs, glyph 3 of style 1 is entry 1 * 95 + 3
  // = 98.
  f.glyphOffsetX.assign(static_cast<size_t>(styles) * glyphs, 0);
  f.advance.assign(static_cast<size_t>(styles) * glyphs, 0);
  f.glyphs.resize(static_cast<size_t>(glyphs));
  made.glyphFiles.resize(static_cast<size_t>(glyphs));
  f.charHeight = face.lineHeight;
  f.charWidth = 1;
  for (int g = 0; g < glyphs; ++g) {
    const GlyphMask& m = face.masks[static_cast<size_t>(g)];
    // The width of 'n' (glyph 78) stands for the whole font. A recipe of 78 glyphs or fewer does
    // not reach it and keeps the width of 1.
    if (32 + g == 'n') f.charWidth = std::max(1, m.advance);
    QvaAnimation a;
    for (int s = 0; s < styles; ++s) {
      f.glyphOffsetX[static_cast<size_t>(s) * glyphs + g] = m.left;
      f.advance[static_cast<size_t>(s) * glyphs + g] = m.advance;
      QvaFrame frame;
      // A blank such as the space gets no cel, but its frame is still added so that frame s stays
      // style s. The left offset goes into glyphOffsetX and not into the cel, whose x stays 0.
      if (m.width > 0 && m.height > 0) {
        QvaCel cel;
        cel.y = m.top;
        cel.name = "glyph";
        cel.image = MaskToQwi(m, recipe.styleColours[static_cast<size_t>(s)], recipe.colourFormat);
        frame.cels.push_back(std::move(cel));
      }
      a.frames.push_back(std::move(frame));
    }
    FitBounds(a);
    a.frameDuration = f.frameDuration;
    Bytes record = WriteQva(a);
    f.glyphs[static_cast<size_t>(g)].name = GlyphFileName(g);
    // Copied here and moved on the next line; the order matters, as the move gives the bytes away.
    // Blank characters have a record too, with frames that hold no cels.
    f.glyphs[static_cast<size_t>(g)].animation = record;
    made.glyphFiles[static_cast<size_t>(g)] = std::move(record);
  }
  return made;
}

QvfFont AsFileForm(const MadeFont& made, const std::string& glyphFolder) {
  QvfFont f = made.font;
  for (size_t g = 0; g < f.glyphs.size(); ++g) {
    if (f.glyphs[g].name.empty()) continue;
    // The name must match the file WriteDemoFonts writes for the same index, so both sides use
    // GlyphFileName.
    f.glyphs[g].name = glyphFolder + GlyphFileName(static_cast<int>(g));
    f.glyphs[g].animation.clear();
  }
  return f;
}

}  // namespace wtbuild

namespace wtbuild {

namespace {

struct DemoFont {
  const char* file;  // below root, lower case
  const char* ttf;
  int size;
  std::vector<Rgb> styles;
  bool fileForm;  // glyph animations as files in a folder next to the font
};

}  // namespace

bool WriteDemoFonts(const std::filesystem::path& root) {
  const Rgb white{255, 255, 255}, black{0, 0, 0}, yellow{255, 220, 40}, blue{40, 90, 220},
      grey{150, 150, 150}, navy{20, 30, 90};
  // The order of the colours is the style order: in menublackwhite style 0 is black and style 1
  // white.
  const DemoFont fonts[] = {
      {"art/font/menunormal15.qvf", kDejaVuSansBold, 15, {white}, false},
      {"art/font/menuhigh15.qvf", kDejaVuSansBold, 15, {yellow}, false},
      {"art/font/menupressed15.qvf", kDejaVuSansBold, 15, {grey}, false},
      {"art/font/menublackwhite.qvf", kDejaVuSansBold, 16, {black, white}, false},
      {"art/font/menublackwhite12.qvf", kDejaVuSansBold, 12, {black, white}, false},
      // Thirty-one letters of the typed name fit the name field.
      {"art/font/loginfont1.qvf", kDejaVuSansMonoBold, 17, {navy, yellow}, false},
      // A line height of 17: the profile list shows the 11 rows its paging counts on.
      {"art/font/loginfont2.qvf", kDejaVuSans, 15, {black, blue}, false},
      // A line of at most 16 and six digits within the win screen's 72 pixels.
      {"art/font/scorewhite.qvf", kDejaVuSansBold, 14, {white}, false},
      {"art/font/font12.qvf", kDejaVuSans, 12, {black}, false},
      {"art/font/certfont.qvf", kDejaVuSansBold, 24, {navy}, true},
      {"art/drive/uifont.qvf", kDejaVuSansBold, 16, {white, yellow}, false},
      {"art/drive/uifontblue.qvf", kDejaVuSansBold, 16, {blue, white}, false},
  };
  for (const DemoFont& d : fonts) {
    FontRecipe recipe;
    recipe.ttfPath = d.ttf;
    recipe.pixelSize = d.size;
    recipe.styleColours = d.styles;
    MadeFont made = MakeFont(recipe);
    std::string file = d.file;
    bool ok;
    if (d.fileForm) {
      // certfont.qvf names its glyphs "certfont\gNNN.qva".
      std::string stem = std::filesystem::path(file).stem().string();
      // The same folder is spelled in two ways: "art/font/certfont/" below root for writing the
      // files, and "certfont\" relative to the font for the names stored in it.
      std::string folder = std::filesystem::path(file).parent_path().string() + "/" + stem + "/";
      ok = WriteFile(root, file, WriteQwf(AsFileForm(made, stem + "\\")));
      for (size_t g = 0; ok && g < made.glyphFiles.size(); ++g) {
        ok = WriteFile(root, folder + GlyphFileName(static_cast<int>(g)), made.glyphFiles[g]);
      }
    } else {
      ok = WriteFile(root, file, WriteQvf(made.font));
    }
    if (!ok) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / file).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace wtbuild
