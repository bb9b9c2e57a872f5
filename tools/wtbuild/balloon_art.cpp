// The Balloon game's pictures: hero poses, level objects, glows, the 2D
// games' HUD and the level's tiles. Every picture is drawn from simple
// shapes with a caption that says what it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

// Paints captioned pictures on transparent canvases, packs them as animations and writes them
// below a root folder. The writers build lists of frames, Anim turns a list into an animation with
// one shared offset, and Put writes it and reports a failure. WriteBalloonArt runs the hero,
// balloon, object and HUD writers in turn and stops at the first that fails, leaving earlier files
// in place. The hero tables and ParachuteFrom share one pose index, so a pose must keep its place
// in them together. The balloon_art functions at the end lend the same helpers to other source
// files.
const std::array<int, 10> kBalloonPoseFrames = {4, 4, 6, 6, 10, 6, 6, 6, 6, 8};

namespace {

// Canvases start in this colour, so whatever a drawing leaves unpainted stays see-through.
constexpr Rgba kClear{0, 0, 0, 0};

// --- animations ------------------------------------------------------------------

Bytes Image(const Picture& p) {
  QwiOptions options;
  options.colourFormat = kQwi565;
  options.keyTransparent = false;  // alpha 0 is transparent by itself
  return WriteQwi(MakeQwi(p, options));
}

// One cel per frame, every frame's picture at (celX, celY) from the anchor.
QvaAnimation Anim(const std::vector<Picture>& frames, int celX, int celY, bool loop) {
  // celX and celY are the negated position of the anchor inside the picture: the hero's hands at
  // pixel (32, 70) give (-32, -70). One offset serves the whole list, so the frames of an
  // animation should share a canvas size and anchor.
  QvaAnimation a;
  for (const Picture& f : frames) {
    QvaCel cel;
    cel.x = celX;
    cel.y = celY;
    cel.name = "cel";
    cel.image = Image(f);
    a.frames.push_back(QvaFrame{{cel}});
  }
  a.playMode = loop ? 1 : 0;
  // The bounds are fitted from the cels, so this has to follow the loop that adds the frames.
  FitBounds(a);
  return a;
}

// The message is printed here, so callers just pass the false on and end their own work.
bool Put(const std::filesystem::path& root, const std::string& file, const QvaAnimation& a) {
  if (WriteFile(root, file, WriteQva(a))) return true;
  std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / file).c_str());
  return false;
}

// Weighted average per channel in whole numbers, rounded down; percentB must lie in 0 to 100.
// Mixing red 230 with 255 at 40 percent gives (230 * 60 + 255 * 40) / 100 = 240. The alpha of both
// inputs is ignored and the result is opaque.
Rgba Mix(Rgba a, Rgba b, int percentB) {
  auto m = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * (100 - percentB) + y * percentB) / 100); };
  return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// Frame-progress dots along the bottom: frame i shows i + 1 dots.
void Dots(Picture& p, int x, int y, int frame, Rgba c) {
  // Dots are 3 wide and 5 apart. The longest hero pose has 10 frames, so from x = 4 its last dot
  // ends before column 52, inside the 64 pixel canvas.
  for (int i = 0; i <= frame; ++i) FillBox(p, Box{x + i * 5, y, 3, 3}, c);
}

// --- the hero ----------------------------------------------------------------------

constexpr Rgba kPoseColours[10] = {
    {240, 120, 0, 255},  {0, 150, 150, 255}, {220, 30, 30, 255},  {140, 60, 200, 255},
    {210, 40, 160, 255}, {40, 170, 60, 255}, {0, 180, 230, 255},  {150, 150, 20, 255},
    {120, 120, 120, 255}, {130, 0, 0, 255}};
// These titles are both the captions on the figure and, in lower case, part of the file names.
// Changing one renames the pose's two files, and the level writer's marker object names the
// left-facing Rising file by a fixed path.
constexpr const char* kPoseTitles[10] = {"Rising",    "FallOpen",  "FallPop",  "Lunge",    "LungeFall",
                                         "LungeGrab", "LungeOpen", "GrabOpen", "OpenMiss", "EndGame"};

