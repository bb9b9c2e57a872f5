#include "graphics/resources/anim_state.h"

#include "core/random.h"
#include "graphics/resources/animation.h"

namespace {

// A random frame of first..last other than previous. The draws are capped so
// that the call stays bounded whatever the generator does; after the cap the
// frame after previous (wrapping) is taken.
int32_t RandomOtherFrame(int32_t first, int32_t last, int32_t previous) {
  if (last <= first) return first;
  for (int attempt = 0; attempt < 64; ++attempt) {
    int32_t f = g_random.Range(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
    if (f != previous) return f;
  }
  return previous >= last || previous < first ? first : previous + 1;
}

}  // namespace

uint32_t AnimState::Step(uint32_t elapsedUs, const Animation* animation, uint32_t* events) {
  if (!animation) return Advance(elapsedUs, 0, kDefaultFrameDuration, 0, 0, 0, events);
  return Advance(elapsedUs, animation->GetFrameCount(),
                 static_cast<uint32_t>(animation->GetFrameDuration()), animation->GetPlayMode(),
                 animation->GetLoopStart(), animation->GetLoopEnd(), events);
}

uint32_t AnimState::Advance(uint32_t elapsedUs, int frameCount, uint32_t frameDuration,
                            uint32_t playMode, int loopStart, int loopEnd, uint32_t* events) {
  uint32_t ev = 0;
  if (frameCount < 2) {
    frame = 0;
    ev = kAnimFirstFrame | kAnimLastFrame | kAnimWrapped | kAnimFinished;
    if (events) *events |= ev;
    return ev;
  }

  const uint32_t kind = playMode & 0x0F;
  const uint32_t order = playMode & 0xF0;
  const int32_t lastFrame = frameCount - 1;
  int32_t first = 0;
  int32_t last = lastFrame;
  if (kind == kAnimLoopRange) {
    // A range stored past the last frame is held to the frames there are, so
    // the frame never leaves 0..frameCount-1 through stepping.
    first = loopStart < 0 ? 0 : (loopStart > lastFrame ? lastFrame : loopStart);
    last = loopEnd < 0 ? 0 : (loopEnd > lastFrame ? lastFrame : loopEnd);
  }

  if (frame == last) ev |= kAnimLastFrame;
  if (frame == first) ev |= kAnimFirstFrame;

  // A long stall costs one step rather than a burst. Computed in 64 bits:
  // 16 durations of a long frame do not fit 32.
  uint64_t t = static_cast<uint64_t>(time) + elapsedUs;
  const uint64_t duration = frameDuration;
  if (t >= 16 * duration) t = duration;

  // A zero duration would step without end; it steps once per call instead.
  int stepsLeft = duration == 0 ? 1 : -1;
  while (t >= duration && stepsLeft != 0) {
    if (stepsLeft > 0) --stepsLeft;
    const int32_t previous = frame;
    t -= duration;
    if (order == kAnimSequential) {
      // Wrapping arithmetic: a caller may have set any frame.
      frame = static_cast<int32_t>(static_cast<uint32_t>(frame) + static_cast<uint32_t>(direction));
      if (frame > last) {
        if (kind == kAnimLoop || kind == kAnimLoopRange) {
          frame = first;
          ev |= kAnimWrapped;
        } else if (kind == kAnimPingPong) {
          ev |= kAnimWrapped;
          direction = -1;
          frame = frameCount - 2;
        } else {
          ev |= kAnimFinished;
          frame = lastFrame;
          time = static_cast<uint32_t>(t);
          if (events) *events |= ev;
          return ev;
        }
      } else if (frame < first) {
        if (kind == kAnimLoop || kind == kAnimLoopRange) {
          frame = last;
          ev |= kAnimWrapped;
        } else if (kind == kAnimPingPong) {
          ev |= kAnimWrapped;
          direction = 1;
          frame = 1;
        } else {
          ev |= kAnimFinished;
          frame = 0;
        }
      }
    } else if (order == kAnimRandom) {
      frame = RandomOtherFrame(first, last, previous);
    }
    if (frame == last) ev |= kAnimLastFrame;
    if (frame == first) ev |= kAnimFirstFrame;
    if (frame != previous) ev |= kAnimFrameChanged;
  }
  if (duration == 0) t = 0;
  time = static_cast<uint32_t>(t);
  if (events) *events |= ev;
  return ev;
}
