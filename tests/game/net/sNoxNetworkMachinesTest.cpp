// Two machines' network systems in one process on a simulated network (a
// fake clock): the host creates a campaign session over system link, the
// guest searches, finds its row and joins; both reach the game with two
// members and leave back to idle. The real session manager does the work.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/area/aGameState.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/flow/system/sTransition.h"
#include "game/view/screen/uFade.h"
#include "game/view/pad/sNoxPad.h"
#include "game/enemy/uEm32.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/enemy/uEmKinds.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/humanoid/uEm10.h"
#include "core/math/ZeRandom.h"
#include "game/net/cNetPlayer.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCoopDoor.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/sNoxNetwork.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "game/pawn/item/uItem.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/pawn/weapon/uWpShell.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "platform/online/session/LocalSessions.h"
#include "tests/network/NetHarness.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using N = sNoxNetwork;

// A menu that runs the online steps and nothing else.
class MachinesMenu : public uIdMenu {};

class TwoMachines : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // Units made here ask for the null-white texture: a throw-away root has it.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpMain = sNoxNetwork::get();
    // The machines point the process-wide pointers at themselves; the main
    // system's are put back when they go.
    mpMainMediator = NetworkXboxMediator::get();
    mpMainOnline = &online::get();
    mpMainSessions = &online::sessions();
    mpNet = std::make_unique<nettest::NetContext>(7);
    mpNet->sim().setImpairment(mImpairment);
    for (u32 i = 0; i < mMachineCount; ++i)
      mMachine[i] = &mpNet->add(i + 1, net::Settings(), false, &TwoMachines::makeNox);
    N::setInstance(mpMain);
    // Campaign over system link (network start mode 2).
    game().mPlayMode = cGameSys::kModeStory;
    game().mSessionWord[0] = 1;
  }
  void TearDown() override {
    N::setInstance(mpMain);
    mpNet.reset();
    N::setInstance(mpMain);
    sNetwork::setInstance(mpMain);
    sNetworkLibrary::setInstance(mpMain->getLibrary());
    NetworkXboxMediator::setInstance(mpMainMediator);
    online::set(mpMainOnline);
    online::setSessions(mpMainSessions);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static std::unique_ptr<sNetwork> makeNox() { return std::make_unique<sNoxNetwork>(); }
  // What else a machine's turn switches to (nothing: the machines share one
  // game).
  virtual void onEnter(u32) {}
  N& nox(u32 i) { return *static_cast<N*>(mMachine[i]->mpNetwork.get()); }
  // The machine whose turn it is: its network system, and the game's member
  // indices as that machine knows them (the machines share one game).
  void enter(u32 i) {
    mpNet->enter(*mMachine[i]);
    onEnter(i);
    N::setInstance(&nox(i));
    if (nox(i).isSessionUp()) {
      game().mMemberIndex = nox(i).getOwnMember();
      game().mHostIndex = nox(i).getHostMember();
    }
  }
  // The host creates a campaign session (of `slots` public slots) and is
  // in it, alone.
  void hostAlone(s32 slots = 2) {
    ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive(); }));
    enter(0);
    nox(0).requestCreateSession(slots, 0);
    ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
    ASSERT_EQ(nox(0).getTask(), N::kTaskInGame);
  }
  // ... and the guest finds it in its list.
  void hostAndFind(s32 slots = 2) {
    ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
    hostAlone(slots);
    if (testing::Test::HasFatalFailure()) return;
    enter(1);
    nox(1).requestSearchSessions();
    ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
    ASSERT_EQ(nox(1).getListedCount(), 1);
  }
  // ... and joins it.
  void joinBoth(s32 slots = 2) {
    hostAndFind(slots);
    if (testing::Test::HasFatalFailure()) return;
    enter(1);
    nox(1).requestJoinSession(0);
    ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskInGame || nox(1).getTask() == N::kTaskIdle; }));
    ASSERT_EQ(nox(1).getTask(), N::kTaskInGame);
    ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
  }
  // ... and the guest's start tells the host both are in the game (the
  // wait points count both from then on). The scripted session table
  // answers no ping of the guest's search: the failure raised the network
  // error, with which every wait would pass at once (and a guest's scene
  // end): it is cleared here.
  void joinToPlay() {
    joinBoth();
    if (testing::Test::HasFatalFailure()) return;
    enter(1);
    ASSERT_TRUE(nox(1).sendSessionType5());
    ASSERT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }));
    main().clearStatusFlag(N::kStatusSessionFailed);
  }
  void frame() {
    mClock.advanceMs(33);
    for (u32 i = 0; i < mMachineCount; ++i) {
      enter(i);
      nox(i).move();
    }
    N::setInstance(mpMain);
  }
  template <class Done>
  bool until(Done done, u32 frames = 600) {
    for (u32 f = 0; f < frames && !done(); ++f) frame();
    return done();
  }
  // Both machines set the wait point `kind` and each passes it within
  // `frames` frames.
  void passWaitPointOnBoth(s32 kind, u32 frames) {
    SCOPED_TRACE(kind);
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      nox(i).setWaitPoint(kind);
    }
    bool passed[2] = {false, false};
    until(
        [&] {
          for (u32 i = 0; i < 2; ++i) {
            enter(i);
            passed[i] = passed[i] || nox(i).isWaitPointDone(kind);
          }
          return passed[0] && passed[1];
        },
        frames);
    EXPECT_TRUE(passed[0]) << "the host";
    EXPECT_TRUE(passed[1]) << "the guest";
  }
  // Player 1 of an online co-op game, the guest's (member 1): the
  // machines' member records carry no names here, by which the host would
  // find its partner, so the guest is made slot 1's member. Null when the
  // player cannot be made.
  uPlayer* guestsPlayer() {
    game().mOnlineSession = 1;
    game().mActiveMask = 3;
    EXPECT_EQ(nox(1).getOwnMember(), 1u);
    cNetRecord::setSlotMemberQuery([](s32 slot) -> u8 { return slot == 1 ? 1 : N::kNoMember; });
    uPlayer* p = sPlayer::get()->getPlayer(1);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
    if (p) p->buildActionTable(p->getActionTable(), p->getActionCount());
    return p;
  }
  // Ten of `id` in the inventory's `cell`.
  static void putItem(cItemManager& items, u32 id, u32 cell) {
    cItem* e = items.takeEntry(cItemManager::kTakeFirstFree);
    ASSERT_NE(e, nullptr);
    e->Id = id, e->Num = 10, e->Alive = true, e->SlotNo = cell;
  }
  // The inventory of nothing but the rifle in hand in cell 0 and grenades
  // in cell 4 (where an equip of an empty cell lands).
  static void rifleAndGrenades(cItemManager& items) {
    items.clearAll();
    putItem(items, 0x103, 0);
    putItem(items, 0x301, 4);
    items.setEquip(0);
  }
  // The guest's player with the rifle in hand in cell 0, grenades in cell 4
  // and a handgun taken into cell 6; null when he cannot be made.
  uPlayer* guestWithHandgun() {
    uPlayer* p = guestsPlayer();
    if (!p) return nullptr;
    rifleAndGrenades(p->mItemManager);
    putItem(p->mItemManager, 0x102, 6);
    return p;
  }
  // The shared player 1 set up as `machine`'s copy of him (the machines
  // share their players): the guest's (1) drives him, the host's (0)
  // follows the guest's records; the guest's turn is entered.
  void copyOn(u32 machine, uPlayer* p) {
    if (machine == 1) enter(1);
    game().setControlKind(0, machine == 1 ? cGameSys::kControlNetwork : cGameSys::kControlLocal);
    game().setControlKind(1, machine == 1 ? cGameSys::kControlLocal : cGameSys::kControlNetwork);
    p->mControlKind = machine == 1 ? uPlayer::kControlPad : uPlayer::kControlNetwork;
  }
  // A shared enemy of kind 61 in the host's hands (its turn entered), with
  // a life of 50 of 80; null when it cannot be made.
  uEnemy* hostsEnemy() {
    static const uPawn::ActionRow kRows[8] = {};
    enter(0);
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(&uEm61::DTI, sEnemy::kMoveLine, true, 1));
    if (!e || e->mWorkId == 0) return nullptr;
    e->buildActionTable(kRows, 8);
    e->setState(cUnit::kStateActive);
    e->mNetShared = 1, e->mbDeadFlag = 0x80, e->mLifeMax = 80, e->mLife = 50;
    sEnemy::get()->getEntryOf(e)->mOwner = nox(0).getOwnMember();
    return e;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  nettest::FakeClock mClock;
  std::unique_ptr<nettest::NetContext> mpNet;
  // The simulated network's loss and delay, from the start (a fixture's
  // constructor may ask for some).
  net::SimNet::Impairment mImpairment;
  // Two machines unless a fixture's constructor asks for a third.
  static constexpr u32 kMachineMax = 3;
  u32 mMachineCount = 2;
  nettest::Machine* mMachine[kMachineMax] = {};
  sNoxNetwork* mpMain = nullptr;
  NetworkXboxMediator* mpMainMediator = nullptr;
  online::Online* mpMainOnline = nullptr;
  online::SessionTable* mpMainSessions = nullptr;
};

TEST_F(TwoMachines, TheHostCreatesTheGuestFindsAndJoinsAndBothLeave) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  enter(0);
  nox(0).requestCreateSession(2, 0);
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(0).getTask(), N::kTaskInGame) << "create result " << nox(0).getCreateResult();
  EXPECT_EQ(nox(0).getCreateResult(), 1);
  EXPECT_TRUE(nox(0).isHost());

  enter(1);
  nox(1).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
  EXPECT_EQ(nox(1).getSearchResult(), 1);
  ASSERT_EQ(nox(1).getListedCount(), 1);
  char host[32] = {};
  nox(1).copyResultText(host, sizeof host, 0);
  EXPECT_STREQ(host, "player1");
  enter(1);
  nox(1).requestJoinSession(0);
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskInGame || nox(1).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(1).getTask(), N::kTaskInGame) << "join result " << nox(1).getJoinResult();
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
  EXPECT_EQ(nox(1).getPresentCount(), 2);
  EXPECT_EQ(nox(1).getOwnMember(), 1);
  EXPECT_EQ(nox(1).getHostMember(), 0);
  EXPECT_TRUE(nox(1).isGuest());
  EXPECT_TRUE(nox(1).isMemberPresent(0));
  EXPECT_TRUE(nox(0).isMemberPresent(1));

  // Leaving from both: end, leave, delete and close, back to idle.
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    nox(i).startSessionTask(0);
  }
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskIdle && nox(1).getTask() == N::kTaskIdle; }));
  EXPECT_EQ(nox(0).getSessionManager(), nullptr);
  EXPECT_EQ(nox(1).getSessionManager(), nullptr);
}

// One run of both programs plays two sessions: the first reaches play
// (the guest's slot record taken, past the stage load's point) and both
// leave it. Back at idle neither machine still holds a session (no member,
// holder or record of it), and the second session meets and loads as the
// first did: its slot record is taken, the handshake's points and the stage
// load's pass on both, and nothing is refused.
TEST_F(TwoMachines, ASecondSessionOfOneRunMeetsAndLoadsAsTheFirst) {
  const u32 refused = cNetRecord::getReportCount();
  for (s32 session = 1; session <= 2; ++session) {
    SCOPED_TRACE(session == 1 ? "the first session" : "the second session");
    joinToPlay();
    if (HasFatalFailure()) return;
    enter(1);
    nox(1).packSlotRecord(1, -1);
    ASSERT_TRUE(nox(1).sendSessionType3(1));
    ASSERT_TRUE(until([&] { return nox(0).hasSlotRecord(1); }, 60));
    EXPECT_EQ(nox(0).getSlotMember(1), nox(1).getOwnMember());
    for (const s32 kind : {0, 1, N::kWaitKindStageLoad}) passWaitPointOnBoth(kind, 60);
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      nox(i).startSessionTask(0);
    }
    ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskIdle && nox(1).getTask() == N::kTaskIdle; }));
    for (u32 i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "the host" : "the guest");
      enter(i);
      EXPECT_FALSE(nox(i).isSessionUp()) << "a closed session still up";
      EXPECT_FALSE(nox(i).isMemberPresent(i ^ 1));
      EXPECT_FALSE(nox(i).hasSlotRecord(i ^ 1));
      EXPECT_EQ(nox(i).getSlotMember(s32(i ^ 1)), N::kNoMember);
      // Offline, a point is over as it is set.
      nox(i).setWaitPoint(N::kWaitKindStageLoad);
      EXPECT_TRUE(nox(i).isWaitPointDone(N::kWaitKindStageLoad));
    }
  }
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
}

// The guest leaves and joins the host's session straight back (by the
// host's invitation, which needs no search), within the second for which
// the host holds back the release of the departed guest's address. The
// guest's new association meets the host's old handle (the same address and
// key give the same one): the old release, when its second is over, leaves
// the new link up, and the guest's marks still reach the host after it.
TEST_F(TwoMachines, AGuestWhoLeftAndJoinsStraightBackKeepsHisLinkPastTheOldOnesRelease) {
  joinBoth();
  if (HasFatalFailure()) return;
  sNetworkLibraryXbox& hostLibrary = *mMachine[0]->mpLibrary;
  enter(1);
  nox(1).startSessionTask(0);
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskIdle && nox(0).getPresentCount() == 1; }));
  ASSERT_GT(hostLibrary.getBusyReleases(), 0u) << "the host let the guest's address go at once";
  enter(0);
  NetworkSessionManagerLive* host = nox(0).getSessionManager();
  ASSERT_NE(host, nullptr);
  const online::SessionInfo info = host->getSessionInfo();
  host->addInvitedUser(mMachine[1]->mOnline.mOnlineId[0]);
  online::ScriptedOnline& invited = mMachine[1]->mOnline;
  std::memcpy(invited.mInviteRecord + 20, info.mId, 8);
  std::memcpy(invited.mInviteRecord + 28, info.mHostAddress, 36);
  std::memcpy(invited.mInviteRecord + 64, info.mKey, 16);
  std::memset(invited.mInviteRecord + 80, 0, 4);
  invited.mbInviteRecord = true;
  enter(1);
  mMachine[1]->mpMediator->setNotifyLiveInviteAccepted(0);
  nox(1).requestJoinAny();
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
  ASSERT_GT(hostLibrary.getBusyReleases(), 0u) << "the old release went before the guest was back";
  ASSERT_TRUE(until([&] { return nox(1).getJoinResult() != 0 && hostLibrary.getBusyReleases() == 0; }));
  ASSERT_EQ(nox(1).getJoinResult(), 1);
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType5());
  EXPECT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }, 30))
      << "the guest's mark did not reach the host";
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    EXPECT_EQ(nox(i).getPresentCount(), 2) << (i == 0 ? "the host" : "the guest");
  }
}

// A host alone in its session (no guest yet, as a story host plays until a
// joiner comes in) is not handed its own messages: its points pass as it
// comes to them, not after the 10-s timer (the stage load's never runs out),
// and no mark stays behind.
TEST_F(TwoMachines, AHostAloneInItsSessionPassesItsWaitPointsAsItComes) {
  hostAlone();
  if (HasFatalFailure()) return;
  for (const s32 kind : {6, 3}) {
    SCOPED_TRACE(kind);
    enter(0);
    ASSERT_TRUE(nox(0).isHost());
    nox(0).setWaitPoint(kind);
    EXPECT_TRUE(nox(0).isWaitPointDone(kind));
    until([] { return false; }, 10);
    EXPECT_FALSE(nox(0).hasSyncFlag(0, kind));
  }
  EXPECT_EQ(nox(0).getPresentCount(), 1);
}

// The ready mask alike: a host alone in its live session (a story host
// before a joiner comes) is ready as it asks, and what waits on the mask (a
// scene's skip vote, the results screen's press) ends on its own vote: its
// message never comes back to it.
TEST_F(TwoMachines, AHostAloneInItsSessionIsReadyAsItAsks) {
  hostAlone();
  if (HasFatalFailure()) return;
  // Co-op on; the partner's slot is the computer's.
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  game().setControlKind(0, cGameSys::kControlLocal);
  game().setControlKind(1, cGameSys::kControlComputer);
  enter(0);
  ASSERT_TRUE(nox(0).isHost());
  nox(0).clearReadyMask();
  nox(0).setReady(0);
  EXPECT_TRUE(nox(0).isEveryoneReady(false));
  until([] { return false; }, 10);
  EXPECT_EQ(nox(0).getReadyMask(), 0x01);
  EXPECT_EQ(nox(0).getPresentCount(), 1);
}

// With a guest in, each one's bit is set as it asks and reaches the other
// with its message; the copy a session hands back to its sender, landing
// after that round of readiness was over (its mask cleared), leaves no bit
// for the next round.
TEST_F(TwoMachines, EachMachinesReadyBitReachesTheOtherAndItsOwnCopyLeavesNoneBehind) {
  joinBoth();
  if (HasFatalFailure()) return;
  ASSERT_EQ(nox(1).getOwnMember(), 1u);
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  for (const u32 asker : {0u, 1u}) {
    SCOPED_TRACE(asker == 0 ? "the host asks" : "the guest asks");
    for (u32 i = 0; i < 2; ++i) nox(i).clearReadyMask();
    const u8 bit = u8(1u << asker);
    enter(asker);
    nox(asker).setReady(s32(asker));
    EXPECT_EQ(nox(asker).getReadyMask(), bit);
    // The round is over for the asker at once (the other was ready before,
    // or a skip takes the word as it comes): its own copy comes too late.
    nox(asker).clearReadyMask();
    ASSERT_TRUE(until([&] { return nox(asker ^ 1).getReadyMask() == bit; }, 30));
    until([] { return false; }, 10);
    EXPECT_EQ(nox(asker).getReadyMask(), 0u);
    EXPECT_EQ(nox(asker ^ 1).getReadyMask(), bit);
  }
}

// Two wait points of one kind back to back (one scene's end and the next
// scene's start): the machine at them second passes the first as it comes
// and is at the next in the same frame, so both its marks land together on
// the one there first, whose pass of the first point keeps the mark for the
// next. Either way round, it passes the next on its arrival, not after the
// 10-s timer, both pass it, and no mark stays behind.
TEST_F(TwoMachines, TwoPointsOfOneKindBackToBackPassWhenTheSecondComersMarksLandTogether) {
  joinToPlay();
  if (HasFatalFailure()) return;
  ASSERT_EQ(nox(0).getOwnMember(), 0u);
  ASSERT_EQ(nox(1).getOwnMember(), 1u);
  constexpr s32 kKind = 8;
  // Whether machine i passes its point within `frames` frames, polling it
  // once a frame as the game does (a pass is taken once).
  const auto passesWithin = [&](u32 i, u32 frames) {
    bool passed = false;
    until(
        [&] {
          if (!passed) {
            enter(i);
            passed = nox(i).isWaitPointDone(kKind);
          }
          return passed;
        },
        frames);
    return passed;
  };
  for (const u32 first : {1u, 0u}) {
    SCOPED_TRACE(first == 1 ? "the guest there first" : "the host there first");
    const u32 second = first ^ 1;
    enter(first);
    nox(first).setWaitPoint(kKind);
    ASSERT_TRUE(until([&] { return nox(second).hasSyncFlag(s32(first), kKind); }, 30));
    enter(second);
    nox(second).setWaitPoint(kKind);
    ASSERT_TRUE(nox(second).isWaitPointDone(kKind));
    nox(second).setWaitPoint(kKind);
    EXPECT_FALSE(nox(second).isWaitPointDone(kKind));
    ASSERT_TRUE(passesWithin(first, 30));
    enter(first);
    nox(first).setWaitPoint(kKind);
    EXPECT_TRUE(passesWithin(first, 2)) << "the next point waits for a member that is there";
    EXPECT_TRUE(passesWithin(second, 30));
    until([] { return false; }, 10);
    for (u32 i = 0; i < 2; ++i)
      for (s32 m = 0; m < 2; ++m) {
        EXPECT_EQ(nox(i).getMember(m)->mSyncFlags, 0u) << "machine " << i << ", member " << m;
        EXPECT_EQ(nox(i).getMember(m)->mSyncAgain, 0u) << "machine " << i << ", member " << m;
      }
  }
  EXPECT_EQ(main().mStatusFlag & N::kStatusSessionFailed, 0u);
  EXPECT_EQ(nox(0).getPresentCount(), 2);
  EXPECT_EQ(nox(1).getPresentCount(), 2);
}

// The guest's frame thread is held 40 s at a stage's start (it waits for its
// GL thread, whose first frames of the stage a software renderer draws for
// that long on a loaded machine) while the host waits at the area jump's
// point. With its link answering through the hold (what the GL wait's hook
// runs) the host hears it and waits on, and both pass once the guest comes
// to the point. Held silent, the guest is not waited for past 10 s of
// silence: the host drops its partner and plays on, and the guest, stepping
// again, hears it was dropped.
TEST_F(TwoMachines, AGuestHeldAtAStageStartIsWaitedForWhileItsLinkAnswers) {
  joinToPlay();
  if (HasFatalFailure()) return;
  // The guest's record makes it the host's partner, the one its drop names.
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType1(0));
  ASSERT_TRUE(until([&] { return nox(0).getMember(1)->mRecord[0] != 0; }));
  game().mOnlineSession = 1;
  constexpr s32 kKind = 6;  // the area jump's way out
  constexpr u32 kHeldFrames = 40 * 30;
  for (const bool answering : {true, false}) {
    SCOPED_TRACE(answering ? "its link answers" : "silent");
    enter(0);
    nox(0).setWaitPoint(kKind);
    bool passed = false;
    u32 waited = 0;
    for (; waited < kHeldFrames && !passed; ++waited) {
      mClock.advanceMs(33);
      enter(0);
      nox(0).move();
      passed = nox(0).isWaitPointDone(kKind);
      if (answering) {
        enter(1);
        nox(1).pumpLink();
      }
    }
    N::setInstance(mpMain);
    if (answering) {
      EXPECT_FALSE(passed) << "the host waits for a guest it hears";
      EXPECT_GT(nox(1).getPumpCount(), 100u);
      EXPECT_EQ(nox(0).getPresentCount(), 2);
      enter(1);
      nox(1).setWaitPoint(kKind);
      bool guestPassed = false;
      EXPECT_TRUE(until(
          [&] {
            enter(0);
            passed = passed || nox(0).isWaitPointDone(kKind);
            enter(1);
            guestPassed = guestPassed || nox(1).isWaitPointDone(kKind);
            return passed && guestPassed;
          },
          90));
      continue;
    }
    EXPECT_TRUE(passed);
    EXPECT_LT(waited, 12u * 30) << "10 s of silence end the wait";
    EXPECT_EQ(nox(0).getPresentCount(), 1) << "the host dropped its partner";
    EXPECT_FALSE(nox(0).isMemberPresent(1));
    EXPECT_TRUE(until([&] { return nox(1).isCoopEnded() || nox(1).hasError(); }, 120))
        << "the guest hears it was dropped";
  }
}

