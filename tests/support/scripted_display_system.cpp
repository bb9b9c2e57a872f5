/*
 * Puts scripted faults and call records around the headless display system. A display that
 * CreateDisplay hands out is wrapped in a RecordingDisplay, which forwards to the headless one and
 * writes its counts back into the system. Check answers from the fault table that tests fill
 * through Fail. The other overrides record the call and then pass it to the base class, with the
 * error and debug texts passed on only when echo is set.
 */
#include "support/scripted_display_system.h"

#include <algorithm>
#include <cstdio>

namespace test_support {

namespace {

using platform::Display;
using platform::DisplayStatus;

// Passes every call on to the headless display and counts what the records
// ask for.
class RecordingDisplay : public Display {
 public:
  RecordingDisplay(std::unique_ptr<Display> inner, ScriptedDisplaySystem* system)
      : inner_(std::move(inner)), system_(system) {}

  bool Has3D() const override { return inner_->Has3D(); }
  bool HasVersion4() const override { return inner_->HasVersion4(); }
  platform::Device3DCaps Caps3D() const override { return inner_->Caps3D(); }
  bool EnumerateModes(std::vector<platform::DisplayMode>* out) override { return inner_->EnumerateModes(out); }
  DisplayStatus SetCooperativeLevel(platform::NativeWindow window, platform::CooperativeLevel level) override {
    return inner_->SetCooperativeLevel(window, level);
  }
  DisplayStatus SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) override {
    DisplayStatus s = inner_->SetMode(width, height, bitsPerPixel);
    // Failed switches are not counted, so the number tells how often the mode was really set.
    if (s == DisplayStatus::kOk) ++system_->modeSwitches;
    return s;
  }
  DisplayStatus WaitForVerticalBlank() override {
    // The count rises before the hook runs, so the hook can tell which wait it is in. Both happen
    // even if the inner wait then fails.
    ++system_->vblankWaits;
    if (system_->onVerticalBlank) system_->onVerticalBlank();
    return inner_->WaitForVerticalBlank();
  }
  DisplayStatus CreateSurface(const platform::SurfaceRequest& request,
                              std::unique_ptr<platform::Surface>* out) override {
    return inner_->CreateSurface(request, out);
  }
  DisplayStatus CreatePalette(const platform::PaletteEntry* entries,
                              std::unique_ptr<platform::Palette>* out) override {
    return inner_->CreatePalette(entries, out);
  }
  DisplayStatus CreateClipper(std::shared_ptr<platform::Clipper>* out) override {
    return inner_->CreateClipper(out);
  }

 private:
  std::unique_ptr<Display> inner_;
  // Not owned. The system must outlive its displays, because they write their counts through this
  // pointer.
  ScriptedDisplaySystem* system_;
};

}  // namespace

void ScriptedDisplaySystem::Fail(platform::DisplayOp op, DisplayStatus status, int times, int skip) {
  // A new fault replaces an earlier one for the same operation, including what was left of its
  // counts.
  faults_[op] = Fault{status, times, skip};
}

void ScriptedDisplaySystem::ClearFaults() { faults_.clear(); }

// With times 2 and skip 1, the first call succeeds, the next two return the status, and the fourth
// succeeds again because the entry is gone. A negative count does not run down and lasts until the
// fault is replaced or cleared.
DisplayStatus ScriptedDisplaySystem::Check(platform::DisplayOp op) {
  auto it = faults_.find(op);
  if (it == faults_.end()) return DisplayStatus::kOk;
  Fault& f = it->second;
  if (f.skip > 0) {
    --f.skip;
    return DisplayStatus::kOk;
  }
  // Copied first, because erasing the entry below ends the life of f.
  DisplayStatus s = f.status;
  if (f.times > 0 && --f.times == 0) faults_.erase(it);
  return s;
}

void ScriptedDisplaySystem::LoseAllSurfaces() {
  for (auto kind : {platform::SurfaceKind::kPrimary, platform::SurfaceKind::kFlipChain,
                    platform::SurfaceKind::kOffscreen, platform::SurfaceKind::kZBuffer,
                    platform::SurfaceKind::kTexture}) {
    for (platform::MemorySurface* s : Surfaces(kind)) s->SetLost(true);
  }
}

bool ScriptedDisplaySystem::EnumerateDevices(std::vector<platform::DisplayDevice>* out) {
  ++enumerateDevicesCalls;
  return HeadlessDisplaySystem::EnumerateDevices(out);
}

std::unique_ptr<Display> ScriptedDisplaySystem::CreateDisplay(const platform::DisplayDevice* device) {
  // A null device stands for the default one. It is recorded as -1 and skips the broken-device
  // check.
  const int index = device ? device->index : -1;
  if (device && std::find(brokenDevices.begin(), brokenDevices.end(), index) != brokenDevices.end()) {
    return nullptr;
  }
  std::unique_ptr<Display> inner = HeadlessDisplaySystem::CreateDisplay(device);
  if (!inner) return nullptr;
  // The records change only once a display exists, so refused attempts leave the last device index
  // untouched.
  ++displaysCreated;
  lastDeviceIndex = index;
  return std::make_unique<RecordingDisplay>(std::move(inner), this);
}

void ScriptedDisplaySystem::SetClientSize(platform::NativeWindow window, int32_t width, int32_t height) {
  ++setClientSizeCalls;
  HeadlessDisplaySystem::SetClientSize(window, width, height);
}

void ScriptedDisplaySystem::UpdateWindow(platform::NativeWindow window) {
  ++updateWindowCalls;
  HeadlessDisplaySystem::UpdateWindow(window);
}

void ScriptedDisplaySystem::ShowError(const char* caption, const char* text) {
  // Null texts are stored as empty strings, as a std::string must not be built from a null
  // pointer.
  messages.push_back(Message{caption ? caption : "", text ? text : ""});
  if (echo) HeadlessDisplaySystem::ShowError(caption, text);
}

void ScriptedDisplaySystem::DebugOutput(const char* text) {
  debugLines.emplace_back(text ? text : "");
  if (echo) HeadlessDisplaySystem::DebugOutput(text);
}

void ScriptedDisplaySystem::Committed(platform::MemorySurface& surface,
                                      const std::vector<platform::DisplayRect>& changed) {
  ++commits;
  // Holds the rectangles of the latest commit alone, while commits counts them all.
  lastCommitted = changed;
  HeadlessDisplaySystem::Committed(surface, changed);
}

}  // namespace test_support
