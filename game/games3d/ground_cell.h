// One cell of a 3D world's ground grid and one row of a game's object-type
// table. Cells name a row of the table by type id; the row owns the object
// (a ground tile, a model) and many cells share it.
#pragma once

#include <cstdint>

class File;
class VideoDriver;
class WorldObject;
struct Matrix4;

class GroundCell {
 public:
  // Bytes of the cell record in a level file.
  static constexpr int kRecordBytes = 5;

  GroundCell() = default;
  // Arrays of cells are freed through SharedRef; every cell forgets its
  // object first (it never owned it).
  ~GroundCell() { Clear(); }

  // Forgets the object and clears the value bits; id and rotation stay.
  void Clear() {
    object = nullptr;
    word &= 0xFFFFu;
  }

  // Bits 0-11: the type id, a row of the object-type table.
  int GetId() const { return static_cast<int>(word & 0xFFFu); }
  void SetId(int id) { word = (word & ~0xFFFu) | (static_cast<uint32_t>(id) & 0xFFFu); }
  // Bits 12-15: quarter turns about y; only 0-3 mean a turn of their own.
  int GetRotation() const { return static_cast<int>((word >> 12) & 15u); }
  void SetRotation(int r) {
    word = (word & ~0xF000u) | ((static_cast<uint32_t>(r) & 15u) << 12);
  }
  // Bits 16-31: a value stored with the cell (nothing in the games reads it).
  int GetValue() const { return static_cast<int16_t>(word >> 16); }
  void SetValue(int v) {
    word = (word & 0xFFFFu) | ((static_cast<uint32_t>(v) & 0xFFFFu) << 16);
  }
  WorldObject* GetObject() const { return object; }
  void SetObject(WorldObject* o) { object = o; }
  uint32_t GetWord() const { return word; }

  // One 5-byte record: uint16 id, uint8 rotation, int16 value. The word is
  // rebuilt from its low 12, 4 and 16 bits; the object is left alone. False
  // when the record is cut short (the missing bytes count as zero).
  bool Read(File* stream);
  // The object's RenderAt with the placement; false without an object.
  bool Render(VideoDriver* driver, const Matrix4* placement) const;

  WorldObject* object = nullptr;
  uint32_t word = 0;
};

// Kinds of object-type rows.
enum ObjectTypeKind : int32_t {
  kTypeNothing = 0,
  kTypeGroundImage = 1,
  kTypeModel = 2,
  kTypeModelAlt = 4,
  kTypeSprite = 8,
  kTypeDrop = 16,
  kTypeModelFlat = 32,
};

// A row of a game's object-type table; the row index is the type id used by
// level files, cells and factories. The games keep their tables as static
// constants with no objects; every world copies its table and fills in the
// object column as types are first used (World3D::SetTypeTable).
struct ObjectTypeEntry {
  const char* name = nullptr;  // null: an empty slot
  int32_t kind = kTypeNothing;
  int32_t extra = 0;  // copied into the value bits of the cells of the type
  WorldObject* object = nullptr;
};
