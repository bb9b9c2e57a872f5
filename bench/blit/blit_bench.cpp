// Megapixels a second of the sprite blitters on a 256 x 256 sprite with
// about a third of its pixels transparent, drawn into a screen-sized
// destination; beside them memcpy of the same pixel bytes and SDL2's blits
// of the same run-length coded sprite (colour key alone for the opaque,
// mirrored and clipped forms, colour key with 50 % surface alpha for the
// see-through one), so the ratios come from one run. Every form counts the
// pixels of the area it draws: the clipped one 16 columns fewer on each side.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "blit/vandrel.h"

namespace {

constexpr int kSize = 256;
constexpr int kScreenWidth = 800;
constexpr int64_t kPixels = int64_t(kSize) * kSize;
// The clipped forms draw columns kClipLeft up to kClipLeft + kClipWidth.
constexpr int kClipLeft = 16;
constexpr int kClipWidth = kSize - 32;
constexpr int64_t kClippedPixels = int64_t(kSize) * kClipWidth;

// One sprite: a pixel picture with a colour key and its coded rows.
struct Sprite {
  int bytes;
  uint32_t key;
  std::vector<uint32_t> pixels;  // kSize * kSize, key where transparent
  std::vector<uint8_t> coded;
  std::vector<int> opaque_per_row;
  std::vector<int> clipped_opaque_per_row;  // inside the clipped forms' columns
  int64_t opaque = 0;

