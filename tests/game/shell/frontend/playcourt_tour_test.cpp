// The real program on the demo tree on a virtual X display, taken through
// the tour of tour_plan.h by synthetic X input: the login, the menu, a
// story's start, free play with the level and pilot pop-ups, each of the
// five games for a few seconds, their help pages, the high scores, the
// gallery and a still full size, the certificates, one zoomed and printed,
// quit and the credits. The program must end by itself with exit code 0
// and no sanitizer report. A screenshot of each screen is kept as PNG in
// the run folder's "tour_shots", and each screen of the manifest must show
// its background's colour there.
//
// The second run takes the same tour on a tree with a third of its files
// deleted and a few cut short: the program must never stop on its own
// before the quit, and still end by itself after the credits with exit
// code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/demo_script.h"
#include "game/shell/frontend/tour_plan.h"
#include "game/shell/screenshot.h"
#include "tools/wtbuild/balloon_data.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/hud3d.h"

namespace fs = std::filesystem;

namespace {

using demo_script::Click;
using demo_script::WaitFor;

// The centre of a box of the window, for xdotool.
std::string ClickAt(const wtbuild::Box& b) {
  return "xdotool mousemove " + demo_script::At(b.CentreX(), b.CentreY()) + " click 1\n";
}

using tour::kHelpDone;
using tour::kNotYetBack;

// Whether a click on the "not built yet" screen's Back would hit nothing
// on `screen` when that screen is up instead: the main menu's "Change
// player" lies there (a button the damage may leave invisible but usable,
// shown only under the pointer), the hub has a gap.
bool BackIsClearOn(const std::string& screen) {
  const wtbuild::FrontScreen* s = wtbuild::FindFrontScreen(screen);
  if (!s) return false;
  for (const std::string& button : s->buttons) {
    for (auto look : {wtbuild::ButtonLook::Normal, wtbuild::ButtonLook::Over, wtbuild::ButtonLook::Down}) {
      const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(button, look);
      if (e && e->box.Contains(kNotYetBack.CentreX(), kNotYetBack.CentreY())) return false;
    }
  }
  return true;
}

// The way out of a game once it runs: the 3D games' HUD home button, the
// 2D games' one.
std::string LeaveGame(int game) {
  return ClickAt(IsGame3D(game) ? wtbuild::hud3d::kHome : wtbuild::kTileHudHome);
}

// A wait as a shell condition, giving up after `tries` fifths of a second
// (0: the run's usual patience). The steps are one group, so that "if !"
// turns the wait's own answer round, not that of its first step.
std::string Waited(const std::string& screen, int tries = 0) {
  std::string wait = WaitFor(screen.c_str());
  wait.pop_back();
  return tries > 0 ? "{ wait_tries=" + std::to_string(tries) + "; " + wait +
                         "; up=$?; wait_tries=$tries; [ $up = 0 ]; }"
                   : wait;
}

using Gone = std::function<bool(const std::string&)>;

// The tour as a shell script, for a tree where `gone` names the written
// paths taken away or damaged (none for the full tree).
class TourScript {
 public:
  explicit TourScript(Gone gone, bool damaged) : gone_(std::move(gone)), damaged_(damaged) {}

  bool Usable(const std::string& button) const { return tour::Usable(button, gone_); }

  // A wait for a screen; one whose background was taken away cannot be
  // seen, so it is given a moment instead.
  std::string Wait(const std::string& screen) const {
    const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
    return bg && gone_(bg->path) ? std::string("sleep 1.5\n") : WaitFor(screen.c_str());
  }
  std::string Waiting(const std::string& screen, int tries = 0) const {
    const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
    return bg && gone_(bg->path) ? std::string("sleep 1.5") : Waited(screen, tries);
  }

  template <size_t N>
  void Legs(const tour::Leg (&legs)[N]) {
    for (const tour::Leg& leg : tour::Reachable(legs, &screen, gone_)) out << Click(leg.button) << Wait(leg.screen);
  }

  // A help page closed: its play button, or the "Done" the page offers
  // without that button's picture.
  void CloseHelp(int game) {
    const std::string play = tour::HelpPlayOf(game);
    out << (Usable(play) ? Click(play.c_str()) : ClickAt(kHelpDone));
  }

