/*
 * Builds the bytes of 2D level objects by nesting: the shared object record opens with the
 * TileObject record, the picture and item records open with that shared record, and an object file
 * puts a uint32 type in front of the whole. A level is packed from an object list and such files.
 * The seed writer fills sample records, turns them into files and packs them, so the numbers in
 * its lists have to agree with the order in which it passes the files.
 */
#include "tools/wtbuild/level_objects.h"

#include <cstring>

#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/pipe_data.h"
#include "tools/wtbuild/roof_data.h"

namespace wtbuild {

namespace {

// The seven words behind the TileObject record.
void AppendValues(ByteWriter& w, const LevelObjectRecord& record) {
  // Seven 4-byte values, 28 bytes in all, complete the 292-byte object record. The five words go
  // out as raw bits, whichever Set call filled them.
  for (uint32_t v : record.values) w.U32(v);
  w.F32(record.points);
  w.F32(record.health);
}

Bytes Typed(uint32_t type, const Bytes& record) {
  ByteWriter w;
  w.U32(type);
  w.Append(record);
  return w.Take();
}

}  // namespace

void LevelObjectRecord::SetFloat(int i, float f) {
  uint32_t v;
  // Copies the bits and converts nothing: 1.0f is stored as 0x3F800000. A cast to uint32_t would
  // store 1 instead, which a reader of floats would take for a tiny number.
  std::memcpy(&v, &f, 4);
  values[static_cast<size_t>(i)] = v;
}

Bytes WriteLevelObject(const LevelObjectRecord& record) {
  ByteWriter w;
  w.Append(WriteTileObject(record.base));
  AppendValues(w, record);
  return w.Take();
}

Bytes WriteLevelPicture(const LevelPictureRecord& record) {
  ByteWriter w;
  w.Append(WriteLevelObject(record.object));
  for (const std::string& name : record.pictureNames) w.FixedText(name, 256);
  w.F32(record.lift);
  w.I32(record.lifeFrames);
  return w.Take();
}

Bytes WriteLevelItem(const LevelItemRecord& record) {
  ByteWriter w;
  w.Append(WriteLevelObject(record.object));
  w.I32(record.param1);
  w.I32(record.param2);
  return w.Take();
}

Bytes WriteLevelPictureFile(uint32_t type, const LevelPictureRecord& record) {
  return Typed(type, WriteLevelPicture(record));
}

Bytes WriteLevelItemFile(uint32_t type, const LevelItemRecord& record) {
  return Typed(type, WriteLevelItem(record));
}

}  // namespace wtbuild

namespace wtbuild {

Bytes PackTileLevelFuzzInput(const Bytes& list, const std::vector<Bytes>& files) {
  ByteWriter w;
  w.Append(list);
  for (const Bytes& file : files) {
    // The mark goes in front of a file and none follows the last, so without files the result is
    // the list alone. No lengths are written; the mark is the only boundary between pieces.
    w.Text(kTileLevelFuzzMark);
    w.Append(file);
  }
  return w.Take();
}

namespace {

ObjectListRecord Named(int file, float x, float y, uint32_t link = 0) {
  ObjectListRecord r;
  // The number is the file's place in the packed input, counted from 1: Named(2, ...) refers to
  // the second file handed to PackTileLevelFuzzInput.
  r.file = std::to_string(file) + ".tob";
  r.x = x;
  r.y = y;
  r.link = link;
  return r;
}

ObjectListBlock BlockOf(uint32_t layer, std::vector<ObjectListRecord> records) {
  ObjectListBlock block;
  block.layer = layer;
  block.records = std::move(records);
  return block;
}

}  // namespace

bool WriteLevelFuzzSeeds(const std::filesystem::path& folder) {
  // Object files of every class; "a.qva" is the animation the fuzz target
  // provides next to them.
  TileObjectRecord base;
  base.animationPath = "a.qva";
  LevelItemRecord item;
  // The base is copied here, so its animation path has to be set before this line.
  item.object.base = base;
  item.object.SetFloat(0, -20.0f);
  item.object.SetFloat(1, 40.0f);
  item.object.SetFloat(2, -10.0f);
  item.object.SetFloat(3, 30.0f);
  item.object.SetInt(4, 1);
  item.param1 = 4;
  item.param2 = 96;
  LevelPictureRecord balloon;
  balloon.object.base = base;
  balloon.object.points = 20.0f;
  balloon.pictureNames = {"a.qva", "..\\sub\\a.qva", ""};
  balloon.lift = 4.0f;
  balloon.lifeFrames = 240;
  const Bytes marker = WriteObjectFile(4, base);
  const Bytes balloonFile = WriteLevelPictureFile(2, balloon);
  const Bytes bee = WriteLevelItemFile(5, item);
  const Bytes firefly = WriteLevelItemFile(10, item);
  const Bytes plain = WriteObjectFile(13, base);

  ObjectList one;
  one.blocks.push_back(BlockOf(1, {Named(1, 400, 7800), Named(2, 400, 7790), Named(3, 200, 7000),
                                   Named(4, 600, 6000)}));
  ObjectList two;
  // File 5 is plain, the last of the five packed with this list; file 4, the firefly, is packed
  // but not named. The layers come out of order, and layer 0 holds no records.
  two.blocks.push_back(BlockOf(2, {Named(5, 0, 0)}));
  two.blocks.push_back(BlockOf(0, {}));
  two.blocks.push_back(BlockOf(1, {Named(2, 10, 10, 3), Named(1, 20, 20)}));
  two.blocks.push_back(BlockOf(17, {Named(3, 0, 0)}));

  // The Balloon demo levels, each packed as one input.
  for (int n = 1; n <= 3; ++n) {
    if (!WriteFile(folder, "fuzz_tile_level/ball_level" + std::to_string(n) + ".bin",
                   BalloonLevelFuzzInput(DemoBalloonLevel(n)))) {
      return false;
    }
  }
  const Bytes itemRecord = WriteLevelItem(item);
  ByteWriter cut;
  // A type word and the first 150 of the record's 300 bytes: the file ends inside the TileObject
  // part, which takes up the first 264.
  cut.U32(6);
  cut.Raw(itemRecord.data(), 150);
  if (!WritePipeFuzzSeeds(folder)) return false;
  if (!WriteRoofFuzzSeeds(folder)) return false;
  return WriteFile(folder, "fuzz_tile_level/balloon_like.bin",
                   PackTileLevelFuzzInput(WriteObjectList(one), {marker, balloonFile, bee, firefly})) &&
         WriteFile(folder, "fuzz_tile_level/two_blocks.bin",
                   PackTileLevelFuzzInput(WriteObjectList(two), {marker, balloonFile, bee, firefly, plain})) &&
         WriteFile(folder, "fuzz_tile_level/empty_list.bin", WriteObjectList(ObjectList{})) &&
         WriteFile(folder, "fuzz_level_object/item.tob", bee) &&
         WriteFile(folder, "fuzz_level_object/balloon.tob", balloonFile) &&
         WriteFile(folder, "fuzz_level_object/marker.tob", marker) &&
         WriteFile(folder, "fuzz_level_object/cut_item.tob", cut.Take());
}

}  // namespace wtbuild
