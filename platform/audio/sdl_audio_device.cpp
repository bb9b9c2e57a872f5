// The real output: SDL pulls mixed samples from our mixer on its own thread.
#include <SDL.h>

#include "platform/audio/audio_device.h"

namespace platform {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override { Close(); }

  bool Open(int rate, int channels, int /*bits*/) override {
    Close();
    if (rate <= 0) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels == 2 ? 2 : 1);
    // About 23 ms at 22,050 Hz: short enough for prompt clicks.
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    auto mixer = std::make_unique<Mixer>(rate, want.channels);
    mixer_ = std::move(mixer);
    // No format changes allowed: SDL converts to what the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      mixer_.reset();
      Close();
      return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = std::string("SDL audio (") + (driver ? driver : "unknown") + "), " +
                   std::to_string(rate) + " Hz, " + std::to_string(want.channels) +
                   (want.channels == 2 ? " channels" : " channel");
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ != 0) {
      // Waits for a running callback, so the mixer can go afterwards.
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    mixer_.reset();
    if (subsystem_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }

  std::string Describe() const override { return description_; }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    Mixer* m = self->mixer_.get();
    if (!m) {
      SDL_memset(stream, 0, static_cast<size_t>(len));
      return;
    }
    int frames = len / (2 * m->Channels());
    m->Mix(reinterpret_cast<int16_t*>(stream), frames);
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::string description_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSystemAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace platform
