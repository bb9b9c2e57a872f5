/*
 * Checks the sound driver's command ring, voice choice, pausing, volumes, muting and unloading
 * through a recording driver whose log and voice status table the tests read. Queued commands act
 * at the next Update, so a test queues, updates and then looks at the log. The fixture initialises
 * the driver before a test and shuts it down afterwards, which also sets and clears the current
 * driver. The last test uses the plain driver, which has no voices.
 */
#include <gtest/gtest.h>

#include "recording_sound_driver.h"
#include "sound/sound_driver.h"
#include "sound_test_files.h"
#include "tools/wtbuild/wav.h"

namespace {

using VS = RecordingSoundDriver::VoiceStatus;

class SoundDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sweep position is a global that outlives a driver, so it is put back to keep the unload
    // test independent of the tests run before it.
    g_sound_gc_cursor = 1;
    ASSERT_TRUE(d.Init(&info));
  }
  void TearDown() override { d.Shutdown(); }
  SoundInfo info;
  RecordingSoundDriver d;
};

TEST_F(SoundDriverTest, RingHolds127CommandsAndRefusesThe128th) {
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(d.QueueStop(100 + i)) << i;
  EXPECT_EQ(d.PendingCommands(), 127);
  EXPECT_FALSE(d.QueuePlay(5, 1, 2, 3));
  EXPECT_FALSE(d.QueueStop(5));
  // The two refused commands must leave the ring as it was. A single Update then empties all 127
  // entries and makes room again.
  EXPECT_EQ(d.PendingCommands(), 127);
  d.Update(&info);
  EXPECT_EQ(d.PendingCommands(), 0);
  EXPECT_TRUE(d.QueueStop(1));
}

TEST_F(SoundDriverTest, CommandsRunInOrderAtTheNextUpdate) {
  d.SetCount(60);
  ASSERT_TRUE(d.QueuePlay(50, 10, 100, 64));
  ASSERT_TRUE(d.QueuePlay(51, 200, 255, 300));  // kept in 0-127
  EXPECT_TRUE(d.log.empty());
  d.Update(&info);
  std::vector<std::string> plays;
  for (const auto& l : d.log)
    if (l.rfind("play ", 0) == 0) plays.push_back(l);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0], "play 50 10 100 64");
  // The values are masked to seven bits, not clamped: 200 - 128 = 72, 255 & 127 = 127 and 300 -
  // 256 = 44.
  EXPECT_EQ(plays[1], "play 51 72 127 44");
  // A play command with volume 0 is queued; the driver refuses it.
  d.log.clear();
  EXPECT_TRUE(d.QueuePlay(52, 1, 0, 64));
  d.Update(&info);
  EXPECT_EQ(d.log.at(0), "play 52 1 0 64");
  // The sum accepts 50 and 51 in either order and shows that 52 took none of these voices, since
  // an empty voice reports 0.
  EXPECT_EQ(d.GetVoiceSound(0) + d.GetVoiceSound(1) + d.GetVoiceSound(2), 50 + 51);
}

TEST_F(SoundDriverTest, PickVoiceTakesFreeThenLowerPriorityOnly) {
  RecordingSoundDriver two(2);
  ASSERT_TRUE(two.Init(&info));
  two.Occupy(0, 48, 32);
  two.Occupy(1, 49, 64);
  EXPECT_EQ(two.PickVoice(64), 0);  // takes the priority-32 voice, stopped first
  EXPECT_EQ(two.log.back(), "stopvoice 0");
  two.Occupy(0, 50, 64);
  EXPECT_EQ(two.PickVoice(64), -1);  // equal priority never evicts
  // Both voices now have priority 64, so 100 outranks either and the lower index is taken.
  EXPECT_EQ(two.PickVoice(100), 0);
  two.Occupy(0, 50, 64);
  two.status[1] = VS::Free;
  EXPECT_EQ(two.PickVoice(0), 1);  // a free voice before any eviction
  two.Shutdown();
  // Shutting down the second driver leaves no current one, so d is initialised again before
  // TearDown shuts it down.
  d.Init(&info);
}

TEST_F(SoundDriverTest, SoundOperationsReachEveryVoiceOfTheSound) {
  d.SetCount(60);
  d.Occupy(0, 50, 10);
  d.Occupy(3, 50, 10);
  d.Occupy(4, 51, 10);
  EXPECT_TRUE(d.IsSoundPlaying(50));
  EXPECT_TRUE(d.PauseSound(50));
  // A paused voice does not count as playing, though it still holds its sound.
  EXPECT_FALSE(d.IsSoundPlaying(50));
  EXPECT_EQ(d.status[0], VS::Paused);
  EXPECT_EQ(d.status[3], VS::Paused);
  EXPECT_EQ(d.status[4], VS::Playing);
  EXPECT_TRUE(d.ResumeSound(50));
  EXPECT_TRUE(d.StopSound(50));
  EXPECT_EQ(d.GetVoiceSound(0), 0);
  EXPECT_EQ(d.GetVoiceSound(3), 0);
  EXPECT_EQ(d.GetVoiceSound(4), 51);
  // Ids not below the sound count are refused.
  EXPECT_FALSE(d.StopSound(60));
  EXPECT_FALSE(d.IsSoundPlaying(61));
}

