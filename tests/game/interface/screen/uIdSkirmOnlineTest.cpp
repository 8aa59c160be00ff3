// The online entry, join method and search settings menus over a whole main
// system: the rows the cursor passes over, the options fixed without the
// paid membership, what each menu stores on its decision, the option rows
// that take no decision, and the offline box that fails the menu.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/OnlineMenuTestSupport.h"
#include "tests/game/interface/screen/NodePlacingTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr u32 kDecide = 0x1000, kCancel = 0x2000;

class SkirmOnline : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kDecide, kCancel);
    mArea.start();
    mpNet = sNoxNetwork::get();
    game().mPlayMode = cGameSys::kModeVersus;
    game().mMatchWord = 0;
    game().mJoinWord = 0;
    for (s32 n = 0; n < 5; ++n) game().setRuleWord(n, 0);
    for (s32 n = 0; n < 7; ++n) game().setParamWord(n, 0);
  }
  void TearDown() override {
    mRig.stop();
    if (mpNet) mpNet->clearSessionState();
    mArea.end();
    online::set(nullptr);
    game().mPlayMode = cGameSys::kModeStory;
    game().setRuleWord(1, 2);
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  // Signed in, the library up; with or without the paid membership.
  void goOnline(bool member = true) {
    if (member) {
      ASSERT_TRUE(onlinemenutest::goOnline(mOnline, mRig, *mpNet, mClock));
    } else {
      // The membership is read as the link comes up.
      online::set(&mOnline);
      mOnline.signIn(0, "ann");
      mOnline.mOnlineState[0] = online::kSigninOnline;
      mOnline.mbMultiplayer[0] = false;
      sNetworkLibraryXbox::setCurrentUser(0);
      ASSERT_TRUE(mRig.start(*mpNet, mClock));
    }
    mbOnline = true;
    ASSERT_EQ(sNetworkLibraryXbox::isGoldMember(), member);
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  template <class Page>
  std::unique_ptr<Page> open() {
    auto page = std::make_unique<Page>();
    page->init();
    return page;
  }
  // One frame; the system sound it played (-1 none).
  s32 step(uIdMenu& page, u32 trg = 0, u32 rep = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep | trg;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    page.move();
    page.draw(nullptr);
    sTransition::get()->move();
    if (mbOnline) mRig.frames(1);
    return sNoxSound::get()->mLastSystemSe;
  }
  void runTo(uIdMenu& page, u8 routine) {
    for (s32 n = 0; n < 100 && page.getRoutine() != routine && !page.mDone; ++n) step(page);
    ASSERT_EQ(page.getRoutine(), routine);
  }
  s32 runToDone(uIdMenu& page) {
    for (s32 n = 0; n < 200 && !page.mDone; ++n) step(page);
    return skirmMenu::resultOf(page);
  }
  s32 areaSound() const { return sNoxSound::get()->mAreaReqNo; }
  // Listed result rows as a search leaves them: one member of two (in the
  // context values for versus, the session's slots for score attack).
  void listResults(s32 count) {
    for (s32 i = 0; i < count; ++i) {
      const std::string name = "host" + std::to_string(i);
      const u32 values[8] = {0, u32(i % 50), u32(i % 8), 1, 2, 1, 0, 1};
      mpNet->storeResult(i, name.c_str(), values, true, 2, 1);
    }
  }
  // The session list after its search, with `count` rows found.
  std::unique_ptr<uIdStartUp28> openList(s32 count) {
    auto page = open<uIdStartUp28>();
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page);
    for (s32 i = 0; i < 20 && mpNet->getSearchResult() == 0; ++i) mRig.frames(1);
    listResults(count);
    runTo(*page, uIdStartUp28::kRoutineList);
    return page;
  }
  // The session settings as the controller opens them for the host.
  std::unique_ptr<uIdStartUp23> openSettings(s32 partnerKind) {
    game().mPresence[0] = 3;
    game().mPresence[1] = partnerKind;
    return open<uIdStartUp23>();
  }

  sNoxPad* mpPad = nullptr;
  aDemo mArea;
  sNoxNetwork* mpNet = nullptr;
  online::ScriptedOnline mOnline;
  sessiontest::ScriptedSessions mRig;
  bool mbOnline = false;
};

