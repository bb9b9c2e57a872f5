// The ".lvl" level file, written by the data builder and read by the world:
// well-formed files read field by field, and every broken rule gives false
// without reading past what the file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/file.h"
#include "game/games3d/world3d.h"
#include "test_dirs.h"
#include "test_world.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/lvl.h"

using namespace world_test;
using wtbuild::Bytes;
using wtbuild::LvlLevel;
using wtbuild::LvlObject;

namespace {

// Bytes before the first ground cell. Each cell then takes 5 bytes, so the small level's grid ends
// at 16 + 6 * 5 = 46.
constexpr size_t kHeader = 16;

class LevelFileTest : public ::testing::Test {
 protected:
  // Each test starts on a fresh data root with the test art, so no level file is left over from
  // another test.
  void SetUp() override {
    root = test_dirs::FreshDataRoot("games3d");
    ASSERT_TRUE(WriteTestArt(root));
  }

  // Writes the bytes as a level file and reads it into w. Each call replaces the same file, so a
  // test may call it in a loop. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  bool Read(World3D& w, const Bytes& bytes, int level = 1) {
    EXPECT_TRUE(wtbuild::WriteFile(root, "levels/test.lvl", bytes));
    // The capital letter and backslash are deliberate: the name must still find the file written
    // as levels/test.lvl.
    File f;
    EXPECT_TRUE(f.Open("Levels\\test.lvl", "rb"));
    return w.ReadLevel(&f, level);
  }

  // Two columns, three rows, every cell on the ground image.
  static LvlLevel SmallLevel() {
    LvlLevel l;
    l.columns = 2;
    l.rows = 3;
    // Width and depth differ, so mixing them up changes the length, which is 3 rows * 4 = 12.
    l.cellWidth = 2.0f;
    l.cellDepth = 4.0f;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 2; ++c) l.Cell(r, c).id = kGround;
    }
    return l;
  }

  // Lists the z of each object in list order. The tests give objects different z values, so this
  // shows which object stands where.
  static std::vector<float> Zs(const ObjectList& list) {
    std::vector<float> out;
    for (ObjectNode* n = list.First(); n; n = ObjectList::After(n)) out.push_back(n->object->position.z);
    return out;
  }

  std::filesystem::path root;
};

}  // namespace

TEST_F(LevelFileTest, AWellFormedFileReadsAsWritten) {
  LvlLevel l = SmallLevel();
  // Id, rotation and value of the one cell that differs from the rest of the grid.
  l.Cell(0, 1) = {kBoxModel, 2, 300};
  l.models = {{kBoxModel, {}, 0, 0, 8}, {kBoxModel, {}, 1, 0, 2}, {kRampModel, {}, -1, 0, 5}};
  // The second record is made by the factory as kSprite but carries kDrop as its own type, to keep
  // the two apart below.
  l.sprites = {{kSprite, {}, 0.5f, 1, 1}, {kSprite, kDrop, 0, 2, 9}, {kSprite, {}, 0, 3, 4}};
  TestWorld w;
  // Both flags are set beforehand so that the checks below prove a successful read clears them.
  w.SetLost();
  w.SetWon();
  ASSERT_TRUE(Read(w, wtbuild::WriteLvl(l), 2));
  EXPECT_EQ(w.level, 2);
  EXPECT_FALSE(w.IsLost());
  EXPECT_FALSE(w.IsWon());
  EXPECT_EQ(w.columns, 2);
  EXPECT_EQ(w.rows, 3);
  EXPECT_FLOAT_EQ(w.cellWidth, 2.0f);
  EXPECT_FLOAT_EQ(w.GetLength(), 12.0f);
  EXPECT_EQ(w.actorsCreated, 1);
  EXPECT_EQ(w.CellAt(0, 1)->GetId(), kBoxModel);
  EXPECT_EQ(w.CellAt(0, 1)->GetRotation(), 2);
  // The cell points at the very object held by the type row, not at one of its own.
  EXPECT_EQ(w.CellAt(0, 1)->GetObject(), w.TypeRow(kBoxModel)->object);
  EXPECT_NE(w.CellAt(2, 0)->GetObject(), nullptr);

  // Models keep the file's order; sprites are sorted by the first update.
  EXPECT_EQ(Zs(w.modelList), (std::vector<float>{8, 2, 5}));
  EXPECT_EQ(Zs(w.spriteList), (std::vector<float>{1, 9, 4}));
  auto* model = static_cast<TestModelObject*>(w.modelList.First()->object);
  EXPECT_EQ(model->model, w.TypeRow(kBoxModel)->object);
  // The factory's type chose the class; the record's own type is kept.
  GameObject* second = ObjectList::After(w.spriteList.First())->object;
  EXPECT_EQ(second->GetType(), kDrop);
  EXPECT_EQ(second->position, Vec3(0, 2, 9));
  // The update sorts sprites from far to near, so file order 1, 9, 4 becomes 9, 4, 1.
  w.Update();
  EXPECT_EQ(Zs(w.spriteList), (std::vector<float>{9, 4, 1}));
}

