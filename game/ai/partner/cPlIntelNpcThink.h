// The partner think: one per player control unit. Every frame that the
// player is driven by the computer (control kind 1) it reads the stage, the
// leader and its own memory, chooses a think state and a move goal, and
// fills the player's control state exactly as a pad would; the player then
// acts through its own action handlers.
//
// The object has four blocks, in this order: the tuning values (written by
// init, never changed after), the think memory (zeroed by every init), a
// tail that only the constructor clears, and the links to the owner, its
// control unit and its control state. Unit links are weak handles: a killed
// unit reads as null.
//
// Sources, by concern: cPlIntelNpcThink.cpp (class, init, entry and gates,
// pre-step), cPlIntelNpcThinkLeader.cpp (leader link, follow ranges, stay
// order, target change), cPlIntelNpcThinkMove.cpp (path query, move mode,
// steering output, end of think), cPlIntelNpcThinkState.cpp (state setter,
// state tests, decision), cPlIntelNpcThinkGoal.cpp (move-goal providers).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cActionButton;
class cPadEx;
class cUnit;
class uPawn;
class uPlayer;
class uPlIntel;
class uWpGunEmpRide;

// Tuning values with their defaults (init writes them again).
struct cPlIntelNpcThinkTuning {
  // Cycles, shield, start and event waits, keep range.
  f32 mTargetCheckPeriod = 1.0f;
  f32 mScanPeriod = 1.0f / 6.0f;
  f32 mFastPeriod = 0.1f;
  f32 mShieldRearm = 1.5f;
  f32 mShieldTime = 1.0f;
  f32 mStartWait = 1.0f;
  f32 mStartWait2 = 3.0f;
  f32 mEventWait = 2.0f;
  f32 mEventWait2 = 4.0f;
  f32 mKeepRange = 3000.0f;
  f32 mShieldRadius = 30.0f;
  // Leader bands (stay, enter) and the standard heights.
  f32 mHeightStay = 200.0f, mHeightEnter = 180.0f;
  f32 mFollowStay = 220.0f, mFollowEnter = 180.0f;
  f32 mFollowStayWide = 1600.0f, mFollowEnterWide = 180.0f;
  f32 mLeaderFarStay = 2000.0f, mLeaderFarEnter = 1800.0f;
  f32 mLeaderNearStay = 300.0f, mLeaderNearEnter = 200.0f;
  f32 mLeaderMidStay = 600.0f, mLeaderMidEnter = 500.0f;
  f32 mLeaderCloseStay = 180.0f, mLeaderCloseEnter = 65.0f;
  f32 mGuardStay = 700.0f, mGuardEnter = 600.0f;
  f32 mGuardStayWide = 1800.0f, mGuardEnterWide = 1700.0f;
  // Path query and its points.
  f32 mPathPeriod = 1.0f;
  f32 mPathRadius = 200.0f, mPathStep = 100.0f, mPathHeight = 100.0f;
  s32 mAwayTries = 10;
  f32 mSideAngle = 80.0f;
  f32 mCoverHeight = 180.0f;
  f32 mSpotDrop = 180.0f;
  // Move mode.
  f32 mGoalLineCheckPeriod = 1.0f;
  f32 mArriveRange = 50.0f;
  f32 mGoalNearStay = 400.0f, mGoalNearEnter = 300.0f;
  f32 mMinSteerDist = 10.0f;
  f32 mGoalLineRadius = 50.0f;
  // Steering output and end of think (angles in degrees).
  f32 mArriveStayFine = 50.0f, mArriveEnterFine = 10.0f;
  f32 mArriveStayWide = 100.0f, mArriveEnterWide = 30.0f;
  f32 mNearMoveStay = 250.0f, mNearMoveEnter = 50.0f;
  f32 mSteerWindowStay = 60.0f, mSteerWindowEnter = 4.0f;
  f32 mGoalYawWindowNarrow = 15.0f;
  f32 mTurnRoundAngle = 130.0f;
  f32 mBlockedShort = 0.5f, mBlockedLong = 1.0f, mBlockedMax = 3.0f;
  f32 mWiggleSpeed = 100.0f, mWiggleAmplitude = 100.0f;
  f32 mBackMax = 1.0f;
  f32 mStraightMax = 0.5f;
  f32 mStayCoolTime = 3.0f, mStayEndTime = 3.0f;
  f32 mBackOffRadius = 50.0f, mBackOffNear = 300.0f;
  f32 mNoLineMax = 1.5f, mAimWaitMax = 1.0f;
  // State tests.
  f32 mAggroDrop = 100.0f;
  f32 mHoldEndTime = 0.8f;
  f32 mTakeHoldRange = 1.0f;
  f32 mGuardWait = 1.0f, mGuardWaitAlarm = 3.0f;
  f32 mObstacleGiveUp = 5.0f, mObstacleHeight = 90.0f;
  // Providers.
  f32 mApproachDist = 80.0f, mApproachDist2 = 80.0f;
  f32 mLeaderMargin = 50.0f;
  f32 mCandRefreshPeriod = 0.5f;
  f32 mBurstFireTime = 5.0f, mBurstPauseTime = 1.0f;
  f32 mCoverWait = 3.0f, mCoverFireDelay = 1.0f, mCoverFirePause = 0.5f;
  f32 mEquipWait = 3.0f;
  f32 mFollowDist = 150.0f;
  f32 mFollowLookWait = 2.0f;
  f32 mNearItemRadius = 2200.0f;
  // The stage object's arrival radius (XZ).
  f32 mStageArriveRange = 100.0f;
  // How much nearer than the leader the owner must stand to an enemy to
  // take the enemy on itself.
  f32 mLeaveMarginNear = 150.0f;
  // Target searches, choice and ranges.
  f32 mFarHeight = 1000.0f;
  f32 mSideRadius = 200.0f;
  f32 mViewHalfAngle = 100.0f;  // degrees
  f32 mReachOuter = 1100.0f, mReachInner = 1000.0f;
  f32 mFrontBackMargin = 300.0f;
  f32 mScanKeepMargin = 2.0f;
  f32 mNearSearchRange = 300.0f;
  f32 mSwitchMargin = 30.0f;
  f32 mTargetHoldMax = 3.0f;
  f32 mWeaponStay = 2200.0f, mWeaponEnter = 2000.0f;
  f32 mWeaponStayAlt = 3000.0f, mWeaponEnterAlt = 2800.0f;
  f32 mNearOwnerStay = 150.0f, mNearOwnerEnter = 100.0f;
  f32 mOwnerBandAStay = 600.0f, mOwnerBandAEnter = 500.0f;
  f32 mOwnerBandBEnter = 200.0f;  // its stay radius is mNearSearchRange
  f32 mRefBand1000Stay = 1000.0f, mRefBand1000Enter = 700.0f;
  f32 mRefBand400Stay = 400.0f, mRefBand400Enter = 300.0f;
  f32 mRefBand5000Stay = 5000.0f, mRefBand5000Enter = 4800.0f;
  f32 mRefBand2500Stay = 2500.0f, mRefBand2500Enter = 2300.0f;
  f32 mRefBand200Stay = 200.0f, mRefBand200Enter = 150.0f;
  f32 mRefBand800Stay = 800.0f, mRefBand800Enter = 700.0f;
  f32 mLauncherStay = 600.0f, mLauncherEnter = 400.0f;
  f32 mOwnerFacingStay = 30.0f, mOwnerFacingEnter = 4.0f;    // degrees
  f32 mTargetFacingStay = 60.0f, mTargetFacingEnter = 30.0f;  // degrees
  f32 mItemReachOuter = 600.0f, mItemReachInner = 300.0f;
  // Weapon choice.
  f32 mSpotStay = 500.0f, mSpotEnter = 400.0f;
  s32 mWideSearchCount = 3;
  // Line of fire.
  f32 mLineCheckPeriod = 1.0f, mLineOnDelay = 0.2f, mLineOffDelay = 1.0f;
  // Weapon use: the timing sets (cool-down, pause after a burst, burst
  // length, aim settle), by number 1-4.
  f32 mTimingSets[4][4] = {{1.5f, 1.2f, 0.1f, 0.05f}, {0.8f, 0.8f, 0.2f, 0.05f}, {0.2f, 0.4f, 0.2f, 0.05f}, {}};
  f32 mSettleClass9 = 0.1f;
  f32 mOnlineErrorScale = 2.5f;
  f32 mAimGood = 0.8f, mAimMelee = 0.95f;
  f32 mAimFrontAngle = 90.0f;  // degrees
  f32 mPartHoldTime = 0.5f, mEnemyPauseTime = 1.0f;
  f32 mThrowPace = 0.5f, mThrowCooldownTime = 10.0f, mThrowHoldTime = 1.0f, mThrowOvershoot = 200.0f;
  f32 mAimDropDiv = -13.0f;
  s32 mThrowScore = 4000;
  f32 mThrowRange = 2000.0f, mThrowMin = 400.0f;
  // Orders and action buttons.
  f32 mCallDistance = 300.0f;
  f32 mButtonValueMin = 0.5f;
  f32 mButtonDistance = 30.0f, mBlockedTimeMin = 0.1f;
  f32 mOrderPointDist = 400.0f;
  f32 mOrderMoveWeight = 2.0f;
  ZeVector3 mIdleOffset[3] = {{-80, 0, 30}, {-100, 0, 80}, {-180, 0, 150}};
  ZeVector3 mGunRideOffset{0, 0, -100};
  // Action-state tests: the shooting point's offsets from the leader, the
  // cover's facing window and the leader's own item window (degrees).
  ZeVector3 mShootOffset{-80, 0, -50}, mShootOffsetCand{0, 0, -100};
  f32 mCoverAngle = 70.0f;
  f32 mLeaderItemAngle = 120.0f;
  // Item sharing and permissions.
  f32 mTidyWait = 2.0f;
  f32 mLeaderItemRadius = 120.0f;
  f32 mLeaderButtonTime = 1.0f;
  f32 mLeaveMarginFar = 300.0f;
  // Supplies: how long a new need keeps the supply search on, and the part
  // of a drop-table count that counts as wanted stock (the wide one with
  // think-flag bit 30).
  f32 mSupplyTime = 30.0f;
  f32 mSupplyRatio = 0.0f, mSupplyRatioWide = 1.0f;
  // Object and item scans.
  f32 mHandOverStay = 400.0f, mHandOverEnter = 350.0f;
  f32 mAtObjStay = 150.0f, mAtObjEnter = 100.0f;
  f32 mObstacleRadius = 200.0f;
  f32 mObjFarTimeMax = 3.0f, mItemFarTimeMax = 3.0f;
};

