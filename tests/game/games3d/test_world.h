// A small 3D world for tests and the level fuzz target: a type table of a
// few rows (two ground images, one of them missing, two models, a sprite
// and a drop row), a factory that makes sprites, model objects and one type
// with a longer level record, and the art those rows name, written by the
// data builder.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/file.h"
#include "core/geometry.h"
#include "game/games3d/game_object.h"
#include "game/games3d/ground_cell.h"
#include "game/games3d/sprite_object.h"
#include "game/games3d/world3d.h"
#include "graphics/resources/animation.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/lvl.h"
#include "tools/wtbuild/model3d.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"

namespace world_test {

// Rows of the test table; types from kTallRecord on have no row.
enum TestType : int {
  kNothing = 0,
  kGround = 1,
  kGroundMissing = 2,
  kBoxModel = 3,
  kRampModel = 4,
  kSprite = 5,
  kDrop = 6,
  kGroundUnnamed = 7,
  kTypeRows = 8,
  kTallRecord = 8,  // a sprite whose record carries one more int32
  kFarSprite = 9,
};

inline const ObjectTypeEntry kTestTypes[kTypeRows] = {
    {nullptr, kTypeNothing, 0},
    {"ground.qwi", kTypeGroundImage, 7},
    {"missing.qwi", kTypeGroundImage, 0},
    {"box.3dm", kTypeModel, 0},
    {"drive_ramp.3dm", kTypeModel, 0},
    {"Sprite", kTypeSprite, 0},
    {"Drop", kTypeDrop, 0},
    {nullptr, kTypeGroundImage, 0},
};

inline constexpr const char* kGroundDir = "Art\\Test\\Ground\\";
inline constexpr const char* kModelDir = "Art\\Test\\Models\\";

// A world with every hook as the base has it (the base class itself is
// abstract).
class BaseWorld : public World3D {};

// A billboard; its world gives it the animation of its type.
class TestSprite : public SpriteObject {
 public:
  void SetupForType(int) override {
    boxMin.Set(-0.25f, 0.0f, -0.25f);
    boxMax.Set(0.25f, 0.5f, 0.25f);
  }
};

// A sprite whose level record ends with an int32 of its own.
class TallRecordSprite : public TestSprite {
 public:
  void Read(File* stream) override {
    GameObject::Read(stream);
    uint8_t b[4] = {};
    if (stream) stream->Read(b, 4, nullptr);
    extra = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  int32_t extra = 0;
};

// A model drawn at the object's position with the model of its type row.
class TestModelObject : public GameObject {
 public:
  bool Render(VideoDriver* driver) override {
    if (!model) return true;
    Matrix4 placement;
    placement.Row(3)[0] = position.x;
    placement.Row(3)[1] = position.y;
    placement.Row(3)[2] = position.z;
    return model->RenderAt(driver, &placement);
  }
  LodModel* model = nullptr;
};

class TestWorld : public World3D {
 public:
  TestWorld() {
    groundDirectory = kGroundDir;
    modelDirectory = kModelDir;
    minX = -2.0f;
    maxX = 2.0f;
    SetTypeTable(kTestTypes, kTypeRows);
  }

  // The whole grid, flat on the ground and without depth test, then the
  // ground list.
  void Draw3D(VideoDriver* driver) override {
    driver->EnableZBuffer(false);
    DrawGround(driver, rows - 1, 0, 0, columns - 1);
    World3D::Draw3D(driver);
  }
  void CreateActors() override {
    ++actorsCreated;
    EnsureMaterialLibrary();
    AssignCellObjects();
  }
  GameObject* CreateObject(int t) override {
    ++objectsCreated;
    GameObject* object = nullptr;
    if (t == kBoxModel || t == kRampModel) {
      auto* m = new TestModelObject;
      m->model = ResolveModel(t);
      object = m;
    } else if (t == kTallRecord) {
      object = new TallRecordSprite;
    } else {
      object = new TestSprite;
    }
    object->SetType(t);
    object->SetupForType(t);
    if (auto* sprite = dynamic_cast<SpriteObject*>(object)) sprite->animation = AnimationFor(t);
    return object;
  }
  // "Art\Test\Sprites\sprite<type>.qva", loaded once per world (empty when
  // the file is missing), as the games share one animation per name.
  SharedRef<Animation> AnimationFor(int t) {
    auto known = animations.find(t);
    if (known != animations.end()) return known->second;
    const std::string path = "Art\\Test\\Sprites\\sprite" + std::to_string(t) + ".qva";
    return animations[t] = LoadAnimationFile(path.c_str(), nullptr, nullptr);
  }
  int RandomDropType() override { return dropType; }
  int LevelRecordBytes(int t) override {
    return t == kTallRecord ? GameObject::kRecordBytes + 4 : GameObject::kRecordBytes;
  }

  int actorsCreated = 0;
  int objectsCreated = 0;
  int dropType = 0;
  std::map<int, SharedRef<Animation>> animations;
};

// --- art ---

// Opaque pixel colours of the test art, 16-bit 5-6-5 once drawn.
inline constexpr wtbuild::Rgba kGroundColour{40, 160, 40, 255};
inline constexpr wtbuild::Rgba kModelColour{255, 0, 0, 255};

inline uint16_t Rgb565(const wtbuild::Rgba& c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// A one-frame animation: a filled square of side `side` whose foot centre
// is the anchor.
inline wtbuild::Bytes SquareAnimation(wtbuild::Rgba colour, int side) {
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  options.keyTransparent = false;
  wtbuild::QvaAnimation a;
  wtbuild::QvaCel cel;
  cel.x = -side / 2;
  cel.y = -side;
  cel.name = "square";
  cel.image = wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(side, side, colour), options));
  a.frames.push_back(wtbuild::QvaFrame{{cel}});
  wtbuild::FitBounds(a);
  return wtbuild::WriteQva(a);
}

// The ground image, the box model (a block 1 wide, 1 high, 0.5 deep on
// the ground, centred on x and z), the ramp model, and the sprite
// animations of the given types (squares of 64 pixels), below root.
inline bool WriteTestArt(const std::filesystem::path& root,
                         const std::vector<std::pair<int, wtbuild::Rgba>>& sprites = {}) {
  using namespace wtbuild;
  bool ok = WriteFile(root, "art/test/ground/ground.qwi", WriteGroundImage(Picture(8, 8, kGroundColour)));
  ModelFile3dm box;
  box.materials.push_back(Material3dm{});
  box.materials[0].name = "boxred";
  box.materials[0].colour = {1, 0, 0, 1};
  Model3dm model;
  Cell3dm cell;
  cell.objects.push_back(MakeBlockObject3dm({-0.5f, 0.0f, -0.25f}, {0.5f, 1.0f, 0.25f}, "boxred"));
  model.entries = {{cell}};
  box.model = model;
  ok = ok && WriteFile(root, "art/test/models/box.3dm", WriteModel3dm(box));
  ok = ok && WriteFile(root, "art/test/models/drive_ramp.3dm", WriteModel3dm(box));
  for (const auto& [t, colour] : sprites) {
    ok = ok && WriteFile(root, "art/test/sprites/sprite" + std::to_string(t) + ".qva",
                         SquareAnimation(colour, 64));
  }
  return ok;
}

}  // namespace world_test
