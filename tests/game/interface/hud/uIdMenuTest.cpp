// The menu base: fades, highlights, tables, the message box and band, the
// button guide, and the online steps over the session tasks, their
// requests answered by a scripted session manager.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"
#include "tests/game/interface/base/MessageMainFixture.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

class TestMenu : public uIdMenu {
public:
  s32 mHooks = 0;
  void openHook() override { ++mHooks; }
};

class MenuBase : public messageTest::MessageMain {
protected:
  void SetUp() override {
    MessageMain::SetUp();
    sFps::get()->mDeltaFrame = 1.0f;
    mpNet = sNoxNetwork::get();
    ASSERT_NE(mpNet, nullptr);
    online::set(&mOnline);
    mOnline.mUsers[0].mbSignedIn = true;
    mOnline.mOnlineState[0] = online::kSigninOnline;
    setPrivilege(true);
    sNetworkLibraryXbox::setCurrentUser(0);
    // The network library's sign-in object reads the new sign-in, as it
    // does on the service's notification.
    if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifySigninChanged, nullptr);
    setOnline(true);
    mpPad->mDecideButton = 0x1000;
    mpPad->mCancelButton = 0x2000;
  }
  void TearDown() override {
    mRig.stop();
    mpNet->clearSessionState();
    online::set(nullptr);
    MessageMain::TearDown();
  }
  // Online: the library up on a simulated network; offline: none.
  void setOnline(bool on) {
    if (on && !mbOnline) {
      ASSERT_TRUE(mRig.start(*mpNet, mClock));
    }
    if (!on && mbOnline) mRig.stop();
    mbOnline = on;
  }
  // The session tasks back to idle (the manager gone) and a clean state.
  void toIdle() {
    if (mpNet->getTask() != sNoxNetwork::kTaskIdle && mpNet->getTask() < sNoxNetwork::kTaskLeave)
      mpNet->requestCloseSession();
    mRig.walkTo(sNoxNetwork::kTaskIdle);
    mpNet->clearSessionState();
    nettest::sentLog().forget();
  }
  // A search that lists one session (the host's row), the task machine
  // initialised and waiting on the list: what a join starts from.
  void listOneSession() {
    mpNet->requestSearchSessions();
    mRig.walkTo(sNoxNetwork::kTaskSearch);
    mRig.frames(4);
    ASSERT_EQ(mpNet->getSearchResult(), 1);
    const u32 values[8] = {0x20500, 22, 0, 1, 0, 0, 100, 0};
    mpNet->storeResult(0, "host", values, true);
  }
  // The target of the latest session type 1 this machine sent; -1 none.
  s32 lastType1Target() const {
    s32 target = -1;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      if (r->mChannel == cNetRecord::kChannelSession && r->mType == sNoxNetwork::kSessionAnnounce)
        target = s32(cNetRecord::Header::read(r->mBytes).mTarget);
    }
    return target;
  }
  // The multiplayer privilege is read at sign-in: the user signs in again.
  void setPrivilege(bool on) {
    mOnline.mbMultiplayer[0] = on;
    sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox();
    if (!lib) return;
    mOnline.mUsers[0].mbSignedIn = false;
    lib->onNotify(online::kNotifySigninChanged, nullptr);
    mOnline.mUsers[0].mbSignedIn = true;
    lib->onNotify(online::kNotifySigninChanged, nullptr);
  }
  // One online frame: the pad word, the step, the sound it played.
  s32 run(s32 (uIdMenu::*step)(), u32 trg = 0) {
    for (u32& word : mpPad->mTrg) word = trg;
    mpSound->mLastSystemSe = -1;
    return (mMenu.*step)();
  }
  void openBoxTable() {
    std::vector<std::vector<u32>> messages(2500 - 32, {messageTest::glyph(282)});
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 2500)));
  }

  online::ScriptedOnline mOnline;
  sNoxNetwork* mpNet = nullptr;
  sessiontest::ScriptedSessions mRig;
  bool mbOnline = false;
  TestMenu mMenu;
};