  // A game picked on its easy level: its help page (on a first play)
  // closed, a few seconds of play with a screenshot, and its way out. A
  // game that shows no help page within a few seconds on its first play is
  // taken for one not built yet, whose Back is pressed instead. With files
  // gone the help page may not show its colour, so it is closed in any case,
  // and Back is pressed after the way out.
  void PlayALittle(int game, bool firstPlay, const char* tag, const char* back) {
    const std::string name = std::string("game-") + GameName(game) + "-" + tag;
    const std::string play = "sleep 3; xdotool mousemove " + demo_script::At(630, 300) + "; sleep 1; shot " + name + "\n";
    if (damaged_) {
      if (firstPlay) {
        out << Waiting(tour::HelpScreenOf(game), 15) << "\n";
        CloseHelp(game);
      }
      // Back is pressed in any case where the screen gone back to has no
      // button under it.
      out << play << LeaveGame(game) << "sleep 1.5\n";
      if (BackIsClearOn(back)) out << ClickAt(kNotYetBack);
      out << Wait(back);
      return;
    }
    if (firstPlay) {
      out << "if " << Waiting(tour::HelpScreenOf(game)) << "; then\n";
      CloseHelp(game);
    } else {
      out << "if true; then\n";
    }
    out << play << LeaveGame(game) << "else\nshot " << name << "\necho '" << GameName(game)
        << " not built yet' >>\"$steps\"\n"
        << ClickAt(kNotYetBack) << "fi\n";
  }

  void Tour(const fs::path& prints) {
    out << demo_script::SignIn(tour::kPlayer);
    // A story: its level pop-up, the first stage's movie skipped, Drive.
    if (Usable("mainstory") && Usable("popleveleasy")) {
      Legs(tour::kStoryStart);
      // Without some of its files the help page may never show its colour:
      // the movie is skipped a few times only, not for the whole wait.
      out << Click("popleveleasy") << "sleep 1; for i in $(seq " << (damaged_ ? 8 : 30) << "); do locate; near "
          << demo_script::Sample(tour::HelpScreenOf(kGameDrive).c_str())
          << " && break; xdotool key space; sleep 0.5; done\n";
      PlayALittle(kGameDrive, true, "story", "main");
      out << Wait("main");
      screen = "main";
    }
    Legs(tour::kToFreePlay);
    for (int game : tour::kFreePlayOrder) {
      if (screen != "hub" || !Usable(tour::HubButtonOf(game)) || !Usable("popleveleasy")) continue;
      if (game == kGameAir && !Usable("popairwendel")) continue;
      out << Click(tour::HubButtonOf(game)) << Wait("poplevel") << Click("popleveleasy");
      if (game == kGameAir) out << Wait("popair") << Click("popairwendel");
      if (game == kGameBalloon) {
        // The hero climbs the easy level by himself, to the win.
        out << Waiting(tour::HelpScreenOf(game), damaged_ ? 15 : 0) << "\n";
        CloseHelp(game);
        out << "sleep 3; xdotool mousemove " << demo_script::At(630, 300) << "; sleep 1; shot game-Balloon\n"
            << "if ! " << Waiting("win", damaged_ ? 15 : 300) << "; then\n"
            << LeaveGame(game) << "fi\n";
      } else {
        PlayALittle(game, game != kGameDrive, "free", "hub");
      }
      out << Wait("hub");
    }
    Legs(tour::kToTheCertificate);
    if (screen == "certzoom-ball" && Usable("CertZoomprint")) {
      out << Click("CertZoomprint") << "for i in $(seq 50); do ls '" << prints.string()
          << "'/*.png >/dev/null 2>&1 && break; sleep 0.1; done; sleep 0.5\n";
    }
    Legs(tour::kToQuit);
    if (screen == "quit" && Usable("quityes")) {
      // The credits follow the goodbye line.
      out << Click("quityes") << "for i in $(seq 50); do near " << demo_script::Sample("quit")
          << " || break; sleep 0.2; done; sleep 0.5; shot credits\n";
    }
  }

  std::ostringstream out;
  std::string screen = "main";  // the manifest screen the tour is on

