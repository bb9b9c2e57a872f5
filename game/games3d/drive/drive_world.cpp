#include "game/games3d/drive/drive_world.h"

#include <algorithm>
#include <new>

#include "core/random.h"
#include "game/games3d/drive/drive_burst_object.h"
#include "game/games3d/drive/drive_car.h"
#include "game/games3d/drive/drive_falcon.h"
#include "game/games3d/drive/drive_hazards.h"
#include "game/games3d/drive/drive_model_obstacle.h"
#include "game/games3d/drive/drive_sprite.h"
#include "game/games3d/fruit.h"
#include "game/shell/screen.h"
#include "graphics/resources/animation.h"
#include "graphics/scene3d/material.h"
#include "graphics/scene3d/world_object.h"
#include "graphics/video/video_driver.h"

namespace {

constexpr ObjectTypeEntry kNoRow{nullptr, kTypeNothing, 0, nullptr};
constexpr ObjectTypeEntry Row(const char* name, int32_t kind) { return {name, kind, 0, nullptr}; }
constexpr ObjectTypeEntry Empty(int32_t kind) { return {nullptr, kind, 0, nullptr}; }

}  // namespace

const ObjectTypeEntry DriveWorld::kTypeTable[kTypeCount] = {
    kNoRow,
    Row("Ground_1.qwi", kTypeGroundImage),
    Row("Ground_2.qwi", kTypeGroundImage),
    Empty(kTypeGroundImage), Empty(kTypeGroundImage), Empty(kTypeGroundImage),  // 3-5
    Empty(kTypeGroundImage), Empty(kTypeGroundImage), Empty(kTypeGroundImage),  // 6-8
    Empty(kTypeGroundImage), Empty(kTypeGroundImage),                           // 9-10
    Empty(kTypeModelAlt), Empty(kTypeModelAlt), Empty(kTypeModelAlt),           // 11-13
    Empty(kTypeModelAlt), Empty(kTypeModelAlt),                                 // 14-15
    Row("Drive_Build1.3dm", kTypeModel),
    Row("Drive_Build2.3dm", kTypeModel),
    Row("Drive_Build3.3dm", kTypeModel),
    Row("Drive_Build4.3dm", kTypeModel),
    Row("Drive_Build5.3dm", kTypeModel),
    Row("Drive_Build8.3dm", kTypeModel),
    Row("Drive_Build6.3dm", kTypeModel),
    Row("Drive_Build7.3dm", kTypeModel),
    Row("Drive_House.3dm", kTypeModel),
    Empty(kTypeModelAlt), Empty(kTypeModelAlt), Empty(kTypeModelAlt), Empty(kTypeModelAlt),  // 25-28
    Empty(kTypeModelAlt), Empty(kTypeModelAlt), Empty(kTypeModelAlt),                        // 29-31
    Row("Rand Pigeon", kTypeSprite),
    Row("Pigeon 1", kTypeSprite),
    Row("Pigeon 2", kTypeSprite),
    Row("Pigeon 3", kTypeSprite),
    Row("Takeout 1", kTypeSprite),
    Row("Box 2", kTypeSprite),
    Row("Cone", kTypeSprite),
    Row("Coffee", kTypeSprite),
    Row("Light Pole L", kTypeSprite),
    Row("Light Pole R", kTypeSprite),
    Row("Trash Bin", kTypeSprite),
    Row("Mail Box L", kTypeSprite),
    Row("Mail Box R", kTypeSprite),
    Row("Tree 1 (2D)", kTypeSprite),
    Row("Tree 2 (2D)", kTypeSprite),
    Row("Tree 3 (2D)", kTypeSprite),
    Row("Red Flower", kTypeSprite),
    Row("Blue Flower", kTypeSprite),
    Row("Turbo Boost", kTypeSprite),
    Row("Apple", kTypeSprite),
    Row("Banana", kTypeSprite),
    Row("Cherry", kTypeSprite),
    Row("Grapes", kTypeSprite),
    Row("Strawberry", kTypeSprite),
    Row("Watermelon", kTypeSprite),
    Empty(kTypeSprite), Empty(kTypeSprite), Empty(kTypeSprite), Empty(kTypeSprite),  // 57-60
    Row("drive_box.3dm", kTypeModelAlt),
    Row("drive_crack.3dm", kTypeModelAlt),
    Row("drive_pothole.3dm", kTypeModelAlt),
    Row("drive_ramp.3dm", kTypeModelAlt),
    Row("drive_pipe.3dm", kTypeModelAlt),
    Row("drive_crack.3dm", kTypeModelAlt),
    Row("drive_crack_r.3dm", kTypeModelAlt),
    Empty(kTypeModelAlt), Empty(kTypeModelAlt), Empty(kTypeModelAlt),  // 68-70
    Row("Blue Balloon", kTypeDrop),
    Row("Green Balloon", kTypeDrop),
    Row("Orange Balloon", kTypeDrop),
    Row("Pink Balloon", kTypeDrop),
    Row("Purple Balloon", kTypeDrop),
    Row("Yellow Balloon", kTypeDrop),
    Row("Oilcan", kTypeDrop),
    Row("Paint", kTypeDrop),
    Row("Rock", kTypeDrop),
    Empty(kTypeSprite), Empty(kTypeSprite), Empty(kTypeSprite),  // 80-82
    Empty(kTypeSprite), Empty(kTypeSprite), Empty(kTypeSprite),  // 83-85
    Row("Baseball", kTypeSprite),
    Row("Gum", kTypeSprite),
    Empty(kTypeSprite), Empty(kTypeSprite), Empty(kTypeSprite),  // 88-90
};

