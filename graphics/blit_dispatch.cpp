#include "graphics/blit_dispatch.h"

#include <algorithm>
#include <cmath>

#include "blit/vandrel.h"
#include "graphics/blend.h"

namespace {

BlitObserver g_observer = nullptr;

#define WT_EXPORT(name) BlitExport{#name, &name}

// Rows in index order: clip + 2 x mirror + 4 x see-through level.
const BlitExport k8Bit[4] = {WT_EXPORT(Blit8BitAsm), WT_EXPORT(Blit8BitClipAsm),
                             WT_EXPORT(Blit8BitHFlipAsm), WT_EXPORT(Blit8BitHFlipClipAsm)};

const BlitExport k16Bit[16] = {
    WT_EXPORT(Blit16BitAsm),           WT_EXPORT(Blit16BitClipAsm),
    WT_EXPORT(Blit16BitHFlipAsm),      WT_EXPORT(Blit16BitHFlipClipAsm),
    WT_EXPORT(Blit16BitTrans25Asm),    WT_EXPORT(Blit16BitClipTrans25Asm),
    WT_EXPORT(Blit16BitHFlipTrans25Asm), WT_EXPORT(Blit16BitHFlipClipTrans25Asm),
    WT_EXPORT(Blit16BitTrans50Asm),    WT_EXPORT(Blit16BitClipTrans50Asm),
    WT_EXPORT(Blit16BitHFlipTrans50Asm), WT_EXPORT(Blit16BitHFlipClipTrans50Asm),
    WT_EXPORT(Blit16BitTrans75Asm),    WT_EXPORT(Blit16BitClipTrans75Asm),
    WT_EXPORT(Blit16BitHFlipTrans75Asm), WT_EXPORT(Blit16BitHFlipClipTrans75Asm),
};

// Only see-through rows: opaque 5-5-5 copies are the 16-bit ones.
const BlitExport k15Bit[16] = {
    WT_EXPORT(Blit16BitAsm),           WT_EXPORT(Blit16BitClipAsm),
    WT_EXPORT(Blit16BitHFlipAsm),      WT_EXPORT(Blit16BitHFlipClipAsm),
    WT_EXPORT(Blit15BitTrans25Asm),    WT_EXPORT(Blit15BitClipTrans25Asm),
    WT_EXPORT(Blit15BitHFlipTrans25Asm), WT_EXPORT(Blit15BitHFlipClipTrans25Asm),
    WT_EXPORT(Blit15BitTrans50Asm),    WT_EXPORT(Blit15BitClipTrans50Asm),
    WT_EXPORT(Blit15BitHFlipTrans50Asm), WT_EXPORT(Blit15BitHFlipClipTrans50Asm),
    WT_EXPORT(Blit15BitTrans75Asm),    WT_EXPORT(Blit15BitClipTrans75Asm),
    WT_EXPORT(Blit15BitHFlipTrans75Asm), WT_EXPORT(Blit15BitHFlipClipTrans75Asm),
};

const BlitExport k32Bit[16] = {
    WT_EXPORT(Blit32BitAsm),           WT_EXPORT(Blit32BitClipAsm),
    WT_EXPORT(Blit32BitHFlipAsm),      WT_EXPORT(Blit32BitHFlipClipAsm),
    WT_EXPORT(Blit32BitTrans25Asm),    WT_EXPORT(Blit32BitClipTrans25Asm),
    WT_EXPORT(Blit32BitHFlipTrans25Asm), WT_EXPORT(Blit32BitHFlipClipTrans25Asm),
    WT_EXPORT(Blit32BitTrans50Asm),    WT_EXPORT(Blit32BitClipTrans50Asm),
    WT_EXPORT(Blit32BitHFlipTrans50Asm), WT_EXPORT(Blit32BitHFlipClipTrans50Asm),
    WT_EXPORT(Blit32BitTrans75Asm),    WT_EXPORT(Blit32BitClipTrans75Asm),
    WT_EXPORT(Blit32BitHFlipTrans75Asm), WT_EXPORT(Blit32BitHFlipClipTrans75Asm),
};

#undef WT_EXPORT

// Bytes per pixel that pictures drawn into a buffer of this depth must have.
int PictureBytesFor(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 32: return 4;
    default: return 0;
  }
}

