#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/video/dirty_rects.h"
#include "tile_fixtures.h"

namespace {

using namespace tile_fixtures;
using wtbuild::Rgba;
using wtbuild::TileCell;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGrey{64, 64, 64, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kMagenta{255, 0, 255, 255};

uint16_t V(Rgba c) { return Pack565(c.r, c.g, c.b); }

std::vector<Rect> LiveDirty() {
  std::vector<Rect> out;
  for (int i = 0; i < DirtyRectCapacity(); ++i) {
    if (GetDirtyRects()[i].framesLeft > 0) out.push_back(GetDirtyRects()[i].rect);
  }
  return out;
}

wtbuild::TileMapLayer Layer(float z, uint32_t cell, float x = -400.0f, float y = -300.0f) {
  wtbuild::TileMapLayer layer;
  layer.width = 30;
  layer.height = 20;
  layer.x = x;
  layer.y = y;
  layer.z = z;
  layer.cells.assign(30 * 20, cell);
  return layer;
}

// A level written by the data builder: a far striped layer at depth 2, two
// near layers at depth 1 (the first read covers the second), a layer behind
// the camera, and one sprite on the nearest layer.
class TileWorldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshRoot();
    ClearDirtyRects();

    wtbuild::TileSetData set;
    set.tiles[1].push_back({0, 0, wtbuild::BoxPicture(kRed)});
    set.tiles[1].push_back({0, 0, wtbuild::BoxPicture(kGreen)});
    set.tiles[2].push_back({0, 0, wtbuild::BoxPicture(kBlue)});
    set.tiles[3].push_back({0, 0, std::nullopt});  // a frame without a picture
    set.tiles[5].push_back({0, 0, wtbuild::BoxPicture(kYellow)});
    set.tiles[6].push_back({0, 0, wtbuild::BoxPicture(kGrey)});
    set.tiles[7].push_back({0, 0, wtbuild::BoxPicture(kMagenta)});
    // Tile 4 has no frames; tile 0 neither, so cell 0 is blank.
    Write(root, "levels/test.qtw.til", wtbuild::WriteTil(set));

    wtbuild::TileMap map;
    wtbuild::TileMapLayer far = Layer(2.0f, 0);
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 30; ++c) far.Set(c, r, TileCell(c % 2 ? 6 : 2, 0));
    wtbuild::TileMapLayer nearA = Layer(1.0f, 0);
    nearA.Set(2, 1, TileCell(1, 0));                // red
    nearA.Set(3, 1, TileCell(1, 1, 0xFFFF));        // green, with attributes
    nearA.Set(4, 1, TileCell(1, 5));                // frame past the count: blank
    nearA.Set(5, 1, TileCell(3, 0));                // no picture: blank
    nearA.Set(6, 1, TileCell(4, 0));                // tile without frames: blank
    wtbuild::TileMapLayer nearB = Layer(1.0f, 0);
    nearB.Set(2, 1, TileCell(5, 0));                // under nearA's red
    nearB.Set(7, 1, TileCell(5, 0));                // shows
    wtbuild::TileMapLayer behind = Layer(-1.0f, TileCell(7, 0));
    wtbuild::TileMapLayer atCamera = Layer(0.0f, TileCell(7, 0));
    // Read order: far first, so sorting has to move the near ones past it.
    map.layers = {far, behind, nearA, nearB, atCamera};
    Write(root, "levels/test.qtw", wtbuild::WriteQtw(map));

    Write(root, "art/marker.qva", wtbuild::WriteQva(wtbuild::BoxPicture(kWhite, 8, 8, -4, -8)));
    wtbuild::TileObjectRecord marker;
    marker.animationPath = "..\\art\\marker.qva";
    Write(root, "levels/marker.tob", wtbuild::WriteTileObject(marker));

