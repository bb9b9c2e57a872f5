// Whole plays of the demo levels on the demo data with the harness's fixed
// random seed: each demo level's route is walked from the start to the way
// out; a creature ends a play; a first play shows the help page.
#include <algorithm>
#include <set>

#include "game/shell/save_data.h"
#include "pipe_fixture.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kEnter = 0x0D, kSpace = 0x20;

// One leg of a route: these keys held (the others let go), these pressed
// once as it begins, until the condition holds.
struct Leg {
  std::vector<int> hold;
  std::vector<int> press;
  std::function<bool(PipeScreen&)> until;
  const char* what;
  int maxUpdates = 600;
};

class PipeReplay : public PipeTest {
 protected:
  PipeReplay() : PipeTest(Demo()) {}

  // Walks the route from the first update; false (with the leg's name) when
  // a leg does not end in time.
  ::testing::AssertionResult Walk(const std::vector<Leg>& route, int* unloadedAt) {
    if (!h.StepUntil([this] { return s != nullptr && s->hero && h.CurrentLayer() == layers::kPipe; }, 300)) {
      return ::testing::AssertionFailure() << "the game did not start";
    }
    std::set<int> held;
    for (const Leg& leg : route) {
      for (auto it = held.begin(); it != held.end();) {
        if (std::find(leg.hold.begin(), leg.hold.end(), *it) == leg.hold.end()) {
          h.KeyUp(*it);
          it = held.erase(it);
        } else {
          ++it;
        }
      }
      for (int k : leg.hold) {
        if (held.insert(k).second) h.KeyDown(k);
      }
      for (int k : leg.press) h.Key(k);
      if (!h.StepUntil([&] { return unloaded || (s && leg.until(*s)); }, leg.maxUpdates)) {
        return ::testing::AssertionFailure() << "leg '" << leg.what << "' did not end: hero at " << s->hero->GetX()
                                             << ", " << s->hero->GetY() << " state " << s->heroState;
      }
      if (unloaded) break;
    }
    for (int k : held) h.KeyUp(k);
    h.StepUntil([this] { return unloaded; }, 200);
    *unloadedAt = h.Updates();
    return ::testing::AssertionSuccess();
  }
};

bool XAtLeast(PipeScreen& s, float x) { return s.hero->GetX() >= x; }
bool XAtMost(PipeScreen& s, float x) { return s.hero->GetX() <= x; }
bool StandingStill(PipeScreen& s) { return s.heroState == S::kStanding && s.hero->GetVelocityX() == 0.0f; }
bool Climbing(PipeScreen& s) { return s.heroState == S::kClimbing; }

TileObject* First(PipeScreen& s, int32_t type, int slot = 0) {
  TileLayer* layer = s.LayerAt(slot);
  for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
    if (layer->GetSprite(i)->type == type) return layer->GetSprite(i);
  }
  return nullptr;
}

LevelItem* Gate(PipeScreen& s, int32_t link) {
  TileLayer* layer = s.LayerAt(1);
  for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
    TileObject* o = layer->GetSprite(i);
    if (o->type == S::kTypeGate && o->linkId == link) return dynamic_cast<LevelItem*>(o);
  }
  return nullptr;
}

// Level 1: along the bottom, up the ladder at column 30, back along the
// top, up the ladder at column 5 to the way out.
std::vector<Leg> RouteOne() {
  return {
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 966); }, "walk to the first ladder"},
      {{kUp}, {}, Climbing, "onto the ladder"},
      {{kUp}, {}, [](S& s) { return s.heroState == S::kStanding && s.hero->GetY() < 260; }, "up to the top pipe"},
      {{kLeft}, {}, [](S& s) { return XAtMost(s, 185); }, "walk to the last ladder"},
      {{kUp}, {}, [](S&) { return false; }, "climb out"},
  };
}

// Level 2: the plunger, down the shaft to the broccoli, plunge, down to the
// bottom, the switch, through the gate and up the ladder out.
std::vector<Leg> RouteTwo() {
  return {
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 646); }, "walk to the shaft"},
      {{kDown}, {}, Climbing, "onto the ladder"},
      {{kDown}, {}, [](S& s) { return s.hero->GetY() > 290; }, "down to the clog"},
      {{}, {}, [](S& s) { return s.hero->GetVelocityY() == 0.0f; }, "let go of Down"},
      {{}, {kEnter}, [](S& s) { return s.heroState == S::kPlunging; }, "plunge", 5},
      {{}, {}, [](S& s) { return s.heroState == S::kClimbing && !s.hasPlunger; }, "the plunge ends"},
      {{kDown}, {}, [](S& s) { return s.hero->GetY() > 540 && s.hero->GetVelocityY() == 0.0f; }, "down to the bottom"},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 860); }, "walk to the switch"},
      {{}, {}, StandingStill, "stop at the switch"},
      {{}, {kEnter}, [](S& s) { return Gate(s, 1)->param1 == 1; }, "turn it", 10},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 1158); }, "through the gate to the ladder"},
      {{kUp}, {}, [](S&) { return false; }, "climb out"},
  };
}

// Level 3: jump the ant, wait for the spider to rise, up the ladder, jump
// the inchworm, open the gate with its switch and climb out past the fly.
std::vector<Leg> RouteThree() {
  auto antAhead = [](S& s) {
    TileObject* ant = First(s, 6);
    const float d = ant->GetX() - s.hero->GetX();
    return d > 0 && d < (ant->GetVelocityX() < 0 ? 75.0f : 40.0f);
  };
  return {
      {{kRight}, {}, antAhead, "up to the ant"},
      {{kRight}, {kSpace}, [](S& s) { return s.heroState != S::kJumping; }, "jump the ant"},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 700); }, "up to the spider"},
      {{}, {}, [](S& s) { return First(s, 11)->GetY() < 330 && s.hero->GetVelocityX() == 0.0f; }, "wait for it to rise"},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 966); }, "under it to the ladder"},
      {{kUp}, {}, Climbing, "onto the ladder"},
      {{kUp}, {}, [](S& s) { return s.heroState == S::kStanding && s.hero->GetY() < 260; }, "up to the top pipe"},
      {{kRight}, {}, [](S& s) {
         TileObject* worm = First(s, 10);
         const float d = worm->GetX() - s.hero->GetX();
         return d > 0 && d < 70.0f;
       }, "up to the inchworm"},
      {{kRight}, {kSpace}, [](S& s) { return s.heroState != S::kJumping; }, "jump the inchworm"},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 1300); }, "walk to the switch"},
      {{}, {}, StandingStill, "stop at the switch"},
      {{}, {kEnter}, [](S& s) { return Gate(s, 1)->param1 == 1; }, "turn it", 10},
      {{kRight}, {}, [](S& s) { return XAtLeast(s, 1446); }, "through the gate to the ladder"},
      {{kUp}, {}, [](S&) { return false; }, "climb out"},
  };
}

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
