/*
 * Keeps the process's window system and implements the parts of WindowSystem that need no display:
 * posting a quit, handing messages to the procedure, default handling, and tracking the area that
 * awaits a repaint. Default handling can feed a message back through DispatchMessage, so the
 * procedure sees a system close as an ordinary close.
 */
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

bool WindowSystem::GetUpdateRect(WindowRect& out) const {
  if (!hasUpdate_) return false;
  out = update_;
  return true;
}

void WindowSystem::InvalidateRect(const WindowRect& r) {
  if (!hasUpdate_) {
    update_ = r;
  } else {
    // Grows the stored rectangle to the bounding box of both: 0..10 joined with 20..30 becomes
    // 0..30, gap included.
    update_.left = std::min(update_.left, r.left);
    update_.top = std::min(update_.top, r.top);
    update_.right = std::max(update_.right, r.right);
    update_.bottom = std::max(update_.bottom, r.bottom);
  }
  hasUpdate_ = true;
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
        // Goes through the procedure rather than straight to DestroyWindow, so the procedure can
        // still refuse the close.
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

}  // namespace platform
