#include "core/app/game_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "game_doubles.h"
#include "graphics/video/dirty_rects.h"
#include "platform/window/window.h"
#include "support/scripted_window_system.h"

namespace {

using namespace doubles;
using test_support::ScriptedWindowSystem;

// Ends the text of each failure in the start-up table. The movie player and the sound question
// have their own wording.
const std::string kHint =
    "\nPlease make sure DirectX and the game are properly installed,\n"
    "and that you have at least 16 MB RAM and 32MB free hard disk space,\n";

// Declared early because the movie player test uses it ahead of its definition.
std::string Turn(doubles::TestGame& game);

class GameTest : public EngineTest {
 protected:
  // Only the entries that match `prefix`.
  static std::vector<std::string> Calls(const std::string& prefix = "") {
    std::vector<std::string> out;
    // An empty prefix matches every entry, so the default gives the whole log.
    for (const auto& s : Log())
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  // Compares whole entries, so a call logged with arguments must be given with them.
  static bool Logged(const std::string& s) {
    return std::find(Log().begin(), Log().end(), s) != Log().end();
  }
  // An entry is live while it has frames left. With no live entry this returns entry 0, so callers
  // check the count first.
  static const DirtyRect& FirstLive() {
    for (int i = 0; i < kDirtyRectCapacity; ++i)
      if (GetDirtyRects()[i].framesLeft > 0) return GetDirtyRects()[i];
    return GetDirtyRects()[0];
  }
  static int LiveDirtyEntries() {
    int n = 0;
    for (int i = 0; i < kDirtyRectCapacity; ++i)
      if (GetDirtyRects()[i].framesLeft > 0) ++n;
    return n;
  }
};

TEST_F(GameTest, StartUpCreatesEverythingInOrder) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  // Each Configure hook runs before the driver it prepares is initialized, so a game can still
  // change the settings there.
  EXPECT_EQ(Log(), (std::vector<std::string>{"game.ConfigureVideo", "video.Init",
                                             "game.ConfigureSound", "sound.Init",
                                             "graphics.Init"}));
  EXPECT_TRUE(windows->boxes.empty());
  EXPECT_EQ(windows->title, "Wendel Tales");
  ASSERT_NE(game.GetFrameTimer(), nullptr);
  ASSERT_NE(game.GetPauseTimer(), nullptr);
  EXPECT_NE(GetThreadManager(), nullptr);
  EXPECT_EQ(GetSoundDriver(), game.GetSoundDriverObject());
  EXPECT_NE(GetSoundDatabase(), nullptr);
  EXPECT_NE(GetGraphicsManager(), nullptr);
  // Flags 7 (full screen and both requests): 0x2 | 0x100 | 0x200.
  const VideoInfo& v = game.video()->seenInfo;
  EXPECT_EQ(v.requestFlags, 0x302u);
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.height, 480);
  EXPECT_EQ(v.bitsPerPixel, -1);
  EXPECT_EQ(v.windowStyle, 0x80CA0000u);
  EXPECT_EQ(v.windowExStyle, 0x40200u);
  // The sound driver gets the flags unchanged as 7, while the video driver got them translated to
  // 0x302.
  EXPECT_EQ(static_cast<RecordingSoundDriver*>(game.GetSoundDriverObject())->seenFlags, 7u);
}

TEST_F(GameTest, WinAndFullOptions) {
  struct Case {
    const char* line;
    uint32_t requestFlags;
  };
  // Bit 0x2 is on by default and -win takes it off. The later of two conflicting options wins: win
  // then Full gives 0x302, full then win gives 0x300. Case, arguments and @ tokens make no
  // difference.
  for (Case c : {Case{"p -WIN", 0x300u}, Case{"p /win +Full", 0x302u}, Case{"p", 0x302u},
                 Case{"p -full -win @x \"a b\" -console", 0x300u}}) {
    Log().clear();
    TestGame game;
    game.SetCommandLine(c.line);
    ASSERT_TRUE(game.Init()) << c.line;
    EXPECT_EQ(game.video()->seenInfo.requestFlags, c.requestFlags) << c.line;
    game.Exit();
  }
}

