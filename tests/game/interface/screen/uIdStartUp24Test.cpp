// The two-player score-attack lobby on one machine, the other member's
// notices written by hand: the host's start refused and then its notice, a
// start that the network refuses, the partner's readiness and taking it
// back, removal on both sides, a member that leaves, the losses that end
// the lobby, and the own character sent with its rank.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/interface/screen/LobbyTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using N = sNoxNetwork;
using LobbyScreen = uIdStartUp24;
using cooptest::Bytes;

constexpr u32 kLobbyDecide = 0x1000, kLobbyCancel = 0x2000;
constexpr u8 kLobbyHost = 0, kLobbyGuest = 1;
using LobbyPair = lobbytest::Pair;

class Lobby24 : public lobbytest::LobbyWorld<LobbyScreen> {
protected:
  Lobby24() : LobbyWorld(kLobbyDecide, kLobbyCancel) {}
  // An online score-attack lobby of `own` slot: both slots joined, the
  // partner's member holding slot 1; then the lobby opened and faded in.
  void openLobby(s32 own, s32 partnerState = cGameSys::kLobbyJoined) {
    game().mPlayMode = cGameSys::kModeSkirm;
    game().mPlayKind = 1;
    game().mLocalSlot = own;
    game().mStageChoice = 2;
    const char* names[2] = {"Hostess", "Guestly"};
    for (s32 s = 0; s < 2; ++s) {
      u8 record[cGameSys::kNameBytes] = {};
      std::memcpy(record, names[s], std::strlen(names[s]));
      game().setSlotCaps(s, record);
      game().mSide[s] = s ? 3 : 0;
      game().mRecordState[s] = 6;
    }
    game().setSlotKind(0, 3);
    game().setSlotKind(1, 1);
    game().setLobbyState(0, cGameSys::kLobbyJoined);
    game().setLobbyState(1, partnerState);
    const u8 peer = own == 0 ? kLobbyGuest : kLobbyHost;
    ASSERT_TRUE(net().openSession(own == 0 ? kLobbyHost : kLobbyGuest, kLobbyHost, &nettest::sentLog()));
    u8 record[N::kMemberRecordBytes] = {'P', 'e', 'e', 'r', 'X'};
    ASSERT_TRUE(net().addMember(peer, record));
    net().assignPlayerSlot(kLobbyGuest, 1);
    net().assignPlayerSlot(kLobbyHost, 0);
    // The partner has entered the lobby's session.
    const u8 entered = 1;
    net().onSessionEvent(N::kEvEntryOther, peer, 0, 1, &entered);
    nettest::sentLog().forget();
    start(new LobbyScreen);
  }
  s32 runToDone() {
    for (s32 n = 0; n < 300 && !mpPage->mDone; ++n) step(n % 10 == 5 ? kLobbyDecide : 0);
    return skirmMenu::resultOf(*mpPage);
  }
  std::vector<LobbyPair> notices(u8 kind) { return sent(kind); }
};

TEST(LobbyStartOrder, TwoRandomBitsGiveAPermutation) {
  struct Case {
    u32 first, second;
    s32 order[2];
  };
  for (const Case& c : {Case{0, 0, {0, 1}}, Case{0, 1, {0, 1}}, Case{1, 0, {1, 0}}, Case{1, 1, {1, 0}},
                        Case{6, 0xFFFFFFFEu, {0, 1}}}) {
    s32 order[2] = {-1, -1};
    LobbyScreen::drawStartOrder(c.first, c.second, order);
    EXPECT_EQ(order[0], c.order[0]) << c.first << " " << c.second;
    EXPECT_EQ(order[1], c.order[1]) << c.first << " " << c.second;
  }
}

// The host's start while the partner is not ready: notice (0, 6), status 2
// for up to 3 s, a press cutting it short only after the first second,
// then (0, 1).
TEST_F(Lobby24, TheHostsStartWithoutAReadyPartnerNoticesItForThreeSeconds) {
  for (const bool press : {false, true}) {
    SCOPED_TRACE(press);
    openLobby(0);
    EXPECT_EQ(step(kLobbyDecide), 71);
    EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineNotReady);
    EXPECT_EQ(mpPage->row(0).mStatus, LobbyScreen::kStatusNotReady);
    EXPECT_EQ(notices(N::kSettingsNotice), (std::vector<LobbyPair>{{0, cGameSys::kLobbyNotReady}}));
    EXPECT_EQ(game().getLobbyState(0), cGameSys::kLobbyNotReady);
    nettest::sentLog().forget();
    step(kLobbyDecide);
    wait(0.5f);
    EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineNotReady) << "no cut in the first second";
    wait(0.6f);
    if (press) step(kLobbyCancel);
    else wait(2.0f);
    EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineIdle);
    EXPECT_EQ(mpPage->row(0).mStatus, LobbyScreen::kStatusNone);
    EXPECT_EQ(notices(N::kSettingsNotice), (std::vector<LobbyPair>{{0, cGameSys::kLobbyJoined}}));
    mpPage.reset();
    net().clearSessionState();
  }
}

