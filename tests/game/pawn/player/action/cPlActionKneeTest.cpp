// The knee-bazooka series on the player rig: the wind-up's life cost, the
// dash's windows and its three ends, the knee's hit and recovery frames, and
// the turns.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace kneetest {

constexpr f32 kPi = 3.14159265f;

// The rig's player recording its layer-0 plays.
class tKneePlayer : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tKneePlayer)
public:
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) {
      mLastMotion = no;
      mLastBlend = blend;
      mLastFrame = frame;
      mLastAttr = attr;
    }
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  u32 mLastMotion = 0, mLastAttr = 0;
  f32 mLastBlend = -1.0f, mLastFrame = -1.0f;
};
ZE_DTI_DEFINE(tKneePlayer, playerrig::tPlayer, 0, 0x010000f4u)

// The miss with its recovery choice open to the test.
class tProbeFail : public cPlAction_pl_act_attack_knee_bazooka_fail {
public:
  using cPlActKneeRecoverBase::playRecovery;
};

class PlayerKnee : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mSavedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGameSys;
    mPlayer = mWorld.create<tKneePlayer>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    for (u32 no = 48; no <= 55; ++no) mLists.add(effecttest::keyOf(2, 0, mPlayer->getCharacterId(), no));
    mPlayer->mLife = 500;
    // In the open, facing -x: nothing ahead.
    place(mPlayer, ZeVector3(-200, 0, 0), -kPi / 2);
  }
  void TearDown() override { sInfoMan::env().mpGameSys = mSavedGameSys; }
  static void place(uPlayer* p, const ZeVector3& pos, f32 yaw) {
    p->mPos = p->mPrevPos = pos;
    p->setAngleY(yaw);
    p->updateWorldMatrix();
  }
  cPlAction* run(s32 no, tKneePlayer* player = nullptr) {
    player = player ? player : mPlayer;
    EXPECT_TRUE(player->requestAction(no, uPawn::kNetFlagLocal));
    player->stepAction();
    return player->getAction(no)->castTo<cPlAction>();
  }
  void at(f32 frame, bool end = false, tKneePlayer* player = nullptr) {
    player = player ? player : mPlayer;
    playerrig::setMotionClock(*player, frame, 400.0f, end);
    u16& state = player->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    player->stepAction();
  }
  bool done() const { return (mPlayer->mStatus & cPlAction::kStatusDone) != 0; }
  // Whether a character effect (owner 2) of the number was listed after the handle.
  bool spawned(s32 since, u32 no) const {
    for (const uNoxEffect* e : effecttest::listed())
      if (e->mHandle > since && effecttest::plays(e, effecttest::keyOf(2, 0, mPlayer->getCharacterId(), no)))
        return true;
    return false;
  }
  static s32 newestHandle() {
    const std::vector<uNoxEffect*> listed = effecttest::listed();
    return listed.empty() ? 0 : listed.back()->mHandle;
  }
  // The knee's character effects as list files.
  effecttest::KeyLists mLists;

  playerrig::PlayerWorld mWorld;
  cGameSys mGameSys;
  cGameSys* mSavedGameSys = nullptr;
  tKneePlayer* mPlayer = nullptr;
};

