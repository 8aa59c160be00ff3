// The player's view step: camera types by held item and cover, the aiming
// test, the first-person value of keyboard aiming, the saved camera, the
// mouse-aim copies and the aim ray.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace playerviewtest {

// The player's angle fields are set in degrees, while the sines and cosines of the expected values
// take radians.
constexpr f32 kDegToRad = 0.017453292f;

// A failed ASSERT in SetUp keeps the test body from running, so the tests use the player and its
// camera controller without checking them again.
struct PlayerView : ::testing::Test {
  void SetUp() override {
    player = world.create(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getCameraCtrl(), nullptr);
    // The worked times below rest on this step: at time scale 1, one updateViewAndAimRay takes
    // 0.05 s off a timer, so 1.0 becomes 0.95.
    sFps::get()->mDeltaSec = 0.05f;
    player->mTimeScale = 1.0f;
  }
  // Item slot 14 holds the id (entry 0 equipped).
  void hold(u32 id) {
    cItem* e = player->mItemManager.getEntry(0);
    e->Alive = true;
    e->EquipType = 1;
    e->Id = id;
  }
  // Overwrites both words whole, so bits set earlier are lost. Aiming also needs a ready item, so
  // a test that aims has to call hold with a suitable id as well.
  void aim(bool on) {
    player->mStatus = on ? 0x4 : 0;
    player->mFrameControlFlag = on ? 0x10 : 0;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
};

TEST_F(PlayerView, CameraTypesFollowTheTableLastMatchingRuleWins) {
  struct Case {
    bool aiming;
    u32 id;
    bool nonGun;
    u32 state;
    u8 side;
    s32 want;
  };
  // The same id recurs with one input changed, to show which rule wins. Aiming with 300 gives 18;
  // state 0x400 turns that into 15 on side 1 and 16 on side 2, while 0x100 alone leaves 18. Id 311
  // keeps 12 even with 0x400 and side 1.
  const Case cases[] = {
      {true, 0x102, false, 0, 0, 12},     {true, 277, false, 0, 0, 18},     {true, 300, false, 0, 0, 18},
      {true, 281, false, 0, 0, 20},       {true, 301, false, 0, 0, 19},     {true, 302, false, 0, 0, 19},
      {true, 303, false, 0, 0, 17},       {true, 303, true, 0, 0, 13},      {true, 300, false, 0x400, 1, 15},
      {true, 300, false, 0x400, 2, 16},   {true, 311, true, 0x400, 1, 12},  {true, 300, false, 0x100, 0, 18},
      {false, 0x102, false, 0, 0, 0},     {false, 277, false, 0, 0, 0},     {false, 300, false, 0, 0, 6},
      {false, 301, false, 0, 0, 7},       {false, 303, false, 0, 0, 5},     {false, 303, true, 0, 0, 1},
      {false, 303, true, 0x100, 0, 2},    {false, 300, false, 0x500, 1, 3}, {false, 300, false, 0x400, 0, 4},
      {false, 311, true, 0x500, 1, 0},
  };
  for (const Case& c : cases) {
    // State and side are both written on each pass, so no row inherits them from the row before.
    player->mState = c.state;
    player->mWallSide = c.side;
    // The id prints in decimal, but std::hex stays in force for the state and the side. The side
    // is cast because a u8 would print as a character.
    EXPECT_EQ(player->chooseCameraType(c.aiming, c.id, c.nonGun), c.want)
        << c.aiming << " " << c.id << " " << c.nonGun << " " << std::hex << c.state << " " << int(c.side);
  }
}

TEST_F(PlayerView, AimingNeedsAnAimStatusAControlFlagAndAReadyItem) {
  // This is a reference into the shared item table, so the changes below outlive the test unless
  // the value is put back at the end. The loop uses EXPECT, which carries on after a failure and
  // so still reaches that restore.
  sParameter::ITEM_INFO_STRUCT& row = sParameter::sItemTableList[1][2];  // id 0x102
  const u32 ready = row.mItemReadyX;
  struct Case {
    u32 status, flags, readyX;
    bool want;
  };
  // Two rows meet all the conditions with different bits; the other three each spoil one condition
  // of the first row: the ready value, the status, then the flag.
  const Case cases[] = {
      {0x4, 0x10, 1, true}, {0x8, 0x40, 2, true}, {0x4, 0x10, 0, false},
      {0x0, 0x10, 1, false}, {0x4, 0x20, 1, false},
  };
  for (const Case& c : cases) {
    player->mStatus = c.status;
    player->mFrameControlFlag = c.flags;
    row.mItemReadyX = c.readyX;
    EXPECT_EQ(player->isAimingView(0x102), c.want) << std::hex << c.status << " " << c.flags << " " << c.readyX;
  }
  EXPECT_FALSE(player->isAimingView(0xffff));
  row.mItemReadyX = ready;
}

TEST_F(PlayerView, TheStepSetsTheControllerAndWithoutOneNothingRuns) {
  uCameraCtrl* camera = player->getCameraCtrl();
  hold(300);
  aim(false);
  player->mSavedCameraTimer = 1.0f;
  player->mpSavedCamera = camera;
  player->updateViewAndAimRay();
  // The same value as in the case table for id 300, not aiming, with state 0.
  EXPECT_EQ(camera->mNormalParamIndex, 6);
  EXPECT_EQ(camera->mQFPS.mbReadyMode, 0);
  // The shoulder camera follows the view matrix of this frame.
  EXPECT_EQ(camera->mQFPS.mParentMtx.m[3].x, player->getJointMatrix(-1).m[3].x);
  EXPECT_FLOAT_EQ(player->mSavedCameraTimer, 0.95f);
  EXPECT_EQ(player->mbAimRayValid, 1);

  player->mpCameraCtrl = nullptr;
  // Cleared by hand, since the first call left it at 1 and a stale value would hide whether the
  // second call built a ray.
  player->mbAimRayValid = 0;
  player->updateViewAndAimRay();
  EXPECT_FLOAT_EQ(player->mSavedCameraTimer, 0.95f);
  EXPECT_EQ(player->mbAimRayValid, 0);
}

// The timer is tested before the frame's time comes off, so the call that takes it below zero
// still holds the camera and the next one lets it go.
TEST_F(PlayerView, TheSavedCameraIsPutBackOnceItsTimeIsOut) {
  player->mpSavedCamera = player->getCameraCtrl();
  player->mSavedCameraTimer = 0.08f;
  player->updateViewAndAimRay();  // 0.08: still held, then 0.03
  EXPECT_TRUE(player->mpSavedCamera.get());
  player->updateViewAndAimRay();  // 0.03, then -0.02
  EXPECT_TRUE(player->mpSavedCamera.get());
  player->updateViewAndAimRay();  // out: put back
  EXPECT_FALSE(player->mpSavedCamera.get());
}

TEST_F(PlayerView, KeyboardAimingLowersTheFirstPersonValueAndAnythingElseResetsIt) {
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  uCameraCtrl* camera = player->getCameraCtrl();
  hold(0x102);
  aim(true);
  // The value falls by 1.5 a second, 0.075 a step: from 0.8, four steps give 0.5. The camera
  // receives the value from before the fourth step, 0.575.
  for (s32 i = 0; i < 4; ++i) player->updateViewAndAimRay();  // 0.2 s
  EXPECT_NEAR(player->mFpsValue, 0.5f, 1e-5f);
  // The value before this frame's step, as the shoulder camera's one-shot
  // tracking; the frame's blend of 0.1 s.
  EXPECT_NEAR(camera->mQFPS.mOneShotTracking, 0.5f + 0.075f, 1e-5f);
  EXPECT_EQ(camera->mQFPS.mbOneShotTracking, 1);
  EXPECT_FLOAT_EQ(camera->mQFPS.mBlendTimer, 0.1f);
  EXPECT_EQ(camera->mQFPS.mbReadyMode, 1);
  EXPECT_EQ(player->mbAimStartCaptured, 1);
  // Forty more steps would take off 3.0, so the value must stop at its floor of 0.05.
  for (s32 i = 0; i < 40; ++i) player->updateViewAndAimRay();
  EXPECT_FLOAT_EQ(player->mFpsValue, 0.05f);

  player->mStatus2 = 0x200;
  player->updateViewAndAimRay();
  EXPECT_FLOAT_EQ(player->mFpsValue, 0.8f);
  EXPECT_EQ(player->mbAimStartCaptured, 0);
  player->mStatus2 = 0;
  // Lowers the value again, so that the 0.8 after aiming ends is a real reset and not a leftover.
  player->updateViewAndAimRay();
  EXPECT_LT(player->mFpsValue, 0.8f);
  aim(false);
  player->updateViewAndAimRay();
  EXPECT_FLOAT_EQ(player->mFpsValue, 0.8f);
  aim(true);
  pads->mInputKind = sNoxPad::kInputPad;
  // Still aiming, but with the pad: a step counted as keyboard aiming would give 0.725 here.
  player->updateViewAndAimRay();
  EXPECT_FLOAT_EQ(player->mFpsValue, 0.8f);
}

TEST_F(PlayerView, AimCopiesComeFromTheWeaponsRowAndNonWeaponsUseRow0x106) {
  const sParameter::WEAPON_MOUSE_AIM_STRUCT* fallback =
      sParameter::findMouseAimInfo(sParameter::findWeaponInfo(0x106)->mMouseAimTblNo);
  ASSERT_NE(fallback, nullptr);
  for (u32 id : {0xffffu, 0x301u, 0x0u}) {
    // A marker no row is expected to hold: if the call copied nothing, the comparison would fail.
    player->mAimOfs = ZeVector3(1e6f, 0, 0);
    player->refreshAimTable(id);
    EXPECT_TRUE(player->mAimOfs == fallback->mAimOfs) << std::hex << id;
    EXPECT_FLOAT_EQ(player->mAimAngXDown, fallback->mAimAngXDown);
  }
  // A row number past the table keeps the copies.
  sParameter::WEAPON_INFO_STRUCT& weapon = sParameter::sWeaponTable[2];  // 0x102
  const u32 no = weapon.mMouseAimTblNo;
  // The row count is the first index past the end, the smallest number that must be refused. The
  // weapon table is shared, so the old number is restored below.
  weapon.mMouseAimTblNo = sParameter::kMouseAimRows;
  player->mAimOfs = ZeVector3(7, 8, 9);
  player->refreshAimTable(0x102);
  EXPECT_TRUE(player->mAimOfs == ZeVector3(7, 8, 9));
  weapon.mMouseAimTblNo = no;
}

// The aim ray against the rows written out by hand: the hand offset blends
// toward the up or down offset, the ray is 5000 long and pitched by the
// factor times the range; the rotation's rows as authored.
TEST_F(PlayerView, TheAimRayBlendsTheOffsetAndEndsFiveThousandAhead) {
  // The expected values rest on the offsets and angles set by hand here, so the table's copies
  // must not replace them before the ray is built.
  player->mbAimTableRefresh = 0;
  // Ties the ray to the same matrix that the expected values read through getJointMatrix(-1).
  player->mAimJoint = -1;
  player->mAimOfs = ZeVector3(10, 100, 0);
  player->mAimOfsUp = ZeVector3(0, 120, 20);
  player->mAimOfsDown = ZeVector3(30, 80, -20);
  player->mAimAngXUp = 60.0f;
  player->mAimAngXDown = 40.0f;
  player->mCtlWaistAngleY = 0.0f;
  // This local hides the fixture's member of the same name for the rest of the test.
  const ZeMatrix& world = player->getJointMatrix(-1);
  // transformVector only turns a vector, so the translation in row 3 is added separately for
  // origins and left out for directions.
  const ZeVector3 base(world[3].x, world[3].y, world[3].z);
  struct Case {
    f32 f;
    ZeVector3 offset;
    f32 pitchDeg;
  };
  // A positive factor blends toward the down offset, a negative one toward the up offset. At 0.5,
  // (10, 100, 0) moves halfway to (30, 80, -20), giving (20, 90, -10), and the pitch is 0.5 * 40 =
  // 20 degrees. At -0.5 the pitch is -0.5 * 60 = -30.
  const Case cases[] = {
      {0.0f, {10, 100, 0}, 0.0f},      {0.5f, {20, 90, -10}, 20.0f},  {1.0f, {30, 80, -20}, 40.0f},
      {-1.0f, {0, 120, 20}, -60.0f},   {-0.5f, {5, 110, 10}, -30.0f},
  };
  for (const Case& c : cases) {
    player->mAimPitch = c.f;
    player->updateAimRay();
    ZeVector3 o, e;
    ASSERT_TRUE(player->getAimRay(o, e));
    const ZeVector3 want = world.transformVector(c.offset) + base;
    EXPECT_NEAR(o.x, want.x, 1e-3f) << c.f;
    EXPECT_NEAR(o.y, want.y, 1e-3f) << c.f;
    EXPECT_NEAR(o.z, want.z, 1e-3f) << c.f;
    // Positive pitch points down, hence the minus on y: 20 degrees gives about (0, -1710, 4698)
    // before the joint matrix turns it.
    const ZeVector3 d = world.transformVector(ZeVector3(0, -5000.0f * std::sin(c.pitchDeg * kDegToRad),
                                                        5000.0f * std::cos(c.pitchDeg * kDegToRad)));
    // The tolerance is wider than for the origin because floats near 5000 are spaced about 0.0005
    // apart and the subtraction adds its own rounding.
    EXPECT_NEAR(e.x - o.x, d.x, 0.05f) << c.f;
    EXPECT_NEAR(e.y - o.y, d.y, 0.05f) << c.f;
    EXPECT_NEAR(e.z - o.z, d.z, 0.05f) << c.f;
    const ZeVector3 v = e - o;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 5000.0f, 0.05f) << c.f;
  }

