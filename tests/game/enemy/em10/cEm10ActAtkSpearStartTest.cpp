// The common humanoid enemy's spear and shield attacks: the grab opening's
// nodes, grab value and end (owner change, one avoided event, the guest's
// wait key), the close-attack table's nodes and events by row, and the
// jumping thrust's landing or its end in the air.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/enemy/em10/Em10AttackTestSupport.h"

namespace em10test {
namespace spearstart {

using Played = JournalEm10::Played;
constexpr u32 kKey = cEm10Action::kEventActionKey;

// The target is player slot 2, so a result that wrongly uses slot 0 shows up in the masks and the
// points. The enemy carries two weapons, and each has its own nodes and hit record.
class Spear : public AttackTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mTarget = mWorld.makeKindPlayer(2);
    mEnemy->mpTarget = mTarget;
    mWeapon = arm(mEnemy);
    addAttackNodes(mWeapon, 2);
    addAttackNodes(mEnemy, 24);
    // The second weapon is a member of the fixture and not made by the world, so it is made active
    // by hand. The enemy holds only a plain pointer to it.
    mSecond.setState(cUnit::kStateActive);
    addAttackNodes(&mSecond, 1);
    mEnemy->mpSubWeapon = &mSecond;
  }
  s32 points() const { return mWorld.getRankPoints(2); }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mTarget = nullptr;
  JournalWeapon* mWeapon = nullptr;
  JournalWeapon mSecond;
};

TEST_F(Spear, GrabOpeningPosesAndRegistersTheGrabNodeForItsTarget) {
  mEnemy->mbLefty = 1;
  auto* a = start<cEm10ActAtkSpearBigStart>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed, (std::vector<Played>{{0, 7 << 8 | 170, 30.0f}}));
  EXPECT_EQ(mWeapon->mMotions, std::vector<u32>{13u << 8 | 4u});
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{5});
  motion(mEnemy, 10);
  a->move();
  // At frame 10 without the key neither weapon node may be live yet.
  EXPECT_EQ(live(mWeapon, 0), nullptr);
  motion(mEnemy, 20, false, kKey);
  a->move();
  EXPECT_EQ(liveParam(mWeapon, 0), 0x1002c);
  ASSERT_NE(live(mWeapon, 1), nullptr);
  EXPECT_EQ(live(mWeapon, 1)->getHitParamId(), 0x10003);
  // Slot 2 gives 1 << 2 = 4, so the grab node is meant for the target alone.
  EXPECT_EQ(live(mWeapon, 1)->mAttackMask, 4u) << "player slot 2";
  EXPECT_EQ(mEnemy->mbActEnd, 0);
}

TEST_F(Spear, GrabOpeningEndsOnceWithTheEventEvenAfterATouch) {
  auto* a = start<cEm10ActAtkSpearBigStart>(mEnemy);
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  ASSERT_NE(entry, nullptr);
  entry->mReserve = 2;
  DmgInfo touched;
  touched.mpAttacker = mTarget;
  DmgInfo* const kept = mWeapon->mHit.mpDmgInfo;  // the unit's own record
  // The touch is present in the very move that ends the motion. It sets mbSePlayed, yet the points
  // still rise.
  mWeapon->mHit.mpDmgInfo = &touched;
  const s32 before = points();
  motion(mEnemy, 60, true);
  a->move();
  mWeapon->mHit.mpDmgInfo = kept;
  EXPECT_EQ(a->mbSePlayed, 1);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(entry->mReserve, 0) << "the owner change went out";
  EXPECT_GT(points(), before) << "no landed-hit test for the event";
  EXPECT_TRUE(mEnemy->mBaseMotions.empty()) << "the host keeps its motion";
  const s32 after = points();
  // Clearing the end flag makes the next move finish again. The points stay the same, so what
  // limits the event to one is kept apart from mbActEnd.
  mEnemy->mbActEnd = 0;
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "the next frame finishes again";
  EXPECT_EQ(points(), after);
}

TEST_F(Spear, AGuestsGrabOpeningFallsBackToItsWaitKey) {
  mWorld.openCoop(1);
  auto* a = start<cEm10ActAtkSpearBigStart>(mEnemy);
  // In a guest's game the same ending also calls base motion 0, which the host's run above does
  // not.
  motion(mEnemy, 60, true);
  a->move();
  EXPECT_EQ(mEnemy->mBaseMotions, std::vector<s32>{0});
}

