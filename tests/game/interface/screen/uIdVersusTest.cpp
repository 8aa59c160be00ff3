// The versus menus, made through their class records over a whole main
// system: the entry's refusals, the session settings' kinds, grid and
// creation, the rules picture's name, the search settings' rows and the
// screens with no content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/online/Online.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/NodePlacingTestSupport.h"
#include "tests/game/interface/screen/OnlineMenuTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/ScriptedSessionTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace versus_test {

constexpr u32 kDecide = 0x1000, kCancel = 0x2000;

class Versus : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kDecide, kCancel);
    mArea.start();
    mpNet = sNoxNetwork::get();
    game().mPlayMode = cGameSys::kModeVersus;
    game().mPlayKind = 0;
    game().mLeaderboard = 0;
    for (s32 n = 0; n < 5; ++n) game().setRuleWord(n, 0);
    for (s32 n = 0; n < 7; ++n) game().setParamWord(n, 0);
  }
  void TearDown() override {
    mRig.stop();
    if (mpNet) mpNet->clearSessionState();
    mArea.end();
    online::set(nullptr);
    cNoxMainState::get()->mSystemFlag = 0;
    game().mPlayMode = cGameSys::kModeStory;
    game().mPlayKind = 0;
    game().setRuleWord(1, 2);
    for (s32& kind : game().mPresence) kind = 0;
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  // Signed in online (the storage's user too), the library up.
  void goOnline() {
    ASSERT_TRUE(onlinemenutest::goOnline(mOnline, mRig, *mpNet, mClock));
    mbOnline = true;
    sNoxStorage* s = sNoxStorage::get();
    if (s->isSignedInOnline(s->getActiveUser())) return;
    s->refreshUsers();
    ASSERT_TRUE(s->setDefaultUser(0));
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  // The screen its class record makes, set up.
  template <class Page>
  std::unique_ptr<Page> make() {
    uIdBase* screen = uIdScreens::create(Page::DTI);
    EXPECT_NE(screen, nullptr) << Page::DTI.getName();
    Page* page = screen ? screen->castTo<Page>() : nullptr;
    EXPECT_NE(page, nullptr) << Page::DTI.getName();
    if (!page) {
      delete screen;
      return nullptr;
    }
    page->init();
    return std::unique_ptr<Page>(page);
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

  sNoxPad* mpPad = nullptr;
  aDemo mArea;
  sNoxNetwork* mpNet = nullptr;
  online::ScriptedOnline mOnline;
  sessiontest::ScriptedSessions mRig;
  bool mbOnline = false;
};

// Play needs the network, the leaderboards the online sign-in, and under
// the restricting flag only play is taken; a taken entry stores the top
// entry word and ends with area sound 162.
TEST_F(Versus, EntryTakesOnlyTheEntriesItsMaskAndFlagAllow) {
  struct Case {
    bool online;
    u32 flag;
    s32 cursor, se, result;
  };
  // Offline (the library down) and signed out first, then online.
  mpNet->shutdownLibrary();
  for (const Case& c : {Case{false, 0, 0, 71, 0}, Case{false, 0, 1, 71, 0}, Case{true, 0, 1, 69, 1},
                        Case{true, 0, 0, 69, 1}, Case{true, 0x4, 1, 71, 0}, Case{true, 0x4, 0, 69, 1}}) {
    SCOPED_TRACE(testing::Message() << c.online << " flag " << c.flag << " entry " << c.cursor);
    if (c.online && !mbOnline) goOnline();
    cNoxMainState::get()->mSystemFlag = c.flag;
    game().mLeaderboard = c.cursor;
    auto page = make<uIdStartUp30>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mCursor, c.cursor);
    runTo(*page, skirmMenu::kRoutineInput);
    EXPECT_EQ(page->mEntryMask, c.online ? 3u : 0u);
    game().mLeaderboard = -1;
    sNoxSound::get()->mAreaReqNo = -1;
    EXPECT_EQ(step(*page, kDecide), c.se);
    if (c.result == 0) {
      EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
      EXPECT_EQ(game().mLeaderboard, -1);
      continue;
    }
    EXPECT_EQ(runToDone(*page), 1);
    EXPECT_EQ(game().mLeaderboard, c.cursor);
    EXPECT_EQ(areaSound(), uIdStartUp30::kSoundDecided);
  }
}

// Cancel plays 78 and ends the entry cancelled; the cursor steps on
// pressed directions only and does not wrap.
TEST_F(Versus, EntryCursorAndCancel) {
  auto page = make<uIdStartUp30>();
  ASSERT_TRUE(page);
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, 0, uIdBase::kDown), -1) << "a repeat";
  EXPECT_EQ(step(*page, uIdBase::kDown), 66);
  EXPECT_EQ(step(*page, uIdBase::kDown), -1) << "no wrap";
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_EQ(step(*page, kCancel), 78);
  EXPECT_EQ(runToDone(*page), -1);
}

