// The partner think's class, init, frame entry with its gates, and the
// pre-step that refreshes the memory every frame.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include <cmath>

#include "game/flow/system/sFps.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Runs the partner's decision for one frame: think() refreshes the remembered units, timers and
// flags, asks the gates, and then takes the leader, target, aim, supply, state and steering steps
// in a fixed order. The refresh comes before the gates because it also lowers the wait timer that
// keeps one of them closed. Much of what it reads, such as the think flags, is still last frame's
// value until the point where it is rebuilt, so moving a line inside it can change the result.
ZE_DTI_DEFINE(cPlIntelNpcThink, ZeObject, 0, 0)

using M = cPlIntelNpcThinkMemory;
// preThink lowers each timer listed here by the frame time and stops it at zero. The list must
// fill kCountdownNum exactly: a missing entry would leave a null member pointer that the loop
// still applies.
f32 M::* const cPlIntelNpcThink::kCountdowns[kCountdownNum] = {
    &M::mWaitTimer,      &M::mStartTimer2,     &M::mShieldTimer, &M::mStayOrderTimer, &M::mStayEndTimer,
    &M::mTargetHoldTimer, &M::mCoverPauseTimer, &M::mCandTimer,   &M::mThrowHold,      &M::mLineCheckTimer,
    &M::mScanHoldTimer,  &M::mItemWaitTimer,   &M::mSupplyTimer, &M::mOrderTimer,     &M::mSpareTimer};

namespace npcthink {
// Main-system bits the gates read.
constexpr u32 kStopThink = 0x1800000;
constexpr u32 kStatusThinkStop = 0x8000000;
constexpr u32 kStatusEvent = 0x10000000;
// Owner status bits: stopped, dead.
constexpr u32 kOwnerHalt = 0x3;
// The body the shield sphere is tested against: the leader's upright
// capsule of this radius and height.
constexpr f32 kBodyRadius = 40.0f, kBodyHeight = 180.0f;
// Section index used when the live progress number has no row in the scenario table.
constexpr u32 kSectionNone = 120;

const cNoxMainState* mainState() { return cNoxMainState::get(); }
u32 stopFlags() {
  const cNoxMainState* m = mainState();
  return m ? m->getStopFlag(cNoxMainState::kStopMix) : 0;
}
u32 statusFlags() {
  const cNoxMainState* m = mainState();
  return m ? m->getStatusFlag() : 0;
}
cGameInfo::Progress* liveProgress() {
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveGameInfo().mProgress : nullptr;
}
s32 stageNo() {
  const cGameInfo::Progress* p = liveProgress();
  return p ? p->mStage : 0;
}
s32 progressNo() {
  const cGameInfo::Progress* p = liveProgress();
  return p ? p->mProgress : 0;
}
bool isActiveEnemy(cUnit* unit) {
  const sEnemy* enemies = sEnemy::get();
  return unit && enemies && enemies->isActiveEnemy(unit);
}
// An active enemy that can be targeted, else null.
template <class Ref>
void keepTargetable(Ref& ref) {
  uPawn* unit = ref.get();
  if (unit && !(isActiveEnemy(unit) && unit->isTargetable())) ref = nullptr;
}
}  // namespace npcthink

using namespace npcthink;
using namespace npcowner;

bool cPlIntelNpcThink::isIdleStage(s32 stage) { return sInfoMan::isSpecialStage(stage); }

// The owner is null here, so whatever init calls outside its owner check has to accept null.
cPlIntelNpcThink::cPlIntelNpcThink() { init(nullptr, nullptr, nullptr); }

f32 cPlIntelNpcThink::frameSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// Timers follow the owner's own step and use the global frame time only while there is no owner.
f32 cPlIntelNpcThink::frameTime() const {
  const uPlayer* owner = getOwner();
  return owner ? owner->getTimerStep() : frameSec();
}

