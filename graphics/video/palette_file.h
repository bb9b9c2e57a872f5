// Palette files: 256 entries of {red, green, blue, alpha}, 1,024 bytes, no
// header. A shorter file leaves the missing entries opaque black; bytes after
// the first 1,024 are not read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"

constexpr size_t kPaletteFileSize = 1024;

// Fills out[256] from the bytes of a palette file.
void DecodePaletteFile(const uint8_t* data, size_t size, Colour out[256]);

// Reads the palette file at path into out[256]; false when it does not open.
bool ReadPaletteFile(const char* path, Colour out[256]);
