#include "platform/display/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/pixel_copy.h"

namespace platform {

struct SdlDisplaySystem::State {
  SDL_Window* ownWindow = nullptr;  // made here when the caller had none
  SDL_Window* window = nullptr;     // the window pictures go to
  int32_t logicalWidth = 0;
  int32_t logicalHeight = 0;
  bool fullScreen = false;
  DisplayMode mode;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  MemorySurface* lastPrimary = nullptr;
  std::vector<uint32_t> converted;
  int videoUsers = 0;
  PresentPath preferred = PresentPath::kAuto;
  ActivePath active = ActivePath::kNone;
  // The window shows with its first picture rather than empty before it.
  bool showPending = false;

  // The surface path.
  bool surfaceRefused = false;  // the window has no surface; said once
  int scale = 1;                // whole-number factor of the picture in the window
  int offsetX = 0;              // where the picture starts in the window
  int offsetY = 0;
  int surfaceWidth = 0;  // the window surface the last picture went to
  int surfaceHeight = 0;
  std::vector<SDL_Rect> updateRects;

  // The renderer path.
  SDL_Renderer* renderer = nullptr;
  bool ownRenderer = false;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  Uint32 textureFormat = 0;
  SDL_Rect target{0, 0, 0, 0};  // where the picture is drawn in the output
  bool vsyncUsable = false;     // the renderer can wait for the vertical blank
  bool vsyncOn = false;
  bool waitNextPresent = false;  // a vertical-blank wait asked vsync of the next present
  int vsyncProbes = 0;           // presents timed to see whether vsync waits at all
  int vsyncFast = 0;             // ...and those that returned well inside one refresh

  // Timed vertical-blank waits.
  int64_t refreshEpoch = -1;
};

namespace {

constexpr int kMaxWindowScale = 8;
constexpr int kVsyncProbes = 8;

std::atomic<bool> g_connection_lost{false};

bool Lost() { return g_connection_lost.load(std::memory_order_relaxed); }

int64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void SleepUntilUs(int64_t us) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(us / 1000000);
  t.tv_nsec = static_cast<long>((us % 1000000) * 1000);
  // A signal ends the wait early; the frame that follows is a little early,
  // which is better than ignoring a request to stop.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

void SizeWindow(SDL_Window* w, int32_t width, int32_t height);
void DestroyRenderer(SdlDisplaySystem::State& st);

// Sleeps until the next refresh of the window's display (60 a second when
// it reports no rate).
void WaitForNextRefresh(SdlDisplaySystem::State& st) {
  int hz = 0;
  SDL_DisplayMode dm{};
  const int index = st.window ? SDL_GetWindowDisplayIndex(st.window) : 0;
  if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &dm) == 0) hz = dm.refresh_rate;
  const int64_t period = RefreshPeriodUs(hz);
  const int64_t now = NowUs();
  if (st.refreshEpoch < 0) st.refreshEpoch = now;
  SleepUntilUs(NextRefreshUs(now, st.refreshEpoch, period));
}
bool EnsureRenderer(SdlDisplaySystem::State& st, SDL_Window* win);

void FixedSystemPalette(PaletteEntry out[256]) {
  for (int i = 0; i < 256; ++i) {
    out[i] = PaletteEntry{static_cast<uint8_t>((i & 7) * 36), static_cast<uint8_t>(((i >> 3) & 7) * 36),
                          static_cast<uint8_t>((i >> 6) * 85), 0};
  }
}

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

PixelLayout LayoutOf(const SurfaceFormat& f) {
  if (f.paletteIndexed8) return PixelLayout::kOther;
  if (f.bitsPerPixel == 16) return f.greenMask == 0x3E0 ? PixelLayout::kRgb555 : PixelLayout::kRgb565;
  if (f.bitsPerPixel == 32 && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF) {
    return PixelLayout::kXrgb8888;
  }
  return PixelLayout::kOther;
}

PixelLayout LayoutOf(Uint32 sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB565: return PixelLayout::kRgb565;
    case SDL_PIXELFORMAT_RGB555: return PixelLayout::kRgb555;
    case SDL_PIXELFORMAT_RGB888:  // SDL's name for 32-bit XRGB
    case SDL_PIXELFORMAT_ARGB8888: return PixelLayout::kXrgb8888;
    default: return PixelLayout::kOther;
  }
}

