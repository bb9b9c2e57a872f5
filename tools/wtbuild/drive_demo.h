// The Drive game's part of the demo data tree: three levels, the road
// images, the sky, the street sprites, the car, the falcon, the pigeons,
// the gum, the baseball, the falling objects and their splats, and the
// Drive sounds and voice lines. The buildings and obstacle models are
// written with the other demo models (WriteDemoModels); the HUD and the 25
// sounds the 3D games share come from their own writers (WriteHud3D,
// WriteShared3DSounds), which the Air writer calls.
//
// Sizes follow the projection: a world unit at depth d spans 640 / d
// pixels, and a sprite of size s is drawn unscaled at depth s. The road
// objects and pick-ups (size 2.25) are drawn as they look at depth 2.25,
// light poles, bins and mail boxes at 5, trees at 18, the falcon at 3.5;
// the car, never scaled, as it looks at the camera's distance behind it.
// Each picture's anchor is its object's reference point: the foot of a
// standing thing, the top of what hangs from the falcon.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/lvl.h"

namespace wtbuild {

// Drive type ids the demo levels use.
namespace drive_demo {
enum Type : int {
  kGround1 = 1,
  kGround2 = 2,
  kFirstBuilding = 16,
  kBuild6 = 22,
  kBuild7 = 23,
  kHouse = 24,
  kPigeon1 = 33,
  kTakeout = 36,
  kBox2 = 37,
  kCone = 38,
  kCoffee = 39,
  kLightPoleLeft = 40,
  kLightPoleRight = 41,
  kTrashBin = 42,
  kMailBoxLeft = 43,
  kMailBoxRight = 44,
  kTree1 = 45,
  kRedFlower = 48,
  kBlueFlower = 49,
  kTurbo = 50,
  kApple = 51,
  kBoxModel = 61,
  kPothole = 63,
  kRamp = 64,
  kPipe = 65,
  kCrackLeft = 66,
  kCrackRight = 67,
  kBaseball = 86,
  kGum = 87,
};
}  // namespace drive_demo

// The demo level of a level index 0..2: 4 columns of 5 x 10 cells, 60 + 4 x
// level rows, buildings outside (the right-hand column and the right road
// column turned round), the two road images, the landmarks at grid rows
// 4 to 6. A lane at x = 0 stays free of solid objects and potholes (ramps
// lie centred on it) and carries fruit, flowers and turbo boosters, so
// that holding Up finishes level 1, where the only damage is what the
// falcon drops; level 1 has no pigeons and no baseballs. Models are listed
// far to near, as the world keeps their order.
LvlLevel DriveDemoLevel(int level);

// The Drive effects, loops and voice lines the demo writes (not the shared
// ones).
const std::vector<std::string>& DriveDemoSounds();

// Seeds for the Drive level fuzz target: the three demo levels, one cut
// short, one whose pigeons face 7 and one with a tiny cell depth.
bool WriteDriveLvlFuzzSeeds(const std::filesystem::path& folder);

// Writes everything below root; false (and why, on standard error) when a
// file cannot be written.
bool WriteDriveDemo(const std::filesystem::path& root);

}  // namespace wtbuild
