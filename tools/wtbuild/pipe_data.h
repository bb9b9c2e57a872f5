// The Pipe game's data: the hero's 33 poses, the level objects' art (fruit,
// a health flower, the plunger, broccoli clogs and their plunged pictures,
// gates, switches, flies, ants, inchworms and spiders), the HUD's plunger,
// the game's sounds (effects as tones, voice lines spoken) and the three
// demo levels.
//
// A level is a description (PipeLevel): a picture of its cells, one
// character a cell, and its objects. It is written as the map
// "levels/pipe_level<n>.qtw" (the play layer in slot 0 with the cells and
// every object but the gates, the gates' layer at the same depth in slot 1),
// its tile set, its object list and one object file per object in
// "levels/pipe_level<n>/".
//
// Cell characters and their attributes:
//   '.'  the pipe's inside (0)
//   '#'  pipe wall or floor (1)
//   'H'  ladder (8): climbed, and walked on at its top
//   'h'  ladder rungs without an attribute (0): the foot of a ladder, where
//        the hero steps off onto the floor
//   'E'  the way out (12), at the top of a ladder
//   'W'  a bug grate in the floor (3): walked on, and creatures turn at it
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct PipeThing {
  enum Kind { kMarker, kFruit, kFlower, kPlunger, kClog, kFly, kAnt, kGate, kSwitch, kInchworm, kSpider };
  Kind kind = kFruit;
  float x = 0.0f;
  float y = 0.0f;
  // Pick-ups: what they give (a fruit's picture follows its points).
  float points = 0.0f;
  float health = 0.0f;
  // Creatures: leg lengths (param1 not 0: moves along x). Gates: param1
  // 1 = open.
  int32_t param1 = 0;
  int32_t param2 = 0;
  // Gates and switches: the switch group.
  uint32_t link = 0;
  // The view slot; -1: gates in slot 1, everything else in slot 0.
  int slot = -1;
  // An object file whose animation names no file (for tests).
  bool noArt = false;
};

struct PipeLevel {
  int number = 1;
  // Row 0 first; every row as long as the first.
  std::vector<std::string> cells;
  float cameraX = 400.0f;
  float cameraY = 300.0f;
  std::vector<PipeThing> things;
  // Map layers written: 2 normally; 0 or 1 for levels that lack them.
  int layers = 2;
};

// The y of a thing standing on the floor whose top is at `row`.
inline float PipeFloor(int row) { return static_cast<float>(row * 32); }
// The x of the middle of column `column`.
inline float PipeColumn(int column) { return static_cast<float>(column * 32 + 16); }

// The demo levels 1-3: level 1 walks, climbs a ladder and climbs out; level
// 2 adds the plunger, a clog in a shaft, a switch and its gate; level 3 adds
// ants, a spider, an inchworm that turns a switch, and a fly.
PipeLevel DemoPipeLevel(int number);

// The hero's poses, the objects' and creatures' art and the HUD plunger.
bool WritePipeArt(const std::filesystem::path& root);
// The game's sounds below root. With speak false the voice lines are the
// speech writer's stand-in tones (quick, for tests).
bool WritePipeSounds(const std::filesystem::path& root, bool speak);
// One level: map, tile set, object list and object files.
bool WritePipeLevel(const std::filesystem::path& root, const PipeLevel& level);
// Everything above for the demo tree, with the three demo levels.
bool WriteDemoPipe(const std::filesystem::path& root);

// The level's files as one input of the tile-level fuzz target.
Bytes PipeLevelFuzzInput(const PipeLevel& level);
// The Pipe seeds of the tile-level fuzz target below folder (the demo
// levels and damaged ones) in "fuzz_tile_level/".
bool WritePipeFuzzSeeds(const std::filesystem::path& folder);

}  // namespace wtbuild
