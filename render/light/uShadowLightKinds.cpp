// The shadow-light shapes: world values from the parent, intensities and
// bounds.
#include "render/light/uShadowLightKinds.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/light/uLight.h"
#include "render/light/uSpotLight.h"

// Places four shadow-light shapes in the world, then answers how strongly each lights a point and
// which volumes it may reach. A shape's move carries its local placement through the parent's
// joint into world values. The queries read those world values, so move has to run after a
// placement change before a query can see it. The cone borrows its maths from the static functions
// of uSpotLight, while the other shapes rely on cLightVolume.
ZE_DTI_DEFINE(uPointShadowLight, uShadowLight, 0, 0)
ZE_DTI_DEFINE(uSpotShadowLight, uShadowLight, 0, 0)
ZE_DTI_DEFINE(uCapsuleShadowLight, uShadowLight, 0, 0)
ZE_DTI_DEFINE(uCuboidShadowLight, uShadowLight, 0, 0)

namespace {
// The parent's joint matrix after the parent rule, or null.
const ZeMatrix* parentJoint(uShadowLight* s) {
  uCoord* parent = uLight::followLink(s->mpParent);
  // The result points at a matrix the parent hands out by reference, so callers use it within the
  // same move and do not store it.
  return parent ? &parent->getJointMatrix(s->mParentNo) : nullptr;
}
// With no joint the local point already counts as a world point.
ZeVector3 carried(const ZeVector3& p, const ZeMatrix* joint) {
  return joint ? ZeGeomMath::transformPoint(p, *joint) : p;
}
}  // namespace

// ---- Sphere

void uPointShadowLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uShadowLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

// The joint moves the centre alone; mStart and mEnd stay in world units whatever scale the joint
// carries.
void uPointShadowLight::move() { mWorldPos = carried(mPos, parentJoint(this)); }

// The fourth component carries the radius, here the full range mEnd.
bool uPointShadowLight::getPosition(ZeVector3* sphere) {
  *sphere = ZeVector3(mWorldPos.x, mWorldPos.y, mWorldPos.z, mEnd);
  return true;
}

f32 uPointShadowLight::getIntensityAt(const ZeVector3& point) {
  // The distance is taken from the world centre, so it is as recent as the last move.
  const f32 d = (mWorldPos - point).length();
  return d > mEnd ? 0.0f : mIntensity * uLight::rangeStrength(d, mStart, mEnd);
}

bool uPointShadowLight::intersectsBox(const ZeAABB& box) { return cLightVolume::rangeCubeTouchesBox(mWorldPos, mEnd, box); }

// Takes a sphere with its own radius, not a bare point as the name suggests.
bool uPointShadowLight::containsPoint(const ZeSphere& sphere) {
  return cLightVolume::rangeTouchesSphere(mWorldPos, mEnd, sphere);
}

// ---- Cone

void uSpotShadowLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uShadowLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mDir", P::kVector3, &mDir);
  list->addMember(this, "mTargetPos", P::kVector3, &mTargetPos);
  list->addMember(this, "mTargetMode", P::kBool, &mTargetMode);
  list->addAccessor<&uSpotShadowLight::getTarget, &uSpotShadowLight::setTarget>(this, "mpTarget", P::kClassRef,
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

void uSpotShadowLight::move() {
  const ZeMatrix* joint = parentJoint(this);
  uCoord* target = uLight::followLink(mpTarget);
  // The target is passed even when mTargetMode is off; placeCone then ignores it and carries mDir
  // by the parent's joint.
  uSpotLight::placeCone(joint, mTargetMode, target, mTargetNo, mPos, mDir, mTargetPos, &mWorldPos, &mWorldDir);
}

bool uSpotShadowLight::getPosition(ZeVector3* sphere) {
  // With mEnd at 3000 the centre lies 1500 along the axis and the radius is 1500, provided
  // mWorldDir has unit length.
  const f32 half = mEnd * 0.5f;
  const ZeVector3 c = mWorldPos + mWorldDir * half;
  *sphere = ZeVector3(c.x, c.y, c.z, half);
  return true;
}

f32 uSpotShadowLight::getIntensityAt(const ZeVector3& point) {
  f32 a;
  // A false result leaves a unwritten, so the return must come before a is read. The null argument
  // skips the direction to the light, which has no use here.
  if (!uSpotLight::coneStrength(mWorldPos, mWorldDir, mStart, mEnd, mCone, mSpread, point, &a, nullptr)) return 0.0f;
  return mIntensity * a;
}

bool uSpotShadowLight::intersectsBox(const ZeAABB& box) {
  // mSpread is not needed, because the soft edge lies inside the outer angle mCone.
  return uSpotLight::pyramidTouchesBox(mWorldPos, mWorldDir, mEnd, mCone, box);
}

bool uSpotShadowLight::containsPoint(const ZeSphere& sphere) {
  return uSpotLight::coneTouchesSphere(mWorldPos, mWorldDir, mEnd, mCone, sphere);
}

// ---- Capsule

void uCapsuleShadowLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uShadowLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPosA", P::kVector3, &mPosA);
  list->addMember(this, "mPosB", P::kVector3, &mPosB);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

void uCapsuleShadowLight::move() {
  const ZeMatrix* joint = parentJoint(this);
  mWorldPosA = carried(mPosA, joint);
  mWorldPosB = carried(mPosB, joint);
  // Must follow both world ends, which it encloses. A new mEnd changes the intensity at once but
  // reaches this sphere at the next move.
  mBoundSphere = cLightVolume::capsuleSphere(mWorldPosA, mWorldPosB, mEnd);
}

bool uCapsuleShadowLight::getPosition(ZeVector3* sphere) {
  *sphere = mBoundSphere;
  return true;
}

f32 uCapsuleShadowLight::getIntensityAt(const ZeVector3& point) {
  f32 a;
  // The strength is read only after capsuleStrength reports true.
  return cLightVolume::capsuleStrength(mWorldPosA, mWorldPosB, mStart, mEnd, point, &a) ? mIntensity * a : 0.0f;
}

// ---- Box

void uCuboidShadowLight::registerProperties(ZePropertyList* list) {
  uShadowLight::registerProperties(list);
  registerBoxProperties(this, list);
}

// A null joint is passed on as it is, for a box without a parent.
void uCuboidShadowLight::move() { moveBox(parentJoint(this)); }

bool uCuboidShadowLight::getPosition(ZeVector3* sphere) {
  *sphere = boxSphere();
  return true;
}
