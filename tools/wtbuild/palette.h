// Palette files: 256 entries of {red, green, blue, alpha}, 1,024 bytes, no
// header.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct PaletteColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

// The entries as given, four bytes each. 256 entries make a complete file;
// fewer make the short files readers must cope with.
Bytes PaletteFile(const std::vector<PaletteColour>& entries);

// A complete file: entry i = (i, 255 - i, i / 2, 255).
Bytes RampPaletteFile();

}  // namespace wtbuild
