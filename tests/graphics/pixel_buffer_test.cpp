/*
 * Checks the pixel buffer's colour conversion, blending, line and rectangle drawing, and copying,
 * for the formats its codes select. Results are compared with hand-worked values or with a slow
 * per-channel model, ModelBlend, which splits a pixel by the table in Channels. The drawing test
 * runs a table of cases over several formats and levels and looks at each pixel of the buffer, so
 * missing and stray pixels both show. Guard checks after drawing and copying catch writes outside
 * the rows.
 */
#include "graphics/pixel_buffer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics/test_buffer.h"

using testing_pixels::TestBuffer;

namespace {

// Takes ints and narrows them to bytes, so values have to be between 0 and 255. Colours are fully
// opaque unless told otherwise.
Colour C(int r, int g, int b, int a = 255) {
  Colour c{};
  c.red = static_cast<uint8_t>(r);
  c.green = static_cast<uint8_t>(g);
  c.blue = static_cast<uint8_t>(b);
  c.alpha = static_cast<uint8_t>(a);
  return c;
}

// Right and bottom are exclusive, unlike the ends given to Span below.
Rect R(int l, int t, int r, int b) {
  Rect x{};
  x.left = l;
  x.top = t;
  x.right = r;
  x.bottom = b;
  return x;
}

// Channel layout of a format: (shift, bits) per channel.
std::vector<std::pair<int, int>> Channels(int code) {
  // Only formats that can be blended have an entry. The 32-bit ones mix their top byte like the
  // other three.
  switch (code) {
    case 7: return {{10, 5}, {5, 5}, {0, 5}};
    case 8: return {{11, 5}, {5, 6}, {0, 5}};
    case 11: case 12: return {{0, 8}, {8, 8}, {16, 8}, {24, 8}};
    default: return {};
  }
}

// Per-channel model of the see-through shares.
uint32_t ModelBlend(int code, uint32_t level, uint32_t s, uint32_t d) {
  // At level 0 the source replaces the old pixel whole, including bits that belong to no channel.
  if (level == 0) return s;
  uint32_t out = 0;
  for (auto [shift, bits] : Channels(code)) {
    uint32_t m = (1u << bits) - 1;
    uint32_t sc = (s >> shift) & m, dc = (d >> shift) & m, r;
    // Level 4 keeps three quarters of the source, 8 takes half of each and 12 keeps three quarters
    // of the old pixel. Divisions round down one by one: half of 31 plus half of 31 is 30, not 31.
    if (level == 4) r = sc - sc / 4 + dc / 4;
    else if (level == 8) r = sc / 2 + dc / 2;
    else r = dc - dc / 4 + sc / 4;
    out |= r << shift;
  }
  return out;
}

TEST(PixelBufferColour, ColorToPixelByCode) {
  // At code 7 the colour (255, 128, 64) is cut to 31, 16 and 8, so 0x7C00 + 0x200 + 8 = 0x7E08.
  // Code 8 keeps 6 bits of green: 0xF800 + 0x400 + 8 = 0xFC08. Codes 0, 5 and 6 give 0.
  struct Case {
    int code;
    uint32_t expected;
  } cases[] = {{7, 0x7E08},  {8, 0xFC08},   {9, 0xFF8040}, {11, 0xFF8040}, {10, 0x4080FF},
               {12, 0x4080FF}, {0, 0}, {5, 0}, {6, 0}};
  for (const Case& c : cases) {
    PixelBuffer b;
    b.formatCode = c.code;
    EXPECT_EQ(b.ColorToPixel(C(255, 128, 64)), c.expected) << "code " << c.code;
  }
}

TEST(PixelBufferColour, PixelToColorByCode) {
  // A 5-bit channel comes back as its upper bits with zeros below, so full red reads as 31 * 8 =
  // 248. Alpha is taken from the data at codes 11 and 12 and is 255 otherwise. Codes 5 and 0 give
  // opaque black whatever the bytes hold.
  struct Case {
    int code;
    std::vector<uint8_t> bytes;
    Colour expected;
  } cases[] = {
      {7, {0x08, 0x7E}, C(248, 128, 64)},
      {8, {0x08, 0xFC}, C(248, 128, 64)},
      {9, {0x40, 0x80, 0xFF}, C(255, 128, 64)},
      {10, {0xFF, 0x80, 0x40}, C(255, 128, 64)},
      {11, {0x40, 0x80, 0xFF, 0x12}, C(255, 128, 64, 0x12)},
      {12, {0xFF, 0x80, 0x40, 0x34}, C(255, 128, 64, 0x34)},
      {5, {0x77}, C(0, 0, 0)},
      {0, {0x77, 0x77, 0x77, 0x77}, C(0, 0, 0)},
  };
  for (const Case& c : cases) {
    PixelBuffer b;
    b.formatCode = c.code;
    // Starts from values that no case expects in full, so a channel that is not written shows up.
    Colour out = C(1, 2, 3, 4);
    b.PixelToColor(c.bytes.data(), &out);
    EXPECT_EQ(out.red, c.expected.red) << c.code;
    EXPECT_EQ(out.green, c.expected.green) << c.code;
    EXPECT_EQ(out.blue, c.expected.blue) << c.code;
    EXPECT_EQ(out.alpha, c.expected.alpha) << c.code;
  }
}

TEST(PixelBufferColour, PaletteCodeWithoutPaletteIsSafe) {
  PixelBuffer b;
  b.formatCode = 4;
  EXPECT_EQ(b.ColorToPixel(C(10, 20, 30)), 255u);
  uint8_t index = 3;
  Colour out;
  b.PixelToColor(&index, &out);
  EXPECT_EQ(out.red, 0);
  EXPECT_EQ(out.alpha, 255);
}

TEST(PixelBufferColour, NearestPaletteIndex) {
  // The filler differs from the colours looked up, so entries 0 and 255 are far from black and
  // white. The answers 0 and 255 below therefore can't come from a search for the nearest entry.
  std::vector<Colour> pal(256, C(100, 100, 100));
  pal[7] = C(0, 0, 0);        // black still maps to 0
  pal[9] = C(255, 255, 255);  // white still maps to 255
  pal[20] = C(10, 20, 30);
  pal[30] = C(50, 60, 70);
  pal[31] = C(54, 60, 70);  // same distance from (52, 60, 70) as entry 30
  PixelBuffer b;
  b.formatCode = 4;
  b.palette = pal.data();
  EXPECT_EQ(b.ColorToPixel(C(0, 0, 0)), 0u);
  EXPECT_EQ(b.ColorToPixel(C(255, 255, 255)), 255u);
  // Entry 20 differs from this colour by just 1 in blue, and no other entry is as close.
  EXPECT_EQ(b.ColorToPixel(C(10, 20, 31)), 20u);
  EXPECT_EQ(b.ColorToPixel(C(52, 60, 70)), 30u);  // a tie keeps the lower index
  EXPECT_EQ(b.ColorToPixel(C(10, 20, 31)), 20u);  // from the remembered answers

  // Another palette never gets an answer found in the first one.
  std::vector<Colour> other(256, C(200, 0, 0));
  // An exact match at another index: getting 20 here would mean that the first palette's answer
  // had been used again.
  other[44] = C(10, 20, 31);
  PixelBuffer b2 = b;
  b2.palette = other.data();
  EXPECT_EQ(b2.ColorToPixel(C(10, 20, 31)), 44u);
  // A palette rewritten in place is forgotten on request.
  pal[21] = C(10, 20, 31);
  // A static call, as the remembered matches are shared and do not belong to one buffer. Without
  // it the earlier answer 20 could come back, although entry 21 is now an exact match.
  PixelBuffer::ForgetPaletteMatches();
  EXPECT_EQ(b.ColorToPixel(C(10, 20, 31)), 21u);
}

TEST(PixelBufferColour, GetPixelColorOutsideIsBlack) {
  TestBuffer t(4, 3, 8);
  t.Set(3, 2, 0xFFFF);
  Colour c;
  t.buf.GetPixelColor(3, 2, &c);
  // Pixel (3, 2) is the last one inside; its red 31 reads as 248.
  EXPECT_EQ(c.red, 248);
  // One step past each of the four edges.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, 3}, {0, -1}}) {
    t.buf.GetPixelColor(x, y, &c);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.alpha, 255);
  }
}

