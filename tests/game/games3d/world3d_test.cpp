// The 3D world: the picture's call order on the recording driver, the
// ground window, the object lists (sort, collisions, removal) and the type
// table's resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games3d/game_object.h"
#include "game/games3d/world3d.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/scene3d/world_object.h"
#include "test_dirs.h"
#include "test_world.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/bytes.h"

using test3d::Recording3DDriver;
using namespace world_test;

namespace {

// An object that notes its draws, renders, updates and deletion.
class NoteObject : public GameObject {
 public:
  // Sets z alone, since depth is what the lists sort by and the limits cut by. A null log makes
  // the object silent; a null deaths leaves its deletion uncounted.
  NoteObject(Recording3DDriver* log, std::string label, float z, int* deaths = nullptr)
      : log_(log), label_(std::move(label)), deaths_(deaths) {
    position.z = z;
  }
  ~NoteObject() override {
    if (deaths_) ++*deaths_;
  }
  void Draw(const Matrix4*, PixelBuffer* target, const Rect* clip) override {
    EXPECT_NE(target, nullptr);
    // This check has to stop the function, because the next line dereferences clip. The target is
    // merely compared, so an expectation is enough there.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(*clip, (Rect{0, 0, 640, 380}));
    if (log_) log_->Record("sprite:" + label_);
  }
  bool Render(VideoDriver*) override {
    if (log_) log_->Record("model:" + label_);
    return true;
  }
  void Update(World3D*) override {
    if (log_) log_->Record("update:" + label_);
  }
  const std::string& Label() const { return label_; }

 private:
  Recording3DDriver* log_;
  std::string label_;
  // Written to from the destructor, so the counter must outlive the world that deletes the object.
  int* deaths_;
};

// A cell object that notes where it is placed.
class CellNote : public WorldObject {
 public:
  explicit CellNote(Recording3DDriver* log) : log_(log) {}
  bool RenderAt(VideoDriver*, const Matrix4* m) override {
    // Stores the placement with the recorded call. GroundTest::Drawn later works the row and
    // column back out of it.
    log_->Record("cell").matrix = *m;
    return true;
  }

 private:
  Recording3DDriver* log_;
};

// Lists the labels in list order. The cast holds for lists made up of NoteObject alone, and a node
// with a null object would crash here.
std::vector<std::string> Labels(const ObjectList& list) {
  std::vector<std::string> out;
  for (ObjectNode* n = list.First(); n; n = ObjectList::After(n)) {
    out.push_back(static_cast<NoteObject*>(n->object)->Label());
  }
  return out;
}

// The names of the calls from the first "zon" on (the scene pass).
std::string ScenePass(const Recording3DDriver& d) {
  const std::string all = d.Names();
  const size_t at = all.find("zon");
  return at == std::string::npos ? std::string() : all.substr(at);
}

}  // namespace

TEST(World3D, TimeBonusBySecondsLeft) {
  BaseWorld w;
  // The cases sit on both sides of each step: above 60 seconds gives 2000, 31 to 60 gives 1000, 1
  // to 30 gives 500, and zero or less gives 100.
  const std::pair<int, int> cases[] = {{61, 2000}, {60, 1000}, {31, 1000}, {30, 500},
                                       {1, 500},   {0, 100},   {-5, 100}};
  for (auto [seconds, bonus] : cases) {
    w.SetClockSeconds(seconds);
    EXPECT_EQ(w.TimeBonus(), bonus) << seconds;
  }
}

TEST(World3D, NewWorldValues) {
  BaseWorld w;
  EXPECT_FLOAT_EQ(w.GetGravity(), -0.0078125f);
  EXPECT_FLOAT_EQ(w.farLimit, 67.5f);
  EXPECT_FLOAT_EQ(w.nearLimit, -2.0f);
  EXPECT_FALSE(w.IsLost());
  EXPECT_FALSE(w.IsWon());
  // Starts away from zero, so a base world that handed the vector back untouched would fail the
  // comparison.
  Vec3 v(1, 2, 3);
  EXPECT_EQ(*w.GetPlayerPosition(&v), Vec3());
  EXPECT_FLOAT_EQ(w.GetHealthRatio(), 1.0f);
  EXPECT_EQ(w.CreateObject(5), nullptr);
  EXPECT_EQ(w.CreateRandomDrop(), nullptr);
}

// --- the picture ---

class ScenePassTest : public ::testing::Test {
 protected:
  // Goes through AddObject, which sorts the sprites by depth. AddModel and AddGround append
  // straight to their lists, so tests that need models far to near must add them in that order.
  void AddSprite(const std::string& label, float z) {
    world.AddObject(new NoteObject(&driver, label, z));
  }
  void AddModel(const std::string& label, float z) {
    world.modelList.Add(new NoteObject(&driver, label, z));
  }
  void AddGround(const std::string& label, float z) {
    world.groundList.Add(new NoteObject(&driver, label, z));
  }

