#include "tools/wtbuild/lvl.h"

namespace wtbuild {

LvlCell& LvlLevel::Cell(int row, int column) {
  const size_t need = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  if (cells.size() < need) cells.resize(need);
  return cells.at(static_cast<size_t>(row) * static_cast<size_t>(columns) +
                  static_cast<size_t>(column));
}

void WriteLvlObject(ByteWriter& w, const LvlObject& o) {
  w.I32(o.factoryType);
  if (o.factoryType == 0) return;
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
  QwiImage q = MakeQwi(picture, options);
  // Textures take their rows as they stand: one index a pixel, no runs.
  q.data.clear();
  q.data.reserve(picture.pixels.size());
  for (const Rgba& p : picture.pixels) {
    q.data.push_back(static_cast<uint8_t>(QwiNearestIndex(q.palette, p)));
  }
  return WriteQwi(q);
}

}  // namespace wtbuild
