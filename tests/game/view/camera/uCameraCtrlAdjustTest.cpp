// The play camera controller's corrections: wall avoidance against stage
// collision built in code, the water margin, the see-through fade of the
// player and its reset, and the shared tuning values.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/flow/system/sFps.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/PlayCameraTestSupport.h"

namespace cameraadjusttest {

constexpr f32 kFrame = cameratest::PlayerCamera::kFrame;

// Player 0 at the origin of the rig's stage (a floor at height 0 and a wall
// at x = 100), its controller's live camera set by each test.
struct CameraAdjust : cameratest::PlayerCamera {
  void SetUp() override {
    PlayerCamera::SetUp();
    camera->mbInitial = false;
  }
  void pose(const ZeVector3& eye, const ZeVector3& target, f32 roll = 0.0f) {
    camera->mCameraPos = eye;
    camera->mTargetPos = target;
    uCameraCtrl::makeRollUp(eye, target, roll, camera->mCameraUp);
  }

};

TEST_F(CameraAdjust, TheEyeStaysAMarginInFrontOfTheWallOnThePlayersSide) {
  struct Case {
    const char* name;
    bool shoulder;  // the shoulder camera live, else a callback asking for the walls
  };
  for (const Case c : {Case{"shoulder camera", true}, Case{"adjusting callback", false}}) {
    camera->mpLive = c.shoulder ? static_cast<uCameraBase*>(&camera->mQFPS) : &camera->mCallback;
    camera->mpLive->mbAdjust = true;
    pose({250, 150, 0}, {-100, 150, 0}, 0.3f);
    camera->adjustToWalls();
    EXPECT_LT(camera->mCameraPos.x, 100.0f) << c.name << ": never behind the wall";
    EXPECT_NEAR(camera->mCameraPos.x, 100.0f - uCameraCtrl::sAdjust.mAdjustScr, 1.0f) << c.name;
    if (!c.shoulder) {
      EXPECT_NEAR(camera->mCameraPos.y, 150.0f, 0.5f) << c.name << ": the target is the anchor";
    }
    EXPECT_NEAR(uCameraCtrl::getRollAngle(camera->mCameraPos, camera->mTargetPos, camera->mCameraUp), 0.3f, 1e-4f)
        << c.name << ": the roll is kept";
  }
  // In front of the wall nothing moves.
  pose({50, 150, 0}, {-100, 150, 0});
  camera->adjustToWalls();
  EXPECT_NEAR(camera->mCameraPos.x, 50.0f, 1e-3f);
}

class tCamObject : public uObjModel {
  ZE_DTI_DECLARE(tCamObject)
};
class tCamDoor : public uOmDoor {
  ZE_DTI_DECLARE(tCamDoor)
};
class tCamEnemy : public uEnemy {
  ZE_DTI_DECLARE(tCamEnemy)
};
ZE_DTI_DEFINE(tCamObject, uObjModel, 0, 0x06777700)
ZE_DTI_DEFINE(tCamDoor, uOmDoor, 0, 0x06100077)
ZE_DTI_DEFINE(tCamEnemy, uEnemy, 0, 0x03777700)

// A pawn on its move line with one push-out sphere (world space).
template <class Pawn>
Pawn* spawnWithSphere(u32 line, const ZeVector3& centre, f32 radius) {
  auto* pawn = new Pawn;
  if (!sUnit::get()->addUnit(line, pawn)) {
    delete pawn;
    return nullptr;
  }
  pawn->setState(cUnit::kStateActive);
  pawn->mObjAdj.setup(pawn, 1);
  cObjAdj::Node* node = pawn->mObjAdj.addNode(0, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeSphere);
  if (!node) return pawn;
  node->setShapeFromPoints(radius, &centre, nullptr);
  node->mEntry = true;
  return pawn;
}

TEST_F(CameraAdjust, ObjectsPushTheEyeToTheNearestContactAndEnemiesOnlyWhenSwitchedOn) {
  camera->mpLive = &camera->mQFPS;
  ZeVector3 joint;
  player->getJointPos(&joint, uCameraCtrl::kAnchorJoint, 0.0f);
  const f32 y = joint.y + uCameraCtrl::sAdjust.mEscToTop;  // the anchor's height above the player
  const f32 r = uCameraCtrl::sAdjust.mAdjustObj;
  auto run = [&] {
    pose({75, y, 0}, {-100, y, 0});
    camera->adjustToWalls();
    return camera->mCameraPos.x;
  };
  ASSERT_NEAR(run(), 75.0f, 1e-3f) << "nothing between the player and the eye";

  // The nearer of two contacts wins, whatever their order.
  auto* far = spawnWithSphere<tCamObject>(sObjModel::kMoveLine, {60, y, 0}, 10);
  ASSERT_TRUE(far && far->mObjAdj.getNode(0));
  EXPECT_NEAR(run(), 60.0f - 10.0f - r, 0.05f);
  auto* near = spawnWithSphere<tCamObject>(sObjModel::kMoveLine, {45, y, 0}, 5);
  EXPECT_NEAR(run(), 45.0f - 5.0f - r, 0.05f);
  near->mObjAdj.mbSleep = true;
  EXPECT_NEAR(run(), 60.0f - 10.0f - r, 0.05f) << "a switched-off push-out set is left out";
  far->mFlags &= ~cUnit::kFlagMove;
  EXPECT_NEAR(run(), 75.0f, 1e-3f) << "an object that does not move is left out";

  // A door counts only while shut or swinging.
  auto* door = spawnWithSphere<tCamDoor>(sObjModel::kMoveLine, {70, y, 0}, 10);
  ASSERT_EQ(door->getObjectId(), u32(uObjModel::kGroupDoor));
  door->mOpenState = uOmDoor::kOpenWide;
  EXPECT_NEAR(run(), 75.0f, 1e-3f);
  door->mOpenState = uOmDoor::kOpenClosed;
  EXPECT_NEAR(run(), 70.0f - 10.0f - r, 0.05f);
  door->mFlags &= ~cUnit::kFlagMove;

  // Enemies: the camera-push byte and the shared switch.
  auto* enemy = spawnWithSphere<tCamEnemy>(9, {50, y, 0}, 10);
  ASSERT_TRUE(enemy && enemy->mObjAdj.getNode(0));
  EXPECT_EQ(enemy->mCameraPush, 0) << "off when the enemy is made";
  uEnemy::sCameraPushSwitch = 1;
  EXPECT_NEAR(run(), 75.0f, 1e-3f) << "the byte is clear";
  enemy->mCameraPush = 1;
  EXPECT_NEAR(run(), 50.0f - 10.0f - uCameraCtrl::sAdjust.mAdjustEm, 0.05f);
  uEnemy::sCameraPushSwitch = 0;
  EXPECT_NEAR(run(), 75.0f, 1e-3f) << "the switch is off";
}

TEST_F(CameraAdjust, NoAdjustOrTheFirstFrameOnlyRebuildsTheRoll) {
  camera->mpLive = &camera->mAnim;
  EXPECT_FALSE(camera->mAnim.mbAdjust);
  pose({250, 150, 0}, {-100, 150, 0}, 0.2f);
  camera->adjustToWalls();
  EXPECT_EQ(camera->mCameraPos, ZeVector3(250, 150, 0)) << "the animation passes through walls";
  camera->mpLive = &camera->mQFPS;
  camera->mbInitial = true;
  camera->adjustToWalls();
  EXPECT_EQ(camera->mCameraPos, ZeVector3(250, 150, 0)) << "the first frame after a reset";
  EXPECT_NEAR(uCameraCtrl::getRollAngle(camera->mCameraPos, camera->mTargetPos, camera->mCameraUp), 0.2f, 1e-4f);
}

// A stage that reports a water plane, with or without a water region.
struct WaterPort : sPlayer::Port {
  bool getWaterPlane(f32* height) override {
    *height = mHeight;
    return mbWater;
  }
  bool isInWaterArea(const ZeVector3&) override { return mbInside; }
  f32 mHeight = 100.0f;
  bool mbWater = true;
  bool mbInside = true;
};

TEST_F(CameraAdjust, TheEyeKeepsAboveTheWater) {
  WaterPort port;
  sPlayer::setPort(&port);
  struct Case {
    const char* name;
    bool water, inside;
    f32 y, want;
  };
  const Case cases[] = {
      {"below the margin: raised to it", true, true, 110.0f, 130.0f},
      {"exactly at the margin: left", true, true, 130.0f, 130.0f},
      {"above: left", true, true, 200.0f, 200.0f},
      {"outside every water region", true, false, 110.0f, 110.0f},
      {"no water", false, true, 110.0f, 110.0f},
  };
  for (const Case& c : cases) {
    port.mbWater = c.water;
    port.mbInside = c.inside;
    camera->mCameraPos = {5, c.y, 7};
    camera->keepAboveWater();
    EXPECT_EQ(camera->mCameraPos, ZeVector3(5, c.want, 7)) << c.name;
  }
  sPlayer::setPort(nullptr);
}

TEST_F(CameraAdjust, ThePlayerFadesWithHysteresisByExactlyTheFrameTime) {
  ZeVector3 body;
  player->getJointPos(&body, 0, 0.0f);
  camera->mCameraPos = body;
  if (!camera->hitsOwnerShapes(1.0f)) GTEST_SKIP() << "the rig's player has no damage shape at its joint 0";
  const f32 off = uCameraCtrl::sAdjust.mPlayerOffTimerMax;
  const f32 trans = uCameraCtrl::sAdjust.mTrans[uCameraCtrl::kProfileOrg];
  // The eye in the body: the fade runs in, a frame time at a time, to 0.2 s.
  for (u32 n = 0; n < 20; ++n) camera->updateSeeThrough();
  EXPECT_FALSE(camera->mbSeeThrough[0]);
  EXPECT_FLOAT_EQ(camera->mSeeThroughTimer[0], off);
  EXPECT_FLOAT_EQ(player->getViewFade(0), trans);
  // Far away it comes back: the first frame sets the far flag (the timer
  // still moving in), then it runs out a frame time at a time.
  camera->mCameraPos = body + ZeVector3(0, 0, 1000);
  camera->updateSeeThrough();
  EXPECT_TRUE(camera->mbSeeThrough[0]);
  EXPECT_FLOAT_EQ(camera->mSeeThroughTimer[0], off);
  camera->updateSeeThrough();
  EXPECT_FLOAT_EQ(camera->mSeeThroughTimer[0], off - kFrame);
  EXPECT_FLOAT_EQ(player->getViewFade(0), 1.0f - ((off - kFrame) / off) * (1.0f - trans));
  for (u32 n = 0; n < 20; ++n) camera->updateSeeThrough();
  EXPECT_EQ(camera->mSeeThroughTimer[0], 0.0f);
  EXPECT_FLOAT_EQ(player->getViewFade(0), 1.0f);
}

// A player kept off screen by the global hide bit has nothing to fade: both
// timers drop to 0 at once and its fade is left as it was.
TEST_F(CameraAdjust, AHiddenPlayerZeroesBothFadeTimers) {
  camera->mSeeThroughTimer[0] = 0.15f;
  camera->mSeeThroughTimer[1] = 0.1f;
  player->setViewFade(0, 0.5f);
  player->mbHiddenByStop = 1;
  camera->updateSeeThrough();
  EXPECT_EQ(camera->mSeeThroughTimer[0], 0.0f);
  EXPECT_EQ(camera->mSeeThroughTimer[1], 0.0f);
  EXPECT_FLOAT_EQ(player->getViewFade(0), 0.5f);
  // Shown again, the fade runs from there.
  player->mbHiddenByStop = 0;
  camera->mCameraPos = player->mPos + ZeVector3(0, 0, 1000);
  for (u32 n = 0; n < 3; ++n) camera->updateSeeThrough();
  EXPECT_FLOAT_EQ(player->getViewFade(0), 1.0f);
}

// The player's weapons: the one in hand (slot 14) takes the player's alpha
// with camera-fade byte 0; the one on the back (slot 16) the lesser of its
// own fade and the player's, with byte 1. Its own fade follows the eye's
// squared distance to joint 0, across and up apart, with hysteresis between
// 3600 and 4900; a weapon held by either byte is left as it is.
TEST_F(CameraAdjust, TheWeaponsFadeByJointZerosDistanceAndWithThePlayer) {
  const u8 levels[cItem::kLevelNum] = {};
  auto carry = [&](u32 id, u8 equip) -> uWeapon* {
    uItem* unit = sItem::get()->createById(7, id, 0, 0);
    if (!unit) return nullptr;
    cItem* entry = player->mItemManager.addItem(id, 5, 5, 0, 0, 0, levels, nullptr, -1, unit);
    if (!entry) return nullptr;
    entry->EquipType = equip;
    sItem::get()->update();
    return unit->castTo<uWeapon>();
  };
  uWeapon* hand = carry(0x102, 1);
  uWeapon* back = carry(0x10F, 2);
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1), hand);
  ASSERT_EQ(player->mItemManager.getWeaponUnit(cItemManager::kSelectCarried), back);
  ZeVector3 joint;
  player->getJointPos(&joint, 0, 0.0f);
  const f32 off = uCameraCtrl::sAdjust.mWepOffTimerMax;
  auto eyeAt = [&](const ZeVector3& d, u32 frames) {
    camera->mCameraPos = joint + d;
    for (u32 n = 0; n < frames; ++n) camera->updateSeeThrough();
  };
  // The hand weapon is the player's alpha, whatever the body's shapes make it.
  auto expectHandFollows = [&](const char* where) {
    EXPECT_FLOAT_EQ(hand->getViewFade(0), player->getViewFade(0)) << where;
    EXPECT_EQ(hand->mCameraFadeByte, 0) << where;
    EXPECT_EQ(back->mCameraFadeByte, 1) << where;
  };
  struct Step {
    const char* where;
    ZeVector3 d;
    u32 frames;
    f32 timer;  // the weapons' timer after the frames
  };
  const Step steps[] = {
      {"far", {0, 0, 1000}, 3, 0.0f},
      {"across 65^2 from far: still far", {0, 0, 65}, 20, 0.0f},
      {"across 55^2: near, the first frame only turns", {0, 0, 55}, 1, 0.0f},
      {"near, running in", {0, 0, 55}, 3, 3 * kFrame},
      {"near, held at the end", {0, 0, 55}, 20, off},
      {"across 65^2 from near: still near", {0, 0, 65}, 20, off},
      {"up 71^2 alone lets it go (first frame turns)", {0, 71, 0}, 1, off},
      {"running out", {0, 71, 0}, 3, off - 3 * kFrame},
      {"up 55^2 and across 0: near again", {0, 55, 0}, 2, off - 3 * kFrame},
  };
  for (const Step& s : steps) {
    eyeAt(s.d, s.frames);
    EXPECT_NEAR(camera->mSeeThroughTimer[1], s.timer, 1e-5f) << s.where;
    EXPECT_NEAR(back->getViewFade(0), std::fmin(1.0f - s.timer / off, player->getViewFade(0)), 1e-5f) << s.where;
    expectHandFollows(s.where);
  }
  // Held weapons keep what they show.
  hand->mFadeHoldByte[0] = 1;
  back->mWeaponHoldByte[0] = 1;
  hand->setViewFade(0, 0.5f);
  back->setViewFade(0, 0.25f);
  eyeAt({0, 0, 1000}, 20);
  EXPECT_FLOAT_EQ(hand->getViewFade(0), 0.5f);
  EXPECT_FLOAT_EQ(back->getViewFade(0), 0.25f);
}

