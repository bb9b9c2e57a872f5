// The Drive game's files in the demo data tree, and level files that are
// missing or refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "game/games3d/drive/drive_test_support.h"
#include "game/shell/wendel_app.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/drive_demo.h"
#include "tools/wtbuild/lvl.h"

namespace {

// Every file the Drive objects, world and screen open, by the names they
// use.
std::vector<std::string> DriveFiles() {
  std::vector<std::string> v;
  for (int i = 0; i < DriveSprite::kTypeArtCount; ++i) v.push_back(DriveSprite::kTypeArt[i].animation);
  for (const char* f : DriveCar::kAnimationFiles) v.push_back(f);
  for (const char* f : DriveFalcon::kAnimationFiles) v.push_back(f);
  for (int variant = 1; variant <= 3; ++variant) {
    for (char side : {'R', 'L'}) {
      char path[96];
      std::snprintf(path, sizeof path, DrivePigeon::kWalkFormat, variant, side);
      v.push_back(path);
      std::snprintf(path, sizeof path, DrivePigeon::kPeckFormat, variant, side);
      v.push_back(path);
    }
  }
  for (const char* f : DriveGum::kAnimationFiles) v.push_back(f);
  v.push_back(DriveBaseball::kAnimationFile);
  for (const DriveBurstObject::TypeArt& a : DriveBurstObject::kTypeArt) {
    v.push_back(a.spawn);
    v.push_back(a.falling);
    if (a.splat) v.push_back(a.splat);
  }
  v.push_back(DriveWorld::kSkyFile);
  for (const char* level : DriveScreen::kLevelFiles) v.push_back(level);
  for (int t = 0; t < DriveWorld::kTypeCount; ++t) {
    const ObjectTypeEntry& row = DriveWorld::kTypeTable[t];
    if (!row.name) continue;
    if (row.kind == kTypeGroundImage) v.push_back(std::string(DriveWorld::kGroundDirectory) + row.name);
    if (row.kind == kTypeModel || row.kind == kTypeModelAlt) {
      v.push_back(std::string(DriveWorld::kModelDirectory) + row.name);
    }
  }
  v.push_back(std::string(DriveWorld::kGroundDirectory) + DriveWorld::kLineImage);
  v.push_back(std::string(DriveWorld::kGroundDirectory) + DriveWorld::kEdgeImage);
  for (const std::string& s : drivetest::DriveSounds()) v.push_back(s);
  v.push_back("Sounds\\Music\\drive_music_theme.wav");
  return v;
}

TEST(DriveData, TheDemoTreeHoldsEveryFileTheDriveGameOpens) {
  harness::Options o;
  o.demo = true;
  harness::Harness h(o);
  const std::vector<std::string> files = DriveFiles();
  EXPECT_GT(files.size(), 150u);
  for (const std::string& f : files) EXPECT_TRUE(h.HasFile(drivetest::FileOf(f))) << f;
  // The sounds the demo writes for Drive are the ones the screen loads.
  for (const std::string& s : wtbuild::DriveDemoSounds()) EXPECT_TRUE(h.HasFile(drivetest::FileOf(s))) << s;
}

TEST(DriveData, MissingAndRefusedLevelFilesGiveGeneratedStreets) {
  harness::Harness h;
  ASSERT_TRUE(wtbuild::WriteDriveDemo(h.Root()));
  std::filesystem::remove(h.Root() / "art/drive/levels/level 1.lvl");
  // Level 2 cut short in its sprite records; level 3 claims far more
  // models than it holds.
  wtbuild::Bytes cut = wtbuild::WriteLvl(wtbuild::DriveDemoLevel(1));
  cut.resize(cut.size() - 10);
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/levels/level 2.lvl", cut));
  wtbuild::LvlLevel greedy = wtbuild::DriveDemoLevel(2);
  greedy.modelCount = 0x7FFFFFFF;
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/levels/level 3.lvl", wtbuild::WriteLvl(greedy)));
  int rows[3] = {0, 0, 0};
  ASSERT_TRUE(h.Start([&] {
    for (int level = 0; level < 3; ++level) {
      DriveScreen s;
      s.LoadLevel(level);
      rows[level] = s.world->rows;
      for (int i = 0; i < 60; ++i) s.world->Update();
      s.DetachWorld();
      GetApp()->RequestLeave3D();
    }
  }));
  ASSERT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 200));
  for (int level = 0; level < 3; ++level) EXPECT_EQ(rows[level], 95 + 4 * level) << level;
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

