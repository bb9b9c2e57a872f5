// The Roof machinery: the trampoline's pushes by frame, the updraft's bands
// and its hiding past x 10000, the crane's trip, the elevators' direction,
// trips, calls, automatic calls and landings.
#include "roof_fixture.h"

namespace {

using namespace roof_fixture;

class RoofMachinery : public RoofTest {
 protected:
  // The flat roof with the hero at (600, 415), standing still, and things.
  void With(std::vector<RoofThing> things) {
    Park(Flat(600, std::move(things)));
    s->heroState = S::kStanding;
    s->idleTimer = 300;
  }
  // The hero's vertical speed after one pass from a standstill at (x, y).
  float PushAt(float x, float y) {
    Place(x, y);
    s->UpdateTrampolines();
    return Hero().GetVelocityY();
  }
};

RoofThing Machine(RoofThing::Kind kind, float x, float y, int32_t p1 = 0, int32_t p2 = 0) {
  RoofThing t = Thing(kind, x, y);
  t.param1 = p1;
  t.param2 = p2;
  return t;
}

// The trampoline stands on the roof at x 600: its box is 520-680 by
// 354-418, so its mat is 384 < y < 418.
TEST_F(RoofMachinery, TrampolinePushesByFrameWithTheSoundAtFrameThree) {
  With({Machine(RoofThing::kTrampoline, 600, 416)});
  LevelItem* t = Find(1, S::kTypeTrampoline);
  ASSERT_NE(t, nullptr);
  std::vector<float> pushes = {PushAt(600, kFloor)};
  std::vector<bool> boosts = {s->trampolineBoost};
  EXPECT_TRUE(t->flag);
  EXPECT_EQ(t->GetFrame(), 0);
  h.ClearSoundCalls();
  for (int f = 0; f < 6; ++f) {
    t->SetFrame(f);
    pushes.push_back(PushAt(600, kFloor));
    boosts.push_back(s->trampolineBoost);
    h.Step(1);
    EXPECT_EQ(PlaysOf("roof_trampoline"), f >= 3 ? 1 : 0) << f;
  }
  EXPECT_EQ(pushes, (std::vector<float>{-0.5f, -0.5f, -1.5f, -3.0f, -6.0f, -12.0f, -15.0f}));
  EXPECT_EQ(boosts, (std::vector<bool>{false, true, true, true, true, true, true}));
  // Over it but off the mat, the bounce ends once the mat's last frame came.
  t->SetFrame(2);
  EXPECT_EQ(PushAt(600, 300), 0.0f);
  EXPECT_TRUE(t->flag);
  t->animFlags |= kAnimLastFrame;
  PushAt(600, 300);
  EXPECT_FALSE(t->flag);
  // Beside it nothing happens.
  EXPECT_EQ(PushAt(700, kFloor), 0.0f);
  EXPECT_FALSE(t->flag);
}

struct DraftCase {
  float d;
  float lift;
};
class RoofUpdraft : public RoofMachinery, public ::testing::WithParamInterface<DraftCase> {};

// The updraft at x 600 on the roof: its box is 520-680 by 18-418.
TEST_P(RoofUpdraft, LiftsByTheHeroHeightAboveItsBottom) {
  With({Machine(RoofThing::kUpdraft, 600, 416, 1)});
  EXPECT_FLOAT_EQ(PushAt(600, 418.0f - GetParam().d), GetParam().lift);
  EXPECT_EQ(Find(1, S::kTypeTrampoline)->drawFlags, 8u);
}
INSTANTIATE_TEST_SUITE_P(Bands, RoofUpdraft,
                         ::testing::Values(DraftCase{201, -1.5f}, DraftCase{200, -1.6f}, DraftCase{151, -1.6f},
                                           DraftCase{150, -1.65f}, DraftCase{101, -1.65f}, DraftCase{100, -1.7f},
                                           DraftCase{51, -1.7f}, DraftCase{50, -1.8f}, DraftCase{3, -1.8f}));

TEST_F(RoofMachinery, UpdraftPastTenThousandWaitsForThePlane) {
  With({Machine(RoofThing::kUpdraft, 10100, 416, 1)});
  LevelItem* u = Find(1, S::kTypeTrampoline);
  // The first pass still lifts, then it hides itself.
  EXPECT_FLOAT_EQ(PushAt(10100, 400), -1.8f);
  EXPECT_EQ(u->flags & kTileObjectVisible, 0u);
  EXPECT_NE(u->flags & S::kHiddenMark, 0u);
  EXPECT_EQ(PushAt(10100, 400), 0.0f);
  EXPECT_EQ(u->flags & kTileObjectVisible, 0u);
  s->partsMask = 1022;
  EXPECT_EQ(PushAt(10100, 400), 0.0f);
  s->partsMask = S::kAllParts;
  EXPECT_FLOAT_EQ(PushAt(10100, 400), -1.8f);
  EXPECT_NE(u->flags & kTileObjectVisible, 0u);
  EXPECT_EQ(u->flags & S::kHiddenMark, 0u);
}

// The crane at L = 1000 (box 1000-1400, bottom 544) on side 0.
TEST_F(RoofMachinery, CraneCarriesFortySixUpdatesAndChangesSides) {
  With({Machine(RoofThing::kCrane, 1000, 544)});
  LevelItem* crane = Find(3, S::kTypeCrane);
  Place(1100, kFloor, 16.0f, 0.0f);
  s->heroState = S::kRolling;
  s->facing = 1;
  h.ClearSoundCalls();
  s->UpdateCranes();
  EXPECT_EQ(s->heroState, S::kRiding);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
  EXPECT_TRUE(ShowsPose(S::kPoseStand));
  EXPECT_TRUE(crane->flag);
  EXPECT_EQ(crane->GetFrame(), 0);
  EXPECT_EQ(crane->animState.direction, 1);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_crane"), 1);
  for (int i = 1; i <= 46; ++i) {
    Hero().SetVelocity(0.0f, 0.0f);
    s->UpdateCranes();
    EXPECT_EQ(Hero().GetVelocityX(), 4.5f) << i;
    EXPECT_EQ(Hero().GetVelocityY(), 0.0f);
    EXPECT_EQ(s->heroState, i < 46 ? S::kRiding : S::kStanding) << i;
  }
  EXPECT_FALSE(crane->flag);
  EXPECT_EQ(crane->param1, 1);
  // Waiting on side 1 it plays forward and leaves a hero facing right.
  Hero().SetVelocity(0.0f, 0.0f);
  s->UpdateCranes();
  EXPECT_EQ(s->heroState, S::kStanding);
  EXPECT_EQ(crane->animState.direction, 1);
  s->facing = 0;
  Place(1200, kFloor);
  s->UpdateCranes();
  EXPECT_EQ(s->heroState, S::kRiding);
  EXPECT_EQ(crane->animState.direction, -1);
  s->UpdateCranes();
  EXPECT_EQ(Hero().GetVelocityX(), -4.5f);
}

struct PickCase {
  const char* name;
  int32_t side;
  float x;
  int32_t facing;
  int32_t state;
  bool taken;
};
class RoofCranePickUp : public RoofMachinery, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RoofCranePickUp, TakesOnlyTheRightFacingInItsZone) {
  const PickCase& c = GetParam();
  With({Machine(RoofThing::kCrane, 1000, 544, c.side)});
  Place(c.x, kFloor);
  s->facing = c.facing;
  s->heroState = c.state;
  s->UpdateCranes();
  EXPECT_EQ(s->heroState == S::kRiding, c.taken);
  // Waiting on side 0 plays backward, on side 1 forward.
  if (!c.taken) {
    EXPECT_EQ(Find(3, S::kTypeCrane)->animState.direction, c.side == 0 ? -1 : 1);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Zones, RoofCranePickUp,
    ::testing::Values(PickCase{"SideZeroFacingRight", 0, 1100, 1, S::kRolling, true},
                      PickCase{"SideZeroFacingLeft", 0, 1100, 0, S::kRolling, false},
                      PickCase{"SideZeroJumping", 0, 1100, 1, S::kJumping, false},
                      PickCase{"SideZeroTooFarLeft", 0, 1095, 1, S::kRolling, false},
                      PickCase{"SideZeroStanding", 0, 1399, 1, S::kStanding, true},
                      PickCase{"SideOneFacingLeft", 1, 1300, 0, S::kRolling, true},
                      PickCase{"SideOneFacingRight", 1, 1300, 1, S::kRolling, false},
                      PickCase{"SideOneTooFarRight", 1, 1305, 0, S::kRolling, false},
                      PickCase{"SideOneJumping", 1, 1300, 0, S::kJumping, false}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

struct DirectionCase {
  int32_t p1, p2;
  float first;  // the first trip's speed
};
class RoofElevatorDirection : public RoofMachinery, public ::testing::WithParamInterface<DirectionCase> {};

// The elevator's platform top is at y 415 (box 520-680 by 407-447).
TEST_P(RoofElevatorDirection, TripsAlternateFromTheFirstWay) {
  const DirectionCase& c = GetParam();
  With({Machine(RoofThing::kElevator, 600, kFloor, c.p1, c.p2)});
  LevelItem* e = Find(1, S::kTypeElevator);
  // The hero spans it but stands above it, so it goes alone.
  Place(600, 200);
  for (float speed : {c.first, -c.first}) {
    const float y = e->GetY();
    s->CallElevators();
    EXPECT_FALSE(e->active);
    s->UpdateElevators();
    EXPECT_TRUE(e->flag);
    EXPECT_TRUE(e->active);
    EXPECT_EQ(e->GetY(), y);
    int updates = 0;
    while (e->flag && updates < 100) {
      s->UpdateElevators();
      ++updates;
    }
    EXPECT_EQ(updates, 32);
    EXPECT_EQ(e->GetY() - y, 32 * speed);
    EXPECT_EQ(s->heroState, S::kStanding);
  }
  EXPECT_EQ(e->param2, c.p2);
}
INSTANTIATE_TEST_SUITE_P(Table, RoofElevatorDirection,
                         ::testing::Values(DirectionCase{0, 0, -4.0f}, DirectionCase{1, 0, 4.0f},
                                           DirectionCase{0, 1, 4.0f}, DirectionCase{1, 1, -4.0f}));

TEST_F(RoofMachinery, RiderGoesUpWithThePlatformAndStaysForItsLastStep) {
  With({Machine(RoofThing::kElevator, 600, kFloor)});
  LevelItem* e = Find(1, S::kTypeElevator);
  s->CallElevators();
  s->UpdateElevators();
  ASSERT_EQ(s->heroState, S::kRiding);
  EXPECT_TRUE(ShowsPose(S::kPoseStand));
  const float y = Hero().GetY();
  const float ey = e->GetY();
  for (int i = 0; i < 31; ++i) {
    s->UpdateElevators();
    s->UpdateHero();
    EXPECT_EQ(s->heroState, S::kRiding);
  }
  EXPECT_EQ(e->GetY() - ey, -124.0f);
  EXPECT_EQ(Hero().GetY() - y, -124.0f);
  // The last step: the platform moves, the rider is let go where he is.
  s->UpdateElevators();
  EXPECT_EQ(e->GetY() - ey, -128.0f);
  EXPECT_EQ(Hero().GetY() - y, -124.0f);
  EXPECT_EQ(Hero().GetVelocityY(), 0.0f);
  EXPECT_EQ(s->heroState, S::kStanding);
  // Standing again, he falls the four pixels onto the platform.
  s->UpdateHero();
  EXPECT_EQ(Hero().GetY(), e->GetY());
}

TEST_F(RoofMachinery, EnterOverTwoOverlappingElevatorsCallsBoth) {
  With({Machine(RoofThing::kElevator, 560, kFloor, 0, 0), Machine(RoofThing::kElevator, 640, kFloor, 1, 0)});
  Place(600, 300);
  h.ClearSoundCalls();
  h.Key(0x0D);
  Tick();
  EXPECT_FALSE(Find(1, S::kTypeElevator, 0)->active || Find(1, S::kTypeElevator, 1)->active);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_elevator"), 2);
}

struct AutoCase {
  const char* name;
  int32_t p1, p2;
  float dx;     // the hero's x from the elevator's middle (its box is 160 wide)
  float vx;
  int where;    // 0 on board, 1 below, 2 above it in the air
  bool called;
};
class RoofAutoCall : public RoofMachinery, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(RoofAutoCall, RollingOnOrWaitingBelow) {
  const AutoCase& c = GetParam();
  With({Machine(RoofThing::kElevator, 600, 300, c.p1, c.p2)});
  LevelItem* e = Find(1, S::kTypeElevator);
  // The platform's top is at 300 and its box's bottom at 332.
  const float y = c.where == 0 ? 300.0f : (c.where == 1 ? 380.0f : 250.0f);
  Place(600 + c.dx, y, c.vx, 0.0f);
  s->heroState = S::kRolling;
  s->AutoCallElevators();
  EXPECT_EQ(!e->active, c.called);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, RoofAutoCall,
    ::testing::Values(AutoCase{"UpFirstBoardsRightward", 0, 0, 20, 16, 0, true},
                      AutoCase{"UpFirstNotPastItsMiddle", 0, 0, -20, 16, 0, false},
                      AutoCase{"UpFirstRollingLeft", 0, 0, 20, -16, 0, false},
                      AutoCase{"UpFirstNoCallFromBelow", 0, 0, -20, -16, 1, false},
                      AutoCase{"DownFirstBoardsRightward", 1, 0, 20, 16, 0, true},
                      AutoCase{"DownFirstCalledFromBelowRollingLeft", 1, 0, 20, -16, 1, true},
                      AutoCase{"DownFirstBelowRollingRightInTheZone", 1, 0, 20, 16, 1, false},
                      AutoCase{"DownFirstAboveInTheZone", 1, 0, 20, 16, 2, false},
                      AutoCase{"DownLeftBoardsLeftward", 0, 1, -20, -16, 0, true},
                      AutoCase{"DownLeftCalledFromBelowRollingRight", 0, 1, -20, 16, 1, true},
                      AutoCase{"UpLeftBoardsLeftward", 1, 1, -20, -16, 0, true},
                      AutoCase{"UpLeftNoCallFromBelow", 1, 1, 20, 16, 1, false}),
    [](const ::testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

TEST_F(RoofMachinery, FallingHeroLandsOnThePlatform) {
  With({Machine(RoofThing::kElevator, 600, 300)});
  Place(600, 290, 3.0f, 15.0f);
  s->LandOnElevators();
  EXPECT_EQ(Hero().GetY(), 300.0f);
  EXPECT_EQ(Hero().GetVelocityY(), 0.0f);
  EXPECT_EQ(Hero().GetVelocityX(), 3.0f);
  // Not while rising, nor from beside it.
  Place(600, 290, 0.0f, -5.0f);
  s->LandOnElevators();
  EXPECT_EQ(Hero().GetY(), 290.0f);
  Place(700, 290, 0.0f, 15.0f);
  s->LandOnElevators();
  EXPECT_EQ(Hero().GetY(), 290.0f);
}

TEST_F(RoofMachinery, MachineryWithoutArtOrWithOddParametersDoesNothingHarmful) {
  RoofThing bare = Machine(RoofThing::kElevator, 600, kFloor, 2, -1);
  RoofThing plain = Machine(RoofThing::kCrane, 500, 544, 5);
  plain.noArt = true;
  RoofThing flat = Machine(RoofThing::kTrampoline, 600, 416);
  flat.noArt = true;
  With({bare, plain, flat});
  for (int i = 0; i < 80; ++i) Tick();
  LevelItem* crane = Find(3, S::kTypeCrane);
  ASSERT_NE(crane, nullptr);
  EXPECT_FALSE(crane->flag);
  EXPECT_EQ(crane->param1, 5);
}

}  // namespace
