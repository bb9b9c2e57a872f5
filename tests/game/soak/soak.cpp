/*
 * Plays the game with seeded random input for a set number of updates and checks after each one
 * that it still behaves. Run repeats three steps: Act sends input, Update turns the main loop
 * until one update has run, and Check tests layers, dirty rectangles, file writes and save files.
 * A program that quits normally is started again with its save files carried over. Attempts made
 * through WatchedGames report back to Soak, which then looks for voices a game left playing. The
 * first broken rule is kept by Fail and ends the run; otherwise GoHomeAndQuit must still find the
 * way out.
 */
#include "game/soak/soak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "game/harness/harness.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/intro_task.h"
#include "game/shell/player_name.h"
#include "game/shell/save_data.h"
#include "game/shell/screen.h"
#include "game/soak/counting_heap.h"
#include "game/soak/usable_buttons.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"
#include "platform/clipboard/memory_clipboard.h"
#include "platform/window/window.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace fs = std::filesystem;
namespace vk = platform::vk;

namespace soak {

// Compares the first and last return to the main menu and ignores what lies between. Growth of
// exactly 1 MiB still passes, and with fewer than two returns there is nothing to compare.
bool Report::Flat() const {
  if (menuHeaps.size() < 2) return true;
  return menuHeaps.back() <= menuHeaps.front() + (std::size_t{1} << 20);
}

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// No screen waits for the player longer than this (about five minutes of
// play); a layer current for longer has stopped answering its buttons.
constexpr int kWedgedUpdates = 9000;
// The harness runs no update on a turn that restarts the timing; more such
// turns in a row than this mean the main loop has stopped updating.
constexpr int kIdleTurns = 16;
// Updates in a row without a current layer that still count as a change of
// screens.
constexpr int kNoLayerUpdates = 30;
// Updates the player may take at the end to find the way home and quit.
constexpr int kGoHomeUpdates = 6000;

// The descriptor that reads the folder may be counted as well, but it is there in each reading, so
// differences between readings hold. An unreadable folder gives 0.
int OpenFiles() {
  std::error_code ec;
  int n = 0;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// Changes ASCII letters only and ignores the locale, so the bytes of accented letters keep their
// value.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

class Soak;

// The program's game table with a watch on each attempt: when it starts and
// when its screen has been unloaded.
class WatchedAttempt : public GameAttempt {
 public:
  WatchedAttempt(std::unique_ptr<GameAttempt> inner, Soak* soak, int game)
      : inner_(std::move(inner)), soak_(soak), game_(game) {}
  Screen& GetScreen() override { return inner_->GetScreen(); }
  // Defined after Soak, like MakeAttempt below, because Soak is only declared at this point.
  void AfterUnload() override;

 private:
  std::unique_ptr<GameAttempt> inner_;
  Soak* soak_;
  int game_;
};

class WatchedGames : public GameScreens {
 public:
  WatchedGames(GameScreens& real, Soak* soak) : real_(real), soak_(soak) {}
  std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) override;
  std::unique_ptr<PilotChoice> MakePilotChoice() override { return real_.MakePilotChoice(); }

 private:
  GameScreens& real_;
  Soak* soak_;
};

class Soak {
 public:
  // The real table is taken before Run installs watched_, so the wrapper forwards to the table it
  // replaces. The constructor also collects the centres of normal buttons with "print" in their
  // name, in either case, for PrintClick.
  explicit Soak(const Options& options)
      : options_(options), rng_(options.seed), realGames_(GetGameScreens()), watched_(realGames_, this) {
    report_.attempts.assign(kGameCount, 0);
    for (const wtbuild::FrontEntry& e : wtbuild::FrontEndManifest()) {
      if (e.kind == wtbuild::FrontKind::Button && e.look == wtbuild::ButtonLook::Normal &&
          Lower(e.button).find("print") != std::string::npos) {
        printButtons_.push_back(wtbuild::ButtonCentre(e.button));
      }
    }
  }

