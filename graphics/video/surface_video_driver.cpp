/*
 * Does the display work that the surface drivers share: mode and window setup, the front and back
 * surfaces, clears, locking, presentation and the 8-bit palette. A derived driver supplies the
 * display through ModeDisplay and calls SetDisplayMode, then CreateSurfaces; drawing goes to the
 * back buffer between LockBack and UnlockBack, and Present flips it or copies the dirty areas to
 * the screen. back is a borrowed pointer, either to the flip chain's second surface or to
 * ownedBack. Palette changes go into two tables, currentPalette for callers and hardwareEntries
 * for the display, and deferred ones reach the display at the next Present.
 */
#include "graphics/video/surface_video_driver.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/pixel_buffer.h"

const char kDirectDrawErrorCaption[] = "Direct Draw Error";

namespace {

using platform::DisplayStatus;

const char kNoModeText[] =
    "Unable to initialize the required display mode.\nPlease make sure you have the latest video drivers, or select "
    "another\nvideo mode and try again.\n";
const char kModeRefusedText[] =
    "Unable to initialize the required display mode.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed\n";
const char kSurfacesText[] =
    "Unable to create the required video surfaces.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed\n";
const char kFlipBackText[] =
    "Unable to create the required video surfaces.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed.\n";

constexpr uint32_t kFullScreenExStyle = 0x40000;

platform::DisplayRect ToDisplay(const Rect& r) { return platform::DisplayRect{r.left, r.top, r.right, r.bottom}; }
Rect FromDisplay(const platform::DisplayRect& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

bool Ok(DisplayStatus s) { return s == DisplayStatus::kOk; }

// Packed distance of a display mode from the wanted one: depth first, then
// width, then height.
uint32_t ModeDistance(const platform::DisplayMode& m, int32_t w, int32_t h, int32_t b) {
  // Each difference is masked to stay in its own bit field, and the 64-bit subtraction cannot
  // overflow. Wanting 800 x 600 x 16, a 640 x 480 x 16 mode gives 160 << 12 | 120 = 655480, while
  // one bit of depth alone gives 1 << 24 = 16777216, more than any width and height difference
  // together.
  uint32_t db = static_cast<uint32_t>(std::abs(static_cast<int64_t>(m.bitsPerPixel) - b)) & 0x7F;
  uint32_t dw = static_cast<uint32_t>(std::abs(static_cast<int64_t>(m.width) - w)) & 0xFFF;
  uint32_t dh = static_cast<uint32_t>(std::abs(static_cast<int64_t>(m.height) - h)) & 0xFFF;
  return db << 24 | dw << 12 | dh;
}

}  // namespace

SurfaceVideoDriver::SurfaceVideoDriver() = default;

SurfaceVideoDriver::~SurfaceVideoDriver() {
  // Surfaces go before the palette they show and the display they came from.
  back = nullptr;
  ownedBack.reset();
  primary.reset();
  palette.reset();
  directDraw.reset();
}

platform::DisplaySystem& SurfaceVideoDriver::System() const { return platform::GetDisplaySystem(); }

void SurfaceVideoDriver::ShowError(const char* text) const { System().ShowError(kDirectDrawErrorCaption, text); }

void SurfaceVideoDriver::ResetCaps() {
  hardwareCaps = DisplayCaps{};
  emulationCaps = DisplayCaps{};
}

// Hands back what was really set up, which can differ from the request. info must not be null.
void SurfaceVideoDriver::Report(VideoInfo* info) const {
  info->stateFlags = stateFlags;
  info->formatCode = formatCode;
  info->width = width;
  info->height = height;
  info->bitsPerPixel = bitsPerPixel;
}

bool SurfaceVideoDriver::GetCaps(VideoCaps* caps) {
  // The base fills the structure first, so that the word set below is the one that stands.
  VideoDriver::GetCaps(caps);
  if (caps) caps->caps = 0x702F;
  return true;
}

bool SurfaceVideoDriver::GetPixelFormat(platform::SurfaceFormat* out) {
  if (out) *out = pixelFormat;
  return true;
}

// ---------------------------------------------------------------------------
// Display mode and window.

bool SurfaceVideoDriver::SetDisplayMode(VideoInfo* info) {
  platform::Display* display = ModeDisplay();
  if (!display) return false;
  // A depth of -1 asks for the desktop's own depth; a 15-bit desktop counts as 16.
  if (info->bitsPerPixel == -1) {
    int32_t d = System().DesktopDepth();
    info->bitsPerPixel = d == 15 ? 16 : d;
  }
  std::vector<platform::DisplayMode> modes;
  if (!display->EnumerateModes(&modes)) {
    Shutdown();
    return false;
  }
  // Above any real distance worth taking. With an empty list it stays here, its depth bits are
  // set, and the exact-match test below fails.
  uint32_t best = 0x7FFFFFFF;
  platform::DisplayMode found;
  for (const platform::DisplayMode& m : modes) {
    uint32_t d = ModeDistance(m, info->width, info->height, info->bitsPerPixel);
    if (d < best) {
      best = d;
      found = m;
    }
  }
  const bool windowed = (info->requestFlags & kVideoFullScreen) == 0;
  // Full screen needs an exact match, distance 0. A window needs only the depth to match, as its
  // size does not have to be a display mode: 1000 x 700 x 16 passes if any 16-bit mode is listed.
  if ((best & 0x7F000000) == 0 && (best == 0 || windowed)) {
    stateFlags &= ~kVideoStateNearestMode;
  } else if ((info->requestFlags & kVideoNearestMode) && !modes.empty()) {
    // An empty list has no nearest mode; taking one would set up 0 x 0.
    width = info->width = found.width;
    height = info->height = found.height;
    bitsPerPixel = info->bitsPerPixel = found.bitsPerPixel;
    // Not known until the back buffer exists; CreateSurfaces fills it in.
    pitch = -1;
    stateFlags |= kVideoStateNearestMode;
  } else {
    ShowError(kNoModeText);
    Shutdown();
    return false;
  }
  if (!SetupWindow(info)) return false;
  // Read the flag again here rather than use windowed: SetupWindow may have turned the request
  // into a full-screen one.
  if (info->requestFlags & kVideoFullScreen) {
    // The display mode can be changed only after exclusive access has been granted, so the order
    // of these two calls matters.
    if (Ok(display->SetCooperativeLevel(info->window, platform::CooperativeLevel::kExclusiveFullScreen)) &&
        Ok(display->SetMode(info->width, info->height, info->bitsPerPixel))) {
      stateFlags |= kVideoStateFullScreen;
      return true;
    }
  } else if (Ok(display->SetCooperativeLevel(info->window, platform::CooperativeLevel::kNormal))) {
    stateFlags &= ~kVideoStateFullScreen;
    return true;
  }
  ShowError(kModeRefusedText);
  return false;
}

bool SurfaceVideoDriver::SetupWindow(VideoInfo* info) {
  platform::DisplaySystem& sys = System();
  uint32_t style = info->windowStyle;
  uint32_t exStyle = info->windowExStyle;
  if ((info->requestFlags & kVideoFullScreen) == 0) {
    int32_t d = sys.DesktopDepth();
    // A window has to live with the desktop's depth. If that differs, the request either fails or,
    // without the must-fit flag, becomes full screen, and info keeps that change for the later
    // steps.
    bool fits = info->bitsPerPixel == d || (info->bitsPerPixel == 16 && d == 15);
    if (!fits) {
      if (info->requestFlags & kVideoWindowMustFit) return false;
      info->requestFlags |= kVideoFullScreen;
    }
  }
  if (info->requestFlags & kVideoFullScreen) {
    style = FullScreenStyle();
    exStyle = kFullScreenExStyle;
    fullScreen = true;
  } else {
    fullScreen = false;
  }
  // With the keep-style request the window's style is only read, so the styles chosen above are
  // not applied.
  if (info->requestFlags & kVideoKeepStyle) {
    sys.GetWindowStyle(info->window, &style, &exStyle);
  } else {
    sys.SetWindowStyle(info->window, style, exStyle);
  }
  if ((info->requestFlags & kVideoKeepSize) == 0) sys.SetClientSize(info->window, info->width, info->height);
  sys.UpdateWindow(info->window);
  if ((info->requestFlags & kVideoNoShow) == 0) sys.ShowWindow(info->window, true);
  return true;
}

// ---------------------------------------------------------------------------
// Surfaces.

void SurfaceVideoDriver::InitSystemPalette() {
  System().SystemPalette(hardwareEntries.get());
  for (int i = 0; i < kPaletteSize; ++i) {
    const platform::PaletteEntry& e = hardwareEntries[i];
    currentPalette[i] = Colour{e.red, e.green, e.blue, 255};
  }
  for (int i = 0; i < kPaletteSize; ++i) {
    platform::PaletteEntry& e = hardwareEntries[i];
    // The first ten and last ten slots, 0 to 9 and 246 to 255, hold the system's own colours; an
    // explicit entry carries a slot number in red instead of a colour. Of the rest, 10 to 245,
    // those from 192 up are also marked reserved.
    if (i < 10 || i >= 246) {
      e = platform::PaletteEntry{static_cast<uint8_t>(i), 0, 0, platform::kPaletteExplicit};
    } else {
      e.flags = platform::kPaletteNoCollapse;
      if (i >= 192) e.flags |= platform::kPaletteReserved;
    }
  }
}

// Builds either a flip chain or a primary surface with a separate back buffer, then reads the real
// size and format back from the result. A failure can leave some surfaces in place; the drivers'
// Init and Reset call Shutdown to release them.
bool SurfaceVideoDriver::CreateSurfaces(VideoInfo* info) {
  platform::Display* display = ModeDisplay();
  if (!display) return false;
  const bool render3D = Surfaces3D(info);
  // Flipping needs full screen and a back buffer outside system memory, so this tests that two
  // flags are set and the third is clear.
  if ((info->requestFlags & (kVideoPageFlip | kVideoSystemMemory | kVideoFullScreen)) ==
      (kVideoPageFlip | kVideoFullScreen)) {
    platform::SurfaceRequest req;
    req.kind = platform::SurfaceKind::kFlipChain;
    req.renderTarget3D = render3D;
    if (!Ok(display->CreateSurface(req, &primary))) {
      ShowError(kSurfacesText);
      return false;
    }
    // The chain owns this surface, so ownedBack stays empty and back is valid only as long as
    // primary is.
    back = primary->AttachedBack();
    if (!back) {
      ShowError(kFlipBackText);
      return false;
    }
    stateFlags |= kVideoStatePageFlip;
    pageFlipping = true;
  } else {
    platform::SurfaceRequest req;
    req.kind = platform::SurfaceKind::kPrimary;
    req.renderTarget3D = render3D;
    if (!Ok(display->CreateSurface(req, &primary))) {
      ShowError(kSurfacesText);
      return false;
    }
    // The request is reused, so the 3-D setting chosen for the primary carries over to the back
    // buffer.
    req.kind = platform::SurfaceKind::kOffscreen;
    req.width = info->width;
    req.height = info->height;
    req.systemMemory = (info->requestFlags & kVideoSystemMemory) != 0;
    if (!Ok(display->CreateSurface(req, &ownedBack))) {
      ShowError(kSurfacesText);
      return false;
    }
    back = ownedBack.get();
    // In a window the primary surface is the whole screen; the clipper keeps copies inside the
    // visible part of this window.
    if ((info->requestFlags & kVideoFullScreen) == 0) {
      std::shared_ptr<platform::Clipper> clipper;
      if (!Ok(display->CreateClipper(&clipper))) return false;
      if (!Ok(clipper->SetWindow(info->window))) return false;
      if (!Ok(primary->SetClipper(clipper))) return false;
    }
    stateFlags &= ~kVideoStatePageFlip;
    pageFlipping = false;
  }
  // The surface's own values replace the requested ones, and later clipping and locking rely on
  // them.
  pitch = back->Pitch();
  width = back->Width();
  height = back->Height();
  pixelFormat = back->Format();
  bitsPerPixel = pixelFormat.bitsPerPixel;
  formatCode = DecodePixelFormat(pixelFormat);
  // Only an 8-bit palettised display needs these tables. In other formats they stay null, which
  // makes the palette calls below return false.
  if (formatCode == kFormatPalette8) {
    if (!currentPalette) currentPalette = NewPalette();
    if (!savedPalette) savedPalette = NewPalette();
    if (!hardwareEntries) hardwareEntries = std::make_unique<platform::PaletteEntry[]>(kPaletteSize);
    InitSystemPalette();
    if (!Ok(display->CreatePalette(hardwareEntries.get(), &palette))) return false;
    if (!Ok(primary->SetPalette(palette.get()))) return false;
  }
  // No 3-D device has been made on these new surfaces yet.
  stateFlags &= ~kVideoState3DDevice;
  stateFlags |= kVideoStateSurfaces;
  return true;
}

// Only surfaces that report themselves lost are restored; the first failure ends the attempt.
bool SurfaceVideoDriver::RestoreSurfaces() {
  for (platform::Surface* s : {back, primary.get()}) {
    if (s && s->IsLost() && !Ok(s->Restore())) return false;
  }
  return true;
}

bool SurfaceVideoDriver::ReleaseSurfaces() {
  // A held lock is given back while the surface still exists. Every pointer is cleared afterwards,
  // so a second call does nothing.
  if (locked && back) back->Unlock();
  back = nullptr;
  ownedBack.reset();
  primary.reset();
  palette.reset();
  currentPalette.reset();
  hardwareEntries.reset();
  pixelFormat = platform::SurfaceFormat{};
  lockedPixels = nullptr;
  locked = false;
  // A fade needs the palettes that just went.
  fadeTarget = nullptr;
  return true;
}

// ---------------------------------------------------------------------------
// Clears.

bool SurfaceVideoDriver::ClearFrontRect(VideoInfo* info, const Rect* rect) {
  if (!rect || !primary) return false;
  platform::DisplaySystem& sys = System();
  // The front surface is shared with other windows, so nothing is painted unless this one is in
  // the foreground.
  if (!sys.IsForeground(info->window)) return false;
  Rect r;
  if (!r.Intersect(*rect, FromDisplay(sys.ClientRect(info->window)))) return false;
  int32_t ox = 0, oy = 0;
  sys.ClientOrigin(info->window, &ox, &oy);
  // Clipping is done in client coordinates and only then moved to the screen: with the client
  // origin at (200, 150), the area 0, 0, 100, 50 becomes 200, 150, 300, 200.
  r.Offset(ox, oy);
  if (!Ok(primary->Fill(ToDisplay(r), 0))) return false;
  sys.UpdateWindow(info->window);
  return true;
}

bool SurfaceVideoDriver::ClearFront(VideoInfo* info) {
  Rect client = FromDisplay(System().ClientRect(info->window));
  return ClearFrontRect(info, &client);
}

bool SurfaceVideoDriver::FillBackRect(VideoInfo*, const Rect* rect, uint32_t pixel) {
  // Fills are refused while the back buffer is locked for direct pixel access.
  if (!rect || !back || locked || width < 0 || height < 0) return false;
  Rect r;
  if (!r.Intersect(*rect, Rect{0, 0, width, height})) return false;
  return Ok(back->Fill(ToDisplay(r), pixel));
}

bool SurfaceVideoDriver::FillBack(VideoInfo* info, uint32_t pixel) {
  if (locked || width < 0 || height < 0) return false;
  Rect screen{0, 0, width, height};
  return FillBackRect(info, &screen, pixel);
}

bool SurfaceVideoDriver::ClearBackRect(VideoInfo* info, const Rect* rect) { return FillBackRect(info, rect, 0); }

bool SurfaceVideoDriver::ClearBack(VideoInfo* info) { return FillBack(info, 0); }

// ---------------------------------------------------------------------------
// Back-buffer lock.

bool SurfaceVideoDriver::LockBack(VideoInfo*) {
  if (!SurfacesUsable()) return false;
  // Locks are not counted: a second call succeeds with the same pointer, and a single UnlockBack
  // ends them all.
  if (locked) return true;
  if (!back) return false;
  void* pixels = nullptr;
  int32_t rowBytes = 0;
  DisplayStatus s = back->Lock(&pixels, &rowBytes);
  if (!Ok(s)) {
    // A lost surface is restored before the second try; after other errors the lock is simply
    // tried once more.
    if (s == DisplayStatus::kSurfaceLost && !RestoreSurfaces()) return false;
    if (!Ok(back->Lock(&pixels, &rowBytes))) return false;
  }
  // The row length can change from lock to lock, so take it from here and not from an earlier
  // call.
  pitch = rowBytes;
  height = back->Height();
  width = back->Width();
  lockedPixels = pixels;
  locked = true;
  return true;
}

bool SurfaceVideoDriver::UnlockBack(VideoInfo*) {
  if (!SurfacesUsable()) return false;
  // If the unlock is refused, the lock state is kept, so the call can be repeated. Unlocking when
  // nothing is locked succeeds.
  if (locked && back && !Ok(back->Unlock())) return false;
  lockedPixels = nullptr;
  locked = false;
  return true;
}

// The pointer is good only until UnlockBack. Without a lock the caller gets null and false.
bool SurfaceVideoDriver::GetSurfacePointer(void** out) {
  if (!SurfacesUsable() || !out) return false;
  if (!locked) {
    *out = nullptr;
    return false;
  }
  *out = lockedPixels;
  return true;
}

// On false, this and the getters below leave *out untouched.
bool SurfaceVideoDriver::GetPitch(int32_t* out) {
  if (!SurfacesUsable() || !out) return false;
  *out = pitch;
  return true;
}

bool SurfaceVideoDriver::GetWidth(int32_t* out) {
  if (!SurfacesUsable() || !out) return false;
  *out = width;
  return true;
}

bool SurfaceVideoDriver::GetHeight(int32_t* out) {
  if (!SurfacesUsable() || !out) return false;
  *out = height;
  return true;
}

bool SurfaceVideoDriver::GetBitsPerPixel(int32_t* out) {
  if (!SurfacesUsable() || !out) return false;
  *out = bitsPerPixel;
  return true;
}

bool SurfaceVideoDriver::GetFormatCode(int32_t* out) {
  if (!SurfacesUsable() || !out) return false;
  *out = formatCode;
  return true;
}

// ---------------------------------------------------------------------------
// Presentation.

bool SurfaceVideoDriver::Present(VideoInfo* info, int32_t count, DirtyRect* entries, bool waitVBlank) {
  if (!back || !primary) return false;
  // Waiting colours go out before the picture, so that both change together.
  if (palettePending) {
    if (palette && hardwareEntries) palette->SetEntries(pendingFirst, pendingCount, hardwareEntries.get() + pendingFirst);
    palettePending = false;
  }
  // A flip shows the whole back buffer, so the dirty entries and the wait flag play no part on
  // this path.
  if (stateFlags & kVideoStatePageFlip) {
    // A refused flip showed nothing, so it must not count as presented.
    DisplayStatus s = primary->Flip();
    if (s == DisplayStatus::kSurfaceLost) return RestoreSurfaces();
    return Ok(s);
  }
  platform::DisplaySystem& sys = System();
  Rect client = FromDisplay(sys.ClientRect(info->window));
  // Nothing outside the back buffer can be copied, even when the window is larger than it.
  client.Intersect(client, Rect{0, 0, width, height});
  if (client.top > client.bottom || client.left > client.right) return false;
  int32_t ox = 0, oy = 0;
  sys.ClientOrigin(info->window, &ox, &oy);
  if (waitVBlank && directDraw) directDraw->WaitForVerticalBlank();
  // Null entries copy nothing, yet the call still succeeds.
  for (int32_t i = 0; entries && i < count; ++i) {
    const DirtyRect& e = entries[i];
    // A delayed entry is skipped because an enclosing entry already copies its area.
    if (e.framesLeft == 0 || e.delay != 0) continue;
    Rect r;
    if (!r.Intersect(e.rect, client)) continue;
    Rect dest = r;
    // The source stays in client coordinates, which match the back buffer; only the destination
    // moves to the window's place on the screen.
    dest.Offset(ox, oy);
    DisplayStatus s = primary->Blit(ToDisplay(dest), back, ToDisplay(r));
    if (s == DisplayStatus::kSurfaceLost) return RestoreSurfaces();
    if (!Ok(s)) return false;
  }
  primary->Commit();
  return true;
}

// ---------------------------------------------------------------------------
// Palette.

Colour* SurfaceVideoDriver::GetPalette() {
  // While a change waits for the next present the hardware still holds the
  // old colours; reading them back would undo the change.
  if (!palettePending && palette && hardwareEntries && currentPalette &&
      Ok(palette->GetEntries(0, kPaletteSize, hardwareEntries.get()))) {
    for (int i = 0; i < kPaletteSize; ++i) {
      const platform::PaletteEntry& e = hardwareEntries[i];
      currentPalette[i] = Colour{e.red, e.green, e.blue, 255};
    }
  }
  return currentPalette.get();
}

// Changes both tables but leaves the display alone until Present, or until ApplyHardwareEntries. A
// null entries pointer is accepted only with a count of 0.
bool SurfaceVideoDriver::SetPaletteDeferred(int32_t first, int32_t count, const Colour* entries) {
  if (!hardwareEntries || !currentPalette || !PaletteRangeOk(first, count) || (count > 0 && !entries)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const Colour& c = entries[i];
    currentPalette[first + i] = c;
    platform::PaletteEntry& h = hardwareEntries[first + i];
    // Only the colour is replaced; the entry's flags from InitSystemPalette must survive.
    h.red = c.red;
    h.green = c.green;
    h.blue = c.blue;
  }
  pendingFirst = first;
  pendingCount = count;
  palettePending = true;
  return true;
}

bool SurfaceVideoDriver::FillPaletteDeferred(int32_t first, int32_t count, Colour colour) {
  if (!hardwareEntries || !currentPalette || !PaletteRangeOk(first, count)) return false;
  for (int32_t i = first; i < first + count; ++i) {
    currentPalette[i] = colour;
    hardwareEntries[i].red = colour.red;
    hardwareEntries[i].green = colour.green;
    hardwareEntries[i].blue = colour.blue;
  }
  pendingFirst = first;
  pendingCount = count;
  palettePending = true;
  return true;
}

// Expects a range that a deferred call has just checked and stored. If the display refuses it,
// palettePending stays set and the next Present tries again; without a palette object there is
// nothing to write and the call succeeds.
bool SurfaceVideoDriver::ApplyHardwareEntries(int32_t first, int32_t count) {
  if (palette && !Ok(palette->SetEntries(first, count, hardwareEntries.get() + first))) return false;
  palettePending = false;
  return true;
}

bool SurfaceVideoDriver::SetPalette(int32_t first, int32_t count, const Colour* entries) {
  if (!SetPaletteDeferred(first, count, entries)) return false;
  return ApplyHardwareEntries(first, count);
}

bool SurfaceVideoDriver::FillPalette(int32_t first, int32_t count, Colour colour) {
  if (!FillPaletteDeferred(first, count, colour)) return false;
  return ApplyHardwareEntries(first, count);
}

bool SurfaceVideoDriver::StartPaletteFade(const Colour* target) {
  // Without a palettised display there is nothing to fade.
  if (!target || !currentPalette || !hardwareEntries) return false;
  // Only the pointer is kept, so the caller's table must stay alive and unchanged until the fade
  // ends.
  fadeTarget = target;
  return true;
}

// Moves each colour one step toward the target, so it has to be called repeatedly, with a Present
// after each call to show the result.
void SurfaceVideoDriver::UpdatePaletteFade(VideoInfo*) {
  if (!fadeTarget) return;
  if (!currentPalette || !hardwareEntries) {
    fadeTarget = nullptr;
    return;
  }
  // A step of at least 1 avoids a division by zero and guarantees progress.
  const int32_t step = std::max(fadeStep, 1);
  // Enough updates for the largest difference plus one that finds nothing to do. With step 16 the
  // limit is 15 + 2 = 17: a difference of 255 takes 15 full steps and one short one, and the 17th
  // update sees no change.
  const int limit = 255 / step + 2;
  int& counter = FadeCounter();
  ++counter;
  bool differed = false;
  auto move = [&](uint8_t& current, uint8_t target, uint8_t& hardware) {
    if (current == target) return;
    differed = true;
    int d = static_cast<int>(target) - current;
    // The last short distance is jumped, so the value neither overshoots nor wraps: with step 16,
    // 250 goes straight to 255, while 100 on its way to 40 goes to 84.
    if (std::abs(d) < step) {
      current = target;
    } else {
      current = static_cast<uint8_t>(current + (d > 0 ? step : -step));
    }
    hardware = current;
  };
  // Entries 0 and 255 are left as they are, and alpha is not faded.
  for (int i = 1; i <= 254; ++i) {
    Colour& c = currentPalette[i];
    const Colour& t = fadeTarget[i];
    platform::PaletteEntry& h = hardwareEntries[i];
    move(c.red, t.red, h.red);
    move(c.green, t.green, h.green);
    move(c.blue, t.blue, h.blue);
  }
  // The counter is shared beyond this object, so it is put back to zero for the next fade.
  if (!differed || counter >= limit) {
    counter = 0;
    fadeTarget = nullptr;
  }
  // Matches the loop above: 254 entries starting at 1.
  pendingFirst = 1;
  pendingCount = 254;
  palettePending = true;
}

// ---------------------------------------------------------------------------
// Text on surfaces. Our displays have no device context for text, so these
// take the path of a refused context.

bool SurfaceVideoDriver::GetFrontDC(DeviceContextHandle* out) {
  // The tests run from left to right, so a missing surface or a null out gives false before any
  // call is made.
  return primary && out && Ok(primary->GetDC(out));
}

bool SurfaceVideoDriver::GetBackDC(DeviceContextHandle* out) { return back && out && Ok(back->GetDC(out)); }

bool SurfaceVideoDriver::ReleaseFrontDC(const DeviceContextHandle* dc) {
  return primary && dc && Ok(primary->ReleaseDC(*dc));
}

bool SurfaceVideoDriver::ReleaseBackDC(const DeviceContextHandle* dc) { return back && dc && Ok(back->ReleaseDC(*dc)); }

bool SurfaceVideoDriver::DrawText(int32_t, int32_t, const char* text, const Colour*, const TextFont*, const Rect*) {
  DeviceContextHandle dc = nullptr;
  if (!text || !back || !Ok(back->GetDC(&dc))) return false;
  // A context that was granted is handed back at once, so the surface is not left holding it.
  back->ReleaseDC(dc);
  return true;
}

bool SurfaceVideoDriver::DrawChar(int32_t, int32_t, uint16_t, const Colour*, const TextFont*, const Rect*) {
  DeviceContextHandle dc = nullptr;
  // Unlike DrawText there is no text pointer to check; only the back buffer and its context decide
  // the result.
  if (!back || !Ok(back->GetDC(&dc))) return false;
  back->ReleaseDC(dc);
  return true;
}
