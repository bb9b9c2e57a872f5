// A plain per-pixel model of the blitters, the reference of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace blit_model {

enum class Share { kOpaque, k25, k50, k75 };

struct Form {
  const char* name;
  const uint8_t* (*fn)();
  int bytes;  // 1, 2 or 4
  bool mirror;
  bool clip;
  Share share;
  uint32_t q, h;  // see-through masks
};

inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

inline uint32_t Mix(const Form& f, uint32_t s, uint32_t d) {
  const uint32_t keep = f.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * f.bytes)) - 1;
  switch (f.share) {
    case Share::kOpaque: return s;
    case Share::k25: return (s - ((s >> 2) & f.q) + ((d >> 2) & f.q)) & keep;
    case Share::k50: return (((s >> 1) & f.h) + ((d >> 1) & f.h)) & keep;
    case Share::k75: return (d - ((d >> 2) & f.q) + ((s >> 2) & f.q)) & keep;
  }
  return s;
}

struct Result {
  size_t source_end;   // offset after the last row
  ptrdiff_t dest_end;  // destination offset after the last row
};

// Draws `rows` coded rows into `buf`; pixel 0 of the first row lands at
// offset `dest` (it may lie outside buf when clipped; only visible pixels are
// touched). Pixel k of a row is visible unless clipped away: k < left or
// k >= left + width.
inline Result Draw(const Form& f, const std::vector<uint8_t>& coded, int rows, std::vector<uint8_t>& buf,
                   ptrdiff_t dest, ptrdiff_t incr, int left, int width) {
  size_t s = 0;
  ptrdiff_t d = dest;
  const ptrdiff_t step = f.mirror ? -f.bytes : f.bytes;
  for (int r = 0; r < rows; ++r) {
    int k = 0;
    for (;;) {
      const uint8_t c = coded[s++];
      if (c == 0) break;
      const int n = c & 0x7F;
      for (int i = 0; i < n; ++i, ++k, d += step) {
        if (c & 0x80) continue;
        const uint32_t sp = ReadPixel(&coded[s], f.bytes);
        s += size_t(f.bytes);
        const bool visible = !f.clip || (k >= left && k < left + width);
        if (visible) WritePixel(&buf[size_t(d)], f.bytes, Mix(f, sp, ReadPixel(&buf[size_t(d)], f.bytes)));
      }
    }
    d += incr;
  }
  return {s, d};
}

// A random coded picture of `rows` rows of `width` pixels.
inline std::vector<uint8_t> RandomPicture(std::mt19937& rng, int width, int rows, int bytes) {
  std::vector<uint8_t> out;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Short runs most of the time, so that rows hold many of them; long ones
  // exercise the wide paths.
  auto length = [&](int left) {
    int cap = left < 127 ? left : 127;
    int n = pick(0, 3) == 0 ? pick(1, cap) : pick(1, cap < 12 ? cap : 12);
    return n;
  };
  for (int r = 0; r < rows; ++r) {
    int left = width;
    while (left > 0) {
      const int kind = pick(0, 9);
      if (kind == 0) {
        out.push_back(0x80);  // an empty transparent run
      } else if (kind <= 3) {
        const int n = length(left);
        out.push_back(uint8_t(0x80 | n));
        left -= n;
      } else {
        const int n = length(left);
        out.push_back(uint8_t(n));
        for (int i = 0; i < n * bytes; ++i) out.push_back(uint8_t(rng()));
        left -= n;
      }
    }
    if (pick(0, 7) == 0) out.push_back(0x80);
    out.push_back(0);
  }
  return out;
}

}  // namespace blit_model
