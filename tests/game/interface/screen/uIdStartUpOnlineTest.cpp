// The online pages over a whole main system: the online menu's entries and
// its offline value, the search settings' rows written at once, the session
// lists over scripted sessions (the bounded result records, the join and
// the ways out with their key pairs and results) and the quick join.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/OnlineMenuTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr u32 kOnlineDecideBit = 0x1000, kOnlineCancelBit = 0x2000;
constexpr u32 kOnlineClearedFlag = 0x200000;
using OnlinePair = std::pair<s32, s32>;

class OnlinePages : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kOnlineDecideBit, kOnlineCancelBit);
    mTop = makeScene();
    mpNet = sNoxNetwork::get();
  }
  void TearDown() override {
    mRig.stop();
    if (mpNet) mpNet->clearSessionState();
    online::set(nullptr);
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  // Signed in with the multiplayer privilege, the library up on a
  // simulated network.
  void goOnline() {
    ASSERT_TRUE(onlinemenutest::goOnline(mOnline, mRig, *mpNet, mClock));
    mbOnline = true;
    ASSERT_TRUE(sNetworkLibraryXbox::isGoldMember());
  }
  void remakeTop() {
    killScene();
    mTop = makeScene();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }

  template <class Page>
  std::unique_ptr<Page> open() {
    auto page = std::make_unique<Page>();
    page->mOwner = mTop;
    page->init();
    return page;
  }
  // One frame: the pad words, the page, the systems it leans on, and the
  // network rig when it is up.
  void step(uIdMenu& page, u32 trg = 0, u32 rep = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep;
    sNoxSound::get()->mLastSystemSe = -1;
    page.move();
    sTransition::get()->move();
    sUnit::get()->move();
    if (mbOnline) mRig.frames(1);
  }
  void runTo(uIdMenu& page, u8 routine, s32 n = 100) {
    for (s32 i = 0; i < n && page.getRoutine() != routine && !page.mDone; ++i) step(page);
    ASSERT_EQ(page.getRoutine(), routine);
  }
  s32 runToDone(uIdMenu& page, s32 n = 300) {
    s32 frames = 0;
    for (; !page.mDone && frames < n; ++frames) step(page);
    return frames;
  }
  bool sent(OnlinePair pair) const { return onlinemenutest::sentPair(*mTop, pair); }
  // Listed result rows as a search leaves them.
  void listResults(const std::vector<std::pair<std::string, std::array<u32, 8>>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      u32 values[8];
      std::copy(rows[i].second.begin(), rows[i].second.end(), values);
      mpNet->storeResult(s32(i), rows[i].first.c_str(), values, true);
    }
  }

  sNoxPad* mpPad = nullptr;
  uIdTopMenu00* mTop = nullptr;
  sNoxNetwork* mpNet = nullptr;
  online::ScriptedOnline mOnline;
  sessiontest::ScriptedSessions mRig;
  bool mbOnline = false;
};

TEST_F(OnlinePages, OnlineMenuOfflineHasOneValueAndEntryZeroTakesNoDecide) {
  mpNet->shutdownLibrary();
  game().mJoinWord = 7;  // out of range: the list entry
  game().setRuleWord(0, 0);
  auto page = open<uIdStartUp06>();
  EXPECT_EQ(page->mCursor, 2);
  runTo(*page, uIdMenu::kRoutineInput);
  EXPECT_EQ(page->mValue, 1);
  EXPECT_EQ(page->mValueCount, 1);
  step(*page, uIdBase::kUp);
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 0);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mValue, 1) << "one value: nothing to step";
  step(*page, kOnlineDecideBit);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
  EXPECT_EQ(page->mDecided, 0);
}

TEST_F(OnlinePages, OnlineMenuEntriesWriteTheRulesAndLeadOn) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  const struct {
    s32 entry;
    s32 value;
    OnlinePair pair;
  } cases[] = {{1, 0, {6, 7}}, {2, 1, {6, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    remakeTop();
    game().mJoinWord = c.entry - 1;
    game().setRuleWord(0, 0);
    for (s32 w = 0; w < 5; ++w) game().setParamWord(w, 3);
    auto page = open<uIdStartUp06>();
    runTo(*page, uIdMenu::kRoutineInput);
    EXPECT_EQ(page->mValueCount, 2);
    EXPECT_EQ(page->mCursor, c.entry);
    // The value on entry 0: right turns 0 into 1, a second right does nothing.
    page->mCursor = 0;
    step(*page, uIdBase::kRight);
    EXPECT_EQ(lastSe(), 67);
    step(*page, uIdBase::kRight);
    EXPECT_EQ(lastSe(), -1);
    if (c.value == 0) step(*page, uIdBase::kLeft);
    page->mCursor = c.entry;
    step(*page, kOnlineDecideBit);
    EXPECT_EQ(lastSe(), 76);
    EXPECT_EQ(game().getRuleWord(0), c.value);
    EXPECT_EQ(game().mJoinWord, c.entry - 1);
    for (s32 w = 0; w < 5; ++w) EXPECT_EQ(game().getParamWord(w), 0) << w;
    runToDone(*page);
    EXPECT_EQ(page->getResult(), 1);
    EXPECT_TRUE(sent(c.pair));
  }
}

TEST_F(OnlinePages, OnlineMenuCancelGoesBackToTheMainMenu) {
  mpNet->shutdownLibrary();
  auto page = open<uIdStartUp06>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, kOnlineCancelBit);
  EXPECT_EQ(lastSe(), 78);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_TRUE(sent({6, 1}));
}

