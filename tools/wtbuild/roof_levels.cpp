// The Roof game's tile set, levels, sounds and fuzz seeds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "tools/wtbuild/balloon_art.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/roof_art.h"
#include "tools/wtbuild/roof_data.h"
#include "tools/wtbuild/speech.h"
#include "tools/wtbuild/tiles.h"
#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

namespace wtbuild {

namespace {

using balloon_art::Tile;

// Turns a RoofLevel description into the bytes of a map, an object list and one object file per
// thing, and also produces the tile set, the sounds, three demo levels and the damaged levels for
// the fuzz target. DemoRoofLevel and RoofOddLevels build the descriptions; RoofMap, ListFor and
// ObjectFileFor each translate one side of them, and WriteRoofLevel puts the results on disk. The
// fuzz path reuses the same list and object code but packs everything into one buffer. What ties
// the outputs together is the index in level.things and the slot number, so both must be worked
// out the same way on every path. The writers return false at the first file that fails and leave
// the earlier ones in place.
constexpr Rgba kClear{0, 0, 0, 0};

// Tile numbers of the Roof tile set.
constexpr int kBrickTile = 1;
constexpr int kRoofTile = 2;
constexpr int kWindowTile = 3;
constexpr int kTowerTile = 4;
constexpr int kTowerTopTile = 5;
constexpr int kStreetTile = 6;
constexpr int kSkyTile = 10;    // 10-17, lighter toward the ground
constexpr int kCloudTile = 20;  // 20-27, one per sky shade
constexpr int kSkylineTile = 30;
constexpr int kSkylineWindowTile = 31;

// Goes into the street and building cells; the sky's cells are made without it.
constexpr uint32_t kSolid = 1;
// Fixed, whatever the level's width: 230 columns of 32 pixels are 7360, a little over half the
// 13440 of a 420-column level, which suffices because the sky scrolls at half the speed. A much
// wider level needs more.
constexpr int kSkyColumns = 230;

Picture Solid(Rgba c) { return Picture(32, 32, c); }

// Takes shades 0 to 7: red runs from 90 to 202 and green from 150 to 220. From shade 11 on red
// would pass 255 (90 + 176 = 266) and wrap in the cast.
Rgba SkyShade(int shade) {
  return Rgba{static_cast<uint8_t>(90 + shade * 16), static_cast<uint8_t>(150 + shade * 10), 250, 255};
}

// Four courses of 8 pixels, each with its joint line on top. The upright joint is at x 16 in
// courses 0 and 2 and at x 0 in courses 1 and 3; the even number of courses keeps this bond
// unbroken where tiles meet.
Picture Bricks(Rgba brick, Rgba mortar) {
  Picture p = Solid(brick);
  for (int y = 0; y < 32; y += 8) {
    FillBox(p, Box{0, y, 32, 1}, mortar);
    FillBox(p, Box{(y / 8) % 2 ? 0 : 16, y, 1, 8}, mortar);
  }
  return p;
}

// The roof and window pictures start as copies of the plain brick, so their joints line up with
// the brick tiles beside and below them. Every number the map code can place needs an entry here.
TileSetData RoofTiles() {
  TileSetData set;
  const Rgba mortar{200, 190, 180, 255};
  const Picture brick = Bricks(Rgba{160, 80, 60, 255}, mortar);
  Picture roof = brick;
  FillBox(roof, Box{0, 0, 32, 8}, Rgba{70, 70, 90, 255});
  for (int x = 0; x < 32; x += 8) FillBox(roof, Box{x, 0, 4, 8}, Rgba{100, 100, 120, 255});
  Picture window = brick;
  FillBox(window, Box{7, 6, 18, 20}, Rgba{250, 230, 120, 255});
  // The pane spans x 7 to 24, so a bar at 15 and 16 splits it into two halves of 8 pixels.
  FillBox(window, Box{15, 6, 2, 20}, mortar);
  const Picture tower = Bricks(Rgba{110, 60, 50, 255}, Rgba{150, 140, 130, 255});
  Picture towerTop = tower;
  FillBox(towerTop, Box{0, 0, 32, 6}, Rgba{60, 40, 40, 255});
  Picture street = Solid(Rgba{70, 70, 70, 255});
  // The dash fills only the left 16 of 32 pixels, so a row of street tiles shows a broken line
  // instead of a solid one.
  FillBox(street, Box{0, 14, 16, 3}, Rgba{230, 230, 230, 255});
  set.tiles[kBrickTile].push_back({0, 0, Tile(brick)});
  set.tiles[kRoofTile].push_back({0, 0, Tile(roof)});
  set.tiles[kWindowTile].push_back({0, 0, Tile(window)});
  set.tiles[kTowerTile].push_back({0, 0, Tile(tower)});
  set.tiles[kTowerTopTile].push_back({0, 0, Tile(towerTop)});
  set.tiles[kStreetTile].push_back({0, 0, Tile(street)});
  // Sky and cloud are made in pairs from the same shade, so a cloud tile's background blends into
  // the sky tiles around it. The map code picks either with the same offset.
  for (int shade = 0; shade < 8; ++shade) {
    set.tiles[kSkyTile + shade].push_back({0, 0, Tile(Solid(SkyShade(shade)))});
    Picture cloud = Solid(SkyShade(shade));
    FillBox(cloud, Box{2, 12, 28, 12}, Rgba{245, 245, 250, 255});
    FillBox(cloud, Box{8, 6, 14, 8}, Rgba{245, 245, 250, 255});
    set.tiles[kCloudTile + shade].push_back({0, 0, Tile(cloud)});
  }
  const Rgba skyline{120, 130, 160, 255};
  set.tiles[kSkylineTile].push_back({0, 0, Tile(Solid(skyline))});
  Picture lit = Solid(skyline);
  FillBox(lit, Box{10, 10, 8, 10}, Rgba{200, 200, 150, 255});
  set.tiles[kSkylineWindowTile].push_back({0, 0, Tile(lit)});
  return set;
}

// Holds a place in the map: without these layers the ones behind would move to a lower slot, and
// the slot numbers in the object list would point to the wrong layer.
TileMapLayer Empty() {
  TileMapLayer layer;
  layer.z = 1.0f;
  return layer;
}

TileMapLayer Roofs(const RoofLevel& level) {
  TileMapLayer play;
  // A negative size must become 0 before the cast, or it would turn into a huge unsigned number.
  play.width = static_cast<uint32_t>(std::max(0, level.columns));
  play.height = static_cast<uint32_t>(std::max(0, level.rows));
  play.z = 1.0f;
  // In a map of fewer than 19 rows the street moves up to the last row; with more, the rows below
  // row 18 get no cells.
  const int street = std::min(kRoofStreetRow, level.rows - 1);
  for (int c = 0; c < level.columns; ++c) play.Set(c, street, TileCell(kStreetTile, 0, kSolid));
  // The ends of the level are walls the hero cannot leave by.
  std::vector<RoofBuilding> all = {{0, 1, 0, true}, {level.columns - 2, level.columns - 1, 0, true}};
  // Buildings are set in list order, end walls first. A tower that stands within a block has to
  // come after it in the list, as Tower(165, 168, 5) follows Block(148, 200, 11) in demo level 1.
  all.insert(all.end(), level.buildings.begin(), level.buildings.end());
  for (const RoofBuilding& b : all) {
    for (int c = std::max(0, b.from); c <= b.to && c < level.columns; ++c) {
      // Both ranges are cut to the map, so a building may reach past its edges. The rows stop
      // above the street, and a top at or below the street row gives no cells at all.
      for (int r = std::max(0, b.top); r < street; ++r) {
        int tile = b.tower ? kTowerTile : kBrickTile;
        // Only the building's true top row gets the cap tile. A building with a negative top
        // starts at row 0 without one.
        if (r == b.top) {
          tile = b.tower ? kTowerTopTile : kRoofTile;
        } else if (!b.tower && (r - b.top) % 3 == 2 && c % 4 == 1) {
          // Rows count from the roof and columns from the level's left edge: with top 11 the
          // windows fall in rows 13 and 16 (r - top is 2 and 5), in columns 1, 5, 9 and so on.
          tile = kWindowTile;
        }
        play.Set(c, r, TileCell(tile, 0, kSolid));
      }
    }
  }
  return play;
}

// The sky at half the parallax, placed so that its top-left meets the
// view's at the level's start; distant buildings along its bottom.
TileMapLayer Sky(const RoofLevel& level) {
  TileMapLayer sky;
  sky.width = kSkyColumns;
  sky.height = static_cast<uint32_t>(std::max(0, level.rows));
  sky.x = -200.0f;
  // With the default cameraY of 300 this gives -150. It follows cameraY, whereas x is fixed for a
  // level that starts at cameraX 0.
  sky.y = -level.cameraY / 2.0f;
  sky.z = 2.0f;
  for (int r = 0; r < level.rows; ++r) {
    // Spreads the eight shades over the height: with 19 rows, rows 0 to 2 get shade 0, row 3 gets
    // 24 / 19 = 1 and row 18 gets 144 / 19 = 7.
    const int shade = std::min(7, r * 8 / std::max(1, level.rows));
    for (int c = 0; c < kSkyColumns; ++c) {
      // Works out as the column's place in its group of five: for c = 5k + j the sum is 48k + 7j,
      // and 48 is a multiple of 6, which leaves j. The skyline therefore starts at rows 12 to 16
      // in repeating steps.
      const int h = (c * 7 + (c / 5) * 13) % 6;
      if (r >= 12 + h) {
        sky.Set(c, r, TileCell((r + c) % 5 == 0 ? kSkylineWindowTile : kSkylineTile, 0));
        continue;
      }
      // Gives two clouds in every 41 columns of a row, shifted from row to row: row 0 has them at
      // columns 0, 19, 41, 60. The limit of row 9 keeps them above the skyline, which starts at
      // row 12.
      const bool cloud = ((r * 7 + c * 13) % 41) < 2 && r < 9;
      sky.Set(c, r, TileCell((cloud ? kCloudTile : kSkyTile) + shade, 0));
    }
  }
  return sky;
}

TileMap RoofMap(const RoofLevel& level) {
  TileMap map;
  map.cameraX = level.cameraX;
  map.cameraY = level.cameraY;
  map.cameraZ = 0.0f;
  // The position in this list is the slot number that SlotOf returns, so the order here and the
  // numbers there must change together.
  std::vector<TileMapLayer> layers = {Empty(), Empty(), Roofs(level), Empty(), Sky(level)};
  // The clamp keeps the end iterator within the five layers. A count of 3 drops the crane slot and
  // the sky; 2 drops the roofs as well, leaving only empty layers.
  const size_t n = static_cast<size_t>(std::clamp(level.layers, 0, 5));
  map.layers.assign(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(n));
  return map;
}

int SlotOf(const RoofThing& t) {
  // A slot given by hand wins over the kind's own; RoofOddLevels uses this to put a marker and a
  // part in slot 0.
  if (t.slot >= 0) return t.slot;
  switch (t.kind) {
    case RoofThing::kTrampoline:
    case RoofThing::kUpdraft:
    case RoofThing::kElevator: return 1;
    case RoofThing::kCrane: return 3;
    default: return 2;
  }
}

// Serves only the object file's name. A fruit is named by its points, so changing them can also
// change the name of its file.
const char* KindName(const RoofThing& t) {
  switch (t.kind) {
    case RoofThing::kMarker: return "wendel";
    case RoofThing::kFruit: return roof_art::FruitFor(t.points);
    case RoofThing::kFlower: return "flower";
    case RoofThing::kPart: return "part";
    case RoofThing::kPlane: return "plane";
    case RoofThing::kTrampoline: return "trampoline";
    case RoofThing::kUpdraft: return "updraft";
    case RoofThing::kCrane: return "crane";
    case RoofThing::kElevator: return "elevator";
    case RoofThing::kPlain: return "plain";
  }
  // Reached only by a value outside the enum, since every kind returns above.
  return "thing";
}

// Animation paths are stored relative to the object file in
// "levels/roof_level<n>/".
std::string Art(const std::string& file) { return "..\\..\\art\\objects\\" + file; }

std::string PartArt(int32_t bit) {
  // Searches bits 0 to 8 and settles on 9 for everything else, which keeps the index inside
  // kParts. So 4 gives part 2 and 512 gives part 9, but 3, -7 and 1024 from the damaged levels get
  // part 9's picture too.
  int i = 0;
  while (i < 9 && bit != (1 << i)) ++i;
  std::string name = roof_art::kParts[i].name;
  // The names in kParts begin with a capital while the art paths are lower case. The lambda takes
  // unsigned char because tolower is undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return Art("roof_part_" + name + ".qva");
}

// Chooses between two record layouts: markers and plain objects have only a path and a position,
// while everything else also carries points, health and two parameters. The values go in
// unchecked, so damaged levels reach the file as they are.
Bytes ObjectFileFor(const RoofThing& t) {
  if (t.kind == RoofThing::kMarker || t.kind == RoofThing::kPlain) {
    TileObjectRecord r;
    r.animationPath = t.noArt ? "" : "..\\..\\art\\wendel\\roof_wenskt_standr.qva";
    r.x = t.x;
    r.y = t.y;
    // A marker is always type 4; its own type field is ignored.
    return WriteObjectFile(t.kind == RoofThing::kMarker ? 4 : t.type, r);
  }
  LevelItemRecord r;
  r.object.base.x = t.x;
  r.object.base.y = t.y;
  r.object.points = t.points;
  r.object.health = t.health;
  r.param1 = t.param1;
  r.param2 = t.param2;
  // Type 1 stands for fruit and flowers, which set no type of their own below.
  uint32_t type = 1;
  std::string art;
  // Parts and the plane share type 5, and trampolines and updrafts share type 9; param1 tells them
  // apart. Plane must therefore leave it at 0 and Updraft must set it to 1.
  switch (t.kind) {
    case RoofThing::kFruit: art = Art(std::string("roof_") + roof_art::FruitFor(t.points) + ".qva"); break;
    case RoofThing::kFlower: art = Art("roof_flower.qva"); break;
    case RoofThing::kPart: type = 5; art = PartArt(t.param1); break;
    case RoofThing::kPlane: type = 5; art = Art("roof_plane.qva"); break;
    case RoofThing::kTrampoline: type = 9; art = Art("roof_trampoline.qva"); break;
    case RoofThing::kUpdraft: type = 9; art = Art("roof_updraft.qva"); break;
    case RoofThing::kCrane: type = 7; art = Art("roof_crane.qva"); break;
    case RoofThing::kElevator: type = 8; art = Art("roof_elevator.qva"); break;
    default: break;
  }
  // Without art only the path is emptied; type, position and parameters stay valid.
  r.object.base.animationPath = t.noArt ? "" : art;
  return WriteLevelItemFile(type, r);
}

// Used for the files on disk and for the paths inside the object list, which must agree.
std::string LevelStem(int number) { return "roof_level" + std::to_string(number); }

// The index keeps two things of the same kind apart, as in "02_part.tob" and "04_part.tob".
// ListFor and WriteRoofLevel must both pass the index in level.things, or the list would name
// files that do not exist.
std::string ObjectFileName(size_t i, const RoofThing& t) {
  char n[8];
  std::snprintf(n, sizeof n, "%02zu", i);
  return std::string(n) + "_" + KindName(t) + ".tob";
}

// One block per slot, the roofs' slot first with the marker at its head,
// so the marker's record index is its place in its layer.
ObjectList ListFor(const RoofLevel& level, bool fuzzNames) {
  // The map finds a slot's block, while order remembers which slot came first; walking the map
  // itself would sort the blocks by slot and lose the marker's lead.
  std::map<int, ObjectListBlock> bySlot;
  std::vector<int> order;
  auto add = [&](size_t i) {
    const RoofThing& t = level.things[i];
    const int slot = SlotOf(t);
    if (!bySlot.count(slot)) {
      order.push_back(slot);
      // The list counts layers from 1, so the roofs' slot 2 is written as layer 3.
      bySlot[slot].layer = static_cast<uint32_t>(slot + 1);
    }
    ObjectListRecord r;
    r.x = t.x;
    r.y = t.y;
    // The fuzz names count from 1 in the order of level.things, the order in which
    // RoofLevelFuzzInput packs the files: thing 0 is "1.tob". The other names are relative to the
    // "levels" folder and use a backslash.
    r.file = fuzzNames ? std::to_string(i + 1) + ".tob" : LevelStem(level.number) + "\\" + ObjectFileName(i, t);
    bySlot[slot].records.push_back(r);
  };
  // Two passes put the marker first wherever it stands in level.things, while i stays its original
  // index so that file names still match. Without a marker the first thing's slot leads.
  for (size_t i = 0; i < level.things.size(); ++i) {
    if (level.things[i].kind == RoofThing::kMarker) add(i);
  }
  for (size_t i = 0; i < level.things.size(); ++i) {
    if (level.things[i].kind != RoofThing::kMarker) add(i);
  }
  ObjectList list;
  for (int slot : order) list.blocks.push_back(bySlot[slot]);
  return list;
}

}  // namespace

// WriteDemoRoof writes this file twice with the same bytes, since level 1 also asks for its tile
// set.
bool WriteRoofTileSet(const std::filesystem::path& root) {
  return WriteFile(root, "levels/roof_level1.qtw.til", WriteTil(RoofTiles()));
}

bool WriteRoofLevel(const std::filesystem::path& root, const RoofLevel& level) {
  const std::string stem = "levels/" + LevelStem(level.number);
  if (!WriteFile(root, stem + ".qtw", WriteQtw(RoofMap(level))) ||
      !WriteFile(root, stem + ".qtw.obj", WriteObjectList(ListFor(level, false)))) {
    return false;
  }
  if (level.tileSet && !WriteFile(root, stem + ".qtw.til", WriteTil(RoofTiles()))) return false;
  // Goes by the order of level.things, not the regrouped order of the list; the names carry the
  // link between them.
  for (size_t i = 0; i < level.things.size(); ++i) {
    if (!WriteFile(root, stem + "/" + ObjectFileName(i, level.things[i]), ObjectFileFor(level.things[i]))) return false;
  }
  return true;
}

// Only the object list and the object files go in, not the map. The files must stay in the order
// of level.things to match the numbered names that ListFor gives them.
Bytes RoofLevelFuzzInput(const RoofLevel& level) {
  std::vector<Bytes> files;
  for (const RoofThing& t : level.things) files.push_back(ObjectFileFor(t));
  return PackTileLevelFuzzInput(WriteObjectList(ListFor(level, true)), files);
}

// --- sounds --------------------------------------------------------------------------

namespace {

struct Line {
  const char* file;  // below root, lower case
  const char* words;
};

const Line kRoofVoice[] = {
    {"sounds/roof/voice/roof_intro1_vo.wav", "Roof! Skate over the roofs and find the ten parts of the plane."},
    {"sounds/roof/voice/roof_intro2_vo.wav", "Roof! Roll with the arrow keys, jump with space, and duck from the falcon."},
    {"sounds/roof/voice/roof_helpring_vo.wav", "You still need more plane parts. Go back and find them!"},
    {"sounds/roof/voice/roof_negcom01_vo.wav", "Ouch, that falcon got you!"},
    {"sounds/roof/voice/roof_negcom02_vo.wav", "Duck when the falcon swoops!"},
    {"sounds/roof/voice/roof_negcom03_vo.wav", "Oh no, Wendel!"},
    {"sounds/roof/voice/roof_negcom04_vo.wav", "Watch out for those talons!"},
    {"sounds/roof/voice/roof_negcom05_vo.wav", "That hurt! Keep skating."},
    {"sounds/roof/voice/roof_neutralcom01_vo.wav", "Keep rolling over the roofs."},
    {"sounds/roof/voice/roof_neutralcom02_vo.wav", "Trampolines bounce you up high."},
    {"sounds/roof/voice/roof_neutralcom03_vo.wav", "Ride the elevators and the cranes."},
    {"sounds/roof/voice/roof_neutralcom04_vo.wav", "Press the down arrow to duck."},
    {"sounds/roof/voice/roof_neutralcom05_vo.wav", "The plane is at the end of the roofs."},
    {"sounds/roof/voice/roof_poscom01_vo.wav", "You found a plane part!"},
    {"sounds/roof/voice/roof_poscom02_vo.wav", "Cool skating!"},
    {"sounds/roof/voice/roof_poscom03_vo.wav", "Nice moves, Wendel!"},
    {"sounds/roof/voice/roof_poscom04_vo.wav", "Radical!"},
    {"sounds/roof/voice/roof_poscom05_vo.wav", "You are a rooftop champion!"},
};

// All effects made from notes share this one amplitude; the chirps bring their own as the last
// argument.
Bytes Notes(std::vector<int> notes, double beat, double rootHz) {
  Melody m;
  m.notes = std::move(notes);
  m.beat = beat;
  m.rootHz = rootHz;
  m.amplitude = 0.4;
  return MelodyPcm(WavFormat{}, m);
}

// Names the failing file on stderr, because the callers pass on nothing but false.
bool Written(const std::filesystem::path& root, const char* file, const Bytes& wav) {
  if (WriteFile(root, file, wav)) return true;
  std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / file).c_str());
  return false;
}

}  // namespace

