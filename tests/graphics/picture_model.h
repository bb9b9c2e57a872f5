// Random run-length coded pictures with their per-pixel truth, and the
// straightforward per-pixel drawing model the dispatch is compared with.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/blit_dispatch.h"

namespace testing_pixels {

// Holds a test picture twice, as plain per-pixel truth and as coded rows, and supplies the colour
// mixing that drawing results are compared with. Values and opaque flags come first, CodeRandomly
// then builds the rows from them, and Coded hands out a view of those rows. The view only points
// into the rows, so the picture must outlive it and must not be recoded while it is in use.
struct ModelPicture {
  int width = 0, height = 0, bytesPerPixel = 2, colourFormat = 2;
  std::vector<uint32_t> values;  // per pixel
  std::vector<bool> opaque;      // per pixel
  std::vector<uint8_t> rows;     // coded

  CodedPicture Coded() const {
    CodedPicture p;
    p.rows = rows.data();
    p.width = width;
    p.height = height;
    p.bytesPerPixel = bytesPerPixel;
    p.colourFormat = colourFormat;
    return p;
  }
};

// Codes the truth into rows: random run splits (runs up to 127, sometimes
// zero-length transparent runs), so every coder path is exercised.
inline void CodeRandomly(ModelPicture& m, std::mt19937& rng) {
  m.rows.clear();
  for (int y = 0; y < m.height; ++y) {
    int x = 0;
    while (x < m.width) {
      if (rng() % 9 == 0) m.rows.push_back(0x80);
      const bool op = m.opaque[size_t(y) * m.width + x];
      // At least 1, so that each pass moves on, and at most 127, so that the count stays clear of
      // the 0x80 bit.
      int limit = 1 + static_cast<int>(rng() % 127);
      int n = 0;
      while (x + n < m.width && n < limit && m.opaque[size_t(y) * m.width + x + n] == op) ++n;
      if (op) {
        m.rows.push_back(static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) {
          uint32_t v = m.values[size_t(y) * m.width + x + i];
          // Pixel bytes go in lowest first, so 0x1234 is stored as 0x34, 0x12.
          for (int k = 0; k < m.bytesPerPixel; ++k) m.rows.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
      } else {
        m.rows.push_back(static_cast<uint8_t>(0x80 | n));
      }
      x += n;
    }
    m.rows.push_back(0);
  }
}

inline ModelPicture RandomPicture(int w, int h, int bytesPerPixel, int colourFormat, std::mt19937& rng) {
  ModelPicture m;
  m.width = w;
  m.height = h;
  m.bytesPerPixel = bytesPerPixel;
  m.colourFormat = colourFormat;
  // Four bytes get their own case because shifting a 32-bit value by 32 is undefined.
  const uint32_t mask = bytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * bytesPerPixel)) - 1;
  m.values.resize(size_t(w) * h);
  m.opaque.resize(size_t(w) * h);
  bool op = true;
  for (size_t i = 0; i < m.values.size(); ++i) {
    if (rng() % 5 == 0) op = !op;
    m.opaque[i] = op;
    // A 555 pixel has no use for bit 15, so it is cleared.
    m.values[i] = static_cast<uint32_t>(rng()) & mask & (colourFormat == 1 ? 0x7FFFu : 0xFFFFFFFFu);
  }
  CodeRandomly(m, rng);
  return m;
}

// Per-channel see-through model.
inline uint32_t ModelShare(int bytes, bool is555, uint32_t level, uint32_t s, uint32_t d) {
  if (level == 0) return s;
  struct Ch { int shift, bits; };
  std::vector<Ch> chans;
  if (bytes == 4) chans = {{0, 8}, {8, 8}, {16, 8}, {24, 8}};
  else if (is555) chans = {{10, 5}, {5, 5}, {0, 5}};
  else chans = {{11, 5}, {5, 6}, {0, 5}};
  uint32_t out = 0;
  for (auto c : chans) {
    uint32_t m = (1u << c.bits) - 1, sc = (s >> c.shift) & m, dc = (d >> c.shift) & m, r;
    // Each share is cut to a whole number before it is added: 31 over 0 gives 31 - 7 = 24.
    if (level == 4) r = sc - sc / 4 + dc / 4;
    else if (level == 8) r = sc / 2 + dc / 2;
    else r = dc - dc / 4 + sc / 4;
    out |= r << c.shift;
  }
  return out;
}

}  // namespace testing_pixels
