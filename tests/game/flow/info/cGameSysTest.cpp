// Session game settings: reset, slot queries, versus rules and the scoring
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "game/flow/info/cGameSys.h"

namespace {

// The layout hook is a plain function pointer without user data, so the count has to be static.
// Calls with arguments other than (1, 1) aren't counted, so a count of 0 doesn't prove that no
// call came.
struct GameSysLayoutLog {
  static inline int sCalls = 0;
  static void request(s32 force, s32 value) {
    if (force == 1 && value == 1) ++sCalls;
  }
};

// Bit n of the mask marks slot n as computer controlled, so 0x2 means slot 1. The slot must be
// from 0 to 31, or the shift is undefined.
struct GameSysComputerSlots {
  static inline u32 sMask = 0;
  static bool query(s32 slot) { return (sMask >> slot) & 1; }
};

}  // namespace

class GameSysTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameSysLayoutLog::sCalls = 0;
    cGameSys::setLayoutRequest(&GameSysLayoutLog::request);
  }
  // The hooks belong to the class and not to mGame, so they would otherwise carry over into the
  // next test. sMask isn't reset, but it has no effect once the query is removed.
  void TearDown() override {
    cGameSys::setLayoutRequest(nullptr);
    cGameSys::setComputerQuery(nullptr);
  }
  std::unique_ptr<cGameSys> mGame{new cGameSys};
};


TEST_F(GameSysTest, ResetWritesItsFieldsAndLeavesTheOthers) {
  cGameSys& g = *mGame;
  // Fields the reset owns, all disturbed.
  g.mDemoStep = 7;
  g.mDemoParam = 2;
  g.mMenuReturn = 1;
  g.mPlayMode = cGameSys::kModeVersus;
  g.mSessionByte[0] = g.mSessionByte[1] = g.mSessionByte[2] = 9;
  g.mSessionState = 5;
  g.mActiveMask = 0xF;
  g.mLocalMask = 0xF;
  for (s32 slot = 0; slot < 4; ++slot) {
    g.setControlKind(slot, cGameSys::kControlNetwork);
    g.setUserIndex(slot, 3);
    g.setSlotOptionC(slot, 4);
    g.setTeamNo(slot, 1);
    g.setExtraByte(slot, 1);
    g.mMemberRecord[slot][0] = 'x';
  }
  // Rule word n is read back through getMember(n). A reset gives word 1 the value 2 and the others
  // 0, so word 1 is disturbed with 0 and word 4 with 8.
  g.setRuleWord(1, 0);
  g.setRuleWord(4, 8);
  g.mSlotState[2] = 3;
  g.mDemoPlay = 1;
  // Fields it must leave alone.
  g.mPlayKind = 3;
  g.setParamWord(6, 11);
  g.mVersusState[1] = 3;
  g.mMatchEntry[0].mScore = 44;
  g.mSpawnRequestCount = 5;
  g.mTopMenuMask = 0x55;
  g.mOnline = 1;
  g.mJoinMember = 6;
  g.mVariant = 2;

  g.reset();

  EXPECT_EQ(g.mDemoStep, 2);
  EXPECT_EQ(g.mDemoParam, -1);
  EXPECT_EQ(g.mMenuReturn, 0);
  EXPECT_EQ(g.mPlayMode, cGameSys::kModeStory);
  EXPECT_EQ(g.mSessionByte[0], 9);  // bytes 13 and 14 belong to the in-game area
  EXPECT_EQ(g.mSessionByte[1], 9);
  EXPECT_EQ(g.mSessionByte[2], 0);
  EXPECT_EQ(g.mSessionState, 1);
  EXPECT_EQ(g.mActiveMask, 3u);
  EXPECT_EQ(g.mLocalMask, 1u);
  EXPECT_TRUE(g.isLocalSlot(0));
  EXPECT_EQ(g.getUserIndex(0), 0);
  EXPECT_TRUE(g.isComputerSlot(1));
  EXPECT_FALSE(g.isNetworkSlot(1));
  EXPECT_EQ(g.getUserIndex(1), -1);
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(g.getSlotOptionC(slot), 2);
    EXPECT_EQ(g.mTeamNo[slot], 0);
    EXPECT_EQ(g.getExtraByte(slot), 0);
    EXPECT_EQ(g.mMemberRecord[slot][0], 0);
    EXPECT_EQ(g.getSlotState(slot), -1);
  }
  for (s32 n = 0; n < 5; ++n) EXPECT_EQ(g.getMember(n), n == 1 ? 2 : 0) << n;
  EXPECT_EQ(g.mDemoPlay, 0);
  EXPECT_EQ(GameSysLayoutLog::sCalls, 1);

  EXPECT_EQ(g.mPlayKind, 3);
  EXPECT_EQ(g.getParamWord(6), 11);
  EXPECT_EQ(g.mVersusState[1], 3);
  EXPECT_EQ(g.mMatchEntry[0].mScore, 44);
  EXPECT_EQ(g.mSpawnRequestCount, 5);
  EXPECT_EQ(g.mTopMenuMask, 0x55);
  EXPECT_EQ(g.mOnline, 1);
  EXPECT_EQ(g.mJoinMember, 6);
  EXPECT_EQ(g.mVariant, 2);
}

