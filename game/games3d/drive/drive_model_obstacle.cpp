/*
 * Gives the street's 3D obstacles their collision boxes and draws their models. Setup picks box,
 * tolerance and collision kind by type, while the world hands in the model separately, so an
 * obstacle without a model still has its box. The model is placed at render time from the current
 * position.
 */
#include "game/games3d/drive/drive_model_obstacle.h"

#include "graphics/scene3d/lod_model.h"

DriveModelObstacle::~DriveModelObstacle() = default;

void DriveModelObstacle::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  AfterDraw(viewProjection, target, clip);
}

bool DriveModelObstacle::Render(VideoDriver* driver) {
  if (!model) return true;
  // The model is shared, so the place must come from this obstacle's own matrix, whose translation
  // row is refreshed before the draw.
  float* t = placement.Row(3);
  t[0] = position.x;
  t[1] = position.y;
  t[2] = position.z;
  return model->RenderAt(driver, &placement);
}

void DriveModelObstacle::SetupForType(int t) {
  boxMin = Vec3(-0.125f, 0.0f, 0.0f);
  boxMax = Vec3(0.125f, 0.5f, 0.25f);
  collisionKind = kCollideSolid;
  switch (t) {
    case drive::kBoxModel:
      boxMin = Vec3(-0.65625f, 0.0f, 0.0f);
      boxMax = Vec3(0.65625f, 0.625f, 1.75f);
      tolerance = 0.0625f;
      collisionKind = kCollideSolidTop;
      break;
    case drive::kPothole:
      // Potholes and cracks are a hair high, so a car box that starts at
      // the road surface overlaps them.
      boxMin = Vec3(-0.78125f, 0.0f, -0.375f);
      boxMax = Vec3(0.78125f, 0.0078125f, 0.5f);
      collisionKind = kCollideHazard;
      break;
    case drive::kRamp:
      boxMin = Vec3(-0.6875f, 0.0f, 0.0f);
      boxMax = Vec3(0.6875f, 0.4375f, 1.75f);
      collisionKind = kCollideRamp;
      break;
    case drive::kPipe:
      boxMin = Vec3(-0.5f, 0.0f, 0.0f);
      boxMax = Vec3(0.5f, 0.75f, 1.625f);
      tolerance = 0.15625f;
      collisionKind = kCollideSolidTop;
      break;
    // The level generator centres a crack at x -2.5 or 2.5, so this box covers 0.5 to 4.5 on one
    // side of the middle.
    case drive::kCrackLeft:
    case drive::kCrackRight:
      boxMin = Vec3(-2.0f, 0.0f, -0.3125f);
      boxMax = Vec3(2.0f, 0.0078125f, 0.3125f);
      collisionKind = kCollideHazard;
      break;
    default:
      break;
  }
}
