// The main loop at rest: once a turn has drawn the picture of the last update
// and nothing is due, the loop waits in the window layer for the next message
// or the next due update, and the fixed-step schedule stays as it was. The
// scripted window's waits move the scripted clock as a real wait would sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/app/game_application.h"
#include "game_doubles.h"
#include "graphics/video/direct_draw_video_driver.h"
#include "graphics/video/dirty_rects.h"
#include "platform/display/display.h"
#include "support/scripted_display_system.h"
#include "support/scripted_window_system.h"

namespace {

using namespace doubles;
using test_support::ScriptedDisplaySystem;
using test_support::ScriptedWindowSystem;

constexpr int64_t kPeriod = 33333;

class RestTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    windows->clock = &clock;
  }

  // One turn of the message loop, summed up: U an update, I the idle hooks,
  // D a drawn picture, M a message handed to the graphics manager.
  static std::string LoopTurn() {
    Log().clear();
    int code = 0;
    EXPECT_TRUE(RunLoopTurn(code));
    std::string s;
    auto seen = [](const std::string& prefix) {
      return std::any_of(Log().begin(), Log().end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    };
    if (seen("graphics.HandleMessage 512")) s += 'M';
    if (seen("game.Update")) s += 'U';
    if (seen("graphics.PostUpdate")) s += 'I';
    if (seen("video.Present") || seen("game.Draw")) s += 'D';
    return s.empty() ? "-" : s;
  }

  static platform::Message MouseMove() {
    platform::Message m;
    m.type = platform::kMsgMouseMove;
    m.x = 10;
    m.y = 20;
    return m;
  }
};

TEST_F(RestTest, AfterItsPictureTheLoopWaitsForTheNextUpdate) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  const int64_t start = clock.now;
  // The first turn restarts the timing and draws; the loop then waits until
  // the first update is due, so every later turn updates and draws once.
  EXPECT_EQ(LoopTurn(), "ID");
  ASSERT_EQ(windows->waits.size(), 1u);
  EXPECT_EQ(windows->waits[0], kPeriod + 1);
  std::string turns;
  for (int i = 0; i < 5; ++i) turns += LoopTurn() + " ";
  EXPECT_EQ(turns, "UD UD UD UD UD ");
  // Each wait ended exactly when the next update was due.
  EXPECT_EQ(clock.now - start, 6 * kPeriod + 1);
  // Up to a simulated second: 30 updates, one picture each, no turn in
  // between.
  int updates = 5, turnsRun = 6;
  while (clock.now - start < 1000000) {
    std::string t = LoopTurn();
    ++turnsRun;
    updates += t.find('U') != std::string::npos;
    EXPECT_NE(t.find('D'), std::string::npos);
  }
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(turnsRun, 31);
}

TEST_F(RestTest, AMessageEndsTheWaitAtOnceAndIsHandledOnAnIdleTurn) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  const int64_t start = clock.now;
  EXPECT_EQ(LoopTurn(), "ID");
  EXPECT_EQ(LoopTurn(), "UD");
  const int64_t t0 = clock.now;
  EXPECT_EQ(t0, start + 2 * kPeriod + 1);
  windows->PostAt(t0 + 10000, MouseMove());
  // The wait after this turn ends when the message comes, long before the
  // next update is due.
  EXPECT_EQ(LoopTurn(), "UD");
  EXPECT_EQ(clock.now, t0 + 10000);
  // The message's turn: no update is due, so the idle hooks run and the
  // picture is drawn again; then the loop waits for the update.
  EXPECT_EQ(LoopTurn(), "MID");
  EXPECT_EQ(clock.now, start + 3 * kPeriod + 1);
  EXPECT_EQ(LoopTurn(), "UD");
}

TEST_F(RestTest, QueuedMessagesAreTakenWithoutWaitingTwentyFiveATurn) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  EXPECT_EQ(LoopTurn(), "ID");
  for (int i = 0; i < 30; ++i) windows->PostMessage(MouseMove());
  const int64_t before = clock.now;
  EXPECT_EQ(LoopTurn(), "MUD");
  EXPECT_EQ(windows->queue.size(), 5u);
  // Five still wait: the loop turns again at once.
  EXPECT_EQ(clock.now, before);
  EXPECT_EQ(LoopTurn(), "MID");
  EXPECT_TRUE(windows->queue.empty());
  EXPECT_GT(clock.now, before);
}

TEST_F(RestTest, TheLoopAsTheOriginalWroteItNeverWaits) {
  for (bool byOption : {false, true}) {
    windows->waits.clear();
    TestGame game;
    if (byOption) {
      game.SetCommandLine("p -NoRest");
    }
    ASSERT_TRUE(game.Init());
    if (!byOption) game.SetRestWhenIdle(false);
    EXPECT_FALSE(game.GetRestWhenIdle());
    for (int i = 0; i < 5; ++i) {
      clock.now += 10000;
      LoopTurn();
    }
    EXPECT_TRUE(windows->waits.empty());
    game.Exit();
  }
}

