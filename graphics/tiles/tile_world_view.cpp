/*
 * Paints, updates and loads a stack of parallax layers seen from one camera. Layers enter through
 * AddLayer, which keeps the filled slots together at the front in order of rising z; painting
 * walks the slots backwards so that near layers cover far ones. A camera move sets reprojectAll,
 * and Update then leaves the sprites' rectangles alone until Paint has drawn with the new camera
 * and cleared it.
 */
#include "graphics/tiles/tile_world_view.h"

#include <new>
#include <utility>

#include "core/file.h"
#include "core/le_fields.h"
#include "graphics/tiles/tile_math.h"

TileWorldView::TileWorldView() {
  tileSet.Reset(new (std::nothrow) TileSet());
  AddState(kStateTakesMouse | kStateTakesKeys);
}

TileWorldView::~TileWorldView() {
  for (SharedRef<TileLayer>& layer : layers) layer.Release();
  tileSet.Release();
}

void TileWorldView::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  TileWorldViewBase::Paint(buffer, area, clip);
  const int nearest = FindNearestVisibleLayer();
  for (int slot = kLayerSlots - 1; slot >= 0; --slot) {
    // A handle of our own: a sprite's drawing must not free the layer.
    SharedRef<TileLayer> layer = layers[slot];
    // Bits 0 to 15 of hiddenMask hide one slot each, clear of kShowGrid at bit 18. They belong to
    // slots, so a layer that sorting moves takes on the bit of its new slot.
    if (!layer || (hiddenMask & (1u << slot))) continue;
    // When no layer lies in front of the camera, nearest is -1, matches no slot and no grid is
    // drawn.
    const uint32_t debug = (slot == nearest && (hiddenMask & kShowGrid)) ? kTileDebugGrid : 0;
    layer->Draw(camera, &screenRect, tileSet.Get(), buffer, area, debug);
  }
  reprojectAll = 0;
}

void TileWorldView::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  for (int slot = 0; slot < kLayerSlots; ++slot) {
    SharedRef<TileLayer> layer = layers[slot];
    if (!layer) continue;
    layer->Update(elapsedUs, video, sound);
    if (!reprojectAll) layer->RepositionDirtySprites(camera, &screenRect);
  }
  if (tileSet) tileSet->Update(elapsedUs, video, sound);
  GraphicObject::Update(elapsedUs, video, sound);
}

bool TileWorldView::OnKeyDown(int, int, uint32_t) { return false; }

bool TileWorldView::OnChar(int, int, uint32_t) { return false; }

bool TileWorldView::OnLButtonDown(int x, int y, uint32_t keys) {
  return GraphicObject::OnLButtonDown(x, y, keys);
}

void TileWorldView::GetTileSet(SharedRef<TileSet>* out) const {
  if (out) *out = tileSet;
}

bool TileWorldView::AddLayer(SharedRef<TileLayer> layer) {
  // Sorting keeps empty slots at the end, so a filled last slot means that all are taken.
  if (!layer || layers[kLayerSlots - 1]) return false;
  layers[kLayerSlots - 1] = layer;
  SortLayersByDepth();
  GraphicObject::MarkDirty();
  return true;
}

void TileWorldView::GetLayer(SharedRef<TileLayer>* out, int slot) const {
  if (!out) return;
  if (slot < 0 || slot >= kLayerSlots) {
    // The caller's old handle is dropped, so a previous layer cannot pass for the answer.
    out->Release();
    return;
  }
  *out = layers[slot];
}

void TileWorldView::GetCamera(float* out) const {
  out[0] = camera[0];
  out[1] = camera[1];
  out[2] = camera[2];
}

void TileWorldView::SetCamera(const float* xyz) {
  if (xyz[0] == camera[0] && xyz[1] == camera[1] && xyz[2] == camera[2]) return;
  camera[0] = xyz[0];
  camera[1] = xyz[1];
  camera[2] = xyz[2];
  GraphicObject::MarkDirty();
  reprojectAll = 1;
}

int TileWorldView::FindNearestVisibleLayer() const {
  for (int slot = 0; slot < kLayerSlots; ++slot) {
    const TileLayer* layer = layers[slot].Get();
    if (!layer || (hiddenMask & (1u << slot))) continue;
    // Slots rise in z, so the first layer beyond the minimum depth is also the nearest one.
    if (layer->z - camera[2] > kTileMinDepth) return slot;
  }
  return -1;
}

// Expects a sorted array with one newcomer in the last slot, and moves that one layer. With z 1,
// 5, 9 in slots 0 to 2 and 3 in slot 15, the newcomer passes the empty slots, then 9 and 5, and
// stops in slot 1. Strict comparison keeps layers of equal z in order of arrival.
void TileWorldView::SortLayersByDepth() {
  auto outOfOrder = [this](int left, int right) {
    const TileLayer* l = layers[left].Get();
    const TileLayer* r = layers[right].Get();
    return r && (!l || l->z > r->z);
  };
  for (int i = 0; i + 1 < kLayerSlots; ++i) {
    if (!outOfOrder(i, i + 1)) continue;
    std::swap(layers[i], layers[i + 1]);
    for (int j = i; j > 0 && outOfOrder(j - 1, j); --j) std::swap(layers[j - 1], layers[j]);
    return;
  }
}

bool TileWorldView::LoadFromFile(const char* path, File* stream) {
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return Read(f); });
}

bool TileWorldView::Read(File* stream) {
  if (!stream) return false;
  int32_t count = 0;
  float xyz[3];
  if (!le::I32(stream, &count) || !le::F32(stream, &xyz[0]) || !le::F32(stream, &xyz[1]) ||
      !le::F32(stream, &xyz[2])) {
    return false;
  }
  if (!tile_math::IsFinite(xyz[0]) || !tile_math::IsFinite(xyz[1]) || !tile_math::IsFinite(xyz[2])) {
    return false;
  }
  // Straight into the camera: the view is redrawn when it is shown.
  camera[0] = xyz[0];
  camera[1] = xyz[1];
  camera[2] = xyz[2];
  // Every record is read, so that a count past the slots still leaves the
  // file in step; the layers that find no slot are dropped. A count the
  // file cannot hold ends at the first record that is not there.
  for (int32_t i = 0; i < count; ++i) {
    SharedRef<TileLayer> layer(new (std::nothrow) TileLayer());
    if (!layer || !layer->Read(stream)) return false;
    AddLayer(layer);
  }
  // A zero or negative count adds no layer and still succeeds, with the new camera in place.
  return true;
}
