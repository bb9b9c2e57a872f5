// What the 2D games' test fixtures share: the whole engine on the harness
// with a game's art and sounds linked in, and the two ways to run its
// screen:
//   ParkScreen(n)  the game thread constructs and loads the screen for level
//                  n, selects its layer and then only waits; the test calls
//                  the screen's operations itself between h.Step calls (the
//                  engine steps the animations in each Step, before them).
//   Play(n)        the game thread runs the screen protocol as the hub does
//                  (Load, the start delay, Run, GetPoints, Unload); the test
//                  steps and looks.
// A play still running at the end leaves through its Home button, so the
// game thread's stack unwinds before the harness goes. That happens in
// TearDown, while the whole fixture is still there: the game thread may use
// the game's own fixture (its Ended hook).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "game/games2d/game_art.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"

namespace tile_game_fixture {

// Screen: the game's screen; kCompletion: the game's completion word in
// the player's save data.
template <class Screen, int kCompletion>
class TileGameTest : public ::testing::Test {
 protected:
  TileGameTest(harness::Options options, const std::filesystem::path& sharedData) : h(options) {
    if (!options.demo) game_art::LinkInto(sharedData, h.Root());
  }

  void TearDown() override {
    if (playing && !unloaded && s && s->homeButton) {
      const Rect r = s->homeButton->GetScreenRect();
      h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      h.StepUntil([this] { return unloaded; }, 300);
    }
    stop = true;
    h.Step(2);
  }

  // The play's end values the game's own fixture keeps, taken on the game
  // thread after Run.
  virtual void Ended(Screen&) {}

  // Screen level `screenLevel` (its level file already written), loaded and
  // parked.
  void ParkScreen(int32_t screenLevel) {
    ASSERT_TRUE(h.Start([this, screenLevel] {
      Screen screen;
      screen.level = screenLevel;
      screen.Load();
      if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(screen.layerId);
      s = &screen;
      while (!stop) harness::WaitUpdates(1);
      screen.Unload();
      s = nullptr;
      unloaded = true;
    }));
    ASSERT_TRUE(h.StepUntil([this] { return s != nullptr; }, 10));
  }

  // The hub's protocol with level `levelNumber` as written (or the demo's
  // own level when the harness has the demo tree). helpWord is the
  // player's completion word of the game (0: never played, so the help
  // page comes first). `afterLoad` runs on the loaded screen before the
  // start delay.
  void Play(int levelNumber, bool retry = false, int32_t startDelayUs = 2000000, int32_t helpWord = 1,
            std::function<void(Screen&)> afterLoad = {}) {
    playing = true;
    ASSERT_TRUE(h.Start([this, levelNumber, retry, startDelayUs, helpWord, afterLoad] {
      if (WendelApp* app = GetApp()) {
        app->saveData.SetPlayerName("Tester");
        app->saveData.completion[kCompletion] = helpWord;
      }
      Screen screen;
      screen.level = levelNumber;
      screen.isRetry = retry;
      screen.Load();
      if (afterLoad) afterLoad(screen);
      screen.startDelayUs = startDelayUs;
      s = &screen;
      result = screen.Run();
      points = screen.GetPoints();
      Ended(screen);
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

  TileObject& Hero() const { return *s->hero; }

  // The nth sprite of that type in a layer.
  template <class T>
  static T* FindIn(TileLayer* layer, int32_t type, int nth) {
    for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
      TileObject* o = layer->GetSprite(i);
      if (o->type == type && nth-- == 0) return dynamic_cast<T*>(o);
    }
    return nullptr;
  }
  static int CountIn(TileLayer* layer, int32_t type) {
    int n = 0;
    for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) n += layer->GetSprite(i)->type == type;
    return n;
  }

  // Plays of a sound whose lower-case file name contains stem.
  int PlaysOf(const std::string& stem) const {
    int n = 0;
    for (const harness::SoundCall& c : h.SoundCalls()) {
      if (c.kind == harness::SoundCall::Kind::Play && c.name.find(stem) != std::string::npos) ++n;
    }
    return n;
  }

  harness::Harness h;
  Screen* s = nullptr;
  bool stop = false;
  int result = 0;
  int points = 0;
  bool unloaded = false;
  bool playing = false;
};

}  // namespace tile_game_fixture
