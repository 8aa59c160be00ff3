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
#include "game/flow/system/sStorage.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/hud/uIdAlert00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/online/Online.h"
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

// A layout loaded again (the lobby reopens after an embedded screen) holds
// new nodes: the move places those, not the ones of the layout it had.
TEST_F(Lobby24, TheMovePlacesTheNodesOfALayoutLoadedAgain) {
  openLobby(0, cGameSys::kLobbyReady);
  mpPage->move();
  mpPage->releaseLayout();
  ASSERT_TRUE(mpPage->loadMenuLayout(LobbyScreen::kLayout));
  mpPage->hideAllSprites();
  mpPage->move();
  for (const char* shown : {"slot_023", "slot_042", "slot_045", "stage_048", "sel", "bg_131"}) {
    const cSprite* node = mpPage->findNode(shown);
    ASSERT_NE(node, nullptr) << shown;
    EXPECT_TRUE(node->mIsDisp) << shown;
  }
  EXPECT_EQ(mpPage->findNode("sel")->mPos.x, 315.0f);
}

// Two players on one machine: start on the other pad brings the second
// player in through the storage system's sign-in, answered on that pad.
// The alert window dims the screen; a user not signed in is asked "sign in
// now?"; signing in opens the platform's dialog. Whatever the answers, the
// player comes in: with the pad user's name when one is signed in by then,
// else without a user (its row says so).
// The storage system reads only user 0's sign-in from the service; the
// test writes the others' states.
struct StorageUsers : sStorage {
  static constexpr auto kUsers = &StorageUsers::mUser;
};

class LocalLobby24 : public Lobby24 {
protected:
  void setSecondSignedIn(bool on) {
    (mpStorage->*StorageUsers::kUsers)[kSecondPad].mState = on ? sStorage::kStateLocal : sStorage::kStateNone;
    if (on)
      mScripted.signIn(kSecondPad, "Second");
    else
      mScripted.signOut(kSecondPad);
  }
  static constexpr u32 kStart = 0x0008;
  static constexpr s32 kSecondPad = 1;
  void SetUp() override {
    Lobby24::SetUp();
    mpSavedOnline = &online::get();
    mScripted.signIn(0, "First");
    online::set(&mScripted);
    mpStorage = sStorage::getBase();
    ASSERT_NE(mpStorage, nullptr);
    setSecondSignedIn(false);
  }
  void TearDown() override {
    setSecondSignedIn(false);
    mpStorage->mFlags = 0;
    mpStorage->setActiveUser(-1);
    mpStorage->setPendingUser(-1);
    online::set(mpSavedOnline);
    Lobby24::TearDown();
  }
  void openLocalLobby() {
    game().mPlayMode = cGameSys::kModeSkirm;
    game().mPlayKind = 2;
    game().mLocalSlot = 0;
    game().mSecondPadUser = -1;
    game().setSlotKind(0, 3);
    game().setSlotKind(1, 1);
    game().setLobbyState(0, cGameSys::kLobbyJoined);
    game().setLobbyState(1, cGameSys::kLobbyNone);
    start(new LobbyScreen);
  }
  uIdAlert00* window() { return static_cast<uIdAlert00*>(sInfoMan::get()->getAlertObject()); }
  // One frame with the second pad's trigger word; the alert window moves
  // after the lobby, as its move line does.
  void localStep(u32 secondTrg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[kSecondPad] = mpPad->mRep[kSecondPad] = secondTrg;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    mpPage->move();
    mpPage->draw(nullptr);
    if (uIdAlert00* w = window()) w->move();
  }
  template <class Done>
  bool localUntil(Done done, u32 frames = 90) {
    for (u32 f = 0; f < frames && !done(); ++f) localStep();
    return done();
  }
  online::ScriptedOnline mScripted;
  online::Online* mpSavedOnline = nullptr;
  sStorage* mpStorage = nullptr;
};

