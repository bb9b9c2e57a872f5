/*
 * Implements a display whose settings and state all live in one system object instead of coming
 * from a machine. CreateDisplay hands out a display that holds only a pointer back to that system,
 * so displays made from the same system share its mode list, current mode and cooperative level.
 * Many requests first ask the system's Check, which a derived system can override to make chosen
 * operations fail. Created and Destroyed maintain the list of live surfaces that Primary and
 * Surfaces search.
 */
#include "platform/display/headless_display.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(HeadlessDisplaySystem* system) : system_(system) {}

  // The setting is tested first, so Check sees no 3D query when has3D is false.
  bool Has3D() const override { return system_->has3D && system_->Check(DisplayOp::kQuery3D) == DisplayStatus::kOk; }
  bool HasVersion4() const override {
    return system_->hasVersion4 && system_->Check(DisplayOp::kQueryVersion4) == DisplayStatus::kOk;
  }
  Device3DCaps Caps3D() const override { return system_->caps3D; }

  bool EnumerateModes(std::vector<DisplayMode>* out) override {
    // A refusal leaves the caller's list untouched.
    if (system_->Check(DisplayOp::kEnumerateModes) != DisplayStatus::kOk) return false;
    *out = system_->modes;
    return true;
  }

  DisplayStatus SetCooperativeLevel(NativeWindow, CooperativeLevel level) override {
    // Check runs before any state changes, so a refused call keeps the previous level in force.
    if (DisplayStatus s = system_->Check(DisplayOp::kCooperativeLevel); s != DisplayStatus::kOk) return s;
    system_->level = level;
    system_->levelSet = true;
    return DisplayStatus::kOk;
  }

  DisplayStatus SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) override {
    if (DisplayStatus s = system_->Check(DisplayOp::kSetMode); s != DisplayStatus::kOk) return s;
    // All three values must match one entry: with the default list 800x600x16 is accepted, while
    // 800x600x24 fails and leaves currentMode as it was.
    bool listed = std::any_of(system_->modes.begin(), system_->modes.end(), [&](const DisplayMode& m) {
      return m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel;
    });
    if (!listed) return DisplayStatus::kFailed;
    system_->currentMode = DisplayMode{width, height, bitsPerPixel};
    return DisplayStatus::kOk;
  }

  DisplayStatus WaitForVerticalBlank() override { return DisplayStatus::kOk; }

  DisplayStatus CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* out) override {
    // The switched mode counts only while the level is exclusive and a mode has been set. Going
    // back to kNormal returns new surfaces to the desktop size and depth, although currentMode
    // keeps its values.
    bool full = system_->levelSet && system_->level == CooperativeLevel::kExclusiveFullScreen &&
                system_->currentMode.width > 0;
    int32_t w = full ? system_->currentMode.width : system_->desktopWidth;
    int32_t h = full ? system_->currentMode.height : system_->desktopHeight;
    int32_t d = full ? system_->currentMode.bitsPerPixel : system_->desktopDepth;
    return CreateMemorySurface(system_, request, w, h, d, out);
  }

  DisplayStatus CreatePalette(const PaletteEntry* entries, std::unique_ptr<Palette>* out) override {
    if (DisplayStatus s = system_->Check(DisplayOp::kCreatePalette); s != DisplayStatus::kOk) return s;
    *out = std::make_unique<MemoryPalette>(system_, entries);
    return DisplayStatus::kOk;
  }

  DisplayStatus CreateClipper(std::shared_ptr<Clipper>* out) override {
    if (DisplayStatus s = system_->Check(DisplayOp::kCreateClipper); s != DisplayStatus::kOk) return s;
    *out = std::make_shared<MemoryClipper>(system_);
    return DisplayStatus::kOk;
  }

 private:
  // Not owned; the system must outlive every display it creates.
  HeadlessDisplaySystem* system_;
};

}  // namespace

HeadlessDisplaySystem::HeadlessDisplaySystem() {
  DisplayDevice d;
  d.index = 0;
  d.primary = true;
  d.description = "Memory display";
  d.driverName = "headless";
  devices.push_back(d);
  // Four sizes at three depths give 12 modes. The first pair names its type so that the bare
  // braces after it can be deduced.
  for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}) {
    for (int b : {8, 16, 32}) modes.push_back(DisplayMode{w, h, b});
  }
}