  // Declared before the world and so destroyed after it, because the world's objects keep a
  // pointer to this driver.
  Recording3DDriver driver;
  BaseWorld world;
  VideoInfo info;
};

TEST_F(ScenePassTest, EmptyModelListClosesOnceLocksOnceAndDrawsSpritesFarToNear) {
  AddSprite("near", 10);
  AddSprite("far", 30);
  AddSprite("mid", 20);
  world.camera.Translate(0, -1, 0);
  world.Render(&driver, &info);
  // With no model to interrupt them, the three sprites share one lock. The scene opened before the
  // ground pass is ended before that lock is taken.
  EXPECT_EQ(driver.Names(),
            "view lock unlock begin zon end lock sprite:far sprite:mid sprite:near unlock");
  // The first call is the view. Row 3 of its matrix holds the translation, so -1 shows that the
  // camera's move reached the driver.
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 1), -1.0f);
  EXPECT_FALSE(driver.locked);
  EXPECT_FALSE(world.IsBackLocked());
}

TEST_F(ScenePassTest, ModelsAndSpritesAlternateFarToNearModelFirstAtEqualDepth) {
  AddModel("m20", 20);
  AddModel("m10", 10);
  AddSprite("s30", 30);
  AddSprite("s20", 20);
  AddSprite("s5", 5);
  // At depth 15 the ground is nearer than m20, yet it is drawn first, before "zon". The ground
  // list is not merged by depth with the other two.
  AddGround("g", 15);
  world.Render(&driver, &info);
  // Going from sprite to model costs an unlock and a begin, going back an end and a lock. At depth
  // 20 the switch shows the tie rule: s30 is drawn, then m20, then s20.
  EXPECT_EQ(driver.Names(),
            "view lock unlock begin model:g zon "
            "end lock sprite:s30 unlock begin model:m20 "
            "end lock sprite:s20 unlock begin model:m10 "
            "end lock sprite:s5 unlock");
}

TEST_F(ScenePassTest, LimitsBoundWhatIsDrawn) {
  world.farLimit = 50;
  world.nearLimit = 5;
  AddModel("m60", 60);
  AddModel("m50", 50);
  AddModel("m5", 5);
  AddSprite("s51", 51);
  AddSprite("s50", 50);
  AddSprite("s6", 6);
  AddSprite("s5", 5);
  AddSprite("s4", 4);
  AddGround("g51", 51);
  AddGround("g50", 50);
  AddGround("g5", 5);
  world.Render(&driver, &info);
  // The far limit is inclusive and the near limit exclusive: things at 50 are drawn, things at 51
  // and at 5 are not. The same bounds hold for ground, models and sprites.
  EXPECT_EQ(driver.Names(),
            "view lock unlock begin model:g50 zon model:m50 end lock sprite:s50 sprite:s6 unlock");
}

TEST_F(ScenePassTest, NothingBetweenTheLimits) {
  world.farLimit = 50;
  world.nearLimit = 40;
  // Depth 60 lies beyond the far limit and 40 falls exactly on the excluded near limit. The scene
  // is still begun and ended and the lock still taken and released, with nothing drawn in between.
  AddSprite("s60", 60);
  AddSprite("s40", 40);
  AddModel("m70", 70);
  world.Render(&driver, &info);
  EXPECT_EQ(driver.Names(), "view lock unlock begin zon end lock unlock");
}

TEST_F(ScenePassTest, FailedLockSkipsSpritesOnly) {
  AddModel("m20", 20);
  AddSprite("s30", 30);
  AddSprite("s10", 10);
  AddGround("g", 15);
  driver.failLockBack = true;
  world.Render(&driver, &info);
  // The failed lock at the start has no unlock after it, but those in the scene pass do. Ground
  // and model are drawn all the same, while s30 and s10, which need the locked picture, are left
  // out.
  EXPECT_EQ(driver.Names(),
            "view lock begin model:g zon end lock unlock begin model:m20 end lock unlock");
  EXPECT_FALSE(world.IsBackLocked());
}

TEST_F(ScenePassTest, FailedBeginSceneSkipsTheGroundPass) {
  AddGround("g", 15);
  AddModel("m20", 20);
  driver.failBeginScene = true;
  world.Render(&driver, &info);
  // The ground needs the scene that failed to begin, so it is dropped. The model is still
  // rendered, without a second begin, and the closing end, lock and unlock follow as usual.
  EXPECT_EQ(driver.Names(), "view lock unlock begin zon model:m20 end lock unlock");
}

