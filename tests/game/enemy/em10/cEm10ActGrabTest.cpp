// The common humanoid enemy's grabs of a player: the escape counts, the
// starts that push the held player's event action (or nothing without a live
// player), the choke's lift, per-frame damage, final blow and releases, and
// the hold from behind.
#include <gtest/gtest.h>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/work/cEventAct.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

// Each count is a base for the level plus the random word modulo 11, so a choke at one level spans
// eleven values: at level 0 the base is 10, random 10 gives 20 and random 11 wraps back to 10. The
// rows imply a base of 15 at level 3, 20 at level 5 and 25 at level 10.
TEST(GrabCount, ChokeAndBackHoldCountsByLevel) {
  const struct {
    s32 mLevel;
    u32 mRandom;
    s32 mCount;
  } cases[] = {
      {0, 0, 10},   {0, 10, 20},  {0, 11, 10}, {10, 0, 25}, {10, 10, 35}, {3, 7, 22},
      // A negative random word counts unsigned: 2^32 - 10 leaves 5 over 11.
      {5, u32(-10), 25},
      // Levels outside 0-10 take the nearest row.
      {-1, 3, 13}, {14, 0, 25},
  };
  // The negative-word row tells signed from unsigned arithmetic apart: signed, -10 % 11 is -10 and
  // level 5 would give 10; unsigned, the remainder is 5 and the count 20 + 5 = 25.
  for (const auto& c : cases) EXPECT_EQ(em10::getChokeCount(c.mLevel, c.mRandom), c.mCount) << c.mLevel << " " << c.mRandom;
  // The back hold takes no random word, so each level has one fixed count. The pairs sit on both
  // sides of each change: 3 to 4, 6 to 7 and 9 to 10, with 12 showing that levels past the top
  // stay at 35.
  const s32 holds[][2] = {{0, 20}, {3, 20}, {4, 25}, {6, 25}, {7, 30}, {9, 30}, {10, 35}, {12, 35}};
  for (const auto& h : holds) EXPECT_EQ(em10::getBackHoldCount(h[0]), h[1]) << h[0];
}

// Drives the enemy's side of a grab. The enemy stands at the origin and the player 1000 units
// along z, so the enemy's z reads directly as the share of the way covered: 400 is 40%, 500 is
// half.
class Grab : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy({0, 0, 0});
    mPlayer = mWorld.player(0);
    place(mPlayer, {0, 0, 1000});
    mEnemy->mpTarget = mPlayer;
  }
  // The button manager is shared, so tests compare this with a count taken beforehand instead of
  // expecting an absolute number.
  u32 requests() const { return sActionButton::get()->getRequestCount(); }
  // One frame of the enemy's action with the scripted motion state.
  void frame(cEm10Action* a, f32 f, bool end = false, u32 events = 0) {
    // The motion state has to be set before the move, because the action decides its step changes
    // and releases from the frame, end flag and events it finds there.
    motion(mEnemy, f, end, events);
    a->move();
  }
  // Searches everything the enemy has played so far, not just the latest motion. A test that
  // expects a motion to be absent must clear mPlayed first, or an earlier case could satisfy the
  // search.
  bool played(u32 list, u32 index) const {
    for (const auto& p : mEnemy->mPlayed)
      if (p.mNo == (list << 8 | index)) return true;
    return false;
  }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mPlayer = nullptr;
};

TEST_F(Grab, StartsWithoutALivePlayerEndAtOnceAndPushNothing) {
  uEnemy* other = mWorld.makeEnemy({0, 0, 500});
  for (s32 kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    // Kind 0 has no target, kind 1 targets another enemy, and kind 2 targets the real player but
    // with no life left.
    mEnemy->mpTarget = kind == 0 ? nullptr : kind == 1 ? static_cast<uPawn*>(other) : mPlayer;
    mPlayer->mLife = kind == 2 ? 0 : 100;
    mEnemy->mbActEnd = 0;
    // Taken ahead of the loop below because both starts run while its list is being built, before
    // the first pass of the body.
    const u32 before = requests();
    for (cEm10Action* a : {static_cast<cEm10Action*>(start<cEm10ActNeckHang>(mEnemy)),
                           static_cast<cEm10Action*>(start<cEm10ActBackHold>(mEnemy))}) {
      EXPECT_EQ(mEnemy->mbActEnd, 1);
      EXPECT_NE(mPlayer->mActionNo, uPawn::kEventAction);
      EXPECT_EQ(requests(), before);
      a->end();
    }
  }
  mPlayer->mLife = 100;
}

