// The throw-arc routines of cSub: the launch velocity that reaches a target at
// a requested elevation, the stage check of the rising half of the arc, and
// the march along the arc to where it first meets the stage.
#include <cmath>

#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace cSubThrow {

// The arcs' stage queries: entry type 2, every attribute but bit 12.
constexpr u32 kThrowType = 2;
constexpr u32 kThrowAttrMask = 0x3fffef00;
constexpr f32 kMinDen = 1e-5f;
// A target above the requested line of sight is aimed at 20 % steeper (80 %
// of the slope when it lies below).
constexpr f32 kSteepUp = 1.2f, kSteepDown = 0.8f;

ZeVector3 pointAt(const ZeVector3& start, const ZeVector3& velocity, f32 t) {
  return {start.x + velocity.x * t, start.y + velocity.y * t - cSub::kThrowHalfGravity * t * t,
          start.z + velocity.z * t};
}

// The stage query of the arcs; nothing is hit without the game's collision system.
u32 querySegment(const ZeVector3& a, const ZeVector3& b, ZeVector3* hitPoint) {
  sNoxCollision* system = sNoxCollision::get();
  if (!system) return 0;
  ZeSegment segment;
  segment.a = a;
  segment.b = b;
  sNoxCollision::HitPolygon surface;
  return system->checkLineSurface(segment, hitPoint, nullptr, &surface, kThrowType, kThrowAttrMask);
}

}  // namespace cSubThrow

void cSub::calcThrowSpeed(const ZeVector3& offset, f32 angle, ZeVector3& outVelocity, f32& outTime) {
  const f32 h = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const f32 dy = offset.y;
  if (h < kTiny) {
    outVelocity = {0, 0, 0};
    return;
  }
  f32 launch = angle;
  if (std::atan(dy / h) > angle)
    launch = std::atan((dy >= 0.0f ? cSubThrow::kSteepUp : cSubThrow::kSteepDown) * dy / h);
  const f32 c = std::cos(launch);
  const f32 s = std::sin(launch);
  const f32 den = 2.0f * c * (s * h - c * dy);
  if (!(den > cSubThrow::kMinDen)) {
    outVelocity = {0, 0, 0};
    return;
  }
  const f32 v = std::sqrt(kThrowGravity * h * h / den);
  outTime = h / (v * c);
  const f32 yaw = std::atan2(offset.x, offset.z);
  outVelocity = {std::sin(yaw) * v * c, v * s, std::cos(yaw) * v * c};
}

void cSub::calcThrowSpeed(const ZeVector3& offset, f32 angle, ZeVector3& outVelocity) {
  f32 time = 0.0f;
  calcThrowSpeed(offset, angle, outVelocity, time);
}

bool cSub::checkThrowApex(const ZeVector3& start, const ZeVector3& velocity, ZeVector3& outApex,
                          f32& outTime) {
  const f32 t = velocity.y * kThrowInvGravity;
  outTime = t;
  outApex = cSubThrow::pointAt(start, velocity, t);
  return cSubThrow::querySegment(start, outApex, nullptr) == 0;
}

bool cSub::checkThrowApex(const ZeVector3& start, const ZeVector3& velocity, ZeVector3& outApex) {
  f32 time = 0.0f;
  return checkThrowApex(start, velocity, outApex, time);
}

bool cSub::checkThrowToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle, ZeVector3& outApex,
                              f32& outTime) {
  ZeVector3 velocity;
  calcThrowSpeed(target - start, angle, velocity);
  return checkThrowApex(start, velocity, outApex, outTime);
}

bool cSub::checkThrowToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle,
                              ZeVector3& outApex) {
  f32 time = 0.0f;
  return checkThrowToTarget(start, target, angle, outApex, time);
}

bool cSub::findThrowLanding(const ZeVector3& start, const ZeVector3& velocity, f32 step, ZeVector3& outPoint,
                            f32& outTime) {
  outPoint = {0, 0, 0};
  // A step that does not advance the time would never reach the limit.
  if (!(step > 0.0f) || !std::isfinite(step)) return false;
  f32 t = step;
  outTime = t;
  ZeVector3 previous = start;
  for (;;) {
    const ZeVector3 next = cSubThrow::pointAt(start, velocity, t);
    ZeVector3 hit;
    if (cSubThrow::querySegment(previous, next, &hit)) {
      outPoint = hit;
      return true;
    }
    if (t >= kThrowLandingLimit) return false;
    previous = next;
    t += step;
    outTime = t;
  }
}

bool cSub::findThrowLanding(const ZeVector3& start, const ZeVector3& velocity, f32 step,
                            ZeVector3& outPoint) {
  f32 time = 0.0f;
  return findThrowLanding(start, velocity, step, outPoint, time);
}

bool cSub::findThrowLandingToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle, f32 step,
                                    ZeVector3& outPoint, f32& outTime) {
  ZeVector3 velocity;
  calcThrowSpeed(target - start, angle, velocity);
  return findThrowLanding(start, velocity, step, outPoint, outTime);
}

bool cSub::findThrowLandingToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle, f32 step,
                                    ZeVector3& outPoint) {
  f32 time = 0.0f;
  return findThrowLandingToTarget(start, target, angle, step, outPoint, time);
}
