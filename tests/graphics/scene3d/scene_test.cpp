// Scene objects, materials and key frames against a recording driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "graphics/resources/image.h"
#include "graphics/scene3d/keyframed_object.h"
#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "graphics/scene3d/world_object.h"
#include "scene_fixtures.h"
#include "tools/wtbuild/qwi.h"

using scene_test::RecordingDriver;

namespace {

// Six vertices at z = 0..5 and the triangles given.
MeshPart MakePart(std::initializer_list<std::array<uint16_t, 3>> tris) {
  // Vertex i gets x = z = i, so after a split or a sort either coordinate still tells which source
  // vertex it was.
  MeshPart p;
  p.AllocateVertices(6);
  for (int i = 0; i < 6; ++i) {
    Vertex3D v;
    v.SetPosition(float(i), 0, float(i));
    p.SetVertex(i, v);
  }
  p.AllocateTriangles(static_cast<int>(tris.size()));
  int i = 0;
  for (const auto& t : tris) p.SetTriangle(i++, t[0], t[1], t[2]);
  return p;
}

// Copies the corner indices into plain arrays, so that two triangle lists can be compared with ==
// in both order and winding.
std::vector<std::array<uint16_t, 3>> Triangles(const MeshPart& p) {
  std::vector<std::array<uint16_t, 3>> out;
  for (int i = 0; i < p.triangleCount; ++i) {
    out.push_back({p.triangles[i].Get(0), p.triangles[i].Get(1), p.triangles[i].Get(2)});
  }
  return out;
}

// The three moves land in elements 12, 13 and 14 of the matrix, which is where the tests below
// look for x, y and z.
Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  m.Translate(x, y, z);
  return m;
}

}  // namespace

TEST(WorldObjectBase, DefaultsDoNothing) {
  WorldObject o;
  // Starting from 5 shows that GetPosition really writes zeros. It also hands back the pointer it
  // was given.
  float p[3] = {5, 5, 5};
  EXPECT_EQ(o.GetPosition(p), p);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[2], 0.0f);
  EXPECT_TRUE(o.Render(nullptr));
  EXPECT_TRUE(o.RenderAt(nullptr, nullptr));
  EXPECT_EQ(o.GetType(), 0);
  EXPECT_EQ(o.Collide(p, p, p), 0);
  EXPECT_EQ(o.GetCollisionKind(), 0);
}

TEST(SceneGroup, RendersEveryChildWithTheSamePlacement) {
  RecordingDriver driver;
  SceneGroup g;
  for (int i = 0; i < 10; ++i) {
    auto* m = new MeshPart(MakePart({{0, 1, 2}}));
    g.AddChild(m);
  }
  // A null child is dropped, so the count stays at the ten real ones and rendering meets no empty
  // slot.
  g.AddChild(nullptr);
  EXPECT_EQ(g.children.Count(), 10);
  const Matrix4 at = Translation(1, 2, 3);
  EXPECT_TRUE(g.RenderAt(&driver, &at));
  EXPECT_EQ(driver.Draws().size(), 10u);
  for (const auto& c : driver.calls) {
    if (c.what == "world") {
      EXPECT_FLOAT_EQ(c.matrix.m[13], 2.0f);
    }
  }
}

