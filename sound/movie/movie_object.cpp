/*
 * Keeps the state of a movie widget and a small ring of commands for it. The Queue methods add
 * commands at the tail, and Update runs them from the head through virtual methods, so a derived
 * class supplies the decoding. The bits in movieState decide what Paint draws and what the queries
 * answer: a movie can be open, shown and playing independently, and a paused one stays shown.
 */
#include "sound/movie/movie_object.h"

#include <cstring>

MovieObject::MovieObject() = default;
MovieObject::~MovieObject() = default;

bool MovieObject::Queue(int type, int value1, int value2, const char* fileName) {
  // One slot stays empty so that head == tail can only mean an empty ring. With head 0 and tail 7,
  // (7 + 1) & 7 is 0 and the command is refused. The mask needs a power of two as the ring size.
  if (((tail + 1) & (kQueueSize - 1)) == head) return false;
  MovieCommand& c = commands[tail];
  c.fileName.reset();
  if (fileName) {
    size_t n = std::strlen(fileName);
    c.fileName.reset(new (std::nothrow) char[n + 1]);
    if (!c.fileName) return false;
    std::memcpy(c.fileName.get(), fileName, n + 1);
  }
  c.type = type;
  c.value1 = value1;
  c.value2 = value2;
  // The tail moves only once the slot is complete, so a failed name allocation queues nothing.
  tail = (tail + 1) & (kQueueSize - 1);
  return true;
}

bool MovieObject::QueueOpen(const char* fileName, int flags, int ioSize) {
  return fileName && Queue(1, flags, ioSize, fileName);
}
bool MovieObject::QueuePlay(bool loop) { return Queue(2, loop ? 1 : 0, -1, nullptr); }
bool MovieObject::QueueStop() { return Queue(3, 0, -1, nullptr); }
bool MovieObject::QueueClose() { return Queue(4, 0, -1, nullptr); }
bool MovieObject::QueuePause() { return Queue(5, 0, -1, nullptr); }
bool MovieObject::QueueSetVolume(int v) { return Queue(7, v, -1, nullptr); }

void MovieObject::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Button::Update(elapsedUs, video, sound);
  // Commands queued by a running command are carried out in this same loop. Results are dropped,
  // but a Play after a failed Open does nothing because it checks the open bit.
  while (head != tail) {
    MovieCommand& c = commands[head];
    // The slot is released before the command runs, so a command may queue
    // another without finding the ring full.
    MovieCommand run;
    run.type = c.type;
    run.value1 = c.value1;
    run.value2 = c.value2;
    run.fileName = std::move(c.fileName);
    c.type = 0;
    head = (head + 1) & (kQueueSize - 1);
    switch (run.type) {
      case 1: Open(run.fileName.get(), video, run.value1, run.value2); break;
      case 2: Play(run.value1 != 0); break;
      case 3: Stop(); break;
      case 4: Close(); break;
      case 5: Pause(); break;
      case 6: Resume(); break;
      case 7: SetVolume(run.value1); break;
      default: break;
    }
  }
}

void MovieObject::MarkScreenDirty() { InvalidateRects(); }

bool MovieObject::Open(const char*, VideoDriver*, int, int) {
  movieState |= kMovieOpen;
  return true;
}

bool MovieObject::Play(bool loop) {
  if (!(movieState & kMovieOpen)) return false;
  Resume();
  // The old loop bit is cleared first, so each Play decides looping afresh. An open movie in state
  // 1 goes to 15 when played with loop and to 11 without.
  movieState = (movieState & ~kMovieLoop) | (loop ? kMovieLoop : 0) | kMoviePlaying | kMovieShown;
  return true;
}

bool MovieObject::Stop() {
  Pause();
  if (movieState & kMovieShown) {
    // The area is invalidated when the picture goes from shown to hidden, so what lies behind it
    // gets redrawn. A second Stop invalidates nothing.
    MarkScreenDirty();
    movieState &= ~kMovieShown;
  }
  movieState &= ~kMoviePlaying;
  return true;
}

bool MovieObject::Close() {
  // Stop comes before the bitmap is freed, and clearing the shown bit keeps Paint from drawing it.
  Stop();
  frame.Free();
  movieState &= ~kMovieOpen;
  return true;
}

bool MovieObject::Pause() {
  // The shown bit stays set, so Paint goes on drawing the last frame while paused.
  movieState &= ~kMoviePlaying;
  return true;
}

bool MovieObject::Resume() {
  if (!(movieState & kMovieShown)) {
    MarkScreenDirty();
    movieState |= kMovieShown;
  }
  movieState |= kMoviePlaying;
  return true;
}

bool MovieObject::SetVolume(int v) {
  volume = v;
  return true;
}

bool MovieObject::IsOpen() { return (movieState & kMovieOpen) != 0; }
bool MovieObject::IsPlaying() {
  return (movieState & (kMovieOpen | kMoviePlaying | kMovieShown)) == (kMovieOpen | kMoviePlaying | kMovieShown);
}
bool MovieObject::IsPaused() {
  // Paused means open and shown but not playing. A stopped movie has lost its shown bit and so
  // does not count as paused.
  return (movieState & (kMovieOpen | kMoviePlaying | kMovieShown)) == (kMovieOpen | kMovieShown);
}
int MovieObject::GetVolume() { return volume; }
int MovieObject::GetFrameHeight() { return IsOpen() ? frame.height : 0; }
int MovieObject::GetFrameWidth() { return IsOpen() ? frame.width : 0; }

Point MovieObject::AlignOffset() const {
  Point p;
  const int32_t w = screenRect.Width(), h = screenRect.Height();
  // Values other than the three align codes are taken as a plain pixel offset. Centring a 320-wide
  // frame in 640 gives 160, and an 800-wide one gives -80, so it overhangs equally on both sides.
  switch (alignX) {
    case kMovieAlignLeft: p.x = 0; break;
    case kMovieAlignRight: p.x = w - frame.width; break;
    case kMovieAlignCentreX: p.x = (w - frame.width) / 2; break;
    default: p.x = alignX; break;
  }
  switch (alignY) {
    case kMovieAlignTop: p.y = 0; break;
    case kMovieAlignBottom: p.y = h - frame.height; break;
    case kMovieAlignCentreY: p.y = (h - frame.height) / 2; break;
    default: p.y = alignY; break;
  }
  return p;
}

void MovieObject::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  Button::Paint(buffer, area, clip);
  if (!buffer || !(movieState & kMovieShown) || !frame.pixels) return;
  // Decode uses the same offset for its dirty areas, so the two must stay in step or the wrong
  // part of the screen is redrawn.
  const Point at = AlignOffset();
  frame.CopyTo(screenRect.left + at.x, screenRect.top + at.y, *buffer, area);
}
