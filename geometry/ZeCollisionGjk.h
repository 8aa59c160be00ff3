// The GJK solver object and its queries: overlap, contact with penetration
// depth, linear casts, sweep contact and closest points of convex shapes.
#pragma once

#include "core/object/ZeObject.h"
#include "geometry/ZeGjkSimplex.h"

class ZeGeomConvex;

class ZeCollisionGjk : public ZeObject {
  ZE_DTI_DECLARE(ZeCollisionGjk)
public:
  ZeCollisionGjk() = default;

  static bool testIntersection(const ZeGeomConvex* a, const ZeGeomConvex* b, ZeCollisionGjk* gjk);
  static bool computeContact(ZeContact* out, ZeCollisionGjk* gjk, const ZeGeomConvex* a, const ZeGeomConvex* b);
  // X placed by m2 and moving by its translation against Y moving by m1's.
  static bool linearCast(const ZeMatrix& m1, const ZeMatrix& m2, const ZeGeomConvex* x, const ZeGeomConvex* y,
                         ZeContact* outX, ZeContact* outY);
  static bool castTranslation(const ZeVector3& t, ZeContact* outX, const ZeGeomConvex* x, const ZeGeomConvex* y,
                              ZeContact* outY);
  static bool castSegment(const ZeSegment& segment, const ZeGeomConvex* c, ZeContact* out);
  static bool sweepContact(ZeContact* out, const ZeVector3& t, ZeCollisionGjk* gjk, const ZeGeomConvex* a,
                           const ZeGeomConvex* b);
  static bool closestPoints(const ZeVector3& shiftB, const ZeVector3& shiftA, ZeCollisionGjk* gjk,
                            const ZeGeomConvex* a, const ZeGeomConvex* b, ZeContact* outA, ZeContact* outB);

  ZeGjkSimplex mSimplex;
  s32 mReserved0 = 0;  // kept by construction; no query reads them
  s32 mReserved1 = 0;
  ZeVector3 mReservedAxis{0, 0, 1};
};
