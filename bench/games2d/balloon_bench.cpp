// The Balloon game against the budget of one update at 30 updates a second
// (33,333 us): one engine turn (the layers' animations, BalloonScreen's
// Update with a full firefly swarm, and the picture: the 800 x 600 x 16
// view and the HUD painted into the back buffer) on demo level 3, beside
// painting the same view alone; and the time Load takes for that level.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/random.h"
#include "game/games2d/balloon/balloon_screen.h"
#include "game/games2d/level_object.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/video/dirty_rects.h"

namespace {

constexpr int kLevel = 3;

int CountType(TileLayer* layer, int32_t type) {
  int n = 0;
  for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) n += layer->GetSprite(i)->type == type;
  return n;
}

// The demo level's play until its firefly swarm has started; the game then
// goes on one update per engine turn.
struct SwarmPlay {
  harness::Harness h{Options()};
  BalloonScreen* screen = nullptr;
  double loadMs = 0.0;
  bool stop = false;

  static harness::Options Options() {
    harness::Options o;
    o.demo = true;
    return o;
  }

  bool Begin() {
    const bool started = h.Start([this] {
      if (WendelApp* app = GetApp()) app->saveData.completion[2] = 1;
      BalloonScreen s;
      s.level = kLevel;
      const auto begun = std::chrono::steady_clock::now();
      s.Load();
      loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
      s.startDelayUs = 0;
      screen = &s;
      s.Run();
      s.Unload();
      screen = nullptr;
      while (!stop) harness::WaitUpdates(1);
    });
    if (!started) return false;
    // The swarm of level 3 starts as Wendel passes its firefly.
    return h.StepUntil([this] { return screen && CountType(screen->HeroLayer(), 8) == 9; }, 600);
  }
};

void BM_BalloonTurnDuringASwarm(benchmark::State& state) {
  SwarmPlay play;
  if (!play.Begin()) {
    state.SkipWithError("the swarm did not start");
    return;
  }
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    play.h.Step(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
  }
  TileLayer* layer = play.screen ? play.screen->HeroLayer() : nullptr;
  state.counters["fireflies"] = CountType(layer, 10);
  state.counters["glows"] = CountType(layer, 8);
  state.counters["sprites"] = layer ? layer->GetSpriteCount() : 0;
  state.counters["load_ms"] = play.loadMs;
  state.counters["budget_ms"] = 33.333;
  play.stop = true;
}
// Within the swarm's 210 updates.
BENCHMARK(BM_BalloonTurnDuringASwarm)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same view painted alone, as the engine's tile benchmark paints.
void BM_BalloonViewPaintOnly(benchmark::State& state) {
  SwarmPlay play;
  if (!play.Begin()) {
    state.SkipWithError("the swarm did not start");
    return;
  }
  Bitmap target(800, 600, kFormat565);
  const Rect all{0, 0, 800, 600};
  for (auto _ : state) {
    play.screen->tileView->Paint(&target, &all, &all);
    ClearDirtyRects();
    benchmark::DoNotOptimize(target.pixels);
  }
  play.stop = true;
}
BENCHMARK(BM_BalloonViewPaintOnly)->Unit(benchmark::kMillisecond);

// Load of the level with an empty animation cache: the loading picture's
// update, the 58 sounds, the map, the tile set, the objects and the art.
void BM_BalloonLoad(benchmark::State& state) {
  for (auto _ : state) {
    SwarmPlay play;
    if (!play.h.Start([&play] {
          BalloonScreen s;
          s.level = kLevel;
          const auto begun = std::chrono::steady_clock::now();
          s.Load();
          play.loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
          s.Unload();
        })) {
      state.SkipWithError("the application did not start");
      return;
    }
    play.h.StepUntil([&play] { return play.h.BodyDone(); }, 20);
    state.SetIterationTime(play.loadMs / 1000.0);
  }
}
BENCHMARK(BM_BalloonLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