// Each row makes one start-up step fail and expects exactly one message box, with Init returning
// false.
TEST_F(GameTest, EveryStartUpFailureShowsItsMessageAndStops) {
  const std::string create = "Unable to create required object";
  const std::string init = "Unable to initialize required object";
  struct Case {
    Fail fail;
    std::string text, caption;
  };
  const std::vector<Case> cases = {
      {Fail::VideoInfo, "Unable to create required video information object" + kHint, create},
      {Fail::VideoDriver, "Unable to create required video driver object" + kHint, create},
      {Fail::VideoInit, "Unable to initialize required video driver objects" + kHint, init},
      {Fail::SoundInfo, "Unable to create required sound information object" + kHint, create},
      {Fail::SoundDriver, "Unable to create required sound driver object" + kHint, create},
      {Fail::SoundDatabase, "Unable to initialize sound database" + kHint,
       "Unable to initialize sound database"},
      {Fail::Graphics, "Unable to create required graphics manager object" + kHint, create},
      {Fail::GraphicsInit, "Unable to initialize required graphics manager objects" + kHint, init},
      {Fail::Threads, "Unable to create required thread objects" + kHint, create},
      {Fail::FrameTimer, "Unable to create required timer object" + kHint, create},
      {Fail::PauseTimer, "Unable to create required pause timer object" + kHint, create},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one box and the delete entries belong to this
    // failure.
    windows->boxes.clear();
    Log().clear();
    TestGame game(c.fail);
    EXPECT_FALSE(game.Init()) << c.text;
    ASSERT_EQ(windows->boxes.size(), 1u) << c.text;
    EXPECT_EQ(windows->boxes[0].text, c.text);
    EXPECT_EQ(windows->boxes[0].caption, c.caption);
    EXPECT_EQ(windows->boxes[0].buttons, platform::MessageBoxButtons::Ok);
    // Exit deletes exactly what was made.
    bool hadGraphics = game.GetGraphicsManagerObject() != nullptr;
    // Read before Exit, which sets the pointers to null.
    bool hadVideo = game.GetVideoDriver() != nullptr;
    game.Exit();
    // The log runs from before Init, so a delete logged while the pointer is already null would
    // fail here too: clearing up is left to Exit.
    EXPECT_EQ(Logged("graphics.delete"), hadGraphics) << c.text;
    EXPECT_EQ(Logged("video.delete"), hadVideo) << c.text;
    EXPECT_EQ(game.GetVideoInfo(), nullptr);
    EXPECT_EQ(game.GetSoundInfo(), nullptr);
    EXPECT_EQ(game.GetFrameTimer(), nullptr);
  }
}

// Compared as a whole, so every line break must match the engine's text.
const char kSoundText[] =
    "Unable to initialize sound driver.\n"
    "Please make sure DirectX is installed, that no otherapplication is using the sound card, "
    "the sound card\n"
    "is properly installed, and the latest drivers are being used.\n"
    "Press OK to continue without sound, CANCEL to exit.\n";

TEST_F(GameTest, SoundFailureOkFallsBackToTheSilentDriver) {
  TestGame game(Fail::SoundInit);
  // Queued before Init, because the question is asked and answered inside it.
  windows->answers = {platform::MessageBoxResult::Ok};
  ASSERT_TRUE(game.Init());
  ASSERT_EQ(windows->boxes.size(), 1u);
  EXPECT_EQ(windows->boxes[0].text, kSoundText);
  EXPECT_EQ(windows->boxes[0].caption, "Unable to initialize sound");
  EXPECT_EQ(windows->boxes[0].buttons, platform::MessageBoxButtons::OkCancel);
  ASSERT_NE(game.GetSoundDriverObject(), nullptr);
  SoundDriver* silent = game.GetSoundDriverObject();
  // Looks at the actual type of the object, so a class derived from SoundDriver would fail. The
  // silent driver is the plain base class.
  EXPECT_EQ(typeid(*silent), typeid(SoundDriver));
  EXPECT_TRUE(Logged("sound.delete"));
  // The silent driver takes the engine's calls.
  game.GetSoundDriverObject()->Update(game.GetSoundInfo());
  // Reports success, so callers need no special case for a game without sound.
  EXPECT_TRUE(game.GetSoundDriverObject()->QueuePlay(1, 10, 100, 64));
}

