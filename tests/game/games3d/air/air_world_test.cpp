/*
 * Checks the Air world as a whole: what GenerateLevel puts on the track, where the camera and the
 * ground window lie for a given plane position, what the object factory and the random pickers
 * return, and how the world passes calls on to its plane and falcon. Generation is tested on bare
 * worlds, the rest mostly on a plain grid whose actors are placed by hand before an Update or a
 * draw. Random results depend on the shared generator, so they are checked by range, by frequency
 * or after seeding it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "game/games3d/air/air_test_support.h"
#include "graphics/video/recording_3d_driver.h"

namespace {

using airtest::AirFixture;

// Counts the sprite list by type.
std::map<int, int> CountTypes(AirWorld& w) {
  std::map<int, int> n;
  for (ObjectNode* node = w.spriteList.First(); node; node = ObjectList::After(node)) {
    // A node may hold no object, so it is tested before its type is read.
    if (node->object) ++n[node->object->GetType()];
  }
  return n;
}

class AirWorldTest : public AirFixture {};

TEST_F(AirWorldTest, GeneratedLevelsHaveTheirRowsAndPickups) {
  struct Case {
    int level, rows, blue, red, boosters, balloons;
  };
  // Each level adds 4 rows to the 150 of level 0.
  for (const Case c : {Case{0, 150, 4, 1, 25, 9}, Case{1, 154, 3, 1, 33, 5},
                       Case{2, 158, 2, 0, 41, 3}}) {
    SCOPED_TRACE(c.level);
    AirWorld w;
    ASSERT_TRUE(w.GenerateLevel(c.level, true));
    EXPECT_EQ(w.rows, c.rows);
    EXPECT_EQ(w.columns, 6);
    EXPECT_FLOAT_EQ(w.GetLength(), c.rows * 10.0f);
    std::map<int, int> n = CountTypes(w);
    // Nine trees per row over the three tree types: 1350 for level 0, 1386 for level 1 and 1422
    // for level 2.
    EXPECT_EQ(n[6] + n[7] + n[8], 9 * c.rows);
    EXPECT_EQ(n[18], c.blue);
    EXPECT_EQ(n[17], c.red);
    // A second booster one time in eight.
    EXPECT_GE(n[19], c.boosters);
    // A booster can bring at most one more, so level 0 ends up with 25 to 50.
    EXPECT_LE(n[19], 2 * c.boosters);
    int balloons = 0;
    for (int t = 20; t <= 31; ++t) balloons += n[t];
    EXPECT_EQ(balloons, c.balloons);
    // Fruit, flowers and boosters lie before the last 8 rows.
    const float end = (c.rows - 8) * 10.0f;
    // For 150 rows the limit is 142 * 10 = 1420. Balloons, types 20 to 31, are left out of this
    // check.
    for (ObjectNode* node = w.spriteList.First(); node; node = ObjectList::After(node)) {
      const int t = node->object->GetType();
      if (t >= 11 && t <= 19) {
        EXPECT_LT(node->object->position.z, end) << "type " << t;
      }
    }
    // The four ground images tile the track in a 2 x 2 pattern.
    EXPECT_EQ(w.CellAt(0, 0)->GetId(), 1);
    EXPECT_EQ(w.CellAt(0, 1)->GetId(), 2);
    EXPECT_EQ(w.CellAt(1, 0)->GetId(), 3);
    // The id is 1 + 2 * (row % 2) + column % 2, so row 1, column 5 gives 1 + 2 + 1 = 4.
    EXPECT_EQ(w.CellAt(1, 5)->GetId(), 4);
    EXPECT_NE(w.GetPlane(), nullptr);
    EXPECT_NE(w.GetFalcon(), nullptr);
  }
}

TEST_F(AirWorldTest, GenerationRepeatsForOneSeed) {
  auto positions = [](AirWorld& w) {
    std::vector<std::pair<int, Vec3>> v;
    for (ObjectNode* node = w.spriteList.First(); node; node = ObjectList::After(node)) {
      v.emplace_back(node->object->GetType(), node->object->position);
    }
    return v;
  };
  SeedRand(99);
  AirWorld a;
  a.GenerateLevel(1, true);
  // The first world has used up part of the random sequence, so the seed must be set again before
  // the second one is generated.
  SeedRand(99);
  AirWorld b;
  b.GenerateLevel(1, true);
  EXPECT_EQ(positions(a), positions(b));
}

TEST_F(AirWorldTest, GeneratedTreesLineBothSidesAndPickupsTheLanes) {
  AirWorld w;
  w.GenerateLevel(0, true);
  for (ObjectNode* node = w.spriteList.First(); node; node = ObjectList::After(node)) {
    GameObject* o = node->object;
    const int t = o->GetType();
    if (t == 6) {
      EXPECT_LE(o->position.x, -1.0f);
    }
    if (t == 7) {
      EXPECT_GE(o->position.x, 1.0f);
    }
    if (t == 8) {
      EXPECT_TRUE(o->position.x >= -3.5f && o->position.x <= 3.5f);
    }
    if (t >= 6 && t <= 8) {
      EXPECT_EQ(o->position.y, 0.0f);
    }
    if (t >= 11 && t <= 31) {
      // Comparing floats exactly works because positions must be the table's own values, not
      // results of arithmetic. A count of 1 also means that the value occurs only once in the
      // table.
      const bool lane = std::count(std::begin(AirWorld::kLanes), std::end(AirWorld::kLanes),
                                   o->position.x) == 1;
      const bool height = std::count(std::begin(AirWorld::kHeights),
                                     std::end(AirWorld::kHeights), o->position.y) == 1;
      EXPECT_TRUE(lane && height) << "type " << t;
    }
  }
}

TEST_F(AirWorldTest, CameraAtTheEdgeLaneWithoutShake) {
  auto w = MakeWorld();
  AirPlane* plane = w->GetPlane();
  // Placed so that its update ends at exactly z = 100.
  plane->position = Vec3(1.25f, AirPlane::kHeights[1], 99.75f);
  // The target lane goes with x = 1.25, so the plane does not steer sideways during the update.
  plane->targetLane = 4;
  w->Update();
  ASSERT_FLOAT_EQ(plane->position.z, 100.0f);
  // Row 3 holds the translation: x is -0.4375 * 1.25 = -0.546875 and z is 2.25 - 100 = -97.75. The
  // limits follow the plane too, 50.5 ahead of it and 0.5 behind.
  const float* t = w->camera.Row(3);
  EXPECT_FLOAT_EQ(t[0], -0.546875f);
  EXPECT_FLOAT_EQ(t[1], -6.5156126f);
  EXPECT_FLOAT_EQ(t[2], -97.75f);
  EXPECT_FLOAT_EQ(w->farLimit, 150.5f);
  EXPECT_FLOAT_EQ(w->nearLimit, 99.5f);
}

TEST_F(AirWorldTest, TurboShakesTheCameraTwelveUpdates) {
  auto w = MakeWorld();
  AirPlane* plane = w->GetPlane();
  plane->turboFrames = 12;
  for (int n = 12; n >= 1; --n) {
    w->Update();
    const float z = plane->position.z;
    const float* t = w->camera.Row(3);
    EXPECT_NEAR(t[0], -0.4375f * plane->position.x, 0.0250001f);
    EXPECT_NEAR(t[1], -6.5156126f, 0.0250001f);
    // The push in depth shrinks by 0.025 with each update, from 0.3 at n = 12 to 0.025 at n = 1,
    // while x and y stray by no more than 0.025 either way.
    EXPECT_FLOAT_EQ(t[2], 2.25f - z + n * 0.025f) << n;
  }
  // The thirteenth update finds the turbo used up, so the camera is back at its exact place.
  w->Update();
  EXPECT_FLOAT_EQ(w->camera.Row(3)[2], 2.25f - plane->position.z);
  EXPECT_FLOAT_EQ(w->camera.Row(3)[1], -6.5156126f);
}

// A ground tile that notes where it is drawn.
class RecordingTile : public WorldObject {
 public:
  // The log belongs to the caller and must outlive the tile.
  explicit RecordingTile(std::vector<std::pair<float, float>>* log) : log_(log) {}
  bool RenderAt(VideoDriver*, const Matrix4* m) override {
    log_->emplace_back(m->At(3, 0), m->At(3, 2));
    return true;
  }

 private:
  std::vector<std::pair<float, float>>* log_;
};

TEST_F(AirWorldTest, GroundWindowIsTwoToSixRowsAheadOfThePlane) {
  auto w = MakeWorld(0, 150);
  std::vector<std::pair<float, float>> drawn;
  RecordingTile tile(&drawn);
  for (int r = 0; r < w->rows; ++r) {
    // One tile serves all cells; the matrix passed to it tells them apart.
    for (int c = 0; c < w->columns; ++c) w->CellAt(r, c)->SetObject(&tile);
  }
  w->GetPlane()->position.z = 100.0f;
  test3d::Recording3DDriver driver;
  w->Draw3D(&driver);
  EXPECT_EQ(driver.Names(), "zoff");
  std::set<std::pair<int, int>> cells;
  for (auto [x, z] : drawn) {
    // Turns a cell's centre back into its indices. Rows count down along z: the centre of row 138
    // is at (150 - 0.5 - 138) * 10 = 115. Columns are centred on x = 0, so column 0 is at -25.
    const int row = static_cast<int>(std::lround(150 - 0.5 - z / 10.0));
    const int column = static_cast<int>(std::lround(x / 10.0 + 2.5));
    cells.insert({row, column});
  }
  std::set<std::pair<int, int>> expected;
  // The two nearest rows show only the four middle columns, the three beyond them all six: 8 + 18
  // = 26 cells.
  for (int r = 137; r <= 138; ++r) {
    for (int c = 1; c <= 4; ++c) expected.insert({r, c});
  }
  for (int r = 134; r <= 136; ++r) {
    for (int c = 0; c <= 5; ++c) expected.insert({r, c});
  }
  EXPECT_EQ(cells, expected);
  // The set hides repeats, so equal sizes show that no cell was drawn twice.
  EXPECT_EQ(drawn.size(), expected.size());
}

TEST_F(AirWorldTest, GroundWindowSurvivesATinyCellDepth) {
  auto w = std::make_unique<AirWorld>();
  ASSERT_TRUE(w->NewGrid(6, 10, 10.0f, 1e-30f));
  w->CreateActors();
  // 1e30 divided by a depth of 1e-30 is beyond the range of float, so a row worked out this way
  // cannot be turned into an int without a limit. Both directions are tried.
  w->GetPlane()->position.z = 1e30f;
  test3d::Recording3DDriver driver;
  w->Draw3D(&driver);
  w->GetPlane()->position.z = -1e30f;
  w->Draw3D(&driver);
  EXPECT_EQ(driver.Count("zoff"), 2);
}

TEST_F(AirWorldTest, FactoryMakesDropsForDropTypesAndSpritesForTheRest) {
  auto w = MakeWorld();
  // The list holds both ends of the drop range, 36 and 48, their neighbours 35 and 49, and values
  // far outside the known types.
  for (int t : {-5, 0, 6, 20, 35, 36, 41, 42, 48, 49, 50, 4096}) {
    std::unique_ptr<GameObject> o(w->CreateObject(t));
    ASSERT_NE(o, nullptr) << t;
    EXPECT_EQ(o->GetType(), t);
    const bool drop = dynamic_cast<AirDrop*>(o.get()) != nullptr;
    EXPECT_EQ(drop, t >= 36 && t <= 48) << t;
    // Drops pass this cast as well, being sprites themselves.
    EXPECT_NE(dynamic_cast<AirSprite*>(o.get()), nullptr);
  }
  for (int i = 0; i < 200; ++i) {
    const int t = w->RandomDropType();
    EXPECT_TRUE(t >= 36 && t <= 48);
  }
}

TEST_F(AirWorldTest, FruitByLevel) {
  auto w = MakeWorld(0);
  std::set<int> seen[3];
  for (int level = 0; level < 3; ++level) {
    w->level = level;
    int none = 0;
    for (int i = 0; i < 2000; ++i) {
      const int t = w->RandomFruit();
      seen[level].insert(t);
      none += t == 0;
    }
    // 5, 4 and 3 of the 16 draws give nothing.
    EXPECT_NEAR(none / 2000.0, (5 - level) / 16.0, 0.04) << level;
  }
  EXPECT_EQ(seen[0], (std::set<int>{0, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(seen[2], (std::set<int>{0, 11, 12, 13, 15, 16}));
  // A level beyond the three known ones gives no fruit at all.
  w->level = 3;
  EXPECT_EQ(w->RandomFruit(), 0);
}

TEST_F(AirWorldTest, ForwardersWithoutActorsGiveTheBaseAnswers) {
  AirWorld w;
  // Starts non-zero so that the check sees the position being overwritten with zeros.
  Vec3 v(1, 2, 3);
  EXPECT_EQ(w.GetHealthRatio(), 1.0f);
  EXPECT_EQ(*w.GetPlayerPosition(&v), Vec3());
  EXPECT_EQ(w.GetPlayerSpeed(), 0.0f);
  EXPECT_EQ(w.GetPoints(), 0);
  // Nothing is checked after these calls; they only have to get through without a plane or falcon.
  w.SetPoints(5);
  w.TriggerFalcon(60);
  w.SetPlaneGrabbed(true);
  w.Update();
  test3d::Recording3DDriver driver;
  w.Render(&driver, nullptr);
}

TEST_F(AirWorldTest, ActorsAndPointsThroughTheWorld) {
  auto w = MakeWorld(1);
  EXPECT_FLOAT_EQ(w->GetPlane()->health, 7.0f);
  w->SetPoints(120);
  EXPECT_EQ(w->GetPoints(), 120);
  Vec3 p;
  w->GetPlayerPosition(&p);
  EXPECT_EQ(p, Vec3(0.0f, AirPlane::kHeights[1], 0.0f));
  w->GetPlayerBoxMax(&p);
  EXPECT_EQ(p, Vec3(0.375f, 0.125f, 0.5f));
  w->GetFalconPosition(&p);
  EXPECT_EQ(p, Vec3(0.0f, 7.5156126f, -1.0f));
  // The distance covered in one update, as in the camera test, where the plane goes from 99.75 to
  // 100.
  EXPECT_FLOAT_EQ(w->GetPlayerSpeed(), 0.25f);
  w->SetPlaneGrabbed(true);
  EXPECT_TRUE(w->GetPlane()->IsGrabbed());
}

TEST_F(AirWorldTest, PlaneAndFalconAreDrawnOverTheScene) {
  auto w = MakeWorld();
  w->Update();
  test3d::Recording3DDriver driver;
  const Rect view{0, 0, 640, 380};
  driver.SetViewport(&view);
  driver.SetProjection(1.0f, 55.0f);
  w->Render(&driver, nullptr);
  // The plane's pose is drawn at its projected point, below the centre.
  Vec3 p = w->GetPlane()->position;
  const Matrix4 m = World3D::ViewProjection(&driver);
  int at[2];
  float scale;
  ASSERT_TRUE(ProjectToScreen(&p, &m, at, &scale));
  // The plane is in the middle at x = 0, so it projects to the centre of a view 640 wide; 190 is
  // half of the height of 380.
  EXPECT_EQ(at[0], 320);
  EXPECT_GT(at[1], 190);
  driver.locked = true;
  PixelBuffer pb;
  ASSERT_TRUE(driver.GetPixelBuffer(&pb));
  Colour c;
  // Samples two pixels in from the projected point, to land inside the picture and not on its
  // edge.
  pb.GetPixelColor(at[0] + 2, at[1] + 2, &c);
  EXPECT_GT(c.red, 150);
  EXPECT_EQ(driver.Names().substr(0, 4), "view");
}

}  // namespace
