/*
 * Holds what sound drivers share: a ring of queued commands, the table of what each voice plays,
 * volume scaling, and the pointer to the current driver. Requests are queued at any time and run
 * in Update through virtual methods, which here behave like a silent device and which a real
 * driver overrides. Each update also unloads idle sounds with low ids. Init makes a driver
 * current, and Shutdown or destruction withdraws it.
 */
#include "sound/sound_driver.h"

#include <cstring>

#include "core/file.h"
#include "sound/sound_file_io.h"

SoundDriver* g_sound_driver = nullptr;
// The sweep position is shared by all drivers and starts at 1, so id 0 is never swept.
int32_t g_sound_gc_cursor = 1;

SoundDriver::SoundDriver() = default;

SoundDriver::~SoundDriver() {
  // Only the current driver clears the pointer, so destroying an old one does not disturb a newer
  // one that has taken over.
  if (g_sound_driver == this) g_sound_driver = nullptr;
}

bool SoundDriver::Init(SoundInfo*) {
  paused = false;
  enabled[0] = enabled[1] = enabled[2] = 1;
  g_sound_driver = this;
  return true;
}

bool SoundDriver::Restart(SoundInfo*) {
  EmptyRing();
  return true;
}

void SoundDriver::Update(SoundInfo*) { ProcessCommands(); }
void SoundDriver::Idle(SoundInfo*) {}

void SoundDriver::Shutdown() {
  EmptyRing();
  if (g_sound_driver == this) g_sound_driver = nullptr;
}

// The defaults let a game run without sound: loads succeed, plays fail, voices are free and the
// stream is stopped. The base Update still runs commands and the sweep against them.
bool SoundDriver::LoadSound(int, File*, bool, int, int, int) { return true; }
void SoundDriver::UnloadSound(int) {}
bool SoundDriver::PlaySound(int, int, int, int) { return false; }
bool SoundDriver::PlaySoundDefault(int) { return false; }
bool SoundDriver::IsSoundLoaded(int) { return true; }
int32_t SoundDriver::GetSoundLength(int) { return 0; }
int32_t SoundDriver::GetSoundTimeLeft(int) { return 0; }
int32_t SoundDriver::GetSoundCount() { return 0; }
bool SoundDriver::OpenStream(const char*) { return false; }
bool SoundDriver::CloseStream() { return false; }
bool SoundDriver::PlayStream(bool, int, int) { return false; }
bool SoundDriver::PauseStream() { return false; }
bool SoundDriver::ResumeStream() { return false; }
bool SoundDriver::StopStream() { return false; }
bool SoundDriver::IsStreamPlaying() { return false; }
bool SoundDriver::IsStreamPaused() { return false; }
bool SoundDriver::IsStreamStopped() { return true; }
bool SoundDriver::PlaySoundLooped(int, int, int, int) { return false; }
bool SoundDriver::PlayStreamLooped(int, int, int, int, int) { return false; }
void SoundDriver::SetSampleVolume(int v) { sampleVolume = v; }
void SoundDriver::SetStreamVolume(int v) { streamVolume = v; }
int32_t SoundDriver::GetTimerDelay() { return 0; }
void SoundDriver::ApplyPreference(int32_t) {}
void SoundDriver::Serve() {}
void* SoundDriver::GetDigitalDriver() { return nullptr; }
void* SoundDriver::GetDirectSound() { return nullptr; }
void SoundDriver::ReserveSounds(int) {}
bool SoundDriver::StopVoice(int) { return false; }
bool SoundDriver::PauseVoice(int) { return false; }
bool SoundDriver::ResumeVoice(int) { return false; }
bool SoundDriver::IsVoicePlaying(int) { return false; }
bool SoundDriver::IsVoicePaused(int) { return false; }
bool SoundDriver::IsVoiceFree(int) { return true; }

void SoundDriver::ClearVoice(int v) {
  if (!ValidVoice(v)) return;
  // Sound id 0 marks a voice without a sound. The per-sound loops below match on this table, so a
  // stale id would make them act on the wrong voice.
  voiceSound[v] = 0;
  voicePriority[v] = 0;
  voiceVolume[v] = 0;
}

