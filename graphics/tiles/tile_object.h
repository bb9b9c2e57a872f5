// TileObject: an animated sprite that lives in one layer of a tile world.
// It keeps a position in the layer's plane, a velocity and a pending move,
// one shared animation with its own playback state, a drawing mode and the
// animation's path. The layer animates it, moves its dirty rectangles and
// draws it with the layer's parallax. Level objects derive from it and
// extend its object-file record through the virtual Write and Read.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/resources/anim_state.h"

class Animation;
class File;
class PixelBuffer;
class TileLayer;

// Bits of TileObject::flags the engine reads.
constexpr uint32_t kTileObjectVisible = 1;
constexpr uint32_t kTileObjectAnimating = 2;

class TileObject {
 public:
  // Size of the path and name fields, and of the path in the record.
  static constexpr int kPathSize = 256;
  // Bytes of the record this class writes; derived records follow it.
  static constexpr int kRecordSize = kPathSize + 8;

  TileObject();
  virtual ~TileObject();

  TileObject(const TileObject&) = delete;
  TileObject& operator=(const TileObject&) = delete;

  // Projects the object and draws the current frame when it has an
  // animation, is visible and has an owner layer to project it with;
  // always clears `dirty`.
  virtual void Draw(PixelBuffer* surface, const Rect* clip, const float* camera, const Rect* viewRect);
  // Steps the animation when it is animating; a frame change marks the
  // object dirty (and keeps doing so until SetFrame or SetAnimation clears
  // the accumulated event bits).
  virtual void Animate(int elapsedUs);
  virtual void MarkDirty();
  // Adds the current frame rectangle on the screen to the dirty list.
  virtual void Invalidate();
  // Open path with "wb" on stream (or a File of its own), Write, close.
  // False when the file does not open or the record was not written whole.
  virtual bool SaveToFile(const char* path, File* stream);
  // The record: the animation path relative to the stream's file, x and y.
  // False when a field could not be written or the path has no relative
  // form that fits.
  virtual bool Write(File* stream);
  // Open path with "rb" on stream (or a File of its own), Read, close.
  virtual bool LoadFromFile(const char* path, File* stream);
  // Reads the record; the path is resolved against the stream's folder and
  // the animation is not loaded. False on a short record or a path that is
  // refused (absolute, or climbing out of the data tree): the path is then
  // left empty.
  virtual bool Read(File* stream);

  void SetName(const char* text);
  void GetAnimation(SharedRef<Animation>* out) const;
  // startFrame -1 with the current animation only clears the event bits;
  // -1 with another animation starts at a random frame.
  void SetAnimation(SharedRef<Animation> animation, int startFrame);
  void SetFrame(int n);
  int GetFrame() const { return animState.GetFrame(); }
  void PlayForward() { animState.Forward(); }
  void PlayBackward() { animState.Backward(); }
  // The owner layer's screen origin plus the position. Without an owner
  // layer the last screen position stays.
  void UpdateScreenPosition(const float* camera, const Rect* viewRect);
  // Marks the object dirty only when a coordinate changes.
  void SetPosition(float newX, float newY);
  float GetX() const { return x; }
  float GetY() const { return y; }
  void SetVelocity(float vx, float vy) {
    velocityX = vx;
    velocityY = vy;
  }
  float GetVelocityX() const { return velocityX; }
  float GetVelocityY() const { return velocityY; }
  void AddVelocity(float dx, float dy) {
    velocityX += dx;
    velocityY += dy;
  }
  // Pending move += velocity, then SetPosition(position + pending move) and
  // the pending move is cleared.
  void ApplyVelocity();
  void SetDrawFlags(uint32_t mode) { drawFlags = mode; }
  uint32_t GetAnimFlags() const { return animFlags; }
  char* GetAnimationPath() { return animationPath; }
  void SetLayer(TileLayer* owner) { layer = owner; }
  TileLayer* GetLayer() const { return layer; }
  bool IsDirty() const { return dirty != 0; }

  // The frame rectangle at the last screen position (right and bottom
  // exclusive); empty without an animation.
  Rect FrameRect() const;

  // Public state: the games read and change these directly. Changing x or
  // y directly does not mark the object dirty (SetPosition does).
  const Rect* clipRect = nullptr;  // not owned; bounds what Invalidate adds
  TileLayer* layer = nullptr;      // not owned
  float screenX = 0.0f;
  float screenY = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float moveX = 0.0f;
  float moveY = 0.0f;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  uint8_t dirty = 0;
  uint32_t animFlags = 0;
  uint32_t drawFlags = 0;
  AnimState animState;
  SharedRef<Animation> animation;
  // Absolute in memory; relative to the object file in the record.
  char animationPath[kPathSize] = {};
  char name[kPathSize] = {};
  // When set, Draw outlines the frame bounds.
  uint8_t debugFrame = 0;
  int32_t type = 0;
  uint32_t flags = kTileObjectVisible | kTileObjectAnimating;
  int32_t linkId = 0;
};