TEST_F(GameSysTest, OutOfRangeIndicesAnswerDefaultsAndWriteNothing) {
  cGameSys& g = *mGame;
  // The copy is compared with whole arrays at the end, so a write through a bad index that landed
  // in another slot's entry would show. The values -1 and 4 lie just outside the slots 0 to 3.
  const auto before = std::make_unique<cGameSys>(*mGame);
  for (s32 bad : {-1, 4, 7, 1000}) {
    g.setTeamNo(bad, 9);
    g.setSlotOptionA(bad, 9);
    g.setControlKind(bad, 2);
    g.setUserIndex(bad, 2);
    g.setExtraByte(bad, 9);
    g.setSlotState(bad, 9);
    g.resetSlotRecord(bad);
    EXPECT_EQ(g.getSlotOptionA(bad), 0);
    EXPECT_EQ(g.getSlotOptionB(bad), 0);
    EXPECT_EQ(g.getSlotOptionC(bad), 2);
    EXPECT_EQ(g.getControlType(bad), 0);
    EXPECT_EQ(g.getExtraByte(bad), 0);
    EXPECT_EQ(g.getSlotState(bad), 0);
    EXPECT_FALSE(g.isLocalSlot(bad));
  }
  g.setParamWord(7, 9);
  g.setRuleWord(5, 9);
  EXPECT_EQ(g.getParamWord(7), 0);
  EXPECT_EQ(g.getMember(5), 0);
  EXPECT_EQ(g.getMember(-1), 0);
  EXPECT_EQ(std::memcmp(before->mTeamNo, g.mTeamNo, sizeof(g.mTeamNo)), 0);
  EXPECT_EQ(std::memcmp(before->mSide, g.mSide, sizeof(g.mSide)), 0);
  EXPECT_EQ(std::memcmp(before->mRecordState, g.mRecordState, sizeof(g.mRecordState)), 0);
}

TEST_F(GameSysTest, ComputerControlledPlayerAnswersDefaultOptions) {
  cGameSys& g = *mGame;
  for (s32 slot = 0; slot < 4; ++slot) {
    g.setSlotOptionA(slot, 1);
    g.setSlotOptionB(slot, 1);
    g.setSlotOptionC(slot, 4);
    g.setControlType(slot, 3);
  }
  // The query is installed after the options are stored, and slot 1 still answers the defaults.
  // The check is therefore made on reading, not on writing.
  GameSysComputerSlots::sMask = 0x2;
  cGameSys::setComputerQuery(&GameSysComputerSlots::query);
  EXPECT_EQ(g.getSlotOptionA(1), 1);  // option A is not checked
  EXPECT_EQ(g.getSlotOptionB(1), 0);
  EXPECT_EQ(g.getSlotOptionC(1), 2);
  EXPECT_EQ(g.getControlType(1), 0);
  EXPECT_EQ(g.getSlotOptionB(0), 1);
  EXPECT_EQ(g.getSlotOptionC(0), 4);
  EXPECT_EQ(g.getControlType(0), 3);
}

