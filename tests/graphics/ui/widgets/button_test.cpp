// Buttons: the face in each look, the text placement, the press/move/release
// sequences of the push button and the sounds they ask for.
#include <gtest/gtest.h>

#include "graphics/bitmap.h"
#include "graphics/ui/button.h"
#include "sound/sound_info.h"
#include "tests/graphics/ui/widgets/widget_fixture.h"
#include "tests/sound/recording_sound_driver.h"

using namespace ui_harness;
using namespace widgets_test;

namespace {

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The base class loads font_ and overFont_, which TextButton hands to the button, so it has to
    // run first.
    WidgetTest::SetUp();
    ASSERT_TRUE(sound_.Init(&info_));
    // 7 and 9 are the numbers TextButton sets as click and roll-over sound; they show up in the
    // log as "default 7" and "default 9".
    sound_.MarkLoaded(7);
    sound_.MarkLoaded(9);
  }
  // A text button as the screens make it.
  PushButton* TextButton(Harness& h, const Rect& r) {
    PushButton* b = new PushButton();
    h.gm->AddToCurrentLayer(b);
    b->SetObjectRect(r, true, true);
    b->SetStyle(16 | 128 | 0x400 | 0x8000 | 12 | 3);
    b->SetFont(font_);
    b->SetOverFont(overFont_);
    b->SetBevelColour(Colour{0, 148, 0, 255});
    b->SetNormalFillMode(12);
    b->SetOverFillMode(8);
    b->SetDownFillMode(4);
    b->SetText("A", 0);
    b->SetClickSound(7);
    b->SetRolloverSound(9);
    return b;
  }
  // Runs one engine step of 33,333 microseconds. Sounds reach the log through the driver passed
  // here, so a test calls this before it reads the log.
  void Update(Harness& h) { h.gm->UpdateTree(33333, nullptr, &sound_); }

  SoundInfo info_;
  RecordingSoundDriver sound_;
};

// The fill colour over black through the given see-through mode.
uint16_t FillOverBlack(uint16_t mode) {
  // One pixel is enough: black first, then the translucent grey, then the raw 16 bits. (200, 200,
  // 200) is 25, 50, 25 in 5-6-5; mode 12 leaves about a quarter, 6, 12, 6, which packs to 0x3186.
  Bitmap one(1, 1, kFormat565);
  one.FillRect(Rect{0, 0, 1, 1}, 0, nullptr);
  one.FillRectTranslucent(Rect{0, 0, 1, 1}, one.ColorToPixel(Colour{200, 200, 200, 255}), nullptr, mode);
  uint16_t v;
  std::memcpy(&v, one.pixels, 2);
  return v;
}

TEST_F(ButtonTest, TextButtonFaceInEveryLook) {
  Harness h(80, 60);
  PushButton* b = TextButton(h, Rect{10, 10, 50, 30});
  const uint16_t frame = Rgb565(0, 148, 0);
  const Rect inner{11, 11, 49, 29};
  struct Look {
    uint32_t state;
    uint16_t mode;
    Rect glyph;
    uint16_t glyphColour;
  };
  // Golden values: the 75/50/25 % see-through fills of (200, 200, 200) over
  // black in 5-6-5, and the centred 'A' moved two pixels when pressed.
  EXPECT_EQ(FillOverBlack(12), 0x3186);
  EXPECT_EQ(FillOverBlack(8), 0x632C);
  EXPECT_EQ(FillOverBlack(4), 0x9CD3);
  for (const Look& look : {Look{0, 12, {28, 18, 32, 22}, Rgb565(kYellow)},
                           Look{kStateHighlighted, 8, {28, 18, 32, 22}, Rgb565(kCyan)},
                           Look{kStatePressed | kStateHighlighted, 4, {30, 20, 34, 24}, Rgb565(kCyan)}}) {
    b->RemoveState(kStateHighlighted | kStatePressed);
    b->AddState(look.state);
    // The fill is translucent: without black underneath it would blend with the previous look and
    // miss the golden value.
    h.FillBack(0);
    b->MarkDirty();
    h.Settle();
    SCOPED_TRACE(look.state);
    for (int x = 10; x < 50; ++x) {
      EXPECT_EQ(h.Pixel(x, 10), frame);
      EXPECT_EQ(h.Pixel(x, 29), frame);
    }
    for (int y = 10; y < 30; ++y) {
      EXPECT_EQ(h.Pixel(10, y), frame);
      EXPECT_EQ(h.Pixel(49, y), frame);
    }
    EXPECT_TRUE(h.AllIn(look.glyph, look.glyphColour));
    EXPECT_EQ(h.CountIn(inner, FillOverBlack(look.mode)), inner.Width() * inner.Height() - 16);
    EXPECT_EQ(h.Pixel(9, 9), 0);
    EXPECT_EQ(h.Pixel(50, 30), 0);
  }
}

