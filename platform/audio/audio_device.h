// Sound output: a mixer feeding either the real output (SDL audio) or a
// memory buffer that is filled only when asked (runs without a device).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform {

class AudioDevice {
 public:
  virtual ~AudioDevice();
  // Opens the output at rate Hz, 1 or 2 channels. Mixing is always 16-bit;
  // bits is accepted for the record. False when the output cannot start.
  virtual bool Open(int rate, int channels, int bits) = 0;
  // Stops mixing and drops every voice and clip. Safe to call twice.
  virtual void Close() = 0;
  virtual std::string Describe() const = 0;
  bool IsOpen() const { return mixer_ != nullptr; }
  // Null while closed.
  Mixer* GetMixer() { return mixer_.get(); }

 protected:
  std::unique_ptr<Mixer> mixer_;
};

// The default output device through SDL's audio subsystem.
std::unique_ptr<AudioDevice> CreateSystemAudioDevice();

}  // namespace platform
