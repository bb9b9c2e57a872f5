/*
 * Checks reading, measuring, drawing and wrapping of fonts against fixed numbers taken from one
 * small font. GoldenFont builds that font in memory; the FontGolden fixture writes it into a fresh
 * data root, loads it back through Font::LoadFromPath and hands it to the tests as font_. Drawing
 * tests find the glyphs again by colour: GlyphColour gives a letter its own colour per style, and
 * Placed searches the bitmap for it. The FontLoad tests write their own files, some with changed
 * or cut bytes.
 */
#include "graphics/resources/font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/image.h"
#include "tests/graphics/resources/anim/fixtures.h"
#include "tools/wtbuild/qvf.h"

using namespace anim_fixtures;
using wtbuild::Bytes;
using wtbuild::QvaAnimation;
using wtbuild::QvaFrame;
using wtbuild::QvfFont;
using wtbuild::Rgba;

namespace {

constexpr int kGlyphs = 40;  // characters 32 ('space') to 71 ('G')

// The colour glyph c is drawn in with style s: unique for each pair, so a
// test can find every glyph in the picture.
Rgba GlyphColour(int c, int style) {
  // Red is 40 for 'A', 80 for 'B', 120 for 'C' and 160 for 'D', all multiples of 8, so Rgb565
  // keeps them apart; green is 64 in style 0 and 164 in style 1. None of them becomes 0, the value
  // of an untouched pixel.
  return Rgba{static_cast<uint8_t>(40 * (c - 'A') + 40), static_cast<uint8_t>(64 + 100 * style), 200,
              255};
}

// The golden font: two styles; 'A', 'B' and 'C' have a 2x2 picture in both,
// 'D' only in style 0 (its animation has one frame), the space a picture-less
// animation; every other character has none.
//   style 0: line height 20, offset y 3; advances space 5, A 10, B 12, C 7,
//            D 9; offsets x A 1, B 2, C 0, D -1.
//   style 1: line height 30, offset y -1; advances space 6, A 11, B 13,
//            C 8, D 10; offsets x 0.
QvfFont GoldenFont() {
  QvfFont f;
  f.charWidth = 9;
  f.charHeight = 20;
  f.styleOffsetY = {3, -1};
  f.lineHeight = {20, 30};
  // The tables run style by style: entries 0 to 39 are style 0, 40 to 79 style 1. 'B' is glyph 34,
  // so its style 1 advance sits at 74. Characters without a set() call keep 0, yet measure as wide
  // as the space.
  f.glyphOffsetX.assign(2 * kGlyphs, 0);
  f.advance.assign(2 * kGlyphs, 0);
  f.glyphs.resize(kGlyphs);
  auto set = [&](char c, int a0, int x0, int a1) {
    int g = c - 32;
    f.advance[g] = a0;
    f.glyphOffsetX[g] = x0;
    f.advance[kGlyphs + g] = a1;
  };
  set(' ', 5, 0, 6);
  set('A', 10, 1, 11);
  set('B', 12, 2, 13);
  set('C', 7, 0, 8);
  set('D', 9, -1, 10);
  for (char c : {' ', 'A', 'B', 'C', 'D'}) {
    QvaAnimation a;
    // The frame index is the style drawn, so a single frame leaves 'D' without a picture in style
    // 1 while its advance of 10 still counts.
    int frames = c == 'D' ? 1 : 2;
    for (int s = 0; s < frames; ++s) {
      QvaFrame frame;
      if (c != ' ') frame.cels.push_back(Cel(0, 0, 0, "g", Box(2, 2, GlyphColour(c, s))));
      a.frames.push_back(frame);
    }
    f.glyphs[c - 32].name = std::string("glyph_") + c;
    f.glyphs[c - 32].animation = wtbuild::WriteQva(a);
  }
  return f;
}

class FontGolden : public ::testing::Test {
 protected:
  // The file is written in lower case and asked for in mixed case with backslashes, so the load
  // also tests the path lookup. A failed assertion here keeps the test body from running, so tests
  // use font_ unchecked.
  void SetUp() override {
    root_ = FreshRoot();
    Write(root_, "art/font/golden.qvf", wtbuild::WriteQvf(GoldenFont()));
    font_ = Font::LoadFromPath("Art\\Font\\Golden.qvf", nullptr, nullptr, nullptr);
    ASSERT_TRUE(font_);
  }

