// The byte layout the builder writes, checked field by field, so that the
// writers and the readers cannot agree on a wrong layout between themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/graphics/resources/anim/fixtures.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"

using namespace anim_fixtures;
using wtbuild::Bytes;

namespace {

uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint32_t U16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
std::string Text(const Bytes& b, size_t at, size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

wtbuild::QvaAnimation Sample() {
  wtbuild::QvaAnimation a;
  a.width = 0x01020304;
  a.height = 7;
  a.boundsLeft = -2;
  a.boundsTop = -3;
  a.frameDuration = 33333;
  a.playMode = 0x13;
  a.loopStart = 1;
  a.loopEnd = 2;
  wtbuild::QvaFrame f;
  f.cels.push_back(Cel(-5, 6, 12, "ab", Box(1, 1, {1, 2, 3, 255})));
  f.cels.push_back(Cel(0, 0, 0, "", {}));
  a.frames = {f};
  return a;
}

TEST(FormatLayout, AnimationEmbedded) {
  const Bytes b = wtbuild::WriteQva(Sample());
  EXPECT_EQ(Text(b, 0, 6), "QVA99b");
  EXPECT_EQ(U32(b, 6), 0x01020304u);
  EXPECT_EQ(U32(b, 10), 7u);
  EXPECT_EQ(U16(b, 14), 0xFFFEu);
  EXPECT_EQ(U16(b, 16), 0xFFFDu);
  EXPECT_EQ(U32(b, 18), 33333u);
  EXPECT_EQ(U32(b, 22), 1u);  // frame count
  EXPECT_EQ(U16(b, 26), 0x13u);
  EXPECT_EQ(b[28], 1);
  EXPECT_EQ(b[29], 2);
  // 4 spare bytes, then the frame: cel count and 4 spare bytes.
  EXPECT_EQ(U32(b, 34), 2u);
  // Cel: x, y, flags, 4 spare, int16 name length, name and its NUL, picture.
  EXPECT_EQ(U32(b, 42), static_cast<uint32_t>(-5));
  EXPECT_EQ(U32(b, 46), 6u);
  EXPECT_EQ(U32(b, 50), 12u);
  EXPECT_EQ(U16(b, 58), 2u);
  EXPECT_EQ(Text(b, 60, 3), std::string("ab\0", 3));
  EXPECT_EQ(Text(b, 63, 6), "QWI98k");
  const size_t picture = 6 + 24 + U32(Box(1, 1, {1, 2, 3, 255}), 22);
  // The second cel: no name, nothing after its length.
  const size_t second = 63 + picture;
  EXPECT_EQ(U16(b, second + 16), 0u);
  EXPECT_EQ(b.size(), second + 18);
}

TEST(FormatLayout, AnimationSeparateAndCompact) {
  wtbuild::QvaAnimation a = Sample();
  a.frames[0].cels[0].name = "..\\x.qwi";
  const Bytes w = wtbuild::WriteQwa(a);
  EXPECT_EQ(Text(w, 0, 6), "QWA99b");
  EXPECT_EQ(U16(w, 58), 8u);
  EXPECT_EQ(Text(w, 60, 9), std::string("..\\x.qwi\0", 9));
  EXPECT_EQ(U16(w, 69 + 16), 0u);
  EXPECT_EQ(w.size(), 69u + 18u);

  a.frames[0].cels.pop_back();
  const Bytes c = wtbuild::WriteCompactAnimation(a);
  // Header at 0, no signature or spare bytes; per frame the cel count; per
  // cel x, y, flags and the raw picture (its 24-byte header first).
  EXPECT_EQ(U32(c, 0), 0x01020304u);
  EXPECT_EQ(U32(c, 16), 1u);
  EXPECT_EQ(U32(c, 24), 1u);
  EXPECT_EQ(U32(c, 28), static_cast<uint32_t>(-5));
  EXPECT_EQ(U32(c, 36), 12u);
  EXPECT_EQ(U32(c, 40), 1u);  // picture width
  EXPECT_EQ(c.size(), 40 + 24 + U32(c, 40 + 16));
}

TEST(FormatLayout, Font) {
  wtbuild::QvfFont f;
  f.tabWidth = 40;
  f.charWidth = 9;
  f.charHeight = 17;
  f.frameDuration = 1000;
  f.flags = 0x201 | (2 << 10);
  f.styleOffsetY = {1, 2};
  f.lineHeight = {10, 20};
  f.glyphOffsetX = {3, 4, 5, 6, 7, 8};  // style-major, 3 glyphs
  f.advance = {11, 12, 13, 14, 15, 16};
  f.glyphs.resize(3);
  f.glyphs[1].name = "g1";
  f.glyphs[1].animation = {0xAA, 0xBB};
  const Bytes inline_ = wtbuild::WriteQvf(f);
  EXPECT_EQ(Text(inline_, 0, 6), "QVF99e");
  EXPECT_EQ(U16(inline_, 6), 2u);
  EXPECT_EQ(U16(inline_, 8), 40u);
  EXPECT_EQ(U32(inline_, 10), 9u);
  EXPECT_EQ(U32(inline_, 14), 17u);
  EXPECT_EQ(U32(inline_, 18), 1000u);
  EXPECT_EQ(U32(inline_, 22), 3u);
  EXPECT_EQ(U32(inline_, 26), 0x201u | (2u << 10));
  const uint32_t tables[] = {1, 2, 10, 20, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16};
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(U32(inline_, 30 + 4 * i), tables[i]) << i;
  const size_t glyphs = 30 + 64;
  EXPECT_EQ(U16(inline_, glyphs), 0u);
  EXPECT_EQ(U16(inline_, glyphs + 2), 2u);
  EXPECT_EQ(Text(inline_, glyphs + 4, 3), std::string("g1\0", 3));
  EXPECT_EQ(inline_[glyphs + 7], 0xAA);
  EXPECT_EQ(U16(inline_, glyphs + 9), 0u);
  EXPECT_EQ(inline_.size(), glyphs + 11);
  const Bytes files = wtbuild::WriteQwf(f);
  EXPECT_EQ(Text(files, 0, 6), "QWF99e");
  EXPECT_EQ(files.size(), glyphs + 9);
}

}  // namespace
