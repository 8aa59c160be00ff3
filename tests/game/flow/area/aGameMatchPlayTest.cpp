// Versus and score attack in play: hit and kill reports (on the host and
// written for it on a guest), respawn, survivor levels, results and records,
// the time warning, and the match states 6 (intro) and 8 (end).
#include <algorithm>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdChapSt00.h"
#include "game/view/screen/uFade.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/interface/screen/uIdSkirmEd00.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tests/game/net/RecordingSessionManager.h"

// Stands for a gun in a player's hand: the hit's attacker, parented to the player.
class tuMatchGun : public uCoord {
  ZE_DTI_DECLARE(tuMatchGun)
public:
  tuMatchGun() = default;
};
ZE_DTI_DEFINE(tuMatchGun, uCoord, 0, 0)

namespace {

using gametest::GameWorld;

constexpr u32 kRifle = 0x07010d00;  // weapon kind 269: 3,000 points a hit
constexpr u32 kPlayerKind = 0x01007300;

class GameMatchPlay : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    online::set(&mOnline);
    mOnline.signIn(0, "first");
    game().mPlayMode = cGameSys::kModeVersus;
    game().mPlayKind = 1;  // survivor
    game().mActiveMask = 0x3;
    game().mMemberIndex = game().mHostIndex = 0;
    game().mOnlineSession = 0;
    for (s32 n = 0; n < 2; ++n) {
      game().setControlKind(n, n == 0 ? cGameSys::kControlLocal : cGameSys::kControlComputer);
      game().mPresence[n] = 1;
      game().mVersusState[n] = 2;
    }
    game().setUserIndex(0, 0);
    game().mLocalSlot = 0;
    game().mMatchTimeSetting = 120.0f;
    area().resetMatch();
    game().mMatchPhase = 1;
    // The match stage plays: score records apply only then.
    area().mInit = true;
    area().setState(aGame::kStatePlay);
  }
  void TearDown() override {
    GameWorld::TearDown();
    online::set(nullptr);
  }
  uPlayer* addPlayer(s32 slot) {
    uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    if (player) {
      player->mLife = 100;
      player->mLifeMax = 100;
    }
    return player;
  }
  // A hit by a gun that the slot's player holds.
  DmgInfo gunHit(uPlayer* holder) {
    tuMatchGun* gun = new tuMatchGun;
    sUnit::get()->addUnit(7, gun);
    gun->setParentUnit(holder);
    DmgInfo hit;
    hit.setAttacker(gun);
    hit.mAttackerKindId = kRifle;
    hit.mDamageByte = 1;  // marked: no x3/2
    return hit;
  }
  aGame::MatchSlot& match(s32 n) { return area().mMatch[n]; }

  gametest::ModelRoot mRoot;
  online::ScriptedOnline mOnline;
};

