/*
 * Turns lists and strips of triangles into pixels in memory the caller owns, without graphics
 * hardware. The setters check and store state; each draw call then gathers that state, picks a
 * fill routine for the pixel size, texture and depth mode, moves the vertices to clip space, and
 * clips, projects and culls every triangle before rasterising it. Drawing needs a viewport and an
 * open scene, while the pixel and depth memory can be replaced only between scenes. Materials and
 * textures are held weakly and looked up by handle at each draw, so changes to them show from the
 * next call. The combined matrix is cached until a transform changes.
 */
#include "platform/device3d/device3d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/device3d/raster.h"

namespace platform {

namespace {

// Handles are drawn from one counter for the whole process: a handle that
// outlived its device can never name something on a newer device.
std::atomic<uint32_t> g_next_handle{1};

uint32_t NextHandle() {
  uint32_t h = g_next_handle.fetch_add(1);
  // Zero means "no object" to the registration calls and to Draw, so it is skipped when the
  // counter wraps: after 0xFFFFFFFF comes 0, and the second fetch gives 1.
  if (h == 0) h = g_next_handle.fetch_add(1);
  return h;
}

void Identity(float* m) {
  // Multiples of five (0, 5, 10, 15) are the diagonal of a 4 x 4 matrix stored in one run.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// r = a x b for row-vector matrices (a applies first).
void Multiply(const float* a, const float* b, float* r) {
  // r is written while a and b are still being read, so it must not overlap either of them. The
  // sums run in double and are rounded to float once per element.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += static_cast<double>(a[4 * i + k]) * b[4 * k + j];
      r[4 * i + j] = static_cast<float>(s);
    }
  }
}

uint8_t ToByte(float c) {
  // Written as a negated test so that NaN also gives 0; converting NaN to an integer would be
  // undefined. Values from 1 up saturate, and the rest round to nearest: 0.5 becomes 127.5 + 0.5 =
  // 128.
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return 255;
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

bool ValidTarget(const RenderTarget& t) {
  // Format 4 has no drawable pixel size but is still accepted, and is measured as one byte per
  // pixel below. Draw later returns early for it.
  if (t.formatCode != 4 && BytesPerPixel(t.formatCode) == 0) return false;
  if (t.pixels == nullptr || t.width <= 0 || t.height <= 0) return false;
  if (t.width > 16384 || t.height > 16384) return false;
  const int32_t bpp = t.formatCode == 4 ? 1 : BytesPerPixel(t.formatCode);
  // Since width is positive, this also refuses a zero or negative pitch. A 640-pixel row of 3-byte
  // pixels needs at least 1920 bytes.
  if (t.pitch < t.width * bpp) return false;
  // 16- and 32-bit rows are filled as whole pixels.
  const int32_t align = (bpp == 2 || bpp == 4) ? bpp : 1;
  if (reinterpret_cast<uintptr_t>(t.pixels) % align != 0 || t.pitch % align != 0) return false;
  return true;
}

// Clip-space vertex with the texture coordinates. code has one bit per view
// volume plane the vertex lies outside of, and kInvalid for a vertex that
// cannot be drawn at all.
struct ClipVertex {
  float x, y, z, w, u, v;
  uint32_t code;
};

// Bit 7, just above the seven plane bits 0 to 6, so a plane code can never be mistaken for it.
constexpr uint32_t kInvalid = 0x80;
constexpr int kPlanes = 7;
// Smallest w that clipping lets through. It keeps the division by w away from zero and from points
// behind the eye.
constexpr float kMinW = 1e-5f;
constexpr float kMaxMagnitude = 1e30f;

}  // namespace

DeviceCaps DefaultDeviceCaps() {
  DeviceCaps c;
  c.flags = caps::kSoftwareDevice;
  // These words are only reported through GetCaps. Draw does not consult them and also takes
  // textures whose sides are not powers of two.
  c.textureCaps = caps::kTexturePow2;
  c.filterCaps = caps::kFilterNearest | caps::kFilterMipNearest;
  c.rasterCaps = caps::kRasterSubPixelX;
  return c;
}

int32_t BytesPerPixel(int32_t formatCode) {
  // A result of 0 is the signal that nothing can be drawn in this format; Draw tests for it before
  // doing any work.
  switch (formatCode) {
    case 7:
    case 8:
      return 2;
    case 9:
    case 10:
      return 3;
    case 11:
    case 12:
      return 4;
    default:
      return 0;
  }
}

// Narrow formats keep the top bits of each channel and drop the rest. For 255, 128, 0 in format 8
// that is 31 << 11 | 32 << 5 | 0 = 0xFC00; in format 7 it is 31 << 10 | 16 << 5 | 0 = 0x7E00.
uint32_t NativePixel(int32_t formatCode, uint8_t r, uint8_t g, uint8_t b) {
  switch (formatCode) {
    case 7:
      return (uint32_t{r} >> 3) << 10 | (uint32_t{g} >> 3) << 5 | uint32_t{b} >> 3;
    case 8:
      return (uint32_t{r} >> 3) << 11 | (uint32_t{g} >> 2) << 5 | uint32_t{b} >> 3;
    case 9:
    case 11:
      return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    case 10:
    case 12:
      return uint32_t{b} << 16 | uint32_t{g} << 8 | r;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Materials, textures, depth buffers

std::shared_ptr<Material3D> Material3D::Create() { return std::make_shared<Material3D>(); }

bool Material3D::SetDesc(const MaterialDesc& desc) {
  desc_ = desc;
  return true;
}

Texture3D::Texture3D(int32_t width, int32_t height)
    : width_(width), height_(height), texels_(static_cast<size_t>(width) * height, 0) {}

std::shared_ptr<Texture3D> Texture3D::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return nullptr;
  // The constructor is private and checks nothing, so it is reached only from here, after the size
  // test; make_shared could not call it.
  return std::shared_ptr<Texture3D>(new Texture3D(width, height));
}

// Hands out the texel storage itself, not a copy. Writes are seen by the next draw whether or not
// Unlock has run, and the pointer stays good for the life of the texture because the vector is
// never resized.
uint8_t* Texture3D::Lock(int32_t* pitch) {
  if (pitch != nullptr) *pitch = width_;
  return texels_.data();
}

void Texture3D::Unlock() {}

void Texture3D::SetColourKey(uint8_t low, uint8_t high) {
  // A reversed range switches the key off instead of failing. Draw relies on low <= high for an
  // active key when it forms the width of the range.
  keyed_ = low <= high;
  keyLow_ = low;
  keyHigh_ = high;
}

void Texture3D::ClearColourKey() { keyed_ = false; }

void Texture3D::SetPalette(const TexturePaletteEntry* entries, int32_t count) {
  if (entries == nullptr) return;
  // A short list replaces only the first count entries; the others keep their earlier colours.
  count = std::clamp(count, 0, 256);
  std::copy(entries, entries + count, palette_.begin());
  // No format code in use is -1, so this forces NativePalette to convert again at the next draw.
  // Without it the old colours would stay on screen.
  nativeFormat_ = -1;
}

// Holds the conversion for one format at a time. Devices of different formats sharing a texture
// make it rebuild on each switch, and the returned pointer refers to the member array that such a
// rebuild overwrites.
const uint32_t* Texture3D::NativePalette(int32_t formatCode) {
  if (nativeFormat_ != formatCode) {
    for (size_t i = 0; i < 256; ++i) {
      native_[i] = NativePixel(formatCode, palette_[i].red, palette_[i].green, palette_[i].blue);
    }
    nativeFormat_ = formatCode;
  }
  return native_.data();
}

DepthBuffer3D::DepthBuffer3D(int32_t width, int32_t height)
    : width_(width), height_(height), values_(static_cast<size_t>(width) * height, 0xFFFF) {}

std::shared_ptr<DepthBuffer3D> DepthBuffer3D::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  return std::shared_ptr<DepthBuffer3D>(new DepthBuffer3D(width, height));
}

DepthTarget DepthBuffer3D::Target() {
  // The result points into this object's memory without owning it, so the buffer must outlive its
  // use; AttachDepthBuffer keeps a reference for that reason. The pitch is in bytes, two per
  // value.
  return DepthTarget{values_.data(), width_, height_, width_ * 2};
}

bool ClearDepthRect(const DepthTarget& depth, const PixelRect& rect, uint16_t value) {
  if (depth.values == nullptr) return false;
  // The rectangle is cut to the buffer first, so callers may pass one that hangs over the edges.
  // From -5 to 10 on a buffer 8 wide, columns 0 to 7 are filled.
  const int32_t l = std::max(rect.left, 0), t = std::max(rect.top, 0);
  const int32_t r = std::min(rect.right, depth.width), b = std::min(rect.bottom, depth.height);
  if (l >= r || t >= b) return false;
  for (int32_t y = t; y < b; ++y) {
    // The pitch counts bytes, so the row start is found on a byte pointer and only then treated as
    // 16-bit values.
    uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(depth.values) +
                                                static_cast<ptrdiff_t>(y) * depth.pitch);
    std::fill(row + l, row + r, value);
  }
  return true;
}

