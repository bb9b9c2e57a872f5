// The Air game's cost per update beside its budget of 33,333 us: one world
// update (objects, plane, camera, falcon) and one picture as WendelApp
// draws it in 3D mode (the depth buffer of the view cleared, then the
// world's Render: sky, ground, sprites far to near, plane and falcon),
// through the game's Direct3D driver on the headless display at
// 640 x 480 x 16, on the demo level 3 and on the generated level index 2,
// at the start, the middle and the end of the track.
//
// And the memory of a level: the largest live heap the level adds (every
// allocation counted by this program's operator new) and the rise of the
// process's peak resident set, from before LoadLevel to after 300 updates
// with their pictures.
#include <benchmark/benchmark.h>

#include "bench3d.h"
#include "core/file.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_world.h"

namespace {

enum Source { kDemoLevel3 = 0, kGeneratedIndex2 = 1 };

// The world of a level as the screen makes it, updated once.
AirWorld* Load(Source source) {
  auto* w = new AirWorld;
  File f;
  if (source == kDemoLevel3 && f.Open("Art\\Air\\Levels\\Level 3.lvl", "rb")) {
    if (!w->LoadLevel(&f, 2, true)) {
      delete w;
      return nullptr;
    }
  } else {
    w->GenerateLevel(2, true);
  }
  w->Update();
  return w;
}

const char* const kSourceNames[2] = {"demo level 3", "generated index 2"};

World3D* LoadSource(int source) { return Load(static_cast<Source>(source)); }

void BM_AirUpdateAndPicture(benchmark::State& state) {
  bench3d::UpdateAndPicture(state, LoadSource, [](World3D& w, float z) {
    // The plane stays about the place measured and keeps flying.
    AirPlane* plane = static_cast<AirWorld&>(w).GetPlane();
    if (plane->position.z > z + 15.0f || plane->position.z < z) plane->position.z = z;
    plane->health = plane->maxHealth;
  }, kSourceNames);
}
BENCHMARK(BM_AirUpdateAndPicture)
    ->ArgsProduct({{kDemoLevel3, kGeneratedIndex2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_AirLevelMemory(benchmark::State& state) { bench3d::LevelMemory(state, LoadSource, kSourceNames); }
BENCHMARK(BM_AirLevelMemory)->Arg(kDemoLevel3)->Arg(kGeneratedIndex2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
