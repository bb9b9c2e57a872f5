/*
 * Steps a sprite's animation once per update and draws the current frame where the object's
 * position projects. Draw leaves the work to DrawProjected and calls AfterDraw only when that drew
 * something.
 */
#include "game/games3d/sprite_object.h"

#include "game/games3d/world3d.h"

SpriteObject::~SpriteObject() = default;

void SpriteObject::Update(World3D*) { StepAnimation(); }

void SpriteObject::StepAnimation() {
  if (animation) animState.Step(kStepUs, animation.Get(), &notify);
}

void SpriteObject::SetAnimation(const SharedRef<Animation>& a) {
  animation = a;
  animState.SetFrame(0);
}

bool SpriteObject::DrawProjected(const Matrix4* viewProjection, PixelBuffer* target,
                                 const Rect* clip, float factor) {
  if (!animation) return false;
  int p[2] = {0, 0};
  float scale = 0.0f;
  if (!ProjectToScreen(&position, viewProjection, p, &scale)) return false;
  const float s = scale * size * factor;
  // Negated so that a NaN scale is turned away as well.
  if (!(s > 0.0f)) return false;
  const int frame = animState.GetFrame();
  // At size 2.25 and factor 1, a projected scale of 0.444 gives 0.999 and takes the unscaled path.
  if (s >= 0.995f && s <= 1.005f) {
    animation->DrawFrame(frame, p[0], p[1], target, clip);
  } else {
    animation->DrawFrameScaled(frame, p[0], p[1], target, s, clip);
  }
  return true;
}

void SpriteObject::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  if (!DrawProjected(viewProjection, target, clip, 1.0f)) return;
  AfterDraw(viewProjection, target, clip);
}
