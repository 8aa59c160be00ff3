// 4x4 float matrix with its builders (Euler, look-at, projections, reflection) and
// the Euler-angle extractions for the six rotation orders. Row vectors: p' = p x M,
// rows 0-2 are the axes, row 3 the translation, and A x B applies A first.
#pragma once

#include "core/math/ZeVector.h"

struct alignas(16) ZeMatrix {
  ZeVector4 m[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  // Rotation orders by code, as the coordinate units store them; the angles
  // (x, y, z) are always about X, Y and Z, the order says which comes first.
  enum EulerOrder : u32 {
    kOrderXYZ,  // Rx x Ry x Rz
    kOrderXZY,  // Rx x Rz x Ry
    kOrderYXZ,  // Ry x Rx x Rz
    kOrderYZX,  // Ry x Rz x Rx
    kOrderZXY,  // Rz x Rx x Ry, the usual yaw-pitch-roll
    kOrderZYX,  // Rz x Ry x Rx
    kOrderCount
  };

  ZeVector4& operator[](int row) { return m[row]; }
  const ZeVector4& operator[](int row) const { return m[row]; }
  static ZeMatrix identity() { return ZeMatrix{}; }

  // This matrix applied first, then b.
  ZeMatrix operator*(const ZeMatrix& b) const;
  ZeVector3 transformPoint(const ZeVector3& p) const;   // with row 3
  ZeVector3 transformVector(const ZeVector3& v) const;  // rows 0-2 only

  // Elementary rotations (radians): rows of Rx are (1,0,0), (0,c,s), (0,-s,c).
  static ZeMatrix rotationX(f32 t);
  static ZeMatrix rotationY(f32 t);
  static ZeMatrix rotationZ(f32 t);

  // Rx x Ry x Rz in rows 0-2, column 3 zero, row 3 = (translation, 1).
  static void makeEulerRotation(ZeMatrix& out, const ZeVector3& angles, const ZeVector3& translation);
  // m = m x makeEulerRotation(angles, translation).
  static void applyEulerRotation(ZeMatrix& m, const ZeVector3& angles, const ZeVector3& translation);
  // The rotation of one of the six orders; a code outside them gives the identity.
  static void makeEulerOrder(ZeMatrix& out, u32 order, const ZeVector3& angles);

  static void makeLookAt(ZeMatrix& out, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up);
  static void buildLookAt(ZeMatrix& out, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up);
  static void makePerspective(ZeMatrix& out, f32 nearZ, f32 farZ, f32 fovY, f32 aspect);
  static void makeCubeFacePerspective(ZeMatrix& out, f32 nearZ, f32 farZ);
  static void makeOrtho(ZeMatrix& out, f32 width, f32 height, f32 nearZ, f32 farZ);
  // Plane (nx, ny, nz, d) with the plane holding the points p where n.p + d = 0.
  static void makeReflection(ZeMatrix& out, const ZeVector4& plane);

  // Angles (x, y, z) of the rotation in rows 0-2, each the inverse of one order.
  static ZeVector3 toEulerYMiddleRev(const ZeMatrix& m);  // Rx x Ry x Rz
  static ZeVector3 toEulerZMiddleRev(const ZeMatrix& m);  // Rx x Rz x Ry
  static ZeVector3 toEulerXMiddleRev(const ZeMatrix& m);  // Ry x Rx x Rz
  static ZeVector3 toEulerZMiddle(const ZeMatrix& m);     // Ry x Rz x Rx
  static ZeVector3 toEulerXMiddle(const ZeMatrix& m);     // Rz x Rx x Ry
  static ZeVector3 toEulerYMiddle(const ZeMatrix& m);     // Rz x Ry x Rx
  // The extraction for an order code; a code outside them gives (0, 0, 0).
  static ZeVector3 toEuler(const ZeMatrix& m, u32 order);
};
