// The game's sound driver: whole sound files kept in memory (WAV images, and
// ".mp3" files kept compressed until played) on voices of our own mixer, plus
// one music stream.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "platform/audio/audio_device.h"
#include "sound/sound_driver.h"
#include "sound/sound_entry.h"

class MilesSoundDriver : public SoundDriver {
 public:
  // On the system's audio output.
  MilesSoundDriver();
  // On a given output (a headless one in tests).
  explicit MilesSoundDriver(std::unique_ptr<platform::AudioDevice> device);
  ~MilesSoundDriver() override;

  bool Init(SoundInfo* info) override;
  bool Restart(SoundInfo* info) override;
  void Update(SoundInfo* info) override;
  void Shutdown() override;
  bool LoadSound(int id, File* source, bool loop, int priority, int volume, int pan) override;
  void UnloadSound(int id) override;
  bool PlaySound(int id, int priority, int volume, int pan) override;
  bool PlaySoundDefault(int id) override;
  bool IsSoundLoaded(int id) override;
  int32_t GetSoundLength(int id) override;
  int32_t GetSoundTimeLeft(int id) override;
  int32_t GetSoundCount() override;
  bool OpenStream(const char* path) override;
  bool CloseStream() override;
  bool PlayStream(bool loop, int volume, int pan) override;
  bool PauseStream() override;
  bool ResumeStream() override;
  bool StopStream() override;
  bool IsStreamPlaying() override;
  bool IsStreamPaused() override;
  bool IsStreamStopped() override;
  bool PlaySoundLooped(int id, int loops, int loopStart, int loopEnd) override;
  bool PlayStreamLooped(int loops, int loopStart, int loopEnd, int volume, int pan) override;
  void SetSampleVolume(int v) override;
  void SetStreamVolume(int v) override;
  int32_t GetTimerDelay() override;
  void ApplyPreference(int32_t value) override;
  void Serve() override;
  void* GetDigitalDriver() override;
  void ReserveSounds(int n) override;
  bool StopVoice(int voice) override;
  bool PauseVoice(int voice) override;
  bool ResumeVoice(int voice) override;
  bool IsVoicePlaying(int voice) override;
  bool IsVoicePaused(int voice) override;
  bool IsVoiceFree(int voice) override;

  // LoadSound from a file image already in memory; extension is the file's
  // (with its dot), which tells a compressed sound.
  bool LoadSoundImage(int id, std::shared_ptr<uint8_t[]> image, uint32_t size,
                      const char* extension, bool loop, int priority, int volume, int pan);

  // The output the voices play on (for movie sound); null before Init.
  platform::AudioDevice* GetAudioDevice() { return device.get(); }
  // "Device: " and the output's description, set by Init.
  const std::string& GetDeviceText() const { return deviceText; }
  const SoundEntry* GetEntry(int id) const;

  // Gains of the 0-127 volume and pan scales.
  static float VolumeGain(int volume);
  static void PanGains(int pan, float* left, float* right);

 private:
  platform::Mixer* GetMixer() { return device ? device->GetMixer() : nullptr; }
  int Handle(int voice) const { return ValidVoice(voice) && voice < voiceCount ? samples[voice] : -1; }
  // The decoded sound of an entry, made at its first play; null when the
  // file image cannot be played.
  platform::AudioClipRef ClipFor(SoundEntry& e, bool asWave);
  bool StartVoice(int id, SoundEntry& e, const platform::AudioClipRef& clip, int priority,
                  int volume, int pan, bool endless, int loops, int loopStart, int loopEnd);
  platform::VoiceState StreamStatus();

  std::unique_ptr<platform::AudioDevice> device;
  int samples[kMaxVoices];
  bool stream = false;
  int32_t streamPaused = 0;
  Array<SoundEntry> sounds;  // indexed by sound id
  std::string deviceText;
};

extern uint32_t g_miles_serve_count;