 private:
  Gone gone_;
  bool damaged_;
};

struct TourRun {
  fs::path dir;
  std::string steps, log;
  int exitCode = -1;
  bool sanitizerReport = false;
  bool quitReached = false;  // the tour's clicks lead to the quit screen
};

// Writes the tour's script for the tree `data` and runs it under a virtual
// X server. `gone`: the written paths taken away or damaged; with any,
// waits give up sooner, as screens may not show.
TourRun TakeTheTour(const fs::path& dir, const fs::path& data, const std::set<std::string>& gone) {
  TourRun run;
  run.dir = dir;
  const bool damaged = !gone.empty();
  const std::string d = dir.string();
  const fs::path shots = dir / "tour_shots";
  fs::create_directories(shots);
  TourScript tour([&gone](const std::string& path) { return gone.count(path) > 0; }, damaged);
  tour.Tour(data / "Prints");
  run.quitReached = tour.screen == "quit";
  const std::string script = d + "/run.sh";
  {
    std::ofstream out(script);
    // CUPS is pointed at a server that is not there: the print lands in
    // "Prints" and no printer of the machine running the test is used.
    out << "export CUPS_SERVER='" << d << "/no-cups.sock'\n"
        << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH) << demo_script::WaitFunctions(dir)
        // The window changes size with the games' display mode: its corner
        // is found again before each wait and each screenshot.
        << "locate() { for i in $(seq 50); do xwininfo -name 'Wendel Tales' >'" << d
        << "/info' 2>/dev/null && break; sleep 0.1; done;"
        << " x=$(sed -n 's/.*Absolute upper-left X: *//p' '" << d << "/info');"
        << " y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" << d << "/info'); }\n"
        << "n=0 steps='" << d << "/steps'\n"
        // Each screenshot is of the window alone.
        << "shot() { locate; n=$((n + 1)); f=$(printf '%02d-%s' $n $1);"
        << " w=$(sed -n 's/.*Width: *//p' '" << d << "/info'); h=$(sed -n 's/.*Height: *//p' '" << d << "/info');"
        << " import -window root -depth 8 -crop ${w}x${h}+$x+$y '" << d << "/'$f.ppm;"
        << " kill -0 $p 2>/dev/null || echo \"gone at $1\" >>'" << d << "/steps'; }\n"
        << "before_wait=locate after_wait=shot tries=" << (damaged ? 8 : 150) << "; wait_tries=$tries\n"
        << tour.out.str()
        // The credits end the program by themselves.
        << "for i in $(seq 300); do kill -0 $p 2>/dev/null || break; sleep 0.1; done\n"
        << "kill -0 $p 2>/dev/null && { echo 'still running after the credits' >>'" << d
        << "/steps'; kill $p; sleep 1; kill -9 $p 2>/dev/null; }\n"
        << "wait $p; echo $? >'" << d << "/exit'\n"
        << "for f in '" << d << "'/*.ppm; do convert \"$f\" '" << shots.string()
        << "'/$(basename \"$f\" .ppm).png 2>/dev/null; done\n"
        << "exit 0\n";
  }
  const int rc = std::system(("timeout 400 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str());
  EXPECT_EQ(rc, 0);
  run.steps = screenshot::ReadAll(dir / "steps");
  run.log = screenshot::ReadAll(dir / "log");
  const std::string code = screenshot::ReadAll(dir / "exit");
  if (!code.empty()) run.exitCode = std::atoi(code.c_str());
  run.sanitizerReport = run.log.find("AddressSanitizer") != std::string::npos ||
                        run.log.find("runtime error:") != std::string::npos ||
                        run.log.find("LeakSanitizer") != std::string::npos;
  std::cout << "tour screenshots: " << shots.string() << "\n";
  return run;
}

// The screen a screenshot's file is named after ("07-hub.ppm" -> "hub").
std::string ScreenOfShot(const fs::path& file) {
  const std::string stem = file.stem().string();
  const size_t dash = stem.find('-');
  return dash == std::string::npos ? stem : stem.substr(dash + 1);
}

std::vector<fs::path> Shots(const fs::path& dir) {
  std::vector<fs::path> shots;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".ppm") shots.push_back(e.path());
  }
  std::sort(shots.begin(), shots.end());
  return shots;
}