TEST_F(GameSysTest, SlotSearches) {
  cGameSys& g = *mGame;
  g.mActiveMask = 0xE;  // slot 0 out
  g.setControlKind(1, cGameSys::kControlNetwork);
  g.setControlKind(2, cGameSys::kControlLocal);
  g.setUserIndex(2, 1);
  g.setControlKind(3, cGameSys::kControlComputer);
  EXPECT_EQ(g.findSlotOfUser(0), -1);  // slot 0 has user 0 but is not active
  EXPECT_EQ(g.findSlotOfUser(1), 2);
  EXPECT_EQ(g.findFirstLocalSlot(), 2);
  EXPECT_EQ(g.findFirstComputerSlot(), 3);
  EXPECT_EQ(g.countActiveSlots(), 3);
  g.mActiveMask = 0x12;  // bit 4 is not a slot
  g.setControlKind(1, cGameSys::kControlNetwork);
  EXPECT_EQ(g.countActiveSlots(), 1);
  EXPECT_EQ(g.findFirstLocalSlot(), 1);  // no local slot: the first active one
  // With no active slot this search falls back to 0, where findSlotOfUser() answers -1, so a
  // result of 0 doesn't prove that slot 0 is local.
  g.mActiveMask = 0;
  EXPECT_EQ(g.findFirstLocalSlot(), 0);
}

TEST_F(GameSysTest, VersusEndTest) {
  struct Case {
    s32 mode, kind;
    s32 states[4];
    bool decided;
  };
  // State 3 is a slot that is out, while 1 and 2 count as alive and 0 doesn't. So {1, 3, 0, 0} has
  // one alive and is decided, and {1, 2, 0, 0} has two and isn't. In a team kind one slot out
  // decides, even with two still alive.
  const Case cases[] = {
      {1, 0, {1, 3, 0, 0}, true},   // one alive
      {1, 2, {1, 1, 3, 0}, true},   // team kind, one out
      {1, 0, {1, 2, 0, 0}, false},  // two alive
      {1, 3, {1, 2, 1, 0}, false},  // team kind, none out
      {0, 0, {0, 0, 0, 0}, false},  // story
      {2, 0, {3, 0, 0, 0}, false},  // score attack kind 0
      {2, 2, {3, 0, 0, 0}, false},  // score attack kind 2
      {2, 1, {1, 0, 0, 0}, true},   // score attack kind 1 follows the versus count
  };
  for (const Case& c : cases) {
    mGame->mPlayMode = c.mode;
    mGame->mPlayKind = c.kind;
    std::copy(std::begin(c.states), std::end(c.states), mGame->mVersusState);
    EXPECT_EQ(mGame->isVersusDecided(), c.decided) << c.mode << "/" << c.kind;
  }
}

TEST_F(GameSysTest, LeaderAndTeams) {
  cGameSys& g = *mGame;
  g.mPlayMode = cGameSys::kModeVersus;
  g.mPlayKind = 0;
  const s32 presence[4] = {1, 1, 1, 0};
  const s32 state[4] = {2, 2, 1, 2};
  // The lower score leads: slot 0 with 30 beats slot 1 with 50. Slots 2 and 3 have the lowest
  // scores, 10 and 5, so slot 0 could not lead if they were compared.
  const s32 score[4] = {30, 50, 10, 5};
  for (s32 s = 0; s < 4; ++s) {
    g.mPresence[s] = presence[s];
    g.mVersusState[s] = state[s];
    g.mMatchEntry[s].mScore = score[s];
  }
  // Slot 2 is not in state 2 and slot 3 is absent: only 0 and 1 compare.
  EXPECT_TRUE(g.isSlotLeading(0));
  EXPECT_FALSE(g.isSlotLeading(1));
  g.mMatchEntry[1].mScore = 30;  // a tie leads nobody
  EXPECT_FALSE(g.isSlotLeading(0));
  g.mPlayKind = 2;  // team kind: slot 0 leads with the lower score
  g.mMatchEntry[0].mScore = 10;
  g.mMatchEntry[1].mScore = 20;
  EXPECT_TRUE(g.isSlotLeading(0));
  EXPECT_FALSE(g.isSlotLeading(1));
  g.setTeamNo(3, 1);
  EXPECT_EQ(g.getTeamOf(3), 1);
  g.mPlayKind = 1;
  EXPECT_EQ(g.getTeamOf(3), 3);
  EXPECT_EQ(g.getTeamOf(9), 0);
  g.mPlayMode = cGameSys::kModeSkirm;
  EXPECT_EQ(g.getTeamOf(3), 0);
  g.mPlayMode = cGameSys::kModeStory;
  EXPECT_FALSE(g.isSlotLeading(0));
}

