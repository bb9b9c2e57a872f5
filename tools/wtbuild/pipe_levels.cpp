// The Pipe game's levels and sounds.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/pipe_art.h"
#include "tools/wtbuild/pipe_data.h"
#include "tools/wtbuild/speech.h"
#include "tools/wtbuild/tiles.h"
#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

namespace {

using balloon_art::Tile;

constexpr Rgba kClear{0, 0, 0, 0};

// Tile numbers of the Pipe tile set.
constexpr int kInsideTile = 1;
constexpr int kWallTile = 2;
constexpr int kLadderTile = 3;
constexpr int kExitTile = 4;
constexpr int kGrateTile = 5;

// Every pixel is opaque, so LadderTile can start from this picture and show the pipe behind its
// rungs without any blending.
Picture InsideTile() {
  Picture p(32, 32, Rgba{46, 62, 58, 255});
  FillBox(p, Box{0, 30, 32, 2}, Rgba{38, 52, 48, 255});
  FillDisc(p, 8, 8, 2, Rgba{60, 80, 74, 255});
  FillDisc(p, 24, 20, 1, Rgba{60, 80, 74, 255});
  return p;
}

Picture WallTile() {
  Picture p(32, 32, Rgba{120, 130, 140, 255});
  FillBox(p, Box{0, 0, 32, 4}, Rgba{170, 180, 190, 255});
  FillBox(p, Box{0, 28, 32, 4}, Rgba{80, 90, 100, 255});
  FillDisc(p, 6, 16, 2, Rgba{70, 75, 85, 255});
  FillDisc(p, 26, 16, 2, Rgba{70, 75, 85, 255});
  return p;
}

// Both 'H' and 'h' cells use this picture; only the attribute CellOf gives them tells them apart,
// so a change here alters the look of every ladder part.
Picture LadderTile() {
  Picture p = InsideTile();
  const Rgba wood{190, 140, 70, 255};
  FillBox(p, Box{4, 0, 4, 32}, wood);
  FillBox(p, Box{24, 0, 4, 32}, wood);
  // The rungs span x 4 to 28, the outer edges of the two rails. They sit at y 6 and 22, 16 pixels
  // apart, so the first rung of the next tile down (6 + 32 = 38) keeps the same spacing and a
  // stack of cells reads as one ladder.
  FillBox(p, Box{4, 6, 24, 3}, wood);
  FillBox(p, Box{4, 22, 24, 3}, wood);
  return p;
}

Picture ExitTile() {
  Picture p(32, 32, Rgba{250, 230, 90, 255});
  FillBox(p, Box{4, 0, 4, 32}, Rgba{190, 140, 70, 255});
  FillBox(p, Box{24, 0, 4, 32}, Rgba{190, 140, 70, 255});
  DrawCaption(p, Box{0, 4, 32, 24}, "EXIT", Rgba{20, 120, 20, 255}, 12);
  return p;
}

Picture GrateTile() {
  Picture p = WallTile();
  // Five bars at x 2, 8, 14, 20 and 26, the last ending at 29, inside the tile. They run from y 4
  // to 28 and so leave the wall tile's light top edge and dark bottom edge whole, which lets a
  // grate line up with the wall cells beside it.
  for (int x = 2; x < 32; x += 6) FillBox(p, Box{x, 4, 3, 24}, Rgba{60, 50, 40, 255});
  DrawCaption(p, Box{0, 10, 32, 12}, "bug stop", Rgba{255, 220, 120, 255}, 8);
  return p;
}

// CellOf writes these same tile numbers into the map, so a number it uses needs an entry here. A
// new cell character with its own look takes a constant, a picture, a line here and a case there.
TileSetData PipeTiles() {
  TileSetData set;
  set.tiles[kInsideTile].push_back({0, 0, Tile(InsideTile())});
  set.tiles[kWallTile].push_back({0, 0, Tile(WallTile())});
  set.tiles[kLadderTile].push_back({0, 0, Tile(LadderTile())});
  set.tiles[kExitTile].push_back({0, 0, Tile(ExitTile())});
  set.tiles[kGrateTile].push_back({0, 0, Tile(GrateTile())});
  return set;
}

// The picture and the attribute are chosen separately: 'H' and 'h' share the ladder tile but carry
// 8 and 0. A character without a case, '.' included, becomes the pipe's inside with attribute 0,
// so a mistyped cell turns into open space without an error.
uint32_t CellOf(char c) {
  switch (c) {
    case '#': return TileCell(kWallTile, 0, 1);
    case 'H': return TileCell(kLadderTile, 0, 8);
    case 'h': return TileCell(kLadderTile, 0, 0);
    case 'E': return TileCell(kExitTile, 0, 12);
    case 'W': return TileCell(kGrateTile, 0, 3);
    default: return TileCell(kInsideTile, 0, 0);
  }
}

// Turns the level's rows of characters into map cells, 32 pixels to a cell in both directions.
// Level 1 has 19 rows of 40 characters, so its play layer covers 1280 by 608 pixels.
TileMap PipeMap(const PipeLevel& level) {
  TileMap map;
  map.cameraX = level.cameraX;
  map.cameraY = level.cameraY;
  map.cameraZ = 0.0f;
  TileMapLayer play;
  play.height = static_cast<uint32_t>(level.cells.size());
  // The first row alone sets the width, and it is read only when there is a row; a level without
  // cells gets a 0 by 0 layer.
  play.width = level.cells.empty() ? 0 : static_cast<uint32_t>(level.cells[0].size());
  play.z = 1.0f;
  for (size_t r = 0; r < level.cells.size(); ++r) {
    // The double bound keeps uneven rows within limits: characters past the first row's length are
    // dropped, and a shorter row leaves its last cells unset.
    for (size_t c = 0; c < play.width && c < level.cells[r].size(); ++c) {
      play.Set(static_cast<int>(c), static_cast<int>(r), CellOf(level.cells[r][c]));
    }
  }
  // The gates' layer: the same depth, no cells of its own; read after the
  // play layer, so it takes slot 1.
  TileMapLayer gates;
  gates.z = 1.0f;
  // The push order decides the slots, so the play layer has to go first. Fewer layers do not
  // change the object list: SlotOf still puts gates in slot 1 when the map is written without that
  // layer.
  if (level.layers >= 1) map.layers.push_back(play);
  if (level.layers >= 2) map.layers.push_back(gates);
  return map;
}

// These words only go into object file names; the kind that counts in the data is the type number
// chosen in ObjectFileFor.
const char* KindName(PipeThing::Kind k) {
  switch (k) {
    case PipeThing::kMarker: return "wendel";
    case PipeThing::kFruit: return "fruit";
    case PipeThing::kFlower: return "flower";
    case PipeThing::kPlunger: return "plunger";
    case PipeThing::kClog: return "broccoli";
    case PipeThing::kFly: return "fly";
    case PipeThing::kAnt: return "ant";
    case PipeThing::kGate: return "gate";
    case PipeThing::kSwitch: return "switch";
    case PipeThing::kInchworm: return "inchworm";
    case PipeThing::kSpider: return "spider";
  }
  // Reached only by a value outside the enum. With no default case above, a compiler can warn when
  // a new kind is left out.
  return "thing";
}

// A slot set on the thing wins over its kind, which is how a test can put a clog in slot 1. Every
// negative value means the usual slot, not just -1.
int SlotOf(const PipeThing& t) { return t.slot >= 0 ? t.slot : (t.kind == PipeThing::kGate ? 1 : 0); }

// Animation paths are stored relative to the object file in
// "levels/pipe_level<n>/".
std::string Art(const std::string& file) { return "..\\..\\" + file; }

// Fills the record shared by most kinds, lets the switch choose the type number and picture, then
// adds the path prefix once at the end. The link is not stored here; ListFor puts it in the object
// list.
Bytes ObjectFileFor(const PipeThing& t) {
  LevelItemRecord r;
  r.object.base.x = t.x;
  r.object.base.y = t.y;
  r.object.points = t.points;
  r.object.health = t.health;
  r.param1 = t.param1;
  r.param2 = t.param2;
  // The fruit, flower and plunger cases leave this as it is: pick-ups share type 1 and differ in
  // their picture, points, health and param1.
  uint32_t type = 1;
  std::string art;
  // Any value but 0 counts, negative ones too. In level 3 the ant with 200, 0 gets the picture
  // facing right, while the spider with 0, 75 gets the one facing down.
  const bool across = t.param1 != 0;
  switch (t.kind) {
    // The hero's marker uses a different record, so it returns early with type 4. Only position
    // and picture are kept; points, health and both params of the thing are dropped.
    case PipeThing::kMarker: {
      TileObjectRecord m;
      m.animationPath = t.noArt ? "" : Art("art\\wendel\\pipe_wen_standr_01.qva");
      m.x = t.x;
      m.y = t.y;
      return WriteObjectFile(4, m);
    }
    case PipeThing::kFruit: art = pipe_art::FruitPicture(t.points); break;
    case PipeThing::kFlower: art = "art\\pipe object\\pipe_flower.qva"; break;
    case PipeThing::kPlunger:
      art = "art\\pipe object\\pipe_plunger_01.qva";
      // Replaces whatever param1 the thing carries. This marks the plunger among the type 1
      // pick-ups; fruit and flowers pass their own value through, which is 0 in the demo levels.
      r.param1 = 1;
      break;
    case PipeThing::kClog:
      type = 3;
      art = "art\\pipe object\\pipe_broc_01.qva";
      break;
    case PipeThing::kFly:
      type = 5;
      art = "art\\pipe ai\\pipe_fly_right_01.qva";
      break;
    case PipeThing::kAnt:
      type = 6;
      art = across ? "art\\pipe ai\\pipe_ant_right_01.qva" : "art\\pipe ai\\pipe_ant_down_01.qva";
      break;
    case PipeThing::kGate:
      type = 7;
      art = "art\\pipe object\\pipe_gate_01.qva";
      break;
    case PipeThing::kSwitch:
      type = 8;
      art = "art\\pipe object\\pipe_switch_01.qva";
      break;
    case PipeThing::kInchworm:
      type = 10;
      art = across ? "art\\pipe ai\\pipe_inchw_right_01.qva" : "art\\pipe ai\\pipe_inchw_down_01.qva";
      break;
    case PipeThing::kSpider:
      type = 11;
      art = across ? "art\\pipe ai\\pipe_spidr_rght_01.qva" : "art\\pipe ai\\pipe_spidr_down_01.qva";
      break;
  }
  // A flower's path becomes "..\..\art\pipe object\pipe_flower.qva". An object without art needs a
  // truly empty string, since Art("") would still return "..\..\".
  r.object.base.animationPath = t.noArt ? "" : Art(art);
  return WriteLevelItemFile(type, r);
}

std::string LevelStem(int number) { return "pipe_level" + std::to_string(number); }

// The index keeps names unique when a level has several things of one kind: the clog of level 2,
// at index 4, is "04_broccoli.tob". Two digits are the minimum, not a limit, and moving a thing
// within the list renames its file.
std::string ObjectFileName(size_t i, const PipeThing& t) {
  char n[8];
  std::snprintf(n, sizeof n, "%02zu", i);
  return std::string(n) + "_" + KindName(t.kind) + ".tob";
}

// Sorts the things into one block per slot, keeping their order in the level within each block.
// Only slots 0 to 15 are visited, so a thing with a higher slot gets no record, although its
// object file is still written.
ObjectList ListFor(const PipeLevel& level, bool fuzzNames) {
  ObjectList list;
  for (int slot = 0; slot < 16; ++slot) {
    ObjectListBlock block;
    for (size_t i = 0; i < level.things.size(); ++i) {
      const PipeThing& t = level.things[i];
      if (SlotOf(t) != slot) continue;
      ObjectListRecord r;
      r.x = t.x;
      r.y = t.y;
      r.link = t.link;
      // The path is relative to "levels/", where the list lies: "pipe_level2\04_broccoli.tob". It
      // has to name the file WritePipeLevel creates, so both build it with ObjectFileName. The
      // fuzz names count from 1 by place in the level, not in the block, which matches the order
      // PipeLevelFuzzInput packs the files in.
      r.file = fuzzNames ? std::to_string(i + 1) + ".tob" : LevelStem(level.number) + "\\" + ObjectFileName(i, t);
      block.records.push_back(r);
    }
    // A slot without things is left out altogether, so a block's place in the list does not tell
    // its slot; the layer number does.
    if (block.records.empty()) continue;
    // Stored counting from 1: things in slot 0 go under layer 1, the gates in slot 1 under layer
    // 2.
    block.layer = static_cast<uint32_t>(slot + 1);
    list.blocks.push_back(block);
  }
  return list;
}

}  // namespace

