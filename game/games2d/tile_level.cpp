/*
 * Builds a playable level in a view from a map, a tile set and an object list. LoadTileLevel loads
 * the map first, because the tile set and the layers are then fetched from the view.
 * ReadObjectList walks the list and hands each record that has a layer to LoadObject, which
 * creates the object through MakeTileLevelObject and adds it to that layer. Failures are not
 * returned to the caller: whatever could not be loaded is simply absent.
 */
#include "game/games2d/tile_level.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/file.h"
#include "game/games2d/level_object.h"
#include "graphics/resources/resource_cache.h"
#include "core/le_fields.h"
#include "graphics/tiles/tile_world_view.h"

namespace {

constexpr int kBlockCount = 16;

// One record of the object list, read field by field so that struct padding cannot disturb the
// file layout.
struct ListRecord {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t link = 0;
  char file[TileObject::kPathSize] = {};
};

// Returns false on the first short read, when r may be only partly filled and must not be used.
bool ReadRecord(File* list, ListRecord* r) {
  if (!le::F32(list, &r->x) || !le::F32(list, &r->y) || !le::U32(list, &r->link) ||
      !le::Bytes(list, r->file, sizeof r->file)) {
    return false;
  }
  // Nothing in the file promises a terminator inside the field.
  r->file[sizeof r->file - 1] = 0;
  return true;
}

// Gives an empty reference when there is no cache or no path, so objects without a picture need no
// special case.
SharedRef<Animation> FetchAnimation(ResourceCache* cache, const char* path) {
  SharedRef<Animation> animation;
  if (cache && path && path[0] != 0) cache->GetAnimation(animation, path);
  return animation;
}

// One record whose layer exists: the object file is opened, the object made
// by its type, read, placed and appended to the layer.
void LoadObject(File* list, TileLayer* layer, const ListRecord& record, const TileLevelParams& params,
                const TileLevelHero& out) {
  char full[TileObject::kPathSize];
  // The record has already been read in full, so giving up here or below loses one object and
  // leaves the list in step.
  if (!Path::Resolve(*list, full, sizeof full, record.file, sizeof record.file)) return;
  File file;
  if (!file.Open(full, "rb")) return;
  uint32_t type = 0;
  le::U32(&file, &type);
  SharedRef<TileObject> object(MakeTileLevelObject(params.types, type));
  if (!object) return;
  // A short or damaged record leaves the object with its defaults.
  object->Read(&file);
  // Type, animation, layer, position and link are set after Read, so the list's values win over
  // anything the record may have put there.
  object->type = static_cast<int32_t>(type);
  object->SetAnimation(FetchAnimation(params.animations, object->GetAnimationPath()), -1);
  object->SetLayer(layer);
  object->SetPosition(record.x, record.y);
  object->linkId = static_cast<int32_t>(record.link);
  if (type == kTileTypeHeroMarker) {
    // The marker's own place in the layer, whatever came before it.
    if (out.hero) *out.hero = object;
    // The count is taken before AddSprite: with five sprites in the layer the marker gets index 5,
    // the place it then fills.
    if (out.heroSpriteIndex) *out.heroSpriteIndex = layer->GetSpriteCount();
  }
  layer->AddSprite(object);
  object->SetName(full);
  if (params.loadPictures && type == kTileTypePicture) {
    // The cast relies on MakeTileLevelObject making a LevelPictureObject for this type under both
    // type sets.
    auto* balloon = static_cast<LevelPictureObject*>(object.Get());
    for (int i = 0; i < LevelPictureObject::kPictureCount; ++i) {
      balloon->SetPicture(FetchAnimation(params.animations, balloon->GetPictureName(i)), i);
    }
  }
}

void ReadObjectList(File* list, TileWorldView* view, const TileLevelParams& params,
                    const TileLevelHero& out) {
  for (int block = 0; block < kBlockCount; ++block) {
    uint32_t layerNumber = 0;
    if (!le::U32(list, &layerNumber)) return;
    // An empty block has no count field, so reading one here would swallow the next block's layer
    // number.
    if (layerNumber == 0) continue;
    SharedRef<TileLayer> layer;
    // The comparison is unsigned and comes before the cast, so a damaged huge number cannot turn
    // into a negative slot. Layer 1 is slot 0.
    if (layerNumber <= static_cast<uint32_t>(TileWorldView::kLayerSlots)) {
      view->GetLayer(&layer, static_cast<int>(layerNumber) - 1);
    }
    int32_t count = 0;
    if (!le::I32(list, &count)) return;
    if (!layer && count > 0) {
      std::fprintf(stderr,
                   "Wendel Tales: %s: block %d names layer %u, which the level does not have; "
                   "its objects are left out\n",
                   list->GetFullPath(), block + 1, layerNumber);
    }
    for (int32_t j = 0; j < count; ++j) {
      ListRecord record;
      // A list cut short ends here: a stale record must not be used again.
      if (!ReadRecord(list, &record)) return;
      if (layer) LoadObject(list, layer.Get(), record, params, out);
    }
  }
}

}  // namespace

