// The co-op door and its exit area: zones and prompts, the host's decision,
// the stand points, the kick through to the open door, the peer's events;
// the card door's readers, swipes and passage.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmCoopCardDoor.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopDoorArea.h"
#include "game/object/uOmCoopGate.h"
#include "geometry/ZeGeomOBB.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/CardDoorTestSupport.h"
#include "tests/game/object/ShutLeafTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "render/model/uModel.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/stage/StageEnemyTreeTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tools/stage/StageEnemies.h"
#include "tools/model/HeldModels.h"
#include "tools/model/SceneVertex.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;

class CoopDoor : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mpDoor = std::make_unique<uOm1010>();
    mpDoor->setState(cUnit::kStateActive);
    mpDoor->buildActionTable(mpDoor->getActionTable(), mpDoor->getActionCount());
    mpDoor->mHalfSize = ZeVector3(uOmCoopDoor::kSetupHalfX, uOmCoopDoor::kSetupHeight, uOmCoopDoor::kSetupHalfZ);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    cNoxMainState::get()->mSystemFlag = 0;
    cNoxMainState::get()->mStatusFlag = 0;
    if (mpDoor) sObjModel::get()->releaseUnitIds(mpDoor.get());
    mpDoor.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    return p;
  }
  void startWait() {
    mpDoor->requestAction(uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
    mpDoor->stepAction();
  }
  // Both players' frames and the door's, n times.
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      mpDoor->stepActionHook();
    }
  }
  bool isReady(s32 slot) {
    return sPlayer::get()->getPlayer(slot)->isEventActionOf(&cOmCoopDoorAction_pl_act_push_ready::DTI);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uOm1010> mpDoor;
};

TEST_F(CoopDoor, SideZonesAndKickPromptsForEveryLivePlayer) {
  player(0);
  player(1);
  const u32 before = sActionButton::get()->getRequestCount();
  startWait();
  for (s32 u = 0; u < 2; ++u) {
    const cAreaHit* zone = mpDoor->mSideZone[u][0];
    ASSERT_NE(zone, nullptr) << u;
    EXPECT_EQ(zone->mFlags, (1u << u) | 0x03200010u);
    EXPECT_EQ(zone->getShape()->getKind(), AreaHitShape::kBoxRotate);
    const auto* box = zone->getShape()->castTo<AHShapeBoxRotate>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPos(), ZeVector3(65, 0, 55)) << "centred hz + P/2 in front of the leaf";
    EXPECT_NEAR(box->getAngle().y, -3.14159265f, 1e-5f);
    EXPECT_NEAR(zone->mCheckRange, 1.5707964f, 1e-5f) << "twice the zone angle of 45 degrees";
    EXPECT_EQ(mpDoor->mSideZone[u][1], nullptr) << "the set-up keeps only side 0";
    const cActionButton* prompt = mpDoor->mPushPrompt[u][0];
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->mPlayer, u);
    EXPECT_EQ(prompt->mKindNo, 33);
    EXPECT_EQ(prompt->mMode, 1);
    EXPECT_EQ(prompt->mCheckCode, 260);
    EXPECT_EQ(prompt->mMessage, 89);
    EXPECT_EQ(prompt->mEnable, 1);
  }
  EXPECT_EQ(mpDoor->mSideZone[2][0], nullptr) << "no player in slot 2";
  EXPECT_EQ(sActionButton::get()->getRequestCount(), before + 2);
  mpDoor->setPromptsHidden(true);
  EXPECT_EQ(mpDoor->mPushPrompt[0][0]->mEnable, 0);
  EXPECT_EQ(mpDoor->mPushPrompt[1][0]->mArmed, 0);
  mpDoor->setPromptsHidden(false);
  EXPECT_EQ(mpDoor->mPushPrompt[1][0]->mEnable, 1);
  // Single-player mode asks for button 257.
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  mpDoor->buildPrompts();
  EXPECT_EQ(mpDoor->mPushPrompt[0][0]->mCheckCode, 257);
  mpDoor->releasePrompts();
  EXPECT_EQ(sActionButton::get()->getRequestCount(), before);
  EXPECT_EQ(mpDoor->mSideZone[0][0], nullptr);
}

