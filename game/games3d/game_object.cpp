/*
 * Default behaviour for objects placed in a 3D world: position access, the level record, the box
 * test and a projection to screen pixels. Drawing, updating and type setup do nothing here, so a
 * derived class overrides just what it needs. Position, box, tolerance and collision kind are the
 * shared state: Read and SetPosition move the object, and Collide adds its position to the
 * relative box corners on each call.
 */
#include "game/games3d/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/file.h"
#include "core/geometry.h"
#include "core/le_fields.h"

namespace {

// Pixel values beyond this are far outside any view; the limit keeps the
// integer conversion and the blitters' arithmetic in range.
constexpr float kPixelLimit = 1.0e6f;

// Shifting out the bytes fixes the order in the file whatever the byte order of the machine.
void StoreU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void StoreF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  StoreU32(p, bits);
}

// A NaN would pass through the clamp and make the conversion undefined, so callers must rule it
// out first.
int ClampPixel(float v) { return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit)); }

}  // namespace

GameObject::~GameObject() = default;

void GameObject::Update(World3D*) {}

float* GameObject::GetPosition(float* out) {
  if (out) position.ToFloats(out);
  return out;
}

// Goes through the virtual float version, so a class that overrides that one also changes what
// this returns.
Vec3* GameObject::GetPosition(Vec3* out) {
  if (!out) return out;
  float xyz[3];
  GetPosition(xyz);
  *out = Vec3::FromFloats(xyz);
  return out;
}

void GameObject::SetPosition(const float* xyz) {
  if (xyz) position = Vec3::FromFloats(xyz);
}

void GameObject::SetPosition(const Vec3* p) {
  if (!p) return;
  float xyz[3];
  p->ToFloats(xyz);
  SetPosition(xyz);
}

void GameObject::Draw(const Matrix4*, PixelBuffer*, const Rect*) {}
bool GameObject::Render(VideoDriver*) { return true; }
bool GameObject::RenderAt(VideoDriver*, const Matrix4*) { return true; }
int GameObject::GetType() { return type; }
void GameObject::SetType(int t) { type = t; }

// The record starts zeroed, so a null stream resets the type and position to zero.
void GameObject::Read(File* stream) {
  uint8_t record[kRecordBytes] = {};
  if (stream) stream->Read(record, kRecordBytes, nullptr);
  type = static_cast<int32_t>(le::GetU32(record));
  position.Set(le::GetF32(record + 4), le::GetF32(record + 8),
               le::GetF32(record + 12));
}

void GameObject::Write(File* stream) {
  if (!stream) return;
  uint8_t record[kRecordBytes];
  StoreU32(record, static_cast<uint32_t>(type));
  StoreF32(record + 4, position.x);
  StoreF32(record + 8, position.y);
  StoreF32(record + 12, position.z);
  stream->Write(record, kRecordBytes);
}

// The result depends on where the other box reaches. With own x from -1 to 1 and tolerance 0.25, a
// box from -0.2 to 0.8 passes 0.75 and gives 1, while one from -0.2 to 0.2 gives -1.
int GameObject::Collide(const float* p, const float* m, const float* M) {
  if (collisionKind == kCollideNone || !p || !m || !M) return 0;
  const float t = tolerance;
  // Strict overlap on every axis, z first: boxes that only touch do not
  // collide.
  const int axes[3] = {2, 0, 1};
  float own[3], lo[3], hi[3], otherLo[3], otherHi[3];
  position.ToFloats(own);
  boxMin.ToFloats(lo);
  boxMax.ToFloats(hi);
  for (int i = 0; i < 3; ++i) {
    lo[i] += own[i];
    hi[i] += own[i];
    otherLo[i] = p[i] + m[i];
    otherHi[i] = p[i] + M[i];
  }
  for (int a : axes) {
    // Negating the whole test makes a NaN coordinate count as no contact.
    if (!(lo[a] < otherHi[a] && otherLo[a] < hi[a])) return 0;
  }
  if (otherHi[0] >= hi[0] - t) return 1;
  if (otherLo[0] <= lo[0] + t) return 1;
  // A kind-3 object never gives -1: away from its side bands, contact below the top band counts as
  // none.
  if (collisionKind != kCollideSolidTop) return -1;
  return otherHi[1] >= hi[1] - t ? 1 : 0;
}

int GameObject::Collide(const Vec3* position_, const Vec3* boxMin_, const Vec3* boxMax_) {
  if (!position_ || !boxMin_ || !boxMax_) return 0;
  float p[3], m[3], M[3];
  position_->ToFloats(p);
  boxMin_->ToFloats(m);
  boxMax_->ToFloats(M);
  return Collide(p, m, M);
}

int GameObject::GetCollisionKind() { return collisionKind; }
// Collide checks the kind first, so from here on it returns 0 for this object.
void GameObject::Deactivate() { collisionKind = kCollideNone; }
void GameObject::SetupForType(int) {}

Vec3* GameObject::GetBoxMin(Vec3* out) const {
  if (out) *out = boxMin;
  return out;
}

Vec3* GameObject::GetBoxMax(Vec3* out) const {
  if (out) *out = boxMax;
  return out;
}

void GameObject::AfterDraw(const Matrix4*, PixelBuffer*, const Rect*) {}

bool ProjectToScreen(const Vec3* point, const Matrix4* m, int out[2], float* outScale) {
  if (!point || !m) return false;
  float t[3];
  m->TransformPoint(point->x, point->y, point->z, t);
  const float w = point->x * m->At(0, 3) + point->y * m->At(1, 3) + point->z * m->At(2, 3) +
                  m->At(3, 3);
  if (outScale) *outScale = w;
  // Written as a negated comparison so that a NaN w is rejected too, before the division.
  if (!(w >= 1.0f) || !std::isfinite(w)) return false;
  const float s = 1.0f / w;
  if (outScale) *outScale = s;
  // At w 4, a t[0] of 1 lands at 320 + 160 = 480; y is subtracted because screen rows count
  // downwards.
  const float px = 320.0f + 640.0f * t[0] * s;
  const float py = 190.0f - 640.0f * t[1] * s;
  // A point whose pixel is not a number has no place on the screen.
  if (std::isnan(px) || std::isnan(py)) return false;
  if (out) {
    out[0] = ClampPixel(px);
    out[1] = ClampPixel(py);
  }
  return t[2] * s < 1.0f;
}
