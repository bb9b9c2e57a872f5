// The pixel loops of the sprite blitters. Every export is a thin wrapper over
// one row walker (plain or clipped) instantiated for a pixel type, a
// direction and a pixel operation; the walkers hand each visible stretch of
// an opaque run to one run kernel.
//
// Destination addresses are kept as integers: a clipped row may start
// outside the buffer and a finished picture leaves the address past it, and
// neither may be formed as a pointer. Pixels are moved with memcpy-style
// loads and stores, since coded data has no alignment.
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "blit/vandrel.h"

namespace {

using Addr = uintptr_t;

template <class T>
inline T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void Store(Addr at, const T& v) {
  std::memcpy(reinterpret_cast<void*>(at), &v, sizeof v);
}

// Vectors of W bytes holding pixels of type T.
template <class T, int W>
struct Vec;
#define VANDREL_VEC(T, W) \
  template <>             \
  struct Vec<T, W> {      \
    typedef T type __attribute__((vector_size(W))); \
  };
VANDREL_VEC(uint8_t, 16)
VANDREL_VEC(uint8_t, 8)
VANDREL_VEC(uint8_t, 4)
VANDREL_VEC(uint8_t, 2)
VANDREL_VEC(uint16_t, 16)
VANDREL_VEC(uint16_t, 8)
VANDREL_VEC(uint16_t, 4)
VANDREL_VEC(uint32_t, 16)
VANDREL_VEC(uint32_t, 8)
#undef VANDREL_VEC
// One pixel is its own "vector".
template <>
struct Vec<uint8_t, 1> {
  using type = uint8_t;
};
template <>
struct Vec<uint16_t, 2> {
  using type = uint16_t;
};
template <>
struct Vec<uint32_t, 4> {
  using type = uint32_t;
};

template <class V, size_t... I>
inline V ReverseAll(V v, std::index_sequence<I...>) {
  return __builtin_shufflevector(v, v, (sizeof...(I) - 1 - I)...);
}

template <size_t W>
struct UintOf;
template <>
struct UintOf<2> {
  using type = uint16_t;
};
template <>
struct UintOf<4> {
  using type = uint32_t;
};
template <>
struct UintOf<8> {
  using type = uint64_t;
};

// Reverses the order of B-byte lanes in an integer of W bytes.
template <size_t B, size_t W, class U>
inline U ReverseInt(U x) {
  if constexpr (B == 1) {
    if constexpr (W == 2) return __builtin_bswap16(x);
    if constexpr (W == 4) return __builtin_bswap32(x);
    if constexpr (W == 8) return __builtin_bswap64(x);
  } else if constexpr (B * 2 == W) {
    return U(x << (8 * B) | x >> (8 * B));
  } else {  // four 2-byte lanes
    x = x << 32 | x >> 32;
    return ((x & 0x0000FFFF0000FFFFull) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFull);
  }
}

// Reverses the pixel order of a vector (the block of a mirrored run).
template <class T, class V>
inline V ReverseLanes(V v) {
  constexpr size_t W = sizeof(V);
  constexpr size_t B = sizeof(T);
  if constexpr (W == B) {
    return v;
  } else if constexpr (W <= 8) {
    typename UintOf<W>::type x;
    std::memcpy(&x, &v, W);
    x = ReverseInt<B, W>(x);
    std::memcpy(&v, &x, W);
    return v;
  } else {
    static_assert(W == 16, "blocks are at most one SSE register wide");
#if defined(__SSE2__)
    __m128i x;
    std::memcpy(&x, &v, 16);
    if constexpr (B == 4) {
      x = _mm_shuffle_epi32(x, 0x1B);
    } else {
      x = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x1B), 0x1B), 0x4E);
      if constexpr (B == 1) x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    }
    std::memcpy(&v, &x, 16);
    return v;
#else
    return ReverseAll(v, std::make_index_sequence<W / B>());
#endif
  }
}

template <class V, class T>
inline V Splat(T x) {
  if constexpr (sizeof(V) == sizeof(T)) {
    return x;
  } else {
    V v{};
    for (size_t i = 0; i < sizeof(V) / sizeof(T); ++i) v[i] = x;
    return v;
  }
}

