// The further commands and prompt conditions: the reload from a cover aim,
// the weapon change's order, the dodge's side probes, the item reservation
// offline and online, the stage-108 cliff grasp, and the downed player's
// finishing prompt, the item tutorials and the knife on a tongue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/uEm32.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace prompttest {

constexpr f32 kPi = 3.14159265f;

using playerrig::tStagePlayer;

// A live entry in inventory entry n with its slot number, made equip `type` (1 or 2).
cItem* putAt(uPlayer* p, s32 n, u32 id, u8 type) {
  cItem* e = p->mItemManager.getEntry(n);
  e->Id = id;
  e->Num = 1;
  e->Alive = true;
  e->SlotNo = u32(n);
  e->EquipType = type;
  return e;
}

class PlayerPrompt : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mSavedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGameSys;
    mPlayer = mWorld.create<tStagePlayer>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mLife = 500;
    mPlayer->mPos = ZeVector3(-200, 0, 0);
  }
  void TearDown() override { sInfoMan::env().mpGameSys = mSavedGameSys; }
  s32 queueTop() const { return mPlayer->mActNoQueueNum > 0 ? mPlayer->mActNoQueue[mPlayer->mActNoQueueNum - 1] : -1; }
  void reset() {
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->clearActionQueue();
  }

  playerrig::PlayerWorld mWorld;
  cGameSys mGameSys;
  cGameSys* mSavedGameSys = nullptr;
  tStagePlayer* mPlayer = nullptr;
};

