#pragma once
// Sprite: a graphic object that shows one animation and steps it every
// update. Label: a sprite with a text drawn in a font inside the client
// rectangle, aligned and optionally word-wrapped.

#include <cstdint>

#include "core/shared_ref.h"
#include "graphics/resources/anim_state.h"
#include "graphics/ui/graphic_object.h"

class Animation;
class Font;

// Anchor codes of SetAlignment.
constexpr int32_t kAnchorLeft = 0x4000000;
constexpr int32_t kAnchorRight = 0x8000000;
constexpr int32_t kAnchorCentreX = 0xC000000;
constexpr int32_t kAnchorTop = 0x1000000;
constexpr int32_t kAnchorBottom = 0x2000000;
constexpr int32_t kAnchorCentreY = 0x3000000;

// Size codes of Sprite::SetRect: to the far edge of the frames' box, or the
// box itself with pos as the anchor point.
constexpr int32_t kSizeToBoundsEdge = -1;
constexpr int32_t kSizeBounds = -2;

class Sprite : public GraphicObject {
 public:
  Sprite();
  ~Sprite() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  void SetRect(const Point* pos, const Size* size, bool resetClient, bool resetHandle) override;
  virtual void SetAlignment(const Point& a);

  void SetAnimation(SharedRef<Animation> a);
  void SetAnimationHolder(RefHolder<Animation>* holder);
  const SharedRef<Animation>& GetAnimation() const { return animation; }
  void SetFrame(int n);
  int GetFrame() const { return animState.GetFrame(); }
  AnimState& GetAnimState() { return animState; }
  void SetDrawMode(int mode);
  int GetDrawMode() const { return drawMode; }
  Point GetAnchor() const { return Point{anchorX, anchorY}; }

 protected:
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  AnimState animState;
  SharedRef<Animation> animation;
  int32_t drawMode = 0;
};

class Label : public Sprite {
 public:
  Label();
  ~Label() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  // The text, null when none was ever set.
  virtual const char* GetText();
  // Copies the text into a buffer of at least `capacity` bytes (more when
  // the text needs it). False when the buffer cannot be had; the old text
  // is gone then.
  virtual bool SetText(const char* text, int capacity);
  virtual void ClearText();
  virtual void SetTextStyle(int style);

  void SetFont(SharedRef<Font> f);
  const SharedRef<Font>& GetFont() const { return font; }
  int GetTextStyle() const { return textState.GetFrame(); }
  int GetTextCapacity() const { return textCapacity; }
  // The alignment point of r for the label's style.
  Point* GetTextOrigin(Point* out, const Rect& r) const;
  // The label marks its client area dirty.
  void MarkTextDirty();

 protected:
  AnimState textState;
  SharedRef<char[]> text;
  SharedRef<Font> font;
  int32_t textCapacity = 0;
};
