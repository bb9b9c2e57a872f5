#pragma once
// The graphics manager: everything 2-D on screen. 256 numbered layers, each
// the root object of one screen's widgets, one of them current (shown,
// updated, fed with input); 256 numbered hover sets, one current; the mouse
// cursor animation; the dragged object; the key table; the mouse position
// and an optional mouse clip. One manager exists in the process.

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/resources/anim_state.h"

class Animation;
class GraphicObject;
class HoverSet;
struct HoverEntry;
class PixelBuffer;
class SoundDriver;
class VideoDriver;

// Key-table bits.
constexpr uint8_t kKeyDown = 0x80;
constexpr uint8_t kKeyPressedSinceAsked = 2;
constexpr uint8_t kKeyToggled = 1;

// Modifier flags of GetModifierFlags (the same bits as the engine events').
constexpr uint32_t kKeysLeftButton = 1;
constexpr uint32_t kKeysRightButton = 2;
constexpr uint32_t kKeysShift = 4;
constexpr uint32_t kKeysControl = 8;
constexpr uint32_t kKeysMiddleButton = 0x10;
constexpr uint32_t kKeysAlt = 0x20;
constexpr uint32_t kKeysCapsLock = 0x40;

// A coordinate of SetMousePosition that keeps the stored one.
constexpr int kKeepCoordinate = INT32_MIN;

class GraphicsManager {
 public:
  static constexpr int kLayerCount = 256;
  static constexpr int kHoverSetCount = 256;

  GraphicsManager();
  virtual ~GraphicsManager();

  GraphicsManager(const GraphicsManager&) = delete;
  GraphicsManager& operator=(const GraphicsManager&) = delete;

  // Makes layer 0 current and reads the screen size from the driver.
  // `window` is the main window's native handle (null headless).
  virtual bool Init(void* window, VideoDriver* driver);
  // Destroys every layer and hover set and releases the cursor.
  virtual void Shutdown();
  // One update: the cursor animation and the current layer's objects.
  virtual void UpdateTree(int elapsedUs, VideoDriver* video, SoundDriver* sound);
  // A main-loop turn without an update.
  virtual void PostUpdate(VideoDriver* video, SoundDriver* sound);
  // Pausing remembers the current layer; resuming selects it again.
  virtual bool TogglePause();
  // Redraws the whole current layer.
  virtual void Draw(PixelBuffer& buffer, const Rect* clip);
  // Redraws the dirty rectangles of the current layer, then the hover set.
  virtual void DrawDirty(PixelBuffer& buffer, const Rect* clip, bool clearBackground);
  // Draws what lies over every layer: the dragged object and the cursor.
  virtual void DrawOverlay(PixelBuffer& buffer, const Rect* clip);

  // Layers; indexes outside 0..255 are ignored (null, false or -1).
  virtual bool AddToCurrentLayer(GraphicObject* object);
  virtual bool AddToLayer(int index, GraphicObject* object);
  virtual void SelectLayer(int index);
  virtual void DeleteLayer(int index);
  virtual void DeleteAllLayers();
  virtual int GetCurrentLayerIndex();
  virtual GraphicObject* GetLayer(int index);
  virtual GraphicObject* GetCurrentLayer();

  // Hover sets; indexes outside 0..255 are ignored.
  virtual bool AddHoverEntry(HoverEntry* entry);
  virtual bool AddHoverEntryTo(int index, HoverEntry* entry);
  virtual void SelectHoverSet(int index);
  virtual void DeleteHoverSet(int index);
  virtual void DeleteAllHoverSets();
  virtual int GetCurrentHoverSetIndex();
  virtual HoverSet* GetHoverSet(int index);
  virtual HoverSet* GetCurrentHoverSet();

  // Routes an engine event to the key table and the objects. Always 0.
  virtual int HandleMessage(int event, int a, int b, int c, int modifiers);
  // Key queries; codes outside 0..255 are never down, toggled or pressed.
  virtual bool IsKeyDown(int vk);
  virtual bool IsKeyToggled(int vk);
  // True once per press: the call clears the latch.
  virtual bool WasKeyPressed(int vk);
  virtual bool IsKeyDownForward(int vk);
  virtual bool WasKeyPressedForward(int vk);
  virtual uint32_t GetModifierFlags();
  virtual void RefreshKeyboard();
  virtual void SetMousePosition(int x, int y);
  // r in client coordinates; null removes the clip.
  virtual void SetMouseClip(const Rect* r);

  static GraphicsManager* GetCurrent();

  uint8_t* KeyTable() { return keyTable; }
  void MoveMouse(int* x, int* y, uint32_t modifiers);
  void RefreshMouse();
  void GetMousePos(Point* out) const { *out = mousePosition; }
  void GetMousePos(int* x, int* y) const {
    *x = mousePosition.x;
    *y = mousePosition.y;
  }
  bool IsMouseClipOn() const { return mouseClipOn != 0; }
  const Rect& GetMouseClip() const { return mouseClip; }

  // The cursor picture; its anchor point is drawn at the mouse position.
  void SetCursorAnimation(SharedRef<Animation> animation);
  // Takes a raw animation as the cursor; null removes the cursor.
  void ResetCursorAnimation(Animation* raw);
  const SharedRef<Animation>& GetCursorAnimation() const { return cursor; }
  Rect* GetCursorRect(Rect* out) const;

  // Drag state.
  void SetDragObject(GraphicObject* object);
  GraphicObject* GetDragObject() const { return dragObject; }
  void GetDragOffset(Point* out) const { *out = dragOffset; }
  void SetDragBounds(const Rect& r) { dragBounds = r; }
  const Rect& GetDragBounds() const { return dragBounds; }
  void GetPressPosition(Point* out) const { *out = pressPosition; }
  void GetReleasePosition(Point* out) const { *out = releasePosition; }

  int32_t GetScreenWidth() const { return screenWidth; }
  int32_t GetScreenHeight() const { return screenHeight; }
  bool IsPaused() const { return paused != 0; }

  // An object that goes away: the drag and layer references to it are
  // dropped (called by the object's destructor).
  void ForgetObject(const GraphicObject* object);

 protected:
  // A new visible, screen-sized layer root; null when it cannot be made.
  GraphicObject* MakeLayerRoot();
  HoverSet* EnsureHoverSet(int index);
  void PressKey(int vk);
  void ReleaseKey(int vk);

  GraphicObject* currentLayer = nullptr;
  GraphicObject* layers[kLayerCount] = {};
  HoverSet* currentHoverSet = nullptr;
  HoverSet* hoverSets[kHoverSetCount] = {};
  Point mousePosition;
  Point pressPosition;
  Point releasePosition;
  int32_t mouseClipOn = 0;
  Rect mouseClip;
  GraphicObject* dragObject = nullptr;
  Point dragOffset;
  Rect dragBounds;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  uint8_t paused = 0;
  int32_t savedLayer = 0;
  uint8_t keyTable[256] = {};
  SharedRef<Animation> cursor;
  AnimState cursorState;
};

extern GraphicsManager* g_graphics_manager;