bool Viewport3D::SetViewport2(const ViewportDesc& desc) {
  return device_ != nullptr && device_->SetViewport(desc);
}

bool Viewport3D::Clear(const PixelRect* rects, int32_t count, uint32_t flags) {
  if (device_ == nullptr) return false;
  // Depth is the only thing cleared here. A request without that flag succeeds and does nothing,
  // even if the device has no depth memory.
  if ((flags & kClearDepth) == 0) return true;
  return device_->ClearDepth(rects, count);
}

// ---------------------------------------------------------------------------
// Device

struct Device3D::Impl {
  // Scratch space for transformed vertices, kept between draws so that its allocation is reused.
  // Its contents mean nothing once a draw has returned.
  std::vector<ClipVertex> clip;
  float combined[16];
  // Dropped by SetTransform and raised by Draw after it has rebuilt combined; the matrix may be
  // read only while this is true.
  bool combinedValid = false;
};

std::unique_ptr<Device3D> Device3D::Create(const RenderTarget& target, const DeviceCaps& caps) {
  if (!ValidTarget(target)) return nullptr;
  return std::unique_ptr<Device3D>(new Device3D(target, caps));
}

Device3D::Device3D(const RenderTarget& target, const DeviceCaps& caps)
    : target_(target), caps_(caps), impl_(std::make_unique<Impl>()) {
  // Identity matrices let a new device draw before any transform has been set: positions are then
  // taken as clip-space points with w = 1.
  Identity(world_);
  Identity(view_);
  Identity(projection_);
  // Fills in the states whose only or default value is not zero. Everything else starts at 0,
  // meaning no texture, no colour key and no depth. Depth writing is off too, so turning on
  // kZEnable alone tests depth without updating it.
  auto rs = [this](RenderState s, uint32_t v) { renderStates_[static_cast<size_t>(s)] = v; };
  rs(RenderState::kTexturePerspective, 1);
  rs(RenderState::kFillMode, state::kFillSolid);
  rs(RenderState::kShadeMode, state::kShadeFlat);
  rs(RenderState::kTextureMag, state::kFilterNearest);
  rs(RenderState::kTextureMin, state::kFilterNearest);
  rs(RenderState::kTextureMapBlend, state::kBlendDecal);
  rs(RenderState::kZFunc, state::kZFuncLessEqual);
  lightStates_[static_cast<size_t>(LightState::kColourModel)] = state::kColourModelMono;
}