// Each machine's event player on its own network system: a short scene the
// test steps (its frame goes on by one each move it is not paused), nothing
// else of the game's event systems.
class SceneMachines : public TwoMachines {
protected:
  class Scene : public sEventPlayer::Timeline {
  public:
    bool isAlive() const override { return true; }
    u32 getFrame() const override { return mFrame; }
    void setFrame(u32 frame) override { mFrame = frame; }
    void setPause(bool on) override { mbPaused = on; }
    u32 getFrameNum() const override { return kSceneFrames; }
    bool hasScene() const override { return true; }
    void kill() override {}
    u32 mFrame = 0;
    bool mbPaused = true;
  };
  static constexpr u32 kSceneFrames = 4;
  static constexpr s32 kRow = 0;

  void SetUp() override {
    TwoMachines::SetUp();
    if (HasFatalFailure()) return;
    for (auto& player : mPlayer) {
      player = std::make_unique<sEventPlayer>();
      sEventPlayer::Hooks& h = player->getHooks();
      h.mOpenScene = [](const char*) -> sEventPlayer::Timeline* { return new Scene; };
      h.mGetArchive = [](const char*) -> cResource* { return nullptr; };
      h.mReleaseArchive = [](cResource*) {};
      h.mInGameArea = [] { return false; };
      h.mStreamState = [](cResource*, s32) { return 2; };
      h.mPostStart = h.mStopStream = [](cResource*, s32) {};
      h.mPlayStream = [](cResource*, s32, bool) {};
      h.mGameLevel = [] { return -1; };
      h.mDrawSubtitle = [](u32, f32) {};
      h.mEventMode = [](bool) {};
      h.mSkipPressed = [](s32) { return false; };
      h.mFindToneMap = []() -> cUnit* { return nullptr; };
    }
  }
  void TearDown() override {
    for (auto& player : mPlayer) player.reset();
    TwoMachines::TearDown();
  }
  sEventPlayer& events(u32 i) { return *mPlayer[i]; }
  bool waitsAtStart(u32 i) { return events(i).getState() == sEventPlayer::kStart && events(i).mStep == 1; }
  // One frame of each machine not held (a held one is in a long frame of
  // its own): its network, then its scene and its event player.
  void sceneFrame(s32 held = -1) {
    mClock.advanceMs(33);
    for (u32 i = 0; i < 2; ++i) {
      if (s32(i) == held) continue;
      enter(i);
      nox(i).move();
      sEventPlayer& ev = events(i);
      if (auto* scene = static_cast<Scene*>(ev.mpTimeline); scene && !scene->mbPaused && scene->mFrame < kSceneFrames)
        ++scene->mFrame;
      ev.move();
    }
    N::setInstance(mpMain);
  }
  template <class Done>
  bool sceneUntil(Done done, u32 frames, s32 held = -1) {
    for (u32 f = 0; f < frames && !done(); ++f) sceneFrame(held);
    return done();
  }
  std::unique_ptr<sEventPlayer> mPlayer[2];
};

// Two scenes in a row on two machines, each machine's event player meeting
// the other's at each scene's start point (kind 8): the later machine
// passes scene 1's point as it comes (the other is there), plays the short
// scene and is at scene 2's point while the first still waits at scene 1's
// in a long frame, so both its marks land on the first together. Either
// way round the first passes scene 1's point and, on its arrival, scene
// 2's; the later passes scene 2's once the first is there (not before);
// nobody waits out the 10 s, nobody is dropped, co-op play goes on, and no
// mark stays behind.
TEST_F(SceneMachines, TwoScenesInARowPassBothStartPointsWhenTheLaterMachinesMarksLandTogether) {
  joinToPlay();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  // 2 s of 33 ms frames: far within the 10 s of a point; a pass "as it
  // comes" takes the few frames a host's relays take to come back to it.
  constexpr u32 kTwoSeconds = 61, kFewFrames = 6;
  for (const u32 first : {1u, 0u}) {
    SCOPED_TRACE(first == 1 ? "the guest there first" : "the host there first");
    const u32 later = first ^ 1;
    const s32 firstMember = s32(nox(first).getOwnMember());
    ASSERT_TRUE(events(first).requestEvent(kRow));
    ASSERT_TRUE(sceneUntil([&] { return waitsAtStart(first) && nox(later).hasSyncFlag(firstMember, 8); }, 30));

    // The first machine's long frame: the later one comes, passes scene 1's
    // point, plays it and comes to scene 2's.
    ASSERT_TRUE(events(later).requestEvent(kRow));
    bool second = false;
    ASSERT_TRUE(sceneUntil(
        [&] {
          if (!second && !events(later).isActive()) second = events(later).requestEvent(kRow);
          return second && waitsAtStart(later);
        },
        30, s32(first)));
    sceneUntil([] { return false; }, 3, s32(first));
    ASSERT_TRUE(waitsAtStart(first));

    // The first takes both marks in one frame and passes scene 1's point
    // (a host once its relays of them have come back to it).
    EXPECT_TRUE(sceneUntil([&] { return events(first).getState() != sEventPlayer::kStart; }, kFewFrames))
        << "scene 1's point on the first";
    // It plays scene 1 out and comes to scene 2's point; the later waits
    // there until then.
    second = false;
    const auto firstThere = [&] {
      const sEventPlayer& ev = events(first);
      return second && (ev.getState() == sEventPlayer::kPlay || (ev.getState() == sEventPlayer::kStart && ev.mStep >= 1));
    };
    ASSERT_TRUE(sceneUntil(
        [&] {
          if (!second && !events(first).isActive()) second = events(first).requestEvent(kRow);
          EXPECT_TRUE(firstThere() || waitsAtStart(later)) << "the later went on before the first came";
          return firstThere();
        },
        kTwoSeconds));
    EXPECT_TRUE(sceneUntil([&] { return events(first).getState() == sEventPlayer::kPlay; }, kFewFrames))
        << "scene 2's point waits on the first for a machine that is there";
    EXPECT_TRUE(sceneUntil([&] { return events(later).getState() == sEventPlayer::kPlay; }, kTwoSeconds))
        << "scene 2's point on the later";
    ASSERT_TRUE(sceneUntil([&] { return !events(0).isActive() && !events(1).isActive(); }, kTwoSeconds));
    sceneUntil([] { return false; }, 10);
    for (u32 i = 0; i < 2; ++i)
      for (s32 m = 0; m < 2; ++m) {
        EXPECT_EQ(nox(i).getMember(m)->mSyncFlags, 0u) << "machine " << i << ", member " << m;
        EXPECT_EQ(nox(i).getMember(m)->mSyncAgain, 0u) << "machine " << i << ", member " << m;
      }
    EXPECT_FALSE(nox(1).isCoopEnded());
    EXPECT_EQ(nox(0).getPresentCount(), 2);
    EXPECT_EQ(nox(1).getPresentCount(), 2);
  }
  EXPECT_EQ(main().mStatusFlag & N::kStatusSessionFailed, 0u);
}

// The machines on the shipped session table, whose lookups ping the hosts
// over the layer (the scripted table answers none).
class QosMachines : public TwoMachines {
protected:
  void SetUp() override {
    TwoMachines::SetUp();
    for (u32 i = 0; i < mMachineCount; ++i) {
      mMachine[i]->mpTable = &mTable[i];
      mTable[i].attachLayer(mMachine[i]->mpLibrary->getLayer());
    }
    N::setInstance(mpMain);
  }
  void TearDown() override {
    for (auto& table : mTable) table.attachLayer(nullptr);
    TwoMachines::TearDown();
  }
  online::LocalSessions mTable[kMachineMax];
};

// A player who picks a row at once joins while the list's pings still run:
// the ping ends and the join reaches the game, and no failing event raises
// the network error.
TEST_F(QosMachines, AJoinStartedUnderTheListsPingsRaisesNoNetworkError) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  enter(0);
  nox(0).requestCreateSession(2, 0);
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(0).getTask(), N::kTaskInGame);
  main().clearStatusFlag(N::kStatusSessionFailed);
  enter(1);
  nox(1).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
  ASSERT_EQ(nox(1).getListedCount(), 1);
  ASSERT_TRUE(nox(1).isPingPending());

  enter(1);
  nox(1).requestJoinSession(0);
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskInGame || nox(1).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(1).getTask(), N::kTaskInGame) << "join result " << nox(1).getJoinResult();
  EXPECT_EQ(nox(1).getJoinResult(), 1);
  EXPECT_FALSE(nox(1).isPingPending());
  EXPECT_EQ(main().mStatusFlag & N::kStatusSessionFailed, 0u)
      << std::hex << "error record " << nox(1).getErrorRecord()[0] << " " << nox(1).getErrorRecord()[1] << ", host's "
      << nox(0).getErrorRecord()[0] << " " << nox(0).getErrorRecord()[1];
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
}

// A second search while the list's pings run first stops them, waits for
// their end, and then searches and lists again.
TEST_F(QosMachines, ASearchUnderTheListsPingsStopsThemFirst) {
  hostAndFind();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(nox(1).isPingPending());
  enter(1);
  nox(1).requestSearchSessions();
  EXPECT_EQ(nox(1).getSearchResult(), 0);
  bool waited = false;
  ASSERT_TRUE(until([&] {
    waited = waited || (nox(1).getTaskStep() == 5 && nox(1).isPingPending());
    return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy();
  }));
  EXPECT_TRUE(waited) << "the pending ping is waited out";
  EXPECT_EQ(nox(1).getSearchResult(), 1) << "searched again";
  EXPECT_EQ(nox(1).getListedCount(), 1);
  // A search kind other than 0 and 1 finds the session but lists nothing.
  nox(1).setSearchKind(2);
  nox(1).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
  EXPECT_EQ(nox(1).getResultCount(), 1);
  EXPECT_EQ(nox(1).getListedCount(), 0);
  nox(1).setSearchKind(0);
}

// The claim race over the wire: the guest's ownership claim reaches the
// host first and is granted (the new owner on both); the host's own claim
// after it is refused at once, with no owner change. Then the guest's player
// claims an item: granted on the host, answered on the player channel.
TEST_F(TwoMachines, TheFirstClaimToReachTheHostWinsAndTheAnswerComesBack) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  game().setControlKind(0, cGameSys::kControlLocal);
  sItem& items = *sItem::get();
  uItem* item = items.createAt(ZeVector3(0, 0, 0), 0.0f, 0x21e, 1);
  ASSERT_NE(item, nullptr);
  items.update();
  ASSERT_NE(item->mWorkId, 0u);
  const u16 id = N::makeNetId(item);
  EXPECT_EQ(items.getEntryInfo(s32(item->mWorkId))->mOwner, 0) << "new entries are the host's";

  enter(1);
  ASSERT_TRUE(nox(1).requestOwnership(item));
  EXPECT_EQ(item->mbWait, 1);
  ASSERT_TRUE(until([&] { return item->mbWait == 0; }));
  EXPECT_EQ(item->mNetResult, 0) << "granted";
  EXPECT_EQ(items.getEntryInfo(s32(item->mWorkId))->mOwner, 1);
  EXPECT_EQ(N::getEntryClaim(id), 1);

  enter(0);
  ASSERT_TRUE(nox(0).requestOwnership(item));
  EXPECT_EQ(item->mbWait, 0) << "the host answers itself at once";
  EXPECT_EQ(item->mNetResult, 1) << "refused";
  EXPECT_EQ(items.getEntryInfo(s32(item->mWorkId))->mOwner, 1) << "no owner change";

  // The guest announces itself (its record makes it the host's partner),
  // then its player in slot 1 claims the item.
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType1(0));
  ASSERT_TRUE(until([&] { return nox(0).getMember(1)->mRecord[0] != 0; }));
  N::setEntryClaim(id, 0);
  cAreaHit zone;  // the item's pick-up zone, open
  zone.mbEnable = true;
  item->mDropItem.mpAreaHit = &zone;
  game().setControlKind(1, cGameSys::kControlNetwork);
  uPlayer* guestPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(guestPlayer, nullptr);
  guestPlayer->setItemActionTarget(item);
  enter(1);
  ASSERT_TRUE(nox(1).requestItemClaim(guestPlayer, false));
  EXPECT_EQ(guestPlayer->mbNetWait, 1);
  ASSERT_TRUE(until([&] { return guestPlayer->mbNetWait == 0; }));
  EXPECT_EQ(guestPlayer->mNetWaitResult, 0) << "granted";
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0x2);
  sPlayer::get()->removePlayer(guestPlayer);
  item->mDropItem.mpAreaHit = nullptr;
}

// A player's action goes over the wire as its sync record: the host's
// player 0 starts an action; the guest's copy (the same unit, network
// controlled on the guest's turn) takes its place, state and extra part.
TEST_F(TwoMachines, APlayersActionRecordReachesTheGuestsCopy) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  game().setControlKind(0, cGameSys::kControlLocal);
  game().setControlKind(1, cGameSys::kControlNetwork);
  uPlayer* p = sPlayer::get()->getPlayer(0);
  if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(p, nullptr);
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  p->mControlKind = uPlayer::kControlPad;
  p->mPos = ZeVector3(120, 0, -40);
  p->mNetSync.mStance = 0.75f;
  p->mNetSync.mStateFlags = 0x40;
  enter(0);
  ASSERT_TRUE(p->requestAction(7));
  EXPECT_FLOAT_EQ(p->mNetSync.mHoldOff, 0.5f);
  // On the guest the player is the host's: scrambled before the record lands.
  game().setControlKind(0, cGameSys::kControlNetwork);
  game().setControlKind(1, cGameSys::kControlLocal);
  p->mControlKind = uPlayer::kControlNetwork;
  p->mActionNo = 0;
  p->mPos = ZeVector3(0, 0, 0);
  p->mNetSync.mStance = 0.0f;
  p->mNetSync.mStateFlags = 0;
  ASSERT_TRUE(until([&] { return p->mActionNo == 7; }));
  EXPECT_FLOAT_EQ(p->mNetSync.mStance, 0.75f);
  EXPECT_EQ(p->mNetSync.mStateFlags, 0x40);
  EXPECT_FLOAT_EQ(p->mPos.x, 120.0f) << "snapped to the sent place";
  EXPECT_FLOAT_EQ(p->mPos.z, -40.0f);
  sPlayer::get()->removePlayer(p);
}

// The guest's player takes a handgun into cell 6 and brings it into hand:
// the host's copy of him holds the handgun in cell 6 and has it in hand,
// not the item of the cell an empty one falls back to.
TEST_F(TwoMachines, AGuestsTakenItemIsInTheSameCellAndInHandOnTheHostsCopy) {
  joinBoth();
  if (HasFatalFailure()) return;
  uPlayer* p = guestsPlayer();
  ASSERT_NE(p, nullptr);
  cItemManager& items = p->mItemManager;
  // Both copies before the take.
  rifleAndGrenades(items);
  copyOn(1, p);
  putItem(items, 0x102, 6);
  ASSERT_TRUE(nox(1).sendPlayerType17(p, 6)) << "the take's cell";
  items.setEquip(6);
  ASSERT_TRUE(p->requestAction(7));
  // The host's copy, as it stood before the guest's take.
  copyOn(0, p);
  p->mActionNo = 0;
  rifleAndGrenades(items);
  ASSERT_TRUE(until([&] { return p->mActionNo == 7; }));
  const cItem* cell6 = items.getSlot(6);
  ASSERT_NE(cell6, nullptr);
  EXPECT_EQ(cell6->Id, 0x102u);
  EXPECT_EQ(items.getSlotNo(cItemManager::kSelectEquip1), 6u);
  const cItem* hand = items.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->Id, 0x102u);
  sPlayer::get()->removePlayer(p);
}

// The guest changes to the handgun he took into cell 6 and raises it while
// the host's copy still runs the change: the change's record names cell 6
// as its requested slot, so the copy's deferred change equips the handgun,
// not the cell the requested slot word held before (cell 0's rifle).
TEST_F(TwoMachines, AGuestsChangeToATakenGunKeepsItInHandOnTheHostsCopyWhenHeAims) {
  joinBoth();
  if (HasFatalFailure()) return;
  uPlayer* p = guestWithHandgun();
  ASSERT_NE(p, nullptr);
  cItemManager& items = p->mItemManager;
  items.setEquip(0);
  const auto asGuest = [&] { copyOn(1, p); };
  const auto asHost = [&] { copyOn(0, p); };
  // The guest's number key asks for cell 6 and the change is requested.
  asGuest();
  p->mEquipRequest = 6;
  ASSERT_TRUE(p->requestAction(32));
  asHost();
  p->mActionNo = 0;
  p->mEquipRequest = cItemManager::kSlotAny;
  ASSERT_TRUE(until([&] { return p->mActionNo == 32; }));
  EXPECT_EQ(p->mEquipRequest, 6) << "the change's requested slot";
  EXPECT_EQ(items.getSlotNo(cItemManager::kSelectEquip1), 0u) << "the record of the change's start: the rifle";
  // The guest's change is done and he raises the handgun; on the host the
  // copy's change is still pending.
  asGuest();
  items.setEquip(6);
  ASSERT_TRUE(p->requestAction(23));
  asHost();
  p->mActionNo = 32;
  items.setEquip(0);
  ASSERT_TRUE(until([&] { return p->mActionNo == 23; }));
  const cItem* hand = items.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->Id, 0x102u) << "cell " << items.getSlotNo(cItemManager::kSelectEquip1);
  sPlayer::get()->removePlayer(p);
}

// The guest changes hands twice: from an empty hand to the handgun in cell
// 6, then to the rifle in cell 0. Each change's record reaches the host's
// copy of him (holding the rifle when the first comes, which names the
// guest's empty hand) and his next record, the wait after the change,
// follows within a frame or two; the host's copy must hold what the guest
// holds after each. The first change's requested slot was once lost to the
// copy's equip of the empty hand, which put cell 4 in hand (the fallback an
// empty cell equips) and recorded 4 as the request, so the copy's own change
// and its deferred equip took cell 4's grenades, and kept them after the
// guest's next record.
TEST_F(TwoMachines, TheHostsCopyOfTheGuestHoldsHisNewHandAfterEachChange) {
  joinBoth();
  if (HasFatalFailure()) return;
  uPlayer* p = guestWithHandgun();
  ASSERT_NE(p, nullptr);
  cItemManager& items = p->mItemManager;
  const auto hand = [&] { return items.getSlotNo(cItemManager::kSelectEquip1); };
  // The guest's hand empty: no entry is in it.
  for (u32 cell : {0u, 4u, 6u}) items.getSlot(s32(cell))->EquipType = 0;
  ASSERT_EQ(hand(), cItem::kNoSlot);
  struct Change {
    u32 mTarget;
    u32 mHostHandBefore;  // what the host's copy holds when the change's record comes
  };
  static constexpr Change kChanges[] = {{6, 0}, {0, 6}};
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.mTarget);
    const u32 guestHand = hand();
    // The guest: the number key asks for the cell and the change is
    // requested; it swaps, and the wait after it is requested.
    copyOn(1, p);
    p->mEquipRequest = s32(c.mTarget);
    ASSERT_TRUE(p->requestAction(32));
    // The host's copy as it stood when the change's record came.
    copyOn(0, p);
    p->mActionNo = 0;
    items.setEquip(s32(c.mHostHandBefore));
    ASSERT_TRUE(until([&] { return p->mActionNo == 32; }));
    EXPECT_EQ(p->mEquipRequest, s32(c.mTarget)) << "the copy's change takes the guest's requested cell (hand "
                                                 << guestHand << ")";
    // The guest's own change equips his target, and he waits.
    copyOn(1, p);
    items.setEquip(s32(c.mTarget));
    ASSERT_TRUE(p->requestAction(0));
    // On the host the copy's change ran to its swap with the target it took.
    copyOn(0, p);
    p->mActionNo = 32;
    items.setEquip(p->mEquipRequest);
    ASSERT_TRUE(until([&] { return p->mActionNo == 0; }));
    EXPECT_EQ(hand(), c.mTarget) << "the host's copy after the guest's next record";
  }
  sPlayer::get()->removePlayer(p);
}

// The guest's hand is empty (no entry in it; his cells keep the rifle and
// the grenades) while the host's copy of him holds the rifle: his record
// empties the copy's hand too, rather than putting cell 4's grenades in it
// (where an equip of an empty cell lands: an item he does not hold, and
// equipped again at each of his records, as 13 never matches 4).
TEST_F(TwoMachines, TheHostsCopyOfTheGuestHoldsNothingWhileHisHandIsEmpty) {
  joinBoth();
  if (HasFatalFailure()) return;
  uPlayer* p = guestsPlayer();
  ASSERT_NE(p, nullptr);
  cItemManager& items = p->mItemManager;
  const auto hand = [&] { return items.getSlotNo(cItemManager::kSelectEquip1); };
  copyOn(1, p);
  rifleAndGrenades(items);
  items.getSlot(0)->EquipType = 0;
  ASSERT_EQ(hand(), cItem::kNoSlot);
  ASSERT_TRUE(p->requestAction(7));
  // The host's copy, the rifle in hand.
  copyOn(0, p);
  p->mActionNo = 0;
  rifleAndGrenades(items);
  ASSERT_EQ(hand(), 0u);
  ASSERT_TRUE(until([&] { return p->mActionNo == 7; }));
  EXPECT_EQ(hand(), cItem::kNoSlot);
  EXPECT_EQ(items.getSlot(0)->EquipType, 0u) << "the rifle left in hand";
  EXPECT_NE(items.getSlot(4)->EquipType, 1u) << "cell 4's grenades in hand";
  sPlayer::get()->removePlayer(p);
}

// A program ending with its session up tells the members at once
// (close-leave) rather than leaving them to the link's time-out: the host
// counts one member again within a few frames of the guest's network
// system going.
TEST_F(TwoMachines, AGuestEndingWithItsSessionUpLeavesTheHostAtOnce) {
  joinBoth();
  if (HasFatalFailure()) return;
  enter(1);
  mMachine[1]->mpNetwork.reset();
  mMachine[1]->mpLibrary = nullptr;   // went with its network system
  mMachine[1]->mpMediator = nullptr;
  u32 frames = 0;
  for (; frames < 600 && nox(0).getPresentCount() != 1; ++frames) {
    mClock.advanceMs(33);
    enter(0);
    nox(0).move();
  }
  N::setInstance(mpMain);
  EXPECT_EQ(nox(0).getPresentCount(), 1);
  EXPECT_LT(frames, 15u) << "frames until the host saw the guest leave";
}

