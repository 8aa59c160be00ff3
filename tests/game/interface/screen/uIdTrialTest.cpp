// The trade-show and demo-edition screens over a whole main system: the demo
// stage choice with its cursor animation, its start values and its show-mode
// countdown; the language and pad-type page that times out page by page and
// speaks the new language on its second page; the advertisement that runs
// its time whatever is pressed; the co-op role choice, the online lobby over
// scripted sessions and the split-screen join.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/OnlineMenuTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr u32 kDecideBit = 0x1000, kCancelBit = 0x2000;
constexpr f32 kFrameSeconds = 1.0f / 30.0f;

class TrialScreens : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kDecideBit, kCancelBit);
    mTop = makeScene();
    sFps::get()->mDeltaSec = kFrameSeconds;
    // The live user starts in language 0 with the first control type.
    sInfoMan::get()->setLanguage(0);
    sInfoMan::get()->setCtrlType(0);
  }
  void TearDown() override {
    cNoxMainState::get()->mSystemFlag &= ~(trial::kDemoEditionFlag | trial::kShowModeFlag);
    trial::showSetup() = trial::ShowSetup{};
    game().mPlayMenuNo = 0;
    game().setRuleWord(1, 0);
    mpPad->mActivePad = 0;
    sInfoMan::get()->setLanguage(0);
    sInfoMan::get()->setCtrlType(0);
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& gameInfo() { return sInfoMan::get()->getLiveGameInfo(); }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }
  void setShowMode(bool on) {
    u32& flag = cNoxMainState::get()->mSystemFlag;
    flag = on ? flag | trial::kShowModeFlag : flag & ~trial::kShowModeFlag;
  }

  template <class Page>
  std::unique_ptr<Page> open() {
    auto page = std::make_unique<Page>();
    page->mOwner = mTop;
    page->init();
    return page;
  }
  void step(uIdMenu& page, u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = kFrameSeconds;
    sFps::get()->mDeltaFrame = 1.0f;
    page.move();
    page.draw(nullptr);
    sTransition::get()->move();
    sUnit::get()->move();
  }
  // Frames until the routine is reached; the number of frames taken.
  s32 runTo(uIdMenu& page, u8 routine, s32 n = 1000) {
    s32 frames = 0;
    for (; frames < n && page.getRoutine() != routine && !page.mDone; ++frames) step(page);
    EXPECT_EQ(page.getRoutine(), routine);
    return frames;
  }
  s32 runToDone(uIdMenu& page, s32 n = 1500) {
    s32 frames = 0;
    for (; !page.mDone && frames < n; ++frames) step(page);
    EXPECT_TRUE(page.mDone);
    return frames;
  }
  static const cSprite* node(const uIdBase& page, const char* name) { return page.findNode(name); }
  static bool shows(const uIdBase& page, const char* name) {
    const cSprite* s = page.findNode(name);
    return s && s->mIsDisp;
  }
  static u8 alphaOf(const uIdBase& page, const char* name) {
    const cSprite* s = page.findNode(name);
    return s && s->mIsDisp ? u8(s->mColor >> 24) : 0;
  }

  sNoxPad* mpPad = nullptr;
  uIdTopMenu00* mTop = nullptr;
};

// The stage choice starts on the stored demo choice; a direction starts the
// 0.1 s cursor animation, through which no input is read; decide writes the
// chosen row's start values: chapter, stage from its start, progress and
// both players' loadouts. Offline it fades the whole picture and is done.
TEST_F(TrialScreens, StageChoiceMovesAfterItsAnimationAndWritesTheChosenRowsStart) {
  gameInfo().mProgress.mChapter = 7;  // out of range: the last row
  auto page = open<uIdTrial00>();
  EXPECT_EQ(page->mChoice, 1);
  EXPECT_EQ(page->mbInput, 0);
  runTo(*page, uIdMenu::kRoutineInput);
  EXPECT_EQ(page->mbInput, 1) << "input opens when the fade is full";
  EXPECT_TRUE(shows(*page, "e3_011")) << "the arrow of choice 1";
  EXPECT_EQ(alphaOf(*page, "e3_008"), 255) << "row 1's highlight";
  EXPECT_FALSE(shows(*page, "e3_007"));
  step(*page, uIdBase::kRight);
  EXPECT_EQ(lastSe(), -1) << "nothing right of row 1";
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(lastSe(), 66);
  EXPECT_EQ(page->mChoice, 0);
  EXPECT_FLOAT_EQ(page->mCursorAnim, uIdTrial00::kCursorSeconds);
  EXPECT_FALSE(shows(*page, "e3_012")) << "no arrow while the cursor moves";
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mChoice, 0) << "the animation takes no input";
  step(*page, kDecideBit);
  EXPECT_NE(lastSe(), 70) << "nor a decide";
  for (s32 i = 0; i < 3 && page->mCursorAnim > 0.0f; ++i) step(*page);
  EXPECT_EQ(page->mCursorAnim, 0.0f);
  EXPECT_EQ(alphaOf(*page, "e3_007"), 255);
  EXPECT_TRUE(shows(*page, "e3_012"));
  step(*page, kDecideBit);
  EXPECT_EQ(lastSe(), 70);
  EXPECT_EQ(page->mbInput, 0);
  const cGameInfo::Progress& p = gameInfo().mProgress;
  EXPECT_EQ(p.mChapter, 0);
  EXPECT_EQ(p.mStage, 114);
  EXPECT_EQ(p.mVariant, 0);
  EXPECT_EQ(p.mProgress, 1300);
  runTo(*page, uIdTrial00::kRoutineDemoWait);
  EXPECT_GT(sTransition::get()->getRemaining(), 0) << "the whole picture fades out";
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
}

