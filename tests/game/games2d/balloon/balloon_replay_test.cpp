// Whole plays of the demo levels on the demo data, with fixed input scripts
// and the harness's fixed random seed; and the lost play.
#include "balloon_fixture.h"

namespace {

using namespace balloon_fixture;

class BalloonDemoReplay : public BalloonTest {
 protected:
  BalloonDemoReplay() : BalloonTest(Demo()) {}
};

struct ReplayCase {
  int level;
  // Sounds the play must have made: what the hero met on the way.
  std::vector<const char*> met;
};

class BalloonDemoLevels : public BalloonDemoReplay, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(BalloonDemoLevels, ScriptWinsWithTheExpectedPoints) {
  const ReplayCase& c = GetParam();
  const balloon_scripts::LevelScript& script = balloon_scripts::Winning(c.level);
  Play(c.level);
  Replay(script.keys, script.updates + 100);
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(points, script.points);
  EXPECT_EQ(PlaysOf("ball_wen_victory"), 1);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 0);
  for (const char* sound : c.met) EXPECT_GE(PlaysOf(sound), 1) << sound;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, BalloonDemoLevels,
    ::testing::Values(ReplayCase{1, {"ball_fireflies_swarm", "ball_fan_blow"}},
                      ReplayCase{2, {"ball_wendel_swing", "ball_flowerpot_falling", "ball_paintcan_falling",
                                     "ball_rug_shake"}},
                      ReplayCase{3, {"ball_fireflies_swarm", "ball_nearsightbee_buzz", "ball_wendel_swing"}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return "Level" + std::to_string(info.param.level); });

// The hero where the camera puts him: in the middle of the view at the
// start, in his pose colour (Rising is orange), and the HUD over the level.
TEST_F(BalloonDemoReplay, PictureShowsTheHeroWhereTheCameraPutsHim) {
  Play(2);
  ASSERT_TRUE(WaitFirstUpdate());
  h.Step(2);
  float camera[3];
  s->tileView->GetCamera(camera);
  const int sx = static_cast<int>(Hero().GetX() - camera[0] + 400.0f);
  const int sy = static_cast<int>(Hero().GetY() - camera[1] + 300.0f);
  const harness::Frame f = h.Picture();
  // The body's lower part is solid pose colour (the art's own layout).
  EXPECT_EQ(f.At(sx, sy + 50), harness::Rgb565(240, 120, 0)) << sx << "," << sy;
  // Right held: the hero moves, and the picture with him.
  h.KeyDown(0x27);
  h.Step(10);
  h.KeyUp(0x27);
  h.Step(1);
  s->tileView->GetCamera(camera);
  const int nx = static_cast<int>(Hero().GetX() - camera[0] + 400.0f);
  const int ny = static_cast<int>(Hero().GetY() - camera[1] + 300.0f);
  EXPECT_GT(nx, sx + 40);
  const harness::Frame g = h.Picture();
  EXPECT_EQ(g.At(nx, ny + 50), harness::Rgb565(240, 120, 0));
  EXPECT_NE(g.At(sx - 20, sy + 50), harness::Rgb565(240, 120, 0));
  // The health bar is green at full health.
  EXPECT_EQ(g.At(360, 558), harness::Rgb565(60, 200, 60));
}

class BalloonLost : public BalloonTest {};

// Letting go over nothing: the lunge finds no balloon, the parachute opens
// and Wendel drifts out of the bottom of the level.
TEST_F(BalloonLost, LettingGoOverNothingLoses) {
  Write(Level(400, 7700, {Balloon(400, 7696)}));
  Play(1);
  Replay({{3, 's'}}, 400);
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(result, -2);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 1);
  EXPECT_EQ(PlaysOf("ball_wendel_swing"), 1);
  EXPECT_GE(PlaysOf("ball_parachute_deploy"), 1);
}

}  // namespace
