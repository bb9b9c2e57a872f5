#pragma once
// ListBox: a button showing a scrolling list of text rows (one line of its
// font each) with columns of cells, a selected and a hovered row, picked
// with the mouse, the wheel and the keyboard. The selected row's first cell
// becomes the label text, so GetText gives the current choice.

#include <cstdint>
#include <vector>

#include "core/shared_ref.h"
#include "graphics/ui/button.h"

constexpr uint32_t kListBarUnderSelected = 0x400;
constexpr uint32_t kListBarUnderHovered = 0x4000;

struct ListBoxColumn {
  int32_t width = 25;
  int32_t flags = 16;
};

class ListBox : public Button {
 public:
  ListBox();
  ~ListBox() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  bool OnKeyDown(int vk, int repeat, uint32_t keys) override;
  bool OnMouseMove(int x, int y, uint32_t keys) override;
  bool OnMouseWheel(int delta, uint32_t keys) override;
  bool OnLButtonDown(int x, int y, uint32_t keys) override;
  bool OnLButtonDblClk(int x, int y, uint32_t keys) override;
  virtual void SetSelection(int row);
  virtual void SelectNext();
  virtual void SelectPrevious();

  int AddItem(const char* text, int row, int column);
  int InsertItem(const char* text, int row, int column);
  int SetItemText(const char* text, int row, int column);
  const char* GetItemText(int row, int column) const;
  int GetSelection() const { return selected; }
  int GetItemCount() const { return static_cast<int>(cellTexts.size()); }
  int GetFirstVisible() const { return firstVisible; }
  int GetHovered() const { return hovered; }
  int GetColumnCount() const { return static_cast<int>(columns.size()); }
  // The font's character height; 0 without a usable font.
  int RowHeight() const;
  int VisibleRows() const;
  // The row at screen y (may be the row count or more below the last row).
  int RowAt(int y) const;

 private:
  void MarkRowDirty(int row);
  void ReportChange(int old);
  void KeepSelectionVisible();
  void SetFirstVisible(int first);
  void ScrollUp();
  void ScrollDown();
  // Routes the pointer again at the manager's mouse position.
  void RecheckHover();

  int32_t wheelTotal = 0;
  int32_t firstVisible = 0;
  int32_t selected = -1;
  int32_t hovered = -1;
  std::vector<ListBoxColumn> columns;
  std::vector<std::vector<SharedRef<char[]>>> cellTexts;
  std::vector<std::vector<int32_t>> cellLengths;
};
