/*
 * Plays WAV and MP3 sounds and one stream through the platform mixer. Loading keeps the file image
 * in memory, and ClipFor decodes it on first play and caches the clip. Init allocates the mixer
 * voices once and they are reused for play after play until Shutdown, with pause and finish states
 * read from the mixer instead of kept here. The stream has a mixer slot of its own: OpenStream
 * decodes a file into it, PlayStream or PlayStreamLooped starts it, and CloseStream empties it.
 */
#include "sound/miles_sound_driver.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sound/sound_file_io.h"

using platform::Mixer;
using State = platform::VoiceState;

uint32_t g_miles_serve_count = 0;

namespace {

// Ids far beyond any table the game builds are refused rather than grown to.
constexpr int kMaxSoundId = 1 << 20;

// Expects the dot, in either case of letters: ".MP3" matches, "mp3" fails on length. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool IsMp3Extension(const char* ext) {
  static const char kMp3[] = ".mp3";
  if (std::strlen(ext) != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(ext[i])) != kMp3[i]) return false;
  return true;
}

}  // namespace

MilesSoundDriver::MilesSoundDriver() : MilesSoundDriver(platform::CreateSystemAudioDevice()) {}

MilesSoundDriver::MilesSoundDriver(std::unique_ptr<platform::AudioDevice> dev)
    : device(std::move(dev)) {
  std::fill(std::begin(samples), std::end(samples), -1);
}

MilesSoundDriver::~MilesSoundDriver() { sounds.SetCapacity(0, 100); }

// Linear in amplitude, without the decibel table of DirectSoundDriver: 64 gives 64/127, about
// 0.504.
float MilesSoundDriver::VolumeGain(int volume) {
  return static_cast<float>(std::clamp(volume, 0, 127)) / 127.0f;
}

// 64 is the centre, with both sides at 1. Pan 32 gives right 0.5; pan 96 gives left 31/63, about
// 0.49. The divisors differ because there are 64 steps below the centre and 63 above it, so both
// ends reach exactly 0.
void MilesSoundDriver::PanGains(int pan, float* left, float* right) {
  pan = std::clamp(pan, 0, 127);
  *left = pan <= 64 ? 1.0f : static_cast<float>(127 - pan) / 63.0f;
  *right = pan >= 64 ? 1.0f : static_cast<float>(pan) / 64.0f;
}

bool MilesSoundDriver::Init(SoundInfo* info) {
  if (!SoundDriver::Init(info)) return false;
  paused = false;
  SoundInfo defaults;
  if (!info) info = &defaults;
  if (!device) return false;
  const int channels = (info->flags & SoundInfo::kStereo) ? 2 : 1;
  // A second attempt stands in for the fallback output device.
  if (!device->Open(info->sampleRate, channels, info->bitsPerSample) &&
      !device->Open(info->sampleRate, channels, info->bitsPerSample)) {
    // Drops the text of an earlier successful open, so it cannot describe a device that is not in
    // use.
    deviceText.clear();
    return false;
  }
  deviceText = "Device: " + device->Describe();
  Mixer* m = GetMixer();
  // The voice table holds kMaxVoices; more are refused.
  const int wanted = std::clamp(info->voices, 0, static_cast<int>(kMaxVoices));
  voiceCount = 0;
  for (int v = 0; v < wanted; ++v) {
    int h = m->AllocVoice();
    // The mixer may grant fewer voices than wanted. voiceCount then holds the number obtained, so
    // every row below it has a valid handle.
    if (h < 0) break;
    samples[v] = h;
    voiceCount = v + 1;
  }
  sounds.SetCapacity(0, 100);
  return true;
}

// Loaded sounds do not survive this, since Shutdown unloads every id.
bool MilesSoundDriver::Restart(SoundInfo* info) {
  Shutdown();
  return Init(info);
}

void MilesSoundDriver::Update(SoundInfo*) {
  ProcessCommands();
  // Serve runs on calls 0, 4, 8 and so on, while queued commands are processed on every call. The
  // counter is global, so several drivers would share it; wrapping at 2^32, a multiple of 4, keeps
  // the rhythm.
  if (g_miles_serve_count % 4 == 0) Serve();
  ++g_miles_serve_count;
}

