// The 3D obstacles of the Drive street: the box, the pipe, the ramp, the
// pothole and the cracks. They are models in the world's model list (box,
// pipe, ramp) or its ground list (potholes, cracks); the model of a type is
// one LodModel shared by every obstacle of that type and owned by the
// world's type table, never by the obstacle.
#pragma once

#include "core/geometry.h"
#include "game/games3d/drive/drive_sprite.h"

class LodModel;

class DriveModelObstacle : public DriveObject {
 public:
  DriveModelObstacle() = default;
  // Leaves the model alone: the world's type table owns it.
  ~DriveModelObstacle() override;

  // Nothing is drawn in the sprite pass; only AfterDraw.
  void Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) override;
  // The model at the obstacle's position; true without a model (the
  // obstacle still collides with its box).
  bool Render(VideoDriver* driver) override;
  // Box, tolerance and collision kind of an obstacle type.
  void SetupForType(int type) override;

  void SetModel(LodModel* m) { model = m; }
  LodModel* GetModel() const { return model; }

  // The model's world matrix: identity but for the translation, which is
  // the position at every render.
  Matrix4 placement;
  LodModel* model = nullptr;
};