// The score-attack entry offers its online rules once the library's link is
// up, before any session exists (the online entry makes one later).
TEST_F(SkirmOnline, TheOnlineRulesAreOfferedWithTheLinkUpAndNoSession) {
  game().mPlayMode = cGameSys::kModeSkirm;
  game().mPlayKind = 0;
  sInfoMan::get()->getLiveSystemInfo().mLive.mProgressFlags = uIdStartUp20::kModeUnlockBit;
  goOnline();
  ASSERT_FALSE(mpNet->isNetworkOffline());
  ASSERT_TRUE(mpNet->isOffline()) << "no session yet";
  auto online = std::make_unique<uIdStartUp20>();
  online->mArg = 1;  // the variant page
  online->init();
  runTo(*online, uIdStartUp20::kRoutineVariant);
  EXPECT_EQ(online->mVariantMask, 7u);
  EXPECT_EQ(step(*online, uIdBase::kDown), 66);
  EXPECT_EQ(step(*online, kDecide), 76) << "the online rules are taken";
  runToDone(*online);
  EXPECT_EQ(game().mPlayKind, 1);
  sInfoMan::get()->getLiveSystemInfo().mLive.mProgressFlags = 0;
}

// The entry's cursor by mode: row 1 is passed over in score attack and in
// versus while the first option is 1 (keys go on past it, in both ways).
TEST_F(SkirmOnline, EntryPassesOverTheSecondOptionWhereItDoesNotApply) {
  goOnline();
  struct Case {
    s32 mode, rule0, start;
    u32 key;
    s32 cursor;
  };
  for (const Case& c : {Case{cGameSys::kModeVersus, 0, 0, uIdBase::kDown, 1},
                        Case{cGameSys::kModeVersus, 1, 0, uIdBase::kDown, 2},
                        Case{cGameSys::kModeVersus, 1, 2, uIdBase::kUp, 0},
                        Case{cGameSys::kModeSkirm, 0, 0, uIdBase::kDown, 2},
                        Case{cGameSys::kModeSkirm, 0, 2, uIdBase::kUp, 0},
                        Case{cGameSys::kModeSkirm, 0, 3, uIdBase::kDown, 0}}) {
    game().mPlayMode = c.mode;
    game().setRuleWord(0, c.rule0);
    auto page = open<uIdStartUp25>();
    runTo(*page, skirmMenu::kRoutineInput);
    page->mCursor = c.start;
    EXPECT_EQ(step(*page, c.key, c.key), 66);
    EXPECT_EQ(page->mCursor, c.cursor) << c.mode << " " << c.rule0 << " from " << c.start;
  }
}

// The options change by the repeat word within their two values (67 on a
// change, quiet at the ends); decide on an option row does nothing; join
// stores the method and both rule words.
TEST_F(SkirmOnline, EntryStoresTheOptionsOnlyWithHostOrJoin) {
  goOnline();
  game().mMatchWord = 1;
  auto page = open<uIdStartUp25>();
  EXPECT_EQ(page->mCursor, 3) << "the stored join method";
  EXPECT_EQ(page->mOffline, 1);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page);
  EXPECT_EQ(page->mOffline, 0) << "cleared at the first input frame";
  page->mCursor = 0;
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 67);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), -1) << "at the last value";
  EXPECT_EQ(page->mRow[0].mValue, 1);
  EXPECT_EQ(step(*page, 0, uIdBase::kLeft), 67);
  EXPECT_EQ(step(*page, uIdBase::kDown, uIdBase::kDown), 66);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 67);
  EXPECT_EQ(page->mRow[1].mValue, 1);
  EXPECT_EQ(step(*page, kDecide), -1) << "an option row";
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
  EXPECT_EQ(game().getRuleWord(4), 0) << "nothing stored yet";
  step(*page, uIdBase::kDown, uIdBase::kDown);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(step(*page, kDecide), 69);
  EXPECT_EQ(runToDone(*page), 1);
  EXPECT_EQ(game().mMatchWord, 1);
  EXPECT_EQ(game().getRuleWord(0), 0);
  EXPECT_EQ(game().getRuleWord(4), 1);
}