// Cancel outside the show mode: the demo menu's choice picks the sound and
// the camera pair; an online demo leaves by the screen's own fade for the
// lobby.
TEST_F(TrialScreens, StageChoiceCancelsOutsideTheShowModeAndAnOnlineDemoSkipsTheStart) {
  const struct {
    s32 demoMenu;
    s32 se;
  } cases[] = {{0, 78}, {1, 64}, {2, 78}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.demoMenu);
    game().mPlayMenuNo = c.demoMenu;
    auto page = open<uIdTrial00>();
    runTo(*page, uIdMenu::kRoutineInput);
    step(*page, kCancelBit);
    EXPECT_EQ(lastSe(), c.se);
    EXPECT_EQ(page->mCancelled, 1);
    runToDone(*page);
    EXPECT_EQ(page->getResult(), -1);
  }
  game().mPlayMenuNo = 1;
  auto page = open<uIdTrial00>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, uIdBase::kRight);
  for (s32 i = 0; i < 4; ++i) step(*page);
  step(*page, kDecideBit);
  EXPECT_EQ(gameInfo().mProgress.mStage, 105);
  EXPECT_EQ(gameInfo().mProgress.mProgress, 2400);
  runTo(*page, uIdMenu::kRoutineFadeFull);
  runToDone(*page);
  EXPECT_EQ(sTransition::get()->getRemaining(), 0) << "no start fade for the lobby";
  EXPECT_EQ(page->getResult(), 1);
}

// In the show mode nothing is cancelled and the stored choice is taken when
// the 15.9 s countdown runs out; the countdown's seconds are drawn.
TEST_F(TrialScreens, StageChoiceInTheShowModeDecidesByItselfAfterItsCountdown) {
  setShowMode(true);
  gameInfo().mProgress.mChapter = 1;
  auto page = open<uIdTrial00>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, kCancelBit);
  EXPECT_EQ(page->mCancelled, 0);
  EXPECT_EQ(trial::countdownSeconds(page->mShowCountdown), 15);
  s32 frames = 1;
  while (page->getRoutine() == uIdMenu::kRoutineInput && frames < 1000) {
    step(*page);
    ++frames;
  }
  EXPECT_EQ(lastSe(), 70);
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial00::kShowSeconds, 2 * kFrameSeconds);
  EXPECT_EQ(gameInfo().mProgress.mStage, 105);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_EQ(trial::countdownSeconds(-0.5f), 0);
}