TEST_F(CoopDoor, StandPointsByBuildAndSideTurnWithTheDoor) {
  struct Case {
    u8 sex;
    s32 side;
    ZeVector3 local;
  };
  const Case cases[] = {{0, 0, {43.7f, 0, 40}}, {0, 1, {86.3f, 0, -40}}, {1, 0, {100.8f, 0, 40}},
                        {1, 1, {29.2f, 0, -40}}};
  for (const Case& c : cases) {
    const ZeVector3 p = uOmCoopDoor::getStandPointLocal(c.sex, c.side, 65.0f);
    EXPECT_NEAR(p.x, c.local.x, 1e-4f) << int(c.sex) << c.side;
    EXPECT_EQ(p.z, c.local.z);
  }
  // Placed: a door at (300, 0, -350) turned a quarter; side 0 faces back at it.
  uPlayer* a = player(0);
  mpDoor->mPos = ZeVector3(300, 0, -350);
  mpDoor->setAngleY(1.5707964f);
  mpDoor->setPlayerState(0, 0);
  ASSERT_TRUE(mpDoor->getDoorPoint(a, false));
  EXPECT_NEAR(a->mPos.x, 300 + 40, 1e-3f);
  EXPECT_NEAR(a->mPos.z, -350 - 43.7f, 1e-3f);
  EXPECT_NEAR(a->getAngleY(), 1.5707964f - 3.14159265f, 1e-4f);
  mpDoor->setPlayerState(0, 1);
  ASSERT_TRUE(mpDoor->getDoorPoint(a, false));
  EXPECT_NEAR(a->getAngleY(), 1.5707964f, 1e-4f) << "side 1 faces the door's way";
  mpDoor->setPlayerState(0, 3);
  const ZeVector3 kept = a->mPos;
  EXPECT_FALSE(mpDoor->getDoorPoint(a, false)) << "a state the door has not gets no stand point";
  EXPECT_EQ(a->mPos, kept);
}

TEST_F(CoopDoor, TwoReadyOnOneSideKickItOpenAndItStaysOpen) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  startWait();
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x1);
  frames(2);
  EXPECT_TRUE(isReady(0));
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActWait) << "one of two is not enough";
  EXPECT_TRUE(a->mStatus & cOmCoopDoorAction_pl_act_push_ready::kStatusReady);
  for (s32 i = 0; i < 20 && !(a->mStatus & cOmCoopDoorAction_pl_act_push_ready::kStatusSet); ++i) frames(1);
  EXPECT_EQ(a->mSituationCode, 2) << "the partner AI reads a player ready at a door";
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 1, 0, 0, 0.0f);
  frames(1);
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActPush) << "offline the 240 and 241 run as the second stands ready";
  // Every player kicks; without motion files every motion counts as ended
  // at once: the kick ends, the leaf swings and the door goes down.
  a->stepAction();
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & cOmCoopDoorAction_pl_act_push_kick::kMainStatusKick);
  EXPECT_EQ(a->mStateByte, cOmCoopDoorAction_pl_act_push_kick::kPawnStateKick);
  b->stepAction();
  EXPECT_EQ(b->mStateByte, cOmCoopDoorAction_pl_act_push_kick::kPawnStateKick);
  mpDoor->stepActionHook();
  for (s32 i = 0; i < 20 && mpDoor->mActionNo != uOmCoopDoor::kActDown; ++i) frames(1);
  frames(2);
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActDown);
  EXPECT_TRUE(mpDoor->getOmFlag());
  EXPECT_TRUE(mpDoor->isBrokenFlag());
  EXPECT_EQ(mpDoor->mPlayerMask & uObjModel::kEngagedOutOfUse, uObjModel::kEngagedOutOfUse)
      << "enemies read the opened door as out of use";
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_EQ(a->mSituationCode, 0);
  EXPECT_EQ(mpDoor->mPushPrompt[0][0], nullptr) << "its prompts are gone";
  EXPECT_FALSE(cNoxMainState::get()->getStatusFlag() & cOmCoopDoorAction_pl_act_push_kick::kMainStatusKick);
  // A door set up again from its broken byte goes straight down.
  auto again = std::make_unique<uOm1010>();
  again->setState(cUnit::kStateActive);
  again->buildActionTable(again->getActionTable(), again->getActionCount());
  again->mbBrokenByte = 1;
  again->setupObject();
  again->stepAction();
  EXPECT_EQ(again->mActionNo, uOmCoopDoor::kActDown);
  sObjModel::get()->releaseUnitIds(again.get());
}

