// The partner stage object: its record and init, the frame and its counts,
// the co-op box and joke calls, the goal setters at objects, keeps and
// steps, the queries (free to act, nearest area, the ring step) and the
// stage routines run with their stage numbers over a list 2 of numbered
// boxes on the sandbox floor.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmFollow.h"
#include "game/object/uOmJoke.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partnerstagetest {

// Test classes, each with a class id of its own.
#define PARTNER_STAGE_TEST_CLASS(Name, Parent, id) \
  class Name : public Parent {                      \
    ZE_DTI_DECLARE(Name)                            \
  };                                                \
  ZE_DTI_DEFINE(Name, Parent, 0, id)

// Objects whose class ids end in kind bytes 1, 2 and 3.
PARTNER_STAGE_TEST_CLASS(tuPartnerStageKind1, uObjModel, 0x0000fe01)
PARTNER_STAGE_TEST_CLASS(tuPartnerStageKind2, uObjModel, 0x0000fe02)
PARTNER_STAGE_TEST_CLASS(tuPartnerStageKind3, uObjModel, 0x0000fe03)
// Items of kinds 309 and 529 the boss fight searches for (variant 0xfe:
// class ids of their own).
PARTNER_STAGE_TEST_CLASS(tuPartnerStageItem309, uItem, 0x070135fe)
PARTNER_STAGE_TEST_CLASS(tuPartnerStageItem529, uItem, 0x070211fe)
#undef PARTNER_STAGE_TEST_CLASS

using namespace partnersandbox;
using Goal = cPlIntelNpcStage::Goal;
constexpr f32 kStagePi = 3.14159265358979f;

class PartnerStage : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    mStage = mIntel->mpNpcStage;
    mStage->init(mPartner, mIntel);
    if (!sScenario::get()) mOwnScenario = std::make_unique<sScenario>();
    mList = new SCE_AH_LIST;
    sScenario::get()->mAccessList[2] = mList;
    mThink->mThinkFlags |= 1u << 29;  // free to act unless a case says otherwise
  }
  void TearDown() override {
    if (sScenario* scenario = sScenario::get()) {
      delete scenario->mAccessList[2];
      scenario->mAccessList[2] = nullptr;
    }
    if (cNoxMainState* main = cNoxMainState::get())
      for (u32 f : {0u, 1u, 2u, 6u, 10u, 13u, 14u, 21u, 30u, 64u, 65u, 66u, 67u, 68u}) main->clearGameFlag(f);
    PartnerSandbox::TearDown();
  }
  // Entry n of list 2: a box of half size `half` on the floor round the
  // sandbox point (x, z); the entries before it stay empty when unset.
  void box(s32 n, f32 x, f32 z, f32 half = 100.0f) {
    partnerstagescene::addBox(*sScenario::get(), *mList, n, at(x, z), half);
  }
  template <class T>
  T* placed(sWork* work, u32 line, s32 group, s32 no) {
    return partnerstagescene::placeUnit<T>(work, line, group, no);
  }
  template <class T>
  T* object(s32 group, s32 no, const ZeVector3& pos) {
    return partnerstagescene::placeObject<T>(group, no, pos);
  }
  template <class T>
  T* enemy(s32 no, const ZeVector3& pos) {
    return partnerstagescene::placeEnemy<T>(0, no, pos);
  }
  static void place(uPawn* p, const ZeVector3& pos, f32 yaw) { partnerstagescene::placePawn(p, pos, yaw); }
  void request(s32 kind, cUnit* target, const ZeVector3& pos, const ZeVector3& facing) {
    mPartner->mPartnerRequestKind = kind;
    mPartner->mpPartnerRequestTarget = target;
    mPartner->setPartnerRequestPos(pos, facing);
  }
  void flag(u32 n, bool on) {
    cNoxMainState* main = cNoxMainState::get();
    ASSERT_NE(main, nullptr);
    on ? main->setGameFlag(n) : main->clearGameFlag(n);
  }
  // A unit of the enemy manager in placement group g.
  template <class T>
  T* enemyIn(s32 group, s32 no, const ZeVector3& pos, f32 yaw = 0.0f) {
    return partnerstagescene::placeEnemy<T>(group, no, pos, yaw);
  }
  // The player's hand item (selector 14): id, ammunition and slot number.
  static cItem* equip(uPlayer* player, u32 id, s32 num, u32 slotNo = cItemManager::kSlotNoEquip) {
    cItem* e = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
    if (!e) e = player->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    if (!e) return nullptr;
    e->Id = id, e->Num = num, e->SlotNo = slotNo, e->EquipType = 1, e->Alive = true;
    return e;
  }
  // A live item placed on the floor.
  template <class T>
  T* floorItem(const ZeVector3& pos) {
    T* item = placed<T>(sItem::get(), 0, 0, 900);
    if (!item) return nullptr;
    item->setRoutine(uItem::kRoutineAlive, 0);
    place(item, pos, 0.0f);
    return item;
  }
  bool gotoUsed() const { return mPartner->isRequestUsed(cPlIntelNpcStage::kStageSlot); }
  bool areaUsed() const { return mPartner->isRefUsed(cPlIntelNpcStage::kStageSlot); }
  s32 area() const { return mPartner->getRefWord(cPlIntelNpcStage::kStageSlot); }

  cPlIntelNpcStage* mStage = nullptr;
  SCE_AH_LIST* mList = nullptr;
  std::unique_ptr<sScenario> mOwnScenario;
};

// ---- Record, init and the frame

TEST_F(PartnerStage, RecordsItsRoutineBytesAndInitForgetsEveryDecision) {
  EXPECT_STREQ(cPlIntelNpcStage::DTI.getName(), "cPlIntelNpcStage");
  ZePropertyList list;
  mStage->registerProperties(&list);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "Variable"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "Constant"), nullptr);
  for (const char* name : {"mRno0", "mRno1", "mRno2", "mRno3"}) EXPECT_NE(list.findProperty(ZeProperty::kU8, name), nullptr) << name;
  EXPECT_FLOAT_EQ(mStage->mCooldownTime, 3.0f);
  mStage->mRno[0] = 7, mStage->mRno[3] = 2, mStage->mbLatch = 1, mStage->mRingReached = 5;
  mStage->mLocal.mTimer = 2.0f;
  mStage->mpLeader = mLeader;
  mStage->init(mPartner, mIntel);
  EXPECT_EQ(mStage->mRno[0], 0);
  EXPECT_EQ(mStage->mRno[3], 0);
  EXPECT_EQ(mStage->mbLatch, 0);
  EXPECT_EQ(mStage->mRingReached, 0);
  EXPECT_EQ(mStage->mLocal.mTimer, 0.0f);
  EXPECT_EQ(mStage->mpLeader, nullptr);
  EXPECT_EQ(mStage->getOwner(), mPartner);
}

TEST_F(PartnerStage, AFrameWithoutRequestOrRoutineOnlyCountsAndWithoutLeaderDoesNothing) {
  for (s32 stage : {100, 601}) {
    setStage(stage, 0);
    mStage->mCheckCount = 9;
    mStage->move();
    EXPECT_EQ(mStage->mCheckCountPrev, 9) << stage;
    EXPECT_EQ(mStage->mCheckCount, 4) << "the pending test, both requests, the unclaimed frame: " << stage;
    EXPECT_FALSE(gotoUsed());
  }
  mPartner->mpPartner[1] = nullptr;
  mStage->mCheckCount = 9;
  mStage->move();
  EXPECT_EQ(mStage->mCheckCount, 9);
  EXPECT_EQ(mStage->mpLeader, nullptr);
}

TEST_F(PartnerStage, ThePendingArrivalClaimsAndTheCooldownRearmsWhenBlocked) {
  mThink->mbArrivePending = 1;
  mThink->mSituation = 0x21;
  mStage->move();
  EXPECT_EQ(mStage->mbClaimed, 1);
  EXPECT_EQ(mStage->mCheckCount, 1) << "the requests are not evaluated once claimed";
  EXPECT_EQ(mThink->mSituation, 0x1u);
  mThink->mbArrivePending = 0;
  mThink->mBlockedTime = mThink->mBlockedLong;
  mStage->move();
  EXPECT_FLOAT_EQ(mStage->mCooldown, 3.0f);
  mStage->move();
  EXPECT_FLOAT_EQ(mStage->mCooldown, 3.0f - kDelta);
}

