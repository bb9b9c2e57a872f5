#include "platform/display/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

struct SdlDisplaySystem::State {
  SDL_Window* ownWindow = nullptr;  // made here when the caller had none
  SDL_Window* window = nullptr;     // the window the renderer belongs to
  SDL_Renderer* renderer = nullptr;
  bool ownRenderer = false;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  Uint32 textureFormat = 0;
  int32_t logicalWidth = 0;
  int32_t logicalHeight = 0;
  bool fullScreen = false;
  DisplayMode mode;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  MemorySurface* lastPrimary = nullptr;
  std::vector<uint32_t> converted;
  int videoUsers = 0;
  int outputWidth = 0;  // the renderer's output when the scaling was set
  int outputHeight = 0;
};

namespace {

constexpr int kMaxWindowScale = 8;

void SizeWindow(SDL_Window* w, int32_t width, int32_t height);

void FixedSystemPalette(PaletteEntry out[256]) {
  for (int i = 0; i < 256; ++i) {
    out[i] = PaletteEntry{static_cast<uint8_t>((i & 7) * 36), static_cast<uint8_t>(((i >> 3) & 7) * 36),
                          static_cast<uint8_t>((i >> 6) * 85), 0};
  }
}

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(SdlDisplaySystem* system) : system_(system) {
    SdlDisplaySystem::State& st = system_->GetState();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      ++st.videoUsers;
      ok_ = true;
    }
  }
  ~SdlDisplay() override {
    SdlDisplaySystem::State& st = system_->GetState();
    // Releasing the display gives the desktop back.
    if (st.window && st.fullScreen) SDL_SetWindowFullscreen(st.window, 0);
    st.fullScreen = false;
    st.mode = DisplayMode{};
    if (st.texture) SDL_DestroyTexture(st.texture);
    st.texture = nullptr;
    if (st.renderer && st.ownRenderer) SDL_DestroyRenderer(st.renderer);
    st.renderer = nullptr;
    st.ownRenderer = false;
    if (ok_ && --st.videoUsers == 0) {
      if (st.ownWindow) SDL_DestroyWindow(st.ownWindow);
      st.ownWindow = nullptr;
      st.window = nullptr;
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
    auto* w = static_cast<SDL_Window*>(system_->Resolve(window));
    if (!w) return DisplayStatus::kFailed;
    SdlDisplaySystem::State& st = system_->GetState();
    bool full = level == CooperativeLevel::kExclusiveFullScreen;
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

  DisplayStatus WaitForVerticalBlank() override { return DisplayStatus::kOk; }

  DisplayStatus CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* out) override {
    SdlDisplaySystem::State& st = system_->GetState();
    int32_t w = st.logicalWidth, h = st.logicalHeight, d = 16;
    if (st.fullScreen && st.mode.width > 0) {
      w = st.mode.width;
      h = st.mode.height;
      d = st.mode.bitsPerPixel;
    }
    if ((w <= 0 || h <= 0) && st.window) {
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
  if (width <= 0 || height <= 0) return;
  int scale = 1;
  SDL_Rect usable;
  int display = SDL_GetWindowDisplayIndex(w);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0) {
    scale = std::clamp(std::min(usable.w / width, usable.h / height), 1, kMaxWindowScale);
  }
  SDL_SetWindowSize(w, width * scale, height * scale);
}

// The window may have changed size (full screen takes effect late, and
// nobody may have read the window events yet); the scaling follows the
// renderer's current output.
void FitScaling(SdlDisplaySystem::State& st) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(st.renderer, &ow, &oh) != 0) return;
  if (ow == st.outputWidth && oh == st.outputHeight) return;
  st.outputWidth = ow;
  st.outputHeight = oh;
  if (st.textureWidth > 0) SDL_RenderSetLogicalSize(st.renderer, st.textureWidth, st.textureHeight);
}

