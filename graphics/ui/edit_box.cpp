/*
 * Turns keys, characters and clicks into edits of the label's fixed-size text buffer and draws the
 * text with its caret and selection. Typed and pasted characters pass a filter and then
 * InsertChar, which undoes an edit that does not fit; movement keys go through MoveTo or
 * MoveForwardTo, which also keep the selection. The caret and the selection ends are indices into
 * the text, with selEnd just behind the last selected character and selStart >= selEnd meaning no
 * selection. Drawing and caret placement both work on Shown(), so they agree for a password too.
 */
#include "graphics/ui/edit_box.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/clipboard.h"
#include "graphics/video/dirty_rects.h"

namespace {

constexpr int kMask = '*';
constexpr uint32_t kShift = 4;
constexpr uint32_t kControl = 8;

// A negative time counts as 0; cast as it is, -1 would become more than four billion microseconds.
uint32_t Elapsed(int elapsedUs) { return static_cast<uint32_t>(std::max(elapsedUs, 0)); }

// True for the characters that the file name filter refuses, not for those it lets through.
bool IsFileNameChar(int ch) {
  switch (ch) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

EditBox::EditBox() {
  AddState(kStateTakesMouse | kStateTakesKeys);
  // 0xC00 is kEditSelectionBars plus kEditAcceptTab.
  AddBehaviour(0xC00);
}

EditBox::~EditBox() = default;

int EditBox::Length() const {
  const char* t = text.Get();
  return t ? static_cast<int>(std::strlen(t)) : 0;
}

// The result is as long as the text in both cases, so an index into one is valid in the other.
std::string EditBox::Shown() const {
  const char* t = text.Get();
  if (!t) return std::string();
  if (behaviour & kEditPassword) return std::string(std::strlen(t), static_cast<char>(kMask));
  return std::string(t);
}

// Space, and Tab and Enter where enabled, are settled before the font is asked, so they pass even
// without a glyph. 0 is refused because it would end the text.
bool EditBox::IsCharAllowed(int ch) const {
  if (ch <= 0 || ch > 255) return false;
  if (ch == ' ') return true;
  if (ch == 9 && (behaviour & kEditAcceptTab)) return true;
  if (ch == 13 && (behaviour & kEditMultiLine)) return true;
  if ((behaviour & kEditFileNameFilter) && IsFileNameChar(ch)) return false;
  if (!font) return true;
  return font->GetGlyph(textState.GetFrame(), ch) != nullptr;
}

bool EditBox::IsTextCharAllowed(int ch) const {
  if ((behaviour & kEditMultiLine) && Font::IsLineBreak(ch & 0xFF)) return true;
  return IsCharAllowed(ch);
}

bool EditBox::SetText(const char* newText, int capacity) {
  if (!Label::SetText(newText, capacity)) return false;
  if (char* t = text.Get()) {
    // Only the text itself; the zero padding behind it stays.
    for (char* p = t; *p; ++p) {
      // A refused character becomes a blank instead of being removed, so the positions behind it
      // stay. The cast keeps codes above 127 positive, since IsCharAllowed refuses negative ones.
      if (!IsTextCharAllowed(static_cast<unsigned char>(*p))) *p = ' ';
    }
  }
  notify &= ~0x1020001u;
  caret = Length();
  ClearSelection();
  return true;
}

void EditBox::ClearText() {
  Label::ClearText();
  caret = 0;
  insertMode = 1;
  ClearSelection();
}

void EditBox::Activate() {
  // A box that is already active keeps its caret and selection. Otherwise the whole text is
  // selected, provided the box takes keys and has an overFont to draw the selection with.
  if (!(state & kStateActive)) {
    caret = Length();
    if ((state & kStateTakesKeys) && overFont) {
      selStart = 0;
      selEnd = caret;
      MarkDirty();
    } else {
      ClearSelection();
    }
  }
  GraphicObject::Activate();
}

bool EditBox::OnLButtonDown(int x, int y, uint32_t keys) {
  // Only a box that is already active puts the caret at the click; otherwise caret and selection
  // are left for Activate to set.
  if (state & kStateActive) {
    ClearSelection();
    caret = NearestPosition(x, y);
    MarkDirty();
  }
  GraphicObject::OnLButtonDown(x, y, keys);
  return true;
}

// Tries the edit in place and then measures it. If the buffer or the client rectangle has no room,
// it returns false with text, caret and selection as they were. A selection is replaced by the
// character; without one, insertMode chooses between shifting the rest and overwriting.
bool EditBox::InsertChar(int ch) {
  char* buf = text.Get();
  const int cap = textCapacity;
  if (!buf || cap < 2) return false;
  if (ch == 13) ch = 10;
  // The whole capacity is saved because WrapText gets the buffer itself and may change more than
  // the new character.
  backup.assign(buf, buf + cap);
  const int oldCaret = caret, oldStart = selStart, oldEnd = selEnd;
  int len = Length();
  caret = std::clamp(caret, 0, len);
  bool wrote = false;
  if (selStart < selEnd) {
    const int s = std::clamp(selStart, 0, len), e = std::clamp(selEnd, s, len);
    // Example: with 1 to 4 selected in "abcdef", X goes to index 1, "ef" and its 0 move to index
    // 2, and "aXef" with length 4 remains.
    buf[s] = static_cast<char>(ch);
    std::memmove(buf + s + 1, buf + e, static_cast<size_t>(len - e + 1));
    const int newLen = len - (e - s) + 1;
    std::memset(buf + newLen, 0, static_cast<size_t>(cap - newLen));
    ClearSelection();
    caret = s + 1;
    wrote = true;
  } else if (insertMode) {
    if (len < cap - 1) {
      std::memmove(buf + caret + 1, buf + caret, static_cast<size_t>(len - caret + 1));
      buf[caret] = static_cast<char>(ch);
      ++caret;
      wrote = true;
    }
  } else if (caret < len || len < cap - 1) {
    // In the middle the length is unchanged. At the end this replaces the ending 0, and the zero
    // padding behind it ends the longer text; that is why edits must keep the padding clear.
    buf[caret] = static_cast<char>(ch);
    ++caret;
    wrote = true;
  }
  buf[cap - 1] = 0;
  bool fits = wrote;
  if (fits && font) {
    if (behaviour & kEditMultiLine) {
      fits = font->WrapText(buf, textState.GetFrame(), clientRect);
    } else {
      const int style = textState.GetFrame();
      // A password is measured by its drawn asterisks, not by its real characters.
      const int64_t width = (behaviour & kEditPassword)
                                ? static_cast<int64_t>(Length()) * font->CharAdvance(style, kMask, 0)
                                : font->MaxLineWidth(style, buf);
      fits = width <= clientRect.Width();
    }
  }
  if (!fits) {
    std::memcpy(buf, backup.data(), static_cast<size_t>(cap));
    caret = oldCaret;
    selStart = oldStart;
    selEnd = oldEnd;
    return false;
  }
  return true;
}

bool EditBox::OnChar(int ch, int repeat, uint32_t) {
  if (!(state & kStateActive) || textCapacity < 2 || !text || !font) return false;
  // Codes outside the 8-bit set cannot be stored.
  if (ch < 0 || ch > 255 || !IsCharAllowed(ch)) return false;
  // A repeated key stops at the first character that does not fit.
  for (int i = 0; i < std::max(repeat, 1); ++i) {
    if (!InsertChar(ch)) break;
  }
  MarkDirty();
  NotifyChanged();
  return true;
}

void EditBox::DeleteSelection() {
  char* buf = text.Get();
  const int len = Length();
  const int s = std::clamp(selStart, 0, len), e = std::clamp(selEnd, s, len);
  std::memmove(buf + s, buf + e, static_cast<size_t>(len - e + 1));
  const int newLen = len - (e - s);
  std::memset(buf + newLen, 0, static_cast<size_t>(textCapacity - newLen));
  caret = s;
  ClearSelection();
  MarkDirty();
  NotifyChanged();
}

void EditBox::DeleteAt(int index) {
  char* buf = text.Get();
  const int len = Length();
  if (index < 0 || index >= len) return;
  // The ending 0 moves along: for "abcd" and index 1, "cd" and its 0 move down to give "acd". The
  // caret is left to the caller.
  std::memmove(buf + index, buf + index + 1, static_cast<size_t>(len - index));
  MarkDirty();
  NotifyChanged();
}

void EditBox::CopySelection() {
  // A password never leaves the box.
  if ((behaviour & kEditPassword) || selStart >= selEnd) return;
  const int len = Length();
  const int s = std::clamp(selStart, 0, len), e = std::clamp(selEnd, s, len);
  // No 0 follows the selection inside the text, so its length must be passed.
  ClipboardCopyText(text.Get() + s, e - s);
}

void EditBox::Paste() {
  SharedRef<char[]> pasted = ClipboardPasteText();
  if (pasted) {
    const uint8_t mode = insertMode;
    // Insert mode is forced so that pasting does not overwrite what follows the caret. The first
    // character replaces a selection and the rest go in behind it; at the first one that does not
    // fit pasting ends, and what is already in stays.
    insertMode = 1;
    for (const char* p = pasted.Get(); *p; ++p) {
      const int ch = static_cast<unsigned char>(*p);
      // Pasted text meets the same rules as typed text.
      if (!IsTextCharAllowed(ch)) continue;
      if (!InsertChar(ch)) break;
    }
    insertMode = mode;
  }
  MarkDirty();
}

// Used for moves toward the start. With Shift it relies on the caret standing at one end of the
// selection and moves that end. Example: with 3 to 6 selected and the caret at 6, moving to 5
// leaves 3 to 5, and moving to 0 turns the selection over to 0 to 3.
void EditBox::MoveTo(int p, uint32_t keys) {
  const bool shift = keys & kShift;
  if (p == caret) {
    if (!shift) ClearSelection();
  } else if (shift && overFont) {
    if (selStart >= selEnd) {
      selStart = p;
      selEnd = caret;
    } else if (p <= selStart) {
      if (caret > selStart) selEnd = selStart;
      selStart = p;
    } else {
      selEnd = p;
    }
  } else {
    ClearSelection();
  }
  caret = p;
  MarkDirty();
}

// The mirror of MoveTo for moves toward the end. With 3 to 6 selected and the caret at 3, moving
// to 5 leaves 5 to 6, and moving to 9 gives 6 to 9.
void EditBox::MoveForwardTo(int p, uint32_t keys) {
  const bool shift = keys & kShift;
  if (p == caret) {
    if (!shift) ClearSelection();
  } else if (shift && overFont) {
    const bool had = selStart < selEnd;
    if (!had) {
      selStart = caret;
      selEnd = p;
    } else {
      // selStart is settled first because it needs the old selEnd.
      if (p < selEnd) selStart = p;
      else if (caret < selEnd) selStart = selEnd;
      if (p >= selEnd) selEnd = p;
    }
  } else {
    ClearSelection();
  }
  caret = p;
  MarkDirty();
}

bool EditBox::OnKeyDown(int vk, int, uint32_t keys) {
  if (!(state & kStateActive) || textCapacity < 2 || !text) return false;
  const char* t = text.Get();
  const int len = Length();
  caret = std::clamp(caret, 0, len);
  const bool shift = keys & kShift, control = keys & kControl;
  switch (vk) {
    case 8:
      if (selStart < selEnd) {
        DeleteSelection();
      } else if (caret > 0) {
        DeleteAt(caret - 1);
        --caret;
      }
      return true;
    case 46:
      if (selStart < selEnd) {
        if (shift) CopySelection();
        DeleteSelection();
      } else {
        DeleteAt(caret);
      }
      return true;
    case 13:
    case 95:
      // A several-line box leaves Enter unhandled here; when it reaches OnChar as 13, InsertChar
      // stores it as 10.
      if (behaviour & kEditMultiLine) return false;
      NotifyClicked();
      return true;
    case 36: {
      int p = caret;
      if (control) p = 0;
      else
        while (p > 0 && !Font::IsLineBreak(static_cast<unsigned char>(t[p - 1]))) --p;
      MoveTo(p, keys);
      return true;
    }
    case 35: {
      int p = caret;
      if (control) p = len;
      else
        while (p < len && !Font::IsLineBreak(static_cast<unsigned char>(t[p]))) ++p;
      MoveForwardTo(p, keys);
      return true;
    }
    case 37: {
      int p = std::max(caret - 1, 0);
      if (control) {
        // Passes the blanks before the caret and then the word before them: in "one two" the caret
        // goes from 7 to 4, then to 0.
        p = caret;
        while (p > 0 && Font::IsBlank(static_cast<unsigned char>(t[p - 1]))) --p;
        while (p > 0 && !Font::IsBlank(static_cast<unsigned char>(t[p - 1])) &&
               !Font::IsLineBreak(static_cast<unsigned char>(t[p - 1])))
          --p;
      }
      MoveTo(p, keys);
      return true;
    }
    case 39: {
      int p = std::min(caret + 1, len);
      if (control) {
        p = caret;
        while (p < len && !Font::IsBlank(static_cast<unsigned char>(t[p])) &&
               !Font::IsLineBreak(static_cast<unsigned char>(t[p])))
          ++p;
        while (p < len && Font::IsBlank(static_cast<unsigned char>(t[p]))) ++p;
        // When neither loop moved, as at a line break, one character is stepped over.
        if (p == caret && p < len) ++p;
      }
      MoveForwardTo(p, keys);
      return true;
    }
    case 38: {
      const Point c = CaretPoint();
      // One pixel above the caret falls into the line above. The extra pixel to the right keeps
      // the point off the exact caret position, where NearestPosition would add a whole character
      // width.
      MoveTo(NearestPosition(c.x + 1, c.y - 1), keys);
      return true;
    }
    case 40: {
      const Point c = CaretPoint();
      const int h = font ? font->GetCharHeight() : 0;
      MoveForwardTo(NearestPosition(c.x + 1, c.y + h + 1), keys);
      return true;
    }
    case 45:
      if (shift) Paste();
      else if (control) CopySelection();
      else insertMode = insertMode ? 0 : 1;
      return true;
    default:
      return false;
  }
}

Point EditBox::CaretPoint() const {
  Point origin;
  GetTextOrigin(&origin, screenClientRect);
  if (!font) return origin;
  const std::string shown = Shown();
  const uint32_t align = style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask);
  const int ts = textState.GetFrame();
  int px = 0, py = 0;
  font->StartPen(align, ts, &px, &py, shown.c_str());
  const int n = std::min(caret, static_cast<int>(shown.size()));
  for (int i = 0; i < n; ++i) font->AdvancePen(align, ts, &px, &py, shown.c_str() + i);
  return Point{WrapAdd(origin.x, px), WrapAdd(origin.y, py)};
}

int EditBox::NearestPosition(int x, int y) const {
  if (!font) return 0;
  Point origin;
  GetTextOrigin(&origin, screenClientRect);
  const int64_t qx = static_cast<int64_t>(x) - origin.x, qy = static_cast<int64_t>(y) - origin.y;
  const int64_t cw = font->GetCharWidth(), ch = font->GetCharHeight();
  // A line whose top is at or below the point costs a character height extra, so the line that
  // contains the point wins. With height 10 and lines at 0 and 10, a point at 9 costs 9 for the
  // first and 11 for the second.
  auto vertical = [&](int64_t lineY) { return qy > lineY ? qy - lineY : lineY - qy + ch; };
  auto horizontal = [&](int64_t bx) { return qx > bx ? qx - bx : bx - qx + cw; };
  const std::string shown = Shown();
  const uint32_t align = style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask);
  const int ts = textState.GetFrame();
  int px = 0, py = 0;
  font->StartPen(align, ts, &px, &py, shown.c_str());
  int best = 0;
  int64_t bestV = vertical(py), bestH = horizontal(px);
  const int len = static_cast<int>(shown.size());
  for (int i = 0; i < len; ++i) {
    const int64_t v = vertical(py), hd = horizontal(px);
    if (v <= bestV && hd < bestH) {
      best = i;
      bestV = v;
      bestH = hd;
    }
    font->AdvancePen(align, ts, &px, &py, shown.c_str() + i);
    if (Font::IsLineBreak(static_cast<unsigned char>(shown[i]))) {
      // A new line is chosen by vertical distance alone, and bestH starts afresh with it; kept
      // from the earlier line, it could shut out nearer characters on this one.
      const int64_t nv = vertical(py);
      if (nv < bestV) {
        best = i + 1;
        bestV = nv;
        bestH = horizontal(px);
      }
    }
  }
  // The loop tests the positions in front of characters, so the one behind the last is tested
  // here.
  if (vertical(py) <= bestV && horizontal(px) < bestH) best = len;
  return best;
}

