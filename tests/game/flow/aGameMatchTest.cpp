// Versus and score-attack rules of the in-game area: combo and kill-bonus
// tables, bonus time, the score-attack kill limit and remaining-time score,
// weapon and distance points, respawn spots and versus reports from the peer.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/aGame.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxMain.h"
#include "game/net/cNetRecord.h"
#include "platform/os/Clock.h"

namespace {

// Checks the match scoring of aGame by calling its methods directly, with no frames run. The
// lookup tests need no fixture, as those methods are static. The others set up the session through
// sys(), call the area and read the result from mMatch or from the session. The fixture starts in
// skirmish mode with member 0 as host. Its constructor body makes the area after mMain is built,
// and its destructor body deletes it before mMain goes, so the area never outlives the main
// system.
struct GameMatch : ::testing::Test {
  GameMatch() {
    mpGame = new aGame;
    sys().mPlayMode = cGameSys::kModeSkirm;
    sys().mMemberIndex = sys().mHostIndex = 0;
  }
  ~GameMatch() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  aGame* mpGame = nullptr;
};

// Rows sit on both sides of the steps: in column 0 a combo of 9 gives 400 and 10 gives 500. A
// bonus starts at combo 2, column 1 stays at 7000 from 50 up to 999, and column 2 gives 0.
TEST(GameMatchTables, ComboBonusByCountAndColumn) {
  struct Case {
    s32 mCombo, mColumn, mBonus;
  } cases[] = {{0, 0, 0},    {1, 0, 0},     {1, 1, 0},     {2, 0, 20},    {2, 1, 500},    {3, 1, 1000},
               {9, 0, 400},  {9, 1, 4000},  {10, 0, 500},  {19, 1, 4500}, {20, 0, 600},   {39, 1, 5500},
               {40, 0, 850}, {49, 1, 6000}, {50, 0, 1000}, {50, 1, 7000}, {999, 1, 7000}, {2, 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(aGame::getComboBonus(c.mCombo, c.mColumn), c.mBonus) << c.mCombo;
}

TEST(GameMatchTables, KillBonusWeaponAndDistancePoints) {
  // Starts at -1, which no checked call answers, so a kill bonus call that failed to write the
  // column would show.
  s32 column = -1;
  EXPECT_EQ(aGame::getKillBonus(38, &column), 15000);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(aGame::getKillBonus(98, &column), 2000);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(aGame::getKillBonus(7, &column), 300);
  EXPECT_EQ(column, 0);
  struct Case {
    u32 mKind;
    s32 mPoints;
  } weapons[] = {{255, 0},    {256, 0},    {260, -1},  {269, 3000}, {281, -1},
                 {310, 2980}, {324, 3000}, {335, 500}, {336, 0}};
  // Two results mean no plain score and must be kept apart: kind 336 gives 0, while 260 and 281
  // give -1.
  for (const Case& c : weapons) EXPECT_EQ(aGame::getWeaponPoints(c.mKind), c.mPoints) << c.mKind;
  // A band includes its far bound: 900 still gives 200 and 901 drops to 100.
  EXPECT_EQ(aGame::getDistancePoints(100.0f), 1000);
  EXPECT_EQ(aGame::getDistancePoints(150.0f), 1000);
  EXPECT_EQ(aGame::getDistancePoints(600.0f), 500);
  EXPECT_EQ(aGame::getDistancePoints(900.0f), 200);
  EXPECT_EQ(aGame::getDistancePoints(901.0f), 100);
}

TEST(GameMatchTables, RespawnSpotStepsPastMarkedSpotsAndAFullMaskIsEmpty) {
  u8 mask = 0x18;  // spots 3 and 4 taken
  // The mask is read and written: from spot 3 the search passes 3 and 4, takes 5 and adds its bit,
  // 0x18 | 0x20 = 0x38.
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 3), 5);
  EXPECT_EQ(mask, 0x38);
  mask = 0x7f;
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 2), 7);  // wraps past 7 taken spots
  EXPECT_EQ(mask, 0xff);
  // With all eight bits set the mask is emptied first, so the wanted spot 6 is free and only its
  // bit is left.
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 6), 6);
  EXPECT_EQ(mask, 0x40);
}

TEST(GameMatchTables, RemainingTimeScoreIsCutToHundredsPlusTheRandomDigit) {
  // 12.345 s is 12345 points, cut to 12300, plus the digit 7.
  EXPECT_EQ(aGame::getTimeScore(12.345f, 7), 12307);
  EXPECT_EQ(aGame::getTimeScore(0.05f, 7), 0);  // nothing left after the cut
  EXPECT_EQ(aGame::getTimeScore(0.0f, 7), 0);
  EXPECT_EQ(aGame::getTimeScore(-3.0f, 7), 0);
}

