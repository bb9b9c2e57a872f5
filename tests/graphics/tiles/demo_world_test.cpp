// The demo data tree carries a small tile world that loads and draws.
#include <gtest/gtest.h>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/tiles/tile_world_view.h"
#include "tile_fixtures.h"
#include "tools/wtbuild/demo.h"

namespace {

using namespace tile_fixtures;

TEST(DemoTileWorld, LoadsWithItsTileSetAndMarker) {
  const auto root = FreshRoot();
  ASSERT_TRUE(wtbuild::BuildDemo(root));
  TileWorldView view;
  view.SetObjectRect(Rect{0, 0, 800, 600}, true, true);
  ASSERT_TRUE(view.LoadFromFile("Levels\\demo_tiles.qtw", nullptr));
  SharedRef<TileSet> tiles;
  view.GetTileSet(&tiles);
  tiles->colourFormat = 2;
  ASSERT_TRUE(tiles->LoadFromFile("Levels\\demo_tiles.qtw.til", nullptr));
  SharedRef<TileLayer> ground;
  view.GetLayer(&ground, 0);
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->z, 1.0f);
  EXPECT_EQ(*ground->CellAt(0, 18) >> 16, 1u);  // the floor is solid

  // An object file is the object type followed by the record.
  File f;
  ASSERT_TRUE(f.Open("levels/demo_marker.tob", "rb"));
  uint8_t type[4];
  int got = 0;
  ASSERT_TRUE(f.Read(type, 4, &got));
  EXPECT_EQ(type[0], 4);
  SharedRef<TileObject> marker(new TileObject);
  ASSERT_TRUE(marker->Read(&f));
  f.Close();
  marker->SetAnimation(LoadAnimationFile(marker->GetAnimationPath(), nullptr, nullptr), -1);
  ASSERT_TRUE(marker->animation);
  marker->SetLayer(ground.Get());
  ground->AddSprite(marker);

  Bitmap target(800, 600, kFormat565);
  const Rect all{0, 0, 800, 600};
  view.Paint(&target, &all, &all);
  EXPECT_EQ(Pixel16(target, 10, 590), Pack565(120, 80, 40));   // floor
  EXPECT_EQ(Pixel16(target, 400, 495), Pack565(255, 220, 0));  // marker above its anchor
  EXPECT_NE(Pixel16(target, 10, 10), 0);                        // sky
}

}  // namespace
