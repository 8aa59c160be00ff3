// The common enemy intel's state and think cycle: creation, the set-up and
// per-frame steps, the idle decider and its goto rule, the filter every
// request passes through and the per-action rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMAct.h"
#include "game/object/uObjModel.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/work/cEventAct.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace emintel10test {

// An enemy that journals the action requests its intel makes and keeps the
// action number the test gives it.
class RequestEm10 : public em10test::JournalEm10 {
  ZE_DTI_DECLARE(RequestEm10)
public:
  // The request is recorded and accepted, but mActionNo does not change. A request therefore can't
  // alter what the intel sees at its next step; the test decides when the enemy enters another
  // action.
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mRequests.push_back(no);
    return true;
  }
  // Requests stand in the order made, so back() is the latest. Tests that check one step or one
  // row clear the list first, or older requests would count too.
  std::vector<s32> mRequests;
};

// An intel that counts its gun-butt tries.
class BlowIntel : public uEmIntel10 {
  ZE_DTI_DECLARE(BlowIntel)
public:
  // The try is counted whatever the answer, so a test can tell a rule that never tried the blow
  // from one whose try failed.
  bool tryGunBlow() override {
    ++mBlowTries;
    return mbBlow;
  }
  s32 mBlowTries = 0;
  bool mbBlow = false;
};

}  // namespace emintel10test

// The definitions name their classes with the namespace in full and stand at global scope, which
// is why the namespace closes above them and opens again below.
ZE_DTI_DEFINE(emintel10test::RequestEm10, em10test::JournalEm10, 0, 0)
ZE_DTI_DEFINE(emintel10test::BlowIntel, uEmIntel10, 0, 0)

namespace emintel10test {

// Builds the attribute masks used in the tables. n must be below 32, since a larger shift of a
// 32-bit value is undefined.
constexpr u32 bit(u32 n) { return 1u << n; }

// Gives each test a fresh enemy at the origin facing +z, its intel, and four players ahead of it.
// Tests then write the fields directly and call single think steps, instead of letting the game
// loop run.
class EmIntel10 : public em10test::Em10ActionTest {
protected:
  void SetUp() override {
    // The same random sequence starts each test, so those that count random outcomes, such as the
    // shield tackle and the bow, give the same result on each run.
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    mEnemy = static_cast<RequestEm10*>(sEnemy::get()->create(&RequestEm10::DTI, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(mEnemy, nullptr);
    mEnemy->setState(cUnit::kStateActive);
    place(mEnemy, {0, 0, 0});
    mEnemy->mLife = 100;
    // On the ground: an enemy that lost it falls at its next think.
    mEnemy->mScrAdj.mHitFlag = 1;
    sEnemy::get()->update();
    // Player 0 nearest, straight ahead (+z).
    for (s32 n = 0; n < 4; ++n) placeAt(mWorld.player(n), {f32(n) * 100.0f, 0.0f, 1000.0f + f32(n) * 500.0f});
    // The intel is made for its owner first and attached second. The ASSERT between them ends the
    // set-up on a null result, and gtest then skips the test body.
    mIntel = uEmIntel10::create(mEnemy);
    ASSERT_NE(mIntel, nullptr);
    mEnemy->setIntel(mIntel);
    mIntel->setState(cUnit::kStateActive);
    // The target is held twice, by the intel and by the enemy. Both are set here so that a test
    // starts with the two in agreement.
    mIntel->mpTargetPawn = mWorld.player(0);
    mEnemy->mpTarget = mWorld.player(0);
  }
  // The yaw is in radians about the vertical axis. At 0 the unit faces +z, so a target ahead of
  // the enemy with yaw 0 turns its back to it, and one with yaw pi looks at it.
  static void placeAt(uCoord* unit, const ZeVector3& pos, f32 yaw = 0.0f) {
    unit->setAngle({0, yaw, 0});
    place(unit, pos);
  }
  // The set-up pass run with the owner in `action`.
  void setUpIn(s32 action) {
    // The action is set before the set-up pass because that pass reads it: in action 0, the wait,
    // it goes straight on to a decision, while in action 5 it only posts a number.
    mEnemy->mActionNo = action;
    mIntel->thinkStart();
    mIntel->thinkMainSetUp();
  }
  // -100 stands for no request made, and the grab tables use it as the expected value of rows
  // where nothing may be asked for.
  s32 lastRequest() const { return mEnemy->mRequests.empty() ? -100 : mEnemy->mRequests.back(); }

  RequestEm10* mEnemy = nullptr;
  uEmIntel10* mIntel = nullptr;
};

TEST_F(EmIntel10, CreateAttachesAKeptLocalIntelInLineFive) {
  EXPECT_EQ(uEmIntel10::create(nullptr), nullptr);
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel10::kReqNone);
  EXPECT_TRUE(mIntel->mFlags & uIntel::kFlagOwned);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeHere));
  EXPECT_EQ(mIntel->getMoveLine(), uIntel::kMoveLine);
  EXPECT_EQ(mIntel->getEm10(), mEnemy);
  EXPECT_EQ(mIntel->mNodeAttr, 0u);
  EXPECT_EQ(mIntel->mReaction, -1);
  // An owner of another family leaves the family pointer null; every step
  // tolerates it and requests nothing.
  inteltest::TestEnemy* other = mWorld.makeEnemy({0, 0, 0});
  uEmIntel10* intel = uEmIntel10::create(other);
  ASSERT_NE(intel, nullptr);
  other->setIntel(intel);
  EXPECT_EQ(intel->getEm10(), nullptr);
  intel->thinkStart();
  intel->thinkMainSetUp();
  intel->thinkStep();
  intel->thinkLocal();
  EXPECT_FALSE(intel->runRuleOf(0));
  EXPECT_TRUE(other->mRequests.empty());
}