TEST(Mesh, RenderAtSetsMatrixMaterialThenDraws) {
  RecordingDriver driver;
  Mesh mesh;
  mesh.AllocateVertices(3);
  mesh.AllocateTriangles(1);
  Vertex3D v;
  v.SetPosition(1, 2, 3);
  v.SetUV(0.5f, 0.25f);
  float up = 1.0f;
  // Mesh vertices carry a normal where Vertex3D has colour words. The float's bits are copied
  // unchanged, since a numeric conversion to an integer would lose them.
  std::memcpy(&v.diffuse, &up, 4);  // the normal's y in the second word
  mesh.SetVertex(2, v);
  mesh.SetVertex(7, v);  // past the end: ignored
  mesh.SetTriangle(0, 0, 1, 2);
  // Only one triangle was allocated, so index 1 is out of range and is ignored. The draw below
  // therefore still carries just the indices 0, 1, 2.
  mesh.SetTriangle(1, 2, 2, 2);
  EXPECT_FLOAT_EQ(mesh.vertices[2].ny, 1.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].z, 3.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].v, 0.25f);
  const Matrix4 at = Translation(0, 0, 4);
  mesh.RenderAt(&driver, &at);
  EXPECT_EQ(driver.Names(), "world material texture draw");
  // Call 1 is the material call. With no material set it still happens, with handle 0, so state
  // left by an earlier draw does not carry over.
  EXPECT_EQ(driver.calls[1].handle, 0u);
  EXPECT_EQ(driver.calls[3].indices, (std::vector<uint16_t>{0, 1, 2}));

  // With a material: its colour stage is created once and reused.
  MaterialLibrary lib;
  mesh.SetMaterial(lib.GetDefault());
  driver.calls.clear();
  mesh.RenderAt(&driver, &at);
  mesh.RenderAt(&driver, &at);
  // With an untextured material the texture call comes before the material call, the reverse of
  // the order without a material. Two renders give eight calls but only one creation.
  EXPECT_EQ(driver.Names(), "world texture material draw world texture material draw");
  EXPECT_EQ(driver.materialsCreated, 1);
  EXPECT_NE(driver.calls[2].handle, 0u);
  EXPECT_FLOAT_EQ(driver.lastColour.r, 1.0f);
}

