// The held player's side of the grabs: the pose and the grab-ready byte,
// the scripted motions with their frames, how the player leaves (the enemy's
// action changed, a rescue recorded only for another player's hit, an
// aborted event), the deaths at the end, and the enemy's struck-grab actions
// that take over when a grab is broken.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/work/cEventAct.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kKilled = 0x80000000u;  // the player's state bit of a killed player

class GrabPl : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy({0, 0, 0});
    mEnemy->setAngleY(0.25f);
    mPlayer = mWorld.player(0);
    // The player's own table, so the event's requests are taken.
    if (mPlayer->getActionTableNum() == 0) mPlayer->buildActionTable(mPlayer->getActionTable(), mPlayer->getActionCount());
    place(mPlayer, {0, 0, 100});
    mPlayer->mLife = mPlayer->mLifeMax = 100;
    mEnemy->mpTarget = mPlayer;
    mEnemy->mLastAttacker = -1;
  }
public:
  // The event action on the player with the enemy as partner, started.
  template <class T>
  T* startPl() {
    auto* a = new T;
    mActions.emplace_back(a);
    a->setOwner(mPlayer);
    a->init(mEnemy, 0);
    a->start();
    return a;
  }
protected:
  // One frame of the event with the player's scripted motion; its result.
  s32 frame(cEventAct* a, f32 f, bool end = false) {
    motion(mPlayer, f, end);
    a->move();
    return a->mState;
  }
  // The player's layer-0 motion as list << 8 | index.
  s32 played() const { return mPlayer->mLayer0List << 8 | mPlayer->mLayer0Index; }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mPlayer = nullptr;
};

TEST_F(GrabPl, ChokePosesThePlayerAndRunsItsMotionsToTheFall) {
  mEnemy->mActionNo = cEm10ActNeckHang::kActionNo;
  mEnemy->mbGrabReady = 0;
  const f32 scrRadius = mPlayer->mScrAdj.mRadius = 35.0f;
  auto* a = startPl<cEm10ActNeckHang_PL>();
  EXPECT_EQ(mEnemy->mbGrabReady, 1) << "the player is in place";
  EXPECT_NEAR(std::remainder(mPlayer->getAngleY() - (0.25f + kPi), 2 * kPi), 0.0f, 1e-5f) << "face to face";
  EXPECT_EQ(played(), 15 << 8 | 113);
  EXPECT_TRUE(mPlayer->mStatus & 0x100);
  EXPECT_EQ(mPlayer->mScrAdj.mRadius, 60.0f);
  EXPECT_EQ(frame(a, 50), cEventAct::kStateRunning);
  EXPECT_EQ(frame(a, 121), cEventAct::kStateRunning);
  EXPECT_EQ(played(), 15 << 8 | 100);
  frame(a, 91);
  EXPECT_EQ(played(), 15 << 8 | 114);
  frame(a, 191);
  EXPECT_FALSE(mPlayer->mStatus & 0x100);
  EXPECT_EQ(mPlayer->getWaitPosture(), 6);
  // From frame 186 the player plays the fall out whatever the enemy does.
  mEnemy->mActionNo = 0;
  EXPECT_EQ(frame(a, 200), cEventAct::kStateRunning);
  EXPECT_FALSE(mPlayer->mbReleaseFlag);
  EXPECT_EQ(frame(a, 270), cEventAct::kStateRunning);
  EXPECT_TRUE(mPlayer->mbReleaseFlag) << "let go of from frame 268";
  EXPECT_EQ(frame(a, 300, true), cEventAct::kStateFinished);
  EXPECT_EQ(mPlayer->mActionNo, 151) << "a living player falls";
  EXPECT_EQ(mPlayer->mScrAdj.mRadius, scrRadius);
  a->end();
}

TEST_F(GrabPl, AltGrabMotionsAre60HigherOnThePlayerSide) {
  // Every start, plain and with the other grab motions.
  for (u8 alt : {0, 1}) {
    SCOPED_TRACE(alt);
    mPlayer->mbAltGrabMotion = alt;
    const s32 v = alt ? 60 : 0;
    startPl<cEm10ActNeckHang_PL>();
    EXPECT_EQ(played(), 15 << 8 | (113 + v));
    startPl<cEm10ActNeckHangEscape_PL>();
    EXPECT_EQ(played(), 15 << 8 | (111 + v));
    startPl<cEm10ActBackHold_PL>();
    EXPECT_EQ(played(), 15 << 8 | (107 + v));
    startPl<cEm10ActBackHoldEscape_PL>();
    EXPECT_EQ(played(), 15 << 8 | (104 + v));
    startPl<cEm10ActAtkSpearBig_PL>();
    EXPECT_EQ(played(), 15 << 8 | (alt ? 191 : 190));
    startPl<cEm10ActAtkSkarnEat_PL>();
    EXPECT_EQ(played(), 15 << 8 | (alt ? 139 : 129)) << "the region's full bite only at the last point";
  }
  mPlayer->mbAltGrabMotion = 0;
}

