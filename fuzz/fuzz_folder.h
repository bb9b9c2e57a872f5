// Fuzz inputs reach the readers as files: a private folder per fuzz process,
// made the data root, with a sub-folder so that stored names can climb one
// level and stay inside. The folder is removed when the process exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/file.h"

namespace fuzz_folder {

inline std::vector<std::filesystem::path>& Made() {
  static std::vector<std::filesystem::path> made;
  return made;
}

inline std::filesystem::path Make(const char* tag) {
  std::random_device rd;
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("wt_fuzz_" + std::string(tag) + "_" + std::to_string(rd()));
  std::filesystem::create_directories(p / "sub");
  File::SetDataRoot(p.c_str());
  if (Made().empty()) {
    std::atexit([] {
      std::error_code ec;
      for (const auto& dir : Made()) std::filesystem::remove_all(dir, ec);
    });
  }
  Made().push_back(p);
  return p;
}

inline bool WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz_folder
