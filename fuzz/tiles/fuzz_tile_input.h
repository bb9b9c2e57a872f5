// Fuzz inputs reach the tile readers as files in a private folder that is
// also the data root, with a sub-folder so that stored names can climb one
// level and stay inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/file.h"

namespace fuzz_tile_input {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::random_device rd;
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("wt_fuzz_tiles_" + std::to_string(rd()));
    std::filesystem::create_directories(p / "sub");
    File::SetDataRoot(p.c_str());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return p;
  }();
  return folder;
}

inline bool WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz_tile_input
