// The score-attack menus' shared tables (character unlocks, ranks, record
// kinds, loadout tables and pictures, stage texts, the result order) and the
// screens over a whole main system. The entry screen: the mode's lock, the
// sign-in that leaderboards need, the entry page's cursor, the variant page
// and what it stores, the area sounds of leaving and deciding. The stage
// selection: unlocked stages, the carousel's scroll that takes no input,
// its ends, its places, the records, the rule page's teams and the loss of
// the session under an embedded screen. The character selection: stepping
// over locked characters, the portraits' second layer, the name plates and
// the two local players' name, the offline start's fade, the removed
// guest's failed result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/online/Online.h"
#include "input/sMouse.h"
#include "render/prim/sPrim.h"
#include "resource/sResource.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/NodePlacingTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tools/interface/IdmWriter.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr u32 kDecideBit = 0x1000, kCancelBit = 0x2000;
constexpr f32 kFrameSeconds = 1.0f / 30.0f;

TEST(SkirmMenuTables, CharacterUnlocksNamesAndGroups) {
  struct Case {
    u32 word;
    u32 mask;
  };
  // 0 and 3 always; the word's bits 0 and 3 add nothing; bits past 9 are dropped.
  for (const Case& c : {Case{0, 0x009}, Case{0x3FF, 0x3FF}, Case{0x200, 0x209}, Case{0xFC00, 0x009}, Case{0x006, 0x00F}})
    EXPECT_EQ(skirmMenu::charaMask(c.word), c.mask) << std::hex << c.word;
  const u32 fresh = skirmMenu::charaMask(0);
  EXPECT_TRUE(skirmMenu::isCharaOpen(fresh, 0));
  EXPECT_TRUE(skirmMenu::isCharaOpen(fresh, 3));
  EXPECT_FALSE(skirmMenu::isCharaOpen(fresh, 9));
  EXPECT_FALSE(skirmMenu::isCharaOpen(0x3FF, 10));
  EXPECT_EQ(skirmMenu::charaName(fresh, 3), 1944);
  EXPECT_EQ(skirmMenu::charaName(fresh, 1), 957);
  static constexpr u8 kGroups[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
  for (s32 c = 0; c < 10; ++c) {
    EXPECT_EQ(skirmMenu::charaRow(c).mGroup, kGroups[c]);
    EXPECT_EQ(skirmMenu::charaRow(c).mPortrait, 132 + c);
    EXPECT_EQ(skirmMenu::charaRow(c).mName, 1941 + c);
  }
  EXPECT_EQ(&skirmMenu::charaRow(-4), &skirmMenu::charaRow(0)) << "a stored word out of range";
  EXPECT_EQ(&skirmMenu::charaRow(12), &skirmMenu::charaRow(9));
}

TEST(SkirmMenuTables, RanksOfScoresAndRecords) {
  struct Case {
    s32 kind, score, rank;
  };
  for (const Case& c : {Case{0, 90000, 0}, Case{0, 89999, 1}, Case{0, 10000, 4}, Case{0, 9999, 5}, Case{1, 130000, 1},
                        Case{1, 150000, 0}, Case{2, 30000, 4}, Case{2, 400000, 0}, Case{2, 299999, 2},
                        Case{7, 90000, 3}, Case{0, -5, 5}})
    EXPECT_EQ(skirmMenu::rankOfScore(c.kind, c.score), c.rank) << c.kind << " " << c.score;
  cSystemInfo user;
  EXPECT_EQ(skirmMenu::rankOfRecord(user, 0, 0, 0), 6) << "no record";
  user.mLive.mSkirm[1][2][3].mUsed = 1;
  user.mLive.mSkirm[1][2][3].mScore = 130000;
  EXPECT_EQ(skirmMenu::rankOfRecord(user, 1, 2, 3), 1);
  user.mLive.mSkirm[0][0][0].mUsed = 1;
  user.mLive.mSkirm[0][0][0].mScore = 0xFFFFFFF0u;  // above the s32 range
  EXPECT_EQ(skirmMenu::rankOfRecord(user, 0, 0, 0), 0);
  EXPECT_EQ(skirmMenu::rankOfRecord(user, 0, 8, 0), 6) << "a stage past the table";
  EXPECT_EQ(skirmMenu::rankMessage(6), 2003);
  EXPECT_EQ(skirmMenu::rankMessage(0), 1997);
  EXPECT_EQ(skirmMenu::rankMessage(40), 2003);
}

TEST(SkirmMenuTables, RecordKindsLoadoutsPicturesAndStages) {
  cGameSys game;
  struct Case {
    s32 mode, kind;
    u8 ex;
    s32 recordKind, table;  // table of character 2
  };
  for (const Case& c : {Case{2, 0, 0, 0, 16}, Case{2, 0, 1, 2, 16}, Case{2, 1, 1, 1, 16}, Case{2, 2, 1, 0, 16},
                        Case{1, 0, 0, 0, 26}, Case{1, 2, 0, 0, 26}, Case{1, 1, 0, 1, 36}, Case{1, 3, 0, 0, 36},
                        Case{1, 5, 0, 0, -1}, Case{0, 0, 0, 0, -1}}) {
    game.mPlayMode = c.mode;
    game.mPlayKind = c.kind;
    game.mVariant = c.ex;
    EXPECT_EQ(skirmMenu::recordKind(game), c.recordKind) << c.mode << " " << c.kind << " " << int(c.ex);
    EXPECT_EQ(skirmMenu::loadoutTable(game, 2), c.table) << c.mode << " " << c.kind;
  }
  game.mPlayMode = 2;
  EXPECT_EQ(skirmMenu::loadoutTable(game, 99), 23) << "the character is brought into 0-9";
  struct Picture {
    u32 id;
    s32 picture;
  };
  for (const Picture& p : {Picture{0x0101, 142}, Picture{0x0113, 159}, Picture{0x0606, 208}, Picture{0x0112, 142},
                           Picture{0x10101, 142}, Picture{0, 142}})
    EXPECT_EQ(skirmMenu::itemPicture(p.id), p.picture) << std::hex << p.id;
  EXPECT_EQ(skirmMenu::stageName(0), 1931);
  EXPECT_EQ(skirmMenu::stageName(7), 1938);
  EXPECT_EQ(skirmMenu::stageName(9), 1938);
  EXPECT_EQ(skirmMenu::stagePicture(3), 73);
  EXPECT_EQ(skirmMenu::carouselPicture(0), 1);
}

TEST(SkirmMenuTables, FailedWinsOverCancelled) {
  uIdMenu page;
  EXPECT_EQ(skirmMenu::resultOf(page), 0);
  page.mDone = 1;
  EXPECT_EQ(skirmMenu::resultOf(page), 1);
  skirmMenu::setCancelled(page);
  EXPECT_EQ(skirmMenu::resultOf(page), -1);
  skirmMenu::setFailed(page);
  EXPECT_EQ(skirmMenu::resultOf(page), -2);
  EXPECT_EQ(page.getResult(true), -2) << "the start-up controller reads the same";
}

class SkirmEntry : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kDecideBit, kCancelBit);
    mArea.start();
    info().getLiveSystemInfo().mLive.mProgressFlags = uIdStartUp20::kModeUnlockBit;
    game().mPlayMode = cGameSys::kModeSkirm;
    game().mPlayKind = 0;
    game().mVariant = 0;
    game().mLeaderboard = 0;
    game().mStageChoice = 0;
    game().mLocalSlot = 0;
    game().mSide[0] = 0;
    info().getLiveSystemInfo().skirmStageWord() = 1;
  }
  void TearDown() override {
    mArea.end();
    info().getLiveSystemInfo().mLive.mProgressFlags = 0;
    cSystemInfo& user = info().getLiveSystemInfo();
    user.mLive = cSystemInfo::Live();
    user.skirmStageWord() = 1;
    user.skirmCharaWord() = 0;
    cNoxMainState::get()->mSystemFlag = 0;
    game().mPlayMode = cGameSys::kModeStory;
    online::set(nullptr);
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  sInfoMan& info() { return *sInfoMan::get(); }
  // User 0 signed in online and active.
  void signInOnline() {
    mService.signIn(0, "Tess");
    mService.mOnlineState[0] = online::kSigninOnline;
    online::set(&mService);
    sNoxStorage* s = sNoxStorage::get();
    s->refreshUsers();
    ASSERT_TRUE(s->setDefaultUser(0));
    ASSERT_TRUE(s->isSignedInOnline(0));
  }
  std::unique_ptr<uIdStartUp20> open(u8 page = 0) {
    auto screen = std::make_unique<uIdStartUp20>();
    screen->mArg = page;
    screen->init();
    return screen;
  }
  std::unique_ptr<uIdStartUp22> openCharacters(u8 online = 0) {
    auto screen = std::make_unique<uIdStartUp22>();
    screen->mOnline = online;
    screen->init();
    return screen;
  }
  std::unique_ptr<uIdStartUp21> openStages(u8 online = 0) {
    auto screen = std::make_unique<uIdStartUp21>();
    screen->mOnline = online;
    screen->init();
    return screen;
  }
  // One frame with a pressed (trg) and a repeated (rep) word; the system
  // sound played in it (-1 none).
  s32 step(uIdMenu& page, u32 trg = 0, u32 rep = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep | trg;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = kFrameSeconds;
    sFps::get()->mDeltaFrame = 1.0f;
    page.move();
    page.draw(nullptr);
    return sNoxSound::get()->mLastSystemSe;
  }
  void runTo(uIdMenu& page, u8 routine) {
    for (s32 n = 0; n < 200 && page.getRoutine() != routine && !page.mDone; ++n) step(page);
    ASSERT_EQ(page.getRoutine(), routine);
  }
  void runToDone(uIdMenu& page) {
    for (s32 n = 0; n < 200 && !page.mDone; ++n) step(page);
    ASSERT_TRUE(page.mDone);
  }
  static bool shows(const uIdBase& page, const char* name) {
    const cSprite* s = page.findNode(name);
    return s && s->mIsDisp;
  }
  s32 areaSound() const { return sNoxSound::get()->mAreaReqNo; }
  static const cSprite* node(const uIdBase& page, const char* name) { return page.findNode(name); }

  sNoxPad* mpPad = nullptr;
  aDemo mArea;
  online::ScriptedOnline mService;
};

