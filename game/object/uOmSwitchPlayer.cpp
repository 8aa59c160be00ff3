// The players' part of the switch: placed against it and pressing (or
// grabbing and holding a paired or hold switch), letting it go, and riding
// the pulley down.
#include <cmath>
#include <iterator>

#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(uOmSwitch::cEventBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cEventSwitchOn, uOmSwitch::cEventBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cEventSwitchOff, uOmSwitch::cEventBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cEventRideDown, uOmSwitch::cEventBase, 0, 0)

namespace omswitchpl {

// Where a player stands to work a switch, in the frame of its joint 0, and
// the turn it takes (degrees), by variant and motion set (first player set,
// second, another character). The pulleys 7 and 8 stand as the ride does:
// on the pulley's point, turned half round.
struct Stand {
  ZeVector3 mOffset;
  f32 mTurnDeg;
};
constexpr s32 kStandVariants = 7, kBodies = 3;
const Stand kStand[kStandVariants * kBodies] = {
    {{-0.138f, 0, 76.304f}, 180}, {{0, 0, 79}, 180},          {{-0.138f, 0, 76.304f}, 180},  // 0
    {{0, 0, 0}, 0},               {{0, 0, 0}, 0},             {{0, 0, 0}, 0},                // 1
    {{3.104f, 0, -103.996f}, 0},  {{-2.856f, 0, -89.848f}, 0}, {{0, 0, 0}, 0},               // 2
    {{3.104f, 0, -103.996f}, 0},  {{-2.856f, 0, -89.848f}, 0}, {{0, 0, 0}, 0},               // 3
    {{0, 0, 0}, 180},             {{0, 0, 0}, 180},           {{0, 0, 0}, 0},                // 4
    {{-0.138f, 0, 76.304f}, 180}, {{0, 0, 79}, 180},          {{0, 0, 0}, 0},                // 5
    {{-0.138f, 0, 76.304f}, 180}, {{0, 0, 79}, 180},          {{0, 0, 0}, 0},                // 6
};
constexpr f32 kPosLimit = 1.0e8f;
constexpr u32 kStatusHolding = 0x40, kStatusHoldingB = 0x80;

// As the switch's timer: the time scale, not the delta time, beside the
// frame's seconds.
f32 stepSeconds(const uCharacter& unit) {
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

bool insideLimit(const ZeVector3& p) {
  return std::fabs(p.x) <= kPosLimit && std::fabs(p.y) <= kPosLimit && std::fabs(p.z) <= kPosLimit;
}

// The pulley's own point, turned half round.
void rideStand(uOmSwitch& sw, ZeVector3& point, ZeVector3& angle) {
  sw.updateWorldMatrix();
  point = ZeVector3(sw.mWorldMat.m[3].x, sw.mWorldMat.m[3].y, sw.mWorldMat.m[3].z);
  angle = sw.getAngle();
  angle.y = cSub::wrapAngle(angle.y + cSub::kPi);
}

}  // namespace omswitchpl

// ---- The base

uOmSwitch* uOmSwitch::cEventBase::getSwitch() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmSwitch>() : nullptr;
}

uCharacter* uOmSwitch::cEventBase::getCharacter() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uCharacter>() : nullptr;
}

