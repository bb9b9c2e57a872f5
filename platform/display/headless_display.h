// The display layer in memory: no window, no screen. Tests and runs without a
// display use it. Everything the SDL form takes from the machine (devices,
// modes, desktop depth, window geometry, focus) is a setting here, and every
// call can be made to fail.
#pragma once

#include <map>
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
  // Devices on which creating a display fails (by index).
  std::vector<int> brokenDevices;

  // Makes `op` answer `status` after `skip` successful calls, `times` times
  // (-1: every call from then on).
  void Fail(DisplayOp op, DisplayStatus status = DisplayStatus::kFailed, int times = -1, int skip = 0);
  void ClearFaults();

  // --- what happened ---
  struct Message {
    std::string caption;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> debugLines;
  bool windowVisible = true;
  uint32_t windowStyle = 0;
  uint32_t windowExStyle = 0;
  int setClientSizeCalls = 0;
  int updateWindowCalls = 0;
  CooperativeLevel level = CooperativeLevel::kNormal;
  bool levelSet = false;
  DisplayMode currentMode;  // zero until a mode switch
  int modeSwitches = 0;
  int enumerateDevicesCalls = 0;
  int displaysCreated = 0;
  int lastDeviceIndex = -1;  // -1: default device
  int commits = 0;
  int vblankWaits = 0;
  std::vector<DisplayRect> lastCommitted;

  // The visible surface created last (null when none is alive).
  MemorySurface* Primary() const;
  // Every live surface of a kind, oldest first.
  std::vector<MemorySurface*> Surfaces(SurfaceKind kind) const;
  // Marks every live surface lost (as when another program takes the screen).
  void LoseAllSurfaces();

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
  DisplayStatus Check(DisplayOp op) override;
  void Committed(MemorySurface& surface, const std::vector<DisplayRect>& changed) override;
  void Created(MemorySurface& surface) override;
  void Destroyed(MemorySurface& surface) override;

  // Whether messages and debug lines also go to stderr (off by default).
  bool echo = false;

 private:
  struct Fault {
    DisplayStatus status;
    int times;
    int skip;
  };
  std::map<DisplayOp, Fault> faults_;
  std::vector<MemorySurface*> live_;
};

}  // namespace platform
