// The display layer on SDL2. The visible surface is the window's content.
// Presenting takes one of two paths:
// - the window's own surface (windowed): only the changed rectangles are
//   converted into the window's pixels, repeated by a whole factor where the
//   screen is large, and sent to the server by rectangles; no GL context, no
//   renderer threads;
// - the renderer with a streaming texture (full screen, or when the window
//   has no surface): the changed areas go to the texture and the picture is
//   drawn scaled to the output with its shape kept, where a GPU is likely.
// Vertical-blank waits use the renderer's vsync when it has a working one,
// otherwise they sleep until the next refresh of the display's rate.
#pragma once

#include <functional>
#include <vector>

#include "platform/display/memory_surface.h"

namespace platform {

class SdlDisplaySystem : public DisplaySystem, public SurfaceHost {
 public:
  SdlDisplaySystem();
  ~SdlDisplaySystem() override;

  // The process-wide instance (the default display system).
  static SdlDisplaySystem& Instance();

  // How a NativeWindow becomes an SDL window. By default the handle is the
  // SDL_Window* itself; a null handle gets a window of our own, made once.
  // The window layer may install its own resolver.
  using WindowResolver = std::function<void*(NativeWindow)>;
  void SetWindowResolver(WindowResolver resolver) { resolver_ = std::move(resolver); }

  // Which way windowed pictures go: automatic (the window's surface, the
  // renderer when that cannot be made) or always the renderer. Full screen
  // always takes the renderer. Set before the first picture of a window.
  enum class PresentPath { kAuto, kRenderer };
  void SetPresentPath(PresentPath path);
  // The path the last picture took (kAuto before any), and the whole-number
  // factor the surface path repeats pixels by.
  enum class ActivePath { kNone, kSurface, kRenderer };
  ActivePath GetActivePath() const;
  int GetWindowScale() const;

  // Draws the last presented picture again and reads back what the window
  // shows, as 0xAARRGGBB pixels at the window's output size.
  bool ReadBack(NativeWindow window, std::vector<uint32_t>* pixels, int* width, int* height);

  bool EnumerateDevices(std::vector<DisplayDevice>* out) override;
  std::unique_ptr<Display> CreateDisplay(const DisplayDevice* device) override;
  int32_t DesktopDepth() override { return 16; }
  void SystemPalette(PaletteEntry out[256]) override;
  void ShowWindow(NativeWindow window, bool show) override;
  void SetWindowStyle(NativeWindow window, uint32_t style, uint32_t exStyle) override;
  void GetWindowStyle(NativeWindow window, uint32_t* style, uint32_t* exStyle) override;
  void SetClientSize(NativeWindow window, int32_t width, int32_t height) override;
  DisplayRect ClientRect(NativeWindow window) override;
  void ClientOrigin(NativeWindow window, int32_t* x, int32_t* y) override;
  bool IsForeground(NativeWindow window) override;
  void UpdateWindow(NativeWindow window) override;
  void ShowError(const char* caption, const char* text) override;
  void DebugOutput(const char* text) override;
  void WindowToClient(NativeWindow window, int32_t* x, int32_t* y) override;
  void ClientToWindow(NativeWindow window, int32_t* x, int32_t* y) override;

  DisplayStatus Check(DisplayOp) override { return DisplayStatus::kOk; }
  void Committed(MemorySurface& surface, const std::vector<DisplayRect>& changed) override;
  void Destroyed(MemorySurface& surface) override;

  // Used by the displays this system creates.
  struct State;
  State& GetState() { return *state_; }
  void* Resolve(NativeWindow window);

 private:
  WindowResolver resolver_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
