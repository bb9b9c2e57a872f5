// Palette files of any length and content, loaded into a driver's palette
// at any range the input names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/video/palette_file.h"
#include "graphics/video/video_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Colour entries[256];
  DecodePaletteFile(data, size, entries);
  // Entries the input does not reach are opaque black.
  for (size_t i = (size + 3) / 4; i < 256; ++i) {
    if (entries[i].red || entries[i].green || entries[i].blue || entries[i].alpha != 255) std::abort();
  }
  if (size < 2) return 0;
  VideoDriver driver;
  VideoInfo info;
  driver.Init(&info);
  int first = static_cast<int8_t>(data[0]) * 3;
  int count = data[1] + (size > 2 ? data[2] % 4 : 0) - 8;
  bool inside = first >= 0 && count >= 0 && first + count <= 256;
  bool ok = driver.SetPaletteDeferred(first, count, inside ? entries + first : entries);
  if (ok != inside) std::abort();
  driver.FillPaletteDeferred(first, count, entries[0]);
  driver.TogglePaletteSave();
  driver.TogglePaletteSave();
  return 0;
}