TEST_F(CoopDoor, TheHostCountsPerSideAndOneIsEnoughInSinglePlayerMode) {
  player(0);
  player(1);
  startWait();
  // Two ready on different sides never open it.
  mpDoor->mSideMask = 3;
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 0, 0, 0, 0.0f);
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 1, 1, 0, 0.0f);
  frames(3);
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActWait);
  EXPECT_EQ(mpDoor->getPlayerState(1), 1u);
  // A side above 1 is dropped before it reaches a state.
  mpDoor->onRequest(0, uOmCoopDoor::kCodeLetGo, 0);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x2);
  mpDoor->onRequest(0, uOmCoopDoor::kCodeEngage, 2);
  mpDoor->onNetEvent(0, uOmCoopDoor::kCodeEngage, 7);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x2);
  EXPECT_EQ(mpDoor->getPlayerState(0), 0u);
  mpDoor->onRequest(5, uOmCoopDoor::kCodeEngage, 0);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x2) << "no player 5";
  mpDoor->onRequest(1, uOmCoopDoor::kCodeLetGo, 0);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x0);
  frames(1);
  EXPECT_FALSE(isReady(0));
  // With bit 0x80000 one player is enough.
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 0, 0, 0, 0.0f);
  frames(1);
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActPush);
  // A let-go after the wait is ignored.
  mpDoor->onRequest(0, uOmCoopDoor::kCodeLetGo, 0);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x1);
}

TEST_F(CoopDoor, TheHostCallsTheKickOffWhenAnEngagedPlayerDoesNotKick) {
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  startWait();
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 0, 0, 0, 0.0f);
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 1, 0, 0, 0.0f);
  frames(1);
  ASSERT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActPush);
  // Player 1 is still engaged (its ready action runs until it steps) but
  // turns away instead of kicking.
  ASSERT_TRUE(mpDoor->testPlayerBit(1));
  b->requestAction(0, uPawn::kNetFlagLocal);
  mpDoor->stepAction();
  mpDoor->stepAction();
  a->stepAction();
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActWait);
  EXPECT_FALSE(a->isEventActionOf(&cOmCoopDoorAction_pl_act_push_kick::DTI));
  EXPECT_NE(mpDoor->mPushPrompt[0][0], nullptr) << "the prompts come back";
}

TEST_F(CoopDoor, APeersEventsEngageButASideAboveOneIsDropped) {
  openCoop(kGuest);
  player(0);
  player(1);
  const u16 id = sObjModel::get()->entryWorkId(mpDoor.get(), 0, 1);
  sObjModel::get()->getEntryOf(mpDoor.get())->mOwner = kHost;
  const u8 h0 = 0x80, h1 = u8(0x03 | (id & 0xf) << 4), h2 = u8(id >> 4);
  startWait();
  // Event: player 1, code 0 (engage), side 2.
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x02, 0x00}));
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x0);
  // Side 0 engages and the player takes position.
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x2);
  sPlayer::get()->getPlayer(1)->stepAction();
  EXPECT_TRUE(isReady(1));
  // The guest's own player asks the host: a request record, not an event.
  nettest::sentLog().forget();
  uOmCoopDoor::onPushPrompt(mpDoor.get(), 0, 0, 0, 0.0f);
  bool asked = false;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    if (!cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType)) continue;
    const u8 request[12] = {0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 0x00, 0x00, 0x00, 0, 0, 0};
    EXPECT_EQ(Bytes(r->mBytes, r->mBytes + r->mSize), Bytes(request, request + 12));
    asked = true;
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(mpDoor->mPlayerMask & 0xf, 0x2) << "only the host decides";
}