// The menus' path on both machines: the host's create step makes the
// session (initialise, create, start, in game) and answers 1 once its box
// has been up a second; the guest's search step lists the host's session
// (its name and the campaign's mode from the context record) and its
// join-first step joins it and announces itself. Both count two members,
// the host knows the guest's record, and both leave back to idle.
TEST_F(TwoMachines, TheGuestJoinsTheHostsSessionThroughTheMenusSteps) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  sFps::get()->mDeltaSec = 0.25f;
  game().setRuleWord(1, 0);
  MachinesMenu hostMenu, guestMenu;
  // One frame of a menu's step on its machine, then both networks step.
  const auto step = [&](u32 i, MachinesMenu& menu, s32 (uIdMenu::*online)()) {
    enter(i);
    const s32 answer = (menu.*online)();
    frame();
    return answer;
  };
  s32 created = 0;
  for (u32 f = 0; f < 300 && created == 0; ++f) created = step(0, hostMenu, &uIdMenu::stepCreateSession);
  ASSERT_EQ(created, 1) << "box " << hostMenu.mBoxKind;
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame; }));
  EXPECT_TRUE(nox(0).isHost());

  s32 found = 0;
  for (u32 f = 0; f < 300 && found == 0; ++f) found = step(1, guestMenu, &uIdMenu::stepOnlineCheck);
  ASSERT_EQ(found, 1) << "box " << guestMenu.mBoxKind;
  ASSERT_EQ(nox(1).getListedCount(), 1);
  char host[32] = {};
  nox(1).copyResultText(host, sizeof host, 0);
  EXPECT_STREQ(host, "player1");
  EXPECT_EQ(nox(1).getResultAttr0(0), u32(cGameSys::kModeStory));

  guestMenu.mRno = 0;
  s32 joined = 0;
  for (u32 f = 0; f < 300 && joined == 0; ++f) joined = step(1, guestMenu, &uIdMenu::stepJoinFirst);
  ASSERT_EQ(joined, 1) << "box " << guestMenu.mBoxKind;
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskInGame && nox(0).getPresentCount() == 2; }));
  EXPECT_EQ(nox(1).getPresentCount(), 2);
  EXPECT_TRUE(nox(1).isGuest());
  // The guest's announcement reached the host with its member record.
  ASSERT_TRUE(until([&] { return nox(0).getMember(1)->mRecord[0] != 0; }));
  EXPECT_STREQ(reinterpret_cast<const char*>(nox(0).getMember(1)->mRecord), "player2");

  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    nox(i).startSessionTask(0);
  }
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskIdle && nox(1).getTask() == N::kTaskIdle; }));
}

// A member that holds one of the session's private slots (it joined by the
// host's invitation) is given the first free player slot of kind 2 in a
// versus lobby, not the first plain one.
TEST_F(TwoMachines, AnInvitedMemberIsGivenTheFirstFreePrivatePlayerSlot) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  enter(0);
  nox(0).requestCreateSession(2, 1);  // two slots, one of them private
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(0).getTask(), N::kTaskInGame);
  enter(0);
  NetworkSessionManagerLive* host = nox(0).getSessionManager();
  ASSERT_NE(host, nullptr);
  const online::SessionInfo info = host->getSessionInfo();
  host->addInvitedUser(mMachine[1]->mOnline.mOnlineId[0]);
  // The guest accepted the invitation; its word at +80 marks a private slot.
  online::ScriptedOnline& invited = mMachine[1]->mOnline;
  std::memcpy(invited.mInviteRecord + 20, info.mId, 8);
  std::memcpy(invited.mInviteRecord + 28, info.mHostAddress, 36);
  std::memcpy(invited.mInviteRecord + 64, info.mKey, 16);
  const u32 privateSlot = 1;
  std::memcpy(invited.mInviteRecord + 80, &privateSlot, 4);
  invited.mbInviteRecord = true;
  enter(1);
  mMachine[1]->mpMediator->setNotifyLiveInviteAccepted(0);
  nox(1).requestJoinAny();
  // A join by invitation stays in its task with its result.
  ASSERT_TRUE(until([&] { return nox(1).getJoinResult() != 0; }));
  ASSERT_EQ(nox(1).getJoinResult(), 1);
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 2; }));
  enter(0);
  ASSERT_TRUE(host->isPrivateMember(1)) << "the invitation's private slot";

  // A versus lobby: slots 1 and 3 plain, slot 2 private, the host in slot 0.
  game().mPlayMode = cGameSys::kModeVersus;
  const s32 kinds[4] = {1, 1, 2, 1};
  for (s32 p = 0; p < 4; ++p) {
    game().setSlotKind(p, kinds[p]);
    game().setLobbyState(p, cGameSys::kLobbyNone);
  }
  game().setLobbyState(0, cGameSys::kLobbyJoined);
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType1(1));  // a join request
  ASSERT_TRUE(until([&] { return nox(1).getOwnMemberState() == N::kOwnStateAccepted; }));
  EXPECT_EQ(nox(0).getMemberPlayerByte(1), 0x82);
  EXPECT_EQ(game().mLocalSlot, 2) << "the guest's slot";
  EXPECT_EQ(game().getLobbyState(2), cGameSys::kLobbyJoined);
  EXPECT_EQ(game().getLobbyState(1), cGameSys::kLobbyNone);
}

// A creature's action goes over the wire as its kind's sync record: the
// host owns the flier, requests its action with a fresh random word and
// heading; the guest's copy (the same unit, scrambled on the guest's turn)
// takes the action, the word and the heading from the record.
TEST_F(TwoMachines, AnEnemyKindsRecordReachesTheGuestsCopy) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;  // the co-op play runs
  uEnemy* e = hostsEnemy();
  ASSERT_NE(e, nullptr);
  e->mActRandom = 0xabcd, e->mDestDir = 1.25f, e->mDestPos = ZeVector3(40, 0, -60);
  e->mPos = ZeVector3(300, 0, 200);
  ASSERT_TRUE(e->requestAction(5));
  // The guest's copy before the record lands.
  e->mActionNo = 0, e->mActRandom = 0, e->mDestDir = 0, e->mLife = 80, e->mPos = ZeVector3(0, 0, 0);
  ASSERT_TRUE(until([&] { return e->mActionNo == 5; }));
  EXPECT_EQ(e->mActRandom, 0xabcdu);
  EXPECT_FLOAT_EQ(e->mDestDir, 1.25f);
  EXPECT_FLOAT_EQ(e->mDestPos.z, -60.0f);
  EXPECT_EQ(e->mLife, 50);
  EXPECT_FLOAT_EQ(e->mPos.x, 300.0f) << "action 5 snaps to the sent place";
  sEnemy::get()->releaseUnitIds(e);
  e->kill();
}

// A joiner is in the session before the host lets it into the play (the
// co-op flag still down on the host, who plays on): the host's enemy asks
// for actions all the while, and none of them goes out, so the waiting
// joiner, which has no stage and none of the host's units, refuses none
// (it refused each as naming no enemy, five a second for the whole wait).
// Once the co-op play runs, the host's next request reaches the guest's
// copy.
TEST_F(TwoMachines, TheHostsEnemyRecordsWaitForTheCoopPlayAndThenReachTheGuest) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 0;
  uEnemy* e = hostsEnemy();
  ASSERT_NE(e, nullptr);
  const u32 refused = cNetRecord::getReportCount();
  const u32 dropped = N::getEnemyDroppedNum();
  for (const s32 action : {5, 3, 5, 4}) {
    enter(0);
    ASSERT_TRUE(e->requestAction(action));
    // Were the record sent, it would land on the copy the machines share.
    e->mActionNo = 0;
    for (u32 f = 0; f < 10; ++f) frame();
    EXPECT_EQ(e->mActionNo, 0) << "action " << action << " went out before the co-op play";
  }
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  EXPECT_EQ(N::getEnemyDroppedNum(), dropped);
  game().mOnlineSession = 1;  // the joiner's start: the co-op play runs
  enter(0);
  e->mPos = ZeVector3(300, 0, 200);
  ASSERT_TRUE(e->requestAction(5));
  e->mActionNo = 0, e->mPos = ZeVector3(0, 0, 0);
  ASSERT_TRUE(until([&] { return e->mActionNo == 5; }));
  EXPECT_FLOAT_EQ(e->mPos.x, 300.0f);
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  sEnemy::get()->releaseUnitIds(e);
  e->kill();
}

// Every enemy kind's record crosses the wire with its extra part: per kind
// an action (for the kinds with a part that only some actions carry, one
// action with it), the owner's fields drawn from a seeded random source,
// then scrambled on the guest's turn by a second draw; once the action lands
// the copy's own record is the owner's, byte for byte. Each kind sends it of
// itself: its record sets the action sync the enemy base clears.
TEST_F(TwoMachines, EveryEnemyKindsRecordWithItsExtraPartReachesTheGuestsCopy) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;  // the co-op play runs
  static const uPawn::ActionRow kRows[160] = {};
  const struct {
    const char* mName;
    const ZeDTI* mEnemy;
    s32 mAction;
  } kinds[] = {
      {"0b", &uEm0b::DTI, 5},          {"0c", &uEm0c::DTI, 3},          {"10", &uEm10::DTI, 12},
      {"10 aim", &uEm10::DTI, 120},    {"20", &uEm20::DTI, 3},          {"20 place", &uEm20::DTI, 7},
      {"22", &uEm22::DTI, 4},          {"22 place", &uEm22::DTI, 15},   {"30", &uEm30::DTI, 5},
      {"32", &uEm32::DTI, 4},          {"34", &uEm34::DTI, 5},          {"40", &uEm40::DTI, 3},
      {"41Arm", &uEm41Arm::DTI, 3},    {"41Core", &uEm41Core::DTI, 2},  {"42", &uEm42::DTI, 2},
      {"42Core", &uEm42Core::DTI, 2},  {"42Slime", &uEm42Slime::DTI, 2}, {"42Tentacle", &uEm42Tentacle::DTI, 2},
      {"43", &uEm43::DTI, 2},          {"46", &uEm46::DTI, 2},          {"c5", &uEmc5::DTI, 2},
      {"44", &uEm44::DTI, 4},          {"45", &uEm45::DTI, 2},          {"4502", &uEm4502::DTI, 2},
      {"50", &uEm50::DTI, 4},          {"52", &uEm52::DTI, 4},          {"60", &uEm60::DTI, 3},
      {"71", &uEm71::DTI, 2},          {"c3", &uEmc3::DTI, 2},          {"61", &uEm61::DTI, 5},
      {"62", &uEm62::DTI, 2},          {"63", &uEm63::DTI, 3},          {"65", &uEm65::DTI, 2},
      {"66", &uEm66::DTI, 4},          {"6c", &uEm6c::DTI, 3},          {"6f", &uEm6f::DTI, 4},
      {"6d", &uEm6d::DTI, 3},          {"70", &uEm70::DTI, 2},          {"80", &uEm80::DTI, 14},
      {"80 aim", &uEm80::DTI, 100},    {"82", &uEm82::DTI, 2},          {"82 grab", &uEm82::DTI, 50},
      {"83", &uEm83::DTI, 5},          {"83 grab", &uEm83::DTI, 14},    {"84", &uEm84::DTI, 5},
      {"84 grab", &uEm84::DTI, 30},    {"87", &uEm87::DTI, 2},          {"8e", &uEm8e::DTI, 2},
      {"c0", &uEmc0::DTI, 2},          {"c2", &uEmc2::DTI, 2},
  };
  ZeRandom::seed(0x118);
  // Some kinds keep floats in their words: each word is a finite float's bits.
  const auto floatWord = [] {
    const f32 f = ZeRandom::nextFloat() * 1000.0f;
    u32 bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
  };
  // The fields every kind's record may carry, from one draw.
  const auto fill = [&](uEnemy& e) {
    const u32 random = ZeRandom::next();
    const f32 destDir = ZeRandom::nextFloat();
    const f32 destX = ZeRandom::nextFloat() * 100.0f;
    const f32 destZ = ZeRandom::nextFloat() * 100.0f;
    const u32 sync0 = floatWord();
    const u32 sync1 = floatWord();
    const u32 sync2 = floatWord();
    const u32 sync3 = floatWord();
    const u32 part0 = floatWord();
    const u32 part1 = floatWord();
    const u32 word2 = ZeRandom::next();
    const s16 life = s16(ZeRandom::next() % 400);
    e.mActRandom = random, e.mDestDir = destDir, e.mDestPos = ZeVector3(destX, 0, destZ);
    e.mSyncWords[0] = sync0, e.mSyncWords[1] = sync1, e.mSyncWords[2] = sync2, e.mSyncWords[3] = sync3;
    e.SArg0 = s32(part0), e.SArg1 = s32(part1), e.mSyncWord = s32(part0), e.mSyncValue = s32(part1);
    e.mSyncWord2 = word2, e.mLife = life;
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.mName);
    enter(0);
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(const_cast<ZeDTI*>(k.mEnemy), sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->mWorkId, 0u);
    e->buildActionTable(kRows, 160);
    e->setState(cUnit::kStateActive);
    // The kind's record turns its action sync on (the enemy base clears it):
    // as the stage makes it, nothing set by hand.
    EXPECT_EQ(e->mbActionSync, 1) << "the owner's requests would never reach the peer";
    e->mNetShared = 1, e->mbDeadFlag = 0x80, e->mLifeMax = 400;
    sEnemy::get()->getEntryOf(e)->mOwner = nox(0).getOwnMember();
    fill(*e);
    e->mPos = ZeVector3(300, 0, 200);
    e->mActionNo = k.mAction + 1;  // not a repeat: the whole record goes
    ASSERT_TRUE(e->requestAction(k.mAction));
    u8 sent[512] = {};
    const u32 sentSize = e->writeNet(sent, sizeof sent);
    ASSERT_GT(sentSize, 0u);
    const s32 prev = e->mActionPrev;
    // The guest's copy before the record lands.
    fill(*e);
    e->mActionNo = k.mAction + 2;
    e->mPos = ZeVector3(0, 0, 0);
    ASSERT_TRUE(until([&] { return e->mActionNo == k.mAction; }, 60));
    e->mActionPrev = prev;
    e->mPos = ZeVector3(300, 0, 200);
    e->setAngleY(0);
    u8 copy[512] = {};
    const u32 copySize = e->writeNet(copy, sizeof copy);
    EXPECT_EQ(std::vector<u8>(copy, copy + copySize), std::vector<u8>(sent, sent + sentSize));
    sEnemy::get()->releaseUnitIds(e);
    e->kill();
  }
}

// Each player action range's extra part crosses the wire: the host's player
// 0 requests one action of each range with its fields drawn from a seeded
// random source; the guest's copy, scrambled, takes the part's fields.
TEST_F(TwoMachines, EachPlayerActionRangesExtraPartReachesTheGuestsCopy) {
  joinBoth();
  if (HasFatalFailure()) return;
  game().mOnlineSession = 1;
  game().mActiveMask = 3;
  uPlayer* p = sPlayer::get()->getPlayer(0);
  if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(p, nullptr);
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  const s32 actions[] = {3, 7, 12, 19, 30, 43, 48, 105, 106, 129, 133};
  ZeRandom::seed(0x1180);
  for (const s32 action : actions) {
    SCOPED_TRACE(action);
    ASSERT_NE(p->getAction(action), nullptr);
    const u32 random = ZeRandom::next();
    const f32 walkAngle = ZeRandom::nextFloat() * 90.0f;
    const f32 stance = ZeRandom::nextFloat();
    const f32 vecY = ZeRandom::nextFloat() * 50.0f;
    const f32 vecZ = ZeRandom::nextFloat() * 50.0f;
    const u32 word0 = ZeRandom::next();
    const u32 word1 = ZeRandom::next();
    const u32 word2 = ZeRandom::next();
    const f32 waist = ZeRandom::nextFloat();
    const f32 aimRate = ZeRandom::nextFloat();
    const u8 byte0 = u8(ZeRandom::next());
    const u8 byte1 = u8(ZeRandom::next());
    const f32 steer = ZeRandom::nextFloat() - 0.5f;
    const u32 vec2 = ZeRandom::next();
    const u32 vec3 = ZeRandom::next();
    const f32 x = ZeRandom::nextFloat() * 200.0f;
    enter(0);
    game().setControlKind(0, cGameSys::kControlLocal);
    game().setControlKind(1, cGameSys::kControlNetwork);
    p->mControlKind = uPlayer::kControlPad;
    p->mActionNo = action == 3 ? 4 : 3;
    p->mPos = ZeVector3(x, 0, -40);
    p->mActRandom = random;
    p->mCtlWalkAngleY = walkAngle;
    p->mNetSync.mStance = stance;
    p->mNetSync.mActVec = ZeVector3(1, vecY, vecZ);
    p->mNetSync.mActWord[0] = word0, p->mNetSync.mActWord[1] = word1, p->mNetSync.mActWord[2] = word2;
    p->mCtlWaistAngleY = waist, p->mCtlAimRateX = aimRate;
    p->mNetSync.mActByte[0] = byte0, p->mNetSync.mActByte[1] = byte1;
    p->mCtlSteer = steer;
    p->mNetSync.mActVec2[1] = vec2, p->mNetSync.mActVec3[2] = vec3;
    p->mActionTarget.mpUnit = nullptr;
    ASSERT_TRUE(p->requestAction(action));
    // On the guest the player is the host's: scrambled before the record lands.
    game().setControlKind(0, cGameSys::kControlNetwork);
    game().setControlKind(1, cGameSys::kControlLocal);
    p->mControlKind = uPlayer::kControlNetwork;
    p->mActionNo = 0;
    p->mPos = ZeVector3(0, 0, 0);
    p->mActRandom = 0;
    p->mCtlWalkAngleY = p->mCtlSteer = 0.0f;
    p->mNetSync = uPlayer::NetSync{};
    for (uPlayer::Smooth& sm : p->mSmooth) sm = uPlayer::Smooth{};
    ASSERT_TRUE(until([&] { return p->mActionNo == action; }, 60));
    EXPECT_FLOAT_EQ(p->mNetTargetPos.x, x);
    switch (cNetPlayer::extraOf(action)) {
      case cNetPlayer::kExtraWalk:
        EXPECT_EQ(p->mActRandom, random);
        EXPECT_FLOAT_EQ(p->mCtlWalkAngleY, walkAngle);
        break;
      case cNetPlayer::kExtraStance: EXPECT_FLOAT_EQ(p->mNetSync.mStance, stance); break;
      case cNetPlayer::kExtraVector:
        EXPECT_FLOAT_EQ(p->mNetSync.mActVec.y, vecY);
        EXPECT_EQ(p->mNetSync.mActWord[0], word0);
        break;
      case cNetPlayer::kExtraVector13:
        EXPECT_FLOAT_EQ(p->mNetSync.mActVec.y, vecY);
        EXPECT_EQ(p->mNetSync.mActWord[2], word2);
        break;
      case cNetPlayer::kExtraVector12:
        EXPECT_FLOAT_EQ(p->mNetSync.mActVec.y, vecY);
        EXPECT_EQ(p->mNetSync.mActWord[1], word1);
        break;
      case cNetPlayer::kExtraAim:
        EXPECT_FLOAT_EQ(p->mSmooth[uPlayer::kSmoothWaistYaw].mValue, waist);
        EXPECT_FLOAT_EQ(p->mSmooth[uPlayer::kSmoothAimRate].mValue, aimRate);
        break;
      case cNetPlayer::kExtraTarget: EXPECT_FLOAT_EQ(p->mNetSync.mActVec.z, vecZ); break;
      case cNetPlayer::kExtraByte1: EXPECT_EQ(p->mNetSync.mActByte[0], byte0); break;
      case cNetPlayer::kExtraRide: EXPECT_FLOAT_EQ(p->mCtlSteer, steer); break;
      case cNetPlayer::kExtraByte2: EXPECT_EQ(p->mNetSync.mActByte[1], byte1); break;
      case cNetPlayer::kExtraVector23:
        EXPECT_EQ(p->mNetSync.mActVec2[1], vec2);
        EXPECT_EQ(p->mNetSync.mActVec3[2], vec3);
        break;
      default: ADD_FAILURE() << "a range without its part"; break;
    }
  }
  sPlayer::get()->removePlayer(p);
}

// Two machines each with a game of its own (its session record and its live
// user's slot preference), as two programs are.
// Each machine has a game of its own (its session record, its main player,
// its main system's status flags and its live user's records: the host user
// 0, the joiner user 1).
// Three machines, each with its own game (its own co-op flag, slots and
// member indices; the units are shared): the host and the guest play, and a
// third member joins their session.
class ThreeMachines : public TwoMachines {
protected:
  ThreeMachines() { mMachineCount = 3; }
  void SetUp() override {
    TwoMachines::SetUp();
    mpSharedGame = sInfoMan::env().mpGameSys;
    for (auto& own : mGames) own = std::make_unique<cGameSys>(*mpSharedGame);
    mbOwnGames = true;
  }
  void TearDown() override {
    mbOwnGames = false;
    sInfoMan::env().mpGameSys = mpSharedGame;
    for (auto& own : mGames) own.reset();
    TwoMachines::TearDown();
  }
  void onEnter(u32 i) override {
    if (mbOwnGames) sInfoMan::env().mpGameSys = mGames[i].get();
  }
  cGameSys& gameOf(u32 i) { return *mGames[i]; }
  std::unique_ptr<cGameSys> mGames[kMachineMax];
  cGameSys* mpSharedGame = nullptr;
  bool mbOwnGames = false;
};