TEST_F(EmIntel10, StartClearsTheStateAndTakesTheThinkModeFromAlert) {
  // The fields are given values that differ from the cleared ones, so the checks after thinkStart
  // fail if the start leaves one of them alone.
  mIntel->mCoolTimer = 5;
  mIntel->mbRush = 1;
  mIntel->mWalkGoal = uEmIntel10::kWalkGoto;
  mEnemy->mGoto[1] = {true, 7, 0, 0, {0, 0, 500}, {}};
  mEnemy->mbAlert = 1;
  mIntel->thinkStart();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineMain);
  EXPECT_EQ(mIntel->getSubRoutine(), uEmIntel10::kSubSetUp);
  EXPECT_EQ(mIntel->mCoolTimer, 0.0f);
  EXPECT_EQ(mIntel->mbRush, 0);
  EXPECT_EQ(mIntel->mWalkGoal, uEmIntel10::kWalkTarget);
  EXPECT_EQ(mEnemy->mGoto[1].mState, 0);
  EXPECT_EQ(mIntel->mThinkMode, uEmIntel10::kThinkCombat);
  // A second start on the same intel shows that the mode is read from the alert flag at each start
  // and not kept from the one before.
  mEnemy->mbAlert = 0;
  mIntel->thinkStart();
  EXPECT_EQ(mIntel->mThinkMode, uEmIntel10::kThinkIdle);
}

// Kinds 11, 15 and 17 lead to gun stances 1, 3 and 4, and kinds 0 and 14 to 0. Kind 17 gives 4
// with stance 0 as well as with stance 5.
TEST_F(EmIntel10, SetUpGunStanceByKindAndStance) {
  const struct {
    s32 kind, stance, gunStance;
  } cases[] = {{11, 1, 1}, {15, 2, 3}, {17, 0, 4}, {17, 5, 4}, {0, 1, 0}, {14, 2, 0}};
  for (const auto& c : cases) {
    mEnemy->mWepType = c.kind;
    mEnemy->mStance = c.stance;
    setUpIn(5);
    EXPECT_EQ(mIntel->mGunStance, c.gunStance) << c.kind << " " << c.stance;
  }
}

// A number posted earlier survives the start and the set-up: 20 stays 20, and only when none is
// waiting is kReqDecide posted. Bit 3 goes before both, so 20 with bit 3 ends as 0.
TEST_F(EmIntel10, SetUpPostsBeforeTheFirstDecision) {
  const struct {
    s32 before;
    u32 attr;
    s32 posted;
  } cases[] = {{uEmIntel10::kReqNone, 0, uEmIntel10::kReqDecide},
               {20, 0, 20},
               {uEmIntel10::kReqNone, bit(3), 0},
               {20, bit(3), 0}};
  for (const auto& c : cases) {
    mIntel->mThinkReqNo = c.before;
    mEnemy->mThinkAttr = c.attr;
    mEnemy->mRequests.clear();
    setUpIn(5);
    EXPECT_EQ(mIntel->mThinkReqNo, c.posted) << c.before << " " << c.attr;
    EXPECT_TRUE(mEnemy->mRequests.empty()) << "no decision outside the wait";
    EXPECT_FALSE(mIntel->mThinkEnableFlag);
    EXPECT_EQ(mIntel->getSubRoutine(), uEmIntel10::kSubPass);
  }
  // In the wait with a target the first decision is a fresh one: the idle
  // decider turns 158 into the searching wait.
  mIntel->mThinkReqNo = uEmIntel10::kReqNone;
  // The last row left bit 3 set, which would post 0 in place of the fresh decision wanted here.
  mEnemy->mThinkAttr = 0;
  setUpIn(0);
  EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{1});
  // The two companions walk without motion first; bit 3 still makes them wait.
  const u32 kinds[] = {uEm1d::kKindId, uEm1e::kKindId};
  const ZeDTI* records[] = {&uEm1d::DTI, &uEm1e::DTI};
  for (u32 k = 0; k < 2; ++k) {
    // The companions are created from their own type records and have no request journal, so the
    // checks below read the number posted in the intel.
    auto* companion = static_cast<uEm10*>(sEnemy::get()->create(records[k], sEnemy::kMoveLine, true, 1));
    ASSERT_NE(companion, nullptr);
    ASSERT_EQ(companion->getKindId(), kinds[k]);
    companion->setState(cUnit::kStateActive);
    // The posted 5 is not a copy of this action: the main enemy was also in action 5 above, and
    // its set-up posted kReqDecide.
    companion->mActionNo = 5;
    uEmIntel10* intel = uEmIntel10::create(companion);
    companion->setIntel(intel);
    intel->thinkStart();
    intel->thinkMainSetUp();
    EXPECT_EQ(intel->mThinkReqNo, 5) << k;
    companion->mThinkAttr = bit(3);
    intel->thinkStart();
    intel->thinkMainSetUp();
    EXPECT_EQ(intel->mThinkReqNo, 0) << k;
  }
  // A copy the peer drives posts nothing.
  mIntel->mThinkReqNo = uEmIntel10::kReqNone;
  mEnemy->mRequests.clear();
  // With bit 3 set, an intel that runs here would post 0. The number staying at kReqNone therefore
  // shows that the set-up did nothing.
  mEnemy->mThinkAttr = bit(3);
  // The mode is written before thinkStart and again after it, so the set-up below meets it
  // whatever the start does to the field.
  mIntel->mMode = uIntel::kModeElsewhere;
  mIntel->thinkStart();
  mIntel->mMode = uIntel::kModeElsewhere;
  mIntel->thinkMainSetUp();
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel10::kReqNone);
  EXPECT_TRUE(mEnemy->mRequests.empty());
}

// The sitter's weapon must be both detached and put in the kill state; checking the enemy's
// pointer alone would miss a weapon left in the world with no holder. The alert flag accounts for
// the voice.
TEST_F(EmIntel10, SetUpSitterDropsItsWeaponAndAlertSpeaks) {
  em10test::JournalWeapon* weapon = arm(mEnemy);
  mEnemy->mWepType = 16;
  mEnemy->mbAlert = 1;
  setUpIn(5);
  EXPECT_EQ(mEnemy->mpWeapon.get(), nullptr);
  EXPECT_EQ(weapon->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{302});
}