// The think memory: everything zeroed by init.
struct cPlIntelNpcThinkMemory {
  // ---- Units picked (weak handles, re-validated by every pre-step).
  cUnitRef<uPlayer> mpLeader;
  cUnitRef<uPawn> mpTarget, mpTarget2, mpLeaderThreat, mpTargetNear, mpTargetCand, mpTargetCand2;
  cUnitRef<uPawn> mpItemCand;
  cUnitRef<uPawn> mpLeaderContact;
  cUnitRef<uPawn> mpObjNear, mpItemNear, mpObjFar, mpItemFar;
  cUnitRef<uPawn> mpCoverUnit;
  cUnitRef<uPawn> mpScan5;
  cUnitRef<uPlayer> mpLeaderOld;
  cUnitRef<uPawn> mpTargetOld, mpTarget2Old, mpLeaderThreatOld, mpObjNearOld, mpItemNearOld, mpObjFarOld,
      mpItemFarOld, mpScan5Old;
  cUnitRef<uPawn> mpTargetLost;
  cUnitRef<uPawn> mpAimUnit;
  // The unit whose point the aim step last took, and whether that point
  // lies within 600 of the owner (500 to enter).
  cUnitRef<uPawn> mpPointTarget;
  u8 mbTargetOwnerWithin600 = 0;
  s32 mAimUnitIndex = 0;
  ZeVector3 mAimUnitPos{0, 0, 0};
  s32 mTargetLock = 0, mTargetMode = 0, mTargetParam = 0, mTargetReason = 0;
  s32 mNearSearchResult = 0;
  // ---- Target ranges (step 5).
  f32 mTargetTime = 0, mTargetHoldTime = 0, mTargetDist = 0;
  f32 mWeaponStayRadius = 0, mWeaponEnterRadius = 0, mWeaponStayHeight = 0, mWeaponEnterHeight = 0;
  // ---- Line of fire and aim point (steps 6 and 7).
  s32 mAimJoint = 0;
  ZeVector3 mAimOffset{0, 0, 0};
  u8 mbNoAimPart = 0, mbLineChecked = 0;
  ZeVector3 mThrowAimPos{0, 0, 0};
  ZeVector3 mTargetSpot{0, 0, 0};
  // ---- Flag words.
  u32 mFrameFlagsA = 0;
  u32 mThinkFlags = 0;
  u32 mFrameFlagsB = 0;
  u32 mSituation = 0;
  u32 mFrameFlagsC = 0;
  u32 mFrameFlagsD = 0;
  u8 mbLeaderIsNpc = 0;
  // ---- State and move goal.
  s32 mState = 0, mStateOld = 0;
  s32 mMoveGoalKind = 0;
  s32 mMoveGoalSub = 0;
  u8 mbMoveGoal = 0, mbMoveGoalOld = 0;
  u8 mbStayCoolOnArrive = 0, mbArrivePending = 0, mbStayEndOnArrive = 0;
  s32 mSectionA = 0, mSectionB = 0, mSectionC = 0;
  s32 mSectionIndex = 0;
  ZeVector3 mMoveGoalPos{0, 0, 0};
  f32 mMoveGoalYaw = 0;
  ZeVector3 mLeaderRefPos{0, 0, 0}, mOwnerRefPos{0, 0, 0};
  ZeVector3 mTargetPos{0, 0, 0};
  f32 mCycleTimerSlow = 0, mCycleTimerScan = 0, mCycleTimerFast = 0;
  s32 mCycleSlow = 0, mCycleScan = 0, mCycleFast = 0;
  u8 mbLineOfFire = 0, mbLineOfFireOld = 0, mbLineClear = 0;
  s32 mOrderModeLatch = 0;
  s32 mAimPart = 0;
  f32 mAimTimer = 0;
  // ---- Countdowns (the pre-step counts them down; see kCountdowns).
  f32 mWaitTimer = 0, mStartTimer2 = 0, mShieldTimer = 0, mStayOrderTimer = 0, mStayEndTimer = 0;
  f32 mTargetHoldTimer = 0, mCoverPauseTimer = 0, mCandTimer = 0, mThrowHold = 0, mLineCheckTimer = 0;
  f32 mScanHoldTimer = 0, mItemWaitTimer = 0, mSupplyTimer = 0, mOrderTimer = 0, mSpareTimer = 0;
  // ---- Per-frame bytes of the later steps.
  u8 mbAimFrame = 0, mbScanFrame[6] = {}, mbEndFrame[2] = {};
  // ---- Leader and follow ranges.
  f32 mLeaderDist = 0;
  f32 mFollowStayRadius = 0, mFollowEnterRadius = 0;
  f32 mGuardStayRadius = 0, mGuardEnterRadius = 0, mGuardStayHeight = 0, mGuardEnterHeight = 0;
  bool mbNearLeader = false, mbLeaderNear = false, mbLeaderMid = false, mbLeaderFar = false,
       mbLeaderClose = false;
  // ---- What a target change forgets.
  f32 mLineOfFireTimer = 0;
  u8 mbTargetChanged = 0;
  u8 mbOwnerNearSpot = 0, mbLeaderNearSpot = 0, mbExtraNearSpot = 0, mbTargetAnyRange = 0;
  u8 mbTargetReachable = 0, mbCand2Reachable = 0, mbItemCandReachable = 0;
  u8 mbTargetNearOwner = 0, mbTargetNearLeader = 0, mbTargetInWeaponRange = 0;
  u8 mbTargetWithin[8] = {};  // by the kWithin indices
  u8 mbTargetInGuard = 0, mbTargetFacesOwner = 0, mbTargetProviderRange = 0;
  u8 mbOwnerFacesTarget = 0;
  ZeVector3 mAimJointPos{0, 0, 0};
  // ---- Idle and the idle wait.
  f32 mIdleTime = 0;
  // ---- Path query and its points.
  ZeVector3 mQueryOrigin{0, 0, 0}, mQueryRef{0, 0, 0};
  ZeVector3 mNearPoint{0, 0, 0}, mNearPointFirst{0, 0, 0};
  u8 mbNearPointUsed = 0;
  f32 mSteerTimer2 = 0;
  s32 mPathState = 0;
  u8 mbPathFallback = 0;
  s32 mMoveMode = 0;
  // ---- Move mode and steering point.
  ZeVector3 mSteerGoalPos{0, 0, 0};
  f32 mSteerGoalYaw = 0;
  bool mbGoalNear = false;
  f32 mGoalLineTimer = 0;
  u8 mbGoalLineBlocked = 0;
  f32 mMoveTime = 0, mPathTime = 0;
  u8 mbPathLong = 0;
  u8 mbDirectMove = 0;
  ZeVector3 mSteerPoint{0, 0, 0};
  f32 mSteerDist = 0, mSteerYaw = 0, mSteerYawError = 0, mGoalYawError = 0;
  // ---- Steering output and end of think.
  s32 mMoveState = 0;
  bool mbAtMovePoint = false, mbNearMovePoint = false, mbGoalYawReached = false, mbFacingSteer = false;
  u8 mbArrived = 0, mbGoalDone = 0, mbArriveC = 0;
  f32 mArriveStay = 0, mArriveEnter = 0;
  // The owner's position at the last steering output: where the step the
  // partner made since then started.
  ZeVector3 mStepFromPos{0, 0, 0};
  f32 mBlockedTime = 0, mWigglePhase = 0, mWiggleAngle = 0;
  f32 mBackTime = 0, mStraightTime = 0;
  f32 mNoLineTime = 0, mAimWaitTime = 0;
  u8 mbNoLineRequest = 0, mbAimWaitRequest = 0, mbAimWritten = 0, mbHoldEndRequest = 0;
  // ---- State tests and providers.
  s32 mSpareWord[4] = {};
  f32 mFireCooldown = 0, mBurstTime = 0;
  f32 mStateTimer = 0;  // state 3's give-up timer
  s32 mFollowCount = 0;
  f32 mGuardWaitTime = 0, mGuardTimer = 0, mGuardLookTimer = 0;
  u8 mbGuardAlert = 0;
  ZeVector3 mFollowPoint{0, 0, 0};
  f32 mFollowYaw = 0;
  f32 mFollowLookTimer = 0;
  ZeVector3 mReleasePoint{0, 0, 0};
  ZeVector3 mSecondaryPoint{0, 0, 0};
  f32 mSecondaryYaw = 0;
  s32 mRequestItem = 0, mRequestItemOverride = 0;
  f32 mEquipWaitTimer = 0;
  u8 mbNeedSupply = 0;
  // The point the stage object asks the think to aim and act at.
  ZeVector3 mForcedAimPos{0, 0, 0};
  // ---- Weapon use.
  s32 mTimingSet = 0;
  f32 mAimError = 0;
  // The aim stick this frame's aim made (degrees, power 0..1): the end of the
  // think turns the owner's aim by it as a pad's stick would.
  f32 mAimStickDir = 0, mAimStickPow = 0;
  f32 mAimHoldTime = 0;
  f32 mThrowTimer = 0, mThrowCooldown = 0;
  f32 mEnemyPause = 0;
  u8 mbThrowReady = 0;
  // The throw target's group: found, member count, weight.
  u8 mbThrowGroupFound = 0;
  u32 mThrowGroupCount = 0;
  s32 mThrowGroupScore = 0;
  // ---- Orders: bit 0 forces order mode 1, bit 1 mode 0 (the stage
  // behaviour object writes them).
  u32 mOrderFlags = 0;
  // ---- Item sharing: the tidy-up's wait, and the count-down that keeps
  // the leader's button use in force.
  f32 mTidyTime = 0;
  f32 mLeaderButtonHold = 0;
  // ---- Scans: the range flags, times and change flags of the kept units.
  u8 mbObjNearInGuard = 0, mbObjNearChanged = 0;
  f32 mObjNearTime = 0;
  u8 mbItemNearChanged = 0;
  u8 mbObjFarInGuard = 0, mbObjFarNearLeader = 0, mbAtObjFar = 0, mbObjFarChanged = 0;
  f32 mObjFarTime = 0;
  u8 mbItemFarInGuard = 0, mbItemFarNearLeader = 0, mbItemFarChanged = 0;
  f32 mItemFarTime = 0;
  u8 mbTarget2InGuard = 0, mbTarget2Changed = 0;
  f32 mTarget2Time = 0;
  // How many manager searches the scans ran (a frame runs at most one).
  u32 mScanSearchCount = 0;
  // ---- Action states: the step-aside hold, the throw line and its
  // debounce, the shooting point's range flag, the stand-and-shoot cycle,
  // the time in cover and the button id the button enemy offers (256 none).
  u8 mbStepAsideHold = 0;
  u8 mbThrowLineClear = 0;
  f32 mThrowLineTimer = 0;
  bool mbGoalPointNearLeader = false;
  f32 mBurstCycleTime = 0;
  u8 mbBurstPause = 0;
  f32 mCoverTime = 0;
  s32 mButtonId = 256;
};

