// The spot light: the three direction modes, the cone contribution and the
// cone's sphere and pyramid tests.
#include "render/light/uSpotLight.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCurve.h"
#include "geometry/ZeGeomMath.h"
#include "render/light/sLight.h"

// Turns a cone light's placement into a world apex and axis, and answers lighting and overlap
// queries from them. move chooses between Euler angles and the fixed or target axis, and writes
// the world values that the queries read, so it has to run first after a change. The cone
// functions are static and take their whole input as arguments, which lets a light outside this
// class hierarchy branch get identical results.
ZE_DTI_DEFINE(uSpotLight, uLight, 0, 0)

namespace {
// A full angle in degrees to a half angle in radians.
constexpr f32 kSpotHalfAngle = 0.008726646f;
}  // namespace

uSpotLight::uSpotLight() {
  mLightKind = kKindSpot;
  mAttr = kAttrPerPixel | kAttrBounded;
}

void uSpotLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mDir", P::kVector3, &mDir);
  list->addMember(this, "mRTMode", P::kBool, &mRTMode);
  list->addMember(this, "mRot", P::kVector3, &mRot);
  list->addMember(this, "mTargetPos", P::kVector3, &mTargetPos);
  list->addMember(this, "mTargetMode", P::kBool, &mTargetMode);
  list->addAccessor<&uSpotLight::getParent, &uSpotLight::setParent>(this, "mpParent", P::kClassRef,
                                                                    P::kAttrReference);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addAccessor<&uSpotLight::getTarget, &uSpotLight::setTarget>(this, "mpTarget", P::kClassRef,
                                                                    P::kAttrReference);
  list->addMember(this, "mTargetNo", P::kS32, &mTargetNo);
  list->addMarker(this, P::kGroupEnd, "", 0x02);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
  list->addMember(this, "mCone", P::kF32, &mCone);
  list->addMember(this, "mSpread", P::kF32, &mSpread);
  list->addMarker(this, P::kGroupEnd, "", 0x02);
}

void uSpotLight::move() {
  uCoord* parent = followLink(mpParent);
  uCoord* target = followLink(mpTarget);
  const ZeMatrix* m = parent ? &parent->getJointMatrix(mParentNo) : nullptr;
  // The target point and the fixed direction play no part once mRTMode is set.
  if (!mRTMode) {
    placeCone(m, mTargetMode, target, mTargetNo, mPos, mDir, mTargetPos, &mWorldPos, &mWorldDir);
    return;
  }
  mWorldPos = m ? ZeGeomMath::transformPoint(mPos, *m) : mPos;
  // The parent's rotation first, then the Euler rotation.
  ZeVector3 d(0, 0, 1);
  if (m) d = ZeGeomMath::transformDir(d, *m);
  ZeMatrix euler;
  ZeMatrix::makeEulerOrder(euler, u32(mRotOrder), mRot);
  // Applying the Euler matrix last makes mRot turn the axis about the world axes, not about those
  // of the joint.
  mWorldDir = ZeGeomMath::transformDir(d, euler);
}

// Without a parent dir is passed through unchanged, so it should have unit length: the cone tests
// read dot products with the axis as cosines.
void uSpotLight::placeCone(const ZeMatrix* parent, bool targetMode, uCoord* target, s32 targetNo,
                           const ZeVector3& pos, const ZeVector3& dir, const ZeVector3& targetPos,
                           ZeVector3* worldPos, ZeVector3* worldDir) {
  *worldPos = parent ? ZeGeomMath::transformPoint(pos, *parent) : pos;
  if (targetMode) {
    // Without a target unit, targetPos is a world point; the parent's joint does not carry it. The
    // axis runs from the world apex, which is why worldPos is written first.
    const ZeVector3 t = target ? ZeGeomMath::transformPoint(targetPos, target->getJointMatrix(targetNo)) : targetPos;
    *worldDir = ZeGeomMath::normalizeOrKeep(t - *worldPos);
  } else {
    *worldDir = parent ? ZeGeomMath::transformDir(dir, *parent) : dir;
  }
}

bool uSpotLight::getPosition(ZeVector3* sphere) {
  const f32 half = mEnd * 0.5f;
  const ZeVector3 c = mWorldPos + mWorldDir * half;
  *sphere = ZeVector3(c.x, c.y, c.z, half);
  return true;
}

// Example with start 100, end 3000, cone 30 and spread 10: at distance 1550 the range factor is 1
// - 1450 / 2900 = 0.5. The edge fades between 10 and 15 degrees off the axis, from cosine 0.985 to
// 0.966, so a cosine of 0.975 halves the result again to about 0.25.
bool uSpotLight::coneStrength(const ZeVector3& apex, const ZeVector3& axis, f32 start, f32 end, f32 cone,
                              f32 spread, const ZeVector3& point, f32* strength, ZeVector3* towardsLight) {
  const ZeVector3 v = point - apex;
  const f32 d = v.length();
  // Offsets shorter than kShortLength stay unscaled, which avoids dividing by a distance near
  // zero.
  const ZeVector3 n = d >= kShortLength ? v * (1.0f / d) : v;
  if (d > end) return false;
  const f32 k = axis.dot(n);
  const f32 co = std::cos(cone * kSpotHalfAngle);
  const f32 ci = std::cos((cone - spread) * kSpotHalfAngle);
  // With spread 0 both cosines are equal, so past this exit k < ci cannot hold and the division by
  // co - ci is never reached.
  if (k < co) return false;
  // A range whose end is not beyond its start gives full strength up to end instead of dividing by
  // zero.
  f32 a = d < start || !(end > start) ? 1.0f : 1.0f - (d - start) / (end - start);
  // Linear in the cosine from the inner cone (1) to the outer one (0).
  if (k < ci) a *= 1.0f - (k - ci) / (co - ci);
  *strength = a;
  if (towardsLight) *towardsLight = -n;
  return true;
}

