// The checks of a shown prompt, as tables of input sequences with the frames
// that succeed; the computer player's answers; the keyboard remap of prompt art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/interface/sActionButtonTestSupport.h"

namespace actionbuttontest {
namespace {

using Unit = sActionButton::ButtonUnit;
using Input = sActionButton::PadInput;

constexpr u32 kX = 0x8000, kA = 0x4000, kLT = 0x400, kRT = 0x800;
constexpr u32 kUp = 0x10000, kUpLeft = 0x90000, kLeft = 0x80000, kDownLeft = 0xc0000, kDown = 0x40000,
              kRight = 0x20000;

struct CheckCase {
  const char* mName;
  s32 mCode;   // check type << 8 | button index
  f32 mValue;
  u8 mExclusive;
  std::vector<u32> mHeld;  // buttons held, frame by frame
  const char* mSuccess;    // 'x' where the frame's check succeeds
  f32 mDeltaFrame = 1.0f;
};

// Runs a held-button sequence through a fresh display slot of slot 0.
std::string runChecks(cActionButton& request, Unit& unit, const std::vector<u32>& held, f32 deltaFrame) {
  std::string out;
  u32 previous = 0;
  for (u32 on : held) {
    const Input in{on, on & ~previous, previous & ~on};
    out += unit.check(in, deltaFrame, 2.0f) ? 'x' : '.';
    previous = on;
  }
  return out;
}

TEST(ActionButtonCheck, InputSequencesSucceedOnTheirFrame) {
  const CheckCase cases[] = {
      {"press X", 0x101, 0, 0, {0, kX, kX, 0, kX}, ".x..x"},
      {"press two buttons needs both in one frame", 0x10d, 0, 0, {kX, kX | 0x1000, 0, kX | 0x1000}, "...x"},
      {"release succeeds while nothing is held", 0x201, 0, 0, {kX, kX, 0}, "..x"},
      {"together inside the 3-frame window", 0x311, 0, 0, {kLT, 0, kLT | kRT}, "..x"},
      {"together after the window ran out", 0x311, 0, 0, {kLT, 0, 0, kRT, kRT | kLT}, "....x"},
      {"together window counts frame deltas", 0x311, 0, 0, {kLT, kLT | kRT}, "..", 3.0f},
      {"mash 5 succeeds on the fifth press", 0x401, 5, 0, {kX, 0, kX, 0, kX, kX, 0, kX, 0, kX}, ".........x"},
      {"mash with a negative value succeeds at once", 0x401, -2, 0, {0}, "x"},
      {"press once", 0x501, 0, 0, {0, kX, kX, 0, kX}, ".x..x"},
      {"wiggle adds the pad gain per direction change", 0x614, 5, 0, {kUp, kUp, kRight, kUp}, "...x"},
      {"wiggle: a held face button adds a quarter", 0x614, 1, 0, {kA, kA}, ".x"},
      {"rotate: one or two steps the same way", 0x715, 0, 0, {kUp, kUpLeft, kDownLeft, kDown}, ".xxx"},
      {"rotate: a reversal and a jump do not count; after a jump either way does", 0x715, 0, 0, {kUp, kUpLeft, kUp, kDown, kDownLeft}, ".x..x"},
      {"rotate: a released stick starts again", 0x715, 0, 0, {kUp, 0, kUpLeft, kLeft}, "...x"},
      {"stick up/down", 0x81b, 0, 0, {0, kRight, kUp, 0}, "..x."},
      {"stick left/right", 0x91a, 0, 0, {kUp, kLeft | kUp, kLeft}, ".xx"},
      {"type 0 never succeeds", 0x001, 0, 0, {kX, 0, kX}, "..."},
      {"type 10 never succeeds", 0xa01, 0, 0, {kX, 0, kX}, "..."},
  };
  for (const CheckCase& c : cases) {
    cActionButton request;
    request.mCheckCode = c.mCode;
    request.mValue = c.mValue;
    request.mExclusive = c.mExclusive;
    Unit unit;
    unit.start(&request);
    EXPECT_EQ(runChecks(request, unit, c.mHeld, c.mDeltaFrame), c.mSuccess) << c.mName;
  }
}

TEST(ActionButtonCheck, PressOnceStateEndsAfterNineQuietFrames) {
  cActionButton request;
  request.mCheckCode = 0x501;
  Unit unit;
  unit.start(&request);
  std::vector<u32> held = {kX};
  for (s32 i = 0; i < 8; ++i) held.push_back(0);
  runChecks(request, unit, held, 1.0f);
  EXPECT_EQ(unit.mCheckState, 1);  // 8 quiet frames
  EXPECT_FALSE(unit.check(Input{}, 1.0f, 2.0f));
  EXPECT_EQ(unit.mCheckState, 0);
}

TEST(ActionButtonCheck, StickChecksWriteTheResultWord) {
  cActionButton request;
  request.mCheckCode = 0x81b;
  Unit unit;
  unit.start(&request);
  unit.check(Input{kDown | kRight, 0, 0}, 1.0f, 2.0f);
  EXPECT_EQ(request.mResult, kDown);
  request.mCheckCode = 0x91a;
  unit.start(&request);
  unit.check(Input{kDown | kRight, 0, 0}, 1.0f, 2.0f);
  EXPECT_EQ(request.mResult, kRight);
}

TEST(ActionButtonCheck, ExclusivePromptsFailOnWrongButtons) {
  struct Case {
    s32 mCode;
    std::vector<u32> mHeld;
    bool mFailed;
  } cases[] = {
      {0x101, {kA}, true},                      // press: another button
      {0x101, {kX | kA}, true},                 // also when pressed with the right one
      {0x101, {kUp}, false},                    // the stick is no button
      {0x311, {kA}, true},                      // together: at once
      {0x311, {kLT, 0, 0, 0}, true},            // together: a started window that ran out
      {0x311, {kLT, kLT | kRT}, false},
  };
  for (const Case& c : cases) {
    cActionButton request;
    request.mCheckCode = c.mCode;
    request.mExclusive = 1;
    Unit unit;
    unit.mSlotNo = 2;
    unit.start(&request);
    runChecks(request, unit, c.mHeld, 1.0f);
    EXPECT_EQ(request.mFailedMask, c.mFailed ? 4u : 0u) << std::hex << c.mCode;
  }
}

// ---- Through the system and the pad.

using ActionButtonFrame = Fixture;

TEST_F(ActionButtonFrame, PadPressFiresTheCallbackWithTheSlot) {
  post(3, 0x101, 7);  // press X
  frame();
  EXPECT_EQ(shown(0, 0)->mCheckCode, 0x101);
  EXPECT_TRUE(mSystem.mMgr[0].mUnit[0].mbVisible);
  frame(pin::kPadA);  // Rdown: not the prompt's button
  EXPECT_TRUE(answers().empty());
  frame(pin::kPadX);
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0], (Answer{7, 0}));
  EXPECT_EQ(mLink.mActions, std::vector<s32>{0});
  frame(pin::kPadX);  // held: no new press
  EXPECT_EQ(answers().size(), 1u);
}