bool WriteRoofSounds(const std::filesystem::path& root, bool speak) {
  // Notes builds its samples with a default WavFormat of its own, and their header is written from
  // this one. The two must stay equal, or those effects would play at the wrong speed or pitch.
  const WavFormat f;
  struct Effect {
    const char* file;
    Bytes pcm;
  };
  const Effect effects[] = {
      {"sounds/roof/roof_falcon_flap.wav", Notes({0, kRest, 0, kRest}, 0.06, 150.0)},
      {"sounds/roof/roof_falcon_swoop.wav", ChirpPcm(f, 1400, 300, 0.6, 0.45)},
      {"sounds/roof/roof_falcon_chirp.wav", Notes({12, 16, 12, 19}, 0.05, 1760.0)},
      {"sounds/roof/roof_planepart_throb.wav", Notes({0, 0, 7, 7, 12}, 0.08, 220.0)},
      {"sounds/roof/roof_wen_victory.wav", Notes({0, 4, 7, 12, kRest, 7, 12, 16}, 0.12, 523.25)},
      {"sounds/roof/roof_skateboard_skid.wav", ChirpPcm(f, 900, 400, 0.3, 0.35)},
      {"sounds/roof/roof_wen_hitsdeck.wav", Notes({0, kRest}, 0.05, 196.0)},
      {"sounds/roof/roof_wen_jumpland.wav", ChirpPcm(f, 250, 700, 0.18, 0.45)},
      {"sounds/roof/roof_wen_skate.wav", Notes({0, 2, 0, 2}, 0.05, 110.0)},
      {"sounds/roof/roof_trampoline.wav", ChirpPcm(f, 200, 1200, 0.35, 0.45)},
      {"sounds/roof/roof_elevator.wav", Notes({0, 0, 0, 0, 0}, 0.1, 130.81)},
      {"sounds/roof/roof_crane.wav", Notes({0, 1, 0, 1, 0}, 0.08, 98.0)},
  };
  for (const Effect& e : effects) {
    if (!Written(root, e.file, WavFile(f, e.pcm))) return false;
  }
  for (const Line& l : kRoofVoice) {
    if (!Written(root, l.file, speak ? SpeechWav(l.words) : WavFile(f, SpeechStandInPcm(l.words)))) return false;
  }
  return WriteSharedGameSounds(root, speak);
}