// Treats the light as directional at this point. sample must hold three blocks of kShBlock values;
// on false it is left untouched.
bool uSpotLight::evaluateSH(const ZeVector3& point, f32* sample) {
  f32 a;
  ZeVector3 towards;
  if (!coneStrength(mWorldPos, mWorldDir, mStart, mEnd, mCone, mSpread, point, &a, &towards)) return false;
  const ZeVector3 colour(mColor.x * a, mColor.y * a, mColor.z * a);
  ZeSH::evalDirectionalLight(towards, colour, sample, sample + sLight::kShBlock, sample + 2 * sLight::kShBlock);
  return true;
}

bool uSpotLight::containsPoint(const ZeSphere& sphere) {
  return coneTouchesSphere(mWorldPos, mWorldDir, mEnd, mCone, sphere);
}

bool uSpotLight::intersectsBox(const ZeAABB& box) { return pyramidTouchesBox(mWorldPos, mWorldDir, mEnd, mCone, box); }

// A sphere of radius 1 at distance 2 is seen under a half angle of 30 degrees, so with a 30 degree
// cone its centre may lie up to 30 + 15 = 45 degrees off the axis.
bool uSpotLight::coneTouchesSphere(const ZeVector3& apex, const ZeVector3& axis, f32 end, f32 cone,
                                   const ZeSphere& sphere) {
  const ZeVector3 c(sphere.c.x, sphere.c.y, sphere.c.z);
  const f32 r = sphere.radius();
  const ZeVector3 v = c - apex;
  const f32 d = v.length();
  const ZeVector3 n = d >= kShortLength ? v * (1.0f / d) : v;
  if (d - r > end) return false;
  // Has to come before the division: it keeps r / d below 1, inside the domain of asin, and rules
  // out d = 0.
  if (d <= r) return true;  // the apex lies inside the sphere
  return !(axis.dot(n) < std::cos(std::asin(r / d) + cone * kSpotHalfAngle));
}

bool uSpotLight::pyramidTouchesBox(const ZeVector3& apex, const ZeVector3& axis, f32 end, f32 cone,
                                   const ZeAABB& box) {
  const ZeVector3& p = apex;
  const ZeVector3& d = axis;
  const f32 range = end;
  const ZeVector3 f = p + d * range;
  // Half the width of the far face: a 30 degree cone with range 3000 gives tan(15 degrees) x 3000,
  // about 804.
  const f32 h = std::tan(cone * kSpotHalfAngle) * range;
  // Switches the helper axis once d is steeper than about 45 degrees, so the cross products never
  // start from nearly parallel vectors.
  const ZeVector3 reference = std::fabs(d.y) > 0.707f ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0);
  ZeVector3 a = ZeGeomMath::normalizeOrKeep(reference.cross(d).cross(d));
  ZeVector3 b = a.cross(d);
  a *= h;
  b *= h;
  ZePlane planes[6];
  planes[0].setNormalPoint(-d, f);
  planes[1].setNormalPoint(d, p + d);
  // Each pair holds two points on one edge of the far face; together with the apex they span one
  // side plane.
  const ZeVector3 edges[4][2] = {{f + a, f + a + b}, {f - a, f - a - b}, {f + b, f + b - a}, {f - b, f - b + a}};
  // The side planes keep the inside of the pyramid on their positive side.
  const ZeVector3 inside = p + d * (range * 0.5f);
  for (int k = 0; k < 4; ++k) {
    ZePlane& side = planes[2 + k];
    ZePlane::setPoints(p, edges[k][0], edges[k][1], side);
    // The point order gives the normal no fixed side, so a point halfway along the axis decides
    // it. Normal and offset flip together, which keeps the same plane.
    if (side.distance(inside) < 0.0f) side = ZePlane(-side.n, -side.e);
  }
  const ZeVector3 c((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f);
  const ZeVector3 e(box.max.x - c.x, box.max.y - c.y, box.max.z - c.z);
  for (const ZePlane& plane : planes) {
    const ZeVector3& n = plane.n;
    // Adding the half extents projected on the normal gives the distance of the box corner
    // furthest inside. Centre distance -0.5 with half extents of 1 and normal (0, 0, 1) gives 0.5,
    // so the box is kept.
    if (n.dot(c) + plane.e + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z < 0.0f) return false;
  }
  // True means that no single plane excludes the box; one lying off a corner of the pyramid can
  // pass without touching it.
  return true;
}