// The language page times out after 10.9 s, the pad page 15.9 s after it;
// the language is applied between them, so the second page takes the new
// language's pad pictures; pad choice 1 gives control type 3.
TEST_F(TrialScreens, LanguageAndPadPageTimeOutPageByPageAndApplyTheirChoices) {
  setShowMode(true);
  auto page = open<uIdTrial02>();
  EXPECT_EQ(page->mLanguageChoice, 0);
  EXPECT_EQ(page->mPadChoice, 0);
  runTo(*page, uIdMenu::kRoutineInput);
  EXPECT_TRUE(shows(*page, "sel_01"));
  step(*page, uIdBase::kRight);
  EXPECT_EQ(lastSe(), 66);
  EXPECT_EQ(page->mLanguageChoice, 1);
  s32 frames = 1;
  while (page->getRoutine() == uIdMenu::kRoutineInput && frames < 1000) {
    step(*page);
    ++frames;
  }
  EXPECT_EQ(lastSe(), 70);
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial02::kLanguageSeconds, 2 * kFrameSeconds);
  EXPECT_EQ(sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage, 0) << "not before the page has faded out";
  runTo(*page, uIdTrial02::kRoutinePadInput);
  EXPECT_EQ(sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage, 1);
  EXPECT_EQ(page->mPage, uIdTrial02::kPagePad);
  const cSprite* left = node(*page, "l");
  const cSprite* source = node(*page, "ea_360");
  ASSERT_TRUE(left && source);
  EXPECT_EQ(left->mImageRect.top, source->mImageRect.top) << "the English pad picture";
  EXPECT_TRUE(shows(*page, "sel_04"));
  EXPECT_TRUE(shows(*page, "cursor_r"));
  step(*page, uIdBase::kRight);
  EXPECT_EQ(page->mPadChoice, 1);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mPadChoice, 1) << "the cursor animation takes no input";
  frames = 2;
  while (page->getRoutine() == uIdTrial02::kRoutinePadInput && frames < 1000) {
    step(*page);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial02::kPadSeconds, 2 * kFrameSeconds);
  EXPECT_EQ(sInfoMan::get()->getSettingWord(sInfoMan::kCtrlType), uIdTrial02::kPadControlType);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_EQ(sTransition::get()->getRemaining(), 0) << "the stage choice follows for \"Stage Select\"";
}

// A booth of one stage starts the demo from the pad page: the picture fades.
TEST_F(TrialScreens, LanguageAndPadPageOfAOneStageBoothStartsTheDemo) {
  setShowMode(true);
  trial::showSetup().mGameType = 2;
  auto page = open<uIdTrial02>();
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, kDecideBit);
  runTo(*page, uIdTrial02::kRoutinePadInput);
  step(*page, kDecideBit);
  EXPECT_EQ(sInfoMan::get()->getSettingWord(sInfoMan::kCtrlType), 0);
  runTo(*page, uIdTrial02::kRoutineDemoWait);
  EXPECT_GT(sTransition::get()->getRemaining(), 0);
  runToDone(*page);
}

// The advertisement shows for 20 s and a 1 s fade whatever is pressed; its
// pictures take the region's and the language's suffixes.
TEST_F(TrialScreens, AdvertisementRunsItsTimeWhateverIsPressed) {
  const struct {
    s32 language;
    const char* first;
    const char* panel;
  } cases[] = {{0, "ad_e_01", "ad_02"}, {6, "ad_e_01", "ad_ru_03"}, {12, "ad_e_01", "ad_04"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage = c.language;
    auto page = open<uIdTrial05>();
    step(*page, kCancelBit);
    EXPECT_TRUE(shows(*page, c.first));
    EXPECT_TRUE(shows(*page, c.panel));
    EXPECT_FALSE(shows(*page, "ad_01"));
  }
  EXPECT_STREQ(uIdTrial05::regionSuffix(0), "");
  EXPECT_STREQ(uIdTrial05::languageSuffix(7), "_po");
  sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage = 0;
  auto page = open<uIdTrial05>();
  s32 frames = 0;
  while (page->getRoutine() != uIdTrial05::kRoutineFade && frames < 1000) {
    step(*page, frames % 2 ? kDecideBit : kCancelBit);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial05::kShowSeconds, 2 * kFrameSeconds);
  step(*page);
  EXPECT_GT(sTransition::get()->getRemaining(), 0) << "then the picture fades";
  EXPECT_FALSE(page->mDone);
  runToDone(*page);
}

// The role choice: decide on the rule entry changes nothing; left and right
// set the rule there; host or guest writes the role and the rule and ends
// the screen; cancel leaves by the demo menu's pair.
TEST_F(TrialScreens, RoleChoiceTakesOnlyHostOrGuestWithTheRule) {
  trial::showSetup().mRole = 0;
  game().setRuleWord(1, 5);  // out of range: value 1
  auto page = open<uIdTrial01>();
  EXPECT_EQ(page->mCursor, 0);
  EXPECT_EQ(page->mRuleValue, 1);
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, kDecideBit);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
  EXPECT_EQ(lastSe(), -1);
  EXPECT_TRUE(shows(*page, "left_02"));
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(lastSe(), 67);
  EXPECT_EQ(page->mRuleValue, 0);
  EXPECT_TRUE(shows(*page, "right_02"));
  step(*page, uIdBase::kDown);
  step(*page, uIdBase::kDown);
  EXPECT_EQ(lastSe(), 66);
  EXPECT_EQ(page->mCursor, 2);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mRuleValue, 0) << "the rule moves only on its entry";
  step(*page, kDecideBit);
  EXPECT_EQ(lastSe(), 76);
  EXPECT_EQ(trial::showSetup().mRole, 2);
  EXPECT_EQ(game().getRuleWord(1), 0);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);

  auto back = open<uIdTrial01>();
  EXPECT_EQ(back->mCursor, 2) << "starts on the stored role";
  runTo(*back, uIdMenu::kRoutineInput);
  step(*back, kCancelBit);
  EXPECT_EQ(lastSe(), 78);
  runToDone(*back);
  EXPECT_EQ(back->getResult(), -1);
}

