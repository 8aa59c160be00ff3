// The melee kinds' frames: the knife's attack node, blade tip, wall test and
// contact effects; the stun rod's live test, charge effect, contact and sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/enemy/uEm80.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/weapon/uWp.h"
#include "sound/rSoundRequest.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace shelltest;

void expectClose(const ZeVector3& a, const ZeVector3& b, f32 eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

class Melee : public ShellRig {
protected:
  template <class T>
  T* melee(u32 id, const ZeVector3& pos = {0, 100, 0}) {
    return gameUnit<T>(id, pos);
  }
  // The hitting node `n` of the weapon's set has struck the unit at the point.
  static void strike(uWeapon* weapon, u32 n, cUnit* struck, const ZeVector3& at) {
    cHit::Node* node = weapon->mHit.getNode(n);
    cAtkParam* contact = node->getAtkParam();
    contact->mHitUnit[0].mpUnit = struck;
    contact->mHitUnit[0].mPos = at;
    contact->mHitNum = 1;
    contact->mPos = at;
    weapon->mHit.mpHitNode = node;
  }
  static bool entered(uWeapon* weapon, u32 n) { return weapon->mHit.getNode(n)->mEntry; }

};

TEST_F(Melee, KnifeNodeFollowsTheAttackFlagWithTheHoldersNibble) {
  const struct {
    u16 mMotion;
    bool mHeld;
    u32 mNode;
    u32 mValue;
  } cases[] = {{0, false, 0, 0xFFFF09F0u}, {40, false, 1, 0xFFFF09F0u}, {41, true, 0, 0xFFFF09F5u}, {40, true, 1, 0xFFFF09F5u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mMotion);
    uWpKnife* knife = melee<uWpKnife>(0x101);
    if (c.mHeld) hold(knife, Holder::kMan)->mHitSetGroup[0] = 0x1235;
    knife->mMotion[0].mMotionNo = c.mMotion;
    knife->mbAttack = 1;
    knife->moveActive();
    EXPECT_TRUE(entered(knife, c.mNode));
    EXPECT_FALSE(entered(knife, 1 - c.mNode));
    EXPECT_EQ(knife->mHit.getNode(c.mNode)->mAttackMask, c.mValue);
    EXPECT_EQ(knife->mHit.getNode(c.mNode)->getHitParamId(), 1);
    knife->mbAttack = 0;
    knife->moveActive();
    EXPECT_FALSE(entered(knife, 0));
    EXPECT_FALSE(entered(knife, 1)) << "the strike ends the frame the flag clears";
  }
}

TEST_F(Melee, KnifeSweepsAtItsTipUnlessAWallStandsBetween) {
  // The tip lies 35 (10 for 0x124) along the blade's Z; the test from the
  // holder (raised 145, 130 for the second variant) meets the wall at x 100
  // only from its near side, and only in a collision group the test takes
  // (groups 0-7 are left out).
  const struct {
    u32 mId;
    u8 mVariant;
    f32 mHolderX;
    u8 mWallGroup;
    f32 mReach;
    bool mSwept;
  } cases[] = {{0x101, 0, 150, 8, 35, true}, {0x124, 0, 150, 8, 10, true}, {0x10e, 0, 50, 8, 35, false},
               {0x123, 1, 50, 29, 35, false}, {0x123, 1, 150, 8, 35, true}, {0x101, 0, 50, 7, 35, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    mWorld->getEntry(mWorld.mWall)->mGroup = c.mWallGroup;
    const u32 before = mHavok->getQueryCount();
    uWpKnife* knife = melee<uWpKnife>(c.mId, ZeVector3(120, 140, 0));
    uPlayer* holder = hold(knife, Holder::kMan);
    holder->mPos = ZeVector3(c.mHolderX, 0, 0);
    holder->mSex = c.mVariant;
    knife->mbAttack = 1;
    knife->moveActive();
    EXPECT_TRUE(entered(knife, 0)) << "the wall stops only the sweep";
    ASSERT_EQ(mHavok->getQueryCount(), before + (c.mSwept ? 1u : 0u));
    if (!c.mSwept) continue;
    const ZeVector3 at = metres(mHavok->getQuery(before)->mPosition);
    EXPECT_NEAR(at.x, 120.0f, 1e-3f);
    EXPECT_NEAR(at.y, 140.0f, 1e-3f);
    EXPECT_NEAR(at.z, c.mReach, 1e-3f);
    EXPECT_EQ(mHavok->getQuery(before)->mpOwner, knife);
  }
}

TEST_F(Melee, KnifeWallTestStartsLowerForTheSecondVariant) {
  // The tip stands 10 above the ceiling (y 300, facing down); from a holder
  // at y 160 the test starts above it (raised 145) or below it (130).
  mWorld->getEntry(mWorld.mCeiling)->mGroup = 8;
  for (u8 variant : {0, 1}) {
    SCOPED_TRACE(variant);
    const u32 before = mHavok->getQueryCount();
    uWpKnife* knife = melee<uWpKnife>(0x101, ZeVector3(120, 310, 0));
    uPlayer* holder = hold(knife, Holder::kMan);
    holder->mPos = ZeVector3(150, 160, 0);
    holder->mSex = variant;
    knife->mbAttack = 1;
    knife->moveActive();
    EXPECT_EQ(mHavok->getQueryCount(), before + (variant ? 0u : 1u));
  }
}

TEST_F(Melee, KnifeContactWoundsEnemiesSoundsOnPlayersAndVibrates) {
  const sNoxEffect::EffectKey woundKey = effecttest::keyOf(5, 0, 1, 0);
  addList(woundKey);
  uWpKnife* knife = melee<uWpKnife>(0x101);
  uPlayer* holder = hold(knife, Holder::kMan);
  uEm80 enemy;
  enemy.setState(cUnit::kStateActive);
  const ZeVector3 at(5, 6, 7);
  knife->mbAttack = 1;

  strike(knife, 0, &enemy, at);
  knife->moveActive();
  ASSERT_NE(knife->mWoundEffect, 0);
  const s32 first = knife->mWoundEffect;
  const uNoxEffect* wound = mEffects->findOwnerEffect(first);
  ASSERT_NE(wound, nullptr);
  EXPECT_TRUE(effecttest::plays(wound, woundKey));
  EXPECT_EQ(wound->getParent(), &enemy);
  EXPECT_EQ(holder->mVibrationNo, 8);
  EXPECT_EQ(holder->mVibrationRequests, 1u);

  // A guarding enemy 80 (bit 4, or bit 16 without 11) keeps the last wound;
  // bit 16 with bit 11 is no guard.
  const struct {
    u32 mState;
    bool mGuard;
  } states[] = {{0x10, true}, {0x10000, true}, {0x10800, false}};
  s32 last = first;
  for (const auto& s : states) {
    SCOPED_TRACE(s.mState);
    enemy.mStateFlag = s.mState;
    knife->moveActive();
    EXPECT_EQ(knife->mWoundEffect == last, s.mGuard);
    EXPECT_EQ(listedHandle(last), s.mGuard) << "a new wound ends the last";
    last = knife->mWoundEffect;
  }

  uPlayer* other = hold(nullptr, Holder::kWoman);
  strike(knife, 0, other, at);
  const u32 sounds = mSound->mSeRequestNum;
  knife->moveActive();
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 2);
  EXPECT_EQ(mSound->mLastSe.mPos[0], 5.0f);
  EXPECT_EQ(knife->mWoundEffect, last);

  // Put away: the wound effect ends.
  knife->setDraw(false);
  knife->moveActive();
  EXPECT_EQ(knife->mWoundEffect, 0);
  EXPECT_FALSE(listedHandle(last));
}

// Node n met a surface of the attribute at the point this frame.
void meleeTouch(uWeapon* weapon, u32 n, u32 surface, const ZeVector3& at) {
  cHit::Node* node = weapon->mHit.getNode(n);
  node->mEntry = true;
  node->mResult = true;
  cAtkParam* block = node->getAtkParam();
  block->mStageHit = 1;
  block->mStageAttr[0] = surface;
  block->mStagePos = at;
}

TEST_F(Melee, KnifeSparksOncePerIntervalByItsHolder) {
  setFrameSec(0.15f);
  // The spark by the holder, with the Z axis its angles give a blade whose
  // world rotation is the identity: row 2 of Rx(a) Ry(b) Rz(c), worked by hand.
  const struct {
    Holder mHolder;
    u8 mHand;
    u32 mSpark;
    ZeVector3 mZ;
  } cases[] = {{Holder::kMan, 0, 56, {-1, 0, 0}}, {Holder::kLeft, 1, 57, {0, 1, 0}}, {Holder::kWoman, 0, 64, {0, 1, 0}}};
  effecttest::KeyLists lists;
  for (const auto& c : cases) lists.add(effecttest::keyOf(0, 0, 0, c.mSpark));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mSpark);
    mEffects->killAllEffects();
    const sNoxEffect::EffectKey key = effecttest::keyOf(0, 0, 0, c.mSpark);
    uWpKnife* knife = melee<uWpKnife>(0x101);
    hold(knife, c.mHolder)->mHandType = c.mHand;
    knife->mHitEffectInterval = 0.0f;
    meleeTouch(knife, 1, 0x40, ZeVector3(3, 4, 5));
    meleeTouch(knife, 2, 0x40, ZeVector3(6, 7, 8));
    knife->moveLast();
    const std::vector<uNoxEffect*> sparks = effecttest::listedOf(key);
    ASSERT_EQ(sparks.size(), 1u) << "one spark over all nodes";
    EXPECT_EQ(effecttest::listed().size(), 1u) << "the holder's own spark only";
    const ZeMatrix& at = sparks[0]->mPlaceMatrix;
    expectClose(ZeVector3(at[3][0], at[3][1], at[3][2]), ZeVector3(3, 4, 5), 0.0f, "the contact point");
    expectClose(ZeVector3(at[2][0], at[2][1], at[2][2]), c.mZ, 1e-5f, "turned by the angles");
    EXPECT_EQ(knife->mHitEffectInterval, 0.3f);
    // The interval runs: 0.15 s later still no spark, at 0.3 s the next.
    for (u32 frame = 0; frame < 2; ++frame) {
      knife->moveLast();
      EXPECT_EQ(effecttest::listedOf(key).size(), frame == 1 ? 2u : 1u) << frame;
    }
  }
}

