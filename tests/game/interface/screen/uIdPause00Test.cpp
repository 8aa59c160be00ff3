// The pause screen in a playing in-game area: entry lists, the open test in
// its order, closing, the list's choices, the save page of a quit, the
// failure watch of a co-op guest, the quit state's notice, and what it draws.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

// A player whose weapon ring the test raises.
class tuPausePlayer : public uPlayer {
  ZE_DTI_DECLARE(tuPausePlayer)
public:
  bool isWeaponRingUp() const override { return mbRing; }
  bool mbRing = false;
};
ZE_DTI_DEFINE(tuPausePlayer, uPlayer, 0, 0)

namespace {

using namespace gametest;

constexpr u32 kPauseStart = 0x8, kPauseDecide = 0x1000, kPauseCancel = 0x2000, kPauseDown = uIdBase::kDown;

class Pause : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    area().mInit = true;
    area().setState(aGame::kStatePlay);
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kPauseDecide;
    mpPad->mCancelButton = kPauseCancel;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 0.125f;
    // A focused window: losing the focus alone would open the menu.
    mApp.mbActive = true;
    mMain->updateWindowState();
    mPause = std::make_unique<uIdPause00>();
  }
  void TearDown() override {
    mPause.reset();
    GameWorld::TearDown();
  }
  // One move of the screen with pad 0's words.
  void step(u32 trg = 0, u32 on = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mOn[0] = on;
    mPause->move();
  }
  void steps(s32 n) {
    for (s32 i = 0; i < n; ++i) step();
  }
  u32 status() const { return mMain->mStatusFlag; }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }
  std::vector<s32> entries(const uIdPause00::PlayerMenu& m) const { return {m.entries, m.entries + m.count}; }

  sApp mApp;
  sNoxPad* mpPad = nullptr;
  std::unique_ptr<uIdPause00> mPause;
};

TEST_F(Pause, EntryListsByModeAndPlayer) {
  const struct {
    s32 mode, slot;
    bool coop, host;
    u32 systemFlag;
    std::vector<s32> entries;
  } cases[] = {
      {cGameSys::kModeStory, 0, true, true, 0, {1, 2, 5, 4, 3}},
      {cGameSys::kModeStory, 0, true, false, 0, {1, 5, 3}},
      {cGameSys::kModeStory, 0, false, false, 0, {1, 2, 5, 3}},
      {cGameSys::kModeStory, 1, false, false, 0, {1, 6}},
      {cGameSys::kModeSkirm, 0, true, true, 0, {1, 2, 5, 3}},
      {cGameSys::kModeSkirm, 1, false, false, 0, {1, 6}},
      {cGameSys::kModeVersus, 0, false, false, 0, {1, 5}},
      {cGameSys::kModeStory, 0, false, false, 0x1, {1, 5, 3}},
      {cGameSys::kModeStory, 1, false, false, 0x1, {1, 6}},
      {cGameSys::kModeVersus, 0, false, false, 0x2, {1, 11, 3}},
  };
  game().setUserIndex(1, 1);
  for (const auto& c : cases) {
    game().mPlayMode = c.mode;
    game().mOnlineSession = c.coop;
    game().mMemberIndex = c.host ? 0 : 1;
    game().mHostIndex = 0;
    mMain->mSystemFlag = c.systemFlag;
    s32 list[uIdPause00::kEntryMax] = {};
    const s32 n = uIdPause00::chooseEntries(c.slot, list);
    EXPECT_EQ(std::vector<s32>(list, list + n), c.entries) << c.mode << " slot " << c.slot;
  }
  mMain->mSystemFlag = 0;
  game().mOnlineSession = 0;
}

TEST_F(Pause, StartOpensStopsTheGameAndResumeCloses) {
  step(kPauseStart, 0x1);  // the start press with bit 0x1 held does not open
  EXPECT_FALSE(mPause->isOpen());
  step(kPauseStart);
  ASSERT_TRUE(mPause->isOpen());
  EXPECT_EQ(lastSe(), 64);
  EXPECT_TRUE(status() & uIdPause00::kStatusStopped);
  EXPECT_EQ(mPause->mOwnsStop, 1);
  EXPECT_EQ(entries(mPause->mMenus[0]), (std::vector<s32>{1, 2, 5, 3}));
  EXPECT_EQ(mPause->mMenus[1].active, 0);  // a computer player gets no menu
  step();
  EXPECT_TRUE(status() & uIdPause00::kStatusOpen);
  // Decide is not read during the first quarter second; cancel then resumes.
  step(kPauseCancel);
  EXPECT_EQ(mPause->mMenus[0].step, 1);
  step();
  step(kPauseCancel);
  EXPECT_EQ(lastSe(), 64);
  step();
  EXPECT_FALSE(mPause->isOpen());
  EXPECT_FALSE(status() & (uIdPause00::kStatusOpen | uIdPause00::kStatusStopped));
  EXPECT_TRUE(mpPad->isTrgSuppressed());
}

