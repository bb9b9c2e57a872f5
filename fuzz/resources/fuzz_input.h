// Fuzz inputs reach the readers as files: each run writes its bytes to a
// file in a private folder that is also the data root, next to a valid cel
// picture and glyph animation that names inside the input may point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/file.h"

namespace fuzz_input {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::random_device rd;
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("wt_fuzz_resources_" + std::to_string(rd()));
    std::filesystem::create_directories(p / "sub");
    File::SetDataRoot(p.c_str());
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

}  // namespace fuzz_input
