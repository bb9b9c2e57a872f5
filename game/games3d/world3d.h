// The scrolling 3D world of the Air and Drive games: a grid of ground cells
// along the track, three lists of game objects, the camera, the game's
// object-type table and the end-of-level flags. Once per update the game
// screen calls Update; once per picture the application calls Render,
// which draws a 2D background, the ground and flat objects as models, and
// then the other models and the sprites in one pass from far to near.
//
// The game shell owns the current world and reaches it only through the
// virtual destructor and Render, so it links nothing of the 3D games. The
// games derive their worlds from this class and fill in the hooks.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "game/games3d/ground_cell.h"
#include "game/games3d/object_list.h"
#include "game/games3d/vec3.h"

class File;
class GameObject;
class LodModel;
class Material;
class MaterialLibrary;
class Mesh;
class PixelBuffer;
class VideoDriver;
class VideoInfo;
class WorldObject;

class World3D {
 public:
  static constexpr float kGravity = -0.0078125f;
  static constexpr float kDefaultFarLimit = 67.5f;
  static constexpr float kDefaultNearLimit = -2.0f;
  // How far behind the searched position the sprite list is still searched.
  static constexpr float kCollisionWindow = 5.0f;
  // The sprite pass and the clip of every sprite draw.
  static constexpr Rect kViewClip{0, 0, 640, 380};

  // Limits on level files. The games make grids of 6 x 158 and 4 x 103
  // cells at most; every column of the ground window is drawn each picture.
  static constexpr int32_t kMaxColumns = 64;
  static constexpr int32_t kMaxRows = 65536;
  static constexpr float kMaxCellSize = 1000.0f;
  static constexpr float kMaxCoordinate = 1.0e6f;
  // The game-object record of a level file (GameObject::kRecordBytes).
  static constexpr int kObjectRecordBytes = 16;

  World3D();
  World3D(const World3D&) = delete;
  World3D& operator=(const World3D&) = delete;

  // How the game shell can delete and render a world through this class
  // without linking the world library, also when the undefined-behaviour
  // sanitizer checks the dynamic type of those calls and the optimizer
  // guesses their targets: the class has no key function (every virtual
  // operation but the pure destructor is defined here), so its type
  // information is made wherever it is needed; the destructor is pure, so
  // no caller inlines it; and Render reaches its body through a pointer
  // the constructor sets, so an inlined guess needs no symbol either. The
  // larger hook bodies forward to the non-virtual operations below.

  // Deletes the objects of the three lists, releases the cells, deletes the
  // object of every type-table row, then releases the material library.
  // Pure only for the reason above: it has a body, and every game's world
  // derives from this class.
  virtual ~World3D() = 0;

  // One picture: the camera as the view matrix; the background on the
  // locked back buffer; the ground pass inside a scene; the scene pass.
  // Leaves the back buffer unlocked.
  virtual void Render(VideoDriver* driver, VideoInfo* info) { renderBody_(this, driver, info); }

  // --- hooks, with what the base does ---
  // Nothing.
  virtual void DrawBackground(PixelBuffer* target) { (void)target; }
  // The ground list: Render of every object with near < z <= far.
  virtual void Draw3D(VideoDriver* driver) { RenderGroundList(driver); }
  // Models and sprites merged far to near: models inside a scene with the
  // depth buffer on, sprites on the locked back buffer. Ends with the
  // scene closed and the back buffer locked (when LockBack succeeded), so
  // that the games can draw their player and falcon over everything.
  virtual void DrawScene(VideoDriver* driver, VideoInfo* info, PixelBuffer* target) {
    RenderModelsAndSprites(driver, info, target);
  }
  // Update of every model-list object, then of every sprite-list object,
  // then the sprite sort.
  virtual void Update() { UpdateObjects(); }
  // Called when the cells are in place; nothing.
  virtual void CreateActors() {}
  // ResolveType of every row whose object is still null.
  virtual void ResolveResources() { ResolveEveryType(); }
  // The factory; null. A game's factory returns an object for every type.
  virtual GameObject* CreateObject(int type) {
    (void)type;
    return nullptr;
  }
  // Type of the falcon's next drop; 0.
  virtual int RandomDropType() { return 0; }
  // How the screens, the falcon and the objects reach the game's player
  // and falcon without knowing the game: 1.0, zero vectors, 0.
  virtual float GetHealthRatio() { return 1.0f; }
  virtual Vec3* GetPlayerPosition(Vec3* out) { return ZeroVector(out); }
  virtual Vec3* GetPlayerBoxMin(Vec3* out) { return ZeroVector(out); }
  virtual Vec3* GetPlayerBoxMax(Vec3* out) { return ZeroVector(out); }
  virtual float GetPlayerSpeed() { return 0.0f; }
  virtual int GetPoints() { return 0; }
  virtual void SlowPlayer(int amount) { (void)amount; }
  virtual void SetPoints(int points) { (void)points; }
  virtual void TriggerFalcon(int delay) { (void)delay; }
  virtual Vec3* GetFalconPosition(Vec3* out) { return ZeroVector(out); }
  // The ground tile of an image: a strip of ten quads along z, slightly
  // wider than the cell, with the image's material. Null for a null name
  // or when the material cannot be made.
  virtual WorldObject* LoadGroundImage(const char* dir, const char* name, float cellWidth,
                                       float cellDepth) {
    return MakeGroundImageTile(dir, name, cellWidth, cellDepth);
  }
  // Bytes of an object's own record in a level file after its factory
  // type id (the object's Read takes exactly these): the game-object
  // record's 16 unless a type reads more.
  virtual int LevelRecordBytes(int type) {
    (void)type;
    return kObjectRecordBytes;
  }

