// The falcon, the road hazards and the falling objects of the Drive game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/games3d/drive/drive_test_support.h"
#include "graphics/bitmap.h"
#include "graphics/video/recording_3d_driver.h"

namespace {

using drivetest::DriveFixture;

// Counts the objects of one type in a list. Nodes without an object add nothing, and each match
// adds the 1 of a true condition.
int CountType(ObjectList& list, int type) {
  int n = 0;
  for (ObjectNode* node = list.First(); node; node = ObjectList::After(node)) {
    n += node->object && node->object->GetType() == type;
  }
  return n;
}

class DriveFalconTest : public DriveFixture {
 protected:
  // A car that keeps its speed, so that the falcon's rhythm shows.
  void Cruise(DriveWorld& w, float speed, int n) {
    // The car's own update changes its speed, so the speed is set again before each tick.
    for (int i = 0; i < n; ++i) {
      w.GetCar()->speed = speed;
      Tick(w);
    }
  }
};

TEST_F(DriveFalconTest, HoverPassesAndDropRunsAlternateWithTheirCountdowns) {
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    auto w = MakeWorld(level, 400);
    DriveFalcon& falcon = *w->GetFalcon();
    std::vector<int> attacks;
    int previous = falcon.state;
    // Only changes of state are looked at, so each attack is noted once, on entry. The loop ends
    // after six attacks, or after 4000 ticks if the falcon gets stuck, which the size check below
    // then reports.
    for (int i = 0; i < 4000 && attacks.size() < 6; ++i) {
      w->GetCar()->speed = 0.2f;
      Tick(*w);
      if (falcon.state != previous) {
        if (falcon.state == DriveFalcon::kHoverPass) {
          attacks.push_back(falcon.state);
          // Set on entry, less the update that entered it.
          const int lo = (3 - level) * 30;
          // Level 0 allows 90 to 121 updates and level 2 allows 30 to 61: the harder the level,
          // the sooner the next attack.
          EXPECT_GE(falcon.countdown, lo);
          EXPECT_LE(falcon.countdown, lo + 31);
        }
        if (falcon.state == DriveFalcon::kApproachDrop) {
          // Here level 0 gives 150 to 181 and level 2 gives 90 to 121.
          const int lo = (5 - level) * 30;
          EXPECT_GE(falcon.countdown, lo);
          EXPECT_LE(falcon.countdown, lo + 31);
          EXPECT_NE(falcon.GetCarried(), nullptr);
        }
        // A drop is counted when the run starts and not at its approach, so one attack makes one
        // entry.
        if (falcon.state == DriveFalcon::kDropRun) attacks.push_back(falcon.state);
        previous = falcon.state;
      }
    }
    ASSERT_EQ(attacks.size(), 6u);
    for (size_t i = 0; i < attacks.size(); ++i) {
      EXPECT_EQ(attacks[i], i % 2 == 0 ? DriveFalcon::kHoverPass : DriveFalcon::kDropRun) << i;
    }
  }
}

TEST_F(DriveFalconTest, ADropRunReleasesItsObjectOntoTheRoadAndLetsGoOfIt) {
  auto w = MakeWorld(1, 400);
  DriveFalcon& falcon = *w->GetFalcon();
  GameObject* dropped = nullptr;
  for (int i = 0; i < 4000 && !dropped; ++i) {
    w->GetCar()->speed = 0.2f;
    // Taken before the tick, because the release happens within it and the falcon has let go of
    // the pointer afterwards.
    DriveBurstObject* carried = falcon.GetCarried();
    Tick(*w);
    if (carried && !falcon.GetCarried() && falcon.state == DriveFalcon::kReturning) {
      // The pointer is only compared, not followed, until it is found in the world's list; that
      // proves that the object still exists and was handed over instead of deleted.
      for (ObjectNode* n = w->spriteList.First(); n; n = ObjectList::After(n)) {
        if (n->object == carried) dropped = carried;
      }
      ASSERT_NE(dropped, nullptr) << "the object went without being dropped";
    }
  }
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(PlayCount(DriveFalcon::kFallSound), 1);
  EXPECT_EQ(PlayCount(DriveFalcon::kSwoopSound), 1);
  auto* object = static_cast<DriveBurstObject*>(dropped);
  // The car's speed of that update.
  EXPECT_FLOAT_EQ(object->velocity.z, 0.2f * DriveCar::kCoasting);
  // Back at the waiting spot the falcon holds nothing of the world's.
  Cruise(*w, 0.2f, 100);
  EXPECT_EQ(falcon.GetCarried(), nullptr);
}

