/*
 * Turns sound clips and pushed PCM into 16-bit output, stretching each source to the output rate
 * by linear interpolation. Game-side calls only edit or read the voice and stream tables under the
 * lock; Mix takes the same lock, adds the active sources into 32-bit sums and clamps them after
 * releasing it. A voice needs a clip from SetClip before Start or Play has an effect, and
 * SetLoopBlock comes after SetClip because it converts bytes with that clip's frame size.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {

// Takes the mixer's lock for one game-side call and, when asked, measures how
// long it was held.
class Mixer::Guard {
 public:
  explicit Guard(Mixer& m) : m_(m), lock_(m.lock_) {
    // Read after the lock is taken, so waiting for the audio thread does not count as hold time.
    if (m_.timeHolds_) start_ = std::chrono::steady_clock::now();
  }
  // This body runs before lock_ is released, so maxHoldNs_ is updated under the lock.
  ~Guard() {
    if (m_.timeHolds_) {
      int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now() - start_)
                       .count();
      if (ns > m_.maxHoldNs_) m_.maxHoldNs_ = ns;
    }
  }

 private:
  Mixer& m_;
  std::lock_guard<std::mutex> lock_;
  std::chrono::steady_clock::time_point start_;
};

Mixer::Mixer(int rate, int channels)
    : rate_(rate > 0 ? rate : 22050), channels_(channels == 2 ? 2 : 1) {}

void Mixer::SetVoiceLimit(int limit) {
  Guard g(*this);
  // Only AllocVoice looks at the limit; lowering it leaves voices already handed out alone.
  limit_ = std::clamp(limit, 0, kMaxVoices);
}

int Mixer::AllocVoice() {
  Guard g(*this);
  for (int i = 0; i < limit_; ++i) {
    if (!voices_[i].allocated) {
      voices_[i] = Voice{};
      voices_[i].allocated = true;
      return i;
    }
  }
  return -1;
}

void Mixer::FreeVoice(int voice) {
  // Valid accepts the stream's slot, so it is excluded here: AllocVoice never hands it out. Reset
  // is the call that clears it.
  if (!Valid(voice) || voice == kStreamSlot) return;
  Guard g(*this);
  voices_[voice] = Voice{};
}

void Mixer::Reset(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  // The handle stays with its owner, so AllocVoice cannot give it to someone else.
  bool allocated = voices_[voice].allocated;
  voices_[voice] = Voice{};
  voices_[voice].allocated = allocated;
}

bool Mixer::SetClip(int voice, AudioClipRef clip) {
  if (!Valid(voice) || !clip || clip->Frames() == 0 || clip->rate <= 0) return false;
  Guard g(*this);
  Voice& v = voices_[voice];
  // Loop, gain and pan settings survive a clip change; only state and position start over.
  v.clip = std::move(clip);
  v.state = VoiceState::Done;
  v.pos = 0;
  return true;
}

bool Mixer::HasClip(int voice) {
  if (!Valid(voice)) return false;
  Guard g(*this);
  return voices_[voice].clip != nullptr;
}

void Mixer::SetLoopCount(int voice, int passes) {
  if (!Valid(voice)) return;
  Guard g(*this);
  voices_[voice].passesLeft = passes < 0 ? 1 : passes;
}

void Mixer::SetLoopBlock(int voice, int64_t startByte, int64_t endByte) {
  if (!Valid(voice)) return;
  Guard g(*this);
  Voice& v = voices_[voice];
  // Source bytes become clip frames here: with 16-bit stereo, 4 bytes a frame, byte 4000 is frame
  // 1000. Without a clip the divisor is 1.
  int fb = v.clip && v.clip->sourceFrameBytes > 0 ? v.clip->sourceFrameBytes : 1;
  v.loopStart = startByte > 0 ? startByte / fb : 0;
  v.loopEnd = endByte < 0 ? -1 : endByte / fb;
}

void Mixer::SetGain(int voice, float gain) {
  if (!Valid(voice)) return;
  Guard g(*this);
  voices_[voice].gain = std::clamp(gain, 0.0f, 1.0f);
}

void Mixer::SetPanGains(int voice, float left, float right) {
  if (!Valid(voice)) return;
  Guard g(*this);
  voices_[voice].left = std::clamp(left, 0.0f, 1.0f);
  voices_[voice].right = std::clamp(right, 0.0f, 1.0f);
}

void Mixer::Start(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  Voice& v = voices_[voice];
  if (!v.clip) return;
  v.pos = 0;
  v.state = VoiceState::Playing;
}

void Mixer::Play(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  Voice& v = voices_[voice];
  // Also restarts a Done voice; its position is 0 after End or a finished last pass.
  if (v.clip) v.state = VoiceState::Playing;
}

void Mixer::Pause(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  if (voices_[voice].state == VoiceState::Playing) voices_[voice].state = VoiceState::Paused;
}

void Mixer::Resume(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  if (voices_[voice].state == VoiceState::Paused) voices_[voice].state = VoiceState::Playing;
}

void Mixer::End(int voice) {
  if (!Valid(voice)) return;
  Guard g(*this);
  voices_[voice].state = VoiceState::Done;
  voices_[voice].pos = 0;
}

void Mixer::SetPosition(int voice, int64_t frame) {
  if (!Valid(voice)) return;
  Guard g(*this);
  Voice& v = voices_[voice];
  size_t frames = v.clip ? v.clip->Frames() : 0;
  // Positions outside the clip go to the start, not to the nearest end.
  v.pos = frame < 0 || static_cast<size_t>(frame) >= frames ? 0.0 : static_cast<double>(frame);
}

VoiceState Mixer::Status(int voice) {
  if (!Valid(voice)) return VoiceState::Done;
  Guard g(*this);
  return voices_[voice].state;
}

void Mixer::PositionMs(int voice, int32_t* totalMs, int32_t* currentMs) {
  int32_t total = 0, current = 0;
  if (Valid(voice)) {
    Guard g(*this);
    const Voice& v = voices_[voice];
    if (v.clip && v.clip->rate > 0) {
      // The product needs 64 bits: one minute at 48,000 Hz is 2,880,000 frames, and times 1000
      // that passes the signed 32-bit range.
      total = static_cast<int32_t>(static_cast<int64_t>(v.clip->Frames()) * 1000 / v.clip->rate);
      current = static_cast<int32_t>(static_cast<int64_t>(v.pos) * 1000 / v.clip->rate);
    }
  }
  if (totalMs) *totalMs = total;
  if (currentMs) *currentMs = current;
}

int64_t Mixer::PositionBytes(int voice) {
  if (!Valid(voice)) return 0;
  Guard g(*this);
  const Voice& v = voices_[voice];
  if (!v.clip) return 0;
  return static_cast<int64_t>(v.pos) * v.clip->sourceFrameBytes;
}

// Mix calls this with the lock held and a clip set. pos moves in clip frames by step per output
// frame: a 22,050 Hz clip on a 44,100 Hz output advances 0.5.
void Mixer::MixVoice(Voice& v, int32_t* acc, int frames) {
  const AudioClip& c = *v.clip;
  const size_t total = c.Frames();
  const int16_t* s = c.samples.data();
  const double step = static_cast<double>(c.rate) / rate_;
  const float gl = v.gain * v.left, gr = v.gain * v.right, gm = v.gain;
  size_t loopStart = static_cast<size_t>(v.loopStart);
  for (int f = 0; f < frames; ++f) {
    // The point where the current pass ends: the loop block's end while
    // passes remain, the clip's end on the last one.
    size_t boundary = total;
    // passesLeft 0, endless, counts as passes remaining. A loop end of 0, or one at or past the
    // clip's end, falls back to the clip's end.
    if (v.passesLeft != 1 && v.loopEnd >= 0 && static_cast<size_t>(v.loopEnd) < total &&
        static_cast<size_t>(v.loopEnd) > 0)
      boundary = static_cast<size_t>(v.loopEnd);
    if (v.pos >= static_cast<double>(boundary)) {
      if (v.passesLeft == 1) {
        v.state = VoiceState::Done;
        v.pos = 0;
        return;
      }
      if (v.passesLeft > 1) --v.passesLeft;
      size_t start = loopStart < boundary ? loopStart : 0;
      // The overshoot is carried into the next pass to keep the timing steady: with a block of 10
      // to 100, 100.5 becomes 10.5. If it is longer than the block, the pass begins at its start.
      v.pos = static_cast<double>(start) + (v.pos - static_cast<double>(boundary));
      if (v.pos >= static_cast<double>(boundary)) v.pos = static_cast<double>(start);
    }
    size_t i = static_cast<size_t>(v.pos);
    double frac = v.pos - static_cast<double>(i);
    // The last frame is blended with itself, so nothing past the samples is read.
    size_t j = i + 1 < total ? i + 1 : i;
    if (c.channels == 1) {
      float x = static_cast<float>(s[i] + (s[j] - s[i]) * frac);
      if (channels_ == 1) {
        // Pan gains have no effect on mono output.
        acc[f] += static_cast<int32_t>(x * gm);
      } else {
        acc[2 * f] += static_cast<int32_t>(x * gl);
        acc[2 * f + 1] += static_cast<int32_t>(x * gr);
      }
    } else {
      float l = static_cast<float>(s[2 * i] + (s[2 * j] - s[2 * i]) * frac);
      float r = static_cast<float>(s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac);
      if (channels_ == 1) {
        acc[f] += static_cast<int32_t>((l + r) * 0.5f * gm);
      } else {
        acc[2 * f] += static_cast<int32_t>(l * gl);
        acc[2 * f + 1] += static_cast<int32_t>(r * gr);
      }
    }
    v.pos += step;
  }
}

int Mixer::OpenPushStream(int rate, int channels) {
  if ((channels != 1 && channels != 2) || rate <= 0 || rate > 192000) return -1;
  Guard g(*this);
  for (int i = 0; i < kMaxPushStreams; ++i) {
    if (!pushes_[i].open) {
      pushes_[i] = PushStream{};
      pushes_[i].open = true;
      pushes_[i].rate = rate;
      pushes_[i].channels = channels;
      return i;
    }
  }
  return -1;
}

void Mixer::ClosePushStream(int stream) {
  if (!ValidPush(stream)) return;
  Guard g(*this);
  pushes_[stream] = PushStream{};
}

// A block is taken whole or refused whole. The cap counts frames, 28,800,000 of them, whatever the
// channel count.
bool Mixer::Push(int stream, const int16_t* samples, size_t frames) {
  if (!ValidPush(stream) || (!samples && frames)) return false;
  Guard g(*this);
  PushStream& p = pushes_[stream];
  if (!p.open) return false;
  // Bounded like a clip, so a runaway producer cannot take all memory.
  if (p.queue.size() / p.channels + frames > kMaxClipFrames) return false;
  p.queue.insert(p.queue.end(), samples, samples + frames * p.channels);
  return true;
}

size_t Mixer::Queued(int stream) {
  if (!ValidPush(stream)) return 0;
  Guard g(*this);
  const PushStream& p = pushes_[stream];
  // A closed stream has 0 channels, so the open test also prevents a division by zero.
  return p.open ? p.queue.size() / p.channels : 0;
}

int64_t Mixer::Played(int stream) {
  if (!ValidPush(stream)) return 0;
  Guard g(*this);
  return pushes_[stream].played;
}

void Mixer::PausePush(int stream, bool pause) {
  if (!ValidPush(stream)) return;
  Guard g(*this);
  pushes_[stream].paused = pause;
}

void Mixer::FlushPush(int stream) {
  if (!ValidPush(stream)) return;
  Guard g(*this);
  pushes_[stream].queue.clear();
  pushes_[stream].pos = 0;
  pushes_[stream].played = 0;
}

void Mixer::SetPushGain(int stream, float gain) {
  if (!ValidPush(stream)) return;
  Guard g(*this);
  pushes_[stream].gain = std::clamp(gain, 0.0f, 1.0f);
}

void Mixer::MixPush(PushStream& p, int32_t* acc, int frames) {
  const double step = static_cast<double>(p.rate) / rate_;
  const size_t ch = static_cast<size_t>(p.channels);
  for (int f = 0; f < frames; ++f) {
    if (p.queue.size() < ch) return;  // underrun: silence
    const size_t have = p.queue.size() / ch;
    const double frac = p.pos;
    auto sample = [&](size_t c) {
      float a = p.queue[c];
      // With a single frame queued there is no neighbour yet, so its value is held.
      float b = have > 1 ? p.queue[ch + c] : a;
      return (a + (b - a) * static_cast<float>(frac)) * p.gain;
    };
    float l = sample(0);
    float r = ch == 2 ? sample(1) : l;
    if (channels_ == 1) {
      acc[f] += static_cast<int32_t>(ch == 2 ? (l + r) * 0.5f : l);
    } else {
      acc[2 * f] += static_cast<int32_t>(l);
      acc[2 * f + 1] += static_cast<int32_t>(r);
    }
    p.pos += step;
    // Frames the cursor has passed are dropped and counted as played, in source frames: at 44,100
    // Hz in and 22,050 Hz out, each output frame uses up two.
    while (p.pos >= 1.0 && p.queue.size() >= ch) {
      p.queue.erase(p.queue.begin(), p.queue.begin() + static_cast<std::ptrdiff_t>(ch));
      p.pos -= 1.0;
      ++p.played;
    }
  }
}

void Mixer::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  const size_t n = static_cast<size_t>(frames) * channels_;
  // Kept per thread so its memory is reused from one call to the next.
  thread_local std::vector<int32_t> acc;
  acc.assign(n, 0);
  {
    std::lock_guard<std::mutex> lock(lock_);
    for (Voice& v : voices_) {
      if (v.state == VoiceState::Playing && v.clip) MixVoice(v, acc.data(), frames);
    }
    for (PushStream& p : pushes_) {
      if (p.open && !p.paused) MixPush(p, acc.data(), frames);
    }
  }
  // Sums stay far inside 32 bits, as 37 sources at full scale reach about 1.2 million. Clamping
  // keeps loud mixes from wrapping: 30000 + 10000 gives 32767.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace platform
