// The engine's sound output: voices for loaded sounds, one music stream,
// master/sample/stream volumes, mute and pause, and the ring of commands that
// game code fills and that Update carries out once per engine update. Its own
// bodies make the silent driver used when no real output can start.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/sound_info.h"
#include "sound/wave.h"

class File;

struct SoundCommand {
  enum : int8_t {
    kLoad = 1,
    kPlayDefault = 2,
    kPlay = 3,
    kPlayLooped = 4,
    kPause = 5,
    kResume = 6,
    kStop = 7,
    kPauseAll = 8,
    kResumeAll = 9,
    kStopAll = 10,
    kOpenStream = 11,
    kPlayStream = 12,
    kPlayStreamLooped = 13,
    kPauseStream = 14,
    kResumeStream = 15,
    kStopStream = 16,
  };
  int32_t soundId = 0;
  int8_t type = 0;
  int8_t a = 0, b = 0, c = 0;
  int32_t p1 = 0, p2 = 0, p3 = 0;
  std::unique_ptr<char[]> path;  // for the load and open-stream commands
};

class SoundDriver {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kRingSize = 128;
  // Ids below this form the range the unload sweep manages.
  static constexpr int kFirstLoadedId = 48;

  SoundDriver();
  virtual ~SoundDriver();
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;

  virtual bool Init(SoundInfo* info);
  virtual bool Restart(SoundInfo* info);
  virtual void Update(SoundInfo* info);
  virtual void Idle(SoundInfo* info);
  virtual void Shutdown();
  virtual bool LoadSound(int id, File* source, bool loop, int priority, int volume, int pan);
  virtual void UnloadSound(int id);
  virtual bool PlaySound(int id, int priority, int volume, int pan);
  virtual bool PlaySoundDefault(int id);
  virtual bool IsSoundLoaded(int id);
  virtual int32_t GetSoundLength(int id);
  virtual int32_t GetSoundTimeLeft(int id);
  virtual int32_t GetSoundCount();
  virtual bool OpenStream(const char* path);
  virtual bool CloseStream();
  virtual bool PlayStream(bool loop, int volume, int pan);
  virtual bool PauseStream();
  virtual bool ResumeStream();
  virtual bool StopStream();
  virtual bool IsStreamPlaying();
  virtual bool IsStreamPaused();
  virtual bool IsStreamStopped();
  virtual bool PlaySoundLooped(int id, int loops, int loopStart, int loopEnd);
  virtual bool PlayStreamLooped(int loops, int loopStart, int loopEnd, int volume, int pan);
  virtual void SetSampleVolume(int v);
  virtual void SetStreamVolume(int v);
  virtual int32_t GetTimerDelay();
  virtual void ApplyPreference(int32_t value);
  virtual void Serve();
  virtual void* GetDigitalDriver();
  virtual void* GetDirectSound();
  virtual void ReserveSounds(int n);
  virtual bool StopVoice(int voice);
  virtual bool PauseVoice(int voice);
  virtual bool ResumeVoice(int voice);
  virtual bool IsVoicePlaying(int voice);
  virtual bool IsVoicePaused(int voice);
  virtual bool IsVoiceFree(int voice);

  // The two producers of commands; false (nothing queued) when the ring is full.
  bool QueuePlay(int id, uint8_t priority, int volume, int pan);
  bool QueueStop(int id);
  void ProcessCommands();

  // Loads one sound file under a new id; 0 on failure.
  int LoadSoundFile(const char* path, File* source, bool loop, int priority, int volume, int pan);

  bool PauseSound(int id);
  bool ResumeSound(int id);
  bool StopSound(int id);
  bool IsSoundPlaying(int id);
  void PauseAll();
  void ResumeAll();
  void StopAll();
  bool TogglePause();
  void Mute();
  void Unmute();
  void SetMasterVolume(int v);

  int ScaleSampleVolume(int v) const;
  int ScaleStreamVolume(int v) const;
  int PickVoice(int priority);

  static SoundDriver* GetCurrent();

  // Reads a PCM WAV file (see ParseWaveSource); null when refused.
  static std::unique_ptr<uint8_t[]> ParseWave(File* file, WaveInfo* info);

  // Read access for the engine and tests.
  bool IsPaused() const { return paused; }
  bool IsMuted() const { return muted != 0; }
  int GetMasterVolume() const { return masterVolume; }
  int GetSampleVolume() const { return sampleVolume; }
  int GetStreamVolume() const { return streamVolume; }
  int GetVoiceCount() const { return voiceCount; }
  int GetVoiceSound(int v) const { return ValidVoice(v) ? voiceSound[v] : 0; }
  int GetVoicePriority(int v) const { return ValidVoice(v) ? voicePriority[v] : 0; }
  int GetVoiceVolume(int v) const { return ValidVoice(v) ? voiceVolume[v] : 0; }
  bool IsEnabled() const { return enabled[0] != 0; }
  int PendingCommands() const { return (tail - head) & (kRingSize - 1); }

 protected:
  bool ValidVoice(int v) const { return v >= 0 && v < kMaxVoices; }
  // Clears what the base knows about a stopped voice.
  void ClearVoice(int v);
  bool SamplesEnabled() const { return enabled[0] && enabled[1]; }
  bool StreamEnabled() const { return enabled[0] && enabled[2]; }
  // Appends an entry; false when the ring is full.
  bool Queue(SoundCommand&& command);
  void EmptyRing();

  bool paused = false;
  int32_t muted = 0;
  int32_t savedMasterVolume = 0;
  int32_t masterVolume = 127;
  int32_t streamVolume = 100;
  int32_t sampleVolume = 100;
  int32_t voiceCount = 0;
  uint8_t enabled[3] = {0, 0, 0};  // all sound, samples, stream
  int32_t voiceSound[kMaxVoices] = {};
  int8_t voicePriority[kMaxVoices] = {};
  int8_t voiceVolume[kMaxVoices] = {};
  int8_t streamRequestVolume = 127;
  int32_t head = 0;
  int32_t tail = 0;
  SoundCommand commands[kRingSize];
};

extern SoundDriver* g_sound_driver;
extern int32_t g_sound_gc_cursor;
