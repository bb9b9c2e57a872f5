// Which buttons the soak clicks: only those that take the mouse, and the
// front end's named ones by the place the manifest gives them, not by any
// button that covers their centre.
#include "game/soak/usable_buttons.h"

#include <gtest/gtest.h>

#include "game/games2d/pipe/pipe_screen.h"
#include "game/harness/harness.h"
#include "game/shell/frontend/free_play_hub_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

// The hub's Home sits bottom left; in Pipe that corner holds the plunger
// icon (a picture on a button widget) while the game's own Home is at the
// top. Taking the icon for Home kept the soak clicking it for ever.
TEST(UsableButtons, AFrontButtonIsKnownByItsPlaceNotByAWidgetOnItsCentre) {
  harness::Options o;
  o.demo = true;
  harness::Harness h(o);
  int shown = 0;
  int next = 0;
  ASSERT_TRUE(h.Start([&] {
    auto park = [&](Screen& screen, int step) {
      screen.Load();
      if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(screen.layerId);
      shown = step;
      while (next < step) harness::WaitUpdates(1);
      screen.Unload();
    };
    GetApp()->saveData.SetPlayerName("Kim");
    {
      FreePlayHubScreen hub;
      park(hub, 1);
    }
    PipeScreen pipe;
    pipe.level = 1;
    park(pipe, 2);
  }));
  const wtbuild::FrontPoint home = wtbuild::ButtonCentre("hubhome");
  ASSERT_TRUE(home.Valid());

  ASSERT_TRUE(h.StepUntil([&] { return shown == 1; }, 300));
  h.Step(2);
  EXPECT_TRUE(soak::ShowsFrontButton(h, "hubhome"));
  EXPECT_TRUE(soak::UsableButtonAt(h, home.x, home.y));
  EXPECT_FALSE(soak::ShowsFrontButton(h, "no such button"));

  next = 1;
  ASSERT_TRUE(h.StepUntil([&] { return shown == 2; }, 300));
  h.Step(2);
  EXPECT_EQ(h.CurrentLayer(), layers::kPipe);
  // The icon takes no mouse, so it is no button to click either.
  EXPECT_FALSE(soak::UsableButtonAt(h, home.x, home.y));
  EXPECT_FALSE(soak::ShowsFrontButton(h, "hubhome"));

  next = 2;
  h.Step(3);
  EXPECT_TRUE(h.BodyDone());
}

// The 2D games lay a full-screen view that lets the mouse through under
// their buttons: a click meant for the view would land on what lies below
// it, so only buttons that take the mouse count (else most of a game's
// random clicks went to the view and the HUD's pictures).
TEST(UsableButtons, OnlyButtonsThatTakeTheMouseCount) {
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
