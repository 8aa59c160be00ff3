// The partner think: init and its gates, the pre-step's sections, cycles,
// keep ranges and think flags, the leader bands, the move mode and the path
// step around a wall, the steering output, the state setter and the
// decision chain, the follow and idle goals, a partner that follows a
// walking leader past a wall, turns that go past the wanted yaw on a long
// frame, a taken slot that follows its leader at every frame length, steps
// that go over the move point on a long frame, and a partner that arrives
// beside a standing leader at every frame length.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/ai/partner/PartnerSandbox.h"

namespace partnerthinktest {

using namespace partnersandbox;
using PartnerThink = partnersandbox::PartnerSandbox;

// ---- Init and gates

TEST_F(PartnerThink, InitZeroesTheMemoryAndKeepsTheTail) {
  mThink->mState = 12;
  mThink->mpTarget = mP[3];
  mThink->mThinkFlags = 0xffffffff;
  mThink->mAmmoHandState[2] = 7;
  mThink->mKeepRange = 1;
  mThink->init(mPartner, mIntel, mPad);
  EXPECT_EQ(mThink->mState, 0);
  EXPECT_EQ(mThink->mpTarget.get(), nullptr);
  EXPECT_EQ(mThink->mThinkFlags, 0u);
  EXPECT_EQ(mThink->mAmmoHandState[2], 7) << "the tail survives init";
  EXPECT_EQ(mThink->mbTailSet, 1);
  EXPECT_FLOAT_EQ(mThink->mKeepRange, 3000.0f);
  EXPECT_FLOAT_EQ(mThink->mTargetCheckPeriod, 1.0f);
  EXPECT_FLOAT_EQ(mThink->mScanPeriod, 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(mThink->mFastPeriod, 0.1f);
  EXPECT_FLOAT_EQ(mThink->mShieldRearm, 1.5f);
  EXPECT_FLOAT_EQ(mThink->mShieldTime, 1.0f);
  EXPECT_FLOAT_EQ(mThink->mEventWait, 2.0f);
  EXPECT_FLOAT_EQ(mThink->mEventWait2, 4.0f);
  EXPECT_FLOAT_EQ(mThink->mWaitTimer, 1.0f);
  EXPECT_FLOAT_EQ(mThink->mStartTimer2, 3.0f);
  EXPECT_EQ(mThink->mAimPart, -1);
  EXPECT_EQ(mThink->mMoveGoalPos, mPartner->mPos) << "the goal starts at the owner";
  EXPECT_EQ(mThink->mSteerGoalPos, mPartner->mPos);
}

TEST_F(PartnerThink, GatesAsOneTable) {
  cNoxMainState* main = const_cast<cNoxMainState*>(cNoxMainState::get());
  ASSERT_NE(main, nullptr);
  const struct Case {
    const char* name;
    s32 stage;
    u32 stop, status, owner;
    f32 wait;
    bool padStop;
    bool preStep, neutral;
  } cases[] = {
      {"open", 100, 0, 0, 0, 0, false, true, false},
      {"stage 650", 650, 0, 0, 0, 0, false, false, false},
      {"stage 803", 803, 0, 0, 0, 0, false, false, false},
      {"stage 601", 601, 0, 0, 0, 0, false, false, false},
      {"stop 0x800000", 100, 0x800000, 0, 0, 0, false, true, true},
      {"status 0x8000000", 100, 0, 0x8000000, 0, 0, false, true, true},
      {"wait", 100, 0, 0, 0, 0.5f, false, true, true},
      {"pad stop", 100, 0, 0, 0, 0, true, true, true},
      {"owner stopped", 100, 0, 0, 0x1, 0, false, true, false},
      {"owner dead", 100, 0, 0, 0x2, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setStage(c.stage, 1100);
    main->setStopFlagWord(c.stop, cNoxMainState::kStopSys);
    main->updateStopAndScriptFlags();
    main->clearStatusFlag(0xffffffff);
    main->setStatusFlag(c.status);
    mPartner->mStatus = c.owner;
    mPad->mbPadStop = c.padStop;
    mThink->mWaitTimer = c.wait + kDelta;  // one frame's countdown first
    mThink->mState = 3;
    mThink->mStateOld = 0;
    mThink->mpLeader = nullptr;
    mPad->setRequest(40, true);
    mThink->think();
    EXPECT_EQ(mThink->mStateOld, c.preStep ? 3 : 0);
    if (!c.preStep) { EXPECT_FLOAT_EQ(mThink->mWaitTimer, c.wait + kDelta) << "timers untouched"; }
    // The pre-step's new control frame clears the bank; neutral clears it too.
    EXPECT_EQ(mPad->isRequest(40), !c.preStep);
    if (c.neutral) { EXPECT_FALSE(mPad->isRequest(2) || mPad->isRequest(5)); }
    EXPECT_EQ(mThink->mpLeader.get() != nullptr, c.preStep && !c.neutral && !c.owner) << "steps ran";
    mPad->setRequest(40, false);
  }
  main->setStopFlagWord(0, cNoxMainState::kStopSys);
  main->updateStopAndScriptFlags();
  main->clearStatusFlag(0xffffffff);
  mPad->mbPadStop = false;
  mPartner->mStatus = 0;
}

TEST_F(PartnerThink, EventStatusHoldsTheWaits) {
  cNoxMainState* main = const_cast<cNoxMainState*>(cNoxMainState::get());
  main->setStatusFlag(0x10000000);
  mThink->mWaitTimer = 0;
  mThink->think();
  EXPECT_FLOAT_EQ(mThink->mWaitTimer, 2.0f);
  EXPECT_FLOAT_EQ(mThink->mStartTimer2, 4.0f);
  main->clearStatusFlag(0x10000000);
}

// ---- Pre-step

TEST_F(PartnerThink, StageSectionsByProgress) {
  const struct {
    s32 progress;
    s32 index, a, b, c;
  } cases[] = {{0, 0, 0, 0, 1},        {1000, 0, 0, 0, 1},   {1100, 1, 1, 1, 0},  {1119, 1, 1, 1, 0},
               {1160, 3, 0, 1, 0},     {2429, 36, 0, 2, 0},  {65534, 118, 0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    setStage(100, c.progress);
    mThink->preThink();
    EXPECT_EQ(mThink->mSectionIndex, c.index);
    EXPECT_EQ(mThink->mSectionA, c.a);
    EXPECT_EQ(mThink->mSectionB, c.b);
    EXPECT_EQ(mThink->mSectionC, c.c);
  }
  setStage(100, 65535);
  mThink->preThink();
  EXPECT_EQ(mThink->mSectionIndex, 120) << "no row: the values stay";
  EXPECT_EQ(mThink->mSectionB, 1);
  mThink->mSituation = 0x20;
  mThink->preThink();
  EXPECT_EQ(mThink->mSectionB, 2);
}

TEST_F(PartnerThink, CyclesStepWithTheirPeriods) {
  mFps->mDeltaSec = 0.05f;
  mThink->mCycleScan = 0;
  s32 slowSteps = 0, scanSteps = 0, lastSlow = 0, lastScan = 0;
  for (s32 i = 0; i < 40; ++i) {  // 2.0 s
    mThink->preThink();
    slowSteps += mThink->mCycleSlow != lastSlow;
    scanSteps += mThink->mCycleScan != lastScan;
    lastSlow = mThink->mCycleSlow;
    lastScan = mThink->mCycleScan;
  }
  EXPECT_EQ(slowSteps, 2) << "one step per 1.0 s";
  EXPECT_EQ(scanSteps, 10) << "a step on the frame the timer reaches 1/6 s, from 0 again";
  EXPECT_EQ(mThink->mCycleSlow, 0);
  EXPECT_EQ(mThink->mCycleFast, 0);
}

TEST_F(PartnerThink, KeepRangesByTheStageScale) {
  const struct {
    s32 stage;
    f32 distance;
    bool nearKept, farKept;
  } cases[] = {{100, 2900, true, true},   {100, 3100, false, true}, {100, 6100, false, false},
               {103, 8900, true, true},   {103, 9100, false, true}, {999, 3100, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage * 100000 + s32(c.distance));
    setStage(c.stage, 1100);
    mThink->mpLeader = mLeader;
    place(mP[3], mLeader->mPos + ZeVector3(0, 0, c.distance), 0);
    // Kept units of the scans (an item must be a managed item: objects here).
    mThink->mpObjNear = mP[3];
    mThink->mpObjFar = mP[3];
    mThink->preThink();
    EXPECT_EQ(mThink->mpObjNear.get() != nullptr, c.nearKept);
    EXPECT_EQ(mThink->mpObjFar.get() != nullptr, c.farKept);
  }
}

TEST_F(PartnerThink, ThinkFlagsAsOneTable) {
  const struct {
    const char* name;
    s32 progress;
    u32 situation, ownerState, keep;  // the owner's state word: its seat and gun bits
    u8 leaderIsNpc;
    u32 expect;
  } cases[] = {
      {"low bits kept, mode 0", 1000, 0, 0, 0x3fff | 0x80000, 0, 0xc0000000u | 0x3fff},
      {"mode 1 by the situation", 1000, 0x8, 0, 0, 0, 0x3f800000u},
      {"mode 0 by the situation", 1000, 0x4, 0, 0, 0, 0xc0000000u},
      {"section B 1", 1100, 0x4, 0, 0, 0, 0xc0000000u | 0x200000},
      {"section B 2", 2429, 0x4, 0, 0, 0, 0xc0000000u | 0x200000 | 0x2f82c000},
      {"locked to an object", 1000, 0x4, 0x4000, 0, 0, 0xc0000000u | 0xf820000},
      {"at a fixed gun", 1000, 0x4, 0x4080, 0, 0, 0xc0000000u},
      {"at a vehicle's gun", 1000, 0x4, 0x4040, 0, 0, 0xc0000000u | 0xf820000 | 0x20000000},
      {"seated", 1000, 0x4, 0x10, 0, 0, 0xc0000000u | 0x4000},
      {"situation 22", 1000, 0x400004, 0, 0, 0, 0xc0000000u | 0x40000},
      {"leader is npc", 1000, 0, 0, 0, 1, 0x3f800000u | 0xc000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setStage(100, c.progress);
    mThink->mThinkFlags = c.keep;
    mThink->mSituation = c.situation;
    mThink->mbLeaderIsNpc = c.leaderIsNpc;
    mPartner->mState = c.ownerState;
    mThink->preThink();
    EXPECT_EQ(mThink->mThinkFlags, c.expect) << std::hex << mThink->mThinkFlags;
  }
  // The air boat's seat during its ride: stage 200 with game flag 16 and
  // without 12.
  mThink->mbLeaderIsNpc = 0;
  cNoxMainState* main = const_cast<cNoxMainState*>(cNoxMainState::get());
  ASSERT_NE(main, nullptr);
  setStage(200, 1000);
  main->setGameFlag(16);
  mThink->mThinkFlags = 0;
  mThink->mSituation = 0x4;
  mPartner->mState = 0x10;
  mThink->preThink();
  EXPECT_EQ(mThink->mThinkFlags, 0xc0000000u | 0x20000000 | 0x4000) << std::hex << mThink->mThinkFlags;
  main->clearGameFlag(16);
  // The same bits of the status word (a weapon change, a stage object's
  // hold, lying on the ground) add none of these.
  mPartner->mState = 0;
  setStage(100, 1000);
  for (const u32 status : {0x4000u, 0x40u, 0x10u}) {
    mPartner->mStatus = status;
    mThink->mThinkFlags = 0;
    mThink->preThink();
    EXPECT_EQ(mThink->mThinkFlags, 0xc0000000u) << std::hex << status;
  }
  mPartner->mStatus = 0;
  mThink->mSituation = 0;
}

TEST_F(PartnerThink, ShieldAwayFromTheLeaderOnceInItsRearm) {
  mThink->mpLeader = mLeader;
  mThink->preThink();
  EXPECT_FLOAT_EQ(mPartner->mMutekiTimer, 1.0f);
  EXPECT_FLOAT_EQ(mThink->mShieldTimer, 1.5f);
  mPartner->mMutekiTimer = 0;
  mThink->preThink();
  EXPECT_FLOAT_EQ(mPartner->mMutekiTimer, 0.0f) << "not before the rearm";
  // Inside the leader's body: no shield.
  place(mPartner, mLeader->mPos, 0);
  mThink->mShieldTimer = 0;
  mThink->preThink();
  EXPECT_FLOAT_EQ(mPartner->mMutekiTimer, 0.0f);
}

// ---- Leader

TEST_F(PartnerThink, LeaderLinkAndItsNpcRule) {
  const struct {
    s32 leaderKind;
    u8 leaderSlot, ownerSlot;
    u8 npc;
  } cases[] = {{uPlayer::kControlPad, 0, 1, 0},
               {uPlayer::kControlComputer, 0, 1, 0},
               {uPlayer::kControlComputer, 1, 1, 1},
               {uPlayer::kControlComputer, 2, 1, 1}};
  for (const auto& c : cases) {
    mLeader->mControlKind = c.leaderKind;
    mLeader->mPlayerNo = c.leaderSlot;
    mPartner->mPlayerNo = c.ownerSlot;
    mThink->linkLeader();
    EXPECT_EQ(mThink->mpLeader.get(), mLeader);
    EXPECT_EQ(mThink->mbLeaderIsNpc, c.npc);
  }
  mLeader->mControlKind = uPlayer::kControlPad;
  mLeader->mPlayerNo = 0;
  mPartner->mpPartner[1] = nullptr;
  mThink->linkLeader();
  EXPECT_EQ(mThink->mpLeader.get(), nullptr);
  mPartner->mpPartner[1] = mLeader;
}

TEST_F(PartnerThink, FollowBandsWithHysteresis) {
  mThink->linkLeader();
  const struct {
    const char* name;
    u32 flags;
    f32 dx, dy;
    bool near, far, leaderNear, mid, close;
  } steps[] = {
      // Entering from far: each flag needs its enter radius.
      {"2100 away", 0, 2100, 0, false, false, false, false, false},
      {"1900: far stays clear", 0, 1900, 0, false, false, false, false, false},
      {"1700: far", 0, 1700, 0, false, true, false, false, false},
      {"190: near mid", 0, 190, 0, false, true, true, true, false},
      {"170: follow", 0, 170, 0, true, true, true, true, false},
      {"60: close", 0, 60, 0, true, true, true, true, true},
      {"170: close stays", 0, 170, 0, true, true, true, true, true},
      {"210 high 190: follow stays", 0, 210, 190, true, true, true, true, false},
      {"210 high 210: height leaves", 0, 210, 210, false, false, false, false, false},
      {"wide follow 1500", 0x800000, 150, 0, true, true, true, true, false},
      {"wide follow stays at 1500", 0x800000, 1500, 0, true, true, false, false, false},
      {"no limits: no height either", 0x400000, 1500, 5000, true, true, false, false, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    mThink->mThinkFlags = s.flags;
    place(mPartner, mLeader->mPos + ZeVector3(s.dx, s.dy, 0), 0);
    mThink->updateFollowRanges();
    EXPECT_FLOAT_EQ(mThink->mLeaderDist, s.dx);
    EXPECT_EQ(mThink->mbNearLeader, s.near);
    EXPECT_EQ(mThink->mbLeaderFar, s.far);
    EXPECT_EQ(mThink->mbLeaderNear, s.leaderNear);
    EXPECT_EQ(mThink->mbLeaderMid, s.mid);
    EXPECT_EQ(mThink->mbLeaderClose, s.close);
  }
  // Guard range: wide with bit 24; without a leader the flags stay.
  mThink->mThinkFlags = 0x1000000;
  mThink->mpLeader = nullptr;
  mThink->mbLeaderFar = true;
  mThink->updateFollowRanges();
  EXPECT_FLOAT_EQ(mThink->mGuardStayRadius, 1800);
  EXPECT_FLOAT_EQ(mThink->mGuardEnterHeight, 1700);
  EXPECT_TRUE(mThink->mbLeaderFar);
  mThink->mThinkFlags = 0x100000;
  mThink->mbNearLeader = false;
  mThink->updateFollowRanges();
  EXPECT_TRUE(mThink->mbNearLeader) << "bit 20 forces near";
  EXPECT_FLOAT_EQ(mThink->mGuardStayRadius, 700);
}

TEST_F(PartnerThink, StayOrderTestAsOneTable) {
  const struct {
    const char* name;
    s32 ref;  // target-area slot in use, -1 none
    u32 thinkFlags, frameFlagsB;
    f32 coolDown;
    bool held;
  } cases[] = {
      {"no slot in use", -1, 0, 0, 0, false},
      {"the stay record", 2, 0, 0, 0, true},
      {"another record", 3, 0, 0, 0, false},
      {"another record with bit 21", 3, 0x200000, 0, 0, true},
      {"bit 21 alone", -1, 0x200000, 0, 0, false},
      {"cooling down", 2, 0, 0, 0.5f, false},
      {"slots released this frame", 2, 0, 0x4, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (u32 n = 0; n < uCharacter::kRecordNum; ++n) mPartner->releaseRef(n);
    if (c.ref >= 0) mPartner->setRef(7, u32(c.ref));
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mFrameFlagsB = c.frameFlagsB;
    mThink->mStayOrderTimer = c.coolDown;
    EXPECT_EQ(mThink->isStayOrderHeld(), c.held);
  }
  for (u32 n = 0; n < uCharacter::kRecordNum; ++n) mPartner->releaseRef(n);
}

TEST_F(PartnerThink, ATargetChangeForgetsItsFlagsThatFrame) {
  mThink->mpTargetOld = nullptr;
  mThink->mpTarget = mP[3];
  mThink->mbLineOfFire = 1;
  mThink->mbTargetWithin[3] = 1;
  mThink->mLineCheckTimer = 0.4f;
  mThink->checkTargetChange();
  EXPECT_FLOAT_EQ(mThink->mLineOfFireTimer, 100000.0f);
  EXPECT_EQ(mThink->mbTargetChanged, 1);
  EXPECT_EQ(mThink->mbLineOfFire, 0);
  EXPECT_EQ(mThink->mbTargetWithin[3], 0);
  EXPECT_FLOAT_EQ(mThink->mLineCheckTimer, 0);
  mThink->mpTargetOld = mP[3];
  mThink->mbLineOfFire = 1;
  mThink->mLineOfFireTimer = 2;
  mThink->checkTargetChange();
  EXPECT_EQ(mThink->mbLineOfFire, 1) << "the same target keeps them";
  EXPECT_FLOAT_EQ(mThink->mLineOfFireTimer, 2);
}

// ---- Move mode and steering point

TEST_F(PartnerThink, MoveModeByTheGoal) {
  mThink->linkLeader();
  const ZeVector3 from = mPartner->mPos;
  const struct {
    const char* name;
    ZeVector3 goal;
    bool mesh;
    u8 direct;
    s32 mode;
  } cases[] = {
      {"far, no mesh", from + ZeVector3(900, 0, 0), false, 0, 9},
      {"on the owner", from, true, 0, 2},
      {"within 50", from + ZeVector3(30, 0, 30), true, 0, 2},
      {"within 50 but 180 up", from + ZeVector3(30, 180, 0), true, 0, 0},
      {"direct", from + ZeVector3(600, 0, 0), true, 1, 1},
      {"near, line clear", from + ZeVector3(250, 0, 0), true, 0, 0},
      {"far: the path", from + ZeVector3(900, 0, 0), true, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mesh)
      addFloor();
    else
      removeFloor();
    mThink->resetMoveState();
    mThink->mbGoalLineBlocked = 0;
    mThink->mbGoalNear = false;
    mThink->mbDirectMove = c.direct;
    mThink->mMoveGoalPos = c.goal;
    mThink->updateSteering();
    EXPECT_EQ(mThink->mMoveMode, c.mode);
  }
  // On the owner: the steering point lies 10 ahead, distance 0.
  mThink->mbDirectMove = 0;
  mThink->mMoveGoalPos = from;
  mThink->updateSteering();
  EXPECT_NEAR(cSub::distXZ(mThink->mSteerPoint, from), 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(mThink->mSteerDist, 0.0f);
  EXPECT_FLOAT_EQ(mThink->mSteerYawError, 0.0f);
}

TEST_F(PartnerThink, PathAroundTheWallAndItsOncePerSecondQuery) {
  addFloor();
  mThink->linkLeader();
  place(mPartner, at(300, 700), 0);
  mThink->mMoveGoalPos = at(300, 1700);  // straight across the wall
  mThink->updateSteering();
  ASSERT_EQ(mThink->mMoveMode, 4);
  EXPECT_FALSE(inWall(mThink->mSteerPoint.x - kOriginX, mThink->mSteerPoint.z - kOriginZ));
  EXPECT_GT(mThink->mSteerPoint.x, mPartner->mPos.x + 100.0f) << "the path heads for the open end";
  EXPECT_FLOAT_EQ(mThink->mSteerTimer2, 1.0f);
  // Within the period the kept answer is reused, with fresh distances.
  const s32 state = mThink->mPathState;
  mThink->mPathState = 99;
  mThink->updateSteering();
  EXPECT_EQ(mThink->mMoveMode, 5) << "no way by the kept (unknown) answer";
  mThink->mPathState = state;
  mThink->updateSteering();
  EXPECT_EQ(mThink->mMoveMode, 4);
}

TEST_F(PartnerThink, FallbackModesRaiseThePathLongMark) {
  addFloor();
  mThink->linkLeader();
  place(mPartner, at(300, 700), 0);
  mThink->mMoveGoalPos = at(100000, 100000);  // no face under it: no way
  mFps->mDeltaSec = 0.5f;
  for (s32 i = 0; i < 6; ++i) {
    mThink->updateSteering();
    EXPECT_TRUE(mThink->isFallbackMove()) << mThink->mMoveMode;
    EXPECT_EQ(mThink->mbPathLong, i >= 5 ? 1 : 0);
    EXPECT_EQ(mThink->mbGoalLineBlocked, 1);
  }
  mThink->mMoveGoalPos = mPartner->mPos;
  for (s32 i = 0; i < 6; ++i) {
    mThink->updateSteering();
    EXPECT_EQ(mThink->mMoveMode, 2);
    EXPECT_EQ(mThink->mbPathLong, i >= 5 ? 0 : 1) << "cleared after as long outside";
  }
}

// ---- Steering output

TEST_F(PartnerThink, OutputCommandsByMoveState) {
  mThink->linkLeader();
  const struct {
    const char* name;
    f32 goalYaw;       // of the goal's direction from the owner (facing 0)
    f32 distance;
    u32 frameFlagsA;
    s32 moveState;
    u32 command;
    f32 walkAngle;  // degrees; NAN: unchanged
  } cases[] = {
      {"ahead, far: run", 0.3f, 1000, 0, 6, 5, 0.3f * 57.295776f},
      {"ahead, walk asked", 0.3f, 1000, 0x1, 5, 2, 0.3f * 57.295776f},
      {"to the left, far", 1.5f, 1000, 0, 8, 7, NAN},
      {"to the right, far", -1.5f, 1000, 0, 9, 8, NAN},
      {"behind, near: back off", 3.0f, 200, 0, 7, 6, cSub::wrapAngle(3.0f + cSub::kPi) * 57.295776f},
      {"behind, far", 3.0f, 1000, 0, 8, 7, NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mPartner, at(1000, 1400), 0);
    ZeVector3 goal = mPartner->mPos;
    cSub::moveAlongYaw(goal, c.distance, c.goalYaw);
    mThink->mMoveGoalPos = goal;
    mThink->mMoveGoalYaw = 0;
    mThink->mbMoveGoal = 1;
    mThink->mbFacingSteer = true;  // walking already: the window's stay angle
    mThink->mbAtMovePoint = mThink->mbNearMovePoint = false;
    mThink->mBackTime = 0;
    mThink->updateSteering();
    mThink->mFrameFlagsA = c.frameFlagsA;
    mPad->beginFrame();
    mPad->mWalkAngleY = 123;
    mThink->steer();
    EXPECT_EQ(mThink->mMoveState, c.moveState);
    EXPECT_TRUE(mPad->isRequest(c.command));
    if (std::isnan(c.walkAngle)) {
      EXPECT_FLOAT_EQ(mPad->mWalkAngleY, 123);
    } else {
      EXPECT_NEAR(mPad->mWalkAngleY, c.walkAngle, 1e-3f);
    }
  }
  // No move goal this frame: no command at all.
  mPad->beginFrame();
  mThink->mbMoveGoal = 0;
  mThink->steer();
  EXPECT_EQ(mThink->mMoveState, 0);
  for (u32 k = 0; k < 16; ++k) EXPECT_FALSE(mPad->isRequest(k)) << k;
}

TEST_F(PartnerThink, ArrivalStartsTheCoolDownOnce) {
  mThink->linkLeader();
  mThink->mMoveGoalPos = mPartner->mPos + ZeVector3(5, 0, 0);
  mThink->mMoveGoalYaw = mPartner->getAngleY();
  mThink->mbMoveGoal = 1;
  mThink->mbStayCoolOnArrive = 1;
  mThink->updateSteering();
  mThink->steer();
  EXPECT_EQ(mThink->mMoveState, 0);
  EXPECT_EQ(mThink->mbGoalDone, 1) << "arrived and facing the goal yaw at once";
  EXPECT_EQ(mThink->mbArrived, 1);
  EXPECT_FLOAT_EQ(mThink->mStayOrderTimer, 3.0f);
  EXPECT_EQ(mThink->mbStayCoolOnArrive, 0);
  mThink->mStayOrderTimer = 1;
  mThink->mbStayCoolOnArrive = 1;
  mThink->steer();
  EXPECT_FLOAT_EQ(mThink->mStayOrderTimer, 1) << "not again while still arrived";
}

TEST_F(PartnerThink, BlockedPartnerWigglesThenCountsAsArrived) {
  mThink->linkLeader();
  place(mPartner, at(1000, 900), 0);
  mThink->mMoveGoalPos = at(1000, 1500);
  mThink->mbMoveGoal = 1;
  mPartner->mStatus |= 0x1000000;  // walking
  mPartner->mScrAdj.mHitFlag = 0x4;  // against a wall
  mFps->mDeltaSec = 0.1f;
  f32 lowest = 0, highest = 0;
  for (s32 i = 0; i < 45; ++i) {
    mThink->updateSteering();
    mThink->steer();
    const f32 t = (i + 1) * 0.1f;
    if (t < 1.0f - 1e-3f) { EXPECT_FLOAT_EQ(mThink->mWiggleAngle, 0.0f); }
    lowest = std::min(lowest, mThink->mWiggleAngle);
    highest = std::max(highest, mThink->mWiggleAngle);
    if (t > 3.15f) { EXPECT_TRUE(mThink->mbAtMovePoint) << t; }  // a frame after 3.0 s
  }
  EXPECT_NEAR(highest, 100.0f * 0.017453292f, 0.01f);
  EXPECT_LT(lowest, -1.0f) << "it swings to both sides";
  mPartner->mStatus &= ~0x1000000u;
  mPartner->mScrAdj.mHitFlag = 0;
}

// The partner on its way to a goal 600 ahead, and what its push-outs last
// touched: the stage contact bits and the unit its unit push-out pressed
// against.
class PartnerBlocked : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    mThink->linkLeader();
    place(mPartner, at(1000, 900), 0);
    mThink->mMoveGoalPos = at(1000, 1500);
    mThink->mbMoveGoal = 1;
  }
  void TearDown() override {
    mPartner->mStatus = mLeader->mStatus = 0;
    touch(0, nullptr);
    PartnerSandbox::TearDown();
  }
  void touch(u32 hitFlag, uPlayer* unit) {
    mPartner->mScrAdj.mHitFlag = hitFlag;
    mPartner->mObjAdj.mpAdjUnit = unit;
    mPartner->mObjAdj.mAdjNum = unit ? 1 : 0;
  }
};

// The blocked timer runs while the walking owner's stage push-out touches a
// wall or its unit push-out pressed against a unit; floor, slope and ceiling
// contacts are no block, and anything else puts it back to 0.
TEST_F(PartnerBlocked, BlockedTimeCountsOnlyAgainstAWallOrAUnit) {
  mFps->mDeltaSec = 0.1f;
  const struct {
    const char* name;
    bool walking;
    u32 hitFlag;
    uPlayer* unit;
    f32 blocked;
  } cases[] = {
      {"nothing touched", true, 0, nullptr, 0.0f},
      {"standing on the floor", true, 0x1, nullptr, 0.0f},
      {"on a slope under a ceiling", true, 0x2 | 0x8, nullptr, 0.0f},
      {"against a wall", true, 0x4, nullptr, 0.3f},
      {"on the floor against a wall", true, 0x1 | 0x4, nullptr, 0.3f},
      {"against the leader", true, 0x1, mLeader, 0.3f},
      {"against another player", true, 0, mP[2], 0.3f},
      {"against a wall, not walking", false, 0x4, mP[2], 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mStatus = c.walking ? 0x1000000 : 0;
    touch(c.hitFlag, c.unit);
    mThink->mBlockedTime = 0.2f;
    mThink->updateSteering();
    mThink->steer();
    EXPECT_NEAR(mThink->mBlockedTime, c.blocked, 1e-5f);
  }
}

// Blocked a while, the owner may take the fine stay radius as its enter
// radius; pressed against the leader it does so only when the leader does
// not walk and the goal is a sub-goal.
TEST_F(PartnerBlocked, BlockedReliefTellsTheLeaderFromAnotherUnit) {
  const struct {
    const char* name;
    uPlayer* unit;
    bool leaderWalking;
    u8 goalSub;
    bool relief;
  } cases[] = {
      {"against nothing", nullptr, true, 0, true},
      {"against another player", mP[2], true, 0, true},
      {"against the walking leader", mLeader, true, 0, false},
      {"against the walking leader, sub-goal", mLeader, true, 1, false},
      {"against the standing leader", mLeader, false, 0, false},
      {"against the standing leader, sub-goal", mLeader, false, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mStatus = 0x1000000;
    mLeader->mStatus = c.leaderWalking ? 0x1000000 : 0;
    touch(0, c.unit);
    mThink->mMoveMode = 0;
    mThink->mMoveGoalSub = c.goalSub;
    mThink->mBlockedTime = 0.6f;  // past the short limit, short of the wiggle
    mThink->updateSteering();
    mThink->steer();
    const f32 band = c.goalSub ? mThink->mArriveEnterWide : mThink->mArriveEnterFine;
    EXPECT_FLOAT_EQ(mThink->mArriveEnter, c.relief ? mThink->mArriveStayFine : band);
  }
}

// The leader's contact pawn is what the leader's own last push-out pressed
// against, still there after the leader's update has entered its shapes
// anew (the leader moves first in the line), and gone once a push-out of
// the leader touches nothing.
TEST_F(PartnerThink, LeaderContactFollowsTheLeadersPushOut) {
  cObjAdj::Node* own = mLeader->mObjAdj.getNode(0);
  cObjAdj::Node* other = mP[2]->mObjAdj.getNode(0);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  own->mActiveOld = true;
  ZeContact touch;
  touch.normal = ZeVector3(1, 0, 0);
  touch.distance = 5;
  own->addContact(other, touch);
  mLeader->mHistory[1].mPos = mLeader->mPos;
  mLeader->applyMove();
  mLeader->mObjAdj.frameBegin(true);
  EXPECT_EQ(mLeader->mObjAdj.getAdjUnit(), nullptr);
  mThink->linkLeader();
  EXPECT_EQ(mThink->mpLeaderContact.get(), mP[2]);
  own->mActiveOld = false;
  mLeader->applyMove();
  mThink->linkLeader();
  EXPECT_EQ(mThink->mpLeaderContact.get(), nullptr);
}

// ---- States

TEST_F(PartnerThink, SetStateRestartAsOneTable) {
  const struct {
    s32 state;
    u8 arrivePending;
    u8 arrived;
  } cases[] = {{12, 0, 1}, {19, 0, 1}, {12, 1, 0}, {11, 0, 0}, {3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.arrivePending);
    mThink->mFrameFlagsB = 0xffffffff;
    mThink->mFrameFlagsA = 0;
    mThink->mSpareWord[2] = 5;
    mThink->mIdleTime = 2;
    mThink->mbDirectMove = 1;
    mThink->mbArrived = 0;
    mThink->mbGoalDone = 1;
    mThink->mbArrivePending = c.arrivePending;
    mThink->mbGoalLineBlocked = 0;
    EXPECT_TRUE(mThink->setState(c.state, true));
    EXPECT_EQ(mThink->mState, c.state);
    EXPECT_EQ(mThink->mFrameFlagsB & 0x311u, 0u);
    EXPECT_EQ((mThink->mFrameFlagsB & 0x1000u) != 0, c.state == 23);
    EXPECT_EQ((mThink->mFrameFlagsB & 0x400u) != 0, c.state == 22);
    EXPECT_TRUE(mThink->mFrameFlagsA & 0x20);
    EXPECT_EQ(mThink->mSpareWord[2], 0);
    EXPECT_FLOAT_EQ(mThink->mIdleTime, 0);
    EXPECT_EQ(mThink->mbDirectMove, 0);
    EXPECT_EQ(mThink->mbGoalLineBlocked, 1);
    EXPECT_EQ(mThink->mbArrived, c.arrived);
    EXPECT_EQ(mThink->mbGoalDone, (c.state == 12 || c.state == 19) ? 1 : 0);
  }
  mThink->mSpareWord[1] = 4;
  EXPECT_FALSE(mThink->setState(7, false));
  EXPECT_EQ(mThink->mState, 7);
  EXPECT_EQ(mThink->mSpareWord[1], 4) << "no restart";
}

TEST_F(PartnerThink, GuardTestWaitsByAlarmAndTheOldState) {
  mThink->linkLeader();
  cNoxMainState* main = const_cast<cNoxMainState*>(cNoxMainState::get());
  const struct {
    s32 oldState;
    bool alarm;
    f32 wait;
  } cases[] = {{0, false, 1.0f}, {0, true, 3.0f}, {16, false, 3.0f}, {21, false, 3.0f}, {22, false, 1.0f}};
  for (const auto& c : cases) {
    mThink->mStateOld = c.oldState;
    if (c.alarm) main->setStatusFlag(0x4000000);
    EXPECT_TRUE(mThink->tryGuard());
    EXPECT_FLOAT_EQ(mThink->mGuardWaitTime, c.wait);
    main->clearStatusFlag(0x4000000);
  }
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(mThink->tryGuard());
}

TEST_F(PartnerThink, DecisionChainsAsOneTable) {
  mThink->linkLeader();
  const struct {
    const char* name;
    u32 ownerState;
    s16 ownerLife;
    s32 progress;
    s32 state;
  } cases[] = {
      {"seated: nothing to heal, fallback", 0x10, 1000, 1100, 12},
      {"riding: no hold taken", 0x20, 1000, 1100, 12},
      {"at a vehicle's gun", 0x40, 1000, 1100, 12},
      {"not free: follow far or guard", 0, 1000, 1100, 12},
      {"free", 0, 1000, 1200, 12},
      {"owner at life 1", 0, 1, 1200, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setStage(100, c.progress);
    mPartner->mState = c.ownerState;
    mPartner->mLife = c.ownerLife;
    mThink->mState = 0;
    mThink->mStateOld = 0;
    mThink->decideState();
    EXPECT_EQ(mThink->mState, c.state);
    EXPECT_EQ(mThink->mbMoveGoal, 1) << "the guard's follow goal";
  }
  mPartner->mState = 0;
  mPartner->mLife = mPartner->mLifeMax;
  // The owner's seat, ride or gun (its state word's 0x10, 0x20, 0x40) keeps
  // it from the main chain: a leader down with time to spare is not revived
  // from there (from the seat it heals him). The same bits of the status
  // word (lying, stopped, a stage object's hold) leave the chain as it is.
  mLeader->mLife = 1;
  mLeader->mDownTimer = 15.0f;
  const struct {
    u32 bit;
    s32 state;
  } seats[] = {{0x10, 7}, {0x20, 12}, {0x40, 12}};
  for (const auto& seat : seats) {
    for (const bool inState : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << seat.bit << (inState ? " state word" : " status word"));
      (inState ? mPartner->mState : mPartner->mStatus) = seat.bit;
      mThink->mState = mThink->mStateOld = 0;
      mThink->decideState();
      EXPECT_EQ(mThink->mState, inState ? seat.state : 8);
      mPartner->mState = mPartner->mStatus = 0;
    }
  }
  mLeader->mLife = mLeader->mLifeMax;
  mLeader->mDownTimer = 0.0f;
  // A stay order (move-target slot in use) wins over the fallback.
  mPartner->setRequest(at(500, 500), ZeVector3(0, 1.0f, 0), 0, 2, 0);
  mThink->decideState();
  EXPECT_EQ(mThink->mState, 1);
  EXPECT_NEAR(mThink->mMoveGoalPos.x, at(500, 500).x, 1e-3f);
  EXPECT_FLOAT_EQ(mThink->mMoveGoalYaw, 1.0f);
  mPartner->releaseRequest(2);
  // Without a leader nothing is decided and the goal is kept.
  mThink->mpLeader = nullptr;
  mThink->mbMoveGoal = 1;
  mThink->decideState();
  EXPECT_EQ(mThink->mbMoveGoal, 1);
}

// A downed leader (life 1) is helped up, the revive state taken and the
// hand revive's prompt pressed, while his down time has at least the
// threshold left: 2 s, or 1 s in the wide-supply mode (think flag 31). Not
// with less, not while a hit's stop holds him (his status word's 0x1), not
// once he is up or dead, and not by a partner busy with a request of its
// own. The frame his life fell (his state word's 0x1) is no bar.
TEST_F(PartnerThink, ADownedLeaderIsHelpedUpUnlessHisTimeIsAlmostOutOrAHitStopsHim) {
  mThink->linkLeader();
  cActionButton prompt;
  prompt.mKindNo = 24;   // the player's hand revive prompt
  prompt.mMessage = 55;  // its button kind
  const struct {
    const char* name;
    s16 life;
    f32 timeLeft;
    bool wide, hurt, stopped, helped;
  } cases[] = {
      {"time to spare", 1, 15.0f, false, false, false, true},
      {"at the threshold", 1, 2.0f, false, false, false, true},
      {"under it", 1, 1.9f, false, false, false, false},
      {"under it, wide supply", 1, 1.9f, true, false, false, true},
      {"under the wide threshold", 1, 0.9f, true, false, false, false},
      {"hurt this frame", 1, 15.0f, false, true, false, true},
      {"a hit's stop holds him", 1, 15.0f, false, false, true, false},
      {"up", 2, 15.0f, false, false, false, false},
      {"dead", 0, 0.0f, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mLeader->mLife = c.life;
    mLeader->mDownTimer = c.timeLeft;
    mLeader->mState = c.hurt ? 0x1u : 0u;
    mLeader->mStatus = c.stopped ? 0x1u : 0u;
    mThink->mThinkFlags = c.wide ? 0x80000000u : 0u;
    mThink->mState = mThink->mStateOld = 0;
    EXPECT_EQ(mThink->tryState(8), c.helped);
    EXPECT_EQ(mThink->mState, c.helped ? 8 : 0);
    if (c.life == 1) {
      EXPECT_EQ(mThink->mayPressButton(mPartner, &prompt), c.helped);
    }
  }
  // The decision takes the revive first, unless the partner is busy with a
  // request of its own (think flag 17), which skips the leader's help.
  mLeader->mLife = 1;
  mLeader->mDownTimer = 15.0f;
  mLeader->mState = mLeader->mStatus = 0;
  for (const u32 flags : {0u, 0x20000u}) {
    mThink->mThinkFlags = flags;
    mThink->mState = mThink->mStateOld = 0;
    mThink->decideState();
    EXPECT_EQ(mThink->mState == 8, flags == 0) << "think flags " << flags << ", state " << mThink->mState;
  }
  mLeader->mLife = mLeader->mLifeMax;
  mLeader->mDownTimer = 0.0f;
  mLeader->mState = 0;
  mThink->mThinkFlags = 0;
}

// The help state (6) is for a leader held by an enemy (the status word's
// 0x100): the partner closes in and fires at the one holding him. A leader
// down at life 1, even with his time run out, is the revive's; one crouched
// at a cover spot (the state word's 0x100) needs no help.
TEST_F(PartnerThink, TheHelpStateIsTakenForALeaderHeldByAnEnemy) {
  mThink->linkLeader();
  const struct {
    const char* name;
    s16 life;
    u32 status, state;
    bool helped;
  } cases[] = {
      {"held", 1000, 0x100, 0, true},
      {"down, time run out", 1, 0, 0, false},
      {"crouched at a spot", 1000, 0, 0x100, false},
      {"up and free", 1000, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mLeader->mLife = c.life;
    mLeader->mDownTimer = 0.0f;
    mLeader->mStatus = c.status;
    mLeader->mState = c.state;
    mThink->mState = mThink->mStateOld = 0;
    EXPECT_EQ(mThink->tryState(6), c.helped);
    EXPECT_EQ(mThink->mState, c.helped ? 6 : 0);
  }
  mLeader->mLife = mLeader->mLifeMax;
  mLeader->mStatus = mLeader->mState = 0;
}

TEST_F(PartnerThink, MayActFreelyByStageProgressAndLife) {
  const struct {
    s32 stage, progress;
    s16 life;
    bool free;
  } cases[] = {{100, 1100, 1000, false}, {100, 1159, 1000, false}, {100, 1160, 1000, true},
               {99, 0, 1000, true},      {100, 1200, 1, false},    {100, 1200, 0, false}};
  for (const auto& c : cases) {
    setStage(c.stage, c.progress);
    mPartner->mLife = c.life;
    EXPECT_EQ(mThink->mayActFreely(), c.free) << c.stage << " " << c.progress << " " << c.life;
  }
  mPartner->mLife = mPartner->mLifeMax;
}

// ---- Goals

TEST_F(PartnerThink, FollowGoalAtTheFollowDistanceThenBesideAnIdleLeader) {
  mThink->linkLeader();
  place(mLeader, at(1000, 1600), 0);
  place(mPartner, at(1000, 400), 0);
  mThink->mState = 12;
  mThink->mStateOld = 12;
  mThink->runProvider();
  EXPECT_EQ(mThink->mbMoveGoal, 1);
  EXPECT_NEAR(cSub::distXZ(mThink->mMoveGoalPos, mLeader->mPos), 150.0f, 1e-2f);
  EXPECT_LT(mThink->mMoveGoalPos.z, mLeader->mPos.z) << "on the owner's side";
  EXPECT_EQ(mThink->mbGuardAlert, 1);
  // An idle leader (action 1) for the idle wait: a formation point at its side.
  mLeader->mActionNo = 1;
  mThink->mIdleTime = 3.0f;
  mThink->runProvider();
  EXPECT_NEAR(mThink->mMoveGoalPos.x - mLeader->mPos.x, 80.0f, 1e-2f) << "(-80, 0, 30), x negated for side 0";
  EXPECT_NEAR(mThink->mMoveGoalPos.z - mLeader->mPos.z, 30.0f, 1e-2f);
  EXPECT_EQ(mThink->mMoveGoalSub, 0);
  mLeader->mActionNo = 0;
  mThink->mIdleTime = 0;
  // Seated (the air boat's passenger seat) it keeps its place and faces the
  // leader's way; lying on the ground (the status word's 0x10) it follows.
  place(mLeader, at(1000, 1600), 0.5f);
  for (const bool seated : {true, false}) {
    SCOPED_TRACE(seated ? "seated" : "lying");
    (seated ? mPartner->mState : mPartner->mStatus) = 0x10;
    mThink->mSituation = 0;
    mThink->runProvider();
    EXPECT_EQ(cSub::distXZ(mThink->mMoveGoalPos, mPartner->mPos) < 1.0f, seated);
    EXPECT_EQ((mThink->mSituation & 0x40) != 0, seated);
    if (seated) {
      EXPECT_NEAR(mThink->mMoveGoalYaw, 0.5f, 1e-4f);
    }
    mPartner->mState = mPartner->mStatus = 0;
  }
}

TEST_F(PartnerThink, WeaponRequestTakesElevenForNone) {
  mThink->linkLeader();
  mThink->mState = 12;
  mPad->beginFrame();
  mThink->runProvider();
  EXPECT_TRUE(mPad->isRequest(32) && mPad->isRequest(33));
  EXPECT_EQ(mPad->RequestEquipSlotNo, 11u) << "no weapon chosen (13) is asked for as slot 11";
  mThink->mState = 3;  // no weapon request in this state
  mPad->beginFrame();
  mPad->RequestEquipSlotNo = 13;
  mThink->runProvider();
  EXPECT_FALSE(mPad->isRequest(32));
  EXPECT_EQ(mPad->RequestEquipSlotNo, 13u);
}

// ---- Faults

TEST_F(PartnerThink, NonFiniteGoalsNeverReachTheControlState) {
  mThink->linkLeader();
  mThink->mbMoveGoal = 1;
  mThink->mMoveGoalPos = ZeVector3(NAN, 0, INFINITY);
  mThink->mMoveGoalYaw = NAN;
  mThink->updateSteering();
  mPad->beginFrame();
  mThink->steer();
  EXPECT_TRUE(std::isfinite(mPad->mWalkAngleY));
  // A removed unit reads null.
  mThink->mpItemNear = mP[3];
  sPlayer::get()->removePlayerAt(3);
  mThink->preThink();
  EXPECT_EQ(mThink->mpItemNear.get(), nullptr);
}

// ---- Flow: the partner follows a walking leader past the wall

TEST_F(PartnerThink, FollowsTheLeaderRoundTheWall) {
  addFloor();
  place(mLeader, at(300, 600), 0);
  place(mPartner, at(300, 300), 0);
  mThink->init(mPartner, mIntel, mPad);
  const ZeVector3 start = mPartner->mPos;
  // The leader walks round the open end to the far side, then stops.
  const ZeVector3 route[] = {at(300, 800), at(1800, 800), at(1800, 1700), at(600, 1700)};
  u32 leg = 0;
  f32 t = 0, stoppedAt = -1;
  for (s32 frame = 0; frame < 30 * 40; ++frame, t += kDelta) {
    if (leg < 4) {
      ZeVector3 p = mLeader->mPos;
      const f32 yaw = cSub::yawTo(p, route[leg]);
      const f32 left = cSub::distXZ(p, route[leg]);
      cSub::moveAlongYaw(p, std::min(left, 200.0f * kDelta), yaw);
      place(mLeader, p, yaw);
      mLeader->mActionNo = 0;
      if (cSub::distXZ(p, route[leg]) < 1.0f) ++leg;
      if (leg == 4) stoppedAt = t;
    } else {
      mLeader->mActionNo = 1;  // idling
    }
    mThink->think();
    stepPartnerByCommands();
    const ZeVector3 p = mPartner->mPos;
    ASSERT_FALSE(inWall(p.x - kOriginX, p.z - kOriginZ)) << t;
    if (t < 1.0f - 1e-3f) { ASSERT_EQ(p, start) << "stands through the start wait"; }
    if (stoppedAt >= 0 && t > stoppedAt + 3.0f && t < stoppedAt + 3.5f) {
      EXPECT_LE(cSub::distXZ(p, mLeader->mPos), 220.0f) << t;
    }
  }
  ASSERT_GE(stoppedAt, 0.0f);
  // Beside the idling leader: (80, 0, 30) in its frame.
  ZeVector3 side;
  cSub::transformPoint(side, ZeVector3(80, 0, 30), mLeader->mPos, ZeVector3(0, mLeader->getAngleY(), 0));
  EXPECT_LT(cSub::distXZ(mPartner->mPos, side), 20.0f);
}

}  // namespace partnerthinktest

namespace partnerthinktest {

// ---- Turns whose step on a long frame is wider than the enter window

// A turn that went past the wanted yaw in the last frame (the error's sign
// flipped under it, still within the stay angle) has reached it: the
// partner runs on (not arrived) or stops turning (arrived). Past it under
// the other turn, short of it, or past it by more than the stay angle, it
// turns on as before.
TEST_F(PartnerThink, ATurnThatWentPastTheWantedYawHasReachedIt) {
  mThink->linkLeader();
  constexpr f32 kPastDeg = 20.0f;  // a long frame's overshoot, past the 4 degree window
  const struct {
    const char* name;
    bool arrived;
    s32 lastState;
    f32 errorDeg;  // the wanted yaw less the owner's, this frame
    s32 moveState;
  } cases[] = {
      {"positive turn, now past", false, 8, -kPastDeg, 6},
      {"negative turn, now past", false, 9, kPastDeg, 6},
      {"positive turn, short of it", false, 8, kPastDeg, 8},
      {"negative turn, short of it", false, 9, -kPastDeg, 9},
      {"positive turn, past by more than 60", false, 8, -70.0f, 9},
      {"running before: no turn to pass", false, 6, -kPastDeg, 9},
      {"arrived, positive turn, now past", true, 1, -kPastDeg, 0},
      {"arrived, negative turn, now past", true, 2, kPastDeg, 0},
      {"arrived, positive turn, short of it", true, 1, kPastDeg, 1},
      {"arrived, turned the other way", true, 2, -kPastDeg, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mPartner, at(1000, 1400), 0);
    const f32 error = c.errorDeg * 0.017453292f;
    ZeVector3 goal = mPartner->mPos;
    if (!c.arrived) cSub::moveAlongYaw(goal, 1000, error);
    mThink->mMoveGoalPos = goal;
    mThink->mMoveGoalYaw = c.arrived ? error : 0;
    mThink->mbMoveGoal = 1;
    mThink->mbFacingSteer = mThink->mbGoalYawReached = false;
    mThink->mbAtMovePoint = mThink->mbNearMovePoint = c.arrived;
    mThink->updateSteering();
    mThink->mMoveState = c.lastState;
    mThink->steer();
    EXPECT_EQ(mThink->mMoveState, c.moveState);
    EXPECT_EQ(mThink->mbGoalDone, u8(c.arrived && c.moveState == 0));
  }
}

// ---- Flow: the slot of a member who left, taken by the computer, under
// frames of any length

// The guest's slot goes from the network's to the computer's while the
// host walks away from it and back: the control unit sees the kind change
// (the think set up again, its start wait) and the partner starts after
// him within a bounded game time, whatever the frame length (the main loop
// gives one frame at most sixteen frames' time) and whichever way it faced.
// Turned away, a long frame's turn step is wider than the window it has to
// face the leader in.
TEST_F(PartnerThink, ATakenSlotFollowsTheLeaderAtEveryFrameLength) {
  constexpr f32 kFrameMax = 16.0f / 60.0f;
  // The start wait, a half turn at the stand-in's pace, and the steps to 20.
  constexpr f32 kBound = 4.5f;
  for (const f32 frame : {1.0f / 60.0f, 0.25f, 0.5f, 1.0f})
    for (const f32 partnerYaw : {0.0f, 1.0f, cSub::kPi, -2.0f}) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " s, partner yaw " << partnerYaw);
      const f32 dt = std::fmin(frame, kFrameMax);
      mFps->mDeltaSec = dt;
      place(mLeader, at(1000, 400), 0);
      place(mPartner, at(1000, 300), partnerYaw);
      // Driven over the network first: the control unit runs up to its step.
      mPartner->mControlKind = uPlayer::kControlNetwork;
      for (s32 f = 0; f < 4; ++f) mIntel->move();
      mPartner->mControlKind = uPlayer::kControlComputer;
      const ZeVector3 start = mPartner->mPos;
      f32 t = 0, movedAt = -1;
      for (; t < 20.0f && movedAt < 0; t += dt) {
        // The leader walks 600 north at 200 a second and back, by turns.
        const f32 phase = std::fmod(t, 6.0f);
        const f32 z = 400.0f + 200.0f * (phase < 3.0f ? phase : 6.0f - phase);
        place(mLeader, at(1000, z), phase < 3.0f ? 0.0f : cSub::kPi);
        mIntel->move();
        stepPartnerByCommands(dt);
        if (cSub::distXZ(mPartner->mPos, start) >= 20.0f) movedAt = t;
      }
      EXPECT_GE(movedAt, 0.0f) << "stood 20 s of game time, move state " << mThink->mMoveState;
      EXPECT_LE(movedAt, kBound);
    }
}

}  // namespace partnerthinktest

namespace partnerthinktest {

// ---- Steps whose length on a long frame is wider than the arrive band

// A walk, run or back-off step that went over the move point (the point
// went from ahead of the step to behind it) within the band's enter radius
// has arrived: the partner stands and turns to the goal yaw. Past it beside
// the point, short of it, with the point behind where the step started or
// far below, or without a step in the last frame, it is not there yet.
TEST_F(PartnerThink, AStepThatWentOverThePointHasArrived) {
  mThink->linkLeader();
  // The step: 40 north (a walk of a quarter second), facing along it.
  const ZeVector3 from = at(1000, 260), to = at(1000, 300);
  const struct {
    const char* name;
    s32 lastState;
    f32 x, z, y;  // the point, on the floor's frame
    bool arrived;
  } cases[] = {
      {"walked over it", 5, 1000, 285, 0, true},
      {"ran over it", 6, 1000, 285, 0, true},
      {"backed off over it", 7, 1000, 285, 0, true},
      {"walked over it, 8 aside", 5, 1008, 285, 0, true},
      {"walked past it, 12 aside", 5, 1012, 285, 0, false},
      {"walked short of it", 5, 1000, 315, 0, false},
      {"behind where the step started", 5, 1000, 245, 0, false},
      {"walked over it, 200 below", 5, 1000, 285, -200, false},
      {"stood in the last frame", 0, 1000, 285, 0, false},
      {"turned in the last frame", 8, 1000, 285, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mPartner, to, 0);
    mThink->mMoveGoalPos = at(c.x, c.z) + ZeVector3(0, c.y, 0);
    mThink->mMoveGoalYaw = 0;
    mThink->mMoveGoalSub = 0;
    mThink->mbMoveGoal = 1;
    mThink->mbAtMovePoint = mThink->mbNearMovePoint = mThink->mbGoalYawReached = false;
    mThink->mbFacingSteer = true;
    mThink->updateSteering();
    mThink->mMoveState = c.lastState;
    mThink->mStepFromPos = from;
    mThink->steer();
    ASSERT_FLOAT_EQ(mThink->mArriveEnter, 10.0f) << "the fine band";
    EXPECT_EQ(mThink->mbAtMovePoint, c.arrived);
    EXPECT_EQ(mThink->mMoveState == 0, c.arrived) << "move state " << mThink->mMoveState;
    EXPECT_EQ(mThink->mbGoalDone, u8(c.arrived));
    EXPECT_EQ(mThink->mStepFromPos, to) << "the next step starts here";
  }
}

// ---- Flow: the partner arrives beside a standing leader at every frame
// length

// A leader stands still (waiting: the follow point 150 from him, or idling:
// the formation point at his side once the idle wait is over) with the
// partner some hundreds of units away. Whatever the frame length (the main
// loop gives one frame at most sixteen frames' time) the partner comes to
// stand at its point within a bounded game time and stays there: no walk,
// run or back-off step after that, within the band's stay radius, turned to
// the goal yaw. On a long frame a step is wider than the band; at 60 Hz the
// partner ends inside the enter radius.
TEST_F(PartnerThink, ThePartnerArrivesBesideAStandingLeaderAtEveryFrameLength) {
  addFloor();
  constexpr f32 kFrameMax = 16.0f / 60.0f;
  // The start wait, the idle wait, and the way there.
  constexpr f32 kBound = 8.0f, kRun = 20.0f;
  const struct {
    f32 x, z, yaw;
  } starts[] = {{400, 200, 0.5f}, {1700, 150, -1.0f}, {200, 900, 2.5f}, {1000, 100, 0.0f}, {1500, 950, 3.0f}};
  for (const f32 frame : {1.0f / 60.0f, 0.1f, 0.25f, kFrameMax})
    for (const s32 leaderAction : {0, 1})
      for (const auto& start : starts) {
        SCOPED_TRACE(testing::Message() << "frame " << frame << " s, leader action " << leaderAction
                                        << ", partner from " << start.x << ", " << start.z);
        mFps->mDeltaSec = frame;
        place(mLeader, at(1000, 700), 0.3f);
        place(mPartner, at(start.x, start.z), start.yaw);
        mLeader->mActionNo = leaderAction;
        mThink->init(mPartner, mIntel, mPad);
        f32 standsFrom = -1;
        for (f32 t = 0; t < kRun; t += frame) {
          mThink->think();
          stepPartnerByCommands(frame);
          const bool steps = mPad->isRequest(2) || mPad->isRequest(5) || mPad->isRequest(6);
          if (steps || !mThink->mbAtMovePoint)
            standsFrom = -1;
          else if (standsFrom < 0)
            standsFrom = t;
        }
        const f32 left = cSub::distXZ(mPartner->mPos, mThink->mSteerGoalPos);
        EXPECT_GE(standsFrom, 0.0f) << "still on the move after " << kRun << " s, move state "
                                    << mThink->mMoveState << ", " << left << " from its point";
        EXPECT_LE(standsFrom, kBound);
        EXPECT_LE(left, mThink->mArriveStay);
        if (frame < 0.02f) { EXPECT_LE(left, mThink->mArriveEnter + 1.0f); }
        EXPECT_EQ(mThink->mMoveState, 0);
        EXPECT_EQ(mThink->mbGoalDone, 1);
      }
}

}  // namespace partnerthinktest