  // Where each glyph of the font landed: top-left corners by character.
  std::map<char, std::pair<int, int>> Placed(const Bitmap& b, int style) {
    std::map<char, std::pair<int, int>> out;
    for (char c : {'A', 'B', 'C', 'D'}) {
      // The box spans all pixels of the colour, so a letter drawn twice would give one merged
      // corner; texts checked this way draw a letter at most once. Letters that left no pixel are
      // absent from the map.
      Found f = FindValue(b, Rgb565(GlyphColour(c, style)));
      if (f.count > 0) out[c] = {f.left, f.top};
    }
    return out;
  }

  std::filesystem::path root_;
  SharedRef<Font> font_;
};

TEST_F(FontGolden, HeaderAndTables) {
  EXPECT_EQ(font_->GetStyleCount(), 2);
  EXPECT_EQ(font_->GetGlyphCount(), kGlyphs);
  EXPECT_EQ(font_->GetCharWidth(), 9);
  EXPECT_EQ(font_->GetCharHeight(), 20);
  EXPECT_EQ(font_->GetFrameDuration(), 33333);
  EXPECT_EQ(font_->GetPlayMode(), 0u);
  EXPECT_EQ(font_->GetLineHeight(1), 30);
  EXPECT_EQ(font_->GetAdvance(1, 'B' - 32), 13);
  EXPECT_NE(font_->GetGlyph(0, 'A'), nullptr);
  EXPECT_EQ(font_->GetGlyph(0, 'E'), nullptr);
  EXPECT_EQ(font_->GetGlyph(0, 31), nullptr);
  EXPECT_EQ(font_->GetGlyph(0, 32 + kGlyphs), nullptr);
  EXPECT_EQ(font_->GetGlyph(2, 'A'), nullptr);
  EXPECT_EQ(font_->GetGlyph(0, 'A')->GetFrameCount(), 2);
}

TEST_F(FontGolden, Measuring) {
  EXPECT_EQ(font_->TextWidth(0, "AB"), 22);
  EXPECT_EQ(font_->TextWidth(1, "AB"), 24);
  // Measuring stops at the first line break, whether \n or the soft break \x01, so only the 10 of
  // 'A' counts.
  EXPECT_EQ(font_->TextWidth(0, "A\nBBB"), 10);
  EXPECT_EQ(font_->TextWidth(0, "AB\x01" "C"), 22);
  EXPECT_EQ(font_->TextWidth(0, "A\tB"), 32 + 12);
  EXPECT_EQ(font_->TextWidth(0, nullptr), 0);
  // Missing glyphs and bytes above 127 advance like the space.
  EXPECT_EQ(font_->TextWidth(0, "Ez\xC8"), 15);
  EXPECT_EQ(font_->MaxLineWidth(0, "A\nBB\x02" "C"), 24);
  EXPECT_EQ(font_->MaxLineWidth(0, "A\t"), 10);
  EXPECT_EQ(font_->MaxLineWidth(0, "\xC8\xC8"), 10);
  // Height is lines times line height: 3 * 20 here and 2 * 30 in the next check, where a break at
  // the very end still opens a line.
  EXPECT_EQ(font_->TextHeight(0, "a\nb\x01" "c"), 60);
  EXPECT_EQ(font_->TextHeight(1, "a\x02"), 60);
  EXPECT_EQ(font_->TextHeight(0, nullptr), 0);
  EXPECT_EQ(font_->NextTabStop(0), 32);
  EXPECT_EQ(font_->NextTabStop(31), 32);
  EXPECT_EQ(font_->NextTabStop(32), 64);
  // The last argument is the pen position a tab is measured from: 10 needs 22 more to reach the
  // stop at 32.
  EXPECT_EQ(font_->CharAdvance(0, 9, 10), 22);
  EXPECT_EQ(font_->CharAdvance(0, 3, 10), 0);
  EXPECT_EQ(font_->CharAdvance(0, 'E', 0), 5);
  // A style the font does not have measures nothing.
  EXPECT_EQ(font_->TextWidth(2, "AB"), 0);
  EXPECT_EQ(font_->TextWidth(-1, "AB"), 0);
  EXPECT_EQ(font_->TextHeight(5, "AB"), 0);
}

struct Placement {
  char c;
  int x, y;
};

struct DrawCase {
  const char* name;
  const char* text;
  // In the cases below 12 centres on x, 8 ends each line at x, 2 puts the bottom of the text at y
  // and 3 its middle; 0 starts at x and y.
  uint32_t alignment;
  int style;
  int x, y;
  int maxChars;
  std::vector<Placement> placed;
  // The pen after the draw, relative to the x and y passed in rather than to the bitmap.
  int penX, penY;
};

// Golden positions of every glyph's picture and the pen each draw returns.
const std::vector<DrawCase>& DrawCases() {
  // A picture lands at the pen plus the glyph's x offset and the style's y offset. 'AB' is 22
  // wide, so centred on 100 it starts at 89: 'A' at 89 + 1 = 90, 'B' at 99 + 2 = 101, both at 50 +
  // 3 = 53, and the pen ends at 111, which is 11 from x. An odd width halves downwards: 7 / 2 = 3
  // starts 'C' at 97. With a limit of 0 the pen is still -11, so alignment measures the whole
  // text, not the part drawn.
  static const std::vector<DrawCase> cases = {
      {"centred", "AB", 12, 0, 100, 50, 0x7FFFFFFF, {{'A', 90, 53}, {'B', 101, 53}}, 11, 0},
      {"centred odd width", "C", 12, 0, 100, 50, 0x7FFFFFFF, {{'C', 97, 53}}, 4, 0},
      {"bottom, three lines", "A\nB\x01" "C", 2, 0, 0, 300, 0x7FFFFFFF,
       {{'A', 1, 243}, {'B', 2, 263}, {'C', 0, 283}}, 7, -20},
      {"middle", "A\nB", 3, 0, 0, 100, 0x7FFFFFFF, {{'A', 1, 83}, {'B', 2, 103}}, 12, 0},
      {"right, each line", "AB\nC", 8, 0, 50, 10, 0x7FFFFFFF,
       {{'A', 29, 13}, {'B', 40, 13}, {'C', 43, 33}}, 0, 20},
      {"centre and bottom", "AB\x02" "C", 12 | 2, 0, 100, 100, 0x7FFFFFFF,
       {{'A', 90, 63}, {'B', 101, 63}, {'C', 97, 83}}, 4, -20},
      {"tab", "A\tB", 0, 0, 0, 0, 0x7FFFFFFF, {{'A', 1, 3}, {'B', 34, 3}}, 44, 0},
      {"missing glyphs advance like the space", "Ez\xC8" "A", 0, 0, 0, 0, 0x7FFFFFFF,
       {{'A', 16, 3}}, 25, 0},
      {"other control codes neither draw nor move", "A\x03\x1F" "B", 0, 0, 0, 0, 0x7FFFFFFF,
       {{'A', 1, 3}, {'B', 12, 3}}, 22, 0},
      {"style 1", "AB", 0, 1, 0, 10, 0x7FFFFFFF, {{'A', 0, 9}, {'B', 11, 9}}, 24, 0},
      {"glyph without the style's frame", "DA", 0, 1, 0, 10, 0x7FFFFFFF, {{'A', 10, 9}}, 21, 0},
      {"glyph with the frame", "DA", 0, 0, 20, 10, 0x7FFFFFFF, {{'D', 19, 13}, {'A', 30, 13}},
       19, 0},
      {"max chars counts control codes", "A\nBC", 0, 0, 0, 0, 3, {{'A', 1, 3}, {'B', 2, 23}}, 12,
       20},
      {"max chars 0", "AB", 12, 0, 100, 0, 0, {}, -11, 0},
  };
  return cases;
}

TEST_F(FontGolden, DrawTextPlacesEveryGlyph) {
  for (const DrawCase& c : DrawCases()) {
    // A blank bitmap for each case, or letters of the case before would be found as well.
    Bitmap b(200, 320, 8);
    int x = c.x, y = c.y;
    EXPECT_TRUE(font_->DrawText(c.alignment, c.text, c.style, &x, &y, &b, 0, nullptr, c.maxChars));
    auto placed = Placed(b, c.style);
    EXPECT_EQ(placed.size(), c.placed.size()) << c.name;
    for (const Placement& p : c.placed) {
      ASSERT_TRUE(placed.count(p.c)) << c.name << " " << p.c;
      EXPECT_EQ(placed[p.c].first, p.x) << c.name << " " << p.c;
      EXPECT_EQ(placed[p.c].second, p.y) << c.name << " " << p.c;
    }
    EXPECT_EQ(x, c.penX) << c.name;
    EXPECT_EQ(y, c.penY) << c.name;
  }
}

TEST_F(FontGolden, PenWalkMatchesDrawing) {
  // The edit box's walk: StartPen, then AdvancePen over each character.
  const char* text = "AB\nC\tA";
  int x = 0, y = 0;
  // Aligned right and bottom, the pen starts before the anchor by the first line's width, 10 + 12
  // = 22, and above it by the height of both lines, 2 * 20 = 40.
  font_->StartPen(8 | 2, 0, &x, &y, text);
  EXPECT_EQ(x, -22);
  EXPECT_EQ(y, -40);
  std::vector<std::pair<int, int>> pens;
  for (const char* p = text; *p; ++p) {
    // AdvancePen gets the rest of the text, not one character, because a line break has to measure
    // the line that follows: 'C', tab, 'A' is 32 + 10 = 42 wide, so the pen goes to -42. The tab
    // later takes it from -35 to 0.
    font_->AdvancePen(8 | 2, 0, &x, &y, p);
    pens.push_back({x, y});
  }
  const std::vector<std::pair<int, int>> expected = {
      {-12, -40}, {0, -40}, {-42, -20}, {-35, -20}, {0, -20}, {10, -20}};
  EXPECT_EQ(pens, expected);
  // Drawing in two runs lands where one run does.
  Bitmap one(200, 100, 8), two(200, 100, 8);
  int ox = 100, oy = 80;
  font_->DrawText(0, "ABC", 0, &ox, &oy, &one, 0, nullptr, 0x7FFFFFFF);
  // DrawTextRun keeps the anchor apart from the pen, so px and py carry over from 'AB' into 'C'
  // and end at 10 + 12 + 7 = 29.
  int px = 0, py = 0;
  font_->DrawTextRun(0, "AB", 0, 100, 80, &px, &py, &two, 0, nullptr, 0x7FFFFFFF);
  font_->DrawTextRun(0, "C", 0, 100, 80, &px, &py, &two, 0, nullptr, 0x7FFFFFFF);
  EXPECT_EQ(Placed(one, 0), Placed(two, 0));
  EXPECT_EQ(px, 29);
}

TEST_F(FontGolden, DrawChar) {
  Bitmap b(200, 100, 8);
  // A single character aligns by its own advance and the line height: 'A' lands at 100 - 5 + 1 =
  // 96, 'B' at 100 - 12 + 2 = 90 with its top at 50 - 20 + 3 = 33, and 'C' has its top at 50 - 10
  // + 3 = 43.
  font_->DrawChar(12, 'A', 0, 100, 50, &b, 0, nullptr);
  font_->DrawChar(8 | 2, 'B', 0, 100, 50, &b, 0, nullptr);
  font_->DrawChar(3, 'C', 0, 10, 50, &b, 0, nullptr);
  EXPECT_TRUE(font_->DrawChar(0, 'E', 0, 10, 10, &b, 0, nullptr));
  auto placed = Placed(b, 0);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed['A'], std::make_pair(96, 53));
  EXPECT_EQ(placed['B'], std::make_pair(90, 33));
  EXPECT_EQ(placed['C'], std::make_pair(10, 43));
}