// The poses with a parachute over the hero, and from which frame it is open.
int ParachuteFrom(int pose) {
  // Returns the first frame with an open parachute, or -1 for a pose that has none.
  switch (pose) {
    case 1: return 0;  // FallOpen
    case 2: return 2;  // FallPop opens at frame 2
    case 6: return 2;  // LungeOpen
    case 7: return 0;  // GrabOpen
    case 8: return 0;  // OpenMiss
    default: return -1;
  }
}

// 64 x 136 pixels, anchor (the hands) at (32, 70): a parachute may fill the
// part above the anchor, the figure hangs below it. The body's lower part is
// solid pose colour, so a picture check can find the hero.
Picture HeroFrame(int pose, bool right, int frame) {
  Picture p(64, 136, kClear);
  const Rgba body = kPoseColours[pose];
  const Rgba skin{250, 210, 170, 255};
  const Rgba dark{30, 30, 40, 255};
  const int ax = 32, ay = 70;
  const int chute = ParachuteFrom(pose);
  // The test for -1 must stay: without it each frame number would pass frame >= chute, and poses
  // without a parachute would get one.
  if (chute >= 0 && frame >= chute) {
    const Rgba canopy{250, 250, 250, 255};
    for (int y = 0; y < 26; ++y) {
      // The half width follows a parabola: 30 - 625 / 30 = 10 in the top row and 30 in the bottom
      // row, so the dome widens from 20 to 60 pixels.
      const int half = 30 - (25 - y) * (25 - y) / 30;
      FillBox(p, Box{ax - half, 8 + y, 2 * half, 1}, canopy);
    }
    DrawCaption(p, Box{4, 14, 56, 14}, "chute", dark, 10);
    for (int i = 0; i < 34; ++i) {
      // The two cords start in row 34, right below the canopy, and move inward 26 pixels over 34
      // rows. They end in row 67 at columns 29 and 35, just above the hands at (32, 70).
      FillBox(p, Box{ax - 28 + i * 26 / 34, 34 + i, 1, 1}, dark);
      FillBox(p, Box{ax + 28 - i * 26 / 34, 34 + i, 1, 1}, dark);
    }
  }
  // Arms up to the hands; a reach stretches them with the frames.
  const int reach = pose == 7 ? std::min(frame, 4) * 3 : 0;
  // The box grows upward while its lower end stays at ay + 18, so the arms stay joined to the
  // body. In GrabOpen the reach is 0, 3, 6, 9, 12 in frames 0 to 4 and holds at 12 in frame 5.
  FillBox(p, Box{ax - 12, ay - reach, 4, 18 + reach}, skin);
  FillBox(p, Box{ax + 8, ay - reach, 4, 18 + reach}, skin);
  FillDisc(p, ax, ay + 16, 9, skin);
  // Eyes and nose toward the facing.
  const int look = right ? 4 : -4;
  FillBox(p, Box{ax + look - 1, ay + 13, 3, 3}, dark);
  // The extra -2 makes the left nose an exact mirror image: columns 40 to 42 when facing right, 22
  // to 24 when facing left, around the centre at 32.
  FillBox(p, Box{ax + look * 2 + (right ? 0 : -2), ay + 17, 3, 2}, dark);
  FillBox(p, Box{2, ay + 26, 60, 36}, body);
  OutlineBox(p, Box{2, ay + 26, 60, 36}, 1, dark);
  DrawCaption(p, Box{3, ay + 27, 58, 14}, kPoseTitles[pose], Rgba{255, 255, 255, 255}, 10);
  DrawCaption(p, Box{3, ay + 40, 58, 9}, right ? "right >" : "< left", Rgba{255, 255, 255, 255}, 8);
  Dots(p, 4, ay + 56, frame, Rgba{255, 255, 255, 255});
  // The feet start at row 132 and are 4 high, which fills the 136 pixel canvas to its last row. A
  // taller body needs a taller canvas.
  FillBox(p, Box{ax - 12, ay + 62, 8, 4}, dark);
  FillBox(p, Box{ax + 4, ay + 62, 8, 4}, dark);
  return p;
}

