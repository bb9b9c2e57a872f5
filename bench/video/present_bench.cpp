// Presenting a picture through the video driver: the 32 rectangles of a full
// dirty list (96 x 64 each) and the whole 800 x 600 x 16 picture, on the
// memory display and on the SDL display: in a window through the window's
// surface (the path a window takes) and through the renderer (for the
// comparison that chose it), and full screen through the renderer. Each
// reports x_memcpy, its time over that of memcpy of the changed bytes (the
// 16-bit rows of the rectangles, measured in the same run), and the window's
// whole-number scale. The SDL forms need an X display; run under a large
// one (1920 x 1440) for scale 2. tools/bench.sh runs both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "graphics/video/direct_draw_video_driver.h"
#include "graphics/video/video_info.h"
#include "platform/display/headless_display.h"
#include "platform/display/sdl_display.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// 32 rectangles of 96 x 64 spread over the screen (8 x 4).
std::vector<DirtyRect> ThirtyTwo() {
  std::vector<DirtyRect> v(32);
  for (int i = 0; i < 32; ++i) {
    int x = (i % 8) * 100, y = (i / 8) * 150;
    v[i].rect = Rect{x, y, x + 96, y + 64};
    v[i].framesLeft = 1;
  }
  return v;
}

std::vector<DirtyRect> Whole() {
  std::vector<DirtyRect> v(1);
  v[0].rect = Rect{0, 0, kWidth, kHeight};
  v[0].framesLeft = 1;
  return v;
}

int64_t Bytes(const std::vector<DirtyRect>& v) {
  int64_t n = 0;
  for (const DirtyRect& e : v) n += int64_t{e.rect.Width()} * e.rect.Height() * 2;
  return n;
}

void CopyRects(const std::vector<DirtyRect>& rects, const uint8_t* src, uint8_t* dst) {
  const int pitch = kWidth * 2;
  for (const DirtyRect& e : rects) {
    for (int y = e.rect.top; y < e.rect.bottom; ++y) {
      std::memcpy(dst + y * pitch + e.rect.left * 2, src + y * pitch + e.rect.left * 2,
                  static_cast<size_t>(e.rect.Width()) * 2);
    }
  }
}

// Nanoseconds of one memcpy of the rectangles' bytes, as the best of a few
// rounds (the yardstick should not carry the machine's noise).
double MemcpyNs(const std::vector<DirtyRect>& rects) {
  std::vector<uint8_t> src(static_cast<size_t>(kWidth) * 2 * kHeight, 0x34), dst(src.size());
  double best = 1e18;
  for (int round = 0; round < 20; ++round) {
    const auto start = std::chrono::steady_clock::now();
    constexpr int kCopies = 20;
    for (int i = 0; i < kCopies; ++i) {
      CopyRects(rects, src.data(), dst.data());
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ns / kCopies);
  }
  return best;
}

enum class Where { kMemory, kWindowSurface, kWindowRenderer, kFullScreen };

void RunPresent(benchmark::State& state, Where where, const std::vector<DirtyRect>& rects) {
  platform::HeadlessDisplaySystem headless;
  platform::SdlDisplaySystem& sdl = platform::SdlDisplaySystem::Instance();
  platform::SetDisplaySystem(where == Where::kMemory ? static_cast<platform::DisplaySystem*>(&headless)
                                                     : static_cast<platform::DisplaySystem*>(&sdl));
  sdl.SetPresentPath(where == Where::kWindowRenderer ? platform::SdlDisplaySystem::PresentPath::kRenderer
                                                     : platform::SdlDisplaySystem::PresentPath::kAuto);
  const double memcpyNs = MemcpyNs(rects);
  {
    DirectDrawVideoDriver driver;
    VideoInfo info;
    info.width = kWidth;
    info.height = kHeight;
    info.bitsPerPixel = 16;
    if (where == Where::kFullScreen) info.requestFlags = kVideoFullScreen;
    if (!driver.Init(&info)) {
      state.SkipWithError("no display");
      platform::SetDisplaySystem(nullptr);
      return;
    }
    driver.FillBack(&info, 0x1234);
    std::vector<DirtyRect> entries = rects;
    // The first present shows the window and sends the whole picture.
    driver.Present(&info, static_cast<int32_t>(entries.size()), entries.data(), false);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      if (!driver.Present(&info, static_cast<int32_t>(entries.size()), entries.data(), false)) {
        state.SkipWithError("present failed");
        break;
      }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * Bytes(rects));
    if (state.iterations() > 0) state.counters["x_memcpy"] = ns / static_cast<double>(state.iterations()) / memcpyNs;
    state.counters["scale"] = where == Where::kWindowSurface ? sdl.GetWindowScale() : 1;
    if (where != Where::kMemory) {
      const bool surface = sdl.GetActivePath() == platform::SdlDisplaySystem::ActivePath::kSurface;
      state.SetLabel(surface ? "window surface" : "renderer");
    }
  }
  sdl.SetPresentPath(platform::SdlDisplaySystem::PresentPath::kAuto);
  platform::SetDisplaySystem(nullptr);
}

void BM_Memcpy(benchmark::State& state, const std::vector<DirtyRect>& rects) {
  std::vector<uint8_t> src(static_cast<size_t>(kWidth) * 2 * kHeight, 0x34), dst(src.size());
  for (auto _ : state) {
    CopyRects(rects, src.data(), dst.data());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(rects));
}

BENCHMARK_CAPTURE(BM_Memcpy, dirty32, ThirtyTwo())->Name("memcpy/dirty32");
BENCHMARK_CAPTURE(BM_Memcpy, whole, Whole())->Name("memcpy/whole");
BENCHMARK_CAPTURE(RunPresent, memory_dirty32, Where::kMemory, ThirtyTwo())->Name("memory/dirty32");
BENCHMARK_CAPTURE(RunPresent, memory_whole, Where::kMemory, Whole())->Name("memory/whole");
BENCHMARK_CAPTURE(RunPresent, win_dirty32, Where::kWindowSurface, ThirtyTwo())->Name("sdl_win/dirty32");
BENCHMARK_CAPTURE(RunPresent, win_whole, Where::kWindowSurface, Whole())->Name("sdl_win/whole");
BENCHMARK_CAPTURE(RunPresent, winr_dirty32, Where::kWindowRenderer, ThirtyTwo())->Name("sdl_win_renderer/dirty32");
BENCHMARK_CAPTURE(RunPresent, winr_whole, Where::kWindowRenderer, Whole())->Name("sdl_win_renderer/whole");
BENCHMARK_CAPTURE(RunPresent, full_dirty32, Where::kFullScreen, ThirtyTwo())->Name("sdl_full/dirty32");
BENCHMARK_CAPTURE(RunPresent, full_whole, Where::kFullScreen, Whole())->Name("sdl_full/whole");

}  // namespace
