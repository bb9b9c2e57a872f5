// The program on the demo tree on a real (virtual) X display, driven by
// synthetic X input: a new player signs in, opens free play, picks a game
// and gets the level pop-up, comes back and opens the high scores. Each step
// waits until the screen it leads to shows its background; a screenshot of
// the hub, the pop-up and the high scores is then checked where the demo
// art's manifest puts things.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/save_files.h"
#include "game/shell/screenshot.h"

namespace {

using wtbuild::Box;
using wtbuild::Rgba;

using screenshot::Field;
using screenshot::ReadAll;

// A screenshot, read in the window's coordinates.
struct Shot : screenshot::Shot {
  int left = 0, top = 0;
  bool Read(const std::string& path, int windowLeft, int windowTop) {
    left = windowLeft;
    top = windowTop;
    return screenshot::Shot::Read(path);
  }
  Rgba Colour(int x, int y) const {
    x += left;
    y += top;
    if (x < 0 || y < 0 || x >= w || y >= h) return Rgba{0, 0, 0, 0};
    const unsigned char* p = At(x, y);
    return Rgba{p[0], p[1], p[2], 255};
  }
  // About `c`: the 16-bit picture rounds each channel down a few steps.
  bool Is(int x, int y, Rgba c) const { return Near(x + left, y + top, c.r, c.g, c.b, 12); }
  // The share of the box's pixels that are about `c`.
  double Share(const Box& b, Rgba c) const {
    int n = 0;
    for (int y = b.y; y < b.Bottom(); ++y) {
      for (int x = b.x; x < b.Right(); ++x) n += Is(x, y, c);
    }
    return b.w * b.h > 0 ? static_cast<double>(n) / (b.w * b.h) : 0;
  }
};

const wtbuild::FrontEntry& Background(const char* screen) {
  static const wtbuild::FrontEntry none;
  const wtbuild::FrontEntry* e = wtbuild::ScreenBackground(screen);
  EXPECT_NE(e, nullptr) << screen;
  return e ? *e : none;
}

const wtbuild::FrontEntry& Button(const char* name) {
  static const wtbuild::FrontEntry none;
  const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? *e : none;
}

// Script words: a point of the window, and a wait for a screen.
std::string At(int x, int y) { return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))"; }
std::string Click(const char* button) {
  const Box& b = Button(button).box;
  return "xdotool mousemove " + At(b.CentreX(), b.CentreY()) + " click 1\n";
}
// "X Y R G B": the screen's sample point and its background colour there.
std::string Sample(const char* screen) {
  const wtbuild::FrontEntry& bg = Background(screen);
  return std::to_string(bg.sample.x) + " " + std::to_string(bg.sample.y) + " " + std::to_string(int{bg.colour.r}) +
         " " + std::to_string(int{bg.colour.g}) + " " + std::to_string(int{bg.colour.b});
}
std::string WaitFor(const char* screen) { return "wait_for " + Sample(screen) + " " + screen + "\n"; }
// The pointer to where the screen shows only its background.
std::string Rest(const char* screen) {
  const wtbuild::FrontEntry& bg = Background(screen);
  return "xdotool mousemove " + At(bg.sample.x, bg.sample.y) + "; sleep 0.5\n";
}

