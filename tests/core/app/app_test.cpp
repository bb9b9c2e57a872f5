/*
 * Drives a small window application through command-line parsing, message translation, the window
 * procedure and the main loop, with a scripted window system in place of the real one. Messages
 * posted to its queue are taken by RunLoopTurn and reach RecordingApp::HandleMessage as events,
 * which the tests then compare. RecordingApp passes on to the base classes what it is not told to
 * handle, so their real behaviour stays under test. The fixture installs the window system before
 * an application is made, and the tests that need a window call Init first.
 */
#include "core/app/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window.h"
#include "support/scripted_window_system.h"

namespace {

using test_support::ScriptedWindowSystem;
using platform::Message;

// A window application that records what the command line and the window
// procedure hand it.
class RecordingApp : public SingleWinApp {
 public:
  // Records the word, then lets the base class act on it, so flags such as console and trace are
  // still set.
  bool ParseOption() override {
    options.push_back(GetOptionWord());
    return WinApp::ParseOption();
  }
  bool ParseArgument() override {
    arguments.push_back(GetToken());
    return App::ParseArgument();
  }
  // Records each event before deciding on it, so handled and unhandled ones both appear. What is
  // not the chosen event goes to the base class, which carries a close on to destroy and exit.
  int HandleMessage(int event, int a, int b, int c, int modifiers) override {
    events.push_back({event, a, b, c, modifiers});
    if (event == handledEvent) return handlerResult;
    return WinApp::HandleMessage(event, a, b, c, modifiers);
  }
  // Counts the frames and keeps the base result, which turns false after Exit and makes the loop
  // post a close.
  bool RunFrame() override {
    ++frames;
    return App::RunFrame();
  }
  struct Event {
    int event, a, b, c, modifiers;
  };
  std::vector<std::string> options, arguments;
  std::vector<Event> events;
  // The event to answer with handlerResult; -1 equals none of the events sent here, so by default
  // everything goes to the base class.
  int handledEvent = -1;
  int handlerResult = 0;
  int frames = 0;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ws = std::make_unique<ScriptedWindowSystem>();
    // Taken before the move, which leaves ws empty. The platform layer owns the object from then
    // on, and this pointer is for use within the test body.
    windows = ws.get();
    platform::InstallWindowSystem(std::move(ws));
  }
  void TearDown() override { platform::InstallWindowSystem(nullptr); }
  ScriptedWindowSystem* windows = nullptr;
};

// Options may start with a minus, plus or slash and are recorded without it, in their original
// case, though they are matched without regard to case. The @ token is dropped and not counted, so
// the argument index ends at 1 for the single quoted argument.
TEST_F(AppTest, CommandLineDispatchesOptionsArgumentsAndSkipsAtTokens) {
  RecordingApp app;
  app.SetCommandLine("C:\\Games\\Playcourt.exe -WIN +console @list.txt \"a b\" /Trace");
  app.ParseCommandLine();
  EXPECT_STREQ(app.GetProgramName(), "C:\\Games\\Playcourt.exe");
  EXPECT_EQ(app.options, (std::vector<std::string>{"WIN", "console", "Trace"}));
  EXPECT_EQ(app.arguments, (std::vector<std::string>{"a b"}));
  EXPECT_TRUE(app.GetConsoleFlag());
  EXPECT_EQ(g_trace, 1);
  EXPECT_EQ(app.GetArgumentIndex(), 1);
}

