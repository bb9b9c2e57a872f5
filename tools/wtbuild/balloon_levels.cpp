// The Balloon game's levels and sounds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/speech.h"
#include "tools/wtbuild/tiles.h"
#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

namespace {

using balloon_art::Tile;

// Turns a BalloonLevel description into a map, a tile set, an object list and one object file per
// thing, and also makes the sounds and the three demo levels. DemoBalloonLevel fills the
// description and WriteBalloonLevel passes it to the builders. A thing's index and kind give its
// file name in both the list and the folder, so the two agree without shared state.
// BalloonLevelFuzzInput packs the same list and object files in memory under numbered names.
// WriteDemoBalloon runs art, sounds and levels in order and stops at the first failure.
constexpr int kColumns = 25;
// With 32 pixel cells the map is 800 wide and 8192 high. The demo levels start at y = 6000 or 7600
// and climb toward smaller y, so a start must stay below 8192.
constexpr int kRows = 256;
constexpr Rgba kClear{0, 0, 0, 0};

// Tile numbers of the Balloon tile set.
constexpr int kSkyTile = 1;     // 1-8, lighter toward the ground
// Sky and cloud numbers both get the shade 0 to 7 added, so their ranges need eight free numbers.
// Digits take 20 to 29 and letters 30 to 34; a new tile must avoid these ranges.
constexpr int kCloudTile = 41;  // 41-48, one per sky shade
constexpr int kBrickTile = 10;
constexpr int kWindowTile = 11;
constexpr int kDashTile = 12;
constexpr int kTickTile = 13;
constexpr int kDigitTile = 20;  // '0'-'9'
constexpr int kLetterTile = 30;  // "WINLE" in that order, each over the dash
// A letter's position in this string is its offset from kLetterTile. BalloonTiles and LetterTile
// both go by it, so new letters belong at the end.
constexpr const char* kLetters = "WINLE";

// Used here just to choose the row in which the line is drawn; none of the files written below
// stores the number itself.
constexpr float kWinLineY = 3600.0f;

Rgba SkyShade(int shade) {
  // Shade 7 gives red 186 and green 208. The casts would wrap from shade 11 on, where red reaches
  // 258, so more shades need smaller steps.
  return Rgba{static_cast<uint8_t>(60 + shade * 18), static_cast<uint8_t>(110 + shade * 14), 250, 255};
}

Picture Solid(Rgba c) { return Picture(32, 32, c); }

// A character over a transparent cell, yellow with a dark edge so it reads
// over every sky shade.
Picture Glyph(char ch, bool dash) {
  Picture p(32, 32, kClear);
  if (dash) FillBox(p, Box{0, 14, 32, 4}, Rgba{255, 220, 0, 255});
  const std::string s(1, ch);
  // The character is drawn nine times in the dark colour, shifted by up to one pixel each way, and
  // then once in yellow. The yellow copy has to come last or the dark ones would cover it.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) DrawCaption(p, Box{dx, dy, 32, 32}, s, Rgba{20, 20, 20, 255}, 24);
  DrawCaption(p, Box{0, 0, 32, 32}, s, Rgba{255, 220, 0, 255}, 24);
  return p;
}

TileSetData BalloonTiles() {
  TileSetData set;
  for (int shade = 0; shade < 8; ++shade) {
    set.tiles[kSkyTile + shade].push_back({0, 0, Tile(Solid(SkyShade(shade)))});
    // The cloud is painted over a full tile of the same shade, so its edges match the plain sky
    // cells around it.
    Picture cloud = Solid(SkyShade(shade));
    FillBox(cloud, Box{2, 12, 28, 12}, Rgba{245, 245, 250, 255});
    FillBox(cloud, Box{8, 6, 14, 8}, Rgba{245, 245, 250, 255});
    set.tiles[kCloudTile + shade].push_back({0, 0, Tile(cloud)});
  }
  Picture brick = Solid(Rgba{150, 70, 50, 255});
  for (int y = 0; y < 32; y += 8) {
    FillBox(brick, Box{0, y, 32, 1}, Rgba{200, 190, 180, 255});
    // The upright joint is at column 16 in the first course and column 0 in the next, which gives
    // the staggered brick pattern.
    FillBox(brick, Box{(y / 8) % 2 ? 0 : 16, y, 1, 8}, Rgba{200, 190, 180, 255});
  }
  // Copied after the brick is finished, so the window keeps a brick border 6 pixels wide at the
  // sides and 4 above and below.
  Picture window = brick;
  FillBox(window, Box{6, 4, 20, 24}, Rgba{40, 50, 80, 255});
  FillBox(window, Box{15, 4, 2, 24}, Rgba{200, 190, 180, 255});
  set.tiles[kBrickTile].push_back({0, 0, Tile(brick)});
  set.tiles[kWindowTile].push_back({0, 0, Tile(window)});
  Picture dash(32, 32, kClear);
  FillBox(dash, Box{0, 14, 32, 4}, Rgba{255, 220, 0, 255});
  set.tiles[kDashTile].push_back({0, 0, Tile(dash)});
  Picture tick(32, 32, kClear);
  FillBox(tick, Box{0, 15, 24, 2}, Rgba{255, 255, 255, 255});
  set.tiles[kTickTile].push_back({0, 0, Tile(tick)});
  for (int d = 0; d < 10; ++d) set.tiles[kDigitTile + d].push_back({0, 0, Tile(Glyph(static_cast<char>('0' + d), false))});
  for (int i = 0; kLetters[i]; ++i) set.tiles[kLetterTile + i].push_back({0, 0, Tile(Glyph(kLetters[i], true))});
  return set;
}

// A character outside kLetters becomes a plain dash, so the space in "WIN LINE" keeps the line
// unbroken. Do not pass a zero character: strchr finds the string's terminator and the result
// would be 35, a number without a tile.
int LetterTile(char c) {
  const char* at = std::strchr(kLetters, c);
  return at ? kLetterTile + static_cast<int>(at - kLetters) : kDashTile;
}

TileMap BalloonMap(const BalloonLevel& level) {
  TileMap map;
  map.cameraX = 0.0f;
  map.cameraY = level.cameraY;
  map.cameraZ = 0.0f;
  // The play layer in front: the walls, the height marks and the win line.
  TileMapLayer play;
  play.width = kColumns;
  play.height = kRows;
  play.z = 1.0f;
  for (int r = 0; r < kRows; ++r) {
    // One row in six has windows: rows 2, 8, 14 and so on, in both the left and the right wall.
    const int wall = r % 6 == 2 ? kWindowTile : kBrickTile;
    play.Set(0, r, TileCell(wall, 0));
    play.Set(kColumns - 1, r, TileCell(wall, 0));
  }
  for (int height = 4000; height <= 8000; height += 400) {
    // The division rounds down to a row: 4000 is the top of row 125, while 4400 lies halfway down
    // row 137. The last mark, 8000, lands in row 250 of 256.
    const int r = height / 32;
    const std::string digits = std::to_string(height);
    // Four digits fill columns 1 to 4 and the ticks start at column 5. A five-digit height would
    // have its last digit overwritten by a tick.
    for (size_t i = 0; i < digits.size(); ++i) play.Set(1 + static_cast<int>(i), r, TileCell(kDigitTile + (digits[i] - '0'), 0));
    for (int c = 5; c < 8; ++c) play.Set(c, r, TileCell(kTickTile, 0));
  }
  // 3600 / 32 rounds down to row 112, which begins at y = 3584. The stripe is in pixel rows 14 to
  // 17 of its tile, so it covers y = 3598 to 3601 and the win height lies within it.
  const int winRow = static_cast<int>(kWinLineY) / 32;
  const std::string words = "WIN LINE";
  for (int c = 1; c < kColumns - 1; ++c) play.Set(c, winRow, TileCell(kDashTile, 0));
  // Written after the dashes because it replaces those in columns 8 to 15.
  for (size_t i = 0; i < words.size(); ++i) play.Set(8 + static_cast<int>(i), winRow, TileCell(LetterTile(words[i]), 0));
  // The sky behind, at half the parallax: its left edge meets the view's.
  TileMapLayer sky;
  sky.width = kColumns;
  sky.height = kRows;
  sky.x = -200.0f;
  sky.z = 2.0f;
  for (int r = 0; r < kRows; ++r) {
    // Rows 0 to 31 get shade 0 and rows 224 to 255 shade 7, so a shade lasts 32 rows.
    const int shade = std::min(7, r * 8 / kRows);
    for (int c = 0; c < kColumns; ++c) {
      // A fixed formula in place of random numbers, so each build gives the same sky. Row 0,
      // column 20 gives 260 % 37 = 1 and is a cloud.
      const bool cloud = ((r * 7 + c * 13) % 37) == 0 || ((r * 7 + c * 13) % 37) == 1;
      sky.Set(c, r, TileCell((cloud ? kCloudTile : kSkyTile) + shade, 0));
    }
  }
  map.layers = {play, sky};
  return map;
}

// The name becomes part of the object's file name, as in "01_balloon.tob". A new kind needs a case
// here and another in ObjectFileFor, or it would be called "thing" and get an empty file.
const char* KindName(BalloonThing::Kind k) {
  switch (k) {
    case BalloonThing::kMarker: return "wendel";
    case BalloonThing::kBalloon: return "balloon";
    case BalloonThing::kRug: return "rug";
    case BalloonThing::kPigeons: return "pigeons";
    case BalloonThing::kAntenna: return "antenna";
    case BalloonThing::kBee: return "bee";
    case BalloonThing::kPot: return "pot";
    case BalloonThing::kCan: return "paintcan";
    case BalloonThing::kFan: return "fan";
    case BalloonThing::kFirefly: return "firefly";
  }
  return "thing";
}

// Animation paths are stored relative to the object file in
// "levels/ball_level<n>/".
std::string Art(const std::string& file) { return "..\\..\\art\\objects\\" + file; }

LevelItemRecord ItemFor(const BalloonThing& t, const std::string& art, std::vector<float> zone, int32_t kind) {
  LevelItemRecord r;
  r.object.base.animationPath = art;
  r.object.base.x = t.x;
  r.object.base.y = t.y;
  // A thing's own zone replaces the kind's zone as a whole; the two are not merged. The values are
  // left offset, width, top offset and height, in slots 0 to 3, and slots without a value are not
  // set.
  if (!t.zone.empty()) zone = t.zone;
  for (size_t i = 0; i < 4 && i < zone.size(); ++i) r.object.SetFloat(static_cast<int>(i), zone[i]);
  // Slot 4 holds a whole number whose use depends on the kind: it tells rug, pigeons and antenna
  // apart, and for a firefly it is the facing.
  r.object.SetInt(4, kind);
  r.param1 = t.param1;
  r.param2 = t.param2;
  return r;
}

// The first argument of the write calls is the object's type number. Rug, pigeons and antenna
// share 3 and differ by slot 4; pot and paint can share 6 and differ by picture. Art, default zone
// and type number belong together, so change them here as a set.
Bytes ObjectFileFor(const BalloonThing& t) {
  switch (t.kind) {
    case BalloonThing::kMarker: {
      TileObjectRecord r;
      r.animationPath = "..\\..\\art\\wendel\\ball_wendel_risingl.qva";
      r.x = t.x;
      r.y = t.y;
      return WriteObjectFile(4, r);
    }
    case BalloonThing::kBalloon: {
      LevelPictureRecord r;
      r.object.base.animationPath = "..\\..\\" + balloon_art::BalloonPicture(t.colour, "");
      r.object.base.x = t.x;
      r.object.base.y = t.y;
      r.object.points = t.points;
      r.object.health = t.health;
      // The order is lit, deflating, popping. The record has no labels for them, so a picture is
      // known by its place in the list.
      r.pictureNames = {"..\\..\\" + balloon_art::BalloonPicture(t.colour, "_lit"),
                        "..\\..\\" + balloon_art::BalloonPicture(t.colour, "_deflate"),
                        "..\\..\\" + balloon_art::BalloonPicture(t.colour, "_pop")};
      r.lift = t.lift;
      r.lifeFrames = t.lifeFrames;
      return WriteLevelPictureFile(2, r);
    }
    case BalloonThing::kRug:
      return WriteLevelItemFile(3, ItemFor(t, Art("ball_rug.qva"), {-80.0f, 160.0f, 30.0f, 60.0f}, 0));
    case BalloonThing::kPigeons:
      // The zone runs from 30 above the pigeons' feet to 10 below them, across the full 120 pixels
      // of the picture.
      return WriteLevelItemFile(3, ItemFor(t, Art("ball_pigeons.qva"), {-60.0f, 120.0f, -30.0f, 40.0f}, 1));
    case BalloonThing::kAntenna:
      // Exactly the 40 x 100 picture, whose anchor is at the bottom middle.
      return WriteLevelItemFile(3, ItemFor(t, Art("ball_antenna.qva"), {-20.0f, 40.0f, -100.0f, 100.0f}, 2));
    case BalloonThing::kBee:
      return WriteLevelItemFile(5, ItemFor(t, Art("ball_bee.qva"), {}, 0));
    case BalloonThing::kPot:
      return WriteLevelItemFile(6, ItemFor(t, Art("ball_flowerpot.qva"), {}, 0));
    case BalloonThing::kCan:
      return WriteLevelItemFile(6, ItemFor(t, Art("ball_paintcan.qva"), {}, 0));
    case BalloonThing::kFan:
      // The zone is 160 high and ends at the fan's position, which is the top edge of its picture,
      // so it covers the air above the fan.
      return WriteLevelItemFile(9, ItemFor(t, Art("ball_fan.qva"), {-60.0f, 120.0f, -160.0f, 160.0f}, 0));
    case BalloonThing::kFirefly:
      return WriteLevelItemFile(10, ItemFor(t, Art("ball_firefly.qva"), {}, t.direction));
  }
  return {};
}

std::string LevelStem(int number) { return "ball_level" + std::to_string(number); }

std::string ObjectFileName(size_t i, const BalloonThing& t) {
  char n[8];
  // The index keeps names unique when a kind occurs more than once. It has at least two digits, so
  // names sort in level order up to 100 things.
  std::snprintf(n, sizeof n, "%02zu", i);
  return std::string(n) + "_" + KindName(t.kind) + ".tob";
}

ObjectList ListFor(const BalloonLevel& level, bool fuzzNames) {
  ObjectListBlock block;
  block.layer = 1;
  for (size_t i = 0; i < level.things.size(); ++i) {
    const BalloonThing& t = level.things[i];
    ObjectListRecord r;
    r.x = t.x;
    r.y = t.y;
    // For the game the path is relative to "levels/", as in "ball_level1\01_balloon.tob". For the
    // fuzz input the names are "1.tob", "2.tob" and so on, counted from 1.
    r.file = fuzzNames ? std::to_string(i + 1) + ".tob" : LevelStem(level.number) + "\\" + ObjectFileName(i, t);
    block.records.push_back(r);
  }
  ObjectList list;
  list.blocks.push_back(block);
  return list;
}

}  // namespace