// Pixel operations. Copy ignores the background; the see-through ones mix
// sprite s and background d with shifts and masks that keep every bit inside
// its own channel, so they work the same on one pixel or on a vector of them.
struct Copy {
  static constexpr bool kCopy = true;
};

template <uint32_t Q, uint32_t H>
struct Trans25 {
  static constexpr bool kCopy = false;
  template <class X>
  static X Mix(X s, X d, X q, X) {
    return static_cast<X>(s - ((s >> 2) & q) + ((d >> 2) & q));
  }
};

template <uint32_t Q, uint32_t H>
struct Trans50 {
  static constexpr bool kCopy = false;
  template <class X>
  static X Mix(X s, X d, X, X h) {
    return static_cast<X>(((s >> 1) & h) + ((d >> 1) & h));
  }
};

template <uint32_t Q, uint32_t H>
struct Trans75 {
  static constexpr bool kCopy = false;
  template <class X>
  static X Mix(X s, X d, X q, X) {
    return static_cast<X>(d - ((d >> 2) & q) + ((s >> 2) & q));
  }
};

template <template <uint32_t, uint32_t> class Op>
struct Masks {
  using P565 = Op<0x39E7, 0x7BEF>;
  using P555 = Op<0x1CE7, 0x3DEF>;
  using P8888 = Op<0x3F3F3F3F, 0x7F7F7F7F>;
};

template <class Op>
struct MaskOf;
template <template <uint32_t, uint32_t> class Op, uint32_t Q, uint32_t H>
struct MaskOf<Op<Q, H>> {
  static constexpr uint32_t q = Q, h = H;
};

// Pixels i .. i + lanes - 1 of a run starting at `d`: where the block lands.
template <class T, bool Mirror>
inline Addr BlockAt(Addr d, int i, int lanes) {
  return Mirror ? d - Addr(i + lanes - 1) * sizeof(T) : d + Addr(i) * sizeof(T);
}

// Pixels i .. i + W / sizeof(T) - 1 of a run: their final values, computed
// from the source and the background, and where they go.
template <class T, bool Mirror, class Op, int W>
struct Block {
  using V = typename Vec<T, W>::type;
  static constexpr int kLanes = W / int(sizeof(T));
  Addr at;
  V v;

  Block(Addr d, const uint8_t* s, int i) : at(BlockAt<T, Mirror>(d, i, kLanes)) {
    v = Load<V>(s + size_t(i) * sizeof(T));
    if constexpr (Mirror) v = ReverseLanes<T>(v);
    if constexpr (!Op::kCopy) {
      v = Op::Mix(v, Load<V>(reinterpret_cast<const void*>(at)), Splat<V>(T(MaskOf<Op>::q)),
                  Splat<V>(T(MaskOf<Op>::h)));
    }
  }
  void Put() const { Store(at, v); }
};

// Writes the n (>= 1) pixels of an opaque run from s, the first at d, the
// following ones rightwards (mirrored: leftwards). Runs of at least one
// block go in whole blocks, the last one overlapping its neighbour; that
// last block is computed before anything is stored, so the pixels written
// twice get the same value from the untouched background both times. Shorter
// runs step down to half the width, down to single pixels.
template <class T, bool Mirror, class Op, int W = 16>
inline void Run(Addr d, const uint8_t* s, int n) {
  using B = Block<T, Mirror, Op, W>;
  if constexpr (B::kLanes == 1) {
    B(d, s, 0).Put();
  } else {
    if (n < B::kLanes) {
      Run<T, Mirror, Op, W / 2>(d, s, n);
      return;
    }
    constexpr int K = B::kLanes;
    if constexpr (Op::kCopy) {
      // Copies by size class: blocks from both ends that overlap in the
      // middle, so that a run takes few, well-predicted branches.
      if (n <= 2 * K) {
        const B a(d, s, 0), b(d, s, n - K);
        a.Put(), b.Put();
        return;
      }
      if (n <= 4 * K) {
        const B a(d, s, 0), b(d, s, K), c(d, s, n - 2 * K), e(d, s, n - K);
        a.Put(), b.Put(), c.Put(), e.Put();
        return;
      }
    }
    const B last(d, s, n - K);
    for (int i = 0; i < n - K; i += K) B(d, s, i).Put();
    last.Put();
  }
}

struct Operands {
  const uint8_t* s;
  Addr d;
  int32_t rows;
  intptr_t incr;

