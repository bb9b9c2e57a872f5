// Writers of the tile world's files: the ".qtw" map (camera and layers of
// cells), the ".til" tile set (256 tiles of frames with compact pictures)
// and the object file record of one sprite (animation path, position, and
// whatever a level-object class appends).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

// A cell word: frame 0-127, tile 0-255, attribute bits 16-31.
uint32_t TileCell(int tile, int frame, uint32_t attributes = 0);

struct TileMapLayer {
  uint32_t width = 0;
  uint32_t height = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 1.0f;
  // width x height cells, row 0 first; missing cells are written as 0.
  std::vector<uint32_t> cells;

  void Set(int column, int row, uint32_t cell);
};

struct TileMap {
  float cameraX = 0.0f;
  float cameraY = 0.0f;
  float cameraZ = 0.0f;
  std::vector<TileMapLayer> layers;
  // Written in place of the true layer count (for damaged test files).
  std::optional<int32_t> storedCount;
};

Bytes WriteQtw(const TileMap& map);

struct TileSetFrame {
  uint16_t value16 = 0;
  uint8_t value8 = 0;
  // No value: a frame without a picture.
  std::optional<QvaAnimation> picture;
};

struct TileSetData {
  std::array<std::vector<TileSetFrame>, 256> tiles;
};

Bytes WriteTil(const TileSetData& set);

// A one-frame, one-cel picture of a filled w x h box at (celX, celY), in
// the 5-6-5 colour format.
QvaAnimation BoxPicture(Rgba colour, int w = 32, int h = 32, int celX = 0, int celY = 0);

struct TileObjectRecord {
  // Relative to the object file's folder, "\" separators; at most 255
  // characters are stored.
  std::string animationPath;
  float x = 0.0f;
  float y = 0.0f;
  // The fields a level-object class writes behind the base record.
  Bytes extra;
};

// The record alone, as TileObject::Write stores it.
Bytes WriteTileObject(const TileObjectRecord& record);
// An object file of a tile level: the uint32 object type, then the record.
Bytes WriteObjectFile(uint32_t type, const TileObjectRecord& record);

// The object list of a tile level (map path + ".obj"): 16 blocks, each for
// one layer slot + 1 (0 = empty block), with records of x, y, link id and
// the object file's name relative to the list's folder.
struct ObjectListRecord {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t link = 0;
  std::string file;
  // Written as the 256 bytes of the name field in place of file (padded
  // with zeros, cut at 256), for names without a terminator in tests.
  std::optional<Bytes> rawFile;
};
struct ObjectListBlock {
  uint32_t layer = 0;
  std::vector<ObjectListRecord> records;
  // Written in place of the true record count (for damaged test files).
  std::optional<int32_t> storedCount;
};
struct ObjectList {
  std::vector<ObjectListBlock> blocks;  // missing blocks are written empty
};
Bytes WriteObjectList(const ObjectList& list);

// A small demo tile world: "levels/demo_tiles.qtw", its tile set, its
// object list and one object file with its animation.
bool WriteDemoTileWorld(const std::filesystem::path& root);

}  // namespace wtbuild