bool WriteBalloonLevel(const std::filesystem::path& root, const BalloonLevel& level) {
  const std::string stem = "levels/" + LevelStem(level.number);
  if (!WriteFile(root, stem + ".qtw", WriteQtw(BalloonMap(level))) ||
      !WriteFile(root, stem + ".qtw.til", WriteTil(BalloonTiles())) ||
      !WriteFile(root, stem + ".qtw.obj", WriteObjectList(ListFor(level, false)))) {
    return false;
  }
  for (size_t i = 0; i < level.things.size(); ++i) {
    // Uses the same index and thing as ListFor did, which is what makes the list's paths lead to
    // these files.
    if (!WriteFile(root, stem + "/" + ObjectFileName(i, level.things[i]), ObjectFileFor(level.things[i]))) return false;
  }
  return true;
}

Bytes BalloonLevelFuzzInput(const BalloonLevel& level) {
  std::vector<Bytes> files;
  // Kept in the order of the things, so that the first file belongs to "1.tob" in the list, the
  // second to "2.tob", and so on.
  for (const BalloonThing& t : level.things) files.push_back(ObjectFileFor(t));
  return PackTileLevelFuzzInput(WriteObjectList(ListFor(level, true)), files);
}

// --- sounds --------------------------------------------------------------------------

