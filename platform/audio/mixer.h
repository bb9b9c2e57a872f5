// Software mixer: a fixed table of voices and one music stream, mixed into
// signed 16-bit output. The output callback runs on the audio thread, so every
// operation takes the mixer's lock; this is the only lock in the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/audio/audio_clip.h"

namespace platform {

enum class VoiceState { Done, Paused, Playing };

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  // The stream's slot: never handed out by AllocVoice.
  static constexpr int kStreamSlot = kMaxVoices;

  Mixer(int rate, int channels);

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }

  // At most this many voices can be allocated (default kMaxVoices).
  void SetVoiceLimit(int limit);
  // A free voice handle, or -1 when none is left.
  int AllocVoice();
  void FreeVoice(int voice);

  // Ends playback and drops the clip: state Done, gain 1, pan centre, one
  // pass, the whole clip as loop block.
  void Reset(int voice);
  // False for a null clip. The voice becomes Done (ready, not playing).
  bool SetClip(int voice, AudioClipRef clip);
  bool HasClip(int voice);
  // Total passes; 0 = endless.
  void SetLoopCount(int voice, int passes);
  // Part repeated after the first pass, in source bytes; end -1 = clip end.
  void SetLoopBlock(int voice, int64_t startByte, int64_t endByte);
  void SetGain(int voice, float gain);
  void SetPanGains(int voice, float left, float right);
  // From the start.
  void Start(int voice);
  // From the current position.
  void Play(int voice);
  void Pause(int voice);
  void Resume(int voice);
  void End(int voice);
  void SetPosition(int voice, int64_t frame);
  VoiceState Status(int voice);
  void PositionMs(int voice, int32_t* totalMs, int32_t* currentMs);
  // Source-byte offset of the play cursor: 0 before Start and after the
  // last pass ended.
  int64_t PositionBytes(int voice);

  // Push streams: PCM handed over piece by piece (movie sound). They play
  // while not paused, at their gain only (the voices' volumes do not touch
  // them); an empty queue plays silence.
  static constexpr int kMaxPushStreams = 4;
  // A handle, or -1 when all are in use or the format is not 1-2 channels
  // at 1-192,000 Hz.
  int OpenPushStream(int rate, int channels);
  void ClosePushStream(int stream);
  // Appends interleaved 16-bit frames; false for a bad handle.
  bool Push(int stream, const int16_t* samples, size_t frames);
  // Frames waiting to be played.
  size_t Queued(int stream);
  // Frames played since the stream opened or was last flushed.
  int64_t Played(int stream);
  void PausePush(int stream, bool pause);
  // Drops what is queued and restarts the played count.
  void FlushPush(int stream);
  void SetPushGain(int stream, float gain);

  // Mixes frames of output into out (interleaved, Channels() per frame).
  void Mix(int16_t* out, int frames);

  // Longest time (ns) a game-side call held the lock since the last reset.
  int64_t MaxHoldNs() const { return maxHoldNs_; }
  void ResetMaxHold() { maxHoldNs_ = 0; }
  void SetHoldTiming(bool on) { timeHolds_ = on; }

 private:
  struct Voice {
    bool allocated = false;
    VoiceState state = VoiceState::Done;
    AudioClipRef clip;
    double pos = 0;  // in clip frames
    int passesLeft = 1;  // 0 = endless
    int64_t loopStart = 0;
    int64_t loopEnd = -1;  // frames; -1 = clip end
    float gain = 1, left = 1, right = 1;
  };
  struct PushStream {
    bool open = false;
    bool paused = false;
    int rate = 0;
    int channels = 0;
    float gain = 1;
    std::deque<int16_t> queue;
    double pos = 0;  // fraction into the queue's first frame
    int64_t played = 0;
  };
  class Guard;

  bool Valid(int voice) const { return voice >= 0 && voice <= kStreamSlot; }
  void MixVoice(Voice& v, int32_t* acc, int frames);
  void MixPush(PushStream& p, int32_t* acc, int frames);
  bool ValidPush(int s) const { return s >= 0 && s < kMaxPushStreams; }

  int rate_;
  int channels_;
  int limit_ = kMaxVoices;
  Voice voices_[kMaxVoices + 1];
  PushStream pushes_[kMaxPushStreams];
  std::mutex lock_;
  bool timeHolds_ = false;
  int64_t maxHoldNs_ = 0;
};

}  // namespace platform