TEST_F(GameMatchPlay, HitReportCreditsThePlayerBehindTheWeaponOutsideItsTeam) {
  uPlayer* attacker = addPlayer(0);
  uPlayer* victim = addPlayer(1);
  ASSERT_TRUE(attacker && victim);
  const DmgInfo hit = gunHit(attacker);
  EXPECT_EQ(cHit::getAttackerRoot(&hit), attacker);
  EXPECT_EQ(cHit::getAttackerRoot(nullptr), nullptr);
  const DmgInfo nobody;
  EXPECT_EQ(cHit::getAttackerRoot(&nobody), nullptr);
  area().reportVersusHit(victim, nullptr);
  area().reportVersusHit(victim, &hit);
  EXPECT_EQ(match(0).mScore, 3000);
  EXPECT_EQ(match(0).mDamageDealt, 3000);
  EXPECT_EQ(match(0).mHitFlag, 1) << "the attacker's hit notice";
  EXPECT_EQ(match(0).mHitValue, 3000);
  EXPECT_EQ(match(1).mHitFlag, 0);
  {
    // The match HUD takes the notice: it reads and clears it.
    uIdSkirm00 hud;
    uIdSkirm00::Feed feed;
    uIdSkirm00::readGameFeed(hud, feed);
    EXPECT_EQ(feed.mHit, 1);
    EXPECT_EQ(feed.mHitValue, 3000);
    EXPECT_EQ(match(0).mHitFlag, 0);
  }
  EXPECT_EQ(match(1).mScore, 0);  // -50, never below 0
  EXPECT_EQ(area().getDamageSourceOf(1), 100);

  struct Case {
    const char* mName;
    s32 mKind, mVictimTeam, mVictimControl;
    s32 mGain;
  } cases[] = {
      {"team survivor, other team", 3, 1, cGameSys::kControlComputer, 3000},
      // No points for the hit; the shared team score takes the victim's -50.
      {"team survivor, same team", 3, 0, cGameSys::kControlComputer, -50},
      {"kill-scoring kind: hits are not reported", 0, 1, cGameSys::kControlComputer, 0},
      {"the peer reports its own players", 1, 1, cGameSys::kControlNetwork, 0},
  };
  for (const Case& c : cases) {
    game().mPlayKind = c.mKind;
    game().setTeamNo(0, 0);
    game().setTeamNo(1, c.mVictimTeam);
    victim->mControlKind = c.mVictimControl;
    const s32 before = match(0).mScore;
    area().reportVersusHit(victim, &hit);
    EXPECT_EQ(match(0).mScore - before, c.mGain) << c.mName;
  }
  // A gun whose holder is gone credits nobody: the victim still loses 50.
  game().mPlayKind = 1;
  victim->mControlKind = cGameSys::kControlComputer;
  match(1).mScore = 100;
  const DmgInfo loose = gunHit(nullptr);
  const s32 before = match(0).mScore;
  area().reportVersusHit(victim, &loose);
  EXPECT_EQ(match(0).mScore, before);
  EXPECT_EQ(match(1).mScore, 50);
  // A killed attacker is no attacker.
  cUnit* gun = hit.mpAttacker.get();
  ASSERT_NE(gun, nullptr);
  gun->kill();
  EXPECT_EQ(cHit::getAttackerRoot(&hit), nullptr);
}

TEST_F(GameMatchPlay, KillReportFallsBackOnTheLastPlayerWhoHit) {
  uPlayer* attacker = addPlayer(0);
  uPlayer* victim = addPlayer(1);
  ASSERT_TRUE(attacker && victim);
  match(1).mScore = 1500;
  const DmgInfo hit = gunHit(attacker);
  area().reportVersusHit(victim, &hit);
  // The kill itself came from nowhere (a fall): the last hit's player earns it.
  area().reportVersusKill(victim, nullptr);
  EXPECT_EQ(match(0).mScore, 3000 + 3000);
  EXPECT_EQ(match(1).mScore, 1500 - 50 - 1000);

  // Kill-scoring kind: a melee kill is a combo step and five more seconds.
  game().mPlayKind = 0;
  area().resetMatch();
  game().mMatchPhase = 1;
  const f32 time = game().mMatchTime;
  DmgInfo melee;
  melee.setAttacker(attacker);
  melee.mAttackerKindId = kPlayerKind;
  area().reportVersusKill(victim, &melee);
  EXPECT_EQ(match(0).mScore, 1000);
  EXPECT_EQ(match(0).mCombo, 1);
  EXPECT_FLOAT_EQ(game().mMatchTime, time + 5.0f);
  // A player's own fall credits nobody.
  melee.setAttacker(victim);
  area().reportVersusKill(victim, &melee);
  EXPECT_EQ(match(1).mScore, 0);
  EXPECT_EQ(match(1).mCombo, 0);
  EXPECT_EQ(match(0).mScore, 1000);
}

