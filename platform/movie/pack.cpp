/*
 * Converts rows of RGB triples with one loop per layout, moving the output on by 2, 3 or 4 bytes a
 * pixel, so the caller's buffer must hold count times that many.
 */
#include <cstring>

#include "platform/movie/movie.h"

namespace platform {

bool PackRgbRow(const uint8_t* rgb, int count, int formatCode, uint8_t* out) {
  switch (formatCode) {
    case 7:
    case 8:
      for (int i = 0; i < count; ++i, rgb += 3, out += 2) {
        unsigned r = rgb[0], g = rgb[1], b = rgb[2];
        // Low bits are dropped, not rounded. Red 255, green 128, blue 8 gives 0x7E01 in code 7 and
        // 0xFC01 in code 8, stored as 01 FC.
        unsigned v = formatCode == 7 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                                     : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
      }
      return true;
    case 9:
      for (int i = 0; i < count; ++i, rgb += 3, out += 3) {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
      }
      return true;
    case 10:
      // The guard keeps a negative count from turning into a huge size.
      if (count > 0) std::memcpy(out, rgb, static_cast<size_t>(count) * 3);
      return true;
    case 11:
      for (int i = 0; i < count; ++i, rgb += 3, out += 4) {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
        out[3] = 0;
      }
      return true;
    case 12:
      for (int i = 0; i < count; ++i, rgb += 3, out += 4) {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 0;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace platform
