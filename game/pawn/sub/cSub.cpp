// The math routines of cSub: distances, angles, directions, frame timers,
// matrix builders and the weighted pick.
#include "game/pawn/sub/cSub.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZeArray.h"
#include "game/flow/system/sFps.h"

// Helpers that work on vectors, matrices, timers and flags owned by the caller. Yaw 0 points along
// +Z and grows toward +X; the flat tests measure in XZ and treat Y as height. For directions,
// atan2 gives a raw heading, wrapAngle folds it into one turn, and the range, side and quadrant
// tests read a signed difference from a reference. Matrices keep their axes in rows 0 to 2 and the
// position in row 3. Timers advance by the frame length on each counting call, so two calls on one
// variable in a frame count that frame twice.
ZE_DTI_DEFINE(cSub, ZeObject, 0, 0)

namespace cSubMath {

// Sector borders of getDirectionQuadrant: in front up to 45 degrees, behind beyond 135.
constexpr f32 kHalfTurnDeg = 135.0f;
constexpr f32 kQuarterDeg = 45.0f;
constexpr f32 kRingHeight = 100000.0f;
constexpr f32 kShakeRate = 50.0f;
constexpr f32 kShakeScale = 0.01f;
constexpr f32 kTurnTo12Bits = 651.8986f;  // 4096 / 2 pi
constexpr f32 kNearlyOne = 0.99999988f;
constexpr double kTwoPiD = static_cast<double>(cSub::k2Pi);

// The frame's length in seconds; no frame system means no time passes.
f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

f32 sq(f32 v) { return v * v; }

// Limits d to maxStep and keeps its sign: -5 with a maxStep of 2 gives -2. maxStep must not be
// negative, or the result points away from the goal.
f32 signedMin(f32 d, f32 maxStep) {
  if (d == 0.0f) return 0.0f;
  const f32 mag = std::fabs(d) < maxStep ? std::fabs(d) : maxStep;
  return d > 0.0f ? mag : -mag;
}

// The point of row-vector p x m with the perspective divide.
ZeVector3 projectPoint(const ZeVector3& p, const ZeMatrix& m) {
  // w is 1 for a matrix whose last column is 0, 0, 0, 1, and the divide then changes nothing; a w
  // of 0 has no finite result.
  const f32 w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
  const f32 x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
  const f32 y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
  const f32 z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
  return {x / w, y / w, z / w};
}

}  // namespace cSubMath

// ---- distances and position tests

f32 cSub::dist(const ZeVector3& a, const ZeVector3& b) {
  return std::sqrt(cSubMath::sq(b.x - a.x) + cSubMath::sq(b.y - a.y) + cSubMath::sq(b.z - a.z));
}

f32 cSub::distXZ(const ZeVector3& a, const ZeVector3& b) { return std::sqrt(distXZSq(a, b)); }

// height is a half extent: b may lie that far above or below a. Both limits are inclusive.
bool cSub::isInCylinder(const ZeVector3& a, const ZeVector3& b, f32 radius, f32 height) {
  return distXZSq(a, b) <= cSubMath::sq(radius) && std::fabs(a.y - b.y) <= height;
}

bool cSub::isInRingXZ(const ZeVector3& a, const ZeVector3& b, f32 outer, f32 inner) {
  const f32 d = distXZSq(a, b);
  // The outer edge counts and the inner one does not, so rings that share a circle do not both
  // claim a point on it. With an inner radius of 0 the centre itself is outside.
  return d <= cSubMath::sq(outer) && std::fabs(b.y - a.y) <= cSubMath::kRingHeight && d > cSubMath::sq(inner);
}

bool cSub::isNearBox(const ZeVector3& a, const ZeVector3& b, f32 x) {
  return std::fabs(b.x - a.x) <= x && std::fabs(b.y - a.y) <= x && std::fabs(b.z - a.z) <= x;
}

