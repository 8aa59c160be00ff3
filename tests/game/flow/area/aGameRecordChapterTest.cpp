// Play records beyond the kills: rescue and revive times, deaths by enemy,
// the areas reached, and the chapter summaries, times and results.
#include <cmath>
#include <limits>
#include <utility>

#include "game/flow/info/cSystemInfo.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using gametest::GameWorld;

class GameRecordChapter : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    online::set(&mOnline);
    mOnline.signIn(0, "first");
    mOnline.signIn(1, "second");
    startStorySession();
    // Two local users in slots 0 and 1, on one team.
    game().setControlKind(1, cGameSys::kControlLocal);
    game().setUserIndex(0, 0);
    game().setUserIndex(1, 1);
  }
  void TearDown() override {
    GameWorld::TearDown();
    online::set(nullptr);
  }
  cSystemInfo& records(s32 user) { return info().getSystemInfoOf(user); }
  u32 averageCount(s32 user, u32 n) { return records(user).mLive.mAverageCount[n]; }
  f32 average(s32 user, u32 n) { return records(user).mLive.mAverage[n]; }
  // A player unit in the slot (the model needs its blank texture).
  uPlayer* addPlayer(s32 slot) {
    uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    if (player) {
      player->mLife = 100;
      player->mLifeMax = 100;
    }
    return player;
  }

  gametest::ModelRoot mRoot;
  online::ScriptedOnline mOnline;
};

TEST_F(GameRecordChapter, RescueSettlesTheAssistedTimeBetweenTeamMatesOnce) {
  uPlayer* assisted = addPlayer(0);
  ASSERT_NE(assisted, nullptr);
  ASSERT_NE(addPlayer(1), nullptr);
  // Without the assisted mark nothing is recorded.
  area().recordPartnerRescue(0, 1);
  EXPECT_EQ(averageCount(0, 1), 0u);

  // The play-time step starts the mark from the player's state flag and times it.
  assisted->mStatus |= 0x100;
  area().updatePlayTime(1.5f);
  area().updatePlayTime(2.0f);
  struct Case {
    const char* mName;
    s32 mPlayMode, mPlayKind, mOtherTeam;
    bool mbRecorded;
  };
  // Versus kind 2 is a team kind: teams come from the team words there.
  for (const Case& c : {Case{"other team", cGameSys::kModeVersus, 2, 1, false},
                        Case{"same team", cGameSys::kModeStory, 0, 0, true}}) {
    SCOPED_TRACE(c.mName);
    game().mPlayMode = c.mPlayMode;
    game().mPlayKind = c.mPlayKind;
    game().setTeamNo(1, c.mOtherTeam);
    const s32 evaluation = assisted->mPartnerEvaluation;
    area().recordPartnerRescue(0, 1);
    EXPECT_EQ(averageCount(0, 1), c.mbRecorded ? 1u : 0u) << "time assisted";
    EXPECT_EQ(averageCount(1, 0), c.mbRecorded ? 1u : 0u) << "time assisting";
    EXPECT_EQ(assisted->mPartnerEvaluation, evaluation + (c.mbRecorded ? 20 : 0));
  }
  EXPECT_FLOAT_EQ(average(0, 1), 3.5f);
  EXPECT_FLOAT_EQ(average(1, 0), 3.5f);
  // The mark is settled: a second rescue records nothing.
  area().recordPartnerRescue(0, 1);
  EXPECT_EQ(averageCount(1, 0), 1u);
  // A player that goes down loses the mark.
  area().updatePlayTime(1.0f);
  assisted->mLife = 1;
  area().updatePlayTime(1.0f);
  area().recordPartnerRescue(0, 1);
  EXPECT_EQ(averageCount(1, 0), 1u);
}

