/*
 * Plays a movie into a bitmap and reports the changed areas for redrawing. Open tries the file as
 * a movie first, then searches inside it for one. Update and PostUpdate both run Decode, which
 * copies due frames into the bitmap that the base class paints. State flags and volume live in the
 * base class and the decoder has its own pause and volume, so the overrides set both.
 */
#include "sound/movie/bink_movie_object.h"

#include <string>

#include "core/file.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"
#include "platform/audio/audio_device.h"
#include "platform/movie/movie.h"
#include "sound/sound_driver.h"

// Probes 0x8000, 0x8100 and so on up to 0x87F00, 2048 positions in all. A signature that is not on
// a 256-byte step is passed over.
int64_t FindMovieSignature(const MovieByteSource& read) {
  for (int64_t at = kMovieSearchStart; at < kMovieSearchEnd; at += kMovieSearchStep) {
    uint8_t sig[3] = {};
    if (read(at, sig, 3) != 3) {
      // Past the end of the file nothing further can match.
      return -1;
    }
    if (sig[0] == 'B' && sig[1] == 'I' && sig[2] == 'K') return at;
  }
  return -1;
}

BinkMovieObject::BinkMovieObject() = default;

BinkMovieObject::~BinkMovieObject() { BinkMovieObject::Close(); }

bool BinkMovieObject::Open(const char* path, VideoDriver* driver, int flags, int ioSize) {
  (void)flags;   // decoder hints of the original library; FFmpeg needs none
  (void)ioSize;
  Close();  // a movie already open is closed first
  if (!path) return false;
  std::string fullPath;
  {
    File f;
    if (!f.Open(path, "rb")) return false;
    fullPath = f.GetFullPath();
    f.Close();
  }
  movieOffset = 0;
  bink = platform::OpenMovie(fullPath);
  if (!bink) {
    fileHandle = std::make_unique<platform::ByteReader>(fullPath);
    if (!fileHandle->IsOpen()) {
      fileHandle.reset();
      return false;
    }
    platform::ByteReader* reader = fileHandle.get();
    int64_t at = FindMovieSignature(
        [reader](int64_t offset, uint8_t* out, int count) { return reader->ReadAt(offset, out, count); });
    if (at >= 0) bink = platform::OpenMovieAt(fullPath, at);
    if (!bink) {
      fileHandle.reset();
      return false;
    }
    movieOffset = at;
  }
  int32_t code = kFormatUnknown;
  // A frame that cannot be made would leave the decoder writing through a
  // null picture: the open fails instead.
  if (!driver || !driver->GetFormatCode(&code) || !frame.Create(bink->Width(), bink->Height(), code)) {
    BinkMovieObject::Close();
    return false;
  }
  // The volume is kept in the base class while no movie is open, so a new decoder has to be given
  // it here.
  SetVolume(volume);
  movieState |= kMovieOpen;
  frameReady = false;
  return true;
}

bool BinkMovieObject::Close() {
  // The base class stops first, and its Stop reaches the decoder through the virtual Pause, so the
  // decoder is released only afterwards.
  MovieObject::Close();
  bink.reset();
  fileHandle.reset();
  frameReady = false;
  return true;
}

bool BinkMovieObject::Pause() {
  if (bink) bink->Pause(true);
  return MovieObject::Pause();
}

bool BinkMovieObject::Resume() {
  if (bink) bink->Pause(false);
  return MovieObject::Resume();
}

bool BinkMovieObject::SetVolume(int v) {
  if (bink) bink->SetVolume(v);
  return MovieObject::SetVolume(v);
}

void BinkMovieObject::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  // Queued commands run in the base update, so a movie opened by one of them gets its first frame
  // decoded in this same call.
  MovieObject::Update(elapsedUs, video, sound);
  Decode();
}

void BinkMovieObject::PostUpdate(VideoDriver*, SoundDriver*) { Decode(); }

void BinkMovieObject::Decode() {
  for (int n = 0; bink && n < kMaxFramesPerCall; ++n) {
    // Before the first frame is ready the clock is not asked, so a newly opened movie has a
    // picture at once.
    if (frameReady && bink->Wait()) return;
    const int count = bink->FrameCount();
    // The end is the frame before the last. A movie of one frame has no such
    // frame, so it ends once its picture has been shown for a frame's time.
    const bool last = (movieState & kMovieLoop) == 0 &&
                      (count <= 1 ? frameReady : bink->CurrentFrame() == count - 1);
    // Stopping does not skip the decoding below: the final picture still reaches the bitmap, but
    // NextFrame is not called. With 10 frames this happens when CurrentFrame() gives 9.
    if (last) {
      notify |= kNotifyMovieFinished;
      Stop();
    }
    frameReady = true;
    bink->DoFrame();
    if (frame.pixels) bink->CopyToBuffer(frame.pixels, frame.pitch, frame.height, frame.formatCode);
    const Point at = AlignOffset();
    for (const platform::MovieRect& m : bink->Rects()) {
      // Decoder areas are relative to the frame. With the object at 100, an align offset of 20 and
      // an area at x 8 of width 16, the dirty area runs from 128 to 144.
      Rect r{screenRect.left + at.x + m.x, screenRect.top + at.y + m.y, 0, 0};
      r.right = r.left + m.w;
      r.bottom = r.top + m.h;
      if (r.ClipTo(screenRect)) AddDirtyRect(&r, false, true, this, 0);
    }
    if (!last) {
      if ((movieState & kMovieLoop) && (count <= 1 || bink->CurrentFrame() == count - 1)) {
        notify |= kNotifyMovieWrapped;
      }
      bink->NextFrame();
    }
  }
}

void SelectBinkSoundSystem(SoundDriver* driver) {
  if (!driver) {
    platform::SetMovieAudioOutput(nullptr);
    return;
  }
  if (void* ds = driver->GetDirectSound()) {
    // The cast from void* adjusts nothing, so a driver must return exactly an AudioDevice pointer.
    // A driver that offers neither device leaves the current output as it was.
    platform::SetMovieAudioOutput(static_cast<platform::AudioDevice*>(ds));
  } else if (void* miles = driver->GetDigitalDriver()) {
    platform::SetMovieAudioOutput(static_cast<platform::AudioDevice*>(miles));
  }
}
