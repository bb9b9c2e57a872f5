// GraphicObject: the on-screen element of the 2-D toolkit and the base of
// every widget. Objects form trees: a parent owns its children, the first
// child is the topmost. Drawing walks each child list back to front, input
// front to back with children asked before their parent. Every visible
// change puts its screen area into the dirty-rectangle list, so a picture
// redraws only what changed.
#pragma once

#include <cstdint>

#include "core/geometry.h"

class PixelBuffer;
class VideoDriver;
class SoundDriver;

// Style bits read by this class and the widgets.
constexpr uint32_t kStyleAlignVerticalMask = 3;     // 2 bottom, 3 middle, else top
constexpr uint32_t kStyleAlignHorizontalMask = 12;  // 8 right, 12 centre, else left
constexpr uint32_t kStylePressedTextShift = 0x80;   // pressed look moves the text by (1, 1)
constexpr uint32_t kStyleClipToSelf = 0x20000;
constexpr uint32_t kStyleNoAnimationStep = 0x40000;
constexpr uint32_t kStyleNoFontStep = 0x80000;
constexpr uint32_t kStyleWordWrap = 0x200000;
constexpr uint32_t kStyleModal = 0x2000000;
constexpr uint32_t kStyleNoClear = 0x8000000;
constexpr uint32_t kStyleOwnerOnly = 0x10000000;

// Behaviour bits (drag and drop).
constexpr uint32_t kBehaviourDragInParent = 1;
constexpr uint32_t kBehaviourDragOverLayer = 2;
constexpr uint32_t kBehaviourAcceptsDrops = 4;
constexpr uint32_t kBehaviourDrawWhileDragged = 8;
constexpr uint32_t kBehaviourHideWhileDragged = 16;

// State bits.
constexpr uint32_t kStateVisible = 1;
constexpr uint32_t kStateDisabled = 2;
constexpr uint32_t kStateActive = 4;
constexpr uint32_t kStateHighlighted = 8;
constexpr uint32_t kStateHovered = 16;
constexpr uint32_t kStatePressed = 32;
constexpr uint32_t kStateKeyClick = 64;
constexpr uint32_t kStateTakesMouse = 128;
constexpr uint32_t kStateTakesKeys = 256;
constexpr uint32_t kStateLeftHeld = 0x1000;

// Notify bits.
constexpr uint32_t kNotifyClicked = 1;
constexpr uint32_t kNotifyChanged = 2;
constexpr uint32_t kNotifyActivated = 16;
constexpr uint32_t kNotifyHighlighted = 32;
constexpr uint32_t kNotifyHighlightEnded = 64;
constexpr uint32_t kNotifyDeactivated = 128;
constexpr uint32_t kNotifyDragStarted = 0x100;
constexpr uint32_t kNotifyDropRejected = 0x200;
constexpr uint32_t kNotifyMoved = 0x400;
constexpr uint32_t kNotifyMovieFinished = 0x800;
constexpr uint32_t kNotifyChangedExtra = 0x10000;
constexpr uint32_t kNotifyClickedExtra = 0x20000;
constexpr uint32_t kNotifyClickSound = 0x1000000;
constexpr uint32_t kNotifyRollOverSound = 0x2000000;
constexpr uint32_t kNotifyActivateSound = 0x4000000;
constexpr uint32_t kNotifyChangeSound = 0x8000000;

// The centring code of SetObjectRect's left and top.
constexpr int32_t kCentreCode = INT32_MIN;

class GraphicObject {
 public:
  GraphicObject();
  // Destroys the children first, then unlinks the object. Any reference the
  // dirty list, the graphics manager (drag) or a hover set holds to it is
  // dropped, so nothing points at a dead object afterwards.
  virtual ~GraphicObject();

  GraphicObject(const GraphicObject&) = delete;
  GraphicObject& operator=(const GraphicObject&) = delete;

