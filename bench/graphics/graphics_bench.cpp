// A full-screen 50 % see-through fill in 5-6-5, 500 small sprites a frame
// through the dispatch (plain, mirrored, see-through, clipped at the screen
// edges) and the same sprites scaled down and up, each beside memcpy of the
// bytes it writes, so the ratios come from one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/resources/image.h"
#include "tools/wtbuild/qwi.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kSprites = 500, kSpriteSize = 32;

Rect Screen() {
  Rect r{};
  r.right = kWidth;
  r.bottom = kHeight;
  return r;
}

void BM_FillTrans50_565(benchmark::State& state) {
  Bitmap screen(kWidth, kHeight, kFormat565);
  const Rect all = Screen();
  for (auto _ : state) {
    screen.FillRectTranslucent(all, 0xF81F, nullptr, kModeTrans50);
    // Makes the compiler take the pixels as used, so that the writes are not dropped as dead.
    benchmark::DoNotOptimize(screen.pixels);
    benchmark::ClobberMemory();
  }
  // 960,000 bytes an iteration. int64_t leads the product so that it is computed in 64 bits.
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 2);
}
BENCHMARK(BM_FillTrans50_565);

void BM_MemcpyScreen565(benchmark::State& state) {
  // Both buffers are filled here, so their pages are already touched when timing starts.
  std::vector<uint8_t> a(size_t{kWidth} * kHeight * 2, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(a.size()));
}
BENCHMARK(BM_MemcpyScreen565);

// 500 sprites of 32 x 32 with about a third of their pixels transparent,
// placed so some cross the screen edges.
struct Scene {
  std::vector<std::unique_ptr<Image>> images;
  std::vector<int> x, y;
  int64_t spriteBytes = 0;

  Scene() {
    // A fixed seed gives each benchmark's own Scene the same pictures and positions, which keeps
    // their times comparable.
    std::mt19937 rng(7);
    for (int i = 0; i < 8; ++i) {
      wtbuild::Picture p(kSpriteSize, kSpriteSize);
      for (auto& px : p.pixels) {
        px = wtbuild::Rgba{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                           static_cast<uint8_t>(rng()), 255};
      }
      for (int yy = 0; yy < kSpriteSize; ++yy)
        for (int xx = 0; xx < kSpriteSize; ++xx)
          if ((xx - 16) * (xx - 16) + (yy - 16) * (yy - 16) > 150) p.At(xx, yy).a = 0;
      wtbuild::QwiOptions o;
      o.colourFormat = wtbuild::kQwi565;
      wtbuild::Bytes file = wtbuild::WriteQwi(wtbuild::MakeQwi(p, o));
      auto img = std::make_unique<Image>();
      img->ReadFromMemory(file.data(), file.size(), Image::Form::kWithPalette);
      images.push_back(std::move(img));
    }
    for (int i = 0; i < kSprites; ++i) {
      // x runs from -20 to 819. At -20 twelve columns remain visible, above 768 the right edge
      // cuts the sprite, and from 800 on nothing shows.
      x.push_back(static_cast<int>(rng() % (kWidth + 40)) - 20);
      y.push_back(static_cast<int>(rng() % (kHeight + 40)) - 20);
    }
    // 1,024,000 bytes for whole rectangles, with transparent and clipped pixels included, so that
    // the blit and memcpy cases divide by the same amount.
    spriteBytes = int64_t{kSprites} * kSpriteSize * kSpriteSize * 2;
  }
};

void BM_Sprites500_BlitEx(benchmark::State& state) {
  // Static, because the library may call this function several times for each argument; the
  // pictures are then encoded and read only once, outside the timed loop.
  static Scene scene;
  Bitmap screen(kWidth, kHeight, kFormat565);
  const Rect all = Screen();
  const uint32_t mode = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      scene.images[i % 8]->BlitEx(scene.x[i], scene.y[i], &screen, mode, &all);
    }
    benchmark::DoNotOptimize(screen.pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * scene.spriteBytes);
}
// Plain, mirrored and see-through; the value reaches BlitEx unchanged as its mode.
BENCHMARK(BM_Sprites500_BlitEx)->Arg(0)->Arg(kModeMirror)->Arg(kModeTrans50);

void BM_Sprites500_Memcpy(benchmark::State& state) {
  static Scene scene;
  Bitmap screen(kWidth, kHeight, kFormat565);
  // One row serves for all rows of all sprites, so the source stays in the cache and the time is
  // mainly that of the writes.
  std::vector<uint8_t> sprite(kSpriteSize * 2, 3);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      // memcpy does not clip, so each sprite is moved wholly inside: x = -20 becomes 0 and 819
      // becomes 768. Without this the copies would run into neighbouring rows or outside the
      // bitmap.
      const int x = std::clamp(scene.x[i], 0, kWidth - kSpriteSize);
      const int y = std::clamp(scene.y[i], 0, kHeight - kSpriteSize);
      for (int row = 0; row < kSpriteSize; ++row) {
        // pitch is the length of a row in bytes, while x counts pixels of two bytes each.
        std::memcpy(screen.pixels + screen.pitch * (y + row) + 2 * x, sprite.data(), sprite.size());
      }
    }
    benchmark::DoNotOptimize(screen.pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * scene.spriteBytes);
}
BENCHMARK(BM_Sprites500_Memcpy);

// Scaled sprites: the argument is the scale in percent; bytes counted are
// those of the scaled rectangles.
void BM_Sprites500_BlitScaled(benchmark::State& state) {
  static Scene scene;
  Bitmap screen(kWidth, kHeight, kFormat565);
  const Rect all = Screen();
  const float scale = static_cast<float>(state.range(0)) / 100.0f;
  // Rounded to the nearest pixel: 50, 100 and 160 percent give sides of 16, 32 and 51.
  const int side = static_cast<int>(kSpriteSize * scale + 0.5f);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      scene.images[i % 8]->BlitScaled(scene.x[i], scene.y[i], &screen, scale, &all);
    }
    benchmark::DoNotOptimize(screen.pixels);
    benchmark::ClobberMemory();
  }
  // At 160 percent this is 500 x 51 x 51 x 2 = 2,601,000 bytes an iteration, again with clipped
  // parts counted.
  state.SetBytesProcessed(state.iterations() * int64_t{kSprites} * side * side * 2);
}
BENCHMARK(BM_Sprites500_BlitScaled)->Arg(50)->Arg(100)->Arg(160);

void BM_Sprites500_ScaledMemcpy(benchmark::State& state) {
  Bitmap screen(kWidth, kHeight, kFormat565);
  static Scene scene;
  // Must round as BM_Sprites500_BlitScaled does, or the two cases would count different numbers of
  // bytes for one argument.
  const int side = static_cast<int>(kSpriteSize * state.range(0) / 100.0 + 0.5);
  std::vector<uint8_t> row(size_t(side) * 2, 3);
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      // The limit follows the scaled side: at 160 percent the last x is 800 - 51 = 749.
      const int x = std::clamp(scene.x[i], 0, kWidth - side);
      const int y = std::clamp(scene.y[i], 0, kHeight - side);
      for (int r = 0; r < side; ++r) {
        std::memcpy(screen.pixels + screen.pitch * (y + r) + 2 * x, row.data(), row.size());
      }
    }
    benchmark::DoNotOptimize(screen.pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSprites} * side * side * 2);
}
// The same percentages as the scaled blits, so that each of those has its memcpy partner.
BENCHMARK(BM_Sprites500_ScaledMemcpy)->Arg(50)->Arg(100)->Arg(160);

}  // namespace