// ---- Requests

TEST_F(PartnerStage, TheBoxCallSendsThePartnerAndEndsOnArrivalWhileNoRoutineRuns) {
  box(0, 1000, 100, 400);
  setStage(205, 0);  // its routine would hand over area 0
  auto* b = object<uOm1302Track>(2, 0, at(1200, 800));
  ASSERT_NE(b, nullptr);
  const ZeVector3 spot = at(1200, 600);
  request(cPlIntelNpcStage::kRequestCoopBox, b, spot, ZeVector3(1, 0, 0));
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], cPlIntelNpcStage::kRnoRequestBox);
  ASSERT_TRUE(gotoUsed());
  EXPECT_EQ(mPartner->getRequestPos(2), spot);
  EXPECT_NEAR(mPartner->getRequestDir(2).y, kStagePi / 2, 1e-5f) << "facing +x";
  EXPECT_FALSE(areaUsed()) << "the stage routine does not run";
  EXPECT_EQ(mThink->mFrameFlagsC & 0x2u, 0u);
  // At the spot, the think marks move target 2 reached: the call closes.
  place(mPartner, spot, 0);
  mPartner->setRequestState(1, 2);
  mStage->move();
  EXPECT_NE(mThink->mFrameFlagsC & 0x2u, 0u);
  EXPECT_EQ(mPartner->mPartnerRequestKind, 0);
  EXPECT_EQ(mPartner->mPartnerRequestState, uPlayer::kPartnerRequestIdle);
  // Without the call the keep undoes the move target, and the routine runs again.
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], 1);
  EXPECT_FALSE(gotoUsed());
  EXPECT_TRUE(areaUsed());
}

TEST_F(PartnerStage, ABusyBoxSetsNoGoalAndABusyJokeCancelsAtOnce) {
  auto* b = object<uOm1302Track>(2, 0, at(1200, 800));
  ASSERT_NE(b, nullptr);
  b->mbMoving = 1;
  request(cPlIntelNpcStage::kRequestCoopBox, b, at(1200, 600), ZeVector3(0, 0, 1));
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mPartner->mPartnerRequestKind, cPlIntelNpcStage::kRequestCoopBox) << "the call stays pending";

  auto* joke = object<uOm091e>(2, 1, at(500, 800));
  ASSERT_NE(joke, nullptr);
  // The test tree has no model for the prop: its init refused it; it plays on.
  joke->setState(cUnit::kStateActive);
  joke->mActionNo = 3;
  request(cPlIntelNpcStage::kRequestJoke, joke, at(500, 600), ZeVector3(0, 0, 1));
  mStage->move();
  EXPECT_EQ(mPartner->mPartnerRequestKind, 0);
  EXPECT_FALSE(gotoUsed());

  joke->mActionNo = 0;
  mPartner->mbHold = 1;  // the partner was holding: the answer ends it
  request(cPlIntelNpcStage::kRequestJoke, joke, at(500, 600), ZeVector3(-1, 0, 0));
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], cPlIntelNpcStage::kRnoRequestJoke);
  ASSERT_TRUE(gotoUsed());
  EXPECT_NEAR(mPartner->getRequestDir(2).y, -kStagePi / 2, 1e-5f) << "the yaw of the call's facing, -x";
  EXPECT_EQ(mPartner->mbHold, 0);
  EXPECT_GT(mPartner->mSubCueTime, 0.0f) << "the answer's cue";
  place(mPartner, at(500, 640), 0);  // within the arrival radius
  mStage->move();
  EXPECT_NE(mThink->mFrameFlagsC & 0x400000u, 0u);
}

// ---- Goals at objects

TEST_F(PartnerStage, AGoalAtAnObjectStandsOffItOrAnswersTheOtherPlayersUse) {
  auto* door = object<uOm1000>(2, 0, at(1000, 1000));  // kind byte 0: the general offset
  ASSERT_NE(door, nullptr);
  place(door, at(1000, 1000), kStagePi / 2);
  Goal g;
  mStage->setGoalAtObject(g, door);
  ASSERT_TRUE(g.mbActive);
  EXPECT_EQ(mStage->mbClaimed, 1);
  // (59, -100, -50) turned a quarter: local +z is world +x, local +x world -z.
  EXPECT_NEAR(g.mPos.x, door->mPos.x - 50.0f, 1e-2f);
  EXPECT_NEAR(g.mPos.y, door->mPos.y - 100.0f, 1e-2f);
  EXPECT_NEAR(g.mPos.z, door->mPos.z - 59.0f, 1e-2f);
  EXPECT_NEAR(g.mAngle.y, kStagePi / 2, 1e-5f);

  Goal g2;
  mStage->setGoalAtObject2(g2, door, 2, 0);  // no seat in use
  EXPECT_NEAR(g2.mPos.x, door->mPos.x + 60.0f, 1e-2f);
  EXPECT_NEAR(std::fabs(cSub::wrapAngle(g2.mAngle.y)), kStagePi / 2, 1e-4f) << "turned half round";

  // Engaged by player 0 (not the owner, player 1): the call is answered, no goal.
  mPartner->mPartnerRequestKind = 5;
  door->setPlayerBit(0);
  Goal g3;
  mStage->setGoalAtObject(g3, door);
  EXPECT_FALSE(g3.mbActive);
  EXPECT_EQ(mPartner->mPartnerRequestKind, 0);
  door->clearPlayerBit(0);
  door->setPlayerBit(1);
  mStage->setGoalAtObject(g3, door);
  EXPECT_TRUE(g3.mbActive) << "engaged by the owner itself";
  Goal g4;
  mStage->setGoalAtObject2(g4, door, 0, 0);
  EXPECT_TRUE(g4.mbActive) << "a stale seat byte: player 0 no longer engaged";
  door->setPlayerBit(0);
  mPartner->mPartnerRequestKind = 5;
  Goal g5;
  mStage->setGoalAtObject2(g5, door, 0, 0);
  EXPECT_FALSE(g5.mbActive) << "seat 0 taken by player 0";
  EXPECT_EQ(mPartner->mPartnerRequestKind, 0) << "the call is cancelled";
  Goal g6;
  mStage->setGoalAtObject2(g6, door, 1, 1);
  EXPECT_TRUE(g6.mbActive) << "seated by the owner itself";
}

TEST_F(PartnerStage, AGoalAtAnObjectTakesTheOffsetAndTurnOfItsKindByte) {
  struct Case {
    uObjModel* object;
    ZeVector3 local;  // the offset in the object's frame
    f32 turn;
  } cases[] = {
      {object<uOm1000>(2, 10, at(1000, 1000)), {59, -100, -50}, 0.0f},
      {object<tuPartnerStageKind1>(2, 11, at(1000, 1000)), {74, -100, -50}, 0.0f},
      {object<tuPartnerStageKind2>(2, 12, at(1000, 1000)), {0, 0, 80}, kStagePi},
      {object<tuPartnerStageKind3>(2, 13, at(1000, 1000)), {0, 0, 80}, kStagePi},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.object, nullptr);
    SCOPED_TRACE(c.object->getDTI()->getName());
    place(c.object, at(1000, 1000), kStagePi / 2);
    Goal g;
    mStage->setGoalAtObject(g, c.object);
    ASSERT_TRUE(g.mbActive);
    // A quarter turn: local +z is world +x, local +x is world -z.
    EXPECT_NEAR(g.mPos.x, c.object->mPos.x + c.local.z, 1e-2f);
    EXPECT_NEAR(g.mPos.y, c.object->mPos.y + c.local.y, 1e-2f);
    EXPECT_NEAR(g.mPos.z, c.object->mPos.z - c.local.x, 1e-2f);
    EXPECT_NEAR(g.mAngle.y, kStagePi / 2 + c.turn, 1e-4f);
  }
}

