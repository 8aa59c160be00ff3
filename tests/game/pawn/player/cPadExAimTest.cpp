// Aim and walk control: the strafing walk values, the aim update's zoom,
// scales and magnification, slot speeds, acceleration, inversion, clamps,
// waist range, sway and recoil, the camera-relative stick and its screen
// scale, and the aim start's divisors, knife search and facing solve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/math/ZeRandom.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

// Enemies of a kind in each of the knife start's lists: A (0x20), B (0x13),
// C (0x10), and 0x34 with a variant that list A does not take.
class tKnifeEnemyA : public uEnemy {
  ZE_DTI_DECLARE(tKnifeEnemyA)
};
class tKnifeEnemyB : public uEnemy {
  ZE_DTI_DECLARE(tKnifeEnemyB)
};
class tKnifeEnemyC : public uEnemy {
  ZE_DTI_DECLARE(tKnifeEnemyC)
};
class tKnifeEnemyOff : public uEnemy {
  ZE_DTI_DECLARE(tKnifeEnemyOff)
};
ZE_DTI_DEFINE(tKnifeEnemyA, uEnemy, 0, 0x030020d1)
ZE_DTI_DEFINE(tKnifeEnemyB, uEnemy, 0, 0x030013d1)
ZE_DTI_DEFINE(tKnifeEnemyC, uEnemy, 0, 0x030010d1)
ZE_DTI_DEFINE(tKnifeEnemyOff, uEnemy, 0, 0x030034d1)
// A door unit of object kind 20 and an object of list D (0x11).
class tKnifeDoor : public uOmDoor {
  ZE_DTI_DECLARE(tKnifeDoor)
};
class tKnifeObjectD : public uObjModel {
  ZE_DTI_DECLARE(tKnifeObjectD)
};
ZE_DTI_DEFINE(tKnifeDoor, uOmDoor, 0, 0x060014d3)
ZE_DTI_DEFINE(tKnifeObjectD, uObjModel, 0, 0x060011d3)