// True when a is nearer to p than b by at least x: distances 3 and 5 pass for x = 2 and fail for x
// = 2.5.
bool cSub::isNearerXZBy(const ZeVector3& p, const ZeVector3& a, const ZeVector3& b, f32 x) {
  const f32 dA = distXZ(p, a);
  const f32 dB = distXZ(p, b);
  if (dA > dB) return false;
  return !(std::fabs(dA - dB) < x);
}

// Asks about b, not a: true when b is at least x higher than a.
bool cSub::isAboveBy(const ZeVector3& a, const ZeVector3& b, f32 x) { return b.y >= a.y + x; }

bool cSub::isBelowBy(const ZeVector3& a, const ZeVector3& b, f32 x) { return a.y - x >= b.y; }

// The vector from a to b, cut to length max: (6, 0, 8) has length 10, and a max of 5 makes it (3,
// 0, 4).
ZeVector3& cSub::limitVector(ZeVector3& out, const ZeVector3& a, const ZeVector3& b, f32 max) {
  out = b - a;
  const f32 lenSq = out.lengthSq();
  // A zero vector has no direction to scale along; it stays zero.
  if (cSubMath::sq(max) > lenSq || lenSq == 0.0f) return out;
  out *= max / std::sqrt(lenSq);
  return out;
}

void cSub::moveAlongYaw(ZeVector3& p, f32 distance, f32 yaw) {
  if (cSubMath::sq(distance) <= kTinySq) return;
  p.x += std::sin(yaw) * distance;
  p.z += std::cos(yaw) * distance;
}

// Turns the offset by yaw and faces the result the opposite way. With a yaw of pi/2, offset (0, 0,
// 2) lands 2 along +X of the origin, and the resulting yaw is -pi/2.
void cSub::placeFacingBack(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, ZeVector3& outPos,
                           ZeVector3& outAngles) {
  const f32 s = std::sin(yaw);
  const f32 c = std::cos(yaw);
  outPos = {origin.x + offset.x * c + offset.z * s, origin.y + offset.y,
            origin.z + offset.z * c - offset.x * s};
  outAngles = {0.0f, wrapAngle(yaw + kPi), 0.0f};
}

void cSub::placeFacingBackDir(const ZeVector3& origin, const ZeVector3& direction, const ZeVector3& offset,
                              ZeVector3& outPos, ZeVector3& outAngles) {
  placeFacingBack(origin, wrapAngle(std::atan2(direction.x, direction.z)), offset, outPos, outAngles);
}

namespace cSubMath {

// Parameter t along segment 3-4 where it meets line 1-2 in XZ; false when parallel.
bool crossParameterXZ(const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3, const ZeVector3& p4,
                      f32& t) {
  // Cross product of the two XZ directions; it is also near zero when either line has no length.
  // For 1-2 from (0, 0) to (4, 0) and 3-4 from (1, -1) to (1, 3), den is -16 and t is -4 / -16 =
  // 0.25, which is the point (1, 0).
  const f32 den = (p2.z - p1.z) * (p4.x - p3.x) - (p4.z - p3.z) * (p2.x - p1.x);
  if (std::fabs(den) <= cSub::kTiny) return false;
  t = ((p3.z - p1.z) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.z - p1.z)) / den;
  return true;
}

}  // namespace cSubMath

bool cSub::intersectSegmentsXZ(const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3,
                               const ZeVector3& p4, ZeVector3& out) {
  f32 t = 0.0f;
  if (!cSubMath::crossParameterXZ(p1, p2, p3, p4, t)) return false;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  // The crossing's parameter along 1-2 as well: a crossing point compared
  // with the box of 1-2 misses on a segment along an axis, where the point's
  // rounding leaves that box of no width.
  f32 s = 0.0f;
  if (!cSubMath::crossParameterXZ(p3, p4, p1, p2, s) || !(s >= 0.0f && s <= 1.0f)) return false;
  const f32 x = p3.x + t * (p4.x - p3.x);
  const f32 z = p3.z + t * (p4.z - p3.z);
  // Heights play no part in the crossing; the result simply takes the height of p1. A false return
  // leaves out untouched.
  out = {x, p1.y, z};
  return true;
}

