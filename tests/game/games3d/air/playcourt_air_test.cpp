// The program on a real (virtual) X display with the demo data, driven by
// synthetic X input: a new player signs in, opens free play, picks Air,
// the easy level and Wendel as the pilot, gets through the first-play help
// page into the game, and goes home again. Screenshots of the game and of
// the hub it returns to are checked where the demo art puts things.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/games3d/playcourt3d.h"
#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/hud3d.h"

namespace {

using wtbuild::Box;
using wtbuild::Rgba;

using screenshot::ReadAll;

using playcourt3d::At;
using playcourt3d::Centre;
using Shot = playcourt3d::WindowShot;

TEST(PlaycourtAir, FromTheLoginIntoAirAndHomeAgain) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const std::filesystem::path dir = screenshot::FreshRunFolder("playcourt_air");
  const std::filesystem::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  // Without the opening movies the login comes up at once.
  std::filesystem::remove_all(data / "movies");

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    const std::string shot = "import -window root -depth 8 '" + d + "/";
    const Box home = wtbuild::hud3d::kHome;
    out << playcourt3d::ScriptStart(dir, data, PLAYCOURT_PATH)
        << "sleep 2\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return; sleep 1.5\n"
        << "xdotool mousemove " << Centre("mainfree") << " click 1; sleep 1.5\n"
        << "xdotool mousemove " << Centre("hubair") << " click 1; sleep 2.5\n"
        << "xdotool mousemove " << Centre("popleveleasy") << " click 1; sleep 3\n"
        << "xdotool mousemove " << Centre("popairwendel") << " click 1\n"
        // The first Air game opens on its help page, in the game's display.
        << "where info3d 640; sleep 3; " << shot << "help.ppm'\n"
        << "xdotool mousemove " << Centre("helpairPlayGame") << " click 1; sleep 4.5\n"
        << "xdotool mousemove " << At(600, 60) << "; sleep 0.5\n"
        << shot << "game.ppm'\n"
        << "xdotool mousemove " << At(home.CentreX(), home.CentreY()) << " click 1\n"
        << "where infohub 800; sleep 2; xdotool mousemove " << At(790, 10) << "; sleep 0.5\n"
        << shot << "hub.ppm'\n"
        << playcourt3d::ScriptEnd(dir, "help game hub");
  }
  ASSERT_EQ(std::system(("timeout 150 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string log = "screenshots in " + d + "; log: " + ReadAll(d + "/log");

  // The game: the 3D view with the sky at its top, the HUD below it.
  const std::string info3d = ReadAll(d + "/info3d");
  EXPECT_NE(info3d.find("Width: 640"), std::string::npos) << info3d << log;
  Shot game;
  ASSERT_TRUE(game.Read(d + "/game.ppm", info3d)) << log;
  const Box home = wtbuild::hud3d::kHome;
  EXPECT_TRUE(game.Is(home.CentreX() - 20, home.CentreY(), Rgba{248, 216, 96, 255})) << log;
  EXPECT_TRUE(game.Is(4, 470, wtbuild::hud3d::kPanelColour, 16)) << log;
  const Box bar = wtbuild::hud3d::kHealthBar;
  EXPECT_TRUE(game.Is(bar.x + 4, bar.CentreY(), wtbuild::hud3d::kBarColours[0], 16)) << log;
  int sky = 0, green = 0;
  for (int x = 0; x < 640; x += 8) {
    const Rgba s = game.At(x, 40), g = game.At(x, 372);
    sky += s.b > s.r + 60;
    green += g.g > g.r + 30 && g.g > g.b + 30;
  }
  EXPECT_GT(sky, 40) << log;
  EXPECT_GT(green, 20) << log;

  // Home: back on the hub, in the 800 x 600 display.
  const std::string infoHub = ReadAll(d + "/infohub");
  EXPECT_NE(infoHub.find("Width: 800"), std::string::npos) << infoHub << log;
  Shot hub;
  ASSERT_TRUE(hub.Read(d + "/hub.ppm", infoHub)) << log;
  const wtbuild::FrontEntry* background = wtbuild::ScreenBackground("hub");
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(hub.Is(background->sample.x, background->sample.y, background->colour)) << log;
}

}  // namespace
