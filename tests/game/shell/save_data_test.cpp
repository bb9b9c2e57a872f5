/*
 * Checks on real files how SaveData stores one player's profile and the shared score tables, and
 * which player names may become file names. Fill copies sample records into a SaveData, Save and
 * Load carry them through the disk, and the results are compared byte for byte with files built by
 * the separate wtbuild code, so an error common to Save and Load still shows. ProfileOf and
 * ScoresOf take the same bytes straight from memory. The tests work below the fixture's root,
 * which is made anew for each of them.
 */
#include "game/shell/save_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/case_folding.h"
#include "game/shell/player_name.h"
#include "test_dirs.h"
#include "tools/wtbuild/save_files.h"

namespace fs = std::filesystem;

namespace {

using wtbuild::Bytes;

// A file that cannot be opened gives an empty result, so a missing save shows up as a failed
// comparison.
Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file already there and makes its parent folders. The stream is a temporary, so it is
// closed, and the bytes written out, before the next statement reads the file.
void WriteBytes(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                           static_cast<std::streamsize>(b.size()));
}

// Every file below the root, relative.
std::set<std::string> Tree(const fs::path& root) {
  // The iterator yields folders as well as files, so "Data" itself appears in the sets compared
  // with this one.
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    out.insert(fs::relative(e.path(), root).string());
  }
  return out;
}

// Copies the whole name field, bytes after the NUL included, and does not go through
// SetPlayerName. The score tables stay as they are; the other Fill sets those.
void Fill(SaveData& s, const wtbuild::ProfileFile& p) {
  std::memcpy(s.playerName, p.name.data(), SaveData::kNameSize);
  s.storyLevel = p.storyLevel;
  s.storyStage = p.storyStage;
  s.bestOverall = p.bestOverall;
  for (int g = 0; g < 5; ++g) {
    s.completion[g] = p.completion[g];
    s.bestPerGame[g] = p.bestPerGame[g];
  }
  s.storyScore = p.storyScore;
}

void Fill(SaveData& s, const wtbuild::ScoresFile& t) {
  for (int i = 0; i < 10; ++i) {
    s.topScores[i] = t.topScores[i];
    std::memcpy(s.topNames[i], t.topNames[i].data(), SaveData::kNameSize);
  }
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < 5; ++i) {
      s.gameTopScores[g][i] = t.gameTopScores[g][i];
      std::memcpy(s.gameTopNames[g][i], t.gameTopNames[g][i].data(), SaveData::kNameSize);
    }
  }
}

// The bytes Save would put in the profile, taken without the disk. This lets a test compare every
// profile field at once, even after a Load that failed.
Bytes ProfileOf(const SaveData& s) {
  Bytes b(SaveData::kProfileFileSize);
  s.WriteProfile(b.data());
  return b;
}

Bytes ScoresOf(const SaveData& s) {
  Bytes b(SaveData::kScoresFileSize);
  s.WriteScores(b.data());
  return b;
}

// The search for the NUL is bounded by the field's size and comes first, so the name is handed on
// as a C string only once it is known to end.
bool NameIsSafe(const char* field) {
  return std::memchr(field, 0, SaveData::kNameSize) != nullptr && IsValidPlayerName(field);
}

class SaveDataTest : public ::testing::Test {
 protected:
  // Data has to be made here because Save does not create it, as
  // WithoutTheDataFolderSaveFailsButWritesTheScores shows.
  void SetUp() override {
    root = test_dirs::FreshDataRoot("save_data");
    fs::create_directory(root / "Data");
    case_folding::ForgetListings();
  }
  fs::path root;
};

TEST_F(SaveDataTest, FreshFilesAreZerosButTheName) {
  SaveData s;
  s.SetPlayerName("Mira");
  ASSERT_TRUE(s.Save());
  const Bytes scores = ReadBytes(root / "scores.dat");
  // 35 scores of 4 bytes (10 overall and 5 for each of 5 games) and 35 names of 256 bytes: 140 +
  // 8960 = 9100.
  EXPECT_EQ(scores, Bytes(9100, 0));
  // A name of 256 bytes and 14 numbers of 4 bytes: 256 + 56 = 312.
  Bytes expected(312, 0);
  std::memcpy(expected.data(), "Mira", 4);
  EXPECT_EQ(ReadBytes(root / "Data" / "Mira.dat"), expected);
  // Nothing but the two files is left behind.
  EXPECT_EQ(Tree(root), (std::set<std::string>{"Data", "Data/Mira.dat", "scores.dat"}));
}

