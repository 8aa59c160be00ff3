// The enemy intel's think cycle: the start-up pause, authority, routine
// dispatch and the dying routine, the frame's hit gathering with its damage
// and death reactions, the death message, the hand-over to the remote
// player's machine and the player claim.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace uEmIntelTest {

// Counts the think hooks and journals the hits it is told of.
class ProbeIntel : public uEmIntel {
  // Needs the matching ZE_DTI_DEFINE below. That one names the class with its namespace and stands
  // outside it, which is why the namespace closes and opens again around it.
  ZE_DTI_DECLARE(ProbeIntel)
public:
  // Plain copies of the two values, because the tests reuse the hit records and a kept pointer
  // would show later contents.
  struct Applied {
    s32 mNodeNo, mPoint;
  };
  // The hooks only count and never change the routine, so a test sees exactly which hook a move()
  // reached.
  void thinkStart() override { ++mStarts; }
  void thinkMain() override { ++mMains; }
  void thinkLocal() override { ++mLocal; }
  void thinkRemote() override { ++mRemote; }
  void onUnitHit(uEnemy* owner, uPawn* unit, const DmgInfo* record) override { mTold.push_back(unit); }
  void onHit(uEnemy* owner, const DmgInfo* record) override { mApplied.push_back({record->NodeNo, record->DmgPoint}); }
  // A negative number means that there is no such action; the tests set -1 to take that branch.
  s32 getDamageActionNo() override { return mDamageAction; }
  s32 getDeathActionNo() override { return mDeathAction; }

  s32 mStarts = 0, mMains = 0, mLocal = 0, mRemote = 0;
  // Two different numbers, so that the action of a request tells a damage reaction from a death
  // reaction.
  s32 mDamageAction = 5, mDeathAction = 6;
  std::vector<uPawn*> mTold;
  std::vector<Applied> mApplied;
};

}  // namespace uEmIntelTest

ZE_DTI_DEFINE(uEmIntelTest::ProbeIntel, uEmIntel, 0, 0)

namespace uEmIntelTest {

using inteltest::IntelTestWorld;
using inteltest::TestEnemy;

class EmIntel : public ::testing::Test {
protected:
  // Called by the tests and not from SetUp, because some must open the coop session first. A
  // second call puts a fresh enemy and intel in place of the old pointers. It leaves init() out,
  // so no start-up pause holds the first think unless a test asks for one.
  void make() {
    mEnemy = mWorld.makeEnemy({0, 0, 0});
    mIntel = uIntel::create<ProbeIntel>(mEnemy);
    mEnemy->setIntel(mIntel);
    mIntel->setState(cUnit::kStateActive);
  }
  // Looked up anew on each call, since make() may have changed mEnemy. Tests write mOwner through
  // it to move the enemy between machines.
  sWork::WorkIdEntry* entry() { return sEnemy::get()->getEntryOf(mEnemy); }
  IntelTestWorld mWorld;
  TestEnemy* mEnemy = nullptr;
  ProbeIntel* mIntel = nullptr;
};

TEST_F(EmIntel, LocalEnemyWaitsItsDrawnFramesRemoteNot) {
  make();
  u32 state[4];
  // Peeks at the word init() will draw: save the generator, draw, put the state back. Without the
  // restore init() would draw the next word and the expected count would not match.
  ZeRandom::getState(state);
  const u32 draw = ZeRandom::next();
  ZeRandom::setState(state);
  mIntel->init();
  EXPECT_FALSE(mIntel->mFlags & cUnit::kFlagTrans);
  ASSERT_TRUE(mIntel->mbThinkPause);
  // The low three bits plus 4 give 4 to 11 frames; a draw ending in binary 101 waits 5 + 4 = 9.
  const s32 frames = s32(draw & 7) + 4;
  EXPECT_EQ(mIntel->mThinkPauseCount, frames);
  // Held stopped, the count does not run.
  mEnemy->mbStopped = true;
  // 20 moves exceed the longest pause of 11, so a count that ran while stopped would show.
  for (int i = 0; i < 20; ++i) mIntel->move();
  EXPECT_EQ(mIntel->mThinkPauseCount, frames);
  mEnemy->mbStopped = false;
  // These moves use up the whole pause without a think; the first thinkStart comes with the move
  // after them.
  for (s32 i = 0; i < frames; ++i) mIntel->move();
  EXPECT_EQ(mIntel->mStarts, 0);
  mIntel->move();
  EXPECT_EQ(mIntel->mStarts, 1);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeHere));

  // A remotely owned enemy thinks from its first frame.
  mWorld.openCoop(0);
  make();
  ASSERT_NE(entry(), nullptr);
  // Has to be set before init(), which decides by the owner whether to pause. This machine is 0,
  // so owner 1 makes the enemy remote.
  entry()->mOwner = 1;
  mIntel->init();
  EXPECT_FALSE(mIntel->mbThinkPause);
  mIntel->move();
  EXPECT_EQ(mIntel->mStarts, 1);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeElsewhere));
}

