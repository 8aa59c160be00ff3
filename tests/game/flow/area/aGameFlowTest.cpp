// The in-game area's flow requests over a whole main system: one-shot stage
// ends, the stage-115 message, area jumps and where they are allowed, stop
// groups, and event mode with the enemies that come and go during it.
#include <gtest/gtest.h>

#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "game/enemy/uEmKinds.h"
#include "tests/game/net/RecordingSessionManager.h"

// Enemies by kind number (bits 8-23 of the class id) and variant (bits 0-7).
#define FLOW_TEST_ENEMY(Class, Id) \
  class Class : public uEnemy {    \
    ZE_DTI_DECLARE(Class)          \
  };                               \
  ZE_DTI_DEFINE(Class, uEnemy, 0, Id)
FLOW_TEST_ENEMY(tuFlowEnemyPlain, 0x030007f0)
FLOW_TEST_ENEMY(tuFlowEnemy13, 0x03000df0)
FLOW_TEST_ENEMY(tuFlowEnemy140, 0x03008cf0)
FLOW_TEST_ENEMY(tuFlowEnemy52v2, 0x03003402)
#undef FLOW_TEST_ENEMY

namespace {

struct GameFlow : ::testing::Test {
  GameFlow() {
    // Every model unit asks for the null-white texture when it is made.
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpGame = new aGame;
  }
  ~GameFlow() override { delete mpGame; }
  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  cGameInfo::Progress& progress() { return sInfoMan::get()->getLiveGameInfo().mProgress; }
  uEnemy* makeEnemy(const ZeDTI& dti) {
    uNoxModel* unit = sEnemy::get()->create(&dti, 5, true, 0);
    return unit ? unit->castTo<uEnemy>() : nullptr;
  }
  s32 countAlive() {
    s32 n = 0;
    sEnemy* enemies = sEnemy::get();
    for (s32 i = 0; i < enemies->getWorkNum(); ++i)
      if (enemies->getWork(i) && enemies->getWork(i)->isAlive()) ++n;
    return n;
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  aGame* mpGame = nullptr;
};

TEST_F(GameFlow, SecondStageEndIsIgnored) {
  mpGame->requestStageEnd(200, 1);
  mpGame->requestStageEnd(300, 2);
  EXPECT_EQ(mpGame->mChapterEndReq, 1);
  EXPECT_EQ(mpGame->mNextStage, 200);
  EXPECT_EQ(mpGame->mNextArea, 1);
  EXPECT_TRUE(mMain.getStopFlag(sNoxMain::kStopSys) & 0x400000u);
}

TEST_F(GameFlow, StageMessage115Area1OnlyMovesProgress1175) {
  struct Case {
    s32 mBefore, mAfter;
  } cases[] = {{1175, 1176}, {1174, 1174}, {1176, 1176}};
  ASSERT_TRUE(nettest::openRecordedSession(true));
  for (const Case& c : cases) {
    progress().mProgress = c.mBefore;
    mpGame->onStageMessage(115, 1, 0);
    EXPECT_EQ(progress().mProgress, c.mAfter) << c.mBefore;
    EXPECT_EQ(mpGame->mStageChangeReq, 0) << c.mBefore;
  }
  EXPECT_EQ(nettest::sentLog().gameFlowNum(), 0u);
  // Any other stage message is a stage change, sent to the peer as game-flow 4.
  mpGame->onStageMessage(115, 2, 1);
  EXPECT_EQ(mpGame->mStageChangeReq, 1);
  EXPECT_EQ(mpGame->mNextStage, 115);
  EXPECT_EQ(mpGame->mNextArea, 2);
  ASSERT_EQ(nettest::sentLog().gameFlowNum(), 1u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mType, 4u);
  EXPECT_EQ(u32(nettest::sentLog().gameFlowAt(0)->mArgument), 115u | 2u << 16 | 1u << 24);
  // A second one while the first is pending is not taken.
  mpGame->onStageMessage(120, 0, 0);
  EXPECT_EQ(mpGame->mNextStage, 115);
}

TEST_F(GameFlow, StageMessagesAreStoryOnly) {
  sys().mPlayMode = cGameSys::kModeVersus;
  mpGame->onStageMessage(120, 0, 0);
  EXPECT_EQ(mpGame->mStageChangeReq, 0);
}

TEST_F(GameFlow, AreaJumpsInSpecialStagesIgnoreADownedPlayer) {
  struct Case {
    s32 mStage;
    bool mAllowed;
  } cases[] = {{100, false}, {599, false}, {600, true}, {650, true},
               {699, true},  {700, false}, {803, true}, {804, false}};
  for (const Case& c : cases) {
    progress().mStage = c.mStage;
    mMain.mStatusFlag = 0x20000000u;  // a player is down
    EXPECT_EQ(mpGame->isAreaJumpAllowed(), c.mAllowed) << c.mStage;
    EXPECT_EQ((mMain.mStatusFlag & aGame::kStatusJumpRequest) != 0, c.mAllowed) << c.mStage;
  }
  progress().mStage = 100;
  mMain.mStatusFlag = 0x8000000u;  // game over
  EXPECT_FALSE(mpGame->isAreaJumpAllowed());
  mMain.mStatusFlag = 0;
  EXPECT_TRUE(mpGame->isAreaJumpAllowed());
}

TEST_F(GameFlow, AreaJumpIsTakenOnceAndStartsFromPlay) {
  progress().mStage = 100;
  aGame::JumpRecord first;
  first.mJumpNo = 5;
  aGame::JumpRecord second;
  second.mJumpNo = 6;
  mpGame->requestAreaJump(first);
  mpGame->requestAreaJump(second);
  EXPECT_EQ(mpGame->mJumpPending, 5);
  EXPECT_EQ(mpGame->mJumpSent, 3);
  EXPECT_TRUE(mpGame->checkPlayRequests());
  EXPECT_EQ(mpGame->getState(), aGame::kStateAreaJump);
  EXPECT_EQ(mpGame->mJumpCurrent, 5);
  EXPECT_EQ(mpGame->mJumpPending, -1);
}

TEST_F(GameFlow, StopGroupsSetAndClearExactlyTheirBits) {
  mMain.setStopFlagWord(0x1u, sNoxMain::kStopSys);
  mpGame->setStopGroupMain(true);
  mpGame->setStopGroupUnits(true);
  mpGame->setStopGroupPause(true);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopSys), 0x1u | 0xffe02000u | 0x1f9000u | 0x8000u);
  // The units group holds the pause bit too: releasing it releases the pause.
  mpGame->setStopGroupUnits(false);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopSys), 0x1u | 0xffe02000u);
  mpGame->setStopGroupMain(false);
  mpGame->setStopGroupPause(false);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopSys), 0x1u);
}