TEST_F(GameMatchPlay, GuestSendsItsReportToTheHost) {
  uPlayer* attacker = addPlayer(0);
  uPlayer* victim = addPlayer(1);
  ASSERT_TRUE(attacker && victim);
  sNoxNetwork* network = sNoxNetwork::get();
  const DmgInfo hit = gunHit(attacker);
  // Not yet in a session as a guest: this machine is its own host.
  ASSERT_TRUE(network->openSession(1, 0, &nettest::sentLog()));  // member 1, the host is member 0
  area().reportVersusHit(victim, &hit);
  EXPECT_EQ(match(0).mScore, 0);  // only the host scores
  // Two score records, each a header word (member 1, channel 3, type 11)
  // and s32 points, slot, kill kind, victim slot, padding: 3,000 to slot 0
  // for a hit on slot 1, then slot 1's -50.
  const u8 expected[2][12] = {{0x90, 0x01, 0x00, 0x0b, 0xb8, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00},
                              {0x90, 0x01, 0x00, 0x0b, 0xce, 0xff, 0xff, 0xff, 0x01, 0x00, 0x01, 0x00}};
  ASSERT_EQ(nettest::sentLog().num(), 2u);
  for (u32 r = 0; r < 2; ++r) {
    const nettest::SentRecord& sent = *nettest::sentLog().get(r);
    ASSERT_EQ(sent.mSize, 12u);
    for (s32 i = 0; i < 12; ++i) EXPECT_EQ(sent.mBytes[i], expected[r][i]) << r << ' ' << i;
  }
}

TEST_F(GameMatchPlay, FallenPlayerRespawnsAfterFourSecondsWithARefill) {
  addPlayer(0);
  uPlayer* fallen = addPlayer(1);
  ASSERT_NE(fallen, nullptr);
  cItem* items = fallen->mItemManager.mItem;
  // 258 refills in every kind, 261 only in the survivor kinds; 300 never.
  const u32 ids[] = {258, 261, 300};
  for (u32 n = 0; n < 3; ++n) {
    items[n].Id = ids[n];
    items[n].SlotNo = n;
    items[n].Alive = true;
    items[n].Num = 1;
    items[n].Max = 30;
  }
  const u32 seed[4] = {11u, 22u, 33u, 44u};
  ZeRandom::setState(seed);
  fallen->mLife = 0;
  area().updateMatchSlots(1.0f);  // the timer starts
  for (s32 i = 0; i < 3; ++i) area().updateMatchSlots(1.0f);
  EXPECT_TRUE(fallen->isDead()) << "still waiting after 3 s";
  area().updateMatchSlots(1.0f);
  EXPECT_EQ(fallen->mLife, 100);
  EXPECT_EQ(items[0].Num, 30);
  EXPECT_EQ(items[1].Num, 30);
  EXPECT_EQ(items[2].Num, 1);
  const aGame::RespawnSlot& respawn = area().mRespawn[1];
  ASSERT_GE(respawn.mSpot, 0);
  ASSERT_LT(respawn.mSpot, 8);
  EXPECT_EQ(area().mSpotMask, 1u << respawn.mSpot);
  EXPECT_TRUE(respawn.mItemSlot == 0 || respawn.mItemSlot == 1) << respawn.mItemSlot;
  EXPECT_EQ(respawn.mWeaponKind, ids[respawn.mItemSlot]);
  EXPECT_EQ(area().getDamageSourceOf(1), -1);

  // A slot that has left the match stays down and loses its figures.
  match(1).mScore = 700;
  match(1).mKills = 3;
  game().mVersusState[1] = 3;
  area().updateMatchSlots(1.0f);
  EXPECT_TRUE(fallen->isDead());
  EXPECT_EQ(match(1).mScore, 0);
  EXPECT_EQ(match(1).mKills, 0);
  for (s32 i = 0; i < 10; ++i) area().updateMatchSlots(1.0f);
  EXPECT_TRUE(fallen->isDead()) << "no respawn out of the match";
}