// The player parameter block's values that the partner reads.
struct cPlIntelNpcPlayerParam {
  f32 mApproachRadius = 50.0f;
  f32 mIdleWait = 3.0f;
  f32 mStepDist = 100.0f;
  f32 mEyeHeight = 150.0f;
  f32 mThrowSafety = 400.0f;
  // The facing window of the action buttons (degrees).
  f32 mButtonAngle = 45.0f;
  // The aim's fastest turn, yaw and pitch (degrees per second).
  f32 mAimSpeedYaw = 180.0f, mAimSpeedPitch = 120.0f;
  f32 mFlank = 150.0f;
  f32 mStage107Radius = 300.0f;
};
inline constexpr cPlIntelNpcPlayerParam kPlayerParam{};

class cPlIntelNpcThink : public ZeObject, public cPlIntelNpcThinkTuning, public cPlIntelNpcThinkMemory {
  ZE_DTI_DECLARE(cPlIntelNpcThink)
public:
  // The think memory's countdowns, in the order the pre-step counts them.
  static constexpr u32 kCountdownNum = 15;
  static f32 cPlIntelNpcThinkMemory::* const kCountdowns[kCountdownNum];
  // Think-flag bits other code reads.
  static constexpr u32 kFlagRequestBusy = 0x20000, kFlagTutorialGate = 0x20000000;
  static constexpr u32 kPartnerRecordBytes = 24;
  // The stage numbers without partner.
  static bool isIdleStage(s32 stage);
  // The live progress's stage number (0 without game information).
  static s32 liveStageNo();