TEST_F(PartnerStage, AreaGroundAndFacingGoalsFaceFromTheOwner) {
  box(3, 1000, 1100);
  Goal g;
  g.setToAreaGround(mPartner, 3);
  EXPECT_TRUE(g.mbActive);
  EXPECT_NEAR(g.mPos.x, at(1000, 1100).x, 1e-2f);
  EXPECT_NEAR(g.mPos.z, at(1000, 1100).z, 1e-2f);
  EXPECT_NEAR(g.mAngle.y, 0.0f, 1e-4f) << "straight ahead along +z";
  Goal missing;
  missing.setToAreaGround(mPartner, 9);
  EXPECT_TRUE(missing.mbActive);
  EXPECT_EQ(missing.mPos, ZeVector3(0, 0, 0));
  Goal facing;
  facing.setFacing(mPartner, at(2000, 100));
  EXPECT_NEAR(facing.mAngle.y, kStagePi / 2, 1e-4f);
  // An owner without a stage object sets nothing.
  Goal none;
  mIntel->mpNpcStage = nullptr;
  none.setPos(mPartner, at(0, 0));
  mIntel->mpNpcStage = mStage;
  EXPECT_FALSE(none.mbActive);
}

// ---- Keeps and steps

TEST_F(PartnerStage, StepsHandOverAndArriveWithinTheRangeAndKeepsUndoAVanishedGoal) {
  Goal g;
  g.set(mPartner, at(1000, 300), ZeVector3(0, 1, 0));
  EXPECT_FALSE(mStage->stepMove(g, 0x10, 0x20)) << "200 away";
  EXPECT_TRUE(gotoUsed());
  place(mPartner, at(1000, 201), 0);
  EXPECT_TRUE(mStage->stepMove(g, 0x10, 0x20));
  EXPECT_EQ(mThink->mFrameFlagsC & 0x10u, 0x10u);
  EXPECT_EQ(mThink->mSituation & 0x20u, 0x20u);
  // A vanished goal: keepMove undoes the move target and the routine bytes.
  mStage->mRno[0] = 3, mStage->mRno[2] = 1;
  mStage->keepMove(Goal{});
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 0);
  EXPECT_EQ(mStage->mRno[2], 0);
  // stepMoveOnce: on arrival the target goes and the ring entry counts as reached.
  mStage->mRingTarget = 6;
  mStage->mRno[0] = 2;
  EXPECT_TRUE(mStage->stepMoveOnce(g));
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mStage->mRingReached, 6);
  EXPECT_EQ(mStage->mRno[0], 0);
  // stepToThink writes the point into the think.
  EXPECT_TRUE(mStage->stepToThink(g, 0, 0x10000));
  EXPECT_EQ(mThink->mForcedAimPos, g.mPos);
  // An area step hands over the area; arrival is the move test on mPos, so
  // an owner inside the entry but away from mPos has not arrived.
  box(4, 1000, 200);
  Goal a;
  a.setTargetArea(mPartner, 4);
  mThink->mSituation = 0;
  EXPECT_FALSE(mStage->stepArea(a, 0, 0x40)) << "inside the entry, far from mPos (zero)";
  EXPECT_EQ(area(), 4);
  EXPECT_EQ(mThink->mSituation & 0x40u, 0u);
  a.mPos = at(1000, 260);
  EXPECT_TRUE(mStage->stepArea(a, 0, 0x40));
  EXPECT_NE(mThink->mSituation & 0x40u, 0u);
  mStage->keepArea(Goal{});
  EXPECT_FALSE(areaUsed());
  // Without a think no step acts.
  mIntel->mpNpcThink = nullptr;
  EXPECT_FALSE(mStage->stepMove(g, 1, 1));
  EXPECT_FALSE(gotoUsed());
  mIntel->mpNpcThink = mThink;
}

TEST_F(PartnerStage, AnUnknownRoutineByteRunsNoKeepAndNoStep) {
  Goal g;
  g.set(mPartner, at(0, 0), ZeVector3(0, 0, 0));
  const cPlIntelNpcStage::Candidate c[] = {{1, &g, cPlIntelNpcStage::Keep::kMove, cPlIntelNpcStage::Step::kMove, 0, 0}};
  const u8 order[] = {1};
  mStage->mRno[0] = 77;
  EXPECT_FALSE(mStage->runCandidates(c, 1, order, 1));
  EXPECT_EQ(mStage->mRno[0], 77);
  EXPECT_FALSE(gotoUsed());
  mStage->mRno[0] = 0;
  mStage->runCandidates(c, 1, order, 1);
  EXPECT_EQ(mStage->mRno[0], 1);
  EXPECT_TRUE(gotoUsed());
}

// ---- Queries

TEST_F(PartnerStage, FreeToActNeedsTheThinksLeaveAndALeaderWithoutStatus0x100) {
  struct Case {
    u32 think, frameA, leaderStatus;
    bool free;
  } cases[] = {
      {1u << 29, 0, 0, true}, {0, 0, 0, false}, {1u << 29, 0x4, 0, false}, {1u << 29, 0x2, 0, true},
      {1u << 29, 0, 0x100, false},
  };
  mStage->mpLeader = mLeader;
  for (const Case& c : cases) {
    mThink->mThinkFlags = c.think;
    mThink->mFrameFlagsA = c.frameA;
    mLeader->mStatus = c.leaderStatus;
    EXPECT_EQ(mStage->isFreeToAct(), c.free) << c.think << " " << c.frameA << " " << c.leaderStatus;
  }
  mLeader->mStatus = 0;
  mIntel->mpNpcThink = nullptr;
  EXPECT_FALSE(mStage->isFreeToAct());
  mIntel->mpNpcThink = mThink;
}

TEST_F(PartnerStage, TheRingStepTakesTheSideNearerTheTargetAndDegenerateRingsKeepTheEntry) {
  struct Case {
    s32 target, current, first, last, step, answer;
  } cases[] = {
      {5, 0, 0, 11, 4, 4},   {0, 0, 0, 11, 4, 4},   {10, 0, 0, 11, 4, 8},  {20, 13, 13, 34, 4, 17},
      {14, 33, 13, 34, 4, 15}, {3, 3, 0, 11, 0, 3}, {3, 3, 0, 11, -2, 3}, {3, 5, 6, 5, 4, 5},
      {9, 4, 4, 4, 1, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cPlIntelNpcStage::ringStep(c.target, c.current, c.first, c.last, c.step), c.answer)
        << c.target << " " << c.current << " " << c.first << ".." << c.last << " by " << c.step;
}

TEST_F(PartnerStage, TheNearestAreaKeepsTheCurrentEntryUnlessAnotherIsNearerBy900) {
  // Squared XZ distances from the probe: entry 1 1000, entry 2 101 or 100,
  // entry 3 2500.
  const ZeVector3 probe = at(1000, 1000);
  box(1, 1000 + std::sqrt(1000.0f), 1000, 5);
  box(2, 1000, 1000 + std::sqrt(101.0f), 5);
  box(3, 1050, 1000, 5);
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 0, 3), 1);
  box(2, 1000, 1010, 5);
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 0, 3), 2);
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(0, probe, 0, 3), 2) << "an empty current entry gives way";
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(7, probe, 0, 3), 2) << "a current entry past the range gives way";
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 5, 2), 5) << "an empty range answers its first";
  // Each answer reads the entries as they stand now: one its zone moves, one
  // whose shape is moved by itself, one the list loses, one whose zone loses
  // its shape.
  mList->mArray[1]->getAreaHit()->setPos(probe + ZeVector3(3, 0, 0));
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(0, probe, 0, 3), 1) << "entry 1 moved by its zone beside the probe";
  mList->mArray[2]->getAreaHit()->getShape()->setPos(probe);
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(0, probe, 0, 3), 2) << "entry 2's shape moved onto the probe";
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 0, 3), 1) << "entry 1 is kept: 9 behind";
  mList->removeEntry(mList->mArray[1]);
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 0, 3), 2) << "entry 1 removed";
  mList->mArray[2]->getAreaHit()->clear();
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(2, probe, 0, 3), 3) << "a current entry that lost its shape gives way";
  sScenario::get()->mAccessList[2] = nullptr;
  EXPECT_EQ(cPlIntelNpcStage::nearestArea(1, probe, 0, 3), 0) << "no list";
  sScenario::get()->mAccessList[2] = mList;
}

