/*
 * A list of text rows, split into columns, from which one row can be selected by key, mouse or
 * wheel. SetSelection scrolls the chosen row into view, then ReportChange copies its first cell
 * into the box's own text, notifies and marks the rows for repainting. Row positions all follow
 * from firstVisible and the font's character height, so without a usable font no row is drawn or
 * hit. Code that moves the rows calls RecheckHover, because another row may then lie under a mouse
 * that has not moved.
 */
#include "graphics/ui/list_box.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "graphics/pixel_buffer.h"
#include "graphics/resources/font.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both contain
// a point.
bool Contains(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

char* CopyText(const char* text, size_t length) {
  char* fresh = new (std::nothrow) char[length + 1];
  if (!fresh) return nullptr;
  std::memcpy(fresh, text, length);
  fresh[length] = 0;
  return fresh;
}

// The alignment point of r for alignment bits (vertical 3, horizontal 12).
Point AlignPoint(const Rect& r, uint32_t align) {
  // 64-bit, so that adding two edges for the middle cannot overflow. For edges 10 and 30, bits 12
  // give 20.
  int64_t x = r.left, y = r.top;
  switch (align & kStyleAlignHorizontalMask) {
    case 8: x = r.right; break;
    case 12: x = (static_cast<int64_t>(r.left) + r.right) / 2; break;
    default: break;
  }
  switch (align & kStyleAlignVerticalMask) {
    case 2: y = r.bottom; break;
    case 3: y = (static_cast<int64_t>(r.top) + r.bottom) / 2; break;
    default: break;
  }
  return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

}  // namespace

ListBox::ListBox() { AddState(kStateTakesMouse | kStateTakesKeys); }
ListBox::~ListBox() = default;

// A font whose character height is below 1 counts as no font: the rows
// divide by it.
int ListBox::RowHeight() const {
  if (!font) return 0;
  return std::max(font->GetCharHeight(), 0);
}

int ListBox::VisibleRows() const {
  const int rh = RowHeight();
  if (rh <= 0) return 0;
  // Only whole rows count: a client height of 105 with rows of 20 gives 5.
  return std::max(clientRect.Height(), 0) / rh;
}

int ListBox::RowAt(int y) const {
  const int rh = RowHeight();
  if (rh <= 0) return firstVisible;
  // With the top at 100, rows of 20 and firstVisible 3, y 145 gives 45 / 20 = 2 and so row 5. The
  // result can lie past the last item, so callers compare it with GetItemCount.
  const int64_t n = (static_cast<int64_t>(y) - screenClientRect.top) / rh;
  if (n < 0) return firstVisible;
  return static_cast<int>(std::min<int64_t>(firstVisible + n, INT_MAX));
}

void ListBox::MarkRowDirty(int row) {
  const int rh = RowHeight();
  // A row of -1 is accepted and ignored, so callers can pass an old selection or hover without
  // checking it.
  if (row < 0 || rh <= 0) return;
  const int64_t top = screenClientRect.top + static_cast<int64_t>(row - firstVisible) * rh;
  // Rows far outside the view are dropped before the casts to 32 bits below could cut their
  // position.
  if (top < INT_MIN || top + rh > INT_MAX) return;
  Rect r{screenRect.left, static_cast<int32_t>(top), screenRect.right, static_cast<int32_t>(top + rh)};
  if (!r.ClipTo(screenRect)) return;
  AddDirtyRect(&r, (style & kStyleNoClear) == 0, (style & kStyleOwnerOnly) != 0, this, 0);
}

// Must run after selected has its new value; old is needed only to repaint the row that lost the
// bar.
void ListBox::ReportChange(int old) {
  if (selected >= 0) {
    const char* t = GetItemText(selected, 0);
    SetText(t ? t : "", 0);
  } else {
    ClearText();
  }
  notify |= 0x8010002;
  NotifyChanged();
  MarkRowDirty(old);
  MarkRowDirty(selected);
}

void ListBox::SetFirstVisible(int first) {
  if (first == firstVisible) return;
  firstVisible = first;
  MarkDirty();
}

void ListBox::KeepSelectionVisible() {
  if (selected < 0) {
    SetFirstVisible(0);
    return;
  }
  if (selected < firstVisible) {
    SetFirstVisible(selected);
    return;
  }
  const int visible = std::max(VisibleRows(), 1);
  const int count = GetItemCount();
  // With 5 visible rows, firstVisible 2 and row 9 selected, first becomes 5 and rows 5 to 9 show.
  // The next line avoids a gap at the end: 8 items with first at 5 would fill only 3 rows, so
  // first goes back to 3.
  int first = std::max(firstVisible, selected - visible + 1);
  if (count - first < visible) first = std::max(0, count - visible);
  SetFirstVisible(first);
}

void ListBox::RecheckHover() {
  if (GraphicsManager* gm = GraphicsManager::GetCurrent()) {
    Point p;
    gm->GetMousePos(&p);
    // This is the full move handler, so with the left button held it can also select the row now
    // under the mouse. SetSelection does not call RecheckHover, so the two do not loop.
    OnMouseMove(p.x, p.y, 0);
  }
}

void ListBox::SetSelection(int row) {
  if (row < -1 || row >= GetItemCount()) row = -1;
  // Selecting the same row again sends no notification and does not scroll.
  if (row == selected) return;
  const int old = selected;
  selected = row;
  KeepSelectionVisible();
  ReportChange(old);
}

void ListBox::SelectNext() {
  const int count = GetItemCount();
  if (count == 0) return;
  // Wraps around: with 5 rows, row 4 is followed by row 0.
  SetSelection(selected < 0 ? 0 : (selected + 1) % count);
}

void ListBox::SelectPrevious() {
  const int count = GetItemCount();
  if (count == 0) return;
  SetSelection(selected <= 0 ? count - 1 : selected - 1);
}

int ListBox::AddItem(const char* text, int row, int column) {
  if (!text) return -1;
  return InsertItem(text, row, column);
}

int ListBox::InsertItem(const char* text, int row, int column) {
  if (!text) text = "";
  char* copy = CopyText(text, std::strlen(text));
  // The copy is made before the row is added, so a failed allocation leaves the list as it was.
  if (!copy) return -1;
  SharedRef<char[]> cell(copy);
  // An existing row number adds a cell to that row; any other number appends a new row. The two
  // vectors must grow together, since they are indexed alike.
  if (row < 0 || row >= GetItemCount()) {
    row = GetItemCount();
    cellTexts.emplace_back();
    cellLengths.emplace_back();
  }
  std::vector<SharedRef<char[]>>& cells = cellTexts[row];
  // A row takes at most one new cell at its end.
  const int limit = std::min(static_cast<int>(columns.size()), static_cast<int>(cells.size()));
  if (column < 0 || column > limit) column = limit;
  cells.insert(cells.begin() + column, cell);
  cellLengths[row].insert(cellLengths[row].begin() + column, static_cast<int32_t>(std::strlen(text)));
  while (columns.size() < cells.size()) columns.push_back(ListBoxColumn{});
  if (selected != -1) {
    const int old = selected;
    // Set directly and not through SetSelection, which would also scroll the list back to the top.
    selected = -1;
    ReportChange(old);
  }
  RecheckHover();
  MarkDirty();
  return row;
}

int ListBox::SetItemText(const char* text, int row, int column) {
  if (row < 0 || row >= GetItemCount() || column < 0 ||
      column >= static_cast<int>(cellTexts[row].size()))
    return -1;
  if (!text) text = "";
  const size_t length = std::strlen(text);
  SharedRef<char[]>& cell = cellTexts[row][column];
  int32_t& stored = cellLengths[row][column];
  // The stored length acts as the cell's capacity. Replacing a text of 6 characters by one of 2
  // reuses the buffer and keeps 6, so a later text of 5 still fits without a new allocation.
  if (!cell || length > static_cast<size_t>(stored)) {
    char* copy = CopyText(text, length);
    if (!copy) return -1;
    cell.Reset(copy);
    stored = static_cast<int32_t>(length);
  } else {
    std::memset(cell.Get(), 0, static_cast<size_t>(stored) + 1);
    std::memcpy(cell.Get(), text, length);
  }
  MarkRowDirty(row);
  MarkRowDirty(row + 1);
  return row;
}

const char* ListBox::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0 ||
      column >= static_cast<int>(cellTexts[row].size()))
    return nullptr;
  return cellTexts[row][column].Get();
}