TEST_F(CoopDoor, TheExitAreaAnnouncesOnceAndStandsPlayersPastItsEdge) {
  auto area = std::make_unique<uOmf300>();
  AHShapeBoxRotate box;
  box.setPos(ZeVector3(0, 0, 0));
  area->setDoorShape(&box);
  area->setState(cUnit::kStateActive);
  area->buildActionTable(area->getActionTable(), area->getActionCount());
  area->mHalfSize = ZeVector3(65, 230, 5);
  player(0);
  player(1);
  area->requestAction(uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
  area->stepAction();
  ASSERT_NE(area->mSideZone[0][0], nullptr);
  EXPECT_EQ(area->mSideZone[0][0]->mFlags, 0x1u | 0x03000010u);
  EXPECT_EQ(area->mPushPrompt[0][0]->mKindNo, 31);
  ASSERT_NE(area->mPartnerZone, nullptr);
  EXPECT_EQ(area->mPartnerZone->mFlags, 0x09000010u);
  EXPECT_FALSE(area->mPartnerZone->mbEnable);
  // The music waits for the first player inside a zone, once.
  area->stepActionHook();
  EXPECT_EQ(area->mbStreamStarted, 0);
  area->mSideZone[1][0]->mResult = cAreaHit::kResultPlayer | 0x2;
  area->stepActionHook();
  EXPECT_EQ(area->mbStreamStarted, 1);
  // With nothing to announce it still sets the opened flag, once.
  area->requestAction(uOmCoopDoor::kActPush, uPawn::kNetFlagLocal);
  area->stepAction();
  area->stepAction();
  EXPECT_EQ(area->mAnnounceCount, 1u);
  EXPECT_TRUE(area->getOmFlag());
  sObjModel::get()->releaseUnitIds(area.get());
}

// A player standing ready at the exit area tells the partner AI so (7);
// letting go clears it.
TEST_F(CoopDoor, APlayerReadyAtTheExitAreaTellsThePartnerAI) {
  auto area = std::make_unique<uOmf300>();
  AHShapeBoxRotate box;
  area->setDoorShape(&box);
  area->setState(cUnit::kStateActive);
  area->buildActionTable(area->getActionTable(), area->getActionCount());
  uPlayer* a = player(0);
  player(1);
  area->requestAction(uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
  area->stepAction();
  uOmCoopDoor::onPushPrompt(area.get(), 0, 0, 0, 0.0f);
  for (s32 i = 0; i < 3; ++i) {
    a->stepAction();
    area->stepActionHook();
  }
  ASSERT_TRUE(isReady(0));
  EXPECT_EQ(a->mSituationCode, 7);
  uOmCoopDoor::onLetGoPrompt(area.get(), 0, 0, 0, 0.0f);
  a->stepAction();
  EXPECT_FALSE(isReady(0));
  EXPECT_EQ(a->mSituationCode, 0);
  sObjModel::get()->releaseUnitIds(area.get());
}

}  // namespace

// ---- The card door.

namespace {

class CoopCardDoor : public CoopDoor {
protected:
  // A card door with both readers' zones from code-built shapes.
  std::unique_ptr<uOm0919> makeCardDoor() {
    auto door = std::make_unique<uOm0919>();
    door->setState(cUnit::kStateActive);
    coopfixture::giveCardReaders(*door);
    door->buildActionTable(door->getActionTable(), door->getActionCount());
    door->requestAction(uOmCoopCardDoor::kActWait, uPawn::kNetFlagLocal);
    door->buildReaders();
    door->stepAction();
    return door;
  }
  void cardFrames(uOmCoopCardDoor* door, s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      door->stepActionHook();
    }
  }
};

TEST_F(CoopCardDoor, ReadersBelongToTheirSlotsAndSleepHoldsThemBack) {
  auto door = makeCardDoor();
  for (s32 i = 0; i < 2; ++i) {
    ASSERT_NE(door->mReaderPrompt[i], nullptr) << i;
    EXPECT_EQ(door->mReaderPrompt[i]->mPlayer, i) << "reader i only for slot i";
    EXPECT_EQ(door->mReaderPrompt[i]->mKindNo, 33);
    EXPECT_EQ(door->mReaderPrompt[i]->mMessage, 121) << "variant 0's caption";
    EXPECT_EQ(door->mReaderZone[i]->mFlags, 0x03000010u);
    EXPECT_EQ(door->mReaderPrompt[i]->mEnable, 1) << "the wait enables it each frame";
  }
  EXPECT_EQ(door->mbHitSe, 0);
  door->mReaderPrompt[0]->mEnable = 0;
  door->mbSleep = 1;
  door->stepAction();
  EXPECT_EQ(door->mReaderPrompt[0]->mEnable, 0) << "asleep: no reader offered";
  door->mbSleep = 0;
  door->setReaderTaken(0, true);
  door->stepAction();
  EXPECT_EQ(door->mReaderPrompt[0]->mEnable, 0) << "a taken reader is not offered";
  EXPECT_EQ(door->mReaderPrompt[1]->mEnable, 1);
  EXPECT_EQ(door->mShared[0], 0x100u);
  sObjModel::get()->releaseUnitIds(door.get());
}

TEST_F(CoopCardDoor, ReaderPointsByVariantAndSlot) {
  auto door = makeCardDoor();
  ZeVector3 pos, angles;
  // At the origin with yaw 0, slot 1's reader point faces back at pi.
  ASSERT_TRUE(door->getReaderPoint(&pos, &angles, 1, 0));
  EXPECT_NEAR(pos.x, 152.938f, 1e-3f);
  EXPECT_NEAR(pos.z, 103.15f, 1e-3f);
  EXPECT_NEAR(std::fabs(angles.y), 3.14159265f, 1e-5f);
  struct Case {
    u32 variant;
    s32 slot, phase;
    f32 x, z;
  };
  const Case cases[] = {{0, 0, 0, -16.905f, 113.637f}, {0, 0, 1, -0.19f, -146.0f}, {3, 0, 0, -130.05f, 123.31f},
                        {3, 1, 1, 77.73f, -128.82f},   {2, 3, 0, 152.938f, 103.15f}};
  for (const Case& c : cases) {
    const ZeVector3 p = uOmCoopCardDoor::getReaderOffset(c.variant, c.slot, c.phase);
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.variant << " " << c.slot << " " << c.phase;
    EXPECT_NEAR(p.z, c.z, 1e-4f);
  }
  EXPECT_FALSE(door->getReaderPoint(&pos, &angles, 0, 2)) << "phase 2";
  EXPECT_FALSE(door->getReaderPoint(&pos, &angles, 4, 0)) << "a slot above 3 gets no stand point";
  sObjModel::get()->releaseUnitIds(door.get());
}

TEST_F(CoopCardDoor, TwoSwipesOpenItEvenInSinglePlayerModeAndItEndsOpen) {
  auto door = makeCardDoor();
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  uOmCoopCardDoor::onCardPrompt(door.get(), 0, 0, uOmCoopCardDoor::kCodeTake, 0.0f);
  EXPECT_EQ(door->mPlayerMask & 0xf, 0x1);
  EXPECT_EQ(door->mShared[0], 0x100u);
  cardFrames(door.get(), 6);
  EXPECT_EQ(door->mbCardUsed[0], 1) << "the swipe";
  EXPECT_EQ(a->mSituationCode, 5) << "the partner AI reads the swipe";
  EXPECT_TRUE(a->mStatus & cOmCoopCardDoorEventPL_ActReady::kStatusSwiped);
  EXPECT_EQ(door->mActionNo, uOmCoopCardDoor::kActWait) << "one swipe is not enough, even with 0x80000";
  // A peer's reader above 1 is dropped.
  door->onNetEvent(1, uOmCoopCardDoor::kCodeTake, 2);
  EXPECT_EQ(door->mPlayerMask & 0xf, 0x1);
  uOmCoopCardDoor::onCardPrompt(door.get(), 1, 1, uOmCoopCardDoor::kCodeTake, 0.0f);
  for (s32 i = 0; i < 10 && door->mActionNo == uOmCoopCardDoor::kActWait; ++i) cardFrames(door.get(), 1);
  EXPECT_EQ(door->mActionNo, uOmCoopCardDoor::kActOpen);
  EXPECT_EQ(door->mPlayerMask, 0x80) << "opened, nobody engaged";
  EXPECT_EQ(door->mShared[0], 0u);
  cardFrames(door.get(), 1);
  EXPECT_TRUE(cNoxMainState::get()->getStatusFlag() & cOmCoopCardDoorEventPL_ActOpen::kMainStatusPassage)
      << "player 0 passes in every view";
  for (s32 i = 0; i < 20 && door->mActionNo != uOmCoopCardDoor::kActClose; ++i) cardFrames(door.get(), 1);
  EXPECT_EQ(door->mActionNo, uOmCoopCardDoor::kActClose);
  EXPECT_TRUE(door->getOmFlag());
  cardFrames(door.get(), 3);  // the passages end
  EXPECT_FALSE(cNoxMainState::get()->getStatusFlag() & cOmCoopCardDoorEventPL_ActOpen::kMainStatusPassage);
  // Both stand beyond the door.
  EXPECT_NEAR(a->mPos.z, -146.0f, 1e-2f);
  EXPECT_NEAR(b->mPos.x, 107.99f, 1e-2f);
  // Set up again with bit 7: straight to the end state.
  auto again = makeCardDoor();
  again->mPlayerMask = 0x80;
  again->startDoor();
  again->stepAction();
  EXPECT_EQ(again->mActionNo, uOmCoopCardDoor::kActClose);
  sObjModel::get()->releaseUnitIds(again.get());
  sObjModel::get()->releaseUnitIds(door.get());
}

TEST_F(CoopCardDoor, ACancelGivesTheReaderBackButNotWhileItOpens) {
  auto door = makeCardDoor();
  player(0);
  uOmCoopCardDoor::onCardPrompt(door.get(), 0, 0, uOmCoopCardDoor::kCodeTake, 0.0f);
  cardFrames(door.get(), 2);
  EXPECT_EQ(uOmCoopCardDoor::canUseReader(door.get(), 0, uOmCoopCardDoor::kCodeCancel), 1);
  door->onRequest(0, uOmCoopCardDoor::kCodeCancel, 0);
  EXPECT_EQ(door->mPlayerMask & 0xf, 0x0);
  EXPECT_EQ(door->mShared[0], 0u);
  // While it opens (a player still swiped) the cancel is refused on both paths.
  door->mbCardUsed[1] = 1;
  door->requestAction(uOmCoopCardDoor::kActOpen, uPawn::kNetFlagLocal);
  door->stepAction();
  EXPECT_EQ(uOmCoopCardDoor::canUseReader(door.get(), 0, uOmCoopCardDoor::kCodeCancel), 0);
  door->mShared[0] = 0x100;
  door->onRequest(0, uOmCoopCardDoor::kCodeCancel, 0);
  EXPECT_EQ(door->mShared[0], 0x100u);
  EXPECT_EQ(uOmCoopCardDoor::canUseReader(nullptr, 0, 0), 0);
  sObjModel::get()->releaseUnitIds(door.get());
}

}  // namespace