TEST_F(LocalLobby24, StartOnTheOtherPadSignsTheSecondPlayerIn) {
  enum Answer { kNone, kSignIn, kNotNow };
  struct Case {
    const char* what;
    bool signedIn;       // the pad's user before the start
    Answer answer;       // to "sign in now?"
    bool dialogSignsIn;  // the platform's dialog ends signed in
    const char* name;    // slot 1's name afterwards
  };
  const Case cases[] = {
      {"signed in already", true, kNone, false, "Second"},
      {"not now", false, kNotNow, false, ""},
      {"signs in", false, kSignIn, true, "Second"},
      {"closes the dialog", false, kSignIn, false, ""},
  };
  ASSERT_NE(window(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mScripted.mShowSigninPanes = 0;
    setSecondSignedIn(c.signedIn);
    mpStorage->mFlags = 0;
    openLocalLobby();
    ASSERT_TRUE(mpPage->isTwoLocal());
    localStep(kStart);
    ASSERT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineSignIn);
    EXPECT_EQ(mpPage->mSecondPad, kSecondPad);
    EXPECT_EQ(game().mSecondPadUser, kSecondPad);
    if (!c.signedIn) {
      localStep();
      EXPECT_EQ(mpStorage->getActiveUser(), kSecondPad) << "the second pad answers the window";
    }

    if (c.answer != kNone) {
      // The dim first, then the question.
      ASSERT_TRUE(localUntil([&] { return window()->mKind == 1; })) << "routine " << int(mpPage->getRoutine());
      EXPECT_EQ(uIdAlert00::getMessage(window()->mKind), 600);
      EXPECT_EQ(sInfoMan::get()->mSubType, 1);
      for (s32 f = 0; f < 10; ++f) localStep();
      EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineSignIn) << "the question waits for its answer";
      localStep(c.answer == kSignIn ? kLobbyDecide : kLobbyCancel);
      if (c.answer == kSignIn) {
        ASSERT_TRUE(localUntil([&] { return mScripted.mShowSigninPanes != 0; }));
        EXPECT_EQ(mScripted.mShowSigninPanes, 1u);
        for (s32 f = 0; f < 10; ++f) localStep();
        EXPECT_EQ(mpPage->getRoutine(), LobbyScreen::kRoutineSignIn) << "the dialog runs";
        if (c.dialogSignsIn) setSecondSignedIn(true);
        mpStorage->mFlags = sStorage::kFlagOverlayClosed;
      }
    }
    ASSERT_TRUE(localUntil([&] { return mpPage->getRoutine() == LobbyScreen::kRoutineIdle; }))
        << "sub-step " << int(mpPage->mLocalSubStep);
    mpStorage->mFlags = 0;
    if (c.answer == kNone) {
      EXPECT_EQ(mScripted.mShowSigninPanes, 0u) << "nobody was asked";
    }
    EXPECT_EQ(mpPage->mLocalStep, 1);
    EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyJoined);
    EXPECT_EQ(mpPage->row(1).mState, cGameSys::kLobbyJoined);
    EXPECT_STREQ(reinterpret_cast<const char*>(game().mMemberRecord[1]), c.name);
    EXPECT_STREQ(mpPage->row(1).mName, c.name);
    EXPECT_EQ(mpStorage->getOverrideUser(), -1);
    EXPECT_EQ(mpStorage->getPendingUser(), c.name[0] ? kSecondPad : -1);
    // The window closes and its dim goes.
    localStep();
    EXPECT_EQ(window()->mKind, 0);
    EXPECT_EQ(sInfoMan::get()->mSubType, 0);
    closeLobby();
    mpStorage->setPendingUser(-1);
  }
}

// Two local players: each pad's shoulder buttons step its own row's
// character over its own user's unlocked ones (0 and 3 always; here user 0
// has 5 too, user 1 has 7), while that row's state reads joined; the
// second player's ready stops its steps, not the first player's.
TEST_F(LocalLobby24, EachPadsShouldersStepItsOwnRowsCharacterOverItsUsersUnlockedOnes) {
  sInfoMan::get()->getSystemInfoOf(0).skirmCharaWord() = 1u << 5;
  sInfoMan::get()->getSystemInfoOf(kSecondPad).skirmCharaWord() = 1u << 7;
  setSecondSignedIn(true);
  openLocalLobby();
  localStep(kStart);
  ASSERT_TRUE(localUntil([&] { return mpPage->getRoutine() == LobbyScreen::kRoutineIdle; }));
  ASSERT_EQ(mpPage->mLocalStep, 1);
  // One frame with `rep` on one pad's repeat word; the sound it played.
  const auto shoulder = [&](s32 pad, u32 rep) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[pad] = rep;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    mpPage->move();
    mpPage->draw(nullptr);
    return sNoxSound::get()->mLastSystemSe;
  };
  constexpr u32 kUp = LobbyScreen::kCharaUpBit, kDown = LobbyScreen::kCharaDownBit;
  struct Case {
    s32 pad;
    u32 rep;
    s32 from, to;  // the pad's row's character (pad 0 row 0, the second pad row 1)
  };
  const Case cases[] = {
      {0, kUp, 0, 3},          {0, kUp, 3, 5}, {0, kUp, 5, 0}, {0, kDown, 0, 5},
      {kSecondPad, kUp, 0, 3}, {kSecondPad, kUp, 3, 7}, {kSecondPad, kUp, 7, 0}, {kSecondPad, kDown, 3, 0},
      {kSecondPad, kDown, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pad " << c.pad << " rep " << c.rep << " from " << c.from);
    const s32 row = c.pad == 0 ? 0 : 1, other = 1 - row;
    game().mSide[row] = c.from;
    const s32 otherChara = game().mSide[other];
    EXPECT_EQ(shoulder(c.pad, c.rep), 66);
    EXPECT_EQ(game().mSide[row], c.to);
    EXPECT_EQ(mpPage->row(row).mChara, c.to);
    EXPECT_EQ(game().mSide[other], otherChara) << "the other row stays";
  }
  // The second player gets ready: its row no longer steps, the first's does.
  localStep(kLobbyDecide);
  ASSERT_EQ(game().getLobbyState(1), cGameSys::kLobbyReady);
  game().mSide[1] = 3;
  EXPECT_EQ(shoulder(kSecondPad, kUp), -1);
  EXPECT_EQ(game().mSide[1], 3);
  game().mSide[0] = 0;
  EXPECT_EQ(shoulder(0, kUp), 66);
  EXPECT_EQ(game().mSide[0], 3);
  closeLobby();
  sInfoMan::get()->getSystemInfoOf(0).skirmCharaWord() = 0;
  sInfoMan::get()->getSystemInfoOf(kSecondPad).skirmCharaWord() = 0;
  mpStorage->setPendingUser(-1);
}

}  // namespace