  cPlIntelNpcThink();

  // Prepares the think for the owner, its control unit and that unit's
  // control state (all may be null).
  virtual void init(uPlayer* owner, uPlIntel* intel, cPadEx* pad);
  // One frame: the gates, the pre-step and the thirteen steps.
  virtual void think();
  // Player actions that move the partner on their own call this: the path
  // query restarts and a line test must pass before it walks straight.
  void resetMoveState();

  // The item search's pick-up filter: whether the player (whose think
  // this is) may pick up the item unit of the holder (cPlIntelNpcThinkItems.cpp).
  virtual bool canOwnerTake(uPlayer* player, cUnit* holder) const;
  // Busy with a request: its busy byte, or the request-busy think flag.
  bool isBusy() const { return mbBusy != 0 || (mThinkFlags & kFlagRequestBusy) != 0; }
  // The two unit queries the player forwards: no to the first, yes to the second.
  virtual bool askUnitA(cUnit*) const { return false; }
  virtual bool askUnitB(cUnit*) const { return true; }
  virtual void notifyUnit(cUnit* unit) { mpNotifiedUnit = unit; }
  // The leader's order (its emotion 0-2, after the signal delay): the
  // order mode of the game information and the partner's behaviour.
  virtual void receiveSignal(s32 signal) {
    mLastSignal = signal;
    ++mSignalCount;
    setOrderMode(signal);
  }
  // Order modes: 0 stay, 1 go ahead, 2 follow; any other changes nothing.
  void setOrderMode(s32 mode);
  // The point 400 ahead of the leader (at least twice its approach radius
  // away), grounded, as the owner's move target.
  void prepareOrderPoint();

