// Per-picture cost of the 2-D toolkit: DrawDirty with every one of the 32
// dirty entries live over a layer of 300 objects (800 x 600, 16-bit), and
// AddDirtyRect against a full table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/sprite.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace {

class ScreenDriver : public VideoDriver {
 public:
  bool GetWidth(int32_t* out) override {
    *out = 800;
    return true;
  }
  bool GetHeight(int32_t* out) override {
    *out = 600;
    return true;
  }
};

// A plain painter: fills its rectangle.
class Panel : public GraphicObject {
 public:
  explicit Panel(uint16_t p) : pixel(p) { SetState(kStateVisible | kStateTakesMouse); }
  void Paint(PixelBuffer* buffer, const Rect* area, const Rect*) override {
    buffer->FillRect(*area, pixel, area);
  }
  uint16_t pixel;
};

// A 32 x 32 sprite picture with a transparent corner, written by the data
// builder and read back as the game reads its art.
SharedRef<Animation> SpriteAnimation() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "wt_ui_bench";
  std::filesystem::create_directories(dir);
  wtbuild::Picture picture(32, 32, wtbuild::Rgba{200, 120, 40, 255});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture.pixels[size_t(y) * 32 + x] = wtbuild::Rgba{0, 0, 0, 0};
  wtbuild::QwiOptions options;
  wtbuild::QvaAnimation a;
  wtbuild::QvaFrame frame;
  wtbuild::QvaCel cel;
  cel.name = "cel";
  cel.image = wtbuild::WriteQwi(wtbuild::MakeQwi(picture, options));
  frame.cels.push_back(cel);
  a.frames.push_back(frame);
  wtbuild::FitBounds(a);
  wtbuild::WriteFile(dir, "sprite.qva", wtbuild::WriteQva(a));
  return LoadAnimationFile((dir / "sprite.qva").c_str(), nullptr, nullptr);
}

struct Scene {
  explicit Scene(bool sprites) : back(800, 600, kFormat565) {
    ClearDirtyRects();
    gm.Init(nullptr, &driver);
    SharedRef<Animation> anim = sprites ? SpriteAnimation() : SharedRef<Animation>();
    // 300 objects in a 20 x 15 grid of 40 x 40 cells, each overlapping its
    // neighbours, so every dirty entry meets several of them.
    for (int i = 0; i < 300; ++i) {
      const int x = (i % 20) * 40 - 4, y = (i / 20) * 40 - 4;
      GraphicObject* o;
      if (sprites) {
        Sprite* s = new Sprite();
        gm.AddToCurrentLayer(s);
        s->SetAnimation(anim);
        s->SetObjectRect(Rect{x, y, x + 48, y + 48}, true, true);
        o = s;
      } else {
        o = new Panel(static_cast<uint16_t>(i * 97));
        gm.AddToCurrentLayer(o);
        o->SetObjectRect(Rect{x, y, x + 48, y + 48}, true, true);
      }
    }
    // 32 distinct 60 x 40 areas spread over the screen.
    ClearDirtyRects();
    for (int i = 0; i < 32; ++i) {
      Rect r{(i % 8) * 100 + 10, (i / 8) * 150 + 20, (i % 8) * 100 + 70, (i / 8) * 150 + 60};
      AddDirtyRect(&r, true, false, nullptr, 1);
    }
    std::memcpy(saved, GetDirtyRects(), sizeof(saved));
  }
  ~Scene() {
    gm.Shutdown();
    ClearDirtyRects();
  }
  void Restore() { std::memcpy(GetDirtyRects(), saved, sizeof(saved)); }

  ScreenDriver driver;
  GraphicsManager gm;
  Bitmap back;
  DirtyRect saved[kDirtyRectCapacity];
};

void BM_DrawDirty32OverPanels(benchmark::State& state) {
  Scene scene(false);
  for (auto _ : state) {
    scene.Restore();
    scene.gm.DrawDirty(scene.back, nullptr, true);
    benchmark::DoNotOptimize(scene.back.pixels[0]);
  }
}
BENCHMARK(BM_DrawDirty32OverPanels)->Unit(benchmark::kMicrosecond);

void BM_DrawDirty32OverSprites(benchmark::State& state) {
  Scene scene(true);
  for (auto _ : state) {
    scene.Restore();
    scene.gm.DrawDirty(scene.back, nullptr, true);
    benchmark::DoNotOptimize(scene.back.pixels[0]);
  }
}
BENCHMARK(BM_DrawDirty32OverSprites)->Unit(benchmark::kMicrosecond);

// A full table with 32 live areas that neither hold nor lie in each other.
void FillTable() {
  ClearDirtyRects();
  for (int i = 0; i < kDirtyRectCapacity; ++i) {
    Rect r{i * 30, i * 20, i * 30 + 25, i * 20 + 15};
    AddDirtyRect(&r, true, false, nullptr, 1);
  }
}

// One more distinct area: the table collapses into its bounding box.
void BM_AddDirtyRectFullTableCollapse(benchmark::State& state) {
  FillTable();
  DirtyRect saved[kDirtyRectCapacity];
  std::memcpy(saved, GetDirtyRects(), sizeof(saved));
  for (auto _ : state) {
    std::memcpy(GetDirtyRects(), saved, sizeof(saved));
    Rect r{1000, 900, 1010, 910};
    AddDirtyRect(&r, true, false, nullptr, 0);
    benchmark::DoNotOptimize(GetDirtyRects()[0].rect);
  }
  ClearDirtyRects();
}
BENCHMARK(BM_AddDirtyRectFullTableCollapse);

// An area that the last entry already covers: the whole table is walked
// and nothing changes.
void BM_AddDirtyRectFullTableCovered(benchmark::State& state) {
  FillTable();
  for (auto _ : state) {
    Rect r{31 * 30 + 5, 31 * 20 + 5, 31 * 30 + 10, 31 * 20 + 10};
    AddDirtyRect(&r, true, false, nullptr, 0);
    benchmark::DoNotOptimize(r);
  }
  ClearDirtyRects();
}
BENCHMARK(BM_AddDirtyRectFullTableCovered);

}  // namespace