// The host and the guest play (the host drives slot 0, the guest slot 1);
// a third member finds their session and joins it, and is not let into the
// play. Its own player's actions (on its own stage: player 0) send nothing
// until it is: the two refused each as from a member that drives no slot of
// theirs. The host's player's actions still reach the guest, and the third
// lets them go unread (it refused each as from a member that does not drive
// the slot it plays).
TEST_F(ThreeMachines, AThirdMemberJoiningTwoWhoPlaySendsNoneOfItsPlayersRecords) {
  joinBoth(3);
  if (HasFatalFailure()) return;
  for (u32 i = 0; i < 2; ++i) {
    cGameSys& g = gameOf(i);
    g.mOnlineSession = 1;
    g.mActiveMask = 3;
    g.setControlKind(s32(i), cGameSys::kControlLocal);
    g.setControlKind(s32(i ^ 1), cGameSys::kControlNetwork);
  }
  ASSERT_TRUE(until([&] { return nox(2).getLibrary()->isLinkActive(); }));
  enter(2);
  nox(2).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(2).getTask() == N::kTaskSearch && !nox(2).isSessionTaskBusy(); }));
  ASSERT_EQ(nox(2).getListedCount(), 1);
  enter(2);
  nox(2).requestJoinSession(0);
  ASSERT_TRUE(until([&] { return nox(2).getTask() == N::kTaskInGame || nox(2).getTask() == N::kTaskIdle; }));
  ASSERT_EQ(nox(2).getTask(), N::kTaskInGame);
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 3 && nox(1).getPresentCount() == 3; }));
  ASSERT_EQ(gameOf(2).mOnlineSession, 0) << "the third member is not in the play";

  uPlayer* p = sPlayer::get()->getPlayer(0);
  if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(p, nullptr);
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  const u32 refused = cNetRecord::getReportCount();
  const u64 sent = nox(2).getSentTotal();
  for (const s32 action : {7, 0, 7}) {
    enter(2);
    gameOf(2).setControlKind(0, cGameSys::kControlLocal);
    p->mControlKind = uPlayer::kControlPad;
    ASSERT_TRUE(p->requestAction(action));
    // Were the record sent, the two would take or refuse it on the player
    // they share with the third.
    p->mActionNo = 3;
    for (u32 f = 0; f < 10; ++f) frame();
    EXPECT_EQ(p->mActionNo, 3) << "action " << action << " reached a machine";
  }
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  EXPECT_EQ(nox(2).getSentTotal(), sent) << "the third member's player records went out";
  // The host's player: his action reaches the guest's copy (the same
  // unit, network-controlled there).
  enter(0);
  p->mControlKind = uPlayer::kControlPad;
  ASSERT_TRUE(p->requestAction(7));
  p->mControlKind = uPlayer::kControlNetwork;
  p->mActionNo = 0;
  ASSERT_TRUE(until([&] { return p->mActionNo == 7; }));
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  sPlayer::get()->removePlayer(p);
}

class JoinMachines : public QosMachines {
protected:
  void SetUp() override {
    QosMachines::SetUp();
    mpSharedGame = sInfoMan::env().mpGameSys;
    mSharedUser = sInfoMan::get()->getLiveUser();
    // Each machine's main player is its live user's: both start on slot 0.
    for (s32 i = 0; i < 2; ++i) {
      mSharedPlayer[i] = liveOf(u32(i)).mProgress.mMainPlayer;
      liveOf(u32(i)).mProgress.mMainPlayer = 0;
    }
    mStatus[0] = mStatus[1] = main().mStatusFlag;
    for (auto& own : mGames) {
      own = std::make_unique<cGameSys>(*mpSharedGame);
      own->mPlayMode = cGameSys::kModeStory;
      own->mSessionWord[0] = 1;  // system link
      own->mActiveMask = 3;
      own->setControlKind(0, cGameSys::kControlLocal);
      own->setControlKind(1, cGameSys::kControlComputer);
      own->mSessionState = aGame::kSessionWaiting;
      own->mOnlineSession = 0;
    }
  }
  void TearDown() override {
    uIdScreens::reset();
    mpGuestArea.reset();
    mGame.reset();
    sInfoMan::env().mpGameSys = mpSharedGame;
    sInfoMan::get()->setLiveUser(mSharedUser);
    for (s32 i = 0; i < 2; ++i) liveOf(u32(i)).mProgress.mMainPlayer = mSharedPlayer[i];
    mEntered = -2;  // no machine's turn any more
    for (auto& own : mGames) own.reset();
    QosMachines::TearDown();
  }
  void onEnter(u32 i) override {
    if (mEntered == -2) return;
    if (mEntered >= 0) {
      mStatus[mEntered] = main().mStatusFlag;
    }
    main().mStatusFlag = mStatus[i];
    sInfoMan::env().mpGameSys = mGames[i].get();
    sInfoMan::get()->setLiveUser(s32(i));
    mEntered = s32(i);
  }
  cGameSys& gameOf(u32 i) { return *mGames[i]; }
  cGameInfo& liveOf(u32 i) { return sInfoMan::get()->getGameInfoOf(s32(i)); }

  // The host lets a joiner in during play. The guest's join step waits in
  // box 7 while the host plays on and notices it joining; at the host's
  // next stage start (the restart its checkpoint brings) the arrangement
  // ends, the host sends its slot record and the game information, the
  // guest answers with its own slot record and its start, both meet in the
  // handshake, arrange together and load. Each side's arrangement is the
  // script's; the guest's area is made as the start-up's hand-over makes it.
  void joinDuringPlay(const std::function<void(uIdItemBox00&)>& arrange) {
    ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
    sFps::get()->mDeltaSec = 0.25f;
    enter(0);
    nox(0).requestCreateSession(2, 0);
    ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskInGame || nox(0).getTask() == N::kTaskIdle; }));
    ASSERT_EQ(nox(0).getTask(), N::kTaskInGame);
    // Each side's slot 0 record carries an item of its own.
    enter(0);
    live().mPlayer.mBlock[cPlayerInfo::kLive].mItemCount[0] = 1;
    live().mPlayer.mBlock[cPlayerInfo::kLive].mItem[0][0].mId = 0x201;

    const auto guestStep = [&](s32 (uIdMenu::*online)()) {
      enter(1);
      const s32 answer = (mGuestMenu.*online)();
      frame();
      return answer;
    };
    s32 found = 0;
    for (u32 f = 0; f < 300 && found == 0; ++f) found = guestStep(&uIdMenu::stepOnlineCheck);
    ASSERT_EQ(found, 1) << "box " << mGuestMenu.mBoxKind;
    u8 record[uIdMenu::kSessionRecordBytes] = {};
    enter(1);
    nox(1).copyResultText(reinterpret_cast<char*>(record), 32, 0);
    record[37] = u8(nox(1).getResultByte(0));  // the host's slot
    EXPECT_EQ(record[37], 0);
    mGuestMenu.setSessionRecord(record);
    mGuestMenu.mRno = 0;

    // The host plays on with the joiner noticed; the guest keeps waiting.
    s32 joined = 0;
    for (u32 f = 0; f < 120 && joined == 0; ++f) {
      enter(0);
      area().updateSessionWatch(0.1f);
      joined = guestStep(&uIdMenu::stepJoinSelected);
    }
    ASSERT_EQ(joined, 0);
    EXPECT_EQ(mGuestMenu.mBoxKind, 7) << "waiting for the host to let it in";
    // Joined under the list's pings with no network error (with one, every
    // wait point below would pass at once).
    enter(1);
    EXPECT_EQ(main().mStatusFlag & N::kStatusSessionFailed, 0u);
    mNoticed = {gameOf(0).mSessionState, gameOf(0).mJoinMember, area().mSessionNotice, gameOf(0).getControlKind(1)};
    enter(0);
    ASSERT_EQ(area().checkJoin(true), 1);

    // The host's stage start with the joiner: a new area, the arrangement
    // first.
    main().setStatusFlag(aGame::kStatusItemBox);
    mGame.reset();
    uIdScreens::setScript("uIdItemBox00", [arrange](uIdBase& screen) { arrange(static_cast<uIdItemBox00&>(screen)); });
    mRefusedBefore = cNetRecord::getReportCount();
    bool hostReady = false, guestReady = false;
    for (u32 f = 0; f < 3000 && !(hostReady && guestReady); ++f) {
      enter(0);
      if (!hostReady) hostReady = area().load();
      if (joined == 0) {
        joined = guestStep(&uIdMenu::stepJoinSelected);
        ASSERT_GE(joined, 0) << "box " << mGuestMenu.mBoxKind;
        GameWorld::frame();
        continue;
      }
      // The guest's load meets the host's in the handshake.
      enter(1);
      if (!mpGuestArea) {
        EXPECT_EQ(game().mSessionState, aGame::kSessionJoined);
        // The start-up's co-op set-up on the way into the game: the own slot
        // (the preference the join gave) played here, the other the host's;
        // it asks for the arrangement.
        const s32 own = live().mProgress.mMainPlayer & 1;
        game().mActiveMask = 3;
        game().setControlKind(own, cGameSys::kControlLocal);
        game().setUserIndex(own, 0);
        game().setControlKind(own ^ 1, cGameSys::kControlNetwork);
        game().setUserIndex(own ^ 1, -1);
        main().setStatusFlag(aGame::kStatusItemBox);
        mpGuestArea = std::make_unique<aGame>();
        mpGuestArea->mRno = 3;  // the handshake step
      }
      if (!guestReady) {
        const size_t loads = mCoopPort.mStageLoads.size();
        guestReady = mpGuestArea->load();
        mGuestStageLoads.insert(mGuestStageLoads.end(), mCoopPort.mStageLoads.begin() + s64(loads),
                                mCoopPort.mStageLoads.end());
      }
      frame();
      GameWorld::frame();
    }
    ASSERT_EQ(joined, 1) << "box " << mGuestMenu.mBoxKind;
    ASSERT_TRUE(hostReady) << std::hex << area().mRno;
    ASSERT_TRUE(guestReady) << std::hex << mpGuestArea->mRno;
  }

  struct Noticed {
    s32 mSessionState = 0, mJoinMember = -1, mNotice = 0, mPartnerKind = 0;
  };
  std::unique_ptr<cGameSys> mGames[2];
  u32 mStatus[2] = {0, 0};
  s32 mEntered = -1;
  cGameSys* mpSharedGame = nullptr;
  s32 mSharedUser = 0, mSharedPlayer[2] = {};
  MachinesMenu mGuestMenu;
  std::unique_ptr<aGame> mpGuestArea;
  Noticed mNoticed;
  u32 mRefusedBefore = 0;
  std::vector<s32> mGuestStageLoads;
};

TEST_F(JoinMachines, TheHostLetsAJoinerInAtItsNextStageStart) {
  joinDuringPlay([](uIdItemBox00& box) { box.mDone = 1; });
  if (HasFatalFailure()) return;
  EXPECT_EQ(mNoticed.mSessionState, aGame::kSessionJoining);
  EXPECT_EQ(mNoticed.mJoinMember, 1);
  EXPECT_NE(mNoticed.mNotice, 0);
  EXPECT_EQ(mNoticed.mPartnerKind, cGameSys::kControlComputer) << "until the joiner is let in";
  EXPECT_EQ(cNetRecord::getReportCount(), mRefusedBefore) << "a record was refused on the way";

  // The host: its partner slot is the network member's, and the guest's
  // slot record arrived with its item.
  EXPECT_EQ(gameOf(0).getControlKind(1), cGameSys::kControlNetwork);
  EXPECT_EQ(gameOf(0).mSessionState, aGame::kSessionPlaying);
  EXPECT_EQ(gameOf(0).mOnlineSession, 1);
  EXPECT_EQ(nox(0).getMemberPlayerByte(1), 0x81);
  EXPECT_EQ(nox(0).getJoinedCount(), 2);
  EXPECT_TRUE(nox(0).hasSlotRecord(1));
  EXPECT_FALSE(mCoopPort.mStageLoads.empty()) << "the host loads its stage";
  // The guest: in the game as player 1, the host's game information and
  // slot record taken, its partner the host.
  EXPECT_EQ(gameOf(1).mSessionState, aGame::kSessionPlaying);
  EXPECT_EQ(gameOf(1).mJoinMember, 0);
  EXPECT_EQ(gameOf(1).mOnlineSession, 1);
  EXPECT_EQ(liveOf(1).mProgress.mMainPlayer, 1);
  EXPECT_EQ(liveOf(0).mProgress.mMainPlayer, 0);
  EXPECT_EQ(nox(1).getMemberPlayerByte(1), 0x81);
  EXPECT_EQ(nox(1).getMemberPlayerByte(0), 0x80);
  EXPECT_TRUE(nox(1).hasGameInfoBlock());
  ASSERT_TRUE(nox(1).hasSlotRecord(0));
  EXPECT_EQ(nox(1).getSlotRecord(0)->mItemId[0], 0x201);
  EXPECT_EQ(nox(1).getOwnMemberState(), 0);
}

// The joiner's own save is a new profile's (stage 0, chapter 0): it plays
// where the host is, its main player the slot the host leaves free, its own
// statistics kept; its load and its start ask for the host's stage.
TEST_F(JoinMachines, TheJoinerTakesTheHostsStageAndLoadsIt) {
  cGameInfo::Progress& host = liveOf(0).mProgress;
  host.mStage = 104, host.mChapter = 1, host.mProgress = 1400, host.mDifficulty = 2, host.mMainPlayer = 0;
  cGameInfo::Progress& guest = liveOf(1).mProgress;
  guest.mStage = 0, guest.mChapter = 0, guest.mProgress = 0, guest.mDifficulty = 1, guest.mMainPlayer = 0;
  liveOf(1).mStats[0].mTime = 12.5f;
  joinDuringPlay([](uIdItemBox00& box) { box.mDone = 1; });
  if (HasFatalFailure()) return;
  const cGameInfo::Progress& taken = liveOf(1).mProgress;
  EXPECT_EQ(taken.mStage, 104);
  EXPECT_EQ(taken.mChapter, 1);
  EXPECT_EQ(taken.mProgress, 1400);
  EXPECT_EQ(taken.mDifficulty, 2);
  EXPECT_EQ(taken.mMainPlayer, 1);
  EXPECT_EQ(liveOf(1).mStats[0].mTime, 12.5f) << "the joiner's own statistics";
  EXPECT_EQ(liveOf(0).mProgress.mMainPlayer, 0) << "the host's record is its own";
  EXPECT_EQ(mGuestStageLoads, std::vector<s32>{104});
  enter(1);
  mpGuestArea->start();
  ASSERT_NE(sNoxArea::get()->getRequest(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aS104");
}

// After the join both arrange in one co-op box: the joiner's shows the
// host's slot as the partner's panel beside its own, and the host's own box
// is open from the joiner's first frames to its last, so the joiner's
// records reach an open box.
TEST_F(JoinMachines, TheJoinerAndTheHostArrangeTogether) {
  struct Seen {
    std::set<const uIdItemBox00*> mHostAlone, mHostWithJoiner, mGuest;
    std::set<u64> mHostFrames, mGuestFrames;
    bool mGuestOwnPanelLocal = true;
  } seen;
  os::ManualClock* clock = &mClock.mClock;
  joinDuringPlay([&seen, clock](uIdItemBox00& box) {
    const bool guestBox = box.mPanel[0].mbRemote, withJoiner = box.mPanel[1].mbRemote;
    if (guestBox) {
      seen.mGuest.insert(&box);
      seen.mGuestOwnPanelLocal &= !box.mPanel[1].mbRemote && box.mPanel[1].mPad == 0;
      seen.mGuestFrames.insert(clock->now());
    } else if (withJoiner) {
      seen.mHostWithJoiner.insert(&box);
      seen.mHostFrames.insert(clock->now());
    } else {
      seen.mHostAlone.insert(&box);
    }
    // The joined boxes finish together, a few frames on.
    box.mDone = !guestBox && !withJoiner ? 1 : seen.mGuestFrames.size() >= 4 && seen.mHostFrames.size() >= 4;
  });
  if (HasFatalFailure()) return;
  EXPECT_EQ(seen.mHostAlone.size(), 1u) << "the host's arrangement before the join";
  EXPECT_EQ(seen.mHostWithJoiner.size(), 1u) << "and the one with the joiner";
  EXPECT_EQ(seen.mGuest.size(), 1u);
  EXPECT_TRUE(seen.mGuestOwnPanelLocal) << "the joiner's own panel is its pad's";
  EXPECT_GE(seen.mGuestFrames.size(), 4u);
  ASSERT_FALSE(seen.mHostFrames.empty());
  // The host hears the joiner reach the arrangement's wait point a frame
  // after the joiner hears the host: its box opens that much later.
  constexpr u64 kOpenLagNs = 500'000'000;
  EXPECT_LE(*seen.mHostFrames.begin(), *seen.mGuestFrames.begin() + kOpenLagNs) << "the joiner's box alone at first";
  EXPECT_GE(*seen.mHostFrames.rbegin(), *seen.mGuestFrames.rbegin()) << "the joiner's box alone at its end";
  EXPECT_EQ(cNetRecord::getReportCount(), mRefusedBefore);
}

// Two machines playing one stage together after the session's join: each
// its own game, status, live user and in-game area (the units are shared,
// so what one machine's copy of a unit holds is set on its turn); the host
// drives slot 0, the guest slot 1.
class PlayMachines : public JoinMachines {
protected:
  void SetUp() override {
    JoinMachines::SetUp();
    aGame::setPort(&mPlayPort);
    joinBoth();
    if (HasFatalFailure()) return;
    // The guest announces itself: its record makes it the host's partner,
    // the member the host hears slot 1 from.
    enter(1);
    ASSERT_TRUE(nox(1).sendSessionType1(0));
    ASSERT_TRUE(until([&] { return nox(0).getMember(1)->mRecord[0] != 0; }));
    mpGuestArea = std::make_unique<aGame>();
    area();  // the host's
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      cGameSys& g = game();
      g.mOnlineSession = 1;
      g.mSessionState = aGame::kSessionPlaying;
      // Each one's partner, as the join leaves it: the guest for the host, the host for the guest.
      g.mJoinMember = s32(i ^ 1);
      g.setControlKind(s32(i), cGameSys::kControlLocal);
      g.setUserIndex(s32(i), 0);
      g.setControlKind(s32(i ^ 1), cGameSys::kControlNetwork);
      g.setUserIndex(s32(i ^ 1), -1);
      for (s32 m = 0; m < 2; ++m) nox(i).assignPlayerSlot(m, m);
      areaOf(i).mInit = true;
      areaOf(i).setState(aGame::kStatePlay);
    }
    for (s32 slot = 0; slot < 2; ++slot) {
      mpPlayer[slot] = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
      ASSERT_NE(mpPlayer[slot], nullptr);
    }
    N::setInstance(mpMain);
  }
  void TearDown() override {
    aGame::setRunning(nullptr);
    aGame::setPort(&mCoopPort);
    for (uPlayer* p : mpPlayer)
      if (p) sPlayer::get()->removePlayer(p);
    JoinMachines::TearDown();
  }
  void onEnter(u32 i) override {
    JoinMachines::onEnter(i);
    if (mEntered < 0) return;
    aGame::setRunning(i == 0 ? mGame.get() : mpGuestArea.get());
    // Each machine's pad drives its own slot, and its one view shows it.
    for (s32 slot = 0; slot < 2; ++slot)
      if (mpPlayer[slot])
        mpPlayer[slot]->mControlKind = u32(slot) == i ? uPlayer::kControlPad : uPlayer::kControlNetwork;
    sNoxCamera::get()->mViewKey[0] = s32(i);
  }
  aGame& areaOf(u32 i) { return i == 0 ? area() : *mpGuestArea; }
  // The co-op trace's field `name` on machine i, up to the next field, with
  // the line's end.
  std::string traceFieldOf(u32 i, const char* name) {
    enter(i);
    char line[N::kTraceLineMax];
    nox(i).formatTraceLine(line, sizeof line);
    N::setInstance(mpMain);
    std::string field = std::strstr(line, name) ? std::strstr(line, name) : line;
    if (const size_t next = field.find(" | ", 1); next != std::string::npos) field.replace(next, std::string::npos, "\n");
    return field;
  }
  u32 killsOf(u32 machine, s32 slot) { return liveOf(machine).mStats[slot].mCount[kKillCounter]; }
  // A shared enemy with a life of 80 in its owner's hands.
  uEnemy* makeEnemy(u8 owner) {
    static const uPawn::ActionRow kRows[8] = {};
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(&uEm61::DTI, sEnemy::kMoveLine, true, 1));
    if (!e) return nullptr;
    e->buildActionTable(kRows, 8);
    e->setState(cUnit::kStateActive);
    e->mNetShared = 1, e->mLifeMax = 80, e->mLife = 80;
    sEnemy::get()->getEntryOf(e)->mOwner = owner;
    return e;
  }
  // The guest's player shoots the enemy for `points` on the guest's turn,
  // as the enemy's hit step does: the hit applied, then reported.
  void guestShoots(uEnemy* e, s32 points) {
    enter(1);
    DmgInfo hit;
    hit.setAttacker(mpPlayer[1]);
    hit.DmgPoint = points;
    hit.Flag = true;
    e->applyHit(&hit);
    uPawn::HitNetRecord& sent = e->mHitSend;
    sent.mDmgVec = hit.DmgVec;
    sent.mDmgPoint = points;
    sent.mpAttacker = mpPlayer[1];
    sent.mbSent = 1;
    nox(1).sendHit(e, 0);
  }
  // The kill records go to the co-op layer, as the program's port sends them.
  struct PlayPort : cooptest::CoopPort {
    void sendKillRecord(const u8 (&bytes)[8]) override {
      CoopPort::sendKillRecord(bytes);
      sNoxNetwork::get()->sendKillRecord(bytes);
    }
  };
  static constexpr u32 kKillCounter = 1;
  PlayPort mPlayPort;
  uPlayer* mpPlayer[2] = {};
};

