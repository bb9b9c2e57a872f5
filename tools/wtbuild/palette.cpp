/*
 * Lays out palette colours as bare bytes, from a given list or a built-in ramp.
 */
#include "tools/wtbuild/palette.h"

namespace wtbuild {

Bytes PaletteFile(const std::vector<PaletteColour>& entries) {
  ByteWriter w;
  for (const PaletteColour& c : entries) {
    w.U8(c.red);
    w.U8(c.green);
    w.U8(c.blue);
    w.U8(c.alpha);
  }
  return w.Take();
}

Bytes RampPaletteFile() {
  std::vector<PaletteColour> entries(256);
  for (int i = 0; i < 256; ++i) {
    // Each channel has its own ramp, so swapped channels show: entry 100 is (100, 155, 50, 255).
    entries[i] = PaletteColour{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2),
                               255};
  }
  return PaletteFile(entries);
}

}  // namespace wtbuild
