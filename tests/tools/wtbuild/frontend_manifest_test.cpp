/*
 * Checks the front-end manifest as a table, with no file built or read: its entry counts and
 * spellings, the look-ups by name, the screens that refer to it, its colours and its boxes. The
 * tests share no state of their own and each walks the manifest or the screen list afresh. The
 * last test hands the manifest's boxes to the shared placement checks through a look-up function,
 * so the same rules can also be run on boxes measured from built pictures.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/placement_checks.h"

namespace {

using wtbuild::Box;
using wtbuild::FrontEndManifest;
using wtbuild::FrontEntry;
using wtbuild::FrontKind;

// Fits the look-up type the placement checks take. An unknown name gives nothing, which those
// checks report by name before they use the box.
std::optional<Box> ManifestBox(const std::string& specPath) {
  const FrontEntry* e = wtbuild::FindFrontEntry(specPath);
  if (!e) return std::nullopt;
  return e->box;
}

// Keeps the last backslash and the spelling's case, so "art\Menu\x.qva" gives "art\Menu\". Without
// a backslash, npos + 1 wraps to 0 and the result is empty.
std::string FolderOf(const std::string& specPath) { return specPath.substr(0, specPath.find_last_of('\\') + 1); }

TEST(FrontManifestTest, HoldsEveryFileOnceUnderItsLowerCaseName) {
  const auto& entries = FrontEndManifest();
  // The screens' own files and the nine the shell's tables add: the loading
  // picture, themes 4-8 and the Air pilot choice's three prompts; then the
  // pilot choice's own eight: its panel, its two buttons' three looks and
  // its click line.
  EXPECT_EQ(entries.size(), 463u + 9u + 8u);
  std::set<std::string> paths;
  for (const FrontEntry& e : entries) {
    // Written paths are lower case, so two names that differ only in case would meet here as one
    // file.
    EXPECT_TRUE(paths.insert(e.path).second) << e.path << " twice";
    EXPECT_EQ(e.path, wtbuild::WrittenPath(e.specPath));
    EXPECT_EQ(e.path.find('\\'), std::string::npos) << e.path;
    for (char c : e.path) EXPECT_FALSE(c >= 'A' && c <= 'Z') << e.path;
  }
  std::map<std::string, int> perFolder;
  for (const FrontEntry& e : entries) ++perFolder[FolderOf(e.specPath)];
  const std::map<std::string, int> expected = {
      {"art\\", 3},          {"Art\\Font\\", 8},     {"art\\Menu\\", 140},  {"art\\Images\\", 36},
      {"art\\Help\\", 179},  {"Movies\\", 14},        {"Sounds\\Gen\\", 49}, {"Sounds\\Help\\", 39},
      {"Sounds\\Music\\", 8}, {"Sounds\\Air\\Voice\\", 4},
  };
  // The maps must match exactly: a folder not listed fails just as a wrong count does. The counts
  // add up to the 480 entries expected above.
  EXPECT_EQ(perFolder, expected);
}

TEST(FrontManifestTest, LooksUpAnySpellingOfAName) {
  const FrontEntry* e = wtbuild::FindFrontEntry("art\\Menu\\mainstoryover.qva");
  ASSERT_NE(e, nullptr);
  // Pointers are compared, so each spelling must reach the very same entry, not an equal copy.
  EXPECT_EQ(wtbuild::FindFrontEntry("ART/menu/MainStoryOver.QVA"), e);
  EXPECT_EQ(wtbuild::FindFrontEntry("art/menu/mainstoryover.qva"), e);
  EXPECT_EQ(e->kind, FrontKind::Button);
  EXPECT_EQ(e->look, wtbuild::ButtonLook::Over);
  EXPECT_EQ(e->button, "mainstory");
  EXPECT_EQ(wtbuild::FindFrontEntry("art\\Menu\\nosuch.qva"), nullptr);
  // The help pages spell the looks their own way, one Roof button twice.
  EXPECT_NE(wtbuild::FindFrontEntry("art\\Help\\HelprooftimerOver.qva"), nullptr);
  EXPECT_NE(wtbuild::FindFrontEntry("art\\Help\\Helprooftimerdown.qva"), nullptr);
  EXPECT_NE(wtbuild::FindFrontEntry("Art\\Font\\LoginFont1.qvf"), nullptr);
  EXPECT_NE(wtbuild::FindFrontEntry("Movies\\WEN-intro.bik"), nullptr);
}

TEST(FrontManifestTest, NamedButtonsHaveCentresOnTheirScreens) {
  struct Case {
    const char* button;
    wtbuild::FrontPoint centre;
  };
  for (Case c : {Case{"mainstory", {400, 145}}, Case{"quityes", {310, 380}}, Case{"hubhome", {60, 550}},
                 Case{"HelpRoofPlay", {710, 550}}}) {
    EXPECT_EQ(wtbuild::ButtonCentre(c.button), c.centre) << c.button;
  }
  EXPECT_EQ(wtbuild::ButtonCentre("MainStory"), (wtbuild::FrontPoint{400, 145}));
  // An unknown button gives a point that is not valid, so a caller can tell it from a place to
  // click.
  EXPECT_FALSE(wtbuild::ButtonCentre("nosuch").Valid());
  EXPECT_EQ(wtbuild::HelpScreenName(1), "help-air");
  EXPECT_EQ(wtbuild::HelpScreenName(4), "help-drive");
  EXPECT_EQ(wtbuild::HelpScreenName(0), "");
}

TEST(FrontManifestTest, ScreensNameOnlyKnownArtAndSharedArtHasOnePlace) {
  std::map<std::string, int> screensOf;
  for (const wtbuild::FrontScreen& s : wtbuild::FrontEndScreens()) {
    // Stops the test here when there is no background, since the next line reads through the
    // pointer.
    ASSERT_NE(wtbuild::ScreenBackground(s.name), nullptr) << s.name;
    EXPECT_EQ(wtbuild::ScreenBackground(s.name)->kind, FrontKind::Background) << s.name;
    for (const std::string& b : s.buttons) {
      EXPECT_NE(wtbuild::FindFrontButton(b), nullptr) << s.name << ": " << b;
      ++screensOf[b];
    }
    for (const std::string& p : s.pictures) EXPECT_NE(wtbuild::FindFrontEntry(p), nullptr) << s.name << ": " << p;
  }
  for (const char* shared : {"mainhelp", "hubhome", "bonusprev", "bonusnext", "quityes", "quitno"}) {
    EXPECT_GE(screensOf[shared], 2) << shared;
    int files = 0;
    // Each match adds 1, so the sum counts files: normal, over and down make 3. A copy made for a
    // second screen would raise it to 6.
    for (const FrontEntry& e : FrontEndManifest()) files += e.button == shared;
    EXPECT_EQ(files, 3) << shared << ": one picture a look, whichever screen shows it";
  }
}

TEST(FrontManifestTest, BackgroundsHaveColoursOfTheirOwnOnTheDisplayGrid) {
  std::map<uint32_t, std::string> seen;
  for (const FrontEntry& e : FrontEndManifest()) {
    if (e.kind != FrontKind::Background) continue;
    const uint32_t key = e.colour.r << 16 | e.colour.g << 8 | e.colour.b;
    // A failed emplace leaves the first entry in place, so the message can name the background
    // that had the colour before.
    EXPECT_TRUE(seen.emplace(key, e.specPath).second) << e.specPath << " shares its colour with " << seen[key];
    // A 5-6-5 pixel drops the low 3 bits of red and blue and the low 2 of green. Multiples of 8, 4
    // and 8 lose nothing, so colours that differ here still differ in a 16-bit buffer.
    EXPECT_EQ(e.colour.r % 8, 0) << e.specPath;
    EXPECT_EQ(e.colour.g % 4, 0) << e.specPath;
    EXPECT_EQ(e.colour.b % 8, 0) << e.specPath;
    EXPECT_TRUE(e.sample.Valid()) << e.specPath;
  }
}

TEST(FrontManifestTest, ButtonLooksGetBrighterAndDarker) {
  for (const FrontEntry& e : FrontEndManifest()) {
    // Starting from the normal look alone compares each button once.
    if (e.look != wtbuild::ButtonLook::Normal) continue;
    const FrontEntry* over = wtbuild::FindFrontButton(e.button, wtbuild::ButtonLook::Over);
    const FrontEntry* down = wtbuild::FindFrontButton(e.button, wtbuild::ButtonLook::Down);
    ASSERT_TRUE(over && down) << e.button;
    EXPECT_GT(wtbuild::Luma(over->colour), wtbuild::Luma(e.colour)) << e.button;
    EXPECT_LT(wtbuild::Luma(down->colour), wtbuild::Luma(e.colour)) << e.button;
  }
}

TEST(FrontManifestTest, PlacesKeepTheRulesOfTheScreens) {
  // A fatal failure inside one of these helpers leaves only that helper, so the next ones still
  // run.
  placement::ExpectScreensKeepTheirPlaces(ManifestBox);
  placement::ExpectButtonLooksShareBounds(ManifestBox);
  placement::ExpectFixedGeometry(ManifestBox);
}

}  // namespace
