// The player's movement: the third pass's move (moving parents, push-out
// against units and the stage with the player's own probe distances, the
// contact pawn and the contact entries it leaves on other players, moving
// floors, the physics proxy, the safe point and the way back from a fall out
// of the stage), the position reset, the push-out set-up, the slide along
// the contact plane and the movement controller.
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/cHavok.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"

namespace playermove {

// The probe starts this much lower so the adjuster puts the player back on
// the ground below it every frame.
constexpr f32 kProbeLift = 10.0f;
// Stage push-out: probe top, step-down (knee-bazooka dash: far lower), sweep drop.
constexpr f32 kProbeTop = 30.0f;
constexpr f32 kStepDown = -15.0f, kStepDownDash = -200.0f;
constexpr f32 kSweepDrop = -15.0f;
// Cover and lock bits of mState that keep the probe where it is.
constexpr u32 kNoLiftState = uPlayer::kStateCrouch | uPlayer::kStateWall | uPlayer::kStateWallCover |
                             uPlayer::kStateLocked;
constexpr f32 kSlideMin = 0.01f;
constexpr f32 kSlideTinySq = 1.4210855e-14f;  // 2^-46
constexpr f32 kMovedEpsilon = 1.1920929e-7f;   // 2^-23
// Push kinds of the push-out nodes.
constexpr u32 kPushDead = 11, kPushMoving = 4, kPushStill = 8;
// The push-out nodes' height: 30 minus the first joint's height, floored.
constexpr f32 kPushTop = 30.0f, kPushFloor = -80.0f;
constexpr s32 kActRelaxLimit = 2;  // wait and relax push as if still
// How far below the lowest point of the stage collision a sinking player is
// taken as fallen out: its probe reaches 30 above it at most, so no floor is
// left to catch it there.
constexpr f32 kFallOutMargin = 100.0f;

ZeVector3 crossOf(const ZeVector3& a, const ZeVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

f32 lengthSq(const ZeVector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace playermove

using namespace playermove;

void uPlayer::applyMove() {
  const bool attached = mbRiding && mpParent.get();
  const ZeMatrix parent = attached ? getParentJointMatrix() : ZeMatrix();
  const ZeVector3 start = attached ? parent.transformPoint(mPos) : mPos;
  const ZeQuaternion rotation = attached ? getQuatInParent(parent) : mQuat;
  ZeVector3 pos = start;
  mObjAdj.applyAdjust(pos, mHistory[1].mPos, true, true);
  keepPushContacts();
  mbGroundProbeLift = liftsGroundProbe() ? 1 : 0;
  if (mbGroundProbeLift) pos.y -= kProbeLift;
  const f32 stepDown = (mStatus & kStatusKneeBazooka) ? kStepDownDash : kStepDown;
  const u32 contact = mScrAdj.adjust(pos, rotation, parent, kProbeTop, stepDown, kSweepDrop);
  // A position outside +-1e8 (or not a number) is dropped: the player stays.
  if (!isPosInRange(pos)) pos = start;
  setPosChecked(attached ? ZeGeomMath::inverse(parent).transformPoint(pos) : pos);
  followMovingFloor(attached);
  if (mpHavokProxy) mpHavokProxy->moveCharacterProxy(getTimerStep(), pos);
  mbOnGround = (contact & 3u) != 0 && !(mStatus & kStatusLying) ? 1 : 0;
  mMoveDelta = pos - start;
  shiftModel(mMoveDelta);
  keepSafePoint();
}

// What this move's push-out touched: the contact pawn, and on every other
// player that one of this player's shapes touched, an entry at that player's
// count: its shape that was touched and this player. The three steps run
// under the player system's lock as one, so two players pressing on a third
// in the same pass never take the same entry.
void uPlayer::keepPushContacts() {
  cUnit* touched = mObjAdj.getAdjUnit();
  mpContactPawn = touched ? touched->castTo<uPawn>() : nullptr;
  sPlayer* players = sPlayer::get();
  if (!players) return;
  for (u32 i = 0; i < mObjAdj.getUseNum(); ++i) {
    const cObjAdj::Node* node = mObjAdj.getNode(i);
    if (!node || !node->mActiveOld) continue;
    for (u32 c = 0; c < node->mAdjNum && c < cObjAdj::Node::kContactMax; ++c) {
      const cObjAdj::Node::AdjUnit& contact = node->mAdjUnit[c];
      cUnit* unit = contact.mpUnit.get();
      uPlayer* other = unit ? unit->castTo<uPlayer>() : nullptr;
      if (!other || other == this) continue;
      cSystem::Lock guard = players->lock();
      const s32 at = other->mContactNum;
      players->setContactShape(other, at, contact.getOther());
      players->setContactPlayer(other, at, this);
      players->addContactCount(other, 1);
    }
  }
}

// Standing on fixed ground (no parent carries it), the player keeps that
// point as the one a fall comes back to; one that the probe lift has sunk
// below everything the stage has would sink for ever, and is put back there
// instead.
void uPlayer::keepSafePoint() {
  if (mbOnGround && !mpParent.get()) {
    mSafePos = mPos;
    return;
  }
  if (!mbGroundProbeLift || !isBelowStage()) return;
  setPosChecked(mSafePos);
  resetPosition();
}

bool uPlayer::isBelowStage() const {
  const sCollision* collision = sCollision::get();
  if (!collision) return false;
  ZeAABB bounds;
  collision->getWorldBounds(bounds);
  // An empty box (no stage collision registered) has its minimum above its maximum.
  return bounds.min.y <= bounds.max.y && mPos.y < bounds.min.y - kFallOutMargin;
}

bool uPlayer::liftsGroundProbe() const {
  if (mStatus & kStatusStopped) return false;
  return !(mState & kNoLiftState) && !mScrAdj.mbSleep && !mpParent.get();
}

// A floor part carried by a unit makes the player ride that unit's joint;
// leaving it for fixed ground takes an attached player off again.
void uPlayer::followMovingFloor(bool attached) {
  if (!isHookFree() || mScrAdj.mHitPartsNo == mScrAdj.mHitPartsOld) return;
  cUnit* carrier = nullptr;
  s32 joint = -1;
  findFloorCarrier(mScrAdj.mGroundRef, &carrier, &joint);
  uCoord* unit = carrier ? carrier->castTo<uCoord>() : nullptr;
  if (attached || unit) setParentJoint(unit, unit ? joint : -1);
}

void uPlayer::resetCameraToModel() {
  if (uCameraCtrl* camera = getCameraCtrl()) camera->resetCameras(mWorldMat, ZeVector3(0, 1, 0));
}

void uPlayer::resetPosition() {
  uPawn::resetPosition();
  // Where the player is put is where a fall comes back to until it stands somewhere.
  mSafePos = mPos;
  resetCameraToModel();
  if (mControlKind == kControlComputer && hasPartnerThink()) resetPartnerMove();
  resetChain();
  mSmoothFlag = 0;
}

// ---- Push-out set-up

bool uPlayer::isAttachJointSkipped() {
  return isRequestUsed(kNewestRecord) && getRequestState(kNewestRecord) != 0;
}

bool uPlayer::isProximityBlocked() {
  sPlayer* players = sPlayer::get();
  return players && players->isWithinHoldTimer(0.0f);
}

void uPlayer::setupPushOut() {
  if (isAttachJointSkipped()) {
    for (u32 i = 0; i < mObjAdj.getNum(); ++i) mObjAdj.setNodeEnable(i, false);
  }
  setPushKinds();
  if (!mObjAdj.mbSleep) setPushOffsets();
  for (u32 i = 0; i < mObjAdjSub.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdjSub.getNode(i)) node->update();
}

void uPlayer::setPushKinds() {
  u32 kind = 0;
  if (mStatus & kStatusIsDead) {
    kind = kPushDead;
  } else if (!(mStatus & (kStatusEventStop | kStatusHeld))) {
    const bool moved = lengthSq(mPos - mHistory[1].mPos) > kMovedEpsilon;
    kind = moved && mActionNo >= kActRelaxLimit ? kPushMoving : kPushStill;
  }
  if (kind == 0) return;
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mAttr1 = kind;
}

void uPlayer::setPushOffsets() {
  cObjAdj::Node* first = mObjAdj.getNode(0);
  if (!first || mJointNum == 0) return;
  const f32 jointHeight = mJoint[0].mWorldMat.m[3].y - mWorldMat.m[3].y;
  const f32 y = std::max(kPushTop - jointHeight, kPushFloor);
  const ZeVector3 base = first->getOffset(0);
  for (u32 i = 0; i < 2; ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->setOffset(0, ZeVector3(base.x, y, base.z));
}

// ---- Slide and controller

void uPlayer::slideAlongContact() {
  const ZeVector3 a = mHistory[0].mPos, b = mHistory[1].mPos;
  const ZeVector3 step = a - b;
  const f32 length = std::sqrt(lengthSq(step));
  if (mScrAdj.mbSleep || !(length > kSlideMin) || !(mScrAdj.mHitFlag & 3u)) return;
  const ZeVector3 n(mScrAdj.mHitPlane.x, mScrAdj.mHitPlane.y, mScrAdj.mHitPlane.z);
  const ZeVector3 along = crossOf(crossOf(n, step), n);
  const f32 alongSq = lengthSq(along);
  setPosChecked(alongSq > kSlideTinySq ? b + along * (length / std::sqrt(alongSq)) : a);
}

u8 uPlayer::moveByController(bool drop) {
  if (!mpPosHokan) return 0;
  ZeVector3 pos = mPos, angle = getAngle();
  const u8 result = mpPosHokan->step(getTimerStep(), &pos, &angle) ? 1 : 0;
  setPosChecked(pos);
  setAngle(angle);
  if (drop) snapToGroundBelow();
  return result;
}

const ZeVector3& uPlayer::setWallTarget(u8 kind, const ZeVector3& point, const ZeVector3& second) {
  mWallTargetKind = kind;
  mWallTargetPos = point;
  mWallTargetVec = second;
  return second;
}
