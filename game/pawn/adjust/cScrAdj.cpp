// The stage push-out of one unit.
#include "game/pawn/adjust/cScrAdj.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/pawn/sub/cSub.h"

// Moves a unit through the stage by way of a probe point, which is the unit's position plus a
// rotated offset. Each adjust call first eases that offset by the slope found last time, then
// sweeps a sphere from the old probe point to the new one, then casts a vertical line for the
// ground. The old probe point is kept in the space of a reference matrix between calls, and the
// ground plane found by one call feeds the slope blend of the next, so the order of these steps
// matters.
ZE_DTI_DEFINE(cScrAdj, ZeObject, 0, 0)

namespace {

const ZeVector4 kPlaneUp{0, 1, 0, 0};
// The slope lift fades in between 0.05 and 0.35 of the ground normal along the facing.
constexpr f32 kSlopeDeadZone = 0.05f, kSlopeFade = 0.3f;
// The two weights add up to 1, so the offset settles on its target: a gap of 10 shrinks to 8, then
// 6.4.
constexpr f32 kOffsetKeep = 0.8f, kOffsetTake = 0.2f;

// The rows are the turned x, y and z axes, so row[1] serves as the unit's up and row[2] as its
// facing. A quarter turn about y (y = w = 0.7071) gives row[2] = (1, 0, 0).
struct Rotation {
  ZeVector3 row[3];
  explicit Rotation(const ZeQuaternion& q) {
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    row[0] = ZeVector3(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y));
    row[1] = ZeVector3(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x));
    row[2] = ZeVector3(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y));
  }
  ZeVector3 turn(const ZeVector3& v) const { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }
};

ZeVector3 toVector(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }

// A rigid reference: into its space by the transposed rotation.
ZeVector3 intoLocal(const ZeVector3& p, const ZeMatrix& m) {
  const ZeVector3 d = p - toVector(m.m[3]);
  // Dot products undo the rotation only while the rows have unit length; with a scale of 2 a local
  // 1 would come back as 4.
  return ZeVector3(d.dot(toVector(m.m[0])), d.dot(toVector(m.m[1])), d.dot(toVector(m.m[2])));
}

}  // namespace

void cScrAdj::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "ScrAdj");
  list->addMember(this, "mbSleep", ZeProperty::kBool, &mbSleep);
  list->addMember(this, "mbInit", ZeProperty::kBool, &mbInit);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mHeight", ZeProperty::kF32, &mHeight);
  list->addMember(this, "mOfs", ZeProperty::kVector3, &mOfs);
  list->addMember(this, "mOfsEff", ZeProperty::kVector3, &mOfsEff);
  list->addMember(this, "mShift", ZeProperty::kVector3, &mShift);
  list->addMember(this, "mAdjustType", ZeProperty::kU32, &mAdjustType);
  list->addMember(this, "mFilter", ZeProperty::kU32, &mFilter);
  list->addMember(this, "mAdjustPositionContactMode", ZeProperty::kU32, &mAdjustPositionContactMode);
  list->addMember(this, "mHitFlag", ZeProperty::kU32, &mHitFlag);
  list->addMember(this, "mHitFlag0", ZeProperty::kU32, &mHitFlag0);
  list->addMember(this, "mHitFlag1", ZeProperty::kU32, &mHitFlag1);
  list->addMember(this, "mHitPos", ZeProperty::kVector3, &mHitPos);
  list->addMember(this, "mHitPlane", ZeProperty::kVector4, &mHitPlane);
  list->addMember(this, "mHitPartsNo", ZeProperty::kS32, &mHitPartsNo);
  list->addMember(this, "mHitPartsOld", ZeProperty::kS32, &mHitPartsOld);
  list->addMember(this, "mSlopeAngleU", ZeProperty::kF32, &mSlopeAngleU);
  list->addMember(this, "mSlopeRaiseU", ZeProperty::kF32, &mSlopeRaiseU);
  list->addMember(this, "mSlopeAngleD", ZeProperty::kF32, &mSlopeAngleD);
  list->addMember(this, "mSlopeRaiseD", ZeProperty::kF32, &mSlopeRaiseD);
  list->addMember(this, "mOld", ZeProperty::kVector3, &mOld);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cScrAdj::setup(f32 radius, f32 height, const ZeVector3& offset, u32 filter) {
  mRadius = radius;
  mbSleep = false;
  mHeight = height < 1.0f ? 1.0f : height;
  mFilter = filter;
  // Setting the eased offset too makes the new one count at once instead of blending in from the
  // old.
  mOfs = mOfsEff = offset;
}

void cScrAdj::setMove(const ZeVector3& position, bool reset) {
  if (reset) {
    mOld = position;
    mHitPlane = kPlaneUp;
    mOfsEff = mOfs;
  } else {
    mOld = position + mOfsEff;
  }
  // With mbInit still set, the next adjust would overwrite the mOld stored here with its own probe
  // point.
  mbInit = false;
}

