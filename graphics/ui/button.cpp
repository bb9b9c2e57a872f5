/*
 * Draws a button's bevels, fill, picture and text for its normal, highlighted or pressed look,
 * steps the playback of those looks, and turns mouse events into state bits. PaintFace works
 * inwards: one rectangle shrinks past each ring drawn, and what remains is filled. PushButton's
 * handlers set the state that painting reads later, while sounds wait as notify bits until the
 * next Update.
 */
#include "graphics/ui/button.h"

#include <algorithm>
#include <climits>

#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/resources/image.h"
#include "sound/sound_driver.h"

namespace {

// Negative time counts as none; a plain cast would turn -5 into 4294967291 microseconds.
uint32_t Elapsed(int elapsedUs) { return static_cast<uint32_t>(std::max(elapsedUs, 0)); }

// The fourth component is left out, so a colour that differs only there is stored by the setters
// but asks for no repaint.
bool SameRgb(const Colour& a, const Colour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Each side moves by n, so width and height drop by 2n: 0 to 10 shrunk by 2 becomes 2 to 8.
void Shrink(Rect& r, int n) {
  r.left += n;
  r.top += n;
  r.right -= n;
  r.bottom -= n;
}

// The pen of one face: colours resolved once per paint.
struct FacePen {
  PixelBuffer* buffer;
  const Rect* clip;
  // The bevelColours as pixel values. Entries 0 and 1 face 3 and 4 across a bevel, and entry 2
  // fills the band between two bevels and the solid face.
  uint32_t c[5];

  void Frame(const Rect& r, uint32_t pixel) const { buffer->FrameRect(r, pixel, clip, 0); }
  // The column starts one row down because the row above already covers the corner. BottomRight,
  // drawn second, takes the bottom-left corner and leaves the top-right one to this method.
  void TopLeft(const Rect& r, uint32_t pixel) const {
    buffer->HLine(r.left, r.right - 1, r.top, pixel, clip, 0);
    buffer->VLine(r.top + 1, r.bottom - 1, r.left, pixel, clip, 0);
  }
  void BottomRight(const Rect& r, uint32_t pixel) const {
    buffer->HLine(r.left, r.right - 1, r.bottom - 1, pixel, clip, 0);
    buffer->VLine(r.top + 1, r.bottom - 1, r.right - 1, pixel, clip, 0);
  }
  // One bevel in colours a, b, c, d by the style's kind bits; r shrinks.
  void Bevel(uint32_t style, Rect& r, uint32_t a, uint32_t b, uint32_t cc, uint32_t d) const {
    const bool k16 = style & kStyleBevelFrame, k32 = style & kStyleBevelLines,
               k64 = style & kStyleBevelDouble;
    // The fullest combination is tested first, since the shorter tests would match it too. Colours
    // b and d matter only for kinds with two different rings: b for frame with lines, both for all
    // three bits.
    if (k16 && k64 && k32) {
      TopLeft(r, a);
      BottomRight(r, cc);
      Shrink(r, 1);
      TopLeft(r, b);
      BottomRight(r, d);
      Shrink(r, 1);
    } else if (k16 && k64) {
      Frame(r, a);
      Shrink(r, 1);
      Frame(r, a);
      Shrink(r, 1);
    } else if (k16 && k32) {
      Frame(r, a);
      Shrink(r, 1);
      Frame(r, b);
      Shrink(r, 1);
    } else if (k16) {
      Frame(r, a);
      Shrink(r, 1);
    } else if (k32) {
      // Lines without a frame repeat the same two colours, so the double bit only makes the bevel
      // thicker.
      for (int i = 0; i < (k64 ? 2 : 1); ++i) {
        TopLeft(r, a);
        BottomRight(r, cc);
        Shrink(r, 1);
      }
    }
  }
  // The raised/sunken pair of bits (raised, sunken) with an optional 1-pixel
  // inset first; `pressed` swaps the colours.
  void BevelPair(uint32_t style, Rect& r, uint32_t insetBit, uint32_t raisedBit, uint32_t sunkenBit,
                 int w, bool pressed) const {
    if (style & insetBit) Shrink(r, 1);
    // A press hands the bottom-right colours to the top-left edge and the reverse, which makes a
    // raised edge look sunken.
    if (style & raisedBit) {
      if (pressed) Bevel(style, r, c[4], c[3], c[1], c[0]);
      else Bevel(style, r, c[1], c[0], c[4], c[3]);
    }
    if (style & sunkenBit) {
      // The middle band appears only between two bevels. With w 2 the raised ring, band and sunken
      // ring take 2 + 2 + 2 = 6 pixels, the same w + 2w that ResetClientRect reserves.
      if (style & raisedBit) {
        for (int i = 0; i < w; ++i) {
          Frame(r, c[2]);
          Shrink(r, 1);
        }
      }
      if (pressed) Bevel(style, r, c[0], c[1], c[3], c[4]);
      else Bevel(style, r, c[3], c[4], c[0], c[1]);
    }
  }
};

}  // namespace

Button::Button() = default;
Button::~Button() = default;

// Frame with lines is two pixels wide even without the double bit, because Bevel draws two rings
// for that pair.
int Button::BevelWidth() const {
  if ((style & kStyleBevelDouble) || ((style & kStyleBevelFrame) && (style & kStyleBevelLines))) return 2;
  return 1;
}

// Starts from rect each time, so repeated calls do not add up. With w 1, an outer inset and an
// outer raised bevel, each side loses 1 + 1 + 1 = 3 pixels; the last one is a margin kept under
// every style.
void Button::ResetClientRect() {
  Rect r = rect;
  const int w = BevelWidth();
  if (style & kStyleOuterInset) Shrink(r, 1);
  if (style & kStyleOuterRaised) Shrink(r, w);
  if (style & kStyleOuterSunken) Shrink(r, 2 * w);
  if (style & kStyleInnerRaised) Shrink(r, w);
  if (style & kStyleInnerSunken) Shrink(r, 2 * w);
  Shrink(r, w);
  if (style & kStyleInnerInset) Shrink(r, w + 1);
  SetClientRect(r);
}

bool Button::HitTest(int x, int y) {
  if (!GraphicObject::HitTest(x, y)) return false;
  // The mask can only narrow the base class's hit area. With a left edge of 100 and a mask offset
  // of 10, x 130 looks up column 20.
  if (!hitMask) return true;
  return hitMask->IsOpaqueAt(WrapSub(WrapSub(x, hitMaskX), screenRect.left),
                             WrapSub(WrapSub(y, hitMaskY), screenRect.top));
}

void Button::SetOverAnimation(SharedRef<Animation> a) {
  overAnimation = a;
  MarkDirty();
}
void Button::SetDownAnimation(SharedRef<Animation> a) {
  downAnimation = a;
  MarkDirty();
}
void Button::SetOverFont(SharedRef<Font> f) {
  overFont = f;
  MarkTextDirty();
}
void Button::SetDownFont(SharedRef<Font> f) {
  downFont = f;
  MarkTextDirty();
}
void Button::SetDownDrawMode(uint16_t mode) {
  downDrawMode = mode;
  MarkDirty();
}
// Replaces entry 1 alone, the outer top-left colour of an unpressed raised bevel; the other four
// entries stay.
void Button::SetBevelColour(const Colour& c) {
  const bool differs = !SameRgb(bevelColours[1], c);
  bevelColours[1] = c;
  if (differs) MarkDirty();
}
void Button::SetFocusFrameColour(const Colour& c) {
  const bool differs = !SameRgb(focusFrameColour, c);
  focusFrameColour = c;
  if (differs) MarkDirty();
}
void Button::SetFillColour(const Colour& c) {
  const bool differs = !SameRgb(fillColour, c);
  fillColour = c;
  if (differs) MarkDirty();
}
void Button::SetNormalFillMode(uint16_t mode) {
  if (mode == normalFillMode) return;
  normalFillMode = mode;
  MarkDirty();
}
void Button::SetOverFillMode(uint16_t mode) {
  if (mode == overFillMode) return;
  overFillMode = mode;
  MarkDirty();
}
void Button::SetDownFillMode(uint16_t mode) {
  if (mode == downFillMode) return;
  downFillMode = mode;
  MarkDirty();
}
// Affects hit testing only, so nothing is marked for repainting.
void Button::SetHitMask(SharedRef<Image> mask, int offsetX, int offsetY) {
  hitMask = mask;
  hitMaskX = offsetX;
  hitMaskY = offsetY;
}
void Button::SetHitMaskFromCel(SharedRef<Animation> a, int frame, int cel) {
  // Without an animation the mask is removed, and the base class's hit area counts in full again.
  if (!a) {
    SetHitMask(SharedRef<Image>(), 0, 0);
    return;
  }
  int x = 0, y = 0;
  SharedRef<Image> image = a->GetCel(frame, cel, &x, &y);
  // Adding the anchor puts the mask where PaintFace draws the picture. The sum is taken now, so a
  // later anchor change needs another call.
  SetHitMask(image, WrapAdd(anchorX, x), WrapAdd(anchorY, y));
}

void Button::PaintFace(PixelBuffer* buffer, const Rect* area) {
  if (!buffer) return;
  FacePen pen{buffer, area, {}};
  for (int i = 0; i < 5; ++i) pen.c[i] = buffer->ColorToPixel(bevelColours[i]);
  const int w = BevelWidth();
  Rect r = screenRect;
  const bool pressed = state & kStatePressed;
  // Pressed outranks highlighted; a button under the mouse usually carries both bits.
  const bool highlighted = !pressed && (state & kStateHighlighted);

  // The frame fills the one-pixel ring that BevelPair skips next for the same inset bit, so the
  // bevel does not cover it.
  if ((state & kStateActive) && (style & kStyleOuterInset))
    pen.Frame(r, buffer->ColorToPixel(focusFrameColour));
  pen.BevelPair(style, r, kStyleOuterInset, kStyleOuterRaised, kStyleOuterSunken, w, false);

  uint16_t fillMode = normalFillMode;
  // A pressed button without kStylePressedTextShift keeps the normal bevel and fill. With that bit
  // but without kStylePressedBevel the inner bevel is left out and r stays larger, so the fill
  // covers its place.
  if (pressed && (style & kStylePressedTextShift)) {
    if (style & kStylePressedBevel)
      pen.BevelPair(style, r, kStyleInnerInset, kStyleInnerRaised, kStyleInnerSunken, w, true);
    fillMode = downFillMode;
  } else if (highlighted) {
    pen.BevelPair(style, r, kStyleInnerInset, kStyleInnerRaised, kStyleInnerSunken, w, false);
    fillMode = overFillMode;
  } else {
    pen.BevelPair(style, r, kStyleInnerInset, kStyleInnerRaised, kStyleInnerSunken, w, false);
  }

  // The translucent fill wins when both bits are set. The solid one passes mode 0, so the three
  // fill modes have no effect on it.
  if (style & kStyleFillTranslucent) {
    buffer->FillRectTranslucent(r, buffer->ColorToPixel(fillColour), area, fillMode);
  } else if (style & kStyleFillSolid) {
    buffer->FillRectTranslucent(r, pen.c[2], area, 0);
  }

  const int ax = WrapAdd(screenRect.left, anchorX), ay = WrapAdd(screenRect.top, anchorY);
  // A missing down picture falls back to the over picture and then the normal one, each at its own
  // frame but all in downDrawMode.
  if (pressed) {
    if (downAnimation) downAnimation->DrawFrameEx(downState.GetFrame(), ax, ay, buffer, downDrawMode, area);
    else if (overAnimation) overAnimation->DrawFrameEx(overState.GetFrame(), ax, ay, buffer, downDrawMode, area);
    else if (animation) animation->DrawFrameEx(animState.GetFrame(), ax, ay, buffer, downDrawMode, area);
  } else if (highlighted) {
    if (overAnimation) overAnimation->DrawFrameEx(overState.GetFrame(), ax, ay, buffer, 0, area);
    else if (animation) animation->DrawFrameEx(animState.GetFrame(), ax, ay, buffer, 0, area);
  } else if (animation) {
    animation->DrawFrameEx(animState.GetFrame(), ax, ay, buffer, static_cast<uint32_t>(drawMode), area);
  }

  if (style & kStyleInnerInset) {
    // Together with the pixel BevelPair took for the inset, this gives the w + 1 that
    // ResetClientRect reserves. Unlike the outer frame, this one does not depend on kStateActive.
    Shrink(r, w);
    pen.Frame(r, buffer->ColorToPixel(focusFrameColour));
  }
}

void Button::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  PaintFace(buffer, area);
  const char* t = text.Get();
  // The face is bounded by area and the text by clip, so without a clip the button is painted but
  // not its text.
  if (t && clip && clip->top <= clip->bottom && clip->left <= clip->right) {
    Point origin;
    GetTextOrigin(&origin, screenClientRect);
    const Font* f = font.Get();
    int fontStyle = textState.GetFrame();
    if (state & kStatePressed) {
      // Pressed text moves one pixel right and down whatever the style bits say.
      origin.x = WrapAdd(origin.x, 1);
      origin.y = WrapAdd(origin.y, 1);
      if (downFont) {
        f = downFont.Get();
        fontStyle = downFontState.GetFrame();
      } else if (overFont) {
        f = overFont.Get();
        fontStyle = overFontState.GetFrame();
      }
    } else if (state & kStateHighlighted) {
      if (overFont) {
        f = overFont.Get();
        fontStyle = overFontState.GetFrame();
      }
    }
    if (f) {
      int x = origin.x, y = origin.y;
      f->DrawText(style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask), t, fontStyle, &x, &y,
                  buffer, 0, clip, INT_MAX);
    }
  }
  // This must follow the drawing: a key click shows its pressed look for one painting and is then
  // taken back.
  if (state & kStateKeyClick) RemoveState(kStatePressed | kStateKeyClick);
}

