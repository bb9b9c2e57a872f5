// Fuzz inputs reach the readers as files: each run writes its bytes to a
// file in a private folder that is also the data root, next to a valid cel
// picture and glyph animation that names inside the input may point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_folder.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/qwi.h"

namespace fuzz_input {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = fuzz_folder::Make("resources");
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

using fuzz_folder::WriteBytes;

}  // namespace fuzz_input
