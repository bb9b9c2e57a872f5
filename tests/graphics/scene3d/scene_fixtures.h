// Test helpers for the scene library: the driver that records the 3-D calls
// it gets, and model files written to a private folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/video_driver.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/model3d.h"

namespace scene_test {

// The recording driver is shared with the 3D world tests.
using Call = test3d::Call;
using RecordingDriver = test3d::Recording3DDriver;

inline std::filesystem::path TempFolder() {
  const char* base = std::getenv("WT_TEST_TMP");
  std::filesystem::path p =
      (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "scene3d";
  std::filesystem::create_directories(p);
  return p;
}

// Writes bytes to a file of the test folder and returns its path.
inline std::string WriteTemp(const std::string& name, const wtbuild::Bytes& bytes) {
  const std::filesystem::path p = TempFolder() / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return p.string();
}

// A file open for reading over the given bytes.
class BytesFile {
 public:
  BytesFile(const std::string& name, const wtbuild::Bytes& bytes) : path(WriteTemp(name, bytes)) {
    file.Open(path.c_str(), "rb");
  }
  File* operator->() { return &file; }
  File* get() { return &file; }
  std::string path;
  File file;
};

}  // namespace scene_test
