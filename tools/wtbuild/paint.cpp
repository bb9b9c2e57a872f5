/*
 * Draws boxes, discs and text straight into a Picture's pixels. Shapes overwrite what is under
 * them, alpha included, while glyphs are blended by coverage. Measuring and drawing text both go
 * through Face, which renders a face once per size and weight and keeps it for the rest of the
 * run, so widths found while a caption is being fitted match what DrawText then draws.
 */
#include "tools/wtbuild/paint.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "tools/wtbuild/glyphs.h"

namespace wtbuild {

namespace {

uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The lock covers only the lookup and the first render. The returned reference stays valid
// afterwards because map nodes do not move and nothing is erased. A face that cannot be rendered
// is filled with block letters and cached too, so it is not tried again.
const GlyphFace& Face(int pixelSize, bool bold) {
  static std::mutex mutex;
  static std::map<std::pair<int, bool>, GlyphFace> faces;
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = faces.try_emplace({pixelSize, bold});
  if (added && !RenderGlyphFace(bold ? kDejaVuSansBold : kDejaVuSans, pixelSize, 95, &it->second)) {
    BlockGlyphFace(pixelSize, 95, &it->second);
  }
  return it->second;
}

const GlyphMask& MaskOf(const GlyphFace& face, unsigned char c) {
  // Slot 0 is the space, so 'A' (65) uses slot 33 and a byte outside 32 to 126 counts as a space.
  return face.masks[c >= 32 && c < 127 ? c - 32 : 0];
}

void Blend(Picture& p, int x, int y, Rgba c, int coverage) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height || coverage <= 0) return;
  Rgba& d = p.At(x, y);
  if (d.a == 0) {
    // On a transparent pixel only solid coverage draws; there is nothing to mix with.
    if (coverage >= 128) d = Rgba{c.r, c.g, c.b, 255};
    return;
  }
  // The 127 rounds to nearest: black to white at coverage 128 gives (32640 + 127) / 255 = 128.
  auto mix = [coverage](uint8_t a, uint8_t b) { return Clamp255((a * (255 - coverage) + b * coverage + 127) / 255); };
  d = Rgba{mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), d.a};
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text) {
    // Runs of spaces make no empty words; other white space stays part of a word.
    if (ch == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The words broken into at most `maxLines` lines no wider than width, each
// line as wide as it can be; empty when some word does not fit.
std::vector<std::string> Break(const std::vector<std::string>& words, int width, int size, bool bold,
                               size_t maxLines) {
  std::vector<std::string> lines;
  for (const std::string& w : words) {
    if (TextWidth(w, size, bold) > width) return {};
    if (!lines.empty() && TextWidth(lines.back() + " " + w, size, bold) <= width) {
      lines.back() += " " + w;
    } else {
      lines.push_back(w);
      if (lines.size() > maxLines) return {};
    }
  }
  return lines;
}

}  // namespace

Rgba Brighter(Rgba c) {
  // 100 becomes 186 (62 and 24 more); white would pass 255 and is clamped.
  auto up = [](uint8_t v) { return Clamp255(v + (255 - v) * 2 / 5 + 24); };
  return Rgba{up(c.r), up(c.g), up(c.b), c.a};
}

Rgba Darker(Rgba c) {
  auto down = [](uint8_t v) { return Clamp255(v * 3 / 5); };
  return Rgba{down(c.r), down(c.g), down(c.b), c.a};
}

int Luma(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

Rgba TextColourOn(Rgba background) {
  return Luma(background) >= 140 ? Rgba{16, 16, 24, 255} : Rgba{255, 255, 255, 255};
}

// Pixels are replaced, not blended, so a transparent colour erases. An empty box or one wholly
// outside draws nothing.
void FillBox(Picture& p, const Box& b, Rgba c) {
  const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
  const int x1 = std::min(b.Right(), p.width), y1 = std::min(b.Bottom(), p.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) p.At(x, y) = c;
  }
}

void OutlineBox(Picture& p, const Box& b, int t, Rgba c) {
  FillBox(p, Box{b.x, b.y, b.w, t}, c);
  FillBox(p, Box{b.x, b.Bottom() - t, b.w, t}, c);
  FillBox(p, Box{b.x, b.y, t, b.h}, c);
  FillBox(p, Box{b.Right() - t, b.y, t, b.h}, c);
}

void BevelBox(Picture& p, const Box& b, int t, Rgba light, Rgba dark) {
  FillBox(p, Box{b.x, b.Bottom() - t, b.w, t}, dark);
  FillBox(p, Box{b.Right() - t, b.y, t, b.h}, dark);
  // The light strips stop short by t, which leaves the top right and bottom left corners dark.
  FillBox(p, Box{b.x, b.y, b.w - t, t}, light);
  FillBox(p, Box{b.x, b.y, t, b.h - t}, light);
}

void FillDisc(Picture& p, int cx, int cy, int r, Rgba c) {
  for (int y = cy - r; y <= cy + r; ++y) {
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r && x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = c;
    }
  }
}

int TextWidth(std::string_view text, int pixelSize, bool bold) {
  const GlyphFace& face = Face(pixelSize, bold);
  int w = 0;
  for (unsigned char ch : text) w += MaskOf(face, ch).advance;
  return w;
}

int TextLineHeight(int pixelSize, bool bold) { return Face(pixelSize, bold).lineHeight; }

void DrawText(Picture& p, int x, int top, std::string_view text, int pixelSize, bool bold, Rgba c) {
  const GlyphFace& face = Face(pixelSize, bold);
  int pen = x;
  for (unsigned char ch : text) {
    const GlyphMask& m = MaskOf(face, ch);
    for (int gy = 0; gy < m.height; ++gy) {
      for (int gx = 0; gx < m.width; ++gx) {
        Blend(p, pen + m.left + gx, top + m.top + gy, c, m.coverage[static_cast<size_t>(gy) * m.width + gx]);
      }
    }
    pen += m.advance;
  }
}

int DrawCaption(Picture& p, const Box& area, std::string_view text, Rgba c, int maxSize, bool bold) {
  const std::vector<std::string> words = Words(text);
  // Blank text draws nothing and counts as fitting.
  if (words.empty()) return maxSize;
  int used = 0;
  std::vector<std::string> lines;
  // Size matters more than line count: all three line limits are tried at one size before the next
  // smaller. A maxSize below 8 is raised to 8.
  for (int size = std::max(maxSize, 8); size >= 8 && used == 0; --size) {
    // Fewer lines first: a caption stays on one line while it fits there.
    for (size_t maxLines = 1; maxLines <= 3 && used == 0; ++maxLines) {
      lines = Break(words, area.w, size, bold, maxLines);
      if (!lines.empty() && static_cast<int>(lines.size()) * TextLineHeight(size, bold) <= area.h) used = size;
    }
  }
  const int size = used ? used : 8;
  // Nothing fitted: the text goes on one line at size 8, centred, and may run past the box, since
  // only the picture's edges clip it.
  if (!used) lines = {std::string(text)};
  const int lineHeight = TextLineHeight(size, bold);
  int top = area.y + (area.h - static_cast<int>(lines.size()) * lineHeight) / 2;
  for (const std::string& line : lines) {
    DrawText(p, area.x + (area.w - TextWidth(line, size, bold)) / 2, top, line, size, bold, c);
    top += lineHeight;
  }
  return used;
}

}  // namespace wtbuild
