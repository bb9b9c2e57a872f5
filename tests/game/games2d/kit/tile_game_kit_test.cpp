// The 2D game kit's helpers: safe conversions and boxes, the downward pass,
// layer look-ups, sprite removal and the hero of a level without one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/games2d/kit/tile_game_screen.h"
#include "game/games2d/level_object.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_world_view.h"
#include "test_dirs.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tiles.h"

namespace {

using games2d::BoxAt;
using games2d::BoxOf;
using games2d::ForEachSpriteDown;
using games2d::ToInt;

struct IntCase {
  float v;
  int32_t lo, hi, want;
};

class KitToInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(KitToInt, ClampsBeforeItTruncates) {
  const IntCase& c = GetParam();
  EXPECT_EQ(ToInt(c.v, c.lo, c.hi), c.want);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, KitToInt,
    ::testing::Values(IntCase{12.9f, INT32_MIN, INT32_MAX, 12}, IntCase{-12.9f, INT32_MIN, INT32_MAX, -12},
                      IntCase{std::nanf(""), INT32_MIN, INT32_MAX, 0}, IntCase{kInf, INT32_MIN, INT32_MAX, INT32_MAX},
                      IntCase{-kInf, INT32_MIN, INT32_MAX, INT32_MIN}, IntCase{3.0e9f, INT32_MIN, INT32_MAX, INT32_MAX},
                      IntCase{-3.0e9f, INT32_MIN, INT32_MAX, INT32_MIN}, IntCase{2147483520.0f, INT32_MIN, INT32_MAX, 2147483520},
                      IntCase{185.7f, 0, 185, 185}, IntCase{-0.5f, 0, 185, 0}, IntCase{92.5f, 0, 185, 92}));

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override { root = test_dirs::FreshDataRoot("games2d_kit"); }
  SharedRef<Animation> Box16() {
    wtbuild::WriteFile(root, "box.qva", wtbuild::WriteQva(wtbuild::BoxPicture({255, 0, 0, 255}, 16, 8, -8, -8)));
    return LoadAnimationFile("box.qva", nullptr, nullptr);
  }
  std::filesystem::path root;
};

// The box sits at the truncated position plus the animation's bounds; far
// positions and NaN give ordinary rectangles; no animation, no box.
TEST_F(KitFixture, ObjectBoxes) {
  SharedRef<Animation> a = Box16();
  ASSERT_TRUE(a);
  const Rect r = BoxAt(a.Get(), 100.7f, -20.2f);
  EXPECT_EQ(r, (Rect{92, -28, 108, -20}));
  const Rect far = BoxAt(a.Get(), 1.0e30f, -kInf);
  EXPECT_LT(far.left, far.right);
  EXPECT_LT(far.top, far.bottom);
  const Rect nan = BoxAt(a.Get(), std::nanf(""), std::nanf(""));
  EXPECT_EQ(nan, (Rect{-8, -8, 8, 0}));
  TileObject none;
  EXPECT_TRUE(BoxOf(none).IsEmpty());
}

// A pass from the last sprite down may remove the sprite it is at.
TEST_F(KitFixture, DownwardPassSurvivesRemovals) {
  TileLayer layer;
  for (int i = 0; i < 6; ++i) {
    SharedRef<TileObject> o(new TileObject);
    o->type = i;
    layer.AddSprite(o);
  }
  std::vector<int> seen;
  ForEachSpriteDown(&layer, [&](int i, TileObject* o) {
    seen.push_back(o->type);
    if (o->type % 2 == 0) layer.RemoveSprite(i);
  });
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(layer.GetSpriteCount(), 3);
  ForEachSpriteDown(nullptr, [&](int, TileObject*) { FAIL(); });
}

games2d::TileGameFacts NoFacts() { return games2d::TileGameFacts{}; }

