/*
 * Builds the demo data of the Drive game from code: level layouts, ground and sky images, sprite
 * animations and sounds. WriteDriveDemo hands one GameFileWriter to each section writer in turn
 * and takes its ok() as the result for the lot. Street sprites start as sizes in world units,
 * become pixels through Px, are painted frame by frame and stored under the game's backslash
 * paths. The sound tables serve both the writer and DriveDemoSounds, and DriveDemoLevel feeds both
 * the demo and the fuzz seeds.
 */
#include "tools/wtbuild/drive_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/wtbuild/game_art.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/speech.h"

namespace wtbuild {

namespace {

using namespace drive_demo;

// Alpha 0 is what marks a pixel as empty; Hanging tests it when it copies one picture into
// another.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kInk{24, 24, 32, 255};
constexpr Rgba kWhite{248, 248, 248, 255};

// Pixels a world unit spans at the depth a sprite is drawn unscaled.
constexpr double PixelsPerUnit(double depth) { return 640.0 / depth; }
// Rounds to the nearest pixel instead of cutting off: 0.375 units at depth 2.25 are 106.67 pixels
// and give 107.
int Px(double units, double depth) { return static_cast<int>(std::lround(units * PixelsPerUnit(depth))); }

// The depth at which the car is seen: the camera's distance behind it.
constexpr double kCarDepth = 1.5625;

// ------------------------------------------------------------------ levels

}  // namespace

// Lays out a street by arithmetic on the row number, with no random source, so a level comes out
// the same on every call. Callers pass 0 to 2. The outer columns 0 and 3 hold buildings, the inner
// columns 1 and 2 the road. Objects use x across the street with 0 in the middle, and z along it
// from the start.
LvlLevel DriveDemoLevel(int level) {
  LvlLevel l;
  l.columns = 4;
  // Gives 60, 64 and 68 rows for levels 0, 1 and 2.
  l.rows = 60 + 4 * level;
  l.cellWidth = 5.0f;
  l.cellDepth = 10.0f;
  for (int r = 0; r < l.rows; ++r) {
    // As 7 leaves 1 when divided by 6, the building id moves up by one per row and wraps after
    // six; the level shifts the starting building. The right side's factor 5 moves it down by one
    // per row, so the two sides run in opposite order. The six ids from kFirstBuilding must stay
    // consecutive.
    l.Cell(r, 0).id = static_cast<uint16_t>(kFirstBuilding + (r * 7 + level) % 6);
    // The two road columns take opposite parities, so each row shows both ground images side by
    // side and each column alternates between them.
    l.Cell(r, 1).id = static_cast<uint16_t>(kGround1 + r % 2);
    // The right half of the street is turned round, so the two road
    // columns' yellow lines meet in the middle.
    l.Cell(r, 2).id = static_cast<uint16_t>(kGround1 + (r + 1) % 2);
    l.Cell(r, 2).rotation = 2;
    l.Cell(r, 3).id = static_cast<uint16_t>(kFirstBuilding + (r * 5 + 3 + level) % 6);
    l.Cell(r, 3).rotation = 2;
  }
  // The landmarks at the far end, on the right (grid rows count from the
  // far end of the street).
  l.Cell(4, 3).id = kBuild7;
  // These ids replace the ones the loop chose and keep its rotation of 2, so the landmarks have to
  // be set after the loop.
  l.Cell(5, 3).id = kHouse;
  l.Cell(6, 3).id = kBuild6;
  auto sprite = [&l](int type, float x, float y, float z) { l.sprites.push_back(LvlObjectAt(type, x, y, z)); };
  // Models lie at height 0. They are gathered here in row order from the start of the street,
  // which is why the list has to be sorted before it is returned; the stable sort keeps models of
  // equal z in the order they were added.
  auto model = [&l](int type, float x, float z) { l.models.push_back(LvlObjectAt(type, x, 0.0f, z)); };
  // The row index counts from the start of the street; the last 8 rows
  // hold nothing on the road (the car finishes 7 rows before the end).
  const int last = l.rows - 8;
  // Counts the consecutive fruit ids from kApple on. The pick below multiplies the row by 5, so it
  // steps back one fruit per row: on level 0, row 2 gives 10 % 6 = 4 and row 3 gives 15 % 6 = 3.
  const int fruits = 6;
  for (int i = 0; i < l.rows; ++i) {
    // The factor is the cell depth set above, so z is where row i begins; a change to one needs
    // the other. Offsets added to z stay below 10 and keep an object within its row.
    const float z = 10.0f * static_cast<float>(i);
    // Changes sides every two rows: rows 0 and 1 give the right, 2 and 3 the left, 4 and 5 the
    // right again.
    const float side = (i / 2) % 2 == 0 ? 1.0f : -1.0f;
    // The sidewalks: poles, trees, mail boxes and bins.
    if (i % 3 == 0) {
      sprite(kLightPoleLeft, -6.5f, 0.46875f, z + 2.0f);
      sprite(kLightPoleRight, 6.5f, 0.5f, z + 7.0f);
    }
    // Left trees stand on rows 1, 5, 9 and so on, right ones on rows 3, 7, 11. The remainder by 3
    // goes through the three tree kinds: rows 1, 5 and 9 take offsets 1, 2 and 0.
    if (i % 4 == 1) sprite(kTree1 + i % 3, -6.5f, 0.46875f, z + 5.0f);
    if (i % 4 == 3) sprite(kTree1 + (i + 1) % 3, 6.5f, 0.5f, z + 1.0f);
    if (i % 7 == 2) sprite(kMailBoxLeft, -6.5f, 0.46875f, z + 8.5f);
    if (i % 7 == 5) sprite(kTrashBin, 6.5f, 0.5f, z + 4.5f);
    if (i % 9 == 4) sprite(kMailBoxRight, 6.5f, 0.5f, z + 8.5f);
    // The sidewalk objects come before this test and so fill the street from end to end, while the
    // road objects below keep to rows 2 to last - 1, which is 2 to 51 on level 0.
    if (i < 2 || i >= last) continue;
    // The lane at x = 0: fruit on every row, turbo boosters, flowers.
    sprite(kApple + (i * 5 + level) % fruits, 0.0f, 0.0f, z + 5.0f);
    // Level 0 has boosters on rows 4, 12, 20, 28, 36 and 44. The later levels space them 12 rows
    // apart: 4, 16, 28, 40 and 52.
    if (i % (level == 0 ? 8 : 12) == 4) sprite(kTurbo, 0.0f, 0.0f, z + 8.0f);
    // Levels 0 and 1 get two blue flowers and one red one; level 2 gets a single blue one. The
    // fixed rows must lie below last, or the test above skips them.
    if (level < 2 && (i == 20 || i == 36)) sprite(kBlueFlower, 0.0f, 0.0f, z + 2.0f);
    if (level == 2 && i == 28) sprite(kBlueFlower, 0.0f, 0.0f, z + 2.0f);
    if (level < 2 && i == 46) sprite(kRedFlower, 0.0f, 0.0f, z + 2.0f);
    // Clutter beside the lane.
    if (i % 5 == 1) sprite(kTakeout + (i / 5) % 4, 1.1f * side, 0.0f, z + 3.0f);
    if (i % 9 == 4) model(kPothole, 1.25f * side, z + 3.0f);
    // The crack has a model for each side, so the type has to follow the sign used for x.
    if (i % 11 == 7) model(side > 0.0f ? kCrackRight : kCrackLeft, 2.5f * side, z + 6.5f);
    // The minus sign puts the box on the side opposite to the row's other clutter.
    if (i % 13 == 10) model(kBoxModel, -1.3f * side, z + 1.0f);
    // Ramps lie on the lane, centred, so that the car meets no side.
    if (i % 23 == 15) model(kRamp, 0.0f, z + 1.5f);
    if (level >= 1) {
      if (i % 17 == 12) model(kPipe, 1.3f * side, z + 4.0f);
      // Pigeons stand on rows 3, 9, 15 and so on, and i / 6 counts them, so the three kinds take
      // turns. They are pushed by hand instead of through the sprite helper because facing has to
      // be set as well.
      if (i % 6 == 3) {
        LvlObject pigeon = LvlObjectAt(kPigeon1 + (i / 6) % 3, 1.4f * side, 0.0f, z + 6.5f);
        pigeon.facing = side > 0.0f ? 1 : 0;
        l.sprites.push_back(pigeon);
      }
      if (i > 8 && i % 14 == 9) sprite(kBaseball, 0.0f, 0.0f, z + 9.0f);
    }
    if (level == 2 && i % 10 == 6) sprite(kGum, 0.9f * side, 0.0f, z + 7.0f);
  }
  // The world keeps the model list in the file's order and draws it in
  // that order among the sprites: far to near.
  std::stable_sort(l.models.begin(), l.models.end(),
                   [](const LvlObject& a, const LvlObject& b) { return a.z > b.z; });
  return l;
}

namespace {

// ------------------------------------------------------------------ ground

// An asphalt road image: a sidewalk along its outer edge (u near 0), the
// road with its name, and the last columns plain asphalt (the strip
// between the two yellow lines is cut from them).
Picture RoadPicture(Rgba asphalt, const char* caption) {
  // The picture is 64 pixels square: columns 0 to 6 are sidewalk, column 7 is the kerb line and
  // the rest is asphalt.
  const int size = 64;
  Picture p(size, size, asphalt);
  FillBox(p, Box{0, 0, 7, size}, Rgba{168, 168, 160, 255});
  FillBox(p, Box{7, 0, 1, size}, Rgba{112, 112, 108, 255});
  // Small stones, so that the road moves under the car.
  for (int k = 0; k < 24; ++k) {
    // The products scatter the stones the same way on each run. x stays between 10 and 57 and a
    // stone is 2 wide, so columns 59 to 63 remain plain for the strip that is cut from them.
    const int x = 10 + (k * 23) % 48, y = (k * 37) % size;
    FillBox(p, Box{x, y, 2, 2}, Brighter(asphalt));
  }
  DrawCaption(p, Box{10, 16, 44, 32}, caption, TextColourOn(asphalt), 14);
  return p;
}

// Stores two road images that differ in shade and caption, so neighbouring rows can be told apart,
// and a plain yellow image for the lines.
void WriteGround(GameFileWriter& f) {
  const std::string dir = "Art\\Drive\\Textures\\";
  f.Put(dir + "ground_1.qwi", WriteGroundImage(RoadPicture({72, 72, 80, 255}, "Road 1")));
  f.Put(dir + "ground_2.qwi", WriteGroundImage(RoadPicture({88, 84, 88, 255}, "Road 2")));
  f.Put(dir + "yellow.qwi", WriteGroundImage(Picture(8, 8, {248, 208, 32, 255})));
}

// --------------------------------------------------------------------- sky

void WriteSky(GameFileWriter& f) {
  const int w = 720, h = 414;
  Picture p(w, h, kClear);
  for (int y = 0; y < h; ++y) {
    // Runs from 0 in the top row to 255 in the bottom row and blends each channel between two
    // ends: (96, 152, 232) at the top, (208, 232, 248) at the bottom. Row 206 gives t = 127 and
    // the colour (151, 191, 239). The sums stay below 256, so the casts lose nothing.
    const int t = y * 255 / (h - 1);
    const Rgba c{static_cast<uint8_t>(96 + t * 112 / 255), static_cast<uint8_t>(152 + t * 80 / 255),
                 static_cast<uint8_t>(232 + t * 16 / 255), 255};
    FillBox(p, Box{0, y, w, 1}, c);
  }
  const Rgba cloud{248, 248, 252, 255};
  for (int i = 0; i < 6; ++i) {
    // The centres run from 60 to 660 at heights 50 and 95 by turns. With their side discs the
    // clouds cover columns 24 to 698 and so stay clear of the picture's edges.
    const int cx = 60 + i * 120, cy = 50 + (i % 2) * 45;
    FillDisc(p, cx, cy, 20, cloud);
    FillDisc(p, cx + 22, cy + 6, 16, cloud);
    FillDisc(p, cx - 22, cy + 7, 14, cloud);
  }
  // A far skyline down to the horizon (sky row 224 is the view's middle at
  // rest).
  const Rgba far{136, 152, 184, 255};
  for (int x = 0; x < w; x += 36) {
    // Towers are 32 wide at a step of 36, which leaves gaps of 4. As 7 * 36 is 2 more than a
    // multiple of 50, each tower starts 2 rows lower than its left neighbour, from 150 down to
    // 188.
    const int top = 150 + (x * 7) % 50;
    FillBox(p, Box{x, top, 32, h - top}, far);
  }
  DrawCaption(p, Box{96, 8, 140, 24}, "Drive: sky", kInk, 16);
  f.Put("Art\\Drive\\Sky\\Sky1.qva", FramesAnimation({p}, 0, 0, kPlayLoop));
}

// ----------------------------------------------------------------- sprites

// A standing thing: its picture with the anchor at its foot.
Bytes Standing(const Picture& p, int footX = -1) {
  // The offsets tell where the picture's top left corner lies as seen from the anchor. A negative
  // footX stands for the middle, which leaves 0 free as a real column. Box 2 is 220 pixels wide
  // and passes 82, so it reaches 82 pixels to the left and 138 to the right.
  return FramesAnimation({p}, footX < 0 ? -p.width / 2 : -footX, -p.height, kPlayLoop);
}

// Paints the cone row by row above a base slab that takes the bottom tenth over the full width.
Picture Cone(int w, int h) {
  Picture p(w, h, kClear);
  const Rgba orange{248, 128, 32, 255};
  for (int y = 0; y < h - h / 10; ++y) {
    // The half width grows with the row; the lower bound of 2 keeps the tip visible. At 178 by 267
    // pixels, row 0 works out as 1 and is raised to 2, and row 240 gives 81.
    const int half = std::max(2, (w / 2) * (y + 4) / h);
    FillBox(p, Box{w / 2 - half, y, 2 * half, 1}, orange);
  }
  FillBox(p, Box{w / 2 - w / 5, h / 3, 2 * w / 5, h / 10}, kWhite);
  FillBox(p, Box{0, h - h / 10, w, h / 10}, Darker(orange));
  DrawCaption(p, Box{w / 4, h / 2, w / 2, h / 4}, "Cone", kInk, 22);
  return p;
}

// Draws the pole against one edge and the arm towards the other. armRight puts the pole at the
// left edge, as the left side of the street needs it.
Picture LightPole(int w, int h, bool armRight) {
  Picture p(w, h, kClear);
  const Rgba metal{96, 104, 120, 255};
  const int pole = std::max(8, w / 7);
  const int px = armRight ? 0 : w - pole;
  FillBox(p, Box{px, h / 12, pole, h - h / 12}, metal);
  FillBox(p, Box{armRight ? pole : 0, h / 12, w - pole, pole / 2 + 2}, metal);
  // The lamp hangs a quarter of the width in from the arm's free end. For 115 by 384 pixels and
  // the arm to the right, that is column 87, with a radius of 16.
  const int lampX = armRight ? w - w / 4 : w / 4;
  FillDisc(p, lampX, h / 12 + pole, pole, Rgba{248, 240, 160, 255});
  DrawCaption(p, Box{armRight ? pole + 2 : 0, h / 5, w - pole - 2, h / 6}, "Lamp", kInk, 24);
  return p;
}

// Sizes are written in world units and turned into pixels at the depth of each group: road clutter
// at 2.25, sidewalk furniture at 5, trees at 18. A size and its anchor have to use the same depth.
void WriteStreetSprites(GameFileWriter& f) {
  const std::string s = "Art\\Drive\\Sprites\\";
  // One unit is 640 / 2.25 = 284.4 pixels here, so the takeout box of 0.4375 by 0.75 units becomes
  // 124 by 213 pixels.
  const double road = 2.25;
  f.Put(s + "Drive_Takeout1.qva",
        Standing(CaptionedShape(Px(0.4375, road), Px(0.75, road), Shape::Box, {240, 236, 224, 255}, "Takeout", 24)));
  // Box 2 reaches further to the right of its foot than to the left.
  f.Put(s + "Drive_Box2.qva", Standing(CaptionedShape(Px(0.771875, road), Px(1.25, road), Shape::Box,
                                                      {200, 152, 96, 255}, "Box", 40),
                                       Px(0.2875, road)));
  f.Put(s + "Drive_Cone.qva", Standing(Cone(Px(0.625, road), Px(0.9375, road))));
  f.Put(s + "Drive_Coffee.qva",
        Standing(CaptionedShape(Px(0.34375, road), Px(0.5625, road), Shape::Box, {120, 80, 48, 255}, "Coffee", 20)));
  // Poles, bins and mail boxes at depth 5: the poles lean their lamps over
  // the road.
  const double walk = 5.0;
  const Picture left = LightPole(Px(0.9, walk), Px(3.0, walk), true);
  // The anchor sits 4 pixels in from the pole's outer edge, not in the picture's middle, so that
  // the pole itself stands at the level's position. The right-hand lamp mirrors this with its
  // width less 4.
  f.Put(s + "Drive_Light_l.qva", FramesAnimation({left}, -4, -left.height, kPlayLoop));
  const Picture right = LightPole(Px(0.9, walk), Px(3.0, walk), false);
  f.Put(s + "Drive_Light_r.qva", FramesAnimation({right}, -(right.width - 4), -right.height, kPlayLoop));
  f.Put(s + "Drive_Trash.qva",
        Standing(CaptionedShape(Px(0.5, walk), Px(0.8, walk), Shape::Box, {72, 136, 72, 255}, "Bin", 22)));
  f.Put(s + "Drive_Mail_l.qva",
        Standing(CaptionedShape(Px(0.45, walk), Px(1.1, walk), Shape::Box, {64, 96, 200, 255}, "Mail", 20)));
  f.Put(s + "Drive_Mail_r.qva",
        Standing(CaptionedShape(Px(0.45, walk), Px(1.1, walk), Shape::Box, {200, 64, 64, 255}, "Mail", 20)));
  // Trees at depth 18: about 3 units wide and 5 tall.
  const int tw = Px(3.0, 18), th = Px(5.0, 18);
  f.Put(s + "Drive_Tree1.qva", Standing(TreePicture(tw, th, {56, 136, 56, 255}, "Tree")));
  f.Put(s + "Drive_Tree2.qva", Standing(TreePicture(tw, th, {80, 152, 48, 255}, "Tree")));
  // The third tree is narrower at the same height: 107 * 4 / 5 = 85 pixels.
  f.Put(s + "Drive_Tree3.qva", Standing(TreePicture(tw * 4 / 5, th, {40, 112, 72, 255}, "Tree")));
  // Pick-ups, a third of a unit, on the road.
  const int d = Px(0.34, road);
  struct Pickup {
    const char* file;
    const char* caption;
    Rgba face;
  };
  const Pickup pickups[9] = {
      {"Drive_RedFlower_Pulse_01.qva", "Red flower", {240, 72, 72, 255}},
      {"Drive_BlueFlower_Pulse_01.qva", "Blue flower", {72, 120, 240, 255}},
      {"Drive_TurbBostr_Pulse_01.qva", "Turbo", {248, 152, 24, 255}},
      {"Drive_Apple_Idle_01.qva", "Apple", {216, 40, 40, 255}},
      {"Drive_Banana_Idle_01.qva", "Banana", {248, 224, 72, 255}},
      {"Drive_Cherry_Idle_01.qva", "Cherry", {176, 16, 48, 255}},
      {"Drive_Grapes_Idle_01.qva", "Grapes", {128, 64, 160, 255}},
      {"Drive_Strwbry_Idle_01.qva", "Straw- berry", {232, 64, 96, 255}},
      {"Drive_Melon_Idle_01.qva", "Melon", {64, 176, 72, 255}},
  };
  for (const Pickup& p : pickups) {
    // The anchor is the middle of the bottom edge. d is 97, so the offsets are -48, as the
    // division cuts towards zero, and -97.
    f.Put(s + p.file, FramesAnimation(PickupFrames(d, p.face, p.caption, 8, 18), -d / 2, -d, kPlayLoop));
  }
}

// ----------------------------------------------------------------- the car

// The car seen from behind: a body with its name and what it does, two
// wheels whose spokes turn with the frame.
Picture CarPicture(int w, int h, Rgba body, const std::string& words, int frame, int tilt) {
  Picture p(w, h, kClear);
  // Serves as the wheels' radius as well as their distance from the edges. A car of 154 by 102
  // pixels gets a radius of 25 and centres at columns 25 and 129, row 77.
  const int wheel = h / 4;
  // A positive tilt raises the body while the wheels stay on the ground, and a negative one lowers
  // it: the shell starts at row 20 when level, at 10 when flying and at 24 when landing.
  const Box shell{w / 10, h / 5 - tilt, w * 8 / 10, h * 3 / 5};
  FillBox(p, shell, body);
  OutlineBox(p, shell, 2, kInk);
  FillBox(p, Box{w / 4, 0 - tilt + h / 20, w / 2, h / 5}, Brighter(body));
  for (int side = 0; side < 2; ++side) {
    const int cx = side == 0 ? wheel : w - wheel;
    const int cy = h - wheel;
    FillDisc(p, cx, cy, wheel, kInk);
    // The step is an eighth of a turn, so eight frames make one full turn and frame 7 leads back
    // to frame 0. Rows grow downwards, so at frame 2 the spoke points down.
    const double a = 0.7853982 * frame;
    DrawLine(p, cx, cy, cx + static_cast<int>(std::lround(std::cos(a) * (wheel - 3))),
             cy + static_cast<int>(std::lround(std::sin(a) * (wheel - 3))), 2, kWhite);
  }
  DrawCaption(p, shell.Deflated(4), "Wendel: " + words, TextColourOn(body), 16);
  return p;
}

void WriteCar(GameFileWriter& f) {
  const int w = Px(0.375, kCarDepth), h = Px(0.25, kCarDepth);
  const Rgba red{224, 56, 48, 255};
  struct Pose {
    const char* file;
    const char* words;
    bool loop;
    int tilt;
  };
  // The order counts: the loop below picks out the spin-out by index 1 and the two end poses by
  // indexes 5 and 6.
  const Pose poses[7] = {
      {"Drive_car_idle", "driving", true, 0},      {"Drive_Car_SpinOutL_01", "spin!", false, 0},
      {"Drive_Car_UpRamp_01", "up!", false, 6},    {"Drive_Car_InAir_01", "flying", true, 10},
      {"Drive_Car_Land_01", "bump", false, -4},    {"Drive_Car_EndL_01", "stopped", false, 0},
      {"Drive_Car_EndR_01", "stopped", false, 0},
  };
  for (int i = 0; i < 7; ++i) {
    const Pose& pose = poses[i];
    std::vector<Picture> frames;
    for (int k = 0; k < 8; ++k) {
      // Over the eight spin-out frames the shade runs red, darker, darkest, darker and then the
      // same again, so the body goes round twice while the wheels turn once.
      Rgba body = red;
      // The spin-out turns the car round: its shade goes round with it.
      if (i == 1) body = k % 4 == 0 ? red : k % 4 == 2 ? Darker(Darker(red)) : Darker(red);
      if (i >= 5) body = Darker(red);
      // The end poses pass frame 0 for each picture, so their wheels stand still.
      Picture p = CarPicture(w, h, body, pose.words, i == 5 || i == 6 ? 0 : k, pose.tilt);
      // The end poses show the car turned to its side.
      if (i == 5) FillBox(p, Box{0, h / 3, w / 8, h / 3}, kInk);
      if (i == 6) FillBox(p, Box{w - w / 8, h / 3, w / 8, h / 3}, kInk);
      frames.push_back(std::move(p));
    }
    f.Put(std::string("Art\\Drive\\") + pose.file + ".qva",
          FramesAnimation(frames, -w / 2, -h, pose.loop ? kPlayLoop : kPlayOnce));
  }
  // The steam: three layers of one frame count, puffs rising on one side.
  const int frames = 6;
  for (int side = 0; side < 2; ++side) {
    for (int layer = 0; layer < 3; ++layer) {
      std::vector<Picture> puffs;
      for (int k = 0; k < frames; ++k) {
        Picture p(w / 2, h, kClear);
        // Puffs start bigger in the higher layers and grow by one pixel per frame.
        const int r = 8 + layer * 4 + k;
        // Keeps the puff near the car's outer edge on either side, 6 pixels further in per layer.
        // For layer 0 on the right, in a picture 77 wide, the centre goes from (69, 94) at frame 0
        // to (64, 29) at frame 5.
        const int cx = side == 0 ? w / 2 - r - layer * 6 : r + layer * 6;
        FillDisc(p, cx, h - r - k * (h / 8) - layer * 4, r, Rgba{236, 236, 240, 255});
        if (layer == 0 && k == 0) DrawCaption(p, Box{0, 0, w / 2, h / 4}, "steam", kInk, 12);
        puffs.push_back(std::move(p));
      }
      char name[64];
      std::snprintf(name, sizeof name, "Art\\Drive\\Drive_CarSteam%d_%s_01.qva", layer + 1,
                    side == 0 ? "Right" : "Left");
      // The right-hand steam rises beside the car's right, the left-hand
      // beside its left.
      const int x = side == 0 ? 0 : -w / 2;
      // With the car 102 pixels tall, the picture spans rows -153 to -51 from the anchor, so the
      // steam starts at half the car's height and rises above its roof.
      f.Put(name, FramesAnimation(puffs, x, -h - h / 2, kPlayLoop));
    }
  }
}

// -------------------------------------------------------------- the falcon

void WriteFalcon(GameFileWriter& f) {
  struct Anim {
    const char* file;
    const char* words;
    int frames;
    bool carrying;
  };
  // Every animation plays once: the falcon waits for their ends. The
  // flapping with an object has 13 frames, one for each step of its bob.
  const Anim anims[5] = {{"Gldnoob", "glide", 8, false},
                         {"Flapwo", "flap", 13, true},
                         {"FlpGwo", "flap, glide", 8, true},
                         {"Glidewo", "glide", 8, true},
                         {"GlideDrp", "drop!", 8, false}};
  // A unit is 182.9 pixels at this depth, which makes the falcon 110 by 55 pixels.
  const double depth = 3.5;
  const int w = Px(0.6, depth), h = Px(0.3, depth);
  const Rgba feathers{144, 96, 56, 255};
  for (const Anim& a : anims) {
    std::vector<Picture> frames;
    for (int k = 0; k < a.frames; ++k) {
      Picture p(w, h, kClear);
      // One sine wave over the animation, up to a quarter of the height either way. At frame 2 of
      // 8 the lift is 14 and the wing tips move up from row 18 to row 4. Subtracting it raises the
      // tips, as rows count downwards.
      const int lift = static_cast<int>(std::lround(std::sin(6.2831853 * k / a.frames) * h / 4));
      DrawLine(p, 2, h / 3 - lift, w / 2, h / 2, 5, Darker(feathers));
      DrawLine(p, w - 3, h / 3 - lift, w / 2, h / 2, 5, Darker(feathers));
      // Painted after the wings, so the body covers the point where they meet.
      FillDisc(p, w / 2, h / 2, h / 3, feathers);
      FillBox(p, Box{w / 2 - 6, h - 6, 12, 6}, Rgba{232, 176, 48, 255});
      DrawCaption(p, Box{w / 4, 0, w / 2, h * 2 / 3}, std::string("Falcon: ") + a.words, kInk, 12);
      frames.push_back(std::move(p));
    }
    f.Put(std::string("Art\\Drive\\Drive_Falcn_") + a.file + "_01.qva",
          FramesAnimation(frames, -w / 2, -h, kPlayOnce));
  }
}

// ----------------------------------------------------------- road hazards

Picture Pigeon(int w, int h, Rgba body, bool facingLeft, int frame, bool pecking) {
  Picture p(w, h, kClear);
  // Moves the legs against each other: with a width of 142 they start at columns 66 and 72 in even
  // frames and at 60 and 78 in odd ones, closing and parting in turn.
  const int step = frame % 2 == 0 ? 3 : -3;
  FillBox(p, Box{w / 2 - 8 + step, h - h / 6, 4, h / 6}, Rgba{232, 120, 96, 255});
  FillBox(p, Box{w / 2 + 4 - step, h - h / 6, 4, h / 6}, Rgba{232, 120, 96, 255});
  FillDisc(p, w / 2, h * 3 / 5, w / 3, body);
  // The head goes down for four frames and up again for the rest. At a height of 156 the drops are
  // 0, 9, 19, 29, 39, 29, 19 and 9, so the next step would be back at rest. The beak uses the same
  // value to stay on the head.
  const int headDrop = pecking ? (frame < 4 ? frame * h / 16 : (8 - frame) * h / 16) : 0;
  const int hx = facingLeft ? w / 4 : w - w / 4;
  FillDisc(p, hx, h / 4 + headDrop, w / 7, Darker(body));
  // The beak touches the head disc from outside, so its left edge depends on the side it points
  // to.
  FillBox(p, Box{facingLeft ? hx - w / 7 - 6 : hx + w / 7, h / 4 + headDrop - 2, 6, 4}, Rgba{232, 176, 48, 255});
  DrawCaption(p, Box{w / 6, h / 2, w * 2 / 3, h / 4}, pecking ? "peck" : "Pigeon", TextColourOn(body), 18);
  return p;
}

void WriteHazards(GameFileWriter& f) {
  const std::string s = "Art\\Drive\\Sprites\\";
  const double road = 2.25;
  const int pw = Px(0.5, road), ph = Px(0.55, road);
  const Rgba bodies[3] = {{152, 152, 168, 255}, {160, 120, 96, 255}, {232, 232, 236, 255}};
  // Variants count from 1 for the file names, hence the index variant - 1. Each variant and facing
  // gives a walk that loops and a peck that plays once.
  for (int variant = 1; variant <= 3; ++variant) {
    for (int facing = 0; facing < 2; ++facing) {
      // The letter has to agree with the facing == 1 test passed to Pigeon: L goes with the bird
      // that looks left.
      const char letter = facing == 0 ? 'R' : 'L';
      std::vector<Picture> walk, peck;
      for (int k = 0; k < 8; ++k) {
        walk.push_back(Pigeon(pw, ph, bodies[variant - 1], facing == 1, k, false));
        peck.push_back(Pigeon(pw, ph, bodies[variant - 1], facing == 1, k, true));
      }
      char name[64];
      std::snprintf(name, sizeof name, "Drive_Pigeon%d_Walk%c_01.qva", variant, letter);
      f.Put(s + name, FramesAnimation(walk, -pw / 2, -ph, kPlayLoop));
      std::snprintf(name, sizeof name, "Drive_Pigeon%d_Peck%c_01.qva", variant, letter);
      f.Put(s + name, FramesAnimation(peck, -pw / 2, -ph, kPlayOnce));
    }
  }
  // Gum: a pink blob, stretched out to one side once the car touched it.
  const Rgba pink{248, 136, 184, 255};
  const int gw = Px(0.125, road), gh = Px(0.06, road) + 4;
  f.Put(s + "Drive_Gum_Idle_01.qva", FramesAnimation({CaptionedShape(gw, gh, Shape::Disc, pink, "")}, -gw / 2, -gh,
                                                     kPlayLoop));
  const int sw = gw * 4;
  Picture stretch(sw, gh, kClear);
  FillBox(stretch, Box{0, gh / 3, sw, gh / 3}, pink);
  FillDisc(stretch, gw / 2, gh / 2, gh / 2, pink);
  FillDisc(stretch, sw - gw / 2, gh / 2, gh / 2, pink);
  DrawCaption(stretch, Box{0, 0, sw, gh}, "Gum", kInk, 12);
  // One picture serves both directions and the anchor makes the difference. It lies on the centre
  // of one end disc, 18 pixels from the edge of a strip 144 wide: the right disc for StretchL, the
  // left one for StretchR, so the gum reaches away from where it lay.
  f.Put(s + "Drive_Gum_StretchL_01.qva", FramesAnimation({stretch}, -(sw - gw / 2), -gh, kPlayLoop));
  f.Put(s + "Drive_Gum_StretchR_01.qva", FramesAnimation({stretch}, -gw / 2, -gh, kPlayLoop));
  // The baseball rolls: its seam turns with the frame.
  const int bd = Px(0.375, road);
  std::vector<Picture> ball;
  for (int k = 0; k < 8; ++k) {
    Picture p = CaptionedShape(bd, bd, Shape::Disc, {244, 240, 228, 255}, "Ball", 18);
    // Eighth turns again, so the eight frames close into a loop.
    const double a = 0.7853982 * k;
    DrawLine(p, bd / 2, bd / 2, bd / 2 + static_cast<int>(std::lround(std::cos(a) * bd / 3)),
             bd / 2 + static_cast<int>(std::lround(std::sin(a) * bd / 3)), 3, Rgba{208, 40, 40, 255});
    ball.push_back(std::move(p));
  }
  f.Put(s + "Drive_Baseball_Rolling_01.qva", FramesAnimation(ball, -bd / 2, -bd, kPlayLoop));
}

// ------------------------------------------------------- falling objects

// What hangs from the falcon: the object at the bottom of a picture as tall
// as it hangs below its position.
Picture Hanging(int w, int h, int objectHeight, Shape shape, Rgba face, const char* caption) {
  // Needs objectHeight to be no more than h, since the object is placed h - objectHeight rows
  // down. A water balloon has 142 rows with 107 for the object, which leaves a string of 35.
  Picture p(w, h, kClear);
  FillBox(p, Box{w / 2 - 1, 0, 2, h - objectHeight}, kInk);
  const Picture object = CaptionedShape(w, objectHeight, shape, face, caption, 18);
  for (int y = 0; y < objectHeight; ++y) {
    for (int x = 0; x < w; ++x) {
      // Skipping pixels of alpha 0 keeps the area round a disc as p's clear colour.
      if (object.At(x, y).a) p.At(x, y + h - objectHeight) = object.At(x, y);
    }
  }
  return p;
}

// A splat that spreads over the road from under the object and stays.
std::vector<Picture> Splat(int w, int h, Rgba face, const char* caption) {
  std::vector<Picture> frames;
  for (int k = 0; k < 6; ++k) {
    Picture p(w, h, kClear);
    // Grows in equal steps from a quarter of the width to all of it: for 231 pixels the frames
    // begin at 57, reach 126 at frame 2 and end at exactly 231.
    const int spread = w / 4 + k * (w - w / 4) / 5;
    const int flat = std::max(6, h / 6);
    FillBox(p, Box{(w - spread) / 2, h - flat, spread, flat}, face);
    // Three drops fly up in the first three frames, rising 6 pixels and growing by 1 each time,
    // and spread out with the puddle.
    if (k < 3) {
      for (int j = -1; j <= 1; ++j) FillDisc(p, w / 2 + j * spread / 3, h - flat - 4 - k * 6, 4 + k, face);
    }
    DrawCaption(p, Box{0, h - flat - 20, w, 20}, caption, kInk, 14);
    frames.push_back(std::move(p));
  }
  return frames;
}

// Each falling thing has an idle picture; balloons, oil and paint add a splat, and the rock a
// falling loop. A vertical offset of 0 makes the pictures extend down from their position. A splat
// is as tall as its hanging picture, so the puddle lies level with the object's bottom.
void WriteFallingObjects(GameFileWriter& f) {
  const std::string s = "Art\\Drive\\Sprites\\";
  const double road = 2.25;
  struct Balloon {
    const char* name;
    Rgba face;
  };
  const Balloon balloons[6] = {{"Blue", {64, 112, 232, 255}},   {"Gren", {72, 184, 88, 255}},
                               {"Orng", {248, 144, 40, 255}},   {"Pink", {248, 144, 192, 255}},
                               {"Purp", {144, 80, 192, 255}},   {"Yell", {248, 224, 56, 255}}};
  const int bw = Px(0.375, road), bh = Px(0.5, road);
  const int puddle = Px(0.8125, road);
  for (const Balloon& b : balloons) {
    f.Put(s + "Drive_" + b.name + "Balon_ExplodeIdle.qva",
          FramesAnimation({Hanging(bw, bh, bw, Shape::Disc, b.face, "Water")}, -bw / 2, 0, kPlayLoop));
    // The puddle reaches from 0.375 left of the object to 0.4375 right.
    f.Put(s + "Drive_" + b.name + "Balon_Explode_01.qva",
          FramesAnimation(Splat(puddle, bh, b.face, "Splash!"), -Px(0.375, road), 0, kPlayOnce));
  }
  const int ow = Px(0.375, road), oh = Px(0.25, road);
  const Rgba oil{40, 40, 48, 255};
  f.Put(s + "Drive_Oil_Explode_Idle.qva",
        FramesAnimation({Hanging(ow, oh, oh * 3 / 4, Shape::Box, {96, 96, 112, 255}, "Oil")}, -ow / 2, 0, kPlayLoop));
  // The puddle is lopsided: of its 196 pixels, 142 lie left of the anchor and 54 right.
  f.Put(s + "Drive_Oil_Explode_01.qva",
        FramesAnimation(Splat(Px(0.6875, road), oh, oil, "Oil!"), -Px(0.5, road), 0, kPlayOnce));
  const int ph = Px(0.3, road);
  const Rgba paint{232, 64, 200, 255};
  f.Put(s + "Drive_Paint_Explode_Idle.qva",
        FramesAnimation({Hanging(ow, ph, ph * 3 / 4, Shape::Box, paint, "Paint")}, -ow / 2, 0, kPlayLoop));
  // Leans the other way from the oil, with 44 of its 151 pixels to the left.
  f.Put(s + "Drive_Paint_Explode_01.qva",
        FramesAnimation(Splat(Px(0.53125, road), ph, paint, "Paint!"), -Px(0.15625, road), 0, kPlayOnce));
  const int rh = Px(0.125, road) + 8;
  const Rgba stone{128, 120, 112, 255};
  f.Put(s + "Drive_Rock_Idle_01.qva",
        FramesAnimation({CaptionedShape(ow, rh, Shape::Disc, stone, "Rock", 12)}, -ow / 2, 0, kPlayLoop));
  std::vector<Picture> falling;
  for (int k = 0; k < 4; ++k) {
    // Odd frames are darker, so the four frames flicker as they loop.
    Picture p = CaptionedShape(ow, rh, Shape::Disc, k % 2 ? Darker(stone) : stone, "Rock", 12);
    falling.push_back(std::move(p));
  }
  f.Put(s + "Drive_Rock_Falling_01.qva", FramesAnimation(falling, -ow / 2, 0, kPlayLoop));
}

// ------------------------------------------------------------------ sounds

struct SpokenLine {
  const char* gamePath;
  const char* words;
};

// The table is built on the first call and returned by reference. Files and the list from
// DriveDemoSounds both come from it, so a line added here reaches both.
const std::vector<SpokenLine>& DriveLines() {
  static const std::vector<SpokenLine> lines = {
      {"Sounds\\Drive\\Voice\\Drive_negcom01_VO.wav", "oh no, my car!"},
      {"Sounds\\Drive\\Voice\\Drive_negcom02_VO.wav", "that falcon again!"},
      {"Sounds\\Drive\\Voice\\Drive_negcom03_VO.wav", "ouch, a bump!"},
      {"Sounds\\Drive\\Voice\\Drive_negcom04_VO.wav", "watch the road!"},
      {"Sounds\\Drive\\Voice\\Drive_negcom05_VO.wav", "careful now!"},
      {"Sounds\\Drive\\Voice\\Drive_neutralcom01_VO.wav", "what a busy street"},
      {"Sounds\\Drive\\Voice\\Drive_neutralcom02_VO.wav", "look at all those houses"},
      {"Sounds\\Drive\\Voice\\Drive_neutralcom03_VO.wav", "my car is fast"},
      {"Sounds\\Drive\\Voice\\Drive_neutralcom04_VO.wav", "keep an eye on the falcon"},
      {"Sounds\\Drive\\Voice\\Drive_neutralcom05_VO.wav", "there is more fruit ahead"},
      {"Sounds\\Drive\\Voice\\Drive_poscom01_VO.wav", "nice driving!"},
      {"Sounds\\Drive\\Voice\\Drive_poscom02_VO.wav", "yummy fruit!"},
      {"Sounds\\Drive\\Voice\\Drive_poscom03_VO.wav", "we are zooming!"},
      {"Sounds\\Drive\\Voice\\Drive_poscom04_VO.wav", "what a driver!"},
      {"Sounds\\Drive\\Voice\\Drive_poscom05_VO.wav", "vroom vroom!"},
      {"Sounds\\Drive\\Voice\\Drive_intro1_VO.wav", "let's drive! collect the fruit and watch out for the falcon"},
      {"Sounds\\Drive\\Voice\\Drive_intro2_VO.wav", "off we go! up goes faster, left and right steer"},
  };
  return lines;
}

const std::vector<std::string>& DriveEffects() {
  static const std::vector<std::string> effects = {
      "Sounds\\Drive\\SFX\\drive_turbo_throb.wav",        "Sounds\\Drive\\SFX\\drive_Wen_victory.wav",
      "Sounds\\Drive\\SFX\\drive_objects_fall.wav",       "Sounds\\Drive\\SFX\\drive_car_skidoverheat.wav",
      "Sounds\\Drive\\SFX\\drive_waterball_splat.wav",    "Sounds\\Drive\\SFX\\drive_paint_splat.wav",
      "Sounds\\Drive\\SFX\\drive_oil_splat.wav",          "Sounds\\Drive\\SFX\\drive_car_beep.wav",
      "Sounds\\Drive\\SFX\\drive_car_pigeon_collide.wav", "Sounds\\Drive\\SFX\\drive_car_splat.wav",
      "Sounds\\Drive\\SFX\\drive_car_accel.wav",          "Sounds\\Drive\\SFX\\drive_car_start.wav",
      "Sounds\\Drive\\SFX\\drive_car_decel.wav",          "Sounds\\Drive\\SFX\\drive_falcon_chirp.wav",
      "Sounds\\Drive\\SFX\\drive_falcon_swoop.wav",       "Sounds\\Drive\\SFX\\drive_pigeons_pecking.wav",
      "Sounds\\Drive\\SFX\\drive_car_skid.wav",           "Sounds\\Drive\\SFX\\drive_car_land.wav",
      "Sounds\\Drive\\SFX\\drive_car_crack.wav",          "Sounds\\Drive\\SFX\\drive_gum_splat.wav",
      "Sounds\\Drive\\SFX\\drive_gum_stretch.wav",
  };
  return effects;
}

const std::vector<std::string>& DriveLoops() {
  static const std::vector<std::string> loops = {"Sounds\\Drive\\SFX\\drive_car_loop.wav",
                                                 "Sounds\\Drive\\SFX\\drive_baseballroll_loop.wav"};
  return loops;
}

void WriteSounds(GameFileWriter& f) {
  for (const std::string& e : DriveEffects()) {
    // Picks the longer effects by a case-sensitive search in the path, which matches
    // drive_Wen_victory.wav and drive_car_skidoverheat.wav. Renaming either would turn it into a
    // short one.
    const bool long_ = e.find("victory") != std::string::npos || e.find("overheat") != std::string::npos;
    f.Put(e, EffectWav(e, long_ ? 0.9 : 0.3));
  }
  for (const std::string& l : DriveLoops()) f.Put(l, HumWav(1.0));
  for (const SpokenLine& l : DriveLines()) f.Put(l.gamePath, SpeechWav(l.words));
}

}  // namespace

// Lists the path of each sound WriteSounds stores: 21 effects, 2 loops and 17 spoken lines, in
// that order. The list is put together once and kept for later calls.
const std::vector<std::string>& DriveDemoSounds() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v = DriveEffects();
    // The two iterators come from separate calls but belong to the same static vector, which is
    // what makes them a valid range; returning the table by value would break this.
    v.insert(v.end(), DriveLoops().begin(), DriveLoops().end());
    for (const SpokenLine& l : DriveLines()) v.push_back(l.gamePath);
    return v;
  }();
  return all;
}