// Stops at the first file that cannot be written and leaves the earlier ones in place, so a false
// result can mean a partly written level. Object files from an earlier run with other names are
// not removed.
bool WritePipeLevel(const std::filesystem::path& root, const PipeLevel& level) {
  const std::string stem = "levels/" + LevelStem(level.number);
  if (!WriteFile(root, stem + ".qtw", WriteQtw(PipeMap(level))) ||
      !WriteFile(root, stem + ".qtw.til", WriteTil(PipeTiles())) ||
      !WriteFile(root, stem + ".qtw.obj", WriteObjectList(ListFor(level, false)))) {
    return false;
  }
  for (size_t i = 0; i < level.things.size(); ++i) {
    if (!WriteFile(root, stem + "/" + ObjectFileName(i, level.things[i]), ObjectFileFor(level.things[i]))) return false;
  }
  return true;
}

// Only the object list and the object files go in. Cells, camera, layer count and level number
// have no effect on the result, so a level built just for this can leave them at their defaults.
Bytes PipeLevelFuzzInput(const PipeLevel& level) {
  std::vector<Bytes> files;
  for (const PipeThing& t : level.things) files.push_back(ObjectFileFor(t));
  return PackTileLevelFuzzInput(WriteObjectList(ListFor(level, true)), files);
}

