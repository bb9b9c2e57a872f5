/*
 * Checks how a bitmap's block of pixels is created, refused, freed and resized. Pixels are written
 * and read as raw bytes through pitch, so the tests also hold the row layout in place. Several
 * tests compare the pixels address before and after a call: that is how they show that a refused
 * or needless change leaves the old block alone.
 */
#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies through memcpy, as pixels is a byte pointer; x counts 2-byte pixels, so this fits 16-bit
// codes only.
uint16_t Get16(const Bitmap& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.pixels + b.pitch * y + 2 * x, 2);
  return v;
}
void Set16(Bitmap& b, int x, int y, uint16_t v) { std::memcpy(b.pixels + b.pitch * y + 2 * x, &v, 2); }

TEST(Bitmap, CreateLayouts) {
  struct Case {
    int w, h, code;
    bool ok;
    // Rows are padded to a multiple of 8 bytes: 3 pixels of 16 bits are 6 bytes and take 8, 9
    // pixels of 32 bits are 36 and take 40. The refused cases are unknown codes, negative sides
    // and a size whose byte count does not fit 32 bits.
    int bits, pitch;
  } cases[] = {
      {3, 2, 8, true, 16, 8},  {3, 2, 4, true, 8, 8},   {9, 1, 11, true, 32, 40},
      {5, 1, 1, true, 1, 8},   {3, 1, 9, true, 24, 16}, {1, 1, 6, false, 0, 0},
      {1, 1, 0, false, 0, 0},  {1, 1, 13, false, 0, 0}, {1, 1, -3, false, 0, 0},
      {-1, 1, 8, false, 0, 0}, {1, -1, 8, false, 0, 0}, {0x7FFFFFF, 100, 12, false, 0, 0},
  };
  for (const Case& c : cases) {
    Bitmap b;
    EXPECT_EQ(b.Create(c.w, c.h, c.code), c.ok) << c.w << "x" << c.h << " code " << c.code;
    if (c.ok) {
      EXPECT_EQ(b.bitsPerPixel, c.bits);
      EXPECT_EQ(b.pitch, c.pitch);
      EXPECT_EQ(b.formatCode, c.code);
      ASSERT_NE(b.pixels, nullptr);
      for (int i = 0; i < b.pitch * b.height; ++i) EXPECT_EQ(b.pixels[i], 0);
    } else {
      EXPECT_EQ(b.pixels, nullptr);
    }
  }
}

TEST(Bitmap, RefusedCreateKeepsOldPixels) {
  Bitmap b(4, 4, 8);
  uint8_t* old = b.pixels;
  EXPECT_FALSE(b.Create(2, 2, 6));
  EXPECT_EQ(b.pixels, old);
  EXPECT_EQ(b.width, 4);
}

TEST(Bitmap, FreeClearsEverything) {
  Colour pal[256];
  Bitmap b(4, 4, 4);
  b.palette = pal;
  b.Free();
  EXPECT_EQ(b.pixels, nullptr);
  EXPECT_EQ(b.palette, nullptr);
  EXPECT_EQ(b.width | b.height | b.pitch | b.bitsPerPixel | b.formatCode, 0);
  b.Clear();  // nothing to clear
}

TEST(Bitmap, ResizeDoublesAndHalves) {
  Bitmap b(2, 2, 8);
  Set16(b, 0, 0, 1);
  Set16(b, 1, 0, 2);
  Set16(b, 0, 1, 3);
  Set16(b, 1, 1, 4);
  b.Resize(4, 4);
  ASSERT_EQ(b.width, 4);
  // Each source pixel becomes a 2 x 2 block: (3, 1) reads source (1, 0), so 1 + 1 + 0 = 2.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get16(b, x, y), 1 + x / 2 + 2 * (y / 2));

  Bitmap c(4, 4, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set16(c, x, y, static_cast<uint16_t>(10 * y + x));
  c.Resize(2, 2);
  // Halving keeps the top left pixel of each 2 x 2 block: (1, 1) takes source (2, 2), which is 22.
  EXPECT_EQ(Get16(c, 0, 0), 0);
  EXPECT_EQ(Get16(c, 1, 0), 2);
  EXPECT_EQ(Get16(c, 0, 1), 20);
  EXPECT_EQ(Get16(c, 1, 1), 22);
}

TEST(Bitmap, ResizeOddRatiosFillExactly) {
  for (auto [from, to] : std::vector<std::pair<int, int>>{{3, 5}, {5, 3}, {1, 7}, {7, 1}, {4, 0}}) {
    Bitmap b(from, from, 11);
    // The largest block here is 7 rows of 32 bytes, so the values stop at 224 and never wrap to 0,
    // which the check below relies on.
    for (int i = 0; i < b.pitch * b.height; ++i) b.pixels[i] = static_cast<uint8_t>(i + 1);
    b.Resize(to, to);
    EXPECT_EQ(b.width, to);
    EXPECT_EQ(b.height, to);
    // Every produced pixel came from the source (no zero left behind).
    for (int y = 0; y < to; ++y)
      for (int x = 0; x < to; ++x) EXPECT_NE(b.pixels[b.pitch * y + 4 * x], 0);
  }
}

TEST(Bitmap, ResizeToSameSizeKeepsAddress) {
  Bitmap b(3, 3, 12);
  uint8_t* old = b.pixels;
  b.Resize(3, 3);
  EXPECT_EQ(b.pixels, old);
}

TEST(Bitmap, ResizeOfEmptyOrToBadSizeChangesNothing) {
  Bitmap empty;
  empty.Resize(4, 4);
  EXPECT_EQ(empty.pixels, nullptr);
  Bitmap b(3, 3, 8);
  uint8_t* old = b.pixels;
  b.Resize(-2, 3);
  EXPECT_EQ(b.pixels, old);
  EXPECT_EQ(b.width, 3);
}

}  // namespace
