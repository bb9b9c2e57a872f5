/*
 * Checks what a freshly made sprite looks like and what Deactivate does to it: types without art,
 * the collision kinds of pick-ups, the random size of trees, and a balloon's pop against fruit
 * that vanishes at once. The tests use a quiet world, so no falcon takes part, and hold the
 * sprites themselves, updating them by hand where time has to pass.
 */
#include <gtest/gtest.h>

#include "game/games3d/air/air_test_support.h"

namespace {

using airtest::AirFixture;

class AirSpriteTest : public AirFixture {
 protected:
  std::unique_ptr<AirSprite> Make(AirWorld& w, int type) {
    return std::unique_ptr<AirSprite>(dynamic_cast<AirSprite*>(w.CreateObject(type)));
  }
};

TEST_F(AirSpriteTest, TypesWithoutArtKeepTheSolidKindAndShowNothing) {
  auto w = MakeQuietWorld();
  for (int t : {0, 5, 9, 10, 32, 35, 49, 300}) {
    auto s = Make(*w, t);
    EXPECT_FALSE(s->animation) << t;
    EXPECT_EQ(s->GetCollisionKind(), kCollideSolid) << t;
    EXPECT_EQ(s->size, 2.25f);
    EXPECT_EQ(s->boxMax, Vec3(0.171875f, 0.3125f, 0.125f));
  }
}

TEST_F(AirSpriteTest, PickupsTakeTheirKindsAndTreesVaryInSize) {
  auto w = MakeQuietWorld();
  EXPECT_EQ(Make(*w, 11)->GetCollisionKind(), 12);
  EXPECT_EQ(Make(*w, 16)->GetCollisionKind(), 17);
  EXPECT_EQ(Make(*w, 17)->GetCollisionKind(), 9);
  EXPECT_EQ(Make(*w, 19)->GetCollisionKind(), 11);
  EXPECT_EQ(Make(*w, 25)->GetCollisionKind(), 18);
  EXPECT_EQ(Make(*w, 31)->GetCollisionKind(), 24);
  float lo = 100, hi = 0;
  for (int i = 0; i < 300; ++i) {
    auto tree = Make(*w, 6);
    lo = std::min(lo, tree->size);
    hi = std::max(hi, tree->size);
    auto tree2 = Make(*w, 8);
    // The bounds are 14.5 scaled by 0.9 and 1.1, that is 13.05 to 15.95, with 1e-4 for rounding.
    EXPECT_GE(tree2->size, 14.5f * 0.9f - 1e-4f);
    EXPECT_LE(tree2->size, 14.5f * 1.1f + 1e-4f);
    EXPECT_TRUE(tree->animation);
  }
  EXPECT_NEAR(lo, 14.0f * 0.85f, 0.1f);
  EXPECT_NEAR(hi, 14.0f * 1.05f, 0.1f);
  // One animation object per type.
  EXPECT_TRUE(Make(*w, 12)->animation == Make(*w, 12)->animation);
}

TEST_F(AirSpriteTest, ABalloonPopsOnceAndASecondDeactivateDoesNotRestartIt) {
  auto w = MakeQuietWorld();
  auto b = Make(*w, 22);
  ASSERT_TRUE(b->popAnimation);
  b->Update(w.get());
  b->Deactivate();
  EXPECT_EQ(b->GetCollisionKind(), 0);
  EXPECT_TRUE(b->animation == b->popAnimation);
  b->Update(w.get());
  b->Update(w.get());
  const int frame = b->animState.GetFrame();
  EXPECT_GT(frame, 0);
  // This call comes in the middle of the pop; an unchanged frame shows that it did not start over.
  b->Deactivate();
  EXPECT_EQ(b->animState.GetFrame(), frame);
  // The pop has four frames and plays once, so these updates run past its end.
  for (int i = 0; i < 6; ++i) b->Update(w.get());
  EXPECT_FALSE(b->animation);
}

TEST_F(AirSpriteTest, TakenFruitVanishesAtOnce) {
  auto w = MakeQuietWorld();
  auto f = Make(*w, 13);
  ASSERT_TRUE(f->animation);
  f->Deactivate();
  EXPECT_FALSE(f->animation);
  EXPECT_EQ(f->GetCollisionKind(), 0);
}

}  // namespace
