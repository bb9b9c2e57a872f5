// The real program on a virtual X display of its own: it plays the opening
// movies, each skipped with a space pressed while it plays, and then shows
// the login screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend_fixtures.h"
#include "game/shell/screenshot.h"

namespace fs = std::filesystem;

namespace {

using screenshot::Field;
using screenshot::ReadAll;
using screenshot::Shot;

// The tolerance of 10 per channel allows for slightly shifted colours, while the expected pictures
// stay distinct: the closest pair, the login's 200,120,40 and the first movie's 250,0,0, are still
// 120 apart in green.
bool Near(const Shot& s, int x, int y, wtbuild::Rgba c) { return s.Near(x, y, c.r, c.g, c.b, 10); }

// A private X display for the test, and commands run on it.
class Display {
 public:
  explicit Display(fs::path dir_) : dir(std::move(dir_)) {
    const std::string d = dir.string();
    // The single quotes leave the variables to the inner shell, where xvfb-run has set them. The
    // exec keeps the process number just written to "holder", so killing that number ends the
    // sleep and with it the display; otherwise it lasts 300 seconds.
    std::system(("xvfb-run -a -s '-screen 0 1024x768x24' sh -c 'echo $XAUTHORITY >\"" + d +
                 "/auth\"; echo $DISPLAY >\"" + d + "/display\"; echo $$ >\"" + d +
                 "/holder\"; exec sleep 300' >/dev/null 2>&1 &")
                    .c_str());
    // Gives up after 200 waits of 50 ms, about ten seconds, leaving the name empty for the caller
    // to check.
    for (int i = 0; i < 200 && name.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::string text = ReadAll(dir / "display");
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      // "holder" is written last, so once it exists the display and authority files are complete.
      if (!text.empty() && fs::exists(dir / "holder")) name = text;
    }
    auth = ReadAll(dir / "auth");
    while (!auth.empty() && (auth.back() == '\n' || auth.back() == ' ')) auth.pop_back();
  }
  ~Display() {
    const std::string holder = ReadAll(dir / "holder");
    if (!holder.empty()) std::system(("kill " + holder + " 2>/dev/null").c_str());
  }
  // Returns the status of the command's last part; a part put in the background with & does not
  // count.
  int Run(const std::string& command) const {
    return std::system(("export DISPLAY='" + name + "' XAUTHORITY='" + auth + "'; " + command).c_str());
  }
  bool Screenshot(Shot* shot) const {
    const fs::path file = dir / "shot.ppm";
    // An earlier picture must not be taken for the new one.
    fs::remove(file);
    if (Run("import -window root -depth 8 '" + file.string() + "' 2>/dev/null") != 0) return false;
    return shot->Read(file);
  }

  fs::path dir;
  std::string name;
  std::string auth;
};

TEST(PlaycourtIntro, OpeningMoviesSkipToTheLoginScreen) {
  for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << "no " << tool;
    }
  }
  const char* base = std::getenv("WT_TEST_TMP");
  const fs::path dir = fs::path(base ? base : "/tmp") / "playcourt_intro";
  // A "display" and "holder" left from an earlier run would end the constructor's wait at once,
  // with the name of a dead display.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The folder also serves as XDG_RUNTIME_DIR, which must be open to its owner alone.
  fs::permissions(dir, fs::perms::owner_all);
  const fs::path data = dir / "data";
  frontend_test::MakeFrontEndArt(data);
  const wtbuild::Rgba kLogin{200, 120, 40, 255};
  shell_harness::WritePicture(data, "art/menu/login.qva", Rect{0, 0, 800, 600}, kLogin);
  const wtbuild::Rgba kMovies[] = {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}};
  const char* kFiles[] = {"movies/oakhaven.bik", "movies/lumenix.bik", "movies/wen-intro.bik"};
  // Ten seconds each: they end only when skipped.
  for (int i = 0; i < 3; ++i) frontend_test::WriteColourMovie(data, kFiles[i], kMovies[i], 150);

  Display x(dir);
  ASSERT_FALSE(x.name.empty()) << "no virtual display";
  const std::string env = "XDG_RUNTIME_DIR='" + dir.string() + "' SDL_AUDIODRIVER=dummy ";
  ASSERT_EQ(x.Run("cd '" + data.string() + "' && " + env + "'" + PLAYCOURT_PATH + "' -win >'" +
                  (dir / "log").string() + "' 2>&1 & echo $! >'" + (dir / "pid").string() + "'"),
            0);
  const std::string pid = ReadAll(dir / "pid");
  // Cleans up even when an ASSERT returns early. Declared after the display, it is destroyed
  // first, while the display still runs.
  struct Stop {
    std::string pid;
    ~Stop() {
      if (!pid.empty()) std::system(("kill " + pid + " 2>/dev/null; sleep 0.3; kill -9 " + pid + " 2>/dev/null").c_str());
    }
  } stop{pid};

  std::string info;
  // A window can exist before it is mapped, so finding it by name is not enough.
  for (int i = 0; i < 200 && info.find("IsViewable") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    x.Run("xwininfo -name 'Wendel Tales' >'" + (dir / "info").string() + "' 2>/dev/null");
    info = ReadAll(dir / "info");
  }
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << ReadAll(dir / "log");
  const int left = Field(info, "Absolute upper-left X: ");
  const int top = Field(info, "Absolute upper-left Y: ");
  // The sampled points, here and near the lower left corner, lie clear of the pointer parked at
  // 700,500.
  const int cx = left + 400, cy = top + 300;
  // The keys go to the window under the pointer.
  x.Run("xdotool mousemove " + std::to_string(left + 700) + " " + std::to_string(top + 500));

  Shot shot;
  const auto waitFor = [&](const std::function<bool(const Shot&)>& seen, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      // A failed screenshot counts as not seen yet and is tried again until the deadline.
      if (x.Screenshot(&shot) && seen(shot)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(waitFor([&](const Shot& s) { return Near(s, cx, cy, kMovies[i]); }, 30))
        << "movie " << i << " did not play; log: " << ReadAll(dir / "log");
    // Well after its play command, so the press is not flushed.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    x.Run("xdotool key space");
    // About nine of the movie's ten seconds remain at the press, so a change within five is not
    // its natural end.
    ASSERT_TRUE(waitFor([&](const Shot& s) { return !Near(s, cx, cy, kMovies[i]); }, 5))
        << "movie " << i << " was not skipped";
  }
  // Two distant points show that the picture fills the window, not just its middle.
  EXPECT_TRUE(waitFor([&](const Shot& s) { return Near(s, cx, cy, kLogin) && Near(s, left + 20, top + 580, kLogin); }, 10))
      << "no login screen; log: " << ReadAll(dir / "log");
}

}  // namespace