  // ---- Action buttons (cPlIntelNpcThinkOrder.cpp).
  // Whether the partner, standing at the button the player's poll found,
  // presses it: by the button's class (its kind number), its sub-class (its
  // mode), the action it starts (its button kind) and its value, against
  // the permission bits the providers raised this frame.
  bool mayPressButton(uPlayer* player, const cActionButton* button);
  // The facing check of the buttons: the point 10 beyond the steering point
  // lies within the button angle of the owner's yaw, and the position `a`
  // (and `b`, when given) is at that point, or the owner has been blocked
  // long enough; with `withBlocked` both positions and the blocked time
  // must hold together.
  bool passesButtonFacing(const ZeVector3& a, const ZeVector3* b = nullptr, bool withBlocked = false) const;
  // The leader's first down timer; 0 without a leader.
  f32 getLeaderDownTime() const;
  // The unit needs healing: life at most a quarter of its maximum and above
  // 1, or exactly 1, unless it refuses; with think-flag bit 31 below half.
  bool needsHealing(const uPlayer* unit) const;
  // The leader's life is 1 and its critical timer is below the threshold
  // (1.0 with think-flag bit 31, else 2.0) or its state has bit 0.
  bool isLeaderCritical() const;

  // ---- Steps (public so that each can be driven on its own).
  void preThink();
  void linkLeader();      // step 1
  void updateFollowRanges();  // step 2
  void checkTargetChange();   // step 4
  void decideState();     // step 10
  void updateSteering();  // step 11
  void steer();           // step 12
  void endThink();        // step 13
  void forgetTarget();

