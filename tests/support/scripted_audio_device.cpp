/*
 * Opens the headless audio output, or fails on request, and remembers the format asked for.
 */
#include "support/scripted_audio_device.h"

namespace test_support {

bool ScriptedAudioDevice::Open(int rate, int channels, int bits) {
  if (failOpen_) {
    // A failed reopen must not leave an earlier output open.
    Close();
    return false;
  }
  if (!HeadlessAudioDevice::Open(rate, channels, bits)) return false;
  rate_ = rate;
  channels_ = channels == 2 ? 2 : 1;
  bits_ = bits;
  GetMixer()->SetVoiceLimit(voiceLimit_);
  return true;
}

}  // namespace test_support
