// The wanted output format, filled by the application before the sound
// driver starts.
#pragma once

#include <cstdint>

struct SoundInfo {
  enum : uint32_t {
    kExclusive = 1,    // exclusive access to the output device
    kStereo = 2,       // stereo output, else mono
    kKeepRunning = 4,  // keep the device's output running while idle
  };
  void* window = nullptr;
  uint32_t flags = 0;
  int32_t sampleRate = 22050;
  int32_t bitsPerSample = 16;
  int32_t voices = 8;  // at most SoundDriver::kMaxVoices
};
