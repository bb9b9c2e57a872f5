// Checks of a picture against the front-end manifest, for UI tests on the
// demo tree: which screen a back buffer or a screenshot shows (by its
// background's sample colour) and where a named button is to be clicked.
//
//   const wtbuild::FrontPoint p = wtbuild::ButtonCentre("mainstory");
//   harness.Click(p.x, p.y);
//   EXPECT_TRUE(frontend_probe::ShowsScreen(back, "main", &why)) << why;
//
// The sample points lie where no widget of the screen is, and every
// background has a colour of its own on the 5-6-5 grid, so a 16-bit back
// buffer shows it exactly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pixel_buffer.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace frontend_probe {

inline uint16_t Pixel565(wtbuild::Rgba c) {
  return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3));
}

// The 16-bit value at (x, y) of a 5-6-5 buffer; -1 outside it or for other
// formats.
inline int Pixel16At(const PixelBuffer& b, int x, int y) {
  if (!b.pixels || b.formatCode != kFormat565 || x < 0 || y < 0 || x >= b.width || y >= b.height) return -1;
  uint16_t v;
  std::memcpy(&v, b.pixels + static_cast<size_t>(b.pitch) * y + 2 * static_cast<size_t>(x), 2);
  return v;
}

// True when the 5-6-5 buffer shows the screen's background colour at its
// sample point. `why` (when given) says what was found instead.
inline bool ShowsScreen(const PixelBuffer& b, std::string_view screen, std::string* why = nullptr) {
  const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
  if (!bg) {
    if (why) *why = "no screen named " + std::string(screen);
    return false;
  }
  const int want = Pixel565(bg->colour), got = Pixel16At(b, bg->sample.x, bg->sample.y);
  if (got == want) return true;
  if (why) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: pixel (%d, %d) is %04x, its background %s gives %04x",
                  std::string(screen).c_str(), bg->sample.x, bg->sample.y, got, bg->specPath.c_str(), want);
    *why = text;
  }
  return false;
}

// The screen whose sample colour the buffer shows (the first in manifest
// order), or "" when it shows none.
inline std::string ScreenShown(const PixelBuffer& b) {
  for (const wtbuild::FrontScreen& s : wtbuild::FrontEndScreens()) {
    if (ShowsScreen(b, s.name)) return s.name;
  }
  return {};
}

// The same check on a screenshot: 8-bit RGB rows `stride` bytes apart, the
// game's picture drawn with its top-left at (originX, originY) and `scale`
// screenshot pixels a game pixel. Each channel may differ by `tolerance`.
inline bool RgbShowsScreen(const uint8_t* rgb, int width, int height, int stride, int originX, int originY,
                           int scale, std::string_view screen, int tolerance = 8, std::string* why = nullptr) {
  const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
  if (!bg || !rgb || scale < 1) {
    if (why) *why = "no screen named " + std::string(screen);
    return false;
  }
  const int x = originX + bg->sample.x * scale + scale / 2, y = originY + bg->sample.y * scale + scale / 2;
  if (x < 0 || y < 0 || x >= width || y >= height) {
    if (why) *why = "the sample point lies outside the screenshot";
    return false;
  }
  const uint8_t* p = rgb + static_cast<size_t>(stride) * y + 3 * static_cast<size_t>(x);
  const bool ok = std::abs(p[0] - bg->colour.r) <= tolerance && std::abs(p[1] - bg->colour.g) <= tolerance &&
                  std::abs(p[2] - bg->colour.b) <= tolerance;
  if (!ok && why) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: (%d, %d) is %d,%d,%d, its background gives %d,%d,%d",
                  std::string(screen).c_str(), x, y, p[0], p[1], p[2], bg->colour.r, bg->colour.g, bg->colour.b);
    *why = text;
  }
  return ok;
}

// Where a game point lies on a screenshot or the X screen, for synthetic
// input: the picture's top-left at (originX, originY), `scale` pixels a game
// pixel (the window shows the game at a whole factor).
inline wtbuild::FrontPoint OnScreen(wtbuild::FrontPoint p, int originX, int originY, int scale) {
  return wtbuild::FrontPoint{originX + p.x * scale + scale / 2, originY + p.y * scale + scale / 2};
}

// Takes every fourth picture and sound of the manifest (in manifest order,
// from the fourth on, passing over the written paths in `keep`) out of the
// tree built at root, for the run with missing files; returns the game
// names (as "Art\Menu\x.qva") of the files taken.
inline std::vector<std::string> RemoveAQuarter(const std::filesystem::path& root,
                                               const std::set<std::string>& keep = {}) {
  std::vector<std::string> removed;
  int n = 0;
  for (const wtbuild::FrontEntry& e : wtbuild::FrontEndManifest()) {
    using K = wtbuild::FrontKind;
    if (e.kind != K::Background && e.kind != K::Button && e.kind != K::Picture && e.kind != K::Effect &&
        e.kind != K::Voice && e.kind != K::Music) {
      continue;
    }
    if (keep.count(e.path) || ++n % 4 != 0) continue;
    std::error_code ec;
    if (std::filesystem::remove(root / e.path, ec)) removed.push_back(e.specPath);
  }
  return removed;
}

// The files a run may look for before they exist: the score file and the
// profile of a player signing in for the first time.
inline bool MayBeMissing(std::string_view path, std::string_view newPlayer) {
  const std::string p = wtbuild::WrittenPath(path);
  return p == "scores.dat" || p == wtbuild::WrittenPath("Data\\" + std::string(newPlayer) + ".dat");
}

}  // namespace frontend_probe
