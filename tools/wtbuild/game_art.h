// Pictures for the games' demo art: animations whose frames are builder
// pictures placed by their cel offset (the anchor is the animation's
// origin), captioned shapes drawn with the front end's paint helpers, dials
// with a needle, and tone or spoken sounds by file name. The 3D games'
// writers (the shared HUD and sounds, the Air and Drive data) build on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

// Play modes of the animations written here.
constexpr uint16_t kPlayOnce = 0;
constexpr uint16_t kPlayLoop = 1;

// An animation of the pictures, one cel a frame with its top-left corner at
// (x, y) from the anchor; transparent pixels stay see-through.
Bytes FramesAnimation(const std::vector<Picture>& frames, int x, int y, uint16_t playMode,
                      int32_t frameDuration = 33333);
// A picture covering `box` of the screen, for art drawn with its anchor at
// the screen's origin (the HUD, the sky, the pop-ups).
Bytes ScreenAnimation(const std::vector<Picture>& frames, const Box& box, uint16_t playMode = kPlayLoop);

enum class Shape { Box, Disc, Ring };
// A shape of the picture's size in `face` with a dark outline and the
// caption in the colour that reads best on it; the rest transparent.
Picture CaptionedShape(int w, int h, Shape shape, Rgba face, std::string_view caption,
                       int maxTextSize = 16);
// A half dial with a needle at step `step` of `steps` (0 points left, the
// last right) and a caption under it.
Picture DialPicture(int w, int h, int step, int steps, Rgba face, std::string_view caption);
void DrawLine(Picture& p, int x0, int y0, int x1, int y1, int thickness, Rgba c);
// A pick-up of diameter d: a disc with its name, gently pulsing (a
// highlight goes round it over the frames).
std::vector<Picture> PickupFrames(int d, Rgba face, const std::string& caption, int frames,
                                  int maxTextSize = 16);
// A tree: a trunk in the lower half and a round crown with the caption.
Picture TreePicture(int w, int h, Rgba leaves, const std::string& caption);

// A short tone whose pitch follows a hash of its name, so every effect
// sounds like itself.
Bytes EffectWav(std::string_view name, double seconds = 0.25);
// A looped engine hum.
Bytes HumWav(double seconds = 1.0);

// Writes game files below a root under their game names; after the first
// failure it writes nothing more (and says on standard error which file
// failed).
class GameFileWriter {
 public:
  explicit GameFileWriter(const std::filesystem::path& root) : root_(root) {}
  void Put(std::string_view gamePath, const Bytes& data);
  bool ok() const { return ok_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  const std::filesystem::path& root_;
  bool ok_ = true;
};

// "Sounds\Air\SFX\x.wav" -> "sounds/air/sfx/x.wav".
std::string GameFilePath(std::string_view gamePath);
// Writes bytes under the game's name for the file.
bool WriteGameFile(const std::filesystem::path& root, std::string_view gamePath, const Bytes& data);

}  // namespace wtbuild
