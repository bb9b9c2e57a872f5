// The window layer without a display. Kept apart from the shared parts of
// the layer so that the program, which uses the SDL form, links none of it.
#include <algorithm>
#include <cstdio>

#include "platform/window/headless_window.h"

namespace platform {

// Without a display there is no other window to hand over to.
bool HeadlessWindowSystem::RaiseRunningInstance(const std::string&) { return false; }

bool HeadlessWindowSystem::CreateMainWindow(const std::string& name, Procedure procedure) {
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

bool HeadlessWindowSystem::WaitMessage(std::int64_t) { return !queue.empty(); }

MessageBoxResult HeadlessWindowSystem::ShowMessageBox(const std::string& text,
                                                      const std::string& caption,
                                                      MessageBoxButtons buttons) {
  (void)buttons;
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  return MessageBoxResult::Ok;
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
