// The login screen: the profile list and its paging, typed against picked
// names, signing in, new profiles, and names that must not become files.

#include "game/shell/frontend/login_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "game/shell/save_data.h"
#include "graphics/ui/edit_box.h"
#include "graphics/ui/list_box.h"

using frontend_test::Box;
using shell_harness::Harness;

namespace {

// Runs the login screen as the harness's game flow and works it with clicks and keys, as a player
// would. The flow's body stays in Run until a name signs in, while the test steps the updates and
// reads the screen through a pointer that is null again once the body is done. The result is 1
// when an existing profile was loaded and 2 when the name was new. Profile files have to be in
// place before StartLogin, and a test that started the screen ends with a sign-in so that the flow
// can finish.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override { frontend_test::WriteFrontEndArt(h.root); }
  // Runs the login screen as the game flow; `login` points at it while it
  // runs.
  void StartLogin() {
    ASSERT_TRUE(h.Start([this] {
      LoginScreen screen;
      screen.Load();
      login = &screen;
      result = screen.Run();
      // Rows reads through profileList, which Unload sets to null, so the copy is taken first.
      rowsAtEnd = Rows();
      screen.Unload();
      EXPECT_EQ(screen.nameBox, nullptr);
      EXPECT_EQ(screen.profileList, nullptr);
      EXPECT_EQ(screen.helpButton, nullptr);
      login = nullptr;
    }));
    h.Step(2);
    ASSERT_NE(login, nullptr);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < login->profileList->GetItemCount(); ++i) rows.push_back(login->profileList->GetItemText(i, 0));
    return rows;
  }
  static bool Offered(GraphicObject* b) { return b->IsVisible() && !(b->GetState() & kStateDisabled); }
  // Rows are 18 pixels high from y 200 and the click hits the middle: row 1 gives 200 + 18 + 9 =
  // 227. The row counts from the top of the visible list, so a scrolled list has another name
  // there.
  void ClickRow(int row) { h.Click(500, 200 + 18 * row + 9); }
  std::string Selected() const {
    const char* t = login->selectedBox->GetText();
    return t ? t : "";
  }
  std::string Typed() const {
    const char* t = login->nameBox->GetText();
    return t ? t : "";
  }
  SaveData& Save() { return h.App().saveData; }

  Harness h;
  LoginScreen* login = nullptr;
  int result = 0;
  std::vector<std::string> rowsAtEnd;
};

// Eleven rows fit, so n profiles above that need n - 11 presses: 13 names take 2, ending with rows
// 2 to 12 in view.
struct PagingCase {
  int profiles;
  bool nextOffered;      // after the first update
  int pressesToHideNext;  // 0: never offered
};

class LoginPaging : public LoginTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(LoginPaging, ListShowsNamesInReverseAndPagesOneRowAPress) {
  const PagingCase c = GetParam();
  std::vector<std::string> names;
  for (int i = 0; i < c.profiles; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "P%02d", i);
    names.push_back(n);
    frontend_test::WriteProfile(h.root, n);
  }
  StartLogin();
  const std::vector<std::string> reversed(names.rbegin(), names.rend());
  EXPECT_EQ(Rows(), reversed);
  EXPECT_FALSE(Offered(login->prevButton));
  EXPECT_EQ(Offered(login->nextButton), c.nextOffered);
  for (int press = 1; press <= c.pressesToHideNext; ++press) {
    ASSERT_TRUE(Offered(login->nextButton)) << press;
    h.ClickCentre(Box("loginnext"));
    h.Step(2);
    EXPECT_EQ(login->scrollRows, press);
    EXPECT_EQ(login->profileList->GetFirstVisible(), press);
    EXPECT_TRUE(Offered(login->prevButton));
  }
  if (c.pressesToHideNext > 0) {
    EXPECT_FALSE(Offered(login->nextButton));
    // The last row is in view now.
    EXPECT_EQ(login->profileList->GetFirstVisible(), c.profiles - LoginScreen::kVisibleRows);
    for (int press = c.pressesToHideNext; press > 0; --press) {
      h.ClickCentre(Box("loginprev"));
      h.Step(2);
    }
    EXPECT_EQ(login->profileList->GetFirstVisible(), 0);
    EXPECT_FALSE(Offered(login->prevButton));
    EXPECT_TRUE(Offered(login->nextButton));
  }
  // Start with no name does nothing.
  h.ClickCentre(Box("loginstart"));
  h.Step(3);
  // A login pointer that is still set means Run has not returned.
  EXPECT_NE(login, nullptr);
  h.ClickCentre(Box("loginname"));
  h.Type("Zed");
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 2);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LoginPaging,
                         ::testing::Values(PagingCase{0, false, 0}, PagingCase{3, false, 0},
                                           PagingCase{11, false, 0}, PagingCase{12, true, 1},
                                           PagingCase{13, true, 2}));

