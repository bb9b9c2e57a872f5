/*
 * Tests a table of sounds keyed by file name, using short tone files and a driver that only logs.
 * A name gets a record id and, once its file is loaded, a separate driver id. Plays and stops are
 * queued in the driver and reach its log in driver.Update. The fixture starts the driver first and
 * shuts it down last, because the table unloads its sounds through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "recording_sound_driver.h"
#include "sound/sound_database.h"
#include "sound_test_files.h"
#include "tools/wtbuild/wav.h"

namespace {

class SoundDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Init(&info));
    ASSERT_TRUE(db.Init(500, 100, 13, 13));
    wtbuild::WavFormat f;
    for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "click.wav"})
      paths[n] = WriteSoundFile(n, wtbuild::ToneWav(f, 440, 0.5, 0.01));
  }
  // A test may already have shut the database down, so a second Shutdown must do no harm.
  void TearDown() override {
    db.Shutdown();
    driver.Shutdown();
  }
  // Points into the map's own string, which stays put while other entries are added.
  const char* P(const char* n) { return paths[n].c_str(); }
  // The mixed-case spelling of a path, as game code writes them.
  std::string Shout(const char* n) {
    // Only the file name after the last slash changes. Without a slash, npos + 1 wraps to 0 and
    // the whole text is raised.
    std::string s = paths[n];
    auto slash = s.rfind('/');
    for (size_t i = slash + 1; i < s.size(); ++i) s[i] = static_cast<char>(std::toupper(s[i]));
    return s;
  }
  std::vector<std::string> Loads() const {
    std::vector<std::string> out;
    for (const auto& l : driver.log)
      if (l.rfind("load", 0) == 0 || l.rfind("unload", 0) == 0) out.push_back(l);
    return out;
  }

  SoundInfo info;
  RecordingSoundDriver driver;
  SoundDatabase db;
  std::map<std::string, std::string> paths;
};

TEST_F(SoundDatabaseTest, FirstNameGetsId1AndKeepsItsFirstDefaults) {
  ASSERT_TRUE(db.Load(P("a.wav"), true, 10, 90, 30, -1, -1, -1));
  EXPECT_EQ(db.FindRecord(P("a.wav")), 1);
  // Succeeds without loading the file again and ignores the new defaults: priority stays 10, not
  // 99.
  ASSERT_TRUE(db.Load(P("a.wav"), false, 99, 1, 1, -1, -1, -1));
  const SoundRecord* r = db.GetRecord(1);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Loop());
  EXPECT_EQ(r->Priority(), 10);
  EXPECT_EQ(r->Volume(), 90);
  EXPECT_EQ(r->Pan(), 30);
  EXPECT_EQ(r->GroupA(), 1);
  EXPECT_EQ(r->GroupB(), 1);
  EXPECT_EQ(r->driverSoundId, 48u);
  EXPECT_EQ(Loads().size(), 1u);  // loaded once
}

TEST_F(SoundDatabaseTest, FlagsPackEveryField) {
  // Three 7-bit fields start at bits 11, 18 and 25 and fill the word up to bit 31; with all of
  // them at 127, an overlap or a lost bit would show in the flags.
  ASSERT_TRUE(db.Load(P("a.wav"), true, 127, 127, 127, -1, -1, -1));
  const SoundRecord* r = db.GetRecord(1);
  EXPECT_EQ(r->flags, 1u | 1u << 5 | 1u << 10 | 127u << 11 | 127u << 18 | 127u << 25);
  SoundRecord cleared;
  EXPECT_EQ(cleared.Volume(), 127);
  EXPECT_EQ(cleared.Pan(), 64);
  EXPECT_FALSE(cleared.name);
}

TEST_F(SoundDatabaseTest, NamesDifferingInCaseAreOneRecord) {
  std::string loud = Shout("click.wav");
  // A literal can't be written to, so case folding has to work on a copy. The failed lookup adds
  // no record, as the next sound still gets id 1.
  const char* literal = "literal text stays as it is: ABC";
  EXPECT_EQ(db.FindRecord(literal), 0);
  ASSERT_TRUE(db.Play(loud.c_str()));
  EXPECT_EQ(loud, Shout("click.wav"));  // the caller's text is not changed
  int id = db.FindRecord(P("click.wav"));
  EXPECT_EQ(id, 1);
  const SoundRecord* r = db.GetRecord(id);
  std::string folded = paths["click.wav"];
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(r->name.get()), folded);
  ASSERT_TRUE(db.Play(P("click.wav")));
  EXPECT_EQ(db.GetSampleId(loud.c_str()), 48u);
  EXPECT_EQ(Loads().size(), 1u);
  // Two plays wait in the queue; nothing is logged as played until Update runs them.
  EXPECT_EQ(driver.PendingCommands(), 2);
  driver.Update(&info);
  EXPECT_EQ(std::count(driver.log.begin(), driver.log.end(), "play 48 0 127 64"), 2);
}

TEST_F(SoundDatabaseTest, TrimmedTailIdsAreHandedOutAgainButHolesKeepTheirs) {
  ASSERT_TRUE(db.Load(P("a.wav"), false, 0, 127, 64, -1, -1, -1));
  ASSERT_TRUE(db.Load(P("b.wav"), false, 0, 127, 64, -1, -1, -1));
  ASSERT_TRUE(db.Load(P("c.wav"), false, 0, 127, 64, -1, -1, -1));
  // c holds 3, the last id, so the end of the table moves back and d gets 3. Removing b leaves a
  // hole at 2 that isn't reused: e gets 4.
  db.Unload(P("c.wav"));
  EXPECT_EQ(driver.log.back(), "unload 50");
  ASSERT_TRUE(db.Load(P("d.wav"), false, 0, 127, 64, -1, -1, -1));
  EXPECT_EQ(db.FindRecord(P("d.wav")), 3);
  db.Unload(P("b.wav"));
  ASSERT_TRUE(db.Load(P("e.wav"), false, 0, 127, 64, -1, -1, -1));
  EXPECT_EQ(db.FindRecord(P("e.wav")), 4);
  EXPECT_EQ(db.FindRecord(P("b.wav")), 0);
  // Driver ids only grow, so a stored id never names another sound.
  EXPECT_EQ(db.GetRecord(4)->driverSoundId, 52u);
}

TEST_F(SoundDatabaseTest, LoadUngroupedOnlyBeforeGroupedRecords) {
  EXPECT_TRUE(db.LoadUngrouped(P("a.wav"), false, 1, 127, 64, -1, -1, -1));
  EXPECT_TRUE(db.LoadUngrouped(P("b.wav"), false, 1, 127, 64, -1, -1, -1));
  EXPECT_EQ(db.GetRecord(1)->GroupA(), 0);
  ASSERT_TRUE(db.Play(P("c.wav")));
  EXPECT_EQ(db.GetRecord(3)->GroupA(), 1);
  // Even with c gone again, the one grouped record made so far has closed the ungrouped part.
  db.Unload(P("c.wav"));
  EXPECT_FALSE(db.LoadUngrouped(P("d.wav"), false, 1, 127, 64, -1, -1, -1));
}

TEST_F(SoundDatabaseTest, ShutdownUnloadsOrdinarySoundsHighestFirstThenUngrouped) {
  ASSERT_TRUE(db.LoadUngrouped(P("a.wav"), false, 1, 127, 64, -1, -1, -1));  // 48
  ASSERT_TRUE(db.Load(P("b.wav"), false, 1, 127, 64, -1, -1, -1));          // 49
  ASSERT_TRUE(db.Load(P("c.wav"), false, 1, 127, 64, -1, -1, -1));          // 50
  // Drops the load entries so that only the order of unloading is compared.
  driver.log.clear();
  db.Shutdown();
  EXPECT_EQ(Loads(), (std::vector<std::string>{"unload 50", "unload 49", "unload 48"}));
  EXPECT_EQ(db.GetRecordCount(), 0);
  EXPECT_EQ(db.FindRecord(P("a.wav")), 0);
}

TEST_F(SoundDatabaseTest, FailuresAndUnknownNames) {
  // A missing file: false, the record stays without a driver id and loading
  // is tried again on the next play.
  std::string missing = paths["a.wav"] + ".missing";
  EXPECT_FALSE(db.Play(missing.c_str()));
  EXPECT_EQ(db.GetSampleId(missing.c_str()), 0u);
  int id = db.FindRecord(missing.c_str());
  ASSERT_NE(id, 0);
  EXPECT_EQ(db.GetRecord(id)->driverSoundId, 0u);
  EXPECT_FALSE(db.Stop(missing.c_str()));
  EXPECT_FALSE(db.Stop("unknown.wav"));
  db.Unload("unknown.wav");
  EXPECT_FALSE(db.Play(nullptr));
  EXPECT_FALSE(db.Load(nullptr, false, 0, 0, 0, -1, -1, -1));
  // A full ring loses the request.
  ASSERT_TRUE(db.Load(P("b.wav"), false, 0, 127, 64, -1, -1, -1));
  // The ring holds 127 commands, so both the play and the stop are refused until Update empties
  // it.
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(driver.QueueStop(1));
  EXPECT_FALSE(db.Play(P("b.wav")));
  EXPECT_FALSE(db.Stop(P("b.wav")));
  driver.Update(&info);
  EXPECT_TRUE(db.Stop(P("b.wav")));
}

TEST_F(SoundDatabaseTest, WithoutADriverLoadSucceedsAndLoadsNothing) {
  driver.Shutdown();
  // The record is made with driver id 0, and the first play after the driver is back loads the
  // file. That sound still gets 48, so the load without a driver used up no id.
  EXPECT_TRUE(db.Load(P("a.wav"), false, 0, 127, 64, -1, -1, -1));
  EXPECT_EQ(db.GetRecord(1)->driverSoundId, 0u);
  EXPECT_FALSE(db.Play(P("a.wav")));
  driver.Init(&info);
  EXPECT_TRUE(db.Play(P("a.wav")));
  EXPECT_EQ(db.GetRecord(1)->driverSoundId, 48u);
}

}  // namespace
