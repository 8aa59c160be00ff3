// The chapter results over a main system, an in-game area and a story
// session: the banner's timing, the figures and grades of each column, the
// press on and the quit question, the last chapter, the unlock notices and
// the co-op partner's wait.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdChapEd00.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"

namespace {

using namespace gametest;

constexpr u32 kChapDecide = 0x1000, kChapCancel = 0x2000;
constexpr s32 kMovesPerSecond = 30;

class ChapterResults : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kChapDecide;
    mpPad->mCancelButton = kChapCancel;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / f32(kMovesPerSecond);
    game().mPadNo[0] = 0;
    game().mPadNo[1] = -1;
    game().mUnlockNotice[0] = game().mUnlockNotice[1] = 0;
    sNoxNetwork::get()->clearReadyMask();
    aGame::ChapterSummary summary;
    summary.mPresent = 1;
    summary.mAccuracy = 62.25f;
    summary.mKills = 40;
    summary.mDeaths = 1;
    summary.mTime = 1234.5f;
    area().takeChapterRecord(0, summary);
  }
  void TearDown() override {
    mScreen.reset();
    game().mOnlineSession = 0;
    game().setControlKind(1, cGameSys::kControlComputer);
    sNoxNetwork::get()->clearReadyMask();
    GameWorld::TearDown();
  }
  uIdChapEd00* make(s32 chapter, bool last) {
    mScreen = std::make_unique<uIdChapEd00>();
    mScreen->mChapter = chapter;
    mScreen->mLastChapter = last ? 1 : 0;
    mScreen->init();
    return mScreen.get();
  }
  void step(u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[0] = trg;
    mScreen->move();
    for (u32& w : mpPad->mTrg) w = 0;
  }
  // Moves until the routine is reached; false past `limit` moves.
  bool runTo(u8 routine, s32 limit = 40 * kMovesPerSecond) {
    for (s32 i = 0; i < limit && mScreen->mRno != routine; ++i) step();
    return mScreen->mRno == routine;
  }
  s32 movesTo(u8 routine) {
    s32 n = 0;
    while (mScreen->mRno != routine && n < 100 * kMovesPerSecond) {
      step();
      ++n;
    }
    return n;
  }
  static s32 lastSe() { return sNoxSound::get()->mLastSystemSe; }

  sNoxPad* mpPad = nullptr;
  std::unique_ptr<uIdChapEd00> mScreen;
};

TEST(ChapterResultsFormats, TimesNamesLayoutsAndUnlockMessages) {
  EXPECT_EQ(uIdChapEd00::cutTime(1234.5f), 1235);
  EXPECT_EQ(uIdChapEd00::cutTime(1234.4f), 1234);
  EXPECT_EQ(uIdChapEd00::cutTime(360000.0f), 359999) << "100 hours and more show as 99:59'59\"";
  EXPECT_EQ(uIdChapEd00::cutTime(std::nanf("")), 0);
  EXPECT_EQ(uIdChapEd00::cutTime(-5.0f), 0);
  char text[32];
  uIdChapEd00::formatTime(text, sizeof text, 359999);
  EXPECT_STREQ(text, "99:59'59\"");
  uIdChapEd00::formatTime(text, sizeof text, 3725);
  EXPECT_STREQ(text, "1:02'05\"");
  struct Grade {
    const char* prefix;
    s32 row, grade, language;
    const char* name;
  };
  for (const Grade& g : {Grade{"", 1, 0, 1, "10_S"}, Grade{"m1_", 3, 2, 0, "m1_30_B"},
                         Grade{"m2_", 5, 3, 6, "m2_50_rC"}, Grade{"", 2, 9, 1, "20_C"}}) {
    uIdChapEd00::makeGradeName(text, sizeof text, g.prefix, g.row, g.grade, g.language);
    EXPECT_STREQ(text, g.name);
  }
  EXPECT_STREQ(uIdChapEd00::getLayoutPath(0), "id\\jpn\\chapter\\cap_end11");
  EXPECT_STREQ(uIdChapEd00::getLayoutPath(15), "id\\jpn\\chapter\\cap_end63");
  EXPECT_STREQ(uIdChapEd00::getLayoutPath(99), "id\\jpn\\chapter\\cap_end63");
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(0), 1758);
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(12), 1770);
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(13), 1792);
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(14), 1793);
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(15), -1);
}

