// Copies of picture rectangles into a window's own pixels, scaled by a whole
// factor (each pixel repeated factor x factor times). Kept free of SDL so that
// the conversions can be checked and measured alone.
#pragma once

#include <cstdint>

namespace platform {

enum class PixelLayout {
  kRgb565,    // 16-bit, red in bits 11-15
  kRgb555,    // 16-bit, red in bits 10-14
  kXrgb8888,  // 32-bit, red in bits 16-23, the top byte ignored
  kOther,
};

// Copies the w x h pixels at src (rows srcPitch bytes apart, layout from) to
// dst (rows dstPitch bytes apart, layout to), each source pixel becoming a
// scale x scale block. False, copying nothing, for a pair of layouts it does
// not convert (kOther on either side, or 32-bit into 16-bit).
bool CopyScaled(const uint8_t* src, int srcPitch, PixelLayout from, uint8_t* dst, int dstPitch,
                PixelLayout to, int w, int h, int scale);

}  // namespace platform
