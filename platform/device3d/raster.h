// Triangle set-up and span filling of the software 3D device. Internal to
// platform/device3d.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::raster {

// A vertex in screen space. a[0] is depth in 0..65535, a[1] is 1 / w, a[2]
// and a[3] are u / w and v / w in texel units; all four are linear in screen
// space, which is what makes the texture lookup perspective-correct.
struct ScreenVertex {
  float x;
  float y;
  float a[4];
};

struct Scissor {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// What a span needs to know about the draw.
struct SpanContext {
  uint8_t* pixels;
  int32_t pitch;
  uint16_t* depth;  // null without a depth buffer
  int32_t depthPitch;  // in values
  uint32_t colour;  // native pixel of untextured triangles
  const uint8_t* texels;
  int32_t texPitch;
  int32_t texWidth;
  int32_t texHeight;
  uint32_t maskU;  // width - 1 for power-of-two sizes
  uint32_t maskV;
  uint64_t magicU;  // ceil(2^32 / width): n / width without a division
  uint64_t magicV;
  const uint32_t* palette;
  uint32_t keyLow;
  uint32_t keyRange;  // high - low
};

enum ZMode { kZOff = 0, kZTest = 1, kZTestWrite = 2 };

// Largest texel coordinate handed to the integer conversion: keeps absurd
// texture coordinates from overflowing it, and keeps the wrap of sizes that
// are not powers of two exact (n < 2^32 / size for every size up to 4096).
constexpr float kMaxTexel = 1048575.0f;

// n mod size for n < 2^32 / size, with magic = ceil(2^32 / size).
inline uint32_t Wrap(uint32_t n, uint32_t size, uint64_t magic) {
  const uint32_t q = static_cast<uint32_t>((n * magic) >> 32);
  return n - q * size;
}

template <int Bpp>
inline void Put(uint8_t* row, int32_t x, uint32_t pixel) {
  if constexpr (Bpp == 2) {
    const uint16_t p = static_cast<uint16_t>(pixel);
    std::memcpy(row + 2 * x, &p, 2);
  } else if constexpr (Bpp == 4) {
    std::memcpy(row + 4 * x, &pixel, 4);
  } else {
    uint8_t* d = row + 3 * x;
    d[0] = static_cast<uint8_t>(pixel);
    d[1] = static_cast<uint8_t>(pixel >> 8);
    d[2] = static_cast<uint8_t>(pixel >> 16);
  }
}

// The clamps below take the bound first, so a NaN (from a sliver triangle's
// huge gradients) becomes the lower bound instead of reaching a conversion.
inline float ClampLow(float lo, float v, float hi) { return std::min(std::max(lo, v), hi); }

inline uint32_t DepthValue(float z) { return static_cast<uint32_t>(ClampLow(0.0f, z, 65535.0f)); }

// One horizontal run of pixels [x0, x1) of row y. a holds the attributes at
// the centre of pixel x0, g their change per pixel.
template <int Bpp, bool Textured, bool Pow2, bool Keyed, int Z>
struct Span {
  const SpanContext* c;

