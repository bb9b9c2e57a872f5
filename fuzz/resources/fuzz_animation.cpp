// Animation reader: every form, then what callers do with the result.
#include <cstddef>
#include <cstdint>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "fuzz/resources/fuzz_input.h"

namespace {

// Frame numbers start at -1 and run to the count itself when there are fewer than eight frames.
// With 3 frames, f goes from -1 to 3, so both ends are overstepped by one.
void Exercise(const Animation& a) {
  static Bitmap target(64, 48, 8);
  const int frames = a.GetFrameCount() < 8 ? a.GetFrameCount() : 8;
  for (int f = -1; f <= frames; ++f) {
    a.DrawFrame(f, 10, 10, &target, nullptr);
    a.DrawFrameEx(f, -5, 3, &target, 14, nullptr);
    a.DrawFrameScaled(f, 20, 20, &target, 1.5f, nullptr);
  }
  AnimState state;
  for (int i = 0; i < 40; ++i) state.Step(33333, &a, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz_input::Folder();
  const auto path = folder / "sub" / "input.qva";
  if (!fuzz_input::WriteBytes(path, data, size)) return 0;

  SharedRef<Animation> a = LoadAnimationFile(path.c_str(), nullptr, nullptr);
  if (a) {
    Exercise(*a);
    // The second round draws and steps the same frames after their pixels have changed format.
    a->ConvertPixelFormat(2);
    Exercise(*a);
  }
  File file;
  if (file.Open(path.c_str(), "rb")) {
    Animation compact;
    // Exercise follows whatever the outcome of this read, so it also meets the state that a
    // rejected input leaves behind.
    compact.ReadCompact(&file);
    Exercise(compact);
  }
  return 0;
}
