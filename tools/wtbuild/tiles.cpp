/*
 * Serialises tile maps, tile sets and object records into their binary files, and builds a small
 * demo world from them. The writers nest: a map writes its layers, a tile set its frames and their
 * pictures, an object list its blocks and records. Counts come from the containers unless a stored
 * count overrides them, and an override changes only the number, not the data that follows. The
 * demo fills these structs and passes them through the same writers.
 */
#include "tools/wtbuild/tiles.h"

namespace wtbuild {

// Frame takes bits 0 to 6, tile bits 7 to 14 and attributes bits 16 up; bit 15 stays 0. Values too
// large are masked rather than refused: frame 130 becomes 2.
uint32_t TileCell(int tile, int frame, uint32_t attributes) {
  return (static_cast<uint32_t>(frame) & 0x7F) | ((static_cast<uint32_t>(tile) & 0xFF) << 7) |
         (attributes << 16);
}

// Width and height must be set first, since the first call sizes the grid from them. Only the
// combined index is checked, so column must be below width: in a 40-wide layer, column 40 of row 0
// is column 0 of row 1. An index past the grid is ignored.
void TileMapLayer::Set(int column, int row, uint32_t cell) {
  const size_t i = static_cast<size_t>(row) * width + static_cast<size_t>(column);
  if (cells.size() <= i) cells.resize(static_cast<size_t>(width) * height, 0);
  if (i < cells.size()) cells[i] = cell;
}

Bytes WriteQtw(const TileMap& map) {
  ByteWriter w;
  w.I32(map.storedCount ? *map.storedCount : static_cast<int32_t>(map.layers.size()));
  w.F32(map.cameraX);
  w.F32(map.cameraY);
  w.F32(map.cameraZ);
  for (const TileMapLayer& layer : map.layers) {
    w.U32(layer.width);
    w.U32(layer.height);
    w.F32(layer.x);
    w.F32(layer.y);
    w.F32(layer.z);
    const size_t count = static_cast<size_t>(layer.width) * layer.height;
    // Writes the full grid even if cells is shorter, since the layer header promises width *
    // height words.
    for (size_t i = 0; i < count; ++i) w.U32(i < layer.cells.size() ? layer.cells[i] : 0);
  }
  return w.Take();
}

Bytes WriteTil(const TileSetData& set) {
  ByteWriter w;
  // No tile count is stored because there are always 256 entries; a tile without frames is just a
  // count of 0.
  for (const std::vector<TileSetFrame>& tile : set.tiles) {
    w.I32(static_cast<int32_t>(tile.size()));
    for (const TileSetFrame& frame : tile) {
      w.U16(frame.value16);
      w.U8(frame.value8);
      // The flag tells a reader whether picture data follows or the next frame starts right away.
      w.U8(frame.picture ? 1 : 0);
      if (frame.picture) w.Append(WriteCompactAnimation(*frame.picture));
    }
  }
  return w.Take();
}

QvaAnimation BoxPicture(Rgba colour, int w, int h, int celX, int celY) {
  QwiOptions options;
  options.colourFormat = kQwi565;
  options.keyTransparent = false;
  QvaCel cel;
  cel.x = celX;
  cel.y = celY;
  cel.name = "box";
  cel.image = WriteQwi(MakeQwi(Picture(w, h, colour), options));
  QvaAnimation animation;
  animation.frames.push_back(QvaFrame{{cel}});
  // Comes last, after the frame is in place, so that the bounds can take in the cel.
  FitBounds(animation);
  return animation;
}

Bytes WriteTileObject(const TileObjectRecord& record) {
  ByteWriter w;
  w.FixedText(record.animationPath, 256);
  w.F32(record.x);
  w.F32(record.y);
  w.Append(record.extra);
  return w.Take();
}

Bytes WriteObjectFile(uint32_t type, const TileObjectRecord& record) {
  ByteWriter w;
  w.U32(type);
  w.Append(WriteTileObject(record));
  return w.Take();
}

Bytes WriteObjectList(const ObjectList& list) {
  ByteWriter w;
  for (size_t b = 0; b < 16; ++b) {
    // An empty slot is a single 0 word with no count behind it. A block whose layer is 0 is
    // written this way even if it has records, and blocks beyond the sixteenth are left out.
    if (b >= list.blocks.size() || list.blocks[b].layer == 0) {
      w.U32(0);
      continue;
    }
    const ObjectListBlock& block = list.blocks[b];
    w.U32(block.layer);
    w.I32(block.storedCount ? *block.storedCount : static_cast<int32_t>(block.records.size()));
    for (const ObjectListRecord& r : block.records) {
      w.F32(r.x);
      w.F32(r.y);
      w.U32(r.link);
      if (r.rawFile) {
        // Works on a copy, so padding or cutting to 256 bytes leaves the caller's record as it
        // was.
        Bytes name = *r.rawFile;
        name.resize(256, 0);
        w.Append(name);
      } else {
        w.FixedText(r.file, 256);
      }
    }
  }
  return w.Take();
}

bool WriteDemoTileWorld(const std::filesystem::path& root) {
  // Far layer of sky tiles, near layer with a floor row; the floor cells
  // carry attribute bit 0 (solid) for the games to test.
  TileMap map;
  map.cameraX = 0.0f;
  map.cameraY = 0.0f;
  map.cameraZ = 0.0f;
  TileMapLayer sky;
  sky.width = 40;
  sky.height = 25;
  sky.z = 2.0f;
  sky.x = -400.0f;
  sky.y = -300.0f;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 40; ++c) sky.Set(c, r, TileCell(1, (r + c) % 2));
  TileMapLayer ground;
  ground.width = 50;
  ground.height = 19;
  ground.z = 1.0f;
  ground.x = -400.0f;
  ground.y = -300.0f;
  // Row 18 is the last of 19. The cell is 2 << 7 plus 1 << 16, or 0x10100; the rows above stay 0,
  // which means tile 0, a tile without frames in this set.
  for (int c = 0; c < 50; ++c) ground.Set(c, 18, TileCell(2, 0, 1));
  map.layers = {sky, ground};