HeadlessDisplaySystem::~HeadlessDisplaySystem() = default;

MemorySurface* HeadlessDisplaySystem::Primary() const {
  // Searches from the newest end, so when the latest visible surface is destroyed, an older one
  // still alive takes its place.
  for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
    if ((*it)->Kind() == SurfaceKind::kPrimary || (*it)->Kind() == SurfaceKind::kFlipChain) return *it;
  }
  return nullptr;
}

std::vector<MemorySurface*> HeadlessDisplaySystem::Surfaces(SurfaceKind kind) const {
  std::vector<MemorySurface*> out;
  for (MemorySurface* s : live_) {
    if (s->Kind() == kind) out.push_back(s);
  }
  return out;
}

bool HeadlessDisplaySystem::EnumerateDevices(std::vector<DisplayDevice>* out) {
  if (Check(DisplayOp::kEnumerateDevices) != DisplayStatus::kOk) return false;
  *out = devices;
  return true;
}

std::unique_ptr<Display> HeadlessDisplaySystem::CreateDisplay(const DisplayDevice* device) {
  (void)device;
  // The device choice has no effect; a refusal gives a null display.
  if (Check(DisplayOp::kCreateDisplay) != DisplayStatus::kOk) return nullptr;
  return std::make_unique<HeadlessDisplay>(this);
}

void HeadlessDisplaySystem::SystemPalette(PaletteEntry out[256]) {
  // A fixed desktop palette: the first and last ten entries are the system
  // colours, the rest a colour cube.
  for (int i = 0; i < 256; ++i) {
    // Bits 0-2 of the index give red, bits 3-5 green and bits 6-7 blue. Index 83 has the parts 3,
    // 2 and 1, which makes red 108, green 72 and blue 85.
    out[i] = PaletteEntry{static_cast<uint8_t>((i & 7) * 36), static_cast<uint8_t>(((i >> 3) & 7) * 36),
                          static_cast<uint8_t>((i >> 6) * 85), 0};
  }
}

void HeadlessDisplaySystem::ShowWindow(NativeWindow, bool show) { windowVisible = show; }

void HeadlessDisplaySystem::SetWindowStyle(NativeWindow, uint32_t style, uint32_t exStyle) {
  windowStyle = style;
  windowExStyle = exStyle;
}

void HeadlessDisplaySystem::GetWindowStyle(NativeWindow, uint32_t* style, uint32_t* exStyle) {
  *style = windowStyle;
  *exStyle = windowExStyle;
}

void HeadlessDisplaySystem::SetClientSize(NativeWindow, int32_t width, int32_t height) {
  // With a fixed size the request is dropped silently, and ClientRect keeps reporting the
  // configured size.
  if (fixedClientSize) return;
  clientWidth = width;
  clientHeight = height;
}

DisplayRect HeadlessDisplaySystem::ClientRect(NativeWindow) { return DisplayRect{0, 0, clientWidth, clientHeight}; }

void HeadlessDisplaySystem::ClientOrigin(NativeWindow, int32_t* x, int32_t* y) {
  *x = clientOriginX;
  *y = clientOriginY;
}

void HeadlessDisplaySystem::UpdateWindow(NativeWindow) {
  if (MemorySurface* p = Primary()) p->Commit();
}

void HeadlessDisplaySystem::ShowError(const char* caption, const char* text) {
  // Null strings are replaced because passing null for %s is undefined.
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

// fputs adds no line end, so the text must bring its own.
void HeadlessDisplaySystem::DebugOutput(const char* text) { std::fputs(text ? text : "", stderr); }

// Stores the bare address without owning it, so Destroyed must be called before the surface's
// memory goes away. Appending keeps the list in creation order.
void HeadlessDisplaySystem::Created(MemorySurface& surface) { live_.push_back(&surface); }

void HeadlessDisplaySystem::Destroyed(MemorySurface& surface) {
  // Removal preserves the order of the remaining surfaces, which Primary relies on; a surface that
  // isn't listed changes nothing.
  live_.erase(std::remove(live_.begin(), live_.end(), &surface), live_.end());
}

}  // namespace platform
