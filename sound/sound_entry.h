// The drivers' record of one loaded sound.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

struct SoundEntry {
  enum : uint32_t { kCompressed = 1, kLoop = 2 };
  // bit 0 compressed, bit 1 loop, bits 2-9 priority, 10-17 volume,
  // 18-25 pan (signed 8-bit values)
  uint32_t flags = 0;
  uint32_t size = 0;
  // The file image (Miles driver) or the sample data (DirectSound driver);
  // null = no sound.
  std::shared_ptr<uint8_t[]> data;
  // Decoded form, made at the first play and shared with the voices.
  platform::AudioClipRef clip;

  void Init();
  void SetDefaults(bool loop, int priority, int volume, int pan);
  bool IsCompressed() const { return flags & kCompressed; }
  bool IsLooped() const { return flags & kLoop; }
  int Priority() const { return static_cast<int8_t>(flags >> 2); }
  int Volume() const { return static_cast<int8_t>(flags >> 10); }
  int Pan() const { return static_cast<int8_t>(flags >> 18); }
};

inline void SoundEntry::Init() {
  data.reset();
  clip.reset();
  size = 0;
  flags = 0;
  SetDefaults(false, 0, 127, 64);
}

inline void SoundEntry::SetDefaults(bool loop, int priority, int volume, int pan) {
  flags = (flags & kCompressed) | (loop ? static_cast<uint32_t>(kLoop) : 0u) | (static_cast<uint32_t>(priority) & 0xFF) << 2 |
          (static_cast<uint32_t>(volume) & 0xFF) << 10 | (static_cast<uint32_t>(pan) & 0xFF) << 18;
}
