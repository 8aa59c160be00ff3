// The leaderboard screens over a scripted ranking service holding one board
// of 250 rows: blocks of 100 read around the player's own rank, the block
// changes at either end of a block, around-me switched off without a rank,
// a choice change reopening around the own rank, the row copies bounded,
// and the offline and failed reads ending in their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "network/services/NetworkRanking.h"
#include "resource/sResource.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/BoardRankingTestSupport.h"
#include "tests/game/interface/screen/NodePlacingTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

using N = sNoxNetwork;
using boardtest::BoardRanking;
using LB = uIdLeaderboard00;
constexpr u32 kDecide = 0x1000, kCancel = 0x2000;

class Leaderboard : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kDecide, kCancel);
    N::setRankingFactory(&Leaderboard::make, this);
    net().startOnlineTask();
    for (int i = 0; i < 4; ++i) net().rankingTaskStep();
    ASSERT_EQ(net().getRankingTask(), N::kRankingReady);
    game().mPlayMode = cGameSys::kModeSkirm;
  }
  void TearDown() override {
    net().cancelOnlineTask();
    for (int i = 0; i < 4; ++i) net().rankingTaskStep();
    N::setRankingFactory(nullptr, nullptr);
    game().mPlayMode = cGameSys::kModeStory;
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  static NetworkRanking* make(void* user) { return static_cast<Leaderboard*>(user)->mpRanking = new BoardRanking; }
  N& net() { return *N::get(); }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  s32 step(LB& page, u32 trg = 0, u32 rep = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep | trg;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    page.move();
    page.draw(nullptr);
    net().rankingTaskStep();
    return sNoxSound::get()->mLastSystemSe;
  }
  // The screen from its read (the online start is the network's own test).
  template <class Page = uIdLeaderboard10>
  std::unique_ptr<LB> open(u32 own, u32 rows = 250) {
    mpRanking->mOwn = own;
    mpRanking->mRows = rows;
    auto page = std::make_unique<Page>();
    page->init();
    page->setSubStep(0);
    page->setRoutine(LB::kRoutineRead);
    browse(*page);
    return page;
  }
  void browse(LB& page) {
    for (int i = 0; i < 200 && page.getRoutine() != LB::kRoutineBrowse && page.getRoutine() != LB::kRoutineError; ++i)
      step(page);
    ASSERT_EQ(page.getRoutine(), LB::kRoutineBrowse);
  }
  s32 cursorRank(const LB& page) const { return page.cursorRow().mRank; }

  sNoxPad* mpPad = nullptr;
  BoardRanking* mpRanking = nullptr;
};

// Around the own rank: the block of 100 holding it, the cursor on its row;
// the rows sorted by rank and copied bounded.
TEST_F(Leaderboard, OpensOnTheBlockAroundTheOwnRank) {
  struct Case {
    u32 own;
    s32 blockTop, pageTop, row;
  };
  for (const Case& c : {Case{1, 0, 0, 0}, Case{157, 100, 50, 6}, Case{250, 200, 40, 9}}) {
    auto page = open(c.own);
    EXPECT_EQ(page->mMyIndex, s32(c.own) - 1);
    EXPECT_EQ(page->mBlockTop, c.blockTop) << c.own;
    EXPECT_EQ(page->mPageTop, c.pageTop) << c.own;
    EXPECT_EQ(page->mCursorRow, c.row) << c.own;
    EXPECT_EQ(cursorRank(*page), s32(c.own));
    EXPECT_TRUE(page->cursorRow().mIsMe);
    EXPECT_EQ(page->mBoardSize, 250);
    EXPECT_EQ(page->mAroundMe, 1);
    for (s32 i = 1; i < page->mRowNum; ++i) ASSERT_LT(page->mRow[i - 1].mRank, page->mRow[i].mRank);
  }
  auto page = open(1);
  EXPECT_EQ(page->mRow[2].mCountry, LB::kCountryMax) << "country 77 shows 48";
  EXPECT_EQ(page->mRow[3].mChara[0], 0) << "character 12 shows 0";
  EXPECT_EQ(page->mRow[4].mChara[0], 5);
  EXPECT_EQ(page->mRow[0].mScore, 9999);
  EXPECT_STREQ(page->mRow[0].mTag, "p1");
  // Each shown row's flag carries its country's picture, at the row's height
  // (the page faded in: it draws nothing at alpha 0).
  page->setFadeFull(0);
  step(*page);
  char name[16];
  for (s32 i = 0; i < LB::kPageRows; ++i) {
    std::snprintf(name, sizeof name, "flag_%02d", i + 1);
    const cSprite* flag = page->findNode(name);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->mIsDisp) << name;
    EXPECT_EQ(flag->mPos.y, 170.0f + 40.0f * f32(i)) << name;
    std::snprintf(name, sizeof name, "co_%02d", page->mRow[i].mCountry);
    const cSprite* country = page->findNode(name);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(flag->mImageRect.top, country->mImageRect.top) << name;
  }
}

