// TileLayer: one plane of a tile world. A grid of 32 x 32 cells taken from
// the view's tile set, a list of sprites drawn over the cells in list order,
// and a placement (x, y) with a depth z that gives the layer its parallax.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/tiles/tile_object.h"

class File;
class PixelBuffer;
class SoundDriver;
class TileSet;
class VideoDriver;

// The parts of a cell word.
constexpr uint32_t kCellFrameMask = 0x7F;  // frame within the tile
constexpr int kCellTileShift = 7;
constexpr uint32_t kCellTileMask = 0xFF;   // tile in the tile set, after the shift
constexpr int kCellAttributeShift = 16;    // bits 16-31 belong to the games

// Debug flags of TileLayer::Draw.
constexpr uint32_t kTileDebugGrid = 0x40000;
constexpr uint32_t kTileDebugAttributes = 0x80000;

// A layer is seen only when it lies more than this far in front of the
// camera.
constexpr float kTileMinDepth = 0.01f;

// The largest grid side a layer takes, in cells.
constexpr int32_t kTileLayerMaxSide = 1 << 16;

class TileLayer {
 public:
  TileLayer();
  virtual ~TileLayer();

  TileLayer(const TileLayer&) = delete;
  TileLayer& operator=(const TileLayer&) = delete;

  // Animates every sprite in list order.
  virtual void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound);
  // Draws the cells that meet paintRect and then the sprites. Nothing at
  // all without a tile set or when the layer is not in front of the camera.
  virtual void Draw(const float* camera, const Rect* viewRect, TileSet* tileSet, PixelBuffer* surface,
                    const Rect* paintRect, uint32_t debugFlags);

  void GetOrigin(float* out) const;
  // New grid of size[0] x size[1] cells (negative counts as 0); cells inside
  // both grids keep their value, new ones are 0. False, with the layer
  // unchanged, when the size is beyond kTileLayerMaxSide or no memory is
  // left.
  bool Resize(const int* size);
  void GetSize(int* out) const;
  // The screen position of the layer's origin; (0, 0) when the layer is not
  // in front of the camera.
  Point* ProjectToScreen(Point* out, const float* camera, const Rect* viewRect) const;

  int GetSpriteCount() const { return sprites.Count(); }
  // Null past the end.
  TileObject* GetSprite(int i) const;
  // Empty past the end.
  void GetSpriteRef(SharedRef<TileObject>* out, int i) const;
  // Invalidate, re-project, Invalidate for every dirty sprite.
  void RepositionDirtySprites(const float* camera, const Rect* viewRect);

  // One layer record of the map file. False, with the grid left as it was,
  // when the record is short or damaged (a size the file cannot hold, a
  // placement that is not a number).
  bool Read(File* stream);

  // The cell at (column, row). Outside the grid the answer is a spare cell
  // that reads 0 (no tile, no attributes) and absorbs writes, so the games
  // can look at cells past the edges of the map.
  uint32_t* CellAt(int column, int row);
  bool IsInside(int column, int row) const {
    return column >= 0 && row >= 0 && column < width && row < height;
  }

  // The caller sets the sprite's owner layer first.
  void AddSprite(SharedRef<TileObject> sprite);
  // Before index; appends when index is not below the count.
  void InsertSprite(SharedRef<TileObject> sprite, int index);
  // Removes one entry; later entries move down. An index outside the list
  // changes nothing.
  void RemoveSprite(int index);

  int32_t width = 0;
  int32_t height = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  SharedRef<uint32_t[]> cells;
  Array<SharedRef<TileObject>> sprites;

 private:
  void DrawGrid(PixelBuffer* surface, const Rect* paintRect, int ox, int oy, int cols, int rows,
                int tw, int th) const;
  void DrawAttributes(PixelBuffer* surface, const Rect* paintRect, int firstCol, int firstRow, int ox,
                      int oy, int cols, int rows, int tw, int th) const;

  uint32_t edgeCell_ = 0;
};