TEST_F(EmIntel10, RequestFilter) {
  constexpr f32 kNear = 300, kFar = 600;
  // Each row gives the owner's attributes, the situation, the action asked for and the one the
  // filter lets through. The rows also fix the limits: a walk of 2 turns to 6 at distance 250 but
  // not at 249, and the hold-off stops a move at 300 but not at 350. In the row with bits 9 and 17
  // the answer is 0, so holding in place wins over the preference to run.
  const struct {
    u32 attr;
    bool gotoOrder, alert;
    f32 dist, holdOff;
    u32 skarn;
    s32 in, out;
  } cases[] = {
      // Run preference: walks become a run with an order or alert.
      {bit(9), true, false, kFar, 0, 0, 2, 6},
      {bit(9), false, true, kFar, 0, 0, 3, 6},
      {bit(9), false, false, kFar, 0, 0, 2, 2},
      // Walk preference, as it reads: only alert without an order.
      {bit(8), false, true, kFar, 0, 0, 6, 2},
      {bit(8), true, true, kFar, 0, 0, 6, 6},
      {bit(8), false, false, kFar, 0, 0, 6, 6},
      // Bit 7 overrides both: a walk runs at 250 or more.
      {bit(7) | bit(9), false, true, 249, 0, 0, 2, 2},
      {bit(7), false, false, 250, 0, 0, 2, 6},
      {bit(7), false, false, 250, 0, 0, 3, 3},
      // The target's hold-off keeps the moves out of 350.
      {0, false, false, kNear, 1, 0, 4, 0},
      {0, false, false, kNear, 1, 0, 6, 0},
      {0, false, false, kNear, 1, 0, 5, 5},
      {0, false, false, 350, 1, 0, 2, 2},
      {0, true, false, kNear, 1, 0, 2, 2},
      // Bit 14 with an order: the walk without motion, whatever was asked.
      {bit(14), true, false, kFar, 0, 0, 48, 5},
      {bit(14), false, false, kFar, 0, 0, 48, 48},
      // Bits 24 and 17 keep the owner in place.
      {bit(24), false, false, kFar, 0, 0, 6, 0},
      {bit(17), false, false, kFar, 0, 0, 24, 0},
      {bit(17), false, false, kFar, 0, 0, 12, 0},
      {bit(17), false, false, kFar, 0, 0, 9, 9},
      {bit(9) | bit(17), true, false, kFar, 0, 0, 3, 0},
      // A type-2 parasite out stops 28 and 29.
      {0, false, false, kFar, 0, 2, 28, 0},
      {0, false, false, kFar, 0, 1, 29, 29},
  };
  uEnemy* parasite = mWorld.makeEnemy({0, 0, 0});
  for (const auto& c : cases) {
    mEnemy->mThinkAttr = c.attr;
    // The order is put in record 2 although the filter is told no index, so it has to find an
    // order in whichever record holds it.
    mEnemy->mGoto[2].mbGoto = c.gotoOrder;
    mEnemy->mbAlert = c.alert;
    mIntel->mTargetDist = c.dist;
    mWorld.player(0)->mHoldOffTimer = c.holdOff;
    mEnemy->mSkarnType = c.skarn;
    // Type and unit are set together, so a row with type 0 also has no parasite out. Types 1 and 2
    // share one unit, which leaves the type as the only difference between the last two rows.
    mEnemy->mpSkarnUnit = c.skarn ? parasite : nullptr;
    EXPECT_EQ(mIntel->filterRequest(c.in), c.out) << "attr " << std::hex << c.attr << std::dec << " goto "
                                                  << c.gotoOrder << " alert " << c.alert << " in " << c.in;
  }
  // The request passes the filter on its way and clears the action timer.
  mEnemy->mThinkAttr = bit(24);
  mIntel->mActionTimer = 40;
  mEnemy->mRequests.clear();
  // The filter replaces a request and does not refuse it: with bit 24 the 6 arrives at the owner
  // as 0, and the call still returns true.
  EXPECT_TRUE(mIntel->requestOwnerAction(6));
  EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{0});
  EXPECT_EQ(mIntel->mActionTimer, 0.0f);
}

// Kind 16 takes a path of its own: it asks for 32, unless 33 is its current action or the number
// posted, and then it asks for 33. For kind 0, 158 becomes 1, or 9 when a goto angle waits, 2
// becomes 3, and 159 during action 12 asks for 12.
TEST_F(EmIntel10, IdleDecider) {
  const struct {
    s32 kind, current, request;
    bool gotoAng;
    s32 requested;
  } cases[] = {
      {0, 0, 0, false, 1},    {0, 0, 2, false, 3},    {0, 12, 159, false, 12}, {0, 0, 20, false, 20},
      {0, 0, 158, false, 1},  {0, 0, 158, true, 9},   {16, 0, 158, false, 32}, {16, 0, 20, false, 32},
      {16, 0, 33, false, 33}, {16, 33, 2, false, 33},
  };
  for (const auto& c : cases) {
    mEnemy->mWepType = c.kind;
    mEnemy->mActionNo = c.current;
    mEnemy->mbGotoAng = c.gotoAng;
    mIntel->mThinkReqNo = c.request;
    mEnemy->mRequests.clear();
    mIntel->decideIdle();
    EXPECT_EQ(lastRequest(), c.requested) << c.kind << " " << c.current << " " << c.request;
  }
}