TEST_F(Melee, KnifeSparkOnAFacingSurfaceTurnsTowardTheHolder) {
  // The holder stands at x 100 or -100 from a contact at the origin; its
  // height does not count. Opposite +Z within -0.999 it is a half turn about +X.
  const struct {
    ZeVector3 mHolder;
    ZeVector3 mZ;
    ZeVector3 mY;
  } cases[] = {{{100, 500, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, -50, 100}, {0, 0, 1}, {0, 1, 0}},
               {{0, 0, -100}, {0, 0, -1}, {0, -1, 0}}, {{-100, 0, 0}, {-1, 0, 0}, {0, 1, 0}}};
  ZeMatrix blade = ZeMatrix::rotationY(0.5f);
  for (const auto& c : cases) {
    const ZeMatrix m = uWpKnife::getSparkMatrix(blade, ZeVector3(1, 2, 3), ZeVector3(0, 0, 0), c.mHolder, 0x80040);
    expectClose(ZeVector3(m[2][0], m[2][1], m[2][2]), c.mZ, 1e-5f, "Z");
    expectClose(ZeVector3(m[1][0], m[1][1], m[1][2]), c.mY, 1e-5f, "Y");
    expectClose(ZeVector3(m[3][0], m[3][1], m[3][2]), ZeVector3(0, 0, 0), 0.0f, "at the contact");
  }
}

