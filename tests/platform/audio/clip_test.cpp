/*
 * Tests the making of audio clips from raw PCM bytes and from compressed data. Both paths yield
 * signed 16-bit samples with a rate and a channel count, and input that cannot be used yields an
 * empty result. The MP3 test encodes its own tone, so it needs no sound file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "tools/wtbuild/mp3.h"

namespace platform {
namespace {

TEST(PcmClipTest, ConvertsEightAndSixteenBitSamples) {
  // Eight-bit samples are unsigned with 128 as silence: (0 - 128) * 256 is -32768 and (255 - 128)
  // * 256 is 32512.
  const uint8_t eight[] = {0, 128, 255, 64};
  auto c = MakePcmClip(eight, sizeof eight, 2, 8000, 8);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Frames(), 2u);
  EXPECT_EQ(c->sourceFrameBytes, 2);
  EXPECT_EQ(c->samples[0], -32768);
  EXPECT_EQ(c->samples[1], 0);
  EXPECT_EQ(c->samples[2], 127 * 256);
  // Pairs are little-endian, so 0x34, 0x12 reads as 0x1234 and 0x00, 0x80 as -32768.
  const uint8_t sixteen[] = {0x34, 0x12, 0x00, 0x80, 0xFF};  // odd trailing byte dropped
  c = MakePcmClip(sixteen, sizeof sixteen, 1, 22050, 16);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Frames(), 2u);
  EXPECT_EQ(c->samples[0], 0x1234);
  EXPECT_EQ(c->samples[1], -32768);
}

TEST(PcmClipTest, RefusesFormatsItCannotPlay) {
  const uint8_t data[16] = {};
  struct Case { int channels, rate, bits; };
  for (Case c : {Case{0, 22050, 16}, Case{3, 22050, 16}, Case{1, 0, 16}, Case{1, 22050, 24},
                 Case{1, 22050, 0}, Case{1, 400000, 16}, Case{-1, 22050, 8}})
    EXPECT_FALSE(MakePcmClip(data, sizeof data, c.channels, c.rate, c.bits))
        << c.channels << " " << c.rate << " " << c.bits;
  // One byte is less than a single 16-bit frame, so there is nothing to play.
  EXPECT_FALSE(MakePcmClip(data, 1, 1, 22050, 16));
  EXPECT_FALSE(MakePcmClip(nullptr, 4, 1, 22050, 16));
}

TEST(CompressedClipTest, GarbageDoesNotDecode) {
  std::vector<uint8_t> junk(3000);
  // A fixed pattern gives the same junk on every run.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 7 + 3);
  EXPECT_FALSE(DecodeCompressedClip(junk.data(), junk.size()));
  EXPECT_FALSE(DecodeCompressedClip(nullptr, 0));
  EXPECT_FALSE(DecodeSoundFile("/nonexistent/file.mp3"));
}

TEST(CompressedClipTest, EncodedToneDecodesAtItsRateAndLength) {
  const int rate = 22050;
  std::vector<int16_t> tone(rate);
  for (int i = 0; i < rate; ++i) tone[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 440 * i / rate));
  std::vector<uint8_t> mp3;
  if (!wtbuild::EncodeMp3(tone.data(), tone.size(), 1, rate, &mp3)) GTEST_SKIP() << "no MP3 encoder";
  auto c = DecodeCompressedClip(mp3.data(), mp3.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->rate, rate);
  EXPECT_EQ(c->channels, 1);
  // The wide tolerance leaves room for the padding MP3 coding adds, about 0.14 seconds at this
  // rate.
  EXPECT_NEAR(static_cast<double>(c->Frames()), rate, 3000);
  double sum = 0;
  for (int16_t s : c->samples) sum += double(s) * s;
  // A sine's RMS is its peak over the square root of two, here about 7071, so this checks loudness
  // without comparing lossy samples one by one.
  EXPECT_NEAR(std::sqrt(sum / c->samples.size()), 10000 / std::sqrt(2.0), 1000);
}

}  // namespace
}  // namespace platform
