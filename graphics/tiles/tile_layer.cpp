/*
 * Holds one plane of a tile world and paints it: a grid of packed cell words with a list of
 * sprites on top. Read and Resize build a new grid aside and then swap it in with its width and
 * height, since these three must agree for the row * width indexing. Draw projects the layer's
 * origin, works out which cells meet the paint rectangle, draws their frames, then the debug
 * overlays, then the sprites. Sprites are held by shared handles, and their list order is the
 * drawing order.
 */
#include "graphics/tiles/tile_layer.h"

#include <algorithm>
#include <new>

#include "core/file.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "core/le_fields.h"
#include "graphics/tiles/tile_math.h"
#include "graphics/tiles/tile_set.h"

namespace {

// Colours of the attribute overlay, by attribute bit.
constexpr Colour kAttributeColours[16] = {
    {255, 255, 255, 255}, {255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},
    {255, 255, 0, 255},   {0, 255, 255, 255},   {255, 0, 255, 255},   {128, 128, 128, 255},
    {128, 255, 255, 255}, {255, 128, 255, 255}, {255, 255, 128, 255}, {128, 128, 255, 255},
    {255, 128, 128, 255}, {128, 255, 128, 255}, {0, 0, 128, 255},     {128, 0, 0, 255},
};

// Depth of the layer in front of the camera; false when it is not seen
// (too close, behind, or not a number).
bool DepthInFront(float layerZ, const float* camera, float* d) {
  *d = layerZ - camera[2];
  // ProjectToScreen divides by *d, so this bound also keeps the divisor away from zero; the
  // comparison is false for NaN too.
  return *d > kTileMinDepth;
}

}  // namespace

TileLayer::TileLayer() = default;

TileLayer::~TileLayer() = default;

void TileLayer::Update(int elapsedUs, VideoDriver*, SoundDriver*) {
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    // The handle keeps the sprite alive should its step drop the entry.
    SharedRef<TileObject> sprite = sprites[i];
    if (sprite) sprite->Animate(elapsedUs);
  }
}

void TileLayer::GetOrigin(float* out) const {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// The old grid is untouched until the new one is filled. Going from 4 x 3 to 6 x 2 keeps four
// columns of two rows, and columns 4 and 5 start at 0; a zero side leaves no cell array at all.
bool TileLayer::Resize(const int* size) {
  const int32_t w = std::max(size[0], 0);
  const int32_t h = std::max(size[1], 0);
  if (w > kTileLayerMaxSide || h > kTileLayerMaxSide) return false;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  SharedRef<uint32_t[]> fresh;
  if (count > 0) {
    fresh.Reset(new (std::nothrow) uint32_t[count]());
    if (!fresh) return false;
    const int32_t keepW = std::min(w, width);
    const int32_t keepH = std::min(h, height);
    for (int32_t row = 0; row < keepH && cells; ++row) {
      const uint32_t* from = cells.Get() + static_cast<size_t>(row) * width;
      std::copy(from, from + keepW, fresh.Get() + static_cast<size_t>(row) * w);
    }
  }
  cells = fresh;
  width = w;
  height = h;
  return true;
}

void TileLayer::GetSize(int* out) const {
  out[0] = width;
  out[1] = height;
}

Point* TileLayer::ProjectToScreen(Point* out, const float* camera, const Rect* viewRect) const {
  *out = Point{};
  float d = 0.0f;
  if (!camera || !viewRect || !DepthInFront(z, camera, &d)) return out;
  const float w = static_cast<float>(static_cast<int64_t>(viewRect->right) - viewRect->left);
  const float h = static_cast<float>(static_cast<int64_t>(viewRect->bottom) - viewRect->top);
  // The camera shift shrinks with depth, which gives the parallax. For a view 0 to 640 wide,
  // camera x 100 and layer x 10, depth 1 gives 320 - 100 + 10 = 230 and depth 2 gives 280.
  out->x = tile_math::Trunc(w * 0.5f - camera[0] / d + static_cast<float>(viewRect->left) + x);
  out->y = tile_math::Trunc(h * 0.5f + static_cast<float>(viewRect->top) - camera[1] / d + y);
  return out;
}

TileObject* TileLayer::GetSprite(int i) const {
  if (i < 0 || i >= sprites.Count()) return nullptr;
  return sprites[i].Get();
}

void TileLayer::GetSpriteRef(SharedRef<TileObject>* out, int i) const {
  if (!out) return;
  if (i < 0 || i >= sprites.Count()) {
    out->Release();
    return;
  }
  *out = sprites[i];
}

void TileLayer::RepositionDirtySprites(const float* camera, const Rect* viewRect) {
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    TileObject* sprite = sprites[i].Get();
    if (!sprite || !sprite->dirty) continue;
    // The first call runs before the sprite is re-projected and the second after, so both its old
    // and its new place are covered.
    sprite->Invalidate();
    sprite->UpdateScreenPosition(camera, viewRect);
    sprite->Invalidate();
  }
}

