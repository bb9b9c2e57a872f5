// wtbuild: writes the game's data files from nothing.
//   wtbuild demo <folder>   the complete demo data tree
//   wtbuild saves <folder>  sample and malformed save files
//   wtbuild savefuzz <folder>  seed inputs of the save-file fuzz target
//   wtbuild levelfuzz <folder>  seed inputs of the tile-level fuzz targets
//   wtbuild lvlfuzz <folder>  seed inputs of the 3D ".lvl" level fuzz target
//   wtbuild airlvlfuzz <folder>  seed inputs of the Air level fuzz target
//   wtbuild drivelvlfuzz <folder>  seed inputs of the Drive level fuzz target
#include <cstdio>
#include <cstring>

#include "tools/wtbuild/air_demo.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/level_objects.h"
#include "tools/wtbuild/drive_demo.h"
#include "tools/wtbuild/lvl.h"
#include "tools/wtbuild/save_files.h"

static int Usage() {
  std::fprintf(stderr, "usage: wtbuild demo|saves|savefuzz|levelfuzz|lvlfuzz|airlvlfuzz|drivelvlfuzz <folder>\n");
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
  if (std::strcmp(argv[1], "levelfuzz") == 0 && argc == 3) return wtbuild::WriteLevelFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "lvlfuzz") == 0 && argc == 3) return wtbuild::WriteLvlFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "airlvlfuzz") == 0 && argc == 3) return wtbuild::WriteAirLvlFuzzSeeds(argv[2]) ? 0 : 1;
  if (std::strcmp(argv[1], "drivelvlfuzz") == 0 && argc == 3) {
    return wtbuild::WriteDriveLvlFuzzSeeds(argv[2]) ? 0 : 1;
  }
  std::fprintf(stderr, "wtbuild: unknown command '%s'\n", argv[1]);
  return Usage();
}