TEST_F(LevelFileTest, AnEmptyRecordIsFourBytesAndMakesNothing) {
  LvlLevel l = SmallLevel();
  // A zero id stands for an empty record; one before and one after the real model show that
  // reading carries on past them.
  l.models = {{0}, {kBoxModel, {}, 0, 0, 3}, {0}};
  l.sprites = {{0}};
  const Bytes bytes = wtbuild::WriteLvl(l);
  // Header 16, six cells 30, model count 4, models 4 + 20 + 4, sprite count 4 and one empty sprite
  // 4: 86 bytes. A full record is its 4-byte id and the 16-byte object record.
  EXPECT_EQ(bytes.size(), kHeader + 6 * 5 + 4 + (4 + 20 + 4) + 4 + 4);
  TestWorld w;
  ASSERT_TRUE(Read(w, bytes));
  EXPECT_EQ(w.modelList.Count(), 1);
  EXPECT_EQ(w.spriteList.Count(), 0);
  EXPECT_EQ(w.objectsCreated, 1);
}

TEST_F(LevelFileTest, NoRecordsGivesGridAndActorsOnly) {
  TestWorld w;
  const Vec3 p(0, 0, 1);
  // One object in each list before the read, to show which lists it empties.
  w.AddSpriteObject(kSprite, &p);
  w.AddModelObject(kSprite, &p);
  w.AddGroundObject(kSprite, &p);
  ASSERT_TRUE(Read(w, wtbuild::WriteLvl(SmallLevel())));
  EXPECT_EQ(w.spriteList.Count(), 0);
  EXPECT_EQ(w.modelList.Count(), 0);
  EXPECT_EQ(w.groundList.Count(), 1);  // ReadLevel leaves the ground list alone
  EXPECT_EQ(w.actorsCreated, 1);
  EXPECT_EQ(w.rows, 3);
}

TEST_F(LevelFileTest, CellFieldsKeepTheirLowBits) {
  LvlLevel l = SmallLevel();
  // The id keeps 12 bits, so 0x1FFF becomes 0xFFF, and the rotation keeps 3, so 0x13 becomes 3.
  l.Cell(0, 0) = {0x1FFF, 0x13, -2};
  l.Cell(1, 0) = {kGround, 0x17, 5};
  TestWorld w;
  ASSERT_TRUE(Read(w, wtbuild::WriteLvl(l)));
  const GroundCell* odd = w.CellAt(0, 0);
  EXPECT_EQ(odd->GetId(), 0xFFF);
  EXPECT_EQ(odd->GetRotation(), 3);
  EXPECT_EQ(odd->GetValue(), -2);
  // The value -2 fills the upper 16 bits as 0xFFFE, the rotation sits above the id as 3 << 12 =
  // 0x3000, and the id is the low 0xFFF.
  EXPECT_EQ(odd->GetWord(), 0xFFFE3FFFu);
  EXPECT_EQ(odd->GetObject(), nullptr);
  const GroundCell* turned = w.CellAt(1, 0);
  EXPECT_EQ(turned->GetRotation(), 7);
  EXPECT_EQ(turned->GetValue(), 7);  // replaced by the row's extra

  // Rotation 7 is drawn as three quarter turns.
  test3d::Recording3DDriver driver;
  w.DrawGround(&driver, 1, 1, 0, 0);
  // These stop the test before it looks into a call that was not recorded.
  ASSERT_GE(driver.calls.size(), 1u);
  ASSERT_EQ(driver.calls[0].what, "world");
  Matrix4 expect;
  expect.RotateYDegrees(270.0f);
  // Only the turning part is compared here; the position in the last row is checked below.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(i, j), expect.At(i, j));
  }
  // Cell centre: the two columns of width 2 lie around x = 0, so column 0 is at -1, and row 1 of
  // depth 4 is at 1.5 * 4 = 6.
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 0), -1.0f);
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.At(3, 2), 6.0f);
}

