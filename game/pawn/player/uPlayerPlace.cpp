// The player's placement: at once ("warp") or over time through the movement
// controller (the timed moves and turns that actions start and then step),
// the resynchronisation after a position change from outside, the sleep of
// the stage-collision adjuster that the cover, item and co-op actions hold
// while they place the player themselves, the scenario area test, the
// partner request poll and the item actions' target; parenting to a joint of
// another unit, the ground snap, the light groups, the aim copy from the
// control state, the peer's smoothing slots and the movement samplers.
#include <cmath>

#include "core/ZeError.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomMath.h"

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"

namespace plplace {

// A placement whose point leaves this range on any axis is not taken.
constexpr f32 kPosRange = 100000000.0f;
constexpr f32 kAreaLift = 50.0f;

bool inRange(const ZeVector3& p) {
  for (s32 i = 0; i < 3; ++i)
    if (!(-kPosRange < p[i] && p[i] < kPosRange)) return false;
  return true;
}

constexpr f32 kPi = 3.14159265358979f;
// The aim angle's slot works in 16-bit units, 65536 to the turn, so a
// difference is always the shorter way round.
constexpr f32 kToUnits = -65536.0f / (2.0f * kPi);
constexpr f32 kFromUnits = 2.0f * kPi / 65536.0f;
constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kMoveEpsilon = 1.1920929e-7f;

f32 shorterDifference(f32 value, f32 target) {
  const s32 a = s32(value * kToUnits), b = s32(target * kToUnits);
  const s16 units = s16(u16(u32(a - b) & 0xffffu));
  return f32(units) * kFromUnits;
}

// The controller from the player's position and angles to the goal over the
// time; a goal out of range is no goal: the controller runs its time in place.
void startController(uPlayer* player, ZeVector3 goalPos, const ZeVector3& goalAng, f32 time) {
  if (!player->mpPosHokan) return;
  if (!inRange(goalPos)) goalPos = player->mPos;
  const ZeVector3 pos = player->mPos, angle = player->getAngle();
  player->mpPosHokan->setup(&pos, &angle, &goalPos, &goalAng, time, true);
}

}  // namespace plplace

bool uPlayer::warpFacing(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, bool useOffsetHeight,
                         bool updateMatrices, bool withChain) {
  ZeVector3 pos, angle;
  cSub::placeFacingBack(origin, yaw, offset, pos, angle);
  if (!useOffsetHeight) pos.y = mPos.y;
  if (plplace::inRange(pos)) mPos = pos;
  setAngle(angle);
  return syncWarpPosition(updateMatrices, withChain);
}

void uPlayer::getPlacePosFacing(const ZeVector3& origin, f32 yaw, f32 time, const ZeVector3& offset,
                                bool useOffsetHeight) {
  ZeVector3 pos, angle;
  cSub::placeFacingBack(origin, yaw, offset, pos, angle);
  if (!useOffsetHeight) pos.y = mPos.y;
  plplace::startController(this, pos, angle, time);
}

void uPlayer::aimControllerAt(const ZeVector3& point, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = cSub::yawTo(mPos, point);
  plplace::startController(this, mPos, angle, time);
}

void uPlayer::moveToPointFacing(const ZeVector3& point, f32 yaw, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = yaw;
  plplace::startController(this, point, angle, time);
}

void uPlayer::turnControllerTo(f32 yaw, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = yaw;
  plplace::startController(this, mPos, angle, time);
}

u8 uPlayer::turnByController() {
  if (!mpPosHokan) return 0;
  ZeVector3 angle = getAngle();
  const u8 result = mpPosHokan->step(getTimerStep(), nullptr, &angle) ? 1 : 0;
  setAngle(angle);
  return result;
}

bool uPlayer::syncWarpPosition(bool updateMatrices, bool withChain) {
  if (updateMatrices) {
    updateLocalMatrix();
    updateWorldMatrix();
  }
  mScrAdj.setMove(mPos, true);
  for (History& h : mHistory) {
    h.mPos = mPos;
    h.mAngle = getAngle();
  }
  resetPartnerMove();
  if (withChain) resetChain();
  mSmoothFlag = 0;
  return true;
}

void uPlayer::setScrAdjSleep(s32 mode, const ZeVector3& position) {
  mScrAdjHoldMode = mode;
  mScrAdjHoldPos = position;
  mScrAdj.mbSleep = mode == 1;
}

