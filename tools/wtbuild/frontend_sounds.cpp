/*
 * Turns a manifest entry into WAV bytes, choosing the source by kind: speech from the entry's
 * text, a chirp pitched by a hash of its path, or a melody looked up by file name. Other kinds,
 * and music without a melody, give empty bytes.
 */
#include <cstdint>
#include <map>
#include <string>

#include "tools/wtbuild/frontend_demo.h"
#include "tools/wtbuild/speech.h"
#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

namespace {

// One melody a theme, by file name. Each loops on its own beat count.
const std::map<std::string, Melody>& Themes() {
  // Keys must equal the lower-case file name without folder or extension, since FrontSoundFile
  // looks them up exactly.
  static const std::map<std::string, Melody> themes = {
      {"gen_music_wendeltheme",
       {{0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 4, 2, 4}, 0.25, 261.63, {-12, -12, -7, -5}}},
      {"try_music_success", {{0, 4, 7, 12, 16, 19, 24, 24}, 0.18, 261.63, {-12, -12}}},
      {"try_music_fail", {{7, 6, 5, 4, kRest, 0}, 0.3, 261.63, {-17, -24}}},
      {"air_music_theme",
       {{7, 11, 14, 19, 14, 11, 7, 11, 9, 12, 16, 12, 9, 6, 2, 6}, 0.28, 261.63, {-5, -5, -10, -10}}},
      {"ball_music_theme",
       {{0, 7, 9, 7, 0, 7, 9, 7, 2, 9, 11, 9, 4, 11, 12, 11}, 0.22, 293.66, {-12, -10, -8, -5}}},
      {"pipe_music_theme",
       {{0, 3, 7, 3, 0, 3, 7, 10, 8, 7, 3, 0, -2, 0, 3, -2}, 0.25, 220.0, {-12, -12, -16, -14}}},
      {"drive_music_theme",
       {{0, 0, 7, 7, 9, 9, 7, kRest, 5, 5, 4, 4, 2, 2, 0, kRest, 7, 7, 5, 5, 4, 4, 2, kRest},
        0.16, 329.63, {-12, -7, -12, -5, -7, -5}}},
      {"roof_music_theme",
       {{0, kRest, 4, 7, kRest, 9, 7, 4, 2, kRest, 5, 9, kRest, 12, 9, 5, 4, 2, 0, kRest},
        0.2, 246.94, {-12, -10, -8, -12, -5}}},
  };
  return themes;
}

// "a/b/x.wav" gives "x". Without a slash, npos + 1 wraps to 0 and the name is taken from its
// start; without a dot, the oversized count makes substr run to the end.
std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return path.substr(slash + 1, path.rfind('.') - slash - 1);
}

}  // namespace

Bytes FrontSoundFile(const FrontEntry& e) {
  const WavFormat mono;  // 22,050 Hz, 16-bit, mono: what the game plays
  switch (e.kind) {
    case FrontKind::Voice:
      return SpeechWav(e.text);
    case FrontKind::Effect: {
      // Each effect its own pitch; clicks fall, roll-overs rise.
      const double base = 300.0 + (TextHash(e.path) % 24) * 40.0;
      // The base lies between 300 and 300 + 23 * 40 = 1220 Hz, so the highest click starts at 3660
      // Hz, well under half the 22,050 Hz sample rate.
      const bool click = e.path.find("click") != std::string::npos;
      return WavFile(mono, click ? ChirpPcm(mono, base * 3, base * 1.5, 0.1, 0.6)
                                 : ChirpPcm(mono, base, base * 1.6, 0.12, 0.45));
    }
    case FrontKind::Music: {
      auto it = Themes().find(Stem(e.path));
      if (it == Themes().end()) return {};
      return WavFile(mono, MelodyPcm(mono, it->second));
    }
    default:
      return {};
  }
}

}  // namespace wtbuild
