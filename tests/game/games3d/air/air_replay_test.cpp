// Whole games of Air on the demo data, as the free-play hub runs them: the
// real screen, the real world from the demo level files, the real 3D
// driver on the headless display, seeded random numbers and scripted keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "game/games3d/air/air_falcon.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_screen.h"
#include "game/games3d/air/air_services.h"
#include "game/games3d/air/air_world.h"
#include "game/harness/harness.h"
#include "game/games3d/key_scripts.h"
#include "game/shell/wendel_app.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/hud3d.h"
#include "tools/wtbuild/qwi.h"

namespace {

harness::Options Seeded(uint32_t seed) {
  harness::Options o;
  o.demo = true;
  o.seed = seed;
  return o;
}

class CountingAirWorld : public AirWorld {
 public:
  explicit CountingAirWorld(int* deletions) : deletions_(deletions) {}
  ~CountingAirWorld() override { ++*deletions_; }

 private:
  int* deletions_;
};

class ReplayScreen : public AirScreen {
 public:
  ReplayScreen(int* deletions, AirWorld** made) : deletions_(deletions), made_(made) {}

 protected:
  AirWorld* NewWorld() override {
    auto* w = new CountingAirWorld(deletions_);
    *made_ = w;
    return w;
  }

 private:
  int* deletions_;
  AirWorld** made_;
};

struct Outcome {
  int result = 0;
  int points = -1;
  int deletions = 0;
  bool done = false;
};

class AirReplayTest : public ::testing::Test {
 protected:
  // Runs one attempt the way the hub does, with the help page seen.
  void Start(harness::Harness& h, int level, bool hero) {
    h.App().saveData.SetPlayerName("Pip");
    h.App().saveData.completion[4] = 1;
    ASSERT_TRUE(h.Start([this, level, hero] {
      ReplayScreen s(&outcome.deletions, &world);
      s.SetPoints(0);
      s.LoadLevel(level, hero);
      s.retry = false;
      screen = &s;
      s.Load();
      loaded = true;
      outcome.result = s.Run();
      outcome.points = s.GetPoints();
      s.Unload();
      s.DetachWorld();
      screen = nullptr;
      outcome.done = true;
    }));
  }

  AirScreen* screen = nullptr;
  AirWorld* world = nullptr;
  bool loaded = false;
  Outcome outcome;
};

bool Near(uint16_t pixel, wtbuild::Rgba c, int tolerance = 24) {
  const int r = (pixel >> 11) << 3, g = ((pixel >> 5) & 63) << 2, b = (pixel & 31) << 3;
  return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
}

bool Reddish(uint16_t pixel) {
  const int r = (pixel >> 11) << 3, g = ((pixel >> 5) & 63) << 2, b = (pixel & 31) << 3;
  return r > 150 && g < 130 && b < 130;
}

// What one picture of the game must show.
void CheckPicture(harness::Harness& h, AirWorld& w, int update) {
  SCOPED_TRACE(update);
  const harness::Frame f = h.Picture();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  // The sky at the top of the view.
  int sky = 0;
  for (int x = 0; x < 640; x += 8) {
    const uint16_t p = f.At(x, 30);
    const int r = (p >> 11) << 3, b = (p & 31) << 3;
    sky += b > r + 60;
  }
  EXPECT_GT(sky, 40);
  // Grass (or leaves) along the bottom of the view.
  int green = 0;
  for (int x = 0; x < 640; x += 4) {
    const uint16_t p = f.At(x, 376);
    const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
    green += g > r + 30 && g > b + 30;
  }
  EXPECT_GT(green, 60);
  // The plane at its projected point, unless it blinks after a hit.
  const AirPlane& plane = *w.GetPlane();
  Matrix4 projection, vp;
  h.App().GetVideoDriver()->GetProjectionMatrix(projection);
  w.camera.Multiply(vp, projection);
  Vec3 p = plane.position;
  int at[2];
  float scale;
  ASSERT_TRUE(ProjectToScreen(&p, &vp, at, &scale));
  if (plane.hitGrace == 0) {
    int red = 0;
    for (int dy = -12; dy <= 12; dy += 4) {
      for (int dx = -40; dx <= 40; dx += 8) red += Reddish(f.At(at[0] + dx, at[1] + dy));
    }
    EXPECT_GT(red, 10) << "plane at " << at[0] << ", " << at[1];
  }
  // The HUD under the view.
  EXPECT_TRUE(Near(f.At(wtbuild::hud3d::kHome.CentreX() - 20, wtbuild::hud3d::kHome.CentreY()),
                   wtbuild::Rgba{248, 216, 96, 255}));
  EXPECT_TRUE(Near(f.At(5, 470), wtbuild::hud3d::kPanelColour, 40));
}

TEST_F(AirReplayTest, LevelOneWonByTappingLeftAndRight) {
  harness::Harness h(Seeded(11));
  Start(h, 0, true);
  int victories = 0;
  int update = 0;
  int since = -1;
  int finishPoints = -1, finishBonus = -1;
  while (!outcome.done && update < 5000) {
    key_scripts::Send(h, key_scripts::AirLevelOne, update);
    h.Step(1);
    ++update;
    if (loaded && since < 0) {
      // From the first picture after the switch: the game's view.
      since = 0;
      VideoDriver* video = h.App().GetVideoDriver();
      EXPECT_EQ(h.Picture().width, 640);
      EXPECT_EQ(video->viewport, (Rect{0, 0, 640, 380}));
      EXPECT_EQ(video->nearPlane, 1.0f);
      EXPECT_EQ(video->farPlane, 55.0f);
    } else if (since >= 0 && outcome.deletions == 0) {
      ++since;
      if (since == 200 || since == 900 || since == 1700) CheckPicture(h, *world, since);
      const AirPlane& plane = *world->GetPlane();
      if (finishPoints < 0 && plane.animationIndex == AirPlane::kFinish) {
        finishPoints = plane.points;
        finishBonus = world->TimeBonus();
      }
    }
    if (const char* dir = std::getenv("AIR_SHOTS"); dir && update % 250 == 0) {
      h.SavePng(std::string(dir) + "/shot" + std::to_string(update) + ".png");
    }
  }
  ASSERT_TRUE(outcome.done);
  EXPECT_EQ(outcome.result, 2);
  // Fruit and balloons on the way, then the bonus for the time left.
  EXPECT_EQ(outcome.points, finishPoints);
  EXPECT_GE(finishBonus, 500);
  EXPECT_GT(finishPoints - finishBonus, 200);
  for (const std::string& p : h.Plays()) victories += p == "sounds\\air\\sfx\\air_wen_victory.wav";
  EXPECT_EQ(victories, 1);
  EXPECT_EQ(h.Picture().width, 800);
  EXPECT_EQ(outcome.deletions, 1);
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

TEST_F(AirReplayTest, LevelThreeWithoutKeysIsLost) {
  harness::Harness h(Seeded(5));
  Start(h, 2, true);
  ASSERT_TRUE(h.StepUntil([&] { return outcome.done; }, 4000));
  EXPECT_EQ(outcome.result, -2);
  EXPECT_EQ(outcome.deletions, 1);
  EXPECT_EQ(h.Picture().width, 800);
}

}  // namespace
