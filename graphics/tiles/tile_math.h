// Float to integer conversions for screen positions. Positions come from
// level files and game arithmetic, so a NaN or a huge value must give a
// defined pixel position instead of undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

namespace tile_math {

// Far enough outside any screen that clipping removes the drawing, close
// enough to 0 that adding a screen size or a tile offset cannot overflow.
constexpr float kFarPixel = 1.0e9f;

// Rounds toward zero; NaN gives 0 and values beyond +-kFarPixel are clamped.
inline int32_t Trunc(float v) {
  if (!(v == v)) return 0;
  if (v > kFarPixel) return static_cast<int32_t>(kFarPixel);
  if (v < -kFarPixel) return -static_cast<int32_t>(kFarPixel);
  return static_cast<int32_t>(v);
}

inline bool IsFinite(float v) { return std::isfinite(v); }

}  // namespace tile_math
