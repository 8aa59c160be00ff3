// The score-attack and versus results over a main system and an in-game
// area: the tables and clamps, the routine's timing from the caption to the
// way out with the unlock messages and the saving, the unlocks earned once,
// the versus order, and a session that ends while the results are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdSkirmEd00.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/online/Online.h"
#include "tests/game/flow/area/aGameTestSupport.h"

namespace {

using namespace gametest;

constexpr u32 kDecide = 0x1000, kStart = 0x8;
constexpr s32 kMovesPerSecond = 30;

TEST(SkirmResultsTables, LayoutsUnlocksRanksAndOrder) {
  EXPECT_STREQ(uIdSkirmEd00::layoutPath(false, 0), "id\\jpn\\skirm\\result01");
  EXPECT_STREQ(uIdSkirmEd00::layoutPath(true, 7), "id\\jpn\\versus\\result08");
  EXPECT_STREQ(uIdSkirmEd00::layoutPath(false, 12), "id\\jpn\\skirm\\result08") << "brought into 0-7";
  const s32 first[8] = {1, 2, 3, 4, 5, 6, 7, -1}, second[8] = {6, 1, 1, 4, 2, 4, 7, 9};
  for (s32 s = 0; s < 8; ++s) {
    EXPECT_EQ(uIdSkirmEd00::firstUnlock(s), first[s]);
    EXPECT_EQ(uIdSkirmEd00::secondUnlock(s), second[s]);
  }
  EXPECT_EQ(uIdSkirmEd00::firstUnlock(8), -1);
  const s32 messages[15] = {1779, 1780, 1781, 1782, 1783, 1784, 1785, 1775,
                            1777, 1771, 1774, 1772, 1773, 1776, 1778};
  for (s32 n = 0; n < 15; ++n) EXPECT_EQ(uIdSkirmEd00::unlockMessage(n), messages[n]);
  EXPECT_EQ(uIdSkirmEd00::unlockMessage(15), -1);
  struct Rank {
    s32 rank, language;
    const char* name;
  };
  char name[16];
  for (const Rank& r : {Rank{0, 1, "40_SS"}, Rank{5, 1, "40_D"}, Rank{6, 0, "40_-"}, Rank{2, 6, "40_rA"},
                        Rank{42, 1, "40_-"}, Rank{-1, 6, "40_rSS"}}) {
    uIdSkirmEd00::makeRankName(name, sizeof name, r.rank, r.language);
    EXPECT_STREQ(name, r.name);
  }
  EXPECT_EQ(uIdSkirmEd00::orderKey(2, 1, 3), 2 * 16 + 4 + 3);
}

TEST(SkirmResultsTables, RowsAreClampedAndTheNameEndsInsideItsBytes) {
  u8 name[32];
  std::memset(name, 'x', sizeof name);
  uIdSkirmEd00::TeamResult result;
  result.mScore = 12345678;
  result.mFigureA = 1000;
  result.mFigureB = 5000;
  result.mRank = 9;
  result.mFigureC = 20000;
  const uIdSkirmEd00::Row row = uIdSkirmEd00::makeRow(name, result);
  EXPECT_EQ(row.mScore, 9999999);
  EXPECT_EQ(row.mFigureA, 999);
  EXPECT_EQ(row.mFigureB, 999);
  EXPECT_EQ(row.mRank, 6);
  EXPECT_EQ(row.mFigureC, 9999);
  EXPECT_EQ(std::strlen(row.mName), 31u);
  result = {-5, -1, -1, -1, -1};
  const uIdSkirmEd00::Row low = uIdSkirmEd00::makeRow(name, result);
  EXPECT_EQ(low.mScore, 0);
  EXPECT_EQ(low.mRank, 0);
  EXPECT_EQ(low.mFigureC, 0);
}

class SkirmResults : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kDecide;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / f32(kMovesPerSecond);
    cGameSys& g = game();
    g.mPlayMode = cGameSys::kModeSkirm;
    g.mPlayKind = 0;
    g.mActiveMask = 1;
    g.mLocalSlot = 0;
    g.setControlKind(0, cGameSys::kControlLocal);
    g.setUserIndex(0, 0);
    g.mStageChoice = 0;
    std::memcpy(g.mMemberRecord[0], "Tess", 5);
    // User 0 signed in (offline): the unlocks and the save are his.
    mService.signIn(0, "Tess");
    online::set(&mService);
    sNoxStorage::get()->refreshUsers();
    ASSERT_FALSE(sNoxStorage::get()->isNotSignedIn(0));
    cSystemInfo& user = info().getLiveSystemInfo();
    user.skirmStageWord() = 1;
    user.skirmCharaWord() = 0;
    user.playedModeWord() = 0;
    setResult(95000, 40, 12, 0, 900);
  }
  void TearDown() override {
    mScreen.reset();
    online::set(nullptr);
    GameWorld::TearDown();
  }
  void setResult(s32 score, s32 kills, s32 deaths, s32 rank, s32 points) {
    area().mMatch[0].mScore = score;
    area().mMatch[0].mKills = kills;
    area().mRespawn[0].mCount = deaths;
    game().mTimeScore = 0;
    area().mResult[0].mGrade = rank;
    area().mResult[0].mPoints = points;
  }
  uIdSkirmEd00* make() {
    mScreen = std::make_unique<uIdSkirmEd00>();
    mScreen->init();
    return mScreen.get();
  }
  void step(u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[0] = trg;
    mScreen->move();
    for (u32& w : mpPad->mTrg) w = 0;
    // The saving indicators move on their line.
    sUnit::get()->move();
    // Every system sound of the move, the last one kept readable.
    s32& played = sNoxSound::get()->mLastSystemSe;
    if (played >= 0) mSounds.push_back(played);
    mLastSe = played;
    played = -1;
  }
  s32 movesTo(u8 routine, s32 limit = 60 * kMovesPerSecond) {
    s32 n = 0;
    while (mScreen->mRno != routine && n < limit) {
      step();
      ++n;
    }
    return n;
  }
  // Past the unlock messages (each taken by decide) and the saving to the
  // way out; the moves spent saving, and whether the saving flag stood
  // through each of them, are counted.
  void readUnlocks(std::vector<s32>* shown) {
    for (s32 i = 0; i < 60 * kMovesPerSecond && mScreen->mRno != uIdSkirmEd00::kInput; ++i) {
      if (mScreen->mRno == uIdSkirmEd00::kSave) {
        ++mSavingMoves;
        if (main().mStatusFlag & uIdSkirmEd00::kStatusSaving) ++mFlaggedMoves;
        sNoxStorage::get()->mBusy = 0;  // each save is written at once
      }
      if (mScreen->mRno == uIdSkirmEd00::kUnlock && mScreen->mSubStep == 2) {
        shown->push_back(uIdSkirmEd00::unlockMessage(mScreen->mUnlockNo));
        step(kDecide);
      } else {
        step();
      }
    }
  }

  sNoxPad* mpPad = nullptr;
  online::ScriptedOnline mService;
  std::unique_ptr<uIdSkirmEd00> mScreen;
  s32 mLastSe = -1;
  std::vector<s32> mSounds;
  s32 mSavingMoves = 0, mFlaggedMoves = 0;
};