// Quotes join blanks into a token and are themselves removed. In the last row the quoted blank
// belongs to the @ token, so that token is dropped whole and just d is left.
TEST_F(AppTest, TokenizerEdgeCases) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;  // after the program name
  };
  const std::vector<Case> cases = {
      {"p ab\"c d\"e", {"abc de"}},           // quoted run inside a token
      {"p \t x\ty  ", {"x", "y"}},            // blanks and tabs, trailing blanks
      {"p \"open ended", {"open ended"}},     // unbalanced quote runs to the end
      {"p a \"\" b", {"a"}},                  // an empty token ends the parse
      {"p -bogus +/x u", {"u"}},              // unknown options are ignored
      {"p @a @\"b c\" d", {"d"}},
  };
  for (const Case& c : cases) {
    // A new application for each line, so the recorded lists start empty.
    RecordingApp app;
    app.SetCommandLine(c.line.c_str());
    app.ParseCommandLine();
    EXPECT_STREQ(app.GetProgramName(), "p") << c.line;
    EXPECT_EQ(app.arguments, c.arguments) << c.line;
  }
}

TEST_F(AppTest, LongTokensAndLinesAreCut) {
  // A 3000-character token keeps 2047 characters.
  std::string line = "p " + std::string(3000, 'x') + " y";
  RecordingApp app;
  app.SetCommandLine(line.c_str());
  app.ParseCommandLine();
  ASSERT_EQ(app.arguments.size(), 2u);
  // The rest of the long token is swallowed and does not come back as a second argument: y is
  // still the next one.
  EXPECT_EQ(app.arguments[0], std::string(2047, 'x'));
  EXPECT_EQ(app.arguments[1], "y");

  // A 5000-character line keeps its first 4095 characters.
  std::string longLine = "p " + std::string(2000, 'a') + " " + std::string(2000, 'b') + " " +
                         std::string(995, 'c');
  // 2 + 2000 + 1 + 2000 + 1 + 995 = 4999, and the d added next makes it 5000.
  ASSERT_EQ(longLine.size(), 4999u);
  longLine += "d";
  RecordingApp app2;
  app2.SetCommandLine(longLine.c_str());
  app2.ParseCommandLine();
  ASSERT_EQ(app2.arguments.size(), 3u);
  // The characters before the third argument take 4004 places, so 4095 - 4004 = 91 of its
  // characters remain.
  EXPECT_EQ(app2.arguments[2].size(), 4095u - 2 - 2000 - 1 - 2000 - 1);

  // The same limits apply to an argument vector.
  std::string big(3000, 'z');
  // An empty element is skipped here and tail is still read, whereas an empty quoted token in a
  // command line ends the parse.
  const char* argv[] = {"/usr/bin/Playcourt", "-win", big.c_str(), "", "@x", "tail"};
  RecordingApp app3;
  app3.SetArguments(6, argv);
  app3.ParseCommandLine();
  EXPECT_STREQ(app3.GetProgramName(), "/usr/bin/Playcourt");
  EXPECT_EQ(app3.options, (std::vector<std::string>{"win"}));
  ASSERT_EQ(app3.arguments.size(), 2u);
  EXPECT_EQ(app3.arguments[0], std::string(2047, 'z'));
  EXPECT_EQ(app3.arguments[1], "tail");
}

TEST_F(AppTest, NoCommandLineLeavesEverythingAlone) {
  RecordingApp app;
  app.ParseCommandLine();
  // The program name stays null, not an empty string, until a command line has been parsed.
  EXPECT_EQ(app.GetProgramName(), nullptr);
  EXPECT_EQ(app.GetArgumentIndex(), 0);
}

Message Msg(std::uint32_t type) {
  Message m;
  m.type = type;
  return m;
}

// The repeat count defaults to 1; the table passes other counts where it shows whether they are
// used or ignored.
Message Key(std::uint32_t type, int key, int scan = 0, bool extended = false, int repeat = 1) {
  Message m = Msg(type);
  m.key = key;
  m.scanCode = scan;
  m.extended = extended;
  m.repeat = repeat;
  return m;
}

Message Mouse(std::uint32_t type, int x, int y) {
  Message m = Msg(type);
  m.x = x;
  m.y = y;
  return m;
}