bool ListBox::OnKeyDown(int vk, int, uint32_t) {
  if (!(state & kStateActive)) return false;
  const int count = GetItemCount();
  const int visible = VisibleRows();
  int row = selected;
  switch (vk) {
    case 13:
      if (selected >= 0) NotifyClicked();
      return true;
    case 33:
      // Selection and view move up together, each stopping at 0. With 10 visible rows, row 12
      // selected and firstVisible 8, the result is row 2 and firstVisible 0.
      for (int i = 0; i < visible; ++i) {
        if (row > 0) --row;
        if (firstVisible > 0) --firstVisible;
      }
      if (row < 0 && count > 0) row = 0;
      break;
    case 34:
      for (int i = 0; i < visible; ++i) {
        if (row < count - 1) ++row;
        // The view stops once the last page is full: with 25 items, 10 visible rows and
        // firstVisible 8 it stops at 15, while the selection goes from 12 to 22.
        if (firstVisible < count - visible) ++firstVisible;
      }
      break;
    case 35:
      if (count == 0) return true;
      row = count - 1;
      break;
    case 36:
      if (count == 0) return true;
      row = 0;
      break;
    case 38:
      if (count == 0) return true;
      row = std::max(row - 1, 0);
      break;
    case 40:
      if (count == 0) return true;
      row = std::min(row + 1, count - 1);
      break;
    default:
      return false;
  }
  SetSelection(row);
  // Needed although SetSelection does it too: that call returns early when the row is unchanged,
  // yet the paging cases may have moved firstVisible.
  KeepSelectionVisible();
  MarkDirty();
  RecheckHover();
  return true;
}

