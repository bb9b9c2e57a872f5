// The game's named sounds: one record per file name with its default loop
// flag, priority, volume and pan. Sounds load into the current driver on
// first use; play and stop requests go through the driver's command ring.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/string_hash_map.h"

struct SoundRecord {
  std::shared_ptr<char[]> name;  // lower-cased path; empty = free slot
  // Driver sound id, 0 = not loaded. 32 bits: driver ids only grow during a
  // run, and a 16-bit copy would wrap onto other sounds.
  uint32_t driverSoundId = 0;
  // bits 0-4 group A, 5-9 group B, 10 loop, 11-17 priority, 18-24 volume,
  // 25-31 pan
  uint32_t flags = (127u << 18) | (64u << 25);
  int32_t reserved[3] = {0, 0, 0};

  int GroupA() const { return flags & 31; }
  int GroupB() const { return (flags >> 5) & 31; }
  bool Loop() const { return (flags >> 10) & 1; }
  int Priority() const { return (flags >> 11) & 127; }
  int Volume() const { return (flags >> 18) & 127; }
  int Pan() const { return (flags >> 25) & 127; }
};

class SoundDatabase {
 public:
  static constexpr int32_t kEmptyMin = 0x7FFFFFFF;

  SoundDatabase();
  virtual ~SoundDatabase();

  bool Init(int recordCapacity, int recordGrowBy, int nameBucketsLog2, int idBucketsLog2);
  bool Play(const char* name);
  bool Stop(const char* name);
  uint32_t GetSampleId(const char* name);
  bool Load(const char* name, bool loop, int priority, int volume, int pan, int r1, int r2, int r3);
  bool LoadUngrouped(const char* name, bool loop, int priority, int volume, int pan, int r1, int r2,
                     int r3);
  void Unload(const char* name);
  void Shutdown();

  // Read access for the engine and tests: the record id of a name (0 when
  // unknown), a record by id, and one past the highest record id.
  int FindRecord(const char* name) const;
  const SoundRecord* GetRecord(int id) const;
  int GetRecordCount() const { return records.Count(); }

 private:
  struct Bounds {
    int32_t min = kEmptyMin;
    int32_t max = 0;
    bool Empty() const { return max < min; }
    void Clear() { *this = Bounds{}; }
  };

  static std::string Fold(const char* name);
  int Lookup(const std::string& name) const;
  int FindOrLoad(const std::string& name);
  bool LoadFolded(const std::string& name, bool loop, int priority, int volume, int pan, int r1,
                  int r2, int r3);
  bool PlayRecord(int id);
  bool Register(const std::string& name, bool loop, int priority, int volume, int pan, int r1,
                int r2, int r3);
  void UpdateBounds(int id, int a, int b);
  void UnloadRecord(int id);
  void TrimTail();
  void UnloadRange(Bounds& bounds);

  Bounds ungrouped;
  int32_t groupA = 1;
  Bounds groupAOnly;
  int32_t groupB = 1;
  Bounds groupAB;
  // lower-cased name -> record id
  StringHashMap<int32_t> names;
  Array<SoundRecord> records;  // indexed by record id; slot 0 unused
};
