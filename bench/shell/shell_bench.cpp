// The game shell's cost per update beside its budget of 33,333 us: one
// main-loop turn of the real WendelApp on the headless platform (one engine
// update, then the picture of a full-screen layer redrawn whole, with the
// cursor moving over it, presented). And SaveData::Save: both files, each
// through a temporary file and a rename.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/harness/harness.h"
#include "game/shell/save_data.h"
#include "graphics/pixel_buffer.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"
#include "tools/wtbuild/save_files.h"

namespace {

class Backdrop : public GraphicObject {
 public:
  Backdrop() {
    SetObjectRect(Rect{0, 0, 800, 600}, true, true);
    AddState(kStateVisible);
  }
  void Paint(PixelBuffer* buffer, const Rect*, const Rect* clip) override {
    buffer->FillRect(GetScreenRect(), buffer->ColorToPixel(Colour{40, 90, 160, 255}), clip);
  }
};

void BM_UpdateAndPicture(benchmark::State& state) {
  harness::Options options;
  options.demo = true;  // the cursor picture
  harness::Harness h(options);
  bool done = false;
  if (!h.Start([&] {
        while (!done) harness::WaitUpdates(1);
      })) {
    state.SkipWithError("the game shell did not start");
    return;
  }
  h.App().GetGraphicsManagerObject()->AddToLayer(0, new Backdrop);
  h.Step(3);
  int i = 0;
  const Rect whole{0, 0, 800, 600};
  for (auto _ : state) {
    Rect r = whole;
    AddDirtyRect(&r, true, false, nullptr, 0);
    h.Move(100 + (i * 7) % 600, 100 + (i * 3) % 400);
    ++i;
    if (h.Turn() != 1) state.SkipWithError("a turn without its update");
  }
  state.counters["budget_us"] = harness::kPeriodUs;
  done = true;
  h.Step(2);
}
BENCHMARK(BM_UpdateAndPicture)->Unit(benchmark::kMicrosecond);

void BM_SaveDataSave(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "wt_shell_bench_save";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Data");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  SaveData s;
  s.SetPlayerName("Mira");
  for (int i = 0; i < 10; ++i) s.topScores[i] = 1000 - i;
  for (auto _ : state) {
    ++s.storyScore;
    if (!s.Save()) state.SkipWithError("Save failed");
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_SaveDataSave)->Unit(benchmark::kMicrosecond);

}  // namespace
