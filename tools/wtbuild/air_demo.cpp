/*
 * Builds the air game's demo data in code: three levels, ground tiles, sky, sprites, spoken lines
 * and effects, drawn or synthesised and then written under a root folder. Levels come from
 * arithmetic on the row number, so a level index gives the same layout each time. Most pictures
 * are sized from world units at a fixed depth and get an offset that puts the right point on the
 * object's position. The writers share one file sink that remembers a failure, and the entry point
 * looks at it once, before it goes on to the shared HUD and sounds.
 */
#include "tools/wtbuild/air_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/wtbuild/game_art.h"
#include "tools/wtbuild/hud3d.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/speech.h"

namespace wtbuild {

namespace {

// Alpha 0 makes a pixel see-through. Writers start from a canvas of this colour, and the balloon
// pop also paints with it to cut a hole.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{24, 24, 32, 255};

// The world's lanes and the generator's heights (a pick-up's box reaches
// from its position up to the plane's height).
constexpr float kLanes[5] = {-1.25f, -0.625f, 0.0f, 0.625f, 1.25f};
constexpr float kHeights[3] = {5.8359251f, 6.1288939f, 6.4218626f};

// Air type ids.
enum : int {
  kTreeLeft = 6,
  kTreeRight = 7,
  kTreePair = 8,
  kApple = 11,
  kBanana = 12,
  kCherry = 13,
  kGrapes = 14,
  kStrawberry = 15,
  kWatermelon = 16,
  kRedFlower = 17,
  kBlueFlower = 18,
  kTurbo = 19,
  // AirDemoLevel adds 0 to 11 to this id and 0 to 5 to kAppleBalloon, so ids 20 to 31 must stay
  // one unbroken run of balloons.
  kBlueBalloon = 20,
  kAppleBalloon = 26,
};

// Pixels a world unit spans at the depth a sprite is drawn unscaled.
constexpr double PixelsPerUnit(double depth) { return 640.0 / depth; }

// A sink with a sticky failure: after the first file that can't be written, later calls to Put do
// nothing. The writers therefore need no checks of their own, and one message is printed at most.
class Files {
 public:
  explicit Files(const std::filesystem::path& root) : root_(root) {}
  void Put(const std::string& gamePath, const Bytes& data) {
    if (ok_ && !WriteGameFile(root_, gamePath, data)) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", GameFilePath(gamePath).c_str());
      ok_ = false;
    }
  }
  bool ok() const { return ok_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  // A reference, not a copy: the path given to the constructor must outlive this object.
  const std::filesystem::path& root_;
  bool ok_ = true;
};

// ------------------------------------------------------------------ levels

}  // namespace

// Lays out one level from its index, 0 to 2, without random numbers. The formulas work on the row
// number, so a change to one moves objects along the whole track. Index 0 gives 80 rows and index
// 2 gives 88.
LvlLevel AirDemoLevel(int level) {
  LvlLevel l;
  l.columns = 6;
  l.rows = 80 + 4 * level;
  l.cellWidth = 10.0f;
  l.cellDepth = 10.0f;
  for (int r = 0; r < l.rows; ++r) {
    for (int c = 0; c < l.columns; ++c) {
      // A two by two pattern of ids 1 to 4: an odd row and an odd column give 1 + 2 + 1 = 4. Id 0
      // is not used.
      l.Cell(r, c).id = static_cast<uint16_t>((c & 1) + 2 * (r & 1) + 1);
    }
  }
  auto add = [&l](int type, float x, float y, float z) { l.sprites.push_back(LvlObjectAt(type, x, y, z)); };
  const float middle = kHeights[1];
  const int fruits[6] = {kApple, kBanana, kCherry, kGrapes, kStrawberry, kWatermelon};
  // The row index counts from the start of the track (row 0 of the grid is
  // its far end).
  const int last = l.rows - 8;
  for (int r = 0; r < l.rows; ++r) {
    const float z = 10.0f * static_cast<float>(r);
    // Trees beside the lanes, and now and then a pair below them.
    for (int k = 0; k < 3; ++k) {
      // Staggers the trees by 0, 0.4 or 0.8. For r = 1 and k = 1 it is 0.8, so the left tree
      // stands at x = -8.8. Even the nearest tree, at 2.5, stays outside the outer lanes at 1.25.
      const float spread = 0.4f * static_cast<float>((r + k) % 3);
      add(kTreeLeft, -(2.5f + 5.5f * k + spread), 0.0f, z + 1.0f + 3.0f * k);
      add(kTreeRight, 2.5f + 5.5f * k + spread, 0.0f, z + 2.5f + 3.0f * k);
    }
    // x stays between -3 and 3, which is across the lanes, but the pair is placed at height 0,
    // well under the lowest pick-up height of about 5.8.
    if (r % 5 == 0) add(kTreePair, -3.0f + static_cast<float>(r % 7), 0.0f, z + 6.0f);
    // Rows 0 and 1 and the last eight rows keep only trees, which leaves a stretch without
    // pick-ups at both ends of the track.
    if (r < 2 || r >= last) continue;
    // Fruit on every row, somewhere on the track; more of it on the
    // harder levels.
    const int fruit = fruits[(r * 7 + level) % 6];
    // Row 2 of level 0 gets a cherry in lane 1 at the top height, z = 28. Steps of 3 through five
    // lanes reach each lane once in five rows. The offset of 8 keeps this fruit apart from the
    // pick-ups placed below at 4 or 2.
    add(fruit, kLanes[(r * 3 + level) % 5], kHeights[(r + level) % 3], z + 8.0f);
    if (level == 0) {
      // The replay's lanes: a balloon or a booster at the middle height
      // every other row sends the falcon back, and fruit to collect.
      if (r % 2 == 0) {
        // The lanes change in step with the odd rows below: rows 4 and 5 use lane 2, rows 6 and 7
        // lane 1. A plane that changes lane every two rows can meet them all.
        const int lane = (r / 2) % 2 == 0 ? 2 : 1;
        // Every third even row holds a booster: row 4 has r / 2 = 2 and gets kTurbo, while row 6
        // gets balloon 20 + 3 = 23.
        const int type = (r / 2) % 3 == 2 ? kTurbo : kBlueBalloon + (r / 2) % 12;
        add(type, kLanes[lane], middle, z + 4.0f);
      } else {
        add(fruits[r % 6], kLanes[r % 4 == 1 ? 2 : 1], middle, z + 4.0f);
      }
    } else {
      // Balloons and boosters spread over the lanes and heights; on the
      // hardest level never in the middle of lane 2.
      if (r % 3 == 0) {
        // Row 3 of level 1 gives lane 2 and height 1; being odd, it holds balloon 20 + 1 = 21.
        // Even rows hold boosters.
        int lane = (r / 3 + level) % 5;
        int height = (r / 3) % 3;
        // Row 30 is such a case: lane (10 + 2) % 5 = 2 and height 10 % 3 = 1, so the pick-up moves
        // to the top height.
        if (level == 2 && lane == 2 && height == 1) height = 2;
        add(r % 2 == 0 ? kTurbo : kBlueBalloon + (r / 3) % 12, kLanes[lane], kHeights[height], z + 4.0f);
      }
      // Both rules can pick the same row, as they do for row 9; z + 2 keeps this fruit from
      // landing on the balloon or booster at z + 4.
      if (level == 1 && r % 4 == 1) add(fruits[(r / 4) % 6], kLanes[(r / 4) % 5], middle, z + 2.0f);
    }
  }
  // Health flowers: blue ones on levels 1 and 2, a red one on levels 1
  // and 2 only; on the easiest level in the replay's lanes.
  const int blueRows[3] = {24, 34, 44};
  // The count gives three blue flowers at level 0, two at level 1 and one at level 2. Level 0 uses
  // lanes 1, 2 and 1 again; level 1 uses lanes 1 and 3.
  for (int i = 0; i < 3 - level; ++i) {
    const int lane = level == 0 ? 1 + i % 2 : (i * 2 + level) % 5;
    add(kBlueFlower, kLanes[lane], middle, 10.0f * blueRows[i] + 6.0f);
  }
  // The flower lies at z = 546, in lane 2 at level 0 and in lane 3 at level 1.
  if (level < 2) add(kRedFlower, kLanes[level == 0 ? 2 : 3], middle, 10.0f * 54 + 6.0f);
  // Extra fruit balloons on the outer lanes for a player who steers.
  for (int r = 10; r < last; r += 11) {
    // Row 10 gives an apple balloon in lane 0 at the middle height, z = 109; row 21 gives a banana
    // balloon in lane 4 at the lowest height. The odd step of 11 makes the sides alternate.
    add(kAppleBalloon + (r / 11) % 6, kLanes[r % 2 == 0 ? 0 : 4], kHeights[r % 3], 10.0f * r + 9.0f);
  }
  // Far to near, as the world keeps its sprites: the first sort after
  // loading then has nothing to do.
  std::stable_sort(l.sprites.begin(), l.sprites.end(),
                   [](const LvlObject& a, const LvlObject& b) { return a.z > b.z; });
  return l;
}

namespace {

// ------------------------------------------------------------------ ground

void WriteGround(Files& f) {
  struct Tile {
    const char* name;
    const char* caption;
    Rgba grass;
  };
  const Tile tiles[4] = {{"Ground_UL.qwi", "UL", {88, 160, 64, 255}},
                         {"Ground_UR.qwi", "UR", {96, 168, 72, 255}},
                         {"Ground_LL.qwi", "LL", {80, 152, 56, 255}},
                         {"Ground_LR.qwi", "LR", {104, 176, 80, 255}}};
  // The corners are marked so that a tile's turn shows.
  const Rgba corners[4] = {{224, 48, 48, 255}, {248, 216, 48, 255}, {48, 88, 224, 255}, {248, 248, 248, 255}};
  for (const Tile& t : tiles) {
    // Each tile is drawn afresh at both sizes, not scaled: 64 pixels for the main folder and 32
    // for the folder named 0. The measures below all come from size, so the two keep the same
    // design.
    for (int size : {64, 32}) {
      Picture p(size, size, t.grass);
      // Furrows along the track.
      for (int x = size / 8; x < size; x += size / 4) FillBox(p, Box{x, 0, 1, size}, Darker(t.grass));
      // A corner square is 8 pixels at size 64 and 4 at size 32. The caption box is drawn in by
      // the same amount on each side, so it clears the squares.
      const int m = size / 8;
      FillBox(p, Box{0, 0, m, m}, corners[0]);
      FillBox(p, Box{size - m, 0, m, m}, corners[1]);
      FillBox(p, Box{0, size - m, m, m}, corners[2]);
      FillBox(p, Box{size - m, size - m, m, m}, corners[3]);
      DrawCaption(p, Box{m, m, size - 2 * m, size - 2 * m}, t.caption, TextColourOn(t.grass), size / 3);
      const std::string dir = size == 64 ? "Art\\Air\\Ground\\" : "Art\\Air\\Ground\\0\\";
      f.Put(dir + t.name, WriteGroundImage(p));
    }
  }
}

// --------------------------------------------------------------------- sky

void WriteSky(Files& f) {
  const Box view{0, 0, 640, 380};
  Picture p(view.w, view.h, kClear);
  for (int y = 0; y < view.h; ++y) {
    // t runs from 0 in the top row to exactly 255 in the bottom one, where the colour ends at 200,
    // 232, 248. No channel passes 255, so the casts lose nothing.
    const int t = y * 255 / (view.h - 1);
    const Rgba c{static_cast<uint8_t>(80 + t * 120 / 255), static_cast<uint8_t>(144 + t * 88 / 255),
                 static_cast<uint8_t>(224 + t * 24 / 255), 255};
    FillBox(p, Box{0, y, view.w, 1}, c);
  }
  const Rgba cloud{248, 248, 252, 255};
  for (int i = 0; i < 5; ++i) {
    const int cx = 70 + i * 125, cy = 60 + (i % 2) * 50;
    FillDisc(p, cx, cy, 22, cloud);
    FillDisc(p, cx + 24, cy + 6, 18, cloud);
    FillDisc(p, cx - 24, cy + 8, 16, cloud);
  }
  DrawCaption(p, Box{8, 8, 100, 24}, "Air: sky", kInk, 16);
  f.Put("Art\\Air\\Sky\\Sky1.qva", ScreenAnimation({p}, view));
}

// ---------------------------------------------------------------- sprites

void WriteSprites(Files& f) {
  const std::string s = "Art\\Air\\Sprites\\";
  // Trees at depth 14: about 2.2 units wide and 3.5 tall, feet at the anchor.
  const int treeW = static_cast<int>(2.2 * PixelsPerUnit(14)), treeH = static_cast<int>(3.5 * PixelsPerUnit(14));
  f.Put(s + "Air_Tree_Set_1L.qva",
        FramesAnimation({TreePicture(treeW, treeH, {56, 136, 56, 255}, "Tree L")}, -treeW / 2, -treeH, kPlayLoop));
  f.Put(s + "Air_Tree_Set_1R.qva",
        FramesAnimation({TreePicture(treeW, treeH, {64, 144, 48, 255}, "Tree R")}, -treeW / 2, -treeH, kPlayLoop));
  {
    // Two trees at three quarters of the width fill this canvas exactly: 75 + 75 = 150. Making
    // them wider without widening the canvas would copy pixels past its edge. Adding treeH -
    // one.height in the copy stands both on the bottom row.
    Picture pair(treeW * 3 / 2, treeH, kClear);
    const Picture one = TreePicture(treeW * 3 / 4, treeH * 4 / 5, {72, 152, 64, 255}, "Tree");
    for (int k = 0; k < 2; ++k) {
      for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
          if (one.At(x, y).a) pair.At(x + k * treeW * 3 / 4, y + treeH - one.height) = one.At(x, y);
        }
      }
    }
    f.Put(s + "Air_Tree_Set2.qva", FramesAnimation({pair}, -pair.width / 2, -treeH, kPlayLoop));
  }
  // Pick-ups at the plane's depth (2.25): about a third of a unit.
  const int d = static_cast<int>(0.32 * PixelsPerUnit(2.25));
  struct Pickup {
    const char* file;
    const char* caption;
    Rgba face;
  };
  const Pickup pickups[9] = {
      {"Air_Apple_Idle_01.qva", "Apple", {216, 40, 40, 255}},
      {"Air_Banana_Idle_01.qva", "Banana", {248, 224, 72, 255}},
      {"Air_Cherry_Idle_01.qva", "Cherry", {176, 16, 48, 255}},
      {"Air_Grapes_Idle_01.qva", "Grapes", {128, 64, 160, 255}},
      {"Air_Strwbry_Idle_01.qva", "Straw- berry", {232, 64, 96, 255}},
      {"Air_Melon_Idle_01.qva", "Melon", {64, 176, 72, 255}},
      {"Air_RedFlower_Pulse_01.qva", "Red flower", {240, 72, 72, 255}},
      {"Air_BlueFlower_Pulse_01.qva", "Blue flower", {72, 120, 240, 255}},
      {"Air_TurbBostr_Pulse_01.qva", "Turbo", {248, 152, 24, 255}},
  };
  for (const Pickup& p : pickups) {
    f.Put(s + p.file, FramesAnimation(PickupFrames(d, p.face, p.caption, 8), -d / 2, -d / 2, kPlayLoop));
  }
}

