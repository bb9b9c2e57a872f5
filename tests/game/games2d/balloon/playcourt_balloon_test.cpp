// The program on the demo tree on a real (virtual) X display, driven by
// synthetic X input: a new player signs in, opens free play, picks Balloon
// on its easy level, closes the help page of the first play and plays. A
// screenshot shows the level with its HUD and the hero; a second one after
// Right was held shows the hero moved to the right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

using wtbuild::Box;
using wtbuild::Rgba;

struct Shot : screenshot::Shot {
  int left = 0, top = 0;
  bool Read(const std::string& path, int windowLeft, int windowTop) {
    left = windowLeft;
    top = windowTop;
    return screenshot::Shot::Read(path);
  }
  bool Is(int x, int y, Rgba c) const { return Near(x + left, y + top, c.r, c.g, c.b, 12); }
  double Share(const Box& b, Rgba c) const {
    int n = 0;
    for (int y = b.y; y < b.Bottom(); ++y) {
      for (int x = b.x; x < b.Right(); ++x) n += Is(x, y, c);
    }
    return b.w * b.h > 0 ? static_cast<double>(n) / (b.w * b.h) : 0;
  }
  // The mean x of the pixels of colour c in the 800 x 600 picture; -1 when
  // there are none.
  double MeanX(Rgba c) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (Is(x, y, c)) {
          sum += x;
          ++n;
        }
      }
    }
    return n > 0 ? sum / n : -1;
  }
};

std::string At(int x, int y) { return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))"; }
std::string Click(const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  EXPECT_TRUE(p.Valid()) << button;
  return "xdotool mousemove " + At(p.x, p.y) + " click 1\n";
}
std::string Sample(const char* screen) {
  const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
  EXPECT_NE(bg, nullptr) << screen;
  if (!bg) return "0 0 0 0 0";
  return std::to_string(bg->sample.x) + " " + std::to_string(bg->sample.y) + " " + std::to_string(int{bg->colour.r}) +
         " " + std::to_string(int{bg->colour.g}) + " " + std::to_string(int{bg->colour.b});
}
std::string WaitFor(const char* screen) { return std::string("wait_for ") + Sample(screen) + " " + screen + "\n"; }

// The demo art's colours: the hero's Rising pose, the points panel, the
// full health bar.
constexpr Rgba kHeroRising{240, 120, 0, 255};
constexpr Rgba kPointsPanel{250, 240, 200, 255};
constexpr Rgba kHealthGood{60, 200, 60, 255};

TEST(PlaycourtBalloon, ReachesLevelOneFromTheHubAndTheHeroMoves) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const std::filesystem::path dir = screenshot::FreshRunFolder("playcourt_balloon");
  const std::filesystem::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    const std::string shot = "import -window root -depth 8 '" + d + "/";
    out << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH)
        // near X Y R G B: the window's pixel at (X, Y) is about (R, G, B).
        << "near() { import -window root -depth 8 -crop 1x1+$((x + $1))+$((y + $2)) txt:- 2>/dev/null |"
           " awk -F'[(),]' -v r=$3 -v g=$4 -v b=$5 'NR == 2 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2;"
           " ok = d < 600 } END { exit !ok }'; }\n"
        << "wait_for() { for i in $(seq 150); do near $1 $2 $3 $4 $5 && { echo \"$6 up\" >>'" << d
        << "/steps'; sleep 0.3; return 0; }; sleep 0.2; done; echo \"no $6\" >>'" << d << "/steps'; return 1; }\n"
        << "xdotool mousemove " << At(790, 590) << "\n"
        << "for i in $(seq 40); do near " << Sample("login") << " && break; xdotool key space; sleep 0.5; done\n"
        << WaitFor("login") << "xdotool key BackSpace BackSpace BackSpace BackSpace\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return\n"
        << WaitFor("main") << Click("mainfree") << WaitFor("hub") << Click("hubball") << WaitFor("poplevel")
        << Click("popleveleasy")
        // A new player's first Balloon game opens with its help page.
        << WaitFor(wtbuild::HelpScreenName(2).c_str()) << "sleep 1.5\n"
        << Click("HelpBalloonPlay") << "sleep 0.3; xdotool mousemove " << At(790, 590) << "\n"
        << "sleep 2\n"
        << shot << "level.ppm'\n"
        << "xdotool keydown Right; sleep 1.2; xdotool keyup Right; sleep 0.3\n"
        << shot << "moved.ppm'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "for f in level moved; do convert '" << d << "/'$f.ppm '" << d << "/'$f.png 2>/dev/null; done\n"
        << "exit 0\n";
  }
  ASSERT_EQ(std::system(("timeout 240 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string info = screenshot::ReadAll(d + "/info");
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << screenshot::ReadAll(d + "/log");
  const int left = screenshot::Field(info, "Absolute upper-left X: ");
  const int top = screenshot::Field(info, "Absolute upper-left Y: ");
  const std::string steps = screenshot::ReadAll(d + "/steps");
  const std::string log = "screenshots in " + d + "; steps:\n" + steps + "log: " + screenshot::ReadAll(d + "/log");
  EXPECT_EQ(steps.find("no "), std::string::npos) << log;

  // The level with its HUD: the points panel and the full health bar where
  // their pictures put them, the hero near the middle of the view.
  Shot level;
  ASSERT_TRUE(level.Read(d + "/level.ppm", left, top)) << log;
  EXPECT_GT(level.Share(Box{600, 40, 180, 20}, kPointsPanel), 0.5) << log;
  EXPECT_GT(level.Share(Box{345, 556, 60, 10}, kHealthGood), 0.5) << log;
  const double before = level.MeanX(kHeroRising);
  EXPECT_GT(before, 340) << log;
  EXPECT_LT(before, 460) << log;

  // Right held for a second: the hero, and his picture, to the right.
  Shot moved;
  ASSERT_TRUE(moved.Read(d + "/moved.ppm", left, top)) << log;
  const double after = moved.MeanX(kHeroRising);
  EXPECT_GT(after, before + 60) << log;
}

}  // namespace