TEST_F(LoginTest, TypingCancelsAPickAndPickingCancelsATypedName) {
  for (const char* n : {"P", "Q", "R"}) frontend_test::WriteProfile(h.root, n);
  StartLogin();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"R", "Q", "P"}));
  ClickRow(1);
  h.Step(2);
  EXPECT_EQ(Selected(), "Q");
  h.ClickCentre(Box("loginname"));
  h.Type("Ann");
  h.Step(2);
  EXPECT_EQ(Typed(), "Ann");
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(login->profileList->GetSelection(), -1);
  ClickRow(2);
  h.Step(2);
  EXPECT_EQ(Selected(), "P");
  EXPECT_EQ(Typed(), "");
  // Start uses the pick, which loads that profile.
  h.ClickCentre(Box("loginstart"));
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(Save().PlayerName(), "P");
}

TEST_F(LoginTest, EnterInTheNameSignsInAndAnExistingNameLoadsItsProfileUntouched) {
  frontend_test::WriteProfile(h.root, "Bob", 2, 3, 450);
  const std::vector<uint8_t> before = frontend_test::ReadBytes(h.Path("Data/Bob.dat"));
  StartLogin();
  h.Key(0x0D);  // nothing typed yet: nothing happens
  h.Step(3);
  ASSERT_NE(login, nullptr);
  // Names match without regard to case. The spelling in the file wins, so the player becomes Bob.
  h.Type("bob");
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(Save().PlayerName(), "Bob");
  EXPECT_EQ(Save().storyStage, 2);
  EXPECT_EQ(Save().storyScore, 450);
  EXPECT_EQ(frontend_test::ReadBytes(h.Path("Data/Bob.dat")), before);
  // On a file system that ignores case, bob.dat exists as Bob.dat itself, so the check fails just
  // for a second, different file. The exists test comes first because equivalent reports an error
  // for a missing file.
  EXPECT_FALSE(std::filesystem::exists(h.Path("Data/bob.dat")) &&
               !std::filesystem::equivalent(h.Path("Data/bob.dat"), h.Path("Data/Bob.dat")));
}

TEST_F(LoginTest, ANewNameMakesAProfileAndTheScoreFile) {
  StartLogin();
  h.Type("Newcomer");
  h.ClickCentre(Box("loginstart"));
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 2);
  const auto profile = frontend_test::ReadBytes(h.Path("Data/Newcomer.dat"));
  EXPECT_EQ(profile.size(), 312u);
  EXPECT_EQ(frontend_test::ReadBytes(h.Path("scores.dat")).size(), 9100u);
  // The name opens the file and ends at a zero byte, which is where this string constructor stops.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(profile.data())), "Newcomer");
}