// Expects one event and three values for each message. Event 0 means there is nothing to hand to
// the application, as with the unknown message 1234.
TEST_F(AppTest, TranslationTable) {
  RecordingApp app;
  struct Case {
    Message m;
    int event, a, b, c;
  };
  Message wheel = Msg(platform::kMsgMouseWheel);
  // Two wheel notches of 120 towards the user. The signed amount arrives in c, while a and b stay
  // 0.
  wheel.wheelDelta = -240;
  Message sysClose = Msg(platform::kMsgSysCommand);
  sysClose.command = platform::kSysCommandClose;
  Message quit = Msg(platform::kMsgQuit);
  quit.quitCode = 3;
  // A key press carries its repeat count in a, but a release reports 1 even when the message says
  // 7. System keys give the same events as plain ones. Codes shared by two keys are split: an
  // extended 13 becomes 95, Shift is told apart by scan code (0x2A gives 160, 0x36 gives 161), and
  // Ctrl and Alt by the extended flag (162 or 163, 164 or 165).
  const std::vector<Case> cases = {
      {Msg(platform::kMsgDestroy), 2, 0, 0, 0},
      {Msg(platform::kMsgClose), 16, 0, 0, 0},
      {quit, 18, 0, 3, 0},
      {Msg(platform::kMsgSetCursor), 32, 0, 0, 0},
      {Key(platform::kMsgKeyDown, 'A', 0, false, 3), 256, 3, 'A', 0},
      {Key(platform::kMsgSysKeyDown, 'F', 0, false, 1), 256, 1, 'F', 0},
      {Key(platform::kMsgKeyUp, 'A', 0, false, 7), 257, 1, 'A', 0},
      {Key(platform::kMsgKeyDown, 13, 0x1C, true), 256, 1, 95, 0},
      {Key(platform::kMsgKeyDown, 13, 0x1C, false), 256, 1, 13, 0},
      {Key(platform::kMsgKeyDown, 16, 0x2A), 256, 1, 160, 0},
      {Key(platform::kMsgKeyDown, 16, 0x36), 256, 1, 161, 0},
      {Key(platform::kMsgKeyUp, 17, 0x1D, false), 257, 1, 162, 0},
      {Key(platform::kMsgKeyUp, 17, 0x1D, true), 257, 1, 163, 0},
      {Key(platform::kMsgSysKeyDown, 18, 0x38, false), 256, 1, 164, 0},
      {Key(platform::kMsgSysKeyUp, 18, 0x38, true), 257, 1, 165, 0},
      {Key(platform::kMsgChar, 'x'), 258, 1, 'x', 0},
      {Key(platform::kMsgSysChar, 13), 258, 1, 13, 0},
      {Mouse(platform::kMsgMouseMove, -5, -7), 512, -5, -7, 0},
      {Mouse(platform::kMsgLButtonDown, 10, 20), 513, 10, 20, 0},
      {Mouse(platform::kMsgLButtonDblClk, 10, 20), 515, 10, 20, 0},
      {Mouse(platform::kMsgMButtonDblClk, 799, 599), 521, 799, 599, 0},
      {wheel, 522, 0, 0, -240},
      {sysClose, 0x10004, 0, 0, 0},
      {Msg(1234), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto t = app.TranslateMessage(c.m);
    EXPECT_EQ(t.event, c.event) << "message " << c.m.type;
    EXPECT_EQ(t.a, c.a) << "message " << c.m.type;
    EXPECT_EQ(t.b, c.b) << "message " << c.m.type;
    EXPECT_EQ(t.c, c.c) << "message " << c.m.type;
  }
}

TEST_F(AppTest, PaintNeedsAnUpdateRectangleAndPacksIt) {
  RecordingApp app;
  // With no area waiting to be redrawn, the paint message gives no event.
  EXPECT_EQ(app.TranslateMessage(Msg(platform::kMsgPaint)).event, 0);
  windows->InvalidateRect({10, 20, 30, 40});
  auto t = app.TranslateMessage(Msg(platform::kMsgPaint));
  EXPECT_EQ(t.event, 15);
  // Two coordinates share one value, the first in the upper 16 bits: 30 and 40 give 1966120, 10
  // and 20 give 655380.
  EXPECT_EQ(t.a, (30 << 16) | 40);
  EXPECT_EQ(t.b, (10 << 16) | 20);
}

// The mouse message carries no key state, so the bits must come from the window system. The two
// halves use separate bits, 101 and 26, which together make 127, so each of the seven is seen both
// set and clear. Caps Lock counts when toggled on, not when held down.
TEST_F(AppTest, ModifiersComeFromTheKeyboardState) {
  RecordingApp app;
  windows->keysDown = {platform::vk::kLButton, platform::vk::kShift, platform::vk::kMenu};
  windows->keysToggled = {platform::vk::kCapital};
  EXPECT_EQ(app.TranslateMessage(Mouse(platform::kMsgMouseMove, 1, 1)).modifiers, 1 | 4 | 32 | 64);
  windows->keysDown = {platform::vk::kRButton, platform::vk::kControl, platform::vk::kMButton};
  windows->keysToggled = {};
  EXPECT_EQ(app.TranslateMessage(Mouse(platform::kMsgMouseMove, 1, 1)).modifiers, 2 | 8 | 16);
}

// The translation calls HandleMessage itself and returns event 0, so the caller has nothing more
// to dispatch. Gaining activation sends two events in a fixed order, losing it sends one.
TEST_F(AppTest, ActivationCallsTheApplicationDirectly) {
  RecordingApp app;
  Message on = Msg(platform::kMsgActivate);
  on.active = 2;
  EXPECT_EQ(app.TranslateMessage(on).event, 0);
  ASSERT_EQ(app.events.size(), 2u);
  EXPECT_EQ(app.events[0].event, 0x10001);
  EXPECT_EQ(app.events[1].event, 0x10003);
  app.events.clear();
  Message off = Msg(platform::kMsgActivate);
  off.active = 0;
  app.TranslateMessage(off);
  ASSERT_EQ(app.events.size(), 1u);
  EXPECT_EQ(app.events[0].event, 0x10002);
}

TEST_F(AppTest, WindowProcedureResultRules) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  // A handler returning 1 makes the procedure return 0, without the default.
  app.handledEvent = 513;
  app.handlerResult = 1;
  EXPECT_EQ(app.WindowProc(Mouse(platform::kMsgLButtonDown, 1, 2)), 0);
  // The procedure returns the handler's result less one, so 6 gives 5. A handler can thus ask for
  // a return value of 0 by answering 1, while its own 0 means unhandled.
  app.handlerResult = 6;
  EXPECT_EQ(app.WindowProc(Mouse(platform::kMsgLButtonDown, 1, 2)), 5);
  EXPECT_TRUE(windows->defaultProcessed.empty());
  // Key-up and system characters unhandled: 0, no default procedure.
  EXPECT_EQ(app.WindowProc(Key(platform::kMsgKeyUp, 'A')), 0);
  EXPECT_EQ(app.WindowProc(Key(platform::kMsgSysChar, 'a')), 0);
  EXPECT_TRUE(windows->defaultProcessed.empty());
  // Anything else unhandled, and messages with no event, reach the default.
  app.WindowProc(Key(platform::kMsgKeyDown, 'A'));
  // Message 999 translates to event 0, so it goes to the default procedure without the application
  // seeing an event.
  app.WindowProc(Msg(999));
  EXPECT_EQ(windows->defaultProcessed, (std::vector<std::uint32_t>{platform::kMsgKeyDown, 999}));
}

