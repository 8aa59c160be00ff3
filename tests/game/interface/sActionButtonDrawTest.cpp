// Where a player's prompts are drawn: position modes by the classes of the
// prompts, the centred pair, art elements and widths, and when nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/sActionButtonTestSupport.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/OverlayLayouts.h"

namespace actionbuttontest {
namespace {

using ActionButtonDraw = Fixture;
using Plan = sActionButton::DrawPlan;

// Two prompts: the one on LT (order 65) is drawn first, the one on X (order 69) second.
const Plan& drawPair(Fixture& f, s32 firstMessage, s32 secondMessage, cActionButton** made) {
  made[0] = f.post(3, 0x101, 1, 0, 0, secondMessage);
  made[1] = f.post(4, 0x105, 2, 0, 0, firstMessage);
  f.frame();
  return f.mSystem.mMgr[0].mDraw;
}

TEST_F(ActionButtonDraw, PositionModesFollowTheClassesOfThePrompts) {
  struct Case {
    s32 mFirst, mSecond;
    s32 mMode[2];
    bool mItem[2];
    bool mTwoItems;
  } cases[] = {
      {7, 8, {1, 1}, {false, false}, false},     {7, 1, {0, 2}, {false, true}, false},
      {7, 59, {0, 2}, {false, true}, false},     {15, 7, {2, 0}, {true, false}, false},
      {113, 173, {2, 3}, {true, false}, true},   {1, 59, {2, 2}, {true, false}, false},
      {59, 7, {2, 1}, {true, false}, false},     {59, 1, {2, 2}, {true, false}, false},
      {59, 59, {2, 3}, {true, false}, false},
  };
  for (const Case& c : cases) {
    cActionButton* made[2];
    const Plan& plan = drawPair(*this, c.mFirst, c.mSecond, made);
    ASSERT_EQ(plan.mCount, 2);
    EXPECT_EQ(plan.mItem[0].mpRequest, made[1]);
    for (s32 i = 0; i < 2; ++i) {
      EXPECT_EQ(plan.mItem[i].mPosMode, c.mMode[i]) << c.mFirst << "/" << c.mSecond << " #" << i;
      EXPECT_EQ(plan.mItem[i].mbItem, c.mItem[i]) << c.mFirst << "/" << c.mSecond << " #" << i;
      EXPECT_EQ(plan.mItem[i].mbTwoItems, c.mTwoItems) << c.mFirst << "/" << c.mSecond;
    }
    mSystem.remove(made[0]);
    mSystem.remove(made[1]);
  }
  // A single prompt: class 0 at the left edge, the others at the point with the item.
  const s32 singles[][3] = {{7, 0, 0}, {1, 2, 1}, {59, 2, 1}};
  for (const auto& s : singles) {
    cActionButton* one = post(3, 0x101, 1, 0, 0, s[0]);
    frame();
    const Plan& plan = mSystem.mMgr[0].mDraw;
    ASSERT_EQ(plan.mCount, 1);
    EXPECT_EQ(plan.mItem[0].mPosMode, s[1]) << s[0];
    EXPECT_EQ(plan.mItem[0].mbItem, s[2] != 0) << s[0];
    EXPECT_EQ(plan.mItem[0].mbText, s[0] != 59);
    mSystem.remove(one);
  }
}

TEST_F(ActionButtonDraw, APairIsCentredOnTheLayout) {
  // Text widths here are message × text size.
  struct Case {
    bool mSplit;
    f32 mFirstX, mSecondX;
  } cases[] = {
      // full: 0.8; widths 245 + 9.6 + 51.2 and 280 + 9.6 + 51.2, gap 30, layout 1280
      {false, 640.0f - (305.8f + 340.8f + 30.0f) / 2, 0},
      // split: 0.65; widths 196 + 7.8 + 41.6 and 224 + 7.8 + 41.6, gap 24, layout 800
      {true, 400.0f - (245.4f + 273.4f + 24.0f) / 2, 0},
  };
  cases[0].mSecondX = cases[0].mFirstX + 305.8f + 30.0f;
  cases[1].mSecondX = cases[1].mFirstX + 245.4f + 24.0f;
  for (const Case& c : cases) {
    mLink.mbSplit = c.mSplit;
    cActionButton* made[2];
    const Plan& plan = drawPair(*this, 7, 8, made);
    EXPECT_NEAR(plan.mItem[0].mX, c.mFirstX, 1e-3f) << c.mSplit;
    EXPECT_NEAR(plan.mItem[1].mX, c.mSecondX, 1e-3f) << c.mSplit;
    EXPECT_EQ(plan.mTextSize, c.mSplit ? 28 : 35);
    mSystem.mbEvent = true;  // event mode moves every prompt 60 to the left
    frame();
    EXPECT_NEAR(mSystem.mMgr[0].mDraw.mItem[0].mX, c.mFirstX - 60.0f, 1e-3f);
    mSystem.mbEvent = false;
    mSystem.remove(made[0]);
    mSystem.remove(made[1]);
  }
}

TEST_F(ActionButtonDraw, ArtElementAndWidthByCheck) {
  struct Case {
    s32 mCode;
    s32 mArt;
    f32 mWidth;  // at the full view's scale 0.8
  } cases[] = {
      {0x101, 1, 51.2f},  {0x10e, 14, 51.2f},  {0x311, 17, 588.0f}, {0x30d, 13, 336.0f},
      {0x614, 20, 168.0f}, {0x715, 28, 168.0f}, {0x81b, 27, 168.0f}, {0x91a, 26, 168.0f},
      {0x001, 1, 102.4f},  {0xb13, 19, 179.2f},
  };
  for (const Case& c : cases) {
    cActionButton* request = post(3, c.mCode, 1, 5.0f, 0, 7);
    frame();
    const Plan& plan = mSystem.mMgr[0].mDraw;
    ASSERT_EQ(plan.mCount, 1) << std::hex << c.mCode;
    EXPECT_EQ(plan.mItem[0].mArt[0], c.mArt) << std::hex << c.mCode;
    EXPECT_NEAR(plan.mItem[0].mArtWidth, c.mWidth, 1e-3f) << std::hex << c.mCode;
    mSystem.remove(request);
  }
}

TEST_F(ActionButtonDraw, NothingDrawnWithoutACandidateOrBehindAWindow) {
  cActionButton* request = post(3, 0x101, 1);
  frame();
  EXPECT_EQ(mSystem.mMgr[0].mDraw.mCount, 1);
  mLink.mPlayer[0].mPromptState = 0x2;  // no candidate this frame
  frame();
  EXPECT_EQ(mSystem.mMgr[0].mDraw.mCount, 0);
  mLink.mPlayer[0].mPromptState = 0;
  mSystem.remove(request);
  cActionButton* other = post(3, 0x101, 1, 0, 0, 7);  // a message a window does not hold back
  mLink.mbWindow[0] = true;
  frame();
  EXPECT_EQ(shown(0, 0), other);
  EXPECT_EQ(mSystem.mMgr[0].mDraw.mCount, 0);
  mLink.mbWindow[0] = false;

  // In the campaign only slots 0 and 1 draw.
  cGameSys game;
  sInfoMan::env().mpGameSys = &game;
  mLink.mPlayer[2] = padPlayer(1);
  cActionButton* third = post(3, 0x101, 2, 0, 2, 7);
  frame();
  EXPECT_EQ(shown(2, 0), third);
  EXPECT_EQ(mSystem.mMgr[2].mDraw.mCount, 0);
  game.mPlayMode = cGameSys::kModeVersus;
  frame();
  EXPECT_EQ(mSystem.mMgr[2].mDraw.mCount, 1);
  sInfoMan::env().mpGameSys = nullptr;
}

// A prompt's words: its message read from the interface table's prompt
// texts, placed after its art on the row (text size 35 at scale 0.8: the art
// 51.2 wide from x 70, then 9.6 of padding; the middle of the text on the
// row at 610). Item-view prompts (59) draw no words; the demo table holds
// the crank's wind and leave texts.
TEST_F(ActionButtonDraw, APromptsWordsFollowItsArtFromTheInterfaceTable) {
  messageTest::Fixture texts;
  const msgWriter::Table demo = msgWriter::demoTable(0);
  ASSERT_TRUE(texts.open(sActionButton::kPromptTextTable, demo));
  ASSERT_EQ(sMessage::get(), &texts.mSystem);
  EXPECT_EQ(demo.mMessages.at(sActionButton::kPromptTextFirst + 41), msgWriter::text("Turn"));
  EXPECT_EQ(demo.mMessages.at(sActionButton::kPromptTextFirst + 147), msgWriter::text("Let go"));
  const struct {
    s32 mMessage;
    bool mDrawn;
  } cases[] = {{41, true}, {147, true}, {59, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mMessage);
    texts.mSystem.beginFrame();
    cActionButton* request = post(3, 0x101, 1, 0, 0, c.mMessage);
    frame();
    ASSERT_EQ(mSystem.mMgr[0].mDraw.mCount, 1);
    ASSERT_EQ(texts.mSystem.getDrawnNum(), c.mDrawn ? 1u : 0u);
    if (c.mDrawn) {
      const sMessage::MessageParam& drawn = *texts.mSystem.getDrawn(0);
      EXPECT_EQ(drawn.mTable, 0u);
      EXPECT_EQ(drawn.mMessage, sActionButton::kPromptTextFirst + u32(c.mMessage));
      EXPECT_NEAR(drawn.mX, 70.0f + 51.2f + 9.6f, 1e-3f);
      EXPECT_NEAR(drawn.mY, 610.0f - 17.5f, 1e-3f);
      EXPECT_EQ(drawn.mGlyphHeight, 35);
    }
    mSystem.remove(request);
  }
}

// Over the kit's prompt layout: what a prompt's layout slot shows on the
// keyboard, left to right, a cell (64 x 0.8) apart about the art's place.
class ActionButtonKeyRow : public Fixture {
protected:
  ActionButtonKeyRow() {
    std::vector<u8> bytes = layoutWriter::build(overlayLayouts::actionButtons());
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    auto* layout = new rLayoutSpr;
    EXPECT_TRUE(layout->load(&stream));
    mSystem.setResource(layout);
    layout->release();
  }
  ~ActionButtonKeyRow() override { mSystem.releaseResource(); }
  // The shown elements' names by their x, and their x.
  std::vector<std::pair<f32, std::string>> shownRow(s32 layoutSlot) {
    std::vector<std::pair<f32, std::string>> row;
    const cLayoutSprite* layout = mLayouts.getSlotLayout(layoutSlot);
    for (u32 i = 1; layout && i < layout->getSpriteNum(); ++i)
      if (const cSprite* s = layout->getSprite(s32(i)); s->mIsDisp) row.emplace_back(s->mPos.x, s->mName.getText());
    std::sort(row.begin(), row.end());
    return row;
  }
  sUnit mUnits;
  sLayoutSpr mLayouts;
};

TEST_F(ActionButtonKeyRow, AChallengesKeysStandBesideItsPicture) {
  constexpr s32 kF = 69, kV = 85, kA = 64, kD = 67;  // "pc_f", "pc_v", "pc_a", "pc_d"
  struct Case {
    const char* mName;
    bool mbKeyboard;
    s32 mCode;
    s32 mKey15, mKey16;
    std::vector<std::string> mRow;
  } cases[] = {
      {"together: both keys about the plus", true, 0x30e, kF, kV, {"pc_f", "pc_simultaneous", "pc_v"}},
      {"together: one key unassigned", true, 0x30e, kF, -1, {"pc_simultaneous", "pc_f"}},
      {"together: one key for both", true, 0x30e, kF, kF, {"pc_simultaneous", "pc_f"}},
      {"a hurry: its key after the mark", true, 0x10b, kF, kV, {"pc_emergency", "pc_f"}},
      {"rotate: the side keys", true, 0x71c, kF, kV, {"pc_a", "pc_l_r", "pc_d"}},
      {"a press: the key alone", true, 0x101, kF, kV, {"pc_f"}},
      {"the pad: its own picture", false, 0x30e, kF, kV, {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mLink.mbKeyboard = c.mbKeyboard;
    mLink.mKeyArt[15] = c.mKey15;
    mLink.mKeyArt[16] = c.mKey16;
    mLink.mKeyArt[2] = kA;
    mLink.mKeyArt[3] = kD;
    cActionButton* request = post(3, c.mCode, 1, 5.0f, 0, 7);
    frame();
    const Plan& plan = mSystem.mMgr[0].mDraw;
    ASSERT_EQ(plan.mCount, 1);
    const auto row = shownRow(plan.mItem[0].mLayoutSlot);
    std::vector<std::string> names;
    for (const auto& [x, name] : row) names.push_back(name);
    EXPECT_EQ(names, c.mRow);
    // A single prompt at the left edge: the row's middle is the art's middle.
    const f32 middle = 70.0f + plan.mItem[0].mArtWidth / 2;
    for (size_t i = 0; i < row.size(); ++i)
      EXPECT_NEAR(row[i].first, middle + (f32(i) - f32(row.size() - 1) / 2) * 51.2f, 1e-3f) << row[i].second;
    mSystem.remove(request);
  }
}

// A centred pair on the keyboard whose first prompt's row of three keys is
// wider than its art: the overflow is taken from the pair's room, so the
// second prompt's keys begin a gap after the first one's words end (the
// link's text width is message x size).
TEST_F(ActionButtonKeyRow, APairMakesRoomForARowWiderThanItsArt) {
  constexpr s32 kF = 69, kA = 64, kD = 67;
  mLink.mbKeyboard = true;
  mLink.mKeyArt[15] = kF;
  mLink.mKeyArt[2] = kA;
  mLink.mKeyArt[3] = kD;
  cActionButton* turn = post(5, 0x71c, 1, 5.0f, 0, 7);
  cActionButton* leave = post(2, 0x101, 2, 0, 0, 8);
  frame();
  const Plan& plan = mSystem.mMgr[0].mDraw;
  ASSERT_EQ(plan.mCount, 2);
  const sActionButton::DrawItem& first = plan.mItem[0];
  const sActionButton::DrawItem& second = plan.mItem[1];
  ASSERT_EQ(first.mPosMode, sActionButton::kPosCentre);
  const auto rowOf = [&](const sActionButton::DrawItem& item) { return shownRow(item.mLayoutSlot); };
  const auto firstRow = rowOf(first), secondRow = rowOf(second);
  ASSERT_FALSE(firstRow.empty());
  ASSERT_FALSE(secondRow.empty());
  // The turn prompt (kind 5) is drawn first, as at the crank.
  ASSERT_EQ(first.mpRequest, turn);
  ASSERT_EQ(firstRow.size(), 3u);
  ASSERT_EQ(secondRow.size(), 1u);
  // Where the first prompt's words end, and where the second's key begins.
  const f32 wordsEnd = firstRow.back().first + 51.2f / 2 + 9.6f + 7.0f * 35.0f;
  const f32 keysBegin = secondRow.front().first - 51.2f / 2;
  EXPECT_NEAR(keysBegin - wordsEnd, 30.0f, 1e-2f);
  EXPECT_EQ(second.mpRequest, leave);
  mSystem.remove(turn);
  mSystem.remove(leave);
}

}  // namespace
}  // namespace actionbuttontest