TEST_F(EmIntel, AuthorityByShareAndOwner) {
  mWorld.openCoop(0);
  make();
  // An enemy that is not shared is run here whatever its owner says. A shared one is run here only
  // if the owner is this machine, 0.
  const struct {
    u8 shared, owner;
    u32 mode;
  } cases[] = {{0, 1, uIntel::kModeHere}, {1, 0, uIntel::kModeHere}, {1, 1, uIntel::kModeElsewhere}};
  for (const auto& c : cases) {
    mEnemy->mNetShared = c.shared;
    entry()->mOwner = c.owner;
    mIntel->updateAuthority();
    EXPECT_EQ(mIntel->mMode, c.mode) << int(c.shared) << int(c.owner);
    mIntel->thinkByMode();
  }
  // Two of the three rows end in kModeHere and one in kModeElsewhere, so thinkByMode() must have
  // split its calls 2 to 1.
  EXPECT_EQ(mIntel->mLocal, 2);
  EXPECT_EQ(mIntel->mRemote, 1);
}

TEST_F(EmIntel, RoutinesDispatchAndTheDyingOneEnds) {
  make();
  // Indexed by routine number: 0 must reach thinkStart and 1 thinkMain.
  const s32* counters[] = {&mIntel->mStarts, &mIntel->mMains};
  for (u8 routine = 0; routine < 2; ++routine) {
    mIntel->setRoutine(routine);
    mIntel->move();
    EXPECT_EQ(*counters[routine], 1);
  }
  mIntel->setRoutine(uEmIntel::kRoutineDying);
  mIntel->move();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  EXPECT_EQ(mIntel->mLocal, 1) << "the dying routine thinks by mode";
  // The owner's mbDeathEnd is what lets the dying routine go on to the end; the move before,
  // without it, stayed in kRoutineDying. The owner's mRno follows the intel's routine.
  mEnemy->mbDeathEnd = 1;
  mIntel->move();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineEnd);
  EXPECT_EQ(mEnemy->mRno, u32(uEmIntel::kRoutineEnd));
  mIntel->setRoutine(9);
  mIntel->move();  // nothing
  // The routine is set back to one that would think, so only the owner's state can keep mStarts at
  // 1.
  mEnemy->setState(cUnit::kStateKill);
  mIntel->setRoutine(uEmIntel::kRoutineStart);
  mIntel->move();
  EXPECT_EQ(mIntel->mStarts, 1) << "no think for an owner that is not alive";
}

// Hit gathering: the owner and sub-units 0-3 each with a hit record.
class EmIntelHits : public EmIntel {
protected:
  // The base fixture with its world is already built here, so make() can run in the constructor.
  // Each sub-unit is an enemy of its own with its own record, and its index in mpSubPart is the
  // slot the tests speak of.
  EmIntelHits() {
    make();
    mEnemy->mHit.setup(mEnemy, 1, true);
    for (u32 i = 0; i < 4; ++i) {
      mSub[i] = mWorld.makeEnemy({0, 0, 0});
      mSub[i]->mHit.setup(mSub[i], 1, true);
      mEnemy->mpSubPart[i] = mSub[i];
    }
  }
  // Writes the record by hand as a landed hit; checkNewHit() then finds it through Flag.
  void hit(uPawn* unit, s32 points, u8 node) {
    DmgInfo* record = unit->mHit.getDmgInfo();
    record->Flag = true;
    record->DmgPoint = points;
    record->NodeNo = node;
    record->setAttacker(mWorld.player(0));
  }
  TestEnemy* mSub[4] = {};
};

