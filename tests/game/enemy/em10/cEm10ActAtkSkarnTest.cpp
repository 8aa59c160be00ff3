// The parasite attacks of the common humanoid enemy: the lash played by the
// parasite, the opening of the bite from behind (node 10 open to frame 100,
// the bite's reach on the action key, the rank event) and the bite that
// kills the player at frame 100.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using Played = JournalEm10::Played;

// The player is slot 0 and stands 300 along z from the enemy. No parasite exists until emerge is
// called, which leaves the null case as the default.
class Skarn : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mPlayer = mWorld.player(0);
    place(mPlayer, {0, 0, 300});
    mEnemy->mpTarget = mPlayer;
  }
  // The parasite out of the enemy's head, a unit of its own.
  JournalEm10* emerge(u32 type) {
    mParasite = makeEnemy({0, 150, 0});
    mEnemy->mpSkarnUnit = mParasite;
    mEnemy->mSkarnType = type;
    return mParasite;
  }
  // The helper returns void because the ASSERT macros need it. A failed ASSERT leaves only this
  // helper, and the calling test runs on. Room for n nodes is set up before the first one is
  // added.
  static void addNodes(uEnemy* unit, s32 type, s32 n) {
    ASSERT_TRUE(unit->mHit.setup(unit, u32(n), true));
    for (s32 i = 0; i < n; ++i) ASSERT_NE(unit->mHit.addNode(type, cNoxTree::kShapeSphere), nullptr);
  }
  JournalEm10* mEnemy = nullptr;
  JournalEm10* mParasite = nullptr;
  uPlayer* mPlayer = nullptr;
};

