// Growable array over a shared element block. Copying or assigning an Array
// shares its block (both write into the same elements until one of them
// reallocates; their counts are independent). Indexing with At past the end
// grows the array and raises its count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/shared_ref.h"

namespace array_detail {
// Growing is the one allocation callers cannot check; carrying on would
// write past the block, so running out of memory there stops the program.
[[noreturn]] void OutOfMemory();
}  // namespace array_detail

template <class T>
struct Array {
  SharedRef<T[]> data;  // empty when the capacity is 0
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t growBy = 8;

  Array() = default;
  Array(const Array& other) = default;
  Array(Array&& other) noexcept
      : data(static_cast<SharedRef<T[]>&&>(other.data)),
        count(other.count),
        capacity(other.capacity),
        growBy(other.growBy) {
    other.count = other.capacity = 0;
    other.growBy = 8;
  }
  ~Array() = default;  // the block's last reference destroys the elements

  // Shares the other's block (the new reference is taken before the old one
  // is released) and copies count, capacity and growBy.
  Array& operator=(const Array& other) {
    data = other.data;
    count = other.count;
    capacity = other.capacity;
    growBy = other.growBy;
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      data = static_cast<SharedRef<T[]>&&>(other.data);
      count = other.count;
      capacity = other.capacity;
      growBy = other.growBy;
      other.count = other.capacity = 0;
      other.growBy = 8;
    }
    return *this;
  }

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }
  int32_t GrowBy() const { return growBy; }
  T* Data() const { return data.Get(); }

  // Element access without growing; i must be below the capacity.
  T& operator[](int32_t i) const { return data.Get()[i]; }

  // n = 0 releases the block. Otherwise a new block of n elements gets the
  // first min(count, n) elements by assignment and replaces the old one.
  // When the block cannot be allocated nothing changes and false is returned.
  bool SetCapacity(int32_t n, int32_t newGrowBy) {
    if (n <= 0) {
      data.Release();
      count = capacity = 0;
      growBy = newGrowBy;
      return true;
    }
    T* fresh = new (std::nothrow) T[static_cast<std::size_t>(n)]();
    if (!fresh) return false;
    const int32_t kept = std::min(count, n);
    T* old = data.Get();
    for (int32_t i = 0; i < kept; ++i) fresh[i] = old[i];
    data.Reset(fresh);
    if (!data.Get()) {  // no holder: the old block is gone as well
      count = capacity = 0;
      return false;
    }
    count = kept;
    capacity = n;
    growBy = newGrowBy;
    return true;
  }

  // Element i, growing the array first when i is at or past the capacity.
  T& At(int32_t i) {
    if (i >= capacity) {
      const int32_t wanted = capacity + growBy > i ? capacity + growBy : i + growBy;
      if (!SetCapacity(wanted, growBy)) array_detail::OutOfMemory();
    }
    if (i >= count) count = i + 1;
    return data.Get()[i];
  }

  void SetAt(int32_t i, const T& v) {
    T copy = v;  // v may live in this block, which At can free
    At(i) = copy;
  }

  // Inserts n copies of v before element i (0 <= i <= count).
  void InsertAt(int32_t i, const T& v, int32_t n) {
    if (n <= 0) return;
    T copy = v;  // v may live in this block
    if (count + n > capacity) {
      int32_t wanted = capacity + growBy;
      if (wanted < count + n) wanted = std::max(2 * count, count + n);
      if (!SetCapacity(wanted, growBy)) array_detail::OutOfMemory();
    }
    T* e = data.Get();
    for (int32_t k = count - 1; k >= i; --k) e[k + n] = e[k];
    for (int32_t k = i; k < i + n; ++k) e[k] = copy;
    count += n;
  }

  // Shares the other's block only; count, capacity and growBy stay.
  void ShareData(const Array& other) { data = other.data; }
  // Holds a raw block (allocated with new[]) in a new holder; count and
  // capacity stay as they are.
  void ResetData(T* raw) { data.Reset(raw); }
  void ReleaseData() { data.Release(); }
};