Device3D::~Device3D() = default;

void Device3D::GetCaps(DeviceCaps* hardware, DeviceCaps* emulation) const {
  if (hardware != nullptr) *hardware = DeviceCaps{};
  if (emulation != nullptr) *emulation = caps_;
}

bool Device3D::SetTarget(const RenderTarget& target) {
  if (inScene_ || !ValidTarget(target)) return false;
  // Size and format must stay the same because any attached depth memory was checked against them.
  if (target.width != target_.width || target.height != target_.height ||
      target.formatCode != target_.formatCode) {
    return false;
  }
  target_ = target;
  return true;
}

bool Device3D::SetDepthTarget(const DepthTarget& depth) {
  // The depth memory must match the target's size, since Draw uses the same pixel limits for both.
  // An even pitch matters because Draw halves it to step in 16-bit values.
  if (inScene_ || depth.values == nullptr || depth.width != target_.width ||
      depth.height != target_.height || depth.pitch < depth.width * 2 || depth.pitch % 2 != 0 ||
      reinterpret_cast<uintptr_t>(depth.values) % 2 != 0) {
    return false;
  }
  depth_ = depth;
  // The device now uses the caller's memory, so a buffer it held before is let go.
  ownedDepth_.reset();
  return true;
}

bool Device3D::AttachDepthBuffer(std::shared_ptr<DepthBuffer3D> depth) {
  // SetDepthTarget releases the previously held buffer, so ownership is stored only after it
  // succeeds. Attaching the same buffer again works because the parameter keeps it alive across
  // that release. On refusal the old attachment remains.
  if (!depth || !SetDepthTarget(depth->Target())) return false;
  ownedDepth_ = std::move(depth);
  return true;
}

// Unlike attaching, this is allowed inside a scene; later draws then run without depth whatever
// kZEnable says.
void Device3D::DetachDepth() {
  depth_ = DepthTarget{};
  ownedDepth_.reset();
}

bool Device3D::SetRenderState(RenderState s, uint32_t value) {
  bool ok = false;
  switch (s) {
    case RenderState::kTextureHandle:
    case RenderState::kFogColour:
    case RenderState::kStippledAlpha:  // no blending, so stippling never shows
    case RenderState::kColourKeyEnable:
    case RenderState::kMonoEnable:
    case RenderState::kZEnable:
    case RenderState::kZWriteEnable:
      // A handle or a colour may be any 32-bit number, and a handle is not looked up until Draw.
      // The other states in this group are switches and accept only 0 or 1.
      ok = (s == RenderState::kTextureHandle || s == RenderState::kFogColour) || value <= 1;
      break;
    case RenderState::kAntialias:
    case RenderState::kDitherEnable:
    case RenderState::kFogEnable:
    case RenderState::kSpecularEnable:
      // These effects are not available, so the one accepted request is to leave them off.
      ok = value == 0;
      break;
    case RenderState::kTexturePerspective:
      ok = value == 1;
      break;
    case RenderState::kFillMode:
      ok = value == state::kFillSolid;
      break;
    case RenderState::kShadeMode:
      ok = value == state::kShadeFlat;
      break;
    case RenderState::kTextureMag:
    case RenderState::kTextureMin:
      ok = value == state::kFilterNearest || value == state::kFilterMipNearest;
      break;
    case RenderState::kTextureMapBlend:
      ok = value == state::kBlendDecal;
      break;
    case RenderState::kZFunc:
      ok = value == state::kZFuncLessEqual;
      break;
    // kCount is not a state. It and any number outside the enum leave ok false, which keeps the
    // store below inside the array.
    case RenderState::kCount:
      break;
  }
  if (ok) renderStates_[static_cast<size_t>(s)] = value;
  return ok;
}

