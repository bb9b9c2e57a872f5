// The Balloon tests' fixture: the whole engine on the harness with the
// builder's Balloon art and sounds (built once per test program and linked
// into each test's data folder) and a level of the test's own.
//
// Two ways to run the screen:
//   Park(level)   the game thread constructs and loads the screen, selects
//                 its layer and then only waits; the test calls the screen's
//                 operations itself between h.Step calls (the engine steps
//                 the animations in each Step, before the test's calls).
//   Play(level)   the game thread runs the screen protocol as the hub does
//                 (Load, the start delay, Run, GetPoints, Unload); the test
//                 steps and looks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games2d/balloon/balloon_screen.h"
#include "game/games2d/game_art.h"
#include "game/games2d/tile_game_fixture.h"
#include "game/games2d/level_object.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "test_dirs.h"
#include "tools/wtbuild/balloon_data.h"
#include "balloon_scripts.h"

namespace balloon_fixture {

namespace fs = std::filesystem;
using wtbuild::BalloonLevel;
using wtbuild::BalloonThing;

// The art and the sounds (voice lines as tones), written once.
inline const fs::path& SharedData() {
  static const fs::path dir = game_art::WriteShared("balloon_shared", [](const fs::path& d) {
    return wtbuild::WriteBalloonArt(d) && wtbuild::WriteBalloonSounds(d, false);
  });
  return dir;
}

inline BalloonThing Thing(BalloonThing::Kind kind, float x, float y) {
  BalloonThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

inline BalloonThing Balloon(float x, float y, float lift = 4.0f, int32_t life = 2000) {
  BalloonThing t = Thing(BalloonThing::kBalloon, x, y);
  t.lift = lift;
  t.lifeFrames = life;
  return t;
}

inline BalloonThing Trigger(BalloonThing::Kind kind, float x, float y, int32_t param2) {
  BalloonThing t = Thing(kind, x, y);
  t.param2 = param2;
  return t;
}

// A level with the marker at (x, y) and the camera on him.
inline BalloonLevel Level(float x, float y, std::vector<BalloonThing> things) {
  BalloonLevel level;
  level.number = 1;
  level.cameraY = y;
  level.things.push_back(Thing(BalloonThing::kMarker, x, y));
  for (BalloonThing& t : things) level.things.push_back(t);
  return level;
}

// The harness on the demo tree (the demo levels, the help pages).
inline harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

using balloon_scripts::ReplayKey;

class BalloonTest : public tile_game_fixture::TileGameTest<BalloonScreen, 2> {
 protected:
  explicit BalloonTest(harness::Options options = {}) : TileGameTest(options, SharedData()) {
    g_balloon_hero_facing = 0;
  }

  void Write(const BalloonLevel& level) { ASSERT_TRUE(wtbuild::WriteBalloonLevel(h.Root(), level)); }

  // The screen loaded with `level` (written as level 1) and parked.
  void Park(const BalloonLevel& level) {
    Write(level);
    ParkScreen(1);
  }

  // Runs from the first update until the screen has been unloaded or
  // maxUpdates have run, sending the script's keys.
  using Key = ReplayKey;
  void Replay(const std::vector<Key>& script, int maxUpdates) {
    ASSERT_TRUE(WaitFirstUpdate());
    for (int u = 2; u <= maxUpdates && !unloaded; ++u) {
      balloon_scripts::SendDue(h, script, u);
      h.Step(1);
    }
  }

  TileLayer* Layer() const { return s->HeroLayer(); }
  // The first sprite of the hero's layer with that type and position.
  template <class T = TileObject>
  T* Find(int32_t type, int nth = 0) const {
    return FindIn<T>(Layer(), type, nth);
  }
  int Count(int32_t type) const { return CountIn(Layer(), type); }
};

}  // namespace balloon_fixture
