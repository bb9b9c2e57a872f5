// A 2D game's play on the demo tree for the benchmarks: the game thread
// loads the level (the help page already seen), runs it with no start delay
// and then waits; the benchmark steps the engine one turn at a time.
#pragma once

#include "game/harness/harness.h"
#include "game/shell/wendel_app.h"

template <class Screen>
struct TileGamePlay {
  harness::Harness h{Options()};
  Screen* screen = nullptr;
  bool stop = false;

  static harness::Options Options() {
    harness::Options o;
    o.demo = true;
    return o;
  }

  // completion: the game's completion word in the player's profile.
  bool Begin(int level, int completion) {
    const bool started = h.Start([this, level, completion] {
      if (WendelApp* app = GetApp()) app->saveData.completion[completion] = 1;
      Screen s;
      s.level = level;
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
