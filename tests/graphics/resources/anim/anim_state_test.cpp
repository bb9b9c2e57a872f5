/*
 * Checks how AnimState picks the next frame, carries unused time over and reports events, with no
 * animation file involved. Its core is a table: each row sets up one state, feeds it a series of
 * Advance calls and compares the frame, the returned bits and the bits collected in the caller's
 * word, and the whole table runs once per frame duration. The single tests after it cover random
 * order, turned direction, leftover time and extreme numbers.
 */
#include "graphics/resources/anim_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call of Advance: elapsed time in tenths of a frame duration, then the
// frame and the event bits it must give.
struct StepCase {
  int tenths;
  int frame;
  // In the rows below, 1 marks a changed frame, 2 and 4 a call that starts or ends on the first or
  // last frame played, 8 a wrap, a turn or a jump into the range, and 16 play-once held at its end
  // or an animation of one frame or none.
  uint32_t events;
};

struct AdvanceCase {
  std::string name;
  // Kinds 0 and 7 play once, 1 loops, 2 goes back and forth and 3 loops over a range; adding 0x10
  // gives random order, while 0x21 holds the frame and reports nothing.
  uint32_t mode;
  int frameCount;
  int loopStart;
  int loopEnd;
  int startFrame;
  int direction;
  // The steps share one state, so leftover time counts. In OnceStopsOnLast, 25 tenths go from 2 to
  // 3, spend a second duration at the end and leave 5; 4 more make 9, too few for a step; 10 more
  // make 19 and meet the end again.
  std::vector<StepCase> steps;
};

const std::vector<AdvanceCase>& Cases() {
  static const std::vector<AdvanceCase> cases = {
      {"LoopWrapsFromLast", 1, 4, 0, 0, 3, 1, {{10, 0, 1 | 2 | 4 | 8}}},
      {"LoopRunsThrough", 1, 4, 0, 0, 0, 1, {{10, 1, 1 | 2}, {10, 2, 1}, {10, 3, 1 | 4}, {10, 0, 15}}},
      {"LoopBackward", 1, 4, 0, 0, 0, -1, {{10, 3, 1 | 2 | 4 | 8}, {10, 2, 1 | 4}}},
      {"OnceStopsOnLast", 0, 4, 0, 0, 2, 1, {{25, 3, 1 | 4 | 16}, {4, 3, 4}, {10, 3, 4 | 16}}},
      {"OnceBackwardKeepsGoingAtZero", 0, 4, 0, 0, 1, -1, {{10, 0, 1 | 2}, {10, 0, 2 | 16}}},
      {"UnknownKindPlaysOnce", 7, 3, 0, 0, 1, 1, {{10, 2, 1 | 4}, {10, 2, 4 | 16}}},
      {"PingPong",
       2,
       4,
       0,
       0,
       0,
       1,
       {{10, 1, 1 | 2},
        {10, 2, 1},
        {10, 3, 1 | 4},
        {10, 2, 1 | 4 | 8},
        {10, 1, 1},
        {10, 0, 1 | 2},
        {10, 1, 1 | 2 | 8},
        {10, 2, 1}}},
      {"PingPongTwoFrames", 2, 2, 0, 0, 0, 1, {{10, 1, 1 | 2 | 4}, {10, 0, 1 | 2 | 4 | 8}}},
      {"RangeFromBelow",
       3,
       10,
       2,
       5,
       0,
       1,
       {{10, 5, 1 | 4 | 8}, {10, 2, 1 | 2 | 4 | 8}, {10, 3, 1 | 2}, {10, 4, 1}, {10, 5, 1 | 4},
        {10, 2, 1 | 2 | 4 | 8}}},
      {"RangeFromAbove", 3, 10, 2, 5, 7, 1, {{10, 2, 1 | 2 | 8}}},
      {"RangeBackward", 3, 10, 2, 5, 3, -1, {{10, 2, 1 | 2}, {10, 5, 1 | 2 | 4 | 8}}},
      // A range stored past the last frame ends on the last frame.
      {"RangePastLastFrame", 3, 5, 2, 200, 3, 1, {{10, 4, 1 | 4}, {10, 2, 1 | 2 | 4 | 8}}},
      {"RangeWhollyPastLastFrame", 3, 5, 9, 200, 0, 1, {{10, 4, 1 | 2 | 4 | 8}, {10, 4, 2 | 4 | 8}}},
      {"LongStallCostsOneStep", 1, 20, 0, 0, 0, 1, {{160, 1, 1 | 2}, {1000, 2, 1}}},
      {"FifteenAndABitDurations", 1, 20, 0, 0, 0, 1, {{159, 15, 1 | 2}, {2, 16, 1}}},
      {"PartialStepsAccumulate", 1, 3, 0, 0, 0, 1, {{4, 0, 2}, {4, 0, 2}, {4, 1, 1 | 2}}},
      {"OneFrame", 1, 1, 0, 0, 0, 1, {{10, 0, 30}, {200, 0, 30}}},
      {"NoFrames", 0, 0, 0, 0, 5, 1, {{10, 0, 30}}},
      {"OtherOrderHolds", 0x21, 4, 0, 0, 1, 1, {{10, 1, 0}, {30, 1, 0}}},
  };
  return cases;
}

