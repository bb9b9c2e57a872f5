// PixelBuffer: the description of one block of pixels that everything draws
// into (a locked back buffer or a bitmap's memory), and the software drawing
// primitives on it.
#pragma once

#include <cstdint>

#include "core/geometry.h"

// Pixel-format codes. A buffer's code tells how its native pixel values map to
// colours; the video driver, bitmaps, image caches and tile sets share them.
constexpr int32_t kFormatUnknown = 0;
constexpr int32_t kFormat1Bit = 1;      // memory bitmaps only
constexpr int32_t kFormat2Bit = 2;      // memory bitmaps only
constexpr int32_t kFormat4Bit = 3;      // memory bitmaps only
constexpr int32_t kFormatPalette8 = 4;  // index into the buffer's palette
constexpr int32_t kFormatGrey8 = 5;     // 8 bits without palette, memory bitmaps only
constexpr int32_t kFormat4444 = 6;      // 16-bit 4-4-4-4
constexpr int32_t kFormat555 = 7;       // 16-bit, red 10-14, green 5-9, blue 0-4
constexpr int32_t kFormat565 = 8;       // 16-bit, red 11-15, green 5-10, blue 0-4
constexpr int32_t kFormatRgb24 = 9;     // 24-bit, red in bits 16-23
constexpr int32_t kFormatBgr24 = 10;    // 24-bit, red in bits 0-7
constexpr int32_t kFormatXrgb32 = 11;   // 32-bit, red in bits 16-23
constexpr int32_t kFormatXbgr32 = 12;   // 32-bit, red in bits 0-7

// The drawing mode word: bit 1 mirrors (image drawing only), bits 2-3 give how
// much of the background shows through.
constexpr uint32_t kModeMirror = 2;
constexpr uint32_t kModeTrans25 = 4;
constexpr uint32_t kModeTrans50 = 8;
constexpr uint32_t kModeTrans75 = 12;
constexpr uint32_t kModeTransMask = 12;

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer&) = default;
  PixelBuffer& operator=(const PixelBuffer&) = default;
  virtual ~PixelBuffer();

  uint8_t* pixels = nullptr;  // first byte of the top row; not owned
  int32_t bitsPerPixel = 0;
  int32_t height = 0;
  int32_t width = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  int32_t formatCode = kFormatUnknown;
  Colour* palette = nullptr;  // 256 entries, code 4 only; not owned

  // Bytes a drawn pixel takes at this depth (15 counts as 16), 0 for depths
  // the drawing code does not handle.
  int BytesPerPixel() const;
  // Address of pixel (x, y); the caller keeps (x, y) inside the buffer.
  uint8_t* PixelAddress(int x, int y) const;

  // Native pixel value of a colour (alpha ignored).
  uint32_t ColorToPixel(const Colour& c) const;
  // Colour of the native pixel at `pixel`.
  void PixelToColor(const void* pixel, Colour* out) const;
  // Colour at (x, y); black for a position outside the buffer.
  void GetPixelColor(int x, int y, Colour* out) const;

  // Copies this buffer into `dest` with its top-left corner at (x, y), clipped
  // to dest and `clip`. Buffers of another format are converted pixel by
  // pixel. Always true.
  bool CopyTo(int x, int y, PixelBuffer& dest, const Rect* clip) const;
  // Prints `area` of this buffer as one page named `docName` (a quarter turn
  // when `rotate`). False when there is no printer. Lives in the printing
  // library (wt_print), which callers that print link.
  bool Print(const Rect& area, const char* docName, bool rotate) const;

  // Writes one native pixel at `dst`, blended by mode & 12.
  void BlendPixel(void* dst, uint32_t pixel, uint32_t mode);
  // Row y from x1 to x2, both included, in either order.
  void HLine(int x1, int x2, int y, uint32_t pixel, const Rect* clip, uint32_t mode);
  // Column x from y1 to y2, both included, in either order.
  void VLine(int y1, int y2, int x, uint32_t pixel, const Rect* clip, uint32_t mode);
  // One-pixel outline inside r.
  void FrameRect(const Rect& r, uint32_t pixel, const Rect* clip, uint32_t mode);
  void FillRect(const Rect& r, uint32_t pixel, const Rect* clip);
  void FillRectTranslucent(const Rect& r, uint32_t pixel, const Rect* clip, uint32_t mode);

  // Span fillers: `rows` rows of `count` pixels from `first`, adding `incr`
  // bytes after each row.
  static void FillSpans8(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans16(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans565Trans25(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans565Trans50(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans565Trans75(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans555Trans25(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans555Trans50(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans555Trans75(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans32(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans32Trans25(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans32Trans50(uint8_t* first, int incr, int count, int rows, uint32_t pixel);
  static void FillSpans32Trans75(uint8_t* first, int incr, int count, int rows, uint32_t pixel);

  // The nearest-palette-index look-up remembers its last two answers. They are
  // tied to the palette they were found in; a driver that rewrites a palette
  // in place calls this so no answer from the old colours survives.
  static void ForgetPaletteMatches();

 private:
  // The buffer's rectangle (0, 0, width, height) cut to `clip`.
  Rect Bounds(const Rect* clip) const;
  uint8_t NearestPaletteIndex(const Colour& c) const;
};
