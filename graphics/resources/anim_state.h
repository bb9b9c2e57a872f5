// Playback position of one user of an animation. Many sprites share one
// Animation; each steps its own AnimState once per update.
#pragma once

#include <cstdint>

class Animation;

// Event bits reported by AnimState::Step and AnimState::Advance.
enum AnimEvent : uint32_t {
  kAnimFrameChanged = 1,
  kAnimFirstFrame = 2,
  kAnimLastFrame = 4,
  kAnimWrapped = 8,
  kAnimFinished = 16,
};

// Play mode word: bits 0-3 the kind, bits 4-7 the order.
enum AnimPlayKind : uint32_t {
  kAnimOnce = 0,
  kAnimLoop = 1,
  kAnimPingPong = 2,
  kAnimLoopRange = 3,
};
enum AnimPlayOrder : uint32_t {
  kAnimSequential = 0x00,
  kAnimRandom = 0x10,
};

constexpr uint32_t kDefaultFrameDuration = 33333;

struct AnimState {
  uint32_t time = 0;
  int32_t frame = 0;
  int32_t direction = 1;

  AnimState() = default;

  void Forward() { direction = 1; }
  void Backward() { direction = -1; }
  int32_t GetFrame() const { return frame; }
  void SetFrame(int32_t f) { frame = f; }

  // Advance with the animation's own timing and range; a null animation
  // counts as one without frames.
  uint32_t Step(uint32_t elapsedUs, const Animation* animation, uint32_t* events);

  // Moves the state on by elapsedUs. Returns the event bits of this call and
  // ORs them into *events (when events is not null).
  uint32_t Advance(uint32_t elapsedUs, int frameCount, uint32_t frameDuration, uint32_t playMode,
                   int loopStart, int loopEnd, uint32_t* events);
};
