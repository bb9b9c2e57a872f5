// Font reader, then measuring, wrapping and drawing with what it read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/font.h"
#include "fuzz/resources/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz_input::Folder();
  const auto path = folder / "sub" / "input.qvf";
  if (!fuzz_input::WriteBytes(path, data, size)) return 0;

  SharedRef<Font> font = Font::LoadFromPath(path.c_str(), nullptr, nullptr, nullptr);
  if (!font) return 0;
  static Bitmap target(64, 48, 8);
  font->ConvertPixelFormat(2);
  const int styles = font->GetStyleCount() < 4 ? font->GetStyleCount() : 4;
  // Style numbers overstep the range on purpose: a font with 2 styles is asked for -1, 0, 1 and 2.
  for (int s = -1; s <= styles; ++s) {
    // The array is local and rebuilt for each style, so a change made to it in one pass is gone in
    // the next. It mixes a tab, a line break, repeated spaces, a control byte and bytes above 127.
    char text[] = "Ab c\td\ne  f\x01g\xC8\xFF hij";
    font->TextWidth(s, text);
    font->MaxLineWidth(s, text);
    font->TextHeight(s, text);
    font->WrapText(text, s, Rect{0, 0, 20, 30});
    int x = 30, y = 20;
    font->DrawText(12 | 3, text, s, &x, &y, &target, 0, nullptr, 0x7FFFFFFF);
    font->DrawChar(14, 'A', s, 5, 5, &target, 4, nullptr);
  }
  return 0;
}
