// The program on a real (virtual) X display: Playcourt runs WendelApp on the
// SDL window with the game's drivers, and once the pointer moves into the
// window the game's own cursor is on the screen at the pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"

namespace {

using screenshot::Field;
using screenshot::ReadAll;
using screenshot::Shot;

TEST(PlaycourtCursor, ThePointerInTheWindowShowsTheGamesCursorThere) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const std::filesystem::path dir = screenshot::FreshRunFolder("playcourt_cursor");
  const std::filesystem::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    out << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH)
        // Whatever opening plays is skipped, as a player would (space ends a
        // movie); the keys go to the window under the pointer.
        << "xdotool mousemove $((x + 700)) $((y + 500))\n"
        << "for i in $(seq 20); do xdotool key space; sleep 0.4; done\n"
        << "xdotool mousemove $((x + 399)) $((y + 300)); sleep 0.1\n"
        << "xdotool mousemove $((x + 400)) $((y + 300)); sleep 1\n"
        << "import -window root -depth 8 '" << d << "/shot.ppm' 2>/dev/null; echo $? >'" << d << "/shot.rc'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "exit 0\n";
  }
  ASSERT_EQ(std::system(("timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string info = ReadAll(d + "/info");
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << ReadAll(d + "/log");
  EXPECT_EQ(Field(info, "Width: "), 800);
  EXPECT_EQ(Field(info, "Height: "), 600);
  const int x = Field(info, "Absolute upper-left X: ") + 400;
  const int y = Field(info, "Absolute upper-left Y: ") + 300;
  ASSERT_EQ(std::atoi(ReadAll(d + "/shot.rc").c_str()), 0);
  Shot shot;
  ASSERT_TRUE(shot.Read(d + "/shot.ppm"));
  // The demo cursor: an arrow whose tip is the pointer, a black outline down
  // its left edge and along its slope, white inside.
  int matches = 0, checks = 0;
  for (int row = 1; row <= 10; ++row) {
    matches += shot.Is(x, y + row, 0);
    matches += shot.Is(x + row, y + row, 0);
    checks += 2;
    if (row >= 2) {
      matches += shot.Is(x + 1, y + row, 255);
      matches += shot.Is(x + row - 1, y + row, 255);
      checks += 2;
    }
  }
  EXPECT_GE(matches, checks - 2) << "no cursor at the pointer; log: " << ReadAll(d + "/log");
}

}  // namespace