// The split join takes start on the other pad only; after a second the
// picture fades and the demo starts. Cancel leaves without a pad.
TEST_F(TrialScreens, SplitJoinTakesStartOnlyFromTheOtherPad) {
  game().mSecondPadUser = -1;
  auto page = open<uIdTrial04>();
  runTo(*page, uIdMenu::kRoutineInput);
  EXPECT_TRUE(shows(*page, "black"));
  EXPECT_TRUE(shows(*page, "title"));
  mpPad->mActivePad = 0;
  sNoxStorage::get()->mSecondPad = -1;
  step(*page, uIdTrial04::kStartBit);
  EXPECT_EQ(page->mJoined, 0) << "start on the active pad";
  for (u32& w : mpPad->mTrg) w = 0;
  mpPad->mTrg[1] = uIdTrial04::kStartBit;
  page->move();
  EXPECT_EQ(page->mJoined, 1);
  EXPECT_EQ(game().mSecondPadUser, 1);
  EXPECT_EQ(sNoxStorage::get()->mSecondPad, 1);
  const s32 frames = runTo(*page, uIdTrial04::kRoutineDemoFade);
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial04::kJoinSeconds, 2 * kFrameSeconds);
  EXPECT_FALSE(shows(*page, "black"));
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);

  auto cancelled = open<uIdTrial04>();
  runTo(*cancelled, uIdMenu::kRoutineInput);
  step(*cancelled, kCancelBit);
  EXPECT_EQ(lastSe(), 78);
  runToDone(*cancelled);
  EXPECT_EQ(cancelled->getResult(), -1);
  EXPECT_EQ(sTransition::get()->getRemaining(), 0);
}

// ---- The online lobby

using LobbyPair = std::pair<s32, s32>;
using LobbyRow = std::pair<std::string, std::array<u32, 8>>;

class TrialLobby : public TrialScreens {
protected:
  void SetUp() override {
    TrialScreens::SetUp();
    mpNet = sNoxNetwork::get();
    ASSERT_NE(mpNet, nullptr);
    ASSERT_NE(sNoxStorage::get(), nullptr);
  }
  void TearDown() override {
    mRig.stop();
    if (mpNet) mpNet->clearSessionState();
    online::set(nullptr);
    cNoxMainState::get()->clearStatusFlag(sNoxNetwork::kStatusSessionFailed);
    sNoxStorage::get()->mbInvitationTaken = 0;
    TrialScreens::TearDown();
  }
  // Signed in with the multiplayer privilege, the library up on a
  // simulated network.
  void goOnline() {
    ASSERT_TRUE(onlinemenutest::goOnline(mOnline, mRig, *mpNet, mClock));
    mbOnline = true;
  }
  std::unique_ptr<uIdTrial03> openLobby(s32 role, s32 rule) {
    trial::showSetup().mRole = role;
    game().setRuleWord(1, rule);
    return open<uIdTrial03>();
  }
  // A frame of the lobby, then one of the network; every finished search
  // lists `mRows` (a search's rows arrive with its answer).
  void lobbyStep(uIdTrial03& page, u32 trg = 0) {
    step(page, trg);
    if (!mbOnline) return;
    mRig.frames(1);
    if (mpNet->getSearchResult() != 1 || mpNet->getListedCount() != 0) return;
    for (size_t i = 0; i < mRows.size(); ++i) {
      u32 values[8];
      std::copy(mRows[i].second.begin(), mRows[i].second.end(), values);
      mpNet->storeResult(s32(i), mRows[i].first.c_str(), values, true);
    }
  }
  s32 lobbyTo(uIdTrial03& page, u8 routine, s32 n = 400) {
    s32 frames = 0;
    for (; frames < n && page.getRoutine() != routine && !page.mDone; ++frames) lobbyStep(page);
    EXPECT_EQ(page.getRoutine(), routine);
    return frames;
  }
  void lobbyToDone(uIdTrial03& page) {
    for (s32 i = 0; i < 400 && !page.mDone; ++i) lobbyStep(page);
    EXPECT_TRUE(page.mDone);
  }
  bool sent(LobbyPair pair) const { return onlinemenutest::sentPair(*mTop, pair); }
  // A member the session reports as joined, by its name.
  bool join(u8 member, const char* name) {
    u8 record[sNoxNetwork::kMemberRecordBytes] = {};
    std::memcpy(record, name, std::strlen(name));
    return mpNet->addMember(member, record);
  }