TEST_F(GameMatchPlay, SurvivorLeaderPlaysAtLevelTen) {
  ASSERT_TRUE(addPlayer(0) && addPlayer(1));
  game().mActiveMask = 0x7;
  game().setControlKind(2, cGameSys::kControlComputer);
  area().initRankPoints();
  struct Case {
    const char* mName;
    s32 mKind;
    s32 mScore[3];
    s32 mLevel[3];
  } cases[] = {
      {"nobody has scored", 1, {0, 0, 0}, {6, 6, 6}},
      {"one leader", 1, {200, 500, 100}, {6, 10, 6}},
      {"a shared lead", 1, {500, 500, 100}, {10, 10, 6}},
      {"team 0 leads", 3, {800, 100, 0}, {10, 6, 10}},  // slots 0 and 2 on team 0
      {"teams tied", 3, {300, 300, 0}, {6, 6, 6}},
  };
  game().setTeamNo(0, 0);
  game().setTeamNo(1, 1);
  game().setTeamNo(2, 0);
  for (const Case& c : cases) {
    game().mPlayKind = c.mKind;
    for (s32 n = 0; n < 3; ++n) match(n).mScore = c.mScore[n];
    area().updateSurvivorLevels();
    for (s32 n = 0; n < 3; ++n) EXPECT_EQ(area().getPlayerLevel(n), c.mLevel[n]) << c.mName << " slot " << n;
  }
}

TEST_F(GameMatchPlay, VersusResultsPayByPlaceAndKeepTheUsersRecord) {
  game().mPlayKind = 0;
  game().mActiveMask = 0x7;
  game().mLocalSlot = 2;
  game().mSide[2] = 4;    // the character chosen
  game().mCharaNo[2] = 1;  // the match entry's costume bit
  game().mStageChoice = 3;
  match(0).mScore = 900;
  match(1).mScore = 500;
  match(2).mScore = 900;
  cSystemInfo& user = info().getLiveSystemInfo();
  user.mLive.mVersus[0][3][7] = {1, 5000, 0, 1, 0};  // a better record with another character
  const u32 balance = user.mLive.mBalance[1];
  area().storeMatchResults();
  area().storeMatchResults();  // stored once
  EXPECT_EQ(area().mResult[0].mPlace, 0);
  EXPECT_EQ(area().mResult[1].mPlace, 2);
  EXPECT_EQ(area().mResult[2].mPlace, 0);
  EXPECT_EQ(area().mResult[2].mPoints, 2000);  // three players, first place
  EXPECT_EQ(area().mResult[1].mPoints, 500);
  EXPECT_EQ(user.mLive.mBalance[1], balance + 2000);
  const cSystemInfo::VersusRecord& record = user.mLive.mVersus[0][3][4];
  EXPECT_EQ(record.mUsed, 1);
  EXPECT_EQ(record.mBest, 900u);
  EXPECT_EQ(record.mTotal, 20u);
  EXPECT_EQ(record.mGames, 1u);
  EXPECT_EQ(record.mFirst, 1);
  EXPECT_EQ(game().mMatchCharaNo[2], 7);

  // A stage outside the record table still pays, and keeps no record.
  game().mStageChoice = 8;
  area().mResultsStored = 0;
  area().storeMatchResults();
  EXPECT_EQ(user.mLive.mBalance[1], balance + 4000);
  EXPECT_EQ(record.mGames, 1u);
}