TEST_F(SoundDriverTest, PauseAllThenResumeAllResumesExactlyThePlayingVoices) {
  d.Occupy(0, 50, 1);
  d.Occupy(1, 51, 1, VS::Paused);  // paused by the game before
  d.Occupy(2, 52, 1);
  d.PauseAll();
  // ResumeAll must go by what was playing at PauseAll and leave this voice alone, not start
  // whatever it finds.
  d.status[1] = VS::Free;  // finished meanwhile
  d.log.clear();
  d.ResumeAll();
  EXPECT_EQ(d.status[0], VS::Playing);
  EXPECT_EQ(d.status[1], VS::Free);
  EXPECT_EQ(d.status[2], VS::Playing);
  // TogglePause returns the new state: true once paused, false once resumed.
  EXPECT_TRUE(d.TogglePause());
  EXPECT_TRUE(d.IsPaused());
  EXPECT_EQ(d.status[0], VS::Paused);
  EXPECT_FALSE(d.TogglePause());
  EXPECT_EQ(d.status[0], VS::Playing);
}

TEST_F(SoundDriverTest, VolumeScaling) {
  EXPECT_EQ(d.ScaleSampleVolume(127), 100);
  // At the starting volumes 127 comes out as 100, so 64 gives 64 * 100 / 127 = 50.4, reported as
  // 50.
  EXPECT_EQ(d.ScaleSampleVolume(64), 50);
  EXPECT_EQ(d.ScaleStreamVolume(127), 100);
  d.SetMasterVolume(0);
  EXPECT_EQ(d.ScaleSampleVolume(127), 0);
  d.SetMasterVolume(127);
  d.SetSampleVolume(127);
  EXPECT_EQ(d.ScaleSampleVolume(127), 127);
}

TEST_F(SoundDriverTest, MuteKeepsTheMasterVolumeSetMeanwhile) {
  d.SetMasterVolume(100);
  d.log.clear();
  d.Mute();
  EXPECT_TRUE(d.IsMuted());
  EXPECT_EQ(d.GetMasterVolume(), 0);
  // The voices were re-applied at 0 before the mute flag was set.
  ASSERT_FALSE(d.log.empty());
  EXPECT_EQ(d.log[0], "samplevolume 0");
  d.SetMasterVolume(80);
  EXPECT_EQ(d.GetMasterVolume(), 0);
  // Muting twice must not store the muted 0 over the remembered 80. Likewise, the second Unmute
  // below changes nothing.
  d.Mute();
  d.Unmute();
  EXPECT_FALSE(d.IsMuted());
  EXPECT_EQ(d.GetMasterVolume(), 80);
  d.Unmute();
  EXPECT_EQ(d.GetMasterVolume(), 80);
}

TEST_F(SoundDriverTest, SweepUnloadsSilentLowIdsOnly) {
  d.MarkLoaded(5);
  d.MarkLoaded(7);
  d.MarkLoaded(47);
  d.MarkLoaded(48);
  d.Occupy(0, 7, 1);  // playing: kept
  // Starting at id 1, twelve updates must get as far as id 47, so the sweep covers about four ids
  // per update. Id 48 is the first one it spares, which the longer run below confirms.
  for (int i = 0; i < 12; ++i) d.Update(&info);
  EXPECT_FALSE(d.IsSoundLoaded(5));
  EXPECT_TRUE(d.IsSoundLoaded(7));
  EXPECT_FALSE(d.IsSoundLoaded(47));
  EXPECT_TRUE(d.IsSoundLoaded(48));
  for (int i = 0; i < 48; ++i) d.Update(&info);
  EXPECT_TRUE(d.IsSoundLoaded(48));
}

TEST_F(SoundDriverTest, ShutdownEmptiesTheRingWithoutRunningIt) {
  d.QueuePlay(50, 1, 1, 1);
  d.Shutdown();
  EXPECT_EQ(d.PendingCommands(), 0);
  EXPECT_EQ(SoundDriver::GetCurrent(), nullptr);
  // The empty log proves that the queued play was dropped, not carried out on the way down.
  EXPECT_TRUE(d.log.empty());
  d.Init(&info);
  EXPECT_EQ(SoundDriver::GetCurrent(), &d);
}

TEST(SilentDriverTest, PlaysNothingAndLoadsEveryFileAsId48) {
  SoundDriver silent;
  SoundInfo info;
  EXPECT_FALSE(silent.IsEnabled());
  ASSERT_TRUE(silent.Init(&info));
  EXPECT_TRUE(silent.IsEnabled());
  EXPECT_EQ(SoundDriver::GetCurrent(), &silent);
  EXPECT_EQ(silent.GetVoiceCount(), 0);
  wtbuild::WavFormat f;
  std::string path = WriteSoundFile("tone.wav", wtbuild::ToneWav(f, 440, 0.5, 0.1));
  EXPECT_EQ(silent.LoadSoundFile(path.c_str(), nullptr, false, 1, 127, 64), 48);
  EXPECT_EQ(silent.LoadSoundFile(path.c_str(), nullptr, false, 1, 127, 64), 48);
  // A missing file gives 0 even without sound output, so callers can still tell a failed load from
  // the shared id 48.
  EXPECT_EQ(silent.LoadSoundFile((path + ".missing").c_str(), nullptr, false, 1, 127, 64), 0);
  EXPECT_FALSE(silent.PlaySound(48, 1, 127, 64));
  EXPECT_FALSE(silent.PlaySoundDefault(48));
  EXPECT_FALSE(silent.PlaySoundLooped(48, 2, 0, -1));
  // Queueing does not depend on having a voice. The command is accepted and comes to nothing in
  // Update.
  EXPECT_TRUE(silent.QueuePlay(48, 1, 127, 64));
  silent.Update(&info);
  EXPECT_FALSE(silent.IsSoundPlaying(48));
  EXPECT_FALSE(silent.OpenStream(path.c_str()));
  EXPECT_FALSE(silent.PlayStream(true, 127, 64));
  EXPECT_TRUE(silent.IsStreamStopped());
  EXPECT_EQ(silent.PickVoice(127), -1);
  silent.Mute();
  silent.Unmute();
  silent.Shutdown();
  EXPECT_EQ(SoundDriver::GetCurrent(), nullptr);
}

}  // namespace
