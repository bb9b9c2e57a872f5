/*
 * Builds, updates and draws the flying track. A level comes from LoadLevel or GenerateLevel; both
 * store the pilot first, because CreateActors hands it to the plane. In each update the plane
 * moves before the camera and the draw window are derived from its position, and the falcon
 * follows last. Queries about the player go to the plane, with a fallback for the time before it
 * exists.
 */
#include "game/games3d/air/air_world.h"

#include <algorithm>
#include <new>

#include "core/random.h"
#include "game/games3d/air/air_drop.h"
#include "game/games3d/air/air_falcon.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_services.h"
#include "game/games3d/air/air_sprite.h"
#include "game/games3d/fruit.h"
#include "game/shell/screen.h"
#include "graphics/video/video_driver.h"

// The row number is the type id, so rows cannot be moved or left out: unused ids keep a row
// without a name. Row 11 is the apple, row 36 the first drop.
const ObjectTypeEntry AirWorld::kTypeTable[kTypeCount] = {
    {nullptr, kTypeNothing, 0, nullptr},
    {"Ground_UL.qwi", kTypeGroundImage, 0, nullptr},
    {"Ground_UR.qwi", kTypeGroundImage, 0, nullptr},
    {"Ground_LL.qwi", kTypeGroundImage, 0, nullptr},
    {"Ground_LR.qwi", kTypeGroundImage, 0, nullptr},
    {nullptr, kTypeGroundImage, 0, nullptr},
    {"Tree Set 1L", kTypeSprite, 0, nullptr},
    {"Tree Set 1R", kTypeSprite, 0, nullptr},
    {"Tree Set 2", kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {"Apple", kTypeSprite, 0, nullptr},
    {"Banana", kTypeSprite, 0, nullptr},
    {"Cherry", kTypeSprite, 0, nullptr},
    {"Grapes", kTypeSprite, 0, nullptr},
    {"Strawberry", kTypeSprite, 0, nullptr},
    {"Watermelon", kTypeSprite, 0, nullptr},
    {"Red Flower", kTypeSprite, 0, nullptr},
    {"Blue Flower", kTypeSprite, 0, nullptr},
    {"Turbo Boost", kTypeSprite, 0, nullptr},
    {"Blue Balloon", kTypeSprite, 0, nullptr},
    {"Green Balloon", kTypeSprite, 0, nullptr},
    {"Orange Balloon", kTypeSprite, 0, nullptr},
    {"Pink Balloon", kTypeSprite, 0, nullptr},
    {"Purple Balloon", kTypeSprite, 0, nullptr},
    {"Yellow Balloon", kTypeSprite, 0, nullptr},
    {"Apple Balloon", kTypeSprite, 0, nullptr},
    {"Banana Balloon", kTypeSprite, 0, nullptr},
    {"Cherry Balloon", kTypeSprite, 0, nullptr},
    {"Grapes Balloon", kTypeSprite, 0, nullptr},
    {"Straw. Balloon", kTypeSprite, 0, nullptr},
    {"W.Melon Balloon", kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {nullptr, kTypeSprite, 0, nullptr},
    {"W. B. Blue", kTypeDrop, 0, nullptr},
    {"W. B. Green", kTypeDrop, 0, nullptr},
    {"W. B. Orange", kTypeDrop, 0, nullptr},
    {"W. B. Pink", kTypeDrop, 0, nullptr},
    {"W. B. Purple", kTypeDrop, 0, nullptr},
    {"W. B. Yellow", kTypeDrop, 0, nullptr},
    {"Marble 1", kTypeDrop, 0, nullptr},
    {"Marble 2", kTypeDrop, 0, nullptr},
    {"Marble 3", kTypeDrop, 0, nullptr},
    {"Marble 4", kTypeDrop, 0, nullptr},
    {"Marble 5", kTypeDrop, 0, nullptr},
    {"Marble 6", kTypeDrop, 0, nullptr},
    {"Cream Pie", kTypeDrop, 0, nullptr},
    {nullptr, kTypeDrop, 0, nullptr},
    {nullptr, kTypeDrop, 0, nullptr},
};

namespace {

// A z in the row (or at a fraction beyond it), in world units.
float RowZ(double row, double fraction) {
  // Row 3 with fraction 0.25 gives z = 32.5. The fraction may exceed 1, which places the object in
  // a later row.
  return static_cast<float>((row + fraction) * AirWorld::kCellSize);
}

}  // namespace

// The left limit equals the leftmost lane, kLanes[0].
AirWorld::AirWorld() {
  groundDirectory = kGroundDirectory;
  modelDirectory = kModelDirectory;
  minX = -1.25f;
  SetTypeTable(kTypeTable, kTypeCount);
}

// This body runs before the base class is destroyed, so the sprites, the actors and the falcon's
// pointer to this world are dealt with while the world is still whole.
AirWorld::~AirWorld() {
  spriteList.ClearAndDelete();
  cells.Release();
  DeleteTypeObjects();
  sky.Release();
  falcon.Release();
  plane.Release();
}

// --------------------------------------------------------------- picture

void AirWorld::DrawBackground(PixelBuffer* target) {
  // The sky fills the view from the top; it is drawn without a clip.
  if (sky) sky->DrawFrame(0, 0, 0, target, nullptr);
}

void AirWorld::Draw3D(VideoDriver* driver) {
  if (cells && driver && cellDepth > 0.0f) {
    const float z = plane ? plane->position.z : 0.0f;
    // Beyond these bounds the window no longer changes; a tiny cell depth
    // would otherwise overflow the row number.
    const float bound = static_cast<float>(rows) + 16.0f;
    // The limits are applied before the cast, since converting a float outside the range of int is
    // undefined. The cell depth was checked above, so the division is by a positive number.
    const float rowUnder = std::max(-16.0f, std::min((z - 0.25f) / cellDepth, bound));
    const int r = static_cast<int>(rowUnder);
    // Grid rows count down as z grows. With 150 rows and the plane at z = 100.25, r is 10, e is
    // 138 and s is 133: the first call draws grid rows 137 and 136 (track rows 12 and 13), the
    // second 135 to 133 (track rows 14 to 16).
    const int e = std::min(rows - r - 2, rows);
    const int s = std::max(rows - r - 7, 0);
    driver->EnableZBuffer(false);
    DrawGround(driver, e - 1, e - 2, 1, columns - 2);
    DrawGround(driver, e - 3, s, 0, columns - 1);
  }
  World3D::Draw3D(driver);
}

// Plane and falcon are drawn straight into the target, which needs the back buffer locked. They
// come after the base scene, and the falcon comes last so that it covers the plane.
void AirWorld::DrawScene(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) {
  World3D::DrawScene(driver, info, target);
  if (!driver || !target || !IsBackLocked()) return;
  const Matrix4 m = ViewProjection(driver);
  const Rect clip = kViewClip;
  if (plane) plane->Draw(&m, target, &clip);
  if (falcon) falcon->Draw(&m, target, &clip);
}

// ---------------------------------------------------------------- update

void AirWorld::Update() {
  World3D::Update();
  if (plane) {
    plane->Update(this);
    const Vec3 p = plane->position;
    // Rebuilt from identity each update, so nothing added to the matrix earlier carries over. The
    // translation is the negated camera position: with the plane at x = 1.25 and z = 100, t[0] is
    // -0.546875 and t[2] is -97.75, which puts the camera at z = 97.75.
    camera.SetIdentity();
    float* t = camera.Row(3);
    t[0] = -kCameraFollow * p.x;
    t[1] = -kCameraHeight;
    t[2] = kCameraBack - p.z;
    // Must stay below the matrix set-up, which would wipe any change made to the camera before it.
    if (const int n = plane->StepShake(); n != 0) ShakeCamera(n);
    farLimit = p.z + kDrawAhead;
    nearLimit = p.z - kDrawBehind;
  }
  if (falcon) falcon->Update(this);
}

// ----------------------------------------------------------------- actors

void AirWorld::CreateActors() {
  // Needs level and heroIsPilot to be set already. Setup takes the opposite flag, true when the
  // companion flies, and the falcon receives the level where other objects receive their type.
  EnsureMaterialLibrary();
  sky = LoadPicture(kSkyFile);
  plane.Reset(new AirPlane);
  plane->Setup(!heroIsPilot, level);
  falcon.Reset(new AirFalcon(this));
  falcon->SetupForType(level);
  AssignCellObjects();
}

// Types without art, such as 9 or 32, still yield an AirSprite, only with no picture. Sprites in
// the world's list are deleted by the destructor.
GameObject* AirWorld::CreateObject(int t) {
  GameObject* object;
  if (t >= AirDrop::kFirstType && t <= AirDrop::kLastType) {
    object = new AirDrop;
  } else {
    object = new AirSprite;
  }
  object->SetType(t);
  object->SetupForType(t);
  return object;
}

// The remainder 0 to 12 covers the 13 drop types 36 to 48.
int AirWorld::RandomDropType() { return AirDrop::kFirstType + Rand() % 13; }

// The shared fruit numbering is shifted so that its apple becomes type 11. The result 0 means no
// pick-up, and the caller has to test for it.
int AirWorld::RandomFruit() {
  const int v = Rand() % 16;
  const games3d::Fruit fruit = games3d::FruitForDraw(level, v);
  return fruit == games3d::kNoFruit ? 0 : AirSprite::kApple + fruit - games3d::kApple;
}

void AirWorld::SetPlaneGrabbed(bool grabbed) {
  if (plane) plane->SetGrabbed(grabbed);
}

// -------------------------------------------------------------- forwarders

float AirWorld::GetHealthRatio() { return plane ? plane->GetHealthRatio() : 1.0f; }

// Before CreateActors has run there is no plane, and the base class answers instead. The box
// queries below work the same way.
Vec3* AirWorld::GetPlayerPosition(Vec3* out) {
  if (!plane) return World3D::GetPlayerPosition(out);
  return plane->GetPosition(out);
}

Vec3* AirWorld::GetPlayerBoxMin(Vec3* out) {
  if (!plane) return World3D::GetPlayerBoxMin(out);
  return plane->GetBoxMin(out);
}

Vec3* AirWorld::GetPlayerBoxMax(Vec3* out) {
  if (!plane) return World3D::GetPlayerBoxMax(out);
  return plane->GetBoxMax(out);
}

float AirWorld::GetPlayerSpeed() { return plane ? plane->GetSpeed() : 0.0f; }
int AirWorld::GetPoints() { return plane ? plane->GetPoints() : 0; }

void AirWorld::SetPoints(int p) {
  if (plane) plane->SetPoints(p);
}

void AirWorld::TriggerFalcon(int delay) {
  if (falcon) falcon->Trigger(delay, this);
}

Vec3* AirWorld::GetFalconPosition(Vec3* out) {
  if (!falcon) return World3D::GetFalconPosition(out);
  return falcon->GetPosition(out);
}

// ------------------------------------------------------------------ levels

bool AirWorld::LoadLevel(File* f, int newLevel, bool pilot) {
  // Stored before reading, because CreateActors uses it when it makes the plane.
  heroIsPilot = pilot;
  return ReadLevel(f, newLevel);
}

// Places the trees as well as the things to pick up.
void AirWorld::AddPickup(int t, float x, float y, float z) {
  const Vec3 p(x, y, z);
  AddSpriteObject(t, &p);
}

// Each random number goes into a local first because C++ does not fix the order in which call
// arguments are evaluated; drawing inside the calls could give different levels from one seed.
// When the grid fails, pilot and level have already changed but no object has been added.
bool AirWorld::GenerateLevel(int newLevel, bool pilot) {
  heroIsPilot = pilot;
  level = newLevel;
  const int rowCount = kGeneratedRows + 4 * newLevel;
  if (!NewGrid(kColumns, rowCount, kCellSize, kCellSize)) return false;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      GroundCell* cell = CellAt(row, column);
      // Repeats the four ground pictures as 2 x 2 blocks: row 3, column 2 gives 0 + 2 + 1 = 3, the
      // picture Ground_LL.
      const int id = (column & 1) + 2 * (row & 1) + 1;
      cell->SetRotation(0);
      cell->SetId(id);
      cell->SetValue(TypeRow(id)->extra);
    }
  }
  // Rows divisible by this number get a balloon. At level 0 these are rows 0, 16 and so on up to
  // 128, nine in all.
  const int balloonEvery = newLevel == 0 ? 16 : newLevel == 1 ? 32 : 64;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < 4; ++k) {
      const int zl = Rand() % 100;
      const int xl = Rand() % 100;
      // The four bands of trees lie side by side: k = 0 covers x from -1 to -6.94, k = 3 from -19
      // to -24.94. The right side mirrors them with draws of its own.
      AddPickup(AirSprite::kTreeSet1L, -(1.0f + 6.0f * k + 0.06f * xl), 0.0f, RowZ(r, 0.01 * zl));
      const int zr = Rand() % 100;
      const int xr = Rand() % 100;
      AddPickup(AirSprite::kTreeSet1R, 1.0f + 6.0f * k + 0.06f * xr, 0.0f, RowZ(r, 0.01 * zr));
    }
    const int zm = Rand() % 100;
    const int xm = Rand() % 100;
    AddPickup(AirSprite::kTreeSet2, 0.07f * xm - 3.5f, 0.0f, RowZ(r, 0.01 * zm));
    if (r >= rows - 8) continue;
    // Nothing to pick up in the last 8 rows: the plane is finishing there.
    const int zf = Rand() % 100;
    const int fruit = RandomFruit();
    if (fruit != 0) {
      const int h = Rand() % 3;
      const int lane = Rand() % 5;
      AddPickup(fruit, kLanes[lane], kHeights[h], RowZ(r, 0.01 * zf));
    }
    if (r % balloonEvery == 0) {
      const int zb = Rand() % 100;
      const int h = Rand() % 3;
      const int lane = Rand() % 5;
      const int kind = Rand() % 12;
      // The factor 0.16 spreads a balloon over almost 16 rows: r = 16 with zb = 50 lands at row
      // 24, z = 240.
      AddPickup(AirSprite::kFirstBalloon + kind, kLanes[lane], kHeights[h], RowZ(r, 0.16 * zb));
    }
  }
  for (int i = 0; i < 4 - newLevel; ++i) {
    // With 150 rows this gives rows 15 to 129. The remainder needs more than 35 rows, which
    // kGeneratedRows ensures.
    const int row = Rand() % (rows - 35) + 15;
    const int zf = Rand() % 100;
    const int h = Rand() % 3;
    const int lane = Rand() % 5;
    AddPickup(AirSprite::kBlueFlower, kLanes[lane], kHeights[h], RowZ(row, 0.01 * zf));
  }
  if (newLevel < 2) {
    const int row = Rand() % (rows - 45) + 20;
    const int zf = Rand() % 100;
    const int h = Rand() % 3;
    const int lane = Rand() % 5;
    AddPickup(AirSprite::kRedFlower, kLanes[lane], kHeights[h], RowZ(row, 0.01 * zf));
  }
  // Gives 25, 33 or 41 boosters. The added 12.5 keeps each between 0.125 and 0.865 of its row,
  // away from the row's edges.
  for (int i = 0; i < 8 * newLevel + 25; ++i) {
    const int row = Rand() % (rows - 11) + 1;
    const int zf = Rand() % 75;
    const int lane = Rand() % 5;
    const int h = Rand() % 3;
    AddPickup(AirSprite::kTurboBoost, kLanes[lane], kHeights[h], RowZ(row, 0.01 * (zf + 12.5)));
    // Three bits must all be zero, a chance of one in eight. The second booster shares row, lane
    // and height and differs only in z.
    if ((Rand() & 0xE0) == 0) {
      const int zs = Rand() % 75;
      AddPickup(AirSprite::kTurboBoost, kLanes[lane], kHeights[h], RowZ(row, 0.01 * (zs + 12.5)));
    }
  }
  CreateActors();
  return true;
}
