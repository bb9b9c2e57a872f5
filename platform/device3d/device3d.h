// The software 3D device: a small rasteriser that draws indexed triangle
// lists straight into a caller-owned back buffer. It stands in for the
// monochromatic software device of the original platform and does only what
// the game's 3D worlds need: row-vector transforms, one viewport, near and far
// clipping, counter-clockwise culling, flat material colour or the palette
// colour of a nearest-sampled, perspective-correct, wrapping 8-bit texture
// with an optional colour key, and a 16-bit less-or-equal depth buffer.
//
// Objects that outlive a device (materials, textures) are shared: a device
// only holds weak references to them, so either side may go first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// Rectangle in pixels, right and bottom exclusive.
struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The memory the device draws into. formatCode uses the engine's pixel-format
// codes: 4 = 8-bit palettised (accepted, nothing is drawn), 7 = 5-5-5,
// 8 = 5-6-5, 9 / 10 = 24-bit with red high / low, 11 / 12 = 32-bit likewise.
struct RenderTarget {
  void* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t formatCode = 0;
};

// What a device reports about itself. A zero flags word marks a description
// that does not apply (the software device fills only the emulation one).
struct DeviceCaps {
  uint32_t flags = 0;
  uint32_t textureCaps = 0;
  uint32_t filterCaps = 0;
  uint32_t rasterCaps = 0;
};

namespace caps {
constexpr uint32_t kTexturePow2 = 0x2;
constexpr uint32_t kTextureSquareOnly = 0x20;
constexpr uint32_t kFilterNearest = 0x1;
constexpr uint32_t kFilterLinear = 0x2;
constexpr uint32_t kFilterMipNearest = 0x4;
constexpr uint32_t kFilterMipLinear = 0x8;
constexpr uint32_t kFilterLinearMipNearest = 0x10;
constexpr uint32_t kFilterLinearMipLinear = 0x20;
constexpr uint32_t kRasterSubPixelX = 0x40;
constexpr uint32_t kRasterMipMapLodBias = 0x2000;
constexpr uint32_t kRasterZBufferLessHsr = 0x8000;
constexpr uint32_t kSoftwareDevice = 0x1;  // flags word of a filled description
}  // namespace caps

// The capabilities a new device reports unless told otherwise: power-of-two
// textures (so wrapping is a mask), nearest filtering, sub-pixel accuracy.
DeviceCaps DefaultDeviceCaps();

// Maps clip space to the viewport's pixels: a point (x, y, z, w) lands at
// sx = x0 + (x / w - clipX) * width / clipWidth,
// sy = y0 + (clipY - y / w) * height / clipHeight, depth minZ + z / w (maxZ -
// minZ). Points with clipX <= x / w <= clipX + clipWidth, clipY - clipHeight
// <= y / w <= clipY and 0 <= z / w <= 1 are inside.
struct ViewportDesc {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float clipX = 0.0f;
  float clipY = 0.0f;
  float clipWidth = 0.0f;
  float clipHeight = 0.0f;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

struct ColourValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

struct MaterialDesc {
  ColourValue diffuse;
  ColourValue ambient;
  ColourValue specular;
  ColourValue emissive;
  float power = 0.0f;
  uint32_t textureHandle = 0;
  uint32_t rampSize = 1;
};

// A material lives apart from any device; a device that was given its handle
// reads the description at draw time.
class Material3D {
 public:
  static std::shared_ptr<Material3D> Create();
  bool SetDesc(const MaterialDesc& desc);
  const MaterialDesc& Desc() const { return desc_; }

