// Tile-level loader: one input is an object list and the object files it
// names ("1.tob", "2.tob" ... after the builder's piece mark), loaded over a
// fixed three-layer map with each game's type table. The hero, if any,
// must be where the loader says, and every name must stay short.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/file.h"
#include "fuzz/fuzz_folder.h"
#include "game/games2d/level_object.h"
#include "game/games2d/tile_level.h"
#include "graphics/resources/resource_cache.h"
#include "graphics/tiles/tile_world_view.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tiles.h"

namespace {

// Object files per input. The list itself is piece 0, so the loop below writes up to 13 files.
constexpr int kMaxFiles = 12;

// Builds the fixed surroundings once per process: a map of three 4 by 4 layers at z 1, 2 and 3,
// and one 8 by 8 picture, a.qva. Inputs replace only the object list and the numbered object files
// beside them.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = fuzz_folder::Make("tile_level");
    wtbuild::TileMap map;
    for (int i = 0; i < 3; ++i) {
      wtbuild::TileMapLayer layer;
      layer.width = 4;
      layer.height = 4;
      layer.z = static_cast<float>(i + 1);
      map.layers.push_back(layer);
    }
    wtbuild::WriteFile(p, "sub/level.qtw", wtbuild::WriteQtw(map));
    wtbuild::WriteFile(p, "sub/a.qva", wtbuild::WriteQva(wtbuild::BoxPicture({255, 0, 0, 255}, 8, 8)));
    return p;
  }();
  return folder;
}

// An empty hero is a valid result. Otherwise the hero's own layer must return that very object for
// heroIndex, which catches an index that went stale while objects were being added.
void Check(TileWorldView& view, const SharedRef<TileObject>& hero, int32_t heroIndex) {
  if (hero) {
    TileLayer* layer = hero->GetLayer();
    if (!layer || layer->GetSprite(heroIndex) != hero.Get()) __builtin_trap();
  }
  for (int slot = 0; slot < TileWorldView::kLayerSlots; ++slot) {
    SharedRef<TileLayer> layer;
    view.GetLayer(&layer, slot);
    if (!layer) continue;
    for (int i = 0; i < layer->GetSpriteCount(); ++i) {
      TileObject* o = layer->GetSprite(i);
      if (std::strlen(o->name) >= TileObject::kPathSize ||
          std::strlen(o->GetAnimationPath()) >= TileObject::kPathSize) {
        __builtin_trap();
      }
      // Picture names exist only in this class, so other sprites have just their name and
      // animation path checked.
      if (auto* picture = dynamic_cast<LevelPictureObject*>(o)) {
        for (int k = 0; k < LevelPictureObject::kPictureCount; ++k) {
          if (std::strlen(picture->GetPictureName(k)) >= TileObject::kPathSize) __builtin_trap();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Folder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view mark(wtbuild::kTileLevelFuzzMark);
  size_t start = 0;
  // Every file is written for each input, even when the pieces have run out. The leftover ones
  // become empty, so objects from an earlier input cannot leak into this one and a finding can be
  // repeated from its input alone.
  for (int piece = 0; piece <= kMaxFiles; ++piece) {
    // When no further mark is found, find gives npos and min turns it into the end of the input.
    const size_t end = std::min(input.find(mark, start), input.size());
    const auto name = piece == 0 ? std::string("level.qtw.obj") : std::to_string(piece) + ".tob";
    const std::string_view bytes = start <= input.size() ? input.substr(start, end - start) : std::string_view();
    if (!fuzz_folder::WriteBytes(folder / "sub" / name, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size())) {
      // A failed write gives up on the input, since loading now would mix old and new files.
      return 0;
    }
    // One past the size means that the input is used up. The test above then avoids substr, which
    // throws for a start beyond the size. A start equal to the size is still allowed: it is the
    // empty piece after a closing mark.
    start = end == input.size() ? input.size() + 1 : end + mark.size();
  }
  const std::string map = (folder / "sub" / "level.qtw").string();
  // Both type tables load the same files, with picture loading on for the first and off for the
  // second.
  for (TileLevelTypes types : {TileLevelTypes::kBalloonPipe, TileLevelTypes::kRoof}) {
    TileWorldView view;
    // One cache for the process (setting one up is costly), emptied after
    // each load so that every input starts alike.
    static ResourceCache cache;
    SharedRef<TileObject> hero;
    int32_t heroIndex = -1;
    // Starts away from 0 so that the test after the load proves that the loader reset it.
    int32_t clock = -105;
    TileLevelParams params;
    params.mapPath = map.c_str();
    params.types = types;
    params.loadPictures = types == TileLevelTypes::kBalloonPipe;
    params.colourFormat = 2;
    params.animations = &cache;
    params.commentClock = &clock;
    LoadTileLevel(&view, params, TileLevelHero{&hero, &heroIndex});
    if (clock != 0) __builtin_trap();
    Check(view, hero, heroIndex);
    cache.Clear();
  }
  return 0;
}
