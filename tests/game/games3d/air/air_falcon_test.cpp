/*
 * Checks the falcon's state machine inside a ticking world. Tests enter a state through SetState
 * or let the falcon get there, then count updates until it leaves. Attacks run from an approach
 * into a hover pass or drop run and then back by way of returning to waiting; a swoop instead ends
 * in holding or a miss. The countdown, the carried drop and the plane's grabbed flag tie the
 * states together, so a change to one state can show up in the tests of another.
 */
#include <gtest/gtest.h>

#include "game/games3d/air/air_test_support.h"

namespace {

using airtest::AirFixture;

class AirFalconTest : public AirFixture {
 protected:
  // Updates until the falcon leaves `state`; how many it took.
  int UpdatesIn(AirWorld& w, int state, int max = 1000) {
    // The update that changes the state is counted too. A falcon that never leaves gives max, so a
    // stuck state fails the test instead of hanging it.
    int n = 0;
    while (w.GetFalcon()->state == state && n < max) {
      Tick(w);
      ++n;
    }
    return n;
  }
};

// A world whose falcon is handed something else than a drop, or nothing.
class OddDropWorld : public AirWorld {
 public:
  explicit OddDropWorld(int dropType) : dropType_(dropType) {}
  int RandomDropType() override { return dropType_; }

 private:
  int dropType_;
};

TEST_F(AirFalconTest, TheFirstHoverPassStartsAtTheFirstUpdate) {
  auto w = MakeWorld();
  AirFalcon& f = *w->GetFalcon();
  EXPECT_EQ(f.position, Vec3(0.0f, 7.5156126f, -1.0f));
  EXPECT_EQ(f.size, 2.375f);
  // This flag picks the next attack. The hover pass clears it, as checked below.
  EXPECT_TRUE(f.hoverPassNext);
  w->Update();
  EXPECT_EQ(f.state, AirFalcon::kApproachHover);
  // It approaches, hovers, chirps and returns; the next attack is no hover.
  EXPECT_LT(UpdatesIn(*w, AirFalcon::kApproachHover), 200);
  EXPECT_EQ(f.state, AirFalcon::kHoverPass);
  UpdatesIn(*w, AirFalcon::kHoverPass);
  EXPECT_EQ(f.state, AirFalcon::kReturning);
  EXPECT_FALSE(f.hoverPassNext);
  EXPECT_EQ(PlayCount(AirFalcon::kChirpSound), 1);
}

TEST_F(AirFalconTest, HoverPassesLastLongerOnEasierLevels) {
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    auto w = MakeWorld(level);
    AirFalcon& f = *w->GetFalcon();
    f.SetState(AirFalcon::kHoverPass, w.get());
    const int countdown = f.countdown;
    // The length is a base of 30 updates per step of ease plus 0 to 31 more: 90 to 121 on level 0,
    // 30 to 61 on level 2.
    EXPECT_GE(countdown, (3 - level) * 30);
    EXPECT_LT(countdown, (3 - level) * 30 + 32);
    // The countdown loses one per update, so the pass lasts exactly as many updates as it was set
    // to.
    EXPECT_EQ(UpdatesIn(*w, AirFalcon::kHoverPass), countdown);
  }
}

TEST_F(AirFalconTest, TheDropRunCountdownIsSetOnApproachAndRunsInTheRun) {
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    auto w = MakeWorld(level);
    AirFalcon& f = *w->GetFalcon();
    f.SetState(AirFalcon::kApproachDrop, w.get());
    // The drop is already in the falcon's claws on entering the approach, before any update.
    ASSERT_NE(f.GetCarried(), nullptr);
    const int countdown = f.countdown;
    EXPECT_GE(countdown, (5 - level) * 30);
    EXPECT_LT(countdown, (5 - level) * 30 + 32);
    UpdatesIn(*w, AirFalcon::kApproachDrop);
    ASSERT_EQ(f.state, AirFalcon::kDropRun);
    // The approach leaves the countdown alone; only the run itself uses it up.
    EXPECT_EQ(f.countdown, countdown);
    // The chain waits for the countdown to fall to 96.
    int updates = 0;
    while (f.countdown > 96) {
      Tick(*w);
      ++updates;
      if (f.countdown > 96) {
        EXPECT_EQ(f.animationIndex, AirFalcon::kFlapCarrying);
      }
    }
    EXPECT_EQ(updates, countdown - 96);
  }
}

