/*
 * Takes single drops through their life by hand: each is made by the world's object factory,
 * placed, and then updated, splatted or drawn directly instead of through world ticks. The tests
 * follow a drop from its setup through the fall to the landing, and separately through a hit on
 * the plane, which Splat stands for. Landing and hitting differ: a landed drop keeps its collision
 * kind and makes no sound, while a hit clears the kind and plays one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/games3d/air/air_test_support.h"

namespace {

using airtest::AirFixture;

class AirDropTest : public AirFixture {
 protected:
  // The caller owns the drop. A type that is no AirDrop gives null and a recorded failure; ASSERT
  // cannot be used in a function that returns a value.
  std::unique_ptr<AirDrop> MakeDrop(AirWorld& w, int type, Vec3 p) {
    std::unique_ptr<AirDrop> d(dynamic_cast<AirDrop*>(w.CreateObject(type)));
    EXPECT_NE(d, nullptr);
    if (d) d->SetPosition(&p);
    return d;
  }
};

TEST_F(AirDropTest, SetupGivesKindSizeBoxAndSpawnPicture) {
  auto w = MakeQuietWorld();
  auto balloon = MakeDrop(*w, 36, Vec3());
  EXPECT_EQ(balloon->GetCollisionKind(), kCollideDropped);
  EXPECT_EQ(balloon->size, 2.375f);
  EXPECT_EQ(balloon->boxMin, Vec3(-0.125f, -0.25f, -0.125f));
  EXPECT_EQ(balloon->boxMax, Vec3(0.125f, 0.03125f, 0.0f));
  EXPECT_TRUE(balloon->animation == balloon->spawnAnimation);
  EXPECT_TRUE(balloon->spawnAnimation == balloon->fallingAnimation);
  EXPECT_FALSE(balloon->splatAnimation == balloon->fallingAnimation);
  auto pie = MakeDrop(*w, 48, Vec3());
  EXPECT_EQ(pie->boxMin, Vec3(-0.125f, -0.1875f, -0.125f));
  EXPECT_EQ(pie->boxMax, Vec3(0.125f, 0.0f, 0.0f));
  auto marble = MakeDrop(*w, 44, Vec3());
  EXPECT_TRUE(marble->splatAnimation == marble->fallingAnimation);
}

TEST_F(AirDropTest, ADropReleasedAtRestLandsOnTheFortySecondUpdate) {
  auto w = MakeQuietWorld();
  for (int type : {36, 42, 48}) {
    SCOPED_TRACE(type);
    // The height is that of the drop's origin, not its underside. A type 36 box reaches 0.25 down
    // and a type 48 box 0.1875, so they start 6.8031125 and 6.8656125 clear of the ground, yet
    // both must land on the same update.
    auto d = MakeDrop(*w, type, Vec3(3.0f, 7.0531125f, 20.0f));
    for (int i = 1; i <= 41; ++i) {
      d->Update(w.get());
      ASSERT_GT(d->position.y + d->boxMin.y, 0.0f) << i;
    }
    // Only type 48 is held to this. A kind with one picture for falling and splat, like type 44,
    // would compare equal while still in the air.
    EXPECT_FALSE(type == 48 && d->animation == d->splatAnimation);
    d->Update(w.get());
    // Exact equality holds because landing puts the box's underside on the ground instead of
    // leaving it where the last step ended: type 36 rests at y = 0.25.
    EXPECT_EQ(d->position.y + d->boxMin.y, 0.0f);
    EXPECT_EQ(d->velocity, Vec3());
    EXPECT_TRUE(d->animation == d->splatAnimation);
    // It lies there, and keeps its collision kind.
    for (int i = 0; i < 5; ++i) d->Update(w.get());
    EXPECT_EQ(d->position.y + d->boxMin.y, 0.0f);
    EXPECT_EQ(d->position.z, 20.0f);
    EXPECT_EQ(d->GetCollisionKind(), kCollideDropped);
  }
  // Landing is silent.
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_waterball_splat.wav"), 0);
}

TEST_F(AirDropTest, AMarbleShowsTheFirstFrameOfItsPictureAllTheWay) {
  auto w = MakeQuietWorld();
  auto d = MakeDrop(*w, 43, Vec3(0.0f, 7.0f, 2.0f));
  for (int i = 0; i < 60; ++i) {
    d->Update(w.get());
    EXPECT_EQ(d->animState.GetFrame(), 0) << i;
  }
  // A water balloon's splat plays on once it has landed.
  auto b = MakeDrop(*w, 37, Vec3(0.0f, 0.26f, 2.0f));
  b->Update(w.get());
  b->Update(w.get());
  b->Update(w.get());
  EXPECT_TRUE(b->animation == b->splatAnimation);
  EXPECT_GT(b->animState.GetFrame(), 0);
}

TEST_F(AirDropTest, AMarbleHittingThePlaneKeepsItsPicture) {
  auto w = MakeQuietWorld();
  auto d = MakeDrop(*w, 45, Vec3(0.0f, 7.0f, 2.0f));
  d->SetVelocity(Vec3(0.0f, -0.1f, 0.4f));
  d->Update(w.get());
  const Animation* before = d->animation.Get();
  d->Splat();
  EXPECT_EQ(d->animation.Get(), before);
  // Unlike a landing, a hit sets the collision kind to 0.
  EXPECT_EQ(d->GetCollisionKind(), 0);
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_marbles_hitplane.wav"), 1);
}

TEST_F(AirDropTest, AWaterBalloonBouncesOffThePlaneOnce) {
  auto w = MakeQuietWorld();
  auto d = MakeDrop(*w, 39, Vec3(0.0f, 7.0f, 2.0f));
  d->SetVelocity(Vec3(0.2f, -0.4f, 0.8f));
  d->Splat();
  // The fall of 0.4 turns into a rise of 0.1, sideways motion stops, and forward speed drops from
  // 0.8 to 0.6.
  EXPECT_FLOAT_EQ(d->velocity.y, 0.1f);
  EXPECT_EQ(d->velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(d->velocity.z, 0.6f);
  EXPECT_EQ(d->GetCollisionKind(), 0);
  EXPECT_TRUE(d->animation == d->splatAnimation);
  auto pie = MakeDrop(*w, 48, Vec3());
  pie->Splat();
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_waterball_splat.wav"), 1);
  EXPECT_EQ(PlayCount("Sounds\\Air\\SFX\\air_pie_splat.wav"), 1);
}

// Width in pixels of what a drop draws, with a projection of scale 1.
int DrawnWidth(AirDrop& d, float bottom) {
  Bitmap target(640, 380, kFormat565);
  std::memset(target.pixels, 0, static_cast<size_t>(target.pitch) * target.height);
  // The box's underside goes to the height asked for, so the result does not depend on how far the
  // type's box reaches down.
  d.position = Vec3(0.0f, bottom - d.boxMin.y, 0.5f);
  const Matrix4 m;
  const Rect clip{0, 0, 640, 380};
  // Placed so the picture lands inside the view whatever its height.
  Matrix4 shifted = m;
  // Moves the view down by the drop's own height, so that height can change only the drawn size
  // and not the place on the bitmap.
  shifted.Row(3)[1] = -d.position.y;
  d.Draw(&shifted, &target, &clip);
  int width = 0;
  for (int x = 0; x < 640; ++x) {
    Colour c;
    target.GetPixelColor(x, 195, &c);
    width += c.red > 100;
  }
  return width;
}

TEST_F(AirDropTest, DropsAboveThePlanesTopHeightAreDrawnSmaller) {
  ASSERT_TRUE(airtest::WriteAnimation(h.Root(), "art\\wide.qva", 1, kAnimLoop, 40, 40, -20, -20));
  auto w = MakeQuietWorld();
  auto d = MakeDrop(*w, 42, Vec3());
  d->animation = LoadPicture("art\\wide.qva");
  ASSERT_TRUE(d->animation);
  const int full = DrawnWidth(*d, AirDrop::kFullSizeHeight);
  EXPECT_NEAR(full, 95, 1);  // 40 x 2.375
  EXPECT_EQ(DrawnWidth(*d, 2.0f), full);
  // A third of a unit above the limit halves the width, 95 to about 47, and two thirds leave
  // nothing to draw.
  EXPECT_NEAR(DrawnWidth(*d, AirDrop::kFullSizeHeight + 0.33f), full / 2, 2);
  EXPECT_EQ(DrawnWidth(*d, AirDrop::kFullSizeHeight + 0.67f), 0);
}

}  // namespace