Uint32 SdlFormatFor(const SurfaceFormat& f) {
  if (f.paletteIndexed8) return SDL_PIXELFORMAT_ARGB8888;
  if (f.bitsPerPixel == 16) return f.greenMask == 0x3E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
  if (f.bitsPerPixel == 24) return SDL_PIXELFORMAT_RGB24;
  return SDL_PIXELFORMAT_ARGB8888;
}

DisplayRect ClipTo(DisplayRect r, int32_t w, int32_t h) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  return r;
}

// The source pixels of r in a layout the copies understand: the surface's
// own rows, or (8-bit palettised pictures) 32-bit colours converted through
// the palette into `scratch`.
const uint8_t* SourceRows(const MemorySurface& surface, const DisplayRect& r, std::vector<uint32_t>& scratch,
                          int* pitch, PixelLayout* layout) {
  const SurfaceFormat f = surface.Format();
  const uint8_t* pixels = surface.Pixels();
  if (!f.paletteIndexed8) {
    *pitch = surface.Pitch();
    *layout = LayoutOf(f);
    return pixels + static_cast<size_t>(r.top) * surface.Pitch() + static_cast<size_t>(r.left) * surface.BytesPerPixel();
  }
  const MemoryPalette* pal = surface.AttachedPalette();
  const int w = r.Width(), h = r.Height();
  scratch.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(r.top + y) * surface.Pitch() + r.left;
    for (int x = 0; x < w; ++x) {
      PaletteEntry e = pal ? pal->Entries()[row[x]] : PaletteEntry{row[x], row[x], row[x], 0};
      scratch[static_cast<size_t>(y) * w + x] = 0xFF000000u | e.red << 16 | e.green << 8 | e.blue;
    }
  }
  *pitch = w * 4;
  *layout = PixelLayout::kXrgb8888;
  return reinterpret_cast<const uint8_t*>(scratch.data());
}

// ---- the surface path ----

// Copies r of the picture into the window surface at the state's scale and
// offset. Pairs of formats the fast copies do not know go through SDL's
// converter at the picture's size first.
void CopyIntoWindow(SdlDisplaySystem::State& st, const MemorySurface& surface, const DisplayRect& r,
                    SDL_Surface* ws) {
  int srcPitch = 0;
  PixelLayout from = PixelLayout::kOther;
  const uint8_t* src = SourceRows(surface, r, st.converted, &srcPitch, &from);
  const PixelLayout to = LayoutOf(ws->format->format);
  const int bpp = ws->format->BytesPerPixel;
  auto* dst = static_cast<uint8_t*>(ws->pixels) + static_cast<ptrdiff_t>(st.offsetY + r.top * st.scale) * ws->pitch +
              static_cast<ptrdiff_t>(st.offsetX + r.left * st.scale) * bpp;
  if (CopyScaled(src, srcPitch, from, dst, ws->pitch, to, r.Width(), r.Height(), st.scale)) return;
  // A window in a format of its own: converted at the picture's size, then
  // repeated.
  const Uint32 srcFormat = SdlFormatFor(surface.Format());
  if (st.scale == 1) {
    SDL_ConvertPixels(r.Width(), r.Height(), srcFormat, src, srcPitch, ws->format->format, dst, ws->pitch);
    return;
  }
  std::vector<uint8_t> row(static_cast<size_t>(r.Width()) * bpp);
  for (int y = 0; y < r.Height(); ++y) {
    SDL_ConvertPixels(r.Width(), 1, srcFormat, src + static_cast<ptrdiff_t>(y) * srcPitch, srcPitch,
                      ws->format->format, row.data(), static_cast<int>(row.size()));
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * st.scale * ws->pitch;
    for (int x = 0; x < r.Width(); ++x) {
      for (int k = 0; k < st.scale; ++k) std::memcpy(out + (x * st.scale + k) * bpp, row.data() + x * bpp, bpp);
    }
    for (int k = 1; k < st.scale; ++k) {
      std::memcpy(out + static_cast<ptrdiff_t>(k) * ws->pitch, out, static_cast<size_t>(r.Width()) * st.scale * bpp);
    }
  }
}

