// The program on a real (virtual) X display with the demo data, driven by
// synthetic X input: a new player signs in, opens free play, picks Drive
// and the easy level, gets through the first-play help page onto the
// street, drives a little and goes home again. Screenshots of the street
// and of the hub it returns to are checked where the demo art puts things.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/games3d/playcourt3d.h"

namespace {

using wtbuild::Rgba;

using playcourt3d::At;
using playcourt3d::Centre;

TEST(PlaycourtDrive, FromTheLoginOntoTheStreetAndHomeAgain) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const playcourt3d::GameRun run = playcourt3d::IntoTheGameAndHome(
      "playcourt_drive", "hubdrive", "xdotool mousemove " + Centre("popleveleasy") + " click 1\n",
      "xdotool mousemove " + Centre("HelpdaredevilStart") + " click 1; sleep 4.5\n" +
          "xdotool mousemove " + At(600, 60) + "; sleep 0.3\n" +
          // A little way down the street.
          "xdotool keydown Up; sleep 2; xdotool keyup Up; sleep 0.3\n");
  ASSERT_TRUE(run.ok);

  // The street: the sky between the buildings, grey road at the bottom of
  // the view.
  int sky = 0, road = 0, car = 0;
  // Sky or clouds (the falcon may pass over them).
  for (int y : {20, 70, 120}) {
    for (int x = 200; x < 440; x += 8) {
      const Rgba s = run.game.At(x, y);
      sky += s.b > s.r + 60 || (s.r > 230 && s.g > 230 && s.b > 230);
    }
  }
  for (int x = 20; x < 200; x += 6) {
    const Rgba g = run.game.At(x, 372);
    road += std::abs(g.r - g.g) < 24 && std::abs(g.g - g.b) < 24 && g.r > 40 && g.r < 140;
  }
  // The car in the middle just above the HUD.
  for (int x = 260; x < 380; x += 10) {
    const Rgba c = run.game.At(x, 310);
    car += c.r > 150 && c.g < 110 && c.b < 110;
  }
  EXPECT_GT(sky, 45) << run.log;
  EXPECT_GT(road, 10) << run.log;
  EXPECT_GT(car, 3) << run.log;
}

}  // namespace