namespace aimtest {

class tAimPlayer : public tuPlayerFrame {
public:
  f32 mRecoil = 0, mSwing = 0;
  bool mbRay = false;
  ZeVector3 mRayOrigin{0, 0, 0}, mRayEnd{0, 0, 100};
  f32 getWeaponRecoil() override { return mRecoil; }
  f32 getWeaponSwing() override { return mSwing; }
  cUnit* mpKnifeTarget = nullptr;
  cUnit* findKnifeTarget() override { return mpKnifeTarget; }
  bool getAimRay(ZeVector3& origin, ZeVector3& end) override {
    origin = mRayOrigin;
    end = mRayEnd;
    return mbRay;
  }
};

class AimControl : public ::testing::Test {
protected:
  void SetUp() override {
    mPlayer->mControlKind = uPlayer::kControlPad;
    mPad.setup(mPlayer.get());
    mRig.setFrame(0.01f);
  }
  // A keyboard-and-mouse player aiming with the trigger held: no stick
  // acceleration, no dead zone, no sway without a scoped weapon.
  void mouseAim() {
    mRig.keyboardMouse();
    mPad.mPad.On = 0x800;
  }
  padtest::PadRig mRig;
  std::unique_ptr<tAimPlayer> mPlayer = std::make_unique<tAimPlayer>();
  cPadEx mPad;
};

TEST_F(AimControl, StrafingWalkValues) {
  mPad.mPadOptionFlag = 1;
  struct Case {
    const char* name;
    u32 a;
    f32 dL, pL, dR, pR;
    u32 held;
    s32 action;
    f32 factor, angle, side;
  } cases[] = {
      {"run held", 1, 0, 1, 0, 1, 0x4000, 0, 1.0f, 37.5f, 0},
      {"side stick", 1, 0, 1, 90, 0.75f, 0, 0, 0.7f, 26.25f, 0},
      {"right turn", 1, 0, 1, -90, 0.75f, 0, 0, 0.7f, -26.25f, 0},
      {"weak", 1, 0, 1, 20, 1, 0, 0, 0.2f, 45.0f * 0.2f / 1.2f, 0},
      {"low right power", 1, 0, 1, 90, 0.29f, 0, 0, 0.2f, 0, 0},
      {"run 30", 1, 30, 1, 0, 0, 0x4000, 5, 1.0f, 11.25f, 25.0f / 85.0f},
      {"run 20", 1, 20, 1, 0, 0, 0x4000, 5, 1.0f, 0, 15.0f / 85.0f},
      {"run stick", 1, 0, 1, 30, 1, 0, 5, 0.2f, 4.5f, 0},
      {"forward 47.5", 1, 47.5f, 1, 0, 0, 0, 0, 0.2f, 0, 0.5f},
      {"forward 5", 1, 5, 1, 0, 0, 0, 0, 0.2f, 0, 0},
      {"back 150", 2, 150, 1, 0, 0, 0, 0, 0.2f, 0, 1.0f / 3.0f},
      {"back run", 2, 150, 1, 10, 0, 0x4000, 0, 1.0f, 150.0f, 0},
  };
  for (const Case& c : cases) {
    mPad.mPad.On = c.held;
    mPlayer->mActionNo = c.action;
    mPad.updateWalk(mPlayer.get(), c.a, c.dL, c.pL, c.dR, c.pR, 0);
    EXPECT_NEAR(mPad.mWalkSpeedFactor, c.factor, 1e-4f) << c.name;
    EXPECT_NEAR(mPad.mWalkAngleY, c.angle, 1e-3f) << c.name;
    EXPECT_NEAR(mPad.mWalkSideRate, c.side, 1e-4f) << c.name;
  }
  // A keyboard-and-mouse player: |sin| x power within 0.173648..6.
  mRig.keyboardMouse();
  mRig.user().mWordD = 1;
  mPad.updateWalk(mPlayer.get(), 1, 0, 1, 0, 1, 0);
  EXPECT_NEAR(mPad.mWalkSpeedFactor, 0.2f, 1e-6f);  // the walk floor lifts 0.173648
  mPad.updateWalk(mPlayer.get(), 1, 0, 1, 90, 1, 0);
  EXPECT_NEAR(mPad.mWalkSpeedFactor, 1.0f, 1e-5f);
  // Walking to a target turns round past 150 degrees.
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  mPlayer->mbWalkToTarget = 1;
  mPlayer->mWalkTargetYaw = 160;
  mPad.updateWalk(mPlayer.get(), 1, 0, 1, 0, 0, 0);
  EXPECT_EQ(mPad.mWalkAngleY, 160.0f);
  EXPECT_TRUE(mPad.isRequest(9));
}

// A keyboard-and-mouse runner's walk angle adds the facing step's mouse
// turn (a quarter turn of four times the yaw left) to the left stick, with
// a dead angle of 0.01 degrees.
TEST_F(AimControl, AKeyboardRunnerSteersWithTheMouseTurn) {
  mRig.keyboardMouse();
  mRig.user().mWordD = 0;
  mPlayer->mActionNo = 5;
  mPad.mPad.On = 0x4000;
  struct Case {
    u8 strafe;
    f32 dL, yawDiff, angle;
  } cases[] = {
      {1, 0, 0.25f, (45.0f - 0.01f) * 1.125f},  // (0, 1) + (1, 0): 45 degrees
      {1, 0, -0.25f, -(45.0f - 0.01f) * 1.125f},
      {1, 10, 0, (10.0f - 0.01f) * 1.125f},  // a pad player's 20-degree dead angle would give 0
      {1, 0.005f, 0, 0},
      {0, 0, 0.25f, (45.0f - 0.01f) * 1.125f},
  };
  for (const Case& c : cases) {
    mPad.mPadOptionFlag = c.strafe;
    mPad.updateWalk(mPlayer.get(), 1, c.dL, 1, 0, 0, c.yawDiff);
    EXPECT_NEAR(mPad.mWalkAngleY, c.angle, 1e-3f) << c.dL << " " << c.yawDiff;
  }
}

TEST_F(AimControl, WithoutStrafingTheWalkTakesTheLeftStick) {
  mPad.mPadOptionFlag = 0;
  mPad.updateWalk(mPlayer.get(), 1, 30, 1, 80, 1, 0);
  EXPECT_EQ(mPad.mWalkSpeedFactor, 1.0f);
  EXPECT_NEAR(mPad.mWalkAngleY, 11.25f, 1e-4f);
  mPad.updateWalk(mPlayer.get(), 4, 90, 1, 80, 1, 0);
  EXPECT_EQ(mPad.mWalkAngleY, 90.0f);
}

TEST_F(AimControl, ZoomKeysAccelerateToThirteen) {
  mouseAim();
  mPlayer->mbScopeView = 1;
  mRig.holdAction(19);
  f32 change = 0;
  for (u32 frame = 0; frame < 300; ++frame) {
    mPad.mAimRateZoom = 0;
    mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
    change = mPad.mAimRateZoom / 0.01f;
    if (frame == 0) {
      EXPECT_NEAR(change, 5.04f, 1e-3f);
    }
  }
  EXPECT_NEAR(mPad.mZoomSpeed, 8.0f, 1e-5f);
  EXPECT_NEAR(change, 13.0f, 1e-3f);
  // Released: the key timer runs 0.4 s, then the direction ends.
  mRig.holdAction(19, false);
  for (u32 frame = 0; frame < 41; ++frame) mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_EQ(mPad.mZoomKeyDir, 0);
  // A pad player zooms by frame time x stick y x 0.2 on the right stick.
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  mPad.mAimRateZoom = 0;
  mRig.setFrame(0.1f);
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 1.0f);
  EXPECT_NEAR(mPad.mAimRateZoom, 0.02f, 1e-6f);
}