TEST_F(GameMatchPlay, ScoreAttackGradesTheTotalAndKeepsTheBest) {
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  game().mStageChoice = 1;
  // The characters chosen; the character numbers hold costume bits.
  game().mSide[0] = 2;
  game().mSide[1] = 5;
  game().mCharaNo[0] = 1;
  game().mCharaNo[1] = 0;
  struct Case {
    const char* mName;
    u8 mVariant;
    s32 mKind, mScore, mTimeScore;
    s32 mCategory, mGrade, mPoints;
    u32 mKept;
    u8 mPartner;
  } cases[] = {
      {"normal, grade 1", 0, 0, 50000, 12003, 0, 1, 3000, 62003, 0},
      {"normal, lower total keeps the record", 0, 0, 10000, 0, 0, 4, 600, 62003, 0},
      {"other kind: category 1 with the partner", 0, 1, 150000, 0, 1, 0, 5000, 150000, 5},
      {"variant: category 2", 1, 0, 1000, 0, 2, 5, 200, 1000, 5},
  };
  cSystemInfo& user = info().getSystemInfoOf(0);
  for (const Case& c : cases) {
    game().mVariant = c.mVariant;
    game().mPlayKind = c.mKind;
    area().mResultsStored = 0;
    match(0).mScore = c.mScore;
    match(0).mKills = 40;
    match(0).mBestCombo = 12;
    game().mTimeScore = c.mTimeScore;
    const u32 balance = user.mLive.mBalance[1];
    area().storeMatchResults();
    EXPECT_EQ(area().mResult[0].mGrade, c.mGrade) << c.mName;
    EXPECT_EQ(user.mLive.mBalance[1], balance + u32(c.mPoints)) << c.mName;
    const cSystemInfo::SkirmRecord& record = user.mLive.mSkirm[c.mCategory][1][2];
    EXPECT_EQ(record.mScore, c.mKept) << c.mName;
    EXPECT_EQ(record.mWord[0], 40u) << c.mName;
    EXPECT_EQ(record.mByte[0], 2) << c.mName;
    EXPECT_EQ(record.mByte[1], c.mPartner) << c.mName;
  }
}

TEST_F(GameMatchPlay, TimeWarningOpensRearmsAndEndsWithTheMatch) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  const u32 seed[4] = {5u, 6u, 7u, 8u};
  ZeRandom::setState(seed);
  struct Step {
    f32 mTime;
    bool mbForced;
    s32 mHurry;
    s32 mSound;  // -1: none this step
  } steps[] = {
      {31.0f, false, aGame::kHurryOff, -1},  {30.0f, false, aGame::kHurryOn, 108},
      {25.0f, false, aGame::kHurryOn, -1},   {45.0f, false, aGame::kHurryOff, 112},
      {29.0f, false, aGame::kHurryOn, 108},  {29.0f, true, aGame::kHurryOver, 112},
      {10.0f, false, aGame::kHurryOver, -1},
  };
  for (const Step& s : steps) {
    game().mMatchTime = s.mTime;
    const u32 sounds = sound->mSystemSeNum;
    area().updateHurry(s.mbForced);
    EXPECT_EQ(area().mHurry, s.mHurry) << s.mTime;
    EXPECT_EQ(sound->mSystemSeNum - sounds, s.mSound < 0 ? 0u : 1u) << s.mTime;
    if (s.mSound >= 0) {
      EXPECT_EQ(sound->mLastSystemSe, s.mSound) << s.mTime;
    }
  }
  // Survivor versus: the warning is message 52 or 53, opened twice.
  ASSERT_EQ(area().mMatchMessages.size(), 2u);
  for (s32 id : area().mMatchMessages) EXPECT_TRUE(id == 52 || id == 53) << id;

  // A time bonus that lifts a short clock to a minute or more says so.
  game().mMatchTime = 20.0f;
  area().applyMatchTime(40.0f);
  ASSERT_EQ(area().mMatchMessages.size(), 3u);
  EXPECT_GE(area().mMatchMessages.back(), 61);
  EXPECT_LE(area().mMatchMessages.back(), 64);
  area().applyMatchTime(40.0f);  // from 60 s: no message
  EXPECT_EQ(area().mMatchMessages.size(), 3u);
}

TEST_F(GameMatchPlay, OnlineMatchEndWaitsForEverySlotStillInTheMatch) {
  game().mOnlineSession = 1;
  game().mActiveMask = 0x7;
  game().mVersusState[2] = 3;  // slot 2 has left: not waited for
  game().mMatchTimeSetting = 0.5f;
  area().resetMatch();
  game().mMatchPhase = 1;
  EXPECT_TRUE(area().updateMatchTimer(1.0f));
  EXPECT_EQ(area().mEndPhase, 1);
  EXPECT_EQ(game().mMatchPhase, 1) << "phase 3 comes from the co-op layer";
  area().takeMatchEndAck(0);
  EXPECT_FALSE(area().isMatchEndAcknowledged());
  area().takeMatchEndAck(9);  // no such slot
  area().takeMatchEndAck(1);
  EXPECT_TRUE(area().isMatchEndAcknowledged());
}