// The enemy stands at the origin, so the goal's length is its distance. At 99 the order counts as
// reached: it is cleared, -1 is returned and the walk goal goes back to the target. Bit 16 changes
// that case, keeping the order, choosing 5 and moving the record to state 1. Height counts too, as
// a goal 60 straight up is still walked to.
TEST_F(EmIntel10, GotoRule) {
  const struct {
    ZeVector3 goal;
    u32 attr;
    bool combat;
    s32 chosen, walkGoal;
    bool nearBit, cleared;
  } cases[] = {
      {{0, 0, 400}, 0, false, 3, uEmIntel10::kWalkGoto, false, false},
      {{0, 60, 0}, 0, false, 3, uEmIntel10::kWalkGoto, false, false},
      {{0, 0, 200}, 0, true, 2, uEmIntel10::kWalkGoto, true, false},
      {{0, 0, 400}, 0, true, 2, uEmIntel10::kWalkGoto, false, false},
      {{0, 0, 99}, bit(16), false, 5, uEmIntel10::kWalkGoto, false, false},
      {{0, 0, 99}, 0, false, -1, uEmIntel10::kWalkTarget, false, true},
  };
  for (const auto& c : cases) {
    mEnemy->mGoto[1] = {true, 0, 0, 0, c.goal, {}};
    mEnemy->mThinkAttr = c.attr;
    // The near bit is cleared for each row, since the third row sets it and it would otherwise
    // still be seen in the fourth, where the goal at 400 must leave it off.
    mEnemy->mActReqFlags = 0;
    mIntel->mWalkGoal = -1;
    EXPECT_EQ(mIntel->applyGotoRule(c.combat), c.chosen) << c.goal.z;
    EXPECT_EQ(mIntel->mWalkGoal, c.walkGoal) << c.goal.z;
    EXPECT_EQ((mEnemy->mActReqFlags & bit(5)) != 0, c.nearBit) << c.goal.z;
    EXPECT_EQ(!mEnemy->mGoto[1].mbGoto, c.cleared) << c.goal.z;
    if (c.chosen == 5) {
      EXPECT_EQ(mEnemy->mGoto[1].mState, 1);
    }
  }
  // No order: the rule chooses nothing and leaves the walk goal.
  mEnemy->mGoto[1] = {};
  mIntel->mWalkGoal = 1;
  EXPECT_EQ(mIntel->applyGotoRule(false), -1);
  EXPECT_EQ(mIntel->mWalkGoal, 1);
  // The idle decider walks to a far goal with the searching walk.
  mEnemy->mGoto[3] = {true, 0, 0, 0, {0, 0, 800}, {}};
  mIntel->mThinkReqNo = uEmIntel10::kReqDecide;
  mEnemy->mRequests.clear();
  mIntel->decideIdle();
  EXPECT_EQ(lastRequest(), 3);
}

// When several records hold an order, the one with the higher index is the current one: with
// orders in 0 and 2 it is 2. kGotoCurrent in the calls below stands for that record.
TEST_F(EmIntel10, GotoRecordsAnswerForTheCurrentRecord) {
  EXPECT_EQ(mEnemy->getCurrentGotoIndex(), uEm10::kGotoPriDefault);
  EXPECT_FALSE(mEnemy->hasGotoOrder());
  mEnemy->mGoto[0] = {true, 0, 0, 0, {1, 0, 0}, {}};
  mEnemy->mGoto[2] = {true, 0, 0, 0, {2, 0, 0}, {0, 1.5f, 0}};
  EXPECT_EQ(mEnemy->getGotoPos(uEm10::kGotoCurrent).x, 2.0f);
  EXPECT_EQ(mEnemy->getGotoAngle(uEm10::kGotoCurrent).y, 1.5f);
  // Bit 0 tells whether the record holds an order. Record 2 with an order gives 0x101, record 4
  // without one gives 0x100, and record 0 with one gives plain 1.
  EXPECT_EQ(mEnemy->getGotoFlag(uEm10::kGotoCurrent), 0x101u);
  EXPECT_EQ(mEnemy->getGotoFlag(0), 1u);
  EXPECT_EQ(mEnemy->getGotoFlag(4), 0x100u);
  EXPECT_TRUE(mEnemy->hasGotoOrder());
  mEnemy->setGotoState(3, uEm10::kGotoCurrent);
  EXPECT_EQ(mEnemy->mGoto[2].mState, 3);
  // Once the higher record is cleared, the order in record 0 becomes the current one again, so a
  // lower order is only put aside and not lost.
  mEnemy->clearGoto(2);
  EXPECT_EQ(mEnemy->getCurrentGotoIndex(), 0);
  // Neither of these calls may take away the order in record 0, which the last check looks for.
  mEnemy->setGotoState(9, -1);
  mEnemy->clearGoto(7);
  EXPECT_TRUE(mEnemy->hasGotoOrder());
}

TEST_F(EmIntel10, StepTimersAndTheLostTarget) {
  mIntel->thinkStart();
  // Goes straight to the per-frame step, so the set-up pass neither posts a number nor makes a
  // decision first.
  mIntel->setRoutines(uEmIntel::kRoutineMain, uEmIntel10::kSubStep);
  mEnemy->mActionNo = 5;
  // Half a frame is left on both timers while a step takes off a whole one. They must stop at 0
  // and not reach -0.5, and the hold's running flag must drop with its timer.
  mIntel->mCoolTimer = 0.5f;
  mIntel->mHoldTimer = 0.5f;
  mIntel->mbHoldRunning = 1;
  // The enemy itself is a valid pawn but no player, so the step has to choose again. It takes
  // player 0, the nearest at 1000, and writes it to the intel and to the enemy.
  mIntel->mpTargetPawn = mEnemy;  // no player
  mIntel->thinkStep();
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mWorld.player(0));
  EXPECT_EQ(mEnemy->mpTarget.get(), mWorld.player(0));
  EXPECT_FLOAT_EQ(mIntel->mActionTimer, 1.0f);
  EXPECT_EQ(mIntel->mCoolTimer, 0.0f);
  EXPECT_EQ(mIntel->mHoldTimer, 0.0f);
  EXPECT_EQ(mIntel->mbHoldRunning, 0);
  EXPECT_EQ(mIntel->mbRush, 1);
  EXPECT_NEAR(mIntel->mTargetDist, 1000.0f, 1.0f);
  EXPECT_EQ(mIntel->mOwnerAction, 5);
}

