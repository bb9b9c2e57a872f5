// A child's whole visit of the front end on the demo tree (the tour of
// tour_plan.h), by clicks on the manifest's named buttons and keys, from the
// first movie to the credits. Every game is entered and left by its own way
// out (its home button, or the Back of a game not built yet); Balloon's
// easy level is won, and its certificate zoomed and printed.
//
// Every screen must show its background's sample colour, and the only files
// looked for and not found are the score file and the new player's profile
// before the first save writes them. The same visit then runs on a copy of
// the tree with a quarter of the pictures and sounds taken away: every
// screen still comes up and every way out still works.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/harness/harness.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/frontend/intro_task.h"
#include "game/shell/frontend/tour_plan.h"
#include "game/shell/screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/frontend_probe.h"

namespace {

using tour::kPlayer;
constexpr int kKeySpace = 0x20;
constexpr int kKeyReturn = 0x0D;

constexpr int kAnyLayer = -2;

// The display layer each screen of the manifest is shown on. The pop-ups
// lie over the layer of the screen that opened them (the level pop-up over
// the menu's for a story, over the hub's in free play).
int LayerOf(const std::string& screen) {
  struct Entry {
    const char* prefix;
    int layer;
  };
  static const Entry kLayers[] = {
      {"loading", layers::kLoading}, {"login", layers::kLogin},         {"main", layers::kMainMenu},
      {"hub", layers::kFreePlayHub}, {"poplevel", kAnyLayer},         {"popair", kAnyLayer},
      {"bonus", layers::kBonusGallery},
      {"zoom", layers::kStillZoom},  {"certzoom-", layers::kCertificateZoom}, {"cert", layers::kCertificate},
      {"quit", layers::kQuit},       {"tryagain", layers::kTryAgain},   {"win", layers::kWin},
      {"high", layers::kHighScore},  {"help-", layers::kHelp},
  };
  for (const Entry& e : kLayers) {
    if (screen.rfind(e.prefix, 0) == 0) return e.layer;
  }
  return -1;
}

// The pictures of the ways out of a game's screen, and of the Air pilot
// choice's button for the hero, whichever of them the games use.
const char* const kGameExitPictures[] = {
    "art\\Menu\\BallHome.qva",       // the 2D games' home button
    "Art\\Drive\\UIHome.qva",        // the 3D games' home button
    "art\\Menu\\popairwendel.qva",   // Air: the hero flies
};

class Tour {
 public:
  explicit Tour(bool copy) : h(Demo(copy)) {}

  static harness::Options Demo(bool copy) {
    harness::Options o;
    o.demo = true;
    o.demoCopy = copy;
    o.windowed = true;
    return o;
  }

  static bool OnLayer(const std::string& screen, int layer) {
    const int want = LayerOf(screen);
    return want == kAnyLayer || want == layer;
  }

  bool Gone(const std::string& specPath) const { return removed.count(wtbuild::WrittenPath(specPath)) > 0; }
  bool Usable(const std::string& button) const { return tour::Usable(button, gone); }

  // Closes a game's help page: its play button, or the "Done" the page
  // offers without that button's picture.
  void CloseHelp(int game) {
    const std::string play = tour::HelpPlayOf(game);
    if (Usable(play)) {
      Click(play);
    } else {
      h.Click(tour::kHelpDone.CentreX(), tour::kHelpDone.CentreY());
    }
  }

  // One update, with a note of each new layer and of the screen it shows.
  void Step() {
    h.Step(1);
    const int layer = h.CurrentLayer();
    if (layer != lastLayer) {
      lastLayer = layer;
      layers.push_back(layer);
      Note(h.Picture());
    }
  }
  void Step(int n) {
    for (int i = 0; i < n && h.Running(); ++i) Step();
  }
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int n = 0; n < limit && h.Running(); ++n) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // The screens of the current layer that the picture shows.
  void Note(const harness::Frame& f) {
    for (const wtbuild::FrontScreen& s : wtbuild::FrontEndScreens()) {
      if (OnLayer(s.name, lastLayer) && Shows(f, s.name)) seen.insert(s.name);
    }
  }

