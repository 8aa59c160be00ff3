// The pawn's actions as scripted frames: requests and their refusals, the
// step that installs the last accepted change, event actions and their
// states, a partner that dies, and the action time.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/system/sFps.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

using namespace pawnact;

// Rows 0-5 journal their argument; row 6 has no class.
const uPawn::ActionRow kRows[] = {
    {&tJournalAction::DTI, 0}, {&tJournalAction::DTI, 1}, {&tJournalAction::DTI, 2}, {&tJournalAction::DTI, 3},
    {&tJournalAction::DTI, 4}, {&tJournalAction::DTI, 5}, {nullptr, 6},
};
constexpr u32 kRowNum = sizeof(kRows) / sizeof(kRows[0]);

class PawnAction : public ::testing::Test {
protected:
  void SetUp() override {
    journal().clear();
    tJournalEvent::sResult = cEventAct::kStateRunning;
    mPawn->buildFrom(kRows, kRowNum);
  }
  void TearDown() override {
    mPawn.reset();
    journal().clear();
  }
  // The journal since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(journal());
    return out;
  }
  using Steps = std::vector<std::string>;

  std::unique_ptr<tActPawn> mPawn = std::make_unique<tActPawn>();
};

TEST_F(PawnAction, TableHasOneEntryPerRowAndANullRowInstallsNothing) {
  EXPECT_EQ(mPawn->getActionTableNum(), kRowNum);
  EXPECT_EQ(mPawn->getAction(6), nullptr);
  ASSERT_NE(mPawn->getAction(2), nullptr);
  EXPECT_EQ(mPawn->getAction(2)->getOwner(), mPawn.get());
  EXPECT_EQ(mPawn->getAction(2)->getPartner(), mPawn.get());
  EXPECT_EQ(mPawn->getAction(2)->mRefCount, 0);
  // A null row array builds nothing and keeps the table.
  EXPECT_EQ(mPawn->buildActionTable(nullptr, 3), kRowNum);
  ASSERT_TRUE(mPawn->requestAction(1));
  mPawn->stepAction();
  take();
  // The null row is accepted but installs nothing: the running action stays
  // and does not move this frame.
  ASSERT_TRUE(mPawn->requestAction(6));
  mPawn->stepAction();
  EXPECT_EQ(take(), Steps{});
  EXPECT_EQ(mPawn->mActionNo, 6);
  EXPECT_FALSE(mPawn->mbActionChanged);
  EXPECT_EQ(mPawn->getRunningAction(), mPawn->getAction(1));
}

TEST_F(PawnAction, RequestsOutsideTheTableOrBelowThePriorityAreRefused) {
  struct Case {
    s32 mNo;
    s32 mPriority;
    bool mAccepted;
  };
  const Case cases[] = {
      {s32(kRowNum), -1, false}, {-1, -1, false},         {uPawn::kEventAction, -1, false},
      {-5, -1, false},           {3, -2, false},          {3, -1, true},
      {3, 0, true},              {3, 1, true},            {0, -1, true},
  };
  for (const Case& c : cases) {
    mPawn->mActionNo = 2;
    mPawn->mActionPrev = 1;
    mPawn->mbActionChanged = false;
    EXPECT_EQ(mPawn->requestAction(c.mNo, 0, nullptr, c.mPriority), c.mAccepted) << c.mNo << " " << c.mPriority;
    EXPECT_EQ(mPawn->mActionNo, c.mAccepted ? c.mNo : 2) << c.mNo;
    EXPECT_EQ(mPawn->mActionPrev, c.mAccepted ? 2 : 1) << c.mNo;
    EXPECT_EQ(mPawn->mbActionChanged, c.mAccepted) << c.mNo;
  }
}

TEST_F(PawnAction, TheLastRequestOfAFrameIsInstalledAndPreviousKeepsTheFirst) {
  mPawn->mActionNo = 1;
  ASSERT_TRUE(mPawn->requestAction(3));
  ASSERT_TRUE(mPawn->requestAction(5, 0, nullptr, 1));  // accepting leaves the priority at -1
  EXPECT_EQ(mPawn->mRequestPriority, -1);
  EXPECT_EQ(mPawn->mActionPrev, 1);
  mPawn->stepAction();
  EXPECT_EQ(take(), (Steps{"start 5", "move 5"}));
  EXPECT_EQ(mPawn->getAction(5)->mRefCount, 1);
  EXPECT_EQ(mPawn->getAction(3)->mRefCount, 0);
  mPawn->stepAction();
  EXPECT_EQ(take(), Steps{"move 5"});
  // The running number requested again restarts it.
  ASSERT_TRUE(mPawn->requestAction(5));
  mPawn->stepAction();
  EXPECT_EQ(take(), (Steps{"end 5", "start 5", "move 5"}));
  EXPECT_EQ(mPawn->getAction(5)->mRefCount, 1);
}

