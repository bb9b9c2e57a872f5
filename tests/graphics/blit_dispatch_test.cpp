/*
 * Checks the drawing of run-length coded pictures in two ways: hand-worked cases compare the
 * chosen export and its operands, and random rounds compare the resulting pixels with a plain
 * per-pixel model. Under the fixture, Record copies the operand globals into g_seen at each
 * observed blit, so a test has to read g_seen before its next call. ModelDraw is the reference for
 * plain drawing; ModelScaled first builds the scaled picture and then hands it to ModelDraw. Guard
 * checks on the buffers catch writes outside their pixels.
 */
#include "graphics/blit_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "blit/vandrel.h"
#include "graphics/picture_model.h"
#include "graphics/test_buffer.h"

using testing_pixels::ModelPicture;
using testing_pixels::ModelShare;
using testing_pixels::RandomPicture;
using testing_pixels::TestBuffer;

namespace {

// Right and bottom are exclusive, as ModelDraw's clip test shows: R(0, 0, 100, 100) covers columns
// and rows 0 to 99.
Rect R(int l, int t, int r, int b) {
  Rect x{};
  x.left = l;
  x.top = t;
  x.right = r;
  x.bottom = b;
  return x;
}

// What the observer saw at the last call.
struct Seen {
  // Counts observed blits since the last reset; a test that expects no drawing checks that it did
  // not move.
  int calls = 0;
  std::string name;
  const uint8_t* source = nullptr;
  uint8_t* dest = nullptr;
  int32_t incr = 0, height = 0, width = 0, left = 0, top = 0;
};
// Shared by Record and the tests, because the observer is a plain function with no other way to
// hand back what it saw. SetUp resets it for each fixture test.
Seen g_seen;

// Takes copies of the operands, so they can be checked after the blit has returned.
void Record(const BlitExport& e) {
  ++g_seen.calls;
  g_seen.name = e.name;
  g_seen.source = g_blt_source;
  g_seen.dest = g_blt_dest;
  g_seen.incr = g_blt_incr;
  g_seen.height = g_blt_height;
  g_seen.width = g_blt_width;
  g_seen.left = g_blt_left;
  g_seen.top = g_blt_top;
}

// Installs the observer for one test and removes it afterwards, so the tests outside this fixture
// run without it.
class BlitDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    SetBlitObserver(&Record);
  }
  void TearDown() override { SetBlitObserver(nullptr); }
};

// Makes a fully opaque picture of one value, with the first pixel of each row marked by its row
// number so that a test can tell which coded row or column landed where. The marks must be set
// before CodeRandomly, which turns the values into coded rows.
ModelPicture Solid(int w, int h, int bytes, int colourFormat, uint32_t value = 0x1234) {
  ModelPicture m;
  m.width = w;
  m.height = h;
  m.bytesPerPixel = bytes;
  m.colourFormat = colourFormat;
  m.values.assign(size_t(w) * h, value);
  m.opaque.assign(size_t(w) * h, true);
  for (int y = 0; y < h; ++y) m.values[size_t(y) * w] = 0x100 + y;  // mark each row
  std::mt19937 rng(1);
  testing_pixels::CodeRandomly(m, rng);
  return m;
}

