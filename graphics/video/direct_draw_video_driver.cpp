/*
 * Runs the life of a display that has a 3-D side. Init creates the display, sets the mode, creates
 * the surfaces and then calls Init3D, which adds the depth buffer; Reset redoes everything except
 * the display object. Init3D and Release3D are virtual, so a derived driver's device work happens
 * at the same points. The depth buffer takes its size from the back buffer, so CreateSurfaces has
 * to come first, and release runs the other way: 3-D side, surfaces, display. stateFlags records
 * how far this has got.
 */
#include "graphics/video/direct_draw_video_driver.h"

namespace {

using platform::DisplayStatus;

const char kCreateText[] =
    "Unable to create a Direct Draw Object.\nThis application requires Direct X to run.Please run setup and "
    "install Direct X before running this software.";
const char kInitText[] =
    "Unable to properly initialize video driver.\nPlease rerun setup to install Direct X or check\nyour video "
    "drivers before running this software.The application will now exit.\n";

bool Ok(DisplayStatus s) { return s == DisplayStatus::kOk; }

}  // namespace

DirectDrawVideoDriver::DirectDrawVideoDriver() = default;

DirectDrawVideoDriver::~DirectDrawVideoDriver() {
  // During destruction the virtual Release3D inside Shutdown resolves to this class's version, so
  // a derived driver has to release its own 3-D objects in its own destructor.
  if (stateFlags != 0) DirectDrawVideoDriver::Shutdown();
  zBuffer.reset();
}

bool DirectDrawVideoDriver::Init(VideoInfo* info) {
  if (!info) return false;
  platform::DisplaySystem& sys = System();
  sys.ShowWindow(info->window, false);
  width = pitch = height = bitsPerPixel = 0;
  stateFlags = 0;
  directDraw = sys.CreateDisplay(nullptr);
  if (!directDraw) {
    ShowError(kCreateText);
    return false;
  }
  // A display without 3-D support is refused here without a message, unlike a failed creation.
  if (!directDraw->Has3D()) {
    Shutdown();
    return false;
  }
  direct3D = directDraw.get();
  stateFlags = (stateFlags & ~kVideoStatePhaseMask) | kVideoPhaseCreated;
  // The short circuit keeps the order: Init3D runs only once the back buffer exists. A failing
  // step may have called Shutdown itself, and repeating it is harmless because the pointers are
  // already null.
  if (!SetDisplayMode(info) || !CreateSurfaces(info) || !Init3D(info)) {
    Shutdown();
    ShowError(kInitText);
    return false;
  }
  ClearBack(info);
  ClearFront(info);
  ClearZ(info);
  stateFlags |= kVideoStateCleared;
  // The caller's copy of the flags is taken before the ready phase is entered.
  Report(info);
  stateFlags = (stateFlags & ~kVideoStatePhaseMask) | kVideoPhaseReady;
  return true;
}

bool DirectDrawVideoDriver::Reset(VideoInfo* info) {
  if (!info || !directDraw) return false;
  ClearFront(info);
  ClearBack(info);
  ClearZ(info);
  // The depth buffer is attached to the back buffer, so the 3-D side goes before the surfaces.
  Release3D();
  ReleaseSurfaces();
  if (!SetDisplayMode(info) || !CreateSurfaces(info) || !Init3D(info)) {
    Shutdown();
    return false;
  }
  ClearBack(info);
  ClearFront(info);
  ClearZ(info);
  stateFlags |= kVideoStateCleared;
  Report(info);
  stateFlags = (stateFlags & ~kVideoStatePhaseMask) | kVideoPhaseReady;
  return true;
}

bool DirectDrawVideoDriver::Shutdown() {
  Release3D();
  ReleaseSurfaces();
  direct3D = nullptr;
  directDraw.reset();
  ResetCaps();
  stateFlags = 0;
  return true;
}

