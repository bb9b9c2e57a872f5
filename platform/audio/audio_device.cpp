#include "platform/audio/audio_device.h"

namespace platform {

AudioDevice::~AudioDevice() = default;

bool HeadlessAudioDevice::Open(int rate, int channels, int bits) {
  Close();
  if (failOpen_ || rate <= 0) return false;
  rate_ = rate;
  channels_ = channels == 2 ? 2 : 1;
  bits_ = bits;
  mixer_ = std::make_unique<Mixer>(rate_, channels_);
  mixer_->SetVoiceLimit(voiceLimit_);
  return true;
}

void HeadlessAudioDevice::Close() { mixer_.reset(); }

std::vector<int16_t> HeadlessAudioDevice::Render(int frames) {
  std::vector<int16_t> out;
  if (!mixer_ || frames <= 0) return out;
  out.resize(static_cast<size_t>(frames) * mixer_->Channels());
  mixer_->Mix(out.data(), frames);
  return out;
}

}  // namespace platform