void Button::UpdateLooks(int elapsedUs, SoundDriver* sound) {
  // This bit stops only the playback; the sound requests below are still handled.
  if (!(style & kStyleNoAnimationStep)) {
    const uint32_t us = Elapsed(elapsedUs);
    const bool pressed = state & kStatePressed;
    // Pressed counts as the over look too, because painting falls back to the over picture or font
    // when there is no down one.
    const bool overLook = pressed || (state & kStateHighlighted);
    bool dirty = false;
    // Hidden looks keep advancing as well, but only a change in a look that may be on the screen
    // asks for a repaint.
    if (downAnimation) {
      const int before = downState.GetFrame();
      downState.Step(us, downAnimation.Get(), nullptr);
      dirty |= pressed && downState.GetFrame() != before;
    }
    if (downFont) {
      const int before = downFontState.GetFrame();
      downFontState.Advance(us, downFont->GetStyleCount(), static_cast<uint32_t>(downFont->GetFrameDuration()),
                            downFont->GetPlayMode(), 0, 0, nullptr);
      dirty |= pressed && downFontState.GetFrame() != before;
    }
    if (overAnimation) {
      const int before = overState.GetFrame();
      overState.Step(us, overAnimation.Get(), nullptr);
      dirty |= overLook && overState.GetFrame() != before;
    }
    if (overFont) {
      const int before = overFontState.GetFrame();
      overFontState.Advance(us, overFont->GetStyleCount(), static_cast<uint32_t>(overFont->GetFrameDuration()),
                            overFont->GetPlayMode(), 0, 0, nullptr);
      dirty |= overLook && overFontState.GetFrame() != before;
    }
    if (dirty) MarkDirty();
  }
  if (notify & kNotifyClickSound) {
    // Cleared before the test for a sound, so a request made with no sound or driver set is
    // dropped and does not play later.
    notify &= ~kNotifyClickSound;
    if (clickSound && sound) sound->PlaySoundDefault(static_cast<int>(clickSound));
  }
  if (notify & kNotifyRollOverSound) {
    notify &= ~kNotifyRollOverSound;
    if (rolloverSound && sound) {
      // Stopping first makes a quick second rollover start the sound again from the beginning.
      sound->StopSound(static_cast<int>(rolloverSound));
      sound->PlaySoundDefault(static_cast<int>(rolloverSound));
    }
  }
  notify &= ~(kNotifyActivateSound | kNotifyChangeSound);
}

