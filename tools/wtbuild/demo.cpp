/*
 * Builds the whole demo tree in two steps: first the fixed folders, then one writer after another
 * for sounds, cursor, fonts, models, tile world, front end and the separate games. The steps share
 * nothing here but the root path. The first failure ends the run, and what was written before it
 * stays on disk.
 */
#include "tools/wtbuild/demo.h"

#include "tools/wtbuild/air_demo.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/drive_demo.h"
#include "tools/wtbuild/frontend_demo.h"
#include "tools/wtbuild/model3d.h"
#include "tools/wtbuild/pipe_data.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/roof_data.h"
#include "tools/wtbuild/tiles.h"
#include "tools/wtbuild/wav.h"

#include <cstdio>
#include <system_error>

namespace wtbuild {

bool BuildDemo(const std::filesystem::path& root) {
  std::error_code ec;
  // Folder names are lower case: the game's file layer resolves names
  // case-insensitively.
  for (const char* dir : {"art/menu", "art/help", "art/images", "art/font", "sounds", "levels",
                          "movies", "data"}) {
    // A folder that exists already sets no error, so a build over an earlier tree passes. The
    // error code form also keeps a failure from throwing.
    std::filesystem::create_directories(root / dir, ec);
    if (ec) {
      std::fprintf(stderr, "wtbuild: cannot create %s: %s\n", (root / dir).c_str(),
                   ec.message().c_str());
      return false;
    }
  }
  // The comma operator drops fprintf's count and makes the returned value false; the same form
  // serves the writers below.
  if (!WriteDemoSounds(root)) return std::fprintf(stderr, "wtbuild: cannot write the sounds\n"), false;
  if (!WriteDemoCursor(root)) return false;
  if (!WriteDemoFonts(root)) return false;
  if (!WriteDemoModels(root)) return std::fprintf(stderr, "wtbuild: cannot write the models\n"), false;
  if (!WriteDemoTileWorld(root)) return std::fprintf(stderr, "wtbuild: cannot write the tile world\n"), false;
  if (!WriteFrontEndDemo(root)) return std::fprintf(stderr, "wtbuild: cannot write the front end\n"), false;
  if (!WriteAirDemo(root)) return std::fprintf(stderr, "wtbuild: cannot write the Air game\n"), false;
  if (!WriteDemoBalloon(root)) return std::fprintf(stderr, "wtbuild: cannot write the Balloon game\n"), false;
  if (!WriteDemoPipe(root)) return std::fprintf(stderr, "wtbuild: cannot write the Pipe game\n"), false;
  if (!WriteDemoRoof(root)) return std::fprintf(stderr, "wtbuild: cannot write the Roof game\n"), false;
  if (!WriteDriveDemo(root)) return std::fprintf(stderr, "wtbuild: cannot write the Drive game\n"), false;
  return true;
}

}  // namespace wtbuild
