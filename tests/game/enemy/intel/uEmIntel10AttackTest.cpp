// The common enemy intel's attack choice: ranges, timers, the gate of the
// current action, the line of fire, the choices by weapon kind and distance,
// the attack token of the gate and the end rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {

// The tests call chooseAttack directly, without the intel's own update, so whatever that choice
// reads (mode, timers, owner action, distance) has to be written by the helpers here. They act on
// the fixture's mIntel; a test that attaches a second intel must set that one up itself.
class Intel10Attack : public Intel10Test {
protected:
  void SetUp() override {
    // Has to come first: the world, enemy and intel used below are set up by the base fixture.
    Intel10Test::SetUp();
    mTarget = mWorld.player(0);
    mIntel->setTarget(mTarget);
    ready();
  }
  // Ready to attack: combat think, past the start wait, cool, standing.
  void ready() {
    mIntel->mThinkMode = uEmIntel10::kThinkCombat;
    // The lowest whole value past the start wait, which still refuses at 20.
    mIntel->mActionTimer = 21.0f;
    mIntel->mCoolTimer = 0.0f;
    mIntel->mOwnerAction = 12;  // a side step: its gate lets every choice through
    mIntel->mThinkReqNo = -1;
  }
  // The target at distance d straight ahead of the enemy, facing it or away.
  void at(f32 d, bool facing = true, f32 x = 0.0f) {
    place(mTarget, mEnemy->mPos + ZeVector3(x, 0, d));
    mTarget->setAngleY(facing ? cSub::kPi : 0.0f);
    // The choice reads the stored distance, not the positions, so both must agree. A sideways
    // offset counts: d 150 with x 200 gives 250.
    mIntel->mTargetDist = std::sqrt(d * d + x * x);
  }
  // What one choice posts: -1 for none.
  s32 choose() {
    // Cleared first, so that a post left from an earlier choice can't pass for a new one. The
    // check below then holds the return value to the post in each test that uses this helper.
    mIntel->mThinkReqNo = -1;
    const bool posted = mIntel->chooseAttack();
    EXPECT_EQ(posted, mIntel->mThinkReqNo != -1);
    return mIntel->mThinkReqNo;
  }
  std::vector<s32> chooseMany(s32 n) {
    std::vector<s32> out;
    for (s32 i = 0; i < n; ++i) {
      // A choice may start the cool-down, which would hold back the rest of the series; putting
      // the old value back keeps the draws independent of each other.
      const f32 cool = mIntel->mCoolTimer;
      out.push_back(choose());
      mIntel->mCoolTimer = cool;
    }
    return out;
  }
  // Tells only that nothing else was posted. It doesn't ask that each allowed number occurs, so
  // tests that need this add count.
  static bool only(const std::vector<s32>& v, std::initializer_list<s32> allowed) {
    return std::all_of(v.begin(), v.end(), [&](s32 n) { return std::find(allowed.begin(), allowed.end(), n) != allowed.end(); });
  }
  static s32 count(const std::vector<s32>& v, s32 n) { return s32(std::count(v.begin(), v.end(), n)); }
  uPlayer* mTarget = nullptr;
};

