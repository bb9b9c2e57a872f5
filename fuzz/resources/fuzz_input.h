// Fuzz inputs reach the readers as files: each run writes its bytes to a
// file in a private folder that is also the data root, next to a valid cel
// picture and glyph animation that names inside the input may point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/file.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/qwi.h"

namespace fuzz_input {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::random_device rd;
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("wt_fuzz_resources_" + std::to_string(rd()));
    std::filesystem::create_directories(p / "sub");
    File::SetDataRoot(p.c_str());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    // Files the seed inputs name: a cel picture beside and above the input,
    // and the glyph animations of a small font one folder up and across.
    wtbuild::QwiOptions options;
    options.keyTransparent = false;
    const wtbuild::Bytes cel =
        wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(3, 2, {9, 9, 9, 255}), options));
    wtbuild::WriteFile(p, "cel.qwi", cel);
    wtbuild::WriteFile(p, "sub/cel.qwi", cel);
    wtbuild::FontRecipe recipe;
    recipe.glyphCount = 4;
    recipe.pixelSize = 6;
    recipe.styleColours = {{255, 255, 255}, {0, 0, 255}};
    const wtbuild::MadeFont font = wtbuild::MakeFont(recipe);
    for (size_t g = 0; g < font.glyphFiles.size(); ++g) {
      wtbuild::WriteFile(p, "g/" + wtbuild::GlyphFileName(static_cast<int>(g)), font.glyphFiles[g]);
    }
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
