/*
 * Checks Image against pictures whose content is known beforehand. The file tests build a Picture,
 * code it with the wtbuild writers, read it back through Image and compare what lands in a
 * TestBuffer with the source pixels. Other tests write the coded rows by hand, so that a single
 * run byte or converted pixel can be checked by value. A coded row is a chain of run bytes closed
 * by 0: 1 to 0x7F is followed by that many opaque pixels, and 0x80 upward skips as many
 * transparent pixels as its low seven bits say.
 */
#include "graphics/resources/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "core/file.h"
#include "graphics/test_buffer.h"
#include "tools/wtbuild/qwi.h"

namespace fs = std::filesystem;
using testing_pixels::TestBuffer;
using wtbuild::Bytes;
using wtbuild::Picture;
using wtbuild::QwiOptions;
using wtbuild::Rgba;

namespace {

// Gives each test a directory of its own, named after the running test, so that equal file names
// in two tests cannot meet. SetUp creates it empty and TearDown removes it again.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("WT_TEST_TMP");
    fs::path top = base ? fs::path(base) : fs::temp_directory_path();
    root = top / (std::string("image_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Put(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(wtbuild::WriteFile(root, name, bytes));
    return (root / name).string();
  }
  fs::path root;
};

// A picture with transparent pixels (alpha 0 and the key colour), runs
// longer than 127 and varied colours.
Picture TestPicture(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Values in braces are evaluated from left to right, which keeps the order of the four draws
      // fixed. Setting the lowest bit makes alpha at least 1, so alpha 0 comes from the rules
      // below and not by chance.
      Rgba c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
             static_cast<uint8_t>(rng() | 1)};
      if ((x / 7 + y) % 4 == 0) c.a = 0;
      // One run byte counts up to 127 pixels. A row 300 wide has 149 transparent pixels here, x
      // 151 to 299, so the coder has to split them into more than one run.
      if (x > 150 && y == 1) c.a = 0;  // a long transparent stretch
      // Placed last so that it overrides alpha 0: these pixels have alpha 255 and are transparent
      // by colour alone.
      if ((x + y) % 11 == 0) c = Rgba{255, 0, 255, 255};  // the key
      p.At(x, y) = c;
    }
  return p;
}

QwiOptions Options(int colourFormat) {
  QwiOptions o;
  o.colourFormat = colourFormat;
  o.key = Rgba{255, 0, 255, 255};
  return o;
}

// Picks a TestBuffer code whose pixel size suits the colour format, because Blit refuses a buffer
// of another size. Formats 2 and 3 share code 8, as both take two bytes per pixel; the default
// serves format 5.
int CodeFor(int colourFormat) {
  switch (colourFormat) {
    case 0: return 4;
    case 1: return 7;
    case 3: return 8;
    case 2: return 8;
    case 4: return 11;
    default: return 12;
  }
}

// Draws the image on a background of 0x5A bytes and checks every pixel
// against the source picture and its coding.
void ExpectPixelsMatch(const Image& image, const Picture& p, const wtbuild::QwiImage& q,
                       int colourFormat) {
  TestBuffer t(p.width, p.height, CodeFor(colourFormat));
  for (int y = 0; y < p.height; ++y) std::memset(t.Row(y), 0x5A, size_t(p.width) * t.Bytes());
  ASSERT_TRUE(image.Blit(0, 0, &t.buf, nullptr));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Rgba c = p.At(x, y);
      const bool opaque = c.a != 0 && !(c.r == 255 && c.g == 0 && c.b == 255);
      ASSERT_EQ(image.IsOpaqueAt(x, y), opaque) << x << "," << y;
      uint32_t want;
      if (!opaque) {
        want = t.Bytes() == 1 ? 0x5Au : t.Bytes() == 2 ? 0x5A5Au : 0x5A5A5A5Au;
      } else if (colourFormat == 0) {
        // The buffer holds palette indices for format 0, so the colour is looked up for its index,
        // taking the first match. The search relies on the colour being in q.palette, as q was
        // made from this same picture.
        want = 0;
        while (!(q.palette[want].r == c.r && q.palette[want].g == c.g && q.palette[want].b == c.b)) ++want;
      } else {
        want = wtbuild::QwiPackPixel(c, colourFormat);
      }
      ASSERT_EQ(t.Get(x, y), want) << "format " << colourFormat << " at " << x << "," << y;
    }
  EXPECT_TRUE(t.GuardsIntact());
}