TEST_F(SaveDataTest, FieldsLieAtTheirOffsetsLeastSignificantByteFirst) {
  SaveData s;
  s.SetPlayerName("Mira");
  s.completion[3] = 0x01020304;
  ASSERT_TRUE(s.Save());
  const Bytes profile = ReadBytes(root / "Data" / "Mira.dat");
  ASSERT_EQ(profile.size(), 312u);
  // Offset 280 is the 256-byte name plus six 4-byte numbers, the last three of them completion[0]
  // to completion[2]. The lowest byte of 0x01020304 is 4 and comes first.
  EXPECT_EQ((Bytes{profile[280], profile[281], profile[282], profile[283]}), (Bytes{4, 3, 2, 1}));

  // Every field, against the builder's own reader.
  Fill(s, wtbuild::SampleProfile("Mira"));
  Fill(s, wtbuild::SampleScores());
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(ReadBytes(root / "Data" / "Mira.dat"), wtbuild::WriteProfileFile(wtbuild::SampleProfile("Mira")));
  EXPECT_EQ(ReadBytes(root / "scores.dat"), wtbuild::WriteScoresFile(wtbuild::SampleScores()));
}

TEST_F(SaveDataTest, RoundTripRestoresEveryField) {
  SaveData a;
  Fill(a, wtbuild::SampleProfile("Mira"));
  Fill(a, wtbuild::SampleScores());
  ASSERT_TRUE(a.Save());
  SaveData b;
  ASSERT_TRUE(b.Load("Mira"));
  EXPECT_EQ(ProfileOf(b), ProfileOf(a));
  EXPECT_EQ(ScoresOf(b), ScoresOf(a));
}

// Save's result speaks for the profile alone: the tables reach the disk even when the profile has
// no folder to go to.
TEST_F(SaveDataTest, WithoutTheDataFolderSaveFailsButWritesTheScores) {
  fs::remove(root / "Data");
  SaveData s;
  s.SetPlayerName("Mira");
  s.topScores[0] = 77;
  EXPECT_FALSE(s.Save());
  const Bytes scores = ReadBytes(root / "scores.dat");
  ASSERT_EQ(scores.size(), 9100u);
  EXPECT_EQ(scores[0], 77);
  EXPECT_FALSE(fs::exists(root / "Data"));
}

// Load reads the tables whether or not the profile exists. With no profile it returns false and
// leaves the current player's fields alone, so a caller must not take false to mean that nothing
// changed.
TEST_F(SaveDataTest, MissingProfileKeepsTheFieldsAndRefreshesTheTables) {
  WriteBytes(root / "scores.dat", wtbuild::WriteScoresFile(wtbuild::SampleScores()));
  SaveData s;
  Fill(s, wtbuild::SampleProfile("Olly"));
  const Bytes before = ProfileOf(s);
  EXPECT_FALSE(s.Load("Nobody"));
  EXPECT_EQ(ProfileOf(s), before);
  EXPECT_EQ(ScoresOf(s), wtbuild::WriteScoresFile(wtbuild::SampleScores()));
}

TEST_F(SaveDataTest, ResetPlayerKeepsTheStoryScoreAndTheTables) {
  SaveData s;
  Fill(s, wtbuild::SampleProfile("Mira"));
  Fill(s, wtbuild::SampleScores());
  s.ResetPlayer();
  // 4321 is the value the sample profile brought in through Fill.
  EXPECT_EQ(s.storyScore, 4321);
  EXPECT_EQ(s.PlayerName()[0], '\0');
  EXPECT_EQ(s.storyLevel, 0);
  EXPECT_EQ(s.storyStage, 0);
  EXPECT_EQ(s.bestOverall, 0);
  for (int g = 0; g < 5; ++g) {
    EXPECT_EQ(s.completion[g], 0);
    EXPECT_EQ(s.bestPerGame[g], 0);
  }
  EXPECT_EQ(ScoresOf(s), wtbuild::WriteScoresFile(wtbuild::SampleScores()));
}