void uPlayer::setScrAdjSleepTimed(s32 mode, f32 value) {
  mScrAdjSleepMode = mode;
  mScrAdjSleepValue = value;
  mScrAdj.mbSleep = mode == 1;
}

bool uPlayer::isInScenarioArea() const {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  if (!list) return false;
  const ZeVector3 point = mPos + ZeVector3(0.0f, plplace::kAreaLift, 0.0f);
  for (u32 n = 0; n < list->getEntryNum(); ++n)
    if (list->checkPoint(n, point, 0.0f)) return true;
  return false;
}

bool uPlayer::pollPartnerRequest() {
  const uPlIntel* intel = mpPlIntel.get();
  const cPlIntelNpcThink* think = intel ? intel->mpNpcThink : nullptr;
  if (!think) return false;
  if (!think->isBusy()) {
    mPartnerRequestKind = 0;
    mpPartnerRequestTarget = nullptr;
    mPartnerRequestState = kPartnerRequestIdle;
  }
  return think->isBusy();
}

uNoxModel* uPlayer::getItemActionTarget() const {
  sItem* items = sItem::get();
  return items ? items->findBySerial(mTargetItemSerial) : nullptr;
}

// ---- Parenting

ZeVector3 uPlayer::getParentedWorldPos() {
  uCoord* parent = mbParented ? mpParent.get() : nullptr;
  if (!parent) return mPos;
  return parent->getJointMatrix(mParentNo).transformPoint(mPos);
}

void uPlayer::setParentJoint(uCoord* parent, s32 joint) { setParentJoint(getParentedWorldPos(), parent, joint); }

void uPlayer::setParentJoint(const ZeVector3& worldPosition, uCoord* parent, s32 joint) {
  const ZeMatrix world = mWorldMat;
  if (parent) {
    // Our matrices are row-vector ones (world = local x joint), so the local
    // rotation is the world one times the joint's inverse.
    const ZeMatrix inverse = ZeGeomMath::inverse(parent->getJointMatrix(joint));
    const ZeVector3 local = inverse.transformPoint(worldPosition);
    if (plplace::inRange(local)) mPos = local;
    setAngle(ZeMatrix::toEulerXMiddle(world * inverse));
    setParent(parent, joint);
    mbParented = 1;
  } else {
    if (plplace::inRange(worldPosition)) mPos = worldPosition;
    setAngle(ZeMatrix::toEulerXMiddle(world));
    setParent(nullptr, -1);
    mbParented = 0;
  }
  mScrAdj.setMove(mPos, false);
  if (mControlKind != kControlNetwork) cNetRecordPlayer23::send(this, parent, joint);
}

void uPlayer::applyNetParent(uCoord* parent, s32 joint) {
  setParentJoint(getParentedWorldPos(), parent, joint);
  mSmoothFlag = 0;
}

// ---- Ground, attach points and light groups

bool uPlayer::snapToGroundBelow() {
  if (mpParent.get()) return false;
  sNoxCollision* collision = sNoxCollision::get();
  if (!collision) return false;
  ZeVector3 hit = mPos;
  if (!collision->checkGround(mPos, mPos, &hit, nullptr) || !(hit.y < mPos.y)) return false;
  setPosChecked(ZeVector3(mPos.x, hit.y, mPos.z));
  return true;
}

bool uPlayer::getAttachPoints(uPlayer* player, ZeVector4* out) {
  if (!player || !out) return false;
  for (u32 i = 0; i < 2; ++i) {
    const AttachPair& pair = player->mAttachPair[i];
    ZeVector3 point = pair.mPoint;
    if (uCoord* unit = pair.mpUnit.get()) cSub::transformPoint(point, pair.mPoint, unit->mPos, unit->getAngle());
    out[i].x = point.x;
    out[i].y = point.y;
    out[i].z = point.z;
  }
  return false;
}

void uPlayer::setupLightGroups(uModel* model) {
  const uPlayer* player = model ? model->castTo<uPlayer>() : nullptr;
  mLightGroup = player && player->mBodyType == 0 ? kLightGroupBody0 : kLightGroupOther;
  mbLightGroupFixed = true;
  mShadowCastGroup = kShadowCast;
  mShadowRecvGroup = kShadowReceive;
  setTransMode(kLightTransMode);
}

f32 uPlayer::rampOutsideDeadZone(f32 value, f32& ramp, f32 deadZone, f32 push, f32 rateUp, f32 rateDown, f32 delta) {
  return stepAimAccel(value, ramp, deadZone, push, rateUp, rateDown, delta);
}

