#pragma once
// The graphics manager: layers of graphic objects, hover sets, the mouse
// cursor, the dragged object and the key table. This header holds the
// operations the engine application calls once per update, picture and
// event; the layers and widgets are built on it.

class VideoDriver;
class SoundDriver;
class PixelBuffer;
struct Rect;

class GraphicsManager {
 public:
  GraphicsManager();
  virtual ~GraphicsManager();

  GraphicsManager(const GraphicsManager&) = delete;
  GraphicsManager& operator=(const GraphicsManager&) = delete;

  // `window` is the main window's native handle (null headless).
  virtual bool Init(void* window, VideoDriver* driver);
  virtual void Shutdown();
  // One update: the cursor animation and the current layer's objects.
  virtual void UpdateTree(int elapsedUs, VideoDriver* video, SoundDriver* sound);
  // A main-loop turn without an update.
  virtual void PostUpdate(VideoDriver* video, SoundDriver* sound);
  // Redraws the dirty rectangles of the current layer into `buffer`.
  virtual void DrawDirty(PixelBuffer& buffer, const Rect* clip, bool clearBackground);
  // Draws what lies over every layer: the dragged object and the cursor.
  virtual void DrawOverlay(PixelBuffer& buffer, const Rect* clip);
  virtual bool TogglePause();
  // Routes an engine event to the key table and the objects.
  virtual int HandleMessage(int event, int a, int b, int c, int modifiers);

 protected:
  void* window_ = nullptr;
  VideoDriver* videoDriver_ = nullptr;
  bool paused_ = false;
};
