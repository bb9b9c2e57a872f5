// The program on a real (virtual) X display with the demo data, driven by
// synthetic X input: a new player signs in, opens free play, picks Air,
// the easy level and Wendel as the pilot, gets through the first-play help
// page into the game, and goes home again. Screenshots of the game and of
// the hub it returns to are checked where the demo art puts things.
#include <gtest/gtest.h>

#include <string>

#include "game/games3d/playcourt3d.h"

namespace {

using wtbuild::Rgba;

using playcourt3d::At;
using playcourt3d::Centre;

TEST(PlaycourtAir, FromTheLoginIntoAirAndHomeAgain) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const playcourt3d::GameRun run = playcourt3d::IntoTheGameAndHome(
      "playcourt_air", "hubair",
      "xdotool mousemove " + Centre("popleveleasy") + " click 1; sleep 3\n" +
          "xdotool mousemove " + Centre("popairwendel") + " click 1\n",
      "xdotool mousemove " + Centre("helpairPlayGame") + " click 1; sleep 4.5\n" +
          "xdotool mousemove " + At(600, 60) + "; sleep 0.5\n");
  ASSERT_TRUE(run.ok);

  // The 3D view with the sky at its top and the ground below.
  int sky = 0, green = 0;
  for (int x = 0; x < 640; x += 8) {
    const Rgba s = run.game.At(x, 40), g = run.game.At(x, 372);
    sky += s.b > s.r + 60;
    green += g.g > g.r + 30 && g.g > g.b + 30;
  }
  EXPECT_GT(sky, 40) << run.log;
  EXPECT_GT(green, 20) << run.log;
}

}  // namespace
