// wtbuild: writes the game's data files from nothing.
//   wtbuild demo <folder>   the complete demo data tree
//   wtbuild level-seeds <corpus folder>   seeds of the tile-level fuzz targets
#include <cstdio>
#include <cstring>

#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/level_objects.h"

static int Usage() {
  std::fprintf(stderr, "usage: wtbuild demo <folder> | level-seeds <corpus folder>\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "demo") == 0) {
    if (argc != 3) return Usage();
    return wtbuild::BuildDemo(argv[2]) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "level-seeds") == 0) {
    if (argc != 3) return Usage();
    return wtbuild::WriteLevelFuzzSeeds(argv[2]) ? 0 : 1;
  }
  std::fprintf(stderr, "wtbuild: unknown command '%s'\n", argv[1]);
  return Usage();
}
