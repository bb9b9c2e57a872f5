#pragma once
// The graphics manager on the platform's window layer: the key table starts
// from (and can be refilled from) the keyboard state, lock keys report the
// system's toggle state, and moving or confining the mouse moves or confines
// the system pointer too.

#include "graphics/ui/graphics_manager.h"

class Win32GraphicsManager : public GraphicsManager {
 public:
  Win32GraphicsManager();
  ~Win32GraphicsManager() override;

  bool Init(void* window, VideoDriver* driver) override;
  bool IsKeyToggled(int vk) override;
  void RefreshKeyboard() override;
  void SetMousePosition(int x, int y) override;
  void SetMouseClip(const Rect* r) override;

  void* GetWindow() const { return window; }

 protected:
  void* window = nullptr;  // the main window's handle, null until Init
};
