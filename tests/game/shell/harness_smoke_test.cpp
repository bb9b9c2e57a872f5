/*
 * Runs a body of five one-update waits through a harness, checking that it keeps pace with the
 * steps, finishes, and leaves an 800 by 600 picture.
 */
#include <gtest/gtest.h>

#include "game/harness/harness.h"

namespace {

TEST(Harness, StartsStepsAndEnds) {
  harness::Harness h;
  int steps = 0;
  ASSERT_TRUE(h.Start([&] {
    for (int i = 0; i < 5; ++i) {
      ++steps;
      harness::WaitUpdates(1);
    }
  }));
  h.Step(3);
  EXPECT_EQ(steps, 3);
  h.Step(5);
  EXPECT_TRUE(h.BodyDone());
  const harness::Frame f = h.Picture();
  EXPECT_EQ(f.width, 800);
  EXPECT_EQ(f.height, 600);
  h.Close();
  EXPECT_EQ(h.RunToEnd(), 0);
}

}  // namespace