// False when the window has no surface to draw into.
bool PresentToWindowSurface(SdlDisplaySystem::State& st, SDL_Window* win, const MemorySurface& surface,
                            const std::vector<DisplayRect>& changed, bool whole) {
  SDL_Surface* ws = SDL_GetWindowSurface(win);
  if (!ws || !ws->pixels) return false;
  const int lw = surface.Width(), lh = surface.Height();
  if (lw <= 0 || lh <= 0) return true;
  const int scale = std::clamp(std::min(ws->w / lw, ws->h / lh), 1, kMaxWindowScale);
  const int ox = std::max((ws->w - lw * scale) / 2, 0);
  const int oy = std::max((ws->h - lh * scale) / 2, 0);
  if (scale != st.scale || ox != st.offsetX || oy != st.offsetY || ws->w != st.surfaceWidth ||
      ws->h != st.surfaceHeight || st.active != SdlDisplaySystem::ActivePath::kSurface) {
    whole = true;
  }
  st.scale = scale;
  st.offsetX = ox;
  st.offsetY = oy;
  st.surfaceWidth = ws->w;
  st.surfaceHeight = ws->h;
  st.active = SdlDisplaySystem::ActivePath::kSurface;
  // A picture smaller than the window could scale to leaves borders, which
  // must not show what was there before.
  const bool borders = lw * scale != ws->w || lh * scale != ws->h;
  if (!whole && changed.empty()) return true;
  if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
  st.updateRects.clear();
  if (whole && borders) SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
  auto copy = [&](const DisplayRect& area) {
    DisplayRect r = ClipTo(area, lw, lh);
    if (r.Empty()) return;
    CopyIntoWindow(st, surface, r, ws);
    st.updateRects.push_back(SDL_Rect{ox + r.left * scale, oy + r.top * scale, r.Width() * scale, r.Height() * scale});
  };
  if (whole || surface.Format().paletteIndexed8) {
    // A palette change recolours every pixel.
    copy(DisplayRect{0, 0, lw, lh});
  } else {
    for (const DisplayRect& r : changed) copy(r);
  }
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  if (whole && borders) {
    st.updateRects.assign(1, SDL_Rect{0, 0, ws->w, ws->h});
  }
  if (st.updateRects.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(win, st.updateRects.data(), static_cast<int>(st.updateRects.size())) == 0;
}

// ---- the renderer path ----

void DestroyRenderer(SdlDisplaySystem::State& st) {
  if (!Lost()) {
    if (st.texture) SDL_DestroyTexture(st.texture);
    if (st.renderer && st.ownRenderer) SDL_DestroyRenderer(st.renderer);
  }
  st.texture = nullptr;
  st.renderer = nullptr;
  st.ownRenderer = false;
  st.vsyncUsable = st.vsyncOn = st.waitNextPresent = false;
  st.vsyncProbes = st.vsyncFast = 0;
}

bool EnsureRenderer(SdlDisplaySystem::State& st, SDL_Window* win) {
  if (st.renderer) return true;
  st.renderer = SDL_GetRenderer(win);
  if (!st.renderer) {
    st.renderer = SDL_CreateRenderer(win, -1, 0);
    if (!st.renderer) st.renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    st.ownRenderer = st.renderer != nullptr;
  }
  if (!st.renderer) return false;
  // Whether the renderer can wait for the vertical blank at all; it waits
  // only for presents that asked for it.
  st.vsyncUsable = SDL_RenderSetVSync(st.renderer, 1) == 0;
  if (st.vsyncUsable) SDL_RenderSetVSync(st.renderer, 0);
  st.vsyncOn = false;
  st.vsyncProbes = st.vsyncFast = 0;
  return true;
}

// Where the picture goes in the renderer's output: as large as its shape
// allows in full screen, a whole multiple of its size in a window.
SDL_Rect TargetRect(const SdlDisplaySystem::State& st, int ow, int oh) {
  const int tw = st.textureWidth, th = st.textureHeight;
  if (tw <= 0 || th <= 0 || ow <= 0 || oh <= 0) return SDL_Rect{0, 0, ow, oh};
  int w, h;
  if (st.fullScreen) {
    if (static_cast<int64_t>(ow) * th <= static_cast<int64_t>(oh) * tw) {
      w = ow;
      h = static_cast<int>(static_cast<int64_t>(th) * ow / tw);
    } else {
      h = oh;
      w = static_cast<int>(static_cast<int64_t>(tw) * oh / th);
    }
  } else {
    const int s = std::max(1, std::min(ow / tw, oh / th));
    w = tw * s;
    h = th * s;
  }
  return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

void DrawTexture(SdlDisplaySystem::State& st) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(st.renderer, &ow, &oh) != 0) return;
  st.target = TargetRect(st, ow, oh);
  SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
  SDL_RenderClear(st.renderer);
  SDL_RenderCopy(st.renderer, st.texture, nullptr, &st.target);
}

