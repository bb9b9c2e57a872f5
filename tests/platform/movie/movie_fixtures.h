// Test movies and a clock that moves only when the test says so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/movie/movie.h"
#include "test_dirs.h"
#include "tools/wtbuild/movie.h"

namespace movie_test {

class FakeMovieClock : public platform::MovieClock {
 public:
  int64_t now = 1000000;
  int64_t NowMicroseconds() override { return now; }
  void Advance(int64_t us) { now += us; }
};

// Installs the fake clock while it lives.
class ScopedMovieClock {
 public:
  FakeMovieClock clock;
  ScopedMovieClock() { platform::SetMovieClock(&clock); }
  ~ScopedMovieClock() { platform::SetMovieClock(nullptr); }
  ScopedMovieClock(const ScopedMovieClock&) = delete;
  ScopedMovieClock& operator=(const ScopedMovieClock&) = delete;
};

inline std::filesystem::path TestDir(const char* group) { return test_dirs::FreshTestDir(group); }

inline std::string Save(const std::filesystem::path& path, const wtbuild::Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path.string();
}

// Solid frames: frame i in colour (i * 40, 255 - i * 30, 17 + i), with a
// 4 x 4 white square at (x, 2) from frame `squareFrom` on, x = frame.
inline wtbuild::MovieSpec SolidSpec(int w, int h, int frames, bool tone = false) {
  wtbuild::MovieSpec spec;
  spec.width = w;
  spec.height = h;
  spec.frames = frames;
  spec.tone = tone;
  spec.painter = [](int, int width, int height, uint8_t* rgb) {
    for (int i = 0; i < width * height; ++i) {
      rgb[3 * i] = 200;
      rgb[3 * i + 1] = 100;
      rgb[3 * i + 2] = 50;
    }
  };
  return spec;
}

// Frames of one background with a 4 x 4 white square at x = 4 * frame, y = 2.
inline wtbuild::MovieSpec MovingSquareSpec(int w, int h, int frames) {
  wtbuild::MovieSpec spec = SolidSpec(w, h, frames);
  spec.painter = [](int frame, int width, int height, uint8_t* rgb) {
    for (int i = 0; i < width * height; ++i) {
      rgb[3 * i] = 10;
      rgb[3 * i + 1] = 20;
      rgb[3 * i + 2] = 30;
    }
    for (int y = 2; y < 6 && y < height; ++y)
      for (int x = 4 * frame; x < 4 * frame + 4 && x < width; ++x) {
        uint8_t* p = rgb + 3 * (y * width + x);
        p[0] = p[1] = p[2] = 255;
      }
  };
  return spec;
}

// Every pixel different: red = x * 7, green = y * 5, blue = x ^ y (+ frame).
inline wtbuild::MovieSpec GradientSpec(int w, int h, int frames) {
  wtbuild::MovieSpec spec = SolidSpec(w, h, frames);
  spec.painter = [](int frame, int width, int height, uint8_t* rgb) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = rgb + 3 * (y * width + x);
        p[0] = static_cast<uint8_t>(x * 7);
        p[1] = static_cast<uint8_t>(y * 5);
        p[2] = static_cast<uint8_t>((x ^ y) + frame);
      }
  };
  return spec;
}

}  // namespace movie_test