void cScrAdj::setContact(const ZeVector3& position, const ZeVector4& plane, u32 flags) {
  mHitPos = position;
  mHitPlane = plane;
  // All three are written so that mHitFlag stays the union of the sweep and ground flags.
  mHitFlag = mHitFlag0 = mHitFlag1 = flags;
}

void cScrAdj::blendSlopeOffset(const ZeVector3& up, const ZeVector3& forward) {
  if (!mbSlopeOfs) {
    mOfsEff = mOfs;
    return;
  }
  ZeVector3 target = mOfs;
  // Both angles are divisors below, so a zero in either turns the lift off; the offset then eases
  // back to mOfs.
  if (mSlopeAngleD > 0 && mSlopeAngleU > 0) {
    const ZeVector3 plane = toVector(mHitPlane);
    const f32 l = plane.length();
    const ZeVector3 n = l > 0 ? plane * (1.0f / l) : plane;
    const f32 angle = cSub::angleBetween(n, up);
    const f32 s = n.dot(forward);
    // A positive s means the ground normal leans the way the unit faces, so it looks downhill. At
    // s = 0.2 the fade is (0.2 - 0.05) / 0.3 = 0.5.
    if (s > kSlopeDeadZone) {
      f32 f = std::min(angle / mSlopeAngleD, 1.0f);
      if (s - kSlopeDeadZone < kSlopeFade) f = f * (s - kSlopeDeadZone) / kSlopeFade;
      target.y += mSlopeRaiseD * f;
    } else {
      f32 f = std::min(angle / mSlopeAngleU, 1.0f);
      // The uphill fade runs from s = 0.05 down to -0.25: s = -0.1 gives 0.15 / 0.3 = 0.5.
      if (s - kSlopeDeadZone > -kSlopeFade) f = f * (kSlopeDeadZone - s) / kSlopeFade;
      target.y += mSlopeRaiseU * f;
    }
  }
  mOfsEff = mOfsEff * kOffsetKeep + target * kOffsetTake;
}

u32 cScrAdj::adjust(ZeVector3& position, const ZeQuaternion& rotation, const ZeMatrix& reference, f32 probeTop,
                    f32 probeBottom, f32 sweepDrop) {
  const Rotation r(rotation);
  if (mbSleep) {
    mShift = r.turn(mOfs);
    // The old point keeps following the sleeping unit, so the first sweep after waking doesn't
    // start from where it fell asleep.
    mOld = intoLocal(position + mShift, reference);
    mHitPlane = kPlaneUp;
    mOfsEff = mOfs;
    mbInit = false;
    return 0;
  }
  // Reads mHitPlane from the previous call, so it has to run before probeGround replaces it.
  blendSlopeOffset(r.row[1], r.row[2]);
  mShift = r.turn(mOfsEff);
  ZeVector3 probe = position + mShift;
  if (mbInit) {
    // With no earlier place to sweep from, the sweep starts at the probe point itself.
    mOld = intoLocal(probe, reference);
    mbInit = false;
  }
  sNoxCollision* system = sNoxCollision::get();
  mHitFlag0 = 0;
  if (system) {
    // The stored point goes through the present matrix, so it travels with a moving reference: if
    // that moves 10 along x, the start does too, and the sweep covers just the unit's own motion.
    const ZeVector3 start = reference.transformPoint(mOld);
    // The centre sits one radius above the probe point, which puts the sphere's lowest point on
    // it.
    mHitFlag0 = system->sweepSphere(probe, start, ZeSphere(ZeVector3(0, mRadius, 0), mRadius), nullptr, mAdjustType,
                                    mFilter, sweepDrop, mAdjustPositionContactMode);
  }
  // Taken after the sweep but before the ground probe, which changes position and not probe.
  mOld = intoLocal(probe, reference);
  position = probe - mShift;
  probeGround(position, probe, probeTop, probeBottom);
  mHitFlag = mHitFlag0 | mHitFlag1;
  mHitPos = position;
  return mHitFlag;
}

void cScrAdj::probeGround(ZeVector3& position, const ZeVector3& probe, f32 top, f32 bottom) {
  sNoxCollision* system = sNoxCollision::get();
  // Both ends are offsets from the probe's height: at y = 100, top 50 and bottom -50 search from
  // 150 down to 50.
  const ZeSegment segment(ZeVector3(probe.x, probe.y + top, probe.z), ZeVector3(probe.x, probe.y + bottom, probe.z));
  ZeVector3 hit;
  ZePlane plane;
  mGroundRef = sNoxCollision::HitPolygon();
  mHitFlag1 = system ? system->checkLine(segment, &hit, &plane, &mGroundRef, mAdjustType, mFilter, 0) : 0;
  mHitPartsOld = mHitPartsNo;
  if (mHitFlag1) {
    mHitPlane = ZeVector4{plane.n.x, plane.n.y, plane.n.z, plane.e};
    mHitPartsNo = s32(mGroundRef.mWord[sNoxCollision::HitPolygon::kPart]);
    // The hit is where the shifted point belongs, so the shift comes off again: hit y 10 with a
    // shift of 2 puts the unit at 8.
    position = hit - mShift;
  } else {
    mHitPlane = kPlaneUp;
    mHitPartsNo = -1;
  }
}
