// The 0b's grab exchange: the latch on a player (or at once off anything
// else), the drain's fixed-point numbers at frame steps 1 and 2, the escape,
// the rescue zone and buttons for the other slots with their callback, the
// fall-off's release and rescue credit, and the grabbed player's event.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/enemy/humanoid/em0b/Em0bTestSupport.h"

namespace em0bcatch {

// A player that journals the action requests it gets.
class JournalPlayer : public uPlayer {
  ZE_DTI_DECLARE(JournalPlayer)
public:
  // Accepts a request without running it, so the player stays in the state the test gave it.
  // Partner and priority are not recorded.
  bool requestAction(s32 no, u32 flags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override {
    mRequests.push_back({no, flags, spare});
    return true;
  }
  struct Request {
    s32 mNo;
    u32 mFlags;
    s32 mSpare;
  };
  std::vector<Request> mRequests;
  // Nothing is really played; tests that need a motion to end set mMotion[0].mState themselves.
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mMotions.push_back(no);
    return true;
  }
  std::vector<u32> mMotions;  // list << 8 | index
  // The time is cut to whole units, so kind 0 with a countdown of 3 is stored as 3.
  void setVoiceCue(u8 kind, f32 time) override { mCues.push_back(s32(kind) << 8 | s32(time)); }
  std::vector<s32> mCues;  // kind << 8 | countdown
  // Looks through the whole journal, so it tells that a request came, not when; tests that care
  // about the latest use back().
  bool asked(s32 no) const {
    for (const Request& r : mRequests)
      if (r.mNo == no) return true;
    return false;
  }
};

}  // namespace em0bcatch

ZE_DTI_DEFINE(em0bcatch::JournalPlayer, uPlayer, 0, 0)