TEST(MeshPart, WithoutTrianglesDrawsNothing) {
  RecordingDriver driver;
  MeshPart p = MakePart({});
  EXPECT_FALSE(p.HasTriangleInRange(0, 6));
  EXPECT_TRUE(p.RenderAt(&driver, nullptr));
  EXPECT_TRUE(driver.Draws().empty());
  MeshPart fresh;
  EXPECT_EQ(fresh.vertexCount, 0);
  fresh.AllocateVertices(-4);
  // Triangle corners are 16-bit, so 70000 vertices could not all be addressed. A refused size,
  // negative or too large, leaves the part with no vertices.
  fresh.AllocateVertices(70000);
  EXPECT_EQ(fresh.vertexCount, 0);
  fresh.AllocateVertices(2);
  // New vertices start with white diffuse and black specular, the latter with its top byte full.
  EXPECT_EQ(fresh.vertices[1].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(fresh.vertices[1].specular, 0xFF000000u);
  fresh.ComputeDepth(nullptr);
  EXPECT_EQ(fresh.GetDepth(), 0.0f);
}

TEST(MeshPart, SplitKeepsWholeTrianglesRenumbered) {
  // The second and fourth triangles use the same corners in opposite winding, which shows whether
  // a split keeps the corner order.
  const MeshPart p = MakePart({{0, 1, 2}, {3, 4, 5}, {2, 3, 4}, {5, 4, 3}});
  MeshPart all;
  p.SplitByVertexRange(&all, 0, 6);
  EXPECT_EQ(Triangles(all), Triangles(p));
  EXPECT_EQ(all.vertexCount, 6);
  // A split builds its own vertex array even when the range covers the whole part, unlike a copy
  // of the part, which shares it.
  EXPECT_NE(all.vertices.Get(), p.vertices.Get());

  MeshPart upper;
  // The range is half open, so 3..6 takes vertices 3, 4 and 5. Subtracting 3 turns {5, 4, 3} into
  // {2, 1, 0}, while {2, 3, 4} straddles the start and is dropped.
  p.SplitByVertexRange(&upper, 3, 6);
  using T = std::vector<std::array<uint16_t, 3>>;
  EXPECT_EQ(Triangles(upper), (T{{0, 1, 2}, {2, 1, 0}}));
  ASSERT_EQ(upper.vertexCount, 3);
  EXPECT_FLOAT_EQ(upper.vertices[0].z, 3.0f);

  MeshPart middle;
  p.SplitByVertexRange(&middle, 2, 5);
  EXPECT_EQ(Triangles(middle), (T{{0, 1, 2}}));
  EXPECT_FLOAT_EQ(middle.vertices[0].x, 2.0f);

  MeshPart none;
  // Vertices 1 and 2 are in range but no triangle fits, so the result has no vertices either.
  p.SplitByVertexRange(&none, 1, 3);
  EXPECT_EQ(none.triangleCount, 0);
  EXPECT_EQ(none.vertexCount, 0);
  EXPECT_FALSE(p.HasTriangleInRange(1, 3));
  EXPECT_TRUE(p.HasTriangleInRange(2, 5));
}

TEST(MeshPart, CopiesAndReadPartsShareTheirArrays) {
  MeshPart a = MakePart({{0, 1, 2}});
  MeshPart b(a);
  EXPECT_EQ(b.vertices.Get(), a.vertices.Get());
  EXPECT_EQ(b.triangles.Get(), a.triangles.Get());

  // Two equal records lie back to back. The second read succeeds only if the first one stops
  // exactly at the end of its record.
  wtbuild::ByteWriter w;
  for (int i = 0; i < 2; ++i) {
    w.Text("none");
    w.U8(0);
    w.U16(7);
    w.U16(1);
    w.U16(0);
    w.U16(1);
    w.U16(2);
    w.U16(0);
  }
  scene_test::BytesFile f("parts.bin", w.Take());
  MaterialLibrary lib;
  MeshPart r1, r2;
  ASSERT_TRUE(r1.Read(f.get(), &lib, a.vertexCount, a.vertices));
  ASSERT_TRUE(r2.Read(f.get(), &lib, a.vertexCount, a.vertices));
  EXPECT_EQ(r1.vertices.Get(), r2.vertices.Get());
  EXPECT_EQ(r1.flags, 7);
  // The four holders are a, its copy b, and the two parts that were read with a's array.
  EXPECT_EQ(a.vertices.RefCount(), 4);
}

TEST(MeshPart, DepthSortPutsTheFarthestFirst) {
  // Farthest vertex first; equal farthest z falls to the mean.
  MeshPart p = MakePart({{0, 1, 2}, {0, 4, 1}, {3, 2, 1}, {0, 0, 4}, {5, 0, 0}});
  // ComputeDepth also reorders the triangles in place. {0, 4, 1} and {0, 0, 4} both reach z 4, and
  // their means of 5/3 and 4/3 put the first one ahead. The part's own depth is the middle of
  // 0..5.
  p.ComputeDepth(nullptr);
  EXPECT_FLOAT_EQ(p.GetDepth(), 2.5f);
  using T = std::vector<std::array<uint16_t, 3>>;
  EXPECT_EQ(Triangles(p), (T{{5, 0, 0}, {0, 4, 1}, {0, 0, 4}, {3, 2, 1}, {0, 1, 2}}));
  // A moved view moves the depth with it.
  const Matrix4 far = Translation(0, 0, 10);
  p.ComputeDepth(&far);
  EXPECT_FLOAT_EQ(p.GetDepth(), 12.5f);
}

TEST(MaterialLibrary, TreeFindsInsertsAndKeepsDefault) {
  MaterialLibrary lib;
  // The default material does not exist until GetDefault is first called. Later calls return the
  // same object.
  EXPECT_EQ(lib.Find("default"), nullptr);
  Material* d = lib.GetDefault();
  EXPECT_EQ(lib.GetDefault(), d);
  EXPECT_STREQ(d->GetName(), "default");
  // Names in order make a deep tree; it is searched and freed without
  // nesting.
  for (int i = 0; i < 5000; ++i) {
    auto* m = new Material;
    char name[16];
    std::snprintf(name, sizeof name, "m%05d", i);
    m->SetName(name);
    lib.Insert(m);
  }
  EXPECT_NE(lib.Find("m04999"), nullptr);
  // Only a whole name matches: "m5" is neither padded nor taken as the start of a longer name.
  EXPECT_EQ(lib.Find("m5"), nullptr);
  EXPECT_EQ(lib.Find("Default"), nullptr);  // names are case-sensitive
  // Long names are kept to 31 characters and found by the same prefix.
  auto* longName = new Material;
  longName->SetName(std::string(40, 'x').c_str());
  lib.Insert(longName);
  EXPECT_EQ(std::strlen(longName->GetName()), 31u);
  // The search key is cut to 31 characters as well, so 60 letters find the name that was stored
  // from 40.
  EXPECT_EQ(lib.Find(std::string(60, 'x').c_str()), longName);
}

TEST(Material, ApplyPicksStagesAndMakesHandlesOnce) {
  RecordingDriver driver;
  Material m;
  m.Apply(&driver, 0);  // nothing at all: no material, no texture
  EXPECT_EQ(driver.Names(), "material texture");
  driver.calls.clear();

  // Two textured stages from pictures; frame 0 takes stage 0.
  wtbuild::QwiImage q;
  q.width = 4;
  q.height = 2;
  q.format = 0x01;
  q.palette.assign(256, wtbuild::Rgba{9, 8, 7, 255});
  q.data.assign(8, 3);
  const wtbuild::Bytes b = wtbuild::WriteQwi(q);
  Image images[2];
  ASSERT_TRUE(images[0].ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette));
  ASSERT_TRUE(images[1].ReadFromMemory(b.data(), b.size(), Image::Form::kWithPalette));
  const ColorF colour;
  // Both pictures become levels of one texture, so the material has a single stage with two
  // levels.
  ASSERT_TRUE(m.SetTextureImages(images, 2, &colour, 0, 0));
  ASSERT_EQ(m.stageCount, 1);
  Texture* t = m.stages[0].texture.Get();
  ASSERT_EQ(t->LevelCount(), 2);
  EXPECT_EQ(t->GetLevel(1)->palette[0].red, 9);
  EXPECT_EQ(t->GetLevel(1)->PixelAddress(3, 1)[0], 3);
  m.Apply(&driver, 0);
  // Frame 5 with a single stage still applies that stage and reuses its handles. Only level 0 has
  // had a texture made for it, although two levels exist.
  m.Apply(&driver, 5);
  EXPECT_EQ(driver.texturesCreated, 1);
  EXPECT_EQ(driver.materialsCreated, 1);
  EXPECT_EQ(driver.lastTexturePicture, t->GetLevel(0));
  EXPECT_NE(driver.lastMaterialTexture, nullptr);
  EXPECT_EQ(driver.Names(), "material texture material texture");
  EXPECT_NE(driver.calls[1].handle, 0u);

  // A picture that is not one palette index a pixel is refused.
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  const wtbuild::Bytes rgb = wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(4, 4, {1, 2, 3, 255}), options));
  Image coded;
  ASSERT_TRUE(coded.ReadFromMemory(rgb.data(), rgb.size(), Image::Form::kWithPalette));
  Material bad;
  // A refused picture leaves the material without stages. An empty image and a count of zero are
  // refused in the same way.
  EXPECT_FALSE(bad.SetTextureImages(&coded, 1, &colour, 0, 0));
  EXPECT_EQ(bad.stageCount, 0);
  Image empty;
  EXPECT_FALSE(bad.SetTextureImages(&empty, 1, &colour, 0, 0));
  EXPECT_FALSE(bad.SetTextureImages(images, 0, &colour, 0, 0));
}