  TileSetData set;
  // Tile 1 needs both frames because the sky cells alternate between frame 0 and 1 like a
  // checkerboard.
  set.tiles[1].push_back({0, 0, BoxPicture({96, 160, 255, 255})});
  set.tiles[1].push_back({0, 0, BoxPicture({128, 192, 255, 255})});
  set.tiles[2].push_back({0, 0, BoxPicture({120, 80, 40, 255})});

  TileObjectRecord marker;
  marker.animationPath = "demo_marker.qva";
  marker.x = 400.0f;
  marker.y = 500.0f;

  ObjectListRecord markerRecord;
  markerRecord.x = 400.0f;
  markerRecord.y = 500.0f;
  markerRecord.file = "demo_marker.tob";
  ObjectListBlock block;
  // Layer values are slot + 1, so 1 stands for slot 0.
  block.layer = 1;
  block.records = {markerRecord};
  ObjectList list;
  list.blocks.push_back(block);

  // Stops at the first file that fails. The marker's box spans x -8 to 8 and y -16 to 0, which
  // puts its position at the middle of one edge.
  return WriteFile(root, "levels/demo_tiles.qtw", WriteQtw(map)) &&
         WriteFile(root, "levels/demo_tiles.qtw.obj", WriteObjectList(list)) &&
         WriteFile(root, "levels/demo_tiles.qtw.til", WriteTil(set)) &&
         WriteFile(root, "levels/demo_marker.qva", WriteQva(BoxPicture({255, 220, 0, 255}, 16, 16, -8, -16))) &&
         WriteFile(root, "levels/demo_marker.tob", WriteObjectFile(4, marker));
}

}  // namespace wtbuild
