// The quit, try-again and win screens on the running application.

#include "game/shell/frontend/end_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend_fixtures.h"
#include "game/shell/idle_prompt.h"
#include "graphics/ui/button.h"

using frontend_test::Box;
using shell_harness::Harness;

namespace {

// These tests run the quit, try-again and win screens in the live application and check their
// results, timing, speech and pictures. Each test hands h.Start a body that loads, runs and
// unloads its screens, while the test itself steps updates and clicks; Finish then lets the body
// end. The screens are locals of that body, so what is checked afterwards is first copied into
// captured variables. SetUp writes the art before the start and clears the static idle-picture
// toggle, which would otherwise carry over from one test to the next.
class EndScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend_test::WriteFrontEndArt(h.root);
    TryAgainScreen::idlePictureToggle = false;
  }
  Harness h;
};

// Notes the update in which the base Update last gave a non-zero result, so the wait between the
// decision and the return of Run can be measured.
class WatchedQuit : public QuitScreen {
 public:
  explicit WatchedQuit(Harness* h_) : h(h_) {}
  int Update() override {
    const int at = h->Updates();
    const int r = QuitScreen::Update();
    if (r != 0) decidedAt = at;
    return r;
  }
  int decidedAt = -1;
  Harness* h;
};

// The first screen is answered with Yes, the second with No. The 61 updates are two seconds at 30
// updates a second, plus one.
TEST_F(EndScreens, QuitYesSaysGoodbyeAndReturnsTwoSecondsLater) {
  int result = 0, returnedAt = -1, decidedAt = -1, noResult = 0;
  std::string speech;
  int priority = -1;
  bool idleKind8 = false;
  ASSERT_TRUE(h.Start([&] {
    {
      WatchedQuit quit(&h);
      quit.Load();
      result = quit.Run();
      returnedAt = h.Updates();
      decidedAt = quit.decidedAt;
      // Copied here because the second screen runs before the checks and may change the current
      // speech.
      speech = h.App().currentSpeech;
      priority = h.App().currentSpeechPriority;
      quit.Unload();
      EXPECT_EQ(quit.yesButton, nullptr);
      EXPECT_EQ(IdlePrompt::kind, 0);
    }
    QuitScreen again;
    again.Load();
    noResult = again.Run();
    again.Unload();
  }));
  h.Step(3);
  idleKind8 = IdlePrompt::enabled && IdlePrompt::kind == 8;
  h.ClickCentre(Box("quityes"));
  // The limit of 100 leaves room for the 61 updates of the goodbye; only then is the second screen
  // up to take the No click.
  h.StepUntil([&] { return returnedAt >= 0; }, 100);
  h.Step(3);
  h.ClickCentre(Box("quitno"));
  ASSERT_TRUE(h.Finish(20));
  EXPECT_TRUE(idleKind8);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(returnedAt - decidedAt, 61);
  EXPECT_EQ(speech, "sounds\\gen\\quit_outro_vo.wav");
  EXPECT_EQ(priority, 32);
  EXPECT_EQ(noResult, -1);
}

// Compares the hero's picture before and after each base Update and records a change with the
// number of that call, counted from 1.
class WatchedTryAgain : public TryAgainScreen {
 public:
  int Update() override {
    const SharedRef<Animation> before = heroPicture ? heroPicture->GetAnimation() : SharedRef<Animation>();
    const int r = TryAgainScreen::Update();
    ++calls;
    if (heroPicture && !(heroPicture->GetAnimation() == before)) changes.emplace_back(calls, heroPicture->GetAnimation());
    return r;
  }
  int calls = 0;
  std::vector<std::pair<int, SharedRef<Animation>>> changes;
};

