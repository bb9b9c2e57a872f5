#pragma once
// EditBox: a button whose label text is edited with the keyboard: a
// blinking caret, insert and overwrite modes, a selection made with Shift
// and the movement keys, cut/copy/paste through the clipboard, a character
// filter (the font's glyphs, optionally the characters refused in file
// names) and a password look.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ui/button.h"

constexpr uint32_t kEditPassword = 0x100;
constexpr uint32_t kEditMultiLine = 0x200;
constexpr uint32_t kEditSelectionBars = 0x400;
constexpr uint32_t kEditAcceptTab = 0x800;
constexpr uint32_t kEditFileNameFilter = 0x1000;

class EditBox : public Button {
 public:
  EditBox();
  ~EditBox() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  void Activate() override;
  bool OnKeyDown(int vk, int repeat, uint32_t keys) override;
  bool OnChar(int ch, int repeat, uint32_t keys) override;
  bool OnLButtonDown(int x, int y, uint32_t keys) override;
  bool SetText(const char* text, int capacity) override;
  void ClearText() override;
  virtual void SetCaretColour(const Colour& c);
  virtual void SetCaretAnimation(SharedRef<Animation> a);
  virtual void SetCaretAnimationHolder(RefHolder<Animation>* holder);
  virtual void SetBlinkPeriod(int32_t us) { blinkPeriod = us; }

  bool IsCharAllowed(int ch) const;
  int GetCaret() const { return caret; }
  int GetSelStart() const { return selStart; }
  int GetSelEnd() const { return selEnd; }
  bool HasSelection() const { return selStart < selEnd; }
  bool IsInsertMode() const { return insertMode != 0; }
  int GetCaretFrame() const { return caretState.GetFrame(); }
  // The caret's screen position (the pen at the caret).
  Point CaretPoint() const;
  // The text index nearest to a screen point.
  int NearestPosition(int x, int y) const;

 private:
  int Length() const;
  // The text as drawn and measured: the text itself or one '*' a character.
  std::string Shown() const;
  bool InsertChar(int ch);
  void DeleteSelection();
  void DeleteAt(int index);
  void MoveTo(int p, uint32_t keys);
  void MoveForwardTo(int p, uint32_t keys);
  void Paste();
  void CopySelection();
  void ClearSelection() { selStart = selEnd = 0; }
  // Characters allowed in stored text: the typed set plus the line breaks
  // of a several-line box.
  bool IsTextCharAllowed(int ch) const;

  int32_t selStart = 0;
  int32_t selEnd = 0;
  int32_t caret = 0;
  uint8_t insertMode = 1;
  SharedRef<Animation> caretAnimation;
  AnimState caretState;
  Colour caretColour{255, 255, 255, 255};
  int32_t blinkPeriod = 250000;
  std::vector<char> backup;
};
