// Small vector, quaternion and matrix value types shared by the whole engine.
// Including this header also gives ZeMatrix (core/ZeMatrix.h).
#pragma once

#include <cmath>

#include "core/ZeTypes.h"

struct ZeVector2 {
  f32 x = 0, y = 0;
};

// Three floats and a spare fourth word (a radius, a weight, or unused).
struct alignas(16) ZeVector3 {
  f32 x = 0, y = 0, z = 0, w = 0;

  constexpr ZeVector3() = default;
  constexpr ZeVector3(f32 x_, f32 y_, f32 z_, f32 w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}

  f32& operator[](int i) { return (&x)[i]; }
  f32 operator[](int i) const { return (&x)[i]; }
  ZeVector3 operator+(const ZeVector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  ZeVector3 operator-(const ZeVector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  ZeVector3 operator-() const { return {-x, -y, -z}; }
  ZeVector3 operator*(f32 s) const { return {x * s, y * s, z * s}; }
  ZeVector3& operator+=(const ZeVector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
  ZeVector3& operator-=(const ZeVector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
  ZeVector3& operator*=(f32 s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const ZeVector3& b) const { return x == b.x && y == b.y && z == b.z; }

  f32 dot(const ZeVector3& b) const { return x * b.x + y * b.y + z * b.z; }
  ZeVector3 cross(const ZeVector3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  f32 lengthSq() const { return dot(*this); }
  f32 length() const { return std::sqrt(lengthSq()); }
};

inline ZeVector3 operator*(f32 s, const ZeVector3& v) { return v * s; }

struct alignas(16) ZeVector4 {
  f32 x = 0, y = 0, z = 0, w = 0;

  constexpr ZeVector4() = default;
  constexpr ZeVector4(f32 x_, f32 y_, f32 z_, f32 w_) : x(x_), y(y_), z(z_), w(w_) {}

  f32& operator[](int i) { return (&x)[i]; }
  f32 operator[](int i) const { return (&x)[i]; }
  bool operator==(const ZeVector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }

  // (r, g, b, a) from a packed ARGB word, each byte x 1/255.
  void setColor(u32 argb) {
    constexpr f32 kByteScale = 1.0f / 255.0f;
    x = static_cast<f32>((argb >> 16) & 0xFF) * kByteScale;
    y = static_cast<f32>((argb >> 8) & 0xFF) * kByteScale;
    z = static_cast<f32>(argb & 0xFF) * kByteScale;
    w = static_cast<f32>(argb >> 24) * kByteScale;
  }
};

// Four floats used as a colour (r, g, b, a) or any other quadruple.
using ZeFloat4 = ZeVector4;

struct alignas(16) ZeQuaternion {
  f32 x = 0, y = 0, z = 0, w = 1;
};

// The matrix type and its builders live beside the vectors.
#include "core/math/ZeMatrix.h"