TEST_F(PawnAction, ARequestNamesItsPartnerOrThePawn) {
  auto other = std::make_unique<tActPawn>();
  ASSERT_TRUE(mPawn->requestAction(2, 0, other.get()));
  EXPECT_EQ(mPawn->getAction(2)->getPartner(), other.get());
  ASSERT_TRUE(mPawn->requestAction(2));
  EXPECT_EQ(mPawn->getAction(2)->getPartner(), mPawn.get());
}

TEST_F(PawnAction, AnEventActionSetBeforeATableRequestIsDeletedUnstarted) {
  auto* event = new tJournalEvent;
  event->init(mPawn.get(), 0);
  ASSERT_TRUE(mPawn->setEventAction(event, nullptr));
  EXPECT_EQ(mPawn->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(mPawn->getAction(uPawn::kEventAction), event);
  EXPECT_EQ(event->getOwner(), mPawn.get());
  ASSERT_TRUE(mPawn->requestAction(4));
  mPawn->stepAction();
  EXPECT_EQ(take(), (Steps{"start 4", "delete e", "move 4"}));
  EXPECT_EQ(mPawn->getAction(uPawn::kEventAction), nullptr);
}

TEST_F(PawnAction, AnEventActionSetAfterATableRequestRunsAndReportsItsStates) {
  ASSERT_TRUE(mPawn->requestAction(1));
  mPawn->stepAction();
  take();
  ASSERT_TRUE(mPawn->requestAction(4));
  ASSERT_TRUE(mPawn->startEventAction(&tJournalEvent::DTI, mPawn.get(), 7));
  EXPECT_EQ(mPawn->mActionPrev, 1);
  EXPECT_TRUE(mPawn->isEventActionOf(&cEventAct::DTI));
  EXPECT_FALSE(mPawn->isEventActionOf(&tQuietAction::DTI));
  mPawn->stepAction();
  EXPECT_EQ(take(), (Steps{"end 1", "start e", "eventMove e 1"}));
  auto* event = static_cast<tJournalEvent*>(mPawn->getRunningAction());
  EXPECT_EQ(event->mArg, 7);
  EXPECT_EQ(event->mRefCount, 1);  // the running holder only
  EXPECT_TRUE(mPawn->isEventActionOf(&tJournalEvent::DTI));
  tJournalEvent::sResult = cEventAct::kStateFinished;
  mPawn->stepAction();
  EXPECT_EQ(mPawn->mReported, (std::vector<s32>{1, 2}));
  // Replaced by a table action: ended, then deleted by the running holder.
  take();
  ASSERT_TRUE(mPawn->requestAction(0));
  mPawn->stepAction();
  EXPECT_EQ(take(), (Steps{"end e", "delete e", "start 0", "move 0"}));
}

TEST_F(PawnAction, AReplacedPendingEventActionIsDeleted) {
  ASSERT_TRUE(mPawn->startEventAction(&tJournalEvent::DTI, mPawn.get(), 1));
  ASSERT_TRUE(mPawn->startEventAction(&tJournalEvent::DTI, mPawn.get(), 2));
  EXPECT_EQ(take(), Steps{"delete e"});
  EXPECT_FALSE(mPawn->setEventAction(nullptr, nullptr));
  EXPECT_FALSE(mPawn->startEventAction(nullptr, nullptr, 0));
  // A class that makes no event action is refused and leaves nothing behind.
  EXPECT_FALSE(mPawn->startEventAction(&tJournalAction::DTI, nullptr, 0));
}

TEST_F(PawnAction, ADeadPartnerGivesStateFourBeforeEventMoveAndNoReport) {
  auto partner = std::make_unique<tActPawn>();
  ASSERT_TRUE(mPawn->startEventAction(&tJournalEvent::DTI, partner.get(), 0));
  mPawn->stepAction();
  EXPECT_EQ(mPawn->mReported, std::vector<s32>{1});
  take();
  struct Case {
    s32 mResult;
    bool mReported;
  };
  // The partner is killed: the step clears it, the move sets state 4 before
  // eventMove; the hook sees only what eventMove answers in 0-3.
  partner->setState(cUnit::kStateKill);
  const Case cases[] = {{cEventAct::kStateAborted, false}, {cEventAct::kStateDerived, true}, {cEventAct::kStateNew, false}};
  for (const Case& c : cases) {
    mPawn->mReported.clear();
    tJournalEvent::sResult = c.mResult;
    mPawn->stepAction();
    EXPECT_EQ(take(), Steps{"eventMove e 4"}) << c.mResult;
    EXPECT_EQ(mPawn->getRunningAction()->getPartner(), nullptr);
    EXPECT_EQ(mPawn->mReported.size(), c.mReported ? 1u : 0u) << c.mResult;
    static_cast<cEventAct*>(mPawn->getRunningAction())->mState = cEventAct::kStateRunning;
  }
  EXPECT_FALSE(mPawn->checkActionPartner());
}

TEST_F(PawnAction, ADeletedPartnerIsNoPartner) {
  auto partner = std::make_unique<tActPawn>();
  ASSERT_TRUE(mPawn->requestAction(2, 0, partner.get()));
  mPawn->stepAction();
  EXPECT_TRUE(mPawn->checkActionPartner());
  partner.reset();
  EXPECT_FALSE(mPawn->checkActionPartner());
  EXPECT_EQ(mPawn->getAction(2)->getPartner(), nullptr);
}

TEST_F(PawnAction, ActionTimeRestartsAtARequestAndGrowsByTimeScaleTimesFrameStep) {
  BorrowedSystem<sFps> fps;
  const f32 savedStep = fps->mDeltaFrame;
  fps->mDeltaFrame = 2.0f;
  mPawn->mTimeScale = 0.5f;
  ASSERT_TRUE(mPawn->requestAction(1));
  mPawn->stepAction();
  mPawn->stepAction();
  EXPECT_FLOAT_EQ(mPawn->mActionTime, 2.0f);
  ASSERT_TRUE(mPawn->requestAction(1));
  EXPECT_EQ(mPawn->mActionTime, 0.0f);
  // A change that installs nothing leaves the time alone.
  ASSERT_TRUE(mPawn->requestAction(6));
  mPawn->mActionTime = 3.0f;
  mPawn->stepAction();
  EXPECT_EQ(mPawn->mActionTime, 3.0f);
  fps->mDeltaFrame = savedStep;
}

TEST_F(PawnAction, RebuildingEndsTheRunningActionAndDeletesTheTable) {
  ASSERT_TRUE(mPawn->requestAction(3));
  mPawn->stepAction();
  take();
  EXPECT_EQ(mPawn->buildActionTable(kRows, 2), 2u);
  EXPECT_EQ(take(), Steps{"end 3"});
  EXPECT_EQ(mPawn->getRunningAction(), nullptr);
  EXPECT_EQ(mPawn->mActionNo, 3);  // the numbers are not touched
}

TEST_F(PawnAction, CancelRequestsActionZero) {
  ASSERT_TRUE(mPawn->requestAction(4));
  mPawn->stepAction();
  mPawn->cancelAction();
  EXPECT_EQ(mPawn->mActionNo, 0);
  EXPECT_TRUE(mPawn->mbActionChanged);
}

// ---- Event action blocks

// An event action too large for a pool block.
class tWideEvent : public cEventAct {
  ZE_DTI_DECLARE(tWideEvent)
public:
  u8 mPad[cEventAct::kPoolBlockBytes] = {};
};
ZE_DTI_DEFINE(tWideEvent, cEventAct, 0, 0)

TEST_F(PawnAction, EventActionsTakePoolBlocksThatGoBackWhenTheyEnd) {
  const u32 before = cEventAct::getPoolBlocksInUse();
  for (u32 run = 0; run < 3; ++run) {
    ASSERT_TRUE(mPawn->startEventAction(&tJournalEvent::DTI, mPawn.get(), s32(run)));
    mPawn->stepAction();
    EXPECT_EQ(cEventAct::getPoolBlocksInUse(), before + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mPawn->getRunningAction()) % 32, 0u);
    ASSERT_TRUE(mPawn->requestAction(0));
    mPawn->stepAction();
    EXPECT_EQ(cEventAct::getPoolBlocksInUse(), before);
  }
}

