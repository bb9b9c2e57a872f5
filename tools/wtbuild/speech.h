// Spoken voice lines for the data builder: a line of text said by the
// espeak-ng speech library, as the game plays its voice-over (22,050 Hz,
// mono, 16-bit PCM), so that a player and a tester hear which line plays.
//
// Use SpeechWav for every "_VO" file a writer makes: the front end's
// prompts and help lines, and the games' comments and intros. Say what the
// line is, in plain words: "high scores, intro", "drive help, the car",
// "balloon, a bee stung you". WordsFromFileName makes such words from a
// file name for writers that have no text of their own.
//
// Without the library (a build that did not find it, or a library that does
// not start) every line becomes a short two-note tone whose notes follow the
// text, so lines still differ by ear and by bytes.
//
// Determinism: the library carries a little state from one line to the next,
// so the first saying of a text in a process is remembered and every later
// request for the same text gets those same bytes. Writers that say their
// lines in a fixed order therefore write identical files on every run.
// The functions may be called from several threads; the library is used by
// one at a time.
#pragma once

#include <string>
#include <string_view>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

// The sample rate of every spoken line.
constexpr int kSpeechRate = 22050;

// True when lines are spoken (the library was built in and starts).
bool SpeechAvailable();

// The line's samples: signed 16-bit, least significant byte first, as a
// WAV "data" chunk holds them. Silence before and after the words is cut
// to a few milliseconds; the loudest sample is scaled to 70 % of full
// scale. An empty text gives a short stand-in tone.
Bytes SpeakPcm(std::string_view text);

// The whole file: RIFF/WAVE, PCM, mono, 22,050 Hz, 16-bit.
Bytes SpeechWav(std::string_view text);

// The stand-in used without the library: two notes, 0.25 s each, whose
// pitches follow a hash of the text.
Bytes SpeechStandInPcm(std::string_view text);

// Plain words from a voice file's name: the folder and extension dropped,
// "_VO" dropped, "_" as a pause and the rest in lower case:
// "Sounds\Help\Drive_helpcar_VO.wav" -> "drive, helpcar".
std::string WordsFromFileName(std::string_view fileName);

}  // namespace wtbuild
