/*
 * Replaces the global operator new and delete with counting versions and builds the shared bodies
 * of the 3D benchmarks on them. App3D starts a game thread that asks for 3D mode and then only
 * waits, while the benchmark thread drives a world through Frame. UpdateAndPicture times such
 * frames at one place of the track; LevelMemory has MeasureLevel compare heap and resident peaks
 * around a load. Both peaks only rise between resets, so they are reset before the load, and each
 * world is deleted while its App3D still lives.
 */
#include "bench3d.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "core/random.h"
#include "game/games3d/world3d.h"
#include "game/shell/wendel_app.h"
#include "graphics/video/video_driver.h"

// --- counting allocator -----------------------------------------------------

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
// Room in front of each block for its size, which delete needs to lower the live count. 16 rather
// than sizeof(size_t) keeps the returned pointer on a 16-byte boundary when malloc's own is.
constexpr size_t kHeader = 16;

void* CountedAlloc(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<size_t*>(p) = n;
  // fetch_add returns the total from before the addition, so n is added again: 100 live bytes and
  // n = 20 give 120 here, whatever other threads do meanwhile.
  const int64_t live = g_live.fetch_add(static_cast<int64_t>(n)) + static_cast<int64_t>(n);
  int64_t peak = g_peak.load();
  // A failed exchange reloads peak with the current value, so the loop ends once another thread
  // has stored a higher one and never lowers it.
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
// The size passed in is ignored; the header holds the one that was counted.
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace bench3d {

int64_t LiveHeapBytes() { return g_live.load(); }
int64_t PeakHeapBytes() { return g_peak.load(); }
// Starts from the live count, not zero: with 50 MB live and a later peak of 62 MB, the growth is
// 12 MB.
void ResetPeakHeap() { g_peak.store(g_live.load()); }

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

int64_t PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number starts after the six characters of the label; atoll skips the blanks and stops at
    // the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return 0;
}

namespace {

harness::Options DemoOptions() {
  harness::Options o;
  o.demo = true;
  o.seed = 3;
  return o;
}

}  // namespace

App3D::App3D() : h_(DemoOptions()) {
  // The lambda holds this, so the object must stay where it was built until the thread has left
  // its loop.
  ok_ = h_.Start([this] {
    GetApp()->RequestEnter3D();
    ready_ = true;
    while (!done_) harness::WaitUpdates(1);
  });
  if (ok_) ok_ = h_.StepUntil([this] { return ready_; }, 20);
}

App3D::~App3D() {
  // Set before stepping, because the waiting thread looks at it only when an update wakes it.
  done_ = true;
  h_.Step(2);
}

void App3D::Frame(World3D& w) {
  w.Update();
  VideoDriver* video = h_.App().GetVideoDriver();
  VideoInfo* info = h_.App().GetVideoInfo();
  const Rect view = WendelApp::kView3D;
  // Depths left from the previous picture would hide parts of this one.
  video->ClearZRect(info, &view);
  w.Render(video, info);
}

namespace {

const char* const kPlaceNames[3] = {"start", "middle", "end"};

}  // namespace

void UpdateAndPicture(benchmark::State& state, const std::function<World3D*(int source)>& load,
                      const std::function<void(World3D& w, float z)>& hold, const char* const* sourceNames) {
  const int source = static_cast<int>(state.range(0));
  const int place = static_cast<int>(state.range(1));
  App3D app;
  if (!app.ok()) {
    state.SkipWithError("the application did not reach 3D mode");
    return;
  }
  // The same seed before each load makes a generated level the same from run to run.
  SeedRand(5);
  World3D* w = load(source);
  if (!w) {
    state.SkipWithError("the level did not load");
    return;
  }
  const float length = w->GetLength();
  // A track 1,580 long is measured at 5, 790 and 1,490.
  const float z = place == 0 ? 5.0f : place == 1 ? length / 2.0f : length - 90.0f;
  for (auto _ : state) {
    // Runs inside the timed loop, so its small cost is part of the figure; without it the player
    // would move away from z.
    hold(*w, z);
    app.Frame(*w);
  }
  state.SetLabel(std::string(sourceNames[source]) + ", " + kPlaceNames[place]);
  state.counters["budget_us"] = harness::kPeriodUs;
  state.counters["sprites"] = static_cast<double>(w->spriteList.Count());
  delete w;
}

void LevelMemory(benchmark::State& state, const std::function<World3D*(int source)>& load,
                 const char* const* sourceNames) {
  const int source = static_cast<int>(state.range(0));
  App3D app;
  if (!app.ok()) {
    state.SkipWithError("the application did not reach 3D mode");
    return;
  }
  MemoryUse most;
  for (auto _ : state) {
    SeedRand(5);
    MemoryUse m;
    if (!MeasureLevel(app, [&] { return load(source); }, 300, &m)) {
      state.SkipWithError("the level did not load");
      return;
    }
    // Each maximum is kept by itself, so the two may come from different iterations.
    most.peakHeapBytes = std::max(most.peakHeapBytes, m.peakHeapBytes);
    most.peakResidentRiseKb = std::max(most.peakResidentRiseKb, m.peakResidentRiseKb);
  }
  state.SetLabel(sourceNames[source]);
  state.counters["peak_heap_kb"] = static_cast<double>(most.peakHeapBytes) / 1024.0;
  state.counters["peak_rss_rise_kb"] = static_cast<double>(most.peakResidentRiseKb);
}

bool MeasureLevel(App3D& app, const std::function<World3D*()>& load, int frames, MemoryUse* out) {
  const int64_t before = LiveHeapBytes();
  ResetPeakHeap();
  ResetPeakResident();
  // Read after the reset; earlier it would return the start-up's peak and hide the level's rise.
  const int64_t residentBefore = PeakResidentKb();
  World3D* w = load();
  // On failure *out is left untouched.
  if (!w) return false;
  for (int i = 0; i < frames; ++i) app.Frame(*w);
  out->peakHeapBytes = PeakHeapBytes() - before;
  out->peakResidentRiseKb = PeakResidentKb() - residentBefore;
  delete w;
  return true;
}

}  // namespace bench3d
