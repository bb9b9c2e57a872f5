// Reads arbitrary bytes as a picture in each record form; whatever loads is
// converted, hit-tested and drawn, clipped, mirrored, see-through and scaled,
// into buffers exactly as large as their pixels, so any stray access shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "graphics/bitmap.h"
#include "graphics/resources/image.h"

namespace {

void Exercise(Image& image, const uint8_t* data, size_t size) {
  uint8_t knobs[8] = {};
  std::memcpy(knobs, data, size < sizeof knobs ? size : sizeof knobs);
  const int x = static_cast<int8_t>(knobs[0]), y = static_cast<int8_t>(knobs[1]);
  for (int i = 0; i < 4; ++i) image.IsOpaqueAt(knobs[2 + i] % 40 - 4, knobs[3 + i] % 40 - 4);

  static const int kCodes[] = {4, 8, 7, 11};
  for (int code : kCodes) {
    Bitmap target(37, 23, code);
    Rect clip{};
    clip.left = knobs[4] % 20 - 5;
    clip.top = knobs[5] % 20 - 5;
    clip.right = clip.left + knobs[6] % 50;
    clip.bottom = clip.top + knobs[7] % 40;
    for (uint32_t mode = 0; mode < 16; ++mode) {
      image.BlitEx(x, y, &target, mode, (mode & 1) ? &clip : nullptr);
    }
    image.Blit(x, y, &target, &clip);
    image.BlitScaled(x, y, &target, 0.37f + knobs[2] / 16.0f, &clip);
    image.BlitScaledEx(x, y, &target, knobs[3] & 14, 1.0f + knobs[4] / 64.0f, nullptr);
  }
  static const int kTargets[] = {2, 1, 5, 4, 3, 0, 2};
  for (int target : kTargets) {
    image.SetFormat(target);
    image.IsOpaqueAt(x & 15, y & 15);
    Bitmap b(16, 16, 8);
    image.BlitEx(x % 8, y % 8, &b, 6, nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (Image::Form form : {Image::Form::kWithPalette, Image::Form::kSkipPalette, Image::Form::kRaw}) {
    Image image;
    if (image.ReadFromMemory(data, size, form)) Exercise(image, data + (size > 40 ? 30 : 0), size > 40 ? 8 : size);
  }
  return 0;
}