// Writes two files per pose, left before right, 20 in all. The frame count comes from
// kBalloonPoseFrames, which the header also shows to other code.
bool WriteHero(const std::filesystem::path& root) {
  for (int pose = 0; pose < 10; ++pose) {
    for (bool right : {false, true}) {
      std::vector<Picture> frames;
      for (int f = 0; f < kBalloonPoseFrames[pose]; ++f) frames.push_back(HeroFrame(pose, right, f));
      // Rising, FallOpen and EndGame loop; the others are played once.
      const bool loop = pose == 0 || pose == 1 || pose == 9;
      std::string name = std::string("art/wendel/ball_wendel_") + kPoseTitles[pose] + (right ? "r" : "l") + ".qva";
      // The whole path is lowered, so FallOpen facing right becomes
      // "art/wendel/ball_wendel_fallopenr.qva". The lambda takes unsigned char because tolower is
      // undefined for negative values.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (!Put(root, name, Anim(frames, -32, -70, loop))) return false;
    }
  }
  return true;
}

// --- level objects ------------------------------------------------------------------

constexpr Rgba kBalloonColours[4] = {{230, 40, 50, 255}, {40, 90, 230, 255}, {40, 180, 70, 255}, {240, 200, 30, 255}};
// Same order as kBalloonColours and as the colour number of a BalloonThing. WriteBalloons names
// its files from this table and BalloonPicture builds the stored paths from it, so the two stay in
// step.
constexpr const char* kBalloonNames[4] = {"red", "blue", "green", "yellow"};

// 48 x 72, anchor at the bottom middle (the string's end): the balloon
// lies wholly above its anchor line.
Picture BalloonFrame(Rgba colour, int radius, int cy, int frame, const char* caption, Rgba ring) {
  // cy is the balloon's centre row and ring an optional halo, left out when its alpha is 0. The
  // halo is painted first so that the balloon covers its middle.
  Picture p(48, 72, kClear);
  const Rgba string{60, 60, 60, 255};
  if (ring.a != 0) FillDisc(p, 24, cy, radius + 3, ring);
  if (radius > 0) FillDisc(p, 24, cy, radius, colour);
  FillDisc(p, 24 - radius / 3, cy - radius / 3 + (frame & 1), std::max(1, radius / 5), Rgba{255, 255, 255, 255});
  // The string fills the rows from the balloon's lower edge to the bottom of the canvas. At radius
  // 20 and centre 24 it is 28 long; at radius 6 and centre 45 it is 21, so it still ends at the
  // anchor as the balloon shrinks.
  FillBox(p, Box{23, cy + radius, 2, 72 - cy - radius}, string);
  // Below radius 14 the caption is dropped for want of room: the deflating balloon has radii 20,
  // 18, 16, 14 and so on, and is labelled in its first four frames.
  if (caption && radius >= 14) DrawCaption(p, Box{4, cy - 6, 40, 12}, caption, Rgba{255, 255, 255, 255}, 10);
  return p;
}

bool WriteBalloons(const std::filesystem::path& root) {
  for (int i = 0; i < 4; ++i) {
    const Rgba c = kBalloonColours[i];
    const std::string stem = std::string("art/objects/ball_balloon_") + kBalloonNames[i];
    const Rgba none{0, 0, 0, 0};
    const Rgba glow{255, 250, 150, 255};
    std::vector<Picture> normal = {BalloonFrame(c, 20, 24, 0, "air", none), BalloonFrame(c, 20, 25, 1, "air", none)};
    std::vector<Picture> lit;
    for (int f = 0; f < 4; ++f) lit.push_back(BalloonFrame(Mix(c, glow, 40 + 10 * f), 20, 24, f, "lit", glow));
    std::vector<Picture> deflate;
    for (int f = 0; f < 8; ++f) deflate.push_back(BalloonFrame(c, 20 - f * 2, 24 + f * 3, f, "air", none));
    std::vector<Picture> pop;
    for (int f = 0; f < 6; ++f) {
      Picture p(48, 72, kClear);
      // Eight dots fly outward, 45 degrees apart (0.785398 radians). The ring grows from 6 to 21
      // pixels, which with dots of radius 3 about fills the 48 pixel width.
      const int r = 6 + f * 3;
      for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398;
        FillDisc(p, 24 + static_cast<int>(r * std::cos(a)), 24 + static_cast<int>(r * std::sin(a)), 3, c);
      }
      if (f < 3) DrawCaption(p, Box{4, 18, 40, 12}, "POP", Rgba{20, 20, 20, 255}, 10);
      pop.push_back(p);
    }
    // The four animations share the canvas size and offset, so swapping one for another does not
    // move the balloon.
    if (!Put(root, stem + ".qva", Anim(normal, -24, -72, true)) ||
        !Put(root, stem + "_lit.qva", Anim(lit, -24, -72, true)) ||
        !Put(root, stem + "_deflate.qva", Anim(deflate, -24, -72, false)) ||
        !Put(root, stem + "_pop.qva", Anim(pop, -24, -72, false))) {
      return false;
    }
  }
  return true;
}

