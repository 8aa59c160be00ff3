// The volume rules that the cube-map lights and the shadow lights share: the
// capsule around a segment, the oriented box with a face distance of its own
// on each side and a fade per axis, and the bounding-sphere pair of tests
// that every shape with a bounding sphere answers through cUnit::getPosition.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomRecords.h"

class cUnit;

class cLightVolume {
public:
  // ---- The bounding-sphere pair (the sphere from the unit's slot 10)

  static bool sphereIntersectsBox(cUnit* unit, const ZeAABB& box);
  // (B.radius + s.radius)^2 >= |B.centre - s.centre|^2.
  static bool sphereTouchesSphere(cUnit* unit, const ZeSphere& sphere);

  // ---- Range sphere (centre, range): the sphere kinds' two tests

  // The cube around the sphere against the box, per axis.
  static bool rangeCubeTouchesBox(const ZeVector3& centre, f32 range, const ZeAABB& box) {
    for (int k = 0; k < 3; ++k)
      if (box.min[k] > centre[k] + range || centre[k] - range > box.max[k]) return false;
    return true;
  }
  // False when |centre - c| - r > range.
  static bool rangeTouchesSphere(const ZeVector3& centre, f32 range, const ZeSphere& sphere) {
    const ZeVector3 c(sphere.c.x, sphere.c.y, sphere.c.z);
    return !((centre - c).length() - sphere.radius() > range);
  }

  // ---- Capsule

  // The range strength at the distance from p to the segment a-b; false
  // beyond `end`.
  static bool capsuleStrength(const ZeVector3& a, const ZeVector3& b, f32 start, f32 end, const ZeVector3& p,
                              f32* strength);
  // Centre the segment's midpoint, radius half its length plus `end` (in w).
  static ZeVector3 capsuleSphere(const ZeVector3& a, const ZeVector3& b, f32 end);

  // ---- Quaternions of the box's orientation

  // The rotation rows of (x, y, z, w), row vectors; zero rows for (0, 0, 0, 0).
  static ZeMatrix rotationOf(const ZeQuaternion& q);
  // The unit quaternion of rows 0-2, with w >= 0.
  static ZeQuaternion quaternionOf(const ZeMatrix& m);

  // ---- Oriented box

  // The fields of a box volume; a unit holds one as a base, so the fields
  // carry their property names.
  struct Box {
    f32 mTopFace = 500.0f;     // local +Y
    f32 mBottomFace = 500.0f;  // local -Y
    f32 mFrontFace = 500.0f;   // local -Z
    f32 mBackFace = 500.0f;    // local +Z
    f32 mLeftFace = 500.0f;    // local -X
    f32 mRightFace = 500.0f;   // local +X
    ZeVector3 mCenter{0, 0, 0};
    ZeQuaternion mQuat{0, 0, 0, 1};
    ZeMatrix mBoxMatrix = kStartMatrix;       // unit cube to local box
    ZeMatrix mWorldBoxMatrix = kStartMatrix;  // unit cube to world
    ZeMatrix mInvBoxMatrix;                   // world to unit cube
    ZeVector3 mDecayStart{0.8f, 0.8f, 0.8f};  // per axis, the fraction of the half extent where the fade starts
    ZeVector3 mInvDecay;                      // per axis 1 / (1 - mDecayStart); 0 for a hard face
    ZeVector3 mBoundSphere{0, 0, 0, 866.02540f};  // of mWorldBoxMatrix, radius in w (derived)

    static const ZeMatrix kStartMatrix;

    Box() { updateInvDecay(); }
    // Rebuilds the derived matrices; `joint` (or null) carries the box.
    void moveBox(const ZeMatrix* joint);
    // The product of the three fades at a world point: 1 in the inner box,
    // falling to 0 at the faces, 0 outside.
    f32 boxStrength(const ZeVector3& p) const;
    // Centre row 3 of mWorldBoxMatrix, radius the distance to corner (1, 1, 1):
    // kept by the move, since every volume test of a set-up asks for it.
    const ZeVector3& boxSphere() const { return mBoundSphere; }
    // The box centre the faces describe, and the offset-free description of
    // the same box.
    ZeVector3 boxCentre() const;
    void adjustBoxCenter();
    // Euler angles (ZXY) to mQuat and back.
    void setBoxAngle(const ZeVector3& angles);
    ZeVector3 getBoxAngle() const;
    void updateInvDecay();

    // "Coord" to "mDecayStart", the same table for every box kind.
    template <class U>
    static void registerBoxProperties(U* unit, ZePropertyList* list);
  };
};

inline f32 cLightVolume::Box::boxStrength(const ZeVector3& p) const {
  const ZeMatrix& m = mInvBoxMatrix;
  f32 a = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const f32 b = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
    const f32 ab = std::fabs(b);
    const f32 t = std::min(ab, 1.0f);
    // Beyond a face the fade is 0; a hard face (mInvDecay 0) is 1 up to it.
    // Selects, not branches: the points of one set-up fall anywhere.
    const f32 inside = ab <= 1.0f ? 1.0f : 0.0f;
    a *= (1.0f - std::max(t - mDecayStart[i], 0.0f) * mInvDecay[i]) * inside;
  }
  return a;
}

template <class U>
void cLightVolume::Box::registerBoxProperties(U* unit, ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(unit, P::kGroup, "Coord", 0x06);
  list->addMember(unit, "mCenter", P::kVector3, &unit->mCenter);
  list->addAccessor<&U::getAngle, &U::setAngle>(unit, "mAngle", P::kVector3, 0x82);
  list->addMember(unit, "mQuat", P::kQuaternion, &unit->mQuat);
  list->addMember(unit, "mTopFace", P::kF32, &unit->mTopFace);
  list->addMember(unit, "mBottomFace", P::kF32, &unit->mBottomFace);
  list->addMember(unit, "mFrontFace", P::kF32, &unit->mFrontFace);
  list->addMember(unit, "mBackFace", P::kF32, &unit->mBackFace);
  list->addMember(unit, "mLeftFace", P::kF32, &unit->mLeftFace);
  list->addMember(unit, "mRightFace", P::kF32, &unit->mRightFace);
  list->addEvent<&U::adjustCenter>(unit, "Adjust center", 0x0a);
  list->addMarker(unit, P::kGroup, "Attenuation", 0x06);
  list->addMember(unit, "mDecayStart", P::kVector3, &unit->mDecayStart);
}
