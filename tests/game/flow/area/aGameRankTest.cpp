// Difficulty and rank points: the start rows, events scaled by the gain and
// loss rows and rounded half away from zero, the excluded stages, the bands,
// the damage tables, the host's game level and its messages.
#include "tests/game/flow/area/aGameTestSupport.h"

#include <algorithm>
#include <utility>
#include "tests/game/net/RecordingSessionManager.h"

namespace gametest {
namespace {

// Drives the area's rank-point code through a story session and checks points, levels, bands,
// damage scaling and sent messages after each step. A test sets the record's difficulty, then
// initRankPoints derives the start points, levels and band from it. Point changes land in the slot
// at once and also gather in a frame sum; updateGameLevel later holds the points in their band,
// refreshes the levels and, on the host, folds the sum into the game points. Mode, stage, control
// kind and member index are shared state that decides whether a change counts, so tests set them
// before the call under test.
class GameRank : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
  }
  // The difficulty has to be in the live record first, because initRankPoints reads it from there.
  // Calling this again starts the points over, which lets one test run through several cases.
  void startAt(s32 difficulty) {
    live().mProgress.mDifficulty = difficulty;
    area().initRankPoints();
  }
};

TEST_F(GameRank, EachDifficultyStartsAtItsRowPointsAndLevels) {
  // The start position a checkpoint or a save left for this stage.
  constexpr s32 kStartPosition = 2;
  // A nonzero start position is planted so that the check below can tell if storing the session
  // points ever overwrites this word.
  live().mProgress.mStageEntry = kStartPosition;
  const struct {
    s32 mDifficulty, mPoints, mLevel, mRankLevel, mGameLevel, mBandLow;
  } cases[] = {
      {0, 4125, 1, 4, 4, 0},
      {1, 4812, 3, 4, 4, 2750},
      {2, 8250, 7, 8, 8, 7700},
      {3, 10999, 10, 10, 10, 10999},
      // A damaged record's difficulty reads as the first row.
      {9, 4125, 1, 4, 4, 0},
      {-1, 4125, 1, 4, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDifficulty);
    startAt(c.mDifficulty);
    EXPECT_EQ(area().getRankPoints(0), c.mPoints);
    // The player level runs on the difficulty's own scale and the rank level always on 0 to 10.
    // Difficulty 1 tops out at level 7, so 4812 x 8 / 11000 gives 3, while 4812 x 11 / 11000 gives
    // rank level 4.
    EXPECT_EQ(area().getPlayerLevel(0), c.mLevel);
    EXPECT_EQ(area().getRankLevel(0), c.mRankLevel);
    EXPECT_EQ(area().getGameLevel(), c.mGameLevel);
    EXPECT_EQ(area().getGamePoints(), c.mPoints);
    EXPECT_EQ(area().getBandLow(0), c.mBandLow);
    EXPECT_EQ(area().getBandHigh(0), 10999);
    // Written back for the checkpoint and the save; 0 for a slot without a
    // player. The start position in the stage-entry word stays.
    EXPECT_EQ(live().mSessionPoints, c.mPoints);
    EXPECT_EQ(live().mProgress.mStageEntry, kStartPosition);
    EXPECT_EQ(live().mPlayer.block(cPlayerInfo::kLive).mHeader[0].mDamageLevel, c.mPoints);
    EXPECT_EQ(live().mPlayer.block(cPlayerInfo::kLive).mHeader[2].mDamageLevel, 0);
  }
}

TEST_F(GameRank, MatchesStartFromTheirOwnPoints) {
  const struct {
    s32 mMode, mKind, mPoints;
  } cases[] = {{cGameSys::kModeVersus, 0, 6000}, {cGameSys::kModeSkirm, 0, 6000}, {cGameSys::kModeSkirm, 1, 8000}};
  for (const auto& c : cases) {
    game().mPlayMode = c.mMode;
    game().mPlayKind = c.mKind;
    // Difficulty 3 would start a story at 10999 points, so getting 6000 or 8000 shows that the
    // mode and kind override the difficulty row.
    startAt(3);
    // Level 10 is every match's maximum: 6000 x 11 / 11000 = 6.
    EXPECT_EQ(area().getPlayerLevel(0), c.mPoints * 11 / 11000) << c.mMode << c.mKind;
    EXPECT_EQ(area().getGamePoints(), c.mPoints);
  }
}

