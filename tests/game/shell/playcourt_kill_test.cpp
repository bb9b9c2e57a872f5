// The save files survive the program being killed: the real program on the
// demo tree under X signs players in and out in a loop (every sign-in of a
// new player and every "Change player" writes "scores.dat" and a profile)
// and is killed with SIGKILL at a random moment near a save, several times
// over the same data folder. After each kill every save file is exactly the
// version from before the run or the one the game writes, never a mix of
// the two nor a short file.
//
// The files placed before the first run differ from what the game writes
// back in every name field's last byte: a field without a NUL is cut to
// 255 bytes when read, so the game writes that byte as 0. A file holding
// some fields of each kind is a mix.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/shell/demo_script.h"
#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/save_files.h"

namespace {

namespace fs = std::filesystem;
using wtbuild::Bytes;

constexpr size_t kScoresNames = 140;  // the first name field of "scores.dat"
constexpr int kScoresNameFields = 35;

// A name field whose text ends in a NUL but whose last byte is not 0.
wtbuild::NameField Untidy(const std::string& text) {
  wtbuild::NameField f = wtbuild::NameFieldOf(text);
  for (size_t i = text.size() + 1; i < f.size(); ++i) f[i] = static_cast<uint8_t>('a' + i % 26);
  return f;
}

// What the game writes back for a file as it was placed: every name
// field's last byte 0.
Bytes Tidied(Bytes bytes, size_t firstName, int fields) {
  for (int i = 0; i < fields; ++i) bytes[firstName + wtbuild::kSaveNameSize * (i + 1) - 1] = 0;
  return bytes;
}

Bytes Read(const fs::path& p) {
  const std::string s = screenshot::ReadAll(p);
  return Bytes(s.begin(), s.end());
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The script of one run: start the program, skip the movies, then sign in
// Kim and a new player in turn, leaving each through "Change player".
std::string RunScript(const fs::path& dir, const fs::path& data, int round) {
  const std::string letter(1, static_cast<char>('a' + round));
  std::string backspaces;
  for (int i = 0; i < 8; ++i) backspaces += " BackSpace";
  std::string s = "echo $$ >'" + dir.string() + "/script'\n" + screenshot::LaunchScript(dir, data, PLAYCOURT_PATH) +
                  "echo $p >'" + dir.string() + "/pid'\n" +
                  demo_script::WaitFunctions(dir) + "xdotool mousemove " + demo_script::At(790, 590) + "\n" +
                  "for i in $(seq 40); do near " + demo_script::Sample("login") +
                  " && break; xdotool key space; sleep 0.5; done\n" + demo_script::WaitFor("login") +
                  "for n in Kim Kid" + letter + "a Kim Kid" + letter + "b Kim Kid" + letter + "c; do\n" +
                  "  xdotool key --delay 100 " + backspaces + "; xdotool type --delay 100 $n; sleep 0.3;"
                  " xdotool key Return\n" +
                  "  " + demo_script::WaitFor("main") + "  sleep 0.2; " + demo_script::Click("mainlogin") + "  " +
                  demo_script::WaitFor("login") + "done\n" + "wait $p\n";
  return s;
}

TEST(PlaycourtKill, SaveFilesAreOldOrNewAfterEveryKill) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  const fs::path dir = screenshot::FreshRunFolder("playcourt_kill");
  const fs::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));

  wtbuild::ScoresFile scores = wtbuild::SampleScores();
  for (auto& n : scores.topNames) n = Untidy(wtbuild::NameText(n));
  for (auto& game : scores.gameTopNames) {
    for (auto& n : game) n = Untidy(wtbuild::NameText(n));
  }
  wtbuild::ProfileFile kim = wtbuild::SampleProfile("Kim");
  kim.name = Untidy("Kim");
  const Bytes oldScores = wtbuild::WriteScoresFile(scores);
  const Bytes oldKim = wtbuild::WriteProfileFile(kim);
  const Bytes newScores = Tidied(oldScores, kScoresNames, kScoresNameFields);
  const Bytes newKim = Tidied(oldKim, 0, 1);
  ASSERT_NE(oldScores, newScores);
  ASSERT_NE(oldKim, newKim);
  ASSERT_TRUE(wtbuild::WriteFile(data, "scores.dat", oldScores));
  ASSERT_TRUE(wtbuild::WriteFile(data, "data/Kim.dat", oldKim));

  std::mt19937 rng(29);
  bool scoresRewritten = false, kimRewritten = false;
  int newPlayers = 0;
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(dir / "steps");
    fs::remove(dir / "pid");
    fs::remove(dir / "script");
    {
      std::ofstream out(dir / "run.sh");
      out << RunScript(dir, data, round);
    }
    ASSERT_EQ(std::system(("bash '" + (dir / "run.sh").string() + "' >'" + (dir / "script.log").string() + "' 2>&1 &")
                              .c_str()),
              0);
    // The kill comes after the menu has shown `menus` times, a random
    // part of a second and a half later: before, during or after the save
    // of "Change player" or of the next sign-in.
    const int menus = 1 + round % 3;
    const int delayMs = std::uniform_int_distribution<int>(0, 1500)(rng);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (Count(screenshot::ReadAll(dir / "steps"), "main up") < menus &&
           std::chrono::steady_clock::now() < giveUp && screenshot::ReadAll(dir / "steps").find("no ") == std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const std::string pid = Trimmed(screenshot::ReadAll(dir / "pid"));
    const std::string script = Trimmed(screenshot::ReadAll(dir / "script"));
    ASSERT_FALSE(pid.empty()) << screenshot::ReadAll(dir / "script.log");
    EXPECT_EQ(std::system(("kill -KILL " + pid).c_str()), 0) << "the program ended before the kill";
    // The script's own tools end by themselves within a second.
    if (!script.empty()) std::system(("kill -KILL " + script + " 2>/dev/null").c_str());
    // The kill is asynchronous: wait until the process has gone.
    for (int i = 0; i < 100 && std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string steps = screenshot::ReadAll(dir / "steps");
    EXPECT_GE(Count(steps, "main up"), menus) << steps << screenshot::ReadAll(dir / "log");

    const Bytes s = Read(data / "scores.dat");
    EXPECT_TRUE(s == oldScores || s == newScores) << "\"scores.dat\" is " << s.size() << " bytes, neither version";
    scoresRewritten = scoresRewritten || s == newScores;
    const Bytes k = Read(data / "data" / "Kim.dat");
    EXPECT_TRUE(k == oldKim || k == newKim) << "\"Kim.dat\" is " << k.size() << " bytes, neither version";
    kimRewritten = kimRewritten || k == newKim;
    // A new player's profile is there whole or not at all.
    newPlayers = 0;
    for (const auto& e : fs::directory_iterator(data / "data")) {
      const std::string name = e.path().filename().string();
      if (name.rfind("Kid", 0) != 0 || e.path().extension() != ".dat") continue;
      ++newPlayers;
      const Bytes p = Read(e.path());
      ASSERT_EQ(p.size(), wtbuild::kProfileSize) << name;
      const wtbuild::ProfileFile read = wtbuild::ReadProfileFile(p);
      EXPECT_EQ(read.name, wtbuild::NameFieldOf(e.path().stem().string())) << name;
      EXPECT_EQ(read.storyLevel, 0) << name;
      EXPECT_EQ(read.bestOverall, 0) << name;
      for (int g = 0; g < 5; ++g) EXPECT_EQ(read.completion[g] | read.bestPerGame[g], 0) << name;
    }
  }
  // The kills came while the game was saving, not before it ever did.
  EXPECT_TRUE(scoresRewritten);
  EXPECT_TRUE(kimRewritten);
  EXPECT_GE(newPlayers, 2);
}

}  // namespace
