/*
 * Paints and encodes a short captioned movie for a manifest entry, its colour and tone taken from
 * a hash of the entry's path. The unchanging part is drawn once into an RGB buffer; WriteMovie's
 * painter callback copies it and adds the moving part.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/wtbuild/frontend_demo.h"
#include "tools/wtbuild/movie.h"
#include "tools/wtbuild/paint.h"

namespace wtbuild {

namespace {

constexpr int kWidth = 800, kHeight = 600, kFrames = 38, kFps = 15;

}  // namespace

Bytes FrontMovieFile(const FrontEntry& e) {
  if (e.kind != FrontKind::Movie) return {};
  const uint32_t h = TextHash(e.path);
  const Rgba colour{static_cast<uint8_t>(40 + h % 120), static_cast<uint8_t>(40 + (h >> 8) % 120),
                    static_cast<uint8_t>(60 + (h >> 16) % 140), 255};
  // The still part of every frame, drawn once.
  Picture still(kWidth, kHeight, colour);
  OutlineBox(still, Box{16, 16, kWidth - 32, kHeight - 32}, 6, Brighter(colour));
  DrawCaption(still, Box{60, 200, 680, 140}, e.text, TextColourOn(colour), 72);
  DrawCaption(still, Box{60, 360, 680, 40}, "a placeholder movie of the demo data", TextColourOn(colour), 24, false);
  const Rgba bar = Brighter(Brighter(colour));
  // Three bytes a pixel, rows unpadded, as the painter's buffer is laid out; alpha is dropped.
  std::vector<uint8_t> still3(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < still.pixels.size(); ++i) {
    still3[3 * i] = still.pixels[i].r;
    still3[3 * i + 1] = still.pixels[i].g;
    still3[3 * i + 2] = still.pixels[i].b;
  }

  MovieSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.frames = kFrames;
  spec.fpsNum = kFps;
  spec.codec = MovieCodec::Mpeg4;
  // From 330 up to 330 + 15 * 20 = 630 Hz.
  spec.toneHz = 330.0 + (h >> 4) % 16 * 20.0;
  // Still pictures need few bits; the tree stays small.
  spec.bitRate = 150000;
  spec.keyInterval = kFrames;
  // Captures by reference, which holds because WriteMovie gets the spec while these locals still
  // live.
  spec.painter = [&](int frame, int width, int height, uint8_t* rgb) {
    std::memcpy(rgb, still3.data(), std::min(still3.size(), static_cast<size_t>(width) * height * 3));
    // A bar that grows along the bottom, so the picture is seen to play.
    const int end = 40 + (width - 80) * frame / kFrames;
    // At width 800 the bar ends at 40 on frame 0 (nothing drawn), 400 on frame 19 and 741 on frame
    // 37.
    for (int y = height - 80; y < height - 56; ++y) {
      for (int x = 40; x < end; ++x) {
        uint8_t* p = rgb + 3 * (static_cast<size_t>(y) * width + x);
        p[0] = bar.r;
        p[1] = bar.g;
        p[2] = bar.b;
      }
    }
  };
  return WriteMovie(spec);
}

}  // namespace wtbuild
