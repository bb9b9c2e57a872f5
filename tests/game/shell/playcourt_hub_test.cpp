// The program on a real (virtual) X display, driven by synthetic X input: a
// new player signs in, opens free play, picks a game and gets the level
// pop-up, comes back and opens the high scores. A screenshot of each of the
// three screens is checked where the stand-in front-end art puts things.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/frontend/frontend_fixtures.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/save_files.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Field(const std::string& text, const std::string& name) {
  size_t at = text.find(name);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + name.size());
}

// A screenshot of the window's picture (the window's own 800 x 600).
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  int left = 0, top = 0;
  bool Read(const std::string& path, int windowLeft, int windowTop) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || w <= 0 || h <= 0) return false;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    left = windowLeft;
    top = windowTop;
    return in.good();
  }
  // The colour at (x, y) of the game's picture is about `c` (the 16-bit
  // picture rounds each channel down by a few steps).
  bool Is(int x, int y, wtbuild::Rgba c) const {
    x += left;
    y += top;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const unsigned char* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
    return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8;
  }
  bool IsAtCentre(const Rect& r, wtbuild::Rgba c) const { return Is((r.left + r.right) / 2, (r.top + r.bottom) / 2, c); }
  // Pixels in `r` that are not about `c`.
  int Others(const Rect& r, wtbuild::Rgba c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += !Is(x, y, c);
    }
    return n;
  }
};

constexpr wtbuild::Rgba kBackground{20, 20, 60, 255};
constexpr wtbuild::Rgba kButton{40, 200, 40, 255};

std::string Centre(const std::string& name) {
  const Rect r = frontend_test::Box(name);
  return "$((x + " + std::to_string((r.left + r.right) / 2) + ")) $((y + " + std::to_string((r.top + r.bottom) / 2) +
         "))";
}

TEST(PlaycourtHub, ReachesTheHubThePopupAndTheHighScores) {
  for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << "no " << tool;
    }
  }
  const char* base = std::getenv("WT_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "playcourt_hub";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const std::filesystem::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  // The front end's stand-in art over the demo tree, without the opening
  // movies, so that the login comes up at once.
  frontend_test::MakeFrontEndArt(data);
  std::filesystem::remove_all(data / "movies");
  // Two players already hold the overall table.
  wtbuild::ScoresFile scores;
  scores.topScores[0] = 700;
  scores.topNames[0] = wtbuild::NameFieldOf("Ann");
  scores.topScores[1] = 300;
  scores.topNames[1] = wtbuild::NameFieldOf("Cy");
  ASSERT_TRUE(wtbuild::WriteFile(data, "scores.dat", wtbuild::WriteScoresFile(scores)));

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    const std::string shot = "import -window root -depth 8 '" + d + "/";
    out << "export XDG_RUNTIME_DIR='" << d << "' SDL_AUDIODRIVER=dummy WT_NO_MESSAGE_BOXES=1\n"
        << "cd '" << data.string() << "'\n"
        << "'" << PLAYCOURT_PATH << "' -win >'" << d << "/log' 2>&1 &\n"
        << "p=$!\n"
        << "for i in $(seq 200); do sleep 0.1; xwininfo -name 'Wendel Tales' >'" << d
        << "/info' 2>/dev/null && grep -q IsViewable '" << d << "/info' && break; done\n"
        << "x=$(sed -n 's/.*Absolute upper-left X: *//p' '" << d << "/info')\n"
        << "y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" << d << "/info')\n"
        << "rest() { xdotool mousemove $((x + 790)) $((y + 10)); sleep 0.5; }\n"
        << "sleep 2; rest\n"
        // The login: a new player, signed in with Enter.
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return; sleep 1.5\n"
        << "xdotool mousemove " << Centre("mainfree") << " click 1; sleep 1.5; rest\n"
        << shot << "hub.ppm'\n"
        << "xdotool mousemove " << Centre("hubpipe") << " click 1; sleep 2.5; rest\n"
        << shot << "popup.ppm'\n"
        // Easy; the Pipe slot's screen then offers its Back button.
        << "xdotool mousemove " << Centre("popleveleasy") << " click 1; sleep 3\n"
        << "xdotool mousemove $((x + 400)) $((y + 424)) click 1; sleep 1.5\n"
        << "xdotool mousemove " << Centre("hubhome") << " click 1; sleep 1.5\n"
        << "xdotool mousemove " << Centre("mainhigh") << " click 1; sleep 1.5; rest\n"
        << shot << "high.ppm'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "for f in hub popup high; do convert '" << d << "/'$f.ppm '" << d << "/'$f.png 2>/dev/null; done\n"
        << "exit 0\n";
  }
  ASSERT_EQ(std::system(("timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string info = ReadAll(d + "/info");
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << ReadAll(d + "/log");
  const int left = Field(info, "Absolute upper-left X: ");
  const int top = Field(info, "Absolute upper-left Y: ");
  const std::string log = "screenshots in " + d + "; log: " + ReadAll(d + "/log");

  // The hub: its five game buttons and its home button on its background.
  Shot hub;
  ASSERT_TRUE(hub.Read(d + "/hub.ppm", left, top)) << log;
  for (const char* b : {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair", "hubhome"}) {
    EXPECT_TRUE(hub.IsAtCentre(frontend_test::Box(b), kButton)) << b << "; " << log;
  }
  EXPECT_TRUE(hub.Is(780, 60, kBackground)) << log;

  // The level pop-up over the hub: its panel picture hides the hub's
  // buttons, its three level buttons are on it.
  Shot popup;
  ASSERT_TRUE(popup.Read(d + "/popup.ppm", left, top)) << log;
  for (const char* b : {"popleveleasy", "poplevelmed", "poplevelhard"}) {
    EXPECT_TRUE(popup.IsAtCentre(frontend_test::Box(b), kButton)) << b << "; " << log;
  }
  EXPECT_TRUE(popup.Is(60, 120, kBackground)) << "the Drive button is covered; " << log;

  // The high scores: home, and two rows of text; nothing below them.
  Shot high;
  ASSERT_TRUE(high.Read(d + "/high.ppm", left, top)) << log;
  EXPECT_TRUE(high.IsAtCentre(frontend_test::Box("hubhome"), kButton)) << log;
  EXPECT_GT(high.Others(Rect{178, 204, 400, 230}, kBackground), 20) << "Ann's row; " << log;
  EXPECT_GT(high.Others(Rect{178, 234, 400, 260}, kBackground), 20) << "Cy's row; " << log;
  EXPECT_GT(high.Others(Rect{600, 204, 678, 230}, kBackground), 10) << "700; " << log;
  EXPECT_EQ(high.Others(Rect{178, 266, 678, 320}, kBackground), 0) << "no third row; " << log;
}

}  // namespace