// The node of a sub-unit's hit is raised by 60 for each slot, counted from one: node 1 in slot 2
// becomes 1 + 3 * 60 = 181. The owner's own node stays as it is. Slot 3 gives 241, which still
// fits the u8 it is compared in.
TEST_F(EmIntelHits, StrongestHitWinsAndCarriesItsSlot) {
  const struct {
    const char* name;
    s32 own, sub[4];
    s32 node, point;
  } cases[] = {
      {"owner only", 3, {0, 0, 0, 0}, 1, 3},
      {"slot 0", 3, {5, 0, 0, 0}, 61, 5},
      {"slot 3", 0, {0, 0, 0, 7}, 241, 7},
      {"slot 2", 0, {0, 4, 9, 2}, 181, 9},
      {"tie keeps the lower slot", 0, {0, 6, 6, 0}, 121, 6},
      {"tie keeps the owner", 6, {6, 0, 0, 0}, 1, 6},
  };
  for (const auto& c : cases) {
    mIntel->mApplied.clear();
    mIntel->mTold.clear();
    // The rows share the same records, so a unit without a hit needs its flag taken down, or the
    // hit of an earlier row would compete again.
    if (c.own) hit(mEnemy, c.own, 1);
    else mEnemy->mHit.getDmgInfo()->Flag = false;
    for (u32 i = 0; i < 4; ++i) {
      if (c.sub[i]) hit(mSub[i], c.sub[i], 1);
      else mSub[i]->mHit.getDmgInfo()->Flag = false;
    }
    // Keeps each row on the damage side; with no life left checkNewHit() would react to a death
    // instead.
    mEnemy->mLife = 100;
    mIntel->checkNewHit(mEnemy);
    // However many units were hit, onHit is told once, of the winner.
    ASSERT_EQ(mIntel->mApplied.size(), 1u) << c.name;
    EXPECT_EQ(mIntel->mApplied[0].mNodeNo, c.node) << c.name;
    EXPECT_EQ(mIntel->mApplied[0].mPoint, c.point) << c.name;
    EXPECT_EQ(mEnemy->mHit.getDmgInfo()->NodeNo, u8(c.node)) << c.name << ": copied back";
  }
}

TEST_F(EmIntelHits, ReactsOnlyToDamageOutsideInvincibility) {
  hit(mEnemy, 3, 1);
  EXPECT_TRUE(mIntel->checkNewHit(mEnemy));
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests[0].mAction, 5);
  // Nothing hit this frame: no reaction.
  mEnemy->mIsHit = 0;
  mEnemy->mHit.getDmgInfo()->Flag = false;
  EXPECT_FALSE(mIntel->checkNewHit(mEnemy));
  // Damaged, but under hit invincibility: no reaction.
  mEnemy->mIsHit = 1;
  mEnemy->mIsHitMuteki = 1;
  EXPECT_FALSE(mIntel->checkNewHit(mEnemy));
  // The requests are never cleared in this test, so the 1 is still the request from the first hit.
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
  // No damage action: false, nothing requested.
  mEnemy->mIsHitMuteki = 0;
  mIntel->mDamageAction = -1;
  EXPECT_FALSE(mIntel->checkNewHit(mEnemy));
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
}

TEST_F(EmIntelHits, FatalHitMarksDeadBeforeTheDeathRequest) {
  // No record is filled: life at 0 together with mIsHit is enough to take the death path.
  mEnemy->mLife = 0;
  mEnemy->mIsHit = 1;
  EXPECT_TRUE(mIntel->checkNewHit(mEnemy));
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests[0].mAction, 6);
  // mDead is what the enemy's dead mark was when the request came in, so this checks the order and
  // not just the end state.
  EXPECT_TRUE(mEnemy->mRequests[0].mDead & uEmIntel::kStatusDead);
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  EXPECT_EQ(mEnemy->mRno, u32(uEmIntel::kRoutineDying));
  EXPECT_EQ(mWorld.sentRecordNum(), 0u) << "offline: no death message";
}

