// A point or a direction in the world units of the 3D games: x to the
// right, y up, z forward along the track (the players move towards larger
// z). The scene library takes positions as float arrays; copy at that
// boundary (ToFloats, FromFloats) rather than reinterpreting the struct.
#pragma once

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  void Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  void ToFloats(float out[3]) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
  }
  static Vec3 FromFloats(const float in[3]) { return Vec3(in[0], in[1], in[2]); }

  Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
  Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  bool operator==(const Vec3&) const = default;
};