TEST_F(ButtonTest, PressMoveReleaseSequences) {
  Harness h(100, 100);
  PushButton* b = TextButton(h, Rect{10, 10, 50, 30});
  const uint32_t mask = kStateHighlighted | kStatePressed | kStateLeftHeld;

  // Hover: highlighted, roll-over sound restarted at the next update.
  h.Move(20, 20);
  EXPECT_EQ(b->GetState() & mask, kStateHighlighted);
  EXPECT_TRUE(b->GetNotify() & kNotifyHighlighted);
  Update(h);
  ASSERT_EQ(sound_.log.size(), 1u);
  EXPECT_EQ(sound_.log[0], "default 9");
  sound_.log.clear();

  // Press, move off, move back, release on it: one click.
  h.Press(20, 20);
  EXPECT_EQ(b->GetState() & mask, mask);
  h.Move(70, 70, kKeysLeftButton);
  // Leaving with the mouse button held drops highlight and press but keeps the held bit, which is
  // what lets the return to (20, 20) press the button again.
  EXPECT_EQ(b->GetState() & mask, kStateLeftHeld);
  EXPECT_TRUE(b->GetNotify() & kNotifyHighlightEnded);
  h.Move(20, 20, kKeysLeftButton);
  EXPECT_EQ(b->GetState() & mask, mask);
  h.Release(20, 20);
  EXPECT_EQ(b->GetState() & mask, kStateHighlighted);
  // There was no update since the press, so this one delivers both pending sounds: the click, then
  // the roll-over from sliding back on.
  Update(h);
  EXPECT_TRUE(b->TakeClicked());
  EXPECT_FALSE(b->TakeClicked());
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"default 7", "default 9"}));
  sound_.log.clear();

  // Press, move off, release off: no click.
  h.Press(20, 20);
  h.Move(70, 70, kKeysLeftButton);
  h.Release(70, 70);
  EXPECT_EQ(b->GetState() & mask, 0u);
  Update(h);
  EXPECT_FALSE(b->TakeClicked());

  // Press elsewhere, slide on with the button held, release: no click.
  h.Press(80, 80);
  h.Move(20, 20, kKeysLeftButton);
  // The press began off the button, so sliding on highlights it without the held bit, and the
  // release has no press to complete.
  EXPECT_EQ(b->GetState() & mask, kStateHighlighted);
  h.Release(20, 20);
  Update(h);
  EXPECT_FALSE(b->TakeClicked());
  for (const std::string& call : sound_.log) EXPECT_NE(call, "default 7");
}

TEST_F(ButtonTest, RollOverRestartsItsSound) {
  Harness h(100, 100);
  TextButton(h, Rect{10, 10, 50, 30});
  // Voice 0 is marked as playing sound 9 already, so the roll-over has to stop that voice before
  // it starts the sound anew.
  sound_.Occupy(0, 9, 32);
  for (int round = 0; round < 2; ++round) {
    sound_.log.clear();
    h.Move(20, 20);
    Update(h);
    EXPECT_EQ(sound_.log, (std::vector<std::string>{"stopvoice 0", "default 9"})) << round;
    sound_.Occupy(0, 9, 32);
    h.Move(90, 90);
    Update(h);
  }
}