TEST_F(BlitDispatch, LeftEdgeOperands) {
  TestBuffer t(100, 100, 8);
  ModelPicture m = Solid(10, 5, 2, 2);
  Rect clip = R(0, 0, 100, 100);
  ASSERT_TRUE(BlitPicture(m.Coded(), -3, 0, &t.buf, 0, &clip));
  EXPECT_EQ(g_seen.name, "Blit16BitClipAsm");
  // At x = -3 the first 3 of 10 pixels fall off the left edge, which leaves 7 to draw.
  EXPECT_EQ(g_seen.left, 3);
  EXPECT_EQ(g_seen.width, 7);
  // The step to the next row takes off the whole picture width, 10 pixels of 2 bytes, and not just
  // the 7 visible ones.
  EXPECT_EQ(g_seen.incr, t.buf.pitch - 20);

  ASSERT_TRUE(BlitPicture(m.Coded(), -3, 0, &t.buf, kModeMirror, &clip));
  EXPECT_EQ(g_seen.name, "Blit16BitHFlipClipAsm");
  // Mirrored, coded pixel 0 lands at column -3 + 9 = 6, so the hidden pixels are the last three
  // coded ones and nothing is skipped at the start.
  EXPECT_EQ(g_seen.left, 0);
  EXPECT_EQ(g_seen.width, 7);
  // A mirrored row is written from right to left, so the 20 bytes are added to get back to the
  // start of the next row.
  EXPECT_EQ(g_seen.incr, t.buf.pitch + 20);
  // Coded pixels 0-6 land from column 6 down to column 0.
  EXPECT_EQ(t.Get(6, 0), 0x100u);
  EXPECT_EQ(t.Get(0, 0), 0x1234u);
  EXPECT_EQ(t.Get(7, 0), 0u);
  EXPECT_TRUE(t.GuardsIntact());
}

TEST_F(BlitDispatch, RightEdgeOperands) {
  TestBuffer t(100, 100, 8);
  ModelPicture m = Solid(10, 5, 2, 2);
  Rect clip = R(0, 0, 100, 100);
  ASSERT_TRUE(BlitPicture(m.Coded(), 95, 0, &t.buf, 0, &clip));
  // Columns 95 to 99 are visible. Unmirrored, these are the first 5 coded pixels, so none is
  // skipped.
  EXPECT_EQ(g_seen.left, 0);
  EXPECT_EQ(g_seen.width, 5);
  ASSERT_TRUE(BlitPicture(m.Coded(), 95, 0, &t.buf, kModeMirror, &clip));
  // Mirrored, coded pixel 0 would land at column 104 and pixel 5 at column 99, so 5 pixels are
  // skipped before the first visible one.
  EXPECT_EQ(g_seen.left, 5);
  EXPECT_EQ(g_seen.width, 5);
  EXPECT_TRUE(t.GuardsIntact());
}

TEST_F(BlitDispatch, TopClipSkipsCodedRows) {
  for (int bytes : {2, 4}) {
    TestBuffer t(40, 40, bytes == 2 ? 8 : 11);
    ModelPicture m = Solid(6, 10, bytes, bytes == 2 ? 2 : 4);
    size_t fourRows = 0;
    // Coded rows differ in length, so the start of row 4 can't be calculated from the width.
    // Checking just four rows reports how many bytes they take up.
    ASSERT_TRUE(CheckCodedRows(m.rows.data(), m.rows.size(), 6, 4, bytes, &fourRows));
    Rect clip = R(0, 5, 40, 40);
    ASSERT_TRUE(BlitPicture(m.Coded(), 3, 1, &t.buf, 0, &clip));
    EXPECT_EQ(g_seen.source, m.rows.data() + fourRows);
    // The picture starts at row 1 and the clip at row 5, so 4 rows are skipped and 6 of the 10 are
    // left.
    EXPECT_EQ(g_seen.top, 4);
    EXPECT_EQ(g_seen.height, 6);
    EXPECT_EQ(g_seen.dest, t.At(3, 5));
    EXPECT_EQ(t.Get(3, 5), 0x104u);  // the fifth row's marker
    EXPECT_EQ(t.Get(3, 4), 0u);
  }
}