  Report Run() {
    InstallGameScreens(&watched_);
    // Taken before the first harness exists, so whatever the program holds later shows as growth
    // over this figure.
    report_.heapAtStart = counting_heap::Live();
    counting_heap::ResetPeak();
    report_.openFilesAtStart = OpenFiles();
    report_.openFilesMost = report_.openFilesAtStart;
    // The clock starts once the first program runs: the demo tree it
    // builds first is no part of the game's speed.
    auto start = std::chrono::steady_clock::now();
    while (report_.updates < options_.updates && report_.failure.empty()) {
      // A program that has ended is no failure in itself, as random clicks may well find the quit
      // button. StartProgram judges its exit code and then starts the next one.
      if (!h_ || !h_->Running()) {
        if (!StartProgram()) break;
        if (report_.programStarts == 1) start = std::chrono::steady_clock::now();
        continue;
      }
      Act();
      if (!Update()) break;
      Check();
      if (options_.progressEvery > 0 && report_.updates % options_.progressEvery == 0) Progress();
    }
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The order matters from here on. CheckTree needs the harness and its data root, the program
    // has to be gone before the real table returns, and the last file count is taken without the
    // harness so that it compares with the first.
    if (report_.failure.empty()) GoHomeAndQuit();
    if (report_.failure.empty()) CheckTree();
    StopProgram();
    InstallGameScreens(nullptr);
    report_.peakHeap = counting_heap::Peak();
    report_.openFilesAtEnd = OpenFiles();
    return report_;
  }

  // --- the game table's watch ---
  void AttemptStarted(int game) {
    if (game >= 0 && game < kGameCount) ++report_.attempts[static_cast<std::size_t>(game)];
    attemptLive_ = true;
    attemptGame_ = game;
    gameSounds_.clear();
  }
  // Runs when a game's screen has been unloaded. A voice still playing a sound that was loaded
  // during the attempt is a failure, unless the sound is shared with the shell; other playing
  // voices are only counted.
  void AttemptUnloaded(int game) {
    // Has to come before the flag is cleared, because loads are credited to the game only while
    // attemptLive_ is set.
    TakeSoundCalls();
    attemptLive_ = false;
    if (!h_) return;
    harness::LoggingMilesSoundDriver* sound = h_->Sound();
    if (!sound) return;
    for (int v = 0; v < sound->GetVoiceCount(); ++v) {
      const int id = sound->GetVoiceSound(v);
      if (id == 0 || !sound->IsVoicePlaying(v)) continue;
      const std::string name = sound->NameOf(id);
      // A game's music theme is the shell's to change: it plays on until
      // the next screen chooses its own. The shell's own prompts ("Gen")
      // may first load while a game runs.
      const std::string lower = Lower(name);
      // The name is lowered first, so "Sounds\Music\x" matches the music prefix.
      const bool shared = lower.rfind("sounds\\music\\", 0) == 0 || lower.rfind("sounds\\gen\\", 0) == 0;
      if (gameSounds_.count(name) && !shared) {
        Fail("after " + std::string(GameName(game)) + "'s Unload a voice still plays its sound " + name);
      } else {
        ++report_.shellVoicesAfterUnload;
      }
    }
  }

