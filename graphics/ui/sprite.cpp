/*
 * Draws one animation frame at an anchor offset and, for a label, a text aligned in the client
 * rectangle. The setters store new state and mark the affected area dirty, Update steps the
 * animation and font style counters by the elapsed time, and Paint reads the result. The label's
 * Update and Paint run the sprite's part first, so the text lies over the picture and both
 * counters report into the same events mask. Anchors are kept as plain offsets, so a later
 * SetAnimation does not work them out again.
 */
#include "graphics/ui/sprite.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/video/dirty_rects.h"

namespace {

// A negative time counts as 0; cast directly, -1 would become 4294967295.
uint32_t Elapsed(int elapsedUs) { return static_cast<uint32_t>(std::max(elapsedUs, 0)); }

}  // namespace

// --- Sprite ------------------------------------------------------------------

Sprite::Sprite() { SetState(kStateVisible); }
Sprite::~Sprite() = default;

// The current frame is kept when the new animation has it: frame 5 survives a change to 8 frames
// but goes back to 0 with 4.
void Sprite::SetAnimation(SharedRef<Animation> a) {
  if (a.Get() == animation.Get()) return;
  animation = a;
  if (!animation || animState.GetFrame() >= animation->GetFrameCount() || animState.GetFrame() < 0)
    animState.SetFrame(0);
  MarkDirty();
}

void Sprite::SetAnimationHolder(RefHolder<Animation>* holder) {
  SharedRef<Animation> ref;
  if (holder) {
    // The holder is put into ref directly, so the count is raised by hand to account for that
    // reference.
    ++holder->count;
    ref.holder = holder;
  }
  SetAnimation(ref);
}

void Sprite::SetFrame(int n) {
  if (n == animState.GetFrame()) return;
  animState.SetFrame(n);
  MarkDirty();
}

void Sprite::SetDrawMode(int mode) {
  if (mode == drawMode) return;
  drawMode = mode;
  MarkDirty();
}

// Anchor codes are resolved once, against the present size. With a width of 100, a box 40 wide and
// a left bound of 5, right gives 100 - 40 - 5 = 55 and centre 50 - 20 - 5 = 25; taking off the
// bound aligns the box itself, not the frame's origin.
void Sprite::SetAlignment(const Point& a) {
  // Without an animation the codes count as offset 0.
  const Animation* an = animation.Get();
  const int32_t w = an ? an->GetWidth() : 0;
  const int32_t h = an ? an->GetHeight() : 0;
  const int32_t bl = an ? an->BoundsLeft() : 0;
  const int32_t bt = an ? an->BoundsTop() : 0;
  const int64_t W = Width(), H = Height();
  switch (a.x) {
    case kAnchorLeft: anchorX = -bl; break;
    case kAnchorRight: anchorX = static_cast<int32_t>(W - w - bl); break;
    case kAnchorCentreX: anchorX = static_cast<int32_t>(W / 2 - w / 2 - bl); break;
    default: anchorX = a.x; break;
  }
  switch (a.y) {
    case kAnchorTop: anchorY = -bt; break;
    case kAnchorBottom: anchorY = static_cast<int32_t>(H - h - bt); break;
    case kAnchorCentreY: anchorY = static_cast<int32_t>(H / 2 - h / 2 - bt); break;
    default: anchorY = a.y; break;
  }
  MarkDirty();
}

// Null arguments keep the present position or size. Without an animation the size codes reach the
// base class unresolved.
void Sprite::SetRect(const Point* pos, const Size* size, bool resetClient, bool resetHandle) {
  Point p = pos ? *pos : Point{rect.left, rect.top};
  Size s = size ? *size : Size{rect.Width(), rect.Height()};
  if (const Animation* an = animation.Get()) {
    if (s.width == kSizeToBoundsEdge) {
      s.width = an->BoundsLeft() + an->GetWidth();
    } else if (s.width == kSizeBounds) {
      s.width = an->GetWidth();
      // Rectangle and anchor move by opposite amounts, so the frame's origin stays at the
      // requested point: pos 100 with a left bound of -10 gives left 90 and anchor 10.
      anchorX = -an->BoundsLeft();
      p.x = WrapAdd(p.x, an->BoundsLeft());
    }
    if (s.height == kSizeToBoundsEdge) {
      s.height = an->BoundsTop() + an->GetHeight();
    } else if (s.height == kSizeBounds) {
      s.height = an->GetHeight();
      anchorY = -an->BoundsTop();
      p.y = WrapAdd(p.y, an->BoundsTop());
    }
  }
  GraphicObject::SetRect(&p, &s, resetClient, resetHandle);
}

void Sprite::Paint(PixelBuffer* buffer, const Rect* area, const Rect*) {
  if (!animation) return;
  animation->DrawFrameEx(animState.GetFrame(), WrapAdd(screenRect.left, anchorX),
                         WrapAdd(screenRect.top, anchorY), buffer, static_cast<uint32_t>(drawMode),
                         area);
}

