// MP3 sounds: mono or stereo 16-bit PCM encoded with FFmpeg's MP3 encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wtbuild {

// False (and out untouched) when the installed FFmpeg has no MP3 encoder.
bool EncodeMp3(const int16_t* samples, size_t frames, int channels, int rate,
               std::vector<uint8_t>* out);

}  // namespace wtbuild