  static Operands Take() {
    return {g_blt_source, reinterpret_cast<Addr>(g_blt_dest), g_blt_height, g_blt_incr};
  }
  const uint8_t* Finish() const {
    g_blt_height = 0;
    g_blt_dest = reinterpret_cast<uint8_t*>(d);
    return s;
  }
};

template <class T, bool Mirror>
inline Addr Advance(Addr d, int pixels) {
  return Mirror ? d - Addr(pixels) * sizeof(T) : d + Addr(pixels) * sizeof(T);
}

template <class T, bool Mirror, class Op>
const uint8_t* Draw() {
  Operands o = Operands::Take();
  for (; o.rows > 0; --o.rows) {
    for (;;) {
      // The next control byte's address depends on this one only through
      // opaque runs; keep that chain to one load and one add.
      const unsigned c = *o.s++;
      if (c & 0x80) {
        o.d = Advance<T, Mirror>(o.d, int(c & 0x7F));
        continue;
      }
      if (c == 0) break;
      Run<T, Mirror, Op>(o.d, o.s, int(c));
      o.s += size_t(c) * sizeof(T);
      o.d = Advance<T, Mirror>(o.d, int(c));
    }
    o.d += Addr(o.incr);
  }
  return o.Finish();
}

// One clipped row: the first `skip` pixels are stepped over, at most
// `budget` pixels after them are drawn (transparent ones use up the budget
// too), and the rest of the row is stepped over, so that the destination
// still moves by the whole row. The end byte may come in any part.
template <class T, bool Mirror, class Op>
inline void ClippedRow(const uint8_t*& s, Addr& d, int32_t skip, int32_t budget) {
  constexpr size_t kB = sizeof(T);
  // Left part.
  while (skip > 0) {
    const unsigned c = *s++;
    if (c == 0) return;
    const int n = int(c & 0x7F);
    if (n <= skip) {
      skip -= n;
      if (!(c & 0x80)) s += size_t(n) * kB;
      d = Advance<T, Mirror>(d, n);
      continue;
    }
    // This run crosses the left edge: its remainder is the first visible.
    const int visible = n - int(skip);
    if (!(c & 0x80)) {
      const int shown = visible < budget ? visible : int(budget);
      if (shown > 0) Run<T, Mirror, Op>(Advance<T, Mirror>(d, int(skip)), s + size_t(skip) * kB, shown);
      s += size_t(n) * kB;
    }
    if (budget > 0) budget -= visible;  // no overflow from a budget near INT32_MIN
    d = Advance<T, Mirror>(d, n);
    break;
  }
  // Visible part.
  while (budget > 0) {
    const unsigned c = *s++;
    if (c & 0x80) {
      d = Advance<T, Mirror>(d, int(c & 0x7F));
      budget -= int32_t(c & 0x7F);
      continue;
    }
    if (c == 0) return;
    Run<T, Mirror, Op>(d, s, int(c) < budget ? int(c) : int(budget));
    budget -= int32_t(c);
    s += size_t(c) * kB;
    d = Advance<T, Mirror>(d, int(c));
  }
  // Right part.
  for (;;) {
    const unsigned c = *s++;
    if (c & 0x80) {
      d = Advance<T, Mirror>(d, int(c & 0x7F));
      continue;
    }
    if (c == 0) return;
    s += size_t(c) * kB;
    d = Advance<T, Mirror>(d, int(c));
  }
}

template <class T, bool Mirror, class Op>
const uint8_t* DrawClipped() {
  Operands o = Operands::Take();
  const int32_t left = g_blt_left;
  const int32_t width = g_blt_width;
  for (; o.rows > 0; --o.rows) {
    ClippedRow<T, Mirror, Op>(o.s, o.d, left, width);
    o.d += Addr(o.incr);
  }
  return o.Finish();
}

template <int B>
const uint8_t* SkipRows(const uint8_t* p, int32_t rows) {
  if (rows <= 0) return p;
  for (;;) {
    const unsigned c = *p++;
    if (c == 0) {
      if (--rows == 0) return p;
    } else if (!(c & 0x80)) {
      p += size_t(c) * B;
    }
  }
}

