// The Air game's part of the demo data tree: three levels, the ground
// images and their smaller detail level, the sky, the scenery and pick-up
// sprites, the balloons, the falcon's drops, both pilots' planes, the
// falcon, the companion's health icon, the shared HUD and sounds, and the
// Air sounds and voice lines.
//
// Sizes follow the projection: a world unit at depth d spans 640 / d
// pixels, and a sprite of size s is drawn unscaled at depth s. Pick-ups
// (size 2.25) are drawn as they look at the plane's depth, trees (about 14)
// as at depth 14, drops and the falcon at 2.375; the plane is never scaled.
// Each picture's anchor is its object's reference point: a tree's foot,
// the centre of a pick-up, the middle of the plane, the falcon's feet.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/lvl.h"

namespace wtbuild {

// The demo level of a level index 0..2: 6 columns of 10 x 10 cells, 80 +
// 4 x level rows, the four ground images in a 2 x 2 pattern, trees on both
// sides of every row, fruit, balloons, flowers and boosters on the lanes
// and heights, and nothing but trees in the last 8 rows. Level index 0
// has a balloon or a booster on lane 1 or 2 at the middle height in every
// other row (the falcon is sent back each time the plane takes one); level
// index 2 keeps the middle of lane 2 free of both.
LvlLevel AirDemoLevel(int level);

// The Air voice lines and effects the demo writes (not the shared ones).
const std::vector<std::string>& AirDemoSounds();

// Seeds of the Air level fuzz target: the three demo levels and one cut
// short in its sprite records.
bool WriteAirLvlFuzzSeeds(const std::filesystem::path& folder);

// Writes everything below root; false (and why, on standard error) when a
// file cannot be written.
bool WriteAirDemo(const std::filesystem::path& root);

}  // namespace wtbuild
