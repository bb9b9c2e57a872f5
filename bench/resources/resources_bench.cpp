// Loading a full-screen animation and drawing a paragraph of text each
// picture: what a menu screen costs on entry and per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/resources/resource_cache.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/qwi.h"

namespace {

// Measures what resources cost a screen: loading a background from disk, asking for one that is
// already cached, and drawing wrapped text. Folder builds the input files on its first call and
// points File's data root at them; later calls just return the path. Each benchmark therefore goes
// through Folder before it loads anything.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / "wt_bench_resources";
    std::filesystem::create_directories(p);
    File::SetDataRoot(p.c_str());
    // An 800 x 600 background in 32-bit colour with a transparent stripe in
    // every row, in four frames.
    wtbuild::Picture picture(800, 600, {30, 60, 90, 255});
    for (int y = 0; y < 600; ++y) {
      // The stripe is 50 pixels wide and moves 7 to the right each row: row 1 clears x 7 to 56,
      // row 99 clears 693 to 742, and row 100 is back at 0. The start stays below 700, so the
      // stripe never passes the 800 pixel edge.
      for (int x = (y * 7) % 700; x < (y * 7) % 700 + 50; ++x) picture.At(x, y).a = 0;
    }
    wtbuild::QwiOptions options;
    options.colourFormat = wtbuild::kQwiBgra32;
    options.keyTransparent = false;
    wtbuild::QvaAnimation a;
    // The four frames hold the same picture, each with its own encoded copy.
    for (int f = 0; f < 4; ++f) {
      wtbuild::QvaFrame frame;
      wtbuild::QvaCel cel;
      cel.name = "bg";
      cel.image = wtbuild::WriteQwi(wtbuild::MakeQwi(picture, options));
      frame.cels.push_back(cel);
      a.frames.push_back(frame);
    }
    wtbuild::FitBounds(a);
    wtbuild::WriteFile(p, "background.qva", wtbuild::WriteQva(a));
    wtbuild::FontRecipe recipe;
    recipe.ttfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    recipe.pixelSize = 14;
    wtbuild::WriteFile(p, "text.qvf", wtbuild::WriteQvf(wtbuild::MakeFont(recipe).font));
    return p;
  }();
  return folder;
}

void BM_LoadAndConvertBackground(benchmark::State& state) {
  const std::string path = (Folder() / "background.qva").string();
  for (auto _ : state) {
    // A new cache for every pass, so no request can be answered from an earlier pass. Its set-up
    // and destruction are part of the measured time.
    ResourceCache cache;
    cache.SetFormatSource([] { return 8; });
    SharedRef<Animation> a;
    cache.GetAnimation(a, path.c_str());
    benchmark::DoNotOptimize(a.Get());
  }
}
BENCHMARK(BM_LoadAndConvertBackground)->Unit(benchmark::kMillisecond);

void BM_CachedRequest(benchmark::State& state) {
  const std::string path = (Folder() / "background.qva").string();
  ResourceCache cache;
  cache.SetFormatSource([] { return 8; });
  SharedRef<Animation> a;
  // This untimed request fills the cache; the loop then repeats the same path against the same
  // cache.
  cache.GetAnimation(a, path.c_str());
  for (auto _ : state) {
    cache.GetAnimation(a, path.c_str());
    benchmark::DoNotOptimize(a.Get());
  }
}
BENCHMARK(BM_CachedRequest);

void BM_DrawFortyLines(benchmark::State& state) {
  SharedRef<Font> font =
      Font::LoadFromPath((Folder() / "text.qvf").c_str(), nullptr, nullptr, nullptr);
  // Conversion and wrapping happen once, before the loop, which leaves only drawing in the
  // measured time.
  font->ConvertPixelFormat(2);
  std::string text;
  for (int line = 0; line < 40; ++line) {
    // The sentences are joined by spaces with no line breaks, so the breaks are left to WrapText
    // and its 760 pixel width.
    text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(line) + " ";
  }
  font->WrapText(text.data(), 0, Rect{0, 0, 760, 2000});
  Bitmap screen(800, 600, 8);
  for (auto _ : state) {
    // Set again for each pass because DrawText receives their addresses. With x at 20, the 760
    // pixel text leaves 20 free at the right of the 800 pixel screen.
    int x = 20, y = 0;
    font->DrawText(0, text.c_str(), 0, &x, &y, &screen, 0, nullptr, 0x7FFFFFFF);
    benchmark::DoNotOptimize(screen.pixels);
  }
}
BENCHMARK(BM_DrawFortyLines)->Unit(benchmark::kMicrosecond);

}  // namespace
