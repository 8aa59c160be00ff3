// The partner's own actions: the side point and the small queries, the
// providers of the action states (what they fire and which permission bits
// they raise), and the tests that enter those states: stepping aside from
// the leader, the shooting point's cases, standing to shoot, closing in,
// throwing, cover, and the approach to a far object or item.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCrouch.h"
#include "game/pawn/item/cItemManager.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partneractiontest {

using namespace partnersandbox;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDeg = 0.017453292f;

class PartnerAction : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    sEnemy::get()->killAll();
    addFloor();
    mThink->linkLeader();
    ASSERT_EQ(mThink->mpLeader.get(), mLeader);
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
    mThink->mbNearLeader = true;
  }
  void TearDown() override {
    sEnemy::get()->killAll();
    for (uNoxModel* unit : mObjects) sObjModel::get()->remove(unit);
    mLeader->mStatus = mLeader->mState = 0;
    mPartner->mpAimUnit = nullptr;
    removeFloor();
    PartnerSandbox::TearDown();
  }
  uEm30* foe(f32 x, f32 z) {
    auto* unit = partnerstagescene::placeEnemy<uEm30>(0, mNextNo++, at(x, z), 0);
    EXPECT_NE(unit, nullptr);
    if (unit) unit->mPlayerMark[mPartner->mPlayerNo] = 1;
    return unit;
  }
  // The 258 in hand, with rounds, and a target in range with a clear line.
  uEm30* armedWithTarget() {
    cItem* gun = mPartner->mItemManager.getEntry(0);
    gun->Id = 258, gun->Num = 10, gun->Max = 10, gun->SlotNo = 0, gun->EquipType = 1, gun->Alive = true;
    for (u8& l : gun->mLevel) l = 0;
    uEm30* enemy = foe(1000, 1500);
    mThink->mpTarget = enemy;
    mThink->mTargetPos = enemy->mPos;
    mThink->mTargetSpot = enemy->mPos + ZeVector3(0, 100, 0);
    mThink->mbLineOfFire = 1;
    mThink->mbTargetInWeaponRange = 1;
    return enemy;
  }
  static sParameter::ENEMY_INFO_STRUCT* rowOf(const cUnit* unit) {
    const u32 word = unit->getDTI()->getId();
    return const_cast<sParameter::ENEMY_INFO_STRUCT*>(
        sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff));
  }
  bool fires() const { return mPad->isRequest(30) && mPad->isRequest(110); }
  void provide(s32 state) {
    mPad->beginFrame();
    mThink->mState = state;
    mThink->mFrameFlagsB = mThink->mFrameFlagsC = 0;
    mThink->mbMoveGoal = 0;
    mThink->runProvider();
  }
  std::vector<uNoxModel*> mObjects;
  s32 mNextNo = 0;
};

// ---- Points and small queries

TEST_F(PartnerAction, SidePointStraightBackWhenFreeElseEightyDegreesToTheFacingsSide) {
  const ZeVector3 lead = mLeader->mPos;  // 300 ahead (+z) of the partner
  ZeVector3 p, angles;
  EXPECT_TRUE(mThink->findSidePoint(p, angles, lead, 180.0f, true, 0));
  EXPECT_NEAR(p.x - lead.x, 0.0f, 1e-2f);
  EXPECT_NEAR(p.z - lead.z, -180.0f, 1e-2f) << "toward the partner";
  EXPECT_FLOAT_EQ(angles.x, 180.0f);
  EXPECT_NEAR(angles.y, 0.0f, 1e-5f) << "the yaw from the partner to the point";
  // Without the probe: 80 degrees off the partner's line to the point, the
  // first side by where the partner faces.
  for (f32 facing : {0.5f, -0.5f}) {
    place(mPartner, mPartner->mPos, facing);
    EXPECT_FALSE(mThink->findSidePoint(p, angles, lead, 180.0f, false, 0));
    EXPECT_NEAR(cSub::distXZ(p, lead), 180.0f, 1e-2f);
    const f32 yaw = std::atan2(p.x - lead.x, p.z - lead.z);
    EXPECT_NEAR(std::fabs(yaw), 80.0f * kDeg, 1e-4f);
    EXPECT_EQ(yaw > 0, facing < 0) << "the side away from the partner's facing first";
  }
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(mThink->findSidePoint(p, angles, lead, 180.0f, true, 0)) << "no leader, no point";
}

