// The window layer without a display. Kept out of window.h so that code
// which only knows the layer's interface (the program) never reaches it, not
// even through a compiler's guess at the caller's class.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace platform {

// The form without a display: messages come from a queue the caller fills,
// key and mouse-button state and the pointer are plain settings, message
// boxes print to stderr and are answered OK (nobody is there to answer
// otherwise), and waiting never blocks, since time in such a run is whatever
// its clock says. Runs without a screen use it; tests build their scripts and
// records on it (tests/support).
class HeadlessWindowSystem : public WindowSystem {
 public:
  bool RaiseRunningInstance(const std::string& name) override;
  bool CreateMainWindow(const std::string& name, Procedure procedure) override;
  bool HasWindow() const override { return hasWindow_; }
  void DestroyWindow() override;
  void* NativeWindow() const override { return nullptr; }
  void RaiseWindow() override {}

  bool PeekMessage(Message& out) override;
  void PostMessage(const Message& m) override { queue.push_back(m); }
  bool WaitMessage(std::int64_t timeoutUs) override;

  MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons) override;

  bool IsKeyDown(int virtualKey) const override;
  bool IsKeyToggled(int virtualKey) const override;

  void ShowSystemCursor(bool show) override { cursorVisible = show; }
  bool GetCursorPos(int& x, int& y) const override;
  void SetCursorPos(int x, int y) override;
  void ClipCursor(const WindowRect* r) override;

  // Input and state.
  std::deque<Message> queue;
  std::vector<int> keysDown;
  std::vector<int> keysToggled;
  std::string title;
  bool cursorVisible = true;
  int cursorX = 0, cursorY = 0;
  bool clipped = false;
  WindowRect clip;

 private:
  bool hasWindow_ = false;
};

}  // namespace platform