TEST_F(GameRecordChapter, ReviveRecordsTheDownTimeForBothPartnersOutsideTheExcludedModes) {
  struct Case {
    const char* mName;
    s32 mMode;
    s32 mKind;
    s32 mReviver;
    bool mbRecorded;
    bool mbReviverRecorded;
  };
  const Case cases[] = {
      {"story, revived by slot 1", cGameSys::kModeStory, 0, 1, true, true},
      {"story, got up alone", cGameSys::kModeStory, 0, -1, true, false},
      {"score attack, normal kind", cGameSys::kModeSkirm, 0, 1, false, false},
      {"score attack, kind 1", cGameSys::kModeSkirm, 1, 1, true, true},
      {"versus, no teams", cGameSys::kModeVersus, 0, 1, false, false},
      {"versus, team kind", cGameSys::kModeVersus, 2, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    records(0).mLive.mAverageCount[3] = 0;
    records(1).mLive.mAverageCount[2] = 0;
    game().mPlayMode = c.mMode;
    game().mPlayKind = c.mKind;
    area().recordRevive(0, c.mReviver);
    EXPECT_EQ(averageCount(0, 3), c.mbRecorded ? 1u : 0u) << "time down";
    EXPECT_EQ(averageCount(1, 2), c.mbReviverRecorded ? 1u : 0u) << "time reviving";
  }
  game().mDemoPlay = 1;
  game().mPlayMode = cGameSys::kModeStory;
  records(0).mLive.mAverageCount[3] = 0;
  area().recordRevive(0, 1);
  EXPECT_EQ(averageCount(0, 3), 0u) << "benchmark runs record nothing";
}

TEST_F(GameRecordChapter, DeathsByEnemyAndAreasReachedGoToEveryLocalUser) {
  area().recordDeathForAllUsers(7);
  EXPECT_EQ(records(0).mLive.mEnemy[7].mSecond, 1u);
  EXPECT_EQ(records(1).mLive.mEnemy[7].mSecond, 1u);
  for (s32 bad : {-1, 55}) area().recordDeathForAllUsers(bad);  // outside the enemy records: ignored
  game().mDemoPlay = 1;
  area().recordDeathForAllUsers(7);
  EXPECT_EQ(records(0).mLive.mEnemy[7].mSecond, 1u);
  game().mDemoPlay = 0;

  // Jump 15 is the flag index of area key 5; flag indices 4, 5 and 6 all belong to key 12.
  area().mJumpLast = 15;
  area().recordAreaReached();
  EXPECT_TRUE(records(0).testBit(cSystemInfo::kSetB, 5));
  EXPECT_TRUE(records(1).testBit(cSystemInfo::kSetB, 5));
  EXPECT_FALSE(records(0).testBit(cSystemInfo::kSetB, 6));
  area().mJumpLast = 5;
  area().recordAreaReached();
  EXPECT_TRUE(records(0).testBit(cSystemInfo::kSetB, 12));
}

TEST_F(GameRecordChapter, ChapterSummaryTakesTheSlotsCountersAndIsSent) {
  // Counters: deaths, kills, shots, hits.
  cGameInfo::PlayerStats& stats = live().mStats[0];
  stats.mCount[0] = 2;
  stats.mCount[1] = 31;
  stats.mCount[2] = 80;
  stats.mCount[3] = 60;
  stats.mTime = 1234.5f;
  stats.mValid = 1;
  ASSERT_TRUE(nettest::openRecordedSession(true));  // the summary goes to the guest
  ASSERT_TRUE(area().sendChapterRecord(0));
  const aGame::ChapterSummary& summary = area().getChapterSummary(0);
  EXPECT_EQ(summary.mPresent, 1);
  EXPECT_FLOAT_EQ(summary.mAccuracy, 75.0f);  // 60 x 100 / 80
  EXPECT_EQ(summary.mKills, 31u);
  EXPECT_EQ(summary.mDeaths, 2u);
  EXPECT_FLOAT_EQ(summary.mTime, 1234.5f);
  EXPECT_EQ(sent(aGame::kGameFlowChapterRecord), std::vector<s32>{0});

  // Hits above shots never give more than 100; no shot gives 0.
  stats.mCount[3] = 200;
  area().sendChapterRecord(0);
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mAccuracy, 100.0f);
  stats.mCount[2] = 0;
  area().sendChapterRecord(0);
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mAccuracy, 0.0f);

  // A slot without a user sends nothing.
  game().setUserIndex(2, -1);
  EXPECT_FALSE(area().sendChapterRecord(2));
  EXPECT_FALSE(area().sendChapterRecord(7));
}