TEST_F(Skarn, TheLashEndsAtOnceWithoutTheParasite) {
  auto* lash = start<cEm10ActAtkSkarnRand>(mEnemy);
  motion(mEnemy, 0);
  // No parasite was made, so one move at frame 0 is enough to finish.
  lash->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(Skarn, TheLashIsTheParasitesMotionTwiceWhileTheBodyTurns) {
  emerge(1);
  auto* lash = start<cEm10ActAtkSkarnRand>(mEnemy);
  mEnemy->mPlayed.clear();  // the start's own whole-body motion
  const f32 yaw0 = mEnemy->getAngle().y;
  // The body turns toward this yaw during the move, while the motions that time the lash are the
  // parasite's.
  mEnemy->mDestDir = 1.0f;
  motion(mEnemy, 0);
  motion(mParasite, 10);
  lash->move();
  EXPECT_GT(mEnemy->getAngle().y, yaw0);
  EXPECT_TRUE(mParasite->mPlayed.empty());
  // The first end starts motion 12 and the second finishes the lash. Frame 5 in between shows that
  // the end is not carried over into the new motion.
  motion(mParasite, 40, true);
  lash->move();
  EXPECT_EQ(mParasite->mPlayed, (std::vector<Played>{{0, 12, 10.0f}}));
  EXPECT_TRUE(mEnemy->mPlayed.empty()) << "the body only turns";
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mParasite, 5);
  lash->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mParasite, 30, true);
  lash->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(Skarn, TheOpeningNeedsAPlayerTarget) {
  // The target is another enemy here, so the opening gives up on its first move.
  mEnemy->mpTarget = makeEnemy({0, 0, 200});
  auto* open = start<cEm10ActAtkSkarnEatBackStart>(mEnemy);
  motion(mEnemy, 0);
  open->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(Skarn, ATypeTwoParasiteIsOpenToHitsUpToFrame100) {
  // The limit includes frame 100 and shuts out 100.5. The type 1 row sits at frame 50 to show that
  // the type alone keeps the node closed.
  const struct {
    u32 mType;
    f32 mFrame;
    bool mOpen;
  } cases[] = {{2, 0, true}, {2, 100, true}, {2, 100.5f, false}, {1, 50, false}};
  for (const auto& c : cases) {
    emerge(c.mType);
    addNodes(mParasite, cHit::Node::kTypeDamage, 11);
    auto* open = start<cEm10ActAtkSkarnEatBackStart>(mEnemy);
    motion(mEnemy, c.mFrame);
    open->move();
    EXPECT_EQ(mParasite->mHit.isDamageNodeEnabled(em10::kParasiteNodeGroup), c.mOpen) << c.mType << " " << c.mFrame;
    // Each pass ends its action before the next one starts on the same enemy with a new parasite.
    open->end();
  }
}

TEST(PlayerBit, BySlot) {
  const u32 bits[] = {1, 2, 4, 8, 15, 15};
  // Slots 4 and 5 become 4 * 3 - 16 = -4 and 5 * 3 - 16 = -1. Both lie outside 0 to 3 and give 15,
  // the bits of all four players together.
  for (s32 slot = 0; slot < 6; ++slot) EXPECT_EQ(em10::getPlayerBit(slot < 4 ? slot : slot * 3 - 16), bits[slot]) << slot;
}

TEST_F(Skarn, TheOpeningReachesOnTheKeyAndScoresForThePlayerAtItsEnd) {
  sInfoMan::env().mpGameSys->mActiveMask = 0xf;
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  auto game = std::make_unique<aGame>();
  // The points are initialised before the opening runs, since the test compares them before and
  // after its end.
  game->initRankPoints();
  addNodes(mEnemy, cHit::Node::kTypeAttack, 20);
  auto* open = start<cEm10ActAtkSkarnEatBackStart>(mEnemy);
  // This frame has no action key, so the bite node must stay off.
  motion(mEnemy, 20);
  open->move();
  const cHit::Node* bite = mEnemy->mHit.getNode(cEm10ActAtkSkarnEatBackStart::kBiteNode);
  ASSERT_NE(bite, nullptr);
  EXPECT_FALSE(bite->mEntry) << "only from the action key";
  motion(mEnemy, 30, false, cEm10Action::kEventActionKey);
  open->move();
  EXPECT_TRUE(bite->mEntry);
  EXPECT_EQ(bite->mAttackMask, 1u) << "player 0's bit";
  EXPECT_EQ(bite->getHitParamId(), cEm10ActAtkSkarnEatBackStart::kBiteHitParam);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  const s32 points = mWorld.getRankPoints(0);
  // The points were read after the bite frame, so the gain belongs to the ending.
  motion(mEnemy, 60, true);
  open->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_GT(mWorld.getRankPoints(0), points);
  EXPECT_TRUE(mEnemy->mBaseMotions.empty()) << "the host plays no base motion";
}

TEST_F(Skarn, AGuestsOpeningGoesBackToTheBaseMotionAndGivesTheEnemyBack) {
  mWorld.openCoop(1);
  auto* open = start<cEm10ActAtkSkarnEatBackStart>(mEnemy);
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  ASSERT_NE(entry, nullptr);
  // The owner is set to 1 by hand so that the return to 0 at the end can be seen.
  entry->mOwner = 1;
  motion(mEnemy, 60, true);
  open->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(entry->mOwner, 0) << "owned by the host again";
  EXPECT_EQ(mEnemy->mBaseMotions, (std::vector<s32>{0}));
}

class SkarnEat : public Skarn {
protected:
  // Brings a bite to step 1, with both units posed. A test that calls it twice must first clear
  // mbActEnd and mbGrabReady, or the check that step 0 waits would fail. It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  cEm10ActAtkSkarnEat* bite() {
    emerge(1);
    EXPECT_TRUE(mPlayer->startEventAction(&cEm10ActAtkSkarnEat_PL::DTI, mEnemy, 0));
    // A yaw other than zero makes the place in front of the player differ from a plain offset
    // along z.
    mPlayer->setAngleY(0.5f);
    auto* a = start<cEm10ActAtkSkarnEat>(mEnemy);
    motion(mEnemy, 0);
    a->move();
    EXPECT_EQ(a->step(), 0) << "waits for the player's pose";
    // This flag alone lets step 0 go on; the move before it, at the same frame, stayed there.
    mEnemy->mbGrabReady = 1;
    a->move();
    EXPECT_EQ(a->step(), 1);
    return a;
  }
};

TEST_F(SkarnEat, ReleasesAPlayerNotInTheBite) {
  auto* a = start<cEm10ActAtkSkarnEat>(mEnemy);
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  ASSERT_NE(entry, nullptr);
  // A nonzero reservation is planted so that its clearing shows.
  entry->mReserve = 2;
  EXPECT_TRUE(mPlayer->isEventActionOf(&cEm10ActAtkSkarnEat_PL::DTI)) << "the start pushes the bite";
  // With action number 0 the player no longer counts as being in the bite, so the enemy finishes
  // before any motion is played.
  mPlayer->mActionNo = 0;  // the player has left it
  mEnemy->mbGrabReady = 1;
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(entry->mReserve, 0) << "the owner change went out";
  EXPECT_TRUE(mEnemy->mPlayed.empty());
}