TEST_F(AimControl, TurningScalesAndTheWaistRange) {
  mouseAim();
  // Full stick right for 0.01 s: 1.0 x 5 x 57.9 x 0.01 = 2.895 degrees,
  // scaled by 1 - 0.9 z without a weapon row.
  // The item in hand gives the item class: 0x106 is thrown (class 3), aims
  // as plain as no item and has no waist range.
  struct Case {
    f32 zoom;
    s32 controlType;
    u32 item;
    f32 waist, aimAngle;
  } cases[] = {
      {0.0f, 0, 0, -0.5f, -(2.895f - 0.5f)},
      {0.5f, 0, 0, -0.5f, -(2.895f * 0.55f - 0.5f)},
      {0.0f, 0, 0x106, 0.0f, -2.895f},
      {0.0f, 1, 0, -2.895f, 0.0f},  // control style 1: 14.5 each side
  };
  ASSERT_EQ(sParameter::findItemInfo(0x106)->mItemReadyX, 3u);
  ASSERT_EQ(sParameter::findWeaponInfo(0x106)->mAimSpeed, 1.0f);
  cItem* hand = mPlayer->mItemManager.getEntry(0);
  for (const Case& c : cases) {
    mPad.resetAim(mPlayer.get());
    mPad.mAimRateZoom = c.zoom;
    hand->Alive = c.item != 0, hand->Id = c.item, hand->SlotNo = 0, hand->EquipType = 1, hand->Num = 1;
    EXPECT_EQ(mPlayer->getSlot14ItemClass(), c.item ? 3 : 0);
    mRig.mGameSys.mSlotOption[0].mControlType = c.controlType;
    mPad.updateAim(mPlayer.get(), -90, 1, 0, 0);
    EXPECT_NEAR(mPad.mWaistAngleYOrg, c.waist, 1e-4f) << c.zoom << " " << c.item;
    EXPECT_NEAR(mPad.mWaistAngleY, c.waist, 1e-4f);
    EXPECT_NEAR(mPad.mAimAngleY, c.aimAngle, 1e-4f) << c.zoom << " " << c.item;
  }
  hand->Alive = false;
  // Inversion 2 turns the other way.
  mRig.mGameSys.mSlotOption[0].mControlType = 0;
  mRig.mGameSys.mSlotOption[0].mOptionB = 2;
  mPad.resetAim(mPlayer.get());
  mPad.updateAim(mPlayer.get(), -90, 1, 0, 0);
  EXPECT_NEAR(mPad.mAimAngleY, 2.895f - 0.5f, 1e-4f);
}

// The magnification comes from the weapon's level row: its scope column
// is words 108-121 (weapon 0x11c magnifies 4, 6 and 8 at levels 0-2).
// Zoomed in, the turn scales by the level-0 magnification, the sway by the
// magnification at the entry's scope level.
TEST_F(AimControl, TheScopeMagnificationScalesTurnAndSway) {
  const f32 column[] = {4.0f, 6.0f, 8.0f, 1.0f};
  for (u32 level = 0; level < 4; ++level)
    EXPECT_EQ(uPlayer::getWeaponParam(0x11c, 108 + level), column[level]);
  cItem* e = mPlayer->mItemManager.getEntry(0);
  e->Alive = true, e->Id = 0x11c, e->SlotNo = 0, e->EquipType = 1, e->Num = 5, e->Max = 10;
  EXPECT_EQ(mPlayer->getZoomMagnification(2), 8.0f);
  EXPECT_EQ(mPlayer->getZoomMagnification(14), 0.0f);
  EXPECT_EQ(mPlayer->getZoomMagnification(-1), 0.0f);
  sParameter::WEAPON_INFO_STRUCT& row = sParameter::sWeaponTable[0x1c];
  const u32 scope = row.mScopeType;
  row.mScopeType = 1;  // a keyboard player sways only with a scope
  mouseAim();
  const u32 seed[4] = {5, 6, 7, 8};
  auto aim = [&](f32 zoom) {
    ZeRandom::setState(seed);
    mPad.resetAim(mPlayer.get());
    mPad.mBulrCnt = ZeVector3(90, 90, 0);  // where the sway is near its peak
    mPad.mAimRateZoom = zoom;
    mPad.updateAim(mPlayer.get(), -90, 1, 0, 0);
    return std::pair<f32, f32>(mPad.mWaistAngleYOrg + mPad.mAimAngleY, mPad.mAimAngleBlur.y);
  };
  for (u8 level : {u8(0), u8(2)}) {
    e->mLevel[cItem::kLvScope] = level;
    const auto [turn0, sway0] = aim(0.0f);
    const auto [turn1, sway1] = aim(1.0f);
    ASSERT_GT(std::fabs(sway0), 0.01f);
    const f32 m = level == 0 ? 4.0f : 8.0f;
    EXPECT_NEAR(turn1 / turn0, 0.25f, 1e-4f) << int(level);
    EXPECT_NEAR(sway1 / sway0, 1.0f / ((m * 0.7764706f - 1.0f) * 0.4f + 1.0f), 1e-4f) << int(level);
  }
  row.mScopeType = scope;
}

