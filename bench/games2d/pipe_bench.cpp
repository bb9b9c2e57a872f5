// The Pipe game against the budget of one update at 30 updates a second
// (33,333 us): one engine turn (the layers' animations, PipeScreen's Update
// with every creature of the largest demo level moving, and the picture:
// the 800 x 600 x 16 view and the HUD painted into the back buffer) beside
// the Balloon case in this folder, whose paint-only case is the baseline.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/games2d/tile_game_play.h"
#include "game/games2d/pipe/pipe_screen.h"
#include "graphics/tiles/tile_world_view.h"

namespace {

// Demo level 3: ants, a spider, an inchworm and a fly.
constexpr int kLevel = 3;

using PipePlay = TileGamePlay<PipeScreen>;

void BM_PipeTurnWithEveryCreatureMoving(benchmark::State& state) {
  PipePlay play;
  if (!play.Begin(kLevel, 1)) {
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