TEST(PixelBufferBlend, FormulasMatchPerChannelModel) {
  for (int code : {7, 8, 11, 12}) {
    TestBuffer t(1, 1, code);
    uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
      // A simple generator with a fixed start, so each run tests the same pairs and a failure can
      // be repeated.
      seed = seed * 1664525u + 1013904223u;
      uint32_t s = seed;
      seed = seed * 1664525u + 1013904223u;
      uint32_t d = seed;
      // Bit 15 belongs to no channel at code 7. The model drops it when mixing, so it is cleared
      // in both inputs.
      if (code == 7) s &= 0x7FFF, d &= 0x7FFF;
      if (code == 8) s &= 0xFFFF, d &= 0xFFFF;
      for (uint32_t level : {0u, 4u, 8u, 12u}) {
        t.Set(0, 0, d);
        t.buf.BlendPixel(t.At(0, 0), s, level | 0x10 | 2);  // other bits ignored
        ASSERT_EQ(t.Get(0, 0), ModelBlend(code, level, s, d))
            << "code " << code << " level " << level << " s " << s << " d " << d;
      }
    }
    EXPECT_TRUE(t.GuardsIntact());
  }
}

TEST(PixelBufferBlend, KnownValues) {
  TestBuffer t(1, 1, 8);
  t.buf.BlendPixel(t.At(0, 0), 0xFFFF, 4);
  // White over black with a quarter for the old pixel: red and blue are 31 - 7 = 24 and green is
  // 63 - 15 = 48, which packs to 0xC618.
  EXPECT_EQ(t.Get(0, 0), 0xC618u);
  t.Set(0, 0, 0xFFFF);
  t.buf.BlendPixel(t.At(0, 0), 0xFFFF, 8);
  // White mixed half and half with white gets slightly darker, because both halves round down: 15
  // + 15 = 30 and 31 + 31 = 62.
  EXPECT_EQ(t.Get(0, 0), 0xF7DEu);
  t.Set(0, 0, 0);
  t.buf.BlendPixel(t.At(0, 0), 0xFFFF, 8);
  EXPECT_EQ(t.Get(0, 0), 0x7BEFu);
}

