// Little-endian field readers over File for the animation and font readers.
// Every read reports whether all its bytes came, so a truncated file ends
// the read instead of leaving fields undefined.
#pragma once

#include <cstdint>

#include "core/file.h"

namespace resource_read {

inline bool Bytes(File* f, void* out, int size) {
  int got = 0;
  return f->Read(out, size, &got) && got == size;
}

inline bool U8(File* f, uint8_t* v) { return Bytes(f, v, 1); }

inline bool U16(File* f, uint16_t* v) {
  uint8_t b[2];
  if (!Bytes(f, b, 2)) return false;
  *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

inline bool I16(File* f, int16_t* v) {
  uint16_t u;
  if (!U16(f, &u)) return false;
  *v = static_cast<int16_t>(u);
  return true;
}

inline bool U32(File* f, uint32_t* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

inline bool I32(File* f, int32_t* v) {
  uint32_t u;
  if (!U32(f, &u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

// Skips n bytes by reading them, so that a skip past the end is noticed.
inline bool Skip(File* f, int n) {
  uint8_t buf[256];
  while (n > 0) {
    int chunk = n < 256 ? n : 256;
    if (!Bytes(f, buf, chunk)) return false;
    n -= chunk;
  }
  return true;
}

// Bytes left between the position and the end of the file (0 when unknown).
inline int64_t Remaining(File* f) {
  int64_t size = f->GetSize();
  int64_t pos = f->Tell();
  if (size < 0 || pos < 0 || pos > size) return 0;
  return size - pos;
}

}  // namespace resource_read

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
    return Skip(f, length + 1) ? NameResult::kTooLong : NameResult::kBad;
  }
  if (!Bytes(f, out, length + 1)) return NameResult::kBad;
  out[length] = 0;  // the stored terminator is not trusted
  return NameResult::kOk;
}

}  // namespace resource_read