void Sprite::Update(int elapsedUs, VideoDriver*, SoundDriver*) {
  if (!animation) {
    // With nothing to play, the end bits are raised on each update, even under
    // kStyleNoAnimationStep, so code waiting for them is not held up.
    events |= kAnimFirstFrame | kAnimLastFrame | kAnimWrapped | kAnimFinished;
    return;
  }
  if (style & kStyleNoAnimationStep) return;
  const int before = animState.GetFrame();
  animState.Step(Elapsed(elapsedUs), animation.Get(), &events);
  if (animState.GetFrame() != before) MarkDirty();
}

// --- Label -------------------------------------------------------------------

Label::Label() = default;
Label::~Label() = default;

const char* Label::GetText() { return text.Get(); }

void Label::MarkTextDirty() {
  Rect r = screenClientRect;
  AddDirtyRect(&r, (style & kStyleNoClear) == 0, (style & kStyleOwnerOnly) != 0, this, 0);
}

// Text equal to the buffer returns at once, before capacity is looked at.
bool Label::SetText(const char* newText, int capacity) {
  char* buf = text.Get();
  if (buf && newText && std::strcmp(buf, newText) == 0) return true;
  if (!newText) {
    ClearText();
    return true;
  }
  // Text taken from this label's own buffer is copied out first: the
  // buffer is cleared or replaced before the copy.
  std::string own;
  // std::less and std::greater_equal order unrelated pointers reliably, which the built-in
  // operators do not promise.
  if (buf && std::greater_equal<const char*>()(newText, buf) &&
      std::less<const char*>()(newText, buf + textCapacity)) {
    own.assign(newText);
    newText = own.c_str();
  }
  const size_t length = std::strlen(newText);
  if (length >= static_cast<size_t>(INT_MAX)) return false;
  // The larger of the two wins: "abc" with capacity 10 takes 10 bytes, with capacity 0 it takes 4.
  const int need = std::max(capacity, static_cast<int>(length) + 1);
  if (need > textCapacity) {
    text.Release();
    // Capacity drops to 0 together with the buffer, so a failed allocation leaves the two in
    // agreement.
    textCapacity = 0;
    char* fresh = new (std::nothrow) char[need];
    if (!fresh) return false;
    std::memset(fresh, 0, static_cast<size_t>(need));
    std::memcpy(fresh, newText, length);
    text.Reset(fresh);
    if (!text) return false;
    textCapacity = need;
  } else {
    // Clearing the whole buffer supplies the terminator, since the copy below leaves it out.
    std::memset(buf, 0, static_cast<size_t>(textCapacity));
    std::memcpy(buf, newText, length);
  }
  if (font && (style & kStyleWordWrap)) font->WrapText(text.Get(), textState.GetFrame(), clientRect);
  MarkTextDirty();
  return true;
}

// The buffer and its capacity stay for reuse, so GetText gives an empty string afterwards, not
// null.
void Label::ClearText() {
  char* buf = text.Get();
  if (!buf || !buf[0]) return;
  std::memset(buf, 0, static_cast<size_t>(textCapacity));
  MarkTextDirty();
}

void Label::SetFont(SharedRef<Font> f) {
  font = f;
  MarkTextDirty();
}

void Label::SetTextStyle(int s) {
  if (s == textState.GetFrame()) return;
  textState.SetFrame(s);
  MarkTextDirty();
}

// Sums are taken in 64 bits so that large coordinates cannot overflow; edges 10 and 31 centre at
// 41 / 2 = 20.
Point* Label::GetTextOrigin(Point* out, const Rect& r) const {
  int64_t x = r.left, y = r.top;
  switch (style & kStyleAlignHorizontalMask) {
    case 8: x = r.right; break;
    case 12: x = (static_cast<int64_t>(r.left) + r.right) / 2; break;
    default: break;
  }
  switch (style & kStyleAlignVerticalMask) {
    case 2: y = r.bottom; break;
    case 3: y = (static_cast<int64_t>(r.top) + r.bottom) / 2; break;
    default: break;
  }
  if ((state & kStatePressed) && (style & kStylePressedTextShift)) {
    ++x;
    ++y;
  }
  out->x = static_cast<int32_t>(x);
  out->y = static_cast<int32_t>(y);
  return out;
}

void Label::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  Sprite::Paint(buffer, area, clip);
  const char* t = text.Get();
  // A null or inverted clip drops the text, but the picture is already drawn by then.
  if (!t || !font || !clip || clip->top > clip->bottom || clip->left > clip->right) return;
  Point origin;
  GetTextOrigin(&origin, screenClientRect);
  int x = origin.x, y = origin.y;
  font->DrawText(style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask), t,
                 textState.GetFrame(), &x, &y, buffer, 0, clip, INT_MAX);
}

void Label::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Sprite::Update(elapsedUs, video, sound);
  if (!font || (style & kStyleNoFontStep)) return;
  const int before = textState.GetFrame();
  // The counter's frame is the font style index, so a font with several styles is animated by
  // stepping through them.
  textState.Advance(Elapsed(elapsedUs), font->GetStyleCount(),
                    static_cast<uint32_t>(font->GetFrameDuration()), font->GetPlayMode(), 0, 0,
                    &events);
  if (textState.GetFrame() != before) MarkTextDirty();
}