TEST(PixelBufferBlend, EightAndTwentyFourBitsOnlyOpaque) {
  for (int code : {4, 9}) {
    TestBuffer t(1, 1, code);
    // An 8-bit buffer keeps just the low byte, 0x56, which is why the expected values below differ
    // by code.
    t.Set(0, 0, 0x123456);
    for (uint32_t level : {4u, 8u, 12u}) {
      t.buf.BlendPixel(t.At(0, 0), 0xABCDEF, level);
      EXPECT_EQ(t.Get(0, 0), code == 4 ? 0x56u : 0x123456u);
    }
    // The pixel is wider than both formats, so the upper bytes must be dropped and not spill into
    // the bytes beside it.
    t.buf.BlendPixel(t.At(0, 0), 0xFFABCDEF, 0);
    EXPECT_EQ(t.Get(0, 0), code == 4 ? 0xEFu : 0xABCDEFu);
    EXPECT_TRUE(t.GuardsIntact());
  }
}

// One drawing case: the operation, and the pixels it must touch.
struct DrawCase {
  const char* name;
  // Plain function pointers, so the lambdas in the table can't capture anything; the pixel and the
  // mode come in as arguments.
  void (*draw)(PixelBuffer& b, uint32_t pixel, uint32_t mode);
  std::set<std::pair<int, int>> (*expected)();
  bool isFill;  // fills draw nothing at 24 bits
};

// Both ends are included: the rectangle R(3, 2, 10, 6) is Span(3, 9, 2, 5).
std::set<std::pair<int, int>> Span(int x1, int x2, int y1, int y2) {
  std::set<std::pair<int, int>> s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
  return s;
}

// Starts outside the buffer, so within it only columns 0 to 6 and rows 0 to 5 are left.
const Rect kNegClip = R(-5, -5, 7, 6);
// Lies wholly to the right of the 12-column buffer, so nothing may be drawn through it.
const Rect kMissClip = R(30, 0, 40, 10);
// Leaves columns 2 to 8 and rows 1 to 6. It cuts the left, right and bottom sides off the clipped
// frame below, which leaves just part of its top row.
const Rect kInnerClip = R(2, 1, 9, 7);