// The mode still locked: play is refused and the page stays; unlocked it
// is taken (69) and, once the exit time has run, the variant page opens on
// its first entry. Leaderboards need the online sign-in.
TEST_F(SkirmEntry, PlayNeedsTheModeAndLeaderboardsTheOnlineSignIn) {
  info().getLiveSystemInfo().mLive.mProgressFlags = 0;
  auto page = open();
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, kDecideBit), 71);
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, uIdBase::kDown), 66);
  EXPECT_EQ(step(*page, kDecideBit), 71) << "not signed in online";
  info().getLiveSystemInfo().mLive.mProgressFlags = uIdStartUp20::kModeUnlockBit;
  EXPECT_EQ(step(*page, uIdBase::kUp), 66);
  game().mPlayKind = 1;
  EXPECT_EQ(step(*page, kDecideBit), 69);
  EXPECT_EQ(game().mLeaderboard, 0);
  runTo(*page, uIdStartUp20::kRoutineVariant);
  EXPECT_EQ(page->mArg, 1);
  EXPECT_EQ(page->mVariantCursor, 0);
  EXPECT_FALSE(page->mDone);

  signInOnline();
  auto board = open();
  runTo(*board, skirmMenu::kRoutineInput);
  step(*board, uIdBase::kDown);
  EXPECT_EQ(step(*board, kDecideBit), 69);
  runToDone(*board);
  EXPECT_EQ(game().mLeaderboard, 1);
  EXPECT_EQ(areaSound(), skirmMenu::kSoundDecided);
  EXPECT_EQ(skirmMenu::resultOf(*board), 1);
}