TEST_F(ScenePassTest, DrawSceneEndsClosedAndLocked) {
  AddModel("m20", 20);
  AddSprite("s30", 30);
  AddSprite("s10", 10);
  PixelBuffer target;
  // The second round keeps the objects of the first and adds s1, so the final sprite changes from
  // s10 to s1.
  for (bool lastIsSprite : {false, true}) {
    driver.calls.clear();
    if (lastIsSprite) AddSprite("s1", 1);
    // DrawScene expects a scene already open and ends it itself. This begin therefore counts in
    // the comparison of begins with ends below: the first round has two of each, this one and the
    // one before m20.
    ASSERT_TRUE(driver.BeginScene());
    world.DrawScene(&driver, &info, &target);
    const std::string names = ScenePass(driver);
    const std::string last = lastIsSprite ? " sprite:s1" : " sprite:s10";
    // Guards the subtraction in the next line, which is unsigned and would wrap if the pass were
    // shorter than the expected ending.
    ASSERT_GE(names.size(), last.size());
    EXPECT_EQ(names.substr(names.size() - last.size()), last) << names;
    EXPECT_TRUE(driver.locked);
    EXPECT_TRUE(world.IsBackLocked());
    EXPECT_EQ(target.width, 640);
    // The buffer that DrawScene fills in points at the driver's own back picture, not at a copy.
    EXPECT_EQ(target.pixels, driver.back.pixels);
    // Every scene begun is ended, and no unlock follows the last lock.
    EXPECT_EQ(driver.Count("begin"), driver.Count("end"));
    const std::string all = driver.Names();
    EXPECT_LT(all.rfind("unlock"), all.rfind("lock"));
    EXPECT_GT(all.rfind("lock"), all.rfind("end"));
    // DrawScene returns with the back buffer locked, so the lock is released here before the next
    // round begins a scene.
    driver.UnlockBack(&info);
  }
}

TEST_F(ScenePassTest, NullNodesArePassedOver) {
  // Added before the sprite, so the sort that AddSprite sets off already meets a null node.
  // Update, Render and FindCollision then walk lists holding nulls as well.
  world.spriteList.Add(nullptr);
  AddSprite("s30", 30);
  world.spriteList.Add(nullptr);
  world.modelList.Add(nullptr);
  AddModel("m20", 20);
  world.groundList.Add(nullptr);
  world.Update();
  world.Render(&driver, &info);
  EXPECT_NE(driver.Names().find("sprite:s30 unlock begin model:m20"), std::string::npos);
  const Vec3 p(0, 0, 0), lo(-1, -1, -1), hi(1, 1, 1);
  // The sprite at 30 and the model at 20 are far from the tested box around the origin, so a null
  // result means the walk got past the empty nodes without a false hit.
  EXPECT_EQ(world.FindCollision(&p, &lo, &hi), nullptr);
}

// --- update and sort ---

TEST_F(ScenePassTest, UpdateWalksModelsThenSpritesNotTheGround) {
  AddGround("g", 1);
  AddModel("m1", 1);
  AddModel("m2", 2);
  AddSprite("s1", 1);
  AddSprite("s2", 2);
  world.Update();
  // Models keep the order they were added in, m1 before m2, because they went straight into their
  // list. Sprites went through AddObject and were sorted, so s2 comes before s1.
  EXPECT_EQ(driver.Names(), "update:m1 update:m2 update:s2 update:s1");
}

namespace {

// Moves by a fixed step every update.
class Mover : public NoteObject {
 public:
  Mover(std::string label, float z, float step) : NoteObject(nullptr, std::move(label), z), step_(step) {}
  void Update(World3D*) override { position.z += step_; }

 private:
  float step_;
};

}  // namespace