TEST_F(PartnerAction, SmallQueriesAsOneTable) {
  const struct {
    f32 blocked;
    bool answers[4];
  } blocked[] = {{0.09f, {false, false, false, false}}, {0.1f, {true, false, false, false}},
                 {0.5f, {true, true, false, false}},     {1.0f, {true, true, true, false}},
                 {3.0f, {true, true, true, true}}};
  for (const auto& c : blocked) {
    mThink->mBlockedTime = c.blocked;
    for (s32 n = 0; n < 4; ++n) EXPECT_EQ(mThink->isBlockedFor(n), c.answers[n]) << c.blocked << " " << n;
  }
  EXPECT_FALSE(mThink->isBlockedFor(4));
  for (s32 s = 0; s < 27; ++s) {
    mThink->mState = s;
    EXPECT_EQ(mThink->isStateWaiting(false), s == 1 || s == 2 || s == 11 || s == 12) << s;
    EXPECT_FALSE(mThink->isStateWaiting(true));
    EXPECT_EQ(cPlIntelNpcThink::isStageStateRange(s), s >= 16 && s <= 21) << s;
  }
  const struct {
    u32 situation;
    bool plain, withPoint;
  } forced[] = {{0, false, false}, {0x8000, false, true}, {0x10000, true, true}, {0x20000, true, true}};
  for (const auto& c : forced) {
    mThink->mSituation = c.situation;
    EXPECT_EQ(mThink->isForcedAimActive(false), c.plain) << std::hex << c.situation;
    EXPECT_EQ(mThink->isForcedAimActive(true), c.withPoint) << std::hex << c.situation;
  }
  mThink->mSituation = 0;
  EXPECT_FLOAT_EQ(mThink->getCriticalThreshold(), 2.0f);
  mThink->mThinkFlags = 0x80000000u;
  EXPECT_FLOAT_EQ(mThink->getCriticalThreshold(), 1.0f);
  // The leader in danger: downed (held by an enemy: the status word's
  // 0x100) or at life 1, unless think bit 17; crouched at a cover spot
  // (the state word's 0x100) he is not.
  mThink->mThinkFlags = 0;
  EXPECT_FALSE(mThink->isLeaderInDanger());
  mLeader->mState = 0x100;
  EXPECT_FALSE(mThink->isLeaderInDanger()) << "crouched";
  mLeader->mState = 0;
  mLeader->mStatus = 0x100;
  EXPECT_TRUE(mThink->isLeaderInDanger());
  mThink->mThinkFlags = 0x20000;
  EXPECT_FALSE(mThink->isLeaderInDanger());
  mThink->mThinkFlags = 0;
  mLeader->mStatus = 0;
  mLeader->mLife = 1;
  EXPECT_TRUE(mThink->isLeaderInDanger()) << "at life 1";
  mLeader->mLife = mLeader->mLifeMax;
  // The aim ray rests on an enemy, never on a player or on nothing.
  EXPECT_FALSE(mThink->isAimRayOnTarget());
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(1000, 700));
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  mPartner->mpAimUnit = spot;
  EXPECT_FALSE(mThink->isAimRayOnTarget()) << "a cover spot";
  mPartner->mpAimUnit = foe(1000, 1500);
  EXPECT_TRUE(mThink->isAimRayOnTarget());
  // On the way: within 45 degrees of the other point, and nearer.
  const ZeVector3 from = mPartner->mPos;
  EXPECT_TRUE(mThink->isOnPathTo(from + ZeVector3(100, 0, 200), from + ZeVector3(0, 0, 1000)));
  EXPECT_FALSE(mThink->isOnPathTo(from + ZeVector3(300, 0, 200), from + ZeVector3(0, 0, 1000))) << "56 degrees off";
  EXPECT_FALSE(mThink->isOnPathTo(from + ZeVector3(0, 0, 1200), from + ZeVector3(0, 0, 1000))) << "beyond it";
  // Arrival cleared clears what goes with it.
  mThink->mbGoalDone = 1;
  mThink->mbGoalYawReached = true;
  mThink->setArrived(1);
  EXPECT_EQ(mThink->mbGoalDone, 1);
  mThink->setArrived(0);
  EXPECT_EQ(mThink->mbArrived, 0);
  EXPECT_EQ(mThink->mbGoalDone, 0);
  EXPECT_FALSE(mThink->mbGoalYawReached);
}

