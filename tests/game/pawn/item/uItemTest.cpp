// The item unit: construction, property page, routines, life time and
// timers, struck reaction, push-out, draw settings and the lost floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/script/order/cFSMOrderItem.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/cItAction.h"
#include "game/flow/script/resource/rHit.h"
#include "tests/game/pawn/hit/HitTestSupport.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using namespace itemunittest;

class ItemUnit : public ItemWorld {};

// Expected values are exact because they are plain assignments. The slope angles are radians:
// 0.523599 is 30 degrees.
TEST_F(ItemUnit, ConstructionSetsTimersAdjustersAndCategory) {
  uItem* item = make(0x150);
  EXPECT_EQ(item->EraseTimer, -1.0f);
  EXPECT_EQ(item->AliveTimer, -1.0f);
  EXPECT_FALSE(item->IsErase);
  EXPECT_TRUE(item->mbAreaWanted);
  EXPECT_EQ(item->mScrAdj.mRadius, 20.0f);
  EXPECT_EQ(item->mScrAdj.mHeight, 20.0f);
  EXPECT_EQ(item->mScrAdj.mFilter, 0x3FFFFF00u);
  EXPECT_EQ(item->mScrAdj.mSlopeAngleU, 0.523599f);
  EXPECT_EQ(item->mScrAdj.mSlopeRaiseU, 0.0f);
  EXPECT_EQ(item->mScrAdj.mSlopeAngleD, 0.523599f);
  EXPECT_EQ(item->mScrAdj.mSlopeRaiseD, 25.0f);
  EXPECT_EQ(item->mbScrAdjOn, 1);
  EXPECT_FALSE(item->mObjAdj.mbSleep);
  EXPECT_EQ(item->mHitSetGroup[1], uItem::kHitCategory);
  EXPECT_EQ(item->mGroundPart, -1);
  EXPECT_EQ(item->mWeaponWord[0], -1);
  EXPECT_EQ(item->getItemId(), 0x150u);
  // The static form accepts a null item and answers 0xFFFF instead of an id.
  EXPECT_EQ(uItem::getItemId(nullptr), 0xFFFFu);
  EXPECT_EQ(item->getActionCount(), 5u);
  EXPECT_EQ(item->getActionTable()[4].mpClass, &cItAction_it_act_drop::DTI);
  std::unique_ptr<cFSMOrder> order(item->createFsmOrder());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(static_cast<cFSMOrderItem*>(order.get())->getItem(), item);
}

// The item's damage group 32 reaches the damage nodes its hit file makes:
// only an attack whose mask has bit 5 hurts it.
TEST_F(ItemUnit, OnlyAnAttackOfTheItemGroupHitsIt) {
  hittest::HitStage stage;
  constexpr u32 kRow = 10;
  hittest::ScopedHitParam row{kRow, HIT_PARAM(10, 0.5f, 1.0f, 0, 0, 0)};
  const ZeVector3 at{-300, 0, -500};
  // 0x20 is bit 5 alone and 0x21 adds bit 0, so both hit. 0xFFFF09DF has many bits set but ends in
  // 0xDF, which lacks 0x20, so it must miss.
  for (const u32 mask : {0x20u, 0xFFFF09DFu, 0x21u}) {
    uItem* item = make(0x150, at);
    ASSERT_NE(item, nullptr);
    auto* resource = new rHit;
    auto* record = new rHit::Node;
    record->mType = s8(cHitTree::Node::kTypeDamage);
    record->mShape = s8(cNoxTree::kShapeSphere);
    record->mJnt0 = record->mJnt1 = cNoxTree::Node::kJointWorld;
    record->mY0 = record->mY1 = 20.0f;
    record->mRadius = 20.0f;
    resource->addNode(record);
    ASSERT_TRUE(item->setResource(resource, 0));
    // Drops the test's own reference before the frame runs, so from here the item has to keep the
    // resource alive itself.
    resource->release();
    hittest::TestPawn attacker;
    // The attack runs from x 0 to 80 ahead of an attacker standing 60 to the side. Seen from the
    // item that is -60 to 20 at height 20, straight through the damage sphere, so only the mask
    // can decide the result.
    attacker.place(at + ZeVector3{-60, 0, 0});
    attacker.buildHit(2);
    ASSERT_NE(attacker.addAttack({0, 20, 0}, {80, 20, 0}, 10, s32(kRow), mask), nullptr);
    std::vector<uPawn*> pawns{item, &attacker};
    stage.frame(pawns);
    const DmgInfo* hurt = item->mHit.getDmgInfo();
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->Flag, (mask & uItem::kHitCategory) != 0) << std::hex << mask;
    // The attacker goes out of scope at the end of each pass, so contacts are cleared on both
    // sides while both units still exist.
    item->mHit.clear();
    attacker.mHit.clear();
  }
}

