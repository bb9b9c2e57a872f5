// Sprites and labels: size and anchor codes, frames and stepping, text
// buffers, alignment, wrapping and style cycling, checked in the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/sprite.h"
#include "tests/graphics/ui/ui_harness.h"

using namespace ui_harness;
using wtbuild::Rgba;

namespace {

// Checks sprites and labels by their computed geometry, their events, the dirty list and the
// pixels they leave in a 16-bit back buffer. The fixtures write small animations and fonts below a
// fresh data root and load them back, so the tests run on loaded resources. A typical test puts an
// object on the current layer, settles until the dirty list is empty, changes one thing, and then
// looks at what became dirty or was drawn. Solid colours let a whole rectangle be compared with
// one value, and a colour tells which frame or font style was drawn.
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// Red rises by 20 a frame from 8, so ten colours end at 188. More than 13 would overflow the byte
// and wrap.
std::vector<Rgba> Colours(int n) {
  std::vector<Rgba> out;
  for (int i = 0; i < n; ++i) out.push_back(Rgba{static_cast<uint8_t>(20 * i + 8), 0, 0, 255});
  return out;
}

// Holds one reference to each animation for the whole test, which the reference counts in the
// tests build on. The animations differ in frame count: three for box_ and three_, ten for ten_.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshRoot();
    // The picture lies 5 left of and 7 above the anchor: bounds (-5, -7).
    box_ = LoadAnimation(root_, "box.qva", SolidAnimation(-5, -7, 20, 30, {kRed, kGreen, kBlue}));
    three_ = LoadAnimation(root_, "three.qva", SolidAnimation(0, 0, 4, 4, Colours(3)));
    ten_ = LoadAnimation(root_, "ten.qva", SolidAnimation(0, 0, 4, 4, Colours(10)));
  }
  std::filesystem::path root_;
  SharedRef<Animation> box_, three_, ten_;
};

TEST_F(SpriteTest, SizeCodesPlaceTheFramesBox) {
  Harness h(200, 200);
  Sprite* s = new Sprite();
  h.gm->AddToCurrentLayer(s);
  s->SetAnimation(box_);
  Point pos{100, 100};
  Size bounds{kSizeBounds, kSizeBounds};
  s->SetRect(&pos, &bounds, true, true);
  // The bounds offset is added to the position: 100 - 5 = 95 and 100 - 7 = 93, then the 20 x 30
  // size gives 115 and 123.
  EXPECT_EQ(s->GetRect(), (Rect{95, 93, 115, 123}));
  EXPECT_EQ(s->GetAnchor().x, 5);
  EXPECT_EQ(s->GetAnchor().y, 7);
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{95, 93, 115, 123}, Rgb565(kRed)));
  EXPECT_EQ(h.Pixel(94, 93), 0);
  EXPECT_EQ(h.Pixel(115, 100), 0);

  Sprite* edge = new Sprite();
  h.gm->AddToCurrentLayer(edge);
  edge->SetAnimation(box_);
  Size toEdge{kSizeToBoundsEdge, kSizeToBoundsEdge};
  edge->SetRect(&pos, &toEdge, true, true);
  // Here the rectangle starts at the position itself and only reaches to the far edge of the
  // bounds, so it is 15 x 23 and not 20 x 30.
  EXPECT_EQ(edge->GetRect(), (Rect{100, 100, 115, 123}));
}

TEST_F(SpriteTest, AlignmentCodes) {
  Harness h;
  Sprite* s = new Sprite();
  h.gm->AddToCurrentLayer(s);
  s->SetAnimation(box_);
  s->SetObjectRect(Rect{0, 0, 40, 40}, true, true);
  struct Case {
    Point code;
    Point anchor;
  };
  // The anchor is the aligned picture corner minus the bounds offset. Right gives 40 - 20 + 5 =
  // 25, bottom 40 - 30 + 7 = 17, and the centre 10 + 5 = 15 and 5 + 7 = 12. Values that are not
  // codes are taken as they are.
  for (const Case& c : {Case{{kAnchorLeft, kAnchorTop}, {5, 7}}, Case{{kAnchorRight, kAnchorBottom}, {25, 17}},
                        Case{{kAnchorCentreX, kAnchorCentreY}, {15, 12}}, Case{{3, -4}, {3, -4}}}) {
    s->SetAlignment(c.code);
    EXPECT_EQ(s->GetAnchor().x, c.anchor.x);
    EXPECT_EQ(s->GetAnchor().y, c.anchor.y);
  }
  h.Settle();
  // Centred: the 20 x 30 picture sits in the middle of the 40 x 40 object.
  s->SetAlignment(Point{kAnchorCentreX, kAnchorCentreY});
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{10, 5, 30, 35}, Rgb565(kRed)));
  // At the earlier anchor (3, -4) the picture covered (-2, -11)-(18, 19), which includes this
  // pixel, so 0 also shows that the old picture was wiped.
  EXPECT_EQ(h.Pixel(9, 5), 0);
  // Without an animation the codes count as no offset.
  Sprite bare;
  bare.SetAlignment(Point{kAnchorRight, kAnchorBottom});
  EXPECT_EQ(bare.GetAnchor().x, 0);
}

