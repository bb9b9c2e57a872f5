/*
 * Declares the style bits and the button base that other controls draw and time themselves on.
 * Clock calls the whole Button::Paint and adds its time text, while EditBox calls only PaintFace
 * and draws its text itself. Both run Button::Update before their own timing.
 */
#pragma once
// Button: a label with three looks (normal, highlighted, pressed), each with
// its own animation and font, bevelled frames in five colours, a translucent
// fill and an optional pixel-exact hit mask. PushButton: the clickable
// button of every screen.

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/resources/anim_state.h"
#include "graphics/ui/sprite.h"

class Animation;
class Font;
class Image;

// Style bits of the button face.
constexpr uint32_t kStyleBevelFrame = 16;
// Each style is a bit of its own, so several can be combined with OR. The same style word also
// carries the text alignment masks, kStyleNoClear and kStyleOwnerOnly, so a new bit must not
// overlap those either.
constexpr uint32_t kStyleBevelLines = 32;
constexpr uint32_t kStyleBevelDouble = 64;
constexpr uint32_t kStylePressedBevel = 0x100;
constexpr uint32_t kStyleOuterInset = 0x200;
constexpr uint32_t kStyleOuterRaised = 0x400;
constexpr uint32_t kStyleOuterSunken = 0x800;
constexpr uint32_t kStyleInnerRaised = 0x1000;
constexpr uint32_t kStyleInnerSunken = 0x2000;
constexpr uint32_t kStyleInnerInset = 0x4000;
constexpr uint32_t kStyleFillTranslucent = 0x8000;
constexpr uint32_t kStyleFillSolid = 0x10000;

class Button : public Label {
 public:
  Button();
  ~Button() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  void ResetClientRect() override;
  bool HitTest(int x, int y) override;

  void SetOverAnimation(SharedRef<Animation> a);
  void SetDownAnimation(SharedRef<Animation> a);
  void SetOverFont(SharedRef<Font> f);
  void SetDownFont(SharedRef<Font> f);
  void SetDownDrawMode(uint16_t mode);
  void SetBevelColour(const Colour& c);
  void SetFocusFrameColour(const Colour& c);
  void SetFillColour(const Colour& c);
  void SetNormalFillMode(uint16_t mode);
  void SetOverFillMode(uint16_t mode);
  void SetDownFillMode(uint16_t mode);
  // Only stores the colour and requests no repaint. EditBox uses it for the bars under selected
  // text.
  void SetHighlightColour(const Colour& c) { highlightColour = c; }
  void SetClickSound(uint32_t id) { clickSound = id; }
  void SetRolloverSound(uint32_t id) { rolloverSound = id; }
  void SetHitMask(SharedRef<Image> mask, int offsetX, int offsetY);
  void SetHitMaskFromCel(SharedRef<Animation> a, int frame, int cel);

  const SharedRef<Font>& GetOverFont() const { return overFont; }
  const SharedRef<Font>& GetDownFont() const { return downFont; }
  // The index is not checked and must be 0 to 4.
  const Colour& GetBevelColour(int i) const { return bevelColours[i]; }
  const Colour& GetFillColour() const { return fillColour; }
  const Colour& GetHighlightColour() const { return highlightColour; }
  // The bevel width: 2 for the double kinds, else 1.
  int BevelWidth() const;

 protected:
  // Bevels, fill and look animation, inside screenRect.
  void PaintFace(PixelBuffer* buffer, const Rect* area);
  // Steps the look animations and carries out the sound requests.
  void UpdateLooks(int elapsedUs, SoundDriver* sound);

  // Each shared animation or font is paired with an AnimState held in the button itself, so one
  // resource can serve several controls that stand at different frames. In EditBox overFont also
  // draws the selected text, and without it Shift selects nothing.
  SharedRef<Animation> overAnimation;
  AnimState overState;
  SharedRef<Font> overFont;
  AnimState overFontState;
  SharedRef<Animation> downAnimation;
  AnimState downState;
  SharedRef<Font> downFont;
  AnimState downFontState;
  SharedRef<Image> hitMask;
  int32_t hitMaskX = 0;
  int32_t hitMaskY = 0;
  // The default shades fall with the index, from 196 down to 30.
  Colour bevelColours[5] = {{0, 196, 0, 255}, {0, 148, 0, 255}, {0, 128, 0, 255}, {0, 100, 0, 255}, {0, 30, 0, 255}};
  Colour focusFrameColour{2, 2, 2, 255};
  Colour fillColour{200, 200, 200, 255};
  Colour highlightColour{0, 0, 0, 255};
  uint16_t downDrawMode = 0;
  uint16_t normalFillMode = 0;
  uint16_t overFillMode = 0;
  uint16_t downFillMode = 0;
  uint32_t clickSound = 0;
  uint32_t rolloverSound = 0;
};

// The mouse handlers sit here and not in Button, so EditBox and Clock, which derive from Button,
// do not get them from this class.
class PushButton : public Button {
 public:
  PushButton();
  ~PushButton() override;

  bool OnMouseMove(int x, int y, uint32_t keys) override;
  bool OnLButtonDown(int x, int y, uint32_t keys) override;
  bool OnLButtonUp(int x, int y, uint32_t keys) override;
  virtual bool TakeClicked();

 private:
  void Highlight();
  void Unhighlight();
};