namespace {

struct Sound {
  const char* file;  // below root, lower case
  const char* words;  // a voice line's text; null for an effect
};

bool WriteSpoken(const std::filesystem::path& root, const Sound& s, bool speak) {
  const Bytes wav = speak ? SpeechWav(s.words) : WavFile(WavFormat{}, SpeechStandInPcm(s.words));
  if (WriteFile(root, s.file, wav)) return true;
  std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / s.file).c_str());
  return false;
}

bool WriteEffect(const std::filesystem::path& root, const char* file, const Bytes& pcm) {
  // The header is written for the default WavFormat, so the samples passed in must have been made
  // with that format too. Notes and WriteBalloonSounds both do so.
  if (WriteFile(root, file, WavFile(WavFormat{}, pcm))) return true;
  std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / file).c_str());
  return false;
}

// Here root is the base frequency in hertz, not a folder as in the functions around it. The
// default 523.25 is the C above middle C's octave.
Bytes Notes(std::vector<int> notes, double beat, double root = 523.25) {
  Melody m;
  m.notes = std::move(notes);
  m.beat = beat;
  m.rootHz = root;
  m.amplitude = 0.4;
  return MelodyPcm(WavFormat{}, m);
}

const Sound kBalloonVoice[] = {
    {"sounds/balloon/voice/ball_intro1_vo.wav", "Balloon! Float Wendel up past the win line."},
    {"sounds/balloon/voice/ball_intro2_vo.wav", "Balloon! Press space to jump to another balloon."},
    {"sounds/balloon/voice/ball_negcom01_vo.wav", "Ouch, a bee popped your balloon!"},
    {"sounds/balloon/voice/ball_negcom02_vo.wav", "Those pigeons got your balloon!"},
    {"sounds/balloon/voice/ball_negcom03_vo.wav", "Oh no, watch out up there!"},
    {"sounds/balloon/voice/ball_negcom04_vo.wav", "Careful, Wendel!"},
    {"sounds/balloon/voice/ball_negcom05_vo.wav", "That hurt! Keep going."},
    {"sounds/balloon/voice/ball_neutralcom01_vo.wav", "Keep floating up."},
    {"sounds/balloon/voice/ball_neutralcom02_vo.wav", "Steer with the arrow keys."},
    {"sounds/balloon/voice/ball_neutralcom03_vo.wav", "Look out for falling flower pots."},
    {"sounds/balloon/voice/ball_neutralcom04_vo.wav", "Grab a new balloon before yours runs out of air."},
    {"sounds/balloon/voice/ball_neutralcom05_vo.wav", "Fireflies keep you safe."},
    {"sounds/balloon/voice/ball_poscom01_vo.wav", "Great jump!"},
    {"sounds/balloon/voice/ball_poscom02_vo.wav", "Nice catch!"},
    {"sounds/balloon/voice/ball_poscom03_vo.wav", "Way to go, Wendel!"},
    {"sounds/balloon/voice/ball_poscom04_vo.wav", "You got it!"},
    {"sounds/balloon/voice/ball_poscom05_vo.wav", "The fireflies are protecting you!"},
    {"sounds/balloon/voice/ball_poscom06_vo.wav", "Super balloon flying!"},
};

