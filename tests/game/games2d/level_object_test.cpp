/*
 * Checks that level objects survive the trip between disk and memory. The data builder writes the
 * bytes, a game object reads them, and the test compares the fields or has the object write itself
 * back and compares the bytes. Some files start with a four-byte type word that is skipped before
 * Read, while the cut-record tests store the bare record so that a cut is a plain record offset.
 * Files are opened by paths relative to the data root, so the fresh root of SetUp has to exist
 * before a test opens anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "level_fixtures.h"

namespace {

using namespace level_fixtures;

// Reads `object` from root/relative after the type word.
bool ReadObjectFile(TileObject* object, const std::string& relative) {
  // EXPECT is used because ASSERT cannot return from a function with a result. Reading the type
  // word moves the stream to the start of the record, which is where Read expects it.
  File f;
  EXPECT_TRUE(f.Open(relative.c_str(), "rb")) << relative;
  uint32_t type = 0;
  int got = 0;
  f.Read(&type, 4, &got);
  return object->Read(&f);
}

// Writes `object` as type + record to relative and returns the bytes.
std::vector<uint8_t> WriteObjectFile(const std::filesystem::path& root, TileObject* object,
                                     uint32_t type, const std::string& relative) {
  File f;
  EXPECT_TRUE(f.Open(relative.c_str(), "wb"));
  // The type word is stored low byte first with three zero bytes after it, so this helper can
  // write types 0 to 255 only.
  const uint8_t word[4] = {static_cast<uint8_t>(type), 0, 0, 0};
  f.Write(word, 4);
  EXPECT_TRUE(object->Write(&f));
  // ReadAll opens the file again by itself, so this handle is closed first.
  f.Close();
  return ReadAll(root / relative);
}

// The floats are exact in binary, so tests can compare them with EXPECT_EQ. The five values mix
// floats and ints, and 0x12345678 has four different bytes, so a wrong byte order would show.
wtbuild::LevelObjectRecord Values(const std::string& animation) {
  wtbuild::LevelObjectRecord r;
  r.base = Base(animation, 12.5f, -3.25f);
  r.SetFloat(0, -4.5f);
  r.SetFloat(1, 40.0f);
  r.SetInt(2, -17);
  r.SetInt(3, 0x12345678);
  r.SetInt(4, 2);
  r.points = 20.0f;
  r.health = 1.5f;
  return r;
}

// The three names cover three cases: a bare name, one with a step to the folder above, and an
// empty one.
wtbuild::LevelPictureRecord Balloon() {
  wtbuild::LevelPictureRecord r;
  r.object = Values("balloon.qva");
  r.pictureNames = {"lit.qva", "..\\shared\\deflate.qva", ""};
  r.lift = 4.0f;
  r.lifeFrames = 240;
  return r;
}

// Gives each test its own data folder, so files such as levels/balloon.tob cannot carry over from
// one test to the next.
class LevelObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { root = FreshRoot(); }
  // The object's Read of the record's first `cut` bytes.
  bool ReadCut(TileObject* object, const wtbuild::Bytes& full, size_t cut) {
    // No type word is written, so cut counts from the first byte of the record. It must not exceed
    // the size of full.
    Write(root, "levels/cut.tob", wtbuild::Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
    File f;
    EXPECT_TRUE(f.Open("levels/cut.tob", "rb"));
    return object->Read(&f);
  }
  std::filesystem::path root;
};

TEST_F(LevelObjectTest, ConstructorsStartEveryFieldAtItsDefault) {
  LevelItem item;
  EXPECT_TRUE(item.active);
  EXPECT_FALSE(item.flag);
  EXPECT_EQ(item.legFrames, 0);
  EXPECT_EQ(item.param1, 0);
  EXPECT_EQ(item.param2, 0);
  EXPECT_EQ(item.wobbleA, 0.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(item.ValueInt(i), 0);
  EXPECT_EQ(item.points, 0.0f);
  EXPECT_EQ(item.type, 0);
  LevelPictureObject balloon;
  EXPECT_EQ(balloon.lifeLeft, 0);
  EXPECT_EQ(balloon.lifeFrames, 0);
  EXPECT_EQ(balloon.lift, 0.0f);
  EXPECT_EQ(balloon.GetPictureName(0)[0], 0);
  // There are three names, 0 to 2. An unset name gives an empty string, but an index past the end
  // gives null.
  EXPECT_EQ(balloon.GetPictureName(3), nullptr);
}

// A level object is a base of 264 bytes, five values of 4, then points and health: 264 + 20 + 8 =
// 292. An item adds two ints, making 300. A picture object adds three names of 256 and two
// numbers: 292 + 768 + 8 = 1068. The builder's sizes are checked as well, since both sides must
// agree.
TEST_F(LevelObjectTest, RecordSizesAreExact) {
  EXPECT_EQ(LevelObject::kRecordSize, 292);
  EXPECT_EQ(LevelPictureObject::kRecordSize, 1068);
  EXPECT_EQ(LevelItem::kRecordSize, 300);
  EXPECT_EQ(wtbuild::WriteLevelObject(Values("x.qva")).size(), 292u);
  EXPECT_EQ(wtbuild::WriteLevelPicture(Balloon()).size(), 1068u);
  EXPECT_EQ(wtbuild::WriteLevelItem(Item("x.qva")).size(), 300u);
}

// The item of 300 bytes plus the type word: every saved number arrives,
// the run-time fields keep their constructor values, and writing it back
// gives the same bytes.
TEST_F(LevelObjectTest, ItemOf300BytesRoundTripsByteExactly) {
  wtbuild::LevelItemRecord record;
  record.object = Values("art\\bee.qva");
  record.param1 = -1;
  record.param2 = 96;
  const wtbuild::Bytes file = wtbuild::WriteLevelItemFile(5, record);
  ASSERT_EQ(file.size(), 304u);
  Write(root, "levels/bee.tob", file);

  LevelItem item;
  // These are set away from their defaults on purpose: a Read that reset them would otherwise go
  // unnoticed.
  item.flag = true;
  item.legFrames = 9;
  EXPECT_TRUE(ReadObjectFile(&item, "levels/bee.tob"));
  EXPECT_EQ(item.x, 12.5f);
  EXPECT_EQ(item.y, -3.25f);
  EXPECT_EQ(item.ValueFloat(0), -4.5f);
  EXPECT_EQ(item.ValueFloat(1), 40.0f);
  EXPECT_EQ(item.ValueInt(2), -17);
  EXPECT_EQ(item.ValueInt(3), 0x12345678);
  EXPECT_EQ(item.ValueInt(4), 2);
  EXPECT_EQ(item.points, 20.0f);
  EXPECT_EQ(item.health, 1.5f);
  EXPECT_EQ(item.param1, -1);
  EXPECT_EQ(item.param2, 96);
  EXPECT_TRUE(item.flag);
  EXPECT_EQ(item.legFrames, 9);
  EXPECT_TRUE(item.active);
  EXPECT_EQ(Slashed(item.GetAnimationPath()), root / "levels/art/bee.qva");

  // The animation path in memory is now the resolved one, yet the bytes must match, so Write has
  // to put back the relative name from the file.
  EXPECT_EQ(WriteObjectFile(root, &item, 5, "levels/copy.tob"), file);
}

TEST_F(LevelObjectTest, LevelObjectAndPictureObjectRoundTripByteExactly) {
  const wtbuild::Bytes plain = wtbuild::WriteLevelObject(Values("x.qva"));
  wtbuild::ByteWriter typed;
  // WriteLevelObject gives the bare record, so the type word is put in front by hand.
  // WriteLevelPictureFile below adds its own.
  typed.U32(12);
  typed.Append(plain);
  Write(root, "levels/plain.tob", typed.Data());
  LevelObject object;
  EXPECT_TRUE(ReadObjectFile(&object, "levels/plain.tob"));
  EXPECT_EQ(WriteObjectFile(root, &object, 12, "levels/plain_copy.tob"), typed.Data());

  const wtbuild::Bytes balloonFile = wtbuild::WriteLevelPictureFile(2, Balloon());
  Write(root, "levels/balloon.tob", balloonFile);
  LevelPictureObject balloon;
  EXPECT_TRUE(ReadObjectFile(&balloon, "levels/balloon.tob"));
  EXPECT_EQ(WriteObjectFile(root, &balloon, 2, "levels/balloon_copy.tob"), balloonFile);
}

// lifeLeft has no place in the record; Read fills it from lifeFrames, so both are 240.
TEST_F(LevelObjectTest, PictureObjectStartsItsAirAtLifeFrames) {
  Write(root, "levels/balloon.tob", wtbuild::WriteLevelPictureFile(2, Balloon()));
  LevelPictureObject balloon;
  EXPECT_TRUE(ReadObjectFile(&balloon, "levels/balloon.tob"));
  EXPECT_EQ(balloon.lifeFrames, 240);
  EXPECT_EQ(balloon.lifeLeft, 240);
  EXPECT_EQ(balloon.lift, 4.0f);
}

// A bare name lands in the object file's folder, one "..\" step in the
// folder above; an empty name stays empty. Writing back stores the names
// as they were (checked byte for byte by the round trip above).
TEST_F(LevelObjectTest, PictureNamesResolveAgainstTheObjectFilesFolder) {
  Write(root, "levels/balloon.tob", wtbuild::WriteLevelPictureFile(2, Balloon()));
  LevelPictureObject balloon;
  ASSERT_TRUE(ReadObjectFile(&balloon, "levels/balloon.tob"));
  EXPECT_EQ(std::filesystem::path(balloon.GetPictureName(0)), root / "levels/lit.qva");
  EXPECT_EQ(Slashed(balloon.GetPictureName(1)), root / "shared/deflate.qva");
  EXPECT_EQ(balloon.GetPictureName(2)[0], 0);
}

// Follows the reference count: 1 for picture, 2 once the slot holds it, 3 once out does. Clearing
// the slot drops one, and fetching the empty slot into out drops the other, back to 1.
TEST_F(LevelObjectTest, SetPictureTakesAndClearsHandles) {
  LevelPictureObject balloon;
  SharedRef<Animation> picture(new Animation);
  balloon.SetPicture(picture, 1);
  EXPECT_EQ(picture.RefCount(), 2);
  SharedRef<Animation> out;
  balloon.GetPicture(&out, 1);
  EXPECT_EQ(out.Get(), picture.Get());
  EXPECT_EQ(picture.RefCount(), 3);
  balloon.SetPicture(SharedRef<Animation>(), 1);
  balloon.GetPicture(&out, 1);
  EXPECT_FALSE(out);
  EXPECT_EQ(picture.RefCount(), 1);
  balloon.GetPicture(&out, 5);
  EXPECT_FALSE(out);
}

// The path argument is not opened: without a stream the call fails, and with one the name resolves
// against the stream's own folder. The file has no type word because reading starts at the
// stream's current position.
TEST_F(LevelObjectTest, LoadFromFileReadsOnlyTheBaseRecordFromTheGivenStream) {
  Write(root, "levels/bee.tob", wtbuild::WriteLevelItem(Item("bee.qva", 3, 4)));
  LevelItem item;
  EXPECT_FALSE(item.LoadFromFile("levels/bee.tob", nullptr));
  EXPECT_EQ(item.GetAnimationPath()[0], 0);
  File f;
  ASSERT_TRUE(f.Open("levels/bee.tob", "rb"));
  EXPECT_TRUE(item.LoadFromFile("ignored", &f));
  EXPECT_EQ(std::filesystem::path(item.GetAnimationPath()), root / "levels/bee.qva");
  // The file holds 3 here, but reading stops after the 264 bytes of the base, so the default
  // stays.
  EXPECT_EQ(item.param1, 0);
  EXPECT_EQ(f.Tell(), 264);
}

// A record cut anywhere: Read reports it, every field wholly inside the cut
// has its value and every later one keeps its default.
TEST_F(LevelObjectTest, ShortItemRecordsKeepTheMissingFields) {
  wtbuild::LevelItemRecord record;
  record.object = Values("bee.qva");
  record.param1 = 11;
  record.param2 = 22;
  const wtbuild::Bytes full = wtbuild::WriteLevelItem(record);
  // The cuts fall on field ends and inside fields. At 287 points lacks its last byte and stays 0;
  // at 288 it arrives.
  for (size_t cut : {size_t{0}, size_t{100}, size_t{264}, size_t{266}, size_t{268}, size_t{276},
                     size_t{284}, size_t{287}, size_t{288}, size_t{292}, size_t{296}, size_t{299}}) {
    SCOPED_TRACE(cut);
    LevelItem item;
    EXPECT_FALSE(ReadCut(&item, full, cut));
    const bool base = cut >= 264;
    EXPECT_EQ(item.x, base ? 12.5f : 0.0f);
    EXPECT_EQ(item.ValueFloat(0), cut >= 268 ? -4.5f : 0.0f);
    EXPECT_EQ(item.ValueInt(4), cut >= 284 ? 2 : 0);
    EXPECT_EQ(item.points, cut >= 288 ? 20.0f : 0.0f);
    EXPECT_EQ(item.health, cut >= 292 ? 1.5f : 0.0f);
    EXPECT_EQ(item.param1, cut >= 296 ? 11 : 0);
    // param2 ends at byte 300 and the longest cut is 299, so it never arrives.
    EXPECT_EQ(item.param2, 0);
    EXPECT_TRUE(item.active);
  }
}

// The first name ends at 292 + 256 = 548 and lift at 1064. Even the longest cut, 1067, is one byte
// short of lifeFrames, so lifeLeft has nothing to start from.
TEST_F(LevelObjectTest, ShortPictureRecordsKeepTheirAirAtZero) {
  const wtbuild::Bytes full = wtbuild::WriteLevelPicture(Balloon());
  for (size_t cut : {size_t{292}, size_t{548}, size_t{1060}, size_t{1064}, size_t{1067}}) {
    SCOPED_TRACE(cut);
    LevelPictureObject balloon;
    EXPECT_FALSE(ReadCut(&balloon, full, cut));
    EXPECT_EQ(balloon.GetPictureName(0)[0] != 0, cut >= 548);
    EXPECT_EQ(balloon.lift, cut >= 1064 ? 4.0f : 0.0f);
    EXPECT_EQ(balloon.lifeFrames, 0);
    EXPECT_EQ(balloon.lifeLeft, 0);
  }
}

// Names that would leave the data folder, or that do not end inside their
// field, come out empty; the fields after them still read.
TEST_F(LevelObjectTest, RefusedPictureNamesAreEmptyAndTheRestReads) {
  for (const std::string& bad : {std::string("/etc/passwd"), std::string("..\\..\\..\\..\\..\\x.qva"),
                                 std::string(255, 'a')}) {
    SCOPED_TRACE(bad);
    wtbuild::LevelPictureRecord record = Balloon();
    // A good name sits between two bad ones, to show that a refused name does not shift or blank
    // its neighbour.
    record.pictureNames = {bad, "ok.qva", bad};
    record.object.base.animationPath = bad;
    Write(root, "levels/bad.tob", wtbuild::WriteLevelPictureFile(2, record));
    LevelPictureObject balloon;
    // Read returns false for a refused name but still fills in the rest, so false does not mean
    // that the object is untouched. points lies after the animation path and lifeFrames after all
    // three names.
    EXPECT_FALSE(ReadObjectFile(&balloon, "levels/bad.tob"));
    EXPECT_EQ(balloon.GetAnimationPath()[0], 0);
    EXPECT_EQ(balloon.GetPictureName(0)[0], 0);
    EXPECT_EQ(std::filesystem::path(balloon.GetPictureName(1)), root / "levels/ok.qva");
    EXPECT_EQ(balloon.GetPictureName(2)[0], 0);
    EXPECT_EQ(balloon.points, 20.0f);
    EXPECT_EQ(balloon.lifeLeft, 240);
  }
}

// Any float bits arrive as they are stored; the games convert them safely.
TEST_F(LevelObjectTest, NonFiniteNumbersArriveUnchanged) {
  wtbuild::LevelItemRecord record = Item("bee.qva");
  record.object.SetFloat(0, std::nanf(""));
  record.object.SetFloat(1, INFINITY);
  record.object.points = 3.0e38f;
  record.object.base.x = -INFINITY;
  Write(root, "levels/nan.tob", wtbuild::WriteLevelItemFile(3, record));
  LevelItem item;
  EXPECT_TRUE(ReadObjectFile(&item, "levels/nan.tob"));
  // NaN never equals itself, so EXPECT_EQ would fail even on the right bits.
  EXPECT_TRUE(std::isnan(item.ValueFloat(0)));
  EXPECT_TRUE(std::isinf(item.ValueFloat(1)));
  EXPECT_EQ(item.points, 3.0e38f);
  EXPECT_TRUE(std::isinf(item.x));
}

}  // namespace