TEST_F(MenuBase, FadesStepOverNineFramesAndLerp) {
  mMenu.resetFade(0);
  for (s32 call = 1; call <= 8; ++call) EXPECT_FALSE(mMenu.stepFadeIn(0)) << call;
  EXPECT_TRUE(mMenu.stepFadeIn(0));
  EXPECT_TRUE(mMenu.isFadeFull(0));

  const s32 byStep[] = {0, 28, 56, 85, 113, 141, 170, 198, 226, 255};
  const s32 lateByStep[] = {0, 0, 0, 0, 0, 10, 20, 30, 40, 50};
  for (s32 step = 0; step <= 9; ++step) {
    mMenu.mFade[1].step = step;
    EXPECT_EQ(mMenu.lerpByFade(0, 255, 1), byStep[step]) << step;
    EXPECT_EQ(mMenu.lerpByFadeLate(0, 50, 1), lateByStep[step]) << step;
  }
  mMenu.mFade[1].step = 3;
  EXPECT_EQ(mMenu.lerpByFade(100, 0, 1), 67);

  mMenu.setFadeFull(2);
  EXPECT_EQ(mMenu.mFade[2].state, 1);
  s32 calls = 1;
  while (!mMenu.stepFadeOut(2)) ++calls;
  EXPECT_EQ(calls, 9);
  EXPECT_EQ(mMenu.getFadeStep(2), 0);
}

TEST_F(MenuBase, HighlightsAndItemColours) {
  mMenu.mCursor = 2;
  EXPECT_EQ(mMenu.setItemHighlights(4), 4);
  EXPECT_EQ(mMenu.setItemHighlights(-1), 0);
  EXPECT_FLOAT_EQ(mMenu.getItem(2).scale, 1.0f);
  EXPECT_EQ(mMenu.getItem(2).alpha, 255);
  EXPECT_FLOAT_EQ(mMenu.getItem(1).grey, 0.7f);
  EXPECT_EQ(mMenu.getItem(1).alpha, 100);

  const struct {
    bool selected;
    u8 alpha;
    s32 step;
    u8 grey, a;
  } colours[] = {
      {true, 255, 9, 255, 255}, {false, 255, 9, 178, 255}, {false, 200, 3, 178, 66}, {true, 90, 0, 255, 0}};
  for (const auto& c : colours) {
    mMenu.mFade[0].step = c.step;
    uIdBase::Colour out{};
    mMenu.makeItemColor(&out, c.selected, c.alpha, 0);
    EXPECT_EQ(out.r, c.grey);
    EXPECT_EQ(out.b, c.grey);
    EXPECT_EQ(out.a, c.a);
  }
  EXPECT_FLOAT_EQ(uIdMenu::barScaleOf(150), 300 * 0.0033333334f);
}

TEST_F(MenuBase, InitReadsUnlockAndCompletionThenRunsTheHook) {
  sInfoMan* info = sInfoMan::get();
  const struct {
    u8 unlock;
    u32 systemFlag;
    s32 entries;
    u8 completion;
  } cases[] = {{0x10, 0x200000, 4, 1}, {0x0F, 0, 3, 0}, {0xFF, 0x1FFFFF, 4, 0}};
  for (const auto& c : cases) {
    info->getLiveSystemInfo().mLive.mProgressFlags = c.unlock;
    mMain.mSystemFlag = c.systemFlag;
    mMenu.init();
    EXPECT_EQ(mMenu.mEntryCount, c.entries);
    EXPECT_EQ(mMenu.mCompletion, c.completion);
  }
  EXPECT_EQ(mMenu.mHooks, 3);
  info->getLiveSystemInfo().mLive.mProgressFlags = 0;
  mMain.mSystemFlag = 0;
}

TEST(MenuTables, StagesAndChapters) {
  const struct {
    s32 stage, shown, name;
  } stages[] = {{615, 119, 1049}, {601, 100, 1037}, {307, 316, 1070},
                {316, 307, 1086}, {999, -1, -1},    {-1, -1, -1}};
  for (const auto& c : stages) {
    EXPECT_EQ(uIdMenu::getStageBaseId(c.stage), c.shown) << c.stage;
    EXPECT_EQ(uIdMenu::getStageNameMessage(c.stage), c.name) << c.stage;
  }
  EXPECT_EQ(uIdMenu::getChapterMessage(11), 1720);
  EXPECT_EQ(uIdMenu::getChapterMessage(16), 1696);
  EXPECT_EQ(uIdMenu::getChapterMessage(-3), 1696);
}

