/*
 * Checks the player's plane in a quiet world: steering, boosters, pickups, damage, the crash, the
 * finish, spoken comments and drawing. A test makes a world with MakeQuietWorld, places objects in
 * the plane's path or sets its fields directly, advances some updates and then reads the plane,
 * the sprite list and the recorded sounds. The steering and speech tests advance with Tick, others
 * call the world's Update, and the test of the falcon's hold updates the plane alone. Worlds made
 * within one test share the harness and its sound record, so sound counts add up until
 * ClearSoundCalls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/games3d/air/air_test_support.h"

namespace {

using airtest::AirFixture;
using airtest::SoundName;

// The plane's own height table, which is separate from AirWorld::kHeights, used below for placing
// sprites.
constexpr float kMiddle = AirPlane::kHeights[1];

class AirPlaneTest : public AirFixture {
 protected:
  // Voice lines started so far, with the priority each was said with.
  std::vector<std::pair<std::string, int>> Voices() {
    const WendelApp& app = h.App();
    // Copied before stepping, because the waiting line and its priority have to be known before
    // the updates that start it.
    const std::string waiting = app.pendingSpeech;
    const int priority = app.pendingSpeechPriority;
    // One update starts the waiting line, the next carries out its play.
    h.Step(2);
    std::vector<std::pair<std::string, int>> v;
    for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
      if (c.name.find("_vo.wav") != std::string::npos) {
        // A priority is known just for the line that was waiting on entry; a voice played earlier
        // gets -1.
        v.emplace_back(c.name, c.name == waiting ? priority : -1);
      }
    }
    return v;
  }
};

TEST_F(AirPlaneTest, SetupStartsTheLevel) {
  for (int level = 0; level < 3; ++level) {
    auto w = MakeQuietWorld(level);
    const AirPlane& p = *w->GetPlane();
    // The maximum falls by 3 a level: 10, 7 and 4.
    EXPECT_FLOAT_EQ(p.health, 10.0f - 3.0f * level);
    EXPECT_FLOAT_EQ(p.maxHealth, p.health);
    EXPECT_EQ(p.position, Vec3(0.0f, kMiddle, 0.0f));
    EXPECT_EQ(p.speed, 0.25f);
    EXPECT_EQ(p.targetLane, 2);
    EXPECT_EQ(p.targetHeight, 1);
    // The countdown to the next comment is random, so the test checks its range, 300 to 599.
    EXPECT_GE(p.commentCountdown, 300);
    EXPECT_LT(p.commentCountdown, 600);
    EXPECT_TRUE(p.animations[0]);
  }
}

TEST_F(AirPlaneTest, HoldingLeftCarriesThePlaneToTheEdge) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  h.KeyDown(air::kKeyLeft);
  for (int i = 1; i <= 16; ++i) {
    Tick(*w);
    // A lane is 0.625 wide and takes 8 updates, so one step is 0.625 / 8 = 0.078125. Two lanes
    // from the centre are 16 steps, ending at -1.25.
    EXPECT_FLOAT_EQ(p.position.x, -0.078125f * i) << i;
    EXPECT_EQ(p.animationIndex, AirPlane::kLeft);
  }
  EXPECT_EQ(p.position.x, -1.25f);
  // Left is still held here: at lane 0 the target goes no lower, and the pose returns to idle
  // although the key is down.
  Tick(*w, 5);
  EXPECT_EQ(p.position.x, -1.25f);
  EXPECT_EQ(p.animationIndex, AirPlane::kIdle);
  EXPECT_EQ(p.targetLane, 0);
}

TEST_F(AirPlaneTest, ATapMovesExactlyOneLane) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  h.KeyDown(air::kKeyRight);
  Tick(*w);
  EXPECT_EQ(p.animationIndex, AirPlane::kRight);
  h.KeyUp(air::kKeyRight);
  // One update with the key and seven without make the 8 steps of a lane. The plane finishes the
  // move after the key is released.
  Tick(*w, 7);
  EXPECT_EQ(p.position.x, 0.625f);
  Tick(*w, 4);
  EXPECT_EQ(p.position.x, 0.625f);
  EXPECT_EQ(p.animationIndex, AirPlane::kIdle);
  // Right and Left held together: Right wins.
  h.KeyDown(air::kKeyLeft);
  h.KeyDown(air::kKeyRight);
  // The tap left the plane in lane 3, so Right makes the target 4, where Left would have made it
  // 2.
  Tick(*w);
  EXPECT_EQ(p.targetLane, 4);
}

TEST_F(AirPlaneTest, HeightsEndExactlyOnTheTableAndStayAtTheEdges) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  h.KeyDown(air::kKeyUp);
  // Changing height by one row takes 8 updates, like changing lane. The comparison is exact, so
  // the move has to land on the table's value without leftover rounding.
  Tick(*w, 8);
  EXPECT_EQ(p.position.y, AirPlane::kHeights[2]);
  Tick(*w, 3);
  EXPECT_EQ(p.position.y, AirPlane::kHeights[2]);
  EXPECT_EQ(p.animationIndex, AirPlane::kIdle);
  h.KeyUp(air::kKeyUp);
  h.KeyDown(air::kKeyDown);
  Tick(*w);
  EXPECT_EQ(p.animationIndex, AirPlane::kDown);
  // With the update above this makes 16, enough for two rows, from the top row to the bottom one.
  Tick(*w, 15);
  EXPECT_EQ(p.position.y, AirPlane::kHeights[0]);
  Tick(*w, 3);
  EXPECT_EQ(p.position.y, AirPlane::kHeights[0]);
  // Down and Up held together: Down wins.
  h.KeyDown(air::kKeyUp);
  // The plane is already on row 0, so Down leaves the target at 0; had Up won, it would be 1.
  Tick(*w);
  EXPECT_EQ(p.targetHeight, 0);
}

TEST_F(AirPlaneTest, TwoBoostersInARowReachTheCap) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  // Both boosters lie ahead in the plane's lane, spaced so that one is taken in each of the next
  // two updates.
  Place(*w, AirSprite::kTurboBoost, Vec3(0.0f, AirWorld::kHeights[1], 0.6f));
  Place(*w, AirSprite::kTurboBoost, Vec3(0.0f, AirWorld::kHeights[1], 1.5f));
  w->Update();
  EXPECT_FLOAT_EQ(p.speed, 0.640625f);
  EXPECT_EQ(p.turboFrames, 12 - 1);  // the camera asked once already
  w->Update();
  // The first booster added 0.390625 to 0.25. The same again would give 1.03125, so 0.9375 is the
  // cap at work.
  EXPECT_FLOAT_EQ(p.speed, 0.9375f);
  EXPECT_EQ(w->spriteList.count, 0);
  p.turboFrames = 12;
  // StepShake returns the frames left and then takes one off, so 12 calls give 12 down to 1 and
  // the next gives 0. While the plane is grabbed it returns 1 even with no frames left.
  for (int n = 12; n >= 1; --n) EXPECT_EQ(p.StepShake(), n);
  EXPECT_EQ(p.StepShake(), 0);
  p.SetGrabbed(true);
  EXPECT_EQ(p.StepShake(), 1);
  p.SetGrabbed(false);
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_turbo_throb.wav"), 2);
  // The speed decays back to the start speed.
  for (int i = 0; i < 400; ++i) w->Update();
  // An exact comparison: the decay has to stop at the start speed, neither creeping towards it nor
  // falling below.
  EXPECT_EQ(p.speed, 0.25f);
}

TEST_F(AirPlaneTest, FlowersRestoreHealth) {
  auto w = MakeQuietWorld(1);
  AirPlane& p = *w->GetPlane();
  // Level index 1 has a maximum of 7, which both flowers reach: one from 1.0, the other from 6.5
  // without going over.
  p.health = 1.0f;
  Place(*w, AirSprite::kRedFlower, Vec3(0.0f, AirWorld::kHeights[1], 0.6f));
  w->Update();
  EXPECT_EQ(p.health, 7.0f);
  p.health = 6.5f;
  // The plane flew on during the last update, so the next object is placed relative to where it is
  // now.
  Place(*w, AirSprite::kBlueFlower, Vec3(0.0f, AirWorld::kHeights[1], p.position.z + 0.6f));
  w->Update();
  EXPECT_EQ(p.health, 7.0f);
  EXPECT_EQ(w->spriteList.count, 0);
  EXPECT_TRUE(p.goodEventPending);
  EXPECT_EQ(PlayCount("Sounds\\Gen\\gen_health_powerup.wav"), 1);
  EXPECT_EQ(PlayCount("Sounds\\Gen\\gen_health_increase.wav"), 1);
}

TEST_F(AirPlaneTest, FruitGivesPointsAndIsTaken) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  // Indexed by sprite type minus 11: type 11 gives 10 points and type 16 gives 75. The running
  // total means a fruit counted twice would fail at its own type.
  const int points[6] = {10, 50, 100, 5, 25, 75};
  int total = 0;
  for (int t = 11; t <= 16; ++t) {
    Place(*w, t, Vec3(0.0f, AirWorld::kHeights[1], p.position.z + 0.6f));
    w->Update();
    total += points[t - 11];
    EXPECT_EQ(p.points, total) << t;
  }
  EXPECT_EQ(w->spriteList.count, 0);
  // Six fruits were taken but this sound came once, so it belongs to one kind and not to fruit in
  // general.
  EXPECT_EQ(PlayCount("Sounds\\Gen\\Gen_cherry_getpoints.wav"), 1);
}

TEST_F(AirPlaneTest, BalloonsPopStayAndSendTheFalconBack) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  GameObject* plain = Place(*w, 20, Vec3(0.0f, AirWorld::kHeights[1], 0.6f));
  w->Update();
  EXPECT_EQ(p.points, 0);
  // A popped balloon stays in the sprite list, unlike fruit, so that its pop can be shown. Its
  // collision kind becomes 0, which keeps it from being hit again.
  EXPECT_EQ(plain->GetCollisionKind(), 0);
  EXPECT_EQ(w->spriteList.count, 1);
  auto* balloon = static_cast<AirSprite*>(plain);
  EXPECT_TRUE(balloon->animation == balloon->popAnimation);
  // The pop plays once, then the balloon shows nothing.
  for (int i = 0; i < 8; ++i) w->Update();
  EXPECT_FALSE(balloon->animation);
  GameObject* cherry = Place(*w, 28, Vec3(0.0f, AirWorld::kHeights[1], p.position.z + 0.6f));
  w->Update();
  EXPECT_EQ(p.points, 100);
  EXPECT_EQ(cherry->GetCollisionKind(), 0);
  // Both balloons make the pop sound, while the points sound comes just from the one that gave
  // 100.
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_balloon_pop.wav"), 2);
  EXPECT_EQ(PlayCount("Sounds\\Gen\\Gen_cherry_getpoints.wav"), 1);
}

TEST_F(AirPlaneTest, PlainBalloonPraiseIsOneChanceInEight) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  int praised = 0;
  for (int i = 0; i < 800; ++i) {
    // Reset in each round: a flag left set would count as praise again, and a negative clock would
    // make the plane ignore the event.
    p.goodEventPending = false;
    p.commentClock = 0;
    p.PopBalloon(0, nullptr, w.get());
    praised += p.goodEventPending;
  }
  // The standard deviation over 800 draws is about 0.012, so a tolerance of 0.04 is a little over
  // three of them.
  EXPECT_NEAR(praised / 800.0, 1.0 / 8, 0.04);
}

TEST_F(AirPlaneTest, HitsAreIgnoredForFortyFiveUpdatesAndFourEndLevelThree) {
  auto w = MakeQuietWorld(2);
  AirPlane& p = *w->GetPlane();
  ASSERT_EQ(p.health, 4.0f);
  p.Hit(1.0f, w.get());
  EXPECT_EQ(p.health, 3.0f);
  EXPECT_EQ(p.hitGrace, 45);
  EXPECT_TRUE(p.badEventPending);
  // Each round updates first and then hits, so these 44 hits meet a grace of 44 down to 1 and do
  // nothing. The 45th update brings it to 0 and the next hit counts.
  for (int i = 0; i < 44; ++i) {
    w->Update();
    p.Hit(1.0f, w.get());
  }
  EXPECT_EQ(p.health, 3.0f);
  w->Update();
  p.Hit(1.0f, w.get());
  EXPECT_EQ(p.health, 2.0f);
  // Two more hits, each after the full grace has run out, take the health from 2 to 0.
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 45; ++j) w->Update();
    p.Hit(1.0f, w.get());
  }
  // From 1.0 to 0: no health sound; the crash starts at the next update.
  EXPECT_EQ(p.health, 0.0f);
  // The fatal hit starts no new grace, unlike the first one.
  EXPECT_EQ(p.hitGrace, 0);
  // 3 and 2 are a decrease, 1 is below 0.35 of the maximum.
  EXPECT_EQ(PlayCount("Sounds\\Gen\\gen_health_decrease.wav"), 2);
  EXPECT_EQ(PlayCount("Sounds\\Gen\\gen_health_warning.wav"), 1);
  EXPECT_EQ(PlayCount(AirPlane::kLoseSound), 0);
  // Hit lowers the health but leaves the pose alone; it is Update that finds the health at 0 and
  // starts the crash, with its sound.
  EXPECT_NE(p.animationIndex, AirPlane::kCrash);
  w->Update();
  EXPECT_EQ(p.animationIndex, AirPlane::kCrash);
  EXPECT_EQ(PlayCount(AirPlane::kLoseSound), 1);
}

TEST_F(AirPlaneTest, ADropInThePathSplatsAndHits) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  GameObject* d = Place(*w, AirDrop::kFirstMarble, Vec3(0.0f, kMiddle + 0.05f, 0.6f));
  // Place returns a GameObject, so the cast also checks that a marble type really makes an
  // AirDrop.
  auto* drop = dynamic_cast<AirDrop*>(d);
  ASSERT_NE(drop, nullptr);
  w->Update();
  // The splat costs 1 of the 10 points of health at level index 0.
  EXPECT_EQ(p.health, 9.0f);
  EXPECT_EQ(drop->GetCollisionKind(), 0);
  // Obstacles never stop the plane.
  EXPECT_EQ(p.position.z, 0.25f);
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_marbles_hitplane.wav"), 1);
}

TEST_F(AirPlaneTest, HeldByTheFalconTheHealthDrainsInOneHundredTwentyUpdates) {
  auto w = MakeQuietWorld(2);
  AirPlane& p = *w->GetPlane();
  p.SetGrabbed(true);
  Place(*w, AirSprite::kTurboBoost, Vec3(0.0f, AirWorld::kHeights[1], 0.6f));
  h.KeyDown(air::kKeyLeft);
  // Gives the harness an update to take in the key, since the loop below calls the plane's Update
  // directly and the world stands still.
  h.Step(1);
  for (int i = 1; i <= 119; ++i) {
    // A maximum of 4 drained over 120 updates is about 0.033 an update, so some health has to
    // remain after 119.
    p.Update(w.get());
    ASSERT_GT(p.health, 0.0f) << i;
  }
  // Left was held all this time, yet a grabbed plane does not steer.
  EXPECT_EQ(p.position.x, 0.0f);
  p.Update(w.get());
  EXPECT_EQ(p.health, 0.0f);
  // The booster stays while held.
  EXPECT_EQ(w->spriteList.count, 1);
  // Extra updates after the health has run out, to show that the sputter is not started again.
  for (int i = 0; i < 5; ++i) p.Update(w.get());
  EXPECT_EQ(PlayCount(AirPlane::kSputterSound), 1);
  EXPECT_EQ(p.animationIndex, AirPlane::kCrash);
}

TEST_F(AirPlaneTest, ACrashEndsWithTheLostFlag) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  p.health = 0.0f;
  int updates = 0;
  // The limit keeps a crash that never finishes from hanging the test.
  while (!w->IsLost() && updates < 400) {
    w->Update();
    ++updates;
  }
  EXPECT_TRUE(w->IsLost());
  EXPECT_FALSE(w->IsWon());
  EXPECT_EQ(p.speed, 0.0f);
  EXPECT_LT(p.position.y, kMiddle);
  // The flag comes after the fall has been shown, not at the moment the health is gone.
  EXPECT_GT(updates, 60);
  EXPECT_EQ(PlayCount(AirPlane::kLoseSound), 1);
}

TEST_F(AirPlaneTest, TheFinishAddsTheTimeBonusOnceAndEndsWithTheWonFlag) {
  auto w = MakeQuietWorld(0, 20);
  AirPlane& p = *w->GetPlane();
  w->SetClockSeconds(45);
  p.points = 30;
  // Close enough to the end of the track for the finish to play out within the 100 updates
  // allowed.
  p.position.z = w->GetLength() - 70.0f;
  int updates = 0;
  while (!w->IsWon() && updates < 100) {
    w->Update();
    ++updates;
  }
  EXPECT_TRUE(w->IsWon());
  EXPECT_EQ(p.points, 30 + 1000);
  EXPECT_EQ(p.animationIndex, AirPlane::kFinish);
  // The finish plays its 16 frames once.
  EXPECT_GE(updates, 15);
  EXPECT_EQ(PlayCount(AirPlane::kVictorySound), 1);
  // One more update in the finished state must not pay the bonus again.
  w->Update();
  EXPECT_EQ(p.points, 1030);
}

TEST_F(AirPlaneTest, TheHeroCommentsAndTheCompanionStaysSilent) {
  for (bool hero : {true, false}) {
    SCOPED_TRACE(hero);
    // Voices() reads every play since the last clear, so the hero's line would otherwise be
    // counted in the companion's round.
    h.ClearSoundCalls();
    auto w = MakeQuietWorld(0, 150, hero);
    AirPlane& p = *w->GetPlane();
    p.NoteBadEvent();
    // A bad event cuts the countdown to 0, so the comment is due at the very next update.
    EXPECT_EQ(p.commentCountdown, 0);
    Tick(*w);
    EXPECT_EQ(p.commentClock, -105);
    // The clock and the countdown are set again for the companion too; what differs is that no
    // line is spoken.
    EXPECT_GE(p.commentCountdown, 300);
    EXPECT_FALSE(p.badEventPending);
    // Events are ignored while the clock is negative.
    p.NoteBadEvent();
    EXPECT_FALSE(p.badEventPending);
    const auto voices = Voices();
    if (hero) {
      ASSERT_EQ(voices.size(), 1u);
      EXPECT_EQ(voices[0].second, 8);
      EXPECT_TRUE(voices[0].first.find("gen_lose0") != std::string::npos ||
                  voices[0].first.find("air_negcom0") != std::string::npos)
          << voices[0].first;
    } else {
      EXPECT_TRUE(voices.empty());
    }
  }
}

TEST_F(AirPlaneTest, PraiseComesAfterItsCountdownAndANeutralLineWithoutEvents) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  // Set far above the usual range, so the drop to 15 to 29 must come from the good event.
  p.commentCountdown = 1000;
  p.NoteGoodEvent(true);
  EXPECT_GE(p.commentCountdown, 15);
  EXPECT_LT(p.commentCountdown, 30);
  const int wait = p.commentCountdown;
  Tick(*w, wait);
  auto voices = Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].second, 0);
  EXPECT_TRUE(voices[0].first.find("gen_aff0") != std::string::npos ||
              voices[0].first.find("air_poscom0") != std::string::npos);
  // The countdown was drawn anew with the praise. Letting it run out with no event noted gives the
  // neutral line.
  const int quiet = p.commentCountdown;
  h.ClearSoundCalls();
  Tick(*w, quiet);
  voices = Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_NE(voices[0].first.find("air_neutralcom0"), std::string::npos);
}

TEST_F(AirPlaneTest, AFramePastTheEndOfTheNextPoseStartsItOver) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  // A shorter pose than the others.
  airtest::WriteAnimation(h.Root(), "Art\\Air\\short.qva", 3, kAnimLoop);
  p.animations[AirPlane::kLeft] = LoadPicture("Art\\Air\\short.qva");
  ASSERT_TRUE(p.animations[AirPlane::kLeft]);
  // The short pose has frames 0 to 2, so frame 3 is valid for the old pose and past the end of
  // this one.
  p.animState.SetFrame(3);
  p.animationIndex = AirPlane::kRight;
  // The plane is still at the centre, so a target of lane 0 makes the update choose the left pose
  // without a key.
  p.targetLane = 0;
  w->Update();
  EXPECT_EQ(p.animationIndex, AirPlane::kLeft);
  EXPECT_LT(p.animState.GetFrame(), 3);
}

TEST_F(AirPlaneTest, TheBlinkHidesThePlaneThreeUpdatesOfSix) {
  auto w = MakeQuietWorld();
  AirPlane& p = *w->GetPlane();
  w->Update();
  Bitmap target(640, 380, kFormat565);
  Matrix4 m;  // w = 1: the plane lands where its x and y say
  p.position = Vec3(0.0f, 0.0f, 0.5f);
  auto painted = [&] {
    // Cleared to black each time, so red at the sampled point can come just from this call of
    // Draw.
    std::memset(target.pixels, 0, static_cast<size_t>(target.pitch) * target.height);
    const Rect clip{0, 0, 640, 380};
    p.Draw(&m, &target, &clip);
    Colour c;
    target.GetPixelColor(322, 192, &c);
    return c.red > 100;
  };
  p.hitGrace = 0;
  EXPECT_TRUE(painted());
  int shown = 0;
  // Six successive grace values cover a whole blink, wherever in the cycle the hidden updates
  // fall.
  for (int g = 1; g <= 6; ++g) {
    p.hitGrace = g;
    shown += painted();
  }
  EXPECT_EQ(shown, 3);
}

}  // namespace
