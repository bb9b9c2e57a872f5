// What the Roof level writer and tests share with the Roof art writer.
#pragma once

#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild::roof_art {

// The hero's poses in pose order, as the art's file names spell them.
extern const char* const kPoseNames[14];

struct PartArt {
  const char* name;  // "Ailerons" ... as the icons' file names spell them
  Rgba colour;
};
// The ten plane parts in icon order (bit i of the parts mask is part i).
extern const PartArt kParts[10];

struct FruitArt {
  const char* name;
  Rgba colour;
};
extern const FruitArt kFruit[7];
// The fruit picture for a value of points ("banana" ... "plum"), by the
// game's sound bands.
const char* FruitFor(float points);

// Where part icon i shows on the screen.
Box PartIconBox(int i);

}  // namespace wtbuild::roof_art
