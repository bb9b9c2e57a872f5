/*
 * Draws the games' demo art in memory and packs it into animation bytes, and makes simple tones as
 * WAV bytes. Shapes, dials, pick-ups and trees come out as pictures; FramesAnimation turns a list
 * of them into one file's bytes. WriteGameFile then stores any such bytes under the game's own
 * name for the file, and GameFileWriter wraps it to stop at the first failure.
 */
#include "tools/wtbuild/game_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

namespace {

constexpr Rgba kOutline{24, 24, 32, 255};
constexpr Rgba kClear{0, 0, 0, 0};

Bytes CelImage(const Picture& p) {
  QwiOptions options;
  options.colourFormat = kQwi565;
  options.keyTransparent = false;  // only what is left transparent is see-through
  return WriteQwi(MakeQwi(p, options));
}

}  // namespace

Bytes FramesAnimation(const std::vector<Picture>& frames, int x, int y, uint16_t playMode,
                      int32_t frameDuration) {
  // Every cel gets the same offset, so frames of one size stay in register. FitBounds comes after
  // the loop because it needs all the cels in place.
  QvaAnimation a;
  a.playMode = playMode;
  a.frameDuration = frameDuration;
  for (const Picture& p : frames) {
    QvaFrame f;
    QvaCel cel;
    cel.x = x;
    cel.y = y;
    cel.image = CelImage(p);
    f.cels.push_back(std::move(cel));
    a.frames.push_back(std::move(f));
  }
  FitBounds(a);
  return WriteQva(a);
}

Bytes ScreenAnimation(const std::vector<Picture>& frames, const Box& box, uint16_t playMode) {
  // Only the box's corner is used here; the pictures must already be box.w by box.h to cover it.
  return FramesAnimation(frames, box.x, box.y, playMode);
}

Picture CaptionedShape(int w, int h, Shape shape, Rgba face, std::string_view caption,
                       int maxTextSize) {
  Picture p(w, h, kClear);
  const Box all{0, 0, w, h};
  switch (shape) {
    case Shape::Box:
      FillBox(p, all, face);
      OutlineBox(p, all, 2, kOutline);
      break;
    case Shape::Disc:
    case Shape::Ring: {
      // The outline disc goes down first and the face, 2 pixels smaller, leaves a rim. A 60 x 60
      // shape gets radii 30 and 28, and a ring adds a darker centre of radius 10, painted rather
      // than cut out.
      const int r = std::min(w, h) / 2;
      FillDisc(p, w / 2, h / 2, r, kOutline);
      FillDisc(p, w / 2, h / 2, r - 2, face);
      if (shape == Shape::Ring) FillDisc(p, w / 2, h / 2, r / 3, Darker(face));
      break;
    }
  }
  if (!caption.empty()) {
    // A box needs only enough margin to clear its outline; a round shape needs more, as the text
    // box's corners would otherwise stick out past the disc.
    const Box text = shape == Shape::Box ? all.Deflated(3) : all.Deflated(std::min(w, h) / 6);
    DrawCaption(p, text, caption, TextColourOn(face), maxTextSize);
  }
  return p;
}

void DrawLine(Picture& p, int x0, int y0, int x1, int y1, int thickness, Rgba c) {
  // Stepping along the longer axis puts the square stamps at most one pixel apart, so the line has
  // no gaps. When both ends coincide steps is 0, and the tests below avoid dividing by it.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    FillBox(p, Box{x - thickness / 2, y - thickness / 2, thickness, thickness}, c);
  }
}

