// Starts Playcourt with "win" on the test run's X display and checks its
// window and, on a screenshot, the picture it presents (black until the game
// shell draws).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives the whole number right after the first place where name stands, so name has to include its
// colon. A missing name gives -1, which no width or height can be, though a window position can.
int Field(const std::string& text, const std::string& name) {
  size_t at = text.find(name);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + name.size());
}

TEST(PlaycourtPicture, WindowedStartShowsTheEightHundredBySixHundredPicture) {
  // A display of its own, so no other test's window can be taken for ours.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwininfo";
  if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no screenshot tool";
  const char* base = std::getenv("WT_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "playcourt_picture";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The folder doubles as XDG_RUNTIME_DIR, which has to be open to its owner alone.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    // The inner block closes the stream, so the whole script is on disk before sh reads it.
    std::ofstream out(script);
    // The script polls up to 200 times at 0.1 s, about 20 s, until the window is viewable, and
    // takes the shot while the program still runs. It ends with 0 in any case; the results come
    // back through info, log and shot.rc.
    out << "export XDG_RUNTIME_DIR='" << d << "' SDL_AUDIODRIVER=dummy\n"
        << "'" << PLAYCOURT_PATH << "' -win >'" << d << "/log' 2>&1 &\n"
        << "p=$!\n"
        << "for i in $(seq 200); do sleep 0.1; xwininfo -name 'Wendel Tales' >'" << d
        << "/info' 2>/dev/null && grep -q IsViewable '" << d << "/info' && break; done\n"
        << "sleep 0.5\n"
        << "import -window root -depth 8 '" << d << "/shot.ppm' 2>/dev/null; echo $? >'" << d << "/shot.rc'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "exit 0\n";
  }
  // A run past 120 s makes timeout return a non-zero status, which fails here instead of hanging.
  ASSERT_EQ(std::system(("timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string text = ReadAll(d + "/info");
  const std::string shot = d + "/shot.ppm";
  const int shotStatus = std::atoi(ReadAll(d + "/shot.rc").c_str());

  ASSERT_NE(text.find("IsViewable"), std::string::npos) << ReadAll(d + "/log");
  EXPECT_EQ(Field(text, "Width: "), 800);
  EXPECT_EQ(Field(text, "Height: "), 600);
  int x = Field(text, "Absolute upper-left X: ");
  int y = Field(text, "Absolute upper-left Y: ");
  ASSERT_EQ(shotStatus, 0);

  // The picture of a start-up without a game shell: the cleared screen.
  std::ifstream in(shot, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  in >> magic >> w >> h >> maxValue;
  // One blank byte parts the header from the samples; left unread, it would shift every sample by
  // one byte.
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(maxValue, 255);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  ASSERT_TRUE(in.good());
  int lit = 0;
  // Clipped to the screenshot, because a window may start at a negative position or reach past an
  // edge.
  for (int py = std::max(y, 0); py < std::min(y + 600, h); ++py) {
    for (int px = std::max(x, 0); px < std::min(x + 800, w); ++px) {
      const unsigned char* p = rgb.data() + (static_cast<size_t>(py) * w + px) * 3;
      lit += (p[0] | p[1] | p[2]) != 0;
    }
  }
  EXPECT_EQ(lit, 0);
}

}  // namespace