TEST_F(ImageFiles, EveryColourFormatRoundTripsInEveryForm) {
  for (int cf = 0; cf <= 5; ++cf) {
    Picture p = TestPicture(cf == 0 ? 40 : 300, 5, 10 + cf);
    if (cf == 0) {  // keep within 256 colours
      // Keeping 3, 2 and 1 bits leaves at most 8 x 4 x 2 = 64 colours. The mask also turns key
      // pixels into (0xE0, 0, 0x80), which is no longer the key, so in format 0 alpha 0 alone
      // makes a pixel transparent.
      for (auto& px : p.pixels) px.r &= 0xE0, px.g &= 0xC0, px.b &= 0x80;
    }
    QwiOptions o = Options(cf);
    o.spare = 77;
    wtbuild::QwiImage q = wtbuild::MakeQwi(p, o);
    const std::string path = Put("f" + std::to_string(cf) + ".qwi", wtbuild::WriteQwi(q));

    Image a;
    ASSERT_TRUE(a.LoadFromPath(path.c_str(), nullptr)) << cf;
    EXPECT_EQ(a.GetWidth(), p.width);
    EXPECT_EQ(a.GetHeight(), 5);
    EXPECT_EQ(a.ColourFormat(), cf);
    EXPECT_EQ(a.BytesPerPixel(), wtbuild::QwiBytesPerPixel(cf));
    EXPECT_EQ(a.GetDataSize(), static_cast<int>(q.data.size()));
    EXPECT_EQ(a.GetSpare(), 77);
    EXPECT_EQ(a.GetColourKey().red, 255);
    EXPECT_EQ(a.GetColourKey().blue, 255);
    EXPECT_TRUE(a.HasCodedRows());
    EXPECT_EQ(std::memcmp(a.GetData(), q.data.data(), q.data.size()), 0);
    ASSERT_EQ(a.GetPalette() != nullptr, cf == 0);
    if (cf == 0) {
      for (int i = 0; i < 256; ++i) EXPECT_EQ(a.GetPalette()[i].red, q.palette[i].r);
    }
    ExpectPixelsMatch(a, p, q, cf);

    Image b;
    File stream;
    ASSERT_TRUE(b.LoadFromPathSkipPalette(path.c_str(), &stream));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(b.GetPalette(), nullptr);
    EXPECT_EQ(b.GetDataSize(), a.GetDataSize());
    EXPECT_EQ(std::memcmp(b.GetData(), a.GetData(), q.data.size()), 0);

    Image c;
    const std::string raw = Put("r" + std::to_string(cf) + ".bin", wtbuild::WriteQwiRaw(q));
    File rawFile;
    ASSERT_TRUE(rawFile.Open(raw.c_str(), "rb"));
    ASSERT_TRUE(c.ReadRaw(&rawFile));
    // The palette is absent here even for format 0, yet the pixel check below still works, because
    // drawing copies indices and does not look colours up.
    EXPECT_EQ(c.GetPalette(), nullptr);
    ExpectPixelsMatch(c, p, q, cf);

    Bytes bytes = wtbuild::WriteQwi(q);
    Image d;
    size_t used = 0;
    ASSERT_TRUE(d.ReadFromMemory(bytes.data(), bytes.size(), Image::Form::kSkipPalette, &used));
    // The count has to take in a skipped palette too, or a caller stepping through a larger block
    // by it would start the next record in the wrong place.
    EXPECT_EQ(used, bytes.size());
  }
}

// What a builder-made picture of colour format `from` holds after
// SetFormat(to): the colour format it ends in and each pixel's value.
struct Converted {
  int colourFormat;
  uint32_t (*value)(Rgba c);
};