TEST_F(Melee, KnifeSparksStopAtAZeroSurfaceWordOrAHold) {
  effecttest::KeyLists lists;
  lists.add(effecttest::keyOf(0, 0, 0, 56));  // the spark of a holder's right hand
  uWpKnife* knife = melee<uWpKnife>(0x101);
  hold(knife, Holder::kMan);
  knife->mHitEffectInterval = 0.0f;
  meleeTouch(knife, 0, 0, ZeVector3(1, 1, 1));
  meleeTouch(knife, 1, 0x40, ZeVector3(2, 2, 2));
  const size_t from = effecttest::listed().size();
  knife->moveLast();
  EXPECT_EQ(effecttest::listed().size(), from) << "the first zero word ends the scan";
  meleeTouch(knife, 0, 0x40, ZeVector3(1, 1, 1));
  knife->mbHold = 1;
  knife->moveLast();
  EXPECT_EQ(effecttest::listed().size(), from);
}

TEST_F(Melee, KnifeTouchSoundsByItsHitMaskForTheSurfaceOwners) {
  // The knife's hit-effect mask picks the request: 0x4000 the heavy one
  // (15), 8 the light one (6), 0 none; the touched surface's word names the
  // owners that hear it.
  sNoxEffect::EffectParam* record = sNoxEffect::getEffectParam(uWp01::DTI.getId() >> 8);
  ASSERT_NE(record, nullptr);
  u32& mask = record->mWord[sNoxEffect::EffectParam::kHitEffectMaskWord];
  const u32 saved = mask;
  const struct {
    u32 mMask;
    s32 mRequest;
  } cases[] = {{0x4000, 15}, {8, 6}, {0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mMask);
    mask = c.mMask;
    uWpKnife* knife = melee<uWpKnife>(0x101);
    hold(knife, Holder::kMan);
    knife->mHitEffectInterval = 0.0f;
    meleeTouch(knife, 0, 0x40, ZeVector3(1, 2, 3));
    const u32 before = mSound->mSeRequestNum;
    knife->moveLast();
    if (c.mRequest < 0) {
      EXPECT_EQ(mSound->mSeRequestNum, before);
      continue;
    }
    ASSERT_EQ(mSound->mSeRequestNum, before + 1);
    EXPECT_EQ(mSound->mLastSe.mRequest, c.mRequest);
    EXPECT_EQ(mSound->mLastSe.mOwnerMask, 0x40u);
    EXPECT_EQ(mSound->mLastSe.mPos[2], 3.0f) << "at the touch";
  }
  mask = saved;
}