  // --- the level file ---
  // Stores the level, deletes the model and sprite objects, reads the grid
  // (ReadGrid), clears the flags and reads the model and the sprite
  // records into their lists in file order. False as soon as the file
  // breaks a rule (a grid too large or without cells, cell sizes outside
  // (0, 1000], counts beyond the bytes left, a record cut short, an
  // object placed at a coordinate that is not finite or beyond 1e6); what
  // was read stays, and the caller is expected to drop the world.
  bool ReadLevel(File* f, int level);
  // Header and cells, then CreateActors. False (nothing allocated, the old
  // grid kept) when the header breaks a rule or the cells are cut short.
  bool ReadGrid(File* f);

  // --- the grid ---
  // A new grid of columns x rows cells (no objects, zero words) replacing
  // the old one. False, and nothing changed, for sizes outside the limits
  // or when the cells cannot be allocated.
  bool NewGrid(int32_t columns, int32_t rows, float cellWidth, float cellDepth);
  // The cell at (row, column), null outside the grid.
  GroundCell* CellAt(int32_t row, int32_t column) const;
  // Every cell, row by row, gets the object of its type row (resolved when
  // still null) and the row's extra as its value; cells whose id has no
  // row get no object.
  void AssignCellObjects();
  // rows x cell depth.
  float GetLength() const;

  // --- flags and values ---
  void SetLost() { lost = true; }
  void SetWon() { won = true; }
  bool IsLost() const { return lost; }
  bool IsWon() const { return won; }
  float GetGravity() const { return gravity; }
  float GetMinX() const { return minX; }
  float GetMaxX() const { return maxX; }
  void SetClockSeconds(int32_t seconds) { clockSeconds = seconds; }
  // 2000 above 60 seconds left, 1000 above 30, 100 below 1, else 500.
  int TimeBonus() const;
  // True while DrawScene left the back buffer locked in this picture.
  bool IsBackLocked() const { return backLocked; }

  // --- objects ---
  // The first object whose Collide with the box is non-zero: the ground
  // list, then the model list, then the sprite list from its head down to
  // the first object more than 5.0 behind the position. Null for none.
  GameObject* FindCollision(const Vec3* position, const Vec3* boxMin, const Vec3* boxMax);
  // Appends to the sprite list and sorts it; null is ignored.
  void AddObject(GameObject* object);
  // CreateObject, SetPosition, then into a list; return the object (null
  // when the factory gave none).
  GameObject* AddSpriteObject(int type, const Vec3* position);
  GameObject* AddModelObject(int type, const Vec3* position);
  GameObject* AddGroundObject(int type, const Vec3* position);
  // Finds the object in the sprite list, then in the model list; the first
  // node holding it is freed and the object deleted. An object in neither
  // (the ground list is not searched) is left alone.
  void RemoveObject(GameObject* object);
  // Deletes every object of the model and sprite lists.
  void ClearObjects();
  // CreateObject (RandomDropType), or null when that type is 0.
  GameObject* CreateRandomDrop();
  // Order a list so that z never increases from head to tail, objects of
  // equal z keeping their order. Only the node payloads move.
  void SortSprites();
  void SortModels();
  // The camera shaken for one update with strength n (not 0): x and y each
  // move by a random step within +-0.025 (two draws, x first), z by
  // n x 0.025.
  void ShakeCamera(int n);