const Sound kSharedVoice[] = {
    {"sounds/gen/gen_aff01_vo.wav", "Great job!"},   {"sounds/gen/gen_aff02_vo.wav", "Well done!"},
    {"sounds/gen/gen_aff03_vo.wav", "Awesome!"},     {"sounds/gen/gen_aff04_vo.wav", "Fantastic!"},
    {"sounds/gen/gen_aff05_vo.wav", "You did it!"},  {"sounds/gen/gen_aff06_vo.wav", "Terrific!"},
    {"sounds/gen/gen_aff07_vo.wav", "Excellent!"},   {"sounds/gen/gen_aff08_vo.wav", "Keep it up!"},
    {"sounds/gen/gen_lose01_vo.wav", "Oh no!"},      {"sounds/gen/gen_lose02_vo.wav", "Oops!"},
    {"sounds/gen/gen_lose03_vo.wav", "Try again!"},  {"sounds/gen/gen_lose04_vo.wav", "Too bad!"},
    {"sounds/gen/gen_lose05_vo.wav", "Uh oh!"},      {"sounds/gen/gen_lose06_vo.wav", "Never mind!"},
};

}  // namespace

bool WriteSharedGameSounds(const std::filesystem::path& root, bool speak) {
  const char* fruit[] = {"apple", "banana", "cherry", "grapes", "melon", "sberry"};
  for (int i = 0; i < 6; ++i) {
    const std::string file = std::string("sounds/gen/gen_") + fruit[i] + "_getpoints.wav";
    // Each fruit gets its own tune: apple is 0, 4, 7 on 440 Hz and the sixth, "sberry", is 0, 6,
    // 12 on 640 Hz.
    if (!WriteEffect(root, file.c_str(), Notes({0, 4 + i % 3, 7 + i}, 0.07, 440.0 + 40.0 * i))) return false;
  }
  if (!WriteEffect(root, "sounds/gen/gen_health_increase.wav", Notes({0, 4, 7, 12}, 0.08)) ||
      !WriteEffect(root, "sounds/gen/gen_health_decrease.wav", Notes({12, 7, 4, 0}, 0.08)) ||
      !WriteEffect(root, "sounds/gen/gen_health_powerup.wav", Notes({0, 7, 12, 16, 19, 24}, 0.06)) ||
      !WriteEffect(root, "sounds/gen/gen_health_warning.wav", Notes({0, kRest, 0}, 0.1, 880.0)) ||
      !WriteEffect(root, "sounds/gen/gen_you_lose.wav", Notes({7, 6, 5, 4, kRest, 0}, 0.2, 261.63))) {
    return false;
  }
  for (const Sound& s : kSharedVoice) {
    if (!WriteSpoken(root, s, speak)) return false;
  }
  return true;
}

