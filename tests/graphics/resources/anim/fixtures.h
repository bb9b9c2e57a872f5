// Fixture files for the animation, font and cache tests, written by the data
// builder into a fresh folder that is also the data root.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/file.h"
#include "test_dirs.h"
#include "graphics/bitmap.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace anim_fixtures {

inline std::filesystem::path FreshRoot() { return test_dirs::FreshDataRoot("anims"); }

inline void Write(const std::filesystem::path& root, const std::string& relative,
                  const wtbuild::Bytes& data) {
  ASSERT_TRUE(wtbuild::WriteFile(root, relative, data)) << relative;
}

// A filled box as a complete QWI98k record.
inline wtbuild::Bytes Box(int w, int h, wtbuild::Rgba colour, int colourFormat = wtbuild::kQwi565) {
  wtbuild::QwiOptions options;
  options.colourFormat = colourFormat;
  options.keyTransparent = false;
  return wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(w, h, colour), options));
}

inline wtbuild::QvaCel Cel(int x, int y, int flags, std::string name, wtbuild::Bytes image) {
  wtbuild::QvaCel cel;
  cel.x = x;
  cel.y = y;
  cel.flags = flags;
  cel.name = std::move(name);
  cel.image = std::move(image);
  return cel;
}

inline uint16_t Pixel16(const PixelBuffer& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.pixels + static_cast<size_t>(b.pitch) * y + 2 * x, 2);
  return v;
}

// The bounding box of the pixels of one value in a 16-bit buffer.
struct Found {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
};
inline Found FindValue(const PixelBuffer& b, uint16_t value) {
  Found f;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (Pixel16(b, x, y) != value) continue;
      ++f.count;
      if (x < f.left) f.left = x;
      if (y < f.top) f.top = y;
      if (x + 1 > f.right) f.right = x + 1;
      if (y + 1 > f.bottom) f.bottom = y + 1;
    }
  }
  return f;
}

inline uint16_t Rgb565(wtbuild::Rgba c) {
  return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3));
}

}  // namespace anim_fixtures