// Frame fade 0.25 s, the layout plays 0.25 s later, the caption holds
// 1.55 s, the texts fade 0.25 s; an SS on stage 0 shows both unlocks, the
// second run none; the saving runs its indicator; Start or decide leaves.
TEST_F(SkirmResults, TheRunFromTheCaptionToTheWayOutUnlocksOnce) {
  sStorage::getBase()->setUserStale(0, 0);  // user 0's save data is loaded: he saves
  for (s32 run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    make();
    ASSERT_EQ(mScreen->mRowNum, 1);
    EXPECT_STREQ(mScreen->mResult[0].mName, "Tess");
    EXPECT_EQ(mScreen->mResult[0].mScore, 95000);
    EXPECT_EQ(mScreen->mResult[0].mFigureA, 40);
    EXPECT_EQ(mScreen->mResult[0].mFigureB, 12);
    EXPECT_EQ(mScreen->mResult[0].mFigureC, 900);
    EXPECT_EQ(mScreen->mResult[0].mRank, 0);
    EXPECT_EQ(mScreen->mUnlockBits, run == 0 ? 0x81u : 0u) << "stage 0's two unlocks, once";
    main().mStatusFlag |= uIdSkirmEd00::kStatusResults;
    EXPECT_NEAR(movesTo(uIdSkirmEd00::kShowCaption), 1 + 8 + 8, 2);
    EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseIntro);
    EXPECT_EQ(mScreen->mFrameAlpha, 255);
    EXPECT_NEAR(movesTo(uIdSkirmEd00::kFadeTexts), 47, 2) << "the caption's 1.55 s";
    EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseFigures);
    EXPECT_NEAR(movesTo(uIdSkirmEd00::kPost), 8, 1);
    EXPECT_EQ(mScreen->mTextAlpha, 255);
    EXPECT_FALSE(main().mStatusFlag & uIdSkirmEd00::kStatusResults);
    mSounds.clear();
    std::vector<s32> shown;
    mSavingMoves = mFlaggedMoves = 0;
    readUnlocks(&shown);
    // The indicator ends at once (no device is slow here), yet the round
    // holds its two seconds with the saving flag up.
    EXPECT_GE(mSavingMoves, 2 * kMovesPerSecond) << "the saving holds its 2 s";
    EXPECT_LE(mSavingMoves, 2 * kMovesPerSecond + 5) << "and ends soon after";
    EXPECT_GE(mFlaggedMoves, mSavingMoves - 2) << "the saving flag stands while it holds";
    ASSERT_EQ(mScreen->mRno, uIdSkirmEd00::kInput);
    EXPECT_EQ(shown, run == 0 ? std::vector<s32>({1779, 1775}) : std::vector<s32>());
    EXPECT_EQ(std::count(mSounds.begin(), mSounds.end(), 54), run == 0 ? 2 : 0) << "54 plays for each";
    EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseInput);
    EXPECT_FALSE(main().mStatusFlag & uIdSkirmEd00::kStatusSaving) << "the saving step ended";
    const cSystemInfo& user = info().getLiveSystemInfo();
    EXPECT_EQ(user.skirmStageWord(), 0x3u) << "stage 1 opened";
    EXPECT_EQ(user.skirmCharaWord(), 0x40u) << "character 6 opened";
    EXPECT_EQ(user.playedModeWord(), 0x2u);
    step(run == 0 ? kStart : kDecide);
    EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseLeaving);
    EXPECT_EQ(mLastSe, 78);
    step();
    EXPECT_TRUE(mScreen->mDone);
  }
}

