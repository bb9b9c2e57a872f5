/*
 * Drives one car through a drive world, update by update, and checks speed, position, health,
 * state and sounds after each stretch. A test builds its own world, writes the car's public fields
 * directly to reach a situation, places an object in its way if it needs one, then calls Tick and
 * reads the fields back. Sounds are checked through the calls the harness recorded, which show up
 * only after the engine has stepped. Cases that share one test clear those calls and build a new
 * world for each row, so counts start from nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/games3d/drive/drive_test_support.h"
#include "game/games3d/services3d.h"
#include "graphics/bitmap.h"
#include "graphics/video/recording_3d_driver.h"

namespace {

using drivetest::DriveFixture;
using drivetest::SoundName;

// Adds two ways of reading the recorded sounds to the fixture. Both step the engine first, so
// calling them moves engine time on.
class DriveCarTest : public DriveFixture {
 protected:
  // The engine update in which a sound was carried out (its n-th play), or
  // -1.
  int PlayedAt(const std::string& gamePath, int nth = 0) {
    // A sound requested in the last update is not carried out yet, so one more step is needed
    // before the record is searched.
    h.Step(1);
    const std::string name = SoundName(gamePath);
    for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
      // The short circuit lowers nth only for calls with the right name. With nth 1 the first
      // match brings it to 0 and the second match returns.
      if (c.name == name && nth-- == 0) return c.update;
    }
    return -1;
  }
  std::vector<std::string> Says() {
    // The application starts the line, the driver plays it.
    h.Step(2);
    std::vector<std::string> v;
    for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
      if (c.name.find("_vo.wav") != std::string::npos) v.push_back(c.name);
    }
    return v;
  }
};

TEST_F(DriveCarTest, SetupStartsAtRestWithHealthByLevel) {
  for (int level : {0, 1, 2}) {
    auto w = MakeQuietWorld(level);
    DriveCar& car = *w->GetCar();
    EXPECT_EQ(car.position, Vec3(0.0f, 0.0f, 0.5f));
    // The levels 0, 1 and 2 give 10, 7 and 4.
    EXPECT_FLOAT_EQ(car.health, 10.0f - 3.0f * level);
    EXPECT_FLOAT_EQ(car.maxHealth, car.health);
    EXPECT_EQ(car.speed, 0.0f);
    EXPECT_GE(car.commentCountdown, 300);
    EXPECT_LT(car.commentCountdown, 600);
    Vec3 lo, hi;
    EXPECT_EQ(*w->GetPlayerBoxMin(&lo), Vec3(-0.1875f, 0.0f, 0.0f));
    EXPECT_EQ(*w->GetPlayerBoxMax(&hi), Vec3(0.1875f, 0.25f, 0.5f));
  }
}

TEST_F(DriveCarTest, UpFromRestAcceleratesWithItsEngineSounds) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  h.KeyDown(games3d::kKeyUp);
  Tick(*w, 30);
  // Coasting comes before each push.
  EXPECT_NEAR(car.speed, 0.0758f, 1e-4);
  float expected = 0.0f;
  for (int i = 0; i < 30; ++i) {
    // The order must match the car's update: coast first, then close one hundredth of the gap to
    // 0.3125. From rest the first update gives 0.003125, which is then coasted before the second
    // push.
    expected *= DriveCar::kCoasting;
    expected += (0.3125f - expected) * 0.01f;
  }
  EXPECT_FLOAT_EQ(car.speed, expected);
  const int start = PlayedAt(DriveCar::kStartSound);
  const int accel = PlayedAt(DriveCar::kAccelSound);
  const int loop = PlayedAt(DriveCar::kLoopSound);
  // Rules out the -1 of a sound that never played, which the relative checks below would take for
  // an update number.
  ASSERT_GT(start, 0);
  // The first update that begins with the car moving, then two later.
  EXPECT_EQ(accel, start + 1);
  EXPECT_EQ(loop, accel + 2);
  // To a stop and off again: the start sound belongs to the car's first
  // push only, the others come again.
  h.KeyUp(games3d::kKeyUp);
  h.KeyDown(games3d::kKeyDown);
  // The exact comparison with zero can end the wait because braking stops at zero and doesn't
  // cross it.
  ASSERT_TRUE(h.StepUntil([&] {
    w->Update();
    return car.speed == 0.0f;
  }, 200));
  Tick(*w, 2);
  EXPECT_EQ(PlayCount(DriveCar::kDecelSound), 1);
  EXPECT_GE(StopCount(DriveCar::kLoopSound), 1);
  h.KeyUp(games3d::kKeyDown);
  h.KeyDown(games3d::kKeyUp);
  Tick(*w, 10);
  EXPECT_EQ(PlayCount(DriveCar::kStartSound), 1);
  EXPECT_EQ(PlayCount(DriveCar::kAccelSound), 2);
  // Nothing is cleared between the two starts, so these are totals for the whole test: one start
  // sound, but two each of the others.
  EXPECT_EQ(PlayCount(DriveCar::kLoopSound), 2);
}

TEST_F(DriveCarTest, DownWhileRollingBackStopsAtExactlyZero) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.speed = -0.2f;
  h.KeyDown(games3d::kKeyDown);
  for (int i = 0; i < 60; ++i) {
    Tick(*w);
    // Checked after every update, since a car that overshot into forward motion and was braked
    // back would still end at zero.
    ASSERT_LE(car.speed, 0.0f);
  }
  EXPECT_EQ(car.speed, 0.0f);
  // Forward too: braking never reverses the car.
  car.speed = 0.01f;
  Tick(*w, 5);
  EXPECT_EQ(car.speed, 0.0f);
}

TEST_F(DriveCarTest, BumpsRollTheCarBackWithinLimitsAndCostHealthByLevel) {
  struct Case {
    int level;
    float speed;
    float after;
    float damage;
    int type;
    const char* sound;
  };
  // The rows reach both limits of the roll back: 0.02 comes back at -0.0390625, faster than it
  // went in, and 0.3125 at -0.234375, three quarters of its speed. The 0.1 row lies between them.
  // The damage is half a point per level, so 0, 0.5 and 1.
  const Case cases[] = {
      {0, 0.3125f, -0.234375f, 0.0f, drive::kCone, DriveCar::kBeepSound},
      {0, 0.02f, -0.0390625f, 0.0f, drive::kTakeout, DriveCar::kBeepSound},
      {1, 0.1f, -0.0771093f, 0.5f, drive::kCone, DriveCar::kBeepSound},
      {2, 0.3125f, -0.234375f, 1.0f, drive::kPigeon1, DriveCar::kPigeonSound},
      {2, 0.3125f, -0.234375f, 1.0f, drive::kRandomPigeon, DriveCar::kPigeonSound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " speed " << c.speed << " type " << c.type);
    h.ClearSoundCalls();
    auto w = MakeQuietWorld(c.level);
    DriveCar& car = *w->GetCar();
    car.position.z = 10.0f;
    car.speed = c.speed;
    GameObject* o = Place(*w, c.type, Vec3(0.0f, 0.0f, 10.5f));
    // A pigeon stands still for this.
    if (auto* p = dynamic_cast<DrivePigeon*>(o)) p->standingCountdown = 100;
    const float health = car.health;
    Tick(*w);
    EXPECT_NEAR(car.speed, c.after, 1e-6);
    // The bump only sets the new speed. The car doesn't move in that update, neither into the
    // object nor back from it.
    EXPECT_FLOAT_EQ(car.position.z, 10.0f);
    EXPECT_FLOAT_EQ(health - car.health, c.damage);
    EXPECT_TRUE(car.inContact);
    EXPECT_EQ(PlayCount(c.sound), 1);
    // Unlike a pickup, the bumped object stays in the world, so o can still be read here, and it
    // keeps the type it was placed with.
    EXPECT_EQ(o->GetType(), c.type);
  }
}

TEST_F(DriveCarTest, SteeringDependsOnSpeedAndNeedsTheGround) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.speed = 0.3125f;
  car.position = Vec3(0.5f, 0.0f, 10.0f);
  h.KeyDown(games3d::kKeyLeft);
  Tick(*w);
  // Left lowers x, so the old position minus the new one is a positive step.
  const float step = 0.5f - car.position.x;
  EXPECT_NEAR(step, 0.030f, 0.0015f);
  // The largest step near speed 0.1785714.
  car.speed = 0.1785714f / DriveCar::kCoasting;
  // The speed was divided by kCoasting because the update coasts before it steers; the two cancel
  // and the steering sees 0.1785714.
  const float x = car.position.x;
  Tick(*w);
  EXPECT_NEAR(x - car.position.x, 0.078125f, 1e-4);
  // In the air the keys do nothing sideways.
  car.position.y = 0.3f;
  car.verticalSpeed = 0.0f;
  const float airX = car.position.x;
  Tick(*w);
  EXPECT_EQ(car.position.x, airX);
  // The road's edges hold the car at +-1.75.
  car.position = Vec3(-1.7f, 0.0f, 20.0f);
  car.speed = 0.2f;
  // The edge is only 0.05 away and one step at this speed is larger than that, so five updates
  // would carry the car well past it without the limit.
  Tick(*w, 5);
  EXPECT_FLOAT_EQ(car.position.x, -1.75f);
}

TEST_F(DriveCarTest, ATurboIsCappedAndSendsTheFalconBack) {
  auto w = MakeWorld();
  DriveCar& car = *w->GetCar();
  car.position.z = 10.0f;
  car.speed = 0.8f;
  Place(*w, drive::kTurboBoost, Vec3(0.0f, 0.0f, 10.9f));
  // Puts the falcon in a state other than waiting, so the check for kWaiting below can only pass
  // if the turbo changed it.
  w->GetFalcon()->state = DriveFalcon::kHoverPass;
  Tick(*w);
  // The cap is three times 0.3125, the speed that holding Up works towards.
  EXPECT_FLOAT_EQ(car.speed, 0.9375f);
  EXPECT_EQ(car.turboFrames, 12 - 1);  // the camera took one
  // Sent back: it is at its waiting spot at once (it is never more than 1.0
  // behind), where it waits the 60 updates.
  EXPECT_EQ(w->GetFalcon()->state, DriveFalcon::kWaiting);
  EXPECT_EQ(w->GetFalcon()->countdown, 60);
  EXPECT_TRUE(car.goodEventPending);
  // Walks the whole sprite list, since the turbo must have left it and not merely have been marked
  // as used.
  for (ObjectNode* n = w->spriteList.First(); n; n = ObjectList::After(n)) {
    EXPECT_NE(n->object->GetType(), drive::kTurboBoost);
  }
  EXPECT_EQ(PlayCount(DriveCar::kTurboSound), 1);
}

TEST_F(DriveCarTest, ARampLiftsTheCarAlongItsSlopeAndItLands) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position.z = 10.0f;
  car.speed = 0.25f;
  GameObject* ramp = PlaceModel(*w, drive::kRamp, Vec3(0.0f, 0.0f, 10.6f));
  ASSERT_NE(ramp, nullptr);
  std::vector<int> states;
  float highest = 0.0f;
  bool climbedOnSlope = false;
  // Stops at the first update in the landing state, so the checks after the loop see the landing
  // itself. The limit of 60 keeps a car that never lands from hanging the test.
  for (int i = 0; i < 60 && !(car.state == DriveCar::kLanding); ++i) {
    Tick(*w);
    states.push_back(car.state);
    highest = std::max(highest, car.position.y);
    if (car.state == DriveCar::kUpRamp && car.position.y > 0.0f) {
      // On the slope: y follows t x the ramp's height.
      const float t = (car.position.z - 10.6f) / 1.75f;
      // On the slope the car is at least as high as the slope; it leaves
      // it with the slope's upward speed.
      if (t > 0.0f && t < 1.0f) {
        // Halfway along, at z 11.475, t is 0.5 and the car must be at least 0.21875 high. The
        // small allowance covers rounding.
        EXPECT_GE(car.position.y, 0.4375f * t - 1e-4f);
        climbedOnSlope = true;
      }
    }
  }
  // Without this the height check could pass by never having been reached.
  EXPECT_TRUE(climbedOnSlope);
  EXPECT_GT(highest, 0.4f);
  ASSERT_EQ(car.state, DriveCar::kLanding);
  // The loop ends in kLanding, so the climb can only be proved from the states collected on the
  // way.
  EXPECT_NE(std::find(states.begin(), states.end(), DriveCar::kUpRamp), states.end());
  EXPECT_EQ(car.position.y, 0.0f);
  EXPECT_EQ(PlayCount(DriveCar::kLandSound), 1);
  EXPECT_EQ(car.health, car.maxHealth);
}

TEST_F(DriveCarTest, TheSideOfARampIsAWall) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  // The ramp stands where the climbing test has it; only the car's x differs, which turns the same
  // ramp from a slope into an obstacle.
  car.position = Vec3(0.6f, 0.0f, 10.0f);
  car.speed = 0.2f;
  PlaceModel(*w, drive::kRamp, Vec3(0.0f, 0.0f, 10.6f));
  Tick(*w);
  EXPECT_LT(car.speed, 0.0f);
  EXPECT_EQ(car.position.y, 0.0f);
  EXPECT_EQ(PlayCount(DriveCar::kBeepSound), 1);
}

TEST_F(DriveCarTest, APotholeAtLastHealthEndsTheGameWithSteam) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.health = 1.0f;
  car.position = Vec3(0.3f, 0.0f, 10.0f);
  car.speed = 0.2f;
  PlaceGround(*w, drive::kPothole, Vec3(0.3f, 0.0f, 11.2f));
  // Stops in the update that takes the last health, so the count of updates further down starts at
  // the beginning of the end sequence.
  for (int i = 0; i < 10 && car.health > 0.0f; ++i) Tick(*w);
  EXPECT_EQ(car.health, 0.0f);
  // Turned right, with the steam on the left.
  EXPECT_EQ(car.state, DriveCar::kEndRight);
  for (int i = 0; i < 3; ++i) {
    // The three layers of one side lie next to each other in animations, so the first index picks
    // the whole set.
    EXPECT_EQ(car.steamLayers[i], car.animations[DriveCar::kSteamLeft + i]);
  }
  EXPECT_EQ(PlayCount(DriveCar::kSkidSound), 1);
  EXPECT_EQ(PlayCount(DriveCar::kCrackSound), 1);
  int updates = 0;
  int steamFrom = -1;
  while (!w->IsLost() && updates < 300) {
    Tick(*w);
    ++updates;
    // The test on steamFrom limits this to the first update with steam, which is where the six
    // updates are counted from.
    if (steamFrom < 0 && car.steamStage == 1) {
      // The steam comes once the car stands and its end picture has shown.
      steamFrom = updates;
      EXPECT_EQ(car.speed, 0.0f);
      EXPECT_NE(car.notify & SpriteObject::kAnimEndMask, 0u);
    }
  }
  ASSERT_TRUE(w->IsLost());
  // One steam cycle (6 frames) later the level is lost.
  EXPECT_EQ(updates - steamFrom, 6);
  EXPECT_EQ(car.speed, 0.0f);
  EXPECT_EQ(PlayCount(DriveCar::kOverheatSound), 1);
  EXPECT_EQ(PlayCount(DriveCar::kLoseSound), 1);
  // The falcon is kept away all the while.
  EXPECT_EQ(car.state, DriveCar::kEndRight);
}

TEST_F(DriveCarTest, TheLeftHalfTurnsLeftWithTheSteamOnTheRight) {
  auto w = MakeQuietWorld(2);
  DriveCar& car = *w->GetCar();
  car.position.x = -0.2f;
  // More than the 4 points of level 2. No update follows, so the end state and the steam side must
  // be chosen inside Damage, from the sign of x.
  car.Damage(10.0f);
  EXPECT_EQ(car.state, DriveCar::kEndLeft);
  EXPECT_EQ(car.steamLayers[0], car.animations[DriveCar::kSteamRight]);
}

TEST_F(DriveCarTest, AHazardCostsHealthOnceWhileTheCarStaysOnIt) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  // The left crack covers the road from its edge to x -0.5.
  car.position = Vec3(-1.0f, 0.0f, 10.0f);
  // Slow enough to stay on the crack: six updates at this speed cover no more than 0.3.
  car.speed = 0.05f;
  PlaceGround(*w, drive::kCrackLeft, Vec3(-2.5f, 0.0f, 10.6f));
  Tick(*w, 6);
  // Six updates of contact cost one point, from 10 to 9, because the loss belongs to the first
  // contact.
  EXPECT_FLOAT_EQ(car.health, 9.0f);
  EXPECT_EQ(car.state, DriveCar::kSpinOut);
  // Every update of contact skids again.
  EXPECT_GE(PlayCount(DriveCar::kSkidSound), 2);
}

TEST_F(DriveCarTest, DroppedObjectsSpinTheCarAndAreGone) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position = Vec3(0.0f, 0.0f, 10.0f);
  car.speed = 0.2f;
  GameObject* ball = Place(*w, drive::kBaseball, Vec3(0.0f, 0.0f, 10.6f));
  ASSERT_NE(ball, nullptr);
  Tick(*w);
  EXPECT_EQ(car.state, DriveCar::kSpinOut);
  EXPECT_FLOAT_EQ(car.health, 9.0f);
  for (ObjectNode* n = w->spriteList.First(); n; n = ObjectList::After(n)) {
    EXPECT_NE(n->object->GetType(), drive::kBaseball);
  }
  EXPECT_EQ(PlayCount(DriveCar::kBeepSound), 1);
  // While the spin-out shows, a second hit costs nothing.
  Tick(*w);
  // The state changes in the update of the hit, but the protection depends on the picture being
  // shown, so the second ball is placed only once the animation is the spin-out.
  ASSERT_EQ(car.animation, car.animations[DriveCar::kSpinOut]);
  // Placed relative to the car, which has moved since the first hit.
  Place(*w, drive::kBaseball, Vec3(0.0f, 0.0f, car.position.z + 0.3f));
  Tick(*w);
  EXPECT_FLOAT_EQ(car.health, 9.0f);
}

TEST_F(DriveCarTest, PickupsGivePointsAndHealth) {
  struct Case {
    int type;
    int points;
    float health;
    const char* sound;
  };
  // Fruit adds points and leaves health at 5. Type 48 fills it to the level's maximum of 10, and
  // type 49 adds 2.
  const Case cases[] = {
      {51, 10, 5.0f, "Sounds\\Gen\\Gen_apple_getpoints.wav"},
      {52, 50, 5.0f, "Sounds\\Gen\\Gen_banana_getpoints.wav"},
      {53, 100, 5.0f, "Sounds\\Gen\\Gen_cherry_getpoints.wav"},
      {54, 5, 5.0f, "Sounds\\Gen\\Gen_grapes_getpoints.wav"},
      {55, 25, 5.0f, "Sounds\\Gen\\Gen_sberry_getpoints.wav"},
      {56, 75, 5.0f, "Sounds\\Gen\\Gen_melon_getpoints.wav"},
      {48, 0, 10.0f, "Sounds\\Gen\\gen_health_powerup.wav"},
      {49, 0, 7.0f, "Sounds\\Gen\\gen_health_increase.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    h.ClearSoundCalls();
    auto w = MakeQuietWorld();
    DriveCar& car = *w->GetCar();
    car.position.z = 10.0f;
    // Half of the maximum, so that a full refill and an increase of 2 give different results.
    car.health = 5.0f;
    car.speed = 0.1f;
    Place(*w, c.type, Vec3(0.1f, 0.0f, 10.55f));
    Tick(*w);
    EXPECT_EQ(car.points, c.points);
    EXPECT_FLOAT_EQ(car.health, c.health);
    EXPECT_EQ(PlayCount(c.sound), 1);
    // The pickup was the only sprite in the quiet world, so taking it leaves the list empty.
    EXPECT_EQ(w->spriteList.First(), nullptr);
  }
}

TEST_F(DriveCarTest, GumSlowsTheCarEveryUpdateOfContactWithItsSoundsOnce) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position = Vec3(0.0f, 0.0f, 10.0f);
  car.speed = 0.06f;
  auto* gum = static_cast<DriveGum*>(Place(*w, drive::kGum, Vec3(0.0f, 0.0f, 10.2f)));
  ASSERT_NE(gum, nullptr);
  // Gum takes no part in collision searches, yet it slows the car below, so the contact must be
  // found in another way.
  EXPECT_EQ(gum->GetCollisionKind(), 0);
  for (int i = 0; i < 4; ++i) {
    const float before = car.speed;
    Tick(*w);
    // The factor applies anew in each update, to the speed the last one left: 0.06 becomes 0.03375
    // before coasting.
    EXPECT_FLOAT_EQ(car.speed, before * 0.5625f * DriveCar::kCoasting) << i;
  }
  EXPECT_EQ(gum->stretch, DriveGum::kStretchedLeft);
  EXPECT_EQ(gum->animation, gum->animations[DriveGum::kStretchedLeft]);
  EXPECT_EQ(gum->GetCollisionKind(), 0);
  EXPECT_EQ(PlayCount(DriveGum::kSplatSound), 1);
  EXPECT_EQ(PlayCount(DriveGum::kStretchSound), 1);
  // No search ever finds it.
  const Vec3 at(0.0f, 0.0f, 10.2f), lo(-0.2f, 0.0f, 0.0f), hi(0.2f, 0.2f, 0.2f);
  EXPECT_EQ(w->FindCollision(&at, &lo, &hi), nullptr);
}

TEST_F(DriveCarTest, TheFinishWinsOnItsFortySixthUpdateWithTheTimeBonus) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  w->SetClockSeconds(90);
  car.points = 40;
  car.speed = 0.9f;
  car.position.z = w->GetLength() - 70.0f;
  int updates = 0;
  while (!w->IsWon() && updates < 100) {
    Tick(*w);
    ++updates;
  }
  // Equal to finishCounter, so the count began in the first update: 70 before the end of the
  // street is already inside the finish.
  EXPECT_EQ(updates, 46);
  EXPECT_EQ(car.finishCounter, 46);
  // The bonus is added to the points already held and doesn't replace them.
  EXPECT_EQ(car.points, 40 + 2000);
  EXPECT_EQ(PlayCount(DriveCar::kVictorySound), 1);
  EXPECT_LT(car.speed, 0.9f);
}

TEST_F(DriveCarTest, HealthLostSaysACommiseratingLineAtTheNextUpdate) {
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.Damage(1.5f);
  EXPECT_TRUE(car.badEventPending);
  // Damage runs the countdown out at once, which is why a single update is enough for the line.
  EXPECT_EQ(car.commentCountdown, 0);
  Tick(*w);
  const std::vector<std::string> says = Says();
  ASSERT_EQ(says.size(), 1u);
  // The line may come from either of two groups, so both are accepted.
  EXPECT_TRUE(says[0].find("gen_lose") != std::string::npos || says[0].find("drive_negcom") != std::string::npos)
      << says[0];
  EXPECT_EQ(car.commentClock, -105);
  EXPECT_EQ(PlayCount("Sounds\\Gen\\gen_health_decrease.wav"), 1);
}

// Reads one 16-bit pixel of a 565 bitmap. Copying the bytes avoids any demand on the alignment of
// the address.
uint16_t Px(const PixelBuffer& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.PixelAddress(x, y), 2);
  return v;
}

TEST_F(DriveCarTest, ASpinningCarFlickersAndShorterSteamLayersShowNothingPastTheirEnd) {
  // The middle steam layer on the left: 2 frames, drawn up and left of the
  // anchor.
  ASSERT_TRUE(drivetest::WriteAnimation(h.Root(), DriveCar::kAnimationFiles[DriveCar::kSteamLeft + 1], 2, kAnimLoop,
                                        8, 8, -30, -30, {40, 200, 40, 255}));
  // Built after the short layer's file is written, so that the car loads that file.
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  car.position = Vec3(0.0f, 0.0f, 5.0f);
  w->Update();
  test3d::Recording3DDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  driver.SetViewMatrix(w->camera);
  const Matrix4 m = World3D::ViewProjection(&driver);
  int p[2];
  float scale;
  Vec3 at = car.position;
  ASSERT_TRUE(ProjectToScreen(&at, &m, p, &scale));
  const Rect clip = World3D::kViewClip;
  Bitmap target(640, 480, kFormat565);
  // Spinning: only odd frames show.
  car.animation = car.animations[DriveCar::kSpinOut];
  car.animState.SetFrame(2);
  car.Draw(&m, &target, &clip);
  EXPECT_EQ(Px(target, p[0] + 2, p[1] + 2), 0u);
  // The same bitmap can be used again because the even frame left nothing on it.
  car.animState.SetFrame(3);
  car.Draw(&m, &target, &clip);
  EXPECT_NE(Px(target, p[0] + 2, p[1] + 2), 0u);
  // Steaming at frame 0 the short layer shows; at frame 4 it is past its
  // end and draws nothing.
  car.position.x = 0.5f;
  car.Damage(20.0f);
  car.position.x = 0.0f;
  // Damage sets the state alone; the picture and the steam stage are set by hand here because no
  // update runs. The car was at x 0.5 only to get the steam on the left, and is back at 0 so that
  // p still fits.
  car.animation = car.animations[car.state];
  car.steamStage = 1;
  // Two bitmaps, so that what frame 0 drew can't be mistaken for something drawn at frame 4.
  Bitmap a(640, 480, kFormat565), b(640, 480, kFormat565);
  car.steamState.SetFrame(0);
  car.Draw(&m, &a, &clip);
  car.steamState.SetFrame(4);
  car.Draw(&m, &b, &clip);
  // The layer is 8 pixels wide and high from -30, so it covers -30 to -23 and -26 lies inside it.
  EXPECT_NE(Px(a, p[0] - 26, p[1] - 26), 0u);
  EXPECT_EQ(Px(b, p[0] - 26, p[1] - 26), 0u);
}

TEST_F(DriveCarTest, MissingSteamStallsTheEndUntilTheScreenIsLeft) {
  h.ClearSoundCalls();
  auto w = MakeQuietWorld();
  DriveCar& car = *w->GetCar();
  for (int i = 0; i < 6; ++i) car.animations[DriveCar::kSteamRight + i].Release();
  car.Damage(20.0f);
  Tick(*w, 200);
  // Leaving this stage takes a finished steam cycle, and without layers none can finish, so the
  // level isn't lost even after 200 updates.
  EXPECT_EQ(car.steamStage, 1);
  EXPECT_FALSE(w->IsLost());
}

}  // namespace
