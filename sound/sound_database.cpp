/*
 * Maps lower-cased sound names to numbered records and ties each record to a sound loaded in the
 * current driver. Load and Play fold the name, look up or register its record, then load the file
 * if the record has no driver id yet. Play and Stop only queue a request, which the driver carries
 * out in its update. Record ids are positions in the array, and an id range is kept per group so
 * that Shutdown can unload group by group.
 */
#include "sound/sound_database.h"

#include <cstring>

#include "sound/sound_driver.h"

SoundDatabase::SoundDatabase() = default;
SoundDatabase::~SoundDatabase() = default;

bool SoundDatabase::Init(int recordCapacity, int recordGrowBy, int nameBucketsLog2, int) {
  records.SetCapacity(0, 8);
  // Unusable arguments fall back to defaults: capacity 0, growth 8 and, for the name map, 13.
  records.SetCapacity(recordCapacity > 0 ? recordCapacity : 0, recordGrowBy > 0 ? recordGrowBy : 8);
  names.Init(nameBucketsLog2 >= 0 && nameBucketsLog2 <= 24 ? nameBucketsLog2 : 13);
  groupA = groupB = 1;
  ungrouped.Clear();
  groupAOnly.Clear();
  groupAB.Clear();
  return true;
}

// Sound names are folded to lower case (ASCII A-Z only) on a copy, so the
// caller's text, which may be a literal, is never written.
std::string SoundDatabase::Fold(const char* name) {
  std::string s(name ? name : "");
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

int SoundDatabase::Lookup(const std::string& name) const {
  // Zero can stand for an unknown name because record ids start at 1. The name must already be
  // folded, or a loaded sound will not be found.
  const auto* e = names.Find(String(name.c_str()));
  return e && e->value.Get() ? *e->value.Get() : 0;
}

int SoundDatabase::FindRecord(const char* name) const { return name ? Lookup(Fold(name)) : 0; }

const SoundRecord* SoundDatabase::GetRecord(int id) const {
  if (id <= 0 || id >= records.Count()) return nullptr;
  // A slot freed in the middle of the array is still returned, with a null name and driver id 0.
  return &records[id];
}

bool SoundDatabase::Register(const std::string& name, bool loop, int priority, int volume, int pan,
                             int r1, int r2, int r3) {
  if (Lookup(name) != 0) return false;
  // Registering before Init still works: the map gets its default size.
  if (names.BucketCount() == 0 && !names.Init(13)) return false;
  // New ids are taken at the end, and slots freed in the middle are not reused. An empty array
  // starts at 1 to leave slot 0 out.
  int id = records.Count() == 0 ? 1 : records.Count();
  SoundRecord r;
  r.name.reset(new (std::nothrow) char[name.size() + 1]);
  if (!r.name) return false;
  std::memcpy(r.name.get(), name.c_str(), name.size() + 1);
  r.driverSoundId = 0;
  // Each value is cut to its field's width so it cannot spill into its neighbour. Groups 1 and 1,
  // no loop, priority 0, volume 127 and pan 64 pack to 0x81FC0021.
  r.flags = (static_cast<uint32_t>(groupA) & 31) | (static_cast<uint32_t>(groupB) & 31) << 5 |
            (loop ? 1u : 0u) << 10 | (static_cast<uint32_t>(priority) & 127) << 11 |
            (static_cast<uint32_t>(volume) & 127) << 18 | (static_cast<uint32_t>(pan) & 127) << 25;
  r.reserved[0] = r1;
  r.reserved[1] = r2;
  r.reserved[2] = r3;
  SharedRef<int32_t> value(new (std::nothrow) int32_t(id));
  if (!value.Get() || !names.Insert(String(r.name.get()), value)) return false;
  // The record is stored only after the name is in the map, so a failed insertion leaves the array
  // unchanged.
  records.At(id) = std::move(r);
  UpdateBounds(id, groupA, groupB);
  return true;
}

void SoundDatabase::UpdateBounds(int id, int a, int b) {
  // A range only widens here: ids 3 and 7 give 3 to 7, including whatever lies between them.
  Bounds& bounds = a == 0 ? ungrouped : (b == 0 ? groupAOnly : groupAB);
  if (id < bounds.min) bounds.min = id;
  if (id > bounds.max) bounds.max = id;
}

bool SoundDatabase::LoadFolded(const std::string& name, bool loop, int priority, int volume,
                               int pan, int r1, int r2, int r3) {
  int rid = Lookup(name);
  if (rid == 0) {
    if (!Register(name, loop, priority, volume, pan, r1, r2, r3)) return false;
    rid = Lookup(name);
  }
  SoundRecord& r = records[rid];
  // A name already registered keeps its first loop, priority, volume and pan; the arguments of
  // later calls are ignored.
  if (r.driverSoundId != 0) return true;
  SoundDriver* driver = SoundDriver::GetCurrent();
  // Without a driver the name is still registered and the call succeeds. The driver id stays 0, so
  // a later call tries the file again.
  if (!driver) return true;
  int id = driver->LoadSoundFile(r.name.get(), nullptr, r.Loop(), r.Priority(), r.Volume(), r.Pan());
  r.driverSoundId = id > 0 ? static_cast<uint32_t>(id) : 0;
  return r.driverSoundId != 0;
}

bool SoundDatabase::Load(const char* name, bool loop, int priority, int volume, int pan, int r1,
                         int r2, int r3) {
  if (!name) return false;
  return LoadFolded(Fold(name), loop, priority, volume, pan, r1, r2, r3);
}

bool SoundDatabase::LoadUngrouped(const char* name, bool loop, int priority, int volume, int pan,
                                  int r1, int r2, int r3) {
  // Ungrouped sounds must all be registered before grouped ones, so that their id range cannot
  // enclose a grouped record. Unloading single names does not shrink the ranges and so does not
  // lift this refusal.
  if (!groupAOnly.Empty() || !groupAB.Empty()) return false;
  int savedA = groupA, savedB = groupB;
  // Register reads the group from these members, so they are switched for the one call and
  // restored whether or not it succeeds.
  groupA = groupB = 0;
  bool ok = Load(name, loop, priority, volume, pan, r1, r2, r3);
  groupA = savedA;
  groupB = savedB;
  return ok;
}

int SoundDatabase::FindOrLoad(const std::string& name) {
  int rid = Lookup(name);
  if (rid != 0) {
    if (records[rid].driverSoundId == 0)
      LoadFolded(name, false, 0, 127, 64, -1, -1, -1);
    // A record whose file did not load counts as not found here, so callers never get an id with
    // driver id 0.
    return records[rid].driverSoundId != 0 ? rid : 0;
  }
  if (!LoadFolded(name, false, 0, 127, 64, -1, -1, -1)) return 0;
  rid = Lookup(name);
  return rid != 0 && records[rid].driverSoundId ? rid : 0;
}

bool SoundDatabase::PlayRecord(int id) {
  SoundDriver* driver = SoundDriver::GetCurrent();
  if (id <= 0 || !driver) return false;
  const SoundRecord& r = records[id];
  // True means only that the request fitted in the driver's ring, not that the sound is heard.
  return driver->QueuePlay(static_cast<int>(r.driverSoundId), static_cast<uint8_t>(r.Priority()),
                           r.Volume(), r.Pan());
}

bool SoundDatabase::Play(const char* name) {
  if (!name) return false;
  return PlayRecord(FindOrLoad(Fold(name)));
}

uint32_t SoundDatabase::GetSampleId(const char* name) {
  if (!name) return 0;
  int id = FindOrLoad(Fold(name));
  return id > 0 ? records[id].driverSoundId : 0;
}

bool SoundDatabase::Stop(const char* name) {
  if (!name) return false;
  int rid = Lookup(Fold(name));
  if (rid == 0) return false;
  const SoundRecord& r = records[rid];
  SoundDriver* driver = SoundDriver::GetCurrent();
  if (r.driverSoundId == 0 || !driver) return false;
  return driver->QueueStop(static_cast<int>(r.driverSoundId));
}

void SoundDatabase::UnloadRecord(int id) {
  if (id <= 0 || id >= records.Count()) return;
  SoundRecord& r = records[id];
  if (r.name) {
    // The map entry is removed while the name still exists, since the key is built from it.
    names.Remove(String(r.name.get()));
    r.name.reset();
  }
  if (r.driverSoundId != 0) {
    if (SoundDriver* driver = SoundDriver::GetCurrent())
      driver->UnloadSound(static_cast<int>(r.driverSoundId));
    r.driverSoundId = 0;
  }
  TrimTail();
}

void SoundDatabase::TrimTail() {
  int32_t passed = 0;
  // Only free slots at the end can be dropped, because ids are positions. With a count of 6, 4 and
  // 5 free and 3 in use, the count becomes 4 and the next new id is 4. Slot 0 always stays.
  for (int32_t id = records.Count() - 1; id >= 1; --id) {
    SoundRecord& r = records[id];
    if (r.name) break;
    if (r.driverSoundId != 0) {
      if (SoundDriver* driver = SoundDriver::GetCurrent())
        driver->UnloadSound(static_cast<int>(r.driverSoundId));
      r.driverSoundId = 0;
    }
    ++passed;
  }
  records.count -= passed;
}

void SoundDatabase::Unload(const char* name) {
  if (!name) return;
  int rid = Lookup(Fold(name));
  if (rid != 0) UnloadRecord(rid);
}

void SoundDatabase::UnloadRange(Bounds& bounds) {
  // Going from the highest id down lets each unload shorten the array; ids already past its end
  // are ignored by UnloadRecord.
  for (int32_t id = bounds.max; id >= bounds.min && id > 0; --id) UnloadRecord(id);
  TrimTail();
  bounds.Clear();
}

void SoundDatabase::Shutdown() {
  // Call this while the driver is still current; otherwise the driver ids are just forgotten and
  // the driver is not told to unload.
  UnloadRange(groupAB);
  UnloadRange(groupAOnly);
  UnloadRange(ungrouped);
  groupA = groupB = 1;
  records.SetCapacity(0, 8);
  names.Clear();
}
