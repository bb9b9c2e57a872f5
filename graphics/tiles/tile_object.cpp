/*
 * Moves, animates, draws and stores one sprite of a tile layer. Movement changes x and y in the
 * layer's plane; projection through the owner layer turns them into screenX and screenY, which
 * FrameRect reads, so a rectangle asked for before a new projection describes the last place on
 * the screen. The dirty byte links the two sides: changes of position, frame or animation raise it
 * and Draw clears it.
 */
#include "graphics/tiles/tile_object.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/random.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "core/le_fields.h"
#include "graphics/tiles/tile_layer.h"
#include "graphics/tiles/tile_math.h"
#include "graphics/video/dirty_rects.h"

namespace {

// Sums in 64 bits and clamps, so a huge animation box near the far pixel
// limit still gives an ordinary rectangle.
int32_t ClampedSum(int64_t a, int64_t b) {
  const int64_t s = a + b;
  // Limits of half the int32 range keep a later subtraction of two results in range: 1073741823 -
  // (-1073741824) is 2147483647, which just fits.
  return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

TileObject::TileObject() = default;

TileObject::~TileObject() {
  flags &= ~(kTileObjectVisible | kTileObjectAnimating);
  animation.Release();
}

void TileObject::SetName(const char* text) {
  if (!text) text = "";
  StrCopy(text, name, sizeof name);
}

void TileObject::GetAnimation(SharedRef<Animation>* out) const {
  if (out) *out = animation;
}

void TileObject::SetAnimation(SharedRef<Animation> next, int startFrame) {
  animFlags = 0;
  // An explicit frame gets past this test even when the animation is the same, so passing the
  // current animation with 0 restarts it.
  if (next.Get() == animation.Get() && startFrame == -1) return;
  // MarkDirty is virtual: this call runs while the old animation is still in place, the later ones
  // after the swap.
  MarkDirty();
  animation = next;
  int frame = startFrame;
  if (frame == -1) {
    // A missing animation or one without frames starts at frame 0, as Rand() % 0 would divide by
    // zero.
    const int count = animation ? animation->GetFrameCount() : 0;
    frame = count > 0 ? Rand() % count : 0;
  }
  SetFrame(frame);
  MarkDirty();
}

void TileObject::SetFrame(int n) {
  animFlags = 0;
  animState.SetFrame(n);
  MarkDirty();
}

void TileObject::UpdateScreenPosition(const float* camera, const Rect* viewRect) {
  if (!layer || !camera || !viewRect) return;
  Point origin;
  layer->ProjectToScreen(&origin, camera, viewRect);
  screenX = static_cast<float>(origin.x) + x;
  screenY = static_cast<float>(origin.y) + y;
}

void TileObject::SetPosition(float newX, float newY) {
  if (newX != x || newY != y) dirty = 1;
  x = newX;
  y = newY;
}

// Velocity is a distance per call, since no elapsed time enters. With x 10, moveX 2 and velocityX
// 3 the pending move becomes 5, x becomes 15 and moveX returns to 0.
void TileObject::ApplyVelocity() {
  moveX += velocityX;
  moveY += velocityY;
  SetPosition(x + moveX, y + moveY);
  moveX = 0.0f;
  moveY = 0.0f;
}

Rect TileObject::FrameRect() const {
  Rect r;
  if (!animation) return r;
  // With screenX 10.7, a left bound of -4 and a width of 32, left is 10 - 4 = 6 and right is 38.
  r.left = ClampedSum(tile_math::Trunc(screenX), animation->BoundsLeft());
  r.top = ClampedSum(tile_math::Trunc(screenY), animation->BoundsTop());
  r.right = ClampedSum(r.left, animation->GetWidth());
  r.bottom = ClampedSum(r.top, animation->GetHeight());
  return r;
}

void TileObject::Draw(PixelBuffer* surface, const Rect* clip, const float* camera, const Rect* viewRect) {
  if (animation && (flags & kTileObjectVisible) && surface && layer) {
    UpdateScreenPosition(camera, viewRect);
    animation->DrawFrameEx(animState.GetFrame(), tile_math::Trunc(screenX), tile_math::Trunc(screenY),
                           surface, drawFlags, clip);
  }
  // The outline has its own conditions, so a hidden object or one without a layer is still
  // outlined, at its last screen position.
  if (debugFrame && animation && surface) {
    const Rect box = FrameRect();
    const uint32_t yellow = surface->ColorToPixel(Colour{255, 255, 0, 255});
    const int right = box.right - 1;
    const int bottom = box.bottom - 1;
    surface->HLine(box.left, right, box.top, yellow, clip, 0);
    surface->HLine(box.left, right, bottom, yellow, clip, 0);
    surface->VLine(box.top, bottom, box.left, yellow, clip, 0);
    surface->VLine(box.top, bottom, right, yellow, clip, 0);
  }
  dirty = 0;
}

void TileObject::Animate(int elapsedUs) {
  if (!animation || !(flags & kTileObjectAnimating)) return;
  // A negative time counts as 0; cast directly, -1 would become a step of 4294967295 microseconds.
  animState.Step(elapsedUs > 0 ? static_cast<uint32_t>(elapsedUs) : 0u, animation.Get(), &animFlags);
  if (animFlags & kAnimFrameChanged) MarkDirty();
}

void TileObject::MarkDirty() { dirty = 1; }

void TileObject::Invalidate() {
  if (!animation) return;
  Rect r = FrameRect();
  if (clipRect && !r.ClipTo(*clipRect)) return;
  AddDirtyRect(&r, true, false, nullptr, 0);
}

bool TileObject::SaveToFile(const char* path, File* stream) {
  // A failed flush at close loses the record as surely as a failed write.
  return WithOpenFile(path, "wb", stream, false, [&](File* f) {
    const bool written = Write(f);
    // Close stands first so that a failed write cannot short-circuit past it.
    return f->Close() && written;
  });
}

bool TileObject::Write(File* stream) {
  if (!stream) return false;
  char stored[kPathSize] = {};
  bool ok = true;
  if (animationPath[0] != 0) {
    ok = Path::MakeRelative(*stream, stored, sizeof stored, animationPath, sizeof animationPath);
    if (!ok) std::memset(stored, 0, sizeof stored);
  }
  // The bytes behind the terminator are written as zeros.
  const size_t used = std::strlen(stored);
  std::memset(stored + used, 0, sizeof stored - used);
  // Each call stands before `&& ok`, so a path that failed is stored as zeros and the coordinates
  // are still attempted, keeping the record at 256 + 4 + 4 = 264 bytes.
  ok = stream->Write(stored, sizeof stored) && ok;
  ok = le::WriteF32(stream, x) && ok;
  ok = le::WriteF32(stream, y) && ok;
  return ok;
}

bool TileObject::LoadFromFile(const char* path, File* stream) {
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return Read(f); });
}

bool TileObject::Read(File* stream) {
  if (!stream) return false;
  char stored[kPathSize];
  // The coordinates wait in locals, so a short record leaves the object as it was.
  float readX = 0.0f;
  float readY = 0.0f;
  if (!le::Bytes(stream, stored, sizeof stored) || !le::F32(stream, &readX) ||
      !le::F32(stream, &readY)) {
    return false;
  }
  x = readX;
  y = readY;
  // Nothing in the file promises a terminator inside the field.
  stored[kPathSize - 1] = 0;
  // The position is already taken over here, so a refused path still leaves the new x and y. An
  // empty stored path is a success without an animation path.
  animationPath[0] = 0;
  if (stored[0] == 0) return true;
  return Path::Resolve(*stream, animationPath, sizeof animationPath, stored, sizeof stored);
}