TEST(PlaycourtHub, ReachesTheHubThePopupAndTheHighScores) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const std::filesystem::path dir = screenshot::FreshRunFolder("playcourt_hub");
  const std::filesystem::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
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
    out << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH)
        // near X Y R G B: the window's pixel at (X, Y) is about (R, G, B).
        << "near() { import -window root -depth 8 -crop 1x1+$((x + $1))+$((y + $2)) txt:- 2>/dev/null |"
           " awk -F'[(),]' -v r=$3 -v g=$4 -v b=$5 'NR == 2 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2;"
           " ok = d < 600 } END { exit !ok }'; }\n"
        << "wait_for() { for i in $(seq 150); do near $1 $2 $3 $4 $5 && { echo \"$6 up\" >>'" << d
        << "/steps'; sleep 0.3; return 0; }; sleep 0.2; done; echo \"no $6\" >>'" << d << "/steps'; return 1; }\n"
        << "xdotool mousemove " << At(790, 590) << "\n"
        // The opening movies are skipped as a player would, with space,
        // until the login comes up; a space that reached the name box is
        // taken back.
        << "for i in $(seq 40); do near " << Sample("login") << " && break; xdotool key space; sleep 0.5; done\n"
        << WaitFor("login") << "xdotool key BackSpace BackSpace BackSpace BackSpace\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return\n"
        << WaitFor("main") << Click("mainfree") << WaitFor("hub") << Rest("hub") << shot << "hub.ppm'\n"
        << Click("hubpipe") << WaitFor("poplevel") << Rest("poplevel") << shot << "popup.ppm'\n"
        // Easy; a new player's first Pipe game opens with its help page, and
        // the game's Home button (top left of its HUD) leaves for the hub
        // once the start delay is over.
        << Click("popleveleasy") << WaitFor("help-pipe") << "sleep 1.5\n"
        << Click("HelpdrainPlay") << "sleep 3\n"
        << "xdotool mousemove " << At(50, 32) << " click 1\n"
        << WaitFor("hub") << Click("hubhome") << WaitFor("main") << Click("mainhigh") << WaitFor("high")
        << Rest("high") << shot << "high.ppm'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "for f in hub popup high; do convert '" << d << "/'$f.ppm '" << d << "/'$f.png 2>/dev/null; done\n"
        << "exit 0\n";
  }
  ASSERT_EQ(std::system(("timeout 240 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string info = ReadAll(d + "/info");
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << ReadAll(d + "/log");
  const int left = Field(info, "Absolute upper-left X: ");
  const int top = Field(info, "Absolute upper-left Y: ");
  const std::string steps = ReadAll(d + "/steps");
  const std::string log = "screenshots in " + d + "; steps:\n" + steps + "log: " + ReadAll(d + "/log");
  EXPECT_EQ(steps.find("no "), std::string::npos) << log;

  // The hub: its game buttons and its home button, each mostly its face
  // colour around its caption.
  Shot hub;
  ASSERT_TRUE(hub.Read(d + "/hub.ppm", left, top)) << log;
  for (const char* b : {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair", "hubhome"}) {
    EXPECT_GT(hub.Share(Button(b).box, Button(b).colour), 0.5) << b << "; " << log;
  }

  // The level pop-up over the hub: its panel and its three level buttons,
  // the hub's Pipe button hidden under the panel.
  Shot popup;
  ASSERT_TRUE(popup.Read(d + "/popup.ppm", left, top)) << log;
  for (const char* b : {"popleveleasy", "poplevelmed", "poplevelhard"}) {
    EXPECT_GT(popup.Share(Button(b).box, Button(b).colour), 0.5) << b << "; " << log;
  }
  const Box pipeUnderPanel{290, 140, 220, 100};
  EXPECT_LT(popup.Share(pipeUnderPanel, Button("hubpipe").colour), 0.1) << log;

  // The high scores: home, two rows of text in the rows' area, nothing
  // below them.
  Shot high;
  ASSERT_TRUE(high.Read(d + "/high.ppm", left, top)) << log;
  // The rows lie on the picture's table; its colour where no row is.
  const Rgba paper = high.Colour(428, 480);
  EXPECT_GT(high.Share(Button("hubhome").box, Button("hubhome").colour), 0.5) << log;
  const auto inked = [&](const Box& b) { return static_cast<int>((1 - high.Share(b, paper)) * b.w * b.h + 0.5); };
  EXPECT_GT(inked(Box{178, 204, 120, 26}), 20) << "Ann's row; " << log;
  EXPECT_GT(inked(Box{178, 234, 120, 26}), 20) << "Cy's row; " << log;
  EXPECT_GT(inked(Box{600, 204, 78, 26}), 20) << "700; " << log;
  EXPECT_EQ(inked(Box{178, 266, 500, 230}), 0) << "no third row; " << log;
}

}  // namespace