TEST_F(AimControl, PitchClampsAndInversion) {
  mouseAim();
  for (s32 invert : {0, 1, 3}) {
    mRig.mGameSys.mSlotOption[0].mOptionB = invert;
    mPad.resetAim(mPlayer.get());
    mRig.setFrame(1.0f);                        // far past the range
    mPad.updateAim(mPlayer.get(), 0, 1, 0, 0);  // stick up
    const f32 up = invert == 0 ? -0.5f : 0.5f;
    EXPECT_NEAR(mPad.mAimRateXOrg, up, 1e-6f) << invert;
    EXPECT_NEAR(mPad.mAimRateX, up, 1e-6f);
  }
  // Options outside 1-3 change nothing.
  mRig.mGameSys.mSlotOption[0].mOptionB = 7;
  mPad.resetAim(mPlayer.get());
  mPad.updateAim(mPlayer.get(), 0, 1, 0, 0);
  EXPECT_NEAR(mPad.mAimRateXOrg, -0.5f, 1e-6f);
  // A centred stick leaves the pitch alone.
  mPad.mAimRateXOrg = 0.25f;
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_NEAR(mPad.mAimRateXOrg, 0.25f, 1e-6f);
}

TEST_F(AimControl, SlotAimSpeedsAndStickAcceleration) {
  mPad.mPad.On = 0x800;
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  // The partner AI: no slot options (speed level 2 = 1.0) and full stick.
  mPlayer->mControlKind = uPlayer::kControlComputer;
  mPlayer->mStatus = 0x4;
  mRig.setFrame(0.02f);
  for (u32 frame = 0; frame < 10; ++frame) mPad.updateAim(mPlayer.get(), -90, 1, 0, 0);
  EXPECT_NEAR(mPad.mStickTurboCnt, 0.6f, 1e-5f);
  mPad.updateAim(mPlayer.get(), -90, 0.5f, 0, 0);
  EXPECT_NEAR(mPad.mStickTurboCnt, 0.52f, 1e-5f);  // loss 4 a second
  // Slot speed levels of a pad player, against level 2.
  mPlayer->mControlKind = uPlayer::kControlPad;
  auto turn = [&](s32 level) {
    mRig.mGameSys.mSlotOption[0].mOptionC = level;
    mPad.resetAim(mPlayer.get());
    mPad.updateAim(mPlayer.get(), -90, 1, 0, 0);
    return mPad.mWaistAngleYOrg + mPad.mAimAngleY - mPad.mAimAngleBlur.y * 0;  // before sway
  };
  const f32 base = turn(2);
  ASSERT_LT(base, 0.0f);
  const f32 speeds[] = {0.8f, 0.9f, 1.0f, 1.3f, 1.6f, 1.0f, 1.0f};
  const s32 levels[] = {0, 1, 2, 3, 4, 5, -1};
  for (u32 n = 0; n < 7; ++n) EXPECT_NEAR(turn(levels[n]) / base, speeds[n], 1e-4f) << levels[n];
}

TEST_F(AimControl, SwayStaysWithinItsAmplitude) {
  mPad.mPad.On = 0x800;
  mRig.mPads.mInputKind = sNoxPad::kInputPad;
  u32 state[4];
  ZeRandom::getState(state);
  for (u32 frame = 0; frame < 50; ++frame) {
    mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
    EXPECT_LE(std::fabs(mPad.mAimAngleBlur.x), 4.0f * 0.003f + 1e-6f);
    EXPECT_LE(std::fabs(mPad.mAimAngleBlur.y), 4.0f * 0.07f + 1e-6f);
    EXPECT_NEAR(mPad.mAimRateX, mPad.mAimRateXOrg + mPad.mAimAngleBlur.x, 1e-6f);
    EXPECT_LE(mPad.mBulrCnt.x, 360.0f);
  }
  // The draws come from the shared generator: the same state gives the
  // same phases.
  const ZeVector3 phases = mPad.mBulrCnt;
  ZeRandom::setState(state);
  cPadEx again;
  again.setup(mPlayer.get());
  again.mPad.On = 0x800;
  for (u32 frame = 0; frame < 50; ++frame) again.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_EQ(again.mBulrCnt.x, phases.x);
  EXPECT_EQ(again.mBulrCnt.y, phases.y);
}

