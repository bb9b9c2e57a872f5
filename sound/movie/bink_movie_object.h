// BinkMovieObject: the movie widget on the platform movie layer. Frames are
// decoded straight into a bitmap in the display's own pixel format, so that
// painting is a plain row copy, and only the areas the decoder reports as
// changed are redrawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "sound/movie/movie_object.h"

namespace platform {
class Movie;
class ByteReader;
}  // namespace platform

// Where a movie may sit behind a header inside a file: the signature "BIK" is
// looked for at these offsets, in steps of 256 bytes.
constexpr int64_t kMovieSearchStart = 0x8000;
constexpr int64_t kMovieSearchEnd = 0x88000;  // first offset not looked at
constexpr int64_t kMovieSearchStep = 256;

// Reads `count` bytes at `offset`; returns the number read (or -1).
using MovieByteSource = std::function<int(int64_t offset, uint8_t* out, int count)>;
// The first search offset holding "BIK", or -1.
int64_t FindMovieSignature(const MovieByteSource& read);

class BinkMovieObject : public MovieObject {
 public:
  // Frames decoded in one call at most, however far behind the movie is; the
  // rest follow in the next calls.
  static constexpr int kMaxFramesPerCall = 64;

  BinkMovieObject();
  ~BinkMovieObject() override;

  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  void PostUpdate(VideoDriver* video, SoundDriver* sound) override;

  bool Open(const char* path, VideoDriver* driver, int flags, int ioSize) override;
  bool Close() override;
  bool Pause() override;
  bool Resume() override;
  bool SetVolume(int v) override;

  platform::Movie* GetMovie() { return bink.get(); }
  bool IsFrameReady() const { return frameReady; }
  // Where the movie data started inside its file (0 unless found by the
  // signature search).
  int64_t GetMovieOffset() const { return movieOffset; }

 protected:
  void Decode();

  std::unique_ptr<platform::Movie> bink;
  std::unique_ptr<platform::ByteReader> fileHandle;
  bool frameReady = false;
  int64_t movieOffset = 0;
};

// Hands the sound driver's output to the movie layer: the DirectSound
// driver's device first, then the Miles driver's; with neither, movies keep
// the layer's default (silent); with no driver at all, silent.
void SelectBinkSoundSystem(SoundDriver* driver);