TEST_F(AppTest, LoopTakesAtMost25MessagesATurn) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  // Five more than one turn may take. The cap lets the frame run even while messages keep coming,
  // and the x values 0 to 29 show that none is lost or reordered.
  for (int i = 0; i < 30; ++i) windows->PostMessage(Mouse(platform::kMsgMouseMove, i, 0));
  int code = -1;
  EXPECT_TRUE(RunLoopTurn(code));
  EXPECT_EQ(app.events.size(), 25u);
  EXPECT_EQ(windows->queue.size(), 5u);
  EXPECT_EQ(app.frames, 1);
  EXPECT_TRUE(RunLoopTurn(code));
  EXPECT_EQ(app.events.size(), 30u);
  EXPECT_EQ(app.events.back().a, 29);
  EXPECT_TRUE(windows->queue.empty());
}

TEST_F(AppTest, QuitAmongTheMessagesEndsTheLoopAtOnce) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  for (int i = 0; i < 30; ++i) {
    if (i == 10) {
      windows->PostQuitMessage(7);
    } else {
      windows->PostMessage(Mouse(platform::kMsgMouseMove, i, 0));
    }
  }
  int code = -1;
  // The ten moves before the quit are handled, then the turn stops without running a frame and
  // hands back the quit code.
  EXPECT_FALSE(RunLoopTurn(code));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(app.events.size(), 10u);
  EXPECT_EQ(app.frames, 0);
}

