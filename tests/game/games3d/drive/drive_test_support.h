// Test support for the Drive world and actors: art and sounds written into
// a harness's data root under the names the game asks for, a world with a
// plain grid, and one game tick (the engine's update, then the world's).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games3d/actor_art.h"
#include "game/games3d/drive/drive_burst_object.h"
#include "game/games3d/drive/drive_car.h"
#include "game/games3d/drive/drive_falcon.h"
#include "game/games3d/drive/drive_hazards.h"
#include "game/games3d/drive/drive_model_obstacle.h"
#include "game/games3d/drive/drive_screen.h"
#include "game/games3d/drive/drive_sprite.h"
#include "game/games3d/drive/drive_world.h"
#include "game/games3d/screen3d/screen3d.h"
#include "game/harness/harness.h"
#include "graphics/resources/anim_state.h"

namespace drivetest {

using art3d::FileOf;
using art3d::SoundName;
using art3d::WriteAnimation;
using art3d::WriteTone;

struct ArtOptions {
  int carFrames = 8;
  int steamFrames = 6;
  int falconFrames = 4;
  int spriteFrames = 4;
  // Leave these out of the data, for the missing-art cases.
  bool steam = true;
  bool rockIdle = true;
};

// Every animation the Drive objects load: the car's driving and flying
// pictures loop, the spin-out, ramp, landing and end pictures play once,
// the steam loops; the falcon's animations play once (so its chains move);
// scenery, pigeons, gum and balls loop; splats play once.
inline void WriteDriveArt(const std::filesystem::path& root, const ArtOptions& o = {}) {
  for (int i = 0; i < DriveCar::kAnimationCount; ++i) {
    const bool steam = i >= DriveCar::kSteamRight;
    if (steam && !o.steam) continue;
    const bool loop = i == DriveCar::kDriving || i == DriveCar::kInAir || steam;
    ASSERT_TRUE(WriteAnimation(root, DriveCar::kAnimationFiles[i], steam ? o.steamFrames : o.carFrames,
                               loop ? kAnimLoop : kAnimOnce));
  }
  for (const char* f : DriveFalcon::kAnimationFiles) { ASSERT_TRUE(WriteAnimation(root, f, o.falconFrames, kAnimOnce)); }
  for (int i = 0; i < DriveSprite::kTypeArtCount; ++i) {
    ASSERT_TRUE(WriteAnimation(root, DriveSprite::kTypeArt[i].animation, o.spriteFrames, kAnimLoop));
  }
  for (int variant = 1; variant <= 3; ++variant) {
    for (char side : {'R', 'L'}) {
      char path[96];
      std::snprintf(path, sizeof path, DrivePigeon::kWalkFormat, variant, side);
      ASSERT_TRUE(WriteAnimation(root, path, o.spriteFrames, kAnimLoop));
      std::snprintf(path, sizeof path, DrivePigeon::kPeckFormat, variant, side);
      ASSERT_TRUE(WriteAnimation(root, path, o.spriteFrames, kAnimOnce));
    }
  }
  for (const char* f : DriveGum::kAnimationFiles) { ASSERT_TRUE(WriteAnimation(root, f, o.spriteFrames, kAnimLoop)); }
  ASSERT_TRUE(WriteAnimation(root, DriveBaseball::kAnimationFile, o.spriteFrames, kAnimLoop));
  for (int i = 0; i < 9; ++i) {
    const DriveBurstObject::TypeArt& art = DriveBurstObject::kTypeArt[i];
    if (i < 8 || o.rockIdle) { ASSERT_TRUE(WriteAnimation(root, art.spawn, o.spriteFrames, kAnimLoop)); }
    ASSERT_TRUE(WriteAnimation(root, art.falling, o.spriteFrames, kAnimLoop));
    if (art.splat) { ASSERT_TRUE(WriteAnimation(root, art.splat, o.spriteFrames, kAnimOnce)); }
  }
  ASSERT_TRUE(WriteAnimation(root, DriveWorld::kSkyFile, 1, kAnimLoop, 720, 414));
}

// Every sound the Drive screen loads, in its order, and the intro lines.
inline std::vector<std::string> DriveSounds() {
  std::vector<std::string> v(Screen3D::kSharedSounds, Screen3D::kSharedSounds + Screen3D::kSharedSoundCount);
  v.insert(v.end(), DriveScreen::kEffects, DriveScreen::kEffects + DriveScreen::kEffectCount);
  v.insert(v.end(), DriveScreen::kComments, DriveScreen::kComments + DriveScreen::kCommentCount);
  v.insert(v.end(), DriveScreen::kLoops, DriveScreen::kLoops + DriveScreen::kLoopCount);
  v.push_back(DriveScreen::kIntroLines[0]);
  v.push_back(DriveScreen::kIntroLines[1]);
  return v;
}

inline void WriteDriveSounds(const std::filesystem::path& root) {
  for (const std::string& name : DriveSounds()) { ASSERT_TRUE(WriteTone(root, name)); }
}

// A harness with the Drive art and sounds in its root; tests build worlds
// and tick them by hand (the application draws nothing of them).
class DriveFixture : public art3d::WorldFixture<DriveWorld> {
 protected:
  void SetUp() override {
    WriteDriveArt(h.Root(), art);
    WriteDriveSounds(h.Root());
    ASSERT_TRUE(h.Start([] {}));
    h.Step(1);
    SeedRand(7);
  }

  // A world of `rows` plain rows (no cell objects) with its actors made.
  std::unique_ptr<DriveWorld> MakeWorld(int level = 0, int rows = 95) {
    auto w = std::make_unique<DriveWorld>();
    w->level = level;
    EXPECT_TRUE(w->NewGrid(DriveWorld::kColumns, rows, DriveWorld::kCellWidth, DriveWorld::kCellDepth));
    w->CreateActors();
    return w;
  }

  // The same without a falcon, for tests of the car alone.
  std::unique_ptr<DriveWorld> MakeQuietWorld(int level = 0, int rows = 95) {
    auto w = MakeWorld(level, rows);
    w->falcon.Release();
    return w;
  }

  GameObject* Place(DriveWorld& w, int type, Vec3 p) { return w.AddSpriteObject(type, &p); }
  GameObject* PlaceModel(DriveWorld& w, int type, Vec3 p) { return w.AddModelObject(type, &p); }
  GameObject* PlaceGround(DriveWorld& w, int type, Vec3 p) { return w.AddGroundObject(type, &p); }

  ArtOptions art;
};

}  // namespace drivetest
