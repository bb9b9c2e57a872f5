// Helpers the Balloon level writer shares with the Balloon art writer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild::balloon_art {

// "art\objects\ball_balloon_<colour><suffix>.qva" (colour 0-3: red, blue,
// green, yellow; suffix "", "_lit", "_deflate" or "_pop").
std::string BalloonPicture(int colour, const char* suffix);
// A one-frame picture with its top-left at the anchor, for tiles.
QvaAnimation Tile(const Picture& p);
// One cel per frame, each frame's picture at (celX, celY) from the anchor,
// bounds fitted; looped or played once. The other 2D games draw with it.
QvaAnimation Frames(const std::vector<Picture>& frames, int celX, int celY, bool loop);
// Writes the animation below root; says why on standard error when not.
bool WriteAnimation(const std::filesystem::path& root, const std::string& file, const QvaAnimation& a);
// A box filled and outlined with its caption in the middle.
Picture Labelled(int w, int h, Rgba fill, Rgba edge, const char* caption, Rgba ink);

}  // namespace wtbuild::balloon_art
