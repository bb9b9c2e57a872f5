// The Pipe game's pictures: the hero's poses, the level objects, the
// creatures and the HUD's plunger. Every picture is drawn from simple shapes
// with a caption that says what it is.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/pipe_art.h"
#include "tools/wtbuild/pipe_data.h"
#include "tools/wtbuild/qva.h"

namespace wtbuild {

namespace {

using balloon_art::Frames;
using balloon_art::Labelled;
using balloon_art::WriteAnimation;

// Alpha 0 is an empty pixel: text over it draws only where coverage is solid, and FillBox with
// this colour erases.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{255, 255, 255, 255};
constexpr Rgba kDark{25, 25, 30, 255};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Frame-progress dots: frame i shows (i % 8) + 1 dots.
void Dots(Picture& p, int x, int y, int frame, Rgba c) {
  // Eight dots at a pitch of 5 span 38 pixels, so from x = 9 they end inside the 48-pixel hero
  // picture.
  for (int i = 0; i <= frame % 8; ++i) FillBox(p, Box{x + i * 5, y, 3, 3}, c);
}

// --- the hero ---------------------------------------------------------------------

struct Pose {
  // Left and right for most poses; up and down for climbing and the vertical plunges.
  const char* names[2];  // facing 0, facing 1
  int frames;
  bool loop;
  int frameUs;
  // Doubles as the pose's kind: HeroFrame and WriteHero compare it to choose arms, legs, fading
  // and jump lift. Two poses that share a colour are drawn by the same rules, so changing a colour
  // here can change the drawing.
  Rgba colour;
  // The table holds 'p' for a sideways plunger and 'v' for a vertical one, where the facing
  // chooses up (0) or down (1).
  char tool;  // 'p' plunger out sideways, 'u' up, 'd' down, 0 none
};

constexpr Rgba kStandBlue{40, 110, 220, 255};
constexpr Rgba kWalkGreen{40, 160, 70, 255};
constexpr Rgba kJumpOrange{240, 130, 20, 255};
constexpr Rgba kClimbPurple{140, 70, 200, 255};
constexpr Rgba kDialYellow{200, 170, 20, 255};
constexpr Rgba kPlungeRed{210, 50, 50, 255};
constexpr Rgba kIdleCyan{20, 170, 180, 255};
constexpr Rgba kEndGrey{110, 110, 110, 255};

// Kind order of the screen's animation table.
const Pose kPoses[17] = {
    {{"ClimbU", "ClimbD"}, 4, true, 100000, kClimbPurple, 0},
    {{"DialTrnL", "DialTrnR"}, 8, false, 33333, kDialYellow, 0},
    {{"EndL", "EndR"}, 12, false, 66666, kEndGrey, 0},
    {{"PlngStrtL", "PlngStrtR"}, 6, false, 33333, kPlungeRed, 'p'},
    {{"PlngMidL", "PlngMidR"}, 8, false, 33333, kPlungeRed, 'p'},
    {{"PlngEndL", "PlngEndR"}, 6, false, 33333, kPlungeRed, 'p'},
    {{"PlngStrtU", "PlngStrtD"}, 6, false, 33333, kPlungeRed, 'v'},
    {{"PlngMidU", "PlngMidD"}, 8, false, 33333, kPlungeRed, 'v'},
    {{"PlngEndU", "PlngEndD"}, 6, false, 33333, kPlungeRed, 'v'},
    {{"StandL", "StandR"}, 4, true, 150000, kStandBlue, 0},
    {{"Stnd2WlkL", "Stnd2WlkR"}, 4, false, 33333, kWalkGreen, 0},
    {{"StndJmpL", "StndJmpR"}, kPipeJumpFrames, false, 33333, kJumpOrange, 0},
    {{"Wlk2StndL", "Wlk2StndR"}, 4, false, 33333, kWalkGreen, 0},
    {{"WlkLJmpL", "WlkRJmpR"}, kPipeJumpFrames, false, 33333, kJumpOrange, 0},
    {{"WlkL", "WlkR"}, 8, true, 66666, kWalkGreen, 0},
    {{"NeutAL", "NeutAR"}, 24, false, 33333, kIdleCyan, 0},
    {{"DialLadr", "DialLadr"}, 8, false, 33333, kDialYellow, 0},
};

// How high a jump frame draws the figure: the creatures' touch test
// raises his box by the same amounts in frames 5-12.
int JumpLift(int frame) {
  // Frames 7 to 10 are the top of the jump at 52 pixels. The list has 16 values, so
  // kPipeJumpFrames must be at least that; further frames would get 0.
  static const int kLift[kPipeJumpFrames] = {0, 3, 6, 10, 14, 18, 36, 52, 52, 52, 52, 38, 18, 10, 4, 0};
  return frame >= 0 && frame < kPipeJumpFrames ? kLift[frame] : 0;
}

// 48 x 96, feet at the bottom middle. The body (rows 36-75) is solid pose
// colour, so a picture check can find him.
Picture HeroFrame(const Pose& pose, int facing, int frame, bool vertical) {
  Picture p(48, 96, kClear);
  const Rgba skin{250, 210, 170, 255};
  const bool right = facing == 1;
  const bool climbing = pose.colour == kClimbPurple;
  // Head and face toward the facing (climbers show their back).
  FillDisc(p, 24, 22, 13, skin);
  FillBox(p, Box{10, 6, 28, 7}, Rgba{120, 70, 30, 255});
  if (!climbing) {
    // Eye and mouth are mirrored about column 24: the eye covers 28 to 30 facing right and 18 to
    // 20 facing left.
    const int look = right ? 5 : -5;
    FillBox(p, Box{24 + look - 1, 19, 3, 3}, kDark);
    FillBox(p, Box{24 + look * 2 + (right ? 0 : -2), 24, 3, 2}, kDark);
  }
  // Arms: up on a ladder, out to the dial, else down; a wave while idle.
  const int swing = (pose.frames > 1 && pose.loop) ? (frame % 2) * 3 : 0;
  // The hands change places: 22 and 19 on even frames, 19 and 22 on odd ones.
  if (climbing) {
    FillBox(p, Box{4, 22 - swing, 5, 22}, skin);
    FillBox(p, Box{39, 22 + swing - 3, 5, 22}, skin);
  } else if (pose.colour == kDialYellow) {
    // The body is painted later and hides the inner part, so 7 pixels of arm show beside it.
    FillBox(p, Box{right ? 30 : 0, 40, 18, 5}, skin);
  } else {
    FillBox(p, Box{2, 38 + swing, 5, 24}, skin);
    FillBox(p, Box{41, 38 - swing, 5, 24}, skin);
  }
  // The body with the pose's name.
  Rgba body = pose.colour;
  // The red fades from 150 to 95 over the 12 frames; it would pass below 0 after frame 30.
  if (pose.colour == kEndGrey) body = Rgba{static_cast<uint8_t>(150 - frame * 5), 80, 80, 255};
  FillBox(p, Box{7, 36, 34, 40}, body);
  OutlineBox(p, Box{7, 36, 34, 40}, 1, kDark);
  std::string title = pose.names[facing];
  DrawCaption(p, Box{7, 37, 34, 24}, title, kInk, 9);
  // DrawCaption tries no size below 8, so the 7 here acts as 8.
  DrawCaption(p, Box{7, 60, 34, 9}, vertical ? (right ? "down" : "up") : (right ? "right >" : "< left"), kInk, 7);
  Dots(p, 9, 71, frame, kInk);
  // Legs, apart while walking.
  const int stride = pose.colour == kWalkGreen ? (frame % 4 < 2 ? 4 : -4) : 0;
  // Walking frames 0 and 1 put the legs side by side (16 and 24), frames 2 and 3 wide apart (8 and
  // 32).
  FillBox(p, Box{12 + stride, 76, 8, 20}, kDark);
  FillBox(p, Box{28 - stride, 76, 8, 20}, kDark);
  // The plunger: red cup on a stick, to the side or up or down.
  if (pose.tool == 'p') {
    // The cup gets up to 3 pixels thinner while its outer edge stays at the picture's edge, so it
    // looks pressed flat. Facing right it runs from 40 + push to 48, facing left from 0 to 8 -
    // push.
    const int push = frame % 4;
    const int x = right ? 40 + push : 0;
    FillBox(p, Box{right ? 28 : 6, 48, 14, 3}, Rgba{160, 110, 60, 255});
    FillBox(p, Box{x, 42, 8 - push, 16}, Rgba{220, 30, 30, 255});
  } else if (pose.tool == 'v') {
    FillBox(p, Box{22, right ? 60 : 0, 4, 36}, Rgba{160, 110, 60, 255});
    FillBox(p, Box{16, right ? 88 : 0, 16, 8}, Rgba{220, 30, 30, 255});
  }
  if (pose.colour == kEndGrey && frame >= 6) DrawCaption(p, Box{0, 0, 48, 14}, "OUCH", Rgba{255, 60, 60, 255}, 12);
  return p;
}

bool WriteHero(const std::filesystem::path& root) {
  for (int k = 0; k < 17; ++k) {
    const Pose& pose = kPoses[k];
    // These are positions in kPoses: the climb and the three vertical plunges. Reordering the
    // table means changing them here, and the 16 below as well.
    const bool vertical = k == 0 || (k >= 6 && k <= 8);
    for (int facing = 0; facing < 2; ++facing) {
      // The last pose has the same name twice, so a second pass would overwrite the file; the one
      // kept faces left.
      if (k == 16 && facing == 1) continue;  // one file for both facings
      std::vector<Picture> frames;
      for (int f = 0; f < pose.frames; ++f) frames.push_back(HeroFrame(pose, facing, f, vertical));
      QvaAnimation a = Frames(frames, -24, -96, pose.loop);
      a.frameDuration = pose.frameUs;
      if (pose.colour == kJumpOrange) {
        // Only the picture moves up, by its own frame's lift; the box set below stays put for the
        // whole jump.
        for (int f = 0; f < pose.frames; ++f) a.frames[static_cast<size_t>(f)].cels[0].y -= JumpLift(f);
      }
      // His box stops 8 pixels above his feet whatever the frame shows: a
      // clog his body rests on is still within his plunger's reach.
      a.boundsLeft = -24;
      a.boundsTop = -96;
      a.width = 48;
      a.height = 88;
      // The table's mixed case goes to lower case, so "StandL" is saved as pipe_wen_standl_01.qva.
      const std::string file = Lower(std::string("art/wendel/pipe_wen_") + pose.names[facing] + "_01.qva");
      if (!WriteAnimation(root, file, a)) return false;
    }
  }
  return true;
}

// --- level objects --------------------------------------------------------------------

struct Fruit {
  const char* name;
  float points;
  Rgba colour;
};
// Highest points first: pipe_art::FruitPicture takes the first entry that matches, so the order
// matters. The name is both the caption and part of the file name.
constexpr Fruit kFruits[6] = {{"cherry", 100, {200, 20, 40, 255}},  {"banana", 75, {240, 220, 40, 255}},
                              {"melon", 50, {60, 180, 60, 255}},    {"sberry", 25, {230, 50, 80, 255}},
                              {"apple", 10, {220, 60, 30, 255}},    {"grapes", 5, {120, 50, 160, 255}}};

Picture FruitPicture(const Fruit& f, int frame) {
  Picture p(32, 32, kClear);
  FillDisc(p, 16, 17 - (frame == 1 ? 1 : 0), 12, f.colour);
  FillBox(p, Box{15, 1, 3, 6}, Rgba{90, 60, 20, 255});
  FillDisc(p, 12, 12, 3, Rgba{255, 255, 255, 255});
  DrawCaption(p, Box{0, 12, 32, 12}, f.name, kDark, 8);
  return p;
}

// A broccoli head that fills a pipe: 64 x 64, anchor at the bottom middle.
Picture Broccoli(int squash, const char* caption) {
  Picture p(64, 64, kClear);
  const Rgba green{40, 140, 40, 255};
  const Rgba dark{20, 90, 20, 255};
  // Each step of squash lowers the head by 3 pixels while the foot of the stem stays at row 64. At
  // squash 7 the stem starts at row 55 and is 9 high, and the florets have shrunk from radius 12
  // to 5.
  const int shrink = squash * 3;
  FillBox(p, Box{26 + shrink / 3, 34 + shrink, 12 - shrink / 2 * 0, 30 - shrink}, Rgba{140, 190, 80, 255});
  for (int k = 0; k < 5; ++k) {
    const int cx = 12 + k * 10;
    FillDisc(p, cx, 22 + shrink + (k % 2) * 6, std::max(2, 12 - squash), k % 2 ? dark : green);
  }
  DrawCaption(p, Box{0, 14 + shrink, 64, 16}, caption, kInk, 11);
  return p;
}

Picture GatePicture(int frame, int frames) {
  // Bars lift out of the way frame by frame; frame 0 is shut.
  Picture p(64, 160, kClear);
  FillBox(p, Box{0, 0, 64, 12}, Rgba{90, 90, 100, 255});
  OutlineBox(p, Box{0, 0, 64, 12}, 1, kDark);
  // Divided by frames - 1 so that the last frame lifts the full 148: with 8 frames, 21 at frame 1
  // and 148 at frame 7. The max keeps a one-frame gate from dividing by zero.
  const int lift = (148 * frame) / std::max(1, frames - 1);
  // The bars hang from the lintel and shorten from below, down to nothing when open.
  for (int k = 0; k < 5; ++k) FillBox(p, Box{4 + k * 13, 12, 6, std::max(0, 148 - lift)}, Rgba{170, 170, 190, 255});
  FillBox(p, Box{0, std::max(12, 150 - lift), 64, 10}, Rgba{200, 120, 40, 255});
  DrawCaption(p, Box{0, 0, 64, 12}, frame == 0 ? "GATE shut" : (frame == frames - 1 ? "GATE open" : "GATE"), kInk, 9);
  return p;
}

Picture SwitchPicture(int frame) {
  Picture p(48, 48, kClear);
  FillBox(p, Box{0, 0, 48, 48}, Rgba{70, 70, 80, 255});
  OutlineBox(p, Box{0, 0, 48, 48}, 2, Rgba{230, 200, 40, 255});
  FillDisc(p, 24, 26, 14, Rgba{230, 200, 40, 255});
  // The dial's pointer turns with the frames.
  static const int kDx[8] = {0, 7, 10, 7, 0, -7, -10, -7};
  static const int kDy[8] = {-10, -7, 0, 7, 10, 7, 0, -7};
  // Eleven small squares from the hub to the tip form a line. The frames step clockwise by an
  // eighth of a turn, starting straight up.
  for (int s = 0; s <= 10; ++s) FillBox(p, Box{24 + kDx[frame % 8] * s / 10 - 1, 26 + kDy[frame % 8] * s / 10 - 1, 3, 3}, kDark);
  DrawCaption(p, Box{0, 0, 48, 12}, "SWITCH", kInk, 9);
  return p;
}

Picture PlungerPicture(int w, int h, const char* caption) {
  Picture p(w, h, kClear);
  FillBox(p, Box{w / 2 - 2, h / 6, 4, h * 2 / 3}, Rgba{170, 120, 60, 255});
  FillDisc(p, w / 2, h - h / 6, w / 3, Rgba{220, 30, 30, 255});
  // Cuts away the disc's lower half to leave a dome: at 64 x 64 the disc is centred on row 54 and
  // rows 54 to 63 are cleared.
  FillBox(p, Box{0, h - h / 6, w, h / 6}, kClear);
  DrawCaption(p, Box{0, 0, w, h / 4}, caption, Rgba{255, 240, 120, 255}, 10);
  return p;
}

Picture FlowerPicture(int frame) {
  Picture p(32, 40, kClear);
  FillBox(p, Box{15, 18, 3, 22}, Rgba{40, 150, 40, 255});
  for (int k = 0; k < 6; ++k) {
    static const int kPx[6] = {0, 7, 7, 0, -7, -7};
    static const int kPy[6] = {-8, -4, 4, 8, 4, -4};
    FillDisc(p, 16 + kPx[k], 14 + kPy[k] + (frame & 1), 5, Rgba{250, 120, 180, 255});
  }
  FillDisc(p, 16, 14, 4, Rgba{250, 230, 60, 255});
  DrawCaption(p, Box{0, 30, 32, 10}, "health", kInk, 8);
  return p;
}

bool WriteObjects(const std::filesystem::path& root) {
  const std::string dir = "art/pipe object/";
  for (const Fruit& f : kFruits) {
    if (!WriteAnimation(root, dir + "pipe_fruit_" + f.name + ".qva",
                        Frames({FruitPicture(f, 0), FruitPicture(f, 1)}, -16, -32, true))) {
      return false;
    }
  }
  std::vector<Picture> gate;
  for (int f = 0; f < 8; ++f) gate.push_back(GatePicture(f, 8));
  QvaAnimation gateAnim = Frames(gate, -32, -160, false);
  gateAnim.frameDuration = 50000;
  std::vector<Picture> dial;
  for (int f = 0; f < 8; ++f) dial.push_back(SwitchPicture(f));
  std::vector<Picture> plunged[4];
  const char* sides[4] = {"l", "r", "u", "d"};
  for (int s = 0; s < 4; ++s) {
    // All four sides get the same pictures; only the file names differ. The caption turns to small
    // letters for the last four frames, as the head collapses.
    for (int f = 0; f < 8; ++f) plunged[s].push_back(Broccoli(f, f < 4 ? "PLOP" : "plop"));
  }
  if (!WriteAnimation(root, dir + "pipe_flower.qva", Frames({FlowerPicture(0), FlowerPicture(1)}, -16, -40, true)) ||
      !WriteAnimation(root, dir + "pipe_plunger_01.qva",
                      Frames({PlungerPicture(32, 56, "plunger")}, -16, -56, false)) ||
      !WriteAnimation(root, dir + "pipe_broc_01.qva",
                      Frames({Broccoli(0, "BROCCOLI"), Broccoli(1, "BROCCOLI")}, -32, -64, true)) ||
      !WriteAnimation(root, dir + "pipe_gate_01.qva", gateAnim) ||
      // The dial sits low, 8 pixels into the floor, where a crawler's probe
      // meets it.
      !WriteAnimation(root, dir + "pipe_switch_01.qva", Frames(dial, -24, -40, false))) {
    return false;
  }
  for (int s = 0; s < 4; ++s) {
    if (!WriteAnimation(root, dir + "pipe_broc_plunged" + sides[s] + "_01.qva", Frames(plunged[s], -32, -64, false))) {
      return false;
    }
  }
  // Positive offsets here, not an anchor at the picture's foot as for the level objects.
  return WriteAnimation(root, "art/menu/pipe_plunger.qva",
                        Frames({PlungerPicture(64, 64, "PLUNGER")}, 24, 520, false));
}

// --- creatures ------------------------------------------------------------------------

// A creature facing a way: 'l', 'r', 'u' or 'd'.
Picture Bug(int w, int h, Rgba body, char way, const char* caption, int frame) {
  Picture p(w, h, kClear);
  const bool across = way == 'l' || way == 'r';
  // Odd frames shift the legs by 2 pixels, so a loop of frames looks like walking.
  const int legs = frame % 2 ? 2 : 0;
  if (across) {
    FillBox(p, Box{2, h / 3, w - 4, h / 2}, body);
    for (int k = 0; k < 3; ++k) FillBox(p, Box{6 + k * (w - 12) / 3 + legs, h - h / 6, 2, h / 6}, kDark);
    FillDisc(p, way == 'r' ? w - 5 : 4, h / 2, std::max(2, h / 5), kDark);
  } else {
    FillBox(p, Box{w / 3, 2, w / 2, h - 4}, body);
    for (int k = 0; k < 3; ++k) FillBox(p, Box{w - w / 6, 6 + k * (h - 12) / 3 + legs, w / 6, 2}, kDark);
    FillDisc(p, w / 2, way == 'd' ? h - 5 : 4, std::max(2, w / 5), kDark);
  }
  DrawCaption(p, Box{0, 0, w, h}, caption, kInk, 8);
  return p;
}

struct Creature {
  const char* file;  // below "art/pipe ai/"
  int w, h;
  Rgba colour;
  char way;
  const char* caption;
  // Where the picture's top left corner sits from the anchor: half the width left, and up by the
  // full height for a crawler or half of it for the others.
  int celX, celY;
};

bool WriteCreatures(const std::filesystem::path& root) {
  const std::string dir = "art/pipe ai/";
  const Rgba fly{60, 60, 70, 255};
  const Rgba ant{150, 40, 20, 255};
  const Rgba spider{40, 20, 50, 255};
  const Rgba worm{110, 200, 60, 255};
  // Crawlers stand on their anchor (the floor line); flies and spiders
  // hang around theirs.
  const Creature kinds[] = {
      {"pipe_fly_left_01.qva", 32, 24, fly, 'l', "fly", -16, -12},
      {"pipe_fly_right_01.qva", 32, 24, fly, 'r', "fly", -16, -12},
      {"pipe_ant_left_01.qva", 32, 16, ant, 'l', "ant", -16, -16},
      {"pipe_ant_right_01.qva", 32, 16, ant, 'r', "ant", -16, -16},
      {"pipe_ant_up_01.qva", 16, 32, ant, 'u', "ant", -8, -32},
      {"pipe_ant_down_01.qva", 16, 32, ant, 'd', "ant", -8, -32},
      {"pipe_spidr_left_01.qva", 40, 32, spider, 'l', "spider", -20, -16},
      {"pipe_spidr_rght_01.qva", 40, 32, spider, 'r', "spider", -20, -16},
      {"pipe_spidr_up_01.qva", 40, 32, spider, 'u', "spider", -20, -16},
      {"pipe_spidr_down_01.qva", 40, 32, spider, 'd', "spider", -20, -16},
      // Wider than its switch probe's 48-pixel inset.
      {"pipe_inchw_left_01.qva", 64, 16, worm, 'l', "inchworm", -32, -16},
      {"pipe_inchw_right_01.qva", 64, 16, worm, 'r', "inchworm", -32, -16},
      {"pipe_inchw_up_01.qva", 16, 48, worm, 'u', "worm", -8, -48},
      {"pipe_inchw_down_01.qva", 16, 48, worm, 'd', "worm", -8, -48},
  };
  for (const Creature& c : kinds) {
    std::vector<Picture> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(Bug(c.w, c.h, c.colour, c.way, c.caption, f));
    if (!WriteAnimation(root, dir + c.file, Frames(frames, c.celX, c.celY, true))) return false;
  }
  // Turning a switch: the worm rears up over 24 frames; it turns the dial
  // at frame 18.
  for (int side = 0; side < 2; ++side) {
    std::vector<Picture> frames;
    for (int f = 0; f < kPipeInchwormTurnFrames; ++f) {
      Picture p(64, 40, kClear);
      // With 24 frames it rises 2 pixels a frame to 24 at frame 12, then sinks to 2 at frame 23.
      // The peak matters: the front part starts at row 24 - rear, so a higher one would leave the
      // picture.
      const int rear = f < 12 ? f * 2 : (kPipeInchwormTurnFrames - f) * 2;
      FillBox(p, Box{side ? 8 : 24, 24, 32, 16}, worm);
      // Side 0 rears at the left end and side 1 at the right, matching the l and r in the file
      // names.
      FillBox(p, Box{side ? 40 : 12, 24 - rear, 12, 16 + rear}, worm);
      DrawCaption(p, Box{0, 26, 64, 14}, f >= 18 ? "TURN!" : "turn", kDark, 8);
      frames.push_back(p);
    }
    if (!WriteAnimation(root, dir + (side ? "pipe_inchw_turnswchr_01.qva" : "pipe_inchw_turnswchl_01.qva"),
                        Frames(frames, -32, -40, false))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool WritePipeArt(const std::filesystem::path& root) {
  return WriteHero(root) && WriteObjects(root) && WriteCreatures(root) && WriteTileGameHud(root);
}

namespace pipe_art {

std::string FruitPicture(float points) {
  for (const Fruit& f : kFruits) {
    // The first fruit worth no more than the points wins: 60 passes cherry and banana and gives
    // melon. The path uses backslashes, while WriteObjects saves the same names with forward
    // slashes.
    if (points >= f.points) return std::string("art\\pipe object\\pipe_fruit_") + f.name + ".qva";
  }
  // Reached below 5 points, where no fruit matches.
  return "art\\pipe object\\pipe_fruit_grapes.qva";
}

}  // namespace pipe_art

}  // namespace wtbuild
