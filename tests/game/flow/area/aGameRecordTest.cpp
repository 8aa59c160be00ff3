// Play records: the kill record's bytes and its checks on records from the
// peer, one record per enemy, who a kill credits, counted shots, and the
// benchmark run that records nothing.
#include "tests/game/flow/area/aGameTestSupport.h"

#include <cstring>

#include "game/net/cNetRecord.h"

namespace gametest {
namespace {

// Starts a story session for each test; without the guest indices that one test sets, kills go
// straight into the live statistics that kills and shots read back.
class GameRecord : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    live().mProgress.mDifficulty = 1;
    // The special-kill test compares these points before and after a record, so they need a
    // defined start.
    area().initRankPoints();
  }
  // mCount keeps kills at index 1 and shots at index 2, per player slot.
  u32 kills(s32 slot) { return live().mStats[slot].mCount[1]; }
  u32 shots(s32 slot) { return live().mStats[slot].mCount[2]; }
  // A slot of -1 stands for a kill with no player behind it. The statistics index is fixed at 3,
  // which reappears as the second byte of the record a guest sends.
  static aGame::KillInfo killBy(s32 slot, u32 kind = 16, s32 weapon = 2) {
    aGame::KillInfo info;
    info.mKindNo = kind;
    info.mStatIndex = 3;
    info.mKillerSlot = slot;
    info.mWeaponSlot = weapon;
    return info;
  }
};

TEST_F(GameRecord, KillRecordBytesAreWrittenFieldByField) {
  aGame::KillRecord record;
  record.mKind = 0x10;
  record.mStatIndex = 5;
  record.mSpecial = 1;
  record.mKillerMask = 2;
  record.mWeaponSlot = -1;
  record.mCritical = 0;
  record.mAwards = 0x44;
  // Left uninitialised, so comparing all eight bytes also proves that write stores the last one,
  // which no field set above supplies.
  u8 bytes[8];
  record.write(bytes);
  // A weapon slot of -1 travels as 0xFF and must come back as -1, so that byte is read as signed.
  const u8 expected[8] = {0x10, 0x05, 0x01, 0x02, 0xFF, 0x00, 0x44, 0x00};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
  aGame::KillRecord back;
  ASSERT_TRUE(aGame::KillRecord::validate(bytes, 8, &back));
  EXPECT_EQ(back.mStatIndex, 5);
  EXPECT_EQ(back.mWeaponSlot, -1);
  EXPECT_EQ(back.mAwards, 0x44);
}