  // Turned by the angle offsets and the waist yaw: rows as authored.
  const f32 x = 10.0f * kDegToRad, y = (15.0f + 20.0f) * kDegToRad, z = 5.0f * kDegToRad;
  player->mAimOfsAng = ZeVector3(10.0f, 15.0f, 5.0f);
  player->mCtlWaistAngleY = 20.0f;
  // Factor 0 selects the level offset and adds no pitch, so only the angle offsets and the waist
  // yaw turn the ray.
  player->mAimPitch = 0.0f;
  player->updateAimRay();
  const f32 sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z), cz = std::cos(z);
  // The rows are those of a turn about z, then x, then y, applied to row vectors. Row 2 is the
  // forward axis, and its -sx agrees with positive pitch pointing down.
  const ZeVector3 row2(cx * sy, -sx, cx * cy);
  const ZeVector3 row0(sx * sz * sy + cz * cy, cx * sz, sx * sz * cy - cz * sy);
  const ZeVector3 row1(sx * cz * sy - cy * sz, cz * cx, sx * cz * cy + sz * sy);
  const ZeVector3 local = row0 * 10.0f + row1 * 100.0f;  // the level offset (10, 100, 0) through R
  const ZeVector3 wantOrigin = world.transformVector(local) + base;
  const ZeVector3 wantDir = world.transformVector(row2 * 5000.0f);
  EXPECT_NEAR(player->mAimRayOrigin.x, wantOrigin.x, 1e-3f);
  EXPECT_NEAR(player->mAimRayOrigin.y, wantOrigin.y, 1e-3f);
  EXPECT_NEAR(player->mAimRayOrigin.z, wantOrigin.z, 1e-3f);
  EXPECT_NEAR(player->mAimRayEnd.x - player->mAimRayOrigin.x, wantDir.x, 0.05f);
  EXPECT_NEAR(player->mAimRayEnd.y - player->mAimRayOrigin.y, wantDir.y, 0.05f);
  EXPECT_NEAR(player->mAimRayEnd.z - player->mAimRayOrigin.z, wantDir.z, 0.05f);
}

}  // namespace playerviewtest
