// Little-endian field access over File for the tile world's files. Every
// call reports whether all its bytes moved, so a short file ends a read.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/file.h"
#include "graphics/resources/resource_read.h"

namespace tile_io {

using resource_read::Bytes;
using resource_read::I32;
using resource_read::Remaining;
using resource_read::U16;
using resource_read::U32;
using resource_read::U8;

inline bool F32(File* f, float* v) {
  uint32_t u;
  if (!U32(f, &u)) return false;
  std::memcpy(v, &u, 4);
  return true;
}

inline bool PutU32(File* f, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return f->Write(b, 4);
}

inline bool PutF32(File* f, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return PutU32(f, u);
}

}  // namespace tile_io
