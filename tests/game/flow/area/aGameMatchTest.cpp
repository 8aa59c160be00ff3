// Versus and score-attack rules of the in-game area: combo and kill-bonus
// tables, bonus time, the score-attack kill limit and remaining-time score,
// weapon and distance points, respawn spots and score records from the peer.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/item/cItemManager.h"
#include "platform/os/Clock.h"

namespace {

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

TEST(GameMatchTables, ComboBonusByCountAndColumn) {
  struct Case {
    s32 mCombo, mColumn, mBonus;
  } cases[] = {{0, 0, 0},    {1, 0, 0},     {1, 1, 0},     {2, 0, 20},    {2, 1, 500},    {3, 1, 1000},
               {9, 0, 400},  {9, 1, 4000},  {10, 0, 500},  {19, 1, 4500}, {20, 0, 600},   {39, 1, 5500},
               {40, 0, 850}, {49, 1, 6000}, {50, 0, 1000}, {50, 1, 7000}, {999, 1, 7000}, {2, 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(aGame::getComboBonus(c.mCombo, c.mColumn), c.mBonus) << c.mCombo;
}

TEST(GameMatchTables, KillBonusWeaponAndDistancePoints) {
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
  for (const Case& c : weapons) EXPECT_EQ(aGame::getWeaponPoints(c.mKind), c.mPoints) << c.mKind;
  EXPECT_EQ(aGame::getDistancePoints(100.0f), 1000);
  EXPECT_EQ(aGame::getDistancePoints(150.0f), 1000);
  EXPECT_EQ(aGame::getDistancePoints(600.0f), 500);
  EXPECT_EQ(aGame::getDistancePoints(900.0f), 200);
  EXPECT_EQ(aGame::getDistancePoints(901.0f), 100);
}

TEST(GameMatchTables, RespawnSpotStepsPastMarkedSpotsAndAFullMaskIsEmpty) {
  u8 mask = 0x18;  // spots 3 and 4 taken
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 3), 5);
  EXPECT_EQ(mask, 0x38);
  mask = 0x7f;
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 2), 7);  // wraps past 7 taken spots
  EXPECT_EQ(mask, 0xff);
  EXPECT_EQ(aGame::chooseRespawnSpot(mask, 6), 6);
  EXPECT_EQ(mask, 0x40);
}

TEST(GameMatchTables, RemainingTimeScoreIsCutToHundredsPlusTheRandomDigit) {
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
    mpGame->resetMatch();
    sys().mMatchPhase = 1;
    mpGame->mSessionKills = c.mLimit - 1;
    EXPECT_FALSE(mpGame->updateMatchTimer(0.5f)) << c.mLimit;
    mpGame->mSessionKills = c.mLimit;
    EXPECT_TRUE(mpGame->updateMatchTimer(0.5f)) << c.mLimit;
    EXPECT_EQ(sys().mMatchPhase, 3);
    // 99 s left: 99,000 and a digit 1-9.
    EXPECT_GE(sys().mTimeScore, 99001) << c.mLimit;
    EXPECT_LE(sys().mTimeScore, 99009) << c.mLimit;
    EXPECT_FALSE(mpGame->updateMatchTimer(0.5f));  // ends once
  }
}

TEST_F(GameMatch, KillCreditPaysEachTeamOncePerCounting) {
  sys().mActiveMask = 0x3;
  sys().mMatchTimeSetting = 100.0f;
  mpGame->resetMatch();
  sys().mMatchPhase = 1;
  // Score attack: both slots are team 0. Kind 38 pays 15,000 in column 1.
  mpGame->creditMatchKill(0, 38, 0, false);
  mpGame->creditMatchKill(1, 38, 3, true);  // the same counting, from the peer
  EXPECT_EQ(mpGame->mMatch[0].mScore, 15000);
  EXPECT_EQ(mpGame->mMatch[0].mKills, 1);
  EXPECT_FLOAT_EQ(sys().mMatchTime, 105.0f);  // weapon slot 0: five seconds
  mpGame->creditMatchKill(1, 7, 2, false);    // a new counting; any kind pays 300
  EXPECT_EQ(mpGame->mMatch[0].mScore, 15300);
  EXPECT_FLOAT_EQ(sys().mMatchTime, 105.0f);
  // Survivor versus scores no kills.
  sys().mPlayMode = cGameSys::kModeVersus;
  sys().mPlayKind = 1;
  mpGame->creditMatchKill(0, 38, 0, false);
  EXPECT_EQ(mpGame->mMatch[0].mScore, 15300);
}