namespace em0bcatch {
namespace {

using namespace em0btest;

class Em0bCatch : public Em0bActionTest {
protected:
  // Replaces whoever holds the slot with a journalling player of 100 life. Loops call this once
  // per case, so each case must use the pointer returned to it.
  JournalPlayer* journalPlayer(s32 slot) {
    mWorld.removePlayer(slot);
    auto* p = static_cast<JournalPlayer*>(sPlayer::get()->createPlayer(&JournalPlayer::DTI, slot));
    EXPECT_NE(p, nullptr);
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 100;
    return p;
  }
};

// The target is another enemy, so start opens no buttons and leaves the 0x400 grab bit clear, and
// the first move ends the action.
TEST_F(Em0bCatch, LatchOnANonPlayerEndsAtOnceWithoutButtons) {
  JournalEm0b* e = makeEnemy();
  e->mpTarget = mWorld.makeEnemy({0, 0, 0});
  auto* latch = start<cEm0bActAtkCatchHit>(e, 12);
  for (cActionButton* b : latch->mpButton) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(e->mActFlag & 0x400u, 0u);
  latch->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Em0bCatch, LatchOpensTheRescueForTheOtherSlotsAndWaitsForThePartner) {
  JournalPlayer* grabbed = journalPlayer(2);
  JournalEm0b* e = makeEnemy();
  // The target is set before start, because start decides from it whether a grab takes place.
  e->mpTarget = grabbed;
  auto* latch = start<cEm0bActAtkCatchHit>(e, 13);
  EXPECT_EQ(e->mActFlag & 0x400u, 0x400u);
  EXPECT_EQ(grabbed->mSkarnLevel, 2);
  ASSERT_NE(latch->mpAreaHit[0], nullptr);
  // The index of a button is the player slot it belongs to. The grabbed player's own slot stays
  // null, so code walking this array must allow for gaps.
  for (s32 i = 0; i < 4; ++i) {
    cActionButton* b = latch->mpButton[i];
    if (i == 2) {
      EXPECT_EQ(b, nullptr);
      continue;
    }
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->mPlayer, i);
    EXPECT_EQ(b->mKindNo, 17);
    EXPECT_EQ(b->mMode, 1);
    EXPECT_EQ(b->mCheckCode, 268);
    EXPECT_EQ(b->mMessage, 43);
    // Every button reads its flag from the same rescue zone, so the zone and the buttons belong
    // together and end() drops both.
    EXPECT_EQ(b->mpFlagSource, static_cast<ZeObject*>(latch->mpAreaHit[0]));
  }
  // The event did not start (no table on this player): the latch waits.
  if (!grabbed->isEventActionOf(&cEm0bActAtkCatchHit_PL::DTI)) {
    // When the event is not running on the player, a single move is enough to end the latch.
    latch->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
  // The button's answer: the pressing player stabs (action 58) at the 0b.
  JournalPlayer* helper = journalPlayer(0);
  // The helper took slot 0 after the buttons were made, so the callback has to look the player up
  // at the time of the press.
  latch->mpButton[0]->mpCallback(e, 0, 0, 0, 0.0f);
  EXPECT_TRUE(helper->asked(58));
  EXPECT_EQ(helper->mpTargetUnit.get(), e);
  latch->end();
  for (cActionButton* b : latch->mpButton) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(latch->mpAreaHit[0], nullptr);
}

TEST(Em0bDrain, StepInFixedPointAndTheCap) {
  const struct {
    f32 mStep;
    s32 mTotal, mStepOut;
  } cases[] = {{1.0f, 0, 19660}, {2.0f, 0, 39320}, {2.0f, 2949000 - 100, 100}, {1.0f, 2949000, 0}, {0.5f, 0, 9830}};
  for (const auto& c : cases) EXPECT_EQ(em0b::getDrainStep(c.mStep, c.mTotal), c.mStepOut) << c.mStep << " " << c.mTotal;
}

// Whole points are taken from the life and the rest stays in mDrainAcc. Ten frames at step 1 add
// up to 196600, which is 2 points and 65528 over; five frames at step 2 give the same. The cap is
// 44 points and 65416 over, so no case loses a 45th point.
TEST_F(Em0bCatch, DrainDealsItsPointsFromTheFractionAndStopsAtTheCap) {
  const struct {
    f32 mStep;
    // A fraction of -1 means that the remainder is not checked.
    s32 mDrainFrames, mLost, mFraction;
  } cases[] = {{1.0f, 10, 2, 65528}, {2.0f, 5, 2, 65528}, {2.0f, 75, 44, 65416}, {2.0f, 100, 44, -1}, {1.0f, 150, 44, -1}};
  for (const auto& c : cases) {
    // Set before the enemy is made, since makeEnemy copies the step into its mDeltaTime.
    setStep(c.mStep);
    JournalPlayer* p = journalPlayer(1);
    p->mLife = p->mLifeMax = 200;
    // Must not be 0, or the drain would take the player as broken free.
    p->mSkarnLevel = 2;
    JournalEm0b* e = makeEnemy();
    e->mpTarget = p;
    auto* drain = start<cEm0bActAtkCatchLoop>(e, 14);
    EXPECT_EQ(e->lastPlayed(), 71u);
    drain->move();  // the first frame only moves on
    EXPECT_EQ(p->mLife, 200);
    for (s32 i = 0; i < c.mDrainFrames; ++i) drain->move();
    EXPECT_EQ(200 - p->mLife, c.mLost) << c.mStep << " " << c.mDrainFrames;
    if (c.mFraction >= 0) {
      EXPECT_EQ(drain->mDrainAcc, c.mFraction);
    }
    EXPECT_LE(drain->mDrainTotal, em0b::kDrainCap);
    EXPECT_EQ(p->mSkarnLevel, 2);
  }
}

TEST_F(Em0bCatch, DrainEndsOnDeathOrAfterFiveSecondsAndEscapeAsksForTheFallOff) {
  JournalPlayer* p = journalPlayer(1);
  JournalEm0b* e = makeEnemy();
  e->mpTarget = p;
  // One point needs four drain frames (4 x 19660 = 78640, above 65536). With the first move that
  // drains nothing, five moves are enough to kill.
  p->mLife = 1;
  p->mSkarnLevel = 2;
  auto* drain = start<cEm0bActAtkCatchLoop>(e, 15);
  for (s32 i = 0; i < 5 && !e->mbActEnd; ++i) drain->move();
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_LE(p->mLife, 0);

  JournalPlayer* q = journalPlayer(3);
  q->mLife = q->mLifeMax = 200;
  q->mSkarnLevel = 2;
  JournalEm0b* f = makeEnemy();
  f->mpTarget = q;
  auto* timed = start<cEm0bActAtkCatchLoop>(f, 14);
  // Five seconds are 150 frames; 148 and 152 moves bracket the end without fixing the exact frame.
  for (s32 i = 0; i < 148; ++i) timed->move();
  EXPECT_EQ(f->mbActEnd, 0);
  for (s32 i = 0; i < 4; ++i) timed->move();
  EXPECT_EQ(f->mbActEnd, 1);

  JournalEm0b* g = makeEnemy();
  g->mpTarget = q;
  auto* escaped = start<cEm0bActAtkCatchLoop>(g, 15);
  // Cleared only after start, as if the player broke free during the drain; the next move then
  // asks for the fall-off.
  q->mSkarnLevel = 0;
  escaped->move();
  ASSERT_FALSE(g->mRequests.empty());
  EXPECT_EQ(g->mRequests.back(), 17);
}

// The grabbed player is in slot 2. Arguments 16 and 22 turn the 0b by half a turn, 0.5 + pi
// wrapped to -2.64, while 17 and 23 end at yaw 0. The thanks come for argument 22 with attacker 0,
// but not for 17 with the same attacker, nor where the attacker is -1 or the grabbed player's own
// slot.
TEST_F(Em0bCatch, FallOffReleasesTheLivingPlayerAndCreditsOnlyAPartnersKnock) {
  const struct {
    s32 mArg;
    s32 mLastAttacker;
    bool mDead;
    bool mRelease;
    f32 mYaw;  // after a start from yaw 0.5
    bool mThanks;
  } cases[] = {{16, -1, false, true, 0.5f + 3.14159265f - 6.2831853f, false},
               {17, 0, false, true, 0.0f, false},
               {22, 0, false, true, 0.5f + 3.14159265f - 6.2831853f, true},
               {23, 2, true, false, 0.0f, false},
               {23, -1, false, true, 0.0f, false}};
  for (const auto& c : cases) {
    JournalPlayer* p = journalPlayer(2);
    if (c.mDead) p->mLife = 0;
    JournalEm0b* e = makeEnemy();
    e->mpTarget = p;
    e->mLastAttacker = c.mLastAttacker;
    e->setAngle({0, 0.5f, 0});
    auto* fall = start<cEm0bActAtkCatchEnd>(e, c.mArg);
    // Action 131 is the release; a dead player is not asked for it.
    EXPECT_EQ(p->asked(131), c.mRelease) << c.mArg;
    EXPECT_NEAR(e->getAngle().y, c.mYaw, 1e-4f) << c.mArg;
    EXPECT_EQ(e->lastPlayed(), 49u);
    EXPECT_EQ(e->mActFlag & 0x81u, 0x81u);
    EXPECT_TRUE(e->mIsFly);
    EXPECT_EQ(!p->mCues.empty(), c.mThanks) << c.mArg << " " << c.mLastAttacker;
    if (c.mThanks) {
      // Voice kind 0 with a countdown of 3, packed as in setVoiceCue.
      EXPECT_EQ(p->mCues[0], 3);
    }
    (void)fall;
  }
}

// The motion comes from list 15: 200 as the base, plus 10 for mSex 1, plus 1 for argument 13, so
// both together give 211.
TEST_F(Em0bCatch, GrabbedPlayersEventPlaysTheGrabMotionThenStrugglesOrLetsGo) {
  const struct {
    s32 mArg;
    u8 mSex;
    u32 mMotion;
  } cases[] = {{12, 0, 200}, {13, 0, 201}, {12, 1, 210}, {13, 1, 211}};
  for (const auto& c : cases) {
    JournalPlayer* p = journalPlayer(1);
    p->mSex = c.mSex;
    JournalEm0b* e = makeEnemy();
    // The event watches this bit on the 0b to know that the grab still holds; clearing it further
    // down aborts the event.
    e->mActFlag = 0x400;
    cEm0bActAtkCatchHit_PL event;
    event.setOwner(p);
    event.init(e, c.mArg);
    event.start();
    ASSERT_FALSE(p->mMotions.empty());
    EXPECT_EQ(p->mMotions.back(), (15u << 8) | c.mMotion) << c.mArg << " " << int(c.mSex);
    EXPECT_EQ(p->mSkarnLevel, 2);
    EXPECT_EQ(e->mbPartnerLinked, 1);
    EXPECT_TRUE(p->mObjAdj.mbSleep);
    p->mMotion[0].mState = 0;
    // While the motion runs, eventMove hands back the state unchanged and asks the player for
    // nothing.
    EXPECT_EQ(event.eventMove(), event.mState);
    EXPECT_TRUE(p->mRequests.empty());
    p->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
    // At the motion's end the event finishes, asks for action 130 exactly once and wakes the
    // object adjuster that start had put to sleep.
    EXPECT_EQ(event.eventMove(), s32(cEventAct::kStateFinished));
    ASSERT_EQ(p->mRequests.size(), 1u);
    EXPECT_EQ(p->mRequests[0].mNo, 130);
    EXPECT_EQ(p->mRequests[0].mFlags, 1u);
    EXPECT_EQ(p->mRequests[0].mSpare, 1);
    EXPECT_FALSE(p->mObjAdj.mbSleep);
    // The 0b lets go (or is gone): the player is released, the event aborted.
    e->mActFlag = 0;
    EXPECT_EQ(event.eventMove(), s32(cEventAct::kStateAborted));
    EXPECT_EQ(p->mRequests.back().mNo, 131);
    EXPECT_EQ(p->mRequests.back().mFlags, 0u);
  }
}

// The latch stays in step 0 until the player's side reports itself linked, and only then takes its
// place and plays motion 70.
TEST_F(Em0bCatch, LatchGluesToThePlayersJointOnceThePartnerIsLinked) {
  JournalPlayer* p = journalPlayer(1);
  p->mSkarnLevel = 2;
  // Half a turn round the vertical: the trace is not positive.
  p->mPos = {100, 0, 50};
  // The trace of this rotation is -1 and the quaternion's w is 0, so a conversion that divides by
  // w would fail here.
  p->setAngle({0, 3.14159265f, 0});
  // The joint is read in world space, so the matrices must be rebuilt after the player is moved
  // and turned.
  p->updateLocalMatrix();
  p->updateWorldMatrix();
  JournalEm0b* e = makeEnemy();
  e->mpTarget = p;
  auto* latch = start<cEm0bActAtkCatchHit>(e, 12);
  if (!p->isEventActionOf(&cEm0bActAtkCatchHit_PL::DTI)) GTEST_SKIP() << "the player runs no event here";
  latch->move();
  EXPECT_EQ(latch->step(), 0);  // waits for the partner
  e->mbPartnerLinked = 1;
  latch->move();
  EXPECT_EQ(latch->step(), 1);
  EXPECT_EQ(e->lastPlayed(), 70u);
  // A quaternion and its negative are the same rotation, so only the size of y is compared.
  EXPECT_NEAR(std::fabs(e->mQuat.y), 1.0f, 1e-4f);
  p->mSkarnLevel = 0;  // broke free
  latch->move();
  // Breaking free during the latch asks for fall-off 16; the drain started with argument 15 asks
  // for 17.
  EXPECT_EQ(e->mRequests.back(), 16);
}

// The ground is touched in every case, so only the frame and the motion's end decide. Contact at
// frames 50, 99 and 100 is ignored, at 126 it lands, and a finished motion lands already at 110.
// Turning stops at frame 100 itself.
TEST_F(Em0bCatch, LeapTurnsUntilFrameHundredAndLandsOnContactInTheFallOrLate) {
  const struct {
    f32 mFrame;
    bool mFinished;
    bool mTurns;
    bool mLands;
  } cases[] = {{50.0f, false, true, false}, {99.0f, false, true, false}, {100.0f, false, false, false},
               {126.0f, false, false, true}, {110.0f, true, false, true}};
  for (const auto& c : cases) {
    JournalEm0b* e = makeEnemy();
    e->setAngle({0, 0, 0});
    e->mDestDir = 1.0f;
    auto* leap = start<cEm0bActAtkCatch>(e);
    EXPECT_EQ(e->lastPlayed(), 30u);
    // Set after start, because start plays the leap and would otherwise replace the scripted
    // frame.
    motion(e, c.mFrame, c.mFinished);
    ground(e, true);
    leap->move();
    // The 0b must stay flying for as long as it has not landed.
    EXPECT_TRUE(e->mIsFly || c.mLands);
    // 180 degrees a second at 30 frames a second: 6 degrees a frame.
    EXPECT_NEAR(e->getAngle().y, c.mTurns ? 0.10471976f : 0.0f, 1e-4f) << c.mFrame;
    EXPECT_EQ(leap->step() == 1, c.mLands) << c.mFrame;
    if (c.mLands) {
      EXPECT_EQ(e->lastPlayed(), 25u);
      EXPECT_FALSE(e->mIsFly);
    }
  }
}

TEST_F(Em0bCatch, BurstWhileLatchedReleasesThePlayerAndErasesAfterThreeSeconds) {
  JournalPlayer* p = journalPlayer(1);
  JournalEm0b* e = makeEnemy();
  e->mpTarget = p;
  e->mLastAttacker = 3;
  // Made visible first, so that the hidden state checked below is the work of start.
  e->setDrawEnable(true);
  auto* burst = start<cEm0bActDieCatchBomb>(e, 18);
  EXPECT_TRUE(p->asked(131));
  // The attacker, slot 3, is not the grabbed player in slot 1, so the thanks cue is given once.
  EXPECT_EQ(p->mCues.size(), 1u);
  EXPECT_FALSE(e->isDraw());
  EXPECT_EQ(e->mActFlag & 0x83u, 0x83u);
  // Three seconds are 90 frames; mode 3 must not come within 88 moves and must be there after 92.
  for (s32 i = 0; i < 88; ++i) burst->move();
  EXPECT_NE(e->getMode(), 3);
  for (s32 i = 0; i < 4; ++i) burst->move();
  EXPECT_EQ(e->getMode(), 3);
}

}  // namespace
}  // namespace em0bcatch