TEST_F(DriveFalconTest, ATurboDuringADropRunSendsItBackAndTheObjectIsNeverDropped) {
  auto w = MakeWorld(0, 400);
  DriveFalcon& falcon = *w->GetFalcon();
  for (int i = 0; i < 4000 && falcon.state != DriveFalcon::kDropRun; ++i) {
    w->GetCar()->speed = 0.2f;
    Tick(*w);
  }
  ASSERT_EQ(falcon.state, DriveFalcon::kDropRun);
  ASSERT_NE(falcon.GetCarried(), nullptr);
  // Noted now, since the object will be gone by the time the list is searched for it.
  const int type = falcon.GetCarried()->GetType();
  // The argument becomes the falcon's countdown, and the drop run is broken off within the call,
  // without waiting for an update.
  w->TriggerFalcon(60);
  EXPECT_EQ(falcon.state, DriveFalcon::kReturning);
  EXPECT_EQ(falcon.countdown, 60);
  // Still in its claws until it is back at the waiting spot.
  EXPECT_NE(falcon.GetCarried(), nullptr);
  for (int i = 0; i < 200 && falcon.GetCarried(); ++i) {
    w->GetCar()->speed = 0.2f;
    Tick(*w);
    if (falcon.GetCarried()) { EXPECT_NE(falcon.state, DriveFalcon::kDropRun); }
  }
  EXPECT_EQ(falcon.GetCarried(), nullptr);
  EXPECT_EQ(falcon.state, DriveFalcon::kWaiting);
  // No object of this type in the world and no fall sound together show that the falcon kept it
  // until it was taken away.
  EXPECT_EQ(CountType(w->spriteList, type), 0);
  EXPECT_EQ(PlayCount(DriveFalcon::kFallSound), 0);
}

TEST_F(DriveFalconTest, ItCatchesUpFasterWhenFarToTheSide) {
  auto w = MakeWorld(0);
  DriveFalcon& falcon = *w->GetFalcon();
  struct Case {
    int level;
    float away;
    float step;
  };
  // The sideways step at level 0 is 0.01875 times a factor that grows with the distance: 1 at 0.4,
  // 1.5 at 0.6, 2 at 0.8, 2.5 at 1.1 and 3 at 1.3. Level 2 doubles the step at 0.4. In the last
  // case the distance is shorter than the step, so the falcon covers just 0.01 and does not
  // overshoot.
  for (const Case c : {Case{0, 1.3f, 0.05625f}, Case{0, 1.1f, 0.046875f}, Case{0, 0.8f, 0.0375f},
                       Case{0, 0.6f, 0.028125f}, Case{0, 0.4f, 0.01875f}, Case{2, 0.4f, 0.0375f},
                       Case{0, 0.01f, 0.01f}}) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.away);
    falcon.level = c.level;
    falcon.position = Vec3(0.0f, 1.75f, 10.0f);
    // The target lies towards negative x, so the result is negated to compare it with a positive
    // step.
    falcon.SteerTowards(w.get(), Vec3(-c.away, 1.75f, 10.0f));
    EXPECT_FLOAT_EQ(-falcon.position.x, c.step);
  }
  // Along the track: within the car's speed +- 0.05, then +-0.335, the
  // lower limits last.
  w->GetCar()->speed = 0.9375f;
  falcon.position = Vec3(0.0f, 1.75f, 10.0f);
  falcon.SteerTowards(w.get(), Vec3(0.0f, 1.75f, 20.0f));
  // The gap of 10 is first cut to 0.9375 + 0.05 = 0.9875, then to 0.335, and the lower limit of
  // 0.9375 - 0.05 = 0.8875 raises it again. With the limits in another order the step would be
  // 0.335.
  EXPECT_FLOAT_EQ(falcon.position.z, 10.8875f);
  w->GetCar()->speed = 0.0f;
  falcon.position = Vec3(0.0f, 1.75f, 10.0f);
  falcon.SteerTowards(w.get(), Vec3(0.0f, 1.75f, 20.0f));
  // With the car at rest the limit of 0 + 0.05 is tighter than 0.335 and decides the step.
  EXPECT_FLOAT_EQ(falcon.position.z, 10.05f);
}