TEST_F(RestTest, NothingIsWaitedForWhileBehindOrWithARequestPending) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  EXPECT_EQ(LoopTurn(), "ID");
  // Behind: draws are skipped and the next update is due at once, until
  // the schedule is met again.
  clock.now += 3 * kPeriod;
  windows->waits.clear();
  EXPECT_EQ(LoopTurn(), "U");
  EXPECT_EQ(game.RestMicroseconds(), 0);
  EXPECT_EQ(LoopTurn(), "U");
  EXPECT_EQ(LoopTurn(), "U");
  EXPECT_TRUE(windows->waits.empty());
  EXPECT_EQ(LoopTurn(), "UD");
  EXPECT_EQ(windows->waits.size(), 1u);
  // A pause toggle or a quit asked for: the next turn must come at once.
  ASSERT_TRUE(game.RunFrame());
  ASSERT_GT(game.RestMicroseconds(), 0);
  game.RequestPauseToggle();
  EXPECT_EQ(game.RestMicroseconds(), 0);
  game.RunFrame();
  game.RequestQuit();
  EXPECT_EQ(game.RestMicroseconds(), 0);
}

TEST_F(RestTest, PausedTheLoopWaitsForTheNextPausedUpdate) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  EXPECT_EQ(LoopTurn(), "ID");
  EXPECT_EQ(LoopTurn(), "UD");
  game.RequestPauseToggle();
  Log().clear();
  int code = 0;
  ASSERT_TRUE(RunLoopTurn(code));  // the toggle; nothing drawn while paused
  ASSERT_TRUE(game.IsPaused());
  const int64_t paused = clock.now;
  windows->waits.clear();
  for (int i = 0; i < 3; ++i) {
    Log().clear();
    ASSERT_TRUE(RunLoopTurn(code));
    EXPECT_TRUE(std::find(Log().begin(), Log().end(), "game.PausedUpdate") != Log().end());
  }
  EXPECT_EQ(windows->waits.size(), 3u);
  EXPECT_EQ(clock.now - paused, 3 * (kPeriod + 1));
}

// A game whose picture presents without the vertical-blank wait, as the game
// shell's 3D picture does: the rest needs nothing of it.
class NoWaitGame : public TestGame {
 public:
  void Draw() override {
    Note("game.Draw");
    videoDriver_->Present(videoInfo_, DirtyRectCapacity(), GetDirtyRects(), false);
  }
};

TEST_F(RestTest, APictureWithoutTheVerticalBlankWaitIsFollowedByTheSameRest) {
  NoWaitGame game;
  ASSERT_TRUE(game.Init());
  const int64_t start = clock.now;
  EXPECT_EQ(LoopTurn(), "ID");
  EXPECT_EQ(LoopTurn(), "UD");
  EXPECT_EQ(LoopTurn(), "UD");
  EXPECT_TRUE(std::find(Log().begin(), Log().end(), "video.Present 32 nowait") != Log().end());
  EXPECT_EQ(windows->waits.size(), 3u);
  EXPECT_EQ(clock.now, start + 3 * kPeriod + 1);
}

// The engine on the real video driver over the scripted display, whose
// vertical-blank waits take the scripted clock to the next refresh of a
// 60-hertz screen, as a real wait would.
class PacedGame : public TestGame {
 public:
  void Draw() override {
    Note("game.Draw");
    GameApplication::Draw();
  }
  int Skipped() const { return GetSkippedDraws(); }

 protected:
  VideoDriver* MakeVideoDriver() override { return new DirectDrawVideoDriver(); }
};

class PacingTest : public RestTest {
 protected:
  void SetUp() override {
    RestTest::SetUp();
    platform::SetDisplaySystem(&display);
    display.onVerticalBlank = [this] {
      const int64_t period = platform::RefreshPeriodUs(60);
      clock.now = platform::NextRefreshUs(clock.now, 0, period);
    };
  }
  void TearDown() override {
    platform::SetDisplaySystem(nullptr);
    RestTest::TearDown();
  }
  ScriptedDisplaySystem display;
};

TEST_F(PacingTest, PacedPicturesKeepTheUpdatesDrawsAndSkipsOfTheSchedule) {
  for (bool rest : {false, true}) {
    PacedGame game;
    game.SetRestWhenIdle(rest);
    ASSERT_TRUE(game.Init());
    display.vblankWaits = 0;
    const int64_t start = clock.now;
    int updates = 0, draws = 0;
    while (clock.now - start < 1000000) {
      std::string t = LoopTurn();
      updates += t.find('U') != std::string::npos;
      draws += t.find('D') != std::string::npos;
    }
    // 30 updates a second either way; the loop as written draws at every
    // refresh, the resting one once an update.
    EXPECT_NEAR(updates, 30, 1) << rest;
    EXPECT_EQ(display.vblankWaits, draws) << rest;
    if (rest) {
      EXPECT_NEAR(draws, 31, 1);
    } else {
      EXPECT_NEAR(draws, 60, 1);
    }
    // Falling behind (each update now takes 100 ms): four draws skipped,
    // then one, as without the waits.
    std::string pattern;
    for (int i = 0; i < 12; ++i) {
      clock.now += 100000;
      pattern += LoopTurn() + " ";
    }
    ASSERT_NE(pattern.find("UD "), std::string::npos) << pattern;
    EXPECT_EQ(pattern.substr(pattern.find("UD "), 14), "UD U U U U UD ") << rest;
    game.Exit();
  }
}

}  // namespace
