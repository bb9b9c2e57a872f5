// The program on the demo tree on a real (virtual) X display, driven by
// synthetic X input: a new player signs in, opens free play, picks Pipe on
// its easy level, closes the help page of the first play and plays. A
// screenshot shows the drain with its HUD and the hero; a second one after
// Right was held shows the hero moved to the right.
#include "game/games2d/tile_game_x.h"

namespace {

using namespace tile_game_x;

// The demo art's colours: the hero standing and walking, the points panel,
// the full health bar, the drain's walls.
constexpr Rgba kHeroStanding{40, 110, 220, 255};
constexpr Rgba kHeroWalking{40, 160, 70, 255};
constexpr Rgba kPipeWall{120, 130, 140, 255};
constexpr Rgba kPointsPanel{250, 240, 200, 255};
constexpr Rgba kHealthGood{60, 200, 60, 255};

TEST(PlaycourtPipe, ReachesLevelOneFromTheHubAndTheHeroMoves) {
  std::string missing;
  if (!ToolsThere(&missing)) GTEST_SKIP() << "no " << missing;
  const HubRun run = PlayFromTheHub("playcourt_pipe", "hubpipe", 3, "HelpdrainPlay");
  ASSERT_TRUE(run.ok);
  const std::string& d = run.dir;
  const std::string& log = run.log;
  // The drain with its HUD: the points panel and the full health bar where
  // their pictures put them, the floor's wall tiles along the bottom, the
  // standing hero on the left of the view (demo level 1 starts him there).
  Shot level;
  ASSERT_TRUE(level.Read(d + "/level.ppm", run.left, run.top)) << log;
  EXPECT_GT(level.Share(Box{600, 40, 180, 20}, kPointsPanel), 0.5) << log;
  EXPECT_GT(level.Share(Box{345, 556, 60, 10}, kHealthGood), 0.5) << log;
  EXPECT_GT(level.Share(Box{0, 580, 260, 2}, kPipeWall), 0.3) << log;
  const double before = level.MeanX(kHeroStanding);
  EXPECT_GT(before, 60) << log;
  EXPECT_LT(before, 170) << log;

  // Right held for a second: the hero walks to the right.
  Shot moved;
  ASSERT_TRUE(moved.Read(d + "/moved.ppm", run.left, run.top)) << log;
  double after = moved.MeanX(kHeroWalking);
  if (after < 0) after = moved.MeanX(kHeroStanding);
  EXPECT_GT(after, before + 60) << log;
}

}  // namespace
