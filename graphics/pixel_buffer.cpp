/*
 * Converts between colours and pixel values, copies one buffer into another, and draws lines,
 * frames and filled rectangles. Public drawing calls first cut their shape to the buffer and the
 * optional clip, then work on raw addresses. Lines go pixel by pixel through BlendPixel, while
 * fills run the span loops, which handle several pixels per 64-bit word. CopyTo moves raw bytes
 * between equal layouts and otherwise converts each pixel through a Colour. Palette searches share
 * a file-wide memory of two results, which has to be cleared with ForgetPaletteMatches when
 * palette entries change in place.
 */
#include "graphics/pixel_buffer.h"

#include <algorithm>
#include <cstring>

#include "graphics/blend.h"

using blend::Load16;
using blend::Load24;
using blend::Load32;
using blend::Store16;
using blend::Store24;
using blend::Store32;

namespace {

Colour MakeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Colour c{};
  c.red = r;
  c.green = g;
  c.blue = b;
  c.alpha = a;
  return c;
}

// Bytes of one pixel value of a colour-carrying code; 0 for codes whose
// pixels have no colour meaning.
int CodeBytes(int32_t code) {
  switch (code) {
    case kFormatPalette8: return 1;
    case kFormat555:
    case kFormat565: return 2;
    case kFormatRgb24:
    case kFormatBgr24: return 3;
    case kFormatXrgb32:
    case kFormatXbgr32: return 4;
    default: return 0;
  }
}

// The last two colours matched against a palette, and where they were found.
struct PaletteMatch {
  // Compared by address only, so a change to the entries behind it goes unnoticed by the match.
  const Colour* palette = nullptr;
  // Tells an unused entry from a remembered one, since its zero colour and index are legal values
  // too.
  bool valid = false;
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t index = 0;
};
// Newest result first, then the one before it; both are shared by every PixelBuffer.
PaletteMatch g_last_match;
PaletteMatch g_previous_match;

// Alpha takes no part, just as it takes no part in the palette search itself.
bool Matches(const PaletteMatch& m, const Colour* palette, const Colour& c) {
  return m.valid && m.palette == palette && m.red == c.red && m.green == c.green &&
         m.blue == c.blue;
}

// Fills rows of 16-bit pixels, four at a time in 64-bit words where it can.
// `op` maps a word of background pixels to the new word; every pixel lane is
// independent, so the wide and the single-pixel forms give the same bytes.
template <typename Op>
void Spans16(uint8_t* first, int incr, int count, int rows, Op op) {
  if (count <= 0) return;
  for (int row = 0; row < rows; ++row) {
    uint8_t* p = first;
    int n = count;
    // A row of 6 pixels takes one 8-byte word here and leaves two pixels for the loop below. The
    // memcpy calls let a row start at an address that is not a multiple of 8.
    for (; n >= 4; n -= 4, p += 8) {
      uint64_t d;
      std::memcpy(&d, p, 8);
      d = op(d);
      std::memcpy(p, &d, 8);
    }
    // The op still works on 64 bits, but the background fills only the lowest lane and Store16
    // drops whatever the constants put in the upper ones.
    for (; n > 0; --n, p += 2) Store16(p, static_cast<uint32_t>(op(Load16(p))));
    // p now stands just past the row's last pixel, so incr is the gap from there to the next row,
    // not the pitch.
    first = p + incr;
  }
}

// The 32-bit counterpart of Spans16: two pixels per word, so at most one is left over at the end
// of a row.
template <typename Op>
void Spans32(uint8_t* first, int incr, int count, int rows, Op op) {
  if (count <= 0) return;
  for (int row = 0; row < rows; ++row) {
    uint8_t* p = first;
    int n = count;
    for (; n >= 2; n -= 2, p += 8) {
      uint64_t d;
      std::memcpy(&d, p, 8);
      d = op(d);
      std::memcpy(p, &d, 8);
    }
    if (n > 0) {
      Store32(p, static_cast<uint32_t>(op(Load32(p))));
      p += 4;
    }
    first = p + incr;
  }
}