// The entry page's cursor steps on presses only, and stops at both ends.
TEST_F(SkirmEntry, EntryCursorStepsOnPressesWithoutWrapping) {
  auto page = open();
  runTo(*page, skirmMenu::kRoutineInput);
  struct Case {
    u32 trg, rep;
    s32 cursor, se;
  };
  for (const Case& c : {Case{uIdBase::kUp, 0, 0, -1}, Case{0, uIdBase::kDown, 0, -1}, Case{uIdBase::kDown, 0, 1, 66},
                        Case{uIdBase::kDown, 0, 1, -1}, Case{uIdBase::kUp, 0, 0, 66}}) {
    EXPECT_EQ(step(*page, c.trg, c.rep), c.se) << std::hex << c.trg << " " << c.rep;
    EXPECT_EQ(page->mCursor, c.cursor);
  }
}

// Cancel on the entry page leaves the mode: 78 (not 64), the cancelled byte,
// the closing fade.
TEST_F(SkirmEntry, CancelOnTheEntryPageLeavesTheMode) {
  auto page = open();
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, kCancelBit), 78);
  runToDone(*page);
  EXPECT_EQ(skirmMenu::resultOf(*page), -1);
}

// The variant page (opened by the page flag): online offered with the link
// up, the ex variant stored as kind 0 with the flag, a plain one clearing it;
// cancel goes back to the entry page with its cursor.
TEST_F(SkirmEntry, VariantPageStoresTheKindAndTheExFlag) {
  game().mLeaderboard = 0;
  auto page = open(1);
  runTo(*page, uIdStartUp20::kRoutineVariant);
  EXPECT_TRUE(shows(*page, "mode_00b"));
  EXPECT_FALSE(shows(*page, "title_004")) << "the entry page's title";
  EXPECT_EQ(page->mVariantMask, 7u) << "the world's network link is up";
  EXPECT_EQ(step(*page, uIdBase::kDown), 66);
  EXPECT_EQ(step(*page, uIdBase::kDown), 66);
  EXPECT_EQ(step(*page, uIdBase::kDown), 66) << "a press wraps";
  EXPECT_EQ(page->mVariantCursor, 0);
  EXPECT_EQ(step(*page, kCancelBit), 64);
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineInput);
  EXPECT_EQ(page->mArg, 0);
  EXPECT_TRUE(shows(*page, "title_004"));

  auto ex = open(1);
  runTo(*ex, uIdStartUp20::kRoutineVariant);
  step(*ex, uIdBase::kUp);
  EXPECT_EQ(ex->mVariantCursor, 2);
  EXPECT_EQ(step(*ex, kDecideBit), 76);
  runToDone(*ex);
  EXPECT_EQ(game().mPlayKind, 0) << "never kind 2";
  EXPECT_EQ(game().mVariant, 1);
  EXPECT_EQ(areaSound(), skirmMenu::kSoundDecided);

  auto plain = open(1);
  runTo(*plain, uIdStartUp20::kRoutineVariant);
  EXPECT_EQ(step(*plain, kDecideBit), 76);
  runToDone(*plain);
  EXPECT_EQ(game().mVariant, 0);
  EXPECT_EQ(skirmMenu::resultOf(*plain), 1);
}