// Balloons: idle (a disc on a string) and a pop that plays once.
void WriteBalloons(Files& f) {
  struct Balloon {
    const char* name;
    const char* caption;
    Rgba face;
  };
  const Balloon balloons[12] = {
      {"Blue", "Blue", {64, 112, 232, 255}},        {"Green", "Green", {72, 184, 88, 255}},
      {"Orange", "Orange", {248, 144, 40, 255}},    {"Pink", "Pink", {248, 144, 192, 255}},
      {"Purple", "Purple", {144, 80, 192, 255}},    {"Yellow", "Yellow", {248, 224, 56, 255}},
      {"Apple", "Apple balloon", {216, 48, 48, 255}}, {"Banana", "Banana balloon", {240, 216, 80, 255}},
      {"Cherry", "Cherry balloon", {184, 24, 56, 255}}, {"Grapes", "Grapes balloon", {136, 72, 168, 255}},
      {"Sberry", "Berry balloon", {232, 72, 104, 255}}, {"Melon", "Melon balloon", {72, 168, 80, 255}},
  };
  const int d = static_cast<int>(0.32 * PixelsPerUnit(2.25));
  // The extra quarter, 22 rows for a disc of 91, is room for the string.
  const int h = d + d / 4;
  for (const Balloon& b : balloons) {
    Picture idle(d, h, kClear);
    const Picture disc = CaptionedShape(d, d, Shape::Disc, b.face, b.caption, 14);
    for (int y = 0; y < d; ++y) {
      // The whole square is copied, so the string has to be drawn afterwards: its top two rows lie
      // inside this area.
      for (int x = 0; x < d; ++x) idle.At(x, y) = disc.At(x, y);
    }
    FillBox(idle, Box{d / 2 - 1, d - 2, 2, h - d + 2}, kInk);
    std::vector<Picture> pop;
    for (int i = 0; i < 6; ++i) {
      Picture p(d, h, kClear);
      // The radius grows from 15 in the first frame to 47 in the last.
      const int r = d / 6 + i * d / 14;
      FillDisc(p, d / 2, d / 2, r, b.face);
      // A clear disc inside the coloured one leaves a ring 4 pixels thick. The caption comes after
      // it, or it would be wiped out.
      FillDisc(p, d / 2, d / 2, std::max(r - 4, 0), kClear);
      if (i < 3) DrawCaption(p, Box{0, d / 3, d, d / 3}, "Pop!", kInk, 18);
      pop.push_back(std::move(p));
    }
    const std::string stem = std::string("Art\\Objects\\Ball_") + b.name + "Balloon_";
    // Both animations take their offset from d and not from h, so the disc, without its string, is
    // centred on the position and the pop opens where the disc was.
    f.Put(stem + "Idle.qva", FramesAnimation({idle}, -d / 2, -d / 2, kPlayLoop));
    f.Put(stem + "Pop.qva", FramesAnimation(pop, -d / 2, -d / 2, kPlayOnce));
  }
}

