/*
 * Checks generated speech both as finished wave files, parsed back with the reader in the sound
 * code, and as raw PCM compared byte for byte. The wave test goes from SpeechWav through Parse to
 * Peak, which needs a successful parse first. One test depends on the speech library and skips
 * itself without it; the others run either way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sound/wave.h"
#include "tools/wtbuild/speech.h"

namespace {

using wtbuild::Bytes;

struct Parsed {
  WaveInfo info;
  std::unique_ptr<uint8_t[]> data;
};

Parsed Parse(const Bytes& file) {
  Parsed p;
  MemoryWaveSource source(file.data(), file.size());
  p.data = ParseWaveSource(source, &p.info);
  return p;
}

// Steps through whole 16-bit samples, so an odd last byte is left out. The result can reach 32768,
// one more than int16_t holds.
int Peak(const Parsed& p) {
  int peak = 0;
  for (int32_t i = 0; i + 1 < p.info.dataSize; i += 2) {
    int16_t s;
    std::memcpy(&s, p.data.get() + i, 2);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

TEST(SpeechTest, LinesAreMonoSixteenBitAtTheGamesRate) {
  for (const char* text : {"high scores, intro", "drive help, the car", ""}) {
    Parsed p = Parse(wtbuild::SpeechWav(text));
    ASSERT_TRUE(p.data) << text;
    EXPECT_EQ(p.info.formatTag, 1);
    EXPECT_EQ(p.info.channels, 1);
    EXPECT_EQ(p.info.sampleRate, 22050);
    EXPECT_EQ(p.info.bitsPerSample, 16);
    // Long enough to hear, short enough for a prompt.
    const double seconds = p.info.dataSize / 2.0 / 22050;
    EXPECT_GT(seconds, 0.3) << text;
    EXPECT_LT(seconds, 4.0) << text;
    EXPECT_GT(Peak(p), 8000) << text;
  }
}

TEST(SpeechTest, DifferentLinesDifferAndALineRepeatsExactly) {
  const Bytes a = wtbuild::SpeakPcm("quit, yes, roll-over");
  const Bytes b = wtbuild::SpeakPcm("quit, no, roll-over");
  EXPECT_NE(a, b);
  EXPECT_EQ(wtbuild::SpeakPcm("quit, yes, roll-over"), a);
  EXPECT_NE(wtbuild::SpeechStandInPcm("one line"), wtbuild::SpeechStandInPcm("another line"));
}

TEST(SpeechTest, SpokenLinesAreWordsNotTheStandIn) {
  if (!wtbuild::SpeechAvailable()) GTEST_SKIP() << "the speech library is not available";
  const std::string text = "balloon help, the firefly";
  const Bytes spoken = wtbuild::SpeakPcm(text);
  EXPECT_NE(spoken, wtbuild::SpeechStandInPcm(text));
  // A three-word phrase takes the better part of a second or more.
  EXPECT_GT(spoken.size() / 2.0 / 22050, 0.6);
}

TEST(SpeechTest, WordsFromFileNames) {
  struct Case {
    const char* name;
    const char* words;
  };
  // Folders go with either slash, as do the extension and a final _VO; case is lowered, and a run
  // of underscores gives one comma, with none left at the end.
  for (Case c : {Case{"Sounds\\Help\\Drive_helpcar_VO.wav", "drive, helpcar"},
                 Case{"sounds/gen/Gen_timeout1_VO.wav", "gen, timeout1"},
                 Case{"Quit_outro_VO", "quit, outro"}, Case{"Ball__x_.wav", "ball, x"},
                 Case{"plain", "plain"}, Case{"", ""}}) {
    EXPECT_EQ(wtbuild::WordsFromFileName(c.name), c.words) << c.name;
  }
}

}  // namespace
