// What the 3D games' tests of the real program on an X display share: a
// screenshot read in the game window's coordinates, points and buttons for
// xdotool, and the start of the shell script that runs the program and
// finds its window (which changes size with the display mode).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/hud3d.h"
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

// What a run into a game and home again left: the game's screenshot for the
// game's own checks, and a log for failure messages.
struct GameRun {
  WindowShot game;
  std::string log;
  bool ok = false;
};

// The run both 3D games' window tests make: a new player "Kim" signs in,
// opens free play and the game's hub button; `toHelp` goes on to the game's
// first-play help page (its pop-ups), `toGame` from that page into play.
// Screenshots of the help page, the game and the hub it returns to through
// the HUD's Home; the HUD and the hub are checked here.
inline GameRun IntoTheGameAndHome(const char* name, const char* hubButton, const std::string& toHelp,
                                  const std::string& toGame) {
  GameRun run;
  const std::filesystem::path dir = screenshot::FreshRunFolder(name);
  const std::filesystem::path data = dir / "demo";
  if (!wtbuild::BuildDemo(data)) {
    ADD_FAILURE() << "the demo tree was not written";
    return run;
  }
  // Without the opening movies the login comes up at once.
  std::filesystem::remove_all(data / "movies");

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  const wtbuild::Box home = wtbuild::hud3d::kHome;
  {
    std::ofstream out(script);
    const std::string shot = "import -window root -depth 8 '" + d + "/";
    out << ScriptStart(dir, data, PLAYCOURT_PATH) << "sleep 2\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return; sleep 1.5\n"
        << "xdotool mousemove " << Centre("mainfree") << " click 1; sleep 1.5\n"
        << "xdotool mousemove " << Centre(hubButton) << " click 1; sleep 2.5\n"
        << toHelp
        // The first game opens on its help page, in the game's display.
        << "where info3d 640; sleep 3; " << shot << "help.ppm'\n"
        << toGame << shot << "game.ppm'\n"
        << "xdotool mousemove " << At(home.CentreX(), home.CentreY()) << " click 1\n"
        << "where infohub 800; sleep 2; xdotool mousemove " << At(790, 10) << "; sleep 0.5\n"
        << shot << "hub.ppm'\n"
        << ScriptEnd(dir, "help game hub");
  }
  if (std::system(("timeout 150 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()) != 0) {
    ADD_FAILURE() << "the run did not end well";
    return run;
  }
  run.log = "screenshots in " + d + "; log: " + screenshot::ReadAll(d + "/log");

  // The game's HUD below the 3D view.
  const std::string info3d = screenshot::ReadAll(d + "/info3d");
  EXPECT_NE(info3d.find("Width: 640"), std::string::npos) << info3d << run.log;
  if (!run.game.Read(d + "/game.ppm", info3d)) {
    ADD_FAILURE() << run.log;
    return run;
  }
  EXPECT_TRUE(run.game.Is(home.CentreX() - 20, home.CentreY(), wtbuild::Rgba{248, 216, 96, 255})) << run.log;
  EXPECT_TRUE(run.game.Is(4, 470, wtbuild::hud3d::kPanelColour, 16)) << run.log;
  const wtbuild::Box bar = wtbuild::hud3d::kHealthBar;
  EXPECT_TRUE(run.game.Is(bar.x + 4, bar.CentreY(), wtbuild::hud3d::kBarColours[0], 16)) << run.log;

  // Home: back on the hub, in the 800 x 600 display.
  const std::string infoHub = screenshot::ReadAll(d + "/infohub");
  EXPECT_NE(infoHub.find("Width: 800"), std::string::npos) << infoHub << run.log;
  WindowShot hub;
  EXPECT_TRUE(hub.Read(d + "/hub.ppm", infoHub)) << run.log;
  const wtbuild::FrontEntry* background = wtbuild::ScreenBackground("hub");
  EXPECT_NE(background, nullptr);
  if (background) {
    EXPECT_TRUE(hub.Is(background->sample.x, background->sample.y, background->colour)) << run.log;
  }
  run.ok = true;
  return run;
}

}  // namespace playcourt3d