// Properties listed ahead of the ItemMember page are skipped, which keeps the check independent of
// how many there are.
TEST_F(ItemUnit, PropertyPageHoldsTimersDropItemAndTheFlight) {
  uItem* item = make(0x150);
  ZePropertyList list;
  item->registerProperties(&list);
  std::vector<std::string> names;
  bool inPage = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    if (p->mType == ZeProperty::kPageBegin && std::string(p->mpName) == "ItemMember") inPage = true;
    if (!inPage) continue;
    // Page and group markers get a trailing bar to tell them from plain fields. They are added
    // even after six names are held, while plain fields are not, so the last entry is always a
    // marker.
    if (p->mType == ZeProperty::kPageBegin || p->mType == ZeProperty::kPageEnd || p->mType == ZeProperty::kGroup)
      names.push_back(std::string(p->mpName) + "|");
    else if (names.size() < 6)
      names.push_back(p->mpName);
  }
  ASSERT_GE(names.size(), 6u);
  const std::vector<std::string> want = {"ItemMember|", "IsErase", "EraseTimer", "AliveTimer", "DropItem",
                                         "cParabola|"};
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), want);
  EXPECT_EQ(names.back(), "|");  // the page end closes it
}

// One move() after init() already reaches the alive step. Dying and dead then take one move()
// each: the first only changes the routine, the second performs the erase.
TEST_F(ItemUnit, FirstFrameRunsTheStartRoutinesAndTheDeathRoutinesErase) {
  uItem* item = make(0x150);
  item->init();
  item->move();
  EXPECT_EQ(item->getRoutine(), uItem::kRoutineAlive);
  EXPECT_EQ(item->getSubRoutine(), uItem::kAliveStep);
  item->setRoutine(uItem::kRoutineDying, 0);
  item->move();
  EXPECT_EQ(item->getRoutine(), uItem::kRoutineDead);
  item->mFlags |= cUnit::kFlagFix;  // the erase clears the cannot-be-killed bit
  item->move();
  EXPECT_EQ(item->getState(), cUnit::kStateKill);
}

TEST_F(ItemUnit, StruckChecksStartOnTheSecondFrame) {
  uItem* item = make(0x401);
  item->init();
  DmgInfo record;
  record.Flag = true;
  item->mHit.mpDmgInfo = &record;
  item->mPendingHit = 1;  // a peer's hit waits: resolved only from the second frame
  item->move();
  EXPECT_EQ(item->mPendingHit, 1u);
  item->move();
  EXPECT_EQ(item->mPendingHit, 0u);
  // record is a local and the test does not delete the item, so the pointer is taken back before
  // record goes away.
  item->mHit.mpDmgInfo = nullptr;
}

// Exactly 1.0 asks for the default time: 90, or 180 at progress 8000 while offline. Other values
// are stored unchanged, so 1.5 stays 1.5. Vanishing is off at -1.0 and below, yet -0.5 still
// counts as on.
TEST_F(ItemUnit, LifeTimeDefaultsAndSwitches) {
  struct Case {
    f32 mTime;
    s32 mProgress;
    bool mOnline;
    f32 mTimer;
    bool mErase;
  } const cases[] = {
      {1.0f, 3000, false, 90.0f, true},   {1.0f, 8000, false, 180.0f, true}, {1.0f, 8000, true, 90.0f, true},
      {1.5f, 3000, false, 1.5f, true},    {-0.5f, 3000, false, -0.5f, true}, {-1.0f, 3000, false, -1.0f, false},
      {-5.0f, 3000, false, -5.0f, false},
  };
  for (const Case& c : cases) {
    uItem* item = make(0x150);
    info().mProgress.mProgress = c.mProgress;
    mGameSys.mSessionWord[0] = c.mOnline ? 1 : 0;
    // Set beforehand so that the check below proves setLifeTime() resets it when vanishing is on.
    item->mbWarnShown = true;
    item->setLifeTime(c.mTime);
    EXPECT_EQ(item->EraseTimer, c.mTimer) << c.mTime << " " << c.mProgress;
    EXPECT_EQ(item->IsErase, c.mErase) << c.mTime;
    if (c.mErase) {
      EXPECT_FALSE(item->mbWarnShown);
    }
  }
  mGameSys.mSessionWord[0] = 0;
}