TEST_F(GameMatch, MatchTimeRunsOutWithoutKills) {
  sys().mMatchTimeSetting = 1.0f;
  mpGame->resetMatch();
  sys().mMatchPhase = 1;
  EXPECT_FALSE(mpGame->updateMatchTimer(0.6f));
  EXPECT_TRUE(mpGame->updateMatchTimer(0.6f));
  EXPECT_EQ(sys().mTimeScore, 0);
}

// A score record from member 1 (the host request): points, slot, kill
// kind, victim slot.
std::vector<u8> scoreBytes(s32 points, s8 slot, u8 kind, u8 victim) {
  const u32 p = u32(points);
  return {0x90, 0x01, 0x00, 0x0b, u8(p), u8(p >> 8), u8(p >> 16), u8(p >> 24), u8(slot), kind, victim, 0x00};
}

TEST_F(GameMatch, ScoreRecordsFromThePeerScoreAndNeverGoBelowZero) {
  sys().mPlayMode = cGameSys::kModeVersus;
  sys().mPlayKind = 0;  // kill-scoring kind
  sys().mJoinMember = 1;
  sys().mActiveMask = 0x3;
  sys().mControlKind[0] = cGameSys::kControlLocal;
  sys().mControlKind[1] = cGameSys::kControlNetwork;
  sys().mTeamNo[0] = 0;
  sys().mTeamNo[1] = 1;
  mpGame->mMatch[1].mScore = 400;
  // Slot 1 is member 1's.
  cNetRecord::setSlotMemberQuery([](s32 slot) -> u8 { return slot == 1 ? 1 : 255; });
  // Member 1 reports that slot 0 killed its slot 1: the gain of slot 0
  // (+1,000), then the loss of slot 1 (-1,000).
  const std::vector<u8> gain = {0x90, 0x01, 0x00, 0x0b, 0xe8, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00};
  const std::vector<u8> loss = {0x90, 0x01, 0x00, 0x0b, 0x18, 0xfc, 0xff, 0xff, 0x01, 0x01, 0x01, 0x00};
  // Only while the match stage plays.
  EXPECT_FALSE(mpGame->takeNetScoreRecord(gain.data(), gain.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 0);
  mpGame->mInit = true;
  mpGame->setState(aGame::kStatePlay);
  ASSERT_TRUE(mpGame->takeNetScoreRecord(gain.data(), gain.size()));
  ASSERT_TRUE(mpGame->takeNetScoreRecord(loss.data(), loss.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 1000);
  EXPECT_EQ(mpGame->mMatch[1].mScore, 0);
  EXPECT_EQ(mpGame->mMatch[0].mCombo, 1);  // a kill is a combo step of the gaining team
  EXPECT_EQ(mpGame->mMatch[1].mCombo, 0);  // and of nobody else
  // The same records about our own slot 0 are not the sender's to make.
  for (std::vector<u8> forged : {gain, loss}) {
    forged[10] = 0x00;
    EXPECT_FALSE(mpGame->takeNetScoreRecord(forged.data(), forged.size()));
  }
  EXPECT_EQ(mpGame->mMatch[0].mScore, 1000);
  EXPECT_EQ(mpGame->mMatch[1].mScore, 0);
  // While a slot's team has bonus time its positive points are doubled; a
  // victim's points (negative) never are.
  mpGame->mMatch[0].mBonusTime = 1;
  mpGame->mMatch[1].mBonusTime = 1;
  mpGame->mMatch[1].mScore = 5000;
  ASSERT_TRUE(mpGame->takeNetScoreRecord(gain.data(), gain.size()));
  ASSERT_TRUE(mpGame->takeNetScoreRecord(loss.data(), loss.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 3000);
  EXPECT_EQ(mpGame->mMatch[1].mScore, 4000);
  // The edges of the doubling (hits on slot 1; both teams in bonus time):
  // it stops at the largest score a record moves, and no slot, no points or
  // lost points are never doubled.
  const struct {
    const char* mName;
    s32 mPoints;
    s8 mSlot;
    s32 mTeam0, mTeam1;  // the scores after, from 1000 and 5000
  } edges[] = {
      {"4,999,999 doubles", 4999999, 0, 1000 + 9999998, 5000},
      {"5,000,000 stops at the largest", 5000000, 0, 1000 + 9999999, 5000},
      {"the largest stays", 9999999, 0, 1000 + 9999999, 5000},
      {"no points", 0, 0, 1000, 5000},
      {"lost points of the gaining slot", -300, 0, 700, 5000},
      {"the victim's loss", -100, 1, 1000, 4900},
      {"no slot", 500, -1, 1000, 5000},
  };
  for (const auto& e : edges) {
    SCOPED_TRACE(e.mName);
    const std::vector<u8> hit = scoreBytes(e.mPoints, e.mSlot, 0, 1);
    mpGame->mMatch[0].mScore = 1000;
    mpGame->mMatch[1].mScore = 5000;
    ASSERT_TRUE(mpGame->takeNetScoreRecord(hit.data(), hit.size()));
    EXPECT_EQ(mpGame->mMatch[0].mScore, e.mTeam0);
    EXPECT_EQ(mpGame->mMatch[1].mScore, e.mTeam1);
  }
  // Many of the largest records stop at the largest s32 score.
  mpGame->mMatch[0].mBonusTime = 0;
  const std::vector<u8> largest = scoreBytes(9999999, 0, 0, 1);
  for (s32 n = 0; n < 300; ++n) ASSERT_TRUE(mpGame->takeNetScoreRecord(largest.data(), largest.size()));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 0x7fffffff);
  cNetRecord::setSlotMemberQuery(nullptr);
}

TEST_F(GameMatch, ScoreRecordsAreNeverAppliedInTheStory) {
  sys().mPlayMode = cGameSys::kModeStory;
  mpGame->mInit = true;
  mpGame->setState(aGame::kStatePlay);
  cNetRecordGameScore record;
  record.mPoints = 1000, record.mSlot = 0, record.mVictim = 1, record.mKillKind = cNetRecordGameScore::kKindKill;
  EXPECT_FALSE(mpGame->applyScoreRecord(record));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 0);
  sys().mPlayMode = cGameSys::kModeVersus;
  EXPECT_TRUE(mpGame->applyScoreRecord(record));
  EXPECT_EQ(mpGame->mMatch[0].mScore, 1000);
}

TEST(GameMatchTables, HitPointsByAttackerKindThenTheHalfAndFullMarks) {
  // Kind id words: a player, weapon 269 (3,000), weapon 260 (by distance),
  // object 24 variants, object 2246, an enemy.
  constexpr u32 kPlayer = 0x01007300, kRifle = 0x07010d00, kBow = 0x07010400, kEnemy = 0x03001000;
  struct Case {
    const char* mName;
    u32 mKindId;
    u32 mAttr1, mAttr2;
    u8 mMark;
    f32 mDistance;
    s32 mAction;
    s32 mPoints;
  } cases[] = {
      {"melee, marked", kPlayer, 0, 0, 1, 0.0f, 0, 1000},
      {"melee, unmarked: x3/2", kPlayer, 0, 0, 0, 0.0f, 0, 1500},
      {"heavy melee action", kPlayer, 0, 0, 1, 0.0f, 66, 1500},
      {"light melee flag", kPlayer, 0x100000, 0, 1, 0.0f, 52, 100},
      {"half mark wins over the full one", kPlayer, 0, 1, 0, 0.0f, 0, 500},
      {"weapon by table", kRifle, 0, 0, 1, 2000.0f, 0, 3000},
      {"weapon by distance, close", kBow, 0, 0, 1, 150.0f, 0, 1000},
      {"weapon by distance, far", kBow, 0, 0, 1, 900.5f, 0, 100},
      {"object 24 variant 5", 0x06001805, 0, 0, 1, 0.0f, 0, 500},
      {"object 24 variant 7", 0x06001807, 0, 0, 1, 0.0f, 0, 1000},
      {"object 24 variant 11", 0x0600180b, 0, 0, 1, 0.0f, 0, 2000},
      {"object 24 variant 12", 0x0600180c, 0, 0, 1, 0.0f, 0, 0},
      {"object 2246", 0x0608c600, 0, 0, 0, 0.0f, 0, 4500},
      {"an enemy scores nothing", kEnemy, 0, 0, 0, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    DmgInfo hit;
    hit.mAttackerKindId = c.mKindId;
    hit.Attribute1 = c.mAttr1;
    hit.Attribute2 = c.mAttr2;
    hit.mDamageByte = c.mMark;
    EXPECT_EQ(aGame::getVersusHitPoints(hit, c.mDistance, c.mAction), c.mPoints) << c.mName;
  }
}

TEST(GameMatchTables, RespawnWeaponIsAnotherRespawnItemFromTheRing) {
  cItemManager items;
  const u32 ids[] = {258, 300, 269, 272};  // 300 is no respawn item
  for (u32 n = 0; n < 4; ++n) {
    items.mItem[n].Id = ids[n];
    items.mItem[n].SlotNo = n;
    items.mItem[n].Alive = true;
  }
  items.mItem[4] = items.mItem[0];
  items.mItem[4].Id = 261;
  items.mItem[4].SlotNo = 10;  // the special hand slot is not in the ring
  // Candidates in ring order: 258 (slot 0), 269 (slot 2), 272 (slot 3).
  EXPECT_EQ(aGame::chooseRespawnItem(items, 0xffff, 0.0f), 0);
  EXPECT_EQ(aGame::chooseRespawnItem(items, 0xffff, 0.5f), 2);
  EXPECT_EQ(aGame::chooseRespawnItem(items, 0xffff, 0.99f), 3);
  // The weapon given last time is left out.
  EXPECT_EQ(aGame::chooseRespawnItem(items, 258, 0.0f), 2);
  // Nothing to give: no item.
  cItemManager empty;
  EXPECT_EQ(aGame::chooseRespawnItem(empty, 0xffff, 0.3f), -1);
  EXPECT_EQ(aGame::chooseRespawnItem(items, 0xffff, 1.0f), 3);  // never past the last
  struct Refill {
    u32 mKind;
    bool mbKill, mbSurvivor;
  } refills[] = {
      {258, true, true}, {287, true, true}, {260, false, true}, {268, false, true}, {269, false, false}};
  for (const Refill& r : refills) {
    EXPECT_EQ(aGame::isRefilled(r.mKind, false), r.mbKill) << r.mKind;
    EXPECT_EQ(aGame::isRefilled(r.mKind, true), r.mbSurvivor) << r.mKind;
  }
}

TEST(GameMatchTables, PlacesShareTiesAndSkipInactiveSlots) {
  struct Case {
    s32 mScore[4];
    u32 mActive;
    s32 mPlace[4];
  } cases[] = {
      {{500, 900, 500, 100}, 0xf, {1, 0, 1, 3}},
      {{0, 0, 0, 0}, 0xf, {0, 0, 0, 0}},
      {{100, 9999, 300, 200}, 0xd, {2, 0, 0, 1}},  // slot 1 is out of the match
  };
  for (const Case& c : cases) {
    s32 place[4] = {-1, -1, -1, -1};
    aGame::placeByScore(c.mScore, c.mActive, place);
    for (s32 n = 0; n < 4; ++n) EXPECT_EQ(place[n], c.mPlace[n]) << n;
  }
}

TEST(GameMatchTables, MatchMessagesByKindPlaceAndChance) {
  cGameSys game;
  struct Intro {
    s32 mMode, mKind;
    s32 mIds[3];
  } intros[] = {{cGameSys::kModeVersus, 0, {40, 41, 42}}, {cGameSys::kModeVersus, 1, {44, 45, 46}},
                {cGameSys::kModeVersus, 2, {40, 43, 42}}, {cGameSys::kModeVersus, 3, {44, 47, 46}},
                {cGameSys::kModeSkirm, 0, {40, 41, 42}},  {cGameSys::kModeSkirm, 1, {40, 43, 42}}};
  for (const Intro& c : intros) {
    game.mPlayMode = c.mMode;
    game.mPlayKind = c.mKind;
    const s32 set = aGame::getIntroMessageSet(game);
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(aGame::getIntroMessage(set, i), c.mIds[i]) << c.mMode << c.mKind;
  }
  EXPECT_EQ(aGame::getIntroMessage(0, 3), -1);
  struct Hurry {
    s32 mMode, mKind;
    s32 mLow, mHigh;
  } hurries[] = {{cGameSys::kModeVersus, 0, 54, 54},
                 {cGameSys::kModeVersus, 2, 54, 54},
                 {cGameSys::kModeVersus, 1, 52, 53},
                 {cGameSys::kModeSkirm, 0, 52, 53},
                 {cGameSys::kModeSkirm, 2, 54, 54}};
  for (const Hurry& c : hurries) {
    game.mPlayMode = c.mMode;
    game.mPlayKind = c.mKind;
    EXPECT_EQ(aGame::getHurryMessage(game, 0.0f), c.mLow) << c.mMode << c.mKind;
    EXPECT_EQ(aGame::getHurryMessage(game, 0.999f), c.mHigh) << c.mMode << c.mKind;
  }
  struct Result {
    s32 mGroup, mLow, mHigh;
  } results[] = {{0, 65, 67}, {1, 68, 69}, {2, 70, 72}, {3, 73, 75}, {4, 76, 77}, {5, 76, 77}, {-1, 65, 67}};
  for (const Result& c : results) {
    EXPECT_EQ(aGame::getResultMessage(c.mGroup, 0.0f), c.mLow) << c.mGroup;
    EXPECT_EQ(aGame::getResultMessage(c.mGroup, 0.9999f), c.mHigh) << c.mGroup;
  }
}

}  // namespace
