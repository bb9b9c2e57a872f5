// Tile-set reader: load with a colour format, then draw every picture.
#include <cstddef>
#include <cstdint>

#include "fuzz/tiles/fuzz_tile_input.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz_tile_input::Folder() / "sub" / "input.til";
  if (!fuzz_tile_input::WriteBytes(path, data, size)) return 0;
  static Bitmap target(64, 64, 8);
  TileSet set;
  // The format comes from the input's first byte, which is also the first byte of the file. The
  // remainder keeps it from 0 to 8, so a byte of 20 gives 2.
  set.colourFormat = size > 0 ? data[0] % 9 : 2;
  set.LoadFromFile(path.c_str(), nullptr);
  for (int tile = 0; tile < TileSet::kTileCount; ++tile) {
    const int frames = set.GetFrameCount(tile);
    // The cap of eight frames bounds the drawing done for one tile, however many frames the input
    // claims.
    for (int f = 0; f < frames && f < 8; ++f) {
      const TileFrame* frame = set.GetTileFrame(tile, f);
      if (frame && frame->picture) frame->picture->DrawFrame(0, 16, 16, &target, nullptr);
    }
  }
  return 0;
}