TEST_F(GrabPl, BackHoldFacesAwayAndWalksItsSteps) {
  mEnemy->mActionNo = cEm10ActBackHold::kActionNo;
  auto* a = startPl<cEm10ActBackHold_PL>();
  EXPECT_EQ(mEnemy->mbGrabReady, 1);
  EXPECT_NEAR(mPlayer->getAngleY(), 0.25f, 1e-5f) << "the enemy stands behind";
  frame(a, 30, true);
  EXPECT_EQ(played(), 15 << 8 | 106);
  frame(a, 30, true);
  EXPECT_EQ(a->mStep[0], 2);
  frame(a, 30, true);
  EXPECT_EQ(played(), 15 << 8 | 104);
  EXPECT_FALSE(mPlayer->mStatus & 0x100);
  EXPECT_EQ(frame(a, 10), cEventAct::kStateRunning);
  EXPECT_EQ(frame(a, 60, true), cEventAct::kStateFinished);
  EXPECT_EQ(mPlayer->mActionNo, 0);
  a->end();
}

TEST_F(GrabPl, LettingGoRequestsTheReleaseAndRecordsOnlyAPartnersRescue) {
  // by the event, the enemy action that keeps it and the request when it changed
  const struct {
    const char* mName;
    cEventAct* (*mStart)(GrabPl*);
    s32 mHeldAction;
    s32 mRequest;
    bool mRecords;
  } events[] = {
      {"choke", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActNeckHang_PL>(); }, 153, 131, true},
      {"choke escape", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActNeckHangEscape_PL>(); }, 154, 0, true},
      {"back hold", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActBackHold_PL>(); }, 155, 131, true},
      {"back hold escape", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActBackHoldEscape_PL>(); }, 156, 131,
       true},
      {"bite", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActAtkSkarnEat_PL>(); }, 100, 0, false},
      {"spear", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActAtkSpearBig_PL>(); }, 87, 131, false},
  };
  for (const auto& ev : events) {
    for (s32 hitter : {-1, 0, 2}) {
      SCOPED_TRACE(std::string(ev.mName) + " hit by " + std::to_string(hitter));
      mEnemy->mActionNo = ev.mHeldAction;
      cEventAct* a = ev.mStart(this);
      mPlayer->mActionNo = uPawn::kEventAction;
      EXPECT_EQ(frame(a, 10), cEventAct::kStateRunning) << "held while the enemy's action runs";
      mEnemy->mActionNo = 0;
      mEnemy->mLastAttacker = hitter;
      mPlayer->mVoiceCueTime = -1;
      EXPECT_EQ(frame(a, 11), cEventAct::kStateFinished);
      EXPECT_EQ(mPlayer->mActionNo, ev.mRequest);
      // Player 0 is the held one: only player 2's hit is a partner's rescue.
      EXPECT_EQ(mPlayer->mVoiceCueTime == 3, ev.mRecords && hitter == 2);
    }
  }
  mEnemy->mLastAttacker = -1;
}

TEST_F(GrabPl, AnEventWhoseEnemyIsGoneAborts) {
  const struct {
    const char* mName;
    cEventAct* (*mStart)(GrabPl*);
    s32 mRequest;
  } events[] = {
      {"choke", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActNeckHang_PL>(); }, 0},
      {"choke escape", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActNeckHangEscape_PL>(); }, 0},
      {"back hold", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActBackHold_PL>(); }, 0},
      {"back hold escape", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActBackHoldEscape_PL>(); }, 0},
      {"bite", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActAtkSkarnEat_PL>(); }, 0},
      {"spear", [](GrabPl* t) -> cEventAct* { return t->startPl<cEm10ActAtkSpearBig_PL>(); }, 131},
  };
  for (const auto& ev : events) {
    SCOPED_TRACE(ev.mName);
    cEventAct* a = ev.mStart(this);
    mPlayer->mActionNo = 77;
    a->setPartner(nullptr);
    EXPECT_EQ(frame(a, 10), cEventAct::kStateAborted);
    EXPECT_EQ(mPlayer->mActionNo, ev.mRequest);
  }
  // Started without a partner, nothing is posed and the enemy is not readied.
  mEnemy->mbGrabReady = 0;
  auto* lone = new cEm10ActNeckHang_PL;
  mActions.emplace_back(lone);
  lone->setOwner(mPlayer);
  lone->init(nullptr, 0);
  mPlayer->mLayer0Index = 0;
  lone->start();
  EXPECT_EQ(mPlayer->mLayer0Index, 0);
  EXPECT_EQ(mEnemy->mbGrabReady, 0);
}