namespace {

// A z in the row (or at a fraction beyond it), in world units.
float RowZ(double row, double fraction) { return static_cast<float>((row + fraction) * DriveWorld::kCellDepth); }

// One pre-lit part of a road cell: every vertex white, no specular light.
MeshPart* NewLitPart(Material* material, int vertexCount, int triangleCount) {
  auto* part = new (std::nothrow) MeshPart;
  if (!part) return nullptr;
  part->SetMaterial(material);
  part->AllocateVertices(vertexCount);
  part->AllocateTriangles(triangleCount);
  if (part->GetVertexCount() != vertexCount || part->GetTriangleCount() != triangleCount) {
    delete part;
    return nullptr;
  }
  return part;
}

Vertex3D LitVertex(float x, float y, float z, float u, float v) {
  Vertex3D vertex;
  vertex.SetPosition(x, y, z);
  vertex.SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
  vertex.SetSpecular(0.0f, 0.0f, 0.0f, 1.0f);
  vertex.SetUV(u, v);
  return vertex;
}

// A strip from x0 to x1 over the cell's depth: two triangles.
MeshPart* NewStrip(Material* material, float x0, float x1, float d, float u0, float u1, float v0,
                   float v1) {
  MeshPart* part = NewLitPart(material, 4, 2);
  if (!part) return nullptr;
  part->SetVertex(0, LitVertex(x0, 0.0f, -d / 2.0f, u0, v0));
  part->SetVertex(1, LitVertex(x0, 0.0f, d / 2.0f, u0, v1));
  part->SetVertex(2, LitVertex(x1, 0.0f, -d / 2.0f, u1, v0));
  part->SetVertex(3, LitVertex(x1, 0.0f, d / 2.0f, u1, v1));
  part->SetTriangle(0, 0, 1, 2);
  part->SetTriangle(1, 2, 1, 3);
  return part;
}

}  // namespace

DriveWorld::DriveWorld() {
  groundDirectory = kGroundDirectory;
  modelDirectory = kModelDirectory;
  minX = -kRoadEdge;
  maxX = kRoadEdge;
  SetTypeTable(kTypeTable, kTypeCount);
}

DriveWorld::~DriveWorld() {
  // Every list goes before the type table, whose models the obstacles
  // point at, and before the actors.
  spriteList.ClearAndDelete();
  modelList.ClearAndDelete();
  groundList.ClearAndDelete();
  cells.Release();
  DeleteTypeObjects();
  sky.Release();
  falcon.Release();
  car.Release();
}

// --------------------------------------------------------------- picture

void DriveWorld::SkyOrigin(int* x, int* y) const {
  // The camera's offsets are bounded (the car's offset by +-10, the shake
  // by a few hundredths), so both stay far inside the int range.
  const float* t = camera.Row(3);
  *y = static_cast<int>((0.375f - t[1]) * 8.5f - 42.0f);
  *x = std::max(-80, std::min(static_cast<int>(t[0] * 6.5f - 40.0f), 0));
}

void DriveWorld::DrawBackground(PixelBuffer* target) {
  if (!sky) return;
  int x0 = 0, y0 = 0;
  SkyOrigin(&x0, &y0);
  // No clip: the sky covers the whole view and may reach under the HUD.
  sky->DrawFrame(0, x0, y0, target, nullptr);
}