// The demo levels as the Drive world reads them, with the boxes and
// collision kinds of the real objects.
class DriveDemoLevelTest : public drivetest::DriveFixture {};

TEST_F(DriveDemoLevelTest, TheStreetsKeepTheirLaneClearAndTheirModelsFarToNear) {
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(wtbuild::WriteLvlFile(h.Root(), "demo.lvl", wtbuild::DriveDemoLevel(level)));
    DriveWorld w;
    File f;
    ASSERT_TRUE(f.Open("demo.lvl", "rb"));
    ASSERT_TRUE(w.ReadLevel(&f, level));
    ASSERT_EQ(w.rows, 60 + 4 * level);
    ASSERT_EQ(w.columns, 4);
    for (int r = 0; r < w.rows; ++r) {
      for (int c = 0; c < 4; ++c) {
        const GroundCell* cell = w.CellAt(r, c);
        EXPECT_EQ(cell->GetRotation(), c >= 2 ? 2 : 0) << r << " " << c;
        if (c == 1 || c == 2) {
          EXPECT_TRUE(cell->GetId() == drive::kGround1 || cell->GetId() == drive::kGround2);
        } else if (c == 0 || r < 4 || r > 6) {
          EXPECT_GE(cell->GetId(), drive::kFirstBuilding);
          EXPECT_LT(cell->GetId(), drive::kFirstBuilding + 6);
        }
      }
    }
    EXPECT_EQ(w.CellAt(4, 3)->GetId(), drive::kBuild7);
    EXPECT_EQ(w.CellAt(5, 3)->GetId(), drive::kHouse);
    EXPECT_EQ(w.CellAt(6, 3)->GetId(), drive::kBuild6);
    // Models are drawn in the file's order: far to near.
    float previous = 1e9f;
    for (ObjectNode* n = w.modelList.First(); n; n = ObjectList::After(n)) {
      EXPECT_LE(n->object->position.z, previous);
      previous = n->object->position.z;
    }
    const float car = 0.1875f;  // half the car's width
    const float finish = w.GetLength() - DriveCar::kFinishDistance;
    int pigeons = 0, balls = 0, lanePickups = 0;
    for (ObjectList* list : {static_cast<ObjectList*>(&w.modelList), static_cast<ObjectList*>(&w.spriteList)}) {
      for (ObjectNode* n = list->First(); n; n = ObjectList::After(n)) {
        GameObject* o = n->object;
        const int t = o->GetType();
        const int kind = o->GetCollisionKind();
        Vec3 lo, hi;
        o->GetBoxMin(&lo);
        o->GetBoxMax(&hi);
        const bool onRoad = o->position.x + lo.x < DriveWorld::kRoadEdge && o->position.x + hi.x > -DriveWorld::kRoadEdge;
        if (onRoad) { EXPECT_LT(o->position.z, finish) << "type " << t; }
        if (t >= drive::kRandomPigeon && t <= drive::kPigeon3) {
          ++pigeons;
          const int facing = static_cast<DrivePigeon*>(o)->facing;
          EXPECT_TRUE(facing == 0 || facing == 1);
        }
        balls += t == drive::kBaseball;
        if (kind == kCollideRamp) {
          // Centred on the lane, so the car meets no side.
          EXPECT_EQ(o->position.x, 0.0f);
        } else if (kind == kCollideSolid || kind == kCollideSolidTop || kind == kCollideHazard) {
          const bool overlapsLane = o->position.x + lo.x < car && o->position.x + hi.x > -car;
          EXPECT_FALSE(overlapsLane) << "type " << t << " at " << o->position.x << ", " << o->position.z;
        }
        if (o->position.x == 0.0f && kind >= kCollideFullHealth && kind <= kCollideFruitLast) ++lanePickups;
      }
    }
    // Level 1's only harm is what the falcon drops.
    EXPECT_EQ(pigeons > 0, level > 0);
    EXPECT_EQ(balls > 0, level > 0);
    EXPECT_GT(lanePickups, w.rows / 2);
  }
}

}  // namespace