TEST_F(Pause, OpenTestInItsOrder) {
  // The player unit asks for the null-white texture when it is made.
  ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  tuPausePlayer* player = static_cast<tuPausePlayer*>(sPlayer::get()->createPlayer(&tuPausePlayer::DTI, 0));
  ASSERT_NE(player, nullptr);
  player->mControlKind = uPlayer::kControlPad;  // a player is made without a control kind
  struct Case {
    const char* what;
    std::function<void()> set;
    u32 trg;
    bool opens;
  };
  const Case cases[] = {
      {"storage busy", [] { sNoxStorage::get()->mBusy = 1; }, kPauseStart, false},
      {"not playing", [this] { area().setState(aGame::kStateEvent); }, kPauseStart, false},
      {"status 0x20", [this] { mMain->mStatusFlag |= 0x20; }, kPauseStart, false},
      {"menu blocked", [this] { area().mbMenuBlocked = 1; }, kPauseStart, false},
      {"pending jump", [this] { area().mJumpPending = 3; }, kPauseStart, false},
      {"sign-in change, even not playing",
       [this] {
         area().setState(aGame::kStateEvent);
         mMain->mStatusFlag |= uIdPause00::kStatusSignin;
       },
       0, true},
      {"pause request without co-op", [this] { mMain->mSystemFlag |= 0x1000; }, 0, true},
      {"ring up, pad", [player] { player->mbRing = true; }, kPauseStart, true},
      {"ring up, keyboard",
       [this, player] {
         player->mbRing = true;
         mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
       },
       kPauseStart, false},
      {"tutorial hold, keyboard",
       [this, player] {
         player->mStatusFlag3 = 0x10;
         mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
       },
       kPauseStart, false},
      {"tutorial hold, pad", [player] { player->mStatusFlag3 = 0x10; }, kPauseStart, true},
      {"refuse once", [player] { player->mStatus2 = 0x100; }, kPauseStart, false},
      {"keyboard back key",
       [this] {
         mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
         mpPad->setKeyPressed(8, true);  // Backspace
       },
       0, true},
  };
  for (const Case& c : cases) {
    mPause = std::make_unique<uIdPause00>();
    sNoxStorage::get()->mBusy = 0;
    area().setState(aGame::kStatePlay);
    area().mbMenuBlocked = 0;
    area().mJumpPending = -1;
    mMain->mStatusFlag = 0;
    mMain->mSystemFlag = 0;
    mpPad->mInputKind = sNoxPad::kInputPad;
    mpPad->setKeyPressed(8, false);
    player->mbRing = false;
    player->mStatus2 = player->mStatusFlag3 = 0;
    c.set();
    step(c.trg);
    EXPECT_EQ(mPause->isOpen(), c.opens) << c.what;
  }
  // The refuse-once bit is cleared: the next press opens.
  EXPECT_EQ(player->mStatus2 & 0x100, 0u);
  mpPad->setKeyPressed(8, false);
  mpPad->mInputKind = sNoxPad::kInputPad;
  player->mStatus2 = 0x100;
  mPause = std::make_unique<uIdPause00>();
  step(kPauseStart);
  EXPECT_FALSE(mPause->isOpen());
  step(kPauseStart);
  EXPECT_TRUE(mPause->isOpen());
}