TEST_F(AimControl, RecoilReturnsAtFiveTimesItsSizeASecond) {
  mouseAim();
  mPlayer->mRecoil = -9.0f;  // degrees of pitch
  mPlayer->mSwing = 1.0f;
  mPlayer->mState = 0x4;  // a shot this frame
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_EQ(mPad.mRecoilAng, -9.0f);
  EXPECT_EQ(mPad.mRecoilCorrectAng, -45.0f);
  EXPECT_NEAR(mPad.mAimRateXOrg, -0.1f, 1e-6f);  // 9 of the 90-degree range
  EXPECT_TRUE(mPad.mbRecoilApplied);
  EXPECT_EQ(mPlayer->mCamPitchKick, -9.0f);
  mPlayer->mState = 0;
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);  // the shot's frame is skipped
  EXPECT_FALSE(mPad.mbRecoilApplied);
  EXPECT_EQ(mPad.mRecoilAng, -9.0f);
  mRig.setFrame(0.1f);
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_NEAR(mPad.mRecoilAng, -4.5f, 1e-5f);
  EXPECT_NEAR(mPad.mAimRateXOrg, -0.05f, 1e-6f);
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_EQ(mPad.mRecoilAng, 0.0f);  // never past 0
  EXPECT_NEAR(mPad.mAimRateXOrg, 0.0f, 1e-6f);
}

TEST_F(AimControl, NotAimingDropsTheYawAndKeepsOnlyInStickCover) {
  mPad.mAimRateXOrg = 0.4f;
  mPad.mAimAngleY = 3;
  mPad.updateAim(mPlayer.get(), 0, 0, 0, 0);
  EXPECT_EQ(mPad.mAimAngleY, 0.0f);
  EXPECT_EQ(mPad.mAimRateXOrg, 0.4f);  // nothing else ran
  mPlayer->mState = 0x400;
  mPad.updateAim(mPlayer.get(), 90, 0.5f, 0, 0);
  EXPECT_TRUE(mPad.mbAimKeep);
  EXPECT_NEAR(mPad.mAimRateXOrg, 0.2f, 1e-6f);
}

TEST_F(AimControl, CameraStickTurnsTowardTheAimPointAndTransforms) {
  mRig.keyboardMouse();
  mRig.user().mWordD = 1;
  mPlayer->mbAim = 1;
  mPlayer->mbRay = true;
  mRig.setFrame(0.1f);
  const ZeVector3 point(std::sin(0.1f) * 100.0f, 0, std::cos(0.1f) * 100.0f);
  const f32 t = 3.4906585f * 0.1f;
  struct Case {
    s32 transform;
    f32 dir;
  } cases[] = {{0, 90.0f}, {1, -270.0f}, {2, -90.0f}, {3, 270.0f}};
  for (const Case& c : cases) {
    mRig.mGameSys.mSlotOption[0].mOptionB = c.transform;
    f32 dL = 0, pL = 0, dR = 10, pR = 1;
    mPad.stickToCamera(mPlayer.get(), point, dL, pL, dR, pR);
    EXPECT_NEAR(dL, c.dir, 1e-3f) << c.transform;
    EXPECT_NEAR(pL, 0.1f / std::sqrt(2.0f * t * t), 1e-4f);
    EXPECT_EQ(pR, 0.0f);
    EXPECT_EQ(dR, 0.0f);
  }
  // On target: a power of 0.01 or less is none.
  mRig.mGameSys.mSlotOption[0].mOptionB = 0;
  f32 dL = 0, pL = 0, dR = 0, pR = 0;
  mPad.stickToCamera(mPlayer.get(), ZeVector3(0, 0, 100), dL, pL, dR, pR);
  EXPECT_EQ(pL, 0.0f);
  // At a fixed gun the pointing aim doubles the stick.
  mPlayer->mState = 0x40;
  dL = 0, pL = 0.5f;
  mPad.stickToCamera(mPlayer.get(), point, dL, pL, dR, pR);
  EXPECT_NEAR(pL, 1.0f, 1e-5f);
  EXPECT_NEAR(dL, 0.0f, 1e-5f);
  // Not aiming: the ramp restarts and the sticks stay.
  mPlayer->mbAim = 0;
  dL = 33, pL = 0.7f;
  mPad.stickToCamera(mPlayer.get(), point, dL, pL, dR, pR);
  EXPECT_EQ(dL, 33.0f);
  EXPECT_EQ(mPad.mStickRamp, 0.0f);
}

