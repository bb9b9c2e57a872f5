// The soak's short form: a few thousand updates of the whole game under
// random input, every invariant holding, and the memory flat.
#include "game/soak/soak.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/harness/harness.h"
#include "game/shell/screen.h"
#include "game/soak/usable_buttons.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"

namespace {

TEST(Soak, AShortRunKeepsEveryInvariant) {
  soak::Options o;
  o.updates = 2500;
  o.seed = 7;
  const soak::Report r = soak::Run(o);
  std::printf("%s", soak::Describe(r).c_str());
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.updates, o.updates);
  EXPECT_TRUE(r.Flat());
  // The run got past the intro and the login.
  EXPECT_GE(r.layerEntries.count(layers::kMainMenu), 1u);
  EXPECT_LE(r.openFilesAtEnd, r.openFilesAtStart);
}

// The writes the soak lets pass are the save files' temporary files, by any
// spelling of the folder, for names that pass the player-name check.
TEST(Soak, OnlySaveFilesMayBeWritten) {
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"scores.dat.tmp", true},       {"Data\\Kim.dat.tmp", true},     {"data/kim.dat.tmp", true},
      {"Data\\K\xC3\xA9.dat.tmp", true}, {"scores.dat", false},       {"Data\\Kim.dat", false},
      {"Data\\..\\x.dat.tmp", false}, {"Data\\a\\b.dat.tmp", false},   {"Data\\.dat.tmp", false},
      {"art\\x.dat.tmp", false},      {"Data\\a\x01.dat.tmp", false},  {"Data\\K\xE9.dat.tmp", false},
      {"/tmp/x.dat.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(soak::AllowedWrite(c.path), c.allowed) << c.path;
}

// The 2D games lay a full-screen view that lets the mouse through under
// their buttons: a click meant for the view would land on what lies below
// it, so only buttons that take the mouse count (else the way home of a
// game clicked through the view for good).
TEST(Soak, OnlyButtonsThatTakeTheMouseAreClicked) {
  harness::Harness h;
  bool stop = false;
  ASSERT_TRUE(h.Start([&stop] {
    GraphicsManager* gm = GetGraphicsManager();
    auto* view = new PushButton();
    const Point origin{0, 0};
    const Size whole{800, 600};
    view->SetRect(&origin, &whole, false, false);
    view->RemoveState(kStateTakesMouse);
    auto* home = new PushButton();
    const Point at{12, 12};
    const Size size{76, 40};
    home->SetRect(&at, &size, false, false);
    gm->AddToLayer(3, view);
    gm->AddToLayer(3, home);
    gm->SelectLayer(3);
    while (!stop) harness::WaitUpdates(1);
    gm->DeleteLayer(3);
  }));
  h.Step(2);
  EXPECT_EQ(soak::UsableButtons(h).size(), 1u);
  EXPECT_TRUE(soak::UsableButtonAt(h, 50, 30));
  EXPECT_FALSE(soak::UsableButtonAt(h, 400, 300));
  stop = true;
  h.Step(2);
}

}  // namespace