    view.SetObjectRect(Rect{0, 0, 800, 600}, true, true);
    view.AddState(kStateVisible);
    ASSERT_TRUE(view.LoadFromFile("Levels\\Test.qtw", nullptr));
    SharedRef<TileSet> tiles;
    view.GetTileSet(&tiles);
    ASSERT_TRUE(tiles);
    tiles->colourFormat = 2;
    ASSERT_TRUE(tiles->LoadFromFile("Levels\\Test.qtw.til", nullptr));

    // Slots 0 and 1 hold the layers behind and at the camera; near A is 2.
    view.GetLayer(&nearLayer, 2);
    ASSERT_TRUE(nearLayer);
    sprite.Reset(new TileObject);
    ASSERT_TRUE(sprite->LoadFromFile("levels/marker.tob", nullptr));
    sprite->SetAnimation(LoadAnimationFile(sprite->GetAnimationPath(), nullptr, nullptr), 0);
    ASSERT_TRUE(sprite->animation);
    sprite->SetLayer(nearLayer.Get());
    // Anchor at the centre of the bottom edge of cell (2, 1) of the near
    // layer, whose origin is at the screen's top-left corner.
    sprite->SetPosition(80.0f, 64.0f);
    nearLayer->AddSprite(sprite);
  }

  void PaintAll() {
    const Rect all{0, 0, 800, 600};
    target.Clear();
    view.Paint(&target, &all, &all);
  }
  uint16_t At(int x, int y) { return Pixel16(target, x, y); }
  void MoveCamera(float x, float y) {
    const float xyz[3] = {x, y, 0.0f};
    view.SetCamera(xyz);
  }

  std::filesystem::path root;
  TileWorldView view;
  SharedRef<TileLayer> nearLayer;
  SharedRef<TileObject> sprite;
  Bitmap target{800, 600, kFormat565};
};

TEST_F(TileWorldViewTest, LayersAreSortedByDepthInReadOrder) {
  // Behind the camera (-1), at the camera (0), near A (1), near B (1), far (2).
  float z[5];
  for (int slot = 0; slot < 5; ++slot) {
    SharedRef<TileLayer> layer;
    view.GetLayer(&layer, slot);
    ASSERT_TRUE(layer) << slot;
    z[slot] = layer->z;
  }
  EXPECT_EQ(z[0], -1.0f);
  EXPECT_EQ(z[1], 0.0f);
  EXPECT_EQ(z[2], 1.0f);
  EXPECT_EQ(z[3], 1.0f);
  EXPECT_EQ(z[4], 2.0f);
  SharedRef<TileLayer> layer;
  view.GetLayer(&layer, 2);
  EXPECT_NE(*layer->CellAt(3, 1) >> 16, 0u);  // near A came first
  for (int slot = 5; slot < 16; ++slot) {
    view.GetLayer(&layer, slot);
    EXPECT_TRUE(layer.IsEmpty()) << slot;
  }
  view.GetLayer(&layer, 16);
  EXPECT_TRUE(layer.IsEmpty());
  EXPECT_EQ(view.FindNearestVisibleLayer(), 2);
  view.hiddenMask = 1u << 2;
  EXPECT_EQ(view.FindNearestVisibleLayer(), 3);
}

