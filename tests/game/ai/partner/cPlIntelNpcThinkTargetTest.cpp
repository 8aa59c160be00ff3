// The partner's targets: the setter and its never-target kinds, the
// targetable test, the searches round the leader and the owner with their
// tie rules, the range factor, the target choice (a held leader's enemy,
// the keep frames, the switch margin, the frozen situations, the search
// cycle over many frames), the target ranges with the equip table and the
// facing windows, then the line of fire: the aim-joint table, the aim point,
// the debounce and the check period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/work/cActionButton.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partnertargettest {

using namespace partnersandbox;
constexpr f32 kTargetPi = 3.14159265f;

class PartnerTarget : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    sEnemy::get()->killAll();
    mThink->linkLeader();
    ASSERT_EQ(mThink->mpLeader.get(), mLeader);
    refreshRefs();
    // Not a search frame unless a case makes it one.
    mThink->mCycleTimerSlow = 0.5f;
    mThink->mCycleSlow = 1;
    mThink->mCycleTimerScan = 0.1f;
    mThink->mCycleScan = 0;
  }
  void TearDown() override {
    sEnemy::get()->killAll();
    mLeader->mStatus = 0;
    PartnerSandbox::TearDown();
  }
  void refreshRefs() {
    mThink->mOwnerRefPos = mPartner->mPos + ZeVector3(0, 100, 0);
    mThink->mLeaderRefPos = mLeader->mPos + ZeVector3(0, 100, 0);
  }
  // An enemy of the class at the floor point, spotted by the partner.
  // uEm30: a kind on no boss or soldier list.
  template <class T = uEm30>
  T* foe(f32 x, f32 z, f32 yaw = 0.0f) {
    T* unit = partnerstagescene::placeEnemy<T>(0, mNextNo++, at(x, z), yaw);
    EXPECT_NE(unit, nullptr);
    if (unit) unit->mPlayerMark[mPartner->mPlayerNo] = 1;
    return unit;
  }
  void searchFrame() {
    mThink->mCycleTimerSlow = 0;
    mThink->mCycleSlow = 0;
  }
  static void equip(uPlayer* player, u32 id) {
    cItem* e = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
    if (!e) e = player->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    ASSERT_NE(e, nullptr);
    e->Id = id, e->Num = 1, e->SlotNo = cItemManager::kSlotNoEquip, e->EquipType = 1, e->Alive = true;
  }
  s32 mNextNo = 0;
};

// ---- Setter and targetable test

TEST_F(PartnerTarget, NeverTargetKindsLeaveNoTargetButKeepTheirValues) {
  uPawn* never[] = {foe<uEm60>(0, 0), foe<uEm61>(0, 0), foe<uEm62>(0, 0), foe<uEm65>(0, 0), foe<uEm66>(0, 0),
                    foe<uEm6c>(0, 0), foe<uEm6d>(0, 0), foe<uEm6f>(0, 0), foe<uEm70>(0, 0), foe<uEm71>(0, 0)};
  for (uPawn* unit : never) {
    ASSERT_NE(unit, nullptr);
    SCOPED_TRACE(cPlIntelNpcThink::kindNumberOf(unit));
    mThink->mpTarget = mLeader;
    mThink->setTarget(unit, 7, 2, 5, 6);
    EXPECT_EQ(mThink->mpTarget.get(), nullptr);
    EXPECT_EQ(mThink->mTargetLock, 0);
    EXPECT_EQ(mThink->mTargetMode, 2);
    EXPECT_EQ(mThink->mTargetParam, 5);
    EXPECT_EQ(mThink->mTargetReason, 6);
    EXPECT_TRUE(cPlIntelNpcThink::isNeverTargetKind(unit));
  }
  uPawn* giant = foe<uEm40>(0, 0);
  mThink->setTarget(giant, 7, 1, 0, 8);
  EXPECT_EQ(mThink->mpTarget.get(), giant);
  EXPECT_EQ(mThink->mTargetLock, 7);
  mThink->setTarget(nullptr, 7, 1, 0, 8);
  EXPECT_EQ(mThink->mpTarget.get(), nullptr);
  EXPECT_EQ(mThink->mTargetLock, 0);
}

TEST_F(PartnerTarget, UnappearedCreaturesAreNotTargetable) {
  auto* creature = foe<uEm30>(0, 0);
  auto* larger = foe<uEm31>(0, 0);
  EXPECT_FALSE(cPlIntelNpcThink::isTargetable(nullptr));
  EXPECT_TRUE(cPlIntelNpcThink::isTargetable(creature));
  creature->mbAppeared = 0;
  larger->mbAppeared = 0;
  EXPECT_FALSE(cPlIntelNpcThink::isTargetable(creature));
  EXPECT_FALSE(cPlIntelNpcThink::isTargetable(larger));
  EXPECT_TRUE(cPlIntelNpcThink::isTargetable(foe<uEm40>(0, 0)));
}

// ---- Searches

// The leader stands at (1000, 400) facing +z, the partner at (1000, 100).
TEST_F(PartnerTarget, FrontAndBackOfTheLeaderAsOneTable) {
  const struct {
    const char* name;
    f32 front, back;  // distance ahead of and behind the leader, 0 none
    u32 equip;
    s32 pick;  // 0 front, 1 back, -1 none
    s32 reason;
  } cases[] = {
      {"front 300 nearer", 500, 800, 0, 0, 2},
      {"front 200 nearer goes back", 600, 800, 0, 1, 3},
      {"a tie goes back", 800, 800, 0, 1, 3},
      {"back nearer", 1000, 500, 0, 1, 3},
      {"the launcher keeps the front", 1000, 200, 290, 0, 2},
      {"front alone", 900, 0, 0, 0, 2},
      {"back alone", 0, 900, 0, 1, 3},
      {"none", 0, 0, 0, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sEnemy::get()->killAll();
    equip(mPartner, c.equip);
    uPawn* front = c.front > 0 ? foe(1000, 400 + c.front) : nullptr;
    uPawn* back = c.back > 0 ? foe(1000, 400 - c.back) : nullptr;
    f32 dist = -1;
    s32 reason = -1;
    uPawn* got = mThink->searchAroundLeader(&dist, &reason);
    EXPECT_EQ(got, c.pick == 0 ? front : c.pick == 1 ? back : nullptr);
    EXPECT_EQ(reason, c.reason);
    EXPECT_FLOAT_EQ(dist, c.pick == 0 ? c.front : c.pick == 1 ? c.back : 0.0f);
  }
}

TEST_F(PartnerTarget, FrontAndBackOfTheOwnerTieToTheFront) {
  const struct {
    f32 front, back;
    s32 pick, reason;
  } cases[] = {{800, 800, 0, 0}, {800, 500, 1, 1}, {800, 600, 0, 0}, {0, 700, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.front << "/" << c.back);
    sEnemy::get()->killAll();
    uPawn* front = c.front > 0 ? foe(1000, 100 + c.front) : nullptr;
    uPawn* back = foe(1000, 100 - c.back);
    f32 dist = -1;
    s32 reason = -1;
    EXPECT_EQ(mThink->searchAroundOwner(&dist, &reason), c.pick == 0 ? front : back);
    EXPECT_EQ(reason, c.reason);
  }
  sEnemy::get()->killAll();
  f32 dist = -1;
  s32 reason = -1;
  EXPECT_EQ(mThink->searchAroundOwner(&dist, &reason), nullptr);
  EXPECT_EQ(reason, 0);
}

TEST_F(PartnerTarget, TheRangeFactorScalesTheRadiusAlone) {
  uPawn* far = foe(1000, 400 + 2500);
  uPawn* high = foe(1500, 400);
  high->mPos.y = 400;
  auto search = [&](const ZeVector3& origin) {
    return mThink->findEnemy(0x100052, origin, 1000, 200, 0, 0, nullptr, mPartner, nullptr, nullptr, 0);
  };
  const ZeVector3 origin = at(1000, 400);
  EXPECT_EQ(search(origin), nullptr);
  setStage(103, 1100);  // factor 3
  EXPECT_FLOAT_EQ(mThink->rangeFactor(), 3.0f);
  EXPECT_EQ(search(origin), far) << "the nearer enemy 400 up stays out at any radius";
  far->mPos.z += 1000;
  EXPECT_EQ(search(origin), nullptr);
}

TEST_F(PartnerTarget, TheSecondCandidateKeepsABossOnlyWhileItCharges) {
  mThink->mOwnerRefPos = at(1000, 1000);
  auto* boss = foe<uEm82>(1000, 1500);
  EXPECT_EQ(mThink->searchCandidate2(), nullptr);
  for (u32 bit : {0x80000u, 0x100000u}) {
    boss->mBossState = bit;
    EXPECT_EQ(mThink->searchCandidate2(), boss) << bit;
  }
}


// The enemy row's keep-away words: stay at the end distance, enter at the
// start (700 and 1000 in the Cov stance; 300 and 500 for 0x82 with bit 29).
TEST_F(PartnerTarget, SecondCandidateReachByTheEnemyRowAsOneTable) {
  const struct {
    f32 dist;
    u32 thinkFlags;
    u8 before, after;
  } cases[] = {
      {850, 0, 0, 0}, {850, 0, 1, 1}, {650, 0, 0, 1}, {1050, 0, 1, 0},
      {400, 0x20000000, 0, 0}, {450, 0x20000000, 1, 1}, {250, 0x20000000, 0, 1},
  };
  auto* boss = foe<uEm82>(1000, 100);
  mThink->mpTargetCand2 = boss;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dist << " " << c.thinkFlags << " " << int(c.before));
    partnerstagescene::placePawn(boss, at(1000, 100 + c.dist), 0);
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mbCand2Reachable = c.before;
    mThink->updateCandReach();
    EXPECT_EQ(mThink->mbCand2Reachable, c.after);
  }
  boss->mPerPlayerByte[mPartner->mPlayerNo] = 1;  // it offers a button: unchanged
  mThink->mbCand2Reachable = 1;
  partnerstagescene::placePawn(boss, at(1000, 3000), 0);
  mThink->updateCandReach();
  EXPECT_EQ(mThink->mbCand2Reachable, 1);
}

TEST_F(PartnerTarget, BossAndSoldierSearchesByTheirLists) {
  // The soldier search reaches 1100 from the leader; 0x82 is on its list.
  auto* near = foe<uEm82>(1000, 400 + 1050);
  EXPECT_EQ(mThink->searchSoldier(), near);
  partnerstagescene::placePawn(near, at(1000, 400 + 1150), 0);
  EXPECT_EQ(mThink->searchSoldier(), nullptr);
  // The boss search has no distance limit after its first list, which
  // think-flag bit 29 skips.
  EXPECT_EQ(mThink->searchBoss(), near);
  mThink->mThinkFlags = 0x20000000;
  EXPECT_EQ(mThink->searchBoss(), near);
  auto* creature = foe<uEm30>(1000, 500);
  EXPECT_NE(mThink->searchBoss(), creature) << "not on any boss list";
}

// ---- Target choice

TEST_F(PartnerTarget, AHeldLeadersEnemyIsTheTargetAtOnce) {
  uPawn* grabber = foe(1000, 600);
  uPawn* other = foe(1000, 1600);
  mThink->mpTargetOld = other;
  mLeader->mStatus |= 0x100;
  mThink->chooseTarget();
  EXPECT_EQ(mThink->mpTarget.get(), grabber);
  EXPECT_EQ(mThink->mpLeaderThreat.get(), grabber);
  EXPECT_EQ(mThink->mpLeaderContact.get(), grabber);
  EXPECT_EQ(mThink->mTargetMode, 2);
  EXPECT_EQ(mThink->mTargetParam, 2);
  EXPECT_EQ(mThink->mTargetReason, 1);
  EXPECT_EQ(mThink->mpTargetUnit.get(), grabber) << "the head looks at it";
}