TEST_F(ItemUnit, WarningGlowStartsOnceAndTheItemDiesBelowZero) {
  // Makes the whole range of core effects available, so finding key 103 shows that it was chosen
  // and not merely the only one loaded.
  for (u32 no = 0; no < 256; ++no) addList(coreKey(no));
  uItem* item = make(0x201);
  item->mDropItem.mItemSetInfo.ItemId = 0x201;  // the glow is chosen by the description's id
  item->setLifeTime(6.05f);
  item->AliveTimer = 0.0f;
  setFrameSec(0.1f);
  item->update();  // 5.95: the warning
  EXPECT_TRUE(item->mbWarnShown);
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(spawned(coreKey(103)).size(), 1u);  // group 2: kind 6, warning form
  // Ten more updates take the timer from 5.95 to about 4.95. The effect count must stay at one,
  // which shows the glow is not started again each frame.
  for (int i = 0; i < 10; ++i) item->update();
  EXPECT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(item->getState(), cUnit::kStateActive);
  // About 50 steps of 0.1 bring 4.95 below zero, so 100 is only a bound against an endless loop.
  // The item dies on the first negative value, near -0.05, which is why the timer must lie between
  // -0.1 and 0.
  for (int i = 0; i < 100 && item->getState() == cUnit::kStateActive; ++i) item->update();
  EXPECT_EQ(item->getState(), cUnit::kStateKill);
  EXPECT_LT(item->EraseTimer, 0.0f);
  EXPECT_GT(item->EraseTimer, -0.1f);
}

// AliveTimer starts at -1, so two updates of 0.5 bring it to exactly 0. EraseTimer holds -1 as its
// off value and must not count down.
TEST_F(ItemUnit, AliveTimerCountsWithVanishingOff) {
  uItem* item = make(0x150);
  item->setLifeTime(-1.0f);
  setFrameSec(0.5f);
  item->update();
  item->update();
  EXPECT_EQ(item->AliveTimer, 0.0f);
  EXPECT_EQ(item->EraseTimer, -1.0f);
}

TEST_F(ItemUnit, StruckItemsOfGroupsFourAndFiveSoundThenAllFall) {
  struct Case {
    u32 mId;
    bool mSound;
  } const cases[] = {{0x401, true}, {0x501, true}, {0x301, false}, {0x150, false}};
  for (const Case& c : cases) {
    uItem* item = make(c.mId);
    item->init();
    // The sound counter runs on across the cases, so only its difference is compared. Effects are
    // killed for the same reason: the list must hold just this item's effect.
    const u32 soundsBefore = mSound->mSystemSeNum;
    mEffects->killAllEffects();
    addList(coreKey(3));
    DmgInfo record;
    // onHit() needs both a record and its flag. The two refusals come first because the accepted
    // hit changes the item's action and marks the hit as old.
    EXPECT_FALSE(item->onHit());  // no record
    item->mHit.mpDmgInfo = &record;
    EXPECT_FALSE(item->onHit());  // flag clear
    record.Flag = true;
    EXPECT_TRUE(item->onHit());
    item->mHit.mpDmgInfo = nullptr;
    EXPECT_EQ(mSound->mSystemSeNum - soundsBefore, c.mSound ? 1u : 0u) << std::hex << c.mId;
    if (c.mSound) {
      EXPECT_EQ(mSound->mLastSystemSe, 90);
    }
    EXPECT_EQ(item->mActionNo, uItem::kActDrop);
    EXPECT_EQ(item->mThrow.mDecay, 1.0f);
    EXPECT_TRUE(item->mbPickUpOnLanding);
    EXPECT_TRUE(item->mHit.mHitOld);
    const std::vector<uNoxEffect*> hit = effecttest::listed();
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_TRUE(effecttest::plays(hit[0], coreKey(3)));
    EXPECT_EQ(hit[0]->getParent(), item);
    EXPECT_EQ(hit[0]->getJoint(), -1);
  }
}

