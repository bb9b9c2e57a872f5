/*
 * Brings a 2-D display up and down on top of the shared surface code. Init creates the display
 * object, sets the mode, creates the surfaces, clears both buffers and reports the result into
 * info; Reset repeats this from the mode onward with the same display object. directDraw owns the
 * display, while directDraw4 is a borrowed pointer to it that is set only after the version check,
 * so Reset takes a null one to mean that the driver is not up. Surfaces are released before the
 * display that made them, and a failed mode or surface step ends in Shutdown.
 */
#include "graphics/video/direct_draw4_video_driver.h"

#include <string>
#include <vector>

namespace {

using platform::DisplayStatus;

const char kCreateText[] =
    "Unable to create a Direct Draw Object.\nThis application requires Direct X to run.Please run setup and "
    "install Direct X before running this software.";
const char kVersion4Text[] =
    "Unable to find a Direct Draw 4 interface.\nThis application requires Direct X 6.0 or greater to run.Please "
    "run setup or install Direct X 6.0 before running this software.";
const char kInitText[] =
    "Unable to properly initialize video driver.\nPlease rerun setup to install Direct X or check\nyour video "
    "drivers before running this software.The application will now exit.\n";

bool Ok(DisplayStatus s) { return s == DisplayStatus::kOk; }

// What the device search looks for. Nothing fills the wanted texts, so only
// the search request starts a search.
struct DeviceSearch {
  uint32_t requestFlags = 0;
  std::string wantedDescription;
  std::string wantedDriverName;
  bool found = false;
  platform::DisplayDevice device;
  // Starts above the highest possible score, 8 + 4 = 12, so the first usable device is taken.
  int bestScore = 0x7FFFFFFF;
};

}  // namespace

DirectDraw4VideoDriver::DirectDraw4VideoDriver() = default;

DirectDraw4VideoDriver::~DirectDraw4VideoDriver() {
  // Shutdown leaves the flags at zero, so a driver that was already shut down skips this.
  if (stateFlags != 0) {
    DirectDraw4VideoDriver::ReleaseSurfaces();
    DirectDraw4VideoDriver::ReleaseDirectDraw();
  }
}

bool DirectDraw4VideoDriver::GetPixelFormat(platform::SurfaceFormat* out) {
  if (!SurfacesUsable()) return false;
  return SurfaceVideoDriver::GetPixelFormat(out);
}

bool DirectDraw4VideoDriver::RestoreSurfaces() {
  for (platform::Surface* s : {back, primary.get()}) {
    if (s && s->IsLost() && !Ok(s->Restore())) return false;
  }
  return true;
}

// Call this after ReleaseSurfaces. The borrowed pointer is cleared along with its owner so that it
// cannot dangle.
bool DirectDraw4VideoDriver::ReleaseDirectDraw() {
  directDraw4 = nullptr;
  directDraw.reset();
  ResetCaps();
  stateFlags = 0;
  return true;
}

bool DirectDraw4VideoDriver::CreateDirectDraw(VideoInfo* info) {
  platform::DisplaySystem& sys = System();
  DeviceSearch search;
  search.requestFlags = info->requestFlags;
  std::vector<platform::DisplayDevice> devices;
  if (!sys.EnumerateDevices(&devices)) return false;
  for (const platform::DisplayDevice& d : devices) {
    // Without the search request the loop ends at the first device, found stays false and the
    // default display is opened.
    if ((search.requestFlags & kVideoDeviceSearch) == 0 && search.wantedDescription.empty() &&
        search.wantedDriverName.empty()) {
      break;
    }
    // Lower is better. A matching driver name with a wrong description scores 4 and beats the
    // reverse, which scores 8; on equal scores the earlier device stays.
    int score = 0;
    if (!search.wantedDriverName.empty() && search.wantedDriverName != d.driverName) score += 8;
    if (!search.wantedDescription.empty() && search.wantedDescription != d.description) score += 4;
    if (score < search.bestScore) {
      // A trial object tells whether the device can be used at all.
      if (std::unique_ptr<platform::Display> trial = sys.CreateDisplay(&d)) {
        search.found = true;
        search.device = d;
        search.bestScore = score;
      }
    }
  }
  // A chosen primary device is opened through null, just as when nothing was chosen.
  const bool specific = search.found && !search.device.primary;
  directDraw = sys.CreateDisplay(specific ? &search.device : nullptr);
  if (!directDraw) {
    ShowError(kCreateText);
    return false;
  }
  if (!directDraw->HasVersion4()) {
    ShowError(kVersion4Text);
    return false;
  }
  directDraw4 = directDraw.get();
  stateFlags = (stateFlags & ~kVideoStatePhaseMask) | kVideoPhaseCreated;
  return true;
}

bool DirectDraw4VideoDriver::Init(VideoInfo* info) {
  if (!info) return false;
  System().ShowWindow(info->window, false);
  width = pitch = height = bitsPerPixel = 0;
  stateFlags = 0;
  // SetDisplayMode may already have called Shutdown on failure; the second call finds only null
  // pointers.
  if (!CreateDirectDraw(info) || !SetDisplayMode(info) || !CreateSurfaces(info)) {
    Shutdown();
    ShowError(kInitText);
    return false;
  }
  ClearBack(info);
  ClearFront(info);
  stateFlags |= kVideoStateCleared;
  Report(info);
  return true;
}

bool DirectDraw4VideoDriver::Reset(VideoInfo* info) {
  if (!info || !directDraw4) return false;
  // The old buffers are cleared while they still exist, since the next step releases them.
  ClearFront(info);
  ClearBack(info);
  ReleaseSurfaces();
  if (!SetDisplayMode(info) || !CreateSurfaces(info)) {
    Shutdown();
    return false;
  }
  ClearBack(info);
  ClearFront(info);
  stateFlags |= kVideoStateCleared;
  Report(info);
  return true;
}

bool DirectDraw4VideoDriver::Shutdown() {
  ReleaseSurfaces();
  ReleaseDirectDraw();
  return true;
}