// Downed is held by an enemy (the status word's 0x100) with the reported
// down time within the escape limit: a leader at life 1 is the revive's,
// and a healthy leader crouching at a cover spot or stuck to a wall (the
// state word's 0x100 and 0x400) is not (the partner takes cover beside it
// instead of helping it).
TEST_F(PartnerTarget, ALeaderHeldByAnEnemyIsDownedNotOneAtLifeOne) {
  const struct {
    const char* label;
    s16 life;
    u32 state, status;
    f32 downTimer;
    bool downed;
  } cases[] = {
      {"healthy", 1000, 0, 0, 0.0f, false},
      {"crouching at a spot", 1000, 0x100, 0, 0.0f, false},
      {"stuck to a wall", 1000, 0x400, 0, 0.0f, false},
      {"at life 1, time run out", 1, 0, 0, 0.0f, false},
      {"at life 1, crouching", 1, 0x100, 0, 0.0f, false},
      {"held", 1000, 0, 0x100, 0.0f, true},
      {"held at life 1 with time left", 1, 0, 0x100, 12.0f, true},
  };
  const s16 life = mLeader->mLife;
  for (const auto& c : cases) {
    mLeader->mLife = c.life;
    mLeader->mState = c.state;
    mLeader->mStatus = c.status;
    mLeader->mDownTimer = c.downTimer;
    EXPECT_EQ(mThink->isLeaderDowned(), c.downed) << c.label;
  }
  mLeader->mLife = life;
  mLeader->mState = mLeader->mStatus = 0;
  mLeader->mDownTimer = 0.0f;
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(mThink->isLeaderDowned()) << "no leader";
}

// What the partner reads of a player's status word (`mStatus`): a hit's
// stop (0x1), a stage object's hold (0x40), an enemy's hold (0x100), a
// melee (0x400000), walking (0x1000000), an event's stop (0x80000000). The
// same bit of the state word (`mState`: hurt this frame, crouched at a
// spot, ...) changes none of these answers.
TEST_F(PartnerTarget, ThePlayersStatusWordNotHisStateWordAsOneTable) {
  uPawn* enemy = foe(1000, 1600);
  ASSERT_NE(enemy, nullptr);
  struct Who {
    cPlIntelNpcThink& t;
    uPlayer* leader;
    uPlayer* partner;
    uPawn* enemy;
  };
  const struct Case {
    const char* name;
    bool onLeader;  // else on the partner itself
    u32 bit;
    bool (*answer)(const Who&);  // true once the bit tells
  } cases[] = {
      {"a downed leader a hit stopped is past reviving", true, 0x1,
       [](const Who& w) {
         w.leader->mLife = 1;
         w.leader->mDownTimer = 15.0f;
         return w.t.isLeaderCritical();
       }},
      {"a leader a stage object holds ends the partner's own hold", true, 0x40,
       [](const Who& w) {
         w.partner->mbHold = 1;
         w.t.tryState(5);
         return w.partner->mbHold == 0;
       }},
      {"a held leader: no pending second candidate", true, 0x100,
       [](const Who& w) {
         w.t.mpTargetCand2 = w.enemy;
         w.t.mbCand2Reachable = 1;
         return !w.t.hasPendingCandidate();
       }},
      {"a held leader: the target's button is not offered", true, 0x100,
       [](const Who& w) {
         w.t.mpTarget = w.enemy;
         w.enemy->mPerPlayerByte[w.partner->mPlayerNo] = 1;
         return !w.t.isTargetButtonOffered();
       }},
      {"an event's stop starts no arrival", false, 0x80000000u,
       [](const Who& w) {
         w.t.mState = 12;
         w.t.mbNearLeader = 0;
         w.t.mbArrivePending = 0;
         w.t.afterState();
         return w.t.mbArrivePending == 0;
       }},
      {"walking into something counts as blocked", false, 0x1000000,
       [](const Who& w) {
         w.t.mMoveGoalPos = w.partner->mPos + ZeVector3(0, 0, 600);
         w.t.mbMoveGoal = 1;
         w.t.mBlockedTime = 0;
         w.partner->mScrAdj.mHitFlag = 0x4;  // against a wall
         w.t.updateSteering();
         w.t.steer();
         return w.t.mBlockedTime > 0.0f;
       }},
  };
  for (const Case& c : cases) {
    for (const bool inStatus : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (inStatus ? ", status word" : ", state word"));
      uPlayer* who = c.onLeader ? mLeader : mPartner;
      (inStatus ? who->mStatus : who->mState) = c.bit;
      EXPECT_EQ(c.answer(Who{*mThink, mLeader, mPartner, enemy}), inStatus);
      who->mStatus = who->mState = 0;
      mLeader->mLife = mLeader->mLifeMax;
      mLeader->mDownTimer = 0.0f;
      mPartner->mScrAdj.mHitFlag = 0;
      mThink->mpTarget = mThink->mpTargetCand2 = nullptr;
      mThink->mState = mThink->mStateOld = 0;
      enemy->mPerPlayerByte[mPartner->mPlayerNo] = 0;
    }
  }
}

TEST_F(PartnerTarget, FramesWithoutSearchRestoreTheFourValues) {
  uPawn* old = foe(1000, 2000);
  foe(1000, 700);  // nearer, but no search runs
  mThink->mpTargetOld = old;
  mThink->mpTarget = old;
  mThink->mTargetLock = 3, mThink->mTargetMode = 2, mThink->mTargetParam = 4, mThink->mTargetReason = 6;
  mThink->chooseTarget();
  EXPECT_EQ(mThink->mpTarget.get(), old);
  EXPECT_EQ(mThink->mTargetLock, 3);
  EXPECT_EQ(mThink->mTargetMode, 2);
  EXPECT_EQ(mThink->mTargetParam, 4);
  EXPECT_EQ(mThink->mTargetReason, 6);
}

TEST_F(PartnerTarget, ACandidateReplacesTheOldTargetOnlyThirtyNearer) {
  const struct {
    f32 nearer;
    bool replaces;
  } cases[] = {{0, false}, {20, false}, {30, true}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nearer);
    sEnemy::get()->killAll();
    uPawn* old = foe(1000, 1400);
    uPawn* cand = c.nearer > 0 ? foe(1000, 1400 - c.nearer) : foe(1000, 1400);
    mThink->mpTargetOld = old;
    mThink->mTargetMode = 2;
    searchFrame();
    mThink->chooseTarget();
    EXPECT_EQ(mThink->mpTarget.get(), c.replaces ? cand : old);
    EXPECT_EQ(mThink->mTargetReason, 6);
    EXPECT_EQ(mThink->mTargetMode, 2);
  }
}

TEST_F(PartnerTarget, FrozenSituationsChooseNothingNewEvenInSearchFrames) {
  uPawn* front = foe(1000, 900);
  for (u32 bit : {0x8000u, 0x10000u, 0x20000u}) {
    SCOPED_TRACE(bit);
    mThink->mSituation = bit;
    mThink->mpTargetOld = nullptr;
    searchFrame();
    mThink->chooseTarget();
    EXPECT_EQ(mThink->mpTarget.get(), nullptr);
  }
  mThink->mSituation = 0;
  searchFrame();
  mThink->chooseTarget();
  EXPECT_EQ(mThink->mpTarget.get(), front);
}

TEST_F(PartnerTarget, TheLastResortBringsThePreviousTargetBackWithLockOne) {
  uPawn* old = foe(1000, 900);
  old->mPlayerMark[mPartner->mPlayerNo] = 0;  // the searches cannot find it again
  mThink->mpTargetOld = old;
  mThink->mTargetLock = 0, mThink->mTargetMode = 2, mThink->mTargetParam = 5, mThink->mTargetReason = 6;
  mThink->mThinkFlags |= 0x8000000;  // on its own: an old mode-2 target is dropped
  mThink->mOwnerRefPos = at(5000, 5000);
  searchFrame();
  mThink->chooseTarget();
  EXPECT_EQ(mThink->mpTarget.get(), old);
  EXPECT_EQ(mThink->mTargetLock, 1);
  EXPECT_EQ(mThink->mTargetMode, 2);
  EXPECT_EQ(mThink->mTargetParam, 5);
  EXPECT_EQ(mThink->mpAimUnit.get(), old);
  EXPECT_EQ(mThink->mAimPart, -1);
}

// Over 600 frames the choice runs only in the slow cycle's frames: every
// other period of 1 s, so ten times in 20 s (the start wait takes one).
TEST_F(PartnerTarget, TheChoiceRunsOnlyInCycleFrames) {
  s32 choices = 0;
  for (s32 frame = 0; frame < 600; ++frame) {
    mThink->mNearSearchResult = -1;
    mThink->think();
    if (mThink->mNearSearchResult == -1) continue;
    ++choices;
    EXPECT_EQ(mThink->mCycleSlow, 0) << frame;
    EXPECT_FLOAT_EQ(mThink->mCycleTimerSlow, 0.0f) << frame;
  }
  EXPECT_GE(choices, 9);
  EXPECT_LE(choices, 10);
}

// ---- Target ranges

TEST_F(PartnerTarget, WeaponRangeByTheEquipAsOneTable) {
  const struct {
    const char* name;
    u32 equip, thinkFlags;
    f32 ahead;  // target distance ahead of the leader
    u8 before, after;
  } cases[] = {
      {"257 keeps its value", 257, 0, 5000, 1, 1},
      {"290 keeps its value", 290, 0, 100, 0, 0},
      {"279 copies the 400 band", 279, 0, 250, 0, 1},
      {"279 copies the 400 band out", 279, 0, 1500, 1, 0},
      {"279 with bit 14 the weapon band", 279, 0x4000, 1500, 0, 1},
      {"289 enters at 400", 289, 0, 500, 0, 0},
      {"289 stays at 600", 289, 0, 500, 1, 1},
      {"308 always", 308, 0, 9000, 0, 1},
      {"258 enters at 2000", 258, 0, 2100, 0, 0},
      {"258 stays at 2200", 258, 0, 2100, 1, 1},
      {"258 with bit 25 stays at 3000", 258, 0x2000000, 2900, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sEnemy::get()->killAll();
    equip(mPartner, c.equip);
    uPawn* target = foe(1000, 400 + c.ahead);
    mThink->mpTarget = target;
    mThink->mTargetPos = target->mPos;
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mbTargetWithin[cPlIntelNpcThink::kWithin400] = 0;
    mThink->mbTargetInWeaponRange = c.before;
    mThink->updateTargetRanges();
    EXPECT_EQ(mThink->mbTargetInWeaponRange, c.after);
  }
}

TEST_F(PartnerTarget, BandsScaleOnlyWhereTheFactorApplies) {
  using T = cPlIntelNpcThink;
  uPawn* target = foe(1000, 400 + 2000);
  auto measure = [&](f32 ahead) {
    target->mPos = at(1000, 400 + ahead);
    mThink->mpTarget = target;
    mThink->mTargetPos = target->mPos;
    for (u8& b : mThink->mbTargetWithin) b = 0;
    mThink->updateTargetRanges();
  };
  measure(2000);
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin1000], 0);
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin2500], 1);
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin400], 0);
  setStage(103, 1100);  // factor 3
  measure(2000);
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin1000], 1) << "700 x 3 enters";
  measure(2400);
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin2500], 0) << "not scaled: 2300 enters";
  EXPECT_EQ(mThink->mbTargetWithin[T::kWithin5000], 1);
  EXPECT_FLOAT_EQ(mThink->mWeaponStayRadius, 6600.0f);
  EXPECT_FLOAT_EQ(mThink->mWeaponEnterHeight, 6000.0f);
}