  inline void operator()(int32_t y, int32_t x0, int32_t x1, const float* a,
                         const float* g) const {
    uint8_t* row = c->pixels + static_cast<ptrdiff_t>(y) * c->pitch;
    uint16_t* zrow = nullptr;
    if constexpr (Z != kZOff) zrow = c->depth + static_cast<ptrdiff_t>(y) * c->depthPitch;

    if constexpr (!Textured && Z == kZOff && Bpp == 2) {
      const uint16_t p = static_cast<uint16_t>(c->colour);
      uint16_t* d = reinterpret_cast<uint16_t*>(row) + x0;
      std::fill(d, d + (x1 - x0), p);
      return;
    }

    const float z0 = a[0], dz = g[0];
    const float w0 = a[1], dw = g[1];
    const float u0 = a[2], du = g[2];
    const float v0 = a[3], dv = g[3];
    float fi = 0.0f;
    for (int32_t x = x0; x < x1; ++x, fi += 1.0f) {
      uint32_t zv = 0;
      if constexpr (Z != kZOff) {
        zv = DepthValue(z0 + fi * dz);
        if (zv > zrow[x]) continue;
      }
      uint32_t pixel;
      if constexpr (Textured) {
        const float rw = 1.0f / (w0 + fi * dw);
        // Coordinates are non-negative (the draw shifts them), so truncation
        // is the floor.
        const float fu = ClampLow(0.0f, (u0 + fi * du) * rw, kMaxTexel);
        const float fv = ClampLow(0.0f, (v0 + fi * dv) * rw, kMaxTexel);
        uint32_t iu = static_cast<uint32_t>(fu);
        uint32_t iv = static_cast<uint32_t>(fv);
        if constexpr (Pow2) {
          iu &= c->maskU;
          iv &= c->maskV;
        } else {
          iu = Wrap(iu, static_cast<uint32_t>(c->texWidth), c->magicU);
          iv = Wrap(iv, static_cast<uint32_t>(c->texHeight), c->magicV);
        }
        const uint32_t index = c->texels[iv * static_cast<uint32_t>(c->texPitch) + iu];
        if constexpr (Keyed) {
          if (index - c->keyLow <= c->keyRange) continue;
        }
        pixel = c->palette[index];
      } else {
        pixel = c->colour;
      }
      Put<Bpp>(row, x, pixel);
      if constexpr (Z == kZTestWrite) zrow[x] = static_cast<uint16_t>(zv);
    }
  }
};

// Edge positions of slivers can be huge or NaN; anything far outside a
// target is as good as its bound.
inline int32_t CeilToInt(float v) {
  return static_cast<int32_t>(std::ceil(ClampLow(-1048576.0f, v, 1048576.0f)));
}

// Fills the pixels whose centres lie inside the triangle, with the top-left
// rule: a centre on a left or top edge is inside, one on a right or bottom
// edge is not, so two triangles that share an edge never both draw a pixel
// and never both leave it. Edges are always evaluated from their upper end,
// so the shared edge gives the same x in both triangles.
template <class SpanFn>
void RasterTriangle(const ScreenVertex& p0, const ScreenVertex& p1, const ScreenVertex& p2,
                    const Scissor& s, const SpanFn& span) {
  const ScreenVertex* t = &p0;
  const ScreenVertex* m = &p1;
  const ScreenVertex* b = &p2;
  if (m->y < t->y) std::swap(t, m);
  if (b->y < m->y) std::swap(m, b);
  if (m->y < t->y) std::swap(t, m);

  const float dx1 = m->x - t->x, dy1 = m->y - t->y;
  const float dx2 = b->x - t->x, dy2 = b->y - t->y;
  const float area = dx1 * dy2 - dx2 * dy1;
  if (area == 0.0f || !(dy2 > 0.0f)) return;

  float gx[4], gy[4];
  const float inv = 1.0f / area;
  for (int k = 0; k < 4; ++k) {
    const float da1 = m->a[k] - t->a[k];
    const float da2 = b->a[k] - t->a[k];
    gx[k] = (da1 * dy2 - da2 * dy1) * inv;
    gy[k] = (dx1 * da2 - dx2 * da1) * inv;
  }

  const int32_t yStart = std::max(CeilToInt(t->y - 0.5f), s.top);
  const int32_t yEnd = std::min(CeilToInt(b->y - 0.5f), s.bottom);
  if (yStart >= yEnd) return;

  const bool longOnLeft = area > 0.0f;
  const float slopeLong = dx2 / dy2;
  const float slopeTop = dy1 > 0.0f ? dx1 / dy1 : 0.0f;
  const float dy3 = b->y - m->y;
  const float slopeBottom = dy3 > 0.0f ? (b->x - m->x) / dy3 : 0.0f;

  float a[4];
  for (int32_t y = yStart; y < yEnd; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xLong = t->x + (yc - t->y) * slopeLong;
    const float xShort =
        yc < m->y ? t->x + (yc - t->y) * slopeTop : m->x + (yc - m->y) * slopeBottom;
    const float xl = longOnLeft ? xLong : xShort;
    const float xr = longOnLeft ? xShort : xLong;
    const int32_t x0 = std::max(CeilToInt(xl - 0.5f), s.left);
    const int32_t x1 = std::min(CeilToInt(xr - 0.5f), s.right);
    if (x0 >= x1) continue;
    const float ox = static_cast<float>(x0) + 0.5f - t->x;
    const float oy = yc - t->y;
    for (int k = 0; k < 4; ++k) a[k] = t->a[k] + ox * gx[k] + oy * gy[k];
    span(y, x0, x1, a, gx);
  }
}

}  // namespace platform::raster
