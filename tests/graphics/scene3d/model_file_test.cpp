// The ".3dm" reader: builder-made files load back into the expected
// structure, and damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "graphics/scene3d/lod_model.h"
#include "graphics/scene3d/material.h"
#include "scene_fixtures.h"

using namespace wtbuild;
using scene_test::BytesFile;
using scene_test::WriteTemp;

namespace {

// Builds a texture whose content follows from its arguments, so the tests can work out a byte by
// hand: pixel i of level l is seed + i + 16 x l, kept to a byte, and palette entry i is (i, 255 -
// i, seed).
Texture3dm MakeTexture(int kind, int w, int h, int levels, uint8_t seed) {
  Texture3dm t;
  t.kind = kind;
  t.width = w;
  t.height = h;
  t.levels = levels;
  for (int i = 0; i < 256; ++i) {
    t.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(seed)});
  }
  int lw = w, lh = h;
  // Kind 3 alone gets a picture for each level, with both sides halved each time: 64, 32, 16.
  // Other kinds get a single one whatever levels says.
  for (int l = 0; l < (kind == 3 ? levels : 1); ++l) {
    std::vector<uint8_t> px(size_t(lw) * lh);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(seed + i + l * 16);
    t.pixels.push_back(px);
    lw /= 2;
    lh /= 2;
  }
  return t;
}

// Six vertices are split between two nodes. Vertex i has x = i, y = 2i and z = 3i + 1, so the test
// can tell from the coordinates which vertex ended up where.
Object3dm TwoNodeObject() {
  Object3dm o;
  for (int i = 0; i < 6; ++i) {
    Vertex3dm v;
    v.x = float(i);
    v.y = float(i) * 2;
    v.z = float(i) * 3 + 1;
    v.u = 0.25f * i;
    v.v = 0.5f;
    v.diffuse = 0x12345678;   // replaced by white on reading
    v.specular = 0x9ABCDEF0;  // replaced by opaque black
    o.vertices.push_back(v);
  }
  Node3dm root;
  root.rest[12] = 5.0f;  // moved 5 along x
  root.value1 = 11;
  root.value2 = 22;
  root.channel = 1;
  Key3dm k0;
  k0.time = 0;
  k0.offset = {1, 2, 3};
  Key3dm k1;
  k1.time = 10;
  k1.spin = 0.5f;
  k1.axis = {0, 0, 1};
  k1.scaleRate = {0.1f, 0.2f, 0.3f};
  k1.offsetRate = {4, 5, 6};
  k1.flag = 0x1FF;  // only the low byte is the flag
  root.keys = {k0, k1};
  // The blocks are given as start and count and overlap: [0, 2) and [1, 3). The node's range spans
  // them both.
  root.blocks = {{"first", 0, 2}, {"second", 1, 2}};  // [0, 3)
  Node3dm child;
  // Names the parent by its object and node index, here the root, which is read before the child.
  // A parent must come earlier in the file to be found.
  child.parentObject = 0;
  child.parentNode = 0;
  child.channel = 7;
  child.blocks = {{"rest", 3, 3}};
  o.nodes = {root, child};
  Part3dm a;
  a.material = "tex2";
  a.flags = 0x0102;
  // The first three numbers are vertex indices. {0, 1, 2} falls to the root and {3, 4, 5} to the
  // child; {0, 1, 5} spans both ranges and {0, 1, 99} is past the six vertices, so neither node
  // keeps them.
  a.triangles = {{0, 1, 2, 9}, {3, 4, 5, 0}, {0, 1, 5, 0}, {0, 1, 99, 0}};
  Part3dm b;
  b.material = "nobody";
  b.triangles = {{4, 5, 3, 0}};
  o.parts = {a, b};
  return o;
}