Picture Labelled(int w, int h, Rgba fill, Rgba edge, const char* caption, Rgba ink) {
  Picture p(w, h, kClear);
  FillBox(p, Box{0, 0, w, h}, fill);
  OutlineBox(p, Box{0, 0, w, h}, 2, edge);
  DrawCaption(p, Box{2, 2, w - 4, h - 4}, caption, ink, 14);
  return p;
}

bool WriteObjects(const std::filesystem::path& root) {
  const Rgba ink{255, 255, 255, 255};
  const Rgba black{20, 20, 20, 255};
  // A flower pot under 87 pixels wide, a paint can of 87 and more.
  Picture pot(40, 40, kClear);
  // The pot's canvas is 40 pixels wide and the can's 92, on either side of the 87 that tells them
  // apart. Keep them there when redrawing.
  FillBox(pot, Box{6, 16, 28, 24}, Rgba{190, 90, 40, 255});
  FillDisc(pot, 20, 9, 7, Rgba{240, 80, 160, 255});
  DrawCaption(pot, Box{6, 20, 28, 14}, "POT", ink, 11);
  Picture can = Labelled(92, 60, Rgba{90, 90, 200, 255}, black, "PAINT", ink);
  // The rug: 32 frames; out of the window and shaken in frames 23-29.
  std::vector<Picture> rug;
  for (int f = 0; f < 32; ++f) {
    Picture p(160, 96, kClear);
    FillBox(p, Box{40, 0, 80, 40}, Rgba{90, 60, 40, 255});
    FillBox(p, Box{48, 6, 64, 30}, Rgba{40, 40, 70, 255});
    const bool out = f >= 23 && f <= 29;
    if (out) {
      // The cloth swings between x = 4 and x = 12. At 144 wide it reaches column 156 at most,
      // within the 160 pixel canvas.
      const int wave = (f & 1) ? 4 : -4;
      FillBox(p, Box{8 + wave, 36, 144, 56}, Rgba{200, 40, 60, 255});
      DrawCaption(p, Box{8, 50, 144, 24}, "RUG!", ink, 18);
    } else {
      FillBox(p, Box{52, 30, 56, 10}, Rgba{200, 40, 60, 255});
      // Frames 6 to 22 warn with "shake" before the rug comes out; frames 0 to 5 and 30 to 31 say
      // "rug".
      DrawCaption(p, Box{40, 0, 80, 14}, f >= 6 && f < 23 ? "shake" : "rug", ink, 11);
    }
    Dots(p, 4, 4, f % 8, ink);
    rug.push_back(p);
  }
  // Pigeons: 12 frames; pecking in frames 4-10.
  std::vector<Picture> pigeons;
  for (int f = 0; f < 12; ++f) {
    Picture p(120, 48, kClear);
    FillBox(p, Box{0, 36, 120, 12}, Rgba{150, 150, 150, 255});
    const bool peck = f >= 4 && f <= 10;
    for (int k = 0; k < 3; ++k) {
      const int x = 20 + k * 40;
      FillDisc(p, x, 24, 10, Rgba{110, 110, 140, 255});
      // Pecking moves the head from up beside the body to low in front of it, 4 pixels forward and
      // 16 down.
      FillDisc(p, x + (peck ? 10 : 6), peck ? 30 : 14, 5, Rgba{90, 90, 120, 255});
    }
    DrawCaption(p, Box{0, 0, 120, 12}, peck ? "PECK!" : "pigeons", black, 11);
    pigeons.push_back(p);
  }
  // An antenna that always hurts.
  Picture antenna(40, 100, kClear);
  FillBox(antenna, Box{18, 0, 4, 100}, Rgba{80, 80, 80, 255});
  for (int k = 0; k < 4; ++k) FillBox(antenna, Box{4, 10 + k * 20, 32, 3}, Rgba{80, 80, 80, 255});
  DrawCaption(antenna, Box{0, 84, 40, 14}, "ZAP", Rgba{220, 0, 0, 255}, 11);
  // The bee and the firefly.
  std::vector<Picture> bee;
  for (int f = 0; f < 2; ++f) {
    Picture p(36, 28, kClear);
    FillBox(p, Box{6, 10, 24, 14}, Rgba{240, 200, 0, 255});
    for (int k = 0; k < 3; ++k) FillBox(p, Box{10 + k * 7, 10, 3, 14}, black);
    FillBox(p, Box{10, f ? 0 : 4, 14, 7}, Rgba{220, 230, 255, 255});
    DrawCaption(p, Box{0, 18, 36, 10}, "bee", black, 8);
    bee.push_back(p);
  }
  std::vector<Picture> firefly;
  for (int f = 0; f < 3; ++f) {
    Picture p(20, 16, kClear);
    FillDisc(p, 10, 8, 5, Rgba{60, 60, 40, 255});
    FillDisc(p, 10, 11, 3 + (f == 1 ? 1 : 0), Rgba{200, 255, 80, 255});
    firefly.push_back(p);
  }
  // The glows, a quarter shifted toward the firefly's facing.
  auto glow = [&](bool right) {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) {
      Picture p(64, 64, kClear);
      // The radius alternates between 22 and 25. With the centre 4 pixels off the middle, the
      // larger disc still fits the 64 pixel canvas on both sides.
      FillDisc(p, right ? 36 : 28, 32, 22 + f % 2 * 3, Rgba{255, 250, 120, 255});
      DrawCaption(p, Box{8, 26, 48, 12}, "glow", Rgba{120, 100, 0, 255}, 10);
      frames.push_back(p);
    }
    return Anim(frames, -32, -32, true);
  };
  // The fan blows upward from its top.
  std::vector<Picture> fan;
  for (int f = 0; f < 3; ++f) {
    Picture p(72, 48, kClear);
    FillBox(p, Box{0, 0, 72, 48}, Rgba{170, 170, 180, 255});
    OutlineBox(p, Box{0, 0, 72, 48}, 2, black);
    // The remainder wraps a bar back to the left: in frame 2 the third bar is at (44 + 14) % 56 =
    // 2. Offsets stay below 56, so no bar leaves the housing.
    for (int k = 0; k < 3; ++k) FillBox(p, Box{8 + ((k * 22 + f * 7) % 56), 6, 6, 36}, Rgba{60, 60, 70, 255});
    DrawCaption(p, Box{0, 14, 72, 20}, "FAN", Rgba{0, 0, 120, 255}, 14);
    fan.push_back(p);
  }
  // The offsets set where an object's position lies in its picture: the bottom middle for pot,
  // can, pigeons and antenna, the centre for bee, firefly and glows, the window's lower edge for
  // the rug, and the top edge for the fan.
  return Put(root, "art/objects/ball_flowerpot.qva", Anim({pot}, -20, -40, false)) &&
         Put(root, "art/objects/ball_paintcan.qva", Anim({can}, -46, -60, false)) &&
         Put(root, "art/objects/ball_rug.qva", Anim(rug, -80, -40, false)) &&
         Put(root, "art/objects/ball_pigeons.qva", Anim(pigeons, -60, -48, false)) &&
         Put(root, "art/objects/ball_antenna.qva", Anim({antenna}, -20, -100, true)) &&
         Put(root, "art/objects/ball_bee.qva", Anim(bee, -18, -14, true)) &&
         Put(root, "art/objects/ball_firefly.qva", Anim(firefly, -10, -8, true)) &&
         Put(root, "art/objects/ball_firefly_glowquartr_01.qva", glow(true)) &&
         Put(root, "art/objects/ball_firefly_glowquartl_01.qva", glow(false)) &&
         Put(root, "art/objects/ball_fan.qva", Anim(fan, -36, 0, true));
}

}  // namespace