TEST_F(MenuBase, MessageBoxesPlaceTheirLinesAndTheBand) {
  openBoxTable();
  const s32 h = mMenu.getMessageHeight(36, 1017);
  ASSERT_EQ(h, 36);
  const struct {
    s32 kind;
    bool lowered, pad;
    s32 first, firstY, second, secondY;
    bool suppressed;
  } boxes[] = {
      {1, false, true, 1863, 342, -1, 0, false},       {1, true, true, 1863, 552, -1, 0, true},
      {25, true, true, 1741, 552, -1, 0, true},        {3, true, true, 1017, 306, 1534, 378, false},
      {3, false, false, 1017, 306, 2356, 378, false},  {32, false, true, 652, 306, 1534, 378, false},
      {33, false, true, 652, 306, 1534, 378, false},   {7, true, true, 1209, 306, 1214, 378, false},
      {11, false, false, 1211, 306, 2356, 378, false}, {6, true, true, 1208, 552, 1218, 552, true},
      {18, true, true, 1892, 552, -1, 0, true},        {20, false, true, 1882, 306, 1534, 378, false},
      {17, false, true, 1849, 306, 694, 378, false},
      {uIdMenu::kBoxLobbyRefused, false, false, 1138, 306, 2356, 378, false},
      {uIdMenu::kBoxLobbyLost, false, true, 1144, 306, 1534, 378, false},
  };
  for (const auto& c : boxes) {
    mpPad->mInputKind = c.pad ? sNoxPad::kInputPad : sNoxPad::kInputKeyboardMouse;
    mMenu.mBoxKind = c.kind;
    mMenu.mbLoweredBox = c.lowered;
    mMenu.drawMessageBox();
    const uIdTextLines& lines = mMenu.getBoxLines();
    const uIdTextLines::Line* first = lines.find(c.first);
    ASSERT_NE(first, nullptr) << c.kind;
    EXPECT_EQ(first->y, c.firstY) << c.kind;
    EXPECT_EQ(first->layer, uIdMenu::kTextLayer - 3) << "in front of the band";
    if (c.second >= 0) {
      const uIdTextLines::Line* second = lines.find(c.second);
      ASSERT_NE(second, nullptr) << c.kind;
      EXPECT_EQ(second->y, c.secondY) << c.kind;
    }
    EXPECT_EQ(mMenu.mbBand, 1) << c.kind;
    EXPECT_EQ(mMenu.mbBandSuppressed, c.suppressed ? 1 : 0) << c.kind;
  }
  // Kind 17's answers sit at 560 and 720; the one under the cursor blinks.
  mMenu.mBoxKind = 17;
  mMenu.mBoxCursor = 1;
  mMenu.mBoxTimer = 0.0f;
  mMenu.drawMessageBox();
  EXPECT_EQ(mMenu.getBoxLines().find(694)->x, 560);
  EXPECT_EQ(mMenu.getBoxLines().find(694)->colour, 0xFFFFFFFFu);
  EXPECT_EQ(mMenu.getBoxLines().find(695)->x, 720);
  EXPECT_EQ(mMenu.getBoxLines().find(695)->colour >> 24, uIdBase::calcBlinkAlpha(0.0f));
  for (s32 kind : {0, uIdMenu::kBoxKindMax + 1, -4}) {
    mMenu.mBoxKind = kind;
    mMenu.drawMessageBox();
    EXPECT_EQ(mMenu.getBoxLines().num, 0u) << kind;
    EXPECT_EQ(mMenu.mbBand, 0) << kind;
  }
  // A screen that draws its box only while its kind is set (the results
  // screens do) keeps no band once the kind is cleared.
  mMenu.mbLoweredBox = 0;
  mMenu.mBoxKind = 25;
  mMenu.drawMessageBox();
  EXPECT_TRUE(mMenu.isBandShown());
  mMenu.mBoxKind = 0;
  EXPECT_FALSE(mMenu.isBandShown()) << "the band of a box that is gone";
}

TEST_F(MenuBase, SessionRecordNamesAreCutAndCleaned) {
  u8 record[uIdMenu::kSessionRecordBytes] = {};
  for (u32 i = 0; i < 40; ++i) record[i] = u8('a' + i % 26);
  record[3] = 0xC3;
  record[37] = 1;
  mMenu.setSessionRecord(record);
  EXPECT_EQ(std::strlen(mMenu.getSessionName()), 30u);  // 31 bytes, one dropped
  EXPECT_STREQ(std::string(mMenu.getSessionName()).substr(0, 4).c_str(), "abce");
  EXPECT_EQ(mMenu.mSessionRecord.slot(), 1);
}

