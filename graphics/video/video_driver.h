// The display interface of the engine. The base class keeps what does not
// depend on a display (palette memory, the 3-D matrices, the operations that
// delegate to others); every device operation of the base fails, so a plain
// VideoDriver cannot open a display.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_info.h"
#include "platform/display/display.h"

class PixelBuffer;
class Bitmap;

// Driver-side holders of a 3-D material or texture; the caller owns them.
class MaterialHandleBase {
 public:
  virtual ~MaterialHandleBase() = default;
};
class TextureHandleBase {
 public:
  virtual ~TextureHandleBase() = default;
};
class MaterialHandle;
class TextureHandle;

// Capability record filled by GetCaps; only `caps` carries anything.
struct VideoCaps {
  uint32_t size = sizeof(VideoCaps);
  uint32_t flags = 0;
  uint32_t caps = 0;
  uint32_t reserved[5] = {0, 0, 0, 0, 0};
};

// Text output handles. No display of ours offers a device context.
using DeviceContextHandle = platform::DeviceContext*;
struct TextFont;

constexpr int kPaletteSize = 256;

class VideoDriver {
 public:
  VideoDriver();
  virtual ~VideoDriver();
  VideoDriver(const VideoDriver&) = delete;
  VideoDriver& operator=(const VideoDriver&) = delete;

  virtual bool GetCaps(VideoCaps* caps);
  virtual bool Init(VideoInfo* info);
  virtual bool Reset(VideoInfo* info);
  virtual bool TogglePaletteSave();
  virtual void UpdatePaletteFade(VideoInfo* info);
  virtual void Idle(VideoInfo* info);
  virtual bool Shutdown();
  virtual bool ClearFrontRect(VideoInfo* info, const Rect* rect);
  virtual bool ClearFront(VideoInfo* info);
  virtual bool ClearBackRect(VideoInfo* info, const Rect* rect);
  virtual bool ClearBack(VideoInfo* info);
  virtual bool FillBackRect(VideoInfo* info, const Rect* rect, uint32_t pixel);
  virtual bool FillBack(VideoInfo* info, uint32_t pixel);
  virtual bool ClearZRect(VideoInfo* info, const Rect* rect);
  virtual bool ClearZ(VideoInfo* info);
  virtual void EnableZBuffer(bool on);
  virtual bool Present(VideoInfo* info, int32_t count, DirtyRect* entries, bool waitVBlank);
  virtual bool PresentRect(VideoInfo* info, const Rect* rect, bool waitVBlank);
  virtual bool PresentAll(VideoInfo* info, bool waitVBlank);
  virtual bool LockBack(VideoInfo* info);
  virtual bool UnlockBack(VideoInfo* info);
  virtual bool GetSurfacePointer(void** out);
  virtual bool GetPitch(int32_t* out);
  virtual bool GetWidth(int32_t* out);
  virtual bool GetHeight(int32_t* out);
  virtual bool GetBitsPerPixel(int32_t* out);
  virtual bool GetFormatCode(int32_t* out);
  virtual uint32_t GetStateFlags();
  virtual bool IsFullScreen();
  virtual bool IsPageFlipping();
  virtual Colour* GetPalette();
  virtual bool SetPalette(int32_t first, int32_t count, const Colour* entries);
  virtual bool ApplyPalette();
  virtual bool LoadPalette(int32_t first, int32_t count, const char* path);
  virtual bool SetPaletteDeferred(int32_t first, int32_t count, const Colour* entries);
  virtual bool LoadPaletteDeferred(int32_t first, int32_t count, const char* path);
  virtual bool FillPalette(int32_t first, int32_t count, Colour colour);
  virtual bool FillPaletteDeferred(int32_t first, int32_t count, Colour colour);
  virtual bool StartPaletteFade(const Colour* target);
  virtual void SetFadeStep(int32_t step);
  virtual bool IsFading();
  virtual bool GetFrontDC(DeviceContextHandle* out);
  virtual bool GetBackDC(DeviceContextHandle* out);
  virtual bool ReleaseFrontDC(const DeviceContextHandle* dc);
  virtual bool ReleaseBackDC(const DeviceContextHandle* dc);
  virtual bool DrawText(int32_t x, int32_t y, const char* text, const Colour* colour, const TextFont* font,
                        const Rect* clip);
  virtual bool DrawChar(int32_t x, int32_t y, uint16_t character, const Colour* colour, const TextFont* font,
                        const Rect* clip);
  // 3-D pipeline.
  virtual bool SetViewport(const Rect* rect);
  virtual void SetWorldMatrix(const Matrix4& m);
  virtual void SetViewMatrix(const Matrix4& m);
  virtual void SetProjection(float nearPlane, float farPlane);
  virtual MaterialHandle* CreateMaterial(const ColorF* colour, float emissiveFactor, float shininess,
                                         TextureHandle* texture);
  virtual void SetMaterial(MaterialHandle* material);
  virtual TextureHandle* CreateTexture(Bitmap* picture, bool colourKey);
  virtual void SetTexture(TextureHandle* texture);
  virtual Matrix4& GetWorldMatrix(Matrix4& out);
  virtual Matrix4& GetViewMatrix(Matrix4& out);
  virtual Matrix4& GetProjectionMatrix(Matrix4& out);
  virtual bool BeginScene();
  virtual bool DrawTriangleStrip(const void* vertices, int32_t count);
  virtual bool DrawTriangleList(const void* vertices, int32_t count);
  virtual bool DrawIndexed(const void* vertices, int32_t vertexCount, const uint16_t* indices,
                           int32_t triangleCount);
  virtual bool DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount, const uint16_t* indices,
                              int32_t triangleCount);
  virtual bool EndScene();
  virtual platform::Display* GetDirectDraw();

  // Describes the locked back buffer.
  bool GetPixelBuffer(PixelBuffer* out);
  // Depth measure of the world matrix's origin: 0 up to the near plane, 1
  // beyond the far plane, depth / far between.
  float DepthScale();

  // Fields.
  int32_t width = 0;
  int32_t pitch = 0;  // -1 after a nearest-mode choice until the surfaces exist
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t formatCode = 0;
  uint32_t stateFlags = 0;
  bool palettePending = false;
  int32_t pendingFirst = 0;
  int32_t pendingCount = 0;
  int32_t fadeStep = 1;
  bool paletteSaved = false;
  std::unique_ptr<Colour[]> savedPalette;
  std::unique_ptr<Colour[]> currentPalette;
  float nearPlane = 0.0f;
  float farPlane = 0.0f;
  Rect viewport;
  Matrix4 worldMatrix;
  Matrix4 viewMatrix;
  Matrix4 projectionMatrix;

 protected:
  // A new 256-entry palette of opaque black.
  static std::unique_ptr<Colour[]> NewPalette();
  // True when [first, first + count) lies inside the palette.
  static bool PaletteRangeOk(int32_t first, int32_t count);
  bool LoadPaletteWith(int32_t first, int32_t count, const char* path, bool deferred);
};

// Pixel-format code of a display surface format.
int32_t DecodePixelFormat(const platform::SurfaceFormat& format);

// Fade updates of the current fade, per driver class.
extern int g_dd_fade_updates;
extern int g_dd4_fade_updates;
