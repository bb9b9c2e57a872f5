// Our own display layer: the surfaces, palette, clipper, mode list and
// cooperative level the video drivers draw and present through. Two forms
// exist: one on SDL2 (sdl_display.h) and one in memory for tests and runs
// without a screen (headless_display.h). The engine reaches the active form
// through GetDisplaySystem().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The main window as the window layer hands it out. For the SDL form this is
// the SDL_Window* of the game's window; the headless form ignores it.
using NativeWindow = void*;

struct DisplayRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};

// One display device as the device list reports it. `primary` marks the
// primary display, which a driver addresses as "no device".
struct DisplayDevice {
  int index = 0;
  bool primary = false;
  std::string description;
  std::string driverName;
};

// Pixel layout of a surface.
struct SurfaceFormat {
  int32_t bitsPerPixel = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  bool paletteIndexed8 = false;
};

// Formats the layer can create. 16-bit surfaces default to 5-6-5.
SurfaceFormat FormatForDepth(int32_t bitsPerPixel);

// A hardware palette entry and its flags.
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};
constexpr uint8_t kPaletteReserved = 0x01;
constexpr uint8_t kPaletteExplicit = 0x02;
constexpr uint8_t kPaletteNoCollapse = 0x04;

enum class DisplayStatus { kOk, kFailed, kSurfaceLost };

enum class CooperativeLevel { kNormal, kExclusiveFullScreen };

enum class SurfaceKind {
  kPrimary,    // the visible picture
  kFlipChain,  // the visible picture with one attached back buffer
  kOffscreen,  // a plain back buffer
  kZBuffer,    // 16-bit depth values
  kTexture,    // 8-bit palettised picture
};

struct SurfaceRequest {
  SurfaceKind kind = SurfaceKind::kPrimary;
  int32_t width = 0;   // off-screen, depth and texture surfaces
  int32_t height = 0;
  bool systemMemory = false;
  bool renderTarget3D = false;
};

class Palette {
 public:
  virtual ~Palette() = default;
  virtual DisplayStatus SetEntries(int first, int count, const PaletteEntry* entries) = 0;
  virtual DisplayStatus GetEntries(int first, int count, PaletteEntry* out) const = 0;
};

// Clips presentation to a window. Our presentation clips by itself; the
// clipper only records the window it belongs to.
class Clipper {
 public:
  virtual ~Clipper() = default;
  virtual DisplayStatus SetWindow(NativeWindow window) = 0;
  virtual NativeWindow Window() const = 0;
};

// Opaque device context for text output on a surface. No form of this layer
// offers one, so text requests report failure.
struct DeviceContext;

class Surface {
 public:
  virtual ~Surface() = default;
  virtual SurfaceKind Kind() const = 0;
  virtual SurfaceFormat Format() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual int32_t Pitch() const = 0;

  virtual DisplayStatus Lock(void** pixels, int32_t* pitch) = 0;
  virtual DisplayStatus Unlock() = 0;
  virtual bool IsLocked() const = 0;

  // Copies source at sourceRect to dest (same size). Parts outside either
  // surface are left out.
  virtual DisplayStatus Blit(const DisplayRect& dest, Surface* source, const DisplayRect& sourceRect) = 0;
  // Fills dest with a native pixel value.
  virtual DisplayStatus Fill(const DisplayRect& dest, uint32_t pixel) = 0;
  // Flip chains only: shows the back buffer.
  virtual DisplayStatus Flip() = 0;
  // The back buffer of a flip chain (owned by the chain), or null.
  virtual Surface* AttachedBack() = 0;
  virtual DisplayStatus Attach(Surface* depth) = 0;
  virtual Surface* AttachedDepth() = 0;

  virtual bool IsLost() const = 0;
  virtual DisplayStatus Restore() = 0;

  virtual DisplayStatus SetPalette(Palette* palette) = 0;
  virtual DisplayStatus SetClipper(std::shared_ptr<Clipper> clipper) = 0;
  virtual DisplayStatus SetColourKey(uint32_t low, uint32_t high) = 0;

  virtual DisplayStatus GetDC(DeviceContext** out) = 0;
  virtual DisplayStatus ReleaseDC(DeviceContext* dc) = 0;

  // Visible surfaces: shows what was blitted or filled since the last call.
  virtual void Commit() = 0;

