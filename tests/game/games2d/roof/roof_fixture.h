// The Roof tests' fixture: the whole engine on the harness with the
// builder's Roof art and sounds (built once per test program and linked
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
// Every test starts with the program-wide Roof values as a program start
// has them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games2d/game_art.h"
#include "game/games2d/tile_game_fixture.h"
#include "game/games2d/level_object.h"
#include "game/games2d/roof/roof_screen.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "test_dirs.h"
#include "tools/wtbuild/roof_data.h"
#include "roof_scripts.h"

namespace roof_fixture {

namespace fs = std::filesystem;
using wtbuild::RoofBuilding;
using wtbuild::RoofFloor;
using wtbuild::RoofLevel;
using wtbuild::RoofThing;
using S = RoofScreen;

// The art and the sounds (voice lines as tones), written once.
inline const fs::path& SharedData() {
  static const fs::path dir = game_art::WriteShared("roof_shared", [](const fs::path& d) {
    return wtbuild::WriteRoofArt(d) && wtbuild::WriteRoofSounds(d, false);
  });
  return dir;
}

inline RoofThing Thing(RoofThing::Kind kind, float x, float y) {
  RoofThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

// The hero's floor on the test levels: a flat roof of top row 13.
constexpr int kTop = 13;
constexpr float kFloor = 13 * 32 - 1;  // 415

inline RoofThing Item(RoofThing::Kind kind, float x, float points = 0.0f, float health = 0.0f) {
  RoofThing t = Thing(kind, x, kFloor);
  t.points = points;
  t.health = health;
  return t;
}

inline RoofThing PartAt(float x, int32_t bit, float points = 100.0f) {
  RoofThing t = Item(RoofThing::kPart, x, points);
  t.param1 = bit;
  return t;
}

// A level of `columns` cells: one flat roof of top row 13 from column 2 to
// the end, the marker at (x, 415) unless x is NaN, the camera on the
// marker's height.
inline RoofLevel Flat(float x, std::vector<RoofThing> things, int columns = 120,
                      std::vector<RoofBuilding> more = {}) {
  RoofLevel level;
  level.columns = columns;
  level.buildings = {RoofBuilding{2, columns - 3, kTop, false}};
  for (const RoofBuilding& b : more) level.buildings.push_back(b);
  if (!std::isnan(x)) level.things.push_back(Thing(RoofThing::kMarker, x, kFloor));
  for (RoofThing& t : things) level.things.push_back(t);
  return level;
}

// The harness on the demo tree (the demo levels, the help pages).
inline harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

using roof_scripts::ReplayKey;

class RoofTest : public tile_game_fixture::TileGameTest<RoofScreen, 3> {
 protected:
  explicit RoofTest(harness::Options options = {}) : TileGameTest(options, SharedData()) {
    g_roof_carry_over = RoofCarryOver{};
  }

  void Write(const RoofLevel& level) { ASSERT_TRUE(wtbuild::WriteRoofLevel(h.Root(), level)); }

  // The screen loaded with `level` (written as the screen's level) and
  // parked. The hero's first update has not run.
  void Park(RoofLevel level, int32_t screenLevel = 1) {
    // Levels 2 and 3 are read with level 1's tile set.
    if (screenLevel >= 1 && screenLevel <= 3) level.number = screenLevel;
    ASSERT_TRUE(wtbuild::WriteRoofTileSet(h.Root()));
    Write(level);
    ParkScreen(screenLevel);
  }

  void Ended(RoofScreen& screen) override {
    healthAtEnd = screen.health;
    partsAtEnd = screen.partsMask;
  }

  void Send(char what) { roof_scripts::Send(h, what); }

  // Runs from the first update until the screen has been unloaded or
  // maxUpdates have run, sending the script's keys. Returns the number of
  // the update in which the game ended (0 when it did not).
  int Replay(const std::vector<ReplayKey>& script, int maxUpdates) {
    EXPECT_TRUE(WaitFirstUpdate());
    size_t next = 0;
    for (int u = 2; u <= maxUpdates && !unloaded; ++u) {
      while (next < script.size() && script[next].update <= u) Send(script[next++].what);
      h.Step(1);
      if (unloaded) return u;
    }
    return 0;
  }

  TileLayer* Layer() const { return s->HeroLayer(); }
  TileLayer* Slot(int slot) const { return s->LayerAt(slot); }
  // The nth sprite of that type in the view slot.
  template <class T = LevelItem>
  T* Find(int slot, int32_t type, int nth = 0) const {
    return FindIn<T>(Slot(slot), type, nth);
  }
  int Count(int slot, int32_t type) const { return CountIn(Slot(slot), type); }
  const Animation* Pose(int pose, int facing) const { return s->heroAnimations[facing * 30 + pose].Get(); }
  bool ShowsPose(int pose) const { return Hero().animation.Get() == Pose(pose, s->facing); }
  // Hero position and velocity in one go.
  void Place(float x, float y, float vx = 0.0f, float vy = 0.0f) {
    Hero().SetPosition(x, y);
    Hero().SetVelocity(vx, vy);
  }

  float healthAtEnd = 0.0f;
  int32_t partsAtEnd = 0;
};

}  // namespace roof_fixture