ZeVector3 cPlIntelNpcThink::posOf(const uPawn* unit) { return unit ? unit->mPos : ZeVector3(0, 0, 0); }
f32 cPlIntelNpcThink::yawOf(const uPawn* unit) { return unit ? unit->getAngleY() : 0.0f; }
f32 cPlIntelNpcThink::yawFromTo(const ZeVector3& a, const ZeVector3& b) {
  // Two points that differ only in height have no heading, so the answer is 0.
  if (a.x == b.x && a.z == b.z) return 0.0f;
  const f32 yaw = cSub::yawTo(a, b);
  return std::isfinite(yaw) ? yaw : 0.0f;
}
ZeVector3 cPlIntelNpcThink::anglesOf(const uPawn* unit) { return ZeVector3(0, yawOf(unit), 0); }

s32 cPlIntelNpcThink::liveStageNo() { return stageNo(); }

void cPlIntelNpcThink::init(uPlayer* owner, uPlIntel* intel, cPadEx* pad) {
  // Both base parts are replaced by fresh defaults, so a field added to them is reset without a
  // line here. This must stay first, or it would wipe values set below.
  static_cast<cPlIntelNpcThinkMemory&>(*this) = cPlIntelNpcThinkMemory{};
  static_cast<cPlIntelNpcThinkTuning&>(*this) = cPlIntelNpcThinkTuning{};
  mpOwner = owner;
  mpPlIntel = intel;
  mpPadEx = pad;
  for (u32& w : mLinkWord) w = 0;
  if (owner) {
    mMoveGoalPos = mSteerGoalPos = posOf(owner);
    mMoveGoalYaw = mSteerGoalYaw = yawOf(owner);
    if (!mbTailSet) mbTailSet = 1;
  }
  mAimPart = -1;
  mAimUnitIndex = -1;
  // The start wait keeps the gates closed until it has run down; an extra player starts without
  // it.
  if (!isExtraPlayer(owner)) {
    mWaitTimer = mStartWait;
    mStartTimer2 = mStartWait2;
  }
}

void cPlIntelNpcThink::resetMoveState() {
  mGoalLineTimer = 0;
  mSteerTimer2 = 0;
  mPathState = 0;
  mbGoalLineBlocked = 1;
}

// Needs a non-null owner, which think() has checked. Only the second group of stops puts the pad
// to neutral; the other gates return without that call.
bool cPlIntelNpcThink::passesGates() {
  uPlayer* owner = getOwner();
  if (isTimedHold(owner)) return false;
  if ((stopFlags() & kStopThink) || mWaitTimer > 0.0f || (statusFlags() & kStatusThinkStop) ||
      (mpPadEx && mpPadEx->mbPadStop)) {
    if (mpPadEx) mpPadEx->setNeutral(owner);
    return false;
  }
  if (owner->mStatus & kOwnerHalt) return false;
  if (mpPadEx && mpPadEx->checkPartnerGone(owner)) return false;
  return true;
}

void cPlIntelNpcThink::think() {
  if (!getOwner()) return;
  if (isIdleStage(stageNo())) return;
  preThink();
  if (!passesGates()) return;
  linkLeader();
  updateFollowRanges();
  chooseTarget();
  checkTargetChange();
  updateTargetRanges();
  updateLineOfFire();
  updateAimPoint(0, mAimJointPos, mpTarget.get());
  checkSupply();
  updateObjectsAndItems();
  decideState();
  updateSteering();
  steer();
  endThink();
}

void cPlIntelNpcThink::forgetTarget() {
  mCycleTimerSlow = 0;
  mCycleSlow = 0;
  mCycleTimerScan = 0;
  // The scan counter runs from 0 to 5, so from 4 with its timer at 0 it needs one full period to
  // reach 5 and another to wrap to 0.
  mCycleScan = 4;
  mLineCheckTimer = 0;
  mAimTimer = 0;
  mAimUnitIndex = -1;
  mAimUnitPos = ZeVector3(0, 0, 0);
  resetAimRecord(nullptr);
}

