/*
 * Supplies the fallback behaviour a display driver inherits: palette memory, matrices and
 * convenience calls are real, while the device operations simply report failure. The convenience
 * calls funnel into one virtual operation each, so an override of ClearBackRect or Present also
 * serves ClearBack or PresentAll. Palette changes pass through a deferred form that writes
 * currentPalette and raises palettePending; the immediate form then lowers it, and GetPixelBuffer
 * reads that flag. Init must run before palette calls, because until then no palette memory exists
 * and they are refused.
 */
#include "graphics/video/video_driver.h"

#include <algorithm>

#include "graphics/pixel_buffer.h"
#include "graphics/video/palette_file.h"

// Plain globals, so two drivers of the same class would share one count.
int g_dd_fade_updates = 0;
int g_dd4_fade_updates = 0;

// Gives the projection usable planes from the start. A virtual call in a constructor runs this
// class's version, never an override.
VideoDriver::VideoDriver() { SetProjection(1.5f, 100.0f); }

VideoDriver::~VideoDriver() {
  savedPalette.reset();
  currentPalette.reset();
  width = pitch = height = bitsPerPixel = formatCode = 0;
  stateFlags = 0;
}

std::unique_ptr<Colour[]> VideoDriver::NewPalette() {
  auto p = std::make_unique<Colour[]>(kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i) p[i] = Colour{0, 0, 0, 255};
  return p;
}

// The last test subtracts instead of adding first and count, which could overflow. With first 250,
// a count of 6 passes and 7 fails; first 256 passes only with count 0.
bool VideoDriver::PaletteRangeOk(int32_t first, int32_t count) {
  return first >= 0 && count >= 0 && first <= kPaletteSize && count <= kPaletteSize - first;
}

// Reports success even for a null record, and writes only the caps field.
bool VideoDriver::GetCaps(VideoCaps* caps) {
  if (caps) caps->caps = 0;
  return true;
}

bool VideoDriver::Init(VideoInfo*) {
  paletteSaved = false;
  // Allocates only what is missing, so a second Init keeps the colours already set. Clearing
  // paletteSaved above makes the next toggle save rather than restore.
  if (!currentPalette) currentPalette = NewPalette();
  if (!savedPalette) savedPalette = NewPalette();
  stateFlags = 0;
  return false;
}

bool VideoDriver::Reset(VideoInfo*) {
  stateFlags = 0;
  return false;
}

// Alternate calls save and restore. The result is the new state, true after a save, and not a sign
// of success: the flag flips even when the palettes are missing.
bool VideoDriver::TogglePaletteSave() {
  paletteSaved = !paletteSaved;
  if (paletteSaved) {
    if (currentPalette && savedPalette) {
      // The result is dropped. The base version has no side effect, so this call matters only
      // where an override does work before the copy.
      GetPalette();
      std::copy(currentPalette.get(), currentPalette.get() + kPaletteSize, savedPalette.get());
    }
  } else if (savedPalette) {
    SetPalette(0, kPaletteSize, savedPalette.get());
  }
  return paletteSaved;
}

void VideoDriver::UpdatePaletteFade(VideoInfo*) {}
void VideoDriver::Idle(VideoInfo*) {}
bool VideoDriver::Shutdown() { return false; }
bool VideoDriver::ClearFrontRect(VideoInfo*, const Rect*) { return false; }

// Covers the driver's own width and height, which stay 0 until a mode has been set.
bool VideoDriver::ClearFront(VideoInfo* info) {
  Rect screen{0, 0, width, height};
  return ClearFrontRect(info, &screen);
}

bool VideoDriver::ClearBackRect(VideoInfo*, const Rect*) { return false; }

bool VideoDriver::ClearBack(VideoInfo* info) {
  Rect screen{0, 0, width, height};
  return ClearBackRect(info, &screen);
}

bool VideoDriver::FillBackRect(VideoInfo*, const Rect*, uint32_t) { return false; }

bool VideoDriver::FillBack(VideoInfo* info, uint32_t pixel) {
  Rect screen{0, 0, width, height};
  return FillBackRect(info, &screen, pixel);
}

bool VideoDriver::ClearZRect(VideoInfo*, const Rect*) { return false; }

bool VideoDriver::ClearZ(VideoInfo* info) {
  Rect screen{0, 0, width, height};
  return ClearZRect(info, &screen);
}

void VideoDriver::EnableZBuffer(bool) {}
bool VideoDriver::Present(VideoInfo*, int32_t, DirtyRect*, bool) { return false; }

// Wraps the rectangle in a single entry on the stack, so Present must be finished with it when it
// returns.
bool VideoDriver::PresentRect(VideoInfo* info, const Rect* rect, bool waitVBlank) {
  if (!rect) return false;
  DirtyRect entry;
  entry.rect = *rect;
  entry.flags = 0;
  entry.owner = nullptr;
  entry.framesLeft = 1;
  entry.delay = 0;
  return Present(info, 1, &entry, waitVBlank);
}

