// The engine's clock: a microsecond reading since a settable origin that can
// be paused and resumed without losing continuity, with simple frame
// statistics. Readings come from a process-wide TimerClock so that tests can
// drive time themselves.
#pragma once

#include <cstdint>

// A monotonic counter and its frequency, with a millisecond fallback for when
// the counter cannot be read.
class TimerClock {
 public:
  virtual ~TimerClock();
  // The counter's current value; false when it cannot be read.
  virtual bool ReadCounter(int64_t* counts) = 0;
  // Counts per second; 0 or less when unknown.
  virtual int64_t Frequency() = 0;
  // The system time in milliseconds, used when the counter fails.
  virtual int64_t ReadMilliseconds() = 0;
};

// The production clock: the monotonic steady clock in microseconds.
class SteadyClock : public TimerClock {
 public:
  bool ReadCounter(int64_t* counts) override;
  int64_t Frequency() override { return 1000000; }
  int64_t ReadMilliseconds() override;
};

class Timer {
 public:
  Timer();

  // The clock every timer reads; null restores the steady clock. The clock
  // must outlive its use.
  static void SetClock(TimerClock* clock);
  static TimerClock* GetClock();

  // The raw counter (milliseconds when the counter cannot be read).
  static int64_t ReadCounter();
  // Microseconds per raw count.
  static double MicrosecondsPerCount();

  // Raw counts since the origin (the frozen value while paused).
  int64_t ReadCounts() const;
  int64_t ElapsedMicroseconds() const;
  int64_t GetStartCount() const { return start; }
  bool IsPaused() const { return paused; }

  // Pauses a running timer, or resumes a paused one from the reading it had
  // when paused (the paused time is taken out).
  void TogglePause();
  // Makes the timer read counts now, paused or not.
  void SetElapsedCounts(int64_t counts);
  // The same in microseconds; returns the old reading minus the new one, in
  // counts.
  int64_t SetElapsedMicroseconds(int64_t us);

  void StartFrame();
  // The running frame's time in microseconds (ending it and updating the
  // statistics), or the last frame's time when none is running.
  int64_t FrameTime();
  // FrameTime, then StartFrame.
  int64_t EndFrame();

  int64_t GetShortestFrame() const { return shortestFrame; }
  int64_t GetLongestFrame() const { return longestFrame; }
  double GetAverageFrame() const { return averageFrame; }
  double GetAverageWeight() const { return averageWeight; }

  // The weight of each new frame time in the moving average.
  static constexpr double kFrameWeight = 1.0 - 0.9808;

 private:
  int64_t start = 0;
  int64_t pausedAt = 0;
  bool paused = false;
  int64_t frameStart = 0;
  int64_t frameEnd = 0;
  int32_t frameRunning = 0;
  int64_t shortestFrame = INT64_MAX;
  int64_t longestFrame = 0;
  double averageFrame = 0.0;
  double averageWeight = 0.0;
};