TEST_F(AimControl, AimStartDivisors) {
  // The camera looks down onto the player from behind: its pitch is the
  // angle of the line from eye to target, its yaw the line's turn from the
  // player's facing.
  uCameraCtrl camera;
  mPlayer->setCameraCtrl(&camera);
  mPlayer->mWorldAngle.y = 0.3f;  // the facing the yaw is measured from
  auto lookWithPitch = [&](f32 pitch) {
    camera.mCameraPos = ZeVector3(0, 0, 0);
    camera.mTargetPos =
        ZeVector3(std::sin(0.5f) * std::cos(pitch), -std::sin(pitch), std::cos(0.5f) * std::cos(pitch)) *
        100.0f;
  };
  lookWithPitch(0.26f);
  const f32 expectedPitch = cSub::pitchTo(camera.mCameraPos, camera.mTargetPos);
  EXPECT_NEAR(std::fabs(expectedPitch), 0.26f, 1e-4f);
  EXPECT_EQ(mPlayer->getCameraPitch(), expectedPitch);
  EXPECT_NEAR(mPlayer->getCameraYaw(),
              cSub::wrapAngle(cSub::yawTo(camera.mCameraPos, camera.mTargetPos) - 0.3f), 1e-6f);
  mPad.startAim(mPlayer.get(), false);
  EXPECT_NEAR(mPad.mCamAng[1], mPlayer->getCameraYaw(), 1e-6f);
  struct Case {
    u32 state;
    f32 rightPower, pitch;
    bool knife;
    f32 divisor;
  } cases[] = {
      {0, 0, 0.26f, false, 1.3f},    {0, 0, 0.26f, true, 1.3f},    {0, 0.5f, -0.34f, false, 1.7f},
      {0, 0.5f, 0.36f, false, 1.8f}, {0, 0.5f, 0.22f, true, 1.1f}, {0x400, 0.5f, 0.36f, false, 1.8f},
  };
  for (const Case& c : cases) {
    mPad.mPad.mStickPowR = c.rightPower;
    mPlayer->mState = c.state;
    // A pitch of the camera that makes getCameraPitch answer c.pitch.
    lookWithPitch(expectedPitch > 0 ? c.pitch : -c.pitch);
    const f32 pitch = mPlayer->getCameraPitch();
    ASSERT_NEAR(pitch, c.pitch, 1e-4f);
    mPad.startAim(mPlayer.get(), c.knife);
    EXPECT_NEAR(mPad.mCamAng[0], pitch / c.divisor, 1e-6f) << c.pitch;
  }
  // In stick cover a pad player without a right stick keeps the old angles.
  mPad.mCamAng[0] = 9;
  mPad.mPad.mStickPowR = 0;
  mPad.startAim(mPlayer.get(), false);
  EXPECT_EQ(mPad.mCamAng[0], 9.0f);
  // Without a camera controller the start aims level and straight ahead.
  mPlayer->setCameraCtrl(nullptr);
  mPlayer->mState = 0;
  mPad.startAim(mPlayer.get(), false);
  EXPECT_EQ(mPad.mCamAng[0], 0.0f);
  EXPECT_EQ(mPad.mCamAng[1], 0.0f);
}