// The expected pixels are worked out for a 12 x 8 buffer, so the two have to change together.
// HLine takes two columns and a row, VLine two rows and a column; both ends are drawn and may come
// in either order.
const DrawCase kDrawCases[] = {
    {"hline", [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(2, 8, 3, p, nullptr, m); },
     [] { return Span(2, 8, 3, 3); }, false},
    {"hline reversed", [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(8, 2, 3, p, nullptr, m); },
     [] { return Span(2, 8, 3, 3); }, false},
    {"hline past both ends",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(-50, 500, 0, p, nullptr, m); },
     [] { return Span(0, 11, 0, 0); }, false},
    {"hline negative clip",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(-3, 20, 5, p, &kNegClip, m); },
     [] { return Span(0, 6, 5, 5); }, false},
    {"hline clip misses",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(0, 11, 2, p, &kMissClip, m); },
     [] { return std::set<std::pair<int, int>>{}; }, false},
    {"hline row outside",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.HLine(0, 11, 9, p, nullptr, m); },
     [] { return std::set<std::pair<int, int>>{}; }, false},
    {"vline", [](PixelBuffer& b, uint32_t p, uint32_t m) { b.VLine(6, 1, 4, p, nullptr, m); },
     [] { return Span(4, 4, 1, 6); }, false},
    {"vline clipped",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.VLine(-9, 99, 3, p, &kInnerClip, m); },
     [] { return Span(3, 3, 1, 6); }, false},
    {"vline column outside clip",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.VLine(0, 7, 9, p, &kInnerClip, m); },
     [] { return std::set<std::pair<int, int>>{}; }, false},
    {"frame",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.FrameRect(R(1, 1, 11, 8), p, nullptr, m); },
     [] {
       // The top and bottom rows include the corners and the sides run between them, from row 2 to
       // row 6, so no pixel belongs to two lines.
       auto s = Span(1, 10, 1, 1);
       for (auto e : Span(1, 10, 7, 7)) s.insert(e);
       for (auto e : Span(1, 1, 2, 6)) s.insert(e);
       for (auto e : Span(10, 10, 2, 6)) s.insert(e);
       return s;
     },
     false},
    {"frame clipped",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.FrameRect(R(1, 1, 11, 8), p, &kInnerClip, m); },
     [] { return Span(2, 8, 1, 1); }, false},
    {"fill",
     [](PixelBuffer& b, uint32_t p, uint32_t m) {
       // Only this case uses FillRect at level 0. The other fills call FillRectTranslucent at each
       // level, which covers its opaque path too.
       if (m) b.FillRectTranslucent(R(3, 2, 10, 6), p, nullptr, m);
       else b.FillRect(R(3, 2, 10, 6), p, nullptr);
     },
     [] { return Span(3, 9, 2, 5); }, true},
    {"fill clipped past the buffer",
     [](PixelBuffer& b, uint32_t p, uint32_t m) {
       // Both the rectangle and the clip reach past the buffer's top left corner, so the buffer's
       // own edges have to cut the area as well.
       b.FillRectTranslucent(R(-4, -4, 40, 40), p, &kNegClip, m);
     },
     [] { return Span(0, 6, 0, 5); }, true},
    {"fill misses",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.FillRectTranslucent(R(0, 0, 5, 5), p, &kMissClip, m); },
     [] { return std::set<std::pair<int, int>>{}; }, true},
    {"fill odd width",
     [](PixelBuffer& b, uint32_t p, uint32_t m) { b.FillRectTranslucent(R(1, 0, 6, 8), p, nullptr, m); },
     [] { return Span(1, 5, 0, 7); }, true},
};

