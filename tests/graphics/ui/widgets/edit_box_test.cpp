// The edit box: typing and the character filter, the fit rules, selection
// with Shift, cut/copy/paste through the clipboard, password mode and the
// caret.
#include <gtest/gtest.h>

#include "graphics/ui/clipboard.h"
#include "graphics/ui/edit_box.h"
#include "tests/graphics/ui/widgets/widget_fixture.h"
#include "tests/platform/clipboard/memory_clipboard.h"

using namespace ui_harness;
using namespace widgets_test;

namespace {

constexpr int kShift = 4, kControl = 8;

class EditBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ClipboardForgetCopy();
  }
  // A box 40 wide (ten 4-pixel characters) at (10, 10), capacity 32.
  EditBox* Make(Harness& h, uint32_t behaviour = 0, int width = 40) {
    EditBox* e = new EditBox();
    h.gm->AddToCurrentLayer(e);
    e->SetObjectRect(Rect{10, 10, 10 + width, 20}, true, true);
    e->SetFont(font_);
    e->SetOverFont(overFont_);
    e->AddBehaviour(behaviour);
    e->SetText("", 32);
    e->Activate();
    return e;
  }
  void Type(Harness& h, const std::string& s) {
    for (char c : s) h.Char(static_cast<unsigned char>(c));
  }
  void Key(Harness& h, int vk, int mods = 0) { h.Send(kKeyDownEvent, 1, vk, 0, mods); }

  MemoryClipboard board_;
};

TEST_F(EditBoxTest, TypingAndTheCharacterFilter) {
  Harness h;
  EditBox* e = Make(h, kEditFileNameFilter);
  Type(h, "a:b?c\\/*\"<>|~d");
  h.Char(0x141);  // outside the 8-bit set: not folded onto 'A'
  h.Char(-1);
  EXPECT_STREQ(e->GetText(), "abcd");
  EXPECT_EQ(e->GetCaret(), 4);
  EXPECT_TRUE(e->TakeNotify(kNotifyChanged));
  e->SetText("a:b", 0);
  EXPECT_STREQ(e->GetText(), "a b");
  EXPECT_EQ(e->GetCaret(), 3);
  // Backspace, Delete, Insert toggles overwrite.
  Key(h, 8);
  EXPECT_STREQ(e->GetText(), "a ");
  Key(h, 36);
  Key(h, 46);
  EXPECT_STREQ(e->GetText(), " ");
  Key(h, 45);
  EXPECT_FALSE(e->IsInsertMode());
  Type(h, "xy");
  EXPECT_STREQ(e->GetText(), "xy");
  // Enter clicks a one-line box.
  Key(h, 13);
  EXPECT_TRUE(e->TakeNotify(kNotifyClicked));
}

TEST_F(EditBoxTest, FitsCapacityAndWidth) {
  Harness h;
  EditBox* wide = Make(h, 0, 300);
  Type(h, std::string(40, 'a'));
  EXPECT_EQ(std::string(wide->GetText()), std::string(31, 'a'));
  EditBox* narrow = Make(h, 0, 40);
  Type(h, std::string(20, 'b'));
  EXPECT_EQ(std::string(narrow->GetText()), std::string(10, 'b'));
  EXPECT_EQ(narrow->GetCaret(), 10);
  // An insertion that does not fit leaves text, caret and selection alone.
  Key(h, 36);
  Key(h, 39, kShift);
  Type(h, "c");
  EXPECT_EQ(std::string(narrow->GetText()), "c" + std::string(9, 'b'));
  Key(h, 36);
  Type(h, "d");
  EXPECT_EQ(std::string(narrow->GetText()), "c" + std::string(9, 'b'));
  EXPECT_EQ(narrow->GetCaret(), 0);
}

TEST_F(EditBoxTest, ShiftSelectsAndCutPasteRoundTrip) {
  Harness h;
  EditBox* e = Make(h);
  Type(h, "abcdefgh");
  Key(h, 36);
  Key(h, 39);
  Key(h, 39);
  for (int i = 0; i < 3; ++i) Key(h, 39, kShift);
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelEnd(), 5);
  Key(h, 37, kShift);
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelEnd(), 4);
  Key(h, 46, kShift);
  EXPECT_STREQ(e->GetText(), "abefgh");
  ASSERT_TRUE(board_.text);
  EXPECT_EQ(*board_.text, "cd");
  Key(h, 35);
  Key(h, 45, kShift);
  EXPECT_STREQ(e->GetText(), "abefghcd");
  // Control+Left goes to the start of the word.
  e->SetText("ab cd", 0);
  Key(h, 37, kControl);
  EXPECT_EQ(e->GetCaret(), 3);
  Key(h, 37, kControl);
  EXPECT_EQ(e->GetCaret(), 0);
  Key(h, 39, kControl);
  EXPECT_EQ(e->GetCaret(), 3);
}