uint32_t Device3D::GetRenderState(RenderState s) const {
  const size_t i = static_cast<size_t>(s);
  // The enum value is used directly as the index, so slot 0 belongs to no state and reads as 0,
  // like an out-of-range value.
  return i < renderStates_.size() ? renderStates_[i] : 0;
}

bool Device3D::SetLightState(LightState s, uint32_t value) {
  bool ok = false;
  switch (s) {
    case LightState::kMaterial:
    case LightState::kAmbient:
      ok = true;
      break;
    case LightState::kColourModel:
      ok = value == state::kColourModelMono;
      break;
    case LightState::kFogMode:
      ok = value == state::kFogNone;
      break;
    case LightState::kCount:
      break;
  }
  if (ok) lightStates_[static_cast<size_t>(s)] = value;
  return ok;
}

uint32_t Device3D::GetLightState(LightState s) const {
  const size_t i = static_cast<size_t>(s);
  return i < lightStates_.size() ? lightStates_[i] : 0;
}

bool Device3D::SetTransform(TransformState s, const float* m) {
  if (m == nullptr) return false;
  float* dst = nullptr;
  switch (s) {
    case TransformState::kWorld:
      dst = world_;
      break;
    case TransformState::kView:
      dst = view_;
      break;
    case TransformState::kProjection:
      dst = projection_;
      break;
  }
  // Still null when s is a number outside the enum, since the switch has no default.
  if (dst == nullptr) return false;
  std::memcpy(dst, m, sizeof(float) * 16);
  // The product is rebuilt at the next draw rather than here, so setting all three matrices costs
  // one rebuild.
  impl_->combinedValid = false;
  return true;
}

bool Device3D::SetViewport(const ViewportDesc& v) {
  if (v.width <= 0 || v.height <= 0) return false;
  const float values[] = {v.clipX, v.clipY, v.clipWidth, v.clipHeight, v.minZ, v.maxZ};
  for (float f : values) {
    if (!std::isfinite(f)) return false;
  }
  // Draw divides by both sizes, so zero must not get through.
  if (!(v.clipWidth > 0.0f) || !(v.clipHeight > 0.0f)) return false;
  // Keeps mapped depth within 0 to 65535, the range of a 16-bit value.
  if (v.minZ < 0.0f || v.maxZ > 1.0f || v.minZ > v.maxZ) return false;
  // Stored only after every check, so a refused call leaves the earlier viewport in force.
  viewport_ = v;
  hasViewport_ = true;
  return true;
}

bool Device3D::ClearDepth(const PixelRect* rects, int32_t count) {
  if (depth_.values == nullptr || rects == nullptr || count < 0) return false;
  // A rectangle wholly outside the buffer is passed over without making the call fail.
  for (int32_t i = 0; i < count; ++i) ClearDepthRect(depth_, rects[i]);
  return true;
}

uint32_t Device3D::RegisterMaterial(const std::shared_ptr<Material3D>& material) {
  if (!material) return 0;
  // One pass does two jobs: it drops entries whose object has gone and looks for this object.
  // Registering a material twice therefore returns its first handle, and the map does not grow
  // with dead entries for ever.
  for (auto it = materials_.begin(); it != materials_.end();) {
    auto held = it->second.lock();
    if (!held) {
      it = materials_.erase(it);
    } else if (held == material) {
      return it->first;
    } else {
      ++it;
    }
  }
  const uint32_t h = NextHandle();
  materials_[h] = material;
  return h;
}

uint32_t Device3D::RegisterTexture(const std::shared_ptr<Texture3D>& texture) {
  // The search works as for materials. Only a weak reference is stored, so the caller must keep
  // the texture alive; once it is gone, its handle draws as flat colour.
  if (!texture) return 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    auto held = it->second.lock();
    if (!held) {
      it = textures_.erase(it);
    } else if (held == texture) {
      return it->first;
    } else {
      ++it;
    }
  }
  const uint32_t h = NextHandle();
  textures_[h] = texture;
  return h;
}