TEST(PixelBufferDrawing, EveryCaseEveryFormatEveryMode) {
  for (const DrawCase& dc : kDrawCases) {
    for (int code : {4, 7, 8, 9, 10, 11, 12}) {
      for (uint32_t level : {0u, 4u, 8u, 12u}) {
        TestBuffer t(12, 8, code);
        // Both buffers get the same pattern, so the second one still holds the old pixels after
        // the drawing.
        t.FillPattern(77 + code);
        TestBuffer before(12, 8, code);
        before.FillPattern(77 + code);
        // Cuts the test pixel to the format's size; 4 bytes are handled apart because a shift by
        // 32 is undefined.
        uint32_t pixel = 0x9ABCDEF1u & (t.Bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * t.Bytes())) - 1);
        if (code == 7) pixel &= 0x7FFF;
        dc.draw(t.buf, pixel, level);
        const auto expected = dc.expected();
        // Opaque lines and frames draw at each code in the list, opaque fills at all but 9 and 10.
        // Blended drawing works only at 7, 8, 11 and 12. Where nothing is drawn, the buffer must
        // still equal the old pattern.
        const bool drawsAtAll =
            (level == 0 && !(dc.isFill && code == 9) && !(dc.isFill && code == 10)) ||
            (level != 0 && code != 4 && code != 9 && code != 10);
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 12; ++x) {
            uint32_t old = before.Get(x, y);
            uint32_t want = old;
            if (drawsAtAll && expected.count({x, y})) {
              // Codes 4, 9 and 10 get here at level 0 only, so the plain pixel is the right answer
              // and the model, which has no channels for them, is not asked.
              want = code == 4 || code == 9 || code == 10 ? pixel : ModelBlend(code, level, pixel, old);
            }
            ASSERT_EQ(t.Get(x, y), want) << dc.name << " code " << code << " level " << level
                                         << " at " << x << "," << y;
          }
        }
        EXPECT_TRUE(t.GuardsIntact()) << dc.name << " code " << code;
      }
    }
  }
}

TEST(PixelBufferDrawing, TranslucentFrameBlendsEachPixelOnce) {
  TestBuffer t(10, 10, 8);
  t.buf.FrameRect(R(0, 0, 10, 10), 0xFFFF, nullptr, 8);
  int touched = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      uint32_t v = t.Get(x, y);
      if (v != 0) {
        ++touched;
        // One blend of half white over black gives 0x7BEF. A corner blended a second time would be
        // brighter and fail here.
        EXPECT_EQ(v, 0x7BEFu);
      }
    }
  // The border of a 10 x 10 square is 4 * 10 - 4 = 36 pixels, as each corner is shared by two
  // sides.
  EXPECT_EQ(touched, 36);
}

TEST(PixelBufferDrawing, OneRowFrameDrawsItsRowTwice) {
  TestBuffer t(6, 3, 8);
  t.buf.FrameRect(R(1, 1, 5, 2), 0xFFFF, nullptr, 8);
  // Row 1 was blended twice: 50 % of white over (50 % of white over black).
  EXPECT_EQ(t.Get(2, 1), ModelBlend(8, 8, 0xFFFF, 0x7BEF));
  // The side lines run from row 0 to row 2.
  EXPECT_NE(t.Get(1, 0), 0u);
  EXPECT_NE(t.Get(4, 2), 0u);
}

TEST(PixelBufferCopy, SameFormatClipsToDestination) {
  TestBuffer src(6, 5, 8);
  src.FillPattern(5);
  TestBuffer dst(4, 3, 8);
  // At (-1, -1) the first row and column of the source fall outside, so destination (0, 0) shows
  // source (1, 1). The part past the right and bottom edges is cut too.
  EXPECT_TRUE(src.buf.CopyTo(-1, -1, dst.buf, nullptr));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Get(x, y), src.Get(x + 1, y + 1));
  EXPECT_TRUE(dst.GuardsIntact());

  TestBuffer dst2(4, 3, 8);
  Rect miss = R(10, 10, 20, 20);
  // A clip that leaves nothing to copy still counts as success.
  EXPECT_TRUE(src.buf.CopyTo(0, 0, dst2.buf, &miss));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst2.Get(x, y), 0u);

  TestBuffer dst3(10, 10, 8);
  Rect clip = R(3, 2, 5, 9);
  EXPECT_TRUE(src.buf.CopyTo(2, 1, dst3.buf, &clip));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The 6 x 5 picture at (2, 1) covers columns 2 to 7 and rows 1 to 5; the clip reduces that
      // to columns 3 and 4 and rows 2 to 5.
      bool in = x >= 3 && x < 5 && y >= 2 && y < 6;
      EXPECT_EQ(dst3.Get(x, y), in ? src.Get(x - 2, y - 1) : 0u) << x << "," << y;
    }
  EXPECT_TRUE(dst3.GuardsIntact());
}