TEST_F(SaveDataTest, AFailedWriteLeavesTheOldProfileAndReportsIt) {
  SaveData s;
  Fill(s, wtbuild::SampleProfile("Mira"));
  ASSERT_TRUE(s.Save());
  const Bytes old = ReadBytes(root / "Data" / "Mira.dat");
  s.storyScore = 99999;

  // The temporary file cannot be made.
  fs::create_directory(root / "Data" / "Mira.dat.tmp");
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(ReadBytes(root / "Data" / "Mira.dat"), old);
  fs::remove(root / "Data" / "Mira.dat.tmp");

  // It opens, but its bytes never reach the disk (a full device).
  if (fs::exists("/dev/full")) {
    // Opening /dev/full succeeds and writing to it fails for lack of space. With buffered output
    // that error may appear only at the flush or close, so Save has to check those before it
    // replaces the old profile.
    fs::create_symlink("/dev/full", root / "Data" / "Mira.dat.tmp");
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(ReadBytes(root / "Data" / "Mira.dat"), old);
    // symlink_status looks at the link itself rather than at /dev/full: a failed Save must also
    // remove its temporary file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Data" / "Mira.dat.tmp")));
  }
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(wtbuild::ReadProfileFile(ReadBytes(root / "Data" / "Mira.dat")).storyScore, 99999);
}

// The tables in s are still empty, so a write that did get through would replace the sample scores
// and be noticed.
TEST_F(SaveDataTest, AScoreTableThatCannotBeWrittenDoesNotChangeTheResult) {
  SaveData s;
  s.SetPlayerName("Mira");
  WriteBytes(root / "scores.dat", wtbuild::WriteScoresFile(wtbuild::SampleScores()));
  fs::create_directory(root / "scores.dat.tmp");
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(ReadBytes(root / "scores.dat"), wtbuild::WriteScoresFile(wtbuild::SampleScores()));
}

// Load finds the file whatever the case of its name, but the player's name comes from inside the
// file. Save then reuses the existing spelling; a second file "Mira.dat" beside "MIRA.DAT" would
// leave two profiles for one player.
TEST_F(SaveDataTest, AProfileOfAnotherCaseIsReadAndReplacedInPlace) {
  WriteBytes(root / "Data" / "MIRA.DAT", wtbuild::WriteProfileFile(wtbuild::SampleProfile("Mira")));
  SaveData s;
  ASSERT_TRUE(s.Load("mira"));
  EXPECT_STREQ(s.PlayerName(), "Mira");
  s.storyScore = 5;
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Tree(root / "Data"), (std::set<std::string>{"MIRA.DAT"}));
  EXPECT_EQ(wtbuild::ReadProfileFile(ReadBytes(root / "Data" / "MIRA.DAT")).storyScore, 5);
}

// Copying only "Bo" and its NUL over "Alexandra" would leave "xandra" behind in the field and so
// in the file. Whole fields are compared to catch that.
TEST_F(SaveDataTest, SettersClearWhatAnEarlierNameLeft) {
  SaveData s;
  s.SetPlayerName("Alexandra");
  s.SetPlayerName("Bo");
  s.SetTopScoreName(0, "Alexandra");
  s.SetTopScoreName(0, "Bo");
  s.SetGameScoreName(4, 4, "Alexandra");
  s.SetGameScoreName(4, 4, "Bo");
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(wtbuild::ReadProfileFile(ReadBytes(root / "Data" / "Bo.dat")).name, wtbuild::NameFieldOf("Bo"));
  const wtbuild::ScoresFile t = wtbuild::ReadScoresFile(ReadBytes(root / "scores.dat"));
  EXPECT_EQ(t.topNames[0], wtbuild::NameFieldOf("Bo"));
  EXPECT_EQ(t.gameTopNames[4][4], wtbuild::NameFieldOf("Bo"));
  // Out of the tables: nothing happens.
  EXPECT_EQ(s.TopScoreName(10), nullptr);
  EXPECT_EQ(s.GameScoreName(5, 0), nullptr);
  EXPECT_EQ(s.GameScoreName(0, -1), nullptr);
  s.SetTopScoreName(-1, "x");
  s.SetGameScoreName(0, 5, "x");
  // A 300-character text keeps 255 of them.
  s.SetPlayerName(std::string(300, 'q').c_str());
  EXPECT_EQ(std::strlen(s.PlayerName()), 255u);
}