// Without the paid membership both options read 1 whatever was stored, the
// cursor never rests on row 1, and hosting stores 1 in both rule words.
TEST_F(SkirmOnline, EntryWithoutTheMembershipFixesBothOptions) {
  goOnline(false);
  auto page = open<uIdStartUp25>();
  runTo(*page, skirmMenu::kRoutineInput);
  page->mCursor = 1;
  step(*page);
  EXPECT_EQ(page->mCursor, 2);
  EXPECT_EQ(page->mRow[0].mValue, 1);
  EXPECT_EQ(page->mRow[1].mCount, 1);
  page->mCursor = 0;
  EXPECT_EQ(step(*page, 0, uIdBase::kLeft), -1) << "a fixed row";
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 2);
  EXPECT_EQ(step(*page, kDecide), 69);
  EXPECT_EQ(runToDone(*page), 1);
  EXPECT_EQ(game().mMatchWord, 0);
  EXPECT_EQ(game().getRuleWord(0), 1);
  EXPECT_EQ(game().getRuleWord(4), 1);
}

// Offline at the first input frame: box 32, and its decide fails the menu
// with the area sound of leaving the online flow; each of the three menus.
TEST_F(SkirmOnline, OfflineShowsTheBoxAndFails) {
  mpNet->shutdownLibrary();
  std::unique_ptr<uIdMenu> pages[] = {open<uIdStartUp25>(), open<uIdStartUp26>(), open<uIdStartUp27>()};
  for (auto& page : pages) {
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page);
    EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineError);
    EXPECT_EQ(page->mBoxKind, skirmMenu::kBoxNoNetwork);
    EXPECT_EQ(step(*page, kDecide), 69);
    EXPECT_EQ(page->mBoxKind, 0);
    EXPECT_EQ(runToDone(*page), -2);
    EXPECT_EQ(areaSound(), skirmMenu::kSoundLeaveOnline);
  }
}

// Cancel: the entry plays 64 with the area sound of leaving; the others 64.
TEST_F(SkirmOnline, CancelEndsEachMenuCancelled) {
  goOnline();
  auto entry = open<uIdStartUp25>();
  runTo(*entry, skirmMenu::kRoutineInput);
  sNoxSound::get()->mAreaReqNo = -1;
  EXPECT_EQ(step(*entry, kCancel), 64);
  EXPECT_EQ(areaSound(), skirmMenu::kSoundLeaveOnline);
  EXPECT_EQ(runToDone(*entry), -1);
  std::unique_ptr<uIdMenu> pages[] = {open<uIdStartUp26>(), open<uIdStartUp27>()};
  for (auto& page : pages) {
    runTo(*page, skirmMenu::kRoutineInput);
    EXPECT_EQ(step(*page, kCancel), 64);
    EXPECT_EQ(runToDone(*page), -1);
  }
}

// The join method opens on the stored one and stores the one decided.
TEST_F(SkirmOnline, JoinMethodStoresTheCursor) {
  goOnline();
  game().mJoinWord = 1;
  auto page = open<uIdStartUp26>();
  EXPECT_EQ(page->mCursor, 1);
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, uIdBase::kDown, uIdBase::kDown), 66);
  EXPECT_EQ(page->mCursor, 0);
  EXPECT_EQ(step(*page, kDecide), 69);
  EXPECT_EQ(runToDone(*page), 1);
  EXPECT_EQ(game().mJoinWord, 0);
}

// The search settings open on the search row; the stage row runs from any
// (0) through the eight stages and stops there; the second row is fixed at
// 0 while rule word 0 is set; only the search row decides.
TEST_F(SkirmOnline, SearchSettingsRowsAndTheirDecision) {
  goOnline();
  game().setParamWord(2, 1);
  game().setParamWord(6, 40);  // past the stages: brought into the row
  auto page = open<uIdStartUp27>();
  EXPECT_EQ(page->mCursor, 2);
  EXPECT_EQ(page->mRow[0].mValue, 8);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 0);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), -1) << "the last stage";
  for (s32 n = 0; n < 10; ++n) step(*page, 0, uIdBase::kLeft);
  EXPECT_EQ(page->mRow[0].mValue, 0);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 67);
  EXPECT_EQ(step(*page, kDecide), -1);
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
  page->mCursor = 2;
  EXPECT_EQ(step(*page, kDecide), 69);
  EXPECT_EQ(runToDone(*page), 1);
  EXPECT_EQ(game().getParamWord(6), 1);
  EXPECT_EQ(game().getParamWord(2), 1);

  game().setRuleWord(0, 1);
  auto fixed = open<uIdStartUp27>();
  EXPECT_EQ(fixed->mRow[1].mValue, 0);
  EXPECT_EQ(fixed->mRow[1].mCount, 1);
  runTo(*fixed, skirmMenu::kRoutineInput);
  fixed->mCursor = 1;
  EXPECT_EQ(step(*fixed, 0, uIdBase::kRight), -1);
  fixed->mCursor = 2;
  step(*fixed, kDecide);
  EXPECT_EQ(runToDone(*fixed), 1);
  EXPECT_EQ(game().getParamWord(2), 0);
}

