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

class BalloonTest : public ::testing::Test {
 protected:
  explicit BalloonTest(harness::Options options = {}) : h(options) {
    g_balloon_hero_facing = 0;
    if (!options.demo) game_art::LinkInto(SharedData(), h.Root());
  }
  // A play still running ends through its Home button, so the game
  // thread's stack unwinds before the harness goes.
  ~BalloonTest() override {
    if (playing && !unloaded && s && s->homeButton) {
      const Rect r = s->homeButton->GetScreenRect();
      h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      h.StepUntil([this] { return unloaded; }, 200);
    }
    stop = true;
    h.Step(2);
  }

  void Write(const BalloonLevel& level) { ASSERT_TRUE(wtbuild::WriteBalloonLevel(h.Root(), level)); }

  // The screen loaded with `level` (written as level 1) and parked.
  void Park(const BalloonLevel& level) {
    Write(level);
    ASSERT_TRUE(h.Start([this] {
      BalloonScreen screen;
      screen.level = 1;
      screen.Load();
      if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(screen.layerId);
      s = &screen;
      while (!stop) harness::WaitUpdates(1);
      screen.Unload();
      s = nullptr;
    }));
    ASSERT_TRUE(h.StepUntil([this] { return s != nullptr; }, 10));
  }

  // The hub's protocol with `level` written as level 1 (or the demo's own
  // level when the harness has the demo tree).
  // helpWord is the player's Balloon completion word (0: never played, so
  // the help page comes first).
  void Play(int levelNumber, bool retry = false, int32_t startDelayUs = 2000000, int32_t helpWord = 1) {
    playing = true;
    ASSERT_TRUE(h.Start([this, levelNumber, retry, startDelayUs, helpWord] {
      if (WendelApp* app = GetApp()) {
        app->saveData.SetPlayerName("Tester");
        app->saveData.completion[2] = helpWord;
      }
      BalloonScreen screen;
      screen.level = levelNumber;
      screen.isRetry = retry;
      screen.Load();
      screen.startDelayUs = startDelayUs;
      s = &screen;
      result = screen.Run();
      points = screen.GetPoints();
      screen.Unload();
      unloaded = true;
      s = nullptr;
      while (!stop) harness::WaitUpdates(1);
    }));
  }

  // One update of the game done by the test, after one engine update.
  void Tick() {
    h.Step(1);
    ASSERT_NE(s, nullptr);
    s->Update();
  }

  // Steps until the screen's first update has run (its clock started).
  bool WaitFirstUpdate(int maxUpdates = 200) {
    return h.StepUntil([this] { return s && !s->firstUpdate; }, maxUpdates);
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
  TileObject& Hero() const { return *s->hero; }
  // The first sprite of the hero's layer with that type and position.
  template <class T = TileObject>
  T* Find(int32_t type, int nth = 0) const {
    TileLayer* layer = Layer();
    for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
      TileObject* o = layer->GetSprite(i);
      if (o->type == type && nth-- == 0) return dynamic_cast<T*>(o);
    }
    return nullptr;
  }
  int Count(int32_t type) const {
    int n = 0;
    TileLayer* layer = Layer();
    for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) n += layer->GetSprite(i)->type == type;
    return n;
  }
  // Plays of a sound, by its file name in lower case ("ball_wendel_swing").
  int PlaysOf(const std::string& stem) const {
    int n = 0;
    for (const harness::SoundCall& c : h.SoundCalls()) {
      if (c.kind == harness::SoundCall::Kind::Play && c.name.find(stem) != std::string::npos) ++n;
    }
    return n;
  }

  harness::Harness h;
  BalloonScreen* s = nullptr;
  bool stop = false;
  int result = 0;
  int points = 0;
  bool unloaded = false;
  bool playing = false;
};

}  // namespace balloon_fixture
