/*
 * Checks how a tile set is read from a file of 256 tiles in order, each a 32-bit frame count
 * followed by its frames. A frame is a 16-bit value, an 8-bit value, a has-picture byte and, if
 * that is set, an animation. Tests build such files as bytes, load them and query frames by tile
 * and index. The colour format must be chosen before loading, because pictures are converted
 * during the read. A failed load may still leave the frames that were read before the damage.
 */
#include <gtest/gtest.h>

#include "core/file.h"
#include "graphics/tiles/tile_set.h"
#include "tile_fixtures.h"

namespace {

using namespace tile_fixtures;

// Uses the first and the last tile, so both ends of the range are read, and puts a frame without a
// picture between two others, where a wrong skip would shift the third.
wtbuild::TileSetData SampleSet() {
  wtbuild::TileSetData set;
  set.tiles[0].push_back({0x1234, 7, wtbuild::BoxPicture({255, 0, 0, 255})});
  set.tiles[0].push_back({0, 0, std::nullopt});
  set.tiles[0].push_back({1, 2, wtbuild::BoxPicture({0, 255, 0, 255})});
  set.tiles[255].push_back({9, 9, wtbuild::BoxPicture({0, 0, 255, 255})});
  return set;
}

TEST(TileSetRead, ReadsFramesValuesAndPictures) {
  const auto root = FreshRoot();
  Write(root, "levels/one.qtw.til", wtbuild::WriteTil(SampleSet()));
  TileSet set;
  EXPECT_EQ(set.GetTileWidth(), 32);
  EXPECT_EQ(set.GetTileHeight(), 32);
  EXPECT_EQ(set.colourFormat, 8);
  ASSERT_TRUE(set.LoadFromFile("Levels\\One.qtw.til", nullptr));
  EXPECT_EQ(set.GetFrameCount(0), 3);
  EXPECT_EQ(set.GetFrameCount(1), 0);
  EXPECT_EQ(set.GetFrameCount(255), 1);

  const TileFrame* first = set.GetTileFrame(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value16, 0x1234);
  EXPECT_EQ(first->value8, 7);
  SharedRef<Animation> picture;
  first->GetPicture(&picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetFrameCount(), 1);
  EXPECT_EQ(picture->GetWidth(), 32);

  // A frame without a picture still counts.
  const TileFrame* blank = set.GetTileFrame(0, 1);
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->picture.IsEmpty());
  ASSERT_NE(set.GetTileFrame(0, 2), nullptr);
  EXPECT_EQ(set.GetTileFrame(0, 3), nullptr);
  EXPECT_EQ(set.GetTileFrame(1, 0), nullptr);
  EXPECT_EQ(set.GetTileFrame(0, -1), nullptr);
  EXPECT_EQ(set.GetTileFrame(256, 0), nullptr);
  EXPECT_EQ(set.GetTileFrame(-1, 0), nullptr);
  EXPECT_FALSE(set.LoadFromFile("levels/missing.til", nullptr));
}

TEST(TileSetRead, PicturesAreConvertedOnceAsTheyAreRead) {
  const auto root = FreshRoot();
  Write(root, "set.til", wtbuild::WriteTil(SampleSet()));
  TileSet set;
  set.colourFormat = 1;  // 5-5-5
  ASSERT_TRUE(set.LoadFromFile("set.til", nullptr));
  const TileFrame* frame = set.GetTileFrame(255, 0);
  ASSERT_TRUE(frame && frame->picture);
  EXPECT_EQ(frame->picture->GetConvertedFormat(), 1);
  // A count above 1 would mean that pictures are converted again after reading.
  EXPECT_EQ(frame->picture->GetConversionCount(), 1);
}

TEST(TileSetRead, LoadingAgainReplacesEverything) {
  const auto root = FreshRoot();
  Write(root, "a.til", wtbuild::WriteTil(SampleSet()));
  wtbuild::TileSetData other;
  other.tiles[5].push_back({3, 3, std::nullopt});
  Write(root, "b.til", wtbuild::WriteTil(other));
  TileSet set;
  ASSERT_TRUE(set.LoadFromFile("a.til", nullptr));
  // The second file leaves tiles 0 and 255 empty, so frames kept from the first would show up.
  ASSERT_TRUE(set.LoadFromFile("b.til", nullptr));
  EXPECT_EQ(set.GetFrameCount(0), 0);
  EXPECT_EQ(set.GetFrameCount(255), 0);
  EXPECT_EQ(set.GetFrameCount(5), 1);
}

TEST(TileSetRead, DamagedFilesKeepWhatCameBeforeTheDamage) {
  const auto root = FreshRoot();
  const wtbuild::Bytes good = wtbuild::WriteTil(SampleSet());

  // Cut inside tile 0's third frame: its first two frames stay.
  const size_t firstTwo =
      4 + 4 + wtbuild::WriteCompactAnimation(wtbuild::BoxPicture({255, 0, 0, 255})).size() + 4;
  // The offset covers the count, the first frame with its picture and the second frame's 4 bytes.
  // Ten more reach past the third frame's 4-byte header and 6 bytes into its picture.
  wtbuild::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(firstTwo + 10));
  // Tile 0 claims a huge frame count.
  wtbuild::Bytes huge = good;
  // Little-endian bytes of 0x7FFFFFFF, the largest signed 32-bit count.
  huge[0] = 0xFF;
  huge[1] = 0xFF;
  huge[2] = 0xFF;
  huge[3] = 0x7F;
  // A picture that is not one.
  wtbuild::ByteWriter garbage;
  garbage.I32(1);
  garbage.U16(1);
  garbage.U8(1);
  garbage.U8(1);
  // Takes the place of the picture that the has-picture byte announces.
  for (int i = 0; i < 6; ++i) garbage.I32(-1);
  // A negative count leaves the tile empty and goes on.
  wtbuild::ByteWriter negative;
  negative.I32(-5);
  for (int t = 1; t < 256; ++t) negative.I32(0);

  struct Case {
    const char* what;
    wtbuild::Bytes bytes;
    bool ok;
    int framesOfTile0;
  };
  const Case cases[] = {
      {"empty file", {}, false, 0},
      {"cut in a frame", cut, false, 2},
      {"huge frame count", huge, false, -1},
      {"damaged picture", garbage.Take(), false, 0},
      {"negative count", negative.Take(), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(root, "bad.til", c.bytes);
    TileSet set;
    EXPECT_EQ(set.LoadFromFile("bad.til", nullptr), c.ok);
    // -1 marks a case whose exact count is left open; the bound below still applies to it.
    if (c.framesOfTile0 >= 0) {
      EXPECT_EQ(set.GetFrameCount(0), c.framesOfTile0);
    }
    // However many frames a file claims, no more may be kept than it has bytes.
    EXPECT_LE(set.GetFrameCount(0), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(set.GetFrameCount(255), 0);
  }

  // A missing has-picture byte at the very end counts as none.
  wtbuild::ByteWriter lastless;
  // Tiles 0 to 254 are empty, so the incomplete frame belongs to the last tile and the file ends
  // right after its 8-bit value.
  for (int t = 0; t < 255; ++t) lastless.I32(0);
  lastless.I32(1);
  lastless.U16(4);
  lastless.U8(5);
  Write(root, "end.til", lastless.Take());
  TileSet set;
  EXPECT_TRUE(set.LoadFromFile("end.til", nullptr));
  ASSERT_NE(set.GetTileFrame(255, 0), nullptr);
  EXPECT_EQ(set.GetTileFrame(255, 0)->value16, 4);
  EXPECT_TRUE(set.GetTileFrame(255, 0)->picture.IsEmpty());
}

}  // namespace
