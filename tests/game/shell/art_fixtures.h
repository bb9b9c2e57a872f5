// Names and sounds for the screen tests that take the game's own file
// names: art written through the screen tests' fixture writers
// (shell_harness.h) under the lower-case "/" names the data builder uses,
// voice lines as tones, and sounds named as the harness logs them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/geometry.h"
#include "game/shell/shell_harness.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/wav.h"

namespace art_fixtures {

// Game art is named with "\" and mixed case; files are written lower case
// with "/".
inline std::string OnDisk(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// A sound's name as the harness logs it: lower case, "\" kept.
inline std::string LogName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

inline void WritePicture(const std::filesystem::path& root, const std::string& name, const Rect& r,
                         wtbuild::Rgba colour = {90, 90, 200, 255}) {
  shell_harness::WritePicture(root, OnDisk(name), r, colour);
}

inline void WriteButtonArt(const std::filesystem::path& root, const std::string& stem, const Rect& r) {
  shell_harness::WriteButtonArt(root, OnDisk(stem), r);
}

// A voice line or effect: a tone of `seconds`, its pitch taken from the
// name so that lines differ.
inline void WriteTone(const std::filesystem::path& root, const std::string& name, double seconds = 0.5) {
  double freq = 300;
  for (unsigned char c : name) freq += c % 7;
  ASSERT_TRUE(wtbuild::WriteFile(root, OnDisk(name), wtbuild::ToneWav({}, freq, 0.3, seconds))) << name;
}

inline Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace art_fixtures