// The table rows on a window frame, then a missed end.
TEST_F(Spear, CloseAttacksByRow) {
  // Each row names the action, the weapon kind, the pawn and node that strike, the expected hit
  // value and whether a miss gives points. Kind 3 expects 0 from the node but still gives the
  // event.
  const struct {
    s32 mAction;
    s32 mKind;
    uPawn* mNodePawn;
    u32 mNode;
    s32 mParam;
    bool mEvent;
  } cases[] = {
      {89, 0, mWeapon, 0, 0x10027, false}, {91, 8, &mSecond, 0, 0x1001d, true},
      {92, 8, mWeapon, 0, 0x10028, true},  {92, 13, mWeapon, 0, 0x10019, true},
      {92, 3, mWeapon, 0, 0, true},
  };
  for (const auto& c : cases) {
    mEnemy->mWepType = c.mKind;
    mEnemy->mbActEnd = 0;
    // Both nodes are switched off first, so a value left by the row before cannot satisfy this
    // one.
    mWeapon->mHit.enableAttackNode(0, false, 15, 0);
    mSecond.mHit.enableAttackNode(0, false, 15, 0);
    cEm10Action* a = nullptr;
    if (c.mAction == 89) a = start<cEm10ActAtkSpearHML>(mEnemy);
    if (c.mAction == 91) a = start<cEm10ActAtkShieldTackle>(mEnemy);
    if (c.mAction == 92) a = start<cEm10ActAtkShieldSpear>(mEnemy);
    motion(mEnemy, 20, false, kKey);
    a->move();
    EXPECT_EQ(liveParam(c.mNodePawn, c.mNode), c.mParam) << c.mAction << " kind " << c.mKind;
    const s32 before = points();
    // No touch was reported in any row, so each attack ends as a miss.
    motion(mEnemy, 50, true);
    a->move();
    EXPECT_EQ(mEnemy->mbActEnd, 1) << c.mAction;
    if (c.mEvent)
      EXPECT_GT(points(), before) << c.mAction << ": the missed attack's event";
    else
      EXPECT_EQ(points(), before) << c.mAction;
    const s32 after = points();
    // One more move after the end must not give the event a second time.
    a->move();
    EXPECT_EQ(points(), after) << c.mAction << ": once";
  }
  // The list is never cleared between rows, so its front is the first row's entry: 106 << 8 =
  // 27136, with the variation in the low byte.
  EXPECT_EQ(mEnemy->mEntries.front(), 106 << 8) << "the thrust's entry 106, variation 0";
}

TEST_F(Spear, ALandedShieldTackleGivesNoAvoidedEvent) {
  mEnemy->mWepType = 8;
  auto* a = start<cEm10ActAtkShieldTackle>(mEnemy);
  DmgInfo touched;
  touched.mpAttacker = mTarget;
  DmgInfo* const kept = mSecond.mHit.mpDmgInfo;
  // The tackle strikes with the second weapon, so the touch goes into that weapon's record and not
  // the main one's.
  mSecond.mHit.mpDmgInfo = &touched;
  motion(mEnemy, 20, false, kKey);
  a->move();
  // The own record is back before the motion ends. The attack therefore has to remember the touch
  // itself, which mbSePlayed does.
  mSecond.mHit.mpDmgInfo = kept;
  EXPECT_EQ(a->mbSePlayed, 1);
  const s32 before = points();
  motion(mEnemy, 50, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(points(), before);
}

TEST_F(Spear, ShieldStrikeStartsByKindAndSwingsOnce) {
  // The kind has to be set before the start, which chooses the motions from it.
  mEnemy->mWepType = 8;
  auto* a = start<cEm10ActAtkShieldSpear>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 7 << 8 | 166, 20.0f}));
  EXPECT_EQ(mWeapon->mMotions.back(), 1u << 8 | 4u);
  // The start arms the swing flag and the first key frame uses it up, so one run swings once.
  EXPECT_EQ(a->mbSwingSe, 1);
  motion(mEnemy, 20, false, kKey);
  a->move();
  EXPECT_EQ(a->mbSwingSe, 0);
  // The tackle is started with another kind and takes a motion from bank 2 instead of 7: 2 << 8 |
  // 65 = 577.
  mEnemy->mWepType = 13;
  start<cEm10ActAtkShieldTackle>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 2 << 8 | 65, 60.0f}));
}

