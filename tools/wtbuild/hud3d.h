// The head-up display the Air and Drive screens share, under the 640 x 380
// 3D view of the 640 x 480 picture: the bottom panel, Home and Help with
// their highlighted and pressed looks, the health icon and the health bar
// (three frames: good, medium, bad), the points and timer frames with
// their text boxes, the speed needle (10 frames) and the track needle (12
// frames). Every picture is drawn with its anchor at the screen's origin,
// so its cel offset is its place on the screen; nothing reaches into the
// view above y 380. Also the 25 sounds both games load first: fruit and
// health effects as tones, the praise and commiseration lines spoken.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

struct HudPiece {
  const char* gamePath;  // as the screens name it
  Box box;               // on the 640 x 480 screen
};

// The boxes of the pieces, for the writer and for tests that click Home or
// Help or read the bar.
namespace hud3d {
constexpr int kViewBottom = 380;
constexpr Box kPanel{0, 380, 640, 100};
constexpr Box kHome{10, 395, 70, 70};
constexpr Box kHelp{560, 395, 70, 70};
constexpr Box kHealthIcon{92, 388, 44, 44};
constexpr Box kHealthBar{140, 398, 150, 24};
constexpr Box kSpeedNeedle{92, 436, 96, 40};
constexpr Box kProgressNeedle{194, 436, 96, 40};
constexpr Box kPoints{300, 388, 120, 24};
constexpr Box kPointsText{300, 414, 120, 30};
constexpr Box kTimer{430, 388, 120, 24};
constexpr Box kTimerText{430, 414, 120, 30};
// The bar's frames, good to bad.
constexpr Rgba kBarColours[3] = {{72, 200, 72, 255}, {232, 200, 48, 255}, {224, 64, 48, 255}};
constexpr Rgba kPanelColour{40, 48, 88, 255};
}  // namespace hud3d

// A health icon: a disc with the pilot's name, in the icon's box.
std::vector<uint8_t> HudHealthIcon(const char* name, Rgba face);

// Writes every HUD picture below root ("art/drive/ui*.qva").
bool WriteHud3D(const std::filesystem::path& root);

// The 25 shared sounds, in the order the screens load them.
const std::vector<std::string>& Shared3DSounds();
// Writes them below root.
bool WriteShared3DSounds(const std::filesystem::path& root);

}  // namespace wtbuild