// ---- The leaf with the demo tree's files: once the door is down the leaf
// joint lies flat behind the hinge.

namespace {

class CoopDoorLeaf : public gametest::GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    const std::string root = mRoot.string();
    sResource::get()->setRootDirectory(root.c_str());
    ASSERT_TRUE(stagetool::writeStage100(root));
    ASSERT_TRUE(gametest::writeStageEnemyTree(root));
    ASSERT_TRUE(stagetool::writePlacedModelResourceFiles(root));
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    if (mpDoor) sObjModel::get()->releaseUnitIds(mpDoor.get());
    mpDoor.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    GameWorld::TearDown();
  }
  // The manager's passes of one frame for the door.
  void frame() {
    mpDoor->move();
    mpDoor->moveAfter();
    mpDoor->moveLast();
  }
  // How far the leaf's up axis leans from upright (0 standing, 1 flat).
  f32 leafLean() const {
    const uModel::Joint* leaf = mpDoor->getJoint(1);
    if (!leaf) return -1.0f;
    ZeMatrix world;
    leaf->getWorldMat(&world);
    const f32 up = world.m[1].y / std::sqrt(world.m[1].x * world.m[1].x + world.m[1].y * world.m[1].y +
                                            world.m[1].z * world.m[1].z);
    return 1.0f - std::fabs(up);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uOm1010> mpDoor;
};

