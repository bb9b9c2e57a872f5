// The screen protocol on the running application: Run's result mapping and
// re-entry, the start delay, the narrator silenced on a fresh start only,
// the builders' exact looks, image buttons and the pop-up panel.

#include "game/shell/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/shell_harness.h"
#include "sound/sound_database.h"
#include "graphics/ui/button.h"
#include "graphics/ui/sprite.h"

using shell_harness::Harness;

namespace {

// A screen whose Update gives scripted results and notes when it runs.
class ScriptedScreen : public Screen {
 public:
  ScriptedScreen(std::vector<int> results_, shell_harness::Harness* app_) : results(std::move(results_)), app(app_) {
    layerId = 3;
  }
  void Enter() override { log.push_back("enter@" + std::to_string(app->Updates())); }
  void Start() override {
    log.push_back("start@" + std::to_string(app->Updates()));
    Screen::Start();
  }
  void Leave() override { log.push_back("leave@" + std::to_string(app->Updates())); }
  int Update() override {
    log.push_back("update@" + std::to_string(app->Updates()));
    if (onUpdate) onUpdate(calls);
    const int r = calls < results.size() ? results[calls] : 0;
    ++calls;
    return r;
  }
  std::vector<int> results;
  size_t calls = 0;
  std::vector<std::string> log;
  std::function<void(size_t)> onUpdate;
  shell_harness::Harness* app;
};


class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_harness::WriteMenuFonts(h.root); }
  // Runs `body` as the game flow and steps until it returned.
  void RunScript(std::function<void()> body) {
    ASSERT_TRUE(h.Start(std::move(body)));
    ASSERT_TRUE(h.Finish(1000));
  }
  Harness h;
};

struct ResultCase {
  std::vector<int> updates;
  int run;
  size_t calls;
};

TEST_F(ScreenTest, RunMapsUpdateResultsAndReEntersOnMinusOne) {
  const ResultCase cases[] = {
      {{-2}, -1, 1}, {{-3}, -2, 1}, {{1}, 1, 1}, {{0, 0, 7}, 7, 3}, {{-1, -1, -2}, -1, 3},
  };
  std::vector<int> results;
  std::vector<std::vector<std::string>> logs;
  RunScript([&] {
    for (const ResultCase& c : cases) {
      ScriptedScreen s(c.updates, &h);
      results.push_back(s.Run());
      EXPECT_EQ(s.calls, c.calls);
      logs.push_back(s.log);
    }
  });
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(results[i], cases[i].run) << i;
  // A re-entry calls Enter and Start again, in the same update, and the next
  // Update comes one update later; Leave runs once at the end.
  const std::vector<std::string>& reEntered = logs[4];
  ASSERT_EQ(reEntered.size(), 10u);
  const auto at = [](const std::string& s) { return std::stoi(s.substr(s.find('@') + 1)); };
  EXPECT_EQ(reEntered[2].substr(0, 6), "update");
  EXPECT_EQ(reEntered[3].substr(0, 5), "enter");
  EXPECT_EQ(reEntered[4].substr(0, 5), "start");
  EXPECT_EQ(at(reEntered[3]), at(reEntered[2]));
  EXPECT_EQ(at(reEntered[5]), at(reEntered[2]) + 1);
  EXPECT_EQ(reEntered[9].substr(0, 5), "leave");
}

TEST_F(ScreenTest, StartDelayIsWaitedOnceBeforeTheFirstUpdate) {
  std::vector<std::string> log;
  int begun = -1;
  RunScript([&] {
    ScriptedScreen s({0, -1, 0, -2}, &h);
    s.startDelayUs = 2000000;
    begun = h.Updates();
    s.Run();
    EXPECT_EQ(s.startDelayUs, 0);
    log = s.log;
  });
  ASSERT_EQ(log.size(), 9u);
  const auto at = [&](size_t i) { return std::stoi(log[i].substr(log[i].find('@') + 1)); };
  // 60 updates of 33,333 us are still 20 us short of two seconds.
  EXPECT_EQ(at(2) - begun, 61);
  // The re-entry does not wait again.
  EXPECT_EQ(log[5], "start@" + std::to_string(at(3)));
  EXPECT_EQ(at(6), at(3) + 1);
}

