/*
 * Tries the picture probes on buffers made in memory, with colours and sample points taken from
 * the manifest, so no built tree is needed. One test fills a 5-6-5 bitmap, one sets a single pixel
 * of an RGB screenshot, and one checks which absent files are excused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmap.h"
#include "tools/wtbuild/frontend_probe.h"

namespace {

TEST(FrontProbeTest, TellsTheScreenByItsBackgroundsSampleColour) {
  const wtbuild::FrontEntry* main = wtbuild::ScreenBackground("main");
  ASSERT_NE(main, nullptr);
  Bitmap back(800, 600, kFormat565);
  back.FillRect(Rect{0, 0, 800, 600}, frontend_probe::Pixel565(main->colour), nullptr);
  std::string why;
  EXPECT_TRUE(frontend_probe::ShowsScreen(back, "main", &why)) << why;
  EXPECT_EQ(frontend_probe::ScreenShown(back), "main");
  EXPECT_FALSE(frontend_probe::ShowsScreen(back, "hub", &why));
  // The reason must name the screen asked for, not the one shown.
  EXPECT_NE(why.find("hub"), std::string::npos) << why;
  EXPECT_FALSE(frontend_probe::ShowsScreen(back, "nosuch", &why));
  // Black stands for no screen, which holds only while no screen's background packs to 0.
  back.FillRect(Rect{0, 0, 800, 600}, 0, nullptr);
  EXPECT_EQ(frontend_probe::ScreenShown(back), "");
}

TEST(FrontProbeTest, ScreenshotsMayBeScaledAndOffset) {
  const wtbuild::FrontEntry* quit = wtbuild::ScreenBackground("quit");
  ASSERT_NE(quit, nullptr);
  // At scale 2 the picture takes 1600 x 1200, so from (50, 40) it ends at (1650, 1240), inside the
  // screenshot.
  const int w = 1700, h = 1300, ox = 50, oy = 40, scale = 2;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  const wtbuild::FrontPoint at = frontend_probe::OnScreen(quit->sample, ox, oy, scale);
  EXPECT_EQ(at, (wtbuild::FrontPoint{ox + quit->sample.x * 2 + 1, oy + quit->sample.y * 2 + 1}));
  uint8_t* p = rgb.data() + (static_cast<size_t>(at.y) * w + at.x) * 3;
  // Red is 3 off and blue 2 off: within the default tolerance of 8, but beyond the 1 tried below.
  p[0] = quit->colour.r + 3;
  p[1] = quit->colour.g;
  p[2] = quit->colour.b - 2;
  EXPECT_TRUE(frontend_probe::RgbShowsScreen(rgb.data(), w, h, w * 3, ox, oy, scale, "quit"));
  EXPECT_FALSE(frontend_probe::RgbShowsScreen(rgb.data(), w, h, w * 3, ox, oy, scale, "quit", 1));
  // With the wrong offset and scale the probe reads a pixel left black.
  EXPECT_FALSE(frontend_probe::RgbShowsScreen(rgb.data(), w, h, w * 3, 0, 0, 1, "quit"));
}

TEST(FrontProbeTest, FilesLookedForBeforeTheyExist) {
  EXPECT_TRUE(frontend_probe::MayBeMissing("scores.dat", "Bob"));
  EXPECT_TRUE(frontend_probe::MayBeMissing("Data\\Bob.dat", "Bob"));
  // Only the named player's own profile is excused.
  EXPECT_FALSE(frontend_probe::MayBeMissing("Data\\Ann.dat", "Bob"));
  EXPECT_FALSE(frontend_probe::MayBeMissing("art\\Menu\\main.qva", "Bob"));
}

}  // namespace