bool Device3D::BeginScene() {
  // Scenes do not nest: a second begin is refused and leaves the open one as it is.
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool Device3D::EndScene() {
  if (!inScene_) return false;
  inScene_ = false;
  return true;
}

bool Device3D::DrawPrimitive(PrimitiveType type, VertexType vertexType, const void* vertices,
                             int32_t vertexCount, uint32_t /*flags*/) {
  if (vertexType != VertexType::kUnlit && vertexType != VertexType::kLit) return false;
  // Null indices tell Draw to take the vertices in order, so the vertex count also serves as the
  // index count.
  return Draw(type, vertexType, vertices, vertexCount, nullptr, vertexCount);
}

bool Device3D::DrawIndexedPrimitive(PrimitiveType type, VertexType vertexType,
                                    const void* vertices, int32_t vertexCount,
                                    const uint16_t* indices, int32_t indexCount,
                                    uint32_t /*flags*/) {
  if (vertexType != VertexType::kUnlit && vertexType != VertexType::kLit) return false;
  // Must be caught here, because Draw would read null indices as a request for unindexed drawing.
  // With a count of zero it is harmless, as there are no triangles.
  if (indices == nullptr && indexCount > 0) return false;
  return Draw(type, vertexType, vertices, vertexCount, indices, indexCount);
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

using raster::ScreenVertex;
using raster::SpanContext;

using PolygonFn = void (*)(const SpanContext&, const raster::Scissor&, const ScreenVertex*, int);

// The drawing options are template arguments, so each combination becomes its own function and the
// choice is made once per draw instead of once per pixel.
template <int Bpp, bool Textured, bool Pow2, bool Keyed, int Z>
void FillPolygon(const SpanContext& c, const raster::Scissor& s, const ScreenVertex* p, int n) {
  const raster::Span<Bpp, Textured, Pow2, Keyed, Z> span{&c};
  // Splits the polygon into a fan around its first vertex: five corners give (0,1,2), (0,2,3) and
  // (0,3,4). This works because a clipped triangle stays convex.
  for (int i = 1; i + 1 < n; ++i) raster::RasterTriangle(p[0], p[i], p[i + 1], s, span);
}

template <int Bpp, int Z>
PolygonFn PickTextured(bool pow2, bool keyed) {
  if (pow2) {
    return keyed ? &FillPolygon<Bpp, true, true, true, Z> : &FillPolygon<Bpp, true, true, false, Z>;
  }
  return keyed ? &FillPolygon<Bpp, true, false, true, Z> : &FillPolygon<Bpp, true, false, false, Z>;
}

template <int Bpp>
PolygonFn PickForBpp(bool textured, bool pow2, bool keyed, int z) {
  // Power-of-two size and colour key have no meaning without a texture, so they are fixed to false
  // here. That leaves 3 untextured and 12 textured variants per pixel size, 45 functions in all.
  if (!textured) {
    switch (z) {
      case raster::kZOff:
        return &FillPolygon<Bpp, false, false, false, raster::kZOff>;
      case raster::kZTest:
        return &FillPolygon<Bpp, false, false, false, raster::kZTest>;
      default:
        return &FillPolygon<Bpp, false, false, false, raster::kZTestWrite>;
    }
  }
  switch (z) {
    case raster::kZOff:
      return PickTextured<Bpp, raster::kZOff>(pow2, keyed);
    case raster::kZTest:
      return PickTextured<Bpp, raster::kZTest>(pow2, keyed);
    default:
      return PickTextured<Bpp, raster::kZTestWrite>(pow2, keyed);
  }
}

PolygonFn Pick(int bpp, bool textured, bool pow2, bool keyed, int z) {
  switch (bpp) {
    case 2:
      return PickForBpp<2>(textured, pow2, keyed, z);
    case 3:
      return PickForBpp<3>(textured, pow2, keyed, z);
    case 4:
      return PickForBpp<4>(textured, pow2, keyed, z);
    default:
      return nullptr;
  }
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
bool IsPow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Signed distance of a clip-space point to plane p of the view volume;
// non-negative inside.
struct Planes {
  float left, right, top, bottom;  // clipX, clipX + clipWidth, clipY, clipY - clipHeight

  float Distance(int p, const ClipVertex& v) const {
    // Each test is multiplied through by w, so x / w >= left becomes x - left * w >= 0. Nothing is
    // divided while w may still be zero or negative.
    switch (p) {
      case 0:
        return v.x - left * v.w;
      case 1:
        return right * v.w - v.x;
      case 2:
        return top * v.w - v.y;
      case 3:
        return v.y - bottom * v.w;
      case 4:
        return v.z;
      case 5:
        return v.w - v.z;
      default:
        return v.w - kMinW;
    }
  }

  uint32_t Code(const ClipVertex& v) const {
    uint32_t code = 0;
    for (int p = 0; p < kPlanes; ++p) {
      // Bit p stands for plane p, the same numbering ClipPolygon uses to read its mask.
      if (Distance(p, v) < 0.0f) code |= 1u << p;
    }
    return code;
  }
};

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  ClipVertex r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.w = a.w + (b.w - a.w) * t;
  r.u = a.u + (b.u - a.u) * t;
  r.v = a.v + (b.v - a.v) * t;
  r.code = 0;
  return r;
}

// Clips the polygon in[0..n) against the planes in mask; returns the new
// vertex count. Intersections are always computed from the inside end, so an
// edge shared by two triangles is cut at the same point in both.
int ClipPolygon(const Planes& planes, uint32_t mask, ClipVertex* a, ClipVertex* b, int n,
                ClipVertex** result) {
  ClipVertex* in = a;
  ClipVertex* out = b;
  for (int p = 0; p < kPlanes && n > 0; ++p) {
    // Planes that no original corner lies outside of cannot cut the triangle, so they are skipped.
    if ((mask & (1u << p)) == 0) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& cur = in[i];
      const ClipVertex& next = in[(i + 1) % n];
      const float dc = planes.Distance(p, cur);
      const float dn = planes.Distance(p, next);
      const bool cin = dc >= 0.0f;
      const bool nin = dn >= 0.0f;
      // An inside corner is written before the crossing on its outgoing edge, which preserves the
      // winding the culling test depends on.
      if (cin) out[m++] = cur;
      if (cin != nin) {
        // One distance is non-negative and the other negative, so the divisor is never zero. With
        // distances 3 and -1 the cut lies at 3 / 4 of the way from the inside end.
        out[m++] = cin ? Lerp(cur, next, dc / (dc - dn)) : Lerp(next, cur, dn / (dn - dc));
      }
    }
    n = m;
    // The output becomes the input of the next plane. After the loop the answer may lie in either
    // buffer, which is why it is returned through result.
    std::swap(in, out);
  }
  *result = in;
  return n;
}

}  // namespace