TEST_F(CoopDoorLeaf, TheLeafLiesFlatOnceTheDoorIsDown) {
  mpDoor = std::make_unique<uOm1010>();
  mpDoor->setState(cUnit::kStateActive);
  mpDoor->init();
  ASSERT_NE(mpDoor->mpMotionList[0], nullptr) << "the door's motions did not load";
  mpDoor->setupObject();
  for (s32 i = 0; i < 3; ++i) frame();
  EXPECT_NEAR(leafLean(), 0.0f, 1e-3f) << "the closed leaf stands";
  mpDoor->requestAction(uOmCoopDoor::kActDown, uPawn::kNetFlagLocal);
  for (s32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(mpDoor->mActionNo, uOmCoopDoor::kActDown);
  EXPECT_NEAR(leafLean(), 1.0f, 1e-3f) << "the open leaf lies flat";
}

// The demo files' push-out shape 0, placed from the model's joints: the
// door's box over its leaf from the hinge, 130 x 230 x 10, and the gate's
// over both shut leaves, 360 x 250 x 12, each turned with the object. The
// gate's set skips every shape, so only the gate itself places its box.
template <class Object>
void expectShape0OverTheLeaves(const ZeVector3& centre, const ZeVector3& half) {
  constexpr f32 kYaw = 1.5707963f;
  Object object;
  object.setState(cUnit::kStateActive);
  object.mPos = ZeVector3(100, 0, -40);
  object.setAngle(ZeVector3(0, kYaw, 0));
  object.init();
  object.setupObject();
  for (s32 i = 0; i < 3; ++i) {
    object.move();
    object.moveAfter();
    object.moveLast();
  }
  const cObjAdj::Node* node = object.mObjAdj.getNode(0);
  ASSERT_NE(node, nullptr) << "the push-out file did not load";
  ASSERT_EQ(node->getShapeNum(), 1u);
  const auto* box = node->getShape(0)->template castTo<ZeGeomOBB>();
  ASSERT_NE(box, nullptr);
  // A quarter turn about y takes the local x axis to -z (row-vector matrices).
  const ZeVector3 world(100 + centre.z, centre.y, -40 - centre.x);
  const ZeVector4& c = box->mOBB.m.m[3];
  EXPECT_NEAR(c.x, world.x, 0.01f);
  EXPECT_NEAR(c.y, world.y, 0.01f);
  EXPECT_NEAR(c.z, world.z, 0.01f);
  EXPECT_NEAR(box->mOBB.h.x, half.x, 0.01f);
  EXPECT_NEAR(box->mOBB.h.y, half.y, 0.01f);
  EXPECT_NEAR(box->mOBB.h.z, half.z, 0.01f);
  EXPECT_NEAR(box->mOBB.m.m[0].z, -1.0f, 1e-4f) << "the box turns with the object";
  sObjModel::get()->releaseUnitIds(&object);
}

TEST_F(CoopDoorLeaf, TheDemoPushOutBoxesStandOverTheShutLeaves) {
  {
    SCOPED_TRACE("door");
    expectShape0OverTheLeaves<uOm1010>(ZeVector3(65, 115, 0), ZeVector3(65, 115, 5));
  }
  {
    SCOPED_TRACE("gate");
    ASSERT_TRUE(gametest::writeCoopGateFiles(mRoot.string()));
    expectShape0OverTheLeaves<uOm0893>(ZeVector3(0, 125, 0), ZeVector3(180, 125, 6));
  }
}

// The landing dust takes the stage attribute under the leaf's foot (here the
// door's place, as it has no model) as its second generator mask.
TEST(CoopDoorLanding, TheDustTakesTheGroundUnderTheLeafsFoot) {
  pawntest::TestWorld world;
  uOm1010 door;
  door.mPos = ZeVector3(0, 20, 0);
  EXPECT_EQ(door.getLeafGroundAttr(), pawntest::kTestAttr) << "over the floor";
  door.mPos = ZeVector3(0, 20, 20000);
  EXPECT_EQ(door.getLeafGroundAttr(), 0u) << "no ground under it";
}

// A player walks straight at the middle of the closed leaf from its front
// (+z), 150 units: as sixteen frames of a walk, or as the one step of a frame
// clamped to sixteen frames' time. The door's push-out shape 0 is the demo
// door's box over the leaf from the hinge; the closed door enters it into
// the stage collision every frame, and the player's stage push-out (the
// pawn's set-up: sphere of 40, probe 30 / -15 / -15) sweeps against it along
// the whole step. Once the door is down the leaf no longer holds him. A
// player let go at the front stand point (40 before the leaf, within his
// sphere's reach) and standing there is put out against its face.
TEST(CoopDoorLeafCollision, TheClosedLeafHoldsAPlayerAgainstOneLongStepAsAgainstShortOnes) {
  pawntest::TestWorld world;
  constexpr f32 kDoorX = -300.0f;
  struct Row {
    s32 mFrames;
    bool mbDown;
    f32 mStartZ, mWalk;
  };
  const Row rows[] = {{16, false, 60, 150}, {1, false, 60, 150}, {1, true, 60, 150}, {2, false, 40, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mFrames << " frames, down " << row.mbDown << ", from "
                                    << row.mStartZ);
    uOm1010 door;
    door.mPos = ZeVector3(kDoorX, 0, 0);
    door.mHalfSize = ZeVector3(uOmCoopDoor::kSetupHalfX, uOmCoopDoor::kSetupHeight, uOmCoopDoor::kSetupHalfZ);
    door.updateLocalMatrix();
    door.updateWorldMatrix();
    door.buildActionTable(door.getActionTable(), door.getActionCount());
    ASSERT_TRUE(shutleaftest::addBoxShape0(door.mObjAdj, &door, ZeVector3(0, 0, -5), ZeVector3(130, 230, 5)));
    door.requestAction(row.mbDown ? uOmCoopDoor::kActDown : uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
    door.stepAction();
    const ZeVector3 p = shutleaftest::walkAlongMinusZ(
        world, door, ZeVector3(kDoorX + uOmCoopDoor::kSetupHalfX, 0, row.mStartZ), row.mWalk, row.mFrames);
    if (row.mbDown) {
      EXPECT_NEAR(p.z, row.mStartZ - row.mWalk, 0.5f) << "the open door holds nobody";
      continue;
    }
    EXPECT_GT(p.z, uOmCoopDoor::kSetupHalfZ) << "on his own side of the leaf";
    EXPECT_NEAR(p.z, uOmCoopDoor::kSetupHalfZ + 40.0f, 1.0f) << "against its face";
    EXPECT_NEAR(p.x, kDoorX + uOmCoopDoor::kSetupHalfX, 0.5f);
  }
}

// A turned joint moves the drawn leaf only when the door's material draws
// its vertices through the joint palette; the rigid (held-item) form draws
// them through the unit's matrix, and the leaf stays standing on screen.
TEST(CoopDoorModel, TheLeafIsDrawnThroughTheJointPalette) {
  const modelWriter::Model door = heldModels::coopDoor();
  ASSERT_FALSE(door.materials.empty());
  for (const modelWriter::Material& material : door.materials)
    EXPECT_EQ(material.switches & 0xFu, sceneVertex::kPaletteSkin);
}

}  // namespace