bool WriteBalloonSounds(const std::filesystem::path& root, bool speak) {
  const WavFormat f;
  struct Effect {
    const char* file;
    Bytes pcm;
  };
  Melody buzz;
  buzz.notes = {0, 1, 0, 1, 0, 1, 0, 1};
  buzz.beat = 0.125;
  buzz.rootHz = 180.0;
  buzz.amplitude = 0.35;
  // The samples of the whole table are made in memory before the first file is written. To add an
  // effect, add a row; the loop below needs no change.
  const Effect effects[] = {
      {"sounds/balloon/ball_window_open.wav", ChirpPcm(f, 300, 900, 0.25, 0.4)},
      {"sounds/balloon/ball_balloon_pop.wav", ChirpPcm(f, 1800, 200, 0.12, 0.6)},
      {"sounds/balloon/ball_flowerpot_falling.wav", ChirpPcm(f, 1200, 300, 0.8, 0.4)},
      {"sounds/balloon/ball_nearsightbee_buzz.wav", MelodyPcm(f, buzz)},
      {"sounds/balloon/ball_paintcan_falling.wav", ChirpPcm(f, 700, 150, 0.8, 0.45)},
      {"sounds/balloon/ball_parachute_deploy.wav", ChirpPcm(f, 200, 1200, 0.3, 0.4)},
      {"sounds/balloon/ball_rug_shake.wav", Notes({0, 2, 0, 2, 0, 2}, 0.05, 220.0)},
      {"sounds/balloon/ball_wen_victory.wav", Notes({0, 4, 7, 12, kRest, 7, 12}, 0.12)},
      {"sounds/balloon/ball_wendel_fall.wav", ChirpPcm(f, 900, 250, 0.5, 0.45)},
      {"sounds/balloon/ball_wendel_swing.wav", ChirpPcm(f, 400, 800, 0.2, 0.4)},
      {"sounds/balloon/ball_balloon_deflate.wav", ChirpPcm(f, 900, 120, 0.9, 0.4)},
      {"sounds/balloon/ball_window_close.wav", ChirpPcm(f, 900, 300, 0.25, 0.4)},
      {"sounds/balloon/ball_pigeons_pecking.wav", Notes({12, kRest, 12, kRest, 12}, 0.06, 880.0)},
      {"sounds/balloon/ball_fireflies_swarm.wav", Notes({0, 7, 12, 16, 12, 7, 12, 19}, 0.08, 1046.5)},
      {"sounds/balloon/ball_fan_blow.wav", Notes({0, 0, 0, 0}, 0.2, 110.0)},
  };
  for (const Effect& e : effects) {
    if (!WriteEffect(root, e.file, e.pcm)) return false;
  }
  for (const Sound& s : kBalloonVoice) {
    if (!WriteSpoken(root, s, speak)) return false;
  }
  // The shared sounds are written as well, so a caller of this function need not call
  // WriteSharedGameSounds itself.
  return WriteSharedGameSounds(root, speak);
}

