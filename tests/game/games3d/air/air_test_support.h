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

// The sounds the Air objects play.
inline const std::vector<std::string>& AirObjectSounds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = {
        "Sounds\\Gen\\Gen_apple_getpoints.wav",   "Sounds\\Gen\\Gen_banana_getpoints.wav",
        "Sounds\\Gen\\Gen_cherry_getpoints.wav",  "Sounds\\Gen\\Gen_grapes_getpoints.wav",
        "Sounds\\Gen\\Gen_melon_getpoints.wav",   "Sounds\\Gen\\Gen_sberry_getpoints.wav",
        "Sounds\\Gen\\gen_health_increase.wav",   "Sounds\\Gen\\gen_health_decrease.wav",
        "Sounds\\Gen\\gen_health_powerup.wav",    "Sounds\\Gen\\gen_health_warning.wav",
        "Sounds\\Gen\\gen_you_lose.wav",          "Sounds\\Air\\SFX\\air_turbo_throb.wav",
        "Sounds\\Air\\SFX\\air_balloon_pop.wav",  "Sounds\\Air\\SFX\\air_Wen_victory.wav",
        "Sounds\\Air\\SFX\\air_objects_fall.wav", "Sounds\\Air\\SFX\\air_marbles_hitplane.wav",
        "Sounds\\Air\\SFX\\air_pie_splat.wav",    "Sounds\\Air\\SFX\\air_waterball_splat.wav",
        "Sounds\\Air\\SFX\\air_plane_sputterland.wav", "Sounds\\Air\\SFX\\air_falcon_flap.wav",
        "Sounds\\Air\\SFX\\air_falcon_chirp.wav", "Sounds\\Air\\SFX\\air_falcon_swoop.wav",
        "Sounds\\Air\\SFX\\air_plane_fly.wav",
    };
    char path[96];
    for (int i = 1; i <= 8; ++i) {
      std::snprintf(path, sizeof path, "Sounds\\Gen\\Gen_aff%02d_VO.wav", i);
      v.push_back(path);
    }
    for (int i = 1; i <= 6; ++i) {
      std::snprintf(path, sizeof path, "Sounds\\Gen\\Gen_lose%02d_VO.wav", i);
      v.push_back(path);
    }
    for (int i = 1; i <= 5; ++i) {
      std::snprintf(path, sizeof path, "Sounds\\Air\\Voice\\Air_negcom%02d_VO.wav", i);
      v.push_back(path);
      std::snprintf(path, sizeof path, "Sounds\\Air\\Voice\\Air_neutralcom%02d_VO.wav", i);
      v.push_back(path);
      if (i >= 2) {
        std::snprintf(path, sizeof path, "Sounds\\Air\\Voice\\Air_poscom%02d_VO.wav", i);
        v.push_back(path);
      }
    }
    return v;
  }();
  return names;
}

inline void WriteAirSounds(const std::filesystem::path& root) {
  for (const std::string& name : AirObjectSounds()) ASSERT_TRUE(WriteTone(root, name));
}

// A harness with the Air art and sounds in its root; tests build worlds
// and tick them by hand (the application draws nothing of them).
class AirFixture : public ::testing::Test {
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

  // One game update: the engine (keys taken, queued sounds played), then
  // the world.
  void Tick(AirWorld& w, int n = 1) {
    for (int i = 0; i < n; ++i) {
      h.Step(1);
      w.Update();
    }
  }

  // Plays of a sound the engine carried out so far.
  int PlayCount(const std::string& gamePath) {
    h.Step(1);
    const std::string name = SoundName(gamePath);
    int n = 0;
    for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Play)) {
      n += c.name == name;
    }
    return n;
  }

  // A pick-up placed at p.
  GameObject* Place(AirWorld& w, int type, Vec3 p) { return w.AddSpriteObject(type, &p); }

  ArtOptions art;
  harness::Harness h;
};

}  // namespace airtest
