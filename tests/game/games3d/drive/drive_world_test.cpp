/*
 * Checks a Drive world without its screen: the streets it generates, its camera and sky, the
 * objects its factory makes, the drawing of the ground and the pigeon records in level files. Most
 * tests build a world by hand, place the car or an object, run one update or draw, and compare
 * exact numbers. Drawing goes to a recording driver, so a test reads the calls instead of pixels,
 * except for the sky. Two row counts run in opposite directions: grid rows start at the far end of
 * the street, while rows worked out from z start at the near end. Random results depend on the
 * shared generator, so the seed must be set just before the code under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/games3d/drive/drive_test_support.h"
#include "graphics/bitmap.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/scene3d/world_object.h"
#include "graphics/video/recording_3d_driver.h"
#include "core/file.h"
#include "tools/wtbuild/lvl.h"
#include "tools/wtbuild/model3d.h"

namespace {

using drivetest::DriveFixture;

// A copy of an object's type and place, so that a street can be sorted and compared without
// touching the world's lists.
struct Placed {
  int type;
  Vec3 p;
  int list;  // 0 ground, 1 model, 2 sprite
};

// Flattens the three lists in a fixed order, ground, model, sprite, which is where the list number
// comes from. Nodes without an object are passed over. Order within a list is kept, so two
// snapshots are equal only if the objects were also added in the same order.
std::vector<Placed> Everything(DriveWorld& w) {
  std::vector<Placed> v;
  int list = 0;
  for (ObjectList* l : {static_cast<ObjectList*>(&w.groundList), static_cast<ObjectList*>(&w.modelList),
                        static_cast<ObjectList*>(&w.spriteList)}) {
    for (ObjectNode* n = l->First(); n; n = ObjectList::After(n)) {
      if (n->object) v.push_back({n->object->GetType(), n->object->position, list});
    }
    ++list;
  }
  return v;
}

// Counts rows from the near end: with cells 10 deep, z 125 gives row 12. The floor matters for a z
// just below 0, which gives -1 where a plain cast would give 0. Grid rows run the other way, so
// this result must not be passed to CellAt.
int RowIndex(const Vec3& p) { return static_cast<int>(std::floor(p.z / DriveWorld::kCellDepth)); }

class DriveWorldTest : public DriveFixture {};

// Generates each level with five seeds and checks what must hold whatever the random numbers are:
// fixed counts of flowers and boosters, distances between obstacles and the allowed cell ids. The
// sizes follow the level, with 95 + 4 * level rows and 6 + 2 * level boosters.
TEST_F(DriveWorldTest, GeneratedStreetsKeepTheirRules) {
  struct Case {
    int level, rows, blue, red, boosters;
  };
  for (const Case c : {Case{0, 95, 4, 1, 6}, Case{1, 99, 3, 1, 8}, Case{2, 103, 2, 0, 10}}) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << seed);
      SeedRand(seed);
      DriveWorld w;
      ASSERT_TRUE(w.GenerateLevel(c.level));
      EXPECT_EQ(w.rows, c.rows);
      EXPECT_EQ(w.columns, 4);
      EXPECT_FLOAT_EQ(w.GetLength(), c.rows * 10.0f);
      EXPECT_FLOAT_EQ(w.cellWidth, 5.0f);
      EXPECT_FALSE(w.IsLost());
      EXPECT_FALSE(w.IsWon());
      std::map<int, int> n;
      std::vector<int> solidRows;
      for (const Placed& o : Everything(w)) {
        ++n[o.type];
        // For level 0 the limit checked below is 95 - 7 = 88, so the last row that may hold
        // something on the road is 87.
        const int r = RowIndex(o.p);
        // Nothing on the road in the last 7 rows.
        if (std::fabs(o.p.x) <= 2.5f) { EXPECT_LT(r, c.rows - 7) << "type " << o.type; }
        if (o.type == drive::kBaseball) { EXPECT_GT(r, 8); }
        if (o.type == drive::kBoxModel || o.type == drive::kRamp || o.type == drive::kPipe) {
          EXPECT_EQ(o.list, 1);
          // All three kinds go into one list because the spacing rule holds between them, not just
          // within one kind.
          solidRows.push_back(r);
        }
        if (o.type == drive::kPothole || o.type == drive::kCrackLeft || o.type == drive::kCrackRight) {
          EXPECT_EQ(o.list, 0);
        }
        if (o.type == drive::kCrackLeft) { EXPECT_EQ(o.p.x, -2.5f); }
        if (o.type == drive::kCrackRight) { EXPECT_EQ(o.p.x, 2.5f); }
        // Road objects keep to the road.
        if (o.list != 0 && std::fabs(o.p.x) < 6.0f) {
          // These limits are what RoadX gives for 0 and 1. Objects 6 or more from the middle
          // belong to the roadside, and ground hazards are left out because cracks sit at 2.5.
          EXPECT_GE(o.p.x, -1.84375f);
          EXPECT_LE(o.p.x, 1.84375f);
        }
      }
      // Looking up a type that was not placed adds it to the map with a count of 0, so absent
      // types can be compared like the others.
      EXPECT_EQ(n[drive::kGum], 0);
      EXPECT_EQ(n[drive::kCrack], 0);
      EXPECT_EQ(n[drive::kBlueFlower], c.blue);
      EXPECT_EQ(n[drive::kRedFlower], c.red);
      EXPECT_EQ(n[drive::kTurboBoost], c.boosters);
      if (c.level == 0) {
        EXPECT_EQ(n[drive::kRandomPigeon], 0);
        EXPECT_EQ(n[drive::kPipe] + n[drive::kRamp], 0);
      }
      // The solid obstacles: none in the first 8 rows and 12 rows apart.
      std::sort(solidRows.begin(), solidRows.end());
      for (size_t i = 0; i < solidRows.size(); ++i) {
        EXPECT_GE(solidRows[i], 8);
        if (i > 0) { EXPECT_GE(solidRows[i] - solidRows[i - 1], 12); }
      }
      // Buildings outside, road inside; the right half turned round.
      for (int r = 0; r < w.rows; ++r) {
        for (int col = 0; col < 4; ++col) {
          const GroundCell* cell = w.CellAt(r, col);
          EXPECT_EQ(cell->GetRotation(), col >= 2 ? 2 : 0);
          const int id = cell->GetId();
          if (col == 1 || col == 2) {
            EXPECT_TRUE(id == 1 || id == 2) << id;
          } else if (col == 0 || r < 4 || r > 6) {
            EXPECT_GE(id, 16);
            EXPECT_LE(id, 21);
          }
        }
      }
      // The landmarks at the far end, on the right.
      EXPECT_EQ(w.CellAt(4, 3)->GetId(), 23);
      EXPECT_EQ(w.CellAt(5, 3)->GetId(), 24);
      EXPECT_EQ(w.CellAt(6, 3)->GetId(), 22);
      EXPECT_NE(w.GetCar(), nullptr);
      EXPECT_NE(w.GetFalcon(), nullptr);
    }
  }
}

TEST_F(DriveWorldTest, GenerationRepeatsForOneSeed) {
  auto positions = [](DriveWorld& w) {
    std::vector<std::pair<int, std::vector<float>>> v;
    for (const Placed& o : Everything(w)) v.push_back({o.type, {o.p.x, o.p.y, o.p.z}});
    return v;
  };
  SeedRand(99);
  DriveWorld a;
  a.GenerateLevel(2);
  // Without a second seeding, b would carry on from where a left the generator and get another
  // street. The positions are compared exactly, since the same draws must give the same floats.
  SeedRand(99);
  DriveWorld b;
  b.GenerateLevel(2);
  EXPECT_EQ(positions(a), positions(b));
}

// Indices below 0 become 0 and those above 2 become 2, before the rows and the car's health are
// chosen. So -23 gives 95 rows and a health of 10, and 40 gives 103 rows and a health of 4.
TEST_F(DriveWorldTest, LevelIndicesOutsideTheThreeAreTakenAsTheNearest) {
  for (int level : {-23, -15, -1, 3, 4, 40}) {
    SCOPED_TRACE(level);
    DriveWorld w;
    ASSERT_TRUE(w.GenerateLevel(level));
    EXPECT_EQ(w.level, level < 0 ? 0 : 2);
    EXPECT_EQ(w.rows, level < 0 ? 95 : 103);
    EXPECT_GT(w.GetHealthRatio(), 0.0f);
    EXPECT_EQ(w.GetCar()->maxHealth, level < 0 ? 10.0f : 4.0f);
  }
}

// RoadX maps 0 to 1 onto the road with a margin of 0.09375 on each side: 1.9375 - 0.09375 =
// 1.84375. The function needs no grid or actors.
TEST_F(DriveWorldTest, RoadXSpansTheRoadInsideItsEdges) {
  DriveWorld w;
  EXPECT_FLOAT_EQ(w.GetMinX(), -1.9375f);
  EXPECT_FLOAT_EQ(w.GetMaxX(), 1.9375f);
  EXPECT_FLOAT_EQ(w.RoadX(0.0f), -1.84375f);
  EXPECT_FLOAT_EQ(w.RoadX(1.0f), 1.84375f);
  EXPECT_FLOAT_EQ(w.RoadX(0.5f), 0.0f);
}

TEST_F(DriveWorldTest, CameraFollowsTheCarWithinItsReachAndTheSkyScrolls) {
  auto w = MakeQuietWorld();
  // Wide edges, so that the car standing at x 12 stays there.
  w->minX = -20.0f;
  w->maxX = 20.0f;
  DriveCar& car = *w->GetCar();
  car.position = Vec3(12.0f, 0.0f, 20.0f);
  w->Update();
  ASSERT_EQ(car.position, Vec3(12.0f, 0.0f, 20.0f));
  // Row 3 holds the camera's position with its sign turned. The car is at x 12, but the camera
  // stops at 6.875. In z it stays 1.5625 behind the car, which gives 1.5625 - 20 = -18.4375. The
  // limits move with the car too: 20 + 50.5 = 70.5 and 20 - 2 = 18.
  const float* t = w->camera.Row(3);
  EXPECT_FLOAT_EQ(t[0], -6.875f);
  EXPECT_FLOAT_EQ(t[1], -0.453125f);
  EXPECT_FLOAT_EQ(t[2], -18.4375f);
  EXPECT_FLOAT_EQ(w->farLimit, 70.5f);
  EXPECT_FLOAT_EQ(w->nearLimit, 18.0f);
  int x = 0, y = 0;
  w->SkyOrigin(&x, &y);
  // The sky is 720 wide and the view 640, which leaves 80 pixels to scroll. The car far to the
  // right uses all of them, the middle gives -40 and the far left 0, so no side of the view is
  // left bare.
  EXPECT_EQ(x, -80);
  EXPECT_EQ(y, -34);
  // In the middle of the road the sky is centred on the view.
  car.position = Vec3(0.0f, 0.0f, 20.0f);
  w->Update();
  w->SkyOrigin(&x, &y);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, -34);
  car.position = Vec3(-12.0f, 0.0f, 20.0f);
  w->Update();
  w->SkyOrigin(&x, &y);
  EXPECT_EQ(x, 0);
}

// Reads one 16-bit pixel by copying its two bytes, so it suits only buffers in the 565 format.
uint16_t Px(const PixelBuffer& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.PixelAddress(x, y), 2);
  return v;
}

TEST_F(DriveWorldTest, TheSkyDrawsWithoutAClipSoItsBottomMeetsTheView) {
  auto w = MakeQuietWorld();
  w->Update();
  Bitmap target(640, 480, kFormat565);
  w->DrawBackground(&target);
  // The 720 x 414 sky at (-40, -34) covers the view down to y 379.
  EXPECT_NE(Px(target, 0, 0), 0u);
  EXPECT_NE(Px(target, 639, 379), 0u);
  // The first line below the sky is -34 + 414 = 380. It must still hold the 0 of the new bitmap,
  // so this also shows that the background paints nothing beyond the picture.
  EXPECT_EQ(Px(target, 320, 380), 0u);
}

// Predicts the shake by taking the same two numbers from the same seed, first the one for x and
// then the one for y. A draw of 0 moves the camera by -0.025 and a draw of 500 by nothing. A
// further draw earlier in the update would shift the sequence and fail the test.
TEST_F(DriveWorldTest, TurboShakeMovesTheCameraWithTwoDraws) {
  auto w = MakeQuietWorld();
  w->GetCar()->turboFrames = 3;
  w->GetCar()->position.z = 10.0f;
  SeedRand(5);
  const int sx = Rand() % 1000;
  const int sy = Rand() % 1000;
  SeedRand(5);
  // The car's comment countdown draws nothing unless it runs out.
  w->Update();
  const float* t = w->camera.Row(3);
  EXPECT_NEAR(t[0], sx * 0.00005f - 0.025f, 1e-6);
  EXPECT_NEAR(t[1], -0.453125f + sy * 0.00005f - 0.025f, 1e-6);
  // The car moves during the update, so its z is read afterwards. The extra distance uses 3 turbo
  // frames, the count from before this update took it down to 2: 3 * 0.025 = 0.075.
  EXPECT_NEAR(t[2], 1.5625f - w->GetCar()->position.z + 3 * 0.025f, 1e-5);
  EXPECT_EQ(w->GetCar()->turboFrames, 2);
}

TEST_F(DriveWorldTest, TheFactoryMakesEveryClass) {
  DriveWorld w;
  // The null pointer passed as kind is there only for its type, which the lambda takes for the
  // cast; it is not followed. CreateObject puts the object in no list, so the test has to own and
  // delete it.
  auto check = [&](int t, auto* kind) {
    std::unique_ptr<GameObject> o(w.CreateObject(t));
    ASSERT_NE(o, nullptr) << t;
    EXPECT_EQ(o->GetType(), t);
    using Kind = std::remove_pointer_t<decltype(kind)>;
    EXPECT_NE(dynamic_cast<Kind*>(o.get()), nullptr) << t;
  };
  for (int t = 32; t <= 35; ++t) check(t, static_cast<DrivePigeon*>(nullptr));
  for (int t : {61, 63, 64, 65, 66, 67}) check(t, static_cast<DriveModelObstacle*>(nullptr));
  for (int t = 71; t <= 79; ++t) check(t, static_cast<DriveBurstObject*>(nullptr));
  check(86, static_cast<DriveBaseball*>(nullptr));
  check(87, static_cast<DriveGum*>(nullptr));
  // Types without a class of their own fall through to DriveSprite, even a number as far out as
  // 5000, so an unknown type still gives an object and not null.
  for (int t : {0, 36, 50, 56, 57, 62, 90, 91, 5000}) check(t, static_cast<DriveSprite*>(nullptr));
  // 62 is an invisible solid sprite.
  std::unique_ptr<GameObject> crack(w.CreateObject(62));
  auto* s = dynamic_cast<DriveSprite*>(crack.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dynamic_cast<DriveModelObstacle*>(crack.get()), nullptr);
  EXPECT_FALSE(s->animation);
  EXPECT_EQ(s->GetCollisionKind(), kCollideSolid);
}

// The set of types depends on the level field alone, so no street is generated. With 400 draws
// each type has ample chance to turn up, and comparing whole sets also catches a type that should
// not be there.
TEST_F(DriveWorldTest, RandomDropsIncludeTheRockFromLevelIndexOne) {
  std::set<int> seen[3];
  for (int level = 0; level < 3; ++level) {
    DriveWorld w;
    w.level = level;
    for (int i = 0; i < 400; ++i) seen[level].insert(w.RandomDropType());
  }
  EXPECT_EQ(seen[0], (std::set<int>{71, 72, 73, 74, 75, 76, 77, 78}));
  EXPECT_EQ(seen[1], (std::set<int>{71, 72, 73, 74, 75, 76, 77, 78, 79}));
  EXPECT_EQ(seen[2], seen[1]);
}

// This world has no car and no falcon, because CreateActors was not called. The getters must then
// give neutral answers: a health ratio of 1, not 0, and positions at the origin. The setters do
// nothing, so the 5 points are not kept.
TEST_F(DriveWorldTest, ForwardersAnswerWithoutActors) {
  DriveWorld w;
  Vec3 v(1, 2, 3);
  EXPECT_EQ(w.GetPoints(), 0);
  EXPECT_FLOAT_EQ(w.GetHealthRatio(), 1.0f);
  EXPECT_FLOAT_EQ(w.GetPlayerSpeed(), 0.0f);
  EXPECT_EQ(*w.GetPlayerPosition(&v), Vec3());
  EXPECT_EQ(*w.GetFalconPosition(&v), Vec3());
  w.SlowPlayer(3);
  w.SetPoints(5);
  w.TriggerFalcon(10);
  EXPECT_EQ(w.GetPoints(), 0);
}

// The argument has no effect: 0 and 1000 both multiply the speed by 0.5625. From 0.32 that gives
// 0.18, and the second call starts from there and gives 0.10125.
TEST_F(DriveWorldTest, SlowPlayerIsTheGumsFixedSlowing) {
  auto w = MakeQuietWorld();
  w->GetCar()->speed = 0.32f;
  w->SlowPlayer(0);
  EXPECT_FLOAT_EQ(w->GetPlayerSpeed(), 0.18f);
  w->SlowPlayer(1000);
  EXPECT_FLOAT_EQ(w->GetPlayerSpeed(), 0.18f * 0.5625f);
}

// ------------------------------------------------------------- ground

class DriveGroundTest : public DriveFixture {
 protected:
  // Writes the road's images, with the line and the edge optional for the cases where they are
  // missing. The names are lower case while the world asks for "Ground_1.qwi", so finding a file
  // does not depend on case, although the material names do.
  void WriteImages(bool yellow = true, bool edge = true) {
    const wtbuild::Picture grey(8, 8, {90, 90, 90, 255});
    ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/textures/ground_1.qwi", wtbuild::WriteGroundImage(grey)));
    if (edge) {
      ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/textures/ground_2.qwi", wtbuild::WriteGroundImage(grey)));
    }
    if (yellow) {
      ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/textures/yellow.qwi",
                                     wtbuild::WriteGroundImage(wtbuild::Picture(4, 4, {240, 220, 40, 255}))));
    }
  }
};

// The parts come in the order ground, line, edge. The ground is two columns of 11 vertices, 0 to
// 10 on the left and 11 to 21 on the right, which makes 10 strips of two triangles. Its right side
// ends at 0.425 * 5 + 0.002 = 2.127, a little past the start of the line at 2.125, so the two
// overlap instead of just touching.
TEST_F(DriveGroundTest, ARoadCellIsThreePreLitParts) {
  WriteImages();
  DriveWorld w;
  const float cw = 5.0f, d = 10.0f;
  std::unique_ptr<WorldObject> tile(w.LoadGroundImage(DriveWorld::kGroundDirectory, "Ground_1.qwi", cw, d));
  auto* group = dynamic_cast<SceneGroup*>(tile.get());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->children.Count(), 3);
  auto part = [&](int i) { return dynamic_cast<MeshPart*>(group->children[i].Get()); };
  MeshPart* ground = part(0);
  MeshPart* line = part(1);
  MeshPart* edge = part(2);
  ASSERT_TRUE(ground && line && edge);
  ASSERT_EQ(ground->GetVertexCount(), 22);
  ASSERT_EQ(ground->GetTriangleCount(), 20);
  const Vertex3D* g = ground->GetVertices();
  EXPECT_FLOAT_EQ(g[0].x, -cw / 2 - 0.008f);
  EXPECT_FLOAT_EQ(g[0].z, -d / 2);
  EXPECT_FLOAT_EQ(g[11].x, 0.425f * cw + 0.002f);
  EXPECT_FLOAT_EQ(g[21].z, d / 2);
  EXPECT_FLOAT_EQ(g[21].u, 0.996f);
  EXPECT_FLOAT_EQ(g[21].v, 0.996f);
  // The image runs along the tile in ten equal steps from 0.004 to 0.996; the fifth is 5 * 0.0992
  // + 0.004 = 0.5.
  EXPECT_FLOAT_EQ(g[5].v, 5 * 0.0992f + 0.004f);
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(g[i].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(g[i].specular, 0xFF000000u);
    EXPECT_EQ(g[i].y, 0.0f);
  }
  const TriangleIndices* tri = ground->GetTriangles();
  EXPECT_EQ(tri[0].index[0], 0);
  EXPECT_EQ(tri[0].index[1], 1);
  EXPECT_EQ(tri[0].index[2], 12);
  // Strip i ends with the triangle i + 12, i + 11, i, so the last strip, i = 9, gives 21, 20, 9.
  EXPECT_EQ(tri[19].index[0], 21);
  EXPECT_EQ(tri[19].index[1], 20);
  EXPECT_EQ(tri[19].index[2], 9);
  // The yellow line, then the edge strip cut from "ground_2.qwi".
  ASSERT_EQ(line->GetVertexCount(), 4);
  const Vertex3D* l = line->GetVertices();
  EXPECT_FLOAT_EQ(l[0].x, 0.425f * cw);
  EXPECT_FLOAT_EQ(l[1].z, d / 2);
  EXPECT_FLOAT_EQ(l[2].x, 0.47875f * cw);
  EXPECT_FLOAT_EQ(l[3].u, 1.0f);
  EXPECT_FLOAT_EQ(l[3].v, 1.0f);
  const Vertex3D* e = edge->GetVertices();
  EXPECT_FLOAT_EQ(e[0].x, 0.47875f * cw);
  EXPECT_FLOAT_EQ(e[0].u, 0.95f);
  EXPECT_FLOAT_EQ(e[0].v, 0.01f);
  EXPECT_FLOAT_EQ(e[3].x, 0.5f * cw + 0.004f);
  EXPECT_FLOAT_EQ(e[3].u, 0.975f);
  EXPECT_FLOAT_EQ(e[3].v, 0.99f);
  for (MeshPart* p : {line, edge}) {
    const TriangleIndices* t = p->GetTriangles();
    EXPECT_EQ(t[0].index[2], 2);
    EXPECT_EQ(t[1].index[0], 2);
    EXPECT_EQ(t[1].index[2], 3);
  }
  // Three materials: the row's image, the line and the edge; "Ground_2"
  // and "ground_2" would be two of their own.
  EXPECT_EQ(ground->GetMaterial(), w.materialLibrary->Find("Ground_1.qwi"));
  EXPECT_EQ(line->GetMaterial(), w.materialLibrary->Find("Yellow.qwi"));
  EXPECT_EQ(edge->GetMaterial(), w.materialLibrary->Find("ground_2.qwi"));
  ASSERT_NE(edge->GetMaterial(), nullptr);
  std::unique_ptr<WorldObject> second(w.LoadGroundImage(DriveWorld::kGroundDirectory, "Ground_2.qwi", cw, d));
  ASSERT_NE(second, nullptr);
  Material* upper = w.materialLibrary->Find("Ground_2.qwi");
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(upper, edge->GetMaterial());
}

// Only the road image is essential: without it, or with a null name, there is no tile. A missing
// line or edge keeps its mesh with a null material, so the group still has three children and
// their positions do not shift.
TEST_F(DriveGroundTest, AMissingRoadImageGivesNoTileAndAMissingLineOnlyLosesItsMaterial) {
  WriteImages(/*yellow=*/false, /*edge=*/false);
  DriveWorld w;
  EXPECT_EQ(w.LoadGroundImage(DriveWorld::kGroundDirectory, "Ground_2.qwi", 5, 10), nullptr);
  EXPECT_EQ(w.LoadGroundImage(DriveWorld::kGroundDirectory, nullptr, 5, 10), nullptr);
  std::unique_ptr<WorldObject> tile(w.LoadGroundImage(DriveWorld::kGroundDirectory, "Ground_1.qwi", 5, 10));
  auto* group = dynamic_cast<SceneGroup*>(tile.get());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->children.Count(), 3);
  EXPECT_NE(dynamic_cast<MeshPart*>(group->children[0].Get())->GetMaterial(), nullptr);
  EXPECT_EQ(dynamic_cast<MeshPart*>(group->children[1].Get())->GetMaterial(), nullptr);
  EXPECT_EQ(dynamic_cast<MeshPart*>(group->children[2].Get())->GetMaterial(), nullptr);
}