TEST_F(GameTest, SoundFailureCancelEndsTheStartUpSilently) {
  windows->answers = {platform::MessageBoxResult::Cancel};
  TestGame game(Fail::SoundInit);
  EXPECT_FALSE(game.Init());
  // The question itself is the one box: after Cancel no failure message follows, and the start-up
  // stops before the graphics manager is made.
  EXPECT_EQ(windows->boxes.size(), 1u);
  EXPECT_EQ(game.GetSoundDriverObject(), nullptr);
  EXPECT_TRUE(Logged("sound.delete"));
  EXPECT_FALSE(Logged("silent.make"));
  EXPECT_EQ(game.GetGraphicsManagerObject(), nullptr);
}

TEST_F(GameTest, AMoviePlayerIsStartedUpdatedAndDeletedWithTheEngine) {
  {
    TestGame game;
    game.AddMoviePlayer(true);
    ASSERT_TRUE(game.Init());
    EXPECT_TRUE(Logged("game.ConfigureMovie"));
    EXPECT_TRUE(Logged("movie.Init 1048576 119 drivers"));
    // The first turn never updates, so the player gets its idle call.
    Turn(game);
    EXPECT_TRUE(Logged("movie.Idle"));
    // More than one period of 33333, so the next turn updates and the player gets its update call
    // instead.
    clock.now += 40000;
    Turn(game);
    EXPECT_TRUE(Logged("movie.Update"));
    Log().clear();
    game.Exit();
    // Entry 0 is the deletion of the threads, so the player is shut down after them and ahead of
    // the graphics manager.
    EXPECT_EQ(Log()[1], "movie.Shutdown");
    EXPECT_EQ(Log()[2], "movie.delete");
  }
  Log().clear();
  windows->boxes.clear();
  // The second game has a player whose Init fails. The start-up ends there, with no thread manager
  // left.
  TestGame failing;
  failing.AddMoviePlayer(false);
  EXPECT_FALSE(failing.Init());
  ASSERT_EQ(windows->boxes.size(), 1u);
  EXPECT_EQ(windows->boxes[0].text,
            "Unable to initialize movie player\nPlease make sure DirectX and the game are "
            "properly installed.\n");
  EXPECT_EQ(windows->boxes[0].caption, "Unable to initialize movie player");
  EXPECT_EQ(failing.GetThreadManagerObject(), nullptr);
}

TEST_F(GameTest, AnimationsAreCachedUntilExit) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  int loads = 0;
  // The loader gets the name in lower case, and the cache uses that as its key, so two spellings
  // of one path share a single load.
  game.GetResourceCache().SetAnimationLoader([&](const char* name) {
    ++loads;
    EXPECT_STREQ(name, "art\\menu\\button.qva");
    return SharedRef<Animation>(new Animation());
  });
  SharedRef<Animation> a, b;
  game.GetAnimation(a, "Art\\Menu\\Button.qva");
  game.GetAnimation(b, "art\\MENU\\button.QVA");
  EXPECT_EQ(loads, 1);
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(game.GetResourceCache().AnimationCount(), 1);
  game.Exit();
  // Exit drops the cache's own references. The animation lives on through a and b, which count as
  // owners too.
  EXPECT_EQ(game.GetResourceCache().AnimationCount(), 0);
  EXPECT_FALSE(a.IsEmpty());  // handles given out stay valid
}

TEST_F(GameTest, SecondInstanceEndsWithoutAMessage) {
  windows->otherInstanceRunning = true;
  TestGame game;
  const char* argv[] = {"Playcourt", "win"};
  EXPECT_EQ(RunApplication(2, argv), 0);
  EXPECT_TRUE(windows->boxes.empty());
  EXPECT_EQ(windows->raiseRequests, 1);
  // The check for another instance comes before the Configure hooks and drivers, so there is
  // nothing to undo.
  EXPECT_TRUE(Log().empty());
}

TEST_F(GameTest, ExitDeletesInOrder) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Log().clear();
  game.Exit();
  // Roughly the reverse of the start-up: threads go first and video last, and each driver is shut
  // down before it is deleted. The timers write no log entries, so they are checked by their null
  // pointers.
  EXPECT_EQ(Log(), (std::vector<std::string>{"threads.delete", "graphics.Shutdown",
                                             "graphics.delete", "database.delete",
                                             "sound.Shutdown", "sound.delete", "video.Shutdown",
                                             "video.delete"}));
  EXPECT_FALSE(game.IsRunning());
  EXPECT_EQ(game.GetFrameTimer(), nullptr);
  EXPECT_EQ(game.GetPauseTimer(), nullptr);
  EXPECT_EQ(game.GetThreadManagerObject(), nullptr);
  Log().clear();
  // A second Exit finds nothing left to delete and must stay harmless.
  game.Exit();
  EXPECT_TRUE(Log().empty());
}