TEST_F(ActionButtonFrame, MashThroughThePadSucceedsOnTheFifthPress) {
  post(3, 0x401, 1, 5.0f);
  for (s32 press = 1; press <= 5; ++press) {
    frame(pin::kPadX);
    EXPECT_EQ(answers().size(), press == 5 ? 1u : 0u) << press;
    frame();
  }
  // Still offered, the mash counts from nothing again: no answer while no
  // button goes down, the next on the fifth press after.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(answers().size(), 1u) << "answered again without a press";
  for (s32 press = 1; press <= 5; ++press) {
    frame(pin::kPadX);
    EXPECT_EQ(answers().size(), press == 5 ? 2u : 1u) << press;
    frame();
  }
}

TEST_F(ActionButtonFrame, TogetherThroughTheTriggers) {
  post(3, 0x311, 1);
  pin::PadState& state = mInput.mPads[0].mState;
  state.mLeftTrigger = 200;
  frame();
  state.mLeftTrigger = 0;
  frame();
  state.mRightTrigger = 200;
  frame();
  EXPECT_EQ(answers().size(), 1u);
}

TEST_F(ActionButtonFrame, ComputerAnswersAfterItsInterval) {
  mLink.mPlayer[1] = computerPlayer();
  mFps.mDeltaSec = 0.05f;
  post(3, 0x501, 1, 0, 1);  // press once, for slot 1
  frame();
  EXPECT_TRUE(answers().empty());  // 0.05 s
  frame();
  ASSERT_EQ(answers().size(), 1u);  // 0.1 s
  EXPECT_EQ(answers()[0], (Answer{1, 1}));
  EXPECT_FALSE(mSystem.mMgr[1].mUnit[0].mbVisible);  // a computer player's prompt is not drawn

  // The partner's wait flag holds the answer back; the partner busy stops the timer.
  mLink.mPlayer[1].mbPartnerWait = true;
  for (s32 i = 0; i < 4; ++i) frame();
  EXPECT_EQ(answers().size(), 1u);
  mLink.mPlayer[1].mbPartnerWait = false;
  frame();
  EXPECT_EQ(answers().size(), 2u);
}

TEST_F(ActionButtonFrame, ComputerAsksItsDecisionForOtherChecks) {
  mLink.mPlayer[1] = computerPlayer();
  post(3, 0x101, 1, 0, 1);
  frame();
  EXPECT_TRUE(answers().empty());
  mLink.mbDecide = true;
  frame();
  EXPECT_EQ(answers().size(), 1u);
}

TEST_F(ActionButtonFrame, RestartByteStartsTheCheckAgain) {
  cActionButton* mash = post(3, 0x401, 1, 3.0f);
  frame(pin::kPadX);
  frame();
  frame(pin::kPadX);
  EXPECT_EQ(mSystem.mMgr[0].mUnit[0].mCount, 2.0f);
  mash->mRestart = 1;
  frame();
  EXPECT_EQ(mSystem.mMgr[0].mUnit[0].mCount, 0.0f);
  EXPECT_EQ(mash->mRestart, 0);
  mash->mHold = 1;  // neither checked nor drawn
  frame(pin::kPadX);
  EXPECT_EQ(mSystem.mMgr[0].mUnit[0].mCount, 0.0f);
  EXPECT_FALSE(mSystem.mMgr[0].mUnit[0].mbVisible);
}