// Here t is not limited, so the crossing may lie beyond the ends of both pairs of points.
bool cSub::intersectLinesXZ(const ZeVector3 line1[2], const ZeVector3 line2[2], ZeVector3& out) {
  f32 t = 0.0f;
  if (!cSubMath::crossParameterXZ(line1[0], line1[1], line2[0], line2[1], t)) return false;
  out = {line2[0].x + t * (line2[1].x - line2[0].x), line1[0].y, line2[0].z + t * (line2[1].z - line2[0].z)};
  return true;
}

// ---- angle arithmetic

namespace {
// fmod(a, 2 pi) of a magnitude: a itself below one turn (what fmod answers
// there, without the call).
double turnRemainder(double a) { return a < cSubMath::kTwoPiD ? a : std::fmod(a, cSubMath::kTwoPiD); }
}  // namespace

// The ends are uneven: 0 gives 2 pi, while exactly 2 pi gives 0. wrapAngle brings both to 0.
f32 cSub::wrapAnglePositive(f32 x) {
  // fmod runs in double on the single-precision 2 pi, then rounds back.
  return x > 0.0f ? static_cast<f32>(turnRemainder(static_cast<double>(x)))
                  : static_cast<f32>(cSubMath::kTwoPiD - turnRemainder(-static_cast<double>(x)));
}

f32 cSub::wrapAngle(f32 x) {
  f32 r = wrapAnglePositive(x);
  // A half turn comes out as -pi, since pi itself is folded down.
  if (r >= kPi) r -= k2Pi;
  return r;
}

// Signed turn from b to a, positive toward growing angles. In degrees, 170 against -170 is 340 and
// becomes -20. The closing wrapAngle handles inputs that were more than one turn apart.
f32 cSub::angleDiff(f32 a, f32 b) {
  f32 d = a - b;
  if (d <= -kPi) d += k2Pi;
  if (d >= kPi) d -= k2Pi;
  return wrapAngle(d);
}

// Returns the step to add, not the new angle. From 3 to -3 with a maxStep of 0.1 the wrapped
// difference is about +0.28, so the step is +0.1 across the seam; approachStep, which does not
// wrap, would give -0.1.
f32 cSub::turnStep(f32 from, f32 to, f32 maxStep) {
  return cSubMath::signedMin(wrapAngle(to - from), maxStep);
}

f32 cSub::approachStep(f32 from, f32 to, f32 maxStep) { return cSubMath::signedMin(to - from, maxStep); }

// For x in [-1, 1] the three weights are not negative and sum to 1: -0.25 gives 0.75, 0 and 0.25.
// Beyond that range w0 goes below zero.
void cSub::splitBlend(f32 x, f32& w0, f32& wPos, f32& wNeg) {
  const f32 mag = std::fabs(x);
  w0 = 1.0f - mag;
  wPos = x > 0.0f ? mag : 0.0f;
  wNeg = x > 0.0f ? 0.0f : mag;
}

// Rounding can push a dot product slightly past 1, where acos would return NaN.
f32 cSub::acosClamped(f32 x) { return std::acos(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x)); }

f32 cSub::asinClamped(f32 x) { return std::asin(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x)); }

// ---- directions

f32 cSub::yawOfVector(const ZeVector3& v) { return std::atan2(v.x, v.z); }

f32 cSub::pitchOfVector(const ZeVector3& v) {
  return std::atan2(v.y, std::sqrt(cSubMath::sq(v.x) + cSubMath::sq(v.z)));
}

// Row 2 is where the matrix sends +Z, so this is the heading of its forward axis.
f32 cSub::yawOfMatrix(const ZeMatrix& m) { return std::atan2(m[2][0], m[2][2]); }

f32 cSub::pitchOfMatrix(const ZeMatrix& m) {
  return std::atan2(m[2][1], std::sqrt(cSubMath::sq(m[2][0]) + cSubMath::sq(m[2][2])));
}

f32 cSub::yawToRaw(const ZeVector3& a, const ZeVector3& b) { return std::atan2(b.x - a.x, b.z - a.z); }