// States the expected outcome as a table of its own, apart from Image's code. It covers sources 1,
// 2, 4 and 5; the last line takes 1 for granted, so another source would get the answers for
// 5-5-5.
Converted AfterConversion(int from, int to) {
  using wtbuild::QwiPackPixel;
  auto p555 = [](Rgba c) { return QwiPackPixel(c, 1); };
  auto p565 = [](Rgba c) { return QwiPackPixel(c, 2); };
  auto p4444 = [](Rgba c) { return QwiPackPixel(c, 3); };
  auto pBgra = [](Rgba c) { return QwiPackPixel(c, 4); };
  auto pRgba = [](Rgba c) { return QwiPackPixel(c, 5); };
  // 5-5-5 widened to 5-6-5: the new lowest green bit is 0.
  auto p555As565 = [](Rgba c) {
    // Green 0xFF has 63 in its top six bits; after the mask it has 62, which is the 5-bit 31
    // shifted up by one.
    c.g &= 0xF8;
    return QwiPackPixel(c, 2);
  };
  if (from == 4 || from == 5) {
    switch (to) {
      case 1: return {1, p555};
      case 2: return {2, p565};
      case 3: return {3, p4444};
      case 5: return {5, pRgba};
      // This also holds for a source of format 5: with target 0 or 6 it is expected to end in 4
      // and not to stay as it was.
      default: return {4, pBgra};  // 4, and targets without a step
    }
  }
  if (from == 2) return to == 1 ? Converted{1, p555} : Converted{2, p565};
  // from 5-5-5: anything but itself first becomes 5-6-5.
  return to == 1 ? Converted{1, p555} : Converted{2, p555As565};
}

TEST_F(ImageFiles, BuilderPicturesConvertToEveryFormat) {
  for (int from : {1, 2, 4, 5}) {
    for (int to = 0; to <= 6; ++to) {
      Picture p = TestPicture(150, 3, 40 + from);
      wtbuild::QwiImage q = wtbuild::MakeQwi(p, Options(from));
      const std::string path = Put("c.qwi", wtbuild::WriteQwi(q));
      Image a;
      ASSERT_TRUE(a.LoadFromPath(path.c_str(), nullptr));
      a.SetFormat(to);
      const Converted want = AfterConversion(from, to);
      ASSERT_EQ(a.ColourFormat(), want.colourFormat) << from << "->" << to;
      ASSERT_EQ(a.BytesPerPixel(), wtbuild::QwiBytesPerPixel(want.colourFormat));
      // Drawn straight into a buffer of the matching depth, every opaque
      // pixel holds the converted colour.
      TestBuffer t(p.width, p.height, a.BytesPerPixel() == 2 ? 8 : 11);
      ASSERT_TRUE(a.Blit(0, 0, &t.buf, nullptr));
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const Rgba c = p.At(x, y);
          const bool opaque = c.a != 0 && !(c.r == 255 && c.g == 0 && c.b == 255);
          ASSERT_EQ(a.IsOpaqueAt(x, y), opaque);
          ASSERT_EQ(t.Get(x, y), opaque ? want.value(c) : 0u) << from << "->" << to << " at " << x;
        }
    }
  }
}

TEST_F(ImageFiles, RecordsFollowOneAnotherInOneStream) {
  Picture p1 = TestPicture(9, 3, 1), p2 = TestPicture(4, 6, 2);
  for (auto& px : p1.pixels) px.r &= 0xC0, px.g &= 0xC0, px.b &= 0xC0;
  // The first record is in format 0 so that it carries a palette, which ReadSkipPalette has to
  // pass over to reach the second record.
  Bytes both = wtbuild::WriteQwi(wtbuild::MakeQwi(p1, Options(0)));
  Bytes second = wtbuild::WriteQwi(wtbuild::MakeQwi(p2, Options(2)));
  both.insert(both.end(), second.begin(), second.end());
  // A marker after the last record: reading it as the next byte proves that the second read
  // stopped exactly at its end.
  both.push_back(0xEE);
  const std::string path = Put("two.bin", both);
  File f;
  ASSERT_TRUE(f.Open(path.c_str(), "rb"));
  Image a, b;
  ASSERT_TRUE(a.ReadSkipPalette(&f));
  ASSERT_TRUE(b.ReadSkipPalette(&f));
  EXPECT_EQ(a.GetWidth(), 9);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(f.ReadByte(), 0xEE);
}

