// The 2D games' runs of the program on the demo tree under a virtual X
// display, driven by synthetic X input: a new player signs in, opens free
// play, picks a game on its easy level, closes the help page of the first
// play, rests, takes a screenshot ("level"), holds Right for 1.2 seconds and
// takes another ("moved").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/screenshot.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace tile_game_x {

using wtbuild::Box;
using wtbuild::Rgba;

struct Shot : screenshot::Shot {
  int left = 0, top = 0;
  bool Read(const std::string& path, int windowLeft, int windowTop) {
    left = windowLeft;
    top = windowTop;
    return screenshot::Shot::Read(path);
  }
  bool Is(int x, int y, Rgba c) const { return Near(x + left, y + top, c.r, c.g, c.b, 12); }
  double Share(const Box& b, Rgba c) const {
    int n = 0;
    for (int y = b.y; y < b.Bottom(); ++y) {
      for (int x = b.x; x < b.Right(); ++x) n += Is(x, y, c);
    }
    return b.w * b.h > 0 ? static_cast<double>(n) / (b.w * b.h) : 0;
  }
  // The mean x of the pixels of colour c in the 800 x 600 picture; -1 when
  // there are none.
  double MeanX(Rgba c) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (Is(x, y, c)) {
          sum += x;
          ++n;
        }
      }
    }
    return n > 0 ? sum / n : -1;
  }
};

inline std::string At(int x, int y) { return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))"; }
inline std::string Click(const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  EXPECT_TRUE(p.Valid()) << button;
  return "xdotool mousemove " + At(p.x, p.y) + " click 1\n";
}
inline std::string Sample(const char* screen) {
  const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
  EXPECT_NE(bg, nullptr) << screen;
  if (!bg) return "0 0 0 0 0";
  return std::to_string(bg->sample.x) + " " + std::to_string(bg->sample.y) + " " + std::to_string(int{bg->colour.r}) +
         " " + std::to_string(int{bg->colour.g}) + " " + std::to_string(int{bg->colour.b});
}
inline std::string WaitFor(const char* screen) { return std::string("wait_for ") + Sample(screen) + " " + screen + "\n"; }

// What a run left: the folder of its screenshots, the window's place and a
// log for failure messages.
struct HubRun {
  std::string dir;
  int left = 0, top = 0;
  std::string log;
  bool ok = false;
};

// True when every tool the run needs is there.
inline bool ToolsThere(std::string* missing) {
  for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      *missing = tool;
      return false;
    }
  }
  return true;
}

// name: the run's folder below the test folder; hubButton, helpGameId and
// helpPlay: the game's hub button, its help page and that page's Play.
inline HubRun PlayFromTheHub(const char* name, const char* hubButton, int helpGameId, const char* helpPlay) {
  HubRun result;
  const char* base = std::getenv("WT_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const std::filesystem::path data = dir / "demo";
  if (!wtbuild::BuildDemo(data)) {
    ADD_FAILURE() << "the demo tree was not written";
    return result;
  }

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    const std::string shot = "import -window root -depth 8 '" + d + "/";
    out << "export XDG_RUNTIME_DIR='" << d << "' SDL_AUDIODRIVER=dummy\n"
        << "cd '" << data.string() << "'\n"
        << "'" << PLAYCOURT_PATH << "' -win >'" << d << "/log' 2>&1 &\n"
        << "p=$!\n"
        << "for i in $(seq 200); do sleep 0.1; xwininfo -name 'Wendel Tales' >'" << d
        << "/info' 2>/dev/null && grep -q IsViewable '" << d << "/info' && break; done\n"
        << "x=$(sed -n 's/.*Absolute upper-left X: *//p' '" << d << "/info')\n"
        << "y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" << d << "/info')\n"
        << "near() { import -window root -depth 8 -crop 1x1+$((x + $1))+$((y + $2)) txt:- 2>/dev/null |"
           " awk -F'[(),]' -v r=$3 -v g=$4 -v b=$5 'NR == 2 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2;"
           " ok = d < 600 } END { exit !ok }'; }\n"
        << "wait_for() { for i in $(seq 150); do near $1 $2 $3 $4 $5 && { echo \"$6 up\" >>'" << d
        << "/steps'; sleep 0.3; return 0; }; sleep 0.2; done; echo \"no $6\" >>'" << d << "/steps'; return 1; }\n"
        << "xdotool mousemove " << At(790, 590) << "\n"
        << "for i in $(seq 40); do near " << Sample("login") << " && break; xdotool key space; sleep 0.5; done\n"
        << WaitFor("login") << "xdotool key BackSpace BackSpace BackSpace BackSpace\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return\n"
        << WaitFor("main") << Click("mainfree") << WaitFor("hub") << Click(hubButton) << WaitFor("poplevel")
        << Click("popleveleasy")
        // A new player's first game opens with its help page.
        << WaitFor(wtbuild::HelpScreenName(helpGameId).c_str()) << "sleep 1.5\n"
        << Click(helpPlay) << "sleep 0.3; xdotool mousemove " << At(790, 590) << "\n"
        << "sleep 2\n"
        << shot << "level.ppm'\n"
        << "xdotool keydown Right; sleep 1.2; xdotool keyup Right; sleep 0.3\n"
        << shot << "moved.ppm'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "for f in level moved; do convert '" << d << "/'$f.ppm '" << d << "/'$f.png 2>/dev/null; done\n"
        << "exit 0\n";
  }
  if (std::system(("timeout 240 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()) != 0) {
    ADD_FAILURE() << "the run did not end well";
    return result;
  }
  const std::string info = screenshot::ReadAll(d + "/info");
  if (info.find("IsViewable") == std::string::npos) {
    ADD_FAILURE() << screenshot::ReadAll(d + "/log");
    return result;
  }
  const int left = screenshot::Field(info, "Absolute upper-left X: ");
  const int top = screenshot::Field(info, "Absolute upper-left Y: ");
  const std::string steps = screenshot::ReadAll(d + "/steps");
  const std::string log = "screenshots in " + d + "; steps:\n" + steps + "log: " + screenshot::ReadAll(d + "/log");
  EXPECT_EQ(steps.find("no "), std::string::npos) << log;

  result.dir = d;
  result.left = left;
  result.top = top;
  result.log = log;
  result.ok = true;
  return result;
}

}  // namespace tile_game_x