// The clip actually used: the caller's (or none) cut to the buffer, so a clip
// larger than the buffer can never let a blitter write outside it.
Rect EffectiveClip(const PixelBuffer& buffer, const Rect* clip) {
  Rect r{};
  r.right = buffer.width;
  r.bottom = buffer.height;
  if (clip) r.ClipTo(*clip);
  return r;
}

// An address `offset` bytes from `base`. Clipped rows start where pixel 0
// would land, which may lie outside the buffer; it is only ever used after
// the blitter has stepped back inside.
inline uint8_t* Address(uint8_t* base, int64_t offset) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base) +
                                    static_cast<uintptr_t>(offset));
}

const uint8_t* SkipRows(const uint8_t* rows, int bytesPerPixel, int count) {
  switch (bytesPerPixel) {
    case 1: return ClipTop8Bit(rows, count);
    case 2: return ClipTop16Bit(rows, count);
    default: return ClipTop32Bit(rows, count);
  }
}

bool PictureDrawable(const CodedPicture& p) {
  return p.rows && p.width >= 1 && p.height >= 1 && p.width <= kMaxPictureSide &&
         p.height <= kMaxPictureSide;
}

}  // namespace

void SetBlitObserver(BlitObserver observer) { g_observer = observer; }

bool CheckCodedRows(const uint8_t* data, size_t size, int32_t width, int32_t height,
                    int32_t bytesPerPixel, size_t* used) {
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
  if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return false;
  if (height > 0 && !data) return false;
  size_t at = 0;
  for (int32_t row = 0; row < height; ++row) {
    int64_t covered = 0;
    for (;;) {
      if (at >= size) return false;
      const uint8_t c = data[at++];
      if (c == 0) break;
      if (c & 0x80) {
        covered += c & 0x7F;
      } else {
        covered += c;
        const size_t bytes = static_cast<size_t>(c) * static_cast<size_t>(bytesPerPixel);
        if (size - at < bytes) return false;
        at += bytes;
      }
      if (covered > width) return false;
    }
    if (covered != width) return false;
  }
  if (used) *used = at;
  return true;
}

const BlitExport* SelectBlitExport(int bitsPerPixel, uint32_t index, int32_t colourFormat) {
  if (index > 15) return nullptr;
  switch (bitsPerPixel) {
    case 8: return index < 4 ? &k8Bit[index] : nullptr;
    case 15:
    case 16: return colourFormat == 1 ? &k15Bit[index] : &k16Bit[index];
    case 32: return &k32Bit[index];
    default: return nullptr;
  }
}

int BlitSetup(const CodedPicture& picture, int* x, int* y, const PixelBuffer& buffer,
              const Rect* clip) {
  const Rect c = EffectiveClip(buffer, clip);
  g_blt_height = picture.height;
  g_blt_width = picture.width;
  g_blt_top = 0;
  g_blt_left = 0;
  if (c.right <= c.left || c.bottom <= c.top) return kBlitHidden;

  const int64_t w = picture.width;
  int64_t top = *y, height = picture.height;
  if (top < c.top) {
    const int64_t cut = c.top - top;
    if (cut >= height) return kBlitHidden;
    g_blt_top = static_cast<int32_t>(cut);
    height -= cut;
    top = c.top;
  }
  if (top + height > c.bottom) {
    height = c.bottom - top;
    if (height < 1) return kBlitHidden;
  }
  g_blt_height = static_cast<int32_t>(height);
  *y = static_cast<int>(top);

  const int64_t left = *x;
  if (left >= c.left && left + w < c.right) return kBlitRowsClipped;
  int64_t skip = 0, visible = w;
  if (left < c.left) {
    skip = c.left - left;
    visible -= skip;
  }
  if (left + w >= c.right) visible -= left + w - c.right;
  if (visible <= 0) return kBlitHidden;
  g_blt_left = static_cast<int32_t>(skip);
  g_blt_width = static_cast<int32_t>(visible);
  return kBlitColumnsClipped;
}

