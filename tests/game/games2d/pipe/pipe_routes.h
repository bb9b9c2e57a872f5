// The routes that win the three Pipe demo levels, leg by leg, shared by the
// game's own replays and the whole-story replay, and the walk that follows
// one on the harness.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "game/games2d/level_object.h"
#include "game/games2d/pipe/pipe_screen.h"
#include "game/harness/harness.h"
#include "graphics/tiles/tile_world_view.h"

namespace pipe_routes {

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

// Walks `route` from where the game is now: each leg's keys held (the
// others let go) and pressed, until its condition holds. `screen` gives the
// playing screen, or null once the play has ended (the walk then stops and
// waits no more legs). False, with the leg's name, when a leg does not end
// in time.
inline ::testing::AssertionResult WalkRoute(harness::Harness& h, const std::vector<Leg>& route,
                                            const std::function<PipeScreen*()>& screen) {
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
    if (!h.StepUntil([&] { PipeScreen* s = screen(); return !s || leg.until(*s); }, leg.maxUpdates)) {
      PipeScreen* s = screen();
      return ::testing::AssertionFailure() << "leg '" << leg.what << "' did not end: hero at " << s->hero->GetX()
                                           << ", " << s->hero->GetY() << " state " << s->heroState;
    }
    if (!screen()) break;
  }
  for (int k : held) h.KeyUp(k);
  h.StepUntil([&] { return screen() == nullptr; }, 200);
  return ::testing::AssertionSuccess();
}

inline bool XAtLeast(PipeScreen& s, float x) { return s.hero->GetX() >= x; }
inline bool XAtMost(PipeScreen& s, float x) { return s.hero->GetX() <= x; }
inline bool StandingStill(PipeScreen& s) { return s.heroState == S::kStanding && s.hero->GetVelocityX() == 0.0f; }
inline bool Climbing(PipeScreen& s) { return s.heroState == S::kClimbing; }

inline TileObject* First(PipeScreen& s, int32_t type, int slot = 0) {
  TileLayer* layer = s.LayerAt(slot);
  for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
    if (layer->GetSprite(i)->type == type) return layer->GetSprite(i);
  }
  return nullptr;
}

inline LevelItem* Gate(PipeScreen& s, int32_t link) {
  TileLayer* layer = s.LayerAt(1);
  for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
    TileObject* o = layer->GetSprite(i);
    if (o->type == S::kTypeGate && o->linkId == link) return dynamic_cast<LevelItem*>(o);
  }
  return nullptr;
}

// Level 1: along the bottom, up the ladder at column 30, back along the
// top, up the ladder at column 5 to the way out.
inline std::vector<Leg> RouteOne() {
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
inline std::vector<Leg> RouteTwo() {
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
inline std::vector<Leg> RouteThree() {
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

}  // namespace pipe_routes