void EditBox::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  // Button draws only the face, because the text below needs the password look and up to three
  // runs: before, inside and behind the selection.
  PaintFace(buffer, area);
  if (!text || !font || !clip || clip->top > clip->bottom || clip->left > clip->right) return;
  Point origin;
  GetTextOrigin(&origin, screenClientRect);
  const uint32_t align = style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask);
  const int ts = textState.GetFrame();
  const std::string shown = Shown();
  const char* s = shown.c_str();
  const int len = static_cast<int>(shown.size());
  if (overFont && selStart < selEnd) {
    const int a = std::clamp(selStart, 0, len), b = std::clamp(selEnd, a, len);
    const int os = overFontState.GetFrame();
    int px = origin.x, py = origin.y;
    font->DrawText(align, s, ts, &px, &py, buffer, 0, clip, a);
    if (behaviour & kEditSelectionBars) {
      // One bar a line of the selection, under the selected characters.
      const uint32_t bar = buffer->ColorToPixel(highlightColour);
      // The bars walk a copy of the pen, so px and py still stand at the start of the selection
      // for the text drawn afterwards. Both are offsets from origin here.
      int bx = px, by = py;
      int runStart = bx;
      for (int i = a; i <= b; ++i) {
        const bool end = i == b || Font::IsLineBreak(static_cast<unsigned char>(s[i]));
        if (end) {
          if (bx > runStart) {
            const int top = WrapAdd(origin.y, by);
            buffer->FillRectTranslucent(Rect{WrapAdd(origin.x, runStart), top, WrapAdd(origin.x, bx),
                                             WrapAdd(top, overFont->GetCharHeight())},
                                        bar, clip, 0);
          }
          if (i == b) break;
        }
        font->AdvancePen(align, ts, &bx, &by, s + i);
        // Behind a line break the pen stands at the start of the next line, where the next bar
        // begins.
        if (end) runStart = bx;
      }
    }
    overFont->DrawTextRun(align, s + a, os, origin.x, origin.y, &px, &py, buffer, 0, clip, b - a);
    font->DrawTextRun(align, s + b, ts, origin.x, origin.y, &px, &py, buffer, 0, clip, INT_MAX);
  } else {
    int px = origin.x, py = origin.y;
    font->DrawText(align, s, ts, &px, &py, buffer, 0, clip, INT_MAX);
  }
  if ((state & kStateActive) && (state & kStateTakesKeys)) {
    const Point c = CaretPoint();
    if (caretAnimation) {
      caretAnimation->DrawFrameEx(caretState.GetFrame(), c.x, c.y, buffer, 0, clip);
    } else if (caretState.GetFrame() == 1 && font->GetCharHeight() > 0) {
      buffer->VLine(c.y, WrapAdd(c.y, font->GetCharHeight() - 1), c.x, buffer->ColorToPixel(caretColour), clip, 0);
    }
  }
}