// Each play frame runs every slot's chapter time, which the results screen
// shows; a pause stops only the users' lasting play time.
TEST_F(GameRecordChapter, PlayFramesRunTheChapterTimeAndAPauseStopsOnlyTheUsersPlayTime) {
  const struct {
    const char* mName;
    bool mbPaused;
    f32 mChapter;  // every slot's chapter time after the frame
    u32 mUserSeconds;
  } steps[] = {{"playing", false, 1.5f, 1}, {"paused", true, 3.0f, 1}, {"playing again", false, 4.5f, 3}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mName);
    if (step.mbPaused)
      main().mStatusFlag |= aGame::kStatusPause;
    else
      main().mStatusFlag &= ~aGame::kStatusPause;
    area().updatePlayTime(1.5f);
    for (s32 slot = 0; slot < 4; ++slot) EXPECT_FLOAT_EQ(live().mStats[slot].mTime, step.mChapter) << slot;
    for (s32 user = 0; user < 2; ++user) EXPECT_EQ(records(user).mLive.mPlaySeconds, step.mUserSeconds) << user;
  }
  // The summary carries the chapter time on to the results.
  ASSERT_TRUE(area().sendChapterRecord(0));
  EXPECT_FLOAT_EQ(area().getChapterSummary(0).mTime, 4.5f);
}

TEST_F(GameRecordChapter, APeersSummaryIsKeptOnlyWithinItsRanges) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    f32 mAccuracy, mTime;
    u32 mKills;
    f32 mWantAccuracy, mWantTime;
    u32 mWantKills;
  };
  for (const Case& c :
       {Case{55.5f, 100.0f, 3, 55.5f, 100.0f, 3}, Case{nan, inf, 20000000u, 0.0f, 0.0f, 9999999u},
        Case{250.0f, -4.0f, 0, 100.0f, 0.0f, 0}, Case{-3.0f, nan, 1, 0.0f, 0.0f, 1}}) {
    aGame::ChapterSummary peer;
    peer.mPresent = 7;
    peer.mAccuracy = c.mAccuracy;
    peer.mTime = c.mTime;
    peer.mKills = c.mKills;
    area().takeChapterRecord(1, peer);
    const aGame::ChapterSummary& kept = area().getChapterSummary(1);
    EXPECT_EQ(kept.mPresent, 1);
    EXPECT_FLOAT_EQ(kept.mAccuracy, c.mWantAccuracy);
    EXPECT_FLOAT_EQ(kept.mTime, c.mWantTime);
    EXPECT_EQ(kept.mKills, c.mWantKills);
  }
  aGame::ChapterSummary stray;
  stray.mKills = 5;
  area().takeChapterRecord(4, stray);  // no such slot: nothing changes
  EXPECT_EQ(area().getChapterSummary(0).mKills, 0u);
}

TEST_F(GameRecordChapter, ChapterTimesAgreeOnTheHostsTimeAndKeepTheBestRecord) {
  live().mProgress.mChapter = 4;
  live().mProgress.mDifficulty = 1;
  for (s32 slot = 0; slot < 2; ++slot) {
    cGameInfo::PlayerStats& stats = live().mStats[slot];
    stats.mValid = 1;
    stats.mCount[1] = 40;   // kills
    stats.mCount[2] = 100;  // shots
    stats.mCount[3] = 70;   // hits
    stats.mTime = slot == 0 ? 500.0f : 900.0f;
    area().sendChapterRecord(slot);
  }
  const u32 balance = records(0).mLive.mBalance[0];
  area().recordChapterTimes();
  EXPECT_FLOAT_EQ(area().getChapterSummary(1).mTime, 500.0f) << "the host's time is copied to the partner";
  // 70 % accuracy, 40 kills, no deaths in 500 s: the best grade of stage index 4.
  const cGameSys::ChapterResult rated = cGameSys::rateChapter(4, 70.0f, 40, 0, 500);
  const cSystemInfo::ChapterResult& entry = records(0).mLive.mChapter[1][4];
  EXPECT_EQ(entry.mSet, 1);
  EXPECT_EQ(entry.mPoints, 500000u) << "the time in milliseconds";
  EXPECT_EQ(entry.mGrade, u32(rated.mGrade));
  EXPECT_EQ(records(0).mLive.mBalance[0], balance + u32(cGameSys::getRankPoints(rated.mGrade, 1)));

  // A slower run keeps the faster time and the better grade.
  area().mChapterSummary[0].mTime = 800.0f;
  area().mChapterSummary[0].mAccuracy = 10.0f;
  area().mChapterSummary[1].mPresent = 0;
  area().recordChapterTimes();
  EXPECT_EQ(entry.mPoints, 500000u);
  EXPECT_EQ(entry.mGrade, u32(rated.mGrade));
}