// voiceCount is cleared late because it bounds the loop that gives the mixer voices back. The
// stream is closed before the device, as CloseStream still resets the mixer's stream slot.
void MilesSoundDriver::Shutdown() {
  StopAll();
  if (Mixer* m = GetMixer())
    for (int v = 0; v < voiceCount; ++v) m->FreeVoice(samples[v]);
  std::fill(std::begin(samples), std::end(samples), -1);
  for (int id = 1; id < GetSoundCount(); ++id) UnloadSound(id);
  CloseStream();
  if (device) device->Close();
  voiceCount = 0;
  sounds.SetCapacity(0, 100);
  SoundDriver::Shutdown();
}

const SoundEntry* MilesSoundDriver::GetEntry(int id) const {
  if (id <= 0 || id >= sounds.Count()) return nullptr;
  return &sounds[id];
}

bool MilesSoundDriver::LoadSound(int id, File* source, bool loop, int priority, int volume, int pan) {
  if (id <= 0 || id > kMaxSoundId || !source) return false;
  std::shared_ptr<uint8_t[]> image;
  uint32_t size = 0;
  if (!sound_io::ReadWholeFile(source, &image, &size)) return false;
  // The extension goes along because it decides whether an image that is not a WAV is accepted.
  return LoadSoundImage(id, std::move(image), size, sound_io::Extension(source), loop, priority,
                        volume, pan);
}

bool MilesSoundDriver::LoadSoundImage(int id, std::shared_ptr<uint8_t[]> image, uint32_t size,
                                      const char* extension, bool loop, int priority, int volume,
                                      int pan) {
  if (id <= 0 || id > kMaxSoundId || !image || size == 0) return false;
  SoundEntry e;
  e.Init();
  e.SetDefaults(loop, priority, volume, pan);
  e.data = std::move(image);
  e.size = size;
  // Checks the WAV header without decoding. Anything else must carry the .mp3 extension, and a
  // null extension counts as empty and is refused. An MP3 that cannot be decoded therefore loads
  // here and fails later, when PlaySound gets no clip.
  if (!GetWaveImageInfo(e.data.get(), e.size, nullptr)) {
    if (!IsMp3Extension(extension ? extension : "")) return false;
    e.flags |= SoundEntry::kCompressed;
  }
  // The new image has passed its checks by now, so a refused one leaves the old sound loaded.
  if (IsSoundLoaded(id)) UnloadSound(id);
  sounds.At(id) = std::move(e);
  return true;
}

// Tests the file image, not the clip, which stays null until the first play.
bool MilesSoundDriver::IsSoundLoaded(int id) {
  return id > 0 && id < GetSoundCount() && sounds[id].data != nullptr;
}

void MilesSoundDriver::UnloadSound(int id) {
  if (!IsSoundLoaded(id)) return;
  // Stops the sound's voices before its image and decoded clip are released.
  StopSound(id);
  SoundEntry& e = sounds[id];
  e.data.reset();
  e.clip.reset();
  e.size = 0;
}

int32_t MilesSoundDriver::GetSoundCount() { return sounds.Count(); }

// Returns the cached clip or builds it now. A failure is not remembered, so the next play tries
// again.
platform::AudioClipRef MilesSoundDriver::ClipFor(SoundEntry& e, bool asWave) {
  if (!e.data) return nullptr;
  if (e.IsCompressed()) {
    if (asWave) return nullptr;  // the looped play takes WAV images only
    if (!e.clip) e.clip = platform::DecodeCompressedClip(e.data.get(), e.size);
    return e.clip;
  }
  if (!e.clip) {
    WaveImageInfo w;
    // Format tag 1 is uncompressed PCM. A WAV of another format passes loading but gets no clip
    // here.
    if (!GetWaveImageInfo(e.data.get(), e.size, &w) || w.formatTag != 1) return nullptr;
    e.clip = platform::MakePcmClip(e.data.get() + w.dataOffset, w.dataSize, w.channels,
                                   w.sampleRate, w.bitsPerSample);
  }
  return e.clip;
}

