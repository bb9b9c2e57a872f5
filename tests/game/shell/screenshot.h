// What the tests of the real program on an X display share: reading the
// files its shell commands leave, the fields of xwininfo's report, and the
// screenshots ImageMagick's import writes as PPM.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace screenshot {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after `name` in xwininfo's report, -1 when it is missing.
inline int Field(const std::string& text, const std::string& name) {
  const size_t at = text.find(name);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size());
}

// The first of the tools these tests drive the program with that is not
// installed ("" when all are).
inline std::string MissingXTool() {
  for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) return tool;
  }
  return "";
}

// An empty folder of the test run's own for one program run: the program's
// single-instance lock, its log and the screenshots go there. Only the user
// may enter it, as a runtime folder must be.
inline std::filesystem::path FreshRunFolder(const std::string& name) {
  const char* base = std::getenv("WT_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  return dir;
}

// The start of a shell script that runs `program` windowed on the data tree
// `data` with its lock and log ("log") in `dir`, waits for its window
// (xwininfo's report in "info"), and leaves the window's top-left corner in
// $x and $y and the program's process in $p.
inline std::string LaunchScript(const std::filesystem::path& dir, const std::filesystem::path& data,
                                const std::string& program) {
  const std::string d = dir.string();
  return "export XDG_RUNTIME_DIR='" + d + "' SDL_AUDIODRIVER=dummy\n" + "cd '" +
         data.string() + "'\n" + "'" + program + "' -win >'" + d + "/log' 2>&1 &\n" + "p=$!\n" +
         "for i in $(seq 200); do sleep 0.1; xwininfo -name 'Wendel Tales' >'" + d +
         "/info' 2>/dev/null && grep -q IsViewable '" + d + "/info' && break; done\n" +
         "sleep 0.5\n" + "x=$(sed -n 's/.*Absolute upper-left X: *//p' '" + d + "/info')\n" +
         "y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" + d + "/info')\n";
}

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
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * w + x) * 3; }
  // Within `tolerance` steps of (r, g, b) on every channel: the 16-bit
  // picture's white comes out as, for one, (255, 254, 255).
  bool Near(int x, int y, int r, int g, int b, int tolerance = 8) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const unsigned char* p = At(x, y);
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
  }
  // Within a few steps of grey level v.
  bool Is(int x, int y, int v) const { return Near(x, y, v, v, v); }
};

// A screenshot read in a window's coordinates: (0, 0) is the window's
// top-left corner on the display.
struct WindowShot : Shot {
  int left = 0, top = 0;
  bool Read(const std::filesystem::path& path, int windowLeft, int windowTop) {
    left = windowLeft;
    top = windowTop;
    return left >= 0 && top >= 0 && Shot::Read(path);
  }
  // The red, green and blue bytes at (x, y) of the window; null outside the
  // picture.
  const unsigned char* Pixel(int x, int y) const {
    x += left;
    y += top;
    return x < 0 || y < 0 || x >= w || y >= h ? nullptr : At(x, y);
  }
  bool Near(int x, int y, int r, int g, int b, int tolerance = 8) const {
    return Shot::Near(x + left, y + top, r, g, b, tolerance);
  }
};

}  // namespace screenshot