  // --- the type table and resources ---
  // Copies the game's static table; the copy's object column starts empty.
  // Call once, before any type is resolved.
  void SetTypeTable(const ObjectTypeEntry* rows, int32_t count);
  // Row i of this world's table, null outside it.
  ObjectTypeEntry* TypeRow(int row) const;
  // The row's object, loaded on first use: ground images, models, or an
  // object from the factory. Null (nothing stored) for rows outside the
  // table, rows without a name and kinds that load nothing.
  WorldObject* ResolveType(int row);
  // The row's object when it is a model (ResolveType, checked), else null.
  LodModel* ResolveModel(int row);
  // The world's material library, made with its default material on first
  // use.
  MaterialLibrary* EnsureMaterialLibrary();
  // The material of a ground image, cached by name: the image dir + name
  // and the detail levels dir + "0\" + name .. dir + "3\" + name, up to the
  // first missing one. Null when the image or the material fails.
  Material* LoadGroundMaterial(const char* dir, const char* name);
  // The model dir + name read with the world's library; null when it does
  // not load. Every model but "drive_ramp" is turned 15 degrees about y.
  LodModel* LoadModel(const char* dir, const char* name);
  // The base ground tile of a cell of w x d with the given material.
  static Mesh* MakeGroundTile(Material* material, float w, float d);

  // --- drawing ---
  // Renders the cells of rows firstRow..lastRow, columns
  // firstColumn..lastColumn (negative rows count as 0; only the part of
  // the ranges inside the grid is drawn). Row 0 is the far end of the
  // track; the columns are centred on x = 0.
  void DrawGround(VideoDriver* driver, int lastRow, int firstRow, int firstColumn, int lastColumn);
  // The driver's view matrix times its projection matrix.
  static Matrix4 ViewProjection(VideoDriver* driver);

  // --- fields ---
  SharedRef<MaterialLibrary> materialLibrary;
  int32_t columns = 0;
  int32_t rows = 0;
  float cellWidth = 0.0f;
  float cellDepth = 0.0f;
  SharedRef<GroundCell[]> cells;
  // Flat objects drawn in the ground pass; not updated.
  OwningObjectList groundList;
  // Models: updated, merged with the sprites by depth.
  OwningObjectList modelList;
  // Sprites: updated, kept sorted by z, largest first.
  OwningObjectList spriteList;
  // The view matrix, set by the game every update.
  Matrix4 camera;
  int32_t typeCount = 0;
  std::unique_ptr<ObjectTypeEntry[]> typeTable;
  // Edges of the drivable area.
  float minX = 0.0f;
  float maxX = 0.0f;
  int32_t level = 0;
  bool lost = false;
  bool won = false;
  float gravity = kGravity;
  // Objects with z above the far limit or at or below the near limit are
  // not drawn.
  float farLimit = kDefaultFarLimit;
  float nearLimit = kDefaultNearLimit;
  int32_t clockSeconds = 0;
  const char* groundDirectory = nullptr;
  const char* modelDirectory = nullptr;
  // Whether the back buffer is locked during and after DrawScene.
  bool backLocked = false;

 protected:
  // What the virtual operations of the base do.
  void RenderPicture(VideoDriver* driver, VideoInfo* info);
  void RenderGroundList(VideoDriver* driver);
  void RenderModelsAndSprites(VideoDriver* driver, VideoInfo* info, PixelBuffer* target);
  void UpdateObjects();
  void ResolveEveryType();
  WorldObject* MakeGroundImageTile(const char* dir, const char* name, float cellWidth,
                                   float cellDepth);
  // Deletes the object of every row and sets it back to null.
  void DeleteTypeObjects();
  // Reads one list's count and records into list; *left counts down the
  // bytes the file still holds. False on a broken rule.
  bool ReadObjectRecords(File* f, OwningObjectList* list, int64_t* left);
  // The header and cells with the bytes left known.
  bool ReadGridBounded(File* f, int64_t* left);

 private:
  static void SortList(ObjectList* list);
  // CreateObject and SetPosition, then appended to list (the object is
  // deleted when no node can be had).
  GameObject* CreateInto(ObjectList* list, int type, const Vec3* position);
  static Vec3* ZeroVector(Vec3* out) {
    if (out) *out = Vec3();
    return out;
  }
  // Where Render goes (set by the constructor).
  static void RenderBody(World3D* world, VideoDriver* driver, VideoInfo* info) {
    world->RenderPicture(driver, info);
  }
  void (*renderBody_)(World3D*, VideoDriver*, VideoInfo*) = nullptr;
  // Locks the back buffer for sprites, closing an open scene first.
  void LockForSprites(VideoDriver* driver, VideoInfo* info, PixelBuffer* target, bool* sceneOpen);
};