// The common starting point for several tests below, which change copies of it. They reach in by
// position, so the order of materials matters: index 0 is plain, 4 is tex2 and 5 is tex3.
ModelFile3dm FullFile() {
  ModelFile3dm f;
  Material3dm plain;
  plain.name = "plain";
  plain.colour = {0.25f, 0.5f, 0.75f, 1.0f};
  Material3dm short0;
  short0.name = "tex0";
  short0.textured = true;
  short0.colourKey = true;
  short0.textures = {MakeTexture(-1, 4, 2, 1, 3)};
  Material3dm marked0;
  marked0.name = "kind0";
  marked0.textured = true;
  marked0.textures = {MakeTexture(0, 2, 2, 1, 4)};
  Material3dm k1;
  k1.name = "tex1";
  k1.textured = true;
  k1.textures = {MakeTexture(1, 4, 4, 1, 5)};
  Material3dm k2;
  k2.name = "tex2";
  k2.textured = true;
  k2.colour = {0.1f, 0.2f, 0.3f, 0.4f};
  k2.textures = {MakeTexture(2, 8, 4, 1, 6), MakeTexture(2, 2, 2, 1, 7)};
  Material3dm k3;
  k3.name = "tex3";
  k3.textured = true;
  k3.textures = {MakeTexture(3, 64, 64, 3, 8)};
  Material3dm unknown;
  unknown.name = "kind9";
  unknown.textured = true;
  unknown.textures = {MakeTexture(9, 2, 2, 1, 9)};
  // A textured copy under an untextured name: if this record won, plain would have one stage
  // instead of none.
  Material3dm again = k3;  // a second record of a name is passed over
  again.name = "plain";
  Material3dm fileDefault;
  fileDefault.name = "default";
  fileDefault.colour = {0, 0, 0, 1};
  f.materials = {plain, short0, marked0, k1, k2, k3, unknown, again, fileDefault};

  Model3dm m;
  m.cellsPerLevel = 2;
  m.levelCount = 2;
  m.extra = 2.5f;
  m.emptyTag = 0x1234;
  Cell3dm twoObjects;
  twoObjects.objects = {TwoNodeObject(), MakeBoxObject3dm(1.0f, "plain")};
  Cell3dm farBox;
  farBox.objects = {MakeBoxObject3dm(0.5f, "tex3")};
  // Two of the four positions are filled and two are empty, so the reader has to keep its place
  // across entries without a cell.
  m.entries = {{twoObjects, std::nullopt}, {std::nullopt, farBox}};
  f.model = m;
  return f;
}

const Matrix4 kIdentity;

}  // namespace

