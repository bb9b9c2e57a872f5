// The Roof game's data: the hero's 28 skateboard poses, the falcon's seven
// animations, the machinery (trampoline, updraft, crane, elevator), the
// plane, its ten parts and the fruit and health items, the ten part icons
// of the HUD, the tile set of the roofs, the game's sounds (effects as
// tones, voice lines spoken) and the three demo levels.
//
// A level is a description (RoofLevel): the buildings of a row of roofs and
// the things on them. It is written as the map "levels/roof_level<n>.qtw"
// (five layers at one depth but the last: slot 0 in front, empty; slot 1
// the trampolines, updrafts and elevators; slot 2 the roofs with the hero
// and the pick-ups; slot 3 the cranes; a sky behind), its object list and
// one object file per thing in "levels/roof_level<n>/". Only level 1 has
// a tile set, "levels/roof_level1.qtw.til": the game reads it for all
// three levels.
//
// Geometry: the street is row 18 (a hero on it stands at y 575); a
// building fills its columns from its top row down to the street, and a
// hero on a roof of top row r stands at y 32 r - 1. Every cell of a
// building is solid. The hero is 128 pixels tall, so a building whose top
// lies five rows or more above his feet is a wall for him.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct RoofThing {
  enum Kind {
    kMarker,
    kFruit,       // points and health as given; its picture follows its points
    kFlower,      // a health item
    kPart,        // param1 the part's bit
    kPlane,       // param1 0
    kTrampoline,  // type 9, param1 0
    kUpdraft,     // type 9, param1 1
    kCrane,       // type 7, param1 the side (0: carries to the right)
    kElevator,    // type 8, param1 and param2 its direction
    kPlain,       // a plain object of type `type` (for tests)
  };
  Kind kind = kFruit;
  // Markers, pick-ups and the plane: the point on the roof they stand on.
  // Trampolines: the middle of the street line under them. Updrafts: the
  // middle of their bottom. Cranes: the left end of their base. Elevators:
  // the middle of the platform's top, where a rider's feet are.
  float x = 0.0f;
  float y = 0.0f;
  float points = 0.0f;
  float health = 0.0f;
  int32_t param1 = 0;
  int32_t param2 = 0;
  // The view slot; -1: the kind's own (1 machinery, 2 roofs, 3 cranes).
  int slot = -1;
  // An object file whose animation names no file.
  bool noArt = false;
  uint32_t type = 0;  // kPlain only
};

// Columns from..to (inclusive) filled from row top down to the street.
struct RoofBuilding {
  int from = 0;
  int to = 0;
  int top = 13;
  // Walls and towers are drawn in a darker brick.
  bool tower = false;
};

struct RoofLevel {
  int number = 1;
  int columns = 420;
  int rows = 19;
  std::vector<RoofBuilding> buildings;
  float cameraX = 0.0f;
  float cameraY = 300.0f;
  std::vector<RoofThing> things;
  // Map layers written: 5 (front, machinery, roofs, cranes, sky), or the
  // first 1-4 of them for levels that lack some.
  int layers = 5;
  // Writes "levels/roof_level<n>.qtw.til" too (the game reads level 1's).
  bool tileSet = true;
};

// The street row and the y a hero stands at on a roof of top row `top`.
constexpr int kRoofStreetRow = 18;
inline float RoofFloor(int top) { return static_cast<float>(top * 32 - 1); }

// The demo levels 1-3, each about 420 x 19 cells and finishable: the ten
// parts, then the plane at the far end, past pits with trampolines, a crane
// over a tower, elevators and updrafts.
RoofLevel DemoRoofLevel(int number);

// The hero's poses, the falcon, the objects' art and the part icons.
bool WriteRoofArt(const std::filesystem::path& root);
// The game's sounds below root. With speak false the voice lines are the
// speech writer's stand-in tones (quick, for tests).
bool WriteRoofSounds(const std::filesystem::path& root, bool speak);
// "levels/roof_level1.qtw.til".
bool WriteRoofTileSet(const std::filesystem::path& root);
// One level: map, object list, object files and, when it asks, the tile set.
bool WriteRoofLevel(const std::filesystem::path& root, const RoofLevel& level);
// Everything above for the demo tree, with the three demo levels.
bool WriteDemoRoof(const std::filesystem::path& root);

// The level's files as one input of the tile-level fuzz target.
Bytes RoofLevelFuzzInput(const RoofLevel& level);
// The Roof seeds of the tile-level fuzz target (the demo levels and damaged
// ones) in "fuzz_tile_level/".
bool WriteRoofFuzzSeeds(const std::filesystem::path& folder);
// The damaged levels of those seeds, as levels the game can load.
std::vector<RoofLevel> RoofOddLevels();

}  // namespace wtbuild
