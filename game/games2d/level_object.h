// The level objects of the 2D games: tile-world sprites that carry the
// values a level file gives them. Each lives in an object file of its own:
// the TileObject record first, then the fields each class adds, least
// significant byte first, back to back.
//
//   LevelObject         five 32-bit values (int32 or float32 by game and
//                       type), points and health: 292 bytes
//   LevelPictureObject  + three picture names, lift and lifeFrames: 1068
//   LevelItem           + param1 and param2: 300
//
// Reading keeps what a short file does not supply (the constructors start
// every field at 0) and, like TileObject::Read, answers false for a short
// record or a refused name; the loaders keep such objects all the same.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/shared_ref.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_object.h"

class File;

class LevelObject : public TileObject {
 public:
  static constexpr int kValueCount = 5;
  static constexpr int kRecordSize = TileObject::kRecordSize + 4 * (kValueCount + 2);

  LevelObject();
  ~LevelObject() override;

  // The base record, then the five values, points and health.
  bool Write(File* stream) override;
  bool Read(File* stream) override;
  // Reads only the TileObject record from the given stream; the path is not
  // used and nothing is opened, so without a stream nothing is read.
  bool LoadFromFile(const char* path, File* stream) override;

  // The five values as the games read them.
  int32_t ValueInt(int i) const { return static_cast<int32_t>(values[i]); }
  float ValueFloat(int i) const {
    float f;
    std::memcpy(&f, &values[i], 4);
    return f;
  }
  void SetValueInt(int i, int32_t v) { values[i] = static_cast<uint32_t>(v); }
  void SetValueFloat(int i, float f) { std::memcpy(&values[i], &f, 4); }

  uint32_t values[kValueCount] = {};
  float points = 0.0f;
  float health = 0.0f;
  // Run-time state each game gives its own meaning; not saved.
  bool active = true;

 protected:
  // The seven fields behind the base record.
  bool WriteValues(File* stream) const;
  bool ReadValues(File* stream);
};

class LevelPictureObject : public LevelObject {
 public:
  static constexpr int kPictureCount = 3;
  static constexpr int kRecordSize = LevelObject::kRecordSize + kPictureCount * kPathSize + 8;

  LevelPictureObject();
  ~LevelPictureObject() override;

  // LevelObject's record, the three names relative to the stream's file,
  // lift and lifeFrames.
  bool Write(File* stream) override;
  // The same; the names are resolved against the stream's folder (a refused
  // name is left empty) and lifeLeft starts at lifeFrames.
  bool Read(File* stream) override;

  // Null outside 0-2.
  char* GetPictureName(int index);
  void SetPictureName(int index, const char* name);
  // An empty handle clears the picture. Nothing outside 0-2.
  void SetPicture(SharedRef<Animation> picture, int index);
  // The picture with one more reference; empty when none was set.
  void GetPicture(SharedRef<Animation>* out, int index) const;

  SharedRef<Animation> pictures[kPictureCount];
  // Absolute in memory, relative to the object file on disk.
  char pictureNames[kPictureCount][kPathSize] = {};
  float lift = 0.0f;
  int32_t lifeFrames = 0;
  // Run-time counter; Read starts it at lifeFrames.
  int32_t lifeLeft = 0;
};

class LevelItem : public LevelObject {
 public:
  static constexpr int kRecordSize = LevelObject::kRecordSize + 8;

  LevelItem();
  ~LevelItem() override;

  bool Write(File* stream) override;
  bool Read(File* stream) override;

  int32_t param1 = 0;
  int32_t param2 = 0;
  // Run-time state of the games' movers and switches; not saved.
  bool flag = false;
  int32_t legFrames = 0;
  float wobbleA = 0.0f;
  float wobbleB = 0.0f;
  // The sprite this one follows (a firefly's glow follows its firefly). A
  // counted handle, so a follower never reads a sprite that its layer has
  // already let go; empty unless a game sets it.
  SharedRef<TileObject> followed;
};