TEST_F(EditBoxTest, PastedTextMeetsTheFilter) {
  Harness h;
  EditBox* e = Make(h, kEditFileNameFilter, 300);
  board_.text = std::string("..\\a/b:c\r\nd~\xE9");
  Key(h, 45, kShift);
  EXPECT_STREQ(e->GetText(), "..abcd");
  // A huge clipboard stops at the capacity.
  board_.text = std::string(1 << 20, 'x');
  Key(h, 45, kShift);
  EXPECT_EQ(std::strlen(e->GetText()), 31u);
  // A several-line box keeps the line breaks as line feeds.
  EditBox* m = Make(h, kEditMultiLine, 300);
  m->SetObjectRect(Rect{10, 30, 310, 100}, true, true);
  board_.text = std::string("ab\r\ncd");
  Key(h, 45, kShift);
  EXPECT_STREQ(m->GetText(), "ab\ncd");
  // The clipboard cannot be opened: the own copy is pasted.
  board_.available = false;
  m->SetText("", 0);
  Key(h, 45, kShift);
  EXPECT_STREQ(m->GetText(), "ab\ncd");
}

TEST_F(EditBoxTest, PasswordNeverLeavesTheBox) {
  Harness h;
  EditBox* e = Make(h, kEditPassword);
  Type(h, "secret");
  e->RemoveState(kStateActive);
  e->Activate();  // selects everything
  ASSERT_EQ(e->GetSelEnd(), 6);
  Key(h, 45, kControl);
  EXPECT_FALSE(board_.text);
  Key(h, 46, kShift);
  EXPECT_FALSE(board_.text);
  EXPECT_EQ(board_.sets, 0);
  EXPECT_STREQ(e->GetText(), "");
  // Drawn as stars: every glyph is the same box, so check the count.
  Type(h, "abc");
  h.FillBack(0);
  h.Settle();
  EXPECT_EQ(h.CountIn(Rect{10, 10, 50, 20}, Rgb565(kYellow)), 3 * 16);
}

TEST_F(EditBoxTest, CaretBlinksOnlyWhileActive) {
  Harness h;
  EditBox* e = Make(h);
  std::vector<int> frames;
  for (int i = 0; i < 16; ++i) {
    h.Step();
    frames.push_back(e->GetCaretFrame());
  }
  // 250,000 us a phase at 33,333 us an update: the phase changes at the
  // 8th update (266,664 us) and the 16th (533,328 us).
  EXPECT_EQ(frames[6], 0);
  EXPECT_EQ(frames[7], 1);
  EXPECT_EQ(frames[14], 1);
  EXPECT_EQ(frames[15], 0);
  while (e->GetCaretFrame() != 1) h.Step();
  h.FillBack(0);
  e->MarkDirty();
  h.Settle();
  EXPECT_EQ(h.CountIn(Rect{10, 10, 11, 14}, Rgb565(255, 255, 255)), 4);
  e->RemoveState(kStateActive);
  h.Step();
  h.FillBack(0);
  e->MarkDirty();
  h.Settle();
  EXPECT_EQ(h.CountIn(Rect{10, 10, 50, 20}, Rgb565(255, 255, 255)), 0);
}

TEST_F(EditBoxTest, ClickPlacesTheCaret) {
  Harness h;
  EditBox* e = Make(h);
  Type(h, "abcdef");
  h.Click(10 + 9, 12);  // between the second and the third character
  EXPECT_EQ(e->GetCaret(), 2);
  EXPECT_FALSE(e->HasSelection());
  h.Click(49, 12);
  EXPECT_EQ(e->GetCaret(), 6);
}

}  // namespace

namespace {

TEST_F(EditBoxTest, SeveralLinesUpDownAndActivation) {
  Harness h;
  EditBox* e = Make(h, kEditMultiLine, 300);
  e->SetObjectRect(Rect{10, 10, 310, 100}, true, true);
  Type(h, "abc\rdef");
  EXPECT_STREQ(e->GetText(), "abc\ndef");
  Key(h, 13);  // the character event makes the break; no click
  EXPECT_FALSE(e->TakeNotify(kNotifyClicked));
  e->SetText("abc\ndefgh", 0);  // line breaks survive in a several-line box
  EXPECT_STREQ(e->GetText(), "abc\ndefgh");
  Key(h, 38);  // from the end of "defgh" up: the end of "abc"
  EXPECT_EQ(e->GetCaret(), 3);
  Key(h, 36);
  EXPECT_EQ(e->GetCaret(), 0);
  Key(h, 40, kShift);
  EXPECT_EQ(e->GetCaret(), 4);
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_EQ(e->GetSelEnd(), 4);
  Key(h, 35);
  EXPECT_EQ(e->GetCaret(), 9);
  EXPECT_FALSE(e->HasSelection());
  // Another object takes the focus: the selection goes at the next update.
  e->RemoveState(kStateActive);
  e->Activate();
  EXPECT_EQ(e->GetSelEnd(), 9);
  EditBox* other = Make(h);
  EXPECT_FALSE(e->GetState() & kStateActive);
  h.Step();
  EXPECT_FALSE(e->HasSelection());
  EXPECT_TRUE(other->GetState() & kStateActive);
}

}  // namespace
