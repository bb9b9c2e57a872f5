/*
 * Checks a tile layer from its numbers to its pixels: projection to a screen origin, resizing and
 * out-of-range access of the cell grid, the sprite list with its reference counts, reading of
 * binary layer records, and drawing. Record tests build bytes in memory, write them under a fresh
 * root and read them back through File. Drawing tests share a fixture that loads a small tile set
 * and fills a 3 x 2 grid; a test then places the layer, paints a 16-bit bitmap and samples pixels
 * at cell borders. The bitmap is not cleared between two draws of one test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_layer.h"
#include "graphics/tiles/tile_set.h"
#include "tile_fixtures.h"

namespace {

using namespace tile_fixtures;

// On both axes the origin is the view's centre, minus the camera divided by the depth between
// layer and camera, plus the layer's placement. With depth 2 and placement (-7, 3), x is 400 - 100
// / 2 - 7 = 343 and y is 300 - 64 / 2 + 3 = 271. An unusable depth gives (0, 0), while a camera
// coordinate that is not a number zeroes its own axis and leaves the other alone.
TEST(TileLayerProjection, ParallaxFollowsTheDepth) {
  struct Case {
    float layerZ, layerX, layerY;
    float cam[3];
    Point want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {400, 300}},
      {1.0f, 0.0f, 0.0f, {100.0f, 64.0f, 0.0f}, {300, 236}},     // one to one at depth 1
      {2.0f, 0.0f, 0.0f, {100.0f, 64.0f, 0.0f}, {350, 268}},     // half as fast at depth 2
      {2.0f, -7.0f, 3.0f, {100.0f, 64.0f, 0.0f}, {343, 271}},    // placement is not divided
      {3.0f, 0.0f, 0.0f, {-10.0f, 0.0f, 1.0f}, {405, 300}},      // depth is relative to the camera
      {1.0f, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, {399, 300}},
      {1.0f, 0.5f, 0.0f, {1.75f, 0.0f, 0.0f}, {398, 300}},       // truncated toward zero
      {0.0f, 0.0f, 0.0f, {5.0f, 5.0f, 0.0f}, {0, 0}},            // at the camera
      {1.005f, 0.0f, 0.0f, {5.0f, 5.0f, 1.0f}, {0, 0}},          // too close
      {-1.0f, 0.0f, 0.0f, {5.0f, 5.0f, 0.0f}, {0, 0}},           // behind
      {nan, 0.0f, 0.0f, {5.0f, 5.0f, 0.0f}, {0, 0}},
      {1.0f, 0.0f, 0.0f, {nan, 0.0f, 0.0f}, {0, 300}},
      {1.0f, 0.0f, 0.0f, {-1e30f, 0.0f, 0.0f}, {1000000000, 300}},  // far off, still defined
  };
  const Rect view{0, 0, 800, 600};
  for (const Case& c : cases) {
    TileLayer layer;
    layer.z = c.layerZ;
    layer.x = c.layerX;
    layer.y = c.layerY;
    // Starts at a value no case expects, so a wanted (0, 0) proves that the call wrote the point.
    Point p{-1, -1};
    EXPECT_EQ(layer.ProjectToScreen(&p, c.cam, &view), &p);
    EXPECT_EQ(p.x, c.want.x) << c.layerZ << " " << c.cam[0];
    EXPECT_EQ(p.y, c.want.y) << c.layerZ << " " << c.cam[1];
  }
  // The view's own placement moves the centre.
  TileLayer layer;
  layer.z = 1.0f;
  const float camera[3] = {0, 0, 0};
  // The rectangle holds edges, not sizes: the centre is (100 + 300) / 2 = 200 and (50 + 150) / 2 =
  // 100.
  const Rect offset{100, 50, 300, 150};
  Point p;
  layer.ProjectToScreen(&p, camera, &offset);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 100);
}

TEST(TileLayerGrid, ResizeKeepsTheOverlap) {
  TileLayer layer;
  const int first[2] = {3, 2};
  ASSERT_TRUE(layer.Resize(first));
  // The value encodes row and column, and the + 1 keeps it apart from an empty cell.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) *layer.CellAt(c, r) = static_cast<uint32_t>(10 * r + c + 1);
  const int second[2] = {2, 3};
  // One column goes and one row comes, so the row stride changes. Copying the cells as one flat
  // run would leave 3 at (0, 1); copying row by row keeps 11 there. The new third row must be
  // zero.
  ASSERT_TRUE(layer.Resize(second));
  int size[2];
  layer.GetSize(size);
  EXPECT_EQ(size[0], 2);
  EXPECT_EQ(size[1], 3);
  EXPECT_EQ(*layer.CellAt(0, 0), 1u);
  EXPECT_EQ(*layer.CellAt(1, 0), 2u);
  EXPECT_EQ(*layer.CellAt(0, 1), 11u);
  EXPECT_EQ(*layer.CellAt(1, 1), 12u);
  EXPECT_EQ(*layer.CellAt(0, 2), 0u);

  // A negative side counts as zero and is no failure; the other side is still taken.
  const int negative[2] = {-5, 4};
  ASSERT_TRUE(layer.Resize(negative));
  layer.GetSize(size);
  EXPECT_EQ(size[0], 0);
  const int huge[2] = {kTileLayerMaxSide + 1, 1};
  // A refused size must leave the former 0 x 4 grid in place, which the next checks confirm.
  EXPECT_FALSE(layer.Resize(huge));
  layer.GetSize(size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 4);
}

TEST(TileLayerGrid, CellsOutsideTheMapReadEmptyAndAbsorbWrites) {
  TileLayer layer;
  const int size[2] = {4, 3};
  ASSERT_TRUE(layer.Resize(size));
  *layer.CellAt(3, 2) = 0xFFFF0081u;
  EXPECT_EQ(*layer.CellAt(3, 2), 0xFFFF0081u);
  // These aim at unchecked index arithmetic: in a grid four wide, (4, 0) would land on index 4,
  // which is cell (0, 1), and the pair of 1 << 30 would overflow an int.
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1 << 30, 1 << 30}, {-100000, 2}};
  for (const auto& at : outside) {
    uint32_t* cell = layer.CellAt(at[0], at[1]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, 0u);
    *cell = 0xDEADBEEFu;
    // The pointer for an outside cell is writable, yet the value stored through it must be gone at
    // the next lookup.
    EXPECT_EQ(*layer.CellAt(at[0], at[1]), 0u);
  }
  // Scans the whole grid to show that none of the outside writes reached a real cell.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(*layer.CellAt(c, r), (c == 3 && r == 2) ? 0xFFFF0081u : 0u);
  TileLayer empty;
  EXPECT_EQ(*empty.CellAt(0, 0), 0u);
}

TEST(TileLayerSprites, AddInsertAndRemoveKeepTheOrder) {
  TileLayer layer;
  SharedRef<TileObject> a(new TileObject), b(new TileObject), c(new TileObject), d(new TileObject);
  layer.AddSprite(a);
  layer.AddSprite(c);
  layer.InsertSprite(b, 1);
  // An index past the end appends instead of failing.
  layer.InsertSprite(d, 99);
  ASSERT_EQ(layer.GetSpriteCount(), 4);
  EXPECT_EQ(layer.GetSprite(0), a.Get());
  EXPECT_EQ(layer.GetSprite(1), b.Get());
  EXPECT_EQ(layer.GetSprite(2), c.Get());
  EXPECT_EQ(layer.GetSprite(3), d.Get());
  EXPECT_EQ(layer.GetSprite(4), nullptr);
  EXPECT_EQ(layer.GetSprite(-1), nullptr);
  SharedRef<TileObject> handle;
  layer.GetSpriteRef(&handle, 1);
  EXPECT_EQ(handle.Get(), b.Get());
  // The three references are the local b, the layer's slot and the handle.
  EXPECT_EQ(b.RefCount(), 3);
  // A bad index empties the handle, which also drops its reference to b. Without that, the count
  // after the removal below would be 2.
  layer.GetSpriteRef(&handle, 4);
  EXPECT_TRUE(handle.IsEmpty());

  layer.RemoveSprite(1);
  EXPECT_EQ(b.RefCount(), 1);
  ASSERT_EQ(layer.GetSpriteCount(), 3);
  EXPECT_EQ(layer.GetSprite(1), c.Get());
  EXPECT_EQ(layer.GetSprite(2), d.Get());
  layer.RemoveSprite(7);
  layer.RemoveSprite(-1);
  EXPECT_EQ(layer.GetSpriteCount(), 3);
  // The temporaries leave the layer as sole owner of these sprites, and the count makes the list
  // grow well past its first few entries.
  for (int i = 0; i < 20; ++i) layer.AddSprite(SharedRef<TileObject>(new TileObject));
  EXPECT_EQ(layer.GetSpriteCount(), 23);
  while (layer.GetSpriteCount() > 0) layer.RemoveSprite(layer.GetSpriteCount() - 1);
  EXPECT_EQ(a.RefCount(), 1);
}

// Writes one layer record behind nothing else and reads it back.
bool ReadRecord(const std::filesystem::path& root, const wtbuild::Bytes& bytes, TileLayer* layer) {
  // The non-fatal EXPECT form is needed here, as gtest's ASSERT macros work only in functions that
  // return void.
  EXPECT_TRUE(wtbuild::WriteFile(root, "layer.bin", bytes));
  File f;
  EXPECT_TRUE(f.Open("layer.bin", "rb"));
  return layer->Read(&f);
}

// Builds a record of five 4-byte fields followed by the cells. The number of cells is separate
// from w and h, so a record can claim more than it holds. Cell i stores i | 0x10000: in a grid
// three wide, cell (2, 1) has index 5 and reads 0x10005.
wtbuild::Bytes Record(uint32_t w, uint32_t h, float x, float y, float z, size_t cells) {
  wtbuild::ByteWriter out;
  out.U32(w);
  out.U32(h);
  out.F32(x);
  out.F32(y);
  out.F32(z);
  for (size_t i = 0; i < cells; ++i) out.U32(static_cast<uint32_t>(i) | 0x10000u);
  return out.Take();
}

TEST(TileLayerRead, ReadsGoodRecordsAndRefusesDamagedOnes) {
  const auto root = FreshRoot();
  TileLayer layer;
  ASSERT_TRUE(ReadRecord(root, Record(3, 2, 1.5f, -2.0f, 2.0f, 6), &layer));
  EXPECT_EQ(layer.width, 3);
  EXPECT_EQ(layer.height, 2);
  EXPECT_EQ(layer.x, 1.5f);
  EXPECT_EQ(layer.y, -2.0f);
  EXPECT_EQ(layer.z, 2.0f);
  EXPECT_EQ(*layer.CellAt(2, 1), 0x10005u);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    wtbuild::Bytes bytes;
  };
  wtbuild::Bytes header = Record(3, 2, 0, 0, 1, 0);
  // The full header takes 20 bytes; 12 leave the two sizes and x, without y and z.
  header.resize(12);
  // The sizes are chosen for their arithmetic: 0xFFFFFFFF is -1 as a signed int, and 0x10000 x
  // 0x10000 wraps to 0 in 32 bits, which would make four cells look like plenty.
  const Case bad[] = {
      {"empty", {}},
      {"short header", header},
      {"cells missing", Record(3, 2, 0, 0, 1, 5)},
      {"huge width", Record(0xFFFFFFFFu, 1, 0, 0, 1, 4)},
      {"negative height", Record(1, 0x80000000u, 0, 0, 1, 4)},
      {"overflowing area", Record(0x10000u, 0x10000u, 0, 0, 1, 4)},
      {"NaN depth", Record(1, 1, 0, 0, nan, 1)},
      {"infinite placement", Record(1, 1, inf, 0, 1, 1)},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadRecord(root, c.bytes, &layer));
    // The layer keeps what it had.
    EXPECT_EQ(layer.width, 3);
    EXPECT_EQ(layer.z, 2.0f);
    EXPECT_EQ(*layer.CellAt(2, 1), 0x10005u);
  }
  // A zero side makes a valid record without cells, even though the height is 5.
  TileLayer empty;
  ASSERT_TRUE(ReadRecord(root, Record(0, 5, 0, 0, 1, 0), &empty));
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(*empty.CellAt(0, 0), 0u);
}

}  // namespace

namespace {

class TileLayerDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto root = FreshRoot();
    wtbuild::TileSetData data;
    data.tiles[1].push_back({0, 0, wtbuild::BoxPicture({255, 0, 0, 255})});
    data.tiles[2].push_back({0, 0, wtbuild::BoxPicture({0, 0, 255, 255})});
    Write(root, "draw.til", wtbuild::WriteTil(data));
    // Has to come before the load, because pictures are converted while they are read.
    set.colourFormat = 2;
    ASSERT_TRUE(set.LoadFromFile("draw.til", nullptr));
    const int size[2] = {3, 2};
    ASSERT_TRUE(layer.Resize(size));
    *layer.CellAt(0, 0) = wtbuild::TileCell(1, 0);
    *layer.CellAt(1, 0) = wtbuild::TileCell(2, 0, 0x0001);  // attribute bit 0
    *layer.CellAt(2, 1) = wtbuild::TileCell(1, 0, 0x8000);  // attribute bit 15
    layer.z = 1.0f;
  }
  uint16_t At(int x, int y) { return Pixel16(target, x, y); }
  // With the camera at zero and depth 1, the origin is the view's centre (100, 75) plus (lx, ly);
  // -60 and -45 give (40, 30). The paint rectangle limits the pixels but does not move the origin.
  void Draw(float lx, float ly, const Rect& paint, uint32_t debug = 0) {
    layer.x = lx;
    layer.y = ly;
    layer.Draw(camera, &view, &set, &target, &paint, debug);
  }

  TileSet set;
  TileLayer layer;
  Bitmap target{200, 150, kFormat565};
  const float camera[3] = {0, 0, 0};
  const Rect view{0, 0, 200, 150};
  const Rect all{0, 0, 200, 150};
};

// Cells are 32 x 32, so cell (2, 1) starts at (40 + 64, 30 + 32) = (104, 62) and the grid ends
// before x = 136 and y = 94.
TEST_F(TileLayerDrawTest, AnOriginInsideThePaintAreaStartsAtTheFirstCell) {
  Draw(-60.0f, -45.0f, all);  // origin (40, 30)
  EXPECT_EQ(At(40, 30), Pack565(255, 0, 0));
  EXPECT_EQ(At(39, 30), 0);
  EXPECT_EQ(At(40, 29), 0);
  EXPECT_EQ(At(72, 30), Pack565(0, 0, 255));
  EXPECT_EQ(At(104, 62), Pack565(255, 0, 0));
  EXPECT_EQ(At(136, 62), 0);  // past the grid
  EXPECT_EQ(At(40, 94), 0);
}

TEST_F(TileLayerDrawTest, AnOriginLeftAndAboveSkipsTheCellsOutside) {
  Draw(-140.0f, -95.0f, all);  // origin (-40, -20): cell (1, 0) starts at x = -8
  EXPECT_EQ(At(0, 0), Pack565(0, 0, 255));
  // Last pixel of cell (1, 0), which spans x from -8 to 23 and y from -20 to 11.
  EXPECT_EQ(At(23, 11), Pack565(0, 0, 255));
  EXPECT_EQ(At(24, 12), Pack565(255, 0, 0));  // cell (2, 1)
  EXPECT_EQ(At(56, 12), 0);
}

TEST_F(TileLayerDrawTest, ThePaintAreaAndTheTileSetBoundTheDrawing) {
  // Right and bottom edges are exclusive: 49 and 39 are painted, 50 and 40 are not.
  const Rect small{45, 35, 50, 40};
  Draw(-60.0f, -45.0f, small);
  EXPECT_EQ(At(45, 35), Pack565(255, 0, 0));
  EXPECT_EQ(At(49, 39), Pack565(255, 0, 0));
  EXPECT_EQ(At(44, 35), 0);
  EXPECT_EQ(At(50, 39), 0);
  EXPECT_EQ(At(40, 30), 0);

  Bitmap untouched(200, 150, kFormat565);
  // Without a tile set not even the requested grid overlay may appear.
  layer.Draw(camera, &view, nullptr, &untouched, &all, kTileDebugGrid);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(Pixel16(untouched, x, y), 0);
}

TEST_F(TileLayerDrawTest, DebugOverlaysMarkCellEdgesAndAttributes) {
  // The sixteen attribute bits map to a 4 x 4 arrangement of 8 x 8 squares. The marks are blended,
  // so the test asks only that the tile's colour changed inside a square and stayed just outside
  // it.
  Draw(-60.0f, -45.0f, all, kTileDebugAttributes);
  const uint16_t blue = Pack565(0, 0, 255);
  const uint16_t red = Pack565(255, 0, 0);
  // Bit 0: the top-left 8 x 8 square of cell (1, 0), half white.
  EXPECT_NE(At(72, 30), blue);
  EXPECT_NE(At(79, 37), blue);
  EXPECT_EQ(At(80, 30), blue);
  EXPECT_EQ(At(72, 38), blue);
  // Bit 15: the bottom-right square of cell (2, 1), half dark red.
  EXPECT_NE(At(135, 93), red);
  EXPECT_EQ(At(127, 85), red);

  // Drawn over the previous result. The grid also marks cells without a tile, such as (0, 1),
  // whose top edge lies at y = 30 + 32 = 62.
  Draw(-60.0f, -45.0f, all, kTileDebugGrid);
  const uint16_t grey = Pack565(96, 96, 96);
  EXPECT_EQ(At(40, 45), grey);   // left edge of cell (0, 0)
  EXPECT_EQ(At(50, 62), grey);   // top edge of cell (0, 1)
  EXPECT_EQ(At(50, 45), red);
}

}  // namespace
