// The alert window as the information manager makes it: kinds and their
// texts, the dim fades, the answers by decide and cancel, and who may answer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/hud/uIdAlert00.h"
#include "render/device/sRender.h"
#include "tests/game/interface/base/MessageMainFixture.h"

namespace {

// These tests drive the alert window one frame at a time through the information manager that made
// it. A test posts a request on the manager, step() writes the pad words and moves the window, and
// the outcome is read back from the manager's state and answer or from the window's own fields.
// The text lines are read after a draw, and most tests pass a null context to it.
constexpr u32 kDecide = 0x1000, kCancel = 0x2000;

class Alert : public messageTest::MessageMain {
protected:
  // The base set-up runs first because the manager, pad and sound used here are expected to exist
  // afterwards. The window is borrowed from the manager, so no test deletes it. A failed ASSERT
  // here keeps the test body from running with null pointers.
  void SetUp() override {
    MessageMain::SetUp();
    mpInfo = sInfoMan::get();
    ASSERT_NE(mpInfo, nullptr);
    mpAlert = mpInfo->mpAlert00.get() ? mpInfo->mpAlert00.get()->castTo<uIdAlert00>() : nullptr;
    ASSERT_NE(mpAlert, nullptr);
    mpPad->mDecideButton = kDecide;
    mpPad->mCancelButton = kCancel;
    // An eighth of a second a frame is exact in binary, so two frames make exactly the quarter
    // second that the answer tests count on.
    sFps::get()->mDeltaSec = 0.125f;
    sStorage::getBase()->setActiveUser(-1);
  }
  // One frame of the window with pad words for pads 0 and 1.
  void step(u32 pad0 = 0, u32 pad1 = 0) {
    mpPad->mTrg[0] = pad0;
    mpPad->mTrg[1] = pad1;
    mpAlert->move();
  }
  // The request is only posted by the manager call; the step lets the window take it up, with no
  // button pressed. A press therefore belongs to a later step.
  void request(s32 kind, u8 cursor = 0) {
    mpInfo->requestAlert(kind, cursor);
    step();
  }