TEST(Material, FailedHandlesDrawWithoutAndAreTriedAgain) {
  RecordingDriver driver;
  driver.failCreates = true;
  MaterialLibrary lib;
  Material* d = lib.GetDefault();
  d->Apply(&driver, 0);
  d->Apply(&driver, -1);
  // The counter includes failed attempts, so two applies give two. A failed handle is not
  // remembered as final, and drawing goes on with handle 0.
  EXPECT_EQ(driver.materialsCreated, 2);
  EXPECT_EQ(driver.Names(), "texture material texture material");
  EXPECT_EQ(driver.calls[1].handle, 0u);
}

TEST(Texture, LevelFollowsDepth) {
  RecordingDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  Texture t;
  Image none;
  // Three levels made by hand.
  t.levels.SetCapacity(3, 8);
  t.materialHandles.SetCapacity(3, 8);
  t.textureHandles.SetCapacity(3, 8);
  // The picture and the two handle lists run in parallel, one slot per level. Their counts are set
  // by hand because nothing here fills them through the texture itself.
  t.levels.count = t.materialHandles.count = t.textureHandles.count = 3;
  for (int i = 0; i < 3; ++i) t.levels[i].Reset(new Bitmap(8 >> i, 8 >> i, kFormatPalette8));
  struct Case {
    float z;
    int level;
  } cases[] = {{0.5f, 0}, {10.0f, 0}, {27.0f, 0}, {28.0f, 1}, {51.0f, 1}, {52.5f, 2}, {80.0f, 2}};
  for (const Case& c : cases) {
    // DepthScale takes no argument, so the world matrix has to be set before it is read. The level
    // changes between depths 27 and 28, and again between 51 and 52.5.
    driver.SetWorldMatrix(Translation(0, 0, c.z));
    EXPECT_EQ(t.LevelForDepth(driver.DepthScale()), c.level) << c.z;
    t.Apply(&driver);
    EXPECT_EQ(driver.lastTexturePicture == t.GetLevel(c.level) || driver.texturesCreated == 0, true);
  }
  // Seven applies make three textures, one for each level, because returning to a level reuses its
  // handle.
  EXPECT_EQ(driver.texturesCreated, 3);
  // NaN compares false with everything, so it needs a defined answer, which is the first level.
  EXPECT_EQ(t.LevelForDepth(std::numeric_limits<float>::quiet_NaN()), 0);
  // One level is level 0 at every depth.
  Texture one;
  EXPECT_EQ(one.LevelForDepth(1.0f), 0);
}

