/*
 * Tests the timer against a fake clock that moves only when told to, and the random generators
 * against fixed outputs and ranges. The fake clock has to be in place before a Timer is
 * constructed, because the timer takes its start count at that moment. Reading and changing the
 * clock by hand makes elapsed times exact, so they are compared without tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "core/fake_timer_clock.h"
#include "core/random.h"
#include "core/timer.h"

TEST(TimerTest, PauseFreezesAndResumeContinues) {
  ScopedFakeClock fake;
  fake.clock.counts = 5000;
  Timer t;
  EXPECT_EQ(t.GetStartCount(), 5000);
  fake.clock.Advance(1500);
  EXPECT_EQ(t.ElapsedMicroseconds(), 1500);
  t.TogglePause();
  EXPECT_TRUE(t.IsPaused());
  fake.clock.Advance(100000);
  EXPECT_EQ(t.ElapsedMicroseconds(), 1500);
  t.TogglePause();
  EXPECT_FALSE(t.IsPaused());
  EXPECT_EQ(t.ElapsedMicroseconds(), 1500);  // the paused time is taken out
  fake.clock.Advance(10);
  EXPECT_EQ(t.ElapsedMicroseconds(), 1510);

  // Rebasing makes the present moment count as zero, so only the 3 counts that follow are seen.
  t.SetElapsedCounts(0);
  EXPECT_EQ(t.ElapsedMicroseconds(), 0);
  fake.clock.Advance(3);
  EXPECT_EQ(t.ElapsedMicroseconds(), 3);
}

TEST(TimerTest, RebasingAPausedTimerHoldsAtOnceAndAfterResuming) {
  ScopedFakeClock fake;
  Timer t;
  fake.clock.Advance(800);
  t.TogglePause();
  t.SetElapsedCounts(200);
  EXPECT_EQ(t.ElapsedMicroseconds(), 200);
  fake.clock.Advance(50);
  EXPECT_EQ(t.ElapsedMicroseconds(), 200);
  t.TogglePause();
  EXPECT_EQ(t.ElapsedMicroseconds(), 200);
  fake.clock.Advance(5);
  // Only the 5 counts after resuming are added to 200; the 50 that passed during the pause are
  // not.
  EXPECT_EQ(t.ElapsedMicroseconds(), 205);
}

TEST(TimerTest, ConversionWithOtherFrequenciesAndTheMillisecondFallback) {
  ScopedFakeClock fake;
  fake.clock.frequency = 1000000000;  // nanosecond counter
  Timer t;
  fake.clock.Advance(2500000);
  EXPECT_EQ(t.ElapsedMicroseconds(), 2500);
  // 2,500,000 counts had elapsed and 1000 microseconds are 1,000,000 counts, which leaves
  // 1,500,000.
  EXPECT_EQ(t.SetElapsedMicroseconds(1000), 1500000);  // old minus new, in counts
  EXPECT_EQ(t.ElapsedMicroseconds(), 1000);

  fake.clock.counterWorks = false;  // no counter: milliseconds
  fake.clock.milliseconds = 40;
  Timer m;
  fake.clock.milliseconds = 41;
  EXPECT_EQ(m.ElapsedMicroseconds(), 1000);
  fake.clock.milliseconds = 43;
  EXPECT_EQ(m.ElapsedMicroseconds(), 3000);
}

TEST(TimerTest, FrameStatistics) {
  ScopedFakeClock fake;
  Timer t;
  t.StartFrame();
  fake.clock.Advance(700);
  // The first call ends the running frame and enters it in the statistics; the later call only
  // repeats its result.
  EXPECT_EQ(t.FrameTime(), 700);
  EXPECT_EQ(t.GetShortestFrame(), 700);
  EXPECT_EQ(t.GetLongestFrame(), 700);
  fake.clock.Advance(5000);
  EXPECT_EQ(t.FrameTime(), 700);  // not running: the last frame, no change
  EXPECT_NEAR(t.GetAverageWeight(), Timer::kFrameWeight, 1e-18);

  Timer s;
  s.StartFrame();
  for (int i = 0; i < 53; ++i) {
    fake.clock.Advance(1000);
    // EndFrame also begins the next frame, so one StartFrame is enough for the whole loop.
    EXPECT_EQ(s.EndFrame(), 1000);
    // The weight grows by about 0.0192 a frame: 52 frames give 0.9984, and the 53rd would pass 1
    // and is capped there.
    if (i < 52) {
      EXPECT_LT(s.GetAverageWeight(), 1.0) << i;
    }
  }
  EXPECT_EQ(s.GetAverageWeight(), 1.0);
  EXPECT_NEAR(s.GetAverageFrame(), 1000.0, 1e-9);
  fake.clock.Advance(3000);
  EXPECT_EQ(s.EndFrame(), 3000);
  // With the full weight reached, 980.8 + 57.6 = 1038.4.
  EXPECT_NEAR(s.GetAverageFrame(), 1000.0 * 0.9808 + 3000.0 * Timer::kFrameWeight, 1e-9);
  EXPECT_EQ(s.GetLongestFrame(), 3000);
  EXPECT_EQ(s.GetShortestFrame(), 1000);
  char printed[32];
  // Seventeen digits tell any two doubles apart, so this fixes the exact value; the literal 0.0192
  // is a different double.
  std::snprintf(printed, sizeof printed, "%.17g", Timer::kFrameWeight);
  EXPECT_STREQ(printed, "0.019199999999999995");
}

TEST(TimerTest, ProductionClockIsMonotonic) {
  // Null selects the real clock in place of a fake one.
  Timer::SetClock(nullptr);
  Timer t;
  const int64_t a = t.ElapsedMicroseconds();
  const int64_t b = t.ElapsedMicroseconds();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
  EXPECT_EQ(Timer::MicrosecondsPerCount(), 1.0);
}

TEST(RandomGeneratorTest, UnseededIsSeed4357) {
  const uint32_t expected[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
  RandomGenerator unseeded;
  RandomGenerator seeded(4357);
  for (uint32_t e : expected) {
    EXPECT_EQ(unseeded.Next(), e);
    EXPECT_EQ(seeded.Next(), e);
  }
  // Seed 0 is ignored.
  RandomGenerator zero;
  zero.Seed(0);
  EXPECT_EQ(zero.Next(), expected[0]);
  // Well past the first regeneration the two still agree.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(unseeded.Next(), seeded.Next());
  RandomGenerator other(1);
  EXPECT_NE(other.Next(), expected[0]);
}

TEST(RandomGeneratorTest, RangeBounds) {
  RandomGenerator r;
  // The raw output is scaled, not reduced by modulo: 3510405877 / 2^32 * 10 = 8.17 gives 8, while
  // modulo 10 would give 7.
  EXPECT_EQ(r.Range(0, 9), 8);
  EXPECT_EQ(r.Range(0, 9), 9);
  EXPECT_EQ(r.Range(0, 9), 5);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = r.Range(0, 9);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 9);
    seen.insert(v);
    ASSERT_EQ(r.Range(5, 5), 5);
    // The lower bound wraps to 0xFFFFFFFB, yet the span up to 5 is still 11 values in 32-bit
    // arithmetic.
    const int n = r.Range(uint32_t(-5), 5);
    ASSERT_GE(n, -5);
    ASSERT_LE(n, 5);
  }
  EXPECT_EQ(seen.size(), 10u);
  RandomGenerator full(4357);
  // This span has 2^32 values, a count that wraps to 0 in 32 bits, so the raw output must come
  // back unscaled.
  EXPECT_EQ(uint32_t(full.Range(0, 0xFFFFFFFFu)), 3510405877u);  // the whole range
}

TEST(RandTest, RangeAndSeeding) {
  SeedRand(7);
  int first[8];
  for (int& v : first) v = Rand();
  SeedRand(7);
  for (int v : first) EXPECT_EQ(Rand(), v);
  std::set<int> seen;
  for (int i = 0; i < 100000; ++i) {
    const int v = Rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
    seen.insert(v);
  }
  // 100,000 even draws from 32,768 values should reach about 31,200 of them, so 30,000 leaves some
  // room.
  EXPECT_GT(seen.size(), 30000u);
  EXPECT_EQ(kRandMax, 32767);
}
