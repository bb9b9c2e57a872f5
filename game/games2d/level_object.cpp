#include "game/games2d/level_object.h"

#include "core/file.h"
#include "core/geometry.h"
#include "core/le_fields.h"

namespace {

// A stored name: 256 bytes, cut at 255 characters since nothing in the
// file promises a terminator, resolved against the stream's folder into
// name. False when the bytes did not all come (name keeps what it had) or
// the name is refused (name left empty).
bool ReadName(File* f, char* name) {
  char stored[TileObject::kPathSize];
  if (!le::Bytes(f, stored, sizeof stored)) return false;
  stored[sizeof stored - 1] = 0;
  name[0] = 0;
  if (stored[0] == 0) return true;
  return Path::Resolve(*f, name, TileObject::kPathSize, stored, sizeof stored);
}

// A name made relative to the stream's file, NUL-padded to 256 bytes; a name
// without a relative form that fits is written empty and reported.
bool WriteName(File* f, const char* name) {
  char stored[TileObject::kPathSize] = {};
  bool ok = true;
  if (name[0] != 0) {
    ok = Path::MakeRelative(*f, stored, sizeof stored, name, TileObject::kPathSize);
    if (!ok) stored[0] = 0;
  }
  const size_t used = std::strlen(stored);
  std::memset(stored + used, 0, sizeof stored - used);
  return f->Write(stored, sizeof stored) && ok;
}

}  // namespace

LevelObject::LevelObject() = default;

LevelObject::~LevelObject() = default;

bool LevelObject::WriteValues(File* stream) const {
  bool ok = true;
  for (uint32_t v : values) ok = le::WriteU32(stream, v) && ok;
  ok = le::WriteF32(stream, points) && ok;
  ok = le::WriteF32(stream, health) && ok;
  return ok;
}

// Every field is stored over its old value only when all its bytes came,
// so a short file keeps what the object had.
bool LevelObject::ReadValues(File* stream) {
  for (uint32_t& v : values) {
    if (!le::U32(stream, &v)) return false;
  }
  return le::F32(stream, &points) && le::F32(stream, &health);
}

bool LevelObject::Write(File* stream) {
  if (!stream) return false;
  const bool base = TileObject::Write(stream);
  return WriteValues(stream) && base;
}

bool LevelObject::Read(File* stream) {
  if (!stream) return false;
  // A refused animation path still leaves the stream behind the base
  // record, so the values are read either way.
  const bool base = TileObject::Read(stream);
  return ReadValues(stream) && base;
}

bool LevelObject::LoadFromFile(const char*, File* stream) {
  if (!stream) return false;
  return TileObject::Read(stream);
}

LevelPictureObject::LevelPictureObject() = default;

LevelPictureObject::~LevelPictureObject() {
  for (SharedRef<Animation>& picture : pictures) picture.Release();
}

bool LevelPictureObject::Write(File* stream) {
  if (!stream) return false;
  bool ok = LevelObject::Write(stream);
  for (const char* name : pictureNames) ok = WriteName(stream, name) && ok;
  ok = le::WriteF32(stream, lift) && ok;
  ok = le::WriteU32(stream, static_cast<uint32_t>(lifeFrames)) && ok;
  return ok;
}

bool LevelPictureObject::Read(File* stream) {
  if (!stream) return false;
  bool ok = LevelObject::Read(stream);
  for (char* name : pictureNames) ok = ReadName(stream, name) && ok;
  ok = le::F32(stream, &lift) && ok;
  ok = le::I32(stream, &lifeFrames) && ok;
  lifeLeft = lifeFrames;
  return ok;
}

char* LevelPictureObject::GetPictureName(int index) {
  if (index < 0 || index >= kPictureCount) return nullptr;
  return pictureNames[index];
}

void LevelPictureObject::SetPictureName(int index, const char* name) {
  if (index < 0 || index >= kPictureCount) return;
  StrCopy(name ? name : "", pictureNames[index], kPathSize);
}

void LevelPictureObject::SetPicture(SharedRef<Animation> picture, int index) {
  if (index < 0 || index >= kPictureCount) return;
  pictures[index] = picture;
}

void LevelPictureObject::GetPicture(SharedRef<Animation>* out, int index) const {
  if (!out) return;
  if (index < 0 || index >= kPictureCount) {
    out->Release();
    return;
  }
  *out = pictures[index];
}

LevelItem::LevelItem() = default;

LevelItem::~LevelItem() { followed.Release(); }

bool LevelItem::Write(File* stream) {
  if (!stream) return false;
  bool ok = LevelObject::Write(stream);
  ok = le::WriteU32(stream, static_cast<uint32_t>(param1)) && ok;
  ok = le::WriteU32(stream, static_cast<uint32_t>(param2)) && ok;
  return ok;
}

bool LevelItem::Read(File* stream) {
  if (!stream) return false;
  bool ok = LevelObject::Read(stream);
  ok = le::I32(stream, &param1) && ok;
  ok = le::I32(stream, &param2) && ok;
  return ok;
}