// The guest's player kills a shared enemy: whoever owns it, the kill counts
// once for the guest's slot on the host and once on the guest. The host owns the enemy: the guest's
// hit leaves its copy at 1 life and goes to the host as a hit report, whose
// death is the one recorded. The guest owns it: the guest's copy dies, the
// guest asks the host to credit the kill and tells the death; the host's
// copy, still alive until then, goes without a second count.
TEST_F(PlayMachines, AnEnemyKilledOnTheGuestCountsOnceOnTheHost) {
  if (HasFatalFailure()) return;
  for (const u8 owner : {u8(0), u8(1)}) {
    SCOPED_TRACE(owner == 0 ? "the host owns the enemy" : "the guest owns the enemy");
    const u32 hostKills = killsOf(0, 1), guestKills = killsOf(1, 1);
    const s32 hostSession = area().getKillCount();
    uEnemy* e = makeEnemy(owner);
    ASSERT_NE(e, nullptr);
    const u32 refused = cNetRecord::getReportCount();
    guestShoots(e, 200);
    if (owner == 0) {
      EXPECT_EQ(e->mLife, 1) << "a copy the guest does not own waits for the owner";
      EXPECT_FALSE(e->isDead());
    } else {
      ASSERT_TRUE(e->isDead());
      EXPECT_TRUE(nox(1).sendEnemyDeath(e));
      // The host's own copy is alive until the death reaches it.
      e->mbDeadFlag = 0, e->mIsSetDie = 0, e->mLife = 80;
    }
    EXPECT_EQ(killsOf(1, 1), guestKills) << "the guest counts only what the host credits";
    for (u32 f = 0; f < 60; ++f) frame();
    EXPECT_EQ(killsOf(0, 1), hostKills + 1);
    EXPECT_EQ(killsOf(1, 1), guestKills + 1);
    EXPECT_EQ(killsOf(0, 0), 0u) << "the host's own player killed nothing";
    EXPECT_EQ(area().getKillCount(), hostSession + 1) << "the host's session counts the kill, whoever recorded it";
    // Both traces' last field tells it: the session's count (the guest's
    // own stays as it was), then each slot's kills.
    const std::string kills = " " + std::to_string(killsOf(0, 0)) + " " + std::to_string(killsOf(0, 1)) + " 0 0\n";
    EXPECT_EQ(traceFieldOf(0, " | kills "), " | kills " + std::to_string(hostSession + 1) + kills);
    EXPECT_EQ(traceFieldOf(1, " | kills "), " | kills " + std::to_string(mpGuestArea->getKillCount()) + kills);
    EXPECT_EQ(sEnemy::get()->getEntryOf(e)->mOwner, 0) << "a dead enemy goes back to the host";
    EXPECT_EQ(cNetRecord::getReportCount(), refused);
    sEnemy::get()->releaseUnitIds(e);
    e->kill();
  }
}

// A humanoid the guest drives, shot down by the host's player, dies on the
// guest through the enemy's own death routine (the end of its damage
// action, a finisher): the guest sends that kill to the host, which
// credits the host's slot once and tells the guest.
TEST_F(PlayMachines, AKillTheGuestsEnemyRoutineRecordsCountsOnTheHost) {
  if (HasFatalFailure()) return;
  const u32 hostKills = killsOf(0, 0), guestSeen = killsOf(1, 0);
  uEnemy* e = makeEnemy(1);
  ASSERT_NE(e, nullptr);
  const u32 refused = cNetRecord::getReportCount();
  enter(1);
  e->mLife = 0;
  EXPECT_TRUE(areaOf(1).recordEnemyKillByPlayer(e, 0, -1));
  EXPECT_FALSE(areaOf(1).recordEnemyKillByPlayer(e, 0, -1)) << "one death, one record";
  for (u32 f = 0; f < 60; ++f) frame();
  EXPECT_EQ(killsOf(0, 0), hostKills + 1);
  EXPECT_EQ(killsOf(1, 0), guestSeen + 1);
  EXPECT_EQ(killsOf(0, 1), 0u) << "the guest's own player killed nothing";
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  sEnemy::get()->releaseUnitIds(e);
  e->kill();
}

// The guest quits from its pause menu (resume, options, quit: the third):
// its yes ends the co-op play and leaves the session, and the host hears it
// at once, not at the link's time-out: one member left, slot 1 the
// computer's, the guest's enemy back in the host's hands, the host's area
// still playing. The guest saves nothing it has no record for and goes to
// the title.
TEST_F(PlayMachines, AGuestQuittingFromPauseLeavesAtOnceAndTheHostPlaysOn) {
  if (HasFatalFailure()) return;
  uEnemy* e = makeEnemy(1);
  ASSERT_NE(e, nullptr);
  sFps::get()->mDeltaSec = 0.125f;
  sNoxPad* pad = sNoxPad::get();
  pad->mDecideButton = 0x1000;
  pad->mCancelButton = 0x2000;
  pad->mInputKind = sNoxPad::kInputPad;
  enter(1);
  uIdPause00 pause;
  // One move of the guest's pause with its pad's press, then both machines' frame.
  const auto guestStep = [&](u32 trg = 0, u32 on = 0) {
    enter(1);
    for (u32& w : pad->mTrg) w = 0;
    pad->mTrg[0] = trg;
    pad->mOn[0] = on;
    pause.move();
    frame();
  };
  guestStep(0x8);
  ASSERT_TRUE(pause.isOpen());
  const uIdPause00::PlayerMenu& menu = pause.mMenus[1];
  ASSERT_EQ(menu.count, 3);
  EXPECT_EQ(menu.entries[2], uIdPause00::kPageQuit);
  EXPECT_FALSE(main().mStatusFlag & uIdPause00::kStatusStopped) << "co-op plays on under the menu";
  guestStep(), guestStep();
  guestStep(uIdBase::kDown, uIdBase::kDown);
  guestStep();
  guestStep(uIdBase::kDown, uIdBase::kDown);
  guestStep(0x1000);
  for (u32 f = 0; f < 8 && menu.page != uIdPause00::kPageQuit; ++f) guestStep();
  ASSERT_EQ(menu.page, uIdPause00::kPageQuit);
  guestStep(), guestStep();
  EXPECT_EQ(nox(0).getPresentCount(), 2);
  guestStep(0x1000);  // yes
  EXPECT_EQ(mpGuestArea->mbLeave, 1);
  u32 frames = 0;
  for (; frames < 600 && nox(0).getPresentCount() != 1; ++frames) guestStep();
  EXPECT_LT(frames, 15u) << "frames until the host saw the guest leave";
  enter(0);
  area().updateSessionWatch(0.125f);
  EXPECT_EQ(area().mSessionNotice, aGame::kNoticePartnerLeft) << "the host is not told his partner left";
  EXPECT_EQ(gameOf(0).getControlKind(1), cGameSys::kControlComputer);
  EXPECT_EQ(sEnemy::get()->getEntryOf(e)->mOwner, 0) << "every unit is the host's";
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  EXPECT_EQ(area().mbLeave, 0);
  for (frames = 0; frames < 600 && !(main().mStatusFlag & uIdPause00::kStatusQuit); ++frames) guestStep();
  enter(1);
  EXPECT_TRUE(main().mStatusFlag & uIdPause00::kStatusQuit);
  EXPECT_EQ(mpGuestArea->getState(), aGame::kStateTitle);
  EXPECT_TRUE(until([&] { return nox(1).getTask() == N::kTaskIdle; })) << "the guest left its session";
  sEnemy::get()->releaseUnitIds(e);
  e->kill();
}

// The link between the two goes silent both ways while both wait at the
// stage load's point, which has no timer of its own (a partner's archives
// may take long): neither mark crosses. Neither waits past the network
// layer's time-out (20 s without a word, then its count of the lost
// partner): the host is told at the foot of his screen that his partner
// left and plays on with the computer in slot 1; the guest's session is
// lost, which his pause tells (and ends in his menus).
TEST_F(PlayMachines, ASilentLinkEndsTheStageLoadsWaitOnBothAndTellsEach) {
  if (HasFatalFailure()) return;
  // Both in the game (the wait points count both); the guest's search's
  // unanswered ping raised no failure that would pass every wait at once.
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType5());
  ASSERT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }));
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    main().clearStatusFlag(N::kStatusSessionFailed);
  }
  mpNet->sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    nox(i).setWaitPoint(N::kWaitKindStageLoad);
  }
  constexpr u32 kFramesPerSecond = 30, kNoWordFrames = 20 * kFramesPerSecond, kMostFrames = 45 * kFramesPerSecond;
  u32 passedAt[2] = {0, 0};
  for (u32 f = 1; f <= kMostFrames && !(passedAt[0] && passedAt[1]); ++f) {
    frame();
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      if (!passedAt[i] && nox(i).isWaitPointDone(N::kWaitKindStageLoad)) passedAt[i] = f;
    }
  }
  EXPECT_NE(passedAt[0], 0u) << "the host still waits";
  EXPECT_NE(passedAt[1], 0u) << "the guest still waits";
  EXPECT_GE(passedAt[0], kNoWordFrames) << "a partner heard moments ago is waited for";
  enter(0);
  area().updateSessionWatch(1.0f / kFramesPerSecond);
  EXPECT_EQ(nox(0).getPresentCount(), 1) << "the host dropped the silent guest";
  EXPECT_EQ(gameOf(0).getControlKind(1), cGameSys::kControlComputer);
  EXPECT_EQ(area().mSessionNotice, aGame::kNoticePartnerLeft) << "the host is not told";
  enter(1);
  uIdPause00 pause;
  for (u32 f = 0; f < 30 && !pause.mFailure; ++f) {
    enter(1);
    pause.move();
    frame();
  }
  EXPECT_EQ(pause.mFailure, 1) << "the guest is not told";
}

// The guest's frame thread is held for good in play (its GL thread does not
// come back): only the render device's wait hook runs, which keeps its link
// answering. Held past what any wait point would wait for a partner it
// hears, it stops answering: the host hears nothing for its link's time-out,
// drops the guest and is told at the foot of his screen, the computer in
// slot 1, and plays on. When the guest's frames come back he hears nothing
// from the host for his own link's time-out: his session is lost, which his
// pause tells. (Answered for ever, the host kept a frozen
// partner present and nobody was told.)
TEST_F(PlayMachines, AGuestHeldForGoodStopsAnsweringAndTheHostDropsHimAndIsTold) {
  if (HasFatalFailure()) return;
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType5());
  ASSERT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }));
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    main().clearStatusFlag(N::kStatusSessionFailed);
  }
  constexpr u32 kFramesPerSecond = 30;
  constexpr u32 kAnsweredFrames = u32(N::kWaitLongestSeconds) * kFramesPerSecond;
  constexpr u32 kMostFrames = kAnsweredFrames + 40 * kFramesPerSecond;
  const u32 pumpsBefore = nox(1).getPumpCount();
  u32 droppedAt = 0;
  for (u32 f = 1; f <= kMostFrames && !droppedAt; ++f) {
    mClock.advanceMs(1000 / kFramesPerSecond);
    enter(0);
    nox(0).move();
    // The held guest: its wait hook, ten times a second.
    if (f % 3 == 0) {
      enter(1);
      nox(1).pumpLink();
    }
    if (nox(0).getPresentCount() == 1) droppedAt = f;
  }
  N::setInstance(mpMain);
  ASSERT_NE(droppedAt, 0u) << "the host keeps a frozen partner";
  EXPECT_GT(droppedAt, kAnsweredFrames) << "a guest held less long is waited for";
  EXPECT_GT(nox(1).getPumpCount(), pumpsBefore + 100) << "the held guest's link did not answer at first";
  enter(0);
  area().updateSessionWatch(1.0f / kFramesPerSecond);
  EXPECT_EQ(area().mSessionNotice, aGame::kNoticePartnerLeft) << "the host is not told";
  EXPECT_EQ(gameOf(0).getControlKind(1), cGameSys::kControlComputer);
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  // The guest's frames come back: he hears nothing from the host for his
  // link's time-out (20 s, then its search for a way round the host).
  uIdPause00 pause;
  for (u32 f = 0; f < 45 * kFramesPerSecond && !pause.mFailure; ++f) {
    enter(1);
    pause.move();
    frame();
  }
  EXPECT_EQ(pause.mFailure, 1) << "the guest is not told";
}

// The guest's machine goes away mid-stage (killed: no word of leaving):
// the host sees him gone within the network layer's time-out, is told at
// the foot of his screen that his partner left and plays on, slot 1 the
// computer's, and the game stays an online one. The host's player
// then goes down and the computer in slot 1 presses its hand revive: both
// players are driven on the host, so the treat starts there at once (no
// pre-action wait for an answer nobody sends) and he is up at life 2.
TEST_F(PlayMachines, TheComputerInTheLeftGuestsSlotHelpsTheHostUpOnTheHostsMachine) {
  if (HasFatalFailure()) return;
  enter(1);
  mMachine[1]->mpNetwork.reset();
  mMachine[1]->mpLibrary = nullptr;  // went with its network system
  mMachine[1]->mpMediator = nullptr;
  mMachineCount = 1;
  // 20 s without a word, and a few frames more.
  ASSERT_TRUE(until([&] { return nox(0).getPresentCount() == 1; }, 25 * 30));
  enter(0);
  ASSERT_EQ(game().getControlKind(1), cGameSys::kControlComputer);
  area().updateSessionWatch(1.0f / 30);
  EXPECT_EQ(area().mSessionNotice, aGame::kNoticePartnerLeft) << "the host is not told his partner left";
  EXPECT_EQ(area().getState(), aGame::kStatePlay);
  game().mOnline = 1;  // as the lobby left it: the session's end does not touch it
  uPlayer* host = mpPlayer[0];
  uPlayer* computer = mpPlayer[1];
  computer->mControlKind = uPlayer::kControlComputer;
  for (uPlayer* p : {host, computer}) p->buildActionTable(p->getActionTable(), p->getActionCount());
  computer->mpPartner[1] = host;
  host->mpPartner[1] = computer;
  host->setLife(1);
  ASSERT_EQ(host->mLife, 1);
  ASSERT_GT(host->mDownTimer, 0.0f);
  ASSERT_TRUE(uPlayer::canReviveByHand(1));
  uPlayer::onCoopTreatButton(nullptr, 1, 0, 0, 0.0f);
  EXPECT_FALSE(computer->isEventActionOf(&cOmEventPL_ActPre::DTI)) << "waits for an answer";
  EXPECT_EQ(computer->mActionNo, 112);
  EXPECT_TRUE(host->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI));
  for (u32 f = 0; f < 60 && host->mLife == 1; ++f) {
    sPlayer::get()->move();  // the pair's ready count
    computer->stepAction();
    host->stepAction();
  }
  EXPECT_EQ(host->mLife, 2) << "the treat revived nobody";
}

// The guest's player goes down on the guest's machine. The host counts no
// down time for its copy of him: the copy takes the guest's with his life.
// So on the host he is not past helping (the host's player may help him
// up), raises no dying flag and is not ended by time-out while his time
// runs on the guest; the host's copy
// follows it down, and its end on the guest is his end on the host. (The
// units are shared: before each of the host's turns the copy is put back to
// what nothing but the message would have given it, a timer of 0.)
TEST_F(PlayMachines, ADownedGuestHasHisTimeLeftOnTheHostsCopyUntilItRunsOut) {
  if (HasFatalFailure()) return;
  uPlayer* guest = mpPlayer[1];
  for (uPlayer* p : mpPlayer) p->buildActionTable(p->getActionTable(), p->getActionCount());
  sFps::get()->mDeltaSec = 0.125f;
  // What each machine's player 1 holds: his own on the guest, the copy on
  // the host.
  struct Held {
    f32 mTime;
    s16 mLife;
  };
  Held copy{0.0f, guest->mLife};
  enter(1);
  guest->setLife(1);
  Held own{guest->mDownTimer, guest->mLife};
  ASSERT_EQ(own.mLife, 1);
  ASSERT_GT(own.mTime, 2.0f);
  const auto put = [&](const Held& h) { guest->mDownTimer = h.mTime, guest->mLife = h.mLife; };
  // One frame of the guest's machine (his life step counts his time, his
  // frame sends it), then the host's frames until its copy holds his.
  const auto guestsFrame = [&](bool step) {
    enter(1);
    put(own);
    if (step) guest->stepLife();
    guest->updateNetPlayer();
    own = Held{guest->mDownTimer, guest->mLife};
    put(Held{0.0f, copy.mLife});
    until([&] { return guest->mLife == own.mLife && guest->mDownTimer == own.mTime; }, 10);
    copy = Held{guest->mDownTimer, guest->mLife};
    enter(0);
  };
  const auto dying = [&] {
    area().checkGameOver();
    return (main().mStatusFlag & aGame::kStatusDying) != 0;
  };
  guestsFrame(false);
  ASSERT_TRUE(game().isActiveSlot(1));
  ASSERT_EQ(guest->mControlKind, u32(uPlayer::kControlNetwork));
  EXPECT_EQ(copy.mLife, 1);
  EXPECT_FLOAT_EQ(copy.mTime, own.mTime) << "the time he has left on his own machine";
  EXPECT_FALSE(guest->isDownOrDead());
  EXPECT_TRUE(guest->canBeRevived(mpPlayer[0], guest)) << "the host's player can help him up";
  EXPECT_FALSE(dying()) << "the host raised the dying flag for a guest with time left";
  EXPECT_FALSE(guest->stepLife());
  EXPECT_EQ(guest->mLife, 1) << "ended by time-out on the host";
  EXPECT_FLOAT_EQ(guest->mDownTimer, own.mTime) << "the host counts no time for his copy";
  // His time runs on the guest; the host's copy follows it.
  const f32 before = own.mTime;
  guestsFrame(true);
  EXPECT_FLOAT_EQ(own.mTime, before - 0.125f);
  EXPECT_FLOAT_EQ(copy.mTime, own.mTime);
  // Half a second left: it runs out on the guest, and his death there is
  // his death on the host.
  own.mTime = 0.5f;
  u32 frames = 0;
  for (; frames < 20 && own.mLife == 1; ++frames) {
    guestsFrame(true);
    EXPECT_FLOAT_EQ(copy.mTime, own.mTime);
    if (own.mLife == 1) {
      EXPECT_FALSE(dying()) << "with " << own.mTime << " s left";
    }
  }
  EXPECT_EQ(frames, 4u) << "0.5 s in frames of 0.125 s";
  EXPECT_EQ(own.mLife, 0);
  EXPECT_EQ(copy.mLife, 0) << "his end on the guest reached the host";
  EXPECT_TRUE(guest->isDownOrDead());
  EXPECT_TRUE(dying());
}

// The host's player falls in co-op play: his machine's game over goes to the
// guest (game flow 5, code 0) and both areas open their game-over screens.
// The host chooses; the guest's screen waits under the host's name (the
// join's record of the host) with its keys choosing nothing, then shows
// the choice that came over the network, and both areas follow it: on to
// the stage again, or quit. A host that leaves the session instead leaves
// the guest a notice that ends in quit. Each machine's screen moves on its
// own turn.
class OverMachines : public PlayMachines {
protected:
  enum class Host { kContinues, kQuits, kLeaves };
  struct Seen {
    bool mbGuestWaited = false, mbGuestChose = false;
    std::string mGuestName;
    s8 mGuestShown = uIdGameover00::kUnknown;
    std::set<s32> mGuestNotices;
    std::set<u8> mStates[2];
  };
  void fallAndChoose(Host host, Seen& seen) {
    const bool quit = host != Host::kContinues;
    constexpr u32 kDecide = 0x1000, kRight = 0x20;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sNoxPad* pad = sNoxPad::get();
    pad->mDecideButton = kDecide;
    pad->mInputKind = sNoxPad::kInputPad;
    // The guest's join keeps the host's session record under the host's slot.
    u8 record[cGameSys::kNameBytes] = {};
    std::memcpy(record, kHostName, sizeof kHostName);
    gameOf(1).setSlotCaps(0, record);
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      main().clearStatusFlag(aGame::kStatusGameOver | uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit);
    }
    // The host's fallen player leaves on both machines: only the machine
    // that drives him calls the game over.
    mpPlayer[0]->mLife = 0;
    for (u32 i : {1u, 0u}) {
      enter(i);
      mpPlayer[0]->runModeLeaving();
    }
    enter(1);
    ASSERT_FALSE(main().mStatusFlag & aGame::kStatusGameOver) << "the guest's copy of the host calls nothing";
    u32 asked = 0;
    bool left = false;
    for (u32 f = 0; f < 1500; ++f) {
      for (u32 i = 0; i < 2; ++i) {
        enter(i);
        if (i == 0 && left) continue;
        if (i == 0 && host == Host::kLeaves && seen.mbGuestWaited) {
          // The host's copy goes while the guest waits for its choice.
          nox(0).startSessionTask(0);
          left = true;
          continue;
        }
        areaOf(i).update();
        seen.mStates[i].insert(areaOf(i).getState());
        auto* over = static_cast<uIdGameover00*>(areaOf(i).getScreen(aGame::kScreenGameOver));
        if (!over) continue;
        // The host looks at the question four seconds; the guest presses
        // decide (and right) all along.
        u32 trg = i == 1 ? (f % 2 ? kDecide : kRight) : 0;
        if (i == 0 && host != Host::kLeaves && over->mRno == uIdGameover00::kChoose && ++asked >= 60)
          trg = quit && asked == 60 ? kRight : asked >= 120 ? kDecide : 0;
        for (u32& w : pad->mTrg) w = 0;
        pad->mTrg[pad->getActivePad()] = trg;
        over->move();
        for (u32& w : pad->mTrg) w = 0;
        if (i == 1 && over->mRno == uIdGameover00::kWait) {
          seen.mbGuestWaited = true;
          seen.mGuestName = over->mHostName;
          seen.mbGuestChose = seen.mbGuestChose || over->mChoice != uIdGameover00::kUnknown;
        }
        if (i == 1 && over->mRno == uIdGameover00::kWaitShown) seen.mGuestShown = over->mChoice;
        if (i == 1 && over->mNoticeKind != 0) seen.mGuestNotices.insert(over->mNoticeKind);
      }
      // The fade both areas wait on is a unit of its own: moved here, as the
      // other units are not.
      sTransition::get()->move();
      if (uFade* fade = sTransition::get()->getFade()) fade->move();
      frame();
      const auto over = [&](u32 i) {
        const u8 state = areaOf(i).getState();
        return quit ? seen.mStates[i].count(aGame::kStateQuit) != 0
                    : state == aGame::kStateGameOver && areaOf(i).getStep() == aGameState::kOverDone;
      };
      if ((left || over(0)) && over(1)) break;
    }
  }
  // Both areas took the game over; the guest waited under the host's name,
  // its keys chose nothing, and it showed the host's choice (the message
  // after the name: 1889 continue, 1890 quit).
  void expectFollowed(const Seen& seen, s8 choice) {
    for (u32 i = 0; i < 2; ++i) EXPECT_TRUE(seen.mStates[i].count(aGame::kStateGameOver)) << "machine " << i;
    EXPECT_TRUE(seen.mbGuestWaited);
    EXPECT_FALSE(seen.mbGuestChose) << "the guest's keys chose";
    EXPECT_EQ(seen.mGuestName, kHostName);
    EXPECT_EQ(seen.mGuestShown, choice);
  }
  static constexpr char kHostName[] = "Dorin";
};

TEST_F(OverMachines, TheHostsFallIsTheGameOverOfBothAndTheGuestFollowsHisContinue) {
  if (HasFatalFailure()) return;
  Seen seen;
  fallAndChoose(Host::kContinues, seen);
  if (HasFatalFailure()) return;
  expectFollowed(seen, uIdGameover00::kContinue);
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the host" : "the guest");
    EXPECT_EQ(areaOf(i).getStep(), aGameState::kOverDone) << "the stage again";
    enter(i);
    EXPECT_TRUE(main().mStatusFlag & uIdGameover00::kStatusContinue);
    EXPECT_FALSE(main().mStatusFlag & uIdGameover00::kStatusQuit);
  }
}