TEST(KeyframedObject, FindKeyTakesTheLastKeyAtOrBefore) {
  for (int n : {1, 2, 3, 4, 5, 7}) {
    KeyframedObject node;
    node.keys.Reset(new Key[static_cast<size_t>(n)]);
    node.keyCount = n;
    for (int i = 0; i < n; ++i) node.keys[i].time = 10.0f * i;
    // Steps of 2.5 hit key times exactly and also fall between them, starting before the first key
    // and ending past the last. With three keys, t 12.5 must find key 1.
    for (float t = -5; t <= 10.0f * n + 5; t += 2.5f) {
      // A time before the first key has no key at or before it, so key 0 stands in.
      int expect = 0;
      for (int i = 0; i < n; ++i) {
        if (node.keys[i].time <= t) expect = i;
      }
      EXPECT_EQ(node.FindKey(t), &node.keys[expect]) << n << " keys, t " << t;
    }
  }
  KeyframedObject none;
  EXPECT_EQ(none.FindKey(3), nullptr);
}

TEST(KeyframedObject, KeysEvaluateFromTheirTime) {
  Key k;
  k.time = 10;
  k.scale[0] = k.scale[1] = k.scale[2] = 1;
  k.offset[0] = 1;
  k.offsetRate[0] = 2;
  k.flag = 9;
  Matrix4 out;
  uint8_t flag = 0;
  // The offset is start plus rate times elapsed time: 1 + 2 * (15 - 10) = 11.
  k.Evaluate(15, &out, &flag);
  EXPECT_FLOAT_EQ(out.m[12], 11.0f);  // dt 5
  EXPECT_EQ(flag, 9);
  k.Evaluate(5, &out, &flag);  // before the key: dt 0
  EXPECT_FLOAT_EQ(out.m[12], 1.0f);
  // A NaN time counts as no elapsed time, so it cannot spread into the matrix.
  k.Evaluate(std::numeric_limits<float>::quiet_NaN(), &out, &flag);
  EXPECT_FLOAT_EQ(out.m[12], 1.0f);

  // Still keys give one matrix for every time.
  Key still;
  still.scale[0] = still.scale[1] = still.scale[2] = 2;
  still.axis[1] = 1;
  Matrix4 a, b;
  still.Evaluate(0, &a, nullptr);
  still.Evaluate(1000, &b, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a.m[i], b.m[i]);

  // A zero axis that spins leaves the matrix finite.
  Key zero;
  zero.scale[0] = zero.scale[1] = zero.scale[2] = 1;
  // Making a zero axis unit length would divide by zero. The spin has to drop out instead, leaving
  // the scale of 1 on the diagonal.
  zero.spin = 1;
  zero.Evaluate(3, &out, nullptr);
  for (float v : out.m) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(out.m[0], 1.0f);

  // A real spin turns about the axis: a quarter turn about z.
  Key turn;
  turn.scale[0] = turn.scale[1] = turn.scale[2] = 1;
  turn.axis[2] = 1;
  turn.spin = static_cast<float>(M_PI / 2);
  turn.Evaluate(1, &out, nullptr);
  float p[3];
  out.TransformPoint(1, 0, 0, p);
  // The absolute value leaves the direction of the turn open. Only the axis and the angle are
  // checked.
  EXPECT_NEAR(std::fabs(p[1]), 1.0f, 1e-5);
  EXPECT_NEAR(p[0], 0.0f, 1e-5);
}