// Runs one turn and says whether it updated (U) and drew (D).
std::string Turn(TestGame& game) {
  Log().clear();
  // Expects the frame to go on, so a turn that should end the game has to call RunFrame directly.
  EXPECT_TRUE(game.RunFrame());
  std::string s;
  if (std::find(Log().begin(), Log().end(), "game.Update") != Log().end()) s += 'U';
  // The final present stands for the whole draw; its text must match the log entry exactly.
  if (std::find(Log().begin(), Log().end(), "video.Present 32 wait") != Log().end()) s += 'D';
  return s.empty() ? "-" : s;
}

TEST_F(GameTest, FallingBehindSkipsFourDrawsThenDraws) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  EXPECT_EQ(Turn(game), "D");  // the first turn restarts the timing and never updates
  std::string pattern;
  for (int i = 0; i < 15; ++i) {
    // About three periods per turn, but a turn makes at most one update, so the game falls further
    // behind each time. After four updates without a draw the fifth turn draws anyway, which keeps
    // the picture moving; 15 turns show this three times.
    clock.now += 100000;
    pattern += Turn(game) + " ";
  }
  EXPECT_EQ(pattern, "U U U U UD U U U U UD U U U U UD ");
}

TEST_F(GameTest, FirstUpdateWaitsForTheFirstPeriod) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  clock.now += 5000000;  // time spent before the first turn is not caught up
  EXPECT_EQ(Turn(game), "D");
  EXPECT_EQ(game.GetFrameNumber(), 1);
  // Exactly one period is not enough: frame 1 is due once the elapsed time is greater than 33333,
  // so the update comes one microsecond later.
  clock.now += 33333;
  EXPECT_EQ(Turn(game), "D");
  clock.now += 1;
  EXPECT_EQ(Turn(game), "UD");
  EXPECT_EQ(game.GetFrameNumber(), 2);
}

TEST_F(GameTest, FrameNumberBelowOneRestartsTheTiming) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Turn(game);
  clock.now += 40000;
  EXPECT_EQ(Turn(game), "UD");
  // Some 300 periods, which would otherwise be made up one update at a time.
  clock.now += 10000000;  // a long stall
  // A frame number below 1 asks for a restart: the next turn sets both timers to zero and the
  // number to 1, and draws without updating.
  game.SetFrameNumber(-1);
  EXPECT_EQ(Turn(game), "D");
  EXPECT_EQ(game.GetFrameNumber(), 1);
  EXPECT_EQ(game.GetFrameTimer()->ElapsedMicroseconds(), 0);
  EXPECT_EQ(game.GetPauseTimer()->ElapsedMicroseconds(), 0);
  clock.now += 33334;
  EXPECT_EQ(Turn(game), "UD");
  // No time has passed since the last turn, so an update here would mean the stall was still being
  // made up.
  EXPECT_EQ(Turn(game), "D");  // no catch-up
}

TEST_F(GameTest, UpdateAndIdleCallOrder) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Turn(game);
  clock.now += 40000;
  Turn(game);
  // The tree is told the fixed step of 33333 although 40000 microseconds went by. Drawing takes
  // place between locking and unlocking the back buffer, and the present comes after the unlock.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "sound.Update", "video.UpdatePaletteFade", "graphics.UpdateTree 33333",
                       "game.Update", "video.LockBack", "graphics.DrawDirty clear",
                       "game.PostDraw", "graphics.DrawOverlay", "video.UnlockBack",
                       "video.Present 32 wait"}));
  Turn(game);  // no time has passed: idle hooks, then a draw
  EXPECT_EQ(Log(), (std::vector<std::string>{"sound.Idle", "video.Idle", "graphics.PostUpdate",
                                             "video.LockBack", "graphics.DrawDirty clear",
                                             "game.PostDraw", "graphics.DrawOverlay",
                                             "video.UnlockBack", "video.Present 32 wait"}));
}