TEST_F(TileWorldViewTest, PaintsLayersInDepthOrderWithTheRightTilesAndSprites) {
  PaintAll();
  // Far layer stripes: even columns blue, odd grey.
  EXPECT_EQ(At(10, 300), V(kBlue));
  EXPECT_EQ(At(40, 300), V(kGrey));
  // Near A covers near B and the far layer; frame 1 of tile 1 is green.
  EXPECT_EQ(At(66, 34), V(kRed));
  EXPECT_EQ(At(100, 40), V(kGreen));
  // Blank cells let the far layer through.
  EXPECT_EQ(At(130, 40), V(kBlue));   // frame past the count (column 4)
  EXPECT_EQ(At(170, 40), V(kGrey));   // frame without a picture (column 5)
  EXPECT_EQ(At(200, 40), V(kBlue));   // tile without frames (column 6)
  EXPECT_EQ(At(230, 40), V(kYellow));  // near B where A is empty
  // Nothing of the layers behind or at the camera (magenta) anywhere.
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_NE(At(x, y), V(kMagenta)) << x << "," << y;
  // The sprite lies on top: an 8 x 8 box above its anchor (80, 64).
  EXPECT_EQ(At(76, 56), V(kWhite));
  EXPECT_EQ(At(83, 63), V(kWhite));
  EXPECT_EQ(At(84, 63), V(kRed));
  EXPECT_EQ(At(75, 56), V(kRed));

  // Parallax: the camera moves by (64, 32); depth 1 follows one to one,
  // depth 2 half as fast.
  MoveCamera(64.0f, 32.0f);
  PaintAll();
  EXPECT_EQ(At(2, 2), V(kRed));      // near cell (2, 1) now at the corner
  EXPECT_EQ(At(40, 2), V(kGreen));
  EXPECT_EQ(At(12, 24), V(kWhite));  // the sprite moved with its layer
  EXPECT_EQ(At(2, 300), V(kGrey));   // far: x = 2 + 32 is in column 1
  EXPECT_EQ(At(40, 300), V(kBlue));  // 72 -> column 2

  // Hidden slots are not drawn.
  view.hiddenMask = 1u << 2;
  PaintAll();
  EXPECT_EQ(At(2, 2), V(kYellow));  // near B's cell under near A's red
  EXPECT_EQ(At(40, 2), V(kBlue));
}

TEST_F(TileWorldViewTest, GridAndPaintAreaBoundTheDrawing) {
  view.hiddenMask = TileWorldView::kShowGrid;
  PaintAll();
  // The grid lies on the nearest visible layer (near A): top and left edge
  // of each cell.
  const uint16_t grey = Pack565(96, 96, 96);
  EXPECT_EQ(At(64, 40), grey);
  EXPECT_EQ(At(70, 32), grey);
  EXPECT_EQ(At(70, 40), V(kRed));

  view.hiddenMask = 0;
  target.Clear();
  const Rect small{70, 36, 90, 50};
  view.Paint(&target, &small, &small);
  EXPECT_EQ(At(70, 36), V(kRed));
  EXPECT_EQ(At(69, 36), 0);
  EXPECT_EQ(At(90, 40), 0);
  EXPECT_EQ(At(80, 50), 0);
}

TEST_F(TileWorldViewTest, AMovingCameraRedrawsTheWholeViewOnce) {
  PaintAll();
  ClearDirtyRects();
  MoveCamera(10.0f, 0.0f);
  sprite->SetPosition(200.0f, 200.0f);
  view.Update(33333, nullptr, nullptr);
  EXPECT_EQ(LiveDirty(), (std::vector<Rect>{{0, 0, 800, 600}}));

  // The same coordinates again change nothing.
  PaintAll();
  ClearDirtyRects();
  MoveCamera(10.0f, 0.0f);
  EXPECT_TRUE(LiveDirty().empty());
}

TEST_F(TileWorldViewTest, AStillCameraRedrawsTheSpritesOldAndNewPlaces) {
  PaintAll();
  ClearDirtyRects();
  view.Update(33333, nullptr, nullptr);
  EXPECT_TRUE(LiveDirty().empty());  // nothing changed

  sprite->SetPosition(300.0f, 400.0f);
  view.Update(33333, nullptr, nullptr);
  const std::vector<Rect> want{{76, 56, 84, 64}, {296, 392, 304, 400}};
  std::vector<Rect> got = LiveDirty();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got == want) || (got == std::vector<Rect>{want[1], want[0]}));
  EXPECT_FLOAT_EQ(sprite->screenX, 300.0f);
}