TEST(KeyframedObject, EvaluatesRestOrKeyTimesParent) {
  const Matrix4 parent = Translation(0, 0, 7);
  KeyframedObject node;
  // The node keeps a pointer to the parent matrix, so that matrix must outlive each Evaluate call.
  node.parent = &parent;
  node.restMatrix = Translation(1, 0, 0);
  const float times[5] = {0, 20, 0, 0, 0};
  node.Evaluate(times);
  EXPECT_FLOAT_EQ(node.current.m[12], 1.0f);
  EXPECT_FLOAT_EQ(node.current.m[14], 7.0f);

  node.keys.Reset(new Key[2]);
  node.keyCount = 2;
  for (int i = 0; i < 2; ++i) {
    node.keys[i].time = 10.0f * i;
    node.keys[i].scale[0] = node.keys[i].scale[1] = node.keys[i].scale[2] = 1;
    node.keys[i].offset[1] = 100.0f * i;
    node.keys[i].offsetRate[1] = 1;
  }
  node.channel = 1;  // t = 20: key 1, dt 10
  // Channel 1 reads time 20, which selects the key at 10. Its y offset is 100 + 1 * 10 = 110, and
  // the parent still adds 7 along z.
  node.Evaluate(times);
  EXPECT_FLOAT_EQ(node.current.m[13], 110.0f);
  EXPECT_FLOAT_EQ(node.current.m[14], 7.0f);
  node.channel = 9;  // no such channel: t = 0
  node.Evaluate(times);
  EXPECT_FLOAT_EQ(node.current.m[13], 0.0f);
}

namespace {

// A model of one level and one cell whose single object has two nodes: a
// root with a part at z 2..3 and a child moved 4 along z with a part at
// z 0..1 of its own.
struct TwoNodeModel {
  // Builds the model in memory and writes it to a file, so tests go through the real loader. It
  // has three levels: the two-node object, an empty one, and a plain box.
  TwoNodeModel() {
    using namespace wtbuild;
    ModelFile3dm f;
    Material3dm red;
    red.name = "red";
    red.colour = {1, 0, 0, 1};
    Material3dm tex;
    tex.name = "tex";
    tex.textured = true;
    Texture3dm t;
    t.kind = 3;
    t.width = t.height = 8;
    t.levels = 2;
    tex.textures = {t};
    f.materials = {red, tex};
    Object3dm o;
    for (int i = 0; i < 6; ++i) {
      Vertex3dm v;
      v.x = float(i % 2);
      v.y = float(i / 2 % 2);
      // Vertices 0..2 get z 2, 2.5 and 3 for the root, and vertices 3..5 get z 0, 0.5 and 1 for
      // the child. The node blocks below name these ranges by first vertex and count.
      v.z = i < 3 ? 2.0f + float(i) / 2 : float(i - 3) / 2;
      o.vertices.push_back(v);
    }
    Node3dm root;
    root.blocks = {{"a", 0, 3}};
    Node3dm child;
    child.parentObject = 0;
    child.parentNode = 0;
    child.rest[14] = 4.0f;
    child.blocks = {{"b", 3, 3}};
    o.nodes = {root, child};
    Part3dm pa;
    pa.material = "red";
    // This part has one triangle in each node's vertex range, so loading has to split it. That is
    // why two parts give three draws.
    pa.triangles = {{0, 1, 2, 0}, {3, 4, 5, 0}};
    Part3dm pb;
    pb.material = "tex";
    pb.triangles = {{5, 4, 3, 0}};
    o.parts = {pa, pb};
    Model3dm m;
    m.levelCount = 3;
    Cell3dm cell;
    cell.objects = {o};
    Cell3dm boxCell;
    boxCell.objects = {MakeBoxObject3dm(0.5f, "red")};
    m.entries = {{cell, std::nullopt, boxCell}};
    f.model = m;
    path = scene_test::WriteTemp("twonode.3dm", WriteModel3dm(f));
  }
  std::string path;
};

}  // namespace