 private:
  MaterialDesc desc_;
};

struct TexturePaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

// An 8-bit palettised picture in system memory.
class Texture3D {
 public:
  static constexpr int32_t kMaxSize = 4096;
  // Null for an empty or oversized picture.
  static std::shared_ptr<Texture3D> Create(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Pitch() const { return width_; }

  // Write access to the texels; every Lock is paired with an Unlock.
  uint8_t* Lock(int32_t* pitch);
  void Unlock();
  const uint8_t* Texels() const { return texels_.data(); }

  // Texels whose index lies in [low, high] are not drawn.
  void SetColourKey(uint8_t low, uint8_t high);
  void ClearColourKey();
  bool HasColourKey() const { return keyed_; }
  uint8_t KeyLow() const { return keyLow_; }
  uint8_t KeyHigh() const { return keyHigh_; }

  void SetPalette(const TexturePaletteEntry* entries, int32_t count);
  const std::array<TexturePaletteEntry, 256>& Palette() const { return palette_; }

  // The palette in a target's pixel format, rebuilt after a palette change.
  const uint32_t* NativePalette(int32_t formatCode);

 private:
  Texture3D(int32_t width, int32_t height);

  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> texels_;
  std::array<TexturePaletteEntry, 256> palette_{};
  bool keyed_ = false;
  uint8_t keyLow_ = 0;
  uint8_t keyHigh_ = 0;
  int32_t nativeFormat_ = -1;
  std::array<uint32_t, 256> native_{};
};

// 16-bit depth values in memory the caller owns; 0xFFFF is the farthest.
struct DepthTarget {
  void* values = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
};

// A depth buffer that owns its memory.
class DepthBuffer3D {
 public:
  static std::shared_ptr<DepthBuffer3D> Create(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint16_t* Row(int32_t y) { return values_.data() + static_cast<size_t>(y) * width_; }
  uint16_t At(int32_t x, int32_t y) const {
    return values_[static_cast<size_t>(y) * width_ + x];
  }
  DepthTarget Target();

 private:
  DepthBuffer3D(int32_t width, int32_t height);
  int32_t width_;
  int32_t height_;
  std::vector<uint16_t> values_;
};

// Fills the part of rect inside the depth memory; false when that part is
// empty.
bool ClearDepthRect(const DepthTarget& depth, const PixelRect& rect, uint16_t value = 0xFFFF);

enum class RenderState : uint32_t {
  kTextureHandle = 1,
  kAntialias,
  kTexturePerspective,
  kZEnable,
  kFillMode,
  kShadeMode,
  kZWriteEnable,
  kTextureMag,
  kTextureMin,
  kTextureMapBlend,
  kZFunc,
  kDitherEnable,
  kFogEnable,
  kSpecularEnable,
  kFogColour,
  kStippledAlpha,
  kColourKeyEnable,
  kMonoEnable,
  kCount
};

enum class LightState : uint32_t {
  kMaterial = 1,
  kAmbient,
  kColourModel,
  kFogMode,
  kCount
};

enum class TransformState : uint32_t { kWorld = 1, kView = 2, kProjection = 3 };

// Values of the states above that the device supports.
namespace state {
constexpr uint32_t kShadeFlat = 1;
constexpr uint32_t kFillSolid = 3;
constexpr uint32_t kZFuncLessEqual = 4;
constexpr uint32_t kBlendDecal = 1;
constexpr uint32_t kFilterNearest = 1;
constexpr uint32_t kFilterMipNearest = 3;
constexpr uint32_t kColourModelMono = 1;
constexpr uint32_t kFogNone = 0;
}  // namespace state

enum class PrimitiveType : uint32_t { kTriangleList = 4, kTriangleStrip = 5 };

// Two 32-byte vertex layouts, read from the caller's memory byte for byte.
enum class VertexType : uint32_t { kUnlit = 1, kLit = 2 };

struct UnlitVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(UnlitVertex) == 32);

struct LitVertex {
  float x, y, z;
  uint32_t reserved;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(LitVertex) == 32);

class Device3D;

// The view rectangle of a device as an object of its own: it sets the
// device's viewport and clears the device's depth memory inside rectangles.
// It must not outlive its device.
class Viewport3D {
 public:
  explicit Viewport3D(Device3D* device) : device_(device) {}
  bool SetViewport2(const ViewportDesc& desc);
  static constexpr uint32_t kClearDepth = 2;
  bool Clear(const PixelRect* rects, int32_t count, uint32_t flags);

