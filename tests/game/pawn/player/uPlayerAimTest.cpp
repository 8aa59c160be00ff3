// The player's weapon aim: the key and stick ramp, the aim yaw window, the
// laser line of the weapon in hand, the camera-mode turn, and the recoil of
// shots with its return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/cPadExRules.h"
#include "game/pawn/player/uPlayerLineSensor.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/collision/sCollision.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace playeraimtest {

constexpr f32 kPi = 3.1415927f, kDegToRad = 0.017453292f;
constexpr u32 kWeaponId = 0x102, kWeaponVariant = 0xe7;

class tAimWeapon : public uWeapon {
  ZE_DTI_DECLARE(tAimWeapon)
};

struct RowGuard {
  explicit RowGuard(u32 id) : row(sParameter::sWeaponTable[id - sParameter::kWeaponIdBase]), saved(row) {}
  ~RowGuard() { row = saved; }
  sParameter::WEAPON_INFO_STRUCT& row;
  sParameter::WEAPON_INFO_STRUCT saved;
};

struct PlayerAim : ::testing::Test {
  void SetUp() override {
    player = world.create(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    player->mTimeScale = 1.0f;
    ZeRandom::getState(randomState);
    ZeRandom::seed(49);
  }
  void TearDown() override { ZeRandom::setState(randomState); }
  // Slot 14 holds the id without a unit (the recoil reads the id alone).
  void hold(u32 id) {
    cItem* e = player->mItemManager.getEntry(0);
    e->Alive = true;
    e->EquipType = 1;
    e->Id = id;
  }
  uItem* equipWeapon() {
    uItem* weapon = sItem::get()->createById(7, kWeaponId, kWeaponVariant, 0);
    const u8 levels[cItem::kLevelNum] = {};
    if (!weapon || !player->mItemManager.addItem(kWeaponId, 1, 1, 0, 0, 0, levels, nullptr, -1, weapon) ||
        !player->mItemManager.equip(0))
      return nullptr;
    sItem::get()->update();
    return weapon;
  }
  // A second player 1000 ahead whose damage node 0 (a sphere of 30) the lines pass.
  void makeTarget(playerrig::tPlayer*& target, ZeVector3& centre) {
    target = world.create(1, uPlayer::kControlComputer);
    ASSERT_NE(target, nullptr);
    target->mPos = ZeVector3(0, 0, 1000);
    target->updateWorldMatrix();
    cHit::Node* node = target->mHit.getNode(0);
    ASSERT_NE(node, nullptr);
    node->update();
    centre = node->getJointPoint(0);
  }
  // The line unit shows the target's node 0 (both display bytes up).
  static void showNode(uLaserSight& line, uPawn* target) {
    line.mpNodeOwner = target;
    line.mNodeNo = 0;
    line.mbNodeDisp[0] = line.mbNodeDisp[1] = 1;
  }
  void shoot() {
    player->mState |= uPlayer::kStateRoundFired;
    player->updateRecoil();
    player->mState &= ~uPlayer::kStateRoundFired;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
  u32 randomState[4] = {};
};

TEST(PlayerAimRamp, TheRampRisesPastTheThresholdAndFallsBelowIt) {
  struct Case {
    f32 value, accel, wantValue, wantAccel;
  };
  const Case cases[] = {
      {5.0f, 0.0f, 8.0f, 0.2f},    // rises by 2/s x 0.1 s, value grows by 0.2 x 15
      {-5.0f, 0.95f, -20.0f, 1.0f}, // at most 1; signed like the value
      {0.5f, 0.5f, 0.5f, 0.0f},    // falls by 100/s, not below 0
      {1.0f, 0.3f, 1.0f, 0.0f},    // the threshold itself does not count
  };
  for (const Case& c : cases) {
    f32 accel = c.accel;
    EXPECT_FLOAT_EQ(uPlayer::stepAimAccel(c.value, accel, 1.0f, 15.0f, 2.0f, 100.0f, 0.1f), c.wantValue) << c.value;
    EXPECT_FLOAT_EQ(accel, c.wantAccel) << c.value;
  }
}

TEST(PlayerAimWindow, TheYawStopsAtTheWindowsEdgesAcrossTheWrap) {
  struct Case {
    f32 a, b, lo, hi;
    bool cover;
    f32 want;
  };
  const Case cases[] = {
      {1.5f, 2.5f, 1.0f, 2.0f, true, 2.0f},             // past the upper edge
      {1.5f, 0.5f, 1.0f, 2.0f, true, 1.0f},             // past the lower edge
      {1.5f, 1.8f, 1.0f, 2.0f, true, 1.8f},             // inside
      {1.5f, 1.5f, 1.0f, 2.0f, true, 1.5f},             // no turn
      {0.2f, 6.1f, -0.5f, 0.5f, true, 6.1f},            // across 0, still inside
      {0.2f, 5.5f, -0.5f, 0.5f, true, -0.5f},           // across 0 and past the lower edge
      {6.0f, 0.3f, 5.5f, 6.2f, false, 6.2f},            // a fixed gun turned up across 0
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(uPlayer::limitAimYaw(c.a, c.b, c.lo, c.hi, c.cover), c.want) << c.a << " -> " << c.b;
}

TEST_F(PlayerAim, TheCoverWindowTakesTheSidesRangeAndCameraModesExtra) {
  struct Case {
    u8 side, option;
    f32 loDeg, hiDeg;
  };
  const Case cases[] = {{1, 0, -95.0f, 25.0f}, {1, 1, -70.0f, 25.0f}, {2, 0, -25.0f, 95.0f}, {0, 1, -25.0f, 70.0f}};
  player->mWallYaw = 0.25f;
  for (const Case& c : cases) {
    player->mWallSide = c.side;
    player->mAimOptionCopy = c.option;
    f32 lo = 0, hi = 0;
    player->getCoverYawWindow(lo, hi);
    EXPECT_NEAR(lo, 0.25f + kPi + c.loDeg * kDegToRad, 1e-5f) << int(c.side) << " " << int(c.option);
    EXPECT_NEAR(hi, 0.25f + kPi + c.hiDeg * kDegToRad, 1e-5f) << int(c.side) << " " << int(c.option);
  }
}

TEST_F(PlayerAim, AHeldIdOutsideTheWeaponsStopsTheWeaponAim) {
  hold(0x301);
  uLaserSight* laser = player->mpLaserSight.get();
  ASSERT_NE(laser, nullptr);
  laser->mEnd = ZeVector3(1, 2, 3);
  player->mLaserEnd = ZeVector3(4, 5, 6);
  player->updateWeaponAim();
  EXPECT_TRUE(laser->mEnd == ZeVector3(1, 2, 3));
  EXPECT_TRUE(player->mLaserEnd == ZeVector3(4, 5, 6));
}

TEST_F(PlayerAim, TheLaserRunsAlongTheMuzzleJointByTheWeaponsDirection) {
  RowGuard guard(kWeaponId);
  guard.row.mLaserLength = 1000.0f;
  guard.row.mScopeType = 0;
  uItem* weapon = equipWeapon();
  ASSERT_NE(weapon, nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  const f32 factor = player->getLaserLengthFactor();
  struct Case {
    u32 dir;
    ZeVector3 local;
  };
  const Case cases[] = {{0, {-1000, 0, 0}}, {1, {0, 0, 1000}}, {2, {0, 0, -1000}}};
  for (const Case& c : cases) {
    guard.row.mLaserDir = c.dir;
    player->updateWeaponAim();
    // The test weapon has no joints: muzzle and laser joint are joint 0.
    const ZeMatrix& m = weapon->getJointMatrix(0);
    const ZeVector3 want = m.transformPoint(c.local * factor);
    EXPECT_NEAR(player->mLaserEnd.x, want.x, 1e-2f) << c.dir;
    EXPECT_NEAR(player->mLaserEnd.y, want.y, 1e-2f) << c.dir;
    EXPECT_NEAR(player->mLaserEnd.z, want.z, 1e-2f) << c.dir;
    EXPECT_TRUE(player->mpLaserSight.get()->mEnd == player->mLaserEnd);
    EXPECT_TRUE(player->mLaserEndOld == player->mLaserEnd);
  }
  // Entering the scope view while aiming out of cover holds the laser
  // unsmoothed for 0.2 s.
  player->mLaserBlend = 0.5f;
  player->mState |= uPlayer::kStateWall | uPlayer::kStateWallReady;
  player->mbScopeView = 1;
  player->updateWeaponAim();
  EXPECT_EQ(player->mbLaserSmooth, 1);
  EXPECT_NEAR(player->mLaserHoldTimer, 0.2f - 1.0f / 30.0f, 1e-5f);
  for (s32 i = 0; i < 6; ++i) player->updateWeaponAim();
  EXPECT_LE(player->mLaserHoldTimer, 0.0f);
  const ZeVector3 held = player->mLaserEnd;
  player->mLaserEndOld = held + ZeVector3(100, 0, 0);
  player->updateWeaponAim();  // now smoothed: half way from the last end
  EXPECT_NEAR(player->mLaserEnd.x, held.x + 50.0f, 1e-2f);
}

// The laser step of a frame with the laser shown: which line serves, the
// shot target it keeps, the beam, the end dot, the views and the hit marker
// it hands the laser sight unit.
TEST_F(PlayerAim, TheLaserStepHandsTheSightItsBeamDotViewsAndMarker) {
  RowGuard guard(kWeaponId);
  guard.row.mLaserLength = 1000.0f;
  guard.row.mbLaserSight = true;
  guard.row.mScopeType = 0;
  auto* gun = static_cast<uWeapon*>(equipWeapon());
  ASSERT_NE(gun, nullptr);
  uLaserSight& laser = *player->mpLaserSight.get();
  sNoxPad* pads = sNoxPad::get();
  player->mbLaserDisp = player->mbLaserDispOld = 1;
  auto step = [&](const ZeVector3& sightEnd) {
    player->updateWeaponAim();
    const s32 sight = player->resolveSightLine();
    player->mSightEnd = sightEnd;
    player->mStatus = 0;
    player->drawLaser(sight, gun, &guard.row);
  };
  const ZeVector3 ahead = player->mLaserOrigin + ZeVector3(0, 0, 3000);

  // The pad with an unscoped weapon: the sight step's laser point serves.
  pads->mInputKind = sNoxPad::kInputPad;
  player->mLaserEnd = ZeVector3(9, 9, 9);
  step(ahead);
  EXPECT_TRUE(player->mStatus & uPlayer::kStatusAiming);
  EXPECT_TRUE(laser.mEnd == player->mLaserHitPos);
  EXPECT_TRUE(player->mShotTarget == player->mLaserHitPos) << "the aim end is kept as the shot target";
  EXPECT_TRUE(player->mShotOrigin == player->mLaserOrigin);
  EXPECT_TRUE(laser.mOrigin == player->mLaserOrigin);
  EXPECT_EQ(laser.mbVisible, 1);
  EXPECT_EQ(laser.mPlayerNo, 0);
  EXPECT_EQ(laser.mbSatellite, 0);
  EXPECT_EQ(laser.mbShowDot, 1);
  EXPECT_EQ(laser.mbDotOn, 0) << "nothing was hit";
  EXPECT_EQ(laser.getTransView(), 0xffu) << "every view fades the player in fully";

  // A view that fades the player leaves the laser out of it; the suppress
  // byte and a row without a laser sight show no beam; the rising frame and
  // an end behind the aim point hide the dot.
  player->mViewFade[1] = 0.5f;
  player->mbLaserSuppress = 1;
  step(ahead);
  EXPECT_EQ(laser.getTransView(), 0xfdu);
  EXPECT_EQ(laser.mbVisible, 0);
  player->mViewFade[1] = 1.0f;
  player->mbLaserSuppress = 0;
  guard.row.mbLaserSight = false;
  step(ahead);
  EXPECT_EQ(laser.mbVisible, 0);
  guard.row.mbLaserSight = true;
  player->mbLaserDispOld = 0;
  step(ahead);
  EXPECT_EQ(laser.mbShowDot, 0) << "the frame the laser comes up";
  player->mbLaserDispOld = 1;
  step(player->mLaserOrigin - (player->mLaserHitPos - player->mLaserOrigin));
  EXPECT_EQ(laser.mbShowDot, 0) << "the end behind the aim point";

  // Keyboard and mouse: the laser's own line, ending on a pawn it passes;
  // the pawn's marker byte raises the hit marker.
  playerrig::tPlayer* target = nullptr;
  ZeVector3 centre;
  ASSERT_NO_FATAL_FAILURE(makeTarget(target, centre));
  laser.mpNodeOwner = target;
  laser.mNodeNo = 0;
  laser.mbNodeDisp[0] = laser.mbNodeDisp[1] = 1;
  player->mbLaserKeep = 1;
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  for (const u8 marker : {u8(0), u8(1)}) {
    target->mbLaserMarker = marker;
    player->updateWeaponAim();
    player->mLaserOrigin = centre - ZeVector3(0, 0, 500);
    player->mLaserEnd = centre + ZeVector3(0, 0, 500);
    player->mbLaserFromMuzzle = 0;
    player->drawLaser(0, gun, &guard.row);
    EXPECT_NEAR(laser.mEnd.z, centre.z - 30.0f, 0.05f) << "the node's near side";
    EXPECT_EQ(laser.mbDotOn, marker);
  }
  laser.mbNodeDisp[0] = laser.mbNodeDisp[1] = 0;

  // Weapon 308 shines straight down onto its end from 3000 above.
  cItem* hand = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(hand, nullptr);
  hand->Id = 308;
  pads->mInputKind = sNoxPad::kInputPad;
  step(ahead);
  EXPECT_EQ(laser.mbSatellite, 1);
  EXPECT_EQ(laser.mOrigin.x, laser.mEnd.x);
  EXPECT_EQ(laser.mOrigin.y, laser.mEnd.y + 3000.0f);
  hand->Id = kWeaponId;
}

// A laser that left the muzzle is put back on the muzzle joint's laser axis
// at the distance its clipped line reached.
TEST_F(PlayerAim, AMuzzleLaserEndsOnTheMuzzleAxisAtItsClippedDistance) {
  RowGuard guard(kWeaponId);
  guard.row.mLaserLength = 1000.0f;
  guard.row.mbLaserSight = true;
  guard.row.mScopeType = 1;  // the pad's sight does not serve a scoped weapon
  auto* gun = static_cast<uWeapon*>(equipWeapon());
  ASSERT_NE(gun, nullptr);
  // Joint number 100 of the gun: turned a quarter about y, 10 up.
  uModel::Joint joint;
  joint.mWorldMat.m[0] = ZeVector4(0, 0, -1, 0);
  joint.mWorldMat.m[2] = ZeVector4(1, 0, 0, 0);
  joint.mWorldMat.m[3] = ZeVector4(0, 10, 0, 1);
  u8 map[256];
  std::fill(std::begin(map), std::end(map), u8(255));
  map[100] = 0;
  gun->mJoint = &joint;
  gun->mJointNum = 1;
  gun->mpJointNoMap = map;
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  player->mbLaserDisp = player->mbLaserDispOld = 1;
  for (const u32 dir : {0u, 1u}) {
    guard.row.mLaserDir = dir;
    player->mLaserOrigin = ZeVector3(0, 10, 0);
    player->mLaserEnd = ZeVector3(0, 10, 250);  // a line bent off the joint's axis
    player->mbLaserFromMuzzle = 1;
    player->drawLaser(0, gun, &guard.row);
    const ZeVector3 want =
        joint.mWorldMat.transformPoint(dir == 1 ? ZeVector3(0, 0, 250) : ZeVector3(-250, 0, 0));
    const ZeVector3& end = player->mpLaserSight.get()->mEnd;
    EXPECT_NEAR(end.x, want.x, 1e-3f) << dir;
    EXPECT_NEAR(end.y, want.y, 1e-3f) << dir;
    EXPECT_NEAR(end.z, want.z, 1e-3f) << dir;
    EXPECT_TRUE(player->mShotTarget == ZeVector3(0, 10, 250)) << "the shot keeps the clipped end";
  }
  gun->mJoint = nullptr;
  gun->mJointNum = 0;
  gun->mpJointNoMap = uModel::sNoJointMap;
}

// The laser sight draws its beam as two strips into the view being drawn
// (and a line on request); through a scope the owner's view shows none.
TEST_F(PlayerAim, TheLaserSightDrawsItsBeamInEveryViewAndItsDotInTheOwnersView) {
  uLaserSight& laser = *player->mpLaserSight.get();
  sNoxCamera* cameras = sNoxCamera::get();
  sPrim* prim = sPrim::get();
  ASSERT_NE(cameras, nullptr);
  ASSERT_NE(prim, nullptr);
  uCameraCtrl eye;
  eye.mCameraPos = ZeVector3(0, 0, -550);
  cameras->setView(0, &eye, true);
  tcameraviews::setPlayerView(*cameras, 0, 0);
  const ZeMatrix owner;
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, false, owner, false);
  laser.mbDotOn = 1;
  cTrans trans;
  std::vector<u8> arena((1u << 16) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  auto draw = [&](u32 view) {
    prim->beginFrame();
    trans.beginFrame(base, 1u << 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.mViewportNo = view;
    laser.draw(&trans);
    return prim->getContext(0);
  };
  auto record = [](const sPrim::Context* c, u32 i) {
    return static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
  };

  // Two textured strips from the muzzle to the end in every view; the line
  // only when asked for.
  const sPrim::Context* c = draw(0);
  ASSERT_EQ(c->mItemNum, 2u) << "the two strips";
  const sPrim::Record* strip = record(c, 0);
  ASSERT_EQ(strip->mCount, 4u);
  EXPECT_EQ(strip->vertices()[0].mPos[2], 0.0f);
  EXPECT_EQ(strip->vertices()[2].mPos[2], 1000.0f);
  EXPECT_EQ(strip->vertices()[0].mColour[0], 255) << "the first strip's red";
  EXPECT_EQ(strip->vertices()[0].mColour[3], 51) << "at alpha 0.2";
  EXPECT_EQ(draw(1)->mItemNum, 2u) << "another view";
  laser.mIsDrawLine = true;
  c = draw(1);
  ASSERT_EQ(c->mItemNum, 3u) << "the line too";
  const sPrim::Record* line = record(c, 0);
  EXPECT_EQ(line->mWord0 & 31, u32(sPrim::kTypeLine));
  ASSERT_EQ(line->mCount, 3u);
  EXPECT_EQ(line->vertices()[1].mPos[2], 200.0f) << "the vanish point";
  EXPECT_EQ(line->vertices()[2].mColour[3], 0) << "faded out at the end";
  laser.mIsDrawLine = false;
  EXPECT_NEAR(laser.getDotScale(550.0f), 1.6f, 1e-5f);

  laser.mbShowDot = 0;
  EXPECT_EQ(draw(0)->mItemNum, 0u) << "the dot hidden hides the owner's beam";
  EXPECT_EQ(draw(1)->mItemNum, 2u);
  laser.mbShowDot = 1;
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, true, owner, false);
  EXPECT_EQ(draw(0)->mItemNum, 0u) << "the owner looks through a scope";
  EXPECT_EQ(draw(1)->mItemNum, 2u);
  laser.reset(0);
  EXPECT_EQ(draw(1)->mItemNum, 0u) << "no beam after the reset";
  cameras->setView(0, nullptr, false);
}

TEST_F(PlayerAim, CameraModeTurnsByTheMouseAndTheFrozenBitStopsIt) {
  uLaserSight* sight = uLaserSight::create();
  ASSERT_NE(sight, nullptr);
  player->mpSightLine = sight;
  ASSERT_NE(equipWeapon(), nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  cPad* pad = player->getIntelPad();
  ASSERT_NE(pad, nullptr);
  player->mStatus = 0x4;
  player->mAimOptionCopy = 0;
  pad->mMouseAxisX = 10.0f;
  const f32 s = padex::screenWidthRatio();
  player->mAimYaw = 1.0f;
  player->updateWeaponAim();
  EXPECT_NEAR(player->mAimYaw - 1.0f, 5.0f * kDegToRad * 10.0f * s * 1.2f * -0.02f, 1e-5f);
  // At 1920 pixels that is -0.0314.
  EXPECT_NEAR(5.0f * kDegToRad * 10.0f * 1.5f * 1.2f * -0.02f, -0.0314f, 1e-4f);

  pad->mMouseAxisX = 0.0f;
  pad->mMouseAxisY = 1e6f;  // far past the pitch range
  player->updateWeaponAim();
  EXPECT_FLOAT_EQ(player->mAimPitchAngle, 1.8f);
  pad->mMouseAxisY = -1e6f;
  player->updateWeaponAim();
  EXPECT_FLOAT_EQ(player->mAimPitchAngle, -2.5f);

  player->mStatus2 = 0x80;
  pad->mMouseAxisX = 10.0f;
  pad->mMouseAxisY = 10.0f;
  const f32 yaw = player->mAimYaw, pitch = player->mAimPitchAngle;
  player->updateWeaponAim();
  EXPECT_FLOAT_EQ(player->mAimYaw, yaw);
  EXPECT_FLOAT_EQ(player->mAimPitchAngle, pitch);
  // The sight runs from the camera eye 5000 and far along the camera's line.
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(sight->mOrigin == camera->mCameraPos);
  const ZeVector3 d = player->mSightEnd - player->mSightOrigin;
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 5000.0f, 0.05f);
  // A camera whose eye and target meet keeps the last direction.
  const ZeVector3 lastDir = player->mCameraDir;
  const ZeVector3 target = camera->mTargetPos;
  camera->mTargetPos = camera->mCameraPos;
  player->updateWeaponAim();
  EXPECT_TRUE(player->mCameraDir == lastDir);
  EXPECT_TRUE(std::isfinite(player->mSightEnd.x) && std::isfinite(player->mSightEnd.z));
  camera->mTargetPos = target;
  sight->kill();
}

// Keyboard style 0 aims in camera mode: the mouse turns the aim yaw, and the
// view the shoulder camera is carried by, with the camera's aim point, turns
// by it; lowering and raising again starts from the player's own yaw.
TEST_F(PlayerAim, CameraModeMouseTurnsTheRaisedViewAndItsAimPoint) {
  RowGuard guard(kWeaponId);
  guard.row.mScopeType = 0;
  ASSERT_NE(equipWeapon(), nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputKeyboardMouse;
  sInfoMan::get()->getLiveSystemInfo().mLive.mWordD = 0;
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  cPad* pad = player->getIntelPad();
  ASSERT_NE(pad, nullptr);
  const f32 bodyYaw = 0.5f;
  player->setAngleY(bodyYaw);
  player->updateWorldMatrix();
  player->mStatus = 0x4;
  player->mFrameControlFlag = 0x10;
  const auto viewYaw = [&] { return ZeMatrix::toEulerXMiddle(camera->mQFPS.mParentMtx).y; };
  player->updateViewAndAimRay();
  ASSERT_EQ(player->mAimOptionCopy, 0);
  EXPECT_NEAR(player->mAimYaw, bodyYaw, 1e-5f);
  EXPECT_NEAR(viewYaw(), bodyYaw, 1e-5f);

  const f32 dx = 40.0f;  // to the right
  const f32 expected = 5.0f * kDegToRad * dx * padex::screenWidthRatio() * 1.2f * -0.02f;
  f32 pointYaw = 0;
  for (s32 frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    pad->mMouseAxisX = dx;
    player->updateWeaponAim();
    pad->mMouseAxisX = 0;
    player->updateViewAndAimRay();
    const f32 turned = bodyYaw + expected * f32(frame + 1);
    EXPECT_NEAR(player->mAimYaw, turned, 1e-4f);
    EXPECT_NEAR(viewYaw(), turned, 1e-4f) << "the view the camera rides on turns with the mouse";
    camera->mQFPS.step(1.0f / 30.0f);
    const ZeVector3 d = camera->mQFPS.mTargetAim - camera->mQFPS.mCameraAim;
    const f32 yaw = std::atan2(d.x, d.z);
    if (frame > 0) {
      EXPECT_NEAR(cSub::wrapAngle(yaw - pointYaw), expected, 1e-3f) << "the camera's line turns as much";
    }
    pointYaw = yaw;
  }
  EXPECT_LT(expected, 0.0f) << "a yaw that falls turns right";

  player->mStatus = 0;
  player->mFrameControlFlag = 0;
  player->updateViewAndAimRay();
  player->mStatus = 0x4;
  player->mFrameControlFlag = 0x10;
  player->updateViewAndAimRay();
  EXPECT_NEAR(player->mAimYaw, bodyYaw, 1e-5f) << "a new aim starts from the body's yaw";
  EXPECT_NEAR(viewYaw(), bodyYaw, 1e-5f);
}

// Which line says what a player aims at: a pad player's sight runs along
// its camera, a computer player's along its laser (the gun it aims by), so
// the aim record its fire waits for names what the gun points at.
TEST_F(PlayerAim, AComputerPlayersSightRunsAlongItsLaserAndAPadPlayersAlongItsCamera) {
  RowGuard guard(kWeaponId);
  guard.row.mLaserLength = 1000.0f;
  guard.row.mScopeType = 0;
  ASSERT_NE(equipWeapon(), nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  uLaserSight* sight = player->mpSightLine.get();
  ASSERT_NE(sight, nullptr);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  for (const s32 kind : {uPlayer::kControlPad, uPlayer::kControlComputer, uPlayer::kControlPad}) {
    SCOPED_TRACE(kind);
    player->mControlKind = kind;
    player->updateWeaponAim();
    const bool computer = kind == uPlayer::kControlComputer;
    const ZeVector3 origin = computer ? player->mLaserOrigin : camera->mCameraPos;
    EXPECT_TRUE(player->mSightOrigin == origin);
    EXPECT_TRUE(sight->mOrigin == origin);
    const ZeVector3 sightLine = player->mSightEnd - player->mSightOrigin;
    EXPECT_NEAR(sightLine.length(), 5000.0f, 0.1f);
    const ZeVector3 laserLine = player->mLaserEnd - player->mLaserOrigin;
    const f32 along = sightLine.dot(laserLine) / (sightLine.length() * laserLine.length());
    if (computer) {
      EXPECT_NEAR(along, 1.0f, 1e-4f) << "along the laser";
    }
  }
  EXPECT_FALSE(camera->mCameraPos == player->mLaserOrigin) << "the two origins tell the lines apart";
}

// ---- Recoil

TEST_F(PlayerAim, KicksFollowTheRecoilClassAndAClassPastTheTableKicksNothing) {
  RowGuard guard(kWeaponId);
  struct Case {
    u32 shock;
    f32 pitch, yaw;
  };
  const Case cases[] = {{0, 0.0f, 0.0f}, {1, -0.2f, 1.5f}, {2, -0.4f, 2.0f}, {3, -0.7f, 3.5f},
                        {4, -1.0f, 4.0f}, {5, -0.2f, 0.0f}, {6, 0.0f, 0.0f}, {0xffffffffu, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    guard.row.mRecoilShock = c.shock;
    for (s32 i = 0; i < 50; ++i) {
      const f32 p = player->getRecoilPitchKick(kWeaponId);
      const f32 y = player->getRecoilYawKick(kWeaponId, 0.0f);
      if (c.pitch == 0.0f) {
        EXPECT_EQ(p, 0.0f) << c.shock;
      } else {
        EXPECT_LE(p, 0.7f * c.pitch + 1e-6f) << c.shock;
        EXPECT_GE(p, c.pitch) << c.shock;
      }
      EXPECT_LE(std::fabs(y), c.yaw + 1e-6f) << c.shock;
    }
  }
  guard.row.mRecoilShock = 4;
  EXPECT_EQ(player->getRecoilPitchKick(0x301), 0.0f);
  EXPECT_EQ(player->getRecoilYawKick(0x99, 0.0f), 0.0f);
  // The yaw kick never strays more than its size from the current yaw.
  for (s32 i = 0; i < 50; ++i) {
    const f32 y = player->getRecoilYawKick(kWeaponId, 10.0f);
    EXPECT_TRUE(y == 14.0f || y == 6.0f) << y;
  }
}

// The control state's shot reads the held weapon's kicks: a pitch kick up
// (negative) within the class's size and a sideways swing within its yaw
// kick; nothing without a weapon in hand or for class 0.
TEST_F(PlayerAim, TheHeldWeaponsRecoilAndSwingAreItsClasssKicks) {
  RowGuard guard(kWeaponId);
  guard.row.mRecoilShock = 4;
  EXPECT_EQ(player->getWeaponRecoil(), 0.0f) << "kicks with nothing in hand";
  EXPECT_EQ(player->getWeaponSwing(), 0.0f);
  hold(kWeaponId);
  bool swung = false;
  for (s32 i = 0; i < 20; ++i) {
    const f32 recoil = player->getWeaponRecoil(), swing = player->getWeaponSwing();
    EXPECT_LE(recoil, -0.7f + 1e-6f);
    EXPECT_GE(recoil, -1.0f);
    EXPECT_LE(std::fabs(swing), 4.0f + 1e-6f);
    swung |= swing != 0.0f;
  }
  EXPECT_TRUE(swung) << "twenty shots never swung the aim";
  guard.row.mRecoilShock = 0;
  EXPECT_EQ(player->getWeaponRecoil(), 0.0f);
  EXPECT_EQ(player->getWeaponSwing(), 0.0f);
}

TEST_F(PlayerAim, AKickReturnsInAFifthOfASecondWithoutOvershootingAfterOneHeldFrame) {
  RowGuard guard(kWeaponId);
  guard.row.mRecoilShock = 4;
  guard.row.mAimAngXUp = 60.0f;
  guard.row.mAimAngXDw = 45.0f;
  hold(kWeaponId);
  player->mRecoilPitch = 0.0f;
  player->mCtlWaistAngleY = 0.0f;
  shoot();
  const f32 kickedPitch = player->mRecoilPitch, kickedYaw = player->mCtlWaistAngleY;
  ASSERT_LT(kickedPitch, 0.0f);
  ASSERT_NE(kickedYaw, 0.0f);
  EXPECT_NEAR(kickedPitch, player->mPitchKickLeft / 45.0f, 1e-6f);  // divided by the down range at 0
  player->updateRecoil();  // the frame after the shot keeps the kick
  EXPECT_FLOAT_EQ(player->mRecoilPitch, kickedPitch);
  EXPECT_FLOAT_EQ(player->mCtlWaistAngleY, kickedYaw);
  f32 lastPitch = kickedPitch, lastYaw = std::fabs(kickedYaw);
  for (s32 i = 0; i < 6; ++i) {  // 6 x 1/30 s
    player->updateRecoil();
    EXPECT_GE(player->mRecoilPitch, lastPitch);
    EXPECT_LE(player->mRecoilPitch, 1e-6f);
    EXPECT_LE(std::fabs(player->mCtlWaistAngleY), lastYaw + 1e-6f);
    EXPECT_GE(player->mCtlWaistAngleY * kickedYaw, -1e-6f);  // never past 0
    lastPitch = player->mRecoilPitch;
    lastYaw = std::fabs(player->mCtlWaistAngleY);
  }
  EXPECT_NEAR(player->mRecoilPitch, 0.0f, 1e-5f);
  EXPECT_NEAR(player->mCtlWaistAngleY, 0.0f, 1e-5f);
  player->updateRecoil();
  EXPECT_NEAR(player->mRecoilPitch, 0.0f, 1e-5f);
  EXPECT_EQ(player->mYawKickSpeed, 0.0f);
}

TEST_F(PlayerAim, ASecondShotFirstTakesBackWhatTheFirstYawKickLeft) {
  RowGuard guard(kWeaponId);
  guard.row.mRecoilShock = 3;
  hold(kWeaponId);
  player->mCtlWaistAngleY = 0.0f;
  shoot();
  player->updateRecoil();
  player->updateRecoil();  // a third of the way back
  const f32 rest = player->mYawKickLeft;
  ASSERT_NE(rest, 0.0f);
  shoot();
  EXPECT_NEAR(player->mCtlWaistAngleY, player->mYawKickLeft, 1e-5f);  // only the new kick remains
  EXPECT_NEAR(player->mYawKickSpeed, 5.0f * player->mYawKickLeft, 1e-5f);
}

TEST_F(PlayerAim, WithoutAWeaponThereIsNoKickAndAnyAuthoredRangeKeepsThePitchFinite) {
  hold(0xffff);
  player->mRecoilPitch = 0.25f;
  shoot();
  EXPECT_EQ(player->mRecoilPitch, 0.25f);
  EXPECT_EQ(player->mCtlWaistAngleY, 0.0f);
  // Every weapon row, whatever its ranges (some are authored as 0): a shot
  // and its return leave a finite pitch.
  for (u32 id = 0x100; id < 0x100 + sParameter::kWeaponRows; ++id) {
    hold(id);
    player->mRecoilPitch = 0.0f;
    shoot();
    for (s32 i = 0; i < 8; ++i) player->updateRecoil();
    EXPECT_TRUE(std::isfinite(player->mRecoilPitch)) << std::hex << id;
  }
}

// ---- Sight unit, node test and locking

TEST_F(PlayerAim, SetUpMakesTheSightUnitAndItsNodeLocksThePawnAsAnAimer) {
  ASSERT_NE(player->mpSightLine.get(), nullptr) << "made at set-up";
  playerrig::tPlayer* target = nullptr;
  ZeVector3 centre;
  ASSERT_NO_FATAL_FAILURE(makeTarget(target, centre));
  uLaserSight& sight = *player->mpSightLine.get();
  sight.mpNodeOwner = target;
  sight.mNodeNo = 0;
  // The line from 1000 before the node's centre to far past it.
  const ZeVector3 from = centre - ZeVector3(0, 0, 1000), far = centre + ZeVector3(0, 0, 100000);
  ZeVector3 point;
  uPawn* owner = nullptr;
  s32 nodeNo = -1;
  EXPECT_FALSE(player->testLineNode(sight, from, far, point, owner, nodeNo)) << "display bytes down";
  sight.mbNodeDisp[0] = sight.mbNodeDisp[1] = 1;
  sight.mNodeState = 1;
  EXPECT_FALSE(player->testLineNode(sight, from, far, point, owner, nodeNo)) << "node state 1";
  sight.mNodeState = 2;
  ASSERT_TRUE(player->testLineNode(sight, from, far, point, owner, nodeNo));
  EXPECT_EQ(owner, target);
  EXPECT_NEAR(point.z, centre.z - 30.0f, 0.05f) << "the sphere's near side (radius 30)";
  // A stage hit nearer than the node hides it.
  EXPECT_FALSE(player->testLineNode(sight, from, centre - ZeVector3(0, 0, 40), point, owner, nodeNo));

  // The sight resolves onto the node; aiming (status 0x4) locks the pawn.
  player->mSightOrigin = from;
  player->mSightFar = far;
  player->mStatus = 0;
  EXPECT_EQ(player->resolveSightLine(), 1);
  EXPECT_EQ(player->mpLockedTarget.get(), nullptr) << "not aiming: no lock";
  EXPECT_NEAR(player->mSightEnd.z, centre.z - 30.0f, 0.05f);
  player->mStatus = 0x4;
  EXPECT_EQ(player->resolveSightLine(), 1);
  EXPECT_EQ(player->mpLockedTarget.get(), target);
  EXPECT_FLOAT_EQ(player->mLockTime, 1.5f);
  EXPECT_EQ(target->mAimerCount, 1);
  EXPECT_EQ(target->mpAimer[0].get(), player);
  EXPECT_EQ(target->mAimerNode[0], 0);
  // A fifth aimer counts without a slot.
  target->mAimerCount = 4;
  target->mpAimer[3] = nullptr;
  player->resolveSightLine();
  EXPECT_EQ(target->mAimerCount, 5);
  EXPECT_EQ(target->mpAimer[3].get(), nullptr);
  // Riding a fixed gun on the pawn: its node is passed by.
  player->setParentUnit(target);
  player->mState |= uPlayer::kStateFixedGun;
  EXPECT_NE(player->resolveSightLine(), 1);
  player->setParentUnit(nullptr);
  player->mState = 0;
}

// The line sensors in a hit frame: placed along the frame's line with the
// player's hit words, the collision pass finds the nearest node on it, and
// its line unit then shows that node (both display bytes, the owner, its
// index and the owner's state); the sight resolves onto it.
TEST_F(PlayerAim, TheSightSensorFindsTheNodeOnItsLineAndTheSightShowsIt) {
  playerrig::tPlayer* target = nullptr;
  ZeVector3 centre;
  ASSERT_NO_FATAL_FAILURE(makeTarget(target, centre));
  uLaserSight& sight = *player->mpSightLine.get();
  ASSERT_TRUE(player->mHitSub2.getNode(0) && player->mHitSub2.getNode(0)->isSensor());
  EXPECT_EQ(player->mHitSub2.getNode(0)->mShape, cNoxTree::kShapeCapsule);
  constexpr u32 kTargetGroup = 0x2;
  target->setHitMasks(0, kTargetGroup);
  sCollision* collision = sCollision::get();
  ASSERT_NE(collision, nullptr);
  const ZeVector3 from = centre - ZeVector3(0, 0, 1000), far = centre + ZeVector3(0, 0, 1000);
  const ZeVector3 aside(100, 0, 0);
  struct Case {
    const char* what;
    bool placed;
    u32 attackWord;
    ZeVector3 shift;
    bool ran;
    u8 wantDisp[2];
  };
  const Case cases[] = {
      {"through the node", true, kTargetGroup, ZeVector3(0, 0, 0), true, {1, 1}},
      {"its words miss the node's group", true, 0x4, ZeVector3(0, 0, 0), true, {1, 0}},
      {"100 aside", true, kTargetGroup, aside, true, {1, 0}},
      {"no line this frame", false, kTargetGroup, ZeVector3(0, 0, 0), true, {0, 0}},
      {"its hit pass not run", true, kTargetGroup, ZeVector3(0, 0, 0), false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->setHitMasks(c.attackWord, 0x1);
    plline::switchOff(*player);
    if (c.placed) plline::place(*player, player->mHitSub2, from + c.shift, far + c.shift);
    collision->beginFrame();
    target->mHit.beginFrame();
    player->mHitSub2.beginFrame();
    collision->move();
    player->mHitSub2.resolve();
    plline::show(&sight, player->mHitSub2, c.ran);
    EXPECT_EQ(sight.mbNodeDisp[0], c.wantDisp[0]);
    EXPECT_EQ(sight.mbNodeDisp[1], c.wantDisp[1]);
    const bool shown = c.wantDisp[1] != 0;
    EXPECT_EQ(sight.mpNodeOwner.get(), shown ? target : nullptr);
    EXPECT_EQ(sight.mNodeNo, shown ? 0 : -1);
    EXPECT_EQ(sight.mNodeState, shown ? s32(cUnit::kStateActive) : 0);
    player->mSightOrigin = from + c.shift;
    player->mSightFar = far + c.shift;
    player->mStatus = 0;
    EXPECT_EQ(player->resolveSightLine() == 1, shown);
    EXPECT_EQ(player->mpAimUnit.get(), shown ? target : nullptr);
  }
}

// The aim record: the pawn the sight line touches each frame, its node and
// how long the line has rested on it; aiming is not needed.
TEST_F(PlayerAim, TheSightLineRecordsThePawnItTouchesAndHowLongItRests) {
  playerrig::tPlayer* target = nullptr;
  ZeVector3 centre;
  ASSERT_NO_FATAL_FAILURE(makeTarget(target, centre));
  uLaserSight& sight = *player->mpSightLine.get();
  showNode(sight, target);
  sight.mNodeState = 2;
  player->mSightOrigin = centre - ZeVector3(0, 0, 1000);
  player->mStatus = 0;
  player->mpAimUnit = player;  // stale from an earlier frame
  player->mAimTimer = 2.0f;
  struct Step {
    ZeVector3 far;
    f32 timeScale;
    bool onTarget;
    f32 wantTimer;
  };
  const f32 dt = 1.0f / 30.0f;
  const Step steps[] = {
      {centre + ZeVector3(0, 0, 100000), 1.0f, true, 0.0f},          // a new unit starts at 0
      {centre + ZeVector3(0, 0, 100000), 1.0f, true, dt},            // resting: one frame
      {centre + ZeVector3(0, 0, 100000), 0.5f, true, dt * 1.5f},     // the player's time scale
      {centre - ZeVector3(0, 0, 40), 1.0f, false, 0.0f},             // the line ends short of it
      {centre + ZeVector3(0, 0, 100000), 1.0f, true, 0.0f},          // back on it: counted anew
  };
  for (const Step& step : steps) {
    player->mSightFar = step.far;
    player->mTimeScale = step.timeScale;
    player->resolveSightLine();
    const auto at = &step - steps;
    EXPECT_EQ(player->mpAimUnit.get(), step.onTarget ? target : nullptr) << at;
    EXPECT_EQ(player->mAimPart, step.onTarget ? 0 : -1) << at;
    EXPECT_NEAR(player->mAimTimer, step.wantTimer, 1e-6f) << at;
  }
  EXPECT_EQ(player->mpLockedTarget.get(), nullptr) << "the record is no lock";
  // A fixed gun's own mount is not recorded.
  player->setParentUnit(target);
  player->mState |= uPlayer::kStateFixedGun;
  player->resolveSightLine();
  EXPECT_EQ(player->mpAimUnit.get(), nullptr);
  EXPECT_EQ(player->mAimPart, -1);
  player->setParentUnit(nullptr);
  player->mState = 0;
}

TEST_F(PlayerAim, TheLasersNodeTestIsSkippedOnDisplayOneWithoutKeep) {
  playerrig::tPlayer* target = nullptr;
  ZeVector3 centre;
  ASSERT_NO_FATAL_FAILURE(makeTarget(target, centre));
  uLaserSight& laser = *player->mpLaserSight.get();
  showNode(laser, target);
  struct Case {
    u8 disp, keep;
    s32 result;
  };
  const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {2, 0, 1}};
  for (const Case& c : cases) {
    player->mbLaserDisp = c.disp;
    player->mbLaserKeep = c.keep;
    player->mLaserOrigin = centre - ZeVector3(0, 0, 500);
    player->mLaserEnd = centre + ZeVector3(0, 0, 500);
    EXPECT_EQ(player->resolveLaserLine(), c.result) << int(c.disp) << " " << int(c.keep);
    if (c.result == 1) {
      EXPECT_NEAR(player->mLaserEnd.z, centre.z - 30.0f, 0.05f);
    }
  }
  EXPECT_EQ(player->mpLockedTarget.get(), target) << "the laser locks without the status rule";
}

// ---- Aim guide, reverse option, pointing mode

TEST_F(PlayerAim, TheAimGuideByInputAndFixedGun) {
  uIdCockpit00* cockpit = player->mpIdCockpit.get();
  if (!cockpit) GTEST_SKIP() << "the rig's player has no cockpit";
  struct Case {
    const char* name;
    s32 input;
    u32 state;
    bool set;
    s32 mode;
  };
  const Case cases[] = {
      {"pad, on foot", sNoxPad::kInputPad, 0, false, 0},
      {"pad, fixed gun", sNoxPad::kInputPad, uPlayer::kStateFixedGun, true, 1},
      {"mouse, on foot", sNoxPad::kInputKeyboardMouse, 0, true, 2},
      {"mouse, fixed gun", sNoxPad::kInputKeyboardMouse, uPlayer::kStateFixedGun, true, 2},
  };
  for (const Case& c : cases) {
    sNoxPad::get()->mInputKind = c.input;
    player->mState = c.state;
    player->mbAimGuideSet = 0;
    cockpit->mbAimGuideChanged = 0;
    cockpit->mAimGuideMode = -1;
    player->updateAimGuide();
    EXPECT_EQ(player->mbAimGuideSet != 0, c.set) << c.name;
    if (c.set) {
      EXPECT_EQ(cockpit->mAimGuideMode, c.mode) << c.name;
    }
  }
  player->mbScopeView = 1;
  player->mbAimGuideSet = 0;
  player->updateAimGuide();
  EXPECT_EQ(player->mbAimGuideSet, 0) << "nothing in the scope view";
  player->mState = 0;
}

TEST_F(PlayerAim, TheReverseOptionNegatesTheMousePitch) {
  ASSERT_NE(equipWeapon(), nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  cPad* pad = player->getIntelPad();
  ASSERT_NE(pad, nullptr);
  player->mStatus = 0x4;
  player->mAimOptionCopy = 0;
  pad->mMouseAxisY = 10.0f;
  s32& invert = sInfoMan::get()->getLiveSystemInfo().mLive.mInvertY;
  const s32 saved = invert;
  f32 change[2] = {};
  for (s32 option : {0, 1}) {
    invert = option;
    EXPECT_EQ(player->getAimReverseOption(), option);
    player->mAimPitchAngle = 0.0f;
    player->updateWeaponAim();
    change[option] = player->mAimPitchAngle;
  }
  invert = saved;
  EXPECT_GT(change[0], 0.0f);
  EXPECT_FLOAT_EQ(change[1], -change[0]);
}

TEST_F(PlayerAim, PointingModeTurnsByTheStickOnlyWithATriggerHeld) {
  ASSERT_NE(equipWeapon(), nullptr);
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  cPad* pad = player->getIntelPad();
  ASSERT_NE(pad, nullptr);
  player->mStatus = 0x4;
  player->mAimOptionCopy = 1;
  pad->mStickDirR = 90.0f;
  pad->mStickPowR = 1.0f;
  player->mAimYaw = 1.0f;
  player->mYawAccel = 0.0f;
  player->updateWeaponAim();
  EXPECT_FLOAT_EQ(player->mAimYaw, 1.0f) << "no trigger";
  pad->On = 0x800;
  player->mFrameControlFlag = 0x10;
  player->updateWeaponAim();
  const f32 dt = 1.0f / 30.0f;
  // sin 90 x 1 x -5 = -5, past the threshold: the ramp rises by 2 dt and the
  // value grows by that times 15; the yaw turns by -(5 deg x dt x value).
  const f32 accel = 2.0f * dt, value = -5.0f - accel * 15.0f;
  EXPECT_NEAR(player->mAimYaw - 1.0f, -(5.0f * kDegToRad * dt * value), 1e-5f);
  EXPECT_NEAR(player->mYawAccel, accel, 1e-6f);
  EXPECT_GE(player->mAimPitchAngle, -1.0f);
  EXPECT_LE(player->mAimPitchAngle, 1.0f);
  // Not aiming clears the scope hold bit.
  player->mState |= uPlayer::kStateScopeHold;
  player->mStatus = 0;
  player->updateWeaponAim();
  EXPECT_FALSE(player->mState & uPlayer::kStateScopeHold);
}

}  // namespace playeraimtest

ZE_DTI_DEFINE(playeraimtest::tAimWeapon, uWeapon, 0,
              0x07000000 | (playeraimtest::kWeaponId << 8) | playeraimtest::kWeaponVariant)