TEST_F(PartnerAction, CoverPointOfASpotAndTheReferencePointInCover) {
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(1000, 700));
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  ZeVector3 cover;
  ASSERT_TRUE(mThink->getCoverPoint(cover, spot));
  EXPECT_FLOAT_EQ(cover.y, spot->mPos.y + 180.0f);
  EXPECT_FALSE(mThink->getCoverPoint(cover, foe(1000, 1500))) << "an enemy is no cover";
  EXPECT_FALSE(mThink->getCoverPoint(cover, nullptr));
  mThink->mpObjNear = spot;
  mThink->mState = 23;
  mThink->updateRefPoints(mPartner, 3);
  EXPECT_FLOAT_EQ(mThink->mOwnerRefPos.z, spot->mPos.z) << "in cover the body point is the spot's";
  mThink->mState = 12;
  mThink->updateRefPoints(mPartner, 3);
  EXPECT_NEAR(mThink->mOwnerRefPos.z, mPartner->mPos.z, 50.0f);
}

// The crouch spot's prompt asks for action 102: in cover (state 23's leave,
// C bit 14) the partner presses the prompt of the spot it keeps, and the
// press crouches it there.
TEST_F(PartnerAction, InCoverThePartnerPressesItsSpotsCrouchPrompt) {
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(1000, 700));
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  spot->mCover.mUsers = cCoverSpot::kUserAll;
  spot->init();
  spot->stepAction();
  cAction* running = spot->getRunningAction();
  const auto* wait = running ? running->castTo<uOmCrouch::cActWait>() : nullptr;
  ASSERT_TRUE(wait && wait->mpPrompt);
  cActionButton* prompt = wait->mpPrompt;
  mThink->mpObjNear = spot;
  mThink->mFrameFlagsC = 0;
  EXPECT_FALSE(mThink->mayPressButton(mPartner, prompt)) << "not in cover";
  mThink->mFrameFlagsC = 0x4000;
  EXPECT_TRUE(mThink->mayPressButton(mPartner, prompt));
  mThink->mpObjNear = nullptr;
  EXPECT_FALSE(mThink->mayPressButton(mPartner, prompt)) << "not the spot it keeps";
  mThink->mpObjNear = spot;
  const s32 slot = s32(mPartner->mPlayerNo);
  uOmCrouch::onButtonPress(spot, slot, 0, 0, 0.0f);
  EXPECT_EQ(spot->mActionNo, uOmCrouch::kRowCrouch);
  EXPECT_EQ(spot->mHolder, slot);
  EXPECT_EQ(mPartner->mActionTarget.mpObject.get(), spot);
  EXPECT_EQ(mPartner->mActionNo, uOmCrouch::kActCrouchOn);
  spot->clearActions();
}