  // ---- Targets (cPlIntelNpcThinkTarget.cpp).
  // Indices of mbTargetWithin.
  enum : u32 {
    kWithin200,
    kWithin400,
    kWithin800,
    kWithin1000,
    kWithin2500,
    kWithin5000,
    kOwnerWithin300,
  };
  // A kind list row: 16-bit kind number and variant (0xff any).
  struct KindRow {
    u32 mKind;
    u32 mVariant;
  };
  // The placed objects the partner works on: the object scan's kinds, which
  // its aim ray also counts as a target.
  static constexpr KindRow kWorkKinds[] = {{0xf802, 0}, {0xf802, 5}, {0xf802, 6}, {0xf802, 2}, {0xf802, 3},
                                           {0xf802, 9}, {0xf803, 0}, {0xf803, 1}, {0xf803, 2}};
  // The kind number (bits 8-23 of the class id word); 0 for no unit.
  static u32 kindNumberOf(const cUnit* unit);
  // The id of the player's current equip; 0 for none.
  static u32 equipIdOf(uPlayer* player);
  void chooseTarget();        // step 3
  void updateTargetRanges();  // step 5
  // The stage's range factor: its row's second factor with think-flag bit
  // 25, else its first; 1 without a row.
  f32 rangeFactor() const;
  uPawn* findEnemy(u32 flags, const ZeVector3& origin, f32 radius, f32 height, f32 yaw, f32 halfAngle,
                   f32* outDist, cUnit* requester, cUnit* exclude, const KindRow* kinds, s32 kindNum,
                   s32* outCount = nullptr);
  void setTarget(uPawn* unit, s32 lock, s32 mode, s32 param, s32 reason);
  static bool isNeverTargetKind(const cUnit* unit);
  static bool isTargetable(cUnit* unit);
  bool isSoftTargetMode() const;
  bool isLeaderDowned() const;
  uPawn* searchBoss();
  uPawn* searchSupply();
  void spotEnemies();
  uPawn* searchAroundLeader(f32* outDist, s32* outReason);
  uPawn* searchAroundOwner(f32* outDist, s32* outReason);
  uPawn* searchSoldier();
  uPawn* searchCandidate2();
  void updateTargetReach();
  void updateCandReach();
  void updateItemReach();
  // The owner's line to an enemy or placed object (its aim joint, else its
  // position) meets the stage or the placed objects.
  bool isTargetLineBlocked(uPawn* unit) const;

  // ---- Line of fire and aim point (cPlIntelNpcThinkAim.cpp).
  void updateLineOfFire();  // step 6
  void updateAimPoint(s32 selector, const ZeVector3& point, uPawn* unit);  // step 7
  void resetAimRecord(uPawn* unit);
  ZeVector3 computeAimPoint() const;
  // The object test raises both ends by `objectRaise`.
  bool isLineBlocked(const ZeVector3& from, const ZeVector3& to, f32 objectRaise = 0.0f) const;
  bool findAimJoint();
  bool isTargetButtonOffered() const;
  bool isAimOnPart() const;