TEST_F(GrabPl, SpearAndBiteEndsKillADyingPlayerElseHeFalls) {
  mEnemy->mActionNo = cEm10ActAtkSpearBig::kActionNo;
  for (bool dying : {false, true}) {
    SCOPED_TRACE(dying);
    mPlayer->mLife = dying ? 1 : 50;
    mPlayer->mDownTimer = 0.0f;
    mPlayer->mStatus &= ~0x10u;
    auto* spear = startPl<cEm10ActAtkSpearBig_PL>();
    EXPECT_EQ(mEnemy->mbGrabReady, 1);
    frame(spear, 106);
    EXPECT_TRUE(mPlayer->mStatus & 0x10) << "finished off from frame 105";
    // Without stage ground the blood step waits; the test stage has none here.
    spear->mStep[0] = 1;
    mPlayer->mActionNo = 0;
    EXPECT_EQ(frame(spear, 150, true), cEventAct::kStateFinished);
    if (dying)
      EXPECT_TRUE(mPlayer->mState & kKilled);
    else
      EXPECT_EQ(mPlayer->mActionNo, 152);
    mPlayer->mState &= ~kKilled;
  }
  // The bite kills a player whose fatal-hold bit its start set, at any life
  // (the bit outlives the stop of the bite's own start).
  mEnemy->mActionNo = cEm10ActAtkSkarnEat::kActionNo;
  mPlayer->mLife = 50;
  mPlayer->mStatus2 |= uPlayer::kStatus2FatalHold;
  auto* bite = startPl<cEm10ActAtkSkarnEat_PL>();
  EXPECT_EQ(frame(bite, 160, true), cEventAct::kStateRunning);
  EXPECT_TRUE(mPlayer->mState & kKilled);
  mPlayer->mState &= ~kKilled;
  mPlayer->mStatus2 &= ~uPlayer::kStatus2FatalHold;
  mPlayer->mLife = 100;
}

TEST_F(GrabPl, TheEnemysGrabAndThePlayersEventMeetThroughTheReadyByte) {
  mEnemy->mActionNo = cEm10ActNeckHang::kActionNo;
  auto* choke = new cEm10ActNeckHang;
  mActions.emplace_back(choke);
  choke->setOwner(mEnemy);
  choke->start();
  EXPECT_EQ(mEnemy->mbGrabReady, 0);
  motion(mEnemy, 0);
  choke->move();
  EXPECT_EQ(choke->step(), 0) << "the player is not in place yet";
  // The player's next action step installs and starts the pushed event.
  mPlayer->stepAction();
  ASSERT_TRUE(mPlayer->isEventActionOf(&cEm10ActNeckHang_PL::DTI));
  EXPECT_EQ(mEnemy->mbGrabReady, 1);
  choke->move();
  EXPECT_EQ(choke->step(), 1) << "the lift begins";
  choke->end();
}

TEST_F(GrabPl, EscapesFreeThePlayerAndAMashPressSoundsAndShakes) {
  mEnemy->mActionNo = cEm10ActNeckHangDmg::kActionNo;
  auto* neck = startPl<cEm10ActNeckHangEscape_PL>();
  EXPECT_EQ(mPlayer->getWaitPosture(), 3);
  EXPECT_TRUE(mPlayer->mObjAdj.mbSleep);
  EXPECT_EQ(frame(neck, 80), cEventAct::kStateRunning);
  EXPECT_TRUE(mPlayer->mObjAdj.mbSleep);
  frame(neck, 81);
  EXPECT_FALSE(mPlayer->mObjAdj.mbSleep) << "push-out back past frame 80";
  mPlayer->mActionNo = 77;
  EXPECT_EQ(frame(neck, 100, true), cEventAct::kStateFinished);
  EXPECT_EQ(mPlayer->mActionNo, 0);

  mEnemy->mActionNo = cEm10ActBackHoldDmg::kActionNo;
  auto* back = startPl<cEm10ActBackHoldEscape_PL>();
  if (!mPlayer->mpPlIntel.get()) mPlayer->mpPlIntel = uPlIntel::create(mPlayer);
  cPad* pad = mPlayer->getIntelPad();
  ASSERT_NE(pad, nullptr);
  mPlayer->mVibrationRequests = 0;
  pad->Trg = 1u << 3;
  EXPECT_EQ(frame(back, 10), cEventAct::kStateRunning);
  // The sound by view: the test world's player is not a local human, so
  // it takes the other players' entry, 19 (62 is a local human's).
  EXPECT_EQ(mPlayer->mSeByViewLast, 19);
  EXPECT_EQ(mPlayer->mSeByViewOption, 7u);
  EXPECT_EQ(mPlayer->mVibrationNo, 21);
  pad->Trg = 0;
  const u32 shakes = mPlayer->mVibrationRequests;
  frame(back, 11);
  EXPECT_EQ(mPlayer->mVibrationRequests, shakes) << "only a new press";
}

}  // namespace
}  // namespace em10test
