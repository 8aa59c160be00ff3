// The parasite attacks' starts and moves: the lashes' second motion, the
// smash's tip trace (one splash a run) and its landed form, the eating
// opening's node 10 and grab node, and the head bites with and without a
// parasite.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/enemy/em10/Em10AttackTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace em10test {
namespace skarnstart {

using Played = JournalEm10::Played;
constexpr u32 kKey = cEm10Action::kEventActionKey;

// The enemy stands without a parasite until a test calls emerge, so the same fixture also serves
// the cases where mpSkarnUnit is null.
class SkarnStart : public AttackTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mPlayer = mWorld.player(0);
    place(mPlayer, {0, 0, 300});
    mEnemy->mpTarget = mPlayer;
  }
  // Only the pointer and the type on the enemy make the new unit its parasite. Each call builds
  // another unit, so a loop that calls it again starts with fresh nodes and an empty list of
  // played motions.
  JournalEm10* emerge(u32 type) {
    mParasite = makeEnemy({0, 150, 0});
    mEnemy->mpSkarnUnit = mParasite;
    mEnemy->mSkarnType = type;
    return mParasite;
  }
  JournalEm10* mEnemy = nullptr;
  JournalEm10* mParasite = nullptr;
  uPlayer* mPlayer = nullptr;
};

TEST_F(SkarnStart, LashesPlayTheirSecondMotionThenFinish) {
  emerge(1);
  // The vertical lash goes on with parasite motion 10 and the horizontal one with 11. The last
  // value depends on the motion being left: 20 after motion 12, but 10 after motion 3.
  const struct {
    bool mHorizontal;
    u16 mCurrent;
    Played mSecond;
  } cases[] = {{false, 12, {0, 10, 20.0f}}, {false, 3, {0, 10, 10.0f}}, {true, 12, {0, 11, 20.0f}}};
  for (const auto& c : cases) {
    mEnemy->mbActEnd = 0;
    mEnemy->mPlayed.clear();
    mParasite->mPlayed.clear();
    // Both units are shared by all passes, so the end flag, the lists and the motion number are
    // put back before the next start.
    mEnemy->mMotion[0].mMotionNo = uModel::kNoMotion;
    // The casts give both branches of the conditional one pointer type, which the two unrelated
    // action pointers lack.
    cEm10Action* a = c.mHorizontal ? static_cast<cEm10Action*>(start<cEm10ActAtkSkarnH>(mEnemy))
                                   : static_cast<cEm10Action*>(start<cEm10ActAtkSkarnV>(mEnemy));
    EXPECT_EQ(mEnemy->mPlayed, (std::vector<Played>{{0, 8 << 8 | 82, 60.0f}}));
    // Set after the start, because the move reads the parasite's current motion when that motion
    // ends and chooses the follow-up from it.
    mParasite->mMotion[0].mMotionNo = c.mCurrent;
    motion(mParasite, 30, true);
    a->move();
    EXPECT_EQ(mParasite->mPlayed, std::vector<Played>{c.mSecond}) << c.mCurrent;
    EXPECT_EQ(mEnemy->mbActEnd, 0);
    // The second ended motion finishes the attack. Only the parasite's motion is ever marked as
    // ended here, so the enemy's own motion has no part in it.
    motion(mParasite, 30, true);
    a->move();
    EXPECT_EQ(mEnemy->mbActEnd, 1);
  }
  // With a null parasite the first move already finishes, without waiting for a motion.
  mEnemy->mpSkarnUnit = nullptr;
  mEnemy->mbActEnd = 0;
  start<cEm10ActAtkSkarnV>(mEnemy)->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "nothing to lash with";
}

// Without joint 14 the tip is the enemy's position; a floor at y = 0 with
// the splash bits is crossed by the segment from the last tip to 40 below
// the new one.
TEST_F(SkarnStart, SmashSplashesOncePerRunOnTheMarkedSurface) {
  effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 0xd, 4));  // the splash
  // 0xc0000 sets bits 18 and 19. The dry test below lays the same floor with 0x100000, which is
  // bit 20 alone.
  mWorld.addQuad({-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, 0xc0000);
  emerge(1);
  // The height has to be set before the start, which takes the first tip from it; the first
  // segment then begins at 100.
  place(mEnemy, {0, 100, 0});
  auto* a = start<cEm10ActAtkSkarnSmash>(mEnemy);
  EXPECT_EQ(a->mTipPos, ZeVector3(0, 100, 0));
  motion(mParasite, 10);
  // Counted after the start, so that only what the moves add is compared.
  const u32 effects = mWorld.getEffectNum(), sounds = mWorld.getSoundNum();
  mEnemy->mPos = {0, 50, 0};
  a->move();
  EXPECT_EQ(mWorld.getEffectNum(), effects) << "50 to 10 meets nothing";
  EXPECT_EQ(a->mTipPos, ZeVector3(0, 50, 0));
  // The last tip was 50 and the new end is 30 - 40 = -10, so this segment crosses the floor.
  mEnemy->mPos = {0, 30, 0};
  a->move();
  EXPECT_EQ(a->mbSplashDone, 1);
  EXPECT_EQ(mWorld.getEffectNum(), effects + 1);
  EXPECT_EQ(mWorld.getSoundNum(), sounds + 1);
  // The first step, 30 to 60, stays above the floor. The second, 100 to -20, crosses it again, and
  // only mbSplashDone holds back another splash.
  for (f32 y : {100.0f, 20.0f}) {
    mEnemy->mPos = {0, y, 0};
    a->move();
  }
  EXPECT_EQ(mWorld.getEffectNum(), effects + 1) << "once a run";
  EXPECT_EQ(mWorld.getSoundNum(), sounds + 1);
  // A new run splashes again.
  place(mEnemy, {0, 100, 0});
  // The start clears the splash flag and takes the tip anew at 100, so the segment to 20 - 40 =
  // -20 counts as a first crossing.
  a = start<cEm10ActAtkSkarnSmash>(mEnemy);
  mEnemy->mPos = {0, 20, 0};
  a->move();
  EXPECT_EQ(mWorld.getEffectNum(), effects + 2);
}