bool WriteBalloonArt(const std::filesystem::path& root) {
  return WriteHero(root) && WriteBalloons(root) && WriteObjects(root) && WriteTileGameHud(root);
}

bool WriteTileGameHud(const std::filesystem::path& root) {
  const Rgba ink{255, 255, 255, 255};
  const Rgba black{20, 20, 20, 255};
  // The pictures carry their screen places: each cel is drawn at its offset
  // from the widget's anchor at (0, 0).
  const Box b = kTileHudHome;
  // Writes three pictures of one button: plain, "over" 35 percent lighter with a yellow edge, and
  // "down" 30 percent darker. Size and place are the same, so a change of state does not shift it.
  auto button = [&](const char* stem, const char* caption, int x, Rgba face) {
    const std::string s = std::string("art/menu/") + stem;
    const Picture normal = Labelled(b.w, b.h, face, black, caption, ink);
    const Picture over = Labelled(b.w, b.h, Mix(face, Rgba{255, 255, 255, 255}, 35), Rgba{255, 230, 0, 255}, caption, black);
    const Picture down = Labelled(b.w, b.h, Mix(face, Rgba{0, 0, 0, 255}, 30), black, caption, ink);
    return Put(root, s + ".qva", Anim({normal}, x, b.y, false)) &&
           Put(root, s + "over.qva", Anim({over}, x, b.y, false)) &&
           Put(root, s + "down.qva", Anim({down}, x, b.y, false));
  };
  Picture points(196, 56, kClear);
  FillBox(points, Box{0, 0, 196, 56}, Rgba{250, 240, 200, 255});
  OutlineBox(points, Box{0, 0, 196, 56}, 3, black);
  DrawCaption(points, Box{8, 4, 80, 14}, "POINTS", black, 12);
  Picture time(196, 56, kClear);
  FillBox(time, Box{0, 0, 196, 56}, Rgba{200, 230, 250, 255});
  OutlineBox(time, Box{0, 0, 196, 56}, 3, black);
  DrawCaption(time, Box{8, 4, 80, 14}, "TIME", black, 12);
  Picture frame(276, 28, kClear);
  FillBox(frame, Box{0, 0, 70, 28}, Rgba{40, 40, 40, 255});
  DrawCaption(frame, Box{2, 2, 66, 24}, "HEALTH", ink, 12);
  OutlineBox(frame, Box{74, 0, 197, 28}, 3, Rgba{40, 40, 40, 255});
  // The three bars differ in colour and caption alone. Their place (342, 554) is 74 right of and 6
  // below the health frame's (268, 548), so move the bars and the frame together.
  auto bar = [&](Rgba c, const char* caption) {
    Picture p(185, 16, kClear);
    FillBox(p, Box{0, 0, 185, 16}, c);
    DrawCaption(p, Box{0, 1, 185, 14}, caption, black, 11);
    return Anim({p}, 342, 554, false);
  };
  return button("ballhome", "HOME", b.x, Rgba{200, 60, 40, 255}) &&
         button("ballhelp", "HELP", b.Right() + 8, Rgba{40, 120, 200, 255}) &&
         Put(root, "art/menu/ballpoint.qva", Anim({points}, 592, 8, false)) &&
         Put(root, "art/menu/balltime.qva", Anim({time}, 592, 68, false)) &&
         Put(root, "art/menu/health.qva", Anim({frame}, 268, 548, false)) &&
         Put(root, "art/menu/healthgood.qva", bar(Rgba{60, 200, 60, 255}, "good")) &&
         Put(root, "art/menu/healthmed.qva", bar(Rgba{240, 200, 40, 255}, "careful")) &&
         Put(root, "art/menu/healthbad.qva", bar(Rgba{230, 50, 40, 255}, "danger"));
}

namespace balloon_art {

std::string BalloonPicture(int colour, const char* suffix) {
  // The mask keeps the index inside the table: 5 gives 1, blue. Backslashes are used because the
  // path is stored inside object files, not opened here.
  return std::string("art\\objects\\ball_balloon_") + kBalloonNames[colour & 3] + suffix + ".qva";
}

QvaAnimation Tile(const Picture& p) { return Anim({p}, 0, 0, false); }

QvaAnimation Frames(const std::vector<Picture>& frames, int celX, int celY, bool loop) {
  return Anim(frames, celX, celY, loop);
}

bool WriteAnimation(const std::filesystem::path& root, const std::string& file, const QvaAnimation& a) {
  return Put(root, file, a);
}

Picture Labelled(int w, int h, Rgba fill, Rgba edge, const char* caption, Rgba ink) {
  // The wtbuild:: prefix is needed: a plain Labelled would find this very function and call itself
  // without end.
  return wtbuild::Labelled(w, h, fill, edge, caption, ink);
}


}  // namespace balloon_art

}  // namespace wtbuild
