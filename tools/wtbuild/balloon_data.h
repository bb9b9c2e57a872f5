// The Balloon game's data: the hero's 20 poses, the level objects' art
// (balloons with their lit, deflating and popping pictures, pots, paint
// cans, the rug, pigeons, a bee, a firefly and its two glows, a fan, an
// antenna), the HUD pictures the three 2D games share, the game's sounds
// (effects as tones, voice lines spoken) and the three demo levels.
//
// A level is a description (BalloonLevel) written as the map
// "levels/ball_level<n>.qtw" (a sky layer behind, the play layer in front
// with caption tiles that mark the heights and the win line), its tile set,
// its object list and one object file per object in "levels/ball_level<n>/".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/paint.h"

namespace wtbuild {

// Frames of each hero pose, pose order (Rising ... EndGame).
extern const std::array<int, 10> kBalloonPoseFrames;

struct BalloonThing {
  enum Kind { kMarker, kBalloon, kRug, kPigeons, kAntenna, kBee, kPot, kCan, kFan, kFirefly };
  Kind kind = kBalloon;
  float x = 0.0f;
  float y = 0.0f;
  // Balloons.
  float lift = 4.0f;
  int32_t lifeFrames = 600;
  float points = 20.0f;
  float health = 0.0f;
  int colour = 0;  // 0 red, 1 blue, 2 green, 3 yellow
  // Hazards, bees and fireflies: param2 the trigger distance (fireflies:
  // param1 and param2 a third of the trigger half-width and half-height).
  int32_t param1 = 0;
  int32_t param2 = 0;
  // Rugs, pigeons, antennas and fans: the zone's left offset, width, top
  // offset and height from the object's position; empty = the kind's own.
  std::vector<float> zone;
  // Fireflies: 0 faces left, 1 right.
  int32_t direction = 0;
};

struct BalloonLevel {
  int number = 1;
  float cameraY = 7600.0f;
  std::vector<BalloonThing> things;
};

// The demo levels 1-3: level 1 is won with no input, level 2 by lunging
// from balloon to balloon, level 3 past bees under a firefly swarm.
BalloonLevel DemoBalloonLevel(int number);

// The hero poses, object art, glows and HUD pictures below root.
bool WriteBalloonArt(const std::filesystem::path& root);
// Where the 2D games' home button lies on the screen.
constexpr Box kTileHudHome{12, 12, 76, 40};
// The HUD pictures of the 2D games ("art/menu/ballhome.qva" ...).
bool WriteTileGameHud(const std::filesystem::path& root);
// The game's sounds below root. With speak false the voice lines are the
// speech writer's stand-in tones (quick, for tests).
bool WriteBalloonSounds(const std::filesystem::path& root, bool speak);
// The effects and voice lines every game shares ("sounds/gen/...": the
// fruit, health and lose effects, the praise and commiseration lines).
bool WriteSharedGameSounds(const std::filesystem::path& root, bool speak);
// One level: map, tile set, object list and object files.
bool WriteBalloonLevel(const std::filesystem::path& root, const BalloonLevel& level);
// Everything above for the demo tree, with the three demo levels.
bool WriteDemoBalloon(const std::filesystem::path& root);

// The level's files as one input of the tile-level fuzz target.
Bytes BalloonLevelFuzzInput(const BalloonLevel& level);

}  // namespace wtbuild
