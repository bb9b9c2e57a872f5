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

template <class V, size_t... I>
inline V ReverseLanes(V v, std::index_sequence<I...>) {
  return __builtin_shufflevector(v, v, (sizeof...(I) - 1 - I)...);
}

template <class V, class T>
inline V Splat(T x) {
  V v{};
  for (size_t i = 0; i < sizeof(V) / sizeof(T); ++i) v[i] = x;
  return v;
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

// One block of W bytes: pixels i .. i + W / sizeof(T) - 1 of the run.
template <class T, bool Mirror, class Op, int W>
inline void Block(Addr d, const uint8_t* s, int i) {
  using V = typename Vec<T, W>::type;
  constexpr int kLanes = W / sizeof(T);
  V v = Load<V>(s + size_t(i) * sizeof(T));
  if constexpr (Mirror) v = ReverseLanes(v, std::make_index_sequence<kLanes>());
  Addr at = BlockAt<T, Mirror>(d, i, kLanes);
  if constexpr (!Op::kCopy) {
    v = Op::Mix(v, Load<V>(reinterpret_cast<const void*>(at)), Splat<V>(T(MaskOf<Op>::q)),
                Splat<V>(T(MaskOf<Op>::h)));
  }
  Store(at, v);
}

// Writes the n (>= 0) pixels of an opaque run from s, the first at d, the
// following ones rightwards (mirrored: leftwards). Wide blocks first, then
// halves down to single pixels. Copies finish a run with one more block that
// overlaps the previous one, which rewrites equal values; mixes cannot, so
// they step down through the narrower widths.
template <class T, bool Mirror, class Op, int W = 16>
inline void Run(Addr d, const uint8_t* s, int n) {
  constexpr int kLanes = W / int(sizeof(T));
  if constexpr (kLanes <= 1) {
    for (int i = 0; i < n; ++i) {
      T v = Load<T>(s + size_t(i) * sizeof(T));
      Addr at = BlockAt<T, Mirror>(d, i, 1);
      if constexpr (!Op::kCopy) {
        v = Op::Mix(v, Load<T>(reinterpret_cast<const void*>(at)), T(MaskOf<Op>::q),
                    T(MaskOf<Op>::h));
      }
      Store(at, v);
    }
  } else {
    if (n < kLanes) {
      Run<T, Mirror, Op, W / 2>(d, s, n);
      return;
    }
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) Block<T, Mirror, Op, W>(d, s, i);
    if (i == n) return;
    if constexpr (Op::kCopy) {
      Block<T, Mirror, Op, W>(d, s, n - kLanes);
    } else {
      Run<T, Mirror, Op, W / 2>(BlockAt<T, Mirror>(d, i, 1), s + size_t(i) * sizeof(T), n - i);
    }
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
      const unsigned c = *o.s++;
      if (c == 0) break;
      const int n = int(c & 0x7F);
      if (!(c & 0x80)) {
        Run<T, Mirror, Op>(o.d, o.s, n);
        o.s += size_t(n) * sizeof(T);
      }
      o.d = Advance<T, Mirror>(o.d, n);
    }
    o.d += Addr(o.incr);
  }
  return o.Finish();
}

// Clipped rows: the first g_blt_left pixels are stepped over, at most
// g_blt_width pixels after them are drawn (transparent ones use up the
// budget too), and the rest of the row is stepped over, so that the
// destination still moves by the whole row.
template <class T, bool Mirror, class Op>
const uint8_t* DrawClipped() {
  Operands o = Operands::Take();
  const int32_t left = g_blt_left;
  const int32_t width = g_blt_width;
  for (; o.rows > 0; --o.rows) {
    int32_t skip = left;
    int32_t budget = width;
    for (;;) {
      const unsigned c = *o.s++;
      if (c == 0) break;
      const int n = int(c & 0x7F);
      const bool opaque = !(c & 0x80);
      // Pixels of this run still to skip, then the ones it may draw.
      const int cut = skip > 0 ? (n < skip ? n : int(skip)) : 0;
      skip -= cut;
      if (opaque && budget > 0 && cut < n) {
        const int shown = (n - cut) < budget ? n - cut : int(budget);
        Run<T, Mirror, Op>(Advance<T, Mirror>(o.d, cut), o.s + size_t(cut) * sizeof(T), shown);
      }
      if (skip <= 0 && budget > 0) budget -= n - cut;
      if (opaque) o.s += size_t(n) * sizeof(T);
      o.d = Advance<T, Mirror>(o.d, n);
    }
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
