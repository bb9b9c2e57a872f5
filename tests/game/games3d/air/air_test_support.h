// Test support for the Air world and actors: art and sounds written into a
// harness's data root under the names the game asks for, a world with a
// plain grid, and one game tick (the engine's update, then the world's).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/games3d/air/air_drop.h"
#include "game/games3d/air/air_falcon.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_screen.h"
#include "game/games3d/air/air_services.h"
#include "game/shell/screen.h"
#include "game/games3d/air/air_sprite.h"
#include "game/games3d/air/air_world.h"
#include "game/harness/harness.h"
#include "game/games3d/actor_art.h"
#include "graphics/bitmap.h"
#include "graphics/resources/anim_state.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"
#include "tools/wtbuild/wav.h"

namespace airtest {

using art3d::FileOf;
using art3d::SoundName;
using art3d::WriteAnimation;
using art3d::WriteTone;

struct ArtOptions {
  int planeFrames = 16;
  int falconFrames = 4;
  int spriteFrames = 4;
};

// Every animation the Air objects load: flight poses loop, the crash and
// the finish play once, the falcon's animations play once (so its chains
// move), pick-ups loop, balloons pop once.
inline void WriteAirArt(const std::filesystem::path& root, const ArtOptions& o = {}) {
  for (const char* pilot : {"WenPlan", "VrlPlan"}) {
    for (int i = 0; i < AirPlane::kAnimationCount; ++i) {
      char path[96];
      std::snprintf(path, sizeof path, AirPlane::kAnimationFiles[i], pilot);
      const bool once = i == AirPlane::kCrash || i == AirPlane::kFinish;
      ASSERT_TRUE(WriteAnimation(root, path, o.planeFrames, once ? kAnimOnce : kAnimLoop));
    }
  }
  for (const char* f : AirFalcon::kAnimationFiles) {
    ASSERT_TRUE(WriteAnimation(root, f, o.falconFrames, kAnimOnce));
  }
  for (int i = 0; i < AirSprite::kTypeArtCount; ++i) {
    const AirSprite::TypeArt& art = AirSprite::kTypeArt[i];
    ASSERT_TRUE(WriteAnimation(root, art.animation, o.spriteFrames, kAnimLoop));
    if (art.pop) {
      ASSERT_TRUE(WriteAnimation(root, art.pop, o.spriteFrames, kAnimOnce));
    }
  }
  for (const char* f : AirSprite::kTreeFiles) ASSERT_TRUE(WriteAnimation(root, f, 1, kAnimLoop));
  for (const AirDrop::TypeArt& art : AirDrop::kTypeArt) {
    ASSERT_TRUE(WriteAnimation(root, art.falling, o.spriteFrames, kAnimLoop));
    ASSERT_TRUE(WriteAnimation(root, art.splat, o.spriteFrames, kAnimOnce));
  }
}

// The sounds the Air objects play: those of the screen's lists.
inline const std::vector<std::string>& AirObjectSounds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v(Screen3D::kSharedSounds, Screen3D::kSharedSounds + Screen3D::kSharedSoundCount);
    v.insert(v.end(), AirScreen::kEffects, AirScreen::kEffects + AirScreen::kEffectCount);
    v.insert(v.end(), AirScreen::kComments, AirScreen::kComments + AirScreen::kCommentCount);
    v.push_back(AirScreen::kEngineSound);
    return v;
  }();
  return names;
}

inline void WriteAirSounds(const std::filesystem::path& root) {
  for (const std::string& name : AirObjectSounds()) ASSERT_TRUE(WriteTone(root, name));
}

// A harness with the Air art and sounds in its root; tests build worlds
// and tick them by hand (the application draws nothing of them).
class AirFixture : public art3d::WorldFixture<AirWorld> {
 protected:
  void SetUp() override {
    WriteAirArt(h.Root(), art);
    WriteAirSounds(h.Root());
    ASSERT_TRUE(h.Start([] {}));
    h.Step(1);
    SeedRand(7);
  }

  // A world of `rows` plain rows (no cell objects) with its actors made.
  std::unique_ptr<AirWorld> MakeWorld(int level = 0, int rows = 150, bool hero = true) {
    auto w = std::make_unique<AirWorld>();
    w->heroIsPilot = hero;
    w->level = level;
    EXPECT_TRUE(w->NewGrid(AirWorld::kColumns, rows, AirWorld::kCellSize, AirWorld::kCellSize));
    w->CreateActors();
    return w;
  }

  // The same without a falcon, for tests of the plane alone.
  std::unique_ptr<AirWorld> MakeQuietWorld(int level = 0, int rows = 150, bool hero = true) {
    auto w = MakeWorld(level, rows, hero);
    w->falcon.Release();
    return w;
  }

  // A pick-up placed at p.
  GameObject* Place(AirWorld& w, int type, Vec3 p) { return w.AddSpriteObject(type, &p); }

  ArtOptions art;
};

}  // namespace airtest