// Rewrites every opaque pixel of g_blt_height rows in place with f.
template <class T, class F>
const uint8_t* Convert(F f) {
  Operands o = Operands::Take();
  uint8_t* p = const_cast<uint8_t*>(o.s);
  for (; o.rows > 0; --o.rows) {
    for (;;) {
      const unsigned c = *p++;
      if (c == 0) break;
      if (c & 0x80) continue;
      for (unsigned i = 0; i < c; ++i, p += sizeof(T)) {
        T v = f(Load<T>(p));
        std::memcpy(p, &v, sizeof v);
      }
    }
    o.d += Addr(o.incr);
  }
  o.s = p;
  return o.Finish();
}

}  // namespace

extern "C" {

#define VANDREL_BLIT(name, T, mirror, op)                                        \
  const uint8_t* name##Asm(void) { return Draw<T, mirror, op>(); }               \
  const uint8_t* name##ClipAsm(void) { return DrawClipped<T, mirror, op>(); }
#define VANDREL_BLIT_HFLIP(name, T, op)                                          \
  const uint8_t* name##HFlipAsm(void) { return Draw<T, true, op>(); }            \
  const uint8_t* name##HFlipClipAsm(void) { return DrawClipped<T, true, op>(); }
#define VANDREL_BLIT_TRANS(name, T, share, op)                                            \
  const uint8_t* name##Trans##share##Asm(void) { return Draw<T, false, op>(); }           \
  const uint8_t* name##ClipTrans##share##Asm(void) { return DrawClipped<T, false, op>(); } \
  const uint8_t* name##HFlipTrans##share##Asm(void) { return Draw<T, true, op>(); }       \
  const uint8_t* name##HFlipClipTrans##share##Asm(void) { return DrawClipped<T, true, op>(); }

VANDREL_BLIT(Blit8Bit, uint8_t, false, Copy)
VANDREL_BLIT_HFLIP(Blit8Bit, uint8_t, Copy)
VANDREL_BLIT(Blit16Bit, uint16_t, false, Copy)
VANDREL_BLIT_HFLIP(Blit16Bit, uint16_t, Copy)
VANDREL_BLIT(Blit32Bit, uint32_t, false, Copy)
VANDREL_BLIT_HFLIP(Blit32Bit, uint32_t, Copy)

VANDREL_BLIT_TRANS(Blit15Bit, uint16_t, 25, Masks<Trans25>::P555)
VANDREL_BLIT_TRANS(Blit15Bit, uint16_t, 50, Masks<Trans50>::P555)
VANDREL_BLIT_TRANS(Blit15Bit, uint16_t, 75, Masks<Trans75>::P555)
VANDREL_BLIT_TRANS(Blit16Bit, uint16_t, 25, Masks<Trans25>::P565)
VANDREL_BLIT_TRANS(Blit16Bit, uint16_t, 50, Masks<Trans50>::P565)
VANDREL_BLIT_TRANS(Blit16Bit, uint16_t, 75, Masks<Trans75>::P565)
VANDREL_BLIT_TRANS(Blit32Bit, uint32_t, 25, Masks<Trans25>::P8888)
VANDREL_BLIT_TRANS(Blit32Bit, uint32_t, 50, Masks<Trans50>::P8888)
VANDREL_BLIT_TRANS(Blit32Bit, uint32_t, 75, Masks<Trans75>::P8888)

#undef VANDREL_BLIT
#undef VANDREL_BLIT_HFLIP
#undef VANDREL_BLIT_TRANS

const uint8_t* ClipTop8Bit(const uint8_t* data, int32_t rows) { return SkipRows<1>(data, rows); }
const uint8_t* ClipTop16Bit(const uint8_t* data, int32_t rows) { return SkipRows<2>(data, rows); }
const uint8_t* ClipTop32Bit(const uint8_t* data, int32_t rows) { return SkipRows<4>(data, rows); }

const uint8_t* Convert15To16BitAsm(void) {
  return Convert<uint16_t>(
      [](uint16_t p) { return uint16_t(((p & 0x7FE0) << 1) | (p & 0x1F)); });
}
const uint8_t* Convert16To15BitAsm(void) {
  return Convert<uint16_t>(
      [](uint16_t p) { return uint16_t(((p & 0xFFC0) >> 1) | (p & 0x1F)); });
}
const uint8_t* Convert32ToBGRAsm(void) {
  return Convert<uint32_t>([](uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
  });
}

}  // extern "C"