TEST_F(FontGolden, StylesOutsideTheFontDrawNothing) {
  Bitmap b(100, 100, 8);
  // The font has styles 0 and 1. Outside them a draw returns true and leaves x and y at the
  // anchor, and wrapping accepts even a 1 by 1 box.
  for (int style : {-1, 2, 1000}) {
    int x = 10, y = 20;
    EXPECT_TRUE(font_->DrawText(0, "ABCD", style, &x, &y, &b, 0, nullptr, 0x7FFFFFFF));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_TRUE(font_->DrawChar(0, 'A', style, 10, 10, &b, 0, nullptr));
    char text[] = "A B";
    EXPECT_TRUE(font_->WrapText(text, style, Rect{0, 0, 1, 1}));
  }
  EXPECT_EQ(FindValue(b, 0).count, 100 * 100);
}

TEST_F(FontGolden, WrapText) {
  // Every character here but the space has no glyph: all advance 5.
  char text[] = "one two three";
  // 'one two' takes 7 * 5 = 35 and just fits; the space before 'three' becomes \x01, the soft
  // break that stands for a space. Two lines need a height of 40.
  EXPECT_TRUE(font_->WrapText(text, 0, Rect{0, 0, 35, 40}));
  EXPECT_STREQ(text, "one two\x01three");
  // This box is 100 wide and 20 high. Old soft breaks turn back into spaces, so text can be
  // wrapped again for another width: 13 * 5 = 65 now fits on one line.
  EXPECT_TRUE(font_->WrapText(text, 0, Rect{10, 10, 110, 30}));
  EXPECT_STREQ(text, "one two three");
  // Wrapped, but two lines do not fit one line's height.
  EXPECT_FALSE(font_->WrapText(text, 0, Rect{0, 0, 35, 39}));
  EXPECT_STREQ(text, "one two\x01three");

  char word[] = "abcdefgh";
  // Eight letters take 40 and offer no space or tab to break at, so the text stays as it was.
  EXPECT_FALSE(font_->WrapText(word, 0, Rect{0, 0, 20, 100}));
  EXPECT_STREQ(word, "abcdefgh");

  char empty[] = "";
  // Empty text still counts as one line: it needs a height of 20 but no width.
  EXPECT_TRUE(font_->WrapText(empty, 0, Rect{0, 0, 0, 20}));
  EXPECT_FALSE(font_->WrapText(empty, 0, Rect{0, 0, 100, 19}));

  char run[] = "one   two";
  // In a run of spaces only the last becomes the break. The two kept ones reach 25, past the edge
  // at 20, and do not make the wrap fail.
  EXPECT_TRUE(font_->WrapText(run, 0, Rect{0, 0, 20, 40}));
  EXPECT_STREQ(run, "one  \x01two");

  char tab[] = "one\ttwo";
  // The tab would reach 32, past the edge at 30. Its soft break is \x02 instead of \x01, which
  // lets ClearSoftBreaks restore a tab rather than a space.
  EXPECT_TRUE(font_->WrapText(tab, 0, Rect{0, 0, 30, 40}));
  EXPECT_STREQ(tab, "one\x02two");
  Font::ClearSoftBreaks(tab);
  EXPECT_STREQ(tab, "one\ttwo");

  // A hard break starts a new line; an unbreakable word after it still
  // fails while the rest wraps.
  char mixed[] = "ab cd\nefghijkl mn";
  EXPECT_FALSE(font_->WrapText(mixed, 0, Rect{0, 0, 25, 200}));
  EXPECT_STREQ(mixed, "ab cd\nefghijkl\x01mn");

  // Bytes above 127 take the space's advance when wrapping, as when drawn.
  char high[] = "\xC8\xC8\xC8 \xC8";
  EXPECT_TRUE(font_->WrapText(high, 0, Rect{0, 0, 15, 40}));
  EXPECT_STREQ(high, "\xC8\xC8\xC8\x01\xC8");
}