// The falcon's drops, at depth 2.375, hanging from their position.
void WriteDrops(Files& f) {
  const std::string dir = "Art\\Air\\Sprites\\Drop\\";
  const double ppu = PixelsPerUnit(2.375);
  // This is 67 by 75 pixels. The offsets below use 0 for y, so the top edge lies on the position
  // and the picture extends downwards.
  const int w = static_cast<int>(0.25 * ppu), h = static_cast<int>(0.28 * ppu);
  struct Water {
    const char* idle;
    const char* splat;
    const char* caption;
    Rgba face;
  };
  // Both names are kept in full because they can't be built from one stem: green is Gren in the
  // idle name and Green in the splat.
  const Water water[6] = {
      {"Air_WtrBlnBlue_Explode_Idle.qva", "Air_WtrBlnBlue_Explode_01.qva", "Water", {64, 112, 232, 255}},
      {"Air_WtrBlnGren_Explode_Idle.qva", "Air_WtrBlnGreen_Explode_01.qva", "Water", {72, 184, 88, 255}},
      {"Air_WtrBlnOran_Explode_Idle.qva", "Air_WtrBlnOrang_Explode_01.qva", "Water", {248, 144, 40, 255}},
      {"Air_WtrBlnPink_Explode_Idle.qva", "Air_WtrBlnPink_Explode_01.qva", "Water", {248, 144, 192, 255}},
      {"Air_WtrBlnPurp_Explode_Idle.qva", "Air_WtrBlnPurpl_Explode_01.qva", "Water", {144, 80, 192, 255}},
      {"Air_WtrBlnYell_Explode_Idle.qva", "Air_WtrBlnYell_Explode_01.qva", "Water", {248, 224, 56, 255}},
  };
  // Draws six frames of a puddle that widens while three droplets rise from it and grow. The
  // canvas is half as wide again as the drop, 100 pixels against 67; the widest puddle takes 73,
  // so it fits.
  auto splash = [&](Rgba face, const char* caption) {
    std::vector<Picture> frames;
    for (int i = 0; i < 6; ++i) {
      Picture p(w * 3 / 2, h, kClear);
      const int spread = w / 3 + i * w / 8;
      FillBox(p, Box{p.width / 2 - spread / 2 - i, h - h / 3, spread + 2 * i, h / 3}, face);
      for (int k = -1; k <= 1; ++k) FillDisc(p, p.width / 2 + k * spread / 2, h - h / 3 - i * 2, 3 + i / 2, face);
      DrawCaption(p, Box{0, 0, p.width, h / 2}, caption, kInk, 14);
      frames.push_back(std::move(p));
    }
    return frames;
  };
  for (const Water& b : water) {
    f.Put(dir + b.idle,
          FramesAnimation({CaptionedShape(w, h, Shape::Disc, b.face, b.caption, 12)}, -w / 2, 0, kPlayLoop));
    // -w * 3 / 4 is half of the splash's own width, -50 for w = 67, so the splash is centred on
    // the same point as the drop it replaces.
    f.Put(dir + b.splat, FramesAnimation(splash(b.face, "Splash!"), -w * 3 / 4, 0, kPlayOnce));
  }
  const Rgba marbles[6] = {{200, 40, 40, 255},  {40, 120, 200, 255}, {40, 168, 72, 255},
                           {232, 200, 40, 255}, {160, 72, 200, 255}, {232, 120, 40, 255}};
  const int m = static_cast<int>(0.19 * ppu);
  for (int i = 0; i < 6; ++i) {
    std::vector<Picture> frames;
    for (int k = 0; k < 4; ++k) {
      Picture p = CaptionedShape(m, m, Shape::Ring, marbles[i], "", 12);
      // The low bit of k picks left or right and the next one top or bottom, so the highlight
      // visits top left, top right, bottom left and bottom right, and the marble seems to tumble.
      FillDisc(p, m / 2 + (k % 2 ? m / 5 : -m / 5), m / 2 + (k / 2 ? m / 5 : -m / 5), m / 10, {248, 248, 248, 255});
      frames.push_back(std::move(p));
    }
    char name[48];
    std::snprintf(name, sizeof name, "Air_Marbl%d_Fal_01.qva", i + 1);
    f.Put(dir + name, FramesAnimation(frames, -m / 2, 0, kPlayLoop));
  }
  const Rgba cream{248, 240, 216, 255};
  f.Put(dir + "Air_CreamPie_Fal_01.qva",
        FramesAnimation({CaptionedShape(w, h * 2 / 3, Shape::Box, cream, "Pie", 14)}, -w / 2, 0, kPlayLoop));
  f.Put(dir + "Air_CreamPie_Splat_01.qva", FramesAnimation(splash(cream, "Splat!"), -w * 3 / 4, 0, kPlayOnce));
}