TEST_F(GameMatchPlay, StartResetsTheMatchFromItsSettingsOutsideStory) {
  struct Case {
    s32 mMode;
    bool mbReset;
  } cases[] = {{cGameSys::kModeSkirm, true}, {cGameSys::kModeVersus, true}, {cGameSys::kModeStory, false}};
  for (const Case& c : cases) {
    game().mPlayMode = c.mMode;
    game().mMatchTimeSetting = 90.0f;
    game().mMatchTime = 3.0f;
    game().mMatchPhase = 1;
    match(0).mScore = 700;
    area().mRespawn[0].mSpot = 5;
    area().start();
    EXPECT_EQ(game().mMatchPhase == 0, c.mbReset) << c.mMode;
    EXPECT_EQ(game().mMatchTime == 90.0f, c.mbReset) << c.mMode;
    EXPECT_EQ(match(0).mScore == 0, c.mbReset) << c.mMode;
    EXPECT_EQ(area().mRespawn[0].mSpot == -1, c.mbReset) << c.mMode;
  }
}

// ---- States 6 and 8

class GameMatchStates : public GameMatchPlay {
protected:
  void SetUp() override {
    GameMatchPlay::SetUp();
    mIntro = aGame::getStateHandler(aGame::kStateMatchIntro);
    mEnd = aGame::getStateHandler(aGame::kStateMatchEnd);
    aGame::setStateHandler(aGame::kStateMatchIntro, &aGame::updateMatchIntro);
    aGame::setStateHandler(aGame::kStateMatchEnd, &aGame::updateMatchEnd);
    main().mDeltaTime = 1.0f;  // one frame at 30 a second
  }
  void TearDown() override {
    aGame::setStateHandler(aGame::kStateMatchIntro, mIntro);
    aGame::setStateHandler(aGame::kStateMatchEnd, mEnd);
    GameMatchPlay::TearDown();
  }
  void run(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      area().update();
      frame();
    }
  }
  s32 runWhile(u8 state, s32 limit = 600) {
    s32 n = 0;
    for (; area().getState() == state && n < limit; ++n) run();
    return n;
  }
  aGame::StateHandler mIntro = nullptr;
  aGame::StateHandler mEnd = nullptr;
};

TEST_F(GameMatchStates, IntroShowsItsMessagesInTurnThenPlaysWithTheHud) {
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  area().setState(aGame::kStateMatchIntro);
  run(2);
  ASSERT_EQ(mPort.mWaitPoints.size(), 1u);
  EXPECT_EQ(mPort.mWaitPoints[0], 10);
  EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 119);
  // The messages come one after another, each 0.1 s (3 frames) after the last.
  std::vector<s32> frames;
  for (s32 i = 0; i < 20 && area().mMatchMessages.size() < 3; ++i) {
    const size_t before = area().mMatchMessages.size();
    run();
    if (area().mMatchMessages.size() != before) frames.push_back(i);
  }
  ASSERT_EQ(area().mMatchMessages, (std::vector<s32>{40, 41, 42}));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1] - frames[0], 3);
  EXPECT_EQ(frames[2] - frames[1], 3);
  EXPECT_LT(runWhile(aGame::kStateMatchIntro), 600);
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  EXPECT_EQ(mPort.mWaitPoints.back(), 11);
  // The stage start held the screen black; the match plays revealed.
  const uFade* fade = sTransition::get() ? sTransition::get()->getFade() : nullptr;
  EXPECT_TRUE(fade == nullptr || fade->getGoal() == 0) << "the fade goes to " << fade->getGoal();
  EXPECT_NE(area().getScreen(aGame::kScreenSkirm), nullptr);
  EXPECT_EQ(main().mStopFlag[sNoxMain::kStopSys] & 0x40080000u, 0u);
}

