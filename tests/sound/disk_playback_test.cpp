// The game's whole sound path on the real output, with SDL's disk audio
// driver recording what would have been heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sound/miles_sound_driver.h"
#include "sound/sound_database.h"
#include "sound_test_files.h"
#include "tools/wtbuild/wav.h"

namespace {

// Takes a 0.3 s tone through database, driver and SDL, then measures the length and level of the
// raw file that SDL wrote.
TEST(DiskPlaybackTest, AWavPlayedThroughTheDatabaseIsRecordedAtItsLevelAndLength) {
  std::filesystem::path raw = SoundTestDir() / "out.raw";
  std::filesystem::remove(raw);
  wtbuild::WavFormat f;  // 22,050 Hz, 16-bit, mono
  std::string wav = WriteSoundFile("tone.wav", wtbuild::ToneWav(f, 441, 0.8, 0.3));

  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because a later setenv may invalidate the pointer from getenv; afterwards it is only
  // tested for null.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  MilesSoundDriver driver;
  SoundInfo info;
  info.flags = 4;
  info.voices = 12;
  bool started = driver.Init(&info);
  // SDL has read the driver name during Init, so the old value can return at once, before a skip
  // can leave it changed.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  if (!started) GTEST_SKIP() << "SDL has no disk audio driver here";

  SoundDatabase db;
  ASSERT_TRUE(db.Init(500, 100, 13, 13));
  ASSERT_TRUE(db.Load(wav.c_str(), false, 10, 127, 64, -1, -1, -1));
  ASSERT_TRUE(db.Play(wav.c_str()));
  driver.Update(&info);
  const int id = static_cast<int>(db.GetSampleId(wav.c_str()));
  EXPECT_TRUE(driver.IsSoundPlaying(id));
  // Playback runs in real time here. The loop allows up to 3 s, ten times the tone's length.
  for (int i = 0; i < 300 && driver.IsSoundPlaying(id); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(driver.IsSoundPlaying(id));
  db.Shutdown();
  driver.Shutdown();

  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t n = bytes.size() / 2;
  size_t first = SIZE_MAX, last = 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Low byte first. Without the unsigned casts a negative low byte would be sign-extended and
    // overwrite the high byte.
    int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    if (s != 0) {
      if (first == SIZE_MAX) first = i;
      last = i;
    }
    sum += double(s) * s;
  }
  ASSERT_NE(first, SIZE_MAX);
  EXPECT_NEAR(static_cast<double>(last - first + 1), 6615, 10);  // 0.3 s
  // Volume 127 at the default sample volume 100 and master 127 plays at 100/127.
  const double expected = 0.8 * 32767 / std::sqrt(2.0) * 100.0 / 127.0;
  // Silence outside the tone adds nothing to the sum, so dividing by the tone's span gives its
  // RMS, here about 14595.
  EXPECT_NEAR(std::sqrt(sum / static_cast<double>(last - first + 1)), expected, 150);
}

}  // namespace