TEST_F(ImageFiles, RefusedRecordKeepsTheStreamAligned) {
  Picture p = TestPicture(6, 2, 8);
  const Bytes good = wtbuild::WriteQwi(wtbuild::MakeQwi(p, Options(2)));
  // Offsets 6, 10 and 18 are the width, the height and the format word. The data size at 22 stays
  // whole in these cases, so the end of the refused record can still be found.
  for (auto [at, value] : std::vector<std::pair<size_t, uint32_t>>{
           {6, 0xFFFFFFFF}, {6, 7}, {18, 0x44}, {10, 0x7FFFFFFF}}) {
    Bytes both = good;
    for (int i = 0; i < 4; ++i) both[at + i] = static_cast<uint8_t>(value >> (8 * i));
    both.insert(both.end(), good.begin(), good.end());
    const std::string path = Put("pair.bin", both);
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), "rb"));
    Image a, b;
    EXPECT_FALSE(a.ReadSkipPalette(&f));
    EXPECT_TRUE(b.ReadSkipPalette(&f)) << at;
    EXPECT_EQ(b.GetWidth(), 6);
  }
}

TEST_F(ImageFiles, MissingFileFails) {
  Image a;
  EXPECT_FALSE(a.LoadFromPath((root / "nothing.qwi").string().c_str(), nullptr));
  EXPECT_FALSE(a.LoadFromPathSkipPalette((root / "nothing.qwi").string().c_str(), nullptr));
  EXPECT_FALSE(a.LoadFromPath(nullptr, nullptr));
}

TEST_F(ImageFiles, TruncatedFilesFailAtEveryLength) {
  for (int cf : {0, 2, 4}) {
    Picture p = TestPicture(20, 4, 3);
    for (auto& px : p.pixels) px.r &= 0xC0, px.g &= 0xC0, px.b &= 0xC0;
    Bytes full = wtbuild::WriteQwi(wtbuild::MakeQwi(p, Options(cf)));
    for (size_t n = 0; n < full.size(); ++n) {
      // A fresh copy of just n bytes, so that a read past the cut leaves the allocation, where a
      // memory checker can see it, and does not quietly find the rest of the file.
      Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
      Image a;
      EXPECT_FALSE(a.ReadFromMemory(cut.data(), cut.size(), Image::Form::kWithPalette)) << n;
      EXPECT_FALSE(a.ReadFromMemory(cut.data(), cut.size(), Image::Form::kSkipPalette)) << n;
      EXPECT_EQ(a.GetData(), nullptr);
    }
    // And once through a real file.
    Bytes cut(full.begin(), full.end() - 1);
    Image a;
    EXPECT_FALSE(a.LoadFromPath(Put("cut.qwi", cut).c_str(), nullptr));
    EXPECT_FALSE(a.LoadFromPathSkipPalette(Put("cut.qwi", cut).c_str(), nullptr));
  }
}