 private:
  // --- the program ---
  bool StartProgram() {
    // For a restart the old program is judged first: exit code, then folder tree. Its save files
    // must be read before StopProgram, because the new harness has a root of its own.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> saves;
    if (h_) {
      if (h_->ExitCode() != 0) return Fail("the program ended with exit code " + std::to_string(h_->ExitCode()));
      CheckTree();
      if (!report_.failure.empty()) return false;
      saves = SaveFiles();
      StopProgram();
    }
    harness::Options o;
    o.demo = true;
    o.windowed = true;
    // Drawn from the run's own generator, so options_.seed fixes the seeds of later programs too.
    // Adding or removing a draw anywhere in this class changes all the random input after it.
    o.seed = static_cast<uint32_t>(rng_());
    h_ = std::make_unique<harness::Harness>(o);
    // Written before StartWith, so the new program finds the profiles and scores when it starts.
    for (const auto& [relative, bytes] : saves) {
      std::ofstream out(h_->Root() / relative, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ++report_.programStarts;
    // State that belongs to the old program is dropped: a release of an old key must not reach the
    // new one, and the wait for a layer begins only when the first has shown. The clock now_ and
    // the names in names_ carry on.
    layerShown_ = false;
    lastLayer_ = -1;
    sameLayerFor_ = 0;
    held_.clear();
    focusBackAt_ = -1;
    if (!h_->StartWith(&MakeIntroTask)) return Fail("the program did not start");
    return true;
  }

  // After the random input the player still finds the way out: home and
  // back buttons (the buttons a screen has otherwise) lead to the main menu,
  // and its quit button ends the program normally. A screen that keeps the
  // player in has wedged.
  void GoHomeAndQuit() {
    if (!h_ || !h_->Running()) return;
    // Keys left down and a lost focus would disturb the way home, so both are put right before the
    // first click.
    for (auto& [key, until] : held_) h_->KeyUp(key);
    held_.clear();
    if (focusBackAt_ >= 0) h_->Activate();
    focusBackAt_ = -1;
    static const char* const kWayBack[] = {"hubhome", "Zoomback", "certback", "CertZoomback"};
    int sameLayer = 0, lastLayer = -1;
    for (int i = 0; i < kGoHomeUpdates && h_->Running(); ++i) {
      const int layer = h_->CurrentLayer();
      // Counts the turns on one layer. The window from 40 to 47 below holds exactly one multiple
      // of 8 of i, so Space is sent once: a layer that appears at i = 21 reaches the window at 61
      // to 68, and only 64 acts.
      sameLayer = layer == lastLayer ? sameLayer + 1 : 0;
      lastLayer = layer;
      if (i % 8 == 0) {
        if (layer == layers::kMainMenu) {
          ClickNamed("mainquit");
        } else if (layer == layers::kQuit) {
          ClickNamed("quityes");
        } else if (layer == layers::kTryAgain) {
          ClickNamed("quitno");
        } else {
          bool clicked = false;
          // The short circuit stops at the first button that is shown, so one click goes out at
          // most.
          for (const char* name : kWayBack) clicked = clicked || ClickNamed(name);
          // A screen without a named way back: Space once (it skips a
          // movie; Escape would pause a game, whose buttons then rest),
          // then its buttons.
          if (!clicked && sameLayer >= 40 && sameLayer < 48) h_->Key(vk::kSpace);
          // After 120 turns on one layer a random button is tried every eighth turn, for screens
          // that have none of the named ways back.
          if (!clicked && sameLayer >= 120) ClickButton();
        }
      }
      h_->Turn();
      // Check does not run in this loop, so the sound log has to be emptied here.
      TakeSoundCalls();
    }
    if (h_->Running()) {
      Fail("no way home and out from layer " + std::to_string(h_->CurrentLayer()));
    } else if (h_->ExitCode() != 0) {
      Fail("the program ended with exit code " + std::to_string(h_->ExitCode()));
    }
  }

  // A manifest button, where the current layer shows it.
  bool ClickNamed(const char* name) {
    const wtbuild::FrontPoint p = wtbuild::ButtonCentre(name);
    if (!ShowsFrontButton(*h_, name)) return false;
    ClickAt(p.x, p.y);
    return true;
  }

  void StopProgram() {
    // Destroying the harness may destroy a live attempt without an unload, so the flag is cleared
    // by hand. During the reset h_ is already null, and a late AttemptUnloaded returns at its own
    // test instead of using a harness that is half gone.
    attemptLive_ = false;
    h_.reset();
  }

  // "scores.dat" and the profiles, to carry over to the next start.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> SaveFiles() const {
    // Paths are kept relative to the root, because StartProgram writes them below a different one.
    // Files that do not exist are left out.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    const fs::path root = h_->Root();
    std::error_code ec;
    auto read = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (fs::is_regular_file(root / "scores.dat", ec)) out.emplace_back("scores.dat", read(root / "scores.dat"));
    for (fs::directory_iterator it(root / "data", ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) out.emplace_back("data/" + it->path().filename().string(), read(it->path()));
    }
    return out;
  }

  // One update (turns until one ran); false when the program stopped
  // updating without ending.
  bool Update() {
    // Returns true when the program has ended, since Run deals with that on its next pass. Sixteen
    // turns in a row may pass without an update; the seventeenth is the failure.
    for (int idle = 0; h_->Running(); ++idle) {
      if (h_->Turn() > 0) {
        ++report_.updates;
        ++now_;
        return true;
      }
      if (idle >= kIdleTurns) return Fail("the main loop runs no updates");
    }
    return true;
  }

  // --- the input ---
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // The chance is in thousandths: 700 is true for the draws 0 to 699.
  bool Chance(int perMille) { return Uniform(0, 999) < perMille; }

  // A live attempt is not enough: while another layer is current, such as one laid over the game,
  // the input has to suit that screen.
  bool InGame() const {
    if (!attemptLive_) return false;
    const int layer = h_->CurrentLayer();
    return layer == GameLayer(attemptGame_);
  }

  void Act() {
    // Keys held earlier come up when their time is over; the focus comes
    // back when its time is over.
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->second <= now_) {
        h_->KeyUp(it->first);
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
    if (focusBackAt_ >= 0 && focusBackAt_ <= now_) {
      h_->Activate();
      focusBackAt_ = -1;
    }
    const int layer = h_->CurrentLayer();
    if (InGame()) {
      ActInGame();
    } else {
      ActOnScreen(layer);
    }
  }

  void ActInGame() {
    // The limits are cumulative. 400 to 699 holds a key (30%), 700 to 819 taps one (12%), and a
    // roll from 940 up does nothing, like one below 400.
    const int roll = Uniform(0, 999);
    if (roll < 400) return;
    if (roll < 700) return HoldKey(GameKey(), Uniform(1, 45));
    if (roll < 820) return TapKey(GameKey());
    if (roll < 870) return h_->Move(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1));
    if (roll < 900) return ClickAnywhere();
    if (roll < 910) return ClickOutside();
    if (roll < 915) return RepeatKey(GameKey());
    if (roll < 918) return LoseFocus();
    if (roll < 925) return TypeText();
    if (roll < 928) return ClickButton();
    if (roll < 940) return TapKey(AnyKey());
  }

