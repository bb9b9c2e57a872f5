/*
 * Loads picture records, keeps their run-coded rows in memory, converts the pixels in place and
 * passes the rows on to the blitters. ReadSigned checks the signature where the form has one, and
 * ReadBody reads header, palette and rows. The coded flag records whether the rows passed
 * CheckCodedRows; conversion, hit testing and blitting all depend on it, because they walk the
 * rows by their run bytes without testing against dataSize.
 */
#include "graphics/resources/image.h"

#include <cstring>
#include <new>

#include "blit/vandrel.h"
#include "core/le_fields.h"
#include "graphics/resources/image_source.h"

namespace {

constexpr char kSignature[6] = {'Q', 'W', 'I', '9', '8', 'k'};
constexpr int kHeaderBytes = 24;
constexpr int kPaletteBytes = 1024;

// Bytes per pixel that each colour format stores; 0 for unknown formats.
int BytesForColourFormat(int colourFormat) {
  // ReadBody tests for the 0 separately: an unknown format whose header also claims 0 bytes per
  // pixel would otherwise count as a match.
  switch (colourFormat) {
    case kColourPalette: return 1;
    case kColour555:
    case kColour565:
    case kColour4444: return 2;
    case kColourBgra32:
    case kColourRgba32: return 4;
    default: return 0;
  }
}

}  // namespace

Image::Image() { Reset(); }

Image::~Image() { Release(); }

// The picture owns both arrays. Nulling the pointers lets Release run again, as it does when Reset
// is followed by the destructor.
void Image::Release() {
  delete[] palette;
  palette = nullptr;
  delete[] data;
  data = nullptr;
  coded = false;
}

void Image::Reset() {
  Release();
  width = 0;
  height = 0;
  spare = 0;
  format = 0;
  dataSize = 0;
  colourKey = Colour{};
  colourKey.alpha = 255;
}

bool Image::HasPlainRows() const {
  // Checks only that enough bytes are present, with a 64-bit product so that large sides cannot
  // overflow; the coded flag is not consulted.
  return data && ColourFormat() == kColourPalette && BytesPerPixel() == 1 &&
         int64_t{dataSize} >= int64_t{width} * height;
}

bool Image::ReadSigned(ImageSource& source, Form form) {
  if (form != Form::kRaw) {
    char signature[6];
    if (!source.Read(signature, sizeof signature)) return false;
    if (std::memcmp(signature, kSignature, sizeof signature) != 0) return false;
  }
  return ReadBody(source, form);
}

