// Game objects: the box test, the projection into the 3D view and the
// level record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/file.h"
#include "game/games3d/game_object.h"
#include "game/games3d/world3d.h"
#include "test_dirs.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/bytes.h"

namespace {

// One row of the Collide table. The object under test stays the same apart from kind and
// tolerance, while the other box moves around it.
struct CollideCase {
  const char* name;
  int kind;
  // Width of the bands just inside the object's edges. With 0.25 the side bands run from 0.75 to 1
  // and from -1 to -0.75.
  float tolerance;
  Vec3 position, boxMin, boxMax;  // the other box
  // 0 is no collision, 1 means the other box reaches a side edge or band (for kind 3 also the top
  // band), and -1 means a kind 2 overlap that stays between the sides.
  int expect;
};

// This object: at (0, 0, 0), box (-1, 0, -1) .. (1, 2, 1).
GameObject MakeObject(int kind, float tolerance) {
  GameObject o;
  // Kind must be set here because a fresh object starts as kind 2, which would hide what kinds 0
  // and 3 do.
  o.collisionKind = kind;
  o.tolerance = tolerance;
  o.boxMin = Vec3(-1, 0, -1);
  o.boxMax = Vec3(1, 2, 1);
  return o;
}

// Half a unit to each side, so a centre at 1.5 puts the near face exactly on the object's face at
// 1.
const Vec3 kUnitLo(-0.5f, -0.5f, -0.5f), kUnitHi(0.5f, 0.5f, 0.5f);
// Only 0.2 wide, so it fits between the side bands without reaching either.
const Vec3 kNarrowLo(-0.1f, -0.1f, -0.1f), kNarrowHi(0.1f, 0.1f, 0.1f);
// Far larger than float rounding near 1.5, yet small enough to move a face only from 1 to 0.999.
constexpr float kNudge = 0.001f;

// Rows come in pairs on both sides of a limit. In "right band exactly" the right edge is 0.5 +
// 0.25 = 0.75 = 1 - 0.25, which counts as reached; 0.7499 does not. For kind 3 the top band starts
// at 2 - 0.25 = 1.75: a top of 1.7 gives 0, 1.8 gives 1.
const CollideCase kCollideCases[] = {
    // Faces that touch do not collide; the smallest step inside does.
    {"touch z", 2, 0, {0, 1, 1.5f}, kUnitLo, kUnitHi, 0},
    {"into z", 2, 0, {0, 1, 1.5f - kNudge}, kUnitLo, kUnitHi, -1},
    {"touch x", 2, 0, {1.5f, 1, 0}, kUnitLo, kUnitHi, 0},
    {"into x", 2, 0, {1.5f - kNudge, 1, 0}, kUnitLo, kUnitHi, 1},
    {"touch -x", 2, 0, {-1.5f, 1, 0}, kUnitLo, kUnitHi, 0},
    {"into -x", 2, 0, {-1.5f + kNudge, 1, 0}, kUnitLo, kUnitHi, 1},
    {"touch top", 2, 0, {0, 2.5f, 0}, kUnitLo, kUnitHi, 0},
    {"into top", 2, 0, {0, 2.5f - kNudge, 0}, kUnitLo, kUnitHi, -1},
    {"touch bottom", 2, 0, {0, -0.5f, 0}, kUnitLo, kUnitHi, 0},
    {"apart", 2, 0, {5, 1, 0}, kUnitLo, kUnitHi, 0},
    // Kind 0 never collides.
    {"kind 0", 0, 0, {0, 1, 0}, kUnitLo, kUnitHi, 0},
    {"kind 0 wide", 0, 0.5f, {0, 1, 0}, Vec3(-5, -5, -5), Vec3(5, 5, 5), 0},
    // Exactly as wide: it reaches both edges.
    {"as wide", 2, 0, {0, 1, 0}, Vec3(-1, -0.5f, -0.5f), Vec3(1, 0.5f, 0.5f), 1},
    {"narrow inside", 2, 0, {0, 1, 0}, kNarrowLo, kNarrowHi, -1},
    // Tolerance bands of 0.25 at both sides.
    {"right band", 2, 0.25f, {0.7f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.05f, 0.1f, 0.1f), 1},
    {"right band exactly", 2, 0.25f, {0.5f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.25f, 0.1f, 0.1f), 1},
    {"just short of right band", 2, 0.25f, {0.5f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.2499f, 0.1f, 0.1f), -1},
    {"short of right band", 2, 0.25f, {0.6f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.05f, 0.1f, 0.1f), -1},
    {"left band", 2, 0.25f, {-0.7f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.05f, 0.1f, 0.1f), 1},
    {"short of left band", 2, 0.25f, {-0.6f, 1, 0}, Vec3(-0.05f, -0.1f, -0.1f), Vec3(0.05f, 0.1f, 0.1f), -1},
    // Kind 3 has a top band: reaching it is 1, staying lower is 0.
    {"kind 3 below top band", 3, 0.25f, {0, 1.6f, 0}, kNarrowLo, kNarrowHi, 0},
    {"kind 3 reaches top band", 3, 0.25f, {0, 1.7f, 0}, kNarrowLo, kNarrowHi, 1},
    {"kind 3 side band", 3, 0.25f, {0.8f, 1, 0}, kNarrowLo, kNarrowHi, 1},
    {"kind 3 no tolerance", 3, 0, {0, 1, 0}, kNarrowLo, kNarrowHi, 0},
};

}  // namespace

TEST(GameObject, CollideCases) {
  for (const CollideCase& c : kCollideCases) {
    GameObject o = MakeObject(c.kind, c.tolerance);
    EXPECT_EQ(o.Collide(&c.position, &c.boxMin, &c.boxMax), c.expect) << c.name;
  }
}