// The partner's kind toggles between public and private (69); a stored
// kind above 2 reads "CPU" until toggled, and turns into public.
TEST_F(SkirmOnline, SessionSettingsToggleThePartnersKind) {
  goOnline();
  struct Case {
    s32 stored, toggled;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{3, 1}, Case{7, 1}, Case{0, 1}})
    EXPECT_EQ(uIdStartUp23::toggledKind(c.stored), c.toggled) << c.stored;
  auto page = openSettings(3);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page);
  EXPECT_EQ(page->mBusy, 0);
  EXPECT_EQ(step(*page, 0x8000), 69);
  EXPECT_EQ(page->mKind[1], 1);
  EXPECT_EQ(step(*page, 0x8000), 69);
  EXPECT_EQ(page->mKind[1], 2);
  EXPECT_EQ(game().mPresence[1], 3) << "stored only on the decision";
}

// The session settings place their frames, the stage picture, the rows'
// plates, the cursor frame and the hint's button with the move; the draw
// leaves them.
TEST_F(SkirmOnline, SessionSettingsPlaceTheNodesWithTheMove) {
  goOnline();
  auto page = openSettings(3);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page);
  ASSERT_EQ(page->mBusy, 0);
  nodetest::expectMovePlacesAndDrawLeaves(
      *page, {"bg_131", "waku_04e", "waku_053", "title_base", "stage_046", "slot_025", "slot_044", "sel", "buttom"});
}

