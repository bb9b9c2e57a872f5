/*
 * Fills a GlyphFace in one of two ways: from a TrueType file through FreeType, or with hollow
 * boxes that need no file. Both index masks by character code minus 32 and measure from the pen
 * and the line's top, so users of the masks can treat them alike.
 */
#include "tools/wtbuild/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace wtbuild {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kDejaVuSansMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

bool RenderGlyphFace(const std::string& ttfPath, int pixelSize, int glyphCount, GlyphFace* out) {
  // Zero glyphs is allowed and gives metrics only. On any failure `out` is left as it was.
  if (ttfPath.empty() || pixelSize < 1 || glyphCount < 0) return false;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(lib, ttfPath.c_str(), 0, &face) == 0;
  if (ok) ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
  if (ok) {
    // FreeType's metrics are in 1/64 pixel, so 960 becomes 15. The ascender must be set before the
    // loop, which uses it for each top.
    out->ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    out->lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    out->masks.assign(static_cast<size_t>(glyphCount), GlyphMask());
    // A character that fails to load keeps its blank mask with advance 0, and the result is still
    // true.
    for (int g = 0; g < glyphCount; ++g) {
      // Character codes are Latin-1, which Unicode keeps at the same values.
      if (FT_Load_Char(face, static_cast<FT_ULong>(32 + g), FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      GlyphMask& m = out->masks[static_cast<size_t>(g)];
      m.width = static_cast<int>(slot->bitmap.width);
      m.height = static_cast<int>(slot->bitmap.rows);
      m.left = slot->bitmap_left;
      // bitmap_top counts up from the baseline: ascender 15 and bitmap_top 11 put the mask 4 rows
      // down.
      m.top = out->ascender - slot->bitmap_top;
      m.advance = static_cast<int>(slot->advance.x >> 6);
      m.coverage.resize(static_cast<size_t>(m.width) * m.height);
      for (int y = 0; y < m.height; ++y) {
        // Rows are copied one at a time since pitch, the bytes from row to row, can exceed the
        // width.
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(row, row + m.width, m.coverage.begin() + static_cast<ptrdiff_t>(y) * m.width);
      }
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

void BlockGlyphFace(int pixelSize, int glyphCount, GlyphFace* out) {
  // Size 20 gives capitals 15 high and 10 wide, ascender 16 and line height 25; the minimums keep
  // tiny sizes drawable.
  const int h = std::max(4, pixelSize);
  const int capital = h * 3 / 4;
  const int w = std::max(2, h / 2);
  out->ascender = h * 4 / 5;
  out->lineHeight = h + h / 4;
  out->masks.assign(static_cast<size_t>(std::max(glyphCount, 0)), GlyphMask());
  for (int g = 0; g < glyphCount; ++g) {
    GlyphMask& m = out->masks[static_cast<size_t>(g)];
    // Set before the space is skipped, so the space still moves the pen. With left 1, the extra 2
    // leave a clear pixel on both sides.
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

}  // namespace wtbuild
