// The list box: keyboard paging, the wheel, hover and selection with the
// mouse, the change report, the drawn rows and bad cell positions.
#include <gtest/gtest.h>

#include <string>

#include "graphics/ui/list_box.h"
#include "tests/graphics/ui/widgets/widget_fixture.h"

using namespace ui_harness;
using namespace widgets_test;

namespace {

class ListBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    tall_ = LoadFont(root_, "tall.qvf", BoxFont(kYellow, 4, 10));
    tallOver_ = LoadFont(root_, "tallover.qvf", BoxFont(kCyan, 4, 10));
  }
  // A list at (10, 10) 100 x 100: ten rows of 10 pixels.
  ListBox* Make(Harness& h, int rows) {
    ListBox* l = new ListBox();
    h.gm->AddToCurrentLayer(l);
    l->SetObjectRect(Rect{10, 10, 110, 110}, true, true);
    l->SetFont(tall_);
    for (int i = 0; i < rows; ++i) EXPECT_EQ(l->AddItem(("row" + std::to_string(i)).c_str(), -1, 0), i);
    l->Activate();
    return l;
  }
  void Key(Harness& h, int vk) { h.KeyDown(vk); }
  SharedRef<Font> tall_, tallOver_;
};

TEST_F(ListBoxTest, KeyboardPagingAndEnds) {
  Harness h(200, 200);
  ListBox* l = Make(h, 20);
  EXPECT_EQ(l->VisibleRows(), 10);
  Key(h, 13);  // no selection: handled, no click
  EXPECT_FALSE(l->TakeNotify(kNotifyClicked));
  struct Step {
    int vk, selected, first;
  };
  for (const Step& s : {Step{35, 19, 10}, Step{36, 0, 0}, Step{38, 0, 0}, Step{34, 10, 10},
                        Step{34, 19, 10}, Step{40, 19, 10}, Step{33, 9, 0}, Step{33, 0, 0}}) {
    Key(h, s.vk);
    EXPECT_EQ(l->GetSelection(), s.selected) << s.vk;
    EXPECT_EQ(l->GetFirstVisible(), s.first) << s.vk;
  }
  Key(h, 40);
  Key(h, 40);
  EXPECT_STREQ(l->GetText(), "row2");
  Key(h, 13);
  EXPECT_TRUE(l->TakeNotify(kNotifyClicked));
  l->SelectPrevious();
  l->SelectPrevious();
  l->SelectPrevious();
  EXPECT_EQ(l->GetSelection(), 19);
  l->SelectNext();
  EXPECT_EQ(l->GetSelection(), 0);
  // Keys are for the active list only.
  l->RemoveState(kStateActive);
  EXPECT_FALSE(l->OnKeyDown(40, 1, 0));
}

TEST_F(ListBoxTest, ShortListPagesToItsLastRow) {
  Harness h(200, 200);
  ListBox* l = Make(h, 3);
  Key(h, 34);
  EXPECT_EQ(l->GetSelection(), 2);
  EXPECT_EQ(l->GetFirstVisible(), 0);
}

TEST_F(ListBoxTest, WheelScrollsWithinTheRows) {
  Harness h(200, 200);
  ListBox* l = Make(h, 20);
  Key(h, 35);
  ASSERT_EQ(l->GetFirstVisible(), 10);
  for (int i = 0; i < 3; ++i) h.Send(kWheelEvent, 0, 0, 120);
  EXPECT_EQ(l->GetFirstVisible(), 7);
  l->OnMouseWheel(60, 0);
  EXPECT_EQ(l->GetFirstVisible(), 7);
  l->OnMouseWheel(60, 0);
  EXPECT_EQ(l->GetFirstVisible(), 6);
  l->OnMouseWheel(120 * 50, 0);
  EXPECT_EQ(l->GetFirstVisible(), 0);
  l->OnMouseWheel(-120 * 50, 0);
  EXPECT_EQ(l->GetFirstVisible(), 10);  // the last row stays on the last full line
}

