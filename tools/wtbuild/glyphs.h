// Glyph coverage masks of the printable characters, rendered from a
// TrueType face with FreeType or drawn as the builder's own block letters.
// The picture fonts and the captions of builder pictures are made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wtbuild {

// One glyph: coverage 0 (outside) to 255 (fully inside), rows top first.
struct GlyphMask {
  int width = 0;
  int height = 0;
  int left = 0;  // offset of the mask from the pen
  int top = 0;   // offset of the mask from the line's top
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct GlyphFace {
  int lineHeight = 0;
  int ascender = 0;
  std::vector<GlyphMask> masks;  // masks[c - 32]
};

// Characters 32 .. 32 + glyphCount - 1 of the face at pixelSize. False when
// the file or a size cannot be used.
bool RenderGlyphFace(const std::string& ttfPath, int pixelSize, int glyphCount, GlyphFace* out);

// A hollow box the size of a capital for every printable character but the
// space, so text stays measurable and visible without any font file.
void BlockGlyphFace(int pixelSize, int glyphCount, GlyphFace* out);

// The TrueType faces the builder draws with (Debian's fonts-dejavu-core).
extern const char* const kDejaVuSans;
extern const char* const kDejaVuSansBold;
extern const char* const kDejaVuSansMono;
extern const char* const kDejaVuSansMonoBold;

}  // namespace wtbuild