// On the keyboard a prompt reads the key its art names (button index 1: the
// item prompt's option 15, index 4: option 16), over the pad, and a stick
// prompt the pair of keys its art names; another key, or the same key with
// the pad in use, does nothing.
TEST_F(ActionButtonFrame, OnTheKeyboardThePromptsArtKeyAnswersIt) {
  struct Case {
    const char* mName;
    s32 mCode;
    f32 mValue;
    bool mbKeyboard;
    s32 mKeyOption;
    std::vector<bool> mHeld;  // the key, frame by frame
    const char* mAnswered;    // 'x' on the frames an answer comes
  } cases[] = {
      {"press: the pick-up key", 0x101, 0, true, 15, {false, true, true, false, true}, ".x..x"},
      {"press: a key of another option", 0x101, 0, true, 14, {false, true, false, true}, "...."},
      {"press: the pad in use", 0x101, 0, false, 15, {false, true, false, true}, "...."},
      {"mash 3 of button index 4: its key", 0x404, 3, true, 16, {true, false, true, false, true}, "....x"},
      // The mash picture of button index 22 is drawn with the use key beside it.
      {"mash 2 of button index 22: the key beside its picture", 0x416, 2, true, 15, {true, false, true}, "..x"},
      {"mash 2 of button index 22: another key", 0x416, 2, true, 16, {true, false, true}, "..."},
      {"release: the key let go", 0x201, 0, true, 15, {true, true, false}, "..x"},
      // Stick prompts read their pair of movement keys (left 2, right 3;
      // forward 0, back 1): a rotation steps on each press of either, a
      // direction check holds while one is down.
      {"rotate: taps of the left key", 0x71c, 0, true, 2, {true, false, true, true, false}, "x.x.."},
      {"rotate: taps of the right key", 0x71c, 0, true, 3, {false, true, false, true}, ".x.x"},
      {"rotate: a key outside the pair", 0x71c, 0, true, 0, {true, false, true}, "..."},
      {"rotate: the pad in use", 0x71c, 0, false, 2, {true, false, true}, "..."},
      {"left-right stick: the right key held", 0x91a, 0, true, 3, {true, true, false}, "xx."},
      {"up-down stick: the back key held", 0x81b, 0, true, 1, {true, false}, "x."},
      {"up-down stick: the left key is not its pair", 0x81b, 0, true, 2, {true, false}, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    answers().clear();
    mLink.mbKeyboard = c.mbKeyboard;
    mLink.mKeyOption = c.mKeyOption;
    mLink.mbKeyHeld = mLink.mbKeyWasHeld = false;
    cActionButton* request = post(3, c.mCode, 1, c.mValue);
    frame();  // shown
    std::string got;
    for (bool held : c.mHeld) {
      mLink.mbKeyWasHeld = mLink.mbKeyHeld;
      mLink.mbKeyHeld = held;
      const size_t before = answers().size();
      frame();
      got += answers().size() > before ? 'x' : '.';
    }
    EXPECT_EQ(got, c.mAnswered);
    request->mLock = 0;
    mSystem.remove(request);
    frame();
  }
}

// ---- Keyboard art.

TEST(ActionButtonRemap, KeyboardArtByCodeAndPart) {
  FakeLink link;
  sActionButton::setLink(&link);
  sActionButton system;
  EXPECT_EQ(system.remapForKeyboard(14, 0), 14);  // pad mode: unchanged
  link.mbKeyboard = true;
  link.mKeyArt[15] = 70;
  link.mKeyArt[16] = 71;
  link.mKeyArt[2] = 72;
  link.mKeyArt[4] = 73;
  link.mKeyArt[38] = 74;
  struct Case {
    s32 mCode, mPart, mArt;
  } cases[] = {
      {1, 0, 70},   {1, 1, 0},    {3, 0, 70},   {4, 0, 71},   {6, 0, 6},  // option 12 has no key: kept
      {9, 0, 149},  {9, 1, 70},   {12, 0, 149}, {22, 0, 151}, {22, 1, 70}, {25, 0, 151}, {25, 1, 71},
      {14, 0, 150}, {14, 1, 70},  {14, 2, 71},  {17, 0, 150}, {20, 0, 152}, {21, 0, 153}, {21, 1, 72},
      {27, 0, 153}, {27, 1, 27},  {29, 0, 74},  {30, 0, 30},  {31, 2, 31},  {2, 0, 73},   {2, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(system.remapForKeyboard(c.mCode, c.mPart), c.mArt) << c.mCode << "/" << c.mPart;
  sActionButton::setLink(nullptr);
}

}  // namespace
}  // namespace actionbuttontest