void DriveWorld::Draw3D(VideoDriver* driver) {
  if (cells && driver && cellDepth > 0.0f) {
    const float z = car ? car->position.z : 0.0f;
    // Held in float first: beyond these bounds the window no longer
    // changes, and a tiny cell depth would overflow the row number.
    const float bound = static_cast<float>(rows) + 16.0f;
    const float rowUnder = std::max(-16.0f, std::min((z - 0.25f) / cellDepth, bound));
    const int r = static_cast<int>(rowUnder);
    // The car's grid row and the six rows ahead of it.
    const int last = std::min(rows - r, rows) - 1;
    const int first = std::max(rows - r - 7, 0);
    driver->EnableZBuffer(false);
    DrawGround(driver, last, first, 1, columns - 2);
    driver->EnableZBuffer(true);
    DrawGround(driver, last, first, 0, 0);
    DrawGround(driver, last, first, columns - 1, columns - 1);
    driver->EnableZBuffer(false);
  }
  World3D::Draw3D(driver);
}

void DriveWorld::DrawScene(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) {
  World3D::DrawScene(driver, info, target);
  if (!driver || !target || !IsBackLocked()) return;
  const Matrix4 m = ViewProjection(driver);
  const Rect clip = kViewClip;
  // The car last, over the falcon.
  if (falcon) falcon->Draw(&m, target, &clip);
  if (car) car->Draw(&m, target, &clip);
}

// ---------------------------------------------------------------- update

void DriveWorld::Update() {
  World3D::Update();
  if (car) {
    car->Update(this);
    const Vec3 p = car->position;
    const float cx = std::max(-kCameraReach, std::min(p.x, kCameraReach));
    camera.SetIdentity();
    float* t = camera.Row(3);
    t[0] = -kCameraFollow * cx;
    t[1] = -kCameraHeight;
    t[2] = kCameraBack - p.z;
    if (const int n = car->StepShake(); n != 0) ShakeCamera(n);
    farLimit = p.z + kDrawAhead;
    nearLimit = p.z - kDrawBehind;
  }
  if (falcon) falcon->Update(this);
}

// ----------------------------------------------------------------- actors

void DriveWorld::CreateActors() {
  EnsureMaterialLibrary();
  sky = LoadPicture(kSkyFile);
  car.Reset(new DriveCar);
  car->SetupForType(level);
  falcon.Reset(new DriveFalcon);
  falcon->SetupForType(level);
  AssignCellObjects();
}

GameObject* DriveWorld::CreateObject(int t) {
  GameObject* object;
  if (t >= drive::kRandomPigeon && t <= drive::kPigeon3) {
    object = new DrivePigeon;
  } else if (t == drive::kBoxModel || (t >= drive::kPothole && t <= drive::kCrackRight)) {
    auto* obstacle = new DriveModelObstacle;
    // One model a type, owned by the type table; null when its file is
    // missing (the obstacle then draws nothing but still collides).
    obstacle->SetModel(ResolveModel(t));
    object = obstacle;
  } else if (t >= drive::kFirstDrop && t <= drive::kRock) {
    object = new DriveBurstObject;
  } else if (t == drive::kBaseball) {
    object = new DriveBaseball;
  } else if (t == drive::kGum) {
    object = new DriveGum;
  } else {
    object = new DriveSprite;
  }
  object->SetType(t);
  object->SetupForType(t);
  return object;
}

int DriveWorld::LevelRecordBytes(int t) {
  if (t >= drive::kRandomPigeon && t <= drive::kPigeon3) return DrivePigeon::kRecordBytes;
  return World3D::LevelRecordBytes(t);
}

int DriveWorld::RandomDropType() { return drive::kFirstDrop + Rand() % (level == 0 ? 8 : 9); }

WorldObject* DriveWorld::LoadGroundImage(const char* dir, const char* name, float w, float d) {
  if (!name) return nullptr;
  // Without the cell's own material the tile is not made, so the row stays
  // empty and the image is tried again for the next cell of its type.
  Material* road = LoadGroundMaterial(dir, name);
  if (!road) return nullptr;
  auto* group = new (std::nothrow) SceneGroup;
  if (!group) return nullptr;
  // The road image from the cell's left edge to 0.425 w + 0.002, ten
  // quads along z as in the base tile.
  if (MeshPart* ground = NewLitPart(road, 22, 20)) {
    for (int i = 0; i < 2; ++i) {
      const float fi = static_cast<float>(i);
      for (int j = 0; j < 11; ++j) {
        const float fj = static_cast<float>(j);
        ground->SetVertex(i * 11 + j, LitVertex(fi * (0.925f * w + 0.01f) - 0.008f - w / 2.0f, 0.0f,
                                                fj * d * 0.1f - d / 2.0f, fi * 0.992f + 0.004f,
                                                fj * 0.0992f + 0.004f));
      }
    }
    for (int k = 0; k < 10; ++k) {
      const auto u = static_cast<uint16_t>(k);
      ground->SetTriangle(2 * k, u, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 12));
      ground->SetTriangle(2 * k + 1, static_cast<uint16_t>(k + 12), static_cast<uint16_t>(k + 11), u);
    }
    group->AddChild(ground);
  }
  // The yellow line, then a narrow strip cut from the edge image. The two
  // names differ from the road images' in case, so they are materials of
  // their own even where the file is the same.
  group->AddChild(NewStrip(LoadGroundMaterial(dir, kLineImage), 0.425f * w, 0.47875f * w, d, 0.0f,
                           1.0f, 0.0f, 1.0f));
  group->AddChild(NewStrip(LoadGroundMaterial(dir, kEdgeImage), 0.47875f * w, 0.5f * w + 0.004f, d,
                           0.95f, 0.975f, 0.01f, 0.99f));
  return group;
}

