/*
 * Turns the bytes of a palette file into 256 colours, padding short input with opaque black.
 */
#include "graphics/video/palette_file.h"

#include "core/file.h"

void DecodePaletteFile(const uint8_t* data, size_t size, Colour out[256]) {
  // Bytes the file lacks keep the value of an opaque black entry.
  uint8_t bytes[kPaletteFileSize];
  for (size_t i = 0; i < kPaletteFileSize; ++i) bytes[i] = (i % 4 == 3) ? 255 : 0;
  size_t n = data ? (size < kPaletteFileSize ? size : kPaletteFileSize) : 0;
  // Padding works per byte: a 6-byte file gives entry 1 its red and green, with blue 0 and alpha
  // 255.
  for (size_t i = 0; i < n; ++i) bytes[i] = data[i];
  for (int i = 0; i < 256; ++i) out[i] = Colour{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
}

bool ReadPaletteFile(const char* path, Colour out[256]) {
  if (!path) return false;
  File file;
  if (!file.Open(path, "rb")) return false;
  uint8_t bytes[kPaletteFileSize];
  int got = 0;
  file.Read(bytes, static_cast<int>(sizeof bytes), &got);
  file.Close();
  // A read that yields nothing still succeeds, with an all-black palette.
  DecodePaletteFile(bytes, got > 0 ? static_cast<size_t>(got) : 0, out);
  return true;
}