TEST_F(PartnerTarget, AReasonEightTargetLiftsTheLimitsUntilItChanges) {
  equip(mPartner, 258);
  uPawn* target = foe(1000, 400 + 50000);
  mThink->mpTarget = target;
  mThink->mTargetPos = target->mPos;
  mThink->mTargetReason = 8;
  mThink->updateTargetRanges();
  mThink->mTargetReason = 6;
  mThink->updateTargetRanges();
  EXPECT_EQ(mThink->mbTargetAnyRange, 1);
  EXPECT_FLOAT_EQ(mThink->mWeaponStayRadius, 100000.0f);
  EXPECT_EQ(mThink->mbTargetInWeaponRange, 1);
  mThink->mpTargetOld = nullptr;
  mThink->checkTargetChange();
  EXPECT_EQ(mThink->mbTargetAnyRange, 0);
}

TEST_F(PartnerTarget, FacingWindowsAndTheHoldTime) {
  // The partner at (1000, 100) facing +z; the target straight ahead.
  uPawn* target = foe(1000, 1100, kTargetPi);
  mThink->mpTarget = target;
  mThink->mTargetPos = target->mPos;
  const struct {
    f32 ownerYawDeg, targetYawDeg;
    u8 ownerBefore, targetBefore, ownerAfter, targetAfter;
  } cases[] = {
      {3, 29, 0, 0, 1, 1}, {5, 31, 0, 0, 0, 0}, {29, 59, 1, 1, 1, 1}, {31, 61, 1, 1, 0, 0}, {-3, -29, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ownerYawDeg << " " << c.targetYawDeg);
    place(mPartner, mPartner->mPos, c.ownerYawDeg * kTargetPi / 180.0f);
    partnerstagescene::placePawn(target, target->mPos, kTargetPi + c.targetYawDeg * kTargetPi / 180.0f);
    mThink->mbOwnerFacesTarget = c.ownerBefore;
    mThink->mbTargetFacesOwner = c.targetBefore;
    mThink->updateTargetRanges();
    EXPECT_EQ(mThink->mbOwnerFacesTarget, c.ownerAfter);
    EXPECT_EQ(mThink->mbTargetFacesOwner, c.targetAfter);
  }
  mThink->mTargetHoldTime = 0;
  mThink->mTargetTime = 0;
  for (s32 i = 0; i < 120; ++i) mThink->updateTargetRanges();
  EXPECT_NEAR(mThink->mTargetTime, 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(mThink->mTargetHoldTime, 3.0f);
  mThink->mpTarget = nullptr;
  mThink->updateTargetRanges();
  EXPECT_FLOAT_EQ(mThink->mTargetTime, 0.0f);
  EXPECT_FLOAT_EQ(mThink->mTargetHoldTime, 0.0f);
}


// ---- Line of fire and aim point. The sandbox floor holds no stage mesh
// and no placed object, and the test enemies have no skeleton: every joint
// reads the unit's own matrix and every line is free.

TEST_F(PartnerTarget, AimPointIsTheJointMatrixTimesTheOffsetRaisedByOne) {
  uPawn* target = foe(1000, 1000, kTargetPi * 0.5f);  // facing +x
  mThink->resetAimRecord(target);
  mThink->mAimJoint = 7;  // past the skeleton: the unit's matrix
  mThink->mAimOffset = ZeVector3(0, 20, 100);
  ZeVector3 p = mThink->computeAimPoint();
  EXPECT_NEAR(p.x, target->mPos.x + 100, 1e-2f);
  EXPECT_NEAR(p.y, 21, 1e-3f);
  EXPECT_NEAR(p.z, target->mPos.z, 1e-2f);
  mThink->resetAimRecord(nullptr);
  p = mThink->computeAimPoint();
  EXPECT_FLOAT_EQ(p.x + p.y + p.z, 0.0f) << "no unit, no point";
}

TEST_F(PartnerTarget, BurrowerWeakPointsByQuadrantAsOneTable) {
  const struct {
    const char* name;
    f32 dx, dz;  // the owner, seen from the enemy facing +z
    u32 open;
    s32 joint, part;
  } cases[] = {
      {"front first point", 0, 600, 0x1 | 0x8, 126, 27},
      {"front second", 0, 600, 0x8 | 0x40, 113, 28},
      {"front third", 0, 600, 0x40, 120, 29},
      {"right order", 600, 0, 0x80 | 0x10, 120, 29},
      {"left order", -600, 0, 0x80 | 0x10, 113, 28},
      {"behind", 0, -600, 0x100, 120, 29},
      {"behind first", 0, -600, 0x4 | 0x20, 126, 27},
      {"front shows none of the right's", 0, 600, 0x2 | 0x80, -1, -1},
  };
  auto* burrower = foe<uEm34>(1000, 1000);
  mThink->mpTarget = burrower;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mPartner, burrower->mPos + ZeVector3(c.dx, 0, c.dz), 0);
    refreshRefs();
    burrower->mOpenPoints = c.open;
    const bool found = mThink->findAimJoint();
    EXPECT_EQ(found, c.joint >= 0);
    EXPECT_EQ(mThink->mbNoAimPart, c.joint >= 0 ? 0 : 1);
    if (c.joint >= 0) {
      EXPECT_EQ(mThink->mAimJoint, c.joint);
      EXPECT_EQ(mThink->mAimPart, c.part);
    }
  }
}

