// Helpers of the tests that run the real program on a virtual X display:
// reading the files its shell scripts leave (window information, logs) and
// the screenshots they take as binary PPM ("P6") pictures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace x_screen {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after `name` in xwininfo's output ("Width: "), -1 when absent.
inline int Field(const std::string& text, const std::string& name) {
  const size_t at = text.find(name);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

// A screenshot of the whole display.
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;

  bool Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || w <= 0 || h <= 0) return false;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return in.good();
  }
  // The red, green and blue bytes at (x, y); null outside the picture.
  const unsigned char* Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    return rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
  }
  // Each channel within `tolerance` of (r, g, b): the game's 16-bit picture
  // comes out a few steps from the art's colours.
  bool Near(int x, int y, int r, int g, int b, int tolerance) const {
    const unsigned char* p = Pixel(x, y);
    return p && std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
};

}  // namespace x_screen
