// Little-endian field readers over File for the model file. Every read says
// whether all its bytes came, and counts read from the file are checked
// against the bytes the file still holds before anything is allocated, so
// a corrupt count can neither exhaust memory nor read past the end.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/file.h"

namespace model_read {

inline bool Bytes(File* f, void* out, int size) {
  if (size == 0) return true;
  int got = 0;
  return f && f->Read(out, size, &got) && got == size;
}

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

inline uint32_t LeU32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline float LeF32(const uint8_t* b) {
  const uint32_t u = LeU32(b);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline bool U32(File* f, uint32_t* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = LeU32(b);
  return true;
}

inline bool I32(File* f, int32_t* v) {
  uint32_t u;
  if (!U32(f, &u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

inline bool F32(File* f, float* v) {
  uint8_t b[4];
  if (!Bytes(f, b, 4)) return false;
  *v = LeF32(b);
  return true;
}

// n float32 values in one read.
inline bool Floats(File* f, float* out, int n) {
  uint8_t b[64];
  while (n > 0) {
    const int chunk = n < 16 ? n : 16;
    if (!Bytes(f, b, 4 * chunk)) return false;
    for (int i = 0; i < chunk; ++i) out[i] = LeF32(b + 4 * i);
    out += chunk;
    n -= chunk;
  }
  return true;
}

// Bytes between the position and the end of the file; 0 when unknown.
inline int64_t Remaining(File* f) {
  if (!f) return 0;
  const int32_t here = f->Tell();
  const int32_t size = f->GetSize();
  if (here < 0 || size < 0 || size < here) return 0;
  return int64_t{size} - here;
}

// True when count records of at least recordBytes each can still be in the
// file.
inline bool Fits(File* f, int64_t count, int64_t recordBytes) {
  if (count < 0) return false;
  if (count == 0) return true;
  return count <= Remaining(f) / recordBytes;
}

// Moves past n bytes; false when the file holds fewer.
inline bool Skip(File* f, int64_t n) {
  if (n < 0 || n > Remaining(f)) return false;
  if (n == 0) return true;
  return f->Seek(f->Tell() + static_cast<int32_t>(n));
}

}  // namespace model_read