// --- sounds --------------------------------------------------------------------------

namespace {

struct Line {
  const char* file;
  const char* words;
};

const Line kPipeVoice[] = {
    {"sounds/pipe/voice/drain_intro1_vo.wav", "Pipe! Help Wendel climb out of the drain."},
    {"sounds/pipe/voice/drain_intro2_vo.wav", "Pipe! Walk and climb with the arrow keys, and jump with space."},
    {"sounds/pipe/voice/drain_negcom01_vo.wav", "Ouch, those bugs bite!"},
    {"sounds/pipe/voice/drain_negcom02_vo.wav", "Watch out for the creepy crawlies!"},
    {"sounds/pipe/voice/drain_negcom03_vo.wav", "Oh no, Wendel!"},
    {"sounds/pipe/voice/drain_negcom04_vo.wav", "Careful down in the drain!"},
    {"sounds/pipe/voice/drain_negcom05_vo.wav", "That hurt! Keep going."},
    {"sounds/pipe/voice/drain_neutralcom01_vo.wav", "Find the way out of the drain."},
    {"sounds/pipe/voice/drain_neutralcom02_vo.wav", "Climb ladders with the up and down keys."},
    {"sounds/pipe/voice/drain_neutralcom03_vo.wav", "Press enter to turn a switch."},
    {"sounds/pipe/voice/drain_neutralcom04_vo.wav", "A plunger clears the broccoli."},
    {"sounds/pipe/voice/drain_neutralcom05_vo.wav", "Jump over the bugs with space."},
    {"sounds/pipe/voice/drain_poscom01_vo.wav", "Great plunging!"},
    {"sounds/pipe/voice/drain_poscom02_vo.wav", "Nice going, Wendel!"},
    {"sounds/pipe/voice/drain_poscom03_vo.wav", "You are a drain expert!"},
    {"sounds/pipe/voice/drain_poscom04_vo.wav", "That's the way!"},
    {"sounds/pipe/voice/drain_poscom05_vo.wav", "Super climbing!"},
    {"sounds/pipe/voice/pipe_helpenter_vo.wav", "Press enter to use the plunger on the broccoli."},
};

// Each tune shares the fixed amplitude 0.4; the chirps in WritePipeSounds pass their own as the
// last argument. The list is taken by value so that it can be moved into the melody.
Bytes Notes(std::vector<int> notes, double beat, double root) {
  Melody m;
  m.notes = std::move(notes);
  m.beat = beat;
  m.rootHz = root;
  m.amplitude = 0.4;
  return MelodyPcm(WavFormat{}, m);
}

}  // namespace