// Only unlocked stages are taken (the main system's flag leaves stage 0
// alone); after a change the carousel scrolls 5 base frames and takes no
// decide meanwhile; the ends step nowhere and stay quiet.
TEST_F(SkirmEntry, StagesScrollBeforeADecideAndOnlyOpenOnesAreTaken) {
  info().getLiveSystemInfo().skirmStageWord() = 0x83;  // stages 0, 1 and 7
  auto page = openStages();
  EXPECT_EQ(page->mStageMask, 0x83u);
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, 0, uIdBase::kLeft), -1) << "stage 0 is the first";
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 67);
  EXPECT_EQ(page->mCursor, 1);
  EXPECT_FLOAT_EQ(page->mScroll, uIdStartUp21::kScrollFrames);
  for (s32 n = 0; n < 5; ++n) EXPECT_EQ(step(*page, kDecideBit), -1) << "frame " << n << " of the scroll";
  EXPECT_EQ(page->mScroll, 0.0f);
  for (s32 n = 0; n < 6; ++n) {
    step(*page, 0, uIdBase::kRight);
    for (s32 f = 0; f < 5; ++f) step(*page);
  }
  EXPECT_EQ(page->mCursor, 7);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), -1) << "stage 7 is the last";
  step(*page, 0, uIdBase::kLeft);
  for (s32 f = 0; f < 5; ++f) step(*page);
  EXPECT_EQ(page->mCursor, 6);
  EXPECT_EQ(step(*page, kDecideBit), 71) << "a locked stage is reached but refused";
  step(*page, 0, uIdBase::kRight);
  for (s32 f = 0; f < 5; ++f) step(*page);
  EXPECT_EQ(step(*page, kDecideBit), 76);
  runToDone(*page);
  EXPECT_EQ(game().mStageChoice, 7);
  EXPECT_EQ(skirmMenu::resultOf(*page), 1);

  cNoxMainState::get()->mSystemFlag = uIdStartUp21::kFirstStageOnlyFlag;
  game().mPlayMode = cGameSys::kModeVersus;
  game().mStageChoice = 1;
  auto versus = openStages();
  EXPECT_EQ(versus->mStageMask, 1u) << "even in versus";
  runTo(*versus, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*versus, kDecideBit), 71);
}

// The mouse on the carousel (id map 19: five pictures at x 100, 370, 640,
// 910, 1180, y 220): a click on a picture shifts the stage by -2, -1, +1 or
// +2, clamped to 0-7, and the wheel over the centre steps it; each change
// plays 67 and starts the scroll, a clamped one changes nothing.
TEST_F(SkirmEntry, CarouselPicturesAndTheWheelStepTheStage) {
  const std::vector<u8> bytes = idmWriter::build(idmWriter::menu());
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  auto* list = new sId::rIdMapList;
  ASSERT_TRUE(list->load(&stream));
  sId::get()->setIdMapList(list);
  list->release();
  sPrim::get()->mScreenLayout = 0;  // the pointer is in layout units
  mpPad->mMouseUsed = true;
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  info().getLiveSystemInfo().skirmStageWord() = 0xFF;
  game().mStageChoice = 3;
  auto page = openStages();
  runTo(*page, skirmMenu::kRoutineInput);
  // One frame with the pointer at (x, y): the screen's move, then the ids'
  // update it reads in the next frame; the sound of the screen's frame.
  const auto frame = [&](s32 x, s32 y, u32 held, s32 wheel = 0) {
    sMouse::get()->mWheel = wheel;
    screenTest::setMouseFrame(x, y, held);
    const s32 se = step(*page);
    sId::get()->move();
    return se;
  };
  const auto settle = [&] {
    for (s32 n = 0; n < 8; ++n) frame(640, 500, 0);
  };
  settle();
  struct Case {
    s32 x, wheel, to;
  };
  // 3 → 5 → 4 → 2 → 3 by clicks, 4 by the wheel, then 6, 7 and 7 again.
  for (const Case& c : {Case{1180, 0, 5}, Case{370, 0, 4}, Case{100, 0, 2}, Case{910, 0, 3}, Case{640, -120, 4},
                        Case{1180, 0, 6}, Case{910, 0, 7}, Case{1180, 0, 7}}) {
    SCOPED_TRACE(c.x);
    const s32 from = page->mCursor;
    s32 se = -1;
    if (c.wheel) {
      frame(c.x, 220, 0);
      frame(c.x, 220, 0, c.wheel);
      se = std::max(se, frame(c.x, 220, 0));
    } else {
      frame(c.x, 220, 1);
      se = std::max(se, frame(c.x, 220, 0));
      se = std::max(se, frame(c.x, 220, 0));
    }
    EXPECT_EQ(page->mCursor, c.to);
    EXPECT_EQ(se, c.to == from ? -1 : 67);
    if (c.to != from) {
      EXPECT_EQ(page->mScrollDir, c.to > from ? 1 : -1);
    }
    settle();
  }
  sId::get()->clearIdMapList();
  mpPad->mMouseUsed = false;
}