// Takes the size from the record, unlike the full-screen clears, which use the driver's fields;
// hence the null check.
bool VideoDriver::PresentAll(VideoInfo* info, bool waitVBlank) {
  if (!info) return false;
  Rect all{0, 0, info->width, info->height};
  return PresentRect(info, &all, waitVBlank);
}

bool VideoDriver::LockBack(VideoInfo*) { return false; }
bool VideoDriver::UnlockBack(VideoInfo*) { return false; }
// The failing getters leave the output untouched, so callers must test the result before reading
// it.
bool VideoDriver::GetSurfacePointer(void**) { return false; }
bool VideoDriver::GetPitch(int32_t*) { return false; }
bool VideoDriver::GetWidth(int32_t*) { return false; }
bool VideoDriver::GetHeight(int32_t*) { return false; }
bool VideoDriver::GetBitsPerPixel(int32_t*) { return false; }
bool VideoDriver::GetFormatCode(int32_t*) { return false; }
uint32_t VideoDriver::GetStateFlags() { return stateFlags; }
bool VideoDriver::IsFullScreen() { return false; }
bool VideoDriver::IsPageFlipping() { return false; }
Colour* VideoDriver::GetPalette() { return currentPalette.get(); }

// The deferred call does the checking and copying and raises palettePending. Lowering it
// afterwards marks the change as no longer waiting for a present.
bool VideoDriver::SetPalette(int32_t first, int32_t count, const Colour* entries) {
  bool ok = SetPaletteDeferred(first, count, entries);
  palettePending = false;
  return ok;
}

// Returns true even when there is no palette to apply.
bool VideoDriver::ApplyPalette() {
  // Entries 0 to 254: the last entry is left as the hardware has it.
  if (currentPalette) SetPalette(0, kPaletteSize - 1, currentPalette.get());
  return true;
}

// Reads the whole file into a local array first, so a failed read leaves the palette untouched.
// With first 16 and count 32, file entries 16 to 47 land in palette slots 16 to 47.
bool VideoDriver::LoadPaletteWith(int32_t first, int32_t count, const char* path, bool deferred) {
  Colour entries[kPaletteSize];
  if (!path || !ReadPaletteFile(path, entries)) return false;
  // The file's entries from index first go to the palette from index first.
  if (!PaletteRangeOk(first, count)) return false;
  return deferred ? SetPaletteDeferred(first, count, entries + first) : SetPalette(first, count, entries + first);
}

bool VideoDriver::LoadPalette(int32_t first, int32_t count, const char* path) {
  return LoadPaletteWith(first, count, path, false);
}

bool VideoDriver::SetPaletteDeferred(int32_t first, int32_t count, const Colour* entries) {
  // A null source is accepted only with a count of 0, which copies nothing but still raises
  // palettePending.
  if (!currentPalette || !PaletteRangeOk(first, count) || (count > 0 && !entries)) return false;
  std::copy(entries, entries + count, currentPalette.get() + first);
  palettePending = true;
  return true;
}

bool VideoDriver::LoadPaletteDeferred(int32_t first, int32_t count, const char* path) {
  return LoadPaletteWith(first, count, path, true);
}

bool VideoDriver::FillPalette(int32_t first, int32_t count, Colour colour) {
  bool ok = FillPaletteDeferred(first, count, colour);
  palettePending = false;
  return ok;
}

// Same range rule as SetPaletteDeferred, with one colour repeated over the range.
bool VideoDriver::FillPaletteDeferred(int32_t first, int32_t count, Colour colour) {
  if (!currentPalette || !PaletteRangeOk(first, count)) return false;
  std::fill(currentPalette.get() + first, currentPalette.get() + first + count, colour);
  palettePending = true;
  return true;
}

bool VideoDriver::StartPaletteFade(const Colour*) { return false; }

// A step of 0 would never move a colour and divides the fade's update limit
// by zero; 1 is the smallest step that means anything.
void VideoDriver::SetFadeStep(int32_t step) { fadeStep = std::max(step, 1); }

bool VideoDriver::IsFading() { return false; }
bool VideoDriver::GetFrontDC(DeviceContextHandle*) { return false; }
bool VideoDriver::GetBackDC(DeviceContextHandle*) { return false; }
bool VideoDriver::ReleaseFrontDC(const DeviceContextHandle*) { return false; }
bool VideoDriver::ReleaseBackDC(const DeviceContextHandle*) { return false; }

bool VideoDriver::DrawText(int32_t, int32_t, const char*, const Colour*, const TextFont*, const Rect*) {
  return false;
}

bool VideoDriver::DrawChar(int32_t, int32_t, uint16_t, const Colour*, const TextFont*, const Rect*) {
  return false;
}

// Null keeps the previous viewport and still counts as success.
bool VideoDriver::SetViewport(const Rect* rect) {
  if (rect) viewport = *rect;
  return true;
}

