// Image: one run-length coded picture read from the "QWI98k" format (alone
// in a file, embedded in an animation, or in the raw form of tile sets), its
// in-place colour format conversion and drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"
#include "graphics/blit_dispatch.h"
#include "graphics/pixel_buffer.h"

class File;
class ImageSource;

// Colour formats of bits 5-9 of the format word.
constexpr int kColourPalette = 0;
constexpr int kColour555 = 1;
constexpr int kColour565 = 2;
constexpr int kColour4444 = 3;
constexpr int kColourBgra32 = 4;  // bytes blue, green, red, alpha
constexpr int kColourRgba32 = 5;  // bytes red, green, blue, alpha

class Image {
 public:
  // The three record forms an image is read in.
  enum class Form {
    kWithPalette,  // signature, header, palette (colour format 0), rows
    kSkipPalette,  // the same, the palette skipped
    kRaw,          // header and rows only (tile sets)
  };

  Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  // Readers. A wrong signature gives false and keeps the old picture; any
  // other failure (short file, inconsistent header, coded rows that do not
  // add up) gives false and leaves the image empty.
  bool Read(File* stream);
  bool ReadSkipPalette(File* stream);
  bool ReadBodyWithPalette(File* stream);
  bool ReadBodySkipPalette(File* stream);
  bool ReadRaw(File* stream);
  // Open `path` with "rb" on `stream`, or on a File of their own when it is
  // null, read and close. False when the file does not open or read.
  bool LoadFromPath(const char* path, File* stream);
  bool LoadFromPathSkipPalette(const char* path, File* stream);
  // The same record read from memory; `used` receives the bytes it took.
  bool ReadFromMemory(const uint8_t* bytes, size_t size, Form form, size_t* used = nullptr);

  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  const Colour* GetPalette() const { return palette; }
  uint8_t* GetData() { return data; }
  const uint8_t* GetData() const { return data; }
  int GetDataSize() const { return dataSize; }
  uint32_t GetFormat() const { return format; }
  int32_t GetSpare() const { return spare; }
  const Colour& GetColourKey() const { return colourKey; }
  int BytesPerPixel() const { return static_cast<int>(format & 0x1F); }
  int ColourFormat() const { return static_cast<int>((format >> 5) & 0x1F); }
  // True when the data holds checked coded rows (everything that draws,
  // converts or hit-tests needs them).
  bool HasCodedRows() const { return coded; }
  // True when the data can be taken as plain rows of one palette index a
  // pixel, as ground textures store them.
  bool HasPlainRows() const;

  // Converts the pixel data in place to another colour format, where a
  // conversion exists; otherwise the picture stays as it is.
  void SetFormat(int colourFormat);
  // True when (x, y) lies inside the picture in an opaque run.
  bool IsOpaqueAt(int x, int y) const;

  // Drawing (see BlitPicture for the rules and results).
  bool Blit(int x, int y, PixelBuffer* buffer, const Rect* clip) const;
  bool BlitEx(int x, int y, PixelBuffer* buffer, uint32_t mode, const Rect* clip) const;
  bool BlitScaled(int x, int y, PixelBuffer* buffer, float scale, const Rect* clip) const;
  // The scaled copy with the mirror and see-through bits of the mode word.
  bool BlitScaledEx(int x, int y, PixelBuffer* buffer, uint32_t mode, float scale,
                    const Rect* clip) const;
  int BlitSetup(int* x, int* y, PixelBuffer* buffer, const Rect* clip) const;

  // The picture as the dispatch takes it (rows null without coded rows).
  CodedPicture Coded() const;

 private:
  bool ReadSigned(ImageSource& source, Form form);
  bool ReadBody(ImageSource& source, Form form);
  void Release();
  void Reset();
  void SetColourFormat(int colourFormat);
  void RunConversion(const uint8_t* (*convert)(), int newFormat);
  void Compact(bool to4444);

  int32_t width = 0;
  int32_t height = 0;
  int32_t spare = 0;  // read with the header, not interpreted
  uint32_t format = 0;
  int32_t dataSize = 0;
  Colour colourKey{};
  Colour* palette = nullptr;  // owned, 256 entries
  uint8_t* data = nullptr;    // owned
  bool coded = false;
};