TEST_F(EmIntel10, EventActionHoldsTheRulesAndItsEndForcesADecision) {
  mIntel->thinkStart();
  mIntel->setRoutines(uEmIntel::kRoutineMain, uEmIntel10::kSubStep);
  mEnemy->mActionNo = uPawn::kEventAction;
  mEnemy->mbActEnd = 1;
  mEnemy->mEventWord = 3;
  mIntel->mThinkReqNo = 17;
  // The first step uses up the event word and sets it to 0. The second step below depends on this:
  // it finds no word and so clears the hit record's flag.
  mIntel->thinkStep();
  EXPECT_TRUE(mEnemy->mActFlag & 0x40);
  EXPECT_EQ(mEnemy->mEventWord, 0u);
  EXPECT_EQ(mIntel->mOwnerAction, uPawn::kEventAction);
  // While an event action runs, the rule pass returns false and leaves the posted 17 alone, even
  // though mbActEnd is set.
  EXPECT_FALSE(mIntel->runActionRule());
  EXPECT_EQ(mIntel->mThinkReqNo, 17);
  EXPECT_TRUE(mEnemy->mRequests.empty());
  // Without an event word the latest hit record is let go.
  DmgInfo record;
  record.Flag = true;
  // The record is a local of this test and the enemy outlives it, so the pointer is taken back
  // below before the test body ends.
  mEnemy->mHit.mpDmgInfo = &record;
  mIntel->thinkStep();
  EXPECT_FALSE(record.Flag);
  mEnemy->mHit.mpDmgInfo = nullptr;
  // Back in the wait: the end is forced so that the next think decides.
  mEnemy->mActionNo = 0;
  // The flag starts at 0, so the 1 found afterwards was set by the step itself. It does so because
  // the steps before saw the event action, which makes the order of these blocks matter.
  mEnemy->mbActEnd = 0;
  mIntel->mThinkReqNo = uEmIntel10::kReqDecide;
  mIntel->thinkStep();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{1});
  // A copy the peer drives never decides.
  mEnemy->mRequests.clear();
  mIntel->mMode = uIntel::kModeElsewhere;
  mIntel->mThinkReqNo = uEmIntel10::kReqDecide;
  mIntel->thinkStep();
  EXPECT_TRUE(mEnemy->mRequests.empty());
}

// A stage script's event action holds the body, not its life: a hit lands
// without a damage reaction, a kill still brings the death; any other event
// action without an event word lets its hits go.
TEST_F(EmIntel10, AScriptsEventActionTakesTheHitWithoutItsReaction) {
  mEnemy->mHit.setup(mEnemy, 1, true);
  DmgInfo* record = mEnemy->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  // Loads the same record again for each row, since its flag may have been cleared by the step
  // before, and marks the enemy as not yet hit.
  const auto hit = [&](s32 points) {
    record->Flag = true;
    record->DmgPoint = points;
    record->setAttacker(mWorld.player(0));
    mEnemy->mIsHit = 0;
  };
  mIntel->thinkStart();
  mIntel->setRoutines(uEmIntel::kRoutineMain, uEmIntel10::kSubStep);
  const s32 lifeMax = 100;
  mEnemy->mLife = lifeMax;
  // The rows depend on their order, because life is set once before the loop. The first hit takes
  // 100 to 70, the second is let go and leaves 70, and the third takes more than is left.
  const struct {
    const char* mName;
    bool mScript;
    s32 mPoints;
    s32 mLifeAfter;
    bool mDeathRequested;
  } cases[] = {
      {"a script's action takes the hit", true, 30, 70, false},
      {"another event action lets it go", false, 30, 70, false},
      {"a script's action dies of a kill", true, 500, 0, true},
  };
  for (const auto& c : cases) {
    mEnemy->mRequests.clear();
    cEventAct* action = c.mScript ? new cFSMAct : new cEventAct;
    ASSERT_TRUE(mEnemy->setEventAction(action, nullptr));
    hit(c.mPoints);
    mIntel->thinkStep();
    // The kill takes 500 from 70, which may leave life below zero, so it is raised to 0 before the
    // comparison.
    EXPECT_EQ(std::max<s32>(mEnemy->mLife, 0), c.mLifeAfter) << c.mName;
    EXPECT_EQ(!mEnemy->mRequests.empty(), c.mDeathRequested) << c.mName;
    if (c.mDeathRequested) {
      EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying) << c.mName;
      // The death actions are numbered from 139, and which of them is requested doesn't matter
      // here.
      EXPECT_GE(mEnemy->mRequests.back(), 139) << c.mName << ": a death action";
    } else {
      EXPECT_EQ(mIntel->mOwnerAction, uPawn::kEventAction) << c.mName;
    }
    if (!c.mScript) {
      EXPECT_FALSE(record->Flag) << c.mName;
    }
  }
}