TEST(LodModel, RenderAtDrawsEachNodeWithItsMatrixAndMaterials) {
  TwoNodeModel fixture;
  MaterialLibrary lib;
  LodModel model;
  ASSERT_TRUE(model.LoadFromFile(fixture.path.c_str(), &lib, nullptr));
  RecordingDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  const Matrix4 at = Translation(10, 0, 5);
  // Clearing here makes index 0 the first call of RenderAt. Each draw takes four calls, so the
  // world matrices are calls 0, 4 and 8.
  driver.calls.clear();
  ASSERT_TRUE(model.RenderAt(&driver, &at));
  EXPECT_EQ(model.chosenLevel, 0);
  EXPECT_EQ(driver.Names(),
            "world texture material drawlit "           // root: red part
            "world texture material drawlit "           // child: red part
            "world material texture drawlit");          // child: textured part
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.m[12], 10.0f);
  EXPECT_FLOAT_EQ(driver.calls[0].matrix.m[14], 5.0f);
  EXPECT_FLOAT_EQ(driver.calls[4].matrix.m[14], 9.0f);  // the child: 4 beyond its parent
  EXPECT_FLOAT_EQ(driver.calls[8].matrix.m[14], 9.0f);
  EXPECT_EQ(driver.calls[2].handle, driver.calls[6].handle);  // one material handle, reused
  EXPECT_EQ(driver.materialsCreated, 2);
  EXPECT_EQ(driver.texturesCreated, 1);
  // The root's draw holds one triangle and three vertices, so the child's half of the red part is
  // not drawn with the root's matrix.
  EXPECT_EQ(driver.calls[3].triangleCount, 1);
  EXPECT_EQ(driver.calls[3].vertexCount, 3);
  EXPECT_EQ(driver.calls[3].lit[0].diffuse, 0xFFFFFFFFu);

  // Far away the empty middle level draws nothing; beyond the far plane the
  // last level draws the box.
  struct Case {
    float z;
    int level;
    size_t draws;
  } cases[] = {{0.5f, 0, 3}, {20.0f, 1, 0}, {30.0f, 1, 0}, {40.0f, 2, 1}, {60.0f, 2, 1}};
  for (const Case& c : cases) {
    driver.calls.clear();
    const Matrix4 there = Translation(0, 0, c.z);
    // RenderAt reports success even when the chosen level is empty and nothing is drawn.
    EXPECT_TRUE(model.RenderAt(&driver, &there));
    EXPECT_EQ(model.chosenLevel, c.level) << c.z;
    EXPECT_EQ(driver.Draws().size(), c.draws) << c.z;
  }
}

