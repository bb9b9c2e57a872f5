// A clock for tests: time moves only when the test says so.
#pragma once

#include <cstdint>

#include "core/timer.h"

class FakeTimerClock : public TimerClock {
 public:
  int64_t counts = 0;
  int64_t frequency = 1000000;
  bool counterWorks = true;
  int64_t milliseconds = 0;

  bool ReadCounter(int64_t* out) override {
    if (!counterWorks) return false;
    *out = counts;
    return true;
  }
  int64_t Frequency() override { return counterWorks ? frequency : 0; }
  int64_t ReadMilliseconds() override { return milliseconds; }
  void Advance(int64_t n) { counts += n; }
};

// Installs a fake clock for the lifetime of the object.
class ScopedFakeClock {
 public:
  FakeTimerClock clock;
  ScopedFakeClock() { Timer::SetClock(&clock); }
  ~ScopedFakeClock() { Timer::SetClock(nullptr); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};
