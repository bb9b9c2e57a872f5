// Drawing run-length coded pictures into pixel buffers: clipping, choosing the
// blitter library export for the depth, mirror, clip and see-through share,
// and setting its operands. Also the check that coded rows are well formed,
// which every loader runs before a picture can reach a blitter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"
#include "graphics/pixel_buffer.h"

// A coded picture as the dispatch sees it. `rows` must hold `height` rows
// that passed CheckCodedRows for `width` and `bytesPerPixel`.
struct CodedPicture {
  const uint8_t* rows = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;  // 1, 2 or 4
  int32_t colourFormat = 0;   // 1 picks the 5-5-5 see-through masks
};

// Pictures are at most this many pixels wide and high, so positions plus
// sizes stay far from int32 limits.
constexpr int32_t kMaxPictureSide = 1 << 16;

// True when `size` bytes at `data` hold `height` coded rows whose runs add up
// to exactly `width` pixels each, every row ends with its 0 byte and no run
// reads past the bytes. `used` (when given) receives the bytes the rows take.
bool CheckCodedRows(const uint8_t* data, size_t size, int32_t width, int32_t height,
                    int32_t bytesPerPixel, size_t* used = nullptr);

// Results of BlitSetup.
constexpr int kBlitHidden = 0;          // nothing visible
constexpr int kBlitColumnsClipped = 1;  // columns cut: a clipped export
constexpr int kBlitRowsClipped = 2;     // at most rows cut

// The clipping shared by every path. Sets g_blt_height, g_blt_width, g_blt_top
// and g_blt_left, moves *y down to the first visible row; x never changes.
// The clip (null: the whole buffer) is always kept inside the buffer.
int BlitSetup(const CodedPicture& picture, int* x, int* y, const PixelBuffer& buffer,
              const Rect* clip);

// Draws with the mode word: bit 0 forces the clipped export (same picture),
// bit 1 mirrors, bits 2-3 give 25, 50 or 75 % see-through. False for a depth
// without exports, a picture whose pixel size is not the buffer's, see-through
// on 8 bits and modes above 15; true otherwise, also when nothing shows.
bool BlitPicture(const CodedPicture& picture, int x, int y, PixelBuffer* buffer, uint32_t mode,
                 const Rect* clip);

// Nearest-neighbour scaled copy of a 2-byte picture into a 15- or 16-bit
// buffer, with the same mirror and see-through bits (bit 0 has no meaning).
// False for other depths or pixel sizes and modes above 15; true otherwise.
bool BlitPictureScaled(const CodedPicture& picture, int x, int y, PixelBuffer* buffer,
                       uint32_t mode, float scale, const Rect* clip);

// One blitter library export.
struct BlitExport {
  const char* name;
  const uint8_t* (*function)();
};

// The export that draws row `index` (clip + 2 x mirror + 4 x see-through
// level) of the blitter table into a buffer of `bitsPerPixel`, for a picture
// of `colourFormat`; null when there is none.
const BlitExport* SelectBlitExport(int bitsPerPixel, uint32_t index, int32_t colourFormat);

// Called with each export just before the dispatch calls it, with the
// operands set. For diagnostics and tests; null (the default) for none.
using BlitObserver = void (*)(const BlitExport& chosen);
void SetBlitObserver(BlitObserver observer);