TEST_F(ScreenTest, PromptsAreUnloadedOnAFreshRunOnly) {
  const char* kLine = "Sounds\\Gen\\Gen_levintro_VO.wav";  // the kind-6 prompt
  std::vector<int> stillLoaded;
  RunScript([&] {
    SoundDatabase* db = GetSoundDatabase();
    ScriptedScreen s({-1, 0, -2}, &h);
    s.onUpdate = [&](size_t call) {
      if (call == 0) h.App().PlayIntroPrompt(6);
      stillLoaded.push_back(db->FindRecord(kLine) != 0);
    };
    s.Run();
    EXPECT_NE(db->FindRecord(kLine), 0);
    ScriptedScreen again({-2}, &h);
    again.onUpdate = [&](size_t) { stillLoaded.push_back(db->FindRecord(kLine) != 0); };
    again.Run();
  });
  // Loaded in the first update, kept across the re-entry, gone after the
  // next screen started.
  EXPECT_EQ(stillLoaded, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(ScreenTest, TextButtonBuildersGiveTheirExactLooks) {
  RunScript([&] {
    Screen s;
    s.layerId = 3;
    auto* plain = new Button();
    const Point at{100, 100};
    const Size size{200, 40};
    s.AddTextButtonAt(0, &at, &size, plain);
    EXPECT_EQ(plain->GetClientRect(), (Rect{103, 103, 297, 137}));
    EXPECT_EQ(plain->GetStyle() & 0xF, 7u);
    EXPECT_EQ(plain->GetStyle() & 0x8490u, 0x8490u);
    EXPECT_EQ(plain->GetStyle() & 0x200000u, 0x200000u);
    EXPECT_EQ(plain->GetBehaviour() & 0x1400u, 0x1400u);
    EXPECT_EQ(plain->GetParent(), h.Graphics()->GetLayer(3));

    auto* styled = new Button();
    s.AddStyledTextButtonAt(0, &at, &size, styled);
    EXPECT_EQ(styled->GetStyle(), 0xFu | 0x8490u | 0x200000u);
    EXPECT_EQ(styled->GetBehaviour(), 0x400u);
    EXPECT_EQ(styled->GetClientRect(), (Rect{100, 100, 300, 140}));
    EXPECT_TRUE(styled->GetFont() == s.normalFonts[0]);
    EXPECT_TRUE(styled->GetOverFont() == s.rolloverFonts[0]);
    EXPECT_TRUE(styled->GetDownFont() == s.pressedFonts[0]);
    EXPECT_EQ(styled->GetFillColour().blue, 160);
    EXPECT_EQ(styled->GetHighlightColour().red, 12);
    EXPECT_TRUE(s.normalFonts[0]) << "the menu font loads in the constructor";

    auto* label = new Label();
    s.AddLabelAt(0, &at, &size, label);
    EXPECT_EQ(label->GetStyle(), 7u | 0x200000u);
    // Builders ignore a null object.
    s.AddTextButtonAt(0, &at, &size, nullptr);
    s.AddLabel(0, nullptr);
    s.InitImageButton(nullptr, {}, {}, {});
    s.Unload();
    EXPECT_EQ(h.Graphics()->GetLayer(3), nullptr);
  });
}

TEST_F(ScreenTest, ImageButtonIsSizedByItsRolloverPictureAndHitOnItsNormalOne) {
  shell_harness::WritePicture(h.root, "art/menu/b.qva", Rect{120, 110, 160, 130}, {200, 0, 0, 255});
  shell_harness::WritePicture(h.root, "art/menu/bover.qva", Rect{100, 100, 200, 150}, {0, 200, 0, 255});
  shell_harness::WritePicture(h.root, "art/menu/bdown.qva", Rect{100, 100, 200, 150}, {0, 0, 200, 255});
  PushButton* button = nullptr;
  std::vector<bool> clicks;
  ScriptedScreen* screen = nullptr;
  ASSERT_TRUE(h.Start([&] {
    ScriptedScreen s({}, &h);
    screen = &s;
    button = new PushButton();
    AddNamedImageButton(s, button, "art\\Menu\\b");
    s.onUpdate = [&](size_t) { clicks.push_back(WasClicked(button)); };
    s.results = std::vector<int>(8, 0);
    s.results.push_back(-2);
    s.Run();
    s.Unload();
  }));
  h.Step(2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetRect(), (Rect{100, 100, 200, 150}));
  h.Click(105, 105);  // inside the roll-over picture only
  h.Step(2);
  h.Click(130, 120);  // on the normal picture
  h.Step(2);
  ASSERT_TRUE(h.Finish(100));
  ASSERT_EQ(clicks.size(), 9u);
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), true), 1);
  EXPECT_FALSE(clicks[2] || clicks[3]);
  (void)screen;
}