TEST_F(AirFalconTest, TheDropFallsIntoTheWorldAndTheFalconForgetsIt) {
  auto w = MakeWorld(2);
  AirFalcon& f = *w->GetFalcon();
  // The falcon runs ahead of the plane, so the drop is released.
  f.SetState(AirFalcon::kApproachDrop, w.get());
  // Kept to recognise the drop later, since the falcon's own pointer is cleared on release.
  AirDrop* drop = f.GetCarried();
  ASSERT_NE(drop, nullptr);
  UpdatesIn(*w, AirFalcon::kApproachDrop);
  UpdatesIn(*w, AirFalcon::kDropRun);
  EXPECT_EQ(f.state, AirFalcon::kReturning);
  EXPECT_EQ(f.GetCarried(), nullptr);
  EXPECT_EQ(f.animationIndex, AirFalcon::kGlideAfterDrop);
  // On release the drop passes to the world's sprite list. Finding it there first makes it sound
  // to read its velocity below.
  ASSERT_NE(w->spriteList.Find(drop), nullptr);
  EXPECT_EQ(drop->velocity.z, w->GetPlayerSpeed());
  EXPECT_EQ(PlayCount(AirFalcon::kFallSound), 1);
  // The falcon's next waiting spell must not touch the world's drop.
  UpdatesIn(*w, AirFalcon::kReturning);
  Tick(*w, 3);
  // Looks up the address only, so the check does not read through the pointer even if the drop
  // were gone.
  EXPECT_NE(w->spriteList.Find(drop), nullptr);
}

TEST_F(AirFalconTest, ATriggeredDropRunDeletesItsDropWhenWaiting) {
  auto w = MakeWorld();
  AirFalcon& f = *w->GetFalcon();
  f.SetState(AirFalcon::kApproachDrop, w.get());
  ASSERT_NE(f.GetCarried(), nullptr);
  // Calling the falcon off does not release the drop: it goes back with it and is given up in the
  // waiting state.
  w->TriggerFalcon(60);
  EXPECT_EQ(f.state, AirFalcon::kReturning);
  EXPECT_EQ(f.countdown, 60);
  UpdatesIn(*w, AirFalcon::kReturning);
  EXPECT_EQ(f.state, AirFalcon::kWaiting);
  // One update of the waiting state is needed, as that is where the carried drop is deleted.
  Tick(*w);
  EXPECT_EQ(f.GetCarried(), nullptr);
  EXPECT_EQ(w->spriteList.count, 0);
}

TEST_F(AirFalconTest, ADropRunWithoutADropPlaysItsAnimationsSilently) {
  for (int type : {0, AirSprite::kApple}) {
    SCOPED_TRACE(type);
    OddDropWorld w(type);
    w.NewGrid(6, 150, 10, 10);
    w.CreateActors();
    AirFalcon& f = *w.GetFalcon();
    f.SetState(AirFalcon::kApproachDrop, &w);
    // Neither type yields an AirDrop, so the falcon must carry nothing, and the object must not
    // end up in the world's list either.
    EXPECT_EQ(f.GetCarried(), nullptr);
    UpdatesIn(w, AirFalcon::kApproachDrop);
    UpdatesIn(w, AirFalcon::kDropRun);
    EXPECT_EQ(f.state, AirFalcon::kReturning);
    EXPECT_EQ(w.spriteList.count, 0);
  }
  EXPECT_EQ(PlayCount(AirFalcon::kFallSound), 0);
}

