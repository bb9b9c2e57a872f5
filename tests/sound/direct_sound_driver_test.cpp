/*
 * Tests DirectSoundDriver against a scripted audio device: the static volume and pan tables first,
 * then loading, playing, voice choice and release on a live driver. The fixture hands the device
 * to the driver but keeps a bare pointer to it, through which tests pull samples and compare them
 * with the level they expect. Pulling samples is also what moves playback on, so a sound ends when
 * a test renders past its length. Tests that shut down or replace the driver's set-up bring it
 * back before TearDown shuts it down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_device.h"
#include "support/scripted_audio_device.h"
#include "sound/direct_sound_driver.h"
#include "sound_test_files.h"
#include "tools/wtbuild/wav.h"

namespace {

using test_support::ScriptedAudioDevice;
using wtbuild::Bytes;
using wtbuild::WavFormat;

// Entries are hundredths of a decibel, close to 2000 * log10(i / 127): index 64 gives 2000 *
// log10(0.504), about -595.
TEST(DirectSoundTablesTest, VolumeTableFollowsTheDecibelRule) {
  EXPECT_EQ(DirectSoundDriver::VolumeTable(0), -10000);
  EXPECT_EQ(DirectSoundDriver::VolumeTable(127), 0);
  struct Row { int index; int32_t value; };
  for (Row r : {Row{1, -4214}, Row{2, -3607}, Row{4, -3005}, Row{64, -595}, Row{126, -7}})
    EXPECT_EQ(DirectSoundDriver::VolumeTable(r.index), r.value) << r.index;
  // Starts at 1 because the logarithm has no value at 0, where the table holds its floor of
  // -10000. The margin of 10 is needed at the quiet end: for index 1 the formula gives about -4208
  // and the table -4214.
  for (int i = 1; i < 127; ++i) {
    EXPECT_NEAR(DirectSoundDriver::VolumeTable(i), 2000 * std::log10(i / 127.0), 10) << i;
    EXPECT_LT(DirectSoundDriver::VolumeTable(i - 1), DirectSoundDriver::VolumeTable(i)) << i;
  }
}

// The left half reuses every second volume entry, so pan 1 equals volume 2, -3607. The right half
// is its mirror image with the sign turned: pan 126 is minus pan 2, which is minus volume 4, so
// 3005.
TEST(DirectSoundTablesTest, PanTableIsAntisymmetricAboutTheCentre) {
  EXPECT_EQ(DirectSoundDriver::PanTable(0), -10000);
  EXPECT_EQ(DirectSoundDriver::PanTable(1), -3607);
  EXPECT_EQ(DirectSoundDriver::PanTable(63), -7);
  EXPECT_EQ(DirectSoundDriver::PanTable(64), 0);
  EXPECT_EQ(DirectSoundDriver::PanTable(65), 7);
  EXPECT_EQ(DirectSoundDriver::PanTable(126), 3005);
  EXPECT_EQ(DirectSoundDriver::PanTable(127), 10000);
  for (int k = 1; k <= 63; ++k)
    EXPECT_EQ(DirectSoundDriver::PanTable(k), DirectSoundDriver::VolumeTable(2 * k)) << k;
  // Stops at 62 because the ends do not mirror: pan 127 is pinned at 10000, while pan 1 is -3607.
  for (int k = 1; k <= 62; ++k)
    EXPECT_EQ(DirectSoundDriver::PanTable(64 + k), -DirectSoundDriver::PanTable(64 - k)) << k;
}

TEST(DirectSoundTablesTest, GainsOfCentibels) {
  // The floor means true silence; the plain formula would still leave a gain of 0.00001.
  EXPECT_FLOAT_EQ(DirectSoundDriver::AttenuationGain(-10000), 0.0f);
  EXPECT_FLOAT_EQ(DirectSoundDriver::AttenuationGain(0), 1.0f);
  EXPECT_NEAR(DirectSoundDriver::AttenuationGain(-2000), 0.1f, 1e-6);
  float l, r;
  // A pan only lowers the far side: negative values quieten the right, positive ones the left, and
  // the near side stays at full level.
  DirectSoundDriver::PanGains(-10000, &l, &r);
  EXPECT_EQ(l, 1.0f);
  EXPECT_EQ(r, 0.0f);
  DirectSoundDriver::PanGains(10000, &l, &r);
  EXPECT_EQ(l, 0.0f);
  EXPECT_EQ(r, 1.0f);
  DirectSoundDriver::PanGains(-3607, &l, &r);
  EXPECT_EQ(l, 1.0f);
  EXPECT_NEAR(r, std::pow(10.0, -3607 / 2000.0), 1e-6);
}

class DirectSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dev = std::make_unique<ScriptedAudioDevice>();
    // Taken before the move, since the driver owns the device afterwards. The pointer is good only
    // while the driver keeps that device.
    out = dev.get();
    driver = std::make_unique<DirectSoundDriver>(std::move(dev));
    info.flags = 2;  // stereo
    info.voices = 12;
    ASSERT_TRUE(driver->Init(&info));
    // With the sample volume at full, a sound played at 127 and centre pan comes out at its own
    // PCM value, so the tests can compare levels directly.
    driver->SetSampleVolume(127);
  }
  void TearDown() override { driver->Shutdown(); }
  int Load(const Bytes& bytes, bool loop = false, int priority = 10) {
    // The counter gives each sound of a test its own file, so a later load does not overwrite an
    // earlier one.
    std::string path = WriteSoundFile("s" + std::to_string(counter++) + ".wav", bytes);
    return driver->LoadSoundFile(path.c_str(), nullptr, loop, priority, 127, 64);
  }
  int LoadConstant(int value, size_t frames, bool loop = false) {
    WavFormat f;
    return Load(wtbuild::WavFile(f, wtbuild::PcmConstant(f, value, frames)), loop);
  }
  std::vector<int16_t> Render(int frames) { return out->Render(frames); }

  SoundInfo info;
  ScriptedAudioDevice* out = nullptr;
  std::unique_ptr<DirectSoundDriver> driver;
  int counter = 0;
};

TEST_F(DirectSoundTest, InitOpensTheOutputAndTheVoiceTable) {
  EXPECT_EQ(out->OpenChannels(), 2);
  EXPECT_EQ(driver->GetVoiceCount(), 12);
  EXPECT_NE(driver->GetDirectSound(), nullptr);
  EXPECT_EQ(driver->GetDigitalDriver(), nullptr);
  auto dev = std::make_unique<ScriptedAudioDevice>();
  dev->SetFailOpen(true);
  DirectSoundDriver failing(std::move(dev));
  EXPECT_FALSE(failing.Init(&info));
  EXPECT_EQ(SoundDriver::GetCurrent(), nullptr);
  SoundInfo many;
  many.voices = 40;
  DirectSoundDriver big(std::make_unique<ScriptedAudioDevice>());
  ASSERT_TRUE(big.Init(&many));
  // A request for 40 voices is cut to 32.
  EXPECT_EQ(big.GetVoiceCount(), 32);
  big.Shutdown();
  // The failed Init above left no current driver, so the fixture's own is set up again before
  // TearDown.
  driver->Init(&info);
}

TEST_F(DirectSoundTest, LoadsPcmWavsAndRefusesTheRest) {
  WavFormat f;
  wtbuild::WavLayout listFirst;
  // An extra chunk and a longer format chunk move the samples away from the place a minimal header
  // would put them, so the loader has to walk the chunks to find them.
  listFirst.before.push_back(wtbuild::WavChunk{"LIST", Bytes(30, 'i')});
  listFirst.fmtSize = 18;
  EXPECT_NE(Load(wtbuild::WavFile(f, wtbuild::PcmConstant(f, 5, 100), listFirst)), 0);
  // From here each file is wrong in one respect (format tag, channel count, sample width, rate, or
  // no WAV header at all), and id 0 reports the refusal.
  wtbuild::WavLayout tag2;
  tag2.formatTag = 2;
  EXPECT_EQ(Load(wtbuild::WavFile(f, Bytes(200, 0), tag2)), 0);
  WavFormat threeChannels{22050, 3, 16};
  EXPECT_EQ(Load(wtbuild::WavFile(threeChannels, Bytes(600, 0))), 0);
  WavFormat bits24{22050, 1, 24};
  EXPECT_EQ(Load(wtbuild::WavFile(bits24, Bytes(600, 0))), 0);
  WavFormat rate0{0, 1, 16};
  EXPECT_EQ(Load(wtbuild::WavFile(rate0, Bytes(600, 0))), 0);
  EXPECT_EQ(Load(Bytes(300, 'x')), 0);
  WavFormat eight{11025, 1, 8};
  int id = Load(wtbuild::WavFile(eight, wtbuild::PcmConstant(eight, 64, 50)));
  ASSERT_NE(id, 0);
  // The size counts sample bytes without the header: 50 frames of one 8-bit channel.
  EXPECT_EQ(driver->GetEntry(id)->size, 50u);
  EXPECT_FALSE(driver->GetEntry(id)->IsCompressed());
}

TEST_F(DirectSoundTest, PanExtremesPlayOnOneSideOnly) {
  int id = LoadConstant(10000, 22050);
  struct Case { int pan; double left, right; };
  // 10^(-1.8035) is about 0.0157, so the right side should play near 157.
  const double pan1Right = 10000 * std::pow(10.0, -3607 / 2000.0);
  for (Case c : {Case{0, 10000, 0}, Case{127, 0, 10000}, Case{64, 10000, 10000},
                 Case{1, 10000, pan1Right}}) {
    ASSERT_TRUE(driver->PlaySound(id, 1, 127, c.pan)) << c.pan;
    auto s = Render(10);
    // Samples are interleaved: s[0] is the left and s[1] the right of the first frame.
    EXPECT_NEAR(s[0], c.left, 2) << c.pan;
    EXPECT_NEAR(s[1], c.right, 2) << c.pan;
    EXPECT_GT(c.pan == 1 ? s[1] : 1, 0);
    // The sound is far longer than the ten frames rendered; left running, it would mix into the
    // next case.
    driver->StopAll();
  }
}

TEST_F(DirectSoundTest, VolumeFollowsTheTable) {
  int id = LoadConstant(10000, 22050);
  driver->SetSampleVolume(100);  // 127 scales to 100
  ASSERT_TRUE(driver->PlaySound(id, 1, 127, 64));
  double expect = 10000 * std::pow(10.0, DirectSoundDriver::VolumeTable(100) / 2000.0);
  EXPECT_NEAR(Render(4)[0], expect, 2);
  driver->Mute();
  EXPECT_EQ(Render(4)[0], 0);
  driver->Unmute();
  EXPECT_NEAR(Render(4)[0], expect, 2);
  // Volume 0 is refused outright instead of playing silently.
  EXPECT_FALSE(driver->PlaySound(id, 1, 0, 64));
}

TEST_F(DirectSoundTest, FinishedVoicesAreFreeButKeepTheirBufferUntilPicked) {
  int shortOne = LoadConstant(100, 100);
  int looped = LoadConstant(100, 100, true);
  ASSERT_TRUE(driver->PlaySoundDefault(shortOne));
  ASSERT_TRUE(driver->PlaySoundDefault(looped));
  EXPECT_TRUE(driver->IsSoundPlaying(shortOne));
  EXPECT_FALSE(driver->IsVoiceFree(0));
  // Well past the 100 frames of the one-shot, while the looped sound carries on.
  Render(500);
  EXPECT_FALSE(driver->IsSoundPlaying(shortOne));
  EXPECT_TRUE(driver->IsVoiceFree(0));
  EXPECT_EQ(driver->GetVoiceSound(0), shortOne);  // kept until the voice is taken
  EXPECT_TRUE(driver->IsSoundPlaying(looped));
  ASSERT_TRUE(driver->PlaySoundDefault(shortOne));
  EXPECT_EQ(driver->GetVoiceSound(0), shortOne);
  EXPECT_TRUE(driver->IsVoicePlaying(0));
  // Pause and resume keep the looping of the voice.
  EXPECT_TRUE(driver->PauseVoice(1));
  EXPECT_TRUE(driver->IsVoicePaused(1));
  EXPECT_FALSE(driver->IsVoiceFree(1));
  EXPECT_FALSE(driver->IsVoicePlaying(1));
  EXPECT_TRUE(driver->ResumeVoice(1));
  // Many times the sound's length, so a voice resumed without its loop would have ended by now.
  Render(1000);
  EXPECT_TRUE(driver->IsVoicePlaying(1));
}

TEST_F(DirectSoundTest, VoicesAreTakenByPriority) {
  SoundInfo two = info;
  two.voices = 2;
  // The voice count is settled in Init, so two voices need a fresh start.
  driver->Shutdown();
  ASSERT_TRUE(driver->Init(&two));
  int id = LoadConstant(100, 22050);
  ASSERT_TRUE(driver->PlaySound(id, 32, 127, 64));
  ASSERT_TRUE(driver->PlaySound(id, 64, 127, 64));
  EXPECT_TRUE(driver->PlaySound(id, 64, 127, 64));  // takes the 32 voice
  EXPECT_EQ(driver->GetVoicePriority(0), 64);
  // Both voices now hold priority 64, and an equal priority does not displace a playing sound.
  EXPECT_FALSE(driver->PlaySound(id, 64, 127, 64));
}

// The file is a valid WAV, so the refusals come from the driver and not from its input. The stream
// state still has a definite answer: stopped, neither playing nor paused.
TEST_F(DirectSoundTest, HasNoStream) {
  std::string path = WriteSoundFile("m.wav", wtbuild::ToneWav(WavFormat{}, 440, 0.5, 0.1));
  EXPECT_FALSE(driver->OpenStream(path.c_str()));
  EXPECT_FALSE(driver->CloseStream());
  EXPECT_FALSE(driver->PlayStream(true, 127, 64));
  EXPECT_FALSE(driver->PlayStreamLooped(2, 0, -1, 127, 64));
  EXPECT_FALSE(driver->PauseStream());
  EXPECT_FALSE(driver->ResumeStream());
  EXPECT_FALSE(driver->StopStream());
  EXPECT_FALSE(driver->IsStreamPlaying());
  EXPECT_FALSE(driver->IsStreamPaused());
  EXPECT_TRUE(driver->IsStreamStopped());
}

TEST_F(DirectSoundTest, UnloadStopsTheSoundAndShutdownReleasesAll) {
  int id = LoadConstant(100, 22050, true);
  ASSERT_TRUE(driver->PlaySoundDefault(id));
  driver->UnloadSound(id);
  EXPECT_FALSE(driver->IsSoundLoaded(id));
  EXPECT_FALSE(driver->IsSoundPlaying(id));
  // Unlike a voice that has played out, which keeps its sound's id, a voice whose sound is
  // unloaded goes back to 0.
  EXPECT_EQ(driver->GetVoiceSound(0), 0);
  EXPECT_FALSE(driver->PlaySoundDefault(id));
  id = LoadConstant(100, 22050, true);
  ASSERT_TRUE(driver->PlaySoundDefault(id));
  driver->Shutdown();
  EXPECT_EQ(driver->GetSoundCount(), 0);
  // Shutdown closes the device but the driver still owns it, so the pointer can be asked here.
  EXPECT_FALSE(out->IsOpen());
  ASSERT_TRUE(driver->Restart(&info));
}

}  // namespace