TEST(PixelBufferCopy, WithinOneBlockScrolls) {
  // Shifts go both ways, down and up as well as right and left. Source and destination overlap, so
  // a copy in one fixed order would read pixels it had already overwritten in some of these cases.
  for (auto [dx, dy] : std::vector<std::pair<int, int>>{{0, 2}, {0, -2}, {3, 1}, {-2, -1}, {1, 0}, {-1, 0}}) {
    TestBuffer t(8, 6, 8);
    t.FillPattern(11);
    TestBuffer before(8, 6, 8);
    before.FillPattern(11);
    PixelBuffer view = t.buf;
    EXPECT_TRUE(view.CopyTo(dx, dy, t.buf, nullptr));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const int sx = x - dx, sy = y - dy;
        // Pixels that no source pixel lands on keep their old value: scrolling does not clear the
        // strip it uncovers.
        const bool moved = sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
        ASSERT_EQ(t.Get(x, y), moved ? before.Get(sx, sy) : before.Get(x, y))
            << dx << "," << dy << " at " << x << "," << y;
      }
    EXPECT_TRUE(t.GuardsIntact());
  }
}

TEST(PixelBufferCopy, AcrossDepthsConvertsThroughColours) {
  const Colour colours[] = {C(255, 128, 64), C(0, 0, 0), C(8, 252, 16), C(200, 100, 50)};
  for (int from : {7, 8, 9, 10, 11, 12}) {
    for (int to : {7, 8, 9, 10, 11, 12, 4}) {
      TestBuffer src(4, 1, from);
      // Stores each colour in the source's own format, which may already lose its low bits.
      for (int i = 0; i < 4; ++i) src.Set(i, 0, src.buf.ColorToPixel(colours[i]));
      TestBuffer dst(6, 2, to);
      std::vector<Colour> pal(256, C(1, 1, 1));
      pal[3] = C(255, 128, 64);
      pal[4] = C(200, 100, 50);
      pal[5] = C(8, 252, 16);
      dst.buf.palette = pal.data();
      // Each round builds a new palette that may sit at the address of an earlier one, so matches
      // remembered from before must not be used.
      PixelBuffer::ForgetPaletteMatches();
      EXPECT_TRUE(src.buf.CopyTo(1, 1, dst.buf, nullptr));
      for (int i = 0; i < 4; ++i) {
        // The expected colour starts from what the source really holds and then goes through the
        // destination's format. From code 8 to code 11, red 255 has already become 248 and stays
        // 248.
        Colour viaSrc, got;
        src.buf.GetPixelColor(i, 0, &viaSrc);
        dst.buf.GetPixelColor(i + 1, 1, &got);
        Colour expect;
        dst.buf.PixelToColor(std::vector<uint8_t>{0, 0, 0, 0}.data(), &expect);
        uint32_t v = dst.buf.ColorToPixel(viaSrc);
        uint8_t bytes[4];
        // Lays the value out as bytes in memory, the form in which PixelToColor reads a pixel.
        std::memcpy(bytes, &v, 4);
        dst.buf.PixelToColor(bytes, &expect);
        EXPECT_EQ(got.red, expect.red) << from << "->" << to;
        EXPECT_EQ(got.green, expect.green) << from << "->" << to;
        EXPECT_EQ(got.blue, expect.blue) << from << "->" << to;
      }
      // The picture was placed at (1, 1), so the top left pixel must stay untouched.
      EXPECT_EQ(dst.Get(0, 0), 0u);
      EXPECT_TRUE(dst.GuardsIntact()) << from << "->" << to;
    }
  }
}

TEST(PixelBufferCopy, DeeperSourceNeverOverrunsRows) {
  // A 32-bit picture into a narrow 8-bit buffer of another code family.
  TestBuffer src(8, 2, 11);
  src.FillPattern(9);
  // A source row holds 8 pixels of 4 bytes and a destination row is far shorter, so copying rows
  // byte for byte would run past its end. Only the guards are checked, not the pixels.
  TestBuffer dst(8, 2, 5);
  EXPECT_TRUE(src.buf.CopyTo(0, 0, dst.buf, nullptr));
  EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace
