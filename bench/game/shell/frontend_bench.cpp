// How much of its private stack the game-flow thread uses along the deepest
// flow of the front end (intro, menu, story with its movie screen and level
// pop-up, a game screen saying a line), beside the stack it has; and how
// long the main menu takes from Load to its first picture with an empty
// animation cache, beside one update period.

#include <benchmark/benchmark.h>

#include <chrono>

#include "core/thread.h"
#include "game/shell/frontend/frontend_fixtures.h"
#include "game/shell/frontend/intro_task.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/idle_prompt.h"

namespace {

using frontend_test::Box;

void IntroStackHighWater(benchmark::State& state) {
  for (auto _ : state) {
    shell_harness::Harness h;
    frontend_test::WriteFrontEndArt(h.root);
    frontend_test::RecordingGames games;
    Thread* task = nullptr;
    if (!h.StartWith([&] { return task = MakeIntroTask(); })) {
      state.SkipWithError("the application did not start");
      return;
    }
    h.StepUntil([&] { return h.CurrentLayer() == 4; }, 2000);
    h.Step(2);
    h.Type("Deep");
    h.Key(0x0D);
    h.StepUntil([&] { return h.CurrentLayer() == 5; }, 50);
    h.Step(5);
    h.ClickCentre(Box("mainstory"));
    h.StepUntil([&] { return IdlePrompt::kind == 6; }, 100);
    h.Step(2);
    h.ClickCentre(Box("poplevelhard"));
    h.StepUntil([&] { return games.records.size() == 5 && h.CurrentLayer() == 5; }, 4000);
    if (games.records.size() != 5) state.SkipWithError("the story did not run");
    state.counters["stack_high_water_bytes"] = static_cast<double>(task->StackHighWater());
    state.counters["stack_bytes"] = static_cast<double>(task->StackBytes());
    state.counters["stack_asked_bytes"] = WendelApp::kIntroStackSize;
    h.Step(5);
    h.ClickCentre(Box("mainquit"));
    h.Step(5);
    h.ClickCentre(Box("quityes"));
    h.StepUntil([&] { return h.Ended(); }, 400);
  }
}
BENCHMARK(IntroStackHighWater)->Iterations(1)->Unit(benchmark::kMillisecond);

void MainMenuLoadToFirstPicture(benchmark::State& state) {
  for (auto _ : state) {
    shell_harness::Harness h;
    frontend_test::WriteFrontEndArt(h.root);
    std::chrono::steady_clock::time_point loadBegun;
    bool loaded = false;
    h.Start([&] {
      MainMenuScreen menu;  // the menu fonts load here, before Load
      WaitMicroseconds(0);
      loadBegun = std::chrono::steady_clock::now();
      menu.Load();
      loaded = true;
      menu.Run();
      menu.Unload();
    });
    h.Step(1);
    // This update loads the menu, runs its first Update and draws its
    // picture.
    h.Step(1);
    const auto pictured = std::chrono::steady_clock::now();
    if (!loaded || h.CurrentLayer() != 5) state.SkipWithError("the menu did not come up");
    state.SetIterationTime(std::chrono::duration<double>(pictured - loadBegun).count());
    state.counters["update_period_ms"] = 33.333;
    state.PauseTiming();
    h.Step(4);
    h.ClickCentre(Box("mainquit"));
    h.Step(5);
    h.ClickCentre(Box("quityes"));
    h.Finish(200);
    state.ResumeTiming();
  }
}
BENCHMARK(MainMenuLoadToFirstPicture)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
