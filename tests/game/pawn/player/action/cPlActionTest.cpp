// The player action base: the table the player builds, the class records of
// every action, the start/move/end/finish protocol (with the end's limit),
// actions on an owner that is no player, the two event actions and the
// stance chain weights.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActionTable.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

// Character 01 in an ordinary costume and character 02 (character 01 in
// variant 6 is its costume class uPl01IlseCos2).
class tPlActPlayer01 : public uPlayer {
  // The class adds no behaviour, so any difference the stance test sees between the two players
  // comes from their class records.
  ZE_DTI_DECLARE(tPlActPlayer01)
};
class tPlActPlayer02 : public uPlayer {
  ZE_DTI_DECLARE(tPlActPlayer02)
};
ZE_DTI_DEFINE(tPlActPlayer01, uPlayer, 0, 0x010001c0u)
ZE_DTI_DEFINE(tPlActPlayer02, uPlayer, 0, 0x010002c0u)

// Finish sets the done bit on its third call; each call is counted.
class tPlSlowFinish : public cPlAction {
  ZE_DTI_DECLARE(tPlSlowFinish)
public:
  // The count is static because the action table creates the objects itself from the class record,
  // which leaves a test no way to hand a counter in. It also means that all instances share it and
  // that it must be zeroed before each test.
  static inline u32 sCalls = 0;
  void finish() override {
    // Calls 1 and 2 return without reaching the base, and only call 3 gets there. A fourth call
    // would not set the bit again until sCalls is back at 0.
    if (++sCalls == 3) cPlAction::finish();
  }
};
// Finish never sets the done bit.
class tPlNeverFinish : public cPlAction {
  ZE_DTI_DECLARE(tPlNeverFinish)
public:
  static inline u32 sCalls = 0;
  void finish() override { ++sCalls; }
};
ZE_DTI_DEFINE(tPlSlowFinish, cPlAction, 0, 0)
ZE_DTI_DEFINE(tPlNeverFinish, cPlAction, 0, 0)

constexpr u32 kDoneBit = cPlAction::kStatusDone;

// A player with its own action table built.
std::unique_ptr<uPlayer> makePlayer(std::unique_ptr<uPlayer> player = std::make_unique<uPlayer>()) {
  // The rows and their count both come from the player handed in, so a subclass gets the table it
  // reports itself. Ownership passes through the helper and back to the caller.
  player->buildActionTable(player->getActionTable(), player->getActionCount());
  return player;
}

// Of the 172 rows, numbers 0 to 170 must hold an action, and the last one, kEmptyRow, must give
// null.
TEST(PlayerActionTable, OneObjectPerRowWithTheRowsArgumentsAndAnEmptyLastRow) {
  auto player = makePlayer();
  ASSERT_EQ(player->getActionTableNum(), 172u);
  EXPECT_EQ(player->getAction(cPlActionTable::kEmptyRow), nullptr);
  std::set<const cAction*> objects;
  for (s32 n = 0; n < cPlActionTable::kEmptyRow; ++n) {
    const cAction* action = player->getAction(n);
    ASSERT_NE(action, nullptr) << n;
    EXPECT_TRUE(action->isKindOf(&cPlAction::DTI)) << n;
    EXPECT_EQ(action->getOwner(), player.get()) << n;
    // Rows 134, 135 and 136 share one class, so only their arguments 0, 1 and 2 tell them apart.
    // Row 138 takes 1 and all the others 0.
    EXPECT_EQ(action->mArg, n == 135 ? 1 : n == 136 ? 2 : n == 138 ? 1 : 0) << n;
    objects.insert(action);
  }
  EXPECT_EQ(objects.size(), 171u);  // numbers that share a class still get their own object
  // Each entry has space for three numbers. Where only two rows share a class, the first number is
  // repeated, which merely checks it twice.
  const struct {
    s32 mNo[3];
    const ZeDTI* mpClass;
  } kShared[] = {
      {{28, 35, 109}, &cPlAction_pl_act_weapon_ready_loop::DTI},
      {{30, 39, 110}, &cPlAction_pl_act_weapon_fire::DTI},
      {{48, 111, 48}, &cPlAction_pl_act_attack_hook::DTI},
      {{169, 170, 169}, &cPlAction_pl_act_dummy::DTI},
      {{134, 135, 136}, &cPlAction_pl_act_damage_blow_s::DTI},
  };
  for (const auto& row : kShared)
    for (s32 no : row.mNo) EXPECT_EQ(player->getAction(no)->getDTI(), row.mpClass) << no;
}

