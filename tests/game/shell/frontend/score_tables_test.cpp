// The score tables as free play and the story fill them, checked in memory
// and in the files written.

#include "game/shell/frontend/score_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/harness/harness.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "tools/wtbuild/save_files.h"

namespace {

// One place of a score table. Equality takes the name as well as the score, so two holders of
// equal scores in the wrong order count as a difference.
struct Entry {
  int score;
  std::string name;
  bool operator==(const Entry& o) const { return score == o.score && name == o.name; }
};

// GoogleTest finds this operator when a comparison fails and prints a place as "Bob:400" rather
// than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.name << ":" << e.score; }

using Table = std::vector<Entry>;

// A table of the given scores, entry i held by "P<i>".
Table Held(const std::vector<int>& scores) {
  Table t;
  for (size_t i = 0; i < scores.size(); ++i) t.push_back({scores[i], "P" + std::to_string(i)});
  return t;
}

// Sets all `count` places: those past the end of `t` become score 0 with an empty name, so passing
// {} clears a table. Names must be shorter than kNameSize, as the copy has no bound of its own.
void Fill(int32_t* scores, char (*names)[SaveData::kNameSize], int count, const Table& t) {
  for (int i = 0; i < count; ++i) {
    const Entry e = i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Entry{0, ""};
    scores[i] = e.score;
    // The copy below brings no terminator; these zeros supply it and wipe what a longer earlier
    // name left behind.
    std::memset(names[i], 0, SaveData::kNameSize);
    std::memcpy(names[i], e.name.data(), e.name.size());
  }
}

// The length is bounded by the field, so a name filling it without a terminator is still read
// within its bytes.
Table Read(const int32_t* scores, const char (*names)[SaveData::kNameSize], int count) {
  Table t;
  for (int i = 0; i < count; ++i) t.push_back({scores[i], std::string(names[i], strnlen(names[i], SaveData::kNameSize))});
  return t;
}

// The same table as the file holds it, read by the data builder's reader.
Table Read(const int32_t* scores, const wtbuild::NameField* names, int count) {
  Table t;
  for (int i = 0; i < count; ++i) t.push_back({scores[i], wtbuild::NameText(names[i])});
  return t;
}

// Read returns `count` places whatever they hold, so a short expected table needs the same empty
// places that Fill writes before the two can be equal.
Table Padded(Table t, size_t count) {
  while (t.size() < count) t.push_back({0, ""});
  return t;
}

constexpr int kPipe = 1;

class ScoreTablesTest : public ::testing::Test {
 protected:
  // The name must be set before a score is recorded: new entries carry it, and the profile read
  // back below is Data/Bob.dat.
  void SetUp() override { Save().SetPlayerName("Bob"); }
  SaveData& Save() { return h.App().saveData; }
  // What the files hold.
  wtbuild::ScoresFile Written() {
    const std::vector<uint8_t> bytes = h.FileBytes("scores.dat");
    // An EXPECT, because GoogleTest's fatal assertions need a function returning void; after a
    // wrong size the reading still goes on.
    EXPECT_EQ(bytes.size(), wtbuild::kScoresSize);
    return wtbuild::ReadScoresFile(bytes);
  }
  wtbuild::ProfileFile WrittenProfile() {
    const std::vector<uint8_t> bytes = h.FileBytes("Data/Bob.dat");
    EXPECT_EQ(bytes.size(), wtbuild::kProfileSize);
    return wtbuild::ReadProfileFile(bytes);
  }
  // GoogleTest builds the fixture anew for each test, so saves do not carry over between tests,
  // only between the cases looped over within one.
  harness::Harness h;
};

struct GameCase {
  const char* what;
  std::vector<int> before;  // the Pipe top 5, entry i held by P<i>
  int score;
  Table after;
};

TEST_F(ScoreTablesTest, FreePlayFillsTheGameTopFiveBelowEqualScores) {
  // In the first case 400 passes 500 and both 400s and takes place 3 from the 300; P3 moves to
  // place 4 and P4's 0 drops out.
  const GameCase cases[] = {
      {"equal scores stay above",
       {500, 400, 400, 300, 0},
       400,
       {{500, "P0"}, {400, "P1"}, {400, "P2"}, {400, "Bob"}, {300, "P3"}}},
      {"empty table", {0, 0, 0, 0, 0}, 250, {{250, "Bob"}, {0, "P0"}, {0, "P1"}, {0, "P2"}, {0, "P3"}}},
      {"beats nothing", {900, 800, 700, 600, 500}, 100, Held({900, 800, 700, 600, 500})},
      {"zero without negatives", {300, 200, 0, 0, 0}, 0, Held({300, 200, 0, 0, 0})},
      {"a negative read from the file", {300, -5, -5, -5, -5}, 0,
       {{300, "P0"}, {0, "Bob"}, {-5, "P1"}, {-5, "P2"}, {-5, "P3"}}},
      {"unsorted: the first smaller place", {100, 500, 300, 0, 0}, 200,
       {{200, "Bob"}, {100, "P0"}, {500, "P1"}, {300, "P2"}, {0, "P3"}}},
  };
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(Save().gameTopScores[kPipe], Save().gameTopNames[kPipe], SaveData::kGameTopCount, Held(c.before));
    Fill(Save().topScores, Save().topNames, SaveData::kTopCount, Held({900, 800, 700, 600, 500, 400, 300, 200, 100}));
    // The bests only rise, so without this reset the first case's 400 would outlast the second's
    // 250 and the checks below would fail.
    Save().bestPerGame[kPipe] = 0;
    Save().bestOverall = 0;
    RecordFreePlayScore(c.score, kPipe);
    EXPECT_EQ(Read(Save().gameTopScores[kPipe], Save().gameTopNames[kPipe], 5), c.after);
    const wtbuild::ScoresFile w = Written();
    EXPECT_EQ(Read(w.gameTopScores[kPipe], w.gameTopNames[kPipe], 5), c.after);
    // The best is kept apart from the table: in "beats nothing" the 100 enters no top 5 place but
    // is still the new best.
    EXPECT_EQ(Save().bestPerGame[kPipe], c.score);
    EXPECT_EQ(Save().bestOverall, c.score);
    EXPECT_EQ(WrittenProfile().bestPerGame[kPipe], c.score);
    EXPECT_EQ(WrittenProfile().bestOverall, c.score);
    // The overall table was tried too, even where the game's was not
    // entered: its tenth place was free for any positive score.
    const Table overall = Read(Save().topScores, Save().topNames, 10);
    // Score and name are looked up together, since P8 already holds 100 when Bob enters with 100.
    const bool entered = std::find(overall.begin(), overall.end(), Entry{c.score, "Bob"}) != overall.end();
    EXPECT_EQ(entered, c.score > 0);
    // The other games' tables are untouched.
    for (int g = 0; g < SaveData::kGames; ++g) {
      if (g != kPipe) {
        EXPECT_EQ(Save().gameTopScores[g][0], 0) << g;
      }
    }
  }
}