TEST_F(GameFlow, HelpersClampEitherWayAndReadTheKindNumber) {
  EXPECT_EQ(aGame::clampInt(5, 10, 0), 5);
  EXPECT_EQ(aGame::clampInt(-5, 10, 0), 0);
  EXPECT_EQ(aGame::clampInt(50, 0, 10), 10);
  EXPECT_EQ(aGame::getClassKindNo(makeEnemy(tuFlowEnemy140::DTI)), 140u);
  EXPECT_EQ(aGame::getClassKindNo(makeEnemy(tuFlowEnemy52v2::DTI)), 52u);
  EXPECT_EQ(aGame::getClassKindNo(nullptr), 0u);
}

TEST_F(GameFlow, LeavingEventModeRemovesOnlyEnemiesThatCameDuringIt) {
  // More enemies before the event than the original 64-entry table held: none
  // of them may be taken for a newcomer.
  constexpr s32 kBefore = 70;
  for (s32 i = 0; i < kBefore; ++i) ASSERT_NE(makeEnemy(tuFlowEnemyPlain::DTI), nullptr);
  sEnemy::get()->update();
  ASSERT_EQ(countAlive(), kBefore);
  mpGame->setEventMode(true);
  EXPECT_TRUE(mMain.mStatusFlag & aGame::kStatusEvent);
  EXPECT_EQ(mpGame->getEventEnemyNum(), kBefore);
  EXPECT_FALSE(sEnemy::get()->getWork(0)->mFlags & cUnit::kFlagMove);

  uEnemy* newcomer = makeEnemy(tuFlowEnemyPlain::DTI);
  uEnemy* kept[] = {makeEnemy(tuFlowEnemy13::DTI), makeEnemy(tuFlowEnemy140::DTI),
                    makeEnemy(tuFlowEnemy52v2::DTI)};
  uEnemy* variant1 = makeEnemy(uEm3401::DTI);  // kind 52, variant 1
  sEnemy::get()->update();
  mpGame->setEventMode(false);
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusEvent);
  EXPECT_FALSE(newcomer->isAlive());
  EXPECT_FALSE(variant1->isAlive());
  for (uEnemy* enemy : kept) EXPECT_TRUE(enemy->isAlive());
  EXPECT_EQ(mpGame->getEventEnemyNum(), 0);
  s32 movingAgain = 0;
  for (s32 i = 0; i < sEnemy::get()->getWorkNum(); ++i) {
    cUnit* unit = sEnemy::get()->getWork(i);
    if (unit && unit->isAlive() && unit->castTo<tuFlowEnemyPlain>() && (unit->mFlags & cUnit::kFlagMove))
      ++movingAgain;
  }
  EXPECT_EQ(movingAgain, kBefore);
  EXPECT_FALSE(mpGame->setEventMode(false));  // already off: nothing more
}

