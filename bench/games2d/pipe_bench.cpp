// The Pipe game against the budget of one update at 30 updates a second
// (33,333 us): one engine turn (the layers' animations, PipeScreen's Update
// with every creature of the largest demo level moving, and the picture:
// the 800 x 600 x 16 view and the HUD painted into the back buffer) beside
// the Balloon case in this folder, whose paint-only case is the baseline.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/games2d/pipe/pipe_screen.h"
#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"
#include "graphics/tiles/tile_world_view.h"

namespace {

// Demo level 3: ants, a spider, an inchworm and a fly.
constexpr int kLevel = 3;

struct PipePlay {
  harness::Harness h{Options()};
  PipeScreen* screen = nullptr;
  bool stop = false;

  static harness::Options Options() {
    harness::Options o;
    o.demo = true;
    return o;
  }

  bool Begin() {
    const bool started = h.Start([this] {
      if (WendelApp* app = GetApp()) app->saveData.completion[1] = 1;
      PipeScreen s;
      s.level = kLevel;
      s.Load();
      s.startDelayUs = 0;
      screen = &s;
      s.Run();
      s.Unload();
      screen = nullptr;
      while (!stop) harness::WaitUpdates(1);
    });
    return started && h.StepUntil([this] { return screen != nullptr; }, 300);
  }
};

void BM_PipeTurnWithEveryCreatureMoving(benchmark::State& state) {
  PipePlay play;
  if (!play.Begin()) {
    state.SkipWithError("the level did not start");
    return;
  }
  // Walking right keeps the camera, and so the whole view, moving.
  play.h.KeyDown(0x27);
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    play.h.Step(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
  }
  play.h.KeyUp(0x27);
  TileLayer* layer = play.screen ? play.screen->HeroLayer() : nullptr;
  state.counters["sprites"] = layer ? layer->GetSpriteCount() : 0;
  state.counters["budget_ms"] = 33.333;
  play.stop = true;
}
BENCHMARK(BM_PipeTurnWithEveryCreatureMoving)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