Uint32 TextureFormatFor(const SurfaceFormat& f) {
  if (f.paletteIndexed8) return SDL_PIXELFORMAT_ARGB8888;
  if (f.bitsPerPixel == 16) return f.greenMask == 0x3E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
  if (f.bitsPerPixel == 24) return SDL_PIXELFORMAT_RGB24;
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

SdlDisplaySystem::SdlDisplaySystem() : state_(std::make_unique<State>()) {}

SdlDisplaySystem::~SdlDisplaySystem() = default;

SdlDisplaySystem& SdlDisplaySystem::Instance() {
  // Never destroyed: SDL may already be shut down when statics go.
  static SdlDisplaySystem* instance = new SdlDisplaySystem();
  return *instance;
}

void* SdlDisplaySystem::Resolve(NativeWindow window) {
  State& st = *state_;
  void* found = resolver_ ? resolver_(window) : nullptr;
  if (!found && window) found = window;
  if (!found && st.window) found = st.window;
  if (!found) {
    if (!st.ownWindow && VideoUp()) {
      st.ownWindow = SDL_CreateWindow("Wendel Tales", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                      SDL_WINDOW_HIDDEN);
    }
    found = st.ownWindow;
  }
  if (found && found != st.window) {
    // Another window: the renderer and texture of the old one do not apply.
    if (st.texture) SDL_DestroyTexture(st.texture);
    st.texture = nullptr;
    if (st.renderer && st.ownRenderer) SDL_DestroyRenderer(st.renderer);
    st.renderer = nullptr;
    st.ownRenderer = false;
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
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return;
  if (show) {
    SDL_ShowWindow(w);
  } else {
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
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return;
  if (st.renderer) SDL_RenderSetLogicalSize(st.renderer, width, height);
  if (!st.fullScreen) SizeWindow(w, width, height);
}

DisplayRect SdlDisplaySystem::ClientRect(NativeWindow window) {
  State& st = *state_;
  if (st.logicalWidth > 0) return DisplayRect{0, 0, st.logicalWidth, st.logicalHeight};
  int w = 0, h = 0;
  if (auto* win = static_cast<SDL_Window*>(Resolve(window))) SDL_GetWindowSize(win, &w, &h);
  return DisplayRect{0, 0, w, h};
}

void SdlDisplaySystem::ClientOrigin(NativeWindow, int32_t* x, int32_t* y) {
  // The visible surface is the window's own content.
  *x = 0;
  *y = 0;
}

bool SdlDisplaySystem::IsForeground(NativeWindow window) {
  auto* w = static_cast<SDL_Window*>(Resolve(window));
  if (!w) return false;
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
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void SdlDisplaySystem::DebugOutput(const char* text) { std::fputs(text, stderr); }

void SdlDisplaySystem::Committed(MemorySurface& surface, const std::vector<DisplayRect>& changed) {
  State& st = *state_;
  st.lastPrimary = &surface;
  if (!st.renderer) {
    SDL_Window* win = st.window ? st.window : static_cast<SDL_Window*>(Resolve(nullptr));
    if (!win) return;
    st.renderer = SDL_GetRenderer(win);
    if (!st.renderer) {
      st.renderer = SDL_CreateRenderer(win, -1, 0);
      if (!st.renderer) st.renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
      st.ownRenderer = st.renderer != nullptr;
    }
    if (!st.renderer) return;
  }
  const SurfaceFormat f = surface.Format();
  const Uint32 fmt = TextureFormatFor(f);
  bool whole = false;
  if (!st.texture || st.textureWidth != surface.Width() || st.textureHeight != surface.Height() ||
      st.textureFormat != fmt) {
    if (st.texture) SDL_DestroyTexture(st.texture);
    st.texture = SDL_CreateTexture(st.renderer, fmt, SDL_TEXTUREACCESS_STREAMING, surface.Width(), surface.Height());
    if (!st.texture) return;
    st.textureWidth = surface.Width();
    st.textureHeight = surface.Height();
    st.textureFormat = fmt;
    SDL_RenderSetIntegerScale(st.renderer, st.fullScreen ? SDL_FALSE : SDL_TRUE);
    SDL_RenderSetLogicalSize(st.renderer, surface.Width(), surface.Height());
    whole = true;
  }
  FitScaling(st);
  const uint8_t* pixels = surface.Pixels();
  if (!pixels) return;
  auto upload = [&](DisplayRect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, surface.Width());
    r.bottom = std::min(r.bottom, surface.Height());
    if (r.Empty()) return;
    SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    const int bpp = surface.BytesPerPixel();
    if (f.paletteIndexed8) {
      const MemoryPalette* pal = surface.AttachedPalette();
      st.converted.resize(static_cast<size_t>(sr.w) * sr.h);
      for (int y = 0; y < sr.h; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(r.top + y) * surface.Pitch() + r.left;
        for (int x = 0; x < sr.w; ++x) {
          PaletteEntry e = pal ? pal->Entries()[row[x]] : PaletteEntry{row[x], row[x], row[x], 0};
          st.converted[static_cast<size_t>(y) * sr.w + x] = 0xFF000000u | e.red << 16 | e.green << 8 | e.blue;
        }
      }
      SDL_UpdateTexture(st.texture, &sr, st.converted.data(), sr.w * 4);
    } else {
      SDL_UpdateTexture(st.texture, &sr, pixels + static_cast<size_t>(r.top) * surface.Pitch() +
                                             static_cast<size_t>(r.left) * bpp,
                        surface.Pitch());
    }
  };
  if (!whole && changed.empty()) return;
  if (whole || f.paletteIndexed8) {
    upload(DisplayRect{0, 0, surface.Width(), surface.Height()});
  } else {
    for (const DisplayRect& r : changed) upload(r);
  }
  SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
  SDL_RenderClear(st.renderer);
  SDL_RenderCopy(st.renderer, st.texture, nullptr, nullptr);
  SDL_RenderPresent(st.renderer);
}

void SdlDisplaySystem::Destroyed(MemorySurface& surface) {
  if (state_->lastPrimary == &surface) state_->lastPrimary = nullptr;
}

bool SdlDisplaySystem::ReadBack(NativeWindow, std::vector<uint32_t>* pixels, int* width, int* height) {
  State& st = *state_;
  if (!st.renderer || !st.texture) return false;
  SDL_PumpEvents();
  FitScaling(st);
  SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
  SDL_RenderClear(st.renderer);
  SDL_RenderCopy(st.renderer, st.texture, nullptr, nullptr);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(st.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // Read in output pixels, not logical ones.
  SDL_RenderFlush(st.renderer);
  SDL_RenderSetLogicalSize(st.renderer, 0, 0);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  int rc = SDL_RenderReadPixels(st.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4);
  SDL_RenderPresent(st.renderer);
  SDL_RenderSetLogicalSize(st.renderer, st.textureWidth, st.textureHeight);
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