TEST_F(Intel10Attack, RangesByKindAndTheirOverrides) {
  // One row per weapon kind: first the reach asked for with false, then the nearer one asked for
  // with true. Some kinds have the same value twice.
  const f32 table[18][2] = {{540, 100},  {950, 100},  {800, 100},  {1600, 1600}, {9000, 1000}, {550, 300},
                            {1400, 1400}, {800, 200},  {450, 200},  {650, 230},   {470, 210},   {5000, 2000},
                            {4000, 4000}, {380, 200},  {850, 100},  {1800, 150},  {14000, 3000}, {4000, 4000}};
  for (s32 k = 0; k < 18; ++k) {
    mEnemy->mWepType = k;
    EXPECT_EQ(mIntel->getAttackRange(false), table[k][0]) << k;
    EXPECT_EQ(mIntel->getAttackRange(true), table[k][1]) << k;
  }
  mEnemy->mWepType = 99;
  EXPECT_EQ(mIntel->getAttackRange(false), 540.0f) << "a kind outside the table reads bare hands";
  // Kinds 3, 4 and 6 in a kept area, or riding.
  mEnemy->mWepType = 4;
  mEnemy->mAreaKeepType = 1;
  // The override replaces the row whichever way it differs: kind 4's near value rises from 1000 to
  // 5000 here, and its far value falls from 9000 to 4000 for a rider below.
  EXPECT_EQ(mIntel->getAttackRange(true), 5000.0f);
  mEnemy->mAreaKeepType = 0;
  mEnemy->mThinkAttr = 1u << 24;
  EXPECT_EQ(mIntel->getAttackRange(false), 4000.0f);
  mEnemy->mThinkAttr = 0;
  // Bare hands with a fuse weapon still to take count as kind 6.
  mEnemy->mWepType = 0;
  mEnemy->mWepTypeOrg = 6;
  mEnemy->mWepNum = 2;
  // This is row 6's value; bare hands alone would give 540.
  EXPECT_EQ(mIntel->getAttackRange(false), 1400.0f);
  // The stun rod with its grenade reaches far, its near value stays.
  mEnemy->mWepType = 14;
  mEnemy->mSubBomb = 1;
  EXPECT_EQ(mIntel->getAttackRange(false), 2500.0f);
  EXPECT_EQ(mIntel->getAttackRange(true), 100.0f);
  mEnemy->mAreaKeepType = 1;
  // The kept area wins over the grenade's 2500.
  EXPECT_EQ(mIntel->getAttackRange(false), 5000.0f);
  // A parasite fights at its own reach.
  mEnemy->mpSkarnUnit = makeEnemy({0, 0, -100});
  mEnemy->mSkarnType = 1;
  // The stun rod, its grenade and the kept area are all still set, so the parasite's reach comes
  // before the weapon rules.
  EXPECT_EQ(mIntel->getAttackRange(false), 250.0f);
  mEnemy->mSkarnType = 2;
  EXPECT_EQ(mIntel->getAttackRange(false), 420.0f);
  EXPECT_EQ(mIntel->getAttackRange(true), 150.0f);
  // The fat enemy's bare hands.
  uEm10* fat = makeKind(&uEm13::DTI);
  fat->mWepType = 0;
  // An attached intel reads its own owner: for the same kind 0 the common enemy gets 540.
  EXPECT_EQ(attach(fat)->getAttackRange(false), 400.0f);
}

TEST_F(Intel10Attack, TimersHoldTheChoiceSaveTheExemptions) {
  mEnemy->mWepType = 8;  // the shield tackles at 200
  at(200);
  setLevel(0, 9);
  EXPECT_EQ(choose(), 91);
  mIntel->mActionTimer = 20.0f;
  EXPECT_EQ(choose(), -1) << "the first 20 frames";
  mIntel->mActionTimer = 21.0f;
  mIntel->mCoolTimer = 5.0f;
  EXPECT_EQ(choose(), 91) << "level 9: kind 8 ignores the cool-down";
  setLevel(0, 8);
  // One level lower the exemption is gone and the cool-down holds.
  EXPECT_EQ(choose(), -1);
  mEnemy->mThinkAttr = 1u << 13;
  // The action timer is at 0 too, so this shows the start wait being skipped as well as the
  // cool-down.
  mIntel->mActionTimer = 0.0f;
  EXPECT_EQ(choose(), 91) << "bit 13 skips both timers";
  mEnemy->mThinkAttr = 0;
  // Past the start wait again, so that the next case depends on the cool-down alone.
  mIntel->mActionTimer = 21.0f;
  // Bare hands without weapons to take ignore the cool-down.
  mEnemy->mWepType = 0;
  mEnemy->mWepNum = 0;
  EXPECT_NE(choose(), -1);
  // Idle, without a target, or on a quiet goto: nothing.
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  EXPECT_EQ(choose(), -1);
  mIntel->mThinkMode = uEmIntel10::kThinkCombat;
  mEnemy->mGoto[1].mbGoto = true;
  mEnemy->mThinkAttr = 1u << 15;
  EXPECT_EQ(choose(), -1);
  // Each obstacle is taken away before the next is set, so that each refusal has a single cause.
  mEnemy->mThinkAttr = 0;
  mEnemy->mGoto[1].mbGoto = false;
  mTarget->mHoldOffTimer = 0.5f;
  EXPECT_EQ(choose(), -1) << "a protected player";
  mTarget->mHoldOffTimer = 0.0f;
  mIntel->setTarget(nullptr);
  EXPECT_EQ(choose(), -1);
}

