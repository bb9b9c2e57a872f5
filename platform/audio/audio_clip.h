// Decoded sound data shared between the game side and the mixing thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Interleaved signed 16-bit samples. A clip never changes once made, so a
// voice may keep playing it after its owner dropped it.
struct AudioClip {
  int rate = 0;
  int channels = 0;
  // Bytes one frame took in the source data; loop blocks and cursor
  // positions are given in source bytes.
  int sourceFrameBytes = 0;
  std::vector<int16_t> samples;

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Longest clip we accept from outside data (10 minutes at 48 kHz stereo):
// a crafted header must not make us allocate without bound.
constexpr size_t kMaxClipFrames = 48000u * 600u;

// Unsigned 8-bit or signed little-endian 16-bit PCM, 1 or 2 channels,
// 1-192,000 Hz. Null for anything else. A trailing partial frame is dropped.
AudioClipRef MakePcmClip(const uint8_t* data, size_t bytes, int channels, int rate, int bits);

// A compressed sound image (MP3) decoded in full. Null when it does not decode.
AudioClipRef DecodeCompressedClip(const uint8_t* data, size_t size);

// Any sound file the decoder library knows (WAV, MP3, ...), for the music
// stream. Null when it does not open or decode.
AudioClipRef DecodeSoundFile(const char* path);

}  // namespace platform
