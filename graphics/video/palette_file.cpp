#include "graphics/video/palette_file.h"

#include <cstdio>

void DecodePaletteFile(const uint8_t* data, size_t size, Colour out[256]) {
  // Bytes the file lacks keep the value of an opaque black entry.
  uint8_t bytes[kPaletteFileSize];
  for (size_t i = 0; i < kPaletteFileSize; ++i) bytes[i] = (i % 4 == 3) ? 255 : 0;
  size_t n = data ? (size < kPaletteFileSize ? size : kPaletteFileSize) : 0;
  for (size_t i = 0; i < n; ++i) bytes[i] = data[i];
  for (int i = 0; i < 256; ++i) out[i] = Colour{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
}

bool ReadPaletteFile(const char* path, Colour out[256]) {
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t bytes[kPaletteFileSize];
  size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  DecodePaletteFile(bytes, got, out);
  return true;
}
