/*
 * Plays PCM sounds through the platform mixer. Loading parses a WAV into a clip kept in a table
 * indexed by sound id; playing pairs a driver voice from PickVoice with a mixer voice allocated
 * for that play, and voiceBuffers records the pairing until StopVoice undoes it. Volumes and pans
 * of 0-127 become hundredths of a decibel through lookup tables and then linear gains. Init has to
 * open the device and set voiceCount before a voice can be addressed.
 */
#include "sound/direct_sound_driver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sound/sound_file_io.h"

using platform::Mixer;
using State = platform::VoiceState;

namespace {

constexpr int kMaxSoundId = 1 << 20;

// Volume follows 2000 * log10(i / 127), so 64 gives -595, about half amplitude. Index 0 has no
// logarithm and is set to -10000, which AttenuationGain treats as silence.
struct Tables {
  std::array<int32_t, 128> volume;
  std::array<int32_t, 128> pan;
  Tables() {
    volume[0] = -10000;
    for (int i = 1; i < 127; ++i)
      volume[i] = static_cast<int32_t>(std::lround(2000.0 * std::log10(i / 127.0)));
    volume[127] = 0;
    // Rows other code and the pan table's range rely on.
    volume[1] = -4214;
    // The fixed rows must be in place before the pan loops, which copy them: pan[1] takes
    // volume[2], pan[2] takes volume[4] and pan[32] takes volume[64]. The formula alone differs
    // slightly for some rows; row 1 would be -4208 instead of -4214.
    volume[2] = -3607;
    volume[4] = -3005;
    volume[64] = -595;
    volume[126] = -7;
    pan[0] = -10000;
    for (int k = 1; k <= 63; ++k) pan[k] = volume[2 * k];
    pan[64] = 0;
    // Mirrors the left half with the sign turned: pan[96] = -pan[32] = 595. The loop ends at
    // pan[126] = -pan[2] = 3005, leaving the far right to be set by hand.
    for (int k = 1; k <= 62; ++k) pan[64 + k] = -pan[64 - k];
    pan[127] = 10000;
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

int32_t DirectSoundDriver::VolumeTable(int index) { return GetTables().volume[std::clamp(index, 0, 127)]; }
int32_t DirectSoundDriver::PanTable(int index) { return GetTables().pan[std::clamp(index, 0, 127)]; }

// Converts to a linear factor: -595 gives 10^(-0.2975), about 0.504. Positive input is held at 1,
// so this cannot amplify.
float DirectSoundDriver::AttenuationGain(int32_t cb) {
  if (cb <= -10000) return 0.0f;
  if (cb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, cb / 2000.0));
}

// Pan lowers the side turned away from and leaves the other at full gain: 595 gives left 0.504 and
// right 1, and -10000 silences the right.
void DirectSoundDriver::PanGains(int32_t cb, float* left, float* right) {
  *left = cb > 0 ? AttenuationGain(-cb) : 1.0f;
  *right = cb < 0 ? AttenuationGain(cb) : 1.0f;
}

DirectSoundDriver::DirectSoundDriver() : DirectSoundDriver(platform::CreateSystemAudioDevice()) {}

DirectSoundDriver::DirectSoundDriver(std::unique_ptr<platform::AudioDevice> dev)
    : device(std::move(dev)) {
  std::fill(std::begin(voiceBuffers), std::end(voiceBuffers), -1);
}

DirectSoundDriver::~DirectSoundDriver() { sounds.SetCapacity(0, 100); }

bool DirectSoundDriver::Init(SoundInfo* info) {
  if (!SoundDriver::Init(info)) return false;
  SoundInfo defaults;
  if (!info) info = &defaults;
  const int channels = (info->flags & SoundInfo::kStereo) ? 2 : 1;
  if (!device || !device->Open(info->sampleRate, channels, info->bitsPerSample)) {
    // Undoes the base Init that succeeded above, so a device that will not open leaves the driver
    // shut down.
    SoundDriver::Shutdown();
    return false;
  }
  // The voice table holds kMaxVoices; more are refused.
  voiceCount = std::clamp(info->voices, 0, static_cast<int>(kMaxVoices));
  // Resets the whole table, not just the first voiceCount rows, so a later Init with more voices
  // finds no stale handles.
  for (int v = 0; v < kMaxVoices; ++v) {
    voiceBuffers[v] = -1;
    voiceLooping[v] = voicePaused[v] = false;
    ClearVoice(v);
  }
  return true;
}

// Shutdown unloads the sounds too, so they must be loaded again afterwards.
bool DirectSoundDriver::Restart(SoundInfo* info) {
  Shutdown();
  return Init(info);
}

// Voices and sounds go first, while voiceCount is still set and the device open: Buffer returns -1
// once voiceCount is 0, and StopVoice could then no longer give mixer voices back.
void DirectSoundDriver::Shutdown() {
  StopAll();
  for (int id = 1; id < GetSoundCount(); ++id) UnloadSound(id);
  CloseStream();
  voiceCount = 0;
  sounds.SetCapacity(0, 100);
  if (device) device->Close();
  std::fill(std::begin(voiceBuffers), std::end(voiceBuffers), -1);
  SoundDriver::Shutdown();
}

// A non-null result means the id lies inside the table, not that a sound is loaded; an unloaded
// row has a null clip.
const SoundEntry* DirectSoundDriver::GetEntry(int id) const {
  if (id <= 0 || id >= sounds.Count()) return nullptr;
  return &sounds[id];
}

bool DirectSoundDriver::LoadSound(int id, File* source, bool loop, int priority, int volume,
                                  int pan) {
  if (id <= 0 || id > kMaxSoundId || !source) return false;
  WaveInfo info;
  // A failed parse yields null samples, which StoreSamples turns into a false result.
  std::unique_ptr<uint8_t[]> samples = ParseWave(source, &info);
  return StoreSamples(id, info, std::move(samples), loop, priority, volume, pan);
}

bool DirectSoundDriver::LoadSoundImage(int id, const uint8_t* image, size_t size, bool loop,
                                       int priority, int volume, int pan) {
  if (id <= 0 || id > kMaxSoundId) return false;
  MemoryWaveSource source(image, size);
  WaveInfo info;
  std::unique_ptr<uint8_t[]> samples = ParseWaveSource(source, &info);
  return StoreSamples(id, info, std::move(samples), loop, priority, volume, pan);
}

bool DirectSoundDriver::StoreSamples(int id, const WaveInfo& info,
                                     std::unique_ptr<uint8_t[]> samples, bool loop, int priority,
                                     int volume, int pan) {
  if (!samples) return false;
  // The static buffer: samples in the mixer's form, shared by every voice
  // that plays them.
  platform::AudioClipRef clip =
      platform::MakePcmClip(samples.get(), static_cast<size_t>(info.dataSize), info.channels,
                            info.sampleRate, info.bitsPerSample);
  samples.reset();
  if (!clip) return false;
  // Reached only once the new clip exists, so a failed load leaves the old sound in place.
  if (IsSoundLoaded(id)) UnloadSound(id);
  SoundEntry e;
  e.Init();
  e.SetDefaults(loop, priority, volume, pan);
  e.size = static_cast<uint32_t>(info.dataSize);
  e.clip = std::move(clip);
  sounds.At(id) = std::move(e);
  return true;
}

void DirectSoundDriver::UnloadSound(int id) {
  if (!IsSoundLoaded(id)) return;
  // Voices playing the sound are stopped before its clip is dropped. The row stays in the table,
  // and its null clip marks the id as unloaded.
  StopSound(id);
  SoundEntry& e = sounds[id];
  e.clip.reset();
  e.size = 0;
}

bool DirectSoundDriver::IsSoundLoaded(int id) {
  return id > 0 && id < GetSoundCount() && sounds[id].clip != nullptr;
}

int32_t DirectSoundDriver::GetSoundCount() { return sounds.Count(); }

bool DirectSoundDriver::PlaySound(int id, int priority, int volume, int pan) {
  if (!SamplesEnabled() || masterVolume == 0 || sampleVolume == 0 || volume == 0) return false;
  // A stale id is refused before a voice is taken from another sound.
  Mixer* m = GetMixer();
  if (!IsSoundLoaded(id) || !m) return false;
  const SoundEntry& e = sounds[id];
  const int v = PickVoice(priority);
  if (v < 0) return false;
  const int h = m->AllocVoice();
  if (h < 0) return false;
  // The mixer voice is not yet recorded in voiceBuffers, so on failure it must be freed here or
  // nothing could find it again.
  if (!m->SetClip(h, e.clip)) {
    m->FreeVoice(h);
    return false;
  }
  voiceBuffers[v] = h;
  float l, r;
  PanGains(PanTable(pan), &l, &r);
  m->SetPanGains(h, l, r);
  m->SetGain(h, AttenuationGain(VolumeTable(ScaleSampleVolume(volume))));
  voiceLooping[v] = e.IsLooped();
  // A loop count of 0 repeats without end; 1 plays once.
  m->SetLoopCount(h, voiceLooping[v] ? 0 : 1);
  m->Start(h);
  voiceSound[v] = id;
  voicePriority[v] = static_cast<int8_t>(priority);
  // Keeps the requested volume, not the scaled one, so SetSampleVolume can work out the gain
  // afresh. The int8_t limits it to 127.
  voiceVolume[v] = static_cast<int8_t>(volume);
  voicePaused[v] = false;
  return true;
}

bool DirectSoundDriver::PlaySoundDefault(int id) {
  if (!IsSoundLoaded(id)) return false;
  const SoundEntry& e = sounds[id];
  return PlaySound(id, e.Priority(), e.Volume(), e.Pan());
}

bool DirectSoundDriver::StopVoice(int voice) {
  const int h = Buffer(voice);
  if (h < 0) return false;
  if (Mixer* m = GetMixer()) {
    m->End(h);
    m->FreeVoice(h);
  }
  voiceBuffers[voice] = -1;
  voiceLooping[voice] = voicePaused[voice] = false;
  ClearVoice(voice);
  return true;
}

bool DirectSoundDriver::PauseVoice(int voice) {
  const int h = Buffer(voice);
  // IsVoicePlaying is false without a mixer, which is why GetMixer is used unchecked on the next
  // line.
  if (h < 0 || !IsVoicePlaying(voice)) return false;
  GetMixer()->Pause(h);
  voicePaused[voice] = true;
  return true;
}

bool DirectSoundDriver::ResumeVoice(int voice) {
  const int h = Buffer(voice);
  if (h < 0 || !IsVoicePaused(voice)) return false;
  Mixer* m = GetMixer();
  m->SetLoopCount(h, voiceLooping[voice] ? 0 : 1);
  m->Resume(h);
  voicePaused[voice] = false;
  return true;
}

bool DirectSoundDriver::IsVoicePlaying(int voice) {
  const int h = Buffer(voice);
  Mixer* m = GetMixer();
  if (h < 0 || !m || voicePaused[voice]) return false;
  // A position other than 0 counts as playing whatever the status says. IsVoiceFree applies the
  // same test in reverse, so an unpaused voice is either playing or free, not both.
  return m->PositionBytes(h) != 0 || m->Status(h) == State::Playing;
}

bool DirectSoundDriver::IsVoicePaused(int voice) { return Buffer(voice) >= 0 && voicePaused[voice]; }

bool DirectSoundDriver::IsVoiceFree(int voice) {
  const int h = Buffer(voice);
  Mixer* m = GetMixer();
  if (h < 0 || !m) return true;
  if (voicePaused[voice]) return false;
  if (m->PositionBytes(h) != 0) return false;
  return m->Status(h) != State::Playing;
}

void DirectSoundDriver::SetSampleVolume(int v) {
  // The base call comes first so that ScaleSampleVolume below works with the new level. While
  // muted, the voices' gains are left alone.
  SoundDriver::SetSampleVolume(v);
  Mixer* m = GetMixer();
  if (muted || !m) return;
  for (int i = 0; i < voiceCount; ++i)
    if (voiceBuffers[i] >= 0)
      m->SetGain(voiceBuffers[i], AttenuationGain(VolumeTable(ScaleSampleVolume(voiceVolume[i]))));
}

void DirectSoundDriver::SetStreamVolume(int v) { SoundDriver::SetStreamVolume(v); }

// The pointer is the AudioDevice itself, null until it is open.
void* DirectSoundDriver::GetDirectSound() { return device && device->IsOpen() ? device.get() : nullptr; }

void DirectSoundDriver::ReserveSounds(int n) {
  // Taking the larger of n and the current count keeps a small request from cutting off existing
  // rows.
  if (n > 0 && n <= kMaxSoundId) sounds.SetCapacity(std::max(n, sounds.Count()), 100);
}