TEST_F(EmIntel, DeathMessageOnlyFromTheOwner) {
  mWorld.openCoop(0);
  make();
  ASSERT_TRUE(mEnemy->mNetShared);
  EXPECT_TRUE(mIntel->reactToDeath(mEnemy));
  ASSERT_EQ(mWorld.sentRecordNum(), 1u);
  EXPECT_EQ(mWorld.getSentChannel(0), cNetRecordEnemyDeath::kChannel);
  EXPECT_EQ(mWorld.getSentType(0), cNetRecordEnemyDeath::kType);
  // The peer's enemy: dead mark and routine, no message, no request.
  make();
  entry()->mOwner = 1;
  // Drops the message of the first enemy, so the count below covers the second alone.
  nettest::sentLog().forget();
  // True although nothing is requested: the answer depends on there being a death action, as the
  // last check with -1 shows.
  EXPECT_TRUE(mIntel->reactToDeath(mEnemy));
  EXPECT_TRUE(mEnemy->mbDeadFlag & uEmIntel::kStatusDead);
  EXPECT_EQ(mWorld.sentRecordNum(), 0u);
  EXPECT_TRUE(mEnemy->mRequests.empty());
  mIntel->mDeathAction = -1;
  EXPECT_FALSE(mIntel->reactToDeath(mEnemy));
}

TEST_F(EmIntel, DamageHandsATakenEnemyBackOnlyWithAnAction) {
  mWorld.openCoop(1);  // this machine is the guest
  make();
  // Owner 1 is this very machine, so it has the authority that a damage reaction gives back to
  // machine 0.
  entry()->mOwner = 1;  // taken over by this machine
  mIntel->mDamageAction = -1;
  EXPECT_FALSE(mIntel->reactToDamage(mEnemy));
  EXPECT_EQ(entry()->mOwner, 1) << "no action: no hand-back";
  mIntel->mDamageAction = 5;
  EXPECT_TRUE(mIntel->reactToDamage(mEnemy));
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(entry()->mOwner, 0) << "handed back to the host";
}

TEST_F(EmIntel, RemoteTargetHandsTheEnemyOver) {
  mWorld.openCoop(0);
  make();
  EXPECT_FALSE(mIntel->notifyRemoteTarget(-1)) << "no target";
  mIntel->setTargetPawn(mWorld.player(0));
  EXPECT_FALSE(mIntel->notifyRemoteTarget(-1)) << "a local player";
  mIntel->setTargetPawn(mWorld.player(1));
  EXPECT_TRUE(mIntel->notifyRemoteTarget(-1));
  // The mode changes within the call itself; no updateAuthority() is needed after it.
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeElsewhere));
  EXPECT_EQ(entry()->mOwner, 1);
}

TEST_F(EmIntel, ClaimNeedsALivingHitPlayerAboveOneHitPoint) {
  make();
  uPlayer* player = mWorld.player(0);
  EXPECT_FALSE(mIntel->claimTargetPlayer(mEnemy, player)) << "not hit by the owner";
  // The claim looks at the victim in the enemy's own hit data; being passed as the argument is not
  // enough.
  mEnemy->mHit.mpVictim = player;
  // One point is alive but still refused: the life must be above 1.
  player->mLife = 1;
  EXPECT_FALSE(mIntel->claimTargetPlayer(mEnemy, player));
  player->mLife = 0;
  EXPECT_FALSE(mIntel->claimTargetPlayer(mEnemy, player));
  player->mLife = 50;
  EXPECT_TRUE(mIntel->requestIfClaimed(mEnemy, player, 7));
  EXPECT_EQ(mEnemy->mRequests.back().mAction, 7);
  // The claim made through requestIfClaimed() still stands, so even the same enemy is turned down.
  EXPECT_FALSE(mIntel->claimTargetPlayer(mEnemy, player)) << "one enemy at a time";
  EXPECT_FALSE(mIntel->claimTargetPlayer(nullptr, player));
}

TEST_F(EmIntel, PostsWhenTheActionIsDone) {
  make();
  EXPECT_FALSE(mIntel->postIfActionDone(mEnemy, 159));
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->postIfActionDone(mEnemy, 159));
  // Posting only leaves the number in mThinkReqNo.
  EXPECT_EQ(mIntel->mThinkReqNo, 159);
  EXPECT_TRUE(uEmIntel::isPawnDown(mEnemy) == false);
  mEnemy->mLife = 0;
  EXPECT_TRUE(uEmIntel::isPawnDown(mEnemy));
}

}  // namespace uEmIntelTest