// Repeats a pixel in all four lanes: 0x1234 becomes 0x1234123412341234. Bits above the low 16 are
// cut first, or the multiplication would add them into the neighbouring lanes.
constexpr uint64_t Lanes16(uint32_t v) { return (v & 0xFFFFull) * 0x0001000100010001ull; }
constexpr uint64_t Lanes32(uint32_t v) { return uint64_t{v} * 0x0000000100000001ull; }

// Applies the blend formulas to four pixels at once. The part that depends only on the fill pixel
// is computed once as c, leaving the background part for each word. The level is 4, 8 or 12; any
// other value draws nothing.
void Trans16(uint8_t* first, int incr, int count, int rows, uint32_t pixel, uint32_t level,
             uint32_t q32, uint32_t h32) {
  const uint64_t s = Lanes16(pixel), q = Lanes16(q32), h = Lanes16(h32);
  switch (level) {
    case 4: {
      // The shift pushes low bits of one lane into the top of the lane below, and q clears them
      // together with the bits that cross channels. With 5-6-5 masks, 0xFFFF over black gives
      // 0xFFFF - 0x39E7 = 0xC618, which is red 24, green 48, blue 24.
      const uint64_t c = s - ((s >> 2) & q);
      Spans16(first, incr, count, rows, [=](uint64_t d) { return c + ((d >> 2) & q); });
      break;
    }
    case 8: {
      // Both halves are rounded down before they are added, so a channel cannot overflow: 0xF800
      // over black gives 0x7800, red 31 becoming 15.
      const uint64_t c = (s >> 1) & h;
      Spans16(first, incr, count, rows, [=](uint64_t d) { return c + ((d >> 1) & h); });
      break;
    }
    case 12: {
      // Here the background keeps its larger share: 0xFFFF over black leaves just 0x39E7, which is
      // red 7, green 15, blue 7.
      const uint64_t c = (s >> 2) & q;
      Spans16(first, incr, count, rows, [=](uint64_t d) { return d - ((d >> 2) & q) + c; });
      break;
    }
    default: break;
  }
}

// Same scheme as Trans16 with two lanes. The masks cover all four bytes, so the top byte is
// blended like a colour channel.
void Trans32(uint8_t* first, int incr, int count, int rows, uint32_t pixel, uint32_t level) {
  const uint64_t s = Lanes32(pixel), q = Lanes32(blend::kQuarter32), h = Lanes32(blend::kHalf32);
  switch (level) {
    case 4: {
      const uint64_t c = s - ((s >> 2) & q);
      Spans32(first, incr, count, rows, [=](uint64_t d) { return c + ((d >> 2) & q); });
      break;
    }
    case 8: {
      const uint64_t c = (s >> 1) & h;
      Spans32(first, incr, count, rows, [=](uint64_t d) { return c + ((d >> 1) & h); });
      break;
    }
    case 12: {
      const uint64_t c = (s >> 2) & q;
      Spans32(first, incr, count, rows, [=](uint64_t d) { return d - ((d >> 2) & q) + c; });
      break;
    }
    default: break;
  }
}

// A pointer `offset` bytes from `base`, formed without pointer arithmetic on
// an address that may lie outside the block until it is used.
inline uint8_t* Offset(uint8_t* base, int64_t offset) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base) +
                                    static_cast<uintptr_t>(offset));
}

}  // namespace

PixelBuffer::~PixelBuffer() = default;

