// Little-endian fields, the one way every file reader and writer of the
// engine turns bytes into numbers: from a byte block (Get...) or from an open
// File (the reads below). Every read says whether all its bytes came, so a
// truncated file ends the read instead of leaving fields undefined, and the
// counts a file holds can be checked against the bytes still in it (Fits)
// before anything is allocated for them.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/file.h"

namespace le {

// ---- from a byte block ----

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
// IEEE single precision, stored as its 32-bit pattern.
inline float GetF32(const uint8_t* p) {
  const uint32_t u = GetU32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// ---- from an open File ----

inline bool Bytes(File* f, void* out, int size) {
  if (size == 0) return true;
  int got = 0;
  return f && size > 0 && f->Read(out, size, &got) && got == size;
}

inline bool U8(File* f, uint8_t* v) { return Bytes(f, v, 1); }

inline bool U16(File* f, uint16_t* v) {
  uint8_t b[2];
  if (!Bytes(f, b, 2)) return false;
  *v = GetU16(b);
  return true;
}

inline bool I16(File* f, int16_t* v) {
  uint8_t b[2];
  if (!Bytes(f, b, 2)) return false;
  *v = GetI16(b);
  return true;
}

inline bool U32(File* f, uint32_t* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = GetU32(b);
  return true;
}

inline bool I32(File* f, int32_t* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = GetI32(b);
  return true;
}

inline bool F32(File* f, float* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = GetF32(b);
  return true;
}

// n float32 values.
inline bool Floats(File* f, float* out, int n) {
  uint8_t b[64];
  while (n > 0) {
    const int chunk = n < 16 ? n : 16;
    if (!Bytes(f, b, 4 * chunk)) return false;
    for (int i = 0; i < chunk; ++i) out[i] = GetF32(b + 4 * i);
    out += chunk;
    n -= chunk;
  }
  return true;
}

// Bytes between the position and the end of the file; 0 when unknown.
inline int64_t Remaining(File* f) {
  if (!f) return 0;
  const int64_t size = f->GetSize();
  const int64_t here = f->Tell();
  if (size < 0 || here < 0 || here > size) return 0;
  return size - here;
}

// True when count records of at least recordBytes each can still be in the
// file.
inline bool Fits(File* f, int64_t count, int64_t recordBytes) {
  if (count < 0) return false;
  if (count == 0) return true;
  return recordBytes > 0 && count <= Remaining(f) / recordBytes;
}

// Moves past n bytes; false when the file holds fewer. Short runs are read
// (finding the file's length seeks, which drops the stream's buffer); long
// ones are checked against the length and sought over.
inline bool Skip(File* f, int64_t n) {
  if (!f || n < 0) return false;
  constexpr int64_t kReadLimit = 4096;
  if (n > kReadLimit) {
    if (n > Remaining(f)) return false;
    return f->Seek(f->Tell() + static_cast<int32_t>(n));
  }
  uint8_t buf[256];
  while (n > 0) {
    const int chunk = n < 256 ? static_cast<int>(n) : 256;
    if (!Bytes(f, buf, chunk)) return false;
    n -= chunk;
  }
  return true;
}

// ---- to an open File ----

inline bool WriteU32(File* f, uint32_t v) {
  uint8_t b[4];
  PutU32(b, v);
  return f && f->Write(b, 4);
}

inline bool WriteF32(File* f, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return WriteU32(f, u);
}

}  // namespace le
