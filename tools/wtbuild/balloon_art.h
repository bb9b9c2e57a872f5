// Helpers the Balloon level writer shares with the Balloon art writer.
#pragma once

#include <string>

#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild::balloon_art {

// "art\objects\ball_balloon_<colour><suffix>.qva" (colour 0-3: red, blue,
// green, yellow; suffix "", "_lit", "_deflate" or "_pop").
std::string BalloonPicture(int colour, const char* suffix);
// A one-frame picture with its top-left at the anchor, for tiles.
QvaAnimation Tile(const Picture& p);

}  // namespace wtbuild::balloon_art