  void ActOnScreen(int layer) {
    const bool login = layer == layers::kLogin;
    // One roll picks the action by cumulative limits, as in ActInGame. The login layer widens the
    // share of text: typing covers 722 to 849 there but 722 to 759 elsewhere, and pasting 850 to
    // 899 instead of 760 to 774.
    const int roll = Uniform(0, 999);
    if (roll < 400) return;
    if (roll < 560) return ClickButton();
    if (roll < 610) return h_->Move(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1));
    if (roll < 650) return ClickAnywhere();
    if (roll < 665) return ClickOutside();
    if (roll < 700) return TapKey(AnyKey());
    if (roll < 715) return HoldKey(AnyKey(), Uniform(1, 30));
    if (roll < 722) return RepeatKey(AnyKey());
    if (roll < (login ? 850 : 760)) return TypeText();
    if (roll < (login ? 900 : 775)) return Paste();
    if (roll < 885 + (login ? 15 : 0)) return Wheel();
    if (roll < 920) return PrintClick();
    if (roll < 925) return LoseFocus();
    if (roll < 930) return RightClick();
    if (roll < 931) return TapKey(vk::kF12);
  }

  int GameKey() {
    static constexpr int kKeys[] = {vk::kLeft, vk::kRight, vk::kUp, vk::kDown, vk::kSpace, vk::kControl, vk::kShift,
                                    vk::kReturn};
    return kKeys[Uniform(0, static_cast<int>(std::size(kKeys)) - 1)];
  }
  int AnyKey() {
    static constexpr int kKeys[] = {vk::kLeft,  vk::kRight,  vk::kUp,     vk::kDown,   vk::kSpace,  vk::kReturn,
                                    vk::kEscape, vk::kTab,   vk::kBack,   vk::kDelete, vk::kInsert, vk::kHome,
                                    vk::kEnd,   vk::kPrior,  vk::kNext,   vk::kShift,  vk::kControl, vk::kMenu,
                                    vk::kF1,    'A',         'Q',         'Z',         '0',         '9'};
    return kKeys[Uniform(0, static_cast<int>(std::size(kKeys)) - 1)];
  }

  void TapKey(int key) {
    // A key that is already down is left alone, so the release noted in held_ stays the one that
    // ends it. HoldKey and RepeatKey keep the same rule.
    if (held_.count(key)) return;
    ++report_.keys;
    h_->Key(key);
  }
  void HoldKey(int key, int updates) {
    if (held_.count(key)) return;
    ++report_.keys;
    h_->KeyDown(key);
    // Act releases the key once now_ reaches this value. Pressed at 100 for 3 updates, it is down
    // for the updates that take now_ to 101, 102 and 103.
    held_[key] = now_ + updates;
  }
  // The key as auto-repeat sends it: several downs, then one up later.
  void RepeatKey(int key) {
    if (held_.count(key)) return;
    ++report_.keys;
    const int n = Uniform(2, 8);
    for (int i = 0; i < n; ++i) h_->KeyDown(key);
    held_[key] = now_ + Uniform(1, 10);
  }

  void ClickAt(int x, int y) {
    ++report_.clicks;
    h_->Click(x, y);
  }

  std::vector<const GraphicObject*> Buttons() { return UsableButtons(*h_); }

  void ClickButton() {
    const std::vector<const GraphicObject*> buttons = Buttons();
    if (buttons.empty()) return ClickAnywhere();
    const GraphicObject* b = buttons[static_cast<std::size_t>(Uniform(0, static_cast<int>(buttons.size()) - 1))];
    Rect on;
    // Clipped to the screen so that the click lands on a visible part: a button from 780 to 840
    // becomes 780 to 800, with its centre at 790 instead of 810. Uniform needs lo <= hi, so at
    // least one pixel has to remain.
    on.Intersect(b->GetScreenRect(), Rect{0, 0, kScreenWidth, kScreenHeight});
    // Mostly the centre (where an image button's picture is opaque);
    // sometimes anywhere on it (a list box's rows).
    if (Chance(700)) {
      ClickAt((on.left + on.right) / 2, (on.top + on.bottom) / 2);
    } else {
      ClickAt(Uniform(on.left, on.right - 1), Uniform(on.top, on.bottom - 1));
    }
  }