// Collects each distinct class once, from the rows and from a list of six more, then checks that
// each can be looked up, created and cast. The set folds rows that share a class.
TEST(PlayerActionTable, EveryActionClassIsRegisteredUnderItsBase) {
  std::set<const ZeDTI*> classes;
  const uPawn::ActionRow* rows = cPlActionTable::getRows();
  for (u32 n = 0; n < cPlActionTable::kNum; ++n)
    if (rows[n].mpClass) classes.insert(rows[n].mpClass);
  const ZeDTI* const kWithoutRow[] = {
      &cPlAction_pl_act_attack_ex::DTI,        &cPlAction_pl_act_knife_ready_loop::DTI,
      &cPlAction_pl_act_knife_attack::DTI,     &cPlAction_pl_act_gunemp_ready_loop::DTI,
      &cPlAction_pl_act_gunemp_fire::DTI,      &cPlAction_pl_act_coop_help_attack::DTI,
  };
  for (const ZeDTI* record : kWithoutRow) classes.insert(record);
  EXPECT_EQ(classes.size(), 168u);
  u32 melee = 0;
  for (const ZeDTI* record : classes) {
    // The lookup must return this very record, not just one with the same name. If two classes
    // shared a name, at least one of them would fail here.
    ASSERT_EQ(ZeDTI::findByName(record->getName(), &cPlAction::DTI), record) << record->getName();
    // The comparison adds 0 or 1, and it looks at the direct parent only, so a class two levels
    // below the attack base is not counted.
    melee += record->getParent() == &cPlAction_pl_act_attack_ex::DTI;
    // newInstance needs a record that is not const, while the set holds const pointers, hence the
    // cast. The unique_ptr frees each object at the end of its pass.
    std::unique_ptr<ZeObject> object(const_cast<ZeDTI*>(record)->newInstance());
    ASSERT_NE(object, nullptr) << record->getName();
    EXPECT_NE(object->castTo<cPlAction>(), nullptr) << record->getName();
  }
  EXPECT_EQ(melee, 23u);
  EXPECT_EQ(cPlAction::DTI.getParent(), &cAction::DTI);
  EXPECT_EQ(cPlActionSub::DTI.getParent(), &ZeObject::DTI);
  EXPECT_EQ(cPlEventAct::DTI.getParent(), &cEventAct::DTI);
  EXPECT_EQ(cPlEventAct_stop::DTI.getParent(), &cPlEventAct::DTI);
  std::unique_ptr<ZeObject> sub(cPlActionSub::DTI.newInstance());
  EXPECT_NE(sub, nullptr);
}

class PlayerActionProtocol : public ::testing::Test {
protected:
  // The counters are static and outlive a test, so a count left by an earlier test would shift the
  // third call on which tPlSlowFinish finishes.
  void SetUp() override {
    tPlSlowFinish::sCalls = 0;
    tPlNeverFinish::sCalls = 0;
  }
  // Installs `no` in the switch and runs one step.
  void run(s32 no) {
    // A failed ASSERT leaves only this helper, and the calling test carries on after it.
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
  }
  // Sets or clears the end flag of layer 0 by hand, so a test decides on which step the motion
  // counts as ended. The casts are there because the bit operations promote u16 to int.
  void setMotionEnd(bool on) {
    u16& state = mPlayer->mMotion[0].mState;
    state = on ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
  }
  std::unique_ptr<uPlayer> mPlayer = makePlayer();
};

TEST_F(PlayerActionProtocol, StartMarksThePlayerAndMoveIsDoneOnceTheMotionEnded) {
  constexpr s32 kDefaultBodies = 46;  // the ladder shell runs the base's bodies
  cPlAction* action = mPlayer->getAction(kDefaultBodies)->castTo<cPlAction>();
  // Values left in the steps before the start show that the start clears them. Without them the
  // zero checks below would pass on a fresh object anyway.
  action->mStep[0] = 7;
  action->mStep[3] = 9;
  run(kDefaultBodies);
  EXPECT_EQ(action->getPlayer(), mPlayer.get());
  EXPECT_EQ(mPlayer->mbActionStarted, 1);
  EXPECT_EQ(action->getPhase(), 0);
  EXPECT_EQ(action->mStep[3], 0);
  EXPECT_EQ(mPlayer->mStatus & kDoneBit, 0u);
  setMotionEnd(true);
  mPlayer->stepAction();
  EXPECT_NE(mPlayer->mStatus & kDoneBit, 0u);
  EXPECT_EQ(action->getPhase(), 1);
  // Past phase 0 the move leaves the bit to whoever clears it.
  mPlayer->mStatus = 0;
  // The motion is still flagged as ended here, so only the phase, now 1, keeps the move from
  // setting the bit a second time.
  mPlayer->stepAction();
  EXPECT_EQ(mPlayer->mStatus & kDoneBit, 0u);
}

