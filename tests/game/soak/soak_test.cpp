// The soak's short form: a few thousand updates of the whole game under
// random input, every invariant holding, and the memory flat.
#include "game/soak/soak.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/shell/screen.h"

namespace {

TEST(Soak, AShortRunKeepsEveryInvariant) {
  soak::Options o;
  o.updates = 2500;
  o.seed = 7;
  const soak::Report r = soak::Run(o);
  std::printf("%s", soak::Describe(r).c_str());
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.updates, o.updates);
  EXPECT_TRUE(r.Flat());
  // The run got past the intro and the login.
  EXPECT_GE(r.layerEntries.count(layers::kMainMenu), 1u);
  EXPECT_LE(r.openFilesAtEnd, r.openFilesAtStart);
}

// The writes the soak lets pass are the save files' temporary files, by any
// spelling of the folder, for names that pass the player-name check.
TEST(Soak, OnlySaveFilesMayBeWritten) {
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"scores.dat.tmp", true},       {"Data\\Kim.dat.tmp", true},     {"data/kim.dat.tmp", true},
      {"Data\\K\xC3\xA9.dat.tmp", true}, {"scores.dat", false},       {"Data\\Kim.dat", false},
      {"Data\\..\\x.dat.tmp", false}, {"Data\\a\\b.dat.tmp", false},   {"Data\\.dat.tmp", false},
      {"art\\x.dat.tmp", false},      {"Data\\a\x01.dat.tmp", false},  {"Data\\K\xE9.dat.tmp", false},
      {"/tmp/x.dat.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(soak::AllowedWrite(c.path), c.allowed) << c.path;
}

}  // namespace