TEST_F(SpriteTest, FramesStepAndRedraw) {
  Harness h(100, 100);
  Sprite* s = new Sprite();
  h.gm->AddToCurrentLayer(s);
  s->SetAnimation(box_);
  s->SetObjectRect(Rect{10, 10, 30, 40}, true, true);
  s->SetAlignment(Point{kAnchorLeft, kAnchorTop});
  h.Settle();
  EXPECT_EQ(h.Pixel(15, 15), Rgb565(kRed));
  // The default step of 33333 equals the frame duration in SolidAnimation, so one step moves on
  // exactly one frame.
  h.Step();
  EXPECT_EQ(s->GetFrame(), 1);
  EXPECT_TRUE(HasLiveDirty(Rect{10, 10, 30, 40}));
  h.Picture();
  EXPECT_EQ(h.Pixel(15, 15), Rgb565(kGreen));
  // Drops the events gathered so far, so that kAnimLastFrame below can only come from the step to
  // frame 2, the last of three.
  s->TakeEvents(~0u);
  h.Step();
  EXPECT_EQ(s->GetFrame(), 2);
  EXPECT_TRUE(s->GetEvents() & kAnimLastFrame);
  h.Settle();
  // Frozen by style: no step, no redraw.
  s->AddStyle(kStyleNoAnimationStep);
  // Drained again so that the zero below counts only what the three steps add.
  h.Settle();
  h.Step(3);
  EXPECT_EQ(s->GetFrame(), 2);
  EXPECT_EQ(LiveDirtyCount(), 0);
  // SetFrame and SetDrawMode redraw only on a change.
  s->SetFrame(2);
  s->SetDrawMode(0);
  EXPECT_EQ(LiveDirtyCount(), 0);
  s->SetFrame(0);
  EXPECT_EQ(LiveDirtyCount(), 1);
  h.Settle();
  s->SetDrawMode(kModeTrans50);
  EXPECT_EQ(LiveDirtyCount(), 1);
  // The blend depends on what lies underneath, so the buffer starts black. Red is 0xF800; halved
  // and masked to keep bits from crossing into the next channel, it becomes 0x7800.
  h.FillBack(0);
  h.Settle();
  // Half of the red over black.
  EXPECT_EQ(h.Pixel(15, 15), Rgb565(kRed) >> 1 & 0x7BEF);
}

TEST_F(SpriteTest, AnimationChangeKeepsOrResetsTheFrame) {
  Sprite s;
  s.SetAnimation(ten_);
  s.SetFrame(5);
  s.SetAnimation(three_);
  // Frame 5 does not exist among three frames, so the sprite starts over. Between two animations
  // of ten frames, further down, the 5 is kept.
  EXPECT_EQ(s.GetFrame(), 0);
  s.SetAnimation(ten_);
  s.SetFrame(5);
  SharedRef<Animation> other = LoadAnimation(root_, "ten2.qva", SolidAnimation(0, 0, 4, 4, Colours(10)));
  s.SetAnimation(other);
  EXPECT_EQ(s.GetFrame(), 5);
  s.SetAnimationHolder(ten_.holder);
  EXPECT_EQ(s.GetAnimation().Get(), ten_.Get());
  // One reference is the fixture's and one the sprite's, so the sprite must have released its
  // earlier one when it changed to three_.
  EXPECT_EQ(ten_.RefCount(), 2);
  s.SetAnimation(SharedRef<Animation>());
  EXPECT_EQ(s.GetFrame(), 0);
  EXPECT_EQ(ten_.RefCount(), 1);
}

TEST_F(SpriteTest, WithoutAnAnimationEveryUpdateReportsTheEndEvents) {
  Sprite s;
  for (int i = 0; i < 3; ++i) {
    s.Update(33333, nullptr, nullptr);
    // Taking the whole mask leaves nothing pending, so each round must raise the events anew.
    EXPECT_EQ(s.TakeEvents(~0u), 30u);
  }
}

// --- labels ------------------------------------------------------------------------

