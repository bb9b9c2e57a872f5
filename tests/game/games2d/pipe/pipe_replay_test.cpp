// Whole plays of the demo levels on the demo data with the harness's fixed
// random seed: each demo level's route is walked from the start to the way
// out; a creature ends a play; a first play shows the help page.
#include <algorithm>
#include <set>

#include "game/shell/save_data.h"
#include "pipe_fixture.h"
#include "pipe_routes.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

using namespace pipe_routes;

class PipeReplay : public PipeTest {
 protected:
  PipeReplay() : PipeTest(Demo()) {}

  // Walks the route from the first update; false (with the leg's name) when
  // a leg does not end in time.
  ::testing::AssertionResult Walk(const std::vector<Leg>& route, int* unloadedAt) {
    if (!h.StepUntil([this] { return s != nullptr && s->hero && h.CurrentLayer() == layers::kPipe; }, 300)) {
      return ::testing::AssertionFailure() << "the game did not start";
    }
    ::testing::AssertionResult walked = WalkRoute(h, route, [this] { return unloaded ? nullptr : s; });
    *unloadedAt = h.Updates();
    return walked;
  }
};

struct ReplayCase {
  int level;
  std::vector<Leg> (*route)();
  int points;
  // Sounds the play must have made: what the hero met on the way.
  std::vector<const char*> met;
};

class PipeDemoLevels : public PipeReplay, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(PipeDemoLevels, RouteWinsAfterTheOneSecondWait) {
  const ReplayCase& c = GetParam();
  Play(c.level);
  int winAt = -1;
  int unloadedAt = -1;
  ASSERT_TRUE(Walk(c.route(), &unloadedAt));
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(result, 1);
  EXPECT_GT(points, 0);
  EXPECT_EQ(PlaysOf("drain_wen_victory"), 1);
  for (const harness::SoundCall& call : h.SoundCalls()) {
    if (call.kind == harness::SoundCall::Kind::Play && call.name.find("drain_wen_victory") != std::string::npos) {
      winAt = call.update;
    }
  }
  // The win waits a second (31 updates) before Run ends.
  ASSERT_GT(winAt, 0);
  EXPECT_GE(unloadedAt - winAt, 30);
  EXPECT_LE(unloadedAt - winAt, 33);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 0);
  EXPECT_EQ(points, c.points);
  EXPECT_EQ(finalHealth, 400.0f) << "the route keeps clear of every creature";
  for (const char* sound : c.met) EXPECT_GE(PlaysOf(sound), 1) << sound;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, PipeDemoLevels,
    ::testing::Values(ReplayCase{1, RouteOne, 265, {"gen_cherry_getpoints", "gen_health_powerup"}},
                      ReplayCase{2, RouteTwo, 175, {"drain_wen_grabplunger", "drain_broc_plunge", "drain_switch_flip",
                                               "drain_pathway_open"}},
                      ReplayCase{3, RouteThree, 150, {"drain_wen_jumping", "drain_ants_move", "drain_fly_buzz"}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
