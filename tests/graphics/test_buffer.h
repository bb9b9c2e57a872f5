// A pixel buffer over test-owned memory with guard bytes around every row and
// around the block, so a test can tell that nothing outside was written.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/pixel_buffer.h"

namespace testing_pixels {

constexpr uint8_t kGuard = 0xA5;

inline int BitsFor(int code) {
  switch (code) {
    case 4: case 5: return 8;
    case 7: case 8: return 16;
    case 9: case 10: return 24;
    case 11: case 12: return 32;
    default: return 0;
  }
}

class TestBuffer {
 public:
  // `slack` extra bytes at the end of each row and `border` bytes before and
  // after the block are filled with kGuard.
  TestBuffer(int width, int height, int code, int slack = 5, int border = 64, int bits = 0)
      : border_(border) {
    buf.bitsPerPixel = bits ? bits : BitsFor(code);
    buf.formatCode = code;
    buf.width = width;
    buf.height = height;
    bytes_ = (buf.bitsPerPixel + 7) / 8;
    buf.pitch = width * bytes_ + slack;
    mem_.assign(static_cast<size_t>(buf.pitch) * height + 2 * border, kGuard);
    buf.pixels = mem_.data() + border;
    for (int y = 0; y < height; ++y) std::memset(Row(y), 0, static_cast<size_t>(width) * bytes_);
  }
  TestBuffer(const TestBuffer&) = delete;

  uint8_t* Row(int y) { return buf.pixels + static_cast<size_t>(buf.pitch) * y; }
  uint8_t* At(int x, int y) { return Row(y) + static_cast<size_t>(x) * bytes_; }
  uint32_t Get(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, At(x, y), bytes_);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, bytes_); }
  void FillPattern(uint32_t seed) {
    for (int y = 0; y < buf.height; ++y)
      for (int x = 0; x < buf.width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        Set(x, y, buf.formatCode == 7 ? (seed >> 3) & 0x7FFF : seed >> 3);
      }
  }
  // True when every guard byte is untouched.
  bool GuardsIntact() const {
    const uint8_t* base = mem_.data();
    for (int i = 0; i < border_; ++i)
      if (base[i] != kGuard || mem_[mem_.size() - 1 - i] != kGuard) return false;
    for (int y = 0; y < buf.height; ++y) {
      const uint8_t* row = base + border_ + static_cast<size_t>(buf.pitch) * y;
      for (int i = buf.width * bytes_; i < buf.pitch; ++i)
        if (row[i] != kGuard) return false;
    }
    return true;
  }
  int Bytes() const { return bytes_; }

  PixelBuffer buf;

 private:
  int border_;
  int bytes_;
  std::vector<uint8_t> mem_;
};

}  // namespace testing_pixels
