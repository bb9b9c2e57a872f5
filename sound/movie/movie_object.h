// MovieObject: a widget that shows a movie inside the picture. Its owner
// queues commands; the object carries them out in its own update, so a
// cooperative thread never drives the movie decoder directly.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"
#include "graphics/ui/button.h"

class VideoDriver;
class SoundDriver;

constexpr uint32_t kNotifyMovieWrapped = 0x1000;

constexpr uint32_t kMovieOpen = 1;
constexpr uint32_t kMoviePlaying = 2;
constexpr uint32_t kMovieLoop = 4;
constexpr uint32_t kMovieShown = 8;

constexpr int32_t kMovieAlignLeft = 0x4000000;
constexpr int32_t kMovieAlignRight = 0x8000000;
constexpr int32_t kMovieAlignCentreX = 0xC000000;
constexpr int32_t kMovieAlignTop = 0x1000000;
constexpr int32_t kMovieAlignBottom = 0x2000000;
constexpr int32_t kMovieAlignCentreY = 0x3000000;

struct MovieCommand {
  int32_t type = 0;  // 1 open, 2 play, 3 stop, 4 close, 5 pause, 6 resume, 7 volume
  int32_t value1 = 0;
  int32_t value2 = -1;
  std::unique_ptr<char[]> fileName;
};

class MovieObject : public Button {
 public:
  static constexpr int kQueueSize = 8;

  MovieObject();
  ~MovieObject() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;

  virtual bool Open(const char* path, VideoDriver* driver, int flags, int ioSize);
  virtual bool Play(bool loop);
  virtual bool Stop();
  virtual bool Close();
  virtual bool Pause();
  virtual bool Resume();
  virtual bool SetVolume(int v);
  virtual bool IsOpen();
  virtual bool IsPaused();
  virtual bool IsPlaying();
  virtual int GetVolume();
  virtual int GetFrameHeight();
  virtual int GetFrameWidth();

  // Each is false, queuing nothing, when seven commands already wait.
  bool QueueOpen(const char* fileName, int flags, int ioSize);
  bool QueuePlay(bool loop);
  bool QueueStop();
  bool QueueClose();
  bool QueuePause();
  bool QueueSetVolume(int v);

  void SetAlign(int32_t x, int32_t y) {
    alignX = x;
    alignY = y;
  }
  // Where the frame's top-left corner sits inside the object.
  Point AlignOffset() const;
  uint32_t GetMovieState() const { return movieState; }
  const Bitmap& GetFrame() const { return frame; }
  int QueuedCommands() const { return (tail - head) & (kQueueSize - 1); }

 protected:
  bool Queue(int type, int value1, int value2, const char* fileName);
  // The screen rectangle goes to the dirty list, as for a hidden object.
  void MarkScreenDirty();

  MovieCommand commands[kQueueSize];
  int32_t head = 0;
  int32_t tail = 0;
  Bitmap frame;
  uint32_t movieState = 0;
  int32_t alignX = kMovieAlignCentreX;
  int32_t alignY = kMovieAlignCentreY;
  int32_t volume = 32768;
};
