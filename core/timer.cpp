/*
 * Measures time as the distance between a raw counter reading and a stored origin, and scales it
 * to microseconds on request. Timer readings go through one replaceable process-wide clock.
 * Pausing freezes the reading; resuming or setting the time moves the origin. Frame marks use the
 * same reading, so paused time does not count towards a frame.
 */
#include "core/timer.h"

#include <chrono>

TimerClock::~TimerClock() = default;

bool SteadyClock::ReadCounter(int64_t* counts) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  *counts = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  return true;
}

int64_t SteadyClock::ReadMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

namespace {
// Null stands for the steady clock, which is built on first use so that
// timers made by static constructors elsewhere find it ready.
TimerClock* g_clock = nullptr;

TimerClock& Clock() {
  static SteadyClock steady;
  return g_clock ? *g_clock : steady;
}
}  // namespace

// Existing timers keep a start read from the earlier clock, so their readings jump unless both
// counters agree.
void Timer::SetClock(TimerClock* clock) { g_clock = clock; }

TimerClock* Timer::GetClock() { return &Clock(); }

int64_t Timer::ReadCounter() {
  int64_t counts = 0;
  if (Clock().ReadCounter(&counts)) return counts;
  return Clock().ReadMilliseconds();
}

double Timer::MicrosecondsPerCount() {
  int64_t probe = 0;
  const int64_t frequency = Clock().Frequency();
  // The trial read detects the case in which ReadCounter falls back to milliseconds, hence 1000
  // microseconds per count.
  if (frequency <= 0 || !Clock().ReadCounter(&probe)) return 1000.0;
  return 1000000.0 / double(frequency);
}

Timer::Timer() : start(ReadCounter()) {}

int64_t Timer::ReadCounts() const { return paused ? pausedAt : ReadCounter() - start; }

int64_t Timer::ElapsedMicroseconds() const {
  return int64_t(double(ReadCounts()) * MicrosecondsPerCount());
}

void Timer::TogglePause() {
  if (!paused) {
    pausedAt = ReadCounts();
    paused = true;
  } else {
    // Cleared first so that ReadCounts gives the live value. With start 100, paused at 50 and
    // resumed at counter 400, start grows by 300 - 50 to 350 and the timer reads 50 again.
    paused = false;
    start += ReadCounts() - pausedAt;
  }
}

void Timer::SetElapsedCounts(int64_t counts) {
  const int64_t r = ReadCounts();
  pausedAt = counts;
  start += r - counts;
}

int64_t Timer::SetElapsedMicroseconds(int64_t us) {
  const int64_t counts = int64_t(double(us) / MicrosecondsPerCount());
  const int64_t r = ReadCounts();
  pausedAt = counts;
  start += r - counts;
  return r - counts;
}

void Timer::StartFrame() {
  frameStart = frameEnd = ReadCounts();
  frameRunning = 1;
}

int64_t Timer::FrameTime() {
  const double factor = MicrosecondsPerCount();
  if (!frameRunning) return int64_t(double(frameEnd - frameStart) * factor);
  frameEnd = ReadCounts();
  frameRunning = 0;
  const int64_t t = int64_t(double(frameEnd - frameStart) * factor);
  if (t < shortestFrame) shortestFrame = t;
  if (t > longestFrame) longestFrame = t;
  if (averageWeight == 1.0) {
    averageFrame = averageFrame * 0.9808 + double(t) * kFrameWeight;
  } else {
    // During warm-up averageFrame is a weighted sum, not yet a mean. At 0.0192 per frame the
    // weight passes 1 on frame 53 (1.0176); the division then makes it a mean, and the exact 1.0
    // selects the moving average from there on.
    averageFrame += double(t) * kFrameWeight;
    averageWeight += kFrameWeight;
    if (averageWeight > 1.0) {
      averageFrame /= averageWeight;
      averageWeight = 1.0;
    }
  }
  return t;
}

int64_t Timer::EndFrame() {
  const int64_t t = FrameTime();
  StartFrame();
  return t;
}
