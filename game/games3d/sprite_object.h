// The animated billboard the Air and Drive sprites share: a game object
// drawn in the world's sprite pass as the current frame of an animation at
// the projected position of the object, scaled by distance. AirSprite and
// DriveSprite derive from it with these fields in this order, and so do
// the actors and drops built on them.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/games3d/game_object.h"
#include "graphics/resources/anim_state.h"
#include "graphics/resources/animation.h"

class SpriteObject : public GameObject {
 public:
  // One update of animation time.
  static constexpr uint32_t kStepUs = 33333;
  // The animation events that end a state: last frame, wrapped, finished.
  static constexpr uint32_t kAnimEndMask = kAnimLastFrame | kAnimWrapped | kAnimFinished;
  static constexpr float kDefaultSize = 2.25f;

  SpriteObject() = default;
  ~SpriteObject() override;

  // Steps the animation (StepAnimation).
  void Update(World3D* world) override;
  // The shared sprite draw: nothing without an animation or when the
  // position does not project; the frame unscaled when projected scale x
  // size lies within 0.995..1.005, else scaled; then AfterDraw.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;

  // Advances the current animation by one update and ORs its events into
  // the notify word; nothing without an animation. The falcons call it on
  // the object they carry, which is in no world list yet.
  void StepAnimation();
  // Makes a the current animation from frame 0 (the state's time and
  // direction carry on).
  void SetAnimation(const SharedRef<Animation>& a);
  bool AnimationEnded() const { return (notify & kAnimEndMask) != 0; }

  // Scale of the sprite at depth 1, multiplied with the projection scale.
  float size = kDefaultSize;
  // Animation events ORed in by every step; the owners clear it.
  uint32_t notify = 0;
  AnimState animState;
  // The current animation; empty draws nothing.
  SharedRef<Animation> animation;

 protected:
  // The draw's middle part, for sprites whose scale has a factor of their
  // own (the drops shrink with height): projects, scales by projected scale
  // x size x factor and draws the current frame. False (nothing drawn) when
  // there is no animation, the point does not project or the scale is not
  // above 0.
  bool DrawProjected(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip,
                     float factor);
};