// --------------------------------------------------------------- the plane

void WritePlanes(Files& f) {
  struct Pose {
    const char* file;
    const char* words;
    int dx, dy;  // where the little arrow points
  };
  // The order matters: the loop below knows the two endings by number, 9 for the crash and 10 for
  // the good one. A pose added before them means changing those numbers too.
  const Pose poses[11] = {{"Idle", "flying", 0, 0},        {"Up", "up", 0, -1},
                          {"UpLeft", "up left", -1, -1},   {"UpRght", "up right", 1, -1},
                          {"Left", "left", -1, 0},         {"Rght", "right", 1, 0},
                          {"Dwn", "down", 0, 1},           {"DwnLeft", "down left", -1, 1},
                          {"DwnRght", "down right", 1, 1}, {"EndGmF", "crashed", 0, 1},
                          {"EndGmS", "made it!", 0, -1}};
  struct Pilot {
    const char* stem;
    const char* name;
    Rgba body;
  };
  const Pilot pilots[2] = {{"WenPlan", "Wendel", {224, 72, 56, 255}}, {"VrlPlan", "Vireola", {72, 160, 216, 255}}};
  // About three quarters of a unit wide at the camera's distance.
  const double ppu = PixelsPerUnit(2.25);
  // The plane is 199 by 65 pixels, and its offset of half of each centres it on its position.
  const int w = static_cast<int>(0.7 * ppu), h = static_cast<int>(0.23 * ppu);
  for (const Pilot& pilot : pilots) {
    for (int i = 0; i < 11; ++i) {
      const Pose& pose = poses[i];
      const bool ending = i >= 9;
      const Rgba body = i == 9 ? Darker(Darker(pilot.body)) : pilot.body;
      std::vector<Picture> frames;
      for (int k = 0; k < 16; ++k) {
        Picture p(w, h, kClear);
        const Rgba wing = Darker(body);
        FillBox(p, Box{0, h * 2 / 5, w, h / 4}, wing);
        OutlineBox(p, Box{0, h * 2 / 5, w, h / 4}, 1, kInk);
        const Box fuselage{w / 2 - w / 5, 0, 2 * w / 5, h};
        FillBox(p, fuselage, body);
        OutlineBox(p, fuselage, 2, kInk);
        DrawCaption(p, fuselage.Deflated(3), std::string(pilot.name) + ": " + pose.words, TextColourOn(body), 13);
        // The propeller turns: one blade a frame along the wing's edge.
        const int px = 4 + (k * (w - 12)) / 15;
        // px goes from 4 in frame 0 to 191 in frame 15, so the 6 pixel blade ends at 197, inside
        // the width of 199.
        FillBox(p, Box{px, h * 2 / 5 - 4, 6, 4}, kInk);
        // An arrow at the wing tip shows where the plane is going.
        const int ax = pose.dx < 0 ? 10 : pose.dx > 0 ? w - 10 : w / 2;
        const int ay = pose.dy < 0 ? h / 6 : pose.dy > 0 ? h - h / 6 : h / 2;
        if (pose.dx || pose.dy) DrawLine(p, w / 2, h / 2, ax, ay, 2, Rgba{248, 248, 248, 255});
        // The smoke shifts by 0 to 18 pixels and starts over every 4 frames, while its radius
        // grows from 4 to 7.
        if (i == 9) FillDisc(p, w / 2 + (k % 4) * 6, h / 5, 4 + k / 4, Rgba{96, 96, 96, 255});
        if (i == 10) FillDisc(p, w / 2, h / 2, 2 + k / 2, Rgba{248, 232, 96, 255});
        frames.push_back(std::move(p));
      }
      const std::string file = std::string("Art\\Air\\Air_") + pilot.stem + "_" + pose.file + "_01.qva";
      f.Put(file, FramesAnimation(frames, -w / 2, -h / 2, ending ? kPlayOnce : kPlayLoop));
    }
  }
}