int PixelBuffer::BytesPerPixel() const {
  switch (bitsPerPixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

// Does no range check, so callers have to clip or test the coordinates first. The products are
// widened to 64 bits before multiplying; at 24 bits, x = 3 lies 9 bytes into the row.
uint8_t* PixelBuffer::PixelAddress(int x, int y) const {
  return Offset(pixels, int64_t{pitch} * y + int64_t{bitsPerPixel} * x / 8);
}

// The right and bottom edges are exclusive, so callers take right - left as the pixel count. A
// null clip means the whole buffer.
Rect PixelBuffer::Bounds(const Rect* clip) const {
  Rect r{};
  r.left = 0;
  r.top = 0;
  r.right = width;
  r.bottom = height;
  if (clip) r.ClipTo(*clip);
  return r;
}

// Needed after palette entries are edited, or when a new palette may sit at the address of an old
// one, because matches are recognised by that address.
void PixelBuffer::ForgetPaletteMatches() {
  g_last_match = PaletteMatch{};
  g_previous_match = PaletteMatch{};
}

uint8_t PixelBuffer::NearestPaletteIndex(const Colour& c) const {
  if (!palette) return 255;
  // A hit on either remembered colour skips the 256-entry search, which pays off when neighbouring
  // pixels repeat one or two colours.
  if (Matches(g_last_match, palette, c)) return g_last_match.index;
  if (Matches(g_previous_match, palette, c)) return g_previous_match.index;
  // Pure black and white map to 0 and 255 without a look at the palette, whatever those entries
  // hold. They return before the result is stored, so they never push out a remembered match.
  if (c.red == 0 && c.green == 0 && c.blue == 0) return 0;
  if (c.red == 255 && c.green == 255 && c.blue == 255) return 255;
  // Squared distance over red, green and blue: (10, 20, 30) against (13, 16, 30) gives 9 + 16 + 0
  // = 25. The largest sum is 195075, well within an int.
  auto distance = [&](const Colour& e) {
    int dr = int{e.red} - c.red, dg = int{e.green} - c.green, db = int{e.blue} - c.blue;
    return dr * dr + dg * dg + db * db;
  };
  int best = 0;
  int bestDistance = distance(palette[0]);
  // Stops at an exact match. The strict comparison below keeps the lowest index when several
  // entries are equally near.
  for (int i = 1; i < 256 && bestDistance > 0; ++i) {
    int d = distance(palette[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  // The older result has to be saved before the fields of g_last_match are overwritten.
  g_previous_match = g_last_match;
  g_last_match.palette = palette;
  g_last_match.valid = true;
  g_last_match.red = c.red;
  g_last_match.green = c.green;
  g_last_match.blue = c.blue;
  g_last_match.index = static_cast<uint8_t>(best);
  return static_cast<uint8_t>(best);
}

// Keeps the top bits of each channel and drops alpha. Red 255, green 128, blue 0 becomes 0xFC00 as
// 5-6-5 and 0x7E00 as 5-5-5. Codes without a colour meaning give 0.
uint32_t PixelBuffer::ColorToPixel(const Colour& c) const {
  const uint32_t r = c.red, g = c.green, b = c.blue;
  switch (formatCode) {
    case kFormat555: return (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
    case kFormat565: return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    case kFormatRgb24:
    case kFormatXrgb32: return r << 16 | g << 8 | b;
    case kFormatBgr24:
    case kFormatXbgr32: return b << 16 | g << 8 | r;
    case kFormatPalette8: return NearestPaletteIndex(c);
    default: return 0;
  }
}

// Reads as many bytes as the format code needs without checking the depth, so GetPixelColor and
// CopyTo compare the two beforehand. Codes not handled here give opaque black.
void PixelBuffer::PixelToColor(const void* pixel, Colour* out) const {
  *out = MakeColour(0, 0, 0, 255);
  switch (formatCode) {
    case kFormatPalette8:
      // Without a palette there is no colour to give: stay black.
      if (palette) *out = palette[*static_cast<const uint8_t*>(pixel)];
      break;
    // Channels are shifted up with zero low bits, so a full 31 reads back as 248, not 255. 0x7E00
    // gives (248, 128, 0), which ColorToPixel turns into 0x7E00 again.
    case kFormat555: {
      uint32_t p = Load16(pixel);
      out->red = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
      out->green = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
      out->blue = static_cast<uint8_t>((p & 0x1F) << 3);
      break;
    }
    case kFormat565: {
      uint32_t p = Load16(pixel);
      out->red = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
      out->green = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
      out->blue = static_cast<uint8_t>((p & 0x1F) << 3);
      break;
    }
    case kFormatRgb24:
    case kFormatBgr24: {
      uint32_t p = Load24(pixel);
      // Load24 takes the first byte in memory as the lowest, so an Rgb24 pixel stores blue first
      // and a Bgr24 pixel stores red first.
      uint8_t hi = static_cast<uint8_t>(p >> 16), lo = static_cast<uint8_t>(p);
      out->red = formatCode == kFormatRgb24 ? hi : lo;
      out->green = static_cast<uint8_t>(p >> 8);
      out->blue = formatCode == kFormatRgb24 ? lo : hi;
      break;
    }
    case kFormatXrgb32:
    case kFormatXbgr32: {
      uint32_t p = Load32(pixel);
      uint8_t hi = static_cast<uint8_t>(p >> 16), lo = static_cast<uint8_t>(p);
      out->red = formatCode == kFormatXrgb32 ? hi : lo;
      out->green = static_cast<uint8_t>(p >> 8);
      out->blue = formatCode == kFormatXrgb32 ? lo : hi;
      // The top byte is taken as alpha, yet ColorToPixel writes 0 there, so alpha is kept by a raw
      // copy but lost in a conversion.
      out->alpha = static_cast<uint8_t>(p >> 24);
      break;
    }
    default: break;
  }
}

void PixelBuffer::GetPixelColor(int x, int y, Colour* out) const {
  *out = MakeColour(0, 0, 0, 255);
  // The output is already opaque black, so callers get a defined colour for positions outside the
  // buffer.
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return;
  // A code that needs more bytes than the buffer's pixels hold would read
  // past the last pixel.
  if (CodeBytes(formatCode) * 8 > bitsPerPixel) return;
  PixelToColor(PixelAddress(x, y), out);
}

// Places this buffer's top left corner at (x, y) in dest. The result is true on every path,
// including those where nothing is copied, so it does not tell whether pixels changed.
bool PixelBuffer::CopyTo(int x, int y, PixelBuffer& dest, const Rect* clip) const {
  if (!pixels || !dest.pixels) return true;
  // This buffer placed in dest, kept in 64 bits so far-off positions cannot
  // overflow.
  const int64_t aLeft = x, aTop = y;
  const int64_t aRight = aLeft + width, aBottom = aTop + height;
  Rect b = dest.Bounds(clip);
  if (b.right <= b.left || b.bottom <= b.top) return true;
  int64_t left = std::max<int64_t>(b.left, aLeft), top = std::max<int64_t>(b.top, aTop);
  int64_t right = std::min<int64_t>(b.right, aRight), bottom = std::min<int64_t>(b.bottom, aBottom);
  if (right <= left || bottom <= top) return true;

  // At equal depth, an unknown code on either side counts as a match and the bytes are copied
  // unchanged. Two palette buffers also copy bare indices, even if their palettes differ.
  const bool sameLayout = bitsPerPixel == dest.bitsPerPixel &&
                          (formatCode == dest.formatCode || formatCode == kFormatUnknown ||
                           dest.formatCode == kFormatUnknown);
  const int rows = static_cast<int>(bottom - top);
  const int cols = static_cast<int>(right - left);
  // The first visible source pixel: with x = -3, width 10 and a dest 5 wide, left is 0 and right
  // is 5, so sx is 3 and cols is 5.
  const int sx = static_cast<int>(left - aLeft), sy = static_cast<int>(top - aTop);
  if (sameLayout) {
    const size_t bytes = static_cast<size_t>(int64_t{cols} * bitsPerPixel / 8);
    for (int row = 0; row < rows; ++row) {
      std::memcpy(dest.PixelAddress(static_cast<int>(left), static_cast<int>(top) + row),
                  PixelAddress(sx, sy + row), bytes);
    }
    return true;
  }
  // Another layout: convert through colours. Only layouts whose pixel size
  // fits the buffer's depth take part, so no read or write leaves a row.
  const int sb = CodeBytes(formatCode), db = CodeBytes(dest.formatCode);
  if (sb == 0 || db == 0 || sb * 8 > bitsPerPixel || db * 8 > dest.bitsPerPixel) return true;
  // Steps follow the depth rather than the code, so a 3-byte code in a 32-bit buffer still
  // advances 4 bytes per pixel.
  const int sstep = bitsPerPixel / 8, dstep = dest.bitsPerPixel / 8;
  for (int row = 0; row < rows; ++row) {
    const uint8_t* s = PixelAddress(sx, sy + row);
    uint8_t* d = dest.PixelAddress(static_cast<int>(left), static_cast<int>(top) + row);
    for (int i = 0; i < cols; ++i, s += sstep, d += dstep) {
      Colour c;
      PixelToColor(s, &c);
      // For a palette destination this is a nearest-colour search, where the remembered matches
      // save work on runs of equal pixels.
      uint32_t v = dest.ColorToPixel(c);
      switch (db) {
        case 1: *d = static_cast<uint8_t>(v); break;
        case 2: Store16(d, v); break;
        case 3: Store24(d, v); break;
        default: Store32(d, v); break;
      }
    }
  }
  return true;
}

// The address has to be inside the buffer, as nothing is checked here. See-through works at 16 and
// 32 bits only; with a level set, 8- and 24-bit pixels stay untouched.
void PixelBuffer::BlendPixel(void* dst, uint32_t pixel, uint32_t mode) {
  const uint32_t level = mode & kModeTransMask;
  switch (bitsPerPixel) {
    case 8:
      if (level == 0) *static_cast<uint8_t*>(dst) = static_cast<uint8_t>(pixel);
      break;
    case 16: {
      if (level == 0) {
        Store16(dst, pixel);
        break;
      }
      const bool is555 = formatCode == kFormat555;
      const uint32_t q = is555 ? blend::kQuarter555 : blend::kQuarter565;
      const uint32_t h = is555 ? blend::kHalf555 : blend::kHalf565;
      Store16(dst, blend::Apply(level, pixel & 0xFFFF, Load16(dst), q, h, 0xFFFF));
      break;
    }
    case 24:
      if (level == 0) Store24(dst, pixel);
      break;
    case 32:
      // Level 0 needs no branch of its own, because Apply then returns the new pixel unchanged.
      Store32(dst, blend::Apply(level, pixel, Load32(dst), blend::kQuarter32, blend::kHalf32,
                                0xFFFFFFFF));
      break;
    default: break;
  }
}

namespace {

// The rows and columns lines may touch: the buffer, narrowed by the clip.
struct LineArea {
  // All four bounds are inclusive, unlike a Rect: a width of 10 gives lastCol 9, and a width of 0
  // gives -1, which Empty reports.
  int64_t firstCol, lastCol, firstRow, lastRow;
  bool Empty() const { return firstCol > lastCol || firstRow > lastRow; }
};

LineArea AreaOf(const PixelBuffer& b, const Rect* clip) {
  LineArea a{0, int64_t{b.width} - 1, 0, int64_t{b.height} - 1};
  if (clip) {
    // A clip starting left of the buffer is raised to column 0; one starting past the last column
    // leaves firstCol above lastCol, so the area is empty.
    a.firstCol = clip->left < 1 ? 0 : clip->left;
    a.lastCol = std::min<int64_t>(a.lastCol, int64_t{clip->right} - 1);
    a.firstRow = clip->top < 1 ? 0 : clip->top;
    a.lastRow = std::min<int64_t>(a.lastRow, int64_t{clip->bottom} - 1);
  }
  return a;
}

// Lists the depths BlendPixel can write; with others, lines draw nothing.
bool Drawable(const PixelBuffer& b) {
  return b.pixels && (b.bitsPerPixel == 8 || b.bitsPerPixel == 16 || b.bitsPerPixel == 24 ||
                      b.bitsPerPixel == 32);
}

// Both ends are inclusive and may come in either order. The 64-bit coordinates are narrowed to int
// only after they have been cut to the area.
void DrawHLine(PixelBuffer& b, int64_t x1, int64_t x2, int64_t y, uint32_t pixel,
               const Rect* clip, uint32_t mode) {
  if (!Drawable(b)) return;
  if (x1 > x2) std::swap(x1, x2);
  LineArea a = AreaOf(b, clip);
  if (a.Empty() || y < a.firstRow || y > a.lastRow || x2 < a.firstCol || x1 > a.lastCol) return;
  x1 = std::max(x1, a.firstCol);
  x2 = std::min(x2, a.lastCol);
  const int step = b.bitsPerPixel / 8;
  uint8_t* p = b.PixelAddress(static_cast<int>(x1), static_cast<int>(y));
  for (int64_t x = x1; x <= x2; ++x, p += step) b.BlendPixel(p, pixel, mode);
}

void DrawVLine(PixelBuffer& b, int64_t y1, int64_t y2, int64_t x, uint32_t pixel,
               const Rect* clip, uint32_t mode) {
  if (!Drawable(b)) return;
  if (y1 > y2) std::swap(y1, y2);
  LineArea a = AreaOf(b, clip);
  if (a.Empty() || x < a.firstCol || x > a.lastCol || y2 < a.firstRow || y1 > a.lastRow) return;
  y1 = std::max(y1, a.firstRow);
  y2 = std::min(y2, a.lastRow);
  for (int64_t y = y1; y <= y2; ++y) {
    b.BlendPixel(b.PixelAddress(static_cast<int>(x), static_cast<int>(y)), pixel, mode);
  }
}

}  // namespace

void PixelBuffer::HLine(int x1, int x2, int y, uint32_t pixel, const Rect* clip, uint32_t mode) {
  DrawHLine(*this, x1, x2, y, pixel, clip, mode);
}

void PixelBuffer::VLine(int y1, int y2, int x, uint32_t pixel, const Rect* clip, uint32_t mode) {
  DrawVLine(*this, y1, y2, x, pixel, clip, mode);
}

void PixelBuffer::FrameRect(const Rect& r, uint32_t pixel, const Rect* clip, uint32_t mode) {
  // Widened first, so that right - 1 and bottom - 2 cannot overflow at the int limits.
  const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  DrawHLine(*this, left, right - 1, top, pixel, clip, mode);
  DrawHLine(*this, left, right - 1, bottom - 1, pixel, clip, mode);
  // The sides leave out the rows already drawn, since a second see-through pass would change the
  // corners again. For a 4 by 4 frame at (0, 0), rows 0 and 3 cover columns 0 to 3 and the sides
  // cover rows 1 and 2.
  DrawVLine(*this, top + 1, bottom - 2, left, pixel, clip, mode);
  DrawVLine(*this, top + 1, bottom - 2, right - 1, pixel, clip, mode);
}

void PixelBuffer::FillRect(const Rect& r, uint32_t pixel, const Rect* clip) {
  if (!pixels) return;
  Rect t = Bounds(clip);
  if (!t.ClipTo(r)) return;
  const int b = bitsPerPixel / 8;
  const int count = t.right - t.left, rows = t.bottom - t.top;
  uint8_t* first = PixelAddress(t.left, t.top);
  // Bytes from the end of one filled row to the start of the next: a pitch of 64 with 10 pixels of
  // 2 bytes gives 44.
  const int incr = pitch - count * b;
  switch (bitsPerPixel) {
    case 8: FillSpans8(first, incr, count, rows, pixel); break;
    case 16: FillSpans16(first, incr, count, rows, pixel); break;
    case 32: FillSpans32(first, incr, count, rows, pixel); break;
    // Other depths, 24 bits among them, are left unfilled.
    default: break;
  }
}

void PixelBuffer::FillRectTranslucent(const Rect& r, uint32_t pixel, const Rect* clip,
                                      uint32_t mode) {
  const uint32_t level = mode & kModeTransMask;
  // Without a see-through level this is a plain fill, which also covers 8-bit buffers; the check
  // below would turn those away.
  if (level == 0) {
    FillRect(r, pixel, clip);
    return;
  }
  if (!pixels || (bitsPerPixel != 16 && bitsPerPixel != 32)) return;
  Rect t = Bounds(clip);
  if (!t.ClipTo(r)) return;
  const int b = bitsPerPixel / 8;
  const int count = t.right - t.left, rows = t.bottom - t.top;
  uint8_t* first = PixelAddress(t.left, t.top);
  const int incr = pitch - count * b;
  if (bitsPerPixel == 32) {
    Trans32(first, incr, count, rows, pixel, level);
  } else if (formatCode == kFormat555) {
    Trans16(first, incr, count, rows, pixel, level, blend::kQuarter555, blend::kHalf555);
  } else {
    Trans16(first, incr, count, rows, pixel, level, blend::kQuarter565, blend::kHalf565);
  }
}

// Like the other span functions, it trusts its arguments and does no clipping. Only the low byte
// of pixel is used, and count + incr together step one full row.
void PixelBuffer::FillSpans8(uint8_t* first, int incr, int count, int rows, uint32_t pixel) {
  if (count <= 0) return;
  for (int row = 0; row < rows; ++row) {
    std::memset(first, static_cast<uint8_t>(pixel), static_cast<size_t>(count));
    first += count + incr;
  }
}

void PixelBuffer::FillSpans16(uint8_t* first, int incr, int count, int rows, uint32_t pixel) {
  const uint64_t s = Lanes16(pixel);
  // The op ignores the background and returns the repeated pixel, so the blending loop doubles as
  // a solid fill.
  Spans16(first, incr, count, rows, [=](uint64_t) { return s; });
}

void PixelBuffer::FillSpans32(uint8_t* first, int incr, int count, int rows, uint32_t pixel) {
  const uint64_t s = Lanes32(pixel);
  Spans32(first, incr, count, rows, [=](uint64_t) { return s; });
}

// The number in these names is the share of background that shows through, so 25 passes level 4
// and the fill pixel dominates. The masks are fixed by the function, and the buffer's own format
// code is not consulted.
void PixelBuffer::FillSpans565Trans25(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 4, blend::kQuarter565, blend::kHalf565);
}
void PixelBuffer::FillSpans565Trans50(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 8, blend::kQuarter565, blend::kHalf565);
}
void PixelBuffer::FillSpans565Trans75(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 12, blend::kQuarter565, blend::kHalf565);
}
// The 5-5-5 forms differ from those above in their masks alone, since green has five bits here and
// the channel borders lie elsewhere.
void PixelBuffer::FillSpans555Trans25(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 4, blend::kQuarter555, blend::kHalf555);
}
void PixelBuffer::FillSpans555Trans50(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 8, blend::kQuarter555, blend::kHalf555);
}
void PixelBuffer::FillSpans555Trans75(uint8_t* first, int incr, int count, int rows,
                                      uint32_t pixel) {
  Trans16(first, incr, count, rows, pixel, 12, blend::kQuarter555, blend::kHalf555);
}
// No masks are passed for 32 bits because Trans32 uses one set for every channel order.
void PixelBuffer::FillSpans32Trans25(uint8_t* first, int incr, int count, int rows,
                                     uint32_t pixel) {
  Trans32(first, incr, count, rows, pixel, 4);
}
void PixelBuffer::FillSpans32Trans50(uint8_t* first, int incr, int count, int rows,
                                     uint32_t pixel) {
  Trans32(first, incr, count, rows, pixel, 8);
}
void PixelBuffer::FillSpans32Trans75(uint8_t* first, int incr, int count, int rows,
                                     uint32_t pixel) {
  Trans32(first, incr, count, rows, pixel, 12);
}