TEST_F(BlitDispatch, ExportChoiceAndRefusals) {
  ModelPicture p555 = Solid(4, 4, 2, 1), p565 = Solid(4, 4, 2, 2), p8 = Solid(4, 4, 1, 0),
               p32 = Solid(4, 4, 4, 4);
  TestBuffer b16(20, 20, 7), b8(20, 20, 4), b32(20, 20, 11), b24(20, 20, 9);
  // The picture's colour format decides between the 15Bit and 16Bit names: both pictures go to the
  // same buffer here. The format matters only when colours are mixed, so an opaque 555 picture
  // uses the plain 16-bit export.
  EXPECT_TRUE(BlitPicture(p555.Coded(), 2, 2, &b16.buf, 8, nullptr));
  EXPECT_EQ(g_seen.name, "Blit15BitTrans50Asm");
  EXPECT_TRUE(BlitPicture(p565.Coded(), 2, 2, &b16.buf, 8, nullptr));
  EXPECT_EQ(g_seen.name, "Blit16BitTrans50Asm");
  EXPECT_TRUE(BlitPicture(p555.Coded(), 2, 2, &b16.buf, 0, nullptr));
  EXPECT_EQ(g_seen.name, "Blit16BitAsm");
  // Bit 0 asks for the clipped export, bit 1 mirrors, and bits 2 and 3 give the share: 4 is
  // Trans25, 8 is Trans50 and 12 is Trans75.
  EXPECT_TRUE(BlitPicture(p555.Coded(), 2, 2, &b16.buf, 1 | 2 | 12, nullptr));
  EXPECT_EQ(g_seen.name, "Blit15BitHFlipClipTrans75Asm");
  EXPECT_TRUE(BlitPicture(p32.Coded(), 2, 2, &b32.buf, 4, nullptr));
  EXPECT_EQ(g_seen.name, "Blit32BitTrans25Asm");
  EXPECT_TRUE(BlitPicture(p8.Coded(), 2, 2, &b8.buf, 3, nullptr));
  EXPECT_EQ(g_seen.name, "Blit8BitHFlipClipAsm");

  // A refused call must return false before any export is reached, so the count has to stay as it
  // is.
  const int before = g_seen.calls;
  EXPECT_FALSE(BlitPicture(p8.Coded(), 2, 2, &b8.buf, 8, nullptr));      // see-through on 8 bits
  EXPECT_FALSE(BlitPicture(p565.Coded(), 2, 2, &b16.buf, 16, nullptr));  // bits above bit 3
  EXPECT_FALSE(BlitPicture(p565.Coded(), 2, 2, &b24.buf, 0, nullptr));   // no 24-bit exports
  EXPECT_FALSE(BlitPicture(p8.Coded(), 2, 2, &b16.buf, 0, nullptr));     // 1-byte pixels, 16 bits
  EXPECT_FALSE(BlitPicture(p32.Coded(), 2, 2, &b16.buf, 0, nullptr));
  EXPECT_FALSE(BlitPicture(p565.Coded(), 2, 2, &b32.buf, 0, nullptr));
  EXPECT_FALSE(BlitPicture(p565.Coded(), 2, 2, nullptr, 0, nullptr));
  EXPECT_EQ(g_seen.calls, before);
  for (TestBuffer* b : {&b16, &b8, &b32, &b24}) EXPECT_TRUE(b->GuardsIntact());

  EXPECT_EQ(SelectBlitExport(16, 16, 2), nullptr);
  EXPECT_EQ(SelectBlitExport(8, 4, 0), nullptr);
  EXPECT_EQ(SelectBlitExport(24, 0, 0), nullptr);
  // Mode 13 is 12 + 1: the 75 share with the clip bit and no mirroring.
  EXPECT_STREQ(SelectBlitExport(15, 13, 1)->name, "Blit15BitClipTrans75Asm");
}

TEST_F(BlitDispatch, HiddenPicturesDrawNothingAndSucceed) {
  TestBuffer t(30, 20, 8);
  ModelPicture m = Solid(8, 6, 2, 2);
  Rect clip = R(5, 5, 25, 15);
  // The first four places lie just outside the clip: at y = -1 the 6 rows end at row 4 and the
  // clip starts at 5, and at x = 25 the picture starts on the exclusive right edge. The others
  // would overflow an int if the picture's size were simply added to or taken from them.
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {10, -1}, {10, 15}, {-3, 8}, {25, 8}, {std::numeric_limits<int>::min(), 0},
           {std::numeric_limits<int>::max(), 0}, {0, std::numeric_limits<int>::max()},
           {0, std::numeric_limits<int>::min()}}) {
    EXPECT_TRUE(BlitPicture(m.Coded(), x, y, &t.buf, 0, &clip)) << x << "," << y;
    EXPECT_TRUE(BlitPicture(m.Coded(), x, y, &t.buf, 14, &clip)) << x << "," << y;
  }
  EXPECT_EQ(g_seen.calls, 0);
  // This clip lies wholly to the right of the 30-column buffer, so nothing is left once it is cut
  // to the buffer.
  Rect missing = R(40, 0, 50, 10);
  EXPECT_TRUE(BlitPicture(m.Coded(), 0, 0, &t.buf, 0, &missing));
  EXPECT_EQ(g_seen.calls, 0);
  CodedPicture empty;
  EXPECT_TRUE(BlitPicture(empty, 0, 0, &t.buf, 0, nullptr));
  EXPECT_TRUE(t.GuardsIntact());
}