TEST(LodModel, ChooseLevelByDepth) {
  LodModel model;
  model.AllocateGrid(3, 1);
  Matrix4 view, projection;
  RecordingDriver driver;
  driver.SetProjection(1.0f, 55.0f);
  driver.GetProjectionMatrix(projection);
  struct Case {
    float z;
    int level;
  } cases[] = {{-4, 0}, {1, 0}, {10, 0}, {30, 1}, {37, 2}, {54, 2}, {56, 2}};
  // Depths behind the viewer and beyond the far plane at 55 are held to the first and the last
  // level, so the index stays inside the grid.
  for (const Case& c : cases) {
    model.placement = Translation(0, 0, c.z);
    model.ChooseLevel(&view, &projection);
    EXPECT_EQ(model.chosenLevel, c.level) << c.z;
  }
  LodModel one;
  one.AllocateGrid(1, 1);
  one.placement = Translation(0, 0, 50);
  one.ChooseLevel(&view, &projection);
  EXPECT_EQ(one.chosenLevel, 0);
  LodModel none;
  EXPECT_TRUE(none.RenderAt(&driver, &view));
  // A grid with no levels allocates no cells, even though the other size is 3.
  none.AllocateGrid(0, 3);
  EXPECT_EQ(none.cells.Get(), nullptr);
}

TEST(LodModel, SetMatrixSortsPartsAndObjectsByDepth) {
  TwoNodeModel fixture;
  MaterialLibrary lib;
  LodModel model;
  ASSERT_TRUE(model.LoadFromFile(fixture.path.c_str(), &lib, nullptr));
  const Matrix4 turn = Translation(0, 0, 1);
  model.SetMatrix(&turn);
  // The reference is taken after SetMatrix, because that call may reorder the objects in the cell.
  LodObject& o = model.GetCell(0, 0)->objects[0];
  // Root part: z 2, 2.5, 3 moved by 1; child parts: z 0..1 plus 4 plus 1.
  EXPECT_FLOAT_EQ(o.nodes[0].GetDepth(), 3.5f);
  EXPECT_FLOAT_EQ(o.nodes[1].GetDepth(), 5.5f);
  // The object's depth lies midway between its two nodes: (3.5 + 5.5) / 2 = 4.5.
  EXPECT_FLOAT_EQ(o.depth, 4.5f);
  EXPECT_FLOAT_EQ(model.placement.m[14], 1.0f);
}

// The depth sort gives the order of neighbour exchanges repeated until
// nothing moves, ties included.
TEST(MeshPart, DepthSortMatchesNeighbourExchanges) {
  // A fixed seed gives the same triangles on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  MeshPart p;
  p.AllocateVertices(40);
  for (int i = 0; i < 40; ++i) {
    Vertex3D v;
    v.SetPosition(0, 0, float(rng() % 6));  // few depths: many ties
    p.SetVertex(i, v);
  }
  p.AllocateTriangles(300);
  for (int i = 0; i < 300; ++i) {
    p.SetTriangle(i, uint16_t(rng() % 40), uint16_t(rng() % 40), uint16_t(rng() % 40));
  }
  // The list is copied before ComputeDepth runs, since that call sorts the part's own triangles.
  std::vector<std::array<uint16_t, 3>> expect = Triangles(p);
  auto farthest = [&](const std::array<uint16_t, 3>& t) {
    return std::max({p.vertices[t[0]].z, p.vertices[t[1]].z, p.vertices[t[2]].z});
  };
  auto mean = [&](const std::array<uint16_t, 3>& t) {
    // Rounding can decide between nearly equal means, so the order of the additions and this
    // factor are part of the expected result.
    return (p.vertices[t[0]].z + p.vertices[t[1]].z + p.vertices[t[2]].z) * 0.33333334f;
  };
  for (size_t pass = 0; pass < expect.size(); ++pass) {
    bool exchanged = false;
    for (size_t j = 0; j + 1 < expect.size(); ++j) {
      const float fa = farthest(expect[j]), fb = farthest(expect[j + 1]);
      // Both comparisons are strict, so triangles equal in farthest z and in mean are never
      // exchanged and keep their original order.
      if (fb > fa || (fb == fa && mean(expect[j + 1]) > mean(expect[j]))) {
        std::swap(expect[j], expect[j + 1]);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
  p.ComputeDepth(nullptr);
  EXPECT_EQ(Triangles(p), expect);
}