void VideoDriver::SetWorldMatrix(const Matrix4& m) { worldMatrix.Assign(m); }
void VideoDriver::SetViewMatrix(const Matrix4& m) { viewMatrix.Assign(m); }

void VideoDriver::SetProjection(float n, float f) {
  nearPlane = n;
  farPlane = f;
  for (float& v : projectionMatrix.m) v = 0.0f;
  projectionMatrix.m[0] = n;
  projectionMatrix.m[5] = n;
  projectionMatrix.m[10] = static_cast<float>(static_cast<double>(f) / (static_cast<double>(f) - n));
  // Copies view depth into w, which makes the later divide a perspective one.
  projectionMatrix.m[11] = 1.0f;
  projectionMatrix.m[14] =
      static_cast<float>(-(static_cast<double>(n) * f) / (static_cast<double>(f) - n));
}

MaterialHandle* VideoDriver::CreateMaterial(const ColorF*, float, float, TextureHandle*) { return nullptr; }
void VideoDriver::SetMaterial(MaterialHandle*) {}
TextureHandle* VideoDriver::CreateTexture(Bitmap*, bool) { return nullptr; }
void VideoDriver::SetTexture(TextureHandle*) {}

// Fills the caller's matrix and returns that same object, so the driver's own copy cannot be
// altered through the result.
Matrix4& VideoDriver::GetWorldMatrix(Matrix4& out) {
  out.Assign(worldMatrix);
  return out;
}

Matrix4& VideoDriver::GetViewMatrix(Matrix4& out) {
  out.Assign(viewMatrix);
  return out;
}

Matrix4& VideoDriver::GetProjectionMatrix(Matrix4& out) {
  out.Assign(projectionMatrix);
  return out;
}

bool VideoDriver::BeginScene() { return false; }
bool VideoDriver::DrawTriangleStrip(const void*, int32_t) { return false; }
bool VideoDriver::DrawTriangleList(const void*, int32_t) { return false; }
bool VideoDriver::DrawIndexed(const void*, int32_t, const uint16_t*, int32_t) { return false; }
bool VideoDriver::DrawIndexedLit(const Vertex3D*, int32_t, const uint16_t*, int32_t) { return false; }
bool VideoDriver::EndScene() { return false; }
platform::Display* VideoDriver::GetDirectDraw() { return nullptr; }

// Succeeds only if every getter does. After a failure the buffer may be partly filled and must not
// be used.
bool VideoDriver::GetPixelBuffer(PixelBuffer* out) {
  if (!out) return false;
  void* p = nullptr;
  if (!GetSurfacePointer(&p)) return false;
  out->pixels = static_cast<uint8_t*>(p);
  if (!GetBitsPerPixel(&out->bitsPerPixel)) return false;
  if (!GetHeight(&out->height)) return false;
  if (!GetWidth(&out->width)) return false;
  if (!GetPitch(&out->pitch)) return false;
  if (!GetFormatCode(&out->formatCode)) return false;
  // While a palette change waits for the next present the buffer keeps the
  // palette it had.
  if (!palettePending) out->palette = GetPalette();
  return true;
}

// Only the translation row of the world matrix counts, so rotation and scale have no effect. With
// the matrix from SetProjection w equals the view depth z: at far plane 100, a depth of 1 or less
// gives 0, 50 gives 0.5 and 150 gives 1.
float VideoDriver::DepthScale() {
  const float* t = worldMatrix.Row(3);
  const float* v = viewMatrix.m;
  const float* p = projectionMatrix.m;
  // Multiplies the origin by the view matrix's third column, yielding just its view-space z.
  double z = static_cast<double>(t[0]) * v[2] + static_cast<double>(t[1]) * v[6] +
             static_cast<double>(t[2]) * v[10] + v[14];
  double zp = z * p[10] + p[14];
  double w = z * p[11] + p[15];
  // Written as a negated test so that a NaN also returns 0, and so the division below never sees a
  // w of 0.
  if (!(w > 1.0)) return 0.0f;
  if (zp / w >= 1.0) return 1.0f;
  return static_cast<float>(z / farPlane);
}

// Tells layouts of equal depth apart by one mask. At 16 bits green decides: 0x3E0 is five bits
// wide, 0x7E0 six. At 24 and 32 bits the position of red decides. Depths not listed, such as 15,
// are unknown.
int32_t DecodePixelFormat(const platform::SurfaceFormat& f) {
  switch (f.bitsPerPixel) {
    case 8:
      return kFormatPalette8;
    case 16:
      if (f.greenMask == 0x3E0) return kFormat555;
      if (f.greenMask == 0x7E0) return kFormat565;
      return kFormatUnknown;
    case 24:
      if (f.redMask == 0xFF0000) return kFormatRgb24;
      if (f.redMask == 0xFF) return kFormatBgr24;
      return kFormatUnknown;
    case 32:
      if (f.redMask == 0xFF0000) return kFormatXrgb32;
      if (f.redMask == 0xFF) return kFormatXbgr32;
      return kFormatUnknown;
    default:
      return kFormatUnknown;
  }
}