TEST(World3D, SortIsStableOverManyUpdates) {
  BaseWorld w;
  SeedRand(12345);
  // Still sprites with repeated depths, and movers that overtake them.
  for (int i = 0; i < 60; ++i) {
    // Sixty sprites on twelve whole depths must share some of them, and it is among equal depths
    // that an unstable sort would show.
    const float z = static_cast<float>(Rand() % 12);
    w.spriteList.Add(new NoteObject(nullptr, "still" + std::to_string(i), z));
  }
  for (int i = 0; i < 8; ++i) {
    // Steps alternate in direction and grow from 1/16 to 8/16. Sixteenths are exact in floating
    // point, so a mover can land exactly on a still sprite's depth and tie with it: with a step of
    // 0.5, it does so every second update.
    const float step = (i % 2 ? 1 : -1) * 0.0625f * static_cast<float>(1 + i);
    w.spriteList.Add(new Mover("mover" + std::to_string(i), static_cast<float>(Rand() % 12), step));
  }
  // Adding to the list directly does not sort it, so the starting order is made here.
  w.SortSprites();
  for (int u = 0; u < 300; ++u) {
    // What a stable sort of the order before this update would give.
    std::vector<GameObject*> before;
    for (ObjectNode* n = w.spriteList.First(); n; n = ObjectList::After(n)) before.push_back(n->object);
    // The objects are moved by hand instead of through World3D::Update, so the order between
    // moving and sorting can be captured and given to std::stable_sort.
    for (GameObject* o : before) o->Update(&w);
    std::vector<GameObject*> expect = before;
    std::stable_sort(expect.begin(), expect.end(),
                     [](GameObject* a, GameObject* b) { return a->position.z > b->position.z; });
    w.SortSprites();
    std::vector<GameObject*> got;
    for (ObjectNode* n = w.spriteList.First(); n; n = ObjectList::After(n)) got.push_back(n->object);
    // Compares object pointers, not depths, so two sprites of equal depth that changed places are
    // caught too.
    ASSERT_EQ(got, expect) << "update " << u;
  }
}

TEST(World3D, SpritesOfEqualDepthKeepTheirOrder) {
  BaseWorld w;
  for (const char* label : {"a", "b", "c"}) w.AddObject(new NoteObject(nullptr, label, 4));
  w.AddObject(new NoteObject(nullptr, "far", 9));
  // Arrives last at depth 4, so it must settle behind a, b and c. Fifty updates then show that
  // repeated sorting leaves the equal ones alone.
  w.AddObject(new NoteObject(nullptr, "d", 4));
  for (int i = 0; i < 50; ++i) w.Update();
  EXPECT_EQ(Labels(w.spriteList), (std::vector<std::string>{"far", "a", "b", "c", "d"}));
}

