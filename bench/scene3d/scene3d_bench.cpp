// Model loading and the depth sorts the worlds run once per model load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "tools/wtbuild/model3d.h"

namespace {

// A model with three levels; each holds one object of a grid part with
// 2 cells^2 triangles and a textured material.
std::string WriteLargeModel(int cells) {
  using namespace wtbuild;
  ModelFile3dm f;
  Material3dm m;
  m.name = "ground";
  m.textured = true;
  Texture3dm t;
  t.kind = 3;
  t.width = t.height = 64;
  t.levels = 3;
  m.textures = {t};
  f.materials = {m};
  Model3dm model;
  model.levelCount = 3;
  Cell3dm c0, c1, c2;
  c0.objects = {MakeGridObject3dm(cells, "ground")};
  c1.objects = {MakeGridObject3dm(cells / 2, "ground")};
  c2.objects = {MakeGridObject3dm(cells / 4, "ground")};
  model.entries = {{c0, c1, c2}};
  f.model = model;
  const Bytes bytes = WriteModel3dm(f);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("wt_bench_model_" + std::to_string(cells) + ".3dm"))
          .string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return path;
}

void LoadLargeModel(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::string path = WriteLargeModel(cells);
  for (auto _ : state) {
    MaterialLibrary library;
    LodModel model;
    if (!model.LoadFromFile(path.c_str(), &library, nullptr)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(model.cells.Get());
  }
  state.counters["triangles"] = 2.0 * cells * cells * (1 + 0.25 + 0.0625);
}
BENCHMARK(LoadLargeModel)->Arg(32)->Arg(50)->Unit(benchmark::kMillisecond);

// The triangles of the grid start nearest first, so the farthest-first sort
// has the most to do.
void SetMatrixSort(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::string path = WriteLargeModel(cells);
  MaterialLibrary library;
  LodModel model;
  if (!model.LoadFromFile(path.c_str(), &library, nullptr)) {
    state.SkipWithError("load failed");
    return;
  }
  Matrix4 turn;
  turn.RotateYDegrees(15.0f);
  for (auto _ : state) {
    state.PauseTiming();
    MaterialLibrary fresh;
    LodModel again;
    again.LoadFromFile(path.c_str(), &fresh, nullptr);
    state.ResumeTiming();
    again.SetMatrix(&turn);
    benchmark::DoNotOptimize(again.placement.m[0]);
  }
  state.counters["triangles"] = 2.0 * cells * cells;
}
BENCHMARK(SetMatrixSort)->Arg(32)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
