// The player's action requests on top of the pawn's switch: the partner
// links a request refreshes, the queue of action numbers that wait for the
// running action, event actions, cancel, the resets of the action and stop
// state that every action start and every stop run, the knife toggle and the
// call to the computer partner.
#include <bit>
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActionTable.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"

namespace plrequest {

// mStatus bits these operations set or act on.
namespace plstatus {
constexpr u32 kHeld = 0x1, kDead = 0x2, kStopped = 0x20, kGrabHitsOn = 0x8000, kReactionOnly = 0x40000,
              kStopMove = 0x2000000, kDone = 0x10000000, kCancelWindow = 0x20000000, kEvent = 0x80000000u;
}
// mState bits: seated, riding, the cover states, leaving cover, the versus
// ice freeze, a damage reaction, the frame's hit cancelled.
namespace plstate {
constexpr u32 kSeated = 0x10, kRiding = 0x20, kCrouch = 0x100, kCrouchAim = 0x200, kWall = 0x400, kWallAim = 0x800,
              kWallCover = 0x1000, kWallDirect = 0x2000, kCoverLeave = 0x8000, kIce = 0x20000, kDamage = 0x40000,
              kHitCancel = 0x80000;
}
// mPlFlag hit options: force hits off, force hits on.
constexpr u32 kHitsForcedOff = 0x10, kHitsForcedOn = 0x20;
constexpr s32 kSlotKnifeReturn = 11;  // uPlayer::kSlotKnife is the knife's slot

// The partner's link (link 0 is the second linked player).
constexpr s32 kLinkPartner = 1;
// Cover bits of mState that leaving cover drops.
constexpr u32 kCoverBits = plstate::kCrouch | plstate::kCrouchAim | plstate::kWall |
                           plstate::kWallAim | plstate::kWallCover | plstate::kWallDirect |
                           plstate::kCoverLeave;
constexpr u32 kCrouchBits = plstate::kCrouch | plstate::kCrouchAim | plstate::kCoverLeave;
constexpr u32 kWallBits = plstate::kWall | plstate::kWallAim | plstate::kWallCover |
                          plstate::kWallDirect | plstate::kCoverLeave;
constexpr u32 kStageMask = 0x3fffff00u;
// The status timer of the cancel window; the smoothing slots of the lean
// value and of the third network value.
constexpr u32 kCancelWindowTimer = 3;
constexpr u32 kSmoothLean = 0, kSmoothNetValue3 = 3;
// Attack nodes that a reset switches off.
constexpr u32 kAttackNodeFirst = 15, kAttackNodeLast = 32;
constexpr s32 kPostureLayer = 6;
constexpr s32 kWeaponResetAction = 5;
// The versus ice freeze ends with character effect 37 and a sound: 108 for
// a local human, 508 heard from another player's side.
constexpr u32 kIceEffectOwner = 2, kIceEffect = 37;
constexpr s32 kIceSeLocal = 108, kIceSeOther = 508;
constexpr s32 kGrabPosture = 5;
constexpr u32 kRescueFlag = 0x2;
constexpr s32 kMessageSlots = 4;
constexpr u32 kKnifeReadyMotion = 0, kKnifeReadyMotionAlt = 40, kKnifeReadyAttr = 4;
constexpr f32 kKnifeReadyBlend = 10.0f;
// Emotion words of a partner call: kind 2 asks the partner to come, any
// other kind to wait.
constexpr s32 kCallKindCome = 2, kEmotionCome = 4, kEmotionWait = 5;
// The weapon ids whose level rows getWeaponParam reads.
constexpr u32 kWeaponParamIdFirst = 0x100, kWeaponParamIdLast = 0x14f;

// The numbers a popped queue entry may request again.
bool isReplayable(s32 no) {
  switch (no) {
    case cPlActionTable::kReload:
    case cPlActionTable::kWeaponChange:
    case cPlActionTable::kWeaponChangeReady:
    case cPlActionTable::kItemDump:
    case cPlActionTable::kItemUsePartner:
    case cPlActionTable::kItemHandPartner:
      return true;
    default:
      return false;
  }
}

bool isCampaign() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return !sys || sys->mPlayMode == cGameSys::kModeStory;
}

}  // namespace plrequest