void PresentThroughRenderer(SdlDisplaySystem::State& st, SDL_Window* win, const MemorySurface& surface,
                            const std::vector<DisplayRect>& changed, bool whole) {
  if (!EnsureRenderer(st, win)) return;
  const Uint32 fmt = SdlFormatFor(surface.Format());
  if (!st.texture || st.textureWidth != surface.Width() || st.textureHeight != surface.Height() ||
      st.textureFormat != fmt) {
    if (st.texture) SDL_DestroyTexture(st.texture);
    st.texture = SDL_CreateTexture(st.renderer, fmt, SDL_TEXTUREACCESS_STREAMING, surface.Width(), surface.Height());
    if (!st.texture) return;
    st.textureWidth = surface.Width();
    st.textureHeight = surface.Height();
    st.textureFormat = fmt;
    whole = true;
  }
  if (st.active != SdlDisplaySystem::ActivePath::kRenderer) whole = true;
  st.active = SdlDisplaySystem::ActivePath::kRenderer;
  const bool wait = st.waitNextPresent;
  st.waitNextPresent = false;
  if (!whole && changed.empty()) {
    // Nothing to show, but the caller still waits for the refresh.
    if (wait) WaitForNextRefresh(st);
    return;
  }
  auto upload = [&](const DisplayRect& area) {
    DisplayRect r = ClipTo(area, surface.Width(), surface.Height());
    if (r.Empty()) return;
    SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    int pitch = 0;
    PixelLayout layout;
    const uint8_t* src = SourceRows(surface, r, st.converted, &pitch, &layout);
    SDL_UpdateTexture(st.texture, &sr, src, pitch);
  };
  if (whole || surface.Format().paletteIndexed8) {
    upload(DisplayRect{0, 0, surface.Width(), surface.Height()});
  } else {
    for (const DisplayRect& r : changed) upload(r);
  }
  DrawTexture(st);
  if (st.vsyncUsable && wait != st.vsyncOn) {
    SDL_RenderSetVSync(st.renderer, wait ? 1 : 0);
    st.vsyncOn = wait;
  }
  const int64_t before = NowUs();
  SDL_RenderPresent(st.renderer);
  if (st.vsyncOn && st.vsyncProbes < kVsyncProbes) {
    // Some drivers accept vsync and never wait (a virtual display, a
    // software GL): presents that come back well inside one refresh mean the
    // waits must be timed by us.
    if (NowUs() - before < RefreshPeriodUs(0) / 4) ++st.vsyncFast;
    if (++st.vsyncProbes == kVsyncProbes && st.vsyncFast > kVsyncProbes / 2) {
      SDL_RenderSetVSync(st.renderer, 0);
      st.vsyncOn = false;
      st.vsyncUsable = false;
    }
  }
}

