// Drawing on builder pictures: boxes, outlines, discs, lighter and darker
// shades, and captions drawn with FreeType (DejaVu Sans; the builder's
// block letters when the face is missing). Everything is exact integer
// work, so the same call draws the same pixels on every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/wtbuild/qwi.h"

namespace wtbuild {

// A rectangle in pixels: left, top, width, height.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;

  int Right() const { return x + w; }    // exclusive
  int Bottom() const { return y + h; }   // exclusive
  int CentreX() const { return x + w / 2; }
  int CentreY() const { return y + h / 2; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
  bool Intersects(const Box& o) const {
    return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  bool Inside(const Box& o) const {
    return x >= o.x && y >= o.y && Right() <= o.Right() && Bottom() <= o.Bottom();
  }
  Box Deflated(int d) const { return Box{x + d, y + d, w - 2 * d, h - 2 * d}; }
  Box Moved(int dx, int dy) const { return Box{x + dx, y + dy, w, h}; }
  bool operator==(const Box&) const = default;
};

// The colour made lighter or darker by a fixed step; alpha is kept.
Rgba Brighter(Rgba c);
Rgba Darker(Rgba c);
// Perceived brightness, 0-255.
int Luma(Rgba c);
// Black or white, whichever reads better on the colour.
Rgba TextColourOn(Rgba background);

// The parts outside the picture are left out.
void FillBox(Picture& p, const Box& b, Rgba c);
void OutlineBox(Picture& p, const Box& b, int thickness, Rgba c);
// A raised edge: light on the top and left, dark on the bottom and right.
void BevelBox(Picture& p, const Box& b, int thickness, Rgba light, Rgba dark);
void FillDisc(Picture& p, int cx, int cy, int radius, Rgba c);

// Width of one line of text at a pixel size (bold or regular face).
int TextWidth(std::string_view text, int pixelSize, bool bold);
// The face's line height at a pixel size.
int TextLineHeight(int pixelSize, bool bold);
// One line with its top-left at (x, top), blended by the glyphs' coverage.
// Characters outside 32-126 take a space.
void DrawText(Picture& p, int x, int top, std::string_view text, int pixelSize, bool bold, Rgba c);

// Text centred in the box at the largest size from maxSize down to 8 at
// which it fits, broken at spaces onto up to three lines. The size used, or
// 0 when even size 8 does not fit (the text is then drawn at 8, clipped).
int DrawCaption(Picture& p, const Box& area, std::string_view text, Rgba c, int maxSize, bool bold = true);

}  // namespace wtbuild