TEST_F(PlayerKnee, WindUpCostsLifeOnlyForPlayersOfThisMachine) {
  const struct {
    s32 slot, kind;
    s32 cost;
  } cases[] = {{0, uPlayer::kControlPad, 100}, {1, uPlayer::kControlComputer, 100}, {2, uPlayer::kControlNetwork, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tKneePlayer* p = c.slot == 0 ? mPlayer : mWorld.create<tKneePlayer>(c.slot, c.kind);
    ASSERT_NE(p, nullptr);
    p->mLife = 500;
    run(71, p);
    EXPECT_EQ(s32(p->mLife), 500 - c.cost);
    EXPECT_TRUE(p->mStatus & 0x400000);
    EXPECT_EQ(p->mbWeaponInHand, 0);
  }
  // The entry move plays the wind-up and clears the turn counter; steering
  // stops at frame 54; the end of the motion marks the step done.
  mPlayer->mKneeHitCount = 2;
  const s32 effects = newestHandle();
  run(71);
  EXPECT_TRUE(spawned(effects, 48));
  EXPECT_EQ(mPlayer->mLastMotion, 0x116u);
  EXPECT_EQ(mPlayer->mKneeHitCount, 0);
  mPlayer->mCtlWalkAngleY = 90.0f;
  const f32 yaw0 = mPlayer->getAngle().y;
  at(10.0f);
  const f32 yaw1 = mPlayer->getAngle().y;
  EXPECT_GT(yaw1, yaw0);
  at(54.0f);
  EXPECT_FLOAT_EQ(mPlayer->getAngle().y, yaw1);
  EXPECT_FALSE(done());
  at(60.0f, true);
  EXPECT_TRUE(done());
}

TEST_F(PlayerKnee, DashOpensItsWindowsAndEndsOnItsTimer) {
  const s32 effects = newestHandle();
  run(72);
  EXPECT_TRUE(spawned(effects, 49));
  EXPECT_TRUE(spawned(effects, 50));
  EXPECT_FALSE(spawned(effects, 52));
  EXPECT_EQ(mPlayer->mLastMotion, 0x117u);
  EXPECT_TRUE(mPlayer->mObjAdj.mbTravelNode);
  // 1/60 s frames: the lead phase lasts 20 (0.5 per frame up to 10), the
  // cancel window opens once less than 1.3 s is left (after 0.2 s).
  u32 frames = 0, leadFrames = 0, windowAt = 0;
  while (!done() && frames < 200) {
    at(1.0f);
    ++frames;
    if (mPlayer->mStatus & 0x40000000) ++leadFrames;
    if (!windowAt && (mPlayer->mStatus & 0x20000000)) windowAt = frames;
  }
  EXPECT_EQ(leadFrames, 20u);
  EXPECT_EQ(windowAt, 13u);
  EXPECT_GE(frames, 90u);
  EXPECT_LE(frames, 92u);
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->stepAction();
  EXPECT_FALSE(mPlayer->mObjAdj.mbTravelNode);
}

TEST_F(PlayerKnee, DashStopsOnAWallOrAnObstaclePushingBack) {
  // The wall stands at x = 100: 50 ahead of x = 60 reaches it, of x = 40 not.
  for (const f32 x : {40.0f, 60.0f}) {
    SCOPED_TRACE(x);
    place(mPlayer, ZeVector3(x, 0, 0), kPi / 2);
    run(72);
    at(1.0f);
    EXPECT_EQ(done(), x > 50.0f);
  }
  // A push-back longer than 15 by a stage object against a movement of more
  // than 2 along it ends the dash; a character's push never does.
  uObjModel object;
  object.setState(cUnit::kStateActive);
  tKneePlayer* other = mWorld.create<tKneePlayer>(1, uPlayer::kControlComputer);
  ASSERT_NE(other, nullptr);
  const struct {
    cUnit* contact;
    f32 push, moved;
    bool stops;
  } cases[] = {{&object, 20.0f, 3.0f, true}, {&object, 14.0f, 3.0f, false}, {&object, 20.0f, 1.5f, false},
               {other, 20.0f, 3.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.push * 10 + c.moved);
    place(mPlayer, ZeVector3(-200, 0, 0), -kPi / 2);
    run(72);
    mPlayer->mObjAdj.mpAdjUnit = c.contact;
    mPlayer->mObjAdj.mAdjVec = ZeVector3(c.push, 0, 0);
    mPlayer->mPrevPos = ZeVector3(-200 + c.moved, 0, 0);
    at(1.0f);
    EXPECT_EQ(done(), c.stops);
    mPlayer->mObjAdj.mpAdjUnit.clear();
  }
  // After a turn the dash shows effect 52 in place of 49.
  mPlayer->mKneeHitCount = 1;
  const s32 effects = newestHandle();
  run(72);
  EXPECT_TRUE(spawned(effects, 52));
  EXPECT_FALSE(spawned(effects, 49));
}

TEST_F(PlayerKnee, KneeHitsOnceAndRecoversTheWeaponAtItsFrames) {
  run(73);
  EXPECT_EQ(mPlayer->mLastMotion, 0x119u);
  // A landed attack: replayed from the frame without blend, vibration 21,
  // kind 1 (not the hook); a second one changes nothing.
  static cHit::Node* const kAnyNode = reinterpret_cast<cHit::Node*>(&mPlayer->mHit);
  mPlayer->mHit.mpHitNode = kAnyNode;
  at(7.0f);
  mPlayer->mHit.mpHitNode = nullptr;
  EXPECT_EQ(mPlayer->mLastMotion, 0x119u);
  EXPECT_EQ(mPlayer->mLastBlend, 0.0f);
  EXPECT_EQ(mPlayer->mLastFrame, 7.0f);
  EXPECT_EQ(mPlayer->mVibrationNo, 21);
  EXPECT_EQ(mPlayer->mAttackKind, 1);
  const u32 vibrations = mPlayer->mVibrationRequests;
  mPlayer->mHit.mpHitNode = kAnyNode;
  at(8.0f);
  mPlayer->mHit.mpHitNode = nullptr;
  EXPECT_EQ(mPlayer->mVibrationRequests, vibrations);
  // The knee's end plays the recovery: the weapon back at 8, done at 20.
  at(30.0f, true);
  EXPECT_EQ(mPlayer->mLastMotion, 0x514u);
  at(7.0f);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 0);
  const u32 draws = mPlayer->mWeaponDrawCount;
  at(8.0f);
  EXPECT_EQ(mPlayer->mWeaponDrawCount, draws + 1);
  at(19.0f);
  EXPECT_FALSE(done());
  at(20.0f);
  EXPECT_TRUE(done());
}