TEST_F(AimControl, TheKnifeKeyStartLooksForATargetForAKeyboardPlayerOnly) {
  tuPlayerFrame target;
  mPlayer->mpKnifeTarget = &target;
  struct Case {
    bool keyboard, knife, knifeKey, found;
  } cases[] = {{true, true, true, true},
               {true, false, true, false},
               {true, true, false, false},
               {false, true, true, false}};
  for (const Case& c : cases) {
    mRig.mPads.mInputKind = c.keyboard ? sNoxPad::kInputKeyboardMouse : sNoxPad::kInputPad;
    mPad.mbAutoTarget = false;
    mPad.mbKnifeKey = c.knifeKey;
    mPad.startAim(mPlayer.get(), c.knife);
    EXPECT_EQ(mPad.mbAutoTarget, c.found) << c.keyboard << c.knife << c.knifeKey;
  }
  // The aim or the desired yaw turns toward the target.
  target.mWorldMat.m[3].x = 100.0f;
  target.mWorldMat.m[3].z = 100.0f;
  mRig.mPads.mInputKind = sNoxPad::kInputKeyboardMouse;
  mPad.mbKnifeKey = true;
  for (s32 style : {0, 1}) {
    mRig.user().mWordD = style;
    mPlayer->mDesiredYaw = 0;
    mPad.mCamAng[1] = 0;
    mPad.startAim(mPlayer.get(), true);
    EXPECT_NEAR(style == 0 ? mPlayer->mDesiredYaw : mPad.mCamAng[1], 0.7853982f, 1e-5f) << style;
  }
  // Style 0 with the aim's origin 20 to the side: the desired yaw y puts the
  // target on the aim line, 100 cos y - 100 sin y = 20. A target inside the
  // offset keeps the plain yaw.
  mRig.user().mWordD = 0;
  mPlayer->mbRay = true;
  struct Side {
    f32 offset;
    double yaw;
  } sides[] = {{20, std::acos(20.0 / std::hypot(100.0, 100.0)) - std::atan2(100.0, 100.0)},
               {-35, std::acos(-35.0 / std::hypot(100.0, 100.0)) - std::atan2(100.0, 100.0)},
               {150, std::atan2(100.0, 100.0)}};
  for (const Side& c : sides) {
    mPlayer->mRayOrigin = ZeVector3(c.offset, 150, 0);
    mPad.startAim(mPlayer.get(), true);
    EXPECT_NEAR(mPlayer->mDesiredYaw, c.yaw, 1e-5) << c.offset;
  }
  mPlayer->mbRay = false;
  // Without the enemy and object systems nothing is in reach.
  tuPlayerFrame plain;
  EXPECT_EQ(plain.findKnifeTarget(), nullptr);
}

// The game's systems, for a player at the origin facing +z: the knife
// start's search over the managers and the screen the mouse is scaled to.
class AimWorld : public ::testing::Test {
protected:
  // Model units ask for the root's null-white texture when they are made:
  // the player is made once the root is set. The main system ends in the
  // root it began with.
  AimWorld() : mSavedRoot(sResource::get()->getRootDirectory()) {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpPlayer = std::make_unique<tuPlayerFrame>();
  }
  ~AimWorld() override {
    mpPlayer.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
  }
  template <class T>
  T* make(sWork& manager, u32 moveLine, f32 x, f32 z) {
    auto* unit = static_cast<T*>(manager.create(&T::DTI, moveLine, true, 0));
    unit->mLife = 100;
    unit->setState(cUnit::kStateActive);
    place(unit, x, z);
    return unit;
  }
  static void place(uPawn* unit, f32 x, f32 z) {
    unit->mPos = ZeVector3(x, 0, z);
    unit->mWorldMat.m[3].x = x, unit->mWorldMat.m[3].z = z;
    unit->mBoundSphere = ZeVector4(x, 0, z, 10.0f);
  }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  std::string mSavedRoot;
  std::unique_ptr<tuPlayerFrame> mpPlayer;
};

// The enemy lists in order (a hit of an earlier list wins over a nearer one
// of a later list), within 200 and 90 degrees of the facing.
TEST_F(AimWorld, TheKnifeSearchTakesTheEnemyListsInOrderWithinReachAndFacing) {
  sEnemy& enemies = *sEnemy::get();
  enemies.mbActive = 1;
  uEnemy* a = make<tKnifeEnemyA>(enemies, sEnemy::kMoveLine, 0, 0);
  uEnemy* b = make<tKnifeEnemyB>(enemies, sEnemy::kMoveLine, 0, 0);
  uEnemy* c = make<tKnifeEnemyC>(enemies, sEnemy::kMoveLine, 0, 0);
  make<tKnifeEnemyOff>(enemies, sEnemy::kMoveLine, 0, 10);
  enemies.update();
  struct Case {
    const char* name;
    f32 a[2], b[2], c[2];
    uEnemy* want;
  } cases[] = {
      {"list A first", {0, 150}, {0, 50}, {0, 20}, a},
      {"A behind", {0, -150}, {0, 50}, {0, 20}, b},
      {"A and B out of reach", {0, 250}, {0, 201}, {0, 20}, c},
      {"C at 81 degrees", {0, 250}, {0, 201}, {190, 30}, c},
      {"C past 90 degrees", {0, 250}, {0, 201}, {190, -10}, nullptr},
  };
  for (const Case& k : cases) {
    place(a, k.a[0], k.a[1]);
    place(b, k.b[0], k.b[1]);
    place(c, k.c[0], k.c[1]);
    EXPECT_EQ(mpPlayer->findKnifeTarget(), k.want) << k.name;
  }
}