bool BlitPicture(const CodedPicture& picture, int x, int y, PixelBuffer* buffer, uint32_t mode,
                 const Rect* clip) {
  if (!buffer) return false;
  const int bytes = PictureBytesFor(buffer->bitsPerPixel);
  if (bytes == 0 || mode > 15) return false;
  if (buffer->bitsPerPixel == 8 && (mode & kModeTransMask)) return false;
  if (!PictureDrawable(picture) || !buffer->pixels) return true;
  // Pixels of another size would be read as the wrong data entirely.
  if (picture.bytesPerPixel != bytes) return false;

  const int setup = BlitSetup(picture, &x, &y, *buffer, clip);
  if (setup == kBlitHidden) return true;

  const uint32_t index = (setup == kBlitColumnsClipped ? 1u : 0u) | mode;
  const BlitExport* chosen = SelectBlitExport(buffer->bitsPerPixel, index, picture.colourFormat);
  if (!chosen) return false;

  g_blt_source = picture.rows;
  if (g_blt_top > 0) g_blt_source = SkipRows(picture.rows, bytes, g_blt_top);

  const int64_t w = picture.width, pitch = buffer->pitch;
  const int64_t rowStart = int64_t{y} * pitch;
  if (index & kModeMirror) {
    if (index & 1) g_blt_left = static_cast<int32_t>(w - g_blt_width - g_blt_left);
    g_blt_dest = Address(buffer->pixels, rowStart + (int64_t{x} + w) * bytes - bytes);
    g_blt_incr = static_cast<int32_t>(pitch + w * bytes);
  } else {
    g_blt_dest = Address(buffer->pixels, rowStart + int64_t{x} * bytes);
    g_blt_incr = static_cast<int32_t>(pitch - w * bytes);
  }
  if (g_observer) g_observer(*chosen);
  chosen->function();
  return true;
}

namespace {

// Scaled sizes far beyond any buffer are cut; the clip bounds the work, and
// the cut keeps the column and row arithmetic well inside 64 bits.
constexpr double kMaxScaledSide = double(1 << 24);

// The scaled geometry of one row: scaled pixel i shows source column
// floor((w/2 + i*w) / sw), the error accumulator that starts at half the
// source width, in closed form.
struct ScaledColumns {
  int64_t w, sw;
  int64_t Column(int64_t i) const { return (w / 2 + i * w) / sw; }
  // The first scaled pixel whose source column is at least c.
  int64_t FirstAtOrAbove(int64_t c) const {
    const int64_t need = c * sw - w / 2;
    return need <= 0 ? 0 : (need + w - 1) / w;
  }
};

// Draws the visible scaled pixels [iLo, iHi) of one coded row; `line` is the
// row's first byte in the buffer, `rightmost` the column of scaled pixel 0
// when mirrored (otherwise its column is `left0`).
template <uint32_t Level, bool Mirror>
void ScaledRow(const uint8_t* row, const ScaledColumns& g, int64_t iLo, int64_t iHi, uint8_t* line,
               int64_t origin, uint32_t q, uint32_t h) {
  const int64_t lastColumn = g.Column(iHi - 1);
  const int64_t stepQ = g.w / g.sw, stepR = g.w % g.sw;
  int64_t start = 0;
  for (;;) {
    const uint8_t c = *row++;
    if (c == 0 || start > lastColumn) return;
    const int64_t n = c & 0x7F;
    if (c & 0x80) {
      start += n;
      continue;
    }
    const uint8_t* pixels = row;
    row += n * 2;
    const int64_t iFirst = std::max(iLo, g.FirstAtOrAbove(start));
    const int64_t iEnd = std::min(iHi, g.FirstAtOrAbove(start + n));
    if (iFirst < iEnd) {
      const int64_t acc = g.w / 2 + iFirst * g.w;
      int64_t column = acc / g.sw - start, rem = acc % g.sw;
      uint8_t* p = line + (Mirror ? origin - iFirst : origin + iFirst) * 2;
      for (int64_t i = iFirst; i < iEnd; ++i) {
        const uint32_t s = blend::Load16(pixels + column * 2);
        if constexpr (Level == 0) {
          blend::Store16(p, s);
        } else {
          blend::Store16(p, blend::Apply(Level, s, blend::Load16(p), q, h, 0xFFFF));
        }
        p += Mirror ? -2 : 2;
        column += stepQ;
        rem += stepR;
        if (rem >= g.sw) {
          rem -= g.sw;
          ++column;
        }
      }
    }
    start += n;
  }
}

using ScaledRowFn = void (*)(const uint8_t*, const ScaledColumns&, int64_t, int64_t, uint8_t*,
                             int64_t, uint32_t, uint32_t);

constexpr ScaledRowFn kScaledRows[8] = {
    &ScaledRow<0, false>, &ScaledRow<0, true>,  &ScaledRow<4, false>,  &ScaledRow<4, true>,
    &ScaledRow<8, false>, &ScaledRow<8, true>,  &ScaledRow<12, false>, &ScaledRow<12, true>,
};

}  // namespace