TEST_F(PartnerStage, TheArenaRingSendsThePartnerRoundTheRivalOnceATargetIsNew) {
  // Twelve entries round a circle of radius 800 about the floor's middle.
  for (s32 n = 0; n < 12; ++n) {
    const f32 a = 2.0f * kStagePi * f32(n) / 12.0f;
    box(n, 1000 + 800 * std::sin(a), 1000 + 800 * std::cos(a), 50);
  }
  auto* rival = enemy<uEm43>(0, at(1000, 1800));  // at entry 0
  ASSERT_NE(rival, nullptr);
  place(mPartner, at(1000 + 800 * std::sin(kStagePi / 3), 1000 + 800 * std::cos(kStagePi / 3)), 0);  // entry 2
  setStage(304, 0);
  mStage->mRingReached = -1;
  mStage->move();
  EXPECT_EQ(mStage->mRivalArea, 0);
  EXPECT_EQ(mStage->mOwnerArea, 2);
  EXPECT_EQ(mStage->mRingTarget, 4) << "four steps from the rival on the partner's side";
  ASSERT_TRUE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 1);
  // Arrived: reached, and no new goal while the target stays.
  place(mPartner, mPartner->getRequestPos(2), 0);
  mStage->move();
  EXPECT_EQ(mStage->mRingReached, 4);
  EXPECT_FALSE(gotoUsed());
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 0);
  // The rival moves on to entry 6: the target changes and the goal comes back.
  place(rival, at(1000 + 800 * std::sin(kStagePi), 1000 + 800 * std::cos(kStagePi)), 0);
  mStage->move();
  EXPECT_EQ(mStage->mRivalArea, 6);
  EXPECT_NE(mStage->mRingTarget, 4);
  EXPECT_TRUE(gotoUsed()) << "a new ring target";
}

// ---- Stage routines

TEST_F(PartnerStage, StageRoutinesHandOverTheirGoalsByStageNumber) {
  // The table scene: entries 0..17 along a row on the floor, 100 apart, and
  // the stages' objects away from the row; the owner stands in entry 0,
  // the leader where each case puts it.
  const partnerstagescene::TableScene scene = partnerstagescene::placeTableScene(*sScenario::get(), *mList, at(0, 0));
  ASSERT_TRUE(scene.mbReady);
  uOmCoopSwitch_S301* const* lever = scene.mLever;
  // Stage 115: the leader carries an item; the partner has bare hands (slot 11) in hand.
  cItem* carried = mLeader->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  cItem* hands = mPartner->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  ASSERT_TRUE(carried && hands);
  carried->Id = 0x106, carried->SlotNo = 0, carried->Num = 1, carried->Alive = true;
  hands->Id = 0x101, hands->SlotNo = cItemManager::kSlotNoEquip, hands->EquipType = 1, hands->Alive = true;
  auto areaOf = [&](s32 n) { return partnerstagescene::TableScene::areaOf(at(0, 0), n); };
  enum Expect { kArea, kMove, kNone };
  struct Case {
    s32 stage;
    s32 ownerArea, leaderArea;
    std::initializer_list<u32> flags;
    Expect expect;
    s32 area;  // the area handed over, or the routine byte of a move
    u32 situation;
    s32 call;  // the request-5 target: index into lever[], -1 none
    u32 leaderStatus;
    s32 progress = 0;
  } cases[] = {
      {102, 0, 5, {}, kMove, 1, 0, -1, 0},       // the item post in area 0
      {102, 3, 0, {}, kArea, 1, 0x20, -1, 0},    // follows the leader into area 0
      {102, 3, 11, {}, kArea, 12, 0x20, -1, 0},  // and into area 11
      {105, 16, 3, {}, kArea, 7, 0, -1, 0},      // the owner's post in area 16
      {105, 16, 16, {}, kArea, 17, 0, -1, 0},    // the leader in 16 wins
      {109, 2, 2, {}, kNone, 0, 0, -1, 0},       // no object of its kind
      {111, 2, 2, {}, kNone, 0, 0, -1, 0},       // no item of its kind
      {114, 2, 2, {}, kNone, 0, 0, -1, 0},       // never a goal
      {205, 3, 3, {}, kArea, 0, 0, -1, 0},
      {316, 1, 3, {}, kNone, 0, 0x400000, -1, 0},
      {316, 1, 3, {30}, kNone, 0, 0, -1, 0},
      {511, 2, 3, {0}, kArea, 1, 0, -1, 0},      // below the height 3000
      {511, 2, 3, {}, kNone, 0, 0, -1, 0},
      {115, 2, 2, {}, kMove, 1, 0, -1, 0},         // to the item table
      {301, 0, 0, {}, kArea, 4, 0, 0, 0},          // called to switch 70
      {301, 0, 0, {}, kArea, 6, 0, 4, 0},          // called to switch 74
      {301, 0, 0, {}, kNone, 0, 0, 5, 0},          // a finished switch: the call is cancelled
      {301, 0, 0, {}, kMove, 2, 0, -1, 0x40},      // the leader at a lever of 72
      {301, 0, 0, {}, kNone, 0, 0, -1, 0},
      {307, 0, 5, {}, kNone, 0, 0x104, -1, 0},     // no switch taken; areas 0-2 raise S
      {311, 3, 3, {1}, kArea, 2, 0, -1, 0},
      {311, 3, 5, {}, kArea, 6, 0x20, -1, 0},      // the leader in area 5
      {311, 3, 3, {}, kArea, 0, 0, 0, 0},          // a call without flag 10
      {311, 3, 3, {10}, kMove, 6, 0, 0, 0},        // a call under flag 10: the switch point
      {314, 5, 5, {}, kArea, 1, 0x20, -1, 0},      // no X: area 1
      {314, 3, 5, {}, kArea, 2, 0x20, -1, 0},      // on the floor's area 3
      {314, 6, 7, {}, kNone, 0, 0, -1, 0},         // both in 6 or 7: claimed
      {314, 5, 4, {64}, kMove, 1, 0x20, -1, 0},    // X under flag 64 with the leader in 4
      {309, 0, 0, {}, kNone, 0, 0, -1, 0},              // progress outside 9520..9579: claimed
      {309, 0, 0, {}, kArea, 25, 0, -1, 0, 9530},       // phase 1: the route starts at 25
      {309, 0, 0, {}, kNone, 0, 0x100, -1, 0, 9560},    // phase 2 without a boss
      {500, 10, 9, {}, kArea, 21, 0, -1, 0},            // owner in 10..17, leader in 9
      {500, 12, 13, {}, kArea, 18, 0, -1, 0},           // both in 10..17, the leader before 15
      {500, 12, 16, {}, kNone, 0, 0, -1, 0},            // the leader in 15..17
      {500, 0, 9, {}, kArea, 3, 0, -1, 0},              // container 134 down
      {500, 0, 12, {}, kArea, 20, 0x20, -1, 0},         // the leader in 10..17 wins, with S 0x20
      {500, 0, 12, {}, kArea, 20, 0x20, -1, 0, 10265},  // and progress 10260..10269 raises it too
      {601, 0, 0, {}, kNone, 0, 0, -1, 0},              // no routine
  };
  auto run = [&](const Case& c) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " owner " << c.ownerArea << " leader " << c.leaderArea);
    mStage->init(mPartner, mIntel);
    mPartner->clearGotoRequest(2);
    mPartner->clearKeepArea(2);
    mThink->mSituation = 0;
    for (u32 f : {0u, 1u, 2u, 10u, 30u, 64u, 65u, 66u, 67u, 68u}) flag(f, false);
    for (u32 f : c.flags) flag(f, true);
    mLeader->mStatus = c.leaderStatus;
    if (c.call >= 0) request(cPlIntelNpcStage::kRequestCrank, lever[c.call], at(0, 0), ZeVector3(0, 0, 1));
    else mPartner->mPartnerRequestKind = 0;
    place(mPartner, areaOf(c.ownerArea), 0);
    place(mLeader, areaOf(c.leaderArea), 0);
    setStage(c.stage, c.progress);
    mStage->move();
    EXPECT_EQ(areaUsed(), c.expect == kArea);
    EXPECT_EQ(gotoUsed(), c.expect == kMove);
    if (c.expect == kArea) {
      EXPECT_EQ(area(), c.area);
    }
    if (c.expect == kMove) {
      EXPECT_EQ(mStage->mRno[0], c.area);
    }
    EXPECT_EQ(mThink->mSituation, c.situation);
  };
  for (const Case& c : cases) run(c);
  // Stage 107's cranks (2, 0, 1) and (2, 0, 2) share set number 2 with
  // stage 311's switch, which goes first.
  if (uNoxModel* sw = sObjModel::get()->findBySetStageRoom(2, 0, 2)) sw->kill();
  sObjModel::get()->update();
  for (s16 n : {1, 2}) ASSERT_NE(object<uOm0872>(40, n, at(1300, 500)), nullptr) << n;
  const Case cranks[] = {
      {107, 0, 0, {}, kMove, 2, 0, 0, 0},       // both up: a call to crank 1
      {107, 0, 0, {2}, kMove, 3, 0x20, -1, 0},  // flag 2: crank 2
      {107, 0, 0, {}, kNone, 0, 0, -1, 0},      // no call, no item
  };
  for (const Case& c : cranks) run(c);
  // Stage 511 at exactly 3000 high: area 2.
  flag(0, true);
  mStage->init(mPartner, mIntel);
  mPartner->clearKeepArea(2);
  place(mPartner, areaOf(2) + ZeVector3(0, 3000, 0), 0);
  setStage(511, 0);
  mStage->move();
  EXPECT_EQ(area(), 2);
  EXPECT_EQ(mStage->mCheckCount, 3 + 2) << "the request checks, the gate and the claiming candidate";
}

