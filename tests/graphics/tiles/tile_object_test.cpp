/*
 * Follows a tile object through animation, movement, drawing, reporting of changed screen areas
 * and storage on disk. The fixture supplies a fresh data root and a five-frame animation; tests
 * then call the object directly and watch its dirty mark, its screen position, bitmap pixels or
 * the global dirty-rectangle table. Because the mark stays set until something clears it, tests
 * reset it by hand before the step they examine. For storage, the object holds a full animation
 * path in memory, writes it relative to the object file's folder, and resolves it against that
 * folder again on loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file.h"
#include "core/random.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_layer.h"
#include "graphics/tiles/tile_object.h"
#include "graphics/video/dirty_rects.h"
#include "tile_fixtures.h"

namespace {

using namespace tile_fixtures;

// Stream-buffer iterators copy the bytes unformatted, so whitespace and zero bytes survive. A file
// that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Stored names keep the separators of the file; the file layer opens both.
std::filesystem::path Slashed(const char* path) {
  std::string s = path;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// The table has a fixed capacity, and an entry counts as pending while framesLeft is above zero.
// Results come in slot order.
std::vector<DirtyRect> LiveDirty() {
  std::vector<DirtyRect> out;
  for (int i = 0; i < DirtyRectCapacity(); ++i) {
    if (GetDirtyRects()[i].framesLeft > 0) out.push_back(GetDirtyRects()[i]);
  }
  return out;
}

class TileObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshRoot();
    // The table is global, so entries left by an earlier test would otherwise be counted here.
    ClearDirtyRects();
    // Five frames of 8 x 6 pixels whose top-left corner lies at (-4, -6) from the object's anchor.
    // The pixel and rectangle numbers below depend on these values.
    anim = LoadQva(root, "art/walk.qva", Frames(5, 8, 6, -4, -6));
    ASSERT_TRUE(anim);
  }
  std::filesystem::path root;
  SharedRef<Animation> anim;
};

TEST_F(TileObjectTest, StartsVisibleAnimatingAndEmpty) {
  TileObject o;
  EXPECT_EQ(o.flags, 3u);
  EXPECT_EQ(o.type, 0);
  EXPECT_EQ(o.linkId, 0);
  EXPECT_EQ(o.GetAnimFlags(), 0u);
  EXPECT_FALSE(o.IsDirty());
  EXPECT_EQ(o.GetAnimationPath()[0], 0);
  SharedRef<Animation> none;
  o.GetAnimation(&none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(TileObjectTest, SetAnimationKeepsOrRestartsAsAsked) {
  TileObject o;
  o.SetAnimation(anim, 3);
  EXPECT_EQ(o.GetFrame(), 3);
  // A step of 33333 is long enough to advance this animation by one frame, from 3 to 4, and leaves
  // event bits set.
  o.Animate(33333);
  ASSERT_NE(o.GetAnimFlags(), 0u);
  EXPECT_EQ(o.GetFrame(), 4);

  // The current animation with -1 only clears the event bits.
  o.dirty = 0;
  o.SetAnimation(anim, -1);
  EXPECT_EQ(o.GetAnimFlags(), 0u);
  EXPECT_EQ(o.GetFrame(), 4);
  EXPECT_FALSE(o.IsDirty());

  // The current animation with an explicit frame sets that frame.
  o.SetAnimation(anim, 1);
  EXPECT_EQ(o.GetFrame(), 1);
  EXPECT_TRUE(o.IsDirty());

  // Another animation with -1 starts on a frame inside it.
  SeedRand(7);
  // The start frame is random, so one object would prove little; twenty fresh ones sample the
  // range 0 to 4.
  for (int i = 0; i < 20; ++i) {
    TileObject other;
    other.SetAnimation(anim, -1);
    EXPECT_GE(other.GetFrame(), 0);
    EXPECT_LT(other.GetFrame(), 5);
  }
  TileObject empty;
  // With no animation there is no frame range to pick from, and the frame must stay 0.
  empty.SetAnimation(SharedRef<Animation>(), -1);
  EXPECT_EQ(empty.GetFrame(), 0);
  // The objects of the loop are destroyed by now and must have given their references back.
  EXPECT_EQ(anim.RefCount(), 2);  // this fixture and o
}

TEST_F(TileObjectTest, PositionMarksDirtyOnlyWhenItChanges) {
  TileObject o;
  // A new object already stands at (0, 0), so this changes nothing.
  o.SetPosition(0.0f, 0.0f);
  EXPECT_FALSE(o.IsDirty());
  o.SetPosition(3.5f, 0.0f);
  EXPECT_TRUE(o.IsDirty());
  o.dirty = 0;
  o.SetPosition(3.5f, 0.0f);
  EXPECT_FALSE(o.IsDirty());

  o.SetVelocity(1.0f, -2.0f);
  o.AddVelocity(0.5f, 0.0f);
  o.moveX = 10.0f;
  // Adds the velocity and the pending move to the position, then consumes the move: x is 3.5 + 1.5
  // + 10 = 15 and y is 0 - 2 = -2. A move left in place would be applied again on the next call.
  o.ApplyVelocity();
  EXPECT_FLOAT_EQ(o.GetX(), 15.0f);
  EXPECT_FLOAT_EQ(o.GetY(), -2.0f);
  EXPECT_EQ(o.moveX, 0.0f);
  EXPECT_EQ(o.moveY, 0.0f);
  EXPECT_TRUE(o.IsDirty());
}

TEST_F(TileObjectTest, HiddenOrStillObjectsKeepTheirState) {
  TileLayer layer;
  layer.z = 1.0f;
  TileObject o;
  o.SetLayer(&layer);
  o.SetAnimation(anim, 0);
  // Marker values: drawing a hidden object must not overwrite its last screen position.
  o.screenX = 77.0f;
  o.screenY = 66.0f;
  o.flags = kTileObjectAnimating;  // hidden
  Bitmap target(64, 64, kFormat565);
  const float camera[3] = {0, 0, 0};
  const Rect view{0, 0, 64, 64};
  o.Draw(&target, nullptr, camera, &view);
  EXPECT_FALSE(o.IsDirty());
  EXPECT_EQ(o.screenX, 77.0f);
  EXPECT_EQ(o.screenY, 66.0f);

  o.flags = kTileObjectVisible;  // not animating
  for (int i = 0; i < 4; ++i) o.Animate(33333);
  EXPECT_EQ(o.GetFrame(), 0);
  EXPECT_EQ(o.GetAnimFlags(), 0u);

  // Without an owner layer nothing is drawn, and nothing breaks.
  TileObject orphan;
  orphan.SetAnimation(anim, 0);
  // The layer supplies the origin for the projection, so an object without one has no place to be
  // drawn.
  orphan.Draw(&target, nullptr, camera, &view);
  EXPECT_FALSE(orphan.IsDirty());
}

TEST_F(TileObjectTest, AnimationStepsKeepMarkingDirtyUntilCleared) {
  TileObject o;
  o.SetAnimation(anim, 0);
  o.Animate(33333);
  EXPECT_TRUE(o.GetAnimFlags() & kAnimFrameChanged);
  o.dirty = 0;
  // What marks the object here is the event bits of the previous step, not a new frame.
  o.Animate(1);  // no frame change, but the bits are still there
  EXPECT_TRUE(o.IsDirty());
  // Setting a frame directly clears the event bits, which is why the short step after it leaves
  // the object unmarked.
  o.SetFrame(2);
  o.dirty = 0;
  o.Animate(1);
  EXPECT_FALSE(o.IsDirty());
}

TEST_F(TileObjectTest, DrawsItsFrameAtTheProjectedPosition) {
  TileLayer layer;
  layer.z = 2.0f;
  layer.x = 5.0f;
  TileObject o;
  o.SetLayer(&layer);
  o.SetAnimation(anim, 2);
  // The object's own position is added undivided by the layer's depth; only the camera is scaled.
  // That gives x = 45 + 10 and y = 50 + 20.
  o.SetPosition(10.0f, 20.0f);
  Bitmap target(100, 100, kFormat565);
  const float camera[3] = {20.0f, 0.0f, 0.0f};
  const Rect view{0, 0, 100, 100};
  o.Draw(&target, nullptr, camera, &view);
  // Origin: 50 - 20 / 2 + 5 = 45, 50; anchor at (55, 70); the cel lies at
  // (-4, -6) from it.
  EXPECT_FLOAT_EQ(o.screenX, 55.0f);
  EXPECT_FLOAT_EQ(o.screenY, 70.0f);
  EXPECT_EQ(Pixel16(target, 51, 64), FrameColour(2));
  // Last pixel of the cel: from (51, 64), 8 x 6 pixels reach to x = 58 and y = 69.
  EXPECT_EQ(Pixel16(target, 58, 69), FrameColour(2));
  EXPECT_EQ(Pixel16(target, 59, 69), 0);
  EXPECT_EQ(Pixel16(target, 51, 70), 0);

  // The debug frame is an outline: corners turn yellow while inner pixels keep the frame's colour.
  o.debugFrame = 1;
  o.Draw(&target, nullptr, camera, &view);
  const uint16_t yellow = Pack565(255, 255, 0);
  EXPECT_EQ(Pixel16(target, 51, 64), yellow);
  EXPECT_EQ(Pixel16(target, 58, 69), yellow);
  EXPECT_EQ(Pixel16(target, 54, 66), FrameColour(2));
}

TEST_F(TileObjectTest, InvalidateAddsTheFrameRectangleWithinTheClip) {
  TileObject o;
  o.Invalidate();  // no animation: nothing
  EXPECT_TRUE(LiveDirty().empty());
  o.SetAnimation(anim, 0);
  o.screenX = 100.5f;
  o.screenY = 50.0f;
  o.Invalidate();
  auto live = LiveDirty();
  ASSERT_EQ(live.size(), 1u);
  // The fraction of 100.5 is dropped: left is 100 - 4 = 96, top 50 - 6 = 44, and the size 8 x 6
  // gives 104 and 50.
  EXPECT_EQ(live[0].rect, (Rect{96, 44, 104, 50}));
  EXPECT_TRUE(live[0].flags & kDirtyClearBackground);

  ClearDirtyRects();
  const Rect clip{0, 0, 98, 600};
  // The object keeps a plain pointer, so the rectangle must live as long as it is set.
  o.clipRect = &clip;
  o.Invalidate();
  live = LiveDirty();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].rect, (Rect{96, 44, 98, 50}));

  ClearDirtyRects();
  // A clip that misses the frame entirely must add no entry, not an empty rectangle.
  const Rect away{500, 500, 600, 600};
  o.clipRect = &away;
  o.Invalidate();
  EXPECT_TRUE(LiveDirty().empty());

  // A position that is not a number still gives a defined rectangle.
  o.clipRect = nullptr;
  // Converting such a value to an integer is undefined in C++, so it has to be caught first. The
  // test checks that one entry appears but leaves its coordinates open.
  o.screenX = std::nanf("");
  o.Invalidate();
  EXPECT_EQ(LiveDirty().size(), 1u);
}

TEST_F(TileObjectTest, RecordStoresThePathRelativeToTheObjectFile) {
  TileObject o;
  // The animation does not exist on disk, and need not: saving works on the path's text.
  ASSERT_TRUE(StrCopy((root / "levels/a/walk.qva").c_str(), o.GetAnimationPath(), TileObject::kPathSize));
  o.x = 12.5f;
  o.y = -3.0f;
  std::filesystem::create_directories(root / "levels/a");
  ASSERT_TRUE(o.SaveToFile("levels/a/one.tob", nullptr));
  const auto bytes = ReadAll(root / "levels/a/one.tob");
  // The record is a 256-byte path field followed by two 4-byte floats.
  ASSERT_EQ(bytes.size(), 264u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "walk.qva");
  // The unused rest of the path field must be zero, so no leftover memory ends up in the file.
  for (size_t i = 8; i < 256; ++i) ASSERT_EQ(bytes[i], 0) << i;
  float fx, fy;
  std::memcpy(&fx, &bytes[256], 4);
  std::memcpy(&fy, &bytes[260], 4);
  EXPECT_EQ(fx, 12.5f);
  EXPECT_EQ(fy, -3.0f);

  // Read from another folder, the bare name resolves against that folder.
  std::filesystem::create_directories(root / "levels/b");
  std::filesystem::copy_file(root / "levels/a/one.tob", root / "levels/b/one.tob");
  TileObject back;
  ASSERT_TRUE(back.LoadFromFile("Levels\\B\\ONE.TOB", nullptr));
  EXPECT_EQ(Slashed(back.GetAnimationPath()), root / "levels/b/walk.qva");
  EXPECT_EQ(back.x, 12.5f);
  EXPECT_EQ(back.y, -3.0f);
  // Loading restores the path but not the animation, which the caller has to load and set.
  EXPECT_TRUE(back.animation.IsEmpty());
  EXPECT_FALSE(back.IsDirty());
}

TEST_F(TileObjectTest, RecordRoundTripsAcrossFolders) {
  TileObject o;
  ASSERT_TRUE(StrCopy((root / "art/walk.qva").c_str(), o.GetAnimationPath(), TileObject::kPathSize));
  File stream;
  std::filesystem::create_directories(root / "levels/deep");
  // A stream passed in by the caller is used for the work and must be closed again afterwards, on
  // saving as on loading.
  ASSERT_TRUE(o.SaveToFile("levels/deep/one.tob", &stream));
  EXPECT_FALSE(stream.IsOpen());
  const auto bytes = ReadAll(root / "levels/deep/one.tob");
  // The two steps up lead from levels/deep to the root. Stored paths use backslashes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "..\\..\\art\\walk.qva");

  TileObject back;
  ASSERT_TRUE(back.LoadFromFile("levels/deep/one.tob", &stream));
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(Slashed(back.GetAnimationPath()), root / "art/walk.qva");
  // The path it names opens as the animation it was.
  EXPECT_TRUE(LoadAnimationFile(back.GetAnimationPath(), nullptr, nullptr));

  // An empty path stays empty both ways.
  TileObject blank;
  ASSERT_TRUE(blank.SaveToFile("levels/blank.tob", nullptr));
  TileObject blankBack;
  ASSERT_TRUE(blankBack.LoadFromFile("levels/blank.tob", nullptr));
  EXPECT_EQ(blankBack.GetAnimationPath()[0], 0);
}

TEST_F(TileObjectTest, DerivedRecordsFollowTheBaseRecord) {
  // Shows how a subclass extends the record: both overrides run the base version first, then
  // handle their own four bytes, giving 264 + 4 = 268. Saving and loading reach them through the
  // virtual calls. Only the low byte of value is stored, enough for 42.
  struct Item : TileObject {
    int32_t value = 0;
    bool Write(File* s) override {
      const uint8_t b[4] = {static_cast<uint8_t>(value), 0, 0, 0};
      return TileObject::Write(s) && s->Write(b, 4);
    }
    bool Read(File* s) override {
      uint8_t b[4];
      if (!TileObject::Read(s)) return false;
      int got = 0;
      // The byte count is checked besides the result, so a record ending early is refused.
      if (!s->Read(b, 4, &got) || got != 4) return false;
      value = b[0];
      return true;
    }
  };
  Item a;
  a.value = 42;
  a.x = 1.0f;
  ASSERT_TRUE(a.SaveToFile("item.tob", nullptr));
  EXPECT_EQ(ReadAll(root / "item.tob").size(), 268u);
  Item b;
  ASSERT_TRUE(b.LoadFromFile("item.tob", nullptr));
  EXPECT_EQ(b.value, 42);
  EXPECT_EQ(b.x, 1.0f);
}

TEST_F(TileObjectTest, BadRecordsFailWithoutHarm) {
  struct Case {
    const char* what;
    wtbuild::Bytes bytes;
    bool ok;
    bool pathEmpty;
  };
  wtbuild::TileObjectRecord good;
  good.animationPath = "walk.qva";
  good.x = 4.0f;
  wtbuild::Bytes shortRecord = wtbuild::WriteTileObject(good);
  // Cuts off the last float, y.
  shortRecord.resize(260);
  // Right length, but no zero byte within the path field to end the string.
  wtbuild::Bytes unterminated(264, 'a');
  // The object file lies one folder below the root, so four steps up leave the data, while the
  // single step of upOne ends at the root and is accepted.
  wtbuild::TileObjectRecord climbing;
  climbing.animationPath = "..\\..\\..\\..\\etc\\passwd";
  wtbuild::TileObjectRecord absolute;
  absolute.animationPath = "/etc/passwd";
  wtbuild::TileObjectRecord upOne;
  upOne.animationPath = "..\\art\\walk.qva";
  const Case cases[] = {
      {"good", wtbuild::WriteTileObject(good), true, false},
      {"empty file", {}, false, true},
      {"short record", shortRecord, false, true},
      {"unterminated path", unterminated, false, true},
      {"climbs out of the data", wtbuild::WriteTileObject(climbing), false, true},
      {"absolute path", wtbuild::WriteTileObject(absolute), false, true},
      {"one folder up stays inside", wtbuild::WriteTileObject(upOne), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(root, "levels/bad.tob", c.bytes);
    TileObject o;
    EXPECT_EQ(o.LoadFromFile("levels/bad.tob", nullptr), c.ok);
    // A refused record must leave the path empty rather than partly filled.
    EXPECT_EQ(o.GetAnimationPath()[0] == 0, c.pathEmpty);
    EXPECT_LT(std::strlen(o.GetAnimationPath()), size_t{TileObject::kPathSize});
  }
  TileObject o;
  EXPECT_FALSE(o.LoadFromFile("levels/missing.tob", nullptr));
}

TEST_F(TileObjectTest, NamesAreCutToTheField) {
  TileObject o;
  std::string longName(400, 'n');
  o.SetName(longName.c_str());
  // The field holds 255 characters and the terminating zero.
  EXPECT_EQ(std::strlen(o.name), 255u);
  o.SetName(nullptr);
  EXPECT_EQ(o.name[0], 0);
}

}  // namespace
