// A whole visit of the bonus screens from the main menu on the demo tree, as
// a player who won Drive level 1 and Air level 3 makes it: the gallery with
// two stills, a still full size and back, the certificates with Drive and
// Air signed, Air's certificate printed, and home to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_screens.h"
#include "gallery_fixtures.h"
#include "game/harness/harness.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

class Replay {
 public:
  Replay() : h(Demo()) {}
  static harness::Options Demo() {
    harness::Options o;
    o.demo = true;
    o.windowed = true;
    return o;
  }
  void Click(const char* button) { demo_screens::Click(h, button); }
  ::testing::AssertionResult WaitFor(int layer, const char* screen) {
    return demo_screens::WaitFor(h, layer, screen);
  }
  Button* ButtonOnLayer(const char* name) { return demo_screens::ButtonOnLayer(h, name); }
  Button* Holder(const char* frame) { return demo_screens::Holder(h, frame); }
  static bool Enabled(GraphicObject* o) { return demo_screens::Enabled(o); }
  static std::string Text(Label* l) { return demo_screens::Text(l); }
  int Pages() {
    const auto& calls = h.Printer().log.calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), "startdoc Wendel Tales"));
  }

  harness::Harness h;
};

TEST(GalleryReplay, FromTheMenuThroughTheStillsAndCertificatesToAPrintAndHome) {
  Replay r;
  // Kim's profile: Drive level 1 won, Air level 3 won, both help pages seen.
  gallery_test::WriteWinner(r.h.Root() / "data", "Kim", {1 | 2, 0, 0, 0, 1 | 8});
  bool loaded = false;
  int menuResult = 0;
  ASSERT_TRUE(r.h.Start([&] {
    loaded = GetApp()->saveData.Load("Kim");
    MainMenuScreen menu;
    menu.Load();
    menuResult = menu.Run();
    menu.Unload();
  }));
  ASSERT_TRUE(r.WaitFor(layers::kMainMenu, "main"));
  ASSERT_TRUE(loaded);

  // The gallery: two stills unlocked.
  r.Click("mainbonus");
  ASSERT_TRUE(r.WaitFor(layers::kBonusGallery, "bonus"));
  ASSERT_NE(r.Holder("bonusframe1"), nullptr);
  EXPECT_TRUE(r.Enabled(r.ButtonOnLayer("bonusframe1")));
  EXPECT_TRUE(r.Enabled(r.ButtonOnLayer("bonusframe2")));
  EXPECT_FALSE(r.Enabled(r.ButtonOnLayer("bonusframe3")));
  EXPECT_TRUE(r.Holder("bonusframe1")->GetAnimation());
  EXPECT_TRUE(r.Holder("bonusframe2")->GetAnimation());
  EXPECT_FALSE(r.Holder("bonusframe3")->GetAnimation());
  EXPECT_FALSE(r.ButtonOnLayer("bonusnext")->IsVisible());
  EXPECT_FALSE(r.ButtonOnLayer("bonusprev")->IsVisible());

  // The second still full size, and back.
  r.Click("bonusframe2");
  ASSERT_TRUE(r.WaitFor(layers::kStillZoom, "zoom"));
  EXPECT_EQ(IdlePrompt::kind, 1);
  r.Click("Zoomback");
  ASSERT_TRUE(r.WaitFor(layers::kBonusGallery, "bonus"));
  EXPECT_EQ(IdlePrompt::kind, 0);

  // The certificates: Drive and Air signed, the others not.
  r.Click("bonuscert");
  ASSERT_TRUE(r.WaitFor(layers::kCertificate, "cert"));
  EXPECT_EQ(r.Text(r.Holder("cert1")), "Kim");
  EXPECT_EQ(r.Text(r.Holder("cert2")), "");
  EXPECT_EQ(r.Text(r.Holder("cert3")), "");
  EXPECT_TRUE(r.Enabled(r.ButtonOnLayer("cert1")));
  EXPECT_FALSE(r.Enabled(r.ButtonOnLayer("cert2")));
  r.Click("bonusnext");
  r.h.Step(3);
  r.Click("bonusnext");
  r.h.Step(3);
  EXPECT_EQ(r.Text(r.Holder("cert1")), "");
  EXPECT_EQ(r.Text(r.Holder("cert2")), "");
  EXPECT_EQ(r.Text(r.Holder("cert3")), "Kim");
  EXPECT_EQ(r.Holder("cert3")->GetClientRect(), (Rect{86, 91, 256, 111}));
  EXPECT_TRUE(r.Enabled(r.ButtonOnLayer("cert3")));

  // Air's certificate, printed once.
  r.Click("cert3");
  ASSERT_TRUE(r.WaitFor(layers::kCertificateZoom, "certzoom-air"));
  EXPECT_EQ(IdlePrompt::kind, 1);
  EXPECT_EQ(r.Pages(), 0);
  r.Click("CertZoomprint");
  r.h.Step(3);
  EXPECT_EQ(r.Pages(), 1);
  EXPECT_EQ(r.h.Printer().log.w, 513);
  EXPECT_EQ(r.h.Printer().log.h, 764);
  // The page shows the certificate's paper where its middle is.
  const wtbuild::FrontEntry* paper = wtbuild::ScreenBackground("certzoom-air");
  ASSERT_NE(paper, nullptr);
  const RecordingPrintSystem::Log& log = r.h.Printer().log;
  int paperPixels = 0;
  for (int row = 0; row < log.h; ++row) {
    for (int c = 0; c < log.w; ++c) {
      const uint8_t* p = &log.bits[static_cast<size_t>(row) * log.stride + 3 * c];
      paperPixels += std::abs(p[2] - paper->colour.r) <= 8 && std::abs(p[1] - paper->colour.g) <= 4 &&
                     std::abs(p[0] - paper->colour.b) <= 8;
    }
  }
  EXPECT_GT(paperPixels, log.w * log.h / 2);

  // Back to the list, home past the gallery to the menu, and quit.
  r.Click("CertZoomback");
  ASSERT_TRUE(r.WaitFor(layers::kCertificate, "cert"));
  EXPECT_EQ(IdlePrompt::kind, 0);
  r.Click("hubhome");
  ASSERT_TRUE(r.WaitFor(layers::kMainMenu, "main"));
  EXPECT_EQ(r.Pages(), 1);
  r.Click("mainquit");
  r.h.Step(5);
  r.Click("quityes");
  ASSERT_TRUE(r.h.StepUntil([&] { return r.h.BodyDone(); }, 400));
  EXPECT_EQ(menuResult, -1);
}

}  // namespace