TEST_F(MenuBase, ButtonGuideByInputKind) {
  mMenu.setFadeFull(0);
  struct Want {
    s32 message, x, y;
  };
  const struct {
    bool pad;
    s32 kind;
    std::vector<Want> lines;
  } guides[] = {
      {true, 16, {{2335, 128, 618}}},
      {true, 13, {{710, 1152, 618}}},
      {true, 15, {{9999, 1152, 618}}},
      {false, 8, {{2408, 513, 633}, {2409, 783, 633}, {2410, 1114, 633}}},
      {false, 0, {{2357, 1114, 633}}},
      {false, 5, {{2375, 207, 633}, {2374, 476, 633}, {2357, 1114, 633}}},
      {false, 16, {{2369, 128, 618}, {2357, 1114, 633}}},
  };
  for (const auto& c : guides) {
    mpPad->mInputKind = c.pad ? sNoxPad::kInputPad : sNoxPad::kInputKeyboardMouse;
    mMenu.mGuideMask = 0;
    mMenu.drawButtonGuide(c.kind);
    const uIdTextLines& lines = mMenu.getGuideLines();
    ASSERT_EQ(lines.num, c.lines.size()) << c.kind;
    for (u32 i = 0; i < lines.num; ++i) {
      EXPECT_EQ(lines[i].message, c.lines[i].message) << c.kind;
      EXPECT_EQ(lines[i].x, c.lines[i].x) << c.kind;
      EXPECT_EQ(lines[i].y, c.lines[i].y) << c.kind;
      EXPECT_EQ(lines[i].size, 30);
    }
  }
  // The shared label goes with the frame's first guide only; a kind drawn
  // twice on the keyboard draws nothing the second time.
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  mMenu.mGuideMask = 0;
  mMenu.drawButtonGuide(6);
  EXPECT_NE(mMenu.getGuideLines().find(2357), nullptr);
  mMenu.drawButtonGuide(13);
  EXPECT_EQ(mMenu.getGuideLines().find(2357), nullptr);
  EXPECT_NE(mMenu.getGuideLines().find(2375), nullptr);
  mMenu.drawButtonGuide(13);
  EXPECT_EQ(mMenu.getGuideLines().num, 0u);
  // The next frame's drawing draws them again.
  for (u32 frame = 0; frame < 2; ++frame) {
    mMenu.draw(nullptr);
    mMenu.drawButtonGuide(13);
    EXPECT_NE(mMenu.getGuideLines().find(2357), nullptr) << frame;
    EXPECT_NE(mMenu.getGuideLines().find(2375), nullptr) << frame;
  }
  // Nothing while fade 0 is not full, while a box is up, or past kind 18.
  mMenu.mGuideMask = 0;
  mMenu.drawButtonGuide(19);
  EXPECT_EQ(mMenu.getGuideLines().num, 0u);
  mMenu.mBoxKind = 3;
  mMenu.drawButtonGuide(0);
  EXPECT_EQ(mMenu.getGuideLines().num, 0u);
  mMenu.mBoxKind = 0;
  mMenu.resetFade(0);
  mMenu.drawButtonGuide(0);
  EXPECT_EQ(mMenu.getGuideLines().num, 0u);
}

// ---- Online steps

using Step = s32 (uIdMenu::*)();

TEST_F(MenuBase, RefusedEntriesWaitForTheAcknowledgementAndTheIdleTask) {
  const struct {
    Step step;
    bool offline, privilege;
    s32 box;
    s32 sound;
  } cases[] = {
      {&uIdMenu::stepCreateSession, true, true, 34, 69},  {&uIdMenu::stepCreateSession, false, false, 32, 69},
      {&uIdMenu::stepCreateSession4, true, true, 34, 69}, {&uIdMenu::stepOnlineCheck, false, false, 32, 78},
      {&uIdMenu::stepJoinSelected, true, false, 34, 78},  {&uIdMenu::stepJoinFirst, false, false, 32, 78},
      {&uIdMenu::stepQuickMatch, true, true, 34, 78},
  };
  for (const auto& c : cases) {
    mMenu.mRno = 0;
    mMenu.mBoxKind = 0;
    setOnline(!c.offline);
    setPrivilege(c.privilege);
    mpGame->setRuleWord(1, 0);
    EXPECT_EQ(run(c.step), 0);
    EXPECT_EQ(mMenu.mBoxKind, c.box);
    EXPECT_EQ(mMenu.getSubStep(), 10);
    EXPECT_EQ(run(c.step), 0);  // no input: the box stays
    EXPECT_EQ(run(c.step, 0x1000), 0);
    EXPECT_EQ(mpSound->mLastSystemSe, c.sound);
    mpNet->setBusy(true);
    EXPECT_EQ(run(c.step), 0);
    EXPECT_EQ(mMenu.mBoxKind, 1);
    mpNet->setBusy(false);
    EXPECT_EQ(run(c.step), -1);
    EXPECT_EQ(mMenu.mBoxKind, 0);
  }
  setOnline(true);
  setPrivilege(true);
}

