// wtbuild: writes the game's data files from nothing.
//   wtbuild demo <folder>   the complete demo data tree
//   wtbuild saves <folder>  sample and malformed save files
//   wtbuild savefuzz <folder>  seed inputs of the save-file fuzz target
//   wtbuild lvlseeds <folder>  seed inputs of the level fuzz target
//   wtbuild airlvlseeds <folder>  seed inputs of the Air level fuzz target
//   wtbuild drivelvlseeds <folder>  seed inputs of the Drive level fuzz target
#include <cstdio>
#include <cstring>

#include "tools/wtbuild/air_demo.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/drive_demo.h"
#include "tools/wtbuild/lvl.h"
#include "tools/wtbuild/save_files.h"

static int Usage() {
  std::fprintf(stderr, "usage: wtbuild demo|saves|savefuzz|lvlseeds|airlvlseeds|drivelvlseeds <folder>\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "demo") == 0) {
    if (argc != 3) return Usage();
    return wtbuild::BuildDemo(argv[2]) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "saves") == 0 && argc == 3) return wtbuild::WriteSampleSaves(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "savefuzz") == 0 && argc == 3) return wtbuild::WriteSaveFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "lvlseeds") == 0 && argc == 3) return wtbuild::WriteLvlFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "airlvlseeds") == 0 && argc == 3) return wtbuild::WriteAirLvlFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "drivelvlseeds") == 0 && argc == 3) {
    return wtbuild::WriteDriveLvlFuzzSeeds(argv[2]) ? 0 : 1;
  }
  std::fprintf(stderr, "wtbuild: unknown command '%s'\n", argv[1]);
  return Usage();
}