TEST_F(PartnerStage, Stage304UnderFlag13WithoutFlag21OnlyAsksForRequest262) {
  for (s32 n = 0; n < 12; ++n) box(n, 200.0f + 100.0f * f32(n), 1500, 45);
  ASSERT_NE(enemy<uEm43>(0, at(200, 1500)), nullptr);
  place(mPartner, at(800, 1500), 0);
  flag(13, true);
  setStage(304, 0);
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mThink->mSituation & 0x800u, 0x800u);
  EXPECT_EQ(mThink->mRequestItemOverride, 262);
  flag(21, true);
  mThink->mSituation = 0;
  mStage->move();
  EXPECT_TRUE(gotoUsed()) << "the ring again";
  EXPECT_EQ(mThink->mSituation & 0x800u, 0u);
}

TEST_F(PartnerStage, ASwitchPairSendsThePartnerToTheSwitchTheLeaderLeftFree) {
  auto* a = object<uOm08bc>(40, 3, at(500, 1000));
  auto* b = object<uOm08bc>(40, 2, at(1500, 1000));
  ASSERT_TRUE(a && b);
  setStage(505, 0);
  mStage->move();
  EXPECT_FALSE(gotoUsed()) << "neither switch is taken";
  a->mPairIndex = 0, a->mHolderNo = 0;  // a stale holder: nobody engaged
  mStage->move();
  EXPECT_FALSE(gotoUsed()) << "a seat byte without its player takes nothing";
  a->setPlayerBit(0);  // the leader took A
  mStage->move();
  ASSERT_TRUE(gotoUsed());
  EXPECT_NEAR(mPartner->getRequestPos(2).x, b->mPos.x, 1e-2f);
  EXPECT_NEAR(mPartner->getRequestPos(2).z, b->mPos.z + 60.0f, 1e-2f) << "60 before B";
  EXPECT_EQ(mStage->mRno[0], 1);
  a->mState = 1;  // A on: the pair is done and the hand-over undone
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 0);
  // Stage 315's pair raises S bits 0x1040 under flag 64 before flag 69.
  ASSERT_NE(object<uOm08bc>(40, 4, at(500, 1000)), nullptr);
  ASSERT_NE(object<uOm08bc>(40, 5, at(1500, 1000)), nullptr);
  setStage(315, 0);
  flag(64, true);
  mStage->move();
  EXPECT_EQ(mThink->mSituation & 0x1040u, 0x1040u);
  flag(64, false);
}

TEST_F(PartnerStage, Stage302WaitsInTheRowsAreaWhileItsLaserFires) {
  // The owner's areas 34, 65 and 68 in turn; the six lasers (3, 3) #4, 5, 2, 3, 9, 10.
  box(34, 200, 1000);
  box(65, 800, 1000);
  box(68, 1400, 1000);
  uOma00b_LaserArea* laser[6] = {};
  const s16 sets[6] = {4, 5, 2, 3, 9, 10};
  for (s32 i = 0; i < 6; ++i) ASSERT_NE(laser[i] = object<uOma00b_LaserArea>(63, sets[i], at(0, 0)), nullptr);
  struct Case {
    f32 x;
    s32 firing;  // laser index, -1 none
    s32 area;    // -1 no goal
  } cases[] = {
      {200, 0, 0},  {200, 1, -1}, {200, -1, -1},  // area 34 follows laser 0 only
      {800, 4, 31}, {800, 5, 31}, {800, 0, -1},   // areas 63-67 follow laser 4 or 5
      {1400, 0, 7},                               // area 68 follows (68, 7, 0, 7)
  };
  // A trap sweeps in its laser action with its spot on the way.
  const auto sweep = [](uOma00b_LaserArea* l, bool on) {
    l->mActionNo = on ? uOma00b_LaserArea::kActLaser : uOma00b_LaserArea::kActWait;
    l->mPhase = on ? uOma00b_LaserArea::kPhaseSweep : uOma00b_LaserArea::kPhaseIdle;
  };
  setStage(302, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " laser " << c.firing);
    for (uOma00b_LaserArea* l : laser) sweep(l, false);
    if (c.firing >= 0) sweep(laser[c.firing], true);
    place(mPartner, at(c.x, 1000), 0);
    mStage->move();
    EXPECT_EQ(areaUsed(), c.area >= 0);
    if (c.area >= 0) {
      EXPECT_EQ(area(), c.area);
    }
  }
  laser[5]->kill();
  mIntel->mpNpcStage->init(mPartner, mIntel);
  mPartner->clearKeepArea(2);
  sObjModel::get()->update();
  sweep(laser[0], true);
  mStage->move();
  EXPECT_FALSE(areaUsed()) << "a missing laser ends the routine";
}

TEST_F(PartnerStage, Stage204ClearsFlag64WithS0x100AndAnswersACallToItsSwitches) {
  auto* a = object<uOm08bc>(40, 565, at(500, 1000));
  auto* b = object<uOm08bc>(40, 566, at(1500, 1000));
  ASSERT_TRUE(a && b);
  setStage(204, 0);
  flag(64, true);
  mStage->move();
  EXPECT_EQ(mThink->mSituation & 0x100u, 0x100u);
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(64)) << "cleared in the same frame";
  EXPECT_EQ(a->mbPartnerUse, 1);
  EXPECT_EQ(b->mbPartnerUse, 1);
  request(cPlIntelNpcStage::kRequestCrank, b, at(0, 0), ZeVector3(0, 0, 1));
  mStage->move();
  EXPECT_TRUE(areaUsed());
  EXPECT_EQ(area(), 1) << "the call's target is B";
  EXPECT_EQ(mStage->mbLatch, 1) << "its message said once";
}

