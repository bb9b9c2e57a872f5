// Fixed cases of the blitters, top clipping and the in-place conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blit/vandrel.h"
#include "blit/blit_model.h"

namespace {

// All three values differ, so a pixel that is drawn, swapped or left alone can be told apart.
constexpr uint16_t kP1 = 0x1234, kP2 = 0xABCD, kBack = 0x5555;

// A 16-bit row: three transparent pixels, then p1 and p2.
const std::vector<uint8_t> kRow = {0x83, 0x02, 0x34, 0x12, 0xCD, 0xAB, 0x00};

// A destination row filled with the background, wide enough that writes beside the expected
// columns show up as changed pixels.
struct Row16 {
  uint16_t px[32];
  Row16() {
    for (auto& p : px) p = kBack;
  }
  uint8_t* At(int column) { return reinterpret_cast<uint8_t*>(px) + 2 * column; }
};

// The blitters take their arguments from globals, so all of them are set again before each call.
// The result is the blitter's return value, which the tests expect to point just past the last
// coded row. left and width matter to the clipped forms only.
const uint8_t* Call(const uint8_t* (*fn)(), const std::vector<uint8_t>& coded, uint8_t* dest, int32_t left = 0,
                    int32_t width = 0, int32_t rows = 1) {
  g_blt_source = coded.data();
  g_blt_dest = dest;
  g_blt_incr = 0;
  g_blt_height = rows;
  g_blt_left = left;
  g_blt_width = width;
  return fn();
}

// Pixel 0 lands at column 10 and the run 0x83 passes three pixels, so the two opaque ones fall on
// columns 13 and 14.
TEST(BlitCases, TransparentThenOpaqueRun) {
  Row16 row;
  EXPECT_EQ(Call(Blit16BitAsm, kRow, row.At(10)), kRow.data() + kRow.size());
  EXPECT_EQ(g_blt_height, 0);
  for (int c = 0; c < 32; ++c) EXPECT_EQ(row.px[c], c == 13 ? kP1 : c == 14 ? kP2 : kBack) << c;

  // Mirrored drawing moves left from column 20: three transparent pixels, then p1 at 17 and p2 at
  // 16.
  Row16 mirrored;
  Call(Blit16BitHFlipAsm, kRow, mirrored.At(20));
  for (int c = 0; c < 32; ++c) EXPECT_EQ(mirrored.px[c], c == 17 ? kP1 : c == 16 ? kP2 : kBack) << c;
}

// The opaque pixels are numbers 3 and 4 of the row, and pixel k shows when left <= k < left +
// width. So left 4, width 1 keeps only p2, left 0, width 4 keeps only p1, and left 5 starts beyond
// both. The source must still be read to its end in each case.
TEST(BlitCases, ClippedRunsSplitAtTheEdges) {
  struct Case {
    int left, width;
    uint16_t at13, at14;
  };
  for (const Case& c : {Case{4, 1, kBack, kP2}, Case{0, 4, kP1, kBack}, Case{3, 1, kP1, kBack},
                        Case{3, 5, kP1, kP2}, Case{0, 3, kBack, kBack}, Case{5, 9, kBack, kBack}}) {
    Row16 row;
    EXPECT_EQ(Call(Blit16BitClipAsm, kRow, row.At(10), c.left, c.width), kRow.data() + kRow.size());
    for (int col = 0; col < 32; ++col) {
      const uint16_t want = col == 13 ? c.at13 : col == 14 ? c.at14 : kBack;
      EXPECT_EQ(row.px[col], want) << "left " << c.left << " width " << c.width << " column " << col;
    }
  }
}

// 0x80 is a transparent run of length 0, not the end of the row, so it must neither move the
// destination nor stop the row. Here it stands before and after one opaque pixel.
TEST(BlitCases, EmptyTransparentRunChangesNothing) {
  const std::vector<uint8_t> coded = {0x80, 0x01, 0x34, 0x12, 0x80, 0x00};
  for (auto fn : {Blit16BitAsm, Blit16BitHFlipAsm, Blit16BitTrans50Asm}) {
    Row16 row;
    EXPECT_EQ(Call(fn, coded, row.At(5)), coded.data() + coded.size());
    // The 50 % form writes a mix instead of kP1, so only the fact of a change is compared.
    for (int c = 0; c < 32; ++c) EXPECT_EQ(row.px[c] != kBack, c == 5) << c;
  }
  Row16 row;
  Call(Blit16BitClipAsm, coded, row.At(5), 0, 1);
  EXPECT_EQ(row.px[5], kP1);
}

// A clipped row whose pixel 0 would land before the buffer: only the
// visible part is ever touched (the sanitizer catches anything else).
TEST(BlitCases, ClippedDestinationMayStartOutsideTheBuffer) {
  const std::vector<uint8_t> coded = {0x05, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0x00};
  std::vector<uint16_t> visible(2, kBack);
  // The address is computed as an integer because it lies three pixels before the vector. With
  // left 3, pixels 3 and 4 (values 4 and 5) land on elements 0 and 1.
  const uintptr_t start = reinterpret_cast<uintptr_t>(visible.data()) - 3 * sizeof(uint16_t);
  Call(Blit16BitClipAsm, coded, reinterpret_cast<uint8_t*>(start), 3, 2);
  EXPECT_EQ(visible, (std::vector<uint16_t>{4, 5}));
  // Mirrored: the coded row's first three pixels land right of the buffer.
  const uintptr_t right = reinterpret_cast<uintptr_t>(visible.data()) + 4 * sizeof(uint16_t);
  // Pixel 0 would land on element 4, so going left pixel 3 reaches element 1 and pixel 4 element
  // 0, which reverses the values.
  Call(Blit16BitHFlipClipAsm, coded, reinterpret_cast<uint8_t*>(right), 3, 2);
  EXPECT_EQ(visible, (std::vector<uint16_t>{5, 4}));
}

// White at half strength over black is 0xFFFF >> 1 = 0x7FFF, less the bits that slid into a
// neighbouring colour field: 0x7BEF.
TEST(BlitCases, SeeThroughValues) {
  const std::vector<uint8_t> white = {0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  Row16 row;
  row.px[0] = row.px[1] = 0;
  Call(Blit16BitTrans50Asm, white, row.At(0));
  EXPECT_EQ(row.px[0], 0x7BEF);
  EXPECT_EQ(row.px[1], 0x7BEF);

  // 75 % see-through of a sprite over an equal background keeps it, in
  // every depth and mask set.
  std::mt19937 rng(5);
  // With equal sprite and background, the quarter taken from the one is the quarter added by the
  // other, so no rounding may remain. The coded row is a single opaque run of 40 random pixels.
  for (auto fn : {Blit15BitTrans75Asm, Blit16BitTrans75Asm, Blit15BitHFlipTrans75Asm, Blit16BitHFlipTrans75Asm}) {
    std::vector<uint8_t> coded = {40};
    std::vector<uint16_t> same(40);
    for (auto& p : same) {
      p = uint16_t(rng());
      coded.push_back(uint8_t(p));
      coded.push_back(uint8_t(p >> 8));
    }
    coded.push_back(0);
    std::vector<uint16_t> dest = same;
    // The mirrored forms put pixel 0 on the last element, so the background is reversed to keep
    // each sprite pixel over its equal.
    if (fn == Blit15BitHFlipTrans75Asm || fn == Blit16BitHFlipTrans75Asm) {
      for (size_t i = 0; i < 40; ++i) dest[i] = same[39 - i];
      Call(fn, coded, reinterpret_cast<uint8_t*>(&dest[39]));
      for (size_t i = 0; i < 40; ++i) EXPECT_EQ(dest[i], same[39 - i]);
    } else {
      Call(fn, coded, reinterpret_cast<uint8_t*>(dest.data()));
      EXPECT_EQ(dest, same);
    }
  }
  // The destination starts as the coded row without its count and end bytes, that is, the 12 bytes
  // of three pixels. The window of width 3 makes the clipped form draw all of them.
  for (auto fn : {Blit32BitTrans75Asm, Blit32BitClipTrans75Asm}) {
    std::vector<uint8_t> coded = {0x03, 1, 2, 3, 4, 0xFF, 0x80, 0x7F, 0x01, 9, 8, 7, 6, 0x00};
    std::vector<uint8_t> dest(coded.begin() + 1, coded.end() - 1);
    const std::vector<uint8_t> keep = dest;
    Call(fn, coded, dest.data(), 0, 3);
    EXPECT_EQ(dest, keep);
  }
}

// The first row takes 6 bytes and the second 2, so skipping two rows ends at offset 8. A count of
// zero or less must return the source itself.
TEST(ClipTop, SkipsWholeRows) {
  const std::vector<uint8_t> two = {0x02, 1, 2, 3, 4, 0x00, 0x81, 0x00, 0x01, 9, 9, 0x00};
  EXPECT_EQ(ClipTop16Bit(two.data(), 2), two.data() + 8);
  EXPECT_EQ(ClipTop16Bit(two.data(), 1), two.data() + 6);
  EXPECT_EQ(ClipTop16Bit(two.data(), 0), two.data());
  EXPECT_EQ(ClipTop16Bit(two.data(), -1), two.data());
  // The same bytes read as 8- and 32-bit pixels split differently.
  const std::vector<uint8_t> narrow = {0x02, 0, 0, 0x00, 0x83, 0x80, 0x00};
  // The zeros after 0x02 are pixel values; only a zero in the place of a control byte ends a row.
  // The rows take 4 and 3 bytes.
  EXPECT_EQ(ClipTop8Bit(narrow.data(), 2), narrow.data() + 7);
  const std::vector<uint8_t> wide = {0x01, 0, 0, 0, 0, 0x00, 0x90, 0x00, 0x00};
  // The third row is empty, just its end byte, and still counts as one: 6 + 2 + 1 = 9.
  EXPECT_EQ(ClipTop32Bit(wide.data(), 3), wide.data() + 9);
}

// The model draws one row at a time, and the sum of its source lengths gives the expected offset
// after r rows. Widths reach 300, more than the 127 pixels one run can hold, so wide rows need
// several runs.
TEST(ClipTop, AgreesWithDrawingOverRandomPictures) {
  std::mt19937 rng(17);
  for (int bytes : {1, 2, 4}) {
    auto clip = bytes == 1 ? ClipTop8Bit : bytes == 2 ? ClipTop16Bit : ClipTop32Bit;
    for (int round = 0; round < 50; ++round) {
      const int width = 1 + int(rng() % 300);
      const int rows = 1 + int(rng() % 5);
      const auto coded = blit_model::RandomPicture(rng, width, rows, bytes);
      std::vector<uint8_t> sink(size_t(width) * size_t(bytes));
      size_t end = 0;
      for (int r = 1; r <= rows; ++r) {
        blit_model::Form f{"", nullptr, bytes, false, false, blit_model::Share::kOpaque, 0, 0};
        // Draw reads from index 0, so it gets a copy that begins at the next row.
        std::vector<uint8_t> one(coded.begin() + ptrdiff_t(end), coded.end());
        end += blit_model::Draw(f, one, 1, sink, 0, 0, 0, 0).source_end;
        EXPECT_EQ(clip(coded.data(), r), coded.data() + end);
      }
    }
  }
}

struct Conversion {
  const uint8_t* (*fn)();
  uint32_t in, out;
};

// Builds one row with the pixels between two transparent runs, converts it in place and checks
// what must not change. The pixel count has to be 1 to 127 to fit a run byte. The converted row is
// returned whole, so its first pixel is at index 2.
std::vector<uint8_t> ConvertRow(const uint8_t* (*fn)(), int bytes, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> coded = {0x82, uint8_t(pixels.size())};
  for (uint32_t p : pixels) {
    for (int i = 0; i < bytes; ++i) coded.push_back(uint8_t(p >> (8 * i)));
  }
  coded.push_back(0x85);
  coded.push_back(0x00);
  const std::vector<uint8_t> copy = coded;
  uint8_t* dest_marker = reinterpret_cast<uint8_t*>(uintptr_t(1000));
  g_blt_source = coded.data();
  g_blt_dest = dest_marker;  // never written through
  // One row must move the destination by the increment alone, 1000 + 24 = 1024, without adding the
  // width of the pixels.
  g_blt_incr = 24;
  g_blt_height = 1;
  const uint8_t* end = fn();
  EXPECT_EQ(end, coded.data() + coded.size());
  EXPECT_EQ(g_blt_height, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(g_blt_dest), uintptr_t(1024));
  // Control bytes unchanged.
  EXPECT_EQ(coded[0], copy[0]);
  EXPECT_EQ(coded[1], copy[1]);
  EXPECT_EQ(coded[coded.size() - 2], 0x85);
  return coded;
}

// Going to 15 bits drops the lowest green bit, so 0x07E0 becomes 0x03E0. Going back leaves that
// bit 0, so 0x7FFF becomes 0xFFDF, and the unused top bit of 0x801F is lost. The 32-bit conversion
// swaps bytes 0 and 2 and keeps the others.
TEST(Conversions, ValuesOfOpaquePixels) {
  for (const Conversion& c : {Conversion{Convert16To15BitAsm, 0xFFFF, 0x7FFF}, Conversion{Convert16To15BitAsm, 0x07E0, 0x03E0},
                              Conversion{Convert16To15BitAsm, 0x001F, 0x001F}, Conversion{Convert16To15BitAsm, 0xF800, 0x7C00},
                              Conversion{Convert15To16BitAsm, 0x7FFF, 0xFFDF}, Conversion{Convert15To16BitAsm, 0x03E0, 0x07C0},
                              Conversion{Convert15To16BitAsm, 0x801F, 0x001F}, Conversion{Convert32ToBGRAsm, 0x11223344, 0x11443322},
                              Conversion{Convert32ToBGRAsm, 0xFF0000FF, 0xFFFF0000}}) {
    const int bytes = c.fn == Convert32ToBGRAsm ? 4 : 2;
    // The pixel is given twice to show that the conversion also steps correctly to the next one.
    const auto coded = ConvertRow(c.fn, bytes, {c.in, c.in});
    EXPECT_EQ(blit_model::ReadPixel(&coded[2], bytes), c.out) << std::hex << c.in;
    EXPECT_EQ(blit_model::ReadPixel(&coded[2 + bytes], bytes), c.out) << std::hex << c.in;
  }
}

TEST(Conversions, RewriteOnlyPixelValuesOverRandomPictures) {
  std::mt19937 rng(23);
  for (auto fn : {Convert16To15BitAsm, Convert15To16BitAsm, Convert32ToBGRAsm}) {
    const int bytes = fn == Convert32ToBGRAsm ? 4 : 2;
    for (int round = 0; round < 20; ++round) {
      const int rows = 1 + int(rng() % 5);
      const auto original = blit_model::RandomPicture(rng, 1 + int(rng() % 300), rows, bytes);
      std::vector<uint8_t> coded = original;
      coded.push_back(0xEE);  // guard after the last row
      g_blt_source = coded.data();
      g_blt_height = rows;
      // A null destination is enough since conversions only add the increment to it; after three
      // rows of -8 it must hold -24 as an unsigned address.
      g_blt_dest = nullptr;
      g_blt_incr = -8;
      EXPECT_EQ(fn(), coded.data() + original.size());
      EXPECT_EQ(coded.back(), 0xEE);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(g_blt_dest), uintptr_t(-8 * rows));
      // Walk the original and check every byte.
      size_t i = 0;
      for (int r = 0; r < rows; ++r) {
        for (;;) {
          const uint8_t c = original[i];
          // Control bytes must stay as they were. The walk follows the original, so a damaged
          // count in the converted copy cannot mislead it.
          ASSERT_EQ(coded[i], c);
          ++i;
          if (c == 0) break;
          if (c & 0x80) continue;
          for (int k = 0; k < c; ++k, i += size_t(bytes)) {
            const uint32_t p = blit_model::ReadPixel(&original[i], bytes);
            uint32_t want = 0;
            if (fn == Convert16To15BitAsm) want = ((p & 0xFFC0) >> 1) | (p & 0x1F);
            if (fn == Convert15To16BitAsm) want = ((p & 0x7FE0) << 1) | (p & 0x1F);
            if (fn == Convert32ToBGRAsm) want = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
            ASSERT_EQ(blit_model::ReadPixel(&coded[i], bytes), want & (bytes == 2 ? 0xFFFFu : ~0u));
          }
        }
      }
    }
  }
}

// The height has to be tested before the first row is read, or the white pixel here would be
// converted.
TEST(Conversions, HeightZeroDoesNothing) {
  std::vector<uint8_t> coded = {0x01, 0xFF, 0xFF, 0x00};
  const auto copy = coded;
  g_blt_source = coded.data();
  g_blt_height = 0;
  EXPECT_EQ(Convert16To15BitAsm(), coded.data());
  EXPECT_EQ(coded, copy);
}

}  // namespace
