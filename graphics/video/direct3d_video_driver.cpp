/*
 * Runs a 3D device on the back buffer of the DirectDraw driver it extends. Init3D builds the base
 * part, the device, its lasting states and the viewport in that order, and Release3D takes them
 * down. Between BeginScene and EndScene the back buffer and the depth surface stay locked, because
 * the device draws through their raw pointers; two flags record which locks are held. Matrices are
 * stored by the base class and passed on once a device exists. Materials and textures are
 * registered with the device and selected by number, with 0 for none.
 */
#include "graphics/video/direct3d_video_driver.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "graphics/bitmap.h"

// Both vertex layouts go to the device byte for byte.
static_assert(sizeof(Vertex3D) == 32);
// The texture coordinates must be the last 8 of the 32 bytes; a field added or moved in either
// struct stops the build here.
static_assert(offsetof(Vertex3D, u) == 24 && offsetof(Vertex3D, v) == 28);
static_assert(sizeof(MeshVertex) == 32);
static_assert(offsetof(MeshVertex, u) == 24 && offsetof(MeshVertex, v) == 28);

namespace {

using platform::LightState;
using platform::RenderState;

constexpr uint32_t kDoNotUpdateExtents = 8;

bool Ok(platform::DisplayStatus s) { return s == platform::DisplayStatus::kOk; }

// Counting starts at 2, so 0, 1 and negative values give 2, and 100 gives 128. The 64-bit counter
// can reach 2^31 for values above 2^30, which is then cut to the largest int32_t.
int32_t PowerOfTwoAtLeast(int32_t v) {
  int64_t p = 2;
  while (p < v) p *= 2;
  return p > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(p);
}

}  // namespace

MaterialHandle::~MaterialHandle() {
  material.reset();
  handle = 0;
}

TextureHandle::~TextureHandle() {
  texture.reset();
  handle = 0;
}

// The steps build on each other: 100 x 30 becomes 128 x 32 under the power-of-two rule, and 128 x
// 128 if the device also wants squares.
void TextureSizeFor(uint32_t textureCaps, int32_t width, int32_t height, int32_t* outWidth,
                    int32_t* outHeight) {
  int32_t w = width, h = height;
  if (textureCaps & platform::caps::kTexturePow2) {
    w = PowerOfTwoAtLeast(width);
    h = PowerOfTwoAtLeast(height);
  }
  w = std::max(w, 8);
  if (textureCaps & platform::caps::kTextureSquareOnly) {
    w = h = std::max(std::max(w, h), 8);
  }
  *outWidth = w;
  *outHeight = h;
}

// Each channel wraps at 256 at its own rate: entry 9 gives red 72, green 144 and blue 288 - 256 =
// 32.
platform::TexturePaletteEntry RampPaletteEntry(int i) {
  platform::TexturePaletteEntry e;
  e.red = static_cast<uint8_t>((i * 8) % 256);
  e.green = static_cast<uint8_t>((i * 16) % 256);
  e.blue = static_cast<uint8_t>((i * 32) % 256);
  return e;
}

Direct3DVideoDriver::Direct3DVideoDriver() = default;

Direct3DVideoDriver::~Direct3DVideoDriver() {
  // The base destructor shuts the display down after this part is gone; the
  // device must go first.
  Direct3DVideoDriver::Release3D();
}