// --- the demo levels ------------------------------------------------------------------

namespace {

// The other fields keep their defaults: no points or health, parameters 0, the kind's own slot,
// and art present. The helpers below rely on that and set only what differs.
RoofThing Thing(RoofThing::Kind kind, float x, float y) {
  RoofThing t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  return t;
}

// Standing on the roof of top row `top`.
RoofThing OnRoof(RoofThing::Kind kind, float x, int top) { return Thing(kind, x, RoofFloor(top)); }

RoofThing Part(int i, float x, int top) {
  RoofThing t = OnRoof(RoofThing::kPart, x, top);
  // Must be a single bit with i from 0 to 9, because PartArt turns it back into the index: part 3
  // is stored as 8.
  t.param1 = 1 << i;
  t.points = 100.0f;
  return t;
}

RoofThing Fruit(float points, float x, int top) {
  RoofThing t = OnRoof(RoofThing::kFruit, x, top);
  t.points = points;
  return t;
}

RoofThing Flower(float health, float x, int top) {
  RoofThing t = OnRoof(RoofThing::kFlower, x, top);
  t.health = health;
  return t;
}

RoofThing Plane(float x, int top, float points) {
  RoofThing t = OnRoof(RoofThing::kPlane, x, top);
  t.points = points;
  return t;
}

// On the street, centred on x.
RoofThing Trampoline(float x) { return Thing(RoofThing::kTrampoline, x, kRoofStreetRow * 32.0f); }
// The default bottom is 18 * 32 = 576, the lower edge of the row above the street. The updrafts on
// high roofs pass their own, RoofFloor(11) + 3 = 354.
RoofThing Updraft(float x, float bottom = kRoofStreetRow * 32.0f) { RoofThing t = Thing(RoofThing::kUpdraft, x, bottom); t.param1 = 1; return t; }

// A platform one row above the street that goes up four rows first.
RoofThing Elevator(float x) { return Thing(RoofThing::kElevator, x, RoofFloor(kRoofStreetRow - 1)); }

// A crane that lifts the hero over the tower whose left edge is at
// towerLeft, on a roof of top row `top`: it takes him where the tower stops
// him and sets him down past it.
RoofThing Crane(float towerLeft, int top) {
  // For Crane(5280, 11), whose tower starts at column 165 (165 * 32 = 5280), the base's left end
  // lands at x 5144 and y 351 + 129 = 480. The tower's edge must be given exactly, as nothing
  // checks it against the buildings.
  return Thing(RoofThing::kCrane, towerLeft - 136.0f, RoofFloor(top) + 129.0f);
}

// Both columns are inclusive: Block(2, 55, 13) covers x 64 to 1791 and has its floor at y 415.
RoofBuilding Block(int from, int to, int top) { return RoofBuilding{from, to, top, false}; }
RoofBuilding Tower(int from, int to, int top) { return RoofBuilding{from, to, top, true}; }

}  // namespace