  sNoxNetwork* mpNet = nullptr;
  online::ScriptedOnline mOnline;
  sessiontest::ScriptedSessions mRig;
  bool mbOnline = false;
  std::vector<LobbyRow> mRows;
};

// The host opens its session and waits; a guest that leaves before the
// start shows box 21 and, once confirmed, the host waits for the next; the
// next one's co-op start closes the session to others and starts the demo.
TEST_F(TrialLobby, HostWaitsForAGuestAndWaitsAgainWhenHeLeaves) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  auto page = openLobby(1, 0);
  EXPECT_EQ(page->mRole, uIdTrial03::kRoleHost);
  EXPECT_EQ(page->mbLoweredBox, 1);
  lobbyTo(*page, uIdTrial03::kRoutineHostWait);
  EXPECT_EQ(mRig.mAsked.mCreateNum, 1u);
  EXPECT_EQ(page->mbWaiting, 1);
  EXPECT_EQ(uIdTrial03::waitingMessage(page->mRuleValue, page->mRole), 1895);
  for (s32 i = 0; i < 10; ++i) lobbyStep(*page);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineHostWait) << "nobody has come";

  ASSERT_TRUE(join(1, "bob"));
  lobbyStep(*page);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineHostMeet);
  EXPECT_EQ(page->mBoxKind, 18);
  EXPECT_EQ(page->mbWaiting, 0);
  EXPECT_EQ(game().mJoinMember, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(game().mSessionSettings), "bob");
  mpNet->onMemberLeft(1);
  lobbyStep(*page);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineHostLeft);
  EXPECT_EQ(page->mBoxKind, 21);
  lobbyStep(*page, kDecideBit);
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineHostWait);
  EXPECT_EQ(page->mBoxKind, 0);
  EXPECT_EQ(page->mbWaiting, 1);

  ASSERT_TRUE(join(2, "cy"));
  lobbyTo(*page, uIdTrial03::kRoutineDemoWait);
  EXPECT_EQ(game().mJoinMember, 2);
  EXPECT_EQ(game().mActiveMask, 2u);
  EXPECT_GT(sTransition::get()->getRemaining(), 0) << "the start's fade";
  lobbyToDone(*page);
  EXPECT_EQ(page->getResult(true), 1);
}

// A guest that finds nothing searches again after 5 s; the result found
// gives the demo row of its stage and the start values, the second player,
// and the slot and name the join writes.
TEST_F(TrialLobby, GuestRetriesUntilASessionIsFoundThenJoinsItsStage) {
  mRig.mOwn = 1;  // the session's host is member 0
  ASSERT_NO_FATAL_FAILURE(goOnline());
  auto page = openLobby(2, 0);
  EXPECT_EQ(page->mRole, uIdTrial03::kRoleGuest);
  lobbyTo(*page, uIdTrial03::kRoutineGuestRetry);
  EXPECT_EQ(page->mbWaiting, 1);
  EXPECT_EQ(uIdTrial03::waitingMessage(page->mRuleValue, page->mRole), 1863);
  const u32 searches = mRig.mAsked.mSearchNum;
  const s32 frames = lobbyTo(*page, uIdTrial03::kRoutineGuestSearch);
  EXPECT_NEAR(frames * kFrameSeconds, uIdTrial03::kRetrySeconds, 2 * kFrameSeconds);

  mRows = {{"ann", {0, 22, 1, 1, 0, 0, 105, 1}}};
  lobbyTo(*page, uIdTrial03::kRoutineGuestJoin);
  EXPECT_EQ(mRig.mAsked.mSearchNum, searches + 1);
  const cGameInfo::Progress& p = gameInfo().mProgress;
  EXPECT_EQ(p.mStage, 105);
  EXPECT_EQ(p.mProgress, 2400);
  EXPECT_EQ(p.mMainPlayer, 1);
  EXPECT_EQ(sInfoMan::get()->getMainPlayerNo(), 1);
  EXPECT_STREQ(page->mFoundText, "ann");
  EXPECT_EQ(page->mFoundSlot, 1);
  lobbyTo(*page, uIdTrial03::kRoutineDemoWait);
  EXPECT_EQ(mRig.mAsked.mJoinNum, 1u);
  EXPECT_EQ(game().mActiveMask, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(game().mMemberRecord[1]), "ann");
  lobbyToDone(*page);
  EXPECT_EQ(page->getResult(true), 1);
}