// The board places its nodes with the move: the title's plates, the lines,
// each shown row's flag with its country's picture, the cursor while
// browsing, the plate under the choice panel; the draw leaves them.
TEST_F(Leaderboard, TheMovePlacesTheNodesAndTheDrawLeavesThem) {
  auto page = open(157);
  page->setFadeFull(0);
  step(*page);
  nodetest::expectMovePlacesAndDrawLeaves(*page,
                                          {"title_base", "line_00", "line_10", "flag_01", "flag_10", "select"});
  // The cursor's bar, placed by its left end, lies under the whole row:
  // from before the rank to past the score's end.
  const cSprite* select = page->findNode("select");
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->mPos.y, 165.0f + 40.0f * f32(page->mCursorRow));
  EXPECT_LE(select->mPos.x + f32(select->mSprRect.left), 130.0f);
  EXPECT_GE(select->mPos.x + f32(select->mSprRect.right) * select->mScale.x, 1152.0f);
  // The choice panel, as its key opens it.
  page->mMode = LB::kModeChoose;
  page->setRoutine(LB::kRoutinePanel);
  nodetest::expectMovePlacesAndDrawLeaves(*page, {"title_base", "sitaji "});
}

// No entry: around-me goes off by itself and the list opens at rank 1; the
// toggle cannot turn it on.
TEST_F(Leaderboard, WithoutARankTheListOpensAtTheTop) {
  auto page = open(0);
  EXPECT_EQ(page->mMyIndex, -1);
  EXPECT_EQ(page->mAroundMe, 0);
  EXPECT_EQ(cursorRank(*page), 1);
  step(*page, 0x8);  // around-me
  browse(*page);
  EXPECT_EQ(page->mAroundMe, 0);
  EXPECT_EQ(cursorRank(*page), 1);
}

// Down from rank 100 reads 101-200 with the cursor on top; up from 101 reads
// 1-100 with it on rank 100; down from the board's last row is refused.
TEST_F(Leaderboard, TheBlockChangesAtEitherEnd) {
  auto page = open(100);
  EXPECT_EQ(cursorRank(*page), 100);
  EXPECT_EQ(step(*page, 0, 0x40), 66);
  browse(*page);
  EXPECT_EQ(mpRanking->mCalls.back(), "range 28 101");
  EXPECT_EQ(page->mBlockTop, 100);
  EXPECT_EQ(cursorRank(*page), 101);
  EXPECT_EQ(step(*page, 0, 0x10), 66);
  browse(*page);
  EXPECT_EQ(mpRanking->mCalls.back(), "range 28 1");
  EXPECT_EQ(cursorRank(*page), 100);
  // Up at rank 1 stays.
  auto top = open(1);
  EXPECT_EQ(step(*top, 0, 0x10), -1);
  EXPECT_EQ(cursorRank(*top), 1);
  auto last = open(250);
  EXPECT_EQ(step(*last, 0, 0x40), -1);
  EXPECT_EQ(last->getRoutine(), LB::kRoutineBrowse);
  EXPECT_EQ(cursorRank(*last), 250);
  EXPECT_EQ(step(*last, 0, 0x10), 66);
  EXPECT_EQ(cursorRank(*last), 249);
}

// A choice key reopens the new board around the own rank, whatever the view.
TEST_F(Leaderboard, AChoiceChangeReopensAroundTheOwnRank) {
  auto page = open(157);
  step(*page, 0x8);  // around-me off: the top
  browse(*page);
  EXPECT_EQ(page->mAroundMe, 0);
  EXPECT_EQ(cursorRank(*page), 1);
  EXPECT_EQ(step(*page, 0x800), 67);  // next stage
  browse(*page);
  EXPECT_EQ(page->mChoice[1], 1);
  EXPECT_EQ(page->mAroundMe, 1);
  EXPECT_EQ(cursorRank(*page), 157);
  EXPECT_EQ(mpRanking->mCalls[mpRanking->mCalls.size() - 2], "me 29");
  EXPECT_EQ(step(*page, 0x100), -1) << "choice A at its first value";
}

// An empty board and an empty friends view: no rows, no cursor row.
TEST_F(Leaderboard, AnEmptyBoardHasNoRows) {
  auto page = open(0, 0);
  EXPECT_EQ(page->mRowNum, 0);
  EXPECT_EQ(page->mBoardSize, 0);
  auto friends = open(5);
  EXPECT_EQ(step(*friends, 0x8000), 69);
  browse(*friends);
  EXPECT_EQ(friends->mFriendsOnly, 1);
  EXPECT_EQ(friends->mRowNum, 0);
  EXPECT_EQ(step(*friends, 0x8000), 69) << "the friends view turns off with no rows";
  browse(*friends);
  EXPECT_EQ(friends->mFriendsOnly, 0);
  EXPECT_EQ(step(*page, kCancel), 78);
  for (int i = 0; i < 100 && !page->mDone; ++i) step(*page);
  EXPECT_TRUE(page->mDone);
}