TEST_F(ListBoxTest, MouseHoverDragSelectAndDoubleClick) {
  Harness h(200, 200);
  ListBox* l = Make(h, 5);
  h.Move(20, 25);
  EXPECT_EQ(l->GetHovered(), 1);
  EXPECT_TRUE(l->TakeNotify(kNotifyHighlighted));
  h.Move(20, 95);  // below the last row
  EXPECT_EQ(l->GetHovered(), -1);
  // Held button: each row under the pointer is selected; no click.
  h.Press(20, 15);
  h.Move(20, 35, kKeysLeftButton);
  EXPECT_EQ(l->GetSelection(), 2);
  h.Move(20, 45, kKeysLeftButton);
  EXPECT_EQ(l->GetSelection(), 3);
  h.Release(20, 45);
  EXPECT_FALSE(l->TakeNotify(kNotifyClicked));
  // A single click without a move selects at the release.
  h.Click(20, 15);
  EXPECT_EQ(l->GetSelection(), 0);
  EXPECT_STREQ(l->GetText(), "row0");
  EXPECT_FALSE(l->TakeNotify(kNotifyClicked));
  h.Send(kLDblClkEvent, 20, 25, 0, kKeysLeftButton);
  h.Release(20, 25);
  EXPECT_EQ(l->GetSelection(), 1);
  EXPECT_TRUE(l->TakeNotify(kNotifyClicked));
}

TEST_F(ListBoxTest, AddingClearsTheSelectionWithAReport) {
  Harness h(200, 200);
  ListBox* l = Make(h, 4);
  l->SetSelection(2);
  EXPECT_STREQ(l->GetText(), "row2");
  l->TakeNotify(0xFFFFFFFF);
  EXPECT_EQ(l->AddItem("new", 0, 0), 0);
  EXPECT_EQ(l->GetSelection(), -1);
  EXPECT_STREQ(l->GetText(), "");
  EXPECT_TRUE(l->GetNotify() & kNotifyChanged);
  EXPECT_STREQ(l->GetItemText(0, 0), "new");  // a cell put in front of row 0
  EXPECT_STREQ(l->GetItemText(0, 1), "row0");
  EXPECT_EQ(l->GetItemCount(), 4);
  EXPECT_EQ(l->AddItem(nullptr, -1, 0), -1);
}

TEST_F(ListBoxTest, BadCellPositions) {
  Harness h(200, 200);
  ListBox* l = Make(h, 2);
  EXPECT_EQ(l->InsertItem("b", 0, 1), 0);  // a second cell at the row's end
  EXPECT_EQ(l->GetColumnCount(), 2);
  EXPECT_EQ(l->InsertItem("c", -1, 7), 2);  // a new row: first cell whatever the column
  EXPECT_STREQ(l->GetItemText(2, 0), "c");
  EXPECT_EQ(l->GetItemText(2, 1), nullptr);
  EXPECT_EQ(l->GetItemText(9, 0), nullptr);
  EXPECT_EQ(l->GetItemText(0, -1), nullptr);
  EXPECT_EQ(l->SetItemText("x", 1, 3), -1);
  EXPECT_EQ(l->SetItemText("x", -2, 0), -1);
  EXPECT_EQ(l->SetItemText("longer text", 0, 1), 0);
  EXPECT_STREQ(l->GetItemText(0, 1), "longer text");
  EXPECT_EQ(l->SetItemText(nullptr, 0, 1), 0);
  EXPECT_STREQ(l->GetItemText(0, 1), "");
  h.Settle();
}

TEST_F(ListBoxTest, FontWithoutHeightShowsNoRows) {
  Harness h(200, 200);
  wtbuild::QvfFont flat = BoxFont(kYellow, 4, 4);
  flat.charHeight = 0;
  ListBox* l = Make(h, 3);
  l->SetFont(LoadFont(root_, "flat.qvf", flat));
  EXPECT_EQ(l->VisibleRows(), 0);
  h.Move(20, 20);
  h.Click(20, 20);
  h.Send(kLDblClkEvent, 20, 20, 0, kKeysLeftButton);
  l->OnMouseWheel(-360, 0);
  Key(h, 34);
  Key(h, 35);
  h.FillBack(0);
  h.Settle();
  EXPECT_EQ(h.CountIn(Rect{0, 0, 200, 200}, Rgb565(kYellow)), 0);
}

TEST_F(ListBoxTest, RowsDrawWithBarAndFonts) {
  Harness h(200, 200);
  ListBox* l = Make(h, 3);
  l->SetOverFont(tallOver_);
  l->SetBehaviour(kListBarUnderSelected);
  l->SetHighlightColour(Colour{0, 0, 248, 255});
  l->SetSelection(1);
  h.FillBack(0);
  h.Settle();
  // Row 0 in the label font, row 1 on a bar in the over font.
  EXPECT_TRUE(h.AllIn(Rect{14, 10, 18, 20}, Rgb565(kYellow)));
  EXPECT_TRUE(h.AllIn(Rect{14, 20, 18, 30}, Rgb565(kCyan)));
  EXPECT_TRUE(h.AllIn(Rect{60, 20, 110, 30}, Rgb565(0, 0, 248)));
  EXPECT_EQ(h.Pixel(60, 15), 0);
}

}  // namespace
