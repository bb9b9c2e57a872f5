// The sound output without a device. Kept out of audio_device.h so that the
// drivers, which only know the device interface, never reach it, not even
// through a compiler's guess at the device's class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

// Mixes into memory on request; nothing is heard. Runs without a sound
// device use it; tests build their scripted devices on it (tests/support).
class HeadlessAudioDevice : public AudioDevice {
 public:
  bool Open(int rate, int channels, int bits) override;
  void Close() override;
  std::string Describe() const override { return "headless mixer"; }

  // Mixes frames of output (interleaved) and returns them; empty when closed.
  std::vector<int16_t> Render(int frames);
};

}  // namespace platform