TEST_F(Grab, ChokeLiftsChokesAndDealsTheFinalBlow) {
  // Feeds the escape count checked further down: 10 for level 0 plus 3 % 11 makes 13.
  mEnemy->mActRandom = 3;
  auto* choke = start<cEm10ActNeckHang>(mEnemy);
  EXPECT_TRUE(mPlayer->isEventActionOf(&cEm10ActNeckHang_PL::DTI));
  EXPECT_EQ(mEnemy->mbGrabReady, 0);
  EXPECT_TRUE(mEnemy->mActFlag & 0x400);
  EXPECT_TRUE(mEnemy->mScrAdj.mbSleep && mEnemy->mObjAdj.mbSleep);
  EXPECT_EQ(choke->mGrabMotOffset, 0);
  const u32 before = requests();
  // The ready byte is still 0, so this frame must leave the step alone; the enemy would otherwise
  // lift a player who is not yet posed.
  frame(choke, 0);
  EXPECT_EQ(choke->step(), 0) << "waits for the held player's pose";
  mEnemy->mbGrabReady = 1;
  frame(choke, 0);
  EXPECT_EQ(choke->step(), 1);
  EXPECT_TRUE(played(6, 13));
  ASSERT_NE(choke->mpOwnButton, nullptr);
  // The mash prompt arrives with the lift, not with the start, so the count rises by one here.
  EXPECT_EQ(requests(), before + 1);
  EXPECT_EQ(choke->mpOwnButton->mValue, 13.0f) << "level 0: 10 + 3 mod 11";
  EXPECT_EQ(choke->mpOwnButton->mpEventRecord, &cEm10ActNeckHangEscape_PL::DTI);
  EXPECT_EQ(choke->mpOwnButton->mTargetAction, 154);
  frame(choke, 10);
  EXPECT_NEAR(mEnemy->mPos.z, 400.0f, 1e-3f) << "40% of the way to the player";
  // Frame 121 closes the lift and brings in the choke motion; frame 10 above was still inside it.
  frame(choke, 121);
  EXPECT_EQ(choke->step(), 2);
  EXPECT_TRUE(played(6, 0));
  const s32 life = mPlayer->mLife;
  // Two choke frames at 3 points each account for the 6 points checked next.
  frame(choke, 10);
  frame(choke, 11);
  EXPECT_EQ(mPlayer->mLife, life - 6) << "3 points a frame";
  EXPECT_EQ(mPlayer->mpKiller.get(), mEnemy);
  mPlayer->mLife = 1;
  frame(choke, 12);
  EXPECT_EQ(mPlayer->mLife, 1) << "no choke damage at the last point";
  mPlayer->mLife = 100;
  // Passing frame 91 of the choke closes the chance to escape: the prompt is withdrawn before the
  // final blow's motion starts.
  frame(choke, 91);
  EXPECT_EQ(choke->step(), 3);
  EXPECT_EQ(choke->mpOwnButton, nullptr);
  EXPECT_EQ(requests(), before);
  EXPECT_TRUE(played(6, 14));
  // Raised so that the blow can be measured without emptying the player's life: 1000 down to 720
  // is 280 points.
  mPlayer->mLife = mPlayer->mLifeMax = 1000;
  frame(choke, 20);
  EXPECT_EQ(mPlayer->mLife, 1000) << "the blow waits for the action key";
  frame(choke, 30, false, cEm10Action::kEventActionKey);
  EXPECT_EQ(choke->step(), 4);
  EXPECT_EQ(mPlayer->mLife, 720);
  mPlayer->mLife = mPlayer->mLifeMax = 100;
  // By frame 196 of the step after the blow, both push-outs work again, well before the action
  // itself ends.
  frame(choke, 196);
  EXPECT_FALSE(mEnemy->mScrAdj.mbSleep || mEnemy->mObjAdj.mbSleep);
  // Frame 361 moves on to step 5, but the action ends only when that step's motion reports its
  // end.
  frame(choke, 361);
  EXPECT_EQ(choke->step(), 5);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  frame(choke, 400, true);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  choke->end();
}

