// Animations: frames of positioned cels (images) with a frame duration and a
// play mode. Read from animation files ("QVA99b" with the cel images
// embedded, "QWA99b" with the cel images in files of their own), from font
// files, or in the compact form kept inside tile sets.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/resources/anim_state.h"

class File;
class Image;
class PixelBuffer;

class AnimationCel {
 public:
  AnimationCel() = default;
  virtual ~AnimationCel() = default;

  int32_t x = 0;
  int32_t y = 0;
  // Bit 1 mirror, bits 2-3 see-through, as the drawing mode word.
  int32_t flags = 0;
  // Empty when the cel names no picture.
  SharedRef<Image> image;
};

class AnimationFrame {
 public:
  AnimationFrame() = default;
  virtual ~AnimationFrame() = default;

  int32_t celCount = 0;
  SharedRef<AnimationCel[]> cels;
};

class Animation {
 public:
  Animation();
  virtual ~Animation();

  // Releases the frames and restores the defaults of a new animation.
  virtual void Clear();
  // The header and frames after the signature. Cel images come from
  // imageStream when it is open, else from the files the cels name.
  virtual bool ReadBody(File* stream, File* imageStream);

  bool Read(File* stream, File* imageStream);
  bool LoadFromPath(const char* path, File* stream, File* imageStream);
  // The form kept inside tile sets: header, frames, raw images.
  bool ReadCompact(File* stream);

  // Image::SetFormat on every cel picture. An animation already converted to
  // colourFormat is left alone, so repeated requests cost nothing.
  void ConvertPixelFormat(int colourFormat);
  // The colour format of the last conversion, -1 before any.
  int GetConvertedFormat() const { return convertedFormat_; }
  // How many conversions walked the cels (statistics for the caches).
  int GetConversionCount() const { return conversionCount_; }

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t BoundsLeft() const { return boundsLeft_; }
  int32_t BoundsTop() const { return boundsTop_; }
  int32_t GetFrameDuration() const { return frameDuration_; }
  int32_t GetFrameCount() const { return frameCount_; }
  uint32_t GetPlayMode() const { return playMode_; }
  int32_t GetLoopStart() const { return loopStart_; }
  int32_t GetLoopEnd() const { return loopEnd_; }
  // Cels of a frame; 0 for a frame outside the animation.
  int32_t GetCelCount(int frame) const;

  // The cel's picture (a new reference, empty when there is none) and its
  // offset; a frame or cel outside the animation gives an empty handle and
  // leaves x and y alone.
  SharedRef<Image> GetCel(int frame, int cel, int* x, int* y) const;

  // Frames outside 0..frameCount-1 draw nothing. All return true.
  bool DrawFrame(int frame, int x, int y, PixelBuffer* buffer, const Rect* clip) const;
  bool DrawFrameEx(int frame, int x, int y, PixelBuffer* buffer, uint32_t mode,
                   const Rect* clip) const;
  bool DrawFrameScaled(int frame, int x, int y, PixelBuffer* buffer, float scale,
                       const Rect* clip) const;

 private:
  bool ReadHeader(File* stream);
  const AnimationFrame* FrameAt(int frame) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  int16_t boundsLeft_ = 0;
  int16_t boundsTop_ = 0;
  int32_t frameDuration_ = kDefaultFrameDuration;
  int32_t frameCount_ = 0;
  uint16_t playMode_ = 0;
  uint8_t loopStart_ = 0;
  uint8_t loopEnd_ = 0;
  SharedRef<AnimationFrame[]> frames_;
  int convertedFormat_ = -1;
  int conversionCount_ = 0;
};

// A new animation read from stream; empty when it does not read.
SharedRef<Animation> ReadAnimationShared(File* stream, File* imageStream);
// Opens path through the search paths (on stream, or a File of its own) and
// reads it; empty when the file does not open or does not read.
SharedRef<Animation> LoadAnimationFile(const char* path, File* stream, File* imageStream);

// Longest name a cel or glyph record may carry, terminator included; longer
// names are skipped and leave the cel or glyph without a picture.
constexpr int kMaxResourceName = 260;

// The path of a file named inside a resource file: `name` relative to the
// directory of base's file, "..\" or "../" at its start each going up one
// folder. False, and out empty, when the result would leave the data tree
// (an absolute name, or climbing above it) or does not fit capacity bytes.
bool ResolveResourcePath(const File& base, char* out, int capacity, const char* name);
