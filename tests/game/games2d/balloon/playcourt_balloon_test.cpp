// The program on the demo tree on a real (virtual) X display, driven by
// synthetic X input: a new player signs in, opens free play, picks Balloon
// on its easy level, closes the help page of the first play and plays. A
// screenshot shows the level with its HUD and the hero; a second one after
// Right was held shows the hero moved to the right.
#include <gtest/gtest.h>

#include <string>

#include "game/games2d/tile_game_x.h"

namespace {

using namespace tile_game_x;

// The demo art's colours: the hero's Rising pose, the points panel, the
// full health bar.
constexpr Rgba kHeroRising{240, 120, 0, 255};
constexpr Rgba kPointsPanel{250, 240, 200, 255};
constexpr Rgba kHealthGood{60, 200, 60, 255};

TEST(PlaycourtBalloon, ReachesLevelOneFromTheHubAndTheHeroMoves) {
  std::string missing;
  if (!ToolsThere(&missing)) GTEST_SKIP() << "no " << missing;
  const HubRun run = PlayFromTheHub("playcourt_balloon", "hubball", 2, "HelpBalloonPlay");
  ASSERT_TRUE(run.ok);
  const std::string& d = run.dir;
  const std::string& log = run.log;
  const int left = run.left;
  const int top = run.top;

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