TEST(World3D, AddingSortsSpritesAndModelsButNotTheGround) {
  TestWorld w;
  for (float z : {1.0f, 3.0f, 2.0f}) {
    const Vec3 p(0, 0, z);
    w.AddSpriteObject(kSprite, &p);
    // The type matters little here: the factory makes an object for it, and the list is chosen by
    // the method called.
    w.AddModelObject(kSprite, &p);
    w.AddGroundObject(kSprite, &p);
  }
  auto zs = [](const ObjectList& l) {
    std::vector<float> out;
    for (ObjectNode* n = l.First(); n; n = ObjectList::After(n)) out.push_back(n->object->position.z);
    return out;
  };
  EXPECT_EQ(zs(w.spriteList), (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(zs(w.modelList), (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(zs(w.groundList), (std::vector<float>{1, 3, 2}));
  w.ClearObjects();
  EXPECT_EQ(w.spriteList.Count(), 0);
  EXPECT_EQ(w.modelList.Count(), 0);
  // ClearObjects empties the sprite and model lists but leaves the ground list whole.
  EXPECT_EQ(w.groundList.Count(), 3);

  // Drop type 0 means no drop. The factory of this world would make a sprite even for type 0, so
  // null shows that it is not used.
  w.dropType = 0;
  EXPECT_EQ(w.CreateRandomDrop(), nullptr);
  w.dropType = kDrop;
  GameObject* drop = w.CreateRandomDrop();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->GetType(), kDrop);
  w.AddObject(drop);
  w.AddObject(nullptr);
  EXPECT_EQ(w.spriteList.Count(), 1);
}

// --- collisions and removal ---

namespace {

// The box reaches 20 units either way along z, so it can touch a point far from the position that
// the lists sort by.
GameObject* BigBox(float z) {
  auto* o = new GameObject;
  o->position.z = z;
  o->boxMin = Vec3(-1, -1, -20);
  o->boxMax = Vec3(1, 1, 20);
  return o;
}

}  // namespace

TEST(World3D, FindCollisionSearchesGroundThenModelsThenSprites) {
  BaseWorld w;
  GameObject* sprite = BigBox(10);
  GameObject* model = BigBox(28);
  GameObject* ground = BigBox(25);
  w.AddObject(sprite);
  w.modelList.Add(model);
  // The three boxes cover z from -10 to 30, 8 to 48 and 5 to 45, so all contain the tested point
  // at 10. Ground wins although the sprite is centred right on the point, so the answer follows
  // the list order, not the distance.
  w.groundList.Add(ground);
  const Vec3 p(0, 0, 10), lo(-0.1f, -0.1f, -0.1f), hi(0.1f, 0.1f, 0.1f);
  EXPECT_EQ(w.FindCollision(&p, &lo, &hi), ground);
  w.groundList.ClearAndDelete();
  EXPECT_EQ(w.FindCollision(&p, &lo, &hi), model);
  w.modelList.ClearAndDelete();
  EXPECT_EQ(w.FindCollision(&p, &lo, &hi), sprite);
  // The sprite stays in its list, but once inactive it is no longer found.
  sprite->Deactivate();
  EXPECT_EQ(w.FindCollision(&p, &lo, &hi), nullptr);
}

TEST(World3D, FindCollisionStopsMoreThanFiveBehind) {
  const Vec3 p(0, 0, 10), lo(-0.1f, -0.1f, -0.1f), hi(0.1f, 0.1f, 0.1f);
  {
    BaseWorld w;
    // A depth of 5 is exactly five less than the point's 10 and still inside the window. Its box
    // spans -15 to 25, so it touches.
    GameObject* exactly = BigBox(5.0f);
    w.AddObject(exactly);
    w.AddObject(BigBox(-20.0f));
    EXPECT_EQ(w.FindCollision(&p, &lo, &hi), exactly);
  }
  {
    BaseWorld w;
    // A sprite that does not touch, one just past the window that would,
    // and one after it that would too.
    GameObject* ahead = BigBox(30.0f);
    // Flattened to the plane z = 30. With its full depth the box would begin at 10 and touch the
    // tested box, which ends at 10.1.
    ahead->boxMin.z = ahead->boxMax.z = 0;
    w.AddObject(ahead);
    // At 4.99 this lies 5.01 behind the point and ends the search. Its box, and that of the sprite
    // at 0, would both cover the point if they were tested.
    w.AddObject(BigBox(4.99f));
    w.AddObject(BigBox(0.0f));
    EXPECT_EQ(w.FindCollision(&p, &lo, &hi), nullptr);
  }
}

TEST(World3D, RemoveObjectDeletesOnlyWhatTheSpriteOrModelListHolds) {
  Recording3DDriver log;
  int deaths = 0;
  BaseWorld w;
  auto* sprite = new NoteObject(&log, "s", 1, &deaths);
  auto* model = new NoteObject(&log, "m", 1, &deaths);
  auto* ground = new NoteObject(&log, "g", 1, &deaths);
  // Lives on the stack and is in no list, so a RemoveObject that deleted whatever it was given
  // would break here.
  NoteObject loose(&log, "loose", 1);
  w.AddObject(sprite);
  w.modelList.Add(model);
  w.groundList.Add(ground);

  // The ground list is not searched, so this object must survive and stay listed. An unlisted
  // object and null are likewise ignored.
  w.RemoveObject(ground);
  w.RemoveObject(&loose);
  w.RemoveObject(nullptr);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(w.groundList.Count(), 1);
  EXPECT_EQ(w.spriteList.Count(), 1);
  EXPECT_EQ(w.modelList.Count(), 1);

  w.RemoveObject(model);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(w.modelList.Count(), 0);
  w.RemoveObject(sprite);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(w.spriteList.Count(), 0);
}

// --- the ground ---

class GroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three columns and four rows of cells 2 wide and 10 deep, so the grid is 40 long. Drawn
    // relies on these sizes.
    ASSERT_TRUE(world.NewGrid(3, 4, 2.0f, 10.0f));
    for (int r = 0; r < 4; ++r) {
      // One note serves all twelve cells, so calls can be told apart by their placement alone.
      for (int c = 0; c < 3; ++c) world.CellAt(r, c)->SetObject(&note);
    }
  }
  // (row, column) of every cell drawn, from its placement.
  std::vector<std::pair<int, int>> Drawn() const {
    std::vector<std::pair<int, int>> out;
    for (const test3d::Call& c : driver.calls) {
      const float x = c.matrix.At(3, 0), z = c.matrix.At(3, 2);
      // Inverts the placement: cell centres lie at z = 35 - 10 * row and x = 2 * (column - 1). So
      // z = 15 gives 4 - 0.5 - 1.5 = row 2, and x = 2 gives column 2. Rounding absorbs small float
      // errors.
      out.emplace_back(static_cast<int>(std::lround(4 - 0.5 - z / 10.0)),
                       static_cast<int>(std::lround(x / 2.0 + 1.0)));
    }
    return out;
  }
  std::vector<int> Rows() const {
    std::vector<int> out;
    for (auto [r, c] : Drawn()) {
      // Merges the neighbouring cells of a row into one entry. A row drawn again later would be
      // listed twice and fail the test.
      if (out.empty() || out.back() != r) out.push_back(r);
    }
    return out;
  }

  Recording3DDriver driver;
  CellNote note{&driver};
  BaseWorld world;
};

TEST_F(GroundTest, RowRanges) {
  // The two ends of the grid behave differently: -3..-1, wholly before it, still draws row 0,
  // while 5..9, wholly past it, draws nothing. A partial range is cut, so 2..9 gives rows 2 and 3,
  // and a reversed one is empty.
  struct Case {
    int firstRow, lastRow;
    std::vector<int> rows;
  } cases[] = {
      {-3, -1, {0}}, {-3, 1, {0, 1}}, {2, 1, {}}, {0, 3, {0, 1, 2, 3}}, {2, 9, {2, 3}}, {5, 9, {}},
  };
  for (const Case& c : cases) {
    driver.calls.clear();
    // DrawGround takes the last row before the first, the reverse of the order in Case.
    world.DrawGround(&driver, c.lastRow, c.firstRow, 0, 2);
    EXPECT_EQ(Rows(), c.rows) << c.firstRow << ".." << c.lastRow;
  }
}

TEST_F(GroundTest, ColumnsAreCutToTheGridAndCentred) {
  // Columns -5 to 9 are cut to 0 to 2. Their centres then stand at x = -2, 0 and 2.
  world.DrawGround(&driver, 0, 0, -5, 9);
  EXPECT_EQ(Drawn(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
  // Row 0 is the far end: z = length - depth / 2; columns centred on 0.
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 2), 35.0f);
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 0), -2.0f);
  EXPECT_FLOAT_EQ(driver.calls[2].matrix.At(3, 0), 2.0f);
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 1), 0.0f);
  driver.calls.clear();
  // First column 2 and last column 1 make an empty range, so the row draws nothing.
  world.DrawGround(&driver, 3, 3, 2, 1);
  EXPECT_TRUE(driver.calls.empty());
}