TEST_F(GameMatchStates, EveryoneReadySkipsTheRestOfTheIntro) {
  // Every slot has a view, so the titles run (a title whose player has no
  // view ends by itself).
  tcameraviews::keyViewsInOrder(*sNoxCamera::get());
  for (s32 n = 0; n < 4; ++n) game().setSlotState(n, n);  // the views' keys when the views are laid out
  area().setState(aGame::kStateMatchIntro);
  run(3);
  ASSERT_EQ(area().mMatchMessages.size(), 1u);
  EXPECT_EQ(area().mMatchMessages[0], 44);  // survivor versus
  // Versus makes a chapter-start screen for each of the four slots.
  const std::vector<const char*>& made = uIdScreens::madeLog();
  EXPECT_EQ(std::count_if(made.begin(), made.end(), [](const char* n) { return std::strcmp(n, "uIdChapSt00") == 0; }),
            4);
  for (s32 n = 0; n < 4; ++n) {
    cUnit* unit = area().getScreen(aGame::Screen(aGame::kScreenChapterStart0 + n));
    const uIdChapSt00* title = unit ? unit->castTo<uIdChapSt00>() : nullptr;
    ASSERT_NE(title, nullptr) << n;
    EXPECT_EQ(title->mSlot, n);
  }
  area().markIntroReady(0);  // the only local slot
  EXPECT_LT(runWhile(aGame::kStateMatchIntro), 600);
  EXPECT_EQ(area().mMatchMessages.size(), 1u);
}

TEST_F(GameMatchStates, MatchEndShowsTheResultsScreenThenLeavesForTheTitle) {
  uIdScreens::setScript("uIdSkirmEd00", [](uIdBase& screen) { screen.mDone = 1; });
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  match(0).mScore = 95000;  // grade 0: result messages 65-67
  game().mMatchPhase = 3;
  area().setState(aGame::kStatePlay);
  area().updateMatch();
  ASSERT_EQ(area().getState(), aGame::kStateMatchEnd);
  EXPECT_EQ(game().mVersusState[0], 1) << "out of the match";
  run();
  ASSERT_EQ(area().mMatchMessages.size(), 1u);
  EXPECT_GE(area().mMatchMessages[0], 65);
  EXPECT_LE(area().mMatchMessages[0], 67);
  // One second after the message, the fade, the unload, the menu loads, the screen.
  bool screenSeen = false, clearWhenSeen = false;
  for (s32 i = 0; i < 600 && !sNoxArea::get()->getRequest(); ++i) {
    run();
    if (!screenSeen && area().getScreen(aGame::kScreenSkirmEnd) != nullptr) {
      // The results draw over no black: the fade out before them is cancelled.
      const uFade* fade = sTransition::get() ? sTransition::get()->getFade() : nullptr;
      clearWhenSeen = fade == nullptr || fade->getAlpha() == 0;
      screenSeen = true;
    }
  }
  EXPECT_TRUE(screenSeen);
  EXPECT_TRUE(clearWhenSeen);
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
  EXPECT_EQ(area().getScreen(aGame::kScreenSkirmEnd), nullptr);
  EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 0);
  const auto& made = uIdScreens::madeLog();
  EXPECT_NE(
      std::find_if(made.begin(), made.end(), [](const char* n) { return std::string(n) == "uIdSkirmEd00"; }),
      made.end());
}

TEST_F(GameMatchStates, MatchEndGoesOnWhenItsScreenCannotBeMade) {
  uIdScreens::setRefused("uIdSkirmEd00", true);
  game().mPlayKind = 0;
  area().setState(aGame::kStateMatchEnd);
  for (s32 i = 0; i < 600 && !sNoxArea::get()->getRequest(); ++i) run();
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
  EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 0);  // the last fade's sound, after the versus end sound
}

}  // namespace
