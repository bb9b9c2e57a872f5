// The program on the demo tree on a real (virtual) X display, driven by
// synthetic X input: a new player signs in, opens free play, picks Roof on
// its easy level, closes the help page of the first play and plays. A
// screenshot shows the roofs, the part icons, the HUD and the hero; a second
// one after Right was held shows the first part's icon lit.
#include "game/games2d/tile_game_x.h"
#include "tools/wtbuild/roof_art.h"

namespace {

using namespace tile_game_x;

// The demo art's colours.
constexpr Rgba kPointsPanel{250, 240, 200, 255};
constexpr Rgba kHealthGood{60, 200, 60, 255};
constexpr Rgba kBrick{160, 80, 60, 255};
constexpr Rgba kHeroStand{0, 140, 150, 255};
constexpr Rgba kHeroFidget{0, 110, 80, 255};

TEST(PlaycourtRoof, ReachesLevelOneFromTheHubAndTakesAPart) {
  std::string missing;
  if (!ToolsThere(&missing)) GTEST_SKIP() << "no " << missing;
  const HubRun run = PlayFromTheHub("playcourt_roof", "hubroof", 5, "HelpRoofPlay");
  ASSERT_TRUE(run.ok);
  const std::string& d = run.dir;
  const std::string& log = run.log;

  // The level: the HUD where its pictures put it, the roofs, and the hero
  // in the middle of the view, standing or fidgeting.
  Shot level;
  ASSERT_TRUE(level.Read(d + "/level.ppm", run.left, run.top)) << log;
  EXPECT_GT(level.Share(Box{600, 40, 180, 20}, kPointsPanel), 0.5) << log;
  EXPECT_GT(level.Share(Box{345, 556, 60, 10}, kHealthGood), 0.5) << log;
  EXPECT_GT(level.Share(Box{0, 430, 800, 100}, kBrick), 0.3) << log;
  const Box heroBand{380, 370, 40, 15};
  EXPECT_GT(level.Share(heroBand, kHeroStand) + level.Share(heroBand, kHeroFidget), 0.5) << log;
  // The part icons, faint until their parts are found.
  const Rgba ailerons = wtbuild::roof_art::kParts[0].colour;
  const Box firstIcon{wtbuild::roof_art::PartIconBox(0).x + 3, 17, 30, 4};
  EXPECT_LT(level.Share(firstIcon, ailerons), 0.1) << log;

  // Right held for a second: the first part (300 pixels on) taken, its
  // icon lit.
  Shot moved;
  ASSERT_TRUE(moved.Read(d + "/moved.ppm", run.left, run.top)) << log;
  EXPECT_GT(moved.Share(firstIcon, ailerons), 0.8) << log;
  const Box secondIcon{wtbuild::roof_art::PartIconBox(1).x + 3, 17, 30, 4};
  EXPECT_LT(moved.Share(secondIcon, wtbuild::roof_art::kParts[1].colour), 0.1) << log;
}

}  // namespace
