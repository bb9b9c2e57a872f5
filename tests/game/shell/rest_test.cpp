// The main loop's rest rule with the game's own picture path: in 3D mode
// WendelApp::Draw renders the world and presents without the vertical-blank
// wait, and the turn after each picture still waits until the next update
// is due, so the 3D games do not hold a core between their updates.
#include <gtest/gtest.h>

#include "game/harness/harness.h"
#include "game/harness/stub_world.h"
#include "game/shell/wendel_app.h"

namespace {

using harness::Harness;

TEST(WendelAppRest, EveryThreeDPictureIsFollowedByARestUntilTheNextUpdate) {
  Harness h;
  harness::StubWorld* world = nullptr;
  bool leave = false;
  ASSERT_TRUE(h.Start([&] {
    GetApp()->RequestEnter3D();
    world = new harness::StubWorld(Colour{0, 96, 200, 255});
    GetApp()->SetWorld(world);
    while (!leave) harness::WaitUpdates(1);
    GetApp()->RequestLeave3D();
  }));
  h.Step(3);
  ASSERT_NE(world, nullptr);
  const int renders = world->renders;
  const int waitsBefore = h.Display().vblankWaits;
  h.Window().waits.clear();
  for (int i = 0; i < 4; ++i) h.Turn();
  // Four pictures of the world, none waiting for the vertical blank, and
  // after each a rest of at most one period, for the update then due.
  EXPECT_EQ(world->renders, renders + 4);
  EXPECT_EQ(h.Display().vblankWaits, waitsBefore);
  ASSERT_EQ(h.Window().waits.size(), 4u);
  for (int64_t w : h.Window().waits) {
    EXPECT_GT(w, 0);
    EXPECT_LE(w, harness::kPeriodUs + 1);
  }
  // Without the rest rule the same pictures come with no wait at all.
  GetApp()->SetRestWhenIdle(false);
  h.Window().waits.clear();
  for (int i = 0; i < 2; ++i) h.Turn();
  EXPECT_TRUE(h.Window().waits.empty());
  GetApp()->SetRestWhenIdle(true);
  leave = true;
  h.Step(2);
}

}  // namespace
