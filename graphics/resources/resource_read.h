// The stored names of the animation and font files (cel picture files,
// glyph animations), read with the engine's little-endian fields.
#pragma once

#include "core/file.h"
#include "core/le_fields.h"

namespace resource_read {

enum class NameResult { kOk, kEmpty, kTooLong, kBad };

// Reads a stored name of `length` characters and its terminator into out
// (capacity `capacity`). A length of 0 has no bytes; a negative one is bad
// data; a name that does not fit is read past and reported as too long.
inline NameResult Name(File* f, int length, char* out, int capacity) {
  out[0] = 0;
  if (length == 0) return NameResult::kEmpty;
  if (length < 0) return NameResult::kBad;
  if (length + 1 > capacity) {
    return le::Skip(f, length + 1) ? NameResult::kTooLong : NameResult::kBad;
  }
  if (!le::Bytes(f, out, length + 1)) return NameResult::kBad;
  out[length] = 0;  // the stored terminator is not trusted
  return NameResult::kOk;
}

}  // namespace resource_read