// -------------------------------------------------------------- the falcon

void WriteFalcon(Files& f) {
  struct Anim {
    const char* file;
    const char* words;
    bool carrying;
    int frames;
  };
  // Every animation plays once: the falcon waits for their ends.
  const Anim anims[15] = {
      {"Gldnoob", "glide", false, 8},        {"Flapwo", "flap", true, 13},   {"FlapGwo", "flap, glide", true, 8},
      {"Glidewo", "glide", true, 8},         {"GlideDrp", "drop!", false, 8}, {"SwopLop1", "swoop", false, 8},
      {"SwopLop2", "swoop", false, 8},       {"DwntoGrab", "dive!", false, 6}, {"Miss", "missed", false, 8},
      {"MissFlapP", "flap away", false, 8},  {"Hold", "got you!", false, 12}, {"RelsL", "let go", false, 8},
      {"RelsLopL", "away", false, 8},        {"RelsR", "let go", false, 8},   {"RelsLopR", "away", false, 8},
  };
  const double ppu = PixelsPerUnit(2.375);
  const int w = static_cast<int>(0.5 * ppu), h = static_cast<int>(0.26 * ppu);
  const Rgba feathers{144, 96, 56, 255};
  for (const Anim& a : anims) {
    std::vector<Picture> frames;
    for (int k = 0; k < a.frames; ++k) {
      Picture p(w, h, kClear);
      // Wings beat: the tips go up and down over the frames.
      const int lift = static_cast<int>(std::lround(std::sin(6.2831853 * k / a.frames) * h / 4));
      // A positive lift raises the wing tips, since y runs downwards. One full sine wave spans the
      // animation whatever its number of frames, with a swing of about h / 4 each way. Frame 0 has
      // no lift, and the last frame stops one step short of repeating it.
      DrawLine(p, 2, h / 3 - lift, w / 2, h / 2, 6, Darker(feathers));
      DrawLine(p, w - 3, h / 3 - lift, w / 2, h / 2, 6, Darker(feathers));
      FillDisc(p, w / 2, h / 2, h / 3, feathers);
      FillBox(p, Box{w / 2 - 8, h - 8, 16, 8}, Rgba{232, 176, 48, 255});
      DrawCaption(p, Box{w / 4, 0, w / 2, h * 2 / 3}, std::string("Falcon: ") + a.words, kInk, 12);
      frames.push_back(std::move(p));
    }
    // The offset -h puts the bottom edge of the picture on the falcon's position; the drops do the
    // reverse and hang from theirs.
    f.Put(std::string("Art\\Air\\Air_Falcn_") + a.file + "_01.qva", FramesAnimation(frames, -w / 2, -h, kPlayOnce));
  }
}