TEST(FontDefaults, NewFontAndZeroTabWidth) {
  Font font;
  EXPECT_EQ(font.GetStyleCount(), 0);
  EXPECT_EQ(font.GetTabWidth(), 32);
  EXPECT_EQ(font.GetCharWidth(), 1);
  EXPECT_EQ(font.GetCharHeight(), 1);
  EXPECT_EQ(font.GetFrameDuration(), 33333);
  EXPECT_EQ(font.GetFlags(), 0x201u);
  int x = 5, y = 6;
  Bitmap b(10, 10, 8);
  EXPECT_TRUE(font.DrawText(0, "AB", 0, &x, &y, &b, 0, nullptr, 10));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  char text[] = "a b";
  EXPECT_TRUE(font.WrapText(text, 0, Rect{}));
  EXPECT_EQ(font.TextWidth(0, "AB"), 0);

  auto root = FreshRoot();
  QvfFont f = GoldenFont();
  // A stored tab width of 0 is replaced by 32 on load, so the tab stops stay 32 apart.
  f.tabWidth = 0;
  // The play mode sits in the flags from bit 10 up.
  f.flags = 0x201 | (0x11 << 10);
  Write(root, "tab0.qvf", wtbuild::WriteQvf(f));
  SharedRef<Font> loaded = Font::LoadFromPath("tab0.qvf", nullptr, nullptr, nullptr);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPlayMode(), 0x11u);
  EXPECT_EQ(loaded->NextTabStop(31), 32);
  EXPECT_EQ(loaded->GetTabWidth(), 32);
}