uPlayer* uOmSwitch::cEventBase::getPlayer() const {
  uCharacter* owner = getCharacter();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

void uOmSwitch::cEventBase::start() {
  cEventAct::start();
  mStep[0] = 0;
  mbPlaced = 0;
  uCharacter* owner = getCharacter();
  uOmSwitch* sw = getSwitch();
  mbUsable = owner && sw ? 1 : 0;
  if (!mbUsable) return;
  uPlayer* player = owner->castTo<uPlayer>();
  mBody = player ? (player->mSex == 1 ? 1 : 0) : 2;
  owner->setMotionList(sw->mpMotionList[mBody + 1], kPlMotionList);
  owner->resetLayerWeights();
  if (player) {
    player->stopForEvent(1, 0, 1);
    player->mObjAdj.setAllSkip(true);
  }
}

void uOmSwitch::cEventBase::end() {
  // The push-out shapes come back: a player left skipped would pass through
  // every object after its first switch.
  if (uPlayer* player = mbUsable ? getPlayer() : nullptr) player->mObjAdj.setAllSkip(false);
  cEventAct::end();
}

void uOmSwitch::cEventBase::placeTo(const ZeVector3& point, const ZeVector3& angle) {
  uCharacter* owner = getCharacter();
  if (!owner) return;
  const ZeVector3 from = owner->mPos, fromAngle = owner->getAngle();
  mHokan.setup(&from, &fromAngle, &point, &angle, kPlaceSeconds, true);
  mbPlaced = 1;
}

bool uOmSwitch::cEventBase::stepPlace() {
  uCharacter* owner = getCharacter();
  if (!owner) return false;
  ZeVector3 pos = owner->mPos, angle = owner->getAngle();
  const bool moving = mHokan.step(omswitchpl::stepSeconds(*owner), &pos, &angle);
  if (omswitchpl::insideLimit(pos)) owner->mPos = pos;
  owner->setAngle(angle);
  return !moving;
}

// ---- Pressing, grabbing and holding

void uOmSwitch::cEventSwitchOn::start() {
  cEventBase::start();
  uOmSwitch* sw = getSwitch();
  uCharacter* owner = getCharacter();
  if (!mbUsable) return;
  sw->updateWorldMatrix();
  const ZeMatrix& joint = sw->getJointMatrix(0);
  const f32 yaw = std::atan2(joint.m[2].x, joint.m[2].z);
  // The variant and set pick the row; a variant past the table (the pulleys
  // 7 and 8) stands as the ride does.
  const s32 row = s32(sw->getVariant()) * omswitchpl::kBodies + mBody;
  ZeVector3 point, angle;
  if (sw->getVariant() < u32(omswitchpl::kStandVariants) && row < s32(std::size(omswitchpl::kStand))) {
    const omswitchpl::Stand& stand = omswitchpl::kStand[row];
    const ZeVector3 base(joint.m[3].x, sw->mWorldMat.m[3].y, joint.m[3].z);
    cSub::transformPoint(point, stand.mOffset, base, ZeVector3(0, yaw, 0));
    angle = ZeVector3(0, yaw + stand.mTurnDeg * cSub::kPi / 180.0f, 0);
  } else {
    omswitchpl::rideStand(*sw, point, angle);
  }
  placeTo(point, angle);
  owner->mMotion[0].mAttr = u16(owner->mMotion[0].mAttr | 1u);
  uPlayer* player = getPlayer();
  if (!sw->isPaired() || !player) return;
  if (sActionButton* buttons = sActionButton::get())
    mRelease.set(buttons->entry(sw, 0, s32(player->mPlayerNo), kButtonRelease, cActionButton::kModeSlots, kPromptId,
                                kArtRelease, 0.0f, nullptr, nullptr, 0, nullptr, -1, &onPressRelease, 0, 0, 0.0f,
                                nullptr, 0));
  sbReleaseAllowed = 1;
  player->setHitEnable(1, 1);
}

s32 uOmSwitch::cEventSwitchOn::eventMove() {
  uOmSwitch* sw = getSwitch();
  uCharacter* owner = getCharacter();
  if (!mbUsable || !sw || !owner) return kStateFinished;
  uPlayer* player = owner->castTo<uPlayer>();
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  const bool slotOk = slot >= 0 && slot < kSlotNum;
  const bool paired = sw->isPaired();
  switch (mStep[0]) {
    case 0:
      if (!stepPlace()) break;
      owner->setMotionLayer0(paired || sw->mUnitMode == kModeHold ? kPlGrab : kPlPress, 0.0f, 0.0f, 1.0f, 4);
      sw->mbReady = 1;
      mStep[0] = 1;
      break;
    case 1:
      if (!isMotionEnded(*owner)) break;
      if (paired && player && slotOk) {
        player->setStatusFlags(omswitchpl::kStatusHolding, 0.0f);
        player->setStatusFlags(omswitchpl::kStatusHoldingB, 0.0f);
        sHolding[slot] = 1;
        sw->setPairState(1);
        sw->mHolderNo = slot;
        if (!player->isNetworkControlled()) sw->request(slot, kWhatGrabbed, 0);
        owner->setMotionLayer0(kPlHold, 0.0f, 0.0f, 1.0f, 2);
        mStep[0] = 2;
      } else if (!paired && sw->mUnitMode == kModeHold) {
        owner->setMotionLayer0(kPlHold, 0.0f, 0.0f, 1.0f, 2);
        mStep[0] = 2;
      } else {
        owner->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
        mStep[0] = 5;
      }
      break;
    case 2:
      // A hold switch keeps the player here until it turns off.
      if (!paired) break;
      if (sbBothDone) {
        owner->setMotionLayer0(kPlLetGo, 0.0f, 0.0f, 1.0f, 6);
        if (player) player->mStatus &= ~omswitchpl::kStatusHolding;
        mStep[0] = 3;
      } else if (cActionButton* release = mRelease.get()) {
        release->mEnable = 1;
      }
      break;
    case 3:
      if (!isMotionEnded(*owner)) break;
      owner->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      if (slotOk) sHolding[slot] = 0;
      sw->setPairState(0);
      sw->mHolderNo = -1;
      mStep[0] = 4;
      break;
    case 4:
      return kStateFinished;
    default:
      break;
  }
  if (player) sw->trackHoldButton(*player);
  return kStateRunning;
}

void uOmSwitch::cEventSwitchOn::end() {
  mRelease.remove();
  uOmSwitch* sw = getSwitch();
  uPlayer* player = mbUsable ? getPlayer() : nullptr;
  if (sw && player && sw->isPaired()) {
    if (player->mPlayerNo < u32(kSlotNum)) sHolding[player->mPlayerNo] = 0;
    sbBothDone = 0;
    sw->setPairState(0);
  }
  cEventBase::end();
}

// ---- Letting go

s32 uOmSwitch::cEventSwitchOff::eventMove() {
  uOmSwitch* sw = getSwitch();
  uPlayer* player = mbUsable ? getPlayer() : nullptr;
  if (!sw) return kStateFinished;
  if (!player) {
    // Another character has no let-go of its own: the switch goes on
    // without waiting for it.
    sw->mbReady = 1;
    return kStateFinished;
  }
  if (mStep[0] == 0) {
    player->setMotionLayer0(kPlLetGo, 0.0f, 0.0f, 1.0f, 6);
    sw->mbReady = 1;
    mStep[0] = 1;
    return kStateRunning;
  }
  if (mStep[0] == 1) {
    if (isMotionEnded(*player)) {
      player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      mStep[0] = 2;
    }
    return kStateRunning;
  }
  return kStateFinished;
}

// ---- Riding the pulley down

void uOmSwitchPulley::cEventRideDown::start() {
  cEventBase::start();
  uOmSwitch* sw = getSwitch();
  uPlayer* player = mbUsable ? getPlayer() : nullptr;
  if (!player) return;
  ZeVector3 point, angle;
  omswitchpl::rideStand(*sw, point, angle);
  placeTo(point, angle);
  player->setScrAdjSleep(1, player->mPos);
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 1, 1);
}

s32 uOmSwitchPulley::cEventRideDown::eventMove() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return kStateFinished;
  uPlayer* player = mbUsable ? getPlayer() : nullptr;
  if (!player) {
    // Only a player rides; the car goes on without one.
    sw->mbReady = 1;
    return kStateFinished;
  }
  if (mStep[0] == 0) {
    if (!stepPlace()) return kStateRunning;
    player->setMotionLayer0(kPlRide, 0.0f, 0.0f, 1.0f, player->mSex == 1 ? 262u : 6u);
    sw->mbReady = 1;
    mStep[0] = 1;
  } else if (mStep[0] == 1 && isMotionEnded(*player)) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    player->setScrAdjSleep(0, player->mPos);
    player->mObjAdj.setAllSkip(false);
    mStep[0] = 2;
  }
  return kStateRunning;
}
