#include "graphics/ui/win32_graphics_manager.h"

#include "platform/window/window.h"

namespace {

// Keys whose toggle state the system keeps; the others keep the table's.
bool IsLockKey(int vk) {
  return vk == platform::vk::kCapital || vk == platform::vk::kNumLock ||
         vk == platform::vk::kScroll;
}

}  // namespace

Win32GraphicsManager::Win32GraphicsManager() = default;
Win32GraphicsManager::~Win32GraphicsManager() = default;

bool Win32GraphicsManager::Init(void* handle, VideoDriver* driver) {
  if (!GraphicsManager::Init(handle, driver)) return false;
  window = handle;
  RefreshKeyboard();
  return true;
}

bool Win32GraphicsManager::IsKeyToggled(int vk) {
  if (vk < 0 || vk >= 256) return false;
  if (IsLockKey(vk)) {
    if (platform::WindowSystem* ws = platform::GetWindowSystem()) return ws->IsKeyToggled(vk);
  }
  return GraphicsManager::IsKeyToggled(vk);
}

void Win32GraphicsManager::RefreshKeyboard() {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (!ws) return;
  // Like a fresh keyboard state: down and toggled bits only, so no press is
  // reported for a key that was already held.
  for (int vk = 0; vk < 256; ++vk) {
    uint8_t entry = ws->IsKeyDown(vk) ? kKeyDown : 0;
    const bool toggled = IsLockKey(vk) ? ws->IsKeyToggled(vk) : (keyTable[vk] & kKeyToggled) != 0;
    if (toggled) entry |= kKeyToggled;
    keyTable[vk] = entry;
  }
}

void Win32GraphicsManager::SetMousePosition(int x, int y) {
  // The stored position (with the keep codes resolved and the clip applied)
  // is where the system pointer goes.
  GraphicsManager::SetMousePosition(x, y);
  if (platform::WindowSystem* ws = platform::GetWindowSystem()) {
    ws->SetCursorPos(mousePosition.x, mousePosition.y);
  }
}

void Win32GraphicsManager::SetMouseClip(const Rect* r) {
  if (platform::WindowSystem* ws = platform::GetWindowSystem()) {
    if (r) {
      platform::WindowRect w{r->left, r->top, r->right, r->bottom};
      ws->ClipCursor(&w);
    } else {
      ws->ClipCursor(nullptr);
    }
  }
  GraphicsManager::SetMouseClip(r);
}