TEST_F(SkarnStart, SmashWithoutTheSplashBitsStaysDry) {
  mWorld.addQuad({-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, 0x100000);
  emerge(1);
  place(mEnemy, {0, 100, 0});
  auto* a = start<cEm10ActAtkSkarnSmash>(mEnemy);
  const u32 effects = mWorld.getEffectNum();
  mEnemy->mPos = {0, 20, 0};
  motion(mParasite, 10);
  a->move();
  // A nonzero result proves that the segment from 100 to -20 did meet the floor, so the missing
  // splash comes from the surface bits and not from a missed trace.
  EXPECT_NE(a->mTraceResult, 0u);
  EXPECT_EQ(a->mbSplashDone, 0);
  EXPECT_EQ(mWorld.getEffectNum(), effects);
}

TEST_F(SkarnStart, LandedSmashTurnsIntoItsHitFormAndMissesScore) {
  emerge(1);
  auto* a = start<cEm10ActAtkSkarnSmash>(mEnemy);
  // Step 0 ends with the parasite's motion, and both units then change motion in the same move.
  motion(mParasite, 40, true);
  a->move();
  EXPECT_EQ(a->step(), 1);
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 8 << 8 | 90, 40.0f}));
  EXPECT_EQ(mParasite->mPlayed.back(), (Played{0, 14, 20.0f}));
  // Step 1 gives way at parasite frame 105 although the motion has not ended.
  motion(mParasite, 105);
  a->move();
  EXPECT_EQ(a->step(), 2);
  DmgInfo touched;
  touched.mpAttacker = mPlayer;
  // The unit must get its own record back before the test returns, or it would keep a pointer to a
  // local variable.
  DmgInfo* const kept = mParasite->mHit.mpDmgInfo;  // the unit's own record
  mParasite->mHit.mpDmgInfo = &touched;
  a->move();
  mParasite->mHit.mpDmgInfo = kept;
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 8 << 8 | 91, 0.0f}));
  EXPECT_EQ(mParasite->mPlayed.back(), (Played{0, 15, 0.0f}));
  // Read after the touch, so the comparison covers the ending alone, where a smash that landed
  // adds no points.
  const s32 points = mWorld.getRankPoints(0);
  motion(mParasite, 120, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mWorld.getRankPoints(0), points) << "it landed";

  // Unlike the lashes, a smash without a parasite does not finish on its first move; the end of
  // the enemy's own motion finishes it.
  mEnemy->mpSkarnUnit = nullptr;
  mEnemy->mbActEnd = 0;
  a = start<cEm10ActAtkSkarnSmash>(mEnemy);
  motion(mEnemy, 10);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0) << "without a parasite it waits for its motion";
  motion(mEnemy, 50, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(SkarnStart, EatOpeningOpensNodeTenToFrame80AndGrabsItsTarget) {
  // The enemy lists' effects of the groups these actions use.
  for (u32 group = 0; group < 0x30; ++group)
    for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
  // Frame 80 itself is still open and 80.5 is closed. A type 1 parasite stays closed even at frame
  // 10, well inside the range.
  const struct {
    u32 mType;
    f32 mFrame;
    bool mOpen;
  } cases[] = {{2, 80, true}, {2, 80.5f, false}, {1, 10, false}};
  for (const auto& c : cases) {
    emerge(c.mType);
    // Eleven nodes are the fewest that give an index 10.
    addNodes(mParasite, cHit::Node::kTypeDamage, 11);
    auto* a = start<cEm10ActAtkSkarnEatStart>(mEnemy);
    EXPECT_EQ(mParasite->mPlayed, (std::vector<Played>{{0, 20, 40.0f}}));
    EXPECT_GT(a->mEffectHandle, 0) << "the effect on the parasite's joint 0";
    motion(mEnemy, c.mFrame);
    a->move();
    EXPECT_EQ(mParasite->mHit.isDamageNodeEnabled(em10::kParasiteNodeGroup), c.mOpen) << c.mType << " " << c.mFrame;
    a->end();
  }
  // Twenty nodes make index 19, the grab node, the last one.
  addNodes(mEnemy, cHit::Node::kTypeAttack, 20);
  auto* a = start<cEm10ActAtkSkarnEatStart>(mEnemy);
  motion(mEnemy, 30, false, kKey);
  a->move();
  const cHit::Node* bite = mEnemy->mHit.getNode(19);
  ASSERT_NE(bite, nullptr);
  EXPECT_TRUE(bite->mEntry);
  // The target is player slot 0, so the mask is 1 << 0.
  EXPECT_EQ(bite->mAttackMask, 1u);
  EXPECT_EQ(bite->getHitParamId(), 0x10003);
  const s32 points = mWorld.getRankPoints(0);
  motion(mEnemy, 60, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_GT(mWorld.getRankPoints(0), points);
}

TEST_F(SkarnStart, HeadBitesStrikeWithTheParasiteOnlyInTheWindow) {
  effecttest::addListUnderRoot(effecttest::keyOf(0, 0, 0, 0x53));  // the core hit effect
  emerge(1);
  addNodes(mParasite, cHit::Node::kTypeAttack, 5);
  auto* a = start<cEm10ActAtkSkarnHead>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed, (std::vector<Played>{{0, 8 << 8 | 25, 60.0f}}));
  EXPECT_EQ(mParasite->mPlayed, (std::vector<Played>{{0, 25, 40.0f}}));
  motion(mEnemy, 10);
  a->move();
  // Frame 10 carries no action key, so the last of the five nodes must still be off.
  EXPECT_FALSE(mParasite->mHit.getNode(4)->mEntry);
  motion(mEnemy, 20, false, kKey);
  a->move();
  for (u32 n = 0; n < 5; ++n) EXPECT_EQ(mParasite->mHit.getNode(n)->getHitParamId(), 0x1002a) << n;
  const u32 effects = mWorld.getEffectNum();
  DmgInfo touched;
  touched.mpAttacker = mPlayer;
  touched.DmgPos = {5, 100, 250};
  DmgInfo* const kept = mParasite->mHit.mpDmgInfo;  // the unit's own record
  mParasite->mHit.mpDmgInfo = &touched;
  // Two moves see the same touch. The first sets mbSePlayed, which keeps the second from adding
  // another effect.
  a->move();
  a->move();
  mParasite->mHit.mpDmgInfo = kept;
  EXPECT_EQ(a->mbSePlayed, 1);
  EXPECT_EQ(mWorld.getEffectNum(), effects + 1) << "the core hit effect, once";

  // The backward bite uses the same parasite nodes with another hit value, which replaces the
  // 0x1002a left by the forward bite.
  auto* back = start<cEm10ActAtkSkarnHeadBack>(mEnemy);
  motion(mEnemy, 20, false, kKey);
  back->move();
  EXPECT_EQ(mParasite->mHit.getNode(0)->getHitParamId(), 0x10010);
}

TEST_F(SkarnStart, HeadBiteWithoutAParasiteOnlyFinishes) {
  // The enemy gets five nodes of its own to show that the bite does not fall back on them when the
  // parasite is absent.
  addNodes(mEnemy, cHit::Node::kTypeAttack, 5);
  auto* a = start<cEm10ActAtkSkarnHead>(mEnemy);
  motion(mEnemy, 20, false, kKey);
  a->move();
  for (u32 n = 0; n < 5; ++n) EXPECT_FALSE(mEnemy->mHit.getNode(n)->mEntry) << n;
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 50, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(SkarnStart, HeadDashClosesInThenBites) {
  emerge(1);
  auto* a = start<cEm10ActAtkSkarnHeadDash>(mEnemy);
  EXPECT_EQ(mParasite->mPlayed, (std::vector<Played>{{0, 5, 60.0f}}));
  // The destination is set after the start, so the turn must come from the move. It lies along +x
  // from an enemy at the origin, which calls for a positive yaw.
  mEnemy->mDestPos = {300, 0, 0};
  motion(mEnemy, 10);
  a->move();
  EXPECT_GT(mEnemy->getAngle().y, 0.0f) << "toward the destination";
  // The first ended motion only leads from the dash to the bite; the attack finishes when the
  // bite's motion ends as well.
  motion(mEnemy, 30, true);
  a->move();
  EXPECT_EQ(a->step(), 1);
  EXPECT_EQ(mEnemy->mPlayed.back(), (Played{0, 8 << 8 | 28, 30.0f}));
  EXPECT_EQ(mParasite->mPlayed.back(), (Played{0, 28, 30.0f}));
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 40, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

}  // namespace skarnstart
}  // namespace em10test