  // A print button of the manifest where the current layer shows a button.
  void PrintClick() {
    // Takes the first print button that is usable, in manifest order, and falls back to a random
    // button where there is none.
    for (const wtbuild::FrontPoint& p : printButtons_) {
      if (UsableButtonAt(*h_, p.x, p.y)) return ClickAt(p.x, p.y);
    }
    ClickButton();
  }

  void ClickAnywhere() { ClickAt(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1)); }

  void ClickOutside() {
    ++report_.outsideClicks;
    // -1 and 800 are the first columns beyond the screen's 0 to 799. The draws below use the
    // indices 0 to 6, so they have to change if the list does.
    static constexpr int kFar[] = {-100000, -801, -1, 800, 801, 5000, 100000};
    const int x = Chance(500) ? kFar[Uniform(0, 6)] : Uniform(0, kScreenWidth - 1);
    const int y = Chance(500) ? kFar[Uniform(0, 6)] : Uniform(0, kScreenHeight - 1);
    if (Chance(300)) {
      // A drag that starts inside and ends outside.
      h_->Press(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1));
      h_->Move(x, y);
      h_->Release(x, y);
      return;
    }
    h_->Click(x, y);
  }

  void RightClick() { h_->RightClick(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1)); }

  void Wheel() { h_->Wheel(Uniform(0, kScreenWidth - 1), Uniform(0, kScreenHeight - 1), Uniform(-3, 3)); }

  void LoseFocus() {
    // One loss at a time, so each Deactivate is paired with one Activate when focusBackAt_ is
    // reached.
    if (focusBackAt_ >= 0) return;
    ++report_.focusLosses;
    h_->Deactivate();
    focusBackAt_ = now_ + Uniform(1, 90);
  }

  std::string Letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Chance(200) ? 'A' + Uniform(0, 25) : 'a' + Uniform(0, 25));
    return s;
  }

  // A name as a player, or somebody trying to break the game, might enter
  // it.
  std::string SomeName() {
    static const char* const kPathBits[] = {"..", "../", "..\\", "/", "\\", "\\..\\..\\", "/etc/passwd",
                                            "C:\\", "data\\", "art\\menu\\", ".", ":", "*", "?", "\"",
                                            "<", ">", "|", "scores.dat", ".tmp"};
    // Ten equal cases. Three of them sign in a known player again, so existing profiles are opened
    // as well as new ones made; while no name is known they fall through to making one.
    switch (Uniform(0, 9)) {
      case 0:
      case 1:
      case 2:
        // A player of this run again, for a second sign-in.
        if (!names_.empty()) return names_[static_cast<std::size_t>(Uniform(0, static_cast<int>(names_.size()) - 1))];
        [[fallthrough]];
      case 3: {
        std::string n = Letters(Uniform(1, 10));
        // At most 64 names are remembered; later ones are still used, but do not come back.
        if (names_.size() < 64) names_.push_back(n);
        return n;
      }
      case 4:
        // Far longer than a usual name, to try the limits of the entry field and of the file name.
        return Letters(Uniform(32, 400));
      case 5:
      case 6: {
        std::string s;
        const int parts = Uniform(1, 5);
        for (int i = 0; i < parts; ++i) {
          // Mixes path pieces with letters, for example "..\" followed by "ab" and ":", to see
          // whether a name can lead a save out of its folder. AllowedWrite decides what counts as
          // outside.
          s += Chance(500) ? kPathBits[Uniform(0, static_cast<int>(std::size(kPathBits)) - 1)] : Letters(Uniform(1, 4));
        }
        return s;
      }
      case 7: {
        // Letters with control characters among them (C0, DEL, C1).
        std::string s = Letters(Uniform(1, 6));
        static constexpr int kControls[] = {1, 7, 8, 9, 10, 13, 27, 31, 127, 128, 141, 159};
        const int n = Uniform(1, 4);
        for (int i = 0; i < n; ++i) {
          // The position may equal the size, so a control character can also end the name. The
          // index 11 belongs to the twelve entries above.
          s.insert(s.begin() + Uniform(0, static_cast<int>(s.size())), static_cast<char>(kControls[Uniform(0, 11)]));
        }
        return s;
      }
      case 8: {
        // Latin-1 letters, which reach the file name as UTF-8.
        std::string s = Letters(Uniform(1, 4));
        s += static_cast<char>(Uniform(192, 255));
        return s + Letters(Uniform(0, 3));
      }
      default: {
        std::string s;
        const int n = Uniform(1, 300);
        // Any byte value may come up, zero included, so the string's length and not a terminator
        // marks its end.
        for (int i = 0; i < n; ++i) s += static_cast<char>(Uniform(0, 255));
        return s;
      }
    }
  }

  void TypeText() {
    ++report_.typed;
    h_->Type(SomeName());
    // Half the time Return is left out, so the text stays behind for whatever input comes next.
    if (Chance(500)) h_->Key(vk::kReturn);
  }

  void Paste() {
    ++report_.pastes;
    clipboard_.text = SomeName();
    // Shift+Insert is the old Windows shortcut for paste. Insert has to go down while Shift is
    // held.
    h_->KeyDown(vk::kShift);
    h_->Key(vk::kInsert);
    h_->KeyUp(vk::kShift);
    if (Chance(500)) h_->Key(vk::kReturn);
  }

  // --- the invariants ---
  bool Fail(const std::string& what) {
    // Keeps the first failure, as later ones are often its consequences. The result is always
    // false, so a bool function can fail and return in one statement.
    if (report_.failure.empty()) {
      report_.failure = what + " (update " + std::to_string(report_.updates) + ", layer " +
                        std::to_string(h_ ? h_->CurrentLayer() : -1) + ")";
    }
    return false;
  }

  void TakeSoundCalls() {
    if (!h_) return;
    // Successful loads made while an attempt is live are credited to the game. The log is emptied
    // in any case, so a shell sound from before the attempt is not taken for the game's.
    if (attemptLive_) {
      for (const harness::SoundCall& c : h_->SoundCalls()) {
        if (c.kind == harness::SoundCall::Kind::Load && c.ok) gameSounds_.insert(c.name);
      }
    }
    h_->ClearSoundCalls();
  }

  // Sounds are taken even when the update ended the program, but the rest is skipped then, as it
  // asks the running program. A check that fails returns at once and may leave the logs full,
  // which does no harm because the run stops there.
  void Check() {
    TakeSoundCalls();
    if (!h_->Running()) return;
    GraphicsManager* gm = h_->App().GetGraphicsManagerObject();
    const int layer = h_->CurrentLayer();
    const bool current = gm && gm->GetCurrentLayer();
    // Set once the program has shown its first layer; until then the time without one is start-up
    // and does not count.
    if (current) layerShown_ = true;
    // Between one screen's Unload and the next one's Load the flow may
    // take an update or two with no layer of its own; a second without one
    // is a screen that never came.
    noLayerFor_ = layerShown_ && !current ? noLayerFor_ + 1 : 0;
    report_.longestWithoutLayer = std::max(report_.longestWithoutLayer, noLayerFor_);
    if (noLayerFor_ > kNoLayerUpdates) {
      Fail("no layer has been current for " + std::to_string(noLayerFor_) + " updates");
      return;
    }

    if (layer != lastLayer_) {
      // Counted on the change of layer, so staying on one adds nothing. The -1 set by StartProgram
      // makes a new program's first layer count as well.
      ++report_.layerEntries[layer];
      if (layer == layers::kMainMenu) {
        // The animation cache keeps every animation it has loaded for the
        // rest of the run, so the heap is measured without it: what the
        // screens hold stays, the rest is what the game failed to give back.
        h_->App().GetResourceCache().Clear();
        // Read directly after the cache is emptied, and at the same screen each time, which is
        // what makes the figures comparable in Flat.
        report_.menuHeaps.push_back(counting_heap::Live());
        const int open = OpenFiles();
        report_.openFilesMost = std::max(report_.openFilesMost, open);
        CheckSaveFiles();
      }
      lastLayer_ = layer;
      sameLayerFor_ = 0;
    } else if (++sameLayerFor_ > kWedgedUpdates) {
      Fail("layer " + std::to_string(layer) + " has been current for " + std::to_string(kWedgedUpdates) + " updates");
      return;
    }

    const DirtyRect* dirty = GetDirtyRects();
    for (int i = 0; i < DirtyRectCapacity(); ++i) {
      const DirtyRect& e = dirty[i];
      // An entry with no frames left is a free slot, and its rectangle means nothing.
      if (e.framesLeft <= 0) continue;
      Rect inside;
      // A rectangle lies within the bounds exactly when the intersection leaves it unchanged. With
      // bounds that end at 800, one from 790 to 810 shrinks to 790 to 800 and fails.
      inside.Intersect(e.rect, g_dirty_bounds);
      if (e.rect.IsEmpty() || inside.left != e.rect.left || inside.top != e.rect.top ||
          inside.right != e.rect.right || inside.bottom != e.rect.bottom) {
        Fail("dirty entry " + std::to_string(i) + " lies outside the dirty bounds");
        return;
      }
    }

    bool wrote = false;
    for (const harness::FileOpen& f : h_->FileOpens()) {
      // A mode with w, a or + can change the file, so "r+b" is judged while "rb" is passed over.
      if (f.mode.find_first_of("wa+") == std::string::npos) continue;
      // Judged whether or not the open succeeded, since the request itself breaks the rule; only
      // successful opens count as saves.
      if (!AllowedWrite(f.path)) {
        Fail("the game opened \"" + f.path + "\" for writing");
        return;
      }
      wrote = true;
      if (f.opened) ++report_.saves;
    }
    h_->ClearFileOpens();
    // Looked at after all the opens of the update, when a temporary file should have taken its
    // final name.
    if (wrote) CheckSaveFiles();

    for (const std::string& call : h_->Printer().log.calls) report_.prints += call == "enddoc";
    // These logs grow with each update. If they were kept, their memory would show in menuHeaps as
    // if the game had lost it.
    h_->Printer().log = {};
    h_->Window().defaultProcessed.clear();
    h_->Window().boxes.clear();
    h_->Display().messages.clear();
    h_->Display().debugLines.clear();
  }

  // Both kinds of save file have a fixed size, so any other size means a damaged write. Writes go
  // to ".tmp" names, so one still present shows that a save did not finish. Missing files are
  // fine, as a new player has none.
  void CheckSaveFiles() {
    const fs::path root = h_->Root();
    std::error_code ec;
    if (fs::exists(root / "scores.dat", ec) && fs::file_size(root / "scores.dat", ec) != SaveData::kScoresFileSize) {
      Fail("\"scores.dat\" is " + std::to_string(fs::file_size(root / "scores.dat", ec)) + " bytes");
      return;
    }
    if (fs::exists(root / "scores.dat.tmp", ec)) {
      Fail("\"scores.dat.tmp\" was left behind");
      return;
    }
    for (fs::directory_iterator it(root / "data", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!EndsWith(Lower(name), ".dat")) {
        Fail("\"data/" + name + "\" was left behind");
        return;
      }
      if (fs::file_size(it->path(), ec) != SaveData::kProfileFileSize) {
        Fail("\"data/" + name + "\" is " + std::to_string(fs::file_size(it->path(), ec)) + " bytes");
        return;
      }
    }
  }

  // Below the data root (the demo's folders are links), only the score
  // table and the Data folder's profiles.
  void CheckTree() {
    if (!h_) return;
    CheckSaveFiles();
    const fs::path root = h_->Root();
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Links are the demo's folders. The data folder is passed over here because its contents are
      // examined below.
      if (it->is_symlink(ec) || name == "scores.dat" || name == "data") continue;
      Fail("\"" + name + "\" appeared in the data root");
      return;
    }
    for (fs::directory_iterator it(root / "data", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().filename().string();
      std::string player;
      // The tail is tested first, so the size is at least 4 when ".dat" is cut off: "ab.dat"
      // leaves "ab", which must decode to a player's name.
      if (!it->is_regular_file(ec) || !EndsWith(file, ".dat") ||
          !PlayerNameFromFileName(file.substr(0, file.size() - 4), &player)) {
        Fail("\"data/" + file + "\" is no player's profile");
        return;
      }
    }
  }

  void Progress() {
    std::fprintf(stderr, "soak: %d updates, heap %zu, peak %zu, layer %d, open files %d, starts %d\n",
                 report_.updates, counting_heap::Live(), counting_heap::Peak(), h_ ? h_->CurrentLayer() : -1,
                 OpenFiles(), report_.programStarts);
  }

  Options options_;
  Report report_;
  std::mt19937 rng_;
  // Has to stay ahead of watched_, which is built from it; members are initialised in the order of
  // declaration.
  GameScreens& realGames_;
  WatchedGames watched_;
  MemoryClipboard clipboard_;
  // Declared after watched_ and clipboard_, so it is destroyed before them and the program does
  // not outlive what it may still use.
  std::unique_ptr<harness::Harness> h_;
  std::vector<wtbuild::FrontPoint> printButtons_;
  // Kept across program starts, as the profiles are, so a later program can sign in a player of an
  // earlier one.
  std::vector<std::string> names_;
  std::map<int, int> held_;  // key -> the update it comes up
  // The update at which the focus returns; -1 while the program has it.
  int focusBackAt_ = -1;
  // The clock for keys and focus. It counts updates and runs on across program starts.
  int now_ = 0;
  bool layerShown_ = false;
  int lastLayer_ = -1;
  int sameLayerFor_ = 0;
  int noLayerFor_ = 0;
  bool attemptLive_ = false;
  int attemptGame_ = -1;
  std::set<std::string> gameSounds_;
};

