/*
 * Draws, updates and searches a 3D world and owns the objects in it. A picture sets the view
 * matrix, paints the background on the locked back buffer, opens a scene for the ground pass and
 * hands that open scene to the scene pass, which switches between rendering models and drawing
 * sprites. That merge and the early exit of the collision search rely on the sprite list running
 * from largest z to smallest, so it is sorted again after updates and additions. Ground tiles and
 * models are loaded once per type row and owned by the row, while cells only point at them. The
 * type table, directories and cell sizes therefore have to be in place before types are resolved.
 */
#include "game/games3d/world3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/random.h"
#include "game/games3d/game_object.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/image.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/scene3d/world_object.h"
#include "graphics/video/video_driver.h"

namespace {

// Nodes with no object are passed over by every walk.
ObjectNode* FirstWithObject(ObjectNode* n) {
  while (n && !n->object) n = ObjectList::After(n);
  return n;
}

ObjectNode* NextWithObject(ObjectNode* n) { return FirstWithObject(ObjectList::After(n)); }

// No separator is added between the parts, so dir must end with its own; a null dir counts as
// empty.
std::string Join(const char* dir, const char* name) {
  std::string path = dir ? dir : "";
  path += name;
  return path;
}

// One placement per quarter turn, shared by every ground cell.
const Matrix4* QuarterTurns() {
  static const Matrix4* turns = [] {
    static Matrix4 m[4];
    // Entries 0 to 3 turn by 0, 90, 180 and 270 degrees.
    for (int i = 0; i < 4; ++i) m[i].RotateYDegrees(90.0f * static_cast<float>(i));
    return m;
  }();
  return turns;
}

}  // namespace

// The header only forward-declares GameObject, so the two constants can be compared only here,
// where both are visible.
static_assert(World3D::kObjectRecordBytes == GameObject::kRecordBytes,
              "level records hold the game-object record");

World3D::World3D() : renderBody_(&World3D::RenderBody) {}

World3D::~World3D() {
  // The list objects go before the row objects they may point at (a model
  // obstacle's model), and the rows before the library of their materials.
  spriteList.ClearAndDelete();
  modelList.ClearAndDelete();
  groundList.ClearAndDelete();
  cells.Release();
  // The table's own destructor frees the rows but not the objects their raw pointers name, so
  // those are deleted here first.
  DeleteTypeObjects();
  materialLibrary.Release();
}

// ------------------------------------------------------------- picture

void World3D::RenderPicture(VideoDriver* driver, VideoInfo* info) {
  if (!driver) return;
  // Must come first: the sprite pass reads this matrix back from the driver to project its
  // sprites.
  driver->SetViewMatrix(camera);
  PixelBuffer buffer;
  if (driver->LockBack(info)) {
    if (driver->GetPixelBuffer(&buffer)) DrawBackground(&buffer);
    driver->UnlockBack(info);
  }
  // The scene opened here is not closed here; the base DrawScene takes it over as open and ends it
  // before its first lock.
  if (driver->BeginScene()) Draw3D(driver);
  DrawScene(driver, info, &buffer);
  // Pairs with the lock that DrawScene leaves behind.
  driver->UnlockBack(info);
  backLocked = false;
}

void World3D::RenderGroundList(VideoDriver* driver) {
  for (ObjectNode* n = FirstWithObject(groundList.First()); n; n = NextWithObject(n)) {
    const float z = n->object->position.z;
    if (nearLimit < z && z <= farLimit) n->object->Render(driver);
  }
}

void World3D::LockForSprites(VideoDriver* driver, VideoInfo* info, PixelBuffer* target,
                             bool* sceneOpen) {
  // A closed scene means an earlier sprite already made the switch, so a run of sprites costs one
  // lock. After a failed lock the scene also counts as closed, and no new attempt is made until a
  // model reopens it.
  if (!*sceneOpen) return;
  driver->EndScene();
  *sceneOpen = false;
  backLocked = driver->LockBack(info);
  // Refilled after every successful lock, so that sprites do not draw through a description taken
  // under an earlier one.
  if (backLocked && target) driver->GetPixelBuffer(target);
}