TEST_F(AirFalconTest, FifteenPressesFreeThePlaneOnTheNinetiethUpdate) {
  for (int presses : {15, 14}) {
    SCOPED_TRACE(presses);
    auto w = MakeWorld();
    AirFalcon& f = *w->GetFalcon();
    f.SetState(AirFalcon::kHolding, w.get());
    EXPECT_TRUE(w->GetPlane()->IsGrabbed());
    int updates = 0;
    while (f.state == AirFalcon::kHolding && updates < 400) {
      // One key per update, right on even and up on odd ones, until the wanted number of presses
      // is reached.
      if (updates < presses) h.Key(updates % 2 ? air::kKeyUp : air::kKeyRight);
      Tick(*w);
      ++updates;
    }
    // With 15 presses the plane comes free on update 90. With 14 the falcon holds on for 151
    // updates, one more than the countdown of 150 that holding starts with.
    EXPECT_EQ(updates, presses == 15 ? 90 : 151);
    EXPECT_EQ(f.state, AirFalcon::kReleasing);
    EXPECT_FALSE(w->GetPlane()->IsGrabbed());
  }
}

TEST_F(AirFalconTest, ThePlaneIsLetGoWhenItsHealthRunsOutWhileHeld) {
  auto w = MakeWorld(2);
  AirFalcon& f = *w->GetFalcon();
  f.SetState(AirFalcon::kHolding, w.get());
  AirPlane& p = *w->GetPlane();
  p.health = 0.05f;
  Tick(*w);
  EXPECT_EQ(f.state, AirFalcon::kHolding);
  Tick(*w);
  // Health stops at exactly 0 and does not go below. The first tick is not enough to free the
  // plane, the second is.
  EXPECT_EQ(p.health, 0.0f);
  EXPECT_EQ(f.state, AirFalcon::kReleasing);
}

TEST_F(AirFalconTest, TheGrabWindowLeansToTheFalconsLeft) {
  struct Case {
    float offset;  // falcon x - player x, before the falcon's steering step of 0.0125
    int state;
  };
  // An offset of 0.35 is still a grab while -0.17 is already a miss, so the window is not centred
  // on the falcon.
  for (const Case c : {Case{0.2f, AirFalcon::kHolding}, Case{-0.2f, AirFalcon::kMissed},
                       Case{0.35f, AirFalcon::kHolding}, Case{-0.17f, AirFalcon::kMissed},
                       Case{0.0f, AirFalcon::kHolding}}) {
    SCOPED_TRACE(c.offset);
    auto w = MakeWorld();
    AirFalcon& f = *w->GetFalcon();
    AirPlane& p = *w->GetPlane();
    f.SetState(AirFalcon::kSwoop, w.get());
    // Set after SetState, to skip the earlier part of the swoop and start in the dive.
    f.animationIndex = AirFalcon::kDive;
    // Already at the grab height, so the dive decides at once.
    f.position = Vec3(p.position.x + c.offset, p.position.y + 0.109375f, p.position.z + 0.125f);
    f.level = 0;
    p.speed = 0.0f;
    // The falcon was placed from the plane's old z, so this moves the plane back by 0.25 and
    // leaves the falcon 0.375 ahead. The falcon's position must be set first.
    p.position.z = f.position.z - 0.125f - 0.25f;
    w->Update();
    EXPECT_EQ(f.state, c.state);
  }
}

// What an interruption does depends on the state and, within a swoop, on the animation: a dive
// becomes a miss, holding goes on with its countdown untouched, and an earlier swoop loop turns
// into a return with the countdown passed in.
TEST_F(AirFalconTest, APopWhileDivingMakesItMissAndWhileHoldingChangesNothing) {
  auto w = MakeWorld();
  AirFalcon& f = *w->GetFalcon();
  f.SetState(AirFalcon::kSwoop, w.get());
  f.animationIndex = AirFalcon::kDive;
  w->GetPlane()->PopBalloon(0, nullptr, w.get());
  EXPECT_EQ(f.state, AirFalcon::kMissed);
  f.SetState(AirFalcon::kHolding, w.get());
  w->GetPlane()->PopBalloon(10, nullptr, w.get());
  EXPECT_EQ(f.state, AirFalcon::kHolding);
  EXPECT_EQ(f.countdown, 150);
  // Before the dive a swoop is called off.
  f.SetState(AirFalcon::kSwoop, w.get());
  f.animationIndex = AirFalcon::kSwoopLoop2;
  w->TriggerFalcon(60);
  EXPECT_EQ(f.state, AirFalcon::kReturning);
  EXPECT_EQ(f.countdown, 60);
}

