// Level-object readers: the input is an object file (type word, record),
// read by each level class. Names stay inside their fields, and what was
// read survives a write and a second read bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/file.h"
#include "fuzz/fuzz_folder.h"
#include "game/games2d/level_object.h"

namespace {

// Made on the first call and kept for the process, so later inputs overwrite the same two files.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = fuzz_folder::Make("level_object");
  return folder;
}

// Passes over the four-byte type word and reads the record. False means only that the file could
// not be opened; a truncated record still goes on to the checks.
bool ReadAfterType(TileObject* object, const char* path) {
  File f;
  if (!f.Open(path, "rb")) return false;
  f.Skip(4);
  object->Read(&f);
  return true;
}

void CheckNames(TileObject& o) {
  // A length of kPathSize or more means that the name has no NUL inside its field. The trap ends
  // the process, which the fuzzer reports as a crash.
  if (std::strlen(o.GetAnimationPath()) >= TileObject::kPathSize) __builtin_trap();
  if (auto* picture = dynamic_cast<LevelPictureObject*>(&o)) {
    for (int k = 0; k < LevelPictureObject::kPictureCount; ++k) {
      if (std::strlen(picture->GetPictureName(k)) >= TileObject::kPathSize) __builtin_trap();
    }
  }
}

bool SameNumbers(const LevelObject& a, const LevelObject& b) {
  // Comparing bytes also works for a floating-point NaN, which == would call different from
  // itself.
  return std::memcmp(a.values, b.values, sizeof a.values) == 0 &&
         std::memcmp(&a.points, &b.points, 4) == 0 && std::memcmp(&a.health, &b.health, 4) == 0 &&
         std::memcmp(&a.x, &b.x, 4) == 0 && std::memcmp(&a.y, &b.y, 4) == 0;
}

// Reads the input as a T, writes it out and reads that copy back. SameNumbers compares the fields
// of LevelObject, and same compares those that matter for T. A file that cannot be opened or
// closed ends the round without a finding.
template <class T>
void RoundTrip(const char* path, const std::filesystem::path& copy, bool (*same)(const T&, const T&)) {
  T object;
  if (!ReadAfterType(&object, path)) return;
  CheckNames(object);
  File out;
  if (!out.Open(copy.c_str(), "wb")) return;
  // Filler for the type word, which ReadAfterType skips without looking at its value.
  const uint8_t type[4] = {0, 0, 0, 0};
  out.Write(type, 4);
  object.Write(&out);
  if (!out.Close()) return;
  T back;
  if (!ReadAfterType(&back, copy.c_str())) return;
  CheckNames(back);
  if (!SameNumbers(object, back) || !same(object, back)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Folder();
  const auto path = folder / "sub" / "input.tob";
  if (!fuzz_folder::WriteBytes(path, data, size)) return 0;
  const auto copy = folder / "sub" / "copy.tob";
  RoundTrip<LevelObject>(path.c_str(), copy, [](const LevelObject&, const LevelObject&) { return true; });
  RoundTrip<LevelItem>(path.c_str(), copy, [](const LevelItem& a, const LevelItem& b) {
    return a.param1 == b.param1 && a.param2 == b.param2;
  });
  RoundTrip<LevelPictureObject>(path.c_str(), copy, [](const LevelPictureObject& a, const LevelPictureObject& b) {
    // lifeLeft is checked in the copy alone: after a read it must equal lifeFrames.
    return std::memcmp(&a.lift, &b.lift, 4) == 0 && a.lifeFrames == b.lifeFrames && b.lifeLeft == b.lifeFrames;
  });
  // The base record alone, from a given stream only.
  LevelItem item;
  File f;
  // No bytes are skipped here, so LoadFromFile gets the stream at offset 0.
  if (f.Open(path.c_str(), "rb")) item.LoadFromFile(nullptr, &f);
  CheckNames(item);
  return 0;
}