  // ---- Leader and stay order.
  bool isStayOrderHeld() const;
  // ---- Path query and points.
  bool queryNearPoint(const ZeVector3& goal, ZeVector3& out);
  bool queryAwayPoint(const ZeVector3& goal, ZeVector3& out);
  bool checkNearPath(ZeVector3& point, f32& outYaw, ZeVector3& outPoint, f32& outDist);
  bool followPath(ZeVector3& goal, f32& outYaw, ZeVector3& outPoint, f32& outDist);
  bool isFallbackMove() const { return mMoveMode >= 6 && mMoveMode <= 8; }
  bool isLeaderIdle();
  // ---- Move-goal points and small queries (cPlIntelNpcThinkPoints.cpp).
  // A point at `dist` from the target point for shooting past it: straight
  // toward the owner when `probe` and that line is free (true), else at one
  // side of the owner's line to the target (80 degrees off), the first side
  // by the owner's facing (rule 0) or the leader's side (rule 1), taken when
  // its line is free. `outAngles` = (dist, yaw owner to target, height).
  bool findSidePoint(ZeVector3& out, ZeVector3& outAngles, const ZeVector3& target, f32 dist, bool probe,
                     s32 sideRule);
  // The stay spot of the unit's newest target-area slot: `out` kept when it
  // lies inside (true), else the spot's centre (false); then grounded.
  bool getStaySpotPoint(const uPawn* unit, ZeVector3& out) const;
  bool getStayGroundPos(ZeVector3& out) const;
  void gotoStaySpot();
  bool getStayPose(ZeVector3& outPos, f32& outYaw) const;
  bool isInStaySpot(const uPawn* unit) const;
  bool isInStaySpotOrNear(const uPawn* unit, const uPawn* origin, f32 radius) const;
  // The cover position of a crouch or wall spot, raised; false for others.
  bool getCoverPoint(ZeVector3& out, const uPawn* object) const;
  void updateRefPoints(const uPawn* unit, s32 joint);
  // The point lies ahead on the way to `other` (within 45 degrees, nearer).
  bool isOnPathTo(const ZeVector3& point, const ZeVector3& other) const;
  bool isLeaderInDanger() const;
  bool isAimRayOnTarget() const;
  bool isForcedAimActive(bool withPoint) const;
  bool isStateWaiting(bool flag) const;
  static bool isStageStateRange(s32 state) { return state >= 16 && state <= 21; }
  // The blocked time has reached 0.1, 0.5, 1.0 or 3.0 (n = 0-3).
  bool isBlockedFor(s32 n) const;
  f32 getCriticalThreshold() const { return (mThinkFlags & 0x80000000u) ? 1.0f : 2.0f; }
  bool getPickupFlag() const { return mbNeedSupply != 0; }
  void setMoveGoalSub(s32 sub) { mMoveGoalSub = sub; }
  void setArrived(u8 value);
  void setSecondaryPoint(const ZeVector3& point, f32 value) {
    mSecondaryPoint = point;
    mSecondaryYaw = value;
  }
  void restartScan();
  bool hasPendingCandidate() const;
  s32 getOrderMode() const;
  // ---- States.
  bool isNewState(s32 state) const;
  bool setState(s32 state, bool restart);
  bool tryStayOrder();
  bool tryLeaveHold();
  bool tryFollowFar();
  bool tryGuard();
  bool tryObstacle();  // 3
  // 9: the leader asked (through its ring) for an item the partner carries
  // and may hand over; with `reach` the leader must be within reach too.
  bool tryGiveRequested(bool reach);
  // The item the leader asked for into mRequestItem: true when the partner
  // carries it, the item table lets it pass and the leader may take it.
  bool readRequestedItem(bool reach);
  // 21: the riding gun the leader asked the partner to man; with `aimed`
  // the target must lie within the gun's turn.
  bool tryManGun(bool aimed);
  bool tryState(s32 state);  // the chain's dispatcher
  // ---- Action-state tests (cPlIntelNpcThinkOrder.cpp): each answers
  // whether it entered its state this frame.
  bool tryStepAside(s32 mode);  // 13
  bool tryButtonEnemy();        // 16
  bool tryCloseIn();            // 17
  bool tryThrow();              // 18
  bool tryShootFromPoint();     // 19
  bool tryStandAndShoot();      // 20
  bool tryCover();              // 23
  bool tryWorkObject();         // 24
  bool tryCollectItem();        // 25
  bool tryRequestKind3();       // 26
  bool throwGoal(ZeVector3& outPos, f32& outYaw);
  bool shootPoint(ZeVector3& outPos, f32& outYaw);
  // The enemy offering the owner an action button (kept by the scan margin).
  uPawn* searchButtonEnemy(uPawn* kept);
  // The leader's aim line meets the owner's body: the nearest point on it.
  bool leaderAimMeetsOwner(ZeVector3& hit) const;
  bool mayActFreely() const;
  void startArrival(s32 flag);
  void cancelArrival();
  void afterState();
  void clearArrival();
  // ---- Goals.
  void runProvider();
  void goalAt(const ZeVector3& point, f32 yaw, bool adjust, ZeVector3& outPos, f32& outYaw);
  void goalNear(const ZeVector3& point, f32 distance, f32 yaw, bool adjust, ZeVector3& outPos, f32& outYaw);
  void goalOffset(const ZeVector3& base, const ZeVector3& angles, const ZeVector3& offset, f32 yaw, bool adjust,
                  ZeVector3& outPos, f32& outYaw);
  void adjustForStayOrder(ZeVector3& point);
  void setMoveGoal(const ZeVector3& pos, f32 yaw, s32 kind);
  void requestWeapon(bool thirteenAsEleven, bool onlyOffSlot10, s32 purpose = 7);
  // The equip request of the shooting states: the purpose-6 weapon, then a
  // wait before the next request once it is in hand.
  void requestBestWeapon();
  // Aims at the point (the throw point with use type 3) and uses the weapon.
  void aimAndUse(s32 type, const ZeVector3& point, uPawn* unit);
  void coverGoal();
  void fireFromCover();
  void manGun();  // state 21's provider
  // The owner's request target when it is a riding gun; null otherwise.
  static const uWpGunEmpRide* requestedRideGun(const uPlayer* owner);
  void approachGoal(const uPawn* unit);
  void shootFromPoint();
  void standAndShoot();
  // The slot the partner should hold for a purpose, kNoSlot for none.
  static constexpr u32 kNoSlot = 13;
  // (cPlIntelNpcThinkWeapon.cpp) Purposes 1-8: 6 asks whether any weapon
  // is at hand, 7 is the providers', 5 throwing, 8 forced; `count` is the
  // caller's enemy count for the wide search.
  s32 chooseWeaponSlot(s32 purpose, uPawn* target = nullptr, s32 count = 0);
  // Fire with the held gun (30 and 110) while it has bullets, else reload
  // it when it can be (31).
  void pullTrigger();
  // Reload the held gun, or switch to the reloadable slot.
  void reloadOrSwitch();
  // Ask the control state for the slot (32, 33); false when refused: from
  // slot 10 (with `check`, until the goal is done), to none, to the current
  // slot, or to a slot that holds no live entry (11, the empty hand, goes).
  bool requestEquip(s32 slot, bool check);
  // Loads the launcher with the round the target's enemy row prefers;
  // true when it holds that round already or a load started.
  bool loadAmmoForTarget();
  // Turns the owner's aim toward the point through the control state's aim
  // pair; answers the aim error of the frame (0 on target, 1 a full step).
  f32 aimAt(const ZeVector3& point);
  // Weapon use by type: 0 fire, 1 and 2 melee, 3 throw, 4 quick attack.
  enum : s32 { kUseFire, kUseMelee, kUseMelee2, kUseThrow, kUseQuick };
  void useWeapon(s32 type);
  // The fire class of the held equip for a use type, -1 for no use.
  s32 fireClassOf(s32 type, u32 equipId) const;
  // The timing set (1-4) this frame's shot takes.
  s32 chooseTimingSet() const;
  void updateThrowTarget();
  // The weapon use's own timers (the pre-step runs it every frame).
  void tickWeaponTimers();
  // The best usable entry of the ids in list order, kNoSlot for none.
  s32 pickFromList(const u32* ids, s32 num, uPawn* target, bool anyState) const;
  void followGoal();
  void formationGoal5();
  void formationGoal11();

