// Text in a shared character array: chars holds the text followed by its
// NUL, so chars.count is the length plus one. A string built from no text
// holds no block. Copies share the block; a write first detaches.
#pragma once

#include <cstdint>

#include "core/array.h"

class String {
 public:
  Array<char> chars;

  String() = default;
  String(const char* text) { Assign(text); }  // NOLINT: implicit on purpose
  String(const String& other) = default;
  virtual ~String();

  // Shares the other's block; the new reference is taken before the old one
  // is released, so self-assignment and shared blocks are safe.
  String& operator=(const String& other);
  String& operator=(const char* text) {
    Assign(text);
    return *this;
  }

  // A string without a block has length 0 (and a null CStr).
  int32_t Length() const { return chars.count > 0 ? chars.count - 1 : 0; }
  const char* CStr() const { return chars.count > 0 ? chars.Data() : nullptr; }
  bool IsEmpty() const { return Length() == 0; }

  // Replaces the text. A shared block is left to the other strings; null
  // releases the block. text may point into this string's own block.
  void Assign(const char* text);

  // Byte-for-byte equality; case counts. A string without a block equals "".
  bool operator==(const String& other) const;
  bool operator!=(const String& other) const { return !(*this == other); }
  // Byte-wise comparison as unsigned characters: negative, 0 or positive.
  int Compare(const String& other) const;

  // Removes n characters at pos (cut to the text's end). A block shared with
  // other strings is copied first so that they keep their text.
  void Erase(int32_t pos, int32_t n);
};