RoofLevel DemoRoofLevel(int number) {
  RoofLevel level;
  level.number = number;
  level.tileSet = number == 1;
  using K = RoofThing;
  // A trampoline throws a hero who rolls onto it about 330 pixels up; the
  // roof he is to land on begins 270 pixels past its middle, so he is above
  // it when he gets there.
  switch (number) {
    // Gaps between blocks are the pits: columns 56 to 75 leave x 1792 to 2431 open, with the
    // trampoline at 2160. From the street at 575 to roof 11 at 351 is 224 pixels, within the
    // throw. The tower's top is six rows above the roof around it, hence the crane.
    case 1:
      // Trampolines out of three pits, a crane over a tower, an elevator,
      // and on the last high roof an updraft that shows once the parts are
      // found.
      level.buildings = {Block(2, 55, 13),    Block(76, 125, 11),  Block(148, 200, 11), Tower(165, 168, 5),
                         Block(201, 250, 13), Block(261, 318, 13), Block(340, 378, 11), Block(379, 417, 13)};
      // Buildings are given in columns but things in pixels, so moving a block means moving what
      // stands on it. Parts 0 to 9 must each appear once for the mask to fill, and the elevator's
      // middle is 80 pixels left of the next block, which starts at 261 * 32 = 8352.
      level.things = {
          OnRoof(K::kMarker, 600, 13),
          Part(0, 900, 13),       Fruit(150, 1150, 13), Part(1, 1500, 13),    Fruit(3, 1700, 13),
          Trampoline(2160),
          Part(2, 2700, 11),      Fruit(120, 2950, 11), Flower(50, 3250, 11), Part(3, 3650, 11),
          Trampoline(4440),
          Fruit(80, 4950, 11),    Crane(5280, 11),      Part(4, 5800, 11),    Fruit(60, 6100, 11),
          Part(5, 6800, 13),      Fruit(30, 7200, 13),  Part(6, 7700, 13),
          Elevator(8272),
          Part(7, 8900, 13),      Fruit(15, 9300, 13),  Part(8, 9800, 13),
          Trampoline(10580),
          Fruit(6, 11000, 11),    Part(9, 11400, 11),   Updraft(11800, RoofFloor(11) + 3.0f),
          Plane(12520, 13, 1000),
      };
      break;
    // Roof 8 lies 575 - 255 = 320 pixels above the street, close to the limit of a trampoline's
    // throw; an updraft serves that pit instead.
    case 2:
      // A trampoline, an updraft up to a high roof, an elevator, a crane,
      // and an updraft on the last high roof that shows once the parts are
      // found.
      level.buildings = {Block(2, 45, 11),    Block(68, 115, 11),  Block(116, 160, 12), Block(177, 230, 8),
                         Block(231, 280, 12), Block(293, 340, 13), Tower(330, 333, 7),  Block(361, 384, 11),
                         Block(385, 417, 13)};
      level.things = {
          OnRoof(K::kMarker, 600, 11),
          Part(0, 900, 11),       Fruit(120, 1200, 11),
          Trampoline(1880),
          Part(1, 2400, 11),      Fruit(150, 2800, 11), Part(2, 3300, 11),
          Part(3, 3900, 12),      Flower(30, 4200, 12), Fruit(80, 4500, 12), Part(4, 4900, 12),
          Updraft(5520),
          Part(5, 6000, 8),       Fruit(60, 6400, 8),   Part(6, 7000, 8),
          Part(7, 7800, 12),      Fruit(30, 8200, 12),
          Elevator(9296),
          Part(8, 9800, 13),      Fruit(15, 10100, 13), Fruit(6, 10300, 13), Crane(10560, 13),
          Trampoline(11280),
          Part(9, 11800, 11),     Updraft(12100, RoofFloor(11) + 3.0f), Fruit(3, 12250, 11),
          Plane(12520, 13, 1500),
      };
      break;
    // Any number other than 1 or 2 lands here, so the number is set to 3 to keep file names and
    // list paths on a level that exists.
    default:
      // Two cranes and an elevator, under a falcon that always attacks, and
      // on the last high roof an updraft that shows once the parts are found.
      level.number = 3;
      // Roof 9 is the highest one reached by trampoline here: from 575 to 287 is 288 pixels,
      // leaving about 40 to spare.
      level.buildings = {Block(2, 40, 13),    Block(61, 110, 11),  Tower(95, 98, 5),    Block(111, 170, 12),
                         Block(182, 240, 13), Block(261, 300, 9),  Block(301, 345, 12), Tower(325, 328, 6),
                         Block(366, 385, 11), Block(386, 417, 13)};
      level.things = {
          OnRoof(K::kMarker, 600, 13),
          Part(0, 1000, 13),
          Trampoline(1680),
          Fruit(150, 2200, 11),   Part(1, 2500, 11),    Crane(3040, 11),      Part(2, 3400, 11),
          Fruit(120, 3900, 12),   Part(3, 4300, 12),    Flower(60, 4700, 12), Part(4, 5100, 12),
          Elevator(5744),
          Fruit(80, 6300, 13),    Part(5, 6800, 13),    Fruit(60, 7200, 13),
          Trampoline(8060),
          Part(6, 8600, 9),       Fruit(30, 9000, 9),   Part(7, 9400, 9),
          Part(8, 9900, 12),      Fruit(15, 10100, 12), Crane(10400, 12),     Fruit(6, 10800, 12),
          Trampoline(11440),
          Part(9, 11950, 11),     Updraft(12100, RoofFloor(11) + 3.0f), Fruit(3, 12250, 11),
          Plane(12520, 13, 2000),
      };
      break;
  }
  return level;
}

