// The headless window form with what tests script and check: a failing
// window creation, another instance already running, the answers to message
// boxes, messages that arrive at a time of a scripted clock, and records of
// the boxes shown, the messages left to the default procedure, the raise
// requests and every wait of the message loop.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window/headless_window.h"
#include "support/scripted_clock.h"

namespace test_support {

class ScriptedWindowSystem : public platform::HeadlessWindowSystem {
 public:
  bool RaiseRunningInstance(const std::string& name) override;
  bool CreateMainWindow(const std::string& name, Procedure procedure) override;
  void RaiseWindow() override { ++raised; }
  bool PeekMessage(platform::Message& out) override;
  // Records the timeout. With a clock, the wait moves it on as a real one
  // would sleep: to the first scheduled arrival within the timeout (which is
  // then queued), else by the whole timeout. A message already queued ends
  // the wait at once, without moving the clock.
  bool WaitMessage(std::int64_t timeoutUs) override;
  std::int64_t DefaultProcedure(const platform::Message& m) override;
  platform::MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                            platform::MessageBoxButtons buttons) override;

  // Queues m once the clock reads atUs (on the next peek or wait from then).
  void PostAt(std::int64_t atUs, const platform::Message& m);

  // Script.
  bool failCreate = false;
  bool otherInstanceRunning = false;
  std::deque<platform::MessageBoxResult> answers;  // empty: OK
  ScriptedClock* clock = nullptr;                  // for PostAt and the waits
  bool echoBoxes = true;                           // boxes also go to stderr

  // Record.
  struct Box {
    std::string text, caption;
    platform::MessageBoxButtons buttons;
  };
  std::vector<Box> boxes;
  std::vector<std::uint32_t> defaultProcessed;  // messages that reached the default procedure
  int raiseRequests = 0;                        // asks sent to the other instance
  int raised = 0;
  std::vector<std::int64_t> waits;  // the timeout of every wait, in order

 private:
  struct Arrival {
    std::int64_t at;
    platform::Message message;
  };
  void Deliver();
  std::vector<Arrival> arrivals_;  // in time order
};

}  // namespace test_support