TEST_F(Intel10Attack, GateOfTheCurrentAction) {
  mEnemy->mWepType = 8;  // reach 450
  struct Case {
    const char* mName;
    s32 mAction;
    f32 mDist;
    s32 mLevel;
    s32 mGoesOn;  // choices in 300 that go on: 0 none, 300 all, else about that many
    s32 mDecide;  // choices that post 158 instead
  };
  // The distances are set against the reach of 450: 440 is inside and 460 outside, and a runner
  // gives up past 450 + 300 = 750. For backing off, 450 + 50 = 500 already counts as beyond. The
  // level decides how often the gate opens, from a fixed share of the tries up to all of them.
  const Case cases[] = {
      {"wait, within reach, level 7", 0, 200, 7, 300, 0},
      {"wait beyond reach", 0, 460, 7, 0, 0},
      {"wait at level 6: one in three", 0, 200, 6, 100, 0},
      {"walk within 160", 2, 150, 0, 300, 0},
      {"walk below reach", 4, 440, 0, 300, 0},
      {"walk beyond reach", 3, 460, 0, 0, 0},
      {"run beyond reach + 300", 6, 760, 9, 0, 0},
      {"run at level 7", 6, 200, 7, 300, 0},
      {"run at level 6: one in ten decides anew", 6, 200, 6, 0, 30},
      {"back off beyond reach + 50", 7, 500, 9, 0, 300},
      {"back off near reach, level 8", 7, 400, 8, 30, 0},
      {"back off near reach, level 9", 7, 400, 9, 300, 0},
      {"back off close", 7, 200, 0, 300, 0},
      {"turn toward a target ahead", 8, 200, 0, 300, 0},
      {"strafe at level 8: one in four", 11, 200, 8, 75, 0},
      {"strafe beyond reach", 10, 460, 10, 0, 0},
      {"any other action", 12, 200, 0, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    setLevel(0, c.mLevel);
    at(c.mDist);
    s32 goesOn = 0, decide = 0;
    for (s32 i = 0; i < 300; ++i) {
      // Both are written again for each try: a cool-down left over from the last one would close
      // the choice before the gate is asked.
      mIntel->mOwnerAction = c.mAction;
      mIntel->mCoolTimer = 0.0f;
      // Past the gate the shield either attacks or cools down.
      const s32 n = choose();
      if (n == 158) ++decide;
      else if (n != -1 || mIntel->mCoolTimer > 0.0f) ++goesOn;
    }
    // Cases without chance must match exactly. For one in three, 300 tries scatter by about 8
    // around 100, so 25 is some three times the usual spread; for one in ten it is about 5 around
    // 30, hence the 15 below.
    const s32 slack = c.mGoesOn == 0 || c.mGoesOn == 300 ? 0 : 25;
    EXPECT_NEAR(goesOn, c.mGoesOn, slack);
    EXPECT_NEAR(decide, c.mDecide, c.mDecide == 0 || c.mDecide == 300 ? 0 : 15);
  }
}

TEST_F(Intel10Attack, ChoicesByKindAndDistance) {
  struct Case {
    const char* mName;
    s32 mKind;
    f32 mDist;
    bool mFacing;  // the target faces the enemy
    s32 mLevel;
    std::initializer_list<s32> mPosts;  // every choice is one of these (-1 none)
  };
  // Neighbouring rows close in on a limit: the shield tackles at 260 but posts nothing at 280, and
  // shield with rod changes from 92 to 91 between 230 and 231. Other pairs change only the facing
  // or the level, as with one hand at 600, where level 0 posts nothing and level 10 sometimes
  // dashes.
  const Case cases[] = {
      {"one hand close, face to face", 1, 150, true, 0, {48}},
      {"one hand close behind a target facing away", 1, 150, false, 0, {151}},
      {"one hand at 250: walk up", 1, 250, true, 0, {2}},
      {"one hand at 200: between the bands", 1, 200, true, 0, {-1}},
      {"one hand, level 5, 700: the dash row first", 1, 700, true, 5, {49, -1}},
      {"one hand, level 0, 600: nothing", 1, 600, true, 0, {-1}},
      {"one hand, level 10, 600: dash", 1, 600, true, 10, {49, -1}},
      {"one hand, 900: the throw", 1, 900, true, 5, {84, -1}},
      {"one hand, 900, facing away: run round", 1, 900, false, 5, {6}},
      {"two hands at 240", 2, 240, true, 0, {54}},
      {"two hands at 280: nothing", 2, 280, true, 0, {-1}},
      {"bowgun faced", 3, 1000, true, 0, {56}},
      {"bowgun from behind, far: run", 3, 1000, false, 0, {6}},
      {"bowgun from behind, near: mostly decide", 3, 500, false, 0, {158, 2}},
      {"bow from behind, near: walk", 4, 500, false, 0, {2}},
      {"chain kick", 5, 150, true, 0, {44}},
      {"chain at 240", 5, 240, true, 0, {52, -1}},
      {"chain long", 5, 500, true, 0, {53, -1}},
      {"shield tackle", 8, 260, true, 0, {91}},
      {"shield at 280: end rule", 8, 280, true, 0, {-1}},
      {"shield spear", 8, 400, true, 0, {92, -1}},
      {"torch fire", 9, 300, true, 0, {93, 95}},
      {"torch dash", 9, 600, true, 0, {94, 158}},
      {"shield and rod at 230", 13, 230, true, 0, {92}},
      {"shield and rod at 231", 13, 231, true, 0, {91}},
      {"stun rod close", 14, 150, true, 0, {50}},
      {"machine gun aims", 11, 1000, true, 0, {64}},
      {"machine gun blow", 11, 150, true, 0, {79}},
      {"spear at 100 face to face", 7, 100, true, 0, {48}},
      {"spear at 300 face to face", 7, 300, true, 0, {88, 89}},
      {"spear at 450: end rule", 7, 450, true, 0, {-1}},
      {"bare hands close", 0, 150, false, 0, {151}},
      {"bare hands dash catch", 0, 400, true, 10, {152, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mEnemy->mWepType = c.mKind;
    setLevel(0, c.mLevel);
    at(c.mDist, c.mFacing);
    const std::vector<s32> posted = chooseMany(200);
    EXPECT_TRUE(only(posted, c.mPosts));
    // The other half of the test: each listed result, including -1 for no post, must turn up at
    // least once in the 200 choices, so a branch that has become unreachable fails too.
    for (s32 n : c.mPosts) EXPECT_GT(count(posted, n), 0) << "never " << n;
  }
}

TEST_F(Intel10Attack, RunningTargetAndFatHands) {
  mEnemy->mWepType = 1;
  at(250);
  mTarget->mActionNo = 5;  // the player runs
  // At 250 the same weapon only walks up to a standing target; the run widens the distance at
  // which it strikes.
  EXPECT_EQ(choose(), 48);
  mEnemy->mWepType = 2;
  at(300);
  EXPECT_EQ(choose(), 54);
  mTarget->mActionNo = 0;
  // With the same weapon and distance, stopping the player is enough to lose the strike.
  EXPECT_EQ(choose(), -1);

  uEm10* fat = makeKind(&uEm13::DTI);
  uEmIntel10* intel = attach(fat);
  intel->setTarget(mTarget);
  // ready() prepares the fixture's own intel, so this one gets its timer and action by hand.
  intel->mActionTimer = 21.0f;
  intel->mOwnerAction = 12;
  const struct {
    // Two separate attacks with a gap between them: up to 130, and again from 300.
    f32 mDist;
    s32 mPost;
  } cases[] = {{130, 46}, {131, -1}, {299, -1}, {300, 47}};
  for (const auto& c : cases) {
    at(c.mDist);
    // at() stores the distance in mIntel only, while the choice below is made by the other intel.
    intel->mTargetDist = c.mDist;
    intel->mThinkReqNo = -1;
    intel->chooseAttack();
    EXPECT_EQ(intel->mThinkReqNo, c.mPost) << c.mDist;
  }
}

TEST_F(Intel10Attack, HelmetedBareHandsPunchKickOrCatch) {
  auto* helmeted = static_cast<uEm12*>(makeKind(&uEm12::DTI));
  uEmIntel10* intel = attach(helmeted);
  intel->setTarget(mTarget);
  intel->mActionTimer = 21.0f;
  intel->mOwnerAction = 12;
  auto pick = [&](f32 d, bool facing) {
    at(d, facing);
    intel->mTargetDist = d;
    std::vector<s32> posted;
    for (s32 i = 0; i < 60; ++i) {
      intel->mThinkReqNo = -1;
      // Emptied for each try, because a choice that posts nothing may start the cool-down.
      intel->mCoolTimer = 0.0f;
      intel->chooseAttack();
      posted.push_back(intel->mThinkReqNo);
    }
    return posted;
  };
  EXPECT_TRUE(only(pick(150, true), {45, 151}));
  // The player's angle still points at the enemy, so it is this state that counts as turned away,
  // not the yaw.
  mTarget->mStateA = uPlayer::kStateAFacesAway;
  EXPECT_TRUE(only(pick(90, true), {43})) << "a player turned away: a kick up close";
  EXPECT_TRUE(only(pick(150, true), {-1})) << "beyond 100: end rule";
  mTarget->mStateA = 0;
  // Any unit will do as the helmet; while the slot is filled, the catch 151 drops out and 45 is
  // left.
  helmeted->mpHeadGear[0] = makeEnemy({0, 0, -100});
  EXPECT_TRUE(only(pick(150, true), {45})) << "the helmet on: the head punch";
}

TEST_F(Intel10Attack, BlockedLineDecidesAnewStandingAndKeepsWalking) {
  mEnemy->mWepType = 2;
  at(600);  // beyond the ledge
  ledge(0, 500, 0x100);
  mIntel->mOwnerAction = 0;
  // A standing enemy passes the gate for certain from level 7 on, so the answer depends on the
  // blocked line alone.
  setLevel(0, 9);
  EXPECT_EQ(choose(), 158);
  // While walking, running or turning, the blocked line gives no post at all, so the movement goes
  // on; the cleared flag shows that the line was tested.
  for (s32 action : {2, 3, 4, 5, 6, 8, 9}) {
    mIntel->mOwnerAction = action;
    EXPECT_EQ(choose(), -1) << action;
    EXPECT_EQ(mIntel->mbLineClear, 0);
  }
}

TEST_F(Intel10Attack, GunInStanceTwoOrArmyWaitNeverShoots) {
  mEnemy->mWepType = 11;
  at(1000);
  mIntel->mGunStance = 2;
  EXPECT_EQ(count(chooseMany(50), 64), 0);
  // A stance that may shoot, so the next count of zero is due to the army flag alone.
  mIntel->mGunStance = 1;
  sEnemy::get()->mArmyWaitFlag = true;
  EXPECT_EQ(count(chooseMany(50), 64), 0);
  // The flag belongs to the shared enemy manager, not to this enemy, and has to be taken back
  // before the last checks.
  sEnemy::get()->mArmyWaitFlag = false;
  // One point of life already counts as dying.
  mTarget->mLife = 1;
  EXPECT_EQ(choose(), -1) << "a dying target";
  mTarget->mLife = 100;
  EXPECT_EQ(choose(), 64);
}

TEST_F(Intel10Attack, ExemptOrTurnedAwayTargetsAreLeftAlone) {
  mEnemy->mWepType = 8;
  at(200, false);
  mTarget->mStateA = uPlayer::kStateAExempt;
  EXPECT_EQ(choose(), -1);
  mTarget->mStateA = uPlayer::kStateAFacesAway;
  EXPECT_EQ(choose(), -1) << "faces away and does not face the enemy";
  at(200, true);
  // The state still says turned away, but a target whose yaw faces the enemy may be attacked.
  EXPECT_EQ(choose(), 91);
  mTarget->mStateA = 0;
  at(200, false);
  place(mTarget, {300, 0, 0});  // beside the enemy: not within 80 degrees
  EXPECT_EQ(choose(), -1);
  mEnemy->mWepType = 3;
  // The player has been moved to the side, so the yaw from at() no longer points at the enemy and
  // is worked out again from the positions.
  mTarget->setAngleY(cSub::yawTo(mTarget->mPos, mEnemy->mPos));
  mIntel->mTargetDist = 300;
  EXPECT_EQ(choose(), 56) << "a bowgun shoots to the side";
}

TEST_F(Intel10Attack, TheGateTakesATokenForMeleeOnly) {
  // One token for everybody: the first tackle takes it, and nothing in this test gives it back.
  sEnemy::get()->setAttackerLimit(1);
  mEnemy->mWepType = 8;
  at(200);
  setLevel(0, 9);
  EXPECT_TRUE(mIntel->tryAttack());
  EXPECT_EQ(mIntel->mThinkReqNo, 91);
  ready();
  EXPECT_FALSE(mIntel->tryAttack()) << "no token left";
  // ready() had cleared the post, so 91 was chosen anew: the choice comes first and the token is
  // asked for after it. A caller must go by the return value, not by the post.
  EXPECT_EQ(mIntel->mThinkReqNo, 91) << "the post is kept";
  mEnemy->mWepType = 3;
  ready();
  EXPECT_TRUE(mIntel->tryAttack()) << "a bowgun needs no token";
  mEnemy->mWepType = 1;
  at(250);
  ready();
  EXPECT_TRUE(mIntel->tryAttack()) << "walking up needs none";
  EXPECT_EQ(mIntel->mThinkReqNo, 2);
  mEnemy->mWepType = 2;
  at(280);
  ready();
  EXPECT_FALSE(mIntel->tryAttack()) << "nothing chosen";
}

TEST_F(Intel10Attack, EndRuleDecidesAnewAfterAWait) {
  mEnemy->mWepType = 2;
  at(280);  // nothing to do at this distance
  setLevel(0, 9);
  // The wait has to be longer than 90, and only the standing actions 0 and 1 decide anew; walking
  // or strafing goes on however long it has lasted.
  const struct {
    s32 mAction;
    f32 mTimer;
    s32 mPost;
  } cases[] = {{0, 90, -1}, {0, 91, 158}, {1, 91, 158}, {2, 91, -1}, {10, 200, -1}};
  for (const auto& c : cases) {
    mIntel->mOwnerAction = c.mAction;
    mIntel->mActionTimer = c.mTimer;
    EXPECT_EQ(choose(), c.mPost) << c.mAction << " " << c.mTimer;
  }
}

TEST_F(Intel10Attack, BareHandsTakeAWeaponWhileTheThrownOneIsGone) {
  mEnemy->mWepType = 0;
  mEnemy->mWepNum = 2;
  at(200);
  setLevel(0, 9);
  const std::vector<s32> posted = chooseMany(200);
  EXPECT_GT(count(posted, 41), 0);
  // The weapon first owned now decides: with kind 6 the punches and catches are gone, leaving the
  // pick-up or nothing.
  mEnemy->mWepTypeOrg = 6;
  const std::vector<s32> fused = chooseMany(200);
  EXPECT_TRUE(only(fused, {41, -1})) << "a fuse weapon's owner waits for it";
  mIntel->mCoolTimer = 0.0f;
  choose();
  // The choice is random, so either result is right; when nothing is posted, a cool-down of 10
  // must have been started.
  EXPECT_TRUE(mIntel->mThinkReqNo == 41 || mIntel->mCoolTimer == 10.0f);
}

TEST_F(Intel10Attack, ParasiteAttacksBySideAndDistance) {
  mEnemy->mWepType = 1;
  mEnemy->mpSkarnUnit = makeEnemy({0, 0, -100});
  mEnemy->mSkarnType = 1;  // reach 250
  at(200);
  std::vector<s32> posted = chooseMany(100);
  EXPECT_TRUE(only(posted, {99, 96, 97}));
  // Around 67 of 100 are expected to be 99, so a plain majority leaves ample room for chance.
  EXPECT_GT(count(posted, 99), count(posted, 96) + count(posted, 97)) << "two in three smash ahead";
  // The target is atan2(200, 150), about 53 degrees, off to the side, and its distance of 250
  // still just lies within reach.
  at(150, true, 200);  // beyond 45 degrees: no smash
  EXPECT_TRUE(only(chooseMany(50), {96, 97}));
  mEnemy->mSkarnType = 2;  // reach 420
  // Between the close attacks and the long one there is a gap: 300 is inside the reach of 420, yet
  // nothing is posted.
  const struct {
    f32 mDist;
    std::initializer_list<s32> mPosts;
  } cases[] = {{200, {101, 103}}, {300, {-1}}, {400, {105}}};
  for (const auto& c : cases) {
    at(c.mDist);
    EXPECT_TRUE(only(chooseMany(60), c.mPosts)) << c.mDist;
  }
  // Behind: the back bites within 280 (the gate's turn rule lets it through).
  place(mTarget, mEnemy->mPos + ZeVector3(0, 0, -250));
  mTarget->setAngleY(0.0f);
  mIntel->mTargetDist = 250;
  EXPECT_TRUE(only(chooseMany(60), {102, 104}));
}

TEST_F(Intel10Attack, FuseWeaponsLightThrowOrArePutOut) {
  mEnemy->mWepType = 6;
  // The test owns the charge while the enemy holds a plain pointer to it, which is why the pointer
  // is cleared at the end, before the charge is destroyed.
  auto charge = std::make_unique<uWp54>();
  charge->setState(cUnit::kStateActive);
  mEnemy->mpWeapon = charge.get();
  at(1000);
  EXPECT_EQ(choose(), 42) << "unlit: light it";
  charge->mbStarted = 1;
  // Below 3 s or so the distance doesn't matter any more; the 4.0 further down is thrown because
  // the target is also beyond 800.
  charge->mTimer = 2.9f;
  EXPECT_EQ(choose(), 84) << "short fuse: throw";
  charge->mTimer = 4.0f;
  EXPECT_EQ(choose(), 84) << "a fuse of 4.5 or less beyond 800: throw";
  at(600);
  EXPECT_EQ(choose(), 86) << "within 800 on a clear low line: dash";
  // Behind a wall a short fuse is put out.
  at(1000);
  charge->mTimer = 3.0f;
  ledge(0, 500, 0x100);
  // Called directly, not through choose(), because what is looked at is the charge, not a post.
  // The fuse must be stopped and also set back to its full time, so that it can be lit again.
  EXPECT_TRUE(mIntel->chooseAttack());
  EXPECT_EQ(charge->mbStarted, 0);
  EXPECT_EQ(charge->mTimer, uWp54::kFuse);
  mEnemy->mpWeapon = nullptr;
}

TEST_F(Intel10Attack, GatlingTurnsFromAnAimingTargetToAnotherPlayer) {
  mEnemy->mWepType = 15;
  at(1000);
  mTarget->mStateB = uPlayer::kStateBAim;
  // The one player set up as a fit choice: near the line to the old target and not aiming.
  place(mWorld.player(2), mEnemy->mPos + ZeVector3(0, 0, 900));
  mWorld.player(1)->mStateB = uPlayer::kStateBAim;  // aims too: skipped
  EXPECT_EQ(choose(), 67);
  // The change of target is made by the choice itself, together with the post 67.
  EXPECT_EQ(mIntel->getTargetPlayer(), mWorld.player(2));
  // Not aiming: a changed target is shot at once.
  mIntel->mbTargetChanged = 1;
  EXPECT_EQ(choose(), 67);
  // The flag is used up by that one choice; after it the gun goes back to plain 64.
  EXPECT_EQ(mIntel->mbTargetChanged, 0);
  EXPECT_TRUE(only(chooseMany(30), {64}));
}

TEST_F(Intel10Attack, RiderAttacksOutsideTheJeepsFacing) {
  mEnemy->mThinkAttr = 1u << 24;
  mEnemy->mWepType = 6;
  at(1000);
  // A rider's start wait is 10 frames, where an enemy on foot waits 20.
  mIntel->mActionTimer = 10.0f;
  EXPECT_EQ(choose(), -1) << "the first 10 frames";
  mIntel->mActionTimer = 11.0f;
  EXPECT_EQ(choose(), 85);
  mEnemy->mWepType = 16;
  EXPECT_TRUE(only(chooseMany(40), {85, -1}));
  mEnemy->mWepType = 1;
  at(900);
  // The weapon's own reach of 950 would allow 900, so it is the throw row that refuses.
  EXPECT_EQ(choose(), -1) << "beyond the throw row's far end at level 0 (850)";
  at(800);
  EXPECT_EQ(choose(), 85);
  // Added to the riding bit, not put in its place, so the enemy is still judged as a rider.
  mEnemy->mThinkAttr |= 1u << 11;
  EXPECT_EQ(choose(), -1) << "bit 11: no throwing";
}

}  // namespace em10test
