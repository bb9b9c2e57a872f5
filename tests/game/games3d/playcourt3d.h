// What the 3D games' tests of the real program on an X display share: a
// screenshot read in the game window's coordinates, points and buttons for
// xdotool, and the start of the shell script that runs the program and
// finds its window (which changes size with the display mode).
#pragma once

#include <filesystem>
#include <string>

#include "game/shell/screenshot.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/paint.h"

namespace playcourt3d {

// A screenshot of the display; points are given in the game's window.
struct WindowShot : screenshot::Shot {
  int left = 0, top = 0;
  // The screenshot and where the window was (xwininfo's report).
  bool Read(const std::string& path, const std::string& info) {
    left = screenshot::Field(info, "Absolute upper-left X: ");
    top = screenshot::Field(info, "Absolute upper-left Y: ");
    return screenshot::Shot::Read(path) && left >= 0 && top >= 0;
  }
  wtbuild::Rgba At(int x, int y) const {
    x += left;
    y += top;
    if (x < 0 || y < 0 || x >= w || y >= h) return wtbuild::Rgba{0, 0, 0, 0};
    const unsigned char* p = screenshot::Shot::At(x, y);
    return wtbuild::Rgba{p[0], p[1], p[2], 255};
  }
  bool Is(int x, int y, wtbuild::Rgba c, int tolerance = 10) const {
    return Near(x + left, y + top, c.r, c.g, c.b, tolerance);
  }
};

// A point of the window for xdotool, from its corner in $x and $y.
inline std::string At(int x, int y) {
  return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))";
}

inline std::string Centre(const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  return At(p.x, p.y);
}

// The script's start: the program runs windowed on `data` with its lock
// and log in `dir` and its process in $p (screenshot::LaunchScript);
// `where <file> <width>` waits (up to 20 s) for the window to be <width>
// pixels wide, the size of the display mode, writes xwininfo's report to
// dir/<file> and sets $x and $y to the window's corner.
inline std::string ScriptStart(const std::filesystem::path& dir, const std::filesystem::path& data,
                               const std::string& program) {
  const std::string d = dir.string();
  return screenshot::LaunchScript(dir, data, program) +
         "where() { for i in $(seq 200); do xwininfo -name 'Wendel Tales' >'" + d +
         "/'$1 2>/dev/null && grep -q \"Width: $2\" '" + d + "/'$1 && break; sleep 0.1; done;" +
         " x=$(sed -n 's/.*Absolute upper-left X: *//p' '" + d + "/'$1);" +
         " y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" + d + "/'$1); }\n";
}

// The script's end: the program stopped, the screenshots converted to PNG
// for a person to look at.
inline std::string ScriptEnd(const std::filesystem::path& dir, const std::string& shots) {
  const std::string d = dir.string();
  return "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
         "for f in " + shots + "; do convert '" + d + "/'$f.ppm '" + d + "/'$f.png 2>/dev/null; done\n"
         "exit 0\n";
}

}  // namespace playcourt3d