// A place's kind goes 1, 2, 0 and round; closed is passed over in the team
// kinds and where fewer than two places would stay open.
TEST_F(Versus, SessionSettingsCycleAPlacesKind) {
  struct Case {
    s32 kinds[4];
    s32 place;
    bool team;
    s32 next;
  };
  for (const Case& c : {Case{{3, 1, 1, 1}, 1, false, 2}, Case{{3, 2, 1, 1}, 1, false, 0},
                        Case{{3, 2, 1, 1}, 1, true, 1}, Case{{3, 0, 1, 1}, 1, false, 1},
                        Case{{3, 0, 0, 2}, 3, false, 1}, Case{{3, 2, 0, 0}, 1, false, 1},
                        Case{{3, 2, 2, 0}, 2, false, 0}, Case{{3, 0, 2, 0}, 2, false, 1},
                        Case{{3, 0, 2, 2}, 3, false, 0},
                        Case{{3, 1, 1, 7}, 3, false, 1}}) {
    EXPECT_EQ(uIdStartUp31::nextKind(c.kinds, c.place, c.team), c.next)
        << c.kinds[0] << c.kinds[1] << c.kinds[2] << c.kinds[3] << " place " << c.place << " team " << c.team;
  }
  struct Move {
    s32 from;
    u32 trg;
    s32 to;
  };
  for (const Move& m : {Move{0, uIdBase::kDown, 2}, Move{2, uIdBase::kUp, 0}, Move{0, uIdBase::kRight, 1},
                        Move{1, uIdBase::kRight, 1}, Move{3, uIdBase::kLeft, 2}, Move{2, uIdBase::kLeft, 2},
                        Move{1, uIdBase::kDown, 3}})
    EXPECT_EQ(uIdStartUp31::movedPlace(m.from, m.trg), m.to) << m.from << " by " << m.trg;
}