// Places i = 0..6 at x = scroll x 54 x direction + 270 i - 170, y 220; the
// centre one, once still, at scale 1.0 and full grey, the others at 0.85
// and 178.
TEST_F(SkirmEntry, CarouselPlacesFollowTheScroll) {
  info().getLiveSystemInfo().skirmStageWord() = 0xFF;
  game().mStageChoice = 3;
  auto page = openStages();
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page);
  const cSprite* centre = node(*page, "pic_04");
  const cSprite* side = node(*page, "pic_03");
  ASSERT_TRUE(centre && side);
  EXPECT_TRUE(centre->mIsDisp);
  EXPECT_EQ(centre->mPos.x, 640.0f);
  EXPECT_EQ(centre->mPos.y, 220.0f);
  EXPECT_EQ(centre->mScale.x, 1.0f);
  EXPECT_EQ(centre->mColor & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(side->mPos.x, 370.0f);
  EXPECT_FLOAT_EQ(side->mScale.x, 0.85f);
  EXPECT_EQ(side->mColor & 0xFF, 178u);
  EXPECT_TRUE(shows(*page, "select"));
  step(*page, 0, uIdBase::kLeft);
  EXPECT_EQ(page->mScrollDir, -1);
  EXPECT_EQ(page->placeX(3), 5 * 54 * -1 + 640) << "just after the change";
  EXPECT_FLOAT_EQ(node(*page, "pic_04")->mScale.x, 0.85f) << "the centre is small while it scrolls";
  EXPECT_FALSE(shows(*page, "select"));
  struct Stage {
    s32 stage;
    bool left, right;
    const char* empty;  // a place past the stages
  };
  for (const Stage& c : {Stage{0, false, true, "pic_01"}, Stage{7, true, false, "pic_07"}}) {
    game().mStageChoice = c.stage;
    auto at = openStages();
    runTo(*at, skirmMenu::kRoutineInput);
    EXPECT_EQ(shows(*at, "left"), c.left) << c.stage;
    EXPECT_EQ(shows(*at, "right"), c.right) << c.stage;
    EXPECT_FALSE(shows(*at, c.empty)) << c.stage;
  }
}

// The best score of a stage is the highest kept over the ten characters of
// the record kind.
TEST_F(SkirmEntry, BestScoreOfAStageAndItsKind) {
  cSystemInfo& user = info().getLiveSystemInfo();
  EXPECT_EQ(uIdStartUp21::bestScore(0, 0), -1);
  user.mLive.mSkirm[0][0][2] = {1, 10000, {}, {}};
  user.mLive.mSkirm[0][0][5] = {1, 123456, {}, {}};
  user.mLive.mSkirm[0][0][6] = {0, 999999, {}, {}};  // not kept
  user.mLive.mSkirm[2][0][1] = {1, 500000, {}, {}};
  EXPECT_EQ(uIdStartUp21::bestScore(0, 0), 123456);
  EXPECT_EQ(uIdStartUp21::bestScore(2, 0), 500000);
  EXPECT_EQ(uIdStartUp21::bestScore(0, 1), -1);
}

// Cancel in the offline score attack plays area sound 0; inside an online
// lobby it does not.
TEST_F(SkirmEntry, CancelOfflinePlaysTheLeaveSound) {
  for (u8 online : {0, 1}) {
    skirmMenu::playAreaSound(99);
    auto page = openStages(online);
    runTo(*page, skirmMenu::kRoutineInput);
    EXPECT_EQ(step(*page, kCancelBit), 64);
    EXPECT_EQ(areaSound(), online ? 99 : 0) << int(online);
    runToDone(*page);
    EXPECT_EQ(skirmMenu::resultOf(*page), -1);
  }
}

// The rule page: a kind outside the mask is refused (online with a free
// slot no team kinds); the teams are rewritten only when the grouping
// changes.
TEST_F(SkirmEntry, RulePageRewritesTeamsOnlyWhenTheGroupingChanges) {
  game().mPlayMode = cGameSys::kModeVersus;
  struct Case {
    s32 from, to;
    s32 teams[4];
  };
  for (const Case& c : {Case{0, 2, {0, 1, 1, 0}}, Case{3, 1, {0, 1, 2, 3}}, Case{2, 3, {7, 7, 7, 7}},
                        Case{1, 0, {7, 7, 7, 7}}}) {
    game().mPlayKind = c.from;
    for (s32 s = 0; s < 4; ++s) game().setTeamNo(s, 7);
    auto page = openStages();
    runTo(*page, skirmMenu::kRoutineInput);
    step(*page, kDecideBit);
    runTo(*page, uIdStartUp21::kRoutineRule);
    EXPECT_EQ(page->mPage, 1);
    EXPECT_EQ(page->mRuleCursor, c.from);
    while (page->mRuleCursor != c.to) step(*page, uIdBase::kDown);
    EXPECT_EQ(step(*page, kDecideBit), 69);
    runToDone(*page);
    EXPECT_EQ(game().mPlayKind, c.to);
    for (s32 s = 0; s < 4; ++s) EXPECT_EQ(game().mTeamNo[s], c.teams[s]) << c.from << " to " << c.to << " slot " << s;
  }
  game().mPlayKind = 0;
  for (s32 s = 0; s < 4; ++s) game().setSlotKind(s, s == 3 ? 0 : 1);
  auto online = openStages(1);
  EXPECT_EQ(online->mRuleMask, 3u);
  runTo(*online, skirmMenu::kRoutineInput);
  step(*online, kDecideBit);
  runTo(*online, uIdStartUp21::kRoutineRule);
  step(*online, uIdBase::kDown);
  step(*online, uIdBase::kDown);
  EXPECT_EQ(step(*online, kDecideBit), 71);
  EXPECT_EQ(step(*online, kCancelBit), 64);
  EXPECT_EQ(online->getRoutine(), skirmMenu::kRoutineInput);
  EXPECT_EQ(online->mPage, 0);
  for (s32 s = 0; s < 4; ++s) game().setSlotKind(s, 0);
}

