// Painting a full 800 x 600 view of three tile layers (two of them full of
// tiles) with sprites, as after every camera move.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/video/dirty_rects.h"
#include "tools/wtbuild/tiles.h"

namespace {

// Times a tile view in two situations: repainting everything after a camera move, and updating
// while the camera stands still and sprites move. World writes a generated map, tile set and
// sprite to a temporary folder, loads them back through the engine's own readers, and deletes the
// folder when it is destroyed. Both benchmarks build a World before their loop, so generation and
// loading are not timed. They reach the sprites and layers through the shared view, and clear the
// dirty rectangles after every pass.
struct World {
  std::filesystem::path root;
  TileWorldView view;
  Bitmap target{800, 600, kFormat565};

  World() {
    root = std::filesystem::temp_directory_path() / ("wt_bench_tiles_" + std::to_string(std::rand()));
    std::filesystem::create_directories(root);
    File::SetDataRoot(root.c_str());
    using namespace wtbuild;
    TileSetData set;
    for (int t = 1; t <= 8; ++t) {
      // Runs from 30 to 240 for tiles 1 to 8, so both v and 255 - v fit in a byte and each tile
      // gets its own colour.
      const uint8_t v = static_cast<uint8_t>(30 * t);
      set.tiles[t].push_back({0, 0, BoxPicture({v, static_cast<uint8_t>(255 - v), 128, 255})});
    }
    // A tile that covers only the top half of its cell, as foreground
    // tiles leave the layers behind them showing.
    QvaAnimation halfTile = BoxPicture({200, 200, 0, 255}, 32, 16);
    set.tiles[9].push_back({0, 0, halfTile});
    TileMap map;
    for (int l = 0; l < 3; ++l) {
      TileMapLayer layer;
      layer.width = 60;
      layer.height = 40;
      layer.z = 1.0f + static_cast<float>(l);
      layer.x = -400.0f;
      layer.y = -300.0f;
      for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c) {
          // Layer 0 gets the half tile 9 in every third cell along a row and 0 elsewhere, a number
          // the tile set has no entry for. The other layers always get a tile from 1 to 8: row 2,
          // column 3 of layer 1 gives 1 + 18 % 8 = 3.
          const int tile = l == 0 ? ((r + c) % 3 == 0 ? 9 : 0) : 1 + (r * 7 + c + l) % 8;
          layer.Set(c, r, TileCell(tile, 0));
        }
      map.layers.push_back(layer);
    }
    WriteFile(root, "bench.qtw", WriteQtw(map));
    WriteFile(root, "bench.qtw.til", WriteTil(set));
    const std::string mapPath = (root / "bench.qtw").string();
    view.SetObjectRect(Rect{0, 0, 800, 600}, true, true);
    if (!view.LoadFromFile(mapPath.c_str(), nullptr)) std::fprintf(stderr, "map did not load\n");
    SharedRef<TileSet> tiles;
    view.GetTileSet(&tiles);
    // Set before LoadFromFile so that the format is already in place when the tiles are read.
    tiles->colourFormat = 2;
    if (!tiles->LoadFromFile((mapPath + ".til").c_str(), nullptr)) std::fprintf(stderr, "tiles did not load\n");
    SharedRef<TileLayer> nearest;
    view.GetLayer(&nearest, 0);
    SharedRef<Animation> sprite(new Animation);
    {
      // ReadCompact takes an open File, so the sprite makes a round trip through disk. The box is
      // 24 x 24 with offsets -12 and -24, half its width and its full height.
      const Bytes bytes = WriteCompactAnimation(BoxPicture({255, 255, 255, 255}, 24, 24, -12, -24));
      WriteFile(root, "sprite.bin", bytes);
      File f;
      f.Open((root / "sprite.bin").c_str(), "rb");
      sprite->ReadCompact(&f);
      sprite->ConvertPixelFormat(2);
    }
    // Twenty sprites share one animation and lie on a diagonal from (0, 0) to (760, 475), within
    // the 800 x 600 extent.
    for (int i = 0; i < 20; ++i) {
      SharedRef<TileObject> o(new TileObject);
      o->SetLayer(nearest.Get());
      o->SetAnimation(sprite, 0);
      o->SetPosition(static_cast<float>(40 * i), static_cast<float>(25 * i));
      nearest->AddSprite(o);
    }
  }
  ~World() {
    // The error_code form reports a failed removal instead of throwing, since an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_PaintFullViewThreeLayers(benchmark::State& state) {
  World world;
  const Rect all{0, 0, 800, 600};
  int step = 0;
  for (auto _ : state) {
    // Back and forth over the map, so the view stays full of tiles.
    const float x = static_cast<float>(3 * (step++ % 100));
    // x goes from 0 to 297 in steps of 3 and then starts again at 0; y follows at half that, up to
    // 148.5.
    const float camera[3] = {x, x * 0.5f, 0.0f};
    world.view.SetCamera(camera);
    world.view.Paint(&world.target, &all, &all);
    ClearDirtyRects();
    benchmark::DoNotOptimize(world.target.pixels);
  }
  state.SetItemsProcessed(state.iterations());
  // Share of the picture the layers covered in the last paint (1 = full).
  int64_t filled = 0;
  for (int y = 0; y < 600; ++y) {
    // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
    const uint16_t* row = reinterpret_cast<const uint16_t*>(world.target.pixels + world.target.pitch * y);
    // A pixel counts as covered when it is not 0. None of the box colours packs to 0 in 5-6-5, so
    // tiles and sprites all count.
    for (int x = 0; x < 800; ++x) filled += row[x] != 0;
  }
  state.counters["covered"] = static_cast<double>(filled) / (800.0 * 600.0);
}
BENCHMARK(BM_PaintFullViewThreeLayers)->Unit(benchmark::kMillisecond);

void BM_UpdateStillCameraWithSprites(benchmark::State& state) {
  World world;
  const Rect all{0, 0, 800, 600};
  // One full paint before timing, so the loop does not include the first picture.
  world.view.Paint(&world.target, &all, &all);
  SharedRef<TileLayer> nearest;
  world.view.GetLayer(&nearest, 0);
  for (auto _ : state) {
    for (int i = 0; i < nearest->GetSpriteCount(); ++i) {
      TileObject* o = nearest->GetSprite(i);
      // Every sprite moves one unit to the right before each Update, so no pass finds the sprites
      // where the last one left them.
      o->SetPosition(o->GetX() + 1.0f, o->GetY());
    }
    world.view.Update(33333, nullptr, nullptr);
    ClearDirtyRects();
  }
}
BENCHMARK(BM_UpdateStillCameraWithSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
