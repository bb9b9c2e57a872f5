// The display layer in memory: no window, no screen. Runs without a display
// use it, and tests build their fault injection and records on it
// (tests/support). Everything the SDL form takes from the machine (devices,
// modes, desktop depth, window geometry, focus) is a setting here; waiting
// for the vertical blank returns at once, since time in such a run is
// whatever its clock says; messages and debug lines go to stderr.
#pragma once

#include <string>
#include <vector>

#include "platform/display/memory_surface.h"

namespace platform {

class HeadlessDisplaySystem : public DisplaySystem, public SurfaceHost {
 public:
  HeadlessDisplaySystem();
  ~HeadlessDisplaySystem() override;

  // --- settings ---
  std::vector<DisplayDevice> devices;
  std::vector<DisplayMode> modes;
  int32_t desktopDepth = 16;
  int32_t desktopWidth = 1280;
  int32_t desktopHeight = 1024;
  bool has3D = true;
  bool hasVersion4 = true;
  Device3DCaps caps3D;
  // Window geometry. The client size follows SetClientSize unless fixed.
  int32_t clientOriginX = 0;
  int32_t clientOriginY = 0;
  bool fixedClientSize = false;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool foreground = true;

  // --- state ---
  bool windowVisible = true;
  uint32_t windowStyle = 0;
  uint32_t windowExStyle = 0;
  CooperativeLevel level = CooperativeLevel::kNormal;
  bool levelSet = false;
  DisplayMode currentMode;  // zero until a mode switch

  // The visible surface created last (null when none is alive).
  MemorySurface* Primary() const;
  // Every live surface of a kind, oldest first.
  std::vector<MemorySurface*> Surfaces(SurfaceKind kind) const;

  // --- DisplaySystem ---
  bool EnumerateDevices(std::vector<DisplayDevice>* out) override;
  std::unique_ptr<Display> CreateDisplay(const DisplayDevice* device) override;
  int32_t DesktopDepth() override { return desktopDepth; }
  void SystemPalette(PaletteEntry out[256]) override;
  void ShowWindow(NativeWindow window, bool show) override;
  void SetWindowStyle(NativeWindow window, uint32_t style, uint32_t exStyle) override;
  void GetWindowStyle(NativeWindow window, uint32_t* style, uint32_t* exStyle) override;
  void SetClientSize(NativeWindow window, int32_t width, int32_t height) override;
  DisplayRect ClientRect(NativeWindow window) override;
  void ClientOrigin(NativeWindow window, int32_t* x, int32_t* y) override;
  bool IsForeground(NativeWindow) override { return foreground; }
  void UpdateWindow(NativeWindow window) override;
  void ShowError(const char* caption, const char* text) override;
  void DebugOutput(const char* text) override;

  // --- SurfaceHost ---
  // Every call is allowed; a derived form may refuse some.
  DisplayStatus Check(DisplayOp) override { return DisplayStatus::kOk; }
  void Committed(MemorySurface&, const std::vector<DisplayRect>&) override {}
  void Created(MemorySurface& surface) override;
  void Destroyed(MemorySurface& surface) override;

 private:
  std::vector<MemorySurface*> live_;
};

}  // namespace platform