TEST_F(MenuBase, CreateSession) {
  // Rule word 1 = 2: a local session succeeds at once and asks nothing.
  mpGame->setRuleWord(1, 2);
  EXPECT_EQ(run(&uIdMenu::stepCreateSession), 1);
  EXPECT_EQ(mpNet->getTask(), sNoxNetwork::kTaskIdle);
  EXPECT_EQ(mRig.mAsked.mCreateNum, 0u);

  // The create task's answer decides once the box has been up a second.
  const struct {
    u32 code;
    s32 answer, box;
  } cases[] = {{0, 1, 0}, {0x80050031u, 0, 32}, {0x80050030u, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    toIdle();
    mMenu.mRno = 0;
    mRig.mCodes[sNoxNetwork::kEvCreate] = s32(c.code);
    mpGame->setRuleWord(1, 1);
    sFps::get()->mDeltaSec = 0.25f;
    EXPECT_EQ(run(&uIdMenu::stepCreateSession), 0);
    // Box 2 stays up for a second whatever the result says.
    for (s32 frame = 0; frame < 4; ++frame) {
      mRig.frames(3);
      EXPECT_EQ(run(&uIdMenu::stepCreateSession), 0);
      EXPECT_EQ(mMenu.mBoxKind, 2);
    }
    EXPECT_EQ(mRig.mAsked.mCreateArg[0], 2);
    EXPECT_EQ(mRig.mAsked.mCreateArg[1], 1);
    EXPECT_EQ(run(&uIdMenu::stepCreateSession), c.answer);
    EXPECT_EQ(mMenu.mBoxKind, c.box);
  }
  mRig.mCodes.clear();
  toIdle();
  mpGame->setRuleWord(1, 2);
}

TEST_F(MenuBase, CreateCountsThePlacesOfTheEntryWords) {
  const s32 words[] = {1, 2, 3, 2};
  for (s32 i = 0; i < 4; ++i) mpGame->mPresence[i] = words[i];
  run(&uIdMenu::stepCreateSession4);
  mRig.frames(4);
  EXPECT_EQ(mRig.mAsked.mCreateArg[0], 4);
  EXPECT_EQ(mRig.mAsked.mCreateArg[1], 2);
  toIdle();
  mMenu.mRno = 0;
  run(&uIdMenu::stepCreateSession2);
  mRig.frames(4);
  EXPECT_EQ(mRig.mAsked.mCreateArg[0], 2);
  EXPECT_EQ(mRig.mAsked.mCreateArg[1], 1);
  toIdle();
  for (s32& kind : mpGame->mPresence) kind = 0;
}

TEST_F(MenuBase, JoinFailuresByErrorCodeAndLink) {
  // The join's own failure codes, then a session drop (a link-failure
  // word) and the host's departure (the peer-left flag) while joining.
  enum Fault { kNone, kDrop, kHostGone };
  const struct {
    u32 code;
    s32 mode;
    Fault fault;
    s32 box;
  } cases[] = {
      {0x80050037u, 0, kNone, 14}, {0x80050038u, 0, kNone, 12}, {0x80050039u, 1, kNone, 13},
      {0x80050039u, 0, kNone, 12}, {0x80050047u, 0, kNone, 8},  {0x80050001u, 0, kNone, 9},
      {0, 0, kDrop, 32},           {0, 0, kHostGone, 30},
  };
  mpGame->mPlayMode = cGameSys::kModeStory;
  mRig.mOwn = 1, mRig.mHost = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    toIdle();
    if (c.code) mRig.mCodes[sNoxNetwork::kEvJoin] = s32(c.code);
    listOneSession();
    mMenu.mRno = 0;
    mpGame->mNetworkMode = c.mode;
    mpNet->setOwnMemberState(1);
    EXPECT_EQ(run(&uIdMenu::stepJoinSelected), 0);
    EXPECT_EQ(mMenu.mBoxKind, 6);
    mRig.frames(3);
    if (c.fault == kDrop) mpNet->onSessionEvent(sNoxNetwork::kEvSessionDrop, 1, -5, 0, nullptr);
    // The host known, a second host change: the host is gone.
    if (c.fault == kHostGone) mpNet->onSessionEvent(sNoxNetwork::kEvHostChange, 0, 0, 0, nullptr);
    EXPECT_EQ(run(&uIdMenu::stepJoinSelected), 0);
    EXPECT_EQ(mMenu.mBoxKind, c.box) << std::hex << c.code;
    EXPECT_EQ(mMenu.getSubStep(), 10);
    EXPECT_EQ(mpNet->getOwnMemberState(), 0);
    mRig.mCodes.clear();
  }
  toIdle();
  mpGame->mNetworkMode = 0;
}