constexpr int kGlyphs = 'A' - 32 + 1;
const Rgba kStyleColour[2] = {{250, 250, 0, 255}, {0, 250, 250, 255}};

// Two styles; 'A' is a 4 x 4 box in each style's colour, the space is blank;
// both advance 4, lines are 4 high.
wtbuild::QvfFont TestFont(uint32_t playMode) {
  wtbuild::QvfFont f;
  f.charWidth = 4;
  f.charHeight = 4;
  // The play mode sits from bit 10 upwards; 0 gives the font that stays on one style, 1 the one
  // that cycles.
  f.flags = 0x201 | (playMode << 10);
  f.styleOffsetY = {0, 0};
  f.lineHeight = {4, 4};
  // The tables hold one run of kGlyphs entries per style. A character's slot is its code minus 32,
  // so the space is 0 and 'A' is 33.
  f.glyphOffsetX.assign(2 * kGlyphs, 0);
  f.advance.assign(2 * kGlyphs, 4);
  f.glyphs.resize(kGlyphs);
  wtbuild::QvaAnimation a;
  // A glyph is an animation with one frame per style, so the text style picks the frame and with
  // it the colour.
  for (const Rgba& c : kStyleColour) {
    wtbuild::QvaFrame frame;
    frame.cels.push_back(SolidCel(0, 0, 4, 4, c));
    a.frames.push_back(frame);
  }
  f.glyphs['A' - 32].name = "glyph_a";
  f.glyphs['A' - 32].animation = wtbuild::WriteQva(a);
  wtbuild::QvaAnimation blank;
  // Two frames without cels: the space draws nothing but still has a frame for either style.
  blank.frames.resize(2);
  f.glyphs[0].name = "glyph_space";
  f.glyphs[0].animation = wtbuild::WriteQva(blank);
  return f;
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshRoot();
    font_ = LoadFont(root_, "art/font/test.qvf", TestFont(0));
    cycling_ = LoadFont(root_, "art/font/cycle.qvf", TestFont(1));
  }
  // The layer takes the label, so h must outlive every use of the returned pointer. The label has
  // a font but no text yet.
  Label* Make(Harness& h, const Rect& r, uint32_t style) {
    Label* l = new Label();
    h.gm->AddToCurrentLayer(l);
    l->SetObjectRect(r, true, true);
    l->AddStyle(style);
    l->SetFont(font_);
    return l;
  }
  std::filesystem::path root_;
  SharedRef<Font> font_, cycling_;
};

TEST_F(LabelTest, TextBufferGrowsAndSameTextAddsNothing) {
  Harness h;
  Label* l = Make(h, Rect{0, 0, 100, 20}, 0);
  EXPECT_EQ(l->GetText(), nullptr);
  ASSERT_TRUE(l->SetText("", 32));
  EXPECT_EQ(l->GetTextCapacity(), 32);
  const std::string forty(40, 'A');
  ASSERT_TRUE(l->SetText(forty.c_str(), 0));
  // 40 characters and the terminator. Shorter text later leaves the capacity at 41.
  EXPECT_EQ(l->GetTextCapacity(), 41);
  EXPECT_STREQ(l->GetText(), forty.c_str());
  h.Settle();
  EXPECT_TRUE(l->SetText(forty.c_str(), 0));
  EXPECT_EQ(LiveDirtyCount(), 0);
  ASSERT_TRUE(l->SetText("AA", 0));
  EXPECT_EQ(l->GetTextCapacity(), 41);
  EXPECT_STREQ(l->GetText(), "AA");
  EXPECT_TRUE(HasLiveDirty(Rect{0, 0, 100, 20}));
  // Text taken from the label itself survives the copy.
  ASSERT_TRUE(l->SetText(l->GetText() + 1, 0));
  EXPECT_STREQ(l->GetText(), "A");
  ASSERT_TRUE(l->SetText(forty.c_str(), 0));
  // The source lies inside the buffer that must grow from 41 to 64, so the old text has to be
  // copied before its memory goes. From offset 30, 10 characters remain.
  ASSERT_TRUE(l->SetText(l->GetText() + 30, 64));
  EXPECT_EQ(l->GetTextCapacity(), 64);
  EXPECT_STREQ(l->GetText(), std::string(10, 'A').c_str());
  h.Settle();
  l->ClearText();
  EXPECT_STREQ(l->GetText(), "");
  EXPECT_EQ(LiveDirtyCount(), 1);
  h.Settle();
  l->ClearText();
  // Null on a label that is already empty succeeds and redraws nothing.
  EXPECT_TRUE(l->SetText(nullptr, 0));
  EXPECT_EQ(LiveDirtyCount(), 0);
}