TEST_F(GameMatch, SecondKillIsComboTwoAndBonusTimeLiftsItToAThousand) {
  mpGame->addKillScore(0, 300, 0);
  mpGame->addKillScore(0, 300, 0);
  EXPECT_EQ(mpGame->mMatch[0].mCombo, 2);
  EXPECT_EQ(mpGame->mMatch[0].mComboPoints, 20);
  // Only the two kills of 300 are in the score; the 20 combo points wait in mComboPoints until the
  // combo ends.
  EXPECT_EQ(mpGame->mMatch[0].mScore, 600);
  EXPECT_EQ(mpGame->mMatch[0].mComboTimer, aGame::kComboSeconds);
  mpGame->addKillScore(1, 6000, 1);
  mpGame->addKillScore(1, 6000, 1);
  EXPECT_EQ(mpGame->mMatch[1].mComboPoints, 500);

  sys().mActiveMask = 0x3;
  sys().mMatchPhase = 1;
  mpGame->startBonusTime(0);  // slot 0 is on team 0
  ASSERT_EQ(mpGame->mMatch[0].mBonusTime, 1);
  EXPECT_EQ(mpGame->mMatch[0].mBonusTimer, aGame::kBonusSeconds);
  mpGame->addKillScore(0, 300, 0);  // combo 3: 50, lifted
  EXPECT_EQ(mpGame->mMatch[0].mComboPoints, 20 + 1000);
  EXPECT_EQ(mpGame->mMatch[0].mBonusCombo, 1);
  // The combo ends 10 s after the last kill: its points go to the score.
  mpGame->updateMatchSlots(10.0f);
  // Three kills of 300 make 900, and the waiting 20 + 1000 joins them now.
  EXPECT_EQ(mpGame->mMatch[0].mScore, 900 + 1020);
  EXPECT_EQ(mpGame->mMatch[0].mBestCombo, 3);
  EXPECT_EQ(mpGame->mMatch[0].mCombo, 0);
}

TEST_F(GameMatch, ScoreAttackEndsAtTheKillLimitAndScoresTheTimeLeft) {
  struct Case {
    u8 mVariant;
    s32 mLimit;
  } cases[] = {{0, 150}, {1, 400}};
  for (const Case& c : cases) {
    sys().mVariant = c.mVariant;
    sys().mMatchTimeSetting = 100.0f;
    // Comes after the time setting, because the countdown below starts from those 100 s.
    mpGame->resetMatch();
    sys().mMatchPhase = 1;
    mpGame->mSessionKills = c.mLimit - 1;
    EXPECT_FALSE(mpGame->updateMatchTimer(0.5f)) << c.mLimit;
    mpGame->mSessionKills = c.mLimit;
    // The closing call takes off its own half second before it scores: 100 - 0.5 - 0.5 leaves 99
    // s.
    EXPECT_TRUE(mpGame->updateMatchTimer(0.5f)) << c.mLimit;
    EXPECT_EQ(sys().mMatchPhase, 3);
    // 99 s left: 99,000 and a digit 1-9.
    EXPECT_GE(sys().mTimeScore, 99001) << c.mLimit;
    EXPECT_LE(sys().mTimeScore, 99009) << c.mLimit;
    EXPECT_FALSE(mpGame->updateMatchTimer(0.5f));  // ends once
  }
}

TEST_F(GameMatch, MatchTimeRunsOutWithoutKills) {
  sys().mMatchTimeSetting = 1.0f;
  mpGame->resetMatch();
  sys().mMatchPhase = 1;
  EXPECT_FALSE(mpGame->updateMatchTimer(0.6f));
  // 1.0 - 0.6 leaves 0.4 s, so the second step passes zero; with no time left, not even the random
  // digit is scored.
  EXPECT_TRUE(mpGame->updateMatchTimer(0.6f));
  EXPECT_EQ(sys().mTimeScore, 0);
}

TEST_F(GameMatch, VersusReportFromThePeerScoresAndNeverGoesBelowZero) {
  sys().mPlayMode = cGameSys::kModeVersus;
  sys().mPlayKind = 0;  // kill-scoring kind
  sys().mJoinMember = 1;
  sys().mActiveMask = 0x3;
  sys().mControlKind[0] = cGameSys::kControlLocal;
  sys().mControlKind[1] = cGameSys::kControlNetwork;
  sys().mTeamNo[0] = 0;
  sys().mTeamNo[1] = 1;
  // Less than the 1000 to be taken away, so the loss would reach -600 if the score were not held
  // at 0.
  mpGame->mMatch[1].mScore = 400;
  // Member 1 reports that slot 0 killed its slot 1: +1000 / -1000.
  const std::vector<u8> kill = {0x30, 0x0b, 0x81, 0x00, 0xe8, 0x03, 0x18, 0xfc, 0x00, 0x01, 0x01, 0x00};
  ASSERT_TRUE(mpGame->takeNetVersusReport(kill.data(), kill.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 1000);
  EXPECT_EQ(mpGame->mMatch[1].mScore, 0);
  EXPECT_EQ(mpGame->mMatch[0].mCombo, 1);  // a kill is a combo step
  // The same report about our own slot 0 is not the sender's to make.
  std::vector<u8> forged = kill;
  forged[8] = 0x01;
  forged[9] = 0x00;
  // A refused report answers false and leaves the scores as the accepted one set them.
  EXPECT_FALSE(mpGame->takeNetVersusReport(forged.data(), forged.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 1000);
  EXPECT_EQ(mpGame->mMatch[1].mScore, 0);
}

}  // namespace