void EditBox::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Button::Update(elapsedUs, video, sound);
  // A box that is no longer active loses its selection at the next update.
  if (!(state & kStateActive) && selStart < selEnd) {
    ClearSelection();
    MarkDirty();
  }
  if (!(state & kStateActive) || !(state & kStateTakesKeys)) return;
  const int before = caretState.GetFrame();
  Rect box;
  const Point c = CaretPoint();
  if (caretAnimation) {
    caretState.Step(Elapsed(elapsedUs), caretAnimation.Get(), nullptr);
    if (caretState.GetFrame() == before) return;
    box = Rect{WrapAdd(c.x, caretAnimation->BoundsLeft()), WrapAdd(c.y, caretAnimation->BoundsTop()),
               WrapAdd(WrapAdd(c.x, caretAnimation->BoundsLeft()), caretAnimation->GetWidth()),
               WrapAdd(WrapAdd(c.y, caretAnimation->BoundsTop()), caretAnimation->GetHeight())};
  } else if (font) {
    // SetBlinkPeriod takes any value; anything below 1 is raised to 1 because a negative one would
    // turn huge when made unsigned.
    caretState.Advance(Elapsed(elapsedUs), 2, static_cast<uint32_t>(std::max(blinkPeriod, 1)), 1, 0, 1, nullptr);
    if (caretState.GetFrame() == before) return;
    box = Rect{c.x, c.y, WrapAdd(c.x, 1), WrapAdd(c.y, font->GetCharHeight())};
  } else {
    return;
  }
  if (!box.ClipTo(screenRect)) return;
  AddDirtyRect(&box, (style & kStyleNoClear) == 0, (style & kStyleOwnerOnly) != 0, this, 0);
}

void EditBox::SetCaretColour(const Colour& c) {
  // Paint prefers the animation to the plain line, so it has to go for the colour to show.
  caretAnimation.Release();
  caretState.SetFrame(0);
  caretColour = c;
  MarkDirty();
}

void EditBox::SetCaretAnimation(SharedRef<Animation> a) {
  caretAnimation = a;
  caretState.SetFrame(0);
  MarkDirty();
}

void EditBox::SetCaretAnimationHolder(RefHolder<Animation>* holder) {
  SharedRef<Animation> a;
  if (holder) {
    // The count is raised by hand because the holder is put into the SharedRef directly, and that
    // reference is given back when the SharedRef goes. A null holder removes the animation.
    ++holder->count;
    a.holder = holder;
  }
  SetCaretAnimation(a);
}