TEST(FontLoad, BuilderFontsInlineAndInFilesWithClimbingMixedCaseNames) {
  auto root = FreshRoot();
  for (const std::string& ttf :
       {std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), std::string()}) {
    wtbuild::FontRecipe recipe;
    recipe.ttfPath = ttf;
    recipe.pixelSize = 14;
    recipe.styleColours = {{255, 255, 255}, {255, 200, 0}};
    wtbuild::MadeFont made = wtbuild::MakeFont(recipe);
    Write(root, "art/font/inline.qvf", wtbuild::WriteQvf(made.font));
    // The file form: glyph animations one folder up and across, named in
    // mixed case, written in lower case.
    QvfFont files = wtbuild::AsFileForm(made, "..\\Glyphs\\");
    for (size_t g = 0; g < made.glyphFiles.size(); ++g) {
      Write(root, "art/glyphs/" + wtbuild::GlyphFileName(static_cast<int>(g)), made.glyphFiles[g]);
    }
    // Both forms are stored with the extension qvf, so the loader has to tell them apart by
    // content.
    Write(root, "art/font/files.qvf", wtbuild::WriteQwf(files));

    for (const char* path : {"art\\font\\inline.qvf", "ART/Font/Files.QVF"}) {
      SharedRef<Font> font = Font::LoadFromPath(path, nullptr, nullptr, nullptr);
      ASSERT_TRUE(font) << path;
      EXPECT_EQ(font->GetStyleCount(), 2);
      EXPECT_EQ(font->GetGlyphCount(), 95);
      EXPECT_GT(font->GetLineHeight(0), 10);
      for (int c = 33; c < 127; ++c) {
        Animation* glyph = font->GetGlyph(1, c);
        ASSERT_NE(glyph, nullptr) << path << " " << c;
        EXPECT_EQ(glyph->GetFrameCount(), 2);
      }
      EXPECT_GT(font->TextWidth(0, "Hello"), 20) << path << " " << ttf;
      Bitmap b(200, 40, 8);
      int x = 4, y = 4;
      font->DrawText(0, "Hello", 1, &x, &y, &b, 0, nullptr, 100);
      EXPECT_GT(FindValue(b, Rgb565({255, 200, 0, 255})).count, 20) << path << " " << ttf;
    }
  }
}

