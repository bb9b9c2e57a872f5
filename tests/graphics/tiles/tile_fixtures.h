// Fixtures for the tile world tests: a fresh data folder per test, files
// written by the data builder, and 5-6-5 pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/file.h"
#include "test_dirs.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tiles.h"

namespace tile_fixtures {

inline std::filesystem::path FreshRoot() { return test_dirs::FreshDataRoot("tiles"); }

inline void Write(const std::filesystem::path& root, const std::string& relative,
                  const wtbuild::Bytes& data) {
  ASSERT_TRUE(wtbuild::WriteFile(root, relative, data)) << relative;
}

// 5-6-5 value of a colour whose channels survive the packing exactly.
inline uint16_t Pack565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline uint16_t Pixel16(const PixelBuffer& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.pixels + static_cast<size_t>(b.pitch) * y + 2 * x, 2);
  return v;
}

// An animation read from the builder's QVA bytes.
inline SharedRef<Animation> LoadQva(const std::filesystem::path& root, const std::string& relative,
                                    const wtbuild::QvaAnimation& qva) {
  EXPECT_TRUE(wtbuild::WriteFile(root, relative, wtbuild::WriteQva(qva)));
  return LoadAnimationFile(relative.c_str(), nullptr, nullptr);
}

}  // namespace tile_fixtures

namespace tile_fixtures {

// n frames; frame i is a w x h box of colour (8 * i, 0, 255 - 8 * i) at
// (celX, celY) from the anchor.
inline wtbuild::QvaAnimation Frames(int n, int w = 8, int h = 8, int celX = 0, int celY = 0) {
  wtbuild::QvaAnimation animation;
  for (int i = 0; i < n; ++i) {
    wtbuild::QvaAnimation one = wtbuild::BoxPicture(
        {static_cast<uint8_t>(8 * i), 0, static_cast<uint8_t>(255 - 8 * i), 255}, w, h, celX, celY);
    animation.frames.push_back(one.frames[0]);
  }
  animation.playMode = 1;  // loop
  wtbuild::FitBounds(animation);
  return animation;
}

inline uint16_t FrameColour(int i) {
  return Pack565(static_cast<uint8_t>(8 * i), 0, static_cast<uint8_t>(255 - 8 * i));
}

}  // namespace tile_fixtures
