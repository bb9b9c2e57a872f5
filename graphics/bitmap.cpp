/*
 * Allocates, clears, rescales and releases the zeroed pixel block of a bitmap. Create and Resize
 * both get their sizes from LayoutFor before they change any field, so a refused size or code
 * leaves the object as it was. Resize also keeps the old block until the new one is filled, while
 * Create drops it before allocating.
 */
#include "graphics/bitmap.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

struct Layout {
  int bits = 0;
  int pitch = 0;
  size_t bytes = 0;
};

// The memory layout of a bitmap; false for a refused code or a size whose
// bytes do not fit an int32.
bool LayoutFor(int width, int height, int formatCode, Layout* out) {
  const int bits = Bitmap::BitsForCode(formatCode);
  if (bits == 0 || width < 0 || height < 0) return false;
  // Rounds up to whole bytes, so the 1-, 2- and 4-bit codes take one byte per pixel here.
  const int64_t bytesPerPixel = (bits + 7) / 8;
  // Rows are padded to a multiple of 8 bytes: 5 pixels of 3 bytes take 15, and 22 with its low
  // three bits cleared gives a pitch of 16.
  const int64_t pitch = (bytesPerPixel * width + 7) & ~int64_t{7};
  const int64_t total = pitch * height;
  if (pitch > std::numeric_limits<int32_t>::max() || total > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out->bits = bits;
  out->pitch = static_cast<int>(pitch);
  out->bytes = static_cast<size_t>(total);
  return true;
}

}  // namespace

Bitmap::Bitmap(int width, int height, int formatCode) { Create(width, height, formatCode); }

Bitmap::~Bitmap() { Free(); }

int Bitmap::BitsForCode(int formatCode) {
  switch (formatCode) {
    case kFormat1Bit: return 1;
    case kFormat2Bit: return 2;
    case kFormat4Bit: return 4;
    case kFormatPalette8:
    case kFormatGrey8: return 8;
    case kFormat555:
    case kFormat565: return 16;
    case kFormatRgb24:
    case kFormatBgr24: return 24;
    case kFormatXrgb32:
    case kFormatXbgr32: return 32;
    default: return 0;
  }
}

bool Bitmap::Create(int newWidth, int newHeight, int code) {
  Layout layout;
  if (!LayoutFor(newWidth, newHeight, code, &layout)) return false;
  delete[] pixels;
  pixels = nullptr;
  bitsPerPixel = layout.bits;
  formatCode = code;
  width = newWidth;
  height = newHeight;
  pitch = layout.pitch;
  // An empty bitmap still gets one byte, so null here means only that the allocation failed; the
  // size fields are already set by then.
  pixels = new (std::nothrow) uint8_t[layout.bytes == 0 ? 1 : layout.bytes]();
  return pixels != nullptr;
}

void Bitmap::Clear() {
  if (pixels && pitch > 0 && height > 0) {
    std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height));
  }
}

void Bitmap::Free() {
  delete[] pixels;
  pixels = nullptr;
  bitsPerPixel = 0;
  formatCode = 0;
  width = 0;
  height = 0;
  pitch = 0;
  // The palette pointer is only dropped; the table it points to is not deleted here.
  palette = nullptr;
}

void Bitmap::Resize(int newWidth, int newHeight) {
  if (newWidth == width && newHeight == height) return;
  if (!pixels) return;
  Layout layout;
  if (!LayoutFor(newWidth, newHeight, formatCode, &layout)) return;
  auto* fresh = new (std::nothrow) uint8_t[layout.bytes == 0 ? 1 : layout.bytes]();
  if (!fresh) return;

  const int bytesPerPixel = (bitsPerPixel + 7) / 8;
  const int oldWidth = width, oldHeight = height, oldPitch = pitch;
  // Two error accumulators step through the source rows and pixels; the
  // counts of produced rows and pixels also bound the writes.
  int v = 0, destRow = 0;
  for (int srcRow = 0; srcRow < oldHeight && destRow < newHeight;) {
    if (v < newHeight) {
      const uint8_t* src = pixels + static_cast<size_t>(oldPitch) * srcRow;
      uint8_t* dst = fresh + static_cast<size_t>(layout.pitch) * destRow;
      int u = 0, destCol = 0;
      for (int srcCol = 0; srcCol < oldWidth && destCol < newWidth; ++srcCol) {
        // Going from 2 to 4 columns, u runs 0, 2, 4 and each source pixel is written twice; from 4
        // to 2, source columns 0 and 2 are written and the others skipped.
        for (; u < newWidth && destCol < newWidth; u += oldWidth, ++destCol) {
          std::memcpy(dst + static_cast<size_t>(destCol) * bytesPerPixel,
                      src + static_cast<size_t>(srcCol) * bytesPerPixel,
                      static_cast<size_t>(bytesPerPixel));
        }
        u -= newWidth;
      }
      ++destRow;
      v += oldHeight;
    } else {
      v -= newHeight;
      ++srcRow;
    }
  }
  delete[] pixels;
  pixels = fresh;
  width = newWidth;
  height = newHeight;
  pitch = layout.pitch;
  bitsPerPixel = layout.bits;
}