bool Device3D::Draw(PrimitiveType type, VertexType /*vertexType*/, const void* vertices,
                    int32_t vertexCount, const uint16_t* indices, int32_t indexCount) {
  // Returning false means the call itself was unacceptable. Triangles that are skipped for their
  // own sake are counted in the statistics and the call still returns true.
  if (!inScene_ || !hasViewport_) return false;
  if (type != PrimitiveType::kTriangleList && type != PrimitiveType::kTriangleStrip) return false;
  if (vertexCount < 0 || indexCount < 0) return false;
  if (vertices == nullptr && vertexCount > 0) return false;
  if (vertexCount > (1 << 24)) return false;

  const int32_t bpp = BytesPerPixel(target_.formatCode);
  if (bpp == 0) return true;  // a palettised display shows no 3D

  int32_t triangles = 0;
  if (type == PrimitiveType::kTriangleList) {
    // Leftover indices are ignored: 7 indices make 2 list triangles, while in a strip they make 5.
    triangles = indexCount / 3;
  } else {
    triangles = indexCount >= 3 ? indexCount - 2 : 0;
  }
  if (triangles == 0) return true;
  // Counted before the viewport is compared with the target. A draw whose viewport misses the
  // target adds here and to no other counter.
  stats_.triangles += static_cast<uint64_t>(triangles);

  // Scissor: the viewport inside the target.
  raster::Scissor sc;
  sc.left = std::max(viewport_.x, 0);
  sc.top = std::max(viewport_.y, 0);
  // Added in 64 bits because x + width could overflow a 32-bit integer; the minimum with the
  // target width brings it back into range.
  sc.right = static_cast<int32_t>(
      std::min<int64_t>(int64_t{viewport_.x} + viewport_.width, target_.width));
  sc.bottom = static_cast<int32_t>(
      std::min<int64_t>(int64_t{viewport_.y} + viewport_.height, target_.height));
  if (sc.left >= sc.right || sc.top >= sc.bottom) return true;

  // What the triangles are filled with.
  std::shared_ptr<Texture3D> texture;
  const uint32_t th = renderStates_[static_cast<size_t>(RenderState::kTextureHandle)];
  if (th != 0) {
    auto it = textures_.find(th);
    // Locking yields a shared reference that lasts until Draw returns, so the raw texel and
    // palette pointers stored in ctx stay valid throughout. A dead or unknown handle leaves
    // texture null.
    if (it != textures_.end()) texture = it->second.lock();
  }
  SpanContext ctx{};
  ctx.pixels = static_cast<uint8_t*>(target_.pixels);
  ctx.pitch = target_.pitch;
  float texScaleU = 1.0f, texScaleV = 1.0f;
  bool keyed = false, pow2 = false;
  if (texture) {
    ctx.texels = texture->Texels();
    ctx.texPitch = texture->Pitch();
    ctx.texWidth = texture->Width();
    ctx.texHeight = texture->Height();
    // Useful as a mask only when the width is a power of two: for 64 it is 63, and texel 70 wraps
    // to 70 & 63 = 6.
    ctx.maskU = static_cast<uint32_t>(texture->Width() - 1);
    ctx.maskV = static_cast<uint32_t>(texture->Height() - 1);
    ctx.palette = texture->NativePalette(target_.formatCode);
    keyed = texture->HasColourKey() &&
            renderStates_[static_cast<size_t>(RenderState::kColourKeyEnable)] != 0;
    ctx.keyLow = texture->KeyLow();
    ctx.keyRange = static_cast<uint32_t>(texture->KeyHigh() - texture->KeyLow());
    pow2 = IsPow2(texture->Width()) && IsPow2(texture->Height());
    // The width's reciprocal in 32-bit fixed point, rounded up: 2^32 / 3 gives 1431655766. Such a
    // factor can replace a division by the width with a multiplication and a shift. Width 1 gives
    // 2^32 itself, hence the 64-bit arithmetic.
    ctx.magicU = ((uint64_t{1} << 32) + static_cast<uint64_t>(texture->Width()) - 1) /
                 static_cast<uint64_t>(texture->Width());
    ctx.magicV = ((uint64_t{1} << 32) + static_cast<uint64_t>(texture->Height()) - 1) /
                 static_cast<uint64_t>(texture->Height());
    texScaleU = static_cast<float>(texture->Width());
    texScaleV = static_cast<float>(texture->Height());
  } else {
    // Flat colour: with the mono model and a ramp of one entry every face is
    // lit to the material's full colour, the ambient light's intensity
    // (its blue byte) times the material's ambient colour plus its emissive
    // colour. Without a material, white.
    ColourValue col{1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t mh = lightStates_[static_cast<size_t>(LightState::kMaterial)];
    if (mh != 0) {
      auto it = materials_.find(mh);
      if (it != materials_.end()) {
        if (auto mat = it->second.lock()) {
          const MaterialDesc& d = mat->Desc();
          const float light =
              static_cast<float>(lightStates_[static_cast<size_t>(LightState::kAmbient)] & 0xFF) /
              255.0f;
          // An ambient light byte of 128 with material ambient 1.0 and emissive 0.25 gives about
          // 0.752, stored as 192. Sums above 1 are allowed here and saturate in ToByte.
          col.r = d.ambient.r * light + d.emissive.r;
          col.g = d.ambient.g * light + d.emissive.g;
          col.b = d.ambient.b * light + d.emissive.b;
        }
      }
    }
    ctx.colour = NativePixel(target_.formatCode, ToByte(col.r), ToByte(col.g), ToByte(col.b));
  }

  int zmode = raster::kZOff;
  if (depth_.values != nullptr && renderStates_[static_cast<size_t>(RenderState::kZEnable)] != 0) {
    // Writing depends on testing: kZWriteEnable has no effect unless kZEnable is on and depth
    // memory is attached.
    zmode = renderStates_[static_cast<size_t>(RenderState::kZWriteEnable)] != 0
                ? raster::kZTestWrite
                : raster::kZTest;
    ctx.depth = static_cast<uint16_t*>(depth_.values);
    ctx.depthPitch = depth_.pitch / 2;
  }
  const PolygonFn fill = Pick(bpp, static_cast<bool>(texture), pow2, keyed, zmode);
  if (fill == nullptr) return false;

  // Transform every vertex to clip space once.
  if (!impl_->combinedValid) {
    float wv[16];
    // Points are row vectors, so the leftmost matrix acts first: world, then view, then
    // projection. Swapping the factors would change the result.
    Multiply(world_, view_, wv);
    Multiply(wv, projection_, impl_->combined);
    impl_->combinedValid = true;
  }
  const float* M = impl_->combined;
  Planes planes{viewport_.clipX, viewport_.clipX + viewport_.clipWidth, viewport_.clipY,
                viewport_.clipY - viewport_.clipHeight};
  // 16-bit indices reach only the first 65536 vertices.
  if (indices != nullptr) vertexCount = std::min(vertexCount, 65536);
  std::vector<ClipVertex>& cv = impl_->clip;
  cv.resize(static_cast<size_t>(vertexCount));
  const uint8_t* src = static_cast<const uint8_t*>(vertices);
  for (int32_t i = 0; i < vertexCount; ++i) {
    float f[8];
    // Copied out because the caller's memory need not be aligned for floats. Both layouts take 32
    // bytes with the position in floats 0 to 2 and texture coordinates in 6 and 7, so the vertex
    // type is not needed; the normals or colours between them are unused.
    std::memcpy(f, src + static_cast<size_t>(i) * 32, sizeof f);
    ClipVertex& o = cv[static_cast<size_t>(i)];
    const float x = f[0], y = f[1], z = f[2];
    o.x = x * M[0] + y * M[4] + z * M[8] + M[12];
    o.y = x * M[1] + y * M[5] + z * M[9] + M[13];
    o.z = x * M[2] + y * M[6] + z * M[10] + M[14];
    o.w = x * M[3] + y * M[7] + z * M[11] + M[15];
    o.u = f[6];
    o.v = f[7];
    const float mag = std::max(std::max(std::fabs(o.x), std::fabs(o.y)),
                               std::max(std::fabs(o.z), std::fabs(o.w)));
    const float tmag = std::max(std::fabs(o.u), std::fabs(o.v));
    if (!(mag <= kMaxMagnitude) || !(tmag <= kMaxMagnitude)) {
      o.code = kInvalid;
    } else {
      o.code = planes.Code(o);
    }
  }

  // Viewport mapping.
  const float vx = static_cast<float>(viewport_.x);
  const float vy = static_cast<float>(viewport_.y);
  // Pixels per clip unit. With a width of 640, clipX -1 and clipWidth 2 the scale is 320, so x / w
  // = 0 lands at (0 + 1) * 320 = 320 from the viewport's left edge.
  const float sxScale = static_cast<float>(viewport_.width) / viewport_.clipWidth;
  const float syScale = static_cast<float>(viewport_.height) / viewport_.clipHeight;
  // With minZ 0.5 and maxZ 1, scale and base are both 32767.5, so z / w = 0.5 maps to 49151.25.
  const float zScale = (viewport_.maxZ - viewport_.minZ) * 65535.0f;
  const float zBase = viewport_.minZ * 65535.0f;
  const float xMin = static_cast<float>(sc.left - 1), xMax = static_cast<float>(sc.right + 1);
  const float yMin = static_cast<float>(sc.top - 1), yMax = static_cast<float>(sc.bottom + 1);

  // A plane adds at most one corner to a convex polygon, so a triangle cut by all seven has at
  // most 10 and fits.
  ClipVertex bufA[16], bufB[16];
  ScreenVertex screen[16];
  for (int32_t t = 0; t < triangles; ++t) {
    uint32_t i0, i1, i2;
    if (type == PrimitiveType::kTriangleList) {
      const int32_t k = 3 * t;
      i0 = indices ? indices[k] : static_cast<uint32_t>(k);
      i1 = indices ? indices[k + 1] : static_cast<uint32_t>(k + 1);
      i2 = indices ? indices[k + 2] : static_cast<uint32_t>(k + 2);
    } else {
      // Every other strip triangle is wound the other way round.
      const int32_t k = t;
      i0 = indices ? indices[k] : static_cast<uint32_t>(k);
      i1 = indices ? indices[k + 1] : static_cast<uint32_t>(k + 1);
      i2 = indices ? indices[k + 2] : static_cast<uint32_t>(k + 2);
      // Strip triangle 1 becomes (2, 1, 3) instead of (1, 2, 3). Without the swap every second
      // triangle of a front-facing strip would be culled.
      if (t & 1) std::swap(i0, i1);
    }
    const uint32_t count = static_cast<uint32_t>(vertexCount);
    // Tested before the vertices are read. One bad index costs only its own triangle; the rest of
    // the call goes on.
    if (i0 >= count || i1 >= count || i2 >= count) {
      ++stats_.invalid;
      continue;
    }
    const ClipVertex& a = cv[i0];
    const ClipVertex& b = cv[i1];
    const ClipVertex& c = cv[i2];
    // Must come before the plane test, because an invalid vertex carries no plane bits and its
    // coordinates are not fit for clipping.
    if ((a.code | b.code | c.code) & kInvalid) {
      ++stats_.invalid;
      continue;
    }
    // A shared bit means all three corners are outside the same plane, so nothing can be visible.
    // Codes 1, 2 and 4 share none, and that triangle goes on to be clipped.
    if (a.code & b.code & c.code) {
      ++stats_.clipped;
      continue;
    }

    // Texture coordinates repeat, so whole turns can be taken off; this keeps
    // them non-negative and small for the span loop.
    float du = 0.0f, dv = 0.0f;
    if (texture) {
      // For u values -1.25, -0.5 and 0.25 the floor is -2, giving 0.75, 1.5 and 2.25. All corners
      // must move by the same whole amount, or the texture would be stretched.
      du = std::floor(std::min(std::min(a.u, b.u), c.u));
      dv = std::floor(std::min(std::min(a.v, b.v), c.v));
    }

    bufA[0] = a;
    bufA[1] = b;
    bufA[2] = c;
    ClipVertex* poly = bufA;
    int n = 3;
    const uint32_t mask = a.code | b.code | c.code;
    if (mask != 0) {
      n = ClipPolygon(planes, mask, bufA, bufB, 3, &poly);
      // A triangle can miss the view volume near a corner without lying wholly outside any single
      // plane; only clipping reveals that.
      if (n < 3) {
        ++stats_.clipped;
        continue;
      }
    }

    for (int i = 0; i < n; ++i) {
      const ClipVertex& p = poly[i];
      const float iw = 1.0f / p.w;
      ScreenVertex& s = screen[i];
      s.x = raster::ClampLow(xMin, vx + (p.x * iw - planes.left) * sxScale, xMax);
      s.y = raster::ClampLow(yMin, vy + (planes.top - p.y * iw) * syScale, yMax);
      s.a[0] = zBase + raster::ClampLow(0.0f, p.z * iw, 1.0f) * zScale;
      // 1/w, u/w and v/w change linearly across the screen, while u and v do not. Carrying all
      // three lets the true coordinates be recovered at any pixel by a division, which gives
      // correct perspective. u and v are in texels from here on.
      s.a[1] = iw;
      s.a[2] = (p.u - du) * texScaleU * iw;
      s.a[3] = (p.v - dv) * texScaleV * iw;
    }

    // Clockwise on the screen (y down) is the front; the rest is culled.
    float area = 0.0f;
    // Sums the cross products of neighbouring corners, which is twice the signed area. The corners
    // (0,0), (10,0), (0,10) run clockwise with y down and give +100, so they are drawn.
    for (int i = 0; i < n; ++i) {
      const ScreenVertex& p = screen[i];
      const ScreenVertex& q = screen[(i + 1) % n];
      area += p.x * q.y - q.x * p.y;
    }
    // The negated test also drops zero area and NaN, so degenerate triangles never reach the fill
    // routine.
    if (!(area > 0.0f)) {
      ++stats_.culled;
      continue;
    }
    ++stats_.drawn;
    fill(ctx, sc, screen, n);
  }
  return true;
}

}  // namespace platform
