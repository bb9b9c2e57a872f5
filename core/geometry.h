// Small value records shared by the 2-D and 3-D code. None has virtual
// operations; all are copied by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

// Pixel rectangle; right and bottom are exclusive, so the rectangle is empty
// when right <= left or bottom <= top.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }

  // Stores the overlap of a and b (even when it is empty); true when it is
  // not empty. a or b may be this rectangle.
  bool Intersect(const Rect& a, const Rect& b);
  // Intersects this rectangle with other in place; true when the result is
  // not empty.
  bool ClipTo(const Rect& other) { return Intersect(*this, other); }
  void Offset(int dx, int dy);
  // Moves every edge n pixels inwards (a negative n inflates); true while the
  // result still has a width and height of 0 or more.
  bool Deflate(int n);

  bool operator==(const Rect&) const = default;
};

// Byte colour; alpha 255 is opaque.
struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

struct ColorF {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  ColorF() = default;
  ColorF(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  void Set(float r_, float g_, float b_, float a_) {
    r = r_;
    g = g_;
    b = b_;
    a = a_;
  }
  float R() const { return r; }
  float G() const { return g; }
  float B() const { return b; }
  float A() const { return a; }
};

// 4 x 4 floats stored row by row; points are row vectors (p' = p x M), row 3
// holds the translation, and A x B applies A first. Arithmetic is done in
// double precision and stored as float.
struct Matrix4 {
  float m[16];

  Matrix4() { SetIdentity(); }
  void SetIdentity();
  void Assign(const Matrix4& other);
  float* Row(int i) { return m + 4 * i; }
  const float* Row(int i) const { return m + 4 * i; }
  float At(int row, int column) const { return m[4 * row + column]; }

  // result = this x other; result may be this or other.
  void Multiply(Matrix4& result, const Matrix4& other) const;
  // this = this x other with both treated as affine (fourth column 0,0,0,1);
  // this matrix's fourth column is left as it is.
  void MultiplyAffine(const Matrix4& other);
  // No division by w: the fourth column is ignored.
  void TransformPoint(float x, float y, float z, float out[3]) const;
  void ScaleRows(float sx, float sy, float sz);
  void SetRotationY(float angle);
  void RotateY(float angle);
  void RotateYDegrees(float degrees);
  void RotateAxis(float x, float y, float z, float angle);
  void Translate(float dx, float dy, float dz);
};

// Packs four components in 0..1 into an ARGB word. Components outside 0..1
// are clamped so that one channel never spills into its neighbour.
uint32_t PackColourARGB(float r, float g, float b, float a);

// The pre-lit vertex handed to the 3-D device as it stands.
struct Vertex3D {
  float x, y, z;
  uint32_t reserved;
  uint32_t diffuse;   // ARGB
  uint32_t specular;  // ARGB
  float u, v;

  // The reserved word means nothing to the device; it is zeroed only so that
  // copies never carry an indeterminate value.
  Vertex3D() : x(0), y(0), z(0), reserved(0), diffuse(0xFFFFFFFFu), specular(0xFF000000u), u(0), v(0) {}
  void SetPosition(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  void SetUV(float u_, float v_) {
    u = u_;
    v = v_;
  }
  void GetPosition(float out[3]) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
  }
  // An unlit vertex keeps its normal in the three colour words.
  void SetNormal(float nx, float ny, float nz) {
    std::memcpy(&reserved, &nx, 4);
    std::memcpy(&diffuse, &ny, 4);
    std::memcpy(&specular, &nz, 4);
  }
  void SetDiffuse(float r, float g, float b, float a) { diffuse = PackColourARGB(r, g, b, a); }
  void SetSpecular(float r, float g, float b, float a) { specular = PackColourARGB(r, g, b, a); }
};

// The unlit vertex with a normal.
struct MeshVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float u = 0, v = 0;

  MeshVertex() = default;
  void SetPosition(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  void SetUV(float u_, float v_) {
    u = u_;
    v = v_;
  }
  void GetPosition(float out[3]) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
  }
  void SetNormal(float nx_, float ny_, float nz_) {
    nx = nx_;
    ny = ny_;
    nz = nz_;
  }
};

static_assert(sizeof(Vertex3D) == 32, "Vertex3D goes to the 3-D device as it stands");
static_assert(sizeof(MeshVertex) == 32, "MeshVertex goes to the 3-D device as it stands");

// Copies source with its terminator into destination. Note the order: the
// source comes first.
void StrCopy(const char* source, char* destination);
// Bounded form for fixed-size destinations: copies at most destinationSize - 1
// characters and always terminates. False when the text had to be cut.
bool StrCopy(const char* source, char* destination, std::size_t destinationSize);
