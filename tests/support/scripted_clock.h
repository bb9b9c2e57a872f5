// A clock for tests in microseconds: time moves only when the test (or a
// scripted wait) moves it.
#pragma once

#include <cstdint>

#include "core/timer.h"

namespace test_support {

class ScriptedClock : public TimerClock {
 public:
  bool ReadCounter(int64_t* counts) override {
    *counts = now;
    return true;
  }
  int64_t Frequency() override { return 1000000; }
  int64_t ReadMilliseconds() override { return now / 1000; }
  void Advance(int64_t us) { now += us; }

  int64_t now = 1000000;
};

// Installs a clock for every Timer for the lifetime of the object.
class ScopedClock {
 public:
  explicit ScopedClock(TimerClock* clock) { Timer::SetClock(clock); }
  ~ScopedClock() { Timer::SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace test_support
