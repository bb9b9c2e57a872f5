// Counted handles. A SharedRef points at a heap RefHolder {object, count};
// copying a handle adds a reference and releasing the last one destroys the
// object and the holder. Counts are plain integers: everything runs on one
// operating-system thread.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

template <class T>
struct RefHolder {
  using Element = std::remove_extent_t<T>;

  Element* object = nullptr;
  int32_t count = 1;

  explicit RefHolder(Element* o) : object(o) {}

  // One reference fewer. At 0 the object is destroyed (an array of T[] with
  // every element's destructor, a single object through delete, so classes
  // with a virtual destructor die through it), the holder is freed and 0 is
  // returned; otherwise the remaining count.
  int32_t Release() {
    if (--count > 0) return count;
    Destroy();
    return 0;
  }

 private:
  // Kept out of line: the last release is rare, and inlining the delete into
  // every handle operation only makes the compiler track freed holders along
  // paths the count rules out.
  [[gnu::noinline]] void Destroy() {
    Element* doomed = object;
    object = nullptr;
    if constexpr (std::is_array_v<T>) {
      delete[] doomed;
    } else {
      delete doomed;
    }
    delete this;
  }
};

template <class T>
struct SharedRef {
  using Element = std::remove_extent_t<T>;

  RefHolder<T>* holder = nullptr;

  SharedRef() = default;
  // Takes ownership of raw (allocated with new, or new[] for T[]).
  explicit SharedRef(Element* raw) { Reset(raw); }
  SharedRef(const SharedRef& other) : holder(other.holder) {
    if (holder) ++holder->count;
  }
  SharedRef(SharedRef&& other) noexcept : holder(other.holder) { other.holder = nullptr; }
  ~SharedRef() { Release(); }

  // The new reference is taken before the old one is released, so assigning
  // a handle that is only reachable through the object being released (or
  // the handle itself) never frees the block in between.
  SharedRef& operator=(const SharedRef& other) {
    RefHolder<T>* old = holder;
    holder = other.holder;
    if (holder) ++holder->count;
    if (old) old->Release();
    return *this;
  }
  SharedRef& operator=(SharedRef&& other) noexcept {
    if (this != &other) {
      RefHolder<T>* old = holder;
      holder = other.holder;
      other.holder = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  // Holds raw in a new holder with count 1 (null: empty). Handing in the
  // object already held changes nothing. When no holder can be allocated the
  // handle stays empty and raw is destroyed, since ownership was passed in.
  void Reset(Element* raw) {
    if (raw && holder && holder->object == raw) return;
    RefHolder<T>* fresh = nullptr;
    if (raw) {
      fresh = new (std::nothrow) RefHolder<T>(raw);
      if (!fresh) {
        if constexpr (std::is_array_v<T>) {
          delete[] raw;
        } else {
          delete raw;
        }
      }
    }
    RefHolder<T>* old = holder;
    holder = fresh;
    if (old) old->Release();
  }

  void Release() {
    RefHolder<T>* old = holder;
    holder = nullptr;
    if (old) old->Release();
  }

  Element* Get() const { return holder ? holder->object : nullptr; }
  // Number of handles sharing the holder (0 for an empty handle).
  int32_t RefCount() const { return holder ? holder->count : 0; }
  bool IsEmpty() const { return Get() == nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

  Element* operator->() const { return Get(); }
  Element& operator*() const { return *Get(); }
  Element& operator[](std::ptrdiff_t i) const
    requires std::is_array_v<T>
  {
    return Get()[i];
  }

  bool operator==(const SharedRef& other) const { return Get() == other.Get(); }
};
