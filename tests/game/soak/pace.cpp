/*
 * Measures what the game costs to run, first in its menus and then in each game, with a fresh
 * harness for each stretch. Run brings the program to the main menu and hands over to Menus or
 * Game, which give Measure a step function. Measure repeats the step until the time is up, and
 * each step ends in PacedTurn, which waits for the period, runs one turn and adds its timings to
 * the Stretch. WatchedGames wraps the real game table, so Pacer knows whether a game is live,
 * which one, and how many were started.
 */
#include "game/soak/pace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "game/harness/harness.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/intro_task.h"
#include "game/shell/screen.h"
#include "game/soak/usable_buttons.h"
#include "graphics/ui/graphic_object.h"
#include "platform/window/window.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace soak {

namespace {

namespace vk = platform::vk;
using Clock = std::chrono::steady_clock;

constexpr auto kPeriod = std::chrono::microseconds(harness::kPeriodUs);
// Updates after a game's attempt starts that count as its loading.
constexpr int kStartUpdates = 30;

// Processor time is summed over the threads of the process, so several busy threads can bring the
// share above one core.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The kernel keeps this high-water mark for the whole process, so one reading at the end covers
// the stretches together. The result is 0 where the file or the line is not found.
int64_t PeakResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return 0;
}

class Pacer;

// Clears the flag in WatchedGames when the screen has been unloaded, before the inner attempt does
// its own work. The flag is borrowed, so WatchedGames has to outlive the attempts it makes.
class WatchedAttempt : public GameAttempt {
 public:
  WatchedAttempt(std::unique_ptr<GameAttempt> inner, bool* live) : inner_(std::move(inner)), live_(live) {}
  Screen& GetScreen() override { return inner_->GetScreen(); }
  void AfterUnload() override {
    *live_ = false;
    inner_->AfterUnload();
  }

 private:
  std::unique_ptr<GameAttempt> inner_;
  bool* live_;
};

class WatchedGames : public GameScreens {
 public:
  explicit WatchedGames(GameScreens& real) : real_(real) {}
  std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) override {
    live = true;
    game_ = game;
    ++started;
    return std::make_unique<WatchedAttempt>(real_.MakeAttempt(game, setup), &live);
  }
  std::unique_ptr<PilotChoice> MakePilotChoice() override { return real_.MakePilotChoice(); }
  bool live = false;
  // Keeps its value after the attempt ends, so it has a meaning only while live is true.
  int game_ = -1;
  int started = 0;

 private:
  GameScreens& real_;
};

class Pacer {
 public:
  // The real table is fetched here, before Run installs games_ in its place, so that the wrapper
  // forwards to the table it replaces and not to itself.
  explicit Pacer(const PaceOptions& o) : options_(o), rng_(o.seed), games_(GetGameScreens()) {}

