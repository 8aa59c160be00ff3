// Child effects as particles: a unit in unit-generator mode emits whole
// effect units instead of particles. Each child plays the parent's list and
// rides one particle of the parent's single group: the particle is born and
// moved by the group's particle code on the child's own record, and the
// child's position and matrix follow it.
#include <cstring>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"

namespace effectchild {

// The generator block's placement of the children: the joint, the
// rotation and the mode word (bits 0-3 the rotation order, 16-19 the axis
// type); the offset is the group's drawn position offset.
struct Placement {
  s32 mJoint = -1;
  ZeQuaternion mRotation;
  u32 mOrder = 0;
  u32 mAxisType = 6;
};

Placement placementOf(const uEffectVFR::Group& group) {
  using GF = uEffectVFR::GeneratorField;
  Placement p;
  const u8* g = group.mpGenerator;
  if (!g || group.mGeneratorRoom < GF::kSize) return p;
  std::memcpy(&p.mJoint, g + GF::kJoint, sizeof p.mJoint);
  f32 q[4];
  std::memcpy(q, g + GF::kFixedQuat, sizeof q);
  p.mRotation = ZeQuaternion{q[0], q[1], q[2], q[3]};
  u32 mode;
  std::memcpy(&mode, g + GF::kModeWord, sizeof mode);
  p.mOrder = mode & 0xF;
  p.mAxisType = (mode >> 16) & 0xF;
  return p;
}

}  // namespace effectchild

void uEffectVFR::emitChildEffects() {
  if (mGroups.empty()) return;
  Group& group = mGroups[0];
  const u32 n = stepGenerator(group);
  const f32 step = n ? 1.0f / f32(n) : 0.0f;
  const effectchild::Placement place = effectchild::placementOf(group);
  uCoord* parentUnit = getParent();
  const bool onModel = parentUnit && group.mpResources && group.mpResources->mpAnimOrModel;
  for (u32 i = 0; i < n; ++i) {
    // A unit heap too short for the child: this birth is not emitted.
    uEffectVFR* child = makeChildOnLine(getMoveLine() + 1);
    if (!child) continue;
    child->mParticle3DScale = mParticle3DScale;
    if (child->mLoopFrame != mChildLoopFrame) child->mLoopFrame = mChildLoopFrame;
    child->setLifeFrame(mChildLifeFrame);
    child->mWaitFrame = mChildWaitFrame;
    const ZeQuaternion identity;
    if (onModel) {
      if (place.mAxisType == 6) {
        child->setAxisType(6);
        child->bindToParent(place.mRotation, static_cast<cUnit*>(parentUnit), place.mJoint, group.mPosOffset,
                            place.mOrder);
      } else {
        child->bindToParent(identity, static_cast<cUnit*>(parentUnit), place.mJoint, group.mPosOffset, place.mOrder);
        child->setAxisType(place.mAxisType);
        child->setDir(mDir);
      }
    } else {
      child->placeAt(place.mAxisType == 6 ? place.mRotation : identity, mPos, place.mOrder);
      child->setAxisType(place.mAxisType);
      if (place.mAxisType != 6) child->setDir(mDir);
    }
    const u32 emitted = (group.mFlags & 0x20000u) ? group.mEmitCounter[1] : group.mEmitCounter[0];
    const s32 serial = s32(emitted + group.mRandomStart);
    child->mChildSerial = serial;
    child->mDrawCounter = serial < 0 ? 0u : u32(serial);
    child->mGeneratorMask[0] = mGeneratorMask[0];
    child->mGeneratorMask[1] = mGeneratorMask[1];
    child->mpParentEffect = this;
    child->mBirthFraction = f32(i) * step;
    child->setEffectList(getEffectList());
    child->setTransMode(child->getTransMode() | (group.mFlags & 0xFF));
    child->setTransView(getTransView());
    child->mKillNo = mKillNo;
    ++group.mEmitCounter[0];
  }
  if (n > 0) ++group.mEmitCounter[1];
  group.mPrevEmitterPos = ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  // The group ends once it is ending, emits nothing and no child is left.
  if (n == 0 && mChildAliveNum == 0 && (group.mState & Group::kEnding) && (group.mState & Group::kRunning)) {
    stopGroupEffects(group);
    group.mState &= u16(~(Group::kActive | Group::kDrawn | Group::kRunning));
    mGeneratorMoveNum = 0;
  } else {
    mGeneratorMoveNum = 1;
  }
}

void uEffectVFR::moveAsParticle() {
  ParticleRecord* particle = getRideOnParticle();
  uEffectVFR* parent = mpParentEffect.get();
  // Without the generator's group there is nothing to ride on; the move's
  // check of the parent ends the child.
  if (!particle || !parent || !parent->isUnitGenerator() || parent->mGroups.empty()) return;
  Group& group = parent->mGroups[0];
  ParticleRecord& p = *particle;
  ZeVector3 direction(0, 0, 0);
  u32 flags = 0;
  if (mMode & kRiddenBorn) {
    p.mpPrev = p.mpNext = nullptr;
    p.mAge = 0;
    p.mFlags = 0;
    p.mEmitIndex = u32(mChildSerial);
    p.mbAlive = 1;
    p.mKeySelect = 0;
    flags = initParticle(group, &p, mBirthFraction, &direction);
    mMode = (mMode & ~u32(kRiddenBorn)) | kRiddenFollowed;
  }
  const u32 steps = getStepCount();
  for (u32 i = 0; i < steps; ++i) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    flags |= stepParticle(group, p, &direction);
  }
  if ((flags & kStepEnd) || (group.mState & Group::kEndMark)) {
    // Once: later signals find the bit cleared.
    if (mMode & kRiddenFollowed) {
      finish();
      mMode &= ~u32(kRiddenFollowed);
    }
  } else if (group.mState & 0x2000) {
    keepHoldOff();
  }
  const ZeVector3 previous = p.previous(), current = p.current();
  mPos = previous + (current - previous) * mTimeInterpolationRate;
  const ZeMatrix& g = group.mMatrix;
  if (getAxisType() != 6) {
    if ((flags & kStepDirValid) && !(flags & kStepDirWorld)) {
      direction = ZeVector3(direction.x * g.m[0].x + direction.y * g.m[1].x + direction.z * g.m[2].x,
                            direction.x * g.m[0].y + direction.y * g.m[1].y + direction.z * g.m[2].y,
                            direction.x * g.m[0].z + direction.y * g.m[1].z + direction.z * g.m[2].z);
    }
    if (flags & kStepDirValid) setDir(direction);
  }
  ZeMatrix rotation;
  quatToMatrix(ZeVector4(mQuat.x, mQuat.y, mQuat.z, mQuat.w), &rotation);
  // The group's rows times the child's rotation, each axis scaled.
  const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
  for (int r = 0; r < 3; ++r) {
    const f32 a = g.m[r].x, b = g.m[r].y, c = g.m[r].z;
    mWorldMat.m[r].x = (a * rotation.m[0].x + b * rotation.m[1].x + c * rotation.m[2].x) * scale[r];
    mWorldMat.m[r].y = (a * rotation.m[0].y + b * rotation.m[1].y + c * rotation.m[2].y) * scale[r];
    mWorldMat.m[r].z = (a * rotation.m[0].z + b * rotation.m[1].z + c * rotation.m[2].z) * scale[r];
    mWorldMat.m[r].w = 0.0f;
  }
  mWorldMat.m[3] = ZeVector4(mPos.x, mPos.y, mPos.z, 1.0f);
}