// ---- the display ----

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(SdlDisplaySystem* system) : system_(system) {
    SdlDisplaySystem::State& st = system_->GetState();
    // The window surface as SDL's own shared-memory image: the accelerated
    // form would bring a GL context (and its threads) to every window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      ++st.videoUsers;
      ok_ = true;
    }
  }
  ~SdlDisplay() override {
    SdlDisplaySystem::State& st = system_->GetState();
    // Releasing the display gives the desktop back.
    if (st.window && st.fullScreen && !Lost()) SDL_SetWindowFullscreen(st.window, 0);
    st.fullScreen = false;
    st.mode = DisplayMode{};
    DestroyRenderer(st);
    st.active = SdlDisplaySystem::ActivePath::kNone;
    if (ok_ && --st.videoUsers == 0) {
      if (st.ownWindow && !Lost()) SDL_DestroyWindow(st.ownWindow);
      st.ownWindow = nullptr;
      st.window = nullptr;
      st.showPending = false;
    }
    // SDL's video stays up for the rest of the process: a driver may be
    // created again (a new start-up), and the window layer owns SDL's life.
  }
  bool Valid() const { return ok_; }

  bool Has3D() const override { return true; }
  bool HasVersion4() const override { return true; }
  Device3DCaps Caps3D() const override { return Device3DCaps{}; }

  bool EnumerateModes(std::vector<DisplayMode>* out) override {
    // The picture is scaled to the screen, so every mode of the list can be
    // shown whatever the monitor runs at.
    out->clear();
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}) {
      for (int b : {8, 16, 32}) out->push_back(DisplayMode{w, h, b});
    }
    return true;
  }

  DisplayStatus SetCooperativeLevel(NativeWindow window, CooperativeLevel level) override {
    if (Lost()) return DisplayStatus::kFailed;
    auto* w = static_cast<SDL_Window*>(system_->Resolve(window));
    if (!w) return DisplayStatus::kFailed;
    SdlDisplaySystem::State& st = system_->GetState();
    bool full = level == CooperativeLevel::kExclusiveFullScreen;
    // Full screen draws through the renderer; made now, while the window is
    // still hidden, since a GL renderer re-creates its window.
    if (full) EnsureRenderer(st, w);
    if (SDL_SetWindowFullscreen(w, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return DisplayStatus::kFailed;
    bool left = st.fullScreen && !full;
    st.fullScreen = full;
    if (!full) st.mode = DisplayMode{};
    // Back from full screen: the window takes the game's size again.
    if (left) SizeWindow(w, st.logicalWidth, st.logicalHeight);
    return DisplayStatus::kOk;
  }

  DisplayStatus SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) override {
    if (width <= 0 || height <= 0) return DisplayStatus::kFailed;
    SdlDisplaySystem::State& st = system_->GetState();
    st.mode = DisplayMode{width, height, bitsPerPixel};
    st.logicalWidth = width;
    st.logicalHeight = height;
    return DisplayStatus::kOk;
  }

  DisplayStatus WaitForVerticalBlank() override {
    if (Lost()) return DisplayStatus::kOk;
    SdlDisplaySystem::State& st = system_->GetState();
    const bool renderer = st.renderer && (st.fullScreen || st.active == SdlDisplaySystem::ActivePath::kRenderer);
    if (renderer && st.vsyncUsable) {
      // The renderer waits in the present that follows.
      st.waitNextPresent = true;
      return DisplayStatus::kOk;
    }
    WaitForNextRefresh(st);
    return DisplayStatus::kOk;
  }

  DisplayStatus CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* out) override {
    SdlDisplaySystem::State& st = system_->GetState();
    int32_t w = st.logicalWidth, h = st.logicalHeight, d = 16;
    if (st.fullScreen && st.mode.width > 0) {
      w = st.mode.width;
      h = st.mode.height;
      d = st.mode.bitsPerPixel;
    }
    if ((w <= 0 || h <= 0) && st.window && !Lost()) {
      // A window that kept its own size: its client area.
      SDL_GetWindowSize(st.window, &w, &h);
    }
    if ((request.kind == SurfaceKind::kPrimary || request.kind == SurfaceKind::kFlipChain) && (w <= 0 || h <= 0)) {
      return DisplayStatus::kFailed;
    }
    DisplayStatus s = CreateMemorySurface(system_, request, w, h, d, out);
    if (s == DisplayStatus::kOk && (request.kind == SurfaceKind::kPrimary || request.kind == SurfaceKind::kFlipChain)) {
      st.lastPrimary = static_cast<MemorySurface*>(out->get());
    }
    return s;
  }

  DisplayStatus CreatePalette(const PaletteEntry* entries, std::unique_ptr<Palette>* out) override {
    *out = std::make_unique<MemoryPalette>(system_, entries);
    return DisplayStatus::kOk;
  }

  DisplayStatus CreateClipper(std::shared_ptr<Clipper>* out) override {
    *out = std::make_shared<MemoryClipper>(system_);
    return DisplayStatus::kOk;
  }

 private:
  SdlDisplaySystem* system_;
  bool ok_ = false;
};