f32 cSub::yawTo(const ZeVector3& a, const ZeVector3& b) { return wrapAngle(yawToRaw(a, b)); }

f32 cSub::pitchBetween(const ZeVector3& a, const ZeVector3& b) { return std::atan2(b.y - a.y, distXZ(a, b)); }

// Negated against pitchBetween: a target above a gives a negative pitch, -pi/4 when it is as high
// as it is far.
f32 cSub::pitchTo(const ZeVector3& a, const ZeVector3& b) { return wrapAngle(-pitchBetween(a, b)); }

f32 cSub::yawDiffTo(const ZeVector3& a, const ZeVector3& b, f32 yaw) { return angleDiff(yawTo(a, b), yaw); }

f32 cSub::pitchDiffTo(const ZeVector3& a, const ZeVector3& b, f32 pitch) {
  return angleDiff(pitchTo(a, b), pitch);
}

// range is the half width, counted to either side of yaw. When b lies straight above or below a,
// the heading is taken as 0.
bool cSub::isYawInRange(const ZeVector3& a, const ZeVector3& b, f32 yaw, f32 range) {
  const f32 d = yawDiffTo(a, b, yaw);
  return -range <= d && d <= range;
}

bool cSub::isAngleInRange(f32 a, f32 b, f32 range) {
  const f32 d = wrapAngle(b - a);
  return -range <= d && d <= range;
}

// Straight ahead counts as the negative side, and so does exactly behind, because angleDiff
// reports a half turn as -pi.
bool cSub::isTargetOnNegSide(const ZeVector3& a, const ZeVector3& b, f32 yaw) {
  return yawDiffTo(a, b, yaw) <= 0.0f;
}

bool cSub::isOnNegSideOf(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  return angleDiff(yawTo(a, b), yawTo(a, c)) <= 0.0f;
}

s32 cSub::getDirectionQuadrant(const ZeVector3& a, const ZeVector3& b, f32 yaw) {
  const f32 g = yawDiffTo(a, b, yaw) * kRadToDeg;
  // The order settles shared borders: exactly 45 or -45 degrees is in front. Behind is the
  // remainder, past 135 on either side.
  if (-cSubMath::kQuarterDeg <= g && g <= cSubMath::kQuarterDeg) return 0;
  if (cSubMath::kQuarterDeg <= g && g <= cSubMath::kHalfTurnDeg) return 1;
  if (-cSubMath::kHalfTurnDeg <= g && g <= -cSubMath::kQuarterDeg) return 2;
  return 3;
}

// With stayLimit above enterLimit the flag does not flicker at the border: for limits of 0.6 and
// 0.4, a difference of 0.5 leaves it as it was.
void cSub::updateAngleHysteresis(bool& flag, f32 a, f32 b, f32 stayLimit, f32 enterLimit) {
  flag = std::fabs(angleDiff(a, b)) < (flag ? stayLimit : enterLimit);
}

// Turn in XZ from the matrix's forward axis to the direction opposite v, with 4096 units to the
// full circle. Either one having no XZ length gives 0.
u16 cSub::getAngleToReverse12(const ZeMatrix& m, const ZeVector3& v) {
  const f32 vLenSq = cSubMath::sq(v.x) + cSubMath::sq(v.z);
  const f32 zLenSq = cSubMath::sq(m[2][0]) + cSubMath::sq(m[2][2]);
  if (vLenSq < kTinySq || zLenSq < kTinySq) return 0;
  const f32 vLen = std::sqrt(vLenSq);
  const f32 zLen = std::sqrt(zLenSq);
  const f32 fx = m[2][0] / zLen, fz = m[2][2] / zLen;
  const f32 wx = -v.x / vLen, wz = -v.z / vLen;
  f32 c = fx * wx + fz * wz;
  if (c < -1.0f) c = -1.0f;
  if (c > 1.0f || c >= cSubMath::kNearlyOne) return 0;
  f32 angle = std::acos(c);
  // acos loses the side; the cross product restores it, positive toward growing yaw.
  if (fz * wx - wz * fx < 0.0f) angle = -angle;
  // The cast goes through s32 because converting a negative float straight to unsigned is
  // undefined. The mask then wraps it: -1024, a quarter turn back, becomes 3072.
  return static_cast<u16>(static_cast<u32>(static_cast<s32>(angle * cSubMath::kTurnTo12Bits)) & 0xFFFu);
}