// The stand-up prompt of the spot it keeps (class 51): crouched there in
// cover, the partner stays; out of cover, or not crouched, it stands up. The
// timed status is no cover.
TEST_F(PartnerAction, TheStandUpPromptOfItsSpotWaitsWhileItCrouchesInCover) {
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(1000, 700));
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  cActionButton prompt;
  prompt.mOwner = spot;
  prompt.mKindNo = uOmCrouch::kStandPromptKind;
  mThink->mpObjNear = spot;
  const struct {
    const char* name;
    s32 state;
    u32 cover, status;
    bool pressed;
  } cases[] = {
      {"crouched in cover", 23, uPlayer::kStateCrouch, 0, false},
      {"against a wall in cover", 23, uPlayer::kStateWall, 0, false},
      {"crouched, guarding", 12, uPlayer::kStateCrouch, 0, true},
      {"in cover, not crouched", 23, 0, 0, true},
      {"in cover, timed status", 23, 0, 0x100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mState = c.state;
    mThink->mFrameFlagsC = 0x4000;
    mThink->mFrameFlagsB = 0;
    mPartner->mState = c.cover;
    mPartner->mStatus = c.status;
    EXPECT_EQ(mThink->mayPressButton(mPartner, &prompt), c.pressed);
  }
  mPartner->mState = mPartner->mStatus = 0;
}

// ---- Providers