TEST_F(CameraAdjust, TheResetRunsOnceOnAListCameraStartOrEnd) {
  camera->mbSeeThrough[0] = camera->mbSeeThrough[1] = false;
  camera->mSeeThroughTimer[0] = camera->mSeeThroughTimer[1] = 0.1f;
  camera->resetSeeThrough();
  EXPECT_EQ(camera->mSeeThroughTimer[0], 0.1f) << "nothing without a start or an end";
  camera->mbListCameraEnded = true;
  camera->resetSeeThrough();
  EXPECT_FALSE(camera->mbListCameraEnded);
  EXPECT_TRUE(camera->mbSeeThrough[0] && camera->mbSeeThrough[1]);
  EXPECT_EQ(camera->mSeeThroughTimer[0], 0.0f);
  EXPECT_EQ(camera->mSeeThroughTimer[1], 0.0f);
}

TEST(CameraAdjustTuning, TheNamesAndDefaultsAreOneSetForAllControllers) {
  uCameraCtrl a, b;
  ZePropertyList la, lb;
  a.registerProperties(&la);
  b.registerProperties(&lb);
  struct Case {
    const char* name;
    f32 value;
  };
  const Case floats[] = {
      {"CellHeight T0", 200}, {"CellHeight T1", 100}, {"CellHeight R0", 190}, {"CellHeight R1", 100},
      {"WallFace  ", 10}, {"WallFace D", -30}, {"WallFace F", -70}, {"mEscToTop", 35},
      {"mAdjustScr", 18}, {"mAdjustObj", 12}, {"mAdjustEm", 12}, {"mAdjustAbv", 10},
      {"mAdjustDir", 50}, {"mWaterMargin", 30}, {"mPlayerOffTimerMax", 0.2f}, {"Trans (Org)", 0.4f},
      {"Trans (Thr)", 0.4f}, {"Trans (Rfl)", 0}, {"Trans (Prt)", 0.4f}, {"depth OFF (Org)", 15},
      {"depth ON  (Org)", 20}, {"depth OFF (Thr)", 25}, {"depth ON  (Thr)", 30}, {"depth OFF (Rfl)", 45},
      {"depth ON  (Rfl)", 50}, {"depth OFF (Prt)", 30}, {"depth ON  (Prt)", 35}, {"mWepOffTimerMax", 0.2f},
      {"WepDispDistSq OFF", 3600}, {"WepDispDistSq ON ", 4900},
  };
  for (const Case& c : floats) {
    const ZeProperty* pa = la.findByName(c.name);
    const ZeProperty* pb = lb.findByName(c.name);
    ASSERT_TRUE(pa && pb) << '"' << c.name << '"';
    EXPECT_EQ(pa->mpValue, pb->mpValue) << c.name;
    EXPECT_EQ(*static_cast<const f32*>(pa->mpValue), c.value) << c.name;
  }
  struct Ear {
    const char* name;
    ZeVector3 value;
  };
  const Ear ears[] = {{"EscToEar(R) Gun", {-20, 20, -10}}, {"EscToEar(R) Knf", {-10, 20, -10}},
                      {"EscToEar(R) Thr", {-20, 20, -10}}, {"EscToEar(L) Gun", {20, 20, -10}},
                      {"EscToEar(L) Knf", {15, 20, -10}},  {"EscToEar(L) Trh", {20, 20, -10}}};
  for (const Ear& e : ears) {
    const ZeProperty* p = la.findByName(e.name);
    ASSERT_TRUE(p) << e.name;
    EXPECT_EQ(*static_cast<const ZeVector3*>(p->mpValue), e.value) << e.name;
  }
  EXPECT_EQ(uCameraCtrl::sAdjustAttrMask, 0x80006000u);
}

}  // namespace cameraadjusttest
