// Sound effects and music for the data builder: enveloped notes, chirps for
// clicks and roll-overs, and short melodies with a bass line that loop
// without a click (every note fades to silence inside its own beat).
#pragma once

#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

// One note: a sine with a soft octave above it, a 5 ms rise and a fall over
// the last 40 % of its length to exact silence. amplitude 0-1 of full scale.
Bytes NotePcm(const WavFormat& f, double hz, double seconds, double amplitude);

// A sweep from f0 to f1 Hz (even steps in pitch) fading out over its
// length: clicks (short, falling) and roll-overs (rising).
Bytes ChirpPcm(const WavFormat& f, double f0, double f1, double seconds, double amplitude);

// A pause in a melody.
constexpr int kRest = -1000;

struct Melody {
  // Semitones above the root, one a beat; kRest for silence.
  std::vector<int> notes;
  double beat = 0.25;     // seconds a note
  double rootHz = 261.63;  // C4
  // One note a bar of four beats, semitones relative to the root (for
  // example -12, -17 ...); cycled when shorter than the bars. Empty: none.
  std::vector<int> bass;
  double amplitude = 0.35;
};

// The melody once; its length is the beats times the beat, to the sample,
// so that played in a loop it keeps its time.
Bytes MelodyPcm(const WavFormat& f, const Melody& melody);

}  // namespace wtbuild