 private:
  Device3D* device_;
};

// Counters of the last draw calls since the device was created or reset.
struct DrawStats {
  uint64_t triangles = 0;  // submitted
  uint64_t invalid = 0;    // bad index or non-finite vertex: skipped
  uint64_t culled = 0;     // counter-clockwise or degenerate
  uint64_t clipped = 0;    // wholly outside the view volume
  uint64_t drawn = 0;      // reached the rasteriser
};

class Device3D {
 public:
  // Null when the target cannot be drawn into (no memory, bad size or pitch,
  // unknown format).
  static std::unique_ptr<Device3D> Create(const RenderTarget& target,
                                          const DeviceCaps& caps = DefaultDeviceCaps());
  ~Device3D();
  Device3D(const Device3D&) = delete;
  Device3D& operator=(const Device3D&) = delete;

  // The software device fills only the emulation description.
  void GetCaps(DeviceCaps* hardware, DeviceCaps* emulation) const;
  const RenderTarget& Target() const { return target_; }
  // Points the device at other memory of the same size and format (the back
  // buffer may move between pictures); refused inside a scene.
  bool SetTarget(const RenderTarget& target);

  // Depth memory of the target's size; the caller keeps it alive while it is
  // attached. Refused inside a scene.
  bool SetDepthTarget(const DepthTarget& depth);
  // The same with memory the device keeps alive itself.
  bool AttachDepthBuffer(std::shared_ptr<DepthBuffer3D> depth);
  void DetachDepth();
  bool HasDepth() const { return depth_.values != nullptr; }

  // States the device does not support are refused and left as they were.
  bool SetRenderState(RenderState s, uint32_t value);
  uint32_t GetRenderState(RenderState s) const;
  bool SetLightState(LightState s, uint32_t value);
  uint32_t GetLightState(LightState s) const;
  // m holds 16 floats row by row; points are row vectors (p' = p M).
  bool SetTransform(TransformState s, const float* m);

  // Refused for an empty rectangle or a clip window that is not finite and
  // positive.
  bool SetViewport(const ViewportDesc& viewport);
  bool HasViewport() const { return hasViewport_; }
  const ViewportDesc& Viewport() const { return viewport_; }
  // Clears depth inside each rectangle (clipped to the buffer).
  bool ClearDepth(const PixelRect* rects, int32_t count);

  // Handles are unique in the process, so a handle from an earlier device
  // never names an object on this one; unknown handles draw as handle 0.
  uint32_t RegisterMaterial(const std::shared_ptr<Material3D>& material);
  uint32_t RegisterTexture(const std::shared_ptr<Texture3D>& texture);

  bool BeginScene();
  bool EndScene();
  bool InScene() const { return inScene_; }

  bool DrawPrimitive(PrimitiveType type, VertexType vertexType, const void* vertices,
                     int32_t vertexCount, uint32_t flags);
  bool DrawIndexedPrimitive(PrimitiveType type, VertexType vertexType, const void* vertices,
                            int32_t vertexCount, const uint16_t* indices, int32_t indexCount,
                            uint32_t flags);

  const DrawStats& Stats() const { return stats_; }

  struct Impl;

 private:
  Device3D(const RenderTarget& target, const DeviceCaps& caps);
  bool Draw(PrimitiveType type, VertexType vertexType, const void* vertices,
            int32_t vertexCount, const uint16_t* indices, int32_t indexCount);

  RenderTarget target_;
  DeviceCaps caps_;
  DepthTarget depth_;
  std::shared_ptr<DepthBuffer3D> ownedDepth_;
  std::array<uint32_t, static_cast<size_t>(RenderState::kCount)> renderStates_{};
  std::array<uint32_t, static_cast<size_t>(LightState::kCount)> lightStates_{};
  float world_[16];
  float view_[16];
  float projection_[16];
  ViewportDesc viewport_;
  bool hasViewport_ = false;
  bool inScene_ = false;
  std::unordered_map<uint32_t, std::weak_ptr<Material3D>> materials_;
  std::unordered_map<uint32_t, std::weak_ptr<Texture3D>> textures_;
  DrawStats stats_;
  std::unique_ptr<Impl> impl_;
};

// Native pixel of an RGB colour in a target format (0 for unknown formats).
uint32_t NativePixel(int32_t formatCode, uint8_t red, uint8_t green, uint8_t blue);
// Bytes a pixel of a drawable format, 0 for formats the device does not draw.
int32_t BytesPerPixel(int32_t formatCode);

}  // namespace platform