// Events scaled by the row of the slot's rank level, rounded half away from zero.
TEST_F(GameRank, EventsScaleByTheRankLevelRowAndRoundHalfAwayFromZero) {
  const struct {
    const char* mName;
    s32 mDifficulty, mPoints, mEvent, mDelta;
  } cases[] = {
      {"worked example 1.1 x 45 + 0.5", 1, 4500, 6, 50},
      {"loss doubled at rank 10", 3, 10999, 0, -800},
      {"gain halved at rank 10", 3, 10999, 7, 25},
      {"event 4 changes nothing", 1, 4500, 4, 0},
      {"16.5 rounds up", 1, 4500, 10, 17},
      {"-487.5 rounds down", 0, 500, 2, -488},
      {"small gain at rank 0", 0, 0, 8, 3},
      {"special kill", 2, 5000, 12, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    startAt(c.mDifficulty);
    // The points are set after startAt because initRankPoints would replace them. They also choose
    // the scaling row: 4500 x 11 / 11000 is rank level 4, whose gain factor is 1.1.
    area().setRankPoints(0, c.mPoints);
    const s32 sum = area().getFrameSum();
    area().addRankEvent(0, c.mEvent);
    // An event clamps only to 0..10999, not to the band. At difficulty 3 a loss of 800 leaves
    // 10199 here although the band starts at 10999; updateGameLevel is what applies the band.
    EXPECT_EQ(area().getRankPoints(0), std::clamp(c.mPoints + c.mDelta, 0, 10999));
    // The frame sum takes the change before clamping: a gain of 25 at 10999 leaves the points
    // where they are but still adds 25 to the sum.
    EXPECT_EQ(area().getFrameSum() - sum, c.mDelta);
  }
}

TEST_F(GameRank, ExcludedStagesDropEventsAndStage111TakesOnlyForcedChanges) {
  const struct {
    s32 mStage;
    bool mbEvent, mbDirect, mbForced;
  } cases[] = {
      {109, false, false, false}, {309, false, false, false}, {506, false, false, false},
      {508, false, false, false}, {111, false, false, true},  {100, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mStage);
    live().mProgress.mStage = c.mStage;
    // The stage is set before the points start, so both the start and the three changes below run
    // under the stage being tested.
    startAt(1);
    const s32 start = area().getRankPoints(0);
    area().addRankEvent(0, 6);
    EXPECT_EQ(area().getRankPoints(0) != start, c.mbEvent);
    // Putting the start points back lets each of the three kinds of change be judged alone;
    // otherwise an earlier change would make the later comparisons pass.
    area().setRankPoints(0, start);
    area().addRankPointsDirect(0, 100, false);
    EXPECT_EQ(area().getRankPoints(0) != start, c.mbDirect);
    area().setRankPoints(0, start);
    area().addRankPointsDirect(0, 100, true);
    EXPECT_EQ(area().getRankPoints(0) != start, c.mbForced);
  }
}

TEST_F(GameRank, StoryOnlyAndActiveSlotsOnly) {
  startAt(1);
  const s32 start = area().getRankPoints(0);
  area().addRankEvent(2, 6);  // no active player in slot 2
  // Slot numbers outside the valid range are ignored just like empty slots, as is slot 4 in the
  // setRankPoints call below.
  area().addRankEvent(7, 6);
  area().addRankEvent(0, 14);  // no such event
  area().setRankPoints(4, 1);
  EXPECT_EQ(area().getFrameSum(), 0);
  EXPECT_EQ(area().getPlayerLevel(2), 0);
  game().mPlayMode = cGameSys::kModeVersus;
  area().addRankEvent(0, 6);
  // Even a forced change is dropped outside the story; the force flag only lifts the block of
  // stage 111.
  area().addRankPointsDirect(0, 100, true);
  area().setGameLevel(0);
  EXPECT_EQ(area().getRankPoints(0), start);
  EXPECT_EQ(area().getFrameSum(), 0);
  EXPECT_NE(area().getGameLevel(), 0);
}

TEST_F(GameRank, DifficultyThreeNeverMovesItsPoints) {
  startAt(3);
  for (s32 event = 0; event < aGame::kRankEventNum; ++event) area().addRankEvent(0, event);
  // The events alone may move the points. This update brings them back, since difficulty 3 has a
  // band whose low and high ends are both 10999.
  area().updateGameLevel();
  EXPECT_EQ(area().getRankPoints(0), 10999);
  EXPECT_EQ(area().getPlayerLevel(0), 10);
  EXPECT_EQ(area().getGamePoints(), 10999);
  EXPECT_EQ(area().getGameLevel(), 10);
}

TEST_F(GameRank, HostAveragesTheChangesAndSendsLevelChanges) {
  ASSERT_TRUE(nettest::openRecordedSession(true));
  startAt(1);  // 4812 points, level 3, game level 4
  // Clears what opening the session and starting the points may have logged, so that the checks
  // below see only the messages of the update.
  nettest::sentLog().forget();
  area().addRankPointsDirect(0, 3000, false);  // 7812: level 5
  area().addRankPointsDirect(1, -1000, false);
  // Both changes must come before this one call: it averages the whole frame sum, 3000 - 1000 =
  // 2000, over the two players and then empties it.
  area().updateGameLevel();
  EXPECT_EQ(area().getPlayerLevel(0), 5);
  EXPECT_EQ(area().getFrameSum(), 0);
  // 4812 + 2000 / 2 players.
  EXPECT_EQ(area().getGamePoints(), 5812);
  EXPECT_EQ(area().getGameLevel(), 5);
  // Type 20: the slot, its level and u16 points; type 19: u16 level and points.
  const auto slotLevel = [](s32 slot, s32 level, s32 points) { return slot | level << 8 | points << 16; };
  // Each slot reports its own level on difficulty 1's scale: 7812 x 8 / 11000 = 5 and 3812 x 8 /
  // 11000 = 2. The game level uses the 0 to 10 scale instead: 5812 x 11 / 11000 = 5.
  EXPECT_EQ(sent(20), (std::vector<s32>{slotLevel(0, 5, 7812), slotLevel(1, 2, 3812)}));
  EXPECT_EQ(sent(19), (std::vector<s32>{5 | 5812 << 16}));
  nettest::sentLog().forget();
  // With no new change the levels stay the same, so a second update sends nothing.
  area().updateGameLevel();
  EXPECT_TRUE(sent(19).empty());
  EXPECT_TRUE(sent(20).empty());
}

TEST_F(GameRank, GuestKeepsItsFrameSumAndTakesTheGameLevelFromTheHost) {
  startAt(1);
  ASSERT_TRUE(nettest::openRecordedSession(true));
  // The session opens as host; these two indices then turn the local machine into a guest.
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  area().addRankPointsDirect(0, 3000, false);
  area().updateGameLevel();
  // A guest neither spends the frame sum nor derives a game level from it, so the level stays at
  // its start value of 4 until setGameLevel brings another.
  EXPECT_EQ(area().getFrameSum(), 3000);
  EXPECT_EQ(area().getGameLevel(), 4);
  EXPECT_TRUE(sent(19).empty());
  area().setGameLevel(9);
  area().setPlayerLevel(1, 42);
  EXPECT_EQ(area().getGameLevel(), 9);
  EXPECT_EQ(area().getPlayerLevel(1), 7);  // clamped to the difficulty's maximum
}

TEST_F(GameRank, NetworkSlotsAreLeftToThePeer) {
  game().setControlKind(1, cGameSys::kControlNetwork);
  ASSERT_TRUE(nettest::openRecordedSession(true));
  startAt(1);
  area().addRankPointsDirect(1, 3000, false);
  area().updateGameLevel();
  // 7812 points would be level 5 for a local slot. The level stays at 3 and no message goes out,
  // because the peer's machine owns this slot's level.
  EXPECT_EQ(area().getPlayerLevel(1), 3);
  EXPECT_TRUE(sent(20).empty());
}

TEST_F(GameRank, BandsHoldThePointsAndSetLevelRangeWaitsForTheCounters) {
  // Before the counters exist the maximum level is 0: nothing happens.
  area().setLevelRange(2, 5);
  EXPECT_EQ(area().getBandLow(0), 0);
  EXPECT_EQ(area().getBandHigh(0), 0);
  startAt(1);
  area().setLevelRange(5, 2);  // low above high: ignored
  EXPECT_EQ(area().getBandLow(0), 2750);
  area().setLevelRange(2, 5);
  // (2 x 10 / 7) x 1000 and (5 x 10 / 7) x 1000 + 999.
  EXPECT_EQ(area().getBandLow(0), 2000);
  EXPECT_EQ(area().getBandHigh(0), 7999);
  // 4812 + 9000 passes the upper end and the later -9000 passes the lower one, so the two updates
  // check both ends of the band.
  area().addRankPointsDirect(0, 9000, false);
  area().updateGameLevel();
  EXPECT_EQ(area().getRankPoints(0), 7999);
  area().addRankPointsDirect(0, -9000, false);
  area().updateGameLevel();
  EXPECT_EQ(area().getRankPoints(0), 2000);
}

TEST_F(GameRank, ReEntryTakesStoredPointsAndAContinueCostsEachSlot) {
  cPlayerInfo::PlayerBlock& block = live().mPlayer.block(cPlayerInfo::kLive);
  block.mHeader[0].mPresent = 1;
  block.mHeader[0].mDamageLevel = 6500;
  block.mHeader[1].mPresent = 1;
  block.mHeader[1].mDamageLevel = -1;  // after a reset: keep the start points
  live().mSessionPoints = 7000;
  live().mProgress.mStageEntry = 3;
  // With this entry kind the start takes the stored points of present slots and the stored session
  // points in place of the difficulty's row.
  game().mStageEntryKind = 2;
  startAt(1);
  EXPECT_EQ(area().getRankPoints(0), 6500);
  EXPECT_EQ(area().getRankPoints(1), 4812);
  EXPECT_EQ(area().getPlayerLevel(0), 4);
  EXPECT_EQ(area().getGamePoints(), 7000);
  EXPECT_EQ(live().mProgress.mStageEntry, 3) << "the start position is not the session points";

  // The start above wrote its results back into these headers, so the stored values must be set
  // again before the second start.
  block.mHeader[0].mDamageLevel = 6500;
  block.mHeader[1].mDamageLevel = 3000;
  main().setStatusFlag(aGame::kStatusContinue);
  startAt(1);
  // A continue takes 1200 points from each slot: 6500 - 1200 = 5300 and 3000 - 1200 = 1800.
  EXPECT_EQ(area().getRankPoints(0), 5300);
  // 1800 is below difficulty 1's band: held at 2750.
  EXPECT_EQ(area().getRankPoints(1), 2750);
}

TEST_F(GameRank, StoredSessionPointsReloadClamped) {
  startAt(1);
  cGameInfo copy;
  live().copyTo(copy);
  for (const auto& [stored, loaded] : {std::pair{20000, 10999}, std::pair{-5, 0}, std::pair{6123, 6123}}) {
    copy.mSessionPoints = stored;
    area().loadGamePoints(copy);
    EXPECT_EQ(area().getGamePoints(), loaded) << stored;
  }
  area().addRankPointsDirect(0, 100, false);
  area().storeRankPoints(copy);
  // The slot's change of 100 has not reached the game points, because no updateGameLevel ran; the
  // last loaded value, 6123, is stored. The slot's own points are already current: 4812 + 100 =
  // 4912.
  EXPECT_EQ(copy.mSessionPoints, 6123);
  EXPECT_EQ(copy.mPlayer.block(cPlayerInfo::kLive).mHeader[0].mDamageLevel, 4912);
  EXPECT_EQ(copy.mPlayer.block(cPlayerInfo::kLive).mHeader[3].mDamageLevel, 0);
}

TEST_F(GameRank, DamageTablesFollowTheMode) {
  const struct {
    const char* mName;
    s32 mMode, mKind;
    u8 mVariant;
    f32 mDeal0, mTake0, mDeal10, mTake10;
  } cases[] = {
      {"story", cGameSys::kModeStory, 0, 0, 2.5f, 0.5f, 0.85f, 10.0f},
      {"score attack variant", cGameSys::kModeSkirm, 0, 1, 1.5f, 0.7f, 1.5f, 0.7f},
      {"score attack", cGameSys::kModeSkirm, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f},
      {"score attack kind 1 variant", cGameSys::kModeSkirm, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f},
      {"versus survivor", cGameSys::kModeVersus, 1, 0, 1.5f, 1.0f, 1.5f, 1.0f},
      {"versus team survivor", cGameSys::kModeVersus, 3, 0, 1.5f, 1.0f, 1.5f, 1.0f},
      {"versus", cGameSys::kModeVersus, 2, 0, 1.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    game().mPlayMode = c.mMode;
    game().mPlayKind = c.mKind;
    game().mVariant = c.mVariant;
    area().chooseDamageTables();
    // Entries 0 and 10 are the two ends of the level range. Only the story case differs between
    // them; the other modes expect the same factor at both.
    EXPECT_EQ(area().getDealTable()[0], c.mDeal0);
    EXPECT_EQ(area().getTakeTable()[0], c.mTake0);
    EXPECT_EQ(area().getDealTable()[10], c.mDeal10);
    EXPECT_EQ(area().getTakeTable()[10], c.mTake10);
  }
}

TEST_F(GameRank, DamageScalesByLevelKeepsOneAndCapsAt32767) {
  startAt(3);  // level 10
  area().chooseDamageTables();
  EXPECT_EQ(area().scaleDamageToPlayer(0, 100), 1000);
  // Level 10 takes ten times the damage, so 5000 becomes 50000 and is capped. The next input would
  // give 20000000000, beyond a 32-bit integer, so the cap has to hold before the result is
  // narrowed.
  EXPECT_EQ(area().scaleDamageToPlayer(0, 5000), 32767);
  EXPECT_EQ(area().scaleDamageToPlayer(0, 2000000000), 32767);
  // Zero damage stays zero; the minimum of 1 is only for hits that had some damage to scale.
  EXPECT_EQ(area().scaleDamageToPlayer(0, 0), 0);
  EXPECT_EQ(area().scaleDamageToPlayer(3, 40000), 32767);  // no player there: only the cap
  EXPECT_EQ(area().scaleDamageToPlayer(3, 7), 7);
  EXPECT_EQ(area().scaleDamageBySlot(0, 100), 85);
  EXPECT_EQ(area().scaleDamageBySlot(0, 1), 1);  // 0.85 still deals 1
  EXPECT_EQ(area().scaleDamageBySlot(0, 90000), 32767);
  // Without a player slot the deal side returns the damage untouched, without even the cap, unlike
  // scaleDamageToPlayer for an empty slot.
  EXPECT_EQ(area().scaleDamageBySlot(-1, 40000), 40000);  // no player behind the attacker
  EXPECT_EQ(area().scaleDamageByAttacker(nullptr, 40000), 40000);
  startAt(0);  // level 1: takes 0.6
  // 1 x 0.6 would drop to nothing and is kept at 1, while 9 x 0.6 = 5.4 becomes 5.
  EXPECT_EQ(area().scaleDamageToPlayer(0, 1), 1);
  EXPECT_EQ(area().scaleDamageToPlayer(0, 9), 5);
}

}  // namespace
}  // namespace gametest
