// The control state: set-up values and pages, the dead zone, stick sums and
// sectors, and the local command step over the scripted pad system: its
// stops, the ring, aim hold, the request rules, mouse facing, vehicle rates,
// stick-cover turning and the frame flags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

namespace padextest {

constexpr f32 kDeg = 0.017453292f;

std::vector<u32> requests(const cPadEx& pad) {
  std::vector<u32> out;
  for (u32 k = 0; k < 172; ++k)
    if (pad.mOn[k]) out.push_back(k);
  return out;
}
bool has(const cPadEx& pad, u32 k) { return pad.isRequest(k); }

class ControlState : public ::testing::Test {
protected:
  void SetUp() override {
    mPlayer->mControlKind = uPlayer::kControlPad;
    mPlayer->mpOpeWepSlot = new cOpeWepSlot;
    mPlayer->mpOpeEmotion = new cOpeEmotion;
    mPad.setup(mPlayer.get());
  }
  // One local step with the left and right sticks, the held word and the
  // triggers, fed to the pad record as exact values.
  void step(u32 on, f32 dL = 0, f32 pL = 0, f32 dR = 0, f32 pR = 0, f32 lt = 0, f32 rt = 0) {
    mPad.mPad.mPadMode = cPad::kModeFeed;
    mPad.mPad.mFeedOn = on;
    const f32 feed[cPad::kAnalogNum] = {dL, dR, pL, pR, lt, rt};
    for (u32 i = 0; i < cPad::kAnalogNum; ++i) mPad.mPad.mFeedStick[i] = feed[i];
    mPad.stepLocal(mPlayer.get());
  }
  padtest::PadRig mRig;
  std::unique_ptr<tuPlayerFrame> mPlayer = std::make_unique<tuPlayerFrame>();
  cPadEx mPad;
};

TEST(ControlStateClass, SetUpValuesAndPages) {
  cPadEx pad;
  EXPECT_FALSE(pad.mPad.Enable);
  EXPECT_EQ(pad.mPad.mPadMode, cPad::kModeRemap);
  pad.EmotionNoRequest = 3;
  pad.mWalkSpeedFactor = 0;
  pad.mStickRamp = 0;
  pad.mAimHoldMask = 0;
  pad.mOn[5] = true;
  pad.setup(nullptr);
  EXPECT_TRUE(pad.mPad.Enable);
  EXPECT_EQ(pad.EmotionNoRequest, -1);
  EXPECT_EQ(pad.mWalkSpeedFactor, 1.0f);
  for (u32 ring :
       {pad.RequestEquipSlotNo, pad.mRequestUseSlotNo, pad.mRequestGiveSlotNo, pad.mRequestDropSlotNo})
    EXPECT_EQ(ring, 13u);
  EXPECT_EQ(pad.mScopeMousePowRateX, 0.0002f);
  EXPECT_EQ(pad.mScopeMousePowRateY, 0.0003f);
  EXPECT_EQ(pad.mPointingAimSpd, 5.0f);
  EXPECT_EQ(pad.mStickRamp, 1.0f);
  EXPECT_EQ(pad.mAimHoldMask, 0x400u);
  pad.beginFrame();
  EXPECT_TRUE(pad.mOld[5]);
  EXPECT_FALSE(pad.mOn[5]);
  // Bank writes past the bank change nothing.
  pad.setRequest(512);
  pad.setRequest(9999);
  EXPECT_FALSE(pad.isRequest(512));

  ZePropertyList list;
  pad.registerProperties(&list);
  EXPECT_STREQ(cPadEx::DTI.getName(), "cPadEx");
  EXPECT_NE(list.findProperty(ZeProperty::kPageBegin, "PadExMember"), nullptr);
  ZeProperty* recoil = list.findByName("mRecoilAng");
  ASSERT_NE(recoil, nullptr);
  EXPECT_TRUE(recoil->mAttribute & ZeProperty::kAttrReadOnly);
  ZeProperty* walk = list.findByName("mWalkAngleY");
  ASSERT_NE(walk, nullptr);
  EXPECT_FALSE(walk->mAttribute & ZeProperty::kAttrReadOnly);
}

TEST(ControlStateClass, DeadZoneAndStickSums) {
  struct Zone {
    f32 in, out;
  } zones[] = {{0.525f, 0.5f}, {-0.3f, -0.2353f}, {0.05f, 0.0f},  {-0.099f, 0.0f},
               {0.95f, 1.0f},  {2.0f, 1.0f},      {-2.0f, -1.0f}, {NAN, 0.0f}};
  for (const Zone& z : zones) {
    const ZeVector3 v = cPadEx::deadZone(ZeVector3(z.in, z.in, 0));
    EXPECT_NEAR(v.x, z.out, 1e-4f) << z.in;
    EXPECT_NEAR(v.y, z.out, 1e-4f) << z.in;
  }
  f32 dir = 0, pow = 0;
  cPadEx::combineStick(dir, pow, 90.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_NEAR(dir, 45.0f, 1e-4f);
  EXPECT_NEAR(pow, 1.4142f, 1e-4f);
  cPadEx::combineStick(dir, pow, 90.0f, 1.0f, -90.0f, 1.0f);
  EXPECT_NEAR(pow, 0.0f, 1e-5f);
}

TEST(ControlStateClass, SectorBoundsAreStrict) {
  struct Case {
    f32 dir, pow;
    u32 left, right;
  } cases[] = {
      {0, 0.3f, 0, 0}, {0, 0.31f, 1, 1},  {69.9f, 1, 1, 4}, {70, 1, 0, 4},  {70.1f, 1, 4, 4},
      {-110, 1, 0, 8}, {-111, 1, 2, 8},   {110, 1, 0, 4},   {30, 1, 1, 0},  {-30, 1, 1, 0},
      {150, 1, 2, 0},  {150.5f, 1, 2, 2}, {-179, 1, 2, 2},  {-90, 1, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cPadEx::sectorLeft(c.dir, c.pow), c.left) << c.dir << " " << c.pow;
    EXPECT_EQ(cPadEx::sectorRight(c.dir, c.pow), c.right) << c.dir << " " << c.pow;
  }
  bool back = false;
  cPadEx::sectorLeft(-131, 1, &back);
  EXPECT_TRUE(back);
  cPadEx::sectorLeft(-129, 1, &back);
  EXPECT_FALSE(back);
}

// Each way to stop the pad asks only to wait and clears the record, so the
// first frame after the stop sees no presses.
TEST_F(ControlState, AStoppedPadOnlyWaits) {
  struct Stop {
    bool padStop;
    u32 mix, status;
    s32 kind;
    bool stopped;
  } stops[] = {
      {true, 0, 0, 0, true},       {false, 0x800000, 0, 0, true}, {false, 0, 0x200, 1, true},
      {false, 0, 0x1000, 0, true}, {false, 0, 0x1000, 1, false},
  };
  for (const Stop& s : stops) {
    mPad.mbPadStop = s.padStop;
    mRig.mMain.mStopFlag[cNoxMainState::kStopMix] = s.mix;
    mRig.mMain.mStatusFlag = s.status;
    mPlayer->mControlKind = s.kind;
    mPad.mAccelRate = 0.5f;
    step(0x4000 | 0x800, 0, 1.0f);
    if (s.stopped) {
      EXPECT_EQ(requests(mPad), std::vector<u32>{0}) << s.mix << " " << s.status;
      EXPECT_EQ(mPad.mPad.On, 0u);
      EXPECT_EQ(mPad.mAccelRate, 0.0f);
      EXPECT_FALSE(mPad.mStepTrace & (1u << 6));
    } else {
      EXPECT_TRUE(has(mPad, 5)) << s.status;
    }
  }
}

TEST_F(ControlState, AnInactivePartnerOrAnOpenRingEndsTheStep) {
  tuPlayerFrame partner;
  partner.mbPartnerInactive = true;
  mPlayer->mpPartner[1] = &partner;
  step(0x800, 0, 1.0f);
  EXPECT_EQ(requests(mPad), std::vector<u32>{0});
  // Versus play does not wait for the partner.
  mRig.mGameSys.mPlayMode = cGameSys::kModeVersus;
  step(0x800, 0, 1.0f);
  EXPECT_TRUE(has(mPad, 2));
  mPlayer->mpPartner[1] = nullptr;
  mPlayer->mpOpeWepSlot->mRingOpen = 1;
  mPlayer->mpOpeWepSlot->mOpenTime = 1.0f;  // shown and with time left
  mPlayer->mpOpeEmotion->mTimerDisp = 2.0f;
  step(0x800, 0, 1.0f);
  EXPECT_EQ(requests(mPad), (std::vector<u32>{0, 12}));
  EXPECT_EQ(mPlayer->mpOpeEmotion->mTimerDisp, 0.0f);
  EXPECT_TRUE(mPad.mStepTrace & (1u << 9));
  EXPECT_FALSE(mPad.mStepTrace & (1u << 10));
}

TEST_F(ControlState, RingChoicesAndEmotionsBecomeRequests) {
  cOpeWepSlot& ring = *mPlayer->mpOpeWepSlot;
  ring.mSelector[0] = 2, ring.mSelector[1] = 4, ring.mSelector[2] = 5, ring.mSelector[3] = 6;
  // The emotion operation's pick of this frame (the key of emotion 3, with a
  // human partner) is the emotion request.
  tuPlayerFrame partner;
  partner.mControlKind = uPlayer::kControlPad;
  mPlayer->mpPartner[1] = &partner;
  mRig.keyboardMouse();
  mRig.holdAction(cOpeEmotion::kKeyLeft, true, true);
  step(0);
  mRig.holdAction(cOpeEmotion::kKeyLeft, false);
  for (u32 k : {32u, 33u, 95u, 97u, 99u, 93u, 129u}) EXPECT_TRUE(has(mPad, k)) << k;
  EXPECT_EQ(mPad.RequestEquipSlotNo, 2u);
  EXPECT_EQ(mPad.mRequestGiveSlotNo, 5u);
  EXPECT_EQ(mPad.mRequestDropSlotNo, 6u);
  EXPECT_EQ(mPad.EmotionNoRequest, 3);
  // The entry the inventory holds out for hand-over wins over the ring's
  // hand choice; one without a slot number does not count.
  cItem* held = mPlayer->mItemManager.getEntry(3);
  held->Alive = true, held->Id = 0x301, held->Num = 1, held->SlotNo = 7, held->EquipType = 3;
  step(0);
  EXPECT_EQ(mPad.mRequestGiveSlotNo, 7u);
  held->SlotNo = 13;
  step(0);
  EXPECT_EQ(mPad.mRequestGiveSlotNo, 5u);
  ring.mSelector[2] = 13;
  step(0);
  EXPECT_EQ(mPad.mRequestGiveSlotNo, 13u);
  EXPECT_FALSE(has(mPad, 99));
  held->SlotNo = 7;
  step(0);
  EXPECT_TRUE(has(mPad, 99));
  EXPECT_EQ(mPad.mRequestGiveSlotNo, 7u);
  // Frames without a pick ask for no emotion.
  EXPECT_EQ(mPad.EmotionNoRequest, -1);
  EXPECT_FALSE(has(mPad, 129));
  mPlayer->mpPartner[1] = nullptr;
}

TEST_F(ControlState, AimHoldWaitsForTheLocalHumanOnly) {
  mRig.setFrame(0.02f);
  step(0x400);
  EXPECT_FALSE(has(mPad, 34));
  step(0x400);
  EXPECT_FALSE(has(mPad, 34));
  step(0x400);  // 0.06 s: reached
  EXPECT_TRUE(has(mPad, 34) && has(mPad, 35));
  EXPECT_TRUE(mPlayer->mFrameControlFlag & 0x40);
  step(0);
  EXPECT_EQ(mPad.mAimHoldTime, 0.0f);
  mPlayer->mControlKind = uPlayer::kControlComputer;
  step(0x400);
  EXPECT_TRUE(has(mPad, 34));
}

// The request rules as one table: left and right stick, the held and
// pressed words (a press is held this frame, not the last), the strafing
// style and the action keys.
TEST_F(ControlState, RequestRules) {
  struct Case {
    const char* name;
    f32 dL, pL, dR, pR;
    u32 held, pressed;
    bool strafe;
    std::vector<u32> want, never;
  } cases[] = {
      {"centred", 0, 0, 0, 0, 0, 0, false, {0, 12, 19}, {2, 5}},
      {"power 0.3", 0, 0.3f, 0, 0, 0, 0, false, {0}, {2}},
      {"walk", 0, 0.31f, 0, 0, 0, 0, false, {2, 12}, {0, 5}},
      {"run", 0, 1, 0, 0, 0x4000, 0, false, {5}, {2}},
      {"on 70", 70, 1, 0, 0, 0, 0, false, {0}, {2, 7}},
      {"turn l", 90, 1, 0, 0, 0, 0, false, {7, 13, 20}, {3}},
      {"turn r", -90, 1, 0, 0, 0, 0, false, {8, 14, 21}, {4}},
      {"strafe l", 90, 1, 0, 0, 0, 0, true, {3, 20}, {7}},
      {"strafe r stick", 0, 0, -90, 1, 0, 0, true, {8, 14}, {0}},
      {"strafe run", 90, 1, 0, 0, 0x2, 0, true, {5}, {3}},
      {"strafe walk", 0, 1, 0, 0, 0, 0, true, {2}, {5}},
      {"strafe run button", 0, 1, 0, 0, 0x4000, 0, true, {5}, {2}},
      {"strafe stick click", 0, 1, 0, 0, 0x2, 0, true, {5}, {2}},
      {"run, click aside", 0, 1, 0, 0, 0x2, 0, false, {2}, {5}},
      {"back -110", -110, 1, 0, 0, 0, 0, false, {0}, {6}},
      {"back -111", -111, 1, 0, 0, 0, 0, false, {6}, {9}},
      {"turn 180", -131, 1, 0, 0, 0, 0x4000, false, {9}, {6}},
      {"trigger", 0, 0, 0, 0, 0x800, 0, false, {22, 27, 28, 38}, {30}},
      {"fire", 0, 0, 0, 0, 0x800 | 0x8000, 0, false, {30, 73, 110}, {}},
      {"reload", 0, 0, 0, 0, 0x800, 0x4000, false, {31}, {}},
      {"provoke", 0, 0, 0, 0, 0x4, 0x2, false, {47, 71}, {}},
      {"knee turn", -90, 1, 0, 0, 0x4000, 0, false, {75}, {76}},
      {"item put", 0, 0, 0, 0, 0x300, 0x1000, false, {91, 168}, {}},
      {"partner call", 0, 0, 0, 0, 0, 0x2000, false, {169}, {}},
  };
  for (const Case& c : cases) {
    mPad.mPadOptionFlag = c.strafe ? 1 : 0;
    mRig.mGameSys.mSlotOption[0].mControlType = c.strafe ? 2 : 0;
    step(c.held & ~c.pressed, c.dL, c.pL, c.dR, c.pR);
    step(c.held | c.pressed, c.dL, c.pL, c.dR, c.pR);
    for (u32 k : c.want) EXPECT_TRUE(has(mPad, k)) << c.name << " wants " << k;
    for (u32 k : c.never) EXPECT_FALSE(has(mPad, k)) << c.name << " not " << k;
  }
}

TEST_F(ControlState, KeysRequestAndTheFireLockHoldsBackTheReadyBegin) {
  mRig.keyboardMouse();
  mRig.holdAction(12);
  step(0);
  EXPECT_TRUE(has(mPad, 27) && has(mPad, 28));
  mPad.mFireLockTimer = 0.2f;
  step(0);
  EXPECT_TRUE(has(mPad, 28));
  EXPECT_FALSE(has(mPad, 27));
  EXPECT_GT(mPad.mFireLockTimer, 0.0f);
  // Released: the lock drops at once.
  mRig.holdAction(12, false);
  step(0);
  EXPECT_EQ(mPad.mFireLockTimer, 0.0f);
  // The knife key asks for every knife stance and marks the step.
  mRig.holdAction(39);
  step(0);
  for (u32 k : {34u, 35u, 37u, 39u}) EXPECT_TRUE(has(mPad, k)) << k;
  EXPECT_TRUE(mPad.mbKnifeKey);
  mRig.holdAction(39, false);
  // Keyboard movement: key 0 walks forward.
  mRig.holdAction(0);
  step(0);
  EXPECT_TRUE(has(mPad, 2));
}

TEST_F(ControlState, VehicleThrottleBrakeAndSteering) {
  struct Case {
    f32 rt;
    u32 held;
    f32 accel;
  } cases[] = {{0.625f, 0x4000, 0.5f},
               {0.625f, 0, 0.25f},
               {0.3f, 0x4000, 0.0f},
               {0.95f, 0x4000, 1.0f},
               {0.95f, 0, 0.5f}};
  for (const Case& c : cases) {
    step(c.held, 0, 0, 0, 0, c.rt, c.rt);
    EXPECT_NEAR(mPad.mAccelRate, c.accel, 1e-4f) << c.rt << " " << c.held;
    EXPECT_NEAR(mPad.mBreakRate, c.accel * (c.held ? 1.0f : 2.0f), 1e-4f) << c.rt;
  }
  step(0, -90, 1.0f);
  EXPECT_NEAR(mPad.mSteeringRate, 1.0f, 1e-4f);
}

TEST_F(ControlState, StickCoverTurnsAtMostAQuarterPiAFrameInsideItsWindow) {
  mPlayer->mState = 0x400;
  mPlayer->mWallYaw = 0;
  mPlayer->mWallSide = 0;
  mPlayer->mCoverAngle = 3.14159265f;  // facing away from the wall
  mRig.setFrame(0.5f);                 // 110 degrees a second would turn 55 here
  step(0, 90, 1.0f);                   // pushed left: the cover yaw grows
  EXPECT_NEAR(cSub::wrapAngle(mPlayer->mCoverAngle - 3.14159265f), 45.0f * kDeg, 1e-4f);
  step(0, 90, 1.0f);
  EXPECT_NEAR(cSub::wrapAngle(mPlayer->mCoverAngle - 3.14159265f), 70.0f * kDeg, 1e-4f);
  mPlayer->mWallSide = 1;
  step(0, 90, 1.0f);
  EXPECT_NEAR(cSub::wrapAngle(mPlayer->mCoverAngle - 3.14159265f), 25.0f * kDeg, 1e-4f);
}

TEST_F(ControlState, MouseFacingTurnsTheDesiredYaw) {
  mRig.keyboardMouse();
  mRig.user().mWordD = 0;  // strafing keyboard style
  mRig.user().mMouseLevel = 9;
  mPlayer->mStatus2 = 0x20;
  struct Case {
    s32 setting, dx;
    f32 yaw;  // the desired yaw after one frame
  } cases[] = {
      // sin(-90 degrees) x 10 x 0.001 x 5 = -0.05 rad for a rightward motion.
      {0, 10, -0.05f},
      {2, 10, 0.05f},  // mirrored
      {3, 10, 0.05f},  // turned by 180
  };
  for (const Case& c : cases) {
    mRig.user().mWordE = c.setting;
    mPlayer->mDesiredYaw = 0;
    mPlayer->mbTurning = 0;
    mRig.mMouse.mDx = c.dx;
    mRig.mMouse.mDy = 0;
    step(0);
    EXPECT_NEAR(mPlayer->mDesiredYaw, c.yaw, 1e-5f) << c.setting;
    EXPECT_EQ(mPlayer->mbMouseFacing, 1);
  }
  // The turn keys add 2 rad a second; past 5 degrees the player turns.
  mRig.user().mWordE = 0;
  mRig.mMouse.mDx = 0;
  mRig.holdAction(9);
  mPlayer->mDesiredYaw = 0;
  mRig.setFrame(0.1f);
  step(0);
  EXPECT_NEAR(mPlayer->mDesiredYaw, 0.2f, 1e-5f);
  EXPECT_EQ(mPlayer->mbTurning, 1);
  EXPECT_TRUE(has(mPad, 8) || has(mPad, 7));
  // In the strafing style the right sector picks the crouch turn (13 left,
  // 14 right, 12 none). A mouse turn right of 0.1 rad takes that sector only
  // while the left stick gives no direction; a stick held to the right keeps
  // the right stick's own sector (none).
  mRig.holdAction(9, false);
  mRig.setFrame(0.01f);
  mPad.mPadOptionFlag = 1;
  mRig.mGameSys.mSlotOption[0].mControlType = 2;
  struct Turn {
    f32 dL, pL;
    u32 crouch;
  } turns[] = {{0, 0, 14}, {-90, 1, 12}, {90, 1, 12}};
  for (const Turn& t : turns) {
    mPlayer->mDesiredYaw = 0;
    mPlayer->mbTurning = 0;
    mRig.mMouse.mDx = 20;
    step(0, t.dL, t.pL);
    EXPECT_EQ(mPlayer->mbTurning, 1) << t.dL;
    EXPECT_TRUE(has(mPad, t.crouch)) << t.dL << " wants " << t.crouch;
  }
}

// On a loaded machine one frame of the turn toward the mouse's desired yaw
// can carry the facing past it by more than the 5 degrees it stops within:
// the facing then stops at the desired yaw, where turning back would pass
// it again, frame after frame, and the player would never stand still.
TEST_F(ControlState, AMouseTurnCarriedPastTheDesiredYawStopsThere) {
  mRig.keyboardMouse();
  mRig.user().mWordD = 0;  // strafing keyboard style
  mRig.user().mMouseLevel = 9;
  mRig.user().mWordE = 0;
  mPlayer->mStatus2 = 0x20;
  mRig.setFrame(0.5f);
  const auto face = [&](f32 yaw) {
    mPlayer->setAngle({0.0f, yaw, 0.0f});
    mPlayer->mWorldAngle.y = yaw;
  };
  struct Case {
    s32 dx;
    f32 passed;  // where the long frame's turn carried the facing
    u32 sector;  // the turn asked for before it
  } cases[] = {
      {-60, 0.8f, 7},   // 0.3 rad to the left, carried to 0.8
      {60, -0.9f, 8},   // 0.3 rad to the right, carried to -0.9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    face(0.0f);
    mPlayer->mDesiredYaw = 0;
    mPlayer->mbTurning = 0;
    mRig.mMouse.mDx = c.dx;
    step(0);
    const f32 desired = mPlayer->mDesiredYaw;
    EXPECT_NEAR(std::fabs(desired), 0.3f, 1e-5f);
    EXPECT_EQ(mPlayer->mbTurning, 1);
    EXPECT_TRUE(has(mPad, c.sector));
    mRig.mMouse.mDx = 0;
    face(c.passed);
    step(0);
    EXPECT_EQ(mPlayer->mbTurning, 0) << "no turn back past the desired yaw";
    EXPECT_FALSE(has(mPad, 7) || has(mPad, 8));
    EXPECT_NEAR(mPlayer->getAngle().y, desired, 1e-5f);
    // He stands: the next frames ask no turn either way.
    mPlayer->mWorldAngle.y = desired;
    step(0);
    EXPECT_FALSE(has(mPad, 7) || has(mPad, 8));
  }
  // A turn still short of the desired yaw goes on.
  face(0.0f);
  mPlayer->mDesiredYaw = 0;
  mPlayer->mbTurning = 0;
  mRig.mMouse.mDx = -60;
  step(0);
  mRig.mMouse.mDx = 0;
  face(0.1f);
  step(0);
  EXPECT_EQ(mPlayer->mbTurning, 1);
  EXPECT_TRUE(has(mPad, 7));
  EXPECT_NEAR(mPlayer->getAngle().y, 0.1f, 1e-5f);
}

TEST_F(ControlState, FrameFlags) {
  step(0x800 | 0x4000);
  EXPECT_EQ(mPlayer->mFrameControlFlag & 0x1850u, 0x810u);
  step(0x4);  // right stick click pressed
  EXPECT_TRUE(mPlayer->mFrameControlFlag & 0x1000);
}

// The mouse terms of the steering and the cover turn divide by the step's
// seconds: a zero step skips them.
TEST_F(ControlState, AZeroFrameSkipsTheMouseTerms) {
  mRig.keyboardMouse();
  mRig.user().mWordD = 0;
  mRig.mMouse.mDx = 40;
  mRig.setFrame(0.0f);
  mPlayer->mState = 0x400;
  const f32 cover = mPlayer->mCoverAngle;
  step(0);
  EXPECT_EQ(mPad.mSteeringRate, 0.0f);
  EXPECT_EQ(mPlayer->mCoverAngle, cover);
  mRig.setFrame(0.1f);
  step(0);
  EXPECT_GT(mPad.mSteeringRate, 0.0f);
}

}  // namespace padextest