TEST_F(BlitDispatch, EndingAtClipRightTakesClippedPathWithSamePicture) {
  std::mt19937 rng(5);
  ModelPicture m = RandomPicture(9, 4, 2, 2, rng);
  TestBuffer a(20, 10, 8), b(20, 10, 8);
  Rect clip = R(0, 0, 20, 10);
  // 11 + 9 = 20 is exactly the clip's right edge. Nothing is cut off, yet the clipped export is
  // chosen, so the pixels are compared with a draw that has no clip.
  ASSERT_TRUE(BlitPicture(m.Coded(), 11, 2, &a.buf, 0, &clip));
  EXPECT_EQ(g_seen.name, "Blit16BitClipAsm");
  ASSERT_TRUE(BlitPicture(m.Coded(), 11, 2, &b.buf, 0, nullptr));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(a.Get(x, y), b.Get(x, y));
}

// Straightforward per-pixel model: every opaque picture pixel that lands
// inside the clip (cut to the buffer) is blended into the buffer.
void ModelDraw(const ModelPicture& m, int x, int y, TestBuffer& t, uint32_t mode, const Rect* clip) {
  // Cutting the clip to the buffer first keeps each Get and Set below within bounds, even when the
  // caller's clip is larger.
  Rect c = R(0, 0, t.buf.width, t.buf.height);
  if (clip) c.ClipTo(*clip);
  // Bit 0 is not looked at, because the model clips in any case.
  const bool mirror = mode & 2;
  const uint32_t level = mode & 12;
  for (int py = 0; py < m.height; ++py)
    for (int px = 0; px < m.width; ++px) {
      if (!m.opaque[size_t(py) * m.width + px]) continue;
      // Mirroring puts the first pixel at x + width - 1. The sums are done in 64 bits so that
      // extreme positions do not overflow.
      int64_t dx = int64_t{x} + (mirror ? m.width - 1 - px : px), dy = int64_t{y} + py;
      if (dx < c.left || dx >= c.right || dy < c.top || dy >= c.bottom) continue;
      uint32_t s = m.values[size_t(py) * m.width + px];
      uint32_t d = t.Get(static_cast<int>(dx), static_cast<int>(dy));
      t.Set(static_cast<int>(dx), static_cast<int>(dy),
            ModelShare(m.bytesPerPixel, m.colourFormat == 1, level, s, d));
    }
}