TEST_F(PlayerKnee, MissRecoveryTakesTheAlternativeForCharacter03WithAGroup4Weapon) {
  u32 group4 = 0;
  for (u32 id = 0x100; id < 0x190 && !group4; ++id)
    if (const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id))
      if (row->mWepGroup == 4) group4 = id;
  ASSERT_NE(group4, 0u);
  const s32 effects = newestHandle();
  run(74);
  EXPECT_TRUE(spawned(effects, 51));
  EXPECT_EQ(mPlayer->mLastMotion, 0x118u);
  // Character 00 takes the plain recovery even with the weapon: the weapon
  // back at 8, done at 20; a motion that ends before the end frame is done too.
  playerrig::equipItem(mPlayer, group4, 1);
  at(30.0f, true);
  EXPECT_EQ(mPlayer->mLastMotion, 0x514u);
  const u32 draws = mPlayer->mWeaponDrawCount;
  at(8.0f);
  EXPECT_EQ(mPlayer->mWeaponDrawCount, draws + 1);
  EXPECT_FALSE(done());
  at(11.0f, true);
  EXPECT_TRUE(done());
  // Character 03 in costume variant 0: the alternative only with a group-4 weapon.
  for (const bool armed : {false, true}) {
    SCOPED_TRACE(armed);
    uPl03HalloranCos1 halloran;
    if (armed) playerrig::equipItem(&halloran, group4, 1);
    tProbeFail probe;
    probe.playRecovery(&halloran);
    EXPECT_EQ(probe.mDrawFrame, armed ? 12.0f : 8.0f);
    EXPECT_EQ(probe.mEndFrame, 20.0f);
  }
}

TEST_F(PlayerKnee, TurnsCountAndTurnTheYawAtTheirEnd) {
  const struct {
    s32 no;
    u32 motion;
    f32 degrees;
  } cases[] = {{75, 0x11A, -45.0f}, {76, 0x11B, 45.0f}, {77, 0x11C, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    mPlayer->setAngleY(0.0f);
    mPlayer->mKneeHitCount = 1;
    run(c.no);
    EXPECT_EQ(mPlayer->mKneeHitCount, 2);
    EXPECT_EQ(mPlayer->mLastMotion, c.motion);
    EXPECT_TRUE(mPlayer->mObjAdj.mbTravelNode);
    at(20.0f, true);
    EXPECT_TRUE(done());
    EXPECT_NEAR(mPlayer->getAngle().y, c.degrees * kPi / 180.0f, 1e-5f);
    EXPECT_EQ(mPlayer->mLastMotion, c.degrees != 0.0f ? 0x117u : c.motion);
    if (c.degrees != 0.0f) {
      EXPECT_EQ(mPlayer->mLastAttr, 0x10u);
    }
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    // Only the turn back ends the travel node; the others leave the dash going.
    EXPECT_EQ(mPlayer->mObjAdj.mbTravelNode, c.no != 77);
    mPlayer->mObjAdj.mbTravelNode = false;
  }
}

}  // namespace kneetest