TEST_F(LoginTest, APickedNameLoadsTheRowsOwnTextEvenWhenTheFontLacksACharacter) {
  // "Zoë": the file name holds the name in UTF-8, the list row in Latin-1,
  // and the login font has no glyph for the last letter.
  SaveData s;
  s.SetPlayerName("Zo\xEB");
  s.bestOverall = 77;
  uint8_t bytes[SaveData::kProfileFileSize];
  s.WriteProfile(bytes);
  // The profile is written by hand because its two spellings differ: byte EB inside the file is
  // bytes C3 AB in the file name.
  std::ofstream(h.Path("Data/Zo\xC3\xAB.dat"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  StartLogin();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Zo\xEB"}));
  ClickRow(0);
  h.Step(2);
  // The missing glyph shows as a space. Loading by this text would look for another name, so the
  // 77 below proves that the row's own text was used.
  EXPECT_EQ(Selected(), "Zo ");
  h.ClickCentre(Box("loginstart"));
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Save().bestOverall, 77);
}

TEST_F(LoginTest, NamesThatCannotBeProfilesAreNotListed) {
  namespace fs = std::filesystem;
  frontend_test::WriteProfile(h.root, "Good");
  fs::create_directories(h.Path("Data/x.dat"));
  // Where a backslash is an ordinary character, this makes a file whose name holds one.
  std::ofstream(h.Path("Data/a\\b.dat")) << "x";
  // The bytes FF and FE cannot occur in UTF-8, so the name has no valid reading.
  std::ofstream(h.Path("Data/bad\xFF\xFE.dat")) << "x";
  // With its extension this is 251 bytes, which common file systems accept, yet the name is far
  // above the 31 characters that can be typed.
  std::ofstream(h.Path("Data/" + std::string(247, 'n') + ".dat")) << "x";
  std::ofstream(h.Path("Data/notes.txt")) << "x";
  StartLogin();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Good"}));
  EXPECT_FALSE(ProfileFileExists("x"));
  EXPECT_TRUE(ProfileFileExists("GOOD"));
  h.Type("Good");
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 1);
}

TEST_F(LoginTest, TypedNamesRefuseFileNameCharactersAndStopAtThirtyOne) {
  StartLogin();
  h.Type("a/b\\c:d*e?f\"g<h>i|j");
  h.Step(2);
  EXPECT_EQ(Typed(), "abcdefghij");
  // Nine characters were refused and ten letters stayed, so 21 of these 40 fit: 10 + 21 = 31.
  h.Type(std::string(40, 'k'));
  h.Step(2);
  EXPECT_EQ(Typed().size(), 31u);
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(std::filesystem::exists(h.Path("Data/abcdefghij" + std::string(21, 'k') + ".dat")));
}

TEST_F(LoginTest, AnExistingProfileThatCannotBeReadIsNeverOverwritten) {
  frontend_test::WriteProfile(h.root, "Kept", 3, 2, 999);
  const auto path = h.Path("Data/Kept.dat");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // An administrator account can read the file despite its permissions, which would leave nothing
  // to test.
  if (std::ifstream(path).is_open()) {
    // Permissions go back before the skip, which leaves the test at once.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "file permissions do not stop this user from reading";
  }
  StartLogin();
  h.Type("Kept");
  h.Key(0x0D);
  h.Step(5);
  EXPECT_NE(login, nullptr) << "the screen stays";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(frontend_test::ReadBytes(path).size(), 312u);
  SaveData check;
  ASSERT_TRUE(check.Load("Kept"));
  EXPECT_EQ(check.storyScore, 999);
  // One more letter makes the name differ from Kept, so the sign-in succeeds and the flow can end.
  h.Type("x");
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(LoginTest, WorksWithoutItsPicturesOrAProfileFolder) {
  // The fonts stay: a name is typed in glyphs the font has.
  std::filesystem::remove_all(h.root / "art" / "menu");
  // With no folder there is nothing to list, and the typed name must still sign in as a new one.
  std::filesystem::remove_all(h.root / "Data");
  StartLogin();
  EXPECT_TRUE(Rows().empty());
  h.Type("Solo");
  h.Key(0x0D);
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, 2);
  EXPECT_STREQ(Save().PlayerName(), "Solo");
}

}  // namespace