// The toggle outlives a screen: the first shows picture C after 151 updates, so the next one
// begins with A at 151 and goes back to C at 302.
TEST_F(EndScreens, TryAgainAlternatesItsIdlePicturesAcrossScreens) {
  std::vector<std::pair<int, SharedRef<Animation>>> first, second;
  SharedRef<Animation> neutralC, neutralA;
  int firstResult = 0, secondResult = 0, theme = 0;
  bool stop = false;
  ASSERT_TRUE(h.Start([&] {
    neutralC = LoadPicture("art\\Menu\\Int_Wen_NeutralC_01.qva");
    neutralA = LoadPicture("art\\Menu\\Int_Wen_NeutralA_01.qva");
    {
      WatchedTryAgain t;
      t.Load();
      firstResult = t.Run();
      first = t.changes;
      t.Unload();
    }
    WatchedTryAgain t;
    t.Load();
    theme = h.App().musicTheme;
    secondResult = t.Run();
    second = t.changes;
    t.Unload();
    stop = true;
  }));
  // 160 updates pass the first change at 151 but stay short of a second at 302; the 310 below take
  // in both.
  h.Step(160);
  h.ClickCentre(Box("quityes"));
  h.Step(310);
  h.ClickCentre(Box("quitno"));
  ASSERT_TRUE(h.Finish(20));
  ASSERT_TRUE(stop);
  EXPECT_EQ(firstResult, 1);
  EXPECT_EQ(secondResult, -1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].first, 151);
  EXPECT_TRUE(first[0].second == neutralC);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].first, 151);
  EXPECT_TRUE(second[0].second == neutralA);
  EXPECT_EQ(second[1].first, 302);
  EXPECT_TRUE(second[1].second == neutralC);
  EXPECT_EQ(h.App().musicTheme, 3);
  (void)theme;
}

TEST_F(EndScreens, TryAgainShowsItsPicturesOnTheScreen) {
  ASSERT_TRUE(h.Start([&] {
    TryAgainScreen t;
    t.Load();
    t.Run();
    t.Unload();
  }));
  h.Step(10);
  const int x = (frontend_test::kHeroBox.left + frontend_test::kHeroBox.right) / 2;
  EXPECT_EQ(h.ScreenPixel(x, 300), ui_harness::Rgb565(frontend_test::kFailColour));
  // With the 10 updates above this makes 160, past the change at 151. The cleared toggle makes
  // picture C the first idle picture.
  h.Step(150);
  EXPECT_EQ(h.ScreenPixel(x, 300), ui_harness::Rgb565(frontend_test::kNeutralCColour));
  h.ClickCentre(Box("quitno"));
  ASSERT_TRUE(h.Finish(20));
}

TEST_F(EndScreens, WinShowsThePointsForFiveSecondsThenReturns) {
  struct Shown {
    int result = 0;
    int took = 0;
    std::string text;
    Rect medal;
    Rect client;
  };
  std::vector<Shown> shown;
  int theme = 0;
  ASSERT_TRUE(h.Start([&] {
    // Zero is tried as well, since it must show as "0" and not as an empty label.
    for (int points : {0, 123456}) {
      WinScreen w;
      w.points = points;
      w.Load();
      // The screen stays up for this delay: five seconds at 30 updates a second, plus one, give
      // the 151 updates expected below.
      w.startDelayUs = WinScreen::kShowUs;
      Shown s;
      s.text = w.pointsLabel->GetText();
      s.medal = w.medal->GetRect();
      s.client = w.pointsLabel->GetClientRect();
      const int begun = h.Updates();
      s.result = w.Run();
      s.took = h.Updates() - begun;
      theme = h.App().musicTheme;
      w.Unload();
      shown.push_back(s);
    }
  }));
  ASSERT_TRUE(h.Finish(400));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "0");
  EXPECT_EQ(shown[1].text, "123456");
  for (const Shown& s : shown) {
    EXPECT_EQ(s.result, -1);
    EXPECT_EQ(s.took, 151);
    EXPECT_EQ(s.medal.left, 642);
    EXPECT_EQ(s.medal.top, 25);
    EXPECT_EQ(s.client, (Rect{434, 526, 506, 542}));
  }
  EXPECT_EQ(theme, 2);
}

TEST_F(EndScreens, EveryScreenRunsAndEndsWithoutItsArt) {
  std::filesystem::remove_all(h.root / "art");
  // Puts the menu fonts back after the removal, so that the screens can still make their labels
  // and only the pictures are missing.
  shell_harness::WriteMenuFonts(h.root);
  int quit = 0, win = 0;
  ASSERT_TRUE(h.Start([&] {
    QuitScreen q;
    q.Load();
    // No picture, so nothing to click: the screen is left as a player
    // would leave it by its button.
    q.noButton->NotifyClicked();
    quit = q.Run();
    q.Unload();
    WinScreen w;
    w.Load();
    win = w.Run();
    w.Unload();
  }));
  ASSERT_TRUE(h.Finish(20));
  EXPECT_EQ(quit, -1);
  EXPECT_EQ(win, -1);
}

}  // namespace