TEST_F(LevelFileTest, AHookLengthensARecord) {
  LvlLevel l = SmallLevel();
  // The first record carries one more value after the usual fields, which the object's own class
  // has to read.
  l.sprites = {{kTallRecord, {}, 0, 0, 3, 1}, {kSprite, {}, 0, 0, 2}};
  TestWorld w;
  ASSERT_TRUE(Read(w, wtbuild::WriteLvl(l)));
  ASSERT_EQ(w.spriteList.Count(), 2);
  auto* tall = dynamic_cast<TallRecordSprite*>(w.spriteList.First()->object);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->extra, 1);
  // The next record comes out right only if the extra value was taken from the file first.
  EXPECT_FLOAT_EQ(ObjectList::After(w.spriteList.First())->object->position.z, 2.0f);
}

TEST_F(LevelFileTest, RecordsWithoutAClassArePassedOver) {
  LvlLevel l = SmallLevel();
  l.models = {{kBoxModel, {}, 0, 0, 3}};
  l.sprites = {{kSprite, {}, 0, 0, 2}};
  BaseWorld plain;  // its factory makes nothing
  // A record no class is made for is not an error; the read goes on and succeeds with empty lists.
  ASSERT_TRUE(Read(plain, wtbuild::WriteLvl(l)));
  EXPECT_EQ(plain.modelList.Count(), 0);
  EXPECT_EQ(plain.spriteList.Count(), 0);
  EXPECT_EQ(plain.rows, 3);
}