// One row per rule: the action, the weapon kind, whether the action has
// ended, the target's distance, and what the rule answers, posts and cools.
TEST_F(EmIntel10, ActionRules) {
  // The two marks are values that no row expects a rule to write. Finding them afterwards means
  // that the rule left the field alone, which for the cool timer differs from a rule that sets it
  // to 0, as actions 58 and 97 do.
  constexpr s32 kKeep = -7;  // the posted number stays
  constexpr f32 kNoCool = -1;
  // The distance limits are inclusive: action 18 of kind 7 goes on to 88 at 350 but posts 158 at
  // 351. Action 94 of kind 9 goes on to 95 before its end at 250, waits at 251, and once ended
  // goes on even from 900. The weapon kind also picks the cool time: action 84 cools 360 for kind
  // 16 and 30 for kind 1.
  const struct {
    s32 action, kind;
    bool end;
    f32 dist;
    bool result;
    s32 posted;
    f32 cool;
  } cases[] = {
      {0, 0, false, 500, false, kKeep, kNoCool},  {0, 0, true, 500, true, 158, kNoCool},
      {1, 0, true, 500, true, 158, kNoCool},      {9, 0, true, 500, true, 158, kNoCool},
      {11, 0, false, 500, false, kKeep, kNoCool}, {12, 0, true, 500, true, 158, kNoCool},
      {14, 0, false, 500, false, kKeep, kNoCool}, {17, 0, true, 500, true, 158, kNoCool},
      {17, 0, false, 500, false, kKeep, kNoCool}, {20, 0, true, 500, true, 158, kNoCool},
      {42, 0, true, 500, true, 158, kNoCool},     {153, 0, true, 500, true, 158, kNoCool},
      {18, 7, true, 100, true, 88, kNoCool},      {18, 7, true, 350, true, 88, kNoCool},
      {18, 7, true, 351, true, 158, kNoCool},     {18, 0, true, 200, true, 158, kNoCool},
      {32, 16, true, 500, true, 33, kNoCool},     {41, 6, true, 500, true, 158, 60},
      {41, 0, true, 500, true, 158, kNoCool},     {21, 0, true, 500, true, 158, 30},
      {43, 0, true, 500, true, 158, 30},          {56, 0, true, 500, true, 158, 30},
      {89, 0, true, 500, true, 158, 30},          {98, 0, true, 500, true, 158, 30},
      {58, 4, true, 500, true, 158, 0},           {97, 0, true, 500, true, 158, 0},
      {84, 16, true, 500, true, 158, 360},        {85, 16, true, 500, true, 158, 30},
      {84, 1, true, 500, true, 158, 30},          {87, 7, true, 500, true, 158, 50},
      {88, 7, true, 500, true, 158, 50},          {100, 0, true, 500, true, 158, 50},
      {102, 0, true, 500, true, 158, 50},         {105, 0, true, 500, true, 158, 50},
      {99, 0, true, 500, true, 158, 10},          {94, 9, false, 250, true, 95, kNoCool},
      {94, 9, false, 251, false, kKeep, kNoCool}, {94, 9, true, 900, true, 95, kNoCool},
      {106, 4, true, 500, true, 58, kNoCool},     {107, 11, true, 500, true, 63, kNoCool},
      {106, 0, true, 500, true, 158, kNoCool},    {106, 0, false, 500, false, kKeep, kNoCool},
      {86, 6, true, 500, true, 158, kNoCool},     {151, 0, true, 500, true, 158, 30},
      {115, 0, true, 500, true, 158, kNoCool},    {15, 0, false, 500, false, kKeep, kNoCool},
  };
  for (const auto& c : cases) {
    // The start comes first because it clears the cool timer; the marks must be written after it
    // or they would be lost.
    mIntel->thinkStart();
    mEnemy->mThinkAttr = bit(13);
    mEnemy->mWepType = c.kind;
    // The owner is put in the same action the rule is called for, so a rule that looks at the
    // owner finds it in agreement.
    mEnemy->mActionNo = c.action;
    mEnemy->mbActEnd = c.end;
    mIntel->mTargetDist = c.dist;
    mIntel->mThinkReqNo = kKeep;
    mIntel->mCoolTimer = kNoCool;
    EXPECT_EQ(mIntel->runRuleOf(c.action), c.result) << "action " << c.action << " kind " << c.kind;
    EXPECT_EQ(mIntel->mThinkReqNo, c.posted) << "action " << c.action << " kind " << c.kind;
    EXPECT_EQ(mIntel->mCoolTimer, c.cool) << "action " << c.action << " kind " << c.kind;
    // The rules that cool for 30 also take bit 13 from the owner. For the other cool times the bit
    // is not checked.
    if (c.cool == 30) {
      EXPECT_FALSE(mEnemy->mThinkAttr & bit(13)) << c.action;
    }
  }
}

// With empty hands, an original kind of 6 and 2 weapons left, the rule posts 0 and cools for 60.
// With none left it falls back to the plain end of an attack, 158 and 30.
TEST_F(EmIntel10, ThrowRefillsABareHandedThrower) {
  mEnemy->mWepType = 0;
  mEnemy->mWepTypeOrg = 6;
  mEnemy->mWepNum = 2;
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->runRuleOf(84));
  EXPECT_EQ(mIntel->mThinkReqNo, 0);
  EXPECT_EQ(mIntel->mCoolTimer, 60.0f);
  mEnemy->mWepNum = 0;
  EXPECT_TRUE(mIntel->runRuleOf(85));
  EXPECT_EQ(mIntel->mThinkReqNo, 158);
  EXPECT_EQ(mIntel->mCoolTimer, 30.0f);
}