TEST_F(GroundTest, NoCellsNoDrawing) {
  BaseWorld empty;
  empty.DrawGround(&driver, 5, 0, 0, 5);
  EXPECT_TRUE(driver.calls.empty());
}

TEST_F(GroundTest, RotationTakesItsLowTwoBits) {
  // The values past 3 test the mask: 7 & 3 = 3 turns the tile by 270 degrees and 14 & 3 = 2 by
  // 180.
  for (int rotation : {0, 1, 2, 3, 7, 14}) {
    world.CellAt(1, 1)->SetRotation(rotation);
    driver.calls.clear();
    world.DrawGround(&driver, 1, 1, 1, 1);
    ASSERT_EQ(driver.calls.size(), 1u);
    Matrix4 expect;
    expect.RotateYDegrees(90.0f * static_cast<float>(rotation & 3));
    // Compares the turning part alone, since row 3 holds the cell's position.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(i, j), expect.At(i, j)) << rotation;
    }
    // The cell keeps four bits although drawing uses two, so 14 is read back as 14.
    EXPECT_EQ(world.CellAt(1, 1)->GetRotation(), rotation & 15);
  }
}

TEST(World3D, GroundTileGeometry) {
  Mesh* tile = World3D::MakeGroundTile(nullptr, 2.0f, 3.0f);
  ASSERT_NE(tile, nullptr);
  // The vertices form two columns of 11 along z, 0 to 10 on the left and 11 to 21 on the right.
  // The ten quads between them, cut in two, give 20 triangles.
  ASSERT_EQ(tile->GetVertexCount(), 22);
  ASSERT_EQ(tile->GetTriangleCount(), 20);
  const MeshVertex& v21 = tile->GetVertices()[21];
  EXPECT_FLOAT_EQ(v21.x, 1.0f + 0.002f);
  EXPECT_FLOAT_EQ(v21.y, 0.0f);
  EXPECT_FLOAT_EQ(v21.z, 1.5f);
  EXPECT_FLOAT_EQ(v21.u, 0.996f);
  EXPECT_FLOAT_EQ(v21.v, 0.996f);
  EXPECT_FLOAT_EQ(v21.ny, 1.0f);
  const MeshVertex& v0 = tile->GetVertices()[0];
  EXPECT_FLOAT_EQ(v0.x, -1.008f);
  EXPECT_FLOAT_EQ(v0.z, -1.5f);
  // Texture coordinates run from 0.004 to 0.996, stopping just short of the picture's edges.
  EXPECT_FLOAT_EQ(v0.u, 0.004f);
  EXPECT_FLOAT_EQ(v0.v, 0.004f);
  const MeshVertex& v16 = tile->GetVertices()[16];
  // Vertex 16 is the sixth of the right column, five steps of a tenth of the depth from the near
  // end: 5 * 0.3 - 1.5 = 0, the middle of the tile.
  EXPECT_FLOAT_EQ(v16.z, 5 * 3.0f * 0.1f - 1.5f);
  const TriangleIndices* t = tile->GetTriangles();
  EXPECT_EQ(t[0].index[0], 0);
  EXPECT_EQ(t[0].index[1], 1);
  // Vertex 12 lies across from vertex 1, so this triangle takes two points of the left column and
  // one of the right.
  EXPECT_EQ(t[0].index[2], 12);
  EXPECT_EQ(t[19].index[0], 21);
  EXPECT_EQ(t[19].index[1], 20);
  EXPECT_EQ(t[19].index[2], 9);
  delete tile;
}