TEST_F(LevelFileTest, TruncationAtEveryByteFails) {
  LvlLevel l = SmallLevel();
  // Full, empty and lengthened records together, so that the cuts below fall inside each form.
  l.models = {{kBoxModel, {}, 0, 0, 3}, {0}};
  l.sprites = {{kTallRecord, {}, 0, 0, 3, 1}, {kSprite, {}, 0, 0, 2}};
  const Bytes whole = wtbuild::WriteLvl(l);
  // Tries every shorter length, from an empty file to one byte missing, each in a new world.
  for (size_t n = 0; n < whole.size(); ++n) {
    TestWorld w;
    EXPECT_FALSE(Read(w, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  }
  TestWorld w;
  EXPECT_TRUE(Read(w, whole));
  Bytes longer = whole;
  // Bytes after the last record are allowed; only missing ones fail.
  longer.push_back(0);
  TestWorld w2;
  EXPECT_TRUE(Read(w2, longer));
}

TEST_F(LevelFileTest, BrokenRulesFail) {
  struct Case {
    const char* name;
    // Changes one thing in a valid level before it is written. A plain function pointer is enough
    // because the lambdas capture nothing.
    void (*edit)(LvlLevel&);
    bool ok;
  };
  // The unedited row proves the base level is good, so a failure comes from the edit. With 65
  // columns the cells are resized too, leaving the column limit of 64 as the only broken rule.
  // Limits are inclusive: width 1000 and position -1e6 pass.
  const Case cases[] = {
      {"as written", [](LvlLevel&) {}, true},
      {"columns 0", [](LvlLevel& l) { l.columns = 0; }, false},
      {"columns -1", [](LvlLevel& l) { l.columns = -1; }, false},
      {"columns 65", [](LvlLevel& l) { l.columns = 65; l.cells.resize(65 * 3); }, false},
      {"columns 64", [](LvlLevel& l) { l.columns = 64; l.cells.resize(64 * 3); }, true},
      {"rows 0", [](LvlLevel& l) { l.rows = 0; }, false},
      {"rows negative", [](LvlLevel& l) { l.rows = -4; }, false},
      {"rows beyond the file", [](LvlLevel& l) { l.rows = 0x7FFFFFFF; }, false},
      {"a cell short", [](LvlLevel& l) { l.cells.pop_back(); }, false},
      {"width 0", [](LvlLevel& l) { l.cellWidth = 0; }, false},
      {"width negative", [](LvlLevel& l) { l.cellWidth = -1; }, false},
      {"width 1000", [](LvlLevel& l) { l.cellWidth = 1000; }, true},
      {"width above 1000", [](LvlLevel& l) { l.cellWidth = 1000.5f; }, false},
      {"width infinite", [](LvlLevel& l) { l.cellWidth = std::numeric_limits<float>::infinity(); }, false},
      {"depth NaN", [](LvlLevel& l) { l.cellDepth = std::numeric_limits<float>::quiet_NaN(); }, false},
      {"model count huge", [](LvlLevel& l) { l.modelCount = 0x7FFFFFFF; }, false},
      {"model count negative", [](LvlLevel& l) { l.modelCount = -1; }, false},
      {"sprite count one too many", [](LvlLevel& l) { l.spriteCount = 3; }, false},
      {"sprite count huge", [](LvlLevel& l) { l.spriteCount = 0x7FFFFFFF; }, false},
      {"position NaN", [](LvlLevel& l) { l.sprites[0].x = std::numeric_limits<float>::quiet_NaN(); }, false},
      {"position infinite", [](LvlLevel& l) { l.models[0].z = -std::numeric_limits<float>::infinity(); }, false},
      {"position 1e6", [](LvlLevel& l) { l.sprites[1].y = -1.0e6f; }, true},
      {"position beyond 1e6", [](LvlLevel& l) { l.sprites[1].z = 1.5e6f; }, false},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so edits do not add up.
    LvlLevel l = SmallLevel();
    l.models = {{kBoxModel, {}, 0, 0, 3}};
    l.sprites = {{kSprite, {}, 0, 0, 2}, {kSprite, {}, 0, 0, 1}};
    c.edit(l);
    TestWorld w;
    EXPECT_EQ(Read(w, wtbuild::WriteLvl(l)), c.ok) << c.name;
  }
}

TEST_F(LevelFileTest, ABrokenHeaderKeepsTheOldGrid) {
  TestWorld w;
  ASSERT_TRUE(Read(w, wtbuild::WriteLvl(SmallLevel())));
  GroundCell* before = w.CellAt(0, 0);
  LvlLevel bad = SmallLevel();
  // 1000 rows of two cells need 10000 bytes, but only six cells follow, so the header is refused
  // before the old grid is touched.
  bad.rows = 1000;
  EXPECT_FALSE(Read(w, wtbuild::WriteLvl(bad)));
  EXPECT_EQ(w.rows, 3);
  EXPECT_EQ(w.CellAt(0, 0), before);
  // Still the one from the first read: a refused header creates no actors.
  EXPECT_EQ(w.actorsCreated, 1);
  // A file that was never opened and a null pointer both give false.
  File none;
  EXPECT_FALSE(w.ReadLevel(&none, 0));
  EXPECT_FALSE(w.ReadLevel(nullptr, 0));
}

TEST_F(LevelFileTest, ReadGridReadsHeaderAndCellsThenMakesTheActors) {
  Bytes bytes = wtbuild::WriteLvl(SmallLevel());
  // Cuts off the record counts, so the grid must be readable without them.
  bytes.resize(kHeader + 6 * 5);
  ASSERT_TRUE(wtbuild::WriteFile(root, "levels/grid.lvl", bytes));
  File f;
  ASSERT_TRUE(f.Open("levels/grid.lvl", "rb"));
  TestWorld w;
  ASSERT_TRUE(w.ReadGrid(&f));
  EXPECT_EQ(w.actorsCreated, 1);
  // The reader stops right after the last cell, where the record counts would start in a whole
  // level.
  EXPECT_EQ(f.Tell(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(w.CellAt(2, 1)->GetId(), kGround);
}

TEST_F(LevelFileTest, TheFuzzSeedsAreWellFormed) {
  ASSERT_TRUE(wtbuild::WriteLvlFuzzSeeds(root / "seeds"));
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "seeds")) {
    File f;
    ASSERT_TRUE(f.Open(entry.path().c_str(), "rb"));
    TestWorld w;
    EXPECT_TRUE(w.ReadLevel(&f, 0)) << entry.path();
    ++seen;
  }
  // Without this count an empty folder would pass, as the loop would check nothing.
  EXPECT_EQ(seen, 3);
}