TEST_F(AirFalconTest, AnyBalloonSendsTheFalconBackToWaitSixtyUpdates) {
  auto w = MakeWorld();
  AirFalcon& f = *w->GetFalcon();
  w->Update();
  ASSERT_EQ(f.state, AirFalcon::kApproachHover);
  AirPlane& p = *w->GetPlane();
  // Puts a balloon just ahead of the plane, close enough for the next update to pop it.
  Place(*w, 20, Vec3(0.0f, AirWorld::kHeights[1], p.position.z + 0.6f));
  w->Update();
  EXPECT_LE(f.state, AirFalcon::kReturning);
  EXPECT_EQ(f.countdown, 60);
  UpdatesIn(*w, AirFalcon::kReturning);
  // Waiting: the countdown runs out before the next attack.
  EXPECT_EQ(UpdatesIn(*w, AirFalcon::kWaiting), 60);
}

TEST_F(AirFalconTest, SteeringAppliesTheLimitsInOrder) {
  auto w = MakeWorld(2);
  AirFalcon& f = *w->GetFalcon();
  AirPlane& p = *w->GetPlane();
  // Starting from the origin, the position after one call is the step itself. The targets lie far
  // off so that the limits decide, not the distance.
  f.position = Vec3();
  // At turbo speed the lower z limit passes the upper one and wins.
  p.speed = 0.9375f;
  f.SteerTowards(w.get(), Vec3(10.0f, 10.0f, 10.0f));
  EXPECT_FLOAT_EQ(f.position.x, 0.025f);
  EXPECT_FLOAT_EQ(f.position.y, 0.01f);
  // The lower limit is the plane's speed less 0.05: 0.9375 - 0.05 = 0.8875. It has to be applied
  // last to win over the upper one.
  EXPECT_FLOAT_EQ(f.position.z, 0.8875f);
  f.position = Vec3();
  p.speed = 0.25f;
  f.SteerTowards(w.get(), Vec3(-10.0f, -10.0f, 10.0f));
  EXPECT_FLOAT_EQ(f.position.x, -0.025f);
  EXPECT_FLOAT_EQ(f.position.y, -0.01f);
  EXPECT_FLOAT_EQ(f.position.z, 0.3f);
  f.position = Vec3();
  f.SteerTowards(w.get(), Vec3(0.0f, 0.0f, -10.0f));
  // At speed 0.25 the forward step stays within 0.2 to 0.3. Even a target far behind only slows
  // the falcon; it still moves forward.
  EXPECT_FLOAT_EQ(f.position.z, 0.2f);
}

TEST_F(AirFalconTest, TheCarriedDropBobsAndBlinksUnderTheFalcon) {
  auto w = MakeWorld();
  AirFalcon& f = *w->GetFalcon();
  f.SetState(AirFalcon::kApproachDrop, w.get());
  AirDrop* d = f.GetCarried();
  ASSERT_NE(d, nullptr);
  Bitmap target(640, 380, kFormat565);
  const Matrix4 m;
  const Rect clip{0, 0, 640, 380};
  // No update runs in this test, so the picture and its frame are set by hand before drawing.
  f.animation = f.animations[f.animationIndex];
  f.animState.SetFrame(3);
  f.Draw(&m, &target, &clip);
  // Draw itself moves the carried drop: frame 3 lifts it 0.0375 above the falcon's height, and
  // frame 20 puts it level again.
  EXPECT_FLOAT_EQ(d->position.y, f.position.y + 0.0375f);
  f.animState.SetFrame(20);
  f.Draw(&m, &target, &clip);
  EXPECT_FLOAT_EQ(d->position.y, f.position.y);
}

}  // namespace