using namespace plrequest;

// ---- Requests

void uPlayer::dropStaleLinks() {
  const sPlayer* players = sPlayer::get();
  for (cUnitRef<uPlayer>& link : mpPartner)
    if (const uPlayer* linked = link.get(); linked && (!players || !players->isPlayer(linked))) link.clear();
  if (const uPlayer* partner = mpPartner[kLinkPartner].get()) mPartnerNo = partner->mPlayerNo;
}

bool uPlayer::requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) {
  if (!mbKeepPartner) dropStaleLinks();
  mbKeepPartner = 0;
  // A row without an action would leave the switch with nothing to install.
  if (u32(no) < getActionTableNum() && !mActionTable.at(u32(no))) return false;
  return uPawn::requestAction(no, netFlags, partner, priority, spare);
}

bool uPlayer::startEventAction(ZeDTI* record, cUnit* partner, s32 arg, s32 spare) {
  cancelFrameHit();
  return uPawn::startEventAction(record, partner, arg, spare);
}

bool uPlayer::setEventAction(cEventAct* action, cUnit* partner) {
  cancelFrameHit();
  return uPawn::setEventAction(action, partner);
}

void uPlayer::cancelFrameHit() {
  if (DmgInfo* record = mHit.getDmgInfo()) record->Flag = false;
  mState |= plstate::kHitCancel;
}

const uPawn::ActionRow* uPlayer::getActionTable() { return cPlActionTable::getRows(); }
u32 uPlayer::getActionCount() { return cPlActionTable::kNum; }

// ---- Queue

s32 uPlayer::clearActionQueue() {
  for (s32& entry : mActNoQueue) entry = kActNoEmpty;
  mActNoQueueNum = 0;
  return kActNoEmpty;
}

void uPlayer::pushActionQueue(s32 no) {
  if (mActNoQueueNum < 0 || mActNoQueueNum >= s32(kActNoQueueMax)) return;
  mActNoQueue[mActNoQueueNum++] = no;
}

bool uPlayer::hasQueuedAction() const {
  return mActNoQueueNum > 0 && mActNoQueueNum <= s32(kActNoQueueMax) &&
         mActNoQueue[mActNoQueueNum - 1] != kActNoEmpty;
}

// 171 (partner use with a weapon change) has no row: it is handed back to
// the control step, which does both itself.
s32 uPlayer::replayQueuedAction() {
  if (!hasQueuedAction() || !(mStatus & (plstatus::kDone | plstatus::kCancelWindow))) return kActNoEmpty;
  const s32 no = mActNoQueue[--mActNoQueueNum];
  mActNoQueue[mActNoQueueNum] = kActNoEmpty;
  if (isReplayable(no)) requestAction(no, 0, nullptr, -1, 0);
  return no == cPlActionTable::kEmptyRow || isReplayable(no) ? no : kActNoEmpty;
}

// ---- Reset of the action state

void uPlayer::resetActionState(s32 kind, bool full) {
  if (getCameraCtrl() && (mStatus & plstatus::kHeld)) updateEscapeRate();
  mState &= ~u32(plstate::kDamage);
  mStatus = 0;
  mStatus2 = 0;
  mbLaserDisp = 0;
  const s32 draw = isDraw() ? 1 : 0;
  setWeaponDraw(draw, draw, 1);
  setScopeView(0);
  mbPairReady = 0;
  mStatusTimer[kCancelWindowTimer] = 0.0f;
  setWaitPosture(0);
  if (mState & plstate::kCoverLeave) dropCoverState();
  resetAimValues(kind);
  resetAdjusters();
  resetHitNodes();
  if (full) stopUpperMotions();
  mbSkipMotionAdjust = 0;
  mLieDir = 0;
  if (uCameraCtrl* camera = getCameraCtrl()) camera->requestRefresh();
  resetHandWeapon(full);
  endIceFreeze();
  uCoord::mScale = ZeVector3(mScale, mScale, mScale);
}

