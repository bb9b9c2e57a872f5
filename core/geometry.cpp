/*
 * Does the arithmetic for rectangles, 4 x 4 matrices, colour words and C strings. Rect methods
 * change the edges in place and report on the outcome. The Y rotations build on one another:
 * RotateYDegrees converts to radians and calls RotateY, which fills a fresh identity through
 * SetRotationY and appends it with MultiplyAffine. PackColourARGB relies on ColourByte to keep
 * each channel within eight bits.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool Rect::Intersect(const Rect& a, const Rect& b) {
  Rect r;
  r.left = std::max(a.left, b.left);
  r.top = std::max(a.top, b.top);
  r.right = std::min(a.right, b.right);
  r.bottom = std::min(a.bottom, b.bottom);
  *this = r;
  // Disjoint input leaves inverted edges: spans 0..10 and 20..30 store left 20 and right 10, a
  // Width of -10.
  return right > left && bottom > top;
}

void Rect::Offset(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

bool Rect::Deflate(int n) {
  left += n;
  top += n;
  right -= n;
  bottom -= n;
  // The edges stay moved even on false. A width of 10 deflated by 5 passes with width 0, which
  // IsEmpty counts as empty.
  return top <= bottom && left <= right;
}

void Matrix4::SetIdentity() {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::Assign(const Matrix4& other) { std::memcpy(m, other.m, sizeof m); }

void Matrix4::Multiply(Matrix4& result, const Matrix4& other) const {
  float product[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += double(m[4 * i + k]) * double(other.m[4 * k + j]);
      product[4 * i + j] = float(sum);
    }
  }
  std::memcpy(result.m, product, sizeof product);
}

void Matrix4::MultiplyAffine(const Matrix4& other) {
  float product[16];
  // Starting from a copy carries the fourth column over, while the sums keep reading the
  // unmodified m.
  std::memcpy(product, m, sizeof product);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += double(m[4 * i + k]) * double(other.m[4 * k + j]);
      // Row 3 has an implied fourth element of 1, so it alone picks up other's translation.
      if (i == 3) sum += double(other.m[12 + j]);
      product[4 * i + j] = float(sum);
    }
  }
  std::memcpy(m, product, sizeof product);
}

void Matrix4::TransformPoint(float x, float y, float z, float out[3]) const {
  for (int j = 0; j < 3; ++j) {
    out[j] = float(double(x) * m[j] + double(y) * m[4 + j] + double(z) * m[8 + j] + double(m[12 + j]));
  }
}

void Matrix4::ScaleRows(float sx, float sy, float sz) {
  const float s[3] = {sx, sy, sz};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) m[4 * i + j] = float(double(m[4 * i + j]) * s[i]);
  }
}

void Matrix4::SetRotationY(float angle) {
  const double c = std::cos(double(angle));
  const double s = std::sin(double(angle));
  // Sets just four elements, so the rest must already be identity for a pure rotation; a quarter
  // turn maps +z to +x.
  m[0] = float(c);
  m[2] = float(-s);
  m[8] = float(s);
  m[10] = float(c);
}

void Matrix4::RotateY(float angle) {
  Matrix4 r;
  r.SetRotationY(angle);
  MultiplyAffine(r);
}

void Matrix4::RotateYDegrees(float degrees) {
  const float factor = 0.017453292f;
  RotateY(degrees * factor);
}

void Matrix4::RotateAxis(float xf, float yf, float zf, float angle) {
  const double s = std::sin(double(angle));
  const double c = std::cos(double(angle));
  const double t = 1.0 - c;
  double x = xf, y = yf, z = zf;
  const double lengthSquared = x * x + y * y + z * z;
  if (lengthSquared != 1.0) {
    const double length = std::sqrt(lengthSquared);
    x /= length;
    y /= length;
    z /= length;
  }
  const double r[3][3] = {
      {t * x * x + c, t * x * y + s * z, t * x * z - s * y},
      {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
      {t * x * z + s * y, t * y * z - s * x, t * z * z + c},
  };
  for (int i = 0; i < 4; ++i) {
    // The row is saved because its elements are overwritten while still needed; row 3 is included,
    // so the translation turns too.
    const double row[3] = {m[4 * i], m[4 * i + 1], m[4 * i + 2]};
    for (int j = 0; j < 3; ++j) {
      m[4 * i + j] = float(row[0] * r[0][j] + row[1] * r[1][j] + row[2] * r[2][j]);
    }
  }
}

void Matrix4::Translate(float dx, float dy, float dz) {
  m[12] += dx;
  m[13] += dy;
  m[14] += dz;
}

namespace {
uint32_t ColourByte(float component) {
  // Truncates toward zero; NaN and values outside 0..1 are clamped.
  if (!(component > 0.0f)) return 0;
  if (component >= 1.0f) return 255;
  return uint32_t(component * 255.0f);
}
}  // namespace

uint32_t PackColourARGB(float r, float g, float b, float a) {
  // Opaque red (1, 0, 0, 1) packs to 0xFFFF0000.
  return ColourByte(a) << 24 | ColourByte(r) << 16 | ColourByte(g) << 8 | ColourByte(b);
}

void StrCopy(const char* source, char* destination) { std::strcpy(destination, source); }

bool StrCopy(const char* source, char* destination, std::size_t destinationSize) {
  if (destinationSize == 0) return false;
  std::size_t i = 0;
  // Stops one short to leave room for the terminator: with size 4, "abc" fits, while "abcd"
  // becomes "abc" and returns false.
  for (; i + 1 < destinationSize && source[i] != '\0'; ++i) destination[i] = source[i];
  destination[i] = '\0';
  return source[i] == '\0';
}