TEST_F(OverMachines, TheHostsQuitAtTheGameOverTakesBothOut) {
  if (HasFatalFailure()) return;
  Seen seen;
  fallAndChoose(Host::kQuits, seen);
  if (HasFatalFailure()) return;
  expectFollowed(seen, uIdGameover00::kQuit);
  for (u32 i = 0; i < 2; ++i) EXPECT_TRUE(seen.mStates[i].count(aGame::kStateQuit)) << "machine " << i;
}

// After the game over's quit both leave the session, and a second session
// of the same run meets and loads as the first did: the guest joins, his
// start reaches the host, the handshake's points and the stage load's pass on
// both, and nothing is refused on the way.
TEST_F(OverMachines, ASecondSessionAfterTheGameOversQuitMeetsAndLoads) {
  if (HasFatalFailure()) return;
  Seen seen;
  fallAndChoose(Host::kQuits, seen);
  if (HasFatalFailure()) return;
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    nox(i).startSessionTask(0);
  }
  ASSERT_TRUE(until([&] { return nox(0).getTask() == N::kTaskIdle && nox(1).getTask() == N::kTaskIdle; }));
  const u32 refused = cNetRecord::getReportCount();
  joinBoth();
  if (HasFatalFailure()) return;
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType5());
  ASSERT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }, 60));
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    main().clearStatusFlag(N::kStatusSessionFailed);
  }
  // Passed here by the marks, well before any point's timer (10 s).
  for (const s32 kind : {aGame::kWaitPointShakeStart, aGame::kWaitPointShakeRecords, N::kWaitKindStageLoad})
    passWaitPointOnBoth(kind, 90);
  EXPECT_EQ(nox(0).getPresentCount(), 2);
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
}

// The host's copy leaves the session while the guest waits at the game
// over: the guest's screen tells that co-op play ended (notice 30), then
// that it goes (23), and its area quits.
TEST_F(OverMachines, AHostGoneWhileTheGuestWaitsEndsTheGuestsGameOverInQuit) {
  if (HasFatalFailure()) return;
  Seen seen;
  fallAndChoose(Host::kLeaves, seen);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(seen.mbGuestWaited);
  EXPECT_FALSE(seen.mbGuestChose);
  EXPECT_EQ(seen.mGuestNotices, (std::set<s32>{30, 23}));
  EXPECT_TRUE(seen.mStates[1].count(aGame::kStateQuit));
  enter(1);
  EXPECT_TRUE(main().mStatusFlag & uIdGameover00::kStatusQuit);
}

// Each machine keeps its own stage items, as two copies of the program do:
// one item manager per machine, the one of the machine whose turn it is live.
class ItemMachines : public PlayMachines {
protected:
  void SetUp() override {
    PlayMachines::SetUp();
    mpMainItems = sItem::get();
    for (auto& items : mItems) {
      items = std::make_unique<sItem>();
      items->mbActive = 1;
    }
    sItem::setInstance(mpMainItems);
  }
  void TearDown() override {
    sItem::setInstance(mpMainItems);
    for (auto& items : mItems) {
      if (items) items->killAll();
      items.reset();
    }
    PlayMachines::TearDown();
  }
  void onEnter(u32 i) override {
    PlayMachines::onEnter(i);
    if (mEntered == s32(i) && mItems[i]) sItem::setInstance(mItems[i].get());
  }
  // Both machines' network frame, then each one's item manager.
  void itemFrame() {
    frame();
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      sItem::get()->update();
    }
    N::setInstance(mpMain);
  }
  // The same stage item placed on both machines, its pick-up zone open.
  void place(uItem* (&copy)[2], cAreaHit (&zone)[2]) {
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      copy[i] = sItem::get()->createAt(ZeVector3(100, 0, 0), 0.0f, kHandgun, 1);
      ASSERT_NE(copy[i], nullptr);
      sItem::get()->update();
      zone[i].mbEnable = true;
      copy[i]->mDropItem.mpAreaHit = &zone[i];
    }
    ASSERT_NE(copy[0]->mWorkId, 0u);
    ASSERT_EQ(copy[0]->mWorkId, copy[1]->mWorkId) << "both machines place it under one work id";
  }
  // The player of `slot` asks for the item on its own machine, as its pick-up
  // does: the host's reserves it at once, the guest's claims it from the host
  // and waits for the answer. True when it may take it.
  bool claim(u32 slot, uItem* item) {
    uPlayer* p = mpPlayer[slot];
    enter(slot);
    p->setItemActionTarget(item);
    if (slot == 0) return sItem::get()->reserveForPlayer(item->mItemSerial, 0);
    if (!nox(1).requestItemClaim(p, false)) return false;
    for (u32 f = 0; f < 60 && p->mbNetWait; ++f) itemFrame();
    return p->mbNetWait == 0 && p->mNetWaitResult == cNetRecordItemClaimAnswer::kGranted;
  }
  u32 digestOf(u32 machine) { return N::digestWorkTable(mItems[machine].get()); }
  static constexpr u32 kHandgun = 0x102;
  sItem* mpMainItems = nullptr;
  std::unique_ptr<sItem> mItems[2];
  // Each round's pick-up zones, per machine: the items' links to them
  // outlive the round.
  cAreaHit mZone[2][2];
};

// A stage item taken on either machine goes on both: the host's player takes
// it under its own reservation, the guest's under the claim the host grants.
// The taker's machine tells the erase and the other machine's manager lets
// the item go: both item tables end on one digest (the co-op trace's) with
// the item's entry free, nothing refused; the other player's take of the same
// item is refused.
TEST_F(ItemMachines, AStageItemTakenOnEitherMachineGoesOnBoth) {
  if (HasFatalFailure()) return;
  const u32 untouched = digestOf(0);
  for (const u32 taker : {0u, 1u}) {
    SCOPED_TRACE(taker == 0 ? "the host's player takes it" : "the guest's player takes it");
    uItem* copy[2] = {};
    place(copy, mZone[taker]);
    if (HasFatalFailure()) return;
    const s32 workId = s32(copy[0]->mWorkId);
    EXPECT_EQ(digestOf(0), digestOf(1));
    EXPECT_NE(digestOf(0), untouched);
    const u32 refused = cNetRecord::getReportCount();

    ASSERT_TRUE(claim(taker, copy[taker]));
    enter(taker);
    EXPECT_NE(mpPlayer[taker]->takeItemUnit(copy[taker]), nullptr);
    for (u32 f = 0; f < 10; ++f) itemFrame();
    for (u32 i = 0; i < 2; ++i) {
      EXPECT_FALSE(copy[i]->isAlive()) << "machine " << i;
      EXPECT_EQ(mItems[i]->getEntryInfo(workId)->mId, 0) << "machine " << i;
    }
    EXPECT_EQ(digestOf(0), digestOf(1));
    EXPECT_EQ(digestOf(0), untouched);
    EXPECT_EQ(cNetRecord::getReportCount(), refused);

    const u32 other = taker ^ 1;
    EXPECT_FALSE(claim(other, copy[other])) << "the item is gone for the other player too";
  }
}

// The guest's claim goes out while both machines hear nothing of each other
// for longer than his answer wait: the wait runs out refused, he asks again
// before the network comes back, and then both claims reach the host in
// turn. The host answers the holder's claim asked again as the first (both
// granted, nothing granted twice), the first answer ends the second wait,
// and the second changes nothing: the claim stays the guest's on the host
// until he takes the item. With a gap shorter than the wait the one claim
// is simply granted late.
TEST_F(ItemMachines, AClaimAskedAgainAfterItsWaitRanOutIsGrantedTheSameAndStays) {
  if (HasFatalFailure()) return;
  const struct {
    const char* mName;
    f32 mGapSeconds;
    bool mAskAgain;
  } kCases[] = {{"a gap past the wait, asked again", cNetRecordItemClaim::kAnswerWait + 0.5f, true},
                {"a gap within the wait", 3.0f, false}};
  sFps* fps = sFps::get();
  const f32 savedDelta = fps->mDeltaSec;
  fps->mDeltaSec = 0.033f;
  for (u32 n = 0; n < std::size(kCases); ++n) {
    const auto& c = kCases[n];
    SCOPED_TRACE(c.mName);
    uItem* copy[2] = {};
    place(copy, mZone[n]);
    if (HasFatalFailure()) break;
    const u32 refused = cNetRecord::getReportCount();
    uPlayer* p = mpPlayer[1];
    // One frame of both machines with the guest's wait counting down.
    auto step = [&] {
      itemFrame();
      enter(1);
      p->pollNetItemConfirm();
      N::setInstance(mpMain);
    };
    enter(1);
    p->setItemActionTarget(copy[1]);
    mpNet->sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
    ASSERT_TRUE(nox(1).requestItemClaim(p, false));
    const u32 gapFrames = u32(c.mGapSeconds / 0.033f);
    for (u32 f = 0; f < gapFrames; ++f) {
      step();
      if (c.mAskAgain && p->mbNetWait == 0 && p->mNetWaitResult == cNetRecordItemClaimAnswer::kRefused) {
        // The wait ran out with nothing heard: he asks again at once.
        enter(1);
        ASSERT_TRUE(nox(1).requestItemClaim(p, false));
      }
    }
    mpNet->sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), false);
    for (u32 f = 0; f < 120 && p->mbNetWait; ++f) step();
    EXPECT_EQ(p->mbNetWait, 0);
    EXPECT_EQ(p->mNetWaitResult, cNetRecordItemClaimAnswer::kGranted);
    // Every answer and whatever it leads to lands.
    for (u32 f = 0; f < 90; ++f) step();
    enter(0);
    EXPECT_EQ(mItems[0]->getReservation(copy[0]->mItemSerial), 0x2) << "the claim is the guest's on the host";
    EXPECT_EQ(cNetRecord::getReportCount(), refused);
    // He takes it; both machines let it go.
    enter(1);
    EXPECT_NE(p->takeItemUnit(copy[1]), nullptr);
    for (u32 f = 0; f < 30; ++f) itemFrame();
    EXPECT_FALSE(copy[0]->isAlive());
    EXPECT_FALSE(copy[1]->isAlive());
  }
  fps->mDeltaSec = savedDelta;
}

// Each machine keeps its own stage objects, as two copies of the program do:
// one object manager per machine, the one of the machine whose turn it is
// live; both place the same objects in the same order, so they share work ids.
class ObjectMachines : public PlayMachines {
protected:
  void SetUp() override {
    PlayMachines::SetUp();
    mpMainObjects = sObjModel::get();
    for (auto& objects : mObjects) objects = std::make_unique<sObjModel>();
    sObjModel::setInstance(mpMainObjects);
  }
  void TearDown() override {
    sObjModel::setInstance(mpMainObjects);
    for (uPlayer* p : mpPlayer)
      if (p) p->clearActions();
    cNoxMainState::get()->mStatusFlag = 0;
    for (auto& objects : mObjects) {
      if (!objects) continue;
      sObjModel::setInstance(objects.get());
      for (s32 n = 0; n < objects->getWorkNum(); ++n)
        if (uNoxModel* unit = objects->getWork(n)) static_cast<uPawn*>(unit)->clearActions(), unit->kill();
      objects->update();
      objects.reset();
    }
    sObjModel::setInstance(mpMainObjects);
    PlayMachines::TearDown();
  }
  void onEnter(u32 i) override {
    PlayMachines::onEnter(i);
    if (mEntered == s32(i) && mObjects[i]) sObjModel::setInstance(mObjects[i].get());
  }
  // The object of class T placed on both machines, in its first action.
  template <class T>
  void place(T* (&copy)[2], s32 action) {
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      copy[i] = static_cast<T*>(sObjModel::get()->create(&T::DTI, sObjModel::kMoveLine, true, 1));
      ASSERT_NE(copy[i], nullptr);
      sObjModel::get()->update();
      copy[i]->setState(cUnit::kStateActive);
      copy[i]->buildActionTable(copy[i]->getActionTable(), copy[i]->getActionCount());
      copy[i]->requestAction(action, uPawn::kNetFlagLocal);
      copy[i]->stepAction();
    }
    ASSERT_NE(copy[0]->mWorkId, 0u);
    ASSERT_EQ(copy[0]->mWorkId, copy[1]->mWorkId) << "both machines place it under one work id";
  }
  // Both machines' network frame, then each one's units of `copy` and its
  // players' actions (the players are shared: each steps once a frame).
  template <class T>
  void objectFrame(T* (&copy)[2]) {
    frame();
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      copy[i]->stepAction();
    }
    for (uPlayer* p : mpPlayer) p->stepAction();
    N::setInstance(mpMain);
  }
  // The co-op trace's doors and breakable objects on machine i, up to the
  // field after them, with the line's end.
  std::string objectsOf(u32 i) { return traceFieldOf(i, " | objects "); }
  // Its doors' engaged players.
  std::string engagedOf(u32 i) { return traceFieldOf(i, " | engaged "); }
  sObjModel* mpMainObjects = nullptr;
  std::unique_ptr<sObjModel> mObjects[2];
};

// A crate broken on either machine is broken on both: the breaker's machine
// breaks its copy as a shot does (the break action, life 0, the break
// message) and the other machine's copy breaks on the message, whoever
// owns its entry (the host); both traces then tell it broken, nothing
// refused.
TEST_F(ObjectMachines, ACrateBrokenOnEitherMachineIsBrokenOnBoth) {
  if (HasFatalFailure()) return;
  for (const u32 breaker : {0u, 1u}) {
    SCOPED_TRACE(breaker == 0 ? "the host breaks it" : "the guest breaks it");
    uOm0823* copy[2] = {};
    place(copy, uOmBreak::kActWait);
    if (HasFatalFailure()) return;
    for (uOm0823* crate : copy) crate->mLife = crate->mLifeMax = 10;
    EXPECT_EQ(objectsOf(0), objectsOf(1));
    const u32 refused = cNetRecord::getReportCount();
    enter(breaker);
    uOm0823* broken = copy[breaker];
    broken->mKillerSlot = s32(breaker);
    broken->requestAction(uOmBreak::kActBreak, uPawn::kNetFlagLocal);
    broken->setLife(0);
    broken->sendBreakMessage();
    for (u32 f = 0; f < 10; ++f) objectFrame(copy);
    for (u32 i = 0; i < 2; ++i) {
      EXPECT_EQ(copy[i]->mActionNo, uOmBreak::kActBreak) << "machine " << i;
      EXPECT_EQ(copy[i]->mbBroken, 1) << "machine " << i;
      EXPECT_EQ(copy[i]->mLife, 0) << "machine " << i;
    }
    EXPECT_EQ(copy[breaker ^ 1]->mKillerSlot, s32(breaker)) << "the breaker's slot travels";
    EXPECT_EQ(objectsOf(0), objectsOf(1));
    EXPECT_EQ(objectsOf(0), breaker == 0 ? " | objects doors - breaks 1\n" : " | objects doors - breaks 11\n");
    EXPECT_EQ(cNetRecord::getReportCount(), refused);
  }
}

// A break is taken only from the machine that owns the object or got its
// claim: the guest's break of a crate whose claim the host already holds
// is refused there (the host's claim stands, its crate unbroken), and a
// break message from a member that never claimed the crate is refused.
TEST_F(ObjectMachines, ABreakFromAMachineWithoutTheObjectsClaimIsRefused) {
  if (HasFatalFailure()) return;
  uOm0823* copy[2] = {};
  place(copy, uOmBreak::kActWait);
  if (HasFatalFailure()) return;
  for (uOm0823* crate : copy) crate->mLife = crate->mLifeMax = 10;
  const u16 id = u16(sNoxNetwork::kNetIdObjModel | copy[0]->mWorkId);
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    sNoxNetwork::setEntryClaim(id, 1);
  }
  const u32 refused = cNetRecord::getReportCount();
  enter(1);
  copy[1]->mKillerSlot = 1;
  copy[1]->requestAction(uOmBreak::kActBreak, uPawn::kNetFlagLocal);
  copy[1]->setLife(0);
  copy[1]->sendBreakMessage();
  for (u32 f = 0; f < 10; ++f) objectFrame(copy);
  EXPECT_EQ(copy[0]->mLife, 10) << "the host's crate stays whole";
  EXPECT_EQ(copy[0]->mbBroken, 0);
  enter(0);
  EXPECT_EQ(sObjModel::get()->getEntryOf(copy[0])->mOwner, 0) << "the claim refused, the host keeps it";
  N::setInstance(mpMain);
  EXPECT_EQ(cNetRecord::getReportCount(), refused + 1) << "the break refused";
  EXPECT_STREQ(cNetRecord::getLastReport().mpFault, cNetRecordObjModel::kFaultSender);
}

// A co-op door both players kick open on the host opens on the guest. Each
// player takes his place from his own machine's prompt: the guest's is a
// request, the host's answer an event every machine runs, so both doors
// hold both players engaged, and no machine speaks for a player it does not
// drive (nothing refused: every copy of a player runs the ready action that
// asks). The host's push then reaches the guest's door as its action
// record, and the guest's door swings down and stays open on its own frames.
// (The machines share their players, so each door kicks in its own turn.)
TEST_F(ObjectMachines, ADoorBothPlayersKickOnTheHostOpensOnTheGuest) {
  if (HasFatalFailure()) return;
  uOm1010* door[2] = {};
  place(door, uOmCoopDoor::kActWait);
  if (HasFatalFailure()) return;
  for (uOm1010* d : door)
    d->mHalfSize = ZeVector3(uOmCoopDoor::kSetupHalfX, uOmCoopDoor::kSetupHeight, uOmCoopDoor::kSetupHalfZ);
  for (uPlayer* p : mpPlayer)
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
  EXPECT_EQ(objectsOf(1), " | objects doors 0 breaks -\n");
  const u32 refused = cNetRecord::getReportCount();
  enter(1);
  uOmCoopDoor::onPushPrompt(door[1], 1, 0, 0, 0.0f);
  EXPECT_FALSE(door[1]->testPlayerBit(1)) << "only the host decides";
  EXPECT_TRUE(until([&] { return door[0]->testPlayerBit(1) && door[1]->testPlayerBit(1); }, 30));
  // Both traces tell the guest's player at the door.
  EXPECT_EQ(engagedOf(0), " | engaged 2\n");
  EXPECT_EQ(engagedOf(1), " | engaged 2\n");
  enter(0);
  uOmCoopDoor::onPushPrompt(door[0], 0, 0, 0, 0.0f);
  EXPECT_TRUE(until([&] { return door[1]->testPlayerBit(0); }, 30));
  EXPECT_EQ(door[1]->mPlayerMask & 0xf, 0x3);
  EXPECT_EQ(engagedOf(1), " | engaged 3\n");
  // (The host's door let the shared player 0 go as his ready action moved
  // to the guest's door; with a player on each machine it keeps him.)
  EXPECT_TRUE(door[0]->testPlayerBit(1));
  // The guest's copies of both players start their ready actions, each
  // announcing him in position; only the guest's own player's reaches the
  // host.
  enter(1);
  for (uPlayer* p : mpPlayer) p->stepAction();
  for (u32 f = 0; f < 10; ++f) frame();
  EXPECT_EQ(cNetRecord::getReportCount(), refused);

  // The host's decision: the push, told to the others.
  enter(0);
  door[0]->requestAction(uOmCoopDoor::kActPush);
  EXPECT_TRUE(until([&] { return door[1]->mActionNo == uOmCoopDoor::kActPush; }, 30));
  enter(1);
  for (u32 f = 0; f < 60 && !door[1]->getOmFlag(); ++f) {
    for (uPlayer* p : mpPlayer) p->stepAction();
    door[1]->stepActionHook();
  }
  EXPECT_EQ(door[1]->mActionNo, uOmCoopDoor::kActDown);
  EXPECT_EQ(objectsOf(1), " | objects doors 1 breaks -\n");
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
}

// Each machine keeps its own copy of a shared humanoid, as two copies of the
// program do: one enemy manager per machine, the one of the machine whose
// turn it is live; both place it under one work id, the host its owner,
// its intel fighting. (The players are shared, as above.)
class EnemyMachines : public PlayMachines {
protected:
  void SetUp() override {
    PlayMachines::SetUp();
    if (HasFatalFailure()) return;
    mpMainEnemies = sEnemy::get();
    for (auto& enemies : mEnemies) enemies = std::make_unique<sEnemy>();
    sEnemy::setInstance(mpMainEnemies);
  }
  void TearDown() override {
    for (uPlayer* p : mpPlayer)
      if (p) p->clearActions();
    for (auto& enemies : mEnemies) {
      if (!enemies) continue;
      sEnemy::setInstance(enemies.get());
      for (s32 n = 0; n < enemies->getWorkNum(); ++n)
        if (uNoxModel* unit = enemies->getWork(n)) static_cast<uPawn*>(unit)->clearActions(), unit->kill();
      enemies->update();
      enemies.reset();
    }
    sEnemy::setInstance(mpMainEnemies);
    PlayMachines::TearDown();
  }
  void onEnter(u32 i) override {
    PlayMachines::onEnter(i);
    if (mEntered == s32(i) && mEnemies[i]) sEnemy::setInstance(mEnemies[i].get());
  }
  struct Copies {
    uEm10* mEnemy[2] = {};
    uEmIntel10* mIntel[2] = {};
  };
  // A humanoid on both machines, 100 units before the guest's player and
  // facing him.
  Copies place() {
    Copies c;
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
      EXPECT_NE(e, nullptr);
      if (!e) return c;
      e->buildActionTable(e->getActionTable(), e->getActionCount());
      e->setState(cUnit::kStateActive);
      e->mNetShared = 1, e->mLifeMax = 500, e->mLife = 500;
      e->mWepType = 0;  // bare hands
      e->mPos = mpPlayer[1]->mPos + ZeVector3(0, 0, -100);
      e->setAngleY(0.0f);
      e->updateLocalMatrix();
      e->updateWorldMatrix();
      uEmIntel10* intel = uEmIntel10::create(e);
      e->setIntel(intel);
      intel->mThinkMode = uEmIntel10::kThinkCombat;
      sEnemy::get()->getEntryOf(e)->mOwner = kHost;
      c.mEnemy[i] = e, c.mIntel[i] = intel;
    }
    EXPECT_EQ(c.mEnemy[0]->mWorkId, c.mEnemy[1]->mWorkId) << "both machines place it under one work id";
    return c;
  }
  // The dash catch's touch on the guest's machine, the guest's player face
  // to face with the enemy's copy there: its rule's next step.
  void touchTheGuest(Copies& c) {
    enter(1);
    uPlayer* guest = mpPlayer[1];
    guest->mClaim = 0;
    guest->setAngleY(3.14159265f);
    guest->updateLocalMatrix();
    guest->updateWorldMatrix();
    c.mIntel[1]->mTargetDist = 100.0f;
    c.mEnemy[1]->mbActEnd = 0;
    c.mEnemy[1]->mHit.mpVictim = guest;
    c.mIntel[1]->runRuleOf(151);
    c.mEnemy[1]->stepAction();
  }
  u8 ownerOn(u32 machine, uEnemy* e) {
    enter(machine);
    const u8 owner = sEnemy::get()->getEntryOf(e)->mOwner;
    N::setInstance(mpMain);
    return owner;
  }
  sEnemy* mpMainEnemies = nullptr;
  std::unique_ptr<sEnemy> mEnemies[2];
};