// A failed read shows box 27; decide there leaves.
TEST_F(Leaderboard, AFailedReadEndsInTheErrorBox) {
  mpRanking->mbFail = true;
  auto page = std::make_unique<uIdLeaderboard10>();
  page->init();
  page->setSubStep(0);
  page->setRoutine(LB::kRoutineRead);
  for (int i = 0; i < 100 && page->getRoutine() != LB::kRoutineError; ++i) step(*page);
  ASSERT_EQ(page->getRoutine(), LB::kRoutineError);
  EXPECT_EQ(page->mBoxKind, 27);
  EXPECT_EQ(step(*page, kDecide), 69);
  for (int i = 0; i < 100 && !page->mDone; ++i) step(*page);
  EXPECT_TRUE(page->mDone);
}

// Offline at the online start: box 34.
TEST_F(Leaderboard, OfflineShowsItsBox) {
  net().shutdownLibrary();
  auto page = std::make_unique<uIdLeaderboard00>();
  page->init();
  for (int i = 0; i < 40 && page->getRoutine() != LB::kRoutineError; ++i) step(*page);
  ASSERT_EQ(page->getRoutine(), LB::kRoutineError);
  EXPECT_EQ(page->mBoxKind, 34);
}

// The board's line (its stage or chapter and its kind) keeps clear of every
// other text the page draws: the title at (640, 96), the column heads, the
// rows, the entry count and the guide; on each of the three boards.
TEST_F(Leaderboard, TheBoardLineKeepsClearOfThePagesOtherTexts) {
  using Rect = sMessage::Rect;
  const messageTest::DemoTexts texts;
  ASSERT_TRUE(texts.isOpen());
  sMessage* messages = sMessage::get();
  const auto glyphs = [&](const auto& draw) {
    messages->beginFrame();
    draw();
    std::vector<Rect> out;
    for (u32 i = 0; i < messages->getCommandCount(0); ++i) out.push_back(messages->getCommands(0)[i].rect);
    return out;
  };
  const auto same = [](const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  const auto meet = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  struct Case {
    const char* board;
    s32 mode;
    std::function<std::unique_ptr<LB>(u32, u32)> open;
  };
  // (Lambdas on this case: a pointer to the fixture's protected member
  // cannot be formed from the case's own class.)
  const auto opener = [this](auto* page) {
    using Page = std::remove_pointer_t<decltype(page)>;
    return [this](u32 own, u32 rows) { return open<Page>(own, rows); };
  };
  for (const Case& c :
       {Case{"campaign", cGameSys::kModeStory, opener(static_cast<uIdLeaderboard00*>(nullptr))},
        Case{"score attack", cGameSys::kModeSkirm, opener(static_cast<uIdLeaderboard10*>(nullptr))},
        Case{"versus", cGameSys::kModeVersus, opener(static_cast<uIdLeaderboard20*>(nullptr))},
        Case{"score attack from its entry", cGameSys::kModeSkirm, opener(static_cast<uIdLeaderboard20*>(nullptr))}}) {
    game().mPlayMode = c.mode;
    auto page = c.open(157, 250);
    page->setFadeFull(0);
    step(*page);
    const std::vector<Rect> line = glyphs([&] { page->drawBoardLine(0xFF); });
    std::vector<Rect> others = glyphs([&] { page->draw(nullptr); });
    ASSERT_FALSE(line.empty()) << c.board;
    for (const Rect& g : line) {
      const auto drawnAgain =
          std::find_if(others.begin(), others.end(), [&](const Rect& o) { return same(o, g); });
      ASSERT_NE(drawnAgain, others.end()) << c.board << ": the page draws its board line";
      others.erase(drawnAgain);
    }
    ASSERT_GT(others.size(), 20u) << c.board << ": the title, the heads and the rows";
    // One report a board: the first glyph of the line that meets another.
    for (const Rect& g : line) {
      EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= 1280 && g.y + g.h <= 720) << c.board;
      const auto hit = std::find_if(others.begin(), others.end(), [&](const Rect& o) { return meet(g, o); });
      if (hit == others.end()) continue;
      ADD_FAILURE() << c.board << ": the board line's glyph at (" << g.x << ", " << g.y
                    << ") meets another text's at (" << hit->x << ", " << hit->y << "), " << hit->w << " x "
                    << hit->h;
      break;
    }
  }
  game().mPlayMode = cGameSys::kModeSkirm;
}

// The boards by mode and the row texts' bounds.
TEST(LeaderboardRows, FlagsAndCharactersAreBounded) {
  for (const u32 c : {0u, 49u, 255u}) EXPECT_EQ(LB::flagOf(c), 48) << c;
  EXPECT_EQ(LB::flagOf(1), 1);
  EXPECT_EQ(LB::charaOf(10), 0);
  EXPECT_EQ(LB::charaOf(9), 9);
  EXPECT_EQ(LB::charaName(4), 1946);
  EXPECT_EQ(LB::charaName(5), 1945);
  EXPECT_EQ(LB::blockOf(157), 100);
  EXPECT_EQ(LB::blockOf(-1), 0);
}

}  // namespace