uint32_t* TileLayer::CellAt(int column, int row) {
  if (!cells || !IsInside(column, row)) {
    // The spare cell is shared and zeroed on each outside call, so what an earlier caller wrote
    // there is gone by the next lookup.
    edgeCell_ = 0;
    return &edgeCell_;
  }
  return cells.Get() + static_cast<size_t>(row) * width + column;
}

void TileLayer::AddSprite(SharedRef<TileObject> sprite) { sprites.SetAt(sprites.Count(), sprite); }

void TileLayer::InsertSprite(SharedRef<TileObject> sprite, int index) {
  if (index < 0) index = 0;
  if (index >= sprites.Count()) {
    AddSprite(sprite);
    return;
  }
  sprites.InsertAt(index, sprite, 1);
}

void TileLayer::RemoveSprite(int index) {
  const int32_t count = sprites.Count();
  if (index < 0 || index >= count) return;
  // The entry's handle is released last: the sprite's destructor may run
  // code that looks at this list.
  SharedRef<TileObject> removed = sprites[index];
  // Removing index 1 from A B C D gives A C D D; the spare last handle must then be released by
  // hand, because lowering count does not touch the slot.
  for (int32_t k = index; k + 1 < count; ++k) sprites[k] = sprites[k + 1];
  sprites[count - 1].Release();
  sprites.count = count - 1;
}

bool TileLayer::Read(File* stream) {
  if (!stream) return false;
  uint32_t w = 0;
  uint32_t h = 0;
  float px = 0.0f;
  float py = 0.0f;
  float pz = 0.0f;
  if (!le::U32(stream, &w) || !le::U32(stream, &h) || !le::F32(stream, &px) ||
      !le::F32(stream, &py) || !le::F32(stream, &pz)) {
    return false;
  }
  if (!tile_math::IsFinite(px) || !tile_math::IsFinite(py) || !tile_math::IsFinite(pz)) return false;
  // Compared as unsigned, before the cast to int, so a huge side cannot turn negative and be taken
  // by Resize as 0.
  if (w > static_cast<uint32_t>(kTileLayerMaxSide) || h > static_cast<uint32_t>(kTileLayerMaxSide)) {
    return false;
  }
  const uint64_t count = static_cast<uint64_t>(w) * h;
  if (count * 4 > static_cast<uint64_t>(le::Remaining(stream))) return false;

  TileLayer staged;
  const int size[2] = {static_cast<int>(w), static_cast<int>(h)};
  if (!staged.Resize(size)) return false;
  if (count > 0) {
    uint32_t* grid = staged.cells.Get();
    if (!le::Bytes(stream, grid, static_cast<int>(count * 4))) return false;
    // Stored least significant byte first, whatever this machine's order.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(grid);
    for (uint64_t i = 0; i < count; ++i) {
      grid[i] = le::GetU32(bytes + 4 * i);
    }
  }
  // Nothing can fail from here on, so grid, size and placement change together; the sprite list is
  // not part of the record.
  cells = staged.cells;
  width = staged.width;
  height = staged.height;
  x = px;
  y = py;
  z = pz;
  return true;
}