TEST_F(SaveDataTest, NamesThroughTheCheck) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Names are single-byte text of 1 to 31 bytes: \xEB is one letter, while \x7F and \x85 are
  // control characters. The last entry gives its length, since the string would otherwise end at
  // the embedded NUL.
  const std::vector<Case> cases = {
      {"Mira", true},
      {"Anne-Marie O'Neil", true},
      {"Zo\xEB", true},
      {std::string(31, 'a'), true},
      {std::string(32, 'a'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"...", true},
      {"..\\..\\x", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:x", false},
      {"a*", false},
      {"a?", false},
      {"say \"hi\"", false},
      {"<b>", false},
      {"a|b", false},
      {"tab\there", false},
      {"del\x7F", false},
      {"c1\x85", false},
      {"%s", true},
      {std::string("nul\0in", 6), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << '"' << c.name << '"';
    // As a C string this name would end at its NUL, and the check would see only "nul".
    if (c.name.find('\0') == std::string::npos) {
      EXPECT_EQ(IsValidPlayerName(c.name.c_str()), c.valid) << '"' << c.name << '"';
      std::string path;
      EXPECT_EQ(ProfilePath(c.name.c_str(), &path), c.valid) << '"' << c.name << '"';
      if (c.valid) {
        EXPECT_EQ(path.rfind("Data\\", 0), 0u);
      }
    }
  }
  EXPECT_FALSE(IsValidPlayerName(static_cast<const char*>(nullptr)));
  // A buffer with no NUL within the 32 bytes a name may take.
  const std::vector<char> unterminated(64, 'a');
  EXPECT_FALSE(IsValidPlayerName(unterminated.data()));
}

TEST_F(SaveDataTest, FileNamesHoldTheNameInUtf8AndListBack) {
  SaveData s;
  s.SetPlayerName("Zo\xEB");
  ASSERT_TRUE(s.Save());
  // The byte EB is the character U+00EB, which UTF-8 writes as the two bytes C3 AB.
  EXPECT_TRUE(fs::exists(root / "Data" / "Zo\xC3\xAB.dat"));
  // Files the game did not write and cannot name.
  WriteBytes(root / "Data" / "bad\xFF.dat", {});
  // Valid UTF-8, but the euro sign has no single-byte form in a player name. The next one, C1 81,
  // is an overlong spelling of "A", which UTF-8 forbids.
  WriteBytes(root / "Data" / "euro\xE2\x82\xAC.dat", {});
  WriteBytes(root / "Data" / "over\xC1\x81.dat", {});
  WriteBytes(root / "Data" / "a\\b.dat", {});
  WriteBytes(root / "Data" / ".dat", {});
  WriteBytes(root / "Data" / "notes.txt", {});
  WriteBytes(root / "Data" / "Olly.DAT", {});
  std::vector<std::string> names;
  ASSERT_TRUE(ListProfileNames(&names));
  // The listing goes by file name alone: "Olly.DAT" is empty, yet it is listed, and its extension
  // matches in either case.
  EXPECT_EQ(names, (std::vector<std::string>{"Olly", "Zo\xEB"}));
  SaveData t;
  ASSERT_TRUE(t.Load("Zo\xEB"));
  EXPECT_STREQ(t.PlayerName(), "Zo\xEB");
}

TEST_F(SaveDataTest, NamesThatFailTheCheckOpenNothing) {
  fs::create_directories(root / "x");
  // This is the file that "..\x" would reach from inside Data. It is a good profile, so following
  // the name would make Load succeed and change bestOverall.
  WriteBytes(root / "x.dat", wtbuild::WriteProfileFile(wtbuild::SampleProfile("Mira")));
  SaveData s;
  s.SetPlayerName("..\\x");
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Load("..\\x"));
  EXPECT_FALSE(s.Load("../x"));
  EXPECT_FALSE(s.Load(""));
  EXPECT_EQ(s.bestOverall, 0);
}

// Damaged and hostile profiles load without reading past their fields, and
// the name they leave never steers a save outside Data.
TEST_F(SaveDataTest, MalformedProfilesLoadSafely) {
  for (const wtbuild::SaveVariant& v : wtbuild::MalformedProfiles()) {
    SCOPED_TRACE(v.label);
    // A save of the previous variant may have gone under another name, and its file would then
    // count as already present in `before`.
    fs::remove_all(root / "Data");
    fs::remove(root / "scores.dat");
    WriteBytes(root / "Data" / "Mira.dat", v.bytes);
    SaveData s;
    Fill(s, wtbuild::SampleProfile("Olly"));
    ASSERT_TRUE(s.Load("Mira"));
    EXPECT_TRUE(NameIsSafe(s.PlayerName()));
    // What the file holds, and 0 past a short file's end: nothing is kept
    // from Olly.
    const wtbuild::ProfileFile want = wtbuild::ReadProfileFile(v.bytes);
    EXPECT_EQ(s.storyLevel, want.storyLevel);
    EXPECT_EQ(s.storyStage, want.storyStage);
    EXPECT_EQ(s.bestOverall, want.bestOverall);
    for (int g = 0; g < 5; ++g) {
      EXPECT_EQ(s.completion[g], want.completion[g]);
      EXPECT_EQ(s.bestPerGame[g], want.bestPerGame[g]);
    }
    EXPECT_EQ(s.storyScore, want.storyScore);
    const std::set<std::string> before = Tree(root);
    ASSERT_TRUE(s.Save());
    for (const std::string& f : Tree(root)) {
      if (!before.count(f)) {
        EXPECT_TRUE(f.rfind("Data/", 0) == 0 || f == "scores.dat") << f;
      }
    }
  }
}

// A stored name that passes the check wins even over the name asked for, as "Olly" does inside
// "Mira.dat". One that fails it, such as 251 letters where 31 are allowed, is replaced by the name
// given to Load.
TEST_F(SaveDataTest, HostileStoredNamesGiveWayToTheNameAsked) {
  struct Case {
    std::string stored;
    std::string expected;
  };
  for (const Case& c : {Case{"..\\..\\x", "Mira"}, Case{"a/b", "Mira"}, Case{std::string(251, 'w'), "Mira"},
                        Case{"%s", "%s"}, Case{"Olly", "Olly"}}) {
    WriteBytes(root / "Data" / "Mira.dat", wtbuild::WriteProfileFile(wtbuild::SampleProfile(c.stored)));
    SaveData s;
    ASSERT_TRUE(s.Load("Mira"));
    EXPECT_EQ(std::string(s.PlayerName()), c.expected);
    // The rest of the field is clean too.
    EXPECT_EQ(ProfileOf(s)[255], 0);
  }
  wtbuild::ProfileFile noNul = wtbuild::SampleProfile("Mira");
  noNul.name.fill('n');
  WriteBytes(root / "Data" / "Mira.dat", wtbuild::WriteProfileFile(noNul));
  SaveData s;
  ASSERT_TRUE(s.Load("Mira"));
  EXPECT_STREQ(s.PlayerName(), "Mira");
}

TEST_F(SaveDataTest, MalformedScoreTablesLoadAsFarAsTheyGo) {
  const wtbuild::ScoresFile sample = wtbuild::SampleScores();
  for (const wtbuild::SaveVariant& v : wtbuild::MalformedScores()) {
    SCOPED_TRACE(v.label);
    WriteBytes(root / "scores.dat", v.bytes);
    SaveData s;
    // Marks in the last entry of each table tell a score that was never touched from one that was
    // read as 0.
    s.topScores[9] = -5;
    s.gameTopScores[4][4] = -6;
    // No such profile exists, and the result is ignored: the tables are loaded all the same.
    s.Load("Nobody");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.topNames[i][255], 0);
    for (int g = 0; g < 5; ++g) {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(s.gameTopNames[g][i][255], 0);
    }
    if (v.bytes.empty()) {
      // An empty file counts as no tables at all, so the values in memory stay.
      EXPECT_EQ(s.topScores[9], -5);
    } else if (v.label == "cut150") {
      // 150 bytes hold all 140 bytes of scores and the first 10 of the first name. "Top0"
      // therefore survives, and the second name, which would start at byte 396, comes out empty.
      EXPECT_EQ(s.topScores[9], sample.topScores[9]);
      EXPECT_EQ(s.gameTopScores[4][4], sample.gameTopScores[4][4]);
      EXPECT_EQ(std::string(s.topNames[0], 4), "Top0");
      EXPECT_EQ(s.topNames[1][0], 0);
    } else if (v.label == "cut9099") {
      // Only the last byte of the last name field is missing, well past its text.
      EXPECT_EQ(std::string(s.gameTopNames[4][4]), "G4P4");
    } else if (v.label == "names-without-nul") {
      // With no NUL in the 256 bytes, the last one is turned into the NUL, which leaves 255
      // characters.
      EXPECT_EQ(std::strlen(s.topNames[3]), 255u);
      EXPECT_EQ(std::strlen(s.gameTopNames[2][1]), 255u);
    }
  }
}

}  // namespace