void World3D::RenderModelsAndSprites(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) {
  if (!driver) return;
  // The caller must have begun the scene already.
  bool sceneOpen = true;
  backLocked = false;
  const Matrix4 m = ViewProjection(driver);
  const Rect clip = kViewClip;

  // The sprite list is sorted far to near: pass over what lies beyond the
  // far limit; nothing is left once a sprite is at or before the near one.
  ObjectNode* cursor = FirstWithObject(spriteList.First());
  while (cursor && cursor->object->position.z > farLimit) cursor = NextWithObject(cursor);
  // If the first sprite within the far limit already fails the near limit, all later ones do too,
  // because z only falls along the list.
  if (cursor && !(cursor->object->position.z > nearLimit)) cursor = nullptr;

  driver->EnableZBuffer(true);
  // Models are taken in their stored order. AddModelObject sorts them, but UpdateObjects does not,
  // so a game whose models overtake each other in z has to call SortModels itself.
  for (ObjectNode* b = FirstWithObject(modelList.First()); b; b = NextWithObject(b)) {
    const float z = b->object->position.z;
    if (!(nearLimit < z && z <= farLimit)) continue;
    // Farther sprites first; at equal depth the model goes first.
    while (cursor && cursor->object->position.z > z) {
      LockForSprites(driver, info, target, &sceneOpen);
      if (backLocked && target) cursor->object->Draw(&m, target, &clip);
      // Advances even when the lock failed: a sprite that cannot be drawn at its depth is dropped,
      // not painted later over nearer models.
      cursor = NextWithObject(cursor);
    }
    // Only a model that follows sprites pays for the switch back; consecutive models share one
    // scene.
    if (!sceneOpen) {
      driver->UnlockBack(info);
      backLocked = false;
      sceneOpen = true;
      driver->BeginScene();
    }
    b->object->Render(driver);
  }
  // Runs even when no sprites remain, because derived worlds expect to find the scene closed and
  // the buffer locked.
  LockForSprites(driver, info, target, &sceneOpen);
  if (!backLocked || !target) return;
  for (; cursor; cursor = NextWithObject(cursor)) {
    if (!(cursor->object->position.z > nearLimit)) break;
    cursor->object->Draw(&m, target, &clip);
  }
}

Matrix4 World3D::ViewProjection(VideoDriver* driver) {
  Matrix4 view, projection, result;
  if (!driver) return result;
  driver->GetViewMatrix(view);
  driver->GetProjectionMatrix(projection);
  // The output is the first argument and the right-hand factor the second.
  view.Multiply(result, projection);
  return result;
}