// The screen names every slot "CPU" but the host's, toggles the place
// under the cursor (never the host's), and its decision stores the kinds
// and lobby states and creates a session of the open places; teams 0, 1,
// 1, 0 once it is up; a refused creation fails the screen.
TEST_F(Versus, SessionSettingsCreateTheSessionOfTheOpenPlaces) {
  goOnline();
  struct Case {
    u32 code;
    s32 result;
  };
  for (const Case& c : {Case{0, 1}, Case{0x80050030u, -2}}) {
    SCOPED_TRACE(c.code);
    mRig.mCodes[sNoxNetwork::kEvCreate] = s32(c.code);
    const s32 stored[4] = {3, 1, 1, 1};
    for (s32 p = 0; p < 4; ++p) {
      game().mPresence[p] = stored[p];
      game().mVersusState[p] = 4;
      game().setTeamNo(p, 3);
    }
    auto page = make<uIdStartUp31>();
    ASSERT_TRUE(page);
    EXPECT_STREQ(reinterpret_cast<const char*>(game().mMemberRecord[2]), "CPU");
    EXPECT_STRNE(reinterpret_cast<const char*>(game().mMemberRecord[0]), "CPU");
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page);
    EXPECT_EQ(page->mBusy, 0);
    // The cursor frame stands on the cursor's place once input is taken.
    page->hideAllSprites();
    page->move();
    ASSERT_NE(page->findNode("sel"), nullptr);
    EXPECT_TRUE(page->findNode("sel")->mIsDisp);
    EXPECT_EQ(page->findNode("sel")->mPos.x, 382.0f);
    EXPECT_EQ(step(*page, 0x8000), -1) << "the host's place";
    EXPECT_EQ(step(*page, uIdBase::kDown), 66);
    EXPECT_EQ(step(*page, 0x8000), 69);
    EXPECT_EQ(step(*page, 0x8000), 69);
    EXPECT_EQ(page->mKind[2], 0);
    EXPECT_EQ(step(*page, uIdBase::kRight), 66);
    EXPECT_EQ(step(*page, 0x8000), 69);
    EXPECT_EQ(page->mKind[3], 2);
    EXPECT_EQ(game().mPresence[2], 1) << "stored only on the decision";
    EXPECT_EQ(step(*page, kDecide), 69);
    EXPECT_EQ(page->getRoutine(), uIdStartUp31::kRoutineCreate);
    const s32 kinds[4] = {3, 1, 0, 2};
    for (s32 p = 0; p < 4; ++p) {
      EXPECT_EQ(game().mPresence[p], kinds[p]) << p;
      EXPECT_EQ(game().mVersusState[p], p == 0 ? 1 : 0) << p;
    }
    if (c.result < 0) {
      for (s32 n = 0; n < 200 && page->mBoxKind != 3; ++n) step(*page);
      EXPECT_EQ(page->mBoxKind, 3);
      step(*page, kDecide);
    }
    sNoxSound::get()->mAreaReqNo = -1;
    EXPECT_EQ(runToDone(*page), c.result);
    EXPECT_EQ(mRig.mAsked.mCreateArg[0], 3) << "three open places";
    EXPECT_EQ(mRig.mAsked.mCreateArg[1], 1) << "one private";
    const s32 teams[4] = {0, 1, 1, 0};
    for (s32 p = 0; p < 4; ++p) EXPECT_EQ(game().mTeamNo[p], c.result > 0 ? teams[p] : 3) << p;
    if (c.result < 0) {
      EXPECT_EQ(areaSound(), skirmMenu::kSoundLeaveOnline);
    }
    mRig.stop();
    mpNet->clearSessionState();
    mbOnline = false;
    goOnline();
  }
}

// Offline at the first input frame: box 32, and its decide fails the
// screen; with rule word 0 set the settings decide at once.
TEST_F(Versus, SessionSettingsOfflineFailAndRuleWordZeroDecidesAtOnce) {
  mpNet->shutdownLibrary();
  auto offline = make<uIdStartUp31>();
  ASSERT_TRUE(offline);
  runTo(*offline, skirmMenu::kRoutineInput);
  step(*offline);
  EXPECT_EQ(offline->mBoxKind, skirmMenu::kBoxNoNetwork);
  EXPECT_EQ(step(*offline, kDecide), 69);
  EXPECT_EQ(runToDone(*offline), -2);

  goOnline();
  game().setRuleWord(0, 1);
  auto page = make<uIdStartUp31>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mAutoDecide, 1);
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page), 69);
  EXPECT_EQ(page->getRoutine(), uIdStartUp31::kRoutineCreate);
  const cSprite* sel = page->findNode("sel");
  EXPECT_TRUE(!sel || !sel->mIsDisp);
}

// The rules picture's name by kind family and language, and the picture
// shown only while the shown byte is set.
TEST_F(Versus, RulesPictureShowsTheKindsPictureWhileShown) {
  struct Case {
    bool survival;
    s32 language;
    const char* name;
  };
  for (const Case& c : {Case{false, 0, "sl_j"}, Case{true, 0, "sv_j"}, Case{false, 1, "sl_e"},
                        Case{true, 8, "sv_c"}, Case{false, 5, "sl_i"}, Case{true, 40, "sv_j"}, Case{false, -1, "sl_j"}}) {
    char name[8];
    uIdStartUp33::pictureName(name, c.survival, c.language);
    EXPECT_STREQ(name, c.name) << c.survival << " " << c.language;
  }
  game().mPlayKind = 3;
  cSystemInfo& user = sInfoMan::get()->getLiveSystemInfo();
  const s32 language = user.mLive.mLanguage;
  user.mLive.mLanguage = 0;
  auto page = make<uIdStartUp33>();
  ASSERT_TRUE(page);
  step(*page);
  const cSprite* picture = page->findNode("sv_j");
  ASSERT_NE(picture, nullptr) << "the layout's picture";
  EXPECT_FALSE(picture->mIsDisp);
  page->mShown = 1;
  step(*page);
  EXPECT_TRUE(picture->mIsDisp);
  EXPECT_FALSE(page->findNode("sl_j")->mIsDisp);
  user.mLive.mLanguage = language;
}