// Jumps straight to a step of the choke, changes one condition and runs a single frame. Late in
// steps 3 and 4 the player's leaving is tolerated (frames 320 and 330), while step 5 releases at
// the same frame 330, so the tolerance depends on the step as well as the frame.
TEST_F(Grab, ChokeReleases) {
  // by the point of the choke and what changed there
  const struct {
    const char* mName;
    u8 mStep;
    f32 mFrame;
    s32 mEnemyLife;
    u8 mBreak;
    bool mPlayerLeaves;
    bool mReleased;
  } cases[] = {
      {"dead enemy at the end of the lift", 1, 121, 0, 0, false, true},
      {"headless enemy at the end of the lift", 1, 121, 100, 1, false, true},
      {"player left while waiting", 0, 0, 100, 0, true, true},
      {"player left during the blow", 3, 100, 100, 0, true, true},
      {"player left late in the blow", 3, 320, 100, 0, true, false},
      {"player left late after the blow", 4, 330, 100, 0, true, false},
      {"player left in the last motion", 5, 330, 100, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    mEnemy->mbActEnd = 0;
    // Life and break bits are restored before the start so that each choke begins normally; the
    // case's own values go in afterwards and can act only on the frame under test.
    mEnemy->mLife = 100;
    mEnemy->mBreakRegionBit = 0;
    mEnemy->mPlayed.clear();
    auto* choke = start<cEm10ActNeckHang>(mEnemy);
    mEnemy->mbGrabReady = 1;
    // Written directly, which skips the frames that would normally lead to this step.
    choke->step() = c.mStep;
    mEnemy->mLife = c.mEnemyLife;
    mEnemy->mBreakRegionBit = c.mBreak;
    // Leaving means that the player's action number is no longer the event action the start had
    // pushed.
    if (c.mPlayerLeaves) mPlayer->mActionNo = 0;
    frame(choke, c.mFrame);
    EXPECT_EQ(mEnemy->mbActEnd, c.mReleased ? 1 : 0);
    // Frame 121 would normally pass from the lift to motion 6/0, so its absence shows that the
    // release was decided before the next motion was requested.
    if (c.mStep == 1) {
      EXPECT_FALSE(played(6, 0)) << "no choke motion";
    }
    choke->end();
  }
}

TEST_F(Grab, BackHoldPromptsThenPinsAndLetsGo) {
  // With the other grab motions each index moves up by 60: 7, 6 and 4 become the 67, 66 and 64
  // expected below.
  mPlayer->mbAltGrabMotion = 1;
  const u32 before = requests();
  auto* hold = start<cEm10ActBackHold>(mEnemy);
  EXPECT_TRUE(mPlayer->isEventActionOf(&cEm10ActBackHold_PL::DTI));
  EXPECT_EQ(hold->mGrabMotOffset, 60);
  ASSERT_NE(hold->mpOwnButton, nullptr);
  // Unlike the choke, the back hold puts its prompts up at the start, before the player is ready.
  // Four requests are one mash prompt plus three for the other players.
  EXPECT_EQ(requests(), before + 4) << "the mash prompt and a help prompt for each other player";
  EXPECT_EQ(hold->mpOwnButton->mValue, 20.0f) << "level 0";
  EXPECT_EQ(hold->mpOwnButton->mpEventRecord, &cEm10ActBackHoldEscape_PL::DTI);
  EXPECT_EQ(hold->mpOwnButton->mTargetAction, 156);
  frame(hold, 0);
  EXPECT_EQ(hold->step(), 0);
  mEnemy->mbGrabReady = 1;
  frame(hold, 0);
  EXPECT_TRUE(played(6, 67));
  frame(hold, 5);
  EXPECT_NEAR(mEnemy->mPos.z, 500.0f, 1e-3f) << "half-way";
  // Each of the three motion ends from here advances one step, from 1 up to 4, where the mash
  // prompt goes away and the pinning motion plays.
  frame(hold, 50, true);
  EXPECT_TRUE(played(6, 66));
  frame(hold, 5);
  EXPECT_EQ(mEnemy->mPos, mPlayer->mPos);
  frame(hold, 50, true);
  EXPECT_EQ(hold->step(), 3);
  frame(hold, 50, true);
  EXPECT_EQ(hold->step(), 4);
  EXPECT_TRUE(played(6, 64));
  EXPECT_EQ(hold->mpOwnButton, nullptr);
  EXPECT_EQ(mEnemy->mActFlag & 0x25u, 0x25u);
  const s32 settles = mEnemy->mSettles;
  // Frame 41 of the pin settles the enemy once while its object push-out still sleeps; both
  // push-outs are back by frame 55.
  frame(hold, 41);
  EXPECT_EQ(mEnemy->mSettles, settles + 1);
  EXPECT_TRUE(mEnemy->mObjAdj.mbSleep);
  frame(hold, 55);
  EXPECT_FALSE(mEnemy->mScrAdj.mbSleep || mEnemy->mObjAdj.mbSleep);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  frame(hold, 90, true);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  hold->end();
  // After the end the help prompts must be gone too, not just the enemy's own button, so the count
  // returns to its starting value.
  EXPECT_EQ(requests(), before);
  // A player who leaves his event action frees the enemy at once.
  mEnemy->mbActEnd = 0;
  auto* again = start<cEm10ActBackHold>(mEnemy);
  mPlayer->mActionNo = 0;
  frame(again, 0);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  again->end();
  mPlayer->mbAltGrabMotion = 0;
}

TEST_F(Grab, CatchesLungeTurnAndEndWithTheirMotion) {
  mEnemy->setAngleY(0.0f);
  // Placed to the side of an enemy facing along z, so that any turn toward the player shows as a
  // positive yaw.
  place(mPlayer, {1000, 0, 0});
  auto* catchAct = start<cEm10ActCatch>(mEnemy);
  EXPECT_EQ(mEnemy->mBaseMotions.back(), 30);
  EXPECT_EQ(mEnemy->mVoices.back(), 9);
  EXPECT_FALSE(mEnemy->mActFlag & 0x1000);
  frame(catchAct, 10);
  EXPECT_GT(mEnemy->getAngleY(), 0.0f) << "turns toward the target";
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  frame(catchAct, 40, true);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(catchAct->step(), 1);
  mEnemy->mbActEnd = 0;
  frame(catchAct, 0);
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "step 1 ends every frame";
  catchAct->end();

  mEnemy->mbActEnd = 0;
  auto* dash = start<cEm10ActDashCatch>(mEnemy);
  EXPECT_EQ(mEnemy->mBaseMotions.back(), 31);
  EXPECT_TRUE(mEnemy->mActFlag & 0x1000);
  EXPECT_EQ(dash->mbTrack, 1);
  // Tracking starts switched on and survives while the action key is held; the next frame, without
  // the key, clears it. A frame without the key at the very start is not covered here.
  frame(dash, 5, false, cEm10Action::kEventActionKey);
  EXPECT_EQ(dash->mbTrack, 1);
  frame(dash, 6);
  EXPECT_EQ(dash->mbTrack, 0) << "tracking stops as the key falls";
  const f32 yaw = mEnemy->getAngleY();
  frame(dash, 7);
  EXPECT_EQ(mEnemy->getAngleY(), yaw) << "no turn without tracking";
  dash->end();

  // Without a player target both end at once.
  mEnemy->mpTarget = mWorld.makeEnemy({0, 0, 500});
  // Both actions are started while the list is built, and the end flag is cleared after that, so
  // the flag checked below comes from the move and not from a start.
  for (cEm10Action* a : {static_cast<cEm10Action*>(start<cEm10ActCatch>(mEnemy)),
                         static_cast<cEm10Action*>(start<cEm10ActDashCatch>(mEnemy))}) {
    mEnemy->mbActEnd = 0;
    frame(a, 0);
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    a->end();
  }
}

// Follows the thrust from the wait for the ready byte through the hit to the withdrawal. The 180
// points (1000 to 820) fall on the frame that leaves step 0, together with the spear's own motion.
TEST_F(Grab, SpearImpalesOnceAndReleasesByStep) {
  JournalWeapon* spear = arm(mEnemy);
  auto* thrust = start<cEm10ActAtkSpearBig>(mEnemy);
  EXPECT_TRUE(mPlayer->isEventActionOf(&cEm10ActAtkSpearBig_PL::DTI));
  EXPECT_TRUE(mEnemy->mScrAdj.mbSleep);
  mPlayer->mLife = mPlayer->mLifeMax = 1000;
  frame(thrust, 0);
  EXPECT_EQ(thrust->step(), 0);
  mEnemy->mbGrabReady = 1;
  frame(thrust, 0);
  EXPECT_EQ(thrust->step(), 1);
  EXPECT_EQ(mPlayer->mLife, 820);
  EXPECT_EQ(spear->mMotions.back(), 4u << 8 | 4u);
  frame(thrust, 10);
  EXPECT_NEAR(mEnemy->mPos.z, 500.0f, 1e-3f);
  frame(thrust, 96);
  EXPECT_EQ(thrust->step(), 2);
  EXPECT_FALSE(mEnemy->mScrAdj.mbSleep || mEnemy->mObjAdj.mbSleep);
  // In step 2 the player may leave from frame 175 on; before, the enemy lets go.
  mPlayer->mActionNo = 0;
  // Frame 175 is tried before 174 on purpose: the end flag would stay set after a release, so the
  // tolerated frame has to come first.
  frame(thrust, 175);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  frame(thrust, 174);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  thrust->end();
  // At the last life point the thrust deals nothing.
  mEnemy->mbActEnd = 0;
  mPlayer->mLife = 1;
  auto* again = start<cEm10ActAtkSpearBig>(mEnemy);
  mEnemy->mbGrabReady = 1;
  // The thrust still advances at one life point, only without damage, so the death is left to the
  // player's event.
  frame(again, 0);
  EXPECT_EQ(again->step(), 1);
  EXPECT_EQ(mPlayer->mLife, 1);
  again->end();
  mPlayer->mLife = mPlayer->mLifeMax = 100;
}

TEST_F(Grab, StruckGrabsLetGoWithTheirOwnMotionAndGiveTheNodesBack) {
  // The enemy lists' effects of the common group, the dust among them.
  for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 0x10, entry));
  // One push-out node, so node 0's radius can be seen saved and restored.
  ASSERT_TRUE(mEnemy->mObjAdj.setup(mEnemy, 1));
  ASSERT_NE(mEnemy->mObjAdj.addNode(0, 5, 0), nullptr);
  cObjAdj::Node* node = mEnemy->mObjAdj.getNode(0);
  for (u8 alt : {0, 1}) {
    SCOPED_TRACE(alt);
    mPlayer->mbAltGrabMotion = alt;
    const u32 v = alt ? 60 : 0;
    // Distinct starting values make the save and restore visible: the radius goes from 25 to 50
    // and back, and the second attribute from 9 to 0.
    node->mRadius = 25.0f;
    node->mAttr2 = 9;
    mEnemy->mActFlag = 0;
    mEnemy->mbActEnd = 0;
    // Neither 1.3 nor the kept scale of 2 may show early: the action holds 1 before frame 80, then
    // closes a tenth of the gap, 1 + 0.1 * (2 - 1) = 1.1.
    mEnemy->mScale = {1.3f, 1.3f, 1.3f};
    mEnemy->mSavedScale = {2, 2, 2};
    auto* neck = start<cEm10ActNeckHangDmg>(mEnemy);
    EXPECT_TRUE(played(6, 11 + v));
    EXPECT_EQ(mEnemy->mActFlag & 0x401u, 0x401u);
    EXPECT_EQ(node->mRadius, 50.0f);
    EXPECT_EQ(node->mAttr1, 11u);
    EXPECT_EQ(node->mAttr2, 0u);
    EXPECT_EQ(mEnemy->mPos.z, 1000.0f) << "from where the player stands";
    frame(neck, 79);
    EXPECT_EQ(mEnemy->mScale.x, 1.0f) << "held at 1 up to frame 80";
    frame(neck, 80);
    EXPECT_NEAR(mEnemy->mScale.x, 1.1f, 1e-5f) << "a tenth of the way to the kept scale";
    EXPECT_EQ(mEnemy->mbActEnd, 0);
    // The node gets its values back as the motion ends, ahead of the call to end(), which is why
    // they are checked before it.
    frame(neck, 120, true);
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    EXPECT_EQ(node->mRadius, 25.0f);
    EXPECT_EQ(node->mAttr1, 7u);
    EXPECT_FALSE(mEnemy->mObjAdj.mbSleep);
    neck->end();

    mEnemy->mbActEnd = 0;
    mEnemy->mActFlag = 0;
    // Set again so that this action's save and restore is judged on its own and not on what the
    // neck grab left behind.
    node->mRadius = 25.0f;
    auto* back = start<cEm10ActBackHoldDmg>(mEnemy);
    EXPECT_TRUE(played(6, 4 + v));
    EXPECT_EQ(mEnemy->mActFlag & 0x425u, 0x425u);
    EXPECT_EQ(node->mRadius, 50.0f);
    const s32 settles = mEnemy->mSettles;
    frame(back, 40);
    EXPECT_EQ(mEnemy->mSettles, settles);
    frame(back, 41);
    EXPECT_EQ(mEnemy->mSettles, settles + 1);
    EXPECT_FALSE(mEnemy->mFootAdjust);
    EXPECT_TRUE(mEnemy->mbReleaseFlag);
    // Counted after the settling frame, so the difference of one covers only frames 101 and 102:
    // the first raises the dust and the second must not repeat it.
    const u32 effects = mWorld.getEffectNum();
    frame(back, 101);
    frame(back, 102);
    EXPECT_EQ(mWorld.getEffectNum(), effects + 1) << "the dust once";
    frame(back, 130, true);
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    EXPECT_EQ(node->mRadius, 25.0f);
    back->end();
  }
  mPlayer->mbAltGrabMotion = 0;
  // Without a live player both end at once and move nothing.
  mPlayer->mLife = 0;
  mEnemy->mbActEnd = 0;
  // Moved back to the origin, since a successful start would carry the enemy to the player at z
  // 1000.
  mEnemy->mPos = {0, 0, 0};
  start<cEm10ActNeckHangDmg>(mEnemy)->end();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mEnemy->mPos.z, 0.0f);
  mPlayer->mLife = 100;
}