TEST(ModelFile, BuilderModelLoadsBackIntoItsStructure) {
  const std::string path = WriteTemp("full.3dm", WriteModel3dm(FullFile()));
  MaterialLibrary lib;
  LodModel model;
  ASSERT_TRUE(model.LoadFromFile(path.c_str(), &lib, nullptr));

  // Materials.
  Material* def = lib.Find("default");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def, lib.GetDefault());
  EXPECT_FLOAT_EQ(def->baseStage->colour.r, 1.0f);  // the file's "default" is skipped
  Material* plain = lib.Find("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->stageCount, 0);  // the second "plain" record did not replace it
  EXPECT_FLOAT_EQ(plain->baseStage->colour.g, 0.5f);
  EXPECT_FLOAT_EQ(plain->baseStage->colour.b, 0.75f);

  // Width and height are those of level 0. Kinds 1, 2 and 3 bring a palette; kinds -1, 0 and the
  // unknown 9 come out without one, and tex0 is the one with a colour key.
  struct TexCase {
    const char* name;
    int stages;
    int levels;
    int width;
    int height;
    bool palette;
    uint8_t key;
  } cases[] = {
      {"tex0", 1, 1, 4, 2, false, 1}, {"kind0", 1, 1, 2, 2, false, 0},
      {"tex1", 1, 1, 4, 4, true, 0},  {"tex2", 2, 1, 8, 4, true, 0},
      {"tex3", 1, 3, 64, 64, true, 0}, {"kind9", 1, 1, 2, 2, false, 0},
  };
  for (const TexCase& c : cases) {
    SCOPED_TRACE(c.name);
    Material* m = lib.Find(c.name);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->stageCount, c.stages);
    Texture* t = m->stages[0].texture.Get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->colourKey, c.key);
    ASSERT_EQ(t->LevelCount(), c.levels);
    for (int l = 0; l < c.levels; ++l) {
      Bitmap* b = t->GetLevel(l);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->width, c.width >> l);
      EXPECT_EQ(b->height, c.height >> l);
      EXPECT_EQ(b->formatCode, kFormatPalette8);
      EXPECT_EQ(b->palette != nullptr, c.palette);
    }
  }
  // Pixels and palettes in each layout.
  Texture* t1 = lib.Find("tex1")->stages[0].texture.Get();
  // Column 3 of row 1 in a picture 4 wide is pixel 7, on top of the seed 5.
  EXPECT_EQ(t1->GetLevel(0)->PixelAddress(3, 1)[0], uint8_t(5 + 7));
  EXPECT_EQ(t1->GetLevel(0)->palette[10].red, 10);
  EXPECT_EQ(t1->GetLevel(0)->palette[10].green, 245);
  EXPECT_EQ(t1->GetLevel(0)->palette[10].alpha, 255);
  Texture* t3 = lib.Find("tex3")->stages[0].texture.Get();
  // Seed 8, pixel 1, and 2 x 16 for level 2, which makes 41.
  EXPECT_EQ(t3->GetLevel(2)->PixelAddress(1, 0)[0], uint8_t(8 + 1 + 32));
  EXPECT_EQ(t3->GetLevel(2)->palette[3].blue, 8);  // later levels take level 0's palette
  Material* tex2 = lib.Find("tex2");
  EXPECT_FLOAT_EQ(tex2->stages[1].colour.b, 0.3f);
  EXPECT_FLOAT_EQ(tex2->baseStage->colour.a, 0.4f);
  EXPECT_EQ(tex2->stages[1].texture->GetLevel(0)->width, 2);

  // The grid: file order is cell by cell, the grid level by level.
  EXPECT_EQ(model.levelCount, 2);
  EXPECT_EQ(model.cellsPerLevel, 2);
  EXPECT_FLOAT_EQ(model.extra, 2.5f);
  EXPECT_EQ(model.GetCell(0, 0)->objectCount, 2);
  EXPECT_EQ(model.GetCell(1, 0)->objectCount, 0);
  EXPECT_EQ(model.GetCell(0, 1)->objectCount, 0);
  ASSERT_EQ(model.GetCell(1, 1)->objectCount, 1);
  EXPECT_EQ(model.GetCell(1, 1)->objects[0].nodes[0].parts[0].material, lib.Find("tex3"));

  // Objects, nodes and keys.
  LodObject& o = model.GetCell(0, 0)->objects[0];
  ASSERT_EQ(o.nodeCount, 2);
  KeyframedObject& root = o.nodes[0];
  KeyframedObject& child = o.nodes[1];
  EXPECT_EQ(root.parent, &model.placement);
  // The child holds a pointer to the root's current matrix, not a copy, so it follows the root's
  // movement. The nodes must therefore keep their addresses while the child uses it.
  EXPECT_EQ(child.parent, root.GetCurrentMatrix());
  EXPECT_FLOAT_EQ(root.restMatrix.m[12], 5.0f);
  EXPECT_EQ(root.value1, 11);
  EXPECT_EQ(root.value2, 22);
  EXPECT_EQ(root.channel, 1);
  EXPECT_EQ(child.channel, 7);
  ASSERT_EQ(root.keyCount, 2);
  EXPECT_FLOAT_EQ(root.keys[0].offset[2], 3.0f);
  EXPECT_FLOAT_EQ(root.keys[1].time, 10.0f);
  EXPECT_FLOAT_EQ(root.keys[1].spin, 0.5f);
  EXPECT_FLOAT_EQ(root.keys[1].axis[2], 1.0f);
  EXPECT_FLOAT_EQ(root.keys[1].scaleRate[1], 0.2f);
  EXPECT_FLOAT_EQ(root.keys[1].offsetRate[0], 4.0f);
  EXPECT_FLOAT_EQ(root.keys[1].scale[0], 1.0f);
  EXPECT_EQ(root.keys[1].flag, 0xFF);
  EXPECT_EQ(root.vertexLow, 0);
  // The upper bound is exclusive: vertices 0, 1 and 2 belong to the root, 3 to 5 to the child.
  EXPECT_EQ(root.vertexHigh, 3);
  EXPECT_EQ(child.vertexLow, 3);
  EXPECT_EQ(child.vertexHigh, 6);

  // Parts: each node keeps the triangles inside its range, renumbered; the
  // triangle across both ranges and the one past the vertices are gone.
  ASSERT_EQ(root.partCount, 1);
  const MeshPart& rp = root.parts[0];
  EXPECT_EQ(rp.material, tex2);
  EXPECT_EQ(rp.flags, 0x0102);
  // Of the four triangles in the first part the root keeps {0, 1, 2}. The second part has none in
  // its range, so no empty part is made for it and partCount is 1.
  ASSERT_EQ(rp.triangleCount, 1);
  ASSERT_EQ(rp.vertexCount, 3);
  EXPECT_FLOAT_EQ(rp.vertices[2].x, 2.0f);
  EXPECT_FLOAT_EQ(rp.vertices[1].u, 0.25f);
  EXPECT_EQ(rp.vertices[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(rp.vertices[0].specular, 0xFF000000u);
  ASSERT_EQ(child.partCount, 2);
  EXPECT_EQ(child.parts[0].material, tex2);
  EXPECT_EQ(child.parts[1].material, nullptr);  // unknown name: no material
  EXPECT_EQ(child.parts[0].triangles[0].Get(0), 0);
  EXPECT_EQ(child.parts[0].triangles[0].Get(2), 2);
  // Indices count from the start of the node's own vertices: {4, 5, 3} less 3 is {1, 2, 0}.
  EXPECT_EQ(child.parts[1].triangles[0].Get(0), 1);
  EXPECT_EQ(child.parts[1].triangles[0].Get(2), 0);
  EXPECT_FLOAT_EQ(child.parts[0].vertices[0].z, 10.0f);

  // The box object: one node, one part of 12 triangles over 8 vertices.
  LodObject& box = model.GetCell(0, 0)->objects[1];
  ASSERT_EQ(box.nodeCount, 1);
  ASSERT_EQ(box.nodes[0].partCount, 1);
  EXPECT_EQ(box.nodes[0].parts[0].triangleCount, 12);
  EXPECT_EQ(box.nodes[0].parts[0].vertexCount, 8);
  EXPECT_EQ(box.nodes[0].parts[0].material, plain);
}

TEST(ModelFile, OnlyMaterialsFailButKeepTheirMaterials) {
  ModelFile3dm f = FullFile();
  f.model.reset();
  const std::string path = WriteTemp("materials.3dm", WriteModel3dm(f));
  MaterialLibrary lib;
  LodModel model;
  // Without a model the load fails, but materials already read into the library are not taken
  // back.
  EXPECT_FALSE(model.LoadFromFile(path.c_str(), &lib, nullptr));
  EXPECT_NE(lib.Find("tex3"), nullptr);
  EXPECT_NE(lib.Find("default"), nullptr);
}

TEST(ModelFile, ChunkTagsAndOpenFailures) {
  MaterialLibrary lib;
  // One model and library serve all the attempts, so the successful load further down also shows
  // that earlier failures leave them usable.
  LodModel model;
  EXPECT_FALSE(model.LoadFromFile((scene_test::TempFolder() / "missing.3dm").c_str(), &lib, nullptr));
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"zero tag", {0, 0}},
      {"unknown tag", {'X', 'Y', 1, 2}},
      {"half a tag", {'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTemp("tag.3dm", c.bytes);
    EXPECT_FALSE(model.LoadFromFile(path.c_str(), &lib, nullptr));
  }
  // A stream handed in is used and closed.
  const std::string path = WriteTemp("box.3dm", WriteModel3dm(MakeBoxModel3dm("m", {1, 0, 0, 1}, 1)));
  File stream;
  EXPECT_TRUE(model.LoadFromFile(path.c_str(), &lib, &stream));
  EXPECT_FALSE(stream.IsOpen());
  // The material library is required, unlike the stream, which may be null.
  EXPECT_FALSE(model.LoadFromFile(path.c_str(), nullptr, nullptr));
}

// Every cut of a valid file fails, and never crashes.
TEST(ModelFile, TruncatedAtEveryByteFails) {
  ModelFile3dm f = FullFile();
  // A smaller texture keeps the loop short.
  f.materials[5].textures = {MakeTexture(3, 8, 8, 3, 8)};
  const Bytes full = WriteModel3dm(f);
  {
    MaterialLibrary lib;
    LodModel model;
    // The uncut file has to load first; otherwise the failures in the loop would prove nothing
    // about the cuts.
    ASSERT_TRUE(model.LoadFromFile(WriteTemp("cut.3dm", full).c_str(), &lib, nullptr));
  }
  const std::string path = WriteTemp("cut.3dm", full);
  // Counts from one byte short of the full size down to 0. The order matters because resize_file
  // shortens one file in place: growing it again would add zeros, not the bytes cut off.
  for (size_t n = full.size(); n-- > 0;) {
    std::filesystem::resize_file(path, n);
    MaterialLibrary lib;
    LodModel model;
    EXPECT_FALSE(model.LoadFromFile(path.c_str(), &lib, nullptr)) << n;
  }
}

// Damaged values: each fails the load or is kept within bounds.
TEST(ModelFile, BadCountsIndicesAndSizes) {
  // The damage function edits a fresh FullFile before it is written, and loads says whether the
  // reader should refuse the file or load it with the bad value held in bounds.
  struct Case {
    const char* name;
    void (*damage)(ModelFile3dm&);
    bool loads;
  } cases[] = {
      {"no cells", [](ModelFile3dm& f) { f.model->cellsPerLevel = 0; }, false},
      {"no levels", [](ModelFile3dm& f) { f.model->levelCount = 0; }, false},
      {"128 levels", [](ModelFile3dm& f) { f.model->levelCount = 128; }, false},
      {"300 cells", [](ModelFile3dm& f) { f.model->cellsPerLevel = 300; }, false},
      {"parent ahead",
       [](ModelFile3dm& f) {
         auto& n = f.model->entries[0][0]->objects[0].nodes;
         n[0].parentObject = 0;
         n[0].parentNode = 1;
       },
       true},
      {"parent past the cell",
       [](ModelFile3dm& f) { f.model->entries[0][0]->objects[0].nodes[1].parentObject = 40; }, true},
      {"huge vertex block",
       [](ModelFile3dm& f) {
         // The range would run from -70000 to 2147413647, both far outside the six vertices. The
         // end still fits in 32 bits.
         f.model->entries[0][0]->objects[0].nodes[0].blocks = {{"x", -70000, 2147483647}};
       },
       true},
      {"bad texture size",
       [](ModelFile3dm& f) { f.materials[4].textures[0].width = -3; }, true},
      {"kind 3 without levels",
       [](ModelFile3dm& f) { f.materials[5].textures[0].levels = -2; }, true},
      {"long names",
       [](ModelFile3dm& f) {
         // Three names of 200, 300 and 400 characters; the reader must not overrun whatever room
         // it has for a name.
         f.materials[0].name = std::string(200, 'p');
         f.model->entries[0][0]->objects[1].parts[0].material = std::string(300, 'p');
         f.model->entries[0][0]->objects[0].nodes[0].blocks[0].name = std::string(400, 'b');
       },
       true},
      {"NaN everywhere",
       [](ModelFile3dm& f) {
         // Ordered comparisons with NaN are false, so a bounds test can let it through; these
         // values have to do no harm in loading and drawing.
         const float nan = std::numeric_limits<float>::quiet_NaN();
         auto& o = f.model->entries[0][0]->objects[0];
         o.vertices[0].z = nan;
         o.nodes[0].keys[0].time = nan;
         o.nodes[0].keys[1].axis = {nan, 0, 0};
         o.nodes[0].rest[0] = nan;
         f.model->extra = nan;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFile3dm f = FullFile();
    c.damage(f);
    MaterialLibrary lib;
    LodModel model;
    const bool loaded = model.LoadFromFile(WriteTemp("bad.3dm", WriteModel3dm(f)).c_str(), &lib, nullptr);
    EXPECT_EQ(loaded, c.loads);
    if (!loaded) continue;
    // What loaded stays drawable.
    scene_test::RecordingDriver driver;
    model.SetMatrix(&kIdentity);
    EXPECT_TRUE(model.RenderAt(&driver, &kIdentity));
    // The driver records the draw calls, so the indices can be checked against the vertex count of
    // the same call. An index equal to the count would already be one too far.
    for (const auto* d : driver.Draws()) {
      for (uint16_t i : d->indices) EXPECT_LT(i, d->vertexCount);
    }
  }
}

TEST(ModelFile, BadNodeRangesAndParentsAreBounded) {
  ModelFile3dm f = FullFile();
  auto& nodes = f.model->entries[0][0]->objects[0].nodes;
  nodes[0].parentObject = 0;
  nodes[0].parentNode = 1;  // not read yet
  nodes[1].parentObject = 1;  // the next object: not read yet
  nodes[1].parentNode = 0;
  nodes[0].blocks = {{"x", -5, 3}};      // [-5, -2) is nothing
  nodes[1].blocks = {{"y", 4, 100000}};  // reaches past the 6 vertices
  MaterialLibrary lib;
  LodModel model;
  ASSERT_TRUE(model.LoadFromFile(WriteTemp("ranges.3dm", WriteModel3dm(f)).c_str(), &lib, nullptr));
  LodObject& o = model.GetCell(0, 0)->objects[0];
  // Both nodes fall back to the model's own placement, the parent a node has when it names none.
  EXPECT_EQ(o.nodes[0].parent, &model.placement);
  EXPECT_EQ(o.nodes[1].parent, &model.placement);
  EXPECT_EQ(o.nodes[0].partCount, 0);
  EXPECT_EQ(o.nodes[1].vertexLow, 4);
  EXPECT_EQ(o.nodes[1].vertexHigh, 6);
  EXPECT_EQ(o.nodes[1].partCount, 0);  // no whole triangle in [4, 6)
}

TEST(ModelFile, CountsBeyondTheFileFailWithoutAllocating) {
  // An object that claims 65,535 vertices, then many nodes and parts.
  struct Case {
    const char* name;
    uint32_t v, n, p;
  } cases[] = {
      {"vertices", 0xFFFF, 0, 0},
      {"too many vertices", 0x10000, 0, 0},
      {"nodes", 0, 0xFFFFFFFF, 0},
      {"parts", 0, 0, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written by hand, since the counts must claim more than the file holds. After them come 64
    // zero bytes, far too few for 65,535 vertices; 0x10000 goes one past what 16 bits can express.
    ByteWriter w;
    w.U16(0x5543);
    w.U16(0);
    w.U16(1);
    w.U16(1);
    w.F32(0);
    w.U16(0x424F);
    w.U16(1);  // one object
    w.U32(c.v);
    w.U32(c.n);
    w.U32(0);
    w.U32(c.p);
    w.U32(0);
    w.Zeros(64);
    MaterialLibrary lib;
    LodModel model;
    EXPECT_FALSE(model.LoadFromFile(WriteTemp("counts.3dm", w.Take()).c_str(), &lib, nullptr));
  }
}

TEST(ModelFile, DemoModelsLoad) {
  const std::filesystem::path root = scene_test::TempFolder() / "demo";
  ASSERT_TRUE(WriteDemoModels(root));
  int count = 0;
  // Shared by the models and outliving each of them, so the last check can still find a material
  // after its model is gone.
  MaterialLibrary lib;
  for (const auto& entry : std::filesystem::directory_iterator(root / "art/drive/models")) {
    SCOPED_TRACE(entry.path().string());
    LodModel model;
    ASSERT_TRUE(model.LoadFromFile(entry.path().c_str(), &lib, nullptr));
    ASSERT_EQ(model.GetCell(0, 0)->objectCount, 1);
    EXPECT_EQ(model.GetCell(0, 0)->objects[0].nodes[0].parts[0].triangleCount, 12);
    ++count;
  }
  // Guards the loop above: over an empty directory it would pass without checking a thing.
  EXPECT_EQ(count, 15);
  EXPECT_NE(lib.Find("drive_ramp"), nullptr);
}