TEST_F(GameFlow, EventTableForgetsEnemiesThatDied) {
  uEnemy* a = makeEnemy(tuFlowEnemyPlain::DTI);
  makeEnemy(tuFlowEnemyPlain::DTI);
  makeEnemy(tuFlowEnemy13::DTI);  // never stilled
  sEnemy::get()->update();
  mpGame->setEventMode(true);
  ASSERT_EQ(mpGame->getEventEnemyNum(), 2);
  a->kill();
  mpGame->cleanupEventEnemies();
  EXPECT_EQ(mpGame->getEventEnemyNum(), 1);
}

TEST_F(GameFlow, EventModeGivesEachEnemyItsOwnDrawStateBack) {
  // Drawn; hidden by its draw bit; hidden by its visible bit; hidden by both.
  struct Case {
    bool mDraw, mVisible;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  std::vector<uEnemy*> enemies;
  for (const Case& c : cases) {
    uEnemy* enemy = makeEnemy(tuFlowEnemyPlain::DTI);
    ASSERT_NE(enemy, nullptr);
    enemy->setDraw(c.mDraw);
    enemy->setVisible(c.mVisible);
    enemies.push_back(enemy);
  }
  sEnemy::get()->update();
  mpGame->setEventMode(true);
  for (uEnemy* enemy : enemies) EXPECT_FALSE(enemy->mFlags & cUnit::kFlagTrans);
  mpGame->setEventMode(false);
  for (size_t i = 0; i < enemies.size(); ++i) {
    SCOPED_TRACE(i);
    // Only the enemy that was drawn before the event is drawn after it.
    EXPECT_EQ((enemies[i]->mFlags & cUnit::kFlagTrans) != 0, i == 0);
    EXPECT_EQ(enemies[i]->isVisible(), cases[i].mVisible);
  }
}

TEST_F(GameFlow, EventModePutsTheLayoutsToSleepAndClearsThePlayersHits) {
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  sObjModel::LotSelector& layouts = sObjModel::get()->getLotSelector();
  layouts.setSleep(false);
  mpGame->setEventMode(true);
  EXPECT_TRUE(layouts.getSleep());
  EXPECT_EQ(player->mCancelHitCount, 0u);
  mpGame->setEventMode(false);
  EXPECT_FALSE(layouts.getSleep());
  EXPECT_EQ(player->mCancelHitCount, 1u);
  // Asking again for the mode already set changes nothing.
  mpGame->setEventMode(false);
  EXPECT_EQ(player->mCancelHitCount, 1u);
}

TEST_F(GameFlow, StoppingAPlayerStopsItsPadAndKeepsItDrawn) {
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(player, nullptr);
  tcameraviews::setPlayerView(*sNoxCamera::get(), 1, 2);  // slot 1 is shown in view 2
  struct Case {
    bool mAllViews;
    u32 mViews;
  } cases[] = {{false, 15u & ~4u}, {true, 15u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAllViews);
    mpGame->setPlayerStop(1, true, c.mAllViews);
    EXPECT_EQ(mpGame->isPlayerStopped(1), 1);
    EXPECT_EQ(player->mbPadStop, 1);
    EXPECT_TRUE(player->mFlags & cUnit::kFlagTrans);
    EXPECT_EQ(player->getTransView(), c.mViews);
    mpGame->setPlayerStop(1, false, false);
    EXPECT_EQ(mpGame->isPlayerStopped(1), 0);
    EXPECT_EQ(player->mbPadStop, 0);
    EXPECT_TRUE(player->mFlags & cUnit::kFlagTrans);
    EXPECT_EQ(player->getTransView(), 15u);
  }
  // The mark already set: nothing changes, not even the views.
  mpGame->setPlayerStop(1, true, false);
  mpGame->setPlayerStop(1, true, true);
  EXPECT_EQ(player->getTransView(), 15u & ~4u);
  // A player the camera shows in no view is drawn in all of them.
  mpGame->setPlayerStop(1, false, false);
  tcameraviews::setPlayerView(*sNoxCamera::get(), 1, -1);
  mpGame->setPlayerStop(1, true, false);
  EXPECT_EQ(player->getTransView(), 15u);
  // A slot without a player, or outside 0-3, keeps no mark.
  mpGame->setPlayerStop(0, true, false);
  mpGame->setPlayerStop(4, true, false);
  EXPECT_EQ(mpGame->isPlayerStopped(0), 0);
  EXPECT_EQ(mpGame->isPlayerStopped(4), 0);
}

}  // namespace