// The sub item goes only when all three conditions meet: the current kind is 0, the original kind
// was 6 and no weapon is counted. Each other row breaks exactly one of them and must keep the
// item.
TEST_F(Grab, CatchDropsTheSubItemOfALostKind6Weapon) {
  // by the weapon kinds and count of the enemy
  const struct {
    s32 mType, mOrg, mNum;
    bool mDropped;
  } cases[] = {{0, 6, 0, true}, {0, 5, 0, false}, {6, 6, 0, false}, {0, 6, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mOrg);
    JournalWeapon* sub = arm(mEnemy);
    // Clears the main slot so that the armed weapon stands in the sub slot alone.
    mEnemy->mpWeapon = nullptr;
    mEnemy->mpSubWeapon = sub;
    mEnemy->mWepType = c.mType;
    mEnemy->mWepTypeOrg = c.mOrg;
    mEnemy->mWepNum = c.mNum;
    start<cEm10ActCatch>(mEnemy)->end();
    EXPECT_EQ(mEnemy->mpSubWeapon.get() == nullptr, c.mDropped);
    // Emptying the enemy's slot is not enough: the dropped item itself must stop being alive.
    EXPECT_EQ(!sub->isAlive(), c.mDropped);
  }
  mEnemy->mWepType = mEnemy->mWepTypeOrg = mEnemy->mWepNum = 0;
}