TEST_F(Melee, StunRodIsLiveOnlyOutOfTheHolsterWithTheWeaponStatus) {
  addList(effecttest::keyOf(5, 0, 0x22, 0));  // the charge
  // joint: the rod's parent joint; status: the player's weapon bit.
  const struct {
    u8 mVariant;
    s32 mJoint;
    bool mStatus;
    bool mLive;
  } cases[] = {{0, 11, true, true}, {0, 117, true, false}, {0, 11, false, false},
               {1, 2, true, false}, {1, 117, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mJoint);
    uWpStunrod* rod = melee<uWpStunrod>(0x122);
    uPlayer* player = hold(rod, Holder::kMan);
    player->mSex = c.mVariant;
    player->mStatus = c.mStatus ? uPlayer::kStatusFirearm : 0;
    rod->mParentNo = c.mJoint;
    rod->mbAttack = 1;
    const u32 queries = mHavok->getQueryCount();
    rod->moveActive();
    EXPECT_EQ(rod->mChargeEffect != 0, c.mLive);
    EXPECT_EQ(entered(rod, 0), c.mLive) << "a holstered rod does not strike";
    EXPECT_EQ(mHavok->getQueryCount(), queries + (c.mLive ? 1u : 0u));
  }
}

TEST_F(Melee, StunRodHumsAndCrackles) {
  setFrameSec(0.5f);
  addList(effecttest::keyOf(5, 0, 0x22, 0));  // the charge
  uWpStunrod* rod = melee<uWpStunrod>(0x122);
  uPlayer* player = hold(rod, Holder::kMan);
  player->mStatus = uPlayer::kStatusFirearm;
  const u32 sounds = mSound->mSeRequestNum;
  rod->moveActive();
  ASSERT_NE(rod->mChargeEffect, 0);
  const uNoxEffect* charge = mEffects->findOwnerEffect(rod->mChargeEffect);
  ASSERT_NE(charge, nullptr);
  EXPECT_EQ(charge->getParent(), rod);
  EXPECT_TRUE(effecttest::plays(charge, effecttest::keyOf(5, 0, 0x22, 0)));
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 2) << "hum and crackle at once";
  EXPECT_EQ(mSound->mLastSe.mRequest, 20);
  // Then the crackle every 2.0 s, the hum every 2.5 s.
  const s32 expected[] = {-1, -1, -1, 20, 21};
  for (s32 e : expected) {
    const u32 n = mSound->mSeRequestNum;
    rod->moveActive();
    EXPECT_EQ(mSound->mSeRequestNum, n + (e < 0 ? 0u : 1u));
    if (e >= 0) {
      EXPECT_EQ(mSound->mLastSe.mRequest, e);
    }
  }
  // Going out ends the charge once, with the out sound; idle frames are silent.
  player->mStatus = 0;
  const u32 n = mSound->mSeRequestNum;
  rod->moveActive();
  rod->moveActive();
  EXPECT_EQ(rod->mChargeEffect, 0);
  EXPECT_EQ(mSound->mSeRequestNum, n + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 29);
}