TEST_F(BlitDispatch, MatchesPerPixelModelEverywhere) {
  std::mt19937 rng(2024);
  // Buffer format code, then bytes per pixel and colour format of a picture that suits it. The
  // five rows take turns, so each gets 80 of the 400 rounds.
  struct Depth {
    int code, bytes, colourFormat;
  } depths[] = {{4, 1, 0}, {7, 2, 1}, {8, 2, 2}, {11, 4, 4}, {12, 4, 5}};
  for (int iter = 0; iter < 400; ++iter) {
    const Depth& d = depths[iter % 5];
    const int bw = 10 + static_cast<int>(rng() % 30), bh = 5 + static_cast<int>(rng() % 20);
    // Widths go up to 300, more than the 127 pixels one run can hold, so long rows need several
    // runs.
    ModelPicture m = RandomPicture(1 + static_cast<int>(rng() % 300), 1 + static_cast<int>(rng() % 12),
                                   d.bytes, d.colourFormat, rng);
    TestBuffer got(bw, bh, d.code), want(bw, bh, d.code);
    // Both buffers start from the same pattern, so see-through modes have something to mix with
    // and a stray write shows as a difference.
    got.FillPattern(iter);
    want.FillPattern(iter);
    // x runs from 5 columns beyond hidden on the left to bw + 4, so pictures fall inside, across
    // and wholly outside the buffer.
    const int x = static_cast<int>(rng() % (bw + m.width + 10)) - m.width - 5;
    const int y = static_cast<int>(rng() % (bh + m.height + 6)) - m.height - 3;
    Rect clipStore;
    const Rect* clip = nullptr;
    if (rng() % 3) {
      // Sometimes larger than the buffer on some side.
      clipStore = R(static_cast<int>(rng() % 12) - 4, static_cast<int>(rng() % 8) - 3,
                    bw - 6 + static_cast<int>(rng() % 12), bh - 4 + static_cast<int>(rng() % 8));
      clip = &clipStore;
    }
    uint32_t mode = rng() % 16;
    // See-through modes are refused for 1-byte pictures, so only the clip and mirror bits are
    // kept.
    if (d.bytes == 1) mode &= 3;
    g_seen = Seen{};
    ASSERT_TRUE(BlitPicture(m.Coded(), x, y, &got.buf, mode, clip));
    ModelDraw(m, x, y, want, mode, clip);
    for (int yy = 0; yy < bh; ++yy)
      for (int xx = 0; xx < bw; ++xx)
        ASSERT_EQ(got.Get(xx, yy), want.Get(xx, yy))
            << "iter " << iter << " at " << xx << "," << yy << " mode " << mode << " pos " << x << ","
            << y << " export " << g_seen.name;
    ASSERT_TRUE(got.GuardsIntact()) << "iter " << iter;
    // A picture that is wholly hidden reaches no export and leaves the name empty, so there is
    // nothing to check then.
    if (g_seen.calls) {
      const std::string& n = g_seen.name;
      EXPECT_EQ(n.find("HFlip") != std::string::npos, (mode & 2) != 0) << n;
      // Indexed by bits 2 and 3 of the mode: mode 8 gives 2, which is Trans50.
      const char* share[] = {"", "Trans25", "Trans50", "Trans75"};
      if (mode & 12) EXPECT_NE(n.find(share[(mode >> 2) & 3]), std::string::npos) << n;
      else EXPECT_EQ(n.find("Trans"), std::string::npos) << n;
      EXPECT_EQ(n.find("15Bit") != std::string::npos, d.colourFormat == 1 && (mode & 12)) << n;
    }
  }
}

TEST(CodedRows, Check) {
  // A byte from 1 to 127 starts that many opaque pixels, 0x80 + n skips n pixels, and 0 ends the
  // row. The first case reads as 2 pixels of 2 bytes, 1 skipped pixel and the end, which makes
  // exactly 3. A skip of zero pixels is allowed, as the second case shows.
  struct Case {
    std::vector<uint8_t> rows;
    int w, h, bytes;
    bool ok;
  } cases[] = {
      {{0x02, 1, 2, 3, 4, 0x81, 0}, 3, 1, 2, true},
      {{0x80, 0x83, 0, 0x83, 0}, 3, 2, 2, true},
      {{0x84, 0}, 3, 1, 2, false},             // runs over the width
      {{0x82, 0}, 3, 1, 2, false},             // runs under the width
      {{0x02, 1, 2, 3}, 2, 1, 2, false},       // opaque data cut short
      {{0x83}, 3, 1, 2, false},                // row never ends
      {{0x83, 0}, 3, 2, 2, false},             // a row missing
      {{0}, 0, 1, 4, true},
      {{}, 5, 0, 2, true},
      {{0x83, 0}, 3, 1, 3, false},             // no 3-byte pictures
      {{0x7F}, -1, 1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckCodedRows(c.rows.data(), c.rows.size(), c.w, c.h, c.bytes), c.ok)
        << c.w << "x" << c.h;
  }
}