TEST_F(GameTest, DueTimeStaysRightPastFrame70000) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Turn(game);
  game.SetFrameNumber(70000);
  // More than 2147483647, the largest signed 32-bit value. The first factor is widened so that the
  // product is computed in 64 bits.
  const int64_t due = int64_t{33333} * 70000;  // 2,333,310,000: beyond 32 bits
  // Puts the timer exactly on the due time of frame 70000. Equal is not yet due, so the first turn
  // just draws and one microsecond more brings the update.
  game.GetFrameTimer()->SetElapsedMicroseconds(due);
  EXPECT_EQ(Turn(game), "D");
  clock.now += 1;
  EXPECT_EQ(Turn(game), "UD");
  EXPECT_EQ(game.GetFrameNumber(), 70001);
}

TEST_F(GameTest, FailedLockOrPresentMarksTheWholeScreen) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Turn(game);
  // Without the lock there is nothing to draw into. The whole screen is marked instead, so that
  // the next good frame redraws it.
  game.video()->lockResult = false;
  Turn(game);
  EXPECT_FALSE(Logged("graphics.DrawDirty clear"));
  ASSERT_EQ(LiveDirtyEntries(), 1);
  EXPECT_EQ(FirstLive().rect, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(FirstLive().flags & kDirtyClearBackground, kDirtyClearBackground);
  // Emptied by hand, so that the entry counted after the failed present comes from that failure.
  ClearDirtyRects();
  game.video()->lockResult = true;
  game.video()->presentResult = false;
  Turn(game);
  EXPECT_EQ(LiveDirtyEntries(), 1);
  // A good present ages the list.
  game.video()->presentResult = true;
  Turn(game);
  // A single good present uses up the entry; a failed one must leave it live for the next try.
  EXPECT_EQ(LiveDirtyEntries(), 0);
}

TEST_F(GameTest, PauseStopsDrawsAndUpdatesOnThePauseTimer) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Turn(game);
  // The request is carried out by the next turn, and sound, threads and the frame timer pause
  // along with the game.
  game.RequestPauseToggle();
  Turn(game);
  EXPECT_TRUE(game.IsPaused());
  EXPECT_EQ(Calls("video.TogglePaletteSave").size(), 1u);
  EXPECT_TRUE(game.GetSoundDriverObject()->IsPaused());
  EXPECT_TRUE(game.GetThreadManagerObject()->IsPaused());
  EXPECT_TRUE(game.GetFrameTimer()->IsPaused());
  std::string pattern;
  for (int i = 0; i < 8; ++i) {
    clock.now += 10000;
    Log().clear();
    // Called directly, since Turn looks for updates and draws, neither of which may happen here.
    game.RunFrame();
    EXPECT_FALSE(Logged("video.Present 32 wait"));
    pattern += Logged("game.PausedUpdate") ? 'P' : '-';
    if (Logged("game.PausedUpdate")) {
      EXPECT_FALSE(Logged("game.Update"));
    }
  }
  // The fourth step of 10000 brings a paused update, and the next needs four whole steps again. If
  // the remainder were carried over, a period of 33333 would already be met on the seventh turn,
  // at 70000 against 66666.
  EXPECT_EQ(pattern, "---P---P");
  // The frame timer stood still: resuming does not catch up the pause.
  int frame = game.GetFrameNumber();
  game.RequestPauseToggle();
  // The 80000 microseconds of the pause are not on the frame timer, so the turn draws without an
  // update and the frame number stays as it was.
  EXPECT_EQ(Turn(game), "D");
  EXPECT_FALSE(game.IsPaused());
  EXPECT_EQ(game.GetFrameNumber(), frame);
}

TEST_F(GameTest, QuitRequestEndsExactlyOneTurn) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  game.RequestQuit();
  // Reporting the request also clears it, so the following frame runs normally. The loop turns
  // this single false into a posted close.
  EXPECT_FALSE(game.RunFrame());
  EXPECT_TRUE(game.RunFrame());
}