// The common end of PlaySound and PlaySoundLooped. `endless` overrides `loops`; a negative `loops`
// sets no count at all, and a block of 0 to -1 sets no loop block.
bool MilesSoundDriver::StartVoice(int id, SoundEntry& e, const platform::AudioClipRef& clip,
                                  int priority, int volume, int pan, bool endless, int loops,
                                  int loopStart, int loopEnd) {
  (void)e;
  const int v = PickVoice(priority);
  if (v < 0) return false;
  Mixer* m = GetMixer();
  const int h = samples[v];
  // The voice still carries the settings of its last sound. Some choices below set nothing, such
  // as pan 64 or loops -1, so they rely on this reset to keep an earlier pan or loop block from
  // leaking in.
  m->Reset(h);
  if (!m->SetClip(h, clip)) return false;
  if (endless) {
    m->SetLoopCount(h, 0);
  } else if (loops >= 0) {
    m->SetLoopCount(h, loops);
    if (loopStart != 0 || loopEnd != -1) m->SetLoopBlock(h, loopStart, loopEnd);
  }
  // Both the requested volume and the driver's sample level count, and the gain is set before
  // Start so the sound does not begin at the wrong loudness.
  m->SetGain(h, VolumeGain(ScaleSampleVolume(volume)));
  if (pan != 64) {
    float l, r;
    PanGains(pan, &l, &r);
    m->SetPanGains(h, l, r);
  }
  m->Start(h);
  voiceSound[v] = id;
  voicePriority[v] = static_cast<int8_t>(priority);
  // Holds the volume before scaling, which SetSampleVolume needs to recompute the gain; int8_t
  // leaves room for 0-127.
  voiceVolume[v] = static_cast<int8_t>(volume);
  return true;
}

bool MilesSoundDriver::PlaySound(int id, int priority, int volume, int pan) {
  // A play that would be silent is turned away at once, so it does not take a voice from an
  // audible sound.
  if (!SamplesEnabled() || masterVolume == 0 || sampleVolume == 0 || volume == 0) return false;
  // A stale id (unloaded after its play was queued) or a sound that cannot
  // be decoded is refused before a voice is taken from another sound.
  if (!IsSoundLoaded(id) || !GetMixer()) return false;
  SoundEntry& e = sounds[id];
  platform::AudioClipRef clip = ClipFor(e, false);
  if (!clip) return false;
  return StartVoice(id, e, clip, priority, volume, pan, e.IsLooped(), -1, 0, -1);
}

bool MilesSoundDriver::PlaySoundDefault(int id) {
  if (!IsSoundLoaded(id)) return false;
  const SoundEntry& e = sounds[id];
  return PlaySound(id, e.Priority(), e.Volume(), e.Pan());
}

// Compressed sounds are refused through ClipFor. A negative `loops` becomes 0, which the mixer
// repeats without end. The zero-volume test of PlaySound is not made, so a silent play still
// occupies a voice.
bool MilesSoundDriver::PlaySoundLooped(int id, int loops, int loopStart, int loopEnd) {
  if (!SamplesEnabled()) return false;
  if (!IsSoundLoaded(id) || !GetMixer()) return false;
  SoundEntry& e = sounds[id];
  platform::AudioClipRef clip = ClipFor(e, true);
  if (!clip) return false;
  return StartVoice(id, e, clip, e.Priority(), e.Volume(), e.Pan(), false, std::max(loops, 0),
                    loopStart, loopEnd);
}

int32_t MilesSoundDriver::GetSoundLength(int id) {
  if (!IsSoundLoaded(id)) return 0;
  const SoundEntry& e = sounds[id];
  WaveImageInfo w;
  if (!GetWaveImageInfo(e.data.get(), e.size, &w) || w.sampleRate <= 0) return 0;
  // Microseconds: 44100 samples at 22050 per second give 2000000. The product needs 64 bits, and
  // the result is capped at INT32_MAX, about 35 minutes. MP3 sounds have no WAV header and report
  // 0.
  int64_t us = static_cast<int64_t>(w.Samples()) * 1000000 / w.sampleRate;
  return static_cast<int32_t>(std::min<int64_t>(us, INT32_MAX));
}