void WatchedAttempt::AfterUnload() {
  // The voices are looked at before the inner attempt carries on, so that nothing it starts or
  // stops there changes the result.
  soak_->AttemptUnloaded(game_);
  inner_->AfterUnload();
}

std::unique_ptr<GameAttempt> WatchedGames::MakeAttempt(int game, const GameSetup& setup) {
  // Told before the real attempt is made, so that sounds loaded while it is being built already
  // count as the game's.
  soak_->AttemptStarted(game);
  return std::make_unique<WatchedAttempt>(real_.MakeAttempt(game, setup), soak_, game);
}

std::string Mib(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

}  // namespace

// Accepts just the temporary names that saves are written under. "Data/ab.dat.tmp" has the stem
// "ab" and passes if that decodes to a player's name, while "scores.dat" itself is refused, as it
// must not be written in place.
bool AllowedWrite(const std::string& asked) {
  std::string p = asked;
  std::replace(p.begin(), p.end(), '/', '\\');
  const std::string lower = Lower(p);
  if (lower == "scores.dat.tmp") return true;
  constexpr std::string_view kData = "data\\", kTail = ".dat.tmp";
  if (lower.rfind(kData, 0) != 0 || !EndsWith(lower, kTail)) return false;
  // Prefix and tail cannot overlap, since one ends in a backslash and the other starts with a dot,
  // so the length does not wrap. The stem comes from p and not from lower, to keep the case the
  // game used.
  const std::string stem = p.substr(kData.size(), p.size() - kData.size() - kTail.size());
  std::string name;
  // A further backslash would mean a subfolder or a way out of the data folder.
  return stem.find('\\') == std::string::npos && PlayerNameFromFileName(stem, &name);
}

