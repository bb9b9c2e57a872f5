// Movie writer: short test and demo movies made with FFmpeg's own encoders in
// a Matroska container. The game opens movies by content, so they are saved under
// the ".bik" names it asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

enum class MovieCodec {
  Lossless,  // FFV1 on 32-bit RGB: decoded pictures are exact
  Mpeg4,     // MPEG-4 part 2, YUV 4:2:0: small, lossy
};

// 8-bit RGB triples, width x height, top row first.
using MoviePainter = std::function<void(int frame, int width, int height, uint8_t* rgb)>;

enum class MovieContainer {
  Matroska,  // holds even a movie without pictures
  Nut,       // found by its start codes, so it also opens behind a short tag
};

struct MovieSpec {
  int width = 160;
  int height = 120;
  int frames = 30;
  int fpsNum = 15;
  int fpsDen = 1;
  MovieCodec codec = MovieCodec::Lossless;
  MovieContainer container = MovieContainer::Matroska;
  bool video = true;   // false: a sound-only file
  bool tone = true;    // a 440 Hz tone, mono 11,025 Hz 8-bit PCM
  MoviePainter painter;  // empty: the frame number on a changing colour
};

// The whole file, or an empty result when the encoders are missing or the
// sizes, counts or rates are out of range.
Bytes WriteMovie(const MovieSpec& spec);

// The frame number drawn large in the middle of a plain background whose
// colour follows the number (the default painter).
void PaintNumberedFrame(int frame, int width, int height, uint8_t* rgb);

// A file whose first `offset` bytes are filler (a stand-in for a program or
// archive header), then "BIK", then the movie (which should be a NUT movie, so
// that it opens at the "BIK" offset).
Bytes EmbedMovie(const Bytes& movie, size_t offset);

// The movies the game plays, below root: "movies/oakhaven.bik",
// "movies/lumenix.bik", "movies/wen-intro.bik" and "movies/credits.bik".
bool WriteDemoMovies(const std::filesystem::path& root);

}  // namespace wtbuild
