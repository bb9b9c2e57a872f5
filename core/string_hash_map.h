// Chained hash map with 2^n buckets, keyed by exact Strings (case counts;
// callers lower-case names before they look them up) and hashed with
// HashLookup2 over the key's characters without the NUL.
#pragma once

#include <cstdint>
#include <new>

#include "core/array.h"
#include "core/hash_lookup2.h"
#include "core/shared_ref.h"
#include "core/string.h"

template <class V>
struct StringHashEntry {
  int32_t bucket = 0;
  String key;
  SharedRef<V> value;
  StringHashEntry* next = nullptr;
};

template <class V>
class StringHashMap {
 public:
  using Entry = StringHashEntry<V>;

  StringHashMap() = default;
  StringHashMap(const StringHashMap&) = delete;
  StringHashMap& operator=(const StringHashMap&) = delete;
  virtual ~StringHashMap() {
    Clear();
    buckets.ReleaseData();
  }

  // Releases the entry's value, destroys its key and frees it.
  virtual void DeleteNode(Entry* entry) { delete entry; }

  // Clears the map and gives it 2^log2Buckets empty chains. False (and no
  // buckets) when log2Buckets is outside 0..30 or the buckets cannot be
  // allocated.
  bool Init(int log2Buckets) {
    Clear();
    if (log2Buckets < 0 || log2Buckets > 30) return false;
    const int32_t n = int32_t(1) << log2Buckets;
    if (!buckets.SetCapacity(n, 1)) return false;
    for (int32_t i = 0; i < n; ++i) buckets.At(i) = nullptr;
    return true;
  }

  // The entry whose key equals key, or null. A map without buckets (never
  // initialised, or cleared) and a key without text find nothing.
  Entry* Find(const String& key) const {
    if (!HasBuckets() || !key.CStr()) return nullptr;
    for (Entry* e = buckets[BucketOf(key)]; e; e = e->next) {
      if (e->key == key) return e;
    }
    return nullptr;
  }

  // Replaces the value of an entry with an equal key, else adds an entry at
  // the head of its chain. False when the entry cannot be allocated, the map
  // has no buckets or the key has no text.
  bool Insert(const String& key, const SharedRef<V>& value) {
    if (!HasBuckets() || !key.CStr()) return false;
    const int32_t bucket = BucketOf(key);
    for (Entry* e = buckets[bucket]; e; e = e->next) {
      if (e->key == key) {
        e->value = value;
        return true;
      }
    }
    Entry* e = new (std::nothrow) Entry;
    if (!e) return false;
    e->bucket = bucket;
    e->key = key;
    e->value = value;
    e->next = buckets[bucket];
    buckets[bucket] = e;
    ++entryCount;
    return true;
  }

  // Removes the entry with an equal key through DeleteNode; false when there
  // is none.
  bool Remove(const String& key) {
    if (!HasBuckets() || !key.CStr()) return false;
    for (Entry** link = &buckets[BucketOf(key)]; *link; link = &(*link)->next) {
      Entry* e = *link;
      if (e->key == key) {
        *link = e->next;
        e->next = nullptr;
        --entryCount;
        DeleteNode(e);
        return true;
      }
    }
    return false;
  }

  // Deletes every entry and frees the buckets.
  void Clear() {
    for (int32_t i = 0; i < buckets.count; ++i) {
      Entry* e = buckets[i];
      buckets[i] = nullptr;
      while (e) {
        Entry* next = e->next;
        DeleteNode(e);
        e = next;
      }
    }
    buckets.SetCapacity(0, 8);
    entryCount = 0;
  }

  int32_t Count() const { return entryCount; }
  int32_t BucketCount() const { return buckets.capacity; }
  Entry* BucketHead(int32_t i) const { return buckets[i]; }

  // Calls f(entry) for every entry, chain by chain. f must not change the map.
  template <class F>
  void ForEach(F&& f) const {
    for (int32_t i = 0; i < buckets.count; ++i) {
      for (Entry* e = buckets[i]; e; e = e->next) f(*e);
    }
  }

 protected:
  bool HasBuckets() const { return buckets.capacity > 0 && buckets.Data(); }
  int32_t BucketOf(const String& key) const {
    const uint32_t h = HashLookup2(key.CStr(), 0, uint32_t(key.Length()));
    return int32_t(h & uint32_t(buckets.capacity - 1));
  }

  int32_t entryCount = 0;
  Array<Entry*> buckets;
};