TEST_F(PlayerActionProtocol, EndRunsFinishUntilDoneAndGivesUpAfterItsLimit) {
  // The row index becomes the action number: 0 is the plain base action, 1 finishes on its third
  // call and 2 never does.
  const uPawn::ActionRow rows[] = {{&cPlAction::DTI, 0}, {&tPlSlowFinish::DTI, 0}, {&tPlNeverFinish::DTI, 0}};
  mPlayer->buildActionTable(rows, 3);
  run(1);
  // The end of the old action runs inside the step that switches to the new one, so all three
  // finish calls happen within this single run.
  run(0);  // ends 1 before its done bit: finish until it sets the bit
  EXPECT_EQ(tPlSlowFinish::sCalls, 3u);
  EXPECT_EQ(mPlayer->getAction(1)->mStep[0], 3);
  // Already done: nothing runs.
  run(1);
  mPlayer->mStatus |= kDoneBit;
  run(0);
  EXPECT_EQ(tPlSlowFinish::sCalls, 3u);
  // A finish that never finishes gets its limit, then the bit and one report.
  const u32 reports = cPlAction::getFinishLimitCount();
  run(2);
  mPlayer->mStatus = 0;
  run(0);
  // The count must match the limit exactly, so one call too many fails as well as one too few.
  EXPECT_EQ(tPlNeverFinish::sCalls, cPlAction::kFinishCallMax);
  EXPECT_NE(mPlayer->mStatus & kDoneBit, 0u);
  // The report count is static and may already have been raised elsewhere, so only its growth
  // since the reading above is compared.
  EXPECT_EQ(cPlAction::getFinishLimitCount(), reports + 1);
}

// With a pawn that is no player, getPlayer gives null, and start, move, end and the weight call
// must all cope with that. Action 1 counts its finish calls, so a count of 0 after the switch to
// action 0 shows that the end stopped early.
TEST(PlayerActionOwner, OnAnOwnerThatIsNoPlayerEveryBodyIsANoOp) {
  pawnact::tActPawn pawn;
  const uPawn::ActionRow rows[] = {{&cPlAction_pl_act_wait::DTI, 0}, {&tPlNeverFinish::DTI, 0}};
  pawn.buildFrom(rows, 2);
  tPlNeverFinish::sCalls = 0;
  // With the motion flagged as ended, a move that did run would leave phase 0, which the last
  // check would catch.
  pawn.mMotion[0].mState |= uModel::Motion::kStatePassEnd;
  ASSERT_TRUE(pawn.requestAction(1));
  pawn.stepAction();
  auto* action = pawn.getAction(1)->castTo<cPlAction>();
  EXPECT_EQ(action->getPlayer(), nullptr);
  action->setStanceChainWeights();
  ASSERT_TRUE(pawn.requestAction(0));
  pawn.stepAction();
  EXPECT_EQ(tPlNeverFinish::sCalls, 0u);
  EXPECT_EQ(action->getPhase(), 0);
}

TEST(PlayerEventAction, APlainEventActionStopsThePlayerAndAbortsAtItsFirstMove) {
  auto player = makePlayer();
  // The queued action and the status 0x4 are there to be wiped. The final status has no 0x4 in it,
  // so it was replaced and not merely added to.
  player->pushActionQueue(31);
  player->mStatus = 0x4;
  ASSERT_TRUE(player->startEventAction(&cPlEventAct::DTI, player.get(), 0));
  cAction* pending = player->getAction(uPawn::kEventAction);
  ASSERT_NE(pending, nullptr);
  auto* event = pending->castTo<cPlEventAct>();
  // The test's own reference keeps the event readable after the step, whatever the player does
  // with its own. It is given back only after action 0 has taken over.
  pending->addRef();
  player->stepAction();
  EXPECT_EQ(event->getPlayer(), player.get());
  EXPECT_EQ(event->mState, cEventAct::kStateAborted);
  // Stopped for an event (0x80000000), stopped (0x20 with 0x2000000), hits a reaction only.
  EXPECT_EQ(player->mStatus, 0x80000000u | 0x20u | 0x2000000u | 0x40000u);
  EXPECT_EQ(player->mActNoQueueNum, 0);
  player->requestAction(0, uPawn::kNetFlagLocal);
  player->stepAction();
  pending->release();
}