TEST_F(ButtonTest, HitMaskPassesTransparentPixelsOn) {
  Harness h(100, 100);
  std::vector<std::string> log;
  Box* behind = h.Add((new Box("behind", 1, &log))->At(0, 0, 100, 100));
  behind->handlesMouse = true;
  PushButton* b = new PushButton();
  h.gm->AddToCurrentLayer(b);
  // The object added last comes first in the tree. The button must be in front of the box, or the
  // box could get the press whatever the mask says.
  ASSERT_EQ(h.Root()->GetFirstChild(), b);
  b->SetObjectRect(Rect{10, 10, 30, 30}, true, true);
  // A mask 20 x 20 whose left half is opaque.
  wtbuild::Picture pic(20, 20, Rgba{0, 0, 0, 0});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) pic.At(x, y) = Rgba{255, 255, 255, 255};
  wtbuild::QvaAnimation a;
  wtbuild::QvaFrame frame;
  wtbuild::QvaCel cel;
  cel.name = "mask";
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  cel.image = wtbuild::WriteQwi(wtbuild::MakeQwi(pic, options));
  frame.cels.push_back(cel);
  a.frames.push_back(frame);
  wtbuild::FitBounds(a);
  b->SetHitMaskFromCel(LoadAnimation(root_, "mask.qva", a), 0, 0);
  // The button starts at x = 10, so screen x 12 is mask column 2, opaque, and 25 is column 15,
  // transparent.
  EXPECT_TRUE(b->HitTest(12, 15));
  EXPECT_FALSE(b->HitTest(25, 15));
  h.Press(12, 15);
  EXPECT_TRUE(b->GetState() & kStateLeftHeld);
  h.Release(12, 15);
  EXPECT_TRUE(log.empty() || log.back() != "behind:LDown");
  h.Press(25, 15);
  EXPECT_EQ(b->GetState() & kStateLeftHeld, 0u);
  EXPECT_EQ(log.back(), "behind:LDown");
}

TEST_F(ButtonTest, ColourSettersRedrawOnlyForVisibleChanges) {
  Harness h(100, 100);
  PushButton* b = TextButton(h, Rect{10, 10, 50, 30});
  h.Settle();
  // None of these three is a visible change: the first two differ only in alpha, the third sets
  // the mode already in force.
  b->SetBevelColour(Colour{0, 148, 0, 10});
  b->SetFillColour(Colour{200, 200, 200, 0});
  b->SetNormalFillMode(12);
  EXPECT_EQ(LiveDirtyCount(), 0);
  // Red 0 and red 1 give the same 5-6-5 pixel, yet this redraws: the setter goes by the colour
  // values, not by the pixels.
  b->SetBevelColour(Colour{1, 148, 0, 255});
  EXPECT_TRUE(HasLiveDirty(Rect{10, 10, 50, 30}));
}

TEST_F(ButtonTest, ClientRectShrinksByTheBevels) {
  Harness h(100, 100);
  Button* b = new Button();
  h.gm->AddToCurrentLayer(b);
  b->SetObjectRect(Rect{0, 0, 40, 40}, true, true);
  struct Case {
    uint32_t style;
    int inset;
  };
  for (const Case& c : {Case{0, 1}, Case{16 | 0x400, 2}, Case{16 | 32 | 0x400 | 0x800, 2 + 4 + 2},
                        Case{64 | 0x200 | 0x4000, 1 + 2 + 3}}) {
    b->SetStyle(c.style);
    // The inset is worked out afresh from the object rectangle, not added to the last one: 8 in
    // the third case is followed by 6 in the fourth.
    b->ResetClientRect();
    EXPECT_EQ(b->GetClientRect(), (Rect{c.inset, c.inset, 40 - c.inset, 40 - c.inset})) << c.style;
  }
}

}  // namespace