TEST_F(Spear, JumpingThrustThatFindsNoGroundEndsWithoutLandingEffects) {
  auto* a = start<cEm10ActAtkSpearJump>(mEnemy);
  EXPECT_EQ(mEnemy->mEntries, std::vector<s32>{109 << 8});
  EXPECT_TRUE(mEnemy->mIsFly);
  EXPECT_EQ(mEnemy->mActFlag & 0x800u, 0x800u);
  // Frame 60 raises bit 24 of the action flags while the enemy is still in its first step.
  motion(mEnemy, 60);
  a->move();
  EXPECT_EQ(mEnemy->mActFlag & 0x1000000u, 0x1000000u) << "falling from frame 60";
  // By frame 81 the leap is over: step 1 is reached and mIsFly is cleared, though no ground has
  // been met.
  motion(mEnemy, 81, false, kKey);
  a->move();
  EXPECT_EQ(liveParam(mWeapon, 0), 0x10025);
  EXPECT_EQ(a->step(), 1);
  EXPECT_FALSE(mEnemy->mIsFly);
  const u32 effects = mWorld.getEffectNum();
  // With no ground hit the thrust stays in step 1, and the end of the motion finishes it from
  // there without steps 2 and 3.
  mEnemy->mScrAdj.mHitFlag = 0;
  motion(mEnemy, 120, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_FALSE(mEnemy->mIsFly);
  EXPECT_EQ(mWorld.getEffectNum(), effects);
  EXPECT_EQ(a->step(), 1);
}

TEST_F(Spear, JumpingThrustLandsThenStrikesTheGroundAt94) {
  auto* a = start<cEm10ActAtkSpearJump>(mEnemy);
  // The first move goes to step 1. The ground hit is set only afterwards, so the landing takes a
  // second move.
  motion(mEnemy, 85);
  a->move();
  mEnemy->mScrAdj.mHitFlag = 1;
  // The filter is zeroed so that its return to 0x3fffff00 on landing can be seen.
  mEnemy->mScrAdj.mFilter = 0;
  a->move();
  EXPECT_EQ(a->step(), 2);
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 7 << 8 | 155, 10.0f}));
  EXPECT_EQ(mEnemy->mActFlag & 0x1000000u, 0u);
  EXPECT_EQ(mEnemy->mScrAdj.mFilter, 0x3fffff00u);
  // The strike on the ground waits for frame 94 after the landing, and leads to step 3.
  motion(mEnemy, 94);
  a->move();
  EXPECT_EQ(a->step(), 3);
  const s32 before = points();
  motion(mEnemy, 130, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_GT(points(), before) << "it missed";
}

// The catch prompt: opened by the start for every present player, kept
// through the leap, closed by the first frame of the attack window; a hit
// that lands gives no avoided event at the end.
TEST_F(Spear, JumpingThrustOffersItsCatchPromptUntilTheWindowOpens) {
  // One slot is emptied before the start to show that a button is made per present player and not
  // for all four.
  mWorld.removePlayer(3);
  auto* a = start<cEm10ActAtkSpearJump>(mEnemy);
  ASSERT_NE(a->mpAreaHit[0], nullptr);
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(a->mpButton[0][slot] != nullptr, slot != 3) << slot;
    EXPECT_EQ(mEnemy->mActButtonOn[slot], slot != 3 ? 1 : 0) << slot;
  }
  EXPECT_EQ(mEnemy->mbPromptOn, 1);
  EXPECT_EQ(a->mJumpWork[0], 0u);
  // Frame 30 has no action key, so the prompt must last through this move.
  motion(mEnemy, 30);
  a->move();
  EXPECT_NE(a->mpButton[0][0], nullptr) << "still offered in the leap";
  DmgInfo touched;
  touched.mpAttacker = mTarget;
  DmgInfo* const kept = mWeapon->mHit.mpDmgInfo;
  mWeapon->mHit.mpDmgInfo = &touched;
  // The key closes the prompt even at frame 40, long before the fall begins at 60. The touch falls
  // in the same move and is remembered until the end.
  motion(mEnemy, 40, false, kKey);
  a->move();
  mWeapon->mHit.mpDmgInfo = kept;
  EXPECT_EQ(liveParam(mWeapon, 0), 0x10025);
  EXPECT_EQ(a->mpAreaHit[0], nullptr);
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(a->mpButton[0][slot], nullptr) << slot;
    EXPECT_EQ(mEnemy->mActButtonOn[slot], 0) << slot;
    EXPECT_EQ(mEnemy->mActButtonArt[slot], uEnemy::kNoButtonArt) << slot;
  }
  // From here the thrust goes through its usual steps, a landing and then frame 94, because the
  // end with or without points is tested from step 3.
  motion(mEnemy, 85);
  a->move();
  mEnemy->mScrAdj.mHitFlag = 1;
  a->move();
  motion(mEnemy, 94);
  a->move();
  ASSERT_EQ(a->step(), 3);
  const s32 before = points();
  motion(mEnemy, 130, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(points(), before) << "it landed";
}

}  // namespace spearstart
}  // namespace em10test
