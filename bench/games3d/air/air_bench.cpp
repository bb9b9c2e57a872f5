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

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "core/file.h"
#include "core/random.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_world.h"
#include "game/harness/harness.h"
#include "graphics/video/video_driver.h"

// --- counting allocator -----------------------------------------------------

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
constexpr size_t kHeader = 16;

void* CountedAlloc(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<size_t*>(p) = n;
  const int64_t live = g_live.fetch_add(static_cast<int64_t>(n)) + static_cast<int64_t>(n);
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void CountedFree(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  g_live.fetch_sub(static_cast<int64_t>(*reinterpret_cast<size_t*>(block)));
  std::free(block);
}

}  // namespace

void* operator new(size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace {

// Starts the process's peak resident set again from what it holds now
// (Linux: "5" written to clear_refs), so that the start-up's own peak
// (the demo tree is built in this process) does not hide the level's.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The process's peak resident set in kilobytes (0 where it cannot be read).
int64_t PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return 0;
}

enum Source { kDemoLevel3 = 0, kGeneratedIndex2 = 1 };

// The application in 3D mode with the demo data; its game-flow thread only
// waits, the benchmark drives the world itself.
class Air3D {
 public:
  Air3D() : h_(Options()) {
    ok_ = h_.Start([this] {
      GetApp()->RequestEnter3D();
      ready_ = true;
      while (!done_) harness::WaitUpdates(1);
    });
    if (ok_) ok_ = h_.StepUntil([this] { return ready_; }, 20);
  }
  ~Air3D() {
    done_ = true;
    h_.Step(2);
  }
  bool ok() const { return ok_; }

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

  // One update and the picture of it.
  void Frame(AirWorld& w) {
    w.Update();
    VideoDriver* video = h_.App().GetVideoDriver();
    VideoInfo* info = h_.App().GetVideoInfo();
    const Rect view = WendelApp::kView3D;
    video->ClearZRect(info, &view);
    w.Render(video, info);
  }

 private:
  static harness::Options Options() {
    harness::Options o;
    o.demo = true;
    o.seed = 3;
    return o;
  }
  harness::Harness h_;
  bool ok_ = false;
  bool ready_ = false;
  bool done_ = false;
};

const char* const kSourceNames[2] = {"demo level 3", "generated index 2"};
const char* const kPlaceNames[3] = {"start", "middle", "end"};

void BM_AirUpdateAndPicture(benchmark::State& state) {
  const auto source = static_cast<Source>(state.range(0));
  const int place = static_cast<int>(state.range(1));
  Air3D app;
  if (!app.ok()) {
    state.SkipWithError("the application did not reach 3D mode");
    return;
  }
  SeedRand(5);
  AirWorld* w = app.Load(source);
  if (!w) {
    state.SkipWithError("the level did not load");
    return;
  }
  AirPlane* plane = w->GetPlane();
  const float length = w->GetLength();
  const float z = place == 0 ? 5.0f : place == 1 ? length / 2.0f : length - 90.0f;
  for (auto _ : state) {
    // The plane stays about the place measured and keeps flying.
    if (plane->position.z > z + 15.0f || plane->position.z < z) plane->position.z = z;
    plane->health = plane->maxHealth;
    app.Frame(*w);
  }
  state.SetLabel(std::string(kSourceNames[source]) + ", " + kPlaceNames[place]);
  state.counters["budget_us"] = harness::kPeriodUs;
  state.counters["sprites"] = static_cast<double>(w->spriteList.Count());
  delete w;
}
BENCHMARK(BM_AirUpdateAndPicture)
    ->ArgsProduct({{kDemoLevel3, kGeneratedIndex2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_AirLevelMemory(benchmark::State& state) {
  const auto source = static_cast<Source>(state.range(0));
  Air3D app;
  if (!app.ok()) {
    state.SkipWithError("the application did not reach 3D mode");
    return;
  }
  int64_t heap = 0, rss = 0;
  for (auto _ : state) {
    SeedRand(5);
    const int64_t before = g_live.load();
    g_peak.store(before);
    ResetPeakResident();
    const int64_t rssBefore = PeakResidentKb();
    AirWorld* w = app.Load(source);
    if (!w) {
      state.SkipWithError("the level did not load");
      return;
    }
    for (int i = 0; i < 300; ++i) app.Frame(*w);
    heap = std::max(heap, g_peak.load() - before);
    rss = std::max(rss, PeakResidentKb() - rssBefore);
    delete w;
  }
  state.SetLabel(kSourceNames[source]);
  state.counters["peak_heap_kb"] = static_cast<double>(heap) / 1024.0;
  state.counters["peak_rss_rise_kb"] = static_cast<double>(rss);
}
BENCHMARK(BM_AirLevelMemory)->Arg(kDemoLevel3)->Arg(kGeneratedIndex2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