TEST_F(Grab, BiteStartPushesTheBiteAndMarksALastPointBiteFatal) {
  // Life 50 is the ordinary bite and life 1 the last point, where the start sets the fatal-hold
  // bit that lets the player's event kill at its end.
  for (s16 life : {50, 1}) {
    SCOPED_TRACE(life);
    mPlayer->mLife = life;
    // Cleared on each pass, so the bit and the vibration number can only come from the start that
    // follows.
    mPlayer->mStatus2 = 0;
    mPlayer->mVibrationNo = 0;
    start<cEm10ActAtkSkarnEat>(mEnemy);
    EXPECT_TRUE(mPlayer->isEventActionOf(&cEm10ActAtkSkarnEat_PL::DTI));
    EXPECT_EQ((mPlayer->mStatus2 & uPlayer::kStatus2FatalHold) != 0, life == 1);
    EXPECT_EQ(mPlayer->mVibrationNo, 34);
    EXPECT_TRUE(mEnemy->mObjAdj.mbSleep) << "push-out nodes skipped";
    EXPECT_FALSE(mEnemy->mScrAdj.mbSleep) << "the stage push-out keeps working";
  }
  mPlayer->mLife = 100;
  mPlayer->mStatus2 = 0;
}

}  // namespace
}  // namespace em10test
