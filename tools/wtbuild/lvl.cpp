/*
 * Turns a level held in memory into one run of bytes: grid header, cells, then two counted lists
 * of objects. Callers set the grid's size, fill the cells through Cell, append objects and hand
 * the level to the writer, which compares nothing with the size or the counts, so mismatched
 * levels can be written on purpose. The code also makes palette-index ground images and a set of
 * seed levels.
 */
#include "tools/wtbuild/lvl.h"

namespace wtbuild {

LvlObject LvlObjectAt(int32_t type, float x, float y, float z) {
  LvlObject o;
  o.factoryType = type;
  o.x = x;
  o.y = y;
  o.z = z;
  return o;
}

LvlCell& LvlLevel::Cell(int row, int column) {
  const size_t need = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  // Only grows: cells already held are kept, but growth can move them and end references returned
  // earlier. rows and columns have to be set first; with 2 columns, cell (2, 1) is index 2 * 2 + 1
  // = 5. A column past the edge lands in the next row, as at() throws only past the end of the
  // vector.
  if (cells.size() < need) cells.resize(need);
  return cells.at(static_cast<size_t>(row) * static_cast<size_t>(columns) +
                  static_cast<size_t>(column));
}

void WriteLvlObject(ByteWriter& w, const LvlObject& o) {
  w.I32(o.factoryType);
  if (o.factoryType == 0) return;
  // A filled record is 20 bytes, or 24 with facing. No field says which, so a reader has to know
  // it from the type.
  w.I32(o.storedType.value_or(o.factoryType));
  w.F32(o.x);
  w.F32(o.y);
  w.F32(o.z);
  if (o.facing) w.I32(*o.facing);
}

Bytes WriteLvl(const LvlLevel& level) {
  ByteWriter w;
  w.I32(level.columns);
  w.I32(level.rows);
  w.F32(level.cellWidth);
  w.F32(level.cellDepth);
  for (const LvlCell& c : level.cells) {
    // Five bytes a cell, without padding or a count of their own; columns and rows are all a
    // reader has to find where the models start.
    w.U16(c.id);
    w.U8(c.rotation);
    w.I16(c.value);
  }
  w.I32(level.modelCount.value_or(static_cast<int32_t>(level.models.size())));
  for (const LvlObject& o : level.models) WriteLvlObject(w, o);
  w.I32(level.spriteCount.value_or(static_cast<int32_t>(level.sprites.size())));
  for (const LvlObject& o : level.sprites) WriteLvlObject(w, o);
  return w.Take();
}

bool WriteLvlFile(const std::filesystem::path& root, const std::string& relative,
                  const LvlLevel& level) {
  return WriteFile(root, relative, WriteLvl(level));
}

Bytes WriteGroundImage(const Picture& picture) {
  QwiOptions options;
  options.colourFormat = kQwiPalette;
  options.keyTransparent = false;
  // Wanted for its palette and header fields; the pixel data it made is replaced below.
  QwiImage q = MakeQwi(picture, options);
  // Textures take their rows as they stand: one index a pixel, no runs.
  q.data.clear();
  q.data.reserve(picture.pixels.size());
  for (const Rgba& p : picture.pixels) {
    q.data.push_back(static_cast<uint8_t>(QwiNearestIndex(q.palette, p)));
  }
  return WriteQwi(q);
}

bool WriteLvlFuzzSeeds(const std::filesystem::path& folder) {
  // Type ids of the fuzz target's test world: 1 ground, 2 a missing ground
  // image, 3 and 4 models, 5 sprite, 6 drop, 8 a record 4 bytes longer.
  LvlLevel small;
  small.columns = 2;
  small.rows = 3;
  small.cellWidth = 2.0f;
  small.cellDepth = 4.0f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) small.Cell(r, c) = {static_cast<uint16_t>(1 + (r + c) % 4), static_cast<uint8_t>(r), 0};
  }
  small.models = {{3, {}, 0.0f, 0.0f, 10.0f}, {0}, {4, {}, 1.0f, 0.0f, 4.0f}};
  // The third sprite carries facing, the fourth is the bare 4-byte record, and the last is set up
  // as type 5 while storing type 6.
  small.sprites = {{5, {}, 0.0f, 0.25f, 2.0f}, {6, {}, -1.0f, 1.0f, 9.0f}, {8, {}, 0.5f, 0.0f, 6.0f, 1},
                   {0}, {5, 6, 0.0f, 0.25f, 2.0f}};

  LvlLevel empty;
  empty.columns = 1;
  empty.rows = 1;
  empty.cells = {{1, 0, 0}};

  // Six columns along 40 rows, with the objects of a generated level.
  LvlLevel track;
  track.columns = 6;
  track.rows = 40;
  track.cellWidth = 10.0f;
  track.cellDepth = 10.0f;
  for (int r = 0; r < track.rows; ++r) {
    for (int c = 0; c < track.columns; ++c) {
      track.Cell(r, c) = {static_cast<uint16_t>((c & 1) + 2 * (r & 1) + 1), static_cast<uint8_t>(c % 4),
                          static_cast<int16_t>(r - 20)};
    }
  }
  // Counts down so that z falls from 395 to 45 over the eight models, the far-to-near order the
  // model list needs.
  for (int r = track.rows - 1; r >= 0; r -= 5) {
    track.models.push_back({3, {}, static_cast<float>(r % 3) - 1.0f, 0.0f, r * 10.0f + 5.0f});
  }
  for (int r = 0; r < track.rows; ++r) {
    track.sprites.push_back({5, {}, -3.0f, 0.0f, r * 10.0f + 2.5f});
    track.sprites.push_back({6, {}, 3.0f, 0.0f, r * 10.0f + 7.5f});
  }

  return WriteLvlFile(folder, "small.lvl", small) && WriteLvlFile(folder, "empty.lvl", empty) &&
         WriteLvlFile(folder, "track.lvl", track);
}

}  // namespace wtbuild