// Writes a 32-bit little-endian field into a file image.
void Poke(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(ImageRead, InconsistentFilesFail) {
  Picture p = TestPicture(10, 3, 4);
  const Bytes good = wtbuild::WriteQwi(wtbuild::MakeQwi(p, Options(2)));
  // Each case damages one field of a valid file. In the format word at 18 the low five bits are
  // the bytes per pixel and the next five the colour format: the valid 0x42 is format 2 with two
  // bytes, 0x41 claims one byte, 0x44 four, and 0xC2 is colour format 6. The rows start at byte
  // 30, so the file size less 31 is one byte short.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"negative width", 6, 0xFFFFFFFF},
      {"wider than the rows", 6, 11},
      {"narrower than the rows", 6, 9},
      {"huge width", 6, 0x7FFFFFFF},
      {"negative height", 10, 0xFFFFFFFE},
      {"more rows than coded", 10, 4},
      {"huge height", 10, 0x10000000},
      {"bytes per pixel disagree", 18, 0x41},
      {"four-byte pixels in 5-6-5", 18, 0x44},
      {"unknown colour format", 18, 0xC2},
      {"negative data size", 22, 0x80000000},
      {"data size past the end", 22, static_cast<uint32_t>(good.size())},
      {"data size too short", 22, static_cast<uint32_t>(good.size() - 31)},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    Poke(b, c.at, c.value);
    Image a;
    EXPECT_FALSE(a.ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette)) << c.what;
    EXPECT_EQ(a.GetData(), nullptr) << c.what;
    EXPECT_EQ(a.GetWidth(), 0) << c.what;
  }
  // A run that overshoots the row inside otherwise valid bytes.
  Bytes b = good;
  // Byte 30 is the first run byte. 0x7F announces 127 opaque pixels in a row of 10.
  b[30] = 0x7F;
  Image a;
  EXPECT_FALSE(a.ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette));
}

TEST(ImageRead, WrongSignatureKeepsThePicture) {
  Picture p = TestPicture(10, 3, 4);
  Bytes good = wtbuild::WriteQwi(wtbuild::MakeQwi(p, Options(2)));
  Image a;
  ASSERT_TRUE(a.ReadFromMemory(good.data(), good.size(), Image::Form::kWithPalette));
  Bytes bad = good;
  // Byte 5 lies ahead of the width field at 6, in the signature. Unlike a damaged field, a wrong
  // signature has to be noticed before the old picture is given up.
  bad[5] = 'K';
  EXPECT_FALSE(a.ReadFromMemory(bad.data(), bad.size(), Image::Form::kWithPalette));
  EXPECT_EQ(a.GetWidth(), 10);
  EXPECT_NE(a.GetData(), nullptr);
  EXPECT_TRUE(a.IsOpaqueAt(7, 0));
  EXPECT_FALSE(a.IsOpaqueAt(1, 0));
}

TEST(ImageRead, PlainPaletteRowsLoadButNeverDraw) {
  // Ground textures: colour format 0 with width x height index bytes.
  wtbuild::QwiImage q;
  q.width = 4;
  q.height = 4;
  q.format = 0x01;
  q.palette.assign(256, Rgba{1, 2, 3, 0});
  // Sixteen bytes are exactly 4 x 4 indices. Read as a run byte, 0x85 would skip five pixels in a
  // row of four, so the data cannot pass for coded rows.
  q.data.assign(16, 0x85);
  Bytes b = wtbuild::WriteQwi(q);
  Image a;
  ASSERT_TRUE(a.ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette));
  EXPECT_FALSE(a.HasCodedRows());
  EXPECT_TRUE(a.HasPlainRows());
  EXPECT_FALSE(a.IsOpaqueAt(0, 0));
  TestBuffer t(8, 8, 4);
  EXPECT_TRUE(a.Blit(0, 0, &t.buf, nullptr));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(t.Get(x, y), 0u);
  a.SetFormat(2);
  EXPECT_EQ(a.ColourFormat(), 0);
  // Animation cels and tile pictures are always drawn: plain rows fail there.
  Image c;
  EXPECT_FALSE(c.ReadFromMemory(b.data(), b.size(), Image::Form::kSkipPalette));
}

// An image made of given coded rows.
std::unique_ptr<Image> FromRows(int w, int h, uint32_t format, const std::vector<uint8_t>& rows) {
  wtbuild::QwiImage q;
  q.width = w;
  q.height = h;
  q.format = format;
  q.data = rows;
  q.palette.assign(256, Rgba{});
  Bytes b = wtbuild::WriteQwi(q);
  auto img = std::make_unique<Image>();
  EXPECT_TRUE(img->ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette));
  return img;
}