// A found session whose slot is no player slot is not joined: box 32, then
// the failure (-2) once confirmed.
TEST_F(TrialLobby, GuestRefusesAResultThatNamesNoPlayerSlot) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  mRows = {{"ann", {0, 22, 1, 1, 0, 0, 114, 9}}};
  auto page = openLobby(2, 0);
  lobbyTo(*page, uIdTrial03::kRoutineTrouble);
  EXPECT_EQ(page->mBoxKind, 32);
  EXPECT_EQ(gameInfo().mProgress.mStage, 114) << "the row of stage 114";
  lobbyStep(*page, kDecideBit);
  lobbyToDone(*page);
  EXPECT_EQ(mRig.mAsked.mJoinNum, 0u);
  EXPECT_EQ(page->getResult(true), -2);
  EXPECT_TRUE(sent({29, 28}));
}

// Trouble while the host waits: box 33, and after the confirm the failure.
// The storage system's save and load states hold the lobby where it is.
TEST_F(TrialLobby, TroubleFailsTheHostsWaitAndTheStorageStatesHoldIt) {
  ASSERT_NO_FATAL_FAILURE(goOnline());
  auto page = openLobby(1, 0);
  lobbyTo(*page, uIdTrial03::kRoutineHostWait);
  cNoxMainState* main = cNoxMainState::get();
  main->setStatusFlag(sNoxNetwork::kStatusSessionFailed);
  main->mSystemFlag |= 0x100;
  lobbyStep(*page);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineHostWait) << "held while the storage system saves";
  main->mSystemFlag &= ~0x100u;
  lobbyStep(*page);
  EXPECT_EQ(page->getRoutine(), uIdTrial03::kRoutineTrouble);
  EXPECT_EQ(page->mBoxKind, 33);
  EXPECT_EQ(page->mbWaiting, 0);
  lobbyStep(*page, kDecideBit);
  EXPECT_EQ(lastSe(), 69);
  lobbyToDone(*page);
  EXPECT_EQ(page->getResult(true), -2);
  EXPECT_EQ(game().mHostIndex, 0);
  EXPECT_EQ(mpNet->getHostMember(), sNoxNetwork::kNoMember) << "the session state is cleared";
}

// The ways that need no network: a friends-only guest can only cancel (a
// plain -1); a join request offline fails (-2) and clears the request.
TEST_F(TrialLobby, FriendsOnlyGuestCanOnlyCancelAndAJoinRequestOfflineFails) {
  mpNet->shutdownLibrary();
  auto waiting = openLobby(2, 1);
  lobbyTo(*waiting, uIdTrial03::kRoutineInviteWait);
  EXPECT_EQ(waiting->mbWaiting, 1);
  EXPECT_EQ(uIdTrial03::waitingMessage(waiting->mRuleValue, waiting->mRole), 1898);
  lobbyStep(*waiting, kDecideBit);
  EXPECT_EQ(waiting->getRoutine(), uIdTrial03::kRoutineInviteWait);
  lobbyStep(*waiting, kCancelBit);
  lobbyToDone(*waiting);
  EXPECT_EQ(waiting->getResult(true), -1);

  sNoxStorage::get()->mbInvitationTaken = 1;
  auto request = openLobby(2, 1);
  EXPECT_EQ(request->mJoinRequest, 1);
  lobbyTo(*request, uIdTrial03::kRoutineRequestJoin);
  lobbyStep(*request);
  EXPECT_EQ(request->mBoxKind, 34) << "offline";
  lobbyStep(*request, kDecideBit);
  lobbyToDone(*request);
  EXPECT_EQ(request->getResult(true), -2);
  EXPECT_EQ(sNoxStorage::get()->mbInvitationTaken, 0);
  EXPECT_EQ(uIdTrial03::waitingMessage(1, 0), 1897);
}

}  // namespace
