#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/random.h"
#include "level_fixtures.h"

namespace {

using namespace level_fixtures;
using wtbuild::ObjectList;
using wtbuild::ObjectListBlock;

class TileLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshRoot();
    SeedRand(1);
  }
  std::filesystem::path root;
};

TEST_F(TileLevelTest, AllEmptyListIs64BytesAndCreatesNothing) {
  const wtbuild::Bytes bytes = wtbuild::WriteObjectList(ObjectList{});
  EXPECT_EQ(bytes.size(), 64u);
  WriteLevel(root, ObjectList{});
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe);
  EXPECT_EQ(level.TotalSprites(), 0);
  EXPECT_FALSE(level.hero);
  EXPECT_EQ(level.heroSpriteIndex, -7);
  EXPECT_EQ(level.commentClock, 0);
  EXPECT_EQ(level.Count(2), 0);
  EXPECT_EQ(level.Count(3), -1);
}

// The objects of the list go into the slots it names, with the list's
// position, link and the object file's path, the file's type and a random
// start frame of their animation.
TEST_F(TileLevelTest, ObjectsGetTheListsPlaceLinkNameAndType) {
  ObjectList list;
  list.blocks.push_back(Block(2, {At("item.tob", 300.0f, 400.0f, 9)}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe);
  ASSERT_EQ(level.Count(1), 1);
  TileObject* object = level.Layer(1)->GetSprite(0);
  auto* item = dynamic_cast<LevelItem*>(object);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type, 1);
  EXPECT_EQ(item->GetX(), 300.0f);
  EXPECT_EQ(item->GetY(), 400.0f);
  EXPECT_EQ(item->linkId, 9);
  EXPECT_EQ(item->param1, 7);
  EXPECT_EQ(item->GetLayer(), level.Layer(1));
  EXPECT_EQ(std::filesystem::path(item->name), root / "levels/item.tob");
  ASSERT_TRUE(item->animation);
  EXPECT_EQ(item->animation->GetFrameCount(), 5);
  EXPECT_LT(item->GetFrame(), 5);
  EXPECT_EQ(level.commentClock, 0);
  // Animations come from the cache, one per name.
  EXPECT_EQ(level.cache.AnimationCount(), 1);
}

