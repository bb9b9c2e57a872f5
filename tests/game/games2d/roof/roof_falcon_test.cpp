// The Roof falcon: when it first comes, the circling with its chirps and
// timers, the attack's talons against a standing and a ducking hero, the
// damage by level (any level number), the knock-back by state, beside a
// wall too, and the sprites hidden between appearances.
#include <set>

#include "roof_fixture.h"

namespace {

using namespace roof_fixture;

class RoofFalcon : public RoofTest {
 protected:
  // The flat roof, the hero standing at (x, 415) with time before his
  // fidget.
  void At(float x, int32_t screenLevel = 1, std::vector<RoofBuilding> more = {}) {
    Park(Flat(x, {}, 120, std::move(more)), screenLevel);
    s->heroState = S::kStanding;
    s->idleTimer = 100000;
  }
  // One update of the falcon after one engine update (which steps its
  // animations).
  void Step() {
    h.Step(1);
    s->UpdateFalcon();
  }
  // Runs an appearance to its end; the chirps it made.
  int Appearance(int maxUpdates = 400) {
    h.ClearSoundCalls();
    const int32_t mode = s->falconMode;
    int n = 0;
    do {
      Step();
    } while ((s->falconState != 0 || s->falconMode == mode) && ++n < maxUpdates);
    EXPECT_LT(n, maxUpdates);
    h.Step(1);
    return PlaysOf("roof_falcon_chirp");
  }
  // The next appearance may begin now.
  void Due() { g_roof_carry_over.falconTimer = 0; }
  // The attack's stall pose at frame f, over the hero.
  void Stalling(int frame) {
    s->falconMode = 1;
    s->falconState = 5;
    s->falcon->SetAnimation(s->falconAttackAnims[1], frame);
    s->hurtFrames = 0;
  }
};

TEST_F(RoofFalcon, FirstComesWhenTheHeroFirstPassesX1400) {
  At(1400);
  for (int i = 0; i < 20; ++i) {
    Step();
    ASSERT_EQ(s->falconState, 0) << i;
  }
  EXPECT_LT(g_roof_carry_over.falconTimer, 0);
  Hero().SetPosition(1400.5f, kFloor);
  Step();
  EXPECT_EQ(s->falconState, 1);
  EXPECT_EQ(s->falconMode, 0);
}

TEST_F(RoofFalcon, CirclingChirpsThreeOrFourTimes) {
  At(2000);
  std::set<int> chirps;
  for (int i = 0; i < 12; ++i) {
    s->falconMode = 0;
    Due();
    chirps.insert(Appearance());
    EXPECT_EQ(s->falconMode, 1);
    EXPECT_GE(g_roof_carry_over.falconTimer, 48);
    EXPECT_LE(g_roof_carry_over.falconTimer, 111);
    EXPECT_EQ(g_roof_carry_over.falconGlide, 0.0f);
  }
  EXPECT_EQ(chirps, (std::set<int>{3, 4}));
}

TEST_F(RoofFalcon, OnLevelThreeThreeChirpsAndEveryOtherAppearanceAttacks) {
  At(2000, 3);
  for (int i = 0; i < 6; ++i) {
    Due();
    EXPECT_EQ(Appearance(), 3);
    EXPECT_GE(g_roof_carry_over.falconTimer, 16);
    EXPECT_LE(g_roof_carry_over.falconTimer, 37);
    Due();
    bool attacked = false;
    int n = 0;
    do {
      Step();
      attacked = attacked || s->falconState >= 3;
      EXPECT_NE(s->falconState, 1);
      // A ducking hero is never struck.
      s->duckState = 1;
    } while (s->falconState != 0 && ++n < 200);
    EXPECT_TRUE(attacked);
    EXPECT_EQ(s->falconMode, 0);
    EXPECT_EQ(s->health, 300.0f);
    EXPECT_GE(g_roof_carry_over.falconTimer, 32 / 3);
    EXPECT_LE(g_roof_carry_over.falconTimer, 159 / 3);
  }
}

TEST_F(RoofFalcon, FlyByOrAttackAfterTheCircling) {
  At(2000);
  std::set<int> kinds;
  for (int i = 0; i < 10; ++i) {
    s->falconMode = 1;
    Due();
    Step();
    const int kind = s->falconState;
    kinds.insert(kind);
    if (kind == 2) {
      // The fly-by swoops from the left at 24 a update.
      float camera[3];
      s->tileView->GetCamera(camera);
      EXPECT_EQ(s->distantFalcon->GetX(), camera[0] - 1000.0f);
      EXPECT_NE(s->distantFalcon->flags & kTileObjectVisible, 0u);
      Step();
      EXPECT_EQ(s->distantFalcon->GetX(), camera[0] - 976.0f);
    }
    int n = 0;
    while (s->falconState != 0 && ++n < 200) {
      s->duckState = 1;
      Step();
    }
    EXPECT_EQ(s->falconMode, 0);
    EXPECT_GE(g_roof_carry_over.falconTimer, 32);
    EXPECT_LE(g_roof_carry_over.falconTimer, 159);
    // Back at its corner, out of sight.
    for (TileObject* f : {s->falcon.Get(), s->distantFalcon.Get()}) {
      EXPECT_EQ(f->GetX(), 0.0f);
      EXPECT_EQ(f->GetY(), 0.0f);
      EXPECT_EQ(f->flags & kTileObjectVisible, 0u);
    }
  }
  // 2: a fly-by under way, 4: an attack under way.
  EXPECT_EQ(kinds, (std::set<int>{2, 4}));
}

TEST_F(RoofFalcon, SpritesHideBetweenAppearances) {
  At(2000);
  for (TileObject* f : {s->falcon.Get(), s->distantFalcon.Get()}) EXPECT_EQ(f->flags & kTileObjectVisible, 0u);
  // The distant falcon is the first sprite of slot 3, the attacker the
  // last of slot 2.
  EXPECT_EQ(Slot(3)->GetSprite(0), s->distantFalcon.Get());
  EXPECT_EQ(Slot(2)->GetSprite(Slot(2)->GetSpriteCount() - 1), s->falcon.Get());
  Step();
  Step();
  EXPECT_NE(s->distantFalcon->flags & kTileObjectVisible, 0u);
  float camera[3];
  s->tileView->GetCamera(camera);
  EXPECT_EQ(s->distantFalcon->GetX(), camera[0] - 350.0f);
  EXPECT_EQ(s->distantFalcon->GetY(), camera[1] - 350.0f);
  Step();
  EXPECT_EQ(s->distantFalcon->GetX(), camera[0] - 355.0f);
}

struct StrikeCase {
  int frame;
  bool ducking;
  bool hit;
};
class RoofStrike : public RoofFalcon, public ::testing::WithParamInterface<StrikeCase> {};

// Frames 0 and 1 reach only to the left of him; a ducking hero's box starts
// 60 pixels above his feet, below every talon.
TEST_P(RoofStrike, TalonsByFrame) {
  const StrikeCase& c = GetParam();
  At(2000);
  Stalling(c.frame);
  s->duckState = c.ducking ? 1 : 0;
  s->UpdateFalcon();
  EXPECT_EQ(s->falcon->GetX(), 2030.0f);
  EXPECT_EQ(s->falcon->GetY(), kFloor - 90.0f);
  EXPECT_EQ(s->health < 300.0f, c.hit);
  EXPECT_EQ(s->hurtFrames, c.hit ? 60 : 0);
}
INSTANTIATE_TEST_SUITE_P(Frames, RoofStrike,
                         ::testing::Values(StrikeCase{0, false, false}, StrikeCase{1, false, false},
                                           StrikeCase{2, false, true}, StrikeCase{3, false, true},
                                           StrikeCase{4, false, true}, StrikeCase{5, false, true},
                                           StrikeCase{2, true, false}, StrikeCase{5, true, false}));

struct DamageCase {
  int32_t level;
  float damage;
};
class RoofDamage : public RoofFalcon, public ::testing::WithParamInterface<DamageCase> {};

// Levels outside 1-3 count as the nearest of them, for the damage and for
// the pause after an appearance.
TEST_P(RoofDamage, ByLevel) {
  const DamageCase& c = GetParam();
  At(2000, c.level);
  if (c.level < 1 || c.level > 3) Place(2000, kFloor);
  Stalling(3);
  s->UpdateFalcon();
  EXPECT_EQ(s->health, 300.0f - c.damage);
  EXPECT_TRUE(s->negativeCommentPending);
  // Once in sixty updates.
  Stalling(3);
  s->hurtFrames = 59;
  s->UpdateFalcon();
  EXPECT_EQ(s->health, 300.0f - c.damage);
  s->falconMode = 0;
  s->falconState = 0;
  Due();
  Appearance();
  const int32_t lvl = std::clamp(c.level, 1, 3);
  EXPECT_GE(g_roof_carry_over.falconTimer, 48 / lvl);
  EXPECT_LE(g_roof_carry_over.falconTimer, 111 / lvl);
}
INSTANTIATE_TEST_SUITE_P(Levels, RoofDamage,
                         ::testing::Values(DamageCase{1, 45.0f}, DamageCase{2, 60.0f}, DamageCase{3, 90.0f},
                                           DamageCase{0, 45.0f}, DamageCase{7, 90.0f}));

struct KnockCase {
  const char* name;
  int32_t state;
  float push;
  int32_t after;
};
class RoofKnock : public RoofFalcon, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(RoofKnock, TowardLargerXByState) {
  const KnockCase& c = GetParam();
  At(2000);
  s->heroState = c.state;
  s->heroPhase = 3;
  Place(2000, kFloor, 0.0f, c.state == S::kRiding ? -4.0f : 0.0f);
  Stalling(4);
  s->UpdateFalcon();
  EXPECT_EQ(Hero().GetX(), 2000.0f + c.push);
  EXPECT_EQ(s->heroState, c.after);
  if (c.state == S::kRiding) {
    EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
    EXPECT_EQ(Hero().GetVelocityY(), -4.0f);
  } else {
    EXPECT_EQ(Hero().GetVelocityX(), c.push);
  }
  if (c.after == S::kRolling) {
    EXPECT_TRUE(ShowsPose(S::kPoseRoll));
    EXPECT_EQ(s->heroPhase, 0);
  }
}
INSTANTIATE_TEST_SUITE_P(
    States, RoofKnock,
    ::testing::Values(KnockCase{"Riding", S::kRiding, 5.0f, S::kRiding},
                      KnockCase{"Jumping", S::kJumping, 15.0f, S::kJumping},
                      KnockCase{"Standing", S::kStanding, 30.0f, S::kRolling},
                      KnockCase{"Rolling", S::kRolling, 30.0f, S::kRolling},
                      KnockCase{"Skidding", S::kSkidding, 30.0f, S::kRolling},
                      KnockCase{"Fidgeting", S::kFidgeting, 30.0f, S::kRolling}),
    [](const ::testing::TestParamInfo<KnockCase>& info) { return std::string(info.param.name); });

// The knock is tested against the tiles before it moves him: beside a tower
// he stops at its side instead of ending up inside it.
TEST_F(RoofFalcon, KnockBesideAWallStaysOutsideIt) {
  // Column 70 begins at x 2240.
  At(2190, 1, {RoofBuilding{70, 73, 5, true}});
  Place(2190, kFloor);
  Stalling(4);
  s->UpdateFalcon();
  EXPECT_LT(s->health, 300.0f);
  EXPECT_EQ(Hero().GetX() + 36.0f, 32.0f * 70 - 1);
  EXPECT_EQ(Hero().GetVelocityX(), 0.0f);
  EXPECT_EQ(Hero().GetY(), kFloor);
}

}  // namespace