// The rank decides what a stage gives: the first unlock at A (3) or
// better, the second below 3; stage 7 has no first; a user who has both
// gets nothing but the played-mode bit.
TEST_F(SkirmResults, UnlocksByRankAndStage) {
  struct Case {
    s32 stage, rank;
    u32 stageWord, charaWord;  // before
    u32 bits, stageAfter, charaAfter;
  };
  const Case cases[] = {
      {0, 3, 0x1, 0, 0x1, 0x3, 0},          {0, 2, 0x1, 0, 0x81, 0x3, 0x40},
      {0, 4, 0x1, 0, 0, 0x1, 0},            {3, 0, 0x1, 0x10, 0x8, 0x11, 0x10},
      {7, 1, 0x1, 0, 0x4000, 0x1, 0x200},   {2, 0, 0x9, 0x2, 0, 0x9, 0x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.rank));
    cSystemInfo& user = info().getLiveSystemInfo();
    user.skirmStageWord() = c.stageWord;
    user.skirmCharaWord() = c.charaWord;
    user.playedModeWord() = 0;
    EXPECT_EQ(uIdSkirmEd00::applyUnlocks(c.stage, c.rank), c.bits);
    EXPECT_EQ(user.skirmStageWord(), c.stageAfter);
    EXPECT_EQ(user.skirmCharaWord(), c.charaAfter);
    EXPECT_EQ(user.playedModeWord(), 0x2u);
  }
  // A user who is not signed in earns nothing.
  mService.signOut(0);
  sNoxStorage::get()->refreshUsers();
  info().getLiveSystemInfo().skirmStageWord() = 1;
  EXPECT_EQ(make()->mUnlockBits, 0u);
  EXPECT_EQ(info().getLiveSystemInfo().skirmStageWord(), 1u);
}