// Writes the three demo levels as they are, then three altered ones: cut short, with an odd
// facing, and with a tiny cell depth. The first failure stops further writes.
bool WriteDriveLvlFuzzSeeds(const std::filesystem::path& folder) {
  bool ok = true;
  for (int level = 0; level < 3; ++level) {
    ok = ok && WriteFile(folder, "level" + std::to_string(level + 1) + ".lvl", WriteLvl(DriveDemoLevel(level)));
  }
  Bytes cut = WriteLvl(DriveDemoLevel(1));
  // The size must be at least 37, or the unsigned subtraction would wrap to a huge value.
  cut.resize(cut.size() - 37);
  LvlLevel odd = DriveDemoLevel(2);
  for (LvlObject& o : odd.sprites) {
    // Changes just the objects with a facing set, such as the pigeons on the right half. Level 0
    // would not do as the source, as it has no pigeons.
    if (o.facing) o.facing = 7;
  }
  LvlLevel thin = DriveDemoLevel(0);
  // Tiny but not zero, so a check against zero lets it pass, while a z of 10 divided by it gives
  // about 1e31, far beyond an integer's range.
  thin.cellDepth = 1e-30f;
  thin.sprites.resize(10);
  return ok && WriteFile(folder, "cut.lvl", cut) && WriteFile(folder, "facing7.lvl", WriteLvl(odd)) &&
         WriteFile(folder, "thin.lvl", WriteLvl(thin));
}

bool WriteDriveDemo(const std::filesystem::path& root) {
  GameFileWriter f(root);
  for (int level = 0; level < 3; ++level) {
    char name[48];
    // Levels count from 0 in the code and from 1 in the file names.
    std::snprintf(name, sizeof name, "Art\\Drive\\Levels\\Level %d.lvl", level + 1);
    f.Put(name, WriteLvl(DriveDemoLevel(level)));
  }
  WriteGround(f);
  WriteSky(f);
  WriteStreetSprites(f);
  WriteCar(f);
  WriteFalcon(f);
  WriteHazards(f);
  WriteFallingObjects(f);
  WriteSounds(f);
  // The section writers return nothing, so this is the one place where their outcome reaches the
  // caller.
  return f.ok();
}

}  // namespace wtbuild