namespace {

TEST_F(GameFlow, ProgressAndFlagsChangeHereUnlessASessionCarriesThem) {
  progress().mProgress = 2000;
  mpGame->raiseProgressNo(1990);
  EXPECT_EQ(progress().mProgress, 2000);
  mpGame->raiseProgressNo(2050);
  EXPECT_EQ(progress().mProgress, 2050);
  mpGame->setGameFlagSync(12, true);
  EXPECT_TRUE(mMain.checkGameFlag(12));
  mpGame->setGameFlagSync(12, false);
  EXPECT_FALSE(mMain.checkGameFlag(12));
  // Online the host changes them for both machines.
  sys().mOnlineSession = 1;
  sNoxNetwork& net = *sNoxNetwork::get();
  ASSERT_TRUE(net.openSession(1, 0, &nettest::sentLog()));
  mpGame->raiseProgressNo(2100);
  mpGame->setGameFlagSync(12, true);
  EXPECT_EQ(progress().mProgress, 2050);
  EXPECT_FALSE(mMain.checkGameFlag(12));
  // The online byte without a session to carry them: here.
  net.clearSessionState();
  mpGame->raiseProgressNo(2100);
  mpGame->setGameFlagSync(12, true);
  EXPECT_EQ(progress().mProgress, 2100);
  EXPECT_TRUE(mMain.checkGameFlag(12));
}

TEST_F(GameFlow, ItemBoxByStage) {
  struct Case {
    s32 mStage;
    s32 mArea;
    bool mBox;
  } cases[] = {{100, 0, false}, {106, 0, false}, {109, 0, false}, {111, 0, false}, {610, 0, false},
               {115, 0, false}, {115, 1, true},  {120, 0, true},  {200, 0, true}};
  for (const Case& c : cases) {
    progress().mStage = c.mStage;
    progress().mVariant = c.mArea;
    // The user's area is the live record's, whatever stage change is pending.
    mpGame->mNextArea = 1 - c.mArea;
    mpGame->requestItemBox();
    EXPECT_EQ((mMain.mStatusFlag & aGame::kStatusItemBox) != 0, c.mBox) << c.mStage << "/" << c.mArea;
  }
  // A scripted failure about to end the game asks for no box, once.
  mpGame->mNoItemBox = 1;
  mpGame->requestItemBox();
  EXPECT_FALSE(mMain.mStatusFlag & aGame::kStatusItemBox);
  EXPECT_EQ(mpGame->mNoItemBox, 0);
}

}  // namespace