TEST_F(GameSysTest, VersusBonusGradesAndRankPointTables) {
  cGameSys& g = *mGame;
  g.mPlayMode = cGameSys::kModeVersus;
  struct BonusCase {
    s32 kind, players, place, bonus;
  };
  // Places count from 0. Kind 0 pays for 2 to 4 players; 1 or 5 players, or place 4 of 4, give 0.
  // In kind 2 the number of players sets no such limit, so 9 players still give 2500 for place 0.
  const BonusCase bonus[] = {{0, 2, 0, 1500}, {0, 2, 1, 500}, {0, 3, 2, 500}, {0, 4, 3, 500}, {0, 4, 0, 2500},
                             {0, 5, 0, 0},    {0, 1, 0, 0},   {0, 4, 4, 0},   {2, 9, 0, 2500}, {3, 2, 1, 1000},
                             {2, 2, -1, 0}};
  for (const BonusCase& c : bonus) {
    g.mPlayKind = c.kind;
    EXPECT_EQ(g.getVersusBonus(c.players, c.place), c.bonus) << c.kind << " " << c.players << " " << c.place;
  }
  struct GradeCase {
    s32 row, value, grade;
  };
  // Grade 0 is the best and 5 the worst. A threshold is reached when met exactly: in row 0, 90000
  // gives 0 and 89999 gives 1. Rows 4 and -1 are outside the table and give 5 however high the
  // value.
  const GradeCase grades[] = {{0, 5, 5},       {0, 90000, 0}, {0, 89999, 1}, {1, 20000, 4}, {2, 400001, 0},
                              {3, 5000, 0},    {3, 600, 4},   {3, 599, 5},   {3, 200, 5},   {4, 999999, 5},
                              {-1, 999999, 5}};
  for (const GradeCase& c : grades) EXPECT_EQ(cGameSys::gradeOfValue(c.row, c.value), c.grade) << c.row << " " << c.value;
  EXPECT_EQ(cGameSys::getGradeThreshold(0), 5000);
  EXPECT_EQ(cGameSys::getGradeThreshold(5), 200);
  EXPECT_EQ(cGameSys::getGradeThreshold(6), 0);
  EXPECT_EQ(cGameSys::getGradeThreshold(-1), 0);
  struct RankCase {
    s32 grade, difficulty, points;
  };
  const RankCase ranks[] = {{0, 0, 1000}, {3, 0, 500}, {0, 3, 2500}, {3, 3, 1000}, {1, 2, 1500}, {9, 2, 2000},
                            {2, -1, 700}};
  for (const RankCase& c : ranks) EXPECT_EQ(cGameSys::getRankPoints(c.grade, c.difficulty), c.points);
}