// --- the demo levels ------------------------------------------------------------------

namespace {

// Fields not given here keep the struct's defaults. The empty zone among them makes ItemFor use
// the kind's own zone.
BalloonThing Thing(BalloonThing::Kind kind, float x, float y) {
  BalloonThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

// Points and health stay at the defaults, 20 and 0.
BalloonThing Balloon(float x, float y, int colour, float lift, int32_t life) {
  BalloonThing t = Thing(BalloonThing::kBalloon, x, y);
  t.colour = colour;
  t.lift = lift;
  t.lifeFrames = life;
  return t;
}

BalloonThing Trigger(BalloonThing::Kind kind, float x, float y, int32_t param2) {
  BalloonThing t = Thing(kind, x, y);
  t.param2 = param2;
  return t;
}

BalloonThing Firefly(float x, float y, int32_t direction, int32_t third) {
  BalloonThing t = Thing(BalloonThing::kFirefly, x, y);
  t.direction = direction;
  // The file stores a third of the trigger's half-width and half-height, so the demo's 20 stands
  // for 60 pixels each way.
  t.param1 = third;
  t.param2 = third;
  return t;
}

}  // namespace

// Any number other than 1 or 2 gives level 3, and the number is then set to 3 as well, so a call
// with 7 yields files named for level 3.
BalloonLevel DemoBalloonLevel(int number) {
  BalloonLevel level;
  level.number = number;
  using K = BalloonThing;
  switch (number) {
    case 1:
      // A long-lived balloon carries Wendel to the win line on its own; a
      // fan lifts him faster and a swarm of fireflies keeps him company.
      level.cameraY = 6000.0f;
      // The marker stands at the camera's start height and the first balloon 4 pixels above it.
      // The order here sets the index in the file names, so inserting a thing renames the files
      // after it.
      level.things = {
          Thing(K::kMarker, 400, 6000),
          Balloon(400, 5996, 0, 4.0f, 3000),
          Balloon(250, 5600, 1, 4.0f, 900),
          Balloon(560, 5200, 2, 4.0f, 900),
          Thing(K::kFan, 600, 5300),
          Firefly(420, 4700, 1, 20),
          Trigger(K::kPot, 120, 5000, 300),
          Trigger(K::kPigeons, 680, 4400, 100),
          Balloon(300, 4200, 3, 4.0f, 900),
      };
      break;
    case 2:
      // Balloons with little air: Wendel lunges from one to the next, past
      // pots, a paint can, a rug and pigeons.
      level.cameraY = 7600.0f;
      // Balloons stand at 7596, 6500, 5600 and 4600, so the gaps are 900 to 1096 pixels. The first
      // three last 330 frames and the fourth 700, as no balloon follows it before the win line at
      // 3600.
      level.things = {
          Thing(K::kMarker, 400, 7600),
          Balloon(400, 7596, 0, 4.0f, 330),
          Trigger(K::kPot, 400, 7100, 250),
          Balloon(460, 6500, 1, 4.0f, 330),
          Trigger(K::kCan, 470, 6000, 250),
          Balloon(360, 5600, 2, 4.0f, 330),
          Trigger(K::kRug, 520, 5200, 120),
          Balloon(480, 4600, 3, 4.0f, 700),
          Trigger(K::kPigeons, 330, 4300, 120),
      };
      break;
    default:
      // Bees wake as Wendel climbs; a firefly swarm shields him, and its
      // 240 updates of air after it ends carry him to a fresh balloon.
      level.number = 3;
      level.cameraY = 7600.0f;
      // The firefly at 6900 comes before the three bees at 6500, 6300 and 6250 on the way up. The
      // antenna has a trigger distance of 0 and works by its zone.
      level.things = {
          Thing(K::kMarker, 400, 7600),
          Balloon(400, 7596, 1, 4.0f, 600),
          Firefly(430, 6900, 0, 20),
          Trigger(K::kBee, 200, 6500, 150),
          Trigger(K::kBee, 640, 6300, 150),
          Trigger(K::kBee, 250, 6250, 150),
          Balloon(400, 5300, 2, 4.0f, 800),
          Trigger(K::kAntenna, 120, 4600, 0),
          Trigger(K::kBee, 600, 4400, 120),
      };
      break;
  }
  return level;
}

bool WriteDemoBalloon(const std::filesystem::path& root) {
  // The true asks for spoken voice lines; tests that want speed can call WriteBalloonSounds
  // themselves with false.
  if (!WriteBalloonArt(root) || !WriteBalloonSounds(root, true)) return false;
  for (int n = 1; n <= 3; ++n) {
    if (!WriteBalloonLevel(root, DemoBalloonLevel(n))) return false;
  }
  return true;
}

}  // namespace wtbuild