struct OverallCase {
  const char* what;
  Table before;
  int score;
  Table after;
};

// Both routines enter the overall top 10 alike.
TEST_F(ScoreTablesTest, BothRoutinesFillTheOverallTopTenAlike) {
  const Table tenDown = Held({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
  Table tenth = tenDown;
  // 150 beats only P9's 100, so nothing moves down and P9 is simply replaced.
  tenth[9] = {150, "Bob"};
  const OverallCase cases[] = {
      {"empty table", {}, 250, Padded({{250, "Bob"}}, 10)},
      {"equal to the last", tenDown, 100, tenDown},
      {"beats the last", tenDown, 150, tenth},
      {"equal score held by another", {{500, "Ann"}}, 500, Padded({{500, "Ann"}, {500, "Bob"}}, 10)},
      {"zero without negatives", {{700, "Ann"}}, 0, Padded({{700, "Ann"}}, 10)},
      {"zero above a negative", {{700, "Ann"}, {-5, "Cy"}}, 0, Padded({{700, "Ann"}, {0, "Bob"}, {-5, "Cy"}}, 10)},
      {"ten equal scores", Held(std::vector<int>(10, 100)), 100, Held(std::vector<int>(10, 100))},
  };
  for (bool story : {false, true}) {
    for (const OverallCase& c : cases) {
      SCOPED_TRACE(std::string(story ? "story: " : "free play: ") + c.what);
      Fill(Save().topScores, Save().topNames, SaveData::kTopCount, c.before);
      Fill(Save().gameTopScores[kPipe], Save().gameTopNames[kPipe], 5, {});
      // 120 lies between the cases' scores, so both outcomes occur: 150 raises the best, while 100
      // leaves it at 120.
      Save().bestOverall = 120;
      Save().bestPerGame[kPipe] = 0;
      if (story) {
        RecordStoryScore(c.score);
      } else {
        RecordFreePlayScore(c.score, kPipe);
      }
      EXPECT_EQ(Read(Save().topScores, Save().topNames, 10), c.after);
      const wtbuild::ScoresFile w = Written();
      EXPECT_EQ(Read(w.topScores, w.topNames, 10), c.after);
      EXPECT_EQ(Save().bestOverall, std::max(120, c.score));
      EXPECT_EQ(WrittenProfile().bestOverall, std::max(120, c.score));
      // Only free play touches the game's best and its top 5.
      EXPECT_EQ(Save().bestPerGame[kPipe], story ? 0 : std::max(0, c.score));
      EXPECT_EQ(Save().gameTopScores[kPipe][0], story ? 0 : std::max(0, c.score));
    }
  }
}

TEST_F(ScoreTablesTest, UnterminatedNamesFromTheFileMoveDownBounded) {
  // Every name field of the file is 256 letters without an end.
  wtbuild::ScoresFile file;
  for (int i = 0; i < 10; ++i) {
    // Scores run from 1000 down to 100, so the 950 recorded below takes place 1 and pushes the old
    // 900 to place 2.
    file.topScores[i] = 1000 - 100 * i;
    file.topNames[i].fill('A');
  }
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < 5; ++i) {
      file.gameTopScores[g][i] = 50;
      file.gameTopNames[g][i].fill('A');
    }
  }
  ASSERT_TRUE(wtbuild::WriteFile(h.Root(), "scores.dat", wtbuild::WriteScoresFile(file)));
  EXPECT_FALSE(Save().Load("Bob"));  // no profile yet; the tables are read
  RecordFreePlayScore(950, kPipe);
  // One of the field's 256 bytes goes to the terminator, so a moved name keeps 255 letters.
  const std::string moved(255, 'A');
  EXPECT_EQ(Save().topScores[1], 950);
  EXPECT_EQ(std::string(Save().TopScoreName(1)), "Bob");
  EXPECT_EQ(std::string(Save().TopScoreName(2)), moved);
  EXPECT_EQ(std::string(Save().TopScoreName(9)), moved);
  EXPECT_EQ(Save().gameTopScores[kPipe][0], 950);
  // All five places held 50, so 950 takes the first and every remaining name has moved down one.
  EXPECT_EQ(std::string(Save().GameScoreName(kPipe, 4)), moved);
  EXPECT_EQ(wtbuild::NameText(Written().topNames[2]), moved);
}

TEST(InsertScore, RefusesTablesThatDoNotExist) {
  SaveData save;
  save.topScores[0] = 7;
  // 100 would beat the empty places of any real table, so -1 here means the table was refused; 5
  // is the first index past the last game table, 4.
  for (int table : {-2, 5, 99}) EXPECT_EQ(InsertScore(save, table, 100, "Bob"), -1) << table;
  // The result is the place taken: 100 beats the 7 set above, giving place 0, which also shows
  // that the refused calls left no 100 there.
  EXPECT_EQ(InsertScore(save, kOverallScores, 100, "Bob"), 0);
  EXPECT_EQ(InsertScore(save, 4, 100, "Bob"), 0);
  EXPECT_EQ(save.gameTopScores[4][0], 100);
}

}  // namespace