// Versus rows sort by rank, then side, then slot; the local player's row is
// found wherever it lands; a slot that did not take part has no row.
TEST_F(SkirmResults, VersusRowsSortByRankSideAndSlot) {
  cGameSys& g = game();
  g.mPlayMode = cGameSys::kModeVersus;
  g.mPlayKind = 0;
  g.mActiveMask = 0xF;
  g.mLocalSlot = 2;
  const s32 place[4] = {1, 0, 0, 2}, side[4] = {0, 3, 1, 2}, state[4] = {1, 1, 1, 0};
  for (s32 slot = 0; slot < 4; ++slot) {
    area().mResult[slot].mPlace = place[slot];
    area().mMatch[slot].mScore = 1000 * (4 - slot);
    g.mSide[slot] = side[slot];
    g.mVersusState[slot] = state[slot];
    g.mMemberRecord[slot][0] = u8('A' + slot);
    g.mMemberRecord[slot][1] = 0;
  }
  make();
  ASSERT_EQ(mScreen->mRowNum, 3) << "slot 3 did not take part";
  EXPECT_EQ(mScreen->mOrder[0], 2) << "rank 0 on side 1";
  EXPECT_EQ(mScreen->mOrder[1], 1) << "rank 0 on side 3";
  EXPECT_EQ(mScreen->mOrder[2], 0);
  EXPECT_STREQ(mScreen->mResult[1].mName, "B");
  EXPECT_EQ(mScreen->mResult[1].mScore, 3000);
  EXPECT_EQ(mScreen->mMyRow, 0);
  EXPECT_EQ(mScreen->mCursor, 0);
  EXPECT_EQ(mScreen->mUnlockBits, 0u) << "versus unlocks nothing";
  // In team versus every slot has a row.
  g.mPlayKind = 2;
  EXPECT_EQ(make()->mRowNum, 4);
}

// A session that drops while the results are read shows box 32, waits for
// decide and the network, and returns to reading; it is not raised twice.
TEST_F(SkirmResults, ASessionEndingWhileReadingShowsItsBoxAndReturnsToReading) {
  make();
  ASSERT_EQ(movesTo(uIdSkirmEd00::kUnlock) > 0, true);
  for (s32 i = 0; i < 40 * kMovesPerSecond && mScreen->mRno != uIdSkirmEd00::kInput; ++i) step(kDecide);
  ASSERT_EQ(mScreen->mRno, uIdSkirmEd00::kInput);
  main().mStatusFlag |= uIdSkirmEd00::kStatusDropped;
  step();
  EXPECT_EQ(mScreen->mRno, uIdSkirmEd00::kEnded);
  EXPECT_EQ(mScreen->mBoxKind, uIdSkirmEd00::kBoxDropped);
  EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseLeaving);
  EXPECT_EQ(game().mEndReason, 5);
  step();
  EXPECT_EQ(mScreen->mRno, uIdSkirmEd00::kEnded) << "waits for decide";
  step(kDecide);
  EXPECT_EQ(mLastSe, 69);
  step();
  EXPECT_EQ(mScreen->mRno, uIdSkirmEd00::kInput);
  EXPECT_EQ(mScreen->mPhase, uIdSkirmEd00::kPhaseInput);
  EXPECT_EQ(mScreen->mBoxKind, 0);
  step();
  EXPECT_EQ(mScreen->mRno, uIdSkirmEd00::kInput) << "raised once";
  main().mStatusFlag &= ~uIdSkirmEd00::kStatusDropped;
}

}  // namespace