// Covers three outcomes of applyMove(): the pushed-out position is taken, only the old height is
// put back, or the whole position is kept.
TEST_F(ItemUnit, PushOutRestoresHeightOrTheWholePosition) {
  // 5 above the flat floor: the stage push-out puts the item on it.
  uItem* item = make(0x150, {10.0f, 5.0f, -20.0f});
  item->mScrAdj.setMove(item->mPos, true);
  item->applyMove();
  EXPECT_EQ(item->mPos.y, 0.0f);
  item->mPos.y = 5.0f;
  // The item is lifted to 5 again and the push-out is given that new start; without it the height
  // check would not exercise the floor.
  item->mScrAdj.setMove(item->mPos, true);
  item->mbKeepHeight = 1;
  item->applyMove();
  EXPECT_EQ(item->mPos.y, 5.0f);
  item->mbKeepHeight = 0;
  // No setMove() follows the new position, so the push-out was last given x 10 and z -20. Ending
  // at 1 and 3 shows its result was dropped. The flag serves for one call and is cleared by it.
  item->mParabola.mbStayInPlace = 1;
  item->mPos = ZeVector3{1.0f, 2.0f, 3.0f};
  item->applyMove();
  EXPECT_EQ(item->mPos.x, 1.0f);
  EXPECT_EQ(item->mPos.z, 3.0f);
  EXPECT_EQ(item->mParabola.mbStayInPlace, 0);
  EXPECT_EQ(item->mMoveDelta.x, 0.0f);
}

TEST_F(ItemUnit, DrawSettingsOfLyingAndHeldItems) {
  uItem* lying = make(0x150);
  // Starts from values that differ from the expected ones, so the checks prove initRenderFlags()
  // resets the option and clears bits 2 and 3 of the mode.
  lying->mDrawOption = 9;
  lying->setTransMode(0xFF);
  lying->initRenderFlags();
  EXPECT_EQ(lying->mDrawWord, 0x8820u);
  EXPECT_EQ(lying->mDrawOption, 0);
  EXPECT_EQ(lying->getTransMode() & 0xCu, 0u);

  uEnemy enemy;
  uItem* other = make(0x201);
  // The draw word depends on whether the parent is an enemy, the option on whether there is a
  // parent at all: an item parent gives 0x2002 with option 1, no parent gives 0x2002 with option
  // 0.
  struct Case {
    uCoord* mParent;
    u32 mWord;
    u8 mOption;
  } const cases[] = {{&enemy, 0x8008, 1}, {other, 0x2002, 1}, {nullptr, 0x2002, 0}};
  for (const Case& c : cases) {
    uItem* held = make(0x150);
    held->mbHeld = true;
    held->setParent(c.mParent, -1);
    held->initRenderFlags();
    EXPECT_EQ(held->mDrawWord, c.mWord);
    EXPECT_EQ(held->mDrawOption, c.mOption);
    EXPECT_EQ(held->getTransMode(), 47u);
    EXPECT_EQ(held->mDrawOptionWord[0], 3u);
    EXPECT_EQ(held->mDrawOptionWord[1], 1u);
    // Detaches the item while the enemy still exists, since enemy is a local of this test.
    held->setParent(nullptr, -1);
  }
}

TEST_F(ItemUnit, RidingItemKeepsItsWorldPoseWhenTheFloorCarrierDies) {
  uItem* carrier = make(0x201, {100.0f, 0.0f, 0.0f});
  uItem* item = make(0x150, {0.0f, 0.0f, 0.0f});
  item->mbOnMovingFloor = true;
  item->setParent(carrier, -1);
  // With a parent set, mPos is relative to it: 5 on a carrier at 100 gives a world x of 105.
  item->mPos = ZeVector3{5.0f, 10.0f, 0.0f};
  // The local matrix must be rebuilt before the world matrix that is made from it. The pose taken
  // over after the carrier's death is this world pose.
  item->updateLocalMatrix();
  item->updateWorldMatrix();
  ASSERT_EQ(item->mWorldMat.m[3].x, 105.0f);
  carrier->kill();
  // The loss of the carrier is handled in move(), not in kill(). The item drops the parent and its
  // mPos changes from relative to world, 5 becoming 105, so it does not jump on screen.
  item->move();
  EXPECT_FALSE(item->mbOnMovingFloor);
  EXPECT_EQ(item->getParent(), nullptr);
  EXPECT_EQ(item->mPos.x, 105.0f);
  EXPECT_EQ(item->mPos.y, 10.0f);
}

}  // namespace