  sInfoMan* mpInfo = nullptr;
  uIdAlert00* mpAlert = nullptr;
};

TEST_F(Alert, TheManagerKeepsOneWindowOnLineZero) {
  EXPECT_EQ(mpAlert->getMoveLine(), 0u);
  EXPECT_TRUE(mpAlert->isFix());
  EXPECT_EQ(mpAlert->mKind, 0);
  EXPECT_EQ(mpInfo->mAlertState, 0);
  EXPECT_EQ(mpInfo->mbRequestPending, 0);
  EXPECT_EQ(mpInfo->mSubState, 0);
}

// State 2 goes with the kinds that offer an answer (types 1 and 2), state 1 with those that offer
// none (types 3 and 0). In the table -1 means that no such line is expected.
TEST_F(Alert, KindsShowTheirMessagesAndAnswers) {
  const struct {
    s32 kind;
    u8 type;
    s32 message, first, second;
    s32 state;
  } kinds[] = {
      {13, 1, 618, 619, 606, 2}, {33, 2, 652, 666, -1, 2}, {18, 3, 627, -1, -1, 1},
      {32, 3, 1863, -1, -1, 1},  {37, 2, 1864, 666, -1, 2}, {38, 2, 662, 666, -1, 2},
      {39, 0, -1, -1, -1, 1},    {-2, 0, -1, -1, -1, 1},
  };
  for (const auto& c : kinds) {
    request(c.kind);
    EXPECT_EQ(uIdAlert00::getType(c.kind), c.type) << c.kind;
    EXPECT_EQ(mpInfo->mAlertState, c.state) << c.kind;
    mpAlert->draw(nullptr);
    const uIdTextLines& lines = mpAlert->getLines();
    // Kinds without a message must also clear the lines of the kind before them, since the window
    // is shared by all rows.
    if (c.message < 0) {
      EXPECT_EQ(lines.num, 0u) << c.kind;
      continue;
    }
    ASSERT_NE(lines.find(c.message), nullptr) << c.kind;
    EXPECT_EQ(lines.find(c.message)->layer, uIdAlert00::kTextLayer);
    EXPECT_EQ(lines.find(c.message)->y, c.type == 3 ? 360 : 310);  // no message table: height 0
    EXPECT_EQ(lines.find(c.first) != nullptr, c.first >= 0) << c.kind;
    if (c.first >= 0) {
      EXPECT_EQ(lines.find(c.first)->y, 468 - 18);
    }
    if (c.second >= 0) {
      EXPECT_NE(lines.find(c.second), nullptr) << c.kind;
    }
  }
  // Answers centred on 448 and 832, or 640 alone (no table: the mark is 2 wide).
  request(13);
  mpAlert->draw(nullptr);
  EXPECT_FLOAT_EQ(mpAlert->mAnswerX[0], 447.0f);
  EXPECT_FLOAT_EQ(mpAlert->mAnswerX[1], 831.0f);
  request(33);
  mpAlert->draw(nullptr);
  EXPECT_FLOAT_EQ(mpAlert->mAnswerX[0], 639.0f);
}

// The pass starts as a shadow pass with a distinct blend word, so a draw that leaves it alone can
// be told from one that sets it up.
TEST_F(Alert, TheScreenByteDrawsInAFullScreenPass) {
  sRender* render = sRender::get();
  ASSERT_NE(render, nullptr);
  render->mBackBufferSize = {1600, 900};
  std::vector<u8> arena(1u << 18);
  for (const u8 screen : {u8(0), u8(1)}) {
    SCOPED_TRACE(int(screen));
    cTrans context;
    context.beginFrame(arena.data(), u32(arena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    context.beginScene(0, 0);
    cTrans::PassState& pass = *context.getState();
    pass.mPassFlags = (pass.mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassShadowCast;
    pass.mBlendWord = 0x06050605u;
    mpInfo->mbAlertScreen = screen;
    request(13);
    mpAlert->draw(&context);
    EXPECT_EQ(pass.getPassKind(), screen ? u32(cTrans::kPassOrdinary) : u32(cTrans::kPassShadowCast));
    EXPECT_EQ(pass.mBlendWord, screen ? 0x01220122u : 0x06050605u);
    EXPECT_EQ(pass.mPassColour, screen ? 0xFFFFFFFFu : 0u);
    const s32 full[4] = {0, 0, 1600, 900};
    EXPECT_EQ(std::memcmp(pass.mViewportRect, full, sizeof(full)) == 0, screen != 0);
    // The texts are made either way.
    EXPECT_NE(mpAlert->getLines().find(618), nullptr);
  }
  mpInfo->mbAlertScreen = 0;
}

TEST_F(Alert, FadesDimInAndOutOverThreeFrames) {
  const struct {
    s32 kind;
    s16 values[3];
  } fades[] = {{1, {0, 96, 192}}, {3, {0, 96, 192}}, {2, {96, 0, 0}}, {4, {96, 0, 0}}};
  for (const auto& c : fades) {
    // Fade 0 and two frames settle the window between rows, so each row starts from the same
    // place.
    mpInfo->requestAlertSub(0);
    step();
    step();
    mpInfo->requestAlertSub(c.kind);
    for (s32 frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(mpInfo->mSubState, frame == 0 ? 1 : 2) << c.kind;
      step();
      EXPECT_EQ(mpAlert->mFade, c.values[frame]) << c.kind << " frame " << frame;
    }
    EXPECT_EQ(mpInfo->mSubState, 0) << c.kind;
  }
  // The current kind again only stands the fade.
  mpInfo->requestAlertSub(1);
  step();
  step();
  // Two frames bring the fade to 96. Asking for kind 1 again ends it there: it neither restarts at
  // 0 nor goes on to 192.
  mpInfo->requestAlertSub(1);
  step();
  EXPECT_EQ(mpInfo->mSubState, 0);
  EXPECT_EQ(mpAlert->mFade, 96);
}

// Decide takes the answer under the cursor, while cancel gives 2 wherever the cursor is, and only
// if there are two answers. With one answer, decide gives 1 even from cursor 1. User -1 lets
// either pad answer; user 1 makes pad 0's decide count for nothing.
TEST_F(Alert, AnswersAfterAQuarterSecond) {
  const struct {
    s32 kind;
    u8 cursor;
    u32 pad0, pad1;
    s32 activeUser;
    s32 answer;  // 0: no answer taken
  } cases[] = {
      {13, 0, kDecide, 0, -1, 1}, {13, 1, kCancel, 0, -1, 2}, {13, 0, 0, kDecide, -1, 1},
      {13, 0, kDecide, 0, 1, 0},  {13, 0, 0, kCancel, 1, 2},  {33, 0, kCancel, 0, -1, 0},
      {33, 1, 0, kDecide, -1, 1}, {18, 0, kDecide, 0, -1, 0}, {40, 0, kDecide, 0, -1, 0},
  };
  for (const auto& c : cases) {
    sStorage::getBase()->setActiveUser(c.activeUser);
    request(c.kind, c.cursor);
    // Clearing the last sound makes the 69 below proof of this row's own answer, not of an earlier
    // one.
    mpSound->mLastSystemSe = -1;
    step(c.pad0, c.pad1);
    if (c.answer == 0) {
      // The row before may have been answered, so this also shows that a new request clears the
      // old answer.
      EXPECT_EQ(mpInfo->mAnswer, 0) << c.kind;
      EXPECT_NE(mpInfo->mAlertState, 3) << c.kind;
      continue;
    }
    EXPECT_EQ(mpInfo->mAlertState, 3) << c.kind;
    EXPECT_EQ(mpSound->mLastSystemSe, 69);
    // The answer is held in state 3 for 0.25 s: one frame leaves 0.125 s, the second closes the
    // window with state 0.
    step();
    EXPECT_EQ(mpInfo->mAlertState, 3);  // 0.125 s left
    step();
    EXPECT_EQ(mpInfo->mAlertState, 0);
    EXPECT_EQ(mpInfo->mAnswer, c.answer) << c.kind;
  }
  sStorage::getBase()->setActiveUser(-1);
}

TEST_F(Alert, TheChosenAnswerBlinksWhileHeld) {
  request(13, 0);
  step(kCancel);
  mpAlert->draw(nullptr);
  const uIdTextLines& lines = mpAlert->getLines();
  EXPECT_EQ(lines.find(619)->colour, 0xFFFFFFFFu);
  // Cancel moves the choice to the second answer, so 606 and the mark 707 share the blink alpha in
  // the top byte, while 619 stays opaque white.
  EXPECT_EQ(lines.find(606)->colour >> 24, uIdBase::calcBlinkAlpha(0.25f));
  EXPECT_EQ(lines.find(707)->colour >> 24, uIdBase::calcBlinkAlpha(0.25f));
}

// Flag n is bit n % 32 of word n / 32: 63 is bit 31 of word 1. Numbers outside the two words, 64
// and -1, read as not set.
TEST_F(Alert, SystemFlagsOfTheLiveUser) {
  cSystemInfo::Live& live = mpInfo->getLiveSystemInfo().mLive;
  live.mFlagWord[0] = 1u << 5;
  live.mFlagWord[1] = 1u << 31;
  const struct {
    s32 n;
    bool set;
  } flags[] = {{5, true}, {6, false}, {63, true}, {64, false}, {-1, false}};
  for (const auto& c : flags) EXPECT_EQ(mpInfo->testSystemFlag(c.n), c.set) << c.n;
}

}  // namespace