  PaceReport Run() {
    // Stretch -1 is the menus and 0 upwards are the games. Each gets its own seed: with
    // options_.seed 1 the menus run on 1 and the first game on 2. A failure ends the loop, but the
    // stretches measured so far stay in the report.
    InstallGameScreens(&games_);
    // Each stretch starts the program afresh at the main menu.
    for (int stretch = -1; stretch < kGameCount && report_.failure.empty(); ++stretch) {
      h_.reset();
      harness::Options ho;
      ho.demo = true;
      ho.windowed = true;
      ho.seed = options_.seed + static_cast<uint32_t>(stretch + 1);
      h_ = std::make_unique<harness::Harness>(ho);
      // The previous harness may have gone in mid-game, with no AfterUnload to clear the flag.
      games_.live = false;
      if (!h_->StartWith(&MakeIntroTask)) {
        report_.failure = "the program did not start";
      } else if (!ReachMenu()) {
        report_.failure = "the main menu did not come up";
      } else if (stretch < 0) {
        Menus();
      } else {
        Game(stretch);
      }
    }
    // The harness goes before the table is put back, because attempts made through games_ may live
    // as long as the program does.
    h_.reset();
    InstallGameScreens(nullptr);
    report_.peakResidentKiB = PeakResidentKiB();
    return report_;
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // One turn at the next period's start; false when the program ended.
  bool PacedTurn(Stretch* s, bool inPlay) {
    const auto now = Clock::now();
    if (now < due_) std::this_thread::sleep_for(due_ - now);
    // After a stall the due time lies at most one period back, so missed turns are not made up in
    // a burst. With due_ at 0 and the clock at 200,000 us it becomes 166,667, not 33,333.
    due_ = std::max(due_ + kPeriod, Clock::now() - kPeriod);
    // Keys come up before the turn runs, so this turn already sees the release.
    ReleaseKeys();
    if (!h_->Running()) return false;
    // Only a turn that ran an update is measured, and a null stretch asks for the turn without the
    // measuring.
    if (h_->Turn() > 0 && s) {
      ++s->updates;
      ++s->pictures;
      const int64_t u = h_->LastUpdateUs(), p = h_->LastDrawUs();
      s->totalUpdateUs += u;
      s->totalPictureUs += p;
      // Loading updates have their own maximum, so that one long load does not hide the slowest
      // update in play. Their time still goes into the totals above.
      if (inPlay && attemptUpdates_ < kStartUpdates) {
        s->slowestStartUs = std::max(s->slowestStartUs, u);
      } else {
        s->slowestUpdateUs = std::max(s->slowestUpdateUs, u);
        s->slowestPictureUs = std::max(s->slowestPictureUs, p);
      }
    }
    // The harness keeps every record; a long run must not.
    h_->ClearSoundCalls();
    h_->ClearFileOpens();
    h_->Printer().log = {};
    return h_->Running();
  }

  // Runs unpaced and gives up after 4000 turns. The name is typed once, as the login layer may
  // stay current for several turns afterwards; on other layers a Space every tenth turn moves the
  // intro along.
  bool ReachMenu() {
    bool typed = false;
    for (int i = 0; i < 4000; ++i) {
      const int layer = h_->CurrentLayer();
      if (layer == layers::kMainMenu) return true;
      if (layer == layers::kLogin && !typed) {
        h_->Type("Pace");
        h_->Key(vk::kReturn);
        typed = true;
      } else if (layer != layers::kLogin && i % 10 == 0) {
        h_->Key(vk::kSpace);
      }
      if (!h_->Running() || h_->Turn() < 0) return false;
    }
    return false;
  }

  // A manifest button, if the current layer shows a usable button there.
  bool ClickNamed(const char* name) {
    const wtbuild::FrontPoint p = wtbuild::ButtonCentre(name);
    if (!UsableButtonAt(*h_, p.x, p.y)) return false;
    h_->Click(p.x, p.y);
    return true;
  }

  bool Covers(const GraphicObject* b, const char* name) {
    const wtbuild::FrontPoint p = wtbuild::ButtonCentre(name);
    const Rect& r = b->GetScreenRect();
    // The right and bottom edges are exclusive: a button from 100 to 200 covers x 199 but not 200.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }

  // Buttons to avoid are recognised by position, since UsableButtons gives objects and not
  // manifest names: one whose rectangle holds the centre of a listed button is left out of the
  // choice.
  void Menus() {
    Stretch s;
    s.name = "menus";
    static const char* const kMainAvoid[] = {"mainstory", "mainlogin", "mainquit"};
    static const char* const kHubAvoid[] = {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair"};
    Measure(&s, [&] {
      if (games_.live) {
        // Nothing here starts a game; if one came up anyway, leave it.
        h_->Key(vk::kEscape);
        return PacedTurn(nullptr, false);
      }
      // Four turns in a hundred, which at 30 turns a second is a little more than one click a
      // second.
      if (Uniform(0, 99) < 4) {
        const int layer = h_->CurrentLayer();
        std::vector<const GraphicObject*> choice;
        for (const GraphicObject* b : UsableButtons(*h_)) {
          bool avoid = false;
          if (layer == layers::kMainMenu) {
            for (const char* n : kMainAvoid) avoid = avoid || Covers(b, n);
          } else if (layer == layers::kFreePlayHub) {
            for (const char* n : kHubAvoid) avoid = avoid || Covers(b, n);
          }
          if (!avoid) choice.push_back(b);
        }
        if (!choice.empty()) {
          const Rect& r = choice[static_cast<size_t>(Uniform(0, static_cast<int>(choice.size()) - 1))]->GetScreenRect();
          h_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else {
          h_->Key(vk::kSpace);
        }
      }
      return PacedTurn(&s, false);
    });
    report_.stretches.push_back(s);
  }

  void Game(int g) {
    Stretch s;
    s.name = GameName(g);
    // Indexed by the game's number, so the order has to follow the game table and there must be an
    // entry for each game.
    static const char* const kHub[] = {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair"};
    static const int kKeys[] = {vk::kLeft, vk::kRight, vk::kUp, vk::kDown, vk::kSpace, vk::kControl, vk::kReturn};
    int wait = 0;
    const int startedBefore = games_.started;
    bool wasLive = false;
    Measure(&s, [&] {
      const bool inPlay = games_.live && games_.game_ == g;
      // The count restarts on the change into play, so each new attempt has its own loading phase.
      if (inPlay && !wasLive) attemptUpdates_ = 0;
      wasLive = inPlay;
      if (inPlay) {
        ++attemptUpdates_;
        const int roll = Uniform(0, 99);
        const int key = kKeys[Uniform(0, static_cast<int>(std::size(kKeys)) - 1)];
        // Of a hundred rolls 30 press and hold a key and 10 tap one. A key that is already down is
        // left alone, so that its pending release still fits.
        if (roll < 30 && !held_.count(key)) {
          h_->KeyDown(key);
          held_[key] = Uniform(1, 40);
        } else if (roll < 40 && !held_.count(key)) {
          h_->Key(key);
        }
      } else if (++wait >= 15) {
        // Fifteen turns, about half a second, pass between two tries, which gives a clicked button
        // time to change the screen.
        wait = 0;
        // ClickNamed clicks as part of the test, so the first button found ends the chain and a
        // try sends one click at most. That is why the branch for the pop-ups is empty.
        const int layer = h_->CurrentLayer();
        // The pop-ups first: they show over the hub's layer.
        if (ClickNamed("popairwendel") || ClickNamed("popleveleasy")) {
        } else if (layer == layers::kMainMenu) {
          ClickNamed("mainfree");
        } else if (layer == layers::kFreePlayHub) {
          ClickNamed(kHub[g]);
        } else if (!WayBack()) {
          // A help page on the game's first play: its buttons lead on.
          ClickAny();
        }
      }
      return PacedTurn(&s, inPlay);
    });
    // The counter runs on across the stretches, so the entries are the difference.
    s.entries = games_.started - startedBefore;
    report_.stretches.push_back(s);
  }

  bool WayBack() {
    for (const char* name : {"hubhome", "Zoomback", "certback", "CertZoomback", "quitno"}) {
      if (ClickNamed(name)) return true;
    }
    return false;
  }

  void ClickAny() {
    const std::vector<const GraphicObject*> buttons = UsableButtons(*h_);
    if (buttons.empty()) return h_->Key(vk::kSpace);
    const Rect& r = buttons[static_cast<size_t>(Uniform(0, static_cast<int>(buttons.size()) - 1))]->GetScreenRect();
    h_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // Runs the step until the time is up or the step returns false, which sets the failure that
  // stops Run. The times are filled in either way. Sleep adds to wall time but not to CPU time, so
  // 12 CPU seconds in a 60 second stretch give a share of 20%.
  template <typename Step>
  void Measure(Stretch* s, Step step) {
    const auto begun = Clock::now();
    const double cpu = CpuSeconds();
    due_ = begun;
    const auto end = begun + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options_.secondsPerStretch));
    while (Clock::now() < end) {
      if (!step()) {
        report_.failure = "the program ended during " + s->name;
        break;
      }
    }
    s->wallSeconds = std::chrono::duration<double>(Clock::now() - begun).count();
    s->cpuSeconds = CpuSeconds() - cpu;
  }

  void ReleaseKeys() {
    for (auto it = held_.begin(); it != held_.end();) {
      if (--it->second <= 0) {
        h_->KeyUp(it->first);
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
  }

  PaceOptions options_;
  PaceReport report_;
  std::mt19937 rng_;
  WatchedGames games_;
  std::unique_ptr<harness::Harness> h_;
  std::map<int, int> held_;  // key -> turns it stays down
  Clock::time_point due_;
  int attemptUpdates_ = 0;
};

}  // namespace

PaceReport Pace(const PaceOptions& options) {
  Pacer p(options);
  return p.Run();
}

std::string Describe(const PaceReport& r) {
  std::ostringstream out;
  char line[256];
  std::snprintf(line, sizeof line, "%-8s %8s %8s %9s %14s %14s %14s %12s %13s %7s\n", "stretch", "updates", "wall s",
                "cpu share", "slowest upd us", "slowest pic us", "mean upd+pic", "budget us", "load upd us", "entries");
  out << line;
  for (const Stretch& s : r.stretches) {
    const double mean = s.updates > 0 ? static_cast<double>(s.totalUpdateUs + s.totalPictureUs) / s.updates : 0;
    // The widths repeat those of the heading and have to change with them; the share takes 8
    // places plus its percent sign to fill the heading's 9.
    std::snprintf(line, sizeof line, "%-8s %8d %8.1f %8.1f%% %14lld %14lld %14.0f %12d %13lld %7d\n", s.name.c_str(),
                  s.updates, s.wallSeconds, 100 * s.CpuShare(), static_cast<long long>(s.slowestUpdateUs),
                  static_cast<long long>(s.slowestPictureUs), mean, harness::kPeriodUs,
                  static_cast<long long>(s.slowestStartUs), s.entries);
    out << line;
  }
  out << "peak resident set: " << r.peakResidentKiB / 1024 << " MiB\n";
  if (!r.failure.empty()) out << "FAILED: " << r.failure << "\n";
  return out.str();
}

}  // namespace soak
