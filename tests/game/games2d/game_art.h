// The 2D games' tests share one copy of a game's art and sounds (voice
// lines as tones) per test program: written once into a folder of its own,
// then linked into each test's data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace game_art {

// A fresh folder "<name>/<process id>" below the tests' temporary folder,
// filled by write.
inline std::filesystem::path WriteShared(const std::string& name,
                                         const std::function<bool(const std::filesystem::path&)>& write) {
  const char* tmp = std::getenv("WT_TEST_TMP");
  const std::filesystem::path base = tmp ? tmp : std::filesystem::temp_directory_path();
  const std::filesystem::path d = base / name / std::to_string(::getpid());
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  EXPECT_TRUE(write(d)) << name;
  return d;
}

// The shared art and sounds folders seen from a test's data root.
inline void LinkInto(const std::filesystem::path& shared, const std::filesystem::path& root) {
  std::error_code ec;
  for (const char* dir : {"art", "sounds"}) std::filesystem::create_directory_symlink(shared / dir, root / dir, ec);
}

}  // namespace game_art