TEST_F(MenuBase, JoinSelectedTakesTheHostsAnswer) {
  mpGame->mPlayMode = cGameSys::kModeStory;
  mRig.mOwn = 1, mRig.mHost = 0;
  const struct {
    u8 slot;
    s32 answer, box;
  } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 0, 9}, {0xFF, 0, 9}};
  // Each case joins the listed session anew: the join task's answer, then
  // the host's.
  const auto joinAgain = [&] {
    toIdle();
    listOneSession();
    mMenu.mRno = 0;
    run(&uIdMenu::stepJoinSelected);
    mRig.frames(6);
    ASSERT_EQ(mpNet->getJoinResult(), 1);
    run(&uIdMenu::stepJoinSelected);
  };
  for (const auto& c : cases) {
    u8 record[uIdMenu::kSessionRecordBytes] = {'h', 'o', 's', 't'};
    record[35] = 5;
    record[37] = c.slot;
    mMenu.setSessionRecord(record);
    joinAgain();
    EXPECT_EQ(mMenu.mBoxKind, 7);
    EXPECT_EQ(lastType1Target(), 8);  // flags 0 with bit 3
    EXPECT_EQ(run(&uIdMenu::stepJoinSelected), 0);  // the host has not answered
    // Acceptance takes the live user's players back from their saved block.
    cPlayerInfo& players = sInfoMan::get()->getLiveGameInfo().mPlayer;
    players.block(cPlayerInfo::kCheckpoint).mHeader[0].mLife = 50;
    players.block(cPlayerInfo::kLive).mHeader[0].mLife = 7;
    mpNet->setOwnMemberState(2);
    s32 answer = run(&uIdMenu::stepJoinSelected);
    EXPECT_EQ(players.block(cPlayerInfo::kLive).mHeader[0].mLife, c.box == 0 ? 50 : 7) << int(c.slot);
    if (c.box == 0) {
      EXPECT_EQ(mpGame->getMember(2), 5);
      EXPECT_EQ(answer, 0);  // waits for the slot record's arrival
      answer = run(&uIdMenu::stepJoinSelected);
      EXPECT_EQ(answer, 0);
      const_cast<sNoxNetwork::Member*>(mpNet->getMember(1))->mFlags |= sNoxNetwork::kMemberSlotRecord;
      answer = run(&uIdMenu::stepJoinSelected);
      EXPECT_EQ(mpGame->mActiveMask, 1u << c.slot);
      EXPECT_EQ(mpGame->mSessionState, 7);
      const_cast<sNoxNetwork::Member*>(mpNet->getMember(1))->mFlags &= ~sNoxNetwork::kMemberSlotRecord;
    }
    EXPECT_EQ(answer, c.answer) << int(c.slot);
    EXPECT_EQ(mMenu.mBoxKind, c.box) << int(c.slot);
  }
  // Cancelling while the host decides ends the join with box 8, and the
  // session's end task leaves it.
  joinAgain();
  EXPECT_EQ(run(&uIdMenu::stepJoinSelected, 0x2000), 0);
  EXPECT_EQ(mMenu.mBoxKind, 8);
  EXPECT_EQ(mpSound->mLastSystemSe, 64);
  EXPECT_EQ(mpNet->getTask(), sNoxNetwork::kTaskEnd);
  toIdle();
}

