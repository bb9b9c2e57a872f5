#include "tools/wtbuild/qvf.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string_view>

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
  auto table = [&](const std::vector<int32_t>& t, size_t n) {
    for (size_t i = 0; i < n; ++i) w.I32(i < t.size() ? t[i] : 0);
  };
  table(font.styleOffsetY, styles);
  table(font.lineHeight, styles);
  table(font.glyphOffsetX, static_cast<size_t>(styles) * glyphs);
  table(font.advance, static_cast<size_t>(styles) * glyphs);
  for (const QvfGlyph& g : font.glyphs) {
    w.U16(static_cast<uint32_t>(g.name.size()));
    if (g.name.empty()) continue;
    w.Text(g.name);
    w.U8(0);
    if (inline_) w.Append(g.animation);
  }
  return w.Take();
}

// One glyph picture: a coverage mask, 255 = fully inside.
struct Mask {
  int width = 0;
  int height = 0;
  int left = 0;  // offset of the mask from the pen
  int top = 0;   // offset of the mask from the line's top
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// A QWI98k record of the mask's opaque pixels (coverage of half or more) in
// one colour.
Bytes MaskToQwi(const Mask& m, Rgb colour, int colourFormat) {
  Picture picture(m.width, m.height, Rgba{0, 0, 0, 0});
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.coverage[static_cast<size_t>(y) * m.width + x] >= 128) {
        picture.At(x, y) = Rgba{colour.r, colour.g, colour.b, 255};
      }
    }
  }
  QwiOptions options;
  options.colourFormat = colourFormat;
  options.keyTransparent = false;
  return WriteQwi(MakeQwi(picture, options));
}

struct Face {
  int lineHeight = 0;
  int ascender = 0;
  std::vector<Mask> masks;  // one a glyph
};

bool RenderWithFreeType(const FontRecipe& r, Face* out) {
  if (r.ttfPath.empty()) return false;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(lib, r.ttfPath.c_str(), 0, &face) == 0;
  if (ok) ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(r.pixelSize)) == 0;
  if (ok) {
    out->ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    out->lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    out->masks.assign(static_cast<size_t>(r.glyphCount), Mask());
    for (int g = 0; g < r.glyphCount && ok; ++g) {
      // Character codes are Latin-1, which Unicode keeps at the same values.
      if (FT_Load_Char(face, static_cast<FT_ULong>(32 + g), FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      Mask& m = out->masks[static_cast<size_t>(g)];
      m.width = static_cast<int>(slot->bitmap.width);
      m.height = static_cast<int>(slot->bitmap.rows);
      m.left = slot->bitmap_left;
      m.top = out->ascender - slot->bitmap_top;
      m.advance = static_cast<int>(slot->advance.x >> 6);
      m.coverage.resize(static_cast<size_t>(m.width) * m.height);
      for (int y = 0; y < m.height; ++y) {
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(row, row + m.width, m.coverage.begin() + static_cast<ptrdiff_t>(y) * m.width);
      }
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

// The builder's own letters: a hollow box the size of a capital for every
// printable character but the space, so text stays measurable and visible
// without any font file.
void DrawBlocks(const FontRecipe& r, Face* out) {
  const int h = std::max(4, r.pixelSize);
  const int capital = h * 3 / 4;
  const int w = std::max(2, h / 2);
  out->ascender = h * 4 / 5;
  out->lineHeight = h + h / 4;
  out->masks.assign(static_cast<size_t>(r.glyphCount), Mask());
  for (int g = 0; g < r.glyphCount; ++g) {
    Mask& m = out->masks[static_cast<size_t>(g)];
    m.advance = w + 2;
    if (g == 0) continue;
    m.width = w;
    m.height = capital;
    m.left = 1;
    m.top = out->ascender - capital;
    m.coverage.assign(static_cast<size_t>(m.width) * m.height, 0);
    for (int y = 0; y < m.height; ++y) {
      for (int x = 0; x < m.width; ++x) {
        if (y == 0 || x == 0 || y == m.height - 1 || x == m.width - 1) {
          m.coverage[static_cast<size_t>(y) * m.width + x] = 255;
        }
      }
    }
  }
}

}  // namespace

Bytes WriteQvf(const QvfFont& font) { return Write(font, true); }

Bytes WriteQwf(const QvfFont& font) { return Write(font, false); }

std::string GlyphFileName(int glyph) {
  char name[16];
  std::snprintf(name, sizeof name, "g%03d.qva", glyph);
  return name;
}

MadeFont MakeFont(const FontRecipe& recipe) {
  Face face;
  if (!RenderWithFreeType(recipe, &face)) DrawBlocks(recipe, &face);
  const int styles = static_cast<int>(recipe.styleColours.size());
  const int glyphs = recipe.glyphCount;

  MadeFont made;
  QvfFont& f = made.font;
  f.styleOffsetY.assign(static_cast<size_t>(styles), 0);
  f.lineHeight.assign(static_cast<size_t>(styles), face.lineHeight);
  f.glyphOffsetX.assign(static_cast<size_t>(styles) * glyphs, 0);
  f.advance.assign(static_cast<size_t>(styles) * glyphs, 0);
  f.glyphs.resize(static_cast<size_t>(glyphs));
  made.glyphFiles.resize(static_cast<size_t>(glyphs));
  f.charHeight = face.lineHeight;
  f.charWidth = 1;
  for (int g = 0; g < glyphs; ++g) {
    const Mask& m = face.masks[static_cast<size_t>(g)];
    if (32 + g == 'n') f.charWidth = std::max(1, m.advance);
    QvaAnimation a;
    for (int s = 0; s < styles; ++s) {
      f.glyphOffsetX[static_cast<size_t>(s) * glyphs + g] = m.left;
      f.advance[static_cast<size_t>(s) * glyphs + g] = m.advance;
      QvaFrame frame;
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
    f.glyphs[static_cast<size_t>(g)].animation = record;
    made.glyphFiles[static_cast<size_t>(g)] = std::move(record);
  }
  return made;
}

QvfFont AsFileForm(const MadeFont& made, const std::string& glyphFolder) {
  QvfFont f = made.font;
  for (size_t g = 0; g < f.glyphs.size(); ++g) {
    if (f.glyphs[g].name.empty()) continue;
    f.glyphs[g].name = glyphFolder + GlyphFileName(static_cast<int>(g));
    f.glyphs[g].animation.clear();
  }
  return f;
}

}  // namespace wtbuild

namespace wtbuild {

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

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
  const DemoFont fonts[] = {
      {"art/font/menunormal15.qvf", kDejaVuSansBold, 15, {white}, false},
      {"art/font/menuhigh15.qvf", kDejaVuSansBold, 15, {yellow}, false},
      {"art/font/menupressed15.qvf", kDejaVuSansBold, 15, {grey}, false},
      {"art/font/menublackwhite.qvf", kDejaVuSansBold, 16, {black, white}, false},
      {"art/font/menublackwhite12.qvf", kDejaVuSansBold, 12, {black, white}, false},
      {"art/font/loginfont1.qvf", kDejaVuSans, 16, {navy, yellow}, false},
      {"art/font/loginfont2.qvf", kDejaVuSans, 14, {black, blue}, false},
      {"art/font/scorewhite.qvf", kDejaVuSansBold, 18, {white}, false},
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
