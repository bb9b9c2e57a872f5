// Writer of "QWI98k" run-length coded pictures, and of the raw form without
// signature and palette that tile sets embed.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A picture as the builder draws it: rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Picture() = default;
  Picture(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Rgba& At(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Colour formats of the format word (bits 5-9).
constexpr int kQwiPalette = 0;
constexpr int kQwi555 = 1;
constexpr int kQwi565 = 2;
constexpr int kQwi4444 = 3;
constexpr int kQwiBgra32 = 4;
constexpr int kQwiRgba32 = 5;

int QwiBytesPerPixel(int colourFormat);
// The stored pixel value of a colour in a (non-palette) colour format.
uint32_t QwiPackPixel(Rgba c, int colourFormat);

struct QwiOptions {
  int colourFormat = kQwi565;
  // Written to the header. Pixels of exactly this red, green and blue are
  // coded as transparent when keyTransparent is set; pixels of alpha 0 always
  // are.
  Rgba key{0, 0, 0, 255};
  bool keyTransparent = true;
  // Colour format 0: the palette to index into (256 entries). Empty: one is
  // made from the picture's colours (the first 256 distinct ones; others take
  // their nearest entry).
  std::vector<Rgba> palette;
  // The header word nobody interprets.
  int32_t spare = 0;
};

struct QwiImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t spare = 0;
  uint32_t format = 0;  // bits 0-4 bytes per pixel, bits 5-9 colour format
  Rgba key{0, 0, 0, 255};
  std::vector<Rgba> palette;  // 256 entries for colour format 0
  Bytes data;                 // the coded rows
};

// Codes rows of pixel values: opaque[i] tells whether value i is drawn.
// Runs are at most 127 pixels; every row ends with a 0 byte.
Bytes QwiCodeRows(const std::vector<uint32_t>& values, const std::vector<bool>& opaque, int width,
                  int height, int bytesPerPixel);

QwiImage MakeQwi(const Picture& picture, const QwiOptions& options = {});
// The palette entry nearest to a colour (red, green and blue only).
int QwiNearestIndex(const std::vector<Rgba>& palette, Rgba c);
// The file: signature, header, the palette for colour format 0, the rows.
Bytes WriteQwi(const QwiImage& image);
// The tile-set form: header and rows only.
Bytes WriteQwiRaw(const QwiImage& image);

}  // namespace wtbuild
