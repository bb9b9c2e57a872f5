// Fixtures for the level-object and loader tests: a fresh data folder per
// test, levels written by the data builder, and a loader call with a given
// type table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file.h"
#include "game/games2d/level_object.h"
#include "game/games2d/tile_level.h"
#include "graphics/resources/resource_cache.h"
#include "graphics/tiles/tile_world_view.h"
#include "test_dirs.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tiles.h"

namespace level_fixtures {

inline std::filesystem::path FreshRoot() { return test_dirs::FreshDataRoot("games2d"); }

inline void Write(const std::filesystem::path& root, const std::string& relative,
                  const wtbuild::Bytes& data) {
  ASSERT_TRUE(wtbuild::WriteFile(root, relative, data)) << relative;
}

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A resolved name keeps the separators it was stored with; the file layer
// opens both.
inline std::filesystem::path Slashed(const char* path) {
  std::string s = path;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// n frames of a w x h box.
inline wtbuild::QvaAnimation Frames(int n, int w = 16, int h = 16) {
  wtbuild::QvaAnimation animation;
  for (int i = 0; i < n; ++i) {
    animation.frames.push_back(
        wtbuild::BoxPicture({static_cast<uint8_t>(20 * i), 100, 200, 255}, w, h, -w / 2, -h).frames[0]);
  }
  animation.playMode = 1;
  wtbuild::FitBounds(animation);
  return animation;
}

// A map of `layers` layers 8 x 8 cells, z 1, 2, 3 ... (slot i holds z i + 1).
inline wtbuild::TileMap Map(int layers, float cameraX = 100.0f, float cameraY = 200.0f) {
  wtbuild::TileMap map;
  map.cameraX = cameraX;
  map.cameraY = cameraY;
  for (int i = 0; i < layers; ++i) {
    wtbuild::TileMapLayer layer;
    layer.width = 8;
    layer.height = 8;
    layer.z = static_cast<float>(i + 1);
    map.layers.push_back(layer);
  }
  return map;
}

inline wtbuild::TileObjectRecord Base(const std::string& animation, float x = 0.0f, float y = 0.0f) {
  wtbuild::TileObjectRecord r;
  r.animationPath = animation;
  r.x = x;
  r.y = y;
  return r;
}

inline wtbuild::LevelItemRecord Item(const std::string& animation, int32_t param1 = 0,
                                     int32_t param2 = 0) {
  wtbuild::LevelItemRecord r;
  r.object.base = Base(animation);
  r.param1 = param1;
  r.param2 = param2;
  return r;
}

inline wtbuild::ObjectListRecord At(const std::string& file, float x, float y, uint32_t link = 0) {
  wtbuild::ObjectListRecord r;
  r.file = file;
  r.x = x;
  r.y = y;
  r.link = link;
  return r;
}

inline wtbuild::ObjectListBlock Block(uint32_t layer, std::vector<wtbuild::ObjectListRecord> records) {
  wtbuild::ObjectListBlock block;
  block.layer = layer;
  block.records = std::move(records);
  return block;
}

// A level in root/levels: the map "lv.qtw" of `layers` layers, an empty
// tile set, the animations "a.qva" (3 frames) and "b.qva" (5 frames), the
// object files marker.tob (type 4), item.tob (type 1), ten.tob (type 10)
// and plain.tob (type 13), and the list.
inline void WriteLevel(const std::filesystem::path& root, const wtbuild::ObjectList& list,
                       int layers = 3) {
  Write(root, "levels/lv.qtw", wtbuild::WriteQtw(Map(layers)));
  Write(root, "levels/lv.qtw.til", wtbuild::WriteTil(wtbuild::TileSetData{}));
  Write(root, "levels/a.qva", wtbuild::WriteQva(Frames(3)));
  Write(root, "levels/b.qva", wtbuild::WriteQva(Frames(5)));
  Write(root, "levels/marker.tob", wtbuild::WriteObjectFile(4, Base("a.qva", 1.0f, 2.0f)));
  Write(root, "levels/item.tob", wtbuild::WriteLevelItemFile(1, Item("b.qva", 7, 8)));
  Write(root, "levels/ten.tob", wtbuild::WriteLevelItemFile(10, Item("b.qva", 1, 2)));
  Write(root, "levels/plain.tob", wtbuild::WriteObjectFile(13, Base("a.qva")));
  Write(root, "levels/lv.qtw.obj", wtbuild::WriteObjectList(list));
}

// Loads a level into a view and keeps what the loader reported.
struct Loaded {
  TileWorldView view;
  ResourceCache cache;
  SharedRef<TileObject> hero;
  int32_t heroSpriteIndex = -7;
  int32_t commentClock = -105;

  void Load(TileLevelTypes types, const char* map = "Levels\\lv.qtw", const char* tileSet = nullptr,
            bool pictures = false) {
    TileLevelParams params;
    params.mapPath = map;
    params.tileSetPath = tileSet;
    params.types = types;
    params.loadPictures = pictures;
    params.colourFormat = 2;
    params.animations = &cache;
    params.commentClock = &commentClock;
    LoadTileLevel(&view, params, TileLevelHero{&hero, &heroSpriteIndex});
  }

  TileLayer* Layer(int slot) {
    SharedRef<TileLayer> layer;
    view.GetLayer(&layer, slot);
    return layer.Get();
  }
  int Count(int slot) {
    TileLayer* layer = Layer(slot);
    return layer ? layer->GetSpriteCount() : -1;
  }
  int TotalSprites() {
    int n = 0;
    for (int slot = 0; slot < TileWorldView::kLayerSlots; ++slot) n += Count(slot) > 0 ? Count(slot) : 0;
    return n;
  }
};

}  // namespace level_fixtures