TEST_F(MenuBase, JoinRequestedAndQuickMatchByMemberState) {
  const struct {
    Step step;
    s32 state;
    s32 answer, box;
  } cases[] = {
      {&uIdMenu::stepJoinRequested, 2, 1, 0},     {&uIdMenu::stepJoinRequested, 0xFE, 0, 12},
      {&uIdMenu::stepJoinRequested, 0xFF, 0, 13}, {&uIdMenu::stepJoinRequested, 7, 0, 9},
      {&uIdMenu::stepQuickMatch, 0, 0, 10},
  };
  sStorage* storage = sStorage::getBase();
  ASSERT_NE(storage, nullptr);
  u64 handle = 0x40;
  mpGame->mPlayMode = cGameSys::kModeStory;
  mRig.mOwn = 1, mRig.mHost = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    toIdle();
    if (c.step != &uIdMenu::stepQuickMatch) listOneSession();
    mMenu.mRno = 0;
    run(c.step);
    mRig.frames(8);
    ASSERT_EQ(mpNet->getJoinResult(), 1);
    run(c.step);
    EXPECT_EQ(mpNet->getOwnMemberState(), 1);
    EXPECT_EQ(run(c.step), 0);  // asking
    mpNet->setOwnMemberState(c.state);
    mOnline.mClosedHandles.clear();
    storage->mPendingHandle = ++handle;
    EXPECT_EQ(run(c.step), c.answer);
    EXPECT_EQ(mMenu.mBoxKind, c.box);
    // A refusal's box comes after the storage operation in flight is closed.
    EXPECT_EQ(mOnline.mClosedHandles, c.box ? std::vector<u64>{handle} : std::vector<u64>{});
    EXPECT_EQ(storage->mPendingHandle, c.box ? 0u : handle);
  }
  storage->mPendingHandle = 0;
  // Quick match in a network mode joins any session (no row) and, once
  // joined, waits on the member state.
  toIdle();
  mMenu.mRno = 0;
  mpGame->mNetworkMode = 1;
  const u32 joins = mRig.mAsked.mJoinNum;
  run(&uIdMenu::stepQuickMatch);
  mRig.frames(8);
  run(&uIdMenu::stepQuickMatch);
  EXPECT_EQ(mRig.mAsked.mJoinNum, joins + 1);
  EXPECT_EQ(mRig.mAsked.mJoinArg, -1);
  EXPECT_EQ(lastType1Target(), 10);  // flags 1, raised (no invitation was taken), with bit 3
  EXPECT_EQ(run(&uIdMenu::stepQuickMatch), 0);
  EXPECT_EQ(mMenu.getSubStep(), 2) << "no session record yet";
  // The host's accept holds the joined session's record.
  const u32 values[8] = {0x20500, 22, 0, 1, 0, 0, 100, 0};
  mpNet->storeResult(0, "host", values, true);
  EXPECT_EQ(run(&uIdMenu::stepQuickMatch), 0);
  EXPECT_EQ(mMenu.getSubStep(), 3);
  mpNet->setOwnMemberState(2);
  EXPECT_EQ(run(&uIdMenu::stepQuickMatch), 1);
  mpGame->mNetworkMode = 0;
  toIdle();
}

TEST_F(MenuBase, SearchJoinFirstAndTaskSix) {
  mpGame->mPlayMode = cGameSys::kModeVersus;
  mpNet->setChosenResult(4);
  run(&uIdMenu::stepOnlineCheck);
  EXPECT_EQ(mMenu.mBoxKind, 4);
  mRig.frames(6);
  EXPECT_EQ(run(&uIdMenu::stepOnlineCheck), 1);
  EXPECT_EQ(mpNet->getChosenResult(), 0);
  EXPECT_EQ(mRig.mAsked.mSearchNum, 1u);

  // A failed first join: the busy box until the task machine has left.
  const u32 values[8] = {0x20500, 22, 0, 1, 0, 0, 100, 0};
  mpNet->storeResult(0, "host", values, true);
  mRig.mpManager->mCode[sNoxNetwork::kEvJoin] = s32(0x80050038u);
  mMenu.mRno = 0;
  run(&uIdMenu::stepJoinFirst);
  mRig.frames(2);
  EXPECT_EQ(run(&uIdMenu::stepJoinFirst), 0);
  EXPECT_EQ(mMenu.mBoxKind, 1);
  mRig.walkTo(sNoxNetwork::kTaskIdle);  // the failed join closes the session
  mpNet->setBusy(true);
  EXPECT_EQ(run(&uIdMenu::stepJoinFirst), 0);
  mpNet->setBusy(false);
  EXPECT_EQ(run(&uIdMenu::stepJoinFirst), -2);
  EXPECT_EQ(mMenu.mBoxKind, 1);

  // Session task 6 is the match: its result decides (a versus host
  // waiting on its entry).
  toIdle();
  mpNet->requestCreateSession(2, 0);
  EXPECT_EQ(mRig.walkTo(sNoxNetwork::kTaskEntry).back(), sNoxNetwork::kTaskEntry);
  mRig.frames(3);
  mMenu.mRno = 0;
  EXPECT_EQ(run(&uIdMenu::stepSessionTask6), 0);
  EXPECT_EQ(mpNet->getTask(), sNoxNetwork::kTaskMatch);
  mRig.frames(3);
  EXPECT_EQ(run(&uIdMenu::stepSessionTask6), 1);
  EXPECT_EQ(mMenu.mBoxKind, 15);
  // Refused (no session manager): box 16.
  toIdle();
  mMenu.mRno = 0;
  run(&uIdMenu::stepSessionTask6);
  run(&uIdMenu::stepSessionTask6);
  EXPECT_EQ(mMenu.mBoxKind, 16);
  mpGame->mPlayMode = cGameSys::kModeStory;
}