// A window shows the picture at a whole multiple of its size, as large as
// the screen allows.
void SizeWindow(SDL_Window* w, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || Lost()) return;
  int scale = 1;
  SDL_Rect usable;
  int display = SDL_GetWindowDisplayIndex(w);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0) {
    scale = std::clamp(std::min(usable.w / width, usable.h / height), 1, kMaxWindowScale);
  }
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w, &cw, &ch);
  // Asking for the size it has would still wait on the window manager.
  if (cw != width * scale || ch != height * scale) SDL_SetWindowSize(w, width * scale, height * scale);
}

// ---- the display connection ----

// The X library's hooks, looked up in the copy SDL loaded, so that nothing
// here links the X library itself (and a Wayland session needs none).
using IoErrorHandler = int (*)(void* display);
using IoErrorExitHandler = void (*)(void* display, void* data);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(void* display, IoErrorExitHandler, void* data);

int OnIoError(void*) {
  g_connection_lost.store(true);
  return 0;
}

void OnIoErrorExit(void*, void*) {
  // Returning (instead of the library's exit) keeps the program in charge:
  // it ends through its own destroy path, without touching the display.
  g_connection_lost.store(true);
}

int OnIoErrorNoReturn(void*) {
  // An X library without an exit hook exits once this returns, and its exit
  // would run destructors that wait on the dead connection for good. End at
  // once instead, with the code of a lost display.
  _exit(3);
}

}  // namespace

int64_t RefreshPeriodUs(int refreshHz) {
  // Rates outside what screens offer are taken as unknown.
  if (refreshHz < 20 || refreshHz > 1000) refreshHz = 60;
  return (1000000 + refreshHz / 2) / refreshHz;
}

int64_t NextRefreshUs(int64_t nowUs, int64_t epochUs, int64_t periodUs) {
  if (periodUs <= 0) return nowUs;
  int64_t since = nowUs - epochUs;
  // floor division, so that an epoch in the future still gives a refresh
  // after now.
  int64_t k = since >= 0 ? since / periodUs : -((-since + periodUs - 1) / periodUs);
  return epochUs + (k + 1) * periodUs;
}

void WatchDisplayConnection(NativeWindow window) {
  static bool installed = false;
  if (installed || !window) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
  auto setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
  if (!setHandler) return;
  installed = true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  void* display = nullptr;
  if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) && info.subsystem == SDL_SYSWM_X11) {
    display = info.info.x11.display;
  }
  if (setExitHandler && display) {
    setHandler(&OnIoError);
    setExitHandler(display, &OnIoErrorExit, nullptr);
  } else {
    setHandler(&OnIoErrorNoReturn);
  }
}

bool DisplayConnectionLost() { return Lost(); }

SdlDisplaySystem::SdlDisplaySystem() : state_(std::make_unique<State>()) {}

SdlDisplaySystem::~SdlDisplaySystem() = default;

SdlDisplaySystem& SdlDisplaySystem::Instance() {
  // Never destroyed: SDL may already be shut down when statics go.
  static SdlDisplaySystem* instance = new SdlDisplaySystem();
  return *instance;
}

void SdlDisplaySystem::SetPresentPath(PresentPath path) { state_->preferred = path; }

SdlDisplaySystem::ActivePath SdlDisplaySystem::GetActivePath() const { return state_->active; }

int SdlDisplaySystem::GetWindowScale() const { return state_->scale; }

void* SdlDisplaySystem::Resolve(NativeWindow window) {
  State& st = *state_;
  void* found = resolver_ ? resolver_(window) : nullptr;
  if (!found && window) found = window;
  if (!found && st.window) found = st.window;
  if (!found) {
    if (!st.ownWindow && VideoUp() && !Lost()) {
      st.ownWindow = SDL_CreateWindow("Wendel Tales", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                      SDL_WINDOW_HIDDEN);
    }
    found = st.ownWindow;
  }
  if (found && found != st.window) {
    // Another window: the renderer and texture of the old one do not apply.
    DestroyRenderer(st);
    st.active = ActivePath::kNone;
    st.surfaceRefused = false;
    st.showPending = false;
    st.window = static_cast<SDL_Window*>(found);
  }
  return found;
}

