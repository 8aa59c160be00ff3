// The GJK point solver: up to four Minkowski points with their witness
// pairs, and the Voronoi-region search for the hull point nearest the origin.
#pragma once

#include "geometry/ZeGeomRecords.h"

struct ZeGjkSubResult {
  ZeVector3 mClosest;
  f32 mBary[4] = {0, 0, 0, 0};
  bool mDegenerate = false;
  bool mUsed[4] = {false, false, false, false};

  void reset();
};

class ZeGjkSimplex {
public:
  static constexpr u32 kMaxPoints = 4;

  ZeGjkSimplex() { reset(); }

  void reset();
  bool isFull() const { return mCount == kMaxPoints; }
  bool isEmpty() const { return mCount == 0; }
  bool contains(const ZeVector3& w) const;
  const ZeVector3& getPoint(u32 i) const { return mPoints[i]; }
  const ZeVector3& getPointA(u32 i) const { return mPointsA[i]; }
  const ZeVector3& getPointB(u32 i) const { return mPointsB[i]; }
  u32 getCount() const { return mCount; }
  // True once w has landed within 0.01 of the last added point twice running.
  // True on the second check in a row that finds w within the squared
  // distance `nearSq` of the last added point; the searches scale it with the
  // shapes' size.
  bool checkRepeat(const ZeVector3& w, f32 nearSq = ZeGeomTol::kTouch);

  // A fifth point is refused: the queries stop on an enclosed origin first.
  void addPoint(const ZeVector3& w, const ZeVector3& a, const ZeVector3& b);
  bool closest(ZeVector3& v);
  void reduce(const bool used[4]);
  void removePoint(u32 i);
  // The witness points on the first and second shape's hulls; d = pB - pA, e = pA - pB.
  void computeClosestPoints(ZeVector3& pA, ZeVector3& pB, ZeVector3* d, ZeVector3* e) const;

  static void closestSegment(const ZeVector3& a, const ZeVector3& b, ZeGjkSubResult& out);
  static void closestTriangle(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, ZeGjkSubResult& out);
  static bool closestTetrahedron(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d,
                                 ZeGjkSubResult& out);
  static bool isOutsidePlane(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d);
  static bool isValid(const ZeGjkSubResult& r);

  bool mFlag = false;
  u32 mCount = 0;
  ZeVector3 mPoints[6];
  ZeVector3 mPointsA[6];
  ZeVector3 mPointsB[6];
  ZeVector3 mClosest;
  ZeVector3 mLastPoint;
  bool mClosestValid = false;
  bool mNeedsUpdate = true;
  ZeGjkSubResult mResult;
  u32 mRepeatCount = 0;
};