// The banner plays 0.25 s after the background's 0.25 s fade and holds
// 1.55 s; the results fade in over 0.25 s; one column for the person, none
// for the computer partner, with the chapter's grades and points.
TEST_F(ChapterResults, TheResultsFollowTheBannerWithOneColumnForThePerson) {
  make(3, false);
  EXPECT_EQ(mScreen->mRno, uIdChapEd00::kBanner);
  EXPECT_EQ(mScreen->mResultMask, 1u) << "the computer partner has no column";
  EXPECT_EQ(mScreen->countColumns(), 1);
  const uIdChapEd00::cChapterResult& r = mScreen->mResult[0];
  EXPECT_EQ(r.mShown, 1);
  EXPECT_EQ(r.mLocal, 1);
  EXPECT_EQ(r.mKills, 40);
  EXPECT_EQ(r.mDeaths, 1);
  EXPECT_EQ(r.mTime, 1235);
  const cGameSys::ChapterResult rated = cGameSys::rateChapter(3, 62.25f, 40, 1, 1235);
  EXPECT_EQ(r.mGrade[0], rated.mAccuracyGrade);
  EXPECT_EQ(r.mGrade[3], rated.mTimeGrade);
  EXPECT_EQ(r.mGrade[4], rated.mGrade);
  EXPECT_EQ(r.mPoints, cGameSys::getRankPoints(rated.mGrade, mScreen->mDifficulty));
  EXPECT_EQ(mScreen->mResult[1].mShown, 0);
  EXPECT_EQ(mScreen->mChapter, 3);
  const s32 toBanner = movesTo(uIdChapEd00::kShowBanner);
  EXPECT_NEAR(toBanner, 1 + 15, 2) << "banner after the 0.25 s fade and 0.25 s more";
  EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStageHidden);
  const s32 banner = movesTo(uIdChapEd00::kFadeResults);
  EXPECT_NEAR(banner, 47, 2) << "the banner holds 1.55 s";
  EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStageResults);
  EXPECT_EQ(mScreen->mBackAlpha, 255);
  EXPECT_NEAR(movesTo(uIdChapEd00::kSave), 8, 1);
  EXPECT_EQ(mScreen->mResultAlpha, 255);
  ASSERT_TRUE(runTo(uIdChapEd00::kInput));
  EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStagePrompt);
  EXPECT_FALSE(main().mStatusFlag & uIdChapEd00::kStatusSaving) << "the saving step ended";
  // A chapter number outside 0-15 names the nearest chapter.
  EXPECT_EQ(make(42, false)->mChapter, 15);
  EXPECT_EQ(make(-3, false)->mChapter, 0);
}