  // The overridable operations, in the order widgets extend them.
  virtual void DrawDragImage(PixelBuffer* buffer, const Rect* clip);
  // Draws the object itself. area = screenRect within the clip (never
  // empty); clip = screenClientRect within the clip.
  virtual void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip);
  // Next sibling first, then this object, then its first child.
  virtual void UpdateTree(int elapsedUs, VideoDriver* video, SoundDriver* sound);
  virtual void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound);
  virtual void PostUpdateTree(VideoDriver* video, SoundDriver* sound);
  virtual void PostUpdate(VideoDriver* video, SoundDriver* sound);
  virtual void Activate();
  virtual bool RouteLButtonDown(int x, int y, uint32_t keys);
  virtual void Reparent(int x, int y, GraphicObject* newParent);
  virtual void OnDropRejected(int x, int y);
  // A null pos or size keeps the current one.
  virtual void SetRect(const Point* pos, const Size* size, bool resetClient, bool resetHandle);
  virtual void ResetClientRect();
  virtual bool HitTest(int x, int y);
  virtual void NotifyClicked();
  virtual void NotifyHighlighted();
  virtual void NotifyChanged();
  virtual bool OnKeyDown(int vk, int repeat, uint32_t keys);
  virtual bool OnKeyUp(int vk, uint32_t keys);
  virtual bool OnChar(int ch, int repeat, uint32_t keys);
  virtual bool OnMouseMove(int x, int y, uint32_t keys);
  virtual bool OnMouseWheel(int delta, uint32_t keys);
  virtual bool OnLButtonDown(int x, int y, uint32_t keys);
  virtual bool OnLButtonUp(int x, int y, uint32_t keys);
  virtual bool OnLButtonDblClk(int x, int y, uint32_t keys);
  virtual bool OnRButtonDown(int x, int y, uint32_t keys);
  virtual bool OnRButtonUp(int x, int y, uint32_t keys);
  virtual bool OnRButtonDblClk(int x, int y, uint32_t keys);
  virtual bool OnMButtonDown(int x, int y, uint32_t keys);
  virtual bool OnMButtonUp(int x, int y, uint32_t keys);
  virtual bool OnMButtonDblClk(int x, int y, uint32_t keys);
  virtual void Reserved31(int unused);

  // Words. Every change that shows redraws the object.
  uint32_t GetStyle() const { return style; }
  void SetStyle(uint32_t bits);
  void AddStyle(uint32_t bits) { SetStyle(style | bits); }
  void RemoveStyle(uint32_t bits) { SetStyle(style & ~bits); }
  uint32_t GetBehaviour() const { return behaviour; }
  void SetBehaviour(uint32_t bits);
  void AddBehaviour(uint32_t bits) { SetBehaviour(behaviour | bits); }
  uint32_t GetState() const { return state; }
  void SetState(uint32_t bits);
  void AddState(uint32_t bits);
  void RemoveState(uint32_t bits);
  // RemoveState on this object, every later sibling and all descendants.
  void RemoveStateTree(uint32_t bits);
  bool IsVisible() const { return (state & kStateVisible) != 0; }
  uint32_t GetNotify() const { return notify; }
  uint32_t TakeNotify(uint32_t mask);
  uint32_t GetEvents() const { return events; }
  uint32_t TakeEvents(uint32_t mask);

  // Geometry; every rectangle is right and bottom exclusive.
  void SetObjectRect(const Rect& r, bool resetClient, bool resetHandle);
  void MoveTo(int x, int y, bool resetClient, bool resetHandle);
  void MoveBy(int dx, int dy);
  void SetClientRect(const Rect& r);
  void SetHandleRect(const Rect& r) { handleRect = r; }
  const Rect& GetRect() const { return rect; }
  Point GetRectBottomRight() const { return Point{rect.right, rect.bottom}; }
  int32_t Width() const { return rect.Width(); }
  int32_t Height() const { return rect.Height(); }
  const Rect& GetScreenRect() const { return screenRect; }
  const Rect& GetClientRect() const { return clientRect; }
  const Rect& GetScreenClientRect() const { return screenClientRect; }
  const Rect& GetHandleRect() const { return handleRect; }
  const Rect& GetScreenHandleRect() const { return screenHandleRect; }
  const Rect& GetClipRect() const { return clipRect; }
  void SetClipRect(const Rect& r) { clipRect = r; }
  void RecalcRects();
  void PlaceAt(const Point& origin);
  void PlaceScreenRectsAt(const Point& topLeft);
  void RecalcUpward();
  void RecalcTree();
  void InvalidateTree();
  void InvalidateRects();
  // The object marks its own area dirty (clear unless the no-clear style,
  // owner-only with the owner-only style).
  void MarkDirty();

  int32_t GetDragInset() const { return dragInset; }
  void SetDragInset(int32_t n) { dragInset = n; }
  int32_t GetDragFrameMode() const { return dragFrameMode; }
  void SetDragFrameMode(int32_t mode) { dragFrameMode = mode; }
  Colour GetDragFrameColour() const { return dragFrameColour; }
  void SetDragFrameColour(Colour c) { dragFrameColour = c; }

  // Tree.
  bool AddChild(GraphicObject* child);
  void Unlink();
  GraphicObject* FindObjectAt(int x, int y, GraphicObject* exclude, uint32_t styleMask,
                              uint32_t behaviourMask);
  GraphicObject* GetParent() const { return parent; }
  GraphicObject* GetFirstChild() const { return firstChild; }
  GraphicObject* GetNext() const { return next; }
  GraphicObject* GetPrevious() const { return previous; }
  GraphicObject* GetRoot();
  bool IsInTreeOf(const GraphicObject* root) const;

  // Drawing; the clip is in screen coordinates.
  void DrawTree(PixelBuffer* buffer, const Rect* clip);
  void DrawSiblings(PixelBuffer* buffer, const Rect* clip);
  void DrawFromOwner(PixelBuffer* buffer, const Rect* clip);
  void DrawDirty(PixelBuffer* buffer, const Rect* clip, bool clearBackground);

  // Event routes, run on a layer root.
  bool RouteKeyDownToActive(int vk, int repeat, uint32_t keys);
  bool RouteKeyDown(int vk, int repeat, uint32_t keys);
  bool RouteKeyUpToActive(int vk, uint32_t keys);
  bool RouteKeyUp(int vk, uint32_t keys);
  bool RouteCharToActive(int ch, int repeat, uint32_t keys);
  bool RouteChar(int ch, int repeat, uint32_t keys);
  bool RouteMouseMove(int x, int y, uint32_t keys);
  bool RouteMouseWheel(int delta, uint32_t keys);
  bool RouteLButtonUp(int x, int y, uint32_t keys);
  bool RouteLButtonDblClk(int x, int y, uint32_t keys);
  bool RouteRButtonDown(int x, int y, uint32_t keys);
  bool RouteRButtonUp(int x, int y, uint32_t keys);
  bool RouteRButtonDblClk(int x, int y, uint32_t keys);
  bool RouteMButtonDown(int x, int y, uint32_t keys);
  bool RouteMButtonUp(int x, int y, uint32_t keys);
  bool RouteMButtonDblClk(int x, int y, uint32_t keys);

 protected:
  uint32_t style = 0;
  uint32_t behaviour = 0;
  uint32_t state = 0;
  uint32_t notify = 0;
  uint32_t events = 0;
  Rect rect;
  Rect screenRect;
  Rect clipRect;
  Rect clientRect;
  Rect screenClientRect;
  Rect handleRect;
  Rect screenHandleRect;
  int32_t dragInset = 2;
  int32_t dragFrameMode = 8;
  Colour dragFrameColour{192, 192, 192, 255};
  GraphicObject* parent = nullptr;
  GraphicObject* firstChild = nullptr;
  GraphicObject* next = nullptr;
  GraphicObject* previous = nullptr;

 private:
  template <class Gate, class Handler>
  static bool Walk(GraphicObject* first, const Gate& gate, const Handler& handler);
  void MoveWithinParent();
};

// Adds two coordinates with 32-bit wrap-around: the size and centring codes
// (-1, 0x80000000) rely on it, and signed overflow must not be undefined.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