// The scaled copy as its accumulators describe it, one scaled pixel at a
// time; then placed, mirrored and clipped like any picture.
void ModelScaled(const ModelPicture& m, int x, int y, TestBuffer& t, uint32_t mode, float scale,
                 const Rect* clip) {
  // Rounds to the nearest whole size: 12 columns at 0.05 give 0.6, which becomes 1, while 4
  // columns give 0.2, which becomes 0 and draws nothing.
  const int sw = static_cast<int>(m.width * double(scale) + 0.5);
  const int sh = static_cast<int>(m.height * double(scale) + 0.5);
  if (sw < 1 || sh < 1) return;
  ModelPicture s;
  s.width = sw;
  s.height = sh;
  s.bytesPerPixel = 2;
  s.colourFormat = m.colourFormat;
  s.values.resize(size_t(sw) * sh);
  s.opaque.resize(size_t(sw) * sh);
  // Starting at half the source height samples near the middle of each step. For 4 rows scaled to
  // 2, the accumulator starts at 2 and gives source rows 1 and 3. It stays below sh * height in
  // total, so srcRow never reaches the source height.
  int accRow = m.height / 2, srcRow = 0;
  for (int j = 0; j < sh; ++j) {
    while (accRow >= sh) {
      ++srcRow;
      accRow -= sh;
    }
    int acc = m.width / 2, srcCol = 0;
    for (int i = 0; i < sw; ++i) {
      while (acc >= sw) {
        ++srcCol;
        acc -= sw;
      }
      s.values[size_t(j) * sw + i] = m.values[size_t(srcRow) * m.width + srcCol];
      s.opaque[size_t(j) * sw + i] = m.opaque[size_t(srcRow) * m.width + srcCol];
      acc += m.width;
    }
    accRow += m.height;
  }
  // Mirroring and clipping come after scaling, so they act on scaled pixels. ModelDraw reads only
  // the values and opaque flags, so the copy needs no coded rows.
  ModelDraw(s, x, y, t, mode, clip);
}

TEST(BlitScaled, MatchesAccumulatorModelAtEveryEdge) {
  std::mt19937 rng(77);
  for (int iter = 0; iter < 600; ++iter) {
    const bool is555 = iter % 2;
    const int bw = 8 + static_cast<int>(rng() % 40), bh = 6 + static_cast<int>(rng() % 30);
    ModelPicture m = RandomPicture(1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 30), 2,
                                   is555 ? 1 : 2, rng);
    const float scales[] = {1.0f, 2.0f, 0.5f, 0.3f, 1.7f, 3.25f, 0.05f, 0.99f};
    const float scale = scales[rng() % 8];
    // The scaled size is needed here to spread the positions over the buffer and a little past
    // each side of it.
    const int sw = static_cast<int>(m.width * double(scale) + 0.5);
    const int sh = static_cast<int>(m.height * double(scale) + 0.5);
    const int x = static_cast<int>(rng() % (bw + sw + 6)) - sw - 3;
    const int y = static_cast<int>(rng() % (bh + sh + 6)) - sh - 3;
    Rect clipStore;
    const Rect* clip = nullptr;
    if (rng() % 3) {
      clipStore = R(static_cast<int>(rng() % 10) - 4, static_cast<int>(rng() % 8) - 3,
                    bw - 5 + static_cast<int>(rng() % 10), bh - 4 + static_cast<int>(rng() % 8));
      clip = &clipStore;
    }
    const uint32_t mode = rng() % 16;
    TestBuffer got(bw, bh, is555 ? 7 : 8), want(bw, bh, is555 ? 7 : 8);
    got.FillPattern(iter);
    want.FillPattern(iter);
    ASSERT_TRUE(BlitPictureScaled(m.Coded(), x, y, &got.buf, mode, scale, clip));
    // The model has no use for the clip bit, so only the mirror and share bits are passed on.
    ModelScaled(m, x, y, want, mode & 14, scale, clip);
    for (int yy = 0; yy < bh; ++yy)
      for (int xx = 0; xx < bw; ++xx)
        ASSERT_EQ(got.Get(xx, yy), want.Get(xx, yy))
            << "iter " << iter << " at " << xx << "," << yy << " scale " << scale << " mode " << mode;
    ASSERT_TRUE(got.GuardsIntact()) << iter;
  }
}

