/*
 * Checks that three of the shared blit operands start out null or zero, which holds only while
 * nothing earlier in the same process has set them.
 */
#include <gtest/gtest.h>

#include "blit/vandrel.h"

TEST(VandrelOperands, StartCleared) {
  EXPECT_EQ(g_blt_source, nullptr);
  EXPECT_EQ(g_blt_dest, nullptr);
  EXPECT_EQ(g_blt_height, 0);
}