// Where the results draw: the row labels (1732-1735, 1789) at x 120 and y
// 337, 387, 437, 487 and 562; the player's name (2316 + slot) ending at the
// column's x (to the pixel), 1075 for one column, 670 and 1057 for two.
TEST_F(ChapterResults, TheLabelsAndColumnsDrawAtTheirPlaces) {
  const struct {
    bool coop;
    std::vector<s32> ends;
  } cases[] = {{false, {1075}}, {true, {670, 1057}}};
  for (const auto& c : cases) {
    messageTest::DemoTexts texts;
    ASSERT_TRUE(texts.isOpen());
    if (c.coop) {
      game().mOnlineSession = 1;
      game().setControlKind(1, cGameSys::kControlNetwork);
      aGame::ChapterSummary partner;
      partner.mPresent = 1;
      area().takeChapterRecord(1, partner);
    }
    make(1, false);
    ASSERT_TRUE(runTo(uIdChapEd00::kInput));
    sMessage* messages = sMessage::get();
    messages->beginFrame();
    mScreen->draw(nullptr);
    const sMessage::Command* drawn = messages->getCommands(0);
    const u32 count = messages->getCommandCount(0);
    // The first glyph of each label and the last of each name, by the y of
    // their line.
    std::set<s32> labelRows;
    for (u32 i = 0; i < count; ++i)
      if (s32(drawn[i].rect.x) == 120) labelRows.insert(s32(drawn[i].rect.y));
    EXPECT_EQ(labelRows, (std::set<s32>{337, 387, 437, 487, 562})) << c.coop;
    const sMessage::Command* first = nullptr;
    std::vector<s32> nameEnds;
    for (u32 i = 0; i <= count; ++i) {
      const bool same = i < count && first && drawn[i].rect.y == first->rect.y &&
                        drawn[i].rect.x >= drawn[i - 1].rect.x && drawn[i].layer == first->layer;
      if (first && !same && first->rect.y == f32(uIdChapEd00::kNameY))
        nameEnds.push_back(s32(std::lround(drawn[i - 1].rect.x + drawn[i - 1].rect.w)));
      if (!same) first = i < count ? &drawn[i] : nullptr;
    }
    // The width the right alignment takes is a whole pixel count.
    ASSERT_EQ(nameEnds.size(), c.ends.size()) << c.coop;
    for (size_t k = 0; k < c.ends.size(); ++k) EXPECT_NEAR(nameEnds[k], c.ends[k], 1) << c.coop << " " << k;
    mScreen.reset();
    game().mOnlineSession = 0;
    game().setControlKind(1, cGameSys::kControlComputer);
  }
}

// Pressing on, the quit question taken or refused, and the last chapter,
// which has no question and whose press on ends the run.
TEST_F(ChapterResults, PressOnQuitQuestionAndTheLastChapter) {
  struct Case {
    bool last;
    u32 key;
    u32 answer;  // the quit question's key
    s32 se;
    u8 leave;
  };
  const Case cases[] = {
      {false, kChapDecide, 0, 76, 0},
      {true, kChapDecide, 0, 67, 1},
      {false, kChapCancel, kChapDecide, 67, 1},
      {false, kChapCancel, kChapCancel, 64, 0},
      {true, kChapCancel, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.last) + " " + std::to_string(c.key) + " " + std::to_string(c.answer));
    make(c.last ? 15 : 2, c.last);
    ASSERT_TRUE(runTo(uIdChapEd00::kInput));
    sNoxSound::get()->mLastSystemSe = -1;
    step(c.key);
    if (c.key == kChapCancel && c.last) {
      EXPECT_EQ(mScreen->mRno, uIdChapEd00::kInput) << "no quit question in the last chapter";
      EXPECT_EQ(lastSe(), -1);
      continue;
    }
    if (c.key == kChapCancel) {
      EXPECT_EQ(mScreen->mRno, uIdChapEd00::kAskQuit);
      EXPECT_EQ(mScreen->mBoxKind, uIdChapEd00::kBoxQuit);
      EXPECT_EQ(lastSe(), 71);
      step(c.answer);
    }
    EXPECT_EQ(lastSe(), c.se);
    if (c.answer == kChapCancel) {
      EXPECT_EQ(mScreen->mRno, uIdChapEd00::kInput);
      EXPECT_EQ(mScreen->mBoxKind, 0);
      EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStagePrompt);
      continue;
    }
    EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStageClosing);
    for (s32 i = 0; i < 2 * kMovesPerSecond && !mScreen->mDone; ++i) step();
    EXPECT_TRUE(mScreen->mDone);
    EXPECT_EQ(mScreen->mLeave, c.leave);
  }
}