TEST_F(Melee, StunRodContactFlashesUnlessAGuardingEnemyIsAmongTheTargets) {
  for (u32 no : {0u, 1u}) addList(effecttest::keyOf(5, 0, 0x22, no));  // the charge and the flash
  uWpStunrod* rod = melee<uWpStunrod>(0x122);
  uPlayer* player = hold(rod, Holder::kLeft);
  player->mHandType = 1;
  player->mStatus = uPlayer::kStatusFirearm;
  rod->mbAttack = 1;
  uEm80 enemy;
  enemy.setState(cUnit::kStateActive);
  const ZeVector3 at(1, 2, 3);
  effecttest::KeyLists lists;
  sNoxEffect::EffectKey flash;
  flash.mWord[sNoxEffect::EffectKey::kNo] = 91;
  lists.add(flash);
  const auto flashes = [&] { return effecttest::listedOf(flash); };

  strike(rod, 1, &enemy, at);
  rod->moveActive();
  EXPECT_TRUE(entered(rod, 1)) << "the off hand strikes with node 1";
  EXPECT_EQ(rod->mHit.getNode(1)->getHitParamId(), 9);
  EXPECT_NE(rod->mMuzzleEffect, 0);
  ASSERT_EQ(flashes().size(), 1u) << "the flash, core effect 91";
  EXPECT_EQ(flashes()[0]->mPlacePos, at);
  EXPECT_EQ(player->mVibrationRequests, 1u);

  enemy.mStateFlag = 0x10;
  const s32 muzzle = rod->mMuzzleEffect;
  rod->moveActive();
  EXPECT_EQ(rod->mMuzzleEffect, muzzle);
  EXPECT_EQ(flashes().size(), 1u);
  EXPECT_EQ(player->mVibrationRequests, 1u);

  // A full record of 16 targets past its count: only 16 are read.
  cAtkParam* contact = rod->mHit.getNode(1)->getAtkParam();
  for (u32 i = 0; i < cAtkParam::kHitUnitNum; ++i) contact->mHitUnit[i].mpUnit = player;
  contact->mHitNum = 40;
  const u32 sounds = mSound->mSeRequestNum;
  rod->moveActive();
  EXPECT_GE(mSound->mSeRequestNum, sounds + cAtkParam::kHitUnitNum);
  EXPECT_EQ(flashes().size(), 2u);
}

}  // namespace
