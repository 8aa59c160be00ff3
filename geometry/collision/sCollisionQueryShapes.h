// Small accessors the query code shares: the value record inside a query's
// shape object, matrix inverses and point and direction mapping.
#pragma once

#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomSphere.h"

namespace sCollisionShapes {

// Gives query code direct access to the value inside a shape object, plus short names for vector
// and matrix helpers; the casts are unchecked, so test the shape's type first, and a write through
// a non-const reference changes the shape itself.
inline ZeSegment& segmentOf(ZeGeometry* g) { return static_cast<ZeGeomLineSegment*>(g)->mSegment; }
inline const ZeSegment& segmentOf(const ZeGeometry* g) { return static_cast<const ZeGeomLineSegment*>(g)->mSegment; }
inline ZeSphere& sphereOf(ZeGeometry* g) { return static_cast<ZeGeomSphere*>(g)->mSphere; }
inline const ZeSphere& sphereOf(const ZeGeometry* g) { return static_cast<const ZeGeomSphere*>(g)->mSphere; }
inline ZeCapsule& capsuleOf(ZeGeometry* g) { return static_cast<ZeGeomCapsule*>(g)->mCapsule; }
inline const ZeCapsule& capsuleOf(const ZeGeometry* g) { return static_cast<const ZeGeomCapsule*>(g)->mCapsule; }
inline ZeAABB& boxOf(ZeGeometry* g) { return static_cast<ZeGeomAABB*>(g)->mAABB; }

// Takes x, y and z alone, so a fourth component of the centre is not carried along.
inline ZeVector3 centreOf(const ZeSphere& s) { return ZeVector3(s.c.x, s.c.y, s.c.z); }
inline ZeVector3 mapPoint(const ZeVector3& p, const ZeMatrix& m) { return ZeGeomMath::transformPoint(p, m); }
inline ZeVector3 mapDir(const ZeVector3& p, const ZeMatrix& m) { return ZeGeomMath::transformDir(p, m); }
inline ZeVector3 unitOrKeep(const ZeVector3& v) { return ZeGeomMath::normalizeOrKeep(v); }
// An exact test: a tiny move is not zero.
inline bool isZero(const ZeVector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
// The margins differ by side: a = 0 and b = 4 on x with down 1 and up 2 give -1 to 6.
inline ZeAABB boxAround(const ZeVector3& a, const ZeVector3& b, f32 down, f32 up) {
  return ZeAABB(ZeGeomMath::vmin(a, b) - ZeVector3(down, down, down), ZeGeomMath::vmax(a, b) + ZeVector3(up, up, up));
}

}  // namespace sCollisionShapes