TEST(ImageFormat, Conversions) {
  // 5-6-5 to 5-5-5 and back: same size, lowest green bit lost.
  auto ap = FromRows(2, 1, 0x42, {0x02, 0xFF, 0xFF, 0xE0, 0x07, 0});
  Image& a = *ap;
  a.SetFormat(1);
  EXPECT_EQ(a.ColourFormat(), 1);
  EXPECT_EQ(a.GetDataSize(), 6);
  EXPECT_EQ(a.GetData()[1] | a.GetData()[2] << 8, 0x7FFF);
  EXPECT_EQ(a.GetData()[3] | a.GetData()[4] << 8, 0x03E0);
  // The lost bit comes back as 0: green 31 widens to 62, so white returns as 0xFFDF and not
  // 0xFFFF.
  a.SetFormat(2);
  EXPECT_EQ(a.ColourFormat(), 2);
  EXPECT_EQ(a.GetData()[1] | a.GetData()[2] << 8, 0xFFDF);

  // 32-bit to 5-6-5 compacts 10 bytes to 6.
  auto bp = FromRows(2, 1, 0x84 | 0x400, {0x02, 0xFF, 0x00, 0x80, 0x11, 0x08, 0xFC, 0xF8, 0x22, 0});
  Image& b = *bp;
  b.SetFormat(2);
  EXPECT_EQ(b.GetDataSize(), 6);
  EXPECT_EQ(b.GetFormat(), 0x442u);  // bits above the low ten kept
  // Format 4 stores blue, green, red, alpha. The pixel FF 00 80 11 gives red 0x80 >> 3 = 16, green
  // 0 and blue 31, so 0x801F; alpha is dropped.
  EXPECT_EQ(b.GetData()[1] | b.GetData()[2] << 8, (0x80 >> 3) << 11 | 0x1F);
  EXPECT_EQ(b.GetData()[3] | b.GetData()[4] << 8, 0xF8 << 8 | 0xFC << 3 | 0x08 >> 3);
  EXPECT_EQ(b.GetData()[5], 0);
  EXPECT_TRUE(b.IsOpaqueAt(1, 0));

  // 32-bit to 4-4-4-4.
  auto cp = FromRows(1, 1, 0x84, {0x01, 0x12, 0x34, 0x56, 0x78, 0});
  Image& c = *cp;
  c.SetFormat(3);
  EXPECT_EQ(c.GetFormat(), 0x62u);
  // The upper half of each byte is kept, alpha at the top: 0x78, 0x56, 0x34, 0x12 give 7, 5, 3, 1.
  EXPECT_EQ(c.GetData()[1] | c.GetData()[2] << 8, 0x7531);

  // 32-bit to 5-5-5 goes through 5-6-5.
  auto dp = FromRows(1, 1, 0x84, {0x01, 0xFF, 0xFF, 0xFF, 0x00, 0});
  Image& d = *dp;
  d.SetFormat(1);
  EXPECT_EQ(d.ColourFormat(), 1);
  EXPECT_EQ(d.GetData()[1] | d.GetData()[2] << 8, 0x7FFF);

  // Byte order swaps: 5 to 4 and back; twice 5 stays 5.
  auto ep = FromRows(1, 2, 0xA4, {0x01, 1, 2, 3, 4, 0, 0x81, 0});
  Image& e = *ep;
  e.SetFormat(4);
  EXPECT_EQ(e.ColourFormat(), 4);
  EXPECT_EQ(e.GetData()[1], 3);
  EXPECT_EQ(e.GetData()[3], 1);
  e.SetFormat(5);
  e.SetFormat(5);
  EXPECT_EQ(e.ColourFormat(), 5);
  EXPECT_EQ(e.GetData()[1], 1);

  // 5-6-5 to 4-4-4-4 has no step: unchanged.
  auto fp = FromRows(1, 1, 0x42, {0x01, 0x34, 0x12, 0});
  Image& f = *fp;
  f.SetFormat(3);
  EXPECT_EQ(f.ColourFormat(), 2);
  EXPECT_EQ(f.GetData()[1], 0x34);
  // A palette picture has no conversion either.
  auto gp = FromRows(1, 1, 0x01, {0x01, 0x07, 0});
  Image& g = *gp;
  g.SetFormat(2);
  EXPECT_EQ(g.ColourFormat(), 0);
  // Height 0 compacts to nothing.
  auto hp = FromRows(3, 0, 0x84, {});
  Image& h = *hp;
  h.SetFormat(2);
  EXPECT_EQ(h.GetDataSize(), 0);
  EXPECT_EQ(h.ColourFormat(), 2);
}