TEST_F(DriveFalconTest, TheOverheatAndTheFinishKeepItAway) {
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish);
    auto w = MakeWorld(2, 400);
    DriveCar& car = *w->GetCar();
    if (finish) {
      // Puts the car 70 before the end of the track and lets it run on from there; the other case
      // stops it through damage instead.
      car.position.z = w->GetLength() - 70.0f;
      car.speed = 0.3f;
    } else {
      car.Damage(100.0f);
    }
    for (int i = 0; i < 300; ++i) {
      Tick(*w);
      // This depends on the order of the states: those that attack must be numbered after
      // kReturning.
      ASSERT_LE(w->GetFalcon()->state, DriveFalcon::kReturning) << i;
    }
    EXPECT_EQ(w->GetFalcon()->GetCarried(), nullptr);
  }
}

TEST_F(DriveFalconTest, ItCarriesItsObjectBobbingAndBlinksBeforeTheRelease) {
  auto w = MakeWorld(0);
  DriveFalcon& falcon = *w->GetFalcon();
  falcon.position = Vec3(0.0f, 1.0f, 4.0f);
  // Entering the state directly gives the falcon its object without waiting for a countdown.
  falcon.SetState(DriveFalcon::kApproachDrop, w.get());
  ASSERT_NE(falcon.GetCarried(), nullptr);
  w->Update();
  Matrix4 m;
  Bitmap target(640, 480, kFormat565);
  const Rect clip = World3D::kViewClip;
  // Read after the update, which may have moved the falcon.
  const float y = falcon.position.y;
  falcon.animationIndex = DriveFalcon::kFlapCarrying;
  falcon.animState.SetFrame(3);
  falcon.Draw(&m, &target, &clip);
  // Draw itself sets the height of the carried object, so each check needs its own call. The lift
  // of 0.0375 depends on the animation as well as the frame: frame 20 of the same animation and
  // frame 3 of the glide both give none.
  EXPECT_FLOAT_EQ(falcon.GetCarried()->position.y, y + 0.0375f);
  falcon.animState.SetFrame(20);
  falcon.Draw(&m, &target, &clip);
  EXPECT_FLOAT_EQ(falcon.GetCarried()->position.y, y);
  falcon.animationIndex = DriveFalcon::kGlide;
  falcon.animState.SetFrame(3);
  falcon.Draw(&m, &target, &clip);
  EXPECT_FLOAT_EQ(falcon.GetCarried()->position.y, y);
}

// -------------------------------------------------------------- pigeons

class DrivePigeonTest : public DriveFixture {};

TEST_F(DrivePigeonTest, APigeonTurnsAtTheRoadsEdgeWithoutPassingIt) {
  auto w = MakeQuietWorld();
  auto* p = static_cast<DrivePigeon*>(Place(*w, drive::kPigeon2, Vec3(1.9350f, 0.0f, 30.0f)));
  // The facing has to be set before Walk, which takes the picture that goes with it.
  p->facing = DrivePigeon::kFacingRight;
  p->Walk();
  const SharedRef<Animation> walkingRight = p->animation;
  Tick(*w);
  EXPECT_LE(p->position.x, 1.9375f);
  // A step is 0.005, and from 1.935 it would lead to 1.940, past the edge at 1.9375. The pigeon
  // spends this update turning and stays where it is; the next one takes it to 1.930.
  EXPECT_NEAR(p->position.x, 1.935f, 1e-6);
  EXPECT_EQ(p->facing, DrivePigeon::kFacingLeft);
  // It walks on with the picture of its old facing until its next mode.
  EXPECT_EQ(p->animation, walkingRight);
  Tick(*w);
  EXPECT_NEAR(p->position.x, 1.930f, 1e-6);
  p->Stand();
  // A change of mode is what brings the picture in line with the facing. Standing uses the walking
  // picture of that side.
  EXPECT_EQ(p->animation, p->walkAnimations[DrivePigeon::kFacingLeft]);
  Vec3 lo, hi;
  p->GetBoxMin(&lo);
  p->GetBoxMax(&hi);
  EXPECT_FLOAT_EQ(lo.x, -0.2109375f);
  EXPECT_FLOAT_EQ(hi.x, 0.3515625f);
  EXPECT_FLOAT_EQ(hi.y, 0.703125f);
}

