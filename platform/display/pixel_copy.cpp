#include "platform/display/pixel_copy.h"

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// 5 or 6 bits widened to 8 by repeating their top bits, so that full
// intensity stays full (0x1F -> 0xFF) and black stays black.
inline uint32_t From565(uint32_t p) {
  const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline uint32_t From555(uint32_t p) {
  const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

template <uint32_t (*Convert)(uint32_t)>
void WidenRow(const uint16_t* src, uint32_t* dst, int w, int scale) {
  if (scale == 1) {
    for (int x = 0; x < w; ++x) dst[x] = Convert(src[x]);
    return;
  }
  for (int x = 0; x < w; ++x) {
    const uint32_t v = Convert(src[x]);
    for (int k = 0; k < scale; ++k) dst[x * scale + k] = v;
  }
}

template <class T>
void RepeatRow(const T* src, T* dst, int w, int scale) {
  if (scale == 1) {
    std::memcpy(dst, src, static_cast<size_t>(w) * sizeof(T));
    return;
  }
  for (int x = 0; x < w; ++x) {
    for (int k = 0; k < scale; ++k) dst[x * scale + k] = src[x];
  }
}

}  // namespace

bool CopyScaled(const uint8_t* src, int srcPitch, PixelLayout from, uint8_t* dst, int dstPitch,
                PixelLayout to, int w, int h, int scale) {
  if (from == PixelLayout::kOther || to == PixelLayout::kOther || scale < 1) return false;
  const bool wide = from == PixelLayout::kXrgb8888;
  if (wide && to != PixelLayout::kXrgb8888) return false;
  if (!wide && to != PixelLayout::kXrgb8888 && to != from) return false;
  if (w <= 0 || h <= 0) return true;
  const size_t outRowBytes = static_cast<size_t>(w) * scale * (to == PixelLayout::kXrgb8888 ? 4 : 2);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
    uint8_t* d = dst + static_cast<ptrdiff_t>(y) * scale * dstPitch;
    // Both buffers hold whole pixels at their own alignment: the picture's
    // rows start on 8-byte boundaries and SDL's surfaces on 4-byte ones.
    if (from == to) {
      if (wide) {
        RepeatRow(reinterpret_cast<const uint32_t*>(s), reinterpret_cast<uint32_t*>(d), w, scale);
      } else {
        RepeatRow(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), w, scale);
      }
    } else if (from == PixelLayout::kRgb565) {
      WidenRow<From565>(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint32_t*>(d), w, scale);
    } else {
      WidenRow<From555>(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint32_t*>(d), w, scale);
    }
    for (int k = 1; k < scale; ++k) std::memcpy(d + static_cast<ptrdiff_t>(k) * dstPitch, d, outRowBytes);
  }
  return true;
}

}  // namespace platform