// The members are filled in at the very end, so a failed read leaves the picture as Reset made it.
bool Image::ReadBody(ImageSource& source, Form form) {
  Reset();
  uint8_t header[kHeaderBytes];
  if (!source.Read(header, kHeaderBytes)) return false;
  const int32_t w = le::GetI32(header), h = le::GetI32(header + 4), s = le::GetI32(header + 8);
  // The low five bits hold the bytes per pixel and the next five the colour format: 0x42 means 2
  // bytes and format 2.
  const uint32_t f = static_cast<uint32_t>(le::GetI32(header + 12));
  const int32_t size = le::GetI32(header + 16);
  const int bytesPerPixel = static_cast<int>(f & 0x1F);
  const int colourFormat = static_cast<int>((f >> 5) & 0x1F);
  // A refused header still has its record consumed when its sizes allow,
  // so a reader of several records in a row (animations) stays aligned.
  const bool headerOk = w >= 0 && h >= 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
                        BytesForColourFormat(colourFormat) != 0 &&
                        bytesPerPixel == BytesForColourFormat(colourFormat);

  Colour* newPalette = nullptr;
  if (colourFormat == kColourPalette && form != Form::kRaw) {
    if (source.Remaining() < kPaletteBytes) return false;
    // An unwanted palette, or one under a refused header, is skipped so that the row data is still
    // found at the right place.
    if (form == Form::kWithPalette && headerOk) {
      uint8_t bytes[kPaletteBytes];
      if (!source.Read(bytes, kPaletteBytes)) return false;
      newPalette = new (std::nothrow) Colour[256];
      if (!newPalette) return false;
      for (int i = 0; i < 256; ++i) {
        newPalette[i].red = bytes[4 * i];
        newPalette[i].green = bytes[4 * i + 1];
        newPalette[i].blue = bytes[4 * i + 2];
        newPalette[i].alpha = bytes[4 * i + 3];
      }
    } else if (!source.Skip(kPaletteBytes)) {
      return false;
    }
  }

  // The size comes from the file: never allocate more than the file still
  // holds.
  if (size < 0 || size > source.Remaining()) {
    delete[] newPalette;
    return false;
  }
  if (!headerOk) {
    source.Skip(static_cast<size_t>(size));
    return false;
  }
  auto* newData = new (std::nothrow) uint8_t[size > 0 ? static_cast<size_t>(size) : 1];
  if (!newData || (size > 0 && !source.Read(newData, static_cast<size_t>(size)))) {
    delete[] newPalette;
    delete[] newData;
    return false;
  }
  // The later row walks have no bounds checks of their own, so rows must pass here before coded
  // may be set.
  const bool rowsOk = CheckCodedRows(newData, static_cast<size_t>(size), w, h, bytesPerPixel);
  // Ground textures keep plain rows of palette indexes in the same record;
  // they load but never reach a blitter.
  const bool plainOk =
      form == Form::kWithPalette && colourFormat == kColourPalette && int64_t{size} >= int64_t{w} * h;
  if (!rowsOk && !plainOk) {
    delete[] newPalette;
    delete[] newData;
    return false;
  }

  width = w;
  height = h;
  spare = s;
  format = f;
  dataSize = size;
  colourKey.red = header[20];
  colourKey.green = header[21];
  colourKey.blue = header[22];
  colourKey.alpha = header[23];
  palette = newPalette;
  data = newData;
  coded = rowsOk;
  return true;
}

bool Image::ReadFromMemory(const uint8_t* bytes, size_t size, Form form, size_t* used) {
  MemoryImageSource source(bytes, size);
  const bool ok = ReadSigned(source, form);
  // The count is reported on failure too, so it tells how far the read got.
  if (used) *used = source.Consumed();
  return ok;
}

// Replaces bits 5 to 9 only. The bytes per pixel stay as they were, so this suits conversions that
// keep the pixel size.
void Image::SetColourFormat(int colourFormat) {
  format = (format & ~(0x1Fu << 5)) | (static_cast<uint32_t>(colourFormat) & 0x1F) << 5;
}

// The conversion takes no arguments and finds its input in the g_blt_ variables, so all of them
// must be set before the call.
void Image::RunConversion(const uint8_t* (*convert)(), int newFormat) {
  g_blt_source = data;
  g_blt_dest = data;  // stepped by g_blt_incr, never written through
  g_blt_incr = 0;
  g_blt_height = height;
  g_blt_top = 0;
  g_blt_left = 0;
  g_blt_width = width;
  convert();
  SetColourFormat(newFormat);
}