bool ListBox::OnMouseMove(int x, int y, uint32_t keys) {
  if (RowHeight() > 0) {
    if (!Contains(screenClientRect, x, y)) {
      if (hovered != -1) MarkRowDirty(hovered);
      hovered = -1;
    } else {
      const int row = RowAt(y);
      if (row < GetItemCount()) {
        if (row != hovered) {
          NotifyHighlighted();
          MarkRowDirty(hovered);
          MarkRowDirty(row);
          hovered = row;
        }
        GraphicsManager* gm = GraphicsManager::GetCurrent();
        // Moving with the left button held drags the selection along; code 1 is the one
        // HandleMessage sets for that button.
        if (gm && gm->IsKeyDownForward(1)) {
          if (row != selected) SetSelection(row);
          AddState(kStateLeftHeld);
        }
      } else {
        MarkRowDirty(hovered);
        MarkRowDirty(row);
        hovered = -1;
      }
    }
  }
  return GraphicObject::OnMouseMove(x, y, keys);
}

bool ListBox::OnLButtonDown(int x, int y, uint32_t keys) {
  GraphicObject::OnLButtonDown(x, y, keys);
  return true;
}

bool ListBox::OnLButtonDblClk(int x, int y, uint32_t) {
  if (RowHeight() <= 0 || !Contains(screenClientRect, x, y)) return false;
  const int row = RowAt(y);
  if (row >= GetItemCount()) return false;
  // Selected before the click is reported, so whoever receives it finds the new row and its text
  // in place.
  if (row != selected) SetSelection(row);
  NotifyClicked();
  return true;
}

void ListBox::ScrollUp() {
  const int first = std::max(firstVisible - 1, 0);
  if (first == firstVisible) return;
  firstVisible = first;
  // The selection is not touched, so scrolling may take the selected row out of view.
  RecheckHover();
  MarkDirty();
}

