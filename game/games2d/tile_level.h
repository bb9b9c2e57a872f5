// The tile-level loader the three 2D games share. It fills a TileWorldView
// from a map (".qtw"), gives it its tile set (map path + ".til", or a path
// of the game's own) and creates the level objects of the object list (map
// path + ".obj"), each read from an object file of its own, in the layers
// the list names. The player marker (type 4) becomes the hero.
//
// Object list, least significant byte first: exactly 16 blocks of
//   uint32 layer   0 = empty block (nothing else); 1-16 = view slot layer - 1
//   int32  count   records that follow; 0 or negative = none
//   count x { float32 x, float32 y, uint32 link, char[256] file }
// File names are relative to the list's folder. An object file is a uint32
// type followed by the record of the class the type chooses.
//
// Damaged data loads what it can: the list ends at its first short read (a
// huge count in a short file cannot loop), a block for a layer the map does
// not have, or beyond 16, is read to stay in step but creates nothing, an
// object file that does not open skips its record, and names never lead
// outside the data root.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "graphics/tiles/tile_object.h"

class ResourceCache;
class TileObject;
class TileWorldView;

// Which class each object type becomes.
enum class TileLevelTypes {
  kBalloonPipe,  // 1, 3, 5-11 LevelItem; 2 LevelPictureObject
  kRoof,         // 1, 3, 5-9 LevelItem; 2 LevelPictureObject; 10, 11 plain
};

// Object types every game knows.
constexpr int32_t kTileTypePicture = 2;
constexpr int32_t kTileTypeHeroMarker = 4;

struct TileLevelParams {
  // The map; ".til" and ".obj" are appended to it.
  const char* mapPath = nullptr;
  // Used unchanged in place of map path + ".til" when not null.
  const char* tileSetPath = nullptr;
  TileLevelTypes types = TileLevelTypes::kBalloonPipe;
  // Load the three pictures of type-2 objects.
  bool loadPictures = false;
  // The view's tile set is converted to this colour format as it is read:
  // the display's image format (WendelApp::GetDisplayImageFormat).
  int32_t colourFormat = 0;
  // Where the objects' animations and pictures come from.
  ResourceCache* animations = nullptr;
  // Cleared at the end when given (the games' comment clock).
  int32_t* commentClock = nullptr;
};

// What the loader reports back to the screen.
struct TileLevelHero {
  // The last player marker that went into a layer; left as it was when the
  // level has none.
  SharedRef<TileObject>* hero = nullptr;
  // The marker's index in its layer's sprite list.
  int32_t* heroSpriteIndex = nullptr;
};

// The class an object type becomes, new and empty: the object files'
// factory, exposed for the games and their tests.
TileObject* MakeTileLevelObject(TileLevelTypes types, uint32_t type);

void LoadTileLevel(TileWorldView* view, const TileLevelParams& params, const TileLevelHero& out);

// The map paths and parameters of each game.
namespace tile_levels {
// "Levels\Ball_Level1.qtw" ... for levels 1-3; null for any other level.
const char* BalloonMap(int level);
const char* PipeMap(int level);
const char* RoofMap(int level);
// Null for level 1 (map path + ".til"), else "Levels\Roof_Level1.qtw.til".
const char* RoofTileSet(int level);
}  // namespace tile_levels