// A button whose roll-over picture is missing still has a place, the one
// of the picture it shows, and is clicked there: a game's home button must
// still lead out of the game.
TEST_F(ScreenTest, ImageButtonWithoutItsRolloverPictureIsPlacedAndHitByItsNormalOne) {
  shell_harness::WritePicture(h.root, "art/menu/b.qva", Rect{120, 110, 160, 130}, {200, 0, 0, 255});
  shell_harness::WritePicture(h.root, "art/menu/bdown.qva", Rect{100, 100, 200, 150}, {0, 0, 200, 255});
  PushButton* button = nullptr;
  int clicks = 0;
  ASSERT_TRUE(h.Start([&] {
    ScriptedScreen s({}, &h);
    button = new PushButton();
    AddNamedImageButton(s, button, "art\\Menu\\b");
    s.onUpdate = [&](size_t) { clicks += WasClicked(button); };
    s.results = std::vector<int>(6, 0);
    s.results.push_back(-2);
    s.Run();
    s.Unload();
  }));
  h.Step(2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetRect(), (Rect{120, 110, 160, 130}));
  h.Click(130, 120);
  h.Step(2);
  ASSERT_TRUE(h.Finish(100));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenTest, WasClickedIsTrueOnceAndFalseForNull) {
  EXPECT_FALSE(WasClicked(nullptr));
  PushButton b;
  b.NotifyClicked();
  EXPECT_TRUE(WasClicked(&b));
  EXPECT_FALSE(WasClicked(&b));
}

// A pop-up with one text button on its panel; Update ends it on a click.
class OneButtonPopup : public PopupScreen {
 public:
  void Load() override {
    MakePanel({});
    ok = new PushButton();
    const Point at{300, 300};
    const Size size{200, 50};
    InitTextButtonAt(0, &at, &size, ok);
    AddStyledTextButton(0, ok);
  }
  int Update() override { return WasClicked(ok) ? 4 : 0; }
  PushButton* ok = nullptr;
};

TEST_F(ScreenTest, PopupLaysItsPanelOverTheCurrentLayerAndTakesItAway) {
  PushButton* behind = nullptr;
  int popupResult = 0;
  bool behindClickedDuringPopup = true;
  bool behindClickedAfter = false;
  int layerDuring = -1;
  ASSERT_TRUE(h.Start([&] {
    ScriptedScreen s({}, &h);
    behind = new PushButton();
    const Point at{300, 300};
    const Size size{200, 50};
    s.AddStyledTextButtonAt(0, &at, &size, behind);
    s.results = {0, 0};
    s.onUpdate = [&](size_t call) {
      if (call != 1) return;
      OneButtonPopup popup;
      popup.Load();
      EXPECT_EQ(popup.panel->GetStyle() & 0x1A020000u, 0x1A000000u);
      EXPECT_EQ(popup.panel->GetRect(), (Rect{0, 0, 800, 600}));
      EXPECT_EQ(popup.ok->GetParent(), popup.panel);
      layerDuring = h.CurrentLayer();
      popupResult = popup.Run();
      behindClickedDuringPopup = WasClicked(behind);
      EXPECT_EQ(popup.panel->GetParent(), nullptr);
      EXPECT_EQ(h.CurrentLayer(), 3);
    };
    for (int i = 0; i < 40; ++i) s.results.push_back(0);
    s.results.push_back(-2);
    int seen = 0;
    auto inner = s.onUpdate;
    s.onUpdate = [&, inner](size_t call) {
      inner(call);
      if (call > 1 && WasClicked(behind)) ++seen;
      behindClickedAfter = seen > 0;
    };
    s.Run();
    s.Unload();
  }));
  h.Step(3);  // the pop-up is up now
  h.Click(400, 325);  // the pop-up's button lies over the screen's own
  h.Step(3);
  EXPECT_EQ(popupResult, 4);
  h.Click(400, 325);
  ASSERT_TRUE(h.Finish(200));
  EXPECT_EQ(layerDuring, 3);
  EXPECT_FALSE(behindClickedDuringPopup);
  EXPECT_TRUE(behindClickedAfter);
}

}  // namespace