// ---- timers

bool cSub::countUpTo(f32& t, f32 limit) {
  // A timer already at or past the limit is not touched, so later calls keep answering true.
  if (limit > t) {
    t += cSubMath::deltaSec();
    if (t >= limit) t = limit;
  }
  return t >= limit;
}

// Unlike countUpTo, t is not held at the limit and goes on growing.
bool cSub::countUpPassed(f32& t, f32 limit) {
  t += cSubMath::deltaSec();
  return t >= limit;
}

// True only on the call that brings t down to 0. A timer that is already 0 answers false, so it
// can trigger a one-time event.
bool cSub::countDownReached(f32& t) {
  if (!(t > 0.0f)) return false;
  t -= cSubMath::deltaSec();
  if (t > 0.0f) return false;
  t = 0.0f;
  return true;
}

// Stays true on further calls once time has run out, unlike countDownReached.
bool cSub::countDown(f32& t) {
  t -= cSubMath::deltaSec();
  if (t > 0.0f) return false;
  t = 0.0f;
  return true;
}

// The flag flips after the opposite request has been held for the whole delay: with an onDelay of
// 0.5 and frames of 0.25, on the second call in a row. A call without that request restarts the
// wait.
void cSub::updateDebounce(bool& flag, s32 request, f32& t, f32 onDelay, f32 offDelay) {
  const s32 pending = flag ? 0 : 1;  // the request that moves the flag
  if (request != pending) {
    t = 0.0f;
    return;
  }
  t += cSubMath::deltaSec();
  if (t >= (flag ? offDelay : onDelay)) {
    flag = !flag;
    t = 0.0f;
  }
}

// The axes share one sine, so the shake runs back and forth along a straight line, about 8 times a
// second. An amplitude of 100 moves the point by 1 unit. The caller must keep phase between calls.
void cSub::shakeOffset(ZeVector3& dst, const ZeVector3& src, f32& phase, const ZeVector3& amplitude) {
  phase += cSubMath::deltaSec();
  const f32 s = std::sin(cSubMath::kShakeRate * phase);
  dst.x = src.x + s * amplitude.x * cSubMath::kShakeScale;
  dst.y = src.y + s * amplitude.y * cSubMath::kShakeScale;
  dst.z = src.z + s * amplitude.z * cSubMath::kShakeScale;
}

// ---- matrices

ZeMatrix& cSub::matrixFromPosAngles(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles) {
  ZeMatrix::makeEulerRotation(out, angles, pos);
  return out;
}

ZeMatrix& cSub::matrixFromPosAnglesZYX(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles) {
  ZeMatrix::makeEulerOrder(out, ZeMatrix::kOrderZYX, angles);
  out[3] = {pos.x, pos.y, pos.z, 1.0f};
  return out;
}

// Replaces the rotation but keeps the length of rows 0 to 2 and leaves the position row alone.
// Lengths carry no sign, so a mirrored axis does not stay mirrored.
void cSub::setMatrixAngles(ZeMatrix& m, const ZeVector3& angles) {
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, ZeMatrix::kOrderZXY, angles);
  for (int i = 0; i < 3; ++i) {
    const ZeVector4& row = m[i];
    const f32 scale =
        std::sqrt(cSubMath::sq(row.x) + cSubMath::sq(row.y) + cSubMath::sq(row.z) + cSubMath::sq(row.w));
    m[i] = {r[i].x * scale, r[i].y * scale, r[i].z * scale, 0.0f};
  }
}

ZeVector3& cSub::getMatrixAngles(ZeVector3& out, const ZeMatrix& m) {
  out = ZeMatrix::toEulerXMiddle(m);
  return out;
}