TEST(TileWorldViewSlots, SeventeenLayersKeepSixteenSorted) {
  TileWorldView view;
  const float depths[17] = {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 10, 11, 0.5f, 12, 13, 14, 0.25f};
  for (int i = 0; i < 17; ++i) {
    SharedRef<TileLayer> layer(new TileLayer);
    layer->z = depths[i];
    layer->x = static_cast<float>(i);  // tags the read order
    EXPECT_EQ(view.AddLayer(layer), i < 16);
  }
  float last = -1.0f;
  for (int slot = 0; slot < 16; ++slot) {
    SharedRef<TileLayer> layer;
    view.GetLayer(&layer, slot);
    ASSERT_TRUE(layer);
    EXPECT_GE(layer->z, last);
    EXPECT_NE(layer->z, 0.25f);
    last = layer->z;
  }
  // Of the two layers at depth 3 the first added comes first.
  SharedRef<TileLayer> a, b;
  view.GetLayer(&a, 3);
  view.GetLayer(&b, 4);
  EXPECT_EQ(a->z, 3.0f);
  EXPECT_EQ(b->z, 3.0f);
  EXPECT_LT(a->x, b->x);
}

TEST(TileWorldViewRead, DamagedMapsFailWithoutHarm) {
  const auto root = FreshRoot();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  wtbuild::TileMap good;
  good.cameraX = 5.0f;
  good.layers = {Layer(1.0f, 1), Layer(2.0f, 2)};
  wtbuild::Bytes cut = wtbuild::WriteQtw(good);
  cut.resize(cut.size() - 10);
  wtbuild::TileMap many = good;
  many.storedCount = 0x7FFFFFFF;
  wtbuild::TileMap negative = good;
  negative.storedCount = -3;
  wtbuild::TileMap nanCamera = good;
  nanCamera.cameraZ = nan;
  wtbuild::TileMap nanLayer = good;
  nanLayer.layers[1].z = nan;
  wtbuild::TileMap hugeLayer = good;
  hugeLayer.layers[1].width = 0xFFFFFFF0u;
  hugeLayer.layers[1].cells.clear();
  hugeLayer.layers[1].height = 0;  // writes no cells, so the record claims more than the file holds
  wtbuild::Bytes huge = wtbuild::WriteQtw(hugeLayer);
  // Overwrite the height with a large value after the fact.
  const size_t secondRecord = 16 + 20 + 30 * 20 * 4;
  huge[secondRecord + 4] = 0x00;
  huge[secondRecord + 5] = 0x10;
  wtbuild::TileMap twenty;
  for (int i = 0; i < 20; ++i) twenty.layers.push_back(Layer(static_cast<float>(i + 1), 1));

  struct Case {
    const char* what;
    wtbuild::Bytes bytes;
    bool ok;
    int layers;
  };
  const Case cases[] = {
      {"good", wtbuild::WriteQtw(good), true, 2},
      {"empty", {}, false, 0},
      {"cut in the last layer", cut, false, 1},
      {"count past the records", wtbuild::WriteQtw(many), false, 2},
      {"negative count", wtbuild::WriteQtw(negative), true, 0},
      {"camera not a number", wtbuild::WriteQtw(nanCamera), false, 0},
      {"depth not a number", wtbuild::WriteQtw(nanLayer), false, 1},
      {"huge layer", huge, false, 1},
      {"more layers than slots", wtbuild::WriteQtw(twenty), true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(root, "map.qtw", c.bytes);
    TileWorldView view;
    EXPECT_EQ(view.LoadFromFile("map.qtw", nullptr), c.ok);
    int filled = 0;
    bool gap = false;
    for (int slot = 0; slot < 16; ++slot) {
      SharedRef<TileLayer> layer;
      view.GetLayer(&layer, slot);
      if (layer) {
        EXPECT_FALSE(gap) << "an empty slot before a filled one";
        ++filled;
      } else {
        gap = true;
      }
    }
    EXPECT_EQ(filled, c.layers);
    float camera[3];
    view.GetCamera(camera);
    EXPECT_FALSE(std::isnan(camera[2]));
    Bitmap target(64, 48, kFormat565);
    const Rect all{0, 0, 64, 48};
    view.Paint(&target, &all, &all);
  }
  TileWorldView view;
  EXPECT_FALSE(view.LoadFromFile("missing.qtw", nullptr));
}

}  // namespace
