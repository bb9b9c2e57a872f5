// The output without a device, kept apart from the shared parts of the layer
// so that the program, which plays through SDL, links none of it.
#include "platform/audio/headless_audio_device.h"

namespace platform {

bool HeadlessAudioDevice::Open(int rate, int channels, int) {
  Close();
  if (rate <= 0) return false;
  mixer_ = std::make_unique<Mixer>(rate, channels == 2 ? 2 : 1);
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