bool WritePipeSounds(const std::filesystem::path& root, bool speak) {
  // The samples are made in the default format, and WavFile below is given that same default for
  // the header. The two have to stay alike, or the header would misdescribe the samples.
  const WavFormat f;
  struct Effect {
    const char* file;
    Bytes pcm;
  };
  const Effect effects[] = {
      {"sounds/pipe/drain_switch_flip.wav", ChirpPcm(f, 1500, 900, 0.08, 0.5)},
      {"sounds/pipe/drain_ants_move.wav", Notes({0, 1, 0, 1, 0, 1}, 0.04, 1800.0)},
      {"sounds/pipe/drain_broc_plunge.wav", ChirpPcm(f, 120, 600, 0.35, 0.6)},
      {"sounds/pipe/drain_fly_buzz.wav", Notes({0, 1, 0, 1, 0, 1, 0, 1}, 0.1, 220.0)},
      {"sounds/pipe/drain_inchworm_move.wav", Notes({0, 2, 0, 2}, 0.12, 330.0)},
      {"sounds/pipe/drain_pathway_open.wav", ChirpPcm(f, 200, 700, 0.6, 0.4)},
      {"sounds/pipe/drain_spider_move.wav", Notes({5, 0, 5, 0}, 0.06, 1400.0)},
      {"sounds/pipe/drain_wen_grabplunger.wav", Notes({0, 7, 12}, 0.08, 523.25)},
      {"sounds/pipe/drain_wen_jumping.wav", ChirpPcm(f, 300, 900, 0.2, 0.45)},
      {"sounds/pipe/drain_ambient_loop.wav", Notes({12, kRest, 7, kRest}, 0.15, 880.0)},
      {"sounds/pipe/drain_wen_victory.wav", Notes({0, 4, 7, 12, kRest, 12, 16, 19}, 0.12, 523.25)},
  };
  for (const Effect& e : effects) {
    if (!WriteFile(root, e.file, WavFile(WavFormat{}, e.pcm))) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / e.file).c_str());
      return false;
    }
  }
  for (const Line& l : kPipeVoice) {
    const Bytes wav = speak ? SpeechWav(l.words) : WavFile(WavFormat{}, SpeechStandInPcm(l.words));
    if (!WriteFile(root, l.file, wav)) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / l.file).c_str());
      return false;
    }
  }
  return WriteSharedGameSounds(root, speak);
}

