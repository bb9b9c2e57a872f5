// Fuzz inputs reach the tile readers as files in a private data folder.
#pragma once

#include <filesystem>

#include "fuzz/fuzz_folder.h"

namespace fuzz_tile_input {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = fuzz_folder::Make("tiles");
  return folder;
}

using fuzz_folder::WriteBytes;

}  // namespace fuzz_tile_input