TEST_F(PartnerStage, Stage207FollowsThePulleysActionToItsPointsOrItsArea) {
  box(2, 500, 500);   // the owner's area of pulley 13's row
  box(3, 1500, 500);  // the leader's
  box(6, 500, 1500);
  auto* pulley = object<uOm08ec>(40, 13, at(0, 0));
  ASSERT_NE(pulley, nullptr);
  ASSERT_NE(object<uOm08ec>(40, 12, at(0, 0)), nullptr);
  ASSERT_NE(object<uOm1000>(40, 0, at(0, 0)), nullptr);
  for (s16 n : {10, 11, 20}) ASSERT_NE(object<uOm0872>(40, n, at(0, 0)), nullptr);
  place(mPartner, at(500, 500), 0);
  place(mLeader, at(1500, 500), 0);
  setStage(207, 0);
  struct Case {
    s32 action;
    bool move;
    f32 x;      // the point's x for a move
    s32 area;   // the area otherwise
  } cases[] = {{0, true, 388, 0}, {5, true, 588, 0}, {2, false, 0, 6}, {9, false, 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    mStage->init(mPartner, mIntel);
    mPartner->clearGotoRequest(2);
    mPartner->clearKeepArea(2);
    pulley->mActionNo = c.action;
    mStage->move();
    EXPECT_EQ(gotoUsed(), c.move);
    EXPECT_EQ(areaUsed(), !c.move);
    if (c.move) {
      EXPECT_FLOAT_EQ(mPartner->getRequestPos(2).x, c.x);
    } else {
      EXPECT_EQ(area(), c.area);
    }
    EXPECT_NE(mThink->mSituation & 0x20u, 0u);
  }
}

TEST_F(PartnerStage, Stage508PicksItsPhaseByProgressAndFlag6) {
  for (s32 n = 0; n < 12; ++n) box(n, 100.0f + 150.0f * f32(n), 1800, 60);
  auto* boss = enemy<uEm82>(0, at(1000, 1000));
  ASSERT_NE(boss, nullptr);
  place(mPartner, at(1000, 100), 0);  // in no area
  struct Case {
    s32 progress;
    bool flag6;
    u32 bossState;
    s32 area;  // -1: a move goal, -2: no goal
    u32 situation;
  } cases[] = {
      {11600, false, 0, 4, 0},         {11627, false, 0, 1, 0x220},  // phase 1: the partner's kind is 0
      {11630, false, 0, -1, 0x20},     {11630, true, 0, -1, 0x20},   // phase 2 either way
      {11634, true, 0, 1, 0},          {11640, false, 0x1000, -1, 0}, // phase 3; phase 4 behind the open back
      {11640, false, 0, -2, 0x100000}, {11640, false, 0x80000, -2, 0x100100},
  };
  setStage(508, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " flag 6 " << c.flag6);
    mStage->init(mPartner, mIntel);
    mPartner->clearGotoRequest(2);
    mPartner->clearKeepArea(2);
    mThink->mSituation = 0x200;  // cleared at entry
    flag(6, c.flag6);
    boss->mBossState = c.bossState;
    setStage(508, c.progress);
    mStage->move();
    EXPECT_EQ(areaUsed(), c.area >= 0);
    EXPECT_EQ(gotoUsed(), c.area == -1);
    if (c.area >= 0) {
      EXPECT_EQ(area(), c.area);
    }
    EXPECT_EQ(mThink->mSituation, c.situation);
  }
  flag(6, false);
  // Phase 4 behind the open back: 2 x 150 behind the boss.
  boss->mBossState = 0x1000;
  mStage->init(mPartner, mIntel);
  setStage(508, 11640);
  mStage->move();
  EXPECT_NEAR(mPartner->getRequestPos(2).z, boss->mPos.z - 300.0f, 1e-2f);
}

TEST_F(PartnerStage, Stage201CallsItselfToTheCrankOnlyOnItsFirstFrameAt4425) {
  box(0, 1000, 1500);
  auto* crank = object<uOm0872>(40, 607, at(500, 1000));
  ASSERT_NE(crank, nullptr);
  ASSERT_NE(object<uOm0875>(40, 601, at(0, 0)), nullptr);
  ASSERT_NE(object<uOm1000>(40, 660, at(0, 0)), nullptr);
  setStage(201, 4400);
  mStage->move();
  EXPECT_EQ(crank->mbPartnerUse, 1);
  setStage(201, 4425);
  mStage->move();
  EXPECT_FALSE(mPartner->mQueuedRequestDelay > 0.0f) << "progress reaching 4425 later schedules nothing";
  mStage->init(mPartner, mIntel);
  mStage->move();
  EXPECT_TRUE(mPartner->mQueuedRequestDelay > 0.0f);
  EXPECT_EQ(mPartner->mQueuedRequestKind, cPlIntelNpcStage::kRequestCrank);
  EXPECT_EQ(mPartner->mpQueuedRequestTarget.get(), crank);
}

TEST_F(PartnerStage, Stage202WaitsInArea7WhileTheLeaderWindsTheCrankBehindTheBrokenDoor) {
  box(0, 1000, 1500);
  auto* door = object<uOm1000>(40, 24, at(0, 0));
  auto* crank = object<uOm0872>(40, 10, at(500, 1000));
  ASSERT_TRUE(door && crank);
  setStage(202, 0);
  crank->setPlayerBit(0);
  mStage->move();
  EXPECT_FALSE(areaUsed()) << "the door stands";
  door->mbBroken = 1;
  mStage->move();
  EXPECT_TRUE(areaUsed());
  EXPECT_EQ(area(), 7);
  crank->clearPlayerBit(0);
  place(mLeader, at(1000, 1500), 0);  // in area 0
  mStage->move();
  EXPECT_EQ(area(), 6) << "the keep forgot area 7; the leader's area 0 gives 6";
}

TEST_F(PartnerStage, Stage103GatesItsSwitchByProgressAndCirclesTheGiant) {
  for (s32 n = 0; n < 34; ++n) box(n, 100.0f + 50.0f * f32(n), 1800, 20);
  auto* sw = object<uOm08bc>(40, 213, at(500, 1000));
  auto* giant = enemy<uEm40>(0, at(100 + 50 * 12, 1800));  // at entry 12
  ASSERT_TRUE(sw && giant);
  place(mPartner, at(100 + 50 * 20, 1800), 0);  // at entry 20
  setStage(103, 1500);
  mStage->move();
  EXPECT_EQ(sw->mbPartnerUse, 0) << "outside its progress window the frame is claimed";
  EXPECT_FALSE(gotoUsed());
  setStage(103, 1610);
  giant->mbHolding = 1;
  mStage->move();
  EXPECT_EQ(sw->mbPartnerUse, 1);
  EXPECT_NE(mThink->mSituation & 0x200u, 0u);
  EXPECT_EQ(mStage->mRivalArea, 12);
  EXPECT_EQ(mStage->mRingTarget, 16) << "12..33 by 4 toward the partner's 20";
  EXPECT_TRUE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 3);
}

TEST_F(PartnerStage, Stage104ActsAtTheTrucksPointUnderFlag10) {
  box(0, 1000, 100);
  setStage(104, 0);
  flag(10, true);
  mStage->move();
  EXPECT_EQ(mThink->mSituation & 0x50000u, 0u) << "no truck";
  ASSERT_NE(object<uOm1303_Truck>(60, 0, at(0, 0)), nullptr);
  mStage->move();
  EXPECT_EQ(mThink->mSituation & 0x50000u, 0x50000u);
  EXPECT_EQ(mThink->mForcedAimPos, ZeVector3(3750, 170, -8050));
  EXPECT_FALSE(gotoUsed());
  flag(10, false);
  mThink->mSituation = 0;
  mStage->move();
  EXPECT_EQ(mThink->mSituation & 0x50000u, 0u);
  EXPECT_EQ(mStage->mRno[0], 0) << "the plain keep forgets the candidate";
}

