// Object-file reader: load, draw, then write the record back and read it
// again (the stored path must survive the round trip or be refused).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/tiles/fuzz_tile_input.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_layer.h"
#include "graphics/tiles/tile_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz_tile_input::Folder();
  const auto path = folder / "sub" / "input.tob";
  if (!fuzz_tile_input::WriteBytes(path, data, size)) return 0;
  TileObject object;
  if (object.LoadFromFile(path.c_str(), nullptr)) {
    if (std::strlen(object.GetAnimationPath()) >= TileObject::kPathSize) __builtin_trap();
    TileLayer layer;
    layer.z = 1.0f;
    object.SetLayer(&layer);
    static Bitmap target(32, 32, 8);
    const float camera[3] = {0, 0, 0};
    const Rect view{0, 0, 32, 32};
    object.Draw(&target, nullptr, camera, &view);
    object.Invalidate();
    const auto copy = folder / "copy.tob";
    if (object.SaveToFile(copy.c_str(), nullptr)) {
      TileObject back;
      back.LoadFromFile(copy.c_str(), nullptr);
    }
  }
  return 0;
}