// --------------------------------------------------------------- sounds

struct SpokenLine {
  const char* gamePath;
  const char* words;
};

// WriteSounds and AirDemoSounds both read this table, so a line added here is written and listed
// alike. The static lasts until the program ends, which keeps the returned reference valid.
const std::vector<SpokenLine>& AirLines() {
  static const std::vector<SpokenLine> lines = {
      {"Sounds\\Air\\Voice\\Air_negcom01_VO.wav", "oh no, my plane!"},
      {"Sounds\\Air\\Voice\\Air_negcom02_VO.wav", "that falcon again!"},
      {"Sounds\\Air\\Voice\\Air_negcom03_VO.wav", "I'm all wet!"},
      {"Sounds\\Air\\Voice\\Air_negcom04_VO.wav", "hold on tight!"},
      {"Sounds\\Air\\Voice\\Air_negcom05_VO.wav", "careful now!"},
      {"Sounds\\Air\\Voice\\Air_neutralcom01_VO.wav", "what a lovely day for flying"},
      {"Sounds\\Air\\Voice\\Air_neutralcom02_VO.wav", "look at all those trees"},
      {"Sounds\\Air\\Voice\\Air_neutralcom03_VO.wav", "up here the wind is nice"},
      {"Sounds\\Air\\Voice\\Air_neutralcom04_VO.wav", "keep an eye on the falcon"},
      {"Sounds\\Air\\Voice\\Air_neutralcom05_VO.wav", "there is more fruit ahead"},
      {"Sounds\\Air\\Voice\\Air_poscom02_VO.wav", "nice flying!"},
      {"Sounds\\Air\\Voice\\Air_poscom03_VO.wav", "yummy fruit!"},
      {"Sounds\\Air\\Voice\\Air_poscom04_VO.wav", "we are zooming!"},
      {"Sounds\\Air\\Voice\\Air_poscom05_VO.wav", "what a pilot!"},
      {"Sounds\\Air\\Voice\\Air_intro1_VO.wav", "let's fly! catch the fruit and watch out for the falcon"},
      {"Sounds\\Air\\Voice\\Air_intro2_VO.wav", "up we go! use the arrow keys to fly"},
  };
  return lines;
}