// No enemy in reach: a solid door (kind 20) ahead whose facing points at the
// player, else an object of list D.
TEST_F(AimWorld, TheKnifeSearchThenTakesADoorFacingThePlayerThenTheObjectList) {
  sObjModel& objects = *sObjModel::get();
  objects.mbActive = 1;
  tKnifeDoor* door = make<tKnifeDoor>(objects, sObjModel::kMoveLine, 0, 100);
  uObjModel* crate = make<tKnifeObjectD>(objects, sObjModel::kMoveLine, 0, 50);
  objects.update();
  struct Case {
    const char* name;
    f32 z, yaw;
    u8 state;
    uNoxModel* want;
  } cases[] = {
      {"facing the player", 100, 3.14159f, uOmDoor::kDoorSolid, door},
      {"the player behind it", 100, 0, uOmDoor::kDoorSolid, crate},
      {"not solid", 100, 3.14159f, 0, crate},
      {"behind the player", -100, 0, uOmDoor::kDoorSolid, crate},
  };
  for (const Case& k : cases) {
    place(door, 0, k.z);
    door->mWorldAngle.y = k.yaw;
    door->mDoorState = k.state;
    EXPECT_EQ(mpPlayer->findKnifeTarget(), k.want) << k.name;
  }
  place(crate, 0, 250);
  EXPECT_EQ(mpPlayer->findKnifeTarget(), nullptr);
}

// The pointing aim's mouse term scales with the screen width (1280 wide is
// 1.0): 100 x 0.0002 x (1 / 0.01 s) x 2.0 at a fixed gun is 4 at 1280.
TEST_F(AimWorld, ThePointingAimMouseScalesWithTheScreenWidth) {
  sRender* render = sRender::get();
  sNoxPad* pads = sNoxPad::get();
  sInfoMan* info = sInfoMan::get();
  sFps* fps = sFps::get();
  ASSERT_TRUE(render && pads && info && fps);
  const sRender::Size saved = render->mScreenSize;
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  info->getLiveSystemInfo().mLive.mWordD = 1;
  fps->mDeltaSec = 0.01f;
  mpPlayer->mControlKind = uPlayer::kControlPad;
  mpPlayer->mbAim = 1;
  mpPlayer->mState = 0x40;
  cPadEx pad;
  pad.setup(mpPlayer.get());
  pad.mPad.mMouseAxisX = 100;
  auto power = [&](s32 width) {
    render->mScreenSize = {width, 720};
    f32 dL = 0, pL = 0, dR = 0, pR = 0;
    pad.stickToCamera(mpPlayer.get(), ZeVector3(0, 0, 0), dL, pL, dR, pR);
    EXPECT_NEAR(dL, -90.0f, 1e-3f);
    return pL;
  };
  EXPECT_NEAR(power(1280), 4.0f, 1e-4f);
  EXPECT_NEAR(power(2560), 8.0f, 1e-4f);
  render->mScreenSize = saved;
}

// Partner values come unchecked: not-finite sticks read 0 and nothing
// downstream turns NaN.
TEST_F(AimControl, NonFiniteSticksReadZero) {
  mPad.mPad.On = 0x800;
  mPlayer->mControlKind = uPlayer::kControlComputer;
  mPlayer->mStatus = 0x4;
  mPad.updateAim(mPlayer.get(), NAN, INFINITY, -INFINITY, NAN);
  for (f32 v : {mPad.mWaistAngleY, mPad.mAimRateX, mPad.mAimAngleY, mPad.mStickTurboCnt, mPad.mBulrCnt.x})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(mPad.mAimRateXOrg, 0.0f);
}

// A weapon row without a pitch range keeps the pitch: nothing divides by it.
TEST_F(AimControl, AZeroPitchRangeKeepsThePitch) {
  cItem* e = mPlayer->mItemManager.getEntry(0);
  e->Alive = true, e->Id = 0x101, e->SlotNo = 0, e->EquipType = 1, e->Num = 5, e->Max = 10;
  sParameter::WEAPON_INFO_STRUCT& row = sParameter::sWeaponTable[1];
  const f32 up = row.mAimAngXUp, down = row.mAimAngXDw;
  const u32 scope = row.mScopeType;
  row.mAimAngXUp = row.mAimAngXDw = 0;
  row.mScopeType = 0;
  mouseAim();
  mPad.mAimRateXOrg = 0.3f;
  mPad.updateAim(mPlayer.get(), 0, 1, 0, 0);
  EXPECT_EQ(mPad.mAimRateXOrg, 0.3f);
  mPlayer->mRecoil = -4.0f;
  mPlayer->mState = 0x4;
  mPad.updateAim(mPlayer.get(), 0, 1, 0, 0);
  EXPECT_EQ(mPad.mAimRateXOrg, 0.3f);
  EXPECT_EQ(mPad.mRecoilAng, -4.0f);
  row.mAimAngXUp = up, row.mAimAngXDw = down, row.mScopeType = scope;
}

}  // namespace aimtest