// The online entry, the join method, the search and the session list
// place their nodes with the move (the rows' bars, value lines and arrows,
// the title's plates, the list's flags, icons and cursor); the draw leaves
// them, fitted bars and copied flags included.
TEST_F(SkirmOnline, TheMenusAndTheListPlaceTheNodesWithTheMove) {
  goOnline();
  struct Case {
    const char* screen;
    std::function<std::unique_ptr<uIdMenu>()> open;
    std::vector<const char*> shown;
  };
  const auto input = [&](auto page) {
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page);
    return std::unique_ptr<uIdMenu>(std::move(page));
  };
  const Case cases[] = {
      {"online entry",
       [&] {
         game().mMatchWord = 0;
         auto page = open<uIdStartUp25>();
         page->mCursor = 0;
         return input(std::move(page));
       },
       {"title_base", "bar_02", "line_02", "line_04", "right_02"}},
      {"join method", [&] { return input(open<uIdStartUp26>()); }, {"title_base", "title_base_03", "bar_02"}},
      {"search", [&] { return input(open<uIdStartUp27>()); }, {"title_base", "bar_08", "line_02", "line_04"}},
      {"session list",
       [&] {
         game().mPlayMode = cGameSys::kModeSkirm;
         auto page = openList(3);
         step(*page, uIdBase::kDown, uIdBase::kDown);
         return std::unique_ptr<uIdMenu>(std::move(page));
       },
       {"title_base", "line", "line_01", "line_10", "flag_01", "flag_03", "s01_01", "select"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    std::unique_ptr<uIdMenu> page = c.open();
    nodetest::expectMovePlacesAndDrawLeaves(*page, c.shown);
  }
}

// A menu's texts lie in front of every node of its own layout, outlines
// included: primitives of one layer sort by their owners' addresses, so a
// text at the layout root's own priority would lie over or under a node of
// priority 0 by chance. The button guide and the message box (whose band
// and lines key off the menus' text layer) on the join method and the list.
TEST_F(SkirmOnline, TheMenusTextsLieInFrontOfTheirOwnLayout) {
  goOnline();
  game().mPlayMode = cGameSys::kModeSkirm;
  const std::function<std::unique_ptr<uIdMenu>()> opens[] = {
      [&] {
        auto method = open<uIdStartUp26>();
        runTo(*method, skirmMenu::kRoutineInput);
        return std::unique_ptr<uIdMenu>(std::move(method));
      },
      [&] { return std::unique_ptr<uIdMenu>(openList(3)); }};
  for (const auto& opened : opens) {
    std::unique_ptr<uIdMenu> page = opened();
    SCOPED_TRACE(page->getDTI()->getName());
    step(*page);
    const cSprite* root = page->findNode("SysRoot");
    ASSERT_NE(root, nullptr);
    // The guide shows while no box does.
    for (const s32 box : {0, 1}) {
      page->mBoxKind = box;
      page->draw(nullptr);
      const uIdTextLines& lines = box == 0 ? page->getGuideLines() : page->getBoxLines();
      ASSERT_GT(lines.num, 0u) << box;
      for (u32 i = 0; i < lines.num; ++i) EXPECT_LT(lines[i].layer + 1, root->mWPri) << lines[i].message;
    }
    page->mBoxKind = 0;
  }
}

// Decide stores both kinds and the lobby states (host 1, partner 0) and
// creates a session of two places, one private; a refused creation shows
// box 32 or 3 and fails the screen.
TEST_F(SkirmOnline, SessionSettingsCreateTheSessionOrFail) {
  goOnline();
  struct Case {
    u32 code;
    s32 box, result;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{0x80050031u, 32, -2}, Case{0x80050030u, 3, -2}}) {
    SCOPED_TRACE(c.code);
    mRig.mCodes[sNoxNetwork::kEvCreate] = s32(c.code);
    game().mVersusState[1] = 4;
    auto page = openSettings(1);
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page, 0x8000);
    EXPECT_EQ(step(*page, kDecide), 69);
    EXPECT_EQ(page->getRoutine(), uIdStartUp23::kRoutineCreate);
    EXPECT_EQ(game().mPresence[0], 3);
    EXPECT_EQ(game().mPresence[1], 2);
    EXPECT_EQ(game().mVersusState[0], 1);
    EXPECT_EQ(game().mVersusState[1], 0);
    if (c.box) {
      s32 frames = 0;
      for (; frames < 200 && page->mBoxKind != c.box; ++frames) step(*page);
      EXPECT_GE(frames, 30) << "box 2 for at least a second";
      step(*page, kDecide);
    }
    sNoxSound::get()->mAreaReqNo = -1;
    EXPECT_EQ(runToDone(*page), c.result);
    EXPECT_EQ(mRig.mAsked.mCreateArg[0], 2);
    EXPECT_EQ(mRig.mAsked.mCreateArg[1], 1);
    if (c.result < 0) {
      EXPECT_EQ(areaSound(), skirmMenu::kSoundLeaveOnline);
    }
    mRig.stop();
    mpNet->clearSessionState();
    mbOnline = false;
    goOnline();
  }
}

// With rule word 0 set the settings decide in their first input frame,
// without the cursor or the hint.
TEST_F(SkirmOnline, SessionSettingsDecideAtOnceWithRuleWordZero) {
  goOnline();
  game().setRuleWord(0, 1);
  auto page = openSettings(1);
  EXPECT_EQ(page->mAutoDecide, 1);
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page), 69);
  EXPECT_EQ(page->getRoutine(), uIdStartUp23::kRoutineCreate);
  const cSprite* sel = page->findNode("sel");
  EXPECT_TRUE(!sel || !sel->mIsDisp);
}

// With exactly one result the cursor stays on row 0.
TEST_F(SkirmOnline, SessionListOfOneRowKeepsTheCursor) {
  goOnline();
  game().mPlayMode = cGameSys::kModeSkirm;
  auto one = openList(1);
  EXPECT_EQ(step(*one, uIdBase::kDown, uIdBase::kDown), -1);
  EXPECT_EQ(one->mCursor, 0);
}

