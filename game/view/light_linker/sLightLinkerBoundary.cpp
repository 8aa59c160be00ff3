// The light linker's boundary volumes and linker units: weights of world
// points, the matrices they keep, and the settings units of a link.
#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/light_linker/sLightLinker.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"

// Weighs world points against boundary volumes, giving 1 in a volume's core, 0 outside it and a
// fade between, and keeps the settings that a link applies there. update() refreshes a boundary's
// matrices from its topmost boundary ancestor downwards, and getWeight() reads what the last
// update left, so a moved or edited volume has to be updated before it is weighed. The cuboid and
// capsule measure in local space, the sphere by its position, the polygon by its own box shape.
// The linker units share the same base but carry settings and counted resource references.
ZE_DTI_DEFINE(sLightLinker::uBoundary, uCoord, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uSphere, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uCuboid, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uCapsule, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uPolygon, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uLinker, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uEffLinker, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uVfxLinker, sLightLinker::uBoundary, 0, 0)
ZE_DTI_DEFINE(sLightLinker::uAnimLight, uScheduler, 0, 0)

namespace {

using P = ZeProperty;

// 1 up to `start`, 0 beyond `end`, linear between (a zero-width band
// weighs 1 up to its end).
f32 boundaryRadialWeight(f32 d, f32 start, f32 end) {
  // The outer test comes first, so a zero-width band still ends at `end`, and the second test
  // keeps the division away from a zero width. With start 2 and end 6, a distance of 3 weighs
  // 0.75.
  if (d > end) return 0.0f;
  if (d < start || end <= start) return 1.0f;
  return std::clamp(1.0f - (d - start) / (end - start), 0.0f, 1.0f);
}

f32 boundaryLength(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Cross product of two offsets in the horizontal plane.
f32 boundaryCross(f32 ax, f32 az, f32 bx, f32 bz) { return ax * bz - az * bx; }

// Where the ray from the origin through q meets the segment a-b: the ray's
// parameter t (the point is t q), or a negative value when it misses.
f32 boundaryRayHit(const ZeVector2& a, const ZeVector2& b, const ZeVector2& q) {
  // Solves t q = a + s e, with e the edge from a to b: crossing both sides with e gives t,
  // crossing them with q gives s. For a (1,-1), b (1,1) and q (2,0), den is 4 and both t and s are
  // 0.5, so the hit is at (1,0).
  const f32 ex = b.x - a.x, ez = b.y - a.y;
  const f32 den = boundaryCross(q.x, q.y, ex, ez);
  // A ray parallel to the edge, or a q at the origin, has no single crossing and would divide by
  // zero.
  if (den == 0.0f) return -1.0f;
  const f32 t = boundaryCross(a.x, a.y, ex, ez) / den;
  const f32 s = boundaryCross(a.x, a.y, q.x, q.y) / den;
  // The small slack at both ends keeps a ray through a shared corner from slipping between two
  // edges by rounding.
  return s >= -1e-6f && s <= 1.0f + 1e-6f && t > 0.0f ? t : -1.0f;
}

}  // namespace

// ---- uBoundary

void sLightLinker::uBoundary::registerProperties(ZePropertyList* list) {
  uCoord::registerProperties(list);
  list->addMember(this, "mDispColor", P::kColor, &mDispColor);
  list->addMember(this, "mBndGroup", P::kU32, &mBndGroup);
  list->addAccessor<&uBoundary::getWPos, &uBoundary::setWPos>(this, "WPos", P::kVector3, P::kAttrNotStored);
  list->addMember(this, "mBlockerPos", P::kVector3, &mBlockerPos);
  list->addMember(this, "mBlockerScale", P::kVector3, &mBlockerScale);
}

void sLightLinker::uBoundary::update() {
  // The parent goes first because this world matrix is built on the parent's. The call recurses,
  // so a whole chain of boundaries is refreshed; a parent of another class is left alone.
  if (uBoundary* parent = getParent() ? getParent()->castTo<uBoundary>() : nullptr) parent->update();
  updateLocalMatrix();
  updateWorldMatrix();
  // Taken after the world matrix is rebuilt. setWPos() of a child depends on it to bring world
  // points into this space.
  mInverse = ZeGeomMath::inverse(mWorldMat);
}

// Reads just the direct parent, so flags run down a deeper tree only if the units are handled from
// the top.
void sLightLinker::uBoundary::inheritParentFlags() {
  if (uBoundary* parent = getParent() ? getParent()->castTo<uBoundary>() : nullptr) {
    mDisp[0] = parent->mDisp[0];
    mDisp[1] = parent->mDisp[1];
  }
}

const ZeVector3* sLightLinker::uBoundary::getWPos(ZeVector3* buffer) {
  update();
  copyPos(buffer);
  return buffer;
}

// mPos is relative to the parent, so the parent's inverse has to be current before it is used.
// Under an unrotated, unscaled parent at (10,0,0), the world point (12,0,0) is stored as (2,0,0).
void sLightLinker::uBoundary::setWPos(const ZeVector3& pos) {
  uBoundary* parent = getParent() ? getParent()->castTo<uBoundary>() : nullptr;
  if (parent) parent->update();
  mPos = parent ? parent->mInverse.transformPoint(pos) : pos;
  update();
}


// ---- Shapes

void sLightLinker::uSphere::registerProperties(ZePropertyList* list) {
  uBoundary::registerProperties(list);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

f32 sLightLinker::uSphere::getWeight(const ZeVector3& point) const {
  ZeVector3 at;
  copyPos(&at);
  // The radii are compared with a plain distance to the unit's position, so its rotation and scale
  // do not reshape the fade.
  return boundaryRadialWeight(boundaryLength(point - at), mStart, mEnd);
}

void sLightLinker::uCuboid::registerProperties(ZePropertyList* list) {
  uBoundary::registerProperties(list);
  list->addMember(this, "mDecay", P::kVector3, &mDecay);
}

// getWeight() reads the mFactor worked out here, so a new mDecay takes full effect only after the
// next update.
void sLightLinker::uCuboid::update() {
  uBoundary::update();
  f32* decay[3] = {&mDecay.x, &mDecay.y, &mDecay.z};
  f32* factor[3] = {&mFactor.x, &mFactor.y, &mFactor.z};
  for (u32 i = 0; i < 3; ++i) {
    // The negated test also catches a NaN. The cap is written back to the property and keeps 1 -
    // decay at about 0.01 or more, so the factor stays near 100 at most. A decay of 0.5 gives
    // factor 2; a decay of 0 gives factor 0, which means no fade along that axis right up to the
    // face.
    if (!(*decay[i] < 0.99f)) *decay[i] = 0.99f;
    *factor[i] = *decay[i] == 0.0f ? 0.0f : 1.0f / (1.0f - *decay[i]);
  }
}

f32 sLightLinker::uCuboid::getWeight(const ZeVector3& point) const {
  const ZeVector3 l = toLocal(point);
  const f32 a[3] = {std::fabs(l.x), std::fabs(l.y), std::fabs(l.z)};
  const f32 decay[3] = {mDecay.x, mDecay.y, mDecay.z}, factor[3] = {mFactor.x, mFactor.y, mFactor.z};
  f32 w = 1.0f;
  for (u32 i = 0; i < 3; ++i) {
    // The box spans -1 to 1 on each local axis. Written as a negated test so that a NaN also
    // counts as outside.
    if (!(a[i] <= 1.0f)) return 0.0f;
    // The axes multiply, so corners fade faster than faces: with decay 0.5 and factor 2, 0.75 on
    // one axis gives 0.5, and 0.75 on two axes gives 0.25.
    w *= 1.0f - factor[i] * std::max(a[i] - decay[i], 0.0f);
  }
  return w;
}

void sLightLinker::uCapsule::registerProperties(ZePropertyList* list) {
  uBoundary::registerProperties(list);
  list->addMember(this, "mPosA", P::kVector3, &mPosA);
  list->addMember(this, "mPosB", P::kVector3, &mPosB);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

f32 sLightLinker::uCapsule::getWeight(const ZeVector3& point) const {
  const ZeVector3 l = toLocal(point);
  const ZeVector3 ab = mPosB - mPosA, al = l - mPosA;
  const f32 len2 = ab.dot(ab);
  // Clamping keeps the nearest point on the segment, which rounds off the ends. When both ends
  // coincide t is 0 and the volume acts as a sphere around mPosA.
  const f32 t = len2 > 0.0f ? std::clamp(al.dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
  const ZeVector3 nearest(mPosA.x + ab.x * t, mPosA.y + ab.y * t, mPosA.z + ab.z * t);
  return boundaryRadialWeight(boundaryLength(l - nearest), mStart, mEnd);
}

sLightLinker::uPolygon::uPolygon() : mBoxRotate(AreaHitShape::createByType(AreaHitShape::kBoxRotate)) {}

// The unit owns the shape that its constructor made.
sLightLinker::uPolygon::~uPolygon() { delete mBoxRotate; }

void sLightLinker::uPolygon::registerProperties(ZePropertyList* list) {
  uBoundary::registerProperties(list);
  list->addMember(this, "mDecay", P::kF32, &mDecay);
  if (ZeProperty* p = list->addMember(this, "mBoxRotate", P::kClassRef, &mBoxRotate)) p->mpClass = &AHShapeBoxRotate::DTI;
}

f32 sLightLinker::uPolygon::getWeight(const ZeVector3& point) const {
  const AHShapeBoxRotate* box = mBoxRotate ? mBoxRotate->castTo<AHShapeBoxRotate>() : nullptr;
  // Beyond this test height plays no part: the fade is worked out from x and z alone, so it does
  // not soften towards the top or bottom.
  if (!box || !box->isInside(point)) return 0.0f;
  ZeVector3 rows[3];
  AHShapeBoxRotate::rotationRows(box->getAngle(), rows);
  ZeMatrix r;
  for (u32 i = 0; i < 3; ++i) r.m[i] = ZeVector4(rows[i].x, rows[i].y, rows[i].z, 0.0f);
  // Undoes the box's rotation about its centre, so the point can be compared with the unrotated
  // corners in mPos.
  const ZeVector3 local = ZeGeomMath::inverse(r).transformVector(point - box->mCtr);
  const ZeVector2 q{local.x, local.z};
  ZeVector2 inner[4];
  ZeVector3 core[4];
  for (u32 i = 0; i < 4; ++i) {
    inner[i] = ZeVector2{box->mPos[i].x * mDecay, box->mPos[i].z * mDecay};
    core[i] = ZeVector3(inner[i].x, 0.0f, inner[i].y);
  }
  // The core is the box's own outline test on the scaled corners.
  if (AHShapeBox::isInsideOutline(core, q.x, q.y)) return 1.0f;
  // Without a positive decay the core has no outline for the ray to meet, and t / mDecay below
  // could not be used.
  if (mDecay <= 0.0f) return 0.0f;
  // Along the ray from the box origin through the point: the inner edge at
  // H, the outer edge (the box's own quad) at H / mDecay.
  for (u32 i = 0; i < 4; ++i) {
    // The mask wraps the last corner back to the first, closing the outline.
    const f32 t = boundaryRayHit(inner[i], inner[(i + 1) & 3], q);
    if (t <= 0.0f) continue;
    const f32 outer = t / mDecay;
    // A decay of 1 or more leaves no band between core and outer edge, and the division below
    // needs one.
    if (outer <= t) return 0.0f;
    // The point itself lies at ray parameter 1. With mDecay 0.5 and the inner edge at t = 0.8, the
    // outer edge is at 1.6 and the weight is 0.6 / 0.8 = 0.75.
    return std::clamp((outer - 1.0f) / (outer - t), 0.0f, 1.0f);
  }
  return 0.0f;
}

// ---- Linker units

sLightLinker::uLinker::uLinker() { mDispColor = 0x14DC143Cu; }

sLightLinker::uLinker::~uLinker() {
  if (mprAmbientTexture) mprAmbientTexture->release();
}

void sLightLinker::uLinker::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mPriority", P::kS32, &mPriority);
  list->addMember(this, "mFrame", P::kF32, &mFrame);
  // The set's properties land in the linker's own list.
  mViewFilter.registerProperties(list);
  list->addMember(this, "mBlockerPos", P::kVector3, &mBlockerPos);
  list->addMember(this, "mBlockerScale", P::kVector3, &mBlockerScale);
  uBoundary::registerProperties(list);
}

bool sLightLinker::uLinker::getAmbientData(ZeVector4 (&out)[9]) const {
  // The factors are valid only while a texture is held; on false, `out` is not written.
  if (!mprAmbientTexture) return false;
  std::copy(std::begin(mSHFactor), std::end(mSHFactor), out);
  return true;
}

void sLightLinker::uLinker::setAmbientTexture(cResource* texture) {
  // A resource of another kind is ignored and the present texture stays. Null clears the texture
  // but leaves the old factors in place, which getAmbientData() then refuses to hand out.
  if (texture && !texture->isKindOf(&rTexture::DTI)) return;
  if (texture == mprAmbientTexture) return;
  if (texture) texture->addRef();
  if (mprAmbientTexture) mprAmbientTexture->release();
  mprAmbientTexture = texture;
  if (!texture) return;
  factorsOf(static_cast<rTexture*>(texture)->mCubeBlock, mSHFactor);
}

// Packs nine values per channel into three vectors: channel 1, value 5 goes from block[14] to
// out[4], component 1. The ninth value fills the first component of the channel's third vector,
// whose other three components are left untouched.
void sLightLinker::uLinker::factorsOf(const f32 (&block)[27], ZeVector4 (&out)[9]) {
  for (u32 c = 0; c < 3; ++c)
    for (u32 k = 0; k < 9; ++k) out[c * 3 + k / 4][int(k % 4)] = block[c * 9 + k];
}

void sLightLinker::uEffLinker::registerProperties(ZePropertyList* list) {
  mEffWind.registerProperties(list);
  // Sized by kColorNum, so a larger count needs a name added here or the extra entries are null.
  static constexpr const char* kName[kColorNum] = {"mEffColor01", "mEffColor02", "mEffColor03", "mEffColor04"};
  for (u32 i = 0; i < kColorNum; ++i) list->addMember(this, kName[i], P::kClass, &mEffColor[i]);
  uBoundary::registerProperties(list);
}

sLightLinker::uVfxLinker::~uVfxLinker() { setSdl(nullptr); }

void sLightLinker::uVfxLinker::setSdl(cResource* schedule) {
  // Resources of another kind are ignored, which is what lets updateEffectScene() cast the
  // schedule to rScheduler without a check of its own.
  if (schedule && !schedule->isKindOf(&rScheduler::DTI)) return;
  if (schedule == mprSdl) return;
  if (schedule) schedule->addRef();
  if (mprSdl) mprSdl->release();
  mprSdl = schedule;
}

void sLightLinker::uVfxLinker::registerProperties(ZePropertyList* list) {
  list->addCustomAccessor<&uVfxLinker::getSdl, &uVfxLinker::setSdl>(this, "mprSdl", "resource");
  uBoundary::registerProperties(list);
}

sLightLinker::uAnimLight::uAnimLight() {
  // A light created during a pause starts out paused instead of running until the next change.
  if (const sLightLinker* linker = sLightLinker::get()) setPause(linker->mPauseAnimLight);
}

void sLightLinker::uAnimLight::move() {
  const cNoxMainState* main = cNoxMainState::get();
  // Skipping the base move freezes the schedule while the game is halted; without a main state it
  // runs as usual.
  if (main && (main->getStatusFlag() & cNoxMainState::kStatusHalt)) return;
  uScheduler::move();
}