// The host's humanoid goes for the guest's player: his catch is not started
// on the host, where that player only mirrors the guest's machine; the
// enemy is handed to the guest, whose copy takes it over with its life,
// targets him and starts the catch, and keeps to him as its intel thinks on
// though the host's player stands nearer there. Its touch there grabs him (a hold by
// the neck, face to face), his life falls by its choke and reaches the
// host's copy of him; a second enemy cannot claim him meanwhile, on either
// machine. The grab's end hands the enemy back to the host. Nothing is
// refused on the way.
TEST_F(EnemyMachines, TheHostsHumanoidCatchesTheGuestsPlayerOnTheGuestsMachine) {
  if (HasFatalFailure()) return;
  Copies c = place();
  ASSERT_TRUE(c.mEnemy[0] && c.mEnemy[1]);
  uPlayer* guest = mpPlayer[1];
  const u32 refused = cNetRecord::getReportCount();
  const u32 enemyRefused = N::getEnemyDroppedNum();
  enter(0);
  c.mEnemy[0]->mLife = 420;  // hurt on the host: the guest takes this life
  c.mIntel[0]->setTarget(guest);
  c.mIntel[0]->mThinkReqNo = 151;  // the dash catch
  c.mIntel[0]->decideCombat();
  EXPECT_NE(c.mEnemy[0]->mActionNo, 151) << "no catch of a player the host does not drive";
  EXPECT_EQ(c.mIntel[0]->mMode, uIntel::kModeElsewhere);
  EXPECT_EQ(ownerOn(0, c.mEnemy[0]), kGuest);
  ASSERT_TRUE(until([&] { return ownerOn(1, c.mEnemy[1]) == kGuest; }, 30)) << "the guest never took the enemy";
  enter(1);
  EXPECT_EQ(c.mIntel[1]->mMode, uIntel::kModeHere);
  EXPECT_EQ(c.mIntel[1]->getTargetPawn(), guest);
  EXPECT_EQ(c.mEnemy[1]->mpTarget.get(), guest);
  EXPECT_EQ(c.mEnemy[1]->mLife, 420);
  EXPECT_EQ(c.mEnemy[1]->mActionNo, 151) << "the guest's copy starts the catch";
  // The guest's intel thinks on with the host's player nearer its copy
  // (the copies lag): it keeps to the player it was handed.
  mpPlayer[0]->mPos = c.mEnemy[1]->mPos + ZeVector3(0, 0, 40);
  for (u32 f = 0; f < 3; ++f) c.mIntel[1]->move();
  EXPECT_EQ(c.mIntel[1]->getTargetPawn(), guest) << "the catch turned to the host's player";

  // The catch's touch on the guest's machine grabs him face to face.
  touchTheGuest(c);
  EXPECT_EQ(c.mEnemy[1]->mActionNo, 153) << "the hold by the neck";
  EXPECT_TRUE(guest->isEventActionOf(&cEm10ActNeckHang_PL::DTI));
  // A second enemy finds him taken on the guest's machine, and on the host's
  // he is not the host's to claim.
  EXPECT_FALSE(sEnemy::get()->claimPlayer(guest)) << "the guest's machine";
  enter(0);
  EXPECT_FALSE(sEnemy::get()->claimPlayer(guest)) << "the host's machine";

  // The choke costs him life on the guest's machine; his frame tells it,
  // and the host's copy of him (shared here: put back first) takes it.
  const s16 life = guest->mLife;
  enter(1);
  // The choke's frames, its motion's frame put where the hold's steps wait
  // (no motion plays here): his pose taken, the lift, then the choke.
  uEm10* holder = c.mEnemy[1];
  holder->mbGrabReady = 1;
  for (const f32 at : {0.0f, 121.0f, 10.0f, 11.0f, 12.0f}) {
    holder->mMotion[0].mFrame = at;
    holder->mMotion[0].mState = 0;
    holder->stepAction();
  }
  const s16 choked = guest->mLife;
  ASSERT_LT(choked, life) << "the choke cost him nothing";
  guest->updateNetPlayer();
  guest->mLife = life;
  for (u32 f = 0; f < 10; ++f) frame();
  EXPECT_EQ(guest->mLife, choked) << "the host's copy of him never took his life";

  // The grab ends: the enemy goes back to the host on both machines.
  enter(1);
  c.mEnemy[1]->sendOwnerChange();
  EXPECT_TRUE(until([&] { return ownerOn(0, c.mEnemy[0]) == kHost && ownerOn(1, c.mEnemy[1]) == kHost; }, 30));
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  EXPECT_EQ(N::getEnemyDroppedNum(), enemyRefused);
}

// Who owns the humanoid through its grab of the guest's player: the guest
// from the hand-over on, on both machines, while the grab lasts; the host on
// both once the grab ends by the grab's own release (here the player
// breaking out of the hold on his machine). Then the guest's copy thinks as
// a copy: its intel does not take the enemy back, and neither does the
// host's while it does not go for the guest's player again.
TEST_F(EnemyMachines, TheGrabbedGuestOwnsTheHumanoidUntilTheGrabEndsThenTheHostOnBoth) {
  if (HasFatalFailure()) return;
  Copies c = place();
  ASSERT_TRUE(c.mEnemy[0] && c.mEnemy[1]);
  uPlayer* guest = mpPlayer[1];
  const u32 refused = cNetRecord::getReportCount();
  enter(0);
  c.mIntel[0]->setTarget(guest);
  c.mIntel[0]->mThinkReqNo = 151;
  c.mIntel[0]->decideCombat();
  ASSERT_TRUE(until([&] { return ownerOn(1, c.mEnemy[1]) == kGuest; }, 30)) << "the guest never took the enemy";
  touchTheGuest(c);
  ASSERT_EQ(c.mEnemy[1]->mActionNo, 153) << "the hold by the neck";
  for (u32 f = 0; f < 10; ++f) frame();
  EXPECT_EQ(ownerOn(0, c.mEnemy[0]), kGuest) << "during the grab, on the host";
  EXPECT_EQ(ownerOn(1, c.mEnemy[1]), kGuest) << "during the grab, on the guest";
  enter(0);
  EXPECT_EQ(c.mEnemy[0]->mActionNo, 153) << "the host's copy follows the grab";

  // He breaks out on his machine: his answered prompt starts the enemy's
  // struck hold there, which lets go at its motion's end.
  enter(1);
  ASSERT_TRUE(c.mEnemy[1]->requestAction(cEm10ActNeckHangDmg::kActionNo, uPawn::kNetFlagLocal, nullptr, -1, 0));
  c.mEnemy[1]->stepAction();
  EXPECT_EQ(ownerOn(1, c.mEnemy[1]), kGuest) << "the struck hold plays on the guest's machine";
  enter(1);
  c.mEnemy[1]->mbActEnd = 0;
  c.mEnemy[1]->mMotion[0].mFrame = 200.0f;
  c.mEnemy[1]->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  c.mEnemy[1]->stepAction();
  EXPECT_TRUE(c.mEnemy[1]->mbActEnd) << "the hold let go";
  EXPECT_EQ(ownerOn(1, c.mEnemy[1]), kHost) << "the guest gave it back at once";
  ASSERT_TRUE(until([&] { return ownerOn(0, c.mEnemy[0]) == kHost; }, 30)) << "the host never took it back";
  // Both intels think on, the guest's player far off: neither machine's
  // copy takes the enemy from the host.
  guest->mPos = c.mEnemy[1]->mPos + ZeVector3(0, 0, 5000);
  for (u32 f = 0; f < 30; ++f) {
    for (u32 i = 0; i < 2; ++i) {
      enter(i);
      c.mIntel[i]->move();
    }
    frame();
  }
  EXPECT_EQ(ownerOn(0, c.mEnemy[0]), kHost);
  EXPECT_EQ(ownerOn(1, c.mEnemy[1]), kHost);
  enter(1);
  EXPECT_EQ(c.mIntel[1]->mMode, uIntel::kModeElsewhere) << "the guest's copy thinks as a copy again";
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
}

// The guest fires ten rounds at the host's humanoid (1500 life), one every
// 0.3 s, each a 150 shot of his gun that hits it on his machine: each round's
// hit goes to the host as the enemy's hit report and costs its life there,
// both machines' frames running the enemy and its intel, until the tenth
// kills it and the kill is counted once for the guest on both machines.
TEST_F(EnemyMachines, EachOfTheGuestsShotsCostsTheHostsHumanoidItsPointsUntilItDies) {
  if (HasFatalFailure()) return;
  Copies c = place();
  ASSERT_TRUE(c.mEnemy[0] && c.mEnemy[1]);
  constexpr s16 kLife = 1500;
  constexpr s32 kRound = 150;
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    c.mEnemy[i]->mLifeMax = c.mEnemy[i]->mLife = kLife;
    if (!c.mEnemy[i]->mHit.getDmgInfo()) c.mEnemy[i]->mHit.setup(c.mEnemy[i], 1, true);
  }
  const u32 refused = cNetRecord::getReportCount();
  const u32 enemyRefused = N::getEnemyDroppedNum();
  const u32 kills[2] = {killsOf(0, 1), killsOf(1, 1)};
  // The guest's shot: it stands for him, who fired it.
  enter(1);
  auto* shot = new uWpShell;
  sUnit::get()->addUnit(sEnemy::kMoveLine, shot);
  shot->setState(cUnit::kStateActive);
  shot->setParentWork(mpPlayer[1]);
  sFps::get()->mDeltaSec = 0.033f;
  // Both machines' frames, their hit passes finding nothing.
  const auto frames = [&](u32 count) {
    for (u32 f = 0; f < count; ++f) {
      for (u32 i = 0; i < 2; ++i) {
        enter(i);
        c.mIntel[i]->move();
        c.mEnemy[i]->move();
        c.mEnemy[i]->mHit.getDmgInfo()->Flag = false;
      }
      frame();
    }
  };
  frames(30);  // the intels past their start
  std::string seen;
  for (u32 n = 0; n < 10; ++n) {
    // The guest's hit pass: the round hits his copy.
    enter(1);
    DmgInfo& hit = *c.mEnemy[1]->mHit.getDmgInfo();
    hit.Flag = true;
    hit.setAttacker(shot);
    hit.DmgPoint = kRound;
    hit.MutekiTimer = 0.2f;
    hit.NodeNo = 0;
    frames(9);
    enter(0);
    seen += " " + std::to_string(c.mEnemy[0]->mLife) + "/" + std::to_string(c.mEnemy[0]->mActionNo);
    enter(1);
    seen += ":" + std::to_string(c.mEnemy[1]->mLife) + "/" + std::to_string(c.mEnemy[1]->mActionNo);
    SCOPED_TRACE("round " + std::to_string(n + 1) + ", host life/action:guest life/action" + seen);
    enter(0);
    if (n < 9) {
      EXPECT_EQ(c.mEnemy[0]->mLife, kLife - kRound * s32(n + 1));
    } else {
      EXPECT_TRUE(c.mEnemy[0]->isDead());
    }
  }
  for (u32 f = 0; f < 30; ++f) frame();
  EXPECT_EQ(killsOf(0, 1), kills[0] + 1);
  EXPECT_EQ(killsOf(1, 1), kills[1] + 1);
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  EXPECT_EQ(N::getEnemyDroppedNum(), enemyRefused);
  enter(1);
  shot->kill();
}

// The two machines on a network that loses a tenth of the datagrams each
// way and delays each by 50 ms, from before the join on.
class LossyMachines : public EnemyMachines {
protected:
  LossyMachines() {
    mImpairment.mLossPermille = 100;
    mImpairment.mDelayMs = 50;
  }
  // 2 s of 33 ms frames.
  static constexpr u32 kTwoSeconds = 61;
};

// Under the loss the join goes through, and each player's action record
// (with his place) and his life reach the other machine's copy within 2 s;
// an ownership claim of the guest's is granted and both tables agree, and
// the guest's record for the enemy he now owns reaches the host's copy.
// Then the guest's machine goes silent (cut off, as a killed program): the
// host drops him, is left alone and takes back every unit he owned. The
// loss was real (datagrams lost) and nothing was refused on the way.
TEST_F(LossyMachines, PlayersRecordsAndOwnersConvergeAndASilentGuestsUnitsGoToTheHost) {
  if (HasFatalFailure()) return;
  const u32 refused = cNetRecord::getReportCount();
  const u32 enemyRefused = N::getEnemyDroppedNum();
  const struct {
    u32 mFrom;  // the machine that drives the player (his slot)
    ZeVector3 mPlace;
    s16 mLife;
  } kRounds[] = {{0, {120, 0, -40}, 900}, {1, {-300, 0, 80}, 640}};
  for (const auto& round : kRounds) {
    SCOPED_TRACE(round.mFrom == 0 ? "the host's player" : "the guest's player");
    uPlayer* p = mpPlayer[round.mFrom];
    p->buildActionTable(p->getActionTable(), p->getActionCount());
    enter(round.mFrom);
    p->mPos = round.mPlace;
    ASSERT_TRUE(p->requestAction(7));
    p->mLife = round.mLife;
    p->updateNetPlayer();
    // The other machine's copy (the same unit here) before the records land.
    enter(round.mFrom ^ 1);
    p->mActionNo = 0;
    p->mPos = ZeVector3(0, 0, 0);
    p->mLife = 1;
    EXPECT_TRUE(until([&] { return p->mActionNo == 7 && p->mLife == round.mLife; }, kTwoSeconds))
        << "action " << p->mActionNo << ", life " << p->mLife;
    EXPECT_FLOAT_EQ(p->mPos.x, round.mPlace.x);
    EXPECT_FLOAT_EQ(p->mPos.z, round.mPlace.z);
  }

  uEnemy* copy[2] = {};
  for (u32 i = 0; i < 2; ++i) {
    enter(i);
    copy[i] = makeEnemy(kHost);
    ASSERT_NE(copy[i], nullptr);
    copy[i]->mbActionSync = 1, copy[i]->mbDeadFlag = 0x80;
  }
  ASSERT_EQ(copy[0]->mWorkId, copy[1]->mWorkId);
  enter(1);
  ASSERT_TRUE(nox(1).requestOwnership(copy[1]));
  EXPECT_TRUE(until([&] { return ownerOn(0, copy[0]) == kGuest && ownerOn(1, copy[1]) == kGuest; }, kTwoSeconds))
      << "owners " << u32(ownerOn(0, copy[0])) << " / " << u32(ownerOn(1, copy[1]));
  enter(1);
  copy[1]->mPos = ZeVector3(250, 0, 175);
  ASSERT_TRUE(copy[1]->requestAction(5));
  EXPECT_TRUE(until([&] { return copy[0]->mActionNo == 5; }, kTwoSeconds));
  EXPECT_FLOAT_EQ(copy[0]->mPos.x, 250.0f);
  EXPECT_GT(mpNet->sim().getLostCount(), 0u);
  EXPECT_EQ(cNetRecord::getReportCount(), refused);
  EXPECT_EQ(N::getEnemyDroppedNum(), enemyRefused);

  mpNet->sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  EXPECT_TRUE(until([&] { return nox(0).getPresentCount() == 1; }, 60 * 30)) << "the host kept the silent guest";
  EXPECT_EQ(ownerOn(0, copy[0]), kHost);
  enter(0);
  EXPECT_EQ(N::countOwnedElsewhere(sEnemy::get(), kHost), 0);
}

// The wait points of a jump with its entry events and the stage load after
// it, in their order, under the loss: each machine comes to each point a
// seeded number of frames after it passed the one before (now one ahead,
// now the other). Neither passes a point before the other has reached it
// (a mark left over from the point before would let it through early), both
// pass each one within 2 s of the later's arrival (no point runs out its
// 10 s), no mark stays behind once the relays have landed,
// and the session keeps both members.
TEST_F(LossyMachines, WaitPointsInARowPassOnBothMachinesOnlyOnceBothReachedEach) {
  if (HasFatalFailure()) return;
  // The guest's start tells the host both are in the game, as its join
  // does: the points count both members from then on.
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType5());
  ASSERT_TRUE(until([&] { return (nox(0).getMember(1)->mFlags & N::kMemberInGame) != 0; }, kTwoSeconds));
  // Jump out, the entry event's start, its second event's start, the jump
  // in, the stage load, the event-out after it.
  const s32 kPoints[] = {6, 8, 8, 9, 3, 11};
  constexpr u32 kCount = sizeof kPoints / sizeof kPoints[0];
  ZeRandom::seed(0x601);
  u32 lag[2][kCount];
  for (u32 k = 0; k < kCount; ++k)
    for (u32 i = 0; i < 2; ++i) {
      const u32 frames = ZeRandom::next() % 40;  // up to 1.3 s of its own steps first
      lag[i][k] = frames;
    }
  struct Side {
    u32 mPoint = 0;     // the point it is on its way to or waits at
    u32 mDue = 0;       // the frame it reaches that point
    bool mbWaiting = false;
    u32 mArrived[kCount] = {}, mPassed[kCount] = {};
  } side[2];
  for (u32 i = 0; i < 2; ++i) side[i].mDue = lag[i][0];
  u32 now = 0;
  const auto step = [&] {
    for (u32 i = 0; i < 2; ++i) {
      Side& m = side[i];
      if (m.mPoint >= kCount) continue;
      enter(i);
      if (!m.mbWaiting && now >= m.mDue) {
        nox(i).setWaitPoint(kPoints[m.mPoint]);
        m.mArrived[m.mPoint] = now;
        m.mbWaiting = true;
      }
      if (m.mbWaiting && nox(i).isWaitPointDone(kPoints[m.mPoint])) {
        m.mPassed[m.mPoint] = now;
        m.mbWaiting = false;
        if (++m.mPoint < kCount) m.mDue = now + lag[i][m.mPoint];
      }
    }
    N::setInstance(mpMain);
    ++now;
    return side[0].mPoint >= kCount && side[1].mPoint >= kCount;
  };
  ASSERT_TRUE(until(step, 30 * 60)) << "points passed: " << side[0].mPoint << " / " << side[1].mPoint;
  for (u32 k = 0; k < kCount; ++k) {
    SCOPED_TRACE(testing::Message() << "point " << k << " (kind " << kPoints[k] << ")");
    const u32 later = std::max(side[0].mArrived[k], side[1].mArrived[k]);
    for (u32 i = 0; i < 2; ++i) {
      EXPECT_GE(side[i].mPassed[k], side[i ^ 1].mArrived[k]) << "machine " << i << " went on before the other came";
      EXPECT_LT(side[i].mPassed[k], later + kTwoSeconds) << "machine " << i;
    }
  }
  // Once the relays have landed, no machine keeps a mark for a point both
  // have left behind: the other member's would let a later one of that kind
  // through before the other came; its own would be a relay taken after the
  // pass, which the pass waits for.
  until([] { return false; }, kTwoSeconds);
  for (u32 i = 0; i < 2; ++i)
    for (s32 m = 0; m < 2; ++m) {
      EXPECT_EQ(nox(i).getMember(m)->mSyncFlags, 0u) << "machine " << i << ", member " << m;
      EXPECT_EQ(nox(i).getMember(m)->mSyncAgain, 0u) << "machine " << i << ", member " << m;
    }
  EXPECT_GT(mpNet->sim().getLostCount(), 0u);
  EXPECT_EQ(nox(0).getPresentCount(), 2);
  EXPECT_EQ(nox(1).getPresentCount(), 2);
}

// The guest's machine goes silent mid-stage (killed) while his player is in
// one of the states a player may be in; the host's copy of him holds what
// his last records left (the action under way, a hold-off pending, the
// watchdog's stand once his records stop) until the host drops him at the
// link's time-out and the computer takes his slot. Each of the host's
// frames runs that player as the host's game does (his frame, then his
// control unit: the think and the action handler) while the host's player
// walks away north. The computer follows the host within a bounded game
// time of the take, whatever the guest was doing and whatever the frame
// length (one frame of the main loop is at most sixteen frames' time), and
// none of the think's gates is left shut by then.
struct GuestState {
  const char* mName;
  s32 mAction;       // his action
  bool mbExchange;   // his record's exchange bit: a pick-up's hand-over held off
  u32 mPauseStatus;  // his own machine's status bits (his pause open)
  f32 mLostSeconds;  // his records lost for this long before his end
  bool mbCopyDied;   // his copy on the host found him dying (a hold's end there); he lives on
};
constexpr GuestState kGuestStates[] = {
    {"Standing", 0, false, 0, 0, false},
    {"Walking", 2, false, 0, 0, false},
    {"Running", 5, false, 0, 0, false},
    {"Turning", 7, false, 0, 0, false},
    {"Aiming", 28, false, 0, 0, false},
    {"Firing", 30, false, 0, 0, false},
    {"ChangingWeaponsItsEquipHeldOff", 32, false, 0, 0, false},
    {"MidPickupItsHandOverHeldOff", 88, true, 0, 0, false},
    {"InADamage", 133, false, 0, 0, false},
    {"InHisPause", 0, false, uIdPause00::kStatusOpen, 0, false},
    {"WalkingHisLastHalfSecondLost", 2, false, 0, 0.5f, false},
    {"HisCopyFoundHimDyingOnTheHost", 0, false, 0, 0, true},
};