// Shrinks 4-byte pixels to 2 bytes inside the same buffer. That works front to back because the
// write position never gets ahead of the read position. Each row is a series of run bytes ended by
// 0.
void Image::Compact(bool to4444) {
  size_t in = 0, out = 0;
  for (int32_t row = 0; row < height; ++row) {
    for (;;) {
      const uint8_t c = data[in++];
      data[out++] = c;
      if (c == 0) break;
      // A run with the high bit set is see-through and has no pixel bytes to convert.
      if (c & 0x80) continue;
      for (int i = 0; i < c; ++i, in += 4, out += 2) {
        // All four bytes are fetched before the write, which can land on the same pixel. For 565,
        // the bytes 255, 128, 64 give 8 << 11 | 32 << 5 | 31, which is 0x441F.
        const uint32_t b0 = data[in], b1 = data[in + 1], b2 = data[in + 2], b3 = data[in + 3];
        const uint32_t v = to4444 ? (b3 >> 4) << 12 | (b2 >> 4) << 8 | (b1 >> 4) << 4 | (b0 >> 4)
                                  : (b2 >> 3) << 11 | (b1 >> 2) << 5 | (b0 >> 3);
        data[out] = static_cast<uint8_t>(v);
        data[out + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
  // The buffer keeps its old allocation; only the used size drops.
  dataSize = static_cast<int32_t>(out);
  format = (format & ~0x3FFu) | (to4444 ? 0x62u : 0x42u);
}

// Works in two steps: 555 and RGBA pictures are first brought to 565 and BGRA, then taken on to
// the target. A pair with no second step stops there, so a 555 picture asked for BGRA ends as 565.
// Nothing here widens 16-bit pixels to 32.
void Image::SetFormat(int target) {
  if (!coded) return;
  if (ColourFormat() == target) return;
  if (ColourFormat() == kColour555) RunConversion(&Convert15To16BitAsm, kColour565);
  else if (ColourFormat() == kColourRgba32) RunConversion(&Convert32ToBGRAsm, kColourBgra32);
  if (ColourFormat() == target) return;
  switch (target) {
    case kColour555:
      if (ColourFormat() == kColourBgra32) Compact(false);
      // Also picks up the result of the line above, so BGRA reaches 555 by way of 565.
      if (ColourFormat() == kColour565) RunConversion(&Convert16To15BitAsm, kColour555);
      break;
    case kColour565:
      if (ColourFormat() == kColourBgra32) Compact(false);
      break;
    case kColour4444:
      if (ColourFormat() == kColourBgra32) Compact(true);
      break;
    case kColourRgba32:
      if (ColourFormat() == kColourBgra32) RunConversion(&Convert32ToBGRAsm, kColourRgba32);
      break;
    default: break;
  }
}

bool Image::IsOpaqueAt(int x, int y) const {
  if (!coded || x < 0 || y < 0 || x >= width || y >= height) return false;
  const int bytes = BytesPerPixel();
  const uint8_t* p = data;
  // Rows differ in length, so the start of row y is found by stepping over the rows above it.
  if (y > 0) {
    p = bytes == 1 ? ClipTop8Bit(p, y) : bytes == 2 ? ClipTop16Bit(p, y) : ClipTop32Bit(p, y);
  }
  int64_t start = 0;
  for (;;) {
    const uint8_t c = *p++;
    if (c == 0) return false;
    const int n = c & 0x7F;
    // With runs 0x83 and 0x02, columns 0 to 2 are see-through and 3 to 4 opaque: for x = 3 the
    // first run ends at 3, and the second covers it.
    if (x < start + n) return (c & 0x80) == 0;
    start += n;
    if (!(c & 0x80)) p += static_cast<size_t>(n) * bytes;
  }
}

// Lends the row pointer without copying, so the result must not outlive the next Release or read.
// Pictures whose rows are not coded give null rows.
CodedPicture Image::Coded() const {
  CodedPicture p;
  p.rows = coded ? data : nullptr;
  p.width = width;
  p.height = height;
  p.bytesPerPixel = BytesPerPixel();
  p.colourFormat = ColourFormat();
  return p;
}

bool Image::Blit(int x, int y, PixelBuffer* buffer, const Rect* clip) const {
  return BlitPicture(Coded(), x, y, buffer, 0, clip);
}

bool Image::BlitEx(int x, int y, PixelBuffer* buffer, uint32_t mode, const Rect* clip) const {
  return BlitPicture(Coded(), x, y, buffer, mode, clip);
}

bool Image::BlitScaled(int x, int y, PixelBuffer* buffer, float scale, const Rect* clip) const {
  return BlitPictureScaled(Coded(), x, y, buffer, 0, scale, clip);
}

bool Image::BlitScaledEx(int x, int y, PixelBuffer* buffer, uint32_t mode, float scale,
                         const Rect* clip) const {
  return BlitPictureScaled(Coded(), x, y, buffer, mode, scale, clip);
}

int Image::BlitSetup(int* x, int* y, PixelBuffer* buffer, const Rect* clip) const {
  if (!buffer || !coded) return kBlitHidden;
  // The leading colons select the free function; without them the name would find this member.
  return ::BlitSetup(Coded(), x, y, *buffer, clip);
}