TEST_F(OnlinePages, SearchSettingsWriteEachChangeAtOnce) {
  mpNet->shutdownLibrary();
  game().setRuleWord(0, 1);
  game().setParamWord(0, 9);  // beyond the difficulty count + 1 values
  game().setParamWord(2, 1);
  auto page = open<uIdStartUp07>();
  EXPECT_EQ(page->mCursor, uIdStartUp07::kConfirm);
  EXPECT_EQ(page->mRows[0].count, page->mEntryCount + 1);
  EXPECT_EQ(page->mRows[0].value, page->mEntryCount);
  EXPECT_EQ(page->mRows[1].count, 17);
  EXPECT_EQ(page->mRows[2].value, 0) << "rule word 0 set: row 2 fixed";
  EXPECT_EQ(page->mRows[2].count, 1);
  runTo(*page, uIdMenu::kRoutineInput);
  // Row 4 is skipped before the game is cleared.
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 3);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, uIdStartUp07::kConfirm);
  page->mCursor = 1;
  step(*page, 0, uIdBase::kRight);
  EXPECT_EQ(lastSe(), 60);
  EXPECT_EQ(game().getParamWord(1), 1);
  page->mCursor = 2;
  step(*page, 0, uIdBase::kRight);
  EXPECT_EQ(game().getParamWord(2), 1) << "a fixed row does not move";
  // Decide on a row goes to the confirm entry; there it leads to page 9.
  step(*page, kOnlineDecideBit);
  EXPECT_EQ(page->mCursor, uIdStartUp07::kConfirm);
  EXPECT_EQ(lastSe(), 66);
  step(*page, kOnlineDecideBit);
  EXPECT_EQ(lastSe(), 76);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_TRUE(sent({8, 9}));
}

TEST_F(OnlinePages, SearchSettingsReachRowFourOnceClearedAndCancelToPageSix) {
  mpNet->shutdownLibrary();
  mMain.mSystemFlag = kOnlineClearedFlag;
  auto page = open<uIdStartUp07>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mCursor, 4);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(game().getParamWord(4), 1);
  step(*page, kOnlineCancelBit);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_TRUE(sent({8, 6}));
  mMain.mSystemFlag = 0;
}

// Offline the search is refused: box 34, acknowledged, and the page leaves
// failed (-2 for the controller) with the pair (6, 1).
TEST_F(OnlinePages, ListOfflineFailsBackToTheMainMenu) {
  mpNet->shutdownLibrary();
  auto page = open<uIdStartUp09>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page);
  EXPECT_EQ(page->mBoxKind, 34);
  EXPECT_EQ(page->mResultCount, -1);
  step(*page, kOnlineDecideBit);
  runToDone(*page);
  EXPECT_EQ(page->getResult(true), -2);
  EXPECT_TRUE(sent({6, 1}));
}

// The records the rows show are bounded as they are copied.
TEST_F(OnlinePages, ResultRecordsAreCopiedBounded) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  const std::string longName(40, 'n');
  listResults({{longName, {0, 0, 40, 9, 1, 1, 100, 7}}, {"bo", {0, 49, 3, 2, 0, 0, 114, 1}},
               {"cy", {0, 12, 15, 3, 0, 0, 105, 0}}});
  const struct {
    s32 n;
    size_t textLength;
    s32 country, chapter, difficulty, friendsOnly, slot;
  } cases[] = {{0, 31, 48, 0, 1, 1, 7}, {1, 2, 48, 3, 2, 0, 1}, {2, 2, 12, 15, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    uIdStartUp08::ResultRecord r;
    uIdStartUp08::copyResult(c.n, &r);
    EXPECT_EQ(std::strlen(r.text), c.textLength);
    EXPECT_EQ(r.country, c.country);
    EXPECT_EQ(r.chapter, c.chapter);
    EXPECT_EQ(r.difficulty, c.difficulty);
    EXPECT_EQ(r.friendsOnly, c.friendsOnly);
    EXPECT_EQ(r.slot, c.slot);
  }
  uIdStartUp08::ResultRecord none;
  uIdStartUp08::copyResult(5, &none);
  EXPECT_EQ(none.text[0], '\0');
  EXPECT_EQ(none.country, 48);
}

