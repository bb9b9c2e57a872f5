/*
 * Lets a test run a message loop on scripted time. PostAt files messages by arrival time, and
 * Deliver moves those that are due into the base class's queue, which happens at every peek and
 * wait. WaitMessage moves the clock on instead of sleeping.
 */
#include "support/scripted_window_system.h"

#include <algorithm>
#include <cstdio>

namespace test_support {

bool ScriptedWindowSystem::RaiseRunningInstance(const std::string&) {
  if (!otherInstanceRunning) return false;
  ++raiseRequests;
  return true;
}

bool ScriptedWindowSystem::CreateMainWindow(const std::string& name, Procedure procedure) {
  if (failCreate) return false;
  return HeadlessWindowSystem::CreateMainWindow(name, std::move(procedure));
}

void ScriptedWindowSystem::PostAt(std::int64_t atUs, const platform::Message& m) {
  // The upper bound places a message after those with the same time, so equal times keep their
  // posting order.
  auto at = std::upper_bound(arrivals_.begin(), arrivals_.end(), atUs,
                             [](std::int64_t t, const Arrival& a) { return t < a.at; });
  arrivals_.insert(at, Arrival{atUs, m});
}

void ScriptedWindowSystem::Deliver() {
  // Without a clock, scheduled messages stay where they are.
  if (!clock) return;
  while (!arrivals_.empty() && arrivals_.front().at <= clock->now) {
    queue.push_back(arrivals_.front().message);
    arrivals_.erase(arrivals_.begin());
  }
}

bool ScriptedWindowSystem::PeekMessage(platform::Message& out) {
  Deliver();
  return HeadlessWindowSystem::PeekMessage(out);
}

bool ScriptedWindowSystem::WaitMessage(std::int64_t timeoutUs) {
  waits.push_back(timeoutUs);
  Deliver();
  if (!queue.empty() || !clock) return !queue.empty();
  // A negative timeout counts as zero, so the clock cannot run backwards.
  const std::int64_t end = clock->now + std::max<std::int64_t>(timeoutUs, 0);
  // From 1000 with a timeout of 500, an arrival at 1200 stops the clock at 1200; one at 1600
  // leaves it at 1500.
  if (!arrivals_.empty() && arrivals_.front().at <= end) {
    clock->now = std::max(clock->now, arrivals_.front().at);
  } else {
    clock->now = end;
  }
  Deliver();
  return !queue.empty();
}

std::int64_t ScriptedWindowSystem::DefaultProcedure(const platform::Message& m) {
  defaultProcessed.push_back(m.type);
  return HeadlessWindowSystem::DefaultProcedure(m);
}

platform::MessageBoxResult ScriptedWindowSystem::ShowMessageBox(const std::string& text,
                                                                const std::string& caption,
                                                                platform::MessageBoxButtons buttons) {
  boxes.push_back({text, caption, buttons});
  if (echoBoxes) std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  platform::MessageBoxResult answer = platform::MessageBoxResult::Ok;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  // A box with just an OK button returns Ok whatever was scripted, yet still uses up one answer.
  if (buttons == platform::MessageBoxButtons::Ok) answer = platform::MessageBoxResult::Ok;
  return answer;
}

}  // namespace test_support