// Byte offsets inside a written font.
constexpr size_t kStylesAt = 6;
// After the 6-byte signature come the style count and tab width, 2 bytes each, then character
// width, character height and frame duration, 4 bytes each: 16 in all.
constexpr size_t kGlyphCountAt = 6 + 16;

// Passes the bytes through a real file in the current data root, so FreshRoot must have run
// before. Each call overwrites the file of the last one.
bool FontReads(const Bytes& bytes, Font* font) {
  wtbuild::WriteFile(File::GetDataRoot(), "case.qvf", bytes);
  File file;
  if (!file.Open("case.qvf", "rb")) return false;
  return font->Read(&file, nullptr, nullptr);
}

TEST(FontLoad, BadCountsAreRefused) {
  FreshRoot();
  const Bytes good = wtbuild::WriteQvf(GoldenFont());
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    int width;
  };
  const Case cases[] = {
      {"negative styles", kStylesAt, 0x8000, 2},
      {"styles past the data", kStylesAt, 0x7FFF, 2},
      {"negative glyphs", kGlyphCountAt, 0xFFFFFFFF, 4},
      {"huge glyphs", kGlyphCountAt, 0x7FFFFFFF, 4},
      {"glyphs past the data", kGlyphCountAt, 100000, 4},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    // Overwrites the count in place, low byte first: 0x8000 becomes the bytes 00 80, which a
    // signed 16-bit read takes as -32768.
    for (int i = 0; i < c.width; ++i) bytes[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    Font font;
    EXPECT_FALSE(FontReads(bytes, &font)) << c.name;
    EXPECT_EQ(font.GetStyleCount(), 0) << c.name;
    int x = 0, y = 0;
    Bitmap b(10, 10, 8);
    EXPECT_TRUE(font.DrawText(0, "AB", 0, &x, &y, &b, 0, nullptr, 5));
  }
  // Cut anywhere, a font either fails or reads the glyphs that are there.
  for (size_t n = 0; n < good.size(); n += 7) {
    Font font;
    FontReads(Bytes(good.begin(), good.begin() + n), &font);
    EXPECT_LE(font.GetStyleCount(), 2);
    Bitmap b(60, 60, 8);
    int x = 0, y = 0;
    font.DrawText(0, "ABCD E", 1, &x, &y, &b, 0, nullptr, 100);
    font.TextWidth(1, "ABCD");
  }
  Font font;
  // The unchanged bytes load, which shows that the refusals above come from the changed counts.
  EXPECT_TRUE(FontReads(good, &font));
}

