// The display side both surface drivers share: mode choice, window set-up,
// surfaces, clears, the back-buffer lock, presentation, the palette and its
// fade. DirectDrawVideoDriver and DirectDraw4VideoDriver differ only where
// the hooks below say.
#pragma once

#include <memory>

#include "graphics/video/video_driver.h"
#include "platform/display/display.h"

// Capability blocks; kept empty with their size set.
struct DisplayCaps {
  uint32_t size = sizeof(DisplayCaps);
  uint32_t caps[15] = {};
};

class SurfaceVideoDriver : public VideoDriver {
 public:
  SurfaceVideoDriver();
  ~SurfaceVideoDriver() override;

  // Overridden VideoDriver operations.
  bool GetCaps(VideoCaps* caps) override;
  void UpdatePaletteFade(VideoInfo* info) override;
  bool ClearFrontRect(VideoInfo* info, const Rect* rect) override;
  bool ClearFront(VideoInfo* info) override;
  bool ClearBackRect(VideoInfo* info, const Rect* rect) override;
  bool ClearBack(VideoInfo* info) override;
  bool FillBackRect(VideoInfo* info, const Rect* rect, uint32_t pixel) override;
  bool FillBack(VideoInfo* info, uint32_t pixel) override;
  bool Present(VideoInfo* info, int32_t count, DirtyRect* entries, bool waitVBlank) override;
  bool LockBack(VideoInfo* info) override;
  bool UnlockBack(VideoInfo* info) override;
  bool GetSurfacePointer(void** out) override;
  bool GetPitch(int32_t* out) override;
  bool GetWidth(int32_t* out) override;
  bool GetHeight(int32_t* out) override;
  bool GetBitsPerPixel(int32_t* out) override;
  bool GetFormatCode(int32_t* out) override;
  bool IsFullScreen() override { return fullScreen; }
  bool IsPageFlipping() override { return pageFlipping; }
  Colour* GetPalette() override;
  bool SetPalette(int32_t first, int32_t count, const Colour* entries) override;
  bool SetPaletteDeferred(int32_t first, int32_t count, const Colour* entries) override;
  bool FillPalette(int32_t first, int32_t count, Colour colour) override;
  bool FillPaletteDeferred(int32_t first, int32_t count, Colour colour) override;
  bool StartPaletteFade(const Colour* target) override;
  bool IsFading() override { return fadeTarget != nullptr; }
  bool GetFrontDC(DeviceContextHandle* out) override;
  bool GetBackDC(DeviceContextHandle* out) override;
  bool ReleaseFrontDC(const DeviceContextHandle* dc) override;
  bool ReleaseBackDC(const DeviceContextHandle* dc) override;
  bool DrawText(int32_t x, int32_t y, const char* text, const Colour* colour, const TextFont* font,
                const Rect* clip) override;
  bool DrawChar(int32_t x, int32_t y, uint16_t character, const Colour* colour, const TextFont* font,
                const Rect* clip) override;

  // Operations both drivers add.
  virtual bool GetPixelFormat(platform::SurfaceFormat* out);
  virtual platform::Display* GetDirectDrawObject() { return directDraw.get(); }
  virtual platform::Surface* GetPrimarySurface() { return primary.get(); }
  virtual platform::Surface* GetBackSurface() { return back; }
  virtual bool SetupWindow(VideoInfo* info);
  virtual bool ReleaseSurfaces();
  virtual bool SetDisplayMode(VideoInfo* info);
  virtual bool CreateSurfaces(VideoInfo* info);
  virtual bool RestoreSurfaces();

  // Fields.
  std::unique_ptr<platform::Display> directDraw;
  DisplayCaps hardwareCaps;
  DisplayCaps emulationCaps;
  platform::SurfaceFormat pixelFormat;
  std::unique_ptr<platform::Surface> primary;
  platform::Surface* back = nullptr;  // the flip chain's back buffer, or ownedBack
  std::unique_ptr<platform::Surface> ownedBack;
  void* lockedPixels = nullptr;
  bool locked = false;
  bool fullScreen = false;
  bool pageFlipping = false;
  std::unique_ptr<platform::Palette> palette;
  std::unique_ptr<platform::PaletteEntry[]> hardwareEntries;
  const Colour* fadeTarget = nullptr;

 protected:
  // What differs between the two drivers.
  virtual uint32_t FullScreenStyle() const = 0;
  virtual bool Surfaces3D(const VideoInfo* info) const = 0;
  virtual int& FadeCounter() = 0;
  // The object mode and surface calls go through.
  virtual platform::Display* ModeDisplay() { return directDraw.get(); }
  // False when the lock and the getters must refuse.
  virtual bool SurfacesUsable() const { return true; }

  platform::DisplaySystem& System() const;
  void ShowError(const char* text) const;
  void InitSystemPalette();
  void ResetCaps();
  // Copies the driver's size, depth, format and state into the record.
  void Report(VideoInfo* info) const;
  bool ApplyHardwareEntries(int32_t first, int32_t count);
};

// Caption of every message box the display drivers show.
extern const char kDirectDrawErrorCaption[];