// A screen with a view it owns itself (no application in these tests).
struct BareScreen {
  games2d::TileGameScreen screen{NoFacts()};
  std::unique_ptr<TileWorldView> view = std::make_unique<TileWorldView>();
  BareScreen() { screen.tileView = view.get(); }
  ~BareScreen() {
    screen.hero.Release();
    screen.tileView = nullptr;
  }
};

TEST_F(KitFixture, LayerLookUpsAnswerNullForEmptySlots) {
  BareScreen b;
  EXPECT_EQ(b.screen.LayerAt(0), nullptr);
  SharedRef<TileLayer> layer(new TileLayer);
  layer->z = 1.0f;
  b.view->AddLayer(layer);
  EXPECT_EQ(b.screen.LayerAt(0), layer.Get());
  EXPECT_EQ(b.screen.LayerAt(1), nullptr);
  EXPECT_EQ(b.screen.LayerAt(16), nullptr);
  EXPECT_EQ(b.screen.LayerAt(-1), nullptr);
  EXPECT_EQ(b.screen.HeroLayer(), nullptr);
}

// Without a hero: with addLayer an empty view gets a layer in front of the
// camera and the hero on it at the camera's position; without, an empty
// slot leaves him without a layer.
TEST_F(KitFixture, EnsureHeroMakesOneAtTheCamera) {
  BareScreen with;
  const float camera[3] = {120.0f, 340.0f, 0.5f};
  with.view->SetCamera(camera);
  EXPECT_TRUE(with.screen.EnsureHero(0, true));
  ASSERT_TRUE(with.screen.hero);
  EXPECT_EQ(with.screen.hero->GetX(), 120.0f);
  EXPECT_EQ(with.screen.hero->GetY(), 340.0f);
  ASSERT_NE(with.screen.HeroLayer(), nullptr);
  EXPECT_EQ(with.screen.HeroLayer(), with.screen.LayerAt(0));
  EXPECT_GT(with.screen.HeroLayer()->z, 0.51f);
  EXPECT_EQ(with.screen.HeroLayer()->GetSprite(with.screen.heroSpriteIndex), with.screen.hero.Get());
  EXPECT_FALSE(with.screen.EnsureHero(0, true));  // there is one now

  BareScreen without;
  EXPECT_TRUE(without.screen.EnsureHero(2, false));
  EXPECT_TRUE(without.screen.hero);
  EXPECT_EQ(without.screen.HeroLayer(), nullptr);
}

// Removal keeps the hero's and the target's indices on their sprites; a
// sprite of another layer leaves them alone.
TEST_F(KitFixture, RemovalKeepsTheIndices) {
  BareScreen b;
  SharedRef<TileLayer> front(new TileLayer), back(new TileLayer);
  front->z = 1.0f;
  back->z = 2.0f;
  b.view->AddLayer(front);
  b.view->AddLayer(back);
  b.screen.EnsureHero(0, false);
  for (int i = 0; i < 3; ++i) {
    SharedRef<TileObject> o(new TileObject);
    front->InsertSprite(o, 0);
    SharedRef<TileObject> p(new TileObject);
    back->AddSprite(p);
  }
  b.screen.heroSpriteIndex = 3;
  b.screen.targetSpriteIndex = 2;
  b.screen.RemoveLevelSprite(back.Get(), 0);
  EXPECT_EQ(b.screen.heroSpriteIndex, 3);
  EXPECT_EQ(b.screen.targetSpriteIndex, 2);
  b.screen.RemoveLevelSprite(front.Get(), 0);
  EXPECT_EQ(b.screen.heroSpriteIndex, 2);
  EXPECT_EQ(b.screen.targetSpriteIndex, 1);
  EXPECT_EQ(front->GetSprite(b.screen.heroSpriteIndex), b.screen.hero.Get());
  b.screen.RemoveLevelSprite(front.Get(), b.screen.targetSpriteIndex);
  EXPECT_EQ(b.screen.targetSpriteIndex, 1);
}

}  // namespace
