// The screen tour the headless tour and the tour of the real program under
// X both take, as data: which named button leads to which screen, the games
// in the order they are played, and how a demo tree is damaged for the runs
// with files missing.
//
// The tour: the opening movies skipped; a new player signs in; a story is
// begun (its level pop-up, the first stage's movie, Drive's help page on its
// first play, a little of Drive, home); free play, where every game is
// entered from the hub on its easy level (Balloon first: its easy level is
// won with no input, which unlocks the still and the certificate looked at
// later; the others are played a little and left by their own way out);
// then the legs below; quit, once refused; the credits and the end.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/shell/frontend/game_table.h"
#include "game/shell/help_screen.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace tour {

constexpr const char* kPlayer = "Kim";

// A click on a named button of the manifest and the screen it brings up.
struct Leg {
  const char* button;
  const char* screen;
};

// The story's start from the menu; its level is the easy one.
inline constexpr Leg kStoryStart[] = {{"mainstory", "poplevel"}};

// The menu to the free-play hub.
inline constexpr Leg kToFreePlay[] = {{"mainfree", "hub"}};

// From the hub after the games to the zoomed certificate of Balloon (the
// third of the first page), which is printed there.
inline constexpr Leg kToTheCertificate[] = {
    {"hubhome", "main"},  {"mainhigh", "high"},     {"hubhome", "main"},  {"mainbonus", "bonus"},
    {"bonusframe1", "zoom"}, {"Zoomback", "bonus"}, {"bonuscert", "cert"}, {"cert3", "certzoom-ball"},
};

// From the certificate back to the menu, and quit asked for, refused, and
// asked for again (the Yes that follows starts the credits).
inline constexpr Leg kToQuit[] = {
    {"CertZoomback", "cert"}, {"certback", "bonus"}, {"hubhome", "main"},
    {"mainquit", "quit"},     {"quitno", "main"},    {"mainquit", "quit"},
};

// Whether a button can be used: the screen shows it only when each of its
// three looks is there. `gone` says whether a written path was taken away.
template <class Gone>
bool Usable(const std::string& button, const Gone& gone) {
  for (wtbuild::ButtonLook look : {wtbuild::ButtonLook::Normal, wtbuild::ButtonLook::Over, wtbuild::ButtonLook::Down}) {
    const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(button, look);
    if (e && gone(e->path)) return false;
  }
  return true;
}

// The legs a player can take from `*screen` when some files are gone: a
// leg is taken when its button is on the screen the tour is on and can be
// used; the others are left out. `*screen` becomes the screen the tour is
// on after the legs taken.
template <class Gone, size_t N>
std::vector<Leg> Reachable(const Leg (&legs)[N], std::string* screen, const Gone& gone) {
  std::vector<Leg> taken;
  for (const Leg& leg : legs) {
    const wtbuild::FrontScreen* on = wtbuild::FindFrontScreen(*screen);
    const bool here = on && std::find(on->buttons.begin(), on->buttons.end(), leg.button) != on->buttons.end();
    if (!here || !Usable(leg.button, gone)) continue;
    taken.push_back(leg);
    *screen = leg.screen;
  }
  return taken;
}

// Where the screens put the buttons they make without pictures: a help
// page's "Done" when its play button's picture is missing, and the Back of
// a game's "not built yet" screen.
constexpr wtbuild::Box kHelpDone{8, 8, 120, 40};
constexpr wtbuild::Box kNotYetBack{340, 400, 120, 48};

// The games from the hub, Balloon first (see above).
inline constexpr int kFreePlayOrder[] = {kGameBalloon, kGameDrive, kGamePipe, kGameRoof, kGameAir};

inline const char* HubButtonOf(int game) {
  static const char* const kButtons[kGameCount] = {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair"};
  return game >= 0 && game < kGameCount ? kButtons[game] : "";
}

// The game's help page as a manifest screen ("help-drive").
inline std::string HelpScreenOf(int game) { return wtbuild::HelpScreenName(HelpPageOfGame(game)); }

// The button that closes a help page and starts the game.
inline std::string HelpPlayOf(int game) {
  const wtbuild::FrontScreen* page = wtbuild::FindFrontScreen(HelpScreenOf(game));
  return page && !page->buttons.empty() ? page->buttons.front() : std::string();
}

// The screens the full tour must have seen showing their backgrounds.
inline const std::vector<std::string>& ScreensSeen() {
  static const std::vector<std::string> screens = {
      "login", "main",      "poplevel", "help-drive", "hub",  "help-balloon",  "win", "help-pipe", "help-roof",
      "popair", "help-air", "high",     "bonus",      "zoom", "cert",          "certzoom-ball", "quit"};
  return screens;
}

// The written paths of every look of the buttons the tour clicks. The runs
// with files missing keep them, so that every screen is still reached and
// what they show without their other files is seen.
inline std::set<std::string> TourButtonFiles() {
  std::vector<std::string> buttons = {"mainstory", "mainfree", "popleveleasy", "popairwendel", "CertZoomprint",
                                      "quityes"};
  for (int game = 0; game < kGameCount; ++game) {
    buttons.push_back(HubButtonOf(game));
    buttons.push_back(HelpPlayOf(game));
  }
  for (const auto* legs : {&kStoryStart, &kToFreePlay}) {
    for (const Leg& leg : *legs) buttons.push_back(leg.button);
  }
  for (const Leg& leg : kToTheCertificate) buttons.push_back(leg.button);
  for (const Leg& leg : kToQuit) buttons.push_back(leg.button);
  std::set<std::string> files;
  for (const std::string& b : buttons) {
    for (auto look : {wtbuild::ButtonLook::Normal, wtbuild::ButtonLook::Over, wtbuild::ButtonLook::Down}) {
      if (const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(b, look)) files.insert(e->path);
    }
  }
  return files;
}

// Damages a demo tree for the run with files missing: every third file
// (by sorted path) is deleted, and of the rest every thirteenth is cut to
// half its length. The program's own cursor and the tour's buttons stay.
// Returns the tree's relative paths deleted and truncated, in that order,
// with the count of deleted ones in *deletedCount.
inline std::vector<std::string> DamageTree(const std::filesystem::path& root, size_t* deletedCount) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> deleted, truncated;
  const std::set<std::string> keep = TourButtonFiles();
  int n = 0, kept = 0;
  for (const std::string& f : files) {
    if (f == "art/mousecur.qva" || keep.count(f)) continue;
    if (++n % 3 == 0) {
      if (fs::remove(root / f, ec)) deleted.push_back(f);
    } else if (++kept % 13 == 0) {
      const auto size = fs::file_size(root / f, ec);
      if (!ec && size > 1) {
        fs::resize_file(root / f, size / 2, ec);
        if (!ec) truncated.push_back(f);
      }
    }
  }
  *deletedCount = deleted.size();
  deleted.insert(deleted.end(), truncated.begin(), truncated.end());
  return deleted;
}

}  // namespace tour
