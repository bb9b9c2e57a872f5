// The see-through formulas shared by the software drawing and the scaled
// image copy. The masks keep, per colour channel, only the bits that stay
// inside the channel after the shift, so no carry or borrow crosses channels.
#pragma once

#include <cstdint>
#include <cstring>

namespace blend {

constexpr uint32_t kQuarter565 = 0x39E7;
constexpr uint32_t kHalf565 = 0x7BEF;
constexpr uint32_t kQuarter555 = 0x1CE7;
constexpr uint32_t kHalf555 = 0x3DEF;
constexpr uint32_t kQuarter32 = 0x3F3F3F3F;
constexpr uint32_t kHalf32 = 0x7F7F7F7F;

// 25 % of the background d shows through the source s.
constexpr uint32_t Trans25(uint32_t s, uint32_t d, uint32_t q) {
  return s - ((s >> 2) & q) + ((d >> 2) & q);
}
constexpr uint32_t Trans50(uint32_t s, uint32_t d, uint32_t h) {
  return ((s >> 1) & h) + ((d >> 1) & h);
}
constexpr uint32_t Trans75(uint32_t s, uint32_t d, uint32_t q) {
  return d - ((d >> 2) & q) + ((s >> 2) & q);
}

// Blends by mode & 12 (0 gives s). Results are cut to `mask` (0xFFFF for
// 16-bit pixels).
constexpr uint32_t Apply(uint32_t level, uint32_t s, uint32_t d, uint32_t q, uint32_t h,
                         uint32_t mask) {
  switch (level & 12) {
    case 4: return Trans25(s, d, q) & mask;
    case 8: return Trans50(s, d, h) & mask;
    case 12: return Trans75(s, d, q) & mask;
    default: return s & mask;
  }
}

inline uint16_t Load16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(void* p, uint32_t v) {
  uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}
inline uint32_t Load32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t Load24(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16);
}
inline void Store24(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
  b[2] = static_cast<uint8_t>(v >> 16);
}

}  // namespace blend