// A session lost under an embedded screen: box 33, the leave request, the
// acknowledgement (78), then the failed result (-2), not a cancel.
TEST_F(SkirmEntry, LostConnectionEndsAnEmbeddedScreenAsFailed) {
  auto page = openStages(1);
  runTo(*page, skirmMenu::kRoutineInput);
  cNoxMainState::get()->mStatusFlag |= 0x2000;  // the link went down
  step(*page);
  EXPECT_EQ(page->mBoxKind, skirmMenu::kBoxLost);
  EXPECT_EQ(page->getRoutine(), skirmMenu::kRoutineLossBox);
  EXPECT_EQ(step(*page, kDecideBit), 78);
  runToDone(*page);
  EXPECT_EQ(page->mBoxKind, 0);
  EXPECT_EQ(skirmMenu::resultOf(*page), -2);
  cNoxMainState::get()->mStatusFlag &= ~0x2000u;
}

// The cursor steps over locked characters; where no open one lies that
// way it stays (from 8 with 9 locked).
TEST_F(SkirmEntry, CharacterCursorStepsOverLockedOnes) {
  info().getLiveSystemInfo().skirmCharaWord() = 0x100;  // 0, 3 and 8
  auto page = openCharacters();
  EXPECT_EQ(page->mCharaMask, 0x109u);
  struct Case {
    s32 from, dir, to;
  };
  for (const Case& c : {Case{8, 1, 8}, Case{3, 1, 8}, Case{3, -1, 0}, Case{0, -1, 0}, Case{8, -1, 3}, Case{4, -1, 3}})
    EXPECT_EQ(page->stepCursor(c.from, c.dir), c.to) << c.from << " by " << c.dir;
  page->mCharaMask = skirmMenu::charaMask(0x200);
  EXPECT_EQ(page->stepCursor(3, 1), 9) << "9 open with its bit";
  page->mCharaMask = 0x109;

  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(page->mCharaMask, 0x109u);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 66);
  EXPECT_EQ(page->mCharaCursor, 3);
  step(*page, 0, uIdBase::kRight);
  EXPECT_EQ(page->mCharaCursor, 8);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), -1);
  EXPECT_EQ(page->mCharaCursor, 8);
  EXPECT_TRUE(shows(*page, "charsel_0f3"));
  EXPECT_TRUE(shows(*page, "charsel_0f2")) << "below 9";
  EXPECT_EQ(node(*page, "charsel_0f4")->mPos.x, 543.0f + 64 * 8);
}

// The second layer of the character under the cursor fades out over three
// frames; a character the cursor leaves has it back at once. The priorities
// come from "ZYZ[YZYXYX", the cursor's first layer one lower.
TEST_F(SkirmEntry, CursorPortraitLosesItsSecondLayerInThreeFrames) {
  info().getLiveSystemInfo().skirmCharaWord() = 0x3FF;
  auto page = openCharacters();
  runTo(*page, skirmMenu::kRoutineInput);
  const auto secondAlpha = [&](s32 c) {
    char name[16];
    std::snprintf(name, sizeof name, "charsel_%03x", 0x101 + c);
    const cSprite* layer = node(*page, name);
    return layer->mIsDisp ? layer->mColor >> 24 : 0u;
  };
  EXPECT_EQ(secondAlpha(0), 0u);
  EXPECT_EQ(secondAlpha(1), 255u);
  step(*page, 0, uIdBase::kRight);
  EXPECT_EQ(page->mCharaCursor, 1);
  EXPECT_EQ(secondAlpha(0), 255u) << "restored at once";
  EXPECT_EQ(secondAlpha(1), 170u) << "two thirds after its first frame";
  step(*page);
  EXPECT_EQ(secondAlpha(1), 85u);
  step(*page);
  EXPECT_EQ(secondAlpha(1), 0u);
  EXPECT_EQ(uIdStartUp22::portraitPriority(3, false, false), u32('['));
  EXPECT_EQ(uIdStartUp22::portraitPriority(3, false, true), u32('[') - 1);
  EXPECT_EQ(uIdStartUp22::portraitPriority(3, true, false), u32('[') - 1);
  EXPECT_EQ(uIdStartUp22::portraitPriority(3, true, true), u32('['));
  EXPECT_EQ(node(*page, "charsel_0f8")->mPri, u32('Y') - 1) << "character 1 under the cursor";
}

// A locked character is refused; an open one is written to the slot (70).
// The offline kind 0 then plays area sound 1 and fades the whole picture on
// layer 32 without its own fade-out; other kinds close by their own fade.
TEST_F(SkirmEntry, DecidedCharacterStartsTheOfflineStageThroughTheBlackFade) {
  info().getLiveSystemInfo().skirmCharaWord() = 0;
  game().mSide[0] = 1;  // locked
  auto page = openCharacters();
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*page, kDecideBit), 71);
  EXPECT_EQ(step(*page, 0, uIdBase::kRight), 66);
  EXPECT_EQ(page->mCharaCursor, 3);
  EXPECT_EQ(step(*page, kDecideBit), 70);
  EXPECT_EQ(game().mSide[0], 3);
  runTo(*page, uIdStartUp22::kRoutineStartWait);
  EXPECT_EQ(areaSound(), skirmMenu::kSoundStageStart);
  EXPECT_GT(sTransition::get()->getRemaining(), 0);
  for (s32 n = 0; n < 100 && !page->mDone; ++n) {
    step(*page);
    sTransition::get()->move();
    sUnit::get()->move();
  }
  EXPECT_TRUE(page->mDone);
  EXPECT_TRUE(page->isFadeFull(0)) << "no fade of its own";
  EXPECT_EQ(skirmMenu::resultOf(*page), 1);

  game().mPlayKind = 1;
  skirmMenu::playAreaSound(99);
  auto online = openCharacters();
  runTo(*online, skirmMenu::kRoutineInput);
  EXPECT_EQ(step(*online, kDecideBit), 70);
  runToDone(*online);
  EXPECT_EQ(areaSound(), 99);
  EXPECT_FALSE(online->isFadeFull(0));
}