bool WriteDemoRoof(const std::filesystem::path& root) {
  if (!WriteRoofArt(root) || !WriteRoofSounds(root, true) || !WriteRoofTileSet(root)) return false;
  for (int n = 1; n <= 3; ++n) {
    if (!WriteRoofLevel(root, DemoRoofLevel(n))) return false;
  }
  return true;
}

// --- damaged levels -------------------------------------------------------------------

std::vector<RoofLevel> RoofOddLevels() {
  using K = RoofThing;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each damaged level starts as a copy of this small one: the block fills columns 2 to 57 between
  // the two end walls, so there is no pit, and only the things or the layer count differ.
  RoofLevel base;
  base.columns = 60;
  base.buildings = {Block(2, 57, 13)};
  std::vector<RoofLevel> odd;
  // Maps of one to three layers: the hero's slot, the cranes' or both are
  // missing.
  for (int layers = 1; layers <= 3; ++layers) {
    RoofLevel l = base;
    l.layers = layers;
    l.things = {OnRoof(K::kMarker, 300, 13), Part(0, 500, 13), Elevator(700), Crane(900, 13)};
    odd.push_back(l);
  }
  // No marker; a marker in slot 0 among the machinery's slots.
  RoofLevel none = base;
  // With no marker to lead, the object list begins with the part's slot.
  none.things = {Part(0, 500, 13), Trampoline(700)};
  odd.push_back(none);
  RoofLevel front = base;
  RoofThing marker0 = OnRoof(K::kMarker, 300, 13);
  marker0.slot = 0;
  RoofThing part0 = Part(1, 400, 13);
  part0.slot = 0;
  // The list gets two blocks: layer 1 with the marker and a part, then layer 3 with the remaining
  // part.
  front.things = {marker0, part0, Part(2, 600, 13)};
  odd.push_back(front);
  // Parts that are not single bits, negative, or the win itself.
  RoofLevel bits = base;
  RoofThing three = Part(0, 400, 13);
  // Bits of parts 0 and 1 together. Below, 1024 is 1 << 10, one bit above the ten parts.
  three.param1 = 3;
  RoofThing negative = Part(0, 500, 13);
  negative.param1 = -7;
  RoofThing win = Part(0, 600, 13);
  win.param1 = 1024;
  bits.things = {OnRoof(K::kMarker, 300, 13), three, negative, win, Plane(800, 13, 500)};
  odd.push_back(bits);
  // Elevators and cranes with parameters outside 0 and 1, and without art.
  RoofLevel machines = base;
  RoofThing e1 = Elevator(500);
  e1.param1 = 2;
  e1.param2 = -1;
  RoofThing e2 = Elevator(700);
  e2.noArt = true;
  RoofThing c1 = Crane(900, 13);
  c1.param1 = 5;
  RoofThing c2 = Crane(1300, 13);
  c2.noArt = true;
  RoofThing t1 = Trampoline(1100);
  t1.noArt = true;
  machines.things = {OnRoof(K::kMarker, 300, 13), e1, e2, c1, c2, t1};
  odd.push_back(machines);
  // Positions and values that are not numbers.
  RoofLevel nans = base;
  // The fruit's NaN points also pass through FruitFor, whose result is joined into a path, so it
  // has to return a name even for NaN.
  RoofThing lost = Thing(K::kMarker, nan, nan);
  RoofThing fruit = Fruit(nan, 400, 13);
  fruit.health = nan;
  nans.things = {lost, fruit, Thing(K::kTrampoline, nan, 576), Thing(K::kCrane, 300, nan), Elevator(nan)};
  odd.push_back(nans);
  return odd;
}

bool WriteRoofFuzzSeeds(const std::filesystem::path& folder) {
  for (int n = 1; n <= 3; ++n) {
    if (!WriteFile(folder, "fuzz_tile_level/roof_level" + std::to_string(n) + ".bin",
                   RoofLevelFuzzInput(DemoRoofLevel(n)))) {
      return false;
    }
  }
  const std::vector<RoofLevel> odd = RoofOddLevels();
  for (size_t i = 0; i < odd.size(); ++i) {
    // The number is the level's place in RoofOddLevels, so a new damaged level belongs at the end
    // there; inserted earlier, it would shift the contents of the seeds after it.
    if (!WriteFile(folder, "fuzz_tile_level/roof_odd" + std::to_string(i) + ".bin", RoofLevelFuzzInput(odd[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace wtbuild
