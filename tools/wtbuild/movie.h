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
  bool tone = true;    // a tone, mono 11,025 Hz 8-bit PCM
  double toneHz = 440.0;
  // MPEG-4 bits a second; 0 chooses one from the picture size.
  int64_t bitRate = 0;
  // Frames from one key frame to the next.
  int keyInterval = 12;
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

// Four small numbered movies (320 x 240) under the names of the game's logo,
// intro and credits movies, below root: "movies/oakhaven.bik",
// "movies/lumenix.bik", "movies/wen-intro.bik" and "movies/credits.bik". The
// demo tree has captioned movies of its own (frontend_demo.h).
bool WriteDemoMovies(const std::filesystem::path& root);

}  // namespace wtbuild