TEST_F(GameTest, PaintPresentsTheRectangleAndGoesOnToTheDefault) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Log().clear();
  windows->InvalidateRect({10, 20, 30, 40});
  platform::Message paint;
  paint.type = platform::kMsgPaint;
  EXPECT_EQ(game.WindowProc(paint), 0);
  // The exposed area is shown at once, without waiting, and outside the frame turn.
  EXPECT_EQ(Calls("video.PresentRect"), (std::vector<std::string>{"video.PresentRect 10,20,30,40 nowait"}));
  EXPECT_TRUE(Logged("graphics.HandleMessage 15"));
  // The same area is also marked dirty, so the next frame draws it afresh.
  ASSERT_EQ(LiveDirtyEntries(), 1);
  EXPECT_EQ(FirstLive().rect, (Rect{10, 20, 30, 40}));
  // The game leaves the paint event unhandled, so the default procedure still gets the message and
  // supplies the result 0.
  EXPECT_EQ(windows->defaultProcessed, (std::vector<uint32_t>{platform::kMsgPaint}));
}

TEST_F(GameTest, ActivationCursorAndPauseEvents) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  Log().clear();
  platform::Message on;
  on.type = platform::kMsgActivate;
  on.active = 1;
  game.WindowProc(on);
  // The first activation event stops in the application; the second goes on.
  EXPECT_EQ(Log(), (std::vector<std::string>{"video.ApplyPalette",
                                             "video.PresentRect 0,0,640,480 nowait",
                                             "graphics.HandleMessage 65539"}));
  Log().clear();
  platform::Message off;
  off.type = platform::kMsgActivate;
  off.active = 0;
  game.WindowProc(off);
  // Sound is muted while the window is inactive and comes back with the next activation.
  EXPECT_TRUE(game.GetSoundDriverObject()->IsMuted());
  EXPECT_EQ(Log(), (std::vector<std::string>{"graphics.HandleMessage 65538"}));
  game.WindowProc(on);
  EXPECT_FALSE(game.GetSoundDriverObject()->IsMuted());

  Log().clear();
  windows->cursorVisible = true;
  // The result 1 means handled, so the default procedure does not get to show the cursor again.
  EXPECT_EQ(game.HandleMessage(kEventSetCursor, 0, 0, 0, 0), 1);
  EXPECT_FALSE(windows->cursorVisible);
  EXPECT_EQ(game.HandleMessage(kEventTogglePause, 0, 0, 0, 0), 1);
  // The pause event takes effect at once, with no frame turn in between.
  EXPECT_TRUE(game.IsPaused());
  EXPECT_EQ(Calls("graphics.HandleMessage").size(), 0u);
}

TEST_F(GameTest, CloseTearsTheEngineDownThroughTheDestroyEvent) {
  TestGame game;
  const char* argv[] = {"Playcourt"};
  game.SetArguments(1, argv);
  ASSERT_TRUE(game.Init());
  // Makes the first frame return false. That turn posts the close, and the next one carries it
  // through the destroy event to Exit, which deletes the drivers.
  game.RequestQuit();
  int code = -1;
  EXPECT_TRUE(RunLoopTurn(code));   // RunFrame false: close posted
  EXPECT_FALSE(RunLoopTurn(code));  // close -> destroy -> Exit -> quit
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Logged("video.delete"));
  EXPECT_EQ(game.GetVideoDriver(), nullptr);
}

// Run never returns: each pass counts once and then yields, which hands control back to the thread
// manager until the wait is over. So runs tells how often the thread was resumed.
class CountingThread : public Thread {
 public:
  explicit CountingThread(int wait) : wait_(wait) {}
  void Run() override {
    for (;;) {
      ++runs;
      Thread::Yield(GetThreadManager()->GetCurrentThread(), wait_);
    }
  }
  int runs = 0;

 private:
  int wait_;
};

TEST_F(GameTest, ThreadsRunInsideUpdatesAndStopWhilePaused) {
  TestGame game;
  ASSERT_TRUE(game.Init());
  auto* t = new CountingThread(1000000);
  ASSERT_TRUE(GetThreadManager()->StartThread(t, 1, 0xA000));
  Turn(game);
  // The first turn makes no update, and threads run as part of updates, so the thread has not
  // started yet.
  EXPECT_EQ(t->runs, 0);
  clock.now += 33334;
  Turn(game);
  EXPECT_EQ(t->runs, 1);
  int updates = 0;
  // The limit of 100 ends the test if the thread never wakes.
  while (t->runs == 1 && updates < 100) {
    clock.now += 33333;
    if (Turn(game).find('U') != std::string::npos) ++updates;
  }
  // The wait counts the fixed steps: 30 x 33333 = 999990 is 10 short of 1000000, so the thread
  // wakes in the 31st update.
  EXPECT_EQ(updates, 31);
}

}  // namespace