// --- the demo levels ------------------------------------------------------------------

namespace {

// Takes plain pixel positions; the helpers below convert columns and floor rows before calling it.
// Fields not set here keep their defaults, so the slot follows the kind.
PipeThing Thing(PipeThing::Kind kind, float x, float y) {
  PipeThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

// The row is that of the floor cell, not of the open cell above it. Column 9 on floor row 17 gives
// x 9 * 32 + 16 = 304 and y 17 * 32 = 544. The points also choose the picture, through
// FruitPicture.
PipeThing Fruit(int column, int floorRow, float points, float health = 0.0f) {
  PipeThing t = Thing(PipeThing::kFruit, PipeColumn(column), PipeFloor(floorRow));
  t.points = points;
  t.health = health;
  return t;
}

PipeThing Flower(int column, int floorRow) {
  PipeThing t = Thing(PipeThing::kFlower, PipeColumn(column), PipeFloor(floorRow));
  t.health = 100.0f;
  return t;
}

// Takes y in pixels because not every creature stands on a floor. A non-zero param1 makes it move
// along x; for up and down, pass 0 and put the leg length in param2.
PipeThing Mover(PipeThing::Kind kind, float x, float y, int32_t param1, int32_t param2) {
  PipeThing t = Thing(kind, x, y);
  t.param1 = param1;
  t.param2 = param2;
  return t;
}

// A switch belongs to the gates with the same link, so the two calls of a pair must pass the same
// number. Numbers are reused from level to level.
PipeThing Linked(PipeThing::Kind kind, int column, int floorRow, uint32_t link) {
  PipeThing t = Thing(kind, PipeColumn(column), PipeFloor(floorRow));
  t.link = link;
  return t;
}

// The hero on the floor whose top is at row: his feet on its last pixel
// row above.
PipeThing Hero(int column, int floorRow) {
  // For floor row 17 this is y 543, while fruit, flowers and switches on the same floor are placed
  // at 544.
  return Thing(PipeThing::kMarker, PipeColumn(column), PipeFloor(floorRow) - 1.0f);
}

}  // namespace

// Any number other than 1 or 2 builds level 3, and that branch sets the level's number to 3 as
// well, so the file names follow the content and not the argument.
PipeLevel DemoPipeLevel(int number) {
  PipeLevel level;
  level.number = number;
  using K = PipeThing;
  switch (number) {
    case 1:
      // Along the bottom pipe, up the ladder, back along the top pipe and
      // up the ladder to the way out.
      level.cells = {
          "#####E##################################",
          "#....H.................................#",
          "#....H.................................#",
          "#....H.................................#",
          "#....H.................................#",
          "#....H.................................#",
          "#....h.................................#",
          "#....h.................................#",
          "##############################H#########",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................H........#",
          "#.............................h........#",
          "########################################",
          "########################################",
      };
      level.cameraX = 400.0f;
      level.cameraY = 300.0f;
      // The fruit lies along the route: right on the bottom pipe to the ladder in column 30, then
      // left on the top pipe to the one in column 5. Six different point values, 100 down to 5,
      // ask FruitPicture for six values. Floor row 8 is the top pipe's floor, with the ladder's
      // top cell filling the gap in it.
      level.things = {Hero(3, 17),       Fruit(9, 17, 100), Fruit(15, 17, 75), Fruit(21, 17, 50),
                      Flower(26, 17),    Fruit(24, 8, 25),  Fruit(17, 8, 10),  Fruit(10, 8, 5)};
      break;
    case 2:
      // The plunger on the top pipe; broccoli blocks the shaft down; a
      // switch opens the gate on the way to the ladder out.
      level.cells = {
          "####################################E###",
          "#...................................H..#",
          "#...................................H..#",
          "#...................................H..#",
          "#...................................H..#",
          "#...................................H..#",
          "####################H###########....H..#",
          "#..................#H#..............H..#",
          "#..................#H#..............H..#",
          "#..................#H#..............H..#",
          "#..................#H#..............H..#",
          "#..................#H#..............H..#",
          "#...................H...............H..#",
          "#...................H...............H..#",
          "#...................H...............H..#",
          "#...................H...............H..#",
          "#...................h...............h..#",
          "########################################",
          "########################################",
      };
      level.cameraX = 400.0f;
      level.cameraY = 300.0f;
      // The order follows the route. The plunger in column 12 comes before the shaft in column 20,
      // and the clog at y 352 sits where walls on both sides leave the shaft one cell wide. Below,
      // the switch in column 27 comes before its gate in column 31, with the ladder out in column
      // 36.
      level.things = {Hero(3, 6),
                      Fruit(7, 6, 50),
                      Thing(K::kPlunger, PipeColumn(12), PipeFloor(6)),
                      Fruit(16, 6, 25),
                      Thing(K::kClog, PipeColumn(20), PipeFloor(11)),
                      Fruit(24, 17, 100),
                      Linked(K::kSwitch, 27, 17, 1),
                      Linked(K::kGate, 31, 17, 1),
                      Flower(34, 17)};
      break;
    default:
      // An ant between two bug stops on the bottom pipe, a spider over it,
      // an inchworm that works a switch of its own on the top pipe (its
      // gate shuts in a fruit store), the gate to the way out, and a fly
      // by the last ladder.
      level.number = 3;
      level.cells = {
          "#############################################E####",
          "#............................................H...#",
          "#............................................H...#",
          "#............................................H...#",
          "#............................................H...#",
          "#............................................H...#",
          "#............................................h...#",
          "#............................................h...#",
          "##############################H##W####W###########",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................H..................#",
          "#.............................h..................#",
          "#######W#######W##################################",
          "##################################################",
      };
      level.cameraX = 400.0f;
      level.cameraY = 300.0f;
      // The ant starts at x 368, 112 pixels from the near edge of either grate (256 and 480), so
      // its leg of 200 is longer than the room it has. The spider starts at y 308, and 75 further
      // down is 383, well above the floor at 544. Link 2 joins the inchworm's switch in column 36,
      // between the grates in columns 33 and 38, to the fruit store's gate; link 1 joins the pair
      // before the way out.
      level.things = {Hero(2, 17),
                      Fruit(5, 17, 50),
                      Mover(K::kAnt, PipeColumn(11), PipeFloor(17), 200, 0),
                      Fruit(18, 17, 75),
                      Mover(K::kSpider, PipeColumn(24), 308.0f, 0, 75),
                      Fruit(27, 17, 25),
                      Mover(K::kInchworm, PipeColumn(35), PipeFloor(8), 200, 0),
                      Linked(K::kSwitch, 36, 8, 2),
                      Linked(K::kGate, 26, 8, 2),
                      Fruit(24, 8, 100),
                      Fruit(22, 8, 100),
                      Linked(K::kSwitch, 41, 8, 1),
                      Linked(K::kGate, 43, 8, 1),
                      Mover(K::kFly, PipeColumn(42), 100.0f, 40, 0),
                      Flower(47, 8)};
      break;
  }
  return level;
}

// Always asks for spoken voice lines, so this is the slow way to write the sounds; tests can call
// WritePipeSounds with false instead.
bool WriteDemoPipe(const std::filesystem::path& root) {
  if (!WritePipeArt(root) || !WritePipeSounds(root, true)) return false;
  for (int n = 1; n <= 3; ++n) {
    if (!WritePipeLevel(root, DemoPipeLevel(n))) return false;
  }
  return true;
}

// --- fuzz seeds -----------------------------------------------------------------------

bool WritePipeFuzzSeeds(const std::filesystem::path& folder) {
  for (int n = 1; n <= 3; ++n) {
    if (!WriteFile(folder, "fuzz_tile_level/pipe_level" + std::to_string(n) + ".bin",
                   PipeLevelFuzzInput(DemoPipeLevel(n)))) {
      return false;
    }
  }
  using K = PipeThing;
  // Used for positions below: every ordered comparison with it is false, so a bounds check written
  // as "outside if less or greater" does not catch it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PipeLevel odd;
  // Positions far off any map or not a number, leg lengths of 0, below 0 and near the ends of the
  // 32-bit range, and a gate and a switch whose links, 9 and 4, have no partner.
  odd.things = {Thing(K::kMarker, -5000.0f, 1.0e9f),
                Mover(K::kAnt, -100.0f, -100.0f, 0, 0),
                Mover(K::kSpider, 1.0e8f, 50.0f, -7, 0x7FFFFFFF),
                Mover(K::kInchworm, nan, nan, 0x7FFFFFFF, -1),
                Mover(K::kFly, 64.0f, nan, -0x7FFFFFFF, 0),
                Linked(K::kGate, 3, 2, 9),
                Linked(K::kSwitch, 50, 2, 4)};
  // Index 5 is the gate, so adding a thing before it in the list would move the missing picture to
  // another object.
  odd.things[5].noArt = true;
  PipeLevel clogOnly;
  PipeThing clog = Thing(K::kClog, 40.0f, 40.0f);
  clog.slot = 1;
  clogOnly.things = {Hero(1, 2), clog};
  // With the hero and the clog both in slot 1, slot 0 is empty and ListFor writes a single block,
  // for layer 2.
  clogOnly.things[0].slot = 1;
  return WriteFile(folder, "fuzz_tile_level/pipe_odd_objects.bin", PipeLevelFuzzInput(odd)) &&
         WriteFile(folder, "fuzz_tile_level/pipe_clog_in_hero_layer.bin", PipeLevelFuzzInput(clogOnly));
}

}  // namespace wtbuild