TEST(BlitScaled, KnownScales) {
  // 4 x 4 picture, pixel value 10 * row + column.
  ModelPicture m;
  m.width = m.height = 4;
  m.bytesPerPixel = 2;
  m.colourFormat = 2;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The added 1 keeps the first pixel different from the 0 of an untouched buffer.
      m.values.push_back(static_cast<uint32_t>(1 + 10 * y + x));
      m.opaque.push_back(true);
    }
  std::mt19937 rng(3);
  testing_pixels::CodeRandomly(m, rng);

  TestBuffer half(4, 4, 8);
  ASSERT_TRUE(BlitPictureScaled(m.Coded(), 0, 0, &half.buf, 0, 0.5f, nullptr));
  // The value is 1 + 10 * 1 + 1 = 12; the next column sampled is 3, which gives 14.
  EXPECT_EQ(half.Get(0, 0), 12u);  // row 1, column 1
  EXPECT_EQ(half.Get(1, 0), 14u);
  EXPECT_EQ(half.Get(0, 1), 32u);
  EXPECT_EQ(half.Get(2, 0), 0u);

  TestBuffer twice(8, 8, 8);
  ASSERT_TRUE(BlitPictureScaled(m.Coded(), 0, 0, &twice.buf, 0, 2.0f, nullptr));
  // Each source pixel fills a 2 x 2 block: (5, 2) shows row 1, column 2, which is 13.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(twice.Get(x, y), 1u + 10 * (y / 2) + x / 2);

  TestBuffer one(6, 6, 8), plain(6, 6, 8);
  ASSERT_TRUE(BlitPictureScaled(m.Coded(), 1, 1, &one.buf, 0, 1.0f, nullptr));
  ASSERT_TRUE(BlitPicture(m.Coded(), 1, 1, &plain.buf, 0, nullptr));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(one.Get(x, y), plain.Get(x, y));
}

TEST(BlitScaled, RefusalsAndWildScales) {
  std::mt19937 rng(4);
  ModelPicture m = RandomPicture(12, 9, 2, 2, rng);
  ModelPicture m8 = RandomPicture(12, 9, 1, 0, rng);
  TestBuffer t16(30, 20, 8), t32(30, 20, 11), t8(30, 20, 4);
  // Scaling takes 2-byte pictures on 16-bit buffers only, and the mode limit is the same as for
  // unscaled drawing.
  EXPECT_FALSE(BlitPictureScaled(m.Coded(), 0, 0, &t32.buf, 0, 1.5f, nullptr));
  EXPECT_FALSE(BlitPictureScaled(m8.Coded(), 0, 0, &t8.buf, 0, 1.5f, nullptr));
  EXPECT_FALSE(BlitPictureScaled(m8.Coded(), 0, 0, &t16.buf, 0, 1.5f, nullptr));
  EXPECT_FALSE(BlitPictureScaled(m.Coded(), 0, 0, &t16.buf, 16, 1.5f, nullptr));
  // None of these scales gives a copy with a drawable size, which counts as success with nothing
  // drawn.
  for (float s : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), 1e-9f}) {
    EXPECT_TRUE(BlitPictureScaled(m.Coded(), 3, 3, &t16.buf, 0, s, nullptr));
  }
  // Covers the refused calls on this buffer as well: neither they nor the empty scales may have
  // left a pixel behind.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) EXPECT_EQ(t16.Get(x, y), 0u);
  // Enormous scales are cut to the buffer; far-off positions do not overflow.
  EXPECT_TRUE(BlitPictureScaled(m.Coded(), -1000000, -1000000, &t16.buf, 6, 1e30f, nullptr));
  EXPECT_TRUE(BlitPictureScaled(m.Coded(), std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max(), &t16.buf, 2, 1e5f, nullptr));
  EXPECT_TRUE(BlitPictureScaled(m.Coded(), std::numeric_limits<int>::max(), 0, &t16.buf, 2, 50.0f, nullptr));
  EXPECT_TRUE(t16.GuardsIntact());
}

}  // namespace
