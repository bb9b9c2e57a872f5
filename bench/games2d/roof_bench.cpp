// The Roof game against the budget of one update at 30 updates a second
// (33,333 us): one engine turn (the layers' animations, RoofScreen's Update
// with the falcon attacking and every elevator travelling on the largest
// demo level, and the picture: the 800 x 600 x 16 view, the part icons and
// the HUD painted into the back buffer) beside the Balloon case in this
// folder, whose paint-only case is the baseline.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/games2d/tile_game_play.h"
#include "game/games2d/level_object.h"
#include "game/games2d/roof/roof_screen.h"
#include "graphics/tiles/tile_layer.h"

namespace {

// Demo level 3: the falcon always attacks there; two cranes and an
// elevator. All three levels have the same number of cells.
constexpr int kLevel = 3;

struct RoofPlay : TileGamePlay<RoofScreen> {
  bool Begin() {
    if (!TileGamePlay::Begin(kLevel, 3) || !h.StepUntil([this] { return screen && !screen->firstUpdate; }, 300)) {
      return false;
    }
    // Rolling right past the line where the falcon starts to come.
    h.KeyDown(0x27);
    return h.StepUntil(
        [this] {
          Keep();
          return screen && screen->hero && screen->hero->GetX() > RoofScreen::kFalconLine + 100.0f;
        },
        300);
  }

  // Between engine turns (the game thread waits then): the hero's health
  // kept full so the play goes on, a new attack as soon as the last one
  // ended, and every elevator sent on a new trip when its last one ended.
  void Keep() {
    if (!screen) return;
    screen->health = screen->maxHealth;
    if (screen->falconState == 0) {
      screen->falconMode = 1;
      g_roof_carry_over.falconTimer = 0;
    }
    TileLayer* layer = screen->LayerAt(1);
    for (int i = 0; layer && i < layer->GetSpriteCount(); ++i) {
      auto* e = dynamic_cast<LevelItem*>(layer->GetSprite(i));
      if (!e || e->type != RoofScreen::kTypeElevator || e->flag) continue;
      e->flag = true;
      e->legFrames = 0;
      e->active = true;
    }
  }
};

void BM_RoofTurnWithTheFalconAttacking(benchmark::State& state) {
  RoofPlay play;
  if (!play.Begin()) {
    state.SkipWithError("the level did not start");
    return;
  }
  int attacking = 0;
  int turns = 0;
  for (auto _ : state) {
    play.Keep();
    const auto begun = std::chrono::steady_clock::now();
    play.h.Step(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    if (!play.screen) {
      state.SkipWithError("the game ended");
      break;
    }
    attacking += play.screen->falconMode == 1 && play.screen->falconState != 0;
    ++turns;
  }
  play.h.KeyUp(0x27);
  TileLayer* layer = play.screen ? play.screen->HeroLayer() : nullptr;
  state.counters["sprites"] = layer ? layer->GetSpriteCount() : 0;
  state.counters["attacking_share"] = turns > 0 ? static_cast<double>(attacking) / turns : 0.0;
  state.counters["budget_ms"] = 33.333;
  play.stop = true;
}
BENCHMARK(BM_RoofTurnWithTheFalconAttacking)->Iterations(150)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