void uPlayer::dropCoverState() {
  mScrAdj.mbSleep = false;
  mActionTarget.mpObject.clear();
  mpWallStick.clear();
  mStoreWord = 0;
  mbStorePos = 0;
  mState &= ~kCoverBits;
  mStorePos = ZeVector3(0, 0, 0);
  mbStoreAngle = 0;
  mStoreAngle = 0.0f;
}

// Aiming from crouch cover keeps the aim.
void uPlayer::resetAimValues(s32 kind) {
  if (mState & plstate::kCrouch) return;
  if (kind == 1) {
    mAimTurn = 0.0f;
    mAimPitch = 0.0f;
    mSmooth[kSmoothNetValue3].mValue = 0.0f;
    mSmooth[kSmoothLean].mValue = 0.0f;
  } else if (kind == 2) {
    mSmooth[kSmoothLean].mValue = 0.0f;
  }
}

void uPlayer::resetAdjusters() {
  resetNeck();
  if (!mbStorePos) {
    mScrAdj.mbSleep = false;
    mObjAdj.setAllSkip(false);
  }
  mScrAdj.mFilter = kStageMask;
  // A new action starts without the push-out contacts of the last one.
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mAdjNum = 0;
}

// Hits come back unless the player's options force them off (and not on).
bool uPlayer::areDamageNodesForcedOff() const {
  return (mPlFlag & kHitsForcedOff) && !(mPlFlag & kHitsForcedOn);
}

void uPlayer::resetHitNodes() {
  mHit.mSleep = false;
  mStatus &= ~plstatus::kReactionOnly;
  mHit.enableAllDamageNodes(!areDamageNodesForcedOff(), 0, 0);
  mHit.setNodeValues(mHitPassMask[0], mHitPassMask[1]);
  setDamageNodeSet(0, 1);
  for (u32 n = kAttackNodeFirst; n <= kAttackNodeLast; ++n) mHit.enableAttackNode(n, false, 0, 0);
}

void uPlayer::stopUpperMotions() {
  for (s32 layer = 1; layer < s32(kLayerNum); ++layer)
    if (layer != kPostureLayer || !isPostureOverlayOn()) stopLayerMotion(layer);
  resetLayerWeights();
}

void uPlayer::resetHandWeapon(bool full) {
  uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon) return;
  weapon->mbPlayerHold = 0;
  if (full) weapon->requestAction(kWeaponResetAction, 0, nullptr, -1, 0);
}

void uPlayer::endIceFreeze() {
  if (!(mState & plstate::kIce)) return;
  mState &= ~plstate::kIce;
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = kIceEffectOwner;
    key.mWord[2] = (getDTI()->getId() >> 8) & 0xffff;
    key.mWord[3] = kIceEffect;
    effects->spawnOnUnit(key, this);
  }
  if (sNoxSound* sound = sNoxSound::get())
    sound->playSeOnJoint(mSoundResource.get(), mControlKind == cGameSys::kControlLocal ? kIceSeLocal : kIceSeOther,
                         this, this, -1);
}

// ---- Reset of the stop state

void uPlayer::resetStopState(s32 stopCover, s32 resetWeapon) {
  mStatus |= plstatus::kStopped | plstatus::kStopMove;
  if (mPlFlag & (kHitsForcedOff | kHitsForcedOn))
    mStatus &= ~plstatus::kReactionOnly;
  else
    mStatus |= plstatus::kReactionOnly;
  mHit.enableAllDamageNodes(!areDamageNodesForcedOff(), 0, 0);
  mHit.setNodeValues(mHitPassMask[0], mHitPassMask[1]);
  if (resetWeapon) resetEquippedWeapon(1);
  mSkarnLevel = 0;
  uCoord::mScale = ZeVector3(1, 1, 1);
  if (mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(kSlotKnife)) equipSlot(knifeReturnSlot(), 1);
  if (mpOpeWepSlot) {
    mpOpeWepSlot->mOpenTime = 0.0f;
    mpOpeWepSlot->clearSelectors();
  }
  if (stopCover && !(mState & (plstate::kSeated | plstate::kRiding))) stopCoverState();
}

s32 uPlayer::knifeReturnSlot() const { return mRememberedSlot == kSlotKnife ? kSlotKnifeReturn : mRememberedSlot; }