TEST(GameObject, CollideUsesOwnPosition) {
  GameObject o = MakeObject(2, 0);
  // The box is relative to the position, so it now spans 9 to 11 in x and 19 to 21 in z.
  o.position = Vec3(10, 0, 20);
  const Vec3 at(10, 1, 20);
  EXPECT_EQ(o.Collide(&at, &kNarrowLo, &kNarrowHi), -1);
  // This point would lie inside the box if the position were ignored.
  const Vec3 origin(0, 1, 0);
  EXPECT_EQ(o.Collide(&origin, &kNarrowLo, &kNarrowHi), 0);
}

TEST(GameObject, DefaultsAndDeactivate) {
  GameObject o;
  EXPECT_EQ(o.GetType(), 0);
  EXPECT_EQ(o.GetCollisionKind(), 2);
  // Deactivating works through the collision kind: kind 0 never collides, whatever the boxes are.
  o.Deactivate();
  EXPECT_EQ(o.GetCollisionKind(), 0);
  Vec3 v(1, 1, 1);
  EXPECT_EQ(*o.GetBoxMax(&v), Vec3());
  float xyz[3] = {1, 2, 3};
  o.SetPosition(xyz);
  EXPECT_EQ(*o.GetPosition(&v), Vec3(1, 2, 3));
}

namespace {

struct ProjectCase {
  const char* name;
  Vec3 point;
  bool visible;
  // Whether x and y are filled in. This differs from visible: a point past the far plane is still
  // projected.
  bool written;
  int x, y;
  // Filled in for every row: 1 / z from the near plane on, but the plain depth z for points nearer
  // than that.
  float scale;
};

}  // namespace

TEST(ProjectToScreen, Cases) {
  test3d::Recording3DDriver driver;
  // Near plane 1 and far plane 55. The rows show that depth 1 is still visible and depth 55 no
  // longer is.
  driver.SetProjection(1.0f, 55.0f);
  const Matrix4 m = World3D::ViewProjection(&driver);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // For "off axis" the scale is 1 / 2, so x = 320 + 0.5 * 0.5 * 640 = 480 and y = 190 - 0.25 * 0.5
  // * 640 = 110; screen y grows downwards. Huge results are held at 1000000 so they still fit an
  // int.
  const ProjectCase cases[] = {
      {"ahead", {0, 0, 1}, true, true, 320, 190, 1.0f},
      {"off axis", {0.5f, 0.25f, 2}, true, true, 480, 110, 0.5f},
      {"behind near", {0, 0, 0.5f}, false, false, 0, 0, 0.5f},
      {"behind camera", {0, 0, -3}, false, false, 0, 0, -3.0f},
      {"past far", {0.3f, 0, 60}, false, true, 323, 190, 1.0f / 60},
      {"at far", {0, 0, 55}, false, true, 320, 190, 1.0f / 55},
      {"huge x", {1e30f, -1e30f, 1}, true, true, 1000000, 1000000, 1.0f},
  };
  for (const ProjectCase& c : cases) {
    // Marker values no row expects, so an untouched output can be told from a written one.
    int out[2] = {-77, -77};
    float scale = -9;
    EXPECT_EQ(ProjectToScreen(&c.point, &m, out, &scale), c.visible) << c.name;
    if (c.written) {
      EXPECT_EQ(out[0], c.x) << c.name;
      EXPECT_EQ(out[1], c.y) << c.name;
    } else {
      EXPECT_EQ(out[0], -77) << c.name;
      EXPECT_EQ(out[1], -77) << c.name;
    }
    EXPECT_FLOAT_EQ(scale, c.scale) << c.name;
  }
  // Points that are not numbers are never visible and write nothing.
  for (Vec3 p : {Vec3(nan, 0, 2), Vec3(0, 0, nan), Vec3(std::numeric_limits<float>::infinity(), 0, 2)}) {
    int out[2] = {-77, -77};
    float scale = 0;
    EXPECT_FALSE(ProjectToScreen(&p, &m, out, &scale));
    EXPECT_EQ(out[0], -77);
  }
}

TEST(GameObject, RecordIsSixteenBytesLeastSignificantFirst) {
  const auto dir = test_dirs::FreshTestDir("games3d");
  const std::string path = (dir / "record.bin").string();
  GameObject o;
  // Four different bytes, so a wrong byte order shows in the comparison.
  o.type = 0x01020304;
  o.position = Vec3(1.5f, -2.0f, 100.25f);
  {
    // The writer lives in its own block so that it is gone before the same path is opened for
    // reading.
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), "wb"));
    o.Write(&f);
  }
  wtbuild::ByteWriter expect;
  expect.I32(0x01020304);
  expect.F32(1.5f);
  expect.F32(-2.0f);
  expect.F32(100.25f);
  File f;
  ASSERT_TRUE(f.Open(path.c_str(), "rb"));
  // Four bytes of type and three floats of four bytes each.
  EXPECT_EQ(f.GetSize(), 16);
  uint8_t bytes[16];
  ASSERT_TRUE(f.Read(bytes, 16, nullptr));
  EXPECT_EQ(std::memcmp(bytes, expect.Data().data(), 16), 0);

  // The raw read above left the file at its end, so go back before reading the record as an
  // object.
  ASSERT_TRUE(f.Seek(0));
  GameObject back;
  back.Read(&f);
  EXPECT_EQ(back.type, 0x01020304);
  EXPECT_EQ(back.position, o.position);
  // Reading takes exactly one record, which lets records follow each other in a file.
  EXPECT_EQ(f.Tell(), 16);
}