TEST_F(PartnerStage, Stage309WalksItsRouteWithTheLeaderThenWithTheEnemiesWhereTheLaterRowWins) {
  for (s32 n = 0; n <= 42; ++n) box(n, 100.0f * f32(n % 10), 3000.0f + 200.0f * f32(n / 10), 45);
  auto entry = [](s32 n) { return at(100.0f * f32(n % 10), 3000.0f + 200.0f * f32(n / 10)); };
  auto* boss = enemyIn<uEm84>(1, 0, at(1900, 100));
  auto* support = enemyIn<uEm80>(2, 0, at(1900, 600));
  ASSERT_TRUE(boss && support);
  boss->mHoldFlags = 1;  // holding someone: no flank in phase 1
  place(mPartner, at(1500, 100), 0);
  place(mLeader, at(1500, 400), 0);
  setStage(309, 9530);
  mStage->move();
  EXPECT_EQ(area(), 25) << "the route starts at 25";
  EXPECT_EQ(support->mbSupportByte, 0) << "1 only in phase 0";
  // The leader leads on one route area a frame: up (25 to 26), into 31
  // (to 27), into 32 (to 21).
  place(mLeader, at(1500, 400) + ZeVector3(0, 250, 0), 0);
  mStage->move();
  EXPECT_EQ(area(), 26);
  mStage->move();
  EXPECT_EQ(area(), 26) << "x above 1000 keeps 26";
  place(mLeader, entry(31), 0);
  mStage->move();
  EXPECT_EQ(area(), 27);
  place(mLeader, entry(32), 0);
  mStage->move();
  EXPECT_EQ(area(), 21);
  // At 21, once the partner reports the area reached, the route latches
  // with a message; then the enemies lead.
  const u32 said = mPartner->mNpcMessageCount;
  mPartner->setRefState(1, cPlIntelNpcStage::kStageSlot);
  mStage->move();
  EXPECT_EQ(mStage->mLocal.mbLatch2, 1);
  EXPECT_EQ(mPartner->mNpcMessageCount, said + 1);
  EXPECT_EQ(mPartner->mLastNpcMessage[2], 67);
  place(support, entry(33), 0);
  mStage->move();
  EXPECT_EQ(area(), 28) << "21: either enemy in 33 goes to 28";
  // From 27 the support in 38 and the boss in 39: the later row (39, to
  // 21) overwrites the earlier (38, to 28).
  mStage->mLocal.mRouteArea = 27;
  place(support, entry(38), 0);
  place(boss, entry(39), 0);
  mStage->move();
  EXPECT_EQ(area(), 27) << "the target area 28 is not reached yet: the route stays";
  mPartner->setRefState(1, cPlIntelNpcStage::kStageSlot);
  mStage->move();
  EXPECT_EQ(area(), 21);
  mStage->mLocal.mRouteArea = 27;
  place(boss, at(1900, 100), 0);
  mStage->move();
  mPartner->setRefState(1, cPlIntelNpcStage::kStageSlot);
  mStage->move();
  EXPECT_EQ(area(), 28) << "38 alone";
  EXPECT_EQ(mPartner->mNpcMessageCount, said + 1) << "the message is said once";
}

TEST_F(PartnerStage, Stage309FlanksTheBossByPhaseAndStandsUnderItsCharge) {
  for (s32 n = 0; n < 17; ++n) box(n, 100.0f * f32(n), 3000, 45);
  const ZeVector3 bossAt = at(1000, 1000);
  auto* boss = enemyIn<uEm84>(1, 0, bossAt);
  ASSERT_NE(boss, nullptr);
  const f32 d2 = 2.0f * kPlayerParam.mFlank;
  // Phase 1 and 0: behind the boss (its facing kept) or before it (turned
  // round), by its state flags.
  struct Flank {
    s32 progress;
    u32 stateFlag;
    bool goal, behind;
  } flanks[] = {
      {9530, 1, true, true}, {9530, 0, true, false}, {9521, 2, true, true}, {9521, 1, false, false},
  };
  place(mPartner, at(1500, 100), 0);
  for (const Flank& f : flanks) {
    SCOPED_TRACE(testing::Message() << f.progress << " flag " << f.stateFlag);
    mStage->init(mPartner, mIntel);
    mStage->mLocal.mbLatch2 = 1;  // the route latched: it no longer leads in phase 1
    mPartner->clearGotoRequest(2);
    boss->mStateFlag = f.stateFlag;
    setStage(309, f.progress);
    mStage->move();
    ASSERT_EQ(gotoUsed(), f.goal);
    if (!f.goal) continue;
    EXPECT_EQ(mStage->mRno[0], 1);
    ZeVector3 want;
    cSub::transformPoint(want, ZeVector3(0, 0, f.behind ? -d2 : d2), bossAt, ZeVector3(0, 0, 0));
    EXPECT_NEAR(mPartner->getRequestPos(2).x, want.x, 1e-2f);
    EXPECT_NEAR(mPartner->getRequestPos(2).z, want.z, 1e-2f);
    EXPECT_NEAR(std::fabs(mPartner->getRequestDir(2).y), f.behind ? 0.0f : kStagePi, 1e-4f);
  }
  // Phase 2, the boss charging (flag 4, attacks left) and a weapon at hand
  // (slot 10 held): the first frame of the partner's kind only raises C
  // 0x1000000 and waits 5 s; then a partner the boss faces stands under
  // it (its joint 160; without a model, its position).
  equip(mPartner, 0x106, 1, 10);
  mThink->mpLeader = mLeader;
  boss->mStateFlag = 4;
  boss->mAttackCount = 1;
  mStage->init(mPartner, mIntel);
  mPartner->clearGotoRequest(2);
  mThink->mFrameFlagsC = 0;
  place(mPartner, bossAt + ZeVector3(0, 0, 400), 0);
  setStage(309, 9560);
  mStage->move();
  EXPECT_NE(mThink->mFrameFlagsC & 0x1000000u, 0u);
  EXPECT_EQ(mStage->mRno[0], 0) << "claimed";
  EXPECT_NEAR(mStage->mLocal.mTimer, 5.0f, 1e-4f);
  mThink->mSituation = 0;
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], 9);
  EXPECT_NEAR(mThink->mForcedAimPos.x, bossAt.x, 1e-2f);
  EXPECT_NEAR(mThink->mForcedAimPos.z, bossAt.z, 1e-2f);
  EXPECT_EQ(mThink->mSituation & 0x100u, 0u) << "the charge point clears S 0x100";
  EXPECT_NE(mThink->mSituation & 0x10000u, 0u);
  // Behind it, the latch keeps the point while the partner is 100 or more
  // away; within 100 it takes the point 500 before the boss instead.
  place(mPartner, bossAt + ZeVector3(0, 0, -300), 0);
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], 9);
  place(mPartner, bossAt + ZeVector3(0, 0, -50), 0);
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], 8);
  ASSERT_TRUE(gotoUsed());
  EXPECT_NEAR(mPartner->getRequestPos(2).z, bossAt.z + 500.0f, 1e-2f);
  EXPECT_EQ(mStage->mLocal.mbLatch3, 0);
  // Without a weapon at hand (query 8 finds none) the charge point is off.
  mPartner->mItemManager.getSlot(cItemManager::kSelectEquip1)->SlotNo = cItemManager::kSlotNoEquip;
  mStage->init(mPartner, mIntel);
  mStage->mLocal.mTimer = 5.0f;
  mPartner->clearGotoRequest(2);
  place(mPartner, bossAt + ZeVector3(0, 0, 400), 0);
  mStage->move();
  EXPECT_NE(mStage->mRno[0], 9);
}