TEST_F(GameRecordChapter, ChapterResultsMarkTheClearOnlyForAFinishedSlot) {
  live().mProgress.mChapter = 3;
  live().mProgress.mDifficulty = 2;
  live().mStats[0].mValid = 1;
  live().mStats[1].mValid = 0;
  area().recordChapterResults();
  EXPECT_TRUE(records(0).isChapterCleared(3, 2));
  EXPECT_FALSE(records(1).isChapterCleared(3, 2));
  EXPECT_TRUE(main().mSystemFlag & 0x200000u);

  // A damaged record's chapter or difficulty names no entry: nothing is written.
  for (auto [chapter, difficulty] : {std::pair{16, 1}, {-1, 1}, {3, 4}, {3, -1}}) {
    SCOPED_TRACE(chapter * 10 + difficulty);
    const cSystemInfo::Live before = records(0).mLive;
    live().mProgress.mChapter = chapter;
    live().mProgress.mDifficulty = difficulty;
    area().sendChapterRecord(0);
    area().recordChapterTimes();
    area().recordChapterResults();
    for (s32 d = 0; d < 4; ++d) {
      EXPECT_EQ(records(0).mLive.mClearMask[d], before.mClearMask[d]);
      for (s32 c = 0; c < 16; ++c)
        EXPECT_EQ(records(0).mLive.mChapter[d][c].mSet, before.mChapter[d][c].mSet);
    }
  }
}

// The story's last chapter, once its player finished it, opens the
// score-attack mode for that player's user; no other chapter does.
TEST_F(GameRecordChapter, TheLastChaptersClearOpensScoreAttack) {
  const u32 bit = cSystemInfo::kProgressScoreAttack;
  for (s32 chapter : {14, 15}) {
    SCOPED_TRACE(chapter);
    records(0).mLive.mProgressFlags = records(1).mLive.mProgressFlags = 0;
    live().mProgress.mChapter = chapter;
    live().mProgress.mDifficulty = 1;
    live().mStats[0].mValid = 1;
    live().mStats[1].mValid = 0;
    area().recordChapterResults();
    EXPECT_EQ(records(0).mLive.mProgressFlags & bit, chapter == 15 ? bit : 0u);
    EXPECT_EQ(records(1).mLive.mProgressFlags & bit, 0u) << "the partner did not finish it";
  }
}

TEST_F(GameRecordChapter, AChaptersFirstClearOpensItsLibraryDocument) {
  struct Case {
    s32 chapter;
    u32 opened;  // the library word after the clear, from the reset's document 0
  };
  const Case cases[] = {{1, 0x003}, {4, 0x005}, {7, 0x021}, {9, 0x041}, {14, 0x401}, {15, 0x801},
                        {0, 0x001}, {2, 0x001}, {3, 0x001}, {8, 0x001}, {13, 0x001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter);
    for (s32 user = 0; user < 2; ++user) {
      records(user).resetProgress();
      ASSERT_EQ(u32(records(user).mLive.mInitWord[2]), 1u);
    }
    live().mProgress.mChapter = c.chapter;
    live().mProgress.mDifficulty = 1;
    live().mStats[0].mValid = 1;
    live().mStats[1].mValid = 0;
    area().recordChapterResults();
    EXPECT_EQ(u32(records(0).mLive.mInitWord[2]), c.opened);
    EXPECT_EQ(u32(records(1).mLive.mInitWord[2]), 1u) << "the partner did not finish and never cleared it";
    // A second clear keeps the word as it is.
    area().recordChapterResults();
    EXPECT_EQ(u32(records(0).mLive.mInitWord[2]), c.opened);
  }
  // A partner who cleared the chapter before opens its document now too.
  records(1).mLive.mClearMask[0] |= 1u << 12;
  live().mProgress.mChapter = 12;
  area().recordChapterResults();
  EXPECT_EQ(u32(records(1).mLive.mInitWord[2]), 0x201u);
}

}  // namespace