// The cool time is low plus 0, 1 or 2 steps. Level 0 gives 135, 180 or 225 and level 8 gives 60,
// 90 or 120. Level 14 lies above the difficulty's limit of 10 and cools like level 8, while stage
// 200 raises level 8's lowest time from 60 to 90.
TEST_F(EmIntel10, BowCoolsByTheTargetsLevel) {
  sInfoMan::env().mpGameSys->mActiveMask = 0xf;
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;  // levels up to 10
  auto game = std::make_unique<aGame>();
  game->initRankPoints();
  const struct {
    s32 level, stage;
    f32 low, step;
  } cases[] = {{8, 0, 60, 30}, {8, 200, 90, 30}, {0, 0, 135, 45}, {5, 0, 105, 30}, {14, 0, 60, 30}};
  for (const auto& c : cases) {
    game->setPlayerLevel(0, c.level);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = c.stage;
    bool seen[3] = {};
    // All three times must turn up in the draws. If they are equally likely, 60 draws miss one of
    // them less than once in a billion runs.
    for (s32 n = 0; n < 60; ++n) {
      mEnemy->mbActEnd = 1;
      mIntel->mThinkReqNo = 158;
      ASSERT_TRUE(mIntel->runRuleOf(57));
      EXPECT_EQ(mIntel->mThinkReqNo, 0);
      // Turns the timer back into its step: at level 5, 165 gives (165 - 105) / 30 = 2. The values
      // are small whole numbers, so the exact float comparison holds, and a time between two
      // steps, such as 120, gives 0.5 and fails.
      const f32 i = (mIntel->mCoolTimer - c.low) / c.step;
      ASSERT_TRUE(i == 0 || i == 1 || i == 2) << c.level << " " << mIntel->mCoolTimer;
      seen[s32(i)] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << c.level;
  }
  // The live game info belongs to a singleton and not to this fixture, so the stage is put back
  // for whatever runs next.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
}

// For an even chance, 200 tries give about 100 stabs with a standard deviation near 7. The limits
// of 70 and 130 lie about four deviations away, wide enough for chance but not for a rule that
// clearly favours one side.
TEST_F(EmIntel10, ShieldTackleStabsHalfTheTime) {
  mEnemy->mWepType = 8;
  s32 stabs = 0;
  for (s32 n = 0; n < 200; ++n) {
    mEnemy->mbActEnd = 1;
    ASSERT_TRUE(mIntel->runRuleOf(91));
    if (mIntel->mThinkReqNo == 92)
      ++stabs;
    else
      EXPECT_EQ(mIntel->mCoolTimer, 30.0f);
  }
  EXPECT_GT(stabs, 70);
  EXPECT_LT(stabs, 130);
}

// The rules of 139 to 150 return false even at their end. They move the intel to the dying routine
// themselves and don't post a next action, so the result alone doesn't tell whether the body is
// done.
TEST_F(EmIntel10, DeathEndMovesToTheDyingRoutine) {
  for (s32 action = 139; action <= 150; ++action) {
    mIntel->thinkStart();
    mEnemy->mActionNo = action;
    mEnemy->mbActEnd = 0;
    EXPECT_FALSE(mIntel->runRuleOf(action));
    EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineMain);
    mEnemy->mbActEnd = 1;
    EXPECT_FALSE(mIntel->runRuleOf(action)) << action;
    EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying) << action;
    EXPECT_EQ(mIntel->getSubRoutine(), 0);
  }
  // Routine 2 requests nothing afterwards.
  mEnemy->mRequests.clear();
  // With 158 posted and the owner in the wait, the main routine would decide and make a request.
  // The empty journal shows that the dying routine doesn't get there.
  mIntel->mThinkReqNo = 158;
  mEnemy->mActionNo = 0;
  mIntel->move();
  EXPECT_TRUE(mEnemy->mRequests.empty());
}

TEST_F(EmIntel10, AnOwnerKilledByItsRuleIsRecordedForAll) {
  sInfoMan::env().mpGameSys->mActiveMask = 0xf;
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  auto game = std::make_unique<aGame>();
  game->initRankPoints();
  mIntel->thinkStart();
  mEnemy->mActionNo = 17;
  mEnemy->mbActEnd = 1;
  mEnemy->mLife = 0;
  // The count is compared with its value before the rule, so kills already recorded in the world
  // don't matter. The active mask 0xf above makes all four players take part, which gives the 4.
  const s32 kills = mWorld.getKillCount();
  EXPECT_FALSE(mIntel->runActionRule());
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  EXPECT_TRUE(mEnemy->mbDeadFlag & uEmIntel::kStatusDead);
  EXPECT_EQ(mWorld.getKillCount(), kills + 4) << "one for each of the four players";
  // A rule that reports 0 kills nobody.
  mIntel->thinkStart();
  mEnemy->mbDeadFlag = 0;
  // Life is still 0 here. The only thing that saves the owner is that action 17 has not ended, so
  // its rule returns false and the check for death is not reached.
  mEnemy->mbActEnd = 0;
  EXPECT_FALSE(mIntel->runActionRule());
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineMain);
  EXPECT_EQ(mEnemy->mbDeadFlag, 0);
}

// The catches and the bomb dash hold a target they touched: face to face the
// neck hang (not for a one-handed enemy's plain catch), else the back hold
// unless the target carries the guard item.
TEST_F(EmIntel10, GrabsHoldATouchedTarget) {
  const f32 kBehind = 0.0f, kFacing = 3.14159265f;
  const struct {
    s32 action, kind;
    f32 targetYaw;
    bool touched, guardItem;
    s32 requested;
  } cases[] = {
      {151, 0, kFacing, true, false, 153}, {152, 1, kFacing, true, false, 153},
      {151, 1, kFacing, true, false, 155}, {151, 1, kFacing, true, true, -100},
      {151, 0, kFacing, true, true, 153},  {151, 0, kBehind, true, false, 155},
      {152, 0, kBehind, true, true, -100}, {151, 0, kBehind, false, false, -100},
      {86, 6, kBehind, true, false, 155},  {86, 6, kBehind, true, true, -100},
      {86, 6, kFacing, true, false, -100},
  };
  uPlayer* target = mWorld.player(0);
  cItem& guard = target->mItemManager.mItem[0];
  for (const auto& c : cases) {
    // A hold in one row may leave a claim on the target, so it is cleared before the next row, or
    // that row could be refused for the wrong reason.
    target->mClaim = 0;
    placeAt(target, {0, 0, 100}, c.targetYaw);
    placeAt(mEnemy, {0, 0, 0});
    target->mLife = 100;
    // The item's id stays the same and Alive decides whether the target carries it.
    guard.Id = 277;
    guard.Alive = c.guardItem;
    mIntel->mTargetDist = 100;
    mEnemy->mWepType = c.kind;
    mEnemy->mbActEnd = 0;
    mEnemy->mHit.mpVictim = c.touched ? target : nullptr;
    mEnemy->mRequests.clear();
    // The rule returns false even when a hold begins, because the hold is requested from the owner
    // at once and not posted for the next decision.
    EXPECT_FALSE(mIntel->runRuleOf(c.action));
    EXPECT_EQ(lastRequest(), c.requested)
        << c.action << " kind " << c.kind << " yaw " << c.targetYaw << " item " << c.guardItem;
  }
  guard.Alive = false;
  mEnemy->mHit.mpVictim = nullptr;
}

}  // namespace emintel10test

