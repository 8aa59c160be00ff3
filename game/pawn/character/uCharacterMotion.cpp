// The character's motion layers, the twist joint after the joint pass, the
// body tilt toward the ground slope before the world matrices, and the mark
// the character leaves on the navigation mesh.
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/character/uCharacter.h"
#include "core/unit/QuatOfRotation.h"

namespace {

// The f32 slope angle past which the body leans only partly toward the ground.
constexpr f32 kTiltSlopeAngle = 1.013417f;
// How far the body leans on a steeper slope: π/8.
constexpr f32 kTiltSteepAngle = 0.39269908f;
constexpr f32 kQuatRange = 1e8f;
constexpr f32 kDegToRad = 0.017453292f;
constexpr u32 kStopAttr = 4;

ZeQuaternion hamilton(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

ZeVector3 normalised(const ZeVector3& v) {
  const f32 length = v.length();
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The first row of the quaternion's rotation: where it turns the X axis.
ZeVector3 rightAxis(const ZeQuaternion& q) {
  return {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y)};
}

// Rows r0, r1, r2 (the images of the axes) to a quaternion; the largest
// diagonal leads when the trace is not positive.
ZeQuaternion basisToQuat(const ZeVector3& r0, const ZeVector3& r1, const ZeVector3& r2) {
  const f32 m00 = r0.x, m01 = r0.y, m02 = r0.z;
  const f32 m10 = r1.x, m11 = r1.y, m12 = r1.z;
  const f32 m20 = r2.x, m21 = r2.y, m22 = r2.z;
  const f32 trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    const f32 s = std::sqrt(trace + 1.0f) * 2.0f;
    return {(m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, 0.25f * s};
  }
  if (m00 >= m11 && m00 >= m22) {
    const f32 s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m12 - m21) / s};
  }
  if (m11 >= m22) {
    const f32 s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m20 - m02) / s};
  }
  const f32 s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
  return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m01 - m10) / s};
}

bool inQuatRange(const ZeQuaternion& q) {
  const f32 c[4] = {q.x, q.y, q.z, q.w};
  for (f32 v : c)
    if (!(v > -kQuatRange && v < kQuatRange)) return false;
  return true;
}

// Where the body's up axis leans on ground with normal n: the normal
// itself, or on a steep slope the vertical turned by π/8 toward it.
ZeVector3 tiltTarget(const ZeVector3& n) {
  const ZeVector3 up(0, 1.0f, 0);
  if (n.dot(up) >= std::sin(kTiltSlopeAngle)) return n;
  const ZeVector3 axis = normalised(up.cross(n));
  return up * std::cos(kTiltSteepAngle) + axis.cross(up) * std::sin(kTiltSteepAngle);
}

}  // namespace

bool uCharacter::playMotion(u32 no, f32 interFrame, f32 frame, f32 speed, u32 attr) {
  return playLayerMotion(0, no, interFrame, frame, speed, attr);
}

bool uCharacter::playLayerMotion(s32 layer, u32 no, f32 interFrame, f32 frame, f32 speed, u32 attr) {
  clearJointExWork();
  if (layer == 0) {
    mLayer0List = s32((no >> 8) & 15);
    mLayer0Index = s32(no & 255);
  }
  if (setMotion(u32(layer), no, interFrame, frame, speed, u16(attr))) return true;
  if (no != kNoMotion && layer >= 0 && layer < s32(kLayerMax)) {
    mMotion[layer].mFrame = kFailedFrame;
    mMotion[layer].mSequenceEnd = kFailedFrame;
  }
  return false;
}

void uCharacter::stopLayerMotion(s32 layer) {
  if (layer < 0 || layer >= s32(kLayerNum)) return;
  setMotion(u32(layer), kNoMotion, 0.0f, 0.0f, 1.0f, kStopAttr);
}

void uCharacter::resetLayerWeights() {
  mMotion[0].mBlend = 1.0f;
  for (u32 i = 1; i <= 5; ++i) mMotion[i].mBlend = 0.0f;
}

void uCharacter::stopUpperLayers() {
  const u32 layers = mBlendNum < kLayerMax ? mBlendNum : kLayerMax;
  for (u32 i = 1; i < layers; ++i) stopLayerMotion(s32(i));
  resetLayerWeights();
}

void uCharacter::updateLocalMatrix() {
  uPawn::updateLocalMatrix();
  applyTwist();
}