TEST_F(Pause, TwoLocalPlayersEachGetTheirOwnMenuInTheirOwnView) {
  game().setControlKind(1, cGameSys::kControlLocal);
  game().setUserIndex(1, 1);
  step(kPauseStart);
  ASSERT_TRUE(mPause->isOpen());
  EXPECT_EQ(entries(mPause->mMenus[0]), (std::vector<s32>{1, 2, 5, 3}));
  EXPECT_EQ(entries(mPause->mMenus[1]), (std::vector<s32>{1, 6}));
  EXPECT_EQ(mPause->mMenus[1].view, 1);
  const struct {
    s32 view;
    s32 shown, hidden;
  } views[] = {{0, 1835, 1852}, {1, 1852, 1835}};
  for (const auto& c : views) {
    mPause->mDrawnView = c.view;
    mPause->draw(nullptr);
    EXPECT_NE(mPause->getLines().find(c.shown), nullptr) << c.view;
    EXPECT_EQ(mPause->getLines().find(c.hidden), nullptr) << c.view;
  }
  EXPECT_EQ(mPause->getLines().find(1832)->x, 128);  // player 1's label in a full view
  game().setControlKind(1, cGameSys::kControlComputer);
  game().setUserIndex(1, -1);
}

TEST_F(Pause, CoopPlayRunsOnUnderTheMenu) {
  game().mOnlineSession = 1;
  game().mMemberIndex = game().mHostIndex = 0;
  step(kPauseStart);
  ASSERT_TRUE(mPause->isOpen());
  EXPECT_FALSE(status() & uIdPause00::kStatusStopped);
  EXPECT_EQ(mPause->mOwnsStop, 0);
  EXPECT_EQ(entries(mPause->mMenus[0]), (std::vector<s32>{1, 2, 5, 4, 3}));
  game().mOnlineSession = 0;
}

TEST_F(Pause, PadTypeTogglesAndStaysOpen) {
  mMain->mSystemFlag = 0x2;  // show mode: 1, 11, 3
  step(kPauseStart);
  steps(2);
  step(kPauseDown, kPauseDown);
  EXPECT_EQ(mPause->mMenus[0].cursor, 1);
  EXPECT_EQ(lastSe(), 66);
  step(kPauseDecide);
  EXPECT_EQ(lastSe(), 66);
  steps(2);
  EXPECT_EQ(game().getControlType(0), 3);
  EXPECT_TRUE(mPause->isOpen());
  EXPECT_EQ(mPause->mMenus[0].page, 0);
  step(kPauseDecide);
  steps(2);
  EXPECT_EQ(game().getControlType(0), 0);
  mMain->mSystemFlag = 0;
}

// A quit with a storage record in use saves first; the saved notice only
// follows a written save, a refused one shows the storage failure alert.
TEST_F(Pause, QuitSavesThenLeaves) {
  struct SavePort : RecordingPort {
    bool isUserStorageFlagSet(s32) override { return false; }
  } port;
  aGame::setPort(&port);
  game().mPlayMode = cGameSys::kModeVersus;  // saves without asking
  for (u8 refused : {0, 1}) {
    mPause = std::make_unique<uIdPause00>();
    mMain->mStatusFlag = 0;
    area().setState(aGame::kStatePlay);
    step(kPauseStart);
    steps(2);
    step(kPauseDown, kPauseDown);  // versus: 1, 5
    EXPECT_EQ(entries(mPause->mMenus[0]), (std::vector<s32>{1, 5}));
    // Put the quit entry in place of options to reach page 3.
    mPause->mMenus[0].entries[1] = uIdPause00::kPageQuit;
    step(kPauseDecide);
    EXPECT_EQ(lastSe(), 71);
    steps(2);
    ASSERT_EQ(mPause->mMenus[0].page, uIdPause00::kPageQuit);
    steps(2);
    step(kPauseDecide);
    EXPECT_EQ(lastSe(), 71);
    EXPECT_EQ(mPause->mLocked, 1);
    EXPECT_EQ(area().mbLeave, 1);
    steps(2);
    EXPECT_EQ(game().mMenuReturn, 3);
    EXPECT_EQ(mPause->mMenus[0].step, 10);
    steps(3);  // session task idle, no question in versus, the write asked for
    EXPECT_EQ(mPause->mMenus[0].subStep, 3);
    EXPECT_EQ(mPause->mSaveBusy, 1);
    sNoxStorage::get()->mBusy = 1;
    step();
    EXPECT_EQ(mPause->mMenus[0].subStep, 3);
    sNoxStorage::get()->mBusy = 0;
    sNoxStorage::get()->mResult = refused;
    sInfoMan::get()->mType = -1;
    step();
    EXPECT_EQ(sInfoMan::get()->mType, refused ? sNoxStorage::kAlertSaveFailed : 0);
    EXPECT_EQ(mPause->mSaveBusy, 0);
    EXPECT_EQ(mPause->mMenus[0].step, 20);
    step();
    EXPECT_TRUE(status() & uIdPause00::kStatusQuit);
    EXPECT_EQ(area().getState(), aGame::kStateTitle);
  }
  aGame::setPort(&mPort);
}