void Button::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Label::Update(elapsedUs, video, sound);
  UpdateLooks(elapsedUs, sound);
}

// --- PushButton ----------------------------------------------------------------

PushButton::PushButton() { SetState(kStateVisible | kStateTakesMouse | kStateTakesKeys); }
PushButton::~PushButton() = default;

void PushButton::Highlight() {
  // Repeated mouse moves over the button end here, so the highlight notice goes out once per
  // entry.
  if (state & (kStateHighlighted | kStateHovered)) return;
  AddState(kStateHighlighted);
  NotifyHighlighted();
}

void PushButton::Unhighlight() {
  if (!(state & kStateHighlighted)) return;
  RemoveState(kStateHighlighted);
  notify |= kNotifyHighlightEnded;
}

bool PushButton::OnMouseMove(int x, int y, uint32_t keys) {
  if (IsVisible() && HitTest(x, y)) {
    Highlight();
    // Dragging off the button clears the pressed bit but not kStateLeftHeld, so coming back with
    // the left button still down presses it again.
    if ((keys & 1) && (state & kStateLeftHeld)) {
      AddState(kStatePressed);
      RemoveState(kStateKeyClick);
    }
  } else {
    Unhighlight();
    RemoveState(kStatePressed);
  }
  GraphicObject::OnMouseMove(x, y, keys);
  return false;
}

bool PushButton::OnLButtonDown(int x, int y, uint32_t keys) {
  // There is no hit test here, unlike in the other two handlers: the caller decides that the press
  // belongs to this button.
  if (!IsVisible()) return false;
  Highlight();
  AddState(kStateLeftHeld | kStatePressed);
  // With the key-click bit left set, the next Paint would take back the pressed look while the
  // mouse is still holding it.
  RemoveState(kStateKeyClick);
  GraphicObject::OnLButtonDown(x, y, keys);
  return true;
}

bool PushButton::OnLButtonUp(int x, int y, uint32_t keys) {
  if (IsVisible() && HitTest(x, y)) {
    Highlight();
    // A click needs both ends: the press set kStateLeftHeld and the release is over the button.
    // The bit must therefore be removed only after this test.
    if (state & kStateLeftHeld) NotifyClicked();
  } else {
    Unhighlight();
  }
  RemoveState(kStateLeftHeld | kStatePressed);
  return GraphicObject::OnLButtonUp(x, y, keys);
}

bool PushButton::TakeClicked() { return TakeNotify(kNotifyClicked) != 0; }
