// The drivers' file access, kept in one place.
#pragma once

#include <cstdint>
#include <memory>

class File;
struct WaveInfo;

namespace sound_io {

// Reads the whole open file; false when it cannot be read in full.
bool ReadWholeFile(File* file, std::shared_ptr<uint8_t[]>* data, uint32_t* size);

// The open file's extension with its dot ("" when none).
const char* Extension(File* file);

std::unique_ptr<uint8_t[]> ParseWaveFile(File* file, WaveInfo* info);

}  // namespace sound_io
