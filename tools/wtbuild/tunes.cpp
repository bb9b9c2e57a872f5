/*
 * Synthesises notes, frequency sweeps and melodies as sums of sine waves. Sound is built in a
 * buffer of doubles, where overlapping notes simply add up, and is converted to the output format
 * only at the end. Envelopes bring each note to zero at both its ends, so notes can be joined, and
 * a melody looped, without a jump.
 */
#include "tools/wtbuild/tunes.h"

#include <algorithm>
#include <cmath>

namespace wtbuild {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Start of beat i in samples: rounded once from the beat's time, so beats
// never drift and the melody's length is exact.
size_t BeatStart(const WavFormat& f, double beat, size_t i) {
  // At beat 0.25 and rate 22050, beats start at 0, 5513, 11025 and 16538: lengths differ by a
  // sample, but the error never adds up.
  return static_cast<size_t>(std::llround(static_cast<double>(i) * beat * f.rate));
}

// Adds an enveloped note into mix[from, from + n).
void AddNote(std::vector<double>& mix, size_t from, size_t n, double hz, double amplitude, int rate) {
  const size_t attack = std::max<size_t>(1, static_cast<size_t>(rate / 200));
  // The minimum of 1 here and for attack avoids a division by zero in very short notes.
  const size_t release = std::max<size_t>(1, n * 2 / 5);
  for (size_t i = 0; i < n && from + i < mix.size(); ++i) {
    double env = 1.0;
    if (i < attack) env = static_cast<double>(i) / attack;
    // Reaches exactly 0 at the last sample, i = n - 1. Taking the smaller value lets rise and fall
    // overlap in a short note.
    if (i + release >= n) env = std::min(env, static_cast<double>(n - 1 - i) / release);
    const double t = static_cast<double>(i) / rate;
    mix[from + i] += amplitude * env * (0.8 * std::sin(2 * kPi * hz * t) + 0.2 * std::sin(4 * kPi * hz * t));
  }
}

Bytes ToPcm(const WavFormat& f, const std::vector<double>& mix) {
  ByteWriter w;
  for (double x : mix) PutSample(w, f, x);
  return w.Take();
}

double Pitch(double root, int semitones) { return root * std::pow(2.0, semitones / 12.0); }

}  // namespace

Bytes NotePcm(const WavFormat& f, double hz, double seconds, double amplitude) {
  std::vector<double> mix(static_cast<size_t>(std::llround(seconds * f.rate)), 0.0);
  AddNote(mix, 0, mix.size(), hz, amplitude, f.rate);
  return ToPcm(f, mix);
}

Bytes ChirpPcm(const WavFormat& f, double f0, double f1, double seconds, double amplitude) {
  const size_t n = static_cast<size_t>(std::llround(seconds * f.rate));
  std::vector<double> mix(n, 0.0);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    // t runs from 0 to 1 inclusive, so the fade ends at exact silence; a single sample would
    // otherwise divide by zero.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    // Equal ratios in equal times: from 400 to 1600 Hz the midpoint is 800. Both frequencies must
    // be above 0.
    const double hz = f0 * std::pow(f1 / f0, t);
    const double env = std::min(1.0, i / (f.rate / 400.0)) * (1.0 - t);
    mix[i] = amplitude * env * std::sin(phase);
    // Phase is summed step by step because the frequency changes; computing it from hz * time
    // would bend the sweep.
    phase += 2 * kPi * hz / f.rate;
  }
  return ToPcm(f, mix);
}

Bytes MelodyPcm(const WavFormat& f, const Melody& m) {
  const size_t beats = m.notes.size();
  std::vector<double> mix(BeatStart(f, m.beat, beats), 0.0);
  for (size_t i = 0; i < beats; ++i) {
    if (m.notes[i] == kRest) continue;
    const size_t from = BeatStart(f, m.beat, i);
    AddNote(mix, from, BeatStart(f, m.beat, i + 1) - from, Pitch(m.rootHz, m.notes[i]), m.amplitude, f.rate);
  }
  if (!m.bass.empty()) {
    for (size_t bar = 0; bar * 4 < beats; ++bar) {
      const int note = m.bass[bar % m.bass.size()];
      if (note == kRest) continue;
      const size_t from = BeatStart(f, m.beat, bar * 4);
      // The last bar may be incomplete: with 6 beats the second bass note covers beats 4 and 5
      // only, so it still fades out inside the buffer.
      const size_t to = BeatStart(f, m.beat, std::min(beats, bar * 4 + 4));
      // Bass is added on top of the melody, so their amplitudes sum: at the default 0.35 the two
      // reach at most 0.35 + 0.21 = 0.56 of full scale.
      AddNote(mix, from, to - from, Pitch(m.rootHz, note), m.amplitude * 0.6, f.rate);
    }
  }
  return ToPcm(f, mix);
}

}  // namespace wtbuild