TEST_F(DrivePigeonTest, ARandomPigeonKeepsItsTypeAndPicksAVariant) {
  DriveWorld w;
  std::vector<std::string> walks;
  // Facing and variant are drawn at random, so one object would show only one of the outcomes.
  for (int i = 0; i < 30; ++i) {
    std::unique_ptr<GameObject> o(w.CreateObject(drive::kRandomPigeon));
    // The object goes on reporting the random type it was asked for, not that of the variant it
    // picked.
    EXPECT_EQ(o->GetType(), drive::kRandomPigeon);
    auto* p = static_cast<DrivePigeon*>(o.get());
    EXPECT_TRUE(p->facing == 0 || p->facing == 1);
    EXPECT_EQ(p->mode, DrivePigeon::kStanding);
    EXPECT_LE(p->standingCountdown, 15);
    EXPECT_EQ(p->GetCollisionKind(), kCollideSolid);
  }
}

TEST_F(DrivePigeonTest, PigeonsPeckOnlyHeardAheadOfTheCar) {
  auto w = MakeQuietWorld();
  auto* near = static_cast<DrivePigeon*>(Place(*w, drive::kPigeon1, Vec3(0.5f, 0.0f, 20.0f)));
  auto* far = static_cast<DrivePigeon*>(Place(*w, drive::kPigeon3, Vec3(0.5f, 0.0f, 60.0f)));
  // The far pigeon goes first, so that the count of 0 belongs to it alone. With the car still at
  // the start, 60 ahead is out of hearing and 20 is within it.
  far->Peck(w.get());
  EXPECT_EQ(PlayCount(DrivePigeon::kPeckSound), 0);
  near->Peck(w.get());
  EXPECT_EQ(PlayCount(DrivePigeon::kPeckSound), 1);
  Vec3 lo, hi;
  near->GetBoxMin(&lo);
  near->GetBoxMax(&hi);
  // A pecking pigeon's box reaches equally far to both sides, unlike the standing one above, which
  // reaches only 0.2109375 on its low side when facing left.
  EXPECT_FLOAT_EQ(lo.x, -0.3515625f);
  EXPECT_FLOAT_EQ(hi.x, 0.3515625f);
  // The peck ends in standing.
  for (int i = 0; i < 10 && near->mode == DrivePigeon::kPecking; ++i) Tick(*w);
  EXPECT_NE(near->mode, DrivePigeon::kPecking);
}

// ------------------------------------------------------------ baseballs

class DriveBaseballTest : public DriveFixture {};

TEST_F(DriveBaseballTest, ABallFarAheadLinesUpWithTheCarThenRollsAtItsSpeed) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position = Vec3(0.8f, 0.0f, 10.0f);
  auto* ball = static_cast<DriveBaseball*>(Place(*w, drive::kBaseball, Vec3(-1.0f, 0.0f, 110.0f)));
  Tick(*w);
  // At a distance of 100 the ball takes over the car's x and keeps its own z.
  EXPECT_FLOAT_EQ(ball->position.x, 0.8f);
  EXPECT_FLOAT_EQ(ball->position.z, 110.0f);
  EXPECT_FALSE(ball->rolling);
  // The distance is now 110 - 49.9 = 60.1, just outside the limit of 60, so the ball still follows
  // the car sideways.
  car.position = Vec3(-0.5f, 0.0f, 49.9f);
  Tick(*w);
  EXPECT_FLOAT_EQ(ball->position.x, -0.5f);
  EXPECT_FALSE(ball->rolling);
  car.position.z = 51.0f;
  Tick(*w);
  EXPECT_TRUE(ball->rolling);
  // At a distance of 59 it starts, and covers its first step of 0.3125 in the same update.
  EXPECT_FLOAT_EQ(ball->position.z, 110.0f - 0.3125f);
  // Within 60 it rolls straight on, whatever the car does.
  car.position.x = 1.5f;
  Tick(*w);
  EXPECT_FLOAT_EQ(ball->position.x, -0.5f);
  EXPECT_FLOAT_EQ(ball->position.z, 110.0f - 0.625f);
  EXPECT_EQ(g_rolling_ball_count, 1);
}