  explicit Sprite(int b) : bytes(b), key(b == 2 ? 0xF81F : 0x00FF00FF), pixels(size_t(kPixels)) {
    std::mt19937 rng(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int y = 0; y < kSize; ++y) {
      int x = 0;
      bool clear = pick(0, 1) == 0;
      // Transparent stretches of 1-32 and opaque ones of 1-64 pixels: about
      // a third of the sprite shows the background.
      while (x < kSize) {
        int n = clear ? pick(1, 32) : pick(1, 64);
        if (n > kSize - x) n = kSize - x;
        for (int i = 0; i < n; ++i, ++x) {
          uint32_t v = uint32_t(rng()) & (b == 2 ? 0xFFFFu : 0xFFFFFFFFu);
          if (v == key) v ^= 1;
          pixels[size_t(y * kSize + x)] = clear ? key : v;
        }
        clear = !clear;
      }
    }
    for (int y = 0; y < kSize; ++y) {
      const uint32_t* row = &pixels[size_t(y * kSize)];
      int count = 0;
      for (int x = 0; x < kSize;) {
        const bool clear = row[x] == key;
        int n = 0;
        while (x + n < kSize && n < 127 && (row[x + n] == key) == clear) ++n;
        coded.push_back(uint8_t(clear ? 0x80 | n : n));
        if (!clear) {
          count += n;
          for (int i = 0; i < n; ++i) {
            for (int k = 0; k < b; ++k) coded.push_back(uint8_t(row[x + i] >> (8 * k)));
          }
        }
        x += n;
      }
      coded.push_back(0);
      opaque_per_row.push_back(count);
      opaque += count;
      int inside = 0;
      for (int x = kClipLeft; x < kClipLeft + kClipWidth; ++x) inside += row[x] != key;
      clipped_opaque_per_row.push_back(inside);
    }
  }
};

const Sprite& Sprite16() {
  static const Sprite s(2);
  return s;
}
const Sprite& Sprite32() {
  static const Sprite s(4);
  return s;
}

enum Form { kPlain, kMirror, kClip, kTrans50 };

void Report(benchmark::State& state, bool clipped = false) {
  // Shown with SI prefixes: 1.5G/s is 1,500 megapixels a second.
  const double area = double(clipped ? kClippedPixels : kPixels);
  state.counters["pixels"] = benchmark::Counter(area * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <int Bytes, Form F>
void BM_Vandrel(benchmark::State& state) {
  const Sprite& sprite = Bytes == 2 ? Sprite16() : Sprite32();
  const int pitch = kScreenWidth * Bytes;
  std::vector<uint8_t> screen(size_t(pitch) * kSize, 0x11);
  const uint8_t* (*fn)() = nullptr;
  switch (F) {
    case kPlain: fn = Bytes == 2 ? Blit16BitAsm : Blit32BitAsm; break;
    case kMirror: fn = Bytes == 2 ? Blit16BitHFlipAsm : Blit32BitHFlipAsm; break;
    case kClip: fn = Bytes == 2 ? Blit16BitClipAsm : Blit32BitClipAsm; break;
    case kTrans50: fn = Bytes == 2 ? Blit16BitTrans50Asm : Blit32BitTrans50Asm; break;
  }
  for (auto _ : state) {
    g_blt_source = sprite.coded.data();
    if (F == kMirror) {
      g_blt_dest = screen.data() + (kSize - 1) * Bytes;
      g_blt_incr = pitch + kSize * Bytes;
    } else {
      g_blt_dest = screen.data();
      g_blt_incr = pitch - kSize * Bytes;
    }
    g_blt_height = kSize;
    // The clipped form cuts 16 columns on each side.
    g_blt_left = kClipLeft;
    g_blt_width = kClipWidth;
    benchmark::DoNotOptimize(fn());
    benchmark::ClobberMemory();
  }
  Report(state, F == kClip);
}

// memcpy ceiling: whole rows of the sprite, or only as many bytes as each
// row has opaque pixels (all of the sprite's columns, or the clipped ones).
enum class Copy { kRows, kOpaque, kClippedOpaque };

template <int Bytes, Copy C>
void BM_Memcpy(benchmark::State& state) {
  const Sprite& sprite = Bytes == 2 ? Sprite16() : Sprite32();
  const int pitch = kScreenWidth * Bytes;
  std::vector<uint8_t> screen(size_t(pitch) * kSize, 0x11);
  std::vector<uint8_t> rows(size_t(kPixels) * Bytes, 0x22);
  for (auto _ : state) {
    for (int y = 0; y < kSize; ++y) {
      const int pixels = C == Copy::kRows     ? kSize
                         : C == Copy::kOpaque ? sprite.opaque_per_row[size_t(y)]
                                              : sprite.clipped_opaque_per_row[size_t(y)];
      std::memcpy(screen.data() + size_t(y) * size_t(pitch), rows.data() + size_t(y) * kSize * Bytes,
                  size_t(pixels) * Bytes);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, C == Copy::kClippedOpaque);
}

// The plain pixel-by-pixel loop the blitters must beat.
template <int Bytes, bool Half>
void BM_Naive(benchmark::State& state) {
  const Sprite& sprite = Bytes == 2 ? Sprite16() : Sprite32();
  const int pitch = kScreenWidth * Bytes;
  std::vector<uint8_t> screen(size_t(pitch) * kSize, 0x11);
  const uint32_t h = Bytes == 2 ? 0x7BEF : 0x7F7F7F7F;
  for (auto _ : state) {
    const uint8_t* s = sprite.coded.data();
    uint8_t* row = screen.data();
    for (int y = 0; y < kSize; ++y, row += pitch) {
      uint8_t* d = row;
      for (;;) {
        const unsigned c = *s++;
        if (c == 0) break;
        const unsigned n = c & 0x7F;
        if (c & 0x80) {
          d += n * Bytes;
          continue;
        }
        for (unsigned i = 0; i < n; ++i, s += Bytes, d += Bytes) {
          uint32_t v = 0, b = 0;
          std::memcpy(&v, s, Bytes);
          if (Half) {
            std::memcpy(&b, d, Bytes);
            v = ((v >> 1) & h) + ((b >> 1) & h);
          }
          std::memcpy(d, &v, Bytes);
        }
      }
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

// SDL2's blit of the sprite as an RLE colour-key surface: plain (the match
// of the opaque and mirrored forms, SDL having no mirrored blit), clipped to
// the clipped forms' columns, or blended at 50 % surface alpha.
template <int Bytes, Form F>
void BM_SdlRle(benchmark::State& state) {
  const Sprite& sprite = Bytes == 2 ? Sprite16() : Sprite32();
  // 32-bit as XRGB: the picture has no alpha of its own, only the surface's.
  const Uint32 format = Bytes == 2 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, Bytes * 8, format);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kSize, Bytes * 8, format);
  if (!src || !dst) {
    state.SkipWithError("SDL surfaces");
    return;
  }
  for (int y = 0; y < kSize; ++y) {
    uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
    for (int x = 0; x < kSize; ++x) {
      const uint32_t v = sprite.pixels[size_t(y * kSize + x)];
      std::memcpy(row + x * Bytes, &v, Bytes);
    }
  }
  if (F == kTrans50) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src, 128);
  } else {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  }
  SDL_SetColorKey(src, SDL_TRUE, sprite.key);
  SDL_SetSurfaceRLE(src, 1);
  SDL_FillRect(dst, nullptr, 0x1111);
  SDL_BlitSurface(src, nullptr, dst, nullptr);  // the first blit codes the runs
  if (!SDL_MUSTLOCK(src) && !(src->flags & SDL_RLEACCEL)) {
    // SDL keeps some blends (32-bit with surface alpha) off its run-length
    // path; the figure is then its ordinary blit of the same surface.
    if (F != kTrans50) {
      state.SkipWithError("no RLE acceleration");
    } else {
      state.SetLabel("SDL blends this surface without run-length coding");
    }
  }
  SDL_Rect part{F == kClip ? kClipLeft : 0, 0, F == kClip ? kClipWidth : kSize, kSize};
  for (auto _ : state) {
    SDL_Rect at{part.x, 0, part.w, part.h};
    SDL_BlitSurface(src, &part, dst, &at);
    benchmark::ClobberMemory();
  }
  Report(state, F == kClip);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

BENCHMARK(BM_Vandrel<2, kPlain>)->Name("16bit/Vandrel/opaque");
BENCHMARK(BM_Vandrel<2, kMirror>)->Name("16bit/Vandrel/mirrored");
BENCHMARK(BM_Vandrel<2, kClip>)->Name("16bit/Vandrel/clipped");
BENCHMARK(BM_Vandrel<2, kTrans50>)->Name("16bit/Vandrel/trans50");
BENCHMARK(BM_Memcpy<2, Copy::kRows>)->Name("16bit/memcpy/rows");
BENCHMARK(BM_Memcpy<2, Copy::kOpaque>)->Name("16bit/memcpy/opaque_bytes");
BENCHMARK(BM_Memcpy<2, Copy::kClippedOpaque>)->Name("16bit/memcpy/clipped_opaque_bytes");
BENCHMARK(BM_SdlRle<2, kPlain>)->Name("16bit/SDL2/rle_colorkey");
BENCHMARK(BM_SdlRle<2, kClip>)->Name("16bit/SDL2/rle_colorkey_clipped");
BENCHMARK(BM_SdlRle<2, kTrans50>)->Name("16bit/SDL2/rle_blend50");
BENCHMARK(BM_Naive<2, false>)->Name("16bit/naive/opaque");
BENCHMARK(BM_Naive<2, true>)->Name("16bit/naive/trans50");
BENCHMARK(BM_Vandrel<4, kPlain>)->Name("32bit/Vandrel/opaque");
BENCHMARK(BM_Vandrel<4, kMirror>)->Name("32bit/Vandrel/mirrored");
BENCHMARK(BM_Vandrel<4, kClip>)->Name("32bit/Vandrel/clipped");
BENCHMARK(BM_Vandrel<4, kTrans50>)->Name("32bit/Vandrel/trans50");
BENCHMARK(BM_Memcpy<4, Copy::kRows>)->Name("32bit/memcpy/rows");
BENCHMARK(BM_Memcpy<4, Copy::kOpaque>)->Name("32bit/memcpy/opaque_bytes");
BENCHMARK(BM_Memcpy<4, Copy::kClippedOpaque>)->Name("32bit/memcpy/clipped_opaque_bytes");
BENCHMARK(BM_SdlRle<4, kPlain>)->Name("32bit/SDL2/rle_colorkey");
BENCHMARK(BM_SdlRle<4, kClip>)->Name("32bit/SDL2/rle_colorkey_clipped");
BENCHMARK(BM_SdlRle<4, kTrans50>)->Name("32bit/SDL2/rle_blend50");
BENCHMARK(BM_Naive<4, false>)->Name("32bit/naive/opaque");
BENCHMARK(BM_Naive<4, true>)->Name("32bit/naive/trans50");

}  // namespace