bool Direct3DVideoDriver::Init3D(VideoInfo* info) {
  // The depth surface attached to the back buffer and the capability lines.
  if (!DirectDrawVideoDriver::Init3D(info)) return false;

  // The device on the back buffer.
  void* pixels = nullptr;
  int32_t backPitch = 0;
  // This lock just learns the address and pitch needed to create the device. It is released at
  // once because BeginScene locks the buffer again and sets the target anew.
  if (!back || !direct3D || !Ok(back->Lock(&pixels, &backPitch))) {
    Shutdown();
    return false;
  }
  back->Unlock();
  const platform::Device3DCaps displayCaps = direct3D->Caps3D();
  platform::DeviceCaps caps;
  caps.flags = platform::caps::kSoftwareDevice;
  caps.textureCaps = displayCaps.textureCaps;
  caps.filterCaps = displayCaps.filterCaps;
  caps.rasterCaps = displayCaps.rasterCaps;
  ownedDevice_ = platform::Device3D::Create(
      platform::RenderTarget{pixels, width, height, backPitch, formatCode}, caps);
  if (!ownedDevice_) {
    Shutdown();
    return false;
  }
  device = ownedDevice_.get();

  platform::DeviceCaps hardware, emulation;
  device->GetCaps(&hardware, &emulation);
  // Emulation caps stand in when the hardware set reports no flags. CreateTexture later sizes its
  // pictures by the set chosen here.
  deviceDesc = hardware.flags != 0 ? hardware : emulation;
  stateFlags |= kVideoState3DDevice;

  // The states that hold for the device's life.
  BeginScene();
  device->SetRenderState(RenderState::kShadeMode, platform::state::kShadeFlat);
  device->SetRenderState(RenderState::kTexturePerspective, 1);
  const bool z = (stateFlags & kVideoStateZBuffer) != 0;
  device->SetRenderState(RenderState::kZEnable, z ? 1 : 0);
  device->SetRenderState(RenderState::kZWriteEnable, z ? 1 : 0);
  // Must match what the device was just told, since EnableZBuffer skips calls that agree with it.
  zEnabled = z;
  device->SetRenderState(RenderState::kZFunc, platform::state::kZFuncLessEqual);
  device->SetRenderState(RenderState::kTextureMapBlend, platform::state::kBlendDecal);
  device->SetRenderState(RenderState::kTextureMin, platform::state::kFilterMipNearest);
  device->SetRenderState(RenderState::kTextureMag, platform::state::kFilterMipNearest);
  device->SetRenderState(RenderState::kFillMode, platform::state::kFillSolid);
  device->SetRenderState(RenderState::kDitherEnable, 0);
  device->SetRenderState(RenderState::kSpecularEnable, 0);
  device->SetRenderState(RenderState::kAntialias, 0);
  device->SetRenderState(RenderState::kFogEnable, 0);
  device->SetRenderState(RenderState::kFogColour, 0);
  device->SetRenderState(RenderState::kStippledAlpha, 1);
  device->SetRenderState(RenderState::kMonoEnable, 1);
  device->SetRenderState(RenderState::kColourKeyEnable, 1);
  device->SetLightState(LightState::kColourModel, platform::state::kColourModelMono);
  device->SetLightState(LightState::kAmbient, 0xFFFFFFFFu);
  device->SetLightState(LightState::kFogMode, platform::state::kFogNone);
  // Matrices set before the device existed were stored but not sent, so the stored ones are sent
  // now.
  device->SetTransform(platform::TransformState::kWorld, worldMatrix.m);
  device->SetTransform(platform::TransformState::kView, viewMatrix.m);
  device->SetTransform(platform::TransformState::kProjection, projectionMatrix.m);
  EndScene();

  ownedViewport_ = std::make_unique<platform::Viewport3D>(device);
  viewport3D = ownedViewport_.get();
  const Rect whole{0, 0, width, height};
  if (!SetViewport(&whole)) {
    // SetViewport may already have shut the display down; directDraw tells whether there is still
    // something to close.
    if (directDraw) Shutdown();
    return false;
  }
  return true;
}

// The order matters: the scene ends while its surfaces are still locked, the locks go before the
// base releases the depth surface, and the viewport goes before the device it was made on.
bool Direct3DVideoDriver::Release3D() {
  if (ownedDevice_ && ownedDevice_->InScene()) ownedDevice_->EndScene();
  UnlockSceneSurfaces();
  ownedViewport_.reset();
  viewport3D = nullptr;
  // The depth surface; the base also forgets the device.
  DirectDrawVideoDriver::Release3D();
  ownedDevice_.reset();
  device = nullptr;
  // The bits describe the device and the depth surface, which are gone; a
  // rebuild without a depth surface must not find bit 7 still set.
  stateFlags &= ~(kVideoState3DDevice | kVideoStateZBuffer);
  return true;
}

// Flags are cleared even if a surface is already gone, so a repeated call does nothing.
// BeginScene's failure paths rely on this to undo just the locks taken so far.
void Direct3DVideoDriver::UnlockSceneSurfaces() {
  if (backLocked_ && back) back->Unlock();
  if (depthLocked_ && zBuffer) zBuffer->Unlock();
  backLocked_ = false;
  depthLocked_ = false;
}

void Direct3DVideoDriver::EnableZBuffer(bool on) {
  if (!device || on == zEnabled) return;
  zEnabled = on;
  // zEnabled keeps the caller's wish, while the device is told 0 as long as there is no depth
  // surface to test against.
  const uint32_t v = (on && zBuffer) ? 1 : 0;
  device->SetRenderState(RenderState::kZEnable, v);
  device->SetRenderState(RenderState::kZWriteEnable, v);
}

