// Whole games of Drive on the demo data, as the free-play hub runs them:
// the real screen, the real world from the demo level files (or a builder
// fixture), the real 3D driver on the headless display, seeded random
// numbers and scripted keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/games3d/drive/drive_test_support.h"
#include "game/games3d/key_scripts.h"
#include "game/games3d/services3d.h"
#include "game/shell/wendel_app.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/drive_demo.h"
#include "tools/wtbuild/hud3d.h"
#include "tools/wtbuild/lvl.h"

namespace {

harness::Options Seeded(uint32_t seed) {
  harness::Options o;
  o.demo = true;
  o.seed = seed;
  return o;
}

class ReplayScreen : public DriveScreen {
 public:
  ReplayScreen(int* deletions, DriveWorld** made, const char* levelFile)
      : deletions_(deletions), made_(made), levelFile_(levelFile) {}

 protected:
  DriveWorld* NewWorld() override {
    auto* w = new art3d::DeletionCounted<DriveWorld>(deletions_);
    *made_ = w;
    return w;
  }
  const char* LevelFile(int level) const override { return levelFile_ ? levelFile_ : DriveScreen::LevelFile(level); }

 private:
  int* deletions_;
  DriveWorld** made_;
  const char* levelFile_;
};

struct Outcome {
  int result = 0;
  int points = -1;
  int deletions = 0;
};

class DriveReplayTest : public ::testing::Test {
 protected:
  // Runs one attempt the way the hub does, with the help page seen.
  void Start(harness::Harness& h, int level, const char* levelFile = nullptr) {
    h.App().saveData.SetPlayerName("Pip");
    h.App().saveData.completion[DriveScreen::kGameIndex] = 1;
    ASSERT_TRUE(h.Start([this, level, levelFile] {
      ReplayScreen s(&outcome.deletions, &world, levelFile);
      s.SetPoints(0);
      s.LoadLevel(level);
      s.retry = false;
      screen = &s;
      s.Load();
      outcome.result = s.Run();
      outcome.points = s.GetPoints();
      s.Unload();
      s.DetachWorld();
      screen = nullptr;
    }));
  }