// The caller owns the result, which is null when memory runs out. The hero marker and unknown
// types take the default and become plain objects.
TileObject* MakeTileLevelObject(TileLevelTypes types, uint32_t type) {
  switch (type) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return new (std::nothrow) LevelItem();
    case 10:
    case 11:
      if (types == TileLevelTypes::kBalloonPipe) return new (std::nothrow) LevelItem();
      return new (std::nothrow) TileObject();
    case kTileTypePicture:
      return new (std::nothrow) LevelPictureObject();
    default:
      return new (std::nothrow) TileObject();
  }
}

void LoadTileLevel(TileWorldView* view, const TileLevelParams& params, const TileLevelHero& out) {
  // The map functions below return null for a level outside 1 to 3, so such a level loads nothing
  // and leaves the comment clock alone.
  if (!view || !params.mapPath) return;
  // A map or tile set that does not load leaves the view as it is.
  view->LoadFromFile(params.mapPath, nullptr);
  const std::string map = params.mapPath;
  const std::string tileSetPath = params.tileSetPath ? params.tileSetPath : map + ".til";
  SharedRef<TileSet> tileSet;
  view->GetTileSet(&tileSet);
  if (tileSet) {
    // Has to be set before the load, which converts the tiles to this format as it reads them.
    tileSet->colourFormat = params.colourFormat;
    tileSet->LoadFromFile(tileSetPath.c_str(), nullptr);
  }
  File list;
  // Without a list the level keeps its map and tiles but gets no objects, and the hero reference
  // is not touched.
  if (list.Open((map + ".obj").c_str(), "rb")) {
    ReadObjectList(&list, view, params, out);
    list.Close();
  }
  if (params.commentClock) *params.commentClock = 0;
}

namespace tile_levels {

namespace {
const char* Pick(int level, const char* one, const char* two, const char* three) {
  switch (level) {
    case 1: return one;
    case 2: return two;
    case 3: return three;
    default: return nullptr;
  }
}
}  // namespace

const char* BalloonMap(int level) {
  return Pick(level, "Levels\\Ball_Level1.qtw", "Levels\\Ball_Level2.qtw", "Levels\\Ball_Level3.qtw");
}

const char* PipeMap(int level) {
  return Pick(level, "Levels\\Pipe_Level1.qtw", "Levels\\Pipe_Level2.qtw", "Levels\\Pipe_Level3.qtw");
}

const char* RoofMap(int level) {
  return Pick(level, "Levels\\Roof_Level1.qtw", "Levels\\Roof_Level2.qtw", "Levels\\Roof_Level3.qtw");
}

const char* RoofTileSet(int level) {
  // Levels 2 and 3 share level 1's tiles. Null makes LoadTileLevel derive the path from the map,
  // which is right for level 1.
  return Pick(level, nullptr, "Levels\\Roof_Level1.qtw.til", "Levels\\Roof_Level1.qtw.til");
}

}  // namespace tile_levels