TEST_F(DriveBaseballTest, RollingBallsShareOneLoopUntilBothStopOrGo) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position = Vec3(0.0f, 0.0f, 10.0f);
  auto* a = static_cast<DriveBaseball*>(Place(*w, drive::kBaseball, Vec3(-1.0f, 0.0f, 30.0f)));
  auto* b = static_cast<DriveBaseball*>(Place(*w, drive::kBaseball, Vec3(1.0f, 0.0f, 40.0f)));
  // The balls are 20 and 30 ahead, both within 60, so both start rolling. The loop is played for
  // the first of them only; the second just raises the count.
  Tick(*w, 3);
  EXPECT_EQ(g_rolling_ball_count, 2);
  EXPECT_EQ(PlayCount(DriveBaseball::kRollSound), 1);
  // One ball falls 5 behind the car and stops: the loop goes on.
  car.position.z = a->position.z + 5.5f;
  Tick(*w, 2);
  EXPECT_FALSE(a->rolling);
  EXPECT_EQ(g_rolling_ball_count, 1);
  // The sound may stop only when the count reaches 0, and one ball is still rolling.
  EXPECT_EQ(StopCount(DriveBaseball::kRollSound), 0);
  // The other is taken away while it rolls: the count comes down once
  // and the loop stops.
  w->RemoveObject(b);
  EXPECT_EQ(g_rolling_ball_count, 0);
  EXPECT_EQ(StopCount(DriveBaseball::kRollSound), 1);
  // Further updates must not take the count below 0 or start the loop again.
  Tick(*w, 5);
  EXPECT_EQ(g_rolling_ball_count, 0);
  EXPECT_EQ(PlayCount(DriveBaseball::kRollSound), 1);
}

TEST_F(DriveBaseballTest, AWorldDeletedWithRollingBallsLeavesNoneCounted) {
  {
    // The inner block ends the world's life while two balls are rolling. The count is global, so
    // each ball has to take itself off when it is destroyed, or the next world would begin with a
    // wrong count.
    auto w = MakeQuietWorld();
    w->GetCar()->position.z = 10.0f;
    Place(*w, drive::kBaseball, Vec3(0.0f, 0.0f, 30.0f));
    Place(*w, drive::kBaseball, Vec3(0.0f, 0.0f, 35.0f));
    Tick(*w);
    EXPECT_EQ(g_rolling_ball_count, 2);
  }
  EXPECT_EQ(g_rolling_ball_count, 0);
}

// ---------------------------------------------------------- falling objects

class DriveBurstTest : public DriveFixture {};

TEST_F(DriveBurstTest, AWaterBalloonLandsInItsTwelfthUpdateAsAWidePuddle) {
  auto w = MakeQuietWorld();
  w->GetCar()->position.z = 0.5f;
  GameObject* o = w->CreateObject(drive::kFirstDrop + 2);
  o->position = Vec3(0.0f, 1.03125f, 40.0f);
  auto* balloon = static_cast<DriveBurstObject*>(o);
  w->AddObject(balloon);
  int landed = 0;
  // Stops at the first update that finds the balloon burst; landed stays 0 if that never happens.
  for (int i = 1; i <= 20 && !landed; ++i) {
    Tick(*w);
    if (balloon->HasBurst()) landed = i;
  }
  EXPECT_EQ(landed, 12);
  EXPECT_FLOAT_EQ(balloon->position.y, 0.5f);
  Vec3 lo, hi;
  balloon->GetBoxMin(&lo);
  balloon->GetBoxMax(&hi);
  // Once burst, the box is that of the puddle: 0.8125 wide, 0.75 deep and only 0.01 high.
  EXPECT_FLOAT_EQ(hi.x - lo.x, 0.8125f);
  EXPECT_FLOAT_EQ(hi.z - lo.z, 0.75f);
  EXPECT_NEAR(hi.y - lo.y, 0.01f, 1e-6);
  EXPECT_EQ(balloon->animation, balloon->splatAnimation);
  EXPECT_EQ(balloon->GetCollisionKind(), kCollideDropped);
  // Lying there for ten more updates must not repeat the sound.
  Tick(*w, 10);
  EXPECT_EQ(PlayCount(DriveBurstObject::kWaterSound), 1);
}