// Page 9 searches, lists, and decides on a row: the row's result is the
// chosen one and is joined.
TEST_F(OnlinePages, RowListJoinsTheChosenRow) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  game().mPlayMode = cGameSys::kModeStory;
  auto page = open<uIdStartUp09>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page);
  EXPECT_EQ(page->mBoxKind, 4);
  // The search's rows arrive with its answer.
  for (s32 i = 0; i < 20 && mpNet->getSearchResult() == 0; ++i) mRig.frames(1);
  listResults({{"ann", {0, 22, 1, 1, 0, 0, 100, 0}}, {"bob", {0, 23, 2, 2, 0, 0, 100, 0}}});
  runTo(*page, uIdStartUp08::kRoutineList);
  EXPECT_EQ(page->mResultCount, 2);
  EXPECT_EQ(page->mbListHidden, 0);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_EQ(lastSe(), 66);
  step(*page, kOnlineDecideBit);
  EXPECT_EQ(lastSe(), 70);
  runTo(*page, uIdStartUp08::kRoutineJoin);
  EXPECT_EQ(mpNet->getChosenResult(), 1);
  EXPECT_STREQ(page->getSessionName(), "bob");
  step(*page);
  for (s32 i = 0; i < 10; ++i) step(*page);
  EXPECT_EQ(mRig.mAsked.mJoinNum, 1u);
  EXPECT_EQ(mRig.mAsked.mJoinArg, 1);
}

// Page 7 pages through its results with wrap-around; refresh searches
// again; cancel closes the search and goes back to page 6.
TEST_F(OnlinePages, SingleListPagesWithWrapRefreshesAndCancels) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  game().mPlayMode = cGameSys::kModeStory;
  auto page = open<uIdStartUp08>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page);
  for (s32 i = 0; i < 20 && mpNet->getSearchResult() == 0; ++i) mRig.frames(1);
  listResults({{"ann", {0, 22, 1, 1, 0, 0, 100, 0}}, {"bob", {0, 23, 2, 2, 0, 0, 100, 0}},
               {"cy", {0, 24, 2, 2, 0, 0, 100, 0}}});
  runTo(*page, uIdStartUp08::kRoutineList);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mSelected, 2);
  EXPECT_EQ(mpNet->getChosenResult(), 2);
  EXPECT_EQ(lastSe(), 67);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mSelected, 0);
  step(*page, 0x8000);
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(page->mResultCount, -1);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
  const u32 searches = mRig.mAsked.mSearchNum;
  step(*page);
  for (s32 i = 0; i < 5; ++i) step(*page);
  EXPECT_EQ(mRig.mAsked.mSearchNum, searches + 1);
  runTo(*page, uIdStartUp08::kRoutineList);
  step(*page, kOnlineCancelBit);
  EXPECT_EQ(lastSe(), 78);
  runToDone(*page);
  EXPECT_EQ(page->getResult(true), -1);
  EXPECT_TRUE(sent({7, 6}));
  EXPECT_EQ(mpNet->getTask(), sNoxNetwork::kTaskIdle);
}

// A lost connection while the list is up: box 32, then the failure path.
// The box says why: a lobby that stopped or refused the sign-in is told as
// such, any other lost link as online play not available.
TEST_F(OnlinePages, LostConnectionShowsBoxThirtyTwoAndFails) {
  const struct {
    online::Online::LobbyState lobby;
    s32 box;
  } cases[] = {
      {online::Online::kLobbyNone, 32},
      {online::Online::kLobbyUnreachable, uIdMenu::kBoxLobbyLost},
      {online::Online::kLobbyRefused, uIdMenu::kBoxLobbyRefused},
  };
  ASSERT_NO_FATAL_FAILURE(goOnline());
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.lobby));
    mOnline.mLobbyState = online::Online::kLobbyNone;
    auto page = open<uIdStartUp09>();
    runTo(*page, uIdStartUp08::kRoutineList, 200);
    mOnline.mLobbyState = c.lobby;
    mpNet->onSessionEvent(sNoxNetwork::kEvSessionDrop, 1, -5, 0, nullptr);
    step(*page);
    EXPECT_EQ(page->mBoxKind, c.box);
    EXPECT_EQ(page->mbListHidden, 1);
    step(*page, kOnlineDecideBit);
    EXPECT_EQ(lastSe(), 78);
    runToDone(*page);
    EXPECT_EQ(page->getResult(true), -2);
  }
}

// The quick join offline: the refusal acknowledged, the accept byte clear,
// then the short fade and done.
TEST_F(OnlinePages, QuickJoinRefusedLeavesTheAcceptByteClear) {
  mpNet->shutdownLibrary();
  auto page = open<uIdStartUp0a>();
  step(*page);
  EXPECT_EQ(page->mBoxKind, 34);
  step(*page, kOnlineDecideBit);
  runToDone(*page);
  EXPECT_EQ(page->mAccept, 0);
  EXPECT_EQ(page->mDecided, 0);
}

TEST_F(OnlinePages, ThePagesAndTheScoreAttackListAreBuilt) {
  for (const ZeDTI* record : std::initializer_list<const ZeDTI*>{&uIdStartUp06::DTI, &uIdStartUp07::DTI, &uIdStartUp08::DTI, &uIdStartUp09::DTI,
                              &uIdStartUp0a::DTI, &uIdStartUp28::DTI})
    EXPECT_TRUE(uIdScreens::isBuilt(*record)) << record->getName();
  EXPECT_TRUE(uIdStartUp28::DTI.isKindOf(&uIdStartUp08::DTI));
}

}  // namespace
