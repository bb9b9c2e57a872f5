/*
 * Checks the window layer without a real display: how SDL keys, mouse buttons, wheel steps and
 * text turn into platform values, then how the headless and scripted window systems handle
 * messages, boxes, the cursor and waits. The key tests call free functions and compare results.
 * Each window test builds its own window system, so no queue or script passes from one test to the
 * next. The timed waits are measured on a scripted clock instead of real time.
 */
#include "platform/window/headless_window.h"
#include "platform/window/window.h"
#include "support/scripted_window_system.h"

#include <gtest/gtest.h>

#include "platform/window/sdl_keys.h"

using test_support::ScriptedWindowSystem;

namespace {

using namespace platform;

// Left and right keys share a virtual key and differ elsewhere: both Shifts give 16 and are told
// apart by scan code, while the right Ctrl and Alt set the extended bit. Keypad Enter likewise is
// 13 with the extended bit.
TEST(SdlKeys, KeysBecomeVirtualKeysWithScanAndExtendedBits) {
  struct Case {
    const char* name;
    int vk;
    int scan;
    bool extended;
  };
  const Case cases[] = {
      {"A", 'A', 0, false},          {"Z", 'Z', 0, false},
      {"7", '7', 0, false},          {"F1", 112, 0, false},
      {"F12", 123, 0, false},        {"Return", 13, 0, false},
      {"Keypad Enter", 13, 0, true}, {"Left Shift", 16, kScanLeftShift, false},
      {"Right Shift", 16, kScanRightShift, false},
      {"Left Ctrl", 17, 0, false},   {"Right Ctrl", 17, 0, true},
      {"Left Alt", 18, 0, false},    {"Right Alt", 18, 0, true},
      {"Escape", 27, 0, false},      {"Backspace", 8, 0, false},
      {"Tab", 9, 0, false},          {"Space", 32, 0, false},
      {"Left", 37, 0, true},         {"Down", 40, 0, true},
      {"Delete", 46, 0, true},       {"Home", 36, 0, true},
  };
  for (const Case& c : cases) {
    KeyInfo k = TranslateSdlKey(SdlKeycodeFromName(c.name));
    EXPECT_EQ(k.virtualKey, c.vk) << c.name;
    EXPECT_EQ(k.scanCode, c.scan) << c.name;
    EXPECT_EQ(k.extended, c.extended) << c.name;
  }
}

TEST(SdlKeys, ControlKeysAlsoSendCharacters) {
  EXPECT_EQ(ControlCharacterFor(vk::kReturn), 13);
  EXPECT_EQ(ControlCharacterFor(vk::kTab), 9);
  EXPECT_EQ(ControlCharacterFor(vk::kBack), 8);
  EXPECT_EQ(ControlCharacterFor(vk::kEscape), 27);
  EXPECT_EQ(ControlCharacterFor('A'), 0);
}

// The third argument is the click count. Only a count of exactly 2 turns a press into a double
// click; a third click is a plain press again, and releases ignore the count. A button without a
// message, such as 4, gives 0.
TEST(SdlKeys, DoubleClicksReplaceTheSecondPress) {
  EXPECT_EQ(MouseButtonMessage(1, true, 1), kMsgLButtonDown);
  EXPECT_EQ(MouseButtonMessage(1, true, 2), kMsgLButtonDblClk);
  EXPECT_EQ(MouseButtonMessage(1, true, 3), kMsgLButtonDown);
  EXPECT_EQ(MouseButtonMessage(1, false, 2), kMsgLButtonUp);
  EXPECT_EQ(MouseButtonMessage(3, true, 2), kMsgRButtonDblClk);
  EXPECT_EQ(MouseButtonMessage(2, true, 2), kMsgMButtonDblClk);
  EXPECT_EQ(MouseButtonMessage(2, false, 1), kMsgMButtonUp);
  EXPECT_EQ(MouseButtonMessage(4, true, 1), 0u);
}

// The second argument reverses the sign: one notch up is 120, or -120 when it is set.
TEST(SdlKeys, WheelNotchesAre120) {
  EXPECT_EQ(WheelDelta(1, false), 120);
  EXPECT_EQ(WheelDelta(-2, false), -240);
  EXPECT_EQ(WheelDelta(1, true), -120);
}

TEST(SdlKeys, TextBecomesSingleByteCharacters) {
  // C3 A9 is U+00E9 and fits one byte; E2 82 AC is U+20AC, does not fit and is dropped without
  // losing the b after it. The literal is split because b is a hex digit and would otherwise join
  // the \xAC escape.
  EXPECT_EQ(TextToCharacters("a\xC3\xA9\xE2\x82\xAC" "b"), (std::vector<int>{'a', 0xE9, 'b'}));
  EXPECT_EQ(TextToCharacters("\xFF\xC3"), (std::vector<int>{}));
}

TEST(HeadlessWindow, DestroySendsTheDestroyMessageAtOnce) {
  ScriptedWindowSystem ws;
  std::vector<std::uint32_t> seen;
  ASSERT_TRUE(ws.CreateMainWindow("Wendel Tales", [&](const Message& m) {
    // Recorded before the default procedure runs, so a message that it sends from inside comes
    // later in the list than the one that caused it.
    seen.push_back(m.type);
    return ws.DefaultProcedure(m);
  }));
  Message close;
  close.type = kMsgSysCommand;
  close.command = kSysCommandClose;
  ws.DispatchMessage(close);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{kMsgSysCommand, kMsgClose, kMsgDestroy}));
  EXPECT_FALSE(ws.HasWindow());
}