const std::vector<std::string>& AirEffects() {
  static const std::vector<std::string> effects = {
      "Sounds\\Air\\SFX\\air_turbo_throb.wav",       "Sounds\\Air\\SFX\\air_balloon_pop.wav",
      "Sounds\\Air\\SFX\\air_Wen_victory.wav",       "Sounds\\Air\\SFX\\air_objects_fall.wav",
      "Sounds\\Air\\SFX\\air_marbles_hitplane.wav",  "Sounds\\Air\\SFX\\air_paint_splat.wav",
      "Sounds\\Air\\SFX\\air_pie_splat.wav",         "Sounds\\Air\\SFX\\air_waterball_splat.wav",
      "Sounds\\Air\\SFX\\air_plane_sputterland.wav", "Sounds\\Air\\SFX\\air_falcon_flap.wav",
      "Sounds\\Air\\SFX\\air_falcon_chirp.wav",      "Sounds\\Air\\SFX\\air_falcon_swoop.wav",
  };
  return effects;
}

// Kept out of AirEffects because it is made by HumWav and not by EffectWav; AirDemoSounds has to
// add it by hand.
constexpr const char* kEngineLoop = "Sounds\\Air\\SFX\\air_plane_fly.wav";

void WriteSounds(Files& f) {
  for (const std::string& e : AirEffects()) {
    // Two names match, air_Wen_victory and air_plane_sputterland; they get 0.9 and the other ten
    // 0.3. The choice rests on the file name, so a rename can change the sound.
    const bool long_ = e.find("victory") != std::string::npos || e.find("sputter") != std::string::npos;
    f.Put(e, EffectWav(e, long_ ? 0.9 : 0.3));
  }
  f.Put(kEngineLoop, HumWav(1.0));
  for (const SpokenLine& l : AirLines()) f.Put(l.gamePath, SpeechWav(l.words));
}

}  // namespace

