// Plays through the real output path with SDL's disk audio driver, which
// writes the mixed output to a file instead of a sound card.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio_device.h"
#include "tools/wtbuild/wav.h"

namespace platform {
namespace {

TEST(DiskOutputTest, RecordsAPlayedToneAtItsLevelAndLength) {
  const char* tmp = std::getenv("WT_TEST_TMP");
  std::filesystem::path dir = tmp ? tmp : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  std::filesystem::path raw = dir / "disk_output_test.raw";
  std::filesystem::remove(raw);
  const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
  std::string saved = oldDriver ? oldDriver : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

  auto dev = CreateSystemAudioDevice();
  bool opened = dev->Open(22050, 1, 16);
  if (oldDriver) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  if (!opened) GTEST_SKIP() << "SDL has no disk audio driver here";
  EXPECT_NE(dev->Describe().find("disk"), std::string::npos);

  // A 0.25 s tone at half scale, 16-bit mono, from the data builder.
  wtbuild::WavFormat f;
  wtbuild::Bytes pcm = wtbuild::PcmTone(f, 441, 0.5, 0.25);
  auto clip = MakePcmClip(pcm.data(), pcm.size(), 1, 22050, 16);
  ASSERT_TRUE(clip);
  Mixer* m = dev->GetMixer();
  int v = m->AllocVoice();
  ASSERT_TRUE(m->SetClip(v, clip));
  m->Start(v);
  for (int i = 0; i < 200 && m->Status(v) == VoiceState::Playing; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(m->Status(v), VoiceState::Done);
  dev->Close();

  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 2u * 5512);
  size_t first = SIZE_MAX, last = 0;
  double sum = 0;
  const size_t n = bytes.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    if (s != 0) {
      if (first == SIZE_MAX) first = i;
      last = i;
    }
    sum += double(s) * s;
  }
  ASSERT_NE(first, SIZE_MAX);
  // Its length: 5,512 frames, give or take the sine's zero crossings.
  EXPECT_NEAR(static_cast<double>(last - first + 1), 5512, 10);
  double rms = std::sqrt(sum / static_cast<double>(last - first + 1));
  EXPECT_NEAR(rms, 0.5 * 32767 / std::sqrt(2.0), 150);
  std::filesystem::remove(raw);
}

}  // namespace
}  // namespace platform