// Sets the owner's mMutekiTimer when the sphere around its joint 4 is clear of the leader's body;
// touching the leader gives nothing. Each grant sets mShieldTimer, which must run out before the
// next. The flag bit tested is last frame's, as preThink rebuilds the flags after this call.
void cPlIntelNpcThink::shieldRule(uPlayer* owner, uPlayer* leader) {
  auto overlaps = [&] {
    ZeVector3 centre;
    owner->getJointPos(&centre, 4, 0.0f);
    const ZeVector3 base = posOf(leader);
    // Nearest point of the leader's upright body axis to the sphere centre.
    const f32 y = std::fmax(base.y, std::fmin(centre.y, base.y + kBodyHeight));
    const f32 dx = centre.x - base.x, dy = centre.y - y, dz = centre.z - base.z;
    const f32 reach = mShieldRadius + kBodyRadius;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
  };
  auto apply = [&] {
    if (overlaps()) return;
    owner->mMutekiTimer = mShieldTime;
    mShieldTimer = mShieldRearm;
  };
  if (!leader) return;
  if (!(mThinkFlags & 0x20000000) && !isExtraPlayer(owner) && mShieldTimer <= 0.0f) apply();
  // The game settings' always-shield byte has no home yet: it reads 0.
}

void cPlIntelNpcThink::preThink() {
  uPlayer* owner = getOwner();
  const sPlayer* players = sPlayer::get();
  if (!players || !players->isPlayer(mpLeader.get())) mpLeader = nullptr;
  uPlayer* leader = mpLeader.get();
  if (mpPadEx) mpPadEx->beginFrame();
  // Taken before the target is filtered, so that a target dropped below can still be noticed. If
  // no candidate replaces it, forgetTarget runs later in this method.
  mpTargetLost = isActiveEnemy(mpTarget.get()) ? mpTarget.get() : nullptr;
  mStateOld = mState;
  mbAimFrame = 0;
  // Remembered units. Items and objects are picked by the scans; a gone
  // unit already reads null through its handle.
  keepTargetable(mpTarget);
  keepTargetable(mpTarget2);
  keepTargetable(mpLeaderThreat);
  keepTargetable(mpTargetNear);
  keepTargetable(mpTargetCand);
  keepTargetable(mpTargetCand2);
  if (!isActiveEnemy(mpAimUnit.get())) mpAimUnit = nullptr;
  for (cUnitRef<uPawn>* obj : {&mpObjNear, &mpObjFar})
    if (obj->get() && !obj->get()->isTargetable()) *obj = nullptr;
  sItem* items = sItem::get();
  for (cUnitRef<uPawn>* item : {&mpItemCand, &mpItemNear, &mpItemFar}) {
    uPawn* unit = item->get();
    if (unit && (!items || !items->isManaged(unit) || (unit->mExcludeFlag[0] & uPawn::kExcludeTarget0))) *item = nullptr;
  }
  // Ranges about the reference position.
  const ZeVector3 ref = (leader && !(mThinkFlags & 0x8000000)) ? posOf(leader) : posOf(owner);
  const f32 keep = mKeepRange * rangeFactor();
  // So large a height makes the cylinder test a horizontal distance test in practice.
  constexpr f32 kNoHeight = 100000.0f;
  // Uses the stored target position, not the place where the unit is now.
  if (mpTarget.get() && !cSub::isInCylinder(mTargetPos, ref, keep, kNoHeight)) mpTarget = nullptr;
  auto keepNear = [&](cUnitRef<uPawn>& unit, f32 radius) {
    if (unit.get() && !cSub::isInCylinder(posOf(unit.get()), ref, radius, kNoHeight)) unit = nullptr;
  };
  keepNear(mpObjNear, keep);
  keepNear(mpItemNear, keep);
  // The far pair may be twice as distant: a keep range of 1000 lets them stay up to 2000.
  keepNear(mpObjFar, 2 * keep);
  keepNear(mpItemFar, 2 * keep);
  // A cover spot switched off or refusing the owner is no cover; a wall
  // spot switched off is dropped whatever it answers.
  if (uPawn* obj = mpObjNear.get()) {
    bool refused = !obj->acceptsPlayer(s32(owner->mPlayerNo));
    if (const uOmCrouch* crouch = obj->castTo<uOmCrouch>(); crouch && crouch->mbEnable == 0) refused = true;
    const uOmWallStick* wall = obj->castTo<uOmWallStick>();
    if ((wall && wall->mbEnable == 0) || refused) mpObjNear = nullptr;
  }
  // The excluded-target test lands with the partner's targets.
  if (!mpTarget.get()) {
    // Both lines may run, and the second overwrites the first, so the near target wins over the
    // candidate.
    if (mpTargetCand.get()) mpTarget = mpTargetCand.get();
    if (mpTargetNear.get()) mpTarget = mpTargetNear.get();
  }
  // The old values are copied after the filtering, so a later comparison shows changes made by
  // this frame's choices, not units dropped above.
  mpLeaderOld = mpLeader.get();
  mpTargetOld = mpTarget.get();
  mpTarget2Old = mpTarget2.get();
  mpLeaderThreatOld = mpLeaderThreat.get();
  mpObjNearOld = mpObjNear.get();
  mpItemNearOld = mpItemNear.get();
  mpObjFarOld = mpObjFar.get();
  mpItemFarOld = mpItemFar.get();
  mpScan5Old = mpScan5.get();
  mbLineOfFireOld = mbLineOfFire;
  for (u8& b : mbScanFrame) b = 0;
  mpCoverUnit = nullptr;
  // Cycles.
  const f32 dt = frameTime();
  // Moves at most one step per call and discards the excess: with a period of 0.5 and steps of 0.2
  // it fires at 0.6 and restarts at 0, not 0.1. With a count of 1 the counter stays 0 and only the
  // timer wraps.
  auto cycle = [dt](f32& timer, f32 period, s32& counter, s32 count) {
    timer += dt;
    if (timer >= period) {
      timer = 0;
      counter = counter + 1 >= count ? 0 : counter + 1;
    }
  };
  cycle(mCycleTimerSlow, mTargetCheckPeriod, mCycleSlow, 2);
  cycle(mCycleTimerScan, mScanPeriod, mCycleScan, 6);
  cycle(mCycleTimerFast, mFastPeriod, mCycleFast, 1);
  for (f32 M::* timer : kCountdowns) {
    f32& t = this->*timer;
    t = t > dt ? t - dt : 0.0f;
  }
  tickWeaponTimers();
  mLeaderButtonHold = mLeaderButtonHold > dt ? mLeaderButtonHold - dt : 0.0f;
  mbObjNearChanged = mbItemNearChanged = mbObjFarChanged = mbItemFarChanged = mbTarget2Changed = 0;
  mbEndFrame[0] = mbEndFrame[1] = 0;
  // Reads the flags left by the previous frame, so it has to stay above the line that clears them.
  if (mFrameFlagsA & 0x10) {
    const f32 wait = kPlayerParam.mIdleWait;
    mIdleTime = mIdleTime + dt >= wait ? wait : mIdleTime + dt;
  }
  if (mpTargetLost.get() && !mpTarget.get()) forgetTarget();
  if (statusFlags() & kStatusEvent) {
    // Set after the countdown, so the wait is renewed in full on each event frame and starts to
    // run down only once the event is over.
    mWaitTimer = mEventWait;
    mStartTimer2 = mEventWait2;
  }
  updateRefPoints(owner, 3);
  shieldRule(owner, leader);
  mFrameFlagsA = mFrameFlagsC = mFrameFlagsD = 0;
  if (leader && (leader->mStatus & kStatusStageHold)) {
    mbStayCoolOnArrive = mbArrivePending = mbStayEndOnArrive = 0;
  }
  // Stage section of the live progress number.
  const u32 progress = u32(progressNo());
  // Without a row for this progress number the index becomes kSectionNone, while the three section
  // modes keep their last values.
  mSectionIndex = s32(sParameter::findScenoIndex(progress));
  if (const sParameter::SCENO_INFO_STRUCT* row = sParameter::findScenoInfo(progress)) {
    mSectionA = s32(row->mAttackMode);
    mSectionB = s32(row->mKeepMode);
    mSectionC = s32(row->mBombMode);
  } else {
    mSectionIndex = s32(kSectionNone);
  }
  if (mSituation & 0x20) mSectionB = 2;
  rebuildThinkFlags(owner, leader);
}