// More than ten results leave ten to choose; refresh hides the list and
// searches again from row 0.
TEST_F(SkirmOnline, SessionListOfTenRowsAndItsRefresh) {
  goOnline();
  game().mPlayMode = cGameSys::kModeSkirm;
  auto many = openList(14);
  EXPECT_EQ(many->rowCount(), 10);
  for (s32 n = 0; n < 9; ++n) step(*many, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(many->mCursor, 9);
  EXPECT_EQ(step(*many, 0x8000), 69);
  EXPECT_EQ(many->mbListHidden, 1);
  EXPECT_EQ(many->mCursor, 0);
  EXPECT_EQ(many->getRoutine(), skirmMenu::kRoutineInput);
}

// A row's member icons are the layout's "s{icon}_{row}" nodes (icon 1-4,
// row 1-10), the names the campaign list's marks share: only the row's
// filled icons show, every other row's and icon's node stays hidden. Versus
// rows carry their member count in their context values; a score-attack
// row's members are its session's filled slots.
TEST_F(SkirmOnline, SessionListShowsEachRowsMemberIconsByIconThenRow) {
  goOnline();
  struct Case {
    s32 mode;
    s32 row;      // 1-10, the only row with members
    s32 members;  // that row's member count
  };
  const Case cases[] = {
      {cGameSys::kModeVersus, 7, 2},
      {cGameSys::kModeVersus, 10, 4},
      {cGameSys::kModeVersus, 1, 3},
      {cGameSys::kModeSkirm, 5, 1},
      {cGameSys::kModeSkirm, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " row " << c.row);
    game().mPlayMode = c.mode;
    auto page = open<uIdStartUp28>();
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page);
    for (s32 i = 0; i < 20 && mpNet->getSearchResult() == 0; ++i) mRig.frames(1);
    const bool versus = c.mode == cGameSys::kModeVersus;
    for (s32 i = 0; i < 10; ++i) {
      const u32 members = i + 1 == c.row ? u32(c.members) : 0u;
      const u32 values[8] = {0, 1, 0, 1, 4, versus ? members : 0u, 0, 1};
      mpNet->storeResult(i, ("host" + std::to_string(i)).c_str(), values, true, versus ? 0u : 2u,
                         versus ? 0u : members);
    }
    runTo(*page, uIdStartUp28::kRoutineList);
    step(*page);
    if (!versus) {
      EXPECT_EQ(page->mExtra[c.row - 1].mLimit, 2);
    }
    for (s32 row = 1; row <= 10; ++row) {
      for (s32 icon = 1; icon <= 4; ++icon) {
        char name[16];
        std::snprintf(name, sizeof name, "s%02d_%02d", icon, row);
        const cSprite* node = page->findNode(name);
        ASSERT_NE(node, nullptr) << name;
        const bool filled = row == c.row && icon <= c.members;
        EXPECT_EQ(bool(node->mIsDisp), filled) << name;
      }
    }
    page.reset();
    mpNet->clearSessionState();
  }
}

// Cancel (78) and a lost link (box 32) both close the search session and
// wait for the network before the list reports; the join of a decided row.
TEST_F(SkirmOnline, SessionListLeavesThroughTheClosedSession) {
  goOnline();
  game().mPlayMode = cGameSys::kModeSkirm;
  auto page = openList(2);
  EXPECT_EQ(step(*page, kCancel), 78);
  EXPECT_EQ(runToDone(*page), -1);
  EXPECT_FALSE(mpNet->isSessionTaskBusy());

  auto join = openList(3);
  step(*join, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(step(*join, kDecide), 70);
  for (s32 n = 0; n < 20 && join->getRoutine() != uIdStartUp28::kRoutineJoin; ++n) step(*join);
  EXPECT_EQ(mpNet->getChosenResult(), 1);
  EXPECT_STREQ(join->getSessionName(), "host1");
}

// The lobby's start wait: 0 while the match and start run, then the start's
// outcome (1, or the refusal's negative code).
TEST_F(SkirmOnline, TaskResultIsZeroWhileBusyThenTheStartsOutcome) {
  goOnline();
  game().mPlayMode = cGameSys::kModeSkirm;
  struct Case {
    s32 startCode;
    bool started;
  };
  for (const Case& c : {Case{0, true}, Case{-5, false}}) {
    SCOPED_TRACE(c.startCode);
    mRig.mCodes[sNoxNetwork::kEvStart] = c.startCode;
    mpNet->requestCreateSession(2, 0);
    for (s32 n = 0; n < 40 && mpNet->getCreateResult() == 0; ++n) mRig.frames(1);
    ASSERT_EQ(mpNet->getCreateResult(), 1);
    mpNet->requestMatch();
    EXPECT_EQ(mpNet->getTaskResult(), 0);
    for (s32 n = 0; n < 40 && mpNet->getTaskResult() == 0; ++n) mRig.frames(1);
    if (c.started)
      EXPECT_EQ(mpNet->getTaskResult(), 1);
    else
      EXPECT_LT(mpNet->getTaskResult(), 0);
    mRig.stop();
    mpNet->clearSessionState();
    mbOnline = false;
    goOnline();
  }
}

}  // namespace
