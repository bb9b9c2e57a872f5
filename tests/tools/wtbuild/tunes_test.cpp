/*
 * Judges generated PCM by its length, loudness and ends instead of comparing it with stored sound.
 * Each test turns the bytes into samples first, then takes peaks over windows of sample indexes,
 * so the limits depend on the default format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/wtbuild/tunes.h"

namespace {

using wtbuild::Bytes;

std::vector<int16_t> Samples(const Bytes& pcm) {
  std::vector<int16_t> out(pcm.size() / 2);
  std::memcpy(out.data(), pcm.data(), out.size() * 2);
  return out;
}

// The window is half open and is cut short at the end of the samples; an empty one gives 0.
int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

TEST(TunesTest, AMelodyLastsItsBeatsToTheSampleAndEndsInSilence) {
  const wtbuild::WavFormat f;  // 22,050 Hz mono 16-bit
  wtbuild::Melody m;
  m.notes = {0, 4, 7, wtbuild::kRest, 12, 7, 4, 0};
  m.beat = 0.23;
  m.bass = {-12};
  const std::vector<int16_t> s = Samples(wtbuild::MelodyPcm(f, m));
  // A beat is 5,071.5 samples, so eight make 40,572; rounding each beat up first would give
  // 40,576.
  EXPECT_EQ(s.size(), static_cast<size_t>(std::llround(8 * 0.23 * 22050)));
  // Played in a loop the end meets the start without a click.
  EXPECT_LE(std::abs(s.front()), 200);
  EXPECT_LE(std::abs(s.back()), 200);
  // The rest is quieter than the notes around it (the bass goes on).
  const size_t beat = static_cast<size_t>(0.23 * 22050);
  // The window opens halfway into the rest, beat 3, which gives the note before it time to die
  // away.
  EXPECT_LT(Peak(s, 3 * beat + beat / 2, 3 * beat + beat * 3 / 4), Peak(s, beat, 2 * beat) / 2);
}

TEST(TunesTest, NotesAndChirpsHaveTheirLengthAndFadeOut) {
  const wtbuild::WavFormat f;
  const std::vector<int16_t> note = Samples(wtbuild::NotePcm(f, 440, 0.25, 0.5));
  // 5,512.5 samples round away from zero to 5,513.
  ASSERT_EQ(note.size(), static_cast<size_t>(std::llround(0.25 * 22050)));
  EXPECT_GT(Peak(note, 0, note.size()), 8000);
  EXPECT_LE(std::abs(note.back()), 100);
  const std::vector<int16_t> chirp = Samples(wtbuild::ChirpPcm(f, 1800, 900, 0.1, 0.6));
  ASSERT_EQ(chirp.size(), static_cast<size_t>(std::llround(0.1 * 22050)));
  EXPECT_GT(Peak(chirp, 0, chirp.size() / 4), Peak(chirp, chirp.size() * 3 / 4, chirp.size()));
}

}  // namespace