int32_t MilesSoundDriver::GetSoundTimeLeft(int id) {
  Mixer* m = GetMixer();
  if (!m || id <= 0) return 0;
  for (int v = 0; v < voiceCount; ++v) {
    if (voiceSound[v] != id) continue;
    // The first voice holding this id decides the answer, even if a later voice plays the same
    // sound.
    if (m->Status(samples[v]) == State::Done) return 0;
    int32_t total = 0, current = 0;
    m->PositionMs(samples[v], &total, &current);
    // Milliseconds to microseconds: 1500 total at position 400 leaves 1100000.
    return (total - current) * 1000;
  }
  return 0;
}

// Ends the sound but keeps the mixer voice, which belongs to this row until Shutdown.
bool MilesSoundDriver::StopVoice(int voice) {
  int h = Handle(voice);
  if (h < 0 || !GetMixer()) return false;
  GetMixer()->End(h);
  ClearVoice(voice);
  return true;
}

bool MilesSoundDriver::PauseVoice(int voice) {
  int h = Handle(voice);
  if (h < 0 || !GetMixer() || GetMixer()->Status(h) != State::Playing) return false;
  GetMixer()->Pause(h);
  return true;
}

bool MilesSoundDriver::ResumeVoice(int voice) {
  int h = Handle(voice);
  if (h < 0 || !GetMixer() || GetMixer()->Status(h) != State::Paused) return false;
  GetMixer()->Resume(h);
  return true;
}

bool MilesSoundDriver::IsVoicePlaying(int voice) {
  int h = Handle(voice);
  return h >= 0 && GetMixer() && GetMixer()->Status(h) == State::Playing;
}

bool MilesSoundDriver::IsVoicePaused(int voice) {
  int h = Handle(voice);
  return h >= 0 && GetMixer() && GetMixer()->Status(h) == State::Paused;
}

bool MilesSoundDriver::IsVoiceFree(int voice) {
  int h = Handle(voice);
  if (h < 0 || !GetMixer()) return true;
  // A paused voice is not Done, so it does not count as free.
  return GetMixer()->Status(h) == State::Done;
}

void MilesSoundDriver::SetSampleVolume(int v) {
  SoundDriver::SetSampleVolume(v);
  if (muted || !GetMixer()) return;
  // Idle voices are set as well, which does no harm: StartVoice sets the gain again before
  // starting.
  for (int i = 0; i < voiceCount; ++i)
    GetMixer()->SetGain(samples[i], VolumeGain(ScaleSampleVolume(voiceVolume[i])));
}

void MilesSoundDriver::SetStreamVolume(int v) {
  SoundDriver::SetStreamVolume(v);
  if (muted || !stream || !GetMixer()) return;
  // Rescales the volume last asked of PlayStream, so the stream follows the new level while it
  // plays.
  GetMixer()->SetGain(Mixer::kStreamSlot, VolumeGain(ScaleStreamVolume(streamRequestVolume)));
}

int32_t MilesSoundDriver::GetTimerDelay() { return 0; }
void MilesSoundDriver::ApplyPreference(int32_t) {}
// Mixing runs in the output's own callback; nothing needs serving.
void MilesSoundDriver::Serve() {}
// Hands out the AudioDevice itself, or null while it is closed.
void* MilesSoundDriver::GetDigitalDriver() { return device && device->IsOpen() ? device.get() : nullptr; }

void MilesSoundDriver::ReserveSounds(int n) {
  if (n > 0 && n <= kMaxSoundId) sounds.SetCapacity(std::max(n, sounds.Count()), 100);
}

State MilesSoundDriver::StreamStatus() {
  // Done also stands for no stream or no mixer. Callers that see Playing or Paused can therefore
  // use GetMixer unchecked.
  if (!stream || !GetMixer()) return State::Done;
  return GetMixer()->Status(Mixer::kStreamSlot);
}

