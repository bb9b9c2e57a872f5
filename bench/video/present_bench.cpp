// Presenting a picture: the 32 rectangles of a full dirty list and the whole
// 800 x 600 x 16 picture, on the memory display and on the SDL display
// (texture update and drawing included), beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/video/direct_draw_video_driver.h"
#include "platform/display/headless_display.h"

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

void RunPresent(benchmark::State& state, bool sdl, const std::vector<DirtyRect>& rects) {
  platform::HeadlessDisplaySystem headless;
  platform::SetDisplaySystem(sdl ? nullptr : &headless);
  {
    DirectDrawVideoDriver driver;
    VideoInfo info;
    info.width = kWidth;
    info.height = kHeight;
    info.bitsPerPixel = 16;
    if (!driver.Init(&info)) {
      state.SkipWithError("no display");
      platform::SetDisplaySystem(nullptr);
      return;
    }
    driver.FillBack(&info, 0x1234);
    std::vector<DirtyRect> entries = rects;
    for (auto _ : state) {
      if (!driver.Present(&info, static_cast<int32_t>(entries.size()), entries.data(), false)) {
        state.SkipWithError("present failed");
        break;
      }
    }
    state.SetBytesProcessed(state.iterations() * Bytes(rects));
  }
  platform::SetDisplaySystem(nullptr);
}

void RunMemcpy(benchmark::State& state, const std::vector<DirtyRect>& rects) {
  const int pitch = kWidth * 2;
  std::vector<uint8_t> src(static_cast<size_t>(pitch) * kHeight, 0x34), dst(src.size());
  for (auto _ : state) {
    for (const DirtyRect& e : rects) {
      for (int y = e.rect.top; y < e.rect.bottom; ++y) {
        std::memcpy(dst.data() + y * pitch + e.rect.left * 2, src.data() + y * pitch + e.rect.left * 2,
                    static_cast<size_t>(e.rect.Width()) * 2);
      }
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(rects));
}

void BM_PresentDirty32Memory(benchmark::State& s) { RunPresent(s, false, ThirtyTwo()); }
void BM_PresentWholeMemory(benchmark::State& s) { RunPresent(s, false, Whole()); }
void BM_PresentDirty32Sdl(benchmark::State& s) { RunPresent(s, true, ThirtyTwo()); }
void BM_PresentWholeSdl(benchmark::State& s) { RunPresent(s, true, Whole()); }
void BM_MemcpyDirty32(benchmark::State& s) { RunMemcpy(s, ThirtyTwo()); }
void BM_MemcpyWhole(benchmark::State& s) { RunMemcpy(s, Whole()); }

BENCHMARK(BM_PresentDirty32Memory);
BENCHMARK(BM_PresentWholeMemory);
BENCHMARK(BM_MemcpyDirty32);
BENCHMARK(BM_MemcpyWhole);
BENCHMARK(BM_PresentDirty32Sdl);
BENCHMARK(BM_PresentWholeSdl);

}  // namespace