// What the player manager reports for the slot's player in the story save:
// each report a new life, so the last one taken can be told.
struct PauseCapture {
  static inline s32 sCount = 0;
  static bool capture(s32 slot, cPlayerInfo::Capture* out) {
    if (slot != 0) return false;
    out->mClassId = 0x01000100u;
    out->mLife = 400 + ++sCount;
    out->mDamageLevel = 2;
    out->mItem[0].mId = 0x103;
    out->mItem[0].mValue[0] = 10;
    return true;
  }
};

TEST_F(Pause, StorySaveWritesThePlayersStateIntoTheUsersRecord) {
  struct SavePort : RecordingPort {
    bool isUserStorageFlagSet(s32) override { return false; }
  } port;
  aGame::setPort(&port);
  online::ScriptedOnline service;
  service.signIn(0, "first");
  online::set(&service);
  PauseCapture::sCount = 0;
  sInfoMan::setCaptureSource(&PauseCapture::capture);
  game().setUserIndex(0, 0);
  ASSERT_EQ(game().mPlayMode, cGameSys::kModeStory);
  mPause = std::make_unique<uIdPause00>();
  step(kPauseStart);
  steps(2);
  step(kPauseDown, kPauseDown);
  mPause->mMenus[0].entries[1] = uIdPause00::kPageQuit;
  step(kPauseDecide);
  steps(2);
  ASSERT_EQ(mPause->mMenus[0].page, uIdPause00::kPageQuit);
  steps(2);
  step(kPauseDecide);
  // Yes to the save question, then on until the write is asked for.
  for (s32 frame = 0; frame < 20 && mPause->mSaveBusy == 0; ++frame)
    step(mPause->mMenus[0].askingSave && mPause->mMenus[0].subStep == 1 ? kPauseDecide : 0);
  EXPECT_EQ(mPause->mSaveBusy, 1);
  EXPECT_EQ(mPause->mMenus[0].subStep, 3);
  const cPlayerInfo::PlayerBlock& live = sInfoMan::get()->getGameInfoOf(0).mPlayer.block(cPlayerInfo::kLive);
  // The game area's stored progress takes one report; the player's state is
  // a second, and that last one is in the user's live block.
  EXPECT_EQ(PauseCapture::sCount, 2);
  EXPECT_EQ(live.mHeader[0].mLife, 402);
  EXPECT_EQ(live.mHeader[0].mDamageLevel, 2);
  EXPECT_EQ(live.mItem[0][0].mId, 0x103u);
  sInfoMan::setCaptureSource(nullptr);
  online::set(nullptr);
  aGame::setPort(&mPort);
}

TEST_F(Pause, ConnectionLossOpensTheFailurePage) {
  game().mOnlineSession = 1;
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  sNoxNetwork* net = sNoxNetwork::get();
  ASSERT_TRUE(net->openSession(1, 0, &nettest::sentLog()));
  // The session drops this machine: a link-failure word.
  net->onSessionEvent(sNoxNetwork::kEvSessionDrop, 1, -5, 0, nullptr);
  ASSERT_TRUE(net->hasLinkFailure());
  // The own departure took the member count and with it the co-op flag
  // down: the guest watches all the same.
  ASSERT_EQ(game().mOnlineSession, 0);
  step();
  ASSERT_TRUE(mPause->isOpen());
  EXPECT_EQ(mPause->mFailure, 1);
  EXPECT_EQ(mPause->mFailureReason, 0);
  step();
  EXPECT_EQ(mPause->mMenus[0].page, uIdPause00::kPageFailure);
  EXPECT_EQ(area().mbPartnerLost, 1);
  EXPECT_TRUE(status() & uIdPause00::kStatusStopped);
  mPause->draw(nullptr);
  EXPECT_NE(mPause->getLines().find(650), nullptr);
  EXPECT_NE(mPause->getLines().find(1867), nullptr);
  EXPECT_EQ(mPause->getLines().find(1832), nullptr);  // no pause label on a failure
  steps(2);
  step(kPauseDecide);
  EXPECT_EQ(lastSe(), 69);
  steps(4);
  EXPECT_TRUE(status() & uIdPause00::kStatusQuit);
  // The host never watches.
  mPause = std::make_unique<uIdPause00>();
  game().mMemberIndex = 0;
  step();
  EXPECT_EQ(mPause->mFailure, 0);
  net->clearSessionState();
  game().mOnlineSession = 0;
}