// -------------------------------------------------------------- forwarders

float DriveWorld::GetHealthRatio() { return car ? car->GetHealthRatio() : 1.0f; }

Vec3* DriveWorld::GetPlayerPosition(Vec3* out) {
  if (!car) return World3D::GetPlayerPosition(out);
  return car->GetPosition(out);
}

Vec3* DriveWorld::GetPlayerBoxMin(Vec3* out) {
  if (!car) return World3D::GetPlayerBoxMin(out);
  return car->GetBoxMin(out);
}

Vec3* DriveWorld::GetPlayerBoxMax(Vec3* out) {
  if (!car) return World3D::GetPlayerBoxMax(out);
  return car->GetBoxMax(out);
}

float DriveWorld::GetPlayerSpeed() { return car ? car->GetSpeed() : 0.0f; }
int DriveWorld::GetPoints() { return car ? car->GetPoints() : 0; }

void DriveWorld::SlowPlayer(int) {
  if (car) car->Slow();
}

void DriveWorld::SetPoints(int p) {
  if (car) car->SetPoints(p);
}

void DriveWorld::TriggerFalcon(int delay) {
  if (falcon) falcon->Trigger(delay);
}

Vec3* DriveWorld::GetFalconPosition(Vec3* out) {
  if (!falcon) return World3D::GetFalconPosition(out);
  return falcon->GetPosition(out);
}

// ------------------------------------------------------------------ levels

float DriveWorld::RoadX(float f) const { return (minX + 0.09375f) + (maxX - minX - 0.1875f) * f; }

void DriveWorld::AddSprite(int t, float x, float y, float z) {
  const Vec3 p(x, y, z);
  AddSpriteObject(t, &p);
}

int DriveWorld::RandomSideObject(int side) {
  const int v = Rand() % 40;
  if (v <= 2) return drive::kTree1;
  if (v <= 5) return drive::kTree2;
  if (v <= 8) return drive::kTree3;
  if (v <= 17) return side == 0 ? drive::kLightPoleLeft : drive::kLightPoleRight;
  if (v == 18) return side == 0 ? drive::kMailBoxLeft : drive::kMailBoxRight;
  return 0;
}

int DriveWorld::RandomRoadObstacle() {
  int v;
  if (level == 0) {
    v = Rand() % 12;
  } else if (level == 1) {
    v = Rand() % 15;
  } else if (level == 2) {
    v = Rand() % 14;
  } else {
    return 0;
  }
  switch (v) {
    case 0: return drive::kBoxModel;
    case 1: return drive::kTakeout;
    case 2: return drive::kBox2;
    case 3: return drive::kCone;
    case 4: return drive::kCoffee;
    case 5: return drive::kBaseball;
    default: break;
  }
  if (level >= 1) {
    if (v == 6) return drive::kRandomPigeon;
    if (v == 7) return drive::kCrack;
    if (v == 8) return drive::kPipe;
  }
  if (level == 2) {
    if (v == 9) return drive::kRamp;
    if (v == 10) return drive::kGum;
  }
  return 0;
}

int DriveWorld::RandomFruit() {
  const int v = Rand() % 16;
  const games3d::Fruit fruit = games3d::FruitForDraw(level, v);
  return fruit == games3d::kNoFruit ? 0 : int{drive::kApple} + (fruit - games3d::kApple);
}

