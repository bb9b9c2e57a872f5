/*
 * Checks that a one-balloon level loads and that its hero climbs over ten ticks.
 */
#include "balloon_fixture.h"

namespace {

using namespace balloon_fixture;

class BalloonSmoke : public BalloonTest {};

TEST_F(BalloonSmoke, LoadsAndRises) {
  Park(Level(400, 7000, {Balloon(400, 6996)}));
  const float y0 = Hero().GetY();
  for (int i = 0; i < 10; ++i) Tick();
  // Y grows downward, so rising means a smaller value.
  EXPECT_LT(Hero().GetY(), y0);
  EXPECT_NE(s->heldBalloon, nullptr);
}

}  // namespace