bool BlitPictureScaled(const CodedPicture& picture, int x, int y, PixelBuffer* buffer,
                       uint32_t mode, float scale, const Rect* clip) {
  if (!buffer || (buffer->bitsPerPixel != 15 && buffer->bitsPerPixel != 16) || mode > 15) {
    return false;
  }
  if (!PictureDrawable(picture) || !buffer->pixels) return true;
  if (picture.bytesPerPixel != 2) return false;
  if (!std::isfinite(scale) || scale <= 0.0f) return true;

  const int64_t w = picture.width, h = picture.height;
  const double fw = std::min(double(w) * scale + 0.5, kMaxScaledSide);
  const double fh = std::min(double(h) * scale + 0.5, kMaxScaledSide);
  const int64_t sw = static_cast<int64_t>(fw), sh = static_cast<int64_t>(fh);
  if (sw < 1 || sh < 1) return true;

  const Rect c = EffectiveClip(*buffer, clip);
  const int64_t visLeft = std::max<int64_t>(x, c.left);
  const int64_t visRight = std::min<int64_t>(int64_t{x} + sw, c.right);
  const int64_t visTop = std::max<int64_t>(y, c.top);
  const int64_t visBottom = std::min<int64_t>(int64_t{y} + sh, c.bottom);
  if (visRight <= visLeft || visBottom <= visTop) return true;

  const bool mirror = (mode & kModeMirror) != 0;
  const bool is555 = picture.colourFormat == 1;
  const uint32_t q = is555 ? blend::kQuarter555 : blend::kQuarter565;
  const uint32_t hm = is555 ? blend::kHalf555 : blend::kHalf565;
  const ScaledRowFn draw = kScaledRows[((mode & kModeTransMask) >> 1) | (mirror ? 1 : 0)];

  // Unmirrored, scaled pixel i lands at column x + i; mirrored at
  // x + sw - 1 - i. Either way the visible ones form one range of i.
  const ScaledColumns g{w, sw};
  const int64_t iLo = mirror ? int64_t{x} + sw - visRight : visLeft - x;
  const int64_t iHi = iLo + (visRight - visLeft);
  const int64_t origin = mirror ? int64_t{x} + sw - 1 : int64_t{x};

  // Scaled row j shows source row floor((h/2 + j*h) / sh); rows come in
  // increasing order, so the coded rows are skipped forwards only.
  const uint8_t* row = picture.rows;
  int64_t rowIndex = 0;
  for (int64_t destY = visTop; destY < visBottom; ++destY) {
    const int64_t sourceRow = (h / 2 + (destY - y) * h) / sh;
    if (sourceRow > rowIndex) {
      row = ClipTop16Bit(row, static_cast<int32_t>(sourceRow - rowIndex));
      rowIndex = sourceRow;
    }
    draw(row, g, iLo, iHi, Address(buffer->pixels, destY * buffer->pitch), origin, q, hm);
  }
  return true;
}
