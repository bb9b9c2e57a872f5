// The ".lvl" level file: header, cells, then the model and the sprite
// records. Level files are outside input: every count and size is checked
// against the bytes the file still holds before anything is allocated or
// read, so a short or corrupt file fails at once.
#include <cmath>
#include <cstring>

#include "core/file.h"
#include "core/le_fields.h"
#include "game/games3d/game_object.h"
#include "game/games3d/world3d.h"

namespace {

constexpr int kHeaderBytes = 16;
constexpr int kTypeIdBytes = 4;

int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(le::GetU32(p)); }

// Reads n bytes when the file still holds them.
bool Take(File* f, uint8_t* out, int n, int64_t* left) {
  if (*left < n) return false;
  int got = 0;
  f->Read(out, n, &got);
  *left -= n;
  return got == n;
}

bool CoordinateOk(float v) { return std::isfinite(v) && std::fabs(v) <= World3D::kMaxCoordinate; }

}  // namespace

bool World3D::ReadLevel(File* f, int newLevel) {
  level = newLevel;
  ClearObjects();
  if (!f) return false;
  int64_t left = le::Remaining(f);
  if (!ReadGridBounded(f, &left)) return false;
  lost = false;
  won = false;
  return ReadObjectRecords(f, &modelList, &left) && ReadObjectRecords(f, &spriteList, &left);
}

bool World3D::ReadGrid(File* f) {
  int64_t left = le::Remaining(f);
  return ReadGridBounded(f, &left);
}

bool World3D::ReadGridBounded(File* f, int64_t* left) {
  if (!f) return false;
  uint8_t header[kHeaderBytes];
  if (!Take(f, header, kHeaderBytes, left)) return false;
  const int32_t newColumns = LoadI32(header);
  const int32_t newRows = LoadI32(header + 4);
  const float w = le::GetF32(header + 8);
  const float d = le::GetF32(header + 12);
  if (newColumns < 1 || newColumns > kMaxColumns || newRows < 1) return false;
  // Every cell record must be in the file before the grid is made.
  const int64_t cellBytes = int64_t{newRows} * newColumns * GroundCell::kRecordBytes;
  if (cellBytes > *left) return false;
  if (!NewGrid(newColumns, newRows, w, d)) return false;
  const int64_t n = int64_t{newRows} * newColumns;
  for (int64_t i = 0; i < n; ++i) {
    if (!cells[i].Read(f)) return false;
  }
  *left -= cellBytes;
  CreateActors();
  return true;
}

bool World3D::ReadObjectRecords(File* f, OwningObjectList* list, int64_t* left) {
  uint8_t word[kTypeIdBytes];
  if (!Take(f, word, kTypeIdBytes, left)) return false;
  const int32_t count = LoadI32(word);
  // Every record takes at least its type id.
  if (count < 0 || count > *left / kTypeIdBytes) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!Take(f, word, kTypeIdBytes, left)) return false;
    const int32_t factoryType = LoadI32(word);
    if (factoryType == 0) continue;
    const int need = LevelRecordBytes(factoryType);
    if (need < 0 || need > *left) return false;
    GameObject* object = CreateObject(factoryType);
    if (!object) {
      // No class for the type: the record is passed over.
      if (!f->Skip(need)) return false;
      *left -= need;
      continue;
    }
    if (!list->Add(object)) {
      delete object;
      return false;
    }
    object->Read(f);
    *left -= need;
    Vec3 p;
    object->GetPosition(&p);
    if (!CoordinateOk(p.x) || !CoordinateOk(p.y) || !CoordinateOk(p.z)) return false;
  }
  return true;
}