// A ready partner: the confirmation, the host's own ready state sent, then
// the start; a start the network refuses shows box 16 and leaves cancelled.
TEST_F(Lobby24, TheHostStartsAReadyPartnerAndARefusedStartLeavesCancelled) {
  openLobby(0, cGameSys::kLobbyReady);
  EXPECT_EQ(step(kLobbyDecide), 69);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineAskStart);
  EXPECT_EQ(mpPage->row(0).mStatus, LobbyScreen::kStatusAskStart);
  EXPECT_EQ(step(kLobbyDecide), 70);
  EXPECT_EQ(game().getLobbyState(0), cGameSys::kLobbyReady);
  EXPECT_EQ(notices(N::kSettingsNotice), (std::vector<LobbyPair>{{0, cGameSys::kLobbyReady}}));
  wait(0.3f);
  for (s32 n = 0; n < 10 && mpPage->mBoxKind != skirmMenu::kBoxStartFailed; ++n) step();
  EXPECT_EQ(mpPage->mBoxKind, skirmMenu::kBoxStartFailed) << "no session manager: the match is refused";
  EXPECT_EQ(runToDone(), -1);
}

// The confirmation gives way when the partner stops being ready.
TEST_F(Lobby24, TheStartConfirmationTurnsIntoTheNoticeWhenThePartnerIsNoLongerReady) {
  openLobby(0, cGameSys::kLobbyReady);
  step(kLobbyDecide);
  ASSERT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineAskStart);
  game().setLobbyState(1, cGameSys::kLobbyJoined);
  step();
  step();
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineNotReady);
  EXPECT_EQ(game().getLobbyState(0), cGameSys::kLobbyNotReady);
}

// The partner asks for ready; it can take it back only once its state reads
// 2, then it waits until the state reads 1 again. The host's not-ready
// notice shows on the host's row.
TEST_F(Lobby24, APartnerTakesItsReadinessBackOnlyAfterItsStateReadsReady) {
  openLobby(1);
  EXPECT_EQ(step(kLobbyDecide), 69);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineReady);
  EXPECT_EQ(mpPage->mMode, LobbyScreen::kModeWaiting);
  EXPECT_EQ(notices(N::kSettingsNoticeAsk), (std::vector<LobbyPair>{{1, cGameSys::kLobbyReady}}));
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyJoined) << "a guest's state is the host's to set";
  nettest::sentLog().forget();
  EXPECT_EQ(step(kLobbyCancel), -1);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineReady);
  ASSERT_TRUE(deliverNotice(1, cGameSys::kLobbyReady));
  step();
  EXPECT_EQ(mpPage->row(1).mState, cGameSys::kLobbyReady);
  EXPECT_EQ(step(kLobbyCancel), 64);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineUnready);
  EXPECT_EQ(notices(N::kSettingsNoticeAsk), (std::vector<LobbyPair>{{1, cGameSys::kLobbyJoined}}));
  wait(0.5f);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineUnready);
  ASSERT_TRUE(deliverNotice(1, cGameSys::kLobbyJoined));
  step();
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineIdle);
  EXPECT_EQ(mpPage->mMode, LobbyScreen::kModeIdle);
  ASSERT_TRUE(deliverNotice(0, cGameSys::kLobbyNotReady));
  step();
  EXPECT_EQ(mpPage->row(0).mStatus, LobbyScreen::kStatusNotReady);
  ASSERT_TRUE(deliverNotice(0, cGameSys::kLobbyJoined));
  step();
  EXPECT_EQ(mpPage->row(0).mStatus, LobbyScreen::kStatusNone);
}

// The host removes the partner: its own copy and word read 5 at once and
// the notice goes out. The removed partner sees box 31, ends co-op play and
// leaves cancelled.
TEST_F(Lobby24, ARemovedPartnerSeesBox31AndLeaves) {
  openLobby(0);
  EXPECT_EQ(step(0, 0x20), 66) << "the cursor to the partner's row";
  EXPECT_EQ(step(LobbyScreen::kRemoveBit), 69);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineAskRemove);
  EXPECT_EQ(mpPage->row(1).mStatus, LobbyScreen::kStatusAskRemove);
  step(kLobbyDecide);
  wait(0.3f);
  EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineIdle);
  EXPECT_EQ(mpPage->row(1).mState, cGameSys::kLobbyRemoved);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyRemoved);
  EXPECT_EQ(notices(N::kSettingsNotice), (std::vector<LobbyPair>{{1, cGameSys::kLobbyRemoved}}));
  mpPage.reset();
  net().clearSessionState();

  openLobby(1);
  ASSERT_TRUE(deliverNotice(1, cGameSys::kLobbyRemoved));
  step();
  EXPECT_EQ(mpPage->mBoxKind, skirmMenu::kBoxRemoved);
  EXPECT_EQ(runToDone(), -1);
}

