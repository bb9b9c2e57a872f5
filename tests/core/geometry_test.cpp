/*
 * Pins down the conventions that callers of the geometry types must match: rectangles given as
 * left, top, right, bottom, matrices that act on row vectors, colour words packed alpha first, and
 * a string copy that takes its source first. The matrix tests build a transform and send points
 * through ExpectPoint, or compare all sixteen elements where two routes must give the same matrix.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(RectTest, IntersectTouchingIsEmptyOverlapIsNot) {
  Rect r;
  // The left edge is max(0, 10) = 10 and the right edge min(10, 20) = 10, so the width is 0 and
  // the result is false.
  EXPECT_FALSE(r.Intersect(Rect{0, 0, 10, 10}, Rect{10, 0, 20, 10}));
  EXPECT_EQ(r, (Rect{10, 0, 10, 10}));  // written even when empty
  EXPECT_TRUE(r.Intersect(Rect{0, 0, 10, 10}, Rect{5, -5, 20, 6}));
  EXPECT_EQ(r, (Rect{5, 0, 10, 6}));
  Rect a{0, 0, 10, 10};
  EXPECT_TRUE(a.Intersect(a, Rect{2, 2, 4, 4}));  // aliasing the output
  EXPECT_EQ(a, (Rect{2, 2, 4, 4}));
  Rect c{0, 0, 800, 600};
  EXPECT_TRUE(c.ClipTo(Rect{-10, 100, 640, 700}));
  EXPECT_EQ(c, (Rect{0, 100, 640, 600}));
  EXPECT_FALSE(c.ClipTo(Rect{640, 0, 700, 10}));
}

TEST(RectTest, OffsetAndDeflate) {
  Rect r{0, 0, 10, 10};
  r.Offset(3, -2);
  EXPECT_EQ(r, (Rect{3, -2, 13, 8}));
  Rect d5{0, 0, 10, 10};
  // Both opposite sides move in, so 10 - 2 * 5 = 0 is still accepted, while 6 would leave -2 and
  // is refused.
  EXPECT_TRUE(d5.Deflate(5));
  EXPECT_EQ(d5.Width(), 0);
  EXPECT_EQ(d5.Height(), 0);
  Rect d6{0, 0, 10, 10};
  EXPECT_FALSE(d6.Deflate(6));
  Rect grow{0, 0, 10, 10};
  EXPECT_TRUE(grow.Deflate(-2));
  EXPECT_EQ(grow, (Rect{-2, -2, 12, 12}));
}

TEST(ColourTest, Defaults) {
  ColorF f;
  EXPECT_EQ(f.R(), 0.0f);
  EXPECT_EQ(f.A(), 1.0f);
  f.Set(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(f.B(), 0.3f);
  Colour c;
  EXPECT_EQ(c.alpha, 255);
}

namespace {
void ExpectPoint(const Matrix4& m, float x, float y, float z, float ex, float ey, float ez) {
  float out[3];
  m.TransformPoint(x, y, z, out);
  EXPECT_NEAR(out[0], ex, 1e-6);
  EXPECT_NEAR(out[1], ey, 1e-6);
  EXPECT_NEAR(out[2], ez, 1e-6);
}
}  // namespace

TEST(Matrix4Test, RotateYDegreesQuarterTurn) {
  Matrix4 m;
  m.RotateYDegrees(90);
  // A quarter turn takes +X to -Z and +Z to +X. The float cosine of 90 degrees is not exactly 0,
  // hence the tolerance in ExpectPoint.
  ExpectPoint(m, 1, 0, 0, 0, 0, -1);
  ExpectPoint(m, 0, 0, 1, 1, 0, 0);
}

TEST(Matrix4Test, TransformPointIgnoresFourthColumn) {
  Matrix4 m;
  m.Row(0)[3] = 5.0f;
  m.Row(3)[3] = 7.0f;
  m.Translate(1, 2, 3);
  ExpectPoint(m, 1, 1, 1, 2, 3, 4);
}

TEST(Matrix4Test, RotateAxisAboutYMatchesRotateY) {
  Matrix4 a, b;
  a.Translate(1, 2, 3);
  b.Translate(1, 2, 3);
  // Both matrices already hold a translation, so the comparison also covers the side on which the
  // rotation is combined, not just its angle and sign.
  a.RotateAxis(0, 1, 0, 0.7f);
  b.RotateY(0.7f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-6) << i;
  // A non-unit axis is normalised first.
  Matrix4 c;
  c.Translate(1, 2, 3);
  c.RotateAxis(0, 4, 0, 0.7f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(c.m[i], b.m[i], 1e-6) << i;
}

TEST(Matrix4Test, MultiplyAppliesLeftFirstAndAllowsAliasing) {
  Matrix4 scale;
  scale.ScaleRows(2, 2, 2);
  Matrix4 move;
  move.Translate(10, 0, 0);
  Matrix4 product;
  // The point gives 1 * 2 + 10 = 12; the opposite order would give (1 + 10) * 2 = 22.
  scale.Multiply(product, move);  // scale, then move
  ExpectPoint(product, 1, 0, 0, 12, 0, 0);
  Matrix4 inPlace = scale;
  inPlace.Multiply(inPlace, move);
  EXPECT_EQ(std::memcmp(inPlace.m, product.m, sizeof product.m), 0);
  Matrix4 other = move;
  scale.Multiply(other, other);
  EXPECT_EQ(std::memcmp(other.m, product.m, sizeof product.m), 0);
}

TEST(Matrix4Test, MultiplyAffineKeepsFourthColumn) {
  Matrix4 a;
  a.Row(1)[3] = 9.0f;
  a.Translate(1, 0, 0);
  Matrix4 b;
  b.Translate(0, 5, 0);
  b.Row(0)[3] = 3.0f;  // ignored: other's fourth column counts as 0,0,0,1
  a.MultiplyAffine(b);
  EXPECT_EQ(a.Row(1)[3], 9.0f);
  // A full product would put 1 * 3 = 3 here.
  EXPECT_EQ(a.Row(0)[3], 0.0f);
  ExpectPoint(a, 0, 0, 0, 1, 5, 0);
}

TEST(VertexTest, DefaultsAndColourPacking) {
  Vertex3D v;
  EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(v.specular, 0xFF000000u);
  v.SetDiffuse(1, 0.5f, 0, 1);
  // Half of 255 is 127.5, which is cut to 127 (0x7F), not rounded up to 0x80.
  EXPECT_EQ(v.diffuse, 0xFFFF7F00u);
  v.SetSpecular(2.0f, -1.0f, 0.0f, 1.0f);  // out of range: clamped per channel
  EXPECT_EQ(v.specular, 0xFFFF0000u);
  v.SetPosition(1, 2, 3);
  float p[3];
  v.GetPosition(p);
  EXPECT_EQ(p[2], 3.0f);
  MeshVertex mv;
  EXPECT_EQ(mv.nz, 0.0f);
  mv.SetNormal(0, 1, 0);
  EXPECT_EQ(mv.ny, 1.0f);
  // An unlit vertex carries its normal in the three colour words, bit for bit.
  v.SetNormal(-0.5f, 1.0f, 0.25f);
  float n[3];
  // SetNormal overwrites both colours, so the colour checks have to come before it.
  std::memcpy(&n[0], &v.reserved, 4);
  std::memcpy(&n[1], &v.diffuse, 4);
  std::memcpy(&n[2], &v.specular, 4);
  EXPECT_EQ(n[0], -0.5f);
  EXPECT_EQ(n[1], 1.0f);
  EXPECT_EQ(n[2], 0.25f);
}

TEST(StrCopyTest, SourceFirstAndBoundedForm) {
  char buffer[8];
  StrCopy("abc", buffer);
  EXPECT_STREQ(buffer, "abc");
  // Seven characters and the terminator fill the 8 bytes; false reports the cut.
  EXPECT_FALSE(StrCopy("abcdefghij", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_TRUE(StrCopy("1234567", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "1234567");
}
