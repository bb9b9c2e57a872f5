// What the 3D games' benchmarks share: the application in 3D mode on the
// headless display with the demo data (its game-flow thread only waits;
// the benchmark drives a world itself), one update and picture of a world
// as WendelApp draws it, and the memory a level takes: the live heap as
// counted by this library's operator new, and the process's peak resident
// set.
#pragma once

#include <cstdint>
#include <functional>

#include <benchmark/benchmark.h>

#include "game/harness/harness.h"

class World3D;

namespace bench3d {

// Bytes the program's operator new holds now, and the most it held since
// ResetPeakHeap.
int64_t LiveHeapBytes();
int64_t PeakHeapBytes();
void ResetPeakHeap();

// Starts the process's peak resident set again from what it holds now
// (Linux: "5" written to clear_refs), so that the start-up's own peak (the
// demo tree is built in this process) does not hide the level's.
void ResetPeakResident();
// The process's peak resident set in kilobytes (0 where it cannot be read).
int64_t PeakResidentKb();

class App3D {
 public:
  App3D();
  ~App3D();
  App3D(const App3D&) = delete;
  App3D& operator=(const App3D&) = delete;
  bool ok() const { return ok_; }
  // One update of the world and its picture: the depth buffer of the view
  // cleared, then the world's Render, through the game's 3D driver at
  // 640 x 480 x 16.
  void Frame(World3D& w);

 private:
  harness::Harness h_;
  bool ok_ = false;
  bool ready_ = false;
  bool done_ = false;
};

struct MemoryUse {
  int64_t peakHeapBytes = 0;  // the most the level held beyond what was live before it
  int64_t peakResidentRiseKb = 0;
};

// The memory of one level: from before `load` makes its world to after
// `frames` updates with their pictures; the world is deleted after. False
// when load gives no world.
bool MeasureLevel(App3D& app, const std::function<World3D*()>& load, int frames, MemoryUse* out);

// The bodies of the games' benchmarks. UpdateAndPicture: one update and
// picture of the world `load` makes for the source state.range(0), per
// iteration; before each, `hold` keeps the player about the place the
// benchmark measures (state.range(1): 0 start, 1 middle, 2 end of the
// track, whose z it is given). LevelMemory: the memory of the level of
// source state.range(0) over 300 updates with pictures. Both label the
// run with the source's name.
void UpdateAndPicture(benchmark::State& state, const std::function<World3D*(int source)>& load,
                      const std::function<void(World3D& w, float z)>& hold, const char* const* sourceNames);
void LevelMemory(benchmark::State& state, const std::function<World3D*(int source)>& load,
                 const char* const* sourceNames);

}  // namespace bench3d