// Each goes back where it came from (the address checker and the leak
// check would stop a block freed to the wrong place).
TEST_F(PawnAction, AnEventActionBeyondTheBlocksComesFromTheUnitHeap) {
  const u32 before = cEventAct::getPoolBlocksInUse();
  // Too large for a block.
  ZeObject* wide = tWideEvent::DTI.newInstance();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(cEventAct::getPoolBlocksInUse(), before);
  delete wide;
  // Every block out: the next one comes from the heap.
  std::vector<ZeObject*> held;
  while (cEventAct::getPoolBlocksInUse() < cEventAct::kPoolBlockNum) held.push_back(tJournalEvent::DTI.newInstance());
  ZeObject* spill = tJournalEvent::DTI.newInstance();
  ASSERT_NE(spill, nullptr);
  EXPECT_EQ(cEventAct::getPoolBlocksInUse(), cEventAct::kPoolBlockNum);
  delete spill;
  EXPECT_EQ(cEventAct::getPoolBlocksInUse(), cEventAct::kPoolBlockNum);
  for (ZeObject* o : held) delete o;
  EXPECT_EQ(cEventAct::getPoolBlocksInUse(), before);
  journal().clear();
}

// Every event action class of the program fits a block: none falls back to
// the heap at each start.
TEST(EventActionBlocks, EveryEventActionClassFitsABlock) {
  std::vector<const ZeDTI*> open{&cEventAct::DTI};
  u32 classes = 0;
  while (!open.empty()) {
    const ZeDTI* dti = open.back();
    open.pop_back();
    for (const ZeDTI* child = dti->getChild(); child; child = child->getNext()) open.push_back(child);
    if (dti == &tWideEvent::DTI) continue;
    ++classes;
    EXPECT_LE(dti->getSize(), cEventAct::kPoolBlockBytes) << dti->getName();
  }
  EXPECT_GT(classes, 10u);
}

}  // namespace
