// Writers of the 2D games' level-object records: the fields LevelObject,
// LevelPictureObject and LevelItem write behind the TileObject record, and
// whole object files of those classes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/tiles.h"

namespace wtbuild {

struct LevelObjectRecord {
  TileObjectRecord base;
  // Each word is read by the games as int32 or float32.
  std::array<uint32_t, 5> values = {};
  float points = 0.0f;
  float health = 0.0f;

  void SetInt(int i, int32_t v) { values[static_cast<size_t>(i)] = static_cast<uint32_t>(v); }
  void SetFloat(int i, float f);
};

struct LevelPictureRecord {
  LevelObjectRecord object;
  // Relative to the object file's folder, "\" separators.
  std::array<std::string, 3> pictureNames;
  float lift = 0.0f;
  int32_t lifeFrames = 0;
};

struct LevelItemRecord {
  LevelObjectRecord object;
  int32_t param1 = 0;
  int32_t param2 = 0;
};

// The records alone (292, 1068 and 300 bytes).
Bytes WriteLevelObject(const LevelObjectRecord& record);
Bytes WriteLevelPicture(const LevelPictureRecord& record);
Bytes WriteLevelItem(const LevelItemRecord& record);

// Object files: the uint32 type, then the record.
Bytes WriteLevelPictureFile(uint32_t type, const LevelPictureRecord& record);
Bytes WriteLevelItemFile(uint32_t type, const LevelItemRecord& record);

// A whole tile level as one fuzz input: the object list, then each object
// file, each piece after the mark. The list names the files "1.tob", "2.tob"
// ... in the order they follow.
inline constexpr char kTileLevelFuzzMark[] = "\n--object--\n";
Bytes PackTileLevelFuzzInput(const Bytes& list, const std::vector<Bytes>& files);

// The seed inputs of the level fuzz targets below folder: fuzz_tile_level/
// (packed levels) and fuzz_level_object/ (object files of every class).
bool WriteLevelFuzzSeeds(const std::filesystem::path& folder);

}  // namespace wtbuild