// The unlock notices: up to 5 s of waiting (decide ends it), then each set
// bit in turn with its message, faded in over 0.1 s; decide ends a notice
// after its first second.
TEST_F(ChapterResults, UnlockNoticesShowInTurn) {
  game().mUnlockNotice[0] = 0x1;
  game().mUnlockNotice[1] = 0x4000;
  make(0, false);
  ASSERT_TRUE(runTo(uIdChapEd00::kUnlock));
  step();
  EXPECT_EQ(mScreen->mUnlockMask, 0x4001u);
  EXPECT_EQ(mScreen->mUnlockIndex, -1);
  step(kChapDecide);  // ends the wait
  EXPECT_EQ(mScreen->mUnlockIndex, 0);
  EXPECT_EQ(lastSe(), 54);
  step();
  step();
  EXPECT_EQ(mScreen->mUnlockAlpha, 170);  // two thirtieths of 0.1 s
  for (s32 i = 0; i < kMovesPerSecond + 2; ++i) step();
  EXPECT_EQ(mScreen->mUnlockAlpha, 255);
  EXPECT_EQ(mScreen->mUnlockIndex, 0) << "shown at least its second";
  step(kChapDecide);
  for (s32 i = 0; i < 5; ++i) step();
  EXPECT_EQ(mScreen->mUnlockIndex, 14);
  EXPECT_EQ(uIdChapEd00::getUnlockMessage(mScreen->mUnlockIndex), 1793);
  // Without a press the notice goes after its 1 s and 4 s more.
  ASSERT_TRUE(runTo(uIdChapEd00::kInput, 6 * kMovesPerSecond));
  EXPECT_EQ(mScreen->mUnlockIndex, -1);
}

// Co-op: two columns; the press marks the slot ready; a partner who never
// presses is released by the 60.99 s wait timer.
TEST_F(ChapterResults, InCoopThePartnerWaitReleasesAPartnerWhoNeverPresses) {
  game().mOnlineSession = 1;
  game().setControlKind(1, cGameSys::kControlNetwork);
  aGame::ChapterSummary partner;
  partner.mPresent = 1;
  partner.mTime = 400000.0f;
  area().takeChapterRecord(1, partner);
  make(1, false);
  EXPECT_EQ(mScreen->countColumns(), 2);
  EXPECT_EQ(mScreen->mResult[1].mTime, 359999);
  EXPECT_EQ(mScreen->mResult[1].mLocal, 0);
  ASSERT_TRUE(runTo(uIdChapEd00::kInput));
  step(kChapDecide);
  EXPECT_EQ(mScreen->mRno, uIdChapEd00::kWaitReady);
  EXPECT_EQ(sNoxNetwork::get()->getReadyMask() & 3, 1);
  for (s32 i = 0; i < 60 * kMovesPerSecond; ++i) step();
  EXPECT_EQ(mScreen->mRno, uIdChapEd00::kWaitReady);
  EXPECT_GT(mScreen->mPartnerTimer, 0.0f);
  for (s32 i = 0; i < kMovesPerSecond; ++i) step();
  EXPECT_NE(mScreen->mRno, uIdChapEd00::kWaitReady);
  for (s32 i = 0; i < 2 * kMovesPerSecond && !mScreen->mDone; ++i) step();
  EXPECT_TRUE(mScreen->mDone);
  EXPECT_EQ(sNoxNetwork::get()->getReadyMask(), 0) << "the ready mask is cleared at the end";
}

// A session lost while the prompt is up: the notice, then back to the
// prompt for the host.
TEST_F(ChapterResults, ALostSessionRaisesTheNoticeAndTheHostGoesBack) {
  make(0, false);
  ASSERT_TRUE(runTo(uIdChapEd00::kInput));
  main().setStatusFlag(uIdChapEd00::kStatusDropped);
  step();
  EXPECT_EQ(mScreen->mRno, uIdChapEd00::kNotice);
  EXPECT_EQ(mScreen->mBoxKind, uIdChapEd00::kBoxDropped);
  main().clearStatusFlag(uIdChapEd00::kStatusDropped);
  step(kChapDecide);
  EXPECT_EQ(lastSe(), 69);
  step();
  EXPECT_EQ(mScreen->mRno, uIdChapEd00::kInput);
  EXPECT_EQ(mScreen->mStage, uIdChapEd00::kStagePrompt);
}

}  // namespace
