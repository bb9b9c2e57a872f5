// The headless sound output with what tests script and check: an Open that
// fails as a missing sound card would, a smaller voice table, and the format
// the last Open asked for.
#pragma once

#include "platform/audio/headless_audio_device.h"

namespace test_support {

class ScriptedAudioDevice : public platform::HeadlessAudioDevice {
 public:
  bool Open(int rate, int channels, int bits) override;

  // Makes the next Open fail, as a missing sound card would.
  void SetFailOpen(bool fail) { failOpen_ = fail; }
  // How many voices the next Open offers.
  void SetVoiceLimit(int n) { voiceLimit_ = n; }

  int OpenRate() const { return rate_; }
  int OpenChannels() const { return channels_; }
  int OpenBits() const { return bits_; }

 private:
  bool failOpen_ = false;
  int voiceLimit_ = platform::Mixer::kMaxVoices;
  int rate_ = 0, channels_ = 0, bits_ = 0;
};

}  // namespace test_support
