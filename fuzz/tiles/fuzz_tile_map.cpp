// Map reader: load, then what a game does with the view (paint, step, read
// cells near the edges, move the camera).
#include <cstddef>
#include <cstdint>

#include "fuzz/tiles/fuzz_tile_input.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_world_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz_tile_input::Folder() / "sub" / "input.qtw";
  if (!fuzz_tile_input::WriteBytes(path, data, size)) return 0;
  TileWorldView view;
  view.SetObjectRect(Rect{0, 0, 96, 64}, true, true);
  view.LoadFromFile(path.c_str(), nullptr);
  static Bitmap target(96, 64, 8);
  const Rect all{0, 0, 96, 64};
  for (int slot = 0; slot < TileWorldView::kLayerSlots; ++slot) {
    SharedRef<TileLayer> layer;
    view.GetLayer(&layer, slot);
    if (!layer) continue;
    for (int r = -1; r <= layer->height && r < 40; ++r) {
      *layer->CellAt(-1, r) |= 0x10000u;
      *layer->CellAt(layer->width, r) |= 0x10000u;
    }
    // The debug overlays visit every drawn cell as well.
    layer->Draw(view.camera, &all, nullptr, &target, &all, kTileDebugGrid | kTileDebugAttributes);
  }
  view.Paint(&target, &all, &all);
  view.Update(33333, nullptr, nullptr);
  const float moved[3] = {view.camera[0] + 17.0f, view.camera[1] - 5.0f, view.camera[2]};
  view.SetCamera(moved);
  view.hiddenMask = TileWorldView::kShowGrid;
  view.Paint(&target, &all, &all);
  return 0;
}