TEST_F(PartnerStage, Stage500SaysItsVoiceWithoutAWeaponAndGoesOnByTheStageRecordAndTheDoor) {
  for (s32 n = 0; n <= 32; ++n) box(n, 100.0f * f32(n % 10), 3000.0f + 200.0f * f32(n / 10), 45);
  auto entry = [](s32 n) { return at(100.0f * f32(n % 10), 3000.0f + 200.0f * f32(n / 10)); };
  uOm0924_Container* lift[4] = {};
  const s16 liftNos[4] = {134, 133, 131, 130};
  for (s32 i = 0; i < 4; ++i) ASSERT_NE(lift[i] = object<uOm0924_Container>(40, liftNos[i], at(1500, 500)), nullptr);
  auto* door = object<uOm1000>(40, 100, at(1600, 500));
  ASSERT_NE(door, nullptr);
  lift[3]->mLiftState = 1;  // container 130 up: its candidates rest
  // Container 134 down, the leader in 2 and the partner in 5: without a
  // weapon only the voice flag, said the next frame (cue 5, countdown 3).
  place(mLeader, entry(2), 0);
  place(mPartner, entry(5), 0);
  setStage(500, 0);
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 0);
  mPartner->mVoiceCueKind = 0;
  mStage->move();
  EXPECT_EQ(mPartner->mVoiceCueKind, 5);
  EXPECT_NEAR(mPartner->mVoiceCueTime, 3.0f, 1e-5f);
  mPartner->mVoiceCueKind = 0;
  for (s32 i = 0; i < 30 * 9; ++i) mStage->move();
  EXPECT_EQ(mPartner->mVoiceCueKind, 0) << "not again within 10 s";
  for (s32 i = 0; i < 30 * 2; ++i) mStage->move();
  EXPECT_EQ(mPartner->mVoiceCueKind, 5) << "again after 10 s";
  // With a weapon at hand the partner acts at the container's post.
  equip(mPartner, 0x106, 1, 10);
  mThink->mpLeader = mLeader;
  mStage->init(mPartner, mIntel);
  mStage->move();
  EXPECT_EQ(mStage->mRno[0], 1);
  EXPECT_FLOAT_EQ(mThink->mForcedAimPos.x, 1660.0f);
  EXPECT_NE(mThink->mSituation & 0x10000u, 0u);
  // Progress 10240..10269: by the stage record's number 1302 (its low
  // byte listed), container 131 and the door.
  place(mLeader, at(1900, 100), 0);
  cStageInfo& record = mInfo->getLiveGameInfo().mStage;
  struct Case {
    bool listed, in27, broken;
    s32 area;  // the area handed over; 0 for a move goal
    f32 x;     // the move goal's x
  } cases[] = {
      {true, true, false, 26, 0},  {false, true, false, 28, 0},  {true, false, true, 0, -386},
      {true, false, false, 0, -929}, {false, false, false, 0, -929},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "listed " << c.listed << " in 27 " << c.in27 << " broken " << c.broken);
    mStage->init(mPartner, mIntel);
    mPartner->clearGotoRequest(2);
    mPartner->clearKeepArea(2);
    c.listed ? record.insertA(u8(1302 & 0xff)) : record.removeA(u8(1302 & 0xff));
    door->mbBroken = c.broken;
    place(mPartner, c.in27 ? entry(27) : at(1900, 300), 0);
    setStage(500, 10250);
    mStage->move();
    EXPECT_EQ(areaUsed(), c.area != 0);
    EXPECT_EQ(gotoUsed(), c.area == 0);
    if (c.area != 0) {
      EXPECT_EQ(area(), c.area);
    } else {
      EXPECT_FLOAT_EQ(mPartner->getRequestPos(2).x, c.x);
    }
  }
  record.removeA(u8(1302 & 0xff));
  // Past 10269 none of them: the partner rests.
  mStage->init(mPartner, mIntel);
  mPartner->clearGotoRequest(2);
  setStage(500, 10270);
  mStage->move();
  EXPECT_FALSE(gotoUsed());
}

TEST_F(PartnerStage, Stage506TakesOnlySwitchesThatAreOffAndClearsItsLatchOnceAllAreOn) {
  for (s32 n = 0; n < 19; ++n) box(n, 100.0f * f32(n), 3000, 45);
  uOmSwitch* sw[3] = {};
  for (s32 i = 0; i < 3; ++i)
    ASSERT_NE(sw[i] = object<uOm08bc>(40, s16(i + 1), at(300.0f + 600.0f * f32(i), 1000)), nullptr);
  setStage(506, 0);
  place(mPartner, at(100, 1000), 0);
  mStage->move();
  EXPECT_EQ(mStage->mCheckCount, 3 + 1) << "no rival: the request checks and the claim";
  EXPECT_FALSE(gotoUsed());
  auto* rival = enemyIn<uEm81>(0, 0, at(1500, 1800));
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(sw[0]->mbPartnerUse, 1);
  // A call to switch 3 (off) latches the switches: the nearest switch that
  // is off gets the goal, switch 1 first.
  request(cPlIntelNpcStage::kRequestCrank, sw[2], at(0, 0), ZeVector3(0, 0, 1));
  mStage->move();
  EXPECT_EQ(mStage->mbLatch, 1);
  ASSERT_TRUE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 3);
  EXPECT_NEAR(mPartner->getRequestPos(2).x, sw[0]->mPos.x, 1e-2f);
  sw[0]->mState = 1;
  mStage->move();
  EXPECT_NEAR(mPartner->getRequestPos(2).x, sw[1]->mPos.x, 1e-2f) << "switch 1 is on: the next nearest";
  sw[1]->mState = 1;
  sw[2]->mState = 1;
  mStage->move();
  EXPECT_EQ(mStage->mbLatch, 0) << "all three on";
  EXPECT_FALSE(gotoUsed());
  // A call to a switch that is on latches nothing.
  request(cPlIntelNpcStage::kRequestCrank, sw[1], at(0, 0), ZeVector3(0, 0, 1));
  mStage->move();
  EXPECT_EQ(mStage->mbLatch, 0);
  mPartner->mPartnerRequestKind = 0;
  // The rival's flanks: action 106 before it (turned round); 100 behind
  // it when the partner is nearer to it than the leader by 150 or more,
  // else the frame is only claimed.
  const f32 d2 = 2.0f * kPlayerParam.mFlank;
  struct Flank {
    s32 action;
    f32 partnerZ;  // the partner's distance before the rival (the leader at 1000)
    bool goal;
    f32 z;  // the goal's offset along the rival's facing
  } flanks[] = {{106, 900, true, d2}, {100, 200, true, -d2}, {100, 900, false, 0}, {0, 200, false, 0}};
  place(mLeader, at(1500, 1800) + ZeVector3(0, 0, 1000), 0);
  for (const Flank& f : flanks) {
    SCOPED_TRACE(testing::Message() << "action " << f.action << " at " << f.partnerZ);
    mStage->init(mPartner, mIntel);
    mPartner->clearGotoRequest(2);
    rival->mActionNo = f.action;
    place(mPartner, at(1500, 1800) + ZeVector3(0, 0, f.partnerZ), 0);
    mStage->move();
    ASSERT_EQ(gotoUsed(), f.goal);
    EXPECT_EQ(mStage->mRno[0], f.goal ? 2 : 0);
    if (f.goal) {
      EXPECT_NEAR(mPartner->getRequestPos(2).z, at(1500, 1800).z + f.z, 1e-2f);
    }
  }
  rival->mActionNo = 0;
  // The leader's gun of item 309 is empty and a live 529 lies about: after
  // 5 s the partner goes for it, and the ammunition item becomes its
  // requested item once the step runs.
  auto* ammo = floorItem<tuPartnerStageItem529>(at(800, 200));
  ASSERT_NE(ammo, nullptr);
  equip(mLeader, 309, 0);
  equip(mPartner, 0x106, 1);
  mStage->init(mPartner, mIntel);
  mPartner->clearGotoRequest(2);
  place(mPartner, at(100, 200), 0);
  for (s32 i = 0; i < 30 * 4; ++i) mStage->move();
  EXPECT_FALSE(gotoUsed()) << "before 5 s";
  for (s32 i = 0; i < 30 * 2; ++i) mStage->move();
  ASSERT_TRUE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 4);
  EXPECT_EQ(mThink->mRequestItem, s32(ammo->mItemSerial));
  // The partner holding the 529 beside the leader's empty gun only waits.
  equip(mPartner, 529, 1);
  mStage->init(mPartner, mIntel);
  mPartner->clearGotoRequest(2);
  mStage->move();
  EXPECT_FALSE(gotoUsed());
  // With no 529 about and the leader holding one, the partner goes for a
  // live 309 at once, with its message.
  ammo->setRoutine(uItem::kRoutineDead, 0);
  auto* gun = floorItem<tuPartnerStageItem309>(at(900, 200));
  ASSERT_NE(gun, nullptr);
  equip(mPartner, 0x106, 1);
  equip(mLeader, 529, 1);
  mStage->init(mPartner, mIntel);
  mPartner->clearGotoRequest(2);
  mStage->move();
  ASSERT_TRUE(gotoUsed());
  EXPECT_EQ(mStage->mRno[0], 6);
  EXPECT_EQ(mThink->mRequestItem, s32(gun->mItemSerial));
  EXPECT_EQ(mPartner->mLastNpcMessage[2], 69);
}

TEST_F(PartnerStage, TheStageTableKnowsItsRowsOnly) {
  for (s32 s : {102, 103, 104, 105, 107, 108, 109, 111, 114, 115, 200, 201, 202, 204, 205, 207, 300, 301, 302, 304, 307, 308,
                309, 311, 314, 315, 316, 500, 505, 506, 508, 511})
    EXPECT_TRUE(cPlIntelNpcStage::hasStageRoutine(s)) << s;
  for (s32 s : {0, 100, 101, 206, 601, 99999, -1}) EXPECT_FALSE(cPlIntelNpcStage::hasStageRoutine(s)) << s;
}

}  // namespace partnerstagetest