namespace emintel10test {

// The grab follow-ups of the spear's and the parasite's starts go on unless a
// door within reach stands ahead of the enemy and beyond it as the target
// sees it.
TEST_F(EmIntel10, GrabFollowUpsPassTheDoorTest) {
  uPlayer* target = mWorld.player(0);
  em10test::JournalWeapon* spear = arm(mEnemy);
  const struct {
    f32 targetZ;
    bool door;
    f32 doorZ;
    s32 action, requested;
  } cases[] = {
      {100, false, 0, 88, 87},  {-100, true, 150, 88, -100},  {-100, true, -180, 88, 87},
      {100, true, 150, 88, 87}, {-100, true, 150, 101, -100}, {100, false, 0, 102, 100},
  };
  uObjModel* door = nullptr;
  for (const auto& c : cases) {
    // The door is made at the first row that needs one and then reused. The first row runs with no
    // door in the world, and the last with the door moved 5000 away, out of reach.
    if (c.door && !door) {
      door = mWorld.makeObject({0, 100, c.doorZ}, 20);
      ASSERT_NE(door, nullptr);
      door->setState(cUnit::kStateActive);
    }
    if (door) {
      placeAt(door, {0, 0, c.door ? c.doorZ : 5000});
      // The object manager runs after the door has moved and before the rule looks for it, so the
      // rule is tested against the new position.
      sObjModel::get()->move();
    }
    target->mClaim = 0;
    target->mLife = 100;
    placeAt(target, {0, 0, c.targetZ});
    mEnemy->mHit.mpVictim = target;
    spear->mHit.mpVictim = target;
    mEnemy->mbActEnd = 0;
    mEnemy->mRequests.clear();
    EXPECT_FALSE(mIntel->runRuleOf(c.action));
    EXPECT_EQ(lastRequest(), c.requested) << c.action << " target " << c.targetZ << " door " << c.doorZ;
  }
  // The spear's hold needs its own weapon to have struck the target.
  target->mClaim = 0;
  placeAt(target, {0, 0, 100});
  // The enemy's own victim is still the target from the last row. The missing request therefore
  // comes from the spear's empty hit alone.
  spear->mHit.mpVictim = nullptr;
  mEnemy->mRequests.clear();
  mIntel->runRuleOf(88);
  EXPECT_TRUE(mEnemy->mRequests.empty());
  mEnemy->mHit.mpVictim = nullptr;
}

}  // namespace emintel10test

namespace emintel10test {

// In combat the neck looks at the target when it is near or in sight, tested
// once every 60 frames on the frame the creation counter picks; idle it
// follows the motion.
TEST_F(EmIntel10, NeckFollowsTheSightTest) {
  // The wall crosses the line to a target at x 1000 and leaves the way straight ahead open, so the
  // rows choose sight or no sight by the target's place alone.
  mWorld.addWallX(500, -100, 100, 400);
  mEnemy->mpNeck = new cNeck;
  cNeck* neck = mEnemy->mpNeck;
  mEnemy->mCreateCounter = 7;
  const struct {
    ZeVector3 target;
    u32 mode, frame;
    s32 before, after;
  } cases[] = {
      {{1000, 0, 0}, uEmIntel10::kThinkCombat, 67, cNeck::kLook, cNeck::kRestEyes},
      {{1000, 0, 0}, uEmIntel10::kThinkCombat, 68, cNeck::kLook, cNeck::kLook},
      {{0, 0, 1000}, uEmIntel10::kThinkCombat, 127, cNeck::kRestEyes, cNeck::kLook},
      {{150, 0, 0}, uEmIntel10::kThinkCombat, 7, cNeck::kRestEyes, cNeck::kLook},
      {{1000, 0, 0}, uEmIntel10::kThinkIdle, 67, cNeck::kLook, cNeck::kFollowMotion},
  };
  uPlayer* target = mWorld.player(0);
  for (const auto& c : cases) {
    mIntel->thinkStart();
    // Written after thinkStart, which sets the mode from the alert flag and would undo it.
    mIntel->mThinkMode = c.mode;
    mIntel->mpTargetPawn = target;
    placeAt(target, c.target);
    neck->setActionType(c.before);
    mEnemy->mFrameCount = c.frame;
    mEnemy->mActionNo = 5;
    mIntel->thinkStep();
    EXPECT_EQ(neck->getActionType(), c.after) << c.target.x << " frame " << c.frame;
    // The look position follows the target in each row, even off the test frame, when idle or with
    // the view blocked; only the neck's action type depends on sight.
    EXPECT_EQ(neck->TARGET_WORLD_POS.x, c.target.x);
  }
}

}  // namespace emintel10test

namespace emintel10test {

// Rule 0 of a gatling gunner: in its gun pose the gate is skipped, the wait
// only ends; otherwise the gun-butt rule comes first and a blow decides. The
// walks try it too (2 and 6 only).
TEST_F(EmIntel10, GatlingGunnerTriesTheBlowOutsideItsPose) {
  // A second intel for the same enemy, called directly and not attached to it. The fixture knows
  // nothing of it, so the test releases it at the end.
  auto* intel = uIntel::create<BlowIntel>(mEnemy);
  ASSERT_NE(intel, nullptr);
  intel->thinkStart();
  mEnemy->mWepType = 15;
  const struct {
    s32 action;
    u32 motion;
    bool blow, end;
    s32 tries;
    bool result;
  } cases[] = {
      {0, 0x246, true, false, 0, false},  {0, 0x246, true, true, 0, true},   {0, 0x247, true, false, 1, true},
      {0, 0x247, false, false, 1, false}, {1, 0x247, true, false, 0, false}, {2, 0x247, true, false, 1, true},
      {6, 0x247, true, false, 1, true},   {3, 0x247, true, false, 0, false},
  };
  for (const auto& c : cases) {
    intel->mBlowTries = 0;
    intel->mbBlow = c.blow;
    mEnemy->mMotion[0].mMotionNo = u16(c.motion);
    mEnemy->mbActEnd = c.end;
    EXPECT_EQ(intel->runRuleOf(c.action), c.result) << c.action << " " << std::hex << c.motion;
    EXPECT_EQ(intel->mBlowTries, c.tries) << c.action << " " << std::hex << c.motion;
  }
  intel->release();
}

}  // namespace emintel10test