  // ---- Item sharing and permissions (cPlIntelNpcThinkItems.cpp).
  static constexpr u32 kAmmoFirst = 513, kAmmoNum = 4;
  // The owner's slot of ammunition to hand the leader, kNoSlot for none.
  s32 findAmmoForLeader() const;
  // The leader's hand-over actions: after a hand-over of the id, and when
  // the leader asked for it.
  void updateAmmoState(u32 id);
  void onAmmoAsked(u32 id);
  // 0 normal, 1 asked, 2 do not give; 2 for other ids and without a leader.
  s32 getAmmoState(u32 id) const;
  // Moves one inventory item onto another that takes it, one move per wait
  // unless forced; false when the rings forbid it now.
  bool tidyInventory(bool force);
  // The player's prompt permissions. The four the button presses ask are
  // virtual so that a test can answer them case by case.
  bool allowsButton(uPlayer* player, const cActionButton* button) const;
  // The button sub-class (`cActionButton::mMode`) that asks for the verdict.
  static constexpr s32 kSubClassVerdict = 4;
  // The hand-over verdict of a sub-class-4 button for the player: 1 press
  // (and let go of the arrival requests), -1 refuse, 0 no verdict (other
  // sub-classes too).
  virtual s32 buttonVerdict(uPlayer* player, const cActionButton* button) const;
  bool allowsButtonUnit(uPlayer* player) const;
  // The special actions the partner may always start.
  virtual bool allowsSpecialAction(s32 code) const;
  // Whether the partner leaves the enemy to the leader.
  virtual bool isLeftToLeader(uPawn* enemy);
  bool canUseRingWithLeader() const;
  // The item is the leader's: its pick-up prompt, or (near) the leader within reach.
  bool isLeadersItem(cUnit* item, bool near) const;
  bool mayFetchItem(cUnit* unit) const;
  // The player may take what the holder holds.
  virtual bool mayLeaderTake(uPlayer* player, cUnit* holder) const;
  bool isTargetEngaged() const { return mpTarget.get() && mbTargetInGuard && mbLineOfFire; }
  bool hasLineOnTarget() const { return mpTarget.get() && mbLineOfFire; }
  bool holdsLauncher() const;
  // Step 8 (the same file): mbNeedSupply and its timer.
  void checkSupply();

  // ---- Object and item scans (cPlIntelNpcThinkScan.cpp).
  // The search origin's owner: the owner with think-flag bit 26, else the leader.
  const ZeVector3& scanOrigin() const;
  void scanSlot0();
  void scanSlot1();
  void scanSlot2();
  void scanSlot3();
  void scanSlot5();
  // Step 9: the leader's hand-over request, the far slots and their flags.
  void updateObjectsAndItems();
  void updateObjFarFlags();
  void updateItemFarFlags();
  void updateTarget2Flags();
  void updateObjNearFlags();

  // ---- Owner and leader queries (the player fields these read).
  uPlayer* getOwner() const { return mpOwner.get(); }
  static ZeVector3 posOf(const uPawn* unit);
  static f32 yawOf(const uPawn* unit);
  // Yaw from a to b; coincident (or non-finite) points give 0.
  static f32 yawFromTo(const ZeVector3& a, const ZeVector3& b);
  static ZeVector3 anglesOf(const uPawn* unit);
  f32 frameTime() const;  // the owner's frame time (frame length times its time factor)
  static f32 frameSec();  // the frame length

  // ---- Tail: cleared by the constructor only.
  u8 mbTailSet = 0;
  s32 mAmmoHandState[4] = {};
  // The 24-byte partner record of the player's slot (read by no step).
  u8 mPartnerSettings[kPartnerRecordBytes] = {};

  // ---- Links.
  cUnitRef<uPlayer> mpOwner;
  uPlIntel* mpPlIntel = nullptr;
  cPadEx* mpPadEx = nullptr;
  u32 mLinkWord[4] = {};

  // ---- What the player and its actions leave with the think.
  cUnitHandle mpNotifiedUnit;
  cUnitHandle mpTargetUnit;  // the head looks at it
  u8 mbAreaBound = 0;        // the traversal buttons keep it inside its attach area
  u8 mbWait = 0;             // holds back answers to prompts
  u8 mbBusy = 0;
  s32 mRequestWord = 0;  // 2 while it works on a fetch
  cUnitHandle mpFetchTarget;
  s32 mLastSignal = -1;
  u32 mSignalCount = 0;

private:
  bool isStayOrderHeld(const uPlayer* owner) const;
  bool passesGates();
  void rebuildThinkFlags(uPlayer* owner, const uPlayer* leader);
  void shieldRule(uPlayer* owner, uPlayer* leader);
};
