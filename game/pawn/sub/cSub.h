// The game's shared static routines: distances, angles, frame timers, matrix
// and frame builders, throw arcs, unit, stage and camera queries. The class
// holds no data; only the unit search remembers anything between calls.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class ZeArray;

class cSub : public ZeObject {
  ZE_DTI_DECLARE(cSub)
public:
  static constexpr f32 kPi = 3.1415927f;
  static constexpr f32 k2Pi = 6.2831855f;
  static constexpr f32 kRadToDeg = 57.295776f;
  // 2^-23 and 2^-46: below these a length or a squared length counts as zero.
  static constexpr f32 kTiny = 1.1920929e-7f;
  static constexpr f32 kTinySq = 1.4210855e-14f;

  // One row of a weighted pick; the first row with a negative value ends the table.
  struct WeightedRow {
    f32 mWeight;
    s32 mValue;
  };

  // Distances and position tests.
  static f32 dist(const ZeVector3& a, const ZeVector3& b);
  static f32 distXZ(const ZeVector3& a, const ZeVector3& b);
  static f32 distXZSq(const ZeVector3& a, const ZeVector3& b);
  static bool isInCylinder(const ZeVector3& a, const ZeVector3& b, f32 radius, f32 height);
  static bool isInRingXZ(const ZeVector3& a, const ZeVector3& b, f32 outer, f32 inner);
  static bool isNearBox(const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isNearerXZBy(const ZeVector3& p, const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isAboveBy(const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isBelowBy(const ZeVector3& a, const ZeVector3& b, f32 x);
  static void updateRangeHysteresis(bool& flag, const ZeVector3& a, const ZeVector3& b, f32 stayRadius,
                                    f32 enterRadius, f32 stayHeight, f32 enterHeight);
  static ZeVector3& limitVector(ZeVector3& out, const ZeVector3& a, const ZeVector3& b, f32 max);
  static void moveAlongYaw(ZeVector3& p, f32 distance, f32 yaw);
  static void placeFacingBack(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, ZeVector3& outPos,
                              ZeVector3& outAngles);
  static void placeFacingBackDir(const ZeVector3& origin, const ZeVector3& direction, const ZeVector3& offset,
                                 ZeVector3& outPos, ZeVector3& outAngles);
  static bool intersectSegmentsXZ(const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3,
                                  const ZeVector3& p4, ZeVector3& out);
  static bool intersectLinesXZ(const ZeVector3 line1[2], const ZeVector3 line2[2], ZeVector3& out);

  // Angle arithmetic (radians; a wrapped angle lies in [-pi, pi)).
  static f32 wrapAngle(f32 x);
  static f32 wrapAnglePositive(f32 x);
  static f32 angleDiff(f32 a, f32 b);
  static f32 turnStep(f32 from, f32 to, f32 maxStep);
  static f32 approachStep(f32 from, f32 to, f32 maxStep);
  static void splitBlend(f32 x, f32& w0, f32& wPos, f32& wNeg);
  static f32 acosClamped(f32 x);
  static f32 asinClamped(f32 x);

  // Directions.
  static f32 yawOfVector(const ZeVector3& v);
  static f32 pitchOfVector(const ZeVector3& v);
  static f32 yawOfMatrix(const ZeMatrix& m);
  static f32 pitchOfMatrix(const ZeMatrix& m);
  static f32 yawToRaw(const ZeVector3& a, const ZeVector3& b);
  static f32 yawTo(const ZeVector3& a, const ZeVector3& b);
  static f32 pitchBetween(const ZeVector3& a, const ZeVector3& b);
  static f32 pitchTo(const ZeVector3& a, const ZeVector3& b);
  static f32 yawDiffTo(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static f32 pitchDiffTo(const ZeVector3& a, const ZeVector3& b, f32 pitch);
  static bool isYawInRange(const ZeVector3& a, const ZeVector3& b, f32 yaw, f32 range);
  static bool isAngleInRange(f32 a, f32 b, f32 range);
  static bool isTargetOnNegSide(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static bool isOnNegSideOf(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c);
  // 0 in front, 1 toward growing yaw, 2 the other side, 3 behind.
  static s32 getDirectionQuadrant(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static void updateAngleHysteresis(bool& flag, f32 a, f32 b, f32 stayLimit, f32 enterLimit);
  static u16 getAngleToReverse12(const ZeMatrix& m, const ZeVector3& v);

  // Timers in seconds, stepped by the frame system's frame length.
  static bool countUpTo(f32& t, f32 limit);
  static bool countUpPassed(f32& t, f32 limit);
  static bool countDownReached(f32& t);
  static bool countDown(f32& t);
  static void updateDebounce(bool& flag, s32 request, f32& t, f32 onDelay, f32 offDelay);
  static void shakeOffset(ZeVector3& dst, const ZeVector3& src, f32& phase, const ZeVector3& amplitude);

  // Matrices (row vectors: p' = p x M).
  static ZeMatrix& matrixFromPosAngles(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles);
  static ZeMatrix& matrixFromPosAnglesZYX(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles);
  static void setMatrixAngles(ZeMatrix& m, const ZeVector3& angles);
  static ZeVector3& getMatrixAngles(ZeVector3& out, const ZeMatrix& m);
  static void matrixToYawPitch(ZeVector3& out, const ZeMatrix& m);
  static ZeVector3& transformPointByMatrix(ZeVector3& out, const ZeVector3& p, const ZeMatrix& m);
  static ZeVector3& transformPoint(ZeVector3& out, const ZeVector3& p, const ZeVector3& pos,
                                   const ZeVector3& angles);
  static ZeMatrix& composePosAngles(ZeMatrix& out, const ZeVector3& posA, const ZeVector3& anglesA,
                                    const ZeVector3& posB, const ZeVector3& anglesB);
  static ZeMatrix& setMatrixPos(ZeMatrix& m, const ZeVector3& p);
  static ZeVector3& getMatrixPos(ZeVector3& out, const ZeMatrix& m);
  static ZeMatrix& copyRotation(ZeMatrix& dst, const ZeMatrix& src);
  static f32 det3(const ZeMatrix& m);

  // Other routines.
  static s32 pickWeighted(const WeightedRow* rows);
  static s32 lowestSetBit(u32 word);
  static void compactArray(ZeArray& array);

  // Axis frames: d is normalised along the first named axis, the hint h is made
  // into the second one; both are written back. A zero or parallel pair gives
  // the identity and leaves both vectors as they were.
  static ZeMatrix& matrixFromAxesXY(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesYZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesZX(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesYX(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesZY(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesXZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxes(ZeMatrix& out, const ZeVector3& x, const ZeVector3& y, const ZeVector3& z);
  // 0 to pi; 0 when either vector is zero.
  static f32 angleBetween(const ZeVector3& a, const ZeVector3& b);
  // Never leaves the surface's normal side; a zero normal gives v itself.
  static ZeVector3& reflectAway(ZeVector3& out, const ZeVector3& v, const ZeVector3& n);
  static void matrixRotateAroundPoint(ZeMatrix& out, const ZeVector3& axis, const ZeVector3& p, f32 angle);
};