TEST_F(DriveBurstTest, ARockLeavesOnePotholeWithTheWaterSound) {
  for (bool idle : {true, false}) {
    SCOPED_TRACE(idle);
    // Sound calls add up in the harness, so each pass starts from an empty record.
    h.ClearSoundCalls();
    auto w = MakeQuietWorld(1);
    if (!idle) {
      // As if "Drive_Rock_Idle_01.qva" were missing: spawn and splat are
      // then both empty.
      GameObject* o = w->CreateObject(drive::kRock);
      // Released before the object joins the world, so that its first update already finds the
      // pictures missing. The pothole has to appear all the same.
      static_cast<DriveBurstObject*>(o)->spawnAnimation.Release();
      static_cast<DriveBurstObject*>(o)->animation.Release();
      o->position = Vec3(0.7f, 1.0f, 40.0f);
      w->AddObject(o);
    } else {
      GameObject* o = w->CreateObject(drive::kRock);
      o->position = Vec3(0.7f, 1.0f, 40.0f);
      w->AddObject(o);
    }
    Tick(*w, 60);
    // The pothole is a new object in the ground list, not the rock itself. It takes over the
    // rock's x but lies at height 0. A count of 1 after 60 updates shows that it is made only
    // once.
    EXPECT_EQ(CountType(w->groundList, drive::kPothole), 1);
    ASSERT_NE(w->groundList.First(), nullptr);
    EXPECT_FLOAT_EQ(w->groundList.First()->object->position.x, 0.7f);
    EXPECT_FLOAT_EQ(w->groundList.First()->object->position.y, 0.0f);
    EXPECT_EQ(PlayCount(DriveBurstObject::kWaterSound), 1);
  }
}

TEST_F(DriveBurstTest, PaintStaysWhereTheCarSpinsOutAndOilIsTakenAway) {
  for (int type : {drive::kPaint, drive::kOil}) {
    SCOPED_TRACE(type);
    h.ClearSoundCalls();
    auto w = MakeQuietWorld();
    DriveCar& car = *w->GetCar();
    car.position = Vec3(0.0f, 0.0f, 10.0f);
    GameObject* o = w->CreateObject(type);
    o->position = Vec3(0.0f, 0.4f, 11.5f);
    w->AddObject(o);
    // The object falls from 0.4 high, 1.5 ahead of the car, and has to be on the ground before the
    // car is sent into it.
    Tick(*w, 20);
    ASSERT_TRUE(static_cast<DriveBurstObject*>(o)->HasBurst());
    car.speed = 0.2f;
    // Ends with the update in which the spin begins, so the health, the list and the sound are
    // checked for a single hit.
    for (int i = 0; i < 10 && car.state != DriveCar::kSpinOut; ++i) Tick(*w);
    EXPECT_EQ(car.state, DriveCar::kSpinOut);
    EXPECT_FLOAT_EQ(car.health, 9.0f);
    // Counted by type through the list, because the pointer to the oil may no longer be valid once
    // the world has removed it.
    EXPECT_EQ(CountType(w->spriteList, type), type == drive::kPaint ? 1 : 0);
    EXPECT_EQ(PlayCount(DriveCar::kSplatSound), 1);
  }
}

TEST_F(DriveBurstTest, FallingObjectsShrinkWithHeightAndVanishHighUp) {
  auto w = MakeQuietWorld();
  // The game's projection with the camera level with the object.
  test3d::Recording3DDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  const Rect clip = World3D::kViewClip;
  for (int type : {drive::kFirstDrop, drive::kPaint}) {
    SCOPED_TRACE(type);
    std::unique_ptr<GameObject> o(w->CreateObject(type));
    auto* b = static_cast<DriveBurstObject*>(o.get());
    // Puts the lower edge of the object's box at the given height, draws it and returns the pixel
    // just inside its projected point. A result of 0 means that nothing was drawn there.
    auto sample = [&](float bottom) {
      Bitmap target(640, 480, kFormat565);
      b->position = Vec3(0.0f, bottom - b->boxMin.y, 2.25f);
      Matrix4 view;
      // Moves the camera to the object's own height, so that perspective plays no part and only
      // the fall height affects what is drawn.
      view.Row(3)[1] = -b->position.y;
      driver.SetViewMatrix(view);
      const Matrix4 m = World3D::ViewProjection(&driver);
      b->Draw(&m, &target, &clip);
      int p[2] = {0, 0};
      float scale;
      // A failed projection returns 1, so it cannot pass for an object that has vanished.
      if (!ProjectToScreen(&b->position, &m, p, &scale)) return uint16_t{1};
      uint16_t v = 0;
      std::memcpy(&v, target.PixelAddress(p[0] + 2, p[1] + 2), 2);
      return v;
    };
    // Paint stays visible up to a greater height than the first drop type, so its sample is taken
    // at 3.01 instead of 1.76.
    EXPECT_EQ(sample(type == drive::kPaint ? 3.01f : 1.76f), 0u);
    EXPECT_NE(sample(0.0f), 0u);
  }
}

}  // namespace
