// The pilot choice over the hub's layer, with the demo data's pictures.
#include <gtest/gtest.h>

#include <string>

#include "game/games3d/air/air_pilot_popup.h"
#include "game/harness/harness.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

harness::Options Demo() {
  harness::Options o;
  o.demo = true;
  return o;
}

class AirPilotPopupTest : public ::testing::Test {
 protected:
  // The body runs on the game's side while the test steps the harness, so it leaves its findings
  // in the fixture's members, to be read once Done() holds. Layer 9 is selected first so that a
  // test can tell whether Run() puts the caller's layer back.
  void StartPopup() {
    ASSERT_TRUE(h.Start([this] {
      GetGraphicsManager()->SelectLayer(9);
      {
        AirPilotPopup popup;
        popup.Load();
        startedAt = h.Updates();
        result = popup.Run();
        endedAt = h.Updates();
        layerAfter = h.CurrentLayer();
        popup.Unload();
        // Read after Unload() but inside the inner scope: the click line stays registered through
        // Unload() and goes when the pop-up is destroyed.
        registeredWhileAlive = GetSoundDatabase()->FindRecord(AirPilotPopup::kClickLine) != 0;
      }
      registeredAfter = GetSoundDatabase()->FindRecord(AirPilotPopup::kClickLine) != 0;
    }));
  }

  void Click(const char* button) {
    const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
    ASSERT_TRUE(p.Valid()) << button;
    h.Click(p.x, p.y);
  }

  bool Done(int max = 300) {
    return h.StepUntil([this] { return h.BodyDone(); }, max);
  }

  harness::Harness h{Demo()};
  int result = 0;
  int startedAt = 0;
  int endedAt = 0;
  int layerAfter = -1;
  // Both flags start at the opposite of what is expected, so a body that never ran cannot pass.
  bool registeredWhileAlive = false;
  bool registeredAfter = true;
};

TEST_F(AirPilotPopupTest, TheHeroGivesOne) {
  StartPopup();
  h.Step(50);
  Click("popairwendel");
  ASSERT_TRUE(Done());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(layerAfter, 9);
  EXPECT_TRUE(registeredWhileAlive);
  EXPECT_FALSE(registeredAfter);
}

TEST_F(AirPilotPopupTest, TheCompanionGivesTwo) {
  StartPopup();
  h.Step(50);
  Click("popairvir");
  ASSERT_TRUE(Done());
  EXPECT_EQ(result, 2);
}

TEST_F(AirPilotPopupTest, BothClickedBeforeOneUpdateChooseTheHero) {
  StartPopup();
  h.Step(50);
  // The companion is clicked first and no update runs in between, so a result of 1 shows that the
  // hero wins whatever the order of the clicks.
  Click("popairvir");
  Click("popairwendel");
  ASSERT_TRUE(Done());
  EXPECT_EQ(result, 1);
}

TEST_F(AirPilotPopupTest, AClickInTheIntroPauseIsAnsweredAtTheFirstUpdateAndRunEndsAfterTheLine) {
  StartPopup();
  h.Step(10);
  Click("popairwendel");
  h.Step(2);
  EXPECT_FALSE(h.BodyDone());
  // The intro said, then the pause: the click line comes at the first
  // update after it.
  ASSERT_TRUE(h.StepUntil(
      [&] { return std::string(h.App().currentSpeech).find("air_popclick") != std::string::npos; }, 60));
  const int saidAt = h.Updates();
  // At 30 updates a second, 39 updates are 1.3 seconds of pause, counted from the moment before
  // Run().
  EXPECT_NEAR(saidAt - startedAt, 39, 3);
  EXPECT_EQ(IdlePrompt::kind, AirPilotPopup::kIntroKind);
  ASSERT_TRUE(Done());
  EXPECT_EQ(result, 1);
  // 1.3 seconds after the click line, the pop-up still shown until then.
  EXPECT_NEAR(endedAt - saidAt, 39, 2);
}

TEST_F(AirPilotPopupTest, WithoutAClickItWaitsAndNeverEndsByItself) {
  StartPopup();
  // Twice the 300 updates that Done() allows, so a pop-up with a time limit of that order would
  // show up here.
  h.Step(600);
  EXPECT_FALSE(h.BodyDone());
  Click("popairvir");
  ASSERT_TRUE(Done());
  EXPECT_EQ(result, 2);
}

}  // namespace