// --- the type table and its resources ---

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_dirs::FreshDataRoot("games3d");
    // No sprite art is written, so sprites made in these tests have an empty animation.
    ASSERT_TRUE(WriteTestArt(root));
  }
  std::filesystem::path root;
};

TEST_F(ResourceTest, RowsOutsideTheTableResolveToNothing) {
  TestWorld w;
  // Type 8 is the first past the table's end. The braces turn the enumerator into an int, because
  // the list needs a single element type.
  for (int row : {-1, int{kTypeRows}, 51, 91, 4095}) {
    EXPECT_EQ(w.ResolveType(row), nullptr) << row;
    EXPECT_EQ(w.TypeRow(row), nullptr) << row;
  }
  EXPECT_EQ(w.ResolveType(kNothing), nullptr);
  // This row is inside the table and of the ground kind, but has no file name to load.
  EXPECT_EQ(w.ResolveType(kGroundUnnamed), nullptr);
  ASSERT_TRUE(w.NewGrid(2, 1, 1.0f, 1.0f));
  // 0xFFF is 4095, far outside the eight rows. CreateActors must leave such a cell without an
  // object and go on to the next.
  w.CellAt(0, 0)->SetId(0xFFF);
  w.CellAt(0, 1)->SetId(kGround);
  w.CreateActors();
  EXPECT_EQ(w.CellAt(0, 0)->GetObject(), nullptr);
  EXPECT_NE(w.CellAt(0, 1)->GetObject(), nullptr);
  EXPECT_EQ(w.CellAt(0, 1)->GetValue(), 7);  // the row's extra
}

TEST_F(ResourceTest, EachKindLoadsItsObjectOnce) {
  TestWorld w;
  WorldObject* ground = w.ResolveType(kGround);
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(dynamic_cast<Mesh*>(ground), nullptr);
  EXPECT_EQ(w.ResolveType(kGround), ground);
  LodModel* box = w.ResolveModel(kBoxModel);
  ASSERT_NE(box, nullptr);
  // Both lookups share the row's stored object, so asking by model or by type gives the same
  // pointer.
  EXPECT_EQ(w.ResolveType(kBoxModel), box);
  EXPECT_EQ(w.ResolveModel(kGround), nullptr);
  const int before = w.objectsCreated;
  WorldObject* sprite = w.ResolveType(kSprite);
  ASSERT_NE(sprite, nullptr);
  // The cast is valid because a sprite row gets its object from CreateObject, which returns a
  // GameObject.
  EXPECT_EQ(static_cast<GameObject*>(sprite)->GetType(), kSprite);
  EXPECT_EQ(w.ResolveType(kSprite), sprite);
  EXPECT_EQ(w.objectsCreated, before + 1);
  // Fills the rows not asked for so far. The missing image leaves its own row null and does not
  // stop the others from loading.
  w.ResolveResources();
  EXPECT_NE(w.TypeRow(kDrop)->object, nullptr);
  EXPECT_NE(w.TypeRow(kRampModel)->object, nullptr);
  EXPECT_EQ(w.TypeRow(kGroundMissing)->object, nullptr);
  // The library holds the default material and the ground's.
  ASSERT_TRUE(w.materialLibrary);
  EXPECT_NE(w.materialLibrary->Find("default"), nullptr);
  EXPECT_NE(w.materialLibrary->Find("ground.qwi"), nullptr);
}

TEST_F(ResourceTest, AMissingImageIsTriedAgain) {
  TestWorld w;
  EXPECT_EQ(w.ResolveType(kGroundMissing), nullptr);
  EXPECT_EQ(w.TypeRow(kGroundMissing)->object, nullptr);
  // The same world is asked again once the file exists, so a failed load must not be remembered in
  // the row.
  ASSERT_TRUE(wtbuild::WriteFile(root, "art/test/ground/missing.qwi",
                                 wtbuild::WriteGroundImage(wtbuild::Picture(4, 4, kGroundColour))));
  EXPECT_NE(w.ResolveType(kGroundMissing), nullptr);
}