void uCharacter::applyTwist() {
  if (mTwistJoint == 0) return;
  Joint* joint = getJoint(s32(mTwistJoint & 0xFF));
  if (!joint) return;
  mTwistBaseQuat = joint->mQuat;
  const f32 half = mTwistAngle * kDegToRad * 0.5f;
  const ZeQuaternion twist{0.0f, std::sin(half), 0.0f, std::cos(half)};
  joint->mQuat = hamilton(twist, joint->mQuat);
}

void uCharacter::updateWorldMatrix() {
  updateTilt();
  uPawn::updateWorldMatrix();
  mbNeckActive = runNeck();
}

void uCharacter::updateTilt() {
  if (mbKeepTilt) {
    mTiltTimer = kTiltTime;
  } else {
    const sFps* fps = sFps::get();
    mTiltTimer -= mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
  }
  mbKeepTilt = false;
  mTiltTimer = mTiltTimer < 0.0f ? 0.0f : (mTiltTimer > kTiltTime ? kTiltTime : mTiltTimer);
  const f32 w = 2.0f * mTiltTimer;
  if (w == 0.0f) {
    mScrAdj.mbSlopeOfs = true;
    return;
  }
  const ZeVector3 vertical(0, 1.0f, 0);
  ZeVector3 target = vertical;
  if (mScrAdj.mHitFlag & 3)
    target = tiltTarget(ZeVector3(mScrAdj.mHitPlane.x, mScrAdj.mHitPlane.y, mScrAdj.mHitPlane.z));
  mScrAdj.mbSlopeOfs = false;
  // The blended up axis is used as it comes, not normalised.
  const ZeVector3 up = vertical * (1.0f - w) + target * w;
  const ZeVector3 forward = normalised(rightAxis(mQuat).cross(up));
  const ZeVector3 right = normalised(up.cross(forward));
  const ZeQuaternion q = basisToQuat(right, up, forward);
  if (inQuatRange(q)) mQuat = q;
  uCoord::updateLocalMatrix();
}

void uCharacter::clearNavMark() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (finder && mbNavMarked) finder->setAttrInCapsule(mNavCapsule, nullptr, kNavMarkAttr, false);
  mbNavMarked = false;
}

bool uCharacter::markNavMesh(bool on, const ZeVector3& pos, f32 radius) {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!finder || !finder->hasGraph()) return false;
  if (mbNavMarked) clearNavMark();
  if (!on) return true;
  mNavCapsule = ZeCapsule(ZeVector3(pos.x, pos.y - kNavMarkHalfHeight, pos.z),
                          ZeVector3(pos.x, pos.y + kNavMarkHalfHeight, pos.z), radius);
  finder->setAttrInCapsule(mNavCapsule, nullptr, kNavMarkAttr, true);
  mbNavMarked = true;
  return true;
}

void uCharacter::updateNavMark() {
  if (mbNavMarked) clearNavMark();
  const sPlayer* players = sPlayer::get();
  if (mbNoNavMark || (players && players->isPartnerNavBlocked()) || !isTargetable()) return;
  ZeVector3 pos;
  if (!getPosition(&pos)) pos = mPos;
  markNavMesh(true, pos, kNavMarkRadius);
}

// ---- Riding a joint of another unit

ZeMatrix uCharacter::getParentJointMatrix() const {
  uCoord* parent = mpParent.get();
  if (!parent) return ZeMatrix();
  return mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(mParentNo);
}

ZeQuaternion uCharacter::getQuatInParent(const ZeMatrix& parent) const {
  ZeMatrix local;
  rotationRowsOfQuat(mQuat, local);
  return quatOfRotationRows(local * rotationPart(parent));
}

ZeMatrix uCharacter::rotationPart(const ZeMatrix& m) {
  ZeMatrix r = m;
  r.m[3] = ZeVector4{0, 0, 0, 1};
  for (u32 i = 0; i < 3; ++i) r.m[i].w = 0.0f;
  return r;
}

bool uCharacter::findFloorCarrier(const sNoxCollision::HitPolygon& ground, cUnit** unit, s32* joint) {
  const aStageBase* stage = aStageBase::getCurrent();
  if (!stage) {
    *unit = nullptr;
    *joint = -1;
    return false;
  }
  // The stage knows the carrier of a polygon's attribute, not of a part.
  stage->getCollisionAttrParam(stage->getSlotPolygon(ground.mHandle, ground.mpTriangle), unit, joint);
  return *unit != nullptr;
}