void uPlayer::stopCoverState() {
  if (mState & plstate::kCrouch) {
    mState &= ~kCrouchBits;
    mActionTarget.mpObject.clear();
  } else if (mState & plstate::kWall) {
    mState &= ~kWallBits;
    mActionTarget.mpObject.clear();
    mpWallStick.clear();
    mStoreWord = 0;
  }
  mScrAdj.mbSleep = false;
  mStorePos = ZeVector3(0, 0, 0);
  mbStorePos = 0;
  mStoreAngle = 0.0f;
  mbStoreAngle = 0;
  mCoverHelper = CoverHelper{};
}

// ---- Stops

void uPlayer::stopForEvent(s32 kind, s32 flag, s32 clearQueue) {
  resetActionState(1, true);
  resetStopState(kind, flag);
  mStatus |= plstatus::kEvent;
  setWaitPosture(0);
  if (clearQueue) clearActionQueue();
}

void uPlayer::stopForGrab() {
  const bool hitsBack = (mStatus & plstatus::kGrabHitsOn) != 0;
  resetActionState(1, true);
  resetStopState(1, 1);
  clearActionQueue();
  if (mpOpeWepSlot) mpOpeWepSlot->clearSelectors();
  mStatus |= plstatus::kHeld;
  setWaitPosture(kGrabPosture);
  if (hitsBack) setHitEnable(1, 1);
  if (sPlayer* players = sPlayer::get()) players->clearEventFlag(kRescueFlag);
}

void uPlayer::resetAndCloseMessages() {
  resetActionState(1, true);
  resetStopState(1, 1);
  clearActionQueue();
  mStatus |= plstatus::kDead;
  if (!isCampaign()) return;
  if (sMessage* messages = sMessage::get())
    for (s32 n = 0; n < kMessageSlots; ++n) messages->closeMessage(n);
}

// ---- Knife and partner call

bool uPlayer::setKnifeEquip(bool on, bool altMotion, s32 keep) {
  uWeapon* unit = mItemManager.getWeaponUnit(kSlotKnife);
  if (uWpKnife* knife = unit ? unit->castTo<uWpKnife>() : nullptr) {
    if (!on) {
      knife->mbKept = 0;
    } else {
      knife->playReadyMotion(altMotion ? kKnifeReadyMotionAlt : kKnifeReadyMotion, kKnifeReadyBlend, 0.0f, 1.0f,
                             kKnifeReadyAttr);
      if (keep == 1) knife->mbKept = 1;
    }
  }
  if (!on) return equipSlot(knifeReturnSlot(), 1);
  mRememberedSlot = s32(mItemManager.getSlotNo(cItemManager::kSelectEquip1));
  if (mRememberedSlot == kSlotKnife) mRememberedSlot = s32(mItemManager.getSlotNo(cItemManager::kSelectEquip2));
  return equipSlot(kSlotKnife, 1);
}

void uPlayer::callPartner(s32 kind, cUnit* target) {
  dropStaleLinks();
  uPlayer* partner = mpPartner[kLinkPartner].get();
  if (!partner || !partner->isComputerControlled()) return;
  partner->queuePartnerRequest(kind, target);
  const ZeVector4& facing = mWorldMat.m[2];
  partner->setPartnerRequestPos(mPos, ZeVector3(facing.x, facing.y, facing.z));
  mEmotionWord = kind == kCallKindCome ? kEmotionCome : kEmotionWait;
  requestAction(cPlActionTable::kEmotion, 0, nullptr, -1, 0);
}

void uPlayer::setPartnerRequestPos(const ZeVector3& pos, const ZeVector3& facing) {
  mPartnerRequestPos = pos;
  mPartnerRequestFacing = facing;
}

// The knife's and the weapons' actions read their tuning by weapon id.
f32 uPlayer::getWeaponParam(u32 weaponId, u32 n) {
  if (weaponId < kWeaponParamIdFirst || weaponId > kWeaponParamIdLast) return 0.0f;
  return std::bit_cast<f32>(sItem::getWeaponParamWord(weaponId, n));
}
