// The movie layer: one decoded movie at a time per handle, paced by a clock,
// its pictures copied into engine pixel formats on request. Nothing here
// knows about graphic objects; the movie widget drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioDevice;

// Time source of every movie. Tests install their own; the default is the
// process's steady clock.
class MovieClock {
 public:
  virtual ~MovieClock() = default;
  virtual int64_t NowMicroseconds() = 0;
};

// null restores the steady clock. Movies opened afterwards use the new clock.
void SetMovieClock(MovieClock* clock);
MovieClock* GetMovieClock();

// Where movie sound goes; null (the default) keeps movies silent.
void SetMovieAudioOutput(AudioDevice* device);
AudioDevice* GetMovieAudioOutput();

struct MovieRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Largest picture side accepted.
constexpr int kMaxMovieSide = 4096;

class Movie {
 public:
  virtual ~Movie() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Frames a second as a fraction (num / den), both > 0.
  virtual int RateNum() const = 0;
  virtual int RateDen() const = 0;
  // At least 1.
  virtual int FrameCount() const = 0;
  // Numbered from 1.
  virtual int CurrentFrame() const = 0;
  // False when the current frame is due: not paused, not yet decoded since
  // the last advance, and the clock has reached its time.
  virtual bool Wait() = 0;
  // Decodes the current frame. A damaged or missing frame repeats the last
  // good picture.
  virtual void DoFrame() = 0;
  // Copies the current picture, width x min(height, movie height) pixels, in
  // engine pixel-format code 7-12; other codes copy nothing (false).
  virtual bool CopyToBuffer(uint8_t* pixels, int pitch, int height, int formatCode) = 0;
  // Areas changed by the last DoFrame.
  virtual const std::vector<MovieRect>& Rects() const = 0;
  // Advances; past the last frame, wraps to frame 1.
  virtual void NextFrame() = 0;
  virtual void Pause(bool on) = 0;
  virtual bool IsPaused() const = 0;
  // 32768 = unchanged level; limited to twice that.
  virtual void SetVolume(int volume) = 0;
};

// Opens the file by its content, whatever its name. null when it holds no
// decodable video stream of 1-4096 pixels a side.
std::unique_ptr<Movie> OpenMovie(const std::string& path);
// The same, for movie data that starts `offset` bytes into the file.
std::unique_ptr<Movie> OpenMovieAt(const std::string& path, int64_t offset);

// Reads up to `count` bytes at `offset` of the file; the number read, or -1
// when the file cannot be opened. Used by the movie widget's signature search.
class ByteReader {
 public:
  explicit ByteReader(const std::string& path);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  int ReadAt(int64_t offset, uint8_t* out, int count);

 private:
  int fd_ = -1;
};

// Packs one row of 8-bit RGB triples into pixel-format code 7-12 (5-5-5,
// 5-6-5, 24-bit red high, 24-bit red low, 32-bit red high, 32-bit red low),
// least significant byte first. False (nothing written) for other codes.
bool PackRgbRow(const uint8_t* rgb, int count, int formatCode, uint8_t* out);

}  // namespace platform