// A guest removed by the host while the lobby embeds the screen: box 31,
// then the failed result, not a cancel.
TEST_F(SkirmEntry, RemovedGuestEndsTheEmbeddedSelectionAsFailed) {
  game().mLocalSlot = 1;
  game().mVersusState[0] = 1;
  game().mVersusState[1] = 5;
  auto page = openCharacters(1);
  runTo(*page, skirmMenu::kRoutineInput);
  step(*page);
  EXPECT_EQ(page->mBoxKind, skirmMenu::kBoxRemoved);
  step(*page, kDecideBit);
  runToDone(*page);
  EXPECT_EQ(skirmMenu::resultOf(*page), -2);
  game().mVersusState[0] = game().mVersusState[1] = 0;
}

// The loadout's places: the item list's own, or the remap list's for
// keyboard play; each shown item place takes its picture.
TEST_F(SkirmEntry, LoadoutPlacesFollowTheKeyboardFlag) {
  s32 remapped = -1;
  for (s32 table = 14; table < 44 && remapped < 0; ++table) {
    const sParameter::LOADOUT* l = sParameter::findLoadout(u32(table));
    if (l && l->mpRemap) remapped = table;
  }
  for (s32 k = 0; remapped >= 0 && k < 12; ++k) {
    const sParameter::LOADOUT* l = sParameter::findLoadout(u32(remapped));
    const s32 pad = uIdStartUp22::loadoutPlace(remapped, k, false, nullptr);
    const s32 keys = uIdStartUp22::loadoutPlace(remapped, k, true, nullptr);
    if (k >= l->mCount) {
      EXPECT_EQ(pad, -1);
      continue;
    }
    const s32 own = l->mpItemList[k].SlotNo;
    EXPECT_EQ(pad, own >= 0 && own < 9 ? own : -1);
    if (own >= 0 && own < 9) {
      EXPECT_EQ(keys, l->mpRemap[k] >= 0 && l->mpRemap[k] < 9 ? l->mpRemap[k] : -1);
    }
  }
  EXPECT_EQ(uIdStartUp22::loadoutPlace(99, 0, false, nullptr), -1) << "no such table";
  auto page = openCharacters();
  runTo(*page, skirmMenu::kRoutineInput);
  EXPECT_TRUE(shows(*page, "null_02"));
  EXPECT_TRUE(shows(*page, "slot_008"));
  EXPECT_TRUE(shows(*page, "slot_019"));
  u32 id = 0;
  const s32 place = uIdStartUp22::loadoutPlace(14, 0, false, &id);
  ASSERT_GE(place, 0);
  char name[16];
  std::snprintf(name, sizeof name, "slot_%03x", 26 + place);
  EXPECT_TRUE(shows(*page, name));
}