// ---- Aim transfer and smoothing

void uPlayer::takeAimFromPad() {
  uPlIntel* intel = mpPlIntel.get();
  if (!intel) return;
  intel->copyAimValues(this);
  const cPadEx& pad = intel->mPadEx;
  const bool wallWithoutAim = (mState & kStateWall) && !(mState & kStateWallReady);
  mSmooth[kSmoothWaistYaw].mValue = wallWithoutAim ? 0.0f : pad.mWaistAngleY;
  mSmooth[kSmoothAimAngle].mValue = pad.mAimAngleY;
  mSmooth[kSmoothAimRate].mValue = pad.mAimRateX;
  mSmooth[kSmoothAimRateOrg].mValue = pad.mAimRateXOrg;
  mSmooth[kSmoothZoom].mValue = pad.mAimRateZoom;
}

bool uPlayer::setNetLerpTarget(u32 slot, f32 target) {
  if (slot >= kSmoothNum || !std::isfinite(target)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uPlayer: smoothing slot %u target refused\n", slot);
    return false;
  }
  mSmooth[slot].mTarget = target;
  return true;
}

void uPlayer::startNetLerp(u32 slot, f32 n) {
  if (slot >= kSmoothNum) return;
  Smooth& s = mSmooth[slot];
  const u32 bit = smoothBit(slot);
  if (!std::isfinite(n) || !std::isfinite(s.mTarget)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uPlayer: smoothing slot %u start refused\n", slot);
    return;
  }
  if (n <= 1.0f) {
    s.mValue = s.mTarget;
    mSmoothFlag &= ~bit;
    return;
  }
  mSmoothFlag |= bit;
  s.mRemaining = n;
  const f32 difference = slot == kSmoothAimAngle ? plplace::shorterDifference(s.mValue, s.mTarget) : s.mTarget - s.mValue;
  s.mStep = difference / n;
}

void uPlayer::stepNetLerp(u32 slot) {
  if (slot >= kSmoothNum || !(mSmoothFlag & smoothBit(slot))) return;
  Smooth& s = mSmooth[slot];
  f32 d = getDeltaTime();
  if (d > s.mRemaining) {
    mSmoothFlag &= ~smoothBit(slot);
    d = s.mRemaining;
  } else {
    s.mRemaining -= d;
  }
  s.mValue += s.mStep * d;
}

// ---- Movement samplers

u32 uPlayer::moveBandOf(f32 average, f32 turnAverage, f32 frameScale) {
  // Without the parameter system nothing moves fast enough for a band above 1.
  const sParameter* p = sParameter::get();
  if (std::fabs(turnAverage) < plplace::kHalfPi) {
    if (p && average >= p->mMoveSpeedFast * frameScale) return 3;
    if (p && average >= p->mMoveSpeedMiddle * frameScale) return 2;
    return average > plplace::kMoveEpsilon ? 1 : 0;
  }
  return p && average >= p->mMoveSpeedBack * frameScale ? 4 : 0;
}

void uPlayer::sampleMovement() {
  f32 distance = 0.0f, turn = 0.0f;
  if (mStatus & kStatusMoveSample) {
    const ZeVector3& previous = mHistory[1].mPos;
    distance = (mPos - previous).length();
    turn = std::fabs(cSub::yawDiffTo(previous, mPos, getAngleY()));
  }
  const f32 frameScale = getTimerStep();
  for (MoveSampler& sampler : mMoveSampler) {
    const u32 n = sampler.mNum >= 1 && sampler.mNum <= kMoveSampleMax ? sampler.mNum : kMoveSampleWindow;
    if (sampler.mIndex >= n) sampler.mIndex = 0;
    sampler.mDist[sampler.mIndex] = distance;
    sampler.mDir[sampler.mIndex] = turn;
    if (++sampler.mIndex >= n) sampler.mIndex = 0;
    f32 sumDist = 0.0f, sumDir = 0.0f;
    for (u32 i = 0; i < n; ++i) {
      sumDist += sampler.mDist[i];
      sumDir += sampler.mDir[i];
    }
    sampler.mAverage = sumDist / f32(n);
    sampler.mTurnAverage = sumDir / f32(n);
    sampler.mBand = moveBandOf(sampler.mAverage, sampler.mTurnAverage, frameScale);
  }
}