TEST(PlayerEventAction, TheStopEventHoldsThePlayerAndRestoresItAfterEvenOneFrame) {
  auto player = makePlayer();
  ASSERT_TRUE(player->startEventAction(&cPlEventAct_stop::DTI, player.get(), 0));
  auto* event = player->getAction(uPawn::kEventAction)->castTo<cPlEventAct_stop>();
  event->addRef();
  player->stepAction();
  // Unlike the plain event, which aborts at its first move, the stop event is still running after
  // one step. Its release of the player is therefore tested by a switch to another action.
  EXPECT_EQ(event->mState, cEventAct::kStateRunning);
  EXPECT_EQ(player->mbHitEnable, 0);
  EXPECT_EQ(player->mbPadStop, 1);
  EXPECT_TRUE(player->mObjAdj.mbSleep);
  EXPECT_TRUE(player->mScrAdj.mbSleep);
  // An action without a reset of its own (10) leaves the push-out asleep;
  // the wait's reset wakes it.
  ASSERT_TRUE(player->requestAction(10, uPawn::kNetFlagLocal));
  player->stepAction();
  EXPECT_EQ(player->mbHitEnable, 1);
  EXPECT_EQ(player->mbPadStop, 0);
  EXPECT_FALSE(player->mObjAdj.mbSleep);
  EXPECT_TRUE(player->mScrAdj.mbSleep);
  ASSERT_TRUE(player->requestAction(0, uPawn::kNetFlagLocal));
  player->stepAction();
  EXPECT_FALSE(player->mScrAdj.mbSleep);
  event->release();
}

// Action 27 is run first so that the running action has a player. Then the weights are set and
// reset, and the chain is compared after each call.
TEST(PlayerStanceChain, CharacterOneTakesTheWeightsExceptInVariantSix) {
  const struct {
    const char* mName;
    // A lambda without captures converts to this function pointer only if its return type matches
    // exactly, so each one builds a unique_ptr to uPlayer and not to the derived class.
    std::unique_ptr<uPlayer> (*mMake)();
    // A weight of 0 marks the players whose chain must stay at 0.5. For those the reset must
    // change nothing either.
    f32 mWeight0;
  } kCases[] = {
      {"character 01", [] { return std::unique_ptr<uPlayer>(new tPlActPlayer01); }, 3.0f},
      {"character 01 variant 6", [] { return std::unique_ptr<uPlayer>(new uPl01IlseCos2); }, 0.0f},
      {"character 02", [] { return std::unique_ptr<uPlayer>(new tPlActPlayer02); }, 0.0f},
  };
  for (const auto& c : kCases) {
    auto player = makePlayer(c.mMake());
    auto chain = std::make_unique<uChainEx>();
    // The start value 0.5 differs from both stance values, 3 and 1, so setting and restoring each
    // show.
    chain->mSpeedDump = 0.5f;
    chain->mGravity = 0.5f;
    player->mpChain = chain.get();
    ASSERT_TRUE(player->requestAction(27, uPawn::kNetFlagLocal));
    player->stepAction();
    player->getRunningAction()->castTo<cPlAction>()->setStanceChainWeights();
    EXPECT_EQ(chain->mSpeedDump, c.mWeight0 == 0.0f ? 0.5f : 3.0f) << c.mName;
    EXPECT_EQ(chain->mGravity, c.mWeight0 == 0.0f ? 0.5f : 1.0f) << c.mName;
    player->getRunningAction()->castTo<cPlAction>()->resetStanceChainWeights();
    EXPECT_EQ(chain->mSpeedDump, 0.5f) << c.mName;  // the values from before the stance
    EXPECT_EQ(chain->mGravity, 0.5f) << c.mName;
    // The player holds a plain pointer to the chain, and the chain, declared later, would be
    // destroyed first. Resetting the player here lets it go while the chain still exists.
    player.reset();
  }
}

}  // namespace