bool MilesSoundDriver::OpenStream(const char* path) {
  streamPaused = 0;
  // The old stream is closed even if the new path turns out to be null or cannot be decoded.
  if (stream) CloseStream();
  Mixer* m = GetMixer();
  if (!path || !m) return false;
  // Decodes the file into one clip up front; nothing is heard until a play call.
  platform::AudioClipRef clip = platform::DecodeSoundFile(path);
  m->Reset(Mixer::kStreamSlot);
  stream = clip && m->SetClip(Mixer::kStreamSlot, clip);
  return stream;
}

bool MilesSoundDriver::CloseStream() {
  streamPaused = 0;
  if (stream) {
    // Must come before `stream` is cleared, because StopStream does nothing to the mixer without
    // it.
    StopStream();
    if (Mixer* m = GetMixer()) m->Reset(Mixer::kStreamSlot);
    stream = false;
  }
  return true;
}

bool MilesSoundDriver::PlayStream(bool loop, int volume, int pan) {
  if (!stream || !StreamEnabled() || !GetMixer()) return false;
  Mixer* m = GetMixer();
  streamPaused = 0;
  m->SetLoopCount(Mixer::kStreamSlot, loop ? 0 : 1);
  streamRequestVolume = static_cast<int8_t>(volume);
  m->SetGain(Mixer::kStreamSlot, VolumeGain(ScaleStreamVolume(volume)));
  float l = 1, r = 1;
  if (pan != 64) PanGains(pan, &l, &r);
  // Set even for the centre pan, unlike in StartVoice: the slot is not reset between plays, so an
  // earlier pan would otherwise remain.
  m->SetPanGains(Mixer::kStreamSlot, l, r);
  m->Start(Mixer::kStreamSlot);
  return true;
}

bool MilesSoundDriver::PlayStreamLooped(int loops, int loopStart, int loopEnd, int volume, int pan) {
  if (!stream || !StreamEnabled() || !GetMixer()) return false;
  Mixer* m = GetMixer();
  streamPaused = 0;
  m->SetLoopCount(Mixer::kStreamSlot, std::max(loops, 0));
  if (loopStart != 0 || loopEnd != -1) m->SetLoopBlock(Mixer::kStreamSlot, loopStart, loopEnd);
  // Scales by (level + 1) / 128: at level 127 a volume of 100 stays 100, at level 63 it becomes
  // 50.
  m->SetGain(Mixer::kStreamSlot, VolumeGain(((streamVolume + 1) * volume) >> 7));
  float l = 1, r = 1;
  if (pan != 64) PanGains(pan, &l, &r);
  m->SetPanGains(Mixer::kStreamSlot, l, r);
  m->Start(Mixer::kStreamSlot);
  return true;
}

bool MilesSoundDriver::PauseStream() {
  if (StreamStatus() == State::Playing) {
    GetMixer()->Pause(Mixer::kStreamSlot);
    streamPaused = 1;
  }
  return true;
}

bool MilesSoundDriver::ResumeStream() {
  // The flag separates a pause from a stop. StopStream also pauses the mixer slot but clears
  // streamPaused, so resuming does not restart a stopped stream.
  if (StreamStatus() == State::Paused && streamPaused) {
    GetMixer()->Resume(Mixer::kStreamSlot);
    streamPaused = 0;
  }
  return true;
}

// Stopping is a pause plus a rewind to 0; the clip stays in the slot, so the stream can be played
// again without reopening.
bool MilesSoundDriver::StopStream() {
  streamPaused = 0;
  if (stream && GetMixer()) {
    GetMixer()->Pause(Mixer::kStreamSlot);
    GetMixer()->SetPosition(Mixer::kStreamSlot, 0);
  }
  return true;
}

bool MilesSoundDriver::IsStreamPlaying() { return StreamStatus() == State::Playing; }
bool MilesSoundDriver::IsStreamPaused() { return streamPaused != 0; }
// Relies on the flag too, since the mixer's status alone cannot tell a stopped stream from a
// paused one.
bool MilesSoundDriver::IsStreamStopped() { return !streamPaused && StreamStatus() != State::Playing; }