// The list pages' join: a session that is full or gone sends the page back
// to its list (-2, after the busy box while the task settles); another
// failure is acknowledged (-1); a slot byte outside 0-3 asks nothing.
TEST_F(MenuBase, JoinListedSessionGoesBackToTheListWhenTheSessionIsGone) {
  mpGame->mPlayMode = cGameSys::kModeStory;
  mRig.mOwn = 1, mRig.mHost = 0;
  const struct {
    u32 code;
    s32 answer;
  } cases[] = {{0x80050038u, -2}, {0x80050037u, -2}, {0x80050001u, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    toIdle();
    mRig.mCodes[sNoxNetwork::kEvJoin] = s32(c.code);
    listOneSession();
    mMenu.mRno = 0;
    EXPECT_EQ(run(&uIdMenu::stepJoinListedSession), 0);
    EXPECT_EQ(mMenu.mBoxKind, 6);
    mRig.frames(3);
    s32 answer = 0;
    for (s32 frame = 0; frame < 200 && answer == 0; ++frame) {
      mRig.frames(1);
      answer = run(&uIdMenu::stepJoinListedSession, c.answer == -1 && mMenu.getSubStep() == 10 ? 0x1000 : 0);
      if (answer == 0 && mMenu.getSubStep() == 4) {
        EXPECT_EQ(mMenu.mBoxKind, 1);
      }
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(mMenu.mBoxKind, 0);
    mRig.mCodes.clear();
  }
  toIdle();
  const u32 joins = mRig.mAsked.mJoinNum;
  u8 record[uIdMenu::kSessionRecordBytes] = {'h'};
  record[37] = 4;
  mMenu.setSessionRecord(record);
  mMenu.mRno = 0;
  EXPECT_EQ(run(&uIdMenu::stepJoinListedSession), 0);
  EXPECT_EQ(mMenu.mBoxKind, 32);
  EXPECT_EQ(mMenu.getSubStep(), 10);
  mRig.frames(3);
  EXPECT_EQ(mRig.mAsked.mJoinNum, joins);
  record[37] = 0;
  mMenu.setSessionRecord(record);
}

// Search and join: nothing found answers -2 without a join; a found session
// is joined as the first result.
TEST_F(MenuBase, SearchAndJoinFindsNothingOrJoinsTheFirst) {
  mpGame->mPlayMode = cGameSys::kModeStory;
  mRig.mOwn = 1, mRig.mHost = 0;
  mMenu.mRno = 0;
  s32 answer = 0;
  for (s32 frame = 0; frame < 50 && answer == 0; ++frame) {
    mRig.frames(1);
    answer = run(&uIdMenu::stepSearchAndJoin);
  }
  EXPECT_EQ(answer, -2);
  EXPECT_EQ(mRig.mAsked.mJoinNum, 0u);

  toIdle();
  mMenu.mRno = 0;
  EXPECT_EQ(run(&uIdMenu::stepSearchAndJoin), 0);
  for (s32 frame = 0; frame < 40 && mpNet->getSearchResult() == 0; ++frame) mRig.frames(1);
  const u32 values[8] = {0x20500, 22, 0, 1, 0, 0, 100, 0};
  mpNet->storeResult(0, "host", values, true);
  answer = 0;
  for (s32 frame = 0; frame < 50 && answer == 0; ++frame) {
    answer = run(&uIdMenu::stepSearchAndJoin);
    mRig.frames(1);
  }
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(mRig.mAsked.mJoinNum, 1u);
  EXPECT_EQ(mRig.mAsked.mJoinArg, 0);
  EXPECT_EQ(mMenu.mRno >> 16, 0u) << "the search phase ends with the join";
  toIdle();
}

}  // namespace

namespace {

// The position and scale properties key an animated sprite at its frame, so
// its animation keeps a value a screen sets; a sprite without a track only
// takes the value.
TEST(MenuSprites, PropertySettersKeyAnimatedSprites) {
  cSprite animated;
  animated.mAnimPos.setKey(ZeVector3(0, 0, 0), 0, cAnimBase::kModeLinear);
  animated.mAnimPos.setKey(ZeVector3(10, 0, 0), 20, cAnimBase::kModeLinear);
  animated.mFrame = 12.7f;
  animated.setPosKey(ZeVector3(5, 6, 7));
  EXPECT_EQ(animated.mAnimPos.getKeyNum(), 3u);
  const ZeVector3 at12 = animated.mAnimPos.evaluate(12.0f);
  EXPECT_FLOAT_EQ(at12.y, 6.0f);
  animated.setScaleKey(ZeVector3(2, 2, 2));  // every sprite starts with a scale key
  EXPECT_FLOAT_EQ(animated.mAnimScale.evaluate(12.0f).x, 2.0f);

  cSprite still;
  still.setPosKey(ZeVector3(1, 2, 3));
  EXPECT_EQ(still.mAnimPos.getKeyNum(), 0u);
  EXPECT_FLOAT_EQ(still.mPos.z, 3.0f);
}

}  // namespace
