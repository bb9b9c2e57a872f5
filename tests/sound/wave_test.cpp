/*
 * Builds wave files in memory with chosen formats, chunk orders and damage, and checks what the
 * parser returns for them. Most tests go through Parse, which hands back the sample bytes and
 * fills in a WaveInfo, or returns null when the image is refused. The later tests read the same
 * kind of image through an open file and through the header query, which accepts codecs that the
 * parser refuses.
 */
#include <gtest/gtest.h>

#include "core/file.h"
#include "sound/sound_driver.h"
#include "sound/wave.h"
#include "sound_test_files.h"
#include "tools/wtbuild/wav.h"

namespace {

using wtbuild::Bytes;
using wtbuild::WavChunk;
using wtbuild::WavFormat;
using wtbuild::WavLayout;

// The returned samples must be a copy of their own, because callers pass temporary images that are
// gone by the time the samples are read.
std::unique_ptr<uint8_t[]> Parse(const Bytes& b, WaveInfo* info) {
  MemoryWaveSource src(b.data(), b.size());
  return ParseWaveSource(src, info);
}

TEST(WaveParseTest, ReadsPcmFormatsAndSamples) {
  struct Case { int rate, channels, bits; };
  for (Case c : {Case{22050, 1, 16}, Case{11025, 1, 8}, Case{44100, 2, 16}, Case{8000, 2, 8}}) {
    WavFormat f{c.rate, c.channels, c.bits};
    Bytes pcm = wtbuild::PcmTone(f, 440, 0.5, 0.05);
    WaveInfo info;
    auto data = Parse(wtbuild::WavFile(f, pcm), &info);
    ASSERT_TRUE(data) << c.rate;
    EXPECT_EQ(info.formatTag, 1);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    // This stops the test on a wrong size, as the comparison below would otherwise read past the
    // shorter buffer.
    ASSERT_EQ(info.dataSize, static_cast<int32_t>(pcm.size()));
    EXPECT_EQ(0, std::memcmp(data.get(), pcm.data(), pcm.size()));
  }
}

TEST(WaveParseTest, ChunkLayouts) {
  WavFormat f;
  // 100 mono 16-bit samples make the 200 bytes that the loading cases expect.
  Bytes pcm = wtbuild::PcmConstant(f, 1000, 100);
  Bytes odd = {1, 2, 3};
  struct Case {
    const char* what;
    WavLayout layout;
    bool loads;
    int32_t dataSize;
  };
  std::vector<Case> cases;
  {
    WavLayout l;
    l.before.push_back(WavChunk{"LIST", Bytes(26, 'x')});
    l.fmtSize = 18;
    cases.push_back({"LIST before an 18-byte fmt", l, true, 200});
  }
  {
    WavLayout l;
    // Here the next header follows directly after the three bytes, while the next case puts one
    // pad byte between them. The parser has to find it in both.
    l.between.push_back(WavChunk{"junk", odd});
    cases.push_back({"odd chunk without padding", l, true, 200});
  }
  {
    WavLayout l;
    l.between.push_back(WavChunk{"LIST", odd});
    l.padOdd = true;
    cases.push_back({"odd chunk with the standard pad byte", l, true, 200});
  }
  {
    WavLayout l;
    l.after.push_back(WavChunk{"cue ", Bytes(12, 0)});
    cases.push_back({"chunk after data", l, true, 200});
  }
  {
    WavLayout l;
    l.formatTag = 2;
    cases.push_back({"compressed format tag", l, false, 0});
  }
  {
    WavLayout l;
    // The samples are the same plain PCM as elsewhere, so the tag alone causes the refusal.
    l.formatTag = 0xFFFE;
    cases.push_back({"extensible format tag", l, false, 0});
  }
  {
    WavLayout l;
    l.fmtSize = 14;
    cases.push_back({"fmt shorter than 16", l, false, 0});
  }
  {
    WavLayout l;
    l.omitFmt = true;
    cases.push_back({"no fmt", l, false, 0});
  }
  {
    WavLayout l;
    l.omitData = true;
    cases.push_back({"no data", l, false, 0});
  }
  {
    WavLayout l;
    // The headers take 12 + 24 + 8 = 44 bytes, so 50 sample bytes remain and the sound loads with
    // just those.
    l.cutTo = 44 + 50;
    cases.push_back({"samples cut short", l, true, 50});
  }
  {
    WavLayout l;
    // The fmt body starts at byte 20 and needs 16 bytes, but only 10 are there.
    l.cutTo = 30;
    cases.push_back({"cut inside fmt", l, false, 0});
  }
  {
    WavLayout l;
    // With no sample byte left the file is refused, not loaded as an empty sound.
    l.cutTo = 44;
    cases.push_back({"cut after the data header", l, false, 0});
  }
  {
    WavLayout l;
    // Read as signed, this size is -16. It has to be cut down to the 200 bytes present.
    l.dataSizeField = 0xFFFFFFF0;
    cases.push_back({"data size far past the end", l, true, 200});
  }
  {
    WavLayout l;
    // A size of zero must still move the walk past the 8-byte chunk header.
    l.before.push_back(WavChunk{"JUNK", {}});
    cases.push_back({"empty chunk", l, true, 200});
  }
  for (const Case& c : cases) {
    WaveInfo info;
    auto data = Parse(wtbuild::WavFile(f, pcm, c.layout), &info);
    EXPECT_EQ(data != nullptr, c.loads) << c.what;
    EXPECT_EQ(info.dataSize, c.dataSize) << c.what;
  }
}

// A chunk whose size, read as a signed skip, would step back onto its own
// header must end the walk instead of looping.
TEST(WaveParseTest, HugeChunkSizesEndTheWalk) {
  // 0xFFFFFFF8 is -8 as a signed number, exactly one chunk header back. 0x7FFFFFFF stays positive,
  // but overflows 32 signed bits once the current position is added.
  for (uint32_t size : {0x80000000u, 0xFFFFFFF8u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
    wtbuild::ByteWriter w;
    w.Text("RIFF");
    w.U32(100);
    w.Text("WAVE");
    w.Text("LIST");
    w.U32(size);
    w.Zeros(16);
    Bytes b = w.Take();
    WaveInfo info;
    EXPECT_FALSE(Parse(b, &info)) << size;
  }
}

TEST(WaveParseTest, LastDataChunkWins) {
  WavFormat f;
  WavLayout l;
  Bytes second = wtbuild::PcmConstant(f, 7, 10);
  wtbuild::ByteWriter body;
  l.after.push_back(WavChunk{"data", second});
  WaveInfo info;
  auto data = Parse(wtbuild::WavFile(f, wtbuild::PcmConstant(f, 9, 30), l), &info);
  ASSERT_TRUE(data);
  EXPECT_EQ(info.dataSize, 20);
  // The first chunk holds 60 bytes of value 9, the second 20 bytes of value 7. The low byte comes
  // first, so data[0] shows which chunk was kept.
  EXPECT_EQ(data[0], 7);
}

TEST(WaveParseTest, NotRiffWave) {
  WaveInfo info;
  EXPECT_FALSE(Parse(Bytes{}, &info));
  EXPECT_FALSE(Parse(Bytes{'R', 'I', 'F', 'F'}, &info));
  Bytes b = wtbuild::ToneWav(WavFormat{}, 440, 0.5, 0.01);
  // Byte 8 is the first letter of the WAVE tag, after RIFF and the 4-byte size.
  b[8] = 'X';
  EXPECT_FALSE(Parse(b, &info));
}

TEST(WaveParseTest, ParsesThroughAnOpenFile) {
  WavFormat f{11025, 2, 8};
  Bytes pcm = wtbuild::PcmTone(f, 300, 0.3, 0.02);
  WavLayout l;
  // Five unpadded bytes put the following chunk headers at odd file offsets, so the skip must also
  // be exact when reading from a file.
  l.before.push_back(WavChunk{"LIST", Bytes(5, 'y')});
  std::string path = WriteSoundFile("odd.wav", wtbuild::WavFile(f, pcm, l));
  File file;
  ASSERT_TRUE(file.Open(path.c_str(), "rb"));
  WaveInfo info;
  auto data = SoundDriver::ParseWave(&file, &info);
  ASSERT_TRUE(data);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.dataSize, static_cast<int32_t>(pcm.size()));
}

TEST(WaveImageTest, RecognisesAnyCodecAndCountsFrames) {
  WavFormat f{22050, 2, 16};
  WavLayout l;
  l.formatTag = 0x11;
  Bytes image = wtbuild::WavFile(f, wtbuild::PcmConstant(f, 0, 33075), l);
  WaveImageInfo info;
  ASSERT_TRUE(GetWaveImageInfo(image.data(), image.size(), &info));
  EXPECT_EQ(info.formatTag, 0x11);
  // A stereo 16-bit frame is 4 bytes, so 132300 data bytes are 33075 frames. Counting the channels
  // separately would give 66150.
  EXPECT_EQ(info.Samples(), 33075u);
  EXPECT_EQ(info.sampleRate, 22050);
  Bytes junk(100, 1);
  EXPECT_FALSE(GetWaveImageInfo(junk.data(), junk.size(), &info));
  // Without a data chunk there is nothing to count frames from, so the query fails even though fmt
  // is valid.
  l.omitData = true;
  image = wtbuild::WavFile(f, {}, l);
  EXPECT_FALSE(GetWaveImageInfo(image.data(), image.size(), &info));
}

}  // namespace