TEST_F(PartnerAction, TheShootingPointFiresOnlyOnceArrivedAndFacing) {
  armedWithTarget();
  mPartner->mbAim = 1;
  mPartner->mpAimUnit = mThink->mpTarget.get();
  mPartner->mAimTimer = 1.0f;
  mPartner->mShotOrigin = mPartner->mPos + ZeVector3(0, 150, 0);
  mPartner->mShotTarget = mThink->mTargetSpot;
  mThink->mAimPart = -1;
  mThink->mTargetHoldTime = 5.0f;
  mThink->setSecondaryPoint(at(1100, 150), 0.25f);
  const struct {
    const char* name;
    u8 arrived, facing, done;
    s32 moveMode;
    u32 thinkFlags, frameA;
    f32 aimWait;
    bool fired;
    bool arrivalCleared;
    bool b11;
  } cases[] = {
      {"arrived and facing", 1, 1, 0, 3, 0, 0, 0, true, false, false},
      {"not arrived", 0, 1, 0, 3, 0, 0, 0, false, false, false},
      {"arrived at the fallback point", 1, 1, 0, 7, 0, 0, 0, false, false, false},
      {"not facing", 1, 0, 0, 3, 0, 0, 0, false, false, false},
      {"not facing, goal done: arrival let go", 1, 0, 1, 3, 0, 0, 0, false, true, false},
      {"the state's first frame", 1, 1, 0, 3, 0, 0x20, 0, false, false, false},
      {"tutorial, the aim waited too long", 1, 1, 0, 3, 0x20000000, 0, 1.5f, false, false, true},
      {"tutorial, aim in time", 1, 1, 0, 3, 0x20000000, 0, 0.5f, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mbArrived = c.arrived;
    mThink->mbOwnerFacesTarget = c.facing;
    mThink->mbGoalDone = c.done;
    mThink->mMoveMode = c.moveMode;
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mFrameFlagsA = c.frameA;
    mThink->mAimWaitTime = c.aimWait;
    mThink->mFireCooldown = 0;
    mThink->mMoveGoalSub = 1;
    provide(19);
    EXPECT_EQ(fires(), c.fired);
    EXPECT_EQ(mThink->mbArrived == 0 && mThink->mbGoalDone == 0, c.arrivalCleared || !c.arrived);
    EXPECT_EQ((mThink->mFrameFlagsB & 0x800) != 0, c.b11);
    EXPECT_EQ(mThink->mMoveGoalPos, at(1100, 150)) << "the test's point";
    EXPECT_FLOAT_EQ(mThink->mMoveGoalYaw, 0.25f);
    EXPECT_EQ(mThink->mMoveGoalSub, 1) << "the word the test set";
  }
}

TEST_F(PartnerAction, StandingToShootFiresFiveSecondsThenPausesOne) {
  armedWithTarget();
  mPartner->mItemManager.getEntry(0)->Alive = false;  // no weapon unit: fire every frame
  s32 shots = 0;
  for (s32 i = 0; i < 10; ++i) {
    provide(20);
    shots += mPad->isRequest(27) ? 1 : 0;
  }
  EXPECT_EQ(shots, 10);
  EXPECT_EQ(mThink->mbLineOfFire, 1);
  EXPECT_TRUE(mThink->mFrameFlagsB & 0x1);
}

TEST_F(PartnerAction, ProvidersRaiseTheirPermissionBitsAndLetGoAtArrival) {
  armedWithTarget();
  uEm30* buttonEnemy = foe(1200, 600);
  mThink->mpTarget2 = buttonEnemy;
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(1000, 700));
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  mThink->mpObjNear = spot;
  mThink->mpObjFar = spot;
  mThink->mpItemFar = spot;
  const struct {
    s32 state;
    u32 c;
    s32 goalKind;
  } cases[] = {{16, 0x600, 0}, {23, 0x4000, 1}, {25, 0x20, 1}, {26, 0x80000, 0}, {6, 0x100, 0}, {3, 0x4000000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    provide(c.state);
    EXPECT_EQ(mThink->mFrameFlagsC, c.c);
    EXPECT_EQ(mThink->mbMoveGoal, c.state == 3 ? 0 : 1);
    if (c.state != 3) {
      EXPECT_EQ(mThink->mMoveGoalKind, c.goalKind);
    }
  }
  // State 13 lets go of its hold once arrived or blocked for a second.
  mThink->mbStepAsideHold = 1;
  mThink->mbArrived = 0;
  mThink->mBlockedTime = 0.9f;
  provide(13);
  EXPECT_EQ(mThink->mbStepAsideHold, 1);
  mThink->mFrameFlagsB = 0x200;
  mThink->mBlockedTime = 1.0f;
  mThink->mState = 13;
  mThink->runProvider();
  EXPECT_EQ(mThink->mbStepAsideHold, 0);
  EXPECT_EQ(mThink->mFrameFlagsB & 0x201, 0x1u);
  // State 17 walking into something: a strike for the hold time.
  mPartner->mStatus = 0x1000000;
  mThink->mBlockedTime = 0.5f;
  mThink->mbTargetNearOwner = 0;
  provide(17);
  EXPECT_FLOAT_EQ(mThink->mTargetHoldTimer, 3.0f);
  EXPECT_EQ(mThink->mbTargetNearOwner, 1);
  EXPECT_TRUE(mThink->mFrameFlagsB & 0x1);
  mPartner->mStatus = 0;
  // State 22 reloads the empty gun in hand from the pack; with that gun full
  // and a second gun of those rounds empty, it switches to that gun's slot
  // to reload it. The plain item of slot 11, empty, is never reloaded: with
  // only that left empty, nothing is switched to.
  cItem* gun = mPartner->mItemManager.getEntry(0);
  gun->Num = 0;
  cItem* pack = mPartner->mItemManager.getEntry(4);
  pack->Id = 513, pack->Num = 20, pack->Max = 60, pack->SlotNo = 4, pack->EquipType = 0, pack->Alive = true;
  provide(22);
  EXPECT_TRUE(mPad->isRequest(28) && mPad->isRequest(31)) << "no reload";
  EXPECT_EQ(mThink->mFrameFlagsB & 0x1, 0x1u);
  gun->Num = gun->Max;
  cItem* plain = mPartner->mItemManager.getEntry(11);
  plain->Id = 311, plain->Num = 0, plain->Max = 1, plain->SlotNo = 11, plain->EquipType = 0, plain->Alive = true;
  for (u8& l : plain->mLevel) l = 0;
  EXPECT_EQ(mPartner->mItemManager.findReloadableSlot(), u32(cItem::kNoSlot)) << "the plain item is reloadable";
  cItem* second = mPartner->mItemManager.getEntry(2);
  second->Id = 0x110, second->Num = 0, second->Max = 9, second->SlotNo = 2, second->EquipType = 0;
  second->Alive = true;
  for (u8& l : second->mLevel) l = 0;
  ASSERT_EQ(mPartner->mItemManager.findReloadableSlot(), 2u);
  provide(22);
  EXPECT_FALSE(mPad->isRequest(31));
  EXPECT_TRUE(mPad->isRequest(32) && mPad->isRequest(33)) << "no switch to the empty gun";
  EXPECT_EQ(mPad->RequestEquipSlotNo, 2u);
  plain->Alive = pack->Alive = second->Alive = false;
  // The item the leader asked for: readied, then handed over in reach.
  cItem* aid = mPartner->mItemManager.getEntry(3);
  aid->Id = 769, aid->Num = 1, aid->SlotNo = 3, aid->EquipType = 0, aid->Alive = true;
  mThink->mRequestItem = 769;
  mThink->mbGoalDone = 0;
  provide(9);
  EXPECT_TRUE(mPad->isRequest(32) && mPad->isRequest(33));
  EXPECT_EQ(mPad->RequestEquipSlotNo, 3u);
  EXPECT_EQ(mThink->mFrameFlagsC, 0u) << "not in hand yet";
  mThink->mRequestItem = 0;
  provide(9);
  EXPECT_EQ(mThink->mFrameFlagsB & 0x1, 0x1u) << "nothing to bring";
  // Without a leader a provider leaves the goal alone.
  mThink->mpLeader = nullptr;
  mThink->mbMoveGoal = 0;
  provide(19);
  EXPECT_EQ(mThink->mbMoveGoal, 0);
}

// ---- State tests

TEST_F(PartnerAction, ShootingPointCasesAsOneTable) {
  armedWithTarget();
  const ZeVector3 lead = mLeader->mPos;
  const struct {
    const char* name;
    u32 situation, thinkFlags;
    ZeVector3 want;  // offset from the leader (the leader faces +z)
    s32 sub;
  } cases[] = {
      {"the leader's point", 0, 0, {0, 0, 0}, 1},
      {"a forced point beside the leader", 0x8000, 0, {-80, 0, -50}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mSituation = c.situation;
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mForcedAimPos = at(1000, 2000);
    ZeVector3 p;
    f32 yaw;
    ASSERT_TRUE(mThink->shootPoint(p, yaw));
    EXPECT_NEAR(p.x - lead.x, c.want.x, 1.0f);
    EXPECT_NEAR(p.z - lead.z, c.want.z, 1.0f);
    EXPECT_EQ(mThink->mMoveGoalSub, c.sub);
  }
  // Think bit 25 without range or line: the point near the target holds
  // only while it stays by the leader.
  mThink->mSituation = 0;
  mThink->mThinkFlags = 0x2000000;
  mThink->mbLineOfFire = 0;
  mThink->mFollowStayRadius = 220.0f;
  ZeVector3 p;
  f32 yaw;
  EXPECT_FALSE(mThink->shootPoint(p, yaw)) << "the target is 1100 from the leader";
  EXPECT_NEAR(cSub::distXZ(p, mThink->mTargetPos), 50.0f, 1.0f);
  EXPECT_EQ(mThink->mMoveGoalSub, 0);
  mThink->mTargetPos = mLeader->mPos + ZeVector3(0, 0, 100);
  EXPECT_TRUE(mThink->shootPoint(p, yaw));
  mThink->mFollowStayRadius = 30.0f;
  EXPECT_FALSE(mThink->shootPoint(p, yaw));
}

TEST_F(PartnerAction, ActionStateTestsAsOneTable) {
  uEm30* enemy = armedWithTarget();
  ASSERT_NE(mThink->chooseWeaponSlot(6, enemy), s32(cPlIntelNpcThink::kNoSlot)) << "the 258 is a usable gun";
  struct Case {
    const char* name;
    s32 state;
    void (*arrange)(uPlayer&, cPlIntelNpcThink&);
    bool enters;
  };
  const Case cases[] = {
      {"19 with a target", 19, [](uPlayer&, cPlIntelNpcThink&) {}, true},
      {"19 without a target", 19, [](uPlayer&, cPlIntelNpcThink& t) { t.mpTarget = nullptr; }, false},
      {"19 with no aim part", 19, [](uPlayer&, cPlIntelNpcThink& t) { t.mbNoAimPart = 1; }, false},
      {"19 away from the leader", 19, [](uPlayer&, cPlIntelNpcThink& t) { t.mbNearLeader = false; }, false},
      {"19 with situation bit 8", 19, [](uPlayer&, cPlIntelNpcThink& t) { t.mSituation = 0x100; }, false},
      {"19 forced needs no target", 19,
       [](uPlayer&, cPlIntelNpcThink& t) {
         t.mpTarget = nullptr;
         t.mSituation = 0x10000;
       },
       true},
      {"20 with a target", 20, [](uPlayer&, cPlIntelNpcThink&) {}, true},
      {"20 without one", 20, [](uPlayer&, cPlIntelNpcThink& t) { t.mpTarget = nullptr; }, false},
      {"17 with a usable gun", 17, [](uPlayer&, cPlIntelNpcThink& t) { t.mbTargetNearLeader = 1; }, false},
      {"17 empty-handed against a weak enemy", 17,
       [](uPlayer& partner, cPlIntelNpcThink& t) {
         partner.mItemManager.getEntry(0)->Alive = false;
         t.mbTargetNearLeader = 1;
       },
       true},
      {"17 away from the leader", 17,
       [](uPlayer& partner, cPlIntelNpcThink& t) {
         partner.mItemManager.getEntry(0)->Alive = false;
         t.mbTargetNearLeader = 0;
       },
       false},
      {"18 without a throw group", 18, [](uPlayer&, cPlIntelNpcThink&) {}, false},
      {"23 without a cover object", 23, [](uPlayer&, cPlIntelNpcThink&) {}, false},
      {"24 without an object", 24, [](uPlayer&, cPlIntelNpcThink&) {}, false},
      {"25 without an item", 25, [](uPlayer&, cPlIntelNpcThink&) {}, false},
      {"26 always", 26, [](uPlayer&, cPlIntelNpcThink&) {}, true},
  };
  auto* row = rowOf(enemy);
  ASSERT_NE(row, nullptr);
  const u32 savedRank = row->mEmLevel;
  row->mEmLevel = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    armedWithTarget();
    mThink->mSituation = 0;
    mThink->mbNoAimPart = 0;
    mThink->mbNearLeader = true;
    mThink->mState = mThink->mStateOld = 12;
    c.arrange(*mPartner, *mThink);
    EXPECT_EQ(mThink->tryState(c.state), c.enters);
    EXPECT_EQ(mThink->mState, c.enters ? c.state : 12);
  }
  // A strong enemy is never closed in on.
  armedWithTarget();
  mPartner->mItemManager.getEntry(0)->Alive = false;
  mThink->mbTargetNearLeader = 1;
  mThink->mState = mThink->mStateOld = 12;
  row->mEmLevel = 4;
  EXPECT_FALSE(mThink->tryCloseIn());
  row->mEmLevel = savedRank;
}

TEST_F(PartnerAction, SteppingAsideFromAPushingLeader) {
  // The leader stands 100 ahead of the partner facing it and pushes.
  place(mLeader, at(1000, 200), kPi);
  mThink->mState = mThink->mStateOld = 12;
  mThink->mbLeaderClose = true;
  EXPECT_FALSE(mThink->tryStepAside(0)) << "the leader is not walking";
  EXPECT_FALSE(mThink->mbLeaderClose);
  mThink->mbLeaderClose = true;
  mLeader->mStatus = 0x1000000;
  ASSERT_TRUE(mThink->tryStepAside(0));
  EXPECT_EQ(mThink->mState, 13);
  EXPECT_NEAR(cSub::distXZ(mThink->mSecondaryPoint, mLeader->mPos), 180.0f, 1.0f) << "180 from the leader";
  EXPECT_LT(mThink->mSecondaryPoint.z, mLeader->mPos.z) << "on the partner's side, straight back";
  // Behind the leader (outside its 60-degree front) nothing pushes it.
  mThink->init(mPartner, mIntel, mPad);
  mThink->linkLeader();
  place(mLeader, at(1000, 200), 0);
  mThink->mbLeaderClose = true;
  EXPECT_FALSE(mThink->tryStepAside(0));
}

TEST_F(PartnerAction, ANewApproachWithoutAPathDropsItsObject) {
  auto* spot = partnerstagescene::placeObject<uOmCrouch>(40, 1, at(500, 1600));  // beyond the wall
  ASSERT_NE(spot, nullptr);
  mObjects.push_back(spot);
  removeFloor();  // no path anywhere
  mThink->mState = mThink->mStateOld = 12;
  mThink->mpObjFar = spot;
  mThink->mbObjFarInGuard = 1;
  mThink->mbLeaderIsNpc = 1;
  mThink->mStartTimer2 = 0;
  EXPECT_FALSE(mThink->tryWorkObject());
  EXPECT_EQ(mThink->mpObjFar.get(), nullptr) << "not tried again until a scan finds it";
  EXPECT_TRUE(mThink->mFrameFlagsB & 0x2000);
}

// ---- The whole think: a partner on a story stage shoots a soldier

// Stage 114 at progress 1360: the partner takes the soldier before the
// leader as its target, picks the shooting state, goes to its point, turns
// to the enemy and pulls the trigger, then keeps the gun's cool-down. The
// player's aim (aiming, the aim ray on the enemy, the settle time) is set
// as the player's own aim would leave it.
TEST_F(PartnerAction, OnAStoryStageThePartnerTargetsASoldierAndShootsIt) {
  setStage(114, 1360);
  cItem* gun = mPartner->mItemManager.getEntry(0);
  gun->Id = 258, gun->Num = 10, gun->Max = 10, gun->SlotNo = 0, gun->EquipType = 1, gun->Alive = true;
  for (u8& l : gun->mLevel) l = 0;
  auto* enemy = partnerstagescene::placeEnemy<uEm23>(0, mNextNo++, at(1000, 1000), kPi);
  ASSERT_NE(enemy, nullptr);
  enemy->mPlayerMark[mPartner->mPlayerNo] = 1;
  mThink->init(mPartner, mIntel, mPad);
  s32 targetFrame = -1, firstShot = -1, shots = 0;
  for (s32 frame = 0; frame < 30 * 12; ++frame) {
    mPartner->mbAim = 1;
    mPartner->mpAimUnit = mThink->mpTarget.get();
    mPartner->mAimTimer = 1.0f;
    mPartner->mShotOrigin = mPartner->mPos + ZeVector3(0, 150, 0);
    mPartner->mShotTarget = mThink->mTargetSpot;
    mThink->think();
    stepPartnerByCommands();
    if (targetFrame < 0 && mThink->mpTarget.get() == enemy) targetFrame = frame;
    if (fires()) {
      ++shots;
      if (firstShot < 0) firstShot = frame;
      EXPECT_EQ(mThink->mState, 19) << frame;
    }
  }
  ASSERT_GE(targetFrame, 0) << "never targeted";
  EXPECT_LE(targetFrame, 60) << "a search runs every two seconds at most";
  ASSERT_GE(firstShot, 0) << "never fired; state " << mThink->mState;
  EXPECT_GE(firstShot - targetFrame, 30 * 3 - 1) << "a new target is held three seconds first";
  EXPECT_GE(shots, 2);
  // Single shots at least the cool-down of the timing set apart.
  EXPECT_LE(shots, (30 * 12 - firstShot) / 6 + 1);
}

}  // namespace partneractiontest