// The search settings: the rules row's five values, the stage row's nine,
// the second row fixed under rule word 0; only the search row decides, and
// it writes all three words.
TEST_F(Versus, SearchSettingsWriteTheirThreeWordsOnTheSearchRow) {
  goOnline();
  game().setParamWord(5, 9);  // past the rules: brought into the row
  game().setParamWord(6, 2);
  game().setParamWord(2, 1);
  auto page = make<uIdStartUp37>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mCursor, uIdStartUp37::kSearchRow);
  EXPECT_EQ(page->mRow[0].mValue, 4);
  EXPECT_EQ(page->mRow[0].mCount, 5);
  EXPECT_EQ(page->mRow[1].mCount, 9);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(page->mCursor, 0) << "wraps to the rules row";
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), -1) << "the last rules";
  EXPECT_EQ(step(*page, 0, uIdBase::kLeft), 67);
  EXPECT_EQ(step(*page, kDecide), -1) << "a value row";
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 67);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(step(*page, 0, uIdBase::kLeft), 67);
  step(*page, uIdBase::kDown, uIdBase::kDown);
  EXPECT_EQ(step(*page, kDecide), 69);
  EXPECT_EQ(runToDone(*page), 1);
  EXPECT_EQ(game().getParamWord(5), 3);
  EXPECT_EQ(game().getParamWord(6), 3);
  EXPECT_EQ(game().getParamWord(2), 0);

  game().setRuleWord(0, 1);
  auto fixed = make<uIdStartUp37>();
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->mRow[2].mValue, 0);
  EXPECT_EQ(fixed->mRow[2].mCount, 1);
}

// The entry and the search settings place their nodes with the move (the
// backdrop of the user's language, the bands, the fitted bar of the entry;
// the rows' bars and lines, the title's plates); the draw leaves them.
TEST_F(Versus, TheEntryAndTheSearchPlaceTheNodesWithTheMove) {
  goOnline();
  char backdrop[16];
  std::snprintf(backdrop, sizeof backdrop, "haikei_%03x",
                std::clamp(sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage, 0, 8));
  {
    auto entry = make<uIdStartUp30>();
    ASSERT_TRUE(entry);
    runTo(*entry, skirmMenu::kRoutineInput);
    nodetest::expectMovePlacesAndDrawLeaves(*entry, {backdrop, "cinesco_01", "cinesco_02", "sel_01"});
  }
  auto search = make<uIdStartUp37>();
  ASSERT_TRUE(search);
  runTo(*search, skirmMenu::kRoutineInput);
  step(*search);
  nodetest::expectMovePlacesAndDrawLeaves(*search, {"title_base", "bar_08", "line_02", "line_04", "line_06"});
}

// The screens with no content are built (a menu may offer them), are made
// by their records and stay as they are, frame after frame.
TEST_F(Versus, TheEmptyScreensDoNothing) {
  const ZeDTI* records[] = {&uIdStartUp34::DTI, &uIdStartUp35::DTI, &uIdStartUp36::DTI, &uIdStartUp38::DTI};
  for (const ZeDTI* record : records) {
    SCOPED_TRACE(record->getName());
    EXPECT_TRUE(uIdScreens::isBuilt(*record));
    std::unique_ptr<uIdBase> screen(uIdScreens::create(*record));
    ASSERT_TRUE(screen);
    auto* page = screen->castTo<uIdMenu>();
    ASSERT_NE(page, nullptr);
    page->init();
    for (s32 n = 0; n < 10; ++n) step(*page, kDecide);
    EXPECT_EQ(page->getRoutine(), 0);
    EXPECT_EQ(page->mDone, 0);
  }
}

}  // namespace versus_test
