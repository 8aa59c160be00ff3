// The enemy's movement adjustment of the third pass (push-out against units
// and the stage, the ground probe, moving floors, the physics proxy), riding
// a joint of another unit, the slope slide and the two turning helpers.
#include <cmath>

#include "game/flow/system/sFps.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/sub/cSub.h"
#include "geometry/ZeGeomMath.h"

namespace enemymove {
// A walking enemy is handed on this much lower, so that the stage push-out
// puts it back onto the ground below it every frame.
constexpr f32 kGroundProbeDrop = 10.0f;
constexpr f32 kSlideMin = 0.01f;
constexpr f32 kSlideTinySq = 1.4210855e-14f;  // 2^-46

ZeVector3 crossOf(const ZeVector3& a, const ZeVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace enemymove

using namespace enemymove;

void uEnemy::applyMove() {
  const bool riding = isRiding() && mpParent.get();
  const ZeMatrix parent = riding ? getParentJointMatrix() : ZeMatrix();
  ZeVector3 pos = riding ? parent.transformPoint(mPos) : mPos;
  const ZeQuaternion worldRot = riding ? getQuatInParent(parent) : mQuat;
  const ZeVector3 unadjusted = pos;
  mScrAdj.mHitFlag = 0;
  mObjAdj.applyAdjust(pos, mHistory[1].mPos, mObjAdjOption != 0, true);
  if (!mScrAdj.mbSleep && !mIsFly) pos.y -= kGroundProbeDrop;
  const f32* triple = mScrAdjParam[mIsFly ? 1 : 0];
  mScrAdj.adjust(pos, worldRot, parent, triple[0], triple[1], triple[2]);
  setPosChecked(riding ? ZeGeomMath::inverse(parent).transformPoint(pos) : pos);
  rideMovingFloor(pos);
  const sFps* fps = sFps::get();
  mHavok.moveCharacterProxy(mTimeScale * (fps ? fps->mDeltaSec : 0.0f), pos);
  mMoveDelta = pos - unadjusted;
  shiftModel(mMoveDelta);
}

// On the host (or alone) a change of the floor part under the enemy makes it
// ride the unit that carries the new part, or get off when none does.
void uEnemy::rideMovingFloor(const ZeVector3& worldPos) {
  const sNoxNetwork* net = sNoxNetwork::get();
  if (net && net->isGuest()) return;
  if (mScrAdj.mHitPartsNo == mScrAdj.mHitPartsOld) return;
  cUnit* carrier = nullptr;
  s32 joint = -1;
  findFloorCarrier(mScrAdj.mGroundRef, &carrier, &joint);
  uCoord* parent = carrier ? carrier->castTo<uCoord>() : nullptr;
  if (isRiding() || parent) attachToParent(worldPos, parent, parent ? joint : -1);
}

void uEnemy::attachToParent(const ZeVector3& worldPos, uCoord* parent, s32 joint) {
  const ZeMatrix world = rotationPart(mWorldMat);
  if (parent) {
    const ZeMatrix p = joint < 0 ? parent->mWorldMat : parent->getJointMatrix(joint);
    setPosChecked(ZeGeomMath::inverse(p).transformPoint(worldPos));
    setAngle(ZeMatrix::toEulerXMiddle(world * ZeGeomMath::inverse(rotationPart(p))));
    setParent(parent, joint);
    mbRiding = 1;
  } else {
    setPosChecked(worldPos);
    setAngle(ZeMatrix::toEulerXMiddle(world));
    setParent(nullptr, -1);
    mbRiding = 0;
  }
  mScrAdj.setMove(worldPos, true);
  sendParentChange(parent, joint);
}

// The host tells the other machines which joint the enemy now rides (enemy
// message 11: the parent and the joint).
void uEnemy::sendParentChange(uCoord* parent, s32 joint) {
  sNoxNetwork* net = sNoxNetwork::get();
  if (!net || !net->isHost() || !hasWorkId()) return;
  uPawn* pawn = parent ? parent->castTo<uPawn>() : nullptr;
  net->sendJointAim(this, pawn, joint >= 0 && joint < 255 ? u8(joint) : cNetRecordEnemyJointAim::kNoJoint);
}

void uEnemy::attachKeepWorld(uCoord* parent, s32 joint) {
  const ZeVector3 world = isRiding() && mpParent.get() ? getParentJointMatrix().transformPoint(mPos) : mPos;
  attachToParent(world, parent, joint);
  // The old smoothing targets were in the old frame.
  mNetFlags = u8(mNetFlags & ~(kNetPosOn | kNetTurnOn));
}

void uEnemy::slideAlongGround() {
  if (mIsFly || !(mScrAdj.mHitFlag & 3u) || mScrAdj.mbSleep) return;
  const ZeVector3 d = mPosAfterMotion - mPosBeforeMotion;
  const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len <= kSlideMin) return;
  const ZeVector3 n(mScrAdj.mHitPlane.x, mScrAdj.mHitPlane.y, mScrAdj.mHitPlane.z);
  const ZeVector3 u = crossOf(crossOf(n, d), n);
  const f32 uLenSq = u.x * u.x + u.y * u.y + u.z * u.z;
  if (uLenSq < kSlideTinySq) return;
  setPosChecked(mPosBeforeMotion + u * (len / std::sqrt(uLenSq)));
}

void uEnemy::turnToward(f32 rate) {
  const f32 yaw = getAngle().y;
  const f32 step = cSub::turnStep(yaw, mDestDir, rate * getDeltaTime());
  setAngleY(cSub::wrapAngle(yaw + step));
}

void uEnemy::turnToTarget(f32 rate) {
  const f32 yaw = getAngle().y;
  const f32 step = cSub::turnStep(yaw, cSub::yawTo(mPos, mDestPos), rate * getDeltaTime());
  setAngleY(cSub::wrapAngle(yaw + step));
}

void uEnemy::setScrAdjParam(u32 index, f32 a, f32 b, f32 c) {
  if (index > 1) return;
  mScrAdjParam[index][0] = a;
  mScrAdjParam[index][1] = b;
  mScrAdjParam[index][2] = c;
}