TEST_F(GameRecord, PeerKillRecordsOutsideTheirRangesAreRefused) {
  // The rows sit on both sides of each limit: statistics index -1 to 54, killer mask up to 15,
  // weapon slot -1 to 31, and a size of exactly 8. 0xFE reads as -2 and is refused where 0xFF
  // passes.
  const struct {
    const char* mName;
    // Nine bytes give the overlong row real data; the eight-byte rows are zero-filled at the end.
    u8 mBytes[9];
    size_t mSize;
    bool mbPasses;
  } cases[] = {
      {"no index, no weapon", {1, 0xFF, 0, 15, 0xFF, 0, 0, 0}, 8, true},
      {"last index and weapon slot", {1, 54, 0, 0, 31, 1, 0x7f, 0}, 8, true},
      {"statistics index 55", {1, 55, 0, 1, 0, 0, 0, 0}, 8, false},
      {"statistics index -2", {1, 0xFE, 0, 1, 0, 0, 0, 0}, 8, false},
      {"killer mask 16", {1, 0, 0, 16, 0, 0, 0, 0}, 8, false},
      {"weapon slot 32", {1, 0, 0, 1, 32, 0, 0, 0}, 8, false},
      {"weapon slot -2", {1, 0, 0, 1, 0xFE, 0, 0, 0}, 8, false},
      {"short", {1, 0, 0, 1, 0, 0, 0, 0}, 7, false},
      {"long", {1, 0, 0, 1, 0, 0, 0, 0, 0}, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    aGame::KillRecord out;
    // Each row carries kind 1, so 99 can survive only if a refused record leaves the output alone.
    out.mKind = 99;
    // The report count runs on from row to row, so only the difference is compared: one report for
    // a refusal, none for a pass.
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_EQ(aGame::KillRecord::validate(c.mBytes, c.mSize, &out), c.mbPasses);
    EXPECT_EQ(cNetRecord::getReportCount() - reports, c.mbPasses ? 0u : 1u);
    if (!c.mbPasses) {
      EXPECT_EQ(out.mKind, 99);  // untouched
    }
  }
  EXPECT_FALSE(aGame::KillRecord::validate(nullptr, 8, nullptr));
}

TEST_F(GameRecord, TakenPeerRecordAppliesOnlyWhenItPassesAndNamesTheSlot) {
  const u8 bad[8] = {1, 60, 0, 1, 0, 0, 0, 0};
  // Mask 2 is bit 1, which names slot 1, so this well-formed record is refused when it is taken
  // for slot 0.
  const u8 other[8] = {1, 3, 0, 2, 0, 0, 0, 0};
  const u8 good[8] = {1, 3, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(area().takeKillRecord(0, bad, 8));
  EXPECT_FALSE(area().takeKillRecord(0, other, 8));
  EXPECT_FALSE(area().takeKillRecord(5, good, 8));
  EXPECT_EQ(kills(0), 0u);
  EXPECT_TRUE(area().takeKillRecord(0, good, 8));
  EXPECT_EQ(kills(0), 1u);
  EXPECT_EQ(area().getKillCount(), 0);  // the peer counted it for the session
}

TEST_F(GameRecord, AnEnemyIsRecordedOnceHoweverManyHitsKillIt) {
  tuGameEnemy enemy;
  EXPECT_TRUE(area().recordEnemyKill(&enemy, killBy(0)));
  // Each repeat names a different killer, so a second credit would show up in slot 1.
  EXPECT_FALSE(area().recordEnemyKill(&enemy, killBy(1)));
  EXPECT_FALSE(area().recordEnemyKill(&enemy, killBy(-1)));
  EXPECT_TRUE(area().isKillRecorded(&enemy));
  EXPECT_EQ(kills(0), 1u);
  EXPECT_EQ(kills(1), 0u);
  EXPECT_EQ(area().getKillCount(), 1);
  EXPECT_FALSE(area().recordEnemyKill(nullptr, killBy(0)));
}

TEST_F(GameRecord, WhoAKillCredits) {
  const struct {
    const char* mName;
    s32 mStage;
    u32 mKind, mVariant;
    s32 mSlot;
    u32 mKills0, mKills1;
  } cases[] = {
      {"the killer's slot", 100, 16, 0, 1, 0, 1},
      {"no player behind it: every slot", 100, 16, 0, -1, 1, 1},
      {"kind 32 credits every slot", 100, 32, 0, 0, 1, 1},
      {"kind 34 in stage 105", 105, 34, 0, 0, 1, 1},
      {"kind 34 elsewhere", 100, 34, 0, 0, 1, 0},
      {"kind 66 variant 1", 100, 66, 1, 0, 1, 1},
      {"kind 66 variant 2", 100, 66, 2, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // The counts are cleared and a new enemy is made for each row, because kills add up and an
    // enemy already recorded is refused.
    live().mStats[0] = cGameInfo::PlayerStats();
    live().mStats[1] = cGameInfo::PlayerStats();
    live().mProgress.mStage = c.mStage;
    tuGameEnemy enemy;
    aGame::KillInfo info = killBy(c.mSlot, c.mKind);
    info.mVariant = c.mVariant;
    EXPECT_TRUE(area().recordEnemyKill(&enemy, info));
    EXPECT_EQ(kills(0), c.mKills0);
    EXPECT_EQ(kills(1), c.mKills1);
  }
}

TEST_F(GameRecord, AGuestSendsItsKillRecordToTheHost) {
  // A member index that differs from the host's makes this machine a guest.
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  tuGameEnemy enemy;
  aGame::KillInfo info = killBy(1, 16, 40);  // no such weapon slot: none
  info.mbSpecial = true;
  info.mAwards = 0x84;
  EXPECT_TRUE(area().recordEnemyKill(&enemy, info));
  EXPECT_EQ(kills(1), 0u);
  ASSERT_EQ(mPort.mKillRecords.size(), 1u);
  // Slot 1 becomes mask 1 << 1 = 2, weapon slot 40 becomes 0xFF, and awards 0x84 lose their top
  // bit to give 0x04, within the 0x7f that the range test accepts.
  EXPECT_EQ(mPort.mKillRecords[0], (std::vector<u8>{16, 3, 1, 2, 0xFF, 0, 0x04, 0}));
}

TEST_F(GameRecord, ASpecialKillRaisesRankEventTwelve) {
  const s32 before = area().getRankPoints(0);
  aGame::KillRecord record;
  record.mSpecial = 1;
  record.mKillerMask = 1;
  area().applyKillRecord(0, record, false);
  // Only a rise is checked, so the test does not depend on how many points the event is worth.
  EXPECT_GT(area().getRankPoints(0), before);
}

TEST_F(GameRecord, ShotsCountOnlyForCountedWeaponKindsOfLocalPlayers) {
  const struct {
    u32 mKind;
    bool mbCounted;
  } cases[] = {{262, false}, {265, true}, {255, true}, {256, false}, {332, false}, {333, true}, {319, false}, {311, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mKind);
    EXPECT_EQ(aGame::isCountedWeaponKind(c.mKind), c.mbCounted);
    const u32 before = shots(0);
    area().countShotFired(0, c.mKind, 2);
    EXPECT_EQ(shots(0) - before, c.mbCounted ? 1u : 0u);
  }
  game().setControlKind(1, cGameSys::kControlNetwork);
  // Kind 265 was counted for slot 0 above, so the zero here comes from the network control alone.
  area().countShotFired(1, 265, 2);
  EXPECT_EQ(shots(1), 0u);
}

TEST_F(GameRecord, ABenchmarkRunRecordsNothing) {
  game().mDemoPlay = 1;
  tuGameEnemy enemy;
  area().recordEnemyKill(&enemy, killBy(0));
  // The same kind counts in an ordinary run, so the 0 is due to the benchmark mark.
  EXPECT_EQ(area().countShotFired(0, 265, 2), 0);
  area().updatePlayTime(1.0f);
  EXPECT_EQ(kills(0), 0u);
  EXPECT_EQ(shots(0), 0u);
}

TEST_F(GameRecord, AccuracyIsZeroWithoutShotsAndNeverAboveAHundred) {
  EXPECT_EQ(aGame::accuracyOf(0, 0), 0.0f);
  EXPECT_EQ(aGame::accuracyOf(0, 5), 0.0f);
  // Shots come first, then hits: 20 hits from 10 shots would be 200 percent and is capped at 100,
  // while 1 hit from 4 shots gives 25.
  EXPECT_EQ(aGame::accuracyOf(10, 20), 100.0f);
  EXPECT_EQ(aGame::accuracyOf(4, 1), 25.0f);
}

}  // namespace
}  // namespace gametest
