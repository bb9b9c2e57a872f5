// Runs Playcourt on the X display of the test run (Xvfb in CI).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

int CountWindows(const std::string& title) {
  std::string tree = Capture("xwininfo -root -tree 2>/dev/null");
  // Title, then the class: both carry the application's name.
  std::string needle = "\"" + title + "\": (\"" + title + "\" \"" + title + "\")";
  int count = 0;
  for (size_t at = tree.find(needle); at != std::string::npos; at = tree.find(needle, at + 1))
    ++count;
  return count;
}

TEST(Playcourt, OneWindowAndASecondStartHandsOver) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwininfo";

  const char* base = std::getenv("WT_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "playcourt_window";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const std::string env = "XDG_RUNTIME_DIR='" + dir.string() + "' SDL_AUDIODRIVER=dummy ";
  const std::string pidFile = (dir / "pid").string();
  const std::string program = PLAYCOURT_PATH;

  ASSERT_EQ(std::system((env + "'" + program + "' -win >'" + (dir / "first.log").string() +
                         "' 2>&1 & echo $! >'" + pidFile + "'")
                            .c_str()),
            0);
  std::string pid;
  std::ifstream(pidFile) >> pid;
  ASSERT_FALSE(pid.empty());

  // The display may replace the window once while it sets up its renderer,
  // so wait until exactly one window has stood for a while.
  auto settled = [] {
    int stable = 0;
    for (int i = 0; i < 300 && stable < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      stable = CountWindows("Wendel Tales") == 1 ? stable + 1 : 0;
    }
    return stable >= 10;
  };
  EXPECT_TRUE(settled()) << "no single window titled and classed Wendel Tales";

  int second = std::system((env + "timeout 60 '" + program + "' -win >'" +
                            (dir / "second.log").string() + "' 2>&1")
                               .c_str());
  EXPECT_TRUE(WIFEXITED(second));
  EXPECT_EQ(WEXITSTATUS(second), 0);
  // The first instance is still there, still with one window.
  EXPECT_EQ(std::system(("kill -0 " + pid).c_str()), 0);
  EXPECT_TRUE(settled());

  std::system(("kill " + pid + " 2>/dev/null; sleep 0.2; kill -9 " + pid + " 2>/dev/null").c_str());
}

// A folder of its own below the test run's temporary folder.
std::filesystem::path FreshDir(const char* name) {
  const char* base = std::getenv("WT_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the program with "-win" on `display` (empty: the test run's own),
// waits until its window shows, then runs `stop` (a shell command; $p is the
// program, $x the X server when the script started one) and measures how
// long the program takes to end. The result file holds the exit code (or
// "hung") and the milliseconds.
std::string RunAndStop(const std::filesystem::path& dir, bool ownServer, const std::string& stop) {
  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    out << "export XDG_RUNTIME_DIR='" << d << "' SDL_AUDIODRIVER=dummy\n"
        // Ended in the middle of its game flow, the program drops the
        // cooperative thread's stack without unwinding it (as the original
        // did); what that stack held is not a fault of the way out.
        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n";
    if (ownServer) {
      // A server of its own, so that stopping it disturbs no other test.
      out << "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" << d << "/display' 2>/dev/null &\n"
          << "x=$!\n"
          << "for i in $(seq 200); do [ -s '" << d << "/display' ] && break; sleep 0.05; done\n"
          << "export DISPLAY=:$(cat '" << d << "/display')\n";
    }
    out << "'" << PLAYCOURT_PATH << "' -win >'" << d << "/log' 2>&1 &\n"
        << "p=$!\n"
        << "for i in $(seq 200); do xwininfo -name 'Wendel Tales' 2>/dev/null | grep -q IsViewable && break; "
        << "sleep 0.05; done\n"
        << "sleep 0.3\n"
        << "start=$(date +%s%N)\n"
        << stop << "\n"
        << "rc=hung\n"
        << "for i in $(seq 100); do if ! kill -0 $p 2>/dev/null; then wait $p; rc=$?; break; fi; sleep 0.05; done\n"
        << "end=$(date +%s%N)\n"
        << "kill -9 $p 2>/dev/null\n"
        << (ownServer ? "kill $x 2>/dev/null\n" : "")
        << "echo \"$rc $(( (end - start) / 1000000 ))\" >'" << d << "/result'\n";
  }
  std::system(("timeout 60 sh '" + script + "'").c_str());
  return ReadFile(dir / "result");
}

TEST(Playcourt, LosingTheDisplayEndsTheProgramWithAFailure) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwininfo";
  auto dir = FreshDir("playcourt_lost_display");
  std::istringstream result(RunAndStop(dir, true, "kill $x"));
  std::string rc;
  int ms = -1;
  result >> rc >> ms;
  ASSERT_NE(rc, "hung") << ReadFile(dir / "log");
  ASSERT_FALSE(rc.empty()) << ReadFile(dir / "log");
  EXPECT_NE(rc, "0");
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 2000);
  EXPECT_NE(ReadFile(dir / "log").find("display connection was lost"), std::string::npos) << ReadFile(dir / "log");
}

TEST(Playcourt, StopSignalsEndTheProgramThroughTheDestroyPath) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwininfo";
  for (const char* signal : {"TERM", "INT"}) {
    auto dir = FreshDir("playcourt_stop_signal");
    std::istringstream result(RunAndStop(dir, false, std::string("kill -") + signal + " $p"));
    std::string rc;
    int ms = -1;
    result >> rc >> ms;
    // Ended by its own quit message (code 0), not by the signal (128 + n).
    EXPECT_EQ(rc, "0") << signal << "\n" << ReadFile(dir / "log");
    EXPECT_LT(ms, 2000) << signal;
    // The single-instance socket goes with the window system at the end.
    EXPECT_FALSE(std::filesystem::exists(dir / "wendel-tales.sock")) << signal;
  }
}

// The program runs on the real platform forms only: none of the forms
// without a display is linked into it.
TEST(Playcourt, CarriesNoHeadlessPlatformForm) {
  const std::string binary = ReadFile(PLAYCOURT_PATH);
  ASSERT_FALSE(binary.empty());
  for (const char* name : {"HeadlessWindowSystem", "HeadlessDisplaySystem", "HeadlessAudioDevice"}) {
    EXPECT_EQ(binary.find(name), std::string::npos) << name;
  }
}

}  // namespace