// The guest's failure page names why the session went: the host's end
// order (2), the host gone or changed (1), the in-game task giving the
// session up (0). The reason is taken in the frame the session reports it.
TEST_F(Pause, TheGuestsFailurePageNamesTheReason) {
  using Lose = void (*)(sNoxNetwork&);
  const struct {
    const char* what;
    Lose lose;
    s32 reason;
    std::vector<s32> lines;
  } cases[] = {
      {"the host ends co-op",
       [](sNoxNetwork& n) {
         // Game-flow type 2 from the host (member 0) to the guest (target 1).
         const u32 word = u32(cNetRecord::kChannelGameFlow) << 7 | 1u << 12 |
                          u32(sNoxNetwork::kGameFlowDropPartner) << 24;
         const u8 order[] = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
         ASSERT_TRUE(n.receiveMessage(0, order, sizeof order));
       },
       2, {1865, 1866}},
      {"the host leaves", [](sNoxNetwork& n) { n.onSessionEvent(sNoxNetwork::kEvDropOther, 0, 0, 0, nullptr); }, 1,
       {1864, 1866}},
      {"a new host while one is known",
       [](sNoxNetwork& n) { n.onSessionEvent(sNoxNetwork::kEvHostChange, 1, 0, 0, nullptr); }, 1, {1864, 1866}},
      {"the in-game task gives the session up", [](sNoxNetwork& n) { n.setEndRequested(true); }, 0, {650}},
  };
  sNoxNetwork* net = sNoxNetwork::get();
  const u8 hostRecord[sNoxNetwork::kMemberRecordBytes] = {'H', 'o', 's', 't'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mPause = std::make_unique<uIdPause00>();
    game().mOnlineSession = 1;
    ASSERT_TRUE(net->openSession(1, 0, &nettest::sentLog()));
    ASSERT_TRUE(net->addMember(0, hostRecord));
    ASSERT_EQ(game().mMemberIndex, 1);
    step();
    ASSERT_EQ(mPause->mFailure, 0);
    c.lose(*net);
    step();
    EXPECT_EQ(mPause->mFailure, 1);
    EXPECT_EQ(mPause->mFailureReason, c.reason);
    step();
    EXPECT_EQ(mPause->mMenus[0].page, uIdPause00::kPageFailure);
    mPause->draw(nullptr);
    for (s32 line : c.lines) EXPECT_NE(mPause->getLines().find(line), nullptr) << line;
    // The end order switches co-op off. The next case's session starts
    // with its flag cleared.
    if (c.reason == 2) {
      EXPECT_EQ(game().mOnlineSession, 0);
      EXPECT_TRUE(net->isEndedByHost());
    }
  }
  // A search clears the end order's flag too.
  ASSERT_TRUE(net->openSession(1, 0, &nettest::sentLog()));
  cases[0].lose(*net);
  ASSERT_TRUE(net->isEndedByHost());
  net->clearSearchState();
  EXPECT_FALSE(net->isEndedByHost());
  net->clearSessionState();
  game().mOnlineSession = 0;
}