TEST_F(ResourceTest, AGroundImageWhoseMaterialFailsMakesNoTile) {
  // A picture that is not one palette index a pixel cannot be a texture.
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  // The file can be read as a picture but has 16-bit colour, so the failure comes from making the
  // texture and not from a missing file.
  ASSERT_TRUE(wtbuild::WriteFile(root, "art/test/ground/missing.qwi",
                                 wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(4, 4), options))));
  TestWorld w;
  EXPECT_EQ(w.LoadGroundImage(kGroundDir, "missing.qwi", 1, 1), nullptr);
  EXPECT_EQ(w.ResolveType(kGroundMissing), nullptr);
  EXPECT_EQ(w.LoadGroundImage(kGroundDir, nullptr, 1, 1), nullptr);
}

TEST_F(ResourceTest, GroundDetailLevelsComeFromNumberedFolders) {
  using wtbuild::Picture;
  for (const char* sub : {"0/", "1/"}) {
    ASSERT_TRUE(wtbuild::WriteFile(root, std::string("art/test/ground/") + sub + "ground.qwi",
                                   wtbuild::WriteGroundImage(Picture(4, 4, {1, 2, 3, 255}))));
  }
  // "3\" without "2\" is never reached.
  ASSERT_TRUE(wtbuild::WriteFile(root, "art/test/ground/3/ground.qwi",
                                 wtbuild::WriteGroundImage(Picture(2, 2))));
  TestWorld w;
  Material* m = w.LoadGroundMaterial(kGroundDir, "ground.qwi");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->StageCount(), 1);
  ASSERT_TRUE(m->GetStage(0)->texture);
  // Three levels: the picture in the ground folder itself, then those in "0" and "1". The search
  // stops at the absent "2". Level 1 is therefore the 4-pixel picture from "0", not the 8-pixel
  // base.
  EXPECT_EQ(m->GetStage(0)->texture->LevelCount(), 3);
  EXPECT_EQ(m->GetStage(0)->texture->GetLevel(1)->width, 4);
  // A second request finds the material already in the library and returns the same pointer.
  EXPECT_EQ(w.LoadGroundMaterial(kGroundDir, "ground.qwi"), m);
  EXPECT_EQ(w.LoadGroundMaterial(kGroundDir, "none.qwi"), nullptr);
}

TEST_F(ResourceTest, EveryModelButTheRampIsTurnedFifteenDegrees) {
  TestWorld w;
  LodModel* box = w.LoadModel(kModelDir, "box.3dm");
  // WriteTestArt gives both files the same contents, so the missing turn can only come from the
  // file name.
  LodModel* ramp = w.LoadModel(kModelDir, "drive_ramp.3dm");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(ramp, nullptr);
  Matrix4 turn;
  turn.RotateYDegrees(15.0f);
  const Matrix4 identity;
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(box->placement.m[i], turn.m[i]);
    EXPECT_FLOAT_EQ(ramp->placement.m[i], identity.m[i]);
  }
  EXPECT_EQ(w.LoadModel(kModelDir, "nothing.3dm"), nullptr);
  EXPECT_EQ(w.LoadModel(kModelDir, nullptr), nullptr);
  // Models loaded directly are not kept in a type row, so the test deletes them itself.
  delete box;
  delete ramp;
}

TEST_F(ResourceTest, TwoWorldsOfOneGameAreDestroyedInEitherOrder) {
  for (bool firstGoesFirst : {true, false}) {
    auto* a = new TestWorld;
    auto* b = new TestWorld;
    for (TestWorld* w : {a, b}) {
      ASSERT_TRUE(w->NewGrid(2, 2, 1.0f, 1.0f));
      for (int r = 0; r < 2; ++r) {
        w->CellAt(r, 0)->SetId(kGround);
        w->CellAt(r, 1)->SetId(kBoxModel);
      }
      w->CreateActors();
      w->ResolveResources();
      const Vec3 p(0, 0, 3);
      w->AddModelObject(kBoxModel, &p);
      w->AddSpriteObject(kSprite, &p);
    }
    // Each world loads its own copy of a row's resource, although both tables start from the same
    // kTestTypes.
    EXPECT_NE(a->TypeRow(kGround)->object, b->TypeRow(kGround)->object);
    EXPECT_NE(a->TypeRow(kBoxModel)->object, b->TypeRow(kBoxModel)->object);
    // If the worlds shared resources, this would leave the other one with dangling pointers, and
    // the drawing below would run into them.
    delete (firstGoesFirst ? a : b);
    // The world left still draws its own resources.
    TestWorld* left = firstGoesFirst ? b : a;
    Recording3DDriver driver;
    VideoInfo info;
    left->DrawGround(&driver, 1, 0, 0, 1);
    left->Render(&driver, &info);
    // The fresh driver has seen nothing but the surviving world, so these draws come from its
    // resources.
    EXPECT_GT(driver.Draws().size(), 0u);
    delete left;
  }
}