TEST_F(PartnerTarget, AimJointsOfTheOtherKindsAsOneTable) {
  auto* giant = foe<uEm40>(1000, 1500);
  auto* armoured = foe<uEm43>(1200, 1500);
  auto* boss = foe<uEm82>(800, 1500);  // facing +z, away from the owner
  const s32 giantInfo = cSub::getEnemyInfoWord(giant);
  const struct {
    const char* name;
    uPawn* unit;
    u32 bits;
    s32 joint;
    ZeVector3 offset;
  } cases[] = {
      {"giant, no part flag: its row's joint", giant, 0, giantInfo, {0, 0, 0}},
      {"giant, part flag 1", giant, 0x2, 13, {0, 0, 0}},
      {"giant, part flag 0", giant, 0x1, 19, {0, 0, 0}},
      {"armoured, right plate", armoured, 0x4 | 0x2, 3, {72, 112, 263}},
      {"armoured, left plate", armoured, 0x8, 3, {-72, 112, 263}},
      {"armoured, lower plate", armoured, 0x2, 3, {0, -18, 266}},
      {"armoured, none: the tie goes to 115", armoured, 0, 115, {0, 0, 0}},
      {"boss facing away", boss, 0, 2, {5, 10, -13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    giant->mPartFlags = c.unit == giant ? c.bits : 0;
    armoured->mExposure = c.unit == armoured ? c.bits : 0;
    mThink->mpTarget = c.unit;
    EXPECT_TRUE(mThink->findAimJoint());
    EXPECT_EQ(mThink->mpAimUnit.get(), c.unit);
    EXPECT_EQ(mThink->mAimJoint, c.joint);
    EXPECT_EQ(mThink->mAimPart, -1);
    EXPECT_FLOAT_EQ(mThink->mAimOffset.x, c.offset.x);
    EXPECT_FLOAT_EQ(mThink->mAimOffset.y, c.offset.y);
    EXPECT_FLOAT_EQ(mThink->mAimOffset.z, c.offset.z);
  }
  partnerstagescene::placePawn(boss, boss->mPos, kTargetPi);  // now facing the owner
  mThink->mpTarget = boss;
  EXPECT_TRUE(mThink->findAimJoint());
  EXPECT_FLOAT_EQ(mThink->mAimOffset.z, 13.0f);
  mThink->mpLeader = nullptr;
  mThink->mAimJoint = 99;
  EXPECT_FALSE(mThink->findAimJoint()) << "no leader";
  EXPECT_EQ(mThink->mAimJoint, 99) << "and nothing changed";
}

// The giant's larger form and the split boss aim at units of their own:
// their cores and arm, chosen by exposure, health, visibility and action.
TEST_F(PartnerTarget, AimUnitsOfTheGiantAndTheSplitBossAsOneTable) {
  auto* giant = foe<uEm41>(1000, 1500);
  uEm41Core* cores[3] = {foe<uEm41Core>(900, 1500), foe<uEm41Core>(1000, 1600), foe<uEm41Core>(1100, 1500)};
  auto* arm = foe<uEm41Arm>(1200, 1500);
  for (s32 i = 0; i < 3; ++i) giant->mpCore[i] = cores[i];
  giant->mpArm = arm;
  auto* boss = foe<uEm42>(1400, 1500);
  uEm42Core* bossCores[4] = {foe<uEm42Core>(1300, 1600), foe<uEm42Core>(1400, 1600), foe<uEm42Core>(1500, 1600),
                             foe<uEm42Core>(1600, 1600)};
  for (s32 i = 0; i < 4; ++i) boss->mpCore[i] = bossCores[i];
  auto* tentacle = foe<uEm42Tentacle>(1400, 1700);
  const s32 giantInfo = cSub::getEnemyInfoWord(giant);
  const struct {
    const char* name;
    uPawn* target;
    u8 exposed;           // giant core exposed / boss exposed flags
    s32 coreHealth[3];    // giant cores
    u32 partFlags;        // giant
    u32 leaderEquip;      // 0 none
    s32 hiddenCore;       // boss core made invisible (-1 none)
    s32 actingCore;       // boss core in action 3 (-1 none)
    u32 spotCore;         // boss cores with bit 7 (bit n core n)
    bool found;
    uPawn* unit;
    s32 joint;
    f32 offsetY;
  } cases[] = {
      {"exposed core: the first live core", giant, 1, {0, 5, 5}, 0, 0, -1, -1, 0, true, cores[1], 15, 0},
      {"exposed, no live core: the arm", giant, 1, {0, 0, 0}, 0, 0, -1, -1, 0, true, arm, 7, 0},
      {"covered core, leader's 289: nothing", giant, 0, {5, 5, 5}, 0, 289, -1, -1, 0, false, giant, 0, 0},
      {"covered core: the arm", giant, 0, {5, 5, 5}, 0, 0, -1, -1, 0, true, arm, 7, 0},
      {"arm broken: joint 13", giant, 0, {5, 5, 5}, 0x1, 0, -1, -1, 0, true, giant, 13, 0},
      {"both broken: the row's joint", giant, 0, {5, 5, 5}, 0x3, 0, -1, -1, 0, true, giant, giantInfo, 0},
      {"split boss open: joint 47", boss, 1, {}, 0, 0, -1, -1, 0, true, boss, 47, 0},
      {"closed: the first core", boss, 0, {}, 0, 0, -1, -1, 0, true, bossCores[0], 15, 300},
      {"first hidden, second acting", boss, 0, {}, 0, 0, 0, 1, 0, true, bossCores[2], 15, 300},
      {"leader's 308 skips shown spots", boss, 0, {}, 0, 308, -1, -1, 0x7, true, bossCores[3], 15, 300},
      {"every core out: the boss, no line", boss, 0, {}, 0, 308, -1, -1, 0xf, false, boss, 0, 0},
      {"a tentacle: joint 0 raised 20", tentacle, 0, {}, 0, 0, -1, -1, 0, true, tentacle, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    giant->mbCoreExposed = c.target == giant ? c.exposed : 0;
    for (s32 i = 0; i < 3; ++i) cores[i]->mPartHealth = c.coreHealth[i];
    giant->mPartFlags = c.partFlags;
    boss->mExposedFlags = c.target == boss ? c.exposed : 0;
    for (s32 i = 0; i < 4; ++i) {
      bossCores[i]->setVisible(i != c.hiddenCore);
      bossCores[i]->mActionNo = i == c.actingCore ? 3 : 0;
      bossCores[i]->mExposedFlags = (c.spotCore >> i) & 1 ? 0x80 : 0;
    }
    if (c.leaderEquip) equip(mLeader, c.leaderEquip);
    else if (cItem* e = mLeader->mItemManager.getSlot(cItemManager::kSelectEquip1)) e->Id = 0;
    mThink->mpTarget = c.target;
    EXPECT_EQ(mThink->findAimJoint(), c.found);
    EXPECT_EQ(mThink->mpAimUnit.get(), c.unit);
    EXPECT_EQ(mThink->mAimJoint, c.joint);
    EXPECT_FLOAT_EQ(mThink->mAimOffset.y, c.offsetY);
  }
}

TEST_F(PartnerTarget, TheFullCheckRunsOncePerPeriodAndTheAimFollowsBetween) {
  uPawn* target = foe(1000, 1500);
  mThink->mpTarget = target;
  mThink->mLineCheckTimer = 0;
  mThink->updateLineOfFire();
  EXPECT_EQ(mThink->mbLineChecked, 1);
  EXPECT_EQ(mThink->mbLineClear, 1);
  EXPECT_FLOAT_EQ(mThink->mLineCheckTimer, 1.0f);
  // Between checks: the answer stays, the point follows the kept joint.
  mThink->mbLineClear = 0;
  mThink->mbLineChecked = 0;
  target->mPos = at(1100, 1500);
  target->updateLocalMatrix();
  target->updateWorldMatrix();
  mThink->mLineCheckTimer = 0.5f;
  mThink->updateLineOfFire();
  EXPECT_EQ(mThink->mbLineChecked, 0);
  EXPECT_EQ(mThink->mbLineClear, 0);
  EXPECT_NEAR(mThink->mAimJointPos.x, target->mPos.x, 1e-2f);
  // A button the target offers the partner skips the check.
  target->mPerPlayerByte[mPartner->mPlayerNo] = 1;
  mThink->mLineCheckTimer = 0;
  mThink->updateLineOfFire();
  EXPECT_EQ(mThink->mbLineChecked, 0);
  mLeader->mStatus |= 0x100;  // unless the leader is held
  mThink->updateLineOfFire();
  EXPECT_EQ(mThink->mbLineChecked, 1);
  mLeader->mStatus &= ~0x100u;
}

TEST_F(PartnerTarget, TheLineOfFireDebouncesOnAfterAFifthOffAfterASecond) {
  auto framesUntil = [&](u8 want) {
    for (s32 n = 1; n <= 100; ++n) {
      mThink->updateLineOfFire();
      if (mThink->mbLineOfFire == want) return n;
    }
    return -1;
  };
  mThink->mbLineClear = 1;
  EXPECT_EQ(framesUntil(1), 6);  // 0.2 s of 1/30 s frames
  mThink->mbLineClear = 0;
  EXPECT_EQ(framesUntil(0), 30);
  // A blip resets the count.
  mThink->mbLineClear = 1;
  for (s32 n = 0; n < 4; ++n) mThink->updateLineOfFire();
  mThink->mbLineClear = 0;
  mThink->updateLineOfFire();
  mThink->mbLineClear = 1;
  EXPECT_EQ(framesUntil(1), 6);
}

TEST_F(PartnerTarget, AimAndTargetPointsBySelectorAndKind) {
  uPawn* plain = foe(1000, 1500);
  uPawn* armoured = foe<uEm43>(1400, 1500);
  const ZeVector3 point = at(1000, 1480) + ZeVector3(0, 120, 0);
  mThink->mForcedAimPos = at(10, 10);
  mThink->mThrowAimPos = at(20, 20);
  const struct {
    const char* name;
    u32 situation;
    s32 selector;
    uPawn* unit;
    ZeVector3 spot, pos;
  } cases[] = {
      {"a unit: its position", 0, 0, plain, point, plain->mPos},
      {"kind 0x43: the point", 0, 0, armoured, point, point},
      {"no unit: the point", 0, 0, nullptr, point, point},
      {"throwing", 0, 3, plain, at(20, 20), at(20, 20)},
      {"forced", 0x10000, 3, plain, at(10, 10), at(10, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mSituation = c.situation;
    mThink->updateAimPoint(c.selector, point, c.unit);
    EXPECT_EQ(mThink->mpPointTarget.get(), c.unit);
    EXPECT_FLOAT_EQ(mThink->mTargetSpot.x, c.spot.x);
    EXPECT_FLOAT_EQ(mThink->mTargetSpot.z, c.spot.z);
    EXPECT_FLOAT_EQ(mThink->mTargetPos.x, c.pos.x);
    EXPECT_FLOAT_EQ(mThink->mTargetPos.y, c.pos.y);
    EXPECT_FLOAT_EQ(mThink->mTargetPos.z, c.pos.z);
  }
}

TEST_F(PartnerTarget, AimOnPartAsOneTable) {
  uPawn* target = foe(1000, 1500);
  const struct {
    s32 want;
    bool onUnit;
    s32 aimed;
    bool result;
  } cases[] = {{-1, false, -1, true}, {3, true, 3, true}, {3, true, 2, false}, {3, false, 3, false}, {3, true, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.want << " " << c.onUnit << " " << c.aimed);
    mThink->mAimPart = c.want;
    mPartner->mpAimUnit = c.onUnit ? target : nullptr;
    mPartner->mAimPart = c.aimed;
    EXPECT_EQ(mThink->isAimOnPart(), c.result);
  }
  mPartner->mpAimUnit = nullptr;
}


// ---- Weapon choice

class PartnerWeapon : public PartnerTarget {
protected:
  void SetUp() override {
    PartnerTarget::SetUp();
    if (HasFatalFailure()) return;
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
  }
  // A live entry of the id in inventory slot `slot` (its entry index too).
  cItem* give(u32 id, u32 slot, s32 num = 10, u8 power = 0, u8 bulletMax = 0) {
    cItem* e = mPartner->mItemManager.getEntry(s32(slot));
    e->Id = id, e->Num = num, e->Max = 10, e->SlotNo = slot, e->EquipType = 0, e->Alive = true;
    for (u8& l : e->mLevel) l = 0;
    e->mLevel[cItem::kLvPower] = power;
    e->mLevel[cItem::kLvBulletMax] = bulletMax;
    return e;
  }
};

TEST_F(PartnerWeapon, WithinAListTheBestScoreWinsAndTheFirstOnATie) {
  const u32 listF[] = {297, 287, 286, 273, 272, 258};
  give(258, 2, 10, 2);
  give(258, 5, 10, 4);
  give(258, 7, 10, 4);
  EXPECT_EQ(mThink->pickFromList(listF, 6, nullptr, false), 5);
  give(272, 9, 10, 1);  // earlier in the list, score 0
  EXPECT_EQ(mThink->pickFromList(listF, 6, nullptr, false), 5) << "the score beats the list order";
  give(258, 8, 10, 1, 14);  // unlimited: at once
  give(297, 1, 10, 9);
  EXPECT_EQ(mThink->pickFromList(listF, 6, nullptr, false), 8) << "unlimited: ahead of the better score";
}

TEST_F(PartnerWeapon, StepsAsOneTable) {
  const struct {
    const char* name;
    std::vector<u32> ids;  // entry i holds ids[i] in slot i
    s32 purpose;
    u32 thinkFlags;
    bool bigTarget;
    s32 slot;
  } cases[] = {
      {"purpose 2 takes list A", {258, 279}, 2, 0, false, 1},
      {"purpose 1 without list B", {258, 279}, 1, 0, false, 13},
      {"the launcher first", {258, 290}, 7, 0, false, 1},
      {"not at a big target", {258, 290}, 7, 0, true, 0},
      {"list F before B without bit 28", {259, 258}, 7, 0, false, 1},
      {"list B first with bit 28", {258, 259}, 7, 0x10000000, false, 1},
      {"list A before C", {261, 281}, 7, 0x10000000, false, 1},
      {"bit 14 puts A after F", {281, 258}, 7, 0x10004000, false, 1},
      {"nothing", {}, 7, 0, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
    for (size_t i = 0; i < c.ids.size(); ++i) give(c.ids[i], u32(i));
    mThink->mThinkFlags = c.thinkFlags;
    uPawn* target = c.bigTarget ? static_cast<uPawn*>(foe<uEm43>(1000, 1500)) : nullptr;
    EXPECT_EQ(mThink->chooseWeaponSlot(c.purpose, target), c.slot);
    sEnemy::get()->killAll();
  }
}

TEST_F(PartnerWeapon, SlotTenHoldsAndAnEmptyPackTakesAnyState) {
  give(258, 3, 0);
  EXPECT_EQ(mThink->chooseWeaponSlot(6), 13) << "no bullets, nothing to reload";
  EXPECT_EQ(mThink->chooseWeaponSlot(7), 3) << "any state will do";
  cItem* held = give(0x106, 10);
  held->EquipType = 1;
  EXPECT_EQ(mThink->chooseWeaponSlot(7), 10);
  mThink->mpLeader = nullptr;
  EXPECT_EQ(mThink->chooseWeaponSlot(7), 13);
}

TEST_F(PartnerWeapon, GrenadeRefusedAgainstAnUntargetableTarget) {
  give(264, 4);
  mThink->mSectionC = 1;
  mThink->mThinkFlags = 0x10000000;  // e clear for purpose 5
  auto* creature = foe<uEm30>(1000, 1500);
  EXPECT_EQ(mThink->chooseWeaponSlot(5, creature), 4);
  creature->mbAppeared = 0;
  EXPECT_EQ(mThink->chooseWeaponSlot(5, creature), 13);
}


TEST_F(PartnerWeapon, TriggerReloadAndSwitchCommandsAsOneTable) {
  // 258 fires from its pack of 513.
  const struct {
    const char* name;
    s32 magazine, pack;
    bool held;
    bool fire, reload;
  } cases[] = {
      {"bullets: fire", 5, 0, true, true, false},
      {"empty with a pack: reload", 0, 20, true, false, true},
      {"empty, no pack: nothing", 0, 0, true, false, false},
      {"nothing held: the fire commands", 0, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
    cItem* gun = give(258, 0, c.magazine);
    gun->EquipType = c.held ? 1 : 0;
    if (c.pack > 0) give(513, 1, c.pack);
    mPad->beginFrame();
    mThink->pullTrigger();
    EXPECT_EQ(mPad->isRequest(30), c.fire);
    EXPECT_EQ(mPad->isRequest(110), c.fire);
    EXPECT_EQ(mPad->isRequest(31), c.reload);
  }
}

TEST_F(PartnerWeapon, EquipRequestsReachOnlyLiveSlots) {
  give(258, 2);
  give(259, 4)->EquipType = 1;
  const struct {
    const char* name;
    s32 slot;
    bool check, goalDone, fromTen;
    bool taken;
  } cases[] = {
      {"a live slot", 2, false, false, false, true},
      {"the empty hand", 11, false, false, false, true},
      {"none", 13, false, false, false, false},
      {"the current slot", 4, false, false, false, false},
      {"a slot without an entry", 7, false, false, false, false},
      {"past the inventory", 30, false, false, false, false},
      {"held to slot 10", 2, false, true, true, false},
      {"held to slot 10 until the goal is done", 2, true, false, true, false},
      {"slot 10 with the goal done", 2, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cItem* ten = mPartner->mItemManager.getEntry(10);
    ten->Alive = c.fromTen;
    if (c.fromTen) {
      ten->Id = 0x106, ten->SlotNo = 10, ten->EquipType = 1;
      mPartner->mItemManager.getEntry(4)->EquipType = 0;
    } else {
      mPartner->mItemManager.getEntry(4)->EquipType = 1;
    }
    mThink->mbGoalDone = c.goalDone;
    mPad->beginFrame();
    mPad->RequestEquipSlotNo = 99;
    EXPECT_EQ(mThink->requestEquip(c.slot, c.check), c.taken);
    EXPECT_EQ(mPad->isRequest(32), c.taken);
    EXPECT_EQ(mPad->isRequest(33), c.taken);
    EXPECT_EQ(mPad->RequestEquipSlotNo, c.taken ? u32(c.slot) : 99u);
  }
}

TEST_F(PartnerWeapon, ReloadInPlaceOrSwitchToTheReloadableSlot) {
  cItem* held = give(258, 0, 0);
  held->EquipType = 1;
  give(513, 1, 20);
  mPad->beginFrame();
  mThink->reloadOrSwitch();
  EXPECT_TRUE(mPad->isRequest(28));
  EXPECT_TRUE(mPad->isRequest(31));
  EXPECT_TRUE(mThink->mFrameFlagsB & 0x1);
  held->Num = held->Max;  // full: the reloadable one is elsewhere
  give(258, 5, 0);
  mThink->mFrameFlagsB = 0;
  mPad->beginFrame();
  mThink->reloadOrSwitch();
  EXPECT_TRUE(mPad->isRequest(32));
  EXPECT_EQ(mPad->RequestEquipSlotNo, 5u);
  EXPECT_FALSE(mThink->mFrameFlagsB & 0x1);
}

// ---- The launcher's round

// Its weak-shell words pick the round; 334 never against an untargetable
// target; only the first launcher counts.
TEST_F(PartnerWeapon, TheLauncherTakesTheRoundTheEnemyRowPrefers) {
  auto* creature = foe<uEm30>(1000, 1500);
  mThink->mpTarget = creature;
  const u32 word = creature->getDTI()->getId();
  auto* row = const_cast<sParameter::ENEMY_INFO_STRUCT*>(sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff));
  ASSERT_NE(row, nullptr);
  u32 saved[6];
  std::copy(std::begin(row->mWeak), std::end(row->mWeak), saved);
  std::unique_ptr<uWpLauncher> unit(new uWpLauncher);
  const struct {
    const char* name;
    u32 weak0, weak1;
    u32 loaded;     // the launcher's round kind
    u32 packItem;   // a shell in the pack (0 none)
    bool appeared;
    bool answer;
    u32 loadedAfter;
  } cases[] = {
      {"loaded as wanted", 1, 0, 321, 0, true, true, 321},
      {"loads the wanted shell", 1, 0, 320, 519, true, true, 321},
      {"an unknown preference is the plain shell", 9, 0, 320, 0, true, true, 320},
      {"the second preference when the first has none", 3, 5, 320, 528, true, true, 335},
      {"334 skipped against a hidden target", 4, 0, 334, 0, false, false, 334},
      {"334 wanted and loaded", 4, 0, 334, 0, true, true, 334},
      {"nothing to load", 2, 3, 320, 0, true, false, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
    std::fill(std::begin(row->mWeak), std::end(row->mWeak), 0u);
    row->mWeak[0] = c.weak0, row->mWeak[1] = c.weak1;
    for (s32 i = 2; i < 6; ++i) row->mWeak[i] = c.weak1 ? c.weak1 : c.weak0;
    unit->mShellId = c.loaded;
    cItem* launcher = give(268, 0, 3);
    launcher->mpUnit = unit.get();
    if (c.packItem) give(c.packItem, 3, 5);
    creature->mbAppeared = c.appeared ? 1 : 0;
    EXPECT_EQ(mThink->loadAmmoForTarget(), c.answer);
    EXPECT_EQ(unit->mShellId, c.loadedAfter);
  }
  // Item use is blocked by the status word's dead, use-block and timed-hold
  // bits; the cover bits of the state word block nothing.
  const struct {
    const char* name;
    u32 status, state;
    bool answer;
  } blocks[] = {{"dead", 0x2, 0, false},         {"use-block", 0x40, 0, false},
                {"timed hold", 0x100, 0, false}, {"the button pair's bit", 0x400, 0, true},
                {"crouching", 0, 0x100, true},   {"against a wall", 0, 0x400, true}};
  std::fill(std::begin(row->mWeak), std::end(row->mWeak), 1u);
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.name);
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mPartner->mItemManager.getEntry(n)->Alive = false;
    unit->mShellId = 320;
    give(268, 0, 3)->mpUnit = unit.get();
    give(519, 3, 5);
    mPartner->mStatus = b.status;
    mPartner->mState = b.state;
    EXPECT_EQ(mThink->loadAmmoForTarget(), b.answer);
    EXPECT_EQ(unit->mShellId, b.answer ? 321u : 320u);
  }
  mPartner->mStatus = mPartner->mState = 0;
  std::copy(saved, saved + 6, row->mWeak);
  creature->mbAppeared = 1;
  mThink->mpTarget = nullptr;
  EXPECT_FALSE(mThink->loadAmmoForTarget()) << "no target";
}

// ---- Weapon use

class PartnerFire : public PartnerWeapon {
protected:
  void SetUp() override {
    PartnerWeapon::SetUp();
    if (HasFatalFailure()) return;
    mGun = give(258, 0, 10);
    mGun->EquipType = 1;
    mEnemy = foe<uEm30>(1000, 1500);
    mThink->mpTarget = mEnemy;
    mThink->resetAimRecord(mEnemy);
    mThink->mbLineOfFire = 1;
    mThink->mbTargetInWeaponRange = 1;
    mThink->mTargetSpot = mEnemy->mPos + ZeVector3(0, 100, 0);
    mPartner->mShotOrigin = mPartner->mPos + ZeVector3(0, 150, 0);
    mPartner->mShotTarget = mThink->mTargetSpot;
    mPartner->mbAim = 1;
    mPartner->mpAimUnit = mEnemy;
    mPartner->mAimPart = -1;
    mPartner->mAimTimer = 1.0f;
    // 258 as a single-shot gun, whatever its row says.
    mSavedBurst = gunRow().mBurstMode;
    gunRow().mBurstMode = 0;
  }
  void TearDown() override {
    gunRow().mBurstMode = mSavedBurst;
    mPartner->mpAimUnit = nullptr;
    PartnerWeapon::TearDown();
  }
  static sParameter::WEAPON_INFO_STRUCT& gunRow() { return sParameter::sWeaponTable[258 - 0x100]; }
  u32 mSavedBurst = 0;
  bool fires() const { return mPad->isRequest(30) && mPad->isRequest(110); }
  void frame(s32 type = cPlIntelNpcThink::kUseFire) {
    mPad->beginFrame();
    mThink->mbAimWritten = 0;
    mThink->useWeapon(type);
  }
  cItem* mGun = nullptr;
  uEm30* mEnemy = nullptr;
};

TEST_F(PartnerFire, FireClassesByIdAndByTheWeaponRowAsOneTable) {
  auto& row = gunRow();
  const u32 group = row.mWepGroup;
  const struct {
    s32 type;
    u32 id;
    u32 burstMode, wepGroup;
    s32 fireClass;
  } cases[] = {
      {0, 271, 0, 0, 10}, {0, 277, 0, 0, 4},  {0, 289, 0, 0, 1},  {0, 300, 0, 0, 11}, {0, 303, 0, 0, 12},
      {0, 308, 0, 0, 13}, {0, 258, 0, 0, 3},  {0, 258, 2, 0, 0},  {0, 258, 4, 0, 0},  {0, 258, 1, 0, 2},
      {0, 258, 0, 16, 9}, {0, 258, 3, 512, 9}, {0, 263, 0, 0, 6}, {1, 258, 0, 0, 7},  {2, 258, 0, 0, 7},
      {3, 258, 0, 0, 6},  {4, 258, 0, 0, 8},  {0, 0, 0, 0, -1},   {4, 0, 0, 0, -1},   {0, 0x1ff, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " id " << c.id << " burst " << c.burstMode << " group "
                                    << c.wepGroup);
    row.mBurstMode = c.burstMode;
    row.mWepGroup = c.wepGroup;
    EXPECT_EQ(mThink->fireClassOf(c.type, c.id), c.fireClass);
  }
  row.mWepGroup = group;
}

TEST_F(PartnerFire, TimingSetsAsOneTable) {
  // The leader at (1000, 400) faces +z; the enemy stands 1100 ahead of it.
  const struct {
    const char* name;
    u32 thinkFlags, situation;
    s32 sectionA;
    bool target, within200, within800;
    f32 targetZ;
    s32 set;
  } cases[] = {
      {"no tuned timing", 0, 0, 1, true, false, false, 1500, 4},
      {"tuned, section A", 0x40000000, 0, 1, true, true, false, 1500, 1},
      {"tuned, quick-timing situation", 0x40000000, 0x400, 0, true, false, false, 1500, 1},
      {"no target", 0x40000000, 0, 0, false, false, false, 1500, 3},
      {"within 200", 0x40000000, 0, 0, true, true, false, 1500, 4},
      {"in the leader's front", 0x40000000, 0, 0, true, false, false, 1500, 2},
      {"in front but within 800", 0x40000000, 0, 0, true, false, true, 1500, 3},
      {"behind the leader", 0x40000000, 0, 0, true, false, false, -500, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mSituation = c.situation;
    mThink->mSectionA = c.sectionA;
    mThink->mpTarget = c.target ? mEnemy : nullptr;
    mThink->mbTargetWithin[cPlIntelNpcThink::kWithin200] = c.within200;
    mThink->mbTargetWithin[cPlIntelNpcThink::kWithin800] = c.within800;
    mThink->mTargetPos = at(1000, c.targetZ);
    EXPECT_EQ(mThink->chooseTimingSet(), c.set);
  }
}

// The error over the frame's step limit (180 and 120 degrees a second);
// the direction as the stick's: 0 up, 90 right.
TEST_F(PartnerFire, AimMagnitudeAndDirection) {
  const f32 dt = mThink->frameTime();
  const f32 limit = std::sqrt(180.0f * dt * 180.0f * dt + 120.0f * dt * 120.0f * dt);
  const ZeVector3 origin = mPartner->mShotOrigin;
  mPartner->mShotTarget = origin + ZeVector3(0, 0, 1000);  // level, along +z
  const f32 yawNow = cSub::yawTo(origin, mPartner->mShotTarget);
  auto pointAtYaw = [&](f32 degrees) {
    ZeVector3 p = origin;
    cSub::moveAlongYaw(p, 1000.0f, yawNow + degrees * kTargetPi / 180.0f);
    return p;
  };
  const struct {
    const char* name;
    f32 yawDegrees;
    f32 magnitude;
  } cases[] = {
      {"on target", 0.0f, 0.0f},
      {"half a step", limit * 0.5f, 0.5f},
      {"far off: a full step", 60.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mbAimWritten = 0;
    const f32 m = mThink->aimAt(pointAtYaw(c.yawDegrees));
    EXPECT_NEAR(m, c.magnitude, 1e-3f);
    EXPECT_FLOAT_EQ(mThink->mAimStickPow, m);
    EXPECT_EQ(mThink->mbAimWritten, 1);
    if (c.magnitude > 0) {
      EXPECT_NEAR(std::fabs(mThink->mAimStickDir), 90.0f, 1e-2f);
    }
  }
  // Straight above the current aim: the stick's up.
  ZeVector3 up = mPartner->mShotTarget + ZeVector3(0, 500, 0);
  EXPECT_GT(mThink->aimAt(up), 0.0f);
  EXPECT_NEAR(mThink->mAimStickDir, 0.0f, 1e-2f);
  // A point that is no number writes nothing but zeros.
  const f32 nan = std::nanf("");
  EXPECT_EQ(mThink->aimAt(ZeVector3(nan, nan, nan)), 0.0f);
  EXPECT_EQ(mThink->mAimStickPow, 0.0f);
  EXPECT_TRUE(std::isfinite(mThink->mAimStickDir));
}

// A blade draws no laser line (its shot line is left at nothing useful): the
// aim is the aim ray's direction from the owner's reference point, and
// without a ray nothing is aimed, so no strike follows.
TEST_F(PartnerFire, ABladeAimsByTheAimRay) {
  sItem* items = sItem::get();
  uItem* knife = items->createById(uItem::kKindItem, 0x101, 0, 0);
  ASSERT_TRUE(knife && knife->castTo<uWpKnife>());
  items->update();
  mGun->mpUnit = knife;
  ASSERT_EQ(mPartner->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1), knife);
  mPartner->mShotOrigin = ZeVector3(0, 0, 0);
  mPartner->mShotTarget = ZeVector3(0, 0, 0);
  // The ray starts past the point struck; its direction is what counts,
  // from the owner's reference point.
  const ZeVector3 hand = mThink->mOwnerRefPos;
  const ZeVector3 point = hand + ZeVector3(0, 0, 100);
  ZeVector3 aside = hand;
  cSub::moveAlongYaw(aside, 300.0f, 60.0f * kTargetPi / 180.0f);
  const struct {
    const char* name;
    u8 valid;
    ZeVector3 end;
    f32 error;
    u8 written;
  } cases[] = {
      {"on the point", 1, hand + ZeVector3(0, 0, 5000), 0.0f, 1},
      {"60 degrees aside", 1, hand + (aside - hand) * 10.0f, 1.0f, 1},
      {"no aim ray", 0, hand + ZeVector3(0, 0, 5000), 1.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mbAimRayValid = c.valid;
    mPartner->mAimRayOrigin = hand + ZeVector3(0, -80, 160);
    mPartner->mAimRayEnd = c.end + ZeVector3(0, -80, 160);
    mThink->mbAimWritten = 0;
    EXPECT_NEAR(mThink->aimAt(point), c.error, 1e-3f);
    EXPECT_EQ(mThink->mbAimWritten, c.written);
  }
  mGun->mpUnit = nullptr;
  knife->kill();
}

// The stick the aim makes goes through the control state's aim, as a pad's
// would, and the aim values reach the player: the yaw past the waist turns
// its body toward the point, the pitch leans its aim layers up or down. The
// loop turns the shot line with the body, as the gun would.
TEST_F(PartnerFire, TheAimStickTurnsTheBodyAndPitchesTheAimTowardThePoint) {
  mPartner->mStatus |= uPlayer::kStatusFirearm;
  const ZeVector3 origin = mPartner->mShotOrigin;
  const struct {
    const char* name;
    f32 yawDegrees;  // the point off the shot line, seen from the origin
    f32 height;      // and above it
    s32 pitchSign;   // of the aim pitch factor: -1 up, 1 down
  } cases[] = {
      {"right and level", 30.0f, 0.0f, 0},
      {"left and above", -30.0f, 600.0f, -1},
      {"ahead and below", 0.0f, -600.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPad->mWaistAngleYOrg = mPad->mAimRateXOrg = mPad->mStickTurboCnt = 0;
    mPartner->mAimTurn = mPartner->mAimPitch = 0;
    mPartner->mShotTarget = origin + ZeVector3(0, 0, 1400);
    const f32 yawNow = cSub::yawTo(origin, mPartner->mShotTarget);
    ZeVector3 point = origin;
    cSub::moveAlongYaw(point, 1400.0f, yawNow + c.yawDegrees * kTargetPi / 180.0f);
    point.y += c.height;
    auto yawError = [&] {
      return std::fabs(cSub::angleDiff(cSub::yawTo(origin, point), cSub::yawTo(origin, mPartner->mShotTarget)));
    };
    const f32 before = yawError();
    f32 turned = 0;
    for (s32 n = 0; n < 120; ++n) {
      mThink->mbAimWritten = 0;
      mThink->aimAt(point);
      mThink->endThink();
      mIntel->copyAimValues(mPartner);
      EXPECT_EQ(mPartner->mAimTurn, mPad->mAimAngleY);
      EXPECT_EQ(mPartner->mAimPitch, mPad->mAimRateX);
      turned += std::fabs(mPartner->mAimTurn);
      ZeVector3 shot = origin;
      cSub::moveAlongYaw(shot, 1400.0f, cSub::yawTo(origin, mPartner->mShotTarget) + mPartner->mAimTurn * kTargetPi / 180.0f);
      mPartner->mShotTarget = shot;
    }
    if (c.yawDegrees != 0.0f) {
      EXPECT_GT(turned, 20.0f) << "the body turned";
      EXPECT_LT(yawError(), before * 0.1f) << "toward the point";
    }
    if (c.pitchSign != 0) {
      EXPECT_GT(mPartner->mAimPitch * static_cast<f32>(c.pitchSign), 0.1f);
    }
  }
  // A frame that does not aim leaves a neutral aim: nothing turns.
  mThink->mbAimWritten = 0;
  mThink->endThink();
  mIntel->copyAimValues(mPartner);
  EXPECT_EQ(mPartner->mAimTurn, 0.0f);
  EXPECT_EQ(mPartner->mAimPitch, 0.0f);
}

TEST_F(PartnerFire, SingleShotsKeepTheirCoolDownAndWaitWithoutTheLine) {
  mThink->mThinkFlags = 0x40000000;  // tuned timing; the enemy behind the leader: set 3
  mThink->mTargetPos = at(1000, -500);
  frame();
  EXPECT_TRUE(mPad->isRequest(27) && mPad->isRequest(28));
  EXPECT_TRUE(fires());
  EXPECT_EQ(mThink->mTimingSet, 3);
  EXPECT_FLOAT_EQ(mThink->mFireCooldown, 0.2f);
  frame();
  EXPECT_FALSE(fires()) << "cooling down";
  for (s32 i = 0; i < 7; ++i) mThink->tickWeaponTimers();
  frame();
  EXPECT_TRUE(fires()) << "0.2 s later";
  // The cool-down runs from the end of the shot: while the fire action runs
  // with its cancel window shut it stays full; once the window opens (the
  // action then waits for the next trigger) it runs down and fires again.
  mPartner->mActionNo = 30;
  mPartner->mStatus &= ~uPlayer::kStatusCancel;
  for (s32 i = 0; i < 12; ++i) {
    mThink->tickWeaponTimers();
    frame();
    EXPECT_FALSE(fires()) << "frame " << i << " of the shot";
  }
  EXPECT_FLOAT_EQ(mThink->mFireCooldown, 0.2f);
  mPartner->mStatus |= uPlayer::kStatusCancel;
  bool again = false;
  for (s32 i = 0; i < 8 && !again; ++i) {
    mThink->tickWeaponTimers();
    frame();
    again = fires();
  }
  EXPECT_TRUE(again) << "the window open, the cool-down still " << mThink->mFireCooldown;
  mPartner->mActionNo = 0;
  mPartner->mStatus &= ~uPlayer::kStatusCancel;
  // The aim not yet on the enemy: a wait request, no shot.
  mThink->mFireCooldown = 0;
  mPartner->mpAimUnit = nullptr;
  mThink->mbAimWaitRequest = 0;
  frame();
  EXPECT_FALSE(fires());
  EXPECT_EQ(mThink->mbAimWaitRequest, 1);
  mThink->mSituation = 0x40000;  // fire anyway
  frame();
  EXPECT_TRUE(fires());
  mThink->mSituation = 0;
  // No line: only the no-line request.
  mThink->mbLineOfFire = 0;
  mThink->mbNoLineRequest = 0;
  frame();
  EXPECT_FALSE(mPad->isRequest(27) || mPad->isRequest(28) || fires());
  EXPECT_EQ(mThink->mbNoLineRequest, 1);
}

TEST_F(PartnerFire, WhatHoldsTheFireAsOneTable) {
  const struct {
    const char* name;
    u8 perPlayer;   // the enemy offers the partner a button
    u32 leaderStatus;
    s32 sectionA;
    f32 holdTime;
    u32 situation;
    f32 pause;
    bool inRange;
    bool fires;
    f32 pauseAfter;
    u32 leaderState = 0;
  } cases[] = {
      {"free", 0, 0, 0, 0, 0, 0, true, true, 0},
      {"the enemy's button: a pause", 1, 0, 0, 0, 0, 0, true, false, 1.0f},
      {"the leader's melee (status bit 22): a pause", 0, 0x400000, 0, 0, 0, 0, true, false, 1.0f},
      {"section A before the hold time", 0, 0, 1, 2.9f, 0, 0, true, false, 0},
      {"section A after the hold time", 0, 0, 1, 3.0f, 0, 0, true, true, 0},
      {"hold-fire situation", 0, 0, 0, 0, 0x200, 0, true, false, 0},
      {"a running pause", 0, 0, 0, 0, 0, 0.5f, true, false, 0.5f},
      {"out of weapon range", 0, 0, 0, 0, 0, 0, false, false, 0},
      {"the leader's pad ready (state bit 22): no pause", 0, 0, 0, 0, 0, 0, true, true, 0, 0x400000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mEnemy->mPerPlayerByte[mPartner->mPlayerNo] = c.perPlayer;
    mLeader->mStatus = c.leaderStatus;
    mLeader->mState = c.leaderState;
    mThink->mSectionA = c.sectionA;
    mThink->mTargetHoldTime = c.holdTime;
    mThink->mSituation = c.situation;
    mThink->mEnemyPause = c.pause;
    mThink->mbTargetInWeaponRange = c.inRange;
    mThink->mFireCooldown = 0;
    frame();
    EXPECT_EQ(fires(), c.fires);
    EXPECT_FLOAT_EQ(mThink->mEnemyPause, c.pauseAfter);
  }
  mEnemy->mPerPlayerByte[mPartner->mPlayerNo] = 0;
  mLeader->mStatus = mLeader->mState = 0;
}

// The strike at a far object (use type 2): commands 34 and 35 raise the
// blade, and 39 swings it once the aim is good or the pitch is pinned at the
// end of its range (half the weapon's range either way), the point then
// lying beyond the reach of the pitch.
TEST_F(PartnerFire, AStrikeAtTheFarObjectWaitsForTheAimOrAPinnedPitch) {
  mThink->mpObjFar = mEnemy;
  const ZeVector3 origin = mPartner->mShotOrigin;
  ZeVector3 aside = origin;
  cSub::moveAlongYaw(aside, 1000.0f, cSub::yawTo(origin, mThink->mTargetSpot) + 0.8f);
  const struct {
    const char* name;
    bool onPoint;
    f32 pitch;
    bool strikes;
  } cases[] = {
      {"aimed at the point", true, 0.0f, true},
      {"aimed aside", false, 0.0f, false},
      {"aside, pitch half down", false, 0.25f, false},
      {"aside, pitch pinned down", false, 0.5f, true},
      {"aside, pitch pinned up", false, -0.5f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mShotTarget = c.onPoint ? mThink->mTargetSpot : aside;
    mPartner->mAimPitch = c.pitch;
    frame(cPlIntelNpcThink::kUseMelee2);
    EXPECT_TRUE(mPad->isRequest(34) && mPad->isRequest(35));
    EXPECT_EQ(mPad->isRequest(39), c.strikes);
    EXPECT_FALSE(fires());
  }
  mPartner->mAimPitch = 0;
  mThink->mpObjFar = nullptr;
}

TEST_F(PartnerFire, AnEmptyGunWithAPackReloadsAndAMissingRowStopsTheUse) {
  mGun->Num = 0;
  give(513, 4, 20);
  frame();
  EXPECT_TRUE(mPad->isRequest(31));
  EXPECT_FALSE(fires());
  mGun->Id = 0x1ff;  // no item or weapon row
  mGun->Num = 5;
  frame();
  EXPECT_FALSE(fires() || mPad->isRequest(31));
}

TEST_F(PartnerFire, BurstsRunTheirLengthThenPause) {
  gunRow().mBurstMode = 1;  // automatic
  mThink->mThinkFlags = 0x40000000;  // set 3: bursts of 0.2 s, pauses of 0.4 s
  s32 shots = 0;
  for (s32 i = 0; i < 10 && !(mThink->mFireCooldown > 0.0f); ++i) {
    frame();
    shots += fires() ? 1 : 0;
  }
  EXPECT_NEAR(shots, 6, 1) << "0.2 s of frames at 1/30 s";
  EXPECT_FLOAT_EQ(mThink->mFireCooldown, 0.4f);
  EXPECT_FLOAT_EQ(mThink->mBurstTime, 0.0f);
  // Off the part, the hold keeps the burst going.
  mThink->mFireCooldown = 0;
  mPartner->mpAimUnit = nullptr;
  mThink->mAimHoldTime = 0.5f;
  frame();
  EXPECT_TRUE(fires());
  mThink->mAimHoldTime = 0;
  mThink->mbAimWaitRequest = 0;
  frame();
  EXPECT_FALSE(fires());
}

// A throw waits for its pace, then arms the cool-down and the hold; the
// ready throw target goes to the control state, for 262 pushed 200 on.
TEST_F(PartnerFire, ThrowsKeepTheirPaceAndAimAtTheGroup) {
  mGun->Id = 262;
  mThink->mThrowAimPos = at(1000, 1100);  // 1000 ahead of the partner
  mThink->mbThrowReady = 1;
  mThink->mThrowTimer = 0.4f;
  frame(cPlIntelNpcThink::kUseThrow);
  EXPECT_FALSE(fires()) << "before the pace";
  EXPECT_FALSE(mPad->mbFireTarget);
  mThink->mThrowTimer = 0.6f;
  frame(cPlIntelNpcThink::kUseThrow);
  EXPECT_TRUE(fires());
  EXPECT_FLOAT_EQ(mThink->mThrowCooldown, 10.0f);
  EXPECT_FLOAT_EQ(mThink->mThrowHold, 1.0f);
  EXPECT_FLOAT_EQ(mThink->mThrowTimer, 0.0f);
  EXPECT_TRUE(mPad->mbFireTarget);
  EXPECT_NEAR(mPad->mFireTargetPos.z, at(1000, 1300).z, 1e-2f);
  // The sandbox holds no flock: no throw target.
  mThink->updateThrowTarget();
  EXPECT_EQ(mThink->mbThrowReady, 0);
  EXPECT_EQ(mThink->mbThrowGroupFound, 0);
}

// The throw target is the heaviest flock: worth 4000, farther than 400 and
// within 2000 of the partner (at (1000, 100)), and farther than 400 from
// the leader (at (1000, 400)).
TEST_F(PartnerTarget, TheThrowTargetIsAWorthwhileFlockAwayFromTheLeaderAsOneTable) {
  sAI* ai = sAI::get();
  ASSERT_NE(ai, nullptr);
  auto* manager = new cAIFlockManager("PartnerThrowFlocks", 4);
  ai->appendModule(manager);
  cAIFlockFinder finder("PartnerThrowFlocks");
  cAIFlockFinder* own = mIntel->mpFinder;
  mIntel->mpFinder = &finder;
  const struct {
    const char* name;
    f32 x, z;
    s32 weight;
    bool ready;
  } cases[] = {
      {"worth it", 1000, 1100, 4000, true},
      {"not heavy enough", 1000, 1100, 3999, false},
      {"too near the partner", 1000, 480, 5000, false},
      {"beyond the reach", 1000, 2150, 5000, false},
      {"too near the leader", 1300, 400, 5000, false},
      {"beside the leader, far enough", 1000, 900, 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(manager->addElementSpan(at(c.x, c.z), 50.0f, 0.0f, 180.0f, c.weight));
    EXPECT_TRUE(manager->addElementSpan(at(3000, 3000), 50.0f, 0.0f, 180.0f, 10));  // a light one elsewhere
    manager->move();
    mThink->updateThrowTarget();
    EXPECT_EQ(mThink->mbThrowGroupFound, 1);
    EXPECT_EQ(mThink->mThrowGroupScore, c.weight) << "the heavier flock first";
    EXPECT_NEAR(mThink->mThrowAimPos.z, at(c.x, c.z).z, 1e-2f);
    EXPECT_EQ(mThink->mbThrowReady, c.ready ? 1 : 0);
  }
  mIntel->mpFinder = own;
  ai->removeModuleByName("PartnerThrowFlocks");
}

// ---- Orders

TEST_F(PartnerTarget, OrderModesAndTheirForcingAsOneTable) {
  const struct {
    const char* name;
    u32 orderFlags, thinkFlags;
    s32 given;
    s32 stored;          // the game information's word after (7: unchanged)
    bool dropsTarget;
    u8 pending, holdEnd, stayEnd;
  } cases[] = {
      {"stay", 0, 0, 0, 0, true, 1, 1, 0},
      {"follow", 0, 0, 2, 2, true, 0, 1, 0},
      {"ahead", 0, 0, 1, 1, true, 0, 0, 1},
      {"forced ahead", 0x1, 0, 0, 1, true, 0, 0, 1},
      {"forced stay, no hold end", 0x2, 0, 2, 0, true, 1, 0, 0},
      {"busy: stored, nothing else", 0, 0x20000, 0, 0, false, 0, 0, 0},
      {"an unknown mode changes nothing", 0, 0, 5, 7, false, 0, 0, 0},
      {"nor a negative one", 0, 0, -1, 7, false, 0, 0, 0},
  };
  auto* enemy = foe(1000, 1500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mInfo->setGameInfoWord(7);
    mThink->mOrderFlags = c.orderFlags;
    mThink->mThinkFlags = c.thinkFlags;
    mThink->mpTarget = enemy;
    mThink->mbArrivePending = mThink->mbHoldEndRequest = mThink->mbStayEndOnArrive = 0;
    mThink->receiveSignal(c.given);
    EXPECT_EQ(mInfo->getLiveGameInfo().mProgress.mPlayerWord, c.stored);
    EXPECT_EQ(mThink->mpTarget.get() == nullptr, c.dropsTarget);
    EXPECT_EQ(mThink->mbArrivePending, c.pending);
    EXPECT_EQ(mThink->mbHoldEndRequest, c.holdEnd);
    EXPECT_EQ(mThink->mbStayEndOnArrive, c.stayEnd);
  }
}

// The leader at (1000, 400) faces +z; the partner stands at (1000, 100).
TEST_F(PartnerTarget, TheOrderPointLiesAheadButNeverOnTheLeader) {
  mThink->prepareOrderPoint();
  ZeVector3 p = mPartner->getRequestPos(0);
  EXPECT_NEAR(p.x, at(1000, 800).x, 1.0f);
  EXPECT_NEAR(p.z, at(1000, 800).z, 1.0f);
  EXPECT_NEAR(p.y, 0.0f, 1.0f) << "on the floor";
  EXPECT_EQ(mPartner->getRequestWord(0), 1);
  // 50 ahead is within twice the approach radius: 100 toward the partner.
  mThink->mOrderPointDist = 50.0f;
  mThink->prepareOrderPoint();
  p = mPartner->getRequestPos(0);
  EXPECT_NEAR(p.z, at(1000, 300).z, 1.0f);
  EXPECT_NEAR(p.x, at(1000, 300).x, 1.0f);
}

// ---- Action buttons

// The permission hooks answer what a case asks, and remember what they were
// asked about.
class tButtonThink : public cPlIntelNpcThink {
public:
  s32 buttonVerdict(uPlayer*, const cActionButton*) const override { return mVerdict; }
  bool allowsSpecialAction(s32 kind) const override { return kind == mSpecialKind; }
  bool isLeftToLeader(uPawn* enemy) override {
    mpAskedEnemy = enemy;
    return mbLeft;
  }
  bool mayLeaderTake(uPlayer*, cUnit* holder) const override {
    mpAskedHolder = holder;
    return mbTake;
  }
  s32 mVerdict = 0, mSpecialKind = -1;
  bool mbLeft = false, mbTake = false;
  uPawn* mpAskedEnemy = nullptr;
  mutable cUnit* mpAskedHolder = nullptr;
};

class PartnerButton : public PartnerTarget {
protected:
  void SetUp() override {
    PartnerTarget::SetUp();
    if (HasFatalFailure()) return;
    delete mIntel->mpNpcThink;
    mIntel->mpNpcThink = mHooks = new tButtonThink;
    mThink = mHooks;
    mThink->init(mPartner, mIntel, mPad);
    mThink->linkLeader();
    refreshRefs();
  }
  void TearDown() override {
    mPad->mbPadStop = false;
    mPartner->mPartnerRequestKind = 0;
    mPartner->mpPartnerRequestTarget = nullptr;
    mPartner->mStatus = 0;
    mPartner->mActionNo = 0;
    PartnerTarget::TearDown();
  }
  // The fixture's button, made a button of the class, sub-class and kind
  // offered by the unit.
  const cActionButton& button(s32 klass, s32 kind, cUnit* offering = nullptr, f32 value = 0.0f, s32 subClass = 0) {
    mButton.mOwner = offering;
    mButton.mKindNo = klass;
    mButton.mMode = subClass;
    mButton.mMessage = kind;
    mButton.mValue = value;
    return mButton;
  }
  bool press(const cActionButton& b, u32 bitsC) {
    mThink->mFrameFlagsC = bitsC;
    return mThink->mayPressButton(mPartner, &b);
  }
  tButtonThink* mHooks = nullptr;
  cActionButton mButton;
};

// Every kind that reads one permission bit presses with that bit alone and
// never with all the others.
TEST_F(PartnerButton, KindsOfOnePermissionBitAsOneTable) {
  const struct {
    s32 kind;
    u32 bit;
  } cases[] = {{0, 0},    {3, 1},    {41, 3},   {70, 3},   {51, 2},   {71, 2},   {92, 2},
               {103, 2},  {54, 19},  {72, 21},  {121, 21}, {78, 10},  {85, 10},  {97, 18},
               {101, 20}, {110, 23}, {119, 16}, {174, 22}, {175, 24}, {191, 25}, {43, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_TRUE(press(button(33, c.kind), 1u << c.bit));
    EXPECT_FALSE(press(button(33, c.kind), ~(1u << c.bit)));
  }
}

TEST_F(PartnerButton, ClassesAndKindsAsOneTable) {
  const ZeVector3 near = mLeader->mPos, far = mLeader->mPos + ZeVector3(0, 0, 50);
  const struct {
    const char* name;
    s32 klass, kind;
    f32 value;
    u32 bitsC;
    ZeVector3 leaderAt;
    bool pressed;
  } cases[] = {
      {"a kind that always goes", 33, 6, 0, 0, near, true},
      {"the hidden-text kind", 33, 256, 0, 0, near, true},
      {"a kind not in the table", 33, 4, 0, ~0u, near, false},
      {"nor past its end", 33, 999, 0, ~0u, near, false},
      {"class 60 never", 60, 6, 0, ~0u, near, false},
      {"class 51 presses whatever the kind", 51, 999, 0, 0, near, true},
      {"class 52 too", 52, 4, 0, 0, near, true},
      {"call: the leader 300 from the body point is not beyond", 33, 60, 0, 0, near, false},
      {"call: beyond it", 33, 60, 0, 0, far, true},
      {"the other call kind", 33, 69, 0, 0, far, true},
      {"value at the minimum", 33, 108, 0.5f, 0, near, true},
      {"value below it", 33, 109, 0.49f, ~0u, near, false},
      {"the leader is not critical", 33, 55, 0, 0, near, true},
      {"heal with bit 29", 33, 56, 0, 1u << 29, near, true},
      {"heal with bit 30 and nobody hurt", 33, 56, 0, 1u << 30, near, false},
      {"give with bit 30", 33, 58, 0, 1u << 30, near, true},
      {"give with bit 29 and nobody hurt", 33, 111, 0, 1u << 29, near, false},
      {"the finisher with bit 9", 33, 73, 0, 1u << 9, near, true},
      {"the finisher without: not the leader's", 33, 129, 0, 0, near, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mLeader, c.leaderAt, 0);
    EXPECT_EQ(press(button(c.klass, c.kind, nullptr, c.value), c.bitsC), c.pressed);
  }
  // The leader at life 1 is critical (no critical timer runs): the heal
  // kinds wait, kind 55 too.
  mLeader->mLife = 1;
  EXPECT_FALSE(press(button(33, 55), 0));
  EXPECT_FALSE(press(button(33, 56), 1u << 29));
  EXPECT_FALSE(press(button(33, 58), 1u << 30));
  mLeader->mLife = mLeader->mLifeMax;
}

// Sub-class 4 asks the hand-over verdict first, the special actions come
// next, then the kind table; the hooks that a kind asks get the button's
// unit.
TEST_F(PartnerButton, TheHooksDecideWhereTheyAreAsked) {
  mThink->mbStayCoolOnArrive = mThink->mbArrivePending = mThink->mbStayEndOnArrive = 1;
  mHooks->mVerdict = 1;
  EXPECT_TRUE(press(button(33, 999, nullptr, 0, 4), 0)) << "verdict 1";
  EXPECT_EQ(mThink->mbStayCoolOnArrive + mThink->mbArrivePending + mThink->mbStayEndOnArrive, 0)
      << "and the arrival requests let go";
  EXPECT_FALSE(press(button(33, 999), 0)) << "only for sub-class 4";
  mHooks->mVerdict = -1;
  EXPECT_FALSE(press(button(33, 6, nullptr, 0, 4), ~0u)) << "verdict -1 even for a kind that always goes";
  mHooks->mVerdict = 0;
  EXPECT_TRUE(press(button(33, 6, nullptr, 0, 4), 0)) << "no verdict: the table";
  mHooks->mSpecialKind = 999;
  EXPECT_TRUE(press(button(33, 999), 0)) << "a special action";

  auto* enemy = foe(1000, 700);
  mHooks->mbTake = true;
  EXPECT_TRUE(press(button(33, 1, enemy), 0));
  EXPECT_EQ(mHooks->mpAskedHolder, enemy);
  mHooks->mbTake = false;
  EXPECT_FALSE(press(button(33, 1, enemy), ~0u));
  mHooks->mbLeft = true;
  EXPECT_FALSE(press(button(33, 11, enemy), 0)) << "left to the leader";
  EXPECT_EQ(mHooks->mpAskedEnemy, enemy);
  EXPECT_TRUE(press(button(33, 11, enemy), 1u << 9)) << "bit 9 first";
  mHooks->mbLeft = false;
  mLeader->mStatus |= 0x400000;
  EXPECT_FALSE(press(button(33, 12, enemy), 0)) << "the leader busy with a finisher of its own";
  mLeader->mStatus = 0;

  // Kinds tied to a unit: the near object, the request's target.
  EXPECT_FALSE(press(button(33, 36, enemy), 1u << 14));
  mThink->mpObjNear = enemy;
  EXPECT_TRUE(press(button(33, 102, enemy), 1u << 14));
  EXPECT_FALSE(press(button(33, 124, enemy), 1u << 13));
  mPartner->mpPartnerRequestTarget = enemy;
  EXPECT_TRUE(press(button(33, 124, enemy), 1u << 13));
  EXPECT_FALSE(press(button(33, 124, enemy), 0));
}

// Class 2: a switch waits for its bit to be clear unless the leader needs
// help; other units by the mirror push, the button bit and the owner's
// status bit 6; a pending request presses.
TEST_F(PartnerButton, ClassTwoByTheOfferingUnit) {
  auto* lever = partnerstagescene::placeObject<uOm08bc>(40, 90, at(1000, 200));
  ASSERT_NE(lever, nullptr);
  EXPECT_TRUE(press(button(2, 999, lever), 0));
  EXPECT_FALSE(press(button(2, 999, lever), 1u << 2));
  mLeader->mStatus |= 0x100;  // held
  mPartner->mPartnerRequestKind = 0;
  EXPECT_TRUE(press(button(2, 999, lever), 1u << 2)) << "the leader needs help";
  mLeader->mStatus = 0;
  auto* other = foe(1000, 700);
  EXPECT_FALSE(press(button(2, 999, other), ~0u));
  mPartner->mStatus |= 0x40;
  EXPECT_TRUE(press(button(2, 999, other), 0)) << "status bit 6";
  mPartner->mStatus &= ~0x40u;
  mPartner->mActionNo = 119;
  EXPECT_TRUE(press(button(2, 999, other), 0)) << "the push: bit 18 clear";
  EXPECT_FALSE(press(button(2, 999, other), 1u << 18));
  mPartner->mActionNo = 0;
  other->mExcludeFlag[0] |= 0x1;
  EXPECT_TRUE(press(button(2, 999, other), 0)) << "its button bit";
  other->mExcludeFlag[0] = 0;
  mPartner->mPartnerRequestKind = 3;
  EXPECT_TRUE(press(button(2, 999, lever), 1u << 2)) << "a request pending";
  // Beyond class 2 a placed object with its button bit is never pressed.
  mPartner->mPartnerRequestKind = 0;
  lever->mExcludeFlag[0] |= 0x1;
  EXPECT_FALSE(press(button(33, 6, lever), ~0u));
}

// The facing check: the point 10 beyond the steering point within the
// button angle of the owner's yaw, and the owner at it (30) or blocked for
// 0.1 s.
TEST_F(PartnerButton, TheFacingCheckAsOneTable) {
  const struct {
    const char* name;
    f32 steerDx, steerDz, yaw, blocked;
    bool pressed;
  } cases[] = {
      {"at the point, facing it", 0, 15, 0, 0, true},
      {"the point lies 10 beyond the steering point", 0, 25, 0, 0, false},
      {"facing it from afar", 0, 200, 0, 0, false},
      {"from afar, blocked long enough", 0, 200, 0, 0.1f, true},
      {"at the point, turned away", 0, 15, kTargetPi, 1.0f, false},
      {"just outside the window", 200, 150, 0, 1.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mPartner, at(1000, 100), c.yaw);
    mThink->mSteerPoint = mPartner->mPos + ZeVector3(c.steerDx, 0, c.steerDz);
    mThink->mBlockedTime = c.blocked;
    EXPECT_EQ(press(button(33, 7), 0), c.pressed);
  }
}

// The pad stop and the missing leader hold every press; the pre-step
// clears the permission bits each frame, so a bit raised in an earlier
// frame presses nothing.
TEST_F(PartnerButton, GatesAndTheFrameBits) {
  EXPECT_TRUE(press(button(33, 0), 1));
  mPad->mbPadStop = true;
  EXPECT_FALSE(press(button(33, 6), ~0u));
  mPad->mbPadStop = false;
  mThink->mFrameFlagsC = ~0u;
  mThink->preThink();
  EXPECT_EQ(mThink->mFrameFlagsC, 0u);
  EXPECT_FALSE(mThink->mayPressButton(mPartner, &button(33, 0)));
  EXPECT_FALSE(mThink->mayPressButton(mPartner, nullptr));
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(press(button(33, 6), ~0u));
}

// Kind 47 raises the lock-press game flag in its stage with the 262 in
// hand while situation bit 11 holds.
TEST_F(PartnerButton, TheLockPressRaisesItsGameFlagOnce) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) GTEST_SKIP() << "no main system";
  main->clearGameFlag(21);
  setStage(304, 1100);
  equip(mPartner, 262);
  mThink->mSituation = 0x800;
  EXPECT_FALSE(press(button(33, 47), 0));
  EXPECT_FALSE(main->checkGameFlag(21)) << "not without the bit";
  EXPECT_TRUE(press(button(33, 47), 1u << 11));
  EXPECT_TRUE(main->checkGameFlag(21));
  main->clearGameFlag(21);
}

// The prompts ask a computer partner's think whether it presses; a player
// on the pad is never asked.
TEST_F(PartnerButton, ThePromptsAskTheComputerPartnersThink) {
  sActionButton::Link& link = sActionButton::defaultLink();
  const s32 savedKind = mPartner->mControlKind;
  mPartner->mControlKind = uPlayer::kControlComputer;
  mThink->mFrameFlagsC = 0;
  cActionButton& b = mButton;
  button(33, 6);
  EXPECT_TRUE(link.decidePrompt(s32(mPartner->mPlayerNo), &b));
  button(33, 4);
  EXPECT_FALSE(link.decidePrompt(s32(mPartner->mPlayerNo), &b)) << "a kind it never presses";
  button(33, 6);
  mPartner->mControlKind = uPlayer::kControlPad;
  EXPECT_FALSE(link.decidePrompt(s32(mPartner->mPlayerNo), &b)) << "on the pad";
  EXPECT_FALSE(link.decidePrompt(7, &b)) << "no player in the slot";
  mPartner->mControlKind = savedKind;
}

// The prompts see the player's first status word as it stood at the start
// of the frame as its prompt state (a cover entry's stop bit among them), its
// object-state word as the second word and an event action as the
// event-action mark.
TEST_F(PartnerButton, ThePromptsReadThePlayersStatusWords) {
  sActionButton::Link& link = sActionButton::defaultLink();
  const s32 slot = s32(mPartner->mPlayerNo);
  mPartner->mStatus = 0;
  mPartner->mStatusOld = 0x20 | 0x4000;
  mPartner->mState = 0x4000 | uPlayer::kStateCrouch;
  mPartner->mActionNo = uPawn::kEventAction;
  sActionButton::PlayerState state;
  ASSERT_TRUE(link.getPlayerState(slot, &state));
  EXPECT_EQ(state.mPromptState, 0x4020u);
  EXPECT_EQ(state.mSecondState, 0x4000u | uPlayer::kStateCrouch);
  EXPECT_TRUE(state.mbEventAction);
  mPartner->mStatusOld = 0x20;  // this frame's action cleared it: the prompts see it until the next frame
  mPartner->mState = 0;
  mPartner->mActionNo = 0;
  ASSERT_TRUE(link.getPlayerState(slot, &state));
  EXPECT_EQ(state.mPromptState, 0x20u);
  mPartner->mStatus = 0x20;
  mPartner->mStatusOld = 0;
  ASSERT_TRUE(link.getPlayerState(slot, &state));
  EXPECT_EQ(state.mPromptState, 0u);
  EXPECT_EQ(state.mSecondState, 0u);
  EXPECT_FALSE(state.mbEventAction);
  mPartner->mStatus = 0;
}

}  // namespace partnertargettest