void ListBox::ScrollDown() {
  // This comes to firstVisible plus the visible rows, the first row below the view. With 8 items
  // and 5 visible rows, scrolling stops at firstVisible 3, where it reaches 8.
  const int64_t lastShown = static_cast<int64_t>(firstVisible) + 1 + VisibleRows() - 1;
  if (lastShown >= GetItemCount() || VisibleRows() == 0) return;
  ++firstVisible;
  RecheckHover();
  MarkDirty();
}

bool ListBox::OnMouseWheel(int delta, uint32_t) {
  wheelTotal = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(wheelTotal) + delta, INT_MIN, INT_MAX));
  // Each 120 units scroll one row and the rest is kept for the next event: three deltas of 50 give
  // one ScrollUp and leave 30.
  while (wheelTotal >= 120) {
    ScrollUp();
    wheelTotal -= 120;
  }
  while (wheelTotal <= -120) {
    ScrollDown();
    wheelTotal += 120;
  }
  return true;
}

void ListBox::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Button::Update(elapsedUs, video, sound);
}

void ListBox::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  // The face is painted before the checks, so a box without a font still shows its background.
  PaintFace(buffer, area);
  const int rh = RowHeight();
  if (!buffer || rh <= 0 || !clip || clip->top > clip->bottom || clip->left > clip->right) return;
  const Rect& cl = screenClientRect;
  const uint32_t bar = buffer->ColorToPixel(highlightColour);
  int64_t y = cl.top;
  const int count = GetItemCount();
  // The loop runs to the clip's bottom and not to VisibleRows, so a last row that fits only in
  // part is drawn as well.
  for (int row = std::max(firstVisible, 0); row < count && y < clip->bottom; ++row, y += rh) {
    const int32_t top = static_cast<int32_t>(y), bottom = static_cast<int32_t>(std::min<int64_t>(y + rh, INT_MAX));
    if ((row == selected && (behaviour & kListBarUnderSelected)) ||
        (row == hovered && (behaviour & kListBarUnderHovered))) {
      buffer->FillRectTranslucent(Rect{cl.left, top, cl.right, bottom}, bar, clip, 0);
    }
    const Font* f = font.Get();
    int fs = textState.GetFrame();
    // Selection goes before hover: a selected row uses the down font, or the over font when there
    // is none, or else the plain font.
    if (row == selected) {
      if (downFont) {
        f = downFont.Get();
        fs = downFontState.GetFrame();
      } else if (overFont) {
        f = overFont.Get();
        fs = overFontState.GetFrame();
      }
    } else if (row == hovered && overFont) {
      f = overFont.Get();
      fs = overFontState.GetFrame();
    }
    int64_t x = cl.left;
    const std::vector<SharedRef<char[]>>& cells = cellTexts[row];
    for (size_t c = 0; c < cells.size(); ++c) {
      Rect cell{cl.left, top, cl.right, bottom};
      if (columns.size() >= 2) {
        // With the left edge at 10 and a width of 50, the first cell runs from 10 to 60 and the
        // next starts at 61. InsertItem adds a column for every extra cell, so columns[c] exists.
        const int64_t right = std::min<int64_t>(x + columns[c].width, cl.right);
        cell.left = static_cast<int32_t>(std::min<int64_t>(x, INT_MAX));
        cell.right = static_cast<int32_t>(right);
        x = right + 1;
      }
      const char* t = cells[c].Get();
      // Skipped only after x has advanced, so an empty cell still takes up its column.
      if (!t || !*t) continue;
      // The vertical alignment comes from the box's style, the horizontal one from the column.
      const uint32_t align = (style & kStyleAlignVerticalMask) | (static_cast<uint32_t>(columns[c].flags) & 15 & kStyleAlignHorizontalMask);
      Rect cellClip = cell;
      if (!cellClip.ClipTo(*clip)) continue;
      const Point o = AlignPoint(cell, align);
      int px = o.x, py = o.y;
      f->DrawText(align, t, fs, &px, &py, buffer, 0, &cellClip, INT_MAX);
    }
  }
}