  // Direct read access for presenters and tests; null while the surface is
  // lost. Independent of Lock.
  virtual const uint8_t* Pixels() const = 0;
};

// Capabilities of the software 3-D device behind a display.
struct Device3DCaps {
  uint32_t textureCaps = 0;  // 0x2 power-of-two sizes only, 0x20 square only
  uint32_t filterCaps = 0x1 | 0x4;
  uint32_t rasterCaps = 0x40;
};

// One opened display device (what a driver creates at start-up).
class Display {
 public:
  virtual ~Display() = default;
  // The 3-D side and the newer interface of the device; false when missing.
  virtual bool Has3D() const = 0;
  virtual bool HasVersion4() const = 0;
  virtual Device3DCaps Caps3D() const = 0;

  virtual bool EnumerateModes(std::vector<DisplayMode>* out) = 0;
  virtual DisplayStatus SetCooperativeLevel(NativeWindow window, CooperativeLevel level) = 0;
  virtual DisplayStatus SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
  virtual DisplayStatus WaitForVerticalBlank() = 0;

  virtual DisplayStatus CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* out) = 0;
  virtual DisplayStatus CreatePalette(const PaletteEntry* entries, std::unique_ptr<Palette>* out) = 0;
  virtual DisplayStatus CreateClipper(std::shared_ptr<Clipper>* out) = 0;
};

// The system side: device list, desktop, window calls, message boxes and the
// debug output.
class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;

  virtual bool EnumerateDevices(std::vector<DisplayDevice>* out) = 0;
  // device null: the default display device.
  virtual std::unique_ptr<Display> CreateDisplay(const DisplayDevice* device) = 0;
  // Bits per pixel of the desktop, as the screen reports it.
  virtual int32_t DesktopDepth() = 0;
  // The 256 colours the desktop's palette holds.
  virtual void SystemPalette(PaletteEntry out[256]) = 0;

  virtual void ShowWindow(NativeWindow window, bool show) = 0;
  virtual void SetWindowStyle(NativeWindow window, uint32_t style, uint32_t exStyle) = 0;
  virtual void GetWindowStyle(NativeWindow window, uint32_t* style, uint32_t* exStyle) = 0;
  // Sizes the window so its client area shows width x height pixels of the
  // game's picture.
  virtual void SetClientSize(NativeWindow window, int32_t width, int32_t height) = 0;
  virtual DisplayRect ClientRect(NativeWindow window) = 0;
  // Position of the client area's top-left corner on the primary surface.
  virtual void ClientOrigin(NativeWindow window, int32_t* x, int32_t* y) = 0;
  virtual bool IsForeground(NativeWindow window) = 0;
  virtual void UpdateWindow(NativeWindow window) = 0;

  // A stop box with an OK button.
  virtual void ShowError(const char* caption, const char* text) = 0;
  virtual void DebugOutput(const char* text) = 0;

  // Where the picture sits in the window: a position in the window's own
  // pixels to the picture's (client) pixels and back. The same unless the
  // form scales the picture itself.
  virtual void WindowToClient(NativeWindow, int32_t*, int32_t*) {}
  virtual void ClientToWindow(NativeWindow, int32_t*, int32_t*) {}
};

// The refresh period, in microseconds, that vertical-blank waits keep to for
// a display refreshing refreshHz times a second. A display that reports no
// rate (0, or a rate no screen has) is taken to refresh 60 times a second.
int64_t RefreshPeriodUs(int refreshHz);
// The first refresh after nowUs on a display whose refreshes fall at epochUs
// + k * periodUs.
int64_t NextRefreshUs(int64_t nowUs, int64_t epochUs, int64_t periodUs);

// The connection to the display server. The window layer has it watched
// once the SDL video system is up (window: the main SDL_Window); when the
// server goes away, the display layer stops talking to it (every call that
// would wait on it is left out) and DisplayConnectionLost turns true, so the
// window layer can end the program in order instead of hanging or spinning.
void WatchDisplayConnection(NativeWindow window);
bool DisplayConnectionLost();

// The display system in use. Unless one was set, the SDL form.
DisplaySystem& GetDisplaySystem();
// Sets the display system for the rest of the run (null: back to the SDL
// form). The caller keeps ownership.
void SetDisplaySystem(DisplaySystem* system);

}  // namespace platform