TEST(HeadlessWindow, MessageBoxesAreRecordedAndAnsweredFromTheScript) {
  ScriptedWindowSystem ws;
  ws.answers = {MessageBoxResult::Cancel, MessageBoxResult::Cancel};
  EXPECT_EQ(ws.ShowMessageBox("t", "c", MessageBoxButtons::OkCancel), MessageBoxResult::Cancel);
  // A box with OK alone can only be answered with OK.
  EXPECT_EQ(ws.ShowMessageBox("t2", "c2", MessageBoxButtons::Ok), MessageBoxResult::Ok);
  // The OK-only box has used up the second Cancel, so the script is empty here and the answer
  // falls back to OK.
  EXPECT_EQ(ws.ShowMessageBox("t3", "c3", MessageBoxButtons::OkCancel), MessageBoxResult::Ok);
  ASSERT_EQ(ws.boxes.size(), 3u);
  EXPECT_EQ(ws.boxes[1].text, "t2");
  EXPECT_EQ(ws.boxes[1].caption, "c2");
}

TEST(HeadlessWindow, CursorStaysInsideItsClip) {
  ScriptedWindowSystem ws;
  WindowRect clip{10, 10, 100, 50};
  ws.ClipCursor(&clip);
  ws.SetCursorPos(-20, 300);
  int x = 0, y = 0;
  ws.GetCursorPos(x, y);
  EXPECT_EQ(x, 10);
  // The clip's last two numbers are its right and bottom edges, and these are exclusive: 300 is
  // held at 50 - 1 = 49.
  EXPECT_EQ(y, 49);
  ws.ClipCursor(nullptr);
  ws.SetCursorPos(-20, 300);
  ws.GetCursorPos(x, y);
  EXPECT_EQ(x, -20);
}

// The headless form never blocks: its time is whatever the run's clock says.
TEST(HeadlessWindow, WaitingReturnsAtOnceAndTellsWhetherAMessageWaits) {
  HeadlessWindowSystem ws;
  EXPECT_FALSE(ws.WaitMessage(1000000000));
  Message m;
  m.type = kMsgMouseMove;
  ws.PostMessage(m);
  EXPECT_TRUE(ws.WaitMessage(1000000000));
  // Waiting only looks: the message stays queued, so a second wait finds it again.
  EXPECT_TRUE(ws.WaitMessage(0));
}

TEST(ScriptedWindow, AWaitEndsWithTheFirstMessageOrAtItsTimeout) {
  test_support::ScriptedClock clock;
  ScriptedWindowSystem ws;
  ws.clock = &clock;
  const int64_t start = clock.now;
  Message m;
  m.type = kMsgMouseMove;
  // The later arrival is posted first, so the wait must choose by time and not by order of
  // posting.
  ws.PostAt(start + 5000, m);
  ws.PostAt(start + 2000, m);
  // Nothing arrives within the first 1000 microseconds: the wait takes them.
  EXPECT_FALSE(ws.WaitMessage(1000));
  EXPECT_EQ(clock.now, start + 1000);
  // The earlier of the two arrivals ends the next wait, long before its end.
  EXPECT_TRUE(ws.WaitMessage(1000000));
  EXPECT_EQ(clock.now, start + 2000);
  EXPECT_EQ(ws.queue.size(), 1u);
  // A message already waiting ends a wait at once.
  EXPECT_TRUE(ws.WaitMessage(1000000));
  EXPECT_EQ(clock.now, start + 2000);
  Message out;
  ASSERT_TRUE(ws.PeekMessage(out));
  // The clock stands at start + 2000, so the arrival at start + 5000 is not due yet.
  EXPECT_FALSE(ws.PeekMessage(out));
  // Arrivals are handed out by a look at the queue once their time has come.
  clock.now = start + 5000;
  EXPECT_TRUE(ws.PeekMessage(out));
  // The log holds the timeouts asked for, not the time spent: the last wait took none.
  EXPECT_EQ(ws.waits, (std::vector<int64_t>{1000, 1000000, 1000000}));
}

}  // namespace
