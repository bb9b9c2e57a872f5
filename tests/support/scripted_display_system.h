// The headless display form with what tests script and check: calls that
// fail on demand, devices that cannot be opened, surfaces lost at will, and
// records of the messages, debug lines, window calls, mode switches,
// vertical-blank waits and committed pictures.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/headless_display.h"

namespace test_support {

class ScriptedDisplaySystem : public platform::HeadlessDisplaySystem {
 public:
  // --- script ---
  // Makes `op` answer `status` after `skip` successful calls, `times` times
  // (-1: every call from then on).
  void Fail(platform::DisplayOp op, platform::DisplayStatus status = platform::DisplayStatus::kFailed,
            int times = -1, int skip = 0);
  void ClearFaults();
  // Devices on which creating a display fails (by index).
  std::vector<int> brokenDevices;
  // Marks every live surface lost (as when another program takes the screen).
  void LoseAllSurfaces();
  // Whether messages and debug lines also go to stderr (off by default).
  bool echo = false;
  // Runs at every vertical-blank wait, after it is counted: a test moves its
  // clock on here as a real wait would take time.
  std::function<void()> onVerticalBlank;

  // --- record ---
  struct Message {
    std::string caption;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> debugLines;
  int setClientSizeCalls = 0;
  int updateWindowCalls = 0;
  int modeSwitches = 0;
  int enumerateDevicesCalls = 0;
  int displaysCreated = 0;
  int lastDeviceIndex = -1;  // -1: default device
  int commits = 0;
  int vblankWaits = 0;
  std::vector<platform::DisplayRect> lastCommitted;

  // --- overrides ---
  bool EnumerateDevices(std::vector<platform::DisplayDevice>* out) override;
  std::unique_ptr<platform::Display> CreateDisplay(const platform::DisplayDevice* device) override;
  void SetClientSize(platform::NativeWindow window, int32_t width, int32_t height) override;
  void UpdateWindow(platform::NativeWindow window) override;
  void ShowError(const char* caption, const char* text) override;
  void DebugOutput(const char* text) override;
  platform::DisplayStatus Check(platform::DisplayOp op) override;
  void Committed(platform::MemorySurface& surface, const std::vector<platform::DisplayRect>& changed) override;

 private:
  struct Fault {
    platform::DisplayStatus status;
    int times;
    int skip;
  };
  std::map<platform::DisplayOp, Fault> faults_;
};

}  // namespace test_support