Picture DialPicture(int w, int h, int step, int steps, Rgba face, std::string_view caption) {
  Picture p(w, h, kClear);
  const int captionH = h / 3;
  const int cx = w / 2;
  const int cy = h - captionH;
  // The radius fits both half the width and the height above the caption: 80 x 60 gives captionH
  // 20, cy 40 and r 39.
  const int r = std::min(w / 2, cy) - 1;
  FillDisc(p, cx, cy, r, kOutline);
  FillDisc(p, cx, cy, r - 2, face);
  // Only the upper half is the dial; the caption sits under it.
  FillBox(p, Box{0, cy + 1, w, h - cy - 1}, kClear);
  FillBox(p, Box{cx - r, cy - 1, 2 * r + 1, 2}, kOutline);
  const double pi = 3.14159265358979;
  // Step 0 gives pi (left) and the last step 0 (right); with 10 steps each is 20 degrees. The max
  // keeps a one-step dial from dividing by zero. Below, the sine is subtracted because y grows
  // downwards.
  const double angle = pi - pi * step / std::max(steps - 1, 1);
  const int nx = cx + static_cast<int>(std::lround(std::cos(angle) * (r - 4)));
  const int ny = cy - static_cast<int>(std::lround(std::sin(angle) * (r - 4)));
  DrawLine(p, cx, cy, nx, ny, 3, Rgba{200, 32, 32, 255});
  FillDisc(p, cx, cy, 3, kOutline);
  const Box text{0, cy + 1, w, h - cy - 1};
  // Painted after the needle and hub, so it covers the part of them that hangs below the base
  // line.
  FillBox(p, text, Darker(face));
  DrawCaption(p, text.Deflated(1), caption, TextColourOn(Darker(face)), 14);
  return p;
}

Bytes EffectWav(std::string_view name, double seconds) {
  const WavFormat mono;
  // One of 40 pitches, from 250 to 250 + 39 * 30 = 1420 Hz, each rising by half.
  const double freq = 250.0 + static_cast<double>(TextHash(name) % 40) * 30.0;
  return WavFile(mono, ChirpPcm(mono, freq, freq * 1.5, seconds, 0.5));
}

Bytes HumWav(double seconds) {
  const WavFormat mono;
  // One second holds 110 whole cycles, so the end meets the start when looped; another length
  // should also give a whole number, as 0.5 s gives 55.
  return WavFile(mono, PcmTone(mono, 110.0, 0.25, seconds));
}

std::string GameFilePath(std::string_view gamePath) { return WrittenPath(gamePath); }

bool WriteGameFile(const std::filesystem::path& root, std::string_view gamePath, const Bytes& data) {
  return WriteFile(root, GameFilePath(gamePath), data);
}

std::vector<Picture> PickupFrames(int d, Rgba face, const std::string& caption, int frames, int maxTextSize) {
  std::vector<Picture> out;
  for (int i = 0; i < frames; ++i) {
    Picture p = CaptionedShape(d, d, Shape::Disc, face, caption, maxTextSize);
    const double a = 6.2831853 * i / frames;
    // The highlight circles at a third of the diameter: d = 42 gives an orbit of 14 and a spot of
    // radius 3. The last frame stops one step short of a full turn, so a loop shows no position
    // twice.
    FillDisc(p, d / 2 + static_cast<int>(std::lround(std::cos(a) * d / 3)),
             d / 2 + static_cast<int>(std::lround(std::sin(a) * d / 3)), d / 14, Brighter(Brighter(face)));
    out.push_back(std::move(p));
  }
  return out;
}

Picture TreePicture(int w, int h, Rgba leaves, const std::string& caption) {
  Picture p(w, h, kClear);
  const Rgba bark{112, 72, 40, 255};
  // The trunk is drawn first so the crown hides its top. At 60 x 120 the trunk starts at y 60 and
  // the crown reaches down to 69; a much narrower picture would leave a gap between them.
  FillBox(p, Box{w / 2 - w / 10, h / 2, w / 5, h / 2}, bark);
  FillDisc(p, w / 2, h / 3, w / 2 - 1, Darker(leaves));
  FillDisc(p, w / 2, h / 3, w / 2 - 4, leaves);
  DrawCaption(p, Box{w / 8, h / 6, w * 3 / 4, h / 3}, caption, TextColourOn(leaves), 18);
  return p;
}

void GameFileWriter::Put(std::string_view gamePath, const Bytes& data) {
  if (ok_ && !WriteGameFile(root_, gamePath, data)) {
    std::fprintf(stderr, "wtbuild: cannot write %s\n", GameFilePath(gamePath).c_str());
    ok_ = false;
  }
}

}  // namespace wtbuild