TEST_F(DriveGroundTest, TheGroundPassDrawsRoadThenBuildingsThenTheFlatHazards) {
  WriteImages();
  auto w = MakeQuietWorld(0, 20);
  for (int r = 0; r < 20; ++r) {
    // Id 1 is the road tile in the two middle columns, and 0 leaves the outer ones without an
    // object. AssignCellObjects has to follow, as it turns the ids into the objects that are
    // drawn.
    for (int c = 0; c < 4; ++c) w->CellAt(r, c)->SetId(c == 1 || c == 2 ? 1 : 0);
  }
  w->AssignCellObjects();
  PlaceGround(*w, drive::kPothole, Vec3(0.0f, 0.0f, 12.0f));
  w->GetCar()->position.z = 10.5f;
  // An update would work out both limits from the car, but none is run here, so they are set by
  // hand.
  w->nearLimit = 8.0f;
  w->farLimit = 60.0f;
  test3d::Recording3DDriver driver;
  w->Draw3D(&driver);
  // Car in grid row 20 - 1 - 1 = 18; rows 12..18 drawn: road (2 columns),
  // buildings (no objects), then the pothole (a missing model draws
  // nothing; it only shows as the last depth switch).
  EXPECT_EQ(driver.Count("drawlit"), 7 * 2 * 3);
  const std::string names = driver.Names();
  const size_t zoff = names.find("zoff");
  const size_t zon = names.find("zon");
  EXPECT_EQ(zoff, 0u);
  ASSERT_NE(zon, std::string::npos);
  EXPECT_LT(names.find("drawlit"), zon);
  EXPECT_EQ(names.rfind("zoff") > zon, true);
  // The rows' placements: the car's row first drawn is row 12.
  const test3d::Call* first = nullptr;
  for (const test3d::Call& c : driver.calls) {
    if (c.what == "world") {
      first = &c;
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  // Grid row 12 of 20 covers z 70 to 80, and a tile is placed by its middle: (20 - 0.5 - 12) * 10
  // = 75.
  EXPECT_FLOAT_EQ(first->matrix.m[14], (20 - 0.5f - 12) * 10.0f);
}

// Dividing 1e30 by 1e-30 goes beyond the range of a float, and turning such a value into an int is
// undefined in C++. Both signs are tried, and each draw must still reach its ground pass, hence at
// least two depth switches.
TEST_F(DriveGroundTest, ATinyCellDepthFromAFileDoesNotOverflowTheRow) {
  auto w = MakeQuietWorld(0, 4);
  w->cellDepth = 1e-30f;
  w->GetCar()->position.z = 1e30f;
  test3d::Recording3DDriver driver;
  w->Draw3D(&driver);
  w->GetCar()->position.z = -1e30f;
  w->Draw3D(&driver);
  EXPECT_GE(driver.Count("zoff"), 2);
}

// ---------------------------------------------------------- obstacles

TEST_F(DriveWorldTest, AnObstacleWithoutItsModelDrawsNothingButCollides) {
  auto w = MakeQuietWorld();
  GameObject* box = PlaceModel(*w, drive::kBoxModel, Vec3(0.0f, 0.0f, 5.0f));
  auto* obstacle = dynamic_cast<DriveModelObstacle*>(box);
  ASSERT_NE(obstacle, nullptr);
  // The data holds no model file, so the obstacle is made without one. Its box comes from its type
  // and not from the model, which is why it can still be hit.
  EXPECT_EQ(obstacle->GetModel(), nullptr);
  test3d::Recording3DDriver driver;
  EXPECT_TRUE(obstacle->Render(&driver));
  EXPECT_TRUE(driver.calls.empty());
  // A car box reaching into the box's side band.
  const Vec3 at(0.5f, 0.0f, 5.5f), lo(-0.1875f, 0.0f, 0.0f), hi(0.1875f, 0.25f, 0.5f);
  // The box passed in is relative to at, so it covers x 0.3125 to 0.6875 and z 5.5 to 6.
  EXPECT_EQ(w->FindCollision(&at, &lo, &hi), box);
  EXPECT_EQ(box->GetCollisionKind(), kCollideSolidTop);
}

TEST_F(DriveWorldTest, AnObstacleRendersItsSharedModelAtItsPosition) {
  wtbuild::ModelFile3dm file = wtbuild::MakeBoxModel3dm("drive_pipe", {0.5f, 0.5f, 0.5f, 1.0f}, 0.5f);
  // The file has to exist before the pipes are placed, or their type would be left without a
  // model.
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/models/drive_pipe.3dm", wtbuild::WriteModel3dm(file)));
  auto w = MakeQuietWorld();
  auto* a = dynamic_cast<DriveModelObstacle*>(PlaceModel(*w, drive::kPipe, Vec3(1.0f, 0.0f, 30.0f)));
  auto* b = dynamic_cast<DriveModelObstacle*>(PlaceModel(*w, drive::kPipe, Vec3(-1.0f, 0.0f, 40.0f)));
  ASSERT_TRUE(a && b);
  ASSERT_NE(a->GetModel(), nullptr);
  // The type's row keeps one model for all pipes. Each obstacle therefore needs its own placement,
  // whose elements 12 and 14 carry x and z while the rest stays unrotated.
  EXPECT_EQ(a->GetModel(), b->GetModel());
  EXPECT_EQ(static_cast<WorldObject*>(a->GetModel()), w->TypeRow(drive::kPipe)->object);
  test3d::Recording3DDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  EXPECT_TRUE(a->Render(&driver));
  EXPECT_FLOAT_EQ(a->placement.m[12], 1.0f);
  EXPECT_FLOAT_EQ(a->placement.m[14], 30.0f);
  EXPECT_EQ(a->placement.m[0], 1.0f);
  EXPECT_GT(driver.Count("draw") + driver.Count("drawlit"), 0);
  EXPECT_FLOAT_EQ(a->tolerance, 0.15625f);
}

// Boxes are relative to the object's position, and most begin at z 0 and reach forward. Types 63,
// 66 and 67 are only 0.0078125 high and extend to both sides of their z, so they act as strips on
// the road. The kinds are written as plain numbers and compared with GetCollisionKind.
TEST_F(DriveWorldTest, ObstacleAndSpriteBoxesByType) {
  struct Case {
    int type;
    Vec3 lo, hi;
    int kind;
    float tolerance;
  };
  const Case cases[] = {
      {61, {-0.65625f, 0, 0}, {0.65625f, 0.625f, 1.75f}, 3, 0.0625f},
      {63, {-0.78125f, 0, -0.375f}, {0.78125f, 0.0078125f, 0.5f}, 7, 0},
      {64, {-0.6875f, 0, 0}, {0.6875f, 0.4375f, 1.75f}, 4, 0},
      {65, {-0.5f, 0, 0}, {0.5f, 0.75f, 1.625f}, 3, 0.15625f},
      {66, {-2.0f, 0, -0.3125f}, {2.0f, 0.0078125f, 0.3125f}, 7, 0},
      {67, {-2.0f, 0, -0.3125f}, {2.0f, 0.0078125f, 0.3125f}, 7, 0},
      {36, {-0.21875f, 0, 0}, {0.21875f, 0.75f, 0.25f}, 2, 0},
      {37, {-0.2875f, 0, 0}, {0.484375f, 1.25f, 0.25f}, 2, 0},
      // The cone's box starts ahead of its foot.
      {38, {-0.3125f, 0, 0.0625f}, {0.3125f, 0.9375f, 0.25f}, 2, 0},
      {40, {-0.125f, 0, 0}, {0.125f, 0.5f, 0.25f}, 2, 0},
      {48, {-0.171875f, 0, 0}, {0.171875f, 0.3125f, 0.25f}, 9, 0},
      {50, {-0.125f, 0, 0}, {0.25f, 0.3125f, 0.25f}, 11, 0},
      {56, {-0.171875f, 0, 0}, {0.171875f, 0.3125f, 0.25f}, 17, 0},
      {57, {-0.125f, 0, 0}, {0.125f, 0.5f, 0.25f}, 2, 0},
  };
  DriveWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<GameObject> o(w.CreateObject(c.type));
    Vec3 lo, hi;
    o->GetBoxMin(&lo);
    o->GetBoxMax(&hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
    EXPECT_EQ(o->GetCollisionKind(), c.kind);
    EXPECT_FLOAT_EQ(o->tolerance, c.tolerance);
  }
  std::unique_ptr<GameObject> pole(w.CreateObject(drive::kLightPoleLeft));
  EXPECT_FLOAT_EQ(static_cast<DriveSprite*>(pole.get())->size, 5.0f);
  std::unique_ptr<GameObject> tree(w.CreateObject(drive::kTree2));
  EXPECT_FLOAT_EQ(static_cast<DriveSprite*>(tree.get())->size, 18.0f);
  EXPECT_TRUE(static_cast<DriveSprite*>(tree.get())->animation);
  // Type 57 has a solid-looking box in the table above but no picture, so a null animation is a
  // valid state for a sprite.
  std::unique_ptr<GameObject> none(w.CreateObject(57));
  EXPECT_FALSE(static_cast<DriveSprite*>(none.get())->animation);
}

// Deactivating sets the collision kind to 0 and leaves the object in its list with its animation,
// so FindCollision has to pass over it by its kind.
TEST_F(DriveWorldTest, ADeactivatedPickupStopsCollidingAndStaysVisible) {
  auto w = MakeQuietWorld();
  auto* apple = static_cast<DriveSprite*>(Place(*w, drive::kApple, Vec3(0.0f, 0.0f, 10.0f)));
  apple->Deactivate();
  EXPECT_EQ(apple->GetCollisionKind(), 0);
  EXPECT_TRUE(apple->animation);
  const Vec3 at(0.0f, 0.0f, 10.0f), lo(-0.2f, 0.0f, 0.0f), hi(0.2f, 0.3f, 0.3f);
  EXPECT_EQ(w->FindCollision(&at, &lo, &hi), nullptr);
}

// --------------------------------------------------------- level files

TEST_F(DriveWorldTest, PigeonRecordsCarryTheirFacingAndOnlyItsLowBitCounts) {
  wtbuild::LvlLevel l;
  l.columns = 4;
  l.rows = 10;
  l.cellWidth = 5;
  l.cellDepth = 10;
  l.Cell(9, 3);
  // Only the lowest bit of the stored number is used, so 7 becomes 1 and -2 becomes 0. Each
  // pigeon's z is 20 plus its number, which gives it a key of its own in the map below.
  for (int32_t facing : {0, 1, 7, -2}) {
    wtbuild::LvlObject p;
    p.factoryType = 33;
    p.x = 0.5f;
    p.z = 20.0f + facing;
    p.facing = facing;
    l.sprites.push_back(p);
  }
  // The cone comes after the pigeons on purpose. A pigeon's record is longer by its facing, and if
  // that were not read, the cone's record would start at the wrong byte.
  wtbuild::LvlObject cone;
  cone.factoryType = 38;
  cone.z = 50.0f;
  l.sprites.push_back(cone);
  ASSERT_TRUE(wtbuild::WriteLvlFile(h.Root(), "pigeons.lvl", l));
  DriveWorld w;
  File f;
  ASSERT_TRUE(f.Open("pigeons.lvl", "rb"));
  ASSERT_TRUE(w.ReadLevel(&f, 1));
  std::map<float, int> facings;
  int cones = 0;
  for (ObjectNode* n = w.spriteList.First(); n; n = ObjectList::After(n)) {
    if (auto* p = dynamic_cast<DrivePigeon*>(n->object)) facings[p->position.z] = p->facing;
    cones += n->object->GetType() == drive::kCone;
  }
  EXPECT_EQ(facings, (std::map<float, int>{{18.0f, 0}, {20.0f, 0}, {21.0f, 1}, {27.0f, 1}}));
  // The record after the pigeons is read from the right place.
  EXPECT_EQ(cones, 1);
  // Updating and drawing such a pigeon stays inside its two pictures.
  for (int i = 0; i < 60; ++i) w.Update();
}

TEST_F(DriveWorldTest, APigeonWritesTheRecordItReads) {
  DriveWorld w;
  std::unique_ptr<GameObject> o(w.CreateObject(34));
  auto* p = static_cast<DrivePigeon*>(o.get());
  p->position = Vec3(1.5f, 0.0f, 42.0f);
  p->facing = 1;
  {
    // The inner scope closes the file, so the whole record is on disk before its bytes are looked
    // at.
    File out;
    ASSERT_TRUE(out.Open("pigeon.rec", "wb"));
    p->Write(&out);
  }
  const std::vector<uint8_t> bytes = h.FileBytes("pigeon.rec");
  // The 20 bytes are the type in 0 to 3, the position in 4 to 15 and the facing from 16 on.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes[0], 34);
  EXPECT_EQ(bytes[16], 1);
  File in;
  ASSERT_TRUE(in.Open("pigeon.rec", "rb"));
  std::unique_ptr<GameObject> back(w.CreateObject(34));
  // The file is at its start, so Read takes in the type as well as the position and the facing,
  // the same span that Write puts out.
  back->Read(&in);
  EXPECT_EQ(back->position, p->position);
  EXPECT_EQ(static_cast<DrivePigeon*>(back.get())->facing, 1);
}

}  // namespace