TEST(ImageOpacity, IsOpaqueAt) {
  auto ap = FromRows(2, 1, 0x42, {0x01, 0x11, 0x22, 0x81, 0});
  Image& a = *ap;
  EXPECT_TRUE(a.IsOpaqueAt(0, 0));
  EXPECT_FALSE(a.IsOpaqueAt(1, 0));
  EXPECT_FALSE(a.IsOpaqueAt(-1, 0));
  EXPECT_FALSE(a.IsOpaqueAt(2, 0));
  EXPECT_FALSE(a.IsOpaqueAt(0, 1));
  EXPECT_FALSE(a.IsOpaqueAt(0, -1));
  // The same layout is tried at 1, 2 and 4 bytes per pixel, since the search has to step over
  // count x bytes to reach the next run byte.
  for (uint32_t format : {0x01u, 0x42u, 0x84u}) {
    const int bytes = static_cast<int>(format & 0x1F);
    // Row 0 skips three pixels, then none, then has two opaque ones. The 0x80 run of length zero
    // must be passed over without ending the row.
    std::vector<uint8_t> rows = {0x83, 0x80, 0x02};
    rows.insert(rows.end(), 2 * bytes, 0x33);
    rows.insert(rows.end(), {0, 0x01});
    rows.insert(rows.end(), bytes, 0x44);
    rows.insert(rows.end(), {0x84, 0});
    auto bp = FromRows(5, 2, format, rows);
    Image& b = *bp;
    const bool row0[] = {false, false, false, true, true};
    const bool row1[] = {true, false, false, false, false};
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(b.IsOpaqueAt(x, 0), row0[x]) << x;
      EXPECT_EQ(b.IsOpaqueAt(x, 1), row1[x]) << x;
    }
  }
  Image empty;
  EXPECT_FALSE(empty.IsOpaqueAt(0, 0));
}

TEST(ImageDraw, RefusesPicturesOfAnotherPixelSize) {
  auto palp = FromRows(2, 1, 0x01, {0x02, 5, 6, 0});
  Image& pal = *palp;
  TestBuffer t16(4, 4, 8), t8(4, 4, 4);
  EXPECT_FALSE(pal.Blit(0, 0, &t16.buf, nullptr));
  EXPECT_FALSE(pal.BlitEx(0, 0, &t16.buf, 2, nullptr));
  EXPECT_FALSE(pal.BlitScaled(0, 0, &t16.buf, 2.0f, nullptr));
  EXPECT_TRUE(pal.Blit(1, 1, &t8.buf, nullptr));
  EXPECT_EQ(t8.Get(1, 1), 5u);
  EXPECT_EQ(t8.Get(2, 1), 6u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t16.Get(x, y), 0u);
  Image none;
  // An empty image counts as nothing to draw, not as an error, unlike a wrong pixel size.
  EXPECT_TRUE(none.Blit(0, 0, &t16.buf, nullptr));
  int x = 0, y = 0;
  EXPECT_EQ(none.BlitSetup(&x, &y, &t16.buf, nullptr), kBlitHidden);
  auto cp = FromRows(2, 2, 0x42, {0x82, 0, 0x82, 0});
  Image& c = *cp;
  x = -1;
  y = -1;
  // The hidden top row is settled in the setup, which moves y to 0. The hidden left column is not:
  // x stays at -1 and the return value reports that columns are cut.
  EXPECT_EQ(c.BlitSetup(&x, &y, &t16.buf, nullptr), kBlitColumnsClipped);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(x, -1);
}

}  // namespace
