/*
 * Codes pictures as run-length rows and wraps them in a header, with or without signature and
 * palette. MakeQwi first decides which pixels are drawn, then turns each colour into a packed
 * value or a palette index, and hands both lists to QwiCodeRows. The resulting QwiImage holds all
 * that the two writers need.
 */
#include "tools/wtbuild/qwi.h"

#include <limits>

namespace wtbuild {

int QwiBytesPerPixel(int colourFormat) {
  switch (colourFormat) {
    case kQwiPalette: return 1;
    case kQwi555:
    case kQwi565:
    case kQwi4444: return 2;
    default: return 4;
  }
}

uint32_t QwiPackPixel(Rgba c, int colourFormat) {
  const uint32_t r = c.r, g = c.g, b = c.b, a = c.a;
  switch (colourFormat) {
    case kQwi555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    // Yellow (255, 220, 40) becomes 31 << 11 | 55 << 5 | 5, which is 0xFEE5.
    case kQwi565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case kQwi4444: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case kQwiBgra32: return b | g << 8 | r << 16 | a << 24;
    case kQwiRgba32: return r | g << 8 | b << 16 | a << 24;
    default: return 0;
  }
}

// A run starts with a count byte: 1 to 127 is followed by that many pixels, low byte first, while
// bit 7 marks a transparent run without pixel data. The limit of 127 keeps that bit free. At two
// bytes a pixel, three drawn and two clear pixels make 3, six colour bytes, 0x82 and the closing
// 0. No run is empty, so 0 cannot be mistaken for a count.
Bytes QwiCodeRows(const std::vector<uint32_t>& values, const std::vector<bool>& opaque, int width,
                  int height, int bytesPerPixel) {
  ByteWriter w;
  for (int y = 0; y < height; ++y) {
    const size_t row = size_t(y) * width;
    int x = 0;
    while (x < width) {
      const bool drawn = opaque[row + x];
      int n = 1;
      while (x + n < width && n < 127 && opaque[row + x + n] == drawn) ++n;
      if (drawn) {
        w.U8(n);
        for (int i = 0; i < n; ++i) {
          uint32_t v = values[row + x + i];
          for (int k = 0; k < bytesPerPixel; ++k) w.U8(v >> (8 * k));
        }
      } else {
        w.U8(0x80 | n);
      }
      x += n;
    }
    w.U8(0);
  }
  return w.Take();
}

namespace {

int Distance(Rgba a, Rgba b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int QwiNearestIndex(const std::vector<Rgba>& palette, Rgba c) {
  int best = 0, bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    int d = Distance(palette[i], c);
    // Strictly less, so the first of equally near entries wins. An empty palette gives 0.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

QwiImage MakeQwi(const Picture& picture, const QwiOptions& options) {
  QwiImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.spare = options.spare;
  image.key = options.key;
  const int bpp = QwiBytesPerPixel(options.colourFormat);
  // 5-6-5 gives 2 | 2 << 5 = 66.
  image.format = static_cast<uint32_t>(bpp) | static_cast<uint32_t>(options.colourFormat) << 5;

  std::vector<bool> opaque(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgba& p = picture.pixels[i];
    const bool keyed = options.keyTransparent && p.r == options.key.r && p.g == options.key.g &&
                       p.b == options.key.b;
    opaque[i] = p.a != 0 && !keyed;
  }

  std::vector<uint32_t> values(picture.pixels.size());
  if (options.colourFormat == kQwiPalette) {
    image.palette = options.palette;
    if (image.palette.empty()) {
      for (size_t i = 0; i < picture.pixels.size() && image.palette.size() < 256; ++i) {
        Rgba c = picture.pixels[i];
        // The comparison below includes alpha, so it is levelled here to keep one colour from
        // taking several entries. Colours of transparent pixels take up entries as well.
        c.a = 0;
        bool known = false;
        for (const Rgba& e : image.palette) known = known || e == c;
        if (!known) image.palette.push_back(c);
      }
    }
    // Exactly 256 entries: a longer palette is cut so that each index fits its single byte, a
    // shorter one is filled up with black.
    image.palette.resize(256, Rgba{0, 0, 0, 0});
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      values[i] = static_cast<uint32_t>(QwiNearestIndex(image.palette, picture.pixels[i]));
    }
  } else {
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      values[i] = QwiPackPixel(picture.pixels[i], options.colourFormat);
    }
  }
  image.data = QwiCodeRows(values, opaque, picture.width, picture.height, bpp);
  return image;
}

namespace {

// These 24 bytes are also read by offset in qva.cpp (size at 0 and 4, format at 12), so a change
// of order or width must be made there too.
void WriteHeader(ByteWriter& w, const QwiImage& image) {
  w.I32(image.width);
  w.I32(image.height);
  w.I32(image.spare);
  w.U32(image.format);
  w.I32(static_cast<int32_t>(image.data.size()));
  w.U8(image.key.r);
  w.U8(image.key.g);
  w.U8(image.key.b);
  w.U8(image.key.a);
}

}  // namespace

Bytes WriteQwi(const QwiImage& image) {
  ByteWriter w;
  w.Text("QWI98k");
  WriteHeader(w, image);
  // The format word decides, not whether the palette is filled: colour format 0 always gets its
  // 1024 bytes, with zeros for missing entries.
  if (((image.format >> 5) & 0x1F) == kQwiPalette) {
    for (int i = 0; i < 256; ++i) {
      Rgba e = i < static_cast<int>(image.palette.size()) ? image.palette[i] : Rgba{0, 0, 0, 0};
      w.U8(e.r);
      w.U8(e.g);
      w.U8(e.b);
      w.U8(e.a);
    }
  }
  w.Append(image.data);
  return w.Take();
}

Bytes WriteQwiRaw(const QwiImage& image) {
  ByteWriter w;
  WriteHeader(w, image);
  w.Append(image.data);
  return w.Take();
}

}  // namespace wtbuild