// The list is put together on the first call and holds 29 names: 12 effects, the engine loop and
// 16 spoken lines. It does not take in what WriteShared3DSounds writes.
const std::vector<std::string>& AirDemoSounds() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v = AirEffects();
    v.push_back(kEngineLoop);
    for (const SpokenLine& l : AirLines()) v.push_back(l.gamePath);
    return v;
  }();
  return all;
}

// Writes the three levels whole and the first one again cut short. Once a write fails, && skips
// the writes that follow and the result stays false.
bool WriteAirLvlFuzzSeeds(const std::filesystem::path& folder) {
  bool ok = true;
  for (int level = 0; level < 3; ++level) {
    ok = ok && WriteFile(folder, "level" + std::to_string(level + 1) + ".lvl", WriteLvl(AirDemoLevel(level)));
  }
  Bytes cut = WriteLvl(AirDemoLevel(0));
  // Without its last 30 bytes the file ends too early, which gives the fuzzer a start on short
  // input.
  cut.resize(cut.size() - 30);
  return ok && WriteFile(folder, "cut.lvl", cut);
}

// Returns true only when each step succeeded. A failure does not remove files already written, so
// the folder can be left partly filled.
bool WriteAirDemo(const std::filesystem::path& root) {
  Files f(root);
  for (int level = 0; level < 3; ++level) {
    char name[48];
    std::snprintf(name, sizeof name, "Art\\Air\\Levels\\Level %d.lvl", level + 1);
    f.Put(name, WriteLvl(AirDemoLevel(level)));
  }
  WriteGround(f);
  WriteSky(f);
  WriteSprites(f);
  WriteBalloons(f);
  WriteDrops(f);
  WritePlanes(f);
  WriteFalcon(f);
  f.Put("Art\\Air\\UIHealthVireola.qva", HudHealthIcon("Vireola", Rgba{120, 200, 248, 255}));
  WriteSounds(f);
  // The calls below take the root and not f, so f's state has to be checked here. After a failure
  // neither runs, and the shared sounds are written only if WriteHud3D succeeds.
  if (!f.ok()) return false;
  return WriteHud3D(root) && WriteShared3DSounds(root);
}

}  // namespace wtbuild