void cPlIntelNpcThink::rebuildThinkFlags(uPlayer* owner, const uPlayer* leader) {
  // Only the low 14 bits survive from the last frame; everything above them is built anew from the
  // current state.
  u32 f = mThinkFlags & 0x3fff;
  s32 mode = getOrderMode();
  // The later line wins: with both situation bits set the mode is 1, and an NPC leader gives 1 in
  // any case.
  if (mSituation & 0x4) mode = 0;
  if (mSituation & 0x8) mode = 1;
  if (mbLeaderIsNpc) mode = 1;
  // The weapon rule: the special weapons (a loaded launcher among them) set
  // the fighting bits of mode 1 whatever the mode, and items 304 and 529
  // keep mode 1 from setting them.
  const cItem* held = owner->mItemManager.getSlot(cItemManager::kSelectEquip1);
  const u32 heldId = held ? held->Id : 0;
  bool blockMode1 = false, skipMode = false;
  // While mbStayCoolOnArrive is set the held item is ignored, so neither the special weapons nor
  // the two blocking items have an effect here.
  if (!mbStayCoolOnArrive && held) {
    const bool special = heldId == 300 || heldId == 301 || heldId == 302 || heldId == 303 || heldId == 308 ||
                         ((heldId == 289 || heldId == 309) && cItemManager::hasBullet(held));
    if (special) {
      f |= 0x3f800000u | (mbTargetAnyRange ? 0x400000u : 0u);
      skipMode = true;
    }
    blockMode1 = heldId == 304 || heldId == 529;
  }
  // A special weapon has already set its bits, so -1 leads past the mode cases. Holding item 300
  // in mode 0 therefore gives 0x3f800000 and not 0xc0000000.
  switch (skipMode ? -1 : mode) {
    case 0:
      f |= 0xc0000000u;
      break;
    case 2:
      f |= 0x2c100000u;
      break;
    case 1:
      if (!blockMode1) f |= 0x3f800000u | (mbTargetAnyRange ? 0x400000u : 0u);
      break;
    default:
      break;
  }
  // Section mode 2 passes both tests and gets the bits of the two lines together.
  if (mSectionB == 1 || mSectionB == 2) f |= 0x200000u;
  if (mSectionB == 2) f |= 0x2f82c000u;
  // The owner's seat and gun: locked to an object other than a fixed gun,
  // on the air boat's seat during its ride, at a vehicle's gun.
  const u32 state = owner->mState;
  if ((state & kStateObjectLock) && !(state & kStateFixedGun)) f |= 0xf820000u;
  const cNoxMainState* main = mainState();
  if ((state & kStateSeated) && stageNo() == 200 && main && main->checkGameFlag(16) && !main->checkGameFlag(12))
    f |= 0x20000000u;
  if (state & kStateRideGun) f |= 0x20000000u;
  if (owner->mPartnerRequestKind == 1) f |= 0xa800000u;
  if (npcowner::isStatus3Flagged(leader)) f |= 0x8000000u;
  if ((state & kStateSeated) || mbTargetAnyRange || (mpTargetCand2.get() && mpTargetCand2.get() == mpTarget.get()))
    f |= 0x4000u;
  if (mSituation & 0x400000) f |= 0x40000u;
  if (isExtraPlayer(owner)) f |= 0x2a0000u;
  // Stored before isStayOrderHeld is called, so that a read of mThinkFlags in there meets this
  // frame's bits. The second store adds the rest.
  mThinkFlags = f;
  if (isStayOrderHeld()) f |= 0x7800000u;
  if (leader && leader->isInactive()) f |= 0xa0000u;
  if (heldId == 304) f |= 0x10000u;
  if (mbLeaderIsNpc) f |= 0xc000000u;
  mThinkFlags = f;
}

// While the owner's order timer runs, the latched mode holds whatever the live progress says;
// after that the live word decides, or 0 when there is no game info.
s32 cPlIntelNpcThink::getOrderMode() const {
  const uPlayer* owner = getOwner();
  if (owner && orderTimer(owner) > 0.0f) return mOrderModeLatch;
  const cGameInfo::Progress* p = liveProgress();
  return p ? p->mPlayerWord : 0;
}