// A guest the host drops while the pause cannot look (the stage loads) is
// told once it can, though its session has closed meanwhile and forgot the
// order: the network system keeps the reason. A new session forgets it.
TEST_F(Pause, AGuestDroppedDuringALoadIsToldOnceThePauseCanLook) {
  constexpr u32 kSysLoading = 0x400;  // the main system's stage-load word the pause waits out
  sNoxNetwork* net = sNoxNetwork::get();
  const u8 hostRecord[sNoxNetwork::kMemberRecordBytes] = {'H', 'o', 's', 't'};
  game().mOnlineSession = 1;
  ASSERT_TRUE(net->openSession(1, 0, &nettest::sentLog()));
  ASSERT_TRUE(net->addMember(0, hostRecord));
  mMain->setSystemFlag(kSysLoading);
  const u32 word =
      u32(cNetRecord::kChannelGameFlow) << 7 | 1u << 12 | u32(sNoxNetwork::kGameFlowDropPartner) << 24;
  const u8 order[] = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  ASSERT_TRUE(net->receiveMessage(0, order, sizeof order));
  net->latchLostReason();
  step();
  EXPECT_EQ(mPause->mFailure, 0) << "the load holds the pause";
  net->clearSessionState();
  EXPECT_FALSE(net->isCoopEnded());
  EXPECT_EQ(net->getLostReason(), 2);
  mMain->clearSystemFlag(kSysLoading);
  step();
  EXPECT_EQ(mPause->mFailure, 1);
  EXPECT_EQ(mPause->mFailureReason, 2);
  EXPECT_EQ(net->getLostReason(), sNoxNetwork::kLostNone) << "told once";
  // A reason kept from an earlier session goes with the next request.
  ASSERT_TRUE(net->openSession(1, 0, &nettest::sentLog()));
  ASSERT_TRUE(net->addMember(0, hostRecord));
  net->setEndRequested(true);
  net->latchLostReason();
  EXPECT_EQ(net->getLostReason(), 0);
  net->clearSessionState();
  net->requestSearchSessions();
  EXPECT_EQ(net->getLostReason(), sNoxNetwork::kLostNone);
  net->clearSessionState();
  game().mOnlineSession = 0;
}

// Offline both indices are 0: no failure, whatever the status words say.
TEST_F(Pause, AnOfflineGameNeverFails) {
  ASSERT_EQ(game().mOnlineSession, 0);
  ASSERT_EQ(game().mMemberIndex, 0);
  ASSERT_EQ(game().mHostIndex, 0);
  mMain->setStatusFlag(uIdPause00::kStatusLeaving);
  sNoxNetwork::get()->setEndRequested(true);
  steps(3);
  EXPECT_EQ(mPause->mFailure, 0);
  sNoxNetwork::get()->setEndRequested(false);
  mMain->clearStatusFlag(uIdPause00::kStatusLeaving);
}

TEST_F(Pause, NoticeOpensAtOnceAndNamesTheTitleAfterTheSave) {
  struct SavePort : RecordingPort {
    bool isUserStorageFlagSet(s32) override { return false; }
  } port;
  aGame::setPort(&port);
  area().setState(aGame::kStateQuit);
  mPause->mNotice = 1;
  step();
  ASSERT_TRUE(mPause->isOpen());
  EXPECT_EQ(mPause->mMenus[0].page, uIdPause00::kPageQuit);
  EXPECT_EQ(mPause->mMenus[0].step, 11);
  steps(2);
  EXPECT_EQ(mPause->mMenus[0].subStep, 3);  // no question before a forced save
  EXPECT_EQ(sNoxStorage::get()->mBusy, 1);
  sNoxStorage::get()->mBusy = 0;  // written
  steps(2);
  EXPECT_EQ(mPause->mNextState, aGame::kStateTitle);
  EXPECT_EQ(area().getState(), aGame::kStateQuit);  // the area takes the state itself
  aGame::setPort(&mPort);
}

TEST_F(Pause, DrawsTheDimTheLabelAndTheList) {
  step(kPauseStart);
  mPause->draw(nullptr);
  const uIdTextLines& lines = mPause->getLines();
  ASSERT_NE(lines.find(1832), nullptr);
  EXPECT_EQ(lines.find(1832)->x, 1152);
  EXPECT_EQ(lines.find(1832)->y, 68);
  EXPECT_EQ(lines.find(1832)->align, uIdTextLines::kRight);
  ASSERT_NE(lines.find(1862), nullptr);
  EXPECT_EQ(lines.find(1862)->y + 18, 234);  // four entries at 36
  EXPECT_EQ(lines.find(1833)->colour, 0xFFFFFFFFu);
  EXPECT_EQ(lines.find(1835)->size, 30);  // 86/100 of 36, grey
  EXPECT_EQ(lines.find(1835)->colour, 0xFFB2B2B2u);
  EXPECT_NE(lines.find(1834), nullptr);  // the selected entry's help
  EXPECT_NE(lines.find(689), nullptr);   // the pad's guide
  // The second player of a split view: two entries at 30 in view kind 1.
  uIdPause00::PlayerMenu& m = mPause->mMenus[0];
  m.viewKind = 1;
  m.size = 30;
  m.count = 2;
  m.centreY = 387;
  mPause->draw(nullptr);
  EXPECT_EQ(mPause->getLines().find(1862)->y + 15, 313);
  EXPECT_EQ(mPause->getLines().find(1832)->x, 784);
}

}  // namespace
