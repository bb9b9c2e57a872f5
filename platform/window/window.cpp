#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
std::unique_ptr<WindowSystem>& Installed() {
  static std::unique_ptr<WindowSystem> system;
  return system;
}
}  // namespace

WindowSystem* GetWindowSystem() { return Installed().get(); }

void InstallWindowSystem(std::unique_ptr<WindowSystem> system) {
  Installed() = std::move(system);
}

void WindowSystem::PostQuitMessage(int code) {
  Message m;
  m.type = kMsgQuit;
  m.quitCode = code;
  PostMessage(m);
}

std::int64_t WindowSystem::DispatchMessage(const Message& m) {
  if (!HasWindow() || !procedure_) return 0;
  // Copy: the procedure may destroy the window and with it this function.
  Procedure procedure = procedure_;
  return procedure(m);
}

bool HeadlessWindowSystem::RaiseRunningInstance(const std::string&) {
  if (!otherInstanceRunning) return false;
  ++raiseRequests;
  return true;
}

bool HeadlessWindowSystem::CreateMainWindow(const std::string& name, Procedure procedure) {
  if (failCreate) return false;
  title = name;
  procedure_ = std::move(procedure);
  hasWindow_ = true;
  return true;
}

void HeadlessWindowSystem::DestroyWindow() {
  if (!hasWindow_) return;
  Message m;
  m.type = kMsgDestroy;
  DispatchMessage(m);
  hasWindow_ = false;
  procedure_ = nullptr;
}

bool HeadlessWindowSystem::PeekMessage(Message& out) {
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

std::int64_t WindowSystem::DefaultProcedure(const Message& m) {
  switch (m.type) {
    case kMsgClose:
      DestroyWindow();
      break;
    case kMsgSysCommand:
      if (m.command == kSysCommandClose) {
        Message close;
        close.type = kMsgClose;
        DispatchMessage(close);
      }
      break;
    case kMsgPaint:
      ValidateAll();
      break;
    default:
      break;
  }
  return 0;
}

std::int64_t HeadlessWindowSystem::DefaultProcedure(const Message& m) {
  defaultProcessed.push_back(m.type);
  return WindowSystem::DefaultProcedure(m);
}

bool HeadlessWindowSystem::GetUpdateRect(WindowRect& out) const {
  if (!hasUpdate_) return false;
  out = update_;
  return true;
}

void HeadlessWindowSystem::InvalidateRect(const WindowRect& r) {
  if (!hasUpdate_) {
    update_ = r;
  } else {
    update_.left = std::min(update_.left, r.left);
    update_.top = std::min(update_.top, r.top);
    update_.right = std::max(update_.right, r.right);
    update_.bottom = std::max(update_.bottom, r.bottom);
  }
  hasUpdate_ = true;
}

MessageBoxResult HeadlessWindowSystem::ShowMessageBox(const std::string& text,
                                                      const std::string& caption,
                                                      MessageBoxButtons buttons) {
  boxes.push_back({text, caption, buttons});
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  MessageBoxResult answer = MessageBoxResult::Ok;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (buttons == MessageBoxButtons::Ok) answer = MessageBoxResult::Ok;
  return answer;
}

bool HeadlessWindowSystem::IsKeyDown(int virtualKey) const {
  return std::find(keysDown.begin(), keysDown.end(), virtualKey) != keysDown.end();
}

bool HeadlessWindowSystem::IsKeyToggled(int virtualKey) const {
  return std::find(keysToggled.begin(), keysToggled.end(), virtualKey) != keysToggled.end();
}

bool HeadlessWindowSystem::GetCursorPos(int& x, int& y) const {
  x = cursorX;
  y = cursorY;
  return true;
}

void HeadlessWindowSystem::SetCursorPos(int x, int y) {
  if (clipped) {
    x = std::clamp(x, clip.left, std::max(clip.left, clip.right - 1));
    y = std::clamp(y, clip.top, std::max(clip.top, clip.bottom - 1));
  }
  cursorX = x;
  cursorY = y;
}

void HeadlessWindowSystem::ClipCursor(const WindowRect* r) {
  clipped = r != nullptr;
  if (r) {
    clip = *r;
    SetCursorPos(cursorX, cursorY);
  }
}

}  // namespace platform