bool SoundDriver::Queue(SoundCommand&& command) {
  // One slot stays free to tell a full ring from an empty one, so kRingSize - 1 commands fit. A
  // refused command is not moved from.
  if (((tail + 1) & (kRingSize - 1)) == head) return false;
  commands[tail] = std::move(command);
  tail = (tail + 1) & (kRingSize - 1);
  return true;
}

void SoundDriver::EmptyRing() {
  // Waiting commands are dropped without running, and overwriting every slot also frees the paths
  // they own.
  for (SoundCommand& c : commands) c = SoundCommand{};
  head = tail = 0;
}

bool SoundDriver::QueuePlay(int id, uint8_t priority, int volume, int pan) {
  SoundCommand c;
  c.soundId = id;
  c.type = SoundCommand::kPlay;
  // Priorities, volumes and pans run 0-127; a larger value must not turn
  // negative in the 8-bit fields.
  c.a = static_cast<int8_t>(priority & 127);
  c.b = static_cast<int8_t>(volume & 127);
  c.c = static_cast<int8_t>(pan & 127);
  return Queue(std::move(c));
}

bool SoundDriver::QueueStop(int id) {
  SoundCommand c;
  c.soundId = id;
  c.type = SoundCommand::kStop;
  return Queue(std::move(c));
}

void SoundDriver::ProcessCommands() {
  // Commands run in the order queued, including those added by a command that is running.
  while (head != tail) {
    SoundCommand& c = commands[head];
    switch (c.type) {
      case SoundCommand::kLoad:
        LoadSoundFile(c.path.get(), nullptr, c.p1 != 0, c.a, c.b, c.c);
        // The slot outlives the command, so the path is freed now rather than when the slot is
        // next filled.
        c.path.reset();
        break;
      case SoundCommand::kPlayDefault: PlaySoundDefault(c.soundId); break;
      case SoundCommand::kPlay: PlaySound(c.soundId, c.a, c.b, c.c); break;
      case SoundCommand::kPlayLooped: PlaySoundLooped(c.soundId, c.p1, c.p2, c.p3); break;
      case SoundCommand::kPause: PauseSound(c.soundId); break;
      case SoundCommand::kResume: ResumeSound(c.soundId); break;
      case SoundCommand::kStop: StopSound(c.soundId); break;
      case SoundCommand::kPauseAll: PauseAll(); break;
      case SoundCommand::kResumeAll: ResumeAll(); break;
      case SoundCommand::kStopAll: StopAll(); break;
      case SoundCommand::kOpenStream:
        OpenStream(c.path.get());
        c.path.reset();
        break;
      case SoundCommand::kPlayStream: PlayStream(c.p1 != 0, c.b, c.c); break;
      case SoundCommand::kPlayStreamLooped: PlayStreamLooped(c.p1, c.p2, c.p3, c.b, c.c); break;
      case SoundCommand::kPauseStream: PauseStream(); break;
      case SoundCommand::kResumeStream: ResumeStream(); break;
      case SoundCommand::kStopStream: StopStream(); break;
      default: break;
    }
    // The head moves on only after the command has run. Its slot still counts as used meanwhile,
    // so a new command cannot overwrite the one being read through c.
    head = (head + 1) & (kRingSize - 1);
  }
  // Four steps of the unload sweep over the low id range: every silent
  // sound there goes within 12 updates.
  for (int step = 0; step < 4; ++step) {
    if (g_sound_gc_cursor >= kFirstLoadedId) g_sound_gc_cursor = 1;
    // The sweep follows the commands, so a sound whose play was just carried out is already on a
    // voice and is kept. Ids from kFirstLoadedId up, as handed out by LoadSoundFile, are never
    // swept and stay until unloaded explicitly.
    if (IsSoundLoaded(g_sound_gc_cursor) && !IsSoundPlaying(g_sound_gc_cursor))
      UnloadSound(g_sound_gc_cursor);
    ++g_sound_gc_cursor;
  }
}

int SoundDriver::LoadSoundFile(const char* path, File* source, bool loop, int priority, int volume,
                               int pan) {
  return WithOpenFile(path, "rb", source, 0, [&](File* file) {
    // The new id is the driver's count, raised to kFirstLoadedId if lower, which keeps file sounds
    // out of the swept range. Zero is returned on failure, so it is never a valid result.
    int id = GetSoundCount();
    if (id < kFirstLoadedId) id = kFirstLoadedId;
    return LoadSound(id, file, loop, priority, volume, pan) ? id : 0;
  });
}