TEST_F(SkarnEat, PosesBothAndClosesInFaceToFace) {
  // The enemy lists' effects of the groups these actions use.
  for (u32 group = 0; group < 0x30; ++group)
    for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
  auto* a = bite();
  EXPECT_EQ(mEnemy->mPlayed, (std::vector<Played>{{0, 8 << 8 | 24, 20.0f}}));
  EXPECT_EQ(mParasite->mPlayed, (std::vector<Played>{{0, 24, 20.0f}}));
  EXPECT_TRUE(mEnemy->mHit.mSleep);
  EXPECT_TRUE(mParasite->mHit.mSleep);
  EXPECT_EQ(mWorld.getEffectNum(), 1u);
  // 70 in front of the player along its yaw, half the way a frame.
  const ZeVector3 b = mPlayer->mPos + ZeVector3(std::sin(0.5f) * 70, 0, std::cos(0.5f) * 70);
  motion(mEnemy, 50);
  // From the origin the remaining way is b itself, about (33.6, 0, 361.4). Half of it gives x =
  // 16.8, and half of the rest gives 25.2, hence the parts 0.5 and 0.75.
  mEnemy->mPos = {0, 0, 0};
  for (f32 part : {0.5f, 0.75f}) {
    a->move();
    EXPECT_NEAR(mEnemy->mPos.x, b.x * part, 1e-3f);
    EXPECT_NEAR(mEnemy->mPos.z, b.z * part, 1e-3f);
  }
  // The remainder folds the difference into plus or minus half a turn, so 3.64 and the same
  // heading stored as -2.64 compare as equal.
  EXPECT_NEAR(std::remainder(mEnemy->getAngle().y - (0.5f + 3.14159265f), 6.2831853f), 0.0f, 1e-4f) << "face to face";
  EXPECT_GT(mPlayer->mLife, 0) << "alive before frame 100";
}

TEST_F(SkarnEat, KillsAtFrame100AndVibratesByLife) {
  // Only a life of 1 gives pattern 33 and ends at 0. A life of 2 already behaves like 1000, with
  // pattern 31 and at most 1 left.
  const struct {
    s16 mLife;
    s32 mPattern;
    s16 mLifeAfter;  // at most: a standing player goes down first (the player's life rules)
  } cases[] = {{1, 33, 0}, {2, 31, 1}, {1000, 31, 1}};
  for (const auto& c : cases) {
    // The pass before has drained the life, so it is set again before the new bite.
    mPlayer->mLife = c.mLife;
    mEnemy->mbActEnd = 0;
    mEnemy->mbGrabReady = 0;
    auto* a = bite();
    // Frame 99 must leave the bite in step 1, which fixes the kill to frame 100 and not earlier.
    motion(mEnemy, 99);
    a->move();
    EXPECT_EQ(a->step(), 1);
    motion(mEnemy, 100);
    a->move();
    EXPECT_EQ(a->step(), 2) << c.mLife;
    EXPECT_LE(mPlayer->mLife, c.mLifeAfter) << c.mLife;
    EXPECT_EQ(mPlayer->mVibrationNo, c.mPattern) << c.mLife;
    EXPECT_EQ(mPlayer->mVibrationOption, 1);
    EXPECT_EQ(mPlayer->mpKiller.get(), mEnemy);
    a->end();
  }
}

TEST_F(SkarnEat, EndsAtMotionEndOrWhenThePlayerLeavesTheEvent) {
  auto* a = bite();
  // Both adjusters are put to sleep by hand, so the checks below prove that the ending wakes them.
  mEnemy->mScrAdj.mbSleep = true;
  mEnemy->mObjAdj.setAllSkip(true);
  // An ended motion in step 1 leads to the kill first; the attack finishes only on the following
  // move.
  motion(mEnemy, 120, true);
  a->move();  // the kill at motion end
  ASSERT_EQ(a->step(), 2);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_FALSE(mEnemy->mScrAdj.mbSleep);
  EXPECT_FALSE(mEnemy->mObjAdj.mbSleep);
  a->end();

  mEnemy->mbActEnd = 0;
  mEnemy->mbGrabReady = 0;
  a = bite();
  // A player who leaves during step 1 ends the bite at once, and the kill is skipped.
  mPlayer->mActionNo = 0;  // freed by the partner
  motion(mEnemy, 50);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_GT(mPlayer->mLife, 0);
}

}  // namespace
}  // namespace em10test