TEST_F(TileLevelTest, TwoBlocksForOneSlotAppendInFileOrder) {
  ObjectList list;
  list.blocks.push_back(Block(
      2, {At("item.tob", 1, 0), At("item.tob", 2, 0), At("item.tob", 3, 0)}));
  list.blocks.push_back(Block(0, {}));
  list.blocks.push_back(Block(2, {At("plain.tob", 4, 0)}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe);
  ASSERT_EQ(level.Count(1), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(level.Layer(1)->GetSprite(i)->GetX(), i + 1.0f);
  EXPECT_EQ(level.Layer(1)->GetSprite(3)->type, 13);
}

// The marker's index is its place in the layer, also after an earlier block
// for the same layer and a record whose file is missing; of two markers the
// later one is the hero.
TEST_F(TileLevelTest, HeroIsTheLaterMarkerAtItsPlaceInTheLayer) {
  ObjectList list;
  list.blocks.push_back(Block(1, {At("item.tob", 0, 0), At("marker.tob", 10, 20)}));
  list.blocks.push_back(
      Block(1, {At("missing.tob", 0, 0), At("item.tob", 0, 0), At("marker.tob", 30, 40)}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kRoof);
  ASSERT_TRUE(level.hero);
  EXPECT_EQ(level.hero->GetX(), 30.0f);
  EXPECT_EQ(level.hero->GetY(), 40.0f);
  EXPECT_EQ(level.hero->type, 4);
  ASSERT_EQ(level.Count(0), 4);
  EXPECT_EQ(level.heroSpriteIndex, 3);
  EXPECT_EQ(level.Layer(0)->GetSprite(level.heroSpriteIndex), level.hero.Get());
  EXPECT_EQ(dynamic_cast<LevelObject*>(level.hero.Get()), nullptr);
}

struct TypeCase {
  uint32_t type;
  TileLevelTypes types;
  enum { kPlain, kItem, kPicture } made;
};

class TypeTableTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTableTest, TypeChoosesTheClass) {
  const TypeCase c = GetParam();
  std::unique_ptr<TileObject> object(MakeTileLevelObject(c.types, c.type));
  ASSERT_NE(object, nullptr);
  const bool item = dynamic_cast<LevelItem*>(object.get()) != nullptr;
  const bool picture = dynamic_cast<LevelPictureObject*>(object.get()) != nullptr;
  EXPECT_EQ(item, c.made == TypeCase::kItem);
  EXPECT_EQ(picture, c.made == TypeCase::kPicture);
}

constexpr TileLevelTypes kBP = TileLevelTypes::kBalloonPipe;
constexpr TileLevelTypes kR = TileLevelTypes::kRoof;

INSTANTIATE_TEST_SUITE_P(
    Types, TypeTableTest,
    ::testing::Values(TypeCase{0, kBP, TypeCase::kPlain}, TypeCase{1, kBP, TypeCase::kItem},
                      TypeCase{2, kBP, TypeCase::kPicture}, TypeCase{3, kBP, TypeCase::kItem},
                      TypeCase{4, kBP, TypeCase::kPlain}, TypeCase{8, kBP, TypeCase::kItem},
                      TypeCase{9, kBP, TypeCase::kItem}, TypeCase{10, kBP, TypeCase::kItem},
                      TypeCase{11, kBP, TypeCase::kItem}, TypeCase{12, kBP, TypeCase::kPlain},
                      TypeCase{0xFFFFFFFF, kBP, TypeCase::kPlain}, TypeCase{1, kR, TypeCase::kItem},
                      TypeCase{2, kR, TypeCase::kPicture}, TypeCase{9, kR, TypeCase::kItem},
                      TypeCase{10, kR, TypeCase::kPlain}, TypeCase{11, kR, TypeCase::kPlain}));

// A type-10 object file read with a plain TileObject takes 264 bytes, as a
// LevelItem the whole item record.
TEST_F(TileLevelTest, TypeTenIsAnItemInBalloonAndPlainInRoof) {
  ObjectList list;
  list.blocks.push_back(Block(1, {At("ten.tob", 5, 5)}));
  WriteLevel(root, list);
  Loaded balloon;
  balloon.Load(TileLevelTypes::kBalloonPipe);
  auto* item = dynamic_cast<LevelItem*>(balloon.Layer(0)->GetSprite(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->param2, 2);
  Loaded roof;
  roof.Load(TileLevelTypes::kRoof);
  ASSERT_EQ(roof.Count(0), 1);
  EXPECT_EQ(dynamic_cast<LevelObject*>(roof.Layer(0)->GetSprite(0)), nullptr);
  EXPECT_EQ(roof.Layer(0)->GetSprite(0)->type, 10);
}

TEST_F(TileLevelTest, ListPositionWinsOverTheFilesPosition) {
  ObjectList list;
  list.blocks.push_back(Block(1, {At("marker.tob", 640, 7800)}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe);
  ASSERT_TRUE(level.hero);
  EXPECT_EQ(level.hero->GetX(), 640.0f);
  EXPECT_EQ(level.hero->GetY(), 7800.0f);
}

// The tile set takes the display's format, and an explicit tile-set path is
// used as it is: Roof level 3 shows the tiles of level 1.
TEST_F(TileLevelTest, RoofLevelThreeLoadsTheTileSetOfLevelOne) {
  wtbuild::TileSetData one;
  one.tiles[5].push_back({0, 0, wtbuild::BoxPicture({255, 0, 0, 255})});
  Write(root, "levels/roof_level1.qtw.til", wtbuild::WriteTil(one));
  Write(root, "levels/roof_level3.qtw", wtbuild::WriteQtw(Map(1)));
  Write(root, "levels/roof_level3.qtw.til", wtbuild::WriteTil(wtbuild::TileSetData{}));
  EXPECT_STREQ(tile_levels::RoofMap(3), "Levels\\Roof_Level3.qtw");
  EXPECT_EQ(tile_levels::RoofTileSet(1), nullptr);
  Loaded level;
  level.Load(TileLevelTypes::kRoof, tile_levels::RoofMap(3), tile_levels::RoofTileSet(3));
  SharedRef<TileSet> tiles;
  level.view.GetTileSet(&tiles);
  EXPECT_EQ(tiles->GetFrameCount(5), 1);
  EXPECT_EQ(tiles->colourFormat, 2);
  EXPECT_EQ(level.Count(0), 0);
}

TEST_F(TileLevelTest, BalloonLoadsThePicturesOfTypeTwo) {
  wtbuild::LevelPictureRecord balloon;
  balloon.object.base = Base("a.qva");
  balloon.pictureNames = {"b.qva", "missing.qva", ""};
  ObjectList list;
  list.blocks.push_back(Block(1, {At("balloon.tob", 0, 0)}));
  WriteLevel(root, list);
  Write(root, "levels/balloon.tob", wtbuild::WriteLevelPictureFile(2, balloon));
  for (bool pictures : {true, false}) {
    Loaded level;
    level.Load(TileLevelTypes::kBalloonPipe, "Levels\\lv.qtw", nullptr, pictures);
    auto* object = dynamic_cast<LevelPictureObject*>(level.Layer(0)->GetSprite(0));
    ASSERT_NE(object, nullptr);
    SharedRef<Animation> picture;
    object->GetPicture(&picture, 0);
    EXPECT_EQ(static_cast<bool>(picture), pictures);
    if (picture) {
      EXPECT_EQ(picture->GetFrameCount(), 5);
    }
    object->GetPicture(&picture, 1);
    EXPECT_FALSE(picture);
  }
}

// ---- Damaged and missing data: each loads what it can. ----

TEST_F(TileLevelTest, MissingFilesGiveAnEmptyLevelAndStillClearTheClock) {
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe, "Levels\\nothing.qtw");
  EXPECT_EQ(level.Layer(0), nullptr);
  EXPECT_EQ(level.commentClock, 0);
  // A list without its map has no layers to fill.
  ObjectList list;
  list.blocks.push_back(Block(1, {At("marker.tob", 0, 0)}));
  WriteLevel(root, list);
  std::filesystem::remove(root / "levels/lv.qtw");
  Loaded noMap;
  noMap.Load(TileLevelTypes::kBalloonPipe);
  EXPECT_EQ(noMap.Layer(0), nullptr);
  EXPECT_FALSE(noMap.hero);
}

// The list cut at every field: the objects whose records came whole load,
// nothing after the cut does, and a cut never crashes.
TEST_F(TileLevelTest, ListCutAtEveryFieldLoadsTheWholeRecordsBeforeIt) {
  ObjectList list;
  list.blocks.push_back(Block(1, {At("item.tob", 1, 0), At("marker.tob", 2, 0)}));
  list.blocks.push_back(Block(2, {At("item.tob", 3, 0)}));
  WriteLevel(root, list);
  const wtbuild::Bytes full = wtbuild::WriteObjectList(list);
  // block 1: layer 0-4, count 4-8, records 8-276 and 276-544; block 2: layer
  // 544-548, count 548-552, record 552-820.
  struct Cut {
    size_t at;
    int layer0;
    int layer1;
  };
  for (const Cut& c : {Cut{0, 0, 0}, Cut{3, 0, 0}, Cut{4, 0, 0}, Cut{8, 0, 0}, Cut{12, 0, 0},
                       Cut{16, 0, 0}, Cut{20, 0, 0}, Cut{275, 0, 0}, Cut{276, 1, 0}, Cut{543, 1, 0},
                       Cut{544, 2, 0}, Cut{548, 2, 0}, Cut{552, 2, 0}, Cut{819, 2, 0},
                       Cut{820, 2, 1}}) {
    SCOPED_TRACE(c.at);
    Write(root, "levels/lv.qtw.obj", wtbuild::Bytes(full.begin(), full.begin() + static_cast<long>(c.at)));
    Loaded level;
    level.Load(TileLevelTypes::kBalloonPipe);
    EXPECT_EQ(level.Count(0), c.layer0);
    EXPECT_EQ(level.Count(1), c.layer1);
    EXPECT_EQ(static_cast<bool>(level.hero), c.layer0 == 2);
  }
}

// A huge count in a short list ends at the first missing record instead of
// creating the last record's object again and again.
TEST_F(TileLevelTest, HugeOrNegativeCountsEndQuickly) {
  for (int32_t count : {std::numeric_limits<int32_t>::max(), -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(count);
    ObjectList list;
    ObjectListBlock block = Block(1, {At("item.tob", 1, 0)});
    block.storedCount = count;
    list.blocks.push_back(block);
    WriteLevel(root, list);
    const auto start = std::chrono::steady_clock::now();
    Loaded level;
    level.Load(TileLevelTypes::kBalloonPipe);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(level.Count(0), count > 0 ? 1 : 0);
  }
}

// A block for a layer beyond 16, or a slot the map lacks, is read to stay in
// step and creates nothing; the next block still loads.
TEST_F(TileLevelTest, BlocksForLayersTheMapLacksAreSkippedInStep) {
  for (uint32_t layer : {3u, 17u, 0xFFFFFFFFu, 16u}) {
    SCOPED_TRACE(layer);
    ObjectList list;
    list.blocks.push_back(Block(layer, {At("marker.tob", 1, 0), At("item.tob", 2, 0)}));
    list.blocks.push_back(Block(1, {At("item.tob", 3, 0)}));
    WriteLevel(root, list, 2);
    Loaded level;
    level.Load(TileLevelTypes::kBalloonPipe);
    EXPECT_EQ(level.TotalSprites(), 1);
    ASSERT_EQ(level.Count(0), 1);
    EXPECT_EQ(level.Layer(0)->GetSprite(0)->GetX(), 3.0f);
    EXPECT_FALSE(level.hero);
  }
}

// Names that leave the data folder, and a name field without a terminator,
// open nothing; the records after them still load.
TEST_F(TileLevelTest, BadObjectFileNamesSkipTheirRecordOnly) {
  Write(root, "outside.tob", wtbuild::WriteObjectFile(4, Base("levels/a.qva")));
  wtbuild::ObjectListRecord unterminated = At("", 0, 0);
  unterminated.rawFile = wtbuild::Bytes(256, 'm');
  wtbuild::ObjectListRecord longest = At("", 0, 0);
  wtbuild::Bytes name(256, 0);
  const std::string marker = "marker.tob";
  std::copy(marker.begin(), marker.end(), name.begin());
  std::fill(name.begin() + 11, name.end(), 'x');  // NUL at 10, junk behind it
  longest.rawFile = name;
  ObjectList list;
  list.blocks.push_back(Block(
      1,
      {At("../outside.tob", 0, 0), At("..\\..\\..\\..\\..\\..\\etc\\passwd", 0, 0),
       At((root / "outside.tob").string(), 0, 0), At("/etc/passwd", 0, 0), unterminated,
       At("item.tob", 9, 0), longest}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe);
  // "../outside.tob" stays inside the data folder and loads; the absolute
  // name inside the folder is refused all the same.
  ASSERT_EQ(level.Count(0), 3);
  EXPECT_EQ(level.Layer(0)->GetSprite(0)->type, 4);
  EXPECT_EQ(level.Layer(0)->GetSprite(1)->GetX(), 9.0f);
  ASSERT_TRUE(level.hero);
  EXPECT_EQ(level.heroSpriteIndex, 2);
}

// Object files: short, empty, unknown types, a glow type, NaN and huge
// numbers, negative air. Each object keeps what it read.
TEST_F(TileLevelTest, DamagedObjectFilesKeepTheirObjectWithDefaults) {
  wtbuild::LevelItemRecord nanItem = Item("b.qva", -5, 1 << 30);
  nanItem.object.SetFloat(0, std::nanf(""));
  nanItem.object.points = INFINITY;
  nanItem.object.base.x = std::nanf("");
  wtbuild::LevelPictureRecord negative;
  negative.object.base = Base("a.qva");
  negative.lifeFrames = -40;
  negative.lift = -1.0e30f;
  const wtbuild::Bytes item = wtbuild::WriteLevelItemFile(1, Item("b.qva", 7, 8));
  Write(root, "levels/short.tob", wtbuild::Bytes(item.begin(), item.begin() + 150));
  Write(root, "levels/empty.tob", wtbuild::Bytes{});
  Write(root, "levels/two_bytes.tob", wtbuild::Bytes{1, 0});
  Write(root, "levels/nan.tob", wtbuild::WriteLevelItemFile(6, nanItem));
  Write(root, "levels/negative.tob", wtbuild::WriteLevelPictureFile(2, negative));
  Write(root, "levels/glow.tob", wtbuild::WriteLevelItemFile(8, Item("a.qva")));
  Write(root, "levels/unknown.tob", wtbuild::WriteObjectFile(0x7FFFFFFF, Base("a.qva")));
  Write(root, "levels/noanim.tob", wtbuild::WriteLevelItemFile(3, Item("nothing.qva")));
  ObjectList list;
  list.blocks.push_back(Block(
      1,
      {At("short.tob", 1, 0), At("empty.tob", 2, 0), At("two_bytes.tob", 3, 0), At("nan.tob", 4, 0),
       At("negative.tob", 5, 0), At("glow.tob", 6, 0), At("unknown.tob", 7, 0), At("noanim.tob", 8, 0)}));
  WriteLevel(root, list);
  Loaded level;
  level.Load(TileLevelTypes::kBalloonPipe, "Levels\\lv.qtw", nullptr, true);
  TileLayer* layer = level.Layer(0);
  ASSERT_EQ(level.Count(0), 8);
  auto* shortItem = dynamic_cast<LevelItem*>(layer->GetSprite(0));
  ASSERT_NE(shortItem, nullptr);
  EXPECT_EQ(shortItem->param1, 0);
  EXPECT_EQ(shortItem->GetAnimationPath()[0], 0);
  EXPECT_EQ(layer->GetSprite(1)->type, 0);
  EXPECT_EQ(layer->GetSprite(2)->type, 0);  // two bytes are no type word
  auto* nan = dynamic_cast<LevelItem*>(layer->GetSprite(3));
  ASSERT_NE(nan, nullptr);
  EXPECT_EQ(nan->GetX(), 4.0f);
  EXPECT_TRUE(std::isnan(nan->ValueFloat(0)));
  EXPECT_EQ(nan->param2, 1 << 30);
  auto* picture = dynamic_cast<LevelPictureObject*>(layer->GetSprite(4));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->lifeLeft, -40);
  EXPECT_EQ(layer->GetSprite(5)->type, 8);
  EXPECT_NE(dynamic_cast<LevelItem*>(layer->GetSprite(5)), nullptr);
  EXPECT_EQ(layer->GetSprite(6)->type, 0x7FFFFFFF);
  EXPECT_FALSE(layer->GetSprite(7)->animation);
}

}  // namespace