// A slot whose state becomes leaving (or none) is reset: character 3 for
// slot 1, rank 6, and the row shows the empty status again.
TEST_F(Lobby24, ASlotThatLeavesIsResetAndShowsEmpty) {
  for (const s32 state : {cGameSys::kLobbyLeaving, cGameSys::kLobbyNone}) {
    SCOPED_TRACE(state);
    openLobby(0);
    game().mSide[1] = 5;
    game().mSide[1] = 5;
    game().mRecordState[1] = 2;
    step();
    game().setLobbyState(1, state);
    step();
    EXPECT_EQ(mpPage->row(1).mStatus, LobbyScreen::kStatusEmpty);
    EXPECT_EQ(mpPage->row(1).mState, cGameSys::kLobbyNone);
    EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyNone);
    EXPECT_EQ(game().mRecordState[1], 6);
    EXPECT_EQ(game().mSide[1], 3);
    EXPECT_EQ(game().mSide[1], 3);
    mpPage.reset();
    net().clearSessionState();
  }
}

// The lobby's losses: each shows its box and the lobby leaves cancelled.
TEST_F(Lobby24, TheLossesShowTheirBoxAndLeaveCancelled) {
  struct Case {
    s32 own;
    void (*cause)(cGameSys&, N&);
    s32 box;
  };
  const Case cases[] = {
      {1, [](cGameSys& g, N&) { g.setLobbyState(0, cGameSys::kLobbyNone); }, skirmMenu::kBoxEnded},
      {0, [](cGameSys&, N& n) { n.onNetworkDown(-3); }, skirmMenu::kBoxLost},
      {1, [](cGameSys&, N& n) { n.onSessionDropped(-4); }, skirmMenu::kBoxLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    openLobby(c.own);
    c.cause(game(), net());
    step();
    EXPECT_EQ(mpPage->mBoxKind, c.box);
    EXPECT_EQ(mpPage->getRoutine(), skirmMenu::kRoutineLossBox);
    EXPECT_EQ(runToDone(), -1);
    EXPECT_FALSE(skirmMenu::isFailed(*mpPage)) << "a lobby ends cancelled, not failed";
    mpPage.reset();
    net().clearSessionState();
  }
}

// The shoulder buttons step the own character over the unlocked ones while
// its state is joined; character and rank go out in the member settings.
TEST_F(Lobby24, TheOwnCharacterStepsAndGoesOutWithItsRank) {
  openLobby(1);
  nettest::sentLog().forget();
  EXPECT_EQ(step(0, LobbyScreen::kCharaDownBit), 66);
  EXPECT_EQ(game().mSide[1], 0) << "3 steps down to 0 over the locked 1 and 2";
  const std::vector<Bytes> sent = nettest::sentLog().records(cNetRecord::kChannelSession, N::kSessionSettings);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back()[4], N::kSettingsMemberWords);
  EXPECT_EQ(sent.back()[5], 1);
  EXPECT_EQ(sent.back()[6], 0);
  EXPECT_EQ(sent.back()[7], game().mRecordState[1]);
  EXPECT_EQ(game().mRecordState[1], 6) << "no record";
  // Ready: the character stays.
  ASSERT_TRUE(deliverNotice(1, cGameSys::kLobbyReady));
  step();
  EXPECT_EQ(step(0, LobbyScreen::kCharaUpBit), -1);
  EXPECT_EQ(game().mSide[1], 0);
}

// The layout unit may draw the lobby's nodes on another job thread while
// the lobby draws: the move places them (the rows' pictures, the cursor
// frame, the ready plate), and the draw leaves every node as it was.
TEST_F(Lobby24, TheMovePlacesTheNodesAndTheDrawLeavesThem) {
  openLobby(0, cGameSys::kLobbyReady);
  mpPage->hideAllSprites();
  mpPage->move();
  const cLayoutSprite* layout = mpPage->getLayout();
  ASSERT_NE(layout, nullptr);
  for (const char* shown : {"slot_023", "slot_042", "slot_045", "stage_048", "sel", "waku_04e"}) {
    const cSprite* node = mpPage->findNode(shown);
    ASSERT_NE(node, nullptr) << shown;
    EXPECT_TRUE(node->mIsDisp) << shown;
  }
  std::vector<bool> before;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) before.push_back(layout->getSprite(s32(i))->mIsDisp);
  mpPage->draw(nullptr);
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    EXPECT_EQ(layout->getSprite(s32(i))->mIsDisp, before[i]) << layout->getSprite(s32(i))->mName.getText();
}

}  // namespace
