// The Pipe tests' fixture: the whole engine on the harness with the
// builder's Pipe art and sounds (built once per test program and linked into
// each test's data folder) and a level of the test's own.
//
//   Park(level)   the game thread constructs and loads the screen, selects
//                 its layer and then only waits; the test calls the screen's
//                 operations itself between h.Step calls (the engine steps
//                 the animations in each Step, before the test's calls).
//   Play(level)   the game thread runs the screen protocol as the hub does
//                 (Load, the start delay, Run, GetPoints, Unload).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games2d/game_art.h"
#include "game/games2d/tile_game_fixture.h"
#include "game/games2d/level_object.h"
#include "game/games2d/pipe/pipe_screen.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/pipe_data.h"

namespace pipe_fixture {

namespace fs = std::filesystem;
using wtbuild::PipeColumn;
using wtbuild::PipeFloor;
using wtbuild::PipeLevel;
using wtbuild::PipeThing;
using K = PipeThing::Kind;

// The art and the sounds (voice lines as tones), written once.
inline const fs::path& SharedData() {
  static const fs::path dir = game_art::WriteShared("pipe_shared", [](const fs::path& d) {
    return wtbuild::WritePipeArt(d) && wtbuild::WritePipeSounds(d, false);
  });
  return dir;
}

inline PipeThing Thing(K kind, float x, float y) {
  PipeThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

inline PipeThing Mover(K kind, float x, float y, int32_t param1, int32_t param2) {
  PipeThing t = Thing(kind, x, y);
  t.param1 = param1;
  t.param2 = param2;
  return t;
}

inline PipeThing Pickup(float x, float y, float points, float health = 0.0f) {
  PipeThing t = Thing(K::kFruit, x, y);
  t.points = points;
  t.health = health;
  return t;
}

inline PipeThing Linked(K kind, float x, float y, uint32_t link, int32_t param1 = 0) {
  PipeThing t = Thing(kind, x, y);
  t.link = link;
  t.param1 = param1;
  return t;
}

// A 30 x 12 box of pipe: walls round the edge, the floor's top at row 10
// (y 320; the hero stands at y 319).
inline std::vector<std::string> Room() {
  std::vector<std::string> rows(12, "#............................#");
  rows[0] = rows[10] = rows[11] = std::string(30, '#');
  return rows;
}

constexpr float kFloorY = 320.0f;
constexpr float kStandY = 319.0f;

// A level with the hero at (x, y), the camera on him.
inline PipeLevel Level(std::vector<std::string> cells, float x, float y, std::vector<PipeThing> things = {}) {
  PipeLevel level;
  level.number = 1;
  level.cells = std::move(cells);
  level.cameraX = x;
  level.cameraY = 300.0f;
  level.things.push_back(Thing(K::kMarker, x, y));
  for (PipeThing& t : things) level.things.push_back(t);
  return level;
}

inline harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

// Counts the game generator's draws: after Start(seed), Count() tells how
// many values were drawn since (up to a limit), by finding the next value
// in the seed's sequence. Seeds are chosen so that the first values differ.
class RandCounter {
 public:
  void Start(uint32_t seed) {
    seed_ = seed;
    SeedRand(seed);
  }
  int Count(int limit = 64) {
    const int next = Rand();
    SeedRand(seed_);
    int n = 0;
    for (; n < limit; ++n) {
      if (Rand() == next) break;
    }
    // Leave the generator where the counted draws left it.
    SeedRand(seed_);
    for (int i = 0; i <= n; ++i) Rand();
    return n;
  }

 private:
  uint32_t seed_ = 1;
};

class PipeTest : public tile_game_fixture::TileGameTest<PipeScreen, 1> {
 protected:
  explicit PipeTest(harness::Options options = {}) : TileGameTest(options, SharedData()) {
    g_pipe_jump_kind = -1;
    g_pipe_hint_timer = 0;
  }

  void Write(const PipeLevel& level) { ASSERT_TRUE(wtbuild::WritePipeLevel(h.Root(), level)); }

  void Park(const PipeLevel& level, int number = 1) {
    PipeLevel copy = level;
    copy.number = number;
    Write(copy);
    ParkScreen(number);
  }

  void Ended(PipeScreen& screen) override { finalHealth = screen.health; }

  // One engine update, then one hero update.
  void HeroTick() {
    h.Step(1);
    ASSERT_NE(s, nullptr);
    s->UpdateHero();
  }

  TileLayer* Layer(int slot = 0) const { return s->LayerAt(slot); }
  template <class T = LevelItem>
  T* Find(int32_t type, int slot = 0, int nth = 0) const {
    return FindIn<T>(Layer(slot), type, nth);
  }
  int Count(int32_t type, int slot = 0) const { return CountIn(Layer(slot), type); }
  // The hero still at (x, y) in a state.
  void Place(float x, float y, int state = PipeScreen::kStanding) {
    Hero().SetPosition(x, y);
    Hero().SetVelocity(0, 0);
    s->heroState = state;
    s->heroPhase = 0;
    s->stateTimer = 1000;
  }

  float finalHealth = 0.0f;
};

}  // namespace pipe_fixture
