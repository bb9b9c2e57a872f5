// Writer of ".lvl" 3D levels: the grid header, the cells row by row (row 0
// is the far end of the track), then the model records and the sprite
// records, each in the order given. The world keeps the model list in file
// order and merges it with the sorted sprites, so levels list their models
// far to near (largest z first). Also the ground images the levels' cells
// name: pictures of one palette index a pixel in plain rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

// One cell record: type id (low 12 bits used), rotation in quarter turns
// (low 4 bits used), a value stored with the cell.
struct LvlCell {
  uint16_t id = 0;
  uint8_t rotation = 0;
  int16_t value = 0;
};

// One object record. factoryType chooses the class and its setup; 0 writes
// the 4-byte empty record and nothing else. storedType (the object's own
// record) defaults to factoryType. facing is the extra int32 a Drive
// pigeon's record carries.
struct LvlObject {
  int32_t factoryType = 0;
  std::optional<int32_t> storedType{};
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::optional<int32_t> facing{};
};

// A record of the type at (x, y, z).
LvlObject LvlObjectAt(int32_t type, float x, float y, float z);

struct LvlLevel {
  int32_t columns = 0;
  int32_t rows = 0;
  float cellWidth = 1.0f;
  float cellDepth = 1.0f;
  // rows x columns, row 0 first, columns left to right (Cell makes room).
  // Written exactly as held: fewer or more cells make odd fixtures.
  std::vector<LvlCell> cells;
  std::vector<LvlObject> models;
  std::vector<LvlObject> sprites;
  // Counts written instead of the list sizes, for odd fixtures.
  std::optional<int32_t> modelCount;
  std::optional<int32_t> spriteCount;

  // The cell at (row, column); the cells grow to rows x columns first.
  LvlCell& Cell(int row, int column);
};

void WriteLvlObject(ByteWriter& w, const LvlObject& o);
Bytes WriteLvl(const LvlLevel& level);
bool WriteLvlFile(const std::filesystem::path& root, const std::string& relative,
                  const LvlLevel& level);

// Seeds for the level reader's fuzz target: a few small levels with every
// kind of record, and one the size of a game's track.
bool WriteLvlFuzzSeeds(const std::filesystem::path& folder);

// A ground image: "QWI98k", colour format 0, one byte a pixel in plain rows
// (no run coding), the palette made from the picture's colours (the first
// 256 distinct ones; others take their nearest entry).
Bytes WriteGroundImage(const Picture& picture);

}  // namespace wtbuild
