// The engine's default sound driver: PCM WAV sounds decoded at load time,
// each play a voice sharing the loaded samples. It has no stream.
#pragma once

#include <memory>
#include <vector>

#include "core/array.h"
#include "platform/audio/audio_device.h"
#include "sound/sound_driver.h"
#include "sound/sound_entry.h"

class DirectSoundDriver : public SoundDriver {
 public:
  DirectSoundDriver();
  explicit DirectSoundDriver(std::unique_ptr<platform::AudioDevice> device);
  ~DirectSoundDriver() override;

  bool Init(SoundInfo* info) override;
  bool Restart(SoundInfo* info) override;
  void Shutdown() override;
  bool LoadSound(int id, File* source, bool loop, int priority, int volume, int pan) override;
  void UnloadSound(int id) override;
  bool PlaySound(int id, int priority, int volume, int pan) override;
  bool PlaySoundDefault(int id) override;
  bool IsSoundLoaded(int id) override;
  int32_t GetSoundCount() override;
  void SetSampleVolume(int v) override;
  void SetStreamVolume(int v) override;
  void* GetDirectSound() override;
  void ReserveSounds(int n) override;
  bool StopVoice(int voice) override;
  bool PauseVoice(int voice) override;
  bool ResumeVoice(int voice) override;
  bool IsVoicePlaying(int voice) override;
  bool IsVoicePaused(int voice) override;
  bool IsVoiceFree(int voice) override;

  // LoadSound from a WAV file image in memory.
  bool LoadSoundImage(int id, const uint8_t* image, size_t size, bool loop, int priority,
                      int volume, int pan);

  platform::AudioDevice* GetAudioDevice() { return device.get(); }
  const SoundEntry* GetEntry(int id) const;

  // 0-127 to hundredths of a decibel.
  static int32_t VolumeTable(int index);
  static int32_t PanTable(int index);
  // Gains of hundredths of a decibel (volume) and of a pan in them.
  static float AttenuationGain(int32_t centibels);
  static void PanGains(int32_t centibels, float* left, float* right);

 private:
  bool StoreSamples(int id, const WaveInfo& info, std::unique_ptr<uint8_t[]> samples, bool loop,
                    int priority, int volume, int pan);
  platform::Mixer* GetMixer() { return device ? device->GetMixer() : nullptr; }
  int Buffer(int voice) const { return ValidVoice(voice) && voice < voiceCount ? voiceBuffers[voice] : -1; }

  std::unique_ptr<platform::AudioDevice> device;
  int voiceBuffers[kMaxVoices];
  bool voiceLooping[kMaxVoices] = {};
  bool voicePaused[kMaxVoices] = {};
  Array<SoundEntry> sounds;  // indexed by sound id
};