// Sends the origin and a point one unit ahead through the matrix and reads the direction between
// them. Roll is not recovered and is set to 0.
void cSub::matrixToYawPitch(ZeVector3& out, const ZeMatrix& m) {
  const ZeVector3 a = cSubMath::projectPoint({0.0f, 0.0f, 0.0f}, m);
  const ZeVector3 b = cSubMath::projectPoint({0.0f, 0.0f, 1.0f}, m);
  out = {pitchTo(a, b), wrapAngle(std::atan2(b.x - a.x, b.z - a.z)), 0.0f};
}

ZeVector3& cSub::transformPointByMatrix(ZeVector3& out, const ZeVector3& p, const ZeMatrix& m) {
  // The result is complete before out is written, so out and p may be the same vector, as
  // cPosHokanParent::setup passes them.
  out = cSubMath::projectPoint(p, m);
  return out;
}

ZeVector3& cSub::transformPoint(ZeVector3& out, const ZeVector3& p, const ZeVector3& pos,
                                const ZeVector3& angles) {
  ZeMatrix m;
  matrixFromPosAngles(m, pos, angles);
  return transformPointByMatrix(out, p, m);
}

ZeMatrix& cSub::composePosAngles(ZeMatrix& out, const ZeVector3& posA, const ZeVector3& anglesA,
                                 const ZeVector3& posB, const ZeVector3& anglesB) {
  ZeMatrix a, b;
  matrixFromPosAngles(a, posA, anglesA);
  matrixFromPosAngles(b, posB, anglesB);
  // With row vectors the left factor acts first: A is placed within the space of B.
  out = a * b;
  return out;
}

ZeMatrix& cSub::setMatrixPos(ZeMatrix& m, const ZeVector3& p) {
  m[3] = {p.x, p.y, p.z, 1.0f};
  return m;
}

ZeVector3& cSub::getMatrixPos(ZeVector3& out, const ZeMatrix& m) {
  out = {m[3].x, m[3].y, m[3].z};
  return out;
}

ZeMatrix& cSub::copyRotation(ZeMatrix& dst, const ZeMatrix& src) {
  dst = src;
  // Clears the translation only; any scale in the upper rows is copied along.
  dst[3] = {0.0f, 0.0f, 0.0f, src[3].w};
  return dst;
}

// 1 for a pure rotation, negative when the axes are mirrored.
f32 cSub::det3(const ZeMatrix& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// ---- other routines

s32 cSub::pickWeighted(const WeightedRow* rows) {
  // The table must end with a negative value, or the loops run past it. Weights 1 and 3 sum to 4:
  // a draw of 0.2 gives the threshold 0.8 and the first row, a draw of 0.5 gives 2 and the second.
  f32 sum = 0.0f;
  for (const WeightedRow* row = rows; row->mValue >= 0; ++row) sum += row->mWeight;
  // The draw comes first, so an empty table still advances the generator.
  const f32 threshold = ZeRandom::nextFloat() * sum;
  if (rows[0].mValue < 0) return rows[0].mValue;
  f32 running = 0.0f;
  for (const WeightedRow* row = rows; row->mValue >= 0; ++row) {
    running += row->mWeight;
    if (running >= threshold) return row->mValue;
  }
  return rows[0].mValue;  // reached only through float loss
}

// 12 (binary 1100) gives 2; a word without set bits gives -1.
s32 cSub::lowestSetBit(u32 word) {
  for (s32 i = 0; i < 32; ++i) {
    if (word & (1u << i)) return i;
  }
  return -1;
}

// Closes the gaps in place and keeps the order: A, null, B becomes A, B with a length of 2. kept
// does not overtake i, so no unread entry is overwritten.
void cSub::compactArray(ZeArray& array) {
  u32 kept = 0;
  for (u32 i = 0; i < array.mLength; ++i) {
    if (array.mpArray[i]) array.mpArray[kept++] = array.mpArray[i];
  }
  // Clears the old tail, where moved pointers would otherwise remain a second time. It needs the
  // old length, so mLength is lowered afterwards.
  for (u32 i = kept; i < array.mLength; ++i) array.mpArray[i] = nullptr;
  array.mLength = kept;
}