// Sizes are computed in 64 bits, so edges at -2000000000 and 2000000000 give 4000000000 and are
// refused instead of wrapping to a negative width.
bool Direct3DVideoDriver::SetViewport(const Rect* rect) {
  VideoDriver::SetViewport(rect);
  if (!viewport3D || !rect) return false;
  const int64_t w = int64_t{rect->right} - rect->left;
  const int64_t h = int64_t{rect->bottom} - rect->top;
  // An empty rectangle is the caller's mistake, not the device's: it fails
  // without taking the display down.
  if (w <= 0 || h <= 0 || w > std::numeric_limits<int32_t>::max() ||
      h > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  // The clip volume is 1 wide and centred, with its height following the shape of the rectangle:
  // 640 x 480 gives aspect 0.75, a top of 0.375 and a height of 0.75, so pixels stay square.
  const float aspect = static_cast<float>(h) / static_cast<float>(w);
  platform::ViewportDesc d;
  d.x = rect->left;
  d.y = rect->top;
  d.width = static_cast<int32_t>(w);
  d.height = static_cast<int32_t>(h);
  d.clipX = -0.5f;
  d.clipY = aspect * 0.5f;
  d.clipWidth = 1.0f;
  d.clipHeight = aspect;
  d.minZ = 0.0f;
  d.maxZ = 1.0f;
  // Unlike a bad rectangle, a refusal by the device closes the whole display, so callers must not
  // go on using the driver after it.
  if (!ownedViewport_ || !ownedViewport_->SetViewport2(d)) {
    Shutdown();
    return false;
  }
  return true;
}

// The device is given the stored member, not m, so the base call has to come first. The view and
// projection setters follow the same pattern.
void Direct3DVideoDriver::SetWorldMatrix(const Matrix4& m) {
  VideoDriver::SetWorldMatrix(m);
  if (device) device->SetTransform(platform::TransformState::kWorld, worldMatrix.m);
}

void Direct3DVideoDriver::SetViewMatrix(const Matrix4& m) {
  VideoDriver::SetViewMatrix(m);
  if (device) device->SetTransform(platform::TransformState::kView, viewMatrix.m);
}

void Direct3DVideoDriver::SetProjection(float nearPlane, float farPlane) {
  VideoDriver::SetProjection(nearPlane, farPlane);
  if (device) device->SetTransform(platform::TransformState::kProjection, projectionMatrix.m);
}

// Returns a new object that the caller owns, or null without a device or colour.
MaterialHandle* Direct3DVideoDriver::CreateMaterial(const ColorF* colour, float emissiveFactor,
                                                    float shininess, TextureHandle* texture) {
  if (!direct3D || !device || !colour) return nullptr;
  auto material = platform::Material3D::Create();
  if (!material) return nullptr;
  const uint32_t h = texture ? texture->handle : 0;
  // A textured material is white so that the texture keeps its own colours; of the caller's colour
  // just the alpha is then used, in the specular part.
  const platform::ColourValue base = h != 0 ? platform::ColourValue{1.0f, 1.0f, 1.0f, 1.0f}
                                            : platform::ColourValue{colour->r, colour->g,
                                                                    colour->b, colour->a};
  platform::MaterialDesc d;
  d.diffuse = base;
  d.ambient = base;
  d.specular = {1.0f, 1.0f, 1.0f, colour->a};
  // Emission scales the base colour: red 0.5 with a factor of 0.4 gives 0.2.
  d.emissive = {base.r * emissiveFactor, base.g * emissiveFactor, base.b * emissiveFactor,
                base.a * emissiveFactor};
  d.power = shininess * 20.0f;
  // The texture is referred to by number here, which does not keep the TextureHandle alive.
  d.textureHandle = h;
  d.rampSize = rampSize;
  material->SetDesc(d);
  auto* out = new MaterialHandle;
  // Registration needs the pointer, so it comes before the move into the result.
  out->handle = device->RegisterMaterial(material);
  out->material = std::move(material);
  return out;
}

void Direct3DVideoDriver::SetMaterial(MaterialHandle* material) {
  if (device) device->SetLightState(LightState::kMaterial, material ? material->handle : 0);
}

// The picture may be resized in place to a size the device accepts, so the caller's bitmap can
// come back with other dimensions. The caller owns the returned handle.
TextureHandle* Direct3DVideoDriver::CreateTexture(Bitmap* picture, bool colourKey) {
  if (!device || !picture) return nullptr;
  // Only pictures of palette indices, one byte a pixel, can become textures;
  // an empty picture has nothing to show.
  if (picture->bitsPerPixel != 8 || !picture->pixels || picture->width <= 0 ||
      picture->height <= 0) {
    return nullptr;
  }
  int32_t w = 0, h = 0;
  TextureSizeFor(deviceDesc.textureCaps, picture->width, picture->height, &w, &h);
  // Checked before resizing, so a picture that would be too large is left as it was.
  if (w > platform::Texture3D::kMaxSize || h > platform::Texture3D::kMaxSize) return nullptr;
  if (w != picture->width || h != picture->height) {
    picture->Resize(w, h);
    // Resize's outcome is read from the picture itself; a size or buffer that does not fit would
    // make the row copy below run out of bounds.
    if (picture->width != w || picture->height != h || !picture->pixels) return nullptr;
  }
  auto texture = platform::Texture3D::Create(picture->width, picture->height);
  if (!texture) return nullptr;
  int32_t texPitch = 0;
  uint8_t* dst = texture->Lock(&texPitch);
  if (!dst) return nullptr;
  const size_t rowBytes = static_cast<size_t>((picture->bitsPerPixel + 7) / 8) * picture->width;
  // Rows are copied one at a time because the two pitches may differ from each other and from the
  // row's length.
  for (int32_t y = 0; y < picture->height; ++y) {
    std::memcpy(dst + static_cast<ptrdiff_t>(y) * texPitch,
                picture->pixels + static_cast<ptrdiff_t>(y) * picture->pitch, rowBytes);
  }
  texture->Unlock();
  // Pixels are palette indices, so the range 0 to 0 keys out index 0 alone, whatever colour it
  // has.
  if (colourKey) texture->SetColourKey(0, 0);
  platform::TexturePaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    if (picture->palette) {
      entries[i].red = picture->palette[i].red;
      entries[i].green = picture->palette[i].green;
      entries[i].blue = picture->palette[i].blue;
    } else {
      entries[i] = RampPaletteEntry(i);
    }
  }
  texture->SetPalette(entries, 256);
  auto* out = new TextureHandle;
  out->handle = device->RegisterTexture(texture);
  out->texture = std::move(texture);
  return out;
}

