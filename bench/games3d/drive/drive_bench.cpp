// The Drive game's cost per update beside its budget of 33,333 us: one
// world update (objects, car, camera, falcon) and one picture as WendelApp
// draws it in 3D mode (the depth buffer of the view cleared, then the
// world's Render: sky, road, buildings, flat hazards, models and sprites
// far to near, falcon and car), through the game's Direct3D driver on the
// headless display at 640 x 480 x 16, on the demo level 3 and on the
// generated level index 2, at the start, the middle and the end of the
// street.
//
// And the memory of a level: the largest live heap the level adds (every
// allocation counted by the benchmarks' operator new) and the rise of the
// process's peak resident set, from before the level is loaded to after
// 300 updates with their pictures.
#include <benchmark/benchmark.h>

#include "bench3d.h"
#include "core/file.h"
#include "game/games3d/drive/drive_car.h"
#include "game/games3d/drive/drive_world.h"

namespace {

enum Source { kDemoLevel3 = 0, kGeneratedIndex2 = 1 };
const char* const kSourceNames[2] = {"demo level 3", "generated index 2"};

// The world of a level as the screen makes it, updated once.
World3D* Load(int source) {
  auto* w = new DriveWorld;
  File f;
  if (source == kDemoLevel3 && f.Open("Art\\Drive\\Levels\\Level 3.lvl", "rb")) {
    if (!w->ReadLevel(&f, 2)) {
      delete w;
      return nullptr;
    }
  } else {
    w->GenerateLevel(2);
  }
  w->Update();
  return w;
}

void BM_DriveUpdateAndPicture(benchmark::State& state) {
  bench3d::UpdateAndPicture(state, Load, [](World3D& w, float z) {
    // The car keeps driving about the place measured, never worn out.
    DriveCar* car = static_cast<DriveWorld&>(w).GetCar();
    if (car->position.z > z + 15.0f || car->position.z < z) car->position.z = z;
    car->health = car->maxHealth;
    car->speed = 0.25f;
  }, kSourceNames);
}
BENCHMARK(BM_DriveUpdateAndPicture)
    ->ArgsProduct({{kDemoLevel3, kGeneratedIndex2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_DriveLevelMemory(benchmark::State& state) { bench3d::LevelMemory(state, Load, kSourceNames); }
BENCHMARK(BM_DriveLevelMemory)->Arg(kDemoLevel3)->Arg(kGeneratedIndex2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