class AdvanceTable : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AdvanceTable, EveryModeAndDirection) {
  const uint32_t duration = GetParam();
  for (const AdvanceCase& c : Cases()) {
    AnimState state;
    state.SetFrame(c.startFrame);
    if (c.direction < 0) state.Backward();
    uint32_t all = 0;
    uint32_t expectedAll = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const StepCase& s = c.steps[i];
      // Multiplying before dividing keeps the tenths: 4 tenths of 33333 give 13333, and three such
      // calls make 39999, enough for one step.
      const uint32_t elapsed = static_cast<uint32_t>(uint64_t{duration} * s.tenths / 10);
      const uint32_t got =
          state.Advance(elapsed, c.frameCount, duration, c.mode, c.loopStart, c.loopEnd, &all);
      expectedAll |= s.events;
      EXPECT_EQ(state.frame, s.frame) << c.name << " step " << i << " duration " << duration;
      EXPECT_EQ(got, s.events) << c.name << " step " << i << " duration " << duration;
    }
    EXPECT_EQ(all, expectedAll) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Durations, AdvanceTable, ::testing::Values(33333u, 100u, 1000u, 10u));

TEST(AnimStateTest, NewStateAndDefaultDuration) {
  AnimState s;
  EXPECT_EQ(s.time, 0u);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.direction, 1);
  // One update of the main loop moves a default animation one frame.
  for (int i = 1; i <= 5; ++i) {
    s.Advance(33333, 8, kDefaultFrameDuration, 1, 0, 0, nullptr);
    EXPECT_EQ(s.frame, i % 8);
  }
  EXPECT_EQ(s.time, 0u);
}

TEST(AnimStateTest, OnceKeepsTheRestOfTheTime) {
  AnimState s;
  s.SetFrame(2);
  // 250 holds two durations of 100: one moves to frame 3, the other is spent at the end, and 50
  // stays.
  s.Advance(250, 4, 100, 0, 0, 0, nullptr);
  EXPECT_EQ(s.frame, 3);
  EXPECT_EQ(s.time, 50u);
}

TEST(AnimStateTest, PingPongTurnsDirection) {
  AnimState s;
  s.SetFrame(3);
  s.Advance(100, 4, 100, 2, 0, 0, nullptr);
  EXPECT_EQ(s.direction, -1);
  s.SetFrame(0);
  s.Advance(100, 4, 100, 2, 0, 0, nullptr);
  EXPECT_EQ(s.direction, 1);
}

TEST(AnimStateTest, RandomOrderNeverRepeatsAFrame) {
  AnimState s;
  int previous = s.frame;
  bool seen[3] = {};
  for (int i = 0; i < 2000; ++i) {
    uint32_t ev = s.Advance(100, 3, 100, 0x11, 0, 0, nullptr);
    // This must be an ASSERT, because the frame indexes seen, which has three entries.
    ASSERT_GE(s.frame, 0);
    ASSERT_LE(s.frame, 2);
    ASSERT_NE(s.frame, previous);
    ASSERT_TRUE(ev & kAnimFrameChanged);
    seen[s.frame] = true;
    previous = s.frame;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(AnimStateTest, RandomOrderInARangeStaysInside) {
  AnimState s;
  int previous = s.frame;
  for (int i = 0; i < 500; ++i) {
    // The state starts at frame 0, outside 4 to 6, so the very first step has to land in the
    // range.
    s.Advance(100, 10, 100, 0x13, 4, 6, nullptr);
    ASSERT_GE(s.frame, 4);
    ASSERT_LE(s.frame, 6);
    ASSERT_NE(s.frame, previous);
    previous = s.frame;
  }
}

TEST(AnimStateTest, DegenerateInputsStayBounded) {
  // Zero duration: one step a call, never an endless loop.
  AnimState zero;
  zero.Advance(0, 4, 0, 1, 0, 0, nullptr);
  EXPECT_EQ(zero.frame, 1);
  zero.Advance(1000000, 4, 0, 1, 0, 0, nullptr);
  EXPECT_EQ(zero.frame, 2);
  // Random order over a one-frame range takes that frame.
  AnimState single;
  single.Advance(100, 5, 100, 0x13, 3, 3, nullptr);
  EXPECT_EQ(single.frame, 3);
  AnimState inverted;
  inverted.Advance(100, 5, 100, 0x13, 4, 1, nullptr);
  EXPECT_GE(inverted.frame, 0);
  EXPECT_LE(inverted.frame, 4);
  // Huge durations and elapsed times neither overflow nor step.
  AnimState huge;
  huge.time = 0xFFFFFFF0u;
  huge.Advance(0xFFFFFFFFu, 4, 0xFFFFFFFFu, 1, 0, 0, nullptr);
  // The sum is 0x1FFFFFFEF, one whole duration with 0xFFFFFFF0 left. Kept in 32 bits it would wrap
  // to 0xFFFFFFEF, less than a duration, and the frame would stay at 0.
  EXPECT_EQ(huge.frame, 1);
  // A frame set far outside the animation is brought back by a step.
  for (uint32_t mode : {0u, 1u, 2u, 3u}) {
    for (int start : {-1000000, -1, 4, 1000000}) {
      AnimState odd;
      odd.SetFrame(start);
      odd.Advance(100, 4, 100, mode, 1, 2, nullptr);
      EXPECT_GE(odd.frame, 0) << mode << " " << start;
      EXPECT_LE(odd.frame, 3) << mode << " " << start;
    }
  }
}

TEST(AnimStateTest, EventsAreOredIntoTheCallersWord) {
  AnimState s;
  uint32_t events = 0x100;
  uint32_t got = s.Advance(100, 4, 100, 1, 0, 0, &events);
  EXPECT_EQ(got, 1u | 2u);
  EXPECT_EQ(events, 0x100u | 1u | 2u);
}

}  // namespace
