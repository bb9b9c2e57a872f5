// TileSet: the pictures that the cells of a tile world name. 256 tiles of
// 32 x 32 pixels, each a list of frames, each frame an optional picture in
// the compact animation form. Pictures are converted to the display's
// colour format once, as they are read.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/shared_ref.h"
#include "graphics/resources/animation.h"

class File;
class SoundDriver;
class VideoDriver;

struct TileFrame {
  // Carried from the file; the engine gives them no meaning.
  uint8_t value8 = 0;
  uint16_t value16 = 0;
  // Empty when the frame has no picture.
  SharedRef<Animation> picture;

  void GetPicture(SharedRef<Animation>* out) const {
    if (out) *out = picture;
  }
};

class TileSet {
 public:
  static constexpr int kTileCount = 256;
  // The colour format pictures keep when nobody sets one: it names no
  // format, so the pictures stay as they were read.
  static constexpr int32_t kNoColourFormat = 8;

  TileSet();
  virtual ~TileSet();

  TileSet(const TileSet&) = delete;
  TileSet& operator=(const TileSet&) = delete;

  // Called every update by the view; the base does nothing.
  virtual void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound);

  int GetTileWidth() const { return tileWidth; }
  int GetTileHeight() const { return tileHeight; }
  // Null when tile is outside 0-255 or frame is not below the tile's count.
  TileFrame* GetTileFrame(int tile, int frame) const;
  int GetFrameCount(int tile) const;

  // Opens path with "rb" on stream (or a File of its own), Read, closes.
  bool LoadFromFile(const char* path, File* stream);
  // Empties every tile, then reads the 256 tile records. A short or damaged
  // file keeps the frames read before the damage and gives false.
  bool Read(File* stream);
  // One frame record. A has-picture byte missing at the end of the file
  // counts as 0. False when the record is short or its picture damaged (the
  // frame then has no picture).
  bool ReadFrame(TileFrame* frame, File* stream, int format);

  int32_t tileWidth = 32;
  int32_t tileHeight = 32;
  Array<TileFrame> frames[kTileCount];
  int32_t colourFormat = kNoColourFormat;
};