Report Run(const Options& options) {
  Soak soak(options);
  return soak.Run();
}

std::string Describe(const Report& r) {
  std::ostringstream out;
  char line[160];
  std::snprintf(line, sizeof line, "updates: %d in %.1f s, %.0f updates per second\n", r.updates, r.seconds,
                r.UpdatesPerSecond());
  out << line;
  out << "program starts: " << r.programStarts << "\n";
  out << "heap: at start " << Mib(r.heapAtStart) << ", peak " << Mib(r.peakHeap) << "\n";
  out << "heap after each return to the main menu (" << r.menuHeaps.size() << "):";
  for (std::size_t i = 0; i < r.menuHeaps.size(); ++i) {
    // A long list is cut to its first and last twelve. With 30 entries, 0 to 11 are printed, then
    // i jumps from 12 to 18 and the list runs on to 29.
    if (r.menuHeaps.size() > 24 && i == 12) {
      out << " ...";
      i = r.menuHeaps.size() - 12;
    }
    out << " " << r.menuHeaps[i] / 1024 << "K";
  }
  out << "\n";
  if (!r.menuHeaps.empty()) {
    // Signed, because the last heap may be smaller than the first and an unsigned difference would
    // wrap.
    const long long growth =
        static_cast<long long>(r.menuHeaps.back()) - static_cast<long long>(r.menuHeaps.front());
    out << "memory " << (r.Flat() ? "flat" : "NOT flat") << ": last return " << growth / 1024
        << " KiB from the first (limit 1024 KiB)\n";
  }
  out << "open files: at start " << r.openFilesAtStart << ", most " << r.openFilesMost << ", at end "
      << r.openFilesAtEnd << "\n";
  out << "layers entered:";
  // Printed as layer, x, count: "5x3" is layer 5 entered three times.
  for (const auto& [layer, n] : r.layerEntries) out << " " << layer << "x" << n;
  out << "\n";
  out << "game attempts:";
  for (int g = 0; g < static_cast<int>(r.attempts.size()); ++g) {
    out << " " << GameName(g) << " " << r.attempts[static_cast<std::size_t>(g)];
  }
  out << "\n";
  out << "saves " << r.saves << ", prints " << r.prints << ", clicks " << r.clicks << " (outside "
      << r.outsideClicks << "), keys " << r.keys << ", typed " << r.typed << ", pastes " << r.pastes
      << ", focus losses " << r.focusLosses << ", shell voices after a game's unload "
      << r.shellVoicesAfterUnload << ", longest stretch without a current layer " << r.longestWithoutLayer
      << " updates\n";
  out << (r.failure.empty() ? std::string("no invariant failed") : "FAILED: " + r.failure) << "\n";
  return out.str();
}

}  // namespace soak
