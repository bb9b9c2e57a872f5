// Helpers the Balloon level writer shares with the Balloon art writer.
#pragma once

#include <string>
#include <string_view>

#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild::balloon_art {

// "art\objects\ball_balloon_<colour><suffix>.qva" (colour 0-3: red, blue,
// green, yellow; suffix "", "_lit", "_deflate" or "_pop").
std::string BalloonPicture(int colour, const char* suffix);
// A one-frame picture with its top-left at the anchor, for tiles.
QvaAnimation Tile(const Picture& p);
void FillRect(Picture& p, int x, int y, int w, int h, Rgba c);
// The text centred in the box at the largest size up to maxSize that fits.
void CaptionIn(Picture& p, int x, int y, int w, int h, std::string_view text, Rgba c, int maxSize);

}  // namespace wtbuild::balloon_art