TEST_F(PlayerPrompt, ReloadFromACoverAimQueuesTheReloadBehindTheCoverAim) {
  const struct {
    u32 state;
    s32 action, queued;
  } cases[] = {{0x100 | 0x200, 16, 31}, {0x400 | 0x800, 26, 31}, {0x100 | 0x200 | 0x8000, 31, -1},
               {0x100, 31, -1},         {0, 31, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    reset();
    mPlayer->mState = c.state;
    uPlayer::startReloadAnywhere(0);
    EXPECT_EQ(mPlayer->mActionNo, c.action);
    EXPECT_EQ(queueTop(), c.queued);
  }
}

TEST_F(PlayerPrompt, WeaponChangeTakesTheSecondEquipThenTheCarryThenAFirearm) {
  // Entry 2 as the second equip (slot 2) is taken; the knife there is not,
  // the carry slot 10 comes next, then 11 when nothing else holds.
  const struct {
    s32 secondSlot;
    bool carry;
    s32 expected;
  } cases[] = {{2, true, 15}, {9, true, 10}, {9, false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondSlot * 10 + c.carry);
    for (s32 i = 0; i < cItemManager::kItemNum; ++i) mPlayer->mItemManager.getEntry(i)->Alive = false;
    putAt(mPlayer, c.secondSlot, 0x100, 2);
    if (c.carry) putAt(mPlayer, 10, 0x200, 0);
    reset();
    uPlayer::startWeaponChange(0);
    EXPECT_EQ(mPlayer->mActionNo, 32);
    if (c.expected >= 0) {
      EXPECT_EQ(mPlayer->mEquipRequest, c.expected);
    } else {
      // No carry: the first firearm slot when one holds an entry, else 11.
      const s32 firearm = mPlayer->findFirearmSlot();
      EXPECT_EQ(mPlayer->mEquipRequest, mPlayer->mItemManager.getSlot(firearm) ? firearm : 11);
    }
  }
}

TEST_F(PlayerPrompt, DodgeProbesInWorldAxesForAnInactiveEnemy) {
  // The probes: 100 to the left (-x), then the right (+x), then behind (-z).
  // The wall faces -x at x = 100: a free left side dodges right (84) even
  // with the wall 50 to the right, whatever the player's facing.
  const struct {
    f32 x;
    s32 action;
  } cases[] = {{-50.0f, 84}, {50.0f, 84}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    reset();
    mPlayer->mPos = ZeVector3(c.x, 0, 0);
    mPlayer->setAngleY(kPi / 2);  // the facing does not turn the probes
    uPlayer::startAvoid(0, nullptr, 0);
    EXPECT_EQ(mPlayer->mActionNo, c.action);
    // The target is the point 100 in front of the player.
    EXPECT_NEAR(mPlayer->mActionTarget.mPos.x, c.x + 100.0f, 1e-3f);
    EXPECT_NEAR(mPlayer->mActionTarget.mPos.z, 0.0f, 1e-3f);
  }
}

TEST_F(PlayerPrompt, ReservationOfflineIsAnsweredAtOnceAndARefusalTakesNothing) {
  // Offline without a reservable item: refused, failure word 1, and the
  // item confirmation answers refused (the second action takes nothing).
  EXPECT_FALSE(uPlayer::startItemGet(0, nullptr));
  EXPECT_EQ(mPlayer->mActionNo, 87);
  EXPECT_EQ(mPlayer->mItemFailure, 1);
  EXPECT_TRUE(mPlayer->mState & 0x80000);
  EXPECT_TRUE(mPlayer->pollNetItemConfirm());
  EXPECT_EQ(mPlayer->mItemGetResult, 0);
  // Another action needs no reservation.
  EXPECT_TRUE(uPlayer::startItemPut(0));
  EXPECT_EQ(mPlayer->mItemFailure, 0);
  EXPECT_TRUE(mPlayer->pollNetItemConfirm());
  EXPECT_EQ(mPlayer->mItemGetResult, 1);
  // A live item with an open pick-up zone: reserved for slot 0, granted.
  uItem* item = sItem::get()->createById(uItem::kKindItem, 0x301, 0, 1);
  ASSERT_NE(item, nullptr);
  item->setState(cUnit::kStateActive);
  sItem::get()->update();
  cAreaHit zone;
  zone.mbEnable = true;
  item->mDropItem.mpAreaHit = &zone;
  EXPECT_TRUE(uPlayer::startItemLoad(0, item));
  EXPECT_EQ(mPlayer->mTargetItemSerial, item->mItemSerial);
  EXPECT_EQ(sItem::get()->getReservation(item->mItemSerial), 0x1);
  EXPECT_EQ(mPlayer->mbNetWait, 0);
  EXPECT_TRUE(mPlayer->pollNetItemConfirm());
  EXPECT_EQ(mPlayer->mItemGetResult, 1);
  // A guest asks the host; with no session to send on, no wait starts and
  // the answer is a refusal at once.
  mGameSys.mOnline = 1;
  mGameSys.mHostIndex = 1;
  EXPECT_FALSE(uPlayer::startItemLoad(0, item));
  EXPECT_EQ(mPlayer->mReservationSent, 1u);
  EXPECT_EQ(mPlayer->mbNetWait, 0);
  EXPECT_TRUE(mPlayer->pollNetItemConfirm());
  EXPECT_EQ(mPlayer->mItemGetResult, 0);
  item->mDropItem.mpAreaHit = nullptr;
}

TEST_F(PlayerPrompt, BlowBackGraspsTheCliffOnlyInStage108) {
  // The wall at x = 100 stands in as the cliff face (surface bit 0x80000).
  mWorld.stage().setFilter(pawntest::TestWorld::kMeshWall, 0x80000 | pawntest::kTestAttr);
  mPlayer->mSafePos = ZeVector3(300, 0, 0);
  for (const s32 stage : {0, 108}) {
    SCOPED_TRACE(stage);
    reset();
    mPlayer->mStage = stage;
    mPlayer->mPos = ZeVector3(50, 0, 0);
    uPlayer::startDamageBlow(0, 134);
    EXPECT_EQ(mPlayer->mActionNo, stage == 108 ? 123 : 134);
  }
  EXPECT_NEAR(mPlayer->mActionTarget.mPos.x, 100.0f, 1e-3f);
  EXPECT_NEAR(mPlayer->mActionTarget.mYaw, kPi / 2, 1e-4f);
  // Farther than 200 from the edge, even on a second try: no grasp.
  reset();
  mPlayer->mPos = ZeVector3(-150, 0, 0);
  uPlayer::startDamageBlow(0, 137);
  EXPECT_EQ(mPlayer->mActionNo, 137);
}

TEST_F(PlayerPrompt, FinishingPromptOfADownedPlayerOnlineBetweenSides) {
  playerrig::tPlayer* downed = mWorld.create(1, uPlayer::kControlNetwork);
  ASSERT_NE(downed, nullptr);
  downed->mPos = ZeVector3(-150, 0, 0);
  downed->mLife = 1;
  downed->mDownTime = 1.0f;
  mGameSys.mSide[1] = 1;
  EXPECT_FALSE(uPlayer::canFinishDownedPrompt(downed, 0));  // offline
  mGameSys.mOnline = 1;
  EXPECT_TRUE(uPlayer::canFinishDownedPrompt(downed, 0));
  EXPECT_FALSE(uPlayer::canFinishDownedPrompt(downed, 1));  // itself
  const struct {
    const char* what;
    void (*change)(playerrig::tPlayer*, cGameSys&);
  } cases[] = {
      {"same side", [](playerrig::tPlayer*, cGameSys& g) { g.mSide[1] = 0; }},
      {"first 0.5 s", [](playerrig::tPlayer* d, cGameSys&) { d->mDownTime = 0.4f; }},
      {"lying", [](playerrig::tPlayer* d, cGameSys&) { d->mStatus |= 0x10; }},
      {"held", [](playerrig::tPlayer* d, cGameSys&) { d->mStatus |= 0x1; }},
      {"too far", [](playerrig::tPlayer* d, cGameSys&) { d->mPos = ZeVector3(-450, 0, 0); }},
      {"not down", [](playerrig::tPlayer* d, cGameSys&) { d->mLife = 500; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    downed->mPos = ZeVector3(-150, 0, 0);
    downed->mLife = 1;
    downed->mDownTime = 1.0f;
    downed->mStatus = 0;
    mGameSys.mSide[1] = 1;
    ASSERT_TRUE(uPlayer::canFinishDownedPrompt(downed, 0));
    c.change(downed, mGameSys);
    EXPECT_FALSE(uPlayer::canFinishDownedPrompt(downed, 0));
  }
}

}  // namespace prompttest

namespace prompttest {

TEST_F(PlayerPrompt, ItemTutorialsAreAskedForOnceWhileTheirByteHolds) {
  playerrig::tPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->setPartnerLink(1, partner);
  mPlayer->mbKeepPartner = 1;
  // The tutorials follow the managed item the target is (or carries).
  cUnit* lamp = sItem::get()->create(&uWp30::DTI, 0, true, 0);
  ASSERT_NE(lamp, nullptr);
  sItem::get()->update();
  mPlayer->setItemActionTarget(lamp);
  uPlayer::startItemGetSecond(0);
  EXPECT_EQ(mPlayer->mNpcMessageCount, 1u);
  EXPECT_EQ(mPlayer->mLastNpcMessage[2], 55);
  EXPECT_EQ(partner->mNpcMessageCount, 1u);
  EXPECT_EQ(partner->mLastNpcMessage[2], 56);
  // Only the computer partner takes a partner message: the human's own
  // request is refused and its byte stays free.
  EXPECT_EQ(mPlayer->mTutorialByte[0], 0);
  EXPECT_EQ(partner->mTutorialByte[0], 1);
  // A second pick-up asks the partner for nothing while its byte holds the
  // first result; the refused one is asked again.
  mPlayer->setItemActionTarget(lamp);
  uPlayer::startItemGetSecond(0);
  EXPECT_EQ(mPlayer->mNpcMessageCount, 2u);
  EXPECT_EQ(partner->mNpcMessageCount, 1u);
}

// The grenade launcher's partner message goes into this player's byte B
// without the byte test, only while the partner's think holds its gate.
TEST_F(PlayerPrompt, LauncherTutorialAsksThePartnerOnlyThroughTheThinksGate) {
  playerrig::tPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->setPartnerLink(1, partner);
  mPlayer->mbKeepPartner = 1;
  cUnit* launcher = sItem::get()->create(&uWp35::DTI, 0, true, 0);
  ASSERT_NE(launcher, nullptr);
  sItem::get()->update();
  if (!partner->mpPlIntel.get()) partner->mpPlIntel = uPlIntel::create(partner);
  uPlIntel* intel = partner->mpPlIntel.get();
  ASSERT_NE(intel, nullptr);
  if (!intel->mpNpcThink) intel->init();  // the partner's think comes with its control unit's set-up
  cPlIntelNpcThink* think = intel->mpNpcThink;
  ASSERT_NE(think, nullptr);
  think->mThinkFlags = 0;
  mPlayer->setItemActionTarget(launcher);
  uPlayer::startItemGetSecond(0);
  EXPECT_EQ(mPlayer->mLastNpcMessage[2], 55);
  EXPECT_EQ(partner->mNpcMessageCount, 0u) << "no gate, no partner message";
  think->mThinkFlags = cPlIntelNpcThink::kFlagTutorialGate;
  mPlayer->mTutorialByte[1] = 1;
  mPlayer->setItemActionTarget(launcher);
  uPlayer::startItemGetSecond(0);
  EXPECT_EQ(partner->mNpcMessageCount, 1u) << "asked although byte B held a result";
  EXPECT_EQ(partner->mLastNpcMessage[2], 66);
  EXPECT_EQ(partner->mLastNpcMessage[3], 51);
}

// The knife on a tongue needs a lasher with its tongue linked; the target
// point is the tongue's joint 30.
TEST_F(PlayerPrompt, KnifeOnATongueOnlyForALasherWithItsTongue) {
  reset();
  auto* lasher = static_cast<uEm32*>(sEnemy::get()->create(&uEm32::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(lasher, nullptr);
  uPlayer::startAttackKnifeTongue(0, lasher);
  mPlayer->stepAction();
  EXPECT_NE(mPlayer->mActionNo, 60) << "no tongue linked";
  auto* tongue = static_cast<uEnemy*>(sEnemy::get()->create(&uEm32::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(tongue, nullptr);
  tongue->mPos = ZeVector3(30, 40, 50);
  tongue->updateLocalMatrix();
  tongue->updateWorldMatrix();
  lasher->mpTongue = tongue;
  uPlayer::startAttackKnifeTongue(0, mPlayer);
  mPlayer->stepAction();
  EXPECT_NE(mPlayer->mActionNo, 60) << "not a lasher";
  uPlayer::startAttackKnifeTongue(0, lasher);
  mPlayer->stepAction();
  EXPECT_EQ(mPlayer->mActionNo, 60);
  EXPECT_EQ(mPlayer->mActionTarget.mpUnit.get(), lasher);
  EXPECT_EQ(mPlayer->mActionTarget.mPos, ZeVector3(30, 40, 50));
}

}  // namespace prompttest

namespace prompttest {

TEST_F(PlayerPrompt, StanceCommandsRequestTheirActionAndTheKnifeEndItsSlot) {
  for (const s32 no : {22, 25, 27, 28, 29, 30, 35, 39}) {
    SCOPED_TRACE(no);
    reset();
    uPlayer::startStance(0, no);
    EXPECT_EQ(mPlayer->mActionNo, no);
  }
  // 38 goes back to the remembered slot, the knife's read as 11.
  for (const s32 remembered : {3, 9}) {
    reset();
    mPlayer->mRememberedSlot = remembered;
    uPlayer::startStance(0, 38);
    EXPECT_EQ(mPlayer->mActionNo, 38);
    EXPECT_EQ(mPlayer->mEquipRequest, remembered == 9 ? 11 : remembered);
  }
  // A number that is no stance does nothing.
  reset();
  uPlayer::startStance(0, 31);
  EXPECT_EQ(mPlayer->mActionNo, 0);
}

// The fire command copies the control state's fire target, and clears the
// player's when the control state has none.
TEST_F(PlayerPrompt, FireTakesTheControlStatesFireTarget) {
  cPadEx* pad = mPlayer->getPlIntel();
  ASSERT_NE(pad, nullptr);
  pad->mbFireTarget = true;
  pad->mFireTargetPos = ZeVector3(10, 20, 30);
  uPlayer::startStance(0, 28);
  EXPECT_EQ(mPlayer->mbFireTarget, 0) << "only the fire command copies it";
  uPlayer::startStance(0, 30);
  EXPECT_EQ(mPlayer->mbFireTarget, 1);
  EXPECT_EQ(mPlayer->mFireTargetPos, ZeVector3(10, 20, 30));
  pad->mbFireTarget = false;
  uPlayer::startStance(0, 30);
  EXPECT_EQ(mPlayer->mbFireTarget, 0);
  EXPECT_EQ(mPlayer->mFireTargetPos, ZeVector3(0, 0, 0));
}

}  // namespace prompttest