void Direct3DVideoDriver::SetTexture(TextureHandle* texture) {
  if (device) device->SetRenderState(RenderState::kTextureHandle, texture ? texture->handle : 0);
}

// Fails without touching the locks if a scene is already open. Surface addresses are fetched for
// each scene because a lock may return a different one than last time.
bool Direct3DVideoDriver::BeginScene() {
  if (!device || !back || device->InScene()) return false;
  void* pixels = nullptr;
  int32_t backPitch = 0;
  if (!Ok(back->Lock(&pixels, &backPitch))) return false;
  backLocked_ = true;
  if (!device->SetTarget(platform::RenderTarget{pixels, width, height, backPitch, formatCode})) {
    UnlockSceneSurfaces();
    return false;
  }
  if (zBuffer) {
    void* values = nullptr;
    int32_t zPitch = 0;
    if (!Ok(zBuffer->Lock(&values, &zPitch))) {
      UnlockSceneSurfaces();
      return false;
    }
    depthLocked_ = true;
    if (!device->SetDepthTarget(platform::DepthTarget{values, width, height, zPitch})) {
      UnlockSceneSurfaces();
      return false;
    }
  } else {
    // Keeps the device from using a depth pointer left from an earlier scene.
    device->DetachDepth();
  }
  if (!device->BeginScene()) {
    UnlockSceneSurfaces();
    return false;
  }
  return true;
}

bool Direct3DVideoDriver::EndScene() {
  if (!device) return false;
  const bool ok = device->EndScene();
  // Unlocks even when the device reports failure, since a surface left locked would block the next
  // BeginScene.
  UnlockSceneSurfaces();
  return ok;
}

// count is in vertices: after the first two, each one adds a triangle, so 5 vertices draw 3.
bool Direct3DVideoDriver::DrawTriangleStrip(const void* vertices, int32_t count) {
  if (!device) return false;
  return device->DrawPrimitive(platform::PrimitiveType::kTriangleStrip,
                               platform::VertexType::kUnlit, vertices, count, kDoNotUpdateExtents);
}

// Here too count is in vertices, three for each triangle, so 6 vertices draw 2.
bool Direct3DVideoDriver::DrawTriangleList(const void* vertices, int32_t count) {
  if (!device) return false;
  return device->DrawPrimitive(platform::PrimitiveType::kTriangleList,
                               platform::VertexType::kUnlit, vertices, count, kDoNotUpdateExtents);
}

// The limit keeps triangleCount * 3 within int32_t: 715827882 triangles give 2147483646 indices,
// and one more would overflow.
bool Direct3DVideoDriver::Draw(platform::VertexType type, const void* vertices,
                               int32_t vertexCount, const uint16_t* indices,
                               int32_t triangleCount) {
  if (!device || triangleCount < 0 || triangleCount > std::numeric_limits<int32_t>::max() / 3) {
    return false;
  }
  return device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList, type, vertices,
                                      vertexCount, indices, triangleCount * 3,
                                      kDoNotUpdateExtents);
}

// kUnlit leaves the lighting to the device, using the current material.
bool Direct3DVideoDriver::DrawIndexed(const void* vertices, int32_t vertexCount,
                                      const uint16_t* indices, int32_t triangleCount) {
  return Draw(platform::VertexType::kUnlit, vertices, vertexCount, indices, triangleCount);
}

// kLit vertices bring their own colours, so the device still transforms them but does not light
// them.
bool Direct3DVideoDriver::DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount,
                                         const uint16_t* indices, int32_t triangleCount) {
  return Draw(platform::VertexType::kLit, vertices, vertexCount, indices, triangleCount);
}