class TakeoverMachines : public PlayMachines, public testing::WithParamInterface<std::tuple<s32, s32>> {
protected:
  void SetUp() override {
    PlayMachines::SetUp();
    if (HasFatalFailure()) return;
    mSavedFps = {sFps::get()->mDeltaSec, sFps::get()->mDeltaFrame};
    // Both long in play (past their start steps), each with a rifle in hand.
    for (uPlayer* p : mpPlayer) {
      p->buildActionTable(p->getActionTable(), p->getActionCount());
      p->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
      rifleAndGrenades(p->mItemManager);
    }
    mpPlayer[0]->mpPartner[1] = mpPlayer[1];
    mpPlayer[1]->mpPartner[1] = mpPlayer[0];
    uPlayer* guest = mpPlayer[1];
    if (!guest->mpPlIntel.get()) guest->mpPlIntel = uPlIntel::create(guest);
    mpIntel = guest->mpPlIntel.get();
    ASSERT_NE(mpIntel, nullptr);
    mpIntel->init();
    ASSERT_NE(mpIntel->mpNpcThink, nullptr);
    for (u32 i = 0; i < 2; ++i) liveOf(i).mProgress.mStage = 100, liveOf(i).mProgress.mProgress = 1100;
  }
  void TearDown() override {
    if (sFps* fps = sFps::get())
      fps->mDeltaSec = mSavedFps.mDeltaSec, fps->mDeltaFrame = mSavedFps.mDeltaFrame;
    PlayMachines::TearDown();
  }
  void onEnter(u32 i) override {
    PlayMachines::onEnter(i);
    // Once the guest has gone, the host's game says who drives his slot.
    if (mbGuestGone && mpPlayer[1]) mpPlayer[1]->mControlKind = gameOf(0).getControlKind(1);
  }
  // One frame of `dt` on every machine still there; on the host its own
  // player is placed `walked` seconds into his walk and the guest's copy
  // runs. No motions play here: each action's motion ends 30 frames in (its
  // time counts frames), and his place follows the walk and turn commands
  // (as in the partner's own tests) only while a walk, run, back-off or turn
  // action runs.
  void hostFrame(f32 dt, f32 walked) {
    sFps* fps = sFps::get();
    fps->mDeltaSec = dt;
    fps->mDeltaFrame = dt * 60.0f;
    mClock.advanceMs(u64(dt * 1000.0f));
    for (u32 i = mMachineCount; i-- > 0;) {
      enter(i);
      nox(i).move();
    }
    enter(0);
    partnersandbox::placePlayer(mpPlayer[0], ZeVector3(0, 0, 400.0f + 200.0f * walked), 0.0f);
    uPlayer* p = mpPlayer[1];
    uModel::Motion& layer = p->mMotion[0];
    constexpr u16 kEnd = uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
    layer.mFrame = p->mActionTime;
    layer.mFrameMax = 30.0f;
    layer.mState = p->mActionTime >= layer.mFrameMax ? u16(layer.mState | kEnd) : u16(layer.mState & ~kEnd);
    p->move();
    mpIntel->move();
    if (p->mActionNo >= 2 && p->mActionNo <= 9)
      partnersandbox::stepByCommands(p, mpIntel->mPadEx, dt, nullptr);
    N::setInstance(mpMain);
  }
  // The start wait, the last action's motion, a half turn and the steps to 20.
  static constexpr f32 kTakeoverBound = 4.5f;
  struct {
    f32 mDeltaSec, mDeltaFrame;
  } mSavedFps = {};
  uPlIntel* mpIntel = nullptr;
  bool mbGuestGone = false;
};

TEST_P(TakeoverMachines, TheComputerInAKilledGuestsSlotFollowsTheHost) {
  if (HasFatalFailure()) return;
  const GuestState& row = kGuestStates[std::get<0>(GetParam())];
  const f32 dt = f32(std::get<1>(GetParam())) / 60.0f;
  uPlayer* host = mpPlayer[0];
  uPlayer* guest = mpPlayer[1];
  // His state on his machine, and his record of it on the host's copy.
  enter(1);
  partnersandbox::placePlayer(host, ZeVector3(0, 0, 400), 0.0f);
  partnersandbox::placePlayer(guest, ZeVector3(0, 0, 0), 0.0f);
  ASSERT_TRUE(row.mAction == 0 || guest->requestAction(row.mAction, 0, nullptr, -1, 0));
  guest->stepAction();
  guest->mNetSync.mbExchange = row.mbExchange;
  guest->updateNetPlayer();
  main().setStatusFlag(row.mPauseStatus);
  for (u32 f = 0; f < 10; ++f) hostFrame(dt, 0);
  if (row.mbCopyDied) {
    // The copy's hold ends as though he were dying there (the instant
    // death of a hold's end or a fall); on his machine he lives, and his
    // life message says so.
    enter(0);
    guest->dieInstantly();
    const u32 copyState = guest->mState, copyStatus = guest->mStatus;
    enter(1);
    guest->mState &= ~(uPlayer::kStateLeave | 0x80000000u);
    guest->mStatus &= ~0x2u;
    guest->mLife = 500;
    guest->updateNetPlayer();
    guest->mState = copyState, guest->mStatus = copyStatus;
    for (u32 f = 0; f < 10; ++f) hostFrame(dt, 0);
    ASSERT_EQ(guest->mLife, 500);
  }
  // Killed: his machine goes silent (both ways), his records first.
  mpNet->sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  for (f32 t = 0; t < row.mLostSeconds; t += dt) hostFrame(dt, 0);
  enter(1);
  mMachine[1]->mpNetwork.reset();
  mMachine[1]->mpLibrary = nullptr;  // went with its network system
  mMachine[1]->mpMediator = nullptr;
  mMachineCount = 1;
  mbGuestGone = true;
  bool taken = false;
  for (f32 t = 0; t < 60.0f && !taken; t += dt) {
    hostFrame(dt, 0);
    taken = guest->mControlKind == uPlayer::kControlComputer;
  }
  ASSERT_TRUE(taken) << "the host never gave his slot to the computer";
  const ZeVector3 from = guest->mPos;
  f32 movedAt = -1;
  for (f32 t = 0; t < 20.0f && movedAt < 0; t += dt) {
    hostFrame(dt, t);
    if (guest->mPos.z - from.z >= 20.0f) movedAt = t;
  }
  const cPlIntelNpcThink* think = mpIntel->mpNpcThink;
  EXPECT_GE(movedAt, 0.0f) << "stood 20 s after the take: action " << guest->mActionNo << ", status 0x"
                           << std::hex << guest->mStatus << ", main status 0x" << main().mStatusFlag
                           << std::dec << ", think state " << think->mState << ", move state "
                           << think->mMoveState;
  EXPECT_LE(movedAt, kTakeoverBound);
  // The think's gates.
  EXPECT_LE(think->mWaitTimer, 0.0f);
  EXPECT_FALSE(mpIntel->mPadEx.mbPadStop);
  EXPECT_EQ(guest->mStatus & 0x3u, 0u) << "stopped or dead";
  EXPECT_EQ(main().mStatusFlag & 0x18000000u, 0u) << "the think's stop and event bits";
  EXPECT_EQ(main().getStopFlag(cNoxMainState::kStopMix) & 0x1800000u, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    GuestStates, TakeoverMachines,
    testing::Combine(testing::Range(0, s32(std::size(kGuestStates))), testing::Values(1, 16)),
    [](const testing::TestParamInfo<std::tuple<s32, s32>>& info) {
      return std::string(kGuestStates[std::get<0>(info.param)].mName) + "Frames" +
             std::to_string(std::get<1>(info.param)) + "Of60";
    });

// Two score-attack lobbies, one per machine, each with its own game
// settings: the host's session, the guest's join from the list, the guest's
// character and readiness travelling to the host, and the host's start
// taking both into the stage.
class LobbyMachines : public QosMachines {
protected:
  void SetUp() override {
    QosMachines::SetUp();
    // The lobbies' layout.
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    mpSharedGame = sInfoMan::env().mpGameSys;
    mSharedUser = sInfoMan::get()->getLiveUser();
    for (u32& status : mStatus) status = main().mStatusFlag;
    for (auto& own : mGames) {
      own = std::make_unique<cGameSys>(*mpSharedGame);
      own->mPlayMode = cGameSys::kModeSkirm;
      own->mPlayKind = 1;
      own->mSessionWord[0] = 1;  // system link
      own->mStageChoice = 3;
      for (s32 s = 0; s < 4; ++s) own->setSlotKind(s, 0), own->setLobbyState(s, 0);
      own->mSide[0] = 0, own->mSide[1] = 3;
    }
    sNoxPad* pads = sNoxPad::get();
    pads->mDecideButton = 0x1000;
    pads->mCancelButton = 0x2000;
    pads->mInputKind = sNoxPad::kInputPad;
  }
  void TearDown() override {
    for (auto& page : mPage) page.reset();
    for (auto& lobby : mLobby) lobby.reset();
    uIdScreens::reset();
    sInfoMan::env().mpGameSys = mpSharedGame;
    sInfoMan::get()->setLiveUser(mSharedUser);
    mEntered = -2;
    for (auto& own : mGames) own.reset();
    QosMachines::TearDown();
  }
  void onEnter(u32 i) override {
    if (mEntered == -2) return;
    if (mEntered >= 0) mStatus[mEntered] = main().mStatusFlag;
    main().mStatusFlag = mStatus[i];
    sInfoMan::env().mpGameSys = mGames[i].get();
    sInfoMan::get()->setLiveUser(s32(i));
    mEntered = s32(i);
  }
  // A frame of every machine: the network, then the page before the lobby
  // and the lobby, with the machine's pad.
  void lobbyFrame(u32 hostTrg = 0, u32 guestTrg = 0, u32 guestRep = 0) {
    const u32 trg[kMachineMax] = {hostTrg, guestTrg, 0};
    lobbyFrameOf(trg, guestRep);
  }
  // A frame with one press on machine i alone.
  void pressOn(u32 i, u32 trg) {
    u32 each[kMachineMax] = {};
    each[i] = trg;
    lobbyFrameOf(each, 0);
  }
  void lobbyFrameOf(const u32 (&trg)[kMachineMax], u32 guestRep) {
    mClock.advanceMs(33);
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    for (u32 i = 0; i < mMachineCount; ++i) {
      enter(i);
      nox(i).move();
      sNoxPad* pads = sNoxPad::get();
      for (u32& w : pads->mTrg) w = 0;
      for (u32& w : pads->mRep) w = 0;
      pads->mTrg[0] = trg[i];
      pads->mRep[0] = trg[i] | (i == 1 ? guestRep : 0);
      if (mPage[i]) mPage[i]->move();
      if (mLobby[i]) mLobby[i]->move();
    }
    // The start's fade to black is a unit.
    sUnit::get()->move();
    sTransition::get()->move();
    N::setInstance(mpMain);
  }
  template <class Done>
  bool lobbyUntil(Done done, u32 frames = 600) {
    for (u32 f = 0; f < frames && !done(); ++f) lobbyFrame();
    return done();
  }
  template <class Lobby = uIdStartUp24>
  void openLobby(u32 i) {
    enter(i);
    mLobby[i] = std::make_unique<Lobby>();
    mLobby[i]->init();
    N::setInstance(mpMain);
  }
  // A page of the flow before the lobby, run on machine i by lobbyFrame.
  template <class Page>
  Page& openPage(u32 i) {
    enter(i);
    auto page = std::make_unique<Page>();
    Page& ref = *page;
    mPage[i] = std::move(page);
    mPage[i]->init();
    N::setInstance(mpMain);
    return ref;
  }
  cGameSys& gameOf(u32 i) { return *mGames[i]; }
  std::unique_ptr<cGameSys> mGames[kMachineMax];
  std::unique_ptr<uIdMenu> mPage[kMachineMax];
  std::unique_ptr<uIdLobbyBase> mLobby[kMachineMax];
  u32 mStatus[kMachineMax] = {};
  s32 mEntered = -1;
  cGameSys* mpSharedGame = nullptr;
  s32 mSharedUser = 0;
};

TEST_F(LobbyMachines, TheGuestGetsReadyAndTheHostStartsBothLobbies) {
  ASSERT_TRUE(until([&] { return nox(0).getLibrary()->isLinkActive() && nox(1).getLibrary()->isLinkActive(); }));
  // The host's settings as the session settings leave them.
  cGameSys& host = gameOf(0);
  host.mLocalSlot = 0;
  host.setSlotKind(0, 3);
  host.setSlotKind(1, 1);
  host.setLobbyState(0, cGameSys::kLobbyJoined);
  enter(0);
  nox(0).requestCreateSession(2, 0);
  ASSERT_TRUE(until([&] { return nox(0).getCreateResult() != 0 && !nox(0).isSessionTaskBusy(); }));
  ASSERT_EQ(nox(0).getCreateResult(), 1);
  openLobby(0);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[0]->getRoutine() == uIdStartUp24::kRoutineIdle; }));
  // The guest finds the session and joins it; the host gives it slot 1.
  enter(1);
  nox(1).requestSearchSessions();
  ASSERT_TRUE(until([&] { return nox(1).getTask() == N::kTaskSearch && !nox(1).isSessionTaskBusy(); }));
  ASSERT_EQ(nox(1).getListedCount(), 1);
  EXPECT_EQ(nox(1).getResultAttr2(0), 3u) << "the host's stage";
  enter(1);
  nox(1).requestJoinSession(0);
  ASSERT_TRUE(until([&] { return nox(1).getJoinResult() != 0 && !nox(1).isSessionTaskBusy(); }));
  ASSERT_EQ(nox(1).getJoinResult(), 1);
  // The list's join announces the guest, as the join step does.
  enter(1);
  ASSERT_TRUE(nox(1).sendSessionType1(0));
  N::setInstance(mpMain);
  ASSERT_TRUE(lobbyUntil([&] { return gameOf(1).mLocalSlot == 1 && gameOf(1).getLobbyState(1) == 1; }))
      << "the guest's slot assignment: guest slot " << gameOf(1).mLocalSlot << " state "
      << gameOf(1).getLobbyState(1) << ", host's " << gameOf(0).getLobbyState(1) << ", tasks " << nox(0).getTask()
      << "/" << nox(0).getTaskStep() << " " << nox(1).getTask() << "/" << nox(1).getTaskStep() << ", present "
      << nox(0).getPresentCount() << ", guest member " << int(nox(1).getOwnMember()) << " byte "
      << int(nox(0).getMemberPlayerByte(nox(1).getOwnMember())) << ", reports " << cNetRecord::getReportCount();
  EXPECT_EQ(gameOf(0).getLobbyState(1), cGameSys::kLobbyJoined);
  EXPECT_EQ(gameOf(1).getSlotKind(0), 3);
  EXPECT_EQ(gameOf(1).mStageChoice, 3);
  // The host's name is its member record, which the creation put in slot 0.
  const char* hostName = reinterpret_cast<const char*>(gameOf(0).mMemberRecord[0]);
  EXPECT_STRNE(hostName, "");
  EXPECT_STREQ(reinterpret_cast<const char*>(gameOf(1).mMemberRecord[0]), hostName);
  openLobby(1);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[1]->getRoutine() == uIdStartUp24::kRoutineIdle; }));
  EXPECT_STREQ(mLobby[1]->row(0).mName, hostName);
  EXPECT_STRNE(mLobby[0]->row(1).mName, "") << "the guest's name in the host's lobby";
  EXPECT_STREQ(mLobby[0]->row(1).mName, mLobby[1]->row(1).mName);

  // The guest's character and rank reach the host.
  lobbyFrame(0, 0, uIdStartUp24::kCharaDownBit);
  EXPECT_EQ(gameOf(1).mSide[1], 0);
  ASSERT_TRUE(lobbyUntil([&] { return gameOf(0).mSide[1] == 0; }));
  EXPECT_EQ(gameOf(0).mRecordState[1], gameOf(1).mRecordState[1]);

  // Ready: asked by the guest, set by the host, heard back.
  lobbyFrame(0, 0x1000);
  EXPECT_EQ(mLobby[1]->getRoutine(), uIdStartUp24::kRoutineReady);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[1]->row(1).mState == cGameSys::kLobbyReady; }));
  EXPECT_EQ(mLobby[0]->row(1).mState, cGameSys::kLobbyReady);

  // The host starts: both lobbies end done and both machines are in game.
  lobbyFrame(0x1000);
  ASSERT_EQ(mLobby[0]->getRoutine(), uIdStartUp24::kRoutineAskStart);
  lobbyFrame(0x1000);
  EXPECT_EQ(gameOf(0).getLobbyState(0), cGameSys::kLobbyReady);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[0]->mDone && mLobby[1]->mDone; }, 900))
      << "host routine " << int(mLobby[0]->getRoutine()) << " guest routine " << int(mLobby[1]->getRoutine());
  EXPECT_EQ(skirmMenu::resultOf(*mLobby[0]), 1);
  EXPECT_EQ(skirmMenu::resultOf(*mLobby[1]), 1);
  EXPECT_EQ(nox(0).getStartResult(), 1);
  EXPECT_EQ(nox(1).getStartResult(), 1);
  EXPECT_EQ(gameOf(1).getLobbyState(0), cGameSys::kLobbyReady) << "the host's own ready state reached the guest";
}

// The versus lobby's machines: the host, the guest and a third member.
class VersusMachines : public LobbyMachines {
protected:
  VersusMachines() { mMachineCount = 3; }
  // Machine i's session list searches, lists the host's session, joins it
  // on a decide press and the machine opens its four-player lobby on the
  // slot the host gave it.
  void joinFromTheList(u32 i, s32 slot) {
    auto& list = openPage<uIdStartUp28>(i);
    ASSERT_TRUE(lobbyUntil([&] { return list.getRoutine() == uIdStartUp28::kRoutineList; }))
        << "box " << list.mBoxKind << " search result " << nox(i).getSearchResult() << " error 0x" << std::hex
        << nox(i).getErrorCode();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_STREQ(list.mRecords[0].text, "player1");
    EXPECT_EQ(list.mExtra[0].mLimit, 4);
    pressOn(i, 0x1000);
    ASSERT_TRUE(lobbyUntil([&] { return list.mDone != 0; }, 900))
        << "list routine " << int(list.getRoutine()) << " sub-step " << int(list.getSubStep()) << " box "
        << list.mBoxKind;
    ASSERT_EQ(skirmMenu::resultOf(list), 1) << "box " << list.mBoxKind;
    EXPECT_EQ(gameOf(i).mLocalSlot, slot);
    openLobby<uIdStartUp32>(i);
    ASSERT_TRUE(lobbyUntil([&] { return mLobby[i]->getRoutine() == uIdLobbyBase::kRoutineIdle; }));
  }
};

// The versus flow as the players take it: the host's session settings
// create the session; the guest's session list searches, lists it and joins
// it; each opens the four-player lobby. Each machine knows who holds which
// player slot (the lobby frees a row whose slot no member holds), so the
// guest stands in the host's lobby, stays there, and its readiness comes
// through. A third member joins the same way and takes slot 2 on every
// machine, leaving the first two where they were.
TEST_F(VersusMachines, TheGuestAndAThirdMemberJoinTheVersusLobbyFromTheSessionList) {
  ASSERT_TRUE(until([&] {
    for (u32 i = 0; i < 3; ++i)
      if (!nox(i).getLibrary()->isLinkActive()) return false;
    return true;
  }));
  for (u32 i = 0; i < 3; ++i) {
    gameOf(i).mPlayMode = cGameSys::kModeVersus;
    gameOf(i).mPlayKind = 0;
    gameOf(i).mLocalSlot = 0;
  }
  const s32 places[4] = {3, 1, 1, 1};
  for (s32 p = 0; p < 4; ++p) gameOf(0).setSlotKind(p, places[p]);

  // Over system link (rule word 0) the settings decide at once.
  ASSERT_NE(gameOf(0).getRuleWord(0), 0);
  auto& settings = openPage<uIdStartUp31>(0);
  ASSERT_TRUE(lobbyUntil([&] { return settings.mDone != 0; })) << "box " << settings.mBoxKind;
  ASSERT_EQ(skirmMenu::resultOf(settings), 1);
  ASSERT_EQ(nox(0).getCreateResult(), 1);
  openLobby<uIdStartUp32>(0);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[0]->getRoutine() == uIdLobbyBase::kRoutineIdle; }));

  joinFromTheList(1, 1);
  if (HasFatalFailure()) return;

  // Both machines give slot 0 to the host's member and slot 1 to the guest's.
  const u8 hostMember = nox(0).getOwnMember(), guestMember = nox(1).getOwnMember();
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(0), hostMember);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(1), guestMember);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(2), N::kNoMember);
  }
  // A second's frames: nobody's row is freed.
  for (u32 f = 0; f < 30; ++f) lobbyFrame();
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(mLobby[i]->row(0).mName, "player1");
    EXPECT_STREQ(mLobby[i]->row(1).mName, "player2");
    EXPECT_EQ(mLobby[i]->row(1).mState, cGameSys::kLobbyJoined);
    EXPECT_EQ(mLobby[i]->row(1).mStatus, uIdLobbyBase::kStatusNone);
    EXPECT_EQ(mLobby[i]->row(2).mState, cGameSys::kLobbyNone);
  }
  EXPECT_EQ(gameOf(0).getLobbyState(1), cGameSys::kLobbyJoined);

  // The guest's ready goes through the host and back.
  lobbyFrame(0, 0x1000);
  EXPECT_EQ(mLobby[1]->getRoutine(), uIdLobbyBase::kRoutineReady);
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[0]->row(1).mState == cGameSys::kLobbyReady; }));
  ASSERT_TRUE(lobbyUntil([&] { return mLobby[1]->row(1).mState == cGameSys::kLobbyReady; }));

  joinFromTheList(2, 2);
  if (HasFatalFailure()) return;
  const u8 thirdMember = nox(2).getOwnMember();
  for (u32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(0), hostMember);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(1), guestMember);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(2), thirdMember);
    EXPECT_EQ(nox(i).findMemberOfPlayerSlot(3), N::kNoMember);
  }
  for (u32 f = 0; f < 30; ++f) lobbyFrame();
  const char* names[3] = {"player1", "player2", "player3"};
  for (u32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (s32 r = 0; r < 3; ++r) EXPECT_STREQ(mLobby[i]->row(r).mName, names[r]) << "row " << r;
    EXPECT_EQ(mLobby[i]->row(2).mState, cGameSys::kLobbyJoined);
    EXPECT_EQ(mLobby[i]->row(2).mStatus, uIdLobbyBase::kStatusNone);
    EXPECT_EQ(mLobby[i]->row(1).mState, cGameSys::kLobbyReady) << "the guest stays ready";
    EXPECT_EQ(mLobby[i]->row(3).mState, cGameSys::kLobbyNone);
  }
}

}  // namespace
