#include "graphics/ui/graphics_manager.h"

GraphicsManager::GraphicsManager() = default;
GraphicsManager::~GraphicsManager() = default;

bool GraphicsManager::Init(void* window, VideoDriver* driver) {
  window_ = window;
  videoDriver_ = driver;
  return true;
}

void GraphicsManager::Shutdown() { videoDriver_ = nullptr; }
void GraphicsManager::UpdateTree(int, VideoDriver*, SoundDriver*) {}
void GraphicsManager::PostUpdate(VideoDriver*, SoundDriver*) {}
void GraphicsManager::DrawDirty(PixelBuffer&, const Rect*, bool) {}
void GraphicsManager::DrawOverlay(PixelBuffer&, const Rect*) {}

bool GraphicsManager::TogglePause() {
  paused_ = !paused_;
  return paused_;
}

int GraphicsManager::HandleMessage(int, int, int, int, int) { return 0; }