// One system command leads to three events in turn: the command 0x10004, close 16 and destroy 2.
// Each comes from the base handling of the one before, so an override that swallows one of them
// breaks the chain.
TEST_F(AppTest, ClosingRunsDestroyExitAndQuit) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  Message close = Msg(platform::kMsgSysCommand);
  close.command = platform::kSysCommandClose;
  windows->PostMessage(close);
  int code = -1;
  // Close -> destroy -> exit and a quit message, taken in the same turn.
  EXPECT_FALSE(RunLoopTurn(code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(windows->HasWindow());
  EXPECT_FALSE(app.IsRunning());
  std::vector<int> seen;
  for (auto& e : app.events) seen.push_back(e.event);
  EXPECT_EQ(seen, (std::vector<int>{0x10004, 16, 2}));
}

TEST_F(AppTest, RunFrameFalsePostsClose) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  // Clears the running state but leaves the window open, so RunFrame returns false.
  app.Exit();
  int code = -1;
  // The turn itself still returns true, because the close is just posted and waits in the queue
  // for the next turn.
  EXPECT_TRUE(RunLoopTurn(code));
  ASSERT_EQ(windows->queue.size(), 1u);
  EXPECT_EQ(windows->queue.front().type, platform::kMsgClose);
  EXPECT_FALSE(RunLoopTurn(code));  // close -> destroy -> quit
  EXPECT_FALSE(windows->HasWindow());
  EXPECT_EQ(code, 0);
}

TEST_F(AppTest, SecondInstanceRaisesTheFirstAndEndsSilently) {
  // Must be set before RunApplication, which looks for the other instance during start-up. The
  // return code is 0, since this is not an error.
  windows->otherInstanceRunning = true;
  RecordingApp app;
  const char* argv[] = {"Playcourt", "win"};
  EXPECT_EQ(RunApplication(2, argv), 0);
  EXPECT_EQ(windows->raiseRequests, 1);
  EXPECT_FALSE(windows->HasWindow());
  EXPECT_TRUE(windows->boxes.empty());
}

TEST_F(AppTest, WindowIsNamedAfterTheApplication) {
  RecordingApp app;
  ASSERT_TRUE(app.Init());
  // RecordingApp does not set a name of its own, so the title is that of the base class.
  EXPECT_EQ(windows->title, "SingleWinApp");
  EXPECT_EQ(g_app, &app);
}

// The constructor sets the pointer and the destructor clears it; the inner block ends the object's
// life so that both can be seen.
TEST_F(AppTest, GlobalPointerFollowsTheObject) {
  {
    RecordingApp app;
    EXPECT_EQ(g_app, &app);
  }
  EXPECT_EQ(g_app, nullptr);
}

}  // namespace