// The plates of the character under the cursor take its table pictures of
// the user's language, and a locked one shows none. Two players on one
// machine: the slot's name stands in the third plate's place, its first 31
// bytes with those from 0x80 up left out; slot 1 without a signed-in second
// user reads message 1994 instead.
TEST_F(SkirmEntry, PlatesFollowTheCharacterAndTwoLocalPlayersSeeTheName) {
  info().getLiveSystemInfo().skirmCharaWord() = 0x3FB;  // 2 locked
  info().getLiveSystemInfo().mLive.mLanguage = 3;
  game().mSide[0] = 1;
  const messageTest::DemoTexts texts;
  ASSERT_TRUE(texts.isOpen());
  sMessage* messages = sMessage::get();
  constexpr const char* kPlates[3] = {"charsel_10b", "charsel_10c", "charsel_11e"};
  // The glyphs one draw queues on the name's line (y 434).
  const auto nameGlyphs = [&](uIdStartUp22& page) {
    messages->beginFrame();
    page.draw(nullptr);
    u32 n = 0;
    for (u32 i = 0; i < messages->getCommandCount(0); ++i) {
      const sMessage::Command& c = messages->getCommands(0)[i];
      n += c.rect.y < 434 + 20 && c.rect.y + c.rect.h > 434 - 20;
    }
    return n;
  };
  {
    auto page = openCharacters();
    runTo(*page, skirmMenu::kRoutineInput);
    for (s32 p = 0; p < 3; ++p) {
      char source[16];
      std::snprintf(source, sizeof source, "charsel_%03x", skirmMenu::charaRow(1).mPlate[p][3]);
      ASSERT_TRUE(shows(*page, kPlates[p])) << kPlates[p];
      EXPECT_EQ(node(*page, kPlates[p])->mImageRect, node(*page, source)->mImageRect) << kPlates[p];
      EXPECT_EQ(node(*page, kPlates[p])->getTexture(), node(*page, source)->getTexture()) << kPlates[p];
    }
    EXPECT_EQ(nameGlyphs(*page), 0u) << "one player: no name";
    // The rank ("No record") starts 8 right of the rank label's width from
    // the label's x, 598.
    char label[16];
    std::snprintf(label, sizeof label, "charsel_%03x", uIdStartUp22::rankLabelPicture(3));
    messages->beginFrame();
    page->draw(nullptr);
    f32 rankX = 1e9f;
    for (u32 i = 0; i < messages->getCommandCount(0); ++i) {
      const sMessage::Command& c = messages->getCommands(0)[i];
      if (c.rect.y < 574 + 20 && c.rect.y + c.rect.h > 574 - 20) rankX = std::min(rankX, c.rect.x);
    }
    EXPECT_NEAR(rankX, 598.0f + 8.0f + f32(page->getNodeWidth(label)), 2.0f);
    page->mCharaCursor = 2;
    step(*page);
    for (const char* plate : kPlates) EXPECT_FALSE(shows(*page, plate)) << plate << " of a locked character";
  }
  game().mPlayKind = 2;
  u8 name[cGameSys::kNameBytes];
  std::memset(name, 'A', sizeof name);
  name[3] = 0x90;
  // Unterminated records, as a peer may send them.
  for (s32 slot = 0; slot < 2; ++slot) std::memcpy(game().mMemberRecord[slot], name, sizeof name);
  game().mSecondPadUser = -1;
  for (const s32 slot : {0, 1}) {
    SCOPED_TRACE(slot);
    game().mLocalSlot = slot;
    game().mSide[slot] = 1;
    auto page = openCharacters();
    runTo(*page, skirmMenu::kRoutineInput);
    EXPECT_TRUE(shows(*page, kPlates[0]));
    EXPECT_FALSE(shows(*page, kPlates[2])) << "the name in its place";
    // 31 bytes, one of them from 0x80 up; or "No player signed in".
    EXPECT_EQ(nameGlyphs(*page), slot == 0 ? 30u : 19u);
  }
  game().mPlayKind = 0;
  game().mLocalSlot = 0;
  for (auto& record : game().mMemberRecord) std::memset(record, 0, sizeof record);
}

// The layout unit may draw a screen's nodes on another job thread while
// the screen draws: each page places them with its move (pictures, bars,
// cursor frames, plates, loadout), and its draw leaves every node as it was.
TEST_F(SkirmEntry, TheMovePlacesTheNodesAndTheDrawLeavesThem) {
  info().getLiveSystemInfo().skirmCharaWord() = 0x3FF;
  char rankLabel[16];
  std::snprintf(rankLabel, sizeof rankLabel, "charsel_%03x",
                uIdStartUp22::rankLabelPicture(info().getLiveSystemInfo().mLive.mLanguage));
  struct Case {
    const char* screen;
    std::function<std::unique_ptr<uIdMenu>()> open;
    u8 routine;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"entry page", [&] { return std::unique_ptr<uIdMenu>(open(0)); }, skirmMenu::kRoutineInput,
       {"line_000", "cinesco_01", "title_002", "title_010", "title_004", "title_011", "sel_01"}},
      {"variant page", [&] { return std::unique_ptr<uIdMenu>(open(1)); }, uIdStartUp20::kRoutineVariant,
       {"line_000", "mode_006", "mode_00f", "sel_03"}},
      {"stages", [&] { return std::unique_ptr<uIdMenu>(openStages()); }, skirmMenu::kRoutineInput,
       {"pic_04", "pic_07", "select", "title_base", "right"}},
      {"characters", [&] { return std::unique_ptr<uIdMenu>(openCharacters()); }, skirmMenu::kRoutineInput,
       {"title_base", "bg_000", "charsel_0e7", "charsel_0e8", "charsel_0f2", "charsel_10b", rankLabel, "null_02",
        "slot_008", "slot_019"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    std::unique_ptr<uIdMenu> page = c.open();
    runTo(*page, c.routine);
    nodetest::expectMovePlacesAndDrawLeaves(*page, c.shown);
  }
}

// In the game the layout unit moves after the screen and sets its frame,
// which gives every node the scale of its scale track: the selected bar
// the move fitted keeps its width through it, on both pages.
TEST_F(SkirmEntry, TheFittedBarKeepsItsWidthThroughTheLayoutsFrame) {
  struct Case {
    u8 page, routine;
    const char* bar;
  };
  for (const Case& c : {Case{0, skirmMenu::kRoutineInput, "sel_01"}, Case{1, uIdStartUp20::kRoutineVariant, "sel_03"}}) {
    SCOPED_TRACE(c.bar);
    std::unique_ptr<uIdStartUp20> page = open(c.page);
    runTo(*page, c.routine);
    page->move();
    const cSprite* bar = node(*page, c.bar);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->mIsDisp);
    const f32 fitted = bar->mScale.x;
    ASSERT_NE(fitted, 1.0f) << "the fixture's bar is fitted to another width than the layout's";
    uLayoutSpr* layout = sLayoutSpr::get()->getSlotUnit(s32(uIdMenu::kLayoutSlot));
    ASSERT_NE(layout, nullptr);
    layout->move();
    EXPECT_EQ(bar->mScale.x, fitted);
    EXPECT_EQ(bar->mWMat.m[0].x, fitted);
  }
}

}  // namespace