bool SdlDisplaySystem::EnumerateDevices(std::vector<DisplayDevice>* out) {
  out->clear();
  bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!started) return false;
  int n = SDL_GetNumVideoDisplays();
  const char* driver = SDL_GetCurrentVideoDriver();
  for (int i = 0; i < n; ++i) {
    DisplayDevice d;
    d.index = i;
    d.primary = i == 0;
    const char* name = SDL_GetDisplayName(i);
    d.description = name ? name : "";
    d.driverName = driver ? driver : "";
    out->push_back(d);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return n > 0;
}

std::unique_ptr<Display> SdlDisplaySystem::CreateDisplay(const DisplayDevice*) {
  auto d = std::make_unique<SdlDisplay>(this);
  if (!d->Valid()) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return nullptr;
  }
  return d;
}

void SdlDisplaySystem::SystemPalette(PaletteEntry out[256]) { FixedSystemPalette(out); }

void SdlDisplaySystem::ShowWindow(NativeWindow window, bool show) {
  if (Lost()) return;
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return;
  State& st = *state_;
  if (show) {
    // Mapped with its first picture, so that it never shows empty.
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) st.showPending = true;
  } else {
    st.showPending = false;
    SDL_HideWindow(w);
  }
}

void SdlDisplaySystem::SetWindowStyle(NativeWindow, uint32_t style, uint32_t exStyle) {
  state_->style = style;
  state_->exStyle = exStyle;
}

void SdlDisplaySystem::GetWindowStyle(NativeWindow, uint32_t* style, uint32_t* exStyle) {
  *style = state_->style;
  *exStyle = state_->exStyle;
}

void SdlDisplaySystem::SetClientSize(NativeWindow window, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  State& st = *state_;
  st.logicalWidth = width;
  st.logicalHeight = height;
  if (Lost()) return;
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return;
  if (!st.fullScreen) SizeWindow(w, width, height);
}

DisplayRect SdlDisplaySystem::ClientRect(NativeWindow window) {
  State& st = *state_;
  if (st.logicalWidth > 0) return DisplayRect{0, 0, st.logicalWidth, st.logicalHeight};
  int w = 0, h = 0;
  if (Lost()) return DisplayRect{};
  if (auto* win = static_cast<SDL_Window*>(Resolve(window))) SDL_GetWindowSize(win, &w, &h);
  return DisplayRect{0, 0, w, h};
}

void SdlDisplaySystem::ClientOrigin(NativeWindow, int32_t* x, int32_t* y) {
  // The visible surface is the window's own content.
  *x = 0;
  *y = 0;
}

bool SdlDisplaySystem::IsForeground(NativeWindow window) {
  if (Lost()) return false;
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return false;
  // A window about to be shown with its first picture comes to the front.
  if (state_->showPending) return true;
  Uint32 flags = SDL_GetWindowFlags(w);
  if (flags & SDL_WINDOW_HIDDEN) return false;
  // Without a window manager nothing ever holds the focus; a shown window
  // then counts as the foreground.
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 || SDL_GetKeyboardFocus() == nullptr;
}

void SdlDisplaySystem::UpdateWindow(NativeWindow) {
  if (state_->lastPrimary) state_->lastPrimary->Commit();
}