  // Whether the picture shows the screen: its background's sample colour
  // (the callers check its layer).
  bool Shows(const harness::Frame& f, const std::string& screen) const {
    const wtbuild::FrontEntry* bg = wtbuild::ScreenBackground(screen);
    if (!bg || f.Empty()) return false;
    // A help page without its play button's picture offers "Done" over
    // the sample point: its layer tells.
    const wtbuild::FrontScreen* page = wtbuild::FindFrontScreen(screen);
    if (screen.rfind("help-", 0) == 0 && page && !page->buttons.empty() && !tour::Usable(page->buttons.front(), gone)) {
      return true;
    }
    if (!Gone(bg->specPath)) {
      return f.At(bg->sample.x, bg->sample.y) == frontend_probe::Pixel565(bg->colour);
    }
    // Without its background the screen's layer tells.
    return true;
  }

  // Updates until the screen is the current layer and shows, then a few
  // more (screens entered again drop clicks for three updates).
  bool WaitFor(const std::string& screen, int limit = 400) {
    const bool up = StepUntil([&] { return OnLayer(screen, h.CurrentLayer()) && Shows(h.Picture(), screen); }, limit);
    if (up) seen.insert(screen);
    Step(4);
    return up;
  }

  void Click(const std::string& button) {
    const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
    ASSERT_TRUE(p.Valid()) << button;
    h.Click(p.x, p.y);
  }

  // A button on the current layer (or on a pop-up's panel there) that shows
  // one of the pictures, or, for a game not built yet, its Back button.
  Button* ExitButton() {
    GraphicsManager* gm = GetGraphicsManager();
    GraphicObject* layer = gm ? gm->GetCurrentLayer() : nullptr;
    if (!layer) return nullptr;
    std::vector<Animation*> exits;
    for (const char* name : kGameExitPictures) {
      if (SharedRef<Animation> a = h.App().FindAnimation(name)) exits.push_back(a.Get());
    }
    std::function<Button*(GraphicObject*)> find = [&](GraphicObject* parent) -> Button* {
      for (GraphicObject* o = parent->GetFirstChild(); o; o = o->GetNext()) {
        if (auto* b = dynamic_cast<Button*>(o); b && b->IsVisible()) {
          const char* text = b->GetText();
          if (text && std::string(text) == "Back") return b;
          if (std::find(exits.begin(), exits.end(), b->GetAnimation().Get()) != exits.end()) return b;
        }
        if (Button* inner = find(o)) return inner;
      }
      return nullptr;
    };
    return find(layer);
  }

  // After a pick on the level pop-up: the stage's movie skipped (a story),
  // the game's help page when it shows (a first play), a little of the
  // game, then its own way out, until `back` is up again. The pop-ups of a
  // game (Air's pilot choice) lie on the hub's layer, so the hub counts as
  // back only once the game had a layer of its own.
  void LeaveGame(int game, const std::string& back) {
    const std::string help = tour::HelpScreenOf(game);
    const std::string play = tour::HelpPlayOf(game);
    ASSERT_FALSE(play.empty()) << help;
    const int backLayer = LayerOf(back);
    bool left = false, played = false;
    int clicks = 0;
    for (int n = 0; n < 1500 && h.Running(); ++n) {
      const int layer = h.CurrentLayer();
      Button* exit = layer == GameLayer(game) || layer == backLayer ? ExitButton() : nullptr;
      if (layer != backLayer) {
        left = true;
      } else if (left && !exit && Shows(h.Picture(), back)) {
        return;
      }
      if (layer == layers::kMovie) {
        if (h.Updates() % 15 == 0) h.Key(kKeySpace);
        Step();
      } else if (layer == layers::kHelp && Shows(h.Picture(), help)) {
        seen.insert(help);
        Step(3);
        CloseHelp(game);
        Step(30);
      } else if (exit) {
        const char* text = exit->GetText();
        const bool notYet = text && std::string(text) == "Back";
        if (notYet && std::find(notBuilt.begin(), notBuilt.end(), game) == notBuilt.end()) notBuilt.push_back(game);
        if (layer == backLayer && Shows(h.Picture(), "popair")) seen.insert("popair");
        // A game is played a couple of seconds before it is left.
        if (layer == GameLayer(game) && !played && !notYet) {
          played = true;
          Step(60);
          continue;
        }
        const Rect r = exit->GetScreenRect();
        ++clicks;
        h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Step(30);
      } else {
        Step();
      }
    }
    ADD_FAILURE() << GameName(game) << ": " << back << " did not come back (" << clicks << " clicks on a way out)";
  }