bool DriveWorld::GenerateLevel(int newLevel) {
  // Only three levels exist: far outside them the row counts below would
  // divide by zero or reach past the grid.
  newLevel = std::clamp(newLevel, 0, 2);
  level = newLevel;
  if (!NewGrid(kColumns, kGeneratedRows + 4 * newLevel, kCellWidth, kCellDepth)) return false;
  lost = won = false;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      GroundCell* cell = CellAt(row, column);
      const bool building = column == 0 || column == columns - 1;
      const int id = building ? drive::kFirstBuilding + Rand() % 6 : drive::kGround1 + Rand() % 2;
      // The right half of the street is turned round, so the two road
      // columns' lines lie side by side in the middle.
      cell->SetRotation(column >= 2 ? 2 : 0);
      cell->SetId(id);
      cell->SetValue(TypeRow(id)->extra);
    }
  }
  int cooldown = 7 + Rand() % 5;
  for (int r = 0; r < rows; ++r) {
    if (const int t = RandomSideObject(0); t != 0) {
      const int zf = Rand() % 100;
      AddSprite(t, -6.5f, 0.46875f, RowZ(r, 0.25 + 0.005 * zf));
    }
    if (const int t = RandomSideObject(1); t != 0) {
      const int zf = Rand() % 100;
      AddSprite(t, 6.5f, 0.5f, RowZ(r, 0.01 * zf));
    }
    // The last 7 rows stay clear: the car is finishing there.
    if (r < rows - 7) {
      const int t = RandomRoadObstacle();
      switch (t) {
        case drive::kBoxModel:
        case drive::kRamp:
        case drive::kPipe: {
          // The solid obstacles keep at least 12 rows apart, and the first
          // keeps out of the first 8.
          if (cooldown >= 0) break;
          cooldown = 11 + Rand() % 5;
          const int zf = Rand() % 100;
          const int ff = t == drive::kRamp ? Rand() % 500 : 150 + Rand() % 200;
          const Vec3 p(RoadX(static_cast<float>(ff) * 0.002f), 0.0f, RowZ(r, 0.01 * zf));
          AddModelObject(t, &p);
          break;
        }
        case drive::kCrack: {
          // A crack lies across one half of the road.
          const int zf = Rand() % 100;
          const int ff = Rand() % 100;
          const float x0 = RoadX(static_cast<float>(ff) * 0.01f);
          const Vec3 p(x0 <= 0.0f ? -2.5f : 2.5f, 0.0f, RowZ(r, 0.01 * zf));
          AddGroundObject(x0 <= 0.0f ? drive::kCrackLeft : drive::kCrackRight, &p);
          break;
        }
        case drive::kPothole: {
          const int zf = Rand() % 100;
          const int ff = Rand() % 100;
          const Vec3 p(RoadX(static_cast<float>(ff) * 0.01f), 0.0f, RowZ(r, 0.01 * zf));
          AddGroundObject(drive::kPothole, &p);
          break;
        }
        case drive::kBaseball:
        case drive::kRandomPigeon:
        case drive::kTakeout:
        case drive::kBox2:
        case drive::kCone:
        case drive::kCoffee: {
          // No baseball in the first 9 rows.
          if (t == drive::kBaseball && r <= 8) break;
          const int zf = Rand() % 100;
          const int ff = Rand() % 100;
          AddSprite(t, RoadX(static_cast<float>(ff) * 0.01f), 0.0f, RowZ(r, 0.01 * zf));
          break;
        }
        default:
          // Nothing, the gum included.
          break;
      }
      if (const int fruit = RandomFruit(); fruit != 0) {
        const int zf = Rand() % 100;
        const int ff = Rand() % 100;
        AddSprite(fruit, RoadX(static_cast<float>(ff) * 0.01f), 0.0f, RowZ(r, 0.01 * zf));
      }
    }
    --cooldown;
  }
  auto scatter = [this](int t, int row) {
    const int zf = Rand() % 100;
    const int ff = Rand() % 100;
    AddSprite(t, RoadX(static_cast<float>(ff) * 0.01f), 0.0f, RowZ(row, 0.01 * zf));
  };
  for (int i = 0; i < 4 - newLevel; ++i) {
    const int row = Rand() % (rows - 35) + 15;
    scatter(drive::kBlueFlower, row);
  }
  if (newLevel < 2) {
    const int row = Rand() % (rows - 45) + 20;
    scatter(drive::kRedFlower, row);
  }
  for (int i = 0; i < 2 * newLevel + 6; ++i) {
    const int row = Rand() % (rows - 15) + 5;
    scatter(drive::kTurboBoost, row);
  }
  // Landmarks at the far end of the street, on the right.
  const int landmarks[3] = {drive::kBuild7, drive::kHouse, drive::kBuild6};
  for (int i = 0; i < 3; ++i) {
    GroundCell* cell = CellAt(4 + i, columns - 1);
    cell->SetId(landmarks[i]);
    cell->SetRotation(2);
  }
  CreateActors();
  return true;
}