  DriveScreen* screen = nullptr;
  DriveWorld* world = nullptr;
  Outcome outcome;
};

int R(uint16_t p) { return (p >> 11) << 3; }
int G(uint16_t p) { return ((p >> 5) & 63) << 2; }
int B(uint16_t p) { return (p & 31) << 3; }

bool Near(uint16_t pixel, wtbuild::Rgba c, int tolerance) {
  return std::abs(R(pixel) - c.r) <= tolerance && std::abs(G(pixel) - c.g) <= tolerance &&
         std::abs(B(pixel) - c.b) <= tolerance;
}

// What one picture of the game must show.
void CheckPicture(harness::Harness& h, DriveWorld& w, int update) {
  SCOPED_TRACE(update);
  const harness::Frame f = h.Picture();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  // The sky above the street, between the buildings (or its clouds; the
  // falcon may pass over them).
  int sky = 0;
  for (int y : {20, 70, 120}) {
    for (int x = 200; x < 440; x += 8) {
      const uint16_t p = f.At(x, y);
      sky += B(p) > R(p) + 60 || (R(p) > 230 && G(p) > 230 && B(p) > 230);
    }
  }
  EXPECT_GT(sky, 45);
  // The road at the bottom of the view beside the car: grey asphalt.
  int road = 0;
  for (int x = 20; x < 200; x += 6) {
    const uint16_t p = f.At(x, 372);
    road += std::abs(R(p) - G(p)) < 24 && std::abs(G(p) - B(p)) < 24 && R(p) > 40 && R(p) < 140;
  }
  EXPECT_GT(road, 10);
  // Buildings along both sides: coloured walls, not sky.
  for (int x : {12, 628}) {
    const uint16_t p = f.At(x, 150);
    EXPECT_FALSE(B(p) > R(p) + 60 && B(p) > 200) << "sky at the side, x " << x;
  }
  // The car at its projected point, red, above its anchor.
  Matrix4 projection, vp;
  h.App().GetVideoDriver()->GetProjectionMatrix(projection);
  w.camera.Multiply(vp, projection);
  Vec3 p = w.GetCar()->position;
  int at[2];
  float scale;
  ASSERT_TRUE(ProjectToScreen(&p, &vp, at, &scale));
  int red = 0;
  for (int dy = -90; dy <= -10; dy += 8) {
    for (int dx = -60; dx <= 60; dx += 10) {
      const uint16_t c = f.At(at[0] + dx, at[1] + dy);
      red += R(c) > 150 && G(c) < 110 && B(c) < 110;
    }
  }
  if (w.GetCar()->animation != w.GetCar()->animations[DriveCar::kSpinOut]) {
    EXPECT_GT(red, 20) << "car at " << at[0] << ", " << at[1];
  }
  // The HUD under the view.
  EXPECT_TRUE(Near(f.At(wtbuild::hud3d::kHome.CentreX() - 20, wtbuild::hud3d::kHome.CentreY()),
                   wtbuild::Rgba{248, 216, 96, 255}, 24));
  EXPECT_TRUE(Near(f.At(5, 470), wtbuild::hud3d::kPanelColour, 40));
}

TEST_F(DriveReplayTest, UpHeldOnTheClearLaneFinishesLevelOne) {
  harness::Harness h(Seeded(11));
  Start(h, 0);
  int victories = 0;
  int pictures = 0;
  int update = 0;
  bool won = false;
  while (!h.BodyDone() && update < 4000) {
    key_scripts::Send(h, key_scripts::DriveLevelOne, update);
    h.Step(1);
    ++update;
    if (world && !won && world->IsWon()) won = true;
    if (screen && world && !won && update > 100 && update % 150 == 0 && h.Picture().width == 640) {
      CheckPicture(h, *world, update);
      ++pictures;
      if (const char* dir = std::getenv("WT_DRIVE_SHOTS")) {
        h.SavePng(std::string(dir) + "/drive_" + std::to_string(update) + ".png");
      }
    }
  }
  ASSERT_TRUE(h.BodyDone());
  for (const std::string& p : h.Plays()) victories += p == "sounds\\drive\\sfx\\drive_wen_victory.wav";
  EXPECT_TRUE(won);
  EXPECT_EQ(outcome.result, 2);
  EXPECT_EQ(victories, 1);
  // Fruit and the bonus for the time left: under a minute of driving.
  EXPECT_GT(outcome.points, 2000);
  EXPECT_EQ(outcome.deletions, 1);
  EXPECT_GT(pictures, 3);
  EXPECT_EQ(h.Picture().width, 800);
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

TEST_F(DriveReplayTest, PotholesAcrossTheLaneAtLevelThreeEndInALoss) {
  wtbuild::LvlLevel l = wtbuild::DriveDemoLevel(2);
  // Potholes across the lane, far to near.
  for (int i = 0; i < 8; ++i) {
    wtbuild::LvlObject pothole;
    pothole.factoryType = wtbuild::drive_demo::kPothole;
    pothole.z = 150.0f - 15.0f * static_cast<float>(i);
    l.models.push_back(pothole);
  }
  std::stable_sort(l.models.begin(), l.models.end(),
                   [](const wtbuild::LvlObject& a, const wtbuild::LvlObject& b) { return a.z > b.z; });
  harness::Harness h(Seeded(5));
  ASSERT_TRUE(wtbuild::WriteLvlFile(h.Root(), "potholes.lvl", l));
  Start(h, 2, "potholes.lvl");
  h.KeyDown(games3d::kKeyUp);
  ASSERT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 4000));
  EXPECT_EQ(outcome.result, -2);
  EXPECT_EQ(outcome.deletions, 1);
  EXPECT_EQ(h.Picture().width, 800);
  bool lose = false;
  for (const std::string& p : h.Plays()) lose |= p == "sounds\\gen\\gen_you_lose.wav";
  EXPECT_TRUE(lose);
}

}  // namespace