  // The legs that can be taken from the screen the tour is on, each click
  // and its screen; in the full tree that is every one.
  template <size_t N>
  void Legs(const tour::Leg (&legs)[N]) {
    const std::vector<tour::Leg> taken = tour::Reachable(legs, &screen, gone);
    if (removed.empty()) {
      ASSERT_EQ(taken.size(), N) << "a leg starts from another screen than the one before ends on";
    }
    for (const tour::Leg& leg : taken) {
      Click(leg.button);
      ASSERT_TRUE(WaitFor(leg.screen)) << leg.button << " did not bring up " << leg.screen;
    }
  }

  // The files looked for and not there: only the score file and the new
  // player's profile, and whatever was taken away.
  std::vector<std::string> UnexpectedFailedOpens() const {
    std::vector<std::string> bad;
    for (const harness::FileOpen& o : h.FileOpens()) {
      if (o.opened || frontend_probe::MayBeMissing(o.path, kPlayer) || Gone(o.path)) continue;
      // The 3D games try a ground image for each cell type of a level and
      // leave the cells of a missing one bare; the demo levels do without.
      if (o.path.size() > 4 && o.path.compare(o.path.size() - 4, 4, ".qwi") == 0) continue;
      if (std::find(bad.begin(), bad.end(), o.path) == bad.end()) bad.push_back(o.path);
    }
    return bad;
  }

  int Pages() const {
    const auto& calls = const_cast<harness::Harness&>(h).Printer().log.calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), "startdoc Wendel Tales"));
  }

  harness::Harness h;
  std::set<std::string> removed;  // written paths taken away
  std::function<bool(const std::string&)> gone = [this](const std::string& path) { return removed.count(path) > 0; };
  std::string screen = "main";    // the manifest screen the tour is on
  std::set<std::string> seen;     // screens seen showing
  std::vector<int> layers;        // the current layer at each change
  std::vector<int> notBuilt;      // games that showed the "not built yet" screen
  int lastLayer = -1;
};

