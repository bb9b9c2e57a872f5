/*
 * Drives the software mixer through a scripted output device that renders only when asked, so each
 * check compares exact sample values with exact frame counts and no clock is involved. A test
 * opens the device first, then takes the mixer from it, allocates a voice, gives it a clip, sets
 * gains or loops, starts it and reads the samples that Render returns. Render also moves the play
 * position on, so status and position queries depend on how many frames were pulled before them.
 * The later tests feed push streams, which take raw samples instead of a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/audio/audio_device.h"
#include "support/scripted_audio_device.h"
#include "platform/audio/mixer.h"

using test_support::ScriptedAudioDevice;

namespace platform {
namespace {

// A clip of a constant value, so gains can be read straight off the output.
AudioClipRef Constant(int rate, int channels, int16_t value, size_t frames) {
  auto c = std::make_shared<AudioClip>();
  c->rate = rate;
  c->channels = channels;
  // Bytes per 16-bit frame, the unit behind byte positions and loop blocks: mono gives 2, stereo
  // 4. The sample array holds frames times channels values, interleaved.
  c->sourceFrameBytes = 2 * channels;
  c->samples.assign(frames * channels, value);
  return c;
}

// The length is truncated to whole frames, so 0.5 s at 22,050 Hz gives 11,025. A 441 Hz tone at
// that rate has a period of exactly 50 samples.
AudioClipRef Sine(int rate, double freq, double amp, double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->rate = rate;
  c->channels = 1;
  c->sourceFrameBytes = 2;
  size_t n = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < n; ++i)
    c->samples.push_back(static_cast<int16_t>(std::lround(amp * 32767 * std::sin(2 * M_PI * freq * i / rate))));
  return c;
}

// Walks one channel of interleaved output by starting at its index and stepping by the channel
// count. Empty input gives 0 rather than a division by zero.
double Rms(const std::vector<int16_t>& s, int channels, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = channel; i < s.size(); i += channels, ++n) sum += double(s[i]) * s[i];
  return n ? std::sqrt(sum / n) : 0;
}

// The first render uses up all 11,025 frames of the clip, yet the voice still counts as playing.
// Done appears only once a later render asks for a frame past the end, so the status checks rely
// on this order of renders.
TEST(MixerTest, KnownToneAtUnitGainKeepsItsLevelAndLength) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(22050, 1, 16));
  Mixer* m = dev.GetMixer();
  int v = m->AllocVoice();
  ASSERT_TRUE(m->SetClip(v, Sine(22050, 441, 0.5, 0.5)));
  m->Start(v);
  auto out = dev.Render(11025);
  EXPECT_NEAR(Rms(out, 1, 0), 0.5 * 32767 / std::sqrt(2.0), 60);
  EXPECT_EQ(m->Status(v), VoiceState::Playing);
  out = dev.Render(11025);
  EXPECT_EQ(m->Status(v), VoiceState::Done);
  out = dev.Render(100);
  EXPECT_EQ(Rms(out, 1, 0), 0);
}

TEST(MixerTest, GainAndPanScaleEachChannel) {
  struct Case { float gain, left, right; };
  for (Case c : {Case{1, 1, 1}, Case{0.5f, 1, 0}, Case{0.25f, 0, 1}, Case{1, 0.5f, 1}}) {
    // A new device per case keeps the voices of earlier cases out of the mix.
    ScriptedAudioDevice dev;
    ASSERT_TRUE(dev.Open(22050, 2, 16));
    Mixer* m = dev.GetMixer();
    int v = m->AllocVoice();
    m->SetClip(v, Constant(22050, 1, 10000, 1000));
    m->SetGain(v, c.gain);
    m->SetPanGains(v, c.left, c.right);
    m->Start(v);
    auto out = dev.Render(10);
    // Output is interleaved, so out[0] is left and out[1] right. Voice gain and pan gain multiply:
    // gain 0.5 with pan 1 and 0 gives 5000 and 0. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(out[0], 10000 * c.gain * c.left, 1);
    EXPECT_NEAR(out[1], 10000 * c.gain * c.right, 1);
  }
}

TEST(MixerTest, StereoClipOnMonoOutputIsAveragedAndSumsClip) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(22050, 1, 16));
  Mixer* m = dev.GetMixer();
  auto c = std::make_shared<AudioClip>();
  c->rate = 22050;
  c->channels = 2;
  c->sourceFrameBytes = 4;
  // Left 20000 and right 0 average to 10000 on the mono output. The 100 frames keep this voice
  // sounding in the second render, where it adds to the two voices of 30000.
  for (int i = 0; i < 100; ++i) c->samples.insert(c->samples.end(), {20000, 0});
  int a = m->AllocVoice(), b = m->AllocVoice(), d = m->AllocVoice();
  m->SetClip(a, c);
  m->SetClip(b, Constant(22050, 1, 30000, 100));
  m->SetClip(d, Constant(22050, 1, 30000, 100));
  m->Start(a);
  auto out = dev.Render(1);
  EXPECT_EQ(out[0], 10000);
  m->Start(b);
  m->Start(d);
  out = dev.Render(1);
  EXPECT_EQ(out[0], 32767);  // 70,000 clipped
}

TEST(MixerTest, LoopCountsGiveWholePasses) {
  for (int passes : {1, 2, 3}) {
    ScriptedAudioDevice dev;
    ASSERT_TRUE(dev.Open(1000, 1, 16));
    Mixer* m = dev.GetMixer();
    int v = m->AllocVoice();
    m->SetClip(v, Constant(1000, 1, 1000, 100));
    m->SetLoopCount(v, passes);
    m->Start(v);
    // Renders far more than the longest case needs (300 frames), so a pass too many would show up
    // in the count.
    auto out = dev.Render(1000);
    int heard = static_cast<int>(std::count(out.begin(), out.end(), 1000));
    EXPECT_EQ(heard, 100 * passes) << passes;
    EXPECT_EQ(m->Status(v), VoiceState::Done);
  }
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(1000, 1, 16));
  Mixer* m = dev.GetMixer();
  int v = m->AllocVoice();
  m->SetClip(v, Constant(1000, 1, 1000, 100));
  // A loop count of 0 means no end: 5000 frames are 50 passes of this clip and the voice still
  // plays.
  m->SetLoopCount(v, 0);
  m->Start(v);
  dev.Render(5000);
  EXPECT_EQ(m->Status(v), VoiceState::Playing);
}

TEST(MixerTest, LoopBlockRepeatsOnlyItsPart) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(1000, 1, 16));
  Mixer* m = dev.GetMixer();
  auto c = Constant(1000, 1, 0, 100);
  // The clip reference is cast to a writable one so that each sample can hold its own frame
  // number. The output then tells which frame was played.
  auto mut = std::const_pointer_cast<AudioClip>(c);
  for (int i = 0; i < 100; ++i) mut->samples[i] = static_cast<int16_t>(i);
  int v = m->AllocVoice();
  m->SetClip(v, c);
  m->SetLoopCount(v, 2);
  m->SetLoopBlock(v, 2 * 50, 2 * 60);  // bytes: frames 50-59
  m->Start(v);
  auto out = dev.Render(200);
  // 0..59, then 50..99 on the last pass: 110 frames in all.
  EXPECT_EQ(out[59], 59);
  EXPECT_EQ(out[60], 50);
  EXPECT_EQ(out[109], 99);
  EXPECT_EQ(out[110], 0);
  EXPECT_EQ(m->Status(v), VoiceState::Done);
}

TEST(MixerTest, PauseKeepsThePositionAndEndRewinds) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(1000, 1, 16));
  Mixer* m = dev.GetMixer();
  int v = m->AllocVoice();
  m->SetClip(v, Constant(1000, 1, 5, 2000));
  EXPECT_EQ(m->PositionBytes(v), 0);
  m->Start(v);
  dev.Render(500);
  int32_t total = 0, current = 0;
  // At 1000 Hz one frame lasts one millisecond, so 500 rendered frames read as 500 ms and, at 2
  // bytes a frame, as 1000 bytes.
  m->PositionMs(v, &total, &current);
  EXPECT_EQ(total, 2000);
  EXPECT_EQ(current, 500);
  EXPECT_EQ(m->PositionBytes(v), 1000);
  m->Pause(v);
  dev.Render(500);
  EXPECT_EQ(m->Status(v), VoiceState::Paused);
  EXPECT_EQ(m->PositionBytes(v), 1000);
  m->Resume(v);
  EXPECT_EQ(m->Status(v), VoiceState::Playing);
  // Unlike Pause, End gives up the position: the voice becomes Done and its byte offset returns to
  // 0.
  m->End(v);
  EXPECT_EQ(m->Status(v), VoiceState::Done);
  EXPECT_EQ(m->PositionBytes(v), 0);
}

TEST(MixerTest, ResamplesToTheOutputRate) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(44100, 1, 16));
  Mixer* m = dev.GetMixer();
  int v = m->AllocVoice();
  m->SetClip(v, Constant(22050, 1, 1234, 22050));  // one second
  m->Start(v);
  // Doubling the rate turns 22,050 source frames into about 44,100. The 100 extra frames would
  // reveal a voice that runs on, and the constant value survives interpolation, so equal samples
  // can simply be counted.
  auto out = dev.Render(44100 + 100);
  size_t heard = static_cast<size_t>(std::count(out.begin(), out.end(), 1234));
  EXPECT_NEAR(static_cast<double>(heard), 44100, 2);
}

TEST(MixerTest, VoiceLimitAndStreamSlot) {
  ScriptedAudioDevice dev;
  // The limit is set before Open. With three voices taken, the next request gets -1, and freeing
  // one makes the same number available again.
  dev.SetVoiceLimit(3);
  ASSERT_TRUE(dev.Open(22050, 1, 16));
  Mixer* m = dev.GetMixer();
  EXPECT_GE(m->AllocVoice(), 0);
  EXPECT_GE(m->AllocVoice(), 0);
  int last = m->AllocVoice();
  EXPECT_GE(last, 0);
  EXPECT_EQ(m->AllocVoice(), -1);
  m->FreeVoice(last);
  EXPECT_EQ(m->AllocVoice(), last);
  // The stream slot plays without being allocated.
  m->SetClip(Mixer::kStreamSlot, Constant(22050, 1, 77, 10));
  m->Start(Mixer::kStreamSlot);
  EXPECT_EQ(dev.Render(1)[0], 77);
}

TEST(MixerTest, RefusesBadClipsAndHandles) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(22050, 1, 16));
  Mixer* m = dev.GetMixer();
  int v = m->AllocVoice();
  EXPECT_FALSE(m->SetClip(v, nullptr));
  EXPECT_FALSE(m->SetClip(v, Constant(22050, 1, 0, 0)));
  EXPECT_FALSE(m->SetClip(-1, Constant(22050, 1, 0, 4)));
  EXPECT_FALSE(m->SetClip(99, Constant(22050, 1, 0, 4)));
  // Starting an unknown voice must be harmless, and the status of an unknown voice reads as Done.
  m->Start(99);
  EXPECT_EQ(m->Status(-5), VoiceState::Done);
}

TEST(MixerTest, HeadlessOpenCanBeMadeToFail) {
  ScriptedAudioDevice dev;
  dev.SetFailOpen(true);
  EXPECT_FALSE(dev.Open(22050, 1, 16));
  EXPECT_EQ(dev.GetMixer(), nullptr);
  EXPECT_TRUE(dev.Render(10).empty());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(PushStreamTest, PlaysWhatIsPushedAndCountsIt) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(22050, 2, 16));
  Mixer* m = dev.GetMixer();
  int s = m->OpenPushStream(22050, 1);
  ASSERT_GE(s, 0);
  std::vector<int16_t> pcm(1000, 8000);
  ASSERT_TRUE(m->Push(s, pcm.data(), pcm.size()));
  EXPECT_EQ(m->Queued(s), 1000u);
  m->SetPushGain(s, 0.5f);
  // The mono source goes to both output channels, 8000 at half gain giving 4000 on each. Played
  // and Queued split the 1000 pushed frames into 600 and 400.
  auto out = dev.Render(600);
  EXPECT_EQ(out[0], 4000);
  EXPECT_EQ(out[1], 4000);
  EXPECT_EQ(m->Played(s), 600);
  EXPECT_EQ(m->Queued(s), 400u);
  // A paused stream gives silence and uses up nothing, so Played stays at 600.
  m->PausePush(s, true);
  out = dev.Render(100);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(m->Played(s), 600);
  m->PausePush(s, false);
  out = dev.Render(500);  // 400 left, then silence
  EXPECT_EQ(out[2 * 399], 4000);
  EXPECT_EQ(out[2 * 450], 0);
  EXPECT_EQ(m->Played(s), 1000);
  m->Push(s, pcm.data(), 10);
  // Flushing drops the 10 queued frames and also sets the Played count back to 0.
  m->FlushPush(s);
  EXPECT_EQ(m->Queued(s), 0u);
  EXPECT_EQ(m->Played(s), 0);
  m->ClosePushStream(s);
  EXPECT_FALSE(m->Push(s, pcm.data(), 1));
}

TEST(PushStreamTest, RateConversionAndLimits) {
  ScriptedAudioDevice dev;
  ASSERT_TRUE(dev.Open(44100, 1, 16));
  Mixer* m = dev.GetMixer();
  int s = m->OpenPushStream(22050, 2);
  ASSERT_GE(s, 0);
  std::vector<int16_t> pcm(2 * 2205);
  for (size_t i = 0; i < pcm.size(); i += 2) {
    pcm[i] = 1000;
    pcm[i + 1] = 3000;
  }
  // The count is in frames, not samples: 2205 stereo frames are the 4410 values in the buffer. At
  // 22,050 Hz they last 0.1 s, which is 4410 frames of 44,100 Hz output.
  m->Push(s, pcm.data(), 2205);
  auto out = dev.Render(4410);
  EXPECT_EQ(out[10], 2000);  // stereo averaged onto mono
  EXPECT_NEAR(static_cast<double>(m->Played(s)), 2205, 2);
  EXPECT_EQ(m->OpenPushStream(0, 1), -1);
  EXPECT_EQ(m->OpenPushStream(22050, 3), -1);
  // Starts at 1 because stream s still holds a slot. The two refused opens must not have used one
  // up, or this loop would run out early.
  for (int i = 1; i < Mixer::kMaxPushStreams; ++i) EXPECT_GE(m->OpenPushStream(8000, 1), 0);
  EXPECT_EQ(m->OpenPushStream(8000, 1), -1);
  EXPECT_FALSE(m->Push(-1, pcm.data(), 1));
  EXPECT_EQ(m->Queued(99), 0u);
}

}  // namespace
}  // namespace platform