TEST_F(LabelTest, AlignmentPlacesTheText) {
  Harness h(100, 100);
  const uint16_t yellow = Rgb565(kStyleColour[0]);
  struct Case {
    uint32_t style;
    Rect glyph;  // where the single 'A' lands in a label at (20, 20)-(60, 40)
  };
  // In the 40 x 20 label the 4 x 4 glyph is centred at 20 + 18 = 38 and 20 + 8 = 28. Right and
  // bottom give 60 - 4 = 56 and 40 - 4 = 36. Style 1 | 4 lands where style 0 does.
  for (const Case& c : {Case{0, {20, 20, 24, 24}}, Case{12 | 3, {38, 28, 42, 32}},
                        Case{8 | 2, {56, 36, 60, 40}}, Case{1 | 4, {20, 20, 24, 24}}}) {
    Label* l = Make(h, Rect{20, 20, 60, 40}, c.style);
    l->SetText("A", 0);
    h.FillBack(0);
    h.Settle();
    EXPECT_TRUE(h.AllIn(c.glyph, yellow)) << c.style;
    // 16 is the whole 4 x 4 glyph, so none of it was drawn elsewhere.
    EXPECT_EQ(h.CountIn(Rect{0, 0, 100, 100}, yellow), 16) << c.style;
    // Each case uses the same rectangle, so the old label must go before the next is made.
    delete l;
    h.Settle();
  }
  // Centred, in the pressed look with the shift style: one pixel right and
  // down.
  Label* l = Make(h, Rect{20, 20, 60, 40}, 12 | 3 | kStylePressedTextShift);
  Point o;
  l->GetTextOrigin(&o, l->GetScreenClientRect());
  // For centred text the origin is the middle of the label, not the glyph's corner, which lies 2
  // further left and up.
  EXPECT_EQ(o.x, 40);
  EXPECT_EQ(o.y, 30);
  l->AddState(kStatePressed);
  l->GetTextOrigin(&o, l->GetScreenClientRect());
  EXPECT_EQ(o.x, 41);
  EXPECT_EQ(o.y, 31);
  l->SetText("A", 0);
  h.FillBack(0);
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{39, 29, 43, 33}, yellow));
}

TEST_F(LabelTest, WordWrapBreaksLinesInPlace) {
  Harness h(100, 100);
  Label* l = Make(h, Rect{10, 10, 21, 60}, kStyleWordWrap);  // narrower than "A A"
  ASSERT_TRUE(l->SetText("A A A", 0));
  // "A A" needs 12 pixels and the label has 11, so both spaces become line breaks. They are
  // replaced inside the label's own buffer, which then differs from the text passed in.
  EXPECT_NE(std::strchr(l->GetText(), kTextSoftSpace), nullptr);
  EXPECT_EQ(std::strchr(l->GetText(), ' '), nullptr);
  h.Settle();
  const uint16_t yellow = Rgb565(kStyleColour[0]);
  std::set<int> rows;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (h.Pixel(x, y) == yellow) rows.insert(y);
  EXPECT_EQ(rows.size(), 12u);  // three lines of 4 rows
  // The third line starts two line heights down, at 10 + 8 = 18.
  EXPECT_TRUE(h.AllIn(Rect{10, 18, 14, 22}, yellow));
}

TEST_F(LabelTest, FontStylesCycleAndFreeze) {
  Harness h(100, 100);
  Label* l = Make(h, Rect{0, 0, 40, 20}, 0);
  l->SetFont(cycling_);
  l->SetText("A", 0);
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{0, 0, 4, 4}, Rgb565(kStyleColour[0])));
  h.Step();
  EXPECT_EQ(l->GetTextStyle(), 1);
  EXPECT_TRUE(HasLiveDirty(Rect{0, 0, 40, 20}));
  h.Picture();
  EXPECT_TRUE(h.AllIn(Rect{0, 0, 4, 4}, Rgb565(kStyleColour[1])));
  h.Step();
  EXPECT_EQ(l->GetTextStyle(), 0);
  // Stepping on from the second and last style goes back to 0 and reports the wrap.
  EXPECT_TRUE(l->GetEvents() & kAnimWrapped);
  l->AddStyle(kStyleNoFontStep);
  h.Step(3);
  EXPECT_EQ(l->GetTextStyle(), 0);
  // The style bit stops only the stepping; a style set by hand still takes effect and is drawn.
  l->SetTextStyle(1);
  h.Settle();
  EXPECT_TRUE(h.AllIn(Rect{0, 0, 4, 4}, Rgb565(kStyleColour[1])));
}

}  // namespace
