// TileWorldView: the widget that shows a layered tile world. Up to 16
// layers, kept sorted by depth (slot 0 the nearest, drawn last), one shared
// tile set and a camera (x, y, z) that decides where each layer appears.
// A camera move redraws the whole view once; while the camera stands
// still, only the sprites that changed are redrawn, at their old and new
// places.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "graphics/tiles/tile_layer.h"
#include "graphics/tiles/tile_set.h"
#include "graphics/ui/button.h"

class File;

// The widget the view is built on; with no pictures, text or bevel it draws
// nothing of its own under the layers.
using TileWorldViewBase = Button;

class TileWorldView : public TileWorldViewBase {
 public:
  static constexpr int kLayerSlots = 16;
  // hiddenMask bit that asks for the grid on the nearest visible layer.
  static constexpr uint32_t kShowGrid = 0x40000;

  TileWorldView();
  ~TileWorldView() override;

  // The layers from the farthest to the nearest, clipped to area.
  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  // Animates the layers' sprites and, while the camera stands still, moves
  // the dirty rectangles of the sprites that changed.
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  bool OnKeyDown(int vk, int repeat, uint32_t keys) override;
  bool OnChar(int ch, int repeat, uint32_t keys) override;
  bool OnLButtonDown(int x, int y, uint32_t keys) override;

  void GetTileSet(SharedRef<TileSet>* out) const;
  // Takes the last slot when it is free and sorts the layer into place
  // (after the layers of smaller or equal depth); false, with the layer
  // dropped, when all 16 slots are taken.
  bool AddLayer(SharedRef<TileLayer> layer);
  // Empty for an empty slot or one outside 0-15.
  void GetLayer(SharedRef<TileLayer>* out, int slot) const;
  void GetCamera(float* out) const;
  // Redraws the view when a coordinate changes.
  void SetCamera(const float* xyz);
  // The first slot with a layer that is not hidden and lies in front of
  // the camera; -1 when there is none.
  int FindNearestVisibleLayer() const;

  // Opens path with "rb" on stream (or a File of its own), Read, closes.
  bool LoadFromFile(const char* path, File* stream);
  // Reads a map: the camera, then the layer records, each added with
  // AddLayer to the layers already there. The first short or damaged
  // record ends the read with false; the layers before it stay. A camera
  // that is not a number fails the read before anything changes.
  bool Read(File* stream);

  float camera[3] = {0.0f, 0.0f, 0.0f};
  uint32_t hiddenMask = 0;
  SharedRef<TileLayer> layers[kLayerSlots];
  SharedRef<TileSet> tileSet;
  uint8_t reprojectAll = 1;

 private:
  void SortLayersByDepth();
};
