// The Roof game's pictures: the skateboard hero, the falcon, the
// machinery, the plane with its parts, fruit and health, the part icons of
// the HUD and the tiles of the roofs and the sky. Every picture is drawn
// from simple shapes with a caption that says what it is.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/roof_art.h"
#include "tools/wtbuild/roof_data.h"

namespace wtbuild {

namespace {

using balloon_art::Frames;
using balloon_art::Labelled;
using balloon_art::WriteAnimation;

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{255, 255, 255, 255};
constexpr Rgba kBlack{20, 20, 20, 255};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Frame-progress dots: frame i shows i + 1 dots (at most ten a row).
void Dots(Picture& p, int x, int y, int frame, Rgba c) {
  for (int i = 0; i <= frame; ++i) FillBox(p, Box{x + (i % 10) * 5, y + (i / 10) * 5, 3, 3}, c);
}

QvaAnimation Timed(QvaAnimation a, int updatesPerFrame) {
  a.frameDuration = 33333 * updatesPerFrame;
  return a;
}

// --- the hero ----------------------------------------------------------------------

struct PoseArt {
  int frames;
  bool loop;
  Rgba colour;
};

// Pose order: Roll, Stand, Start, DuckD, RolDukD, RolDklp, RolDukU, JmpSt,
// JmpAir, JmpLnd, RolFal, StdFal, Stop, NeutA.
constexpr PoseArt kPoses[14] = {
    {4, true, {230, 110, 20, 255}},  {4, true, {0, 140, 150, 255}},    {4, false, {200, 40, 40, 255}},
    {6, false, {130, 60, 190, 255}}, {4, false, {200, 50, 150, 255}},  {4, true, {40, 150, 60, 255}},
    {4, false, {0, 160, 220, 255}},  {3, false, {150, 140, 20, 255}},  {10, false, {60, 90, 200, 255}},
    {4, false, {120, 80, 40, 255}},  {8, false, {120, 120, 120, 255}}, {8, false, {90, 0, 0, 255}},
    {4, false, {210, 150, 0, 255}},  {20, false, {0, 110, 80, 255}},
};

// How far the head and the top of the body sink: ducking down, ducked,
// getting up.
int Drop(int pose, int frame) {
  switch (pose) {
    case 3:
    case 4: return std::min(frame, 4) * 8;
    case 5: return 32;
    case 6: return std::max(0, 3 - frame) * 8;
    default: return 0;
  }
}

// 80 x 128 pixels, anchor (the feet) at the bottom middle. Rows 80-99 of
// the body are solid pose colour in every pose, so a picture check finds
// the hero there.
Picture HeroFrame(int pose, bool right, int frame) {
  Picture p(80, 128, kClear);
  const Rgba body = kPoses[pose].colour;
  const Rgba skin{250, 210, 170, 255};
  const int drop = Drop(pose, frame);
  const int head = 18 + drop;
  FillDisc(p, 40, head, 14, skin);
  const int look = right ? 6 : -6;
  FillBox(p, Box{40 + look - 1, head - 3, 3, 3}, kBlack);
  FillBox(p, Box{40 + look * 2 + (right ? 0 : -2), head + 3, 3, 2}, kBlack);
  const int torsoTop = 34 + drop;
  FillBox(p, Box{10, torsoTop, 60, 100 - torsoTop}, body);
  FillBox(p, Box{10, 80, 60, 20}, body);
  OutlineBox(p, Box{10, torsoTop, 60, 100 - torsoTop}, 1, kBlack);
  std::string title = roof_art::kPoseNames[pose];
  DrawCaption(p, Box{11, torsoTop + 2, 58, 14}, title, kInk, 11);
  DrawCaption(p, Box{11, torsoTop + 16, 58, 10}, right ? "right >" : "< left", kInk, 9);
  Dots(p, 14, torsoTop + 28, frame, kInk);
  FillBox(p, Box{36, 80, 8, 20}, body);
  // Legs, and the board with its wheels.
  FillBox(p, Box{22, 100, 12, 14}, Rgba{40, 50, 120, 255});
  FillBox(p, Box{46, 100, 12, 14}, Rgba{40, 50, 120, 255});
  FillBox(p, Box{4, 114, 72, 7}, Rgba{150, 90, 40, 255});
  FillDisc(p, 16, 124, 4, kBlack);
  FillDisc(p, 64, 124, 4, kBlack);
  return p;
}

bool WriteHero(const std::filesystem::path& root) {
  for (int pose = 0; pose < 14; ++pose) {
    for (bool right : {false, true}) {
      std::vector<Picture> frames;
      for (int f = 0; f < kPoses[pose].frames; ++f) frames.push_back(HeroFrame(pose, right, f));
      const std::string name =
          Lower(std::string("art/wendel/roof_wenskt_") + roof_art::kPoseNames[pose] + (right ? "r" : "l") + ".qva");
      if (!WriteAnimation(root, name, Frames(frames, -40, -128, kPoses[pose].loop))) return false;
    }
  }
  return true;
}

// --- the falcon --------------------------------------------------------------------

constexpr Rgba kFalconBrown{110, 70, 40, 255};
constexpr Rgba kFalconWing{80, 50, 30, 255};

// A falcon seen from the side, w wide, its wings up or down.
void DrawFalcon(Picture& p, int x, int y, int w, bool wingsUp, const char* caption) {
  const int h = w / 2;
  FillBox(p, Box{x, y + h / 3, w, h / 3}, kFalconBrown);
  FillDisc(p, x + w - h / 4, y + h / 3, std::max(2, h / 5), kFalconBrown);
  FillBox(p, Box{x + w, y + h / 3, std::max(2, w / 12), std::max(2, h / 8)}, Rgba{240, 190, 40, 255});
  const int wy = wingsUp ? y : y + h / 2;
  FillBox(p, Box{x + w / 4, wy, w / 2, h / 3}, kFalconWing);
  if (caption) DrawCaption(p, Box{x, y + h / 3, w, h / 3}, caption, kInk, 11);
}

// The distant falcon's pictures lie below and to the right of its anchor,
// which the game keeps 350-400 pixels up and left of the camera point, so
// it shows high in the sky on the left.
Picture DistantFrame(int dx, int dy, int w, bool wingsUp, const char* caption) {
  Picture p(200, 100, kClear);
  DrawFalcon(p, 60 + dx, 30 + dy, w, wingsUp, caption);
  return p;
}

bool WriteFalcon(const std::filesystem::path& root) {
  std::vector<Picture> in, loop, out, fly, start, stall, end;
  for (int f = 0; f < 8; ++f) in.push_back(DistantFrame(40 - f * 5, f * 2, 40 + f * 2, f % 2 == 0, f < 4 ? "in" : "falcon"));
  for (int f = 0; f < 10; ++f) {
    // Once round a small circle; the last frame chirps.
    static const int kCircleX[10] = {0, 14, 24, 28, 24, 14, 0, -14, -24, -28};
    static const int kCircleY[10] = {-20, -16, -6, 6, 16, 20, 16, 6, -6, -16};
    loop.push_back(DistantFrame(kCircleX[f], kCircleY[f] + 20, 56, f % 2 == 0, f == 9 ? "chirp!" : "falcon"));
  }
  for (int f = 0; f < 8; ++f) out.push_back(DistantFrame(-f * 6, -f * 3, 56 - f * 4, f % 2 == 0, f < 4 ? "falcon" : "out"));
  for (int f = 0; f < 6; ++f) {
    Picture p(120, 60, kClear);
    DrawFalcon(p, 10, 4, 100, f % 2 == 0, "swoop");
    fly.push_back(p);
  }
  // The attack pictures: 180 x 152 from (-140, -140) of the anchor, the bird
  // up and to the right of the hero's head, the talons reaching down left.
  auto bird = [](Picture& p, int lift, bool wingsUp) { DrawFalcon(p, 70, 10 - lift, 96, wingsUp, "FALCON"); };
  for (int f = 0; f < 6; ++f) {
    Picture p(180, 152, kClear);
    bird(p, (5 - f) * 8, f % 2 == 0);
    DrawCaption(p, Box{60, 80, 120, 14}, "attack!", Rgba{200, 0, 0, 255}, 12);
    start.push_back(p);
  }
  static const int kTalonA[6] = {140, 118, 96, 72, 48, 34};
  static const int kTalonB[6] = {42, 42, 36, 36, 36, 36};
  for (int f = 0; f < 6; ++f) {
    Picture p(180, 152, kClear);
    bird(p, 0, f % 2 == 0);
    // The talon mark covers the box that strikes in this frame.
    const Box talon{140 - kTalonA[f], 140 - kTalonB[f], 64, 48};
    FillBox(p, talon, Rgba{250, 150, 30, 255});
    OutlineBox(p, talon, 2, Rgba{120, 40, 0, 255});
    DrawCaption(p, Box{talon.x + 2, talon.y + 4, 60, 20}, "TALON", kBlack, 12);
    DrawCaption(p, Box{talon.x + 2, talon.y + 26, 60, 16}, std::to_string(f), kBlack, 12);
    stall.push_back(p);
  }
  for (int f = 0; f < 6; ++f) {
    Picture p(180, 152, kClear);
    bird(p, f * 8, f % 2 == 0);
    end.push_back(p);
  }
  const std::string dir = "art/falcon/roof_falcon_";
  return WriteAnimation(root, dir + "din.qva", Frames(in, 60, 130, false)) &&
         WriteAnimation(root, dir + "dloop.qva", Frames(loop, 60, 130, false)) &&
         WriteAnimation(root, dir + "dout.qva", Frames(out, 60, 130, false)) &&
         WriteAnimation(root, dir + "flyfroml.qva", Frames(fly, -60, 20, true)) &&
         WriteAnimation(root, dir + "atckstrt.qva", Frames(start, -140, -140, false)) &&
         WriteAnimation(root, dir + "atckstal.qva", Frames(stall, -140, -140, false)) &&
         WriteAnimation(root, dir + "atckend.qva", Frames(end, -140, -140, false));
}

// --- machinery -----------------------------------------------------------------------

bool WriteMachinery(const std::filesystem::path& root) {
  // The trampoline's mat springs back up over six frames; played once.
  std::vector<Picture> trampoline;
  for (int f = 0; f < 6; ++f) {
    Picture p(160, 64, kClear);
    const int mat = 34 - (5 - f) * 4 + 16;
    FillBox(p, Box{6, 40, 8, 24}, Rgba{60, 60, 70, 255});
    FillBox(p, Box{146, 40, 8, 24}, Rgba{60, 60, 70, 255});
    FillBox(p, Box{6, mat - 4, 148, 8}, Rgba{30, 120, 220, 255});
    DrawCaption(p, Box{0, 2, 160, 16}, "TRAMPOLINE", Rgba{30, 60, 160, 255}, 13);
    Dots(p, 60, 22, f, Rgba{30, 60, 160, 255});
    trampoline.push_back(p);
  }
  // The updraft: rising arrows between two pale edges (the game draws it
  // at half strength).
  std::vector<Picture> updraft;
  for (int f = 0; f < 4; ++f) {
    Picture p(160, 400, kClear);
    const Rgba air{60, 160, 220, 255};
    FillBox(p, Box{0, 0, 3, 400}, air);
    FillBox(p, Box{157, 0, 3, 400}, air);
    for (int y = 380 - f * 10; y > 20; y -= 40) {
      for (int x : {30, 80, 130}) {
        FillBox(p, Box{x - 3, y - 20, 6, 20}, air);
        for (int k = 0; k < 8; ++k) FillBox(p, Box{x - k, y - 28 + k, 2 * k + 1, 1}, air);
      }
    }
    DrawCaption(p, Box{0, 180, 160, 24}, "UPDRAFT", Rgba{0, 60, 120, 255}, 18);
    updraft.push_back(p);
  }
  // The crane: a jib from end to end, a mast and a hook that travels from
  // left (frame 0) to right (the last frame).
  std::vector<Picture> crane;
  for (int f = 0; f < 12; ++f) {
    Picture p(400, 340, kClear);
    const Rgba steel{230, 170, 20, 255};
    FillBox(p, Box{0, 0, 400, 16}, steel);
    for (int x = 0; x < 400; x += 24) FillBox(p, Box{x, 16, 3, 6}, steel);
    FillBox(p, Box{190, 0, 20, 340}, steel);
    DrawCaption(p, Box{100, 0, 200, 16}, "CRANE", kBlack, 13);
    const int hook = 96 + f * 210 / 11;
    FillBox(p, Box{hook - 1, 16, 2, 100}, kBlack);
    FillBox(p, Box{hook - 8, 116, 16, 6}, kBlack);
    FillBox(p, Box{hook - 8, 116, 4, 14}, kBlack);
    crane.push_back(p);
  }
  // The elevator: a platform whose top is where a rider stands.
  std::vector<Picture> elevator;
  for (int f = 0; f < 2; ++f) {
    Picture p(160, 40, kClear);
    FillBox(p, Box{0, 8, 160, 32}, Rgba{110, 110, 130, 255});
    FillBox(p, Box{0, 8, 160, 4}, Rgba{220, 220, 60, 255});
    DrawCaption(p, Box{0, 14, 160, 20}, "ELEVATOR", kInk, 14);
    FillDisc(p, f ? 150 : 10, 24, 4, Rgba{255, 60, 60, 255});
    elevator.push_back(p);
  }
  const std::string dir = "art/objects/roof_";
  return WriteAnimation(root, dir + "trampoline.qva", Frames(trampoline, -80, -62, false)) &&
         WriteAnimation(root, dir + "updraft.qva", Frames(updraft, -80, -398, true)) &&
         WriteAnimation(root, dir + "crane.qva", Timed(Frames(crane, 0, -340, false), 4)) &&
         WriteAnimation(root, dir + "elevator.qva", Frames(elevator, -80, -8, true));
}

// --- pick-ups ------------------------------------------------------------------------

bool WritePickups(const std::filesystem::path& root) {
  for (int i = 0; i < 10; ++i) {
    const roof_art::PartArt& part = roof_art::kParts[i];
    Picture p = Labelled(48, 48, part.colour, kBlack, part.name, kInk);
    FillDisc(p, 40, 8, 5, Rgba{255, 255, 255, 255});
    if (!WriteAnimation(root, Lower(std::string("art/objects/roof_part_") + part.name + ".qva"),
                        Frames({p}, -24, -48, false))) {
      return false;
    }
  }
  Picture plane(200, 100, kClear);
  const Rgba red{220, 40, 40, 255};
  FillBox(plane, Box{20, 40, 160, 26}, red);
  FillBox(plane, Box{70, 20, 40, 66}, Rgba{240, 240, 240, 255});
  FillBox(plane, Box{10, 30, 20, 30}, red);
  FillBox(plane, Box{180, 44, 12, 18}, Rgba{60, 60, 60, 255});
  FillDisc(plane, 60, 90, 8, kBlack);
  FillDisc(plane, 140, 90, 8, kBlack);
  DrawCaption(plane, Box{20, 40, 160, 26}, "PLANE", kInk, 20);
  if (!WriteAnimation(root, "art/objects/roof_plane.qva", Frames({plane}, -100, -100, false))) return false;
  for (const roof_art::FruitArt& fruit : roof_art::kFruit) {
    Picture p(40, 40, kClear);
    FillDisc(p, 20, 20, 16, fruit.colour);
    OutlineBox(p, Box{0, 0, 40, 40}, 1, kClear);
    DrawCaption(p, Box{2, 12, 36, 16}, fruit.name, kBlack, 10);
    if (!WriteAnimation(root, std::string("art/objects/roof_") + fruit.name + ".qva", Frames({p}, -20, -40, false))) {
      return false;
    }
  }
  Picture flower(40, 48, kClear);
  FillBox(flower, Box{18, 20, 4, 28}, Rgba{40, 150, 40, 255});
  FillDisc(flower, 20, 14, 12, Rgba{250, 90, 170, 255});
  DrawCaption(flower, Box{0, 26, 40, 14}, "health", kBlack, 10);
  return WriteAnimation(root, "art/objects/roof_flower.qva", Frames({flower}, -20, -48, false));
}

// The part icons stand in a row at the top of the screen, between the Help
// button and the points; each picture carries its place from the game's
// anchor at (530, 480).
bool WritePartIcons(const std::filesystem::path& root) {
  for (int i = 0; i < 10; ++i) {
    const roof_art::PartArt& part = roof_art::kParts[i];
    const Picture p = Labelled(40, 40, part.colour, kBlack, part.name, kInk);
    const Box at = roof_art::PartIconBox(i);
    if (!WriteAnimation(root, Lower(std::string("art/menu/roof_interface_") + part.name + ".qva"),
                        Frames({p}, at.x - 530, at.y - 480, false))) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace roof_art {

const char* const kPoseNames[14] = {"Roll",  "Stand",  "Start",  "DuckD",  "RolDukD", "RolDklp", "RolDukU",
                                    "JmpSt", "JmpAir", "JmpLnd", "RolFal", "StdFal",  "Stop",    "NeutA"};

const PartArt kParts[10] = {
    {"Ailerons", {200, 60, 60, 255}},   {"Elevator", {60, 120, 200, 255}}, {"Engine", {90, 90, 90, 255}},
    {"Flaps", {200, 140, 40, 255}},     {"Fuselage", {170, 40, 40, 255}}, {"LandGear", {60, 60, 140, 255}},
    {"Propellor", {120, 80, 30, 255}},  {"Rudder", {40, 140, 100, 255}},  {"Seat", {150, 60, 150, 255}},
    {"Wings", {30, 100, 170, 255}},
};

const FruitArt kFruit[7] = {
    {"banana", {250, 220, 40, 255}}, {"cherry", {210, 20, 40, 255}},  {"melon", {80, 190, 80, 255}},
    {"sberry", {240, 80, 110, 255}}, {"apple", {200, 230, 60, 255}}, {"grapes", {140, 60, 170, 255}},
    {"plum", {90, 40, 110, 255}},
};

Box PartIconBox(int i) { return Box{182 + 40 * i, 14, 40, 40}; }

const char* FruitFor(float points) {
  if (points >= 100.0f && points < 150.0f) return "cherry";
  if (points >= 75.0f) return "banana";
  if (points >= 50.0f) return "melon";
  if (points >= 25.0f) return "sberry";
  if (points >= 10.0f) return "apple";
  if (points >= 5.0f) return "grapes";
  return "plum";
}

}  // namespace roof_art

bool WriteRoofArt(const std::filesystem::path& root) {
  return WriteHero(root) && WriteFalcon(root) && WriteMachinery(root) && WritePickups(root) &&
         WritePartIcons(root) && WriteTileGameHud(root);
}

}  // namespace wtbuild
