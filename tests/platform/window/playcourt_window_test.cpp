// Runs Playcourt on the X display of the test run (Xvfb in CI).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

  ASSERT_EQ(std::system((env + "'" + program + "' win >'" + (dir / "first.log").string() +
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

  int second = std::system((env + "timeout 60 '" + program + "' win >'" +
                            (dir / "second.log").string() + "' 2>&1")
                               .c_str());
  EXPECT_TRUE(WIFEXITED(second));
  EXPECT_EQ(WEXITSTATUS(second), 0);
  // The first instance is still there, still with one window.
  EXPECT_EQ(std::system(("kill -0 " + pid).c_str()), 0);
  EXPECT_TRUE(settled());

  std::system(("kill " + pid + " 2>/dev/null; sleep 0.2; kill -9 " + pid + " 2>/dev/null").c_str());
}

}  // namespace
