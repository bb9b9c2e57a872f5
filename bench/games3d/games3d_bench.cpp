// The world's per-update work beside the 33,333 microseconds of one update:
// the object update with its sprite sort and one collision search over a
// track of sprites, and reading a level file the size of a game's track.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/file.h"
#include "core/random.h"
#include "game/games3d/sprite_object.h"
#include "game/games3d/world3d.h"
#include "tests/game/games3d/test_world.h"
#include "tools/wtbuild/lvl.h"
#include "tools/wtbuild/qva.h"

namespace {

constexpr int kRows = 158;
constexpr float kDepth = 10.0f;

// A private folder with the test world's art, made the first search path.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("wt_bench_games3d_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    world_test::WriteTestArt(p, {{world_test::kSprite, {0, 0, 255, 255}}});
    File::AddSearchPath((p.string() + "/").c_str());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return p;
  }();
  return folder;
}

// A sprite whose animation runs, and which drifts as drops and pigeons do.
class DriftSprite : public SpriteObject {
 public:
  void Update(World3D* world) override {
    SpriteObject::Update(world);
    position.z += drift;
  }
  float drift = 0.0f;
};

void UpdateAndSearch(benchmark::State& state) {
  Folder();
  const int count = static_cast<int>(state.range(0));
  world_test::TestWorld w;
  const SharedRef<Animation> anim = w.AnimationFor(world_test::kSprite);
  SeedRand(7);
  for (int i = 0; i < count; ++i) {
    auto* s = new DriftSprite;
    s->animation = anim;
    s->position = Vec3(static_cast<float>(Rand() % 5) * 0.625f - 1.25f, 6.0f,
                       static_cast<float>(Rand() % (kRows * 100)) * kDepth / 100.0f);
    s->boxMin = Vec3(-0.171875f, 0, -0.125f);
    s->boxMax = Vec3(0.171875f, 0.3125f, 0.125f);
    // One in fifty moves, a few overtaking the sprites next to them.
    if (i % 50 == 0) s->drift = (i % 100 == 0) ? 0.25f : -0.05f;
    w.spriteList.Add(s);
  }
  w.SortSprites();
  // The player's box at the start of the track, between the lanes: the walk
  // passes every sprite ahead and touches none.
  const Vec3 at(0.3f, 3.0f, 0.0f), lo(-0.3f, 0, -0.1f), hi(0.3f, 0.2f, 0.1f);
  for (auto _ : state) {
    w.Update();
    benchmark::DoNotOptimize(w.FindCollision(&at, &lo, &hi));
  }
  state.counters["sprites"] = count;
}
BENCHMARK(UpdateAndSearch)->Arg(1600)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A 6 x 158 grid and `records` records, most of them sprites, as a game's
// level holds.
std::string WriteTrack(int records) {
  wtbuild::LvlLevel l;
  l.columns = 6;
  l.rows = kRows;
  l.cellWidth = kDepth;
  l.cellDepth = kDepth;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 6; ++c) {
      l.Cell(r, c) = {static_cast<uint16_t>(c % 2 ? world_test::kGround : world_test::kBoxModel), 0, 0};
    }
  }
  SeedRand(11);
  for (int i = 0; i < records; ++i) {
    wtbuild::LvlObject o{world_test::kSprite, {}, 0.0f, 0.0f, static_cast<float>(Rand() % 1580)};
    if (i % 20 == 0) {
      o.factoryType = world_test::kBoxModel;
      l.models.push_back(o);
    } else {
      l.sprites.push_back(o);
    }
  }
  const std::string name = "track" + std::to_string(records) + ".lvl";
  wtbuild::WriteLvlFile(Folder(), name, l);
  return (Folder() / name).string();
}

void ReadTrackLevel(benchmark::State& state) {
  Folder();
  const std::string path = WriteTrack(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world_test::TestWorld w;
    File f;
    f.Open(path.c_str(), "rb");
    if (!w.ReadLevel(&f, 0)) state.SkipWithError("level did not read");
    benchmark::DoNotOptimize(w.spriteList.Count());
  }
}
BENCHMARK(ReadTrackLevel)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same file with its art already loaded: the records alone.
void ReadTrackRecords(benchmark::State& state) {
  Folder();
  const std::string path = WriteTrack(static_cast<int>(state.range(0)));
  world_test::TestWorld w;
  for (auto _ : state) {
    File f;
    f.Open(path.c_str(), "rb");
    if (!w.ReadLevel(&f, 0)) state.SkipWithError("level did not read");
    benchmark::DoNotOptimize(w.spriteList.Count());
  }
}
BENCHMARK(ReadTrackRecords)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