bool MissingTools(std::string* why) {
  *why = screenshot::MissingXTool();
  if (why->empty() && std::system("command -v convert >/dev/null 2>&1") != 0) *why = "convert";
  return !why->empty();
}

TEST(PlaycourtTour, EveryScreenAndGameInARealWindowToTheCredits) {
  std::string missing;
  if (MissingTools(&missing)) GTEST_SKIP() << "no " << missing;
  const fs::path dir = screenshot::FreshRunFolder("playcourt_tour");
  const fs::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  const TourRun run = TakeTheTour(dir, data, {});
  const std::string log = "screenshots in " + (dir / "tour_shots").string() + "; steps:\n" + run.steps +
                          "log: " + run.log;
  // Every wait was met; only a game not built yet shows no help page.
  std::istringstream lines(run.steps);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("no ", 0) != 0) continue;
    bool notBuilt = false;
    for (int game = 0; game < kGameCount; ++game) {
      notBuilt |= line == "no " + tour::HelpScreenOf(game) &&
                  run.steps.find(std::string(GameName(game)) + " not built yet") != std::string::npos;
    }
    EXPECT_TRUE(notBuilt) << line << "\n" << log;
  }
  EXPECT_EQ(run.steps.find("gone at"), std::string::npos) << log;
  EXPECT_EQ(run.steps.find("still running"), std::string::npos) << log;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_FALSE(run.sanitizerReport) << log;

  // Every screen the tour shows came up and was shot; each shows its
  // background's colour at its sample point.
  std::set<std::string> shot;
  for (const fs::path& file : Shots(dir)) {
    const std::string screen = ScreenOfShot(file);
    shot.insert(screen);
    const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
    if (!bg) continue;
    screenshot::WindowShot picture;
    ASSERT_TRUE(picture.Read(file, 0, 0)) << file << log;
    EXPECT_TRUE(picture.Near(bg->sample.x, bg->sample.y, bg->colour.r, bg->colour.g, bg->colour.b, 12))
        << screen << " in " << file << "\n" << log;
  }
  for (const std::string& screen : tour::ScreensSeen()) EXPECT_EQ(shot.count(screen), 1u) << screen << "\n" << log;
  for (int game = 0; game < kGameCount; ++game) {
    bool any = false;
    for (const std::string& s : shot) any |= s.rfind(std::string("game-") + GameName(game), 0) == 0;
    EXPECT_TRUE(any) << GameName(game) << " was not shot\n" << log;
  }
  EXPECT_EQ(shot.count("credits"), 1u) << log;

  // The print without a printer left its page.
  std::error_code ec;
  int pages = 0;
  for (const auto& e : fs::directory_iterator(data / "Prints", ec)) pages += e.path().extension() == ".png";
  EXPECT_EQ(pages, 1) << log;
}

TEST(PlaycourtTour, AThirdOfTheTreeGoneAndSomeFilesCutShortNothingCrashes) {
  std::string missing;
  if (MissingTools(&missing)) GTEST_SKIP() << "no " << missing;
  const fs::path dir = screenshot::FreshRunFolder("playcourt_tour_damaged");
  const fs::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  size_t deleted = 0;
  const std::vector<std::string> damaged = tour::DamageTree(data, &deleted);
  ASSERT_GT(deleted, 100u);
  ASSERT_GT(damaged.size(), deleted);
  // The tour leaves out the buttons whose pictures were deleted; what a cut
  // file does is left to the program.
  const TourRun run = TakeTheTour(dir, data, std::set<std::string>(damaged.begin(), damaged.begin() + deleted));
  // The damage leaves the way to quit and the credits.
  EXPECT_TRUE(run.quitReached);
  const std::string log = "screenshots in " + (dir / "tour_shots").string() + "; steps:\n" + run.steps +
                          "log: " + run.log;
  EXPECT_EQ(run.steps.find("gone at"), std::string::npos) << log;
  // Only a tour that kept its way reaches the credits, which end the program.
  EXPECT_EQ(run.steps.find("still running"), std::string::npos) << log;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_FALSE(run.sanitizerReport) << log;
}

}  // namespace