// Note the parameter order: lastRow comes before firstRow.
void World3D::DrawGround(VideoDriver* driver, int lastRow, int firstRow, int firstColumn,
                         int lastColumn) {
  if (!cells || rows <= 0 || columns <= 0) return;
  firstRow = std::max(firstRow, 0);
  // A negative lastRow is raised to 0, so rows -5 to -3 still draw row 0, whereas a negative
  // lastColumn leaves an empty range and draws nothing.
  lastRow = std::min(std::max(lastRow, 0), rows - 1);
  firstColumn = std::max(firstColumn, 0);
  lastColumn = std::min(lastColumn, columns - 1);
  if (firstRow > lastRow || firstColumn > lastColumn) return;
  const Matrix4* turns = QuarterTurns();
  for (int r = firstRow; r <= lastRow; ++r) {
    // The z of the cell's centre. With 100 rows of depth 2, row 0 lies at 199 and row 99 at 1, so
    // the track spans 0 to GetLength().
    const float z = (static_cast<float>(rows) - 0.5f - static_cast<float>(r)) * cellDepth;
    for (int c = firstColumn; c <= lastColumn; ++c) {
      // Six columns of width 2 have their centres from -5 to 5.
      const float x =
          (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * cellWidth;
      const GroundCell& cell = cells[static_cast<std::ptrdiff_t>(r) * columns + c];
      // Rotations above 3 have no turn of their own: their low two bits
      // pick one.
      Matrix4 placement = turns[cell.GetRotation() & 3];
      placement.Row(3)[0] = x;
      placement.Row(3)[2] = z;
      cell.Render(driver, &placement);
    }
  }
}

// --------------------------------------------------------------- update

void World3D::UpdateObjects() {
  // The walk follows the current node's link after Update returns, so an object must not free its
  // own node from inside Update.
  for (ObjectNode* n = FirstWithObject(modelList.First()); n; n = NextWithObject(n)) {
    n->object->Update(this);
  }
  for (ObjectNode* n = FirstWithObject(spriteList.First()); n; n = NextWithObject(n)) {
    n->object->Update(this);
  }
  // Updates may have changed z, and both drawing and FindCollision stop early on the strength of
  // this order.
  SortSprites();
}

void World3D::ShakeCamera(int n) {
  // Two separate statements fix the order of the draws, x before y.
  const int shakeX = Rand() % 1000;
  const int shakeY = Rand() % 1000;
  float* t = camera.Row(3);
  // A draw of 0 moves by -0.025, 500 by nothing and 999 by 0.02495. The step is added to the
  // camera itself, so it stays until the matrix is set again.
  t[0] += static_cast<float>(shakeX) * 0.00005f - 0.025f;
  t[1] += static_cast<float>(shakeY) * 0.00005f - 0.025f;
  t[2] += static_cast<float>(n) * 0.025f;
}

void World3D::SortSprites() { SortList(&spriteList); }
void World3D::SortModels() { SortList(&modelList); }

void World3D::SortList(ObjectList* list) {
  // An exchange sort: the lists change little between updates, so a pass
  // usually finds nothing to do. Each pass starts just before the previous
  // pass's first exchange and ends at its last one; only the payloads move.
  ObjectNode* start = list->First();
  ObjectNode* end = nullptr;
  for (;;) {
    ObjectNode* firstSwap = nullptr;
    ObjectNode* lastSwap = nullptr;
    for (ObjectNode* n = start; n && n != end; n = ObjectList::After(n)) {
      ObjectNode* next = ObjectList::After(n);
      if (!next) break;
      // The strict comparison leaves equal depths in their order and also lets the loop end, as
      // equal neighbours would otherwise be exchanged forever.
      if (n->object && next->object && n->object->position.z < next->object->position.z) {
        // A node pointer kept across a sort may hold a different object afterwards.
        std::swap(n->object, next->object);
        if (!firstSwap) firstSwap = n;
        lastSwap = next;
      }
    }
    if (!firstSwap) return;
    // The object moved into firstSwap may be larger than the one before it, so the next pass has
    // to begin one node earlier. For z 10, 20, 30 the first pass gives 20, 30, 10, the second 30,
    // 20, 10, and the third finds nothing to exchange.
    ObjectNode* before = ObjectList::Before(firstSwap);
    start = before ? before : list->First();
    end = lastSwap;
  }
}

// --------------------------------------------------------------- objects

GameObject* World3D::FindCollision(const Vec3* position, const Vec3* boxMin,
                                   const Vec3* boxMax) {
  if (!position || !boxMin || !boxMax) return nullptr;
  float p[3], lo[3], hi[3];
  position->ToFloats(p);
  boxMin->ToFloats(lo);
  boxMax->ToFloats(hi);
  // These two lists are searched to their ends; no order is assumed for them.
  for (ObjectList* list : {static_cast<ObjectList*>(&groundList), static_cast<ObjectList*>(&modelList)}) {
    for (ObjectNode* n = FirstWithObject(list->First()); n; n = NextWithObject(n)) {
      if (n->object->Collide(p, lo, hi) != 0) return n->object;
    }
  }
  // For a position at z 20, the first sprite below 15 ends the search. Sprites ahead of the
  // position are tested at any distance.
  const float back = position->z - kCollisionWindow;
  for (ObjectNode* n = FirstWithObject(spriteList.First()); n; n = NextWithObject(n)) {
    if (n->object->position.z < back) return nullptr;
    if (n->object->Collide(p, lo, hi) != 0) return n->object;
  }
  return nullptr;
}

void World3D::AddObject(GameObject* object) {
  if (!object) return;
  if (!spriteList.Add(object)) {
    // The world owns the object from the moment of the call, so when no node can be had it is
    // deleted. The caller gets no sign of this and should not rely on its pointer staying valid.
    delete object;
    return;
  }
  SortSprites();
}

GameObject* World3D::CreateInto(ObjectList* list, int t, const Vec3* p) {
  GameObject* object = CreateObject(t);
  if (!object) return nullptr;
  // Set before the object is listed, because the callers sort by z straight afterwards.
  object->SetPosition(p);
  if (!list->Add(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

GameObject* World3D::AddSpriteObject(int t, const Vec3* p) {
  GameObject* object = CreateInto(&spriteList, t, p);
  if (object) SortSprites();
  return object;
}

GameObject* World3D::AddModelObject(int t, const Vec3* p) {
  GameObject* object = CreateInto(&modelList, t, p);
  if (object) SortModels();
  return object;
}

// Needs no sort, since neither the ground pass nor the collision search depends on the order of
// this list.
GameObject* World3D::AddGroundObject(int t, const Vec3* p) { return CreateInto(&groundList, t, p); }

void World3D::RemoveObject(GameObject* object) {
  if (!object) return;
  for (ObjectList* list : {static_cast<ObjectList*>(&spriteList), static_cast<ObjectList*>(&modelList)}) {
    if (ObjectNode* node = list->Find(object)) {
      // FreeNode gives up only the node, and it goes first so that the list never holds a pointer
      // to a deleted object.
      list->FreeNode(node);
      delete object;
      return;
    }
  }
}

void World3D::ClearObjects() {
  modelList.ClearAndDelete();
  spriteList.ClearAndDelete();
}

GameObject* World3D::CreateRandomDrop() {
  const int t = RandomDropType();
  // The new object is in no list yet; it belongs to the caller until it is passed on, for example
  // to AddObject.
  return t != 0 ? CreateObject(t) : nullptr;
}

// ------------------------------------------------------------------ grid

bool World3D::NewGrid(int32_t newColumns, int32_t newRows, float w, float d) {
  const bool sizesOk = std::isfinite(w) && std::isfinite(d) && w > 0.0f && d > 0.0f &&
                       w <= kMaxCellSize && d <= kMaxCellSize;
  if (newColumns < 1 || newColumns > kMaxColumns || newRows < 1 || newRows > kMaxRows ||
      !sizesOk) {
    return false;
  }
  // The limits above keep this at or below 64 x 65536 = 4194304 cells.
  const size_t n = static_cast<size_t>(newColumns) * static_cast<size_t>(newRows);
  GroundCell* fresh = new (std::nothrow) GroundCell[n];
  if (!fresh) return false;
  SharedRef<GroundCell[]> handle(fresh);
  if (!handle) return false;
  // The fields change together and only after every check has passed, because columns and rows are
  // the bounds used to index cells.
  cells = handle;
  columns = newColumns;
  rows = newRows;
  cellWidth = w;
  cellDepth = d;
  return true;
}

GroundCell* World3D::CellAt(int32_t row, int32_t column) const {
  if (!cells || row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
  return &cells[static_cast<std::ptrdiff_t>(row) * columns + column];
}

void World3D::AssignCellObjects() {
  if (!cells) return;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(rows) * columns;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    GroundCell& cell = cells[i];
    const int id = cell.GetId();
    // Cells with the same id share one object, which the type row owns and deletes.
    cell.SetObject(ResolveType(id));
    // The value is set even when the object failed to load; a cell whose id has no row keeps the
    // value it had.
    if (const ObjectTypeEntry* row = TypeRow(id)) cell.SetValue(row->extra);
  }
}

float World3D::GetLength() const { return static_cast<float>(rows) * cellDepth; }

// The borders fall to the lower step: 60 seconds give 1000, 30 give 500, 1 still gives 500 and 0
// gives 100.
int World3D::TimeBonus() const {
  if (clockSeconds > 60) return 2000;
  if (clockSeconds > 30) return 1000;
  if (clockSeconds < 1) return 100;
  return 500;
}

void World3D::ResolveEveryType() {
  for (int i = 0; i < typeCount; ++i) {
    if (!typeTable[i].object) ResolveType(i);
  }
}

// ------------------------------------------------- type table, resources

void World3D::SetTypeTable(const ObjectTypeEntry* source, int32_t count) {
  // Has to run while the old table and its count are still there, as it walks both.
  DeleteTypeObjects();
  typeTable.reset();
  typeCount = 0;
  if (!source || count <= 0) return;
  typeTable.reset(new (std::nothrow) ObjectTypeEntry[static_cast<size_t>(count)]);
  if (!typeTable) return;
  for (int32_t i = 0; i < count; ++i) {
    typeTable[i] = source[i];
    // Cleared so that this world deletes only objects it has resolved itself.
    typeTable[i].object = nullptr;
  }
  // Set last: if the allocation fails the count stays 0, and loops over the rows never touch a
  // null table.
  typeCount = count;
}

ObjectTypeEntry* World3D::TypeRow(int row) const {
  if (!typeTable || row < 0 || row >= typeCount) return nullptr;
  return &typeTable[row];
}

void World3D::DeleteTypeObjects() {
  for (int32_t i = 0; i < typeCount; ++i) {
    delete typeTable[i].object;
    typeTable[i].object = nullptr;
  }
}

WorldObject* World3D::ResolveType(int id) {
  ObjectTypeEntry* row = TypeRow(id);
  if (!row) return nullptr;
  // Only successes are remembered. A failed load leaves the row null, so the next request tries
  // again.
  if (row->object) return row->object;
  if (!row->name) return nullptr;
  WorldObject* object = nullptr;
  switch (row->kind) {
    case kTypeGroundImage:
      // The tile is built for the cell size of this moment and then kept, so the grid must be set
      // up before the first ground type is resolved.
      object = LoadGroundImage(groundDirectory, row->name, cellWidth, cellDepth);
      break;
    case kTypeModel:
    case kTypeModelAlt:
    case kTypeModelFlat:
      object = LoadModel(modelDirectory, row->name);
      break;
    case kTypeSprite:
    case kTypeDrop:
      // This instance belongs to the type row and enters none of the object lists.
      object = CreateObject(id);
      break;
    default:
      return nullptr;
  }
  // A factory that resolved this very row on its own keeps what it made.
  if (row->object) {
    delete object;
    return row->object;
  }
  row->object = object;
  return object;
}

LodModel* World3D::ResolveModel(int row) { return dynamic_cast<LodModel*>(ResolveType(row)); }

MaterialLibrary* World3D::EnsureMaterialLibrary() {
  if (!materialLibrary) {
    materialLibrary.Reset(new (std::nothrow) MaterialLibrary);
    if (materialLibrary) materialLibrary->GetDefault();
  }
  return materialLibrary.Get();
}

Material* World3D::LoadGroundMaterial(const char* dir, const char* name) {
  MaterialLibrary* library = EnsureMaterialLibrary();
  if (!library || !name) return nullptr;
  // The key is the name without its directory, so the same name under another dir returns the
  // material loaded first.
  if (Material* known = library->Find(name)) return known;
  // The image, then its detail levels by depth in the sub-folders "0\" to
  // "3\", up to the first that is missing.
  Image images[5];
  if (!images[0].LoadFromPath(Join(dir, name).c_str(), nullptr)) return nullptr;
  int count = 1;
  for (int i = 0; i < 4; ++i) {
    const std::string sub = Join(dir, (std::to_string(i) + "\\" + name).c_str());
    // count is both the next free slot and the number loaded. With "0\" and "1\" present and "2\"
    // missing it ends at 3; with all four levels it reaches 5, the size of the array.
    if (!images[count].LoadFromPath(sub.c_str(), nullptr)) break;
    ++count;
  }
  auto* material = new (std::nothrow) Material;
  if (!material) return nullptr;
  material->SetName(name);
  const ColorF colour;
  if (!material->SetTextureImages(images, count, &colour, 0.0f, 0.0f)) {
    delete material;
    return nullptr;
  }
  library->Insert(material);
  // Looked up again so that the caller gets what the library really holds under this name.
  return library->Find(name);
}

Mesh* World3D::MakeGroundTile(Material* material, float w, float d) {
  auto* mesh = new (std::nothrow) Mesh;
  if (!mesh) return nullptr;
  mesh->SetMaterial(material);
  // Two edges of 11 vertices, and two triangles for each of the ten quads.
  mesh->AllocateVertices(22);
  mesh->AllocateTriangles(20);
  // The counts are how a failed allocation shows itself here.
  if (mesh->GetVertexCount() != 22 || mesh->GetTriangleCount() != 20) {
    delete mesh;
    return nullptr;
  }
  // Ten quads along z, a little wider than the cell so that neighbours
  // overlap, the image inset by 0.004 at every border.
  for (int i = 0; i < 2; ++i) {
    const float fi = static_cast<float>(i);
    for (int j = 0; j < 11; ++j) {
      const float fj = static_cast<float>(j);
      MeshVertex v;
      // For w = 2 and d = 2, x runs from -1.008 to 1.002 and z from -1 to 1 in steps of 0.2.
      v.SetPosition(fi * (w + 0.01f) - 0.008f - w / 2.0f, 0.0f, fj * d * 0.1f - d / 2.0f);
      v.SetNormal(0.0f, 1.0f, 0.0f);
      // Both coordinates run from 0.004 to 0.996.
      v.SetUV(fi * 0.992f + 0.004f, fj * 0.0992f + 0.004f);
      mesh->SetVertex(i * 11 + j, v);
    }
  }
  for (int k = 0; k < 10; ++k) {
    const auto u = static_cast<uint16_t>(k);
    // Vertices 0 to 10 form the low-x edge and 11 to 21 the high-x edge. Quad 0 becomes (0, 1, 12)
    // and (12, 11, 0), both wound the same way, and the last quad reaches index 21.
    mesh->SetTriangle(2 * k, u, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 12));
    mesh->SetTriangle(2 * k + 1, static_cast<uint16_t>(k + 12), static_cast<uint16_t>(k + 11), u);
  }
  return mesh;
}

WorldObject* World3D::MakeGroundImageTile(const char* dir, const char* name, float w, float d) {
  if (!name) return nullptr;
  // Without its material the tile is not made, so the row stays empty and
  // the image is tried again for the next cell of its type.
  Material* material = LoadGroundMaterial(dir, name);
  if (!material) return nullptr;
  return MakeGroundTile(material, w, d);
}

LodModel* World3D::LoadModel(const char* dir, const char* name) {
  if (!name) return nullptr;
  MaterialLibrary* library = EnsureMaterialLibrary();
  auto* model = new (std::nothrow) LodModel;
  if (!model) return nullptr;
  if (!model->LoadFromFile(Join(dir, name).c_str(), library, nullptr)) {
    delete model;
    return nullptr;
  }
  // A case-sensitive substring test, so any name that contains this text keeps the matrix it was
  // loaded with.
  if (!std::strstr(name, "drive_ramp")) {
    Matrix4 turn;
    turn.RotateYDegrees(15.0f);
    model->SetMatrix(&turn);
  }
  return model;
}
