// The Drive game's files in the demo data tree, and level files that are
// missing or refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
  // Read from the tables the game classes themselves use, so a name changed there is checked here
  // without an edit.
  for (int i = 0; i < DriveSprite::kTypeArtCount; ++i) v.push_back(DriveSprite::kTypeArt[i].animation);
  for (const char* f : DriveCar::kAnimationFiles) v.push_back(f);
  for (const char* f : DriveFalcon::kAnimationFiles) v.push_back(f);
  for (int variant = 1; variant <= 3; ++variant) {
    for (char side : {'R', 'L'}) {
      char path[96];
      // Three variants, two sides and two actions give twelve pigeon files.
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
    // The splat picture is optional; a null pointer must not become a string.
    if (a.splat) v.push_back(a.splat);
  }
  v.push_back(DriveWorld::kSkyFile);
  for (const char* level : DriveScreen::kLevelFiles) v.push_back(level);
  for (int t = 0; t < DriveWorld::kTypeCount; ++t) {
    const ObjectTypeEntry& row = DriveWorld::kTypeTable[t];
    // Rows without a name are gaps in the type table and stand for no file.
    if (!row.name) continue;
    if (row.kind == kTypeGroundImage) v.push_back(std::string(DriveWorld::kGroundDirectory) + row.name);
    // Both kinds of model are read from the same directory.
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
  // Keeps the loop below from passing on a list that has come out nearly empty.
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
  // Taking ten bytes off the end leaves the file with a sound beginning, so the loader meets the
  // fault only after it has read most of the level.
  cut.resize(cut.size() - 10);
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/levels/level 2.lvl", cut));
  wtbuild::LvlLevel greedy = wtbuild::DriveDemoLevel(2);
  // The largest positive 32-bit number. The count has to be refused, not used as a size to read or
  // allocate.
  greedy.modelCount = 0x7FFFFFFF;
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "art/drive/levels/level 3.lvl", wtbuild::WriteLvl(greedy)));
  int rows[3] = {0, 0, 0};
  ASSERT_TRUE(h.Start([&] {
    for (int level = 0; level < 3; ++level) {
      DriveScreen s;
      s.LoadLevel(level);
      rows[level] = s.world->rows;
      // A second's worth of updates or so shows that the generated street can also be driven, not
      // merely loaded.
      for (int i = 0; i < 60; ++i) s.world->Update();
      s.DetachWorld();
      GetApp()->RequestLeave3D();
    }
  }));
  // The body fills rows while the harness steps, so it must be done before they are read.
  ASSERT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 200));
  // Expects 95, 99 and 103 rows. The length follows the level whichever way its file failed.
  for (int level = 0; level < 3; ++level) EXPECT_EQ(rows[level], 95 + 4 * level) << level;
  // Each pass detached its own world before its screen went away, so the application must be left
  // with none.
  EXPECT_EQ(h.App().GetWorld(), nullptr);
}

}  // namespace