TEST_F(GameSysTest, ChapterRating) {
  struct Case {
    s32 stage;
    f32 accuracy;
    u32 kills, deaths, time;
    s32 sub[4];
    s32 grade;
  };
  // The grade comes from the sum of the four part grades: 2 gives 0, 4 gives 1, 7 and 8 give 2,
  // and 12 gives 3. Limits are inclusive, as stage 4 shows: accuracy 70.0, 40 kills and time 540
  // earn 0, while 69.9, 39 and 541 earn 1. Accuracy and kills have to reach their limit; deaths
  // and time must not pass it.
  const Case cases[] = {
      {4, 70.0f, 40, 0, 540, {0, 0, 0, 0}, 0},
      {4, 10.0f, 0, 9, 9999, {3, 3, 3, 3}, 3},
      {4, 69.9f, 39, 1, 541, {1, 1, 1, 1}, 1},
      {10, 55.0f, 5, 2, 1200, {2, 1, 2, 2}, 2},       // sum 7
      {12, 60.0f, 10, 3, 2880, {1, 2, 3, 2}, 2},      // sum 8
      {99, 70.0f, 20, 0, 720, {0, 0, 0, 0}, 0},       // another stage reads stage 0
      {99, 70.0f, 19, 0, 721, {0, 1, 0, 1}, 0},       // sum 2
      {-3, 50.0f, 10, 2, 1320, {2, 2, 2, 2}, 2},      // sum 8
  };
  for (const Case& c : cases) {
    const cGameSys::ChapterResult r = cGameSys::rateChapter(c.stage, c.accuracy, c.kills, c.deaths, c.time);
    EXPECT_EQ(r.mAccuracyGrade, c.sub[0]) << c.stage;
    EXPECT_EQ(r.mKillGrade, c.sub[1]) << c.stage;
    EXPECT_EQ(r.mDeathGrade, c.sub[2]) << c.stage;
    EXPECT_EQ(r.mTimeGrade, c.sub[3]) << c.stage;
    EXPECT_EQ(r.mGrade, c.grade) << c.stage;
  }
}

TEST_F(GameSysTest, SlotRecordResetAndFreeVersusSlot) {
  cGameSys& g = *mGame;
  for (s32 s = 0; s < 4; ++s) {
    g.mVersusState[s] = 2;
    g.mRecordState[s] = 1;
    g.mSide[s] = 9;
    g.setSlotByte(s, 5);
    g.setExtraByte(s, 5);
    g.resetSlotRecord(s);
    EXPECT_EQ(g.mVersusState[s], 0);
    EXPECT_EQ(g.mRecordState[s], 6);
    EXPECT_EQ(g.mSide[s], s % 2 ? 3 : 0);
    EXPECT_EQ(g.mSlotByte[s], 0);
    EXPECT_EQ(g.getExtraByte(s), 0);
  }
  const s32 presence[4] = {1, 2, 2, 1};
  std::copy(std::begin(presence), std::end(presence), g.mPresence);
  // The resets left the versus states at 0, which means free. The argument picks the presence
  // value, 2 for true and 1 for false. State 1 takes slot 1, so slot 2 is found; once that has
  // state 3, no slot is left and the answer is -1.
  g.mVersusState[1] = 1;
  EXPECT_EQ(g.findFreeSlot(true), 2);
  EXPECT_EQ(g.findFreeSlot(false), 0);
  g.mVersusState[2] = 3;
  EXPECT_EQ(g.findFreeSlot(true), -1);
}

TEST_F(GameSysTest, SceneStateAndFlagWords) {
  cGameSys& g = *mGame;
  g.setSceneState(7, false);
  EXPECT_EQ(GameSysLayoutLog::sCalls, 0);
  g.setSceneState(1, true);
  EXPECT_EQ(g.getSceneState(), 1);
  EXPECT_EQ(GameSysLayoutLog::sCalls, 1);
  g.setFlagBit(1, 31);
  // Bit 32 and word 2 are out of range and must change nothing. If bit 32 wrapped round, bit 0 of
  // word 1 would be set beside the top bit; if word 2 wrapped, word 0 would read 1.
  g.setFlagBit(1, 32);
  g.setFlagBit(2, 0);
  EXPECT_EQ(g.mFlagWord[1], 0x80000000u);
  EXPECT_EQ(g.mFlagWord[0], 0u);
  g.clearFlagWord(1);
  EXPECT_EQ(g.mFlagWord[1], 0u);
  u8 record[cGameSys::kNameBytes];
  // The record is filled to its last byte without a terminator. setSlotCaps() has to end the
  // stored copy itself, which costs one character, or strlen() would run past it.
  std::memset(record, 'a', sizeof(record));
  g.setSlotCaps(2, record);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(g.mMemberRecord[2])), cGameSys::kNameBytes - 1);
}