TEST(FontLoad, GlyphNamesTooLongOrClimbingOutStayEmpty) {
  auto root = FreshRoot();
  QvfFont inline_ = GoldenFont();
  inline_.glyphs['A' - 32].name = std::string(300, 'x');
  Write(root, "long.qvf", wtbuild::WriteQvf(inline_));
  SharedRef<Font> font = Font::LoadFromPath("long.qvf", nullptr, nullptr, nullptr);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetGlyph(0, 'A'), nullptr);
  // The records after the long name are still read in step.
  EXPECT_NE(font->GetGlyph(0, 'B'), nullptr);
  EXPECT_NE(font->GetGlyph(0, 'D'), nullptr);

  QvfFont files = GoldenFont();
  for (auto& g : files.glyphs) g.animation.clear();
  // Four names, four rules: climbing above the data root, an absolute path, too long a name, and a
  // plain one found beside the font. A refused name empties its own glyph and the font still
  // loads.
  files.glyphs['A' - 32].name = "..\\..\\..\\..\\..\\..\\..\\..\\outside.qva";
  files.glyphs['B' - 32].name = "/etc/passwd";
  files.glyphs['C' - 32].name = std::string(300, 'y');
  files.glyphs['D' - 32].name = "d.qva";
  QvaAnimation d;
  d.frames.resize(2);
  Write(root, "fonts/d.qva", wtbuild::WriteQva(d));
  Write(root, "fonts/files.qvf", wtbuild::WriteQwf(files));
  font = Font::LoadFromPath("fonts/files.qvf", nullptr, nullptr, nullptr);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetGlyph(0, 'A'), nullptr);
  EXPECT_EQ(font->GetGlyph(0, 'B'), nullptr);
  EXPECT_EQ(font->GetGlyph(0, 'C'), nullptr);
  EXPECT_NE(font->GetGlyph(0, 'D'), nullptr);
}

TEST(FontLoad, ConvertReachesEveryGlyph) {
  auto root = FreshRoot();
  wtbuild::FontRecipe recipe;
  recipe.styleColours = {{255, 0, 0}};
  recipe.colourFormat = wtbuild::kQwiBgra32;
  recipe.glyphCount = 10;
  Write(root, "f.qvf", wtbuild::WriteQvf(wtbuild::MakeFont(recipe).font));
  SharedRef<Font> font = Font::LoadFromPath("f.qvf", nullptr, nullptr, nullptr);
  ASSERT_TRUE(font);
  font->ConvertPixelFormat(2);
  for (int c = 33; c < 42; ++c) {
    Animation* glyph = font->GetGlyph(0, c);
    ASSERT_NE(glyph, nullptr);
    SharedRef<Image> image = glyph->GetCel(0, 0, nullptr, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->ColourFormat(), 2);
  }
}

TEST(FontLoad, WrongSignature) {
  auto root = FreshRoot();
  Bytes bytes = wtbuild::WriteQvf(GoldenFont());
  // Changes the last letter of the signature QVF99e and nothing else. A wrong signature and a
  // missing file both give an empty reference.
  bytes[5] = 'f';
  Write(root, "bad.qvf", bytes);
  EXPECT_FALSE(Font::LoadFromPath("bad.qvf", nullptr, nullptr, nullptr));
  EXPECT_FALSE(Font::LoadFromPath("none.qvf", nullptr, nullptr, nullptr));
}

}  // namespace