void SdlDisplaySystem::ShowError(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  if (Lost()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void SdlDisplaySystem::DebugOutput(const char* text) { std::fputs(text, stderr); }

void SdlDisplaySystem::WindowToClient(NativeWindow window, int32_t* x, int32_t* y) {
  State& st = *state_;
  if (st.active == ActivePath::kSurface) {
    // Rounded down, so that a position left of or above the picture stays
    // negative.
    *x = static_cast<int32_t>(std::floor(static_cast<double>(*x - st.offsetX) / st.scale));
    *y = static_cast<int32_t>(std::floor(static_cast<double>(*y - st.offsetY) / st.scale));
    return;
  }
  if (st.active != ActivePath::kRenderer || !st.renderer || st.target.w <= 0 || st.target.h <= 0 || Lost()) return;
  // Window points to output pixels (they differ on dense screens), then to
  // the picture's pixels.
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  if (SDL_GetRendererOutputSize(st.renderer, &ow, &oh) != 0 || ww <= 0 || wh <= 0) return;
  const double px = static_cast<double>(*x) * ow / ww, py = static_cast<double>(*y) * oh / wh;
  *x = static_cast<int32_t>(std::floor((px - st.target.x) * st.textureWidth / st.target.w));
  *y = static_cast<int32_t>(std::floor((py - st.target.y) * st.textureHeight / st.target.h));
}

void SdlDisplaySystem::ClientToWindow(NativeWindow window, int32_t* x, int32_t* y) {
  State& st = *state_;
  if (st.active == ActivePath::kSurface) {
    *x = st.offsetX + *x * st.scale + st.scale / 2;
    *y = st.offsetY + *y * st.scale + st.scale / 2;
    return;
  }
  if (st.active != ActivePath::kRenderer || !st.renderer || st.textureWidth <= 0 || st.textureHeight <= 0 ||
      Lost()) {
    return;
  }
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  if (SDL_GetRendererOutputSize(st.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  const double px = st.target.x + (*x + 0.5) * st.target.w / st.textureWidth;
  const double py = st.target.y + (*y + 0.5) * st.target.h / st.textureHeight;
  *x = static_cast<int32_t>(px * ww / ow);
  *y = static_cast<int32_t>(py * wh / oh);
}

void SdlDisplaySystem::Committed(MemorySurface& surface, const std::vector<DisplayRect>& changed) {
  State& st = *state_;
  st.lastPrimary = &surface;
  if (Lost()) return;
  SDL_Window* win = st.window ? st.window : static_cast<SDL_Window*>(Resolve(nullptr));
  if (!win || !surface.Pixels()) return;
  bool whole = false;
  if (st.showPending) {
    st.showPending = false;
    SDL_ShowWindow(win);
    whole = true;
  }
  const bool surfacePath = !st.fullScreen && !st.surfaceRefused && st.preferred == PresentPath::kAuto &&
                           (!st.renderer || st.active == ActivePath::kSurface);
  if (surfacePath) {
    if (PresentToWindowSurface(st, win, surface, changed, whole)) return;
    std::fprintf(stderr, "Wendel Tales: the window has no surface to draw into (%s); presenting through the renderer\n",
                 SDL_GetError());
    st.surfaceRefused = true;
    whole = true;
  }
  PresentThroughRenderer(st, win, surface, changed, whole);
}

void SdlDisplaySystem::Destroyed(MemorySurface& surface) {
  if (state_->lastPrimary == &surface) state_->lastPrimary = nullptr;
}

bool SdlDisplaySystem::ReadBack(NativeWindow window, std::vector<uint32_t>* pixels, int* width, int* height) {
  State& st = *state_;
  if (Lost()) return false;
  SDL_PumpEvents();
  if (st.active == ActivePath::kSurface) {
    auto* win = static_cast<SDL_Window*>(Resolve(window));
    SDL_Surface* ws = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!ws || !ws->pixels) return false;
    pixels->assign(static_cast<size_t>(ws->w) * ws->h, 0);
    if (SDL_ConvertPixels(ws->w, ws->h, ws->format->format, ws->pixels, ws->pitch, SDL_PIXELFORMAT_ARGB8888,
                          pixels->data(), ws->w * 4) != 0) {
      return false;
    }
    *width = ws->w;
    *height = ws->h;
    return true;
  }
  if (!st.renderer || !st.texture) return false;
  DrawTexture(st);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(st.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_RenderFlush(st.renderer);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  int rc = SDL_RenderReadPixels(st.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4);
  SDL_RenderPresent(st.renderer);
  *width = w;
  *height = h;
  return rc == 0;
}

namespace {
DisplaySystem* g_display_system = nullptr;
}

DisplaySystem& GetDisplaySystem() {
  if (g_display_system) return *g_display_system;
  return SdlDisplaySystem::Instance();
}

void SetDisplaySystem(DisplaySystem* system) { g_display_system = system; }

}  // namespace platform