bool SoundDriver::PauseSound(int id) {
  if (id < 0 || id >= GetSoundCount()) return false;
  // One sound may be on several voices, and each of them is paused. The result is true for an id
  // in range even when no voice holds it.
  for (int v = 0; v < voiceCount; ++v)
    if (voiceSound[v] == id) PauseVoice(v);
  return true;
}

bool SoundDriver::ResumeSound(int id) {
  if (id < 0 || id >= GetSoundCount()) return false;
  for (int v = 0; v < voiceCount; ++v)
    if (voiceSound[v] == id) ResumeVoice(v);
  return true;
}

bool SoundDriver::StopSound(int id) {
  if (id < 0 || id >= GetSoundCount()) return false;
  for (int v = 0; v < voiceCount; ++v)
    if (voiceSound[v] == id) StopVoice(v);
  return true;
}

bool SoundDriver::IsSoundPlaying(int id) {
  if (id < 0 || id >= GetSoundCount()) return false;
  for (int v = 0; v < voiceCount; ++v)
    if (voiceSound[v] == id && IsVoicePlaying(v)) return true;
  return false;
}

void SoundDriver::PauseAll() {
  for (int v = 0; v < voiceCount; ++v) PauseVoice(v);
  PauseStream();
}

void SoundDriver::ResumeAll() {
  for (int v = 0; v < voiceCount; ++v)
    if (IsVoicePaused(v)) ResumeVoice(v);
  if (IsStreamPaused()) ResumeStream();
}

void SoundDriver::StopAll() {
  for (int v = 0; v < voiceCount; ++v) StopVoice(v);
  StopStream();
}

bool SoundDriver::TogglePause() {
  paused = !paused;
  if (paused) {
    PauseAll();
    PauseStream();
  } else {
    ResumeAll();
    ResumeStream();
  }
  // The result is the new state: true when the call has just paused the sound. PauseAll and
  // ResumeAll called directly do not change this flag.
  return paused;
}

void SoundDriver::SetMasterVolume(int v) {
  if (muted) {
    // While muted, a new volume is only remembered, and Unmute applies it.
    savedMasterVolume = v;
    return;
  }
  masterVolume = v;
  // Setting both volumes to their present values lets an overriding driver work out its gains
  // again with the new master volume.
  SetSampleVolume(sampleVolume);
  SetStreamVolume(streamVolume);
}

void SoundDriver::Mute() {
  if (muted) return;
  savedMasterVolume = masterVolume;
  // The volume must go to 0 before the flag is set. With the flag already set, SetMasterVolume
  // would only store the 0, leaving the sound audible and losing the volume to restore.
  SetMasterVolume(0);
  muted = 1;
}

void SoundDriver::Unmute() {
  if (!muted) return;
  // The flag is cleared first for the same reason: otherwise the restored volume would be stored
  // and not applied.
  muted = 0;
  SetMasterVolume(savedMasterVolume);
}

int SoundDriver::ScaleSampleVolume(int v) const {
  // Adding 1 makes full scale exact: 128 * 128 is 1 << 14, so v comes back unchanged. A sample
  // volume of 63 under a full master turns 100 into 50. With master 0 even 128 * 1 * 127 = 16256
  // shifts down to 0, so muting gives true silence.
  return ((sampleVolume + 1) * (masterVolume + 1) * v) >> 14;
}

int SoundDriver::ScaleStreamVolume(int v) const {
  return ((streamVolume + 1) * (masterVolume + 1) * v) >> 14;
}

int SoundDriver::PickVoice(int priority) {
  int chosen = -1;
  for (int v = 0; v < voiceCount && chosen < 0; ++v)
    if (IsVoiceFree(v)) chosen = v;
  for (int v = 0; v < voiceCount && chosen < 0; ++v)
    if (voicePriority[v] < priority) chosen = v;
  // The chosen voice is stopped before it is handed over, so the caller can start on it directly.
  if (chosen >= 0) StopVoice(chosen);
  return chosen;
}

SoundDriver* SoundDriver::GetCurrent() { return g_sound_driver; }

std::unique_ptr<uint8_t[]> SoundDriver::ParseWave(File* file, WaveInfo* info) {
  return sound_io::ParseWaveFile(file, info);
}
