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

}  // namespace platform