void TileLayer::Draw(const float* camera, const Rect* viewRect, TileSet* tileSet, PixelBuffer* surface,
                     const Rect* paintRect, uint32_t debugFlags) {
  float d = 0.0f;
  if (!tileSet || !camera || !viewRect || !surface || !paintRect || !DepthInFront(z, camera, &d)) return;
  Point origin;
  ProjectToScreen(&origin, camera, viewRect);
  const int tw = tileSet->GetTileWidth();
  const int th = tileSet->GetTileHeight();
  if (tw > 0 && th > 0 && cells) {
    // In 64 bits: paint rectangles and origins come from callers and level
    // data, and their differences must not overflow.
    int64_t ox = origin.x;
    int64_t oy = origin.y;
    // The extra 2 covers a partly visible tile at each end: 100 pixels of 32-pixel tiles with the
    // origin at -31 touch five columns, 100 / 32 + 2.
    int64_t cols = (static_cast<int64_t>(paintRect->right) - paintRect->left) / tw + 2;
    int64_t rows = (static_cast<int64_t>(paintRect->bottom) - paintRect->top) / th + 2;
    // Rows above the paint rectangle are skipped, and a negative result means the layer starts
    // below its top. With oy 100, top 0, bottom 200 and th 32, firstRow is -3, so rows drops from
    // 8 to 5 and drawing starts at row 0.
    int64_t firstRow = (paintRect->top - oy) / th;
    if (firstRow < 0) {
      rows += firstRow;
      firstRow = 0;
    }
    oy += firstRow * th;
    int64_t firstCol = (paintRect->left - ox) / tw;
    if (firstCol < 0) {
      cols += firstCol;
      firstCol = 0;
    }
    ox += firstCol * tw;
    if (firstCol + cols > width) cols = width - firstCol;
    if (firstRow + rows > height) rows = height - firstRow;
    if (cols > 0 && rows > 0) {
      // Every cell drawn now lies inside the grid, so the positions below
      // stay within the origin's range plus the grid's size.
      const int x0 = static_cast<int>(ox);
      const int y0 = static_cast<int>(oy);
      const int nc = static_cast<int>(cols);
      const int nr = static_cast<int>(rows);
      const int c0 = static_cast<int>(firstCol);
      const int r0 = static_cast<int>(firstRow);
      for (int r = 0; r < nr; ++r) {
        const uint32_t* line = cells.Get() + static_cast<size_t>(r0 + r) * width + c0;
        for (int c = 0; c < nc; ++c) {
          const uint32_t cell = line[c];
          // Bits 0-6 pick the frame and bits 7-14 the tile: cell 0x00030105 is frame 5 of tile 2,
          // with attribute bits 0 and 1 set. An entry without a picture leaves the cell undrawn.
          const TileFrame* entry = tileSet->GetTileFrame(static_cast<int>((cell >> kCellTileShift) & kCellTileMask),
                                                         static_cast<int>(cell & kCellFrameMask));
          if (entry && entry->picture) {
            entry->picture->DrawFrame(0, x0 + c * tw, y0 + r * th, surface, paintRect);
          }
        }
      }
      if (debugFlags & kTileDebugGrid) DrawGrid(surface, paintRect, x0, y0, nc, nr, tw, th);
      if (debugFlags & kTileDebugAttributes) DrawAttributes(surface, paintRect, c0, r0, x0, y0, nc, nr, tw, th);
    }
  }
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    SharedRef<TileObject> sprite = sprites[i];
    if (sprite) sprite->Draw(surface, paintRect, camera, viewRect);
  }
}

void TileLayer::DrawGrid(PixelBuffer* surface, const Rect* paintRect, int ox, int oy, int cols, int rows,
                         int tw, int th) const {
  const uint32_t grey = surface->ColorToPixel(Colour{96, 96, 96, 255});
  // ox and oy are the corner of the first visible cell; lines run along the top and left of each
  // cell, so the far right and bottom edges get none.
  for (int r = 0; r < rows; ++r) surface->HLine(ox, ox + cols * tw, oy + r * th, grey, paintRect, 0);
  for (int c = 0; c < cols; ++c) surface->VLine(oy, oy + rows * th, ox + c * tw, grey, paintRect, 0);
}

void TileLayer::DrawAttributes(PixelBuffer* surface, const Rect* paintRect, int firstCol, int firstRow, int ox,
                               int oy, int cols, int rows, int tw, int th) const {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint32_t cell = cells[static_cast<std::ptrdiff_t>(firstRow + r) * width + firstCol + c];
      const int cornerX = ox + c * tw;
      const int cornerY = oy + r * th;
      for (int b = 0; b < 16; ++b) {
        if (!(cell & (1u << (kCellAttributeShift + b)))) continue;
        Rect square;
        // The 16 attribute bits map to a 4 x 4 pattern inside the cell. Bit 6 is column 2, row 1:
        // in a 32 x 32 cell its 8 x 8 square starts at +16, +8.
        square.left = cornerX + ((b % 4) * tw) / 4;
        square.top = cornerY + ((b / 4) * th) / 4;
        square.right = square.left + tw / 4;
        square.bottom = square.top + th / 4;
        surface->FillRectTranslucent(square, surface->ColorToPixel(kAttributeColours[b]), paintRect,
                                     kModeTrans50);
      }
    }
  }
}
