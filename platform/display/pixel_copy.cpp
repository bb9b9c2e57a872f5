/*
 * Copies rows of 16- or 32-bit pixels into another buffer, enlarging them by a whole factor and
 * widening 16-bit colours to 32 bits where the output asks for it. CopyScaled settles whether the
 * pair of layouts is supported, builds one output row for each source row, then duplicates it
 * downwards. With SSE2, 5-6-5 rows at scales 1 and 2 go eight pixels at a time, and plain loops
 * finish what is left.
 */
#include "platform/display/pixel_copy.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// 5 or 6 bits widened to 8 by repeating their top bits, so that full
// intensity stays full (0x1F -> 0xFF) and black stays black.
inline uint32_t From565(uint32_t p) {
  const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  // A red of 0x10 becomes 0x80 | 0x04 = 0x84, and a green of 0x20 becomes 0x80 | 0x02 = 0x82.
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline uint32_t From555(uint32_t p) {
  const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

#if defined(__SSE2__)
// Eight 5-6-5 pixels at a time, in 16-bit lanes: blue and green become the
// low halves of the output words, red and an opaque alpha the high halves.
// Doubled, each output word is stored twice side by side.
template <bool Doubled>
int Widen565x8(const uint16_t* src, uint32_t* dst, int w) {
  const __m128i m5 = _mm_set1_epi16(0x1F), m6 = _mm_set1_epi16(0x3F), alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  int x = 0;
  // Stops before a load could pass the row's end: for w = 19 it handles 16 pixels and returns 16,
  // leaving three to the caller's loop.
  for (; x + 8 <= w; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i r = _mm_and_si128(_mm_srli_epi16(p, 11), m5);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), m6);
    const __m128i b = _mm_and_si128(p, m5);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    const __m128i low = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
    const __m128i high = _mm_or_si128(r8, alpha);
    // Interleaving sets each low half before its high half, forming one little-endian word. Pure
    // red 0xF800 has low 0x0000 and high 0xFFFF, giving 0xFFFF0000. first holds pixels 0 to 3,
    // second 4 to 7.
    const __m128i first = _mm_unpacklo_epi16(low, high), second = _mm_unpackhi_epi16(low, high);
    if (Doubled) {
      auto* out = reinterpret_cast<__m128i*>(dst + 2 * x);
      // Unpacking a register with itself turns a b c d into a a b b here and c c d d in the next
      // store.
      _mm_storeu_si128(out, _mm_unpacklo_epi32(first, first));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(first, first));
      _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(second, second));
      _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(second, second));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), second);
    }
  }
  return x;
}
#endif

template <uint32_t (*Convert)(uint32_t)>
void WidenRow(const uint16_t* src, uint32_t* dst, int w, int scale) {
  int x = 0;
  if (scale == 1) {
#if defined(__SSE2__)
    if (Convert == &From565) x = Widen565x8<false>(src, dst, w);
#endif
    for (; x < w; ++x) dst[x] = Convert(src[x]);
    return;
  }
#if defined(__SSE2__)
  // x counts source pixels, so the loop below carries on where the vector code stopped; 5-5-5 rows
  // and larger scales start it at 0.
  if (scale == 2 && Convert == &From565) x = Widen565x8<true>(src, dst, w);
#endif
  for (; x < w; ++x) {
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
  // A 16-bit source may be widened or kept as it is, but 5-6-5 and 5-5-5 are not converted into
  // each other.
  if (!wide && to != PixelLayout::kXrgb8888 && to != from) return false;
  if (w <= 0 || h <= 0) return true;
  // Only the picture's own bytes, not the pitch, so that copying rows down leaves pixels to the
  // right untouched.
  const size_t outRowBytes = static_cast<size_t>(w) * scale * (to == PixelLayout::kXrgb8888 ? 4 : 2);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
    // Source row y starts at output row y * scale: row 3 at scale 2 lands on row 6.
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
    // Colours are converted once per source row; the other scale - 1 rows are plain copies of the
    // finished one.
    for (int k = 1; k < scale; ++k) std::memcpy(d + static_cast<ptrdiff_t>(k) * dstPitch, d, outRowBytes);
  }
  return true;
}

}  // namespace platform