bool DirectDrawVideoDriver::RestoreSurfaces() {
  // Null surfaces are skipped, so this also works without a depth buffer; the first failed restore
  // ends the loop.
  for (platform::Surface* s : {back, primary.get(), zBuffer.get()}) {
    if (s && s->IsLost() && !Ok(s->Restore())) return false;
  }
  return true;
}

bool DirectDrawVideoDriver::Release3D() {
  // The 3-D device and its viewport belong to the software 3-D device layer;
  // here only the depth buffer is ours.
  viewport3D = nullptr;
  device = nullptr;
  zBuffer.reset();
  // The state word must not go on reporting a depth buffer that is gone (a
  // reset to a mode without one).
  stateFlags &= ~(kVideoStateZBuffer | kVideoState3DDevice);
  return true;
}

bool DirectDrawVideoDriver::Init3D(VideoInfo* info) {
  if (!directDraw || !back) {
    Shutdown();
    return false;
  }
  if (info->requestFlags & kVideoZBuffer) {
    // The depth buffer must match the back buffer, so it uses the width and height that
    // CreateSurfaces read back, not the requested ones.
    platform::SurfaceRequest req;
    req.kind = platform::SurfaceKind::kZBuffer;
    req.width = width;
    req.height = height;
    req.systemMemory = true;
    if (!Ok(directDraw->CreateSurface(req, &zBuffer)) || !Ok(back->Attach(zBuffer.get()))) {
      Shutdown();
      return false;
    }
    stateFlags |= kVideoStateZBuffer;
  }
  // Follows the state flag, which Release3D clears, so a reset without a depth request ends with
  // depth testing off.
  zEnabled = (stateFlags & kVideoStateZBuffer) != 0;
  ReportDeviceCaps(directDraw->Caps3D());
  return true;
}

bool DirectDrawVideoDriver::ClearZRect(VideoInfo*, const Rect* rect) {
  if (!zBuffer || !rect || rect->left > rect->right || rect->top > rect->bottom) return false;
  Rect r;
  // An area that is partly outside is cleared only where it overlaps the buffer.
  if (!r.Intersect(*rect, Rect{0, 0, width, height})) return false;
  // The farthest depth.
  return Ok(zBuffer->Fill(platform::DisplayRect{r.left, r.top, r.right, r.bottom}, 0xFFFF));
}

void DirectDrawVideoDriver::ReportDeviceCaps(const platform::Device3DCaps& caps) {
  // One capability bit and the text printed when it is set. word points into the caller's caps, so
  // the table must not outlive this call.
  struct Line {
    const uint32_t* word;
    uint32_t bit;
    const char* text;
  };
  const Line lines[] = {
      {&caps.textureCaps, 0x2, "Only power of 2 texture sizes are supported.\n"},
      {&caps.textureCaps, 0x20, "Only square texture sizes are supported.\n"},
      {&caps.filterCaps, 0x1, "Nearest point texture filtering is supported\n"},
      {&caps.filterCaps, 0x2, "Bilinear texture filtering is supported\n"},
      {&caps.filterCaps, 0x4, "Nearest mip map, then nearest point filtering is supported\n"},
      {&caps.filterCaps, 0x8, "Nearest mip map, then bilinear texture filtering is supported\n"},
      {&caps.filterCaps, 0x20, "Interpolation between the mip maps, then bilinear texture filtering is supported\n"},
      {&caps.filterCaps, 0x10,
       "Interpolation between the mip maps, then nearest point texture filtering is supported\n"},
      {&caps.rasterCaps, 0x2000, "MIP Map bias supported.\n"},
      {&caps.rasterCaps, 0x40, "Sub pixel x accuracy supported.\n"},
      {&caps.rasterCaps, 0x8000, "Device can perform hidden surface removal without a z buffer.\n"},
  };
  platform::DisplaySystem& sys = System();
  // Each bit is tested by itself: filterCaps of 0x3 prints both the nearest point and the bilinear
  // line.
  for (const Line& l : lines) {
    if (*l.word & l.bit) sys.DebugOutput(l.text);
  }
}