// The visit itself; `full` is false on the tree with files taken away,
// where what a missing picture or sound would have shown is not looked for.
void RunTour(Tour& t, bool full) {
  harness::Harness& h = t.h;
  ASSERT_TRUE(h.StartWith(&MakeIntroTask));

  // The opening movies, each skipped with space as it plays.
  int presses = 0;
  const bool login = t.StepUntil(
      [&] {
        if (h.CurrentLayer() == layers::kMovie && h.Updates() % 15 == 0) {
          h.Key(kKeySpace);
          ++presses;
        }
        return h.CurrentLayer() == layers::kLogin;
      },
      600);
  ASSERT_TRUE(login) << "no login screen";
  // Three movies of 76 updates each would take far longer unskipped.
  EXPECT_LT(h.Updates(), 200);
  EXPECT_GE(presses, 3);

  // A new player types a name.
  ASSERT_TRUE(t.WaitFor("login"));
  h.Type(kPlayer);
  h.Key(kKeyReturn);
  ASSERT_TRUE(t.WaitFor("main"));
  EXPECT_STREQ(h.App().saveData.PlayerName(), kPlayer);

  // A story begun on the easy level: its first stage, Drive, played a
  // little and left home to the menu.
  if (t.Usable("mainstory") && t.Usable("popleveleasy")) {
    t.Legs(tour::kStoryStart);
    t.Click("popleveleasy");
    t.LeaveGame(kGameDrive, "main");
    ASSERT_TRUE(t.WaitFor("main"));
    t.screen = "main";
  }

  // Free play: Balloon on its easy level, its help page first, then the
  // level, which the hero climbs without help, and the win; then every
  // other game, entered on its easy level and left by its way out.
  t.Legs(tour::kToFreePlay);
  for (int game : tour::kFreePlayOrder) {
    if (t.screen != "hub" || !t.Usable(tour::HubButtonOf(game)) || !t.Usable("popleveleasy")) continue;
    if (game == kGameAir && !t.Usable("popairwendel")) continue;
    SCOPED_TRACE(GameName(game));
    t.Click(tour::HubButtonOf(game));
    ASSERT_TRUE(t.WaitFor("poplevel"));
    t.Click("popleveleasy");
    if (game != kGameBalloon) {
      t.LeaveGame(game, "hub");
    } else {
      ASSERT_TRUE(t.WaitFor(tour::HelpScreenOf(kGameBalloon), 600));
      EXPECT_NE(std::find(t.layers.begin(), t.layers.end(), layers::kLoading), t.layers.end()) << "no loading screen";
      t.CloseHelp(kGameBalloon);
      ASSERT_TRUE(t.StepUntil([&] { return h.CurrentLayer() == layers::kBalloon; }, 200));
      // The level takes about 800 updates; the picture is looked at only
      // now and then.
      ASSERT_TRUE(t.StepUntil(
          [&] { return h.CurrentLayer() == layers::kWin && (h.Updates() % 10 != 0 || t.Shows(h.Picture(), "win")); },
          1500));
      ASSERT_TRUE(t.WaitFor("win"));
    }
    ASSERT_TRUE(t.WaitFor("hub", 400));
    if (game == kGameBalloon) {
      EXPECT_TRUE(h.App().saveData.completion[kGameBalloon] & 2) << "Balloon's easy level is won";
    }
  }

  // High scores, the gallery with the still Balloon's win unlocked full
  // size, and the certificates, where Balloon's is zoomed and printed once.
  t.Legs(tour::kToTheCertificate);
  if (t.screen == "certzoom-ball" && t.Usable("CertZoomprint")) {
    EXPECT_EQ(t.Pages(), 0);
    t.Click("CertZoomprint");
    t.Step(5);
    EXPECT_EQ(t.Pages(), 1);
  }
  t.Legs(tour::kToQuit);
  ASSERT_EQ(t.screen, "quit");

  // Quit confirmed: the credits play and the program ends by itself.
  t.Click("quityes");
  ASSERT_TRUE(t.StepUntil([&] { return h.CurrentLayer() == layers::kMovie; }, 400)) << "no credits";
  EXPECT_EQ(h.RunToEnd(1000), 0);

  const std::vector<std::string> badOpens = t.UnexpectedFailedOpens();
  EXPECT_TRUE(badOpens.empty()) << "not found: " << ::testing::PrintToString(badOpens);
  // The profile and the score file were written by the win.
  EXPECT_TRUE(h.HasFile(std::string("data/") + kPlayer + ".dat"));
  EXPECT_TRUE(h.HasFile("scores.dat"));
  if (full) {
    for (const std::string& screen : tour::ScreensSeen()) {
      EXPECT_EQ(t.seen.count(screen), 1u) << screen << " was not seen";
    }
    EXPECT_EQ(t.seen.count("loading"), 1u) << "the loading screen was not seen";
    // Every game is part of the program: none shows the "not built yet" screen.
    for (int game : t.notBuilt) ADD_FAILURE() << GameName(game) << " showed the \"not built yet\" screen";
  }
}

TEST(FrontEndTour, EveryScreenFromTheFirstMovieToTheCredits) {
  Tour t(false);
  RunTour(t, true);
}

TEST(FrontEndTour, WithAQuarterOfThePicturesAndSoundsGoneEveryScreenStillRuns) {
  Tour t(true);
  // The buttons the tour clicks stay, so that every screen is reached.
  for (const std::string& gone : frontend_probe::RemoveAQuarter(t.h.Root(), tour::TourButtonFiles())) {
    t.removed.insert(wtbuild::WrittenPath(gone));
  }
  ASSERT_FALSE(t.removed.empty());
  RunTour(t, false);
}

}  // namespace
