/*
 * Tests MilesSoundDriver on a scripted audio device: opening the output, accepting files, choosing
 * voices by priority, pausing, volume and pan, the separate music stream, and release. Each test
 * starts with a fresh driver on a mono 22,050 Hz output with 12 voices. Sounds are written to
 * files, loaded to get an id, and played on a voice; rendering then moves time forward and yields
 * the samples to check. Loading does little checking of compressed data, so several failures show
 * only when a sound is played.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_device.h"
#include "support/scripted_audio_device.h"
#include "sound/miles_sound_driver.h"
#include "sound_test_files.h"
#include "tools/wtbuild/mp3.h"
#include "tools/wtbuild/wav.h"

namespace {

using test_support::ScriptedAudioDevice;
using wtbuild::Bytes;
using wtbuild::WavFormat;

class MilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dev = std::make_unique<ScriptedAudioDevice>();
    // The driver owns the device after the move; this pointer stays usable only while the driver
    // keeps it.
    out = dev.get();
    driver = std::make_unique<MilesSoundDriver>(std::move(dev));
    info.flags = 4;
    info.voices = 12;
    ASSERT_TRUE(driver->Init(&info));
  }
  void TearDown() override {
    if (driver) driver->Shutdown();
  }
  int Load(const std::string& name, const Bytes& bytes, bool loop = false, int priority = 10,
           int volume = 127, int pan = 64) {
    std::string path = WriteSoundFile(name, bytes);
    return driver->LoadSoundFile(path.c_str(), nullptr, loop, priority, volume, pan);
  }
  // Length is given in seconds at the WAV's own rate: 0.1 s is 2205 frames. A constant level makes
  // the expected output a single number.
  int LoadConstant(int value, double seconds, bool loop = false, int priority = 10) {
    WavFormat f;
    auto n = static_cast<size_t>(seconds * f.rate);
    return Load("c" + std::to_string(counter++) + ".wav",
                wtbuild::WavFile(f, wtbuild::PcmConstant(f, value, n)), loop, priority);
  }
  // Converts seconds to frames at the opened rate, rounding down: 0.01 s gives 220 frames. A
  // stereo output returns two samples for each.
  std::vector<int16_t> Render(double seconds) {
    return out->Render(static_cast<int>(seconds * out->OpenRate()));
  }

  SoundInfo info;
  ScriptedAudioDevice* out = nullptr;
  std::unique_ptr<MilesSoundDriver> driver;
  int counter = 0;
};

TEST_F(MilesTest, InitOpensTheRequestedFormatAndVoices) {
  EXPECT_EQ(driver->GetVoiceCount(), 12);
  EXPECT_EQ(out->OpenRate(), 22050);
  EXPECT_EQ(out->OpenChannels(), 1);
  EXPECT_EQ(driver->GetDeviceText(), "Device: headless mixer");
  EXPECT_EQ(SoundDriver::GetCurrent(), driver.get());
  EXPECT_NE(driver->GetDigitalDriver(), nullptr);
  EXPECT_EQ(driver->GetDirectSound(), nullptr);
  driver->Shutdown();
  EXPECT_EQ(driver->GetDigitalDriver(), nullptr);
  EXPECT_EQ(SoundDriver::GetCurrent(), nullptr);

  struct Case { int limit, wanted, expect; uint32_t flags; int channels; };
  // The voice count is the smaller of what the device allows and what is wanted: 5 of 12, 32 of
  // 40, and 0 stays 0. The bit of value 2 in flags selects stereo, with or without other bits.
  for (Case c : {Case{5, 12, 5, 0, 1}, Case{32, 40, 32, 2, 2}, Case{32, 0, 0, 6, 2}}) {
    auto dev = std::make_unique<ScriptedAudioDevice>();
    dev->SetVoiceLimit(c.limit);
    ScriptedAudioDevice* d = dev.get();
    MilesSoundDriver m(std::move(dev));
    SoundInfo i;
    i.voices = c.wanted;
    i.flags = c.flags;
    ASSERT_TRUE(m.Init(&i));
    EXPECT_EQ(m.GetVoiceCount(), c.expect);
    EXPECT_EQ(d->OpenChannels(), c.channels);
    m.Shutdown();
  }
}

TEST_F(MilesTest, InitFailsWhenTheOutputCannotOpen) {
  auto dev = std::make_unique<ScriptedAudioDevice>();
  dev->SetFailOpen(true);
  MilesSoundDriver m(std::move(dev));
  EXPECT_FALSE(m.Init(&info));
  EXPECT_EQ(m.GetVoiceCount(), 0);
}

TEST_F(MilesTest, NonWavFilesLoadOnlyWithAnMp3Extension) {
  // These bytes are no valid sound, yet the .mp3 names load, because nothing is decoded at this
  // point. The extension has to match whole, in either case, so .mp3x and .wav2 are refused.
  Bytes junk(500, 0x5A);
  struct Case { const char* name; bool loads; };
  for (Case c : {Case{"a.mp3", true}, Case{"b.MP3", true}, Case{"c.Mp3", true},
                 Case{"d.wav", false}, Case{"e.wav2", false}, Case{"noext", false},
                 Case{"f.mp3x", false}}) {
    int id = Load(c.name, junk);
    EXPECT_EQ(id != 0, c.loads) << c.name;
    if (id) {
      EXPECT_TRUE(driver->GetEntry(id)->IsCompressed()) << c.name;
    }
  }
  // A WAV image is never marked compressed, whatever its name.
  int id = LoadConstant(100, 0.1);
  ASSERT_NE(id, 0);
  EXPECT_FALSE(driver->GetEntry(id)->IsCompressed());
}

TEST_F(MilesTest, IdsStartAt48AndGrow) {
  int a = LoadConstant(1, 0.01);
  int b = LoadConstant(1, 0.01);
  EXPECT_EQ(a, 48);
  EXPECT_EQ(b, 49);
  driver->UnloadSound(a);
  EXPECT_FALSE(driver->IsSoundLoaded(a));
  // The id of an unloaded sound is not handed out again, so an old id cannot come to mean a new
  // sound.
  EXPECT_EQ(LoadConstant(1, 0.01), 50);
  // The count is the table's size, one more than the highest id, and not the number of loaded
  // sounds: only two are loaded here.
  EXPECT_EQ(driver->GetSoundCount(), 51);
  // Pre-sizing the table never drops loaded sounds.
  driver->ReserveSounds(10);
  EXPECT_TRUE(driver->IsSoundLoaded(b));
  driver->ReserveSounds(500);
  EXPECT_EQ(LoadConstant(1, 0.01), 51);
}

TEST_F(MilesTest, RefusedPlaysLeaveEveryVoiceAlone) {
  // Fill every voice with a low-priority sound.
  int low = LoadConstant(100, 1.0, true, 1);
  // The sound loops at the low priority 1, so the voices stay busy and a valid play at a higher
  // priority would take one.
  for (int v = 0; v < 12; ++v) ASSERT_TRUE(driver->PlaySound(low, 1, 127, 64));
  WavFormat f;
  wtbuild::WavLayout adpcm;
  adpcm.formatTag = 0x11;
  int unsupported = Load("adpcm.wav", wtbuild::WavFile(f, Bytes(400, 0), adpcm));
  ASSERT_NE(unsupported, 0);  // recognised, so it loads
  int garbage = Load("junk.mp3", Bytes(700, 0x33));
  ASSERT_NE(garbage, 0);
  int fine = LoadConstant(100, 0.5);
  // Priority 100 beats every voice, so each refusal from here to Unmute must come from the sound,
  // the volume or the mute. It has to happen before a voice is picked, or the voice would lose its
  // sound for a play that never starts.
  EXPECT_FALSE(driver->PlaySound(unsupported, 100, 127, 64));
  EXPECT_FALSE(driver->PlaySound(garbage, 100, 127, 64));
  EXPECT_FALSE(driver->PlaySoundLooped(garbage, 2, 0, -1));
  EXPECT_FALSE(driver->PlaySound(fine, 100, 0, 64));
  EXPECT_FALSE(driver->PlaySound(9999, 100, 127, 64));  // stale or unknown id
  driver->Mute();
  EXPECT_FALSE(driver->PlaySound(fine, 100, 127, 64));
  driver->Unmute();
  for (int v = 0; v < 12; ++v) EXPECT_EQ(driver->GetVoiceSound(v), low) << v;
  // A higher priority takes a voice; equal priority does not.
  EXPECT_FALSE(driver->PlaySound(fine, 1, 127, 64));
  EXPECT_TRUE(driver->PlaySound(fine, 2, 127, 64));
  // All voices were equally low, and the first of them is the one taken.
  EXPECT_EQ(driver->GetVoiceSound(0), fine);
}

TEST_F(MilesTest, TimeLeftAndLength) {
  WavFormat f;
  int id = Load("t.wav", wtbuild::WavFile(f, wtbuild::PcmConstant(f, 10, 44100)));
  int half = Load("h.wav", wtbuild::WavFile(f, wtbuild::PcmConstant(f, 10, 33075)));
  // Lengths are in microseconds: 44100 frames at 22,050 Hz are 2 s, and 33075 are 1.5 s.
  EXPECT_EQ(driver->GetSoundLength(id), 2000000);
  EXPECT_EQ(driver->GetSoundLength(half), 1500000);
  // A compressed sound that has not been decoded has no known length and reports 0.
  EXPECT_EQ(driver->GetSoundLength(Load("x.mp3", Bytes(100, 1))), 0);
  EXPECT_EQ(driver->GetSoundTimeLeft(id), 0);
  ASSERT_TRUE(driver->PlaySoundDefault(id));
  Render(0.5);
  // Time left follows the rendered frames: 2 s less the half second just played.
  EXPECT_EQ(driver->GetSoundTimeLeft(id), 1500000);
}

TEST_F(MilesTest, OneShotsEndAndLoopedSoundsGoOn) {
  int once = LoadConstant(1000, 0.1);
  int looped = LoadConstant(1000, 0.1, true);
  ASSERT_TRUE(driver->PlaySoundDefault(once));
  ASSERT_TRUE(driver->PlaySoundDefault(looped));
  EXPECT_TRUE(driver->IsSoundPlaying(once));
  Render(0.5);
  EXPECT_FALSE(driver->IsSoundPlaying(once));
  EXPECT_TRUE(driver->IsSoundPlaying(looped));
  EXPECT_TRUE(driver->IsVoiceFree(0));
  EXPECT_FALSE(driver->IsVoiceFree(1));
  // Three passes of the looped sound through the looped play.
  ASSERT_TRUE(driver->StopSound(looped));
  // The pass count wins over the loop flag the sound was loaded with, so this play ends by itself.
  ASSERT_TRUE(driver->PlaySoundLooped(looped, 3, 0, -1));
  auto s = Render(0.5);
  // The constant is not zero, so nonzero samples measure the time heard: 6615 of the 11025
  // rendered, the rest being silence after the third pass.
  long heard = std::count_if(s.begin(), s.end(), [](int16_t x) { return x != 0; });
  EXPECT_NEAR(heard, 3 * 2205, 3);
}

TEST_F(MilesTest, PauseAllAndResumeAllRestoreExactlyThePlayingVoices) {
  int a = LoadConstant(100, 1.0);
  int b = LoadConstant(100, 1.0);
  ASSERT_TRUE(driver->PlaySoundDefault(a));
  ASSERT_TRUE(driver->PlaySoundDefault(b));
  // Paused by itself before PauseAll. ResumeAll does not remember this and starts the voice along
  // with the others.
  ASSERT_TRUE(driver->PauseSound(b));
  driver->PauseAll();
  EXPECT_TRUE(driver->IsVoicePaused(0));
  driver->ResumeAll();
  EXPECT_TRUE(driver->IsVoicePlaying(0));
  EXPECT_TRUE(driver->IsVoicePlaying(1));  // paused voices resume too
  // The result is the new state: true when the call has paused, false when it has resumed.
  EXPECT_TRUE(driver->TogglePause());
  EXPECT_TRUE(driver->IsVoicePaused(0));
  EXPECT_TRUE(driver->IsVoicePaused(1));
  EXPECT_FALSE(driver->TogglePause());
  EXPECT_TRUE(driver->IsVoicePlaying(0));
  EXPECT_TRUE(driver->IsVoicePlaying(1));
}

// At the centre, 64, both sides are full, and moving away lowers only the far side. The right gain
// is pan / 64 below the centre, so 32 gives 0.5; the left gain is (127 - pan) / 63 above it, so 96
// gives 31 / 63.
TEST_F(MilesTest, VolumeAndPanLaws) {
  EXPECT_FLOAT_EQ(MilesSoundDriver::VolumeGain(127), 1.0f);
  EXPECT_FLOAT_EQ(MilesSoundDriver::VolumeGain(0), 0.0f);
  struct PanCase { int pan; float left, right; };
  for (PanCase c : {PanCase{0, 1, 0}, PanCase{64, 1, 1}, PanCase{127, 0, 1}, PanCase{32, 1, 0.5f},
                    PanCase{1, 1, 1 / 64.0f}, PanCase{96, 31 / 63.0f, 1}}) {
    float l, r;
    MilesSoundDriver::PanGains(c.pan, &l, &r);
    EXPECT_FLOAT_EQ(l, c.left) << c.pan;
    EXPECT_FLOAT_EQ(r, c.right) << c.pan;
  }
  // Output level: volume 127 with the default sample volume plays at 100/127.
  int id = LoadConstant(12700, 1.0);
  ASSERT_TRUE(driver->PlaySound(id, 1, 127, 64));
  EXPECT_NEAR(Render(0.01)[10], 10000, 2);
  // The sound is not started again: volume changes and mute act on the voice already playing. The
  // few short renders stay well inside its one second.
  driver->SetSampleVolume(127);
  EXPECT_NEAR(Render(0.01)[10], 12700, 2);
  driver->SetMasterVolume(63);  // (128 * 64 * 127) >> 14 = 63
  // 12700 * 63 / 127 = 6300; the sample volume is at 127 by now and takes nothing away.
  EXPECT_NEAR(Render(0.01)[10], 6300, 2);
  driver->Mute();
  EXPECT_EQ(Render(0.01)[10], 0);
  driver->Unmute();
  EXPECT_NEAR(Render(0.01)[10], 6300, 2);
}

TEST_F(MilesTest, PanOnAStereoOutput) {
  // The channel count is fixed when the output opens, so a stereo test has to shut down and
  // initialise again.
  driver->Shutdown();
  info.flags = 2;
  ASSERT_TRUE(driver->Init(&info));
  driver->SetSampleVolume(127);
  int id = LoadConstant(12700, 1.0);
  ASSERT_TRUE(driver->PlaySound(id, 1, 127, 0));
  auto s = Render(0.01);
  // Samples are interleaved, so 20 and 21 are the left and right of frame 10.
  EXPECT_NEAR(s[20], 12700, 2);
  EXPECT_EQ(s[21], 0);
  driver->StopAll();
  ASSERT_TRUE(driver->PlaySound(id, 1, 127, 127));
  s = Render(0.01);
  EXPECT_EQ(s[20], 0);
  EXPECT_NEAR(s[21], 12700, 2);
}

// Records when the driver asks for service instead of doing the work. The count goes up before the
// base Update runs, and that is where Serve is called, so each entry is the number, from 1, of the
// update in progress.
class CountingMiles : public MilesSoundDriver {
 public:
  using MilesSoundDriver::MilesSoundDriver;
  void Serve() override { serves.push_back(updates); }
  void Update(SoundInfo* i) override {
    ++updates;
    MilesSoundDriver::Update(i);
  }
  int updates = 0;
  std::vector<int> serves;
};

TEST_F(MilesTest, ServiceRunsOnEveryFourthUpdate) {
  // The counter is global and keeps its value between drivers. Without the reset, earlier updates
  // would shift which calls are served.
  g_miles_serve_count = 0;
  CountingMiles m(std::make_unique<ScriptedAudioDevice>());
  ASSERT_TRUE(m.Init(&info));
  for (int i = 0; i < 10; ++i) m.Update(&info);
  // The first update is served, then every fourth after it.
  EXPECT_EQ(m.serves, (std::vector<int>{1, 5, 9}));
  m.Shutdown();
  driver->Init(&info);
}

// Follows one stream through its states. It needs an opened file before it can play, and stopping
// or reaching the end leaves the file open, so it can be played again until CloseStream.
TEST_F(MilesTest, StreamPlaysPausesAndStops) {
  EXPECT_FALSE(driver->PlayStream(true, 127, 64));
  EXPECT_TRUE(driver->IsStreamStopped());
  WavFormat f;
  std::string path = WriteSoundFile("music.wav", wtbuild::WavFile(f, wtbuild::PcmConstant(f, 12700, 2205)));
  EXPECT_FALSE(driver->OpenStream((path + ".missing").c_str()));
  ASSERT_TRUE(driver->OpenStream(path.c_str()));
  EXPECT_TRUE(driver->IsStreamStopped());
  ASSERT_TRUE(driver->PlayStream(false, 127, 64));
  EXPECT_TRUE(driver->IsStreamPlaying());
  // The stream starts at volume 100 of 127, like the sounds: 12700 * 100 / 127 = 10000.
  // SetStreamVolume then changes it while it plays.
  EXPECT_NEAR(Render(0.01)[5], 10000, 2);
  driver->SetStreamVolume(127);
  EXPECT_NEAR(Render(0.01)[5], 12700, 2);
  EXPECT_TRUE(driver->PauseStream());
  EXPECT_TRUE(driver->IsStreamPaused());
  EXPECT_FALSE(driver->IsStreamStopped());
  EXPECT_EQ(Render(0.01)[5], 0);
  EXPECT_TRUE(driver->ResumeStream());
  EXPECT_TRUE(driver->IsStreamPlaying());
  // The file lasts 0.1 s, so this runs past its end whatever has been played so far.
  Render(0.2);  // played to its end once
  EXPECT_TRUE(driver->IsStreamStopped());
  ASSERT_TRUE(driver->PlayStream(true, 127, 64));
  // Five times the file's length, so only a looping stream is still playing.
  Render(0.5);
  EXPECT_TRUE(driver->IsStreamPlaying());
  EXPECT_TRUE(driver->StopStream());
  EXPECT_TRUE(driver->IsStreamStopped());
  EXPECT_EQ(Render(0.01)[5], 0);
  // The stream is not a voice: stopping everything leaves sounds' voices free.
  driver->StopAll();
  EXPECT_TRUE(driver->CloseStream());
  EXPECT_FALSE(driver->PlayStream(true, 127, 64));
}

TEST_F(MilesTest, CompressedSoundsDecodeWhenPlayed) {
  std::vector<int16_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 22050.0));
  std::vector<uint8_t> mp3;
  if (!wtbuild::EncodeMp3(tone.data(), tone.size(), 1, 22050, &mp3))
    GTEST_SKIP() << "no MP3 encoder";
  int id = Load("tune.MP3", Bytes(mp3.begin(), mp3.end()));
  ASSERT_NE(id, 0);
  // The entry is filled in by the first play, so the same pointer shows it before and after
  // decoding.
  const SoundEntry* e = driver->GetEntry(id);
  EXPECT_TRUE(e->IsCompressed());
  EXPECT_EQ(e->size, mp3.size());
  EXPECT_FALSE(e->clip);  // still compressed in memory
  ASSERT_TRUE(driver->PlaySoundDefault(id));
  // Decoding happened inside the play call, and the entry now holds the decoded clip.
  EXPECT_TRUE(e->clip);
  auto s = Render(0.5);
  double sum = 0;
  for (int16_t x : s) sum += double(x) * x;
  // A tone of amplitude 8000 at 100/127 has an RMS near 4450. The low bound leaves room for the
  // encoder's losses and any lead-in, yet fails on silence.
  EXPECT_GT(std::sqrt(sum / s.size()), 1000);
}

TEST_F(MilesTest, ShutdownReleasesEverything) {
  int id = LoadConstant(100, 1.0);
  ASSERT_TRUE(driver->PlaySoundDefault(id));
  driver->Shutdown();
  EXPECT_EQ(driver->GetVoiceCount(), 0);
  EXPECT_EQ(driver->GetSoundCount(), 0);
  EXPECT_FALSE(out->IsOpen());
  // The sound table went with the shutdown, so the old id is refused.
  EXPECT_FALSE(driver->PlaySoundDefault(id));
  // Brings the output and all 12 voices back on the same device, and leaves a running driver for
  // TearDown.
  ASSERT_TRUE(driver->Restart(&info));
  EXPECT_EQ(driver->GetVoiceCount(), 12);
}

}  // namespace
